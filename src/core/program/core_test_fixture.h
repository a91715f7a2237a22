/*
 * SetPeriod fills the working period as one matching set, and CoreTest::SetUp assigns the globals
 * before each test, ending with the period 3/2007. DataDirectory has to be assigned before
 * SetPeriod runs, because the year directory is composed from it. TearDown puts back only
 * DataDirectory; the other globals keep what a test left in them until the next SetUp overwrites
 * them.
 */
#pragma once
// Test fixture for the program-wide values: every test starts from the values
// a fresh program has, with a working period chosen by the test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/exchange_rate.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "testing/mapped_drives.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {

// Sets the working period the way the month and year choice does.
inline void SetPeriod(int month, int year) {
    WorkingPeriod.Month = month;
    WorkingPeriod.MonthText = IntToStrZero(month, 2);
    // A month of 0 or less gets eight blanks in place of a name, and a real name is cut to eight
    // characters.
    WorkingPeriod.MonthNameText = month <= 0 ? Spaces(8) : MonthName(month).substr(0, 8);
    WorkingPeriod.Year = year;
    WorkingPeriod.Year2 = year % 100;
    WorkingPeriod.YearText2 = IntToStrZero(year % 100, 2);
    WorkingPeriod.YearText4 = IntToStrZero(year, 4);
    // Reads YearText2, so it must come after it. The path is fixed here: a test that changes
    // DataDirectory later must call SetPeriod again before this field follows.
    WorkingPeriod.YearDataDir = YearDataDir(WorkingPeriod.YearText2);
    WorkingPeriod.ItemKeyType = ItemKeyTypeForPeriod(year, month);
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDataDirectory_ = DataDirectory;
        DataDirectory = "F:\\FIRMA";
        ProgramOptionsLow = 1;
        ProgramOptionsHigh = 0;
        SiteCode.clear();
        SatelliteMode = SinglePlantMode = ReservedMode = false;
        UserLetter = "1";
        FirmLine.clear();
        SecurityLevel = 0;
        UnitNames = {};
        PeriodSettings = {};
        ItemKeyConfig = {};
        CurrentWarehouse = "01/005";
        BusinessConfig = {};
        VatKinds = {};
        ResetVatRateTables();
        ExchangeRateSheet = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
        AccountingDataDirectory = "F:\\UCTO\\";
        XwDataDirectory = "F:\\XW\\";
        ProductDirectoryMode = false;
        ModemInputPathSetting.clear();
        SetPeriod(3, 2007);
    }
    void TearDown() override { DataDirectory = savedDataDirectory_; }

private:
    std::string savedDataDirectory_;
};

}  // namespace kavlen::testing
