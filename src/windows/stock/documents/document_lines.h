#pragma once
// TSeznamB_: the lines of one stock document ("Seznam vět B") in memory, each
// with the record number where it is stored in the month's document file.
// It loads the document's chain, proposes a new line, takes lines in after
// the line dialog has posted them, cancels lines (posting 202 onto their
// cards) and keeps the document's total and VAT recapitulation current in an
// invoice-header buffer.
//
//     TSeznamB_ lines(position, 0, header); // registry position, 1-based
//     RunListCommand(lines, 202, index);    // TakeOut, ConfirmDelete
//
// Loading calls the hooks (LoadInvoiceHeader, WholeItemTransferHook), so a
// derived list is built with the protected constructor, which loads nothing,
// and loads in its own constructor, where its overrides are in effect.
//
// Edit lock: a line that may not change (the second record of a whole-item
// transfer, a document whose cash-book entry exists) is edit-locked in
// memory by TakeOut (EditLocked); the stored record never gets a bit for it.
// TakeIn clears the lock and keeps the promotion bit 0x2000 as the dialog
// returned it.
//
// Locks: a delete takes the document file's update lock around the transfer
// counterpart and the posting; the posting takes the card file's lock inside.
// A deleted line is cancelled with what follows it in the orders, blocking
// cards and packaging (CancelLineWithFollowUps, line_posting_flow.h); the
// cash book is asked directly (accounting/books/cash_book.h).

#include <cstdint>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

inline constexpr std::int16_t kDocumentLineWord = 2000;

class TDocumentLine : public TBaseObject {
public:
    TDocumentLine() { ObjectWord = kDocumentLineWord; }
    TDocumentLine(const DocumentRecord& record, std::int32_t recno)
        : Record(record), RecordNumber(recno) {
        ObjectWord = kDocumentLineWord;
    }
    void Store(TDOSStream& stream) const override;
    void Load(TDOSStream& stream) override;
    DocumentRecord Record{};
    std::int32_t RecordNumber = -1;
};

// Quantity × unit price, or the line's sale value.
double DocumentLineValue(const TDocumentLine& line, bool byPrice);

// The header copy a cash sale's lines are reckoned in (from its last live
// line): its rounding, its discount (the header's invoiced price, a
// percentage), its cash desk and the working period.
void CashSaleHeaderCopy(const DocumentRecord& line, InvoiceHeaderRecord& copy);

class TSeznamB_ : public TAccessCollection {
public:
    // Loads the document at the registry position; loadSwitch 1 takes only
    // the settings of an issued invoice, 0 its whole header. `header`: the
    // document's header as the document list holds it, the first
    // CurrentLine (a document without live lines keeps it).
    TSeznamB_(int position, int loadSwitch = 0, const DocumentRecord& header = {});
    ~TSeznamB_() override;

    bool Load(int position, int loadSwitch);
    void LoadLines(int position);
    void AccumulateLines(int sign);
    std::int32_t LastLineRecordNumber() const;
    TDocumentLine* Line(std::int32_t index) const { return static_cast<TDocumentLine*>(At(index)); }

    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(DocumentRecord); }

    virtual void NewSaleLineHook() {}
    virtual void LoadInvoiceHeader(int /*loadSwitch*/) {}
    virtual void WholeItemTransferHook() {}

    bool CopyPrevious = false;
    Real48 SavedBases[7] = {};
    int CashBookCheck = 0;
    std::int32_t MovementType = 0;
    InvoiceHeaderRecord Buffer{};
    std::int32_t CashBookNumber = 0;
    std::int32_t CountAtLoad = 0;
    bool EmptyAtLoad = true;
    std::int16_t DocumentDate = 0;
    // Of the line being edited or added; the line dialog sets it to the
    // record it posted a new line at, which TakeIn takes.
    std::int32_t RecordNumber = -1;
    bool EditLocked = false;  // the line taken out may not change
    // The document's last live record, which a new line is made from; the
    // lines window and the line dialog read the document's header fields
    // from it.
    DocumentRecord CurrentLine{};
    std::int32_t PreviousRecord = -1;  // a new line is chained behind it
    double AmountTotal = 0;            // the lines' amounts (offset 28)

protected:
    // For a derived list: nothing loaded yet; its constructor calls Load.
    TSeznamB_();

private:
    bool ReverseTransferTarget(const DocumentRecord& line);
    bool DeleteOpeningBalanceLine(const DocumentRecord& line);
};

// Writes the in-memory lines back into the file under the update lock,
// keeping each stored record's card link; the receiving side of a transfer
// (type 80) takes the line's number and date.
void RewriteDocumentLines(TSeznamB_& lines);

}  // namespace kavlen
