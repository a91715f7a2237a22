#include "ui/month_choice.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

TEST(MonthChoice, StartsWithTheWorkingMonthAndSurvivesADamagedOne) {
    // A damaged parameter file can give any month; none is preset then.
    for (auto [month, preset] : {std::pair{3, 0b100}, std::pair{40, 0}}) {
        testing::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
        std::uint16_t months = 0xFFFF;
        EXPECT_TRUE(ChooseMonths(months, month, 0, "Mesice"));
        EXPECT_EQ(months, preset) << month;
    }
}

}  // namespace
}  // namespace kavlen
