/*
 * Drives the modal item-order dialog from code: Choose installs a handler for the next modal
 * window, the handler clicks a radio button and closes the dialog, and the dialog's answer comes
 * back as Choose's result. The handler has to be installed before ItemOrderDialog is called,
 * because that call does not return until the dialog is closed.
 */
#include "sales/item_order_dialog.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "app/core/config_test_fixture.h"
#include "app/core/program_options.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

class ItemOrderDialogTest : public testing::ConfigTest {};

// Runs the dialog; the choice clicked (or none) and OK or Esc.
int Choose(int button, bool ok, int* offered = nullptr) {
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
    // Bit 32 brings in the fourth button; before it is set the dialog offers three, so index 3 can
    // be clicked from here on.
    ProgramOptionsLow |= 32;
    EXPECT_EQ(Choose(3, true, &offered), kOrderByShelf);
    EXPECT_EQ(offered, 4);
}

}  // namespace
}  // namespace kavlen
