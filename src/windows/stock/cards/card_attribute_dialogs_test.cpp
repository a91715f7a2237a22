// The limits of a card: the field checks, and a write of the limits while
// another station posts to the same card (a real second process); the
// large-customer fields pulling up.

#include "windows/stock/cards/card_attribute_dialogs.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/origin_balances.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Another station posts a receipt of 5 onto item 100, then says "posted".
KAVLEN_TEST_CHILD(LimitsPoster) {
    testing::SetUpStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    LoadMovementTypes();
    CreateWarehouseList();
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!OpenCardFile(testing::CardWarehouseCode())) return 2;
    DocumentRecord line = CardLine(2, 10, "100", 5, 50);
    // The day times 100 plus the month: in month 3 this gives 203, the 2nd of March. The fixture's
    // own receipt is dated the 1st.
    line.dayMonth = static_cast<std::int16_t>(200 + WorkingPeriod.Month);
    std::int32_t recno = -1;
    if (!PostMovement(*CardFile, line, recno, -1, kOpNew)) return 3;
    // Both files are closed before the parent hears "posted", so the parent goes on only when the
    // posting is finished. The exit codes 2 and 3 tell a card file that did not open from a
    // refused posting.
    CloseCardFile();
    CloseMonthDocumentFile();
    testing::TellParent("posted");
    return 0;
}

TEST(CardLimitsTest, FieldChecks) {
    const std::string negative = "Záporná hodnota nemá smysl"_kam;
    const std::string below = "Maximální hodnota musí být větší jak minimální"_kam;
    struct Case {
        double minimum, maximum;
        // The messages expected on leaving the maximum. Leaving the minimum must pass in all four
        // cases, even for 10/5, because the comparison belongs to field 2 alone.
        std::vector<std::string> onMaximum;
    } cases[] = {{10, 0, {}}, {5, 5, {}}, {10, 5, {below}}, {0, -1, {negative, below}}};
    for (const Case& c : cases) {
        EXPECT_TRUE(CardLimitMessages(1, c.minimum, c.maximum).empty()) << c.minimum;
        EXPECT_EQ(CardLimitMessages(2, c.minimum, c.maximum), c.onMaximum)
            << c.minimum << "/" << c.maximum;
    }
    EXPECT_EQ(CardLimitMessages(1, -1, 0), std::vector<std::string>{negative});
}

TEST(CardLimitsTest, TheDialogShowsBothMessagesForAMaximumOfMinusOne) {
    TLimityEdi dialog(nullptr, "ks");
    CardLimitsDialogRecord record{0.0, 0.0};
    dialog.SetData(&record, sizeof record);
    // Puts the text straight into the field, and ValidCheck is then called directly, so the dialog
    // need not be shown. -1 is negative and also below the minimum of 0.
    dialog.InpStr2->ShowText("-1");
    MessageBoxScript script;
    // One answer for each of the two expected boxes.
    script.Answer(kResultOk).Answer(kResultOk);
    EXPECT_FALSE(dialog.ValidCheck(2));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Záporná hodnota nemá smysl"_win));
    EXPECT_EQ(script.Boxes()[1].text,
              std::string("Maximální hodnota musí být větší jak minimální"_win));
}

// Item 100 with a receipt of 10.
class CardLimitsStationTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes({{10, 1}});
        DocumentRecord line = CardLine(1, 10, "100", 10, 100);
        line.dayMonth = static_cast<std::int16_t>(100 + WorkingPeriod.Month);
        std::int32_t recno = -1;
        ASSERT_TRUE(Post(line, recno));
        // Loads the card into the file's buffer. The Store functions take from there which card to
        // change, so the tests depend on this line.
        CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    }
};

TEST_F(CardLimitsStationTest, PropertiesKeepTheValidBitAndReachTheLimitsFile) {
    StoreCardFlags(*CardFile, 0x03);
    EXPECT_EQ(Card("100").flags, 0x03) << "bez slevy set";
    ASSERT_TRUE(OpenLimitsFile(testing::CardWarehouseCode()));
    LimitsRecord record{};
    // The item key is all that ReadIS needs to find the record; the flags checked below can then
    // only come from the limits file.
    record.item = Card("100").item;
    bool found = false;
    LimitsFile->ReadIS(&record, found);
    ASSERT_TRUE(found);
    EXPECT_EQ(+record.flags, 0x02) << "the limits file keeps the flags without the valid bit";
}

TEST_F(CardLimitsStationTest, CountryBalancesSplitTheCardsBalance) {
    // Starts without an origin file, so the whole balance of 10 has to appear in a single line.
    CloseOriginFile();
    std::vector<std::string> lines = CountryBalanceLines(Card("100"));
    ASSERT_EQ(lines.size(), 1u) << "no origin file: all of unknown origin";
    EXPECT_EQ(lines[0].substr(25), RealToStr(10, 10, 2));
    OpenOriginFile(testing::CardWarehouseCode(), WorkingPeriod.Month, WorkingPeriod.Year2);
    ASSERT_NE(CurrentOriginFile, nullptr);
    // Posts 4 to origin 203 without touching the card. Its balance is still 10, so 6 must be left
    // for the unknown origin.
    PostCurrentOrigin(Card("100").item.View(), 203, 1, 4);
    lines = CountryBalanceLines(Card("100"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(25), RealToStr(4, 10, 2));
    EXPECT_EQ(lines[1].substr(25), RealToStr(6, 10, 2)) << "the rest of unknown origin";
    CloseOriginFile();
}

TEST_F(CardLimitsStationTest, LimitsWrittenWhileAnotherStationPostsKeepBothChanges) {
    // The dialog's card: balance 10.
    testing::ChildProcess other("LimitsPoster");
    ASSERT_EQ(other.ReadLine(), "posted");
    ASSERT_EQ(other.Wait(), 0);
    // The buffer still holds the balance of 10 read in SetUp, while the card on file now has 15.
    // Storing the buffer itself would undo the other station's receipt, so 15 below proves that
    // the card was read again.
    StoreCardLimits(*CardFile, 3, 40);
    const StockCardRecord card = Card("100");
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 15) << "the other station's posting survives";
    EXPECT_DOUBLE_EQ(card.minimumStock.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(card.maximumStock.ToDouble(), 40);
    ASSERT_TRUE(OpenLimitsFile(testing::CardWarehouseCode()));
    // Only the item key is filled in, so the 40 checked below must have come from the limits file
    // and not from the card.
    StockCardRecord fromLimits{};
    fromLimits.item = card.item;
    ReadCardLimits(*LimitsFile, fromLimits);
    EXPECT_DOUBLE_EQ(fromLimits.maximumStock.ToDouble(), 40) << "the limits file follows the card";
}

// Clearing field 3 with numbers in 4 and 5 pulls them up and keeps the focus;
// clearing the last filled field closes the dialog as OK.
TEST(LargeCustomersTest, AnEmptiedFieldPullsTheLaterOnesUp) {
    TVelkoodbEdi dialog(nullptr);
    std::int16_t numbers[20] = {11, 12, 13, 14, 15};
    dialog.SetData(numbers, sizeof numbers);
    // Shown so that isVisible() can tell a dialog that stays open from one that closed itself.
    dialog.show();
    dialog.Fields[2]->ClearData();
    EXPECT_FALSE(dialog.ValidCheck(3)) << "the focus stays on the field";
    std::int16_t after[20] = {};
    dialog.GetData(after, sizeof after);
    // Six values are compared: the four numbers that remain and two zeros, which show that 15 was
    // moved and not copied.
    EXPECT_EQ(std::vector<std::int16_t>(after, after + 6),
              (std::vector<std::int16_t>{11, 12, 14, 15, 0, 0}));
    EXPECT_TRUE(dialog.isVisible());
    // Field 4 holds 15, now the last number. After clearing it there is only 0 to pull up, which
    // ValidCheck takes as the end of the input.
    dialog.Fields[3]->ClearData();
    dialog.ValidCheck(4);
    EXPECT_FALSE(dialog.isVisible()) << "the last filled field cleared: closed";
    EXPECT_EQ(dialog.result(), kModalOk);
    dialog.GetData(after, sizeof after);
    EXPECT_EQ(std::vector<std::int16_t>(after, after + 5),
              (std::vector<std::int16_t>{11, 12, 14, 0, 0}));
}

// Each of the twenty fields offers the partner register with F4.
TEST_F(CardLimitsStationTest, EveryLargeCustomerFieldOffersThePartners) {
    partner_test::UseEmptyNazvy11OnDriveF();
    partner_test::AppendPartner(12, "Velkoobchod");
    // Must come before the dialog is created, because its constructor attaches the look-ups only
    // when the register is open.
    OpenPartnerRegister();
    {
        // The inner block destroys the dialog together with its look-ups before the register they
        // refer to is closed.
        TVelkoodbEdi dialog(nullptr);
        int offered = 0;
        for (TInpStr* field : dialog.Fields) offered += field->LookupColl() != nullptr ? 1 : 0;
        EXPECT_EQ(offered, 20);
    }
    ClosePartnerRegister();
}

}  // namespace
}  // namespace kavlen
