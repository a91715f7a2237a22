#pragma once
// "Doklady tvořící fakturu" (command 152): the stock documents an invoice
// bills, one number per field (5, or 30 with the overflow list). Each typed
// number is checked when its field is left: the document exists, is of an
// invoicing movement type (characteristic 4 or 5), belongs to no other
// invoice, stands in no other field and, in cashier mode, is this cashier's.
//
// Nothing is written while the dialog is open: the slots change in memory.
// OK applies everything together: documents taken off are released (their
// invoice number cleared, their own firm kept), added ones stamped with the
// invoice and its customer, and for a locked invoice every line of every
// listed document is blocked again (0x0100); then the list is written, the
// invoice recalculated and saved. Cancel changes no document. A locked or
// printed-and-locked invoice opens view-only (its OK re-stamps and re-blocks
// the listed documents); a posted or reversal-marked one applies nothing.

#include <array>
#include <cstdint>

#include "stock/documents/document_file.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInvoiceDoc;

class TEditDokl : public TEditDialog {
    Q_OBJECT
public:
    TEditDokl(QWidget* owner, std::int32_t invoice, int fields, std::uint16_t flags,
              std::int16_t customer);

    std::array<TInpStr*, 30> Inputs{};
    bool ValidCheck(int fieldNumber) override;
    void DisableAll();
    void EnableAll();
    // The slots as the dialog holds them.
    const NumberList& Slots() const { return slots_; }
    void SetSlots(const NumberList& list);
    bool ViewOnly = false;
    int FieldCount = 5;
    int Count = 0;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void FillFields();
    std::int32_t invoice_;
    std::uint16_t flags_;
    std::int16_t customer_;
    NumberList slots_{};
};

// The check of one typed document number; an empty text when accepted, else
// the refusal (file code page). `others`: the numbers of the other fields.
std::string CheckInvoiceDocument(std::int32_t document, std::int32_t invoice,
                                 const NumberList& list, int slot);

// Applies a changed document list on OK (see above); viewOnly re-stamps the
// listed documents. Nothing for a posted or reversal-marked invoice.
void ApplyInvoiceDocuments(TInvoiceDoc& invoice, const NumberList& before, const NumberList& after,
                           bool viewOnly);

// Command 152.
void EditInvoiceDocuments(TInvoiceDoc& invoice);

}  // namespace kavlen
