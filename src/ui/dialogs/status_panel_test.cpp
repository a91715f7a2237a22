/*
 * Checks how a status text is cut into placed pieces, that the highlight reaches the screen in
 * red, and two small helpers for control positions and number input. Expected positions are
 * computed with the same font metrics that the layout is given, so they hold for whatever font the
 * machine has.
 */
#include "ui/screen/status_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>

#include "base/text/code_page_literal.h"
#include "ui/dialogs/control_helpers.h"

namespace kavlen {
namespace {

TEST(StatusPanel, PartsAreLeftCentredAndRightAlignedWithRedPieces) {
    QFont font;
    QFontMetrics m(font);
    const QRect rect(4, 2, 400, 20);
    // The tildes switch red on and off and take no width themselves: each piece starts where the
    // text before it ends.
    auto pieces = LayoutStatusPanel("Stav: ~CHYBA~ tisku", rect, 400, m);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, QStringLiteral("Stav: "));
    EXPECT_EQ(pieces[0].x, 4);
    EXPECT_FALSE(pieces[0].red);
    EXPECT_EQ(pieces[1].text, QStringLiteral("CHYBA"));
    EXPECT_TRUE(pieces[1].red);
    EXPECT_EQ(pieces[1].x, 4 + m.horizontalAdvance(QStringLiteral("Stav: ")));
    EXPECT_FALSE(pieces[2].red);

    // An empty part 0 centres part 1; part 2 goes against the panel's right edge.
    auto parts = LayoutStatusPanel(std::string("\t~F10~ Menu\tVpravo"), rect, 400, m);
    ASSERT_EQ(parts.size(), 3u);
    // The part is centred as a whole, measured without tildes. If it were 80 wide, it would start
    // at 4 + 160 = 164.
    int centred = m.horizontalAdvance(QStringLiteral("F10 Menu"));
    EXPECT_EQ(parts[0].x, 4 + (400 - centred) / 2);
    EXPECT_TRUE(parts[0].red);
    EXPECT_EQ(parts[2].text, QStringLiteral("Vpravo"));
    // Measured from the panel width of 400, not from the rectangle, whose right side lies 4
    // further on.
    EXPECT_EQ(parts[2].x, 400 - m.horizontalAdvance(QStringLiteral("Vpravo")) - kStatusPanelEdge);

    // Screen code page text comes out as the user reads it.
    auto czech = LayoutStatusPanel("Výběr z menu"_win, rect, 400, m);
    ASSERT_EQ(czech.size(), 1u);
    EXPECT_EQ(czech[0].text, QString::fromUtf8("Výběr z menu"));
}

TEST(StatusPanel, TheWidgetDrawsTheHighlightInRed) {
    StatusPanel panel;
    panel.resize(300, 24);
    panel.SetText("~CHYBA~");
    QImage image(panel.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and stray red ones could pass the test.
    image.fill(Qt::white);
    panel.render(&image);
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) {
            QColor c = image.pixelColor(x, y);
            // The limits leave room for smoothed glyph edges; one clearly red pixel is enough.
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

TEST(ControlHelpers, BottomsAndEditToInt) {
    QWidget form;
    QLineEdit edit(&form);
    edit.setGeometry(10, 30, 100, 22);
    EXPECT_EQ(ControlBottom(edit), 52);

    QMainWindow main;
    main.setGeometry(50, 60, 300, 200);
    // The helper takes no argument and has to find the main window by itself.
    EXPECT_EQ(MainFormBottom(), main.y() + main.height());

    // Empty text counts as 0, and leading blanks and a sign are accepted. The smallest value is
    // written as a difference because 2147483648 does not fit a 32-bit int.
    struct Case {
        const char* text;
        std::int32_t value;
    } good[] = {{"", 0},
                {"42", 42},
                {"  -17", -17},
                {"+5", 5},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483647 - 1}};
    for (const auto& c : good) {
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(EditToInt(edit), c.value) << c.text;
    }
    // Blanks are refused after the number and on their own, and 2147483648 is one past the largest
    // value.
    for (const char* bad : {"abc", "12x", "1 ", " ", "-", "2147483648", "99999999999999999999"}) {
        edit.setText(QString::fromUtf8(bad));
        EXPECT_THROW(EditToInt(edit), ConversionError) << bad;
    }
}

}  // namespace
}  // namespace kavlen
