#pragma once
// DocumentRunReader: the records of a document file for one walk along
// links that mostly lead to the next record (a document's lines, an own
// invoice's items). A record is taken from the run of records read last;
// one outside it starts a new run of kRun records, read at once and checked
// once against the other stations' locks (TStdFile::ReadRun). Where such a
// lock stands in the way, the record is read alone and waited for as ever.
// What it holds is as fresh as its run's read: one reader serves one walk
// and is not kept across operations.

#include <cstdint>
#include <vector>

#include "stock/documents/document_file.h"

namespace kavlen {

class DocumentRunReader {
public:
    static constexpr std::int32_t kRun = 32;

    explicit DocumentRunReader(TDocumentFile& file) : file_(file) {}

    void Read(std::int32_t n, DocumentRecord& record);

private:
    TDocumentFile& file_;
    std::vector<DocumentRecord> run_;
    std::int32_t first_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace kavlen
