#pragma once
// KVO01<u>.POL: the lines of all received orders of one year, 149-byte
// records (OrderLineRecord, order_records.h) and among them the notes of the
// lines (OrderNoteRecord). A record's number is the line's identity; each
// order's lines are chained by their next links from the order's first-line
// link. Records are never removed: a deleted line carries flag bit 7, the
// lines of a deleted order bit 1.
//
// Writing. Appending lines and notes, and every change of a chain, happens
// while the station holds the line-file lock KVO01<u>.ZAM (an ExclusiveFile,
// base/messages/exclusive_file.h); the append position is the file size read after
// the lock was taken. Overwriting a known line in place (coverage) takes no
// lock. Reading needs none.
//
// Failures. An input/output failure closes the file and ends the program
// with the file name, ":", a line break and the message. Taking the lock a
// second time is a program error ("Programova chyba pri zamykani").

#include <cstdint>
#include <memory>
#include <string>

#include "base/messages/exclusive_file.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/std_file.h"
#include "orders/blocking_cards/order_records.h"

namespace kavlen {

class OrderFile;

class OrderLineFile : public TStdFile {
public:
    // Opens the line file of a year, creating it empty when missing.
    explicit OrderLineFile(int yy);
    ~OrderLineFile() override;

    void Error(const std::string& message) override;

    // Takes the line-file lock (waiting for it), then reopens the file so
    // that its size is current.
    // Takes the lock, then completes a line write that a station left in
    // flight (order_line_intent.h).
    void Lock();
    void Unlock();
    bool Locked() const { return lock_ != nullptr; }
    // The held lock file, which carries the write in flight; only while Locked.
    ExclusiveFile& LockFile() { return *lock_; }

    // Whole records; a record beyond the end reads as zeros and false.
    bool ReadLine(std::int32_t record, OrderLineRecord& line);
    void WriteLine(std::int32_t record, const OrderLineRecord& line);
    std::string ReadNote(std::int32_t record);
    // Records in the file (current after Lock).
    std::int32_t Records() { return FileSize(); }

    int Year2 = 0;
    OrderLineRecord Record{};
    // The year's order file of the caller, when it has one open: completing
    // an interrupted write stores an order's first-line link through it.
    OrderFile* Orders = nullptr;

private:
    std::unique_ptr<ExclusiveFile> lock_;
};

// The lines of one walk over the file (an order's chain, a list's screen):
// read in runs of records at once, as ReadLine gives them, with the file's
// size taken once at the start. It holds what it read for its walk only.
class OrderLineWalk {
public:
    explicit OrderLineWalk(OrderLineFile& file) : records_(file.Records()), reader_(file) {}

    // A record beyond the end reads as zeros and false.
    bool Read(std::int32_t record, OrderLineRecord& line) {
        if (record < 0 || record >= records_) {
            line = OrderLineRecord{};
            return false;
        }
        reader_.Read(record, line);
        return true;
    }
    std::int32_t Records() const { return records_; }

private:
    std::int32_t records_;
    RecordRunReader<OrderLineRecord> reader_;
};

}  // namespace kavlen
