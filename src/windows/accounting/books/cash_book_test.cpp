// The accounting cash book: look-ups, next numbers, balances, the checks,
// cash documents of invoices and receipts, and two stations writing at once.

#include "accounting/books/cash_book.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_book_summary.h"
#include "accounting/books/cash_documents.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "testing/child_process.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/stock/documents/document_agenda_commands.h"

namespace kavlen {
namespace {

using namespace accounting_test;

// POK row: CD, POKLA, the date, deleted.
std::vector<std::string> PokRow(int cd, int desk, const char* date, bool deleted = false) {
    // All columns start as empty text and just CD, POKLA and the date are filled, so a test that
    // reads another field of such a row finds it blank.
    std::vector<std::string> row(PokColumns().size());
    row[0] = std::to_string(cd);
    row[1] = std::to_string(desk);
    row[4] = date;
    // The deletion mark is one cell more than PokColumns() names, so a deleted row is longer by
    // one than a live row.
    if (deleted) row.push_back("1");
    return row;
}

// A child process does not pass through the fixture's SetUp, so it has to set up the station, the
// directories and the desks itself before it calls the cash book.
void UseStation() {
    testing::SetUpStation();
    UseAccountingDirectories();
    LoadCashDesks();
}

// A cash invoice that differs between tests just in number, total and desk. The date is fixed
// because the tests expect 15.03.26 in the book and in its index. The desk travels in
// currencyOrDesk, a single byte, so it must stay within 0 to 255.
InvoiceHeaderRecord CashInvoice(std::int32_t number, double total, int desk = 1) {
    InvoiceHeaderRecord h{};
    h.number = number;
    h.partner = 7;
    h.customerName = "Odberatel";
    h.receivablesAccount = 311000;
    h.issueDate = EncodeDateNum(15, 3, 2026);
    h.total = total;
    h.paymentForm = 1;
    h.currencyOrDesk = static_cast<std::uint8_t>(desk);
    return h;
}

// A station writing `count` cash documents of 10.00 at desk 1, for the
// invoices from the number given on.
KAVLEN_TEST_CHILD(WriteCashDocuments) {
    UseStation();
    MessageBoxScript script;
    int written = 0;
    std::string engine;
    RdaFileCalls.error = [&](const std::string& m) { engine += m + ";"; };
    try {
        // The first argument is the count and the second the first invoice number: "2" and "1000"
        // write documents for invoices 1000 and 1001.
        for (int i = 0; i < std::stoi(args.at(0)); ++i)
            if (WriteInvoiceCashDocument(CashInvoice(std::stoi(args.at(1)) + i, 10.0), 0) > 0)
                ++written;
    } catch (const ProgramEnded&) {
        // The text of the last message box goes to the parent in place of the count, so the
        // parent's comparison fails with the reason in view.
        testing::TellParent("ended: " +
                            (script.Boxes().empty() ? std::string() : script.Boxes().back().text));
        return 1;
    }
    FreeCashDesks();
    // The parent compares this line as text with the count it asked for; a document that was not
    // written makes the number smaller.
    testing::TellParent(std::to_string(written));
    return 0;
}

// Adds the accounting tables, the cash desks and the two par52 settings to the invoice fixture.
// The settings matter to the checks: with par52Range at 0 the check of an invoice's cash entry
// gives 0 whatever the book holds.
class CashBookTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        WriteAccountingTables();
        WriteCashDesks();
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
    }
    void TearDown() override {
        // BusinessConfig is global and outlives the fixture, so both settings go back to 0;
        // otherwise the next test in the process would inherit them.
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        InvoiceTest::TearDown();
    }
    // ASSERT_TRUE leaves only this helper when it fails. The calling test runs on, so its later
    // failures may just follow from a book that was not written.
    static void WritePok(const std::vector<std::vector<std::string>>& rows) {
        ASSERT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "POK", PokColumns(), rows));
    }
    // The balance table POKC is read with the columns of POK too, which is why its rows answer to
    // names such as VAL and PCD.
    static std::vector<std::map<std::string, std::string>> Read(const char* table) {
        return ReadTable(FinancialDir() + table + ".RDA", ProductFolder + "POK", PokColumns());
    }
};

// The checks and next numbers over the entries 5 (desk 1), 6 deleted (desk 1),
// 7 (desk 2) and 9 deleted (desk 2).
void ExpectLookUps() {
    struct Case {
        std::int32_t number;
        int desk;
        int result;
        std::int32_t numberAfter;
    };
    // The number goes in through the global LastCashEntryNumber, and the check may change it.
    // Result 3 means a live entry at that desk and keeps the number; 1 means none there and sets
    // it to 0; 0 means no number was given. Number 7 shows the part of the desk: it gives 3 at
    // desk 2, but 1 at desk 1.
    for (const Case& c : {Case{5, 1, 3, 5}, Case{6, 1, 1, 0}, Case{7, 1, 1, 0}, Case{7, 2, 3, 7},
                          Case{9, 2, 1, 0}, Case{0, 1, 0, 0}, Case{-3, 1, 0, 0}}) {
        LastCashEntryNumber = c.number;
        EXPECT_EQ(CheckCashEntryOfDesk(c.desk), c.result) << c.number << " at " << c.desk;
        EXPECT_EQ(LastCashEntryNumber, c.numberAfter) << c.number << " at " << c.desk;
    }
    // The last case above left the global at 0, so it is set again. A check that finds its entry
    // also leaves the entry's date behind.
    LastCashEntryNumber = 5;
    CheckCashEntryOfDesk(1);
    EXPECT_EQ(LastCashEntryDate, "10.03.26");
    // The next number is the desk's highest live number plus one. Desk 1 gives 5 + 1 = 6 although
    // a deleted 6 exists, desk 2 gives 7 + 1 = 8 and not 10, and desk 3 without entries starts at
    // 1.
    for (auto [desk, next] : {std::pair{1, 6}, std::pair{2, 8}, std::pair{3, 1}}) {
        TCashBookFile book;
        book.CashDesk = desk;
        EXPECT_EQ(book.NextDocumentNumber(), next) << "desk " << desk;
    }
}

TEST_F(CashBookTest, LookUpsPassOverDeletedEntriesAndOtherDesks) {
    // These are the same four entries as in the indexed test that follows, so both ways of looking
    // up must give the same answers.
    WritePok({PokRow(5, 1, "10.03.26"), PokRow(6, 1, "11.03.26", true), PokRow(7, 2, "12.03.26"),
              PokRow(9, 2, "12.03.26", true)});
    ExpectLookUps();
}

TEST_F(CashBookTest, TheAccountingSystemsIndexedCashBookIsLookedUpThroughItsIndex) {
    // Each text holds the number, the desk and the date; a fourth part of 1 marks the entry as
    // deleted.
    WriteIndexedCashTable("POK",
                          {"5;1;10.03.26", "6;1;11.03.26;1", "7;2;12.03.26", "9;2;12.03.26;1"});
    ExpectLookUps();

    // An entry whose index key no longer matches its record (CD rewritten
    // without the index) is not taken for the number its key names.
    {
        TRdaFile table;
        table.Init('U', ProductFolder + "POK", FinancialDir() + "POK.RDA");
        // Record 0 is entry 5. Its CD becomes 50 while the index goes on naming it 5.
        table.Seek(0);
        table.Read();
        table.SetText("CD", "50");
        table.Update();
        table.Done();
    }
    // Key 5 still leads to record 0, but the record now says 50, so the answer is 1 (not found)
    // and not 3.
    LastCashEntryNumber = 5;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 1);
}

TEST_F(CashBookTest, CashDocumentsWrittenHereEnterTheIndexesOfTheCashBookAndItsBalances) {
    // The deleted entry 9 belongs to desk 1. It must not push the next number to 10, yet it keeps
    // its record and its keys.
    WriteIndexedCashTable("POK", {"5;1;10.03.26", "7;2;12.03.26", "9;1;11.03.26;1"});
    WriteIndexedCashTable("POKC", {"2;2;12.03.26"});
    LastCashEntryNumber = 6;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 1) << "not there yet";

    MessageBoxScript script;
    // A last argument of 0 asks for the next number, here 5 + 1 = 6; any other value asks for that
    // very number.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(12, 100.5), 0), 6);
    EXPECT_TRUE(script.Boxes().empty());
    // Index 1 (CD, POKLA) and index 3 (POKLA, DATUM), each with the new
    // record 3 in its place of the key order.
    EXPECT_EQ(IndexEntries("POK", 1),
              (std::vector<std::string>{"5         1   |0", "6         1   |3", "7         2   |1",
                                        "9         1   |2"}));
    EXPECT_EQ(IndexEntries("POK", 3),
              (std::vector<std::string>{"1   10.03.26|0", "1   11.03.26|2", "1   15.03.26|3",
                                        "2   12.03.26|1"}));
    // Desk 1's first balance record enters the balance table's index.
    EXPECT_EQ(IndexEntries("POKC", 1), (std::vector<std::string>{"1   |1", "2   |0"}));
    LastCashEntryNumber = 6;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 3);
    EXPECT_EQ(LastCashEntryDate, "15.03.26");

    // The next document of the desk, and an existing number refused.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(13, 20), 0), 7);
    // Number 5 is live at desk 1, so the call returns 0, shows one box and writes nothing.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(14, 30), 5), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Pokladní doklad č. 5 již existuje a já ho ponechám!!!"_win.str());
    // Three entries at the start and documents 6 and 7 make five keys; the refused document added
    // none.
    EXPECT_EQ(IndexEntries("POK", 1).size(), 5u);

    TCashBookFile book;
    DeleteCashBookEntry(book, 1, 6);
    book.Done();
    LastCashEntryNumber = 6;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 1) << "deleted";
    // Deleting 6 must leave its neighbour alone, so 7 is still found through the index.
    LastCashEntryNumber = 7;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 3);
}

TEST_F(CashBookTest, LookUpsSeeWhatAnotherStationAndTheAccountingSystemWroteMeanwhile) {
    WriteIndexedCashTable("POK", {"5;1;10.03.26"});
    // This look-up comes before the other station writes, so that this process has already seen
    // the old book. Without it the test could not show that an earlier reading is given up.
    LastCashEntryNumber = 6;
    ASSERT_EQ(CheckCashEntryOfDesk(1), 1);
    {
        // Another station writes documents 6 and 7 through the cash book's index.
        testing::ChildProcess station("WriteCashDocuments", {"2", "1000"});
        EXPECT_EQ(station.ReadLine(), "2");
        EXPECT_EQ(station.Wait(), 0);
    }
    for (std::int32_t number : {6, 7}) {
        LastCashEntryNumber = number;
        EXPECT_EQ(CheckCashEntryOfDesk(1), 3) << number;
    }
    // The accounting system writes the book and its index anew.
    WriteIndexedCashTable("POK", {"8;1;20.03.26"});
    // The rewritten book holds just entry 8, so number 6, found a moment ago, must be gone again.
    LastCashEntryNumber = 6;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 1);
    LastCashEntryNumber = 8;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 3);
    EXPECT_EQ(LastCashEntryDate, "20.03.26");
}

TEST_F(CashBookTest, ChecksGiveNothingWithoutACashPaymentOrACashDocumentType) {
    WritePok({PokRow(5, 1, "10.03.26")});
    InvoiceHeaderRecord h = CashInvoice(12, 100);
    // The conditions are taken away one at a time: first the cash payment, then the transfer
    // setting with the cash payment restored. Each 0 therefore has a single cause.
    h.paymentForm = 0;
    EXPECT_EQ(CheckInvoiceCashEntryOf(h, nullptr), 0) << "bank transfer";
    h.paymentForm = 1;
    BusinessConfig.par52Range = 0;
    EXPECT_EQ(CheckInvoiceCashEntryOf(h, nullptr), 0) << "cash invoices not transferred";
    testing::UseMovementTypes({{5, 4}});
    DocumentRecord header = testing::Movement(101, 1, 5);
    // The document is given 5, a number that is live in the book, so the 0 comes from the movement
    // type and not from a missing entry.
    SetDocumentLinkField(5, header);
    EXPECT_EQ(CheckDocumentCashEntry(header), 0) << "a movement type without characteristic 11";
}

TEST_F(CashBookTest, AnInvoicesCashDocumentRaisesItsDesksBalanceAndAnExistingNumberIsRefused) {
    WritePok({PokRow(5, 1, "10.03.26")});
    MessageBoxScript script;
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(12, 100.5), 0), 6);
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(13, 20), 0), 7);
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(14, 30), 5), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Pokladní doklad č. 5 již existuje a já ho ponechám!!!"_win.str());
    // A document for desk 2 is refused with a second box, which says that the amount must be moved
    // to the crown desk.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(15, 30, 2), 0), 0);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_NE(script.Boxes()[1].text.find(" je nutno převést do korunové pokladny."_win.str()),
              std::string::npos);

    // Row 0 is the entry written at the start, and rows 1 and 2 are documents 6 and 7. The two
    // refused invoices left no row.
    const auto pok = Read("POK");
    ASSERT_EQ(pok.size(), 3u);
    EXPECT_EQ(Trim(pok[1].at("CD")), "6");
    EXPECT_EQ(Trim(pok[1].at("KU")), "2");
    EXPECT_EQ(Trim(pok[1].at("KCS")), "100.50");
    EXPECT_EQ(pok[1].at("DATUM"), "15.03.26");
    EXPECT_EQ(Trim(pok[1].at("UCETB")), "311000");
    const auto balance = Read("POKC");
    ASSERT_EQ(balance.size(), 1u) << "one balance record per desk";
    // 100.50 + 20.00 = 120.50; the refused amounts of 30 are not in it. PCD holds the number of
    // the last document written, 7.
    EXPECT_EQ(Trim(balance[0].at("VAL")), "120.50");
    EXPECT_EQ(Trim(balance[0].at("PCD")), "7");
}

TEST_F(CashBookTest, AReceiptWithAnExistingNumberIsRefused) {
    WritePok({PokRow(5, 1, "10.03.26")});
    MessageBoxScript script;
    TCashBookFile book("Výkup druhotných surovin "_win.str(), 0);
    InvoiceHeaderRecord h = CashInvoice(0, 50);
    h.links[0] = 104;
    // A number already in the book gives false and writes nothing. With 0 the receipt takes the
    // next number, 6, and leaves it in DocumentNumber for the caller.
    EXPECT_FALSE(ReceiptToCashBook(book, h, 504000, 5));
    EXPECT_TRUE(ReceiptToCashBook(book, h, 504000, 0));
    EXPECT_EQ(book.DocumentNumber, 6);
    const auto pok = Read("POK");
    ASSERT_EQ(pok.size(), 2u);
    // A receipt is written with KU 1, where an invoice's document has KU 2.
    EXPECT_EQ(Trim(pok[1].at("KU")), "1");
}

// The book's summary of highest numbers and invoices' documents is kept only
// from a file left alone a moment: the fixture waits that moment where the
// kept summary is what is to be shown.
void LetTheBookSettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

TEST_F(CashBookTest, NextNumbersAndInvoicesDocumentsFollowOurWritesAndEveryOtherChange) {
    WritePok({PokRow(5, 1, "10.03.26")});
    LetTheBookSettle();
    MessageBoxScript script;
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(12, 10), 0), 6);
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(13, 10), 0), 7);
    EXPECT_EQ(CashBookNextNumber(1), 8);
    EXPECT_EQ(CashBookNextNumber(2), 1);
    // Invoice 12 already has live document 6, so asking again returns that number and adds no row.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(12, 10), 0), 6) << "its document, not a second";
    {
        testing::ChildProcess station("WriteCashDocuments", {"2", "1000"});
        EXPECT_EQ(station.ReadLine(), "2");
        EXPECT_EQ(station.Wait(), 0);
    }
    EXPECT_EQ(CashBookNextNumber(1), 10) << "the other station's 8 and 9";
    // Document 9 was written by the other process. It is found here by its invoice, so what this
    // process knew of the book must have been renewed.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(1001, 10), 0), 9);
    // The wait lets the next call keep its summary, which the deletion below then has to make
    // invalid.
    LetTheBookSettle();
    EXPECT_EQ(CashBookNextNumber(1), 10);
    {
        // Deleted in place, the file's size unchanged.
        TCashBookFile book;
        DeleteCashBookEntry(book, 1, 9);
        book.Done();
    }
    // With 9 deleted the highest live number is 8, so 9 is free again.
    EXPECT_EQ(CashBookNextNumber(1), 9);
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(1000, 10), 0), 8);
    // Invoice 1001 lost its document with the deletion, so it gets a new one, which happens to
    // take number 9 again. Invoice 1000 still has its 8.
    EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(1001, 10), 0), 9) << "a new document";
    EXPECT_TRUE(script.Boxes().empty());
    // The live entries are 5, 6, 7, 8 and the new 9; the deleted 9 is not among the rows read.
    EXPECT_EQ(Read("POK").size(), 5u);
}

TEST_F(CashBookTest, ASummaryReadRightAfterAChangeIsKeptAndAChangeInPlaceAtOnceIsSeen) {
    // Whether a change falls close behind the reading depends on timing, so the sequence is
    // repeated. Each round writes the book anew with 5 and 7 live.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Another writer's book, read the moment it was written.
        WritePok({PokRow(5, 1, "10.03.26"), PokRow(7, 1, "10.03.26")});
        {
            TCashBookFile book;
            // This call reads the book and makes the summary that the next line relies on.
            ASSERT_EQ(KeptHighestCashDocument(book, 1), 7);
            EXPECT_TRUE(KeptNumberFree(book, 1, 8)) << "the book is not read again";
        }
        {
            // The accounting system deletes the highest document in place at once.
            TCashBookFile book;
            DeleteCashBookEntry(book, 1, 7);
            book.Done();
        }
        TCashBookFile book;
        // A summary kept over the deletion would still answer 7; the highest live number is now 5.
        EXPECT_EQ(KeptHighestCashDocument(book, 1), 5);
    }
}

// Whether this process holds the file open (a handle that writes it).
bool HeldForWriting(const std::string& name) {
    // The slash before the name makes the whole file name count, not just its ending, and handles
    // opened for reading alone are passed over.
    for (const OpenFileEntry& f : OpenFileList())
        if (f.hostName.ends_with("/" + name) && (f.openMode & kOpenAccessMask) != kOpenRead)
            return true;
    return false;
}

TEST_F(CashBookTest, ARunHoldsTheBookOpenAndWritesIntoABookReplacedUnderIt) {
    WriteIndexedCashTable("POK", {"5;1;10.03.26"});
    WriteIndexedCashTable("POKC", {"5;1;10.03.26"});
    MessageBoxScript script;
    {
        // The run lasts as long as this block; the checks after the closing brace rely on its end
        // having closed both files.
        CashBookRun run;
        EXPECT_EQ(CashBookNextNumber(1), 6);
        EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(12, 10), 6), 6);
        EXPECT_TRUE(HeldForWriting("POK.RDA") && HeldForWriting("POKC.RDA"))
            << "held from one document to the next";
        // The accounting system writes the book, the balances and their
        // indexes anew (new files under the old names) between two documents.
        for (const char* name : {"POK.RDA", "POK.X__", "POKC.RDA", "POKC.X__"})
            ASSERT_EQ(DeleteFile(FinancialDir() + name), 0) << name;
        WriteIndexedCashTable("POK", {"8;1;20.03.26"});
        WriteIndexedCashTable("POKC", {"8;1;20.03.26"});
        // The new book's highest number is 8, so the next is 9. A run still reading the replaced
        // file would answer 7.
        EXPECT_EQ(CashBookNextNumber(1), 9);
        EXPECT_EQ(WriteInvoiceCashDocument(CashInvoice(13, 20), 9), 9);
    }
    EXPECT_FALSE(HeldForWriting("POK.RDA") || HeldForWriting("POKC.RDA")) << "closed with the run";
    EXPECT_FALSE(FileFound(FinancialDir() + "POKC.PND")) << "the blank balance note removed";
    EXPECT_TRUE(script.Boxes().empty());
    // The accounting system's tables hold these fields of ours.
    const auto columns = Texts({{"CD", 10}, {"POKLA", 3}, {"PCD", 10}, {"VAL", 13}});
    const auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", columns);
    ASSERT_EQ(pok.size(), 2u) << "the new book and its document";
    EXPECT_EQ(Trim(pok[1].at("CD")), "9");
    EXPECT_EQ(IndexEntries("POK", 1),
              (std::vector<std::string>{"8         1   |0", "9         1   |1"}));
    const auto balance = ReadTable(FinancialDir() + "POKC.RDA", ProductFolder + "POK", columns);
    ASSERT_EQ(balance.size(), 1u);
    // The 10.00 of document 6 went into the balance table that was replaced, so the new one holds
    // only the 20.00 of document 9.
    EXPECT_EQ(Trim(balance[0].at("VAL")), "20.00") << "the new table's balance raised";
    EXPECT_EQ(Trim(balance[0].at("PCD")), "9");
}

TEST_F(CashBookTest, TwoStationsWritingAtOnceTakeDistinctNumbersAndKeepTheBalance) {
    {
        // Each station its own invoices: one invoice gets one cash document.
        testing::ChildProcess a("WriteCashDocuments", {"200", "1000"});
        testing::ChildProcess b("WriteCashDocuments", {"200", "2000"});
        EXPECT_EQ(a.ReadLine(), "200");
        EXPECT_EQ(b.ReadLine(), "200");
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    const auto pok = Read("POK");
    ASSERT_EQ(pok.size(), 400u);
    // The row count alone would not show a number used twice; 400 different values among 400 rows
    // do.
    std::set<std::string> numbers;
    for (const auto& row : pok) numbers.insert(Trim(row.at("CD")));
    EXPECT_EQ(numbers.size(), 400u);
    const auto balance = Read("POKC");
    ASSERT_EQ(balance.size(), 1u);
    // 400 documents of 10.00 make 4000.00. If one station overwrote the other's raised balance,
    // the sum would be lower.
    EXPECT_EQ(Trim(balance[0].at("VAL")), "4000.00");
}

}  // namespace
}  // namespace kavlen
