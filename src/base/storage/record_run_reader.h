#pragma once
// RecordRunReader: the records of a TStdFile for one walk that mostly goes
// from a record to the next (a list's entries in file order, a search over a
// month). A record is taken from the run of records read last; one outside
// it starts a new run of kRun records, read at once and checked once against
// the other stations' locks (TStdFile::ReadRun). Where such a lock stands in
// the way, or the record lies past the file's end, the record is read alone
// with ReadRecAt, which waits and reports as ever. What it holds is as fresh
// as its run's read: one reader serves one walk and is not kept across
// operations.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/storage/std_file.h"

namespace kavlen {

template <typename Record>
class RecordRunReader {
public:
    static constexpr std::int32_t kRun = 64;
    static constexpr std::int32_t kNoEnd = std::numeric_limits<std::int32_t>::max();

    explicit RecordRunReader(TStdFile& file) : file_(file) {}

    // `end`: the number of records the caller knows the file holds (record n
    // among them); a new run stops there instead of reading past the file's
    // end. A record beyond it starts a run of its own.
    void Read(std::int32_t n, Record& record, std::int32_t end = kNoEnd) {
        if (n >= first_ && n - first_ < count_) {
            record = run_[static_cast<std::size_t>(n - first_)];
            return;
        }
        run_.resize(static_cast<std::size_t>(kRun));
        first_ = n;
        const std::int32_t count = end > n ? std::min(kRun, end - n) : kRun;
        count_ =
            file_.RecSize == sizeof(Record) ? std::max(0, file_.ReadRun(n, count, run_.data())) : 0;
        if (count_ > 0) {
            record = run_.front();
            return;
        }
        file_.ReadRecAt(n, &record);
    }

private:
    TStdFile& file_;
    std::vector<Record> run_;
    std::int32_t first_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace kavlen
