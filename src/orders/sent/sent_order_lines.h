#pragma once
// The lines of one sent order (sent_order_file.h): the list behind the
// order's lines window, and what the order form and the coverage by receipts
// read and write the lines through. One list exists at a time, the
// program-wide SentOrderLines.
//
//     LoadSentOrderLines(order);           // the month of its issue date
//     RunListCommand(*SentOrderLines, kCmNew, SentOrderLines->Count() - 1, factory);
//     FreeSentOrderLines();
//
// Items are the line records in chain order, then one blank entry (the place
// of a new line at the end). A new line is placed before the selected entry.
//
// Write order of a new line, under the line lock: (1) the line, appended at
// the file's end with its next link already naming the entry it goes before
// (or -1); (2) the link to it: the line before it, rewritten in place, or the
// order's first-line link in the order file. A station stopped after (1)
// leaves a record outside every chain and the chain as it was; after (2) the
// chain is whole with the new line. A delete rewrites only the link around
// the line (the line before it, or the order's first-line link).

#include <cstdint>
#include <memory>
#include <string>

#include "base/access_collection.h"
#include "orders/sent/sent_order_file.h"

namespace kavlen {
namespace sent {

// The list entry that stands for no record (the blank entry).
inline constexpr std::int32_t kBlankEntry = -1;

class TPolozkyObj : public TAccessCollection {
public:
    // Loads the lines of `order` from the line file of the month of the year.
    // `orders`, when given, is the open order file of that year through which
    // the order's first-line link is stored; otherwise the file is opened
    // for each such store.
    TPolozkyObj(int month, const SentOrderRecord& order, int yy, SentOrderFile* orders = nullptr);
    ~TPolozkyObj() override;

    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override {
        return static_cast<std::int32_t>(sizeof(SentOrderLineRecord));
    }

    // The record of the entry; kBlankEntry for the blank one.
    std::int32_t RecordAt(std::int32_t index) const;
    // The entries that are lines (the list's count without the blank entry).
    std::int32_t LineCount() const { return Count() - 1; }
    // Reads the line of an entry (zeros for the blank one).
    void ReadLine(std::int32_t index, SentOrderLineRecord& line);
    // Rewrites an existing line in place (coverage; no lock, the station
    // holds the order).
    void WriteLineAt(std::int32_t record, const SentOrderLineRecord& line);

    const SentOrderRecord& Order() const { return order_; }
    SentOrderLineFile& File() { return *file_; }
    std::int32_t FirstLine() const { return order_.firstLine; }
    int Year2() const { return yy_; }

    bool NoteFlag = false;                  // the next new line is a note
    bool EditingNote = false;               // the buffer of the running command is a note
    std::int32_t EditRecord = kBlankEntry;  // the record the buffer belongs to
    std::int32_t DefaultWarehouse = 0;      // of a new item line
    std::string DefaultItem;

private:
    void Load();
    void StoreFirstLine(std::int32_t record);
    void PutBack(std::int32_t index, std::int32_t record);
    std::int32_t InsertNew(std::int32_t index, SentOrderLineRecord& line);
    void AddSetComponents(std::int32_t index, const SentOrderLineRecord& setLine);

    std::unique_ptr<SentOrderLineFile> file_;
    SentOrderRecord order_{};
    int yy_ = 0;
    std::int32_t number_ = 0;
    SentOrderFile* orders_ = nullptr;
    std::int32_t takenIndex_ = -1;
};

}  // namespace sent

// The one line list in use (null when none).
extern sent::TPolozkyObj* SentOrderLines;
// Creates the list for the order (month and year of its issue date; the year
// of `yy` when given, else the working year), freeing one left before.
void LoadSentOrderLines(const SentOrderRecord& order, int yy = -1, SentOrderFile* orders = nullptr);
void FreeSentOrderLines();
void SentOrderLineAt(sent::TPolozkyObj& list, std::int32_t index, SentOrderLineRecord& line);
// No item line has its covered quantity below its base quantity (an order
// without item lines counts as covered).
bool AllSentLinesCovered(sent::TPolozkyObj& list);

// The order's value and boxes as the header editor shows them: price ×
// quantity of every item line (the price × the card's coefficient for a
// second-unit line); boxes: second-unit quantities, at site "206" only.
void SentOrderValue(sent::TPolozkyObj& list, double& value, double& boxes);

}  // namespace kavlen
