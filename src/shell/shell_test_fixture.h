#pragma once
// A firm's data directory for the main-window tests and the start-time
// benchmark: drives C and F on one fresh folder, the program directory
// C:\PRG\ with its text parameter file, the company data directory F:\FIRMA
// with a warehouse list, and (when asked) an installation period.

#include <cstdio>
#include <fstream>
#include <string>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/param_record.h"
#include "platform/host_path.h"
#include "shell/installers/subsystem_hooks.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen::testing {

// Installs every subsystem's hooks as the program does, but for a test firm
// without the accounting system's partner file: its absence would end the
// start, so the loading skips the partner register.
inline void InstallHooksForTestFirm() {
    InstallSubsystemHooks();
    CodeListLoadingCalls.openPartnerRegister = nullptr;
}

// KAVLEN.PAR of the program directory: the firm's headings and switches.
// With periodLock the firm's period-lock switch (line 13) is on.
inline void WriteParFile(const std::string& hostPath, bool periodLock = false) {
    std::ofstream out(hostPath, std::ios::binary);
    out << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n12345678\r\nCZ12345678\r\nNova firma\r\n0\r\n0\r\n0\r\n0\r\n"
        << (periodLock ? "1" : "0") << "\r\n";
}

// KAVLEN.RES of the program directory without blocks.
inline void WriteEmptyTextBlocks(const std::string& hostPath) {
    std::ofstream(hostPath, std::ios::binary).write("\x04\0\0\0", 4);
}

// KVC04.DAT with warehouses 01/001 .. 01/<count>, named "Sklad <n>".
inline void WriteWarehouses(const std::string& hostPath, int count) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= count; ++n) {
        WarehouseFileRecord record{};
        record.code = "01/" + IntToStrZero(n, 3);
        record.name = "Sklad " + std::to_string(n);
        record.plant = 1;
        record.centre = static_cast<std::int16_t>(n);
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
    }
}

// KS3PAR.000 with the installation's current period (month 0: none chosen).
inline void WritePeriod(int month, int year2) {
    SetParamRecordDefaults(ParamRecord());
    ReleaseParamFile();
    if (!LockParamFile()) return;
    ParamRecord().currentMonth = static_cast<std::int16_t>(month);
    ParamRecord().currentYear = static_cast<std::int16_t>(year2);
    WriteParamFile();
}

}  // namespace kavlen::testing
