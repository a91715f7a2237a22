// The sent orders as a user reaches them: 143 through the real main
// window's dispatcher, an order entered in its header editor, its lines in
// the lines window and its editors, the files read back by a Python reader;
// 488 refused while another station runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "base/messages/message_box_script.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/stock_receipt_test_support.h"
#include "orders/received/received_order_file.h"
#include "orders/sent/sent_order_file.h"
#include "orders/sent/sent_order_lines.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/orders/sent/sent_order_editors.h"
#include "windows/orders/sent/sent_orders_window.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
class TStockCardFile;
extern std::unique_ptr<TStockCardFile> CardFile;
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
bool OpenCardFile(std::string_view warehouse);
namespace testing {
// The coefficient is how many base units one second unit makes: with 10, a line of 3 in the second
// unit is stored with a base quantity of 30.
void GiveItem100ASecondUnit(const std::string& code, std::uint8_t unit, double coefficient);
}  // namespace testing
std::string PartnerDefinitionName();

namespace {

// Fills one field as a user does and leaves it with Return, so the field's own check decides
// whether the cursor moves on. A line edit is emptied first, or the typed text would join what the
// dialog proposed there. The ASSERT ends only this helper, not the test that called it.
void Type(QWidget* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    field->setFocus();
    if (auto* edit = dynamic_cast<QLineEdit*>(field)) edit->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// The stored key of item 100 in the current item key type. The result is key bytes rather than
// text to read, which is why the tests pass it through HexOf before comparing it with the reader's
// output.
std::string Item100() {
    return TextToItemKey("100", ItemKeyType());
}

// Puts the global paths and the period on the test firm in March 2026. The dates, the month in the
// file names and the refusals expected below all depend on that period.
void StandOnTheFirm() {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    testing::SetPeriod(3, 2026);
}

// Adds one partner record to the register. The map comes by value and CIF and ZNAZ are set last,
// so the number and name given as arguments win over entries of the same names in `more`.
void AppendPartner(int number, const std::string& name,
                   std::map<std::string, std::string> more = {}) {
    more["CIF"] = std::to_string(number);
    more["ZNAZ"] = name;
    partner_test::AppendRaw(more);
}

// A small firm for each test: one warehouse list, one movement type, partner 5 and the period
// 3/2026. A test calls Start, stores what it needs straight into the files, arms handlers for the
// dialogs to come and then posts a command. Opening a modal dialog blocks the key press or click
// that caused it, so a handler has to be armed before that step, and nested dialogs need nested
// handlers.
class SentOrderEntriesTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        MovementTypeRecord r{};
        // Type 10 is the one the receipts name in their headers. Its masks ask for a partner in
        // the header and for an order number on the line, and the tests that cover an order from a
        // receipt need both.
        r.code = 10;
        r.name = "Prijem";
        r.characteristic = 1;
        r.headerMask = kHeaderPartner;
        r.lineMask = kLineInventoryNumber;  // the order number on the line
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
        // Closed here so that the record is written out before the set-up goes on, not only when
        // the stream goes out of scope.
        out.close();
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        // The register starts as one record of the definition's length, counted in two-byte words,
        // with its first two bytes 0xff and the rest zero. Partners are appended to it afterwards,
        // so the file must exist before AppendPartner runs.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        StandOnTheFirm();
        AppendPartner(5, "Pet");
    }
    // The window goes first, while the files and lists it works with are still there; then these
    // are closed and freed one by one, because they are globals that would otherwise carry over
    // into the next test. The base fixture is taken down last, the reverse of SetUp.
    void TearDown() override {
        window_.reset();
        partner_calls::ClosePriceList();  // the line dialog left it open
        FreeSentOrderLines();
        CloseCardFile();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        // The real progress window the reorganisation's test installs.
        ProgressWindowCalls = {};
        StatusHintCalls.processMessages = nullptr;
        ConfigTest::TearDown();
    }
    // Shows the real main window and waits up to 20 seconds for its first paint. The firm and
    // period are set again after that, so the tests do not depend on what the start-up left in
    // those globals. The wait is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value. The reference holds until TearDown resets window_.
    THlavni& Start() {
        StandOnTheFirm();
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        StandOnTheFirm();
        partner_calls::OpenRegister();
        return *window_;
    }
    void PostReceiptOfItem100() { testing::PostReceiptOfItem100(); }
    // Order 1 of supplier 5: item 100, 4 and 6 at 3.00.
    void StoreOrderOfTwoLines() { StoreOrder(1, 3, {4.0, 6.0}); }
    // An order of supplier 5 issued on the 10th of `month`, its lines of
    // item 100 at 3.00 in that month's line file.
    void StoreOrder(std::int32_t number, int month, const std::vector<double>& quantities) {
        // The order file is opened by year, 26 for 2026, and holds the orders of all months; only
        // the lines are kept by month.
        auto orders = OpenSentOrderFile(26);
        SentOrderRecord order{};
        InitSentOrderRecord(order);
        order.key.Assign(SentOrderKey(number), true);
        order.partner = 5;
        order.issued = EncodeDateNum(10, static_cast<std::uint16_t>(month), 2026);
        // The order is written under the lock before its lines, since the line object below is
        // built from this record and the same open file.
        orders->LockWhole();
        orders->InsertOrUpdate(&order);
        orders->UnlockWhole();
        sent::TPolozkyObj lines(month, order, 26, orders.get());
        for (double quantity : quantities) {
            SentOrderLineRecord line{};
            // Each line goes in at the end: the position equals the present number of lines, so
            // the first gets 0 and the second 1. SetNew receives the record before the fields are
            // filled, so the values assigned below are the ones TakeIn stores.
            lines.Current = lines.LineCount();
            lines.IsNew = lines.Accepted = true;
            lines.SetNew(&line);
            line.warehouse = 1001;
            line.item.Assign(Item100(), true);
            // Quantity and base quantity are equal because these lines are ordered in the item's
            // first unit, where nothing is converted.
            line.quantity = line.baseQuantity = static_cast<long double>(quantity);
            line.price = 3.0L;
            lines.TakeIn(&line);
        }
        // Cleared so that no list command left over from storing the lines can act on the first
        // window a test opens.
        PendingListCommand = 0;
    }
    // The order file and the line file of a month as the Python reader sees them.
    std::string ReadFiles(int month = 3) {
        // The files are read by a separate script and not by the program's own classes, so an
        // error made alike in writing and reading cannot hide. Its text gives the order's `first`
        // line and each line's `next`, a chain of line indexes ending in -1.
        const std::string script =
            std::string(KAVLEN_SOURCE_DIR) + "/src/orders/testdata/sent_order_reader.py";
        // Starts at -1 so that an exit code that was never filled in fails the check as well.
        int rc = -1;
        const std::string out =
            testing::ProgramOutput({"python3", script, HostPath(OrderIndexFileName(26, 2)),
                                    HostPath(SentOrderLineFileName(month, 26, "A")), "-"},
                                   &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // 101 through the main window: a new receipt whose header `header`
    // types, whether the month opens with its list or its header. Handlers
    // left waiting by then act on no window of a later test.
    void EnterReceipt(const std::function<void(TPoriVetaA*)>& header) {
        // The command may open either window first, so the handler looks at what it got. If it is
        // the header, a handler is armed to close the list that comes after it and the header is
        // typed at once. If it is the list, the header handler is armed, Insert opens the header,
        // and Escape closes the list once the header is done.
        testing::OnNextModal([&, pending = listPending_](QWidget* modal) {
            if (auto* d = dynamic_cast<TPoriVetaA*>(modal)) {
                // The flag is captured as a shared pointer by value, so a handler that fires after
                // the fixture is gone still reads a live object and finds it false.
                testing::OnNextModalOf<TDialogVetyA>([pending](TDialogVetyA* list) {
                    if (*pending) QTest::keyClick(list->ListBox, Qt::Key_Escape);
                });
                header(d);
                return;
            }
            auto* list = dynamic_cast<TDialogVetyA*>(modal);
            ASSERT_NE(list, nullptr) << modal->metaObject()->className();
            testing::OnNextModalOf<TPoriVetaA>(header);
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        // Returns when the command has ended. Only then is the flag lowered, which turns handlers
        // that never got their window into ones that do nothing.
        testing::PostAndWait(101);
        *listPending_ = false;
    }
    std::unique_ptr<THlavni> window_;
    // Records the message boxes the program shows and supplies the answers queued with Answer. The
    // tests compare its list with the exact texts and their order, so an unexpected box shows up
    // too.
    MessageBoxScript script_;
    // Shared with the handlers, which may outlive the fixture; true while a receipt is being
    // entered.
    std::shared_ptr<bool> listPending_ = std::make_shared<bool>(true);
};

std::string HexOf(const std::string& bytes) {
    std::string hex;
    // Taken as unsigned char so that the shift gives 0 to 15. Byte 0xe1 gives indexes 14 and 1,
    // hence "e1"; a negative char would index before the digit string.
    for (unsigned char c : bytes)
        hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    return hex;
}

// The line editor: warehouse, item, quantity, OK.
void EnterLine(sent::TObjPolEdit* d, std::string_view quantity) {
    // The fields are filled in the order the dialog asks for them, since each Return runs that
    // field's check before the next is typed. The item is looked up in the warehouse already
    // entered.
    Type(d->InpStr1, "1001");
    Type(d->InpSklPol1, "100");
    Type(d->InpStr2, "3");
    // Return alone keeps the unit the editor proposes, which the file shows as unit2 0.
    QTest::keyClick(d->InpStr3, Qt::Key_Return);
    Type(d->InpStr4, quantity);
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
}

// Follows one order from the list window through its header, two lines and a note, then checks
// both the text the list shows and the bytes on disk. The nested handlers mirror the nesting of
// the windows: each is armed inside the handler of the window that will open it.
TEST_F(SentOrderEntriesTest,
       AnOrderAndItsLinesEnteredThroughTheWindowsAreStoredAsAForeignReaderSeesThem) {
    Start();
    // The receipt gives item 100 a card in warehouse 1001; without one the line editor would
    // refuse the item.
    PostReceiptOfItem100();
    std::vector<std::string> listed;
    testing::OnNextModalOf<TDialogObj>([&](TDialogObj* w) {
        // A new order: number 1 proposed, dated in the working month.
        testing::OnNextModalOf<TObjOEditDialog>([](TObjOEditDialog* d) {
            // The number is right-aligned in six characters, the same form the reader prints for
            // the stored key.
            EXPECT_EQ(d->InpStr1->ScreenText(), "     1");
            // The delivery date's label as the program has always spelt it.
            QStringList labels;
            for (QLabel* label : d->findChildren<QLabel*>()) labels << label->text();
            EXPECT_TRUE(labels.contains(QString::fromUtf8("Datun dodání")))
                << labels.join(QLatin1Char('|')).toStdString();
            Type(d->InpStr1, "1");
            Type(d->InpStr2, "10.03.2026");
            Type(d->InpStr3, "5");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        // The key press returns only after the editor has closed, so the new order is already in
        // the list here. A failed ASSERT leaves only this handler, not the test.
        ASSERT_EQ(w->ItemCount(), 1);
        // Its lines: two item lines, then a note before the second.
        testing::OnNextModalOf<TObjOPolDialog>([](TObjOPolDialog* lines) {
            testing::OnNextModalOf<sent::TObjPolEdit>(
                [](sent::TObjPolEdit* d) { EnterLine(d, "4"); });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            testing::OnNextModalOf<sent::TObjPolEdit>(
                [](sent::TObjPolEdit* d) { EnterLine(d, "6"); });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            // Two lines and the blank last entry that stands for adding a new one.
            EXPECT_EQ(lines->ItemCount(), 3);
            // The note goes in before the selected entry, here the second item line.
            lines->SelectItem(1);
            testing::OnNextModalOf<TPoznObjEdit>([](TPoznObjEdit* d) {
                Type(d->Poznamka, "dodat rano");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(lines->Poznamka, Qt::LeftButton);
            EXPECT_EQ(lines->ItemCount(), 4);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Objednavka, Qt::LeftButton);
        // The texts are copied while the window still exists; the checks on them come after the
        // command has ended.
        for (std::int32_t i = 0; i < w->ItemCount(); ++i) {
            std::string line;
            w->GetItemText(i, line);
            listed.push_back(line);
        }
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(143);
    // Nothing entered here should be refused, so each box is reported as a failure with its own
    // text.
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(listed.size(), 1u);
    // Nineteen characters: the first ten hold a blank state mark and the right-aligned number,
    // then a space and the eight of the date. The first character changes once the order is
    // covered.
    EXPECT_EQ(listed[0].substr(0, 19), "         1 10.03.26");
    const std::string item = HexOf(Item100());
    // Lines are stored in the order they were entered and put in sequence only by their links. The
    // note is record 2, yet the chain runs 0, 2, 1, so it stands between the quantities 4 and 6.
    EXPECT_EQ(ReadFiles(),
              "order '     1' partner 5 bank 0 place '' flags 1 first 0\n"
              "line 0 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 4.00 base 4.00 covered 0.00 doc 0 order 1 next 2\n"
                  "line 1 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 6.00 base 6.00 covered 0.00 doc 0 order 1 next -1\n"
                  "line 2 note 'dodat rano' next 1\n");
}

// A receipt can take over a whole supplier order from its header. The test stores an order with
// two open lines, names it in the header's order dialog and expects both lines to be fully covered
// by the receipt's number.
TEST_F(SentOrderEntriesTest, AReceiptNamingTheSupplierOrderTakesItsLinesAndCoversIt) {
    Start();
    // A global switch, set back as soon as the receipt is entered and before the ASSERT that could
    // leave the test early.
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    bool asked = false;
    const auto header = [&](TPoriVetaA* d) {
        Type(d->dDoklad, "7");
        Type(d->dSklad, "1001");
        Type(d->dDP, "10");
        Type(d->InpStr2, "5");
        Type(d->InpStr7, "1503");
        // "&Objednávka": the order's number, then its lines are the receipt's.
        testing::OnNextModal([&](QWidget* modal) {
            // The dialog is known only as a general edit dialog, so the number field is found by
            // its object name.
            auto* dialog = dynamic_cast<TEditDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto* field = dialog->findChild<TInpStr*>(QStringLiteral("Cislo"));
            ASSERT_NE(field, nullptr) << modal->metaObject()->className();
            // Shows that the order dialog really opened. If it did not, the handler would never
            // run and the checks inside it would pass unnoticed.
            asked = true;
            Type(field, "1");
            // Armed before OK because the window with the lines taken over opens during that
            // click. It captures the shared flag by value, since it may still be waiting when this
            // test has ended.
            testing::OnNextModal([pending = listPending_](QWidget* lines) {
                if (*pending) QTest::keyClick(lines, Qt::Key_Escape);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(d->ObjednBut, Qt::LeftButton);
    };
    EnterReceipt(header);
    SingleEntryBookkeeping = false;
    ASSERT_TRUE(asked);
    const std::string item = HexOf(Item100());
    // Both lines covered by document 7, the order covered and released.
    EXPECT_EQ(ReadFiles(),
              "order '     1' partner 5 bank 0 place '' flags 5 first 0\n"
              "line 0 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 4.00 base 4.00 covered 4.00 doc 7 order 1 next 1\n"
                  "line 1 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 6.00 base 6.00 covered 6.00 doc 7 order 1 next -1\n");
}

// Here the order is named on a single receipt line instead of in the header. The line editor then
// offers only that order's open items, proposes the quantity still due and asks for confirmation
// when the quantity typed differs from it. What the handlers see is kept in variables and checked
// once all windows are closed.
TEST_F(SentOrderEntriesTest,
       AReceiptLineNamingTheOrderCoversItsLineAfterTheUserConfirmsThePercentage) {
    Start();
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    std::string offeredOrder, proposed, itemCaption;
    // Starts at -1, so a lookup of another type, which skips the assignment, cannot be taken for
    // an empty list.
    std::int32_t offeredItems = -1;
    std::size_t boxesBeforeOk = 0;
    bool entered = false;
    const auto header = [](TPoriVetaA* d) { testing::EnterDocumentHeader(d, "7", "10"); };
    const auto lineStep = [&](TPoriVetaB* d) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        // F4 in the order number lists the supplier's open orders.
        if (TLookupColl* orders = d->Objedn->LookupColl(); orders && orders->Count() > 0)
            orders->GetText(0, offeredOrder);
        // Leaving this field ties the line to order 1; the item lookup examined next is the one
        // that belongs to the order.
        Type(d->Objedn, "1");
        // The item pick list is the order's: both open lines of item 100.
        if (auto* items = dynamic_cast<TLookupSklPol*>(d->SklPol->LookupColl())) {
            offeredItems = items->Count();
            itemCaption = items->Caption;
        }
        // The first of the three boxes; the field is then typed again with an item the order does
        // have.
        Type(d->SklPol, "999");  // not on the order: refused
        Type(d->SklPol, "100");
        // Read before a quantity is typed: 4.00 ordered less 0.00 covered on the first open line.
        proposed = d->Mnoz->ScreenText();
        // Answers are queued before the typing that raises the box. After Cancel the same quantity
        // has to be typed again, and the same question comes a second time.
        script_.Answer(kResultCancel);  // the percentage refused: the quantity stays open
        Type(d->Mnoz, "5");
        script_.Answer(kResultOk);
        Type(d->Mnoz, "5");
        // Counted before OK is clicked. It must equal the final count of three, which proves that
        // OK raised no further box.
        boxesBeforeOk = script_.Boxes().size();
        // After OK the editor opens again for a next line. Escape leaves it and brings up the list
        // of lines, which a second handler closes, or the command would never end.
        testing::OnNextModalOf<TPoriVetaB>([](TPoriVetaB* next) {
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            QTest::keyClick(next, Qt::Key_Escape);
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        entered = true;
    };
    // The line handler must be armed before the header is typed, because finishing the header
    // opens the line editor.
    EnterReceipt([&](TPoriVetaA* d) {
        testing::OnNextModalOf<TPoriVetaB>(lineStep);
        header(d);
    });
    SingleEntryBookkeeping = false;
    ASSERT_TRUE(entered);
    EXPECT_EQ(offeredOrder, " 000001   10.03.26");
    EXPECT_EQ(offeredItems, 2);
    EXPECT_EQ(itemCaption, "  Výběr skladové položky dle objednávky"_kam.str());
    // The field pads the number with blanks, so they are stripped before comparing.
    EXPECT_EQ(StripChar('B', ' ', proposed), "4.00")
        << "what is still to deliver on the first line";
    // The share is taken from what was ordered: 5 received against 4 ordered is 125.00 percent.
    // The \r is the line break inside the box.
    const std::string confirm =
        "Objednané množství       4.00\rvykryto na 125.00 procent"_win.str();
    ASSERT_EQ(script_.Boxes().size(), 3u);
    EXPECT_EQ(script_.Boxes()[0].text, "Položka na objednávce není nebo je již vykryta"_win.str());
    EXPECT_EQ(script_.Boxes()[1].text, confirm);
    EXPECT_EQ(script_.Boxes()[2].text, confirm);
    EXPECT_EQ(boxesBeforeOk, 3u) << "OK does not ask again for the confirmed quantity";
    // The first line covered by document 7 on 15.03; the order released.
    const std::string item = HexOf(Item100());
    // The surplus is stored as typed, covered 5.00 on a line of 4.00, and does not spill over to
    // the second line. That line stays at 0.00 without a document, so the order keeps flags 1.
    EXPECT_EQ(ReadFiles(),
              "order '     1' partner 5 bank 0 place '' flags 1 first 0\n"
              "line 0 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 4.00 base 4.00 covered 5.00 doc 7 order 1 next 1\n"
                  "line 1 warehouse 1001 item '" +
                  item +
                  "' price 3.00 unit2 0 qty 6.00 base 6.00 covered 0.00 doc 0 order 1 next -1\n");
}

// Three wrong entries in a new line must each leave the cursor where it was; then the line is
// stored in the second unit, and all three lines are marked as covered by hand, with no receipt
// involved.
TEST_F(SentOrderEntriesTest,
       TheLineEditorRefusesWhatCannotBeOrderedKeepsTheSecondUnitAndSettlesByHand) {
    Start();
    PostReceiptOfItem100();
    testing::GiveItem100ASecondUnit("01/001", 2, 10);
    StoreOrderOfTwoLines();
    // The names of the fields that kept the focus, taken while the editor lives.
    std::vector<QString> refusedIn;
    // Returns a name and not the widget, because the editor is gone by the time the names are
    // compared.
    const auto focused = [](QWidget* d) {
        return d->focusWidget() ? d->focusWidget()->objectName() : QString();
    };
    std::string listed;
    testing::OnNextModalOf<TDialogObj>([&](TDialogObj* w) {
        testing::OnNextModalOf<TObjOPolDialog>([&](TObjOPolDialog* lines) {
            // The blank last entry is selected, so the new line goes to the end of the chain.
            lines->SelectItem(lines->ItemCount() - 1);
            testing::OnNextModalOf<sent::TObjPolEdit>([&](sent::TObjPolEdit* d) {
                Type(d->InpStr1, "9009");  // no such warehouse
                // Taken right after Return: a refused field still has the focus, while an accepted
                // one would have passed it on.
                refusedIn.push_back(focused(d));
                Type(d->InpStr1, "1001");
                Type(d->InpSklPol1, "555");  // no card in the warehouse
                refusedIn.push_back(focused(d));
                Type(d->InpSklPol1, "100");
                Type(d->InpStr2, "3");
                // Chooses the second unit, stored as unit2 1. With the coefficient 10 the quantity
                // 3 typed below gives a base quantity of 30.00.
                Type(d->InpStr3, "2");
                Type(d->InpStr4, "0");  // refused without a word
                refusedIn.push_back(focused(d));
                Type(d->InpStr4, "3");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            // Each line settled by hand: covered quantity, date and document.
            for (std::int32_t i = 0; i < 3; ++i) {
                lines->SelectItem(i);
                testing::OnNextModalOf<sent::TObjPolEdit>([](sent::TObjPolEdit* d) {
                    EXPECT_EQ(d->InpStr6->StatusItem(), kItemAsText) << "covered only shown";
                    // The covered quantity cannot be typed until this button has been clicked; the
                    // check above shows it as plain text at first.
                    QTest::mouseClick(d->Uhrazeno, Qt::LeftButton);
                    // Far more than was ordered on each line, and taken without a question, unlike
                    // the quantity on a receipt line.
                    Type(d->InpStr6, "100");
                    Type(d->InpStr7, "20.03.2026");
                    Type(d->InpStr8, "44");
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(lines->ListBox, Qt::Key_Return);
            }
            // The blank last entry is not edited.
            lines->SelectItem(lines->ItemCount() - 1);
            EXPECT_FALSE(lines->Oprava->isEnabled());
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Objednavka, Qt::LeftButton);
        // Read after the lines window has closed, so the text already shows the state that
        // settling the lines gave the order.
        w->GetItemText(0, listed);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(143);
    ASSERT_EQ(refusedIn.size(), 3u);
    EXPECT_EQ(refusedIn[0], QStringLiteral("InpStr1"));
    EXPECT_EQ(refusedIn[1], QStringLiteral("InpSklPol1"));
    EXPECT_EQ(refusedIn[2], QStringLiteral("InpStr4"));
    std::vector<std::string> texts;
    for (const auto& box : script_.Boxes()) texts.push_back(box.text);
    // Two boxes for three refusals: the zero quantity is turned down without one.
    EXPECT_EQ(texts, (std::vector<std::string>{"Sklad neexistuje!"_win.str(),
                                               "Položka není na skladě"_win.str()}));
    EXPECT_EQ(listed.substr(0, 1), "\x05") << "every line covered: the order shows covered";
    const std::string item = HexOf(Item100());
    // The third line is linked after the second, and it alone shows different quantity and base,
    // 3.00 and 30.00. With all three covered the order's flags go from 1 to 5.
    EXPECT_EQ(
        ReadFiles(),
        "order '     1' partner 5 bank 0 place '' flags 5 first 0\n"
        "line 0 warehouse 1001 item '" +
            item +
            "' price 3.00 unit2 0 qty 4.00 base 4.00 covered 100.00 doc 44 order 1 next 1\n"
            "line 1 warehouse 1001 item '" +
            item +
            "' price 3.00 unit2 0 qty 6.00 base 6.00 covered 100.00 doc 44 order 1 next 2\n"
            "line 2 warehouse 1001 item '" +
            item +
            "' price 3.00 unit2 1 qty 3.00 base 30.00 covered 100.00 doc 44 order 1 next -1\n");
}

// The header editor: a number in use is refused with the month of the order
// that has it, a new order's date must lie in the working month; an order of
// an earlier month keeps its number and date (both read-only) when its header
// is changed, so its lines stay in its month's file and are found there. A
// bank account the accounting system's list lacks (0 included) does not
// hold the cursor: moving past the field no longer locks the dialog.
TEST_F(SentOrderEntriesTest,
       TheHeaderEditorRefusesANumberInUseOrAnotherMonthAndKeepsAnOldOrdersDate) {
    Start();
    PostReceiptOfItem100();
    // Both orders are in the one file of the year, so the window lists February's order too
    // although the working month is March.
    StoreOrder(3, 2, {5.0});        // February's order 3
    StoreOrder(7, 3, {4.0});        // March's order 7
    std::vector<bool> keptInField;  // each refusal keeps the cursor in its field
    bool numberAndDateReadOnly = false;
    std::int32_t oldOrderLines = -1;
    testing::OnNextModalOf<TDialogObj>([&](TDialogObj* w) {
        testing::OnNextModalOf<TObjOEditDialog>([&](TObjOEditDialog* d) {
            Type(d->InpStr1, "3");  // February's
            keptInField.push_back(d->focusWidget() == d->InpStr1);
            // A free number, so the cursor moves on to the date, where a month after and a month
            // before the working one are tried in turn.
            Type(d->InpStr1, "8");
            Type(d->InpStr2, "10.04.2026");
            keptInField.push_back(d->focusWidget() == d->InpStr2);
            Type(d->InpStr2, "12.02.2026");
            keptInField.push_back(d->focusWidget() == d->InpStr2);
            Type(d->InpStr2, "11.03.2026");
            Type(d->InpStr3, "5");
            Type(d->InpStr5, "0");  // no bank account, and none in the list: taken
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        // February's order: only its place of delivery changes.
        w->SelectItem(0);
        // Item 0 is order 3, the lowest number of the three now stored.
        testing::OnNextModalOf<TObjOEditDialog>([&](TObjOEditDialog* d) {
            // Checked inside the handler because the fields exist only while the dialog is open.
            numberAndDateReadOnly = !d->InpStr1->isEnabled() && !d->InpStr2->isEnabled();
            Type(d->InpStr6, "Brno");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Return);
        // Its lines are still found: one line and the blank entry.
        w->SelectItem(0);
        testing::OnNextModalOf<TObjOPolDialog>([&](TObjOPolDialog* lines) {
            // The line file is chosen by the month of the order's date. Had the edit moved the
            // date to March, February's line would not be found and only the blank entry would be
            // counted.
            oldOrderLines = lines->ItemCount();
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Objednavka, Qt::LeftButton);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(143);
    std::vector<std::string> texts;
    for (const auto& box : script_.Boxes()) texts.push_back(box.text);
    // One box for the number, then one for each wrong date; the bank account 0 raises none.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Objednávka tohoto čísla již existuje v měsíci 02"_win.str(),
                         "Datum vystavení musí odpovídat evidenčnímu období"_win.str(),
                         "Datum vystavení musí odpovídat evidenčnímu období"_win.str()}));
    EXPECT_EQ(keptInField, (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(numberAndDateReadOnly);
    EXPECT_EQ(oldOrderLines, 2);
    auto orders = OpenSentOrderFile(26);
    // Number, day and month expected of each order: 3 keeps its February date after the edit, 7
    // was not touched and 8 is the one entered above.
    for (auto [number, day, month] :
         {std::tuple{3, 10, 2}, std::tuple{7, 10, 3}, std::tuple{8, 11, 3}}) {
        SentOrderRecord order{};
        // Only the key is filled in before the read; the record found under it supplies the date.
        order.key.Assign(SentOrderKey(number), true);
        bool found = false;
        orders->ReadIS(&order, found);
        ASSERT_TRUE(found) << number;
        // Copied to a local because EXPECT_EQ takes its arguments by reference and this is a field
        // of a file record.
        const DateNum issued = order.issued;
        EXPECT_EQ(issued, EncodeDateNum(static_cast<std::uint16_t>(day),
                                        static_cast<std::uint16_t>(month), 2026))
            << number;
    }
    const std::string item = HexOf(Item100());
    const std::string february = ReadFiles(2);
    // Searched for and not compared whole, since the order file of the year also yields orders 7
    // and 8.
    EXPECT_NE(february.find("order '     3' partner 5 bank 0 place 'Brno' flags 1 first 0\n"),
              std::string::npos)
        << february;
    EXPECT_NE(february.find(
                  "line 0 warehouse 1001 item '" + item +
                  "' price 3.00 unit2 0 qty 5.00 base 5.00 covered 0.00 doc 0 order 3 next -1\n"),
              std::string::npos)
        << february;
}

// With the period locked the windows must still open and show everything, while the buttons that
// change data are disabled and Insert does nothing. Printing an order stays allowed.
TEST_F(SentOrderEntriesTest, InALockedPeriodOrdersAndLinesAreOnlyViewed) {
    Start();
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    // Set after the order is stored, and set back once the command has ended, because the switch
    // is global.
    PeriodSettings.periodLockSwitch = 1;
    bool viewed = false;
    testing::OnNextModalOf<TDialogObj>([&](TDialogObj* w) {
        w->SelectItem(0);
        EXPECT_FALSE(w->Nova->isEnabled());
        EXPECT_FALSE(w->Oprava->isEnabled());
        EXPECT_FALSE(w->Ruseni->isEnabled());
        EXPECT_TRUE(w->Tisk->isEnabled());
        testing::OnNextModalOf<TObjOPolDialog>([&](TObjOPolDialog* lines) {
            lines->SelectItem(0);
            // Two lines and the blank entry: the lines can be seen although they cannot be
            // changed.
            viewed = lines->ItemCount() == 3;
            EXPECT_FALSE(lines->Nova->isEnabled());
            EXPECT_FALSE(lines->Oprava->isEnabled());
            EXPECT_FALSE(lines->Ruseni->isEnabled());
            EXPECT_FALSE(lines->Poznamka->isEnabled());
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);  // opens no editor
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Objednavka, Qt::LeftButton);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(143);
    PeriodSettings.periodLockSwitch = 0;
    EXPECT_TRUE(viewed);
    // Still the one order stored above.
    EXPECT_EQ(OpenSentOrderFile(26)->TotalRecords(), 1);
}

// Sends the form of one order to a PDF file and checks its text. The printer is given for the
// document kind in the printers file, so that file has to be written before the print settings are
// reset.
TEST_F(SentOrderEntriesTest, TheOrderFormPrintsOnThePrinterOfItsDocumentKind) {
    {
        // The inner block closes the stream, so the entry is on disk when ResetPrintStation runs.
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        printers << DocumentKindName(6) << "=" << PdfPrinterName() << ",0\r\n";
    }
    ResetPrintStation();
    // The supplier with its address, for the supplier's box.
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
    // The register is written afresh with only its end record, so partner 5 is stored once, with
    // the address, and not a second time beside the one from SetUp.
    end[0] = end[1] = '\xff';
    testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
    AppendPartner(5, "Pet",
                  {{"ADR1", "Petr Kos a syn"},
                   {"ADR3", "Dlouha 12"},
                   {"ADR4", "Brno"},
                   {"PSC", "60200"},
                   {"ICO", "12345678"}});
    Start();
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    const std::string pdf = File("objednavka.pdf");
    // Ties the PDF printer to a file in the test's own directory, so the output can be found and
    // no save dialog is needed.
    SelectPdfPrinter(pdf);
    testing::OnNextModalOf<TDialogObj>([](TDialogObj* w) {
        w->SelectItem(0);
        QTest::mouseClick(w->Tisk, Qt::LeftButton);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(143);
    for (const auto& box : script_.Boxes())
        ADD_FAILURE() << box.text << ": without TISKOBJO_FD nothing is asked";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The title's spaced words come out of pdftotext spread: blanks are not compared.
    const auto solid = [](std::string text) {
        // Blanks are removed from the wanted text as well as from the output, so only the order of
        // the characters counts. The unsigned char matters: isspace is undefined for negative
        // values, which UTF-8 bytes above 127 become where char is signed.
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](unsigned char c) { return std::isspace(c); }),
                   text.end());
        return text;
    };
    const std::string text =
        solid(testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"}));
    for (const char* wanted : {"Objednací list číslo :", "Odběratel:", "Nova firma s.r.o.",
                               "Dodavatel:", "razítko a podpis"})
        EXPECT_NE(text.find(solid(wanted)), std::string::npos) << wanted << " in\n" << text;
    // The supplier's box: name, street, postcode and place, company number.
    for (const char* wanted : {"Petr Kos a syn", "Dlouha 12", "60200 Brno", "IČO: 12345678"})
        EXPECT_NE(text.find(solid(wanted)), std::string::npos) << wanted << " in\n" << text;
}

// The titles of the windows of one object name as they are shown.
class ShownWindowTitles : public QObject {
public:
    explicit ShownWindowTitles(QString name) : name_(std::move(name)) {
        // A filter on the application object sees the events of all its objects, so a window can
        // be caught that the test has no pointer to and that is gone before the command returns.
        qApp->installEventFilter(this);
    }
    // Taken off again so that the application does not keep a filter on a destroyed object.
    ~ShownWindowTitles() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        // The title is read at the moment of showing; a window shown twice is listed twice.
        if (event->type() == QEvent::Show && object->objectName() == name_)
            if (auto* w = qobject_cast<QWidget*>(object)) titles.push_back(w->windowTitle());
        // False lets the event go on to its receiver, so watching changes nothing.
        return false;
    }
    QStringList titles;

private:
    QString name_;
};

// The second station, run as a process of its own. It reports "running" only once the semaphore
// file is open, so the parent cannot start too early, and it keeps the file open until the parent
// writes a line.
KAVLEN_TEST_CHILD(SentOrdersOtherStation) {
    DataDirectory = "F:\\FIRMA";
    OpenSemaphoreFile();
    testing::TellParent("running");
    testing::WaitForParent();
    CloseSemaphoreFile();
    return 0;
}

// Runs the same command twice on a file with one live and one deleted order. While the other
// process holds the semaphore file, the command must show a box and change nothing; alone, it must
// drop the deleted order and show no further box.
TEST_F(SentOrderEntriesTest, ReorganisationRunsAloneAndIsRefusedWhileAnotherStationWorks) {
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    {
        auto orders = OpenSentOrderFile(26);
        SentOrderRecord order{};
        InitSentOrderRecord(order);
        orders->LockWhole();
        orders->InsertOrUpdate(&order);
        // The same record is stored again under number 2 with its flags cleared, so the file has
        // two records, one of which counts as deleted.
        order.key.Assign(SentOrderKey(2), true);
        order.flags = 0;  // deleted
        orders->InsertOrUpdate(&order);
        orders->UnlockWhole();
    }
    {
        testing::ChildProcess other("SentOrdersOtherStation");
        // Blocks until the child has the semaphore file open; without this the command might find
        // itself alone.
        ASSERT_EQ(other.ReadLine(), "running");
        testing::PostAndWait(488);
        // Lets the child close the file and finish. Waiting for its exit ensures that it no longer
        // holds the file when the command is posted again.
        other.WriteLine("end");
        EXPECT_EQ(other.Wait(), 0);
    }
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Nemohu provést,\rnejsem v síti sám!"_win.str());
    // TotalRecords counts deleted orders too, so 2 shows that the refused run left the file as it
    // was.
    EXPECT_EQ(OpenSentOrderFile(26)->TotalRecords(), 2);
    // Alone, the rebuild runs under the progress window "Reorganizace objednávek".
    InstallDialogServices();  // the real progress window, as the start-up installs it
    // Created before the command, since the progress window opens and closes while it runs.
    ShownWindowTitles progress(QStringLiteral("SlideBarDlg"));
    testing::PostAndWait(488);
    // Still only the box from the refused run.
    EXPECT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(OpenSentOrderFile(26)->TotalRecords(), 1) << "the deleted order is gone";
    // Exactly one entry: the window was shown once and under this title.
    EXPECT_EQ(progress.titles, QStringList{QString::fromUtf8("Reorganizace objednávek")});
    // The rebuild leaves no progress window behind as the current one.
    EXPECT_EQ(CurrentProgressWindow(), nullptr);
}

}  // namespace
}  // namespace kavlen
