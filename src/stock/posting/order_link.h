#pragma once
// The orders a stock document delivers, as the document code sees them. The
// orders themselves (received from customers, sent to suppliers) live above
// the stock documents; these abstract links are what the header dialog, the
// line dialog and the lines list hold. The orders implement them
// (orders/received/order_links.h, orders/sent/sent_order_coverage.h); the
// document agenda's windows open them (OpenDocumentLineOrder,
// windows/stock/documents/document_order_links.h).
//
// TOrderLink: the customer order named in a new issue document's header
// ("&Objednávka", flag 0x0800). It is opened by the header dialog, held
// (no other station edits the order) until the list has made the document's
// lines from it (CreateFromCustomerOrder,
// windows/stock/documents/customer_order_lines.h), and then let go with Done.
//
// TOrderLineLink: the order of one document line (the line's order
// reference, offset 30), of the received order for issue types and of the
// sent order for receipt types. One link lives in the line dialog (replaced
// when the line names another order) and one for each deleted line. While it
// is open with status 0 the order is held and its lines are loaded.
//
//     auto link = OpenDocumentLineOrder(line, false);
//     if (link && link->Status == 0) link->AddCoverage(line, true, oldQuantity);
//     link->Done();

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/program/document_record.h"

namespace kavlen {

enum class OrderLinkKind {
    kReceived,  // customer orders, delivered by issue documents
    kSent,      // supplier orders, delivered by receipt documents
};
// Receipt movements deliver sent orders, every other type received ones.
OrderLinkKind OrderLinkKindOf(int movementType);

// One line of the header's customer order, as the document lines are made
// from it.
struct CustomerOrderLine {
    std::int32_t warehouse = 0;  // ZZSSS
    std::string item;            // stored item key
    double ordered = 0;          // stock units
    double delivered = 0;
    double salePrice = 0;
    double discount = 0;      // per cent
    int unit = 0;             // 1..99 the line's unit, else the card's
    double unitQuantity = 0;  // in the line's second unit
};

class TOrderLink {
public:
    virtual ~TOrderLink() = default;

    // 0 found and held; 1 not found; 2 another customer's; 3 held by another
    // station; 4 covered; 9 no order file; 11 delivery note not found.
    int Status = -1;

    virtual int LineCount() = 0;
    // The index-th line; remembered as the one the next DeliverLine covers.
    virtual bool LineAt(int index, CustomerOrderLine& line) = 0;
    // A document line made from the line last read was posted: its quantity
    // is delivered on that order line and its blocking card follows.
    virtual void DeliverLine(const DocumentRecord& documentLine) = 0;
    // What DeliverLine would write for a line about to be posted, as the
    // posting's follow-up (PostingFollowUpCalls, posting_intent.h), applied
    // with the line, all or nothing. Empty when this kind of order plans
    // none: DeliverLine then follows the posting.
    virtual std::string PlanDelivery(const DocumentRecord& documentLine) {
        (void)documentLine;
        return {};
    }
    // Stores the order, covered when every line is delivered.
    virtual void WriteBack() = 0;
    // Lets the order go (its held mark cleared) and closes its files.
    virtual void Done() = 0;

    // The order's key as stored (8 characters), its customer, its note (up
    // to 40 characters) and its discount for the whole order (per cent).
    virtual std::string Key() const = 0;
    virtual std::int32_t Customer() const = 0;
    virtual std::string Note() const = 0;
    virtual double Discount() const = 0;
};

class TOrderLineLink {
public:
    virtual ~TOrderLineLink() = default;

    bool Found = false;
    std::int32_t LineRecord = -1;  // the current order line
    // 0 held, lines loaded; 1 not found; 2 another customer's; 3 held by
    // another station; 4 covered (when asked); 5 covered for the warehouse.
    std::int16_t Status = 0;
    double UnitPrice = 0;  // of the found line
    double Remaining = 0;  // ordered less covered of the found line

    // Lets the order go (its held mark cleared) and closes its files.
    virtual void Done() = 0;
    // A document line was deleted: its quantity comes off the order's lines.
    virtual void RemoveCoverage(const DocumentRecord& line) = 0;
    // A document line was posted (`previousQuantity`: its stock quantity
    // before the edit, 0 for a new line).
    virtual void AddCoverage(const DocumentRecord& line, bool openLinesOnly,
                             double previousQuantity) = 0;
    // The writes AddCoverage would make for a line about to be posted, as
    // the posting's follow-up (PostingFollowUpCalls, posting_intent.h): the
    // posting applies them with the line, all or nothing. Empty when this
    // kind of order plans none: the caller then calls AddCoverage after the
    // posting.
    virtual std::string PlanCoverage(const DocumentRecord& line, bool openLinesOnly,
                                     double previousQuantity) {
        (void)line;
        (void)openLinesOnly;
        (void)previousQuantity;
        return {};
    }
    // The writes RemoveCoverage would make for a line about to be cancelled,
    // as the cancellation's follow-up: the coverage goes back with the line,
    // all or nothing. Empty when this kind of order plans none: the caller
    // then calls RemoveCoverage after the cancellation.
    virtual std::string PlanRemoval(const DocumentRecord& line) {
        (void)line;
        return {};
    }
    // The question the window asks (OK or Cancel) before a quantity is
    // taken: Cancel keeps the old one. Empty: nothing to ask.
    virtual std::string CoverageQuestion(double newQuantity, double oldQuantity) {
        (void)newQuantity;
        (void)oldQuantity;
        return {};
    }
    // The index-th line's warehouse and item (empty item: covered).
    virtual void LineAt(int index, std::int32_t& warehouse, std::string& item) = 0;
    // As LineAt, for the item look-up; UnitPrice and Remaining follow the line.
    virtual void OfferLineAt(int index, std::int32_t& warehouse, std::string& item) {
        LineAt(index, warehouse, item);
    }
    virtual int LineCount() = 0;
    // Every line of the warehouse (written ZZ/SSS) is covered.
    virtual bool WarehouseCovered(std::string_view warehouseText) = 0;
    virtual void ReleaseOrder() {}
    virtual bool UpdateCoveredFlag() { return false; }
    virtual bool IsSameOrder(std::int32_t reference, std::int32_t customer) = 0;
    virtual bool FindLine(const DocumentRecord& line, bool openLinesOnly) = 0;

    // What the status means, the refusal the window shows (empty for 0);
    // status 0 with a warehouse whose lines are all covered becomes 5 and
    // lets the order go.
    std::string CheckLinkStatus(std::string_view warehouseText);
};

// The order reference of a line's offset 30 as the order sees it: a number
// below 1,000,000 gets the working year, unless the FTP mailbox numbers
// orders on their own.
std::int32_t LineOrderReference(std::int32_t typed);

}  // namespace kavlen
