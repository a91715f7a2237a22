/*
 * Checks the item order dialog and what its answer does to the printed items. A handler registered
 * before each modal call may click a button and then closes the dialog; the number returned is
 * compared directly or passed on to BuildPrintItems.
 */
#include "windows/sales/print_blocks/item_order_dialog.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "base/text/code_page.h"
#include "core/config_test_fixture.h"
#include "core/program/program_options.h"
#include "sales/print_blocks/printed_document.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

class ItemOrderDialogTest : public testing::ConfigTest {};

// Runs the dialog; the choice clicked (or none) and OK or Esc.
int Choose(int button, bool ok, int* offered = nullptr) {
    // Must be registered before ItemOrderDialog is called, because that call returns only once the
    // dialog is closed. A button of -1 leaves the preset choice untouched.
    testing::OnNextModal([=](QWidget* w) {
        auto* dialog = dynamic_cast<TTrideniEdi*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pořadí položek"));
        if (offered) *offered = dialog->Poradi->Count();
        if (button >= 0) dialog->Poradi->Button(button)->click();
        if (ok)
            dialog->accept();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    return ItemOrderDialog(nullptr);
}

TEST_F(ItemOrderDialogTest, OffersShelvesOnlyWithTheirOptionAndAnswersTheChoice) {
    int offered = 0;
    EXPECT_EQ(Choose(1, true, &offered), kOrderByName);
    EXPECT_EQ(offered, 3);
    EXPECT_EQ(Choose(-1, true), kOrderOfEntry);
    EXPECT_EQ(Choose(2, false), -1) << "Esc prints nothing";
    // The choices are listed in the dialog's constructor, so the option shows in the next dialog
    // opened.
    ProgramOptionsLow |= 32;
    EXPECT_EQ(Choose(3, true, &offered), kOrderByShelf);
    EXPECT_EQ(offered, 4);
}

TEST_F(ItemOrderDialogTest, PrintItemsTakeTheChosenOrderAndThePriceBasisOfTheFirst) {
    std::vector<DocumentRecord> items(3);
    const char* names[] = {"Zelí", "Čaj", "Auto"};
    const char* keys[] = {"0000000002", "0000000003", "0000000001"};
    for (int i = 0; i < 3; ++i) {
        items[i].name = Utf8ToCodePage(0, names[i]);
        items[i].item = keys[i];
        // Weights run 3, 2, 1, so ascending weight gives Auto, Čaj, Zelí, the sequence expected
        // for the shelf order below.
        items[i].weight = static_cast<std::uint16_t>(3 - i);
    }
    // Only Zelí carries the flag. It is first in the order of entry, while Auto is first in each
    // sorted case, so PricesWithVat has to turn from true to false.
    items[0].flags = kDocPricesWithVat;
    auto namesOf = [](const TPrintedDoc& doc) {
        std::string all;
        for (const DocumentRecord& r : *doc.Items) all += CodePageToUtf8(0, r.name.View()) + ",";
        return all;
    };
    TPrintedDoc entry;
    entry.BuildPrintItems(items, AskItemOrder(nullptr));
    EXPECT_EQ(namesOf(entry), "Zelí,Čaj,Auto,") << "without POLABC nothing is asked";
    EXPECT_TRUE(entry.PricesWithVat);
    Ks3ParConfig.invoicePrintFlags |= kPrintSortedLines;
    ProgramOptionsLow |= 32;
    // Name and shelf order expect the same sequence, so the ShelfOrder check is what tells them
    // apart. By code Zelí (2) comes before Čaj (3).
    const std::vector<std::pair<int, std::string>> cases = {{kOrderByName, "Auto,Čaj,Zelí,"},
                                                            {kOrderByCode, "Auto,Zelí,Čaj,"},
                                                            {kOrderByShelf, "Auto,Čaj,Zelí,"}};
    for (const auto& [order, expected] : cases) {
        TPrintedDoc doc;
        testing::OnNextModal([order](QWidget* w) {
            auto* dialog = dynamic_cast<TTrideniEdi*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->Poradi->Button(order)->click();
            dialog->accept();
        });
        doc.BuildPrintItems(items, AskItemOrder(nullptr));
        EXPECT_EQ(namesOf(doc), expected) << order;
        EXPECT_EQ(doc.ShelfOrder, order == kOrderByShelf);
        EXPECT_FALSE(doc.PricesWithVat) << "the first item after sorting";
    }
}

}  // namespace
}  // namespace kavlen
