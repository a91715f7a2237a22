// The link test over a fixture month holding one invoice of each fault kind,
// and an overflow document list with a hole that the test reads without
// writing anything.

#include "accounting/handover/invoice_links.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <QListWidget>
#include <QMenu>

#include "accounting/handover/invoice_link_repairs.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/write_faults.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_file.h"
#include "testing/child_process.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/invoice_link_window.h"

namespace kavlen {
namespace {

using namespace accounting_test;
using Fields = std::map<std::string, std::string>;

// Amounts are written 13 wide with 2 decimals; tests that read a column back trim both sides
// before they compare.
std::string Amount(double v) {
    return RealToStr(v, 13, 2);
}

// A file that cannot be opened gives an empty string, so a test that compares two snapshots should
// first make sure that the earlier one is not empty.
std::string FileBytes(const std::string& name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A station unposting the faults given as "invoice:kind" arguments after the
// first, killed at the write args[0] (0: none; it then tells how many there were).
KAVLEN_TEST_CHILD(UnpostDying) {
    testing::SetUpInvoiceStation();
    UseAccountingDirectories();
    // The parent's fixture has set the same directory, but a child process does not share its
    // memory and must set it again, or it would not work on the parent's tables.
    AccountingDataDirectory = DataDirectory + "\\YB\\";
    OpenDocumentFile("03");
    CreateInvoiceList("03");
    std::vector<FaultEntry> faults;
    // "2603001:6" gives invoice 2603001 and kind 6. The other fields of the entry keep their
    // defaults, so the unposting has to manage with these two.
    for (std::size_t i = 1; i < args.size(); ++i) {
        FaultEntry f;
        f.invoice = std::stoi(args[i].substr(0, args[i].find(':')));
        f.kind = static_cast<std::uint8_t>(std::stoi(args[i].substr(args[i].find(':') + 1)));
        faults.push_back(f);
    }
    MessageBoxScript script;
    script.Answer(kResultOk);
    // Set after the station is ready, so that the counting starts at the unposting and not at the
    // writes of the set-up.
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    const bool done = UnpostFaultInvoices(*InvoiceList, faults);
    // The parent reads the number with stoi, which stops at the first character that is no digit,
    // so "7 refused" would still be read as 7.
    testing::TellParent(std::to_string(WritesCounted()) + (done ? "" : " refused"));
    return 0;
}

class InvoiceLinksTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // Type 5 serves the ordinary invoice documents, while type 6 maps to 0 and gives the test
        // a movement type that is no invoice sale.
        testing::UseMovementTypes({{5, 4}, {6, 0}});
        WriteAccountingTables();
        AccountingDataDirectory = DataDirectory + "\\YB\\";
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
        WriteCashDesks();
        OpenDocumentFile("03");
        // The invoice list is made after the month's document file is open; the UnpostDying child
        // keeps the same order.
        CreateInvoiceList("03");
    }
    void TearDown() override {
        // These settings and the directory are global, so they are cleared here to keep them out
        // of later tests.
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        AccountingDataDirectory.clear();
        FreeCashDesks();
        InvoiceTest::TearDown();
    }
    // Looks up the position by invoice number and reads the header anew each time, so a test sees
    // what is stored now.
    InvoiceHeaderRecord Header(std::int32_t number) {
        InvoiceHeaderRecord h{};
        InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(number), h);
        return h;
    }
    // WriteHeader is given a local copy, so the caller's header stays as it was. The invoice must
    // already be in the list, because its position is looked up by number.
    void Store(const InvoiceHeaderRecord& h) {
        InvoiceHeaderRecord copy = h;
        InvoiceList->WriteHeader(InvoiceList->IndexOfNumber(h.number), copy);
    }
    // Each call uses up one document number, from 101 on, so every invoice has a document of its
    // own. The delta puts the stored total off the items: 1.5 is enough for a fault of kind 4.
    // Payment form 1 makes a cash invoice.
    std::int32_t Invoice(int paymentForm = 0, double delta = 0, std::uint16_t flags = 0) {
        return InvoiceOverNewDocument(nextDocument_++, {{100, 1}}, paymentForm, 255, delta, flags);
    }
    // Builds a fault by hand, so the pop-up tests can start a repair without running the link test
    // first.
    static FaultEntry CashFault(std::int32_t invoice, std::int32_t document, std::uint8_t kind) {
        FaultEntry fault;
        fault.invoice = invoice;
        fault.document = document;
        fault.kind = kind;
        return fault;
    }
    // The right button on the window's first fault.
    static void OpenPopUp(TChybyFakDlg& window) {
        // ListBoxMouseDown takes the fault from the current row, so the row is chosen first; the
        // point only decides where the menu appears.
        window.ListBox->setCurrentRow(0);
        window.ListBoxMouseDown(QPoint(2, 2));
    }
    std::int32_t nextDocument_ = 101;
};

// Each block makes one invoice and notes the faults it must give, while the rows for the
// accounting tables are gathered. The tables are written once at the end and one run tests all
// invoices together, so a fault that spills over to another invoice is noticed too.
TEST_F(InvoiceLinksTest, EachFaultKindOnceWithItsDocumentAndAmounts) {
    MessageBoxScript script;
    const std::uint16_t marked = kInvPosted;
    struct Expect {
        const char* name;
        std::int32_t invoice;
        std::set<std::pair<int, std::int32_t>> faults;  // kind, document
    };
    std::vector<Expect> cases;
    std::vector<Fields> kof, financial, accounting, pok;
    // One KOF row for the invoice. ZUCT "03" brings in the comparison with the revenue postings,
    // which the case with "00" leaves out.
    const auto inKof = [&](std::int32_t n, double kcs, const char* zuct = "03") {
        const std::string fakt = FullInvoiceNumberText(n);
        kof.push_back({{"FAKT", fakt},
                       {"KNIFA", "7"},
                       {"KCS", Amount(kcs)},
                       {"VAL", Amount(kcs)},
                       {"ZUCT", zuct}});
    };
    // The revenue as a pair of rows, the amount once in KM and once in KD, both found by the
    // invoice number in VS.
    const auto posting = [&](std::vector<Fields>& table, std::int32_t n, double km,
                             const char* p2 = "07443") {
        const std::string vs = Trim(FullInvoiceNumberText(n));
        table.push_back({{"CD", vs}, {"VS", vs}, {"P2", p2}, {"KM", Amount(km)}, {"KD", "0.00"}});
        table.push_back({{"CD", vs}, {"VS", vs}, {"P2", p2}, {"KM", "0.00"}, {"KD", Amount(km)}});
    };
    const auto total = [&](std::int32_t n) { return Header(n).total.ToDouble(); };

    {  // 1: a document of the list is missing.
        const std::int32_t n = Invoice();
        InvoiceHeaderRecord h = Header(n);
        // The invoice keeps its own document in the first link and gains 999, which does not
        // exist, in the second.
        h.links[1] = 999;
        Store(h);
        cases.push_back({"missing document", n, {{1, 999}}});
    }
    {  // 2: the document names another invoice.
        const std::int32_t n = Invoice();
        InvoiceHeaderRecord h = Header(n);
        // 101 is the document of the first invoice above. Its line now counts into this invoice's
        // items as well, which is why the total fault, kind 4, is expected besides kind 2.
        h.links[1] = 101;
        Store(h);
        // Its items now hold the other document's line too.
        cases.push_back({"another invoice number", n, {{2, 101}, {4, 0}}});
    }
    {  // 3: the document's movement type is no invoice sale.
        // Taken before Invoice(), which moves nextDocument_ on; afterwards the number would be
        // that of the next document.
        const std::int32_t document = nextDocument_;
        const std::int32_t n = Invoice();
        DocumentRecord r{};
        ASSERT_TRUE(DocumentFile->ReadDocumentHeader(document, r));
        r.movementType = 6;
        DocumentFile->WriteHeaderRecord(document, r);
        cases.push_back({"wrong movement type", n, {{3, document}}});
    }
    // A fault that concerns the invoice as a whole carries document 0.
    cases.push_back({"total off by 1.5", Invoice(0, 1.5), {{4, 0}}});
    {
        const std::int32_t n = Invoice(0, 0, marked);
        // The postings are there, so the missing KOF row remains the one thing wrong.
        posting(financial, n, total(n));
        cases.push_back({"marked, not in KOF", n, {{5, 0}}});
    }
    {
        const std::int32_t n = Invoice();
        inKof(n, total(n));
        cases.push_back({"in KOF, unmarked", n, {{6, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        // KOF is 3 above the invoice, while the postings match the invoice itself; so kind 7 comes
        // alone, without a revenue fault.
        inKof(n, total(n) + 3);
        posting(financial, n, total(n));
        cases.push_back({"another value in KOF", n, {{7, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        // KOF agrees with the invoice but neither posting table has a row for it, which gives kind
        // 8.
        inKof(n, total(n));
        cases.push_back({"no revenue", n, {{8, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n));
        // The edge of the tolerance: a difference of 0.50 still passes, and 0.51 in the next block
        // is a fault.
        posting(financial, n, total(n) + 0.5);
        cases.push_back({"financial revenue off by 0.50", n, {}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n));
        posting(financial, n, total(n) + 0.51);
        cases.push_back({"financial revenue off by 0.51", n, {{9, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n));
        // The same limit in the other table and in the other direction: 0.51 too little gives kind
        // 10, where the financial table gave kind 9.
        posting(accounting, n, total(n) - 0.51);
        cases.push_back({"accounting revenue off by 0.51", n, {{10, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n));
        posting(financial, n, total(n));
        // Both postings have the right amount; the fault is that the revenue stands in both
        // tables.
        posting(accounting, n, total(n));
        cases.push_back({"revenue in both tables", n, {{11, 0}}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n), "00");
        cases.push_back({"in KOF with ZUCT 0: no revenue test", n, {}});
    }
    {
        const std::int32_t n = Invoice(0, 0, marked);
        inKof(n, total(n));
        // A P2 of 107443 in place of 07443 marks a cancellation. It does not count as revenue, so
        // the invoice is reported just as if it had no postings.
        posting(financial, n, total(n), "107443");
        cases.push_back({"only a cancellation posting (P2 1...)", n, {{8, 0}}});
    }
    // Makes a cash invoice and enters the cash document number in its stock document. It checks
    // with EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    const auto cashInvoice = [&](std::int32_t cashDocument) {
        const std::int32_t document = nextDocument_;
        const std::int32_t n = Invoice(1);
        DocumentRecord r{};
        EXPECT_TRUE(DocumentFile->ReadDocumentHeader(document, r));
        SetDocumentLinkField(cashDocument, r);
        DocumentFile->WriteHeaderRecord(document, r);
        return n;
    };
    // No row 55 is written to POK, so the number leads nowhere.
    cases.push_back({"missing cash document", cashInvoice(55), {{12, 55}}});
    {
        // Cash document 56 exists but holds one crown more than the invoice, which gives kind 13
        // and not kind 12.
        const std::int32_t n = cashInvoice(56);
        pok.push_back({{"CD", "56"},
                       {"POKLA", "1"},
                       {"KCS", Amount(total(n) + 1)},
                       {"VAL", Amount(total(n) + 1)}});
        cases.push_back({"other cash value", n, {{13, 56}}});
    }
    {
        const std::int32_t n = cashInvoice(57);
        pok.push_back(
            {{"CD", "57"}, {"POKLA", "1"}, {"KCS", Amount(total(n))}, {"VAL", Amount(total(n))}});
        // Desk 2 has a document 57 too, over 1.00. Comparing the invoice with this row would
        // report another value, so the test must match the desk as well as the number.
        pok.push_back({{"CD", "57"}, {"POKLA", "2"}, {"KCS", "1.00"}, {"VAL", "1.00"}});
        cases.push_back({"cash document in order", n, {}});
    }
    // All tables must be on disk before OpenAccounting opens them for the run.
    WriteRows("KOF", FinancialDir() + "KOF.RDA", kof);
    WriteRows("UCSPO", AccountingLinkFileOfKind(1), financial);
    WriteRows("UCSPO", AccountingLinkFileOfKind(2), accounting);
    WriteRows("POK", FinancialDir() + "POK.RDA", pok);

    LinkTestRun run;
    run.OpenAccounting();
    // Checked first, since without these tables the faults of the later cases could not be found
    // and the failures would mislead.
    ASSERT_TRUE(run.kofOpen);
    ASSERT_TRUE(run.cashBookOpen);
    TestInvoiceLinks(*InvoiceList, run);
    std::map<std::int32_t, std::set<std::pair<int, std::int32_t>>> found;
    for (const FaultEntry& f : run.faults.Entries()) found[f.invoice].insert({f.kind, f.document});
    // Asking the map for an invoice without faults gives an empty set, which is just what the
    // cases in order expect.
    for (const Expect& c : cases) EXPECT_EQ(found[c.invoice], c.faults) << c.name;
    EXPECT_TRUE(script.Boxes().empty());

    // The amounts and marks the window shows.
    for (const FaultEntry& f : run.faults.Entries()) {
        if (f.kind == 7) {
            // The entry keeps both amounts, here 3 apart as set up for KOF, and the line shows the
            // compared one before a closing bracket.
            EXPECT_DOUBLE_EQ(f.comparedAmount, f.invoiceAmount + 3);
            EXPECT_NE(FaultLineText(f).find(RealToStrDec(f.comparedAmount, 2) + ")"),
                      std::string::npos);
        }
        if (f.kind == 9) EXPECT_NEAR(f.comparedAmount - f.invoiceAmount, 0.51, 1e-9);
        // Position 11 of the line holds the mark: '#' for marked but not in KOF, '@' for in KOF
        // but unmarked. The same signs head the sums in the window.
        if (f.kind == 5) EXPECT_EQ(FaultLineText(f)[11], '#');
        if (f.kind == 6) EXPECT_EQ(FaultLineText(f)[11], '@');
    }
    EXPECT_EQ(run.markedMissing, 1);
    EXPECT_EQ(run.unmarkedInKof, 1);
    // The cases are picked by position, 4 being "marked, not in KOF" and 5 "in KOF, unmarked"; a
    // case put in before them shifts both indexes.
    EXPECT_DOUBLE_EQ(run.markedMissingSum, total(cases[4].invoice));
    EXPECT_DOUBLE_EQ(run.unmarkedInKofSum, total(cases[5].invoice));
}

TEST_F(InvoiceLinksTest, AnOverflowListIsReadToItsEndAndAHoleReportedWithoutWriting) {
    MessageBoxScript script;
    const std::int32_t n = Invoice();
    // 36 documents of the invoice, the eleventh slot a hole.
    NumberList list{};
    // Documents 300 to 335 fill all 36 slots of the list.
    for (int k = 0; k < 36; ++k) {
        const std::int32_t document = 300 + k;
        DocumentFile->RegisterDocument(document, 1001, 7);
        DocumentRecord r = testing::Movement(document, 1, 5);
        r.invoiceNumber = n;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, -1, kOpNew, true);
        // Registered, written and released one by one, so no hold is left behind when the link
        // test reads the documents.
        DocumentFile->ReleaseDocument(document);
        list[static_cast<std::size_t>(k)] = document;
    }
    // The hole takes the place of document 310 and the missing one that of 335. Both lie beyond
    // the first slots, so a reading that stops at the hole would miss the fault at the end.
    list[10] = 0;
    list[35] = 999;  // the last slot names a missing document
    // kNewNumberList asks for a new list, and the reference it gets is then stored in the
    // invoice's first link.
    std::int32_t reference = kNewNumberList;
    DocumentFile->WriteNumberList(reference, list);
    InvoiceHeaderRecord h = Header(n);
    h.links[0] = reference;
    // The other links are cleared, so the invoice's documents come from the overflow list alone.
    for (int k = 1; k < 5; ++k) h.links[k] = 0;
    Store(h);

    const std::string documents = DocumentFile->FileName();
    // Taken after the last write of the set-up, so any later difference comes from the link test.
    const std::string before = FileBytes(documents);
    LinkTestRun run;
    TestInvoiceLinks(*InvoiceList, run);
    std::set<std::pair<int, std::int32_t>> faults;
    for (const FaultEntry& f : run.faults.Entries())
        if (f.invoice == n) faults.insert({f.kind, f.document});
    // The items are the documents' lines now, so the total is off as well.
    faults.erase({4, 0});
    // The hole is reported with document 0 and the last slot with 999, so both the hole and the
    // slots behind it were read.
    EXPECT_EQ(faults, (std::set<std::pair<int, std::int32_t>>{{1, 0}, {1, 999}}));
    EXPECT_EQ(FileBytes(documents), before) << "the test writes nothing into the document file";
}

TEST_F(InvoiceLinksTest, TheQuietTestBeforeASendListsTheDocumentFaultsOnly) {
    // The full test would report this one as kind 5. The quiet test must pass it over, or the last
    // check below could not be true.
    const std::int32_t good = Invoice(0, 0, kInvPosted);  // marked, no KOF: not its business
    const std::int32_t bad = Invoice(0, 1.5);
    (void)good;
    std::vector<std::string> shown;
    // Arranged before the call, because the list of faults is modal and would otherwise wait for
    // someone to close it.
    testing::OnNextModal([&](QWidget* window) {
        shown.push_back(window->windowTitle().toStdString());
        window->close();
    });
    EXPECT_FALSE(TestLinksBeforeSend());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Chybne faktury");
    InvoiceHeaderRecord h = Header(bad);
    // Taking off the 1.5 makes the total agree with the items again, and the same call now answers
    // true.
    h.total = h.total.ToDouble() - 1.5;
    Store(h);
    EXPECT_TRUE(TestLinksBeforeSend());
}

TEST_F(InvoiceLinksTest, ThePopUpPostsAnUnpostedCashDocumentAsItsCashDeskPair) {
    const std::int32_t number = Invoice(1);
    const double total = Header(number).total.ToDouble();
    // The fault is made by hand with cash document 41, and the repair takes that number over into
    // CD.
    TChybyFakDlg window(*InvoiceList, {CashFault(number, 41, kFaultCashNotPosted)});
    OpenPopUp(window);
    EXPECT_TRUE(window.Douctuj->isEnabled());
    EXPECT_FALSE(window.DoplnPOK->isEnabled());
    EXPECT_FALSE(window.VymazUcto->isEnabled());
    // The menu was opened just to set which items are enabled. They keep that state after it is
    // closed, and trigger() below then works as a choice from the menu.
    window.PopupMenu1->close();

    MessageBoxScript script;
    // The first try is declined, so the second one shows that a refusal leaves the fault ready to
    // be repaired.
    script.Answer(kResultCancel);
    window.Douctuj->trigger();
    EXPECT_EQ(window.ListBox->count(), 1) << "declined: nothing posted, the fault stays";
    // Not even an empty posting table may be left behind after a refusal.
    EXPECT_FALSE(FileFound(AccountingLinkFileOfKind(1)));
    script.Answer(kResultOk);
    window.Douctuj->trigger();
    EXPECT_EQ(window.ListBox->count(), 0);
    // One question for each of the two tries.
    ASSERT_EQ(script.Boxes().size(), 2u);

    const auto rows =
        ReadTable(AccountingLinkFileOfKind(1), ProductFolder + "UCSPO", UcspoColumns());
    // One debit and one credit row; the loop checks what they share, and the lines after it check
    // the account and amount in which they differ.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(Trim(row.at("CD")), "41");
        EXPECT_EQ(row.at("P1"), "0311");
        EXPECT_EQ(row.at("P2"), "001343") << "cash desk 1's book";
        EXPECT_EQ(Trim(row.at("VS")), Trim(FullInvoiceNumberText(number)));
    }
    EXPECT_EQ(rows[0].at("MD"), "211000") << "the cash desk's account";
    EXPECT_EQ(Trim(rows[0].at("KM")), Trim(Amount(total)));
    EXPECT_EQ(rows[1].at("DL"), "211000");
    EXPECT_EQ(Trim(rows[1].at("KD")), Trim(Amount(total)));
}

TEST_F(InvoiceLinksTest, ThePopUpCreatesAMissingCashDocumentAndLeavesTheDesksBalanceAlone) {
    const std::int32_t number = Invoice(1);
    // An empty cash book, so that document 58 is really missing and the repair must add it.
    WriteRows("POK", FinancialDir() + "POK.RDA", {});
    const std::string balance = FileBytes(FinancialDir() + "POKC.RDA");
    // Guards the comparison at the end: a missing POKC would read as an empty string both times
    // and the check would prove nothing.
    ASSERT_FALSE(balance.empty());
    TChybyFakDlg window(*InvoiceList, {CashFault(number, 58, kFaultNoCashDocument)});
    OpenPopUp(window);
    EXPECT_TRUE(window.DoplnPOK->isEnabled());
    window.PopupMenu1->close();
    MessageBoxScript script;
    script.Answer(kResultOk);
    window.DoplnPOK->trigger();
    EXPECT_EQ(window.ListBox->count(), 0);

    const auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pok.size(), 1u);
    // The new document takes the number from the fault, 58, as the invoice's document already
    // refers to it; a next free number would leave that link broken.
    EXPECT_EQ(Trim(pok[0].at("CD")), "58");
    EXPECT_EQ(Trim(pok[0].at("KCS")), Trim(Amount(Header(number).total.ToDouble())));
    EXPECT_EQ(FileBytes(FinancialDir() + "POKC.RDA"), balance);
}

TEST_F(InvoiceLinksTest,
       AStationKilledAtAnyWriteOfTheUnpostingLeavesOnlyFaultsThatUnpostingAgainRepairs) {
    MessageBoxScript script;
    // The three differ in their marks: a is unmarked, b and c are marked. Their amounts are the
    // same, so the total of a serves for all of them below.
    const std::int32_t a = Invoice(), b = Invoice(0, 0, kInvPosted), c = Invoice(0, 0, kInvPosted);
    const double total = Header(a).total.ToDouble();
    const auto full = [](std::int32_t n) { return FullInvoiceNumberText(n); };
    // Puts the same three faults back before each round: a stands in KOF unmarked (kind 6), b is
    // marked without revenue (8), and the postings of c are 0.51 too high (9).
    const auto reset = [&] {
        std::vector<Fields> kof;
        for (std::int32_t n : {a, b, c})
            kof.push_back({{"FAKT", full(n)},
                           {"KNIFA", "7"},
                           {"KCS", Amount(total)},
                           {"VAL", Amount(total)},
                           {"ZUCT", "03"}});
        WriteRows("KOF", FinancialDir() + "KOF.RDA", kof);
        const std::string vs = Trim(full(c));
        WriteRows("UCSPO", AccountingLinkFileOfKind(1),
                  {{{"CD", vs}, {"VS", vs}, {"P2", "07443"}, {"KM", Amount(total + 0.51)}},
                   {{"CD", vs}, {"VS", vs}, {"P2", "07443"}, {"KD", Amount(total + 0.51)}}});
        // The list is freed and made again because a child process may have changed the marks on
        // disk, and the list in memory would not know it.
        FreeCurrentInvoiceList();
        CreateInvoiceList("03");
        InvoiceList->UnmarkNumberHandedOver(a);
        InvoiceList->MarkNumberHandedOver(b);
        InvoiceList->MarkNumberHandedOver(c);
    };
    using Kinds = std::set<std::pair<std::int32_t, int>>;
    // Also makes the invoice list anew, so each call reports what the files hold at that moment.
    // It replaces InvoiceList, and no reference to the former list may be used after it.
    const auto faults = [&] {
        FreeCurrentInvoiceList();
        CreateInvoiceList("03");
        LinkTestRun run;
        run.OpenAccounting();
        EXPECT_TRUE(run.kofOpen);
        TestInvoiceLinks(*InvoiceList, run);
        Kinds kinds;
        for (const FaultEntry& f : run.faults.Entries()) kinds.insert({f.invoice, f.kind});
        return kinds;
    };
    reset();
    // Checks the starting point; without exactly these faults the rounds below would prove nothing
    // about the unposting.
    ASSERT_EQ(faults(), (Kinds{{a, 6}, {b, 8}, {c, 9}}));
    const std::vector<std::string> args = {std::to_string(a) + ":6", std::to_string(b) + ":8",
                                           std::to_string(c) + ":9"};
    // The number of the write to die at goes first, then the faults, in the order UnpostDying
    // expects.
    const auto unpost = [&](int nth) {
        std::vector<std::string> all{std::to_string(nth)};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    };
    int writes = 0;
    {
        // A first run with 0 is not killed and tells how many writes the unposting makes, which
        // sets the length of the loop below. A change in the number of writes is thus picked up by
        // itself.
        testing::ChildProcess counter("UnpostDying", unpost(0));
        writes = std::stoi(counter.ReadLine());
        ASSERT_EQ(counter.Wait(), 0);
    }
    // Keeps the loop from passing with hardly a round when the counting fails.
    ASSERT_GE(writes, 5);
    // Looks at the result of the counting run, so it must come before the first reset of the loop.
    EXPECT_TRUE(faults().empty()) << "the whole unposting repairs all three";
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("killed at write " + std::to_string(nth));
        // Every round starts from the same state, whatever the station killed before has left.
        reset();
        {
            testing::ChildProcess stopped("UnpostDying", unpost(nth));
            // 128 plus the signal number means the child was ended by the kill, so this also
            // proves that write number nth was really reached.
            EXPECT_EQ(stopped.Wait(), 128 + SIGKILL);
        }
        // Each invoice as it was, or unmarked and still in KOF; nothing else.
        for (const auto& [invoice, kind] : faults()) {
            // For c this allows 9 or 6 but not 8: its postings must not be gone while it is still
            // marked. An invoice that is finished already does not show up at all.
            const int before = invoice == a ? 6 : invoice == b ? 8 : 9;
            EXPECT_TRUE(kind == before || kind == 6) << invoice << " kind " << kind;
        }
        // Unposting what the next test lists finishes the job.
        std::vector<FaultEntry> again;
        for (const auto& [invoice, kind] : faults()) {
            // Built from a fresh test of the files, as a user would see it after the crash, and
            // not from the original three faults.
            FaultEntry f;
            f.invoice = invoice;
            f.kind = static_cast<std::uint8_t>(kind);
            again.push_back(f);
        }
        MessageBoxScript answer;
        answer.Answer(kResultOk);
        // Runs in this process, where no write fault is set, and on the list made by the last call
        // of faults().
        UnpostFaultInvoices(*InvoiceList, again);
        EXPECT_TRUE(faults().empty());
        // faults() alone would not notice postings left over for an invoice that is no longer
        // marked, so the posting table is read as well.
        const auto live =
            ReadTable(AccountingLinkFileOfKind(1), ProductFolder + "UCSPO", UcspoColumns());
        EXPECT_TRUE(live.empty()) << "invoice c's postings unposted";
    }
}

}  // namespace
}  // namespace kavlen
