// The month-wide invoice work: cash transfer, recalculation and reduction,
// with a real second station holding an invoice or the network.

#include "windows/sales/invoices/invoice_month_work.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

// A second station holding invoice args[0] in use (or only the network when
// args[0] is 0) until told to end.
KAVLEN_TEST_CHILD(HoldMonthInvoice) {
    testing::SetUpInvoiceStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    CreateInvoiceList("03");
    // The lock is taken before "held" is told, so a parent that has read that line can count on
    // the invoice being in use.
    if (const int n = std::stoi(args.at(0)); n != 0) InvoiceList->LockInvoice(n);
    testing::TellParent("held");
    testing::WaitForParent();
    FreeCurrentInvoiceList();
    return 0;
}

// A second station holding the file args[0] open until told to end.
KAVLEN_TEST_CHILD(HoldInvoiceFile) {
    testing::SetUpInvoiceStation();
    FileVar file;
    AssignFile(file, args.at(0));
    // A file that can't be opened ends the child with code 2 and without "held", so the parent
    // stops at its first ReadLine check.
    if (ResetFile(file, 1) != 0) return 2;
    testing::TellParent("held");
    testing::WaitForParent();
    CloseIfOpen(file);
    return 0;
}

// A station reducing the month, killed at write args[0]; says "reduced" when
// it got through.
KAVLEN_TEST_CHILD(ReduceMonthDying) {
    testing::SetUpInvoiceStation();
    CreateInvoiceList("03");
    // The fault is set only after the list is open, so writes made by the opening are not counted
    // and n = 1 is the first write of the reduction itself.
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    const bool reduced = ReduceInvoiceMonth();
    // A refusal is told apart from a kill: the parent accepts an end without "reduced" only with
    // the exit code of a killed process, and this path returns 0.
    testing::TellParent(reduced ? "reduced" : "refused");
    return 0;
}

// Fixture for a month of three small invoices in real files. The helpers change the stored items
// or headers behind the month work, and the checks read the raw bytes of the month file, so that
// they see what is on disk and not what the open list remembers.
class InvoiceMonthWorkTest : public testing::InvoiceBookTest {
protected:
    void SetUp() override {
        InvoiceBookTest::SetUp();
        BusinessConfig.par52Method = 1;  // cash invoices go through the cash book
        BusinessConfig.par52Range = 1;
    }
    // The settings are globals shared by the tests of the process, so each is put back. The write
    // fault is cleared too, because an ASSERT that fails between setting and clearing it leaves
    // the test early with the fault still waiting.
    void TearDown() override {
        BusinessConfig = BusinessSettings{};
        Ks3ParConfig.par52Numbering = 0;
        SetWriteFault(0, WriteFault::kNone);
        InvoiceBookTest::TearDown();
    }
    // Invoices 1..3 of station "A" in March, one item each, at cash desk 1.
    static void WriteMonth(int form, std::int32_t cashMark = 0) {
        // The open list goes first and then both files, the index together with the month it
        // describes, so that a loop calling this again starts from nothing.
        FreeCurrentInvoiceList();
        std::filesystem::remove(testing::IndexFileHost());
        std::filesystem::remove(testing::MonthFileHost());
        const DateNum d = EncodeDateNum(5, 3, 2026);
        // The items are stored in this order, so the item of invoice n is record n - 1 of the
        // document file; ChangePrice and MarkOfItem count on it.
        testing::WriteInvoices(
            "A", "03",
            {{.number = 1, .issue = d, .form = form, .desk = 1, .items = {{1001, 100, cashMark}}},
             {.number = 2, .issue = d, .form = form, .desk = 1, .items = {{1001, 200, cashMark}}},
             {.number = 3, .issue = d, .form = form, .desk = 1, .items = {{1001, 300, cashMark}}}});
        OpenMonth();
    }
    // The month of WriteMonth(0) with invoice 2 deleted, the list open.
    static void WriteMonthWithoutInvoice2() {
        WriteMonth(0);
        const int i = InvoiceList->IndexOfNumber(2);
        InvoiceHeaderRecord h{};
        InvoiceList->ReadHeader(i, h);
        // Taken as a copy, so the record and index position handed to EraseInvoice are those from
        // before the erasure.
        const InvoiceListEntry entry = InvoiceList->Entries[static_cast<std::size_t>(i)];
        InvoiceList->EraseInvoice(h, entry.record, entry.indexPosition);
        InvoiceList->DropEntry(2);
    }
    static void OpenMonth() {
        CloseMonthDocumentFile();
        OpenDocumentFile("03");
        CreateInvoiceList("03");
    }
    static std::string MonthBytes() { return testing::ReadFileBytes(testing::MonthFileHost()); }
    // Reads the item's accountMd2, the field where the cashMark given to WriteMonth ends up and
    // where the transfer puts the number of the document it creates.
    static std::int32_t MarkOfItem(int record) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(record, r);
        return r.accountMd2;
    }
    // Adds to the sale price of the item of invoice n (record n - 1).
    static void ChangePrice(int n, double delta) {
        // Only the document file changes here. The header keeps its old total, which gives the
        // recalculation something to find.
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n - 1, r);
        r.salePrice = static_cast<double>(r.salePrice) + delta;
        DocumentFile->WriteRecordFrom(n - 1, r);
    }
    // The header of record r as stored.
    static InvoiceHeaderRecord StoredHeader(int r) {
        InvoiceHeaderRecord h{};
        const std::string bytes = MonthBytes();
        // Copied out of the bytes because a record inside the string need not be aligned for the
        // struct. The file must hold more than r headers.
        std::memcpy(&h, bytes.data() + r * sizeof h, sizeof h);
        return h;
    }
    // The cash documents of the accounting system's cash book, "desk:number".
    static std::vector<std::string> CashDocuments() {
        std::vector<std::string> documents;
        for (auto& row : accounting_test::ReadTable(
                 FinancialDir() + "POK.RDA", ProductFolder + "POK", accounting_test::PokColumns()))
            documents.push_back(accounting_test::Trim(row["POKLA"]) + ":" +
                                accounting_test::Trim(row["CD"]));
        return documents;
    }
};

// Each case runs the transfer over all three invoices and answers No, Yes, No. Only invoice 2 can
// therefore get a document, and the number of questions shows which invoices were found to lack
// one.
TEST_F(InvoiceMonthWorkTest, CashTransferAsksOnlyForInvoicesWithoutTheirCashDocument) {
    struct Case {
        const char* name;
        std::int32_t mark;
        const char* inBook;  // desk 1's document already in the cash book, or null
        bool bySlip;
        std::int32_t proposed;  // 0: no question
        std::size_t questions;
    };
    // Traced: with 57 in the book nobody is asked. With 57 gone, invoices 1 and 2 are asked, and
    // the Yes creates 57 again, so invoice 3 finds it: two questions. By the slip, invoice 2 is
    // offered 2. After 40 the book offers 41, and the No to invoice 1 uses up no number, so
    // invoice 2 still gets 41.
    const Case cases[] = {
        {"57 held by the cash book", 57, "57", false, 0, 0},
        // Invoice 3 shares the mark 57, which names invoice 2's new document.
        {"57 gone from the cash book", 57, nullptr, false, 57, 2},
        {"numbered by the slip", 0, nullptr, true, 2, 3},
        {"the book's next number", 0, "40", false, 41, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        accounting_test::UseAccountingDirectories();
        // A POKC.RDA left by the case before must not reach the next one.
        std::filesystem::remove(HostPath(FinancialDir() + "POKC.RDA"));
        accounting_test::WriteAccountingTables();
        accounting_test::WriteCashDesks();
        if (c.inBook)
            accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                                       {{{"CD", c.inBook}, {"POKLA", "1"}, {"DATUM", "01.03.26"}}});
        Ks3ParConfig.par52Numbering = c.bySlip ? 1 : 0;
        WriteMonth(1, c.mark);
        // Read after the case's rows are written, so the expectation is whatever the book holds
        // now plus at most one document.
        const std::vector<std::string> before = CashDocuments();
        MessageBoxScript script;
        // All three answers are prepared even where fewer questions come; the count of boxes is
        // checked separately.
        for (int i = 0; i < 3; ++i) script.Answer(i == 1 ? kResultYes : kResultNo);
        EXPECT_TRUE(TransferCashInvoices().empty());
        std::vector<std::string> expected = before;
        if (c.proposed != 0) expected.push_back("1:" + std::to_string(c.proposed));
        EXPECT_EQ(CashDocuments(), expected);
        ASSERT_EQ(script.Boxes().size(), c.questions);
        // Without a question there is no second box to read. The list may stay open here, since
        // WriteMonth frees it at the start of the next case.
        if (c.proposed == 0) continue;
        // The second box is the question for invoice 2: its item at 200 gives the 242.00 in the
        // text. Box texts are in Windows-1250 and are converted before they are compared with the
        // UTF-8 literals of this source.
        const std::string second = CodePageToUtf8(kWin1250, script.Boxes()[1].text);
        EXPECT_NE(second.find("pokladní doklad č. " + std::to_string(c.proposed) +
                              " z faktury č. 2 za 242.00"),
                  std::string::npos)
            << second;
        EXPECT_EQ(MarkOfItem(1), c.proposed) << "invoice 2's item carries the created document";
        EXPECT_EQ(MarkOfItem(0), c.mark) << "No left invoice 1 as it was";
        FreeCurrentInvoiceList();
    }
}

TEST_F(InvoiceMonthWorkTest, RecalculationRewritesOnlyInvoicesWhoseTotalChanged) {
    WriteMonth(0);
    // The headers written by the fixture need not carry the totals the recalculation would give,
    // so one run settles them before the bytes are taken for comparison.
    RecalculateInvoices();  // the totals as the items make them
    const std::string settled = MonthBytes();
    EXPECT_TRUE(RecalculateInvoices().empty());
    EXPECT_EQ(MonthBytes(), settled) << "an unchanged month rewrites nothing";

    ChangePrice(2, 0.005);
    RecalculateInvoices();
    EXPECT_EQ(MonthBytes(), settled) << "half a heller changes no total";

    ChangePrice(2, 1.00);
    RecalculateInvoices();
    const std::string after = MonthBytes();
    ASSERT_EQ(after.size(), settled.size());
    // One stored header takes 277 bytes: invoice 1 lies at 0, invoice 2 at 277 and invoice 3 from
    // 554. Only the middle one may differ.
    EXPECT_EQ(after.substr(0, 277), settled.substr(0, 277));
    EXPECT_NE(after.substr(277, 277), settled.substr(277, 277));
    EXPECT_EQ(after.substr(554), settled.substr(554));
    // The two price changes add up, 200 + 0.005 + 1.00 = 201.005, and the total is stored as the
    // whole amount 243.0.
    EXPECT_DOUBLE_EQ(static_cast<double>(StoredHeader(1).total), 243.0);
}

TEST_F(InvoiceMonthWorkTest, AnInvoiceAnotherStationHoldsIsSkippedAndNamed) {
    WriteMonth(0);
    // All three prices change, so every invoice would be rewritten if it were free; an untouched
    // header can then only mean a skipped one.
    for (int n = 1; n <= 3; ++n) ChangePrice(n, 10.0);
    const std::string before = MonthBytes();
    ChildProcess other("HoldMonthInvoice", {"2"});
    ASSERT_EQ(other.ReadLine(), "held");
    // The list is made again once the other station has its lock, so the recalculation starts from
    // a list opened while invoice 2 is held.
    CreateInvoiceList("03");
    const std::vector<std::int32_t> skipped = RecalculateInvoices();
    EXPECT_EQ(skipped, std::vector<std::int32_t>{2});
    const std::string after = MonthBytes();
    EXPECT_EQ(after.substr(277, 277), before.substr(277, 277)) << "the held invoice is untouched";
    EXPECT_NE(after.substr(0, 277), before.substr(0, 277));
    EXPECT_NE(after.substr(554), before.substr(554));
    EXPECT_TRUE(InvoiceList->NotInUseElsewhere(1) && InvoiceList->NotInUseElsewhere(3))
        << "marks given back";
    // The script starts only now, so the one box it counts is the report and not something the
    // recalculation showed.
    MessageBoxScript script;
    ReportSkippedInvoices(skipped);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("nebyly zpracovány: 2"),
              std::string::npos);
    // The child waits for this line. Its exit code 0 shows that it got through its own clean-up
    // and did not break off earlier.
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(InvoiceMonthWorkTest, ReductionDropsDeletedInvoicesAndTheIndexRebuildsOnTheNextOpening) {
    WriteMonthWithoutInvoice2();
    InvoiceHeaderRecord h{};
    ASSERT_TRUE(ReduceInvoiceMonth());
    // Invoice 3 moves from record 2 to record 1 when the gap closes. An index with the old
    // positions would point past the end of the file, which is why it has to go along with the old
    // month file.
    EXPECT_EQ(MonthBytes().size(), 2 * sizeof(InvoiceHeaderRecord));
    EXPECT_EQ(testing::V(StoredHeader(0).number), 1);
    EXPECT_EQ(testing::V(StoredHeader(1).number), 3);
    EXPECT_FALSE(std::filesystem::exists(testing::IndexFileHost())) << "dropped";
    EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "KVF010.$$$"));
    // No index file exists at this point, so the list and the lookup of invoice 3 below come from
    // an index built anew out of the month file.
    CreateInvoiceList("03");
    ASSERT_EQ(InvoiceList->Count(), 2);
    InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(3), h);
    EXPECT_EQ(testing::V(h.number), 3);
}

TEST_F(InvoiceMonthWorkTest, AFailedWriteOfTheReducedFileLeavesTheMonthFileAsItWas) {
    WriteMonth(0);
    const std::string original = MonthBytes();
    int failures = 0;
    // Write n fails, and n grows until a pass has no failing write left and succeeds. The limit of
    // 20 turns a reduction that never succeeds into a failed test instead of an endless loop.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 20);
        // Opened before the fault is set, so that n counts only the writes of the reduction.
        CreateInvoiceList("03");
        MessageBoxScript script;
        SetWriteFault(n, WriteFault::kFail);
        const bool reduced = ReduceInvoiceMonth();
        SetWriteFault(0, WriteFault::kNone);
        if (reduced) break;
        ++failures;
        EXPECT_EQ(MonthBytes(), original);
        EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "KVF010.$$$"));
        EXPECT_FALSE(script.Boxes().empty()) << "the failure is said";
    }
    EXPECT_GE(failures, 3) << "the backup copy and the writes of the work file";
    EXPECT_EQ(MonthBytes(), original) << "nothing deleted: the same headers again";
}

// Calls the step that writes the work file directly, without the backup copy and the replacing of
// the month file around it. The month file must therefore stay the same in the passing run as
// well.
TEST_F(InvoiceMonthWorkTest, TheReducedFileFailingToWriteIsReportedAndTheProgramGoesOn) {
    WriteMonth(0);
    const std::string original = MonthBytes();
    const std::string work = ReducedInvoiceFileName();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 20);
        MessageBoxScript script;
        SetWriteFault(n, WriteFault::kFail);
        // Declared outside the macro, because the statement given to ASSERT_NO_THROW runs in a
        // block of its own.
        bool reduced = false;
        ASSERT_NO_THROW(reduced = InvoiceList->ReduceInvoiceFile())
            << "a write error does not end the program";
        SetWriteFault(0, WriteFault::kNone);
        if (reduced) break;
        ASSERT_EQ(script.Boxes().size(), 1u) << "the error is said";
        EXPECT_NE(script.Boxes()[0].text.find("KVF010.$$$"), std::string::npos)
            << script.Boxes()[0].text;
        EXPECT_FALSE(FileOrFolderExists(work));
        EXPECT_EQ(MonthBytes(), original);
    }
    EXPECT_EQ(testing::ReadFileBytes(HostPath(work)), original)
        << "every live header, in list order";
    // On success this step leaves the work file for its caller, so the test has to remove it.
    DeleteFile(work);
}

TEST_F(InvoiceMonthWorkTest, AStationDyingAtAnyWriteOfTheReductionLeavesAMonthThatReads) {
    WriteMonthWithoutInvoice2();
    InvoiceHeaderRecord h{};
    // The parent lets go of its list before a child works on the month, since the reduction
    // refuses to run beside another station.
    FreeCurrentInvoiceList();
    const std::string original = MonthBytes();
    int kills = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 40);
        // Each run makes its backup copy afresh, so that n walks every write.
        std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Old"));
        ChildProcess station("ReduceMonthDying", {std::to_string(n)});
        const std::string said = station.ReadLine();
        const int exitCode = station.Wait();
        if (said == "reduced") {
            EXPECT_EQ(exitCode, 0);
            break;
        }
        // 128 + 9 is the exit code for a process ended by signal 9 (SIGKILL). A child that
        // answered "refused" exits with 0 and fails here, so a refusal can't pass for a kill.
        ASSERT_EQ(exitCode, 128 + 9) << said;
        ++kills;
        // The next opening puts back what the dead station left.
        CreateInvoiceList("03");
        // Wherever the kill fell, the next opening must show the month from before the reduction:
        // same bytes, two living invoices, and an index that finds both by number.
        EXPECT_EQ(MonthBytes(), original) << "the month file changes only with its index";
        ASSERT_EQ(InvoiceList->Count(), 2);
        for (std::int32_t number : {1, 3}) {
            InvoiceHeaderRecord read{};
            InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(number), read);
            EXPECT_EQ(testing::V(read.number), number);
        }
        // Freed again so that the next child finds no list open in this process.
        FreeCurrentInvoiceList();
    }
    EXPECT_GE(kills, 3) << "the backup copy and the writes of the work file";
    EXPECT_EQ(MonthBytes().size(), 2 * sizeof(InvoiceHeaderRecord));
    EXPECT_FALSE(FileOrFolderExists(ReducedInvoiceFileName()));
    CreateInvoiceList("03");
    ASSERT_EQ(InvoiceList->Count(), 2);
    InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(3), h);
    EXPECT_EQ(testing::V(h.number), 3);
}

TEST_F(InvoiceMonthWorkTest, ReductionIsRefusedWhileAnotherStationWorks) {
    WriteMonth(0);
    const std::string original = MonthBytes();
    // With 0 the child locks no invoice and is merely present on the network, which alone must be
    // enough for a refusal.
    ChildProcess other("HoldMonthInvoice", {"0"});
    ASSERT_EQ(other.ReadLine(), "held");
    MessageBoxScript script;
    EXPECT_FALSE(ReduceInvoiceMonth());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("nejsem v síti sám!"),
              std::string::npos);
    EXPECT_EQ(MonthBytes(), original);
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
}

// The yearly index must go with the renumbered month file: while another
// station holds it, the reduction stops, says so, and leaves both as they were.
TEST_F(InvoiceMonthWorkTest, ReductionStopsWhileAnotherStationHoldsTheYearlyIndex) {
    WriteMonthWithoutInvoice2();
    const std::string original = MonthBytes();
    // The index is compared byte for byte as well: a new month file beside an old index, or the
    // reverse, would leave positions that don't match.
    const std::string index = testing::ReadFileBytes(testing::IndexFileHost());
    ChildProcess other("HoldInvoiceFile", {InvoiceIndexFileName()});
    ASSERT_EQ(other.ReadLine(), "held");
    MessageBoxScript script;
    EXPECT_FALSE(ReduceInvoiceMonth());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("soubor faktur zůstal beze"),
              std::string::npos);
    EXPECT_EQ(MonthBytes(), original);
    EXPECT_EQ(testing::ReadFileBytes(testing::IndexFileHost()), index);
    EXPECT_FALSE(FileOrFolderExists(ReducedInvoiceFileName()));
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
}

// A header is written only over the same invoice: a list whose position no
// longer holds that number refuses and says so.
TEST_F(InvoiceMonthWorkTest, AHeaderIsNotWrittenOverAnotherInvoice) {
    WriteMonth(0);
    const std::string original = MonthBytes();
    const int i = InvoiceList->IndexOfNumber(3);
    InvoiceHeaderRecord h{};
    InvoiceList->ReadHeader(i, h);
    // The entry of invoice 3 now points at the record of invoice 1. The header to be written says
    // 3 while the file holds 1 at that place, and this mismatch is what WriteHeader must notice.
    InvoiceList->Entries[static_cast<std::size_t>(i)].record =
        InvoiceList->Entries[static_cast<std::size_t>(InvoiceList->IndexOfNumber(1))].record;
    MessageBoxScript script;
    EXPECT_FALSE(InvoiceList->WriteHeader(i, h));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(MonthBytes(), original);
}

}  // namespace
}  // namespace kavlen
