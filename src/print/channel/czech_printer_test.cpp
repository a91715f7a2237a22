/*
 * Checks the bytes sent to a dot-matrix printer for Czech text, and the two tables of downloadable
 * shapes. CzechSettings and the record of downloaded characters are process-wide, so the tests
 * that change the settings put the defaults back at the end.
 */
#include "print/channel/czech_printer.h"

#include <gtest/gtest.h>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

TEST(CzechPrinter, WithoutAccentsCestinaArrivesPlain) {
    ResetCzechPrinterState();
    CzechSettings.mode = kCzechNone;
    EXPECT_EQ(CzechPrinterBytes("Čeština §"_win),
              "Cestina \x15");  // § as the DOS ASCII table has it
    CzechSettings.mode = kCzechKamenicky;
    EXPECT_EQ(CzechPrinterBytes("žluť"_win), std::string("žluť"_kam));
    CzechSettings = CzechPrintSettings{};
}

TEST(CzechPrinter, GlyphTablesHoldEveryLetterOnceInKamenickyOrder) {
    const auto& lq = LqGlyphTable();
    const auto& fx = FxGlyphTable();
    // The position here is the index in both tables: 0 is Č, 1 is ď, 19 is ý.
    const std::string letters = "ČďĎŤčěĚĹÍľĺÁÉžŽôÓůÚýŠĽÝŘťňŇŮÔšřŕŔ§"_kam;
    ASSERT_EQ(letters.size(), 34u);
    for (int i = 0; i < kDownloadGlyphCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lq[i].code, static_cast<std::uint8_t>(letters[i]));
        EXPECT_EQ(fx[i].code, static_cast<std::uint8_t>(letters[i]));
        bool inked = false;
        for (std::uint8_t column : fx[i].columns) inked |= column != 0;
        EXPECT_TRUE(inked);
        // A 9-pin head cannot fire one pin in two adjacent columns.
        for (int c = 0; c + 1 < 11; ++c)
            EXPECT_EQ(fx[i].columns[c] & fx[i].columns[c + 1], 0) << "column " << c;
    }
    // Shapes that the printer manuals give.
    EXPECT_EQ(fx[0].attribute, 139);
    EXPECT_EQ(fx[0].columns,
              (std::array<std::uint8_t, 11>{28, 162, 0, 98, 0, 162, 20, 0, 0, 0, 0}));
    EXPECT_EQ(fx[19].attribute, 11);
    EXPECT_EQ(lq[1].columns[0], 0);
    // Three bytes make one 24-pin column, so byte 15 is the top byte of the sixth column.
    EXPECT_EQ(lq[1].columns[15], 31);
    EXPECT_EQ(lq[19].columns[4], 60);
}

TEST(CzechPrinter, RomSetIsSelectedOnlyWhenTheDownloadSetIsActive) {
    ResetCzechPrinterState();
    CzechSettings.mode = kCzechDownload;
    CzechSettings.variant = kDownloadEpsonLq;
    EXPECT_EQ(CzechPrinterBytes("Č"_win), "\x80");  // nothing downloaded yet: built-in table
    // Called for its effect on the state; the returned bytes are not needed.
    DownloadSequence(kDownloadEpsonLq);
    EXPECT_TRUE(DownloadSetActive());
    EXPECT_EQ(CzechPrinterBytes("ČŘ"_win), "\x80\x9e");
    // The digit is not a downloaded character, so the switch to the built-in set comes first. The
    // length is given because the sequence holds a zero byte, and the literal is split so that the
    // zero and the digit do not merge into one octal escape.
    EXPECT_EQ(CzechPrinterBytes("1"), std::string("\x1bt1\x1b%\0"
                                                  "1",
                                                  7));
    EXPECT_FALSE(DownloadSetActive());
    ResetCzechPrinterState();
    CzechSettings = CzechPrintSettings{};
}

}  // namespace
}  // namespace kavlen
