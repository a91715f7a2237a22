/*
 * Holds the lines of one stock document in memory and carries changes to them into the month's
 * document file and the stock cards. Loading walks the document's record chain, fills an
 * invoice-header buffer and adds the lines to its VAT bases. Editing goes in pairs: SetNew or
 * TakeOut sets Current and RecordNumber, the dialog works on the record, and TakeIn puts it into
 * the list by those two values. Deleting cancels the record on its card, then drops it from the
 * list. Both the global DocumentFile and, for deletes, CardFile take part, so they must belong to
 * the working month.
 */
#include "windows/stock/documents/document_lines.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "accounting/books/cash_book.h"
#include "base/files/dos_stream.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_cancellation.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/documents/document_order_links.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {

namespace {

constexpr std::int32_t kOptKeepQuantity = 0x10;
constexpr int kMaxRewrittenLines = 256;

std::uint16_t Flags(const DocumentRecord& r) {
    return static_cast<std::uint16_t>(r.flags);
}
bool Live(const DocumentRecord& r) {
    return (Flags(r) & kDocCancelled) == 0;
}

}  // namespace

// Raw bytes of the record followed by its number. Load reads them in the same order and sizes, so
// the two methods have to change together, and a changed record layout makes streams written
// earlier unreadable.
void TDocumentLine::Store(TDOSStream& stream) const {
    TBaseObject::Store(stream);
    stream.Write(&Record, sizeof Record);
    stream.Write(&RecordNumber, sizeof RecordNumber);
}

void TDocumentLine::Load(TDOSStream& stream) {
    TBaseObject::Load(stream);
    stream.Read(&Record, sizeof Record);
    stream.Read(&RecordNumber, sizeof RecordNumber);
}

double DocumentLineValue(const TDocumentLine& line, bool byPrice) {
    // The product is formed in long double and narrowed to double once, at the end.
    if (byPrice)
        return static_cast<double>(static_cast<long double>(line.Record.quantity) *
                                   static_cast<long double>(line.Record.unitPrice));
    return LineSaleValue(line.Record, nullptr);
}

void CashSaleHeaderCopy(const DocumentRecord& r, InvoiceHeaderRecord& copy) {
    copy.flags = CashSaleFlags(0, r);
    copy.number = r.number;
    copy.partner = r.firm;
    // A number below 100 is taken as the cash desk; a larger one does not count as a desk and
    // leaves the field as it was.
    if (r.invoiceNumber < 100) copy.currencyOrDesk = static_cast<std::uint8_t>(r.invoiceNumber);
    copy.vatKindOverride = 255;
    // Percent to hundredths: 12.5 becomes 1250. Rounding instead of cutting keeps a product that
    // falls just under a whole number from losing a hundredth.
    copy.discount1 =
        static_cast<std::int16_t>(std::lround(static_cast<double>(r.invoicedPrice) * 100));
    copy.links[0] = r.number;
    const auto today = static_cast<std::uint16_t>(TodayNum());
    // Copied bytewise to a fixed offset, so a change in the layout of InvoiceHeaderRecord would
    // silently move this value into another field.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&copy) + 120, &today, sizeof today);
    copy.rateMask = static_cast<std::uint8_t>(Ks3ParConfig.discountVatKindBits & 0xFF);
    // Month and two-digit year in one number: March of year 26 gives 326.
    copy.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
}

TSeznamB_::TSeznamB_() : TAccessCollection(10, 10) {}

TSeznamB_::TSeznamB_(int position, int loadSwitch, const DocumentRecord& header) : TSeznamB_() {
    // Must be set before Load, which takes the movement type and date from CurrentLine when the
    // document has no live line to replace it.
    CurrentLine = header;
    Load(position, loadSwitch);
}

TSeznamB_::~TSeznamB_() {
    FreeAll();
}

// Expects an empty list, as it adds lines without freeing earlier ones. The order matters: the
// lines settle CurrentLine, that decides how the header buffer is filled, and the cash-book check
// and the VAT sums then work on the filled buffer. The result is true when no line was loaded; it
// does not report success.
bool TSeznamB_::Load(int position, int loadSwitch) {
    WindowName = std::string("Seznam vět B"_kam);
    Buffer = InvoiceHeaderRecord{};
    for (Real48& b : SavedBases) b = 0.0L;
    Buffer.vatKindOverride = 255;
    Buffer.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    MovementType = CurrentLine.movementType;
    // Positions count from 1; zero or less reads nothing and keeps the header passed in as
    // CurrentLine.
    if (position > 0) LoadLines(position);
    DocumentDate = static_cast<std::int16_t>(DayMonthToDate(CurrentLine.dayMonth));
    const int characteristic = MovementCharacteristic(CurrentLine.movementType);
    if (characteristic == 4 && CurrentLine.invoiceNumber != 0) LoadInvoiceHeader(loadSwitch);
    if (characteristic == 5) CashSaleHeaderCopy(CurrentLine, Buffer);
    CashBookNumber = 0;
    if (IsCashLikePayment(Buffer.paymentForm)) {
        CashBookCheck = CheckInvoiceCashEntryOf(Buffer, nullptr);
        CashBookNumber = LastCashEntryNumber;
    }
    // The bases as they stand before any line is added. TakeIn and ConfirmDelete put them back
    // before adding up again; without that, lines of 40 and 20 followed by a new one of 10 would
    // give 60 + 70 = 130 instead of 70.
    std::memcpy(SavedBases, Buffer.bases, sizeof SavedBases);
    AccumulateLines(+1);
    CountAtLoad = Count();
    EmptyAtLoad = Count() == 0;
    return EmptyAtLoad;
}

void TSeznamB_::LoadLines(int position) {
    TDocumentFile& f = *DocumentFile;
    f.GoToDocument(position);
    const std::int32_t header = f.HeaderRecordNo;
    // A registered document without a header record leaves the list empty.
    if (header < 0) return;
    MovementType = f.Rec.movementType;
    // Tells whether a receipt (40) belongs to a live issue (80) before it. The chain 80, 40 keeps
    // the receipt in the file but out of the list; in 10, 40 the receipt is a stray, and so it is
    // behind a cancelled 80.
    bool afterTransfer = false;
    const std::int32_t records = f.RecordCount();
    std::int32_t visited = 0;
    // A chain has no more links than the file has records, so the visit count ends the walk if
    // damaged links form a circle. A link outside the file ends it too.
    for (std::int32_t n = header; n >= 0 && n < records && visited <= records; ++visited) {
        f.ReadRecord(n);
        const int type = f.Rec.movementType;
        if (type != kMovementCentreTransferReceipt) afterTransfer = false;
        if (Live(f.Rec) && type != kMovementCentreTransferReceipt)
            Insert(new TDocumentLine(f.Rec, n));
        if (type == kMovementCentreTransferIssue) afterTransfer = Live(f.Rec);
        if (type == kMovementCentreTransferReceipt && Live(f.Rec) && !afterTransfer)
            f.CancelCurrentRecord();  // a receiving side without its issue
        // Text records and cancelled ones are passed over, since new lines are modelled on this
        // record.
        if (Live(f.Rec) && (Flags(f.Rec) & kDocText) == 0) CurrentLine = f.Rec;
        // The test is on CurrentLine and not on the record just read, so the hook can run again
        // for later records of the chain; an override has to bear repeated calls.
        if (CurrentLine.movementType == kMovementWholeItemTransferIssue) WholeItemTransferHook();
        n = f.Rec.documentLink;
    }
}

// Adds the lines to whatever bases and VAT amounts the buffer already holds, so the caller decides
// the starting point. A sign of -1 takes the lines off again by negating their quantities;
// AmountTotal starts from zero and takes no account of the sign.
void TSeznamB_::AccumulateLines(int sign) {
    AmountTotal = 0;
    const std::unique_ptr<ExchangeRate> rate = InvoiceExchangeRate(Buffer);
    RecapArray bases{}, vats{};
    // Slot k of the recapitulation is the header's entry k - 1 (slot 0 unused).
    for (int k = 1; k <= 7; ++k) {
        bases[static_cast<std::size_t>(k)] = Buffer.bases[k - 1].ToDouble();
        vats[static_cast<std::size_t>(k)] = Buffer.vats[k - 1].ToDouble();
    }
    for (std::int32_t i = 0; i < Count(); ++i) {
        const DocumentRecord& r = Line(i)->Record;
        AmountTotal += r.amount.ToDouble();
        // The sign is applied to a copy, so the listed line keeps its own quantity.
        DocumentRecord copy = r;
        copy.quantity = static_cast<long double>(r.quantity) * sign;
        AddLineToVatRecap(bases, vats, copy, Buffer.vatKindOverride, Buffer.vatPeriod, rate.get());
    }
    for (int k = 1; k <= 7; ++k) {
        Buffer.bases[k - 1] = bases[static_cast<std::size_t>(k)];
        Buffer.vats[k - 1] = vats[static_cast<std::size_t>(k)];
    }
}

std::int32_t TSeznamB_::LastLineRecordNumber() const {
    return Count() == 0 ? -1 : Line(Count() - 1)->RecordNumber;
}

// Builds the proposal from CurrentLine, so firm, date and warehouse carry over, while marks and
// links that belong to the old line are cleared. Nothing is written to the file here.
void TSeznamB_::SetNew(void* record) {
    DocumentRecord r = CurrentLine;
    const int type = r.movementType;
    ClearDocFlags(r, kDocCancelled | kDocSlipPrinted | kDocPromotionPrice | kDocMarkB |
                         kDocWrittenOnly | kDocFixedPrice | kDocDependentLine | kDocTransferred);
    // Movements of characteristic 3 hand the no-card-effect mark on to the next line; for others
    // it would keep the new line off the card.
    if (MovementCharacteristic(type) != 3) ClearDocFlags(r, kDocNoCardEffect);
    SetDocFlags(r, kDocMovement);
    r.ordinal = static_cast<std::uint8_t>(Count() + 1);
    if (NewLinesWithoutJob()) r.job = 0;
    if (IsReceiptMovement(type)) {
        r.plotOrCategory = 0;
        r.discount = 0;
    }
    r.unit = 7;
    r.salePrice = 0.0L;
    r.cardLink = -1;
    r.documentLink = -1;
    const int at = FindWarehouse(WarehouseNumberText(r.warehouse));
    // A centre assigned to the warehouse wins over the one carried over from the previous line.
    if (at > 0 && WarehouseCentreAt(at) > 0)
        r.costCentre = static_cast<std::int16_t>(WarehouseCentreAt(at));
    PreviousRecord = LastLineRecordNumber();
    // The second record of a whole-item transfer keeps quantity, price and amount of the first.
    // Other lines start at zero, except that the program option can keep the quantity.
    if (!(type == kMovementWholeItemTransferIssue && r.ordinal == 2)) {
        r.unitPrice = 0.0L;
        r.amount = 0.0L;
        if (!ProgramOptionOn(kOptKeepQuantity)) r.quantity = 0.0L;
    }
    std::uint16_t discount = static_cast<std::uint16_t>(r.discount);
    // The call changes its argument in place, hence the unsigned copy and the way back. It runs
    // after the receipt branch has zeroed the discount, so its result stands.
    LineDiscountForPartner(r.firm, type, discount);
    r.discount = static_cast<std::int16_t>(discount);
    // Comes after the zeroing above, which would otherwise wipe the copied values. The amount is
    // worked out afresh: 4 pieces at 2.5 give 10.
    if (CopyPrevious) {
        r.salePrice = CurrentLine.salePrice;
        r.unitPrice = CurrentLine.unitPrice;
        r.quantity = CurrentLine.quantity;
        r.amount = RoundMoney(static_cast<long double>(r.unitPrice) *
                              static_cast<long double>(r.quantity));
    }
    // The next free record is a proposal only, as another station may append first; the dialog
    // replaces it with the number it really posted at.
    RecordNumber = DocumentFile->RecordCount();
    // One past the last index, so TakeIn appends the line.
    Current = Count();
    std::memcpy(record, &r, sizeof r);
}

void TSeznamB_::TakeOut(std::int32_t index, void* record) {
    Current = index;
    RecordNumber = Line(index)->RecordNumber;
    DocumentRecord r{};
    // Read from the file and not from the list, so editing starts from what is stored now.
    DocumentFile->ReadRecordInto(RecordNumber, r);
    EditLocked = false;
    if ((r.movementType == kMovementItemTransferIssue ||
         r.movementType == kMovementWholeItemTransferIssue) &&
        Count() == 2)
        EditLocked = true;
    // Takes back the lock for the single-item transfer, so of the two transfer types only the
    // whole-item one stays locked, and that when both its records are listed.
    if (r.movementType == kMovementItemTransferIssue) EditLocked = false;
    // Stands last because nothing after it may lift the lock of a document that has a cash entry.
    if (CashBookCheck == 3 || DocumentNumberHasCashEntry(r.number)) EditLocked = true;
    std::memcpy(record, &r, sizeof r);
}

void TSeznamB_::TakeIn(void* record) {
    DocumentRecord r{};
    std::memcpy(&r, record, sizeof r);
    EditLocked = false;
    if (IsNew) {
        // Leaves list and totals untouched when the dialog was left without posting.
        if (!Accepted) return;  // nothing was posted
    } else if (Current >= 0 && Current < Count()) {
        AtFree(Current);
    }
    // An edited line was freed just above and goes back in at the same index. The bound turns an
    // index past the end into an append.
    AtInsert(std::min(Current, Count()), new TDocumentLine(r, RecordNumber));
    std::memcpy(Buffer.bases, SavedBases, sizeof SavedBases);
    CurrentLine = r;
    if (Accepted && IsNew) {
        const int characteristic = MovementCharacteristic(r.movementType);
        if (characteristic == 4 || characteristic == 5) NewSaleLineHook();
        if (!CopyPrevious) SetCommandGlobal(kCmNew);
    }
    AccumulateLines(+1);
}

bool TSeznamB_::ConfirmDelete(void* record) {
    DocumentRecord r{};
    std::memcpy(&r, record, sizeof r);
    const int type = r.movementType;
    if ((type == kMovementItemTransferIssue || type == kMovementWholeItemTransferIssue) &&
        Count() > 1) {
        // The first record of a transfer cannot go while a second is listed; this is checked
        // before the user is asked to confirm.
        ShowErrorBox("Zrušte nejprve 2. větu B"_kam);
        return false;
    }
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    // The cancellation works on the global CardFile, which may still hold another warehouse.
    if (!OpenCardFile(WarehouseNumberText(r.warehouse))) return false;
    if (type == kMovementOpeningBalance && Count() > 0) return DeleteOpeningBalanceLine(r);

    // The order the line delivered takes its coverage back with the
    // cancellation; a line of no order gives its blocking card back with it.
    std::unique_ptr<TOrderLineLink> link;
    if (DPLinksOrder(type) && r.inventoryNumber > 0) link = OpenDocumentLineOrder(r, false);
    TDocumentFile& f = *DocumentFile;
    // One update lock spans both sides of a transfer, so no other station can write to the
    // document file between them.
    f.BeginUpdate();
    // The target side is reversed first. If that is refused, the source line is left alone and the
    // list stays as it was.
    bool ok = type != kMovementCentreTransferIssue || ReverseTransferTarget(r);
    if (ok)
        ok = CancelLineWithFollowUps(*CardFile, r, RecordNumber, link.get(),
                                     type != kMovementCentreTransferIssue);
    if (ok && CurrentOriginFile)
        PostCurrentOrigin(r.item.View(), r.costPlant % 1000, type,
                          -static_cast<double>(LineStockQuantity(r)));
    f.EndUpdate();
    // The order link is finished after a failed cancel too, before the early return.
    if (link) link->Done();
    if (!ok) return false;

    if (MovementCharacteristic(type) == 10 && (Flags(r) & kDocMarkB) != 0 && r.inventoryNumber > 0)
        CancelWholeDocument(r.inventoryNumber);
    if (Current >= 0 && Current < Count()) AtFree(Current);
    // The number is given back when the last record, header included, has left the list.
    if (Count() == 0) ReleaseDocumentNumber(r);
    std::memcpy(Buffer.bases, SavedBases, sizeof SavedBases);
    AccumulateLines(+1);
    return true;
}

bool TSeznamB_::ReverseTransferTarget(const DocumentRecord& line) {
    // Builds the warehouse code from the line: plant 10 and centre 2 give "10/002". The remainders
    // keep the parts to two and three digits.
    const std::string target = PadLeftCh(std::to_string(line.costPlant % 100), 2, '0') + "/" +
                               PadLeftCh(std::to_string(line.costCentre % 1000), 3, '0');
    TStockCardFile cards;
    if (!cards.InitKeyed(target, WorkingPeriod.MonthText, WorkingPeriod.YearText2) || !cards.OK())
        return false;
    DocumentRecord receiving{};
    // The receipt is stored directly behind its issue. This relies on RecordNumber being that of
    // the line to delete, which TakeOut sets.
    std::int32_t recno = RecordNumber + 1;
    if (recno >= DocumentFile->RecordCount()) return false;
    DocumentFile->ReadRecordInto(recno, receiving);
    // Both sides are checked before either is posted, so a refusal by one warehouse does not leave
    // half a transfer cancelled. The source side is then cancelled by the caller.
    if (!CanCancelMovement(*CardFile, line) || !CanCancelMovement(cards, receiving)) return false;
    return PostMovementLocked(cards, receiving, recno, -1, kOpCancel);
}

bool TSeznamB_::DeleteOpeningBalanceLine(const DocumentRecord& line) {
    TDocumentFile& f = *DocumentFile;
    // RecalculateCard is given no item, so the card to work on is named here first.
    CardFile->Card.item = line.item;
    f.BeginUpdate();
    DocumentRecord cancelled = line;
    SetDocFlags(cancelled, kDocCancelled);
    // The mark has to be in the file before the recalculation, so that the balance is worked out
    // without this line. If the recalculation fails, the old record is written back.
    f.WriteRecordFrom(RecordNumber, cancelled);
    const bool ok = RecalculateCard(true);
    if (!ok) f.WriteRecordFrom(RecordNumber, line);
    f.EndUpdate();
    if (ok && Current >= 0 && Current < Count()) AtFree(Current);
    return ok;
}

void RewriteDocumentLines(TSeznamB_& lines) {
    TDocumentFile& f = *DocumentFile;
    f.BeginUpdate();
    const std::int32_t records = f.RecordCount();
    for (std::int32_t i = 0; i < lines.Count() && i < kMaxRewrittenLines; ++i) {
        TDocumentLine& line = *lines.Line(i);
        const std::int32_t n = line.RecordNumber;
        // Skips lines whose number is not a record of the file, such as one that was not yet
        // posted.
        if (n < 0 || n >= records) continue;
        DocumentRecord stored{};
        f.ReadRecordInto(n, stored);
        line.Record.cardLink = stored.cardLink;  // the chains stay as the file holds them
        line.Record.documentLink = stored.documentLink;
        f.WriteRecordFrom(n, line.Record);
        if (line.Record.movementType == kMovementCentreTransferIssue && n + 1 < records) {
            DocumentRecord receiving{};
            f.ReadRecordInto(n + 1, receiving);
            receiving.number = line.Record.number;
            receiving.dayMonth = line.Record.dayMonth;
            // Apart from number and date the receipt is written back as read, so it keeps its own
            // links, item and quantity.
            f.WriteRecordFrom(n + 1, receiving);
        }
    }
    f.EndUpdate();
}

}  // namespace kavlen
