/*
 * Lays out and prints an invoice, credit note, advance document or pro forma line by line.
 * BuildInvoiceHeaderLines composes the header in HeaderLines as rows of fixed columns;
 * PrintInvoiceBody then prints items, recaps, notes and footer. They share the page state: LineNo
 * is the line reached, PageNo the page, and CheckPageBreak starts a page and prints the header
 * once LineNo reaches the limit given. HeaderLines must therefore be ready before the body starts.
 * The packaging return page borrows the same state with the two firms swapped, then puts it back.
 */
#include "sales/prints/invoice_print.h"

#include "sales/print_blocks/built_in_texts.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/accounting_recap.h"
#include "sales/print_blocks/excise_note.h"
#include "sales/print_blocks/invoice_form.h"
#include "sales/print_blocks/packaging_return.h"
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/vat_recap_block.h"
#include "sales/prints/invoice_mail.h"

namespace kavlen {

// Collects the distinct positive inventory numbers in the order they first occur: 7, 0, 5, 7 gives
// 7, 5.
std::vector<std::int32_t> OrderNumbersOf(const std::vector<DocumentRecord>& items) {
    std::vector<std::int32_t> numbers;
    for (const DocumentRecord& r : items) {
        const std::int32_t number = r.inventoryNumber;  // a packed field: copied before comparing
        if (number > 0 && std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

namespace {

// Values of Header.type. CheckPageBreak also uses the type as an index into kTitles, so the
// numbers and the order of that table must stay in step.
constexpr int kInvoiceKind = 0, kCreditNoteKind = 1, kAdvanceKind = 2, kProFormaKind = 3;

// The two marks are characters of the line like any other, so bold text takes up two more places
// than its letters. The column arithmetic of the header has to allow for them.
std::string Bold(std::string_view text) {
    return std::string(1, kCodeBoldOn) + std::string(text) + kCodeBoldOff;
}

std::string CutRight(std::string_view text) {
    return StripChar('R', ' ', text);
}

bool CashLike(const InvoiceHeaderRecord& header) {
    return IsCashLikePayment(header.paymentForm);
}

// Site 206: the ordered items not yet delivered, on request, ending just
// above the footer.
void PrintUndeliveredOrderLines(TInvoicePrint& print) {
    const std::vector<std::string>& lines = print.UndeliveredOrderLines;
    if (lines.empty() || !AskYesNo("Vytisknout též nevykryté položky?"_kam)) return;
    const bool wide = (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0;
    // Room kept for the footer: its lines, built with the same arguments PrintInvoiceFooter uses,
    // plus two for the empty lines it puts before them when footerMode is not 0.
    const auto f = static_cast<std::int32_t>(
                       BuildFooterLines(print.Header, print.PrintPackagingReturn).size()) +
                   2;
    const auto n = static_cast<std::int32_t>(lines.size());
    print.CheckPageBreak(print.PageLinesValue - f - n - 3);
    // The gap is worked out once, after the page break may have moved LineNo, and then only
    // counted down. A zero or negative gap prints nothing.
    for (std::int32_t gap = print.PageLinesValue - print.LineNo - f - n - 3; gap > 0; --gap)
        print.PrintItemTextLine("", wide);
    print.PrintItemTextLine("", wide);
    const std::string title =
        PadRight(JkpovMaskLength() + 41, "Objednané položky, které nebyly dodány"_kam);
    print.PrintItemTextLine(title, wide);
    print.PrintItemTextLine(std::string(title.size() + 11, '-'), wide);
    for (const std::string& line : lines) print.PrintItemTextLine(line, wide);
}

// A label of the header template whose value is left out goes with it
// (only where the template holds that very label, from `column` on).
void BlankLabel(std::array<std::string, 27>& lines, int line, int column, std::string_view label) {
    // Line and column count from 1, the array and the string from 0. The label gives way to as
    // many blanks, so the text to its right keeps its columns.
    std::string& text = lines[static_cast<std::size_t>(line - 1)];
    const std::size_t at = text.find(label, static_cast<std::size_t>(column - 1));
    if (at != std::string::npos)
        text.replace(at, label.size(), Spaces(static_cast<int>(label.size())));
}

// The legal VAT texts hold for VAT periods (MMYY) from May 2004 on.
bool VatPeriodFromMay2004(int period) {
    // MMYY does not sort by time: 1203 is larger than 504 yet earlier. Turned into year and month,
    // 504 becomes 200405 and passes, 1203 becomes 200312 and does not.
    const int year = ExpandYear(static_cast<std::uint16_t>(period % 100));
    return year * 100 + period / 100 >= 2004 * 100 + 5;
}

// Replaces every occurrence of `from` in the line.
void ReplaceAll(std::string& line, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again. `from` must not be empty, or the loop would find a match without end.
    for (std::size_t at = line.find(from); at != std::string::npos;
         at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
}

}  // namespace

// Runs an operation written for an item list on the items of a print. It works on copies, so
// nothing reaches print.ItemList until the operation has returned; then the list takes over the
// new length and the records in their new order.
void OnPrintItems(TPrintedDoc& print, const std::function<void(TSeznamPOL&)>& operation) {
    TSeznamPOL list(print.Header.receivablesAccount);
    list.RevenueAccount = print.Header.revenueAccount;
    list.VatPeriod = print.Header.vatPeriod;
    for (const DocumentRecord& r : print.ItemList) list.Items.push_back({r, -1});
    operation(list);
    print.ItemList.resize(list.Items.size());  // an item edited to quantity 0 leaves the list
    for (std::size_t i = 0; i < list.Items.size(); ++i) print.ItemList[i] = list.Items[i].record;
}

void BuildSecondRecap(TInvoicePrint& print) {
    BuildVatRecap(print.Header, print.SecondRecapLines, false, kRecapForPrint, true,
                  print.PricesWithVat, NegativeOldItemsTotal(print.ItemList));
    // BuildVatRecap leaves its line count in the shared RecapLineCount. It is copied at once,
    // because PrepareVatRecap later sets that same variable to the count of the merged block.
    print.SecondRecapCount = RecapLineCount;
}

SupplierRecord OwnFirmSupplier() {
    SupplierRecord s;
    for (int i = 0; i < 4; ++i)
        s.lines[static_cast<std::size_t>(i)] =
            ScreenToFile(ParamValues.firmHeadings[static_cast<std::size_t>(i)]);
    s.companyNumber = ParamValues.firmId;
    s.vatId = ParamValues.firmTaxNumber;
    return s;
}

// Picks one of two footer texts by the form of payment and fills in the due date and the total.
// PrintUndeliveredOrderLines calls it only for the number of lines, so it must give the same count
// there as in PrintInvoiceFooter.
std::vector<std::string> BuildFooterLines(const InvoiceHeaderRecord& header, bool packagingReturn) {
    const auto& source = CashLike(header) ? InvoiceTexts.footer : InvoiceTexts.secondFooter;
    std::vector<std::string> lines(source.begin(), source.end());
    // Only blank lines at the end are dropped; those between texts stay as spacing. A footer of
    // blanks alone comes out empty, and PrintInvoiceFooter then prints nothing.
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
        lines.pop_back();
    const std::string due = DateNumToLongText(header.dueDate);
    const double total = header.total.ToDouble();
    for (std::string& line : lines) {
        ReplaceAll(line, "DD.MM.RRRR", due);
        bool replaced = false;
        // A run of $ marks both the place and the width of the total: eight of them get the amount
        // formatted to width 8 with two decimals. On a packaging return the same width is filled
        // with blanks, since the sum is not known yet when the invoice is printed.
        for (std::size_t at = line.find('$'); at != std::string::npos; at = line.find('$', at)) {
            std::size_t end = at;
            while (end < line.size() && line[end] == '$') ++end;
            const int width = static_cast<int>(end - at);
            line.replace(at, static_cast<std::size_t>(width),
                         packagingReturn ? Spaces(width) : RealToStr(total, width, 2));
            at = end;
            replaced = true;
        }
        // With the amount blanked, the first currency mark of that line goes too. Lines without a
        // $ run keep theirs.
        if (packagingReturn && replaced) {
            const std::size_t kc = line.find(std::string("Kč"_kam));
            if (kc != std::string::npos) line.replace(kc, 2, "  ");
        }
    }
    return lines;
}

// --- the header

void TInvoicePrint::PlaceSupplierAndCustomer() {
    // Rows and columns given to PutText count from 1. Column 37 separates the supplier on the left
    // from the customer on the right.
    std::array<std::string, 27>& l = HeaderLines;
    for (int line = 3; line <= 17; ++line) PutText(l, line, 37, std::string(1, kCodeSeparator));
    PutText(l, 3, 19, Supplier.companyNumber);
    const std::string vatId =
        Supplier.vatIdAsIs ? Supplier.vatId : VatIdForDate(Supplier.vatId, "CZ", Header.supplyDate);
    // Padded and cut to exactly 16 characters, so the number wipes whatever the template holds
    // there and stops before the separator in column 37.
    PutText(l, 4, 19, PadRight(16, vatId).substr(0, 16));
    for (int i = 0; i < 4; ++i) PutText(l, 6 + i, 2, Supplier.lines[static_cast<std::size_t>(i)]);
    const bool shortHeader = (Ks3ParConfig.invoicePrintFlags & kPrintShortHeading) != 0;
    const auto& sender = InvoiceTexts.senderAddress;
    if (!shortHeader && (sender[0].find_first_not_of(' ') != std::string::npos ||
                         sender[1].find_first_not_of(' ') != std::string::npos)) {
        PutText(l, 11, 1, PadRight(36, sender[0]));
        PutText(l, 12, 1, PadRight(36, sender[1]));
        PutText(l, 13, 1, std::string(36, '='));
    }
    // addressIndent moves the customer's block down and decides where its labels go. Up to 1, the
    // company and VAT numbers stand on rows 14 and 15; from 2 to 4 they are on 16 and 17, below
    // the address; from 5 on they move to rows 5 and 6, above an address that then starts at row 8
    // or lower.
    const int shift = Ks3ParConfig.addressIndent;
    int n = 14;
    if (shift > 1) {
        PutText(l, 5, 39, "Odběratel:"_kam);
        PutText(l, 4, 38, std::string(41, '-'));
        PutText(l, 3, 71, "list:");
        n = shift < 5 ? 16 : 5;
    } else {
        // One column left of its place, so that the name beside it keeps a blank.
        PutText(l, 3, 38, "Odběratel:"_kam);
        PutText(l, 16, 38, std::string(41, '-'));
        PutText(l, 17, 71, "list:");
    }
    PutText(l, n, 59, "IČO:"_kam);
    PutText(l, n + 1, 59, "DIČ:"_kam);
    const std::int64_t ico = LeadingNumber(Customer.companyNumber.View());
    if (ico > 0) PutText(l, n, 64, IntToStrZero(static_cast<std::int32_t>(ico), 8));
    PutText(l, n + 1, 64,
            PartnerVatIdText(Customer.country.View(), Customer.vatNumber.View(), Customer.taxOffice,
                             Header.supplyDate));
    const int c = shortHeader ? 51 : 47, w = shortHeader ? 26 : 30;
    // Blank parts of the address are skipped without leaving a gap, as `line` moves on only when
    // something is printed. A CustomerName that is not empty takes the place of the name in the
    // partner record.
    int line = shift + 3;
    for (const std::string& text :
         {CustomerName.empty() ? Customer.name.Str() : CustomerName, Customer.registeredName.Str(),
          Customer.further1.Str(), Customer.street.Str()}) {
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        PutText(l, line++, c + 2, Bold(PadRight(w, text).substr(0, static_cast<std::size_t>(w))));
    }
    // Without a postal code, six blanks from column c - 4 put the bold mark of the place in column
    // c + 2, where the name lines have theirs.
    if (Customer.postcode > 0)
        PutText(l, line, c - 5,
                PostalCodeText(Customer.postcode) + " " + Bold(Customer.place.Str()));
    else
        PutText(l, line, c - 4, Spaces(6) + Bold(Customer.place.Str()));
    ++line;
    if (Customer.state.Str().find_first_not_of(' ') != std::string::npos)
        PutText(l, line++, c + 2, Bold(Customer.state.Str()));
    // Held to row 17, the last row of this block. With an indent of 8, four name lines, a place
    // and a state fill rows 11 to 16, and the number would otherwise land on row 19.
    const int numberLine = std::min(line + 2, 17);
    if (Header.partner > 0)
        PutText(
            l, numberLine, 46,
            IntToStrWidth(Header.partner, 4) + " " + DeliveryMark + " (číslo firmy)  "_kam.str());
    const int phone = GlobalSettings.phoneNumberSetting;
    if (phone >= 1 && phone <= 4)
        PutText(l, numberLine, 68, PadRight(11, Customer.phones[phone - 1].Str()).substr(0, 11));
}

// Builds the whole header anew from Header, Customer and Supplier, so it has to run again whenever
// one of them changes. The steps depend on their order: later ones overwrite, shift or cut rows
// filled earlier, and ShortHeaderLines comes last because it is made up of the finished rows.
void TInvoicePrint::BuildInvoiceHeaderLines() {
    HeaderLines = BuiltInInvoiceHeaderTemplate();  // unless the firm's KAVLEN.RES has its own
    {
        TResKavlen texts;
        texts.Close();
        ReadInvoiceHeaderTexts(texts, HeaderLines);
    }
    HeaderLineCount = 23;
    HasIban = false;
    PlaceSupplierAndCustomer();
    std::array<std::string, 27>& l = HeaderLines;
    if (Header.number > 0)
        PutText(
            l, 1, 61,
            std::string(1, kCodeBoldWideOn) + InvoiceNumberText(Header.number) + kCodeBoldWideOff);
    PutText(l, 19, 22, Header.contract.Str());
    PutText(l, 15, 3, Header.finalRecipient.Str());
    PutText(l, 16, 18, Header.transport.Str());
    std::string deliveryNote = Header.deliveryNote.Str();
    // A header without a delivery note number borrows the first positive one found among the
    // items. Other delivery notes on the same invoice are not named here.
    if (deliveryNote.find_first_not_of(' ') == std::string::npos && Items) {
        for (const DocumentRecord& r : *Items)
            if (r.headerValue > 0) {
                deliveryNote = std::to_string(r.headerValue);
                break;
            }
    }
    if (GlobalSettings.printDeliveryNoteNumber) PutText(l, 17, 14, deliveryNote);
    PutText(l, 21, 32, Bold(DateNumToLongText(Header.supplyDate)));
    // A date of ten characters with its two bold marks fills columns 32 to 43. The two blanks go
    // in right behind it and move the rest of the row by the width of the marks, so the columns
    // used on row 21 below already count them.
    l[20].insert(std::min<std::size_t>(43, l[20].size()), "  ");
    std::string& line22 = l[21];
    // Padding to 98 makes sure that the 15 characters from column 44 exist, as substr would throw
    // on a shorter line. They move to column 1 and leave blanks behind, which frees the right half
    // of row 22 for the bank's code.
    line22 = PadRight(98, line22);
    const std::string moved = line22.substr(43, 15);
    line22.replace(43, 15, Spaces(15));
    line22.replace(0, 15, moved);
    PutText(l, 22, 32, Bold(DateNumToLongText(Header.dueDate)));
    PutText(l, 20, 26, PaymentFormName(Header.paymentForm));
    // No constant symbol given: neither a made-up 0000 nor its label.
    const bool constantSymbol = Header.constantSymbol != 0;
    if (constantSymbol)
        PutText(l, 21, 75, IntToStrZero(Header.constantSymbol, 4));
    else
        BlankLabel(l, 21, 45, "Konst. symbol:"_kam);
    // Paid in cash, the document names no bank account. An empty pair of bold marks takes the
    // place of the bold number, so row 20 holds two marks in both cases.
    if (CashLike(Header)) {
        PutText(l, 20, 57, std::string{kCodeBoldOn, kCodeBoldOff});
    } else {
        // The name without the blanks that fill its field in the list, so
        // that right-aligning it keeps the name rather than the blanks.
        const std::string bank = StripChar('R', ' ', BankAccountName(Header.bankAccount));
        PutText(l, 19, 59, PadLeft(20, bank.substr(0, 20)));
        PutText(l, 20, 57, Bold(BankAccountText(Header.bankAccount)));
    }
    const std::string issued = IssueDateText(true);
    // Replaces row 23 as a whole. What the bank details add to that row therefore has to come
    // after this.
    l[22] = OverlayText(1, issued, Spaces(98));
    std::string iban, bic;
    if (!CashLike(Header)) BankAccountIbanSwift(Header.bankAccount, iban, 34, bic, 11);
    if (!CashLike(Header) && iban.find_first_not_of(' ') != std::string::npos) {
        // Taking out the character in column 43 shifts the right half of rows 19 and 20 one column
        // left. HasIban records this, and ShortHeaderLines then cuts from column 43 instead of 44.
        for (int line : {19, 20}) {
            std::string& s = l[static_cast<std::size_t>(line - 1)];
            if (s.size() >= 43) s.erase(42, 1);
        }
        // The IBAN text runs from column 45 over column 75, so it wipes the constant symbol placed
        // on row 21 above. That is why the symbol is written again on row 23, or on row 24 when a
        // second account is printed.
        PutText(l, 21, 45, "IBAN: " + Bold(PadRight(30, iban)));
        if (SecondBankAccountPrinted()) {
            PlaceSecondBankAccount(bic);
        } else {
            if (!bic.empty()) PutText(l, 22, 45, "BIC:  " + Bold(bic));
            if (constantSymbol)
                PutText(l, 23, 45,
                        std::string(1, kCodeBoldOff) + "Konstantní symbol: "_kam.str() +
                            IntToStrZero(Header.constantSymbol, 3));
        }
        HasIban = true;
    }
    if ((Ks3ParConfig.invoicePrintFlags & kPrintShortHeading) != 0) ShortHeaderLines();
}

// Without the dealer the text takes 43 characters: 24 for the label, 7 blanks, a date of ten and
// two marks. PlaceSecondBankAccount relies on this, as it puts the second account on the same row
// from column 45.
std::string TInvoicePrint::IssueDateText(bool withDealer) const {
    std::string text = "Datum vystavení dokladu:"_kam.str() + Spaces(7) +
                       Bold(DateNumToLongText(Header.issueDate));
    if (withDealer && (Ks3ParConfig.invoicePrintFlags & kPrintDealer) != 0 && Header.dealer > 0)
        text += "  Dealer: " + IntToStrWidth(Header.dealer, 4) + " " + PartnerName(Header.dealer);
    return text;
}

// Adds the account numbered one above the invoice's own. It clears rows 23 to 25, and with them
// the issue date set before, so date and constant symbol are placed once more in the left half.
// The header grows to 25 rows.
void TInvoicePrint::PlaceSecondBankAccount(const std::string& bic) {
    std::array<std::string, 27>& l = HeaderLines;
    HeaderLineCount = 25;
    for (int line = 23; line <= 25; ++line) l[static_cast<std::size_t>(line - 1)] = Spaces(98);
    std::string& line22 = l[21];
    if (line22.size() >= 43) line22.erase(42, 1);
    const auto bicText = [](const std::string& code) {
        return std::string(1, kCodeBoldOff) + "BIC:  " + Bold(code);
    };
    PutText(l, 22, 44, bicText(bic));
    const int second = Header.bankAccount + 1;
    std::string iban2, bic2;
    BankAccountIbanSwift(second, iban2, 34, bic2, 11);
    PutText(
        l, 23, 45,
        std::string(1, kCodeBoldOff) + "Číslo účtu:  "_kam.str() + Bold(BankAccountText(second)));
    PutText(l, 24, 43, "IBAN: " + Bold(PadRight(30, iban2)));
    PutText(l, 25, 43, bicText(bic2));
    PutText(l, 23, 1, IssueDateText(false));
    PutText(l, 24, 1, "Konstantní symbol: "_kam.str() + IntToStrZero(Header.constantSymbol, 4));
}

bool TInvoicePrint::SecondBankAccountPrinted() const {
    return InvoiceSecondBankAccount() && InForeignCurrency;
}

// Squeezes the header into 17 rows by moving parts of rows 19 to 22 into rows 9 to 17. It expects
// those rows to be complete, with bank details in place and HasIban set. Rows past 17 are no
// longer printed because HeaderLineCount drops.
void TInvoicePrint::ShortHeaderLines() {
    std::array<std::string, 27>& l = HeaderLines;
    // Makes each row long enough for the cuts below: substr throws when its start lies past the
    // end and gives fewer characters when the line is short.
    for (std::string& line : l) line = PadRight(98, line);
    const std::array<std::string, 27> src = l;
    const auto from = [&](int line, int column, int count) {
        return src[static_cast<std::size_t>(line - 1)].substr(static_cast<std::size_t>(column - 1),
                                                              static_cast<std::size_t>(count));
    };
    const int a = HasIban ? 43 : 44, b = HasIban ? 44 : 42;
    const std::string separator(1, kCodeSeparator);
    HeaderLineCount = 17;
    l[8] = from(19, a, 35);
    std::string line10 = from(20, a, 38) + separator;
    line10.insert(std::min<std::size_t>(41, line10.size()), "  ");
    l[9] = line10;
    PutText(l, 11, 37, "=======");
    l[11] = from(20, 1, 42) + separator;
    std::string line13 = from(21, 1, 44) + separator;
    line13.insert(std::min<std::size_t>(45, line13.size()), "  ");
    l[12] = line13;
    l[13] = from(22, 1, 44) + separator;
    l[14] = "Datum vystavení dokladu:"_kam.str() + Spaces(7) + std::string(1, kCodeBoldOn) +
            DateNumToLongText(Header.issueDate) + kCodeBoldOff + " " + separator;
    l[15] = from(21, a + 2, b) + separator;
    l[16] = from(22, a + 2, b) + separator;
}

// Works on a copy, so in a currency only the recap sees the default flags and Header keeps its
// own.
InvoiceHeaderRecord TInvoicePrint::RecapHeader() const {
    InvoiceHeaderRecord header = Header;
    if (InOtherCurrency || InForeignCurrency) header.flags = InvoiceFlagDefault();
    return header;
}

// Lets the base class build the recap first, then lays the second block into the free left part of
// the lines under the first block's text. Without a currency or a second block the base result
// stays as it is.
void TInvoicePrint::PrepareVatRecap(bool pricesWithVat) {
    const bool currency = InOtherCurrency || InForeignCurrency;
    TPrintedDoc::PrepareVatRecap(pricesWithVat);
    if (!currency || SecondRecapCount <= 0) return;
    // Below the last line with text in its first 20 columns, as many lines
    // as the second block has; each second line laid over one from column 1.
    const auto freeLeft = [](const std::string& line) {
        return line.substr(0, std::min<std::size_t>(20, line.size())).find_first_not_of(' ') ==
               std::string::npos;
    };
    // Ends at -1 when no line has text on the left; the whole block is then free for the second
    // one.
    int last = VatRecapCount - 1;
    while (last >= 0 && freeLeft(VatRecapLines[static_cast<std::size_t>(last)])) --last;
    const int capacity = static_cast<int>(VatRecapLines.size());
    // Opens empty lines right below `last` until the second block fits. With 8 lines, `last` at 5
    // and a second block of 4, two lines are free, so two more are inserted and the count becomes
    // 10. The array's size ends the growth, and the lines below move down from the end so that
    // none is overwritten.
    while (VatRecapCount - 1 - last < SecondRecapCount && VatRecapCount < capacity) {
        for (int i = VatRecapCount; i > last + 1; --i)
            VatRecapLines[static_cast<std::size_t>(i)] =
                VatRecapLines[static_cast<std::size_t>(i - 1)];
        VatRecapLines[static_cast<std::size_t>(last + 1)] = Spaces(80);
        ++VatRecapCount;
    }
    // Filled from the bottom up, so both blocks end on the same line. Where the array left too
    // little room, the top lines of the second block are the ones dropped.
    for (int k = SecondRecapCount - 1, at = VatRecapCount - 1; k >= 0 && at > last; --k, --at) {
        const std::string text = StripChar('L', ' ', SecondRecapLines[static_cast<std::size_t>(k)]);
        std::string& home = VatRecapLines[static_cast<std::size_t>(at)];
        home = OverlayText(1, text, home);
        if (text.find(std::string(20, '-')) == std::string::npos)
            home.insert(std::min(text.size(), home.size()), "  ");
    }
    RecapLineCount = VatRecapCount;
}

void TInvoicePrint::CheckPageBreak(std::int32_t limit) {
    if (LineNo < limit) return;
    // No page is ejected while PageNo is 0, since nothing has been printed yet. Setting PageNo to
    // 0 and LineNo to 99 is how the body asks for a first page; 99 must not be below the limit
    // passed, or the header would be left out.
    if (PageNo > 0) PrintNewPage();
    if (IsFormMode()) {
        PrintFormHeader(*this, Customer);
        ++PageNo;
        return;
    }
    for (int i = 0; i < Ks3ParConfig.topMargin; ++i) PrintLine("");
    LineNo = Ks3ParConfig.topMargin;
    static const char* const kTitles[] = {"F A K T U R A        ", "D O B R O P I S      ", nullptr,
                                          "P R O - F O R M A    F A K T U R A"};
    std::string title;
    if (Header.type == kAdvanceKind) {
        title = Spaces(32) + "D A Ň O V Ý   D O K L A D"_kam.str() +
                "   na přijatou platbu   "_kam.str();
    } else if (Header.type == kInvoiceKind && CashLike(Header) &&
               Ks3ParConfig.cashSaleDocument == 0) {
        title = "P R O D E J K A      ";
    } else if (Header.type >= 0 && Header.type <= 3 && kTitles[Header.type]) {
        title = kTitles[Header.type];
        if (Header.type == kProFormaKind) title += Spaces(18);
    }
    // Title, page number and blanked rows go into a copy, as HeaderLines serves the following
    // pages too.
    std::array<std::string, 27> lines = HeaderLines;
    PutText(lines, 1, 2, title);
    if (Header.type == kProFormaKind) {
        PutText(lines, 21, 1, Spaces(45));
        PutText(lines, 22, 1, Spaces(43));
    }
    PutText(lines, 1, 1, std::string(1, kCodeBoldOn));
    // The advance title starts in column 34, so a bold-off mark in column 36 would replace one of
    // its letters.
    if (Header.type != kAdvanceKind) PutText(lines, 1, 36, std::string(1, kCodeBoldOff));
    ++PageNo;
    // The page number follows the label "list:", which PlaceSupplierAndCustomer put on row 3 or 17
    // by the same test of addressIndent.
    PutText(lines, Ks3ParConfig.addressIndent > 1 ? 3 : 17, 77, IntToStrWidth(PageNo, 2));
    for (int i = 1; i <= HeaderLineCount; ++i) {
        if (PageNo > 1 && i > 6) break;
        if (Header.type == kProFormaKind && i >= 19 && i <= 22) continue;
        // When PrintVehicleLine returns true it has printed and counted the row itself; printing
        // it here again would double it.
        if (i == 16 && InvoiceVehicleTransport() && PrintVehicleLine(lines[15])) continue;
        PrintNormalLine(lines[static_cast<std::size_t>(i - 1)]);
        ++LineNo;
    }
    if ((Ks3ParConfig.invoicePrintFlags & kPrintShortHeading) != 0) PrintRegistrationLine();
    PrintItemTableHead((Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0);
    PrintLine("");
    ++LineNo;
    if (PageNo == 1 && Header.type == kProFormaKind) {
        std::vector<std::string> texts(InvoiceTexts.proFormaTexts.begin(),
                                       InvoiceTexts.proFormaTexts.end());
        PrintTextBlock(texts, 5, true);
    }
    if (PageNo == 1 && Header.type == kInvoiceKind && Header.paymentForm == 0) HeaderTextBlock();
    if (PageNo == 1 && ProgramOptionOn(kOptInvoiceLinePriceWithVat) && CashLike(Header) &&
        (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) == 0) {
        PrintNormalLine("Znakem * označena cena s DPH."_kam);
        PrintLine("");
        LineNo += 2;
    }
}

void TInvoicePrint::HeaderTextBlock() {
    // A negative answer means not decided yet. The user is asked only in mode 1, and the result is
    // kept, so building a further first page does not ask again.
    if (HeaderTextAnswer < 0)
        HeaderTextAnswer = Ks3ParConfig.invoiceHeadingMode != 1 ||
                           AskYesNo("Tisknout text v záhlaví faktury?"_kam);
    if (HeaderTextAnswer == 0) return;
    const InvoiceTextSettings& t = InvoiceTexts;
    std::vector<std::string> lines(t.headings.begin(), t.headings.end());
    // Line 1 is CENVYM (60 characters) followed by HLAVFAK1.
    lines[0] = t.headings[0].find_first_not_of(' ') == std::string::npos
                   ? t.priceListAssessment
                   : PadRight(60, t.priceListAssessment) + t.headings[0];
    PrintTextBlock(lines, 4, true);
}

// Replaces the transport row when the first word of the transport, in capitals, is a key of the
// ini section. On false nothing has been printed and the caller prints the row as usual.
bool TInvoicePrint::PrintVehicleLine(const std::string& line) {
    const std::string transport = StripChar('B', ' ', Header.transport.View());
    const std::string word = UpperStr(transport.substr(0, transport.find(' ')));
    if (word.empty()) return false;
    std::string value;
    bool found = false;
    for (const auto& [key, text] : ReadIniEntries(OpenIniFileName(), "Auta"))
        if (key == word) {
            // A lone & stands for an entry without text: the vehicle counts as found, but only its
            // key is printed.
            value = text == "&" ? std::string() : text;
            found = true;
            break;
        }
    if (!found) return false;
    std::array<std::string, 1> blanked{line};
    PutText(blanked, 1, 1, Spaces(32));
    std::int32_t x = 0, y = 0;
    // The position is taken before the row is printed, because printing moves it on. The vehicle
    // text is then drawn at the same height, into the 32 columns just blanked.
    GetPrintPosition(x, y);
    PrintNormalLine(blanked[0]);
    ++LineNo;
    if (IsGraphicPrinter()) {
        PrinterDevice& device = CurrentPrinterDevice();
        device.DrawText(x + device.TextWidth(Spaces(Indent)), y, "Auto: " + word + " " + value);
    }
    return true;
}

// --- the body

void TInvoicePrint::PrintEetLines() {
    if (EetTextLines.empty()) return;
    for (std::size_t i = 0; i < EetTextLines.size(); ++i) {
        PrintNormalLine(EetTextLines[i]);
        ++LineNo;
        if (i == 0 && EetLinesUnderlined()) {
            PrintNormalLine(std::string(49, '='));
            ++LineNo;
        }
    }
    PrintNormalLine(std::string(49, '='));
    ++LineNo;
}

// The discount is in hundredths of a percent and its sign picks the wording: 1250 prints as a
// discount of 12.50, -300 as a surcharge of 3.00. No line appears without a discount or without a
// reason text.
void TInvoicePrint::PrintDiscountLine(std::int16_t discount, std::uint16_t reason) {
    // The reason is the index of the text chosen in the discount dialog, from 0.
    if (discount == 0 || reason >= Ks3ParConfig.discountTexts.size()) return;
    const std::string text = CutRight(Ks3ParConfig.discountTexts[reason]);
    if (text.empty()) return;
    CheckPageBreak(PageLinesValue - 1);
    PrintLine("");
    const std::string value = RealToStr(std::abs(discount) / 100.0, 5, 2);
    PrintNormalLine((discount > 0 ? "Poskytnuta sleva " + value : "Přirážka "_kam.str() + value) +
                    " % z důvodu: "_kam.str() + text);
    LineNo += 2;
}

// Prints the page on which the customer returns packaging, so the parties change sides. It
// overwrites Customer, Supplier, the delivery note and the shared sender address, and restores
// them only at its end; a return added in between would leave them swapped.
void TInvoicePrint::PrintPackagingReturnPage() {
    const std::array<std::string, 2> sender = InvoiceTexts.senderAddress;
    const PartnerRecord customer = Customer;
    const SupplierRecord supplier = Supplier;
    const std::string deliveryNote = Header.deliveryNote.Str();
    PageNo = 0;
    GroupCount = 0;
    LineNo = 99;
    // The customer becomes the supplier block and the firm the customer.
    SupplierRecord swapped;
    swapped.lines = {customer.name.Str(), customer.registeredName.Str(), customer.street.Str(),
                     PostalCodeText(customer.postcode) + " " + customer.place.Str()};
    for (std::string& line : swapped.lines) line = PadRight(30, line).substr(0, 30);
    swapped.companyNumber = PadRight(10, std::string(customer.companyNumber.View())).substr(0, 10);
    swapped.vatId = PartnerVatIdText(customer.country.View(), customer.vatNumber.View(),
                                     customer.taxOffice, Header.supplyDate)
                        .substr(0, 16);
    // This number has already been formatted for the supply date. The flag keeps
    // PlaceSupplierAndCustomer from putting it through VatIdForDate as well.
    swapped.vatIdAsIs = true;
    PartnerRecord firm{};
    std::string lines[4];
    for (int i = 0; i < 4; ++i)
        lines[i] = StripChar('B', ' ', supplier.lines[static_cast<std::size_t>(i)]);
    // The postal code: the leading digits and blanks of the street line when
    // they hold four digits, else of the town line.
    const auto takePostcode = [&firm](std::string& line) {
        std::size_t end = 0;
        int digits = 0;
        while (end < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == ' ')) {
            if (line[end] != ' ') ++digits;
            ++end;
        }
        // Nothing is changed below four digits, so a line starting with 12 keeps its number. From
        // "123 45 Praha" the lambda takes 12345 and leaves "Praha", as the blanks after the digits
        // are cut off with them.
        if (digits < 4) return false;
        firm.postcode = TextToLong(StripChar('A', ' ', line.substr(0, end)));
        line.erase(0, end);
        return true;
    };
    if (!takePostcode(lines[2])) takePostcode(lines[3]);
    firm.name.Assign(lines[0], true);
    firm.registeredName.Assign(lines[1], true);
    firm.street.Assign(lines[2], true);
    firm.place.Assign(lines[3], true);
    firm.companyNumber.Assign(supplier.companyNumber.substr(0, 8), true);
    const std::string ownVat = supplier.vatId.size() > 4 && supplier.vatId[4] == '-'
                                   ? supplier.vatId.substr(4, 12)
                                   : supplier.vatId;
    firm.vatNumber.Assign(ownVat, true);
    Customer = firm;
    Supplier = swapped;
    InvoiceTexts.senderAddress = {"", ""};
    Header.deliveryNote.Assign("", true);
    BuildInvoiceHeaderLines();
    // Needed here because CheckPageBreak ejects no page while PageNo is 0, and the invoice's last
    // page is still open.
    PrintNewPage();
    CheckPageBreak(PageLinesValue);
    PrintNormalLine("Ceny obalů uvedeny včetně DPH."_kam);
    PrintLine("");
    LineNo += 2;
    PrintPackagingPriceList(*this);
    CheckPageBreak(PageLinesValue);
    PrintNormalLine(std::string(78, '-'));
    ++LineNo;
    CheckPageBreak(PageLinesValue - 2);
    PrintNormalLine(PadLeft(65, TotalLabel(Header.type) + " Kč"_kam.str()));
    PrintNormalLine(Spaces(46) + std::string(32, '='));
    LineNo += 2;
    // The slip for the cash desk never splits.
    if (PageLinesValue - LineNo < 11) {
        PrintNewPage();
        LineNo = 0;
    }
    PrintLine("");
    PrintLine("");
    const std::string indent = Spaces(Indent);
    const auto slip = [&](const std::string& text) { PrintStyledLine(indent + PadLeft(51, text)); };
    slip("Podklad pro pokladnu          ze dne "_kam.str() + DateNumToText(TodayNum(), 2));
    slip(std::string(51, '-'));
    slip("Dodávka dle faktury      "_kam.str() + InvoiceNumberText(Header.number) +
         RealToStr(Header.total.ToDouble(), 13, 2) + " Kč"_kam.str());
    slip("Vrácené obaly dle faktury"_kam.str() + Spaces(23) + " Kč"_kam.str());
    slip(std::string(51, '-'));
    slip("Celkem k úhradě"_kam.str() + Spaces(13) + " Kč"_kam.str());
    slip(std::string(32, '='));
    slip("");
    slip("Přijal: "_kam.str() + Spaces(29) + "Vydal:");
    LineNo += 11;
    InvoiceTexts.senderAddress = sender;
    Customer = customer;
    Supplier = supplier;
    Header.deliveryNote.Assign(deliveryNote, true);
    // The saved data are back, so the header has to be composed again; the footer printed later
    // may still start a page with it.
    BuildInvoiceHeaderLines();
}

void TInvoicePrint::PrintInvoiceFooter() {
    std::vector<std::string> lines = BuildFooterLines(Header, PrintPackagingReturn);
    if (Header.type == kCreditNoteKind && !lines.empty() && !AskYesNo("Tisknout patičku"_kam))
        lines.clear();
    const auto n = static_cast<std::int32_t>(lines.size());
    if (n == 0) return;
    // Measured against PageLength rather than PageLinesValue, the limit used for the rest of the
    // body.
    CheckPageBreak(PageLength - n + 1);
    if (Ks3ParConfig.footerMode != 0) {
        PrintLine("");
        PrintLine("");
        LineNo += 2;
    } else {
        while (LineNo < PageLinesValue - n) {
            PrintLine("");
            ++LineNo;
        }
    }
    PrintTextBlock(lines, n - 1, false);
}

// Prints one document from the first page to the footer. The line limit is set before the first
// CheckPageBreak, and the blocks follow in the order they appear on paper; each may start a new
// page, so LineNo has to be right after each of them.
void TInvoicePrint::PrintInvoiceBody() {
    GroupKey = 0;
    GroupCount = 0;
    PageLinesValue = FormPageLength() - Ks3ParConfig.bottomMargin;
    const bool form = IsFormMode();
    PageNo = 0;
    LineNo = 99;
    const double coefficient = Header.type == kCreditNoteKind ? -1 : 1;
    CheckPageBreak(PageLinesValue);
    // With ODDELDOKLADY / ODDELDODLI a separator line opens the items of each
    // document / delivery note, an empty line before it but the first.
    bool firstItem = true;
    std::int32_t lastDocument = 0, lastDeliveryNote = 0;
    const auto separate = [&](std::string_view title, std::int32_t number) {
        if (!firstItem) {
            PrintLine("");
            ++LineNo;
        }
        PrintItemTextLine(
            PadRightCh(std::string(title) + std::to_string(number) + " ", LineWidth, '-'),
            (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0);
    };
    // Each item is copied, so that the VAT rate forced by the header (255 means none is) does not
    // change the stored items.
    for (DocumentRecord line : *Items) {
        if (Header.vatKindOverride != 255) line.vatRateCode = Header.vatKindOverride;
        // Skipped before the separators are considered, so such a line neither opens a group nor
        // counts as the first item.
        if (IsPre2004NegativeLine(line)) continue;
        CheckPageBreak(PageLinesValue - 2);
        // A separator comes with each change of number, not once per number: documents 5, 5, 7, 5
        // get three. The delivery note below works the same way and, with both options on, follows
        // the document's line.
        if (GlobalSettings.separateDocuments && (firstItem || line.number != lastDocument))
            separate("----- Doklad: "_kam.view(), line.number);
        if (GlobalSettings.separateDeliveryNotes &&
            (firstItem || line.headerValue != lastDeliveryNote))
            separate("----- Dodací list č.: "_kam.view(), line.headerValue);
        lastDocument = line.number;
        lastDeliveryNote = line.headerValue;
        firstItem = false;
        if (form)
            PrintFormItem(*this, line, coefficient);
        else
            PrintItemLine(line, true, kPrintNormal, Header.vatPeriod, coefficient, CurrencyRate);
    }
    PrintVatRecap(*this, PricesWithVat);
    if ((!PrintPackagingReturn || GlobalSettings.packagingReturnsFromReceivedInvoices) &&
        !PricesWithVat) {
        CheckPageBreak(PageLinesValue);
        PrintCurrencyTotals(*this);
        if (InForeignCurrency) PrintEuroTotal(*this, Customer.country.View());
    }
    if (CashLike(Header)) PrintEetLines();
    if (GlobalSettings.exciseProofOn || ExciseProofForced()) PrintExciseNote(*this);
    const bool recapWithVat = GlobalSettings.recapWithVat || AccountingRecapSwitch;
    if ((GlobalSettings.recapWithoutVat || recapWithVat) && !InOtherCurrency &&
        Header.type != kProFormaKind)
        PrintAccountingRecap(*this, static_cast<int>(coefficient), recapWithVat, PageLinesValue);
    if (!form) {
        PrintDiscountLine(Header.discount1, Header.discount1Name);
        PrintDiscountLine(Header.discount2, Header.discount2Name);
    }
    const bool may2004 = VatPeriodFromMay2004(Header.vatPeriod);
    // One branch yields a temporary string, so the whole expression is a temporary too; binding it
    // to the const reference keeps it alive until the end of the method. Kinds other than 3 and 8
    // have no text.
    const std::string& legal = Header.vatKindOverride == 3   ? GlobalSettings.vatTextPar66
                               : Header.vatKindOverride == 8 ? GlobalSettings.vatTextPar64
                                                             : std::string();
    if (may2004 && !legal.empty()) {
        PrintNormalLine(legal);
        ++LineNo;
    }
    if (form) return;  // the form has its own boxes for the rest
    std::vector<std::string> notes;
    for (const std::string& n : NoteLines)
        if (!CutRight(n).empty()) notes.push_back(CutRight(n));
    if (!notes.empty()) {
        const auto n = static_cast<std::int32_t>(notes.size());
        CheckPageBreak(PageLinesValue - (n - 1) - 3);
        PrintLine("");
        PrintNormalLine(std::string(78, '='));
        for (const std::string& note : notes)
            PrintNormalLine(std::string(1, kCodeSeparator) + " " + PadRight(74, note) + " " +
                            kCodeSeparator);
        PrintNormalLine(std::string(78, '='));
        LineNo += n + 3;
    }
    // Inside the class the name PrintPackagingReturn means this flag, so the free function of the
    // same name has to be called with its namespace.
    if (PrintPackagingReturn) {
        if (GlobalSettings.packagingReturnsFromReceivedInvoices)
            PrintPackagingReturnPage();
        else
            kavlen::PrintPackagingReturn(*this, Header.total.ToDouble());
    }
    // Comes right before the footer, because it fills the page down to the room it has reckoned
    // for it.
    if (UndeliveredOrderLinesOnInvoice()) PrintUndeliveredOrderLines(*this);
    PrintInvoiceFooter();
}

}  // namespace kavlen
