// The report layout dialogs of the settings menu in the English interface.

#include "windows/sales/cash_desk/receipt_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/dialogs/layout_test_support.h"
#include "ui/screen/english_test_support.h"

namespace kavlen {
namespace {

// Their English texts, longer than the Czech ones, are not cut.
TEST(ReceiptSettingsTest, TheReportLayoutDialogsKeepTheirEnglishTextsWhole) {
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    TInst204 layout(nullptr);
    EXPECT_EQ(testing::ShowAndCheckLayout(&layout, "inst204_english"), std::vector<std::string>{});
    TInstInvent inventory(nullptr);
    EXPECT_EQ(testing::ShowAndCheckLayout(&inventory, "inst_invent_english"),
              std::vector<std::string>{});
}

}  // namespace
}  // namespace kavlen
