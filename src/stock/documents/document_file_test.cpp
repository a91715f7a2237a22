/*
 * Drives a month's document file through its public calls and checks what ends up on disk, in the
 * registry and in the message boxes. A test opens month 03 with Init, in some cases after laying
 * out raw records itself, then writes or walks chains and reads the records back. The layout test
 * instead closes the file and lets a separate Python reader print it, so a mistake shared by the
 * C++ writer and reader would still show. Damaged chains and a missing month are provoked on
 * purpose, with a message box script standing by to record what the user would see.
 */
#include "stock/documents/document_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::Movement;

// Reads the document file and its index with Python's struct module, as an
// outside reader of the stored layout would.
constexpr const char* kReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert len(data) % 146 == 0, len(data)
for n in range(len(data) // 146):
    r = data[n * 146:(n + 1) * 146]
    flags, = struct.unpack_from('<H', r, 0)
    if flags in (0, 4):
        kind = 'text' if flags == 4 else 'list'
        body = r[3:3 + r[2]].decode('ascii') if flags == 4 else ','.join(map(str, struct.unpack_from('<6i', r, 2)))
        print(n, kind, body)
        continue
    ordinal, = struct.unpack_from('<B', r, 2)
    number, = struct.unpack_from('<i', r, 7)
    dp, = struct.unpack_from('<B', r, 11)
    card, doc = struct.unpack_from('<ii', r, 138)
    print(n, hex(flags), ordinal, number, dp, card, doc)
index = open(sys.argv[2], 'rb').read()
for n in range(len(index) // 16):
    print('index', *struct.unpack_from('<iiihh', index, n * 16))
)PY";

class DocumentFileTest : public testing::DocumentTest {};

TEST_F(DocumentFileTest, WritesChainsCountsAndListsAsTheStoredLayoutSays) {
    DocumentRecord text{};
    MakeTextRecord(text, "first", -1);
    // With records 0 and 1 taken, the first header has to land at 2, so a writer that ignored the
    // existing size would be caught.
    testing::WriteDocumentRecords({text, text});  // two records before ours
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());
    // Registration comes before the first record because the header write enters its record number
    // in this index entry; the entry ends up showing header 2.
    ASSERT_TRUE(f.RegisterDocument(57, 1001, 12));

    std::int32_t header = -1;
    f.WriteMovementRecord(Movement(57, 1), header, -1, kOpNew, true);
    EXPECT_EQ(header, 2) << "a new header goes at the record count";
    DocumentRecord line = Movement(57, 2);
    // An arbitrary card link that must survive the replace and the cancel below; the dump of
    // record 3 still shows 77.
    line.cardLink = 77;
    std::int32_t lineNo = -1;
    f.WriteMovementRecord(line, lineNo, header, kOpNew, true);
    EXPECT_EQ(lineNo, 3);

    DocumentRecord changed = line;
    changed.cardLink = 999;  // the caller's copy of the card link is stale
    changed.discount = 500;
    // A replace takes the discount from the caller but keeps the card link stored in the file, so
    // the stale 999 never reaches the disk.
    f.WriteMovementRecord(changed, lineNo, header, kOpReplace, true);

    std::int32_t typeForty = -1;
    // The line is passed as predecessor, yet for type 40 its document link stays -1 and the live
    // count does not rise.
    f.WriteMovementRecord(Movement(57, 3, 40), typeForty, lineNo, kOpNew, true);
    EXPECT_EQ(typeForty, 4);

    // CancelCurrentRecord takes no record number, so this read chooses which record is cancelled.
    // Cancelling sets 0x8000 in the flags and leaves the record in its chain, while the live count
    // drops to the header alone.
    f.ReadRecord(lineNo);
    EXPECT_EQ(f.Rec.discount, 500);
    f.CancelCurrentRecord();

    // The request value is replaced by the real reference: the list becomes record 5, behind the
    // type-40 record, and so is returned as -5.
    std::int32_t reference = kNewNumberList;
    // The 61 behind the zero tells writing from reading: the dump shows it stored, while
    // ReadNumberList gives 0 in its place.
    NumberList list{57, 58, 59, 60, 0, 61};
    f.WriteNumberList(reference, list);
    EXPECT_EQ(reference, -5) << "appended, the reference negated";
    const NumberList read = f.ReadNumberList(reference);
    EXPECT_EQ((std::vector<std::int32_t>(read.begin(), read.begin() + 6)),
              (std::vector<std::int32_t>{57, 58, 59, 60, 0, 0}))
        << "entries after the first 0 read as 0";
    f.Done();

    int exitCode = -1;
    // The reader's own assertion on the 146-byte record size ends Python with a non-zero code, so
    // the exit code is checked before the text.
    const std::string out = testing::ProgramOutput(
        {"python3", "-c", kReader, testing::DocumentHost(), testing::IndexHost()}, &exitCode);
    ASSERT_EQ(exitCode, 0) << out;
    EXPECT_EQ(out,
              "0 text first\n"
              "1 text first\n"
              "2 0x1 1 57 5 -1 3\n"      // the header links the line
              "3 0x8001 2 57 5 77 -1\n"  // cancelled, the stored card link kept
              "4 0x1 3 57 40 -1 -1\n"    // type 40: neither linked nor counted
              "5 list 57,58,59,60,0,61\n"
              "index 57 1001001 2 1 12\n");  // held, header 2, one live record
}

TEST_F(DocumentFileTest, WalksStopAtTheEndAndAtAChainThatClosesOnItself) {
    DocumentRecord a = Movement(9, 1), b = Movement(9, 2);
    a.documentLink = 1;
    b.documentLink = 0;  // damaged: back to the header
    a.cardLink = 1;
    b.cardLink = 5;  // beyond the end
    testing::WriteDocumentRecords({a, b});
    std::ofstream(testing::IndexHost(), std::ios::binary);  // an index, so that nothing is rebuilt
    TDocumentFile f;
    f.Init("03", 0);
    // The file holds records 0 and 1, so 2 is the first number outside it.
    f.StartCardChain(2);
    EXPECT_TRUE(f.CardChainEnded()) << "a start at the end ends at once";
    f.StartCardChain(0);
    int visited = 0;
    // The walk takes record 0, follows its link to 1, then meets link 5, which is outside the two
    // records and ends the chain without an error.
    while (!f.CardChainEnded()) {
        f.NextOfCardChain();
        ++visited;
    }
    EXPECT_EQ(visited, 2);

    MessageBoxScript script;
    // CountLiveRecords starts from the buffered record. From 0 the links run 0, 1, 0 and so on,
    // which soon exceeds the two records the file holds and stops the program.
    f.ReadRecord(0);
    EXPECT_THROW(f.CountLiveRecords(), ProgramEnded);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_NE(script.Boxes().back().text.find("poškozen"_win.view()), std::string::npos);
}

TEST_F(DocumentFileTest, MarkingInvoicedWritesTheInvoiceOnSaleLinesAndLiftsTheirBlock) {
    // Gives type 60 characteristic 4, a sale, and type 5 characteristic 0, so one document carries
    // a line of either kind.
    testing::UseMovementTypes({{60, 4}, {5, 0}});
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.RegisterDocument(3, 1001, 12));
    std::int32_t h = -1, l1 = -1, l2 = -1;
    DocumentRecord head = Movement(3, 1, 60), sale = Movement(3, 2, 60), other = Movement(3, 3, 5);
    sale.flags |= kDocInvoiceBlocked;
    // Both lines start blocked, so the block left on this one shows that the type decides, not the
    // document.
    other.flags |= kDocInvoiceBlocked;
    f.WriteMovementRecord(head, h, -1, kOpNew, true);
    f.WriteMovementRecord(sale, l1, h, kOpNew, true);
    f.WriteMovementRecord(other, l2, l1, kOpNew, true);
    f.MarkDocumentInvoiced(3, 20260042, 77);
    DocumentRecord r{};
    f.ReadRecordInto(l1, r);
    EXPECT_EQ(r.invoiceNumber, 20260042);
    EXPECT_EQ(r.firm, 77);
    EXPECT_EQ(r.flags & kDocInvoiceBlocked, 0);
    f.ReadRecordInto(l2, r);
    EXPECT_EQ(r.invoiceNumber, 0) << "not a sale type";
    EXPECT_NE(r.flags & kDocInvoiceBlocked, 0);
}

TEST_F(DocumentFileTest, ClosingSaysWhetherTheFileChangedSinceItWasOpened) {
    for (const bool changed : {false, true}) {
        TDocumentFile f;
        f.Init("03", 0);
        // A zero stamp would mean Init had not recorded the file's time, and the comparison made
        // by Done would prove nothing.
        ASSERT_NE(f.Stamp, 0);
        if (changed) f.Stamp -= 2;  // as if opened two seconds before the last write
        f.Done();
        EXPECT_EQ(DocumentsChanged, changed);
    }
}

TEST_F(DocumentFileTest, AFileOfTheProgramIsLookedForWhateverTheCaseOnlyWhereNamesCameInAnother) {
    namespace fs = std::filesystem;
    const std::string folder = fs::path(testing::DocumentHost()).parent_path().string();
    const std::string documents = fs::path(testing::DocumentHost()).filename().string();
    std::string lower = documents;
    // The cast matters because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string slots = WorkingPeriod.YearDataDir + "KVD01AW.M03";
    struct Case {
        const char* what;
        bool lowerDocuments;  // the document file's name came in another case
        const char* stored;   // the file looked for as it lies in the folder, or ""
        std::string asked;    // its program name
        bool mayExist;
    } cases[] = {
        {"missing beside the program's spelling", false, "", slots, false},
        {"there", false, "KVD01AW.M03", slots, true},
        {"in another case", true, "kvd01aw.m03", slots, true},
        {"missing where the names came in another case", true, "", slots, true},
        {"of another folder", false, "", "F:\\FIRMA\\KVD01AW.M03", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rename must precede Init, since the answer depends on the spelling under which the
        // open file was found.
        if (c.lowerDocuments) fs::rename(folder + "/" + documents, folder + "/" + lower);
        if (*c.stored) std::ofstream(folder + "/" + c.stored, std::ios::binary);
        TDocumentFile f;
        EXPECT_TRUE(f.ProgramFileMayExist(c.asked)) << "a closed file tells nothing";
        f.Init("03", 0);
        ASSERT_TRUE(f.OK());
        EXPECT_EQ(f.ProgramFileMayExist(c.asked), c.mayExist);
        f.Done();
        // Puts the folder back as it was, so the next case starts from the program's spelling with
        // no leftover file.
        if (*c.stored) fs::remove(folder + "/" + c.stored);
        if (c.lowerDocuments) fs::rename(folder + "/" + lower, folder + "/" + documents);
    }
}

TEST_F(DocumentFileTest, AReceivedInvoiceCollectsItsDocumentsAndTheirAmounts) {
    testing::UseMovementTypes({{10, 1}, {11, 0}});
    TDocumentFile f;
    f.Init("03", 0);
    const auto write = [&f](std::int32_t number, int type, std::int32_t invoice, double amount) {
        // A failed ASSERT returns only from this lambda, which must return void for the macro to
        // compile; the test itself would go on.
        ASSERT_TRUE(f.RegisterDocument(number, 1001, 1));
        DocumentRecord head = Movement(number, 1, type), line = Movement(number, 2, type);
        head.invoiceNumber = invoice;
        line.amount = amount;
        std::int32_t h = -1, l = -1;
        f.WriteMovementRecord(head, h, -1, kOpNew, true);
        f.WriteMovementRecord(line, l, h, kOpNew, true);
    };
    write(1, 10, 777, 100.50);
    write(2, 11, 777, 40.00);  // not a received-invoice type
    write(3, 10, 778, 10.00);  // another invoice
    write(4, 10, 777, 20.25);
    TDocumentFile::InvoiceDocuments invoice;
    invoice.number = "   777";
    // Slot 0 is occupied beforehand, so documents 1 and 4 have to go to slots 1 and 2 without
    // overwriting it.
    invoice.documents[0] = 99;
    double total = 5;
    // The blank-padded number still matches 777. Documents 1 and 4 qualify, giving 5 + 100.50 +
    // 20.25 = 125.75.
    EXPECT_TRUE(f.CollectInvoiceDocuments(invoice, total));
    EXPECT_EQ(invoice.documents[1], 1);
    EXPECT_EQ(invoice.documents[2], 4);
    EXPECT_EQ(invoice.stations[1], CodeCharToNumber("A"));
    EXPECT_NEAR(total, 125.75, 1e-6) << "added to what the caller had";
    // Fills slots 3 to 9, so the second collection meets document 1 again and has nowhere to put
    // it.
    for (int i = 3; i < 10; ++i) invoice.documents[i] = 50 + i;
    EXPECT_FALSE(f.CollectInvoiceDocuments(invoice, total)) << "no free slot";
}

TEST_F(DocumentFileTest, TextLinesAreCutTo72AndFollowTheirLinks) {
    TDocumentFile f;
    f.Init("03", 0);
    // Links to record 1 before that record exists; the next call supplies it.
    f.WriteTextLine(0, std::string(80, 'x'), 1);
    f.WriteTextLine(1, "second", -1);
    std::int32_t n = 0;
    // Each read moves n on to the record's link, so repeated calls walk the text. After the last
    // line n is -1, and reading there gives an empty string.
    EXPECT_EQ(f.ReadTextLine(n), std::string(72, 'x'));
    EXPECT_EQ(f.ReadTextLine(n), "second");
    EXPECT_EQ(n, -1);
    EXPECT_EQ(f.ReadTextLine(n), "");
}

TEST_F(DocumentFileTest, AMissingFileIsReportedOnceAndLeavesTheObjectNotOk) {
    MessageBoxScript script;
    TDocumentFile f;
    f.Init("07", 0);
    EXPECT_FALSE(f.OK());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nenalezeny doklady pro evidenční období 07.26 !"_win.str());
    EXPECT_EQ(TDocumentFile::InitNoIndex("07"), nullptr);
    EXPECT_EQ(script.Boxes().size(), 1u) << "silent without a registry";
}

TEST_F(DocumentFileTest, RepricingAlongACardChainCountsFromTheLastTypeFourRecord) {
    // One card's movements: an issue, a stock-taking record (type 4), an
    // issue at a fixed price, an issue and a receipt.
    std::vector<DocumentRecord> chain = {Movement(1, 2, 52), Movement(2, 2, 4), Movement(3, 2, 52),
                                         Movement(4, 2, 52), Movement(5, 2, 5)};
    chain[2].flags |= kDocFixedPrice;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i].quantity = 2;
        chain[i].unitPrice = 1;
        // Record i links to i + 1 and the last one gets -1, so the card chain visits the records
        // in file order.
        chain[i].cardLink = i + 1 < chain.size() ? static_cast<std::int32_t>(i + 1) : -1;
    }
    testing::WriteDocumentRecords(chain);
    std::ofstream(testing::IndexHost(), std::ios::binary);
    TDocumentFile f;
    f.Init("03", 0);
    double total = 0;
    // Each repriced issue amounts to 2 × 12.5 = 25. Record 0 brings the total to 25, the type-4
    // record sets it back to 0, record 2 is skipped, and record 3 makes it 25 again, not 50.
    f.RepriceCardChain(0, total, 0, 12.5);
    EXPECT_NEAR(total, 25.0, 1e-9) << "only the issue after the type-4 record";
    DocumentRecord r{};
    f.ReadRecordInto(0, r);
    EXPECT_NEAR(static_cast<double>(r.amount), 25.0, 1e-9) << "repriced before it too";
    f.ReadRecordInto(2, r);
    EXPECT_NEAR(static_cast<double>(r.unitPrice), 1.0, 1e-9) << "fixed price";
    f.ReadRecordInto(4, r);
    EXPECT_NEAR(static_cast<double>(r.unitPrice), 1.0, 1e-9) << "a receipt";
}

}  // namespace
}  // namespace kavlen
