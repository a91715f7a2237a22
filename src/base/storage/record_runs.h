#pragma once
// RecordRuns: the records of a record file for one walk along links that
// mostly lead to the next record (a document's lines, an order's lines). A
// record is taken from the run of records read last; one outside it starts a
// new run of kRun records, read at once and checked once against the other
// stations' locks (TStdFile::ReadRun). Where such a lock stands in the way,
// the record is read alone (ReadRecAt), waited for and reported as ever.
// What it holds is as fresh as its run's read: one reader serves one walk or
// one list built at once, and is not kept across operations.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/storage/std_file.h"

namespace kavlen {

template <class Record>
class RecordRuns {
public:
    static constexpr std::int32_t kRun = 32;

    explicit RecordRuns(TStdFile& file) : file_(file) {}

    void Read(std::int32_t n, Record& record) {
        if (n >= first_ && n - first_ < count_) {
            record = run_[static_cast<std::size_t>(n - first_)];
            return;
        }
        run_.resize(static_cast<std::size_t>(kRun));
        first_ = n;
        count_ = std::max(0, file_.ReadRun(n, kRun, run_.data()));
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
