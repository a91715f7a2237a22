// A revaluation ("Přecenění", movement type 3) entered through the main
// window's documents: the line has no quantity; its amount is the value that
// brings the card's pieces to the new unit price, and posting it moves the
// card's value and average price there.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/stock/documents/document_line_dialog.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class RevaluationTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Nakup";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(RevaluationTest, ARevaluationBringsTheCardsValueToItsPriceAndItsEditIsMeasuredWithoutIt) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");

    // 10 pieces at 100: a value of 1000.
    EXPECT_TRUE(testing::EnterOneLineDocument(57, 10, [](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->Nazev, "Sroub M6");
        TypeAndEnter(d->MJ, "1");
        TypeAndEnter(d->Sazba, "2");
        TypeAndEnter(d->CenaJe, "100");
        TypeAndEnter(d->Mnoz, "10");
    }));
    // Revalued to 120: the line's amount is the 200 that the value gains.
    std::string amount;
    EXPECT_TRUE(testing::EnterOneLineDocument(58, 3, [&](TPoriVetaB* d) {
        EXPECT_TRUE(d->Mnoz == nullptr || !d->Mnoz->isVisible()) << "no quantity";
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->CenaJe, "120");
        amount = QStringToScreen(d->KC->text());
    }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_NE(amount.find("200.00"), std::string::npos) << amount;

    testing::CloseProgramCardFile();
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(card.receiptsValue.ToDouble(), 1200);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 1200);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 120);

    // Edited to 130: measured without its own 200, it now brings 300.
    testing::CloseProgramCardFile();
    EXPECT_TRUE(testing::EditFirstLineOfDocument(1, [&](TPoriVetaB* d) {
        TypeAndEnter(d->CenaJe, "130");
        amount = QStringToScreen(d->KC->text());
    }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_NE(amount.find("300.00"), std::string::npos) << amount;
    testing::CloseProgramCardFile();
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.receiptsValue.ToDouble(), 1300);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 130);
}

}  // namespace
}  // namespace kavlen
