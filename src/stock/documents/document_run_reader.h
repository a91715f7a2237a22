#pragma once
// DocumentRunReader: the records of a document file for one walk along
// links that mostly lead to the next record (a document's lines, an own
// invoice's items, a card's movements of a month). A record is taken from
// the run of records read last; one outside it starts a new run of kRun
// records, read at once and checked once against the other stations' locks
// (TStdFile::ReadRun). Where such a lock stands in the way, the record is
// read alone and waited for as ever. What it holds is as fresh as its run's
// read: one reader serves one walk or one list built at once, and is not
// kept across operations.

#include <cstdint>
#include <functional>
#include <vector>

#include "stock/documents/document_file.h"

namespace kavlen {

class DocumentRunReader {
public:
    static constexpr std::int32_t kRun = 32;
    using Visit = std::function<bool(std::int32_t recno, const DocumentRecord& record)>;

    explicit DocumentRunReader(TDocumentFile& file) : file_(file) {}

    void Read(std::int32_t n, DocumentRecord& record);

    // One document's records from `first` along the document links, as
    // TDocumentFile::ForEachRecordOfDocument visits them.
    void ForEachOfDocument(std::int32_t first, const Visit& visit);
    // A card's records of one month from `first` (the card's month link)
    // along the card links, as StartCardChain and NextOfCardChain walk them:
    // a link outside the file ends the walk, a read that fails too.
    void ForEachOfCardChain(std::int32_t first, const Visit& visit);

private:
    TDocumentFile& file_;
    std::vector<DocumentRecord> run_;
    std::int32_t first_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace kavlen
