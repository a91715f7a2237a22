// The receipt texts (221, 222) and the report layouts (478, 489) through the
// main window: what OK stores lands at its place in KS3PAR.000, Cancel
// stores nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QTest>
#include <cstring>

#include "base/messages/message_box_script.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/receipt_settings.h"

namespace kavlen {
namespace {

// Opens the receipt and report layout dialogs from the main window's menu, works them as a user
// would, and reads the result back from the raw parameter file, so the stored byte positions are
// tested along with the dialogs. Each handler is registered before the menu action that opens its
// dialog, because it must be waiting when the dialog appears. The helpers pick words and
// length-prefixed texts out of a file image at fixed offsets. BusinessConfig and GlobalSettings
// are shared beyond a single window, which is why two tests write values back by hand.
class ReceiptSettingsEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    // Reads the file afresh on each call, so an image taken before a dialog can be compared with
    // one taken after it.
    static std::string ParamBytes() { return testing::ReadFileBytes(HostPath(ParamFileName())); }
    // memcpy allows any offset, aligned or not. The file must hold at least offset + 2 bytes.
    static std::uint16_t WordAt(const std::string& file, std::size_t offset) {
        std::uint16_t w = 0;
        std::memcpy(&w, file.data() + offset, 2);
        return w;
    }
    // The byte at the offset is the length and the text starts one byte later: length 5 followed
    // by "Ab" and three blanks gives "Ab". The unsigned cast keeps a length above 127 from turning
    // negative.
    static std::string TextAt(const std::string& file, std::size_t offset) {
        // Fields keep their texts padded to the field's length.
        std::string text = file.substr(offset + 1, static_cast<unsigned char>(file[offset]));
        // For a text of blanks only, find_last_not_of returns npos; npos + 1 wraps to 0, so
        // everything is erased and the result is empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

// Presses OK twice in one dialog: the first price level is refused and the dialog stays open, the
// second is accepted and stored.
TEST_F(ReceiptSettingsEntryTest, ContentRefusesAPriceLevelThatDisagreesWithTheMovementType) {
    THlavni window;
    Start(window);
    const int kindA = BusinessConfig.salesPriceKinds[0], kindB = BusinessConfig.salesPriceKinds[1];
    BusinessConfig.salesPriceKinds[0] = 1;  // A with VAT, B without
    BusinessConfig.salesPriceKinds[1] = 0;
    ParamRecord().salesPriceCount = 2;
    MessageBoxScript script;
    // Answers the box raised by the first OK. The second OK must raise none, so exactly one box is
    // expected at the end.
    script.Answer(kResultOk);
    testing::OnNextModalOf<TEditParParagon>([](TEditParParagon* d) {
        // A failing ASSERT leaves only this lambda, not the test, so the checks after the menu
        // action still run.
        ASSERT_EQ(d->Cena->count(), 2);
        d->DP->setText(QStringLiteral("40"));
        EXPECT_TRUE(d->NoteDP->text().contains(QStringLiteral("bez dan")));
        d->Sklad->setText(QStringLiteral("1002"));
        d->Zavod->setText(QStringLiteral("3"));
        d->Zakazka->setText(QStringLiteral("77"));
        // The leading blank is deliberate. TextAt strips trailing blanks only, so a blank stored
        // in front of the 7 would show in the comparison.
        d->MS->setText(QStringLiteral(" 7"));
        d->Cena->setCurrentIndex(0);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "price A includes VAT, movement type 40 does not";
        d->Cena->setCurrentIndex(1);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ParagonPorizeni")->trigger();
    // Restored before the first ASSERT below, which would leave the test early and skip these
    // lines.
    BusinessConfig.salesPriceKinds[0] = kindA;
    BusinessConfig.salesPriceKinds[1] = kindB;

    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("neodpov"), std::string::npos);
    const std::string file = ParamBytes();
    EXPECT_EQ(WordAt(file, 4516), 40);
    EXPECT_EQ(WordAt(file, 4518), 1002);
    EXPECT_EQ(WordAt(file, 334), 3);
    EXPECT_EQ(WordAt(file, 4524), 77);
    EXPECT_EQ(WordAt(file, 4532), 2) << "stored 1-based";
    EXPECT_EQ(TextAt(file, 5988), "7") << "blanks removed";
}

TEST_F(ReceiptSettingsEntryTest, HeaderAndFooterLinesAreStoredAtTheirPlacesAndCancelStoresNothing) {
    THlavni window;
    Start(window);
    testing::OnNextModalOf<THlaviParagon>([](THlaviParagon* d) {
        d->Lines[0]->setText(QStringLiteral("Obchod U Lipy"));
        d->Lines[4]->setText(QStringLiteral("Dekujeme"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ParagonHlavicka")->trigger();
    testing::OnNextModalOf<TPatiParagon>([](TPatiParagon* d) {
        d->Lines[1]->setText(QStringLiteral("Na shledanou"));
        d->Odrad->setText(QStringLiteral("7"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ParagonPaticka")->trigger();

    std::string file = ParamBytes();
    EXPECT_EQ(TextAt(file, 4534), "Obchod U Lipy");
    // Each line takes 43 bytes, so line index 4 starts at 4534 + 172 = 4706. The footer lines use
    // the same step from 4750.
    EXPECT_EQ(TextAt(file, 4534 + 4 * 43), "Dekujeme");
    EXPECT_EQ(TextAt(file, 4750 + 43), "Na shledanou");
    EXPECT_EQ(WordAt(file, 4966), 7);

    // Cancel after typing: the file keeps what it held, and the dialog shows
    // the stored text the next time.
    testing::OnNextModalOf<THlaviParagon>([](THlaviParagon* d) {
        EXPECT_EQ(d->Lines[0]->text().trimmed(), QStringLiteral("Obchod U Lipy"));
        d->Lines[0]->setText(QStringLiteral("Jiny"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("ParagonHlavicka")->trigger();
    // Compares the whole file, so a change at any place fails, not just one in the header line.
    EXPECT_EQ(ParamBytes(), file);
}

// Column box n stands for bit n of the word at 536: box 1 gives 2 and box 4 gives 16. BezSouctu
// adds 0x8000, making 32786 in all.
TEST_F(ReceiptSettingsEntryTest, BalanceLayoutWordKeepsColumnsAndSetsItsTwoFlagBits) {
    THlavni window;
    Start(window);
    testing::OnNextModalOf<TInst204>([](TInst204* d) {
        EXPECT_FALSE(d->BoxIStat->isVisible()) << "Intrastat evidence is off";
        d->Sloupce->Boxes()[1]->setChecked(true);  // "datum posledního výdeje"
        d->Sloupce->Boxes()[4]->setChecked(true);  // "sazba DPH"
        d->BezSouctu->setChecked(true);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("VzhledSest")->trigger();
    EXPECT_EQ(WordAt(ParamBytes(), 536), 2 | 16 | 0x8000);

    // Opening the dialog again shows the stored word turned back into boxes. Only BezSouctu is
    // cleared, so the untouched columns must survive as 2 + 16 = 18.
    testing::OnNextModalOf<TInst204>([](TInst204* d) {
        EXPECT_TRUE(d->BezSouctu->isChecked());
        EXPECT_TRUE(d->Sloupce->Boxes()[4]->isChecked());
        d->BezSouctu->setChecked(false);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("VzhledSest")->trigger();
    EXPECT_EQ(WordAt(ParamBytes(), 536), 2 | 16);
}

// The ticked boxes must reach both the settings in memory and the ini file, while the word at 542
// in the parameter file stays 0.
TEST_F(ReceiptSettingsEntryTest, InventoryBoxesGoToTheIniAndTheValuationStaysStockPrices) {
    THlavni window;
    Start(window);
    testing::OnNextModalOf<TInstInvent>([](TInstInvent* d) {
        EXPECT_FALSE(d->Vyjadrit->isEnabled());
        d->NeMS->setChecked(true);
        d->NeCeny->setChecked(true);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.MenuAction("MInstInvent")->trigger();
    EXPECT_TRUE(GlobalSettings.stockTakingNoGroups);
    EXPECT_TRUE(GlobalSettings.stockTakingNoPrices);
    EXPECT_FALSE(GlobalSettings.stockTakingNoBalances);
    EXPECT_EQ(WordAt(ParamBytes(), 542), 0);
    // The leading comma of ",NeMS" is dropped on writing.
    const std::string ini = testing::ReadFileBytes(HostPath(OpenIniFileName()));
    EXPECT_NE(ini.find("Inventura=NeMS,NeCeny"), std::string::npos) << ini;
}

// In English both report dialogs take every text from the program library:
// "Vzhled sestavy" group 26, "Inventurní sestava" group 27.
TEST_F(ReceiptSettingsEntryTest, InEnglishTheReportLayoutDialogsTakeGroups26And27) {
    // Declared before the window so that the window is built in English; locals are destroyed in
    // reverse order, so this one also outlives it.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    GlobalSettings.intrastatRecords = true;
    THlavni window;
    Start(window);
    // Collects the window title, button texts and group titles. findChildren ignores visibility,
    // so hidden controls count too; plain labels are not collected.
    const auto texts = [](QWidget* d) {
        QStringList all{d->windowTitle()};
        for (const QAbstractButton* b : d->findChildren<QAbstractButton*>()) all << b->text();
        for (const QGroupBox* g : d->findChildren<QGroupBox*>()) all << g->title();
        return all;
    };
    // A handler that never ran would report no failure, so these flags prove that both dialogs
    // really opened.
    bool layoutSeen = false, inventorySeen = false;
    testing::OnNextModalOf<TInst204>([&](TInst204* d) {
        layoutSeen = true;
        const QStringList all = texts(d);
        for (int number = 1; number <= 9; ++number)
            EXPECT_TRUE(all.contains(QStringLiteral("StrLang 26/%1").arg(number))) << number;
        // Finding the library texts does not rule out Czech ones left beside them, so these are
        // checked separately.
        for (const char* czech : {"Vzhled sestavy", "měrná jednotka", "sazba DPH",
                                  "bez součtů za MS", "příznak Intrastat"})
            EXPECT_FALSE(all.contains(QString::fromUtf8(czech))) << czech;
        // Comparing with an empty list, instead of testing for emptiness, makes a failure print
        // the faults found.
        EXPECT_EQ(testing::EnglishLayoutFaults(d), std::vector<std::string>{});
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("VzhledSest")->trigger();
    testing::OnNextModalOf<TInstInvent>([&](TInstInvent* d) {
        inventorySeen = true;
        const QStringList all = texts(d);
        for (int number = 1; number <= 7; ++number)
            EXPECT_TRUE(all.contains(QStringLiteral("StrLang 27/%1").arg(number))) << number;
        for (const char* czech : {"Inventurní sestava", "ve skladových cenách", "netisknout ceny"})
            EXPECT_FALSE(all.contains(QString::fromUtf8(czech))) << czech;
        EXPECT_EQ(testing::EnglishLayoutFaults(d), std::vector<std::string>{});
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("MInstInvent")->trigger();
    EXPECT_TRUE(layoutSeen && inventorySeen);
    // The setting does not belong to the window and would otherwise stay on after this test.
    GlobalSettings.intrastatRecords = false;
}

}  // namespace
}  // namespace kavlen
