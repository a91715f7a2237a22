#pragma once
// The workshop's vehicles register Vozidla.Dat (VehicleRecord, one file for
// the firm, records by number from 0, no header) and the machine-repair
// list of one vehicle over the years.
//
// TVozidla: the vehicles in use, sorted by VehicleKey without duplicates
// (of two records with one key only the first is listed). Deleting only
// clears the record's in-use byte; the file is never compacted. A new
// vehicle is appended under the exclusive append lock of the file
// (append_lock.h), so two stations adding vehicles at once each get their
// own record.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "agendas/job_sheets/job_sheet_records.h"
#include "base/access_collection.h"
#include "base/lookup_collection.h"
#include "base/storage/std_file.h"

namespace kavlen {

std::string VehicleFileName();

// The customer in four digits with leading zeros and the plate without
// blanks, upper-cased, cut to 16 characters (file code page).
std::string VehicleKey(std::int32_t customer, std::string_view plate);

struct VehicleItem {
    std::string key;
    VehicleRecord record;
    std::int32_t recordNumber;
};

class TVozidla : public TAccessCollection {
public:
    TVozidla();
    ~TVozidla() override;

    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void FreeItem(Item item) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    // Customer in 4, the partner's name, three blanks, the plate.
    void GetText(std::int32_t index, std::string& line) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(VehicleRecord); }

    const VehicleItem& At(std::int32_t index) const { return *ItemAt<VehicleItem>(index); }
    // The vehicle of the customer and plate (by key); null when none.
    const VehicleItem* Find(std::int32_t customer, std::string_view plate);

private:
    TStdFile file_;
    VehicleRecord buffer_{};
    std::int32_t position_ = -1;  // record number of the vehicle taken out
};

// The plates of one customer's vehicles in the global list.
class TLookupVozidla : public TLookupColl {
public:
    explicit TLookupVozidla(std::int32_t customer);
    // The typed text left-justified in 12; the first line when not found.
    void Locate(std::string_view text) override;
};

extern std::unique_ptr<TVozidla> VehicleList;
void OpenVehicleList();
void CloseVehicleList();

// A job sheet of the machine-repair list.
struct MachineRepair {
    int year;  // two digits
    JobSheetRecord record;
};
// Every job sheet of the customer and the plate (exactly), the years from
// 00 up to the working year whose file exists, ordered by year and number.
std::vector<MachineRepair> MachineRepairs(std::int32_t customer, std::string_view plate);

}  // namespace kavlen
