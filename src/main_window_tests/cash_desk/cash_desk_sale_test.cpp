// The cash desk as its cashier meets it: a data directory whose KAVLEN.INI
// says [Global] JAKOPOKLADNA, one cashier with a password, the document list
// of warehouse 1 opened by the start itself, a cash sale of two items entered
// through the header and line dialogs, then its slip paid and printed with the
// EET codes of an offline registration.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_rules_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "core/period_state.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/dialogs/cashier_login.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/message_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
bool WriteStockCard(std::string_view warehouse, std::string_view item, std::string_view name,
                    double quantity, double price, int vatCode);
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
void CloseProgramCardFile();
}  // namespace testing
namespace {

void Type(TInpStr* field, std::string_view text) {
    field->setFocus();
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Enter on the focused field until a window of type W is the modal one or
// the dialog is gone.
template <class W>
void EnterUntil(QWidget* dialog, int most = 16) {
    QPointer<QWidget> alive = dialog;
    for (int i = 0; i < most && alive && alive->isVisible() &&
                    !dynamic_cast<W*>(QApplication::activeModalWidget());
         ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

class CashDeskSaleTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
        MainWindowFirmTest::SetUp();
        WriteFirm();
        testing::WritePeriod(12, 26);  // today's month: the date proposed is in it
        // Line 16 "J": single-entry bookkeeping, no posting bindings needed.
        std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary)
            << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n00000019\r\nCZ00000019\r\nNova firma\r\n"
               "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nJ\r\n";
        // Type 88: a cash sale at a cash desk.
        WriteMovementType(88, "Prodej", 5, kHeaderCashDesk);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nJAKOPOKLADNA=FAKTURY\r\n";
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(7) << "=LPT1,0\r\n";
        std::filesystem::create_directories(File("config/kavlen"));
        ::mkdir(File("station").c_str(), 0700);
        // EET offline: the station's key, a service address where nobody listens.
        std::filesystem::create_directories(File("FIRMA/EET"));
        std::ofstream(File("FIRMA/EET/Provoz.txt"), std::ios::binary) << "11\r\n1\r\nfalse\r\n";
        std::ofstream(File("config/kavlen/station.ini"), std::ios::binary)
            << "[Ports]\nLPT1=" << File("lpt1.prn")
            << "\n[EET]\nKEYFILE=" << testing::CopyPlaygroundKey(File("station"))
            << "\nPASSPHRASE=eet\nTESTURL=https://127.0.0.1:9/eet/services/EETServiceSOAP/v3\nTEMPDIR="
            << File("station") << "/eet\n";
        ::chmod(File("config/kavlen/station.ini").c_str(), 0600);
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        ResetPrintStation();
    }
    void TearDown() override {
        ClosePrintOutput();
        unsetenv("XDG_CONFIG_HOME");
        EETSettings = EetSettings{};
        LoggedCashierName.clear();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        DocumentsChanged = false;  // the sale's documents need no backup in the next test
        MainWindowFirmTest::TearDown();
    }
    // The cashier "Marie Dvořáková" with the password 1234.
    void WriteCashier() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CashierRecord r;
        r.name.Assign("Marie Dvořáková"_kam.str(), true);
        r.number = 1;
        std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        std::ofstream(HostPath(WorkingPeriod.YearDataDir + "POKLADNY.HSL"), std::ios::binary)
            << "1234\r\n";
    }
    // December 2026 with the cashier and two cards in warehouse 1.
    void PrepareSale() {
        SetWorkingYear(26);
        SetWorkingMonth(12);
        WriteCashier();
        CreateDocumentFile();
        ASSERT_TRUE(testing::WriteStockCard("01/001", "1001", "Rohlik", 500, 12, 2));
        ASSERT_TRUE(testing::WriteStockCard("01/001", "1002", "Chleba", 50, 25, 2));
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
    }
    // The slip paid with 200 Kč and printed (Tisk); what the port received.
    void PayAndPrint(TRekapProdejka* slip, std::string& printed) {
        testing::OnNextModalOf<TPlacenoEdi>([](TPlacenoEdi* paid) {
            EXPECT_LE(TitleWidthNeeded(paid), paid->width()) << "\"Placeno zákazníkem\" whole";
            paid->Koruny->setText(QStringLiteral("200"));
            QTest::mouseClick(paid->OK, Qt::LeftButton);
        });
        QTest::mouseClick(slip->BPlaceno, Qt::LeftButton);
        QTest::mouseClick(slip->Tisk, Qt::LeftButton);
        printed = testing::ReadFileBytes(File("lpt1.prn"));
        QTest::mouseClick(slip->Zrusit, Qt::LeftButton);
    }
    // The cashier logs in with 1234 and sells two items through the header
    // and line dialogs of a type-88 document; `atSlip` gets its slip window.
    void ScriptSale(std::function<void(TRekapProdejka*)> atSlip) {
        atSlip_ = std::move(atSlip);
        testing::OnNextModalOf<TFormHeslo>([this](TFormHeslo* form) {
            asked_ = true;
            EXPECT_LE(TitleWidthNeeded(form), form->width()) << "her name whole in the title";
            testing::TypeScreenText(form->Heslo, "1234");
            QTest::keyClick(form->Heslo, Qt::Key_Return);
        });
        testing::OnNextModalOf<TDialogVetyA>([this](TDialogVetyA* list) {
            // The firm's code lists post the sale of group 10.
            testing::PostCashSalesOfGroupTen();
            testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
                Type(d->dDoklad, "5");
                Type(d->dDP, "88");
                EnterUntil<TPoriVetaB>(d);
            });
            // One line: Enter walks from the first field; the item is typed (the
            // first line looks at the F4 list on the way), then the sale price
            // and the quantity.
            line_ = [this](int n) {
                testing::OnNextModalOf<TPoriVetaB>([this, n](TPoriVetaB* d) {
                    QPointer<TPoriVetaB> alive = d;
                    const auto focused = [] {
                        return dynamic_cast<TInpStr*>(QApplication::focusWidget());
                    };
                    for (int i = 0; i < 10 && alive && focused() != d->SklPol; ++i) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    }
                    ASSERT_EQ(focused(), d->SklPol);
                    if (n == 0) {
                        int listed = 0;
                        std::string first;
                        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                            listed = w->Collection().Count();
                            w->Collection().GetText(0, first);
                            QTest::keyClick(w->ListBox, Qt::Key_Escape);
                        });
                        QTest::keyClick(d->SklPol, Qt::Key_F4);
                        EXPECT_EQ(listed, 2) << "F4 lists the cards of every warehouse";
                        // Its "prodejní cena" column: no price list, no sale price;
                        // never the stock price 12.00.
                        EXPECT_EQ(first.find("12.00"), std::string::npos) << first;
                        EXPECT_NE(first.find("0.00"), std::string::npos) << first;
                        d->activateWindow();  // offscreen gives the focus back only on request
                        (void)QTest::qWaitForWindowActive(d);
                    }
                    Type(d->SklPol, n == 0 ? "1001" : "1002");
                    for (int i = 0; i < 10 && alive && focused() != d->CenaPro; ++i) {
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    }
                    ASSERT_EQ(focused(), d->CenaPro);
                    Type(d->CenaPro, n == 0 ? "19,90" : "35");
                    ASSERT_EQ(focused(), d->Mnoz);
                    Type(d->Mnoz, n == 0 ? "5" : "2");
                    ASSERT_TRUE(alive) << "the quantity is checked on the item's card";
                    ASSERT_EQ(QApplication::focusWidget(), d->OKButton);
                    QTest::keyClick(d->OKButton, Qt::Key_Return);
                    ASSERT_TRUE(!alive || !alive->isVisible()) << "OK posts the line";
                    if (n == 0)
                        line_(1);
                    else
                        testing::OnNextModalOf<TPoriVetaB>([this](TPoriVetaB* next) {
                            QTest::keyClick(next, Qt::Key_Escape);
                            testing::OnNextModalOf<TDialogVetyB>([](TDialogVetyB* lines) {
                                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                            });
                            testing::OnNextModalOf<TRekapProdejka>([this](TRekapProdejka* slip) {
                                slipSeen_ = true;
                                atSlip_(slip);
                            });
                        });
                    ++linesEntered_;
                });
            };
            line_(0);
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
    }
    std::function<void(TRekapProdejka*)> atSlip_;
    std::function<void(int)> line_;
    bool asked_ = false;
    int linesEntered_ = 0;
    bool slipSeen_ = false;
};

TEST_F(CashDeskSaleTest, CashierLogsInWithHerPasswordSellsTwoItemsAndPrintsTheSlip) {
    PrepareSale();
    MessageBoxScript script;
    std::string printed;
    script.Answer(kResultYes);  // "EET"
    script.Answer(kResultOk);   // no answer from the service
    ScriptSale([&](TRekapProdejka* slip) { PayAndPrint(slip, printed); });
    THlavni window;
    Start(window);
    EXPECT_TRUE(asked_) << "a cashier with a password is asked for it";
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    // The caption keeps her name and the period apart.
    EXPECT_TRUE(
        window.windowTitle().endsWith(QString::fromUtf8("Marie Dvořáková Období: prosinec 2026")))
        << window.windowTitle().toStdString();
    EXPECT_EQ(linesEntered_, 2);
    ASSERT_TRUE(slipSeen_);
    ASSERT_EQ(script.Boxes().size(), 2u) << script.Boxes().back().text;
    EXPECT_EQ(script.Boxes()[0].text, "EET"_win);
    // The service's code 99, where it was sent and what the slip carries instead.
    EXPECT_EQ(script.Boxes()[1].text.rfind(
                  "Odpověď EET nedoručena\rServer EET https://127.0.0.1:9/"_win, 0),
              0u)
        << script.Boxes()[1].text;
    EXPECT_NE(script.Boxes()[1].text.find("Doklad nese PKP a BKP"_win), std::string::npos);
    // The slip: both items, the total, and the codes of a sale the service
    // did not confirm.
    for (const char* text :
         {"Rohlik", "Chleba", "19.90", "99.50", "70.00", "170.00", "PKP:", "BKP: "})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
    EXPECT_EQ(printed.find("Fik:"), std::string::npos);
    // Both lines went off their cards.
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "1001", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 495);
    ASSERT_TRUE(testing::StoredCard("01/001", "1002", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 48);
}

// EET switched off (no Provoz.txt): the cashier is told so once, in a box
// that fits the screen, and asked nothing, before the slip's port is opened;
// the slip is then written whole, without codes.
TEST_F(CashDeskSaleTest, WithEetOffTheSlipSaysSoOnceAsksNothingAndIsWrittenWhole) {
    std::filesystem::remove(File("FIRMA/EET/Provoz.txt"));
    PrepareSale();
    MessageBoxScript script;
    const MessageBoxHook scripted = MessageBoxCalls.messageBox;
    std::vector<bool> portOpenAtBox;
    int widest = 0;
    MessageBoxCalls.messageBox = [&](const MessageBoxRequest& request) {
        portOpenAtBox.push_back(std::filesystem::exists(File("lpt1.prn")));
        MessageDialog box(request);
        widest = std::max(widest, box.width());
        return scripted(request);
    };
    std::string printed;
    ScriptSale([&](TRekapProdejka* slip) { PayAndPrint(slip, printed); });
    THlavni window;
    Start(window);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    MessageBoxCalls.messageBox = scripted;
    ASSERT_TRUE(slipSeen_);
    ASSERT_EQ(script.Boxes().size(), 1u) << script.Boxes()[0].text;
    EXPECT_EQ(script.Boxes()[0].text, FileToScreen(EetOffText()));
    EXPECT_EQ(portOpenAtBox, std::vector<bool>{false});
    EXPECT_LE(widest, QGuiApplication::primaryScreen()->availableGeometry().width());
    for (const char* text : {"Rohlik", "Chleba", "170.00"})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
    EXPECT_EQ(printed.find("BKP"), std::string::npos) << printed;
}

}  // namespace
}  // namespace kavlen
