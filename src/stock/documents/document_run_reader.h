#pragma once
// DocumentRunReader: the records of a document file read in runs
// (RecordRunReader) for one walk along links that mostly lead to the next record
// (a document's lines, an own invoice's items, a card's movements of a
// month), kept for one list or report run at most; not kept across operations.
// InFile answers whether a record lies in the file: the file only grows, so
// its size is asked once and again only for a record beyond the size known,
// which no record appended meanwhile can escape.

#include <cstdint>
#include <functional>

#include "base/storage/record_run_reader.h"
#include "stock/documents/document_file.h"

namespace kavlen {

class DocumentRunReader : public RecordRunReader<DocumentRecord> {
public:
    using Visit = std::function<bool(std::int32_t recno, const DocumentRecord& record)>;

    // `knownRecords`: the size in records the file had at a moment of this
    // run (its open's), when the caller knows it; else it is asked at the
    // first record.
    explicit DocumentRunReader(TDocumentFile& file, std::int32_t knownRecords = -1)
        : RecordRunReader(file), file_(file), records_(knownRecords > 0 ? knownRecords : -1) {}

    // The header of the document at registry position p (1-based) into
    // `header`, as GoToDocument reads it; its record number, or -1 (nothing
    // read) when the file has no registry or the record is not in the file.
    std::int32_t ReadHeaderAt(int p, DocumentRecord& header);
    // One document's records from `first` along the document links, as
    // TDocumentFile::ForEachRecordOfDocument visits them.
    void ForEachOfDocument(std::int32_t first, const Visit& visit);
    // A card's records of one month from `first` (the card's month link)
    // along the card links, as StartCardChain and NextOfCardChain walk them:
    // a link outside the file ends the walk, a read that fails too.
    void ForEachOfCardChain(std::int32_t first, const Visit& visit);

    // Whether record n (0-based) lies in the file.
    bool InFile(std::int32_t n) {
        if (n < 0) return false;
        if (n >= records_) records_ = file_.FileSize();
        return n < records_;
    }
    // The number of records the file held when last asked (InFile).
    std::int32_t KnownRecords() const { return records_; }

private:
    TDocumentFile& file_;
    std::int32_t records_ = -1;  // the file's size in records as last asked
};

}  // namespace kavlen
