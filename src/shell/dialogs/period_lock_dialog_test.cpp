/*
 * Runs EditPeriodLock against a test configuration and checks both the global lock and the file on
 * disk, once with OK and once with a cancel. The handler for the dialog is registered first
 * because EditPeriodLock blocks until the dialog closes.
 */
#include "shell/dialogs/period_lock_dialog.h"

#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <iterator>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "core/config_test_fixture.h"
#include "core/program/period_lock.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

class PeriodLockDialogTest : public testing::ConfigTest {};

TEST_F(PeriodLockDialogTest, ConfirmedMonthIsWrittenAndTheDisketteIsOffered) {
    MessageBoxScript script;  // the diskette question answered with Esc
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<TZamekObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Zámek"));
        dialog->Obdobi->setText(QStringLiteral("05.2026"));
        dialog->accept();
    });
    EditPeriodLock();
    // The typed month is kept as its first day.
    EXPECT_EQ(PeriodLock, EncodeDateNum(1, 5, 2026));
    std::ifstream in(File("FIRMA/KVZAM.Dat"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 2u);
    // The file holds the day number in two bytes, low byte first: 0x1234 would be stored as 34 12.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8,
              PeriodLock);
    ASSERT_EQ(script.InputBoxes().size(), 1u);  // "Vyber disketu"
}

TEST_F(PeriodLockDialogTest, CancelLeavesTheLockFileAlone) {
    // Set in memory only, so a lock file found afterwards could come only from the cancelled
    // dialog.
    PeriodLock = EncodeDateNum(1, 1, 2020);
    testing::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EditPeriodLock();
    EXPECT_EQ(PeriodLock, EncodeDateNum(1, 1, 2020));
    EXPECT_FALSE(std::ifstream(File("FIRMA/KVZAM.Dat")).good());
}

}  // namespace
}  // namespace kavlen
