/*
 * Prints an invoice in one or more copies and then marks it as printed. PrintInvoiceDocument
 * gathers the partner and items, builds the header lines once, settles the EET registration and
 * runs PrintInvoiceBody for each copy. The body sends items, recapitulations, notes and footer to
 * the printer, while CheckPageBreak opens pages and repeats the header. LineNo and PageNo carry
 * the position on the paper between these methods, so whatever prints a line has to keep LineNo in
 * step. The flags are saved only after the output has been closed.
 */
#include "sales/invoice_print.h"

#include <algorithm>

#include "app/core/business_predicates.h"
#include "app/core/item_keys.h"
#include "app/core/param_files.h"
#include "app/core/param_sections.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/real48.h"
#include "base/text_block_file.h"
#include "base/text_routines.h"
#include "codelists/accounting_tables.h"
#include "codelists/currencies.h"
#include "codelists/payment_forms.h"
#include "partners/partner_register.h"
#include "print/document_printers.h"
#include "print/print_channel.h"
#include "sales/accounting_recap.h"
#include "sales/invoice_doc.h"
#include "sales/invoice_items.h"
#include "sales/invoice_list.h"
#include "sales/invoice_mail.h"
#include "sales/invoice_totals.h"
#include "sales/printed_item_table.h"
#include "sales/vat_recap_block.h"

namespace kavlen {


namespace {

// These marks stand inside the line text and take up a place in it, so they count in the columns
// passed to Put.
constexpr char kBoldOn = '\x03';
constexpr char kBoldOff = '\x04';
constexpr char kWideOn = '\x05';
constexpr char kWideOff = '\x06';
constexpr char kSeparator = '\x07';
constexpr int kInvoiceKind = 0, kCreditNoteKind = 1, kAdvanceKind = 2, kProFormaKind = 3;

void Put(std::array<std::string, 27>& lines, int line, int column, std::string_view text) {
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    l = OverlayText(column, text, l);
}

// The result is two characters longer than the text; cut or pad the text before the call, not
// after it, or the closing mark may be lost.
std::string Bold(std::string_view text) { return std::string(1, kBoldOn) + std::string(text) + kBoldOff; }

std::string CutRight(std::string_view text) { return StripChar('R', ' ', text); }

bool CashLike(const InvoiceHeaderRecord& header) { return IsCashLikePayment(header.paymentForm); }

// Replaces every occurrence of `from` in the line.
void ReplaceAll(std::string& line, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
}

}  // namespace

std::vector<std::string> BuildFooterLines(const InvoiceHeaderRecord& header, bool packagingReturn) {
    // Cash-like payments have a footer of their own. Blank lines are dropped only from the end;
    // those between filled lines stay as spacing.
    const auto& source = CashLike(header) ? InvoiceTexts.footer : InvoiceTexts.secondFooter;
    std::vector<std::string> lines(source.begin(), source.end());
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    const std::string due = DateNumToLongText(header.dueDate);
    const double total = header.total.ToDouble();
    for (std::string& line : lines) {
        ReplaceAll(line, "DD.MM.RRRR", due);
        bool replaced = false;
        // The length of a run of $ signs is the width of the amount: ten signs and a total of
        // 1234.5 give three spaces and 1234.50. A packaging return gets blanks of the same width,
        // so the text behind does not move.
        for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at)) {
            std::size_t end = at;
            while (end < line.size() && line[end] == '$') ++end;
            const int width = static_cast<int>(end - at);
            line.replace(at, static_cast<std::size_t>(width), packagingReturn ? Spaces(width) : RealToStr(total, width, 2));
            at = end;
            replaced = true;
        }
        // The currency label is blanked only on a line whose amount was blanked, so it does not
        // stand there without a number.
        if (packagingReturn && replaced) {
            const std::size_t kc = line.find(std::string("Kč"_kam));
            if (kc != std::string::npos) line.replace(kc, 2, "  ");
        }
    }
    return lines;
}

// --- the header

void TInvoicePrint::PlaceSupplierAndCustomer() {
    std::array<std::string, 27>& l = HeaderLines;
    // Column 37 is the dividing line between the supplier on the left and the customer on the
    // right.
    for (int line = 3; line <= 17; ++line) Put(l, line, 37, std::string(1, kSeparator));
    Put(l, 3, 19, ParamValues.firmId);
    Put(l, 4, 19, PadRight(16, VatIdForDate(ParamValues.firmTaxNumber, "CZ", Header.supplyDate)).substr(0, 16));
    for (int i = 0; i < 4; ++i) Put(l, 6 + i, 2, ScreenToFile(ParamValues.firmHeadings[static_cast<std::size_t>(i)]));
    const bool shortHeader = (Ks3ParConfig.invoicePrintFlags & kPrintShortHeading) != 0;
    const auto& sender = InvoiceTexts.senderAddress;
    if (!shortHeader && (sender[0].find_first_not_of(' ') != std::string::npos ||
                         sender[1].find_first_not_of(' ') != std::string::npos)) {
        Put(l, 11, 1, PadRight(36, sender[0]));
        Put(l, 12, 1, PadRight(36, sender[1]));
        Put(l, 13, 1, std::string(36, '='));
    }
    const int shift = Ks3ParConfig.addressIndent;
    int n = 14;
    if (shift > 1) {
        Put(l, 5, 39, "Odběratel:"_kam);
        Put(l, 4, 38, std::string(41, '-'));
        Put(l, 3, 71, "list:");
        n = shift < 5 ? 16 : 5;
    } else {
        Put(l, 3, 39, "Odběratel:"_kam);
        Put(l, 16, 38, std::string(41, '-'));
        Put(l, 17, 71, "list:");
    }
    Put(l, n, 59, "IČO:"_kam);
    Put(l, n + 1, 59, "DIČ:"_kam);
    const std::int64_t ico = LeadingNumber(Customer.companyNumber.View());
    if (ico > 0) Put(l, n, 64, IntToStrZero(static_cast<std::int32_t>(ico), 8));
    Put(l, n + 1, 64, PartnerVatIdText(Customer.country.View(), Customer.vatNumber.View(), Customer.taxOffice,
                                       Header.supplyDate));
    // Start and width add up to 77 in both layouts, so the names end at the same column.
    const int c = shortHeader ? 51 : 47, w = shortHeader ? 26 : 30;
    int line = shift + 3;
    for (const std::string& text : {Customer.name.Str(), Customer.registeredName.Str(), Customer.further1.Str(),
                                    Customer.street.Str()}) {
        // Blank parts take no line, so the address closes up and `line` points to the next free
        // one.
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        Put(l, line++, c + 2, Bold(PadRight(w, text).substr(0, static_cast<std::size_t>(w))));
    }
    if (Customer.postcode > 0)
        Put(l, line, c - 5, PostalCodeText(Customer.postcode) + " " + Bold(Customer.place.Str()));
    else
        Put(l, line, c - 4, Spaces(6) + Bold(Customer.place.Str()));
    ++line;
    if (Customer.state.Str().find_first_not_of(' ') != std::string::npos) Put(l, line++, c + 2, Bold(Customer.state.Str()));
    const int numberLine = std::min(line + 2, 17);
    if (Header.partner > 0)
        Put(l, numberLine, 46, IntToStrWidth(Header.partner, 4) + "  " + " (číslo firmy)  "_kam.str());
    // The setting picks one of four phones, counted from 1; other values print none.
    const int phone = GlobalSettings.phoneNumberSetting;
    if (phone >= 1 && phone <= 4) Put(l, numberLine, 68, PadRight(11, Customer.phones[phone - 1].Str()).substr(0, 11));
}

void TInvoicePrint::BuildInvoiceHeaderLines() {
    {
        TResKavlen texts;
        texts.Close();
        ReadInvoiceHeaderTexts(texts, HeaderLines);
    }
    HeaderLineCount = 23;
    HasIban = false;
    // The supplier and customer are laid over the texts just read, so this has to follow the
    // reading.
    PlaceSupplierAndCustomer();
    std::array<std::string, 27>& l = HeaderLines;
    if (Header.number > 0) Put(l, 1, 61, std::string(1, kWideOn) + InvoiceNumberText(Header.number) + kWideOff);
    Put(l, 19, 22, Header.contract.Str());
    Put(l, 15, 3, Header.finalRecipient.Str());
    Put(l, 16, 18, Header.transport.Str());
    std::string deliveryNote = Header.deliveryNote.Str();
    // When the header has no delivery note, the number comes from the first item that carries one.
    if (deliveryNote.find_first_not_of(' ') == std::string::npos && Items) {
        for (const DocumentRecord& r : *Items)
            if (r.headerValue > 0) {
                deliveryNote = std::to_string(r.headerValue);
                break;
            }
    }
    if (GlobalSettings.printDeliveryNoteNumber) Put(l, 17, 14, deliveryNote);
    Put(l, 21, 32, Bold(DateNumToLongText(Header.supplyDate)));
    // The bold date takes columns 32 to 43, two of them for the marks. Two spaces go in right
    // behind it to make up for them. The min keeps the insert inside a shorter line.
    l[20].insert(std::min<std::size_t>(43, l[20].size()), "  ");
    std::string& line22 = l[21];
    // The padding guarantees that the 15 characters from column 44 exist. They move to column 1
    // and leave blanks behind, and only then is the due date laid over the line.
    line22 = PadRight(98, line22);
    const std::string moved = line22.substr(43, 15);
    line22.replace(43, 15, Spaces(15));
    line22.replace(0, 15, moved);
    Put(l, 22, 32, Bold(DateNumToLongText(Header.dueDate)));
    Put(l, 20, 26, PaymentFormName(Header.paymentForm));
    Put(l, 21, 75, IntToStrZero(Header.constantSymbol, 4));
    if (CashLike(Header)) {
        Put(l, 20, 57, std::string{kBoldOn, kBoldOff});
    } else {
        Put(l, 19, 59, PadLeft(20, BankAccountName(Header.bankAccount)).substr(0, 20));
        Put(l, 20, 57, Bold(BankAccountText(Header.bankAccount)));
    }
    std::string issued = "Datum vystavení dokladu:"_kam.str() + Spaces(7) + Bold(DateNumToLongText(Header.issueDate));
    if ((Ks3ParConfig.invoicePrintFlags & kPrintDealer) != 0 && Header.dealer > 0)
        issued += "  Dealer: " + IntToStrWidth(Header.dealer, 4) + " " + PartnerName(Header.dealer);
    l[22] = OverlayText(1, issued, Spaces(98));
    std::string iban, bic;
    if (!CashLike(Header)) BankAccountIbanSwift(Header.bankAccount, iban, 34, bic, 11);
    if (!CashLike(Header) && iban.find_first_not_of(' ') != std::string::npos) {
        // One character is taken out at column 43, which shifts the bank name and account already
        // placed further right by one column. Doing this before they are placed would leave them
        // where they were.
        for (int line : {19, 20}) {
            std::string& s = l[static_cast<std::size_t>(line - 1)];
            if (s.size() >= 43) s.erase(42, 1);
        }
        Put(l, 21, 45, "IBAN: " + Bold(PadRight(30, iban)));
        Put(l, 22, 45, "BIC:  " + Bold(bic));
        Put(l, 23, 45, std::string(1, kBoldOff) + "Konstantní symbol: "_kam.str() + IntToStrZero(Header.constantSymbol, 3));
        HasIban = true;
    }
}

// Opens a new page once LineNo has reached the limit and otherwise does nothing. Callers pass the
// end of the page less the room they need. PrintInvoiceBody starts with LineNo 99 and PageNo 0, so
// its first call prints the first header, without a form feed before it.
void TInvoicePrint::CheckPageBreak(std::int32_t limit) {
    if (LineNo < limit) return;
    if (PageNo > 0) PrintNewPage();
    for (int i = 0; i < Ks3ParConfig.topMargin; ++i) PrintLine("");
    LineNo = Ks3ParConfig.topMargin;
    // The empty entry belongs to the tax document for an advance, whose title is put together in
    // its own branch below.
    static const char* const kTitles[] = {"F A K T U R A        ", "D O B R O P I S      ", nullptr,
                                          "P R O - F O R M A    F A K T U R A"};
    std::string title;
    if (Header.type == kAdvanceKind) {
        title = Spaces(32) + "D A Ň O V Ý   D O K L A D"_kam.str() + "   na přijatou platbu   "_kam.str();
    } else if (Header.type == kInvoiceKind && CashLike(Header) && Ks3ParConfig.cashSaleDocument == 0) {
        title = "P R O D E J K A      ";
    } else if (Header.type >= 0 && Header.type <= 3 && kTitles[Header.type]) {
        title = kTitles[Header.type];
        if (Header.type == kProFormaKind) title += Spaces(18);
    }
    // The title and page number go into a copy, because HeaderLines serves again for the next page
    // and the next copy.
    std::array<std::string, 27> lines = HeaderLines;
    Put(lines, 1, 2, title);
    if (Header.type == kProFormaKind) {
        Put(lines, 21, 1, Spaces(45));
        Put(lines, 22, 1, Spaces(43));
    }
    Put(lines, 1, 1, std::string(1, kBoldOn));
    // The title of an advance document runs past column 36, so the bold is not ended there.
    if (Header.type != kAdvanceKind) Put(lines, 1, 36, std::string(1, kBoldOff));
    ++PageNo;
    Put(lines, Ks3ParConfig.addressIndent > 1 ? 3 : 17, 77, IntToStrWidth(PageNo, 2));
    for (int i = 1; i <= HeaderLineCount; ++i) {
        // Later pages repeat only the first six header lines.
        if (PageNo > 1 && i > 6) break;
        if (Header.type == kProFormaKind && i >= 19 && i <= 22) continue;
        PrintNormalLine(lines[static_cast<std::size_t>(i - 1)]);
        ++LineNo;
    }
    PrintItemTableHead((Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0);
    PrintLine("");
    ++LineNo;
    if (PageNo == 1 && Header.type == kProFormaKind) {
        std::vector<std::string> texts(InvoiceTexts.proFormaTexts.begin(), InvoiceTexts.proFormaTexts.end());
        PrintTextBlock(texts, 5, true);
    }
}

// --- the body

void TInvoicePrint::PrintEetLines() {
    // Without codes not even the closing rule is printed.
    if (EetTextLines.empty()) return;
    for (std::size_t i = 0; i < EetTextLines.size(); ++i) {
        PrintNormalLine(EetTextLines[i]);
        ++LineNo;
        if (i == 0 && SiteCode == "206") {
            PrintNormalLine(std::string(49, '='));
            ++LineNo;
        }
    }
    PrintNormalLine(std::string(49, '='));
    ++LineNo;
}

void TInvoicePrint::PrintDiscountLine(std::int16_t discount, std::uint16_t reason) {
    // The reason counts from 1 and picks one of five texts; with no discount, no valid reason or a
    // blank text nothing is printed.
    if (discount == 0 || reason < 1 || reason > 5) return;
    const std::string text = CutRight(Ks3ParConfig.discountTexts[reason - 1u]);
    if (text.empty()) return;
    CheckPageBreak(PageLinesValue - 1);
    PrintLine("");
    // The discount is held in hundredths of a percent, so 1050 prints as 10.50. The sign only
    // chooses between discount and surcharge, hence the absolute value.
    const std::string value = RealToStr(std::abs(discount) / 100.0, 5, 2);
    PrintNormalLine((discount > 0 ? "Poskytnuta sleva " + value : "Přirážka "_kam.str() + value) +
                    " % z důvodu: "_kam.str() + text);
    LineNo += 2;
}

void TInvoicePrint::PrintInvoiceFooter() {
    std::vector<std::string> lines = BuildFooterLines(Header, PrintPackagingReturn);
    // The question comes only when there is a footer to print, and it comes again for every copy,
    // since the body is printed anew each time.
    if (Header.type == kCreditNoteKind && !lines.empty() && !AskYesNo("Tisknout patičku"_kam)) lines.clear();
    const auto n = static_cast<std::int32_t>(lines.size());
    if (n == 0) return;
    CheckPageBreak(PageLength - n + 1);
    if (Ks3ParConfig.footerMode != 0) {
        PrintLine("");
        PrintLine("");
        LineNo += 2;
    } else {
        // Blank lines push the footer down so that it ends at the bottom margin. If LineNo is
        // already past that point, none are added.
        while (LineNo < PageLinesValue - n) {
            PrintLine("");
            ++LineNo;
        }
    }
    PrintTextBlock(lines, n - 1, false);
}

void TInvoicePrint::PrintInvoiceBody() {
    // The counters start afresh because this method runs once for each copy.
    GroupKey = 0;
    GroupCount = 0;
    PageLinesValue = PageLength - Ks3ParConfig.bottomMargin;
    PageNo = 0;
    LineNo = 99;
    const double coefficient = Header.type == kCreditNoteKind ? -1 : 1;
    CheckPageBreak(PageLinesValue);
    // The item is taken by value, so the VAT code set below does not change the stored list. 255
    // in the header means that the items keep their own codes.
    for (DocumentRecord line : *Items) {
        if (Header.vatKindOverride != 255) line.vatRateCode = Header.vatKindOverride;
        if (IsPre2004NegativeLine(line)) continue;
        CheckPageBreak(PageLinesValue - 2);
        PrintItemLine(line, true, kPrintNormal, Header.vatPeriod, coefficient, CurrencyRate);
    }
    PrintVatRecap(*this, PricesWithVat);
    if (!PrintPackagingReturn && !PricesWithVat) {
        CheckPageBreak(PageLinesValue);
        PrintCurrencyTotals(*this);
        if (InForeignCurrency) PrintEuroTotal(*this, Customer.country.View());
    }
    if (CashLike(Header)) PrintEetLines();
    // The caller's switch asks for the recapitulation with VAT even when the settings do not;
    // another currency or a pro forma still suppresses it.
    const bool recapWithVat = GlobalSettings.recapWithVat || AccountingRecapSwitch;
    if ((GlobalSettings.recapWithoutVat || recapWithVat) && !InOtherCurrency && Header.type != kProFormaKind)
        PrintAccountingRecap(*this, static_cast<int>(coefficient), recapWithVat, PageLinesValue);
    PrintDiscountLine(Header.discount1, Header.discount1Name);
    PrintDiscountLine(Header.discount2, Header.discount2Name);
    const bool may2004 = Header.supplyDate >= EncodeDateNum(1, 5, 2004);
    // Only the VAT kinds 3 and 8 have a legal text, and it is printed for supplies from 1 May 2004
    // on.
    const std::string& legal = Header.vatKindOverride == 3   ? GlobalSettings.vatTextPar66
                               : Header.vatKindOverride == 8 ? GlobalSettings.vatTextPar64
                                                             : std::string();
    if (may2004 && !legal.empty()) {
        PrintNormalLine(legal);
        ++LineNo;
    }
    std::vector<std::string> notes;
    for (const std::string& n : NoteLines)
        if (!CutRight(n).empty()) notes.push_back(CutRight(n));
    if (!notes.empty()) {
        const auto n = static_cast<std::int32_t>(notes.size());
        CheckPageBreak(PageLinesValue - (n - 1) - 3);
        PrintLine("");
        PrintNormalLine(std::string(78, '='));
        for (const std::string& note : notes)
            PrintNormalLine(std::string(1, kSeparator) + " " + PadRight(74, note) + " " + kSeparator);
        PrintNormalLine(std::string(78, '='));
        LineNo += n + 3;
    }
    PrintInvoiceFooter();
}

// --- the command

void PrintInvoiceDocument(TInvoiceDoc& invoice, bool accountingRecap) {
    TInvoicePrint print;
    print.AccountingRecapSwitch = accountingRecap;
    print.Header = invoice.Header;
    // Kept so that the invoice gets its header back after printing; only the flags are changed
    // after that.
    const InvoiceHeaderRecord saved = invoice.Header;
    print.InOtherCurrency = false;
    print.ShowOtherVatPrice = false;
    print.PrintPackagingReturn = false;
    // A missing VAT period is made from the supply date as month and two-digit year, so March 2026
    // gives 326. It is set only in the header used for printing.
    if (print.Header.vatPeriod == 0) {
        const DateParts d = DecodeDateNum(print.Header.supplyDate);
        print.Header.vatPeriod = static_cast<std::uint16_t>(d.month * 100 + d.year % 100);
    }
    if (PartnerRegister) ReadPartner(print.Header.partner, print.Customer);
    if (!print.BuildPrintItems()) return;
    {
        // The total is checked against the items before the printer is opened, so an incomplete
        // invoice leaves no half-printed paper. The block releases this list before printing
        // starts.
        const auto items = TSeznamPOL::OfHeader(print.Header, false);
        if (!InvoiceTotalMatches(print.Header, *items)) {
            ShowErrorBox("Na faktuře chybí některé položky"_kam);
            return;
        }
    }
    const bool missingVat = std::any_of(print.ItemList.begin(), print.ItemList.end(),
                                        [](const DocumentRecord& r) { return r.vatRateCode == 0; });
    if (missingVat) WarnOkCancel("Na některé položce chybí sazba DPH."_kam);
    PrintCurrency = HomeCurrencyLabel;
    print.InForeignCurrency = false;
    print.BuildInvoiceHeaderLines();
    print.PrepareVatRecap(print.PricesWithVat);

    // EET: asked and registered once, before the first copy.
    const bool cash = CashLike(print.Header);
    bool eetUsed = false;
    if (cash) {
        // A sale already registered is not asked about, because the question is reached only when
        // the hook is unset or says no.
        eetUsed = (EetSaleRegistered && EetSaleRegistered(print.Header, 0)) || AskYesNo("EET");
    }
    const std::string title = "Faktura "_kam.str() + InvoiceNumberText(print.Header.number);
    TakeMailInvoiceNumber(InvoiceNumberText(print.Header.number));
    if (!OpenDocumentPrinter(4, title)) return;
    TakeMailCustomer(print.Customer);
    SetLSTFont(kStyleElite | kStyleCondensedOff | kStyleUser1);
    print.SetupWindowsGeometry();
    EetPrintCodes answer;
    // The registration waits until the printer is open, so a printer that was not opened leaves
    // nothing registered. It stands before the loop, so the copies share one set of codes.
    if (cash && eetUsed) answer = RegisterPrintWithEet(print.Header, 0, ParamValues.firmTaxNumber);
    print.EetTextLines = EetPrintLines(answer);
    // The setting counts the further copies: 2 gives three prints, and a negative value still
    // gives one.
    const int copies = std::max(Ks3ParConfig.copies, 0) + 1;
    int printed = 0;
    for (int copy = 0; copy < copies; ++copy) {
        print.PrintInvoiceBody();
        ++printed;
        const bool last = copy + 1 == copies;
        if (!(last && IsGraphicPrinter())) PrintNewPage();
    }
    ClosePrintOutput();
    invoice.Header = saved;
    PrintCurrency = HomeCurrencyLabel;
    if (printed == 0) return;
    invoice.Header.flags = static_cast<std::uint16_t>(invoice.Header.flags | kInvPrinted);
    // The entry in the open list, if there is one, gets the same mark as the header, so the two
    // agree.
    if (InvoiceListEntry* entry = invoice.Entry()) entry->flags = static_cast<std::uint16_t>(entry->flags | kInvPrinted);
    // A FIK or a PKP alone is enough to post the sale. An invoice already posted is skipped, so
    // its items are not marked a second time.
    if (cash && (answer.state == 1 || answer.state == 2) && (invoice.Header.flags & kInvPosted) == 0) {
        invoice.Header.flags = static_cast<std::uint16_t>(invoice.Header.flags | kInvPosted | kInvReleased);
        if (auto items = TSeznamPOL::OfHeader(invoice.Header, false)) {
            MarkItemsPosted(*items, true);
            items->WriteBack();
        }
    }
    // One save stores the printed mark and, where set, the posting marks.
    invoice.SaveHeader();
}

}  // namespace kavlen
