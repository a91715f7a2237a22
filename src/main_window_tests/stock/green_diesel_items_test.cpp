// The green-diesel items (463) in the program a user runs: an item typed
// into the editor is stored in the key form of the working period, so that
// the list, the transfer to Pasmar and the cards find it; the same item of
// the same warehouse is refused a second time.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/lookup_pick_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/statutory/green_diesel_items_window.h"

namespace kavlen {
namespace testing {
void WriteWarehouseCards(const std::string& code,
                         const std::vector<std::pair<std::string, std::string>>& items);
}  // namespace testing
namespace {

using testing::TypeAndEnter;

struct KeyCase {
    int keyType;
    const char* typed;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "key type " << c.keyType << ", typed " << c.typed;
}

class GreenDieselItemsTest : public testing::MainWindowFirmTest,
                             public ::testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        ItemKeyConfig.overrideKeyType = 0;
        MainWindowFirmTest::TearDown();
    }
};

TEST_P(GreenDieselItemsTest, TheTypedItemIsStoredInTheKeyFormOfItsType) {
    THlavni window;
    Start(window);
    // A firm of plants: green diesel is not hidden with the single plant.
    SinglePlantMode = false;
    window.Dispatch(0);  // the menu as it stands after any command
    ASSERT_TRUE(window.MenuAction("ZelenaNaftaC")->isVisible());
    ItemKeyConfig.overrideKeyType = GetParam().keyType;
    WorkingPeriod.ItemKeyType = GetParam().keyType;
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    testing::WriteWarehouseCards("01/001", {{GetParam().typed, "Nafta motorova"}});
    const std::string typed = GetParam().typed;

    MessageBoxScript script;
    std::string note;
    bool secondRefused = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TZelNaEdi>([&](TZelNaEdi* d) {
            TypeAndEnter(d->Sklad, "1001");
            TypeAndEnter(d->Polozka, typed);
            note = d->NoteNazev->text().toStdString();
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        // The same item again: refused at the item, the editor stays.
        testing::OnNextModalOf<TZelNaEdi>([&](TZelNaEdi* d) {
            TypeAndEnter(d->Sklad, "1001");
            TypeAndEnter(d->Polozka, typed);
            secondRefused = d->isVisible() && d->ActiveFieldNumber() == 2;
            d->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ListBox->model()->rowCount(), 1);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("ZelenaNaftaC")->trigger();

    EXPECT_EQ(note, "Nafta motorova");
    EXPECT_TRUE(secondRefused);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Duplicitní položka"_win.str());
    const std::unique_ptr<TPolozkyZN> stored = OpenGreenDieselItems();
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(std::int32_t{stored->At(0).warehouse}, 1001);
    // The key's text as the cards and the transfer read it back.
    EXPECT_EQ(ItemKeyText(stored->At(0).item.View()),
              ItemKeyText(TextToItemKey(typed, GetParam().keyType)));
    EXPECT_EQ(stored->At(0).mark, 'N');
}

INSTANTIATE_TEST_SUITE_P(KeyTypes, GreenDieselItemsTest,
                         ::testing::Values(KeyCase{1, "100"}, KeyCase{2, "AB12"},
                                           KeyCase{3, "ABC-12"}),
                         [](const auto& info) {
                             return "KeyType" + std::to_string(info.param.keyType);
                         });

// F4 on "Sklad" offers the warehouses, F4 on "Položka" the cards of the
// warehouse picked there: the picks are what the list stores.
class GreenDieselPickListsTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
};

TEST_F(GreenDieselPickListsTest, TheWarehouseAndTheItemArePickedFromTheirLists) {
    THlavni window;
    Start(window);
    SinglePlantMode = false;
    window.Dispatch(0);
    ASSERT_TRUE(window.MenuAction("ZelenaNaftaC")->isVisible());
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    testing::WriteWarehouseCards("01/001", {{"300", "Benzin"}});
    testing::WriteWarehouseCards("01/002", {{"100", "Olej"}, {"200", "Nafta zelena"}});

    MessageBoxScript script;
    std::string caption, note;
    std::vector<std::string> warehouses, items;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TZelNaEdi>([&](TZelNaEdi* d) {
            testing::PickLookupRow(d, d->Sklad, 1, caption, warehouses);
            testing::PickLookupRow(d, d->Polozka, 1, caption, items);
            note = d->NoteNazev->text().toStdString();
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("ZelenaNaftaC")->trigger();

    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(warehouses.size(), 2u);
    EXPECT_NE(warehouses[1].find(" 1002 Sklad 2"), std::string::npos) << warehouses[1];
    ASSERT_EQ(items.size(), 2u) << "the cards of 01/002";
    EXPECT_NE(items[1].find("Nafta zelena"), std::string::npos) << items[1];
    EXPECT_EQ(note, "Nafta zelena");
    const std::unique_ptr<TPolozkyZN> stored = OpenGreenDieselItems();
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(std::int32_t{stored->At(0).warehouse}, 1002);
    EXPECT_EQ(ItemKeyText(stored->At(0).item.View()),
              ItemKeyText(TextToItemKey("200", ItemKeyType())));
}

}  // namespace
}  // namespace kavlen
