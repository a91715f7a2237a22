/*
 * Ties the lines of sales documents to received orders: an order is found, marked as taken, its
 * lines get the delivered quantities, and the order's covered mark and the item's blocking card
 * follow. TReceivedOrderLink works through an order picked by number or delivery note, while
 * TReceivedOrderLineLink serves a single document line. In both, lines_ is loaded only under
 * Status 0, so a missing lines_ makes the line methods do nothing. Changes are either written at
 * once or packed by the Plan methods into bytes that ApplyOrderCoverage writes later. Done gives
 * the order back and must run while the file is still open.
 */
#include "orders/received/order_links.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "orders/received/order_line_file.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "platform/file_system.h"

namespace kavlen {

namespace {

double R(const Real48& r) {
    return r.ToDouble();
}

// The document's DDMM in the working year.
std::uint16_t CoverDateOf(const DocumentRecord& line) {
    // Day and month share one number: 1503 gives day 15 and month 3.
    const int ddmm = line.dayMonth;
    return EncodeDateNum(static_cast<std::uint16_t>(ddmm / 100),
                         static_cast<std::uint16_t>(ddmm % 100),
                         static_cast<std::uint16_t>(WorkingPeriod.Year));
}

// The last two digits of the same number. Matching compares this month with the month of a line's
// cover date, so an equal document number from another month does not match.
int MonthOfDocument(const DocumentRecord& line) {
    return line.dayMonth % 100;
}

// Empty text counts as not numeric, which keeps it away from the std::stoll calls that follow this
// test.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The prefix is asked for at each call, so the key belongs to the order source in force at that
// moment.
std::string KeyOfNumber(std::int32_t number) {
    return OrderKeyOf(OrderKeyPrefix(), number);
}

// Reads a key under the file's keyed search; false when missing.
bool ReadOrder(OrderFile& file, std::string_view key, OrderRecord& order) {
    // The record is cleared before the key goes in, so its earlier contents are lost even on a
    // miss, and the key passed must not be a view into this same record.
    order = {};
    order.key.Assign(key, true);
    bool found = false;
    file.ReadIS(&order, found);
    return found;
}

// The blocking card of the document line's key set to a quantity (dead at 0).
void SetLineCard(const DocumentRecord& line, double remaining) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    // The scope has to last until the quantity is set. If there is still no card list inside it,
    // the card is left alone.
    BlockingCardsScope scope;
    if (BlockingCards) BlockingCards->SetCardQuantity(line, remaining);
}

}  // namespace

// Gives null both when the year has no index file and when the opening fails, so callers need a
// single test.
std::unique_ptr<OrderFile> OpenExistingOrderFile(int yy) {
    if (!FileOrFolderExists(OrderIndexFileName(yy, 1))) return nullptr;
    auto file = OpenOrderFile(yy);
    if (!file || !file->IsOpen()) return nullptr;
    return file;
}

// ---------------------------------------------------------------- TReceivedOrderLink

TReceivedOrderLink::TReceivedOrderLink() = default;
TReceivedOrderLink::~TReceivedOrderLink() {
    Done();
}

bool TReceivedOrderLink::OpenYear(int yy) {
    // The year is noted even if its file does not open. InitByOrderNumber compares against it to
    // avoid trying the same year twice.
    yy_ = yy;
    file_ = OpenExistingOrderFile(yy);
    return file_ != nullptr;
}

// Takes the order for this customer or sets the reason for refusal. The customer is compared
// before the lock, so an order of somebody else is never marked. The refusals also fill order_,
// because StatusRefusal shows its key.
void TReceivedOrderLink::Hold(OrderRecord& found, std::int32_t customer) {
    if (found.customer != customer) {
        Status = 2;
        order_ = found;
        return;
    }
    bool present = false;
    if (!file_->TryLockRecord(&found, present)) {
        Status = 3;
        order_ = found;
        return;
    }
    order_ = found;
    // This tells Done that there is a mark to release; the refusals above leave it unset.
    marked_ = true;
    Status = 0;
}

// Status tells how far the search came: -1 when the year has no order file, 11 when no open order
// carries the note, otherwise what Hold decided.
void TReceivedOrderLink::InitByDeliveryNote(std::int32_t reference, std::int32_t customer) {
    Status = -1;
    // The reference holds the year above six digits of note number: 26000123 is year 26, note 123.
    // A plain 123 gives year 0 and falls back to the working year.
    int yy = reference / 1000000 % 100;
    const std::int32_t note = reference % 1000000;
    if (yy == 0) yy = WorkingPeriod.Year2;
    if (!OpenYear(yy)) return;
    Status = 11;
    OrderRecord r{};
    if (!file_->First()) {
        while (!file_->Eof() && file_->OK()) {
            file_->ReadSE(&r);
            if (!file_->OK()) break;
            // Orders are read one after another, and those inactive or already covered are passed
            // over. The first match ends the search even when Hold refuses it.
            if ((r.flags & kOrderActive) && !(r.flags & kOrderCovered) && r.deliveryNote == note) {
                Hold(r, customer);
                break;
            }
        }
    }
    if (Status == 0) lines_ = std::make_unique<TPolozkyObj>(yy_, order_, file_.get());
}

// The text is tried first as a key just as it stands, then as a plain order number that may carry
// its year. Status 9 means that no order file could be opened for the year wanted.
void TReceivedOrderLink::InitByOrderNumber(std::string_view text, std::int32_t customer) {
    Status = 9;
    int yy = WorkingPeriod.Year2;
    const std::string stripped = StripChar('B', ' ', text);
    // Keys are compared at eight characters: shorter text is padded on the left, longer text keeps
    // its last eight.
    std::string key = PadLeft(8, stripped);
    if (key.size() > 8) key = key.substr(key.size() - 8);
    if (!OpenYear(yy)) {
        // A number carrying its year may name an order of another year.
        if (GlobalSettings.ftpMailboxOn || !AllDigits(stripped) || std::stoll(stripped) <= 999999)
            return;
    }
    OrderRecord found{};
    bool hit = file_ && ReadOrder(*file_, key, found);
    // Not a key as it stands: the number of an order of this source, a
    // number above 999,999 carrying its year.
    if (!hit && !GlobalSettings.ftpMailboxOn && AllDigits(stripped) && stripped.size() <= 9) {
        // 26000123 gives year 26 and number 123, while 123 stays in the working year. The file is
        // opened again only if the year differs from the one already tried.
        const long long value = std::stoll(stripped);
        if (value > 999999) yy = static_cast<int>(value / 1000000 % 100);
        key = KeyOfNumber(static_cast<std::int32_t>(value % 1000000));
        if (yy != yy_ && !OpenYear(yy)) {
            Status = 9;
            return;
        }
        hit = file_ && ReadOrder(*file_, key, found);
    }
    // An inactive order is reported like a missing one. A covered order is copied to order_, so
    // that the refusal can name it.
    Status = 1;
    if (hit) {
        if (!(found.flags & kOrderActive)) {
            Status = 1;
        } else if (found.flags & kOrderCovered) {
            Status = 4;
            order_ = found;
        } else {
            Hold(found, customer);
        }
    }
    if (Status == 0) lines_ = std::make_unique<TPolozkyObj>(yy_, order_, file_.get());
}

// Empty text means that the order may be used. Statuses 2, 3 and 4 show the key from order_, which
// was filled when they were set; the default also answers for -1 and 9.
std::string TReceivedOrderLink::StatusRefusal() const {
    const std::string key = OrderKeyShown(order_.key.View(), true);
    switch (Status) {
        case 0:
            return {};
        case 1:
            return "Objednávka nenalezena !"_kam.str();
        case 2:
            return "Objednávka: "_kam.str() + key + "\r" +
                   "je vystavena pro jiného odběratele !"_kam.str();
        case 3:
            return "Objednávka: "_kam.str() + key + "\r" + " zabrána jinou stanicí !"_kam.str();
        case 4:
            return "Objednávka: "_kam.str() + key + "\r" + " je již vykryta !"_kam.str();
        case 11:
            return "Dodací list nenalezen v objednávkach !"_kam.str();
        default:
            return "Nejsou data"_kam.str();
    }
}

int TReceivedOrderLink::LineCount() {
    return lines_ ? static_cast<int>(lines_->Count()) : 0;
}

// Besides filling out, this chooses the line that RecordDelivery, DeliverLine and PlanDelivery
// work on, so it has to come before them. A refused index leaves the earlier choice in place.
bool TReceivedOrderLink::LineAt(int index, CustomerOrderLine& out) {
    if (!lines_ || index < 0 || index >= lines_->Count()) return false;
    lines_->ReadLine(index, line_);
    index_ = index;
    out.warehouse = line_.warehouse;
    out.item = std::string(line_.item.View());
    out.ordered = R(line_.quantity);
    out.delivered = R(line_.covered);
    out.salePrice = R(line_.price);
    out.discount = R(line_.discount);
    out.unit = line_.unit;
    out.unitQuantity = R(line_.unitQuantity);
    return true;
}

// Adds the document's stock quantity to what the chosen line already has covered, with no upper
// limit: a line of 4 with 1 covered that gets 5 ends at 6.
void TReceivedOrderLink::RecordDelivery(const DocumentRecord& documentLine) {
    if (!lines_ || index_ < 0) return;
    line_.coverDate = CoverDateOf(documentLine);
    line_.coverDocument = documentLine.number;
    line_.covered = static_cast<long double>(R(line_.covered) +
                                             static_cast<double>(LineStockQuantity(documentLine)));
    lines_->WriteLineAt(index_, line_);
}

void TReceivedOrderLink::DeliverLine(const DocumentRecord& documentLine) {
    // The line's own card loses the line's quantity while it is live.
    double card = 0;
    // The card's new quantity is worked out before the order line changes and set after it. When
    // the answer is false the card is not touched.
    const bool lowered = LoweredOwnCard(documentLine, card);
    RecordDelivery(documentLine);
    if (!lines_) return;
    lines_->ReadLine(index_, line_);
    if (lowered) SetLineCard(documentLine, card);
}

// Only sets the mark, never clears it, and only in order_; Done later hands that copy to
// ReleaseRecord.
bool TReceivedOrderLink::MarkCoveredIfComplete() {
    if (!lines_ || !lines_->AllLinesCovered()) return false;
    order_.flags = static_cast<std::int16_t>(order_.flags | kOrderCovered);
    return true;
}

// RecordDelivery has already written the lines, so only the covered mark is left to bring up to
// date.
void TReceivedOrderLink::WriteBack() {
    MarkCoveredIfComplete();
}

// The release needs the open file, so the file goes last. Clearing marked_ makes a second call,
// such as the one from the destructor, harmless.
void TReceivedOrderLink::Done() {
    if (marked_ && file_) {
        OrderRecord r = order_;
        file_->ReleaseRecord(&r);
    }
    marked_ = false;
    lines_.reset();
    file_.reset();
}

// ---------------------------------------------------------------- TReceivedOrderLineLink

TReceivedOrderLineLink::TReceivedOrderLineLink(std::int32_t reference, bool checkCovered,
                                               std::int32_t customer) {
    // Finds the order, checks it and takes it by storing kOrderHeld in its record. Status stays 0
    // only if every check passes; otherwise nothing is stored and lines_ stays empty.
    Status = 0;
    std::int32_t number = reference;
    yy_ = WorkingPeriod.Year2;
    // Without the mailbox the reference carries the year, 26000123 being order 123 of year 26.
    // With it the whole reference is the number, in the working year.
    if (!GlobalSettings.ftpMailboxOn) {
        yy_ = reference / 1000000 % 100;
        number = reference % 1000000;
    }
    if (!DirExists(YearDataDir(IntToStrZero(yy_, 2))) || !(file_ = OpenExistingOrderFile(yy_))) {
        Status = 1;
        return;
    }
    // The lock covers reading, checking and storing together. Without it two stations could both
    // see the order free and both take it.
    file_->LockWhole();
    std::string key = KeyOfNumber(number);
    bool found = ReadOrder(*file_, key, order_);
    // If the key does not begin with two blanks, a miss is tried once more under the number alone,
    // padded with zeros.
    if (!found && key.compare(0, 2, "  ") != 0)
        found = ReadOrder(*file_, NumberZeroPadded6Text(number), order_);
    // The first reason that applies wins, so an order of another customer gives 2 even when it is
    // also held. A covered order is refused only if the caller asked for that check.
    if (!found || !(order_.flags & kOrderActive))
        Status = 1;
    else if (order_.customer != customer)
        Status = 2;
    else if (order_.flags & kOrderHeld)
        Status = 3;
    else if (checkCovered && (order_.flags & kOrderCovered))
        Status = 4;
    if (Status == 0) {
        order_.flags = static_cast<std::int16_t>(order_.flags | kOrderHeld);
        file_->Store(&order_, true);
    }
    file_->UnlockWhole();
    // The lines are loaded after the unlock; by then the stored held mark makes this constructor
    // refuse the order to anyone else.
    if (Status == 0) lines_ = std::make_unique<TPolozkyObj>(yy_, order_, file_.get());
}

TReceivedOrderLineLink::~TReceivedOrderLineLink() {
    Done();
}

// Holding rewrites the record under the lock, letting go passes through ReleaseRecord. Either way
// a copy is handed over, so order_ keeps its contents.
void TReceivedOrderLineLink::StoreOrder(bool held) {
    if (!file_) return;
    order_.flags = static_cast<std::int16_t>(held ? (order_.flags | kOrderHeld)
                                                  : (order_.flags & ~kOrderHeld));
    OrderRecord r = order_;
    if (held) {
        file_->LockWhole();
        OrderRecord current{};
        // The read only shows that the order still exists; what gets stored is order_ as a whole.
        if (ReadOrder(*file_, order_.key.View(), current)) file_->Store(&r, true);
        file_->UnlockWhole();
    } else {
        file_->ReleaseRecord(&r);
    }
}

void TReceivedOrderLineLink::Done() {
    // Let go before the release: a release that ends the program is not
    // tried again by the destructor on the way out.
    const bool held = lines_ && Status == 0;
    // Whether to release is decided above from lines_, so that test has to come before this reset.
    // After ReleaseOrder lines_ is already empty and no second release happens.
    lines_.reset();
    if (held) StoreOrder(false);
    file_.reset();
}

// Hands each line to visit as a copy, together with its list position, until visit returns false.
// A change to the copy reaches the file only if the visitor writes it.
template <typename Visit>
void TReceivedOrderLineLink::WalkLines(Visit visit) {
    if (!lines_) return;
    for (std::int32_t i = 0; i < lines_->Count(); ++i) {
        OrderLineRecord l{};
        lines_->ReadLine(i, l);
        if (!visit(l, i)) return;
    }
}

// Looks for the first line of the same warehouse and item. With openLinesOnly it must still lack
// some quantity, otherwise it must have been covered by this very document. On a miss only Found
// changes, so the other results may be read only after true.
bool TReceivedOrderLineLink::FindLine(const DocumentRecord& line, bool openLinesOnly) {
    Found = false;
    WalkLines([&](OrderLineRecord& l, std::int32_t i) {
        if (l.warehouse != line.warehouse || l.item.View() != line.item.View()) return true;
        const bool match = openLinesOnly ? R(l.covered) < R(l.quantity)
                                         : l.coverDocument == line.number &&
                                               MonthOfDateNum(l.coverDate) == MonthOfDocument(line);
        if (!match) return true;
        Found = true;
        LineRecord = lines_->RecordAt(i);
        line_ = l;
        UnitPrice = R(l.price);
        // Goes below zero on an over-covered line: 4 ordered and 6 covered give -2.
        Remaining = R(l.quantity) - R(l.covered);
        return false;
    });
    return Found;
}

struct TReceivedOrderLineLink::CoveragePlan {
    // Also true for a quantity of zero and when no line needs writing; it stays false only without
    // loaded lines or for a negative quantity.
    bool any = false;  // the line is above zero: the order follows it
    // The first value is the record number in the line file, not the position in the list.
    std::vector<std::pair<std::int32_t, OrderLineRecord>> writes;  // record, line
    double remaining = 0;  // what the order still reserves on the line's card
    bool covered = false;  // every line covered afterwards
};

// Spreads the document's quantity over the order's lines on copies and writes nothing. AddCoverage
// and PlanCoverage both build on it, so writing at once and writing later give the same lines.
TReceivedOrderLineLink::CoveragePlan TReceivedOrderLineLink::PlanCoverageWrites(
    const DocumentRecord& line, bool openLinesOnly, double previousQuantity) {
    CoveragePlan plan;
    if (!lines_ || R(line.quantity) < 0) return plan;
    plan.any = true;
    std::vector<OrderLineRecord> all;
    WalkLines([&](OrderLineRecord& l, std::int32_t) {
        all.push_back(l);
        return true;
    });
    std::vector<bool> changed(all.size(), false);
    // Only the difference from what was counted before is spread: a document line raised from 3 to
    // 5 brings 2, one lowered from 5 to 3 brings -2.
    double change = static_cast<double>(LineStockQuantity(line)) - previousQuantity;
    std::int32_t last = -1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        OrderLineRecord& l = all[i];
        if (l.warehouse != line.warehouse || l.item.View() != line.item.View()) continue;
        const bool match =
            openLinesOnly
                ? R(l.covered) < R(l.quantity)
                : l.coverDocument == 0 || (l.coverDocument == line.number &&
                                           MonthOfDateNum(l.coverDate) == MonthOfDocument(line));
        // Once the change is used up, the remaining lines keep their cover date and document.
        if (!match || change == 0) continue;
        l.coverDate = CoverDateOf(line);
        l.coverDocument = line.number;
        double covered = R(l.covered) + change;
        // A decrease larger than the line's coverage moves on: -3 against 1 covered leaves 0 here
        // and -2 for the next match.
        if (covered < 0) {
            change = covered;
            covered = 0;
        } else if (covered > R(l.quantity)) {
            // Two open lines of 10 with 8 covered and 5 with 0 covered, given 4: the first is
            // filled to 10, and the 2 left over go to the second.
            change = covered - R(l.quantity);
            covered = R(l.quantity);
        } else {
            change = 0;
        }
        l.covered = static_cast<long double>(covered);
        changed[i] = true;
        last = static_cast<std::int32_t>(i);
    }
    // The excess stays on the last line changed, which is then over-covered.
    if (change > 0 && last >= 0)
        all[static_cast<std::size_t>(last)].covered =
            static_cast<long double>(R(all[static_cast<std::size_t>(last)].covered) + change);
    // Covered as TPolozkyObj::AllLinesCovered will read the written lines.
    bool covered = true;
    double coveredSum = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const OrderLineRecord& l = all[i];
        if (changed[i]) plan.writes.emplace_back(lines_->RecordAt(static_cast<std::int32_t>(i)), l);
        // Counts every line of the item in the warehouse, changed or not, since they share one
        // blocking card.
        if (l.warehouse == line.warehouse && l.item.View() == line.item.View())
            plan.remaining += R(l.quantity) - R(l.covered);
        coveredSum += R(l.covered);
        if (R(l.quantity) > R(l.covered)) covered = false;
    }
    // The least sum keeps an order without lines, or with nothing delivered, from passing as
    // covered.
    plan.covered = covered && coveredSum >= 0.009;
    return plan;
}

// Writes the plan straight away. The lines must go first, because UpdateCoveredFlag judges the
// order by the written lines.
void TReceivedOrderLineLink::AddCoverage(const DocumentRecord& line, bool openLinesOnly,
                                         double previousQuantity) {
    const CoveragePlan plan = PlanCoverageWrites(line, openLinesOnly, previousQuantity);
    if (!plan.any) return;
    OrderLineFile& file = lines_->File();
    for (const auto& [record, l] : plan.writes) file.WriteLine(record, l);
    UpdateCoveredFlag();
    SetLineCard(line, plan.remaining);
}

namespace {

// Stands at the front of the bytes; ApplyOrderCoverage ignores anything that does not begin with
// it.
constexpr char kCoverageMagic[4] = {'K', 'V', 'O', 'C'};

#pragma pack(push, 1)
// The follow-up of a posted line that delivers a received order.
struct CoverageHead {
    char magic[4] = {};
    std::int16_t yy = 0;
    ShortString<8> orderKey;
    std::uint8_t covered = 0;  // every line of the order covered
    DocumentRecord line{};     // the delivering line (its blocking card's key)
    double remaining = 0;      // what the line's card is set to
    std::uint8_t setCard = 1;  // 0: the line's card stays as it is
    std::uint16_t count = 0;   // CoverageWrites that follow
};
// Follows the head once per line. The default record -1 fails the range check in
// ApplyOrderCoverage, so a write left unfilled changes nothing.
struct CoverageWrite {
    std::int32_t record = -1;
    OrderLineRecord line{};
};
#pragma pack(pop)

// The follow-up bytes of a coverage: the order lines written whole, the
// order's covered mark, the line's blocking card.
std::string CoverageBytes(int yy, const ShortString<8>& orderKey, bool covered,
                          const DocumentRecord& line, double remaining,
                          const std::vector<std::pair<std::int32_t, OrderLineRecord>>& writes,
                          bool setCard = true) {
    CoverageHead head;
    head.setCard = setCard ? 1 : 0;
    std::memcpy(head.magic, kCoverageMagic, sizeof head.magic);
    head.yy = static_cast<std::int16_t>(yy);
    head.orderKey = orderKey;
    head.covered = covered ? 1 : 0;
    head.line = line;
    head.remaining = remaining;
    // The count has to fit 16 bits: PlanCoverage and PlanRemoval stop at 1000 writes, and
    // PlanDelivery passes exactly one.
    head.count = static_cast<std::uint16_t>(writes.size());
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    for (const auto& [record, l] : writes) {
        CoverageWrite w;
        w.record = record;
        w.line = l;
        bytes.append(reinterpret_cast<const char*>(&w), sizeof w);
    }
    return bytes;
}

}  // namespace

std::string TReceivedOrderLineLink::PlanCoverage(const DocumentRecord& line, bool openLinesOnly,
                                                 double previousQuantity) {
    const CoveragePlan plan = PlanCoverageWrites(line, openLinesOnly, previousQuantity);
    // A plan without writes is still packed, because the covered mark and the card may need
    // setting. Empty text means that there is nothing to apply or that there are too many lines.
    if (!plan.any || plan.writes.size() > 1000) return {};
    return CoverageBytes(yy_, order_.key, plan.covered, line, plan.remaining, plan.writes);
}

// Works out what DeliverLine would write, without writing it. The line must have been chosen by
// LineAt before.
std::string TReceivedOrderLink::PlanDelivery(const DocumentRecord& documentLine) {
    if (!lines_ || index_ < 0 || index_ >= lines_->Count()) return {};
    // The line last read, delivered as RecordDelivery delivers it.
    OrderLineRecord delivered = line_;
    delivered.coverDate = CoverDateOf(documentLine);
    delivered.coverDocument = documentLine.number;
    delivered.covered = static_cast<long double>(
        R(delivered.covered) + static_cast<double>(LineStockQuantity(documentLine)));
    double coveredSum = 0;
    bool covered = true;
    for (std::int32_t i = 0; i < lines_->Count(); ++i) {
        OrderLineRecord l{};
        // The file still holds the old state of the chosen line, so its delivered copy stands in
        // for it when the whole order is judged.
        if (i == index_)
            l = delivered;
        else
            lines_->File().ReadLine(lines_->RecordAt(i), l);
        coveredSum += R(l.covered);
        if (R(l.quantity) > R(l.covered)) covered = false;
    }
    // The line's own card loses the line's quantity while it is live; a dead
    // card stays dead.
    double card = 0;
    const bool lowered = LoweredOwnCard(documentLine, card);
    return CoverageBytes(yy_, order_.key, covered && coveredSum >= 0.009, documentLine, card,
                         {{lines_->RecordAt(index_), delivered}}, lowered);
}

// Carries out what a Plan method packed. Lines are written whole and the mark is set to a given
// state, not added to, so applying the same bytes twice leaves the lines and the mark as after the
// first time.
void ApplyOrderCoverage(std::string_view bytes) {
    CoverageHead head;
    if (bytes.size() < sizeof head) return;
    std::memcpy(&head, bytes.data(), sizeof head);
    // The size must match the count exactly, so bytes cut short are dropped before anything is
    // written.
    if (std::memcmp(head.magic, kCoverageMagic, sizeof head.magic) != 0 ||
        bytes.size() != sizeof head + head.count * sizeof(CoverageWrite))
        return;
    {
        OrderLineFile lines(head.yy);
        for (std::uint16_t i = 0; i < head.count; ++i) {
            CoverageWrite w;
            std::memcpy(&w, bytes.data() + sizeof head + i * sizeof w, sizeof w);
            if (w.record >= 0 && w.record < lines.Records()) lines.WriteLine(w.record, w.line);
        }
    }
    if (auto file = OpenExistingOrderFile(head.yy)) {
        file->LockWhole();
        OrderRecord order{};
        if (ReadOrder(*file, head.orderKey.View(), order)) {
            // Only the covered bit is changed on the order as just read, so its other flags
            // survive, and the record is stored only if the bit really differs.
            const auto flags = static_cast<std::int16_t>(
                head.covered ? (order.flags | kOrderCovered) : (order.flags & ~kOrderCovered));
            if (flags != order.flags) {
                order.flags = flags;
                file->Store(&order, true);
            }
        }
        file->UnlockWhole();
    }
    if (head.setCard) SetLineCard(head.line, head.remaining);
}

// Takes the document's quantity back from the matching lines in list order. Lines covered 3 and 4
// with 5 to remove end at 0 and 2.
void TReceivedOrderLineLink::RemoveCoverage(const DocumentRecord& line) {
    if (!lines_) return;
    double quantity = static_cast<double>(LineStockQuantity(line));
    double remaining = 0;
    WalkLines([&](OrderLineRecord& l, std::int32_t i) {
        if (l.warehouse != line.warehouse || l.item.View() != line.item.View()) return true;
        if (quantity > 0) {
            const double take = std::min(R(l.covered), quantity);
            l.covered = static_cast<long double>(R(l.covered) - take);
            quantity -= take;
            l.coverDate = 0;
            l.coverDocument = 0;
            lines_->WriteLineAt(i, l);
        }
        // Added up after the taking and for untouched lines as well, so the card gets the full
        // quantity still open for the item.
        remaining += R(l.quantity) - R(l.covered);
        return true;
    });
    UpdateCoveredFlag();
    SetLineCard(line, remaining);
}

// Repeats the arithmetic of RemoveCoverage on copies, so the two must be changed together. It
// judges the covered mark itself, because the file still shows the lines before the removal.
std::string TReceivedOrderLineLink::PlanRemoval(const DocumentRecord& line) {
    if (!lines_) return {};
    // What RemoveCoverage writes, on the lines as they are now.
    std::vector<std::pair<std::int32_t, OrderLineRecord>> writes;
    double quantity = static_cast<double>(LineStockQuantity(line));
    double remaining = 0, coveredSum = 0;
    bool covered = true;
    WalkLines([&](OrderLineRecord& l, std::int32_t i) {
        if (l.warehouse == line.warehouse && l.item.View() == line.item.View()) {
            if (quantity > 0) {
                const double take = std::min(R(l.covered), quantity);
                l.covered = static_cast<long double>(R(l.covered) - take);
                quantity -= take;
                l.coverDate = 0;
                l.coverDocument = 0;
                writes.emplace_back(lines_->RecordAt(i), l);
            }
            remaining += R(l.quantity) - R(l.covered);
        }
        // Covered as TPolozkyObj::AllLinesCovered will read the written lines.
        coveredSum += R(l.covered);
        if (R(l.quantity) > R(l.covered)) covered = false;
        return true;
    });
    if (writes.size() > 1000) return {};
    return CoverageBytes(yy_, order_.key, covered && coveredSum >= 0.009, line, remaining, writes);
}

// Sets or clears the mark in order_ only; StoreOrder takes it to the file later.
bool TReceivedOrderLineLink::UpdateCoveredFlag() {
    if (!lines_) return false;
    const bool covered = lines_->AllLinesCovered();
    order_.flags = static_cast<std::int16_t>(covered ? (order_.flags | kOrderCovered)
                                                     : (order_.flags & ~kOrderCovered));
    return covered;
}

// A bad index gives warehouse 0 and no item. A covered line still gives its warehouse, but with an
// empty item.
void TReceivedOrderLineLink::LineAt(int index, std::int32_t& warehouse, std::string& item) {
    warehouse = 0;
    item.clear();
    if (!lines_ || index < 0 || index >= lines_->Count()) return;
    lines_->ReadLine(index, line_);
    warehouse = line_.warehouse;
    if (!LineCovered(line_)) item = std::string(line_.item.View());
}

// An empty item means that the line is not to be offered, which applies to covered lines and set
// components; the price and the remaining quantity are filled for them too.
void TReceivedOrderLineLink::OfferLineAt(int index, std::int32_t& warehouse, std::string& item) {
    LineAt(index, warehouse, item);
    if (item.size() > 15) item.resize(15);
    if (line_.flags & kLineSetComponent) item.clear();
    UnitPrice = R(line_.price);
    Remaining = R(line_.quantity) - R(line_.covered);
}

int TReceivedOrderLineLink::LineCount() {
    return lines_ ? static_cast<int>(lines_->Count()) : 0;
}

// Stops at the first uncovered line of the warehouse. A warehouse without lines in the order
// counts as covered.
bool TReceivedOrderLineLink::WarehouseCovered(std::string_view warehouseText) {
    bool covered = true;
    WalkLines([&](OrderLineRecord& l, std::int32_t) {
        if (WarehouseNumberText(l.warehouse) == warehouseText && !LineCovered(l)) covered = false;
        return covered;
    });
    return covered;
}

// Gives the order back early but keeps the file open. Dropping lines_ stops Done from releasing it
// again.
void TReceivedOrderLineLink::ReleaseOrder() {
    if (file_ && lines_) StoreOrder(false);
    lines_.reset();
}

bool TReceivedOrderLineLink::IsSameOrder(std::int32_t reference, std::int32_t customer) {
    // Year 26 and key number 123 make 26000123, the form that is compared with the reference.
    return yy_ * 1000000 + OrderKeyNumber(order_.key.View()) == reference &&
           order_.customer == customer;
}

// ---------------------------------------------------------------- the factories

std::unique_ptr<TOrderLineLink> MakeOrderLineLink(OrderLinkKind kind, std::int32_t reference,
                                                  std::int32_t customer, bool checkCovered) {
    // Other kinds of order get null. For a received order the link comes back even when the order
    // was refused, so the caller has to look at Status.
    if (kind != OrderLinkKind::kReceived) return nullptr;
    return std::make_unique<TReceivedOrderLineLink>(reference, checkCovered, customer);
}

std::unique_ptr<TReceivedOrderLink> OpenCustomerOrderByNumber(std::string_view number,
                                                              std::int32_t customer) {
    // The link is returned whatever the search brought; Status and StatusRefusal tell whether it
    // can be used.
    auto link = std::make_unique<TReceivedOrderLink>();
    link->InitByOrderNumber(number, customer);
    return link;
}

std::unique_ptr<TReceivedOrderLink> OpenCustomerOrderByDeliveryNote(std::int32_t deliveryNote,
                                                                    std::int32_t customer) {
    auto link = std::make_unique<TReceivedOrderLink>();
    link->InitByDeliveryNote(deliveryNote, customer);
    return link;
}

}  // namespace kavlen
