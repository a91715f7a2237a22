// The recipe agenda (144) through the main window: product recipes keyed by
// their item, numbered recipes at site 392 with their checks.

#include <gtest/gtest.h>

#include <QListView>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "agendas/recipes/recipe_list.h"
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/recipes/recipe_assignment.h"
#include "windows/agendas/recipes/recipe_windows.h"
#include "windows/stock/cards/stock_card_list.h"

namespace kavlen {
namespace {

// Drives the recipe windows with keys and clicks as a user would, then checks what was refused and
// what reached the files. A test registers a handler for the next modal window and triggers the
// command that opens it; handlers nest, each registering the next one before it sends the key that
// opens that window. Values read inside a dialog are copied to locals of the test and compared
// after the window has closed. Message boxes are collected by a script and compared afterwards.
// The site switches and the recipe list are globals, so the fixture restores the first and closes
// the second.
class RecipeEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Menu]\r\nRECEPTAR=\r\n";
        savedSite_ = SiteSwitches;
    }
    void TearDown() override {
        CloseRecipeList();
        // Undoes the switch to numbered recipes that some tests make, also when a test ended early
        // on a failed assertion.
        SiteSwitches = savedSite_;
        MainWindowFirmTest::TearDown();
    }
    // Counts through a list object of its own, because the global RecipeList is gone once the
    // recipe window has closed.
    static int LiveRecipes() {
        TSeznamRecp recipes(30);
        return recipes.Count();
    }

private:
    SiteSwitchValues savedSite_;
};

// Puts the whole text in at once instead of key by key, after moving the focus to the field. Where
// a test wants the field checked on the spot, it sends Return afterwards.
void Type(TInpStr* field, const char* text) {
    field->setFocus();
    field->setText(QString::fromUtf8(text));
}

// Ends each box text with a bar, so that a single comparison covers the wording, the order and the
// number of boxes. No box gives an empty string; two give "a|b|".
std::string Boxes(const MessageBoxScript& script) {
    std::string all;
    for (const auto& box : script.Boxes()) all += box.text + "|";
    return all;
}

TEST_F(RecipeEntriesTest, ProductRecipesFromTheMenu) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    ASSERT_TRUE(window.MenuAction("Receptar")->isVisible());
    MessageBoxScript script;
    // Registered before the menu item is triggered below, since that call returns only when the
    // window has closed.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        EXPECT_EQ(list->windowTitle(), ScreenToQString("Receptář vlastních výrobků"_win));
        // Has to be in place before the Insert key is sent, because that key opens the edit dialog
        // and the handler then works inside it.
        testing::OnNextModalOf<TReceptEdit>([](TReceptEdit* d) {
            Type(d->InpSklPol1, "5");
            QTest::keyClick(d->InpSklPol1, Qt::Key_Return);
            Type(d->InpStr2, "Chleba");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ItemCount(), 1);
        // The same item again is refused at its field.
        testing::OnNextModalOf<TReceptEdit>([](TReceptEdit* d) {
            Type(d->InpSklPol1, "5");
            QTest::keyClick(d->InpSklPol1, Qt::Key_Return);
            // The focus staying in the field after Return is the sign of the refusal; the text of
            // the message is compared at the end of the test.
            EXPECT_TRUE(d->InpSklPol1->hasFocus());
            // Leaves without storing, so the count of recipes at the end must still be 1.
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // If the program ends itself while the window is open, the exception is turned into a failure
    // that shows the boxes raised up to then.
    try {
        window.MenuAction("Receptar")->trigger();
    } catch (const ProgramEnded&) {
        FAIL() << Boxes(script);
    }
    // Exactly one box: the first insertion raised none and the repeated item raised this one. The
    // literal is in the Windows code page, like the box text it is compared with.
    EXPECT_EQ(Boxes(script), "Tato položka v Receptáři již existuje!!!"_win.str() + "|");
    EXPECT_EQ(RecipeList, nullptr) << "the list goes with the window";
    EXPECT_EQ(LiveRecipes(), 1);
}

TEST_F(RecipeEntriesTest, NumberedRecipesAtSite392) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    SiteSwitches.recipeProduction = true;
    // The accounting system's job list and combinations, and its directory.
    using codelist_test::RdaColumn;
    // The definitions of the two tables go to one directory and their data to the other; the
    // counts at the end open them with the same split.
    ProductFolder = DataDirectory + "\\QD\\";
    VjDataDirectory = DataDirectory + "\\VJ\\";
    // Both tables are created without rows, so the rows counted at the end come from the recipe
    // stored in this test.
    ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY07",
                                             {{"ZAK", kRdaText, 4}, {"N07", kRdaText, 30}}, {}));
    ASSERT_TRUE(codelist_test::WriteRdaTable(
        ProductFolder, VjDataDirectory, "VAZBY19",
        {{"ZAV", kRdaText, 2}, {"STR", kRdaText, 3}, {"VYK", kRdaText, 3}, {"ZAK", kRdaText, 4}},
        {}));
    AccountingDataDirectory = DataDirectory + "\\UCTO\\";
    // Only the directory is prepared here. The coefficient file counted at the end is not written
    // by the test itself.
    std::filesystem::create_directories(HostPath(AccountingDataDirectory));
    MessageBoxScript script;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TReceptEdit3>([](TReceptEdit3* d) {
            // Zero counts as a code that was not filled in: the focus stays and the first of the
            // three expected messages appears.
            Type(d->InpStr4, "0");
            QTest::keyClick(d->InpStr4, Qt::Key_Return);
            EXPECT_TRUE(d->InpStr4->hasFocus());
            Type(d->InpStr4, "7");
            QTest::keyClick(d->InpStr4, Qt::Key_Return);
            Type(d->InpStr2, "Chleb");
            QTest::keyClick(d->InpStr2, Qt::Key_Return);
            Type(d->InpStr3, "1");
            QTest::keyClick(d->InpStr3, Qt::Key_Return);
            // A negative coefficient keeps the focus in its field. The value 1.25 entered next is
            // accepted and is looked up in the stored record later.
            Type(d->InpStr5, "-1");
            QTest::keyClick(d->InpStr5, Qt::Key_Return);
            EXPECT_TRUE(d->InpStr5->hasFocus());
            Type(d->InpStr5, "1.25");
            QTest::keyClick(d->InpStr5, Qt::Key_Return);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        ASSERT_EQ(list->ItemCount(), 1);
        testing::OnNextModalOf<TReceptEdit3>([](TReceptEdit3* d) {
            // Number 7 was stored by the first dialog, so entering it again is refused and the
            // dialog is cancelled.
            Type(d->InpStr4, "7");
            QTest::keyClick(d->InpStr4, Qt::Key_Return);
            EXPECT_TRUE(d->InpStr4->hasFocus());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        // Editing keeps the number.
        testing::OnNextModalOf<TReceptEdit3>([](TReceptEdit3* d) {
            EXPECT_FALSE(d->InpStr4->isEnabled());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        // The edit button works on the selected recipe, so the selection comes first.
        list->SelectItem(0);
        QTest::mouseClick(list->Oprava, Qt::LeftButton);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    try {
        window.MenuAction("Receptar")->trigger();
    } catch (const ProgramEnded&) {
        FAIL() << Boxes(script);
    }
    // The texts stand in the order of the refusals above: code 0, coefficient -1, then the second
    // 7. An extra box anywhere would break the comparison.
    EXPECT_EQ(Boxes(script),
              "Kód nutno vyplnit|Koeficient nesmí být záporný|Tento kód již existuje|"_win.str());
    // The window took its list with it, so the list is opened again for the search. TearDown
    // closes it.
    OpenRecipeList(0);
    RecipeRecord r{};
    ASSERT_TRUE(FindRecipe(ItemKeyText(RecipeNumberKey(7)), r));
    // The stored name is padded with blanks. Comparing six characters shows that it ends after
    // "Chleb" without relying on the full width of the field.
    EXPECT_EQ(r.name.View().substr(0, 6), "Chleb ");
    EXPECT_DOUBLE_EQ(r.overheadCoefficient.ToDouble(), 1.25);
    // The stored recipe owns its ten jobs; closing the window handed its coefficient over.
    const auto count = [](const std::string& definition, const std::string& data) {
        TRdaFile t;
        t.Init('R', definition, data);
        // A table that cannot be opened gives -1, which keeps it apart from an existing table
        // without rows, which gives 0.
        const std::int32_t n = t.OK() ? t.RecordCount() : -1;
        t.Done();
        return n;
    };
    // One recipe was stored, so ten rows in each table also show that the refused entries and the
    // two cancelled dialogs added none.
    EXPECT_EQ(count(ProductFolder + "NAZVY07", VjDataDirectory + "NAZVY07"), 10);
    EXPECT_EQ(count(ProductFolder + "VAZBY19", VjDataDirectory + "VAZBY19"), 10);
    EXPECT_EQ(count(DataDirectory + "\\KoefZak.Rdf", AccountingDataDirectory + "KoefZak.Rda"), 10);
}

// F2 on a recipe opens its raw materials: one selected line offers moving,
// two offer grouping; the group formed there is stored with the recipe,
// its members sorted behind the ungrouped line.
TEST_F(RecipeEntriesTest, RawMaterialWindowGroupsTwoSelectedLines) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    RecipeRecord bread{};
    bread.inUse = 1;
    // The key is made with the key type in force, so that the hand-written record matches what the
    // program makes of the same text.
    bread.product = TextToItemKey("5", ItemKeyType());
    bread.name = "Chleba";
    bread.unused478 = -1;
    bread.count = 3;
    for (int i = 0; i < 3; ++i) {
        bread.entries[i].warehouse = 1001;
        bread.entries[i].item = TextToItemKey(std::to_string(i + 1), ItemKeyType());
        bread.entries[i].quantity = 1.0;
    }
    // Replaces the recipe file with this one record as raw bytes. The temporary stream closes at
    // the end of the statement, before the recipe window is opened.
    std::ofstream(HostPath(KS3M02DatPath()), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(&bread), sizeof bread);
    // What the popup offers when it opens: "grouping" or "moving".
    const auto offered = [](TReceptListBox* raws) {
        auto* popup = raws->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        if (!popup) return std::string("no popup");
        // Unlike exec(), popup() returns at once, so the visibility of the actions can be read
        // while the menu is open; hide() then closes it again.
        popup->popup(raws->ListBox->mapToGlobal(QPoint(5, 5)));
        std::string what =
            raws->SdruzPoloky->isVisible() && raws->UvolniPoloky->isVisible() ? "grouping" : "";
        // A pair counts only when both of its actions are visible. If both pairs were offered, the
        // result would be "groupingmoving", so an exact match also shows that the other pair is
        // not fully there.
        if (raws->Vzhuru->isVisible() && raws->Dolu->isVisible()) what += "moving";
        popup->hide();
        return what;
    };
    std::string one, two;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TReceptListBox>([&](TReceptListBox* raws) {
            raws->activateWindow();
            (void)QTest::qWaitForWindowActive(raws);
            ASSERT_EQ(raws->ItemCount(), 3);
            raws->SelectItem(0);
            one = offered(raws);
            QListView* view = raws->ListBox;
            // With Ctrl held, the click adds the third line to the selection instead of replacing
            // it. The first and third lines are then selected, with the second left out between
            // them.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualRect(view->model()->index(2, 0)).center());
            two = offered(raws);
            raws->SdruzPoloky->trigger();
            // Closes the raw material window; the file is read only after the recipe window has
            // closed as well.
            QTest::keyClick(raws->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("Receptar")->trigger();
    EXPECT_EQ(one, "moving");
    EXPECT_EQ(two, "grouping");
    RecipeRecord stored{};
    std::ifstream(HostPath(KS3M02DatPath()), std::ios::binary)
        .read(reinterpret_cast<char*>(&stored), sizeof stored);
    EXPECT_EQ(stored.count, 3);
    std::string order;
    for (int i = 0; i < 3; ++i)
        order += ItemKeyText(stored.entries[i].item.View()).substr(0, 1) + ":" +
                 std::to_string(stored.groups[i]) + " ";
    EXPECT_EQ(order, "2:0 1:16 3:17 ");
}

// "Receptůra" (F3) of the card list at site 392: the item without a recipe
// year shows the working year; the empty recipe 999 is stored with it.
// The card list (300), F3 on its first card, `act` in the assignment dialog.
void AssignFromCardList(const std::function<void(TPriRecpEdi*)>& act) {
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        list->SelectItem(0);
        // The action passed in has to close the dialog itself, with OK or Cancel as the callers
        // do; otherwise the Escape for the card list is never reached.
        testing::OnNextModalOf<TPriRecpEdi>(act);
        list->activateWindow();
        // F3 is sent only once the card list is the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_F3);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(300);
}

TEST_F(RecipeEntriesTest, CardListAssignsARecipeInTheWorkingYear) {
    THlavni window;
    Start(window);
    SiteSwitches.recipeProduction = true;
    // The movement type has to be known before the stock line that uses it is posted. That line
    // creates the card which the list then shows first.
    testing::UseMovementTypes({{10, 1}});
    testing::PostStockLines({{1, 10, 1001, "5", 10, 100, "Chleba"}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText,
                           WorkingPeriod.YearText2);  // the card list looks for it
    MessageBoxScript script;
    std::string year, title;
    bool yearEnabled = false;
    std::vector<std::string> picks;
    AssignFromCardList([&](TPriRecpEdi* d) {
        // F4: over an empty recipe file only the empty recipe is offered.
        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
            // The lines are copied while the lookup window exists. Escape then closes it without a
            // choice, and the number is typed in below.
            for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
                std::string line;
                w->Collection().GetText(i, line);
                picks.push_back(line);
            }
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        d->InpStr1->setFocus();
        QTest::keyClick(d->InpStr1, Qt::Key_F4);
        // Read before anything is entered, so this is the year that the dialog itself proposes. It
        // is left as it is, and OK stores it with recipe 999.
        year = d->InpStr2->text().trimmed().toStdString();
        yearEnabled = d->InpStr2->isEnabled();
        title = d->Title->text().toStdString();
        Type(d->InpStr1, "999");
        QTest::keyClick(d->InpStr1, Qt::Key_Return);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(picks, std::vector<std::string>{std::string(" 999 Prázdná receptura"_kam)});
    EXPECT_EQ(year, std::to_string(WorkingPeriod.Year));
    EXPECT_TRUE(yearEnabled);
    // Only asks that the title contains the name of the card, which shows that the dialog belongs
    // to the selected item.
    EXPECT_NE(title.find("Chleba"), std::string::npos) << title;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    // The stored link comes back in the dialog; Cancel changes nothing.
    for (int run = 0; run < 2; ++run) {
        std::string number;
        AssignFromCardList([&](TPriRecpEdi* d) {
            number = d->InpStr1->text().trimmed().toStdString();
            year = d->InpStr2->text().trimmed().toStdString();
            Type(d->InpStr2, "2019");
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        EXPECT_EQ(number, "999");
        EXPECT_EQ(year, std::to_string(WorkingPeriod.Year));
    }
    // The price list, card and document files the card list and the posting left open.
    testing::CloseOpenPriceList();
    testing::CloseProgramCardFile();
    CloseMonthDocumentFile();
}

TEST(RecipeListHeadingTest, NeverWiderThan74) {
    for (bool recipeProduction : {false, true}) {
        // This test has no fixture to restore the switches, so it saves and restores them around
        // the single call, before the checks are made.
        const SiteSwitchValues saved = SiteSwitches;
        SiteSwitches.recipeProduction = recipeProduction;
        int width = 0;
        const std::string heading = RecipeListHeading(width);
        SiteSwitches = saved;
        EXPECT_LE(heading.size(), 74u) << recipeProduction;
        // The width is handed back through the reference argument; starting from 0, it shows that
        // the function has set it.
        EXPECT_GT(width, 0);
    }
}

}  // namespace
}  // namespace kavlen
