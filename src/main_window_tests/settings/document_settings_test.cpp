// "Nastavení - doklady" through the main window: what OK writes to
// KAVLEN.INI, the option set and the registry; "Zrušit" writes nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "base/files/text_ini.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/program_options.h"
#include "core/program_ini.h"
#include "platform/system/registry.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/temp_dir.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/ui_test_support.h"
#include "windows/tools/document_settings_dialog.h"

namespace kavlen {
namespace {

// Opens the document settings from the menu, changes controls, closes with OK or "Zrušit" and
// reads the result back from the stores themselves: the INI file, the program options, the
// document number limit and the registry. Open registers the answer and triggers the menu item,
// and the checks that follow it count on the dialog being closed by then. The main test opens the
// form three times in one window, and each opening starts from what the one before left on disk,
// so the order of its steps matters.
class DocumentSettingsEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nNet=Delay:5,SignalDelay:3,DuplDelay:2\r\nF4SklPol=F4SklPolLen:12\r\nRegal=Dodavatel\r\n";
        // Set before a window is started, so that what the dialog writes to the registry ends up
        // in the test's own folder.
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);  // the registry stand-in of this test
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        // The ten-digit setting raises this program-wide limit, so it is put back for the tests
        // that follow.
        MaxDocumentNumber = 999999;
        MainWindowFirmTest::TearDown();
    }
    std::string Ini() { return testing::ReadFileBytes(File("FIRMA/KAVLEN.INI")); }
    static std::string Value(const char* key) {
        for (const auto& [k, v] : ReadIniEntries(ProgramIniFileName(), "Global"))
            if (k == key) return v;
        // Tells a key that is absent from one that is present with an empty value.
        return "<none>";
    }
    static void Open(THlavni& window, std::function<void(TNastavDokladyForm*)> act) {
        testing::OnNextModalOf<TNastavDokladyForm>(std::move(act));
        window.MenuAction("MNastavDoklady")->trigger();
    }
};

// F1 on any control shows the help topic of the page it stands on.
TEST_F(DocumentSettingsEntryTest, F1ShowsTheTopicOfThePageShown) {
    THlavni window;
    Start(window);
    ASSERT_TRUE(HelpCalls.showHelp) << "start-up installs the help window";
    // The installed hook is kept and put back below, since its replacement writes to a local
    // vector that is gone after the test.
    const HelpHook installed = HelpCalls.showHelp;
    std::vector<int> asked;
    HelpCalls.showHelp = [&asked](int context) { asked.push_back(context); };
    Open(window, [](TNastavDokladyForm* d) {
        QTest::keyClick(d->PriceColumn, Qt::Key_F1);
        d->Pages->setCurrentIndex(5);
        QTest::keyClick(d->DuplicateDelay, Qt::Key_F1);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    HelpCalls.showHelp = installed;
    // The topics come in the order of the key presses: the page first shown gives 10131, the page
    // at index 5 gives 10133.
    EXPECT_EQ(asked, (std::vector<int>{10131, 10133}));
}

TEST_F(DocumentSettingsEntryTest, OkWritesTheCompositeKeysAndCancelNothing) {
    THlavni window;
    Start(window);
    const std::string before = Ini();
    Open(window, [](TNastavDokladyForm* d) {
        d->DuplicateDelay->setText(QStringLiteral("9"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(Ini(), before);

    Open(window, [](TNastavDokladyForm* d) {
        // Still 2 and not 9: the cancelled entry was not kept for the next opening either.
        EXPECT_EQ(d->DuplicateDelay->text(), QStringLiteral("2"));
        EXPECT_EQ(d->F4CodeLength->text(), QStringLiteral("12"));
        EXPECT_EQ(d->Shelf->currentIndex(), ProgramOptionOn(kOptShelfLocations) ? 3 : 0);
        d->DuplicateDelay->setText(QStringLiteral("7"));
        d->CashType->setText(QStringLiteral("00"));
        d->PrintReturn->setChecked(true);  // no DP item: no return either
        d->F4CodeLength->setText(QStringLiteral("15"));
        d->F4UnitLength->setText(QStringLiteral("00"));
        d->DeliveryCopies->setCurrentIndex(2);
        d->BaseWithoutDiscount->setChecked(true);
        d->Shelf->setCurrentIndex(2);  // "hmotnost"
        d->NumberLength->setCurrentIndex(2);
        d->CopyLayout->setCurrentIndex(1);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // Only the changed item is replaced; its neighbours keep their values and their order.
    EXPECT_EQ(Value("NET"), "Delay:5,SignalDelay:3,DuplDelay:7");
    EXPECT_EQ(Value("PORIZA"), "CisDok10");
    // The unit length 00 leaves no key behind, although the code length was set to 15.
    EXPECT_EQ(Value("F4SKLPOL"), "<none>");
    EXPECT_EQ(Value("TISKDODLI"), "DodliKop:2,Zaklad");
    // The weight choice removes the supplier entry from the INI file; it is held by the two
    // program options checked below.
    EXPECT_EQ(Value("REGAL"), "<none>");
    EXPECT_EQ(Value("SEZNAMDOKLADU"), "OpisDo:B");
    EXPECT_TRUE(ProgramOptionOn(kOptShelfLocations));
    EXPECT_TRUE(ProgramOptionOn(kOptShelfModeWeight));
    // Ten digits would allow 9999999999, which does not fit a signed 32-bit number, so the limit
    // stops at 2147483647.
    EXPECT_EQ(MaxDocumentNumber, 2147483647) << "ten digits capped";
    std::string opisDo;
    ReadIniValue(RegistryFileName(),
                 RegistryKeySection(kCurrentUserRoot, "\\Software\\Morvid\\Kavlen", "Globals"),
                 "OpisDo", 10, opisDo);
    // The copy layout is kept twice, as the letter B in the INI file and as 1 in the registry.
    EXPECT_EQ(opisDo, "1");

    // A delay of 0 drops the item; a cash sale type writes its widths.
    Open(window, [](TNastavDokladyForm* d) {
        d->DuplicateDelay->setText(QStringLiteral("0"));
        d->CashType->setText(QStringLiteral("52"));
        d->CashPartner->setText(QStringLiteral("17"));
        d->CashDesk->setText(QStringLiteral("3"));
        d->SlipFooter->setPlainText(QStringLiteral("Dekujeme\n\nNa shledanou"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(Value("NET"), "Delay:5,SignalDelay:3");
    // The partner is padded to four places and the cash desk to two: 17 becomes "  17" and 3
    // becomes " 3". CisDok10 stays from the previous OK.
    EXPECT_EQ(Value("PORIZA"), "DP:52:  17: 3:Vratka,CisDok10");
    bool emptyLine = false;
    // The second footer line is empty and is stored as ten dollar signs in quotes. The flag stays
    // false if the key is missing, so a dropped line fails as well.
    for (const auto& [k, v] : ReadIniEntries(ProgramIniFileName(), "HlaviPati"))
        if (k == "PATICKAFAK2") emptyLine = v == "'$$$$$$$$$$'";
    EXPECT_TRUE(emptyLine);
}

}  // namespace
}  // namespace kavlen
