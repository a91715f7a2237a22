/*
 * Checks what a TPrintedDoc puts out on its two kinds of output: the bytes sent to a port, caught
 * as a string by OnPort, and the page drawn into a PDF, read back as text or as an image. A PDF
 * test opens the output, sets up the geometry on the document, prints, and closes the output
 * before it reads the file. The margins in Ks3ParConfig are global, so tests write them directly
 * before printing. The last test covers the input side and reads an invoice's items from the
 * month's document file.
 */
#include "sales/print_blocks/printed_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "print/channel/print_channel.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "stock/documents/document_registry.h"

namespace kavlen {
namespace {

using testing::PdfPageImage;
using testing::PdfText;

class PrintedDocTest : public testing::PrintedDocFixture {};

TEST_F(PrintedDocTest, StyledLineOnAPortSendsCodesAsStylesAndRunsAsCharacters) {
    struct Case {
        const char* name;
        std::string text, bytes;
    };
    // The literals are split behind control codes because a hex escape takes in the hex digits
    // that follow: "\x03b" would be one character, not bold and a b. Each expected text ends in
    // "\r\n<E>", also where bold was left on.
    const std::vector<Case> cases = {
        {"rule runs print as their characters", "ab ---- cd = x ==", "ab ---- cd = x ==\r\n<E>"},
        {"trailing blanks are cut", "ab   ", "ab\r\n<E>"},
        {"bold on and off",
         "a\x03"
         "b\x04"
         "c",
         "a<B>b</B>c\r\n<E>"},
        {"text after bold without its end still prints",
         "\x03"
         "tucne -- dal",
         "<B>tucne -- dal\r\n<E>"},
        {"double width on and off",
         "\x01"
         "D\x02",
         "<W>D</W>\r\n<E>"},
        {"bold and double width",
         "\x05"
         "X\x06"
         "y",
         "<B><W>X</B></W>y\r\n<E>"},
        {"column separator is I on a port",
         "a\x07"
         "b",
         "aIb\r\n<E>"},
    };
    for (const Case& c : cases) {
        const std::string bytes = OnPort([&] { PrintStyledLine(c.text); });
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

TEST_F(PrintedDocTest, StyledLineOnPdfDrawsRunsAsRulesAndKeepsSingleDashes) {
    ASSERT_EQ(OpenWindowsPrinterOutput("Styl"), 0);
    TPrintedDoc doc;
    doc.SetupWindowsGeometry();
    // The line holds both kinds of dash: a run of four, which must leave the text, and the single
    // one in "- 5", which must stay. The separator code stands right behind "konec", so writing it
    // as the port does would give "konecI".
    doc.PrintNormalLine(
        "Sklad ---- Celkem - 5 ==== konec\x07"
        "dal");
    ClosePrintOutput();
    const std::string text = PdfText(PdfFile());
    EXPECT_NE(text.find("Sklad"), std::string::npos) << text;
    EXPECT_NE(text.find("Celkem - 5"), std::string::npos) << text;
    EXPECT_NE(text.find("konec"), std::string::npos) << text;
    EXPECT_EQ(text.find("--"), std::string::npos) << "runs are drawn, not written: " << text;
    EXPECT_EQ(text.find("=="), std::string::npos) << text;
    EXPECT_EQ(text.find("konecI"), std::string::npos) << "the separator is drawn: " << text;
}

TEST_F(PrintedDocTest, TextBlockPrintsUpToTheLastFilledLineWithAmpersandsAsBlanks) {
    Ks3ParConfig.leftMargin = 2;
    // Ten entries with three filled: the blank ones at the end must not print. The leading
    // ampersands become blanks behind the margin of 2, so "&&&Druhy" starts after 2 + 3 = 5
    // blanks, while the ampersand inside the line prints as itself.
    std::vector<std::string> lines = {"Prvni", "&&&Druhy & dal", "Treti"};
    lines.resize(10, "   ");
    TPrintedDoc doc;
    doc.LineNo = 5;
    std::int32_t count = 0;
    const std::string bytes = OnPort([&] { count = doc.PrintTextBlock(lines, 9, true); });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(bytes, "  Prvni\r\n     Druhy & dal\r\n  Treti\r\n\r\n");
    EXPECT_EQ(doc.LineNo, 9) << "three lines and the space after";
    doc.LineNo = 0;
    // A block of blanks sends nothing and leaves LineNo alone, so not even the space after it is
    // printed.
    const std::vector<std::string> empty(4, "  ");
    EXPECT_EQ(OnPort([&] { doc.PrintTextBlock(empty, 3, true); }), "");
    EXPECT_EQ(doc.LineNo, 0);
}

TEST_F(PrintedDocTest, CondensedLineGetsItsPrefixOfRuleCharactersOrBlanks) {
    TPrintedDoc doc;
    // The prefix repeats the rule character when the line starts with a rule: 3 + 4 gives seven
    // '=', 3 + 2 gives five '-'. Before plain text it is three blanks.
    doc.CondensedPrefix = 3;
    EXPECT_EQ(OnPort([&] { doc.PrintCondensedLine("==== x"); }),
              "</C><E><P><C>======= x\r\n</C><E></B>");
    EXPECT_EQ(OnPort([&] { doc.PrintCondensedLine("-- y"); }),
              "</C><E><P><C>----- y\r\n</C><E></B>");
    EXPECT_EQ(OnPort([&] { doc.PrintCondensedLine("Zbozi"); }),
              "</C><E><P><C>   Zbozi\r\n</C><E></B>");
}

TEST_F(PrintedDocTest, RightMarginAbove80PrintsAndStaysAsZero) {
    ASSERT_EQ(OpenWindowsPrinterOutput("Okraj"), 0);
    TPrintedDoc doc;
    Ks3ParConfig.rightMargin = 0;
    doc.SetupWindowsGeometry();
    // The width without a right margin is the yardstick: 81 must be put back to 0 and give the
    // same width, 10 must stay and make the characters narrower.
    const std::int32_t full = doc.NormalCharWidth;
    Ks3ParConfig.rightMargin = 81;
    doc.SetupWindowsGeometry();
    EXPECT_EQ(Ks3ParConfig.rightMargin, 0);
    EXPECT_EQ(doc.NormalCharWidth, full);
    Ks3ParConfig.rightMargin = 10;
    doc.SetupWindowsGeometry();
    EXPECT_LT(doc.NormalCharWidth, full);
    EXPECT_EQ(Ks3ParConfig.rightMargin, 10);
    ClosePrintOutput();
}

// The longest run of dark pixels in a row of the image.
int LongestRun(const testing::GreyImage& image, int y, int& start) {
    int best = 0, run = 0;
    for (int x = 0; x < image.width; ++x) {
        run = image.At(x, y) < 128 ? run + 1 : 0;
        // The strict comparison keeps the leftmost of equal runs. With dark pixels at 5 to 8 the
        // run reaches 4 at x = 8, so start is 8 - 4 + 1 = 5. In a row without dark pixels start is
        // not written, so the caller gives it a value first.
        if (run > best) {
            best = run;
            start = x - run + 1;
        }
    }
    return best;
}

TEST_F(PrintedDocTest, WideRuleOnPdfIsAsLongAsANormalLine) {
    ASSERT_EQ(OpenWindowsPrinterOutput("Linky"), 0);
    TPrintedDoc doc;
    doc.SetupWindowsGeometry();
    // LineWidth is set before the condensed geometry, the order PrintItemTableHead keeps too.
    doc.LineWidth = 111;
    doc.SetupCondensedGeometry();
    doc.PrintRule(78, false);
    PrintLine("");
    PrintLine("");
    doc.PrintRule(111, false);
    ClosePrintOutput();
    const testing::GreyImage image = PdfPageImage(PdfFile(), File("linky"), 100);
    std::vector<std::pair<int, int>> rules;  // length, start of each rule
    bool previous = false;
    for (int y = 0; y < image.height; ++y) {
        int start = 0;
        const int length = LongestRun(image, y, start);
        // A rule can be several pixel rows thick; `previous` makes adjacent long rows count once,
        // with the length and start of the first row.
        if (length > 300 && !previous) rules.emplace_back(length, start);
        previous = length > 300;
    }
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NEAR(rules[0].first, rules[1].first, 2);
    EXPECT_EQ(rules[0].second, rules[1].second);
}

// The items of an invoice header come from its documents in the month's file:
// the live lines for the print, the cancelled ones too in the keyed form.
TEST_F(PrintedDocTest, ItemsOfTheHeaderFromItsDocuments) {
    OpenDocumentFile(WorkingPeriod.MonthText);
    ASSERT_TRUE(DocumentFile != nullptr);
    ASSERT_TRUE(DocumentFile->RegisterDocument(57, 1001, 12));
    // WriteMovementRecord hands the new record's number back in recno, and the next record gets it
    // as `previous`; -1 marks that the first has none before it.
    std::int32_t previous = -1;
    const char* names[] = {"Sroub", "Matice", "Podlozka"};
    for (int i = 1; i <= 3; ++i) {
        DocumentRecord r = testing::Movement(57, i, 5, 1001);
        r.name = names[i - 1];
        r.quantity = 1;
        r.salePrice = 10;
        if (i == 2) r.flags = static_cast<std::int16_t>(r.flags | kDocCancelled);
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        previous = recno;
    }
    DocumentFile->ReleaseDocument(57);
    TPrintedDoc doc;
    doc.Header.links[0] = 57;
    doc.Header.ownItems = -1;
    doc.Header.number = 1;
    // Reads through Items, so it may run only while a list is open: FreePrintItems leaves the
    // pointer null.
    const auto namesOf = [&] {
        std::vector<std::string> out;
        for (const DocumentRecord& r : *doc.Items) out.push_back(r.name.Str());
        return out;
    };
    using Names = std::vector<std::string>;
    doc.OpenPrintItems();
    EXPECT_EQ(namesOf(), (Names{"Sroub", "Podlozka"}));
    EXPECT_FALSE(doc.ListBorrowed);
    // The same document rebuilds its list without a free in between: the cancelled "Matice" comes
    // in with the keyed form and must be gone again after the next build.
    doc.OpenPrintItemsKeyed();
    EXPECT_EQ(namesOf(), (Names{"Sroub", "Matice", "Podlozka"}));
    doc.BuildPrintItems(kOrderOfEntry);
    EXPECT_EQ(namesOf(), (Names{"Sroub", "Podlozka"})) << "entry order without POLABC";
    doc.FreePrintItems();
    EXPECT_EQ(doc.Items, nullptr);
    CloseMonthDocumentFile();
}

}  // namespace
}  // namespace kavlen
