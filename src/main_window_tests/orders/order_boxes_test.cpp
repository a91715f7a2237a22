// From the received-orders window (145) of the main window: the order-in-box
// check list ("Kontrola &bedny", 315) and the overview of the taken-over
// order batches ("Ukaž staré převzaté").

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base/access_collection.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/stock_card_file.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/orders/received/order_batches.h"

namespace kavlen {
namespace {

// Checks two commands in the menu of the received-orders window by running their actions and
// reading what they give: a report file in one case, the rows of a form in the other. Orders go
// into the order file through WriteOrder, while taken-over batches are built record by record in
// BatchFile and written to their folder. InOrdersWindow opens the window, runs the test's step on
// it and closes it. Item keys depend on the key type that SetUp puts into the globals, so they may
// be built only after it has run.
std::string Key(const char* text) {
    return TextToItemKey(text, ItemKeyType());
}

class OrderBoxBatchesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1);
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        OrderSourceCode = "??";
    }
    // Lines, blocking cards, orders, stock cards and the partner register are closed before the
    // base fixture's teardown. The source code is a global, so it gets a fixed value again for the
    // tests that follow.
    void TearDown() override {
        CloseOrderLines();
        CloseBlockingCards();
        FreeReceivedOrders();
        CloseCardFile();
        partner_calls::CloseRegister();
        OrderSourceCode = "00";
        MainWindowFirmTest::TearDown();
    }
    // Customer 5, named Pet, is the one that WriteOrder and BatchFile put into their orders. Items
    // 100 and 120 get stock cards, which supply the names expected in the lists.
    void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        testing::WriteOnePartner({{"CIF", "5"}, {"ZNAZ", "Pet"}}, File("VJ"));
        testing::UseMovementTypes({{10, 1}});
        testing::PostStockLines(
            {{1, 10, 1001, "100", 10, 100, "Sroub M6"}, {1, 10, 1001, "120", 5, 10, "Matice M6"}});
    }
    // An order of the working year with lines of (item, quantity) in 01/001.
    static void WriteOrder(std::int32_t number,
                           const std::vector<std::pair<const char*, double>>& lines) {
        auto file = OpenOrderFile(26);
        OrderRecord order{};
        file->InitRecord(&order);
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
        order.customer = 5;
        // The order itself is stored under the lock and the lock is released before its lines are
        // added.
        file->LockWhole();
        file->InsertOrUpdate(&order);
        file->UnlockWhole();
        // The list gets a plain pointer to the file. The file is declared first, so it is
        // destroyed after the list.
        TPolozkyObj list(26, order, file.get());
        for (const auto& [item, quantity] : lines) {
            OrderLineBuffer buffer{};
            // Each line starts from a zeroed buffer with both flags set, goes through SetNew, is
            // filled in and is then taken in. Filling comes after SetNew, so the values written
            // here are the ones handed to TakeIn.
            list.IsNew = true;
            list.Accepted = true;
            list.SetNew(&buffer);
            buffer.line.warehouse = 1001;
            buffer.line.item.Assign(Key(item), true);
            buffer.line.quantity = static_cast<long double>(quantity);
            list.TakeIn(&buffer);
        }
        // This global outlives the list, so it is cleared to keep a leftover command from the
        // window opened next.
        PendingListCommand = 0;
    }
    // 145; `act` runs on the orders window, which is closed after.
    static void InOrdersWindow(THlavni& window, const std::function<void(TListBoxDialog*)>& act) {
        bool shown = false;
        // Queued before Dispatch, which opens the window. The step must leave the orders window
        // open, because Esc is sent to it afterwards.
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* orders) {
            shown = true;
            act(orders);
            QTest::keyClick(orders->ListBox, Qt::Key_Escape);
        });
        window.Dispatch(145);
        EXPECT_TRUE(shown);
    }
    // Compares the full text, including the & of the shortcut, among the menu's own actions. Gives
    // null when none matches, so callers assert on the result before using it.
    static QAction* MenuItem(TListBoxDialog* orders, const QString& text) {
        for (QAction* a : orders->PopupMenu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
};

// Item 100 ordered on two lines gives one line with the sum; without a box
// source nothing is in the box and all that was ordered is missing.
TEST_F(OrderBoxBatchesTest, TheBoxCheckSumsAnItemAndWithoutABoxSourceAllIsMissing) {
    THlavni window;
    Start(window);
    // Item 120 is entered first and item 100 twice, so the report has to sort and to add up: 4 + 6
    // = 10 in one line.
    WriteOrder(12, {{"120", 3}, {"100", 4}, {"100", 6}});
    MessageBoxScript script;
    const std::string out = "C:\\OUT\\BEDNA.TXT";
    InOrdersWindow(window, [&](TListBoxDialog* orders) {
        QAction* check = MenuItem(orders, QString::fromUtf8("Kontrola &bedny"));
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isVisible()) << "a hidden item";
        // The target has to be set before the action runs. The action is triggered directly, as a
        // hidden item cannot be clicked.
        testing::NextReportToFile(out);
        check->trigger();
    });
    const std::vector<std::string> lines = testing::TextFileLines(out);
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("Objednávka:   000012   Odběratel: Pet"), std::string::npos) << all;
    EXPECT_NE(all.find("objednávka     bedna     chybí"), std::string::npos) << all;
    std::vector<std::string> items;
    // Both item names end in M6, which picks the item lines out from the headings.
    for (const std::string& l : lines)
        if (l.find(" M6") != std::string::npos) items.push_back(l);
    ASSERT_EQ(items.size(), 2u) << all;
    EXPECT_NE(items[0].find("Sroub M6"), std::string::npos) << "sorted by item\n" << all;
    // The columns are ordered, in the box and missing: 10 - 0 = 10.
    EXPECT_TRUE(items[0].ends_with("     10.00      0.00     10.00")) << items[0];
    EXPECT_TRUE(items[1].ends_with("      3.00      0.00      3.00")) << items[1];
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Builds a batch in memory as a run of records of equal size. A line carries no order number; it
// belongs to the order added last before it, so the order of the calls decides the content.
class BatchFile {
public:
    void Order(const char* key) {
        OrderRecord order{};
        order.key.Assign(key, true);
        order.customer = 5;
        Put(1, &order, sizeof order);
    }
    void Line(const char* item) {
        OrderLineRecord line{};
        line.warehouse = 1001;
        line.item.Assign(Key(item), true);
        line.quantity = 1.0L;
        Put(2, &line, sizeof line);
    }
    // Drops the last cut bytes to imitate a damaged file; 0 writes the batch whole. The collected
    // bytes stay unchanged, so one batch can be written under several names.
    void Write(const std::string& name, std::size_t cut = 0) const {
        const std::string folder = HostPath(TakenOverBatchFolder());
        std::filesystem::create_directories(folder);
        testing::WriteFileBytes(folder + "/" + name, bytes_.substr(0, bytes_.size() - cut));
    }

private:
    void Put(std::uint8_t type, const void* payload, std::size_t size) {
        OrderBatchRecord record{};
        record.type = type;
        // The payload must have room for size bytes. What it leaves unfilled stays zero, and the
        // record is appended at its full size whatever its type.
        std::memcpy(record.payload, payload, size);
        bytes_.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    std::string bytes_;
};

// Copies the texts, so they can be checked after another row is selected or the form is closed.
std::vector<std::string> Rows(const QListWidget* list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

TEST_F(OrderBoxBatchesTest, TakenOverBatchesListWithColonsAndShowTheirOrdersAndLines) {
    THlavni window;
    Start(window);
    WriteOrder(1, {{"100", 1}});
    BatchFile batch;
    batch.Order("  000012");
    batch.Line("100");
    batch.Line("999");  // no card
    batch.Order("  000013");
    batch.Line("120");
    batch.Write("NOVEOB00 2026-03-05 14,05,09.DAT");
    // The batch has five records: order 12 with two lines, then order 13 with one. The cut hits
    // the fifth, so both orders can still be read.
    batch.Write("NOVEOB00 2026-03-06 08,00,00.DAT", 40);  // the last record cut short
    MessageBoxScript script;
    std::vector<std::string> batches, orders12, lines12, lines13, ordersCut;
    InOrdersWindow(window, [&](TListBoxDialog* orders) {
        QAction* item = MenuItem(orders, QString::fromUtf8("Ukaž staré převzaté"));
        ASSERT_NE(item, nullptr);
        testing::OnNextModalOf<TPrevzateObjForm>([&](TPrevzateObjForm* form) {
            // Read before any row is selected, so the form must open with the first batch and its
            // first order already chosen.
            batches = Rows(form->DavkyLB);
            orders12 = Rows(form->ObjednavkyLB);
            lines12 = Rows(form->PolozkyLB);
            // Selecting a row refills the lists that depend on it: an order changes the lines, a
            // batch changes the orders.
            form->ObjednavkyLB->setCurrentRow(1);
            lines13 = Rows(form->PolozkyLB);
            form->DavkyLB->setCurrentRow(1);
            ordersCut = Rows(form->ObjednavkyLB);
            form->reject();
        });
        item->trigger();
    });
    EXPECT_EQ(batches, (std::vector<std::string>{"NOVEOB00 2026-03-05 14:05:09.DAT",
                                                 "NOVEOB00 2026-03-06 08:00:00.DAT"}));
    ASSERT_EQ(orders12.size(), 2u);
    EXPECT_TRUE(orders12[0].starts_with("  000012 Pet")) << orders12[0];
    EXPECT_TRUE(orders12[1].starts_with("  000013 ")) << orders12[1];
    const std::string pad(13, ' ');
    // The code fills 16 places, 3 for 100 and 13 blanks, and the name follows. Item 999 has no
    // card, so its row ends after the blanks.
    EXPECT_EQ(lines12, (std::vector<std::string>{"100" + pad + "Sroub M6", "999" + pad}));
    EXPECT_EQ(lines13, (std::vector<std::string>{"120" + pad + "Matice M6"}));
    // What was read before the error stays listed.
    EXPECT_EQ(ordersCut.size(), 2u);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, FileToScreen("Chyba při zpracování dávky."_kam));
}

}  // namespace
}  // namespace kavlen
