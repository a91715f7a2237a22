/*
 * Prints form lines into a PDF and checks where words and ink end up on the page. The fixture
 * opens a job in SetUp, the tests call PrintLineRects or the drawing methods directly, and the job
 * is closed before the PDF is read back. Expected positions are worked out in the form's units of
 * 0.1 mm from the cell sizes and the insets. Insets, colours and corner radius are globals, some
 * of which Init resets, so tests change them after SetUp.
 */
#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_lines.h"
#include "print/forms/form_printer_test_support.h"

namespace kavlen {
namespace {

using testing::FindWord;
using testing::PdfWord;
using testing::PdfWords;

constexpr double kNear = kNearPdf;

class FormLinesTest : public FormPdfTest {
protected:
    void SetUp() override {
        FormPdfTest::SetUp();
        // Init also sets the insets back to 10 and the corner radius to 0, which the expected
        // positions below count on.
        form_.Init("Doklad", 0);
    }
    std::vector<PdfWord> Finish() {
        // The job has to end before the words are read, since the document is still being written
        // until then.
        form_.Done();
        return PdfWords(pdf_);
    }

    // A cell height of 35 units, 3.5 mm; the expected line positions below use it as the line
    // height.
    TFormFontDef font_ = MakeArialFontDef(35, 0, 0);
    TFormPrinter form_;
};

// Expects the word's box to be centred vertically between top and bottom.
void ExpectCentredVertically(const PdfWord* word, double top, double bottom) {
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->CentreY(), (top + bottom) / 2, kNear) << word->text;
}

TEST_F(FormLinesTest, SignatureBoxesSideBySideWithLeftAlignedTexts) {
    FormLeftInset = 30;  // as the invoice printer sets it
    const std::vector<std::string> texts = {"Vystavil:", "Vyskladnil:", "Převzal řidič:"_win.str(),
                                            "SPZ:", "Prošlo vrátnicí:"_win.str()};
    std::unique_ptr<TLineRectDef> line;
    // Runs backwards because NewLineRectDef puts the new cell in front of the chain it is given.
    // The last text is made first and ends up rightmost.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it)
        line = NewLineRectDef(340, 80, *it, font_, 0, lrText | lrAlignLeft, std::move(line));
    std::int32_t y = 200;
    form_.MaxRight = 0;
    form_.PrintLineRects(100, y, line);
    // 200 plus the cell height of 80.
    EXPECT_EQ(y, 280);
    EXPECT_EQ(line, nullptr);
    // Five cells of 340 starting at 100 end at 100 + 1700 = 1800.
    EXPECT_EQ(form_.MaxRight, 1800);

    const auto words = Finish();
    // Words are found one at a time, so a text of two words is looked up by its first.
    const char* first[] = {"Vystavil:", "Vyskladnil:", "Převzal", "SPZ:", "Prošlo"};
    for (int i = 0; i < 5; ++i) {
        const PdfWord* word = FindWord(words, first[i]);
        ASSERT_NE(word, nullptr) << first[i];
        // Cell i starts at 100 + 340 * i and the text 30 further on, the left inset set above.
        EXPECT_NEAR(word->left, 100 + 340 * i + 30, kNear) << first[i];
        ExpectCentredVertically(word, 200, 280);
    }
    // Five framed cells: a line at every cell edge, none inside a cell.
    const auto page = Render();
    // Neighbouring cells both draw the edge they share, at the same x, so the ink there is still
    // one hairline thick.
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR(page.InkAcross(100 + 340 * i - 5, 240, false, 10), 1.0, 0.35) << i;
    EXPECT_NEAR(page.InkAcross(1700, 195, true, 10), 1.0, 0.35);  // top line
    EXPECT_NEAR(page.InkAcross(1700, 275, true, 10), 1.0, 0.35);  // bottom line
}

TEST_F(FormLinesTest, HeadCellOverASecondRowLaidOutUnderIt) {
    // The head cell fills 100 to 1400 + 100 = 1500 and is remembered. The next cell goes back to
    // its lower left corner, (100, 580), and the third follows to the right from 1300 to 1500.
    auto line = NewLineRectDef(
        1400, 80, "Obaly", font_, 0, lrText | lrPushRect,
        NewLineRectDef(1200, 80, "Dodáno:"_win, font_, 0, lrText | lrBelowSaved,
                       NewLineRectDef(200, 80, "Vráceno:"_win, font_, 0, lrText, nullptr)));
    std::int32_t y = 500;
    form_.PrintLineRects(100, y, line);
    // The lowest edge of both rows: 500 + 80 + 80.
    EXPECT_EQ(y, 660);
    const auto words = Finish();
    const PdfWord* head = FindWord(words, "Obaly");
    const PdfWord* delivered = FindWord(words, "Dodáno:");
    const PdfWord* returned = FindWord(words, "Vráceno:");
    ASSERT_TRUE(head && delivered && returned);
    EXPECT_NEAR(head->CentreX(), 100 + 700, kNear);
    ExpectCentredVertically(head, 500, 580);
    EXPECT_NEAR(delivered->CentreX(), 100 + 600, kNear);
    ExpectCentredVertically(delivered, 580, 660);
    // Centred in a cell narrower than the text: it stands out on both sides, clipped.
    EXPECT_NEAR(returned->CentreX(), 1300 + 100, kNear);
    ExpectCentredVertically(returned, 580, 660);
}

TEST_F(FormLinesTest, TwoLineHeadCentredBothWays) {
    auto line = NewLineRectDef(400, 120, "Cena\rcelkem", font_, 0, lrText | lrMultiLine, nullptr);
    EXPECT_EQ(line->Flags, lrText | lrMultiLine | lrVCentre);
    // These two cells are not printed; just the flags that NewLineRectDef works out are checked.
    // lrBottom keeps lrVCentre from being added, and a text without a carriage return keeps its
    // flags unchanged.
    auto bottomAligned = NewLineRectDef(10, 10, "a\rb", font_, 0, lrText | lrBottom, nullptr);
    EXPECT_EQ(bottomAligned->Flags, lrText | lrBottom | lrMultiLine);
    auto noReturn = NewLineRectDef(10, 10, "ab", font_, 0, lrText, nullptr);
    EXPECT_EQ(noReturn->Flags, lrText);

    std::int32_t y = 300;
    form_.PrintLineRects(200, y, line);
    auto rightHead =
        NewLineRectDef(400, 120, "Sazba\r#DPH", font_, 0, lrText | lrAlignRight | lrTop, nullptr);
    // PrintLineRects moved y to the end of the first line, so it is set again for the second one.
    y = 500;
    form_.PrintLineRects(200, y, rightHead);
    const auto words = Finish();
    const PdfWord* price = FindWord(words, "Cena");
    const PdfWord* total = FindWord(words, "celkem");
    ASSERT_TRUE(price && total);
    EXPECT_NEAR(price->CentreX(), 400, kNear);
    EXPECT_NEAR(total->CentreX(), 400, kNear);
    // The two-line block (2 x 35) is centred in the 120 high cell.
    EXPECT_NEAR(price->top, 300 + 25, kNear);
    EXPECT_NEAR(total->bottom, 300 + 95, kNear);
    // "#" after the line break is dropped; right-aligned lines end at the
    // inset, the block starts one inset below the top.
    const PdfWord* rate = FindWord(words, "Sazba");
    const PdfWord* vat = FindWord(words, "DPH");
    ASSERT_TRUE(rate && vat);
    EXPECT_NEAR(rate->right, 600 - 10, kNear);
    EXPECT_NEAR(vat->right, 600 - 10, kNear);
    // With lrTop the block starts at 500 + 10, and the second line follows one line height of 35
    // later.
    EXPECT_NEAR(rate->top, 510, kNear);
    EXPECT_NEAR(vat->top, 545, kNear);
}

TEST_F(FormLinesTest, HeightZeroTakesThePreviousCellsHeight) {
    // The three cells with height 0 take over the 60 of the first one down the chain. The
    // lrAdvance cell draws nothing but still uses up its width, so "C" gets the cell from 300 to
    // 400.
    auto line = NewLineRectDef(
        100, 60, "A", font_, 0, lrText,
        NewLineRectDef(100, 0, "B", font_, 0, lrText,
                       NewLineRectDef(100, 0, "", font_, 0, lrAdvance,
                                      NewLineRectDef(100, 0, "C", font_, 0,
                                                     lrText | lrAlignRight | lrBottom, nullptr))));
    std::int32_t y = 1000;
    form_.PrintLineRects(0, y, line);
    EXPECT_EQ(y, 1060);
    EXPECT_EQ(form_.MaxRight, 400);
    std::unique_ptr<TLineRectDef> empty;
    form_.PrintLineRects(0, y, empty);
    // An empty chain has no cell to take a bottom edge from, so y comes back as 0 and not as the
    // 1060 passed in.
    EXPECT_EQ(y, 0);
    const auto words = Finish();
    const PdfWord* b = FindWord(words, "B");
    const PdfWord* c = FindWord(words, "C");
    ASSERT_TRUE(b && c);
    EXPECT_NEAR(b->CentreX(), 150, kNear);
    ExpectCentredVertically(b, 1000, 1060);
    EXPECT_NEAR(c->right, 400 - 10, kNear);  // the advance cell moved it one cell on
    EXPECT_NEAR(c->bottom, 1060 - 10, kNear);
}

TEST_F(FormLinesTest, LongTextWrapsAtWordsAndAmpersandsAreMarks) {
    // The left inset leaves 190 of the first cell's 200 for the text, which is wider and therefore
    // wraps. The second cell starts at 300, so its text begins at 310.
    auto line =
        NewLineRectDef(200, 120, "jedna dva tři čtyři"_win, font_, 0, lrText | lrAlignLeft,
                       NewLineRectDef(400, 120, "X&Y&Z", font_, 0, lrText | lrAlignLeft, nullptr));
    std::int32_t y = 100;
    form_.PrintLineRects(100, y, line);
    const auto words = Finish();
    const PdfWord* one = FindWord(words, "jedna");
    const PdfWord* two = FindWord(words, "dva");
    const PdfWord* four = FindWord(words, "čtyři");
    ASSERT_TRUE(one && two && four);
    EXPECT_NEAR(one->left, 110, kNear);
    // No vertical inset is added here because lrTop is not set.
    EXPECT_NEAR(one->top, 100, kNear);  // a wrapped text starts at the top of the cell
    EXPECT_NEAR(two->top, 100, kNear);
    EXPECT_NEAR(four->left, 110, kNear);
    EXPECT_NEAR(four->top, 135, kNear);  // the next line
    for (const char* word : {"jedna", "dva", "tři", "čtyři"}) {
        ASSERT_NE(FindWord(words, word), nullptr) << word;
        EXPECT_LT(FindWord(words, word)->right, 300 + kNear) << word;
    }
    // The first "&" prints, the second marks the "Z" (underlined, not printed).
    const PdfWord* marked = FindWord(words, "X&YZ");
    ASSERT_NE(marked, nullptr);
    EXPECT_NEAR(marked->left, 310, kNear);
}

// The literal first "&" counts once when a text is measured against its cell:
// a text that fits stays on one line, centred, and is not wrapped to the top.
TEST_F(FormLinesTest, TextWithAnAmpersandThatFitsStaysCentredOnOneLine) {
    const std::int32_t width = form_.TextWidthOf(font_, "Tom&Jerry");
    // The cell leaves 8 units to spare after the left inset. If the doubled "&" were measured as
    // two characters, the second would have to fit in those 8 or the text would wrap to the top.
    auto line = NewLineRectDef(width + FormLeftInset + 8, 120, "Tom&Jerry", font_, 0,
                               lrText | lrAlignLeft, nullptr);
    std::int32_t y = 400;
    form_.PrintLineRects(100, y, line);
    const auto words = Finish();
    ExpectCentredVertically(FindWord(words, "Tom&Jerry"), 400, 520);
}

TEST_F(FormLinesTest, CharacterGridPutsOneCharacterOrTokenInEachBox) {
    // The first grid is 4 boxes of 60 wide, from 100 to 340; the second is 3 boxes of 100 and ends
    // at 640. It carries lrAdvance because lrCharGrid alone does not move a cell to the right of
    // the one before.
    auto line = NewLineRectDef(
        60, 80, "12345", font_, 4, lrCharGrid,
        NewLineRectDef(100, 80, "10, 20,30", font_, 3, lrCharGrid | lrTokens | lrAdvance, nullptr));
    std::int32_t y = 700;
    form_.PrintLineRects(100, y, line);
    EXPECT_EQ(y, 780);
    EXPECT_EQ(form_.MaxRight, 100 + 240 + 300);
    const auto words = Finish();
    for (int i = 0; i < 4; ++i) {
        const PdfWord* digit = FindWord(words, std::string(1, static_cast<char>('1' + i)));
        ASSERT_NE(digit, nullptr) << i;
        // The middle of box i, half of 60 past its left edge: 130, 190, 250 and 310.
        EXPECT_NEAR(digit->CentreX(), 100 + 60 * i + 30, kNear);
        ExpectCentredVertically(digit, 700, 780);
    }
    EXPECT_EQ(FindWord(words, "5"), nullptr);  // four boxes take four characters
    for (int i = 0; i < 3; ++i) {
        const PdfWord* token = FindWord(words, std::to_string(10 * (i + 1)));
        ASSERT_NE(token, nullptr) << i;
        EXPECT_NEAR(token->CentreX(), 340 + 100 * i + 50, kNear);
    }
}

TEST_F(FormLinesTest, RotatedTextIsCentredInItsCell) {
    // The cell spans 300 to 400 across and 200 to 800 down, so its middle is at (350, 500).
    auto line = NewLineRectDef(100, 600, "Doklad", font_, 0, lrText | lrRotated, nullptr);
    std::int32_t y = 200;
    form_.PrintLineRects(300, y, line);
    const auto words = Finish();
    const PdfWord* word = FindWord(words, "Doklad");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->CentreX(), 350, kNear);
    EXPECT_NEAR(word->CentreY(), 500, kNear);
    EXPECT_GT(word->bottom - word->top, word->right - word->left);  // reads downwards
}

TEST_F(FormLinesTest, FramesFillsAndPenWidths) {
    FormColourPrinting = true;
    // The three colour bytes are equal, so the page shows the same grey whichever byte is taken
    // for red.
    FormFillColour = 0xC0C0C0;
    auto filledInLine = NewLineRectDef(200, 100, "", font_, 0, lrAdvance | lrFill, nullptr);
    std::int32_t y = 100;
    form_.PrintLineRects(100, y, filledInLine);
    form_.DrawTextCell(font_, PrintRect{400, 100, 600, 200}, "", lrFill | lrNoLines);
    form_.DrawTextCell(font_, PrintRect{100, 300, 300, 400}, "", lrNoLeftLine | lrNoBottomLine);
    // Widths are stacked: 4 goes over the initial 1, then 2 over the 4. The first restore brings
    // back 4 for the frame at 700, the second brings back 1 for the frame at 1000.
    form_.SetPenWidth(4);
    form_.DrawTextCell(font_, PrintRect{400, 300, 600, 400}, "", 0);
    form_.SetPenWidth(2);
    form_.RestorePenWidth();
    form_.DrawFrame(PrintRect{700, 300, 900, 400}, 0);  // still 4 wide
    form_.RestorePenWidth();
    form_.DrawFrame(PrintRect{1000, 300, 1200, 400}, 0);  // back to a hairline
    // Init left the radius at 0, which would give square corners.
    FormCornerRadius = 30;
    form_.DrawFrame(PrintRect{100, 500, 300, 600}, lrRoundRect);
    form_.Done();

    const auto page = Render();
    EXPECT_GT(page.At(200, 150), 250);        // a line's fill slot is the cell fill: white
    EXPECT_NEAR(page.At(500, 150), 0xC0, 3);  // drawn directly: FormFillColour
    EXPECT_GT(page.At(500, 99), 150);         // no frame lines
    EXPECT_GT(page.At(500, 100), 150);
    EXPECT_LT(page.InkAcross(95, 350, false, 10), 0.05);          // no left line
    EXPECT_LT(page.InkAcross(200, 395, true, 10), 0.05);          // no bottom line
    EXPECT_NEAR(page.InkAcross(295, 350, false, 10), 1.0, 0.35);  // right line
    // Half of the width 4 lies on either side of the edge at 400, so the ink runs from 398 to 402.
    EXPECT_NEAR(page.InkAcross(395, 350, false, 10), 4.0, 0.5);   // a band 4 thick on the edge
    EXPECT_NEAR(page.InkAcross(500, 395, true, 10), 4.0, 0.5);
    EXPECT_NEAR(page.InkAcross(695, 350, false, 10), 4.0, 0.5);
    EXPECT_NEAR(page.InkAcross(995, 350, false, 10), 1.0, 0.35);
    // The same kind of strip as on the straight top edge, but at the corner, where the curve
    // leaves little ink.
    EXPECT_LT(page.InkAcross(95, 495, true, 10), 0.3);  // rounded: the corner is cut
    EXPECT_NEAR(page.InkAcross(200, 495, true, 10), 1.0, 0.35);
}

}  // namespace
}  // namespace kavlen
