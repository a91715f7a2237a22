#include "stock/posting/document_file_reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "stock/posting/card_recalculation.h"

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {
namespace {

// A station reducing the month's documents, the fault seam armed at its
// write args[0] (kill; 0: none); it says how many writes the reduction made.
KAVLEN_TEST_CHILD(ReduceDocumentsStopped) {
    MessageBoxScript boxes;
    testing::CardStation station;
    CloseCardFile();
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    const bool reduced = ReduceDocumentFile(*DocumentFile);
    testing::TellParent(reduced ? std::to_string(WritesCounted()) : "refused");
    return 0;
}

class ReductionTest : public testing::CardTest {
protected:
    std::int32_t Posted(std::int32_t number, int type, double quantity) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        DocumentRecord line = testing::CardLine(number, type, "100", quantity, quantity * 100);
        line.ordinal = 1;
        std::int32_t recno = -1;
        EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
        DocumentFile->ReleaseDocument(number);
        return recno;
    }
    // A document of warehouse 1002, written without a card (header and a line).
    void Written(std::int32_t number) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1002, 0));
        DocumentRecord head = testing::Movement(number, 1, 10, 1002);
        head.flags = kDocMovement | kDocNoCardEffect;
        std::int32_t h = -1, l = -1;
        DocumentFile->WriteMovementRecord(head, h, -1, kOpNew, true);
        DocumentRecord line = head;
        line.ordinal = 2;
        DocumentFile->WriteMovementRecord(line, l, h, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
    }
    // A transfer: its issue line (80) with the receiving record (40) right behind it.
    void Transfer(std::int32_t number) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        DocumentRecord issue = testing::Movement(number, 1, 80, testing::kCardWarehouse);
        issue.flags = kDocMovement | kDocNoCardEffect;
        std::int32_t a = -1, b = -1;
        DocumentFile->WriteMovementRecord(issue, a, -1, kOpNew, true);
        DocumentRecord receipt = testing::Movement(number, 0, 40, 1002);
        receipt.flags = kDocMovement | kDocNoCardEffect;
        DocumentFile->WriteMovementRecord(receipt, b, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
    }
    std::int32_t Append(const DocumentRecord& r) {
        const std::int32_t n = DocumentFile->RecordCount();
        DocumentFile->WriteRecordFrom(n, r);
        return n;
    }
    std::vector<DocumentRecord> Records() {
        std::vector<DocumentRecord> out;
        std::ifstream in(testing::DocumentHost(), std::ios::binary);
        DocumentRecord r{};
        while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
        return out;
    }
    void TearDown() override {
        DocumentFileReductionCalls.reduceInvoiceRecords = nullptr;
        testing::CardTest::TearDown();
    }
};

TEST_F(ReductionTest, KeepsEveryLiveRecordAndRewritesEveryLink) {
    {
        // The month before has an empty card file: the recalculation at the end finds no opening.
        int month = WorkingPeriod.Month, year2 = WorkingPeriod.Year2;
        ShiftPeriod(-1, month, year2);
        CreateStockCardFile(testing::CardWarehouseCode(), IntToStrZero(month, 2),
                            IntToStrZero(year2, 2));
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }
    Posted(1, 10, 10);
    Written(2);
    const std::int32_t deleted = Posted(3, 60, 1);
    Posted(4, 60, 2);
    Transfer(5);
    DocumentRecord own = testing::Movement(0, 0, 0, 0);
    own.flags = kDocOwnInvoiceItem;
    own.documentLink = -1;
    const std::int32_t ownSecond = Append(own);
    own.documentLink = ownSecond;
    const std::int32_t ownFirst = Append(own);
    DocumentRecord overflow{};
    const std::int32_t overflowRecord = Append(overflow);
    Append(testing::Movement(77, 2, 60));  // an orphan a dead station left
    {
        TSeznamA list;
        MessageBoxScript script;
        ASSERT_TRUE(list.DeleteDocument(DocumentFile->PositionOfDocument(3)));
    }
    std::int32_t newOwn = -5, newOverflow = -5;
    DocumentFileReductionCalls.reduceInvoiceRecords = [&](ReductionCopier& copier) {
        newOwn = copier.CopyChain(ownFirst);
        newOverflow = copier.CopySingle(overflowRecord);
        return true;
    };
    MessageBoxScript script;
    ASSERT_TRUE(ReduceDocumentFile(*DocumentFile));
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_FALSE(FileOrFolderExists(ReductionWorkFileName()));
    CloseMonthDocumentFile();

    const auto records = Records();
    // 1, 2 (two records), 4, the transfer's two, the own items, the overflow.
    ASSERT_EQ(records.size(), 9u);
    for (const auto& r : records) {
        EXPECT_NE(+r.number, 3) << "the deleted document is gone";
        EXPECT_NE(+r.number, 77) << "the orphan is gone";
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].movementType == 80) {
            ASSERT_LT(i + 1, records.size());
            EXPECT_EQ(+records[i + 1].movementType, 40) << "the receipt stays behind its transfer";
        }
    ASSERT_GE(newOwn, 0);
    EXPECT_EQ(+records[static_cast<std::size_t>(newOwn)].flags, kDocOwnInvoiceItem);
    const std::int32_t next = records[static_cast<std::size_t>(newOwn)].documentLink;
    ASSERT_GE(next, 0);
    EXPECT_EQ(+records[static_cast<std::size_t>(next)].documentLink, -1);
    EXPECT_GE(newOverflow, 0);
    (void)deleted;

    // The registry is rebuilt from the reduced file.
    OpenDocumentFile(WorkingPeriod.MonthText);
    for (std::int32_t n : {1, 2, 4, 5}) EXPECT_TRUE(DocumentFile->DocumentExists(n)) << n;
    EXPECT_FALSE(DocumentFile->DocumentExists(3));
    const std::int32_t h2 = DocumentFile->FindDocument(2);
    ASSERT_GE(h2, 0);
    EXPECT_EQ(+records[static_cast<std::size_t>(records[static_cast<std::size_t>(h2)].documentLink)]
                   .number,
              2)
        << "the other warehouse's document keeps its chain";

    // The card's chain of the month walks live records of its item only, to its tail.
    const StockCardRecord card = Card("100");
    std::int32_t n = card.monthLinks[WorkingPeriod.Month - 1];
    std::vector<std::int32_t> numbers;
    std::int32_t last = -1;
    for (int guard = 0; n >= 0 && guard < 20; ++guard) {
        ASSERT_LT(static_cast<std::size_t>(n), records.size());
        const DocumentRecord& r = records[static_cast<std::size_t>(n)];
        EXPECT_EQ(r.flags & kDocCancelled, 0);
        EXPECT_EQ(r.item.View(), card.item.View());
        numbers.push_back(+r.number);
        last = n;
        n = r.cardLink;
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(+card.tail, last);
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 8);

    // Recalculating the card from its chain in the reduced file changes nothing.
    MessageBoxScript recalculation;
    ASSERT_TRUE(RecalculateCard(false));
    const StockCardRecord again = Card("100");
    EXPECT_EQ(std::memcmp(&again, &card, sizeof card), 0) << "the recalculation changed the card";
    EXPECT_TRUE(recalculation.Boxes().empty());
}

TEST_F(ReductionTest, AFailureBeforeTheRenameLeavesTheFileAsItWas) {
    Posted(1, 10, 10);
    Posted(2, 60, 1);
    Append(testing::Movement(77, 2, 60));
    const std::string before = testing::FileBytes(testing::DocumentHost());
    DocumentFileReductionCalls.reduceInvoiceRecords = [](ReductionCopier&) { return false; };
    EXPECT_FALSE(ReduceDocumentFile(*DocumentFile));
    EXPECT_EQ(testing::FileBytes(testing::DocumentHost()), before);
    EXPECT_FALSE(FileOrFolderExists(ReductionWorkFileName()));
}

// Until the invoice layer takes part, a month with invoices is not reduced:
// the records its invoices keep in the file would be lost.
TEST_F(ReductionTest, AMonthWithInvoicesIsNotReducedWithoutTheInvoiceStep) {
    Posted(1, 10, 10);
    Append(testing::Movement(77, 2, 60));
    const std::string before = testing::FileBytes(testing::DocumentHost());
    std::ofstream(HostPath(InvoiceFileName(WorkingPeriod.MonthText)), std::ios::binary)
        << std::string(277, '\0');
    MessageBoxScript script;
    EXPECT_FALSE(ReduceDocumentFile(*DocumentFile));
    EXPECT_EQ(testing::FileBytes(testing::DocumentHost()), before);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("Redukci nelze"_win.str()), std::string::npos);
}

// The month's documents and the warehouse's cards as bytes, and whether
// every line is in its card's chain once and every card the replay of its
// lines. Opening the documents puts back what a dead station left.
struct MonthState {
    std::string documents, cards;
    std::vector<std::string> differences;
    bool operator==(const MonthState& o) const {
        return documents == o.documents && cards == o.cards;
    }
};

MonthState ReadMonth() {
    OpenDocumentFile(WorkingPeriod.MonthText);
    MonthState state{testing::FileBytes(testing::DocumentHost()),
                     testing::FileBytes(testing::CardFileHost()),
                     {}};
    auto cards = NewKeyedCardFileObject(testing::CardWarehouseCode());
    state.differences = CardLineDifferences(*cards, *DocumentFile);
    cards->Done();
    CloseMonthDocumentFile();
    return state;
}

// A station killed at every write of the reduction: the month read by the
// next station is the old one or the reduced one, its cards agreeing with
// their lines, never the new document file with old card links.
TEST_F(ReductionTest, AStationKilledAtAnyWriteLeavesTheOldMonthOrTheReducedOne) {
    Posted(1, 10, 10);
    Append(testing::Movement(77, 2, 60));  // an orphan: the records after it move
    Posted(2, 60, 1);
    Posted(3, 10, 4);
    CloseCardFile();
    CloseMonthDocumentFile();
    const MonthState before = ReadMonth();
    ASSERT_TRUE(before.differences.empty());
    const std::string index = testing::FileBytes(testing::IndexHost());
    const auto run = [](std::int64_t n) {
        testing::ChildProcess station("ReduceDocumentsStopped", {std::to_string(n)});
        const std::string said = station.ReadLine();
        return std::make_pair(said, station.Wait());
    };
    const auto [said, code] = run(0);
    ASSERT_EQ(code, 0);
    const std::int64_t writes = std::stoll(said);
    const MonthState after = ReadMonth();
    EXPECT_TRUE(after.differences.empty());
    ASSERT_NE(after.documents, before.documents);
    ASSERT_NE(after.cards, before.cards);
    for (std::int64_t n = 1; n <= writes; ++n) {
        testing::WriteFileBytes(testing::DocumentHost(), before.documents);
        testing::WriteFileBytes(testing::CardFileHost(), before.cards);
        testing::WriteFileBytes(testing::IndexHost(), index);
        std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Old"));
        EXPECT_EQ(run(n).second, 128 + 9) << n;
        const MonthState left = ReadMonth();
        EXPECT_TRUE(left == before || left == after) << n;
        EXPECT_EQ(left.differences, std::vector<std::string>{}) << n;
    }
}

// A card file that cannot be saved stops the reduction before the month
// file is replaced; it says so and names the file.
TEST_F(ReductionTest, ACardFileThatCannotBeSavedStopsTheReduction) {
    Posted(1, 10, 10);
    Append(testing::Movement(77, 2, 60));
    Posted(2, 60, 1);
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}, {WarehouseNumberText(1002), 0}});
    const std::string other = StockCardFileName(WarehouseNumberText(1002), WorkingPeriod.MonthText,
                                                WorkingPeriod.YearText2);
    std::filesystem::create_directories(HostPath(other));
    const std::string documents = testing::FileBytes(testing::DocumentHost());
    const std::string cards = testing::FileBytes(testing::CardFileHost());
    MessageBoxScript script;
    EXPECT_FALSE(ReduceDocumentFile(*DocumentFile));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text,
        "Redukce souboru dat se nezdařila, soubor dokladů zůstal beze změny.\r"_win.str() + other);
    EXPECT_EQ(testing::FileBytes(testing::DocumentHost()), documents);
    EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), cards);
    EXPECT_FALSE(FileOrFolderExists(ReductionWorkFileName()));
}

}  // namespace
}  // namespace kavlen
