/*
 * Tests which movement types the header dialog of a stock document accepts and how long its note
 * may be. Each type check builds a fresh dialog on an empty header, types the movement type and
 * runs that field's check while a message box script catches the error. The expected texts are
 * compared exactly, so they follow the wording shown to the user.
 */
#include "stock/document_header_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "stock/document_header_rules.h"
#include "stock/stock_card_test_support.h"
#include "ui/input_field.h"

namespace kavlen {
namespace {

class HeaderDialogTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        testing::DocumentTest::SetUp();
        testing::UseMovementTypes({{2, 9}, {5, 2}, {80, 0}, {91, 0}});
        OpenDocumentFile(WorkingPeriod.MonthText);
        SingleEntryBookkeeping = true;  // no posting bindings in this firm
    }
    void TearDown() override {
        // The flag is global: left set, it would carry over into the next test.
        SingleEntryBookkeeping = false;
        FreeWarehouseList();
        testing::DocumentTest::TearDown();
    }
    // The type typed into a new header and left: the error shown, empty when accepted.
    std::string TypeCheck(const char* type, std::int32_t number = 1) {
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header{};
        TDocumentFile::InitRecord(header);
        header.number = number;
        header.warehouse = 1001;
        dialog.SetData(&header, sizeof header);
        dialog.dDP->setText(QString::fromLatin1(type));
        MessageBoxScript script;
        const bool accepted = dialog.ValidCheck(kHfType);
        if (accepted) return {};
        // A refusal without a message gets a text of its own, since an empty result already means
        // accepted.
        return script.Boxes().empty() ? std::string("refused silently") : script.Boxes()[0].text;
    }
};

TEST_F(HeaderDialogTest, MovementTypeChecks) {
    testing::UseWarehouses({{"01/001", 0}});
    EXPECT_EQ(TypeCheck("91"), "DP 91 nelze pořídit !!!"_win.str());
    EXPECT_EQ(TypeCheck("80"), "Nelze provést převod, existuje jen jeden sklad!"_win.str());
    EXPECT_EQ(TypeCheck("2"), "");
    // The limit is tried just past its edge: 1000000 is one above 999999, which type 5 refuses and
    // type 2 accepts.
    PeriodSettings.documentNumberCode = 1;  // eight-digit document numbers
    EXPECT_EQ(TypeCheck("5", 1000000), "Číslo dokladu smí být max. 999999"_win.str());
    EXPECT_EQ(TypeCheck("2", 1000000), "") << "only uninvoiced receipts stay below a million";
    PeriodSettings.documentNumberCode = 0;
    testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
    EXPECT_EQ(TypeCheck("80"), "");
}

TEST_F(HeaderDialogTest, TheNoteKeepsEightyCharacters) {
    TPoriVetaA dialog(nullptr, true);
    EXPECT_EQ(dialog.InpPozn->maxLength(), 80);
}

}  // namespace
}  // namespace kavlen
