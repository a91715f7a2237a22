// Regions and districts of the oil and packaging report from TARMEK.INI.

#include "codelists/own_lists/oil_report_regions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/config_test_fixture.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

class OilRegionsTest : public testing::ConfigTest {};

TEST_F(OilRegionsTest, WithoutTheFileEveryCodeIsWrongAndEveryNameEmpty) {
    // Removing a file that is not there is no error, so the test does not depend on what the
    // fixture left.
    std::filesystem::remove(HostPath(TarmekIniFileName()));
    for (const char* code : {"CZ", "CZ010", ""}) {
        EXPECT_FALSE(IsRegionCode(code)) << code;
        EXPECT_FALSE(IsDistrictCode(code)) << code;
        EXPECT_EQ(RegionName(code), "") << code;
        EXPECT_EQ(DistrictName(code), "") << code;
    }
}

TEST_F(OilRegionsTest, RegionsAndDistrictsByCode) {
    // Binary mode keeps the CR LF line ends exactly as written here.
    std::ofstream(HostPath(TarmekIniFileName()), std::ios::binary)
        << "[Kraj]\r\nCZ01=Hlavni mesto Praha\r\nCZ02=Stredocesky kraj s velmi dlouhym nazvem\r\n"
           "[Okres]\r\nCZ021=Benesov\r\n";
    // "cz02" is found despite its case, and its name is cut to 30 characters. "CZ021" exists only
    // as a district: the region entry CZ02 must not match it as a prefix, nor may one section
    // answer for the other. "CZ99" is in neither.
    struct Case {
        const char* code;
        bool region, district;
        const char* regionName;
        const char* districtName;
    } cases[] = {{"CZ01", true, false, "Hlavni mesto Praha", ""},
                 {"cz02", true, false, "Stredocesky kraj s velmi dlouh", ""},
                 {"CZ021", false, true, "", "Benesov"},
                 {"CZ99", false, false, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsRegionCode(c.code), c.region) << c.code;
        EXPECT_EQ(IsDistrictCode(c.code), c.district) << c.code;
        EXPECT_EQ(RegionName(c.code), c.regionName) << c.code;
        EXPECT_EQ(DistrictName(c.code), c.districtName) << c.code;
    }
}

}  // namespace
}  // namespace kavlen
