// What the customer paid for a sales slip, entered in "P&laceno" of the slip
// window that a cash sale of warehouse 1 (tag 101) opens through the real
// main window: euros are worth their crowns at the rate of the cash desk's
// rate sheet and the grid shows both columns; a typed amount is read with a
// decimal point or comma, and a text that is no number is refused.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class SlipPaymentTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 60: a cash sale at a cash desk; the slip takes euros too.
        WriteMovementType(60, "Prodej", 5, kHeaderCashDesk);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary | std::ios::app)
            << "\r\n[Global]\r\nPRODEJKA=ROZSIRENAPLATBA\r\n";
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

// The grid's line that begins (after its blanks) with `start`.
std::string GridLine(TRekapProdejka* slip, const std::string& start) {
    const QStringList lines = slip->Rastr->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.trimmed().startsWith(QString::fromUtf8(start))) return line.toStdString();
    return {};
}

// "P&laceno" with the kind chosen by a click and the amount typed; `inDialog`
// sees the dialog after OK was clicked (open still when it refused).
void Pay(TRekapProdejka* slip, int kind, const char* typed,
         const std::function<void(TPlacenoEdi*)>& inDialog = nullptr) {
    testing::OnNextModalOf<TPlacenoEdi>([=](TPlacenoEdi* d) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        d->Kind[kind]->setFocus();
        QTest::keyClick(d->Kind[kind], Qt::Key_Space);
        EXPECT_TRUE(d->Kind[kind]->isChecked()) << "kind " << kind;
        d->Koruny->setFocus();
        d->Koruny->selectAll();
        QTest::keyClicks(d->Koruny, QString::fromUtf8(typed));
        QTest::mouseClick(d->OK, Qt::LeftButton);
        if (inDialog) inDialog(d);
        if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(slip->BPlaceno, Qt::LeftButton);
}

std::string Figure(double value) {
    return RealToStr(value, 12, 2);
}

TEST_F(SlipPaymentTest, EurosCountAtTheRateAndTypedAmountsAreNumbers) {
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    SingleEntryBookkeeping = true;  // no posting links needed
    testing::NameEveryMaterialGroup();
    ASSERT_TRUE(GlobalSettings.slipExtendedPayment);

    MessageBoxScript script;
    bool slipSeen = false;
    double total = 0;
    std::string paidEuro, changeEuro, paidComma, changeComma, refusedBoxes, paidAfterRefusal;
    bool refusedStaysOpen = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        // F5: the cash desk's rate sheet, 1 EUR = 25.40 Kč.
        list->activateWindow();
        (void)QTest::qWaitForWindowActive(list);
        testing::OnNextModalOf<TKursListekEdi>([](TKursListekEdi* sheet) {
            sheet->activateWindow();
            (void)QTest::qWaitForWindowActive(sheet);
            TypeAndEnter(sheet->Mena, "EUR");
            TypeAndEnter(sheet->Jednotky, "1");
            TypeAndEnter(sheet->Kurs, "25.4");
            QPointer<TKursListekEdi> open = sheet;
            if (open && open->isVisible()) QTest::mouseClick(open->OKButton, Qt::LeftButton);
            if (open && open->isVisible())
                ADD_FAILURE() << "the rate sheet stayed open in field "
                              << open->ActiveFieldNumber();
        });
        QTest::keyClick(list->ListBox, Qt::Key_F5);
        testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            TypeAndEnter(d->dDoklad, "5");
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
            TypeAndEnter(d->dDP, "60");
            TypeAndEnter(d->dCisFak, "1");
            TypeAndEnter(d->InpStr7, "1503");
            testing::EnterUntilLineDialog(d);
        });
        // One line, 5 x 500.00; the next line dialog and the lines window
        // are left with Esc, and the slip opens.
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            TypeAndEnter(d->SklPol, "100");
            TypeAndEnter(d->CenaPro, "500");
            TypeAndEnter(d->Mnoz, "5");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            testing::OnNextModalOf<TPoriVetaB>(
                [](TPoriVetaB* next) { QTest::keyClick(next, Qt::Key_Escape); });
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            testing::OnNextModalOf<TRekapProdejka>([&](TRekapProdejka* slip) {
                slipSeen = true;
                total = slip->Header.total.ToDouble();
                Pay(slip, kPaidInEur, "200");
                paidEuro = GridLine(slip, "Zaplaceno");
                changeEuro = GridLine(slip, "Vrátit");
                Pay(slip, kPaidInCzk, "5100,50");
                paidComma = GridLine(slip, "Zaplaceno");
                changeComma = GridLine(slip, "Vrátit");
                Pay(slip, kPaidInCzk, "5l00", [&](TPlacenoEdi* d) {
                    refusedStaysOpen = d->isVisible();
                    refusedBoxes = testing::BoxTexts(script);
                });
                paidAfterRefusal = GridLine(slip, "Zaplaceno");
                QTest::mouseClick(slip->Zrusit, Qt::LeftButton);
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    ASSERT_TRUE(slipSeen) << testing::BoxTexts(script);
    ASSERT_DOUBLE_EQ(total, 2500) << "5 x 500.00";

    // 200 EUR at 25.40 are 5080.00 Kč, and the euro column stands beside.
    EXPECT_NE(paidEuro.find(Figure(5080) + Figure(200) + " E"), std::string::npos) << paidEuro;
    EXPECT_NE(changeEuro.find(Figure(5080 - total) + Figure(200 - RoundMoney(total / 25.4)) + " E"),
              std::string::npos)
        << changeEuro;
    // A decimal comma is a decimal point; crowns have no euro column.
    EXPECT_EQ(StripChar('B', ' ', paidComma), "Zaplaceno" + std::string(11, ' ') + Figure(5100.5))
        << paidComma;
    EXPECT_NE(changeComma.find(Figure(5100.5 - total)), std::string::npos) << changeComma;
    EXPECT_EQ(changeComma.find(" E"), std::string::npos) << changeComma;
    // A text that is no number is refused in the dialog; the payment stays.
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_NE(refusedBoxes.find("Zaplacená částka musí být číslo."_win.str()), std::string::npos)
        << refusedBoxes;
    EXPECT_EQ(paidAfterRefusal, paidComma);
}

}  // namespace
}  // namespace kavlen
