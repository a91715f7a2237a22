// Stations posting packaging lines into one month at once, and a posting
// that meets a rebuild of the month: real second processes.

#include <gtest/gtest.h>

#include <map>

#include "agendas/packaging/packaging_carry_over.h"
#include "agendas/packaging/packaging_test_support.h"
#include "core/program/working_period.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::CardFileHost;
using testing::PackagingLine;
using testing::ReadCards;

// Both stations go through the same six keys again and again, so that their postings meet on the
// same cards.
constexpr int kLinesPerStation = 500;

// A child is a process of its own and doesn't run the fixture's SetUp. The group and the items
// must be the same as in PackagingTest, or the child would post under other settings than the
// parent checks.
void SetUpPackagingStation() {
    testing::SetUpStation();
    BusinessConfig.receivedPackagingGroup = 90;
    BusinessConfig.packagingItems = "K1:K2:K3";
}

// Line i of a station: partners 12, 13, 14 and items K1, K2 in turn, a
// receipt or an issue.
DocumentRecord StationLine(int station, int i) {
    // The line depends on station and i alone, so the parent can work out the same lines again.
    // For station 1 and i = 7 it is partner 13, item K1, quantity 1 + 8 % 5 = 4 and, as 7 % 4 is
    // 3, an issue with the amount 40.
    const int partner = 12 + i % 3;
    const char* item = (i / 3) % 2 == 0 ? "K1" : "K2";
    const double quantity = 1 + (i + station) % 5;
    return i % 4 == 3 ? PackagingLine(55, partner, item, quantity, quantity * 10, 2.5)
                      : PackagingLine(10, partner, item, quantity, quantity * 10);
}

KAVLEN_TEST_CHILD(PackagingPoster) {
    SetUpPackagingStation();
    const int station = std::stoi(args.at(0));
    testing::TellParent("open");
    // Waiting here lets the parent start both stations together, once each has finished its
    // set-up.
    testing::WaitForParent();
    for (int i = 0; i < kLinesPerStation; ++i) {
        const DocumentRecord line = StationLine(station, i);
        PostPackagingLine(line, line, 201);
    }
    testing::TellParent("ok");
    return 0;
}

class PackagingStationsTest : public testing::PackagingTest {};

TEST_F(PackagingStationsTest, TwoStationsPostingAtOnceLoseNoLine) {
    testing::ChildProcess first("PackagingPoster", {"1"}), second("PackagingPoster", {"2"});
    ASSERT_EQ(first.ReadLine(), "open");
    ASSERT_EQ(second.ReadLine(), "open");
    first.WriteLine("go");
    second.WriteLine("go");
    EXPECT_EQ(first.ReadLine(), "ok");
    EXPECT_EQ(second.ReadLine(), "ok");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);

    // The sum of every line of a key, as one card each.
    std::map<std::string, PackagingCardRecord> expected;
    // The same ApplyPackagingLine adds up the lines in memory, so a difference points to a posting
    // lost in the shared file and not to the arithmetic.
    for (int station : {1, 2})
        for (int i = 0; i < kLinesPerStation; ++i) {
            const DocumentRecord line = StationLine(station, i);
            const std::string key = PackagingCardKey(line.firm, line.warehouse, line.item.View());
            PackagingCardRecord& card = expected[key];
            card.key.Assign(key, true);
            ApplyPackagingLine(card, line, +1);
        }
    std::vector<std::string> lines;
    // The map runs in byte order of the keys, the order in which the cards are expected from the
    // file. The opening values stay 0.00, as only movements were posted.
    for (const auto& [key, card] : expected) {
        char text[200];
        std::snprintf(text, sizeof text, " 7 0.00 0.00 %.2f %.2f 0.00 0.00 %.2f %.2f",
                      static_cast<double>(static_cast<long double>(card.receivedQuantity)),
                      static_cast<double>(static_cast<long double>(card.receivedAmount)),
                      static_cast<double>(static_cast<long double>(card.providedQuantity)),
                      static_cast<double>(static_cast<long double>(card.providedAmount)));
        std::string hex;
        // Taken as unsigned, since a byte from 80 hex up could otherwise be sign-extended and
        // print more than two digits.
        for (unsigned char c : key) {
            char h[3];
            std::snprintf(h, sizeof h, "%02x", c);
            hex += h;
        }
        lines.push_back(hex + text);
    }
    // Three partners with two items each.
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(ReadCards(CardFileHost()), lines);
}

// A posting while another station rebuilds the month waits, and then posts
// into the rebuilt file.
KAVLEN_TEST_CHILD(PostOneLine) {
    SetUpPackagingStation();
    testing::TellParent("open");
    const DocumentRecord line = PackagingLine(10, 12, "K1", 2, 20);
    PostPackagingLine(line, line, 201);
    // Sent only once the posting has returned, so the parent sees a waiting child as silence.
    testing::TellParent("posted");
    return 0;
}

TEST_F(PackagingStationsTest, APostingWaitsForTheRebuildAndPostsIntoTheNewFile) {
    const DocumentRecord first = PackagingLine(10, 12, "K1", 5, 50);
    PostPackagingLine(first, first, 201);
    const std::string name =
        PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    PackagingRebuildGuard guard;
    // Held before the child is started, so its posting can't get in ahead of the rebuild.
    ASSERT_TRUE(guard.Hold(name, true));
    testing::ChildProcess other("PostOneLine");
    ASSERT_EQ(other.ReadLine(), "open");
    // An empty answer means that the time ran out with nothing sent.
    EXPECT_EQ(other.ReadLine(1500), "") << "the posting waits while the month is rebuilt";
    // The rebuild: one card of partner 13 in place of the month's file.
    PackagingCardRecord card{};
    card.key.Assign(PackagingCardKey(13, 1001, "K1"), true);
    card.receivedQuantity = 1.0L;
    ASSERT_TRUE(ReplacePackagingCardFile(name, [&](TPackagingCardFile& out) {
        out.WriteSE(&card);
        return true;
    }));
    // The child can go on only after this, so its "posted" must not be awaited earlier.
    guard.Release();
    EXPECT_EQ(other.ReadLine(), "posted");
    EXPECT_EQ(other.Wait(), 0);
    // Partner 12 has 2 for 20 and not 7 for 70: the first receipt of 5 went away with the old
    // file, and the child's line made a new card in the rebuilt one beside partner 13's.
    EXPECT_EQ(
        ReadCards(CardFileHost()),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 2.00 20.00 0.00 0.00 0.00 0.00",
                                  "001301001f4b31 7 0.00 0.00 1.00 0.00 0.00 0.00 0.00 0.00"}));
}

}  // namespace
}  // namespace kavlen
