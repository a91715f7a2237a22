/*
 * Changes or totals all lines of a document held in a TSeznamB. The simpler changes are made in
 * the list's records first and then stored in one go by RewriteDocumentLines, while
 * DistributeExtraCosts also posts each line to its stock card and undoes everything if one is
 * refused. The totals work on copies of the list's header, whose sums are taken before discounts,
 * and so can be repeated without changing the list. CardFile is shared, so the line's warehouse is
 * opened before its card is used.
 */
#include "windows/stock/documents/document_line_operations.h"

#include <vector>

#include "agendas/packaging/packaging_journal.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines.h"

namespace kavlen {

namespace {

// Holds the document file's update lock for one operation.
class LinesUpdate {
public:
    LinesUpdate() { PostingDocumentFile().BeginUpdate(); }
    // The destructor ends the update on every way out, including early returns and exceptions.
    ~LinesUpdate() { PostingDocumentFile().EndUpdate(); }
    // A copy would end the same update twice.
    LinesUpdate(const LinesUpdate&) = delete;
    LinesUpdate& operator=(const LinesUpdate&) = delete;
};

// Moves seven values from index 0 to index 1, so values[3] lands in a[4]. Slot 0 stays zero and is
// not used.
RecapArray Recap(const Real48 (&values)[7]) {
    RecapArray a{};
    for (int k = 1; k <= 7; ++k) a[static_cast<std::size_t>(k)] = values[k - 1].ToDouble();
    return a;
}

// The header copy's recapitulation of the lines, discounts applied.
InvoiceHeaderRecord RecomputedHeader(TSeznamB& lines, bool withVat) {
    // Discounts are applied to this copy; recalculating lines.Buffer itself would apply them again
    // on the next call.
    InvoiceHeaderRecord header = lines.Buffer;
    RecalcInvoiceVatRecap(header, withVat);
    return header;
}

}  // namespace

void SetLinesCashDocument(TSeznamB& lines, std::int32_t number) {
    for (std::int32_t i = 0; i < lines.Count(); ++i) lines.Line(i)->Record.accountMd2 = number;
    RewriteDocumentLines(lines);
}

void CopyHeaderFields(const DocumentRecord& header, DocumentRecord& record) {
    record.number = header.number;
    record.invoiceNumber = header.invoiceNumber;
    record.dayMonth = header.dayMonth;
    record.firm = header.firm;
    record.headerValue = header.headerValue;
    record.invoicedPrice = header.invoicedPrice;
    // The header's movement type decides here, not that of the record being filled.
    if (MovementCharacteristic(header.movementType) == 11) CopyDocumentLinkField(header, record);
}

void PropagateHeaderToLines(TSeznamB& lines, const DocumentRecord& header) {
    for (std::int32_t i = 0; i < lines.Count(); ++i)
        CopyHeaderFields(header, lines.Line(i)->Record);
    LinesUpdate lock;
    RewriteDocumentLines(lines);
    TDocumentFile& f = PostingDocumentFile();
    const std::int32_t first = f.FindDocument(header.number);
    if (first < 0) return;
    // The stored record is read first so that only the header fields change and its other contents
    // survive the write.
    DocumentRecord stored{};
    f.ReadRecordInto(first, stored);
    CopyHeaderFields(header, stored);
    f.WriteRecordFrom(first, stored);
}

void ToggleLinesTransferBlock(TSeznamB& lines) {
    if (lines.Count() == 0) return;
    LinesUpdate lock;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        DocumentRecord& r = lines.Line(i)->Record;
        // Each line flips on its own: in a mixed document blocked lines become free and free ones
        // blocked. A second run restores the first state.
        r.flags = static_cast<std::int16_t>(r.flags ^ kDocTransferred);
    }
    RewriteDocumentLines(lines);
}

void RepriceSalesLines(TSeznamB& lines) {
    LinesUpdate lock;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        const DocumentRecord& r = lines.Line(i)->Record;
        // A line whose card file can't be opened is passed over here but still takes part in the
        // rewrite below.
        if (!OpenCardFileOfWarehouse(r.warehouse) || !CardFile) continue;
        CardFile->ReadCard(r.item.View());
        // The supplier price list holds no prices for stock items: nothing changes.
        if (PriceListFile) (void)PriceListFile->HasSupplierPrice(ItemKeyText(r.item.View()));
    }
    RewriteDocumentLines(lines);
}

bool DistributeExtraCosts(TSeznamB& lines, double k) {
    // At -1 or below the prices would drop to zero or less, so this is refused before anything is
    // touched.
    if (k <= -1) return false;
    LinesUpdate lock;
    std::vector<std::pair<std::int32_t, DocumentRecord>> done;  // index, the line before
    bool refused = false;
    for (std::int32_t i = 0; i < lines.Count() && !refused; ++i) {
        TDocumentLine& line = *lines.Line(i);
        DocumentRecord changed = line.Record;
        if (IsZeroAmount(static_cast<double>(changed.quantity))) continue;
        // The price is rounded first and the amount follows from it, so the two agree on the line.
        // With amount 100, quantity 3 and k 0.10, 110 / 3 gives 36.67 and the amount becomes
        // 110.01, a cent above the exact share.
        changed.unitPrice =
            RoundMoney(static_cast<long double>(changed.amount) * (1 + k) / changed.quantity);
        changed.amount =
            RoundMoney(static_cast<long double>(changed.unitPrice) * LineStockQuantity(changed));
        if (!OpenCardFileOfWarehouse(changed.warehouse) || !CardFile) {
            refused = true;
            break;
        }
        std::int32_t recno = line.RecordNumber;
        // The card takes the line again; the month's issues follow its new average price.
        if (!PostListLine(*CardFile, changed, recno, -1, kOpReplace,
                          PlanPackagingFollowUp(line.Record, changed, kOpReplace))) {
            refused = true;
            break;
        }
        // Saved only after a successful posting and before the record is overwritten. The line
        // that was refused is therefore not in the list to undo.
        done.emplace_back(i, line.Record);
        line.Record = changed;
    }
    if (refused) {
        // All or nothing: the lines changed so far go back as they were.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            TDocumentLine& line = *lines.Line(it->first);
            std::int32_t recno = line.RecordNumber;
            if (OpenCardFileOfWarehouse(it->second.warehouse) && CardFile)
                PostListLine(*CardFile, it->second, recno, -1, kOpReplace,
                             PlanPackagingFollowUp(line.Record, it->second, kOpReplace));
            line.Record = it->second;
        }
        lines.ClearCache();
        return false;
    }
    RewriteDocumentLines(lines);
    lines.ClearCache();
    return true;
}

// Rounded once at the end, so cents lost on single lines don't add up.
double SumLineValues(const TSeznamB& lines, bool atCost) {
    long double sum = 0;
    for (std::int32_t i = 0; i < lines.Count(); ++i)
        sum += DocumentLineValue(*lines.Line(i), atCost);
    return RoundMoney(sum);
}

double LinesInvoiceTotal(TSeznamB& lines, bool pricesWithVat) {
    const InvoiceHeaderRecord header = RecomputedHeader(lines, pricesWithVat);
    RecapArray bases = Recap(header.bases);
    RecapArray vats = Recap(header.vats);
    // Only the tax of these two slots is dropped, their bases still count. A base of 1000 with VAT
    // 210 in slot 5 and VAT 30 in slot 6 gives 1030.
    vats[4] = vats[5] = 0;  // the reduced and the basic rate
    long double sum = 0;
    for (int k = 1; k <= 7; ++k)
        sum += static_cast<long double>(bases[static_cast<std::size_t>(k)]) +
               vats[static_cast<std::size_t>(k)];
    return static_cast<double>(sum);
}

// Only the record in memory is changed; storing it is left to the caller. Its own flag tells
// whether prices include VAT.
void RecalcDocumentTotal(TSeznamB& lines, DocumentRecord& record, bool withoutVat) {
    record.invoicedPrice =
        DocumentTotalOfRecap(lines.Buffer, (record.flags & kDocPricesWithVat) != 0, withoutVat);
}

double DocumentTotalOfRecap(InvoiceHeaderRecord copy, bool pricesWithVat, bool withoutVat) {
    RecalcInvoiceVatRecap(copy, pricesWithVat);
    RecapArray bases = Recap(copy.bases);
    RecapArray vats = Recap(copy.vats);
    // Cleared before the rounding, so that the rounding applies to the total without this VAT.
    if (withoutVat) vats[4] = vats[5] = 0;
    double total = 0;
    RoundDocumentTotal(bases, vats, total, copy.flags, copy.vatPeriod);
    return total;
}

}  // namespace kavlen
