// The goods offer (600 to 640) through the main window's dispatcher: the
// level's price, balance, blocked and free quantities of the warehouse's
// cards; the item's blocking cards (212); the display switch (211) and the
// price level (213) that close the offer; a typed number finds the item of
// the offer's own warehouse.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <fstream>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"
#include "windows/orders/blocking_cards/goods_offer.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

// Drives the goods offer the way a user would, by dispatcher number, button and key, and checks
// the text of its lines. SetUp pins the global item-key settings, and Start then posts stock in
// two warehouses, writes prices and stores one blocking card. Offer queues a handler for the modal
// window, dispatches, collects the lines and hands the open window to the test's own step. The
// display switch and the price level live in globals that outlast a window, so a test can open a
// second offer and see what the first one changed.
class GoodsOfferEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        // Off, so the first offer of a test shows blocked and free quantities where names would
        // otherwise stand.
        ItemKeyConfig.stationItemNames = false;
    }
    // The files that Start or an offer opened are closed before the base fixture tears down. The
    // name switch and the level count are globals set during a test; left as they are, they would
    // change what the next test's offer shows.
    void TearDown() override {
        testing::CloseOpenPriceList();
        CloseBlockingCards();
        CloseCardFile();
        ItemKeyConfig.stationItemNames = false;
        Ks3ParConfig.salesPriceLevels = 0;
        MainWindowFirmTest::TearDown();
    }
    // POCCEN of [KS3Par]; the window started.
    void Start(THlavni& window, int levels) {
        // This Start hides the base one, so the call has to be qualified. The level count is set
        // after it, so the value passed here is the one in force when the offer opens.
        MainWindowFirmTest::Start(window);
        Ks3ParConfig.salesPriceLevels = levels;
        testing::UseMovementTypes({{10, 1}});
        // Two cards in each of the warehouses 1001 and 1002, so a line from the wrong warehouse
        // would show up in the count. The first number after the item is its quantity: item 100
        // gets a balance of 10.
        testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Sroub M6"},
                                 {1, 10, 1001, "120", 5, 10, "Matice M6"},
                                 {2, 10, 1002, "110", 2, 20, "Vruta"},
                                 {2, 10, 1002, "250", 2, 100, "Podlozka 8"}});
        // One price for each level from A to E: item 100 costs 20 on A and 15 on B. Item 120 gets
        // no entry on purpose, as a test expects its price to read 0.00.
        testing::WriteSalePrices("01/001", "100", {20, 15, 0, 0, 0});
        testing::WriteSalePrices("01/002", "250", {80, 70, 0, 0, 0});
        // 7 of item 100 blocked for customer 9.
        BlockingCardFile file;
        file.Open();
        // The file is locked as a whole around the store and unlocked before it is closed.
        file.LockWhole();
        BlockingCardRecord card{};
        card.key.Assign(BlockingCardKey(1001, TextToItemKey("100", ItemKeyType()), 0, 9), true);
        // With a balance of 10 this leaves 10 - 7 = 3 free, the figures that end the line of item
        // 100 in the tests.
        card.quantity = 7.0L;
        card.live = 1;
        file.Store(&card, false);
        file.UnlockWhole();
        file.Done();
    }
    // The offer of warehouse n: its lines, then `act` on the window.
    static std::vector<std::string> Offer(
        THlavni& window, int n, const std::function<void(TNabidkaListBox*)>& act = nullptr) {
        // Filled inside the modal handler, which has to be queued before Dispatch because the
        // window opens during that call. The lines are copied out as text, so they stay valid
        // after the window has closed.
        std::vector<std::string> lines;
        bool shown = false;
        testing::OnNextModalOf<TNabidkaListBox>([&](TNabidkaListBox* offer) {
            shown = true;
            for (std::int32_t i = 0; i < offer->ItemCount(); ++i) {
                std::string line;
                offer->GetItemText(i, line);
                lines.push_back(line);
            }
            // A step passed in must see to it that the offer closes, by Esc or by a choice that
            // closes it. Without a step, Esc does so here and the call just reads the lines.
            if (act)
                act(offer);
            else
                QTest::keyClick(offer->ListBox, Qt::Key_Escape);
        });
        window.Dispatch(600 + n);
        // Tells an offer that never opened from one that opened empty; both would return no lines.
        EXPECT_TRUE(shown);
        return lines;
    }
};

TEST_F(GoodsOfferEntriesTest, TheOfferShowsTheLevelsPriceWithBlockedAndFreeAndTheItemsCardsOn212) {
    THlavni window;
    Start(window, 2);
    // Records the message boxes; the loop at the end of the test turns each one into a failure, so
    // the whole path has to run without a message.
    MessageBoxScript script;
    std::string cardsCaption, sum;
    std::int32_t cards = -1;
    const auto lines = Offer(window, 1, [&](TNabidkaListBox* offer) {
        EXPECT_TRUE(offer->Cena->isEnabled());
        EXPECT_EQ(offer->Zobrazit->text(), QString::fromUtf8("Zobrazit &název"));
        EXPECT_FALSE(offer->Oprava->isVisible());
        offer->SelectItem(0);
        // Queued before Return is pressed, since that key opens the list of blocking cards. The
        // handler closes the list with Esc, and the next Esc then reaches the offer.
        testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
            cardsCaption = list->windowTitle().toStdString();
            cards = list->ItemCount();
            sum = list->findChild<QLabel*>(QStringLiteral("Blokovano"))->text().toStdString();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        QTest::keyClick(offer->ListBox, Qt::Key_Return);
        QTest::keyClick(offer->ListBox, Qt::Key_Escape);
    });
    ASSERT_EQ(lines.size(), 2u) << "the cards of the first warehouse only";
    // Price A, balance 10, 7 blocked, 3 free.
    const std::string screw = testing::LineOf(lines, "100");
    EXPECT_NE(screw.find("20.00"), std::string::npos) << screw;
    EXPECT_TRUE(screw.ends_with("10.00        7.00        3.00")) << screw;
    EXPECT_EQ(screw.find("Sroub"), std::string::npos) << "blocked quantities stand for the name\n"
                                                      << screw;
    EXPECT_NE(testing::LineOf(lines, "120").find(" 0.00"), std::string::npos)
        << "no price-list entry: price 0";
    EXPECT_EQ(cardsCaption, "Seznam blokačních karet");
    EXPECT_EQ(cards, 1);
    EXPECT_NE(sum.find("7.00"), std::string::npos) << sum;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// [Global] KARTY=CENAPR: the lines show the price list's selling price
// whatever level the offer stands on; a price of a foreign-currency level
// carries the price list's currency, and the balance gives it two places.
TEST_F(GoodsOfferEntriesTest, WithPricesFromThePriceListAForeignPriceCarriesItsCurrency) {
    // Written before Start, because the setting is read by the time the window has started, as the
    // assertion below checks.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Global]\r\nKARTY=CENAPR\r\n";
    THlavni window;
    Start(window, 2);
    ASSERT_TRUE(GlobalSettings.cardSalesPrices);
    ParamRecord().priceLevel = 2;           // the offer stands on level B
    // Put back right after the offer is read, before the checks, since this fixture's TearDown
    // does not reset it.
    BusinessConfig.salesPriceKinds[0] = 2;  // [KS3PAR] CENY PRODEJNICENASDANI:2
    const auto lines = Offer(window, 1);
    BusinessConfig.salesPriceKinds[0] = 0;
    const std::string screw = testing::LineOf(lines, "100");
    // 20.00 is the price on level A. Had the offer's level B decided, the line would show 15.00.
    EXPECT_TRUE(screw.ends_with("20.00EUR      10.00        7.00        3.00")) << screw;
}

TEST_F(GoodsOfferEntriesTest, TheConfiguredLevelsCanBeChosenAndAChosenLevelClosesTheOffer) {
    THlavni window;
    Start(window, 2);
    std::vector<bool> enabled;
    std::vector<std::string> captions;
    // Starts as true, so the test also fails if the step that clears it is never reached.
    bool closedByCancel = true;
    Offer(window, 1, [&](TNabidkaListBox* offer) {
        // Cancel keeps the offer open.
        testing::OnNextModalOf<TVolbaCenyDlg>(
            [](TVolbaCenyDlg* d) { QTest::mouseClick(d->CancelButton, Qt::LeftButton); });
        QTest::mouseClick(offer->Cena, Qt::LeftButton);
        closedByCancel = !offer->isVisible();
        testing::OnNextModalOf<TVolbaCenyDlg>([&](TVolbaCenyDlg* d) {
            for (int i = 0; i < d->Cena->Count(); ++i) {
                enabled.push_back(d->Cena->Button(i)->isEnabled());
                captions.push_back(d->Cena->Button(i)->text().toStdString());
            }
            EXPECT_EQ(d->Cena->ItemIndex(), 0) << "the offer's level";
            // The index counts from 0 and the stored level from 1: index 1 is level B, kept as
            // priceLevel 2. OK closes the offer too, so this step sends no Esc.
            d->Cena->SetItemIndex(1);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(offer->Cena, Qt::LeftButton);
    });
    EXPECT_FALSE(closedByCancel);
    // Start set two levels, so the first two of the five buttons can be chosen.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, false}));
    ASSERT_EQ(captions.size(), 5u);
    EXPECT_EQ(captions[2], "Prodejní cena C");
    EXPECT_EQ(captions[4], "Prodejní cena E");
    // Kept in the parameter file: re-read, level B.
    ReadParamFile();
    EXPECT_EQ(ParamRecord().priceLevel, 2);
    // A new offer takes up the stored level: item 100 now shows its B price, 15.00 instead of
    // 20.00.
    EXPECT_NE(testing::LineOf(Offer(window, 1), "100").find("15.00"), std::string::npos);
}

// Where the site shows the recipe column (site 392), an item whose price-list
// record names a recipe is marked and shows recipe 12 of 2026 as 126; an
// item without one has blanks there, so the columns after it stay in place.
TEST_F(GoodsOfferEntriesTest, TheRecipeColumnShowsThePriceListsRecipeOfTheItem) {
    THlavni window;
    Start(window, 2);
    testing::WriteRecipeLink("01/001", "100", 12, 2026);
    const std::string code100 = FormatItemCode(TextToItemKey("100", ItemKeyType()));
    const std::string code120 = FormatItemCode(TextToItemKey("120", ItemKeyType()));
    // Read with the column off, as the measure for the width check below.
    const auto plain = Offer(window, 1);
    ItemKeyConfig.fiveBlankColumn = true;
    const auto lines = Offer(window, 1);
    ItemKeyConfig.fiveBlankColumn = false;
    const std::string screw = testing::LineOf(lines, "100"), nut = testing::LineOf(lines, "120");
    // One mark character, then the code, then five places of recipe: 126 with two blanks before
    // it. The code's length comes from FormatItemCode, so the check does not depend on the mask's
    // width.
    EXPECT_EQ(screw.substr(0, 1 + code100.size() + 5), "\x06" + code100 + "  126") << screw;
    EXPECT_EQ(nut.substr(1, code120.size() + 5), code120 + "     ") << nut;
    EXPECT_NE(nut[0], '\x06');
    EXPECT_EQ(screw.size(), testing::LineOf(plain, "100").size() + 5) << "the column is five wide";
    EXPECT_TRUE(screw.ends_with("10.00        7.00        3.00")) << screw;
}

TEST_F(GoodsOfferEntriesTest, WithoutLevelsThePriceCannotBeChosen) {
    THlavni window;
    Start(window, 0);
    Offer(window, 1, [](TNabidkaListBox* offer) {
        EXPECT_FALSE(offer->Cena->isEnabled());
        QTest::keyClick(offer->ListBox, Qt::Key_Escape);
    });
}

TEST_F(GoodsOfferEntriesTest, TheDisplaySwitchClosesTheOfferAndTheNextOneShowsNames) {
    THlavni window;
    Start(window, 2);
    bool closed = false;
    Offer(window, 1, [&](TNabidkaListBox* offer) {
        // The click itself closes the offer, so no Esc follows. The switch shows its effect in the
        // next offer opened.
        QTest::mouseClick(offer->Zobrazit, Qt::LeftButton);
        closed = !offer->isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ItemKeyConfig.stationItemNames);
    QString caption;
    std::int32_t cards = -1;
    std::string sum;
    const auto lines = Offer(window, 1, [&](TNabidkaListBox* offer) {
        caption = offer->Zobrazit->text();
        // With names the offer reads no blocking cards: 212 opens them for its window.
        EXPECT_EQ(BlockingCards, nullptr);
        offer->SelectItem(0);
        testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
            cards = list->ItemCount();
            sum = list->findChild<QLabel*>(QStringLiteral("Blokovano"))->text().toStdString();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        // The button opens the same list that Return opens in the first test. The card count and
        // the sum of 7.00 must match although the offer itself holds no blocking cards.
        QTest::mouseClick(offer->Blokace, Qt::LeftButton);
        EXPECT_EQ(BlockingCards, nullptr) << "closed again with the window";
        QTest::keyClick(offer->ListBox, Qt::Key_Escape);
    });
    // The caption names the display the button would switch to: blocked quantities, now that names
    // are shown.
    EXPECT_EQ(caption, QString::fromUtf8("Zobrazit &blokaci"));
    EXPECT_NE(testing::LineOf(lines, "100").find("Sroub M6"), std::string::npos)
        << testing::LineOf(lines, "100");
    EXPECT_EQ(cards, 1);
    EXPECT_NE(sum.find("7.00"), std::string::npos) << sum;
}

// In the second warehouse "250" is its second card (the first of all
// warehouses' items would be another position).
TEST_F(GoodsOfferEntriesTest, ATypedNumberLandsOnThatItemOfTheOffersWarehouse) {
    THlavni window;
    Start(window, 2);
    std::string current;
    const auto lines = Offer(window, 2, [&](TNabidkaListBox* offer) {
        // The keys go to the list one by one, as typed. Item 110 is the first card of this
        // warehouse, so staying on the first row would fail the check.
        QTest::keyClicks(offer->ListBox, QStringLiteral("250"));
        offer->GetItemText(offer->CurrentIndex(), current);
        QTest::keyClick(offer->ListBox, Qt::Key_Escape);
    });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(current.find("250"), std::string::npos) << current;
    // The price on level A written for item 250, which shows that the row's data belongs to the
    // item found.
    EXPECT_NE(current.find("80.00"), std::string::npos) << current;
}

}  // namespace
}  // namespace kavlen
