/*
 * Writes small preview files, opens them in TViewText without showing the window, and checks what
 * it holds after loading, after key presses and after printing. Keys are sent to the dialog itself
 * and so run through the real key handlers. Expected positions are computed from the view's own
 * cell sizes, which keeps the tests independent of the font and screen in use.
 */
#include "print/text_preview.h"

#include <QKeyEvent>
#include <QTest>

#include <regex>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/status_panel.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

class TextPreviewTest : public PrintTest {
protected:
    // A preview file of fixed-length lines (CR LF after each).
    std::string WritePreview(const std::vector<std::string>& lines, std::size_t length) {
        std::string bytes;
        for (const std::string& line : lines) {
            // Longer lines are cut and shorter ones filled with blanks, because the loader finds
            // lines by their fixed size and not by the CR LF.
            std::string padded = line.substr(0, length);
            padded.resize(length, ' ');
            bytes += padded + "\r\n";
        }
        testing::WriteFileBytes(tmp_.File("SESTAVA.LST"), bytes);
        // The view is given the program spelling of the name, while the bytes were written to the
        // file in the test's temporary folder.
        return "C:\\SESTAVA.LST";
    }
    static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, key, mods);
    }
    static const std::string kFormFeed;
};

const std::string TextPreviewTest::kFormFeed = "\f";

TEST_F(TextPreviewTest, LoadsLinesAndCountsPages) {
    std::vector<std::string> lines;
    for (int page = 0; page < 3; ++page) {
        // Two blanks, \"Strana\", a blank and the digit make 10 characters; with 121 dots and the
        // X that is 132, so the X shows that the last column is kept.
        lines.push_back("  Strana " + std::to_string(page + 1) + std::string(121, '.') + "X");
        lines.push_back(kFormFeed);
    }
    TViewText view(WritePreview(lines, 132), 132, "Přehled skladu"_kam);
    EXPECT_EQ(view.windowTitle(), ScreenToQString("Přehled skladu"_win));
    EXPECT_EQ(view.LineCount(), 6);
    EXPECT_EQ(view.PageCount(), 3);
    EXPECT_EQ(view.Lines()[0].size(), 132u);
    EXPECT_EQ(view.Lines()[0].back(), 'X');
    const std::string hint = view.Hint();
    // The label, the digit and the five blanks take 15 bytes, as the accented letter is a single
    // byte in this code page.
    EXPECT_EQ(hint.substr(hint.size() - 15), "stránky: 3     "_win);
    EXPECT_EQ(view.HintPanel->Text(), hint);

    // A missing file is created empty.
    TViewText empty("C:\\PRAZDNY.LST", 40, "x");
    EXPECT_EQ(empty.LineCount(), 0);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp_.File("PRAZDNY.LST"))));
}

TEST_F(TextPreviewTest, MarkedLinesAreRedUntilTheAtSignAlsoWhenScrolled) {
    std::vector<std::string> lines = {"prvni", "#cervena", "dalsi", "@cerna", "posledni"};
    for (int i = 0; i < 300; ++i)
        lines.push_back(i == 100 ? "#znovu" : "radek " + std::to_string(i));
    TViewText view(WritePreview(lines, 20), 20, "x");
    std::vector<TViewText::ShownRow> rows = view.ShownRows();
    ASSERT_GE(rows.size(), 5u);
    EXPECT_FALSE(rows[0].red);
    EXPECT_TRUE(rows[1].red);
    EXPECT_EQ(rows[1].text, PadRight(20, "cervena"));  // marker dropped, a blank appended
    EXPECT_TRUE(rows[2].red);
    EXPECT_FALSE(rows[3].red);
    EXPECT_EQ(rows[3].text.substr(0, 6), "cerna ");
    EXPECT_FALSE(rows[4].red);
    // Scrolled past the marker at line 105: the first row is still red.
    Key(&view, Qt::Key_End, Qt::ControlModifier);
    rows = view.ShownRows();
    const int first = view.VerticalPosition() / view.LineHeight();
    EXPECT_GT(first, 105);
    // The view ends exactly with the last line, because the scroll range is a whole number of
    // lines.
    EXPECT_EQ(first + view.VisibleLines(), view.LineCount());
    EXPECT_TRUE(rows[0].red);
    EXPECT_EQ(rows.back().text.substr(0, 9), "radek 299");
    // Rows below the last line are empty.
    Key(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.VerticalPosition(), 0);
}

TEST_F(TextPreviewTest, KeysScrollEditAndChangeTheFont) {
    TViewText view(WritePreview({"abc", "def", "ghi"}, 10), 10, "x");
    Key(&view, Qt::Key_Y, Qt::AltModifier);  // outside edit mode too: deletes line 0
    ASSERT_EQ(view.LineCount(), 2);
    Key(&view, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(view.EditMode());
    EXPECT_NE(view.Hint().find("~Alt-N~ Nový řádek"_win.view()), std::string::npos);
    QTest::keyClicks(&view, QStringLiteral("XY"));
    EXPECT_EQ(view.Lines()[0].substr(0, 5), "XYdef");
    EXPECT_EQ(view.CaretX(), 2 * view.CharWidth());
    Key(&view, Qt::Key_Backspace);
    // Backspace has removed the Y before the caret; Delete then removes the d under it, leaving
    // \"Xef\".
    Key(&view, Qt::Key_Delete);
    EXPECT_EQ(view.Lines()[0].substr(0, 4), "Xef ");
    Key(&view, Qt::Key_Down);
    EXPECT_EQ(view.CaretY(), view.LineHeight());
    Key(&view, Qt::Key_Down);  // at the last line: the caret stays
    EXPECT_EQ(view.CaretY(), view.LineHeight());
    Key(&view, Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(view.LineCount(), 3);
    EXPECT_EQ(view.Lines()[1], std::string(10, ' '));
    // The first deletion takes the blank line and the second \"ghi\", after which the caret is
    // brought back to the one line left. The third, below, empties the text.
    Key(&view, Qt::Key_Y, Qt::AltModifier);
    Key(&view, Qt::Key_Y, Qt::AltModifier);
    Key(&view, Qt::Key_Up);
    Key(&view, Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(view.LineCount(), 0);
    EXPECT_FALSE(view.EditMode()) << "deleting the last line leaves edit mode";
    Key(&view, Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(view.EditMode()) << "an empty preview is not edited";

    // F2 reduces down to 5 and no further; Alt+F2 enlarges.
    while (view.FontSize() > 6) Key(&view, Qt::Key_F2);
    // Pressed at 6, this is the last reduction that is carried out.
    Key(&view, Qt::Key_F2);
    EXPECT_EQ(view.FontSize(), 5);
    Key(&view, Qt::Key_F2);
    EXPECT_EQ(view.FontSize(), 5);
    Key(&view, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(view.FontSize(), 6);
}

TEST_F(TextPreviewTest, PrintingEjectsNoPageAfterTheLastLine) {
    const std::string pdf = tmp_.File("preview.pdf");
    SelectPdfPrinter(pdf);
    TViewText view(WritePreview({"strana 1", kFormFeed, "strana 2", kFormFeed}, 20), 20,
                   "Tisk náhledu"_kam);
    view.PrintText();
    const std::string bytes = testing::ReadFileBytes(pdf);
    // The character class leaves out /Pages, the node of the page tree, so that just the pages
    // themselves are counted.
    std::regex page("/Type\\s*/Page[^s]");
    // The form feed between the texts makes the second page; the one after \"strana 2\" stays
    // pending and makes no third.
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                            std::sregex_iterator()),
              2);
    EXPECT_FALSE(PrintOutputOpen());
}

}  // namespace
}  // namespace kavlen
