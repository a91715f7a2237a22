#pragma once
// Responsible places ("Odpovědnostní místa"): the numbered persons or posts to
// which small assets are entrusted, kept in DKPC01.DAT of the firm's data
// directory as 25-byte records without header, in the order they were added
// until the file is rewritten.
//
// One list is shared while anything needs it (the places agenda, the movement
// dialog, the stock-document header): OpenResponsiblePlaces publishes it,
// CloseResponsiblePlaces frees it. A user that may meet an open list tests
// ResponsiblePlaces first and closes it only when it opened it.
//
// Stations. Every write to the file (a place added or changed, the rewrite
// after deletions) runs under the file's update lock (UpdateWholeFile): the
// file is read afresh, changed and written whole beside it and renamed over.
// So a place another station added meanwhile is never lost, and a deletion
// drops only the numbers deleted at this station.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ResponsiblePlaceRecord {
    std::int32_t number = 0;  // 6 digits
    ShortString<20> name;     // file code page
};
#pragma pack(pop)
static_assert(sizeof(ResponsiblePlaceRecord) == 25);

// <data directory>\DKPC01.DAT
std::string ResponsiblePlacesFileName();

class TOMItem : public TBaseObject {
public:
    std::int32_t number = 0;
    std::int32_t position = 0;  // record number in the file as last read
    ResponsiblePlaceRecord record;
};

class TSeznamOM : public TAccessCollection {
public:
    // Reads the file, creating it empty when missing.
    TSeznamOM();
    // Rewrites the file when a deletion was asked for.
    ~TSeznamOM() override;

    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    // " " + the number right-aligned in 6 + " " + the name.
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    std::int32_t RecordSize() override { return sizeof(ResponsiblePlaceRecord); }

    // Under the update lock: the file re-read, the numbers deleted here
    // dropped, the rest sorted by number (stably) and written back.
    void RewriteFile();

    bool Contains(std::int32_t number);
    // The name (file code page); empty when no place has the number.
    std::string NameOf(std::int32_t number);
    // The record of the place at a 0-based list index.
    void ReadRecord(std::int32_t index, ResponsiblePlaceRecord& buffer);
    std::int32_t IndexOfNumber(std::int32_t number);

    // A deletion was asked for: the file is rewritten when the list goes.
    bool DeletionAsked = false;

private:
    // The list anew from the file's records, without the numbers deleted here.
    void Load(const std::vector<ResponsiblePlaceRecord>& records);

    std::set<std::int32_t> deletedHere_;
    std::int32_t editedPosition_ = -1;  // -1: a new place
    std::int32_t editedNumber_ = 0;
    ResponsiblePlaceRecord taken_;  // the record taken out for a deletion or an edit
};

// The records of a file's bytes (a trailing partial record is ignored).
std::vector<ResponsiblePlaceRecord> ParseResponsiblePlaces(std::string_view bytes);

// The shared list; null while none is open.
extern std::unique_ptr<TSeznamOM> ResponsiblePlaces;
void OpenResponsiblePlaces();
void CloseResponsiblePlaces();

}  // namespace kavlen
