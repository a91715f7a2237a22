/*
 * Converts stock item keys between typed, stored and displayed text, and builds the warehouse
 * numbers, masked codes and column headings used beside them. Functions without a type argument
 * read the key type from the global WorkingPeriod, so their result changes with the period. Typed
 * text goes through TextToItemKey into the stored form, and ItemKeyToText turns that back into at
 * most 15 characters, which FormatItemCode lays into a mask. Masks, widths and switches come from
 * the global ItemKeyConfig at the time of the call, so it must be filled first.
 */
#include "core/program/item_keys.h"

#include <cstdlib>
#include <optional>

#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"

namespace kavlen {

ItemKeySettings ItemKeyConfig;
std::string CurrentWarehouse = "00/000";

namespace {

constexpr int kDisplayKeyLength = 15;
constexpr int kTextKeyLength = 10;
constexpr int kPackedDigitsLength = 8;
constexpr int kPackedRadixLength = 10;

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

// Day 1 of a start month "YYYYMM" or "YYYY" (January); nothing for an empty or
// malformed text.
std::optional<DateNum> StartMonthDay(std::string_view text) {
    // The digit test comes before the conversions, so "20x5" counts as no start month instead of a
    // wrong year.
    if ((text.size() != 6 && text.size() != 4) || !IsAllDigits(text)) return std::nullopt;
    int year = TextToLong(text.substr(0, 4));
    int month = text.size() == 6 ? TextToLong(text.substr(4, 2)) : 1;
    if (month < 1 || month > 12) return std::nullopt;
    return EncodeDateNum(1, static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(year));
}

// Walks a mask: every "$" takes the next character of the text (a blank when
// the text is used up), other characters are copied.
std::string ApplyMask(std::string_view mask, std::string_view text) {
    // The mask alone sets the length of the result: "$$-$$$" with "12345" gives "12-345", with
    // "12" it gives "12-" and three blanks, and text beyond the last "$" is dropped.
    std::string result;
    result.reserve(mask.size());  // one character for each of the mask's
    std::size_t next = 0;
    for (char m : mask) {
        if (m == '$')
            result.push_back(next < text.size() ? text[next++] : ' ');
        else
            result.push_back(m);
    }
    return result;
}

}  // namespace

// --- key type

int ItemKeyType() {
    return WorkingPeriod.ItemKeyType;
}

int ItemKeyTypeForPeriod(int year, int month) {
    DateNum day = EncodeDateNum(1, static_cast<std::uint16_t>(month),
                                ExpandYear(static_cast<std::uint16_t>(year)));
    int result = ItemKeyConfig.overrideKeyType != 0 ? ItemKeyConfig.overrideKeyType
                                                    : ItemKeyConfig.defaultKeyType;
    std::optional<DateNum> latest;
    for (int k = 1; k <= 3; ++k) {
        std::optional<DateNum> start = StartMonthDay(ItemKeyConfig.keyTypeStart[k - 1]);
        // Both comparisons are strict. A start month takes effect only in the month after it:
        // start 200501 is not before 1 January 2005 but is before 1 February. Of two equal start
        // months the lower type stays, because the later one in the loop is not greater.
        if (start && *start < day && (!latest || *start > *latest)) {
            latest = start;
            result = k;
        }
    }
    return result;
}

std::string ItemKeyTypeName(int type) {
    switch (type) {
        case 1:
            return "numerický"_win;
        case 2:
            return "alfanumerický"_win;
        case 3:
            return "radix";
        case 4:
            return "numerický N"_win;
        default:
            return {};
    }
}

char ItemKeyPadChar(int type) {
    if (type == 1) return '0';
    // The filler of radix keys depends on the site, unlike the fixed ones of the other types.
    if (type == 3) return RadixPadChar();
    return ' ';
}

char ItemKeyTypeLetter(int type) {
    if (type == 1) return 'P';
    if (type == 3) return 'A';
    return 'S';
}

std::string EmptyItemKey(int type) {
    switch (type) {
        case 1:
            // Packing the zeros, rather than filling with zero bytes, keeps the closing half-byte
            // that a packed key of 15 digits carries: the last byte is 0x0F.
            return DigitsToBcd(std::string(kDisplayKeyLength, '0'));
        case 2:
        case 4:
            return Spaces(kTextKeyLength);
        case 3:
            return std::string(kPackedRadixLength, '\0');
        default:
            return {};
    }
}

std::string ItemKeyTypeName() {
    return ItemKeyTypeName(ItemKeyType());
}
char ItemKeyPadChar() {
    return ItemKeyPadChar(ItemKeyType());
}
char ItemKeyTypeLetter() {
    return ItemKeyTypeLetter(ItemKeyType());
}
std::string EmptyItemKey() {
    return EmptyItemKey(ItemKeyType());
}

// --- conversions

std::string ItemKeyToText(std::string_view storedKey, int type) {
    switch (type) {
        case 1:
            if (storedKey.size() == kPackedDigitsLength)
                return Cut(BcdToDigits(storedKey), kDisplayKeyLength);
            // A key of the wrong length is not unpacked; it leaves the switch and is shown as it
            // stands, cut to 15.
            break;
        case 2:
        case 4:
            return PadRight(kDisplayKeyLength, storedKey);
        case 3:
            if (storedKey.size() == kPackedRadixLength)
                return PadRight(kDisplayKeyLength, UnpackRadix40(storedKey));
            break;
        default:
            break;
    }
    return Cut(storedKey, kDisplayKeyLength);
}

std::string ItemKeyText(std::string_view storedKey) {
    return ItemKeyToText(storedKey, ItemKeyType());
}

// For types 1 and 3 the length alone tells whether the text is already packed: 8 characters for
// type 1 and 10 for type 3 come back unchanged. Other lengths are first completed to 15, so "123"
// is packed as "123000000000000".
std::string TextToItemKey(std::string_view text, int type) {
    switch (type) {
        case 1:
            if (text.size() == kPackedDigitsLength) return std::string(text);
            return DigitsToBcd(PadRightCh(text, kDisplayKeyLength, '0'));
        case 2:
        case 4:
            return PadRight(kTextKeyLength, text);
        case 3:
            if (text.size() == kPackedRadixLength) return std::string(text);
            return PackRadix40(PadRight(kDisplayKeyLength, text));
        default:
            return {};
    }
}

std::string ItemKeyFromText(std::string_view text) {
    return TextToItemKey(text, ItemKeyType());
}

std::string NormalizeItemKey(std::string_view text) {
    switch (ItemKeyType()) {
        case 1:
            // Codes are aligned left, so the zeros go behind: "12" becomes "120000000000000", not
            // a number with leading zeros.
            return PadRightCh(text, kDisplayKeyLength, '0');
        case 2:
        case 4:
            return PadRight(kTextKeyLength, text);
        case 3:
            return UpperStr(PadRightCh(text, kDisplayKeyLength, RadixPadChar()));
        default:
            return std::string(text);
    }
}

std::string ItemKeyOfNumber3(int n) {
    // 7 becomes "007" and then "007000000000000". The full 15 characters also keep the text clear
    // of the packed lengths 8 and 10; types 2 and 4 cut it to "0070000000".
    return ItemKeyFromText(PadRightCh(IntToStrZero(n, 3), kDisplayKeyLength, '0'));
}

void StripSearchPrefix(std::string& text) {
    if (SearchPrefixStripped() && !text.empty()) text.erase(0, 1);
}

bool IncrementItemCode(std::string& text, int length, std::string_view reference) {
    std::string b = Cut(text, kDisplayKeyLength);
    // Counts up from the right: a 9 turns to 0 and carries on, any other character moves to its
    // successor and ends the loop. "0199" gives "0200" and "12A" gives "12B"; "999" wraps to "000"
    // without growing.
    for (std::size_t i = b.size(); i-- > 0;) {
        if (b[i] == '9') {
            b[i] = '0';
            continue;
        }
        ++b[i];
        break;
    }
    std::size_t limit = length < 0 ? 0 : static_cast<std::size_t>(length);
    // The successor is padded or cut to the length of the reference, so trailing blanks there do
    // not matter, and a shorter reference is compared with the beginning only.
    if (PadRight(static_cast<int>(reference.size()), b) == reference) {
        text = Cut(b, limit);
        return true;
    }
    // Without a match the text itself, not its successor, gets one more place: "0199" becomes
    // "01990". Once the code fills the places of the mask, the text stays untouched.
    if (static_cast<int>(b.size()) < CountMaskPlaces()) {
        text = Cut(text + "0", limit);
        return true;
    }
    return false;
}

// --- masks

std::string FormatItemCode(std::string_view storedKey) {
    // Every character of the mask gives one: the mask's first 20 make the 20 kept.
    return ApplyMask(std::string_view(ItemKeyConfig.itemCodeMask).substr(0, 20),
                     ItemKeyText(storedKey));
}

std::string FormatJkpovCode(std::string_view code, int n) {
    std::string_view mask = ItemKeyConfig.productCodeMask;
    // The limit cuts the mask, not the finished text: 7 leaves "$$$-$$$", so "1234" gives "123-4"
    // and two blanks. A negative n gives an empty text.
    return ApplyMask(mask.substr(0, n < 0 ? 0 : static_cast<std::size_t>(n)), code);
}

int CountMaskPlaces() {
    int count = 0;
    for (char c : ItemKeyConfig.itemCodeMask) count += c == '$';
    return count;
}

// --- warehouse numbers

int CurrentWarehouseNumber() {
    std::string_view text = CurrentWarehouse;
    // The centre is read from the end and the plant from the start, so "01/005" gives 1 * 1000 + 5
    // = 1005.
    std::string_view last = text.size() > 3 ? text.substr(text.size() - 3) : text;
    return TextToLong(text.substr(0, 2)) * 1000 + TextToLong(last);
}

std::string WarehouseNumberText(int n) {
    return IntToStrZero(n / 1000, 2) + "/" + IntToStrZero(n % 1000, 3);
}

std::string WarehouseDisplayText(int n) {
    n = std::abs(n);
    // Three blanks take the place of "ZZ/", which keeps the six-character width of the full form.
    if (SinglePlantMode) return "   " + IntToStrZero(WarehouseCentre(n), 3);
    return WarehouseNumberText(n);
}

bool CheckWarehouseText(std::string& text, int length) {
    // The order matters: blanks go first, then one or two characters are filled to three, then
    // three get the plant. "5" passes through "005" to "00/005". The text is changed in place even
    // when the answer is false.
    text = StripChar('R', ' ', text);
    if (text.size() == 1 || text.size() == 2) text = PadLeftCh(text, 3, '0');
    if (text.size() == 3) text = "00/" + text;
    if (length >= 0 && text.size() > static_cast<std::size_t>(length))
        text.resize(static_cast<std::size_t>(length));
    // ZZ/SSS: the plant in characters 1-2, the slash in 3, the centre behind.
    std::string_view view = text;
    if (view.size() < 3 || view[2] != '/') return false;
    // The last three characters must be digits, which refuses "00/1/5", the completed form of a
    // typed "1/5".
    return IsAllDigits(view.substr(0, 2)) &&
           IsAllDigits(view.substr(view.size() - std::min<std::size_t>(3, view.size())));
}

int WarehousePlant(int n) {
    return n / 1000;
}
int WarehouseCentre(int n) {
    return n % 1000;
}
void SetWarehousePlant(int& n, int plant) {
    // The remainder keeps the centre: 12345 with plant 7 gives 7345.
    n = plant * 1000 + n % 1000;
}
void SetWarehouseCentre(int& n, int centre) {
    // The integer division drops the old centre before the multiplication: 7345 with centre 1
    // gives 7001. A centre outside 0 to 999 would spill into the plant.
    n = n / 1000 * 1000 + centre;
}

int MaterialGroupStorage() {
    // The INI value wins over the parameter record; 0 means it was not set.
    return ItemKeyConfig.iniMaterialGroupStorage != 0 ? ItemKeyConfig.iniMaterialGroupStorage
                                                      : ItemKeyConfig.paramMaterialGroupStorage;
}

// --- fitted texts and headings

std::string FitToWidth(std::string_view text, int n) {
    return PadRight(n, text);
}

std::string ItemNameField(std::string_view name) {
    return FitToWidth(name, ItemKeyConfig.itemNameLength);
}

std::string DocumentNumberHeading() {
    return PadLeft(DocumentNumberLength(), GetProgText(1000, 2, "doklad"));
}

std::string NameColumnHeading(int n) {
    return PadRight(n, GetProgText(8, 1, "n á z e v"_win));
}

std::string ItemNameHeading() {
    return NameColumnHeading(ItemKeyConfig.itemNameLength);
}

std::string ItemCodeHeading() {
    // Eight is the width of the shortest heading, so a short mask does not cut it. The steps at 12
    // and 16 are where the longer texts first fit; the default mask of 18 takes the 16-character
    // text and two blanks. Above 20 the heading stays blank.
    int w = std::max<int>(8, static_cast<int>(ItemKeyConfig.itemCodeMask.size()));
    std::string text;
    if (w <= 11)
        text = GetProgText(8, 2, "skl.pol.");
    else if (w <= 15)
        text = GetProgText(8, 3, "skl. položka"_win);
    else if (w <= 20)
        text = GetProgText(8, 4, "skladová položka"_win);
    return PadRight(w, text);
}

std::string CardNameAndKeyText(const StockCardRecord& card) {
    // The upper-casing works on a copy, so the card keeps its name as stored.
    std::string name = card.name.Str();
    UpperCaseCz(name, kKamenicky);
    return PadRight(30, name) + ItemKeyText(card.item.View());
}

std::string StockListHeader(bool withPrices, int& nameStart) {
    return StockListHeader(withPrices, ItemKeyConfig.stationItemNames, nameStart);
}

std::string StockListHeader(bool withPrices, bool names, int& nameStart) {
    // This mode drops the price column even when the caller asks for it.
    if (ItemKeyConfig.tarmekMode) withPrices = false;
    std::string line = "  " + ItemCodeHeading();
    if (ItemKeyConfig.fiveBlankColumn) line += "     ";
    if (names) line += " " + ItemNameHeading();
    // Taken after the optional columns, so it is the offset just behind the item code, or behind
    // the name column when names are shown. With the default mask and neither option it is 2 + 18
    // = 20.
    nameStart = static_cast<int>(line.size());
    if (withPrices) line += GetProgText(8, 5, "     cena/j.");
    line += GetProgText(8, 6, "     množství"_win);
    line += names ? std::string(" ") : std::string("   blokováno       volné"_win);
    if (ItemKeyConfig.tarmekMode) line += "   proplatit";
    line += " ";
    return line;
}

// The key is cut by position: 4 digits of supplier, 5 characters of warehouse, 15 of item.
int SupplierGoodsKeySupplier(std::string_view key) {
    return TextToLong(key.substr(0, 4));
}
std::string SupplierGoodsKeyWarehouse(std::string_view key) {
    // The length test is needed because substr throws when its start lies beyond the end; a short
    // key gives an empty part.
    return key.size() > 4 ? Cut(key.substr(4), 5) : std::string();
}
std::string SupplierGoodsKeyItem(std::string_view key) {
    return key.size() > 9 ? Cut(key.substr(9), 15) : std::string();
}

std::string Left8Padded(std::string_view text) {
    return PadRight(8, text);
}

std::string PostalCodeText(int n) {
    // 60200 splits into 602 and 0, shown as "602 00".
    return IntToStrZero(n / 100, 3) + " " + IntToStrZero(n % 100, 2);
}

std::string ZeroPadded6Text(std::string_view text) {
    std::string digits = StripChar('L', ' ', text);
    if (digits.size() < 6) digits = PadLeftCh(digits, 6, '0');
    // Six digits are set right in a width of 8; a longer number widens the field instead of losing
    // characters.
    return PadLeft(std::max<int>(8, static_cast<int>(digits.size())), digits);
}

std::string NumberZeroPadded6Text(int n) {
    // The leading blanks of the 8-wide number are stripped again before the zeros go in, so 42
    // gives two blanks and "000042".
    return ZeroPadded6Text(IntToStrWidth(n, 8));
}

}  // namespace kavlen
