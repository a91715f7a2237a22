/*
 * Keeps the responsible places as a list sorted by number over a file that several stations may
 * change. Additions and changed edits go to the file at once through UpdatePlaces, after which the
 * list is loaded again from what was written. Deletions are only remembered in deletedHere_ and
 * reach the file when the list is destroyed. An edit or deletion starts with TakeOut and a new
 * place with SetNew; TakeIn relies on the position and number they leave behind.
 */
#include "agendas/small_assets/dkp_responsible_places.h"

#include <algorithm>
#include <cstring>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/data_file_names.h"
#include "platform/file_system.h"

namespace kavlen {

std::unique_ptr<TSeznamOM> ResponsiblePlaces;

namespace {

constexpr std::size_t kRecordSize = sizeof(ResponsiblePlaceRecord);

std::string Bytes(const std::vector<ResponsiblePlaceRecord>& records) {
    std::string bytes(records.size() * kRecordSize, '\0');
    if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

// Reads the file under its update lock, changes the records and writes them
// back; the records as written, or nothing after an error (reported).
std::vector<ResponsiblePlaceRecord> UpdatePlaces(
    const std::function<void(std::vector<ResponsiblePlaceRecord>&)>& change) {
    std::vector<ResponsiblePlaceRecord> written;
    const std::string name = ResponsiblePlacesFileName();
    // The change works on the content handed in under the lock, not on the list in memory. The
    // same records are kept in written, so the caller can load exactly what went into the file.
    const int rc = UpdateWholeFile(name, {}, [&](const std::string& current) {
        written = ParseResponsiblePlaces(current);
        change(written);
        return Bytes(written);
    });
    if (rc != 0) {
        ShowIOError(name, rc);
        written.clear();
    }
    return written;
}

}  // namespace

std::string ResponsiblePlacesFileName() {
    return DataDirectory + "\\DKPC01.DAT";
}

std::vector<ResponsiblePlaceRecord> ParseResponsiblePlaces(std::string_view bytes) {
    // Whole division drops a partial record: 60 bytes give two records of 25, and the last 10
    // bytes are left.
    std::vector<ResponsiblePlaceRecord> records(bytes.size() / kRecordSize);
    if (!records.empty())
        std::memcpy(static_cast<void*>(records.data()), bytes.data(), records.size() * kRecordSize);
    return records;
}

TSeznamOM::TSeznamOM() : TAccessCollection(20, 10) {
    const std::string name = ResponsiblePlacesFileName();
    if (!FileOrFolderExists(name)) {
        // Made under the update lock, never over a file another station made meanwhile.
        Load(UpdatePlaces([](std::vector<ResponsiblePlaceRecord>&) {}));
        return;
    }
    std::string bytes;
    if (const int rc = ReadWholeFile(name, bytes); rc != 0) ShowIOError(name, rc);
    Load(ParseResponsiblePlaces(bytes));
}

TSeznamOM::~TSeznamOM() {
    // DeletionAsked is set even when the answer was No; the rewrite then drops nothing for it but
    // still sorts the file.
    if (DeletionAsked) RewriteFile();
    FreeAll();
}

void TSeznamOM::Load(const std::vector<ResponsiblePlaceRecord>& records) {
    FreeAll();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The file still holds these records until the rewrite, so each reload has to pass over
        // them. The position stays the index in the file, counting the skipped ones.
        if (deletedHere_.count(std::int32_t{records[i].number}) != 0) continue;
        auto* item = new TOMItem;
        item->number = records[i].number;
        item->position = static_cast<std::int32_t>(i);
        item->record = records[i];
        std::int32_t at = 0;
        // Search gives the place to insert at, and the loop moves it past equal numbers. File
        // numbers 5, 7, 5 become 5, 5, 7 with positions 0, 2, 1.
        Search(&item->number, at);
        while (at < Count() && ItemAt<TOMItem>(at)->number == item->number)
            ++at;  // added order among equals
        AtInsert(at, item);
    }
}

int TSeznamOM::Compare(Key key1, Key key2) {
    // Comparing instead of subtracting avoids overflow for numbers far apart.
    const std::int32_t a = *static_cast<const std::int32_t*>(key1);
    const std::int32_t b = *static_cast<const std::int32_t*>(key2);
    return a < b ? -1 : (a > b ? 1 : 0);
}

TSortedCollection::Key TSeznamOM::KeyOf(Item item) {
    // The key points into the item itself, so a number must not be changed while its item is in
    // the sorted list.
    return &static_cast<TOMItem*>(item)->number;
}

void TSeznamOM::GetText(std::int32_t index, std::string& line) {
    const auto* item = ItemAt<TOMItem>(index);
    line = " " + IntToStrWidth(item->number, 6) + " " + item->record.name.Str();
}

bool TSeznamOM::ConfirmDelete(void* record) {
    // Set before the question is put, so it records the asking and not the answer.
    DeletionAsked = true;
    return TAccessCollection::ConfirmDelete(record);
}

void TSeznamOM::SetNew(void* record) {
    std::memset(record, 0, kRecordSize);
    // A position of -1 tells TakeIn that the record is new.
    editedPosition_ = -1;
    editedNumber_ = 0;
}

void TSeznamOM::TakeOut(std::int32_t index, void* record) {
    // Position, number and record are copied before AtFree removes the item. TakeIn needs all
    // three to find the file record again and to see whether anything was changed.
    const auto* item = ItemAt<TOMItem>(index);
    editedPosition_ = item->position;
    editedNumber_ = item->number;
    taken_ = item->record;
    std::memcpy(record, &item->record, kRecordSize);
    // A deletion keeps the record in the file until the rewrite; a place
    // taken out for an edit comes back through TakeIn.
    deletedHere_.insert(item->number);
    AtFree(index);
}

void TSeznamOM::TakeIn(void* record) {
    ResponsiblePlaceRecord r;
    std::memcpy(static_cast<void*>(&r), record, kRecordSize);
    const std::int32_t position = editedPosition_;
    const std::int32_t oldNumber = editedNumber_;
    const bool isEdit = position >= 0;
    // Back in the list: its number (and an edited place's old one) no longer counts as deleted.
    deletedHere_.erase(std::int32_t{r.number});
    if (isEdit) deletedHere_.erase(oldNumber);
    // All 25 bytes are compared. When they are equal the file is neither locked nor written, and
    // the item returns with its old position.
    if (isEdit && std::memcmp(&r, &taken_, kRecordSize) == 0) {
        // Unchanged (an edit left with Cancel, a deletion answered No): back into the list only.
        auto* item = new TOMItem;
        item->number = r.number;
        item->position = position;
        item->record = r;
        Insert(item);
        editedPosition_ = -1;
        return;
    }
    // The erase above has already taken the number out of deletedHere_, so DeletionAsked decides
    // here.
    const bool replacesDeleted = !isEdit && DeletionAsked;
    const auto records = UpdatePlaces([&](std::vector<ResponsiblePlaceRecord>& places) {
        if (isEdit) {
            // In place: at its position while that still holds it, else where the number now is.
            std::size_t at = static_cast<std::size_t>(position);
            // Another station may have rewritten and sorted the file since it was read: a place
            // read at position 2 may now be at 0. The old number is searched for, because an edit
            // may change the number.
            if (at >= places.size() || places[at].number != oldNumber) {
                at = places.size();
                for (std::size_t i = 0; i < places.size(); ++i)
                    if (places[i].number == oldNumber) {
                        at = i;
                        break;
                    }
            }
            // The return leaves only the change function. An edited place no longer in the file
            // goes on to push_back and is added at the end.
            if (at < places.size()) {
                places[at] = r;
                return;
            }
        } else if (replacesDeleted) {
            // A number deleted here and entered anew: the old record goes now.
            std::erase_if(places,
                          [&](const ResponsiblePlaceRecord& p) { return p.number == r.number; });
        }
        places.push_back(r);
    });
    editedPosition_ = -1;
    // Loading what was written brings in other stations' places and gives every item its present
    // position.
    Load(records);
    // The place may have moved in the sorted list, so it is looked up again; 0 stands in when it
    // is not found.
    Current = std::max(0, IndexOfNumber(r.number));
}

void TSeznamOM::RewriteFile() {
    UpdatePlaces([&](std::vector<ResponsiblePlaceRecord>& places) {
        std::erase_if(places, [&](const ResponsiblePlaceRecord& p) {
            return deletedHere_.count(std::int32_t{p.number}) != 0;
        });
        // The stable sort keeps records with equal numbers in file order, the order Load gives
        // them too.
        std::stable_sort(places.begin(), places.end(),
                         [](const ResponsiblePlaceRecord& a, const ResponsiblePlaceRecord& b) {
                             return a.number < b.number;
                         });
    });
    // With both reset, a rewrite called directly is not repeated by the destructor.
    deletedHere_.clear();
    DeletionAsked = false;
}

std::int32_t TSeznamOM::IndexOfNumber(std::int32_t number) {
    std::int32_t at = 0;
    // Search sets at even when the number is absent, so only its answer tells a hit from an
    // insertion point.
    return Search(&number, at) ? at : -1;
}

bool TSeznamOM::Contains(std::int32_t number) {
    return IndexOfNumber(number) >= 0;
}

std::string TSeznamOM::NameOf(std::int32_t number) {
    const std::int32_t at = IndexOfNumber(number);
    return at < 0 ? std::string() : ItemAt<TOMItem>(at)->record.name.Str();
}

void TSeznamOM::ReadRecord(std::int32_t index, ResponsiblePlaceRecord& buffer) {
    buffer = ItemAt<TOMItem>(index)->record;
}

void OpenResponsiblePlaces() {
    // The new list reads the file before an old one is destroyed, and the old one's pending
    // rewrite would come after that read. Users therefore test the pointer first, as
    // ForEachDkpPlace does.
    ResponsiblePlaces = std::make_unique<TSeznamOM>();
}

void CloseResponsiblePlaces() {
    // Destroying the list is what carries out pending deletions in the file.
    ResponsiblePlaces.reset();
}

}  // namespace kavlen
