/*
 * Runs the line list against real document and card files in the working month, comparing what the
 * list holds in memory with what the file stores. WriteDocument lays down a registered header and
 * posted lines, the list is then built from the registry position, and Stored reads single records
 * straight from the file. The tests cover loading, deleting down to an empty document, the edit
 * lock of a cash-book entry, and rewriting lines whose links in memory are out of date.
 */
#include "windows/stock/documents/document_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/param_record.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/posting/stock_card_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class DocumentLinesTest : public testing::CardTest {
protected:
    // A document of `number` with a header of `type` and the lines given,
    // each posted onto its card; the lines' record numbers come back.
    std::vector<std::int32_t> WriteDocument(std::int32_t number, int type,
                                            std::vector<DocumentRecord> lines) {
        TDocumentFile& f = *DocumentFile;
        EXPECT_TRUE(f.RegisterDocument(number, testing::kCardWarehouse, 12));
        DocumentRecord header = testing::Movement(number, 1, type, testing::kCardWarehouse);
        std::int32_t previous = -1;
        // The variable comes back holding the header's record number, and the first line is
        // chained behind it.
        f.WriteMovementRecord(header, previous, -1, kOpNew, true);
        std::vector<std::int32_t> out;
        for (DocumentRecord& line : lines) {
            line.number = number;
            std::int32_t recno = -1;
            EXPECT_TRUE(PostMovement(*CardFile, line, recno, previous, kOpNew));
            out.push_back(recno);
            // Each line hangs behind the one before, giving one chain in the order of the vector,
            // as the list will walk it.
            previous = recno;
        }
        return out;
    }
    // The file counts positions from 0, the list from 1.
    int Position(std::int32_t number) { return DocumentFile->PositionOfDocument(number) + 1; }
    DocumentRecord Stored(std::int32_t n) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        return r;
    }
};

TEST_F(DocumentLinesTest, LoadListsLiveLinesAndCancelsAStrayReceivingSide) {
    const auto recs = WriteDocument(5, 10,
                                    {CardLine(0, 10, "1", 4, 40), CardLine(0, 10, "2", 2, 20),
                                     CardLine(0, 40, "3", 1, 10), CardLine(0, 10, "4", 1, 10)});
    DocumentFile->LinkToDocumentChain(recs[1],
                                      recs[2]);  // a receiving side is chained by its transfer
    {                                            // the second line cancelled
        std::int32_t n = recs[1];
        // Cancelling marks the record but leaves it in the chain, so the walk still passes through
        // it to reach the type 40 line.
        ASSERT_TRUE(PostMovement(*CardFile, Stored(n), n, -1, kOpCancel));
    }
    // Building the list is what cancels the stray receipt in the file, so the check on its stored
    // flag comes after this.
    TSeznamB_ lines(Position(5));
    ASSERT_EQ(lines.Count(), 3) << "header, the first and the last line";
    EXPECT_EQ(lines.Line(1)->RecordNumber, recs[0]);
    EXPECT_EQ(lines.Line(2)->RecordNumber, recs[3]);
    EXPECT_TRUE(Stored(recs[2]).flags & kDocCancelled) << "a type 40 not behind a live 80";
    // The first and last lines, 40 + 10; the cancelled 20 and the stray receipt's 10 are left out.
    EXPECT_DOUBLE_EQ(lines.AmountTotal, 50);
    EXPECT_EQ(lines.LastLineRecordNumber(), recs[3]);

    DocumentRecord fresh{};
    lines.SetNew(&fresh);
    EXPECT_EQ(fresh.ordinal, 4) << "the count of listed records + 1";
    EXPECT_EQ(fresh.flags & kDocMovement, kDocMovement);
    EXPECT_DOUBLE_EQ(fresh.quantity.ToDouble(), 0);
    EXPECT_EQ(lines.PreviousRecord, recs[3]);
    // The proposed number is the one just past the last record, as SetNew has written nothing.
    EXPECT_EQ(lines.RecordNumber, DocumentFile->RecordCount());
}

TEST_F(DocumentLinesTest, DocumentWithoutItsHeaderRecordLoadsEmpty) {
    // Registers the number and writes no record, so the walk has no header to start from.
    ASSERT_TRUE(DocumentFile->RegisterDocument(6, testing::kCardWarehouse, 12));
    TSeznamB_ lines(Position(6));
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_TRUE(lines.EmptyAtLoad);
}

TEST_F(DocumentLinesTest, DeletingPostsTheCancelAndTheLastLineReleasesTheNumber) {
    std::ofstream(HostPath(SeriesFileName()), std::ios::binary | std::ios::trunc);
    const auto recs = WriteDocument(7, 10, {CardLine(0, 10, "1", 4, 40)});
    {
        DocumentSeriesRecord series{};
        series.movementType = 10;
        series.first = 1;
        series.last = 100;
        // Set to the number of this document. It can step back to 6 only if the delete really
        // releases number 7.
        series.lastUsed = 7;
        std::ofstream(HostPath(SeriesFileName()), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(&series), sizeof series);
    }
    TSeznamB_ lines(Position(7));
    ASSERT_EQ(lines.Count(), 2);
    MessageBoxScript script;
    // One Yes for each of the two deletes below.
    script.Answer(kResultYes).Answer(kResultYes);
    // Index 0 is the header and index 1 the posted line. The line goes first: while the header is
    // still listed, the number must not be released.
    RunListCommand(lines, kCmDelete, 1);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_TRUE(Stored(recs[0]).flags & kDocCancelled);
    EXPECT_DOUBLE_EQ(Card("1").balanceQuantity.ToDouble(), 0) << "the cancel reached the card";
    RunListCommand(lines, kCmDelete, 0);  // the header: the list is empty now
    EXPECT_EQ(lines.Count(), 0);
    // Read from disk, so the check covers what was written and not a value in memory.
    std::ifstream in(HostPath(SeriesFileName()), std::ios::binary);
    DocumentSeriesRecord series{};
    in.read(reinterpret_cast<char*>(&series), sizeof series);
    EXPECT_EQ(+series.lastUsed, 6) << "the number goes back to its series";
}

// A cash purchase (characteristic 11) whose header names entry 5 of cash
// desk 1, which the accounting system's cash book holds.
TEST_F(DocumentLinesTest, LineWithACashBookEntryIsEditLockedOnlyInMemory) {
    testing::UseMovementTypes({{10, 1}, {12, 11}});
    // These paths are globals that outlive the test. They are saved here and put back at the end,
    // so later tests do not look into this test's tables.
    const std::string paths[] = {XwDataDirectory, ProductFolder, VjDataDirectory,
                                 RdaDefinitionSearchList, RdaDefaultDataDirectory};
    accounting_test::WriteAccountingTables();
    accounting_test::WriteCashDesks();
    // The row is as wide as the table, with just the entry number, the cash desk and the date
    // filled in.
    std::vector<std::string> entry(accounting_test::PokColumns().size());
    entry[0] = "5";
    entry[1] = "1";
    entry[4] = "10.03.26";
    ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, FinancialDir(), "POK",
                                             accounting_test::PokColumns(), {entry}));
    ASSERT_TRUE(DocumentFile->RegisterDocument(8, testing::kCardWarehouse, 12));
    DocumentRecord header = testing::Movement(8, 1, 12, testing::kCardWarehouse);
    header.invoiceNumber = 1;  // the cash desk
    SetDocumentLinkField(5, header);
    std::int32_t previous = -1;
    DocumentFile->WriteMovementRecord(header, previous, -1, kOpNew, true);
    DocumentRecord line = CardLine(8, 12, "1", 4, 40);
    line.invoiceNumber = 1;
    // The line names the same desk and entry as the header, because the list takes the document's
    // data from its last live record.
    SetDocumentLinkField(5, line);
    std::vector<std::int32_t> recs(1, -1);
    ASSERT_TRUE(PostMovement(*CardFile, line, recs[0], previous, kOpNew));
    TSeznamB_ lines(Position(8));
    DocumentRecord r{};
    // Index 1 is the posted line, as the header takes index 0.
    lines.TakeOut(1, &r);
    EXPECT_TRUE(lines.EditLocked);
    EXPECT_EQ(r.flags & kDocPromotionPrice, 0);
    // Marks this as an edit, so TakeIn replaces the line at its index and the count stays at 2
    // instead of growing.
    lines.IsNew = false;
    lines.TakeIn(&r);
    EXPECT_FALSE(lines.EditLocked);
    EXPECT_EQ(Stored(recs[0]).flags & kDocPromotionPrice, 0)
        << "the stored record never gets the mark";
    EXPECT_EQ(lines.Count(), 2);
    FreeCashDesks();
    XwDataDirectory = paths[0];
    ProductFolder = paths[1];
    VjDataDirectory = paths[2];
    SetAccountingPaths(paths[3], paths[4]);
}

TEST_F(DocumentLinesTest, RewritingKeepsTheStoredLinks) {
    // Both lines are of item 1, so they share one card chain and the stored card links are ones
    // that a rewrite could damage.
    const auto recs =
        WriteDocument(9, 10, {CardLine(0, 10, "1", 4, 40), CardLine(0, 10, "1", 1, 10)});
    TSeznamB_ lines(Position(9));
    const DocumentRecord before = Stored(recs[0]);
    lines.Line(1)->Record.cardLink = 999;  // stale in memory
    lines.Line(1)->Record.dayMonth = 1503;
    RewriteDocumentLines(lines);
    // The two checks show which side wins: the link comes from the file although memory said 999,
    // while the date comes from memory.
    EXPECT_EQ(+Stored(recs[0]).cardLink, +before.cardLink);
    EXPECT_EQ(+Stored(recs[0]).dayMonth, 1503);
}

}  // namespace
}  // namespace kavlen
