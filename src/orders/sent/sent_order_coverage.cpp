/*
 * Keeps the coverage of sent orders in step with the receipt lines that deliver them. A link marks
 * the order as held in the year's index, has its lines loaded into the global SentOrderLines,
 * finds the line to cover, and gives the mark back in Done, which the destructors call too.
 * TSentOrderLink goes through the lines one by one with ReadLine and RecordDelivery;
 * TSentOrderLineLink searches for the line that fits one document line. Its coverage is either
 * written at once or planned as bytes, which ApplySentOrderCoverage turns into a write without
 * needing the link.
 */
#include "orders/sent/sent_order_coverage.h"

#include <algorithm>
#include <cstring>

#include "base/files/path_parts.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_order_lines.h"
#include "platform/file_system.h"

namespace kavlen {

namespace {

// Under the whole-index lock: the order of the key, held for this station
// when it is active, of the partner and not held elsewhere.
int HoldSentOrder(SentOrderFile& file, SentOrderRecord& order, std::int32_t number,
                  std::int32_t partner) {
    // The read, the checks and the store of the mark share one lock; otherwise two stations could
    // both find the order free and both take it.
    file.LockWhole();
    order = SentOrderRecord{};
    order.key.Assign(SentOrderKey(number), true);
    bool found = false;
    file.ReadIS(&order, found);
    int status = kSentLinkReady;
    if (!found || !(order.flags & kSentOrderActive)) {
        status = kSentLinkNotFound;
    } else if (order.partner != partner) {
        status = kSentLinkOtherPartner;
    } else if (order.flags & kSentOrderHeld) {
        status = kSentLinkHeld;
    } else {
        order.flags |= kSentOrderHeld;
        file.Store(&order, true);
    }
    file.UnlockWhole();
    return status;
}

// Clears the station's mark; `covered` sets or clears bit 2 when given.
void ReleaseSentOrder(SentOrderFile& file, const SentOrderRecord& order, int covered = -1) {
    file.LockWhole();
    // Read afresh rather than stored from the caller's copy, so only the two flag bits change and
    // the rest of the index record stays as it now is. An order that is no longer found is left
    // alone.
    SentOrderRecord stored{};
    stored.key = order.key;
    bool found = false;
    file.ReadIS(&stored, found);
    if (found) {
        stored.flags &= static_cast<std::uint8_t>(~kSentOrderHeld);
        if (covered == 1) stored.flags |= kSentOrderCovered;
        if (covered == 0) stored.flags &= static_cast<std::uint8_t>(~kSentOrderCovered);
        file.Store(&stored, true);
    }
    file.UnlockWhole();
}

}  // namespace

// 26000013 gives year 26 and order 13; a reference without a year part, such as 13, counts as the
// working year's.
void SplitOrderReference(std::int32_t reference, int& yy, std::int32_t& number) {
    yy = reference / 1000000;
    number = reference % 1000000;
    if (yy == 0) yy = WorkingPeriod.Year2;
}

// The document line holds day and month as one number, 1503 for 15 March; the year comes from the
// working period.
DateNum CoverageDate(const DocumentRecord& documentLine) {
    const int dayMonth = documentLine.dayMonth;
    return EncodeDateNum(static_cast<std::uint16_t>(dayMonth / 100),
                         static_cast<std::uint16_t>(dayMonth % 100),
                         ExpandYear(static_cast<std::uint16_t>(WorkingPeriod.Year2)));
}

// ---------------------------------------------------------------- lines made in one go

TSentOrderLink::TSentOrderLink(std::int32_t reference, std::int32_t partner) {
    std::int32_t number = 0;
    SplitOrderReference(reference, Year2, number);
    if (!FileOrFolderExists(OrderIndexFileName(Year2, 2))) return;
    Status = kSentLinkNotFound;
    file_ = OpenSentOrderFile(Year2);
    SentOrderRecord order{};
    if (!file_->First()) {
        while (!file_->Eof() && file_->OK()) {
            file_->ReadSE(&order);
            if (!file_->OK()) break;
            // An order already covered is passed over and so ends as not found, while
            // TSentOrderLineLink accepts one and reports kSentLinkCovered.
            if (!(order.flags & kSentOrderActive) || (order.flags & kSentOrderCovered) ||
                SentOrderKeyNumber(order.key.View()) != number)
                continue;
            Status = order.partner == partner ? kSentLinkReady : kSentLinkOtherPartner;
            break;
        }
    }
    if (Status != kSentLinkReady) return;
    // The scan only picks a candidate. HoldSentOrder reads it again under the lock and can still
    // refuse it, for instance when another station holds it.
    Status = HoldSentOrder(*file_, Order, number, partner);
    if (Status != kSentLinkReady) return;
    held_ = true;
    LoadSentOrderLines(Order, Year2, file_.get());
}

TSentOrderLink::~TSentOrderLink() {
    Done();
}

std::int32_t TSentOrderLink::LineCount() const {
    return SentOrderLines && held_ ? SentOrderLines->Count() : 0;
}

// Remembers the line and its index, because RecordDelivery books on the line read last. The caller
// gets a blank record when the order is not held.
void TSentOrderLink::ReadLine(std::int32_t index, SentOrderLineRecord& line) {
    line = SentOrderLineRecord{};
    if (!held_ || !SentOrderLines) return;
    SentOrderLines->ReadLine(index, line);
    line_ = line;
    index_ = index;
}

void TSentOrderLink::RecordDelivery(const DocumentRecord& documentLine) {
    if (!held_ || !SentOrderLines || index_ < 0) return;
    const std::int32_t record = SentOrderLines->RecordAt(index_);
    if (record < 0) return;
    // The sum starts from the coverage in the file: with 2 covered, a delivery of 3 is written as
    // 5. Date and document are replaced, so the line names only its latest delivery.
    SentOrderLines->File().ReadLine(record, line_);
    line_.coverDate = CoverageDate(documentLine);
    line_.coverDocument = documentLine.number;
    line_.covered = line_.covered.ToDouble() + documentLine.quantity.ToDouble();
    SentOrderLines->WriteLineAt(record, line_);
}

// Sets the bit in memory only; Done carries it to the index, so this belongs after the last
// RecordDelivery and before Done.
bool TSentOrderLink::MarkCoveredIfComplete() {
    if (!held_ || !SentOrderLines || !AllSentLinesCovered(*SentOrderLines)) return false;
    Order.flags |= kSentOrderCovered;
    return true;
}

void TSentOrderLink::Done() {
    // Let go before the release: a release that ends the program is not
    // tried again by the destructor on the way out.
    if (held_) {
        held_ = false;
        FreeSentOrderLines();
        ReleaseSentOrder(*file_, Order, (Order.flags & kSentOrderCovered) ? 1 : -1);
    }
    // Comes after the release, which still writes through this file. A second Done finds held_
    // false and releases nothing.
    file_.reset();
}

// ---------------------------------------------------------------- the line link

TSentOrderLineLink::TSentOrderLineLink(std::int32_t reference, std::int32_t partner) {
    std::int32_t number = 0;
    SplitOrderReference(reference, Year2, number);
    Status = kSentLinkReady;
    if (!FolderExists(YearDataDir(IntToStrZero(Year2, 2)))) {
        Status = kSentLinkNotFound;
        return;
    }
    file_ = OpenSentOrderFile(Year2);
    Status = static_cast<std::int16_t>(HoldSentOrder(*file_, Order, number, partner));
    if (Status != kSentLinkReady) return;
    held_ = true;
    LoadSentOrderLines(Order, Year2, file_.get());
    // Set after the hold and the load: a covered order is still held with its lines at hand, so
    // its coverage can be changed or taken back, and Done still has to release it.
    if (Order.flags & kSentOrderCovered) Status = kSentLinkCovered;
}

TSentOrderLineLink::~TSentOrderLineLink() {
    TSentOrderLineLink::Done();
}

void TSentOrderLineLink::Done() {
    // As TSentOrderLink::Done.
    if (held_) {
        held_ = false;
        FreeSentOrderLines();
        // No covered argument: this link leaves the order's covered bit as the index has it.
        ReleaseSentOrder(*file_, Order);
    }
    file_.reset();
}

// With openLinesOnly the first line of the same item and warehouse is taken. Without it, the line
// must also name this document's number and month as its latest coverage, which is how a line
// posted earlier is found again.
bool TSentOrderLineLink::FindLine(const DocumentRecord& documentLine, bool openLinesOnly) {
    Found = false;
    if (!SentOrderLines) return false;
    const int month = documentLine.dayMonth % 100;
    for (std::int32_t i = 0; i < SentOrderLines->LineCount(); ++i) {
        // Line doubles as the scan's buffer: after a miss it holds the last line read, so it means
        // something only while Found is true.
        SentOrderLines->ReadLine(i, Line);
        // Only the last six digits of the document's warehouse count: 3000010 matches an order
        // line of warehouse 10.
        if (IsSentNoteLine(Line) || Line.warehouse != documentLine.warehouse % 1000000 ||
            Line.item.View() != documentLine.item.View())
            continue;
        if (!openLinesOnly &&
            (Line.coverDocument != documentLine.number || MonthOfDateNum(Line.coverDate) != month))
            continue;
        Found = true;
        LineRecord = SentOrderLines->RecordAt(i);
        UnitPrice = Line.price.ToDouble();
        Remaining = Line.baseQuantity.ToDouble() - Line.covered.ToDouble();
        return true;
    }
    return false;
}

// previousQuantity is what the document line already counted for, 0 for a new one. With 10
// covered, a line changed from 4 to 6 gives 10 + 6 - 4 = 12.
SentOrderLineRecord TSentOrderLineLink::CoveredLine(const DocumentRecord& documentLine,
                                                    double previousQuantity) const {
    SentOrderLineRecord line = Line;
    line.coverDate = CoverageDate(documentLine);
    line.coverDocument = documentLine.number;
    line.covered = line.covered.ToDouble() + documentLine.quantity.ToDouble() - previousQuantity;
    return line;
}

void TSentOrderLineLink::AddCoverage(const DocumentRecord& documentLine, bool openLinesOnly,
                                     double previousQuantity) {
    // The line dialog may post without asking first: the line is found here.
    if (!Found && !FindLine(documentLine, openLinesOnly)) return;
    if (!SentOrderLines) return;
    // Line keeps the new sum, so a second call would add on top of the first.
    Line = CoveredLine(documentLine, previousQuantity);
    SentOrderLines->WriteLineAt(LineRecord, Line);
}

namespace {

constexpr char kSentCoverageMagic[4] = {'K', 'V', 'O', 'S'};

#pragma pack(push, 1)
// The follow-up of a posted receipt line that covers a sent order line.
struct SentCoverage {
    // Together with the size, this tells these bytes from the follow-ups of the other orders.
    char magic[4] = {};
    std::int16_t yy = 0;
    std::int16_t month = 0;  // of the line file
    std::int32_t record = -1;
    // The whole line as it is to be, not a difference: applying the same bytes twice leaves the
    // same record.
    SentOrderLineRecord line{};
};
#pragma pack(pop)

// The follow-up that writes `line` at `record` of the loaded order's line file.
std::string SentCoverageBytes(std::int32_t record, const SentOrderLineRecord& line) {
    SentCoverage plan;
    std::memcpy(plan.magic, kSentCoverageMagic, sizeof plan.magic);
    // Year and month come from the loaded order, not from the document, since they choose the
    // order's line file.
    plan.yy = static_cast<std::int16_t>(SentOrderLines->Year2());
    plan.month = static_cast<std::int16_t>(SentOrderMonth(SentOrderLines->Order()));
    plan.record = record;
    plan.line = line;
    return std::string(reinterpret_cast<const char*>(&plan), sizeof plan);
}

}  // namespace

// Writes nothing: the answer is meant to be posted with the document line. It is empty when no
// line fits or its record cannot be read.
std::string TSentOrderLineLink::PlanCoverage(const DocumentRecord& documentLine, bool openLinesOnly,
                                             double previousQuantity) {
    if (!Found && !FindLine(documentLine, openLinesOnly)) return {};
    if (!SentOrderLines || LineRecord < 0) return {};
    // The line as the file holds it: this station holds the order.
    if (!SentOrderLines->File().ReadLine(LineRecord, Line)) return {};
    return SentCoverageBytes(LineRecord, CoveredLine(documentLine, previousQuantity));
}

// Works on a copy and writes nothing, unlike RemoveCoverage. With 7 covered, taking back a
// document of 3 plans 4, with no covering date or document.
std::string TSentOrderLineLink::PlanRemoval(const DocumentRecord& documentLine) {
    if (!FindLine(documentLine, false) || LineRecord < 0) return {};
    SentOrderLineRecord line = Line;
    line.covered = line.covered.ToDouble() - documentLine.quantity.ToDouble();
    line.coverDate = 0;
    line.coverDocument = 0;
    return SentCoverageBytes(LineRecord, line);
}

bool ApplySentOrderCoverage(std::string_view bytes) {
    SentCoverage plan;
    // False means the bytes belong to someone else, and the caller offers them to the next
    // handler.
    if (bytes.size() != sizeof plan) return false;
    std::memcpy(&plan, bytes.data(), sizeof plan);
    if (std::memcmp(plan.magic, kSentCoverageMagic, sizeof plan.magic) != 0) return false;
    // Recognised but not usable: true all the same, so that no other handler is given them.
    if (plan.month < 1 || plan.month > 12 || plan.record < 0) return true;
    SentOrderLineFile lines(plan.month, plan.yy);
    // Only an existing record is overwritten; a number past the end writes nothing.
    if (plan.record < lines.Records()) lines.WriteLine(plan.record, plan.line);
    return true;
}

void TSentOrderLineLink::RemoveCoverage(const DocumentRecord& documentLine) {
    if (!FindLine(documentLine, false)) return;
    Line.covered = Line.covered.ToDouble() - documentLine.quantity.ToDouble();
    Line.coverDate = 0;
    Line.coverDocument = 0;
    SentOrderLines->WriteLineAt(LineRecord, Line);
}

// Speaks of Line, so FindLine must have succeeded before. With 20 ordered, 5 covered and a
// quantity changed from 2 to 7, it shows 50 percent; an ordered quantity of 0 shows 0 instead of
// dividing by it.
std::string TSentOrderLineLink::CoverageQuestion(double newQuantity, double oldQuantity) {
    const double base = Line.baseQuantity.ToDouble();
    const double percent =
        base != 0 ? (Line.covered.ToDouble() + newQuantity - oldQuantity) / base * 100 : 0;
    return "\x03Objednané množství "_kam.str() + RealToStr(base, 10, 2) + "\r\x03vykryto na " +
           RealToStr(percent, 5, 2) + " procent";
}

namespace {

// Entry index of the order's line list; its warehouse and its item, empty
// when the line is covered.
SentOrderLineRecord OfferedLine(int index, std::int32_t& warehouse, std::string& item) {
    SentOrderLineRecord line{};
    if (SentOrderLines) SentOrderLines->ReadLine(index, line);
    warehouse = line.warehouse;
    item = SentLineCovered(line) ? std::string() : line.item.Str();
    return line;
}

}  // namespace

void TSentOrderLineLink::LineAt(int index, std::int32_t& warehouse, std::string& item) {
    OfferedLine(index, warehouse, item);
}

// Beyond what LineAt answers, this sets UnitPrice and Remaining from the offered line. Found, Line
// and LineRecord stay untouched, as picking the line to cover is left to FindLine.
void TSentOrderLineLink::OfferLineAt(int index, std::int32_t& warehouse, std::string& item) {
    const SentOrderLineRecord line = OfferedLine(index, warehouse, item);
    UnitPrice = line.price.ToDouble();
    Remaining = line.baseQuantity.ToDouble() - line.covered.ToDouble();
}

int TSentOrderLineLink::LineCount() {
    return SentOrderLines ? SentOrderLines->LineCount() : 0;
}

// One line with something left, say 8 of 10 covered, makes the answer false. Note lines do not
// count, and a warehouse without lines on the order, or no loaded lines at all, answers true.
bool TSentOrderLineLink::WarehouseCovered(std::string_view warehouseText) {
    if (!SentOrderLines) return true;
    SentOrderLineRecord line{};
    for (std::int32_t i = 0; i < SentOrderLines->LineCount(); ++i) {
        SentOrderLines->ReadLine(i, line);
        if (IsSentNoteLine(line)) continue;
        if (WarehouseNumberText(line.warehouse) == warehouseText &&
            line.baseQuantity.ToDouble() > line.covered.ToDouble())
            return false;
    }
    return true;
}

// The reference is rebuilt with its year, 26 and 13 giving 26000013, so the same number in another
// year is a different order.
bool TSentOrderLineLink::IsSameOrder(std::int32_t reference, std::int32_t partner) {
    return Year2 * 1000000 + SentOrderKeyNumber(Order.key.View()) == reference &&
           Order.partner == partner;
}

}  // namespace kavlen
