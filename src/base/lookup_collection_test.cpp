/*
 * Exercises the look-up list on small sets of lines: sorting, key alignment, searching, messages
 * and code pages. Lines are inserted as heap strings, and many checks depend on the index a line
 * gets after sorting, not on the order of insertion. The _kam and _win literals spell one text in
 * the stored and the screen code page, so a check shows whether a conversion took place.
 * MessageBoxScript records the error boxes that CheckKey raises.
 */
#include "base/lookup_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

// The regions picker: key in columns 1 and 2, the name from column 4.
class TRegions : public TLookupColl {
public:
    // A space sorts before the digits, so " 5" goes to index 0, "10" to 1 and "20" to 2, although
    // " 5" is inserted last. The tests below rely on these positions.
    TRegions() : TLookupColl(30, 1, 2) {
        Insert(new std::string("10 Hl. město Praha"_kam));
        Insert(new std::string("20 Středočeský kraj"_kam));
        Insert(new std::string(" 5 Krajina pět"_kam));
        DescColumn = 4;
    }
};

std::vector<std::string> Lines(const TLookupColl& c) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < c.Count(); ++i) lines.push_back(c.LineAt(i));
    return lines;
}

TEST(LookupColl, StartsWithTheFieldsOfTheTable) {
    TLookupColl c(40, 3, 5);
    EXPECT_EQ(c.LineWidth, 40);
    EXPECT_EQ(c.KeyPos, 3);
    EXPECT_EQ(c.KeyLen, 5);
    EXPECT_EQ(c.Limit(), 10);
    EXPECT_EQ(c.Delta, 10);
    EXPECT_TRUE(c.Duplicates);
    EXPECT_TRUE(c.MustExist && c.ShowNotFound && c.KeySearch);
    EXPECT_FALSE(c.IncrementalSearch || c.CloseRequested || c.ConvertDescription);
    EXPECT_EQ(c.SearchPrompt, " Hledej: ");
    EXPECT_EQ(c.WinColumn, 1);
    EXPECT_EQ(c.WinRow, 1);
    EXPECT_EQ(c.Current, 0);
    EXPECT_EQ(c.Cache(), nullptr);

    c.SetText(kLookupCaptionText, "Kraje");
    c.SetText(kLookupNotFoundText, "Kraj neexistuje");
    c.SetText(kLookupSearchPromptText, " Najdi: ");
    // Number 2 matches no case of SetText, so the three texts set above must come through
    // unchanged.
    c.SetText(2, "nothing");
    EXPECT_EQ(c.Caption, "Kraje");
    EXPECT_EQ(c.NotFoundMessage, "Kraj neexistuje");
    EXPECT_EQ(c.SearchPrompt, " Najdi: ");
    c.SetSearchPrompt("x");
    EXPECT_EQ(c.SearchPrompt, "x");
    EXPECT_EQ(c.AdjustBounds(kLookupBoundWidth, 77), 77);
}

TEST(LookupColl, LinesAreSortedByTheKeyColumnsAndEqualKeysKept) {
    TLookupColl c(20, 3, 2);
    for (const char* s : {"a 20 first", "b 10", "c 20 second", "d", "e 1"})
        c.Insert(new std::string(s));
    // Keys: "20", "10", "20", "", "1": "" < "1" < "10" < "20" = "20", the later 20 first.
    EXPECT_EQ(Lines(c),
              (std::vector<std::string>{"d", "e 1", "b 10", "c 20 second", "a 20 first"}));
    EXPECT_EQ(c.Compare(nullptr, c.At(0)), -1);

    std::string line;
    c.CreateCache(10);
    // Index 2 counts in key order; by insertion it would be "c 20 second".
    c.CachedText(2, line, 255);
    EXPECT_EQ(line, "b 10");
}

TEST(LookupColl, TypedKeysAreRightAligned) {
    TRegions c;
    struct Case {
        const char* typed;
        const char* aligned;
    };
    // The width here is 1 + 2 - 1 = 2, so "123" keeps its last two characters, and "5  " loses its
    // trailing spaces before it is padded.
    for (const Case& k : {Case{"5", " 5"}, Case{"5  ", " 5"}, Case{"10", "10"}, Case{"123", "23"},
                          Case{"", "  "}}) {
        EXPECT_EQ(c.AlignTypedKey(k.typed), k.aligned) << k.typed;
    }
    TLookupColl offset(20, 3, 2);  // the key ends in column 4
    EXPECT_EQ(offset.AlignTypedKey("7"), "   7");
}

TEST(LookupColl, CheckKeyAcceptsListedKeysAndReportsMissingOnes) {
    MessageBoxScript boxes;
    TRegions c;
    c.NotFoundMessage = "Kraj nenalezen"_kam;
    // Starts away from the line of "10", which is at index 1, so that the move is visible.
    c.Current = 2;
    EXPECT_TRUE(c.CheckKey("10"));
    EXPECT_EQ(c.LineAt(c.Current), "10 Hl. město Praha"_kam);
    EXPECT_TRUE(c.CheckKey("5"));
    EXPECT_EQ(c.Current, 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    c.Current = 1;
    EXPECT_FALSE(c.CheckKey("7"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // CheckKey hands over the stored text as it is; the change to the screen code page happens
    // behind ShowErrorBox.
    EXPECT_EQ(boxes.Boxes()[0].text, "Kraj nenalezen"_win);
    EXPECT_EQ(boxes.Boxes()[0].type, kErrorBox);
    EXPECT_EQ(c.Current, 1);

    c.MustExist = false;
    EXPECT_TRUE(c.CheckKey("7"));
    EXPECT_EQ(boxes.Boxes().size(), 2u) << "the message still shows";
    // Both flags are off now, so CheckKey accepts the key without searching.
    c.ShowNotFound = false;
    EXPECT_TRUE(c.CheckKey("7"));
    c.MustExist = true;
    EXPECT_FALSE(c.CheckKey("7"));
    // The refusal depends on MustExist alone; an empty message just suppresses the box.
    c.NotFoundMessage.clear();
    c.ShowNotFound = true;
    EXPECT_FALSE(c.CheckKey("7"));
    EXPECT_EQ(boxes.Boxes().size(), 2u) << "no message, no box";
}

TEST(LookupColl, LocateMovesToTheFirstLineOfAKeyOnly) {
    TLookupColl c(20, 1, 2);
    // Sorted order is "10 c", "10 a", "20 b", "30 d", because a later line goes before those with
    // an equal key.
    for (const char* s : {"10 a", "20 b", "10 c", "30 d"}) c.Insert(new std::string(s));
    c.Locate("10");
    EXPECT_EQ(c.LineAt(c.Current), "10 c");
    c.Current = 3;
    c.Locate("15");
    EXPECT_EQ(c.Current, 3) << "a missing key leaves Current";
    c.Current = -1;
    c.Locate("15");
    EXPECT_EQ(c.Current, 0);
    // The key "20" is in the list at index 2, so a Current that stays 0 proves that the switch
    // blocks the search.
    c.KeySearch = false;
    c.Locate("20");
    EXPECT_EQ(c.Current, 0);

    c.KeySearch = true;
    // IncrementalSearch is still off, so the key is not looked up and the result tells the caller
    // so.
    EXPECT_FALSE(c.SearchTyped("30"));
    EXPECT_EQ(c.Current, 0);
    c.IncrementalSearch = true;
    EXPECT_TRUE(c.SearchTyped("30"));
    EXPECT_EQ(c.LineAt(c.Current), "30 d");
}

TEST(LookupColl, KeyTextAndDescriptionReachTheScreenCodePage) {
    TRegions c;
    std::string text;
    c.GetKeyText(2, text);
    EXPECT_EQ(text, "20");

    c.NameOfKey("20", text);
    EXPECT_EQ(text, "Středočeský kraj"_kam) << "as stored unless conversion is asked";
    c.ConvertDescription = true;
    c.NameOfKey("20", text);
    EXPECT_EQ(text, "Středočeský kraj"_win);
    c.NameOfKey("99", text);
    EXPECT_EQ(text, " ");
    c.DescColumn = 0;
    c.NameOfKey("20", text);
    EXPECT_EQ(text, " ");
    // The line is found but has 19 characters, so column 40 yields an empty text and not the " "
    // of a missing key.
    c.DescColumn = 40;
    c.NameOfKey("20", text);
    EXPECT_EQ(text, "") << "a column beyond the line";

    TLookupColl accented(20, 1, 2);
    // The key itself is accented, because digits have the same bytes in both code pages and would
    // hide a missing conversion.
    accented.Insert(new std::string("ŘŽ Řež"_kam));
    accented.GetKeyText(0, text);
    EXPECT_EQ(text, "ŘŽ"_win);
    // Typed characters go the other way, from the screen to the file code page, to match the
    // stored keys.
    EXPECT_EQ(accented.ConvertTypedChar(("ř"_win).view()[0]), ("ř"_kam).view()[0]);
}

TEST(LookupColl, HooksDoNothingInTheBase) {
    TRegions c;
    std::int32_t index = 1;
    std::uint16_t command = 300;
    c.AfterKeyCommand(index);
    c.KeyCommand(command, index);
    c.AfterSelect(index);
    c.BeforeLookup();
    c.ApplyFilter("x");
    // The two flags start with opposite values, so a hook that set both alike would be noticed.
    bool visible = false, enabled = true;
    c.FilterButtonState(visible, enabled);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(command, 300);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(c.HotKeyPressed());
    EXPECT_FALSE(c.CloseRequested);
    EXPECT_EQ(c.Count(), 3);
}

}  // namespace
}  // namespace kavlen
