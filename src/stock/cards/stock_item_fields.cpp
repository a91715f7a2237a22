/*
 * Translates between stored bytes and typed text for two input fields built on TInpStr. SetData
 * unpacks the stored form into display text, Normalize brings the edited text to its full form and
 * GetData packs it back. TInpSklPol chooses its packing by KeyType, which the constructor takes
 * from the working period, so the period must be set before the field is created. TInpIntF keeps a
 * weight's number of decimals in RealDP, which has to match the typed text before the word is
 * packed.
 */
#include "stock/cards/stock_item_fields.h"

#include <QKeyEvent>
#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Takes pairs of first and last character: "09" allows the digits, and "  -9AZaz" allows the
// blank, the characters from - to 9 (so . and / too) and the letters. An odd last character is
// ignored.
std::bitset<256> CharsOf(std::string_view ranges) {
    std::bitset<256> allowed;
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2)
        for (int c = static_cast<unsigned char>(ranges[i]);
             c <= static_cast<unsigned char>(ranges[i + 1]); ++c)
            allowed.set(static_cast<std::size_t>(c));
    return allowed;
}

constexpr int kKeyChars = 15;
// The digits of a weight: the low 14 bits of its word.
constexpr std::int64_t kWeightDigitsMax = 16383;

std::string WithoutLeadingBlanks(std::string text) {
    // For an all-blank text the search gives npos, and the minimum turns that into erasing the
    // whole text.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    return text;
}

std::string WithoutBlanks(std::string text) {
    text = WithoutLeadingBlanks(std::move(text));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

TInpSklPol::TInpSklPol(QWidget* parent) : TInpStr(parent) {
    KeyType = static_cast<std::int16_t>(ItemKeyType());
    PadChar = RadixPadChar();
    SetTypItem(ioString);
    SetMaxLength(kKeyChars);
}

void TInpSklPol::SetData(const std::uint8_t* field) {
    // Byte 0 is the length; it is cut to 10 so that a larger one does not read past the 11-byte
    // field.
    const std::string_view key(reinterpret_cast<const char*>(field + 1),
                               std::min<std::size_t>(field[0], 10));
    std::string text;
    switch (KeyType) {
        case 1:
            SetAllowedChars(CharsOf("09"));
            SetSizeInChars(kKeyChars);
            BcdToDigitsVar(key, text, kKeyChars);
            break;
        case 2:
        case 4:
            SetSizeInChars(10);
            if (KeyType == 4) SetAllowedChars(CharsOf("09"));
            text = std::string(key);
            break;
        case 3:
            SetAllowedChars(CharsOf("  -9AZaz"));
            SetMaxLength(kKeyChars);
            text = UnpackRadix40(key);
            break;
        default:
            TInpStr::SetData(field);
            return;
    }
    SavedText = text;
    ShowText(text);
}

void TInpSklPol::GetData(std::uint8_t* field) {
    // The fill characters must be in the text before it is packed, or a short input would be
    // stored without them.
    Normalize();
    const std::string text = ScreenText();
    std::string stored;
    switch (KeyType) {
        case 1:
            DigitsToBcdVar(text, stored, 10);
            break;
        case 3:
            stored = PackRadix40(text);
            break;
        case 2:
        case 4:
            stored = text;
            break;
        default:
            TInpStr::GetData(field);
            return;
    }
    const std::size_t n = std::min<std::size_t>(stored.size(), 10);
    // Clears the field first, so that the bytes after a shorter key are zero and no rest of the
    // old key stays behind.
    std::memset(field, 0, 11);
    field[0] = static_cast<std::uint8_t>(n);
    std::memcpy(field + 1, stored.data(), n);
}

void TInpSklPol::Normalize() {
    TInpStr::Normalize();
    std::string text = ScreenText();
    if (KeyType == 3) {
        while (static_cast<int>(text.size()) < MaxLength()) text += PadChar;
        text = UpperStr(text);
    } else if (KeyType == 1) {
        // Typed 1234 becomes 123400000000000: leading blanks go, and zeros fill on the right up to
        // MaxLength.
        text = WithoutLeadingBlanks(text);
        while (static_cast<int>(text.size()) < MaxLength()) text += '0';
    }
    if (ScreenToQString(text) != this->text()) setText(ScreenToQString(text));
}

void TInpSklPol::keyPressEvent(QKeyEvent* event) {
    const std::string typed = QStringToScreen(event->text());
    if (typed.size() == 1) {
        const char c = typed[0];
        if (static_cast<unsigned char>(c) < 32 && c != 8) {
            if (event->key() != Qt::Key_Backspace) {
                TInpStr::keyPressEvent(event);  // navigation and Enter keep their meaning
                return;
            }
        }
        // A character that stands for a digit is sent on as a copy of the event with the digit as
        // its text; key and modifiers stay the same.
        const char digit = ScreenKeyToDigit(c);
        if (digit != c) {
            QKeyEvent converted(event->type(), event->key(), event->modifiers(),
                                ScreenToQString(std::string(1, digit)));
            TInpStr::keyPressEvent(&converted);
            return;
        }
    }
    TInpStr::keyPressEvent(event);
}

TInpIntF::TInpIntF(QWidget* parent) : TInpStr(parent) {
    SetTypItem(ioWord);
}

void TInpIntF::SetHmotnost(bool on) {
    hmotnost_ = on;
    SetTypItem(ioWord);
    if (on) SetRealDP(1);
    // A weight the word cannot hold is refused, never stored cut.
    CheckProc = on ? std::function<bool(const std::string&)>(
                         [this](const std::string& text) { return WeightFits(text); })
                   : nullptr;
}

// Works on the digits without the point: 1638.4 with one decimal gives 16384, one more than fits,
// and the box names 1638.3 as the limit. With four decimals the limit is 1.6383.
bool TInpIntF::WeightFits(const std::string& text) const {
    std::string digits = WithoutBlanks(text);
    const std::size_t point = digits.find('.');
    int decimals = 0;
    if (point != std::string::npos) {
        decimals = static_cast<int>(digits.size() - point - 1);
        digits.erase(point, 1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A text that is no number at all is the number check's to refuse.
    if (error != std::errc() || end != digits.data() + digits.size()) return true;
    // Missing decimals are filled up to the scale of the field: 12 with one decimal counts as 120.
    for (int i = decimals; i < RealDP(); ++i) value *= 10;
    if (value <= kWeightDigitsMax) return true;
    long double limit = kWeightDigitsMax;
    for (int i = 0; i < RealDP(); ++i) limit /= 10;
    ShowInputError(kInputAboveMax, RealToStrDec(limit, RealDP()));
    return false;
}

void TInpIntF::SetData(const std::uint8_t* field) {
    std::uint16_t w = static_cast<std::uint16_t>(field[0] | field[1] << 8);
    if (hmotnost_) {
        // Word 34002 is 2 * 16384 + 1234: three decimals and the digits 1234, shown as 1.234.
        // RealDP is set before the base class gets the bare digits.
        SetRealDP(w / 16384 + 1);
        w &= 16383;
    }
    const std::uint8_t digits[2] = {static_cast<std::uint8_t>(w & 0xFF),
                                    static_cast<std::uint8_t>(w >> 8)};
    TInpStr::SetData(digits);
}

void TInpIntF::GetData(std::uint8_t* field) {
    TInpStr::GetData(field);
    if (!hmotnost_) return;
    std::uint16_t w = static_cast<std::uint16_t>(field[0] | field[1] << 8);
    // RealDP 1 to 4 becomes 0 to 3 in the top two bits; the mask keeps the digits from reaching
    // them.
    w = static_cast<std::uint16_t>(((RealDP() - 1) << 14) | (w & 16383));
    field[0] = static_cast<std::uint8_t>(w & 0xFF);
    field[1] = static_cast<std::uint8_t>(w >> 8);
}

void TInpIntF::Normalize() {
    if (hmotnost_) {
        const std::string text = WithoutBlanks(ScreenText());
        const std::size_t point = text.find('.');
        const int decimals =
            point == std::string::npos ? 1 : static_cast<int>(text.size() - point - 1);
        // A text without a point counts as one decimal, and more than four decimals count as four,
        // the most that two bits can express.
        SetRealDP(std::clamp(decimals, 1, 4));
    }
    TInpStr::Normalize();
}

}  // namespace kavlen
