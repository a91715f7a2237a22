// The excise-duty items in the program a user runs: the editor of 396 with
// its pick lists ("Typ polozky", "Sazba lihu") and the card's notes; the
// editor opened by a document line of an item new in its warehouse; the
// excise list kept open while the document agenda runs at sites 204 and 206.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/lookup_pick_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/excise_item_list.h"
#include "stock/cards/excise_items.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

// Fixture of the excise tests: a firm with movement type 10, plus helpers that write a stock card
// and read back a stored excise item through their own file objects, apart from the windows under
// test.
class ExciseItemsTest : public testing::MainWindowFirmTest {
protected:
    // The base class makes the test's folders first. The firm, the movement type and the INI line
    // are all on disk before a test calls Start on its window.
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(10, "Nakup", 1);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nPROKAZZDANENI=NAFTA:27102011:10.95\r\n";
    }
    // Excise list, card file, document file and SiteCode are program-wide, so they are closed or
    // cleared here, before the base class ends. A site code left set would carry over into the
    // next test.
    void TearDown() override {
        CloseExciseItems();
        SiteCode.clear();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // A live card of the working month in warehouse 01/001.
    static void WriteCard(const char* number, const char* name, std::uint8_t unit) {
        // The month's file is created first and then opened by the same warehouse, month and year.
        // A failed open leaves only this helper, and the calling test runs on.
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        TStockCardFile file;
        ASSERT_TRUE(file.InitKeyed("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        StockCardRecord card{};
        card.item = TextToItemKey(number, ItemKeyType());
        card.name = name;
        card.unit = unit;
        card.flags = 1;
        // The braces above zero the whole record, so the tail and the twelve month links need
        // their -1 set explicitly.
        card.tail = -1;
        for (int m = 0; m < 12; ++m) card.monthLinks[m] = -1;
        file.InsertOrUpdate(&card);
        file.Done();
    }
    // Looks in warehouse 1001 only. The record is copied out even when the search fails, so r
    // means something only after a true result.
    static bool StoredItem(const char* number, ExciseItemRecord& r) {
        TExciseItemFile file;
        const bool found = file.FindExciseItem(1001, TextToItemKey(number, ItemKeyType()));
        r = file.Record;
        return found;
    }
};

std::string Text(const QLabel* label) {
    return QStringToScreen(label->text());
}

std::string Trimmed(std::string text) {
    // For a text of blanks only, find_first_not_of gives npos and min cuts it to the length: three
    // blanks erase three characters and leave an empty string.
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST_F(ExciseItemsTest, ANewSpiritsItemIsEnteredWithItsPickListsAndNotes) {
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // The card must exist before the editor opens, because the name and unit notes checked below
    // come from item 100 typed there.
    WriteCard("100", "Vodka", 1);

    MessageBoxScript script;
    std::string name, unit, typeName, proposedRate, percentLabel;
    std::string typeCaption, rateCaption;
    std::vector<std::string> types, rates;
    // A modal window blocks the call that opens it, so each handler is registered before the key
    // or menu action that brings its window up: the list's handler first, and the editor's inside
    // it before Insert.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TEditSpoDan>([&](TEditSpoDan* d) {
            TypeAndEnter(d->InpStr1, "1001");
            TypeAndEnter(d->InpSklPol1, "100");
            name = Text(d->Note2);
            unit = Text(d->Note3);
            testing::PickLookupRow(d, d->InpStr2, 0, typeCaption, types);  // the pick moves on
            typeName = Text(d->Note1);
            // Read before the pick below replaces it: the chosen type proposes 26500.00, and row 0
            // of the rate list then puts in 13300.00.
            proposedRate = d->InpStr4->ScreenText();
            percentLabel = Text(d->TxtProc);
            TypeAndEnter(d->InpStr3, "0.7");
            testing::PickLookupRow(d, d->InpStr4, 0, rateCaption, rates);
            TypeAndEnter(d->InpStr5, "40");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            // A window still visible after OK did not accept the entry. Its active field is
            // reported and the dialog rejected, since otherwise its modal loop would keep the test
            // waiting.
            if (d->isVisible()) {
                ADD_FAILURE() << "field " << d->ActiveFieldNumber();
                d->reject();
            }
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // Returns only after the list handler has pressed Escape, so all the captured texts are filled
    // in by the next line.
    window.MenuAction("SpDanUpd")->trigger();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    EXPECT_EQ(name, "Vodka");
    EXPECT_EQ(Trimmed(unit), Trimmed(FileToScreen(UnitOfMeasureName(1))));
    // Without this check two empty strings would pass the comparison above.
    EXPECT_FALSE(Trimmed(unit).empty());
    EXPECT_EQ(typeCaption, "Typ polozky");
    ASSERT_EQ(types.size(), 10u);
    // The number is right-aligned to two places, so type 1 has a leading blank and type 10 has
    // none.
    EXPECT_EQ(types[0], " 1 " + ExciseTypeName(1));
    EXPECT_EQ(types[9], "10 " + ExciseTypeName(10));
    EXPECT_NE(typeName.find("lihoviny"), std::string::npos) << typeName;
    EXPECT_NE(proposedRate.find("26500.00"), std::string::npos) << proposedRate;
    EXPECT_EQ(percentLabel, "% alkoholu  ");
    EXPECT_EQ(rateCaption, "Sazba lihu");
    ASSERT_EQ(rates.size(), 4u);
    EXPECT_EQ(rates[0], "13300.00 pěstitelské pálení"_kam.str());

    ExciseItemRecord r{};
    ASSERT_TRUE(StoredItem("100", r));
    EXPECT_EQ(int{r.type}, 1);
    EXPECT_EQ(std::int32_t{r.warehouse}, 1001);
    // 0.7 has no exact binary form, hence the tolerance; the whole-number rate and percentage are
    // compared exactly.
    EXPECT_NEAR(r.volume.ToDouble(), 0.7, 1e-9);
    EXPECT_DOUBLE_EQ(r.fixedRate.ToDouble(), 13300.0) << "the picked rate";
    EXPECT_DOUBLE_EQ(r.percentage.ToDouble(), 40.0);
}

// A receipt line of an item that had no card opens the item's excise data;
// a line of an item with a card does not, nor does one at site 107.
TEST_F(ExciseItemsTest, ALineOfANewItemOpensItsExciseData) {
    THlavni window;
    Start(window);
    ASSERT_TRUE(GlobalSettings.exciseProofKey);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");

    MessageBoxScript script;
    int editors = 0;
    bool itemFixed = false;
    // Builds the handler for one document line. The item is captured by value because the
    // parameter is gone when the handler runs; the counters belong to the test and outlive it, so
    // references are enough.
    const auto line = [&](const char* item) {
        return [&, item](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, item);
            // A new item's name, unit and VAT class; a card gives its own.
            if (d->Nazev->isEnabled()) {
                TypeAndEnter(d->Nazev, "Nafta motorova");
                TypeAndEnter(d->MJ, "1");
                TypeAndEnter(d->Sazba, "2");
            }
            TypeAndEnter(d->CenaJe, "30");
            TypeAndEnter(d->Mnoz, "100");
            // Armed before the line is confirmed. If no editor opens, the count stays as it was,
            // which is what the second and third documents check.
            testing::OnNextModalOf<TEditSpoDan>([&](TEditSpoDan* e) {
                ++editors;
                // A Qt field has keyboard focus only in the active window, so the typing waits for
                // the activation.
                e->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(e));
                itemFixed = !e->InpStr1->isEnabled() && !e->InpSklPol1->isEnabled();
                TypeAndEnter(e->InpStr2, "9");
                QTest::mouseClick(e->OKButton, Qt::LeftButton);
            });
        };
    };
    EXPECT_TRUE(testing::EnterOneLineDocument(57, 10, line("100")));
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(itemFixed) << "the line's warehouse and item";
    ExciseItemRecord r{};
    ASSERT_TRUE(StoredItem("100", r));
    EXPECT_EQ(int{r.type}, 9);
    // The test types neither the volume nor the rate; 10.95 is the last number of the INI line
    // written in SetUp.
    EXPECT_DOUBLE_EQ(r.volume.ToDouble(), 1.0);
    EXPECT_NEAR(r.fixedRate.ToDouble(), 10.95, 1e-9);

    EXPECT_TRUE(testing::EnterOneLineDocument(58, 10, line("100")));
    EXPECT_EQ(editors, 1) << "the item has its card";
    // Item 200 is as new as item 100 was for document 57, so the site code is what keeps the
    // editor shut and no excise record stored.
    SiteCode = "107";
    EXPECT_TRUE(testing::EnterOneLineDocument(59, 10, line("200")));
    EXPECT_EQ(editors, 1) << "site 107";
    EXPECT_FALSE(StoredItem("200", r));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Runs the agenda once for each site code, the third pass being the counter-case where the list
// must stay closed.
TEST_F(ExciseItemsTest, TheDocumentAgendaKeepsTheExciseListOpenAtSites204And206) {
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    for (const char* site : {"204", "206", ""}) {
        SiteCode = site;
        bool open = false;
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            // Sampled while the document list is still up; after the agenda ends the excise list
            // must be closed at every site.
            open = ExciseItemsOpen();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
        EXPECT_EQ(open, SiteCode == "204" || SiteCode == "206") << site;
        EXPECT_FALSE(ExciseItemsOpen()) << site << ": closed with the agenda";
    }
}

}  // namespace
}  // namespace kavlen
