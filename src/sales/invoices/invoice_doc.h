#pragma once
// TInvoiceDoc: every command on one issued invoice goes through this object.
// It holds a copy of the header and the invoice's entry in the current
// invoice list; opening it marks the invoice in use in the yearly index (the
// station lock of an invoice), Done clears the mark it took: an invoice that
// was in use already when it was opened (held by another station, or by the
// caller itself) keeps its mark. Recalculate brings the
// header up to date from the items; SaveHeader writes header and index entry.
//
//     TInvoiceDoc doc;
//     doc.Open(1234);               // in use from here
//     doc.AddDocument(57);
//     doc.Recalculate();
//     doc.SaveHeader();
//     doc.Done();                   // (also the destructor)

#include <cstdint>
#include <memory>
#include <string>

#include "core/program/invoice_header_record.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"

namespace kavlen {

class TInvoiceDoc {
public:
    TInvoiceDoc() = default;
    ~TInvoiceDoc();
    TInvoiceDoc(const TInvoiceDoc&) = delete;
    TInvoiceDoc& operator=(const TInvoiceDoc&) = delete;

    void Open(std::int32_t number);
    void OpenAt(int index);
    void Done();
    bool HasEntry() const { return entry_ >= 0; }
    InvoiceListEntry* Entry();

    bool IsEmpty() const;
    void AddDocument(std::int32_t number);
    void RemoveDocument(std::int32_t number);
    // The whole list at once (as a removal: an emptied overflow list leaves 0x80000001).
    void WriteDocuments(const NumberList& list) { WriteDocumentList(list, true); }
    NumberList Documents() const { return ReadDocumentList(); }
    void SaveHeader();
    void DropFromList();
    void OpenPrintItems();
    void OpenPrintItemsKeyed();
    void FreePrintItems() { Items.reset(); }
    void Recalculate();

    InvoiceHeaderRecord Header{};
    int DocumentSlots = 5;
    std::unique_ptr<TSeznamPOL> Items;
    double PrintCurrencyTotal = 0;

private:
    void WriteDocumentList(const NumberList& list, bool removed);
    NumberList ReadDocumentList() const;
    int entry_ = -1;
    std::int32_t entryNumber_ = 0;
    bool locked_ = false;  // the in-use mark is this object's
};

// The discount of the whole invoice of the month's list (per cent, kept in
// hundredths) set, the invoice recalculated and saved; nothing when the list
// does not hold the number.
void SetInvoiceDiscount(std::int32_t number, double percent);

// The header of an invoice of the month's list, or a new invoice's settings
// when the month no longer holds the number; false, the header untouched,
// while no invoice list is in use.
bool ReadInvoiceHeaderOrNew(std::int32_t number, InvoiceHeaderRecord& header);

// The header recomputed from the items: flags 0x0800 and 0x0100, the entry's
// flags, the VAT recapitulation, the total, the order numbers text.
void RecalcInvoiceHeader(InvoiceHeaderRecord& header, InvoiceListEntry* entry,
                         const TSeznamPOL& items);
// The order numbers of the items (modulo 1,000,000, each once, joined by ","
// within 20 characters) into the contract text when there are any.
void FillOrderNumbersText(InvoiceHeaderRecord& header, const TSeznamPOL& items);

}  // namespace kavlen
