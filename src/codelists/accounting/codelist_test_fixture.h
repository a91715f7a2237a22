#pragma once
// A test base for code-list tests over the accounting system's tables: drives
// C and F mapped to a fresh folder, definitions in "F:\QD\", data in
// "F:\VJ\" (build tables there with rda_fixture_test_support.h), and every
// program-wide list of the accounting tables freed again at the end.

#include <filesystem>

#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/pick_lists.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"

namespace kavlen::testing {

class AccountingTablesTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProductFolder = "F:\\QD\\";
        VjDataDirectory = "F:\\VJ\\";
        SetAccountingPaths(ProductFolder, VjDataDirectory);
        SingleEntryBookkeeping = false;
        GlobalSettings = GlobalIniSettings{};
        ResetUnreadableTableReports();
        ForgetCurrencyTables();
        std::filesystem::create_directories(HostPath("F:\\VJ"));
        std::filesystem::create_directories(HostPath("F:\\QD"));
    }
    void TearDown() override {
        FreeCentres();
        FreeMaterialGroupNames();
        FreeBankAccounts();
        FreeJobs();
        FreeCashDesks();
        FreeChartOfAccounts();
        FreePerformances();
        FreeCostStructure();
        SetAccountingPaths("\\QD\\", "");
        GlobalSettings = GlobalIniSettings{};
        CoreTest::TearDown();
    }

    MappedDrives drives;
};

}  // namespace kavlen::testing
