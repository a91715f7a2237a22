#pragma once
// A firm's data directory for the stock-document tests: drives C and F on a
// fresh folder, F:\FIRMA with the year folder of March 2026, station letter
// "A", no pauses between lock attempts. Child processes call SetUpStation
// to stand on the same directory (the drive map comes with the environment).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codelists/own_lists/movement_types.h"
#include "core/config_test_fixture.h"
#include "core/program/document_record.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen::testing {

inline void SetUpStation() {
    DataDirectory = "F:\\FIRMA";
    UserLetter = "A";
    PeriodSettings.storedUserLetter = UserLetter;  // the station's own data
    SetPeriod(3, 2026);
    LockRetryDelay = 0;
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
}

// A movement record of document `number`: the header (ordinal 1) or a line.
inline DocumentRecord Movement(std::int32_t number, int ordinal, int type = 5,
                               std::int32_t warehouse = 1001) {
    DocumentRecord r{};
    TDocumentFile::InitRecord(r);
    r.flags = kDocMovement;
    r.ordinal = static_cast<std::uint8_t>(ordinal);
    r.number = number;
    r.warehouse = warehouse;
    r.movementType = static_cast<std::uint8_t>(type);
    r.firm = 12;
    return r;
}

inline std::string DocumentHost() {
    return HostPath(DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter));
}
inline std::string IndexHost() {
    return HostPath(DocumentIndexFileName(
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)));
}

inline std::vector<DocumentIndexRecord> IndexEntries() {
    std::ifstream in(IndexHost(), std::ios::binary);
    std::vector<DocumentIndexRecord> entries;
    DocumentIndexRecord e{};
    while (in.read(reinterpret_cast<char*>(&e), sizeof e)) entries.push_back(e);
    return entries;
}

// Writes records as they stand (no registry) to the month's document file.
inline void WriteDocumentRecords(const std::vector<DocumentRecord>& records) {
    std::ofstream out(DocumentHost(), std::ios::binary | std::ios::trunc);
    for (const DocumentRecord& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

// KVC01.DAT of the company with the types given as (code, characteristic),
// loaded as the program-wide list; a cash sale (5) asks for its cash desk.
inline void UseMovementTypes(const std::vector<std::pair<int, int>>& types) {
    std::ofstream out(HostPath(DataDirectory + "\\KVC01.DAT"), std::ios::binary | std::ios::trunc);
    for (const auto& [code, characteristic] : types) {
        MovementTypeRecord r{};
        r.code = static_cast<std::uint16_t>(code);
        r.name = "Druh " + std::to_string(code);
        r.characteristic = static_cast<std::uint16_t>(characteristic);
        if (characteristic == 5) r.headerMask = kHeaderCashDesk;
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    out.close();
    FreeMovementTypes();
    LoadMovementTypes();
}

// Every running station holds the semaphore file open, so that the others
// never take themselves for alone in the network.
inline void HoldSemaphore(FileVar& semaphore) {
    const std::string name = DataDirectory + "\\KAVLEN.SEM";
    AssignFile(semaphore, name);
    if (ResetFile(semaphore) != 0) RewriteFile(semaphore);
}

class DocumentTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        SetUpStation();
        CreateDocumentFile();
        std::ofstream(HostPath(DataDirectory + "\\KAVLEN.SEM"), std::ios::binary);
    }
    void TearDown() override {
        CloseMonthDocumentFile();
        FreeMovementTypes();
        ConfigTest::TearDown();
    }
};

}  // namespace kavlen::testing
