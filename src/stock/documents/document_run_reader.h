#pragma once
// DocumentRunReader: the records of a document file read in runs
// (RecordRunReader) for one walk along links that mostly lead to the next record
// (a document's lines, an own invoice's items, a card's movements of a
// month), or for one list built at once; not kept across operations.

#include <cstdint>
#include <functional>

#include "base/storage/record_run_reader.h"
#include "stock/documents/document_file.h"

namespace kavlen {

class DocumentRunReader : public RecordRunReader<DocumentRecord> {
public:
    using Visit = std::function<bool(std::int32_t recno, const DocumentRecord& record)>;

    explicit DocumentRunReader(TDocumentFile& file) : RecordRunReader(file), file_(file) {}

    // One document's records from `first` along the document links, as
    // TDocumentFile::ForEachRecordOfDocument visits them.
    void ForEachOfDocument(std::int32_t first, const Visit& visit);
    // A card's records of one month from `first` (the card's month link)
    // along the card links, as StartCardChain and NextOfCardChain walk them:
    // a link outside the file ends the walk, a read that fails too.
    void ForEachOfCardChain(std::int32_t first, const Visit& visit);

private:
    TDocumentFile& file_;
};

}  // namespace kavlen
