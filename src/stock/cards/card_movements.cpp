/*
 * Lists the movements of one stock card with the running quantity and value beside each. A month
 * is added by walking the card's chain in that month's documents: TakesRecord filters, EntryPrice
 * prices and UpdateRunningBalance sums, and EndLoad finishes after the last month. An entry keeps
 * only the position of its record, either in the open document file or in a work file of copies,
 * and ReadMovement reads from the right one. A change runs from TakeOut through Edit or
 * ConfirmDelete, with the document held meanwhile, and TakeIn puts the entry back. Accepted
 * changes have all balances recomputed from the opening figures.
 */
#include "stock/cards/card_movements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>

#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/storage/record_run_writer.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/document_cancellation.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr std::uint16_t kRecordSize = sizeof(DocumentRecord);
constexpr const char* kWorkFolder = "C:\\WORK";

// Scales, rounds and scales back: 1.23456 to 3 decimals goes over 1234.56 and 1235 to 1.235.
// Decimals outside 0 to 8 take their scale from pow.
double RoundDecimals(double value, int decimals) {
    // The powers of ten a quantity is rounded to, exact as doubles (as pow gives them).
    static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scale = decimals >= 0 && decimals < static_cast<int>(std::size(kScales))
                             ? kScales[decimals]
                             : std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Both characteristics count as sales, but they are locked differently later on: 4 by its invoice
// number, 5 by its printed slip.
bool IsSale(int type) {
    const int c = MovementCharacteristic(type);
    return c == 4 || c == 5;
}

// Types that only their document may cancel.
bool CancelledOnlyOnDocument(const DocumentRecord& r) {
    switch (r.movementType) {
        case 2:
        case 40:
        case 41:
        case 43:
        case 80:
        case 81:
        case 83:
        case 98:
        case 99:
            return true;
        default:
            return (r.flags & kDocDependentLine) != 0;
    }
}

std::string Num(double value, int width, int decimals) {
    return RealToStr(value, width, decimals);
}

}  // namespace

TSeznamPoh::TSeznamPoh(int viewKind, double openingQuantity, double openingValue, bool balancesOnly)
    : TAccessCollection(20, 10),
      kind_(viewKind),
      openingQuantity_(openingQuantity),
      openingValue_(openingValue),
      balancesOnly_(balancesOnly) {
    // The sales views add up what was sold, not what is in stock, so they start from zero whatever
    // opening the caller gives.
    if (SalesKind()) openingQuantity_ = openingValue_ = 0;
    RunningQuantity = openingQuantity_;
    RunningValue = openingValue_;
    WindowName = "Pohyby na kartě"_kam;
    // With balancesOnly no entries are made, so there is nothing to read again and no copies are
    // needed.
    if (!UsesWorkFile() || balancesOnly) return;
    if (!FolderExists(kWorkFolder)) CreateFolder(kWorkFolder);
    // Tries Karta.001 to Karta.999 and takes the first name that is not in use and can be created,
    // so that several lists can have their own work files at once.
    for (int n = 1; n <= 999; ++n) {
        const std::string name = std::string(kWorkFolder) + "\\Karta." + IntToStrZero(n, 3);
        if (FileInUse(name)) continue;
        work_ = std::make_unique<TStdFile>();
        work_->InitCreate(name, &workBuffer_, kRecordSize);
        if (!work_->IsOpen()) {
            work_.reset();
            continue;
        }
        workName_ = name;
        break;
    }
}

TSeznamPoh::~TSeznamPoh() {
    // A document still held from a TakeOut that was not followed by TakeIn must not stay held
    // after the list is gone.
    if (holding_ && DocumentFile) DocumentFile->ReleaseDocument(heldNumber_);
    FreeAll();
    if (work_) {
        work_->Close();
        work_.reset();
        DeleteFile(workName_);
        RemoveFolder(kWorkFolder);
    }
}

// In these views a position counts records of the work file, not of the document file, and
// ReadMovement reports each of their movements as locked against editing.
bool TSeznamPoh::UsesWorkFile() const {
    return kind_ == kCardViewYear || kind_ == kCardViewPartner || kind_ == kCardViewYearSales ||
           kind_ == kCardViewYearAll;
}

void TSeznamPoh::FreeItem(Item item) {
    delete static_cast<TCardMovementItem*>(item);
}

// Without date order the answer is the same for each pair, so the keys decide nothing and the
// entries stay in the order taken. By date, the totals entry goes behind all others, and movements
// of one day are ordered by their position.
int TSeznamPoh::Compare(Key key1, Key key2) {
    if (!byDate_) return -1;
    const auto* a = static_cast<const TCardMovementItem*>(key1);
    const auto* b = static_cast<const TCardMovementItem*>(key2);
    if (a->totals != b->totals) return a->totals ? 1 : -1;
    if (a->date != b->date) return a->date < b->date ? -1 : 1;
    if (a->position != b->position) return a->position < b->position ? -1 : 1;
    return 0;
}

bool TSeznamPoh::TakesRecord(const DocumentRecord& r) const {
    if ((r.flags & kDocCancelled) && !withCancelled_) return false;
    if (SalesKind() && !IsSale(r.movementType)) return false;
    // The partner and the dates limit only the partner view. A dateFrom_ of 0 means no date limit;
    // otherwise both end days are included.
    if (kind_ == kCardViewPartner) {
        if (r.firm != partner_) return false;
        if (dateFrom_ != 0) {
            const DateNum d = DayMonthToDate(r.dayMonth);
            if (d < dateFrom_ || d > dateTo_) return false;
        }
    }
    return true;
}

// Stock views show the line's unit price, sales views its sale price. Only a line on an invoice in
// foreign currency is computed anew, and `foreign` is set on that path alone, so the "$" mark
// appears just where the price was converted.
double TSeznamPoh::EntryPrice(const DocumentRecord& r, int month, bool& foreign) const {
    foreign = false;
    if (!SalesKind()) return r.unitPrice.ToDouble();
    const double salePrice = r.salePrice.ToDouble();
    if (!BusinessConfig.foreignCurrencyInvoices || !invoiceReader_ || r.invoiceNumber <= 0)
        return salePrice;
    InvoiceHeaderRecord invoice{};
    if (!invoiceReader_(month, r.invoiceNumber, invoice) || !InForeignCurrency(invoice.flags))
        return salePrice;
    const long double quantity = StockQuantityOfLine(r);
    // A line without a quantity has no price per unit to convert.
    if (quantity == 0) return salePrice;
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
    const double value = LineSaleValueWithoutVat(r, invoice.vatKindOverride, invoice.vatPeriod,
                                                 rate ? &*rate : nullptr);
    const int kind = LineVatRateCode(r, invoice.vatKindOverride);
    foreign = true;
    // The discount applies to the value of the whole line, so the unit price comes last: 900 left
    // after the discount for 10 units gives 90.
    return static_cast<double>(ApplyInvoiceDiscount(kind, invoice, value) / quantity);
}

void TSeznamPoh::AddMonthMovements(int month, std::int32_t partner, bool withCancelled) {
    if (!CardFile) return;
    AddCardMonthMovements(CardFile->Card, month, partner, withCancelled);
}

void TSeznamPoh::AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                                       bool withCancelled) {
    // Kept even when the month is refused below, as LoadAgain repeats the load with these values.
    partner_ = partner;
    lastMonth_ = month;
    withCancelled_ = withCancelled;
    if (month < 1 || month > 12) return;
    // The month's file is opened for this one walk and given up with Done. A month whose file does
    // not open adds nothing.
    std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(IntToStrZero(month, 2));
    if (!file) return;
    AddCardMonthMovements(card, month, partner, withCancelled, *file);
    file->Done();
}

void TSeznamPoh::AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                                       bool withCancelled, TDocumentFile& file) {
    DocumentRunReader runs(file);
    AddCardMonthMovements(card, month, partner, withCancelled, runs);
}

void TSeznamPoh::AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                                       bool withCancelled, DocumentRunReader& documents) {
    partner_ = partner;
    lastMonth_ = month;
    withCancelled_ = withCancelled;
    if (month < 1 || month > 12) return;
    // The copies go to the work file in runs, written out when the walk ends.
    std::optional<RecordRunWriter<DocumentRecord>> copies;
    // Copies are appended behind those of earlier months: with 12 records in the work file the
    // first entry of this month gets position 12. The count is kept here because the writer holds
    // its records back until the walk ends.
    std::int32_t copyEnd = 0;
    if (work_) {
        copyEnd = work_->FileSize();
        copies.emplace(*work_, copyEnd);
    }
    documents.ForEachOfCardChain(
        card.monthLinks[month - 1], [&](std::int32_t recno, const DocumentRecord& record) {
            if (!TakesRecord(record)) return true;
            ++taken_;
            if (balancesOnly_) {
                // No entry: the balances alone, as the entry would have them.
                TCardMovementItem item;
                item.price = EntryPrice(record, month, item.foreignInvoice);
                UpdateRunningBalance(record, item);
                return true;
            }
            auto* item = new TCardMovementItem;
            // Each entry needs exactly one copy, written in the same order, or the positions would
            // point to other movements.
            if (copies) {
                copies->Write(record);
                item->position = copyEnd++;
                item->editLocked = true;
            } else {
                item->position = recno;
            }
            item->price = EntryPrice(record, month, item->foreignInvoice);
            item->date = DayMonthToDate(record.dayMonth);
            // The balance follows the order of the walk, not the place where Insert puts the
            // entry. In date order the figures are therefore right only after RecomputeBalances.
            UpdateRunningBalance(record, *item);
            Insert(item);
            return true;
        });
    // A view of one month's sales is complete here. The views over several months get their totals
    // in EndLoad, or each month would add one.
    if (kind_ == kCardViewSales) AddTotalsEntry();
    ClearCache();
}

void TSeznamPoh::AddTotalsEntry() {
    auto* item = new TCardMovementItem;
    item->totals = true;
    // Placed at the end by index, so that the position does not depend on Compare.
    AtInsert(Count(), item);
}

// Must follow the last month added: the totals belong behind all movements, and the work file is
// reopened once its copies are written.
void TSeznamPoh::EndLoad() {
    if (kind_ == kCardViewPartner || kind_ == kCardViewYearSales) AddTotalsEntry();
    if (work_) work_->Reopen();
}

// Goes through the entries as they lie in the list, so a list by date gets balances by date. The
// records are read again because an edit may have changed them, while the price stays the one kept
// in the entry.
void TSeznamPoh::RecomputeBalances() {
    RunningQuantity = openingQuantity_;
    RunningValue = openingValue_;
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto& item = *ItemAt<TCardMovementItem>(i);
        if (item.totals) continue;
        DocumentRecord record{};
        bool locked = false;
        ReadMovement(item.position, record, locked);
        UpdateRunningBalance(record, item);
    }
    ClearCache();
}

void TSeznamPoh::UpdateRunningBalance(const DocumentRecord& r, TCardMovementItem& item) {
    // A cancelled line or one without effect on the card moves nothing, yet its entry still gets
    // the balance reached so far. Example: opening 10 pieces worth 100, a receipt of 5 for 60
    // gives 15 and 160, an issue of 3 for 32 then gives 12 and 128. Rounding at each step keeps
    // binary remainders from adding up.
    if (!(r.flags & (kDocNoCardEffect | kDocCancelled))) {
        const double q = static_cast<double>(StockQuantityOfLine(r));
        if (IsReceiptMovement(r.movementType)) {
            // Type 6 changes the value of the stock only, not its quantity.
            if (r.movementType != 6)
                RunningQuantity = RoundDecimals(RunningQuantity + q, QuantityDecimals());
            RunningValue = RoundMoney(RunningValue + r.amount.ToDouble());
        } else if (IsIssueMovement(r.movementType)) {
            // In a sales view an issue is what is being counted, so it adds: 2 pieces at 50 raise
            // the sums by 2 and 100.
            if (SalesKind()) {
                RunningQuantity = RoundDecimals(RunningQuantity + q, QuantityDecimals());
                RunningValue = RoundMoney(RunningValue + RoundMoney(item.price * q));
            } else {
                RunningQuantity = RoundDecimals(RunningQuantity - q, QuantityDecimals());
                RunningValue = RoundMoney(RunningValue - r.amount.ToDouble());
            }
        }
    }
    item.runningQuantity = RunningQuantity;
    item.runningValue = RunningValue;
}

// Fills the record and tells whether it may be edited. With neither file at hand the record stays
// zeroed.
void TSeznamPoh::ReadMovement(std::int32_t position, DocumentRecord& record, bool& editLocked) {
    record = DocumentRecord{};
    editLocked = UsesWorkFile();
    if (work_) {
        work_->ReadRecAt(position, &record);
    } else if (DocumentFile) {
        DocumentFile->ReadRecordInto(position, record);
    }
    const int c = MovementCharacteristic(record.movementType);
    // These types are locked in any view. Types 2, 98 and 99, which ConfirmDelete refuses as well,
    // are not locked here by their type.
    switch (record.movementType) {
        case 40:
        case 41:
        case 43:
        case 80:
        case 81:
        case 83:
            editLocked = true;
            break;
        default:
            break;
    }
    // An invoiced sale and a cash sale with its slip printed are fixed by the paper already
    // issued.
    if (record.invoiceNumber != 0 && c == 4) editLocked = true;
    if (c == 5 && (record.flags & kDocSlipPrinted)) editLocked = true;
}

// Gives 0, not the opening quantity, when no movement was taken. The totals entry is passed over
// because it holds no balance.
double TSeznamPoh::FinalQuantity() const {
    // The entries lie in the order taken: the last one holds the balance now.
    if (balancesOnly_) return taken_ > 0 ? RunningQuantity : 0;
    for (std::int32_t i = Count() - 1; i >= 0; --i)
        if (!ItemOf(i).totals) return ItemOf(i).runningQuantity;
    return 0;
}

void TSeznamPoh::LoadAgain() {
    FreeAll();
    taken_ = 0;
    if (work_) {
        // Emptied, so that the positions of the new copies start from 0 again.
        work_->Rewrite();
    }
    // These views show one month, the one loaded last; the others are built again from January to
    // the working month.
    if (kind_ == kCardViewMonth || kind_ == kCardViewSales || kind_ == kCardViewMonthAll) {
        AddMonthMovements(lastMonth_, partner_, withCancelled_);
    } else {
        const bool cancelled = withCancelled_;
        for (int m = 1; m <= WorkingPeriod.Month; ++m) AddMonthMovements(m, 0, cancelled);
    }
    EndLoad();
}

void TSeznamPoh::SetDateOrder(bool byDate) {
    if (byDate == byDate_) return;
    byDate_ = byDate;
    // The order takes effect only as entries are inserted, hence the full reload. It does not set
    // the running sums back to the opening figures, so RecomputeBalances has to follow.
    LoadAgain();
    RecomputeBalances();
}

void TSeznamPoh::GetRecord(std::int32_t index, void* record) {
    bool locked = false;
    ReadMovement(ItemOf(index).position, *static_cast<DocumentRecord*>(record), locked);
}

void TSeznamPoh::GetText(std::int32_t index, std::string& line) {
    const TCardMovementItem& item = ItemOf(index);
    const int numberLength = DocumentNumberLength();
    const bool tarmek = ItemKeyConfig.tarmekMode;
    if (item.totals) {
        line.clear();
        if (!SalesKind()) return;
        // The totals are the balance of the entry before, so no sums are kept apart. The average
        // is value by quantity, 100 for 2 pieces giving 50, and stays blank when the quantity is
        // 0.
        const double q = index > 0 ? ItemOf(index - 1).runningQuantity : 0;
        const double v = index > 0 ? ItemOf(index - 1).runningValue : 0;
        const std::string average =
            q != 0 ? Num(v / q, 11, StockPriceDecimals()) : std::string(11, ' ');
        // One column more for the "$" mark of the lines.
        const int foreignMark = BusinessConfig.foreignCurrencyInvoices ? 1 : 0;
        // Outside tarmek mode a line without the icon column takes 2 + (number length + 2) + 7 +
        // 21 + 11 + 11 + 13, that is number length + 67 columns, so the sums end under the last
        // column.
        line = PadLeft(numberLength + 67 + foreignMark,
                       average + Num(q, 11, QuantityDecimals()) + Num(v, 13, QuantityDecimals()));
        return;
    }
    DocumentRecord r{};
    bool locked = false;
    ReadMovement(item.position, r, locked);
    // Views with cancelled movements lead with their icon column.
    if (withCancelled_)
        line = (r.flags & kDocCancelled) ? "\x05" : " ";
    else
        line.clear();
    line += PadLeft(2, std::to_string(r.movementType));
    if (BusinessConfig.foreignCurrencyInvoices) line += item.foreignInvoice ? "$" : " ";
    line += PadLeft(numberLength + 2, std::to_string(r.number));
    // The number is printed as two parts around the point: 1503 becomes 15.03.
    line += Num(r.dayMonth / 100.0, 7, 2);
    if (!tarmek) {
        line += PadLeft(11, std::to_string(r.invoiceNumber)) + PadLeft(5, std::to_string(r.firm)) +
                PadLeft(5, std::to_string(r.job));
    }
    line += Num(item.price, 11, StockPriceDecimals());
    if (r.movementType == 6 || r.movementType == kMovementSecondUnitDefinition) {
        // Seven spaces and "0.00" fill the same 11 columns as a quantity would.
        line += std::string(7, ' ') + "0.00";
    } else {
        line += Num(static_cast<double>(StockQuantityOfLine(r)), 11, QuantityDecimals());
    }
    line += Num(item.runningQuantity, 13, QuantityDecimals());
    if (tarmek) line += Num(r.amount.ToDouble(), 11, 2) + Num(item.runningValue, 11, 2);
}

std::string TSeznamPoh::PrintLine(std::int32_t index) {
    const TCardMovementItem& item = ItemOf(index);
    if (item.totals) return {};
    DocumentRecord r{};
    bool locked = false;
    ReadMovement(item.position, r, locked);
    double q = static_cast<double>(StockQuantityOfLine(r));
    double v = SalesKind() ? q * r.salePrice.ToDouble() : r.amount.ToDouble();
    // Issues count as negative. The figure itself is printed without a sign and the minus follows
    // it, so an issue of 3 ends in "-" and a receipt in a space.
    if (IsIssueMovement(r.movementType)) {
        q = -q;
        v = -v;
    }
    auto sign = [](double x) { return x < 0 ? std::string("-") : std::string(" "); };
    std::string line = Num(r.dayMonth / 100.0, 5, 2) + PadLeft(8, std::to_string(r.number));
    // Only a type that asks for an invoice number has one there: a cash sale keeps
    // its desk in the same field.
    const bool asksInvoice =
        SeznamDP != nullptr && SeznamDP->HasHeaderField(r.movementType, kHeaderInvoice);
    line += asksInvoice ? PadLeft(8, std::to_string(r.invoiceNumber)) : std::string(8, ' ');
    line += PadLeft(4, std::to_string(r.movementType)) + " ";
    line += PadRight(30, SeznamDP ? FileToScreen(SeznamDP->NameOf(r.movementType)) : std::string())
                .substr(0, 30);
    line += Num(item.price, 12, StockPriceDecimals());
    line += Num(std::fabs(q), 11, QuantityDecimals()) + sign(q);
    line += Num(std::fabs(v), 13, 2) + sign(v);
    // A cancelled movement does not change the balances, so the mark takes their place.
    if (r.flags & kDocCancelled) {
        line += " !!!  Zrušeno  !!!";
    } else {
        line += Num(item.runningQuantity, 11, QuantityDecimals()) + Num(item.runningValue, 13, 2);
    }
    return line;
}

// ---------------------------------------------------------------- the list-window protocol

void TSeznamPoh::TakeOut(std::int32_t index, void* record) {
    auto& r = *static_cast<DocumentRecord*>(record);
    // -1 says that nothing is taken out; TakeIn and ConfirmDelete do nothing on it. It is set
    // first, so that each early return leaves it so.
    takenPosition_ = -1;
    if (index < 0 || index >= Count() || ItemOf(index).totals) {
        NoDialog = true;
        return;
    }
    takenItem_ = ItemOf(index);
    takenPosition_ = takenItem_.position;
    ReadMovement(takenPosition_, r, takenLocked_);
    takenLocked_ = takenLocked_ || takenItem_.editLocked;
    takenPrice_ = takenItem_.price;
    if (!work_ && DocumentFile) {
        const int p = DocumentFile->PositionOfDocument(r.number);
        // Another station has the document: the entry stays in the list and no dialog opens.
        if (p >= 0 && DocumentFile->IsHeldByOtherStation(p)) {
            takenPosition_ = -1;
            NoDialog = true;
            return;
        }
        DocumentFile->HoldDocument(r.number);
        holding_ = true;
        heldNumber_ = r.number;
    }
    // An opening change is part of the opening quantity, so its old quantity leaves here and
    // TakeIn adds the new one: 100 with a change of 10 edited to 15 becomes 90 and then 105.
    if (r.movementType == kMovementOpeningChange) openingQuantity_ -= r.quantity.ToDouble();
    // Kept for an edit that is not accepted, when TakeIn puts the old balances back without
    // computing.
    takenQuantity_ = takenItem_.runningQuantity;
    takenValue_ = takenItem_.runningValue;
    TAccessCollection::TakeOut(index, record);
}

bool TSeznamPoh::Edit(void* record, int command) {
    if (!CardFile) return TAccessCollection::Edit(record, command);
    // The dialog may read other cards into the shared buffer, so the card of this list is put back
    // afterwards, whether the edit was accepted or not.
    savedCard_ = CardFile->Card;
    const bool accepted = TAccessCollection::Edit(record, command);
    CardFile->Card = savedCard_;
    // An edit-locked movement is only shown: nothing of it is taken over.
    return accepted && !takenLocked_;
}

void TSeznamPoh::TakeIn(void* record) {
    if (takenPosition_ < 0) return;
    const auto& r = *static_cast<const DocumentRecord*>(record);
    if (r.movementType == kMovementOpeningChange) openingQuantity_ += r.quantity.ToDouble();
    auto* item = new TCardMovementItem(takenItem_);
    // The entry returns to the current row and not through Compare, limited to the end of the
    // list.
    AtInsert(std::min<std::int32_t>(Current, Count()), item);
    // A changed quantity shifts the balances of all later entries, so they are computed anew; an
    // edit that was dropped or locked needs only its own two figures.
    if (Accepted && !takenLocked_) {
        RecomputeBalances();
    } else {
        item->runningQuantity = takenQuantity_;
        item->runningValue = takenValue_;
    }
    ClearCache();
    if (holding_ && DocumentFile) DocumentFile->ReleaseDocument(heldNumber_);
    holding_ = false;
    takenPosition_ = -1;
}

bool TSeznamPoh::ConfirmDelete(void* record) {
    // TakeOut has the line out of the list and its document held; a refusal
    // answers false and TakeIn puts the line back and releases the document.
    auto& r = *static_cast<DocumentRecord*>(record);
    if (takenPosition_ < 0) return false;
    const int c = MovementCharacteristic(r.movementType);
    if (CancelledOnlyOnDocument(r)) {
        ShowErrorBox("Rušení nutno provést na dokladu!"_kam);
        return false;
    }
    // Already cancelled: refused without a message.
    if (r.flags & kDocCancelled) return false;
    if (r.flags & kDocTransferred) {
        ShowErrorBox("Vyúčtováno do tržeb;\rnelze zrušit!"_kam);
        return false;
    }
    if (r.invoiceNumber != 0 && c == 4) {
        ShowErrorBox("Je vystavena faktura;\rnutno rušit na dokladu!"_kam);
        return false;
    }
    if (c == 5 && (r.flags & kDocSlipPrinted)) {
        ShowErrorBox("Prodej za hotové nelze zrušit!"_kam);
        return false;
    }
    // A work file holds copies: its movements are cancelled from the month's view.
    if (work_ || !DocumentFile || !CardFile) return false;
    if (c == 10 && (r.flags & kDocMarkB) && r.inventoryNumber > 0)
        CancelWholeDocument(r.inventoryNumber);
    if (!AskYesNo("Opravdu zrušit ?"_kam)) return false;
    std::int32_t recno = takenPosition_;
    // If the posting fails the hold and takenPosition_ stay as they are, so TakeIn can still put
    // the entry back.
    if (!PostMovementLocked(*CardFile, r, recno, 0, kOpCancel)) return false;
    // The cancelled entry is already out of the list, so the remaining ones are summed without it.
    RecomputeBalances();
    if (holding_) DocumentFile->ReleaseDocument(heldNumber_);
    holding_ = false;
    // Tells a TakeIn that follows that there is nothing to put back; the document was released
    // just above.
    takenPosition_ = -1;
    return true;
}

}  // namespace kavlen
