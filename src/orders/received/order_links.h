#pragma once
// The received-order side of the stock documents' order links
// (stock/posting/order_link.h): TReceivedOrderLink holds the customer order named in
// a document header while the document's lines are made from it;
// TReceivedOrderLineLink holds the order of one document line while the line
// dialog runs (or for one deletion) and books the line's delivery on the
// order's lines and blocking cards.
//
// Both hold the order's edit mark (flag bit 1) from the moment they find it
// until Done, so no other station edits the order meanwhile; a station that
// finds the mark refuses the order ("Tato objednávka je otevřena jinou
// stanicí!"). A mark left by a station that died is cleared by the next
// station that opens the order list alone in the network.
//
// Keys. A number typed in a header is read as the order's key when one holds
// it; otherwise as OrderSourceCode's prefix (two blanks for "??") and six
// digits, a number above 999,999 carrying its year in front.
//
// Coverage writes overwrite order lines in place (no line-file lock): the
// order is held, so nobody else writes its lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orders/blocking_cards/order_records.h"
#include "stock/posting/order_link.h"

namespace kavlen {

class OrderFile;
class TPolozkyObj;

class TReceivedOrderLink : public TOrderLink {
public:
    TReceivedOrderLink();
    ~TReceivedOrderLink() override;

    // Reference = year × 1,000,000 + delivery-note number (year 0: the
    // working year): the first live, uncovered order in key order with that
    // delivery note decides.
    void InitByDeliveryNote(std::int32_t reference, std::int32_t customer);
    void InitByOrderNumber(std::string_view text, std::int32_t customer);
    // The status's text, the refusal the header dialog shows (empty for 0).
    std::string StatusRefusal() const;

    int LineCount() override;
    bool LineAt(int index, CustomerOrderLine& line) override;
    void DeliverLine(const DocumentRecord& documentLine) override;
    std::string PlanDelivery(const DocumentRecord& documentLine) override;
    void WriteBack() override;
    void Done() override;
    std::string Key() const override { return std::string(order_.key.View()); }
    std::int32_t Customer() const override { return order_.customer; }
    std::string Note() const override { return std::string(order_.note.View()); }
    double Discount() const override { return order_.discount.ToDouble(); }

    // Delivery of the line last read (RecordDelivery).
    void RecordDelivery(const DocumentRecord& documentLine);
    // Sets the covered flag when every line is delivered and stores the order.
    bool MarkCoveredIfComplete();
    const OrderRecord& Order() const { return order_; }

private:
    bool OpenYear(int yy);
    void Hold(OrderRecord& found, std::int32_t customer);
    std::unique_ptr<OrderFile> file_;
    std::unique_ptr<TPolozkyObj> lines_;
    OrderRecord order_{};
    OrderLineRecord line_{};
    int index_ = -1;
    int yy_ = 0;
    bool marked_ = false;
};

class TReceivedOrderLineLink : public TOrderLineLink {
public:
    // Reference = year × 1,000,000 + number (the whole number with the FTP
    // mailbox, of the working year).
    TReceivedOrderLineLink(std::int32_t reference, bool checkCovered, std::int32_t customer);
    ~TReceivedOrderLineLink() override;

    void Done() override;
    void RemoveCoverage(const DocumentRecord& line) override;
    std::string PlanRemoval(const DocumentRecord& line) override;
    void AddCoverage(const DocumentRecord& line, bool openLinesOnly,
                     double previousQuantity) override;
    std::string PlanCoverage(const DocumentRecord& line, bool openLinesOnly,
                             double previousQuantity) override;
    void LineAt(int index, std::int32_t& warehouse, std::string& item) override;
    void OfferLineAt(int index, std::int32_t& warehouse, std::string& item) override;
    int LineCount() override;
    bool WarehouseCovered(std::string_view warehouseText) override;
    void ReleaseOrder() override;
    bool UpdateCoveredFlag() override;
    bool IsSameOrder(std::int32_t reference, std::int32_t customer) override;
    bool FindLine(const DocumentRecord& line, bool openLinesOnly) override;

    const OrderRecord& Order() const { return order_; }
    // The held order and its loaded lines, as the order's lines window
    // (ShowOrderLines, windows/stock/documents/document_order_links.h) shows them.
    OrderRecord& Order() { return order_; }
    TPolozkyObj* Lines() { return lines_.get(); }

private:
    // Walks the order's chain; `visit` gets each line and its index and
    // answers false to stop.
    template <typename Visit>
    void WalkLines(Visit visit);
    void StoreOrder(bool held);
    // What AddCoverage writes, planned on the lines as they are now.
    struct CoveragePlan;
    CoveragePlan PlanCoverageWrites(const DocumentRecord& line, bool openLinesOnly,
                                    double previousQuantity);
    std::unique_ptr<OrderFile> file_;
    std::unique_ptr<TPolozkyObj> lines_;
    OrderRecord order_{};
    OrderLineRecord line_{};
    int yy_ = 0;
};

// ApplyOrderPostingFollowUp (orders/sent/posting_follow_up.h): the coverage PlanCoverage planned.
// The order lines are written again whole at their records, the order's covered mark and the line's
// blocking card set to what the plan says: applied twice, the files are the same. Bytes that are
// not such a plan (or name records the line file does not hold) are left alone.
void ApplyOrderCoverage(std::string_view bytes);

// The received order's line link for issue types (null for a receipt's
// kind); MakeDocumentOrderLineLink (windows/stock/documents/document_order_links.h)
// picks the kind.
std::unique_ptr<TOrderLineLink> MakeOrderLineLink(OrderLinkKind kind, std::int32_t reference,
                                                  std::int32_t customer, bool checkCovered);
// The header dialog's customer order by its number (key text as typed or
// chosen) or by its delivery-note reference (year × 1,000,000 + number,
// year 0 the working year), whatever its status (StatusRefusal says why it
// is not 0).
std::unique_ptr<TReceivedOrderLink> OpenCustomerOrderByNumber(std::string_view number,
                                                              std::int32_t customer);
std::unique_ptr<TReceivedOrderLink> OpenCustomerOrderByDeliveryNote(std::int32_t deliveryNote,
                                                                    std::int32_t customer);

// The order file of a year when it exists (none is created); null otherwise.
std::unique_ptr<OrderFile> OpenExistingOrderFile(int yy);

}  // namespace kavlen
