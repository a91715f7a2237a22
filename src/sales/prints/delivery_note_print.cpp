/*
 * Prints delivery notes and the documents that share their layout: offers, order copies, picking
 * lists, dispatch slips and sales slips. An Init method fills the header, customer, items and
 * print state; CollectDangerousGoods may follow, as it reads those items; PrintDeliveryNote then
 * prints the copies. The page layout rests on LineNo, which the printing code raises by hand and
 * CheckPageBreak compares with a limit, so a printed line that is not counted moves the page
 * breaks. NewPage prints the lines that BuildHeader prepared, and PrintFooter uses the last of
 * them. The free functions at the end check the document, open the printer, print and close it.
 */
#include "sales/prints/delivery_note_print.h"
#include "sales/print_blocks/built_in_texts.h"

#include <algorithm>
#include <cmath>

#include "base/messages/message_box.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/forms/form_lines.h"
#include "print/forms/form_printer.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/excise_note.h"
#include "sales/print_blocks/packaging_return.h"
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/vat_recap_block.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/documents/note_files.h"

namespace kavlen {

namespace {

constexpr std::int32_t kOptionPricesOff = 0x400000;
constexpr std::int32_t kOptionOtherVatPrice = 2048;

void SetChar(std::array<std::string, 21>& lines, int line, int column, char c) {
    PutText(lines, line, column, std::string(1, c));
}

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}
std::string TrimRight(std::string_view text) {
    return StripChar('R', ' ', text);
}

bool PaidInCash(const InvoiceHeaderRecord& header) {
    return IsCashLikePayment(header.paymentForm);
}

// A sales slip shows prices whatever the option says, a delivery note unless the option takes them
// off. Other kinds get false, which matters to PrintDeliveryNote: it asks before it turns an order
// copy into its own kind.
bool PricesShown(int kind) {
    if (kind == kSalesSlip) return true;
    return kind == kDeliveryNote && !ProgramOptionOn(kOptionPricesOff);
}

// A stored text without its trailing blanks, up to the last non-empty one.
std::vector<std::string> FilledLines(const std::array<std::string, 5>& texts) {
    // Empty lines between texts stay: "a", "", "b", "", "" gives three lines.
    std::vector<std::string> lines;
    for (const std::string& t : texts) lines.push_back(TrimRight(t));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The header of the invoice a document belongs to, from the working month's
// invoice list; zeros when the list does not hold it (or is not there).
InvoiceHeaderRecord InvoiceHeaderOfDocument(std::int32_t number) {
    InvoiceHeaderRecord header{};
    if (number == 0) return header;
    // The number goes in before the lookup because ReadByNumber gets its key in the same record
    // that it fills.
    header.number = number;
    // The list already in memory serves when it is that of the working month and year. Otherwise a
    // temporary list is opened, after a check that both the invoice file and its index exist.
    if (InvoiceList && InvoiceList->Month == WorkingPeriod.MonthText &&
        InvoiceList->Year == WorkingPeriod.YearText2) {
        InvoiceList->ReadByNumber(header);
        return header;
    }
    if (!FileOrFolderExists(InvoiceFileName(WorkingPeriod.MonthText)) ||
        !FileOrFolderExists(InvoiceIndexFileName()))
        return InvoiceHeaderRecord{};
    TSeznamFAK list(WorkingPeriod.MonthText);
    list.ReadByNumber(header);
    return header;
}

}  // namespace

// A result of 0 means no date, and BuildHeader then leaves the date line as the template has it.
// Modes other than 2 and 3 give today.
DateNum IssueDateOf(const InvoiceHeaderRecord& header) {
    if (GlobalSettings.issueDateMode == 2) return header.supplyDate;
    if (GlobalSettings.issueDateMode == 3) return 0;
    return TodayNum();
}

// --- building

void TDeliveryNotePrint::InitFromInvoice(const InvoiceHeaderRecord& header,
                                         const std::vector<DocumentRecord>& items) {
    AltSupplier = false;
    AskedVatRecap = true;
    HalfPage = false;
    CopiesLeft = GlobalSettings.deliveryNoteCopies;
    Header = header;
    BorrowPrintItems(items);
    if (PartnerRegister) {
        ReadPartner(Header.partner, Customer);
        // The call takes no argument and depends on the ReadPartner just before it, so nothing
        // that reads another partner may come between them.
        CustomerName = LastPartnerFullName();
    }
    IssueDate = IssueDateOf(Header);
    FromInvoice = true;
    // The customer and the issue date have to be set by now, as they are written into the lines.
    // The call also sets DocNumberText, which PrintInvoiceDeliveryNote needs for the print title
    // before the printing starts.
    BuildHeader(Header.vatPeriod, ' ');
    DeliveryTotal = 0;
    DocKind = kDeliveryNote;
    ShowOtherVatPrice = false;
    TransferDoc = false;
}

void TDeliveryNotePrint::InitFromDocument(const DocumentRecord& document) {
    HalfPage = GlobalSettings.halfPageForm;
    const int characteristic = MovementCharacteristic(document.movementType);
    // With characteristic 5 the invoice number is passed over. The lookup below then gets 0 and
    // returns a header of zeros.
    const std::int32_t invoice = characteristic == 5 ? 0 : document.invoiceNumber;
    // The invoice lends its order, transport, final recipient and payment form.
    Header = InvoiceHeaderOfDocument(invoice);
    // What would carry the invoice's own pricing or identity into the note is cleared or replaced
    // from here on. The document supplies the number, period, date and partner.
    Header.flags = 0;
    Header.discount1 = Header.discount2 = 0;
    Header.type = 0;
    Header.number = invoice;
    Header.deliveryNote = IntToStrWidth(document.number, 10);
    // Month and two-digit year in one number: March 2024 gives 3 * 100 + 24 = 324. BuildHeader
    // takes it apart again with / 100 and % 100.
    Header.vatPeriod =
        static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year % 100);
    // dayMonth holds the day in the hundreds and the month below them: 1503 is day 15, month 3.
    // The year comes from the working period.
    Header.supplyDate = static_cast<std::uint16_t>(
        EncodeDateNum(static_cast<std::uint16_t>(document.dayMonth / 100),
                      static_cast<std::uint16_t>(document.dayMonth % 100),
                      static_cast<std::uint16_t>(WorkingPeriod.Year)));
    // 255 stands for no override; PrintDeliveryNote replaces the rate of each line when it finds
    // another value here.
    Header.vatKindOverride = 255;
    Header.partner = document.firm;
    // This document becomes the single link of the header. OfHeader below gets the header in this
    // state, and PrintFooter looks up the note text by links[0].
    for (std::int32_t& link : Header.links) link = 0;
    Header.links[0] = document.number;
    Header.ownItems = -1;
    CopiesLeft = GlobalSettings.deliveryNoteCopies;
    const auto items = TSeznamPOL::OfHeader(Header, false);
    ItemList.clear();
    for (const TInvoiceLine& item : items->Items) ItemList.push_back(item.record);
    Items = &ItemList;
    ListBorrowed = false;
    // The first item's invoicedPrice is taken over as the discount in hundredths, so 12.5 becomes
    // 1250. It has to be in the header before InvoiceVatRecap gets it. Without items the discount
    // stays 0.
    if (!ItemList.empty())
        Header.discount1 = static_cast<std::int16_t>(
            std::lround(static_cast<double>(ItemList.front().invoicedPrice) * 100));
    InvoiceVatRecap(*items, Header);
    // Set before Recalculate, which passes it on to ApplyTotal. The first item decides for the
    // whole document, and an empty one counts as priced without VAT.
    PricesWithVat = !ItemList.empty() && (ItemList.front().flags & kDocPricesWithVat) != 0;
    Recalculate();
    if (PartnerRegister) {
        ReadPartner(Header.partner, Customer);
        CustomerName = LastPartnerFullName();
    }
    AskedVatRecap = true;
    DocKind = kDeliveryNote;
    TransferDoc = document.movementType == kMovementCentreTransferIssue && document.firm > 0;
    IssueDate = IssueDateOf(Header);
    FromInvoice = false;
    BuildHeader(Header.vatPeriod, ' ');
}

void TDeliveryNotePrint::Recalculate() {
    ApplyTotal(Header, RoundDocumentTotal, PricesWithVat);
}

bool TDeliveryNotePrint::AskVatRecap() {
    // The conditions are tested in order, so the question appears when neither the drawn footer
    // nor the option that hides prices rules the recapitulation out. In those two cases the answer
    // is no without asking.
    AskedVatRecap = !(GlobalSettings.packagingReturnB && IsGraphicPrinter()) &&
                    !ProgramOptionOn(kOptionPricesOff) &&
                    AskYesNo("Tisknout daňovou rekapitulaci?"_kam);
    return AskedVatRecap;
}

// Builds the header lines anew from the template and resets the page counters. Lines and columns
// count from 1 here, while HeaderLines is indexed from 0. Later texts overwrite earlier ones at
// the same place, so the order of the calls is part of the layout.
void TDeliveryNotePrint::BuildHeader(int vatPeriod, char mode) {
    std::array<std::string, 21> lines = BuiltInDocumentTemplate();  // unless KAVLEN.RES has its own
    {
        TResKavlen texts;
        texts.Close();
        ReadDocumentClosingTexts(texts, lines);
    }
    // The two codes enclose columns 2 to 22. The offer and order titles are padded to those 21
    // characters so that they cover the template's title. The picking list title has 33 and
    // overwrites the closing code in column 23, which is why it brings its own.
    SetChar(lines, 1, 1, kCodeBoldOn);
    SetChar(lines, 1, 23, kCodeBoldOff);
    if (mode == kPrintOffer) PutText(lines, 1, 2, "N A B Í D K A        "_kam);
    if (mode == kPrintOrderCopy) PutText(lines, 1, 2, "O B J E D N Á V K A  "_kam);
    if (mode == kPrintPickingList)
        PutText(lines, 1, 2, std::string("V Y C H Y S T Á V A C Í   L I S T"_kam) + kCodeBoldOff);
    // Column 38 divides the supplier's half from the customer's. RearrangeHeader relies on this
    // when it moves what stands to the right of it.
    for (int line = 3; line <= 15; ++line) SetChar(lines, line, 38, kCodeSeparator);

    // The supplier: the firm's own data.
    const DateNum periodStart =
        EncodeDateNum(1, static_cast<std::uint16_t>(vatPeriod / 100),
                      ExpandYear(static_cast<std::uint16_t>(vatPeriod % 100)));
    if (TextToLong(ParamValues.firmId) > 0) PutText(lines, 3, 21, PadRight(10, ParamValues.firmId));
    // The tax number is written in the form for the first day of the VAT period, not for today:
    // period 324 asks for the first day of month 3. The customer's number below uses the same day.
    PutText(lines, 4, 21, VatIdForDate(ParamValues.firmTaxNumber, "CZ", periodStart));
    for (int i = 0; i < 4; ++i)
        PutText(lines, 6 + i, 4,
                ScreenToFile(ParamValues.firmHeadings[static_cast<std::size_t>(i)]));

    // The customer.
    const std::int64_t companyNumber = LeadingNumber(Customer.companyNumber.View());
    if (companyNumber > 0)
        PutText(lines, 7, 59, IntToStrZero(static_cast<std::int32_t>(companyNumber), 8));
    PutText(lines, 8, 59,
            PartnerVatIdText(Customer.country.View(), Customer.vatNumber.View(), Customer.taxOffice,
                             periodStart));
    // The full name is empty when no partner register was there to read from; the name in the
    // partner record then takes its place.
    PutText(lines, 10, 49, CustomerName.empty() ? Customer.name.Str() : CustomerName);
    PutText(lines, 11, 49, Customer.registeredName.Str());
    PutText(lines, 12, 49, Customer.street.Str());
    PutText(lines, 13, 49, Customer.place.Str());
    if (Customer.postcode > 0) PutText(lines, 13, 42, PostalCodeText(Customer.postcode));
    if (Header.partner > 0)
        PutText(lines, 15, 42, IntToStrWidth(Header.partner, 4) + "    (číslo firmy)"_kam.str());
    // Settings 1 to 4 pick one of the partner's phones, and other values print none. The text is
    // cut to 11 characters to keep to its field.
    const int phone = GlobalSettings.phoneNumberSetting;
    if (phone >= 1 && phone <= 4)
        PutText(lines, 15, 68, PadRight(11, Customer.phones[phone - 1].Str()).substr(0, 11));

    PutText(lines, 14, 21, Header.transport.Str());
    PutText(lines, 15, 20, DateNumToLongText(Header.supplyDate));
    // An offer has no supply date, so the date written just above is blanked again.
    if (mode == kPrintOffer) PutText(lines, 15, 1, Spaces(30));
    const std::string recipient = Header.finalRecipient.Str();
    if (recipient.find_first_not_of(' ') != std::string::npos) {
        PutText(lines, 12, 6, PadLeft(30, TrimRight(recipient)));
    } else if (!GlobalSettings.printPaymentForm && PartnerRegister && Header.partner > 0) {
        std::string address[4];
        PartnerDeliveryAddress(address);
        for (int i = 0; i < 4; ++i)
            if (address[i].find_first_not_of(' ') != std::string::npos)
                PutText(lines, 12 + i, 1, address[i] + "  ");
    }
    PutText(lines, 5, 58, PadLeft(20, TrimRight(Header.contract.Str())));
    if (Header.number != 0) PutText(lines, 4, 68, InvoiceNumberText(Header.number));
    // The delivery note's own number comes first. Blank or "0" counts as none, and the invoice
    // number steps in.
    DocNumberText = Trimmed(Header.deliveryNote.View());
    if (DocNumberText == "0") DocNumberText.clear();
    if (DocNumberText.empty()) DocNumberText = Trimmed(InvoiceNumberText(Header.number));
    PutText(lines, 1, 61,
            std::string(1, kCodeBoldWideOn) + PadLeft(10, DocNumberText) + kCodeBoldWideOff);
    if (GlobalSettings.printPaymentForm)
        PutText(lines, 13, 1, "Forma úhrady: "_kam.str() + PaymentFormName(Header.paymentForm));
    if (IssueDate != 0) PutText(lines, 20, 6, DateNumToLongText(IssueDate));
    HeaderLines = lines;
    HeaderLineCount = 21;
    PageNo = 0;
    // 99 is past the limits of a page of up to 99 lines, so the first CheckPageBreak starts a
    // page. PageNo 0 tells NewPage to do so without a page feed.
    LineNo = 99;
}

void TDeliveryNotePrint::RearrangeHeader(char mode) {
    std::array<std::string, 21>& l = HeaderLines;
    auto from = [&](int line, int column) {
        const std::string& s = l[static_cast<std::size_t>(line - 1)];
        return s.size() >= static_cast<std::size_t>(column)
                   ? s.substr(static_cast<std::size_t>(column - 1))
                   : std::string();
    };
    const std::array<std::string, 21> source = l;
    for (int line = 4; line <= 13; ++line) {
        const int src = line + 2;
        const int column = src == 12 || src == 13 ? 41 : 39;
        const std::string& s = source[static_cast<std::size_t>(src - 1)];
        const std::string text = s.size() >= static_cast<std::size_t>(column)
                                     ? s.substr(static_cast<std::size_t>(column - 1))
                                     : "";
        std::string& target = l[static_cast<std::size_t>(line - 1)];
        const int at = line == 12 ? 41 : 39;
        // Padding first makes a short left half reach the column, so the moved text does not slide
        // left.
        target = PadRight(at - 1, target).substr(0, static_cast<std::size_t>(at - 1)) + text;
    }
    (void)from;
    PutText(l, 11, 1, Spaces(27));
    PutText(l, 14, 1, Spaces(30));
    l[12].clear();
    l[13].clear();
    if (mode == kPrintOrderCopy) {
        PutText(l, 10, 1, Spaces(37));
        PutText(l, 15, 1, Spaces(37));
        l[10] = l[11];
        l[11].clear();
    }
}

// --- pages

void TDeliveryNotePrint::CheckPageBreak(std::int32_t limit) {
    // Callers pass the page length less the lines they still need. With 60 lines and a need of 5,
    // a block may start at LineNo 54 but not at 55.
    if (LineNo >= limit) NewPage();
}

void TDeliveryNotePrint::NewPage() {
    if (PageNo > 0) PrintNewPage();
    ++PageNo;
    if (DocKind == kDeliveryNote || DocKind == kOrderCopy) {
        // The page number is written into the stored header lines, so it has to be there before
        // the loop below prints them.
        PutText(HeaderLines, 3, 76, IntToStrZero(PageNo, 2));
    } else {
        PutText(HeaderLines, 4, 71, "List: " + IntToStrZero(PageNo, 2));
    }
    LineNo = 0;
    const int top = Ks3ParConfig.topMargin + (IsGraphicPrinter() ? 1 : 0);
    for (int i = 0; i < top; ++i) PrintLine("");
    LineNo += top;
    // The first 15 lines are the page header; PrintFooter prints the ones from index 17 on. Blank
    // lines are neither printed nor counted, so the height of the header varies with its content.
    for (int i = 0; i < 15; ++i) {
        const std::string& line = HeaderLines[static_cast<std::size_t>(i)];
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        PrintNormalLine(line);
        ++LineNo;
        if (i == 0 && HasDangerousGoods) {
            PrintNormalLine("Nákladní list pro přepravu nebezpečných věcí"_kam);
            ++LineNo;
        }
    }
    if (DocKind == kDeliveryNote) PrintRegistrationLine();
    PrintItemTableHead((Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0);
    std::string note;
    if (DocKind == kSalesSlip && GlobalSettings.slipPrintPriceType)
        note = PricesWithVat ? "Ceny zboží uvedeny včetně DPH."_kam.str()
                             : "Ceny zboží uvedeny bez DPH."_kam.str();
    // Apart from the condensed print and the hidden prices, these are the conditions under which
    // PrintDeliveryNote sets ShowOtherVatPrice. Change both together, or the explanation of the
    // asterisk and the marked prices no longer match.
    if ((Ks3ParConfig.invoicePrintFlags & kPrintCondensed) == 0 &&
        ((FromInvoice && PaidInCash(Header)) || DocKind == kSalesSlip) &&
        ProgramOptionOn(kOptionOtherVatPrice) && !ProgramOptionOn(kOptionPricesOff)) {
        if (!note.empty()) note += Spaces(5);
        note += PricesWithVat ? "Znakem * označena cena bez DPH."_kam.str()
                              : "Znakem * označena cena s DPH."_kam.str();
    }
    if (!note.empty()) {
        PrintLine("");
        PrintNormalLine(note);
        PrintLine("");
        LineNo += 3;
    }
    if (PageNo == 1 && Header.type == 2) {
        std::vector<std::string> texts(InvoiceTexts.proFormaTexts.begin(),
                                       InvoiceTexts.proFormaTexts.end());
        PrintTextBlock(texts, 5, true);
    }
}

// --- the footer

void TDeliveryNotePrint::PrintFooter() {
    if (HasDangerousGoods) {
        CheckPageBreak(PageLines() - 4);
        // Fills the page so that the signatures stand at its foot. With 60 lines, a page broken at
        // 56 or later leaves LineNo at 55 at most; the filling ends at 55, and the five lines
        // below bring it to 60.
        while (LineNo < PageLines() - 5) {
            PrintLine("");
            ++LineNo;
        }
        for (int i = 0; i < 3; ++i) PrintLine("");
        PrintNormalLine(
            "____________________         ____________________         ____________________");
        PrintNormalLine(
            "     Dodavatel                     Dopravce                     Odběratel     "_kam);
        LineNo += 5;
        return;
    }
    if (GlobalSettings.noteOnDeliveryNote) {
        // A note given by the caller replaces the stored one, even when it is empty. Either is
        // limited to 76 characters to fit the line.
        const std::string note =
            TrimRight(GivenNote ? GivenNote->substr(0, 76) : DocumentNoteText(Header.links[0], 76));
        if (!note.empty()) {
            CheckPageBreak(PageLines() - 2);
            if (!HalfPage) {
                PrintLine("");
                ++LineNo;
            }
            PrintNormalLine(std::string(1, kCodeBoldOn) + "Poznámka: "_kam.str() + kCodeBoldOff +
                            note);
            ++LineNo;
        }
    }
    const std::vector<std::string> footer = FilledLines(InvoiceTexts.deliveryFooter);
    const auto n = static_cast<std::int32_t>(footer.size());
    if (n > 0) {
        // The block stays on one page.
        CheckPageBreak(PageLines() - (n - 1));
        PrintLine("");
        for (const std::string& line : footer) PrintNormalLine(line);
        LineNo += n + 1;
    }
    CheckPageBreak(PageLines() - 5);
    if (!HalfPage) {
        PrintLine("");
        ++LineNo;
    }
    PrintNormalLine(HeaderLines[17]);
    PrintNormalLine(HeaderLines[18]);
    PrintLine("");
    PrintNormalLine(HeaderLines[19]);
    LineNo += 4;
    if (!HalfPage) {
        PrintNormalLine(HeaderLines[20]);
        ++LineNo;
    }
}

// --- dangerous goods

void TDeliveryNotePrint::CollectDangerousGoods() {
    // Without a readable register, or with an empty one, the flag stays false and the note prints
    // as an ordinary one. The items are stored under their text keys, which
    // PrintDangerousGoodsTexts turns back into stored keys for its search.
    HasDangerousGoods = false;
    DangerousGoods.clear();
    ChemRegister = TSeznamChem::Create();
    if (!ChemRegister || ChemRegister->Count() == 0 || !Items) return;
    for (const DocumentRecord& item : *Items)
        if (ChemRegister->Search(item.item.View()) >= 0)
            DangerousGoods.emplace(ItemKeyText(item.item.View()), item.name.Str());
    HasDangerousGoods = !DangerousGoods.empty();
}

void TDeliveryNotePrint::PrintPackagingLineOfItem(const DocumentRecord& item) {
    const int index = ChemRegister ? ChemRegister->Search(item.item.View()) : -1;
    if (index < 0) return;
    const ChemEntry& entry = ChemRegister->Entries[static_cast<std::size_t>(index)];
    const std::string designation = TrimRight(entry.designation);
    if (designation.empty()) return;
    // The packaging is printed as a made-up item line. The other fields stay zero, and it is
    // printed with prices off, so it adds nothing to the totals that PrintDeliveryNote sums up.
    DocumentRecord line{};
    line.flags =
        static_cast<std::int16_t>(kDocMovement | kDocOwnInvoiceItem | kDocText | kDocPricesWithVat);
    line.name.Assign("obal: " + designation, true);
    const double quantity = static_cast<double>(item.quantity);
    // Adding 0.499 before rounding counts a started package as a whole one: 45 in packages of 20
    // gives 2.25 + 0.499 = 2.749, so 3, while 40 gives 2.499, so 2. A package size of zero would
    // divide by zero and gives 0 instead.
    line.quantity = entry.packageSize > 0 ? std::round(quantity / entry.packageSize + 0.499) : 0.0;
    CheckPageBreak(PageLines());
    PrintItemLine(line, false, kPrintNormal, Header.vatPeriod, 1, nullptr);
}

// linesNeeded is the room to leave below this line. A heading asks for more than a plain line, so
// it does not end up alone at the foot of a page.
void TDeliveryNotePrint::PrintAdrLine(std::string_view text, std::int32_t linesNeeded) {
    CheckPageBreak(PageLines() - linesNeeded);
    PrintLine(Spaces(Indent) + FileToScreen(text));
    ++LineNo;
}

void TDeliveryNotePrint::PrintAdrCondensedLine(std::string_view text) {
    CheckPageBreak(PageLines() - 1);
    // The indent goes out in the normal style, since condensed blanks are narrower and the text
    // would not line up with the lines around it.
    PrintTextNoFeed(Spaces(Indent));
    SelectCondensedStyle();
    PrintLine(FileToScreen(text));
    ++LineNo;
    SelectNormalStyle();
}

void TDeliveryNotePrint::PrintDangerousGoodsTexts(char mode) {
    if (!HasDangerousGoods) return;
    PrintAdrLine("", 3);
    SetLSTFont(kStyleBold);
    PrintAdrLine("Označení látky podle ADR:"_kam, 0);
    SetLSTFont(kStyleBoldOff);
    for (const auto& [keyText, name] : DangerousGoods) {
        const int index = ChemRegister->Search(ItemKeyFromText(keyText));
        const std::string label = PadRight(30, name) + ": ";
        // The name stands before the first text line, and the following lines get blanks of the
        // same length. A substance without text lines prints nothing here, not even its name.
        bool first = true;
        for (const std::string& text : ChemRegister->SubstanceLines(index)) {
            PrintAdrCondensedLine((first ? label : Spaces(static_cast<int>(label.size()))) + text);
            first = false;
        }
    }
    PrintAdrLine("", 2);
    // Mode 'B' prints the short declaration on quantities below the limits and ends here; other
    // modes go on to the full one.
    if (mode == 'B') {
        SetLSTFont(kStyleBold);
        PrintAdrLine("Prohlášení odesílatele - podlimitní množství:"_kam, 1);
        PrintAdrLine("---------------------------------------------", 1);
        SetLSTFont(kStyleBoldOff);
        // The declaration reads "vynětí" (the stored text had a code-page slip).
        PrintAdrLine(
            "Náklad nepřekračující limity pro vynětí z platnosti předepsané v bodě 1.1.3.6."_kam,
            0);
        return;
    }
    SetLSTFont(kStyleBold);
    PrintAdrLine("Prohlášení odesílatele:"_kam, 1);
    SetLSTFont(kStyleBoldOff);
    for (std::string_view line :
         {"Látky nebo  předměty  podávané k přepravě  je  dovoleno  přepravovat  silniční"_kam
              .view(),
          "dopravou podle ustanovení  dohody o ADR. Jejich  stav,  úprava,  popř.  jejich"_kam
              .view(),
          "obaly a bezpečnostní  značky  odpovídají  ustanovení o ADR.  Pokud je v jednom"_kam
              .view(),
          "společném obalu  nebo v jednom  kontejneru  několik  nebezpečných  věcí,  není"_kam
              .view(),
          "toto společné balení zakázáno."_kam.view(),
          "Dopravci byly předány písemné pokyny pro případ nehody nebo mimořádné události"_kam
              .view(),
          "a to pro každou převáženou látku."_kam.view()})
        PrintAdrLine(line, 0);
}

// --- the print

void TDeliveryNotePrint::PrintDeliveryNote(bool noQuestion, char mode) {
    // Questions and registration are settled once ahead of the loop, while the header, page
    // numbers, items and totals are produced afresh for each copy.
    TDeliveryNotePrint& note = *this;
    note.SetupWindowsGeometry();
    double beforeDiscount = 0;
    PrintCurrency = (note.Header.flags & kInvForeignCurrency) != 0
                        ? InvoiceCurrencyLabel(note.Header)
                        : HomeCurrencyLabel;
    const bool rearranged =
        mode == kPrintOffer || mode == kPrintOrderCopy || mode == kPrintPickingList;
    // These prints have no VAT recapitulation, so there is nothing to ask. With noQuestion set,
    // the caller's value of AskedVatRecap holds.
    if (rearranged || mode == kPrintDispatchSlip) {
        note.AskedVatRecap = false;
    } else if (!noQuestion) {
        note.AskVatRecap();
    }
    note.ShowOtherVatPrice =
        ProgramOptionOn(kOptionOtherVatPrice) &&
        ((note.FromInvoice && PaidInCash(note.Header)) || note.DocKind == kSalesSlip);
    if ((Ks3ParConfig.invoicePrintFlags & kPrintPackagingReturn) != 0 &&
        note.DocKind == kDeliveryNote && !GlobalSettings.packagingReturnsFromReceivedInvoices)
        note.PrintPackagingReturn = AskYesNo("Tisknout vratku obalů?"_kam);
    // Has to come before DocKind changes to kOrderCopy below, for which PricesShown would answer
    // false.
    bool prices = PricesShown(note.DocKind);
    if (mode == kPrintOffer) note.IssueDate = 0;
    if (mode == kPrintOrderCopy) note.DocKind = kOrderCopy;
    if (mode == kPrintPickingList) prices = false;
    // A sales slip is registered once, before its first copy, with the
    // amounts of its recapitulation.
    note.EetCodes = EetPrintCodes{};
    // An EetWanted of 1 registers, 0 or another positive value does not. When it is negative, a
    // slip that is already registered goes on without a question, and otherwise the user is asked.
    if (note.DocKind == kSalesSlip &&
        (note.EetWanted >= 0
             ? note.EetWanted == 1
             : IsRegisteredEET(note.Header, kSalesSlipEetOffset) || AskYesNo("EET"))) {
        note.PrepareVatRecap(note.PricesWithVat);
        note.EetCodes = RegisterPrintWithEet(note, kSalesSlipEetOffset, ParamValues.firmTaxNumber);
    }
    note.EetTextLines = EetPrintLines(note.EetCodes);
    const bool wide = (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0;
    const std::vector<DocumentRecord> none;
    const std::vector<DocumentRecord>& items = note.Items ? *note.Items : none;
    do {
        // Rebuilding gives each copy its own page 1 and undoes the moves of RearrangeHeader, which
        // would otherwise be applied twice.
        note.BuildHeader(note.Header.vatPeriod, mode);
        if (rearranged || note.HalfPage) note.RearrangeHeader(mode);
        if (mode == kPrintDispatchSlip) {
            std::string& first = note.HeaderLines[0];
            const std::size_t at = first.find(std::string("Dodací"_kam));
            if (at != std::string::npos)
                first = OverlayText(static_cast<int>(at) + 1, "Výdejový doklad  "_kam, first);
            prices = false;
            PutText(note.HeaderLines, 15, 1,
                    "Objednáno dne: "_kam.str() + DateNumToLongText(note.IssueDate) + Spaces(4));
        }
        int printed = 0;
        // The line is a copy, so a rate override below leaves the item list as it was for the next
        // copy.
        for (DocumentRecord line : items) {
            // Two kinds of line get through: movements and own invoice items that are not excluded
            // as negative lines from before 2004, and lines with the text or written-only flag.
            const bool live = (line.flags & (kDocMovement | kDocOwnInvoiceItem)) != 0 &&
                              !IsPre2004NegativeLine(line);
            if (!live && (line.flags & (kDocText | kDocWrittenOnly)) == 0) continue;
            if (note.Header.vatKindOverride != 255) line.vatRateCode = note.Header.vatKindOverride;
            note.CheckPageBreak(note.PageLines() - 2);
            // Compares the whole flag word: a record that has other flags besides kDocText is
            // printed as an item. Pure text lines add nothing to the totals or to the item count.
            if (line.flags == kDocText) {
                note.PrintItemTextLine(TextRecordText(line), wide);
                continue;
            }
            note.PrintItemLine(line, prices, mode, note.Header.vatPeriod, 1, nullptr);
            ++printed;
            if (note.HasDangerousGoods) note.PrintPackagingLineOfItem(line);
            note.DeliveryTotal += static_cast<double>(LineSaleValue(line, nullptr));
            beforeDiscount += static_cast<double>(LineSaleValueBeforeDiscount(line, nullptr));
        }
        if (note.AskedVatRecap) {
            note.PrepareVatRecap(note.PricesWithVat);
            const bool totalFirst = note.DocKind == kSalesSlip && note.PricesWithVat;
            PrintVatRecap(note, totalFirst);
            // For type 2 the currency totals are left out when a packaging return is to be printed
            // or when the total already stood first. Other types print them regardless.
            if (!(note.Header.type == 2 && (note.PrintPackagingReturn || totalFirst))) {
                PrintCurrencyTotals(note);
                ++note.LineNo;
            }
            note.CheckPageBreak(note.PageLines() - 3);
        } else if (prices) {
            note.CheckPageBreak(note.PageLines() - 6);
            note.PrintRule(note.LineWidth, false);
            std::string total = TotalLine(
                mode == kPrintOrderCopy ? std::string("Celkem  ") : "Celkem dodávka  "_kam.str(),
                kRecapForPrint, note.DeliveryTotal);
            if (mode == kPrintOrderCopy)
                total = OverlayText(
                    1, "Objednáno dne: "_kam.str() + DateNumToLongText(note.IssueDate), total);
            note.PrintNormalLine(total);
            // The loop above adds to this field, so without the reset the next copy would start
            // from the total of this one.
            note.DeliveryTotal = 0;
            if (GlobalSettings.vatBaseWithoutDiscount)
                note.PrintNormalLine("Základ bez daně:"_kam.str() +
                                     RealToStr(beforeDiscount, 12, 2));
            else
                PrintLine("");
            note.LineNo += 4;
        } else {
            PrintLine("");
            ++note.LineNo;
            if (mode == kPrintPickingList || mode == kPrintDispatchSlip) {
                // Counts the item lines of this copy without pure text lines, so a list with three
                // items and one text shows 3.
                note.PrintNormalLine("počet položek = "_kam.str() + std::to_string(printed));
                ++note.LineNo;
            }
        }
        beforeDiscount = 0;
        if (note.DocKind == kSalesSlip) {
            for (const std::string& line : note.EetTextLines) {
                note.PrintNormalLine(line);
                ++note.LineNo;
            }
            if (GlobalSettings.exciseProofOn || ExciseProofForced()) PrintExciseNote(note);
        }
        // The qualified name reaches the free function; inside the class the plain name means the
        // field tested above.
        if (note.PrintPackagingReturn)
            kavlen::PrintPackagingReturn(note, note.Header.total.ToDouble());
        // The drawn footer comes before the dangerous goods texts and the printed one after them.
        // A rearranged print has no printed footer.
        const bool drawnFooter = GlobalSettings.packagingReturnB && IsGraphicPrinter();
        if (drawnFooter) note.PrintDeliveryGraphicFooter();
        note.PrintDangerousGoodsTexts(mode);
        if (!drawnFooter && !rearranged) note.PrintFooter();
        // CopiesLeft counts the copies beyond the first: 2 runs through 2, 1 and 0 and prints
        // three. The loop tests at its end, so one copy is printed even when the count starts at
        // 0.
        --note.CopiesLeft;
        const bool last = note.CopiesLeft < 0;
        // PRODEJKANOTFF: the copies follow one another after PRODEJKARAD empty lines.
        if (GlobalSettings.slipEndMode == 1) {
            // This way of ending replaces the page feed, so the next copy follows on the same
            // paper.
            for (int i = 0; i < GlobalSettings.slipTrailingLines; ++i) PrintLine("");
        } else if (!(last && IsGraphicPrinter())) {
            PrintNewPage();
        }
    } while (note.CopiesLeft >= 0);
}

// --- the drawn footer

void TDeliveryNotePrint::PrintDeliveryGraphicFooter() {
    // Draws the footer as bordered rows below the text already printed, for a graphic printer.
    const TFormFontDef font = MakeArialFontDef(35, 0, 0);
    const TFormFontDef head = MakeArialFontDef(40, kFontBold, 0);
    // Each cell owns its right neighbour, so the row is built from the last cell back to the first
    // and returned as the head of the chain.
    auto row = [](const std::vector<std::pair<std::int32_t, std::string>>& cells,
                  std::int32_t height, const TFormFontDef& f, std::uint32_t flags) {
        std::unique_ptr<TLineRectDef> first;
        for (auto it = cells.rbegin(); it != cells.rend(); ++it)
            first = NewLineRectDef(it->first, height, it->second, f, 0, flags, std::move(first));
        return first;
    };
    // The packaging rows: delivered quantity, average price and name.
    struct Packaging {
        std::string quantity, price, name;
    };
    std::vector<Packaging> packaging;
    ForEachPackagingCard([&](const std::string& warehouse, const StockCardRecord& card,
                             TPriceList&) {
        // Sums the document's lines for the same item in the same warehouse. A packaging that was
        // not delivered still gets its row, with the quantity left blank.
        long double delivered = 0;
        if (Items != nullptr)
            for (const DocumentRecord& line : *Items)
                if (WarehouseNumberText(line.warehouse) == warehouse &&
                    line.item.View() == card.item.View())
                    delivered += line.quantity;
        packaging.push_back(
            {IsZeroAmount(static_cast<double>(delivered))
                 ? std::string()
                 : Trimmed(RealToStr(static_cast<double>(delivered), 12, 0)),
             Trimmed(RealToStr(static_cast<double>(card.averagePrice), 12, 2)) + " Kč/ks"_win.str(),
             FileToScreen(StripChar('R', ' ', card.name.View()))});
    });
    // Adds up the rows and gaps drawn below: 1270 plus 80 for each packaging, so 1430 for two. A
    // change to a row height has to be repeated here, because the decision on a new page rests on
    // this sum.
    const std::int32_t height = 100 + 80 + 4 * 150 + 40 + 80 +
                                static_cast<std::int32_t>(packaging.size()) * 80 + 40 + 80 + 250;
    TFormPrinter form;
    form.Init(std::string("Dodací list"_win), 0);
    PrinterDevice& device = CurrentPrinterDevice();
    std::int32_t px = 0, py = 0;
    GetPrintPosition(px, py);
    // The width of the text indent, converted to form units, lines the drawing up with the printed
    // lines.
    const std::int32_t x = form.PixelsToMmX(device.TextWidth(Spaces(Indent)));
    std::int32_t y = std::max(FormTop, form.PixelsToMmY(py) + 100);
    // The map mode is restored before the page feed and the form is started again on the new page,
    // where drawing begins at the top.
    if (y + height > form.PageHeight) {
        form.RestoreMapMode();
        PrintNewPage();
        form.StartPage(0);
        y = FormTop;
    }
    auto signatures = row({{340, "Vystavil:"},
                           {340, "Vyskladnil:"},
                           {340, "Převzal řidič:"_win.str()},
                           {340, "SPZ:"},
                           {340, "Prošlo vrátnicí:"_win.str()}},
                          80, font, lrText | lrAlignLeft | lrTop);
    form.PrintLineRects(x, y, signatures);
    auto transport = row({{340, FileToScreen(StripChar('B', ' ', Header.transport.View()))},
                          {340, ""},
                          {340, ""},
                          {340, ""},
                          {340, ""}},
                         150, font, lrText | lrAlignLeft | lrTop);
    form.PrintLineRects(x, y, transport);
    for (int i = 0; i < 3; ++i) {
        auto empty =
            row({{340, ""}, {340, ""}, {340, ""}, {340, ""}, {340, ""}}, 150, font, lrText);
        form.PrintLineRects(x, y, empty);
    }
    y += 40;
    auto pallets =
        row({{1200, "OBALY - PALETY"}, {200, "Dodáno:"_win.str()}, {200, "Vráceno:"_win.str()}}, 80,
            head, lrText | lrAlignLeft);
    form.PrintLineRects(x, y, pallets);
    for (const Packaging& p : packaging) {
        // Price and name share the 1200 units of the first heading cell, 300 + 900. The delivered
        // quantity and an empty cell follow under the two headings of 200.
        std::unique_ptr<TLineRectDef> line = NewLineRectDef(
            300, 80, p.price, font, 0, lrText | lrAlignRight,
            NewLineRectDef(900, 80, p.name, font, 0, lrText | lrAlignLeft,
                           NewLineRectDef(200, 80, p.quantity, font, 0, lrText | lrAlignRight,
                                          NewLineRectDef(200, 80, "", font, 0, lrText, nullptr))));
        form.PrintLineRects(x, y, line);
    }
    y += 40;
    auto notes = row({{1700, "Poznámky k dodávce"_win.str()}}, 80, head, lrText | lrAlignLeft);
    form.PrintLineRects(x, y, notes);
    auto box = row({{1700, ""}}, 250, font, lrText);
    form.PrintLineRects(x, y, box);
    // Converts from tenths of a millimetre, 254 to the inch, to device pixels: y = 2540 at 600
    // dots per inch gives 6000.
    const std::int32_t bottom = static_cast<std::int32_t>(std::lround(y * form.DpiY / 254.0));
    form.RestoreMapMode();
    SetPrintPosition(0, bottom);
    // The drawing has moved the position without counting lines. A full page is assumed, so the
    // next CheckPageBreak with a limit up to PageLines starts a new one.
    LineNo = PageLines();
}

// --- the picking list

TPickingListPrint::TPickingListPrint(const DocumentRecord& document) {
    InitFromDocument(document);
    PrintPackagingReturn = false;
}

// NewPage calls this for each page, so the three lines have to be counted here. The first column
// follows the length of the item code mask.
void TPickingListPrint::PrintItemTableHead(bool) {
    const std::string head =
        PadRight(JkpovMaskLength() + 31, "O z n a č e n í   d o d á v k y"_kam) +
        "   jedn.mn.   množství"_kam.str();
    PrintRule(78, false);
    PrintNormalLine(head);
    PrintRule(78, false);
    LineNo += 3;
    LineWidth = 78;
}

// --- the document list's prints

namespace {

// Both letters make the callers collect the dangerous goods. 'B' also selects the short
// declaration, and the blank stands for an ordinary note.
char ModeOfCommand(int command) {
    return command == 206 || command == 160 ? 'A' : command == 207 || command == 161 ? 'B' : ' ';
}

}  // namespace

// vatRecap carries the answer about the recapitulation between calls. Null asks each time; an
// empty optional asks and receives the answer; a filled one is used without asking. A caller
// printing several documents can pass the same optional and have the question put once.
void PrintDocumentDeliveryNote(int command, int position, std::optional<bool>* vatRecap) {
    if (!DocumentFile || !DocumentFile->GoToDocument(position)) return;
    DocumentRecord header = DocumentFile->Rec;
    const int characteristic = MovementCharacteristic(header.movementType);
    // Changes the local copy, not the record in the file. It lets such a document pass the test
    // for a missing note number below.
    if (CashSaleDeliveryNoteByNumber() && characteristic == 5 && header.headerValue == 0)
        header.headerValue = header.number;
    if (characteristic != 4 && characteristic != 5 && characteristic != 8 &&
        header.movementType != kMovementCentreTransferIssue &&
        header.movementType != kMovementUnpairedCentreIssue) {
        ShowErrorBox("Z dokladu nelze tisknout dodací list"_kam);
        return;
    }
    if (header.headerValue == 0) {
        ShowErrorBox("Není vyplněno číslo dodacího listu"_kam);
        return;
    }
    TDeliveryNotePrint note;
    note.InitFromDocument(header);
    const char mode = ModeOfCommand(command);
    // Comes after InitFromDocument, which supplies the items, and before the print, where the
    // first page header already depends on the result.
    if (mode != ' ') note.CollectDangerousGoods();
    if (!OpenDocumentPrinter(
            3, "Dodací list "_kam.str() + IntToStrWidth(header.number, DocumentNumberLength())))
        return;
    const bool answered = vatRecap != nullptr && vatRecap->has_value();
    if (answered) note.AskedVatRecap = **vatRecap;
    note.PrintDeliveryNote(answered, mode);
    if (vatRecap != nullptr && !answered) *vatRecap = note.AskedVatRecap;
    ClosePrintOutput();
}

void PrintInvoiceDeliveryNote(const InvoiceHeaderRecord& header, int command, int itemOrder) {
    // Holds the items for the whole print: the note gets its list by reference, so this object has
    // to outlive it.
    TPrintedDoc built;
    built.Header = header;
    built.BuildPrintItems(itemOrder);
    TDeliveryNotePrint note;
    note.InitFromInvoice(header, built.ItemList);
    const char mode = ModeOfCommand(command);
    if (mode != ' ') note.CollectDangerousGoods();
    if (!OpenDocumentPrinter(3, "Dodací list "_kam.str() + note.DocNumberText)) return;
    SetLSTFont(kStyleElite | kStyleCondensedOff);
    note.PrintDeliveryNote(false, mode);
    ClosePrintOutput();
}

void PrintPickingList(int position) {
    if (!DocumentFile || !DocumentFile->GoToDocument(position)) return;
    const DocumentRecord header = DocumentFile->Rec;
    if (MovementCharacteristic(header.movementType) != 4) {
        ShowErrorBox("Z dokladu nelze tisknout vychystávací list"_kam);
        return;
    }
    TPickingListPrint list(header);
    if (!OpenDocumentPrinter(3, "vychystávací list "_kam.str() +
                                    IntToStrWidth(header.number, DocumentNumberLength())))
        return;
    SetLSTFont(kStyleElite | kStyleCondensedOff);
    // Nothing is asked about the recapitulation, and the mode turns the prices off.
    list.PrintDeliveryNote(true, kPrintPickingList);
    ClosePrintOutput();
}

}  // namespace kavlen
