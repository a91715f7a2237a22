/*
 * Loads an issued invoice's header from the month's list into a private copy, lets commands change
 * it, and writes it back on request. The opening calls also try to take the in-use mark, and Done
 * releases it. Header changes stay in memory until SaveHeader, but an overflow document list and
 * item corrections go to the document file at once. The sign of links[0] decides whether document
 * numbers sit in the header's five slots or in an overflow record. Recalculation corrects the
 * items first, then derives flags, VAT, total and order numbers from them.
 */
#include "sales/invoices/invoice_doc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/param_sections.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_totals.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

TInvoiceDoc::~TInvoiceDoc() {
    Done();
}

// The entry is looked up by number on each call because its position may shift as the list
// changes; entry_ only tells that an invoice is open. Fetch the pointer again after changing the
// list.
InvoiceListEntry* TInvoiceDoc::Entry() {
    if (entry_ < 0 || !InvoiceList) return nullptr;
    const int i = InvoiceList->IndexOfNumber(entryNumber_);
    return i < 0 ? nullptr : &InvoiceList->Entries[static_cast<std::size_t>(i)];
}

// An unknown number leaves a blank header, no entry and no mark. Call Done before reusing an
// object that holds an invoice, because the reset forgets its mark without clearing it.
void TInvoiceDoc::Open(std::int32_t number) {
    Header = InvoiceHeaderRecord{};
    DocumentSlots = 5;
    Items.reset();
    entry_ = -1;
    locked_ = false;
    int index = -1;
    const std::int32_t record = InvoiceList ? InvoiceList->FindRecord(number, &index) : -1;
    if (record >= 0) {
        InvoiceList->ReadHeader(index, Header);
        entry_ = index;
        entryNumber_ = number;
    }
    // Both an overflow reference and kNoOverflowListYet are negative, so an emptied overflow list
    // still offers 30 slots.
    if (Header.links[0] < 0) DocumentSlots = 30;
    if (entry_ >= 0) locked_ = InvoiceList->LockInvoice(number);
    PrintCurrencyTotal = 0;
}

void TInvoiceDoc::OpenAt(int index) {
    Header = InvoiceHeaderRecord{};
    DocumentSlots = 5;
    Items.reset();
    entry_ = -1;
    locked_ = false;
    if (!InvoiceList || index < 0 || index >= InvoiceList->Count()) return;
    InvoiceList->ReadHeader(index, Header);
    // Unlike Open, this also leaves the header in the month file's own buffer.
    InvoiceList->MonthFile.Buffer = Header;
    entry_ = index;
    entryNumber_ = InvoiceList->Entries[static_cast<std::size_t>(index)].number;
    if (Header.links[0] < 0) DocumentSlots = 30;
    locked_ = InvoiceList->LockInvoice(entryNumber_);
    PrintCurrencyTotal = 0;
}

void TInvoiceDoc::Done() {
    // Resetting entry_ afterwards makes a second call harmless, such as the destructor's after an
    // explicit Done.
    if (entry_ >= 0 && locked_ && InvoiceList) InvoiceList->UnlockInvoice(entryNumber_);
    entry_ = -1;
    locked_ = false;
    Items.reset();
}

bool TInvoiceDoc::IsEmpty() const {
    for (int i = 1; i < 5; ++i)
        if (Header.links[i] != 0) return false;
    // An overflow reference counts as not empty without its record being read; ownItems is -1 when
    // the invoice has no items of its own.
    return (Header.links[0] == 0 || Header.links[0] == kNoOverflowListYet) && Header.ownItems == -1;
}

NumberList TInvoiceDoc::ReadDocumentList() const {
    NumberList list = ExpandDocumentList(Header);
    for (int i = DocumentSlots; i < 36; ++i) list[static_cast<std::size_t>(i)] = 0;
    return list;
}

// A header with links[0] at zero or above takes the first five numbers. Otherwise the list goes to
// the overflow record, except that a removal leaving no numbers only puts the marker in the header
// and leaves the old record unwritten.
void TInvoiceDoc::WriteDocumentList(const NumberList& list, bool removed) {
    if (Header.links[0] >= 0) {
        for (std::size_t i = 0; i < 5; ++i) Header.links[i] = list[i];
        return;
    }
    const bool empty = std::all_of(list.begin(), list.end(), [](std::int32_t n) { return n == 0; });
    if (removed && empty) {
        Header.links[0] = kNoOverflowListYet;
        return;
    }
    if (!DocumentFile) return;
    // The marker is swapped for kNewNumberList so that a new record is made; the call passes its
    // reference back through this variable, and the header must then keep it.
    std::int32_t reference =
        Header.links[0] == kNoOverflowListYet ? kNewNumberList : Header.links[0];
    DocumentFile->WriteNumberList(reference, list);
    Header.links[0] = reference;
}

void TInvoiceDoc::AddDocument(std::int32_t number) {
    NumberList list = ReadDocumentList();
    const auto used = list.begin() + DocumentSlots;
    // A number already listed, or a full list, changes nothing.
    if (std::find(list.begin(), used, number) != used) return;
    auto slot = std::find(list.begin(), used, 0);
    if (slot == used) return;
    *slot = number;
    WriteDocumentList(list, false);
}

void TInvoiceDoc::RemoveDocument(std::int32_t number) {
    NumberList list = ReadDocumentList();
    bool removed = false;
    for (int i = 0; i < DocumentSlots; ++i) {
        if (list[static_cast<std::size_t>(i)] != number) continue;
        // Later numbers move down to close the gap: removing 12 from 11, 12, 13, 14, 15 gives 11,
        // 13, 14, 15, 0.
        std::copy(list.begin() + i + 1, list.begin() + DocumentSlots, list.begin() + i);
        list[static_cast<std::size_t>(DocumentSlots - 1)] = 0;
        removed = true;  // the slot that took the next number is not compared again
    }
    if (removed) WriteDocumentList(list, true);
}

void TInvoiceDoc::SaveHeader() {
    InvoiceListEntry* entry = Entry();
    if (!entry) return;
    Header.flags &= static_cast<std::uint16_t>(~kInvSelected);
    InvoiceList->MonthFile.WriteRecAt(entry->record, &Header);
    InvoiceList->MonthFile.Reopen();
    // The in-use mark is kept from the entry, since the header does not carry it; the other index
    // flags come from the header.
    entry->flags =
        static_cast<std::uint16_t>(IndexFlagsOf(Header.flags) | (entry->flags & kInvInUse));
    InvoiceList->UpdateIndexEntry(*entry, Header.partner);
}

void TInvoiceDoc::DropFromList() {
    InvoiceListEntry* entry = Entry();
    if (!entry) return;
    // Copied first, because dropping the entry would leave the pointer dangling.
    const InvoiceListEntry copy = *entry;
    InvoiceList->EraseInvoice(Header, copy.record, copy.indexPosition);
    InvoiceList->DropEntry(copy.number);
    entry_ = -1;
    locked_ = false;
}

void TInvoiceDoc::OpenPrintItems() {
    Items = TSeznamPOL::OfHeader(Header, false);
}

void TInvoiceDoc::OpenPrintItemsKeyed() {
    Items = TSeznamPOL::OfHeader(Header, true);
}

void TInvoiceDoc::Recalculate() {
    OpenPrintItems();
    // Discounts and VAT codes are corrected before the totals, which are computed from these same
    // items.
    if (HasPromotionItems(*Items)) SetItemDiscounts(*Items, Header.discount1);
    const int withoutVat = Ks3ParConfig.customerAccountWithoutVat;
    if (withoutVat > 0 && Header.receivablesAccount == withoutVat) ClearLineByte91(*Items);
    RecalcInvoiceHeader(Header, Entry(), *Items);
    FreePrintItems();
}

bool ReadInvoiceHeaderOrNew(std::int32_t number, InvoiceHeaderRecord& header) {
    if (!InvoiceList) return false;
    if (InvoiceList->IndexOfNumber(number) < 0) {
        InvoiceList->SetNew(header);
        return true;
    }
    InvoiceHeaderRecord read{};
    // The number is the search key, so it must be set before the read.
    read.number = number;
    InvoiceList->ReadByNumber(read);
    header = read;
    return true;
}

void SetInvoiceDiscount(std::int32_t number, double percent) {
    if (!InvoiceList) return;
    TInvoiceDoc invoice;
    invoice.Open(number);
    if (!invoice.HasEntry()) return;
    // Rounding keeps the hundredths exact: 0.29 * 100 is slightly below 29 in binary and would be
    // cut to 28.
    invoice.Header.discount1 = static_cast<std::int16_t>(std::lround(percent * 100));
    invoice.Recalculate();
    invoice.SaveHeader();
}

void RecalcInvoiceHeader(InvoiceHeaderRecord& header, InvoiceListEntry* entry,
                         const TSeznamPOL& items) {
    auto setFlag = [&header](std::uint16_t bit, bool on) {
        header.flags =
            on ? (header.flags | bit) : (header.flags & static_cast<std::uint16_t>(~bit));
    };
    setFlag(kInvSpreadRounding, GlobalSettings.spreadLinesOutsideVat);
    setFlag(kInvPromotion,
            std::any_of(items.Items.begin(), items.Items.end(), [](const TInvoiceLine& item) {
                return (static_cast<std::uint16_t>(item.record.flags) & kDocPromotionPrice) != 0;
            }));
    // Runs after both flag bits are set, so the entry receives their new state; entry may be null.
    if (entry)
        entry->flags =
            static_cast<std::uint16_t>(IndexFlagsOf(header.flags) | (entry->flags & kInvInUse));
    if (header.currencyOrDesk == 255)
        ItemsVatRecap(items, header.bases, header.vats, nullptr, header.vatKindOverride);
    else
        InvoiceVatRecap(items, header);
    ApplyTotal(header, RoundDocumentTotal, PricesWithVat(items));
    FillOrderNumbersText(header, items);
}

void FillOrderNumbersText(InvoiceHeaderRecord& header, const TSeznamPOL& items) {
    std::vector<std::int32_t> seen;
    std::string text;
    for (const TInvoiceLine& item : items.Items) {
        if (item.record.inventoryNumber <= 0 || seen.size() >= 20) continue;
        const std::int32_t number = item.record.inventoryNumber % 1000000;
        if (std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
        seen.push_back(number);
        const std::string piece = (text.empty() ? "" : ",") + std::to_string(number);
        // A number that does not fit is skipped, yet a later, shorter one may still be added.
        if (text.size() + piece.size() <= 20) text += piece;
    }
    if (!text.empty()) header.contract.Assign(text, true);
}

}  // namespace kavlen
