#pragma once
// TSeznamPOL: the items of one invoice in memory. An invoice has no item
// file: its items are the lines of the stock documents listed in its header
// and a chain of own items (flag 0x0002, linked through 142 from header
// offset 269), all DocumentRecords of the month's document file.
//
//     OpenInvoiceItems(header);          // the current item list
//     ... edit CurrentItems ...
//     CurrentItems->WriteBack();         // header.ownItems := OwnHead
//     CloseInvoiceItems();
//
// Stations. Document lines are written back through RewriteLinesKeepingLinks:
// under the document file's update lock each stored record is read again and
// its card link (138) and document link (142) are kept, so a movement that
// another station appended to the same card meanwhile is not cut off. Own
// items are appended under the same lock, each whole before the link that
// chains it, so that a station that dies leaves at most an unchained record.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_run_reader.h"

namespace kavlen {

struct TInvoiceLine {
    DocumentRecord record{};
    std::int32_t recno = -1;  // in the document file; -1 not stored yet
};

class TSeznamPOL {
public:
    // Loads the live items (or with allLines every line, cancelled ones too),
    // through the reader of the caller's walk over the month when given.
    TSeznamPOL(const NumberList& documents, std::int32_t ownHead, std::int32_t receivables,
               bool proForma, std::uint16_t vatPeriod, std::int32_t revenue, bool allLines = false,
               DocumentRunReader* reader = nullptr);
    // The list for printing, its items in a sort mode: 0 load order, 1 item
    // name (Czech order), 2 item code as displayed, 3 shelf position.
    struct SortedBy {
        int mode;
    };
    TSeznamPOL(SortedBy sort, const NumberList& documents, std::uint16_t vatPeriod,
               std::int32_t revenue, std::int32_t receivables, std::int32_t ownHead);
    // The items of an invoice header (proForma from its kind).
    static std::unique_ptr<TSeznamPOL> OfHeader(const InvoiceHeaderRecord& header, bool allLines,
                                                DocumentRunReader* reader = nullptr);
    // An empty list of sales-slip lines.
    explicit TSeznamPOL(std::int32_t value);

    int Count() const { return static_cast<int>(Items.size()); }
    // Writes a changed list back (nothing when unchanged); the list is then
    // empty and OwnHead the head of the own chain.
    void WriteBack();

    // The item window's operations.
    DocumentRecord SetNew(std::int32_t warehouse) const;
    DocumentRecord TakeOut(int index);
    void TakeIn(const DocumentRecord& record);
    // The record number the next TakeIn gives its item (a line just written).
    void SetEditRecno(std::int32_t recno) { editRecno_ = recno; }
    // True when the item at index may be deleted, else the refusal is shown.
    bool CanDelete(int index) const;
    void Delete(int index);

    std::vector<TInvoiceLine> Items;
    std::int32_t OwnHead = -1;
    std::int32_t ReceivablesAccount = 0;
    std::int32_t RevenueAccount = 0;
    int DocumentLines = 0;
    int SortMode = 0;
    std::uint16_t VatPeriod = 0;
    int PartnerCode = 0;  // the invoice's partner code for the revenue-account rule
    std::int16_t NewItemFirm = 0;
    std::int32_t NewItemInvoice = 0;
    bool ProForma = false;
    bool ReadOnly = false;
    bool CashBookMarkPresent = false;
    bool CashBookEntryExists = false;
    bool DiscountPresent = false;
    bool Modified = false;
    NumberList Documents{};

private:
    void Load(const NumberList& documents, bool allLines, DocumentRunReader* reader);
    void Add(const TInvoiceLine& line);
    int editIndex_ = -1;
    std::int32_t editRecno_ = -1;
    bool editPromotion_ = false;
};

// The current item list of the invoice being worked on.
extern std::unique_ptr<TSeznamPOL> CurrentItems;
// The document list of a header expanded to 36 numbers.
NumberList ExpandDocumentList(const InvoiceHeaderRecord& header);
void OpenInvoiceItems(const InvoiceHeaderRecord& header);
// The same, its lines read through the reader of one walk over the month's
// document file (a report over many invoices).
void OpenInvoiceItems(const InvoiceHeaderRecord& header, DocumentRunReader& reader);
void OpenInvoiceItemsAll(const InvoiceHeaderRecord& header);
void CloseInvoiceItems();

// Rewrites records in place under the update lock, each keeping the stored
// record's card link and document link.
void RewriteLinesKeepingLinks(const std::vector<TInvoiceLine*>& lines);

bool PricesWithVat(const TSeznamPOL& list);
void ItemsVatRecap(const TSeznamPOL& list, Real48 (&bases)[7], Real48 (&vats)[7],
                   const ExchangeRate* rate, int vatCode);
void InvoiceVatRecap(const TSeznamPOL& list, InvoiceHeaderRecord& header);
void MarkItemsPosted(TSeznamPOL& list, bool on);
// Sets or clears 0x0100, "blocked with its invoice" (the caller sets Modified).
void MarkItemsBlocked(TSeznamPOL& list, bool on);
bool HasPromotionItems(TSeznamPOL& list);
void SetItemDiscounts(TSeznamPOL& list, std::int16_t discount);
void ClearLineByte91(TSeznamPOL& list);
void MarkLinePrinted(TSeznamPOL& list, int index);
std::int32_t CashBookMark(const TSeznamPOL& list);
void SetCashBookMark(TSeznamPOL& list, std::int32_t number);
// Cash-book mark present := a mark above 0; entry exists := the cash-book
// check of the invoice gave 3 (entry found).
void SetCashBookState(TSeznamPOL& list, int checkResult);
std::int32_t InvoiceCashBookMark(const InvoiceHeaderRecord& header, const TSeznamPOL* list);
bool AllPricesSet(const TSeznamPOL& list);
// Every item's revenue account (offset 126) by the revenue-account rule:
// own item, material group, movement type, the partner's analytic number,
// warehouse, line account 118, the list's revenue account, item, 38.
void AssignRevenueAccounts(TSeznamPOL& list, int partner);
// Every item's sale price anew, in memory: with a price routine that one
// (item code, name, in/out sale price), else `rule` applied to the price.
// The card file of each item's warehouse is open for the call.
using ItemPriceRoutine =
    std::function<void(std::string_view item, std::string_view name, double& price)>;
void RepriceItems(TSeznamPOL& list, const std::function<double(double)>& rule,
                  const ItemPriceRoutine& routine);
// The flag word adjusted by the cash-sale rule of the first item, if any.
void UpdateSlipFlags(const TSeznamPOL& list, std::uint16_t& flags);
// Sale price x quantity of the items the old-period rule marks as negative
// items of a period up to April 2004.
double NegativeOldItemsTotal(const std::vector<DocumentRecord>& items);
double NegativeOldItemsTotal(const TSeznamPOL& list);
// The item's material group is neither of the two packaging groups.
bool ItemOutsideExcludedGroups(const DocumentRecord& item);
// Commands 200 (edit), 201 (new), 202 (delete) the item window disables
// for item `index` (cashierMismatch: the invoice is another cashier's).
bool ItemCommandDisabled(const TSeznamPOL& list, int index, int command, bool cashierMismatch);
double QuantityOfItem(const TSeznamPOL& list, std::int32_t warehouse, std::string_view item);
// The first line reference (offset 12) above 0 as text, at most 22 characters.
std::string FirstLineReference(const TSeznamPOL& list);
// Takes out the document lines of other invoices (invoice number differs
// from the header's), collecting their documents; true when any went.
bool DropForeignDocuments(TSeznamPOL& list, const InvoiceHeaderRecord& header,
                          NumberList& documents);

}  // namespace kavlen
