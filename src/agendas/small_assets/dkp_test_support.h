#pragma once
// A firm on mapped drives with the working year's data folder, for the DKP
// tests, and builders of items, movements and state files.

#include <memory>
#include <string>
#include <vector>

#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/files/file_helpers.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {

struct Side {
    int plant, centre, place, inventory;
};

inline DkpStateRecord Item(Side s, const char* name, double quantity, double price,
                           int included = 107) {
    DkpStateRecord r{};
    r.key = *MakeDkpKey(s.plant, s.centre, s.place, s.inventory);
    r.plant = static_cast<std::int16_t>(s.plant);
    r.centre = static_cast<std::int16_t>(s.centre);
    r.place = s.place;
    r.inventory = s.inventory;
    r.name = name;
    r.unitPrice = price;
    r.quantity = quantity;
    r.value = quantity * price;
    r.included = static_cast<std::uint16_t>(included);
    return r;
}

inline DkpMovementRecord Move(int type, Side from, double quantity, double price = 0,
                              const char* name = "", Side to = {0, 0, 0, 0}, int included = 307) {
    DkpMovementRecord m{};
    m.type = static_cast<std::uint8_t>(type);
    m.plant = static_cast<std::int16_t>(from.plant);
    m.centre = static_cast<std::int16_t>(from.centre);
    m.place = from.place;
    m.inventory = from.inventory;
    m.name = name;
    m.unitPrice = price;
    m.quantity = quantity;
    m.toPlant = static_cast<std::int16_t>(to.plant);
    m.toCentre = static_cast<std::int16_t>(to.centre);
    m.toPlace = to.place;
    m.toInventory = to.inventory;
    m.included = static_cast<std::uint16_t>(included);
    return m;
}

inline void WriteState(const std::string& month, const std::string& year,
                       const std::vector<DkpStateRecord>& items) {
    ForceFileDir(DkpMonthFileName(month, year));
    TDKPStateFile state;
    state.Init(month, year);
    state.LockWhole();
    for (DkpStateRecord r : items) state.Store(&r, false);
    state.UnlockWhole();
    state.CloseIS();
}

inline void WriteMovements(const std::vector<DkpMovementRecord>& moves) {
    TDKPMovementFile file;
    file.InitEntered();
    for (const DkpMovementRecord& m : moves) {
        file.Record = m;
        file.WriteAt(file.FileSize());
    }
    file.Done();
}

// The places file holding one place.
inline void WriteResponsiblePlace(std::int32_t number, const char* name) {
    ResponsiblePlaceRecord place{};
    place.number = number;
    place.name = name;
    ForceFileDir(ResponsiblePlacesFileName());
    WriteFileBytes(HostPath(ResponsiblePlacesFileName()),
                   std::string(reinterpret_cast<const char*>(&place), sizeof place));
}

class DkpTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        drives_ = std::make_unique<MappedDrives>();
        CreateFolder("F:\\FIRMA");
        CreateFolder(WorkingPeriod.YearDataDir);
    }
    void TearDown() override {
        drives_.reset();
        CoreTest::TearDown();
    }
    std::unique_ptr<MappedDrives> drives_;
};

}  // namespace kavlen::testing
