// A cash purchase voucher's cash document made in the cash book and found
// there again.

#include "accounting/books/purchase_cash_entries.h"

#include <gtest/gtest.h>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "sales/invoices/sales_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"

namespace kavlen {
namespace {

using namespace accounting_test;

// Prepares the accounting tables, the desks and the two global par52 settings, and sets the latter
// back to 0 at the end so that no other test inherits them.
class PurchaseCashEntriesTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        WriteAccountingTables();
        WriteCashDesks();
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
    }
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        InvoiceTest::TearDown();
    }
    static std::vector<std::map<std::string, std::string>> Read(const char* table) {
        return ReadTable(FinancialDir() + table + ".RDA", ProductFolder + "POK", PokColumns());
    }
};

TEST_F(PurchaseCashEntriesTest, TheCashPurchaseVoucherMakesAndFindsItsCashDocument) {
    std::vector<std::string> row(PokColumns().size());
    // Entry 5 at desk 1 is there beforehand, so the voucher's document must take number 6.
    row[0] = "5";
    row[1] = "1";
    row[4] = "10.03.26";
    ASSERT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "POK", PokColumns(), {row}));
    MessageBoxScript script;
    DocumentRecord header = testing::Movement(104, 1, 1);
    // Day and month share one number, day times 100 plus month: 1203 is 12 March, the date
    // expected below.
    header.dayMonth = 1203;
    header.firm = 7;
    PurchaseCashEntry made;
    ASSERT_TRUE(CreatePurchaseCashEntry(1, header, 75.5, made));
    EXPECT_EQ(made.number, 6);
    // A fresh record is filled by the search, so the values compared come from the cash book and
    // not from what the creation returned.
    PurchaseCashEntry found;
    ASSERT_TRUE(FindPurchaseCashEntry(1, 6, found));
    EXPECT_DOUBLE_EQ(found.amount, 75.5);
    EXPECT_EQ(found.firm, 7);
    EXPECT_EQ(found.date, EncodeDateNum(12, 3, 2026));
    // A number counts only together with its desk: 6 exists at desk 1, not at desk 2.
    EXPECT_FALSE(FindPurchaseCashEntry(2, 6, found)) << "another desk";
    const auto pok = Read("POK");
    ASSERT_EQ(pok.size(), 2u);
    EXPECT_EQ(Trim(pok[1].at("KU")), "1");
    // The table keeps its text in another code page than the literal, so the literal is converted
    // first. The phrase has 24 characters of one byte each, hence the length compared.
    EXPECT_EQ(pok[1].at("TEXT").substr(0, 24),
              ConvertCP("Výkup druhotných surovin"_win.str(), 2, 3));
    EXPECT_TRUE(Read("POKC").empty()) << "outside the invoice window's transfer the balance stays";
}

}  // namespace
}  // namespace kavlen
