/*
 * Keeps the lines of one received order as a list of record numbers and stores, changes, deletes,
 * moves and values them. The constructor walks the order's chain into the list; later calls go by
 * list index and read the records from the line file again. An edit runs SetNew or TakeOut, then
 * TakeIn or ConfirmDelete, which pass CurrentRecord, InsertIndex and Line on to each other.
 * Adding, changing, deleting and moving run lock, intent, writes, cleared intent, in that order,
 * so the next holder of the lock can finish a broken write. Updates of the whole list, such as
 * repricing, overwrite records in place without an intent.
 */
#include "orders/received/order_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_line_intent.h"
#include "orders/received/received_order_file.h"
#include "partners/prices/price_list.h"
#include "sales/invoices/invoice_header_checks.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

TPolozkyObj* OrderLines = nullptr;

namespace {

// The record number itself is carried in the pointer's bits; an item must never be dereferenced or
// freed.
TCollection::Item AsItem(std::int32_t record) {
    return reinterpret_cast<TCollection::Item>(static_cast<std::intptr_t>(record));
}

std::int32_t AsRecord(TCollection::Item item) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(item));
}

// The coverage state of lines whose covered quantities sum to `coveredSum`.
int CoverageOf(double coveredSum, bool allCovered) {
    // The sum is tested first, so an order without lines, or with nothing covered on lines of
    // quantity 0, counts as not covered although allCovered is still true. Lines covered 5 of 5
    // and 0 of 3 sum to 5 with allCovered false, which gives partly covered.
    return coveredSum < 0.009 ? kOrderNothingCovered
           : allCovered       ? kOrderAllCovered
                              : kOrderPartlyCovered;
}

// The note as stored: without leading blanks, at most 60 characters.
std::string NoteText(std::string_view text) {
    // A text of blanks alone becomes empty, which NoteLinkFor turns into link 0, no note.
    const std::size_t first = text.find_first_not_of(' ');
    std::string note =
        first == std::string_view::npos ? std::string() : std::string(text.substr(first));
    if (note.size() > 60) note.resize(60);
    return note;
}

// The cards of one walk over an order's lines: the open card file's header
// is read once for them. The scope ends before a line of another warehouse
// has the card file replaced.
class LineCardReads {
public:
    // The scope refers to the open CardFile, so it must be dropped before ReadLineCard can put
    // another file there. For a line whose warehouse is not open yet, the scope starts only with
    // the next line of the same warehouse.
    bool Read(std::int32_t warehouse, std::string_view item) {
        const bool open = CardFileOpenFor(WarehouseNumberText(warehouse));
        if (!open) scope_.reset();
        if (open && !scope_) scope_.emplace(*CardFile);
        return ReadLineCard(warehouse, item);
    }

private:
    std::optional<IndexedReadScope> scope_;
};

}  // namespace

bool ReadLineCard(std::int32_t warehouse, std::string_view item) {
    const std::string code = WarehouseNumberText(warehouse);
    // An open card file of the month needs no look for the file first.
    if (!CardFileOpenFor(code) &&
        !StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        return false;
    // The card is left in the shared CardFile, so a caller must take what it needs from
    // CardFile->Card before the next card is read.
    return ReadStockCard(warehouse, item) && CardFile && CardFile->Found;
}

// Rounds after the surcharge and again after the discount, so the order of the two steps matters.
// Price 200 with surcharge 10 and discount 5 gives 220, then 209.
double NetPrice(double price, double discount, double surcharge) {
    const double raised = RoundMoney(static_cast<long double>(price) * (100 + surcharge) / 100);
    return RoundMoney(static_cast<long double>(raised) * (100 - discount) / 100);
}

TPolozkyObj::TPolozkyObj(int yy, const OrderRecord& order, OrderFile* orders)
    : TAccessCollection(20, 20),
      ownFile_(std::make_unique<OrderLineFile>(yy)),
      file_(*ownFile_),
      order_(order),
      yy_(yy),
      orders_(orders) {
    file_.Orders = orders;
    number_ = OrderKeyNumber(order_.key.View());
    CreateCache(50);
    Load();
}

// orders_ stays null here, so a changed first line is kept in this object only and is not stored
// in the order file. The caller's line file must outlive this object.
TPolozkyObj::TPolozkyObj(OrderLineFile& file, const OrderRecord& order)
    : TAccessCollection(20, 20), file_(file), order_(order), yy_(file.Year2) {
    number_ = OrderKeyNumber(order_.key.View());
    CreateCache(50);
    Load();
}

TPolozkyObj::~TPolozkyObj() {
    FreeCache();
    // Emptied here and not left to the base destructor: at this point FreeItem still resolves to
    // this class's empty override, and the items are no real pointers.
    DeleteAll();
}

void TPolozkyObj::Load() {
    FirstLine = order_.firstLine;
    HasNote = HasForeignLine = false;
    double coveredSum = 0;
    bool allCovered = true;
    OrderLineWalk walk(file_);
    std::vector<std::int32_t> seen;
    std::int32_t record = FirstLine;
    // A link of -1 ends the chain, and so does one that points past the end of the file.
    while (record >= 0 && record < walk.Records()) {
        OrderLineRecord line{};
        walk.Read(record, line);
        AtInsert(Count(), AsItem(record));
        seen.push_back(record);
        if (line.orderNumber != number_) HasForeignLine = true;
        if (line.noteLink > 0) HasNote = true;
        coveredSum += line.covered.ToDouble();
        if (line.quantity.ToDouble() > line.covered.ToDouble()) allCovered = false;
        const std::int32_t next = line.nextLine;
        // A link back to a line already walked would loop for ever, so the chain is cut there and
        // the cut is stored. With 5 -> 8 -> 5, record 8 gets next link -1 and the list holds 5 and
        // 8. A line that names itself is caught too, as it is already in seen.
        if (next >= 0 && std::find(seen.begin(), seen.end(), next) != seen.end()) {
            line.nextLine = -1;
            file_.WriteLine(record, line);
            WarnOkCancel("Zjištěna chyba, některé položky patrně zmizí!"_kam);
            break;
        }
        record = next;
    }
    LoadedCoverage = CoverageOf(coveredSum, allCovered);
    // A first-line link that leads to no record counts as no chain, so WriteLine makes the next
    // new line the order's first.
    if (Count() == 0) FirstLine = -1;
}

std::int32_t TPolozkyObj::RecordAt(std::int32_t index) const {
    return AsRecord(At(index));
}

void TPolozkyObj::ReadLine(std::int32_t index, OrderLineRecord& line) {
    file_.ReadLine(RecordAt(index), line);
    // Line is also what SetNew copies from, so reading a line here changes what the next new line
    // starts with.
    Line = line;
}

void TPolozkyObj::WriteLineAt(std::int32_t index, const OrderLineRecord& line) {
    // Stored as given: neither the covered flag nor the blocking card is brought into step here.
    file_.WriteLine(RecordAt(index), line);
    Line = line;
}

std::string TPolozkyObj::ReadNote(std::int32_t record) {
    return file_.ReadNote(record);
}

std::int32_t TPolozkyObj::NoteLinkFor(std::int32_t noteLink, std::string_view note) {
    if (note.empty()) return 0;
    // A note at record 0 could never be found (link 0 means none): the first
    // record of the file stays an empty one.
    const std::int32_t size = std::max(file_.Records(), 1);
    // Notes share the record numbers of the lines. In a file of 12 records, link 7 is kept and
    // overwritten, while 0 or 40 becomes 12, the end of the file; in an empty file the note goes
    // to record 1.
    return noteLink < 1 || noteLink >= size ? size : noteLink;
}

std::int32_t TPolozkyObj::WriteNote(std::int32_t noteLink, std::string_view text) {
    const std::string note = NoteText(text);
    noteLink = NoteLinkFor(noteLink, note);
    if (noteLink == 0) return 0;
    // In an empty file the note's link is 1, so record 0 has to be written first.
    if (file_.Records() == 0) {
        const OrderLineRecord empty{};
        file_.WriteLine(0, empty);
    }
    OrderNoteRecord record{};
    record.note.Assign(note, true);
    file_.WriteRecAt(noteLink, &record);
    return noteLink;
}

// Must run before the chain is touched: chainStart is the first line as it stood before the write.
// The caller sets the line's flags beforehand, because the copy taken here is what a recovery
// writes.
OrderLineIntent TPolozkyObj::IntentOf(OrderLineOp op, std::int32_t record,
                                      const OrderLineRecord& line) const {
    OrderLineIntent intent{};
    intent.op = op;
    // Completing an interrupted write settles the cards to the order's open
    // lines, which only holds where the lines book them.
    intent.book = Booking() ? 1 : 0;
    intent.record = record;
    intent.chainStart = FirstLine;
    intent.customer = BlockingCards ? BlockingCards->OrderFirm : order_.customer;
    intent.delivery = BlockingCards ? BlockingCards->OrderDeliveryDate : order_.delivery;
    intent.orderKey.Assign(order_.key.View(), true);
    intent.line = line;
    return intent;
}

void TPolozkyObj::PrepareLine(OrderLineRecord& line) const {
    // Covered equal to ordered counts as covered, and so does a line of quantity 0. IntentFor and
    // WriteLine both call this for one line; the second call changes nothing, so the intent and
    // the stored record agree.
    if (line.covered.ToDouble() >= line.quantity.ToDouble())
        line.flags = static_cast<std::int16_t>(line.flags | kLineCovered);
    else
        line.flags = static_cast<std::int16_t>(line.flags & ~kLineCovered);
    if (IsNew) line.nextLine = -1;
}

OrderLineIntent TPolozkyObj::IntentFor(OrderLineRecord& line) {
    PrepareLine(line);
    OrderLineIntent intent =
        IntentOf(IsNew ? OrderLineOp::kAppend : OrderLineOp::kChange, CurrentRecord, line);
    OrderLineRecord stored{};
    // Read before the record is overwritten, as a change of warehouse or item leaves a second card
    // to settle, and only the stored line still names it.
    if (!IsNew && file_.ReadLine(CurrentRecord, stored)) {
        intent.oldWarehouse = stored.warehouse;
        intent.oldItem.Assign(stored.item.View(), true);
    }
    return intent;
}

void TPolozkyObj::SetFirstLine(std::int32_t record) {
    FirstLine = record;
    order_.firstLine = record;
    // The stored order follows at once, so that its chain is whole on disk.
    if (orders_) StoreOrderFirstLine(*orders_, order_.key.View(), record);
}

bool TPolozkyObj::Booking() const {
    return BlockingCards && !GlobalSettings.blockingCardsNotFromOrders;
}

// The quantity passed is the line's new total, 0 for a delete. The old quantity was put negated
// into the running sum beforehand by TakeOut, RemoveLineAt or ConfirmDelete, and SetNew clears the
// sums for a new line. Changing 5 to 8 means -5 in the sum and 8 here, a difference of 3.
void TPolozkyObj::Book(const OrderLineRecord& line, double quantity, bool deleting) {
    // A delete lowers the card with BLOKACNIKARTY=0 too.
    if (!(deleting ? BlockingCards != nullptr : Booking())) return;
    BlockingCards->AddOrderLineQuantity(line.warehouse, line.item.View(),
                                        OrderReference(yy_, number_), quantity);
}

// Binary search for the place behind the last key not greater than the line's; it needs a list
// already in key order. With keys A, C, C, F a new C gets index 3, behind its equals. The edited
// line itself must be out of the list, as TakeOut leaves it.
std::int32_t TPolozkyObj::SortedIndexOf(const OrderLineRecord& line) {
    const std::string key = ItemKeyText(line.item.View());
    std::int32_t low = 0, high = Count();
    while (low < high) {
        const std::int32_t mid = (low + high) / 2;
        OrderLineRecord other{};
        file_.ReadLine(RecordAt(mid), other);
        if (ItemKeyText(other.item.View()) <= key)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

// With lockIt false the caller already holds the lock, has set CurrentRecord and has written the
// intent, as TakeIn does.
void TPolozkyObj::WriteLine(OrderLineRecord& line, bool lockIt) {
    if (lockIt) {
        file_.Lock();
        // Taken only under the lock, since another station may have appended records until then.
        if (IsNew) CurrentRecord = file_.Records();
        BeginLineWrite(file_, IntentFor(line));
    }
    PrepareLine(line);
    // The record is written before any link to it, so the chain never names a record that is not
    // there yet.
    file_.WriteLine(CurrentRecord, line);
    if (IsNew) {
        // The chain's last line is the one with the highest record number.
        std::int32_t tail = -1;
        // The list may be sorted by item, so its last entry need not be the chain's end; all
        // entries are compared.
        for (std::int32_t i = 0; i < Count(); ++i) tail = std::max(tail, RecordAt(i));
        if (tail < 0 || FirstLine < 0) {
            SetFirstLine(CurrentRecord);
        } else {
            OrderLineRecord last{};
            file_.ReadLine(tail, last);
            last.nextLine = CurrentRecord;
            file_.WriteLine(tail, last);
        }
    }
    if (GlobalSettings.ordersSortByItem) InsertIndex = SortedIndexOf(line);
    // The list may have become shorter since InsertIndex was set.
    InsertIndex = std::clamp(InsertIndex, 0, Count());
    AtInsert(InsertIndex, AsItem(CurrentRecord));
    ClearCache();
    Book(line, line.quantity.ToDouble());
    Line = line;
    if (lockIt) {
        EndLineWrite(file_);
        file_.Unlock();
    }
}

void TPolozkyObj::SetNew(void* record) {
    auto* buffer = static_cast<OrderLineBuffer*>(record);
    // Clears the note along with the line.
    std::memset(buffer, 0, sizeof *buffer);
    if (Count() == 0) {
        std::string code = WarehouseCodeAt(1);
        code.erase(std::remove(code.begin(), code.end(), '/'), code.end());
        buffer->line.warehouse = TextToLong(code);
    } else {
        // A further line starts as a copy of Line, the one last read, taken out or stored, so its
        // warehouse and whatever is not reset below carry over.
        buffer->line = Line;
    }
    OrderLineRecord& line = buffer->line;
    // Assigned, not added, so the covered or deleted marks of the copied line do not pass to the
    // new one.
    line.flags = kLineNew;
    line.item.Assign(EmptyItemKey(), true);
    line.orderNumber = number_;
    line.discount = order_.discount;
    line.quantity = 0.0L;
    line.price = 0.0L;
    line.covered = 0.0L;
    line.coverDate = 0;
    line.coverDocument = 0;
    line.noteLink = 0;
    line.nextLine = -1;
    // Without this the old quantity of a line taken out earlier would be counted against the new
    // line's card.
    if (BlockingCards) BlockingCards->ClearLineSums();
    // The record number is not known until the line is stored under the lock.
    CurrentRecord = -1;
    InsertIndex = Count();
}

void TPolozkyObj::TakeOut(std::int32_t index, void* record) {
    auto* buffer = static_cast<OrderLineBuffer*>(record);
    CurrentRecord = RecordAt(index);
    file_.ReadLine(CurrentRecord, Line);
    // Leaves before the list or the running sum is changed, so the line stays listed; NoDialog
    // then makes TakeIn return without storing.
    if (FindWarehouseNo(Line.warehouse) <= 0) {
        ShowErrorBox("Sklad "_kam.str() + WarehouseNumberText(Line.warehouse) +
                     " neexistuje v seznamu skladů"_kam.str());
        NoDialog = true;
        return;
    }
    buffer->line = Line;
    if (BlockingCards) {
        BlockingCards->ClearLineSums();
        // The old quantity goes in negated, so that Book later changes the card by the difference
        // only.
        BlockingCards->AddToRunningSum(-Line.quantity.ToDouble());
    }
    buffer->note.Assign(file_.ReadNote(Line.noteLink), true);
    InsertIndex = index;
    // Only the list entry goes; the record and its chain links stay as they are. TakeIn puts the
    // entry back, ConfirmDelete does not.
    AtDelete(index);
    ClearCache();
}

void TPolozkyObj::TakeIn(void* record) {
    if (NoDialog) return;
    auto* buffer = static_cast<OrderLineBuffer*>(record);
    OrderLineRecord line = buffer->line;
    file_.Lock();
    const std::string note = NoteText(buffer->note.View());
    // The record numbers are worked out before anything is written, so that the intent can name
    // them. In a file of 12 records a new line with a note takes 12 for the note and 13 for
    // itself, without a note 12; in an empty file they are 1 and 2. A note edited to nothing gives
    // link 0 and its old record is left unused.
    line.noteLink = NoteLinkFor(line.noteLink, note);
    // A new line follows its appended note.
    if (IsNew)
        CurrentRecord =
            line.noteLink > 0 ? std::max(file_.Records(), line.noteLink + 1) : file_.Records();
    OrderLineIntent intent = IntentFor(line);
    intent.noteLink = line.noteLink;
    intent.note.Assign(note, true);
    BeginLineWrite(file_, intent);
    // Finds the same link again, since the lock is held and nothing has been appended in between.
    WriteNote(line.noteLink, note);
    WriteLine(line, false);
    EndLineWrite(file_);
    // Runs once the line's intent is cleared but with the lock still held; the lock file has room
    // for one intent at a time.
    if (IsNew && Accepted && IsSetsGroupItem(line.item.View(), line.warehouse))
        HookSetComponents(std::string(line.item.View()), &line, nullptr);
    buffer->line = line;
    file_.Unlock();
    // Storing a new line asks for the next one at once, after the lock is released.
    if (IsNew) SetCommandGlobal(kCmNew);
}

// The caller holds the lock and passes the line as just read from the file, because its next link
// closes the gap. In the chain 4 -> 7 -> 9, deleting 7 makes 4 point to 9, and deleting 4 makes 7
// the first line. The deleted record keeps its own next link.
void TPolozkyObj::DeleteLine(std::int32_t record, OrderLineRecord& line) {
    line.flags = static_cast<std::int16_t>(line.flags | kLineDeleted);
    BeginLineWrite(file_, IntentOf(OrderLineOp::kDelete, record, line));
    file_.WriteLine(record, line);
    // Unlink from the record whose next link names this one (with SORTPOL
    // the list's order is not the chain's).
    if (FirstLine == record) {
        SetFirstLine(line.nextLine);
    } else {
        // Works whether or not the deleted line is still in the list: RemoveLineAt leaves it there
        // until afterwards, ConfirmDelete finds it already gone.
        for (std::int32_t i = 0; i < Count(); ++i) {
            const std::int32_t other = RecordAt(i);
            OrderLineRecord before{};
            file_.ReadLine(other, before);
            if (before.nextLine != record) continue;
            before.nextLine = line.nextLine;
            file_.WriteLine(other, before);
            break;
        }
    }
    Book(line, 0, true);
    EndLineWrite(file_);
}

void TPolozkyObj::RemoveLineAt(std::int32_t index) {
    if (index < 0 || index >= Count()) return;
    file_.Lock();
    const std::int32_t record = RecordAt(index);
    OrderLineRecord line{};
    file_.ReadLine(record, line);
    if (BlockingCards) {
        // Does for the running sum what TakeOut does for an edited line, as no TakeOut comes
        // before this call.
        BlockingCards->ClearLineSums();
        BlockingCards->AddToRunningSum(-line.quantity.ToDouble());
    }
    DeleteLine(record, line);
    AtDelete(index);
    ClearCache();
    file_.Unlock();
}

void TPolozkyObj::MoveLineTo(std::int32_t index, OrderFile& orders, std::string_view target) {
    if (index < 0 || index >= Count()) return;
    file_.Lock();
    OrderRecord to{};
    to.key.Assign(target, true);
    bool found = false;
    orders.ReadIS(&to, found);
    // An unknown target leaves both orders untouched; nothing has been written yet.
    if (!found) {
        file_.Unlock();
        return;
    }
    const std::int32_t record = RecordAt(index);
    OrderLineRecord line{};
    file_.ReadLine(record, line);
    OrderLineRecord moved = line;
    moved.orderNumber = OrderKeyNumber(to.key.View());
    moved.nextLine = -1;
    // The note does not go along with the line.
    moved.noteLink = 0;
    // IntentOf fills in this order's data; the target's values then replace them, and this order's
    // go into the source fields.
    OrderLineIntent intent = IntentOf(OrderLineOp::kMove, file_.Records(), moved);
    intent.chainStart = to.firstLine;
    intent.customer = to.customer;
    intent.delivery = to.delivery;
    intent.orderKey.Assign(to.key.View(), true);
    intent.sourceRecord = record;
    intent.sourceChainStart = FirstLine;
    intent.sourceCustomer = BlockingCards ? BlockingCards->OrderFirm : order_.customer;
    intent.sourceDelivery = BlockingCards ? BlockingCards->OrderDeliveryDate : order_.delivery;
    intent.sourceKey.Assign(order_.key.View(), true);
    BeginLineWrite(file_, intent);
    // Completing the intent is the move itself, the same writes a station
    // coming after a dead one makes.
    CompleteInterruptedLineWrite(file_);
    // The stored link is already changed by the completed intent, so only this object's copies
    // follow; SetFirstLine would write the order a second time.
    if (FirstLine == record) {
        FirstLine = line.nextLine;
        order_.firstLine = line.nextLine;
    }
    AtDelete(index);
    ClearCache();
    file_.Unlock();
}

// Expects TakeOut to have run: CurrentRecord names the line, its quantity is in the running sum,
// and InsertIndex now points at the line that followed it.
bool TPolozkyObj::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    auto* buffer = static_cast<OrderLineBuffer*>(record);
    file_.Lock();
    OrderLineRecord line{};
    // Read again, as the buffer may hold edits that were never stored and the next link must be
    // the current one.
    file_.ReadLine(CurrentRecord, line);
    const bool set = IsSetsGroupItem(line.item.View(), line.warehouse);
    DeleteLine(CurrentRecord, line);
    if (set) {
        // Its component lines follow it directly in the list.
        while (InsertIndex < Count()) {
            const std::int32_t next = RecordAt(InsertIndex);
            OrderLineRecord component{};
            file_.ReadLine(next, component);
            if (!(component.flags & kLineSetComponent)) break;
            AtDelete(InsertIndex);
            if (BlockingCards) {
                BlockingCards->ClearLineSums();
                BlockingCards->AddToRunningSum(-component.quantity.ToDouble());
            }
            DeleteLine(next, component);
        }
    }
    file_.Unlock();
    buffer->line = line;
    ClearCache();
    return true;
}

void TPolozkyObj::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (index < 0 || index >= Count()) return;
    OrderLineRecord line{};
    file_.ReadLine(RecordAt(index), line);
    // A component goes only together with its set, through ConfirmDelete.
    if (line.flags & kLineSetComponent) commands.Include(kCmDelete);
}

void TPolozkyObj::GetText(std::int32_t index, std::string& text) {
    OrderLineRecord line{};
    file_.ReadLine(RecordAt(index), line);
    // Three marks of one character each, blank when they do not apply, so the columns stay
    // aligned: covered, has a note, belongs to another order number.
    text = LineCovered(line) ? "\x05" : " ";
    text += line.noteLink > 0 ? "!" : " ";
    text += line.orderNumber != number_ ? "&" : " ";
    text += WarehouseDisplayText(line.warehouse) + " " + FormatItemCode(line.item.View()) + " ";
    std::string name = StripChar('R', ' ', ItemSecondName(line.item.View()));
    // The card is read only when the item has no second name, which spares a card read for each of
    // the other lines.
    if (name.empty() && ReadLineCard(line.warehouse, line.item.View()))
        name = std::string(CardFile->Card.name.View());
    text += ItemNameField(name);
    text += RealToStr(line.quantity.ToDouble(), 9, 2) + RealToStr(line.covered.ToDouble(), 9, 2);
    if (ProgramOptionOn(128)) text += RealToStr(line.discount.ToDouble(), 6, 2) + " %";
    if (text.size() > 120) text.resize(120);
}

double TPolozkyObj::OrderValueAndState(int& state) {
    double value = 0, coveredSum = 0;
    bool allCovered = true, allInStock = true;
    OrderLineWalk walk(file_);
    LineCardReads cards;
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        walk.Read(RecordAt(i), line);
        const double quantity = line.quantity.ToDouble();
        // Rounded line by line, so the order's value is the sum of rounded amounts. 3 pieces at 20
        // less 10 % add 54.
        const double lineValue =
            RoundMoney(static_cast<long double>(quantity) * line.price.ToDouble() *
                       (100 - line.discount.ToDouble()) / 100);
        value += lineValue;
        coveredSum += line.covered.ToDouble();
        if (quantity > line.covered.ToDouble()) allCovered = false;
        if (cards.Read(line.warehouse, line.item.View())) {
            // The VAT code comes from the card, so a line without a card adds its value without
            // VAT.
            if (GlobalSettings.ordersValuesWithVat) {
                // The VAT of the card's kind in the month of delivery.
                double base = lineValue, vat = 0;
                ComputeVatOfRate(base, vat, 0, 0, CardFile->Card.vatCode,
                                 PeriodCodeOf(order_.delivery), false);
                value += vat;
            }
            if (quantity > CardFile->Card.balanceQuantity.ToDouble()) allInStock = false;
        } else {
            allInStock = false;
        }
    }
    state = CoverageOf(coveredSum, allCovered);
    state |= Count() == 0 ? kOrderNoLine : allInStock ? kOrderAllInStock : kOrderNotInStock;
    return value;
}

bool TPolozkyObj::AllInStock() {
    OrderLineWalk walk(file_);
    LineCardReads cards;
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        walk.Read(RecordAt(i), line);
        // A missing card counts as balance 0, so a line of quantity 0 passes here even without a
        // card, while OrderValueAndState reports it as not in stock. An order without lines gives
        // true.
        const double balance = cards.Read(line.warehouse, line.item.View())
                                   ? CardFile->Card.balanceQuantity.ToDouble()
                                   : 0.0;
        if (line.quantity.ToDouble() > balance) return false;
    }
    return true;
}

void TPolozkyObj::RepriceFromPriceList() {
    if (!PriceListFile) return;
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        file_.ReadLine(RecordAt(i), line);
        const std::string keyText = ItemKeyText(line.item.View());
        if (!ReadLineCard(line.warehouse, line.item.View()) ||
            !PriceListFile->HasSupplierPrice(keyText))
            continue;
        int level = 0;
        bool settled = false;
        PriceListFile->ReadItemPrices(keyText, false, level, settled);
        // Guards the index into prices, which is level - 1; at any other level the line keeps its
        // price.
        if (level < 1 || level > 5) continue;
        // Only the price is replaced; netPrice keeps its value until ApplyOrderDiscount works it
        // out again.
        line.price = PriceListFile->Record.prices[static_cast<std::size_t>(level - 1)];
        file_.WriteLine(RecordAt(i), line);
    }
}

// Reads the lines afresh and leaves LoadedCoverage as the load set it.
int TPolozkyObj::CoverageState() {
    double coveredSum = 0;
    bool allCovered = true;
    OrderLineWalk walk(file_);
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        walk.Read(RecordAt(i), line);
        coveredSum += line.covered.ToDouble();
        if (line.quantity.ToDouble() > line.covered.ToDouble()) allCovered = false;
    }
    return CoverageOf(coveredSum, allCovered);
}

void TPolozkyObj::ApplyOrderDiscount() {
    const double discount = order_.discount.ToDouble();
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        file_.ReadLine(RecordAt(i), line);
        // An order discount of 0 leaves the lines their own discounts, but every net price is
        // still worked out again.
        if (discount != 0) line.discount = order_.discount;
        line.netPrice = static_cast<long double>(
            NetPrice(line.price.ToDouble(), line.discount.ToDouble(), line.surcharge.ToDouble()));
        file_.WriteLine(RecordAt(i), line);
    }
}

void TPolozkyObj::MarkOrderDeleted() {
    for (std::int32_t i = 0; i < Count(); ++i) {
        OrderLineRecord line{};
        file_.ReadLine(RecordAt(i), line);
        // Only the mark is set; the lines stay in the chain and in the list, and their cards are
        // not booked.
        line.flags = static_cast<std::int16_t>(line.flags | kLineOrderDeleted);
        file_.WriteLine(RecordAt(i), line);
    }
}

void OpenOrderLines(int yy, const OrderRecord& order, OrderFile* orders) {
    // The old list goes first, so `order` must not refer to that list's own Order(), which is
    // destroyed here before the new list copies it.
    CloseOrderLines();
    OrderLines = new TPolozkyObj(yy, order, orders);
}

void CloseOrderLines() {
    // Deleting a null pointer does nothing, so closing twice, or before any list was opened, is
    // harmless.
    delete OrderLines;
    OrderLines = nullptr;
}

}  // namespace kavlen
