/*
 * Keeps the vehicle register in memory as a sorted list over its data file and writes accepted
 * changes straight to that file. The constructor loads the records once, so additions by other
 * stations show up only after OpenVehicleList builds the list again. Editing starts with SetNew or
 * TakeOut and ends with TakeIn or ConfirmDelete; between them position_ holds the record number,
 * or -1 for a new vehicle. MachineRepairs works apart from the list and reads the job sheet files
 * of the years directly.
 */
#include "agendas/job_sheets/vehicles.h"

#include <algorithm>
#include <cstring>

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/files/program_values.h"
#include "base/storage/append_lock.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"

namespace kavlen {

std::unique_ptr<TVozidla> VehicleList;

std::string VehicleFileName() {
    return DataDirectory + "\\Vozidla.Dat";
}

// Customer 12 with "abc 12" gives "0012ABC12". Four digits leave 12 characters for the plate, so
// two longer plates of one customer that agree in their first 12 nonblank characters share a key.
std::string VehicleKey(std::int32_t customer, std::string_view plate) {
    std::string key = IntToStrZero(customer, 4);
    for (char c : plate)
        if (c != ' ') key += c;
    key = UpperStr(key);
    if (key.size() > 16) key.resize(16);
    return key;
}

TVozidla::TVozidla() : TAccessCollection(10, 10) {
    const std::string path = VehicleFileName();
    EnsureSharedFile(path);
    file_.Init(path, &buffer_, sizeof buffer_);
    const std::int32_t size = file_.FileSize();
    // Deleted records are skipped but still counted in n, so recordNumber remains the place in the
    // file even where it differs from the list index.
    for (std::int32_t n = 0; n < size && file_.OK(); ++n) {
        file_.ReadRecAt(n, &buffer_);
        if (!file_.OK() || buffer_.inUse == 0) continue;
        auto* item =
            new VehicleItem{VehicleKey(buffer_.customer, buffer_.plate.View()), buffer_, n};
        std::int32_t index = 0;
        if (Search(&item->key, index)) {
            delete item;  // the first record of a key is listed
            continue;
        }
        // The failed Search has left in index the place that keeps the list sorted.
        AtInsert(index, item);
    }
    CreateCache(50);
}

// The items are freed here because a base class destructor could no longer reach the FreeItem
// override.
TVozidla::~TVozidla() {
    FreeAll();
    FreeCache();
    file_.CloseSilently();
}

int TVozidla::Compare(Key key1, Key key2) {
    const int c =
        static_cast<const std::string*>(key1)->compare(*static_cast<const std::string*>(key2));
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

TVozidla::Key TVozidla::KeyOf(Item item) {
    return &static_cast<VehicleItem*>(item)->key;
}

void TVozidla::FreeItem(Item item) {
    delete static_cast<VehicleItem*>(item);
}

void TVozidla::SetNew(void* record) {
    auto& r = *static_cast<VehicleRecord*>(record);
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.inUse = 1;
    position_ = -1;
}

// The record number is noted for the later write. TakeIn inserts an item in every case, so the one
// taken out must not remain in the list.
void TVozidla::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &At(index).record, sizeof(VehicleRecord));
    position_ = At(index).recordNumber;
    TAccessCollection::TakeOut(index, record);
}

void TVozidla::GetRecord(std::int32_t index, void* record) {
    std::memcpy(record, &At(index).record, sizeof(VehicleRecord));
}

// Puts the edited vehicle back under a freshly built key, since customer or plate may have
// changed. An existing vehicle that was not accepted is listed again without a write, so the
// caller must pass the record as it should then appear.
void TVozidla::TakeIn(void* record) {
    auto& r = *static_cast<VehicleRecord*>(record);
    if (IsNew || position_ < 0) {
        file_.Reopen();
        // The lock must cover both the size and the write, as the size is the new record's number:
        // with 5 records numbered 0 to 4, the new one becomes 5.
        AppendLock lock(file_);
        position_ = file_.FileSize();
        file_.WriteRecAt(position_, &r);
    } else if (Accepted) {
        file_.WriteRecAt(position_, &r);
    }
    file_.Reopen();
    auto* item = new VehicleItem{VehicleKey(r.customer, r.plate.View()), r, position_};
    std::int32_t index = 0;
    Search(&item->key, index);
    AtInsert(index, item);
    Current = index;
    position_ = -1;
}

// Needs the position_ set by TakeOut. The record is rewritten in its own place, so the numbers
// held by other items stay valid; a refusal changes neither file nor position_.
bool TVozidla::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    auto& r = *static_cast<VehicleRecord*>(record);
    r.inUse = 0;
    file_.WriteRecAt(position_, &r);
    file_.Reopen();
    position_ = -1;
    return true;
}

void TVozidla::GetText(std::int32_t index, std::string& line) {
    const VehicleRecord& r = At(index).record;
    line = PadLeft(4, std::to_string(r.customer)) + ' ' + PartnerName(r.customer) + "   " +
           std::string(r.plate.View());
}

const VehicleItem* TVozidla::Find(std::int32_t customer, std::string_view plate) {
    const std::string key = VehicleKey(customer, plate);
    std::int32_t index = 0;
    return Search(const_cast<std::string*>(&key), index) ? &At(index) : nullptr;
}

TLookupVozidla::TLookupVozidla(std::int32_t customer) : TLookupColl(20, 1, 12) {
    SetText(kLookupCaptionText, "Vozidla"_kam);
    MustExist = false;
    if (!VehicleList) return;
    for (std::int32_t i = 0; i < VehicleList->Count(); ++i) {
        const VehicleRecord& r = VehicleList->At(i).record;
        if (r.customer == customer)
            AtInsert(Count(), new std::string(PadRight(20, std::string(r.plate.View()))));
    }
}

// Padding makes this a match on the 12-column plate, not on a prefix: "AB" does not find "ABC12".
void TLookupVozidla::Locate(std::string_view text) {
    const std::string wanted = PadRight(12, std::string(text));
    Current = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (LineAt(i).substr(0, 12) == wanted) {
            Current = i;
            return;
        }
}

void OpenVehicleList() {
    // The old list goes first, so its file is closed before the new one opens the same file.
    VehicleList.reset();
    VehicleList = std::make_unique<TVozidla>();
}

void CloseVehicleList() {
    VehicleList.reset();
}

// Compares the plate as stored, without VehicleKey, so "abc12" does not find "ABC12". A read error
// ends only that year and keeps the sheets already found.
std::vector<MachineRepair> MachineRepairs(std::int32_t customer, std::string_view plate) {
    std::vector<MachineRepair> found;
    for (int year = 0; year <= WorkingPeriod.Year2; ++year) {
        if (!FileOrFolderExists(JobSheetFileName(year))) continue;
        TJobSheetFile file(year, TJobSheetFile::ForReading{});
        JobSheetRecord r{};
        while (file.OK() && !file.Eof()) {
            file.ReadSE(&r);
            if (!file.OK()) break;
            if (IsJobSheetActive(r) && r.customer == customer && r.plate.View() == plate)
                found.push_back({year, r});
        }
    }
    return found;  // years ascending, each in key order
}

}  // namespace kavlen
