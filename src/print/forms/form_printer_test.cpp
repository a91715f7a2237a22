/*
 * Drives the form printer against a printer that writes a PDF file and checks where the ink
 * landed. A drawing test calls Init, draws, ends the job and only then reads the file back, either
 * as words with their boxes or as a rendered picture. Positions are compared in tenths of a
 * millimetre, the unit the form printer draws in. The last two tests start no job and check
 * settings, conversions and text routines alone.
 */
#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_printer.h"
#include "print/forms/form_printer_test_support.h"

namespace kavlen {
namespace {

using testing::FindWord;
using testing::PdfWords;
using testing::ProgramOutput;

constexpr double kNear = kNearPdf;

class FormPrinterTest : public FormPdfTest {
protected:
    // The height of 40 is a 4 mm character cell, so a box whose bottom is at 500 has its top at
    // 460.
    TFormFontDef font_ = MakeArialFontDef(40, 0, 0);
};

TEST_F(FormPrinterTest, TextAtAnchorsTheBoxBottomAtY) {
    TFormPrinter form;
    form.Init("Doklad", 0);
    form.TextAt(1000, 500, "Vlevo", 24, font_);  // both bits: left wins
    form.TextAt(1000, 700, "Vpravo", 16, font_);
    form.TextAt(1000, 900, "Na_střed"_win, 0, font_);
    // The job has to end before the PDF is read back.
    form.Done();
    const auto words = PdfWords(pdf_);
    const auto* left = FindWord(words, "Vlevo");
    const auto* right = FindWord(words, "Vpravo");
    const auto* centred = FindWord(words, "Na_střed");
    // Stops the test here when a word is missing, as the lines below dereference the pointers.
    ASSERT_TRUE(left && right && centred);
    EXPECT_NEAR(left->left, 1000, kNear);
    EXPECT_NEAR(left->bottom, 500, kNear);  // the text sits above the line 50 mm below the top
    EXPECT_NEAR(left->top, 460, kNear);
    EXPECT_NEAR(right->right, 1000, kNear);
    EXPECT_NEAR(centred->CentreX(), 1000, kNear);
    EXPECT_NEAR(centred->bottom, 900, kNear);
    // Compared exactly, not within kNear: the measured width must equal the PDF box's width
    // rounded to whole tenths of a millimetre.
    EXPECT_EQ(form.TextWidthOf(font_, "Vlevo"),
              static_cast<std::int16_t>(std::lround(left->right - left->left)));
}

TEST_F(FormPrinterTest, TextOutAndTurnedTexts) {
    TFormPrinter form;
    form.Init("Doklad", 0);
    form.SelectFont(MakeNamedFontDef(30, kFontBold, 0, "Times New Roman CE"));
    form.TextOut(200, 300, "Faktura");
    // 2700 is 270 degrees counter-clockwise, the same as a quarter turn clockwise.
    form.TextOutAngle(600, -400, "Dolu", 2700);   // reads downwards from 40 mm below the top
    form.TextOutAngle(600, 400, "Nahore", 2700);  // above the printable area
    form.RestoreFont();
    form.Done();
    const auto words = PdfWords(pdf_);
    const auto* invoice = FindWord(words, "Faktura");
    const auto* down = FindWord(words, "Dolu");
    ASSERT_TRUE(invoice && down);
    EXPECT_NEAR(invoice->left, 200, kNear);
    EXPECT_NEAR(invoice->top, 300, kNear);
    EXPECT_NEAR(down->top, 400, kNear);
    EXPECT_NEAR(down->right, 600, kNear);  // its letters lie left of the starting point
    // A box taller than it is wide shows that the word was really turned.
    EXPECT_GT(down->bottom - down->top, down->right - down->left);
    // A text off the printable area may be absent from the PDF, so its place is checked only when
    // the word is found.
    const auto* above = FindWord(words, "Nahore");
    if (above != nullptr) {
        EXPECT_LT(above->top, 0);
    }
}

TEST_F(FormPrinterTest, JoinsTheChannelsJobOnItsCurrentPage) {
    {  // a form printed before leaves nothing of its scale to the next job
        TFormPrinter earlier;
        earlier.Init("Předchozí"_win, 0);
        earlier.TextOut(100, 100, "Dříve"_win);
        earlier.Done();
    }
    // The name after the star must turn up in the PDF's properties at the end, although Init is
    // given another title.
    ASSERT_EQ(OpenPrintOutput("Soubor PDF*Faktura 1"), 0);
    PrintLine("Hlavička"_win);
    std::int32_t x = 0, yPixels = 0;
    GetPrintPosition(x, yPixels);
    TFormPrinter form;
    form.Init("Doklad", 1);  // the channel's job: no new job, orientation unchanged
    EXPECT_LT(form.PageWidth, form.PageHeight);
    // The channel reports its position in device pixels, while the form draws in tenths of a
    // millimetre.
    const std::int32_t y = form.PixelsToMmY(yPixels);
    form.TextAt(100, y + 50, "Kreslený"_win, 8, font_);
    // Gives the painter back its own scale before the channel prints on. There is no Done here,
    // because ClosePrintOutput ends the shared job.
    form.RestoreMapMode();
    PrintLine("");
    PrintLine("Pata");
    ClosePrintOutput();

    std::string text = ProgramOutput({"pdftotext", "-enc", "UTF-8", pdf_, "-"});
    // pdftotext ends each page with a form feed, so a single one means that everything is on one
    // page.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    const auto words = PdfWords(pdf_);
    const auto* head = FindWord(words, "Hlavička");
    const auto* drawn = FindWord(words, "Kreslený");
    const auto* foot = FindWord(words, "Pata");
    ASSERT_TRUE(head && drawn && foot);
    EXPECT_LT(head->bottom, drawn->top + kNear);
    EXPECT_NEAR(drawn->bottom, y + 50, kNear);
    EXPECT_NEAR(drawn->left, 100, kNear);
    EXPECT_LT(drawn->top, foot->top);
    EXPECT_NE(ProgramOutput({"pdfinfo", pdf_}).find("Faktura 1"), std::string::npos);
}

TEST_F(FormPrinterTest, OwnJobTakesTitleAndOrientation) {
    // These three start away from the values Init leaves, so that the checks below can see the
    // reset.
    FormCornerRadius = 30;
    FormLeftInset = 55;
    FormFillColour = 0xC0C0C0;
    TFormPrinter form;
    form.Init("Výdajový pokladní doklad"_win, 1);
    EXPECT_GT(form.PageWidth, form.PageHeight);
    EXPECT_EQ(FormCornerRadius, 0);
    EXPECT_EQ(FormLeftInset, 10);
    EXPECT_EQ(FormFillColour, kColourWhite);
    EXPECT_TRUE(form.FlipY);
    EXPECT_EQ(form.PageWidth, form.PixelsToMmX(form.PageWidthPx));
    // The paper can't be narrower than its printable area.
    EXPECT_GE(form.PhysicalWidth, form.PageWidthPx);
    form.TextAt(0, 100, "List", 8, font_);
    form.Done();
    EXPECT_FALSE(CurrentPrinterDevice().JobActive());
    EXPECT_NE(ProgramOutput({"pdfinfo", pdf_}).find("Výdajový pokladní doklad"), std::string::npos);
}

TEST_F(FormPrinterTest, ThickLinesAreHairlinesSideBySide) {
    TFormPrinter form;
    form.Init("Doklad", 0);
    form.SetPenWidth(3);
    form.MoveTo(100, 1000);
    form.LineTo(600, 1000);
    form.LineTo(600, 1500);
    form.RestorePenWidth();
    form.MoveTo(800, 1000);
    form.LineTo(1200, 1000);
    form.Done();
    // The page is rendered at one dot per 0.1 mm, so the ink summed along a cut reads directly as
    // the line's width.
    const auto page = Render();
    // The cut runs 20 dots down from y 990 and so crosses the line at 1000. The second cut does
    // the same sideways from x 590 over the line at 600.
    EXPECT_NEAR(page.InkAcross(300, 990, true, 20), 3.0, 0.4);
    EXPECT_NEAR(page.InkAcross(590, 1200, false, 20), 3.0, 0.4);
    EXPECT_NEAR(page.InkAcross(1000, 990, true, 20), 1.0, 0.4);
}

TEST_F(FormPrinterTest, ColoursByIndexAndPixelConversion) {
    // Without Init, which would turn both colours back to white.
    TFormPrinter form;
    FormFillColour = 0xC0C0C0;
    FormBackgroundColour = 0x00FF00;
    // Indexes 0 to 9 are black in both modes. With colour off, 10 and 11 give white; with it on,
    // 10 gives the fill colour, and 11 and 40 the background.
    struct Case {
        bool colour;
        std::int32_t index, expected;
    } cases[] = {
        {false, 0, 0}, {false, 9, 0},        {false, 10, kColourWhite}, {false, 11, kColourWhite},
        {true, 5, 0},  {true, 10, 0xC0C0C0}, {true, 11, 0x00FF00},      {true, 40, 0x00FF00}};
    for (const Case& c : cases) {
        FormColourPrinting = c.colour;
        EXPECT_EQ(form.ColourByIndex(c.index), c.expected) << c.colour << " " << c.index;
    }
    // The settings are globals that outlive this form.
    FormColourPrinting = false;
    FormFillColour = FormBackgroundColour = kColourWhite;
    // At 600 dots per inch 300 pixels are half an inch, 127 tenths of a millimetre. One pixel is
    // 0.42 and rounds to 0, two are 0.85 and round to 1.
    form.DpiX = 600;
    form.DpiY = 600;
    EXPECT_EQ(form.PixelsToMmY(300), 127);
    EXPECT_EQ(form.PixelsToMmX(1), 0);
    EXPECT_EQ(form.PixelsToMmX(2), 1);
}

TEST_F(FormPrinterTest, FontDefinitionsAndTextRoutines) {
    TFormFontDef named =
        MakeNamedFontDef(35, kFontBold | kFontItalic, 1, "Velmi dlouhy nazev pisma CE");
    // The name is cut at the 20 characters that FaceName holds, which here loses the CE at its
    // end.
    EXPECT_EQ(named.FaceName.Str(), "Velmi dlouhy nazev p");
    EXPECT_EQ(named.Height, 35);
    EXPECT_EQ(named.Style, kFontBold | kFontItalic);
    EXPECT_EQ(named.Pitch, 1);
    EXPECT_EQ(MakeArialFontDef(20, 0, 0).FaceName.Str(), "Arial CE");
    EXPECT_EQ(MakeFontDef(20, 0, 2, "").FaceName.Str(), "");

    // Each call shortens the list: " 34,,x" remains after the first, ",x" after the second and "x"
    // after the third. The fourth finds no comma and takes everything.
    std::string list = "  12, 34,,x";
    EXPECT_EQ(ExtractToken(list, ','), "12");
    EXPECT_EQ(ExtractToken(list, ','), "34");
    EXPECT_EQ(ExtractToken(list, ','), "");
    EXPECT_EQ(ExtractToken(list, ','), "x");
    EXPECT_EQ(list, "");
    EXPECT_EQ(ExtractToken(list, ','), "");
    EXPECT_EQ(TrimmedStrToInt("  42  "), 42);
    EXPECT_EQ(TrimmedStrToInt("-7"), -7);
    // A blank between digits is not trimmed, so the text is no integer.
    EXPECT_EQ(TrimmedStrToInt("4 2"), 0);
    EXPECT_EQ(TrimmedStrToInt(""), 0);
}

}  // namespace
}  // namespace kavlen
