/*
 * Tests the document list over real documents posted onto a stock card: a deletion must take the
 * lines off the card or leave the document as it was, and a program option narrows the list to one
 * warehouse. The fixture registers, writes and releases each document, so the list finds it
 * unheld. A message script stands in for the user and records the boxes shown.
 */
#include "stock/document_list.h"

#include <gtest/gtest.h>

#include "app/core/program_options.h"
#include "base/message_box_script.h"
#include "stock/stock_card_test_support.h"

namespace kavlen {
namespace {

class DocumentListTest : public testing::CardTest {
protected:
    // A one-line document posted onto its card: registered, written, released.
    std::int32_t Document(std::int32_t number, int type, double quantity, std::int32_t warehouse = testing::kCardWarehouse) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, warehouse, 0));
        DocumentRecord line = testing::CardLine(number, type, "100", quantity, quantity * 100);
        line.ordinal = 1;
        line.warehouse = warehouse;
        std::int32_t recno = -1;
        // Only a line of the card's own warehouse goes through PostMovement and moves the balance;
        // a line of another warehouse is just written to the document file.
        if (warehouse == testing::kCardWarehouse) EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew, true));
        else DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(number);
        return recno;
    }
    double Balance() { return Card("100").balanceQuantity.ToDouble(); }
    void TearDown() override {
        // The options word is global and the per-warehouse test changes it, so it is put back
        // after each test.
        ProgramOptionsLow = 1;
        testing::CardTest::TearDown();
    }
};

TEST_F(DocumentListTest, DeletingADocumentTakesItsLinesOffTheCards) {
    Document(1, 10, 10);
    const std::int32_t issue = Document(2, 60, 4);
    // 10 received less 4 issued; deleting the issue must bring the 10 back.
    ASSERT_DOUBLE_EQ(Balance(), 6);
    TSeznamA list;
    ASSERT_EQ(list.Count(), 2);
    MessageBoxScript script;
    EXPECT_TRUE(list.DeleteDocument(DocumentFile->PositionOfDocument(2)));
    EXPECT_DOUBLE_EQ(Balance(), 10) << "the issue left the card";
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(issue, r);
    // The record stays in the file and is only marked as cancelled, although its document is gone
    // from the list.
    EXPECT_NE(r.flags & kDocCancelled, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(DocumentFile->DocumentExists(2));
    EXPECT_TRUE(script.Boxes().empty());
}

TEST_F(DocumentListTest, ALineTheCardRefusesKeepsTheDocument) {
    const std::int32_t receipt = Document(1, 10, 10);
    Document(2, 60, 4);
    TSeznamA list;
    MessageBoxScript script;
    // Document 1 brought in the 10 of which document 2 issued 4, so taking it off would leave -4.
    EXPECT_FALSE(list.DeleteDocument(DocumentFile->PositionOfDocument(1))) << "the balance would go below zero";
    EXPECT_FALSE(script.Boxes().empty());
    EXPECT_DOUBLE_EQ(Balance(), 6);
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(receipt, r);
    EXPECT_EQ(r.flags & kDocCancelled, 0);
    const int p = DocumentFile->PositionOfDocument(1);
    ASSERT_GE(p, 0);
    EXPECT_FALSE(DocumentFile->IsHeldAt(p)) << "released again";
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(DocumentListTest, PerWarehouseListsOnlyTheCurrentWarehouse) {
    Document(1, 10, 10);
    Document(2, 10, 5, 1002);
    Document(3, 60, 1);
    ProgramOptionsLow |= kOptDocumentListPerWarehouse;
    CurrentWarehouse = "01/001";
    TSeznamA list;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(DocumentFile->DocumentNumberAt(list.PositionAt(0)), 1);
    EXPECT_EQ(DocumentFile->DocumentNumberAt(list.PositionAt(1)), 3);
    // -1 is the row of a number that the list does not contain.
    EXPECT_EQ(list.RowOfNumber(2), -1);
    ProgramOptionsLow &= static_cast<std::uint16_t>(~kOptDocumentListPerWarehouse);
    TSeznamA whole;
    EXPECT_EQ(whole.Count(), 3);
}

}  // namespace
}  // namespace kavlen
