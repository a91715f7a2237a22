// The card list of a warehouse: searches in name and number order through
// the window's commands, the order switch keeping the current item, the
// file information text and shelf labels that print nothing.

#include "windows/stock/cards/stock_card_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program_ini.h"
#include "partners/prices/price_list_test_support.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/prints/label_printer.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "ui/status_panel_button.h"
#include "windows/agendas/recipes/recipe_assignment.h"
#include "windows/partners/price_dialogs.h"
#include "windows/stock/cards/card_attribute_dialogs.h"
#include "windows/stock/cards/material_group_index.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Every test starts from four posted cards with the items-by-name option on. In name order the
// lines are 300 Matice, 400 Podložka, 100 Sroub, 200 šroub velký; in number order they are 100,
// 200, 300, 400. The line numbers expected below rest on these two orders, so a card added here
// shifts them.
class CardListTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        SetProgramOption(kOptItemsByName, 1);
        const std::pair<const char*, std::string> cards[] = {{"100", "Sroub"},
                                                             {"200", "šroub velký"_kam.str()},
                                                             {"300", "Matice"},
                                                             {"400", "Podložka"_kam.str()}};
        std::int32_t number = 1;
        for (const auto& [item, name] : cards) {
            // 100 plus the month is day 1 of the working month, 103 in month 3. The number grows
            // by one per card, which keeps the documents apart.
            DocumentRecord line = CardLine(number++, 10, item, 10, 100, name);
            line.dayMonth = static_cast<std::int16_t>(100 + WorkingPeriod.Month);
            std::int32_t recno = -1;
            ASSERT_TRUE(Post(line, recno));
        }
        CardFile->EnsureNameIndex();
    }
    void TearDown() override {
        SetProgramOption(kOptItemsByName, 0);
        // This global outlives a test and command 453 flips it, so it is put back together with
        // the option.
        CardListByName = false;
        CardTest::TearDown();
    }
    // The item number of a list line, as it was typed.
    static std::string ItemAt(TSeznamKaret& list, std::int32_t line) {
        // ReadLine loads the line's card into CardFile->Card, so each call also moves the file's
        // current card. The stored key is compared with the key of each typed number; a card
        // outside the four, such as 500, gives an empty string.
        list.ReadLine(line);
        for (const char* typed : {"100", "200", "300", "400"})
            if (CardFile->Card.item.View() == TextToItemKey(typed, ItemKeyType())) return typed;
        return {};
    }
};

// A card named with every Czech letter reads the same in every list that
// shows card names: the card list's drawn row, the item look-up's row (stored in Kamenický, decoded
// once).
TEST_F(CardListTest, EveryCzechLetterOfACardNameReadsTheSameInEveryList) {
    const std::string letters = "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž"_kam.str();
    const QString shown = QString::fromUtf8("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž");
    std::int32_t recno = -1;
    ASSERT_TRUE(Post(CardLine(9, 10, "500", 1, 10, letters), recno));
    SetProgramOption(kOptItemsByName, 0);
    CardListByName = false;
    // Without blocking cards the line is the plain one, with the whole name.
    GlobalSettings.blockingCardsNotUsed = true;
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    // Reset as soon as both objects are built, so only their construction sees the switch and a
    // failing assertion below cannot leave it set.
    GlobalSettings.blockingCardsNotUsed = false;
    ASSERT_EQ(list.Count(), 5);
    std::string row;
    QColor fore, back;
    window.RowLook(4, row, fore, back);
    EXPECT_TRUE(ScreenToQString(row).contains(shown))
        << "card list: " << ScreenToQString(row).toStdString();

    TLookupSklPol lookup(0, 60);
    ASSERT_EQ(lookup.Count(), 5);
    std::string line;
    lookup.CachedText(4, line, 255);
    // RowLook already gives screen text, but CachedText gives text in the file's code page, so
    // this line goes through FileToScreen once before it is compared.
    EXPECT_TRUE(ScreenToQString(FileToScreen(line)).contains(shown)) << "item look-up: " << line;
}

TEST_F(CardListTest, SearchesInBothOrdersAndTheSwitchKeepsTheItem) {
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    ASSERT_TRUE(CardListByName) << "option 1024 starts in name order";
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(ItemAt(list, 0), "300") << "Matice first";
    TDialogSklad window(nullptr, &list);
    MessageBoxScript script;

    // Find by number in name order: a number no card has leaves the selection.
    window.SelectItem(1);
    // The answer is queued before the command, because the command asks for its input while it
    // runs.
    script.AnswerInput(kResultOk, "999");
    window.HandleCommand(501);
    EXPECT_EQ(window.CurrentIndex(), 1);
    script.AnswerInput(kResultOk, "300");
    window.HandleCommand(501);
    EXPECT_EQ(window.CurrentIndex(), 0);

    // The switch keeps the current item (Podložka, 400).
    window.SelectItem(1);
    ASSERT_EQ(ItemAt(list, 1), "400");
    window.HandleCommand(453);
    EXPECT_FALSE(CardListByName);
    EXPECT_EQ(ItemAt(list, window.CurrentIndex()), "400");

    // Find by name in number order: anywhere in the name, without case or
    // accents, from the line after the current one, wrapping.
    struct Case {
        std::int32_t from;
        std::string text;
        std::string found;
    } cases[] = {{0, "SROUB V", "200"}, {0, "sroub", "200"},       {1, "SROUB", "100"},
                 {3, "ATIC", "300"},    {0, "sroub velky", "200"}, {0, "LOZKA", "400"}};
    for (const Case& c : cases) {
        window.SelectItem(c.from);
        script.AnswerInput(kResultOk, c.text);
        window.HandleCommand(502);
        EXPECT_EQ(ItemAt(list, window.CurrentIndex()), c.found) << c.text << " from " << c.from;
    }
    script.AnswerInput(kResultOk, "nic");
    window.SelectItem(2);
    window.HandleCommand(502);
    EXPECT_EQ(window.CurrentIndex(), 2) << "nothing found: the selection stays";

    // And back to name order on the same item.
    window.SelectItem(1);
    window.HandleCommand(453);
    EXPECT_TRUE(CardListByName);
    EXPECT_EQ(ItemAt(list, window.CurrentIndex()), "200");

    // Typed digits on the Czech top row search numbers.
    window.HandleCommand(453);
    EXPECT_EQ(list.ConvertKeyChar(FileToScreen("ě"_kam.str())[0]), '2');
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(CardListTest, FileInformationCountsTheCardFile) {
    const std::string text = CardFileInfoText(*CardFile);
    const IndexedFileHeader& h = CardFile->HeaderWords();
    // Five times 233 is 1165 bytes, and adding 1023 before the division rounds up to whole
    // kilobytes, so the text must say 2 kB.
    const int kb = ((4 + 1) * (229 + 4) + 1023) / 1024;
    EXPECT_EQ(text.substr(0, text.find('\r')),
              "Velikost souboru      " + std::to_string(kb) + " kB");
    EXPECT_NE(text.find("\r                      4 vět"_win.str()), std::string::npos) << text;
    // The sorted count is taken from the file header and the overflow part must show the rest of
    // the four cards, so the check holds however the posts were split between the two.
    EXPECT_NE(text.find("Základní oblast   "_win.str() + PadLeft(5, std::to_string(h.SortedCount))),
              std::string::npos);
    EXPECT_NE(
        text.find("Přetoková oblast  "_win.str() + PadLeft(5, std::to_string(4 - h.SortedCount))),
        std::string::npos);
    EXPECT_NE(text.find("Účetní období        3/2026"_win.str()), std::string::npos) << text;
    EXPECT_NE(text.find("Kódování klíče   "_win.str() + ItemKeyTypeName()), std::string::npos)
        << text;
}

TEST_F(CardListTest, ShelfLabelsForShelfZeroOrAnEmptyAnswerPrintNothing) {
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    MessageBoxScript script;
    // Input boxes are recorded apart from Boxes(), so Boxes() stays empty although a question was
    // answered each time.
    for (const char* answer : {"", "0", "   "}) {
        script.AnswerInput(kResultOk, answer);
        window.HandleCommand(721);
    }
    EXPECT_TRUE(script.Boxes().empty()) << "no label printer was asked";
    EXPECT_EQ(PrintShelfLabels(*CardFile, 0), 0);
}

TEST_F(CardListTest, TheCalculationPriceGoesToTheItemsPriceRecord) {
    ASSERT_NE(PriceListFile, nullptr);
    SetProgramOption(kOptItemsByName, 0);
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    window.SelectItem(1);  // item 200
    bool closed = false;
    // The handler is registered first because command 430 stays in the modal dialog until the
    // handler has closed it.
    testing::OnNextModalOf<TKalkCenaEdi>([&](TKalkCenaEdi* d) {
        d->Cena->selectAll();
        testing::TypeScreenText(d->Cena, "12.5");
        QTest::keyClick(d->Cena, Qt::Key_Return);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        closed = !d->isVisible();
    });
    window.HandleCommand(430);
    EXPECT_TRUE(closed);
    // Reading the item again loads its record from the price list, so the check sees what was
    // stored and not what the dialog held.
    ASSERT_TRUE(PriceListFile->ReadItem(ItemKeyText(TextToItemKey("200", ItemKeyType()))));
    EXPECT_DOUBLE_EQ(PriceListFile->Record.basePrice.ToDouble(), 12.5);
}

TEST_F(CardListTest, CommandsRefusedForTheirSettings) {
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    window.SelectItem(0);
    const std::string noPrices = "Počet prodejních cen = 0;\rnastavte v \"Chování programu\""_win;
    // The number of price levels is a shared setting: it is saved here and put back at the end for
    // the tests that follow.
    const int levels = Ks3ParConfig.salesPriceLevels;
    Ks3ParConfig.salesPriceLevels = 0;
    LabelSettings.shelfNumbering = true;
    struct Case {
        int command;
        std::string message;
    } cases[] = {{708, noPrices}, {726, noPrices}, {720, "Položka nemá přiřazený čárkový kód"_win}};
    for (const Case& c : cases) {
        // A fresh script for each command makes the count of one box belong to that command alone.
        MessageBoxScript script;
        window.HandleCommand(c.command);
        ASSERT_EQ(script.Boxes().size(), 1u) << c.command;
        EXPECT_EQ(script.Boxes()[0].text, c.message) << c.command;
        // The refusal has to come before the command asks for anything.
        EXPECT_TRUE(script.InputBoxes().empty()) << c.command;
    }
    LabelSettings.shelfNumbering = false;
    Ks3ParConfig.salesPriceLevels = levels;
}

// The recipe item opens the recipe link of the current card; the window
// becoming active again opens nothing.
TEST_F(CardListTest, TheRecipeRunsFromItsItemNotOnActivation) {
    SiteSwitches.recipeProduction = true;
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    window.SelectItem(0);
    ASSERT_TRUE(testing::ShowActive(&window));
    // Pending events are handled first, so whatever activation might open would already be there
    // when the next line looks.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "activation opened nothing";
    QAction* recipe = window.PopupMenu->findChild<QAction*>(QStringLiteral("Receptura"));
    ASSERT_NE(recipe, nullptr);
    std::string item;
    // The callback copies the dialog's title and then rejects the dialog, which lets trigger()
    // return. If no dialog opens, item stays empty and the last check fails.
    testing::OnNextModalOf<TPriRecpEdi>([&item](TPriRecpEdi* d) {
        item = d->Title->text().toStdString();
        d->reject();
    });
    MessageBoxScript script;
    recipe->trigger();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_FALSE(item.empty()) << "the recipe link of the current card opened";
    SiteSwitches.recipeProduction = false;
}

TEST_F(CardListTest, CashDeskModeDisablesTheMenuAndTheCardViews) {
    GlobalSettings.cashDeskMode = true;
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    // The mode is on only while the window is built, so the checks below show what the
    // construction itself disabled.
    GlobalSettings.cashDeskMode = false;
    for (int command : {12, 205, 206, 210, 211})
        EXPECT_TRUE(window.DisabledSet.Contains(command)) << command;
    EXPECT_FALSE(window.DisabledSet.Contains(207));
    EXPECT_FALSE(window.Karta->isEnabled());
    // The menu item still exists and is only hidden, so it has to be found before its visibility
    // can be checked.
    QAction* limits = window.PopupMenu->findChild<QAction*>(QStringLiteral("Limity"));
    ASSERT_NE(limits, nullptr);
    EXPECT_FALSE(limits->isVisible());
}

TEST_F(CardListTest, TheIndexPanelOpensTheMaterialGroupsOnlyInNumberOrder) {
    // The factory is a global hook, so the one installed before is kept and put back at the end.
    const IndexWindowFactoryProc saved = ItemIndexCalls.windowFactory;
    InstallMaterialGroupIndexWindow();
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    window.show();
    // The index window opens as a child of the list window, so counting children of that type
    // tells whether a click opened one.
    const auto indexWindows = [&] { return window.findChildren<TIndexMSLo*>().size(); };
    ASSERT_TRUE(CardListByName);
    QTest::mouseClick(window.IndexPanel, Qt::LeftButton);
    EXPECT_EQ(indexWindows(), 0u) << "name order: the panel is blank";
    window.HandleCommand(453);
    EXPECT_EQ(window.IndexPanel->ScreenText(), "Index");
    QTest::mouseClick(window.IndexPanel, Qt::LeftButton);
    ASSERT_EQ(indexWindows(), 1u);
    window.findChildren<TIndexMSLo*>()[0]->close();
    ItemIndexCalls.windowFactory = saved;
}

TEST_F(CardListTest, OnlySite206ColoursItemsInAPromotion) {
    ASSERT_NE(PriceListFile, nullptr);
    testing::PutInPromotionToday(*PriceListFile, "100", 2);
    SetProgramOption(kOptItemsByName, 0);
    TSeznamKaret list(*CardFile, testing::kCardWarehouse);
    TDialogSklad window(nullptr, &list);
    const QColor plain = window.ListColor;
    for (const char* site : {"", "321", "206"}) {
        // The window is built once and the site changes under it, so the colour has to be worked
        // out from SiteCode at each call.
        SiteCode = site;
        const QColor promoted = window.GetItemBackColor(0);
        if (SiteCode == "206") {
            EXPECT_EQ(promoted, WinColorToQColor(ReadColorSetting(5)))
                << "promotion 2: colour setting 5";
        } else {
            EXPECT_EQ(promoted, plain) << site;
        }
        EXPECT_EQ(window.GetItemBackColor(1), plain) << site << ": no promotion";
    }
    SiteCode.clear();
}

}  // namespace
}  // namespace kavlen
