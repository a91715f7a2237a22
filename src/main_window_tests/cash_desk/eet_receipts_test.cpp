// The EET receipt viewer reached as a user reaches it: "Faktury" (141), "&EET".

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include "core/cash_desk_ini.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/cash_desk_parameters.h"
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"
#include "windows/sales/cash_desk/station_choice.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {

// The stock-card layer's (its header clashes with the main window's entry
// names here).
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

// Opens the EET viewer, the cash-desk parameters and the station choice from the main window's
// menu. TearDown frees the global invoice list and closes the month's document file before the
// base fixture ends, so that neither reaches into the next test.
class EetEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(EetEntriesTest, EetButtonOfTheInvoiceAgendaShowsTheMonthsReceipts) {
    THlavni window;
    Start(window);
    // The current cards, the month's documents, the invoices and the stock cards are all set up
    // before the agenda is opened on them.
    testing::CreateCurrentCardFile();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    TDocumentFile documents;
    documents.Init(WorkingPeriod.MonthText, 0);
    documents.Done();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The path has to be built before the next line reads it, so that the receipt lands in the
    // store the viewer shows.
    BuildEETStorePath();
    TRecFile store(HostPath(EETSettings.storePath));
    bool added = false;
    // A result of 0 is success; the receipt's number, date and FIK are what the viewer's line is
    // later made of.
    ASSERT_EQ(store.AddIfAbsent({42, "2026-03-11T15:36:14+01:00", "b", "fik-42"}, added), 0);

    std::string shown;
    // The outer handler takes the next modal window whatever its type and checks the type itself,
    // so a wrong window is reported as a failure.
    testing::OnNextModal([&](QWidget* list) {
        auto* agenda = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(agenda, nullptr);
        testing::OnNextModalOf<TTrzbyEET>([&](TTrzbyEET* viewer) {
            shown = viewer->MemoRec->toPlainText().toStdString();
            QTest::keyClick(viewer, Qt::Key_Escape);
        });
        // The viewer opens and closes inside this click, so the agenda can be closed right after
        // it.
        QTest::mouseClick(agenda->Button1, Qt::LeftButton);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    // Number 42 is filled with zeros to eight digits and 2026-03-11 becomes 11.03.26; the time of
    // the sale does not appear.
    EXPECT_EQ(shown, "        00000042  11.03.26  fik-42");
}

// The cash-desk parameters read the price levels of KAVLEN.INI again, but
// the price-list type only the start reads.
TEST_F(EetEntriesTest, CashDeskParametersReadTheLevelsAgainButNotThePriceListType) {
    THlavni window;
    Start(window);
    // The starting value is pinned down, otherwise the last check could not tell "not read again"
    // from "read as 0".
    ASSERT_EQ(Ks3ParConfig.priceListPerWarehouse, 0);
    // Written after the start, so only a new reading can bring the values in: POCCEN:3 should
    // arrive as 3 price levels, while TYPCENIKU:1 should leave the 0 alone.
    testing::WriteFileBytes(HostPath(ProgramIniFileName()),
                            "[KS3Par]\r\nCENY=POCCEN:3,TYPCENIKU:1\r\n");
    // The form is left without saving, so the new level count cannot come from its OK.
    testing::OnNextModalOf<TParamPoklForm>([](TParamPoklForm* form) { form->reject(); });
    window.MenuAction("ModifPoklINI")->trigger();
    EXPECT_EQ(Ks3ParConfig.salesPriceLevels, 3);
    EXPECT_EQ(Ks3ParConfig.priceListPerWarehouse, 0);
}

TEST_F(EetEntriesTest, CashDeskParametersWriteKasantorIni) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    const std::string ini = HostPath(CashDeskIniFileName());
    // The old file gives the form something to remove (Paragon) and something to rename (card 7).
    testing::WriteFileBytes(ini, "[Global]\r\nParagon=Dalsi\r\n[PKarty]\r\n7=Stara karta\r\n");
    testing::OnNextModalOf<TParamPoklForm>([&](TParamPoklForm* form) {
        EXPECT_TRUE(form->CheckBox1->isChecked());
        EXPECT_TRUE(form->CheckBoxes1->isEnabled());
        form->CheckBox1->setChecked(false);  // Paragon removed
        form->CheckBox2->setChecked(true);   // StavPenez=ANO
        form->CheckBox4->setChecked(false);  // HlasitMinus=NE
        form->CheckBox8->setChecked(false);  // KORUNY=NORMAL
        form->CheckBox7->setChecked(true);   // TiskEuro=ANO
        form->CheckBox9->setChecked(true);
        form->CheckBox10->setChecked(true);
        form->InpStr1->setText(QStringLiteral("VYBER  "));
        form->OdradEdi->setText(QStringLiteral("4"));
        // Typed by keys on purpose: setText goes past a field's validator, key presses do not. The
        // stored "odrad 4" below confirms that the letter was refused.
        QTest::keyClicks(form->OdradEdi, QStringLiteral("x"));  // refused: digits only
        auto* cards = form->TabKarty;
        ASSERT_EQ(cards->rowCount(), 2);  // the stored card and an empty row
        cards->setItem(1, 0, new QTableWidgetItem(QStringLiteral("12")));
        cards->setItem(1, 1, new QTableWidgetItem(QStringLiteral("Visa")));
        // A third row with the number 0 is added by hand. It must not be stored: the dump below
        // lists just cards 7 and 12.
        cards->insertRow(2);
        cards->setItem(2, 0, new QTableWidgetItem(QStringLiteral("0")));
        cards->setItem(2, 1, new QTableWidgetItem(QStringLiteral("Bez cisla")));
        // Only the name changes, so the card has to stay under its key 7.
        cards->item(0, 1)->setText(QStringLiteral("Nova karta"));
        QTest::mouseClick(form->OKButton, Qt::LeftButton);
    });
    window.MenuAction("ModifPoklINI")->trigger();
    // The file is read back by Python's configparser, independent of the program's own INI code.
    // It turns the keys into lower case and the script does the same with the sections. Both come
    // in file order, so the expected text also fixes the order of writing.
    const std::string dump =
        testing::ProgramOutput({"python3", "-c",
                                "import configparser,sys\n"
                                "c=configparser.ConfigParser(interpolation=None)\n"
                                "c.read(sys.argv[1])\n"
                                "for s in c.sections():\n"
                                "  for k,v in c.items(s): print(s.lower(),k,v)\n",
                                ini});
    EXPECT_EQ(dump,
              "global stavpenez ANO\n"
              "global sklpolvyber VYBER\n"
              "global pokladnik Jmeno,Heslo\n"
              "pkarty 7 Nova karta\n"
              "pkarty 12 Visa\n"
              "paragon hlasitminus NE\n"
              "paragon cenaprof4 NE\n"
              "paragon odrad 4\n"
              "paragon tiskeuro ANO\n"
              "paragon koruny NORMAL\n");
    // The cards in memory must match the file too: 7 and 12, without the row numbered 0.
    EXPECT_EQ(PaymentCards().Count(), 2);
}

TEST_F(EetEntriesTest, StationChoiceSwitchesTheUserLetter) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    BusinessConfig.remoteTransferOn = true;  // the station commands serve remote transfer
    // The switch alone does not show the command; the menu has to be worked out again, or the
    // visibility check below fails.
    window.UpdateMenuVisibility();
    // A letter that none of the cases expects, so the first case cannot pass by a choice that did
    // nothing.
    UserLetter = "1";
    struct Case {
        int station;
        bool ok;
        const char* letter;
    };
    // Station 11 gives "B", counting on from 9 with letters as hexadecimal does. The cancelled
    // choice of 2 keeps the "B" of the case before it, so the order of the cases matters. Station
    // 0 gives the character "0", not an empty letter.
    for (Case c : {Case{11, true, "B"}, Case{2, false, "B"}, Case{0, true, "0"}}) {
        testing::OnNextModalOf<TVyberStaniceDlg>([&](TVyberStaniceDlg* dialog) {
            // The buttons' ids in the group are the station numbers themselves.
            dialog->Stanice->button(c.station)->click();
            QTest::mouseClick(c.ok ? dialog->OKButton : dialog->CancelButton, Qt::LeftButton);
        });
        ASSERT_TRUE(window.MenuAction("ZmenaCislaSt")->isVisible());
        window.MenuAction("ZmenaCislaSt")->trigger();
        EXPECT_EQ(UserLetter, c.letter) << c.station;
    }
}

}  // namespace
}  // namespace kavlen
