// The recipe window's three reports through the main window ([Menu]
// RECEPTAR, popup items "R&eceptury výrobků", "dle surovin", "dle výrobků"),
// printed to a file and compared line by line.

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QTest>
#include <fstream>

#include "agendas/recipes/recipe_list.h"
#include "agendas/recipes/recipe_reports.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Builds small firms whose prices, plans and stocks are simple enough to work out by hand, then
// checks the arithmetic and sorting of the recipe reports against full expected texts.
// ProductRecipe makes the records, the fixture posts the cards and writes the records as the
// recipe file, and Print drives the window and reads the printed file back. The order matters: the
// window is started, the files are written, and only then is the recipe window opened. The global
// SiteSwitches decides between item codes and recipe numbers, so the fixture saves it before a
// test and puts it back afterwards.
struct Need {
    const char* item;
    double quantity;
};

// Builds one record in memory, with a raw material entry for each need in the order given; sorting
// is left to the reports. The loop does not compare the number of needs with the room in the
// record, so keep the lists short. A plan of 0 means that the product is not planned, and an empty
// list gives a recipe with count 0.
RecipeRecord ProductRecipe(const char* product, const char* name, double plan,
                           const std::vector<Need>& needs) {
    RecipeRecord r{};
    r.inUse = 1;
    r.product = ItemKeyFromText(product);
    r.name = name;
    r.unit = 1;
    r.plannedProduction = plan;
    r.unused478 = -1;
    // The count tells how many entries are filled; those behind it keep their initial state from
    // the braces above.
    r.count = static_cast<std::uint16_t>(needs.size());
    for (std::size_t i = 0; i < needs.size(); ++i) {
        // The same warehouse as in the posted stock lines, so that a need finds its card. The
        // reports print 1001 as 001.
        r.entries[i].warehouse = 1001;
        r.entries[i].item = ItemKeyFromText(needs[i].item);
        r.entries[i].quantity = needs[i].quantity;
    }
    return r;
}

// Adds to the firm fixture the item key settings, the menu entry and the helpers that take a popup
// item's name and give back the printed text. The tests differ in their records and in the popup
// item they trigger.
class RecipeReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // The menu entry has to be in the file before a test starts its window, since Print goes
        // through that menu item. Binary mode keeps the line ends exactly as spelled here. The
        // temporary stream closes at the end of the statement, so the text is on disk when the
        // next line runs.
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Menu]\r\nRECEPTAR=\r\n";
        // The override and the working period get the same key type, so that they agree when the
        // cards are posted and the recipe keys are made.
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        // Ten places for the code and twenty for the name fit the columns of the expected tables:
        // "P1" is followed by nine blanks before "Chleba", that is ten places and a gap.
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        // Taken before a test can change a switch. The numbered recipe test turns one on, and
        // without this copy the change would carry over into the tests that run after it.
        savedSite_ = SiteSwitches;
    }
    void TearDown() override {
        // The recipe list is a global that can outlive the window, so it is closed while the firm
        // of the base fixture still stands.
        CloseRecipeList();
        SiteSwitches = savedSite_;
        MainWindowFirmTest::TearDown();
    }
    // The cards of warehouse 01/001 received, and the recipe file of these records.
    static void WriteCardsAndRecipes(const std::vector<testing::StockLine>& cards,
                                     const std::vector<RecipeRecord>& records) {
        // The types come before the posting, because the stock lines below refer to movement type
        // 10.
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        testing::PostStockLines(cards);
        // The file is emptied first, so it holds just the records passed in. The stream closes
        // when the function returns, which flushes the records before a caller opens the recipe
        // window.
        std::ofstream out(HostPath(KS3M02DatPath()), std::ios::binary | std::ios::trunc);
        // The file has no header: the records follow one another as raw bytes, so the record type
        // has to stay plain data without pointers.
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // Flour 15 at 10.00, sugar 100 at 2.00; bread (plan 10) and rolls (plan
    // 20) need flour, a cake without a plan needs sugar; "X9" has no card.
    static void WriteRecipesAndCards() {
        // A stock line gives a quantity and its total worth, and the price follows from them: 150
        // / 15 = 10.00 for flour and 200 / 100 = 2.00 for sugar. P2 stands before P1 in the file,
        // and M1 before C1 within P1, while the expected reports have them the other way round. An
        // unsorted report would therefore fail.
        WriteCardsAndRecipes(
            {{1, 10, 1001, "M1", 15, 150, "Mouka"}, {1, 10, 1001, "C1", 100, 200, "Cukr"}},
            {
                ProductRecipe("P2", "Rohliky", 20, {{"M1", 1}}),
                ProductRecipe("P1", "Chleba", 10, {{"M1", 1}, {"C1", 0.5}, {"X9", 2}}),
                ProductRecipe("P3", "Kolac", 0, {{"C1", 2}}),
                ProductRecipe("P4", "Prazdny", 5, {}),
            });
    }
    // A firm with the recipes and cards; the report of the popup item below
    // its title line (which holds the day of printing); no box shown.
    std::string PrintedBelowTitle(const char* item) {
        THlavni window;
        Start(window);
        WriteRecipesAndCards();
        // Created before the report runs, so that a message box raised while printing is recorded
        // here.
        MessageBoxScript script;
        const auto lines = Print(window, item);
        // A box adds a failure with its text but does not stop the test, so the comparison of the
        // report still runs and shows what was printed.
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        return BelowTitle(lines);
    }
    // Opens the recipe window and prints the report of the popup item to a file.
    std::vector<std::string> Print(THlavni& window, const char* item) {
        // The path is the same in each call, so a second report replaces the first. That is why
        // the lines are read back before returning.
        const std::string file = "C:\\OUT\\RECEPTY.TXT";
        // The handler has to be registered before the menu item is triggered, because the trigger
        // runs the modal window and returns only after it has closed. For the same reason the
        // lambda may hold the local file name and the item by reference.
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
            // Sends the coming report to the file, so it must precede the trigger of the popup
            // action.
            testing::NextReportToFile(file);
            // The action is looked up by its object name, such as "PlanDleSurovin", and not by the
            // text shown in the popup.
            QAction* action = list->findChild<QAction*>(QString::fromLatin1(item));
            // A missing action is reported without leaving the handler: the Escape below still has
            // to be sent, or the modal window would stay open and the test would hang.
            EXPECT_NE(action, nullptr) << item;
            if (action) action->trigger();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window.MenuAction("Receptar")->trigger();
        // Reached after the recipe window has closed, when the report has been written.
        return testing::TextFileLines(file);
    }
    // The report below its title line.
    static std::string BelowTitle(const std::vector<std::string>& lines) {
        std::string all;
        // Starts at the second line, as the first holds the day of printing and would differ from
        // run to run. Each line gets its own line end, so blank lines at the end of a report count
        // in the comparison too. A report with no line or only a title gives an empty string.
        for (std::size_t i = 1; i < lines.size(); ++i) all += lines[i] + "\n";
        return all;
    }

private:
    SiteSwitchValues savedSite_;
};

// Products and their raw materials in key order, the cake without a plan
// included, the recipe without raw materials left out; a raw material
// without a card prints without name and price.
TEST_F(RecipeReportEntriesTest, RecipeBookListsEveryRecipeInKeyOrder) {
    // The raw string starts with a line break, which stands for the blank line under the title.
    // The book calculates for one unit of product and ignores the plan. For P1 that is 0.5 x 2.00
    // + 1 x 10.00 + 2 x 0.00 = 11.00, and for P3 it is 2 x 2.00 = 4.00.
    EXPECT_EQ(PrintedBelowTitle("Receptury"), R"(
Receptář výrobků

                                         ----------------------------------  s u r o v i n a  -----------------------------------
skl.pol.   n á z e v             měrná j. skl.pol.   n á z e v             sklad    množství   měrná j.  cena/jedn.            Kč
=================================================================================================================================
P1         Chleba                       g C1         Cukr                    001      0.5000          g        2.00          1.00
                                          M1         Mouka                   001      1.0000          g       10.00         10.00
                                          X9                                 001      2.0000                   0.00          0.00
                                                                                                                            11.00

P2         Rohliky                      g M1         Mouka                   001      1.0000          g       10.00         10.00
                                                                                                                            10.00

P3         Kolac                        g C1         Cukr                    001      2.0000          g        2.00          4.00
                                                                                                                             4.00


)");
}

// Flour: plans 10 and 20 against a stock of 15 give plan 30, stock 15 (not
// 30), shortage 15 worth 150.00; the cake without a plan needs no sugar.
TEST_F(RecipeReportEntriesTest, RawMaterialPlanCountsTheStockOnce) {
    // Planned use is the need times the plan, summed over the products. Sugar needs 0.5 x 10 = 5
    // against a stock of 100, and the shortage prints as 0.00 and not as -95. X9 needs 2 x 10 = 20
    // and has no stock, so all 20 are short, but without a price they add nothing. The closing
    // total is therefore the flour's 150.00 alone.
    EXPECT_EQ(PrintedBelowTitle("PlanDleSurovin"), R"(
Plán spotřeby surovin

                                            výroba    spotřeba ------------  množství  -----------
 sklad skl.pol.   n á z e v              měrná j.    cena/jedn.       plán   na skladě       chybí    chybí-Kč
==============================================================================================================
   001 C1         Cukr
--------------------------------------------------------------------------------------------------------------
       P1         Chleba                     10.00      0.5000        5.00
==============================================================================================================
   001 C1         Cukr                          g         2.00        5.00      100.00        0.00        0.00

   001 M1         Mouka
--------------------------------------------------------------------------------------------------------------
       P1         Chleba                     10.00      1.0000       10.00
       P2         Rohliky                    20.00      1.0000       20.00
==============================================================================================================
   001 M1         Mouka                         g        10.00       30.00       15.00       15.00      150.00

   001 X9
--------------------------------------------------------------------------------------------------------------
       P1         Chleba                     10.00      2.0000       20.00
==============================================================================================================
   001 X9                                                 0.00       20.00        0.00       20.00        0.00


--------------------------------------------------------------------------------------------------------------
                                                                                                        150.00

)");
}

// Two recipes are absent for different reasons: P3 has raw materials but a plan of 0, while P4 has
// a plan of 5 but no raw material. The others multiply need, plan and price. For bread this gives
// 0.5 x 10 x 2.00 = 10.00 and 1 x 10 x 10.00 = 100.00, with 0.00 for X9, together 110.00. The
// rolls give 1 x 20 x 10.00 = 200.00. Totals stand under each product, with no grand total.
TEST_F(RecipeReportEntriesTest, ProductPlanLeavesOutRecipesWithoutPlan) {
    EXPECT_EQ(PrintedBelowTitle("PlanDleVyrobku"), R"(
Plán spotřeby surovin dle výrobků

                                                                          --------------  spotřeba  -------------
                                                                             jednotková -------- celková --------
 sklad skl.pol.   n á z e v                 výroba   měrná j.   cena/jedn.                  množství       koruny
=================================================================================================================
       P1         Chleba                     10.00          g
-----------------------------------------------------------------------------------------------------------------
   001 C1         Cukr                                      g         2.00       0.5000         5.00        10.00
   001 M1         Mouka                                     g        10.00       1.0000        10.00       100.00
   001 X9                                                             0.00       2.0000        20.00         0.00
-----------------------------------------------------------------------------------------------------------------
                                                                                                           110.00

       P2         Rohliky                    20.00          g
-----------------------------------------------------------------------------------------------------------------
   001 M1         Mouka                                     g        10.00       1.0000        20.00       200.00
-----------------------------------------------------------------------------------------------------------------
                                                                                                           200.00


)");
}

// Site 392: recipes are numbered. A product shows as its three-digit number
// and its name, in the book cut to 20 and without its unit, and the book
// leaves the warehouse out; the plans keep the product column's width.
TEST_F(RecipeReportEntriesTest, NumberedRecipesPrintTheirNumbersAtSite392) {
    THlavni window;
    Start(window);
    // Set before Print opens the recipe window, so the three reports below run with numbered
    // recipes. TearDown puts the old value back.
    SiteSwitches.recipeProduction = true;
    // No raw material is shared by two planned products: the order of
    // products within a raw material is the sort's.
    const auto numbered = [](int number, const std::string& name, double plan,
                             const std::vector<Need>& needs) {
        // The empty product text is only a filler; the next line replaces the key with one made
        // from the recipe number.
        RecipeRecord r = ProductRecipe("", name.c_str(), plan, needs);
        r.product = RecipeNumberKey(number);
        return r;
    };
    // The file order is 7, 120, 12 and the expected book order is 007, 012, 120, so the sort has
    // to go by number. "Rohliky dlouhe makove" has 21 characters, one more than the book's name
    // column, which shows whether a report cuts it.
    WriteCardsAndRecipes({{1, 10, 1001, "M1", 15, 150, "Mouka"},
                          {1, 10, 1001, "C1", 100, 200, "Cukr"},
                          {1, 10, 1001, "S1", 50, 50, "Sul"}},
                         {
                             numbered(7, "Chleb", 10, {{"M1", 2}, {"C1", 0.5}}),
                             numbered(120, "Kolac", 0, {{"C1", 2}}),
                             numbered(12, "Rohliky dlouhe makove", 20, {{"S1", 0.5}}),
                         });
    // One script covers the three printouts; its boxes are checked at the end of the test.
    MessageBoxScript script;
    // The name of 012 loses its last letter here. Costs are again for one unit of product: 0.5 x
    // 2.00 + 2 x 10.00 = 21.00 for 007, and 0.5 x 1.00 = 0.50 for 012. Recipe 120 is listed
    // although it has no plan.
    EXPECT_EQ(BelowTitle(Print(window, "Receptury")), R"(
Receptář výrobků

                        -------------------------------  s u r o v i n a  --------------------------------
kod n á z e v            skl.pol.   n á z e v                množství   měrná j.  cena/jedn.            Kč
==========================================================================================================
007 Chleb                C1         Cukr                       0.5000          g        2.00          1.00
                         M1         Mouka                      2.0000          g       10.00         20.00
                                                                                                     21.00

012 Rohliky dlouhe makov S1         Sul                        0.5000          g        1.00          0.50
                                                                                                      0.50

120 Kolac                C1         Cukr                       2.0000          g        2.00          4.00
                                                                                                      4.00


)");
    // Here the long name prints in full, and 120 is missing because its plan is 0. Flour needs 2 x
    // 10 = 20 against a stock of 15, so 5 are short, worth 50.00. Salt needs 0.5 x 20 = 10 and has
    // 50, so nothing is short.
    EXPECT_EQ(BelowTitle(Print(window, "PlanDleSurovin")), R"(
Plán spotřeby surovin

                                            výroba    spotřeba ------------  množství  -----------
 sklad skl.pol.   n á z e v              měrná j.    cena/jedn.       plán   na skladě       chybí    chybí-Kč
==============================================================================================================
   001 C1         Cukr
--------------------------------------------------------------------------------------------------------------
       007 Chleb                             10.00      0.5000        5.00
==============================================================================================================
   001 C1         Cukr                          g         2.00        5.00      100.00        0.00        0.00

   001 M1         Mouka
--------------------------------------------------------------------------------------------------------------
       007 Chleb                             10.00      2.0000       20.00
==============================================================================================================
   001 M1         Mouka                         g        10.00       20.00       15.00        5.00       50.00

   001 S1         Sul
--------------------------------------------------------------------------------------------------------------
       012 Rohliky dlouhe makove             20.00      0.5000       10.00
==============================================================================================================
   001 S1         Sul                           g         1.00       10.00       50.00        0.00        0.00


--------------------------------------------------------------------------------------------------------------
                                                                                                         50.00

)");
    // For 007 the plan of 10 gives 5 x 2.00 + 20 x 10.00 = 210.00; for 012 the plan of 20 gives 10
    // x 1.00 = 10.00.
    EXPECT_EQ(BelowTitle(Print(window, "PlanDleVyrobku")), R"(
Plán spotřeby surovin dle výrobků

                                                                          --------------  spotřeba  -------------
                                                                             jednotková -------- celková --------
 sklad skl.pol.   n á z e v                 výroba   měrná j.   cena/jedn.                  množství       koruny
=================================================================================================================
       007 Chleb                             10.00          g
-----------------------------------------------------------------------------------------------------------------
   001 C1         Cukr                                      g         2.00       0.5000         5.00        10.00
   001 M1         Mouka                                     g        10.00       2.0000        20.00       200.00
-----------------------------------------------------------------------------------------------------------------
                                                                                                           210.00

       012 Rohliky dlouhe makove             20.00          g
-----------------------------------------------------------------------------------------------------------------
   001 S1         Sul                                       g         1.00       0.5000        10.00        10.00
-----------------------------------------------------------------------------------------------------------------
                                                                                                            10.00


)");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
