/*
 * Prints the item table of a sales document: PrintItemTableHead lays out the columns and
 * PrintItemLine fills them, one call per item. The head leaves NameWidth, LineWidth and ColumnMask
 * in the document, and the usual wide lines are built from them, so a wide head must be printed
 * before its lines. Where a price, discount or value is not to be shown, its formatter returns
 * blanks of the column's width, which lets PrintItemLine simply join the texts. A coefficient of
 * -1 turns quantities and values negative for a credit note. Print flags and program options are
 * globals, read again on each call.
 */
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/built_in_texts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "sales/print_blocks/printed_document.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/note_files.h"

namespace kavlen {

std::string PrintCurrency = std::string("Kč"_kam);

namespace {

constexpr std::int32_t kOption128 = 128;
constexpr std::int32_t kOptionItemPriceWithVat = 2048;
// With this option on, the discount is already inside LineUnitPrice, so DiscountText stays blank
// and the simple layout prints no discount line.
constexpr std::int32_t kOptionDiscountIntoPrice = 0x80000;

bool PrintFlag(std::uint16_t bit) {
    return (Ks3ParConfig.invoicePrintFlags & bit) != 0;
}
// A dependent line keeps its name and quantity, but the formatters return blanks for its VAT rate,
// prices, discount and values.
bool Hidden(const DocumentRecord& line) {
    return (line.flags & kDocDependentLine) != 0;
}
bool ZeroQuantity(const DocumentRecord& line) {
    return static_cast<long double>(line.quantity) == 0;
}
std::string Fill(int width) {
    return " " + RepeatChar('_', width - 1);
}
// Boxes setting of the text parameter file: quantities of second-unit lines in boxes.
bool BoxesSetting() {
    return ParamValues.invoiceBookSwitch;
}

// Three decimals with a final '0' blanked.
std::string Price3(long double value, int width) {
    // 12.5 in 12 columns becomes "      12.500" and then "      12.50 ". At most one zero goes,
    // and it is replaced, not cut, so the decimal points stay under each other.
    std::string text = RealToStr(value, width, 3);
    if (!text.empty() && text.back() == '0') text.back() = ' ';
    return text;
}

std::string TrimLeft(std::string text) {
    // substr with npos would throw, so a text of blanks is answered with an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The second-unit split of a main line: the line gets "po <coefficient>
// <base unit>", and the continuation carries the base unit and the stock
// quantity under it. False when the line has no second unit.
bool SplitSecondUnit(const DocumentRecord& line, double coefficient, std::string& main,
                     std::string& continuation, int nameWidth, const std::string& vat) {
    if (!LineInSecondUnit(line) || LineCategory(line) == line.unit) return false;
    const long double stock = LineStockQuantity(line) * static_cast<long double>(coefficient);
    const std::string base = UnitOfMeasureName(line.unit);
    // With boxes both quantities go on one line: main is built anew with the line's quantity in 10
    // columns and the stock quantity in 11, together as wide as the unit and quantity columns they
    // replace. False then tells the caller that there is no second line, and the prices follow
    // main directly.
    if (BoxesSetting()) {
        main = ItemNameText(line, nameWidth) + vat +
               FormatQuantity(static_cast<long double>(line.quantity) * coefficient, 10, 2) +
               FormatQuantity(stock, 11, QuantityDecimals());
        return false;
    }
    // The coefficient is kept in hundredths in the lowest six digits: 3001250 % 1000000 = 1250,
    // which prints as "po 12.50".
    const long double pack = static_cast<long double>(line.plotOrCategory % 1000000) / 100;
    main += "po " + TrimLeft(RealToStr(pack, 10, 2)) + " " + TrimLeft(base);
    // Blanks as wide as the name and the VAT text bring the base unit under the unit column. A
    // picking list passes an empty VAT text, which shortens the indent to match.
    continuation = Spaces(nameWidth + static_cast<int>(vat.size())) + PadRight(10, base) +
                   FormatQuantity(stock, 11, QuantityDecimals());
    return true;
}

// A mask laid over an empty key still leaves its separators, as in "   -   -", so the test looks
// for a letter or digit. The cast is needed because isalnum is undefined for negative char values.
bool HasItemCode(const std::string& code) {
    return std::any_of(code.begin(), code.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Whether the code of every item of the table (the line itself when the
// table's list is not at hand) fits in front of its name in the simple layout.
bool CodesFitInFrontOfNames(const std::vector<DocumentRecord>& items, const DocumentRecord& line) {
    // "000-001-23" and "Sroub" need 10 + 1 + 5 = 16 of the 30 columns. Texts and items without a
    // code do not count against the layout, but one line in a second unit moves the codes of the
    // whole table above the names.
    const auto fits = [](const DocumentRecord& r) {
        const std::string code = ItemCodeText(r);
        if (r.flags == kDocText || !HasItemCode(code)) return true;
        if (LineInSecondUnit(r) && LineCategory(r) != r.unit) return false;
        return TrimRight(code).size() + 1 + TrimRight(r.name.Str()).size() <= 30;
    };
    // all_of is true for an empty list, so without the first test a name of any length would pass
    // when no list is there.
    return items.empty() ? fits(line) : std::all_of(items.begin(), items.end(), fits);
}

// The main line's unit: the line's second unit when it is kept in one.
std::string MainUnitName(const DocumentRecord& line) {
    // The same condition as in SplitSecondUnit, less the boxes case. The two must change together,
    // or the unit printed here no longer matches the "po" text put behind it.
    if (LineInSecondUnit(line) && LineCategory(line) != line.unit && !BoxesSetting())
        return PadRight(10, UnitOfMeasureName(LineCategory(line)));
    return PadRight(10, UnitOfMeasureName(line.unit));
}

}  // namespace

// --- formatters

std::string ItemNameText(const DocumentRecord& line, int width) {
    return PadRight(width, line.name.View());
}

std::string VatRateText(const DocumentRecord& line, bool show, int vatPeriod) {
    if (ZeroQuantity(line) || Hidden(line) || !show) return Spaces(3);
    // Always the rate: a VAT code in a column titled "DPH" (5 for the basic
    // rate) reads as a rate of its own on a tax document.
    return RealToStr(VatRateForPeriod(line.vatRateCode, vatPeriod), 2, 0) + "%";
}

std::string FormatQuantity(long double value, int width, int decimals) {
    std::string text = RealToStr(value, width, decimals);
    if (decimals == 3 && !text.empty() && text.back() == '0') text.back() = ' ';
    return text;
}

std::string QuantityText(const DocumentRecord& line, double coefficient) {
    if (ZeroQuantity(line)) return Fill(11);
    return FormatQuantity(static_cast<long double>(line.quantity) * coefficient, 11,
                          QuantityDecimals());
}

double LineUnitPrice(const DocumentRecord& line, const ExchangeRate* rate) {
    double price = ConvertToHomeByRate(rate, line.salePrice);
    // discount is in hundredths of a per cent: 1000 gives the factor 0.9, and 12.5 becomes 11.25.
    // A negative one is a surcharge and raises the price. The rate is applied first, so the
    // rounding falls on the converted price.
    if (ProgramOptionOn(kOptionDiscountIntoPrice) && line.discount != 0)
        price = RoundReal(3, static_cast<long double>(price) * (1 - line.discount / 10000.0L));
    return price;
}

std::string UnitPriceText(const DocumentRecord& line, bool show, char mode,
                          const ExchangeRate* rate) {
    if (Hidden(line) || !show) return Spaces(12);
    const double price = LineUnitPrice(line, rate);
    // A zero price is a field to fill in on an order copy and prints as 0.00 in the other modes.
    if (price == 0 && mode == kPrintOrderCopy) return Fill(12);
    return Price3(price, 12);
}

std::string OtherVatPriceText(const DocumentRecord& line, bool show, int vatPeriod,
                              const ExchangeRate* rate, std::string_view suffix) {
    // The blank result has no room for the suffix; the caller that passes "*" puts this text last
    // on its line.
    if (!ProgramOptionOn(kOptionItemPriceWithVat) || !show || Hidden(line)) return Spaces(12);
    const long double price = LineUnitPrice(line, rate);
    const long double vat = VatRateForPeriod(line.vatRateCode, vatPeriod);
    // The line's own flag decides the direction: at 21 % a price of 121 with VAT gives 121 * 100 /
    // 121 = 100.00, and 100 without VAT gives 121.00.
    const double other = (line.flags & kDocPricesWithVat) != 0
                             ? RoundMoney(price * 100 / (100 + vat))
                             : RoundMoney(price * (100 + vat) / 100);
    return RealToStr(other, 12, 2) + std::string(suffix);
}

std::string LineValueBeforeDiscountText(const DocumentRecord& line, bool show, double coefficient,
                                        const ExchangeRate* rate) {
    // A zero quantity gives blanks here but '_' in LineValueText, so of the two value columns of a
    // wide table just the final one offers a field to fill in.
    if (ZeroQuantity(line) || Hidden(line) || !show) return Spaces(12);
    return RealToStr(
        static_cast<long double>(LineSaleValueBeforeDiscount(line, rate)) * coefficient, 12, 2);
}

std::string LineValueText(const DocumentRecord& line, bool show, double coefficient,
                          const ExchangeRate* rate) {
    if (Hidden(line) || !show) return Spaces(12);
    if (ZeroQuantity(line)) return Fill(12);
    return RealToStr(static_cast<long double>(LineSaleValue(line, rate)) * coefficient, 12, 2);
}

std::string DiscountText(const DocumentRecord& line, bool show, std::string_view suffix) {
    if (line.discount == 0 || Hidden(line) || ProgramOptionOn(kOptionDiscountIntoPrice) || !show)
        return Spaces(8 + static_cast<int>(suffix.size()));
    return RealToStr(line.discount / 100.0L, 8, 2) + std::string(suffix);
}

std::string ItemCodeText(const DocumentRecord& line) {
    if (!PrintFlag(kPrintItemCode)) return {};
    std::string key = ItemKeyText(line.item.View());
    // Drops the material group, the first two characters, unless its flag asks for it:
    // "0000000123" becomes "00000123" and prints as "000-001-23". A key of two characters or fewer
    // ends up empty and prints as the bare mask.
    if (MaterialGroupStorage() == 1 && !PrintFlag(kPrintMaterialGroup))
        key = key.size() > 2 ? key.substr(2) : "";
    const int length = JkpovMaskLength();
    return PadRight(length, FormatJkpovCode(key, length)) + " ";
}

// --- the head

void TPrintedDoc::PrintItemTableHead(bool wide) {
    // Starts empty so that a second head on the same document inherits no columns. The simple and
    // the site layout leave it at 0, and PrintItemLine does not read it there.
    ColumnMask = 0;
    if (!wide) {
        std::array<std::string, 21> lines =
            BuiltInDocumentTemplate();  // unless KAVLEN.RES has its own
        {
            TResKavlen texts;
            texts.Close();
            ReadDocumentClosingTexts(texts, lines);
        }
        const std::string head = OverlayText(74, PadLeft(3, PrintCurrency), lines[16]);
        PrintRule(78, true);
        PrintNormalLine(head);
        PrintRule(78, true);
        // The printing calls above do not count their lines, so the head adds them itself: 3 here,
        // 4 in the site layout, and one more for the boxes line of the usual wide one.
        LineNo += 3;
        LineWidth = 78;
        return;
    }
    const int maskLength = JkpovMaskLength();
    if (WideInvoiceItemTable()) {
        NameWidth = 30;
        std::string first = PadRight(maskLength, std::string("Číslo"_kam)) + " " +
                            PadRight(30, "Zbozi") + Spaces(5);
        first += PricesWithVat ? " Cena/MJ    Cena/MJ" : "Cena/MJ      Cena/MJ";
        first += std::string("   Množství      Daň    Sleva     Cena/MJ"_kam);
        first += "      Celkem";
        std::string second = Spaces(maskLength + 46) + "bez DPH" + "      s DPH" + Spaces(34);
        second += PricesWithVat ? "  s DPH" : "bez DPH";
        // The width is measured because the first column grows with the code mask. It is set
        // before SetupCondensedGeometry and the rules that use it.
        LineWidth = static_cast<std::int32_t>(first.size());
        SetupCondensedGeometry();
        PrintRule(LineWidth, true);
        PrintCondensedLine(first);
        PrintCondensedLine(second);
        PrintRule(LineWidth, true);
        LineNo += 4;
        return;
    }
    const bool code = PrintFlag(kPrintItemCode);
    if (code) {
        ColumnMask |= kColumnItemCode;
        // The code column costs room, so one of the two extra price columns goes. The other VAT
        // price would be blank while its option is off, so the value before discount stays; with
        // that option on, it stays only if option 128 is on and the discount is not folded into
        // the price.
        const bool beforeDiscount =
            !ProgramOptionOn(kOptionItemPriceWithVat) ||
            (ProgramOptionOn(kOption128) && !ProgramOptionOn(kOptionDiscountIntoPrice));
        ColumnMask |= beforeDiscount ? kColumnValueBeforeDiscount : kColumnOtherVatPrice;
        ColumnMask |= kColumnDiscount;
    } else {
        ColumnMask |= kColumnOtherVatPrice | kColumnValueBeforeDiscount | kColumnDiscount;
    }
    LineWidth = 111;
    SetupCondensedGeometry();
    std::string head = std::string("daň   jedn.mn.   množství"_kam);
    head += PricesWithVat ? std::string(" cena vč.DPH"_kam) : "  cena/jedn.";
    if (ColumnMask & kColumnOtherVatPrice) head += PricesWithVat ? "     bez DPH" : "  cena s DPH";
    if (ColumnMask & kColumnValueBeforeDiscount)
        head += PadLeft(12, std::string("základ-"_kam) + PrintCurrency);
    if (ColumnMask & kColumnDiscount) head += " %-slevy";
    head += PadLeft(10, PrintCurrency) + "  ";
    if (code) {
        // The name gets what is left: with a 15-character mask and 69 columns of headings it is
        // 111 - 69 - 15 - 1 = 26.
        NameWidth = 111 - static_cast<std::int32_t>(head.size()) - maskLength - 1;
        head = PadRight(maskLength + NameWidth + 1,
                        std::string("O z n a č e n í   d o d á v k y"_kam)) +
               head;
    } else {
        // One more than the 30 of the heading, because the heading's first piece is 25 wide while
        // the VAT, unit and quantity texts below it take 3 + 10 + 11 = 24.
        NameWidth = 31;
        head = PadRight(30, std::string("Označení dodávky"_kam)) + head;
    }
    head = PadLeft(111, head);
    PrintRule(111, true);
    PrintCondensedLine(head);
    if (BoxesSetting()) {
        PrintCondensedLine(Spaces(static_cast<int>(head.find("jedn.mn."))) + "krabice");
        ++LineNo;
    }
    PrintRule(111, true);
    LineNo += 3;
}

// --- the lines

void TPrintedDoc::PrintItemLine(const DocumentRecord& line, bool show, char mode, int vatPeriod,
                                double coefficient, const ExchangeRate* rate) {
    // The layout is taken from the print flag here but from an argument in PrintItemTableHead, so
    // the caller has to pass the head the same choice.
    const bool wide = PrintFlag(kPrintCondensed);
    if (ShelfOrder) {
        // GroupCount keeps the rule away from the first line, where GroupKey holds no shelf of
        // this table yet. Shelves 3, 3, 4 give one rule, before the third line.
        if (line.weight != GroupKey && GroupCount > 0)
            PrintItemTextLine(RepeatChar('-', LineWidth), wide);
        GroupKey = line.weight;
        ++GroupCount;
    }
    const std::string code = ItemCodeText(line);
    if (wide && WideInvoiceItemTable()) {
        std::string text = code + ItemNameText(line, 30) + " ";
        const std::string withVat = UnitPriceText(line, show, mode, rate);
        const std::string other = OtherVatPriceText(line, show, vatPeriod, rate, "");
        text += (line.flags & kDocPricesWithVat) != 0 ? withVat + other : other + withVat;
        text += QuantityText(line, coefficient) + " " +
                PadRight(4, TrimLeft(UnitOfMeasureName(line.unit))) + " ";
        text += VatRateText(line, show, vatPeriod) + DiscountText(line, show, "%");
        const double net = RoundMoney(LineUnitPrice(line, rate) * (1 - line.discount / 10000.0L));
        text += RealToStr(net, 12, 2) + LineValueText(line, show, coefficient, rate);
        PrintItemTextLine(text, true);
    } else if (wide) {
        // An offer prints the item's second name unless that is blank. The name is replaced in a
        // copy, as the line belongs to the caller.
        DocumentRecord named = line;
        if (mode == kPrintOffer) {
            const std::string second = ItemSecondName(line.item.View());
            if (second.find_first_not_of(' ') != std::string::npos) named.name.Assign(second, true);
        }
        const std::string vat = VatRateText(line, show, vatPeriod);
        std::string text = ItemNameText(named, NameWidth) + vat + MainUnitName(line) +
                           QuantityText(line, coefficient);
        std::string continuation;
        // After a split the first line goes out without prices, and the price columns are added to
        // the continuation, so an item shows its values once.
        if (SplitSecondUnit(named, coefficient, text, continuation, NameWidth, vat)) {
            PrintItemTextLine(text, true);
            text = continuation;
        }
        text += UnitPriceText(line, show, mode, rate);
        if (ColumnMask & kColumnOtherVatPrice)
            text += OtherVatPriceText(line, show && mode != kPrintOrderCopy, vatPeriod, rate, "");
        if (ColumnMask & kColumnValueBeforeDiscount)
            text += LineValueBeforeDiscountText(line, show, coefficient, rate);
        // A dispatch slip shows the discount even when prices are not to be shown.
        if (ColumnMask & kColumnDiscount)
            text += DiscountText(line, show || mode == kPrintDispatchSlip, "");
        text += LineValueText(line, show, coefficient, rate);
        // Padding on the left keeps the last column at the table's edge: a code text of 16 leaves
        // 111 - 16 = 95 columns for the 94 that a name of 26 gives, so one blank falls between
        // code and name.
        if (!code.empty())
            text = continuation.empty()
                       ? code + PadLeft(LineWidth - static_cast<int>(code.size()), text)
                       : PadLeft(LineWidth, text);
        PrintItemTextLine(text, true);
    } else {
        const bool picking = mode == kPrintPickingList;
        // The codes stand in front of the names where every item's code and
        // name fit the name's column, so that a code reads as the item's own,
        // not as a line number; else (and a bare mask without a code) on a
        // line above, as everywhere in one table.
        const bool codeInFront = !picking && !ShowOtherVatPrice && HasItemCode(code) &&
                                 CodesFitInFrontOfNames(Items ? *Items : ItemList, line);
        const std::string designation = TrimRight(code) + " " + TrimRight(line.name.Str());
        if (!picking && !codeInFront && (!code.empty() || ShowOtherVatPrice)) {
            // The price starts one column before the unit price below it, at 53 against 30 + 3 +
            // 10 + 11 = 54. With two decimals against three, the decimal points fall into the same
            // column.
            std::string text = PadRight(53, code);
            if (ShowOtherVatPrice && !Hidden(line))
                text += OtherVatPriceText(line, show, vatPeriod, rate, "*");
            PrintItemTextLine(text, false);
        }
        const std::string vat = picking ? std::string() : VatRateText(line, show, vatPeriod);
        std::string text = (codeInFront ? PadRight(30, designation) : ItemNameText(line, 30)) +
                           vat + MainUnitName(line) + QuantityText(line, coefficient);
        if (picking) text = code + text;
        std::string continuation;
        if (SplitSecondUnit(line, coefficient, text, continuation, 30, vat)) {
            PrintItemTextLine(text, false);
            text = picking ? Spaces(JkpovMaskLength() + 1) + continuation : continuation;
        }
        const bool discountIntoPrice = ProgramOptionOn(kOptionDiscountIntoPrice);
        if (!picking) {
            text += UnitPriceText(line, show, mode, rate);
            // Without the option the line shows the value before discount and the discount follows
            // on a line of its own, so the two values add up to the net one, as with 125.00 and
            // -12.50.
            text += discountIntoPrice ? LineValueText(line, show, coefficient, rate)
                                      : LineValueBeforeDiscountText(line, show, coefficient, rate);
        }
        PrintItemTextLine(text, false);
        if (!picking && !discountIntoPrice && line.discount != 0 && show && !Hidden(line)) {
            const long double before =
                static_cast<long double>(LineSaleValueBeforeDiscount(line, rate)) * coefficient;
            // 31 + 12 columns reach the quantity column, where the percentage goes. A discount of
            // 1000 on 125.00 prints 10 per cent, the base 125.00 and -12.50.
            std::string discount =
                PadRight(31, line.discount > 0 ? "Sleva" : std::string("Přirážka"_kam)) +
                PadLeft(12, "%");
            discount += FormatQuantity(std::abs(line.discount) / 100.0L, 11, QuantityDecimals());
            discount +=
                Price3(before, 12) + RealToStr(-DiscountAmount(line.discount, before), 12, 2);
            PrintItemTextLine(discount, false);
        }
    }
    // The item's own text comes last in each layout and does not depend on `show` or the mode.
    const std::string itemText = TrimRight(ItemSpecText(line.item.View()));
    if (!itemText.empty()) PrintItemTextLine(itemText, wide);
}

}  // namespace kavlen
