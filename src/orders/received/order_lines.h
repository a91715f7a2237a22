#pragma once
// TPolozkyObj: the lines of one received order, read by walking the order's
// chain in the year's line file (order_line_file.h). The list behind the
// order's lines window and the object through which everything else reads
// and writes lines: the batch take-in, the carry-over, the order links.
//
//     TPolozkyObj lines(26, order, &orders);  // orders: the year's order file
//     RunListCommand(lines, kCmNew, 0, factory);
//
// Items are record numbers. A new line is appended to the file and to the
// chain's end; with SORTPOL the list shows the lines in item-key order, which
// is not the chain's order, so a delete unlinks the line from the record
// whose next link names it.
//
// Write order of a stored line, all under the line-file lock: (0) the intent
// (order_line_intent.h); (1) its note, appended; (2) the line itself, at the
// file's end, next link -1; (3) the link to it (the chain's last line, or the
// order's first-line link in the order file); (4) its blocking card; (5) the
// intent cleared. A delete writes the intent, the line's deleted mark, the
// link around it, its card at 0 and the cleared intent. A station stopped
// anywhere in between leaves the next holder of the lock to complete it.
//
// Blocking cards follow the lines while BlockingCards is open and
// BLOKACNIKARTY does not say "0"; a deleted line lowers its card in either
// case (blocking_card_list.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/received/order_line_file.h"
#include "orders/received/order_line_intent.h"

namespace kavlen {

class OrderFile;

// The line and its note as one buffer, as the line dialog edits them.
#pragma pack(push, 1)
struct OrderLineBuffer {
    OrderLineRecord line;
    ShortString<60> note;
};
#pragma pack(pop)
static_assert(sizeof(OrderLineBuffer) == 210);

// Coverage states (CoverageState, OrderValueAndState).
inline constexpr int kOrderAllCovered = 1;
inline constexpr int kOrderPartlyCovered = 2;
inline constexpr int kOrderNothingCovered = 4;
inline constexpr int kOrderAllInStock = 0x10;
inline constexpr int kOrderNotInStock = 0x20;
inline constexpr int kOrderNoLine = 0x40;

class TPolozkyObj : public TAccessCollection {
public:
    // `orders`, when given, is the order file in which the order's first-line
    // link is kept current as lines come and go.
    TPolozkyObj(int yy, const OrderRecord& order, OrderFile* orders = nullptr);
    // The order's lines read through a line file the caller keeps open (a
    // list showing many orders opens it once).
    TPolozkyObj(OrderLineFile& file, const OrderRecord& order);
    ~TPolozkyObj() override;

    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override {
        return static_cast<std::int32_t>(sizeof(OrderLineBuffer));
    }

    std::int32_t RecordAt(std::int32_t index) const;
    void ReadLine(std::int32_t index, OrderLineRecord& line);
    // Overwrites the index-th line in place (no lock; coverage updates).
    void WriteLineAt(std::int32_t index, const OrderLineRecord& line);
    std::string ReadNote(std::int32_t record);
    // Stores the note (stripped of leading blanks, cut to 60) at its link or
    // appended; gives the note's link, 0 for an empty note. Under the
    // line-file lock.
    std::int32_t WriteNote(std::int32_t noteLink, std::string_view text);
    // Stores a line at CurrentRecord and places it in the list and the chain.
    void WriteLine(OrderLineRecord& line, bool lockIt);
    // Takes the index-th line out as a delete does (deleted mark, unlinked,
    // its card booked 0), under the line-file lock, without asking.
    void RemoveLineAt(std::int32_t index);
    // Moves the index-th line to the end of the chain of the order `target`
    // of `orders` as one write (order_line_intent.h): renumbered to the
    // target, booked under its customer, and taken out here as a delete
    // does. The target's chain start is read under the line-file lock.
    void MoveLineTo(std::int32_t index, OrderFile& orders, std::string_view target);

    // Value of the order (lines' quantity × price less discount; with
    // HODNOTADPH and a stock card, plus the VAT of the card's kind in the
    // month of delivery) and state.
    double OrderValueAndState(int& state);
    // Every line's ordered quantity is on its stock card (a line without a
    // card is not).
    bool AllInStock();
    // Lines whose item has a supplier price in the price list take the price
    // of the level the price list settles on.
    void RepriceFromPriceList();
    int CoverageState();
    bool AllLinesCovered() { return CoverageState() == kOrderAllCovered; }
    void ApplyOrderDiscount();
    void MarkOrderDeleted();

    OrderLineFile& File() { return file_; }
    const OrderRecord& Order() const { return order_; }
    int Year2() const { return yy_; }
    std::int32_t OrderNumber() const { return number_; }

    std::int32_t FirstLine = -1;
    std::int32_t CurrentRecord = -1;
    std::int32_t InsertIndex = 0;
    bool HasNote = false;
    bool HasForeignLine = false;
    // The coverage state of the lines as the load read them: what
    // CoverageState answered then, without reading the lines again.
    int LoadedCoverage = kOrderNothingCovered;
    OrderLineRecord Line{};  // the line last loaded, taken out or taken in

private:
    void Load();
    void SetFirstLine(std::int32_t record);
    // Where a note goes: 0 for an empty one, else its link when that names a
    // record of the file, else the file's end (never record 0).
    std::int32_t NoteLinkFor(std::int32_t noteLink, std::string_view note);
    // The line's covered flag and, for a new line, its end of chain.
    void PrepareLine(OrderLineRecord& line) const;
    // The intent of storing the line at CurrentRecord (order_line_intent.h),
    // after PrepareLine.
    OrderLineIntent IntentFor(OrderLineRecord& line);
    OrderLineIntent IntentOf(OrderLineOp op, std::int32_t record,
                             const OrderLineRecord& line) const;
    bool Booking() const;
    void Book(const OrderLineRecord& line, double quantity, bool deleting = false);
    void DeleteLine(std::int32_t record, OrderLineRecord& line);
    std::int32_t SortedIndexOf(const OrderLineRecord& line);

    std::unique_ptr<OrderLineFile> ownFile_;  // none when reading through the caller's
    OrderLineFile& file_;
    OrderRecord order_{};
    int yy_ = 0;
    std::int32_t number_ = 0;
    OrderFile* orders_ = nullptr;
};

// The one line list in use (null when none).
extern TPolozkyObj* OrderLines;
void OpenOrderLines(int yy, const OrderRecord& order, OrderFile* orders = nullptr);
void CloseOrderLines();

// Reads the line's stock card into the program-wide card file; false when
// the warehouse has no card file for the month or no card of the item.
bool ReadLineCard(std::int32_t warehouse, std::string_view item);

// RoundMoney(price × (100 + surcharge) / 100), then × (100 − discount) / 100.
double NetPrice(double price, double discount, double surcharge);

}  // namespace kavlen
