#pragma once
// "Konverze DKP do DBF" (708): the working month's small assets in use as
// DKP.DBF (8 fields) and the responsible places as OdpoMi.DBF (2 fields) in
// the same folder. Each table is written under a passing name and put in
// place only when whole.
//
// The register lives above the report layer: it fills DkpRegisterReaderCalls at
// start-up. Until it does, the export says the register is missing.

#include <cstdint>
#include <functional>
#include <string>

namespace kavlen {

struct DkpExportItem {
    std::int32_t plant = 0;
    std::int32_t centre = 0;
    std::int32_t place = 0;  // responsible place
    std::int32_t inventory = 0;
    std::string name;  // file code page
    long double unitPrice = 0;
    long double quantity = 0;
    std::uint16_t included = 0;  // MMYY
};

struct DkpRegisterReaderCallTable {
    // Opens the working month's state, says how many items it holds and
    // hands them over in key order; `visit` answers false to stop.
    std::function<void(const std::function<void(std::int32_t count)>& counted,
                       const std::function<bool(const DkpExportItem&)>& visit)>
        forEachItem;
    // The responsible places in number order (number, name in the file code page).
    std::function<void(const std::function<bool(std::int32_t, const std::string&)>& visit)>
        forEachPlace;
};
extern DkpRegisterReaderCallTable DkpRegisterReaderCalls;

// False after "Evidence DKP není k dispozici" while the register has not
// filled DkpRegisterReaderCalls.
bool DkpRegisterAvailable();
// "<data directory>\MODO\DKP.DBF", the name the file dialog proposes.
std::string DkpTableProposedName();
// The two tables: `name` (screen text) and OdpoMi.DBF beside it, texts in
// DBF coding 0-4. Command 708 (windows/reports/exports/dbf_export_commands.h)
// asks, then writes.
void WriteDkpTables(const std::string& name, int coding);

}  // namespace kavlen
