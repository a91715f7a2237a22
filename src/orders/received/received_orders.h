#pragma once
// TObjednavky: one year's received orders (received_order_file.h) as the
// list behind the received-orders window and the order editor. It proposes
// the number of a new order, keeps the order's blocking cards in step when an
// order is saved or deleted, and takes in the order batches waiting in the
// year data directory when it is created.
//
// Batches. NOVEOB<cc>.DAT (OrderBatchRecord, order_records.h) arrive from the
// mailbox. A station first claims a batch by renaming it to a name of its own
// and holding that file open exclusively; only the station whose claim
// succeeded reads it, and a claim whose holder died (the file no longer
// held) is claimed again by the next opening, once: a retaken claim left
// again is set aside as .BAD, so that a batch that stops the program cannot
// stop every opening after it. Each order of a batch is
// stored first with the taking-in mark (kOrderTakingIn) and no line, then its
// lines (each with its card), then the mark is cleared. An order found still
// marked (its take-in stopped) has its lines unlinked and its cards booked 0
// before its batch is taken in anew, and a lone station opening the list
// does the same for every marked order. A batch read to its end is archived
// as Archiv.Obj\<base> <yyyy-mm-dd hh,mm,ss>.DAT, a broken one as .BAD.
//
// Records from outside are checked: key of two characters and six digits,
// an existing customer (when the partner register is open) and warehouse,
// no negative quantity or price; the held and covered marks are cleared.
// A refused record is named in a message and the take-in goes on. Orders
// the file holds live already are refused in one box for the whole batch,
// with their count and first numbers.
//
// A batch is refused whole (archived as .BAD, nothing of it taken in) when
// its length is no multiple of the record, when it holds records but no
// order, when it ends cut (a note waiting for its line, or a last order
// without a line), when a value lies beyond any order (above 1e12), or when
// its new orders need more records than the order file has left (at most
// kIndexedMaxRecords; a full file would end the program).
// The format carries no count or total: a batch cut after a line of its last
// order cannot be told from a whole one. Should the take-in stop on an
// exception all the same, the order in progress is taken back and the batch
// set aside as .BAD, so that it cannot stop the next opening.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/storage/access_collection_file.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/received/received_order_file.h"

namespace kavlen {

class OrderLineFile;
class TPolozkyObj;

class TObjednavky : public TAccessCollectionF {
public:
    // Opens the order file of the year and loads its keys; with
    // `takeInBatches` asks about and takes in the waiting batches.
    explicit TObjednavky(int yy, bool takeInBatches = true);
    ~TObjednavky() override;

    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    // A new order once stored asks its window for its lines (203).
    void TakeIn(void* record) override;
    void BeforeWrite(void* record) override;
    bool CanDelete(void* record) override;
    void AfterDelete(void* record) override;
    std::int32_t RecordSize() override { return kOrderRecLen; }
    virtual void RemoveOrderCards(const OrderRecord& order);

    // The key of a new order: the highest number behind the prefix plus one,
    // right-aligned with blanks in 8 characters.
    std::string ProposedKey() const;
    OrderFile& Orders() { return *file_; }
    int Year2() const { return yy_; }
    // The year's line file, opened at the first use and kept open while the
    // list lives: the lines of every order shown are read through it.
    OrderLineFile& LineFile();

    OrderRecord CurrentOrder{};

protected:
    void RecordLoaded(const void* record, bool live) override;

private:
    OrderFile* file_ = nullptr;
    // While the keys load at a lone station's opening: the keys of the live
    // orders left taking in.
    std::vector<std::string>* unfinished_ = nullptr;
    std::unique_ptr<OrderLineFile> lineFile_;
    int yy_ = 0;
};

extern TObjednavky* ReceivedOrders;
void CreateReceivedOrders(int yy);
void FreeReceivedOrders();

// The order reference text of an order key in a year.
std::string OrderReferenceOfKey(int yy, std::string_view key);

// Takes in every waiting batch of the list's year; false when one failed.
bool TakeInBatches(TObjednavky& orders);
// Whether a batch's bytes pass the checks above as a whole batch; `orders`
// takes the number of orders that would be taken in.
bool CheckOrderBatch(const std::string& bytes, std::size_t* orders);
// The text lines of the not fully delivered lines of the working year's
// orders with these numbers (an invoice's order list).
std::vector<std::string> UndeliveredLineTexts(const std::vector<std::int32_t>& orderNumbers);
// Command 321: the order's chain is laid anew through every live line of
// the order (neither its order's nor its own deleted mark) in file order,
// from its first line on; a first-line link that names no live line of the
// order gives way to the first such line of the file. The order is held
// meanwhile and let go after; false when it could not be held.
bool RestoreLostLines(TObjednavky& orders, std::int32_t index);
// Command 317 (after the exchange-rate sheet): with a unit count and a rate
// above 0 on the sheet the order's lines take their prices from the price
// list, all under the order file's update lock.
void RepriceOrderByRate(TObjednavky& orders, std::int32_t index);
// Unlinks the lines of every order of these keys that still carries the
// taking-in mark and books 0 on its cards (a lone station's opening, with the
// keys noted while the list loaded).
void UndoUnfinishedTakeIns(TObjednavky& orders, const std::vector<std::string>& keys);

}  // namespace kavlen
