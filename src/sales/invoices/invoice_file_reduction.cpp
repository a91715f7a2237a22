/*
 * Carries the invoice headers through a reduction of the document file in two steps.
 * ReduceInvoiceRecords has the copier move the records each header points to and collects the
 * headers whose links changed in PendingHeaders; CommitInvoiceRecords then writes those back by
 * record number. The month file must not gain, lose or reorder headers between the two.
 */
#include "sales/invoices/invoice_file_reduction.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/files/shared_access.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr std::uint32_t kHeaderSize = sizeof(InvoiceHeaderRecord);

// The changed headers with their record numbers in the invoice month file.
std::vector<std::pair<std::int64_t, InvoiceHeaderRecord>> PendingHeaders;

// Both steps build the name from WorkingPeriod, so the period must stay the same from the
// reduction to the commit.
std::string MonthInvoiceFile() {
    return InvoiceFileName(WorkingPeriod.MonthText);
}

bool ReadAllHeaders(const std::string& name, std::vector<InvoiceHeaderRecord>& headers) {
    FileVar file;
    AssignFile(file, name);
    if (ResetFile(file, kHeaderSize) != 0) return false;
    std::int64_t count = 0;
    RecordCount(file, &count);
    headers.resize(static_cast<std::size_t>(count));
    std::uint32_t done = 0;
    const int rc =
        count > 0 ? BlockRead(file, headers.data(), static_cast<std::uint32_t>(count), &done) : 0;
    CloseIfOpen(file);
    // A short read counts as a failure, since headers left out would keep their old record
    // numbers; an empty file succeeds with no headers.
    return rc == 0 && done == static_cast<std::uint32_t>(count);
}

}  // namespace

bool ReduceInvoiceRecords(ReductionCopier& copier) {
    PendingHeaders.clear();
    const std::string name = MonthInvoiceFile();
    if (!FileOrFolderExists(name)) return true;
    std::vector<InvoiceHeaderRecord> headers;
    if (!ReadAllHeaders(name, headers)) {
        ReportFailedReduction(name);
        return false;
    }
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const InvoiceHeaderRecord& old = headers[i];
        if (old.number == 0) continue;
        InvoiceHeaderRecord h = old;
        // A link outside the old file stays as it is: it stays outside.
        if (const std::int32_t own = copier.CopyChain(old.ownItems); own >= 0) h.ownItems = own;
        if (const std::int32_t text = copier.CopyChain(old.messageRecord); text >= 0)
            h.messageRecord = text;
        const std::int32_t first = old.links[0];
        if (first < 0 && first != kNoOverflowListYet) {
            // An overflow list is stored as its negated record number: a first slot of -12 means
            // record 12, and if its copy lands at 9 the slot becomes -9.
            const std::int32_t list = copier.CopySingle(-first);
            // Record 0 cannot be told from an empty list.
            if (list == 0) {
                PendingHeaders.clear();
                ReportFailedReduction(name);
                return false;
            }
            if (list > 0) h.links[0] = -list;
        }
        if (std::memcmp(&h, &old, sizeof h) != 0)
            PendingHeaders.emplace_back(static_cast<std::int64_t>(i), h);
    }
    return true;
}

bool CommitInvoiceRecords() {
    if (PendingHeaders.empty()) return true;
    FileVar file;
    AssignFile(file, MonthInvoiceFile());
    if (ResetFile(file, kHeaderSize) != 0) return false;
    bool ok = true;
    for (const auto& [record, header] : PendingHeaders) {
        // The record number is the header's index in the file as it was read, so unchanged headers
        // between the pending ones are not touched.
        ok = SeekFile(file, record) == 0 && BlockWrite(file, &header, 1) == 0;
        if (!ok) break;
    }
    // CloseFile stands first so that it runs even after a failed write, and its own failure also
    // makes the commit fail.
    ok = CloseFile(file) == 0 && ok;
    PendingHeaders.clear();
    return ok;
}

}  // namespace kavlen
