#pragma once
// A pick list used as a user does: F4 on a field, a row taken with Enter.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen::testing {

// F4 on the field of the dialog, the row of the pick list taken with Enter;
// the pick list's caption and lines as they were offered.
inline void PickLookupRow(QWidget* dialog, QWidget* field, int row, std::string& caption,
                          std::vector<std::string>& lines) {
    OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
        caption = w->Collection().Caption;
        for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
            std::string line;
            w->Collection().GetText(i, line);
            lines.push_back(line);
        }
        w->ListBox->setCurrentIndex(w->ListBox->model()->index(row, 0));
        QTest::keyClick(w->ListBox, Qt::Key_Return);
    });
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F4);
    dialog->activateWindow();  // offscreen gives the focus back only on request
    (void)QTest::qWaitForWindowActive(dialog);
}

}  // namespace kavlen::testing
