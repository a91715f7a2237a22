#pragma once
// The purchase orders sent to suppliers, per year and user letter
// (sent_order_records.h):
//
//   KVO02<u>.IND     the orders, an indexed file keyed by the order number
//                    (record length 163, block factor 20; 167 bytes a slot)
//   KVO02<u>A.M<mm>  the lines of the orders issued in month mm, 74-byte
//                    records; each order's lines are chained by their next
//                    links from the order's first-line link
//
// Both lie in the order's year data directory. Lines are never removed: a
// deleted line only leaves its order's chain.
//
// Writing. Appending lines and relinking chains runs under the line lock
// KVO01<u>.ZAM of the line file's year, shared with the received orders
// (SentOrderLineFile::Lock); the append position is the file size read
// after the lock was taken. Coverage rewrites a line in place without the
// lock: only the station holding the order (flag bit 1) writes its lines.
// Order records are stored through the indexed file's own lock.
//
// Failures. An input/output error of a line file ends the program with the
// file name, ":", a line break and the message; any error of the order file
// closes it without writing and ends the program ("V objednávkách porušena
// úvodní věta, proveďte Rekonstrukci" for a damaged header).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messages/exclusive_file.h"
#include "base/storage/indexed_file.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/std_file.h"
#include "orders/sent/sent_order_records.h"

namespace kavlen {

class SentOrderFile : public TIndexedFile {
public:
    ~SentOrderFile() override;

    void SetLocked(void* record, bool locked) override;
    bool IsLocked(const void* record) override;
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void InitRecord(void* record) override;
    void InitNewFile() override {}
    void Progress(std::int32_t count) override;
    void ErrorNotify(std::int32_t code) override;

    int Year2 = 0;
    std::uint8_t Header[kSentOrderRecLen] = {};
};

class SentOrderLineFile : public TStdFile {
public:
    // Opens the line file of a month, creating it empty when missing.
    SentOrderLineFile(int month, int yy);
    ~SentOrderLineFile() override;

    void Error(const std::string& message) override;

    // Takes the line lock (waiting for it), then reopens the file so that
    // its size is current. Taking it twice is a program error.
    void Lock();
    void Unlock();
    bool Locked() const { return lock_ != nullptr; }

    // A record beyond the end reads as zeros and false.
    bool ReadLine(std::int32_t record, SentOrderLineRecord& line);
    void WriteLine(std::int32_t record, const SentOrderLineRecord& line);
    std::int32_t Records() { return FileSize(); }

    // The records of an order's chain from its first-line link, in chain
    // order. A link outside the file ends the walk, and so does a link back
    // into the chain (a damaged file never loops).
    std::vector<std::int32_t> Chain(std::int32_t firstLine);
    // Visits the same records in the same order, each read through `runs`
    // (a reader of this file), until `visit` says false.
    void ForEachOfChain(
        std::int32_t firstLine, RecordRunReader<SentOrderLineRecord>& runs,
        const std::function<bool(std::int32_t record, const SentOrderLineRecord& line)>& visit);

    int Month = 0;
    int Year2 = 0;
    SentOrderLineRecord Record{};

private:
    std::unique_ptr<ExclusiveFile> lock_;
};

// Opens the order file of a year (two digits), creating it when missing; a
// lone station reorganises it when more than 10 records are unsorted.
std::unique_ptr<SentOrderFile> OpenSentOrderFile(int yy);
// Opens the order file of a year for a walk in key order that only reads:
// without the block index of keyed searches and without reorganising it;
// nothing when the year has no order file.
std::unique_ptr<SentOrderFile> OpenSentOrdersToRead(int yy);
std::unique_ptr<SentOrderLineFile> OpenSentOrderLines(int month, int yy);
// Defaults of a new order: key "     1", today's dates, the register's next
// partner number, no lines, active.
void InitSentOrderRecord(SentOrderRecord& order);
// The month of the order's issue date, the month of its line file.
int SentOrderMonth(const SentOrderRecord& order);

// Command 488: alone in the network, rebuilds the working year's order file
// with its active records.
void ReorganizeSentOrders();

// Progress of a long run: called with the total once, then with each position.
using ExtractProgress = std::function<void(std::int32_t position, std::int32_t total)>;

// Fills `work` (60-byte records, appended) with SentOrderLineExtract records
// of the working year's active orders: mode 1 those issued in the working
// month, mode 2 all. Note lines are never written; covered orders are.
void BuildSentOrderExtract(int mode, TStdFile& work, const ExtractProgress& progress = {});
// Builds "ObjPol.$$$" in the work folder; gives its full name.
std::string BuildSentOrderExtractFile(int mode, const ExtractProgress& progress = {});
// The records of one order, appended to `out`, its lines read from `lines`
// (the file of its issue month) through `runs`, a reader of that file.
void AddSentOrderExtractLines(const SentOrderRecord& order, SentOrderLineFile& lines,
                              RecordRunReader<SentOrderLineRecord>& runs,
                              std::vector<SentOrderLineExtract>& out);

inline constexpr const char* kSentOrderExtractName = "ObjPol.$$$";

}  // namespace kavlen
