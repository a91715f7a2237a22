/*
 * Prints the stock document DocumentFile stands on, as a wide form in text or drawn layout or as a
 * simple drawn form. StockDocumentPrint copies the header and the movement lines when constructed,
 * so the printing no longer walks the file. Wide runs in a fixed order: ChooseColumns decides what
 * follows each amount, ReadTexts builds the headings for that choice, and header, lines and footer
 * draw on those texts. The totals grow while lines are printed and are read at the end. Global
 * print settings are changed for the run and put back afterwards.
 */
#include "stock/prints/stock_document_print.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/prices/price_list.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/forms/form_lines.h"
#include "print/forms/form_printer.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

// What a line of the wide form shows after its amount: sales prices by level, price and margin,
// the two accounts, or nothing. Headings, line columns and footers all branch on this choice.
constexpr int kKindPriceLevels = 1;
constexpr int kKindMargin = 2;
constexpr int kKindAccounts = 8;
constexpr int kKindNothing = 9;
constexpr std::int32_t kCaptionGrey = 0xE6E6E6;

std::string W(std::string_view text) {
    return std::string(text);
}

// Strips blanks alone, not other white space; a text of blanks gives an empty one.
std::string TrimBoth(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string TrimLeftText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// Prints the absolute value and puts the sign after it, a minus or a blank, so amounts of either
// sign line up. The result is one character wider than the width asked for.
std::string SignedAmountText(int width, int decimals, long double value) {
    return RealToStr(std::fabs(value), width, decimals) + (value < 0 ? "-" : " ");
}

// Inserts the text before the 1-based column, padding a shorter line.
void InsertAt(std::string& line, int column, std::string_view text) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() < at) line.resize(at, ' ');
    line.insert(at, text);
}

// A line that ends before the column is left alone, and a count past the end removes what is
// there.
void RemoveAt(std::string& line, int column, int count) {
    const auto at = static_cast<std::size_t>(column - 1);
    if (line.size() > at) line.erase(at, static_cast<std::size_t>(count));
}

void Overwrite(std::string& line, int column, std::string_view text) {
    line = OverlayText(column, text, line);
}

// The margin in percent of cost. A sale price of 121 with 21 % tax is first brought to 100;
// against a cost of 80 that gives (100 - 80) / 80 * 100 = 25.
double MarginPercent(int vatCode, double sale, double cost) {
    // A cost near zero would blow up the division, so a missing cost or price prints as a margin
    // of 0.
    if (std::fabs(cost) < 0.009 || std::fabs(sale) < 0.009) return 0;
    long double s = sale;
    if (SalesPriceWithVat(1))
        s = RoundMoney(s / (1 + VatRateForPeriod(vatCode, CurrentPeriodCode()) / 100.0L));
    return static_cast<double>((s - cost) / cost * 100);
}

// The print of one document: its records, the chosen columns and totals.
class StockDocumentPrint {
public:
    // Needs an open DocumentFile standing on the document's header, which the callers see to. The
    // header is copied first because ReadRecords moves the file on.
    StockDocumentPrint() {
        header_ = DocumentFile->Rec;
        ReadRecords();
    }

    void Wide();
    void Simple();

private:
    void ReadRecords();
    std::string JobTitle() const {
        return std::string("Doklad "_kam) + IntToStrWidth(header_.number, DocumentNumberLength());
    }
    void ChooseColumns();
    std::vector<std::string> TitleLines() const;
    void ReadTexts();
    std::string LineText(const DocumentRecord& line, int nameWidth);
    std::string KindColumns(const DocumentRecord& line);
    std::string QuantityTotalText() const {
        return RealToStr(quantityTotal_, 12, QuantityDecimals());
    }
    // margin_ 1 takes the cost from the line itself and other values take the card's average
    // price, as KindColumns does; the two must stay in step.
    std::string MarginNote() const {
        return margin_ == 1 ? std::string("Marže je vypočtena dle okamžité nákupní ceny."_win)
                            : std::string("Marže je vypočtena dle průměrné skladové ceny."_win);
    }
    bool VatNote() const { return kind_ == kKindMargin && SalesPriceWithVat(1); }
    // Text layout.
    void TextHeader();
    void TextFooter();
    // Graphic layout.
    void GraphicHeader(TFormPrinter& form);
    void GraphicLine(TFormPrinter& form, const DocumentRecord& line);
    void GraphicFooter(TFormPrinter& form);
    // The partner's name in 20 characters (screen code page), empty without
    // the partner register or a partner.
    std::string PartnerNameText() const;
    // The eight header values of the drawn caption row.
    std::vector<std::string> HeaderValues() const;
    std::unique_ptr<TLineRectDef> HeadingCells(bool values,
                                               const std::vector<std::string>& texts) const;
    // Simple form.
    void SimpleHeader(TFormPrinter& form, const std::string& title);

    DocumentRecord header_{};
    // The document's movement lines in file order, without text records.
    std::vector<DocumentRecord> records_;
    int type_ = 0, characteristic_ = 0;
    int kind_ = kKindAccounts, levels_ = 0, margin_ = 0;
    bool vatColumn_ = false;
    bool multiPlant_ = false;
    bool graphic_ = false;
    // lines_ counts what the current page holds against perPage_: printed lines in the text
    // layout, heading included, but item rows alone in the drawn layout. lineNumber_ runs on
    // across pages.
    int lines_ = 0, page_ = 0, perPage_ = 0, lineNumber_ = 0;
    // y_ is the drawing position; PrintLineRects moves it below the row it has drawn, which is why
    // rows follow each other without an explicit step.
    std::int32_t left_ = 0, y_ = 0;
    // amountTotal_ is raised inside LineText, quantityTotal_ by the loop that prints the lines.
    long double amountTotal_ = 0, quantityTotal_ = 0;
    std::string partnerName_, deliveryNoteText_;
    std::array<std::string, 6> block_;    // header block as changed
    std::array<std::string, 4> heading_;  // column heading with the kind columns
    std::array<std::string, 4> footer_;
    std::array<std::string, 4> kindHeading_;  // what the kind columns add to each heading line
    std::size_t headingLength_ = 0;           // first heading line as read (88/89 insert included)
    std::vector<std::int32_t> cellWidths_;    // graphic column heading row, without the kind cell
    std::int32_t kindWidth_ = 0;
};

// Collects the live movement records of the document and takes the movement type and
// characteristic from the header.
void StockDocumentPrint::ReadRecords() {
    TDocumentFile& file = *DocumentFile;
    const std::int32_t limit = file.FileSize();
    // The count is bounded by the file size, so a damaged chain of records cannot keep the loop
    // running for ever.
    for (std::int32_t visited = 0; visited <= limit; ++visited) {
        if (file.IsLive() && (file.Rec.flags & kDocMovement) != 0 &&
            (file.Rec.flags & kDocText) == 0)
            records_.push_back(file.Rec);
        // Tested after the record was taken, so the document's last record is included.
        if (file.IsLastOfDocument()) break;
        file.NextOfDocument();
    }
    file.Rec = header_;  // the caller's buffer holds the header again
    type_ = header_.movementType;
    characteristic_ = MovementCharacteristic(type_);
}

// Picks the kind columns. The order of the tests matters: the price levels of an unpaired centre
// issue come before the margin, and the accounts are left for double-entry books where neither
// applies. It must run before ReadTexts, which builds the headings from kind_.
void StockDocumentPrint::ChooseColumns() {
    margin_ = GlobalSettings.copyMarginMode;
    if (type_ == kMovementUnpairedCentreIssue &&
        (GlobalSettings.salesPriceOnType82 || UnpairedCentreIssuesAtPriceLevels())) {
        kind_ = kKindPriceLevels;
        // At most three price columns are printed, even when more levels are configured.
        levels_ = std::min(3, Ks3ParConfig.salesPriceLevels);
    } else if (characteristic_ == 1 && (SingleEntryBookkeeping || margin_ != 0)) {
        kind_ = kKindMargin;
    } else if (SingleEntryBookkeeping) {
        kind_ = kKindNothing;
    } else {
        kind_ = kKindAccounts;
    }
    // On these issues the first field of the line shows the tax rate in place of the inventory
    // number.
    vatColumn_ = type_ == kMovementUnpairedCentreIssue &&
                 (header_.vatRateCode == 4 || header_.vatRateCode == 5);
    // Opened here for the two kinds that look prices up; Wide closes it through its Restore
    // object.
    if (kind_ == kKindPriceLevels || kind_ == kKindMargin) OpenPriceList(CurrentWarehouse);
}

// Returns the title in three parts: the kind of document, where the goods go or come from, and the
// name of the agenda. The text layout joins them, while the drawn header uses the first two.
std::vector<std::string> StockDocumentPrint::TitleLines() const {
    std::string first, second;
    // A sale from several warehouses has no single warehouse to name, so it returns below before
    // the centre is looked up.
    if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) {
        first = std::string("V Ý D E J K A"_win);
        second = std::string("       z více skladů "_win);
    } else if (IsTransferMovement(type_)) {
        first = std::string("P Ř E V O D K A"_win);
        second = "     ze skladu: ";
    } else if (type_ >= 1 && type_ <= 48) {
        first = std::string("P Ř Í J E M K A"_win);
        second = "     na sklad: ";
    } else {
        first = std::string("V Ý D E J K A"_win);
        second = "       ze skladu: ";
    }
    if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale)
        return {first, second, Spaces(50) + std::string("Z Á S O B Y"_win)};
    // Without the accounting system's centre list (a new firm) the centre
    // goes by the warehouse's own name.
    std::string centre = CentreName(header_.warehouse % 1000);
    if (StripChar('B', ' ', centre).empty()) {
        const int at = FindWarehouseNo(header_.warehouse);
        if (at > 0) centre = PadRight(30, WarehouseNameAt(at)).substr(0, 30);
    }
    second += FileToScreen(centre);
    return {first, second, Spaces(20) + std::string("Z Á S O B Y"_win)};
}

// Loads the stored header block, column heading and footer, lays the words for this movement type
// over them, puts the document's values in and adds the kind columns. The columns are 1-based and
// refer to the line as it stands at that moment, so the order of the edits is part of the layout.
void StockDocumentPrint::ReadTexts() {
    std::array<std::string, 6> notes;
    std::array<std::string, 4> heading, footer;
    {
        TResKavlen texts;
        texts.Close();
        ReadStockDocumentNotes(texts, notes);
        // The multi-plant layout has its own heading and footer texts, with columns the
        // single-plant one lacks.
        ReadStockDocumentLayoutTexts(texts, multiPlant_ ? 6 : 4, heading);
        ReadStockDocumentLayoutTexts(texts, multiPlant_ ? 7 : 5, footer);
    }
    // Converted before anything is laid over them, so the stored texts and the words added below
    // share one code page.
    for (std::string& l : notes) l = FileToScreen(l);
    for (std::string& l : heading) l = FileToScreen(l);
    for (std::string& l : footer) l = FileToScreen(l);
    // The header block.
    if (characteristic_ == 5) {
        Overwrite(notes[0], 26, "  pokl.");
        Overwrite(notes[1], 26, " doklad");
    }
    if (characteristic_ == 6) Overwrite(notes[1], 26, std::string("výdejky"_win));
    if (characteristic_ == 7) {
        Overwrite(notes[0], 35, "odpov.");
        Overwrite(notes[1], 35, std::string("místo "_win));
    } else if (type_ >= 1 && type_ <= 49) {
        Overwrite(notes[0], 35, "doda- ");
        Overwrite(notes[1], 35, "vatel ");
    } else {
        Overwrite(notes[0], 35, std::string("odbě- "_win));
        Overwrite(notes[1], 35, "ratel ");
    }
    // Blanks out the warehouse caption, since there is no single warehouse.
    if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) {
        Overwrite(notes[0], 12, Spaces(5));
        Overwrite(notes[1], 12, Spaces(5));
    }
    // Column 43 is widened before column 2. The other way round, the two characters inserted at 2
    // would have moved the place meant by 43.
    for (int i : {0, 3, 5}) {
        InsertAt(notes[static_cast<std::size_t>(i)], 43, "---");
        InsertAt(notes[static_cast<std::size_t>(i)], 2, "--");
    }
    for (int i : {1, 2, 4}) {
        InsertAt(notes[static_cast<std::size_t>(i)], 43, Spaces(3));
        InsertAt(notes[static_cast<std::size_t>(i)], 2, Spaces(2));
    }
    std::string values = TDocumentFile::HeaderListLine(header_, DocumentNumberLength());
    // Kept in the member too, because the drawn header prints the name in a cell of its own.
    partnerName_ = PartnerNameText();
    values = (values + partnerName_).substr(0, 90);
    const bool deliveryNote =
        SeznamDP != nullptr && SeznamDP->HasHeaderField(type_, kHeaderDeliveryNote);
    // Both forms are 11 characters wide, so what follows in the line moves by the same amount with
    // and without a delivery note.
    deliveryNoteText_ = deliveryNote ? IntToStrWidth(header_.headerValue, 11) : Spaces(10) + "0";
    InsertAt(values, 40, deliveryNoteText_);
    // A date from the 10th on fills its field: a blank keeps it apart from
    // the delivery note ("0" and "14.12" read as "014.12").
    if (values.size() > 50 && values[50] != ' ') values.insert(50, " ");
    // The values replace the fourth row of the block, from column 3 on, behind the two characters
    // inserted above.
    Overwrite(notes[3], 3, values);
    block_ = notes;
    // The column heading and the footer.
    if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) {
        // The single-plant texts have no room for a warehouse number, so a column of six
        // characters is inserted in heading and footer alike. The multi-plant texts already have a
        // column of that width, which just gets a new caption.
        if (!multiPlant_) {
            InsertAt(heading[0], 80, "------");
            InsertAt(heading[3], 80, "------");
            InsertAt(heading[1], 53, "sklad ");
            InsertAt(heading[2], 53, Spaces(6));
            InsertAt(footer[0], 80, "------");
            InsertAt(footer[3], 80, "------");
            InsertAt(footer[1], 80, Spaces(6));
            InsertAt(footer[2], 80, Spaces(6));
        } else {
            Overwrite(heading[1], 62, "sklad ");
            Overwrite(heading[2], 62, Spaces(6));
        }
    }
    // Measured before the cut below and before the kind columns are added; TextFooter places the
    // quantity total by it.
    headingLength_ = heading[0].size();
    if (multiPlant_) {
        // Takes four characters out of the name column, which leaves 26 of 30, the name width Wide
        // uses for multi-plant text.
        for (std::string& l : heading) RemoveAt(l, 18, 4);
        for (std::string& l : footer) RemoveAt(l, 18, 4);
    }
    std::array<std::size_t, 4> base{};
    // The lengths before the kind columns are added. What lies beyond them is later cut out as
    // kindHeading_ for the drawn heading.
    for (std::size_t i = 0; i < 4; ++i) base[i] = heading[i].size();
    switch (kind_) {
        case kKindPriceLevels:
            // Each level adds twelve characters, the width in which KindColumns prints a price.
            for (int level = 0; level < levels_; ++level) {
                heading[2] += "      Cena " + std::string(1, static_cast<char>('A' + level));
                heading[3] += RepeatChar('-', 12);
            }
            break;
        case kKindMargin:
            // These 35 characters match the line: 14 for the amount with its sign, 2 blanks, 11
            // for the price and 8 for the margin.
            heading[1] += Spaces(34) + "%";
            heading[2] += std::string("       CELKEM    prod. cena   marže"_win);
            heading[3] += RepeatChar('-', 35);
            break;
        case kKindAccounts:
            // Again the width of the line: 14 for the amount, 2 blanks and 13 for two six-digit
            // accounts with a slash, 29 in all.
            heading[2] += "       CELKEM       MD/DAL   ";
            heading[3] += RepeatChar('-', 29);
            break;
        default:
            heading[2] += "       CELKEM";
            heading[3] += RepeatChar('-', 13);
            break;
    }
    for (std::size_t i = 0; i < 4; ++i) kindHeading_[i] = heading[i].substr(base[i]);
    heading_ = heading;
    footer_ = footer;
}

// The text after the amount, in the widths the heading was built for. It contains no letter I,
// which GraphicLine relies on when it looks for the last separator.
std::string StockDocumentPrint::KindColumns(const DocumentRecord& line) {
    const std::string key = ItemKeyText(line.item.View());
    switch (kind_) {
        case kKindPriceLevels: {
            std::string text;
            // Without a price list, or for an item not in it, the prices print as zero and the
            // columns keep their places.
            const bool found = PriceListFile != nullptr && PriceListFile->ReadItem(key);
            for (int level = 0; level < levels_; ++level)
                text += RealToStr(
                    found ? static_cast<double>(PriceListFile->Record.prices[level]) : 0.0, 12, 2);
            return text;
        }
        case kKindMargin: {
            const bool found = PriceListFile != nullptr && PriceListFile->ReadItem(key);
            const double sale = found ? static_cast<double>(PriceListFile->Record.prices[0]) : 0.0;
            double cost = line.unitPrice;
            if (margin_ != 1) cost = LineCardAveragePrice(line);
            return RealToStr(sale, 11, 2) +
                   RealToStr(MarginPercent(line.vatRateCode, sale, cost), 8, 2);
        }
        case kKindAccounts: {
            std::int32_t md = line.accountMd1, dal = line.accountDal1;
            // The second pair of accounts is used whole as soon as either account of the first is
            // missing, so one print never mixes the two pairs.
            if (md == 0 || dal == 0) {
                md = line.accountMd2;
                dal = line.accountDal2;
            }
            return IntToStrZero(md, 6) + "/" + IntToStrZero(dal, 6);
        }
        default:
            return {};
    }
}

// Builds one line of the wide form and adds its amount to the total, so it must be called exactly
// once for each printed record.
std::string StockDocumentPrint::LineText(const DocumentRecord& line, int nameWidth) {
    std::string name = FileToScreen(line.name.View());
    if (UnpairedCentreLinesWithUnit() &&
        (type_ == kMovementUnpairedCentreReceipt || type_ == kMovementUnpairedCentreIssue)) {
        const std::string unit = TrimLeftText(FileToScreen(UnitOfMeasureName(line.unit)));
        // The unit goes to the end of the name field: with a width of 30 and the unit "ks", 27
        // characters are kept for the name, then a blank and the unit. A long unit cannot make the
        // width negative.
        const int room = std::max(0, nameWidth - static_cast<int>(unit.size()) - 1);
        name = PadRight(room, name) + " " + unit;
    }
    std::string lineText = TDocumentFile::LineListLine(line, 2, "", graphic_);
    if (vatColumn_) {
        std::string rate =
            RealToStr(VatRateForPeriod(line.vatRateCode, CurrentPeriodCode()), 2, 0) + "%";
        // The two blanks cover what stood behind the rate, because the drawn layout cuts this
        // field out as a cell.
        if (graphic_) rate += "  ";
        Overwrite(lineText, 5, rate);
    }
    const long double amount = line.amount;
    amountTotal_ += amount;
    // GraphicLine takes this text apart again: the name starts at the third character, and the
    // amount with the kind columns follows the last I.
    return "I " + PadRight(nameWidth, name) + " I" + lineText + "I" +
           SignedAmountText(13, 2, amount) + "  " + KindColumns(line);
}

// --- text layout

void StockDocumentPrint::TextHeader() {
    SetLSTFontCols(static_cast<std::int32_t>(heading_[0].size()));
    for (int i = 0; i < Ks3ParConfig.topMargin + 2; ++i) PrintLine("");
    std::string title;
    for (const std::string& part : TitleLines()) title += part;
    PrintLine(title);
    PrintLine(RepeatChar('=', 15));
    PrintLine("");
    PrintLine("");
    for (const std::string& l : block_) PrintLine(l);
    PrintLine("");
    for (const std::string& l : heading_) PrintLine(l);
    // The lines printed above, without the top margin: 2 blank, 4 for the title with its rule and
    // blanks, 6 of the header block, 1 blank and 4 of the column heading make 17. A change to the
    // header has to change this number, or pages break at the wrong place.
    lines_ = Ks3ParConfig.topMargin + 17;
}

void StockDocumentPrint::TextFooter() {
    std::string first = footer_[0];
    // Shortens the first footer line by 14, the width of the signed amount in the next line. The
    // size check keeps the subtraction from wrapping round.
    if (kind_ == kKindPriceLevels && first.size() >= 14) first.resize(first.size() - 14);
    PrintLine(first);
    PrintLine(footer_[1] + SignedAmountText(13, 2, amountTotal_));
    PrintLine(footer_[2]);
    PrintLine(footer_[3]);
    // Puts the quantity total near the right end of the original heading. In the multi-plant mode
    // 7 is the usual 3 and the 4 characters ReadTexts removed. The width never falls below the 12
    // of the number itself.
    const int width = static_cast<int>(headingLength_) - (multiPlant_ ? 7 : 3);
    std::string totals = PadLeft(std::max(width, 12), QuantityTotalText());
    // The note is laid over the blanks to the left of the total, so it takes no line of its own.
    if (kind_ == kKindMargin) Overwrite(totals, 1, MarginNote());
    PrintLine(totals);
    if (VatNote())
        PrintLine(std::string("Prodejní cena je vč. DPH, marže se však počítá bez DPH."_win));
}

// --- graphic layout

TFormFontDef CaptionFont() {
    return MakeArialFontDef(35, kFontBold, 0);
}
TFormFontDef CellFont() {
    return MakeArialFontDef(35, 0, 0);
}
TFormFontDef FixedFont(std::int32_t height = 35) {
    return MakeNamedFontDef(height, 0, 2, "Courier");
}

// Builds a chain of cells, starting with the last because each new cell takes the rest of the
// chain. Missing texts become empty cells, and the last font serves the remaining cells, so fonts
// must not be empty.
std::unique_ptr<TLineRectDef> Row(const std::vector<std::int32_t>& widths, std::int32_t height,
                                  const std::vector<std::string>& texts,
                                  const std::vector<TFormFontDef>& fonts, std::uint32_t flags) {
    std::unique_ptr<TLineRectDef> first;
    for (std::size_t i = widths.size(); i-- > 0;)
        first = NewLineRectDef(widths[i], height, i < texts.size() ? texts[i] : std::string(),
                               fonts[std::min(i, fonts.size() - 1)], 0, flags, std::move(first));
    return first;
}

// Draws the title, the caption and value rows and the column heading, and leaves y_ where the
// first item row goes. It also sets cellWidths_ and kindWidth_, so it has to run before
// GraphicLine and GraphicFooter.
void StockDocumentPrint::GraphicHeader(TFormPrinter& form) {
    const std::vector<std::string> title = TitleLines();
    const TFormFontDef big = MakeArialFontDef(60, kFontBold | kFontUnderline, 0);
    const TFormFontDef medium = MakeArialFontDef(45, 0, 0);
    form.SelectFont(big);
    form.TextOut(left_, y_ - 50 - 60, title[0]);
    form.RestoreFont();
    // Each part is placed after the measured width of the one before, so titles of different
    // length do not overlap.
    const std::int32_t end1 = left_ + form.TextWidthOf(big, title[0]);
    const std::string second = TrimLeftText(title[1]);
    form.SelectFont(medium);
    form.TextOut(end1 + 150, y_ - 50 - 45, second);
    const std::int32_t end2 = end1 + 150 + form.TextWidthOf(medium, second);
    form.TextOut(end2 + 1000, y_ - 50 - 45, "strana: " + IntToStrPlain(page_));
    form.RestoreFont();
    form.SelectFont(medium);
    form.TextOutAngle(2800, -100, std::string("doklad č. "_win) + IntToStrPlain(header_.number),
                      2700);
    form.RestoreFont();
    // Caption row and header values.
    auto caption = [this](int from, int to) {
        if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale)
            return std::string();
        auto part = [from, to](const std::string& l) {
            return l.size() >= static_cast<std::size_t>(from)
                       ? TrimBoth(l.substr(static_cast<std::size_t>(from - 1),
                                           static_cast<std::size_t>(to - from + 1)))
                       : std::string();
        };
        return part(block_[0]) + "\r" + part(block_[1]);
    };
    // Cuts a caption out of the first two block rows, so the words ReadTexts chose appear here
    // too. The places are two higher than there, because two characters were inserted at column 2:
    // the partner's word laid at 35 is read from 37 to 42.
    auto twoLine = [this](int from, int to) {
        auto part = [from, to](const std::string& l) {
            return l.size() >= static_cast<std::size_t>(from)
                       ? TrimBoth(l.substr(static_cast<std::size_t>(from - 1),
                                           static_cast<std::size_t>(to - from + 1)))
                       : std::string();
        };
        return part(block_[0]) + "\r" + part(block_[1]);
    };
    // Eight cells in the order of HeaderValues, which must return as many values, since they are
    // indexed by these widths.
    const std::vector<std::int32_t> widths = {200, 150, 80, 220, 120, 220, 150, 250};
    const std::vector<std::string> captions = {"doklad",
                                               caption(14, 18),
                                               "DP",
                                               twoLine(28, 34),
                                               twoLine(37, 42),
                                               std::string("dodací\rlist"_win),
                                               "datum\rDD.MM",
                                               std::string("fakturovaná\rcena"_win)};
    auto head = Row(widths, 130, captions, {CaptionFont()}, lrText | lrFill);
    form.PrintLineRects(left_, y_, head);
    // The values by their places in the header line, so that a value with
    // blanks in it stays in its own cell; the partner's name follows the row.
    std::unique_ptr<TLineRectDef> valueRow;
    // The name's cell is made first and so ends up last in the chain, to the right of the framed
    // values and without a frame.
    if (!StripChar('B', ' ', partnerName_).empty())
        valueRow = NewLineRectDef(20 + form.TextWidthOf(CellFont(), TrimBoth(partnerName_)), 60,
                                  TrimBoth(partnerName_), CellFont(), 0,
                                  lrText | lrAlignLeft | lrNoLines, nullptr);
    const std::vector<std::string> values = HeaderValues();
    for (std::size_t i = widths.size(); i-- > 0;)
        valueRow =
            NewLineRectDef(widths[i], 60, values[i], FixedFont(), 0, lrText, std::move(valueRow));
    form.PrintLineRects(left_, y_, valueRow);
    // Column heading row.
    std::vector<std::string> texts = {std::string("název položky"_win)};
    // Assigned anew, not appended to, because this method runs again for each page. Texts and
    // widths grow together from here, in the order GraphicLine fills its cells.
    cellWidths_ = {600};
    texts.push_back(vatColumn_             ? std::string()
                    : characteristic_ == 7 ? std::string("objed-\rnávka"_win)
                                           : std::string("inv.\rčís."_win));
    cellWidths_.push_back(180);
    texts.push_back(std::string("stře-\rdisko"_win));
    cellWidths_.push_back(120);
    if (multiPlant_) {
        texts.push_back(std::string("vý-\rkon"_win));
        cellWidths_.push_back(80);
        texts.push_back("stroj");
        cellWidths_.push_back(100);
    }
    texts.push_back(std::string("zaká\rzka"_win));
    cellWidths_.push_back(100);
    // One extra cell with two uses: the warehouse number for a sale from several warehouses,
    // otherwise the place in a multi-plant firm.
    if (multiPlant_ || type_ == kMovementMultiWarehouseCashSale ||
        type_ == kMovementMultiWarehouseInvoiceSale) {
        texts.push_back(type_ == kMovementMultiWarehouseCashSale ||
                                type_ == kMovementMultiWarehouseInvoiceSale
                            ? std::string("sklad\rčíslo"_win)
                            : std::string("pozem.\rstáj"_win));
        cellWidths_.push_back(120);
    }
    for (auto [text, width] : {std::pair{std::string("skladová položka"_win), 350},
                               {std::string("cena/jedn."_win), 230},
                               {std::string("množství"_win), 270}}) {
        texts.push_back(W(text));
        cellWidths_.push_back(width);
    }
    // The kind columns keep the text layout's alignment: what they add to
    // heading lines 2 and 3, in the fixed font.
    const TFormFontDef kindFont = FixedFont(multiPlant_ ? 28 : 35);
    // As wide as the longer of the two heading lines, plus 20 for the cell's edges.
    kindWidth_ = std::max(form.TextWidthOf(kindFont, kindHeading_[1]),
                          form.TextWidthOf(kindFont, kindHeading_[2])) +
                 20;
    auto columns = NewLineRectDef(kindWidth_, 130, kindHeading_[1] + "\r" + kindHeading_[2],
                                  kindFont, 0, lrText | lrFill | lrAlignLeft, nullptr);
    for (std::size_t i = cellWidths_.size(); i-- > 0;)
        columns = NewLineRectDef(cellWidths_[i], 130, texts[i], CaptionFont(), 0, lrText | lrFill,
                                 std::move(columns));
    form.PrintLineRects(left_, y_, columns);
}

std::string StockDocumentPrint::PartnerNameText() const {
    // Characteristic 7 shows a responsible place instead of a partner, so no name is looked up for
    // it.
    if (PartnerRegister == nullptr || characteristic_ == 7 || header_.firm <= 0) return {};
    return InputToScreen(PadRight(20, PartnerName(header_.firm)).substr(0, 20));
}

std::vector<std::string> StockDocumentPrint::HeaderValues() const {
    // The fields of the header line: number (its width and the sign), a
    // blank, warehouse, type, invoice, firm, date and price, each with its
    // sign character; the delivery note goes before the date.
    const std::string line = TDocumentFile::HeaderListLine(header_, DocumentNumberLength());
    // Fields are cut by position, not at blanks, so an empty value does not pull the next one into
    // its cell. The first width is the number with its sign and the blank after it.
    const int widths[] = {DocumentNumberLength() + 2, 6, 5, 12, 7, 7, 13};
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (int width : widths) {
        fields.push_back(at < line.size()
                             ? TrimBoth(line.substr(at, static_cast<std::size_t>(width)))
                             : std::string());
        at += static_cast<std::size_t>(width);
    }
    if (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale)
        fields[1].clear();
    // The delivery note goes in before the date, which makes the seven fields eight and matches
    // the captions.
    fields.insert(fields.begin() + 5, TrimBoth(deliveryNoteText_));
    return fields;
}

void StockDocumentPrint::GraphicLine(TFormPrinter& form, const DocumentRecord& line) {
    const std::string text = LineText(line, 30);
    std::string name = text.substr(2, 30);
    // A control character could act as a line break in a cell, as the carriage return does in the
    // captions, so it becomes a blank.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    // The fields of the line text by their widths.
    std::string lineText = TDocumentFile::LineListLine(line, 2, "", true);
    if (vatColumn_) {
        std::string rate =
            RealToStr(VatRateForPeriod(line.vatRateCode, CurrentPeriodCode()), 2, 0) + "%  ";
        Overwrite(lineText, 5, rate);
    }
    // The widths of the fields before the item code. The conditions must give the same number of
    // cells as GraphicHeader gives widths, or the values slip under the wrong headings.
    std::vector<int> fieldWidths = {9, 6};
    if (!SinglePlantMode) fieldWidths.insert(fieldWidths.end(), {5, 4});
    fieldWidths.push_back(5);
    if (!SinglePlantMode || type_ == kMovementMultiWarehouseCashSale ||
        type_ == kMovementMultiWarehouseInvoiceSale)
        fieldWidths.push_back(6);
    std::vector<std::string> cells = {TrimBoth(name)};
    // Starts at 1 to skip the first character of the line text.
    std::size_t at = 1;
    for (int width : fieldWidths) {
        cells.push_back(TrimBoth(
            lineText.substr(std::min(at, lineText.size()), static_cast<std::size_t>(width))));
        at += static_cast<std::size_t>(width);
    }
    // The line text has the machine first, while the heading puts performance first.
    if (!SinglePlantMode) std::swap(cells[3], cells[4]);  // performance before machine
    // The item code is what lies between the fields and the last 25 characters, whose price and
    // quantity are printed from the record below. With the fields ending at 21, a line of 73
    // characters leaves 73 - 21 - 25 = 27, the width Wide pads the code mask to.
    const std::size_t itemWidth = lineText.size() > at + 25 ? lineText.size() - at - 25 : 0;
    cells.push_back(TrimBoth(lineText.substr(std::min(at, lineText.size()), itemWidth)));
    cells.push_back(
        TrimBoth(RealToStr(static_cast<double>(line.unitPrice), 10, StockPriceDecimals())));
    const long double quantity = LineStockQuantity(line);
    // The sign follows the number as with amounts, but a quantity between -0.009 and 0 gets no
    // minus.
    cells.push_back(TrimBoth(RealToStr(std::fabs(quantity), 12, QuantityDecimals())) +
                    (quantity <= -0.009 ? "-" : " "));
    const std::size_t lastI = text.rfind('I');
    cells.push_back(lastI == std::string::npos ? std::string() : text.substr(lastI + 1));
    std::vector<std::int32_t> widths = cellWidths_;
    widths.push_back(kindWidth_);
    std::vector<TFormFontDef> fonts(widths.size(), FixedFont());
    fonts[0] = CellFont();
    fonts.back() = FixedFont(multiPlant_ ? 28 : 35);
    std::unique_ptr<TLineRectDef> first;
    for (std::size_t i = widths.size(); i-- > 0;)
        first =
            NewLineRectDef(widths[i], 60, i < cells.size() ? cells[i] : std::string(), fonts[i], 0,
                           lrText | (i == 0 || i + 1 == widths.size() ? lrAlignLeft : lrAlignRight),
                           std::move(first));
    ++lineNumber_;
    // The number stands left of the frame and keeps counting over page breaks.
    form.TextAt(left_ - 20, y_ + 60, IntToStrPlain(lineNumber_) + ".", 16, CellFont());
    form.PrintLineRects(left_, y_, first);
}

// Draws three signature boxes under the item cells, with the amount total beside them below the
// kind column and the quantity total under that.
void StockDocumentPrint::GraphicFooter(TFormPrinter& form) {
    std::int32_t width = 0;
    for (std::int32_t w : cellWidths_) width += w;
    const std::int32_t third = width / 3;
    const std::int32_t top = y_;
    // The last box takes what the division leaves, so the row is exactly as wide as the cells:
    // 1850 splits into 616, 616 and 618.
    auto signatures = Row({third, third, width - 2 * third}, 160,
                          {"Vydal:\r\rDne:", std::string("Přijal:\r\rDne:"_win),
                           std::string("Schválil:\r\rDne:"_win)},
                          {CellFont()}, lrText | lrAlignLeft | lrTop);
    form.PrintLineRects(left_, y_, signatures);
    const TFormFontDef kindFont = FixedFont(multiPlant_ ? 28 : 35);
    const std::string amount = SignedAmountText(13, 2, amountTotal_) + " ";
    // A copy of the height before the signatures, because PrintLineRects moves the position it is
    // given and y_ already lies below them.
    std::int32_t amountTop = top;
    auto amountCell = NewLineRectDef(form.TextWidthOf(kindFont, amount) + 20, 60, amount, kindFont,
                                     0, lrText | lrAlignRight, nullptr);
    form.PrintLineRects(left_ + width, amountTop, amountCell);
    y_ += 60;
    if (kind_ == kKindMargin) {
        form.SelectFont(CellFont());
        form.TextOut(left_, y_, MarginNote());
        form.RestoreFont();
    }
    form.TextAt(left_ + width, y_ + 40, QuantityTotalText() + " ", 16, FixedFont());
    if (VatNote()) {
        form.SelectFont(CellFont());
        form.TextOut(left_, y_ + 60,
                     std::string("Prodejní cena je vč. DPH, marže se však počítá bez DPH."_win));
        form.RestoreFont();
    }
}

// --- the two forms

void StockDocumentPrint::Wide() {
    // The multi-plant form has more columns, so it starts further to the left.
    multiPlant_ = !SinglePlantMode;
    left_ = multiPlant_ ? 100 : 200;
    y_ = 250;
    // Leaves before any global setting has been changed when the printer cannot be opened.
    if (!OpenDocumentPrinter(kDocumentKindDoklady, JobTitle())) return;
    graphic_ = IsGraphicPrinter();
    // 21 item rows fit a drawn page; the text layout counts all its lines against the page length.
    perPage_ = graphic_ ? 21 : PageLength;
    // Every item code of the print takes 27 characters; the mask and the
    // price list are put back however the print ends.
    struct Restore {
        std::string mask = ItemKeyConfig.itemCodeMask;
        bool priceList = false;
        ~Restore() {
            ItemKeyConfig.itemCodeMask = mask;
            if (priceList) ClosePriceList();
        }
    } restore;
    // The fixed width of the code is what lets GraphicLine find its fields, so the mask is changed
    // before any line text is made.
    ItemKeyConfig.itemCodeMask = PadRight(27, restore.mask);
    ChooseColumns();
    // Set after ChooseColumns, which opened the list for just these two kinds.
    restore.priceList = kind_ == kKindPriceLevels || kind_ == kKindMargin;
    // The text layout counts 26 characters of the name in the multi-plant mode.
    const bool textMultiPlant = multiPlant_ && !graphic_;
    ReadTexts();
    const bool savedColours = FormColourPrinting;
    const std::int32_t savedFill = FormFillColour;
    std::unique_ptr<TFormPrinter> form;
    if (graphic_) {
        form = std::make_unique<TFormPrinter>();
        form->Init(JobTitle(), 1);
        FormColourPrinting = true;
        FormFillColour = kCaptionGrey;
        page_ = 1;
        GraphicHeader(*form);
    } else {
        TextHeader();
    }
    for (const DocumentRecord& line : records_) {
        // The page is changed when another record is waiting, so an exactly full page does not
        // cause an empty one here. The text layout goes on without a second heading, while the
        // drawn one repeats it.
        if (lines_ >= perPage_) {
            PrintNewPage();
            lines_ = 0;
            if (graphic_) {
                ++page_;
                FormFillColour = kCaptionGrey;
                y_ = 250;
                GraphicHeader(*form);
            }
        }
        if (graphic_)
            GraphicLine(*form, line);
        else
            PrintLine(LineText(line, textMultiPlant ? 26 : 30));
        ++lines_;
        quantityTotal_ += LineStockQuantity(line);
    }
    // Put back before the footer already; the Restore object covers the ways out before this
    // point.
    ItemKeyConfig.itemCodeMask = restore.mask;
    // The footer needs five lines on the same page. On a drawn page of 21, 15 item rows still
    // leave room (20), while 16 bring it to 21 and move the footer to a new page.
    if (lines_ + 5 >= perPage_) {
        PrintNewPage();
        lines_ = 0;
        if (graphic_) {
            ++page_;
            y_ = 250;
            GraphicHeader(*form);
        }
    }
    if (graphic_) {
        GraphicFooter(*form);
        FormColourPrinting = savedColours;
        FormFillColour = savedFill;
        form->RestoreMapMode();
    } else {
        TextFooter();
        // With paging on, the page is ejected without a question; otherwise the user decides.
        if (!NoPaging || AskYesNoRaw(std::string("Odstránkovat?"_win))) PrintNewPage();
    }
    ClosePrintOutput();
}

// Draws the title, page number and column captions and leaves y_ at the first row. The title comes
// as one string with a semicolon between the document and the warehouse, and without one the whole
// string is the first part.
void StockDocumentPrint::SimpleHeader(TFormPrinter& form, const std::string& title) {
    const std::size_t split = title.find(';');
    const std::string first = TrimLeftText(title.substr(0, split));
    const std::string second = split == std::string::npos ? std::string() : title.substr(split + 1);
    const TFormFontDef big = MakeArialFontDef(60, kFontBold | kFontUnderline, 0);
    const TFormFontDef medium = MakeArialFontDef(45, 0, 0);
    form.SelectFont(big);
    form.TextOut(left_, y_, first);
    form.RestoreFont();
    form.SelectFont(medium);
    form.TextOut(form.PageWidth - 300, y_, "strana: " + IntToStrPlain(page_));
    form.RestoreFont();
    // The warehouse line takes space just when there is more than one warehouse to tell apart.
    if (WarehouseCount() > 1) {
        y_ += 100;
        const TFormFontDef underlined = MakeArialFontDef(45, kFontUnderline, 0);
        form.SelectFont(underlined);
        form.TextOut(left_, y_, second);
        form.RestoreFont();
    }
    y_ += 100 + 60;
    // The same six widths as the rows in Simple; the two lists must be changed together.
    auto captions = Row({400, 560, 150, 250, 250, 300}, 60,
                        {std::string("kód položky"_win), std::string("název položky"_win),
                         std::string("měr.jedn."_win), std::string("cena/jedn."_win),
                         std::string("množství"_win), "hodnota"},
                        {CaptionFont()}, lrText | lrFill);
    form.PrintLineRects(left_, y_, captions);
}

// Prints the form with six fixed columns. It needs neither ChooseColumns nor ReadTexts, and item
// codes appear under the ordinary mask.
void StockDocumentPrint::Simple() {
    left_ = 50;
    y_ = 200;
    if (!OpenDocumentPrinter(8, JobTitle())) return;
    std::string title = type_ >= 1 && type_ <= 48 ? std::string("P Ř Í J E M K A   "_win)
                                                  : std::string("V Ý D E J K A   "_win);
    // For characteristic 6 the invoice number, when there is one, stands in the title instead of
    // the document's own.
    const std::int32_t number =
        characteristic_ == 6 && header_.invoiceNumber != 0 ? header_.invoiceNumber : header_.number;
    // The day and month are held as one number: 1412 is divided by 100 and printed as 14.12,
    // followed by the year of the working period.
    title += std::string("č. "_win) + IntToStrPlain(number) + "   ze dne " +
             RealToStr(header_.dayMonth / 100.0, 5, 2) + "." + WorkingPeriod.YearText4;
    const int position = FindWarehouseNo(header_.warehouse);
    std::string name = position > 0 ? FileToScreen(WarehouseNameAt(position)) : std::string();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    title += ";Sklad: " + WarehouseNumberText(header_.warehouse) + " - " + name;
    perPage_ = IsGraphicPrinter() ? 21 : PageLength;
    TFormPrinter form;
    form.Init(JobTitle(), 0);
    const bool savedColours = FormColourPrinting;
    const std::int32_t savedFill = FormFillColour;
    FormColourPrinting = true;
    FormFillColour = kCaptionGrey;
    page_ = 1;
    SimpleHeader(form, title);
    const std::vector<std::int32_t> widths = {400, 560, 150, 250, 250, 300};
    for (const DocumentRecord& line : records_) {
        if (lines_ >= perPage_) {
            PrintNewPage();
            lines_ = 0;
            ++page_;
            y_ = 200;
            SimpleHeader(form, title);
        }
        int unit = line.unit;
        // For invoiced movements a category other than 0 replaces the unit before the name is
        // looked up.
        if (IsInvoicedDP(line.movementType) && LineCategory(line) != 0) unit = LineCategory(line);
        const long double quantity = LineStockQuantity(line);
        const std::vector<std::string> cells = {
            ItemKeyText(line.item.View()),
            FileToScreen(line.name.View()),
            TrimLeftText(FileToScreen(UnitOfMeasureName(unit))),
            RealToStr(static_cast<double>(line.unitPrice), 10, 2),
            RealToStr(quantity, 12, 2),
            RealToStr(static_cast<double>(line.amount), 12, 2)};
        auto row = Row(widths, 60, cells, {FixedFont()}, lrText | lrAlignRight);
        // The row is built with numbers aligned right; the code and the name, its first two cells,
        // are then turned to the left.
        row->Flags = lrText | lrAlignLeft;
        row->Next->Flags = lrText | lrAlignLeft;
        form.PrintLineRects(left_, y_, row);
        amountTotal_ += static_cast<double>(line.amount);
        quantityTotal_ += quantity;
        ++lines_;
    }
    // Keeps the totals and signatures together on one page, with the same reserve of five as the
    // wide form.
    if (lines_ + 5 >= perPage_) {
        PrintNewPage();
        ++page_;
        y_ = 200;
        SimpleHeader(form, title);
    }
    // 1360 is the sum of the first four columns (400 + 560 + 150 + 250), so both totals stand
    // under quantity and value.
    auto totals =
        Row({1360, 250, 300}, 60,
            {"C E L K E M", RealToStr(quantityTotal_, 12, 2), RealToStr(amountTotal_, 12, 2)},
            {FixedFont()}, lrText | lrAlignRight);
    totals->Flags = lrText | lrAlignLeft;
    form.PrintLineRects(left_, y_, totals);
    // 1910 is the width of the whole row. Its third is 636, and the last box takes the remaining
    // 638.
    const std::int32_t third = 1910 / 3;
    auto signatures = Row({third, third, 1910 - 2 * third}, 160,
                          {"Vydal:\r\rDne:", std::string("Přijal:\r\rDne:"_win),
                           std::string("Schválil:\r\rDne:"_win)},
                          {CellFont()}, lrText | lrAlignLeft | lrTop);
    form.PrintLineRects(left_, y_, signatures);
    FormColourPrinting = savedColours;
    FormFillColour = savedFill;
    form.RestoreMapMode();
    // Form B is drawn: on a port the drawing went to the Windows printer's own job.
    if (!IsGraphicPrinter()) form.Done();
    ClosePrintOutput();
}

}  // namespace

void PrintStockDocument() {
    // StockDocumentPrint reads the file as soon as it is constructed, so a missing one has to be
    // caught before that.
    if (!DocumentFile) return;
    StockDocumentPrint print;
    print.Wide();
}

void PrintStockDocumentSimple() {
    if (!DocumentFile) return;
    StockDocumentPrint print;
    print.Simple();
}

// Moves DocumentFile to the given document and prints it in the layout its movement allows.
void PrintStockDocumentAt(int position) {
    if (!DocumentFile) return;
    DocumentFile->GoToDocument(position);
    const int characteristic = MovementCharacteristic(DocumentFile->Rec.movementType);
    // The simple form needs both the setting and one of the listed characteristics; a document
    // with characteristic 7, for example, gets the wide form even with copyLayout 1.
    const bool simple = GlobalSettings.copyLayout == 1 &&
                        (characteristic == 1 || characteristic == 2 || characteristic == 4 ||
                         characteristic == 5 || characteristic == 6 || characteristic == 11);
    if (simple)
        PrintStockDocumentSimple();
    else
        PrintStockDocument();
}

}  // namespace kavlen
