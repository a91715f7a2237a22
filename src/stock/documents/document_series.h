#pragma once
// Document number series: ranges of document numbers per movement type (and
// per cash desk for cash-sale types), KVC05.DAT in the year's data directory.
//
// On disk: headerless 37-byte DocumentSeriesRecords. The list is read whole
// and written whole, under a lock of bytes 0..1 taken once without waiting
// (a failed lock only shows the lock-wait hint). Commit and rollback run
// inside the parameter-file lock, so the commits of all stations follow one
// another and none is lost; each rewrites the file with one write of the same
// size, so a station that dies mid-way leaves the old or the new series.
//
//     ProposeSeriesNumber(header, last);   // -1: no series; else its last used
//     ... the document is stored ...
//     CommitDocumentNumber(header);        // the series (or the parameter record) moves on

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program/document_record.h"

namespace kavlen {

#pragma pack(push, 1)
struct DocumentSeriesRecord {
    std::uint8_t movementType;  // 0: the general series
    std::int32_t cashDesk;      // 1: cash-sale types only
    std::int32_t first;         // 5
    std::int32_t last;          // 9
    std::int32_t lastUsed;      // 13
    std::uint8_t reserved[20];  // 17: zeros
};
#pragma pack(pop)
static_assert(sizeof(DocumentSeriesRecord) == 37, "the number series record");

struct TDocumentSeriesItem {
    std::uint8_t type = 0;
    std::uint8_t desk = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t lastUsed = 0;
    int Key() const { return type * 100 + desk; }
};

class TCislaDokladu {
public:
    TCislaDokladu();
    void Load();
    void Save();
    // The series with that key, -1 when none.
    int IndexOfKey(int key) const;
    // List-window operations of the series editor.
    static DocumentSeriesRecord SetNew();
    DocumentSeriesRecord TakeOut() const;
    // Stores a new (isNew) or edited series; false with the error box shown
    // ("Číselná řada již existuje", "Překrývá již existující interval").
    bool TakeIn(const DocumentSeriesRecord& record, bool isNew);
    void ConfirmDelete();
    std::string GetText(int i) const;
    // Every complete series starts again (last used = first - 1); saves.
    void ResetAll();
    // The range of `item` overlaps no series but the one at `except`.
    bool RangeIsFree(const TDocumentSeriesItem& item, int except) const;
    // The last used number of the document's series: (type, desk) for cash
    // sales, (type, 0), else the general series (0, 0). False when none.
    bool FindSeriesLast(int type, int desk, std::int32_t& out) const;
    // Moves the series (type, desk) to `number`; false when there is none
    // or its last used is not below the number.
    bool CommitSeriesNumber(int type, int desk, std::int32_t number);
    bool RollbackSeriesNumber(int type, int desk, std::int32_t number);

    std::vector<TDocumentSeriesItem> Items;  // in key order
    std::string FileName;
    bool SaveAtOnce = false;
    int Current = 0;

private:
    // The whole file as the items are written (a complete series as starting again).
    void WriteAll(bool restartComplete);
    void Insert(const TDocumentSeriesItem& item);
};

std::string SeriesFileName();     // YearDataDir + "KVC05.DAT"
std::string OldSeriesFileName();  // the company data directory's KVC05.DAT

// The series list of an operation (none between operations).
extern std::unique_ptr<TCislaDokladu> SeriesList;
// Makes and loads the list. A year without its file takes the company-wide
// file of the older layout; when that copy fails the error is shown and the
// answer is false (numbering must not silently start again); an empty file
// is created only when there is no old file.
bool OpenSeriesList();
void FreeSeriesList();

// Series apply in the installation's current month, or in any month when
// the parameter record does not limit them to it.
bool SeriesApply();
// The desk of a document: its cash desk (offset 16) for a type whose header
// asks for one, else 0.
int DocumentDesk(const DocumentRecord& header);

void ProposeSeriesNumber(const DocumentRecord& header, std::int32_t& out);
void CommitDocumentNumber(const DocumentRecord& header);
void ReleaseDocumentNumber(const DocumentRecord& header);
// The series of another year into the working year, every one starting again.
void CopySeriesFromYear(const std::string& year2);

}  // namespace kavlen
