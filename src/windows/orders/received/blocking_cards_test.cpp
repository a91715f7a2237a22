// The reservation bookkeeping: order lines and stock-document lines keep the
// blocking cards at what is reserved; the daily purge; the stock list line.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <QCheckBox>
#include "core/program_ini.h"

#include "orders/blocking_cards/order_stock_hooks.h"
#include "orders/received/orders_test_support.h"
#include "platform/file_system.h"
#include "platform/write_faults.h"
#include "ui/dialogs/choice_controls.h"
#include "windows/orders/blocking_cards/goods_offer.h"
#include "windows/orders/received/blocking_card_reinstall.h"

namespace {
// Counts the allocations of this thread while armed.
thread_local bool gCountAllocations = false;
// Arming does not reset the count, so a test sets it to zero itself.
thread_local long gAllocations = 0;
}  // namespace

// Replaces the global operator for the whole test program. It takes memory from malloc, as a `new`
// in here would call itself. Size 0 asks for one byte, because malloc(0) may return null and that
// would be thrown as bad_alloc.
void* operator new(std::size_t size) {
    if (gCountAllocations) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array allocation is counted once.
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The form that reports failure by a null pointer instead of an exception. It needs its own count,
// since it does not pass through the throwing one.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCountAllocations) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Memory from the operators above comes from malloc and must go back through free. That is why the
// matching delete forms are replaced along with them; the sized ones ignore the size.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// The language calls this form when a constructor throws inside a nothrow `new`.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace kavlen {
namespace {

using testing::CardQuantity;
using testing::ChangeLine;
using testing::DeleteLine;
using testing::EnterLine;
using testing::Item;
using testing::ReadCard;

// Keeps one order open together with its line editor. `lines_` works on the raw pointer of
// `orders_`, so it is declared after it and has to go first.
class BlockingCardsTest : public testing::OrdersTest {
protected:
    // Order 12 of 2026 for customer 15 with one line of item 100 in 01/001.
    void OrderOf(double quantity) {
        orders_ = OpenOrderFile(26);
        order_ = testing::StoreOrder(*orders_, 12, 15);
        OpenBlockingCards();
        // The customer is part of the card key, so it is set before the line is entered; otherwise
        // the card would not be found under `key_`.
        BlockingCards->OrderFirm = 15;
        lines_ = std::make_unique<TPolozkyObj>(26, order_, orders_.get());
        EnterLine(*lines_, 1001, "100", quantity);
    }
    // An issue of item 100 whose value is ten times the quantity. The order reference travels in
    // `inventoryNumber`, where 0 stands for a line without an order.
    DocumentRecord IssueLine(double quantity, std::int32_t reference, int firm = 15) {
        DocumentRecord line = testing::CardLine(57, 61, "100", quantity, quantity * 10);
        line.inventoryNumber = reference;
        line.firm = static_cast<std::int16_t>(firm);
        return line;
    }
    // The line editor goes before the order file it points to, and both before the base class
    // clears up.
    void TearDown() override {
        lines_.reset();
        orders_.reset();
        testing::OrdersTest::TearDown();
    }
    // The card that OrderOf books: warehouse 1001, item 100, order 12 of year 26, customer 15.
    const std::string key_ = BlockingCardKey(1001, Item("100"), 26000012, 15);
    std::unique_ptr<OrderFile> orders_;
    OrderRecord order_{};
    std::unique_ptr<TPolozkyObj> lines_;
};

// Deleting the line does not remove the card record. It stays readable with quantity 0 and `live`
// 0, which is why the card is asserted to exist first.
TEST_F(BlockingCardsTest, AnOrderLineBooksItsQuantityThroughChangeAndDelete) {
    OrderOf(10);
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 10);
    ChangeLine(*lines_, 0, 7);
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 7);
    DeleteLine(*lines_, 0);
    const auto card = ReadCard(key_);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->live, 0);
    EXPECT_DOUBLE_EQ(card->quantity.ToDouble(), 0);
}

TEST_F(BlockingCardsTest, DocumentLinesMoveTheirOwnCardAndGiveItBack) {
    struct Step {
        const char* what;
        double quantity;  // of the document line after the step (0: deleted)
        double card;      // live quantity of the card after it
        bool live;
    };
    // Reference 12 stands for order 12 of the working year, as 26000012 does.
    for (std::int32_t reference : {26000012, 12}) {
        SCOPED_TRACE(reference);
        OrderOf(10);
        const std::vector<Step> steps = {
            {"issue 4", 4, 6, true}, {"changed to 6", 6, 4, true}, {"deleted", 0, 10, true}};
        // `old` carries the line as last booked, since a change has to give that quantity back
        // before it takes the new one: 6 + 4 - 6 = 4. The delete then returns the 6 and the card
        // is at 10 again.
        DocumentRecord old{};
        bool isNew = true;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            if (step.quantity > 0) {
                DocumentRecord line = IssueLine(step.quantity, reference);
                BookDocumentLine(line, old, isNew);
                old = line;
                isNew = false;
            } else {
                ReleaseDeletedLine(old);
            }
            const auto card = ReadCard(key_);
            ASSERT_TRUE(card);
            EXPECT_EQ(card->live == 1, step.live);
            EXPECT_DOUBLE_EQ(card->quantity.ToDouble(), step.card);
        }
        // The second reference starts from nothing: the editor, the cards and the order file are
        // closed in turn, then their files are removed, so that order 12 can be stored again.
        lines_.reset();
        CloseBlockingCards();
        orders_.reset();
        std::filesystem::remove(HostPath(BlockingCardFileName()));
        std::filesystem::remove(HostPath(OrderIndexFileName(26, 1)));
        std::filesystem::remove(HostPath(OrderLineFileName(26)));
    }
}

// Issuing 12 against a card of 10 stops at 0 instead of -2 and marks the card dead. Giving the 12
// back must not bring it to life, as the issue had taken more than was blocked.
TEST_F(BlockingCardsTest, AnIssueAboveTheCardKillsItAndItsDeleteDoesNotReviveIt) {
    OrderOf(10);
    const DocumentRecord line = IssueLine(12, 26000012);
    BookDocumentLine(line, {}, true);
    auto card = ReadCard(key_);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->live, 0);
    EXPECT_DOUBLE_EQ(card->quantity.ToDouble(), 0);
    ReleaseDeletedLine(line);
    card = ReadCard(key_);
    EXPECT_EQ(card->live, 0);
}

TEST_F(BlockingCardsTest, ALineWithoutOrderLowersTheHandEnteredCardOfItsCustomer) {
    OpenBlockingCards();
    // Order reference 0 makes the key of a card entered by hand.
    const std::string hand = BlockingCardKey(1001, Item("100"), 0, 15);
    BlockingCards->OrderFirm = 15;
    BlockingCards->ClearLineSums();
    BlockingCards->AddOrderLineQuantity(1001, Item("100"), 0, 10);
    ASSERT_DOUBLE_EQ(CardQuantity(hand), 10);
    // The line names no order, so it draws on the hand-entered card of the same customer: 10 - 3 =
    // 7.
    BookDocumentLine(IssueLine(3, 0), {}, true);
    EXPECT_DOUBLE_EQ(CardQuantity(hand), 7);
    // Another customer's line leaves it alone.
    BookDocumentLine(IssueLine(3, 0, 16), {}, true);
    EXPECT_DOUBLE_EQ(CardQuantity(hand), 7);
}

// With the setting on, the second line of 5 adds nothing to the card of 10, yet deleting the first
// line still takes its 10 off. The setting is global and is put back before the test ends.
TEST_F(BlockingCardsTest, WithBlockingFromOrdersOffLinesBookNothingButADeleteStillLowers) {
    OrderOf(10);
    GlobalSettings.blockingCardsNotFromOrders = true;
    EnterLine(*lines_, 1001, "100", 5);
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 10);
    DeleteLine(*lines_, 0);
    GlobalSettings.blockingCardsNotFromOrders = false;
    EXPECT_DOUBLE_EQ(CardQuantity(key_), 0);
}

// A line is measured against what the other customers block: 6 for customer 15, 4 for customer 16
// and 10 for customer 17, who has no card. The warning needs a balance strictly below that sum, so
// 6.00 against 6.00 is silent.
TEST_F(BlockingCardsTest, TheStockCheckWarnsOfOthersBlockingAboveTheBalance) {
    OpenBlockingCards();
    // Customer 15's hand-entered card of 4, customer 16's of 6.
    for (const auto& [customer, quantity] : {std::pair{15, 4.0}, std::pair{16, 6.0}}) {
        BlockingCards->OrderFirm = customer;
        BlockingCards->ClearLineSums();
        BlockingCards->AddOrderLineQuantity(1001, Item("100"), 0, quantity);
    }
    CloseBlockingCards();
    struct Case {
        int firm;        // the line's customer: its own card does not count
        double balance;  // what the line leaves on the stock card
        std::string warning;
    };
    const Case cases[] = {
        {15, 5.99, "Blokováno 6.00, zůstatek 5.99 je však menší"},
        {15, 6.00, ""},
        {16, 3.00, "Blokováno 4.00, zůstatek 3.00 je však menší"},
        {17, 9.50, "Blokováno 10.00, zůstatek 9.50 je však menší"},
        {17, -2.00, "Blokováno 10.00, zůstatek -2.00 je však menší"},
        {17, 10.00, ""},
    };
    for (const Case& c : cases) {
        const DocumentRecord line = IssueLine(1, 0, c.firm);
        // The expected texts are written in UTF-8 here and converted, because the function answers
        // in a code page.
        EXPECT_EQ(BlockedAboveBalance(line, {}, true, c.balance), Utf8ToCodePage(0, c.warning))
            << c.firm << " " << c.balance;
    }
    // An edit of the same line counts its own card out as well.
    EXPECT_EQ(BlockedAboveBalance(IssueLine(2, 0), IssueLine(1, 0), false, 5.0),
              Utf8ToCodePage(0, "Blokováno 6.00, zůstatek 5.00 je však menší"));
    // With blocking cards switched off, even a balance of 0 against 10 blocked pieces gives no
    // warning.
    GlobalSettings.blockingCardsNotUsed = true;
    EXPECT_EQ(BlockedAboveBalance(IssueLine(1, 0, 17), {}, true, 0), "");
    GlobalSettings.blockingCardsNotUsed = false;
}

// The last 23 characters of the line are two columns, 11 wide for the blocked quantity and 12 for
// the free one. Nothing blocked leaves the first column blank; 2 blocked of a balance of 5 shows
// 2.00 and 3.00.
TEST_F(BlockingCardsTest, TheStockListLineShowsBlockedAndFree) {
    ItemKeyConfig.stationItemNames = false;
    OpenBlockingCards();
    StockCardRecord card{};
    card.item.Assign(Item("100"), true);
    card.flags = 1;
    card.balanceQuantity = 5.0L;
    const std::string empty = StockListLine(card, 30, false, ' ', 1001, BlockingCards);
    EXPECT_EQ(empty.substr(empty.size() - 23), std::string(11, ' ') + "        5.00") << empty;
    BlockingCards->OrderFirm = 20;
    BlockingCards->AddOrderLineQuantity(1001, Item("100"), 26000001, 2);
    const std::string line = StockListLine(card, 30, false, ' ', 1001, BlockingCards);
    EXPECT_EQ(line.substr(line.size() - 23), "       2.00        3.00") << line;
    // A card of another item or warehouse is not counted.
    BlockingCards->ClearLineSums();
    // These two cards differ from the counted one in the warehouse or in the item alone, so the
    // sum must stay at 2.
    BlockingCards->AddOrderLineQuantity(1002, Item("100"), 26000001, 4);
    BlockingCards->ClearLineSums();
    BlockingCards->AddOrderLineQuantity(1001, Item("101"), 26000001, 4);
    EXPECT_DOUBLE_EQ(BlockingCards->BlockedByOthersFor(1001, Item("100")), 2);
}

// Sixty cards of quantity 1 are spread over the items 100 to 106 by n % 7. Item 103 gets n = 3,
// 10, ... 59, which makes nine cards and a sum of 9.
TEST_F(BlockingCardsTest, TheItemSumAllocatesNothing) {
    OpenBlockingCards();
    for (int n = 1; n <= 60; ++n) {
        BlockingCards->OrderFirm = n;
        BlockingCards->ClearLineSums();
        BlockingCards->AddOrderLineQuantity(1001, Item(std::to_string(100 + n % 7)), 26000000 + n,
                                            1);
    }
    BlockingCards->BlockedByOthersFor(1001, Item("103"));  // warms the index up
    // Counting starts after the first call has built what later calls reuse. The Item arguments
    // are made while counting is on, so they must not allocate either.
    gAllocations = 0;
    gCountAllocations = true;
    const double sum = BlockingCards->BlockedByOthersFor(1001, Item("103"));
    const double none = BlockingCards->BlockedByOthersFor(1001, Item("999"));
    // Switched off before the checks, as the test macros may allocate on their own.
    gCountAllocations = false;
    EXPECT_DOUBLE_EQ(sum, 9);
    EXPECT_DOUBLE_EQ(none, 0);
    EXPECT_EQ(gAllocations, 0);
}

// The last day of validity still counts, so a card valid until today stays and one valid until
// yesterday goes. A date of 0 stays as well, although it is the smallest number of the three.
TEST_F(BlockingCardsTest, TheDailyPurgeDropsExpiredCardsOnly) {
    OpenBlockingCards();
    struct Case {
        int customer;
        DateNum validUntil;
        bool kept;
    };
    const DateNum today = TodayNum();
    const std::vector<Case> cases = {
        {1, today, true}, {2, static_cast<DateNum>(today - 1), false}, {3, 0, true}};
    BlockingCardFile& file = *BlockingCards->CardFile();
    file.LockWhole();
    for (const Case& c : cases) {
        BlockingCardRecord card{};
        file.InitRecord(&card);
        card.key.Assign(BlockingCardKey(1001, Item("100"), 0, c.customer), true);
        card.quantity = 1.0L;
        card.validUntil = c.validUntil;
        file.InsertOrUpdate(&card);
    }
    file.UnlockWhole();
    // Closed before the file time is set back, since a later write would renew the time.
    CloseBlockingCards();
    // Written yesterday: the next open purges.
    std::filesystem::last_write_time(
        HostPath(BlockingCardFileName()),
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    // Makes sure the file really counts as old; otherwise the open below would have no reason to
    // purge and the test would prove nothing.
    ASSERT_TRUE(CardFileWrittenBeforeToday());
    OpenBlockingCards();
    // The purge has written the file, so it now carries today's time.
    EXPECT_FALSE(CardFileWrittenBeforeToday());
    for (const Case& c : cases)
        EXPECT_EQ(CardQuantity(BlockingCardKey(1001, Item("100"), 0, c.customer)) == 1, c.kept)
            << c.customer;
}

// The rebuild from the orders, stopped at each of its writes, leaves the
// cards as they were before it or as it makes them, never no file.
TEST_F(BlockingCardsTest, TheReinstallationStoppedAtAnyWriteLeavesTheOldCardsOrTheNew) {
    OrderOf(5);
    const std::string hand = BlockingCardKey(1001, Item("100"), 0, 15);
    {
        BlockingCardFile& file = *BlockingCards->CardFile();
        file.LockWhole();
        BlockingCardRecord card{};
        file.InitRecord(&card);
        card.key.Assign(hand, true);
        card.quantity = 2.0L;
        file.InsertOrUpdate(&card);
        // A card of the order that the lines no longer reserve: dropped.
        BlockingCardRecord stale{};
        file.InitRecord(&stale);
        stale.key.Assign(BlockingCardKey(1001, Item("200"), 26000012, 15), true);
        stale.quantity = 4.0L;
        file.InsertOrUpdate(&stale);
        file.UnlockWhole();
    }
    // The test lets go of its own handles, and the rebuild opens the order and card files itself.
    lines_.reset();
    orders_.reset();
    CloseBlockingCards();
    const std::string stale = BlockingCardKey(1001, Item("200"), 26000012, 15);
    bool finished = false;
    // Round n makes the nth write fail. The walk is finished once the rebuild succeeds with fewer
    // than n writes, which means that the fault was never reached. The limit of 100 keeps it from
    // running on for good, and the last check reports that case.
    for (std::int64_t n = 1; !finished && n < 100; ++n) {
        MessageBoxScript script;
        SetWriteFault(n, WriteFault::kFail);
        try {
            finished = RebuildCardsFromOrders(2026, 1) && WritesCounted() < n;
        } catch (const ProgramEnded&) {
        }
        // Taken off before the checks, so that they do not run under the fault.
        SetWriteFault(0, WriteFault::kNone);
        ASSERT_TRUE(FileOrFolderExists(BlockingCardFileName())) << "write " << n;
        // The hand-entered card and the order's card are the same in the old and the new file, so
        // they must be there after every round. The stale card tells the two files apart: 4 in the
        // old one, 0 after a finished rebuild.
        EXPECT_EQ(CardQuantity(hand), 2) << "write " << n;
        EXPECT_EQ(CardQuantity(key_), 5) << "write " << n;
        if (finished)
            EXPECT_EQ(CardQuantity(stale), 0);
        else
            EXPECT_EQ(CardQuantity(stale), 4) << "write " << n;
    }
    EXPECT_TRUE(finished);
}

// Three unsorted years give base 2024 and mask 1 << 2 = 4. Seven years lose 2019 and 2020, which
// gives base 2021 and mask 1 << 4 = 16.
TEST_F(BlockingCardsTest, TheReinstallationOffersTheLastFiveYearsTheNewestChecked) {
    for (const auto& [years, boxes] :
         {std::pair{std::vector<int>{2024, 2026, 2025}, 3},
          std::pair{std::vector<int>{2019, 2020, 2021, 2022, 2023, 2024, 2025}, 5}}) {
        int base = 0;
        std::uint16_t mask = 0;
        TReinstBloKar* dialog = BuildReinstallDialog(years, base, mask);
        EXPECT_EQ(static_cast<int>(dialog->RokyBox->Boxes().size()), boxes);
        EXPECT_EQ(base, boxes == 3 ? 2024 : 2021);
        EXPECT_EQ(mask, 1u << (boxes - 1));
        EXPECT_EQ(dialog->RokyBox->Boxes().back()->text().toStdString(),
                  boxes == 3 ? "2026" : "2025");
        TDialogSet::ReleaseDialog(dialog);
    }
}

}  // namespace
}  // namespace kavlen
