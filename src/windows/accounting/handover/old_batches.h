#pragma once
// The list of old invoice batches (165 "Opako&vat zápis do KOF"): the EX and
// EY archives of the data directory with their date, time and size; the
// window sends a batch again to a medium (400), shows the archive's contents
// (401), lists the invoices of its KOF (402) and deletes an archive.
// A batch's files reach the batch folder only through RestoreBatchFiles
// (accounting/handover/invoice_batches.h), under the batch folder's lock.

#include <cstdint>
#include <string>
#include <vector>

#include "base/access_collection.h"

namespace kavlen {

// The list's lines: every EX archive, then every EY one, ordered by the date
// (characters 15 to 24) and the number (10 to 12); of equal keys the one
// found later stands first.
std::vector<std::string> OldBatchLines();

class TSeznamDavek : public TAccessCollection {
public:
    TSeznamDavek();
    ~TSeznamDavek() override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    std::int32_t RecordSize() override { return 64; }
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    // Asks, then deletes the archive named by the line's first 12 characters.
    bool ConfirmDelete(void* record) override;
    std::string Line(std::int32_t index) const;

private:
    std::int32_t takenAt_ = 0;
};

bool ResendBatch(const std::string& archiveName);
void ShowBatchContents(const std::string& archiveName);
void ShowBatchInvoices(const std::string& archiveName);
// The invoice lines of a batch's KOF: FAKT, ODFA, CIF and KCS.
std::vector<std::string> BatchInvoiceLines(const std::string& kofFile);

// The invoice window's entry.
void OldBatches();

}  // namespace kavlen
