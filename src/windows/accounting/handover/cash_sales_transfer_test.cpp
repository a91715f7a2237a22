// The month's cash sales into the cash book: which slips go, what their cash
// document and postings hold, the refusals, a slip held elsewhere, and two
// stations transferring one month at once.

#include "accounting/handover/cash_sales_transfer.h"

#include <gtest/gtest.h>

#include <set>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_posting_pair.h"
#include "accounting/books/revenue_postings.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "windows/accounting/books/accounting_test_support.h"

namespace kavlen {
namespace {

using namespace accounting_test;

// The type maps to 5 in UseSlipStation, and WriteSlip gives it to each slip, so both places must
// use this constant for the slips to be found by the transfer.
constexpr int kSlipType = 6;

// Sets process-wide configuration. The fixture calls it for the parent and TransferSlips calls it
// again, because a child process starts with its own memory and sees nothing the parent has set.
void UseSlipStation() {
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 2;
    testing::UseMovementTypes({{kSlipType, 5}});
}

// A sales slip of one line per price at the desk value (desk = value mod 100).
std::vector<std::int32_t> WriteSlip(std::int32_t number, std::int32_t deskValue,
                                    const std::vector<double>& prices, std::uint16_t flags = 0,
                                    std::int32_t link = 0) {
    // The last two digits of the desk value name the cash desk: 1201 is desk 1, 1203 is desk 3,
    // and a plain 1 is desk 1 as well. The record numbers come back so that a test can read the
    // stored lines again.
    return WriteSalesSlip(number, kSlipType, deskValue, prices, flags, link);
}

// Reads the record from the document file, so the tests check what the transfer has stored and not
// a copy kept from writing the slip.
DocumentRecord StoredRecord(std::int32_t recno) {
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(recno, r);
    return r;
}

std::vector<std::map<std::string, std::string>> Postings() {
    // The table need not exist before a first transfer, so a missing file counts as no postings.
    const std::string name = FinancialDir() + AccountingLinkFileName();
    if (!FileFound(name)) return {};
    return ReadTable(name, ProductFolder + "UCSPO", UcspoColumns());
}

std::vector<std::map<std::string, std::string>> Pok(const char* table = "POK") {
    // The table name can be given, which lets a test read POKC with the columns of POK; that is
    // enough to see whether it has any rows.
    return ReadTable(FinancialDir() + table + ".RDA", ProductFolder + "POK", PokColumns());
}

// A station transferring the month's slips when the parent says so.
KAVLEN_TEST_CHILD(TransferSlips) {
    testing::SetUpStation();
    UseAccountingDirectories();
    LoadCashDesks();
    UseSlipStation();
    // The month is opened before "ready" is told, so the time spent on set-up does not separate
    // the two stations once both are let go.
    OpenDocumentFile("03");
    testing::TellParent("ready");
    // Blocks until the parent writes a line, which it does after both children have reported.
    // Without this wait the first child could be finished before the second one starts.
    testing::WaitForParent();
    MessageBoxScript script;
    script.Answer(kResultYes);
    TransferCashSales();
    CloseMonthDocumentFile();
    FreeCashDesks();
    testing::TellParent("done");
    return 0;
}

class CashSalesTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        WriteAccountingTables();
        WriteCashDesks();
        // The movement types and the tables have to be in place before a test writes slips and
        // transfers them; OpenDocumentFile comes last and leaves month 03 open for the test body.
        UseSlipStation();
        OpenDocumentFile("03");
    }
    void TearDown() override {
        // BusinessConfig outlives the fixture object, so the values set by UseSlipStation are put
        // back to 0 for the tests that run later in the same process.
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        InvoiceTest::TearDown();
    }
    // Runs one transfer with the opening question answered Yes and returns the texts of the boxes
    // in the order shown, so a test can check the question and the refusals together.
    static std::vector<std::string> Transfer() {
        MessageBoxScript script;
        script.Answer(kResultYes);
        TransferCashSales();
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(CashSalesTest, EachSlipThatQualifiesIsBookedOnceWithItsPostings) {
    // Cash document 5 of desk 1 is there beforehand. It makes 6 the desk's next number and also
    // gives slip 305 a document to collide with.
    ASSERT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "POK", PokColumns(),
                              {{"5", "1", "", "0", "01.03.26"}}));
    // Two lines of one slip, 100 + 50, must end as a single cash document of 150.00.
    const std::vector<std::int32_t> booked = WriteSlip(301, 1201, {100.0, 50.0});
    // Already flagged as transferred, so it has to be passed over without a box; slip 303 with
    // kDocMarkB is passed over silently too.
    const std::vector<std::int32_t> transferred = WriteSlip(302, 1201, {10.0}, kDocTransferred);
    WriteSlip(303, 1201, {20.0}, kDocMarkB);
    // 1203 mod 100 gives desk 3, which the transfer refuses as no cash desk, with a box naming the
    // slip.
    const std::vector<std::int32_t> noDesk = WriteSlip(304, 1203, {30.0});
    // The link 5 names the cash document written above, so this slip is refused and the existing
    // document is kept.
    WriteSlip(305, 1201, {40.0}, 0, 5);

    const std::vector<std::string> boxes = Transfer();
    // The question and two refusals. A box for slip 302 or 303 would raise the count.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(
        boxes[0],
        "Všechny doklady \"Prodej za hotové\", které nemají příznak \"zůčtováno\", budou převedeny do "
        "Finančních vztahů"_win.str());
    EXPECT_EQ(boxes[1], "Prodejka číslo 304 nemá pokladnu, nelze zaúčtovat!!!"_win.str());
    EXPECT_EQ(boxes[2], "Pokladní doklad č. 5 již existuje a já ho ponechám!!!"_win.str());

    const auto pok = Pok();
    ASSERT_EQ(pok.size(), 2u);
    // Row 0 is the document written beforehand; the transfer adds its own row after it.
    const auto& entry = pok[1];
    EXPECT_EQ(Trim(entry.at("CD")), "6") << "the desk's next number";
    EXPECT_EQ(Trim(entry.at("POKLA")), "1");
    EXPECT_EQ(entry.at("KU"), "2");
    EXPECT_EQ(entry.at("DATUM"), "15.03.26");
    EXPECT_EQ(Trim(entry.at("VS")), "301");
    EXPECT_EQ(Trim(entry.at("KCS")), "150.00");
    EXPECT_EQ(Trim(entry.at("VAL")), "150.00");
    EXPECT_EQ(Trim(entry.at("UCETB")), "0");
    EXPECT_TRUE(Pok("POKC").empty()) << "the balance belongs to the invoice window's transfer";

    const auto postings = Postings();
    // The two lines share one account, so their 150.00 is posted as one debit row and one credit
    // row, not as a pair for each line.
    ASSERT_EQ(postings.size(), 2u) << "two lines of one account make one pair";
    EXPECT_EQ(Trim(postings[0].at("CD")), "6");
    EXPECT_EQ(Trim(postings[0].at("P2")), "1323");
    EXPECT_EQ(postings[0].at("MD"), "211000");
    EXPECT_EQ(Trim(postings[0].at("KM")), "150.00");
    EXPECT_EQ(postings[1].at("DL"), "211000");
    EXPECT_EQ(Trim(postings[1].at("KD")), "150.00");

    // Every record of the slip takes the cash document number and the flag, not just the first
    // one; a line left out would look untransferred to the next run.
    for (std::int32_t recno : booked) {
        const DocumentRecord r = StoredRecord(recno);
        EXPECT_EQ(std::int32_t{r.accountMd2}, 6) << recno;
        EXPECT_TRUE(r.flags & kDocTransferred) << recno;
    }
    // Its flag was set when it was written, so the 0 here shows that the transfer did not give it
    // a cash document.
    EXPECT_EQ(std::int32_t{StoredRecord(transferred[0]).accountMd2}, 0);
    EXPECT_FALSE(StoredRecord(noDesk[0]).flags & kDocTransferred);

    // Again: nothing new is written; the refused slips are refused again.
    EXPECT_EQ(Transfer().size(), 3u);
    // Still the row written beforehand and the one for slip 301: the flag set by the first run
    // keeps the second from booking the slip again.
    EXPECT_EQ(Pok().size(), 2u);
    EXPECT_EQ(Postings().size(), 2u);
}

TEST_F(CashSalesTest, ASlipHeldByAnotherStationWaitsForTheNextRun) {
    const std::vector<std::int32_t> records = WriteSlip(301, 1, {100.0});
    // The hold is taken in this process and stands for another station working on the slip. The
    // transfer must leave the slip wholly alone, with no cash document and no number in its
    // record.
    DocumentFile->HoldDocument(301);
    Transfer();
    EXPECT_TRUE(Pok().empty());
    EXPECT_EQ(std::int32_t{StoredRecord(records[0]).accountMd2}, 0);
    DocumentFile->ReleaseDocument(301);
    Transfer();
    EXPECT_EQ(Pok().size(), 1u);
    EXPECT_FALSE(DocumentFile->IsHeldAt(0)) << "released after its transfer";
}

TEST_F(CashSalesTest, TwoStationsTransferringOneMonthBookEverySlipOnce) {
    // Slips 400 to 419 with prices 10 to 29. Each has its own number, so the VS column tells later
    // which slip a cash document came from.
    for (int k = 0; k < 20; ++k) WriteSlip(400 + k, 1, {10.0 + k});
    // The parent gives up its own opening of the month before the children work on the file, and
    // opens it again for the third run.
    CloseMonthDocumentFile();
    {
        testing::ChildProcess a("TransferSlips", {});
        testing::ChildProcess b("TransferSlips", {});
        // Both children must be ready before either gets its "go", so that the two transfers
        // overlap.
        ASSERT_EQ(a.ReadLine(), "ready");
        ASSERT_EQ(b.ReadLine(), "ready");
        a.WriteLine("go");
        b.WriteLine("go");
        EXPECT_EQ(a.ReadLine(), "done");
        EXPECT_EQ(b.ReadLine(), "done");
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    // What one station left (the posting table held by the other) a third run takes.
    OpenDocumentFile("03");
    Transfer();
    const auto pok = Pok();
    // Sets drop duplicates. With 20 rows, fewer than 20 slips would mean a slip booked twice, and
    // fewer than 20 numbers would mean one cash document number given out twice.
    std::set<std::string> slips, numbers;
    for (const auto& row : pok) {
        slips.insert(Trim(row.at("VS")));
        numbers.insert(Trim(row.at("CD")));
    }
    EXPECT_EQ(pok.size(), 20u);
    EXPECT_EQ(slips.size(), 20u);
    EXPECT_EQ(numbers.size(), 20u);
    // One debit row and one credit row for each of the 20 slips.
    EXPECT_EQ(Postings().size(), 40u);
}

// Calls WriteCashPostingPair directly, without a slip or a transfer, to pin down which field of
// the header lands in which column.
TEST_F(CashSalesTest, TheCashPostingPairDebitsTheGivenAccount) {
    auto ucspo = OpenUcspoTarget("", 0);
    ASSERT_NE(ucspo, nullptr);
    InvoiceHeaderRecord h{};
    h.number = 2603001;
    h.partner = 7;
    h.receivablesAccount = 311000;
    // The two dates differ so that the checks can tell them apart: DD takes the day of issue, 15,
    // while DATUM takes the due date, 29.03.26.
    h.issueDate = EncodeDateNum(15, 3, 2026);
    h.dueDate = EncodeDateNum(29, 3, 2026);
    h.total = 121.0;
    WriteCashPostingPair(*ucspo, h, 211000, 17, 311, CashDeskBookCode(1));
    // The target is given up before the table is read back, so that nothing written is still held
    // by it.
    ucspo.reset();
    const auto rows = Postings();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(Trim(row.at("CD")), "17");
        EXPECT_EQ(row.at("P1"), "0311");
        EXPECT_EQ(row.at("P2"), "001343");
        EXPECT_EQ(row.at("DD"), "15");
        EXPECT_EQ(row.at("DATUM"), "29.03.26");
        EXPECT_EQ(Trim(row.at("VS")), Trim(FullInvoiceNumberText(h.number)));
    }
    // The second row is the first with its accounts swapped: 211000 against 311000 with the sum in
    // KM, then 311000 against 211000 with the sum in KD.
    EXPECT_EQ(rows[0].at("MD"), "211000");
    EXPECT_EQ(rows[0].at("DL"), "311000");
    EXPECT_EQ(Trim(rows[0].at("KM")), "121.00");
    EXPECT_EQ(Trim(rows[0].at("KD")), "0.00");
    EXPECT_EQ(rows[1].at("MD"), "311000");
    EXPECT_EQ(rows[1].at("DL"), "211000");
    EXPECT_EQ(Trim(rows[1].at("KD")), "121.00");
}

}  // namespace
}  // namespace kavlen
