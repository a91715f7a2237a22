#pragma once
// Answers the next working-period dialog in a test: month and year typed,
// each followed by one Enter (the second confirms), or Esc when `ok` is false. With `refusals` the
// dialog is left by Esc after the month, and the boxes the month's check showed are collected.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen::testing {

inline void AnswerPeriodDialog(std::string month, std::string year, bool ok,
                               std::vector<std::string>* refusals = nullptr) {
    OnNextModal([=](QWidget* modal) {
        auto* dialog = dynamic_cast<TEditObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!ok) {
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        MessageBoxScript script;
        modal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        ASSERT_TRUE(dialog->InpStr1->hasFocus());
        dialog->InpStr1->selectAll();
        TypeScreenText(dialog->InpStr1, month);
        QTest::keyClick(dialog->InpStr1, Qt::Key_Return);
        if (refusals) {
            for (const auto& box : script.Boxes()) refusals->push_back(box.text);
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        dialog->InpStr2->selectAll();
        TypeScreenText(dialog->InpStr2, year);
        // A full year moves on to OK by itself; one Enter confirms either way.
        QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        if (modal->isVisible()) {
            ADD_FAILURE() << "Enter in the year did not confirm the period";
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
}

}  // namespace kavlen::testing
