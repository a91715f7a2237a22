// Before a send with the accounting link on, the month's invoices and their
// items are blocked, so that nobody changes what the centre takes over.

#include <gtest/gtest.h>

#include <cstring>

#include "core/program/data_file_names.h"
#include "platform/host_path.h"
#include "testing/program_output.h"
#include "transfer/station_transfer.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

class BlockInvoicesTest : public testing::InvoiceBookTest {};

// Invoice 101 has two items and invoice 102 has one, so the month must hold two header records and
// three document records. Both files are read back as raw bytes and their size is divided into
// records by sizeof.
TEST_F(BlockInvoicesTest, EveryInvoiceAndItsItemsAreBlocked) {
    const DateNum day = EncodeDateNum(5, WorkingPeriod.Month, WorkingPeriod.Year);
    testing::WriteInvoices(
        UserLetter, WorkingPeriod.MonthText,
        {{.number = 101, .customer = 7, .issue = day, .items = {{1001, 100}, {1001, 50}}},
         {.number = 102, .customer = 8, .issue = day, .items = {{1001, 20}}}});
    BlockInvoicesForTransfer();
    const std::string invoices =
        testing::ReadFileBytes(HostPath(InvoiceFileName(WorkingPeriod.MonthText)));
    // The size is asserted before the loop because the loop copies from fixed offsets; with a
    // shorter file it would read past the end of the string.
    ASSERT_EQ(invoices.size(), 2 * sizeof(InvoiceHeaderRecord));
    for (int i = 0; i < 2; ++i) {
        InvoiceHeaderRecord h;
        // Copied out instead of cast, since the bytes of a string need not be aligned for the
        // record.
        std::memcpy(&h, invoices.data() + i * sizeof h, sizeof h);
        EXPECT_TRUE(h.flags & kInvLocked) << i;
    }
    const std::string documents = testing::ReadFileBytes(
        HostPath(DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)));
    // One record for each item, not for each invoice: 2 + 1 = 3.
    ASSERT_EQ(documents.size(), 3 * sizeof(DocumentRecord));
    for (int i = 0; i < 3; ++i) {
        DocumentRecord r;
        std::memcpy(&r, documents.data() + i * sizeof r, sizeof r);
        EXPECT_TRUE(r.flags & kDocInvoiceBlocked) << i;
    }
}

}  // namespace
}  // namespace kavlen
