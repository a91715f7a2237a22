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
#include <vector>

#include "base/storage/std_file.h"

namespace kavlen {

template <typename Record>
class RecordRunReader {
public:
    static constexpr std::int32_t kRun = 64;

    explicit RecordRunReader(TStdFile& file) : file_(file) {}

    void Read(std::int32_t n, Record& record) {
        if (n >= first_ && n - first_ < count_) {
            record = run_[static_cast<std::size_t>(n - first_)];
            return;
        }
        run_.resize(static_cast<std::size_t>(kRun));
        first_ = n;
        count_ =
            file_.RecSize == sizeof(Record) ? std::max(0, file_.ReadRun(n, kRun, run_.data())) : 0;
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
