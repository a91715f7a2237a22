// The journal of taken-over invoice batches: its bytes, the escaping of
// values, the reading of old and damaged journals, and two stations (real
// processes) writing at once or dying inside a batch.

#include "accounting/handover/batch_journal.h"

#include <gtest/gtest.h>

#include <csignal>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

// The shift is done in 64 bits because change sets run to 40 bits; with a plain int, Bit(34) in
// the label cases below would be undefined.
constexpr std::uint64_t Bit(int n) {
    return std::uint64_t{1} << n;
}

// A station's take-over: batches of `invoices` invoices each, numbered from
// the first argument up.
KAVLEN_TEST_CHILD(WriteBatches) {
    // The arguments are, in order, the journal file, the first invoice number, the count of
    // batches, the invoices per batch and the station letter.
    const std::string file = args.at(0);
    const int first = std::stoi(args.at(1)), batches = std::stoi(args.at(2)),
              invoices = std::stoi(args.at(3));
    // The child reports and then waits, so the parent can release both writers together; without
    // this the first might finish before the second starts and nothing would be contended.
    testing::TellParent("open");
    testing::WaitForParent();
    for (int b = 0; b < batches; ++b) {
        // A new journal object for each batch takes and releases the lock once per batch, which
        // lets the other station's batches come in between. Numbers run on across batches: with
        // first 1000 and 40 invoices, batch 2 starts at 1000 + 2 * 40 = 1080.
        TReportFakXML journal(file);
        journal.Init(0);
        if (!journal.BeginBatch(args.at(4)[0])) return 1;
        for (int i = 0; i < invoices; ++i)
            journal.WriteInvoice(first + b * invoices + i, 7, 0, "Odberatel");
        journal.EndBatch();
    }
    testing::TellParent("ok");
    return 0;
}

// A take-over that stops inside its batch and waits to be killed.
KAVLEN_TEST_CHILD(DieInsideBatch) {
    TReportFakXML journal(args.at(0));
    journal.Init(0);
    journal.BeginBatch('3');
    journal.WriteInvoice(9001, 7, 0, "Pulka");
    // Sent only after the invoice line has been written, so the parent's kill meets a batch with a
    // start line, one whole invoice, no end line and the lock still held.
    testing::TellParent("inside");
    testing::WaitForParent();
    return 0;
}

// GoogleTest builds a new fixture for each test, so no test sees the journal or lock file of
// another.
class BatchJournalTest : public ::testing::Test {
protected:
    std::string Journal() const { return dir_.File("ReportFak.XML"); }
    testing::TempDir dir_;
};

TEST_F(BatchJournalTest, ATakeOverWritesItsLinesByteForByte) {
    TReportFakXML journal(Journal());
    journal.Init(0);
    ASSERT_TRUE(journal.BeginBatch('2'));
    journal.WriteInvoice(2603001, 7, 0, "  Novak  ");
    // Bits 11 and 14 give the two labels expected below; the set is not empty and bit 0 is clear,
    // so the kind is "o".
    journal.WriteInvoice(2603002, 12, Bit(11) | Bit(14), "Dvorak");
    journal.EndBatch();
    // The date is taken from the journal object because the moment at which BeginBatch stamps it
    // cannot be known in advance.
    const std::string expected =
        "<davka stanice=\"2\" datum=\"" + journal.BatchDate + "\" >\r\n" +
        "<faktura cislo=\"2603001\" znaz=\"Novak\" cif=\"7\" zpusob=\"n\" udaj=\"\" />\r\n" +
        "<faktura cislo=\"2603002\" znaz=\"Dvorak\" cif=\"12\" zpusob=\"o\" "
        "udaj=\"datumSPL;zp.platby\" />\r\n" +
        "</davka>\r\n";
    EXPECT_EQ(testing::ReadFileBytes(Journal()), expected);
    ASSERT_EQ(journal.BatchCount(), 1);
    EXPECT_EQ(journal.BatchLines(0)[1],
              "      2603002     12 - " + PadRight(30, "Dvorak") + " oprava: datumSPL;zp.platby");
    // The text after the name starts at column 54: 13 for the number, 7 for the partner, 3 for " -
    // ", 30 for the padded name and 1 blank.
    EXPECT_EQ(journal.BatchLines(0)[0].substr(54), "nová faktura"_win.str());
}

TEST_F(BatchJournalTest, ChangeLabelsAndKinds) {
    struct Case {
        std::uint64_t set;
        const char* labels;
        char kind;
    };
    // The second case sets three bits and yields one label, so a set bit need not have a label.
    // The fourth shows that bit 0 decides the kind as "d" even when other bits are set.
    const std::vector<Case> cases = {
        {0, "", 'n'},
        {Bit(12) | Bit(19) | Bit(20), "koruny", 'o'},
        {Bit(20) | Bit(18), "čís.dokladu;koruny", 'o'},
        {Bit(0) | Bit(1), "čís.fak.;CIF", 'd'},
        {Bit(28) | Bit(29) | Bit(34), "sleva2;textsl2;pokladník", 'o'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InvoiceChangeLabels(c.set), Utf8ToCodePage(2, c.labels)) << c.labels;
        EXPECT_EQ(InvoiceChangeKind(c.set), c.kind) << c.labels;
    }
}

TEST_F(BatchJournalTest, NamesWithQuotesAmpersandsAndBracketsRoundTripAndTheFileIsXml) {
    // Holds the four characters that are escaped, plus apostrophes, which stay bare because values
    // stand in double quotes.
    const std::string name = "A \"B\" & <C> > D 'E'";
    {
        TReportFakXML journal(Journal());
        journal.Init(0);
        ASSERT_TRUE(journal.BeginBatch('B'));
        journal.WriteInvoice(1, 7, 0, name);
        journal.WriteInvoice(2, 8, Bit(0), "Žluťoučký"_kam);
        journal.EndBatch();
        ASSERT_EQ(journal.BatchCount(), 1);
        ASSERT_EQ(journal.Batches[0].invoices.size(), 2u);
        EXPECT_EQ(journal.Batches[0].invoices[0].at("znaz"), name);
        EXPECT_EQ(journal.Batches[0].invoices[1].at("znaz"), "Žluťoučký"_win.str());
        // Station letters carry on after "9", so "A" is 10 and "B" is 11.
        EXPECT_EQ(BatchStation(journal.Batches[0]), 11) << "station B";
        EXPECT_NE(journal.HistoryLine(0).find("       B ("), std::string::npos)
            << journal.HistoryLine(0);
    }
    // The raw bytes are checked as well, since a writer and a reader that both left out the
    // escaping could still pass the round trip.
    EXPECT_NE(testing::ReadFileBytes(Journal()).find(
                  " znaz=\"A &quot;B&quot; &amp; &lt;C&gt; &gt; D 'E'\" "),
              std::string::npos);
    // What a reader of XML sees: the journal in a root, converted from CP1250.
    const std::string wrapped = dir_.File("wrapped.xml");
    // The journal has neither a root nor a declaration of its encoding, so xmllint can take it
    // only after it is wrapped and converted to UTF-8.
    testing::WriteFileBytes(dir_.File("cp1250.xml"),
                            "<r>\r\n" + testing::ReadFileBytes(Journal()) + "</r>\r\n");
    int code = -1;
    const std::string utf8 = testing::ProgramOutput(
        {"iconv", "-f", "CP1250", "-t", "UTF-8", dir_.File("cp1250.xml")}, &code);
    ASSERT_EQ(code, 0);
    testing::WriteFileBytes(wrapped, utf8);
    const std::string lint = testing::ProgramOutput({"xmllint", "--noout", wrapped}, &code);
    EXPECT_EQ(code, 0) << lint;
}

TEST_F(BatchJournalTest, AnOldJournalWithBareValuesIsReadByTheTagReader) {
    // The bare ampersand in the first batch and the bare quotes in the second each break XML
    // parsing, so the whole journal falls to the tag reader.
    testing::WriteFileBytes(
        Journal(),
        "<davka stanice=\"1\" datum=\"01.02.2024 10:00:00\" >\r\n"
        "<faktura cislo=\"5\" znaz=\"Tom & Co\" cif=\"3\" zpusob=\"n\" udaj=\"\" />\r\n"
        "</davka>\r\n"
        "<davka stanice=\"2\" datum=\"01.02.2024 10:00:00\" >\r\n"
        "<faktura cislo=\"6\" znaz=\"Big \"X\" Ltd\" cif=\"4\" zpusob=\"n\" udaj=\"\" />\r\n"
        "</davka>\r\n");
    MessageBoxScript script;
    TReportFakXML journal(Journal());
    ASSERT_TRUE(journal.Init(1));
    ASSERT_EQ(journal.BatchCount(), 2);
    EXPECT_EQ(journal.Batches[0].invoices[0].at("znaz"), "Tom & Co");
    EXPECT_EQ(journal.Batches[1].invoices[0].at("znaz"), "Big ") << "a bare quote ends the value";
    EXPECT_EQ(journal.FindBatch("01.02.2024 10:00:00"), 1)
        << "of two batches of one date the later";
    EXPECT_EQ(journal.FindBatch("02.02.2024 10:00:00"), -1);
    // Falling back to the tag reader is silent; only the unreadable file below brings up a box.
    EXPECT_TRUE(script.Boxes().empty());

    TReportFakXML missing(dir_.File("none.XML"));
    EXPECT_FALSE(missing.Init(1));
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The 19 characters end with the "/" that begins the absolute path of the missing file.
    EXPECT_EQ(script.Boxes()[0].text.substr(0, 19), "ParserXML: Soubor /");
}

TEST_F(BatchJournalTest, TwoStationsWritingAtOnceLeaveEveryBatchWhole) {
    // Station A writes 1000 to 1199 and station B 5000 to 5199, so a number alone tells who wrote
    // it.
    testing::ChildProcess a("WriteBatches", {Journal(), "1000", "5", "40", "A"});
    testing::ChildProcess b("WriteBatches", {Journal(), "5000", "5", "40", "B"});
    ASSERT_EQ(a.ReadLine(), "open");
    ASSERT_EQ(b.ReadLine(), "open");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "ok");
    EXPECT_EQ(b.ReadLine(), "ok");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    TReportFakXML journal(Journal());
    ASSERT_TRUE(journal.Init(1));
    ASSERT_EQ(journal.BatchCount(), 10);
    for (const JournalBatch& batch : journal.Batches) {
        ASSERT_EQ(batch.invoices.size(), 40u);
        const int first = std::stoi(batch.invoices[0].at("cislo"));
        // The start line must name the station to which the first number belongs; the consecutive
        // numbers checked next then rule out a line from the other station inside the batch.
        EXPECT_EQ(first < 5000, batch.start.at("stanice") == "A");
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(batch.invoices[static_cast<std::size_t>(i)].at("cislo"),
                      std::to_string(first + i));
    }
}

TEST_F(BatchJournalTest, AWriterKilledInsideABatchLeavesAJournalThatReads) {
    {
        TReportFakXML journal(Journal());
        journal.Init(0);
        journal.BeginBatch('1');
        journal.WriteInvoice(1, 7, 0, "Prvni");
        journal.EndBatch();
    }
    testing::ChildProcess dying("DieInsideBatch", {Journal()});
    ASSERT_EQ(dying.ReadLine(), "inside");
    ::kill(dying.Pid(), SIGKILL);
    // A child ended by a signal is reported as 128 plus the signal number, here 128 + 9 = 137.
    EXPECT_EQ(dying.Wait(), 128 + SIGKILL);
    // A torn last line as well.
    testing::WriteFileBytes(Journal(),
                            testing::ReadFileBytes(Journal()) + "<faktura cislo=\"9002\" zn");
    TReportFakXML next(Journal());
    next.Init(0);
    // Must succeed although the killed writer never reached EndBatch, and must not join its start
    // line to the torn text, which has no line end.
    ASSERT_TRUE(next.BeginBatch('2'));
    next.WriteInvoice(2, 7, 0, "Druha");
    next.EndBatch();
    // The finished batch, the dead one without its end line, and the new one. The torn invoice
    // 9002 turns up in none of them.
    ASSERT_EQ(next.BatchCount(), 3);
    EXPECT_EQ(next.Batches[0].invoices.size(), 1u);
    EXPECT_EQ(next.Batches[1].invoices.size(), 1u) << "the dead batch keeps its whole line";
    ASSERT_EQ(next.Batches[2].invoices.size(), 1u);
    EXPECT_EQ(next.Batches[2].invoices[0].at("cislo"), "2");
    EXPECT_EQ(next.Batches[2].start.at("stanice"), "2");
}

}  // namespace
}  // namespace kavlen
