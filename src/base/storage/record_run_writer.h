#pragma once
// RecordRunWriter: records written one after another from a record number
// on, kept and written kRun at a time in one write, reported as WriteRec
// reports a failed write (code 11), for a file only
// this station writes (a work file of the run's own work folder). Reads of
// records before the ones kept may come between the writes. Flush writes
// what is kept; it must run before those records are read, the file is sized
// or closed. The destructor flushes what is left.
//
//     RecordRunWriter<Line> out(work, work.FileSize());   // appends
//     for (...) out.Write(line);
//     out.Flush();

#include <cstdint>
#include <vector>

#include "base/storage/std_file.h"
#include "platform/file_variable.h"

namespace kavlen {

template <typename Record>
class RecordRunWriter {
public:
    static constexpr std::size_t kRun = 256;

    RecordRunWriter(TStdFile& file, std::int32_t first) : file_(file), next_(first) {
        run_.reserve(kRun);
    }
    ~RecordRunWriter() { Flush(); }
    RecordRunWriter(const RecordRunWriter&) = delete;
    RecordRunWriter& operator=(const RecordRunWriter&) = delete;

    void Write(const Record& record) {
        run_.push_back(record);
        if (run_.size() == kRun) Flush();
    }
    void Flush() {
        if (run_.empty()) return;
        const auto count = static_cast<std::int32_t>(run_.size());
        file_.Seek(next_);
        if (file_.OK()) {
            if (file_.RecSize == sizeof(Record)) {
                file_.CheckIO(kOpWriteRec, BlockWrite(file_.File(), run_.data(),
                                                      static_cast<std::uint32_t>(count)));
            } else {
                for (const Record& r : run_) file_.WriteRec(&r);
            }
        }
        next_ += count;
        run_.clear();
    }

private:
    TStdFile& file_;
    std::int32_t next_;  // the record number of the first one kept
    std::vector<Record> run_;
};

}  // namespace kavlen
