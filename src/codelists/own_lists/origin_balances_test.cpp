// Balances by country of origin: postings, carry-over into a new month, the
// pick list of an item's balances, and stations posting and opening at once.

#include "codelists/own_lists/origin_balances.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "core/program/core_test_fixture.h"
#include "core/program/document_record.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// The stations started as child processes use this same constant, so parent and children work on
// the same month files.
constexpr const char* kWarehouse = "01/005";

// The country list every station reads; written once, by the first station.
void WriteCountries() {
    // Only countries 1, 4 and 5 are listed. Number 77 is absent, which lets the first test show
    // the code a posting gets when its country is not in the list.
    std::filesystem::create_directories(HostPath("C:\\PRG"));
    std::ofstream(HostPath("C:\\PRG\\CIS_ZEME.TXT"), std::ios::binary)
        << "001|AT|Rakousko\r\n004|DE|Nemecko\r\n005|DK|Dansko\r\n";
}

// Sets the globals a process needs before it opens an origin file. The fixture and the child
// process both call it, because a child starts with globals of its own. The country list must
// already be on disk, since the last step loads it.
void PrepareStation() {
    DataDirectory = "F:\\FIRMA";
    ProgramDirectory = "C:\\PRG\\";
    testing::SetPeriod(1, 2026);
    // Both years need a directory: January 2026 is carried from December 2025, which lies in the
    // directory of year 25.
    std::filesystem::create_directories(HostPath(YearDataDir("26")));
    std::filesystem::create_directories(HostPath(YearDataDir("25")));
    LoadCountriesOfOrigin();
}

std::string Item(std::string_view text) {
    return ItemKeyFromText(text);
}

// The stored record of an item and country; false when there is none.
bool ReadBalance(TOriginBalanceFile& file, std::string_view item, int country,
                 OriginBalanceRecord& r) {
    // The buffer serves both ways: its key says what to look for, and a found record is read over
    // it. Clearing it first keeps amounts of an earlier read out of the comparison.
    r = OriginBalanceRecord{};
    r.key.Assign(OriginKey(item, country));
    bool found = false;
    file.ReadIS(&r, found);
    return found;
}

// The mapped drives are a member, so they are constructed before SetUp writes its first file and
// outlive TearDown.
class OriginBalanceTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteCountries();
        PrepareStation();
    }
    void TearDown() override {
        // Runs also after a failed ASSERT has left a test early, so an origin file or pick list
        // left open there does not reach the next test.
        FreeOriginBalanceLookup();
        CloseOriginFile();
        FreeCountriesOfOrigin();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(OriginBalanceTest, ReceiptsAndIssuesMakeTheBalanceAndAnIssueWithoutARecordPostsNothing) {
    OpenOriginFile(kWarehouse, 1, 26);
    ASSERT_TRUE(CurrentOriginFile);
    TOriginBalanceFile& f = *CurrentOriginFile;
    const std::string item = Item("1234");
    // Type 20 counts as a receipt and type 60 as an issue, so country 4 ends with 0 + 10 - 3 = 7.
    PostOriginBalance(f, item, 4, 20, 10);
    PostOriginBalance(f, item, 4, 60, 3);
    PostOriginBalance(f, item, 5, 60, 2);   // DK: no record
    PostOriginBalance(f, item, 0, 20, 9);   // unknown origin: never posted
    PostOriginBalance(f, item, 77, 20, 6);  // not in the list: "CZ"
    // Type 1 raises both opening amounts. Posting 5 and reversing 2 leaves 3 in each, and the
    // balance is 3 as well, not 6, because the second opening amount stays out of it.
    PostOriginBalance(f, item, 1, 1, 5);
    ReverseOriginBalance(f, item, 1, 1, 2);
    ReverseOriginBalance(f, Item("999"), 1, 20, 2);  // nothing to reverse
    OriginBalanceRecord r;
    ASSERT_TRUE(ReadBalance(f, item, 4, r));
    EXPECT_EQ(static_cast<long double>(r.receipts), 10);
    EXPECT_EQ(static_cast<long double>(r.receiptsMonth), 10);
    EXPECT_EQ(static_cast<long double>(r.issuesMonth), 3);
    EXPECT_EQ(static_cast<long double>(r.balance), 7);
    EXPECT_FALSE(ReadBalance(f, item, 5, r));
    EXPECT_FALSE(ReadBalance(f, Item("999"), 1, r));
    ASSERT_TRUE(ReadBalance(f, item, 77, r));
    // The item takes the first 15 characters of the key, so the country code starts at index 15.
    EXPECT_EQ(r.key.Str().substr(15), "CZ");
    ASSERT_TRUE(ReadBalance(f, item, 1, r));
    EXPECT_EQ(static_cast<long double>(r.opening), 3);
    EXPECT_EQ(static_cast<long double>(r.openingSecond), 3);
    EXPECT_EQ(static_cast<long double>(r.balance), 3);
    EXPECT_EQ(f.TotalRecords(), 3) << "DE, CZ and AT";
}

TEST_F(OriginBalanceTest, JanuaryCarriesDecemberOfTheYearBeforeWithMonthTotalsAtZero) {
    // December is posted and closed first, so that opening January finds no file of its own and
    // has a month to carry from.
    OpenOriginFile(kWarehouse, 12, 25);
    PostCurrentOrigin(Item("1234"), 4, 20, 10);
    PostCurrentOrigin(Item("1234"), 4, 60, 3);
    CloseOriginFile();
    OpenOriginFile(kWarehouse, 1, 26);
    OriginBalanceRecord r;
    ASSERT_TRUE(ReadBalance(*CurrentOriginFile, Item("1234"), 4, r));
    // Only the two month totals start again at 0. The totals since the opening stay at 10 and 3,
    // which keeps the balance at 7.
    EXPECT_EQ(static_cast<long double>(r.receiptsMonth), 0);
    EXPECT_EQ(static_cast<long double>(r.issuesMonth), 0);
    EXPECT_EQ(static_cast<long double>(r.receipts), 10);
    EXPECT_EQ(static_cast<long double>(r.issues), 3);
    EXPECT_EQ(static_cast<long double>(r.balance), 7);
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(YearDataDir("26"))))
        EXPECT_EQ(entry.path().filename().string().find("$$"), std::string::npos)
            << "no work file left";
}

TEST_F(OriginBalanceTest, PickListOfBalancesAndTheCountryOfAnOrderLine) {
    OpenOriginFile(kWarehouse, 1, 26);
    PostCurrentOrigin(Item("1234"), 4, 20, 7);
    PostCurrentOrigin(Item("1234"), 1, 20, 3);
    // Items 1235 and 1233 are the neighbours of 1234 on either side, so a list that reads beyond
    // its own item would show a line too many.
    PostCurrentOrigin(Item("1235"), 5, 20, 4);
    PostCurrentOrigin(Item("1233"), 5, 20, 4);
    // Builds the list as a local object, so the program-wide lookup is not touched and each call
    // starts afresh.
    const auto lines = [](std::string_view item, long double quantity) {
        TLookupMSSP list(item, quantity);
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < list.Count(); ++i) out.push_back(list.LineAt(i));
        return out;
    };
    // The balances 3 and 7 cover the quantity 10 exactly, so no line of unknown origin appears.
    EXPECT_EQ(lines(Item("1234"), 10),
              (std::vector<std::string>{"  1 AT Rakousko                3.00",
                                        "  4 DE Nemecko                 7.00"}));
    // Of 12 asked for, the balances cover 3 + 7 = 10. The remaining 2 stand on a line of country
    // 0, placed before the countries.
    const auto twelve = lines(Item("1234"), 12);
    ASSERT_EQ(twelve.size(), 3u);
    EXPECT_EQ(twelve[0], "  0    Původ neznámý"_kam.str() + "     " + "      2.00");
    EXPECT_EQ(lines(Item("9999"), 5).size(), 1u);

    DocumentRecord line{};
    line.item.Assign(Item("1235"));
    line.costPlant = 2000;
    // Item 1235 has 4 from country 5 alone, which covers the quantity, so 2000 becomes 2005.
    AssignOriginFromBalances(line, 4);
    EXPECT_EQ(line.costPlant, 2005) << "one possible country, the thousands kept";
    line.item.Assign(Item("1234"));
    AssignOriginFromBalances(line, 10);
    EXPECT_EQ(line.costPlant, 2005) << "two countries: unchanged";
}

// One station in a process of its own: it takes the month and the number of postings as arguments
// and adds 1 to the same item and country each time.
KAVLEN_TEST_CHILD(OriginStation) {
    PrepareStation();
    MessageBoxScript script;
    const int month = std::stoi(args.at(0));
    const int count = std::stoi(args.at(1));
    // Preparation is finished before the parent is told. The file is opened only after the
    // parent's answer, so the opening itself, and with it the making of a new month, is part of
    // the race.
    testing::TellParent("ready");
    testing::WaitForParent();
    OpenOriginFile(kWarehouse, month, 26);
    for (int i = 0; i < count; ++i) PostCurrentOrigin(Item("1234"), 4, 20, 1);
    CloseOriginFile();
    testing::TellParent("done");
    return 0;
}

TEST_F(OriginBalanceTest, TwoStationsPostingAtOnceAndOpeningANewMonthAtOnceLoseNoPosting) {
    OpenOriginFile(kWarehouse, 1, 26);
    PostCurrentOrigin(Item("1234"), 4, 20, 100);
    // January has to be closed with its 100 posted before the children start, as the final sums
    // count on it.
    CloseOriginFile();
    // January exists: both post into it; February does not: both carry January.
    for (const char* month : {"1", "2"}) {
        testing::ChildProcess a("OriginStation", {month, "500"});
        testing::ChildProcess b("OriginStation", {month, "500"});
        // Neither station gets its signal until both have reported, otherwise the first could
        // finish before the second begins.
        ASSERT_EQ(a.ReadLine(), "ready");
        ASSERT_EQ(b.ReadLine(), "ready");
        a.WriteLine("go");
        b.WriteLine("go");
        EXPECT_EQ(a.ReadLine(), "done");
        EXPECT_EQ(b.ReadLine(), "done");
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
        OpenOriginFile(kWarehouse, std::stoi(month), 26);
        // Both stations post to one key, so a second record would mean that their work was not
        // added together.
        EXPECT_EQ(CurrentOriginFile->TotalRecords(), 1) << "month " << month;
        CloseOriginFile();
    }
    OpenOriginFile(kWarehouse, 2, 26);
    OriginBalanceRecord r;
    ASSERT_TRUE(ReadBalance(*CurrentOriginFile, Item("1234"), 4, r));
    // Two stations with 500 postings each make 1000 for the month. The balance adds what January
    // left, 100 + 1000, and so comes to 2100; a carry-over that replaced the winner's file would
    // give less.
    EXPECT_EQ(static_cast<long double>(r.receiptsMonth), 1000) << "no posting of February lost";
    EXPECT_EQ(static_cast<long double>(r.balance), 2100);
    EXPECT_EQ(CurrentOriginFile->TotalRecords(), 1);
    for (const auto& entry : std::filesystem::directory_iterator(HostPath(YearDataDir("26"))))
        EXPECT_EQ(entry.path().filename().string().find("$$"), std::string::npos)
            << "no work file left";
}

}  // namespace
}  // namespace kavlen
