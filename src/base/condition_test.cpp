/*
 * Tests record conditions, which are lists of terms that compare a record's fields with typed
 * values and are joined by and/or links. The main fixture binds a field list to the addresses of
 * its own record, so a test can change the record or add terms and simply evaluate again. The
 * tests cover evaluation by type letter, linking, value lists such as 1,4,7/9, the checking and
 * parsing of typed text, and the condition file. The file tests reuse the fixture inside a
 * temporary directory, because condition file names are relative to the working directory.
 */
#include "base/condition.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "testing/crash_walk.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

#pragma pack(push, 1)
// Packed, so members may lie at odd offsets: stock follows a single byte at offset 53. The letter
// beside a member is the one it is registered under in SetUp, and it decides the comparison: count
// and dayMonth have the same C++ type, yet 'W' compares plain numbers and 'O' compares dates
// within a year.
struct Record {
    ShortString<20> name;    // S
    ShortString<10> code;    // N
    ShortString<8> packed;   // P
    ShortString<10> radix;   // A
    std::uint8_t kindByte;   // B
    std::int16_t stock;      // I
    std::int32_t partner;    // L
    std::uint16_t count;     // W
    std::uint16_t dayMonth;  // O (DDMM)
    Real48 price;            // R
    std::uint16_t date;      // D
    std::uint16_t month;     // d
    std::uint16_t flags;     // H
    std::uint8_t mark;       // h
};
#pragma pack(pop)

// A condition over every field of the record.
class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The calls run from the innermost outwards, but the outermost field comes first: 'S' has
        // index 0, 'D' 10 and 'h' 13. Other tests rely on these positions, for example on 14 being
        // the first index past the end.
        CondFieldList list = NewCondField(
            "Jméno"_kam, 'S', rec.name,
            NewCondField(
                "Kód", 'N', rec.code,
                NewCondField(
                    "Balený", 'P', rec.packed,
                    NewCondField(
                        "Radix", 'A', rec.radix,
                        NewCondField(
                            "Druh", 'B', &rec.kindByte,
                            NewCondField(
                                "Zásoba"_kam, 'I', &rec.stock,
                                NewCondField(
                                    "Partner", 'L', &rec.partner,
                                    NewCondField(
                                        "Počet"_kam, 'W', &rec.count,
                                        NewCondField(
                                            "Den", 'O', &rec.dayMonth,
                                            NewCondField(
                                                "Cena", 'R', &rec.price,
                                                NewCondField(
                                                    "Datum",
                                                    'D', &rec.date,
                                                    NewCondField(
                                                        "Měsíc"_kam,
                                                        'd', &rec.month,
                                                        NewCondField(
                                                            "Příznaky"_kam, 'H', &rec.flags,
                                                            NewCondField("Značka"_kam, 'h',
                                                                         &rec.mark))))))))))))));
        // The fields point into rec, so the values assigned below are seen without another
        // InitCondition. After this call cond.terms exists and is empty; Add and One dereference
        // it and need that.
        InitCondition(cond, list, true);
        ASSERT_EQ(cond.fields.size(), 14u);
        rec.name = "PETR NOVÁK"_kam.view();
        rec.code = "12345";
        rec.packed = DigitsToBcd("4711");
        rec.radix = PackRadix40("ABC12");
        rec.kindByte = 200;
        rec.stock = -5;
        rec.partner = 120;
        rec.count = 40000;
        rec.dayMonth = 104;  // 1 April
        rec.price = 12.5L;
        rec.date = EncodeDateNum(1, 1, 2005);
        rec.month = EncodeDateNum(1, 3, 2005);
        rec.flags = 0x12AB;
        rec.mark = 0x7F;
    }
    void TearDown() override { DoneCondition(cond); }

    // Finds a field's position by its type letter, which is unambiguous because SetUp registers
    // each letter once. Case matters: 'D' is the full date and 'd' the month.
    int Index(char type) const {
        for (std::size_t i = 0; i < cond.fields.size(); ++i) {
            if (cond.fields[i].type == type) return static_cast<int>(i);
        }
        return -1;
    }
    // Keeps both the typed text and its parsed form, since a term carries the two side by side.
    // The link joins this term to the one added after it, so the default kLinkEnd closes the
    // condition here.
    void Add(char type, std::int16_t relation, std::string_view text,
             std::int16_t link = kLinkEnd) {
        TCondTerm term = NewCondTerm(cond, static_cast<std::int16_t>(Index(type)));
        term.relation = relation;
        term.link = link;
        term.valueText = std::string(text);
        term.value = ParseCondValue(text, type);
        cond.terms->push_back(term);
    }
    // Clears the terms first, so the answer depends on this one term; whatever a test added before
    // is lost.
    bool One(char type, std::int16_t relation, std::string_view text) {
        cond.terms->clear();
        Add(type, relation, text);
        return EvalCondition(cond);
    }

    Record rec{};
    TCondition cond;
};

// One row of the table below: value is the text as typed, with an optional offset before a colon,
// and holds is the answer expected for the record filled in SetUp.
struct EvalCase {
    const char* name;
    char type;
    std::int16_t relation;
    const char* value;
    bool holds;
};

// Equality on text depends on the letter: 'S' looks for the value anywhere, while 'N', 'P' and 'A'
// want it at the start. A number and a colon give the zero-based place where the value must begin:
// in PETR NOVÁK the second word starts at 5, so 5:NOV holds and 3:NOV does not. Ordering of 'N'
// goes only as far as the value's length, so 12345 is not greater than 1 but is at least 12.
TEST_F(ConditionTest, EveryTypeAndRelation) {
    // kindByte 200 and count 40000 lie above the signed ranges of their sizes; read as signed they
    // would be negative and fail the 'B' and 'W' rows. In the last row the blank counts as a zero
    // digit, so the value is 0x0F and 0x7F is greater.
    const EvalCase cases[] = {
        {"S contains", 'S', kRelEqual, "NOV", true},
        {"S contains not", 'S', kRelNotEqual, "NOV", false},
        {"S contains missing", 'S', kRelEqual, "XAVER", false},
        {"S offset 5 begins", 'S', kRelEqual, "5:NOV", true},
        {"S offset 3 does not", 'S', kRelEqual, "3:NOV", false},
        {"S Czech order below", 'S', kRelLess, "PETS", true},
        {"S Czech order above", 'S', kRelGreater, "PETA", true},
        {"S case counts", 'S', kRelEqual, "nov", false},
        {"N begins with", 'N', kRelEqual, "12", true},
        {"N begins not", 'N', kRelEqual, "13", false},
        {"N offset", 'N', kRelEqual, "2:34", true},
        {"N offset wrong", 'N', kRelEqual, "1:34", false},
        {"N prefix smaller", 'N', kRelGreater, "1", false},
        {"N greater", 'N', kRelGreaterEqual, "12", true},
        {"N below", 'N', kRelLess, "2", true},
        {"P begins with", 'P', kRelEqual, "47", true},
        {"P not", 'P', kRelNotEqual, "4711", false},
        {"A begins with", 'A', kRelEqual, "ABC", true},
        {"A offset", 'A', kRelEqual, "3:12", true},
        {"B unsigned", 'B', kRelGreater, "100", true},
        {"B equal", 'B', kRelEqual, "200", true},
        {"I signed", 'I', kRelLess, "0", true},
        {"I equal", 'I', kRelEqual, "-5", true},
        {"L equal", 'L', kRelEqual, "120", true},
        {"L not equal", 'L', kRelNotEqual, "120", false},
        {"L less equal", 'L', kRelLessEqual, "119", false},
        {"W unsigned", 'W', kRelGreater, "30000", true},
        {"O swapped pairs", 'O', kRelGreaterEqual, "1503", true},
        {"O swapped less", 'O', kRelLess, "1503", false},
        {"R below", 'R', kRelLess, "12.6", true},
        {"R equal", 'R', kRelEqual, "12.5", true},
        {"R above", 'R', kRelGreater, "12.5", false},
        {"D from", 'D', kRelGreaterEqual, "01.01.2005", true},
        {"D before", 'D', kRelLess, "01.01.2005", false},
        {"d month", 'd', kRelEqual, "03.2005", true},
        {"d later", 'd', kRelLess, "04.2005", true},
        {"H high and low byte", 'H', kRelEqual, "12AB", true},
        {"H below", 'H', kRelLess, "12AC", true},
        {"h byte", 'h', kRelEqual, "7F", true},
        {"h space counts zero", 'h', kRelGreater, " F", true},
    };
    for (const EvalCase& c : cases) {
        EXPECT_EQ(One(c.type, c.relation, c.value), c.holds) << c.name;
    }
}

// Both sides are written day first, but the pairs are swapped before comparing: 2802 becomes 228
// and 1503 becomes 315, so 28 February comes before 15 March although 2802 is the larger number.
// The 104 from SetUp becomes 401 and lies after it.
TEST_F(ConditionTest, TypeOComparesDayMonthAsMonthDay) {
    rec.dayMonth = 2802;  // 28 February
    EXPECT_FALSE(One('O', kRelGreaterEqual, "1503"));
}

// The largest 32-bit value works as a wildcard for 'L': even "equal to 5" and "less than 5" hold.
TEST_F(ConditionTest, LongFieldAtMaximumPassesEveryTerm) {
    rec.partner = std::numeric_limits<std::int32_t>::max();
    // Steps through the relation codes as numbers, so kRelEqual must stay the lowest and
    // kRelGreaterEqual the highest.
    for (std::int16_t relation = kRelEqual; relation <= kRelGreaterEqual; ++relation) {
        EXPECT_TRUE(One('L', relation, "5")) << relation;
    }
}

// Once the trailing blanks are gone there is nothing left to search for, so such a value is
// matched against a field that is blank throughout. AB followed by blanks therefore fails.
TEST_F(ConditionTest, EmptyTextValueStandsForBlanks) {
    rec.name = "    ";
    EXPECT_TRUE(One('S', kRelEqual, "               "));
    rec.name = "AB  ";
    EXPECT_FALSE(One('S', kRelEqual, "               "));
}

TEST_F(ConditionTest, GroupsOfAndAndOr) {
    // The condition from SetUp is released before a shorter field list is bound to the same
    // object; TearDown then releases the new one.
    DoneCondition(cond);
    EXPECT_TRUE(EvalCondition(cond)) << "no term collection: every record passes";
    CondFieldList list =
        NewCondField("Partner", 'L', &rec.partner, NewCondField("Zásoba", 'I', &rec.stock));
    InitCondition(cond, list, true);
    EXPECT_FALSE(EvalCondition(cond)) << "an empty term collection: no record passes";

    // (partner = 120 a stock = 7) nebo stock = -5
    Add('L', kRelEqual, "120", kLinkAnd);
    Add('I', kRelEqual, "7", kLinkOr);
    Add('I', kRelEqual, "-5");
    // stock is still -5, so the and-group fails and the last term alone carries the result. With
    // stock 7 the group holds, partner 121 breaks it, and stock -5 makes the last term true again.
    EXPECT_TRUE(EvalCondition(cond));
    rec.stock = 7;
    EXPECT_TRUE(EvalCondition(cond));
    rec.partner = 121;
    EXPECT_FALSE(EvalCondition(cond));
    rec.stock = -5;
    EXPECT_TRUE(EvalCondition(cond));

    // A term after a term linked "konec" is left out.
    cond.terms->clear();
    // partner is 121 by now, so the first term holds; stock is -5 and would fail the second term
    // if that one counted.
    Add('L', kRelEqual, "121");
    Add('I', kRelEqual, "99");
    EXPECT_TRUE(EvalCondition(cond));
}

TEST_F(ConditionTest, FieldListLimitsTheTermsEvaluated) {
    Add('L', kRelEqual, "120", kLinkAnd);
    Add('I', kRelEqual, "99");
    EXPECT_FALSE(EvalCondition(cond));
    // Fields are picked by address, not by name or letter. The stock term is skipped because its
    // address is not listed, which leaves partner = 120 to decide.
    const void* onlyPartner[] = {&rec.partner};
    EXPECT_TRUE(EvalConditionFor(cond, onlyPartner));
    rec.partner = 1;
    EXPECT_FALSE(EvalConditionFor(cond, onlyPartner));
}

TEST_F(ConditionTest, UsesFieldByExactName) {
    Add('L', kRelEqual, "120");
    // The swap hands the fixture's condition to the global and leaves cond with the global's
    // former content, so TearDown does not release the same condition twice. The test must release
    // ActiveCondition itself, or it would keep pointers into rec after the fixture is gone.
    std::swap(ActiveCondition, cond);
    EXPECT_TRUE(ConditionUsesField("Partner"));
    EXPECT_FALSE(ConditionUsesField("partner"));
    EXPECT_TRUE(EvalActiveCondition());
    DoneCondition(ActiveCondition);
    EXPECT_FALSE(ConditionUsesField("Partner"));
}

// The text 1,4,7/9 turns into four terms: = 1 or, = 4 or, >= 7 and, <= 9. A range thus costs two
// terms tied by "and", and the last term keeps an "or" link with nothing after it, which
// evaluation must tolerate.
TEST_F(ConditionTest, ValueListGivesRangesAndSingles) {
    AddValueListTerms(cond, "1,4,7/9  ", static_cast<std::int16_t>(Index('I')), 'I');
    ASSERT_EQ(cond.terms->size(), 4u);
    const std::int16_t relations[] = {kRelEqual, kRelEqual, kRelGreaterEqual, kRelLessEqual};
    const std::int16_t links[] = {kLinkOr, kLinkOr, kLinkAnd, kLinkOr};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*cond.terms)[i].relation, relations[i]);
        EXPECT_EQ((*cond.terms)[i].link, links[i]);
    }
    // Numbers are right-aligned to the 15 characters of a term's text.
    EXPECT_EQ((*cond.terms)[2].valueText, "              7");
    // Runs from below the first value to past the end of the range, so both edges of 7/9 are
    // tested from inside and outside.
    for (int stock = 0; stock <= 10; ++stock) {
        rec.stock = static_cast<std::int16_t>(stock);
        bool expected = stock == 1 || stock == 4 || (stock >= 7 && stock <= 9);
        EXPECT_EQ(EvalCondition(cond), expected) << stock;
    }
}

TEST_F(ConditionTest, ValueListOfAnotherTypeEndsTheProgram) {
    MessageBoxScript script;
    // Index 0 is the 'S' field. A wrong type is not reported by a return value: one box is shown
    // and the program ends, which arrives here as an exception.
    EXPECT_THROW(AddValueListTerms(cond, "1", 0, 'S'), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Podmínka musí být typu B, I, L"_win.view());
}

// The digits argument is the exact width of each number: with 2, the text 12,34 passes and 12,3
// does not. Trailing blanks are accepted, but a text of blanks alone or one ending in a comma is
// refused.
TEST(ValueListCheck, AcceptsAndRefuses) {
    struct Case {
        const char* text;
        int digits;
        bool ok;
    };
    const Case cases[] = {
        {"5/5,7", 1, true},  {"5/5", 1, false},  {"5/4", 1, false},  {"1,4,7/9", 1, true},
        {"1/2/3", 1, false}, {"12,34", 2, true}, {"12,3", 2, false}, {"1;2", 1, false},
        {"   ", 1, false},   {"1,", 1, false},   {"3/7  ", 1, true}, {"7/3,1", 1, false},
    };
    for (const Case& c : cases) {
        // A new script for each case starts with no boxes, so the count below belongs to this case
        // alone.
        MessageBoxScript script;
        EXPECT_EQ(CheckValueListText(c.text, c.digits), c.ok) << c.text;
        ASSERT_EQ(script.Boxes().size(), c.ok ? 0u : 1u) << c.text;
        if (!c.ok) {
            EXPECT_EQ(script.Boxes()[0].text, "Špatně vyplněná podmínka"_win.view());
        }
    }
}

// The node with the unknown letter 'Q' is left out and its tail is passed on, so "A" links
// straight to "B". Lower-case letters are raised to upper case except where they are types of
// their own, such as 'd'. The kind is coarser than the type: 's' gives kind 'A'.
TEST(CondFieldNodes, BadLetterLeavesTheRestOfTheList) {
    int a = 0, b = 0;
    CondFieldList list =
        NewCondField("A", 'l', &a, NewCondField("X", 'Q', &b, NewCondField("B", 'i', &b)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, 'L');
    ASSERT_TRUE(list->next);
    EXPECT_EQ(list->next->type, 'I');
    EXPECT_FALSE(list->next->next);
    AppendCondField(list, NewCondField("C", 'd', &a));
    EXPECT_EQ(list->next->next->type, 'd');
    EXPECT_EQ(list->next->next->kind, 'd');
    EXPECT_EQ(NewCondField("E", 's', &a)->kind, 'A');
}

// CheckCondValue takes the kind and then the type, and the type can be stricter: the offset form
// 2:34 suits type 'N' but not 'I', although both are passed with kind 'N'. The value 300 fails for
// 'B' because it does not fit in a byte.
TEST(CondValues, CheckNormalizeParse) {
    MessageBoxScript script;
    EXPECT_TRUE(CheckCondValue("1.1.2005", 'D', 'D'));
    EXPECT_FALSE(CheckCondValue("31.2.2005", 'D', 'D'));
    EXPECT_TRUE(CheckCondValue("3.2005", 'd', 'd'));
    EXPECT_FALSE(CheckCondValue("x:12", 'N', 'N'));
    EXPECT_TRUE(CheckCondValue("2:34", 'N', 'N'));
    EXPECT_FALSE(CheckCondValue("2:34", 'N', 'I'));
    EXPECT_FALSE(CheckCondValue("12a", 'N', 'L'));
    EXPECT_FALSE(CheckCondValue("300", 'N', 'B'));
    EXPECT_TRUE(CheckCondValue("-1.5e2", 'N', 'R'));
    EXPECT_TRUE(CheckCondValue("anything", 'A', 'S'));
    // One box for each of the five refusals above, in call order, so the indexes below depend on
    // the order of the checks.
    ASSERT_EQ(script.Boxes().size(), 5u);
    EXPECT_EQ(script.Boxes()[0].text, "Požadována datumová konstanta!"_win.view());
    EXPECT_EQ(script.Boxes()[1].text, "Před dvojtečkou není číslo!"_win.view());
    EXPECT_EQ(script.Boxes()[2].text, "Požadována číselná konstanta!"_win.view());

    // Dates get leading zeros, and months and texts are also filled with blanks to 15 characters;
    // a number comes back unchanged.
    EXPECT_EQ(NormalizeCondValue("1.1.2005", 'D'), "01.01.2005");
    EXPECT_EQ(NormalizeCondValue("3.2005", 'd'), "03.2005        ");
    EXPECT_EQ(NormalizeCondValue("NOV", 'A'), "NOV            ");
    EXPECT_EQ(NormalizeCondValue("12", 'N'), "12");

    // A text value is stored as a length byte and the characters, with the filling blanks cut off.
    CondValue s = ParseCondValue("NOV            ", 'S');
    EXPECT_EQ(s[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[1]), 3), "NOV");
    // The day and month are swapped while parsing, 1503 to 315, and the number is stored low byte
    // first.
    CondValue o = ParseCondValue("1503", 'O');
    EXPECT_EQ(o[0] | o[1] << 8, 315);
    CondValue h = ParseCondValue("12AB", 'H');
    EXPECT_EQ(h[0] | h[1] << 8, 0x12AB);
}

// --- the condition file

class ConditionFileTest : public ConditionTest {
protected:
    // The condition is stored under a bare file name, so the test moves into its own directory to
    // keep the files away from the real working directory.
    void SetUp() override {
        ConditionTest::SetUp();
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    }
    // Goes back before dir_ is destroyed, since members are destroyed only after TearDown; the
    // process would otherwise be left in a directory about to be removed.
    void TearDown() override {
        ASSERT_EQ(chdir(cwd_), 0);
        ConditionTest::TearDown();
    }
    TempDir dir_;
    char cwd_[4096] = {};
};

// The mode is filled to three digits, and a longer one keeps its first three: 1234 gives 123.
TEST_F(ConditionFileTest, NamesByMode) {
    EXPECT_EQ(ConditionFileName(5), "Condit.005");
    EXPECT_EQ(ConditionFileName(10), "Condit.010");
    EXPECT_EQ(ConditionFileName(1234), "Condit.123");
}

// The file is two leading bytes and 39 bytes for each term: field index 2, relation 2, size byte
// 1, text length 1, text 15, value 16, link 2. Three terms make 119 bytes.
TEST_F(ConditionFileTest, StoresAndReloadsAnEqualCondition) {
    Add('S', kRelEqual, "NOV            ", kLinkAnd);
    Add('D', kRelGreaterEqual, "01.01.2005", kLinkOr);
    Add('L', kRelEqual, "120");
    ASSERT_TRUE(StoreConditionFile(cond, 10));
    std::string bytes = ReadFileBytes(dir_.File("Condit.010"));
    ASSERT_EQ(bytes.size(), 2u + 3 * 39);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x66\x00", 2));
    // The second term: field index, relation, the byte 15, the text, the value, the link.
    std::string t = bytes.substr(2 + 39, 39);
    EXPECT_EQ(t.substr(0, 2), std::string("\x0a\x00", 2));
    EXPECT_EQ(t.substr(2, 2), std::string("\x05\x00", 2));
    EXPECT_EQ(t[4], 15);
    EXPECT_EQ(t[5], 10);
    EXPECT_EQ(t.substr(6, 10), "01.01.2005");
    DateNum day = EncodeDateNum(1, 1, 2005);
    EXPECT_EQ(static_cast<std::uint8_t>(t[21]) | static_cast<std::uint8_t>(t[22]) << 8, day);
    EXPECT_EQ(t.substr(37, 2), std::string("\x02\x00", 2));

    // Copied before loading, because the load replaces the terms it is compared with.
    std::vector<TCondTerm> stored = *cond.terms;
    EXPECT_EQ(LoadConditionFile(cond, 10), ConditionFileResult::kLoaded);
    EXPECT_EQ(*cond.terms, stored);
}

TEST_F(ConditionFileTest, AFailedWriteLeavesTheOldConditionOrTheNew) {
    MessageBoxScript script;
    Add('L', kRelEqual, "120");
    ASSERT_TRUE(StoreConditionFile(cond, 7));
    const std::string old = ReadFileBytes(dir_.File("Condit.007"));
    // The new condition has three terms against one in the stored file, so old and new contents
    // differ in length as well as in bytes.
    Add('S', kRelEqual, "NOV            ", kLinkAnd);
    Add('D', kRelGreaterEqual, "01.01.2005");
    testing::ExpectFailedWritesLeaveOldOrNew(dir_.File("Condit.007"), old,
                                             [&] { StoreConditionFile(cond, 7); });
}

TEST_F(ConditionFileTest, MissingDamagedAndForeignIndexes) {
    MessageBoxScript script;
    Add('L', kRelEqual, "120");
    // A missing file is an ordinary case: no box is shown, but the terms in memory are emptied all
    // the same.
    EXPECT_EQ(LoadConditionFile(cond, 7), ConditionFileResult::kMissing);
    EXPECT_TRUE(cond.terms && cond.terms->empty());
    EXPECT_TRUE(script.Boxes().empty());

    // The load above emptied the terms, so they are built again.
    Add('L', kRelEqual, "120");
    Add('I', kRelEqual, "1");
    cond.terms->back().fieldIndex = 14;  // beyond the fields
    ASSERT_TRUE(StoreConditionFile(cond, 7));
    std::string good = ReadFileBytes(dir_.File("Condit.007"));
    EXPECT_EQ(LoadConditionFile(cond, 7), ConditionFileResult::kLoaded);
    ASSERT_EQ(cond.terms->size(), 1u) << "the term on a field the caller lacks is dropped";

    struct Damage {
        const char* name;
        std::string bytes;
    };
    // Offsets count from the first term, which starts after the two leading bytes: 2 is its
    // relation, 4 the size byte that must be 15, and 5 the text length, which may not exceed 15.
    std::string badSize = good;
    badSize[2 + 4] = 200;
    std::string longText = good;
    longText[2 + 5] = 16;
    std::string badRelation = good;
    badRelation[2 + 2] = 9;
    const Damage damages[] = {
        {"cut term", good.substr(0, good.size() - 1)},
        {"one byte", "\x66"},
        {"size byte", badSize},
        {"text length", longText},
        {"relation", badRelation},
    };
    for (const Damage& d : damages) {
        WriteFileBytes(dir_.File("Condit.007"), d.bytes);
        // The script is shared by all the cases, so the box is checked as an increase over the
        // count before the load.
        std::size_t before = script.Boxes().size();
        EXPECT_EQ(LoadConditionFile(cond, 7), ConditionFileResult::kDamaged) << d.name;
        EXPECT_TRUE(cond.terms && cond.terms->empty()) << d.name;
        ASSERT_EQ(script.Boxes().size(), before + 1) << d.name;
        EXPECT_NE(script.Boxes().back().text.find("Soubor podmínky je poškozen."_win.view()),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace kavlen
