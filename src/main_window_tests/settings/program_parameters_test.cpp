// "Ostatní parametry" (376) through the main window: what OK writes to
// KAVLEN.INI, the item-name length checked before anything is written, the
// dated VAT rates written when their tab is left.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/warehouse_edit_dialog.h"
#include "windows/tools/editable_table.h"
#include "windows/tools/program_parameters_dialog.h"

namespace kavlen {
namespace {

// Fixture for the parameters dialog. Every test starts from the same small KAVLEN.INI with one
// excise entry and one hidden menu. Open runs a handler inside the dialog, and Value then reads
// from disk what the dialog wrote.
class ProgramParametersEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Written after WriteFirm and before any window exists, so the program starts with exactly
        // these keys.
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nProkazZdaneni=Nafta:27101943:10.95\r\n[Menu]\r\nObaly=\r\n";
    }
    std::string Ini() { return testing::ReadFileBytes(File("FIRMA/KAVLEN.INI")); }
    // An empty value and a missing key are different results here: a [Menu] key works by being
    // present, while a setting at its default leaves no key.
    static std::string Value(const char* section, const char* key) {
        for (const auto& [k, v] : ReadIniEntries(ProgramIniFileName(), section))
            if (k == key) return v;
        return "<none>";
    }
    // Registers the handler before triggering the action, because it has to press a button in the
    // modal dialog. Callers check the INI straight after this returns.
    static void Open(THlavni& window, std::function<void(TParametryDialog*)> act) {
        testing::OnNextModalOf<TParametryDialog>(std::move(act));
        window.MenuAction("NastavParametry")->trigger();
    }
};

TEST_F(ProgramParametersEntryTest, OkWritesTheCompositeKeysAndDefaultsLeaveNoKey) {
    THlavni window;
    Start(window);
    Open(window, [](TParametryDialog* d) {
        EXPECT_FALSE(d->MenuBoxes[4]->isChecked()) << "[Menu] Obaly hides the packaging menu";
        // Ticking the box removes the key. The [Menu] section must then be empty, not merely hold
        // a key with another value.
        d->MenuBoxes[4]->setChecked(true);  // every menu box at its default
        EXPECT_TRUE(d->ZeroPrice->isChecked());
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(Value("Global", "KARTY"), "<none>");
    EXPECT_TRUE(ReadIniEntries(ProgramIniFileName(), "Menu").empty());
    EXPECT_EQ(Value("Global", "PROKAZZDANENI"), "Nafta:27101943:10.95") << "both codes empty: kept";
    // This composite key is written even when all its parts are 0, unlike KARTY above.
    EXPECT_EQ(Value("KS3PAR", "MS"), "ObalPrijate:0,ObalVlastni:0,Cinnosti:0,Slevy:0,Sestavy:0");

    Open(window, [](TParametryDialog* d) {
        EXPECT_EQ(d->ExciseCodes[0]->text(), QStringLiteral("27101943"));
        d->ExciseCodes[0]->clear();
        d->CardPrices->setChecked(true);
        d->ZeroPrice->setChecked(false);
        d->OrdersBlockCancel->setChecked(true);
        // The two boxes have opposite defaults: ticking box 0 and clearing box 5 are both
        // departures from the default, and each leaves one key in [Menu].
        d->MenuBoxes[0]->setChecked(true);
        d->MenuBoxes[5]->setChecked(false);
        d->NoCodeLists[2]->setChecked(true);
        d->NoCodeLists[4]->setChecked(true);
        d->Transfer52Invoices->setChecked(true);
        d->Transfer52Method->setCurrentIndex(1);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    // One word for each setting that differs from its default, each followed by a comma: the
    // prices ticked, the zero price cleared.
    EXPECT_EQ(Value("Global", "KARTY"), "CenaPr,NeNulujCenu,");
    EXPECT_EQ(Value("Global", "OBJEDNAVKYD"), "BlokRuseni");
    // The boxes count from 0 and the stored numbers from 1, so boxes 2 and 4 become "3,5".
    EXPECT_EQ(Value("Global", "BEZCISELNIKU"), "3,5");
    EXPECT_EQ(Value("Menu", "SESTAVY"), "");
    EXPECT_EQ(Value("Menu", "DKP"), "");
    // The count proves that Obaly did not come back and that no untouched box left a key.
    EXPECT_EQ(ReadIniEntries(ProgramIniFileName(), "Menu").size(), 2u);
    EXPECT_EQ(Value("KS3PAR", "PARFI52"), "Zpusob:1,Cislovani:0,Rozsah:1");
    // Clearing the code in the dialog did not touch the stored entry.
    EXPECT_EQ(Value("Global", "PROKAZZDANENI"), "Nafta:27101943:10.95");
    // The settings in memory follow at once, without a new start.
    EXPECT_TRUE(GlobalSettings.cardSalesPrices && GlobalSettings.ordersBlockCancel &&
                GlobalSettings.noServices);
}

// The excise rate is shown with the regional decimal comma and read back
// whichever separator is typed; the INI keeps its point.
TEST_F(ProgramParametersEntryTest, TheExciseRateIsShownAndReadInTheRegionalFormat) {
    THlavni window;
    Start(window);
    // Comma, point, and surrounding blanks with a second decimal: all three must end as 12.40,
    // always stored with two decimals.
    for (const char* typed : {"12,4", "12.4", " 12,40 "}) {
        QString shown;
        Open(window, [&](TParametryDialog* d) {
            // Read before typing, so it is the text the dialog made from the stored 10.95.
            shown = d->ExciseRates[0]->text();
            d->ExciseRates[0]->setText(QString::fromLatin1(typed));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        EXPECT_EQ(Value("Global", "PROKAZZDANENI"), "Nafta:27101943:12.40") << typed;
        // Puts the rate back, so that each round starts from 10.95 and the check of the shown text
        // holds for all three.
        Open(window, [](TParametryDialog* d) {
            d->ExciseRates[0]->setText(QStringLiteral("10,95"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        EXPECT_EQ(shown, QStringLiteral("10,95")) << typed;
    }
}

TEST_F(ProgramParametersEntryTest,
       AnItemNameLengthOutsideTenToThirtyIsRefusedBeforeAnythingIsWritten) {
    THlavni window;
    Start(window);
    const std::string before = Ini();
    MessageBoxScript script;
    script.Answer(kResultOk);
    Open(window, [&](TParametryDialog* d) {
        // A valid change made together with the invalid length. If the dialog wrote settings one
        // by one before checking, this one would already be in the file.
        d->CardPrices->setChecked(true);
        d->NameLength->setText(QStringLiteral("9"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Ini(), before) << "nothing written while the length is invalid";
        // The refusal also brings forward the page with the wrong field, so the user sees what to
        // correct.
        EXPECT_EQ(d->Pages->currentWidget(), d->NameLength->parentWidget());
        // 12 lies within 10 to 30, so the second OK closes the dialog and no further box appears.
        d->NameLength->setText(QStringLiteral("12"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("10 a"), std::string::npos);
    EXPECT_NE(Ini(), before);
    EXPECT_NE(Value("KS3PAR", "SKLPOL").find("DelkaNazvuPolozky:12"), std::string::npos);
}

TEST_F(ProgramParametersEntryTest,
       ADatedVatRateIsWrittenWhenItsTabIsLeftAndAnInvalidRateKeepsTheTab) {
    THlavni window;
    Start(window);
    Open(window, [](TParametryDialog* d) {
        // The page is found by its title, so a change in the order of pages does not matter. A
        // missing page gives -1 and the next check stops the handler.
        const int vatPage = [&] {
            for (int i = 0; i < d->Pages->count(); ++i)
                if (d->Pages->tabText(i) == QStringLiteral("Sazby DPH")) return i;
            return -1;
        }();
        ASSERT_GE(vatPage, 0);
        d->Pages->setCurrentIndex(vatPage);
        TTabulka* grid = d->VatGrid;
        // The first row open for typing. The rows above it are fixed, so it cannot be lower than
        // 2.
        const int row = grid->FirstFreeRow();
        ASSERT_GE(row, 2) << "the fixed rates of the reduced table";
        // The table takes ownership of the new items. The month is typed without its leading zero
        // and is stored as 01.2015.
        grid->setItem(row, 0, new QTableWidgetItem(QStringLiteral("1.2015")));
        grid->setItem(row, 1, new QTableWidgetItem(QStringLiteral("40")));
        grid->Compact();
        // Leaving the tab is what checks and writes the rates. When a rate is refused the tabs
        // return to 0, so the same row can be corrected and tried again.
        d->VatTabs->setCurrentIndex(1);
        EXPECT_EQ(d->VatTabs->currentIndex(), 0) << "a rate of 40 keeps the tab";
        grid->item(row, 1)->setText(QStringLiteral("-1"));
        d->VatTabs->setCurrentIndex(1);
        EXPECT_EQ(d->VatTabs->currentIndex(), 0) << "so does a negative one";
        grid->item(row, 1)->setText(QStringLiteral("12"));
        d->VatTabs->setCurrentIndex(1);
        EXPECT_EQ(d->VatTabs->currentIndex(), 1);
        // Cancel on purpose: the rate was written when its tab was left, and closing the dialog
        // this way does not take it back.
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    // Every editable row goes into the key (the fixed first two never do).
    const std::string value = Value("Global", "SNIZENASAZBADPH");
    // The leading comma shows that the new rate was added behind entries already in the key and
    // did not replace them.
    EXPECT_TRUE(value.ends_with(",01.2015:12")) << value << ": written at once, whatever the end";
    EXPECT_EQ(value.find("00.0000"), std::string::npos);
}

TEST_F(ProgramParametersEntryTest, TheNetworkPageOfTheReservedModeWritesAllThreeDelays) {
    THlavni window;
    Start(window);
    // Set before the dialog opens, because the network page is shown in this mode. It is reset
    // below so that other tests are not affected.
    ReservedMode = true;
    // Set after the start, so that starting the program cannot replace them. Three different
    // numbers make a mix-up of the delays visible.
    LockRetryDelay = 5;
    GlobalSettings.warningToneMs = 3;
    GlobalSettings.duplicateTestDelayMs = 2;
    Open(window, [](TParametryDialog* d) {
        // indexOf gives -1 for a page that is not among the tabs.
        ASSERT_GE(d->Pages->indexOf(d->NetPage), 0);
        EXPECT_TRUE(d->GroupsPerWarehouse->isEnabled());
        EXPECT_EQ(d->NetDelays[2]->text(), QStringLiteral("2"));
        // Only the third delay is changed, yet the key is written whole: the other two appear in
        // it with their current values, 5 and 3.
        d->NetDelays[2]->setText(QStringLiteral("7"));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    ReservedMode = false;
    EXPECT_EQ(Value("Global", "NET"), "Delay:5,SignalDelay:3,DuplDelay:7");
    EXPECT_EQ(GlobalSettings.duplicateTestDelayMs, 7);
}

// Remote data transfer is one switch, whether line 11 of KAVLEN.PAR or
// [Global] MODEM turns it on: the menu, the warehouse dialog and the
// transfers see it alike.
TEST_F(ProgramParametersEntryTest, RemoteTransferIsOneSwitchForTheMenuAndTheWarehouses) {
    // Line 11 on at a site that does not keep it: off everywhere.
    std::string par = testing::ReadFileBytes(File("PRG/KAVLEN.PAR"));
    const std::size_t line11 = par.find("0\r\n0\r\n0\r\n0\r\n");  // lines 9 to 12
    ASSERT_NE(line11, std::string::npos);
    par[line11 + 6] = '1';
    testing::WriteFileBytes(File("PRG/KAVLEN.PAR"), par);
    THlavni window;
    Start(window);
    // Opens the warehouse list, then the first warehouse in it, and reports whether the station
    // field is visible. shown starts as true, so the first check below, which expects false, fails
    // if the edit dialog never opens.
    auto stationFieldShown = [&window] {
        bool shown = true;
        testing::OnNextModalOf<TListBoxDialog>([&shown](TListBoxDialog* list) {
            // Registered from inside the list's handler, before Return opens the edit dialog. That
            // dialog closes itself with Esc, and the next Esc then closes the list.
            testing::OnNextModalOf<TSkladEditDlg>([&shown](TSkladEditDlg* d) {
                shown = d->Stanice->isVisible();
                QTest::keyClick(d, Qt::Key_Escape);
            });
            list->SelectItem(0);
            QTest::keyClick(list->ListBox, Qt::Key_Return);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window.MenuAction("Sklady")->trigger();
        return shown;
    };
    EXPECT_FALSE(window.MenuAction("MenuModem")->isVisible());
    EXPECT_FALSE(stationFieldShown()) << "the warehouse keeps no remote station";

    // The box of the transfer turns it on at once, as [Global] MODEM does.
    Open(window, [](TParametryDialog* d) {
        // The switch works in the running program: the menu items and the warehouse field change
        // without a new main window.
        d->RemoteMain->setChecked(true);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(Value("Global", "MODEM"), "Modem");
    EXPECT_TRUE(window.MenuAction("MenuModem")->isVisible());
    EXPECT_TRUE(window.MenuAction("NazvyVzdStanic")->isVisible());
    EXPECT_TRUE(stationFieldShown());
}

TEST_F(ProgramParametersEntryTest, GlobalModemShowsTheModemMenuAtStart) {
    // Opening the stream empties the file first, so the keys written by SetUp are gone and only
    // this one is left for the start.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nModem=Modem,Doklady\r\n";
    THlavni window;
    Start(window);
    EXPECT_TRUE(window.MenuAction("MenuModem")->isVisible());
    // The two directions exclude each other here: with the word Modem in the key, receiving is
    // enabled and sending is not.
    EXPECT_TRUE(window.MenuAction("ModemPrijem")->isEnabled()) << "a main computer receives";
    EXPECT_FALSE(window.MenuAction("ModemVysilani")->isEnabled());
}

}  // namespace
}  // namespace kavlen
