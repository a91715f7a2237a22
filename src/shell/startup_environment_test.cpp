/*
 * Checks the start-up steps one by one, calling them directly instead of running
 * StartUpEnvironment. The site tests keep its order: the command line first, then
 * ApplySiteOverrides, then ApplySite125 where it applies. Tests that change global settings use
 * the StartUpTest fixture, while the switch parser and the warning text need no configuration and
 * use plain tests.
 */
#include "shell/startup_environment.h"
#include "core/program/business_predicates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/storage/rda_index.h"
#include "base/text/code_page_literal.h"
#include "core/config_test_fixture.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "testing/czech_locale.h"
#include "windows/partners/line_prices.h"

namespace kavlen {
namespace {

// Resets SiteSwitches and RdaHeaderCheck before and after each test, since they are globals and
// one site's forced values would otherwise reach the next test. The base fixture is set up first
// and torn down last.
class StartUpTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        SiteSwitches = SiteSwitchValues{};
        // Site 220's override clears this flag and no override sets it again.
        RdaHeaderCheck = true;
    }
    void TearDown() override {
        SiteSwitches = SiteSwitchValues{};
        RdaHeaderCheck = true;
        ConfigTest::TearDown();
    }
};

TEST(ParseSwitch, TakesOneSwitchOffTheFront) {
    struct Case {
        const char* text;
        bool taken;
        char letter;
        const char* value;
        const char* rest;
    };
    const Case cases[] = {
        {"/F201/U2", true, 'F', "201", "/U2"},
        {"/U2", true, 'U', "2", ""},
        {"-L", true, 'L', "", ""},
        {"$P:OUT.PRN", true, 'P', ":OUT.PRN", ""},
        {"X/F201", false, ' ', "", "X/F201"},
        {"/", true, ' ', "", ""},
        {"//F1", true, ' ', "", "/F1"},
    };
    for (const Case& c : cases) {
        std::string rest = c.text;
        // The question marks show that both outputs are overwritten even when no switch is taken.
        char letter = '?';
        std::string value = "?";
        EXPECT_EQ(ParseSwitch(rest, letter, value), c.taken) << c.text;
        EXPECT_EQ(letter, c.letter) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST_F(StartUpTest, CommandLineSiteUserLetterAndFlag) {
    SiteCode = "001";
    // The first argument lacks a prefix, so the F999 inside it must not be found; the second
    // carries two switches.
    ParseCommandLine({"X/F999", "/f201/U2", "-L"});
    EXPECT_EQ(SiteCode, "201");  // lower case is upper-cased; X/F999 ignored whole
    EXPECT_EQ(UserLetter, "2");
    EXPECT_EQ(ParamRecord().userLetter.Str(), "2");
    EXPECT_TRUE(SatelliteMode);
    EXPECT_TRUE(SiteSwitches.statusFlagL);
    // Has to follow the command line, because site 201 copies the SatelliteMode that "/U2" has
    // just set.
    ApplySiteOverrides();
    EXPECT_TRUE(SiteSwitches.quantityOnlyCarryOver);  // site 201 copies the satellite mode
    EXPECT_TRUE(GlobalSettings.oldPeriodLock);
}

TEST_F(StartUpTest, Site395IsTreatedAs331Everywhere) {
    ParseCommandLine({"/F395"});
    ApplySiteOverrides();
    EXPECT_EQ(SiteCode, "331");
    EXPECT_TRUE(GlobalSettings.cardSalesPrices);
    // 395 is not 476, the one site whose layout is left alone.
    EXPECT_EQ(SiteSwitches.documentPrintLayout, 528);
}

TEST_F(StartUpTest, RemoteTransferIsSwitchedOffAtOtherSitesAndSite220DropsTheHeaderCheck) {
    SiteCode = "220";
    BusinessConfig.remoteTransferOn = true;
    ApplySiteOverrides();
    EXPECT_FALSE(BusinessConfig.remoteTransferOn);
    EXPECT_FALSE(RdaHeaderCheck);
    SiteCode = "172";
    // Switched on again because the run for site 220 has just cleared it.
    BusinessConfig.remoteTransferOn = true;
    ApplySiteOverrides();
    EXPECT_TRUE(BusinessConfig.remoteTransferOn);
    EXPECT_FALSE(SiteSwitches.invoiceFieldsReadOnly);
}

TEST_F(StartUpTest, Site125) {
    ParseCommandLine({"/f125"});
    ApplySiteOverrides();
    ApplySite125();
    EXPECT_EQ(ItemKeyConfig.overrideKeyType, 4);
    EXPECT_EQ(GlobalSettings.f4ItemCodeLength, 8);
    EXPECT_FALSE(SiteSwitches.partnerNumbersFromHighest);
    EXPECT_EQ(ItemKeyConfig.iniMaterialGroupStorage, 2);
}

// TISKTYPCENY: on at site 376 (the INI may switch it on elsewhere), off at
// site 125 whatever the INI says.
TEST_F(StartUpTest, TheSlipsPriceTypeIsPrintedAtSite376AndNeverAtSite125) {
    ParseCommandLine({"/F376"});
    ApplySiteOverrides();
    EXPECT_TRUE(GlobalSettings.slipPrintPriceType);
    // Stands in for the INI step that runs between the two site steps at a real start.
    GlobalSettings.slipPrintPriceType = true;  // [Global] PRODEJKA=TISKTYPCENY
    ParseCommandLine({"/F125"});
    ApplySiteOverrides();
    ApplySite125();
    EXPECT_FALSE(GlobalSettings.slipPrintPriceType);
}

TEST_F(StartUpTest, Site204PricesCustomersFromTheFirstWarehouse) {
    // The order matters: 204 sets the flag, and 206 must then clear it, which proves that it is
    // assigned for each site.
    for (const char* site : {"/F204", "/F206"}) {
        ParseCommandLine({site});
        ApplySiteOverrides();
        EXPECT_EQ(CustomerPricesOfFirstWarehouse, std::string(site) == "/F204") << site;
    }
    // The fixture's own resets do not cover this global.
    CustomerPricesOfFirstWarehouse = false;
}

TEST_F(StartUpTest, Site392ShowsTheRecipeColumnOfTheStockLists) {
    ParseCommandLine({"/F392"});
    ApplySiteOverrides();
    EXPECT_TRUE(SiteSwitches.recipeProduction);
    EXPECT_TRUE(ItemKeyConfig.fiveBlankColumn);
}

TEST(FreeDiskWarning, TextShowsMegabytesWithThreeDecimals) {
    // Three blanks stand before the number: one from the sentence and two from padding 4.999 to
    // seven characters.
    const std::string expected =
        "Disk obsahuje již jen   4.999 MB volného místa. Brzy může nastat situace, že dojde k zahlcení disku !!!"_win
            .str();
    EXPECT_EQ(FreeDiskWarningText(4999), expected);
    testing::CzechNumericLocale czech;
    // Checked only where the Czech locale could be set; its decimal comma must not get into the
    // text.
    if (czech.Active())
        EXPECT_EQ(FreeDiskWarningText(4999), expected) << "the same under a Czech C library locale";
}

TEST_F(StartUpTest, ErrorLogOnTheWorkDriveOrInTheStationFolder) {
    SetErrorLogName();
    EXPECT_EQ(StationErrorLogName, "C:\\KV\\Errors.Txt");
    EXPECT_TRUE(std::filesystem::is_directory(File("KV")));
    WorkDriveLetter = "Q";  // not mapped
    const char* old = std::getenv("STAN");
    // Copied at once, because the pointer from getenv need not survive the changes to the
    // environment below.
    const std::string saved = old ? old : "";
    unsetenv("STAN");
    MessageBoxScript script;
    // Under the script the fatal end arrives as an exception, so the test can go on and look at
    // the box.
    EXPECT_THROW(SetErrorLogName(), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Není nastaven parametr STAN="_win.str());
    setenv("STAN", "0045", 1);
    SetErrorLogName();
    EXPECT_EQ(StationErrorLogName, "\\KV\\STAN004\\Errors.Txt");
    // A variable that was not set before is removed again, not left behind empty.
    if (old)
        setenv("STAN", saved.c_str(), 1);
    else
        unsetenv("STAN");
    WorkDriveLetter = "C";
}

TEST_F(StartUpTest, AnEndWithAnErrorDeletesTheStockTestMarkers) {
    const std::string marker = File("FIRMA/SKLAD.TMS");
    std::ofstream(marker) << "x";
    // Code 0 must leave the marker, so the same file can then show that code 1 deletes it.
    ExitCleanup(0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    ExitCleanup(1);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace kavlen
