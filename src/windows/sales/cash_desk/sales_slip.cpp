/*
 * Shows, edits and prints a cash-desk sales slip whose data live in the records of a stock
 * document. TRekapProdejka turns the document's first record into a temporary invoice header with
 * SlipInvoiceHeader, so the invoice routines can load the items, recalculate them and build the
 * VAT recap. Its commands handle payment, lines, printing and discount, then run Recompute before
 * ShowTotals, which displays the recalculated header. The kind of payment is kept in two mark bits
 * of the lines, a card's number in their firm field. PrintSalesSlip asks its questions first,
 * prints, and marks the lines last.
 */
#include "windows/sales/cash_desk/sales_slip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/own_lists/movement_types.h"
#include "core/cash_desk_ini.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/exchange_rate.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/print_blocks/vat_recap_block.h"
#include "sales/prints/delivery_note_print.h"
#include "sales/prints/invoice_print.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/documents/note_files.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/invoices/invoice_item_editor.h"

namespace kavlen {

namespace {

void Put(std::array<std::string, 21>& lines, int line, int column, std::string_view text) {
    PutText(lines, line, column, text);
}

// The record keeps its flags in a signed word. Without the cast a set top bit would be
// sign-extended, and comparing the flags with an unsigned constant would fail.
std::uint16_t Flags(const DocumentRecord& r) {
    return static_cast<std::uint16_t>(r.flags);
}

// The fixed texts of the slip's header block for a text-block file without
// block 12 (a new installation's KAVLEN.RES): the title and a label beside
// each value the print lays in (number 1/61, dates 3-4/42, the seller's IČO
// and DIČ 7-8/21, the customer's 7-8/64, the names 10-13).
std::array<std::string, 21> BuiltInSlipTexts() {
    std::array<std::string, 21> lines;
    // The lines start as 98 blanks, so a value can be laid in at a column of a line that has no
    // label.
    for (std::string& line : lines) line = Spaces(98);
    const struct {
        int line, column;
        std::string_view text;
    } labels[] = {
        {1, 2, "P R O D E J K A"_kam},
        {1, 46, "Číslo dokladu:"_kam},
        {3, 2, "Datum vystavení:"_kam},
        {4, 2, "Datum uskutečnění zdanitelného plnění:"_kam},
        {6, 2, "Prodávající:"_kam},
        {6, 40, "Kupující:"_kam},
        {7, 16, "IČO:"_kam},
        {7, 59, "IČO:"_kam},
        {8, 16, "DIČ:"_kam},
        {8, 59, "DIČ:"_kam},
    };
    for (const auto& label : labels) {
        std::string& line = lines[static_cast<std::size_t>(label.line - 1)];
        // Cutting after the overlay keeps the line at 98 characters even if a label reached beyond
        // its end.
        line = OverlayText(label.column, label.text, line).substr(0, 98);
    }
    return lines;
}

QString Screen(std::string_view stored) {
    return ScreenToQString(ConvertCP(stored, FileCodePage, ScreenCodePage));
}

}  // namespace

// Crowns for one euro, or 0 when the rate sheet holds another currency or no positive rate;
// callers take 0 as "no euro payment". The sheet's rate applies to unitCount units, so 2550 for
// 100 units gives 25.5, and a unit count of 0 is treated as 1.
double SlipEuroRate() {
    const ExchangeRate& sheet = ExchangeRateSheet;
    if (StripChar('B', ' ', sheet.currency.Str()) != "EUR") return 0;
    const double rate = sheet.rate.ToDouble();
    return rate > 0 ? rate / std::max<int>(sheet.unitCount, 1) : 0;
}

// Reads a typed amount with a decimal comma or point: "12,50" gives 12.5 and an empty field 0.
// Text that is no plain number gives nullopt, so the caller can tell a typing error from a zero
// amount.
std::optional<double> ReadSlipAmount(std::string_view typed) {
    std::string text = StripChar('B', ' ', typed);
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return 0.0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (std::count(text.begin(), text.end(), '.') > 1) return std::nullopt;
    // At least one digit is required, which refuses a lone "."; a minus sign or a blank between
    // digits is refused by the second test.
    if (!std::any_of(text.begin(), text.end(), digit) ||
        !std::all_of(text.begin(), text.end(), [&](char c) { return digit(c) || c == '.'; }))
        return std::nullopt;
    try {
        return StrToReal(text);
    } catch (const RealRangeError&) {
        // Digits alone do not guarantee a number in range, so an overflow is reported like other
        // unreadable input.
        return std::nullopt;
    }
}

// The option chooses rounding to half units; otherwise the amount goes to whole crowns, 123.40 to
// 123.
double RoundSlipAmount(double amount) {
    if (ProgramOptionOn(kOptRoundToHalfCrown)) return RoundToHalfUnit(amount);
    return RoundReal(0, amount);
}

// Writes the way of payment into the slip's lines and saves them at once. The header has no record
// of its own, so SetData later recovers the kind of payment from these marks.
void ApplySlipPayment(TSeznamPOL& items, const SlipPayment& payment, double total) {
    const bool withoutFirm = SlipSalesWithoutFirm();
    // The rounding difference in hundredths of a crown: a total of 123.40 rounded to 123 gives
    // -40. It is stored with the lines when euros were paid.
    const auto adjustment =
        static_cast<std::int32_t>(std::lround((RoundSlipAmount(total) - total) * 100));
    for (TInvoiceLine& item : items.Items) {
        DocumentRecord& r = item.record;
        // Both marks are cleared first, so after a change from euros to card a line does not carry
        // the two at once.
        std::uint16_t flags = Flags(r) & static_cast<std::uint16_t>(~(kDocMarkA | kDocMarkB));
        // Has to stand before the card branch, which puts the card number into the same field; the
        // other way round the number would be wiped.
        if (withoutFirm) r.firm = 0;
        if (payment.kind == kPaidInEur) {
            flags |= kDocMarkA;
            r.inventoryNumber = adjustment;
        } else if (payment.kind == kPaidByCard) {
            flags |= kDocMarkB;
            if (payment.card > 0) r.firm = static_cast<std::int16_t>(payment.card);
        }
        r.flags = static_cast<std::int16_t>(flags);
    }
    items.Modified = true;
    items.WriteBack();
}

// --- "Placeno zákazníkem"

TPlacenoEdi::TPlacenoEdi(const SlipPayment& payment, bool kindFixed) {
    setWindowTitle(Screen("Placeno zákazníkem"_kam));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Screen("Placeno:"_kam), this));
    const char* texts[3] = {"hotově Kč", "hotově EURO", "plat. kartou"};
    // The position of a button is its payment kind: ChosenKind returns this index, and it is
    // compared with the kPaid constants. Reordering the texts would change what gets stored.
    for (int k = 0; k < 3; ++k) {
        Kind[k] = new QRadioButton(QString::fromUtf8(texts[k]), this);
        layout->addWidget(Kind[k]);
    }
    PKarty = new QComboBox(this);
    PKarty->setObjectName(QStringLiteral("PKarty"));
    const TStringCollection& cards = PaymentCards();
    for (std::int32_t i = 0; i < cards.Count(); ++i) PKarty->addItem(Screen(cards.StrAt(i)));
    hasCards_ = cards.Count() > 0;
    layout->addWidget(PKarty);
    Koruny = new QLineEdit(this);
    Koruny->setObjectName(QStringLiteral("Koruny"));
    Koruny->setMaxLength(12);
    layout->addWidget(Koruny);
    const double rate = SlipEuroRate();
    Kurz = new QLabel(QStringLiteral("1 EURO = ") + QString::fromStdString(RealToStr(rate, 0, 2)) +
                          Screen(" Kč"_kam),
                      this);
    layout->addWidget(Kurz);
    auto* buttons = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(Screen("Zrušit"_kam), this);
    buttons->addWidget(OK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, [this] {
        // A typed amount that is no number is refused here, never taken as 0.
        if (ChosenKind() != kPaidByCard && !ReadSlipAmount(QStringToScreen(Koruny->text()))) {
            ShowErrorBox("Zaplacená částka musí být číslo."_kam);
            Koruny->setFocus();
            return;
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    int kind = std::clamp(payment.kind, 0, 2);
    // Three reasons lock the choice of kind, but only the first two also force crowns in the next
    // line. Under the security restriction the slip's present kind stays selected and merely
    // cannot be changed.
    const bool groupOff = kindFixed || !GlobalSettings.slipExtendedPayment || SecurityRestricts(1);
    if (kindFixed || !GlobalSettings.slipExtendedPayment) kind = kPaidInCzk;
    for (QRadioButton* b : Kind) b->setEnabled(!groupOff);
    if (groupOff) Kurz->hide();
    // Without a euro rate the amount could not be converted, so this button goes off even when the
    // others are available.
    if (rate <= 0) Kind[kPaidInEur]->setEnabled(false);
    Kind[kind]->setChecked(true);
    if (kind == kPaidByCard && hasCards_ && payment.card > 0) {
        const std::string prefix = std::to_string(payment.card);
        for (std::int32_t i = 0; i < cards.Count(); ++i)
            if (cards.StrAt(i).rfind(prefix, 0) == 0) {
                PKarty->setCurrentIndex(i);
                break;
            }
    }
    // The field shows the amount in the currency of the selected kind, euros for a euro payment
    // and crowns otherwise.
    Koruny->setText(
        QString::fromStdString(RealToStr(kind == kPaidInEur ? payment.eur : payment.czk, 0, 2)));
    // Connected after the initial kind is set, so that setting it does not call ShowKind halfway
    // through; the call below brings the controls into line once.
    for (QRadioButton* b : Kind) connect(b, &QRadioButton::toggled, this, [this] { ShowKind(); });
    ShowKind();
}

// Falls back to crowns if no button is checked, so callers get a valid kind in every case.
int TPlacenoEdi::ChosenKind() const {
    for (int k = 0; k < 3; ++k)
        if (Kind[k]->isChecked()) return k;
    return kPaidInCzk;
}

// Shows either the card list or the amount field and moves the focus to it. With an empty card
// list a card payment shows neither, since there is nothing to choose.
void TPlacenoEdi::ShowKind() {
    const bool card = ChosenKind() == kPaidByCard;
    PKarty->setVisible(card && hasCards_);
    Koruny->setVisible(!card);
    if (card && hasCards_)
        PKarty->setFocus();
    else
        Koruny->setFocus();
}

// Runs the payment dialog and copies its result into payment. On cancel it returns false before
// the first assignment, so the caller's values stay as they were.
bool SlipPaidByCustomer(SlipPayment& payment, bool kindFixed) {
    TPlacenoEdi dialog(payment, kindFixed);
    if (dialog.exec() != QDialog::Accepted) return false;
    const int kind = dialog.ChosenKind();
    // For cash the OK button has already checked the text. The fallback 0 matters for cards, where
    // the hidden field is not checked and its amount is not used.
    const double amount = ReadSlipAmount(QStringToScreen(dialog.Koruny->text())).value_or(0);
    payment.kind = kind;
    if (kind == kPaidInCzk) {
        payment.czk = amount;
        payment.eur = 0;
    } else if (kind == kPaidInEur) {
        // The euros are worth their crowns at the cash desk's rate.
        payment.eur = amount;
        // 10 euros at a rate of 25.50 are recorded as 255.00 crowns, so both amounts stay
        // available to the totals grid.
        payment.czk = RoundMoney(static_cast<long double>(amount) * SlipEuroRate());
    } else {
        payment.czk = payment.eur = 0;
        const TStringCollection& cards = PaymentCards();
        const int index = dialog.PKarty->currentIndex();
        if (index >= 0 && index < cards.Count()) {
            const std::string text = cards.StrAt(index);
            // The number is the text before the first blank, so "3 CARD" gives 3; an entry without
            // a blank is converted as a whole.
            payment.card = static_cast<std::int32_t>(TextToLong(text.substr(0, text.find(' '))));
            payment.cardName = text.substr(0, 30);
        }
    }
    return true;
}

// --- the print

bool TSalesSlipPrint::AskVatRecap() {
    // Answers yes without asking, so the recap is printed on a slip without a question to the
    // cashier.
    AskedVatRecap = true;
    return true;
}

// Composes the header block in layers: the fixed texts first, then the seller, the customer, the
// number and the dates laid over them. The order matters, since a later layer overwrites what
// stands in its columns.
void TSalesSlipPrint::BuildHeader(int vatPeriod, char /*mode*/) {
    std::array<std::string, 21> lines = BuiltInSlipTexts();  // unless KAVLEN.RES has its own
    {
        TResKavlen texts;
        texts.Close();
        ReadSalesSlipTexts(texts, lines);
    }
    for (int line = 7; line <= 13; ++line) Put(lines, line, 38, std::string(1, kCodeSeparator));
    // The period is month * 100 + two-digit year: 819 splits into 8 and 19 and gives 1 August
    // 2019. The seller's tax number is the one for this day.
    const DateNum periodStart =
        EncodeDateNum(1, static_cast<std::uint16_t>(vatPeriod / 100),
                      ExpandYear(static_cast<std::uint16_t>(vatPeriod % 100)));
    if (TextToLong(ParamValues.firmId) > 0) Put(lines, 7, 21, PadRight(10, ParamValues.firmId));
    Put(lines, 8, 21, VatIdForDate(ParamValues.firmTaxNumber, "CZ", periodStart));
    std::array<std::string, 4> seller;
    for (int i = 0; i < 4; ++i)
        seller[static_cast<std::size_t>(i)] =
            PadRight(98, ScreenToFile(ParamValues.firmHeadings[static_cast<std::size_t>(i)]))
                .substr(0, 98);
    for (int i = 0; i < 4; ++i)
        lines[static_cast<std::size_t>(9 + i)] = seller[static_cast<std::size_t>(i)];

    if (Header.partner > 0) Put(lines, 8, 41, IntToStrWidth(Header.partner, 4));
    // A company number without a positive leading number leaves its place on the slip blank.
    const std::int64_t companyNumber = LeadingNumber(Customer.companyNumber.View());
    if (companyNumber > 0) Put(lines, 7, 64, PadRight(8, std::to_string(companyNumber)));
    // A buyer without a DIČ (none, or the zeros of an empty field) has none printed.
    if (Customer.vatNumber.View().find_first_not_of(std::string_view("0 \0", 3)) !=
        std::string_view::npos)
        Put(lines, 8, 64,
            PartnerVatIdText(Customer.country.View(), Customer.vatNumber.View(), Customer.taxOffice,
                             SlipDate));
    const std::string customer[3] = {Customer.name.Str(), Customer.street.Str(),
                                     Customer.registeredName.Str()};
    // The seller's half is cut to 48 characters before the bold code and the customer's text are
    // appended, so a long seller heading cannot push the customer's column aside.
    for (int i = 0; i < 3; ++i)
        lines[static_cast<std::size_t>(9 + i)] =
            PadRight(48, seller[static_cast<std::size_t>(i)]).substr(0, 48) + kCodeBoldOn +
            customer[i] + kCodeBoldOff;
    // A missing postcode is replaced by six blanks, which keeps the place in its column.
    const std::string postal =
        Customer.postcode > 0 ? PostalCodeText(Customer.postcode) : Spaces(6);
    // Cut at 41 instead of 48 because six places of postcode and a blank precede the place: 41 + 6
    // + 1 = 48, which lines the place up with the names above.
    lines[12] = PadRight(41, seller[3]).substr(0, 41) + kCodeBoldOn + postal + " " +
                Customer.place.Str() + kCodeBoldOff;

    Put(lines, 1, 61,
        std::string(1, kCodeBoldWideOn) + PadLeft(10, IntToStrPlain(Header.number)) +
            kCodeBoldWideOff);
    for (int line : {3, 4}) {
        Put(lines, line, 42, DateNumToLongText(SlipDate));
        Put(lines, line, 1, std::string(1, kCodeBoldOn));
        Put(lines, line, 40, std::string(1, kCodeBoldOff));
    }
    Put(lines, 1, 1, std::string(1, kCodeBoldOn));
    Put(lines, 1, 29, std::string(1, kCodeBoldOff));
    for (int i = 0; i < 13; ++i)
        HeaderLines[static_cast<std::size_t>(i)] = lines[static_cast<std::size_t>(i)];
    for (int i = 13; i < 21; ++i) HeaderLines[static_cast<std::size_t>(i)].clear();
    HeaderLineCount = 13;
    LineNo = 99;
    PageNo = 0;
    HeaderLineCount += 6;
}

void TSalesSlipPrint::PrintFooter() {
    if (GlobalSettings.noteOnSalesSlip) {
        const std::string note = StripChar('R', ' ', DocumentNoteText(Header.links[0], 255));
        if (!note.empty()) {
            PrintLine("");
            PrintNormalLine(std::string(1, kCodeBoldOn) + "Poznámka: "_kam.str() + kCodeBoldOff +
                            note);
            // One for the blank line and one for the note. LineNo has to follow what was printed,
            // or the footer below would be placed wrongly.
            LineNo += 2;
        }
    }
    // The footer is built from a copy with payment form 1, so the slip's own header is not altered
    // by printing.
    InvoiceHeaderRecord cash = Header;
    cash.paymentForm = 1;
    const std::vector<std::string> footer = BuildFooterLines(cash, PrintPackagingReturn);
    const auto n = static_cast<std::int32_t>(footer.size());
    // Leaves before the page check, so an empty footer causes neither a page break nor blank
    // lines.
    if (n == 0) return;
    CheckPageBreak(PageLines() - n + 1);
    if (Ks3ParConfig.footerMode != 0) {
        PrintLine("");
        PrintLine("");
        LineNo += 2;
    } else {
        // Feeds blank lines until exactly n remain on the page: with 60 lines and a footer of 8 it
        // stops at 52, and the footer fills the bottom. With a footer mode set, two blank lines
        // after the items take the place of this.
        while (LineNo < PageLines() - n) {
            PrintLine("");
            ++LineNo;
        }
    }
    PrintTextBlock(footer, n, false);
}

// Builds the invoice header a slip does not have from a document record and the working period.
// Fields not set here stay zero, and totals come later from RecalcInvoiceHeader.
InvoiceHeaderRecord SlipInvoiceHeader(const DocumentRecord& document) {
    InvoiceHeaderRecord h{};
    h.number = document.number;
    h.partner = document.firm;
    // Links the header to its own document, which is where the item list, the note and the
    // discount find the slip's records.
    h.links[0] = document.number;
    h.ownItems = -1;
    h.messageRecord = -1;
    h.vatKindOverride = 255;
    h.paymentForm = 1;
    h.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year % 100);
    // dayMonth is day * 100 + month, so 1108 is 11 August. It holds no year, so the year comes
    // from the working period.
    const auto day = static_cast<std::uint16_t>(document.dayMonth / 100);
    const auto month = static_cast<std::uint16_t>(document.dayMonth % 100);
    h.issueDate = h.supplyDate = h.dueDate = static_cast<std::uint16_t>(
        EncodeDateNum(day, month, static_cast<std::uint16_t>(WorkingPeriod.Year)));
    // The target is a single byte, so the number is limited to 0 to 254 before the cast instead of
    // wrapping round.
    h.currencyOrDesk = static_cast<std::uint8_t>(std::clamp(document.invoiceNumber, 0, 254));
    return h;
}

namespace {

// Whether the slip is registered in EET, settled before its printer opens so
// that the printed file is written once, whole: a slip registered already
// is printed with its codes; with EET switched off the cashier is told so
// once and asked nothing, since no answer could register it; else "EET" asks.
bool SlipEetWanted(const InvoiceHeaderRecord& header) {
    if (IsRegisteredEET(header, kSalesSlipEetOffset)) return true;
    if (EETSettings.premisesId == 0) {
        ShowEetOffNotice();
        return false;
    }
    return AskYesNo("EET");
}

}  // namespace

// Prints the slip and then marks its lines as printed. The questions about packaging return and
// EET come before the printer opens, so printing is not interrupted by a dialog.
void PrintSalesSlip(const InvoiceHeaderRecord& header, const DocumentRecord& document,
                    bool pricesWithVat) {
    auto items = TSeznamPOL::OfHeader(header, false);
    std::vector<DocumentRecord> records;
    for (const TInvoiceLine& item : items->Items) records.push_back(item.record);
    TSalesSlipPrint slip;
    slip.SlipDate = header.supplyDate;
    slip.InitFromInvoice(header, records);
    slip.AskedVatRecap = true;
    slip.DocKind = kSalesSlip;
    // The configured number of copies is forced into 0 to 3, whatever the parameter record holds.
    slip.CopiesLeft = std::clamp(Ks3ParConfig.copies, 0, 3);
    slip.PricesWithVat = pricesWithVat;
    // "tiskni vratku" of the cash-sale movement type.
    if (GlobalSettings.cashSalePackagingReturn &&
        document.movementType == GlobalSettings.cashSaleMovementType)
        slip.PrintPackagingReturn = AskYesNo("Tisknout vratku obalů?"_kam);
    slip.EetWanted = SlipEetWanted(header) ? 1 : 0;
    const std::string number = IntToStrPlain(header.number);
    // Set only after the output is closed. If the printer does not open, it stays false and the
    // function returns without marking the lines, so the slip still counts as unprinted.
    bool printed = false;
    ShowInformView("Tisk prodejky "_kam.str() + number, [&](TInformView&) {
        if (!OpenDocumentPrinter(7, "Prodejka "_kam.str() + number)) return;
        SetLSTFont(kStyleElite | kStyleCondensedOff);
        slip.PrintDeliveryNote(false, ' ');
        ClosePrintOutput();
        printed = true;
    });
    if (!printed) return;
    for (int i = 0; i < items->Count(); ++i) MarkLinePrinted(*items, i);
    items->Modified = true;
    items->WriteBack();
}

// --- the slip's lines

TSlipItemLines::TSlipItemLines(TSeznamPOL& items, const DocumentRecord& document)
    : TInvoiceItemLines(items), document_(document) {}

// Gives an empty line for an index outside the list. A pure text record shows its text; other
// records show number, item code, name, price and quantity in fixed widths.
void TSlipItemLines::GetText(std::int32_t index, std::string& line) {
    line.clear();
    if (index < 0 || index >= items_.Count()) return;
    const DocumentRecord& r = items_.Items[static_cast<std::size_t>(index)].record;
    if (static_cast<std::uint16_t>(r.flags) == kDocText) {
        line = TextRecordText(r);
        return;
    }
    // The name is both padded and cut to this width, so the price and quantity columns stay
    // aligned.
    const int nameWidth = ItemListNamesOfForty() ? 40 : ItemKeyConfig.itemNameLength;
    line = IntToStrWidth(r.number, 6) + " " + FormatItemCode(r.item.View()) + " " +
           PadRight(nameWidth, std::string(r.name.View()).substr(0, nameWidth)) +
           RealToStr(r.salePrice.ToDouble(), 14, 2) + RealToStr(r.quantity.ToDouble(), 12, 2);
}

// Prepares a new line that belongs to this document by copying the key fields from it, so that the
// line is later found with the others.
void TSlipItemLines::SetNew(void* record) {
    DocumentRecord r = items_.SetNew(document_.warehouse);
    // From the document's flags only the price mode is inherited; marks such as printed or paid by
    // card must not pass to a line just being entered.
    r.flags = static_cast<std::int16_t>(kDocWrittenOnly | (Flags(document_) & kDocPricesWithVat));
    // The ordinal is one byte, so the 256th and later lines keep 255 instead of starting again at
    // 0.
    r.ordinal = static_cast<std::uint8_t>(std::min(items_.Count() + 1, 255));
    r.warehouse = document_.warehouse;
    r.number = document_.number;
    r.movementType = document_.movementType;
    r.headerValue = document_.headerValue;
    r.invoiceNumber = document_.invoiceNumber;
    r.firm = document_.firm;
    r.dayMonth = document_.dayMonth;
    *static_cast<DocumentRecord*>(record) = r;
    // -1 says the line has no record yet; TakeIn then appends it instead of replacing one.
    recno_ = -1;
}

void TSlipItemLines::TakeOut(std::int32_t index, void* record) {
    // Remembered before the base class takes the line out; TakeIn and ConfirmDelete need the
    // record number to reach the same record in the file.
    recno_ = items_.Items.at(static_cast<std::size_t>(index)).recno;
    TInvoiceItemLines::TakeOut(index, record);
}

// Writes an accepted line to the document file at once, as a new record when recno_ is negative
// and otherwise over the old one, and then lets the base class put it back into the list. A line
// that was not accepted goes back without being written.
void TSlipItemLines::TakeIn(void* record) {
    auto* line = static_cast<DocumentRecord*>(record);
    if (Accepted && DocumentFile) {
        TDocumentFile& f = *DocumentFile;
        if (recno_ < 0) {
            // Behind the document's last record, whatever its state.
            std::int32_t last = -1;
            // Returning true keeps the walk going to the end, so last holds the final record of
            // the document, or -1 if it has none.
            f.ForEachRecordOfDocument(f.FindDocument(document_.number),
                                      [&last](std::int32_t n, const DocumentRecord&) {
                                          last = n;
                                          return true;
                                      });
            f.WriteMovementRecord(*line, recno_, last, kOpNew, true);
        } else {
            f.WriteMovementRecord(*line, recno_, -1, kOpReplace, true);
        }
        items_.SetEditRecno(recno_);
    }
    TInvoiceItemLines::TakeIn(record);
    items_.Modified = false;  // every line is in the file already
    recno_ = -1;
}

bool TSlipItemLines::ConfirmDelete(void* record) {
    // The line was taken out for editing and goes back first, so the list is complete if the
    // answer is no and Delete finds the line if it is yes.
    items_.TakeIn(*static_cast<const DocumentRecord*>(record));
    takenOut_ = false;
    if (!AskYesNo("Opravdu zrušit ?"_kam)) {
        Sync();
        return false;
    }
    if (DocumentFile && recno_ >= 0) {
        DocumentRecord stored{};
        // The record is read afresh and only the cancel mark is added, so changes typed but not
        // accepted do not reach the file. The record itself stays there, marked as cancelled.
        DocumentFile->ReadRecordInto(recno_, stored);
        stored.flags = static_cast<std::int16_t>(Flags(stored) | kDocCancelled);
        DocumentFile->WriteMovementRecord(stored, recno_, -1, kOpCancel, true);
    }
    items_.Delete(deleteIndex_);
    items_.Modified = false;
    recno_ = -1;
    Sync();
    return true;
}

// Starts from the base class's rules and adds those of the slip. The order matters because a later
// step can override an earlier one.
void TSlipItemLines::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (index < 0 || index >= items_.Count()) return;
    const DocumentRecord& r = items_.Items[static_cast<std::size_t>(index)].record;
    const std::uint16_t f = Flags(r);
    const bool writtenOnly = (f & kDocWrittenOnly) != 0;
    // Deleting is open only to lines that are merely written; lines with a further state are kept.
    if (!writtenOnly) commands.Include(kCmDelete);
    if (f == kDocText) commands.Include(kCmEdit);
    const bool printedCashSale =
        MovementCharacteristic(r.movementType) == 5 && (f & kDocSlipPrinted) != 0;
    if (printedCashSale || IsFlaggedCashSaleLine(r) || (f & kDocInvoiceBlocked) != 0) {
        commands.Include(kCmNew);
        commands.Include(kCmDelete);
    }
    if (ReadOnlyMode != 0) commands.Include(kCmDelete);
    // Lifts the delete bans set above for a written-only line when the window permits it. The
    // security restrictions and the period lock follow below, so this permission cannot override
    // them.
    if (writtenOnly && DeletePermitted) commands.Exclude(kCmDelete);
    if (SecurityRestricts(1)) commands.Include(kCmDelete);
    if (SecurityRestricts(2)) commands.Include(kCmNew);
    if (PeriodIsLocked()) {
        commands.Include(kCmNew);
        commands.Include(kCmDelete);
    }
}

// --- the window

TRekapProdejka::TRekapProdejka(const DocumentRecord& document, bool mayEdit, bool itemsAllowed)
    : TPorFakDlg("Prodejka "_kam.str() + IntToStrPlain(document.number)), Document(document) {
    const struct {
        QPushButton** button;
        const char* caption;
        int command;
    } buttons[] = {{&BPolozky, "&Položky", 203},
                   {&BSleva, "&Sleva", 205},
                   {&Tisk, "&Tisk", 204},
                   {&BPlaceno, "P&laceno", 163},
                   {&Zrusit, "&Zrušit", 0}};
    int left = 4;
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), this);
        (*b.button)->setGeometry(left, 306, 84, 25);
        // 84 pixels of button and a gap of 4.
        left += 88;
        const int command = b.command;
        if (command == 0)
            connect(*b.button, &QPushButton::clicked, this, &QDialog::reject);
        else
            connect(*b.button, &QPushButton::clicked, this,
                    [this, command] { SlipCommand(command); });
    }
    CommandRoutine = [this](int command, TPorFakDlg&) { return SlipCommand(command); };
    // Payment and closing stay available even when the items may not be touched.
    if (!itemsAllowed)
        for (QPushButton* b : {BPolozky, BSleva, Tisk}) b->setEnabled(false);
    const bool printed = (Flags(document) & kDocSlipPrinted) != 0;
    const bool handedOver = IsFlaggedCashSaleLine(document);
    // The discount is closed for a slip that was printed or handed over and in a locked period. A
    // missing right to edit closes it only together with the security restriction.
    if (printed || handedOver || (!mayEdit && SecurityRestricts(1)) || PeriodIsLocked())
        BSleva->setEnabled(false);
    SetData();
}

// Loads the window's state from the document: its first record as now stored, the kind of payment,
// the temporary header and the totals. The header must exist before Recompute, and the totals are
// shown last.
void TRekapProdejka::SetData() {
    EuroPossible = GlobalSettings.slipExtendedPayment && SlipEuroRate() > 0;
    DocumentRecord first{};
    // The stored record is preferred to the one the caller passed, which serves as a fallback when
    // the document cannot be read.
    if (DocumentFile && DocumentFile->ReadDocumentHeader(Document.number, first)) Document = first;
    const std::uint16_t f = Flags(Document);
    Payment.kind = (f & kDocMarkA) != 0   ? kPaidInEur
                   : (f & kDocMarkB) != 0 ? kPaidByCard
                                          : kPaidInCzk;
    Header = SlipInvoiceHeader(Document);
    SlipPricesWithVat = (f & kDocPricesWithVat) != 0;
    Recompute();
    // Added after Recompute, so the calculation above runs without the flag, while ShowTotals and
    // later commands work with a header that carries it.
    if ((f & kDocSpreadSetting) != 0)
        Header.flags = static_cast<std::uint16_t>(Header.flags | kInvSpreadRounding);
    ShowTotals();
}

void TRekapProdejka::Recompute() {
    // The items are loaded again at each call, so lines just written by a command are counted.
    auto items = TSeznamPOL::OfHeader(Header, false);
    RecalcInvoiceHeader(Header, nullptr, *items);
}

void TRekapProdejka::ShowTotals() {
    std::array<std::string, 24> lines;
    auto items = TSeznamPOL::OfHeader(Header, false);
    std::vector<DocumentRecord> records;
    for (const TInvoiceLine& item : items->Items) records.push_back(item.record);
    BuildVatRecap(Header, lines, false, kRecapForWindow, false, SlipPricesWithVat,
                  NegativeOldItemsTotal(records));
    // The recap array has 24 places, so the reported line count is limited to it before the lines
    // are copied.
    Table.assign(lines.begin(), lines.begin() + std::clamp<std::int32_t>(RecapLineCount, 0, 24));
    Paid = Payment.czk;
    // Paid in euros: the grid shows the euro column beside the crowns.
    Euro = Payment.kind == kPaidInEur && Payment.eur > 0;
    // Rate and euro amount are reset to 0 for other kinds of payment, so a change from euros to
    // crowns leaves no old values in the grid.
    EuroRate = Euro ? SlipEuroRate() : 0;
    PaidEuro = Euro ? Payment.eur : 0;
    Refresh(Header.total.ToDouble());
}

// Runs one button's command and returns whether the number is known. A cancelled dialog returns
// true at once without a recalculation; a completed command goes on to the common recalculation at
// the end.
bool TRekapProdejka::SlipCommand(int command) {
    switch (command) {
        case 163: {
            // For a card payment the firm field of the document holds the card's number, the way
            // ApplySlipPayment stored it; otherwise it is a real firm and must not be taken for a
            // card.
            if (Payment.kind == kPaidByCard)
                Payment.card = Document.firm;
            else
                Payment.card = 0;
            if (!SlipPaidByCustomer(Payment, false)) return true;
            auto items = TSeznamPOL::OfHeader(Header, false);
            ApplySlipPayment(*items, Payment, Header.total.ToDouble());
            break;
        }
        case 203: {
            // Every line is written as it is taken in or deleted.
            auto items = TSeznamPOL::OfHeader(Header, false);
            TSlipItemLines lines(*items, Document);
            const bool printedSale = MovementCharacteristic(Document.movementType) == 5 &&
                                     (Flags(Document) & kDocSlipPrinted) != 0;
            RunItemWindow(Header, lines, true,
                          [&lines, printedSale] { lines.DeletePermitted = printedSale; });
            break;
        }
        case 204: {
            PrintSalesSlip(Header, Document, SlipPricesWithVat);
            // Printing sets marks in the file, so the first record is read again; the copy held by
            // the window would still say unprinted and leave the discount open.
            DocumentRecord first{};
            if (DocumentFile && DocumentFile->ReadDocumentHeader(Document.number, first))
                Document = first;
            if ((Flags(Document) & kDocSlipPrinted) != 0) BSleva->setEnabled(false);
            break;
        }
        case 205: {
            InvoiceDiscountRecord record{};
            // The header keeps hundredths of a percent: 1250 is edited as 12.5 and converted back
            // with rounding below.
            record.percent = Header.discount1 / 100.0;
            record.nameIndex = Header.discount1Name;
            if (!EditDiscountDialog(record, false)) return true;
            const double percent = record.percent.ToDouble();
            for (std::int32_t number : Header.links) {
                // Unused link places are 0 and are passed over; for a slip the first link, its own
                // document, is filled.
                if (number <= 0 || !DocumentFile) continue;
                TDocumentFile& file = *DocumentFile;
                file.ForEachRecordOfDocument(file.FindDocument(number),
                                             [&](std::int32_t n, const DocumentRecord& stored) {
                                                 // The stored record is read-only here, so a copy
                                                 // takes the percentage, in the invoicedPrice field,
                                                 // and is written back to the same place.
                                                 DocumentRecord r = stored;
                                                 r.invoicedPrice = percent;
                                                 file.WriteRecordFrom(n, r);
                                                 return true;
                                             });
            }
            Header.discount1 = static_cast<std::int16_t>(std::lround(percent * 100));
            Header.discount1Name = record.nameIndex;
            break;
        }
        default:
            return false;
    }
    // The header's totals have to be recalculated before the grid is filled, otherwise it would
    // show the sums from before the command.
    Recompute();
    ShowTotals();
    return true;
}

void RunSalesSlipWindow(std::int32_t number, const DocumentRecord& first, bool mayEdit,
                        bool itemsAllowed) {
    DocumentRecord document = first;
    // The given number replaces the one in the record, because the window finds the document and
    // its items by it.
    document.number = number;
    TRekapProdejka window(document, mayEdit, itemsAllowed);
    window.exec();
}

}  // namespace kavlen
