// A cash sale entered from the document agenda of warehouse 1 (tag 101)
// through the real main window opens its sales slip: the payment marks, the
// print with the EET codes of the local stand-in, the discount button off
// once printed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <QListView>
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/exchange_rate.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
void CreateWarehouseCards(std::string_view warehouse);
void CloseProgramCardFile();
}  // namespace testing
namespace {

// The captions of the information windows shown while it is installed.
struct InformViewWatcher : QObject {
    QStringList titles;
    // Installed on the application, the filter sees the events of all its objects, so the cast
    // picks out the information windows. It returns false to let each event go on to its receiver.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* view = qobject_cast<TInformView*>(object)) titles << view->windowTitle();
        return false;
    }
};

// Selecting everything first makes the typed text replace what the dialog has filled in; Return
// then confirms the field and moves on.
void Type(TInpStr* field, std::string_view text) {
    field->setFocus();
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class SalesSlipEntryTest : public testing::MainWindowFirmTest {
protected:
    static void SetUpTestSuite() { mock_ = new testing::EetMockService; }
    static void TearDownTestSuite() {
        delete mock_;
        mock_ = nullptr;
    }
    void SetUp() override {
        // Files an earlier test of the binary left open are not this firm's.
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 60: a cash sale at a cash desk.
        WriteMovementType(60, "Prodej", 5, kHeaderCashDesk);
        // Printing is redirected in two steps: this line sends document kind 7 to LPT1, and
        // station.ini below maps LPT1 to lpt1.prn in the test's own directory, where the test
        // reads it.
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(7) << "=LPT1,0\r\n";
        std::filesystem::create_directories(File("config/kavlen"));
        std::ofstream(File("config/kavlen/station.ini"), std::ios::binary)
            << "[Ports]\nLPT1=" << File("lpt1.prn") << "\n";
        ::chmod(File("config/kavlen/station.ini").c_str(), 0600);
        // Set before the reset, so that the print station is next looked up in this directory and
        // not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        ResetPrintStation();
        ::mkdir(File("station").c_str(), 0700);
    }
    // The print output is closed while its configuration still applies, and the global EET
    // settings go back to their defaults. The card and document files are closed before the base
    // fixture takes the firm away.
    void TearDown() override {
        ClosePrintOutput();
        unsetenv("XDG_CONFIG_HOME");
        EETSettings = EetSettings{};
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    void UseEet() {
        testing::UseEetStandIn(*mock_, File("station"));
        ParamValues.firmTaxNumber = "00000019";
    }
    // Returns the lines of a document without its header. It starts at the record FindDocument
    // gives and follows documentLink until the link is negative or beyond the last record; the
    // header has ordinal 1 and is skipped. An unknown document, found as a negative number, gives
    // an empty list.
    static std::vector<DocumentRecord> Lines(std::int32_t number) {
        std::vector<DocumentRecord> lines;
        TDocumentFile& f = *DocumentFile;
        for (std::int32_t n = f.FindDocument(number); n >= 0 && n < f.RecordCount();) {
            DocumentRecord r{};
            f.ReadRecordInto(n, r);
            if (r.ordinal > 1) lines.push_back(r);
            n = r.documentLink;
        }
        return lines;
    }
    // Pays in the slip window with the kind ("P&laceno").
    static void Pay(TRekapProdejka* slip, int kind, const char* amount) {
        testing::OnNextModalOf<TPlacenoEdi>([kind, amount](TPlacenoEdi* d) {
            d->Kind[kind]->setChecked(true);
            // A card payment takes no typed amount, so the amount passed in is then left unused.
            if (kind != kPaidByCard) d->Koruny->setText(QString::fromLatin1(amount));
            QTest::mouseClick(d->OK, Qt::LeftButton);
        });
        QTest::mouseClick(slip->BPlaceno, Qt::LeftButton);
    }

    static testing::EetMockService* mock_;
};
testing::EetMockService* SalesSlipEntryTest::mock_ = nullptr;

TEST_F(SalesSlipEntryTest, Tag101CashSaleOpensItsSlipPaymentMarksAndPrintWithFik) {
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    SingleEntryBookkeeping = true;  // no posting links needed
    GlobalSettings.slipExtendedPayment = true;
    // At this rate the 4.00 EUR paid below equal 100 crowns, the price of the line of 4 x 25.00.
    ExchangeRateSheet.rate = 25.0;
    UseEet();

    MessageBoxScript script;
    bool slipSeen = false;
    // Filled inside the handlers and used after the windows have closed, so they live out here and
    // are captured by reference.
    std::vector<std::uint16_t> flagsAfter;
    std::vector<std::int16_t> firmsAfter;
    std::string printed;
    bool discountOffAfterPrint = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
            Type(d->dDoklad, "5");
            // The one warehouse's pick list fills it in and moves on.
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
            // Warehouse 01/001 reads as the number 1001, the same one the line below is written
            // with.
            EXPECT_EQ(TextToLong(d->dSklad->ScreenText()), 1001);
            Type(d->dDP, "60");
            Type(d->dCisFak, "1");
            Type(d->InpStr2, "7");
            // Day and month in one number, 15 March; the line written below carries the same 1503.
            Type(d->InpStr7, "1503");
            // The dialog may be destroyed while Return is being pressed; a QPointer then becomes
            // null, where a plain pointer would dangle. The loop stops when the dialog is gone or
            // hidden or the line dialog is on top, and after twelve presses at the latest.
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible() &&
                            !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                 ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
        });
        // The line is written into the month's file while the line dialog is
        // open, as the dialog would post it: 4 x 25.00 at VAT code 5.
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            TDocumentFile& f = *DocumentFile;
            DocumentRecord line = testing::Movement(5, 2, 60, 1001);
            line.firm = 7;
            line.dayMonth = 1503;
            line.name = "Sroub M6";
            line.unit = 1;
            line.vatRateCode = 5;
            line.quantity = 4;
            line.salePrice = 25;
            DocumentRecord head = CurrentDocumentHeader;
            // Ordinal 1 marks the header, which Lines() leaves out, so the size checked below
            // counts the sale line alone.
            head.ordinal = 1;
            head.flags = static_cast<std::int16_t>(head.flags | kDocMovement);
            std::int32_t header = -1, recno = -1;
            // The header goes first: its record number comes back in header, and the line is then
            // written with it to join the same document.
            f.WriteMovementRecord(head, header, -1, kOpNew, true);
            f.WriteMovementRecord(line, recno, header, kOpNew, true);
            ASSERT_EQ(Lines(5).size(), 1u);
            // Esc only asks the line dialog to end. The next window can open only after this
            // handler has returned, so the handlers queued below still come in time.
            QTest::keyClick(d, Qt::Key_Escape);
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            testing::OnNextModalOf<TRekapProdejka>([&](TRekapProdejka* slip) {
                slipSeen = true;
                EXPECT_TRUE(slip->BSleva->isEnabled());
                // Reads the document from the file again, not from the window, so it shows what
                // the payment has really stored. Both lists are emptied first and then hold one
                // value for the one sale line.
                auto marks = [&] {
                    flagsAfter.clear();
                    firmsAfter.clear();
                    for (const DocumentRecord& r : Lines(5)) {
                        // Only the two payment marks are kept, so other flags of the line do not
                        // disturb the comparison.
                        flagsAfter.push_back(static_cast<std::uint16_t>(r.flags) &
                                             (kDocMarkA | kDocMarkB));
                        firmsAfter.push_back(r.firm);
                    }
                };
                Pay(slip, kPaidInEur, "4.00");
                marks();
                EXPECT_EQ(flagsAfter, std::vector<std::uint16_t>{kDocMarkA}) << "paid in EUR";
                // Paying in crowns comes after the euros on purpose: only a mark already set can
                // show that it is cleared.
                Pay(slip, kPaidInCzk, "100");
                marks();
                EXPECT_EQ(flagsAfter, std::vector<std::uint16_t>{0})
                    << "EUR then CZK clears 0x0400";
                Pay(slip, kPaidByCard, "");
                marks();
                EXPECT_EQ(flagsAfter, std::vector<std::uint16_t>{kDocMarkB}) << "card sets 0x0800";
                EXPECT_EQ(firmsAfter, std::vector<std::int16_t>{7})
                    << "no card list: the firm stays";
                // This has to follow the check that firm 7 stays, since afterwards the line has no
                // firm left to keep. The code is global and is emptied again once the payment is
                // checked.
                SiteCode = "331";
                Pay(slip, kPaidInCzk, "100");
                marks();
                EXPECT_EQ(firmsAfter, std::vector<std::int16_t>{0}) << "site 331 clears the firm";
                SiteCode.clear();

                // "&Položky": the slip's own heading.
                bool itemsSeen = false;
                testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* items) {
                    itemsSeen = true;
                    EXPECT_TRUE(items->Nadpis->text().contains(
                        QString::fromUtf8("  prodej. cena    množství     ")))
                        << items->Nadpis->text().toStdString();
                    // The other heading must be absent, so the list cannot pass by showing both
                    // price columns.
                    EXPECT_FALSE(items->Nadpis->text().contains(QStringLiteral("obch. cena")));
                    QTest::keyClick(items->ListBox, Qt::Key_Escape);
                });
                QTest::mouseClick(slip->BPolozky, Qt::LeftButton);
                EXPECT_TRUE(itemsSeen);

                // Scripted answers are used up in the order of the boxes, so the question comes
                // before the message with the code.
                script.Answer(kResultYes);  // "EET"
                script.Answer(kResultOk);   // the FIK shown
                InformViewWatcher watcher;
                // The watcher is installed just around the print, so that it collects only the
                // captions shown during it; exactly one is expected.
                qApp->installEventFilter(&watcher);
                QTest::mouseClick(slip->Tisk, Qt::LeftButton);
                qApp->removeEventFilter(&watcher);
                // The size is tested first, so the first title is not touched when no window was
                // shown.
                EXPECT_TRUE(watcher.titles.size() == 1 &&
                            watcher.titles[0].startsWith(QStringLiteral("Tisk prodejky ")))
                    << watcher.titles.join(QStringLiteral("|")).toStdString();
                // Read while the slip is still open; the button's state too must be taken before
                // the window goes away.
                printed = testing::ReadFileBytes(File("lpt1.prn"));
                discountOffAfterPrint = !slip->BSleva->isEnabled();
                QTest::mouseClick(slip->Zrusit, Qt::LeftButton);
            });
        });
        // Insert starts the new document, and the line dialog, the slip and the print all run
        // before the list gets its Esc.
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // The command is posted and runs later, so the tag is cleared first; a 101 left from before
    // would end the wait at once.
    LastDispatchedTag = 0;
    PostToMainWindow(101);
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
    // The tag alone does not say that the work is finished, so the test also waits until no modal
    // window is left.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    // Without the slip there is no print and no stored receipt, and the cutting of the store's
    // text below would have nothing to work on.
    ASSERT_TRUE(slipSeen);
    EXPECT_TRUE(discountOffAfterPrint) << "printed: \"&Sleva\" is off";
    // The port print, with the BKP and the time of the sale (both of this
    // run) masked, matches the golden bytes.
    const std::string store = testing::PythonRecords(HostPath(EETSettings.storePath));
    // The fields of a stored receipt are separated by "|": the key, the time of sale, the BKP. The
    // BKP thus starts after the second bar and takes 44 characters; the time starts after the
    // first and takes 25, as in 2026-03-11T15:36:14+01:00.
    const std::string bkp = store.substr(store.find('|', store.find('|') + 1) + 1, 44);
    const std::string sold = store.substr(store.find('|') + 1, 25);
    std::string masked = printed;
    // Replaces each occurrence and goes on searching behind the inserted text, so a replacement is
    // not searched again.
    auto mask = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = masked.find(from); at != std::string::npos;
             at = masked.find(from, at + to.size()))
            masked.replace(at, from.size(), to);
    };
    mask(bkp, "<BKP>");
    // Puts the stored time into the form the slip prints: 2026-03-11T15:36:14+01:00 becomes
    // 11.03.2026 15:36:14, without the time zone.
    mask(sold.substr(8, 2) + "." + sold.substr(5, 2) + "." + sold.substr(0, 4) + " " +
             sold.substr(11, 8),
         "<SOLD>");
    const std::string golden = std::string(KAVLEN_TEST_DATA_DIR) + "/sales_slip_port.prn";
    // With this variable set the golden file is written from the present print, so the comparison
    // below then agrees with itself; the new file has to be looked over by hand.
    if (std::getenv("KAVLEN_WRITE_GOLDEN")) testing::WriteFileBytes(golden, masked);
    EXPECT_EQ(masked, testing::ReadFileBytes(golden));
    // The FIK is the same in every run, so it needs no mask; looking for it separately shows that
    // the golden bytes do contain it.
    EXPECT_NE(masked.find("Fik: b3a09b52-7c87-4014-a496-4c7a53cf9125-ff"), std::string::npos)
        << masked;
    // The print must also leave its flag on the sale lines in the month's file, not just on paper.
    for (const DocumentRecord& r : Lines(5))
        EXPECT_NE(static_cast<std::uint16_t>(r.flags) & kDocSlipPrinted, 0);
    // Slip 5 is kept under key 1000005.
    EXPECT_NE(testing::PythonRecords(HostPath(EETSettings.storePath)).find("1000005|"),
              std::string::npos);
}

}  // namespace
}  // namespace kavlen
