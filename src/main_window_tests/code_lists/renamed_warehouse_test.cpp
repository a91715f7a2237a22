// A new firm as scripts/run.sh makes it numbers its only warehouse as it
// likes: "Instalace" > "Sklady" renames 000 to 001, and the documents of the
// firm's first day go into warehouse 001, today and after a restart.

#include "codelists/own_lists/warehouses.h"
#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "windows/codelists/warehouse_edit_dialog.h"

namespace kavlen {
namespace {

class RenamedWarehouseTest : public NewFirmTest {
protected:
    RenamedWarehouseTest() { keepNewFirmWarehouse_ = true; }

    // "Instalace" > "Sklady": Enter on the only warehouse, its code typed
    // over, Enter to OK, Esc out of the list. The list's lines as they
    // stood before and after.
    void RenameOnlyWarehouse(const char* code, std::vector<std::string>& lines) {
        testing::OnNextModalOf<TListBoxDialog>([code, &lines](TListBoxDialog* list) {
            auto read = [&] {
                std::string line;
                list->GetItemText(0, line);
                lines.push_back(StripChar('R', ' ', line));
            };
            read();
            testing::OnNextModalOf<TSkladEditDlg>([code](TSkladEditDlg* d) {
                EXPECT_TRUE(d->Sklad->hasFocus());
                Type(d->Sklad, code);
                for (int i = 0; i < 12 && d->isVisible(); ++i)
                    if (QWidget* focus = QApplication::focusWidget())
                        QTest::keyClick(focus, Qt::Key_Return);
                EXPECT_FALSE(d->isVisible()) << "Enter walks the dialog to OK";
            });
            list->SelectItem(0);
            QTest::keyClick(list->ListBox, Qt::Key_Return);
            read();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction("Sklady")->trigger();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }
};

TEST_F(RenamedWarehouseTest, TheOnlyWarehouseRenamedTo001TakesAReceiptAndAnIssue) {
    MessageBoxScript script;
    StartMainWindow();
    ASSERT_EQ(WarehouseCount(), 1);
    EXPECT_EQ(WarehouseCodeAt(1), "00/000") << "a new firm's warehouse";
    std::vector<std::string> lines;
    RenameOnlyWarehouse("001", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("000"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("001"), std::string::npos) << lines[1];
    EXPECT_EQ(WarehouseCodeAt(1), "00/001");
    EXPECT_EQ(CurrentWarehouse, "00/001") << "the station's warehouse follows the change";

    PostingRulesByGroup(EnterGroupAndRules);  // before the first receipt
    EnterDocument("1", "42", {{"1001", "Sroub M8", "10", "5"}});
    EXPECT_EQ(headerWarehouse_, "1") << "the header proposes warehouse 001";
    EXPECT_TRUE(headerWarehouseOpen_);
    Restart();
    ASSERT_EQ(WorkingPeriod.Month, 12);
    EXPECT_EQ(CurrentWarehouse, "00/001") << "after a restart too";
    EnterDocument("2", "82", {{"1001", "", "", "2"}});
    EXPECT_EQ(headerWarehouse_, "1");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("00/001", "1001", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 10);
}

}  // namespace
}  // namespace kavlen
