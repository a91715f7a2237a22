// The reduction of the month's document file in a month with invoices: the
// invoices' own items, message texts and overflow document lists move with
// their headers, and a station killed or failing at any write leaves the
// month as it was or wholly reduced.

#include "sales/invoices/invoice_file_reduction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

// The invoice layer's steps of the reduction, as start-up installs them.
void UseInvoiceReductionSteps() {
    DocumentFileReductionCalls.reduceInvoiceRecords = ReduceInvoiceRecords;
    DocumentFileReductionCalls.commitInvoiceRecords = CommitInvoiceRecords;
}

// A station reducing the month's documents with the fault args[0] ("kill",
// "fail", "count") armed at write args[1]; it says how many writes the
// reduction made, or "refused".
KAVLEN_TEST_CHILD(ReduceInvoiceMonthStopped) {
    MessageBoxScript boxes;
    testing::CardStation station;
    CloseCardFile();
    UseInvoiceReductionSteps();
    testing::ArmWriteFault(args.at(0), args.at(1));
    const bool reduced = ReduceDocumentFile(*DocumentFile);
    testing::TellParent(reduced ? std::to_string(WritesCounted()) : "refused");
    return 0;
}

std::string InvoiceFileHost() {
    return HostPath(InvoiceFileName(WorkingPeriod.MonthText));
}

std::vector<DocumentRecord> DocumentRecords() {
    std::vector<DocumentRecord> out;
    std::ifstream in(testing::DocumentHost(), std::ios::binary);
    DocumentRecord r{};
    while (in.read(reinterpret_cast<char*>(&r), sizeof r)) out.push_back(r);
    return out;
}

std::vector<InvoiceHeaderRecord> InvoiceHeaders() {
    std::vector<InvoiceHeaderRecord> out;
    std::ifstream in(InvoiceFileHost(), std::ios::binary);
    InvoiceHeaderRecord h{};
    while (in.read(reinterpret_cast<char*>(&h), sizeof h)) out.push_back(h);
    return out;
}

// A record's bytes without its two links, which the reduction renumbers.
std::string Content(DocumentRecord r) {
    r.documentLink = 0;
    r.cardLink = 0;
    return {reinterpret_cast<const char*>(&r), sizeof r};
}

// What every live invoice finds in the document file: its own items and
// message text followed along their chains, and its overflow list.
std::vector<std::string> InvoiceItems() {
    const auto records = DocumentRecords();
    const auto inside = [&](std::int32_t n) {
        return n >= 0 && static_cast<std::size_t>(n) < records.size();
    };
    std::vector<std::string> items;
    for (const InvoiceHeaderRecord& h : InvoiceHeaders()) {
        if (h.number == 0) continue;
        items.push_back("invoice " + std::to_string(h.number));
        for (std::int32_t first : {h.ownItems, h.messageRecord}) {
            for (std::int32_t n = first, guard = 0; inside(n) && guard < 50; ++guard) {
                items.push_back(Content(records[static_cast<std::size_t>(n)]));
                n = records[static_cast<std::size_t>(n)].documentLink;
            }
            items.push_back("end");
        }
        if (h.links[0] < 0 && inside(-h.links[0]))
            items.push_back(Content(records[static_cast<std::size_t>(-h.links[0])]));
    }
    return items;
}

// The month as the next station finds it: opening the documents puts back
// what a dead station left.
struct MonthState {
    std::string documents, cards, invoices;
    std::vector<std::string> items, differences;
    bool SameFiles(const MonthState& o) const {
        return documents == o.documents && cards == o.cards && invoices == o.invoices;
    }
};

MonthState ReadMonth() {
    OpenDocumentFile(WorkingPeriod.MonthText);
    MonthState state{testing::FileBytes(testing::DocumentHost()),
                     testing::FileBytes(testing::CardFileHost()),
                     testing::FileBytes(InvoiceFileHost()),
                     InvoiceItems(),
                     {}};
    auto cards = NewKeyedCardFileObject(testing::CardWarehouseCode());
    state.differences = CardLineDifferences(*cards, *DocumentFile);
    cards->Done();
    CloseMonthDocumentFile();
    return state;
}

class InvoiceReductionTest : public testing::CardTest {
protected:
    void SetUp() override {
        testing::CardTest::SetUp();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // Documents 1 and 2 on the card, an orphan between them (the records
        // after it move), and another before the invoices' records.
        Posted(1, 10, 10);
        Append(testing::Movement(77, 2, 60));
        Posted(2, 60, 1);
        Append(testing::Movement(78, 2, 60));
        // Invoice 5: two own items, a message text and an overflow list of
        // documents 1 and 2; invoice 6 lists document 1 in its header; a
        // deleted invoice keeps its old links.
        DocumentRecord own = testing::Movement(0, 0, 0, 0);
        own.flags = kDocOwnInvoiceItem;
        own.quantity = 3;
        own.documentLink = -1;
        const std::int32_t second = Append(own);
        own.quantity = 4;
        own.documentLink = second;
        ownFirst = Append(own);
        DocumentRecord text{};
        std::memset(static_cast<void*>(&text), 'M', sizeof text);
        text.flags = 0;
        text.cardLink = -1;
        text.documentLink = -1;
        message = Append(text);
        NumberList list{};
        list[0] = 1;
        list[1] = 2;
        overflow = kNewNumberList;
        DocumentFile->WriteNumberList(overflow, list);
        InvoiceHeaderRecord h{};
        h.vatKindOverride = 255;
        h.number = 5;
        h.ownItems = ownFirst;
        h.messageRecord = message;
        h.links[0] = overflow;
        headers.push_back(h);
        h = InvoiceHeaderRecord{};
        h.number = 6;
        h.links[0] = 1;
        h.ownItems = -1;
        h.messageRecord = -1;
        headers.push_back(h);
        h.number = 0;
        h.ownItems = ownFirst;
        headers.push_back(h);
        std::ofstream out(InvoiceFileHost(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(headers.data()),
                  static_cast<std::streamsize>(headers.size() * sizeof(InvoiceHeaderRecord)));
    }
    void TearDown() override {
        DocumentFileReductionCalls.reduceInvoiceRecords = nullptr;
        DocumentFileReductionCalls.commitInvoiceRecords = nullptr;
        testing::CardTest::TearDown();
    }
    void Posted(std::int32_t number, int type, double quantity) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        DocumentRecord line = testing::CardLine(number, type, "100", quantity, quantity * 100);
        line.ordinal = 1;
        std::int32_t recno = -1;
        EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
        DocumentFile->ReleaseDocument(number);
    }
    std::int32_t Append(const DocumentRecord& r) {
        const std::int32_t n = DocumentFile->RecordCount();
        DocumentFile->WriteRecordFrom(n, r);
        return n;
    }
    // The month as a station left it: stock-card file and documents closed.
    MonthState Closed() {
        CloseCardFile();
        CloseMonthDocumentFile();
        return ReadMonth();
    }
    static int Run(const std::string& fault, std::int64_t n, std::string& said) {
        testing::ChildProcess station("ReduceInvoiceMonthStopped", {fault, std::to_string(n)});
        said = station.ReadLine();
        return station.Wait();
    }
    std::int32_t ownFirst = -1, message = -1, overflow = -1;
    std::vector<InvoiceHeaderRecord> headers;
};

TEST_F(InvoiceReductionTest, TheInvoicesKeepTheirItemsTextsAndDocumentListsUnderNewNumbers) {
    const MonthState before = Closed();
    ASSERT_TRUE(before.differences.empty());
    OpenDocumentFile(WorkingPeriod.MonthText);
    UseInvoiceReductionSteps();
    MessageBoxScript script;
    ASSERT_TRUE(ReduceDocumentFile(*DocumentFile));
    EXPECT_TRUE(script.Boxes().empty());
    CloseMonthDocumentFile();
    const MonthState after = ReadMonth();

    EXPECT_LT(after.documents.size(), before.documents.size()) << "the orphans are gone";
    EXPECT_EQ(after.items, before.items);
    EXPECT_TRUE(after.differences.empty());
    const auto h = InvoiceHeaders();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_NE(testing::V(h[0].ownItems), ownFirst) << "the own items moved";
    EXPECT_NE(testing::V(h[0].links[0]), overflow);
    OpenDocumentFile(WorkingPeriod.MonthText);
    const NumberList list = DocumentFile->ReadNumberList(h[0].links[0]);
    CloseMonthDocumentFile();
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 2);
    EXPECT_EQ(std::memcmp(&h[1], &headers[1], sizeof h[1]), 0) << "nothing to renumber";
    EXPECT_EQ(std::memcmp(&h[2], &headers[2], sizeof h[2]), 0) << "a deleted invoice is left";
}

// A station killed at every write of the reduction, or seeing its write
// fail: the next station finds the old month or the reduced one, the
// invoices with their items and every line once in its card's chain.
TEST_F(InvoiceReductionTest, AStationStoppedAtAnyWriteLeavesTheOldMonthOrTheReducedOne) {
    const MonthState before = Closed();
    const std::string index = testing::FileBytes(testing::IndexHost());
    std::string said;
    ASSERT_EQ(Run("count", 0, said), 0);
    const std::int64_t writes = std::stoll(said);
    const MonthState after = ReadMonth();
    ASSERT_FALSE(after.SameFiles(before));
    ASSERT_NE(after.invoices, before.invoices);
    for (const std::string fault : {"kill", "fail"}) {
        for (std::int64_t n = 1; n <= writes; ++n) {
            testing::WriteFileBytes(testing::DocumentHost(), before.documents);
            testing::WriteFileBytes(testing::CardFileHost(), before.cards);
            testing::WriteFileBytes(InvoiceFileHost(), before.invoices);
            testing::WriteFileBytes(testing::IndexHost(), index);
            std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Old"));
            // A failed write of a record file (the cards) ends the program
            // as every input/output error there does (the test's end aborts).
            const int code = Run(fault, n, said);
            if (fault == "kill") {
                EXPECT_EQ(code, 128 + 9) << n;
            } else {
                EXPECT_TRUE(code == 0 || code == 128 + 6) << n << " " << code;
            }
            const MonthState left = ReadMonth();
            EXPECT_TRUE(left.SameFiles(before) || left.SameFiles(after)) << fault << n;
            // A failed write says so and leaves the month as it was, unless
            // it was only the spare copy into Old\.
            if (fault == "fail" && said == "refused") {
                EXPECT_TRUE(left.SameFiles(before)) << n;
            }
            EXPECT_EQ(left.items, before.items) << fault << n;
            EXPECT_EQ(left.differences, std::vector<std::string>{}) << fault << n;
        }
    }
}

}  // namespace
}  // namespace kavlen
