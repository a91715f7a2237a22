#pragma once
// Test fixture for the configuration files: drives C and F on one fresh
// folder, the company data directory F:\FIRMA and the program directory
// C:\PRG\, every setting back at its start value.

#include <filesystem>
#include <string>

#include "base/files/shared_access.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "core/cash_desk_ini.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/core_test_fixture.h"
#include "core/program/period_lock.h"
#include "core/program_ini.h"

namespace kavlen::testing {

inline void ResetConfiguration() {
    DataDirectory = "F:\\FIRMA";
    ProgramDirectory = "C:\\PRG\\";
    ParamValues = ParamFileValues{};
    GlobalSettings = GlobalIniSettings{};
    Ks3ParConfig = Ks3ParSettings{};
    InvoiceTexts = InvoiceTextSettings{};
    CashDeskConfig = CashDeskSettings{};
    FreePaymentCardList();
    CloseProgramIni();
    ReleaseParamFile();
    PeriodLock = 0;
    PeriodLockCalls.periodState = nullptr;
    ParamFileCalls.applyInstallationPeriod = nullptr;
    LockRetryDelay = 0;
    NoBeepFlag = 0;
    UILanguage = 0;
    ScreenCodePage = 2;
    ScaleBy = 100;
    SalesPriceLevelCount = 1;
    WorkDriveLetter = "C";
    SingleEntryBookkeeping = false;
    AccountingDataDirectory = VjDataDirectory = ProductFolder = XwDataDirectory = "";
    SetParamRecordDefaults(ParamRecord());
}

class ConfigTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetConfiguration();
        std::filesystem::create_directories(drives_.File("FIRMA"));
        std::filesystem::create_directories(drives_.File("PRG"));
    }
    void TearDown() override {
        ResetConfiguration();
        LockRetryDelay = 100;
        CoreTest::TearDown();
    }
    // Host path of a file under the drives' folder ("FIRMA/KAVLEN.INI").
    std::string File(const std::string& relative) const { return drives_.File(relative); }

    MappedDrives drives_;
};

}  // namespace kavlen::testing
