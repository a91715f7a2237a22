// The accounting recapitulation: entries by account, the advance deduction,
// the VAT lines and the rest, credit notes; the link accounts by period.

#include "sales/print_blocks/accounting_recap.h"

#include <gtest/gtest.h>

#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "core/program_ini.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_file.h"

namespace kavlen {
namespace {

// A movement line worth quantity times price, so the expected sums can be read off the item list.
// InitRecord comes first because it would overwrite fields set before it.
DocumentRecord Item(std::int32_t account, double price, double quantity = 1) {
    DocumentRecord r{};
    TDocumentFile::InitRecord(r);
    r.flags = kDocMovement;
    r.vatRateCode = 1;  // no VAT: the base is the value
    r.quantity = quantity;
    r.salePrice = price;
    r.accountDal2 = account;
    return r;
}

using Entries = std::vector<std::pair<std::int32_t, double>>;

// Turns the entries into pairs, which compare with == as the entry struct itself does not.
Entries Of(const std::vector<AccountingRecapEntry>& entries) {
    Entries out;
    for (const AccountingRecapEntry& e : entries) out.emplace_back(e.account, e.amount);
    return out;
}

TEST(AccountingRecapTest, EntriesByAccountAdvanceVatAndTheRest) {
    InvoiceHeaderRecord h{};
    h.vatPeriod = 326;
    h.vatKindOverride = 255;
    h.total = 1210.0;
    // 604000 comes back after 604100 and must still add up to 600 on its first line. The two
    // negative 324000 lines count as advance deductions and stay apart as -100 and -50 instead of
    // merging into -150.
    const std::vector<DocumentRecord> items = {Item(604000, 100),  Item(604000, 200),
                                               Item(604100, 50),   Item(604000, 300),
                                               Item(324000, -100), Item(324000, -50)};
    const LinkAccounts links{343100, 343200};
    struct Case {
        const char* name;
        int sign;
        bool withVat;
        Entries expected;
    };
    // The items sum to 500. In the VAT case 1210 - 500 - 30 - 120 leaves 560 for account 999000.
    const std::vector<Case> cases = {
        {"UCREK: item lines only, 604000 first",
         1,
         false,
         {{604000, 600}, {604100, 50}, {324000, -100}, {324000, -50}}},
        {"UCREKD: the VAT of both rates and the rest on the rounding account",
         1,
         true,
         {{604000, 600},
          {604100, 50},
          {324000, -100},
          {324000, -50},
          {343100, 30},
          {343200, 120},
          {999000, 560}}},
        {"a credit note reverses the signs",
         -1,
         false,
         {{604000, -600}, {604100, -50}, {324000, 100}, {324000, 50}}},
    };
    for (const Case& c : cases) {
        InvoiceHeaderRecord header = h;
        header.type = c.sign < 0 ? 1 : 0;
        EXPECT_EQ(
            Of(AccountingRecapEntries(header, items, c.sign, c.withVat, links, 30, 120, 999000)),
            c.expected)
            << c.name;
    }
    // The rest below 0.009 gives no line; a missing link account drops its line.
    InvoiceHeaderRecord exact = h;
    // 500.004 less the items' 500 leaves 0.004, and both VAT amounts are 0, so asking for the VAT
    // lines adds nothing.
    exact.total = 500.004;
    EXPECT_EQ(Of(AccountingRecapEntries(exact, items, 1, true, LinkAccounts{}, 0, 0, 999000)),
              (Entries{{604000, 600}, {604100, 50}, {324000, -100}, {324000, -50}}));
}

class LinkAccountsTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // The directory has to be set before Table runs, since the tables are written there and
        // LoadLinkAccounts looks for them there.
        AccountingDataDirectory = "F:\\UCTO\\";
        ReadConfigIni();
    }
    void TearDown() override {
        // Drops the VAZBY01 entry that the test adds, so it cannot change the table chosen in a
        // later test.
        GlobalSettings = GlobalIniSettings{};
        InvoiceTest::TearDown();
    }
    static void Table(const std::string& name, const std::vector<std::vector<std::string>>& rows) {
        ASSERT_TRUE(
            codelist_test::WriteRdaTable(AccountingDataDirectory, AccountingDataDirectory, name,
                                         {{"RAD", kRdaText, 3}, {"SUAU", kRdaText, 6}}, rows));
    }
};

TEST_F(LinkAccountsTest, ThePeriodChoosesTheTableAndItsRows) {
    // In VAZBY01A row 445 is stored before row 444, yet 444 gives account a: rows are found by
    // their RAD text, not by their position.
    Table("VAZBY01", {{"037", "343010"}, {"038", "343020"}});
    Table("VAZBY01A", {{"445", "343120"}, {"444", "343110"}});
    Table("VAZBY01C", {{"010", "343310"}, {"011", "343320"}});
    struct Case {
        int period;
        std::int32_t a, b;
    };
    // Periods are MMYY: 1200 is December 2000, 304 is March 2004, 504 is May 2004 and 110 is
    // January 2010. The last gives 0 although VAZBY01C exists, because no entry selects its rows
    // yet.
    for (const Case& c : {Case{1200, 343010, 343020}, Case{304, 343110, 343120}, Case{504, 0, 0},
                          Case{110, 0, 0}}) {
        const LinkAccounts links = LoadLinkAccounts(c.period);
        EXPECT_EQ(links.a, c.a) << c.period;
        EXPECT_EQ(links.b, c.b) << c.period << (c.period == 504 ? ": VAZBY01B is missing" : "");
    }
    // The table is opened again on each call, so writing it now changes the answer for the same
    // period 504.
    Table("VAZBY01B", {{"210", "343220"}, {"215", "343210"}});
    EXPECT_EQ(LoadLinkAccounts(504).a, 343210);
    EXPECT_EQ(LoadLinkAccounts(504).b, 343220);
    // The entry reads start month, table letter, first row, second row. Rows 10 and 11 match "010"
    // and "011" in the table, and December 2009 (1209) lies before the start and stays with
    // VAZBY01B.
    ApplyGlobalEntry("VAZBY01", "01.2010:C:10:11:");
    EXPECT_EQ(LoadLinkAccounts(110).a, 343310) << "the INI entry wins from January 2010";
    EXPECT_EQ(LoadLinkAccounts(1209).a, 343210);
}

}  // namespace
}  // namespace kavlen
