/*
 * Plants one own form in the parameter record and fills a combo box before and after the forms are
 * loaded, checking order, count and trimming.
 */
#include "windows/codelists/payment_form_combo.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <cstring>

#include "base/text/code_page_literal.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

class PaymentFormComboTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The parameter record is global, so each test starts from an empty one.
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        FreePaymentForms();
        CoreTest::TearDown();
    }
};

TEST_F(PaymentFormComboTest, EveryFormByCodeWithoutTrailingBlanks) {
    TParamRecord& p = ParamRecord();
    PaymentFormRecord own;
    own.name.Assign("zápočtem"_kam.str(), true);
    own.abbreviation.Assign("ZA", true);
    p.ownPaymentFormCount = 1;
    // The form is copied as raw bytes to its place in the record; the count set above makes it
    // part of the list.
    std::memcpy(reinterpret_cast<std::uint8_t*>(&p) + kOwnPaymentFormsOffset, &own, sizeof own);
    QComboBox combo;
    FillPaymentFormCombo(&combo);
    EXPECT_EQ(combo.count(), 0) << "nothing before the forms are loaded";
    LoadPaymentForms();
    FillPaymentFormCombo(&combo);
    // The own form comes last, at index 6, after six others.
    ASSERT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.itemText(3), QString::fromUtf8("hotově - rozvoz"));
    EXPECT_EQ(combo.itemText(6), QString::fromUtf8("zápočtem")) << "trailing blanks removed";
}

}  // namespace
}  // namespace kavlen
