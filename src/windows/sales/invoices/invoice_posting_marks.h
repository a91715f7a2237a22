#pragma once
// The posting marks of an issued invoice set by hand, its lock, and its
// payment. The header's flag word says where the invoice stands with the
// accounting system's book of issued invoices: 0x0001 posted, 0x0002 marked
// for reversal, 0x0004 released for posting once more, 0x2000 locked by the
// invoice window. Every command here runs on an open TInvoiceDoc, writes the
// header at once (SaveHeader) and, for 157 and 172, the invoice's lines.
//
//   flags & 3   156 (reversal mark)         157 (unblocking)
//   0           refused                     refused unless 0x0004
//   1           asks, marks for reversal    asks, releases for posting again
//   2           asks, removes the mark      refused unless 0x0004
//   3           refused                     asks, toggles 0x0001 and 0x0004
//
// Locking (172) toggles 0x2000 and sets or clears 0x0100 ("blocked with its
// invoice") on every line of the invoice's documents, cancelled ones too.

#include <cstdint>

#include "accounting/books/cash_book.h"
#include "base/numbers/real48.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInvoiceDoc;

std::uint16_t ToggleInvoiceFlags(std::uint16_t flags, std::uint16_t bits);
// 156: true when the invoice changed.
bool MarkInvoiceForReversal(TInvoiceDoc& invoice);
// 157: confirmation is shared by the invoices of one selection (0 not asked
// yet, 1 confirmed).
bool ReleaseInvoiceForPosting(TInvoiceDoc& invoice, int& confirmation);
// 172.
void ToggleInvoiceLock(TInvoiceDoc& invoice);
// Line flag 0x0010 set (posted) or cleared on every line of the invoice.
void MarkLinesPosted(TInvoiceDoc& invoice, bool posted);

#pragma pack(push, 1)
// The record of the payment dialog.
struct InvoicePaymentRecord {
    std::int32_t cashDocument;
    std::uint16_t date;
    Real48 amount;
};
#pragma pack(pop)
static_assert(sizeof(InvoicePaymentRecord) == 12);

// "Úhrada": the payment of one invoice.
class TEdiUhradaFAK : public TEditDialog {
    Q_OBJECT
public:
    // cashBook: paid through the accounting cash book of cashDesk.
    TEdiUhradaFAK(bool cashBook, int cashDesk, std::int32_t invoiceNumber, double total);
    TInpStr* PoklDokl = nullptr;
    TInpStr* InpStr1 = nullptr;
    TInpStr* InpStr2 = nullptr;
    QLabel* Note1 = nullptr;
    bool ValidCheck(int fieldNumber) override;

private:
    void UpdateRemaining();
    bool cashBook_;
    int cashDesk_;
    std::int32_t invoiceNumber_;
    double total_;
};

// 171.
void EditInvoicePayment(TInvoiceDoc& invoice);
// The cash document that the invoice's items name (0 when none); `found`
// tells whether the cash book holds it, its entry then in `entry`.
std::int32_t FindInvoiceCashPayment(TInvoiceDoc& invoice, CashBookEntry* entry,
                                    bool* found = nullptr);

}  // namespace kavlen
