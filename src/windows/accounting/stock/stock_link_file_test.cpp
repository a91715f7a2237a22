// The link file's records, field by field, as a reader of the NEW table
// format sees them; the price difference of received invoices; the walk over
// the station letters.

#include <gtest/gtest.h>

#include "accounting/stock/stock_accounting.h"
#include "accounting/stock/stock_link_file.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/write_faults.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/accounting/stock/stock_transfer_test_support.h"

namespace kavlen {
namespace {

using namespace stock_transfer_test;

// A station writing the month's link file with a write fault armed.
KAVLEN_TEST_CHILD(StockLinkTransferWithFault) {
    // A child process does not share the fixture's state, so the station, the movement types and
    // the definition are set up again. Types 5 and 10 are the ones the parent's documents use.
    testing::SetUpStation();
    testing::UseMovementTypes({{5, 4}, {10, 1}});
    UseLinkDefinition();
    // The arguments are the mode and the number of the write, such as "count" "1" or "kill" "3".
    // Arming comes after the set-up, so that only writes from here on are concerned.
    testing::ArmWriteFault(args.at(0), args.at(1));
    TStockLinkWriter link;
    if (link.Create()) {
        TDocumentFile file;
        file.Init(WorkingPeriod.MonthText, 1);
        link.TransferDocuments(file);
        file.Done();
        link.Commit();
    }
    // The parent takes the number of write points from this line. A killed run does not get this
    // far.
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// The columns of the expected records in order: document number, movement type, account, opposite
// account, debit amount, credit amount and the invoice number, for which 999999 stands when the
// document has none.
constexpr const char* kPairFields = "CD|KS|MD|DL|KM|KD|VS";

class StockLinkTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The tests write and open the month's files themselves.
        CloseMonthDocumentFile();
        // 5 sale, 10 received invoice, 11 uninvoiced receipt, 30 goods to the shop, 80 transfer.
        testing::UseMovementTypes({{5, 4}, {10, 1}, {11, 2}, {30, 8}, {80, 0}});
        UseLinkDefinition();
        // Warehouse 01/001 holds material group 91 (price-difference group 2), 01/003 group 5
        // (group 1).
        std::ofstream out(HostPath(DataDirectory + "\\KVC04.DAT"),
                          std::ios::binary | std::ios::trunc);
        for (auto [code, group] : {std::pair{"01/001", 91}, std::pair{"01/003", 5}}) {
            WarehouseFileRecord record{};
            record.code = code;
            record.name = "Sklad";
            // Plant and centre return in the link records as ZV 1 and HS 7, unless the line or the
            // settings supply others.
            record.plant = 1;
            record.centre = 7;
            record.materialGroup = static_cast<std::uint8_t>(group);
            record.station = 1;  // the group is the warehouse's, not the item number's
            record.materialGroupStorage = 1;
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
        // The records may still be in the stream's buffer; they must be in the file before
        // CreateWarehouseList runs.
        out.close();
        CreateWarehouseList();
        TParamRecord& par = ParamRecord();
        // 0 lets price differences be posted; the test that switches them off sets 1.
        par.accountingTransferSetting = 0;
        par.priceDiffCentre = 0;
        par.priceDiffPerformanceOrJob = 917;
        // Two pairs, debit before credit: 111000 against 131000 and 501000 against 504000. A
        // difference is posted on both.
        const std::int32_t accounts[4] = {111000, 131000, 501000, 504000};
        std::copy(accounts, accounts + 4, par.priceDiffAccounts1);
    }
    void TearDown() override {
        FreeWarehouseList();
        DocumentTest::TearDown();
    }
    // The link file of the own letter's month file.
    static void WriteLink() {
        // The order is fixed: Create, the transfer, then Commit. The records gather in a work
        // file, and Commit renames it over the previous link file, so without Commit the old one
        // stays.
        TStockLinkWriter link;
        ASSERT_TRUE(link.Create());
        TDocumentFile file;
        file.Init(WorkingPeriod.MonthText, 1);
        link.TransferDocuments(file);
        file.Done();
        ASSERT_TRUE(link.Commit());
    }
    // The transfer over the documents; the link file's records.
    std::vector<std::string> Transfer(const std::vector<Doc>& docs,
                                      const char* fields = kPairFields) {
        // Replaces the own letter's month, so one test can call this repeatedly and each result
        // holds the given documents alone.
        WriteMonth(UserLetter, docs);
        WriteLink();
        return ReadLinkFile(fields);
    }
};

TEST_F(StockLinkTest, HeaderAndLineFieldsAsTheAccountingSystemReadsThem) {
    // One line with one pair of accounts gives the two records counted below. The row compared is
    // the debit side, with 100.00 in KM and 0.00 in KD.
    Doc d{.number = 101,
          .type = 5,
          .lines = {{.amount = 100, .md1 = 504000, .dal1 = 132000, .quantity = 2}}};
    d.dayMonth = 503;
    WriteMonth(UserLetter, {d});
    WriteLink();
    // Untrimmed: the widths are the link record's own.
    std::vector<std::string> args{"python3", kReadRdaNew, HostPath(LinkFilePath()),
                                  "DD",      "MM",        "DATUM",
                                  "VS",      "CD",        "KS",
                                  "CIF",     "P1",        "P2",
                                  "ICO",     "ZV",        "HS",
                                  "SC",      "MN",        "KM",
                                  "KD"};
    int code = -1;
    const std::string output = testing::ProgramOutput(args, &code);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("records 2\n"), std::string::npos) << output;
    // The document has no invoice number, so VS is 999999. The day 503 is split into DD 5 and MM
    // 3, and DATUM adds the year.
    EXPECT_NE(
        output.find("row  5| 3| 5.03.26|    999999|   101    | 5|  12|000 |123   |0       | 1|  7|"
                    "12345       |        2.00 |      100.00 |        0.00 "),
        std::string::npos)
        << output;
    // The name carries the year and month of the working period, 26 and 03.
    EXPECT_EQ(LinkFileName(), "SPKV2603.RDA");
}

// Each case: the month's documents and the link records they give (CD|KS|MD|DL|KM|KD|VS).
struct PairCase {
    // Also the last part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique.
    const char* name;
    // In the last case the group 2 invoice comes before the group 1 one, so accounts left over
    // from the first would show as a difference of 12 - 10 = 2.00 on the second.
    std::vector<Doc> docs;
    std::vector<std::string> records;
};

// A pair gives two records with the accounts swapped, one debit and one credit. If either account
// is 0, -1 or 1000000, the whole pair is left out. The shop's second pair carries the margin, here
// 2 pieces at 70 less the amount of 100, so 40.00. A received invoice is compared with the sum of
// its lines: 10.25 + 19.75 = 30 leaves no difference, while 33 - 30 = 3.00 is posted on both pairs
// of the settings. The transfer repeats its pair with the sides exchanged.
std::vector<PairCase> PairCases() {
    return {
        {"ZeroOrOutOfRangeAccountWritesNoPair",
         {{.number = 1,
           .type = 5,
           .invoice = 7,
           .lines = {{.amount = 10, .md1 = 0, .dal1 = 604000, .md2 = 1000000, .dal2 = 311000},
                     {.amount = 5, .md1 = -1, .dal1 = 604000}}}},
         {}},
        {"TheSecondPairOfAShopTypePostsTheMargin",
         {{.number = 2,
           .type = 30,
           .invoice = 8,
           .lines = {{.amount = 100,
                      .md1 = 132000,
                      .dal1 = 131000,
                      .md2 = 132100,
                      .dal2 = 388000,
                      .quantity = 2,
                      .salePrice = 70}}}},
         {"2|30|132000|131000|100.00|0.00|8", "2|30|131000|132000|0.00|100.00|8",
          "2|30|132100|388000|40.00|0.00|8", "2|30|388000|132100|0.00|40.00|8"}},
        {"ATransferYieldsBothSides",
         {{.number = 3, .type = 80, .lines = {{.amount = 50, .md1 = 132000, .dal1 = 131000}}}},
         {"3|80|132000|131000|50.00|0.00|999999", "3|80|131000|132000|0.00|50.00|999999",
          "3|80|131000|132000|50.00|0.00|999999", "3|80|132000|131000|0.00|50.00|999999"}},
        {"RecordsWithoutTheMovementBitOrCancelledWriteNothing",
         {{.number = 4,
           .type = 5,
           .invoice = 9,
           .lines = {{.amount = 10, .md1 = 504000, .dal1 = 132000},
                     {.amount = 20, .md1 = 504000, .dal1 = 132000, .flags = 0},
                     {.amount = 30,
                      .md1 = 504000,
                      .dal1 = 132000,
                      .flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled)}}}},
         {"4|5|504000|132000|10.00|0.00|9", "4|5|132000|504000|0.00|10.00|9"}},
        {"AnUninvoicedReceiptTakesTheHeaderFieldAsItsCreditSymbol",
         {{.number = 5,
           .type = 11,
           .headerValue = 4711,
           .lines = {{.amount = 10, .md1 = 132000, .dal1 = 321000}}}},
         {"5|11|132000|321000|10.00|0.00|999999", "5|11|321000|132000|0.00|10.00|4711"}},
        {"AnExactlyInvoicedReceiptWritesNoDifference",
         {{.number = 6,
           .type = 10,
           .invoice = 55,
           .invoicedPrice = 30,
           .lines = {{.amount = 10.25, .md1 = 132000, .dal1 = 321000},
                     {.amount = 19.75, .md1 = 132000, .dal1 = 321000}}}},
         {"6|10|132000|321000|10.25|0.00|55", "6|10|321000|132000|0.00|10.25|55",
          "6|10|132000|321000|19.75|0.00|55", "6|10|321000|132000|0.00|19.75|55"}},
        {"AReceivedInvoicePostsItsDifferenceOnBothPairs",
         {{.number = 7,
           .type = 10,
           .invoice = 56,
           .invoicedPrice = 33,
           .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000}}}},
         {"7|10|132000|321000|30.00|0.00|56", "7|10|321000|132000|0.00|30.00|56",
          "7|10|111000|131000|3.00|0.00|56", "7|10|131000|111000|0.00|3.00|56",
          "7|10|501000|504000|3.00|0.00|56", "7|10|504000|501000|0.00|3.00|56"}},
        {"AGroupOneInvoiceAfterAGroupTwoOnePostsNoDifference",
         {{.number = 8,
           .type = 10,
           .invoice = 57,
           .invoicedPrice = 31,
           .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000}}},
          {.number = 9,
           .type = 10,
           .invoice = 58,
           .invoicedPrice = 12,
           .warehouse = 1003,
           .lines = {{.amount = 10, .md1 = 132000, .dal1 = 321000}}}},
         {"8|10|132000|321000|30.00|0.00|57", "8|10|321000|132000|0.00|30.00|57",
          "8|10|111000|131000|1.00|0.00|57", "8|10|131000|111000|0.00|1.00|57",
          "8|10|501000|504000|1.00|0.00|57", "8|10|504000|501000|0.00|1.00|57",
          "9|10|132000|321000|10.00|0.00|58", "9|10|321000|132000|0.00|10.00|58"}},
    };
}

class StockLinkPairs : public StockLinkTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(StockLinkPairs, Records) {
    // The lists are compared whole, so an extra, missing or reordered record fails the case.
    EXPECT_EQ(Transfer(GetParam().docs), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Cases, StockLinkPairs, ::testing::ValuesIn(PairCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StockLinkTest, PriceDifferencesSwitchedOffWriteNothing) {
    ParamRecord().accountingTransferSetting = 1;
    const auto records = Transfer({{.number = 7,
                                    .type = 10,
                                    .invoice = 56,
                                    .invoicedPrice = 33,
                                    .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000}}}});
    // The line's own pair remains; the four records of the difference of 3.00 are gone.
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(StockLinkTest, TheDifferenceTakesTheCentreAndJobOfTheSettings) {
    ParamRecord().priceDiffCentre = 12;
    const auto records = Transfer({{.number = 7,
                                    .type = 10,
                                    .invoice = 56,
                                    .invoicedPrice = 33,
                                    .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000}}}},
                                  "HS|VY|ZA|KM");
    ASSERT_EQ(records.size(), 6u);
    // Records 0 and 1 are the line's pair, so 2 is the first of the difference. It takes centre 12
    // from the settings instead of the warehouse's 7, and 917 from priceDiffPerformanceOrJob.
    EXPECT_EQ(records[2], "12|917|0000|3.00");
    EXPECT_EQ(records[0], "7|0|0|30.00") << "the line keeps the warehouse's centre";
}

// A firm of kind "F" or "J" posts its warehouse's plant rather than the
// line's, natural accounts only with their option, and the price
// difference's performance as a job unless it keeps performances.
TEST_F(StockLinkTest, TheAccountingKindChoosesPlantNaturalAccountsAndThePerformanceField) {
    // The global pointer refers to this local object, so it has to be cleared before the function
    // ends.
    TNaturalAccounts natural;
    natural.rows = {"1000990009999990014"};  // type 10, any group and performance: 999001, kind 4
    NaturalAccounts = &natural;
    // The line's plant 5 differs from the warehouse's 1, so ZV shows which of the two was taken.
    const Doc receipt{.number = 7,
                      .type = 10,
                      .invoice = 56,
                      .invoicedPrice = 33,
                      .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000, .plant = 5}}};
    // Seven records where the natural account is posted, six where it is not: its record stands
    // alone, without an opposite one, between the line's pair and the four of the difference. The
    // difference's 917 appears in VY as a performance or in ZA as a job. In the first case the
    // natural account is posted although the option is off.
    const struct {
        const char* name;
        bool kind1, performances, naturalOption;
        std::vector<std::string> records;  // ZV|VY|ZA|MD|KM
    } cases[] = {
        {"A",
         false,
         false,
         false,
         {"5|0|0|132000|30.00", "5|0|0|321000|0.00", "5|0|0|999001|30.00", "5|917|0000|111000|3.00",
          "5|917|0000|131000|0.00", "5|917|0000|501000|3.00", "5|917|0000|504000|0.00"}},
        {"J",
         true,
         false,
         false,
         {"1|0|0|132000|30.00", "1|0|0|321000|0.00", "1|0|917|111000|3.00", "1|0|917|131000|0.00",
          "1|0|917|501000|3.00", "1|0|917|504000|0.00"}},
        {"J keeping performances",
         true,
         true,
         false,
         {"1|0|0|132000|30.00", "1|0|0|321000|0.00", "1|917|0000|111000|3.00",
          "1|917|0000|131000|0.00", "1|917|0000|501000|3.00", "1|917|0000|504000|0.00"}},
        {"F with natural accounts",
         true,
         false,
         true,
         {"1|0|0|132000|30.00", "1|0|0|321000|0.00", "1|0|0|999001|30.00", "1|0|917|111000|3.00",
          "1|0|917|131000|0.00", "1|0|917|501000|3.00", "1|0|917|504000|0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three switches are set for every case, so none is inherited from the case before.
        SinglePlantMode = c.kind1;
        ParamValues.performanceFieldKept = c.performances;
        SetProgramOption(kOptNaturalAccounts, c.naturalOption ? 1 : 0);
        EXPECT_EQ(Transfer({receipt}, "ZV|VY|ZA|MD|KM"), c.records);
    }
    // These are globals that outlive the test, so they go back to the values the other tests
    // expect.
    SinglePlantMode = false;
    ParamValues.performanceFieldKept = false;
    SetProgramOption(kOptNaturalAccounts, 0);
    NaturalAccounts = nullptr;
}

TEST_F(StockLinkTest, TheWalkOverTheLettersRestoresTheOwnLetterWhenAFileStopsIt) {
    WriteMonth("0",
               {{.number = 1, .type = 5, .lines = {{.amount = 1, .md1 = 504000, .dal1 = 132000}}}});
    WriteMonth("C",
               {{.number = 2, .type = 5, .lines = {{.amount = 2, .md1 = 504000, .dal1 = 132000}}}});
    std::vector<std::string> seen;
    // The walk switches UserLetter while it runs, and the callback reads it to record whose file
    // is open. The argument 2 takes in the other stations' letters, 1 the own letter alone.
    ForEachMonthDocumentFile(2, [&](TDocumentFile& file) {
        seen.push_back(UserLetter + std::to_string(file.DocumentCount()));
    });
    // An entry is the letter followed by its number of documents. The own letter A is visited
    // although it has none, while a letter without an entry here, such as B, is passed over.
    EXPECT_EQ(seen, (std::vector<std::string>{"01", "A0", "C1"}));
    EXPECT_EQ(UserLetter, "A");
    // The callback throws while the walk may have another letter set. The exception has to reach
    // the caller, and the own letter has to be back by then.
    EXPECT_THROW(
        ForEachMonthDocumentFile(2, [](TDocumentFile&) { throw std::runtime_error("unsound"); }),
        std::runtime_error);
    EXPECT_EQ(UserLetter, "A");
    seen.clear();
    ForEachMonthDocumentFile(1, [&](TDocumentFile&) { seen.push_back(UserLetter); });
    EXPECT_EQ(seen, std::vector<std::string>{"A"});
}

TEST_F(StockLinkTest, AStationKilledAtAnyWriteLeavesThePreviousLinkFileOrTheWholeNewOne) {
    WriteMonth(
        UserLetter,
        {{.number = 1,
          .type = 5,
          .invoice = 7,
          .lines = {{.amount = 10, .md1 = 504000, .dal1 = 132000},
                    {.amount = 20, .md1 = 504000, .dal1 = 132000, .md2 = 501000, .dal2 = 132000}}},
         {.number = 2,
          .type = 10,
          .invoice = 8,
          .invoicedPrice = 35,
          .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000}}}});
    {
        // Otherwise the counting run would include the writes that make the registry, later runs
        // would not repeat them, and the same n would mean a different write.
        TDocumentFile file;  // the registry is made once, before the walk
        file.Init(WorkingPeriod.MonthText, 1);
        file.Done();
    }
    std::filesystem::create_directories(HostPath(AccountingDataDirectory));
    const std::string previous = "the previous run's link file";
    // Puts a text in place that cannot be mistaken for a link file. The temporary stream is closed
    // at the end of the statement, so the content is on disk before a child starts.
    const auto putPrevious = [&] {
        std::ofstream(HostPath(LinkFilePath()), std::ios::binary) << previous;
    };
    putPrevious();
    int writes = 0;
    {
        // The run with "count" goes through to its end and reports its number of writes; its file
        // also serves as the reference for the whole new one.
        testing::ChildProcess counting("StockLinkTransferWithFault", {"count", "1"});
        writes = std::stoi(counting.ReadLine());
        EXPECT_EQ(counting.Wait(), 0);
    }
    // The later runs are compared with these bytes, so the same documents have to give an
    // identical file each time.
    const std::string whole = FileBytes(LinkFilePath());
    ASSERT_NE(whole, previous);
    // The table's appended records go out in blocks, so the write points are
    // few; the walk still stops at each of them.
    ASSERT_GT(writes, 3);
    // Counts from 1 up to and including the last write, so each write point of the counting run
    // gets a kill of its own.
    for (int n = 1; n <= writes; ++n) {
        putPrevious();
        testing::ChildProcess station("StockLinkTransferWithFault", {"kill", std::to_string(n)});
        station.ReadLine(30000);
        // 128 + 9 = 137 is the usual exit status of a process ended by signal 9, SIGKILL. Any
        // other status means the fault did not strike at this write.
        EXPECT_EQ(station.Wait(), 128 + 9) << "write " << n;
        const std::string now = FileBytes(LinkFilePath());
        EXPECT_TRUE(now == previous || now == whole) << "write " << n;
    }
    EXPECT_EQ(FileBytes(LinkFilePath()), previous)
        << "the last write is the rename; killed there, the old file stays";
    // The next run over what the killed one left: the whole new file, nothing beside it.
    ASSERT_TRUE(FileFound(LinkFileWorkPath()));
    // Create meets the work file the killed station left behind and has to manage with it.
    WriteLink();
    EXPECT_FALSE(ReadLinkFile("CD").empty());
    EXPECT_FALSE(FileFound(LinkFileWorkPath()));
}

TEST_F(StockLinkTest, TurnoversByAccountEqualTheLinkFileSums) {
    // The last line has no credit account, so the link file leaves it out. If the turnovers
    // counted its 0.5 on 132000, the comparison below would be off by far more than the tolerance.
    const std::vector<Doc> docs = {
        {.number = 2,
         .type = 30,
         .invoice = 8,
         .lines = {{.amount = 100,
                    .md1 = 132000,
                    .dal1 = 131000,
                    .md2 = 132100,
                    .dal2 = 388000,
                    .quantity = 2,
                    .salePrice = 70}}},
        {.number = 3, .type = 80, .lines = {{.amount = 50, .md1 = 132000, .dal1 = 131000}}},
        {.number = 7,
         .type = 10,
         .invoice = 56,
         .invoicedPrice = 33,
         .lines = {{.amount = 30, .md1 = 132000, .dal1 = 321000},
                   {.amount = 0.5, .md1 = 132000, .dal1 = 0}}},
    };
    std::map<std::string, std::pair<double, double>> sums;
    for (const std::string& row : Transfer(docs, "MD|KM|KD")) {
        // In "132000|100.00|0.00" the bars are at 6 and 13: the account stands before the first,
        // the debit between them and the credit behind the last.
        const auto bar1 = row.find('|'), bar2 = row.rfind('|');
        auto& s = sums[row.substr(0, bar1)];
        s.first += std::stod(row.substr(bar1 + 1, bar2 - bar1 - 1));
        s.second += std::stod(row.substr(bar2 + 1));
    }
    AccountTurnovers turnovers;
    TDocumentFile file;
    // Opens the month that Transfer has just written, so both sides come from the same documents.
    file.Init(WorkingPeriod.MonthText, 1);
    CollectAccountTurnovers(file, turnovers);
    file.Done();
    // Checked before the loop, because looking up an account in sums adds it when it is missing.
    ASSERT_EQ(turnovers.size(), sums.size());
    for (const auto& [account, t] : turnovers) {
        const auto& s = sums[std::to_string(account)];
        EXPECT_NEAR(t.first, s.first, 0.001) << account;
        EXPECT_NEAR(t.second, s.second, 0.001) << account;
    }
}

TEST_F(StockLinkTest, TurnoversOfZeroAndNegativeAccountsAndOfTheLinesAConditionSelects) {
    // For 132000 the debits are 40 + 60 = 100 and the credits 25 + 5 = 30. The pair of 0 and
    // 388000 is dropped as a whole, so 388000 does not appear. The negative account -7 does count
    // here, unlike in the link file.
    WriteMonth(
        UserLetter,
        {{.number = 2,
          .type = 11,
          .lines = {{.amount = 40, .md1 = 132000, .dal1 = 321000, .md2 = 0, .dal2 = 388000},
                    {.amount = 25, .md1 = 504000, .dal1 = 132000},
                    {.amount = 5, .md1 = -7, .dal1 = 132000}}},
         {.number = 3, .type = 11, .lines = {{.amount = 60, .md1 = 132000, .dal1 = 321000}}}});
    // Starts from empty turnovers and reopens the file at each call, so the same function serves
    // with and without the condition. The map's order makes the rows ascend by account.
    const auto collect = [] {
        AccountTurnovers turnovers;
        TDocumentFile file;
        file.Init(WorkingPeriod.MonthText, 1);
        CollectAccountTurnovers(file, turnovers);
        file.Done();
        return std::vector<std::pair<std::int32_t, std::pair<double, double>>>(turnovers.begin(),
                                                                               turnovers.end());
    };
    using Row = std::pair<std::int32_t, std::pair<double, double>>;
    // A zero side posts nothing; 132000 debited and credited on one line; a
    // negative account first.
    EXPECT_EQ(collect(),
              (std::vector<Row>{
                  {-7, {5, 0}}, {132000, {100, 30}}, {321000, {0, 100}}, {504000, {25, 0}}}));

    // A condition on the document: only its lines post, every account they reach shows.
    CondFieldList fields = StockAccountingConditionFields();
    InitCondition(ActiveCondition, fields, true);
    // Selects document number 3, so the 60 of its single line is all that remains on both
    // accounts.
    AddCondTerm(ActiveCondition, 4, kRelEqual, kLinkEnd, 'L', "3");
    EXPECT_EQ(collect(), (std::vector<Row>{{132000, {60, 0}}, {321000, {0, 60}}}));
    // The condition is global; left in place it would also filter what later tests collect.
    DoneCondition(ActiveCondition);
}

}  // namespace
}  // namespace kavlen
