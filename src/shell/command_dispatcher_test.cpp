/*
 * Runs tags and item names through the dispatcher against a fake main window and checks which
 * callbacks, dialogs and files result. FakeWindow holds a real MainMenuModel, so the menu rules
 * that allow or refuse a command are the program's own, while the window's actions are only
 * counted or recorded. A test that changes the rules sets inputs and then updates menu by hand,
 * because the dispatcher asks the menu before it runs the command and re-evaluates it only
 * afterwards. Message boxes are answered by a script, and print dialogs are cancelled by a hook
 * set before the call.
 */
#include "shell/command_dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <tuple>
#include <vector>

#include "accounting/stock/stock_journal.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "shell/main_menu_model.h"
#include "shell/shell_test_fixture.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// The main window as the dispatcher sees it.
class FakeWindow : public MainWindowCommands {
public:
    // The same inputs go into the field and the model; if they differed, the first
    // UpdateMenuVisibility after a command would change the rules in the middle of a test.
    FakeWindow() {
        MenuRuleInputs in;
        in.intrastatRecords = in.jobSheets = in.lptPrinting = true;
        inputs = in;
        menu.UpdateMenuVisibility(in);
    }
    const MainMenuModel& Menu() const override { return menu; }
    // Evaluates from inputs at each call, so a later change of that field reaches the menu here
    // even when the test does not update the model itself.
    void UpdateMenuVisibility() override {
        ++menuUpdates;
        menu.UpdateMenuVisibility(inputs);
    }
    void BuildStoreMenus() override { ++storeMenus; }
    void BuildMonthMenu(int months) override { monthMenus.push_back(months); }
    void BuildYearMenu() override { ++yearMenus; }
    void SelectYear(int index) override { selectedYears.push_back(index); }
    void UpdateMainCaption() override { ++captions; }
    void ShowProgramFiles() override { ++programFiles; }
    void ShowHelpContext(int context) override { helpContexts.push_back(context); }
    void ChangeScale() override {}
    void CloseMainWindow() override { ++closes; }
    void ReloadNoteColor() override {}

    MainMenuModel menu;
    MenuRuleInputs inputs;
    int menuUpdates = 0, storeMenus = 0, yearMenus = 0, captions = 0, programFiles = 0, closes = 0;
    std::vector<int> monthMenus, selectedYears, helpContexts;
};

// Gives each test the period March 2026 and a warehouse list read from a freshly written file. The
// file must exist before CreateWarehouseList, and the list is freed before the base fixture takes
// its configuration down. The expected texts ("březen 2026") and the card file's "03" and "26"
// follow from this period.
class DispatcherTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::SetPeriod(3, 2026);
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        CreateWarehouseList();
    }
    void TearDown() override {
        FreeWarehouseList();
        ConfigTest::TearDown();
    }
    FakeWindow window;
    MessageBoxScript script;
};

// The journal's print dialog opens with the variant of the command set
// (mode, by items, by jobs, by firm) and is cancelled.
TEST_F(DispatcherTest, PostedStockJournalsWithoutMenuItemRunTheirVariant) {
    // Each row is a tag and the expected mode, byItems, byJobs and byFirm; 4132, for example, must
    // set mode 3 with byItems.
    const std::pair<int, std::tuple<int, bool, bool, bool>> cases[] = {
        {1311, {0, false, false, false}}, {413, {0, true, false, false}},
        {4131, {0, false, true, false}},  {1321, {1, false, false, false}},
        {486, {2, false, false, true}},   {4132, {3, true, false, false}},
    };
    for (const auto& [tag, variant] : cases) {
        // Starts from fresh settings, so a flag set by the previous row cannot pass for one set by
        // this tag.
        Journal = JournalSettings{};
        bool shown = false;
        // Must be set before Dispatch: the dialog is modal, and only the reject in this hook lets
        // the call return.
        testing::OnNextModalOf<TTiskSestavy>([&shown](TTiskSestavy* dialog) {
            shown = true;
            dialog->reject();
        });
        Dispatch(window, tag);
        // Row 1311 expects nothing but zero and false, so this check is what shows that its
        // command opened a dialog.
        EXPECT_TRUE(shown) << tag;
        EXPECT_EQ(std::make_tuple(Journal.mode, Journal.byItems, Journal.byJobs, Journal.byFirm),
                  variant)
            << tag;
    }
    // One re-evaluation for each dispatched tag, also when the dialog was cancelled.
    EXPECT_EQ(window.menuUpdates, static_cast<int>(std::size(cases)));
}

TEST_F(DispatcherTest, SubMenuHeadersUnknownTagsAndAbsentAgendasOnlyReEvaluateTheMenu) {
    for (int tag : {1, 5, 40, 99, 173, 405, 4801, 12345}) Dispatch(window, tag);
    EXPECT_EQ(window.menuUpdates, 8);
    // The counters only go up, so a sum of zero means that each of the three is zero.
    EXPECT_EQ(window.closes + window.captions + window.storeMenus, 0);
}

TEST_F(DispatcherTest, ZeroingTheOnlyWarehouseAsksForWarehouseOneAndNoLeavesItAlone) {
    // The card file is created in the year's directory, so that has to be there before the Yes
    // run.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // The answers are used in order: No for the first Dispatch, Yes for the second. The same
    // command thus runs twice and differs only in the answer.
    script.Answer(kResultNo).Answer(kResultYes);
    Dispatch(window, 500);
    EXPECT_FALSE(StockCardFileExists("01/001", "03", "26"));
    Dispatch(window, 500);
    EXPECT_TRUE(StockCardFileExists("01/001", "03", "26")) << "a new card file of the month";
    // One question for each run; a choice of warehouse would have shown up as a further box.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Opravdu vynulovat sklad 01/001\rpro období březen 2026?"_win.str());
}

TEST_F(DispatcherTest, ConfirmationTexts) {
    const std::pair<int, std::string> cases[] = {
        {173, "Opravdu zrušit staré soubory?"_win},
        {191, "Opravdu vymazat doklady \rpro období březen 2026?"_win},
        {192, "Opravdu vymazat faktury \rpro období březen 2026?"_win},
        {193, "Opravdu vymazat index faktur\rpro rok 2026?"_win},
        {195, "Opravdu vymazat index dokladů\rpro období březen 2026?"_win},
        {414, "Opravdu vymazat indexy skladů\rpro období březen 2026?"_win},
        {415, "Opravdu vymazat blokační karty ?"_win},
        {100, ""},
    };
    // Warehouse 0 will do here because none of these texts names a warehouse; the text of tag 500,
    // which does, is checked in the test above. Tag 100 stands for the tags without a question.
    for (const auto& [tag, text] : cases) EXPECT_EQ(ConfirmAndClearText(tag, 0), text) << tag;
}

TEST_F(DispatcherTest, ALockedPeriodRefusesDestructiveCommandsBeforeTheyAsk) {
    window.inputs.periodLocked = true;
    // Needed before Dispatch: the rules are asked first, and the model would still hold the
    // unlocked state from the constructor.
    window.menu.UpdateMenuVisibility(window.inputs);
    // A Yes lies ready, so a question asked in spite of the lock would be answered and would
    // appear in Boxes.
    script.Answer(kResultYes);
    Dispatch(window, 191);
    EXPECT_TRUE(script.Boxes().empty()) << "the documents go only after Yes to the question";
    EXPECT_EQ(LastRefusedTag, 191);
}

TEST_F(DispatcherTest, YearCommandsSelectTheYearTheirMenuShows) {
    std::vector<int> years;
    // 1998 to 2030 gives 33 years with indexes 0 to 32, so 2004 is index 6 and 2030 is index 32.
    for (int y = 1998; y <= 2030; ++y) years.push_back(y);  // more than the menu can hold
    window.menu.SetYearList(years);
    Dispatch(window, 273);
    Dispatch(window, 299);
    // The tags are 26 apart and so are the indexes, but neither tag counts from the start of the
    // list: the years that do not fit are dropped from its beginning, and the index must allow for
    // them.
    EXPECT_EQ(window.selectedYears, (std::vector<int>{6, 32}));  // 2004 and 2030 in the year list
}

TEST_F(DispatcherTest, ExitAndProgramFiles) {
    Dispatch(window, 709);
    Dispatch(window, kExitTag);
    EXPECT_EQ(window.programFiles, 1);
    EXPECT_EQ(window.closes, 1);
}

TEST_F(DispatcherTest, ItemHandlersObeyTheRulesToo) {
    EXPECT_TRUE(RunItemHandler(window, "InfoZmeny"));
    EXPECT_EQ(window.helpContexts, std::vector<int>{10013});
    window.inputs.periodLocked = true;  // Instalace hidden
    window.menu.UpdateMenuVisibility(window.inputs);
    // Still true although the rules refuse it: the result says that the item has a handler, not
    // that the handler ran. The unchanged size of helpContexts shows the refusal.
    EXPECT_TRUE(RunItemHandler(window, "InfoZmeny"));
    EXPECT_EQ(window.helpContexts.size(), 1u);
    // An item without a routine of its own gives false.
    EXPECT_FALSE(RunItemHandler(window, "Doklady"));
}

}  // namespace
}  // namespace kavlen
