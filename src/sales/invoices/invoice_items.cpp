/*
 * Holds the lines of one invoice in memory, gathered from linked records in the document file.
 * Load follows the chain of each document named in the header and then the invoice's own chain
 * from OwnHead; without a sort mode the document lines stand first, DocumentLines of them. Editing
 * works on Items, and WriteBack rewrites the document lines in place and links the own items into
 * a new chain. The functions after the class work on a loaded list: some change only memory, some
 * also set Modified for WriteBack, and some write at once through RewriteLinesKeepingLinks.
 */
#include "sales/invoices/invoice_items.h"

#include <algorithm>
#include <optional>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/code_page_tables.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

// The one program-wide list. Opening another invoice replaces it and destroys the old one, so
// references to its lines must not be held across that.
std::unique_ptr<TSeznamPOL> CurrentItems;

namespace {

bool IsSet(const DocumentRecord& r, std::uint16_t bit) {
    return (static_cast<std::uint16_t>(r.flags) & bit) != 0;
}
// Works on the unsigned form of the signed field and leaves the other bits alone: 0x0005 with bit
// 0x0004 switched off becomes 0x0001.
void SetBit(DocumentRecord& r, std::uint16_t bit, bool on) {
    const auto f = static_cast<std::uint16_t>(r.flags);
    r.flags = static_cast<std::int16_t>(on ? (f | bit) : (f & ~bit));
}

}  // namespace

// A negative links[0] refers to a longer list in the document file; otherwise the five links are
// document numbers themselves, with 0 for an unused place. The value kNoOverflowListYet, or a
// missing DocumentFile, gives an empty list.
NumberList ExpandDocumentList(const InvoiceHeaderRecord& header) {
    NumberList list{};
    const std::int32_t first = header.links[0];
    if (first < 0) {
        if (first != kNoOverflowListYet && DocumentFile) list = DocumentFile->ReadNumberList(first);
    } else {
        for (std::size_t i = 0; i < 5; ++i) list[i] = header.links[i];
    }
    return list;
}

TSeznamPOL::TSeznamPOL(const NumberList& documents, std::int32_t ownHead, std::int32_t receivables,
                       bool proForma, std::uint16_t vatPeriod, std::int32_t revenue, bool allLines,
                       DocumentRunReader* reader)
    : OwnHead(ownHead),
      ReceivablesAccount(receivables),
      RevenueAccount(revenue),
      VatPeriod(vatPeriod),
      ProForma(proForma) {
    // Runs after the members are set, since Load follows the chain that starts at OwnHead.
    Load(documents, allLines, reader);
}

TSeznamPOL::TSeznamPOL(SortedBy sort, const NumberList& documents, std::uint16_t vatPeriod,
                       std::int32_t revenue, std::int32_t receivables, std::int32_t ownHead)
    : OwnHead(ownHead),
      ReceivablesAccount(receivables),
      RevenueAccount(revenue),
      VatPeriod(vatPeriod) {
    // Has to be set before Load, because Add reads the mode as each line arrives.
    SortMode = sort.mode;
    Load(documents, false, nullptr);
}

namespace {

// Brings keys to 15 characters, filling short ones with blanks and cutting longer ones, so blanks
// at the end of a key make no difference.
std::string PaddedKey(const DocumentRecord& r) {
    std::string text = ItemKeyText(r.item.View());
    text.resize(15, ' ');
    return text;
}

// a before b in the list's sort mode.
bool SortsBefore(int mode, const DocumentRecord& a, const DocumentRecord& b) {
    switch (mode) {
        case 1:
            return CompareCz(a.name.View(), b.name.View(), kKamenicky) < 0;
        case 2:
            return PaddedKey(a) < PaddedKey(b);
        case 3:
            // Compared without sign, so a weight stored as 0x8000 counts as 32768 and comes after
            // the small ones.
            return static_cast<std::uint16_t>(a.weight) < static_cast<std::uint16_t>(b.weight);
        default:
            // No line precedes another in an unknown mode, so Add puts each at the end and the
            // load order stays.
            return false;
    }
}

}  // namespace

void TSeznamPOL::Add(const TInvoiceLine& line) {
    if (SortMode == 0) {
        Items.push_back(line);
        return;
    }
    // The place behind all equal lines is chosen, so lines with the same key keep the order of
    // their chains. Own items may land among document lines here, while WriteBack counts on
    // document lines standing first.
    auto it = std::upper_bound(Items.begin(), Items.end(), line,
                               [this](const TInvoiceLine& a, const TInvoiceLine& b) {
                                   return SortsBefore(SortMode, a.record, b.record);
                               });
    Items.insert(it, line);
}

std::unique_ptr<TSeznamPOL> TSeznamPOL::OfHeader(const InvoiceHeaderRecord& header, bool allLines,
                                                 DocumentRunReader* reader) {
    const std::int32_t own = header.ownItems, receivables = header.receivablesAccount;
    const std::int32_t revenue = header.revenueAccount;
    const std::uint16_t period = header.vatPeriod;
    // A list of type 3 counts as pro forma only when cancelled lines are left out; with `allLines`
    // the mark stays off.
    auto list = std::make_unique<TSeznamPOL>(ExpandDocumentList(header), own, receivables,
                                             !allLines && header.type == 3, period, revenue,
                                             allLines, reader);
    // Kept for SetNew, which stamps them on items added later.
    list->NewItemFirm = header.partner;
    list->NewItemInvoice = header.number;
    return list;
}

// Loads nothing: an empty list with the working period as its VAT period, March 2026 giving 3 *
// 100 + 26 = 326.
TSeznamPOL::TSeznamPOL(std::int32_t value) : ReceivablesAccount(value) {
    VatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year % 100);
}

void TSeznamPOL::Load(const NumberList& documents, bool allLines, DocumentRunReader* shared) {
    Documents = documents;
    if (!DocumentFile) return;
    TDocumentFile& f = *DocumentFile;
    std::optional<DocumentRunReader> own;
    // A reader is made only when the caller gave none; the optional keeps it alive to the end of
    // the load.
    DocumentRunReader& reader = shared ? *shared : own.emplace(f);
    // Room for the lines of a usual invoice at once, instead of growing by
    // ones; each record is read into the one line, which Add copies.
    Items.reserve(Items.size() + 16);
    TInvoiceLine line;
    // Taken by reference because a document not found is zeroed in Documents itself: 12, 7, 15
    // without document 7 becomes 12, 0, 15 and is closed up to 12, 15 afterwards.
    for (std::int32_t& number : Documents) {
        if (number == 0) continue;
        std::int32_t n = f.FindDocument(number);
        if (!reader.InFile(n)) {
            number = 0;  // gone from the month: skipped for this load
            continue;
        }
        std::int64_t visited = 0;
        // A chain ends at a link outside the file. The step count also ends one that runs in a
        // circle, after as many steps as there are known records.
        while (reader.InFile(n) && ++visited <= reader.KnownRecords()) {
            reader.Read(n, line.record);
            line.recno = n;
            if (allLines || !IsSet(line.record, kDocCancelled)) Add(line);
            // The link is followed even when the line was not added, otherwise one cancelled line
            // would hide those behind it.
            n = line.record.documentLink;
        }
    }
    // The documents still there to the front, in their order.
    std::fill(std::remove(Documents.begin(), Documents.end(), 0), Documents.end(), 0);
    // Taken before the own items come, so it counts document lines alone.
    DocumentLines = Count();
    std::int64_t visited = 0;
    for (std::int32_t n = OwnHead; reader.InFile(n) && ++visited <= reader.KnownRecords();) {
        reader.Read(n, line.record);
        line.recno = n;
        // The flag alone decides here; `allLines` has no effect on own items.
        if (IsSet(line.record, kDocOwnInvoiceItem)) Add(line);
        n = line.record.documentLink;
    }
}

// Takes both links from the file just before writing, so links changed since the load are not
// overwritten with old ones; the lines in memory get them too. Lines without a record yet, with
// recno -1, are passed over. The pointers must stay valid, so Items may not grow or shrink
// meanwhile.
void RewriteLinesKeepingLinks(const std::vector<TInvoiceLine*>& lines) {
    if (!DocumentFile || lines.empty()) return;
    TDocumentFile& f = *DocumentFile;
    f.BeginUpdate();
    const std::int32_t records = f.FileSize();
    for (TInvoiceLine* line : lines) {
        if (line->recno < 0 || line->recno >= records) continue;
        DocumentRecord stored{};
        f.ReadRecordInto(line->recno, stored);
        line->record.cardLink = stored.cardLink;
        line->record.documentLink = stored.documentLink;
        f.WriteRecordFrom(line->recno, line->record);
    }
    f.EndUpdate();
}

// Does nothing unless Modified is set. Afterwards the list is empty, so a caller that goes on
// working must load it again.
void TSeznamPOL::WriteBack() {
    if (!Modified || !DocumentFile) return;
    TDocumentFile& f = *DocumentFile;
    std::vector<TInvoiceLine*> lines;
    for (int i = 0; i < DocumentLines && i < Count(); ++i)
        lines.push_back(&Items[static_cast<std::size_t>(i)]);
    RewriteLinesKeepingLinks(lines);
    // Document lines are done with, and what remains are the own items whose chain is built anew
    // below.
    Items.erase(Items.begin(), Items.begin() + std::min(DocumentLines, Count()));
    DocumentLines = 0;
    if (Items.empty()) {
        OwnHead = -1;
        Modified = false;
        return;
    }
    f.BeginUpdate();
    std::int32_t next = f.FileSize();
    // New items are numbered on from the end of the file: with 500 records two of them get 500 and
    // 501.
    for (TInvoiceLine& item : Items)
        if (item.recno < 0) item.recno = next++;
    // Items at 40, 500 and 501 get the links 500, 501 and -1. An item deleted from the list drops
    // out of the chain just because nothing points to it.
    for (std::size_t i = 0; i < Items.size(); ++i)
        Items[i].record.documentLink = i + 1 < Items.size() ? Items[i + 1].recno : -1;
    // New records (behind the end) first, back to front, so that every link
    // written points at a record already whole.
    for (std::size_t i = Items.size(); i-- > 0;) f.WriteRecordFrom(Items[i].recno, Items[i].record);
    // The new head is set only in this object; the caller has to carry it into the header's
    // ownItems, where OfHeader looks for it.
    OwnHead = Items.front().recno;
    Items.clear();
    f.EndUpdate();
    Modified = false;
}

// Only prepares a record, with the own-item flag as its sole flag; it joins the list when TakeIn
// gets it.
DocumentRecord TSeznamPOL::SetNew(std::int32_t warehouse) const {
    DocumentRecord r{};
    TDocumentFile::InitRecord(r);
    r.flags = kDocOwnInvoiceItem;
    r.ordinal = 0;
    r.dayMonth = 0;
    r.invoiceNumber = NewItemInvoice;
    r.firm = NewItemFirm;
    r.warehouse = warehouse;
    return r;
}

// The line leaves the list for editing, and its place, record number and promotion flag are
// remembered for TakeIn. DocumentLines is not lowered meanwhile, so TakeIn must follow before
// anything relies on it.
DocumentRecord TSeznamPOL::TakeOut(int index) {
    const TInvoiceLine line = Items.at(static_cast<std::size_t>(index));
    Items.erase(Items.begin() + index);
    editIndex_ = index;
    editRecno_ = line.recno;
    editPromotion_ = IsSet(line.record, kDocPromotionPrice);
    DocumentRecord copy = line.record;
    // During editing this bit of the copy carries CashBookEntryExists instead; TakeIn puts the
    // remembered value back.
    SetBit(copy, kDocPromotionPrice, CashBookEntryExists);
    return copy;
}

// Puts the line back where it was, or at the end when none was taken out. A quantity of zero drops
// it, and a dropped document line lowers DocumentLines, from 4 to 3 say. Modified is not touched,
// so the caller sets it for WriteBack to write.
void TSeznamPOL::TakeIn(const DocumentRecord& record) {
    DocumentRecord r = record;
    SetBit(r, kDocPromotionPrice, editPromotion_);
    const int index = editIndex_ < 0 ? Count() : std::min(editIndex_, Count());
    if (!r.quantity.IsZero()) {
        Items.insert(Items.begin() + index, TInvoiceLine{r, editRecno_});
    } else if (editIndex_ >= 0 && editIndex_ < DocumentLines) {
        --DocumentLines;
    }
    editIndex_ = -1;
    editRecno_ = -1;
}

// Refuses lines that belong to a document unless they are marked kDocWrittenOnly, and tells the
// user so itself.
bool TSeznamPOL::CanDelete(int index) const {
    const DocumentRecord& r = Items.at(static_cast<std::size_t>(index)).record;
    if (IsSet(r, kDocOwnInvoiceItem) || IsSet(r, kDocWrittenOnly)) return true;
    ShowErrorBox("Položky příslušející na doklad nelze zrušit!"_kam);
    return false;
}

// Changes memory only. A deleted document line keeps its record in the file, as WriteBack just no
// longer rewrites it. The caller asks CanDelete first.
void TSeznamPOL::Delete(int index) {
    Items.erase(Items.begin() + index);
    if (index < DocumentLines) --DocumentLines;
    Modified = true;
}

void OpenInvoiceItems(const InvoiceHeaderRecord& header) {
    CurrentItems = TSeznamPOL::OfHeader(header, false);
}

// The reader is used only while loading, so it need not outlive the call.
void OpenInvoiceItems(const InvoiceHeaderRecord& header, DocumentRunReader& reader) {
    CurrentItems = TSeznamPOL::OfHeader(header, false, &reader);
}

void OpenInvoiceItemsAll(const InvoiceHeaderRecord& header) {
    CurrentItems = TSeznamPOL::OfHeader(header, true);
}

void CloseInvoiceItems() {
    CurrentItems.reset();
}

// The first line speaks for the whole list; an empty list counts as prices without VAT.
bool PricesWithVat(const TSeznamPOL& list) {
    return !list.Items.empty() && IsSet(list.Items.front().record, kDocPricesWithVat);
}

void ItemsVatRecap(const TSeznamPOL& list, Real48 (&bases)[7], Real48 (&vats)[7],
                   const ExchangeRate* rate, int vatCode) {
    RecapArray b{}, v{};
    for (const TInvoiceLine& item : list.Items)
        if (!IsSet(item.record, kDocReprice))
            AddLineToVatRecap(b, v, item.record, vatCode, list.VatPeriod, rate);
    ComputeVatRecapNoDiscount(b, v, list.VatPeriod, PricesWithVat(list));
    // The recap arrays are used from index 1, the header's from 0, so entry 1 goes to bases[0] and
    // entry 7 to bases[6].
    for (int k = 1; k <= 7; ++k) {
        bases[k - 1] = b[static_cast<std::size_t>(k)];
        vats[k - 1] = v[static_cast<std::size_t>(k)];
    }
}

// Fills the header in memory only; without an exchange rate a null pointer is passed on.
void InvoiceVatRecap(const TSeznamPOL& list, InvoiceHeaderRecord& header) {
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(header);
    ItemsVatRecap(list, header.bases, header.vats, rate ? &*rate : nullptr, header.vatKindOverride);
}

void MarkItemsPosted(TSeznamPOL& list, bool on) {
    for (TInvoiceLine& item : list.Items) SetBit(item.record, kDocTransferred, on);
    list.Modified = true;
}

// Leaves Modified alone, unlike MarkItemsPosted, so on its own this does not make WriteBack write.
void MarkItemsBlocked(TSeznamPOL& list, bool on) {
    for (TInvoiceLine& item : list.Items) SetBit(item.record, kDocInvoiceBlocked, on);
}

// Goes through all lines even after a hit, because it also notes in DiscountPresent whether one
// has a discount. That mark is only set here, not cleared.
bool HasPromotionItems(TSeznamPOL& list) {
    bool promotion = false;
    for (const TInvoiceLine& item : list.Items) {
        if (IsSet(item.record, kDocPromotionPrice)) promotion = true;
        if (item.record.discount != 0) list.DiscountPresent = true;
    }
    return promotion;
}

// Promotion lines keep their own discount. The others are written at once, except new ones without
// a record, which wait for WriteBack.
void SetItemDiscounts(TSeznamPOL& list, std::int16_t discount) {
    std::vector<TInvoiceLine*> changed;
    for (TInvoiceLine& item : list.Items) {
        if (IsSet(item.record, kDocPromotionPrice)) continue;
        item.record.discount = discount;
        changed.push_back(&item);
    }
    RewriteLinesKeepingLinks(changed);
}

// Touches only the document lines at the front; own items keep their code.
void ClearLineByte91(TSeznamPOL& list) {
    std::vector<TInvoiceLine*> changed;
    for (int i = 0; i < list.DocumentLines && i < list.Count(); ++i) {
        list.Items[static_cast<std::size_t>(i)].record.vatRateCode = 0;
        changed.push_back(&list.Items[static_cast<std::size_t>(i)]);
    }
    RewriteLinesKeepingLinks(changed);
}

void MarkLinePrinted(TSeznamPOL& list, int index) {
    TInvoiceLine& item = list.Items.at(static_cast<std::size_t>(index));
    SetBit(item.record, kDocSlipPrinted, true);
    RewriteLinesKeepingLinks({&item});
}

// The mark lies in accountMd2, and SetCashBookMark gives every line the same, so reading the first
// is enough. With Par52CashInvoices off the answer is 0 whatever the field holds.
std::int32_t CashBookMark(const TSeznamPOL& list) {
    if (list.Items.empty() || !Par52CashInvoices()) return 0;
    return list.Items.front().record.accountMd2;
}

void SetCashBookMark(TSeznamPOL& list, std::int32_t number) {
    for (TInvoiceLine& item : list.Items) item.record.accountMd2 = number;
    list.Modified = true;
}

// ItemCommandDisabled reads both states, so this has to run before commands are offered. Only
// result 3 means an entry exists.
void SetCashBookState(TSeznamPOL& list, int checkResult) {
    list.CashBookMarkPresent = CashBookMark(list) > 0;
    list.CashBookEntryExists = checkResult == 3;
}

// Loads a list for itself when none is given and drops it on return. An invoice without lines
// gives -1, one without a mark 0.
std::int32_t InvoiceCashBookMark(const InvoiceHeaderRecord& header, const TSeznamPOL* list) {
    std::unique_ptr<TSeznamPOL> own;
    if (!list) {
        own = TSeznamPOL::OfHeader(header, false);
        list = own.get();
    }
    return list->Items.empty() ? -1 : CashBookMark(*list);
}

// Anything within 0.009 of zero counts as no price: 0.005 is missing, 0.01 is set, and so is
// -0.01. An empty list passes.
bool AllPricesSet(const TSeznamPOL& list) {
    return std::none_of(list.Items.begin(), list.Items.end(), [](const TInvoiceLine& item) {
        const double price = item.record.salePrice.ToDouble();
        return price < 0.009 && price > -0.009;
    });
}

void AssignRevenueAccounts(TSeznamPOL& list, int partner) {
    for (TInvoiceLine& item : list.Items) {
        DocumentRecord& r = item.record;
        r.accountDal2 = ItemSalesRevenueAccount(
            IsOwnInvoiceItemRecord(r), LineMaterialGroup(r), r.movementType, r.performance,
            r.item.View(), list.RevenueAccount, r.accountDal1, r.warehouse, partner);
    }
}

void RepriceItems(TSeznamPOL& list, const std::function<double(double)>& rule,
                  const ItemPriceRoutine& routine) {
    // The items' cards are open while their prices change; afterwards the
    // program-wide card file is again what it was.
    const bool wasOpen = CardFile != nullptr;
    // Copied, because opening the card files of the lines' warehouses changes these globals.
    const std::string warehouse = CardWarehouse, current = CurrentWarehouse;
    for (TInvoiceLine& item : list.Items) {
        DocumentRecord& r = item.record;
        OpenCardFileOfWarehouse(r.warehouse);
        double price = r.salePrice.ToDouble();
        // `routine` goes before `rule`; it gets the current price and may change it in place. With
        // neither, the price stays.
        if (routine)
            routine(r.item.View(), r.name.View(), price);
        else if (rule)
            price = rule(price);
        r.salePrice = price;
    }
    if (wasOpen) {
        OpenCardFile(warehouse);
    } else {
        CloseCardFile();
        CurrentWarehouse = current;
    }
}

void UpdateSlipFlags(const TSeznamPOL& list, std::uint16_t& flags) {
    if (!list.Items.empty()) UpdateCashSaleFlags(flags, list.Items.front().record);
}

// Adds price times quantity in long double and rounds to double only at the end, so small amounts
// are not lost on the way: 50 times -2 adds -100.
double NegativeOldItemsTotal(const std::vector<DocumentRecord>& items) {
    long double sum = 0;
    for (const DocumentRecord& item : items)
        if (IsPre2004NegativeLine(item))
            sum +=
                static_cast<long double>(item.salePrice) * static_cast<long double>(item.quantity);
    return static_cast<double>(sum);
}

double NegativeOldItemsTotal(const TSeznamPOL& list) {
    std::vector<DocumentRecord> records;
    records.reserve(list.Items.size());
    for (const TInvoiceLine& item : list.Items) records.push_back(item.record);
    return NegativeOldItemsTotal(records);
}

bool ItemOutsideExcludedGroups(const DocumentRecord& item) {
    const int group = LineMaterialGroup(item);
    // A configured group of 0 means none is set, so it excludes nothing, not even items whose
    // group is 0.
    const auto excluded = [group](int configured) { return configured > 0 && group == configured; };
    return !excluded(BusinessConfig.receivedPackagingGroup) &&
           !excluded(BusinessConfig.ownPackagingGroup);
}

}  // namespace kavlen

namespace kavlen {

// Command 200 is stopped only by a cashier mismatch. A transferred line or a cash-book entry stops
// 201 and 202, and read-only mode or a cash-book mark stops 202 alone. An index outside the list
// just skips the test of the line.
bool ItemCommandDisabled(const TSeznamPOL& list, int index, int command, bool cashierMismatch) {
    if (cashierMismatch && command >= 200 && command <= 202) return true;
    if (index >= 0 && index < list.Count() && (command == 201 || command == 202) &&
        IsSet(list.Items[static_cast<std::size_t>(index)].record, kDocTransferred))
        return true;
    if (command == 202 && (ReadOnlyMode != 0 || list.CashBookMarkPresent)) return true;
    return (command == 201 || command == 202) && list.CashBookEntryExists;
}

double QuantityOfItem(const TSeznamPOL& list, std::int32_t warehouse, std::string_view item) {
    long double sum = 0;
    for (const TInvoiceLine& line : list.Items)
        if (line.record.warehouse == warehouse && line.record.item.View() == item)
            sum += line.record.quantity;
    return static_cast<double>(sum);
}

std::string FirstLineReference(const TSeznamPOL& list) {
    for (const TInvoiceLine& line : list.Items)
        if (line.record.headerValue > 0)
            return std::to_string(line.record.headerValue).substr(0, 22);
    return {};
}

// Takes out document lines whose record names another invoice and returns each of their document
// numbers once, as far as `documents` has room; lines are removed even when it is full. Lines with
// number 0 stay.
bool DropForeignDocuments(TSeznamPOL& list, const InvoiceHeaderRecord& header,
                          NumberList& documents) {
    documents = NumberList{};
    std::size_t found = 0;
    bool removed = false;
    for (int i = 0; i < list.DocumentLines && i < list.Count();) {
        const DocumentRecord& r = list.Items[static_cast<std::size_t>(i)].record;
        if (r.number == 0 || r.invoiceNumber == header.number) {
            ++i;
            continue;
        }
        // Copied before the erase, after which `r` no longer refers to this line.
        const std::int32_t number = r.number;
        if (std::find(documents.begin(), documents.begin() + found, number) ==
                documents.begin() + found &&
            found < documents.size())
            documents[found++] = number;
        // The next line moves into place i, so i is not advanced, and DocumentLines shrinks along
        // with the list.
        list.Items.erase(list.Items.begin() + i);
        --list.DocumentLines;
        removed = true;
    }
    if (removed) list.Modified = true;
    return removed;
}

}  // namespace kavlen
