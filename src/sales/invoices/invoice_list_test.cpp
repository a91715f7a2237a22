// The invoice list's defaults of a new invoice and its display lines.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "base/numbers/date_num.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/invoice_settings.h"
#include "platform/file_handle.h"
#include "sales/invoices/sales_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Runs each test on the list of March and keeps copies of the two global settings structures that
// tests overwrite, so that a changed mark or cash desk does not reach the next test.
class InvoiceListTest : public testing::InvoiceTest {
public:
    void SetUp() override {
        InvoiceTest::SetUp();
        savedConfig_ = InvoiceConfig;
        savedKs3Par_ = Ks3ParConfig;
        CreateInvoiceList("03");
    }
    void TearDown() override {
        InvoiceConfig = savedConfig_;
        Ks3ParConfig = savedKs3Par_;
        // These two bytes of the parameter record are outside both saved structures, so putting
        // those back would not reset them.
        std::memset(ParamRecord().reserved4074, 0, 2);
        InvoiceTest::TearDown();
    }
    // Takes an invoice through the order the list needs: the reservation adds an index entry
    // without a record, Store gives it the record, and the unlock clears the in-use mark. The
    // header is passed by value, so the caller gets only the number back.
    std::int32_t Stored(InvoiceHeaderRecord h) {
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, h.partner, "03"));
        EXPECT_TRUE(InvoiceList->Store(h, true));
        InvoiceList->UnlockInvoice(h.number);
        return h.number;
    }
    InvoiceSettings savedConfig_;
    Ks3ParSettings savedKs3Par_;
};

TEST_F(InvoiceListTest, ANewInvoiceTakesTheConfiguredDefaultsAndTheLastConstantSymbol) {
    InvoiceConfig.defaultCashDesk = 4;
    Ks3ParConfig.discountVatKindBits = 0x05;
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    EXPECT_EQ(h.currencyOrDesk, 4);
    EXPECT_EQ(h.rateMask, 0x05);
    EXPECT_EQ(h.vatKindOverride, 255);
    // Nothing has been stored yet, so there is no earlier symbol to propose.
    EXPECT_EQ(testing::V(h.constantSymbol), 0);
    h.partner = 7;
    h.constantSymbol = 308;
    Stored(h);
    // -1 stands for no default desk; the new header then carries 0, as checked below.
    InvoiceConfig.defaultCashDesk = -1;
    InvoiceHeaderRecord next{};
    InvoiceList->SetNew(next);
    EXPECT_EQ(testing::V(next.constantSymbol), 308) << "the symbol stored last is proposed";
    EXPECT_EQ(next.currencyOrDesk, 0) << "no default cash desk";

    testing::CashierMode cashiers;
    // TearDown does not put this setting back, so the test keeps the old value and restores it
    // itself.
    const int clerkMode = GlobalSettings.invoicingClerkMode;
    GlobalSettings.invoicingClerkMode = 1;
    InvoiceList->SetNew(next);
    EXPECT_EQ(next.cashier, 1) << "the logged-in cashier issues it";
    EXPECT_EQ(next.clerk, 1) << "and is its clerk";
    GlobalSettings.invoicingClerkMode = clerkMode;
}

// Another station holds the month file exclusively (its in-use probe) for
// a moment, then lets it go.
KAVLEN_TEST_CHILD(MonthFileProbe) {
    FileHandle probe;
    if (probe.OpenHost(args.at(0), kOpenReadWrite | kShareExclusive, false) != 0) return 1;
    // Sent only once the exclusive open has succeeded, so the parent never starts its own open
    // before the file is held.
    testing::TellParent("holding");
    // The hold must outlast the parent's start of CreateInvoiceList, or the list would open
    // without meeting the probe.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    probe.Close();
    return 0;
}

// The month's invoices 101 and 102 stored, the list freed (and with
// `dropIndex` the year's index dropped); then the list is opened again while
// another station probes the month file.
void ReopenWhileAnotherStationProbes(InvoiceListTest& test, bool dropIndex) {
    for (const std::int32_t number : {101, 102}) {
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.number = number;
        h.partner = 7;
        test.Stored(h);
    }
    // The list has the month file open; it must be freed first, or the other process could not
    // open that file exclusively.
    FreeCurrentInvoiceList();
    if (dropIndex) ASSERT_TRUE(DropYearInvoiceIndex());
    testing::ChildProcess station("MonthFileProbe", {testing::MonthFileHost()});
    ASSERT_EQ(station.ReadLine(), "holding");
    CreateInvoiceList("03");
    EXPECT_EQ(station.Wait(), 0);
}

// A list opened while another station probes the month file waits for it:
// it finds the month's invoices and can write them.
TEST_F(InvoiceListTest, AListOpenedWhileAnotherStationProbesTheMonthFileWaitsForIt) {
    // The index is kept here, so the count can come from it alone; the usable month file is what
    // shows that the open waited.
    ReopenWhileAnotherStationProbes(*this, false);
    EXPECT_EQ(InvoiceList->Count(), 2);
    EXPECT_TRUE(InvoiceList->MonthFileUsable()) << "the month file opened";
}

// The year's index rebuilt while another station probes a month file still
// takes that month's invoices.
TEST_F(InvoiceListTest, AnIndexRebuiltWhileAnotherStationProbesAMonthFileKeepsItsInvoices) {
    // With the index dropped, the two invoices can be listed only by reading their headers from
    // the month file again.
    ReopenWhileAnotherStationProbes(*this, true);
    EXPECT_EQ(InvoiceList->Count(), 2);
    EXPECT_TRUE(InvoiceList->Index->NumberExists(101));
}

TEST_F(InvoiceListTest, TheLineCarriesTheConfiguredMarksThePaidMarkAndTheSign) {
    InvoiceConfig.postedMark = 'Z';
    InvoiceConfig.reversalMark = 'R';
    InvoiceConfig.lockedMark = 'L';
    struct Case {
        std::uint16_t flags;
        std::uint16_t paid;
        double total;
        std::string marks;
        std::string end;
    };
    // The first case sets both posted and locked and shows only Z, so posted wins the shared first
    // column. The second fills all three columns, its non-zero paid date giving the p. The third
    // writes -250.5 as 250.50- with the sign behind, followed by $ for foreign currency.
    const Case cases[] = {
        {kInvPosted | kInvLocked, 0, 1000, "Z  ", "     1000.00 "},
        {kInvLocked | kInvReversal, 100, 1000, "LRp", "     1000.00 "},
        {kInvForeignCurrency, 0, -250.5, "   ", "      250.50-$"},
    };
    for (const Case& c : cases) {
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.partner = 12;
        h.customerName.Assign("ALFA");
        h.flags = c.flags;
        h.paidDate = c.paid;
        h.total = Real48(c.total);
        h.issueDate = EncodeDateNum(5, 3, 2026);
        const std::int32_t n = Stored(h);
        const std::string line = InvoiceList->GetText(InvoiceList->IndexOfNumber(n));
        SCOPED_TRACE(line);
        EXPECT_EQ(line.substr(0, 3), c.marks);
        EXPECT_EQ(line.substr(3, 6), IntToStrWidth(n, 6));
        EXPECT_NE(line.find(" 05.03.26   12 ALFA"), std::string::npos);
        // Compared from the end of the line, so the check does not depend on the column where the
        // total starts.
        EXPECT_EQ(line.substr(line.size() - c.end.size()), c.end);
    }
    InvoiceHeaderRecord reserved{};
    InvoiceList->SetNew(reserved);
    ASSERT_TRUE(InvoiceList->ReserveNumber(reserved.number, 1, "03"));
    EXPECT_EQ(InvoiceList->GetText(InvoiceList->IndexOfNumber(reserved.number)), "")
        << "a number only reserved";
}

}  // namespace
}  // namespace kavlen
