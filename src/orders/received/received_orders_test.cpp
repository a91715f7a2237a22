// The year's order list: the proposed number, the take-in of mailbox
// batches (checks, archive, refusals, a claim held by a dead station) and the
// carry-over of open orders into January.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/files/file_helpers.h"
#include "base/storage/rda_file.h"
#include "orders/received/orders_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "platform/file_system.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::Item;

using testing::Batch;

class ReceivedOrdersTest : public testing::OrdersTest {
protected:
    void SetUp() override {
        testing::OrdersTest::SetUp();
        std::filesystem::create_directories(File("VJ"));
        ProductFolder = VjDataDirectory = "F:\\VJ\\";
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        for (int number : {15, 16})
            partner_test::AppendPartner(number, "Odberatel " + std::to_string(number));
        partner_calls::OpenRegister();
    }
    void TearDown() override {
        partner_calls::CloseRegister();
        testing::OrdersTest::TearDown();
    }
    std::string BatchName() const {
        return WorkingPeriod.YearDataDir + "NOVEOB00.DAT";
    }  // as a sender names it
    std::vector<std::string> Archived() const {
        std::vector<std::string> names;
        const std::filesystem::path folder = HostPath(WorkingPeriod.YearDataDir + "Archiv.Obj");
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Each live order's lines (item, quantity, note) in chain order.
    std::string Contents() {
        TObjednavky orders(26, false);
        std::string text;
        for (std::int32_t i = 0; i < orders.Count(); ++i) {
            OrderRecord order{};
            order.key.Assign(orders.KeyAt(i), true);
            bool found = false;
            orders.Orders().ReadIS(&order, found);
            text += "[" + order.key.Str() + " " + std::to_string(order.customer) + " f" +
                    std::to_string(order.flags) + "]";
            TPolozkyObj lines(26, order);
            for (std::int32_t n = 0; n < lines.Count(); ++n) {
                OrderLineRecord line{};
                lines.ReadLine(n, line);
                text += " " + StripChar('R', ' ', ItemKeyText(line.item.View())) + "x" +
                        std::to_string(static_cast<int>(line.quantity.ToDouble()));
                const std::string note = lines.ReadNote(line.noteLink);
                if (!note.empty()) text += "(" + note + ")";
            }
            text += "\n";
        }
        return text;
    }
};

TEST_F(ReceivedOrdersTest, TheNextNumberFollowsTheHighestKeyOfThePrefix) {
    {
        auto file = OpenOrderFile(26);
        testing::StoreOrder(*file, 7, 15);
        testing::StoreOrder(*file, 12, 15);
        OrderRecord other{};
        file->InitRecord(&other);
        other.key.Assign("AB000050", true);
        file->LockWhole();
        file->InsertOrUpdate(&other);
        file->UnlockWhole();
    }
    TObjednavky orders(26, false);
    EXPECT_EQ(orders.ProposedKey(), "      13");
    OrderSourceCode = "AB";
    EXPECT_EQ(orders.ProposedKey(), "      51");
    OrderSourceCode = "CD";
    EXPECT_EQ(orders.ProposedKey(), "       1");
}

// The list reads the lines of every order it shows through one line file it
// keeps open: lines another station appends later still show.
TEST_F(ReceivedOrdersTest, TheListShowsLinesAppendedAfterItOpenedItsLineFile) {
    OrderRecord order{};
    {
        auto file = OpenOrderFile(26);
        order = testing::StoreOrder(*file, 7, 15);
    }
    TObjednavky orders(26, false);
    ASSERT_EQ(orders.Count(), 1);
    std::string text;
    orders.GetText(0, text);
    EXPECT_EQ(text.substr(0, 3), "   ");
    {
        auto file = OpenOrderFile(26);  // as another station holds it
        TPolozkyObj lines(26, order, file.get());
        testing::EnterLine(lines, 1001, "100", 2, "poznamka");
        testing::EnterLine(lines, 1001, "200", 1);
    }
    orders.GetText(0, text);
    EXPECT_EQ(text.substr(0, 3), " ! ");
    TPolozkyObj shown(orders.LineFile(), orders.CurrentOrder);
    EXPECT_EQ(shown.Count(), 2);
}

TEST_F(ReceivedOrdersTest, ABatchIsCheckedTakenInAndArchived) {
    OpenBlockingCards();
    Batch()
        .Note("before any order: ignored")
        .Order("  000012", 15, kOrderActive | kOrderCovered | kOrderHeld)
        .Line(1001, "100", 4)
        .Line(1001, "200", 2)
        .Note("pro dalsi radek")  // kept across the next order for its line
        .Order("  000012", 15)    // again: refused as existing
        .Order("  00001X", 15)    // not six digits
        .Line(1001, "300", 9)
        .Order("  000013", 99)  // unknown customer
        .Line(1001, "300", 9)
        .Order("  000014", 16)
        .Line(1002, "400", 3)
        .Line(1009, "100", 1)   // unknown warehouse
        .Line(1001, "100", -1)  // negative quantity
        .Write(BatchName());
    MessageBoxScript script;
    script.Answer(kResultOk);
    {
        TObjednavky orders(26);
        EXPECT_EQ(orders.Count(), 2);
    }
    CloseBlockingCards();
    EXPECT_EQ(Contents(), "[  000012 15 f5] " + testing::Shown("100") + "x4 " +
                              testing::Shown("200") + "x2\n" + "[  000014 16 f1] " +
                              testing::Shown("400") + "x3(pro dalsi radek)\n");
    std::vector<std::string> texts;
    for (const auto& box : script.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Nalezeny nové objednávky, provedu jejich přihrání."_win.str(),
                         "Objednávka č.   00001X nepřevzata."_win.str(),
                         "Objednávka č.   000013 nepřevzata."_win.str(),
                         FileToScreen("Položka "_kam.str() + testing::Shown("100") +
                                      " objednávky   000014 nepřevzata."_kam.str()),
                         FileToScreen("Položka "_kam.str() + testing::Shown("100") +
                                      " objednávky   000014 nepřevzata."_kam.str()),
                         "Objednávka 12 nepřevzata, neboiť již existuje!!!"_win.str(),
                     }));
    EXPECT_FALSE(FileOrFolderExists(BatchName()));
    const auto archived = Archived();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0].substr(0, 9), "NOVEOB00 ");
    EXPECT_EQ(archived[0].substr(archived[0].size() - 4), ".DAT");
    EXPECT_DOUBLE_EQ(testing::CardQuantity(BlockingCardKey(1001, Item("100"), 26000012, 15)), 4);
    EXPECT_DOUBLE_EQ(testing::CardQuantity(BlockingCardKey(1002, Item("400"), 26000014, 16)), 3);
}

// A batch line is taken in with the flags its sender set (a component line
// stays one); it is new here, and whether it is covered is counted anew
// (the sender's deletion marks go: see the test below).
TEST_F(ReceivedOrdersTest, ABatchLineKeepsItsSendersFlagsWithCoverageCountedAnew) {
    Batch()
        .Order("  000021", 15)
        .Line(1001, "100", 4, 5, static_cast<std::int16_t>(kLineSetComponent | kLineCovered))
        .Write(BatchName());
    MessageBoxScript script;
    script.Answer(kResultOk);
    { TObjednavky orders(26); }
    TObjednavky orders(26, false);
    ASSERT_EQ(orders.Count(), 1);
    OrderRecord order{};
    order.key.Assign(orders.KeyAt(0), true);
    bool found = false;
    orders.Orders().ReadIS(&order, found);
    TPolozkyObj lines(26, order);
    ASSERT_EQ(lines.Count(), 1);
    OrderLineRecord line{};
    lines.ReadLine(0, line);
    const std::int16_t flags = line.flags;  // packed record
    EXPECT_EQ(flags, kLineNew | kLineSetComponent);
}

TEST_F(ReceivedOrdersTest, ABatchOrderIsStoredAsEveryOrderWithItsDiscountOnItsLines) {
    // The order arrives with the marks 0x67 and a discount of 2.5 %; its
    // lines with the sender's flags 0x86.
    Batch()
        .Order("  000021", 15, 0x0067, 2.5)
        .Line(1001, "100", 1, 25.50, 0x0086)
        .Line(1001, "200", 1, 10.00, 0x0086)
        .Write(BatchName());
    MessageBoxScript script;
    script.Answer(kResultOk);
    { TObjednavky orders(26); }
    auto file = OpenOrderFile(26);
    OrderRecord order{};
    order.key.Assign("  000021", true);
    bool found = false;
    file->ReadIS(&order, found);
    ASSERT_TRUE(found);
    // Only the batch marks (0x60) and the sender's edit mark go; covered stays.
    EXPECT_EQ(static_cast<int>(order.flags), kOrderActive | kOrderCovered);
    TPolozkyObj lines(26, order);
    ASSERT_EQ(lines.Count(), 2);
    const double expected[] = {24.86, 9.75};
    for (std::int32_t i = 0; i < 2; ++i) {
        OrderLineRecord line{};
        lines.ReadLine(i, line);
        EXPECT_EQ(static_cast<int>(line.flags), kLineNew) << i;
        EXPECT_DOUBLE_EQ(line.discount.ToDouble(), 2.5) << i;
        EXPECT_NEAR(line.netPrice.ToDouble(), expected[i], 1e-9) << i;
    }
}

TEST_F(ReceivedOrdersTest, ABrokenBatchIsKeptAsBadAndCancelLeavesTheBatch) {
    std::ofstream(HostPath(BatchName()), std::ios::binary) << std::string(151, '\x01');
    MessageBoxScript script;
    script.Answer(kResultCancel);
    { TObjednavky orders(26); }
    EXPECT_TRUE(FileOrFolderExists(BatchName())) << "Cancel leaves the batch";
    script.Answer(kResultOk);
    { TObjednavky orders(26); }
    EXPECT_FALSE(FileOrFolderExists(BatchName()));
    const auto archived = Archived();
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(archived[0].substr(archived[0].size() - 4), ".BAD");
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[2].text.rfind(
                  "Dávka nepřevzata - špatná struktura souboru. Opakujte přenos."_win.str(), 0),
              0u);
    EXPECT_NE(script.Boxes()[2].text.find(".BAD"), std::string::npos);
}

// Batches that cannot be whole: values beyond any order (two lines of 1e38,
// whose sum leaves the range of the reals), a batch cut after an order or
// after a note, and records of garbage with no order. Each is refused whole,
// set aside as .BAD with a message naming it, and the next opening is free.
TEST_F(ReceivedOrdersTest, ADamagedOrCutBatchIsRefusedWholeAndSetAside) {
    const std::string html = "<html><body>Chyba serveru</body></html>\n";
    std::string garbage;
    while (garbage.size() < 10 * sizeof(OrderBatchRecord)) garbage += html;
    garbage.resize(10 * sizeof(OrderBatchRecord));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
    } cases[] = {
        {"huge quantities",
         [](const std::string& n) {
             Batch().Order("  000012", 15).Line(1001, "100", 1e38).Line(1001, "100", 1e38).Write(n);
         }},
        {"cut after an order",
         [](const std::string& n) {
             Batch().Order("  000012", 15).Line(1001, "100", 4).Order("  000013", 16).Write(n);
         }},
        {"cut after a note",
         [](const std::string& n) {
             Batch().Order("  000012", 15).Line(1001, "100", 4).Note("k dalsimu").Write(n);
         }},
        {"garbage", [&](const std::string& n) { testing::WriteFileBytes(HostPath(n), garbage); }},
    };
    OpenBlockingCards();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Archiv.Obj"));
        c.write(BatchName());
        MessageBoxScript script;
        script.Answer(kResultOk);
        { TObjednavky orders(26); }
        EXPECT_EQ(Contents(), "");
        EXPECT_FALSE(FileOrFolderExists(BatchName()));
        EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB00.K*"));
        const auto archived = Archived();
        ASSERT_EQ(archived.size(), 1u);
        EXPECT_EQ(archived[0].substr(archived[0].size() - 4), ".BAD");
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(script.Boxes()[1].text.rfind(
                      "Dávka nepřevzata - špatná struktura souboru. Opakujte přenos."_win.str(), 0),
                  0u);
        EXPECT_NE(script.Boxes()[1].text.find(archived[0]), std::string::npos);
        // The next opening finds nothing left to take in.
        MessageBoxScript next;
        { TObjednavky orders(26); }
        EXPECT_TRUE(next.Boxes().empty());
    }
    CloseBlockingCards();
}

TEST_F(ReceivedOrdersTest, AnOrderLeftMarkedByAStoppedTakeInIsTakenInAnew) {
    // What a station killed inside an order leaves: the order marked, one
    // line of two written and booked, the batch under its claim.
    OpenBlockingCards();
    {
        auto file = OpenOrderFile(26);
        OrderRecord order = testing::StoreOrder(*file, 12, 15);
        order.flags = static_cast<std::int16_t>(order.flags | kOrderTakingIn);
        file->LockWhole();
        file->InsertOrUpdate(&order);
        file->UnlockWhole();
        BlockingCards->OrderFirm = 15;
        TPolozkyObj lines(26, order, file.get());
        testing::EnterLine(lines, 1001, "100", 4);
    }
    Batch()
        .Order("  000012", 15)
        .Line(1001, "100", 4)
        .Line(1001, "200", 2)
        .Write(WorkingPeriod.YearDataDir + "NOVEOB00.K0000DEAD");
    MessageBoxScript script;
    script.Answer(kResultOk);
    { TObjednavky orders(26); }
    ASSERT_EQ(script.Boxes().size(), 1u) << script.Boxes().back().text;
    CloseBlockingCards();
    EXPECT_EQ(Contents(),
              "[  000012 15 f1] " + testing::Shown("100") + "x4 " + testing::Shown("200") + "x2\n");
    EXPECT_DOUBLE_EQ(testing::CardQuantity(BlockingCardKey(1001, Item("100"), 26000012, 15)), 4);
    EXPECT_EQ(Archived().size(), 1u);
}

TEST_F(ReceivedOrdersTest, JanuaryCarriesOpenOrdersWithTheirOpenLinesOnly) {
    {
        auto file = OpenOrderFile(25);
        const OrderRecord open = testing::StoreOrder(*file, 3, 15);
        const OrderRecord done = testing::StoreOrder(*file, 4, 15);
        TPolozkyObj lines(25, open, file.get());
        testing::EnterLine(lines, 1001, "100", 5, "zbyva");
        testing::EnterLine(lines, 1001, "200", 5);
        OrderLineRecord line{};
        lines.ReadLine(1, line);
        line.covered = 5.0L;
        lines.WriteLineAt(1, line);
        TPolozkyObj all(25, done, file.get());
        testing::EnterLine(all, 1001, "300", 1);
        all.ReadLine(0, line);
        line.covered = 1.0L;
        all.WriteLineAt(0, line);
    }
    testing::SetPeriod(1, 2026);
    EnsureReceivedOrderFiles();
    EXPECT_EQ(Contents(), "[  000003 15 f1] " + testing::Shown("100") + "x5(zbyva)\n");
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The year's order file with orders 1..count written in one run, as a year
// of many orders leaves it.
void FillOrderFile(std::int32_t count) {
    OrderFile file;
    file.Year2 = 26;
    file.RewriteSE(OrderIndexFileName(26, 1), kOrderRecLen, kOrderBlockFactor, file.Header);
    std::vector<OrderRecord> orders(static_cast<std::size_t>(count));
    for (std::int32_t o = 1; o <= count; ++o) {
        OrderRecord& order = orders[static_cast<std::size_t>(o - 1)];
        file.InitRecord(&order);
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), o), true);
        order.customer = 15;
    }
    file.WriteSERun(orders.data(), count, sizeof(OrderRecord));
    file.CloseIS();
}

// A batch of orders `from`..`to` (numbers), one line each.
void WriteOrders(const std::string& name, std::int32_t from, std::int32_t to) {
    testing::Batch batch;
    for (std::int32_t o = from; o <= to; ++o)
        batch.Order(OrderKeyOf(OrderKeyPrefix(), o), 15).Line(1001, "100", 1);
    batch.Write(name);
}

std::int32_t OrderCount() {
    TObjednavky orders(26, false);
    return orders.Count();
}

// The order file holds at most 65,534 records and a full one ends the
// program: a batch with more new orders than the room left is refused whole
// before anything is taken in, named with its numbers and set aside; one that
// fits exactly is taken in, and its orders already in the file (counted in no
// room) give one box for the whole batch.
TEST_F(ReceivedOrdersTest, ABatchThatDoesNotFitTheOrderFileIsRefusedWholeBeforeTheTakeIn) {
    const std::int32_t filled = kIndexedMaxRecords - 4;
    FillOrderFile(filled);
    // 7 already there, 5 new for a room of 4.
    WriteOrders(BatchName(), filled - 6, filled + 5);
    {
        MessageBoxScript script;
        script.Answer(kResultOk);
        { TObjednavky orders(26); }
        ASSERT_EQ(script.Boxes().size(), 2u);
        const std::string& text = script.Boxes()[1].text;
        for (const char* part : {"NOVEOB00", " 5 ", " 4 ", "65534", "KVO01", ".BAD"})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        EXPECT_EQ(text.rfind("Dávka NOVEOB00 nepřevzata"_win.str(), 0), 0u) << text;
    }
    EXPECT_EQ(OrderCount(), filled);
    EXPECT_FALSE(FileOrFolderExists(BatchName()));
    EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB00.*"));
    ASSERT_EQ(Archived().size(), 1u);
    EXPECT_EQ(Archived()[0].substr(Archived()[0].size() - 4), ".BAD");

    WriteOrders(BatchName(), filled - 6, filled + 4);
    {
        MessageBoxScript script;
        script.Answer(kResultOk);
        { TObjednavky orders(26); }
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        const std::string first = std::to_string(filled - 6);
        EXPECT_EQ(
            texts,
            (std::vector<std::string>{
                "Nalezeny nové objednávky, provedu jejich přihrání."_win.str(),
                FileToScreen("Objednávky "_kam.str() + first + ", " + std::to_string(filled - 5) +
                             ", " + std::to_string(filled - 4) + ", " + std::to_string(filled - 3) +
                             ", " + std::to_string(filled - 2) +
                             " a dalších 2 (celkem 7) z dávky "
                             "NOVEOB00 nepřevzaty, neboť "
                             "již existují!!!"_kam.str()),
            }));
    }
    EXPECT_EQ(OrderCount(), kIndexedMaxRecords);
}

// A claim taken in once more after its holder died, and left again (the
// take-in stopped the program twice): the next opening sets it aside unread
// and says so, and the opening after it is free.
TEST_F(ReceivedOrdersTest, ABatchWhoseTakeInStoppedTwiceIsSetAsideNotTakenInAgain) {
    OpenBlockingCards();
    WriteOrders(WorkingPeriod.YearDataDir + "NOVEOB00.R0000DEAD", 12, 13);
    {
        MessageBoxScript script;
        script.Answer(kResultOk);
        { TObjednavky orders(26); }
        ASSERT_FALSE(script.Boxes().empty());
        const std::string& text = script.Boxes().back().text;
        EXPECT_EQ(
            text.rfind(
                "Dávka NOVEOB00 nepřevzata - její převzetí se už dvakrát přerušilo"_win.str(), 0),
            0u)
            << text;
        EXPECT_NE(text.find(".BAD"), std::string::npos);
    }
    CloseBlockingCards();
    EXPECT_EQ(Contents(), "");
    EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB00.*"));
    ASSERT_EQ(Archived().size(), 1u);
    MessageBoxScript next;
    { TObjednavky orders(26); }
    EXPECT_TRUE(next.Boxes().empty());
}

}  // namespace
}  // namespace kavlen
