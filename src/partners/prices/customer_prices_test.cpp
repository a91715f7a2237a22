// KVCEN.ODB: keys, look-up, collection, the line-entry prompt, the year
// change (also by two stations at once) and the contract date rules.

#include "partners/prices/customer_prices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/core_test_fixture.h"
#include "core/program/site_switches.h"
#include "partners/prices/annual_contracts.h"
#include "platform/host_path.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Converts through the program's current item key type, so expected and stored keys are built the
// same way.
std::string Item(const std::string& code) {
    return TextToItemKey(code, ItemKeyType());
}

// Fields not set here stay zero, including the contract quantity and dates, as the record layout
// asks of a price.
CustomerPriceRecord Price(int partner, int warehouse, const std::string& code, double price) {
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(partner, warehouse, Item(code), '0'), true);
    r.price = price;
    r.active = 1;
    return r;
}

// Leaves the price at zero and takes the kind from the caller, so one item can get both of its
// contracts.
CustomerPriceRecord Contract(int partner, int warehouse, const std::string& code, char kind,
                             double quantity, DateNum start, DateNum end) {
    CustomerPriceRecord r{};
    r.key.Assign(CustomerPriceRecordKey(partner, warehouse, Item(code), kind), true);
    r.contracted = quantity;
    r.start = start;
    r.end = end;
    r.active = 1;
    return r;
}

// The live records of a KVCEN.ODB in key order, read from the slots.
std::vector<CustomerPriceRecord> LiveRecords(const std::string& programPath) {
    // Uses a file object of its own and leaves the shared CustomerPriceFile untouched. The tests
    // close the shared file before calling this, so that what they stored is complete on disk.
    TCustomerPriceFile file;
    CustomerPriceRecord header{};
    file.ResetSE(programPath, &header);
    std::vector<CustomerPriceRecord> out;
    if (!file.First()) {
        while (!file.Eof()) {
            CustomerPriceRecord r{};
            file.ReadSE(&r);
            if (!file.OK()) break;
            // Deleted records still occupy slots and are met by the scan, so they are filtered out
            // here.
            if (r.active == 1) out.push_back(r);
        }
    }
    file.CloseIS();
    return out;
}

// Each test starts in March 2007 on freshly mapped drives with the one-warehouse switch off. The
// open file, the collected list and the switch are program-wide, so they are put back after each
// test.
class CustomerPrices : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(3, 2007);
        std::filesystem::create_directories(drives.File("FIRMA"));
        SiteSwitches.recipeProduction = false;
    }
    void TearDown() override {
        // Must happen while the mapped drives still exist; they are members and go away only after
        // TearDown.
        CloseCustomerPriceList();
        CustomerPriceList.reset();
        SiteSwitches.recipeProduction = false;
        CoreTest::TearDown();
    }
    // Opening again is a no-op while the file is open, so a test can call this in a loop, and its
    // first call creates the year's file.
    void Put(const CustomerPriceRecord& r) {
        OpenCustomerPriceList();
        StoreCustomerPrice(*CustomerPriceFile, r);
    }
    testing::MappedDrives drives;
};

TEST_F(CustomerPrices, RecordLayoutAndKeys) {
    const CustomerPriceRecord c =
        Contract(12, 1001, "123", '1', 250, EncodeDateNum(1, 10, 2006), EncodeDateNum(30, 9, 2007));
    const auto* b = reinterpret_cast<const std::uint8_t*>(&c);
    // Byte 0 is the length of the short string, so the key text fills bytes 1 to 24 and the kind
    // sits in byte 24.
    EXPECT_EQ(b[0], 24);
    // Partner 12 gives "0012" and warehouse 1001 gives "01001".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 1), 9), "001201001");
    EXPECT_EQ(b[24], '1');
    EXPECT_EQ(b[85], 1);
    EXPECT_DOUBLE_EQ(c.contracted.ToDouble(), 250);
    std::uint16_t start = 0;
    // Copied out bytewise, so the check reads the raw offset and not the struct member it is meant
    // to confirm.
    std::memcpy(&start, b + 92, 2);
    EXPECT_EQ(start, EncodeDateNum(1, 10, 2006));
    const std::string key(c.key.View());
    EXPECT_EQ(CustomerPricePartner(key), 12);
    EXPECT_EQ(CustomerPriceKeyWarehouse(key), 1001);
    EXPECT_EQ(CustomerPriceKind(key), '1');
    EXPECT_EQ(ItemKeyText(CustomerPriceItemKey(key)).substr(0, 3), "123");
}

TEST_F(CustomerPrices, DeletedPriceIsNeitherFoundNorCollectedNorCarried) {
    Put(Price(12, 1001, "1", 10.5));
    Put(Price(12, 1001, "2", 20));
    Put(Price(13, 1001, "3", 30));
    DeleteCustomerPrice(*CustomerPriceFile, CustomerPriceRecordKey(12, 1001, Item("2"), '0'));
    double price = -1;
    EXPECT_TRUE(CustomerPriceLookup(*CustomerPriceFile, 12, 1001, Item("1"), price));
    EXPECT_DOUBLE_EQ(price, 10.5);
    // The marker -1 shows that a failed look-up leaves the caller's price alone.
    price = -1;
    EXPECT_FALSE(CustomerPriceLookup(*CustomerPriceFile, 12, 1001, Item("2"), price));
    EXPECT_DOUBLE_EQ(price, -1);
    CollectCustomerPrices(12, 1001);
    ASSERT_TRUE(CustomerPriceList);
    // Item 2 is deleted and item 3 belongs to partner 13, so one line remains for partner 12.
    ASSERT_EQ(CustomerPriceList->size(), 1u);
    EXPECT_EQ(CustomerPriceList->front().substr(0, 24),
              CustomerPriceRecordKey(12, 1001, Item("1"), '0'));
    // Partner 14 sorts after all stored keys. The list of partner 12 must be dropped and not left
    // standing.
    CollectCustomerPrices(14, 1001);
    EXPECT_FALSE(CustomerPriceList);
    CloseCustomerPriceList();

    // The file was closed just before, so this opening finds no file for 2008 and builds it from
    // 2007. Reading that file shows that the deleted price was left out while both live ones came
    // across.
    testing::SetPeriod(1, 2008);
    OpenCustomerPriceList();
    CloseCustomerPriceList();
    std::set<std::string> keys;
    for (const auto& r : LiveRecords(CustomerPriceFileName(8)))
        keys.insert(std::string(r.key.View()));
    EXPECT_EQ(keys, (std::set<std::string>{CustomerPriceRecordKey(12, 1001, Item("1"), '0'),
                                           CustomerPriceRecordKey(13, 1001, Item("3"), '0')}));
}

TEST_F(CustomerPrices, ManyPricesAddedOutOfOrderAreCollectedInKeyOrder) {
    // Codes run from 160 down to 101, so each new key belongs before those already stored.
    for (int i = 60; i >= 1; --i) Put(Price(5, 1001, std::to_string(100 + i), i));
    CollectCustomerPrices(5, 1001);
    ASSERT_TRUE(CustomerPriceList);
    ASSERT_EQ(CustomerPriceList->size(), 60u) << "the partner's keys come first in the file";
    // Neighbours on both sides check the two ends of the scan: it must start after partner 4 and
    // stop before partner 6, still giving 60 lines.
    Put(Price(4, 1001, "1", 1));
    Put(Price(6, 1001, "1", 1));
    CollectCustomerPrices(5, 1001);
    ASSERT_TRUE(CustomerPriceList);
    ASSERT_EQ(CustomerPriceList->size(), 60u);
    EXPECT_EQ(CustomerPriceList->front().substr(0, 24),
              CustomerPriceRecordKey(5, 1001, Item("101"), '0'));
    EXPECT_EQ(CustomerPriceList->back().substr(0, 24),
              CustomerPriceRecordKey(5, 1001, Item("160"), '0'));
}

TEST_F(CustomerPrices, YearChangeCarriesRunningContractsOnly) {
    // Starting in 1999 makes the change cross the century, where the two-digit year falls from 99
    // to 00.
    testing::SetPeriod(12, 1999);
    Put(Contract(5, 1001, "1", '1', 100, EncodeDateNum(1, 10, 1999),
                 EncodeDateNum(30, 9, 2000)));  // runs on
    Put(Contract(5, 1001, "1", '2', 100, EncodeDateNum(1, 1, 1999),
                 EncodeDateNum(31, 12, 1999)));  // ended
    Put(Contract(5, 1001, "2", '1', 0, EncodeDateNum(1, 10, 1999),
                 EncodeDateNum(30, 9, 2000)));  // quantity 0
    CloseCustomerPriceList();
    testing::SetPeriod(1, 2000);  // year 00 reads 99
    OpenCustomerPriceList();
    const auto records = LiveRecords(CustomerPriceFileName(0));
    // Of three contracts one survives: the second ended in 1999 and the third has quantity 0
    // although its dates run into 2000.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(CustomerPriceKind(records[0].key.View()), '1');
    EXPECT_EQ(ItemKeyText(CustomerPriceItemKey(records[0].key.View())).substr(0, 1), "1");
}

TEST_F(CustomerPrices, OfferAsksAndStoresUnderFirstWarehouseWithOneWarehouseSwitch) {
    std::ofstream(drives.File("FIRMA/KVC04.DAT"), std::ios::binary);
    SeznamSkladu = new TSeznamSkladu;
    // The order matters, because the first warehouse added, 1001, is the one that prices are
    // stored under.
    for (const char* code : {"01/001", "01/002"}) {
        WarehouseFileRecord w{};
        w.code.Assign(code);
        SeznamSkladu->AddWarehouse(w);
    }
    SiteSwitches.recipeProduction = true;
    MessageBoxScript script;
    // Only one answer is scripted. It serves the question about inserting, as no price exists yet.
    script.Answer(kResultYes);
    OfferCustomerPriceUpdate(7, 1002, Item("9"), 99.5);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Mám vložit položku do ceníku?"_win);
    double price = 0;
    // The price was offered for warehouse 1002 but is found under 1001, the first in the list.
    EXPECT_TRUE(CustomerPriceLookup(*CustomerPriceFile, 7, 1001, Item("9"), price));
    EXPECT_DOUBLE_EQ(price, 99.5);
    // The same price asks nothing; a changed one asks to change it.
    OfferCustomerPriceUpdate(7, 1002, Item("9"), 99.505);
    // The difference of 0.005 is below the 0.009 limit, so no second box has appeared.
    EXPECT_EQ(script.Boxes().size(), 1u);
    OfferCustomerPriceUpdate(7, 1002, Item("9"), 80);  // answered No by Esc
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, "Mám změnit cenu v ceníku?"_win);
    // After a No the earlier price must still stand, not the offered 80.
    EXPECT_TRUE(CustomerPriceLookup(*CustomerPriceFile, 7, 1001, Item("9"), price));
    EXPECT_DOUBLE_EQ(price, 99.5);
    delete SeznamSkladu;
    // The list is program-wide, so the pointer is cleared along with the object and no later test
    // meets a dangling one.
    SeznamSkladu = nullptr;
}

// The rules run in a fixed order and the first one broken gives the text, so each failing case
// passes the rules before its own. The end in 2009 is refused for its year before its distance
// from the start is looked at. The end in May 2008 is allowed by year and lies after the start,
// but 2008 less 2006 is 2, so the last rule refuses it.
TEST(ContractDates, RulesAndTheirTexts) {
    const int year = 2007;
    struct Case {
        int field;
        // Cases with field 3 leave end at 0, since checking the start does not look at it.
        DateNum start, end;
        std::string error;
    } cases[] = {
        {3, 0, 0, "Datum nutno vyplnit"_kam},
        {3, EncodeDateNum(1, 1, 2005), 0,
         "Kontrakt musí začínat letos nebo pokračovat z loňska."_kam},
        {3, EncodeDateNum(1, 10, 2006), 0, ""},
        {4, EncodeDateNum(1, 10, 2006), 0, "Datum nutno vyplnit"_kam},
        {4, EncodeDateNum(1, 1, 2007), EncodeDateNum(1, 1, 2009),
         "Kontrakt musí končit letos nebo příští rok."_kam},
        {4, EncodeDateNum(1, 6, 2007), EncodeDateNum(1, 5, 2007),
         "Koncové datum musí být větší jak počátek."_kam},
        {4, EncodeDateNum(1, 6, 2006), EncodeDateNum(1, 5, 2008),
         "Koncové datum smí být větší jak počátek max. o 1 rok."_kam},
        {4, EncodeDateNum(1, 10, 2006), EncodeDateNum(30, 9, 2007), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContractDateError(c.field, c.start, c.end, year), c.error) << c.field;
}

// A station that opens the new year and stores a price of its own.
KAVLEN_TEST_CHILD(OpenNewYear) {
    // The child is a separate process, so it sets up the drive map, data directory and period for
    // itself.
    ReloadDriveMap();
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(1, 2008);
    // Reporting ready and then waiting holds both stations just before the opening, so that they
    // reach the year change as close together as possible.
    testing::TellParent("ready");
    testing::WaitForParent();
    OpenCustomerPriceList();
    // The argument gives each station its own partner, 51 or 52. Both keys must survive, which
    // fails if one station's file replaces the other's.
    StoreCustomerPrice(*CustomerPriceFile, Price(50 + std::stoi(args.at(0)), 1001, "7", 1));
    CloseCustomerPriceList();
    // Sent only after the close, so the parent reads a finished file.
    testing::TellParent("done");
    return 0;
}

TEST_F(CustomerPrices, TwoStationsOpeningTheNewYearAtOnceMakeOneFile) {
    testing::SetPeriod(12, 2007);
    for (int p = 1; p <= 30; ++p) Put(Price(p, 1001, "A", p));
    // The 2007 file must be closed and complete before the children copy from it.
    CloseCustomerPriceList();
    testing::ChildProcess a("OpenNewYear", {"1"}), b("OpenNewYear", {"2"});
    // Both children must be ready before either is told to go, or the first could finish the year
    // change alone.
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    const auto records = LiveRecords(CustomerPriceFileName(8));
    // A multiset keeps duplicates, so a price carried over twice would raise the count.
    std::multiset<std::string> keys;
    for (const auto& r : records) keys.insert(std::string(r.key.View()));
    // 30 prices carried over plus one from each station.
    EXPECT_EQ(keys.size(), 32u);
    for (int p = 1; p <= 30; ++p)
        EXPECT_EQ(keys.count(CustomerPriceRecordKey(p, 1001, Item("1"), '0')), 1u);
    EXPECT_EQ(keys.count(CustomerPriceRecordKey(51, 1001, Item("7"), '0')), 1u);
    EXPECT_EQ(keys.count(CustomerPriceRecordKey(52, 1001, Item("7"), '0')), 1u);
    // Only the year's file is left in the folder: no station's own copy.
    int files = 0;
    // A station's temporary file has the same stem and differs only after the dot, so a copy left
    // behind would be counted too. Comparing rfind at position 0 with 0 tests for the prefix.
    for (const auto& e : std::filesystem::directory_iterator(
             std::filesystem::path(HostPath(CustomerPriceFileName(8))).parent_path()))
        files += e.path().filename().string().rfind("KVCEN", 0) == 0;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace kavlen
