// The program's pictures: its own SVG sets, the icon theme before them, the
// English button pictures and the state icons of rows and status panels.

#include "ui/screen/program_icons.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QToolButton>
#include <filesystem>

#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

// The icon drawn at 24 x 24 on white.
QImage Drawn(const QIcon& icon, int size = 24) {
    // The icon is rendered into an image because only pixels can be compared; icon.paint scales
    // the picture into the rectangle it gets, so two icons drawn at one size can be set against
    // each other.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    return image;
}

// Compares whole ARGB values, so the background passed in must be exactly the colour the image was
// filled with. qRgb sets alpha to 255, which matches an opaque fill.
int PaintedPixels(const QImage& image, QRgb background = qRgb(255, 255, 255)) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) ++n;
    return n;
}

// No icon theme: the program's own pictures.
class ProgramIconsTest : public ::testing::Test {
protected:
    // QIcon keeps the theme name and search paths for the whole process, so both are saved here
    // and put back in TearDown; otherwise the probe theme of one test would reach the next.
    void SetUp() override {
        savedTheme_ = QIcon::themeName();
        savedPaths_ = QIcon::themeSearchPaths();
        QIcon::setThemeName(QStringLiteral("kavlen-none"));
    }
    void TearDown() override {
        // The paths go back before the name, so the saved theme is looked up in its own
        // directories again.
        QIcon::setThemeSearchPaths(savedPaths_);
        QIcon::setThemeName(savedTheme_);
    }
    QString savedTheme_;
    QStringList savedPaths_;
};

TEST_F(ProgramIconsTest, EveryToolButtonHasAPictureOfItsOwn) {
    for (const char* name :
         {"PrinterSB", "DokladySB", "FakturySB", "PartneriSB", "KartySB", "CalculSB", "BarvySB"}) {
        const QIcon icon = ToolButtonIcon(name);
        ASSERT_FALSE(icon.isNull()) << name;
        // The bound is 576 / 8 = 72, so at least 73 pixels must differ from white.
        EXPECT_GT(PaintedPixels(Drawn(icon)), 24 * 24 / 8) << name;  // a real picture, not a blank
    }
    EXPECT_TRUE(ToolButtonIcon("NicSB").isNull());
}

// QIcon has no equality operator, so pictures are told apart by the images they render to.
TEST_F(ProgramIconsTest, TheLetteredButtonsHaveEnglishPicturesWhereTheLettersDiffer) {
    // Faktury/Invoices and Karty/Cards carry another letter; the others the same.
    EXPECT_NE(Drawn(ToolButtonIcon("FakturySB")), Drawn(EnglishButtonIcon("DOCUMF")));
    EXPECT_NE(Drawn(ToolButtonIcon("KartySB")), Drawn(EnglishButtonIcon("DOCUMK")));
    EXPECT_EQ(Drawn(ToolButtonIcon("DokladySB")), Drawn(EnglishButtonIcon("DOCUMD")));
    EXPECT_TRUE(EnglishButtonIcon("DOCUMX").isNull());
}

// Meets the conditions one at a time: Czech interface, English without a loaded library, a loaded
// library with an unknown name, and last the call that does replace the picture.
TEST_F(ProgramIconsTest, LoadButtonGlyphOnlyInTheEnglishInterfaceWithTheLibrary) {
    QToolButton button;
    button.setIcon(ToolButtonIcon("FakturySB"));
    const QImage czech = Drawn(button.icon());
    EXPECT_FALSE(LoadButtonGlyph("DOCUMF", &button));  // Czech interface
    // A refused call must leave the button's picture alone, not just return false.
    EXPECT_EQ(Drawn(button.icon()), czech);

    testing::TempDir dir;
    // The test library is copied under the file name the loader looks for, into the directory
    // ProgramDirectory is pointed at below.
    fs::copy_file(KAVLEN_TEST_STRING_LIBRARY, dir.File(kProgStringsFile));
    const std::string saved = ProgramDirectory;
    ProgramDirectory = dir.Path() + "/";
    UILanguage = 1;
    EXPECT_FALSE(LoadButtonGlyph("DOCUMF", &button));  // English, library not loaded yet
    LoadProgStrings();
    ASSERT_TRUE(ProgStringsLoaded());
    EXPECT_FALSE(LoadButtonGlyph("DOCUMX", &button));
    EXPECT_TRUE(LoadButtonGlyph("DOCUMF", &button));
    EXPECT_EQ(Drawn(button.icon()), Drawn(EnglishButtonIcon("DOCUMF")));
    // Library, language and directory are global state, so all three are put back for the tests
    // that follow.
    FreeProgStrings();
    UILanguage = 0;
    ProgramDirectory = saved;
}

TEST_F(ProgramIconsTest, TheIconThemeComesFirst) {
    testing::TempDir dir;
    // Builds a minimal theme on disk: an index naming one fixed 24-pixel directory, and in it a
    // single picture under the standard name document-print.
    QDir(QString::fromStdString(dir.Path())).mkpath(QStringLiteral("probe/24x24/actions"));
    QFile index(QString::fromStdString(dir.File("probe/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=probe\nDirectories=24x24/actions\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    // Closing flushes the buffered text, so the index is complete on disk before Qt reads it.
    index.close();
    QImage green(24, 24, QImage::Format_ARGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(
        green.save(QString::fromStdString(dir.File("probe/24x24/actions/document-print.png"))));
    // The search path is set before the name, so "probe" can be found when it becomes the current
    // theme.
    QIcon::setThemeSearchPaths({QString::fromStdString(dir.Path())});
    QIcon::setThemeName(QStringLiteral("probe"));

    // One pixel in the middle is enough, since the theme's picture is a single flat green.
    EXPECT_EQ(Drawn(ToolButtonIcon("PrinterSB")).pixel(12, 12), qRgb(0, 255, 0));
    // A name the theme lacks: the program's own picture.
    EXPECT_EQ(Drawn(ToolButtonIcon("CalculSB")),
              Drawn(OwnIcon(QStringLiteral(":/icons/kalkulacka.svg"))));
}

TEST_F(ProgramIconsTest, StateIconsDrawForTheirCodesOnlyAndOneColouredWhenSelected) {
    const QColor highlight = QGuiApplication::palette().color(QPalette::HighlightedText);
    // Runs past the known codes on both sides, so the gap at 3 and 4 and everything from 10 to 31
    // is checked to be refused.
    for (int code = 0; code < 32; ++code) {
        const bool known = code == 1 || code == 2 || (code >= 5 && code <= 9);
        for (bool selected : {false, true}) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(qRgb(0, 0, 128));
            QPainter painter(&image);
            QFont font = painter.font();
            font.setPixelSize(12);  // the list windows' designed font
            painter.setFont(font);
            EXPECT_EQ(StatusIconSize(painter), kStatusIconSize);
            EXPECT_EQ(PaintStatusIcon(code, 3, 4, selected, painter), known) << code;
            // Painting has to be finished before the image is read back.
            painter.end();
            const int painted = PaintedPixels(image, qRgb(0, 0, 128));
            // An unknown code must also leave the image untouched, besides returning false.
            if (!known) {
                EXPECT_EQ(painted, 0) << code;
                continue;
            }
            EXPECT_GT(painted, 6) << code;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x) {
                    // Background pixels are skipped; what remains was painted and must lie in
                    // columns 3 to 12 and rows 4 to 13.
                    if (image.pixel(x, y) == qRgb(0, 0, 128)) continue;
                    // Inside the icon's cell only.
                    EXPECT_TRUE(x >= 3 && x < 3 + kStatusIconSize && y >= 4 &&
                                y < 4 + kStatusIconSize)
                        << code;
                    // Selected: the highlight colour, blended only at the edges.
                    if (selected && qAlpha(image.pixel(x, y)) == 255 &&
                        image.pixel(x, y) != highlight.rgb()) {
                        // A blend lies between its two colours in each channel. The background has
                        // blue 128, so with white highlighted text a half-covered edge pixel has
                        // blue near 191 and none falls below 128, while an icon colour with little
                        // blue would.
                        const QColor c(image.pixel(x, y));
                        EXPECT_GE(c.blue(), 128)
                            << code;  // a mix of highlight and background, no own colours
                    }
                }
        }
    }
    // A zoomed font draws bigger icons.
    QImage image(40, 40, QImage::Format_ARGB32);
    // Nothing is drawn here: the painter only carries the font to be measured, so the image needs
    // no fill.
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(24);
    painter.setFont(font);
    // Twice the designed 12 pixels would give an icon of 20; the bound of 18 leaves room for
    // rounding.
    EXPECT_GE(StatusIconSize(painter), 18);
}

}  // namespace
}  // namespace kavlen
