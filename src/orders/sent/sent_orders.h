#pragma once
// TObjednavkyO: the working year's sent orders (sent_order_file.h) as the
// list behind the sent-orders window; TLookupObjO: the pick list of a
// supplier's open orders for a receipt's order field.
//
// An order whose header is edited carries the edit mark (flag bit 1) from
// TakeOut to TakeIn; a lone station clears marks left by dead stations when
// it opens the list.

#include <cstdint>
#include <memory>
#include <string>

#include "base/lookup_collection.h"
#include "base/storage/access_collection_file.h"
#include "orders/sent/sent_order_file.h"

namespace kavlen {

class TObjednavkyO : public TAccessCollectionF {
public:
    explicit TObjednavkyO(int yy);
    ~TObjednavkyO() override;

    // The file's defaults; the number one above the highest in the list.
    void SetNew(void* record) override;
    // Value and boxes of an existing order, then the framework's edit.
    bool Edit(void* record, int command) override;
    void GetText(std::int32_t index, std::string& line) override;
    std::int32_t RecordSize() override { return kSentOrderRecLen; }

    SentOrderFile& Orders() { return *file_; }
    int Year2() const { return yy_; }

    double Value = 0;  // of the order being edited
    double Boxes = 0;

private:
    SentOrderFile* file_ = nullptr;
    int yy_ = 0;
};

// The list line of an order: the covered mark (character 5), three blanks,
// number, date, partner number (5), name (20), delivery date.
std::string SentOrderListLine(const SentOrderRecord& order);

class TLookupObjO : public TLookupColl {
public:
    // The active, not covered orders with lines of the partner, in the
    // working year: " 000012   10.03.26".
    explicit TLookupObjO(std::int32_t partner);
};

}  // namespace kavlen
