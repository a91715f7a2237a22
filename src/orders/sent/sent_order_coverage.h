#pragma once
// Sent orders covered by receipts. A receipt document names a sent order as
// year × 1,000,000 + number (26000012: order 12 of 2026; a number below
// 1,000,000 is one of the working year):
//
//   - TSentOrderLink: the receipt's lines made in one go from the open
//     lines of an order (CreateFromPurchaseOrder,
//     windows/orders/sent/sent_order_receipt.h, "Objednávky došlé");
//   - TSentOrderLineLink (the TOrderLineLink of receipts, stock/posting/order_link.h):
//     a receipt line entered by hand covers the line of the order that has
//     its warehouse and item, after the user confirmed the coverage percentage.
//
// Both hold the order with the station's edit mark (flag bit 1) while they
// live, taken and tested under the order file's whole-index lock, so that
// no two stations (nor a station's lines window) write one order's lines at
// once; a held order is refused (status 3). Lines are rewritten in place at
// their own record numbers.
//
// Crash safety. The line dialog asks TSentOrderLineLink::PlanCoverage before
// it posts a receipt line: the covered order line, whole, goes into the
// posting intent as the follow-up of the line's posting (posting_intent.h),
// written after the line's own writes and before the intent is cleared. A
// station killed anywhere leaves the receipt with its coverage or neither:
// the next station under the update lock (or the dead one's next start)
// posts the line if it is not in and writes the order line again, which
// changes nothing the second time. Walked write by write in
// sent_order_coverage_crash_test.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/program/document_record.h"
#include "orders/sent/sent_order_file.h"
#include "stock/posting/order_link.h"

namespace kavlen {

// Statuses of the links.
inline constexpr int kSentLinkNoFile = -1;
inline constexpr int kSentLinkReady = 0;
inline constexpr int kSentLinkNotFound = 1;
inline constexpr int kSentLinkOtherPartner = 2;
inline constexpr int kSentLinkHeld = 3;
inline constexpr int kSentLinkCovered = 4;
inline constexpr int kSentLinkWarehouseCovered = 5;

// The order's year (two digits) and number of a reference.
void SplitOrderReference(std::int32_t reference, int& yy, std::int32_t& number);

class TSentOrderLink {
public:
    TSentOrderLink(std::int32_t reference, std::int32_t partner);
    ~TSentOrderLink();

    std::int32_t LineCount() const;
    void ReadLine(std::int32_t index, SentOrderLineRecord& line);
    // The delivery of a posted document line on the line read last.
    void RecordDelivery(const DocumentRecord& documentLine);
    bool MarkCoveredIfComplete();
    void Done();

    int Status = kSentLinkNoFile;
    int Year2 = 0;
    SentOrderRecord Order{};

private:
    std::unique_ptr<SentOrderFile> file_;
    SentOrderLineRecord line_{};
    std::int32_t index_ = -1;
    bool held_ = false;
};

class TSentOrderLineLink : public TOrderLineLink {
public:
    TSentOrderLineLink(std::int32_t reference, std::int32_t partner);
    ~TSentOrderLineLink() override;

    void Done() override;
    void RemoveCoverage(const DocumentRecord& documentLine) override;
    void AddCoverage(const DocumentRecord& documentLine, bool openLinesOnly,
                     double previousQuantity) override;
    // What AddCoverage writes, as the posting's follow-up: the covered line
    // whole at its record, planned on the line as the file holds it now.
    std::string PlanCoverage(const DocumentRecord& documentLine, bool openLinesOnly,
                             double previousQuantity) override;
    // What RemoveCoverage writes, as the cancellation's follow-up.
    std::string PlanRemoval(const DocumentRecord& documentLine) override;
    // "Objednané množství ... vykryto na ... procent".
    std::string CoverageQuestion(double newQuantity, double oldQuantity) override;
    void LineAt(int index, std::int32_t& warehouse, std::string& item) override;
    // As LineAt; UnitPrice and Remaining become the line's, as the item
    // pick list shows them.
    void OfferLineAt(int index, std::int32_t& warehouse, std::string& item) override;
    int LineCount() override;
    bool WarehouseCovered(std::string_view warehouseText) override;
    bool IsSameOrder(std::int32_t reference, std::int32_t partner) override;
    // For a new document line (`openLinesOnly`) the first line of its item
    // in its warehouse; for an existing one the line it covered.
    bool FindLine(const DocumentRecord& documentLine, bool openLinesOnly) override;

    int Year2 = 0;
    SentOrderRecord Order{};
    SentOrderLineRecord Line{};

private:
    // The current line with the document line's coverage added.
    SentOrderLineRecord CoveredLine(const DocumentRecord& documentLine,
                                    double previousQuantity) const;
    std::unique_ptr<SentOrderFile> file_;
    bool held_ = false;  // this link holds the order and its line list
};

// ApplyOrderPostingFollowUp (posting_follow_up.h) for a receipt that covers a sent order: the
// order line PlanCoverage planned is written again whole at its record, so
// applied twice the file is the same. False for bytes that are not such a
// plan (left alone, as is a plan naming a record the line file does not hold).
bool ApplySentOrderCoverage(std::string_view bytes);

// The coverage date of a document line: its DDMM in the working year.
DateNum CoverageDate(const DocumentRecord& documentLine);

}  // namespace kavlen
