/*
 * Drives a TInpStr inside a real dialog, and once on a plain form, and checks it from outside: the
 * record bytes it reads and writes, the text it shows, where the focus goes, and the boxes and
 * beeps it raises. FieldDialog sets the field up for a type and size. Two tables, one of record
 * forms and one of limits, feed the parameterised tests, and single tests cover padding, display
 * states, keys and the look-up. Tests that send keys or move the focus show the form with
 * ShowActive first. MessageBoxScript records the boxes and beeps. InputFieldCalls and
 * CalculatorKey are program-wide, so a test that replaces an entry of the call table puts it back
 * before it ends.
 */
#include "ui/dialogs/input_field.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ShowActive;
using testing::TypeScreenText;

// A dialog with one typed field of up to 16 record bytes.
struct FieldDialog {
    // The type goes in before the size because SetTypItem may set a width of its own (ioPackNum
    // sets 15), and the size asked for here has to win. SetSizeInChars also sets MaxLength,
    // without which SetData ends the program. The dialog is the field's Qt parent and deletes it.
    explicit FieldDialog(TTypItem type, int realDP = 0, int size = 8) : dialog(nullptr, 16) {
        field = new TInpStr(&dialog);
        field->setGeometry(10, 10, 100, 22);
        field->SetTypItem(type);
        field->SetSizeInChars(size);
        field->SetRealDP(realDP);
    }
    std::array<std::uint8_t, 16> Get() {
        std::array<std::uint8_t, 16> bytes{};
        // The filler makes untouched bytes recognisable: whatever GetData does not write still
        // reads 0xEE, which is how the tests notice a write past the field.
        bytes.fill(0xEE);
        field->GetData(bytes.data());
        return bytes;
    }
    std::string Shown() const {
        std::string text = field->ScreenText();
        // An all-blank text gives npos, and substr would throw on that; the min turns it into the
        // text's size, so the result is empty.
        return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    }
    // A second word field below the first, for the focus to go to.
    TInpStr* AddSecondField() {
        auto* second = new TInpStr(&dialog);
        second->SetTypItem(ioWord);
        second->SetSizeInChars(5);
        second->setGeometry(10, 40, 60, 22);
        return second;
    }
    // Needs the dialog shown and active, or the focus does not arrive. Selecting the whole text
    // first makes the typed characters replace the old value rather than join it.
    void Type(std::string_view text) {
        field->setFocus();
        field->selectAll();
        TypeScreenText(field, text);
    }
    TDialogSet dialog;
    TInpStr* field;
};

// Takes int so that the tables can list characters and computed date bytes without a narrowing
// error in the braces; the cast keeps the low 8 bits of each.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> v;
    for (int b : list) v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

std::vector<std::uint8_t> RealBytes(double value) {
    Real48 r(value);
    return {r.bytes, r.bytes + 6};
}

struct BindingCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters, digits and underscores.
    const char* name;
    TTypItem type;
    int realDP;
    int size;
    std::vector<std::uint8_t> record;  // what SetData reads
    std::string shown;                 // the text without its leading blanks
    std::string typed;                 // typed over the text
    std::vector<std::uint8_t> stored;  // what GetData writes after typing
    // Defaults to the size of the expected bytes, so it must stay declared after `stored`, members
    // being initialised in that order. A case gives it explicitly when GetData's meaningful bytes
    // are fewer than the field's size, as with packed digits.
    std::size_t dataSize = stored.size();
};

// Found by GoogleTest through the type's namespace; failure output then shows the case name rather
// than a dump of the struct's bytes.
void PrintTo(const BindingCase& c, std::ostream* os) {
    *os << c.name;
}

class BindingTest : public ::testing::TestWithParam<BindingCase> {};

// Runs one case both ways: record to text through SetData, then typed text to record through
// Normalize and GetData. Only as many bytes as the case lists are compared, so the tail of a
// packed field is not checked. The byte just after DataSize must still hold the filler, which
// requires DataSize to stay below 16.
TEST_P(BindingTest, ShowsTypesAndStoresTheRecordForm) {
    const BindingCase& c = GetParam();
    FieldDialog d(c.type, c.realDP, c.size);
    ASSERT_TRUE(ShowActive(&d.dialog));
    EXPECT_EQ(d.field->DataSize(), c.dataSize);
    std::array<std::uint8_t, 16> record{};
    std::copy(c.record.begin(), c.record.end(), record.begin());
    d.field->SetData(record.data());
    EXPECT_EQ(d.Shown(), c.shown);
    d.Type(c.typed);
    d.field->Normalize();
    auto stored = d.Get();
    EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(),
                                        stored.begin() + static_cast<long>(c.stored.size())),
              c.stored);
    EXPECT_EQ(stored[c.dataSize], 0xEE) << "nothing written past the field";
}

const DateNum kMarch5 = EncodeDateNum(5, 3, 2024);

// Numbers are stored times 10^RealDP, low byte first: 39 30 is 0x3039 = 12345, shown with two
// decimals as 123.45, and typing 7 stores 700 = 0x02BC. A typed comma counts as the decimal point.
// Packed digits begin with the count of packed bytes, and an odd digit count is filled with F: 987
// gives 2, 98, 7F. That field still occupies (15 + 2) / 2 + 1 = 9 bytes, hence the explicit size.
// A string is padded with blanks to MaxLength, so xyz in 4 characters is stored with length 4.
INSTANTIATE_TEST_SUITE_P(
    Types, BindingTest,
    ::testing::Values(
        BindingCase{"WordTwoDecimals", ioWord, 2, 8, Bytes({0x39, 0x30}), "123.45", "7",
                    Bytes({0xBC, 0x02})},
        BindingCase{"Byte", ioByte, 0, 3, Bytes({200}), "200", "255", Bytes({255})},
        BindingCase{"IntegerNegative", ioInteger, 0, 6, Bytes({0xFB, 0xFF}), "-5", "-300",
                    Bytes({0xD4, 0xFE})},
        BindingCase{"LongintOneDecimal", ioLongint, 1, 10, Bytes({0x40, 0xE2, 0x01, 0x00}),
                    "12345.6", "1.5", Bytes({15, 0, 0, 0})},
        BindingCase{"LongWordReadAsSigned", ioLongWord, 0, 11, Bytes({0xFF, 0xFF, 0xFF, 0xFF}),
                    "-1", "2147483647", Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
        BindingCase{"Real", ioReal, 2, 10, RealBytes(12.5), "12.50", "3,25", RealBytes(3.25)},
        BindingCase{"Date", ioDate, kDateLong, 10, Bytes({kMarch5 & 0xFF, kMarch5 >> 8}),
                    "05.03.2024", "6.3.2024", Bytes({(kMarch5 + 1) & 0xFF, (kMarch5 + 1) >> 8})},
        BindingCase{"HexByte", ioHexByte, 0, 2, Bytes({0xAB}), "AB", "1F", Bytes({0x1F})},
        BindingCase{"HexWordHighByteFirst", ioHexWord, 0, 4, Bytes({0xAB, 0x12}), "12AB", "F",
                    Bytes({0x0F, 0x00})},
        BindingCase{"PackedDigits", ioPackNum, 0, 15, Bytes({3, 0x12, 0x34, 0x5F}), "12345", "987",
                    Bytes({2, 0x98, 0x7F}), 9},
        BindingCase{"StringPaddedToItsLength", ioString, 0, 4, Bytes({2, 'A', 'B', 0, 0}), "AB",
                    "xyz", Bytes({4, 'x', 'y', 'z', ' '})}),
    [](const auto& info) { return std::string(info.param.name); });

// The field starts 8 characters wide; choosing the packed type alone must widen it to 15, from
// which DataSize follows as (15 + 2) / 2 + 1 = 9.
TEST(InputField, PackedFieldIsFifteenDigitsWide) {
    FieldDialog d(ioString);
    d.field->SetTypItem(ioPackNum);
    EXPECT_EQ(d.field->SizeInChars(), 15);
    EXPECT_EQ(d.field->DataSize(), 9);
}

struct CheckCase {
    const char* name;
    TTypItem type;
    int realDP;
    int size;
    const char* text;
    bool valid;
    // Ends in a blank where the error carries no limit, because the box text is the message, a
    // blank and an empty value.
    std::string message;  // of ShowRangeError when refused
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckNumberTest : public ::testing::TestWithParam<CheckCase> {};

// CheckNumber has to run first, since it sets the ErrorLimit that ShowRangeError turns into the
// message. The dialog need not be shown, as the text is passed in directly.
TEST_P(CheckNumberTest, RefusesWithTheMessageOfTheLimit) {
    const CheckCase& c = GetParam();
    FieldDialog d(c.type, c.realDP, c.size);
    MessageBoxScript script;
    EXPECT_EQ(d.field->CheckNumber(c.text), c.valid);
    if (!c.valid) {
        d.field->ShowRangeError();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, c.message);
        EXPECT_EQ(script.Beeps(), 1);
    }
}

// Values sit at or just past the edges. For a real of 8 characters with 2 decimals, the point and
// decimals take 3, leaving 5 integer digits: 12345.67 passes, while 123456.7 is refused although
// it is also 8 characters long. 2147483648 does not fit a signed 32-bit number, so it is reported
// as a malformed number and not as above a maximum. The lower limit of ioShortint is -127, so -128
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Limits, CheckNumberTest,
    ::testing::Values(CheckCase{"WordTooManyDecimals", ioWord, 2, 8, "1.234", false,
                                std::string("Špatný tvar čísla "_win)},
                      CheckCase{"WordTwoDecimals", ioWord, 2, 8, "1.23", true, ""},
                      CheckCase{"IntegerAbove", ioInteger, 0, 6, "40000", false,
                                std::string("Max. povolená hodnota je 32767"_win)},
                      CheckCase{"IntegerBelow", ioInteger, 0, 6, "-40000", false,
                                std::string("Min. povolená hodnota je -32768"_win)},
                      CheckCase{"ByteAbove", ioByte, 0, 3, "300", false,
                                std::string("Max. povolená hodnota je 255"_win)},
                      CheckCase{"ShortintBelowIsMinus127", ioShortint, 0, 4, "-128", false,
                                std::string("Min. povolená hodnota je -127"_win)},
                      CheckCase{"LongWordLargest", ioLongWord, 0, 11, "2147483647", true, ""},
                      CheckCase{"LongWordBeyondSigned", ioLongWord, 0, 11, "2147483648", false,
                                std::string("Špatný tvar čísla "_win)},
                      CheckCase{"RealIntegerDigitsFit", ioReal, 2, 8, "12345.67", true, ""},
                      CheckCase{"RealTooManyIntegerDigits", ioReal, 2, 8, "123456.7", false,
                                std::string("Špatný tvar čísla "_win)},
                      CheckCase{"RealTooManyDecimals", ioReal, 2, 8, "1.234", false,
                                std::string("Špatný tvar čísla "_win)},
                      CheckCase{"DateInvalid", ioDate, kDateLong, 10, "31.02.2024", false,
                                std::string("Neexistující datum! "_win)},
                      CheckCase{"DateNoSuchMonth", ioDate, kDateShort, 8, "01.13.26", false,
                                std::string("Neexistující datum! "_win)},
                      CheckCase{"DateLeapDay", ioDate, kDateLong, 10, "29.02.2028", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// With NumString on, a short text is filled on the right with RightPadChar: 311 becomes 311000 in
// 6 characters. LeadingZeroes turns the filling to the left, so 0042 becomes 000042. setText does
// not normalise, hence the explicit calls.
TEST(InputField, NumberStringsArePaddedAsConfigured) {
    FieldDialog d(ioString, 0, 6);
    d.field->SetNumString(true);
    d.field->setText(QStringLiteral("311"));
    d.field->Normalize();
    EXPECT_EQ(d.field->ScreenText(), "311000");
    d.field->SetLeadingZeroes(true);
    d.field->setText(QStringLiteral("0042"));
    d.field->Normalize();
    EXPECT_EQ(d.field->ScreenText(), "000042");
}

// The length byte is 2, not the field's 6, and the byte after the two characters keeps the filler.
// Without StripRight the string would be padded to MaxLength. The text is set in the screen code
// page and must come out in the input code page.
TEST(InputField, StripRightWritesOnlyTheTextAndConvertsToTheInputPage) {
    FieldDialog d(ioString, 0, 6);
    d.field->StripRight = true;
    d.field->setText(ScreenToQString("Žá"_win));
    auto bytes = d.Get();
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[1]), 2), std::string("Žá"_kam));
    EXPECT_EQ(bytes[3], 0xEE);
}

// SetTypDate widens the field from 8 to 10 characters. GetData completes the text itself, without
// a prior Normalize: 5.3 is stored as 5 March of the current year.
TEST(InputField, DateIsCompletedFromToday) {
    FieldDialog d(ioDate);
    d.field->SetTypDate(daDDMMYYYY);
    EXPECT_EQ(d.field->SizeInChars(), 10);
    d.field->setText(QStringLiteral("5.3"));
    auto bytes = d.Get();
    EXPECT_EQ(bytes[0] | bytes[1] << 8, EncodeDateNum(5, 3, TodayParts().year));
}

// While blanked, GetData must deliver the kept value and not read the empty text, or saving the
// dialog would lose it. The bytes 34 12 are 0x1234 = 4660, which ShowItem brings back.
TEST(InputField, BlankedFieldKeepsItsValue) {
    FieldDialog d(ioWord, 0, 5);
    std::uint8_t value[2] = {0x34, 0x12};
    d.field->SetData(value);
    d.field->HideItem();
    EXPECT_TRUE(d.field->text().isEmpty());
    auto bytes = d.Get();
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    d.field->ShowItem();
    EXPECT_EQ(d.Shown(), "4660");
}

// A key outside the type's characters is not taken, and not without a word:
// each such key beeps.
TEST(InputField, TypingKeepsToTheTypesCharacters) {
    MessageBoxScript script;
    FieldDialog d(ioReal, 2, 10);
    ASSERT_TRUE(ShowActive(&d.dialog));
    // The letters a and x are refused, one beep each, and the comma is taken as a point. The
    // filter looks at single characters and not at the number's form, so the trailing minus gets
    // in.
    d.Type("a1,5x-");
    EXPECT_EQ(d.field->ScreenText(), "1.5-");
    EXPECT_EQ(script.Beeps(), 2);
    FieldDialog w(ioWord, 0, 5);
    ASSERT_TRUE(ShowActive(&w.dialog));
    w.Type("12.-3");
    EXPECT_EQ(w.field->ScreenText(), "123");
    // The script counts across both dialogs: two beeps from the real field and two more for the
    // point and the minus in the word field.
    EXPECT_EQ(script.Beeps(), 4);
    EXPECT_TRUE(script.Boxes().empty());
}

// A plain QLineEdit would delete the whole selection; entering a field selects its text, so this
// keeps one Backspace from wiping the value.
TEST(InputField, BackspaceOverTheWholeTextDeletesTheLastCharacter) {
    FieldDialog d(ioString, 0, 8);
    ASSERT_TRUE(ShowActive(&d.dialog));
    d.field->setText(QStringLiteral("ABCD"));
    d.field->setFocus();
    d.field->selectAll();
    QTest::keyClick(d.field, Qt::Key_Backspace);
    EXPECT_EQ(d.field->ScreenText(), "ABC");
}

// Leaves out SetSizeInChars, so MaxLength is still 0 when SetData runs. Under test the fatal end
// arrives as a ProgramEnded exception, which can be caught after the box has been recorded.
TEST(InputField, MissingMaxLengthEndsTheProgram) {
    TDialogSet dialog(nullptr, 4);
    auto* field = new TInpStr(&dialog);
    field->SetTypItem(ioWord);
    MessageBoxScript script;
    std::uint8_t bytes[2] = {};
    try {
        field->SetData(bytes);
        FAIL() << "no fatal end";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Není zadáno MaxLength!!!"_win);
}

// Leaving a changed field by mouse must not accept the value: the click on OK gives one box, the
// focus stays and the dialog remains open. Enter then takes the same text and moves on without a
// second box.
TEST(InputField, ValueNotConfirmedWithEnterIsRefusedWhenOkIsClicked) {
    FieldDialog d(ioWord, 0, 5);
    TInpStr* second = d.AddSecondField();
    ASSERT_TRUE(ShowActive(&d.dialog));
    MessageBoxScript script;
    d.Type("12");
    QTest::mouseClick(d.dialog.OKButton, Qt::LeftButton);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pořízení nové hodnoty nutno ukončit klávesou ENTER! "_win);
    EXPECT_TRUE(d.field->hasFocus());
    EXPECT_TRUE(d.dialog.isVisible());
    // Confirmed with Enter, the same value passes on.
    QTest::keyClick(d.field, Qt::Key_Return);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST(InputField, RefusedNumberKeepsTheFocus) {
    FieldDialog d(ioInteger, 0, 6);
    // Gives the focus somewhere to go; otherwise it would stay in the field even if the number
    // were accepted.
    d.AddSecondField();
    ASSERT_TRUE(ShowActive(&d.dialog));
    MessageBoxScript script;
    d.Type("40000");
    QTest::keyClick(d.field, Qt::Key_Return);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Max. povolená hodnota je 32767"_win);
    EXPECT_TRUE(d.field->hasFocus());
}

TEST(InputField, F4WithAnEmptyCollectionDoesNothing) {
    FieldDialog d(ioString, 0, 5);
    d.field->SetLookupColl(std::make_unique<TLookupColl>(20, 1, 5));
    int runs = 0;
    // Reports OK if it is ever called, so both the counter and LookedUp would show a window opened
    // over an empty collection.
    InputFieldCalls.runLookupWindow = [&runs](TLookupColl&, TInpStr&) { return ++runs, true; };
    ASSERT_TRUE(ShowActive(&d.dialog));
    d.field->setFocus();
    QTest::keyClick(d.field, Qt::Key_F4);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(d.field->LookedUp);
    InputFieldCalls.runLookupWindow = RunLookupWin;
}

TEST(InputField, F4PicksTheLineTheLookupWindowChose) {
    FieldDialog d(ioString, 0, 5);
    auto collection = std::make_unique<TLookupColl>(20, 1, 5);
    collection->Insert(new std::string("  AAA first"));
    collection->Insert(new std::string("  BBB second"));
    d.field->SetLookupColl(std::move(collection));
    std::string picked;
    InputFieldCalls.lookupPick = [&picked](std::string& text, int, int field) {
        picked = text + "@" + std::to_string(field);
    };
    // Stands in for the modal window: choosing a line means setting Current and returning true.
    // Index 1 is the BBB line, whose key is its first 5 characters with the leading blanks kept.
    // The pick procedure gets that key and field number 1, the tab position plus one.
    InputFieldCalls.runLookupWindow = [](TLookupColl& c, TInpStr&) {
        c.Current = 1;
        return true;
    };
    ASSERT_TRUE(ShowActive(&d.dialog));
    d.field->setFocus();
    QTest::keyClick(d.field, Qt::Key_F4);
    EXPECT_TRUE(d.field->LookedUp);
    EXPECT_EQ(d.field->LookupIndex, 1);
    EXPECT_EQ(d.field->ScreenText(), "  BBB");
    EXPECT_EQ(picked, "  BBB@1");
    InputFieldCalls.runLookupWindow = RunLookupWin;
    InputFieldCalls.lookupPick = nullptr;
}

// On a form that is no edit dialog a pick is Enter pressed on the form: its
// default button answers it.
TEST(InputField, F4PickOnAPlainFormPressesItsDefaultButton) {
    QDialog form;
    form.resize(200, 80);
    auto* field = new TInpStr(&form);
    field->setGeometry(10, 10, 100, 22);
    field->SetTypItem(ioString);
    field->SetSizeInChars(5);
    auto collection = std::make_unique<TLookupColl>(20, 1, 5);
    collection->Insert(new std::string("  AAA first"));
    field->SetLookupColl(std::move(collection));
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setGeometry(10, 40, 60, 24);
    // Qt clicks a dialog's default button on Enter, which is what makes the pick countable here.
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&pressed] { ++pressed; });
    InputFieldCalls.runLookupWindow = [](TLookupColl& c, TInpStr&) {
        c.Current = 0;
        return true;
    };
    ASSERT_TRUE(ShowActive(&form));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F4);
    InputFieldCalls.runLookupWindow = RunLookupWin;
    EXPECT_EQ(field->ScreenText(), "  AAA");
    EXPECT_EQ(pressed, 1);
}

// Focusing the real field sets the program-wide key to 0, and leaving it with Enter restores 122.
// With NoExitCheck on, leaving skips that restoration, so the key stays 0 although another field
// has the focus.
TEST(InputField, RealFieldTakesTheCalculatorKeyWhileFocused) {
    FieldDialog d(ioReal, 2, 10);
    TInpStr* other = d.AddSecondField();
    ASSERT_TRUE(ShowActive(&d.dialog));
    d.field->setFocus();
    EXPECT_EQ(CalculatorKey, 0);
    QTest::keyClick(d.field, Qt::Key_Return);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(CalculatorKey, 122);
    // Left with its exit checks off (for its look-up window, say), the field
    // keeps the key.
    d.field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(CalculatorKey, 0);
    d.field->NoExitCheck = true;
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(CalculatorKey, 0);
    d.field->NoExitCheck = false;
}

TEST(InputField, DisplayStatesOrderedByStrength) {
    FieldDialog d(ioWord, 0, 5);
    d.field->SetItemStatus(kItemAsText, true);
    EXPECT_EQ(d.field->StatusItem(), kItemAsText);
    EXPECT_FALSE(d.field->TabStop());
    d.field->SetItemStatus(kItemDisabled, true);  // weaker: no change
    EXPECT_EQ(d.field->StatusItem(), kItemAsText);
    const int lowered = d.field->y();
    // Switching off a weaker state than the current one still brings the field back to normal.
    // Showing as text had lowered the field by 3 pixels and taken it out of the tab order, and
    // both must be undone.
    d.field->SetItemStatus(kItemDisabled, false);
    EXPECT_EQ(d.field->StatusItem(), kItemNormal);
    EXPECT_EQ(d.field->y(), lowered - 3);
    EXPECT_TRUE(d.field->TabStop());
}

}  // namespace
}  // namespace kavlen
