/*
 * Keeps the lines of one sent order as an editable list over the line file. An entry is a record
 * number, not the line itself, and the lines of an order form a chain in the file through
 * nextLine, starting at the order's firstLine and ending with -1. Editing takes an entry out of
 * the list and later puts it back, while inserting and deleting also relink the chain under a file
 * lock. A blank entry at the end stands for the place of a new line. The global SentOrderLines
 * holds the list in use, and loading another replaces it.
 */
#include "orders/sent/sent_order_lines.h"

#include <algorithm>
#include <cstring>

#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "orders/received/order_lines.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

sent::TPolozkyObj* SentOrderLines = nullptr;

namespace {

// The number itself is stored in the pointer, so an item must never be dereferenced or freed.
TCollection::Item AsItem(std::int32_t record) {
    return reinterpret_cast<TCollection::Item>(static_cast<std::intptr_t>(record));
}

std::int32_t AsRecord(TCollection::Item item) {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(item));
}

std::int32_t FirstWarehouseNumber() {
    std::string code = WarehouseCodeAt(1);
    // A code such as "10/01" becomes the number 1001.
    code.erase(std::remove(code.begin(), code.end(), '/'), code.end());
    return TextToLong(code);
}

}  // namespace

namespace sent {

// The file and the defaults must be ready before Load, which reads the former and overwrites the
// latter. The year is cut to two digits, so 2026 and 26 open the same file.
TPolozkyObj::TPolozkyObj(int month, const SentOrderRecord& order, int yy, SentOrderFile* orders)
    : TAccessCollection(100, 10), order_(order), yy_(yy % 100), orders_(orders) {
    file_ = OpenSentOrderLines(month, yy_);
    number_ = SentOrderKeyNumber(order_.key.View());
    DefaultWarehouse = FirstWarehouseNumber();
    DefaultItem = EmptyItemKey();
    CreateCache(50);
    Load();
}

TPolozkyObj::~TPolozkyObj() {
    FreeCache();
    DeleteAll();
}

void TPolozkyObj::Load() {
    SentOrderLineRecord line{};
    for (const std::int32_t record : file_->Chain(order_.firstLine)) {
        file_->ReadLine(record, line);
        AtInsert(Count(), AsItem(record));
        if (!IsSentNoteLine(line)) {
            // The last item line read leaves its warehouse and item as the defaults for the next
            // new line; notes do not touch them.
            DefaultWarehouse = line.warehouse;
            DefaultItem = line.item.Str();
        }
    }
    AtInsert(Count(), AsItem(kBlankEntry));
    Current = Count() - 1;
}

std::int32_t TPolozkyObj::RecordAt(std::int32_t index) const {
    // An index outside the list counts as the blank entry, so callers need a single test.
    return index >= 0 && index < Count() ? AsRecord(At(index)) : kBlankEntry;
}

void TPolozkyObj::ReadLine(std::int32_t index, SentOrderLineRecord& line) {
    line = SentOrderLineRecord{};
    const std::int32_t record = RecordAt(index);
    if (record != kBlankEntry) file_->ReadLine(record, line);
}

void TPolozkyObj::WriteLineAt(std::int32_t record, const SentOrderLineRecord& line) {
    file_->WriteLine(record, line);
    ClearCache();
}

void TPolozkyObj::StoreFirstLine(std::int32_t record) {
    order_.firstLine = record;
    // Uses the order file the caller already has open, or opens one just for this change.
    std::unique_ptr<SentOrderFile> own;
    SentOrderFile* orders = orders_;
    if (!orders) {
        own = OpenSentOrderFile(yy_);
        orders = own.get();
    }
    orders->LockWhole();
    SentOrderRecord stored{};
    stored.key = order_.key;
    bool found = false;
    // The order is read again under the lock and only its firstLine is replaced, so other fields
    // keep what is in the file by now. An order that is missing or no longer active is not
    // written.
    orders->ReadIS(&stored, found);
    if (found && (stored.flags & kSentOrderActive)) {
        stored.firstLine = record;
        orders->Store(&stored, true);
    }
    orders->UnlockWhole();
}

std::int32_t TPolozkyObj::InsertNew(std::int32_t index, SentOrderLineRecord& line) {
    // The record count is the number of the next free record, so new lines are appended. The
    // caller must hold the file lock, or another station could take the same number.
    const std::int32_t record = file_->Records();
    line.nextLine = index < LineCount() ? RecordAt(index) : -1;
    // The new record is written before anything points to it. Inserting record 7 at index 1 of the
    // chain 0, 1, 2 first stores 7 with next 1, then changes record 0 to point to 7, giving 0, 7,
    // 1, 2.
    file_->WriteLine(record, line);
    if (index == 0) {
        StoreFirstLine(record);
    } else {
        SentOrderLineRecord before{};
        file_->ReadLine(RecordAt(index - 1), before);
        before.nextLine = record;
        file_->WriteLine(RecordAt(index - 1), before);
    }
    AtInsert(index, AsItem(record));
    return record;
}

void TPolozkyObj::AddSetComponents(std::int32_t index, const SentOrderLineRecord& setLine) {
    // Components go in directly behind the set in the order the hook supplies them. One whose card
    // cannot be read is passed over and leaves no gap.
    std::int32_t place = index + 1;
    HookSetComponents(std::string(setLine.item.View()), &setLine,
                      [&](const std::string& item, double perSet) {
                          if (!ReadLineCard(setLine.warehouse, item)) return;
                          SentOrderLineRecord component = setLine;
                          component.item.Assign(item, true);
                          // Three sets with two pieces per set give a base quantity of 6.
                          component.baseQuantity =
                              static_cast<long double>(perSet) * setLine.baseQuantity.ToDouble();
                          component.price = CardFile->Card.averagePrice;
                          InsertNew(place++, component);
                      });
}

void TPolozkyObj::SetNew(void* record) {
    SentOrderLineRecord line{};
    EditingNote = NoteFlag;
    if (NoteFlag) {
        SetSentNoteText(line, "");
    } else {
        line.warehouse = DefaultWarehouse;
        line.item.Assign(DefaultItem, true);
        line.orderNumber = number_;
    }
    line.nextLine = -1;
    EditRecord = kBlankEntry;
    std::memcpy(record, &line, sizeof line);
}

void TPolozkyObj::TakeOut(std::int32_t index, void* record) {
    const std::int32_t taken = RecordAt(index);
    // NoDialog also makes the later TakeIn return at once, so nothing is put back for an entry
    // that was not removed.
    if (taken == kBlankEntry) {
        NoDialog = true;  // the blank entry is no line
        return;
    }
    SentOrderLineRecord line{};
    file_->ReadLine(taken, line);
    // A missing order number is filled in for the editor only; it reaches the file if the edit is
    // accepted.
    if (!IsSentNoteLine(line) && line.orderNumber == 0) line.orderNumber = number_;
    std::memcpy(record, &line, sizeof line);
    EditRecord = taken;
    EditingNote = IsSentNoteLine(line);
    takenIndex_ = index;
    // The entry leaves the list but the chain in the file is unchanged. takenIndex_ remembers its
    // place for TakeIn or ConfirmDelete.
    AtDelete(index);
    ClearCache();
}

void TPolozkyObj::PutBack(std::int32_t index, std::int32_t record) {
    AtInsert(std::clamp(index, 0, LineCount() + 1), AsItem(record));
}

void TPolozkyObj::TakeIn(void* record) {
    if (NoDialog) return;
    SentOrderLineRecord line{};
    std::memcpy(&line, record, sizeof line);
    if (IsNew) {
        // One lock covers appending the record, relinking the chain and adding the components.
        file_->Lock();
        const std::int32_t index = std::clamp(Current, 0, LineCount());
        InsertNew(index, line);
        if (!IsSentNoteLine(line) && Accepted && IsSetsGroupItem(line.item.View(), line.warehouse))
            AddSetComponents(index, line);
        file_->Unlock();
        // After adding at the end the cursor moves on to the blank entry, ready for another line.
        // If components followed the new line it is no longer the last, and the cursor stays on
        // the set.
        Current = index == LineCount() - 1 ? LineCount() : index;
    } else {
        if (Accepted) {
            file_->Lock();
            SentOrderLineRecord stored{};
            file_->ReadLine(EditRecord, stored);
            line.nextLine = stored.nextLine;  // the chain is the list's, never the editor's
            file_->WriteLine(EditRecord, line);
            file_->Unlock();
        }
        // The entry goes back to its old place whether or not the edit was accepted, since TakeOut
        // removed it from the list.
        PutBack(takenIndex_, EditRecord);
        Current = takenIndex_;
    }
    if (!IsSentNoteLine(line)) {
        DefaultWarehouse = line.warehouse;
        DefaultItem = line.item.Str();
    }
    std::memcpy(record, &line, sizeof line);
    ClearCache();
}

bool TPolozkyObj::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    file_->Lock();
    SentOrderLineRecord line{};
    file_->ReadLine(EditRecord, line);
    // TakeOut already removed the entry, yet the one before it still has index takenIndex_ - 1.
    // Deleting the middle of 0, 1, 2 makes record 0 point to 2; record 1 stays in the file without
    // a link to it. Deleting the sole line stores -1 as the order's first line.
    if (takenIndex_ == 0) {
        StoreFirstLine(line.nextLine);
    } else {
        const std::int32_t previous = RecordAt(takenIndex_ - 1);
        SentOrderLineRecord before{};
        file_->ReadLine(previous, before);
        before.nextLine = line.nextLine;
        file_->WriteLine(previous, before);
    }
    file_->Unlock();
    Current = takenIndex_;
    ClearCache();
    return true;
}

void TPolozkyObj::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (RecordAt(index) == kBlankEntry) {
        // `commands` collects what is disabled: the blank entry can be neither edited nor deleted.
        commands.Include(kCmEdit);
        commands.Include(kCmDelete);
    }
}

void TPolozkyObj::GetText(std::int32_t index, std::string& text) {
    text.clear();
    const std::int32_t record = RecordAt(index);
    if (record == kBlankEntry) return;
    SentOrderLineRecord line{};
    file_->ReadLine(record, line);
    if (IsSentNoteLine(line)) {
        text = std::string(9, ' ') + SentNoteText(line);
        return;
    }
    // The mark means that the covered quantity has reached the ordered one: 3 of 3 is marked, 1 of
    // 4 is not.
    text = line.baseQuantity.ToDouble() <= line.covered.ToDouble() ? "\x05" : " ";
    text +=
        " " + WarehouseDisplayText(line.warehouse) + " " + FormatItemCode(line.item.View()) + " ";
    std::string name;
    if (ReadLineCard(line.warehouse, line.item.View())) name = CardFile->Card.name.Str();
    text += ItemNameField(name);
    text +=
        RealToStr(line.baseQuantity.ToDouble(), 13, 2) + RealToStr(line.covered.ToDouble(), 13, 2);
}

}  // namespace sent

void LoadSentOrderLines(const SentOrderRecord& order, int yy, SentOrderFile* orders) {
    // The old list goes first, so at most one exists. A negative year means the working year. If
    // `orders` is given, it must stay open as long as the list, which writes firstLine through it.
    FreeSentOrderLines();
    SentOrderLines = new sent::TPolozkyObj(SentOrderMonth(order), order,
                                           yy < 0 ? WorkingPeriod.Year2 : yy, orders);
}

void FreeSentOrderLines() {
    delete SentOrderLines;
    SentOrderLines = nullptr;
}

void SentOrderLineAt(sent::TPolozkyObj& list, std::int32_t index, SentOrderLineRecord& line) {
    list.ReadLine(index, line);
}

bool AllSentLinesCovered(sent::TPolozkyObj& list) {
    SentOrderLineRecord line{};
    for (std::int32_t i = 0; i < list.LineCount(); ++i) {
        list.ReadLine(i, line);
        // Notes have nothing to cover and are skipped, so an order without item lines counts as
        // covered.
        if (!IsSentNoteLine(line) && !SentLineCovered(line)) return false;
    }
    return true;
}

void SentOrderValue(sent::TPolozkyObj& list, double& value, double& boxes) {
    value = boxes = 0;
    SentOrderLineRecord line{};
    for (std::int32_t i = 0; i < list.LineCount(); ++i) {
        list.ReadLine(i, line);
        if (IsSentNoteLine(line)) continue;
        // Takes the price as stored: a zero price adds nothing here, whereas the printed form
        // falls back to the card's average price.
        double price = line.price.ToDouble();
        const double quantity = line.quantity.ToDouble();
        if (line.secondUnit == 1) {
            // Quantity is in second units and price per base unit, so 2 boxes at 10.00 with
            // coefficient 12 are worth 240. Without a card the price is left unconverted.
            if (ReadLineCard(line.warehouse, line.item.View()))
                price *= CardFile->Card.coefficient.ToDouble();
            if (OrderBoxTotals()) boxes += quantity;
        }
        value += price * quantity;
    }
}

}  // namespace kavlen
