#pragma once
// The stock document header filled as a user fills it: number, warehouse,
// movement type, partner 5 and date 15.03, then Enter until the line dialog
// opens (or the header closes).

#include <string_view>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "stock/document_header_dialog.h"
#include "stock/document_line_dialog.h"
#include "ui/ui_test_support.h"

namespace kavlen::testing {

// Clears the field, types the text (screen code page) and presses Enter.
inline void TypeAndReturn(QWidget* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    field->setFocus();
    if (auto* edit = dynamic_cast<QLineEdit*>(field)) edit->clear();
    TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

inline void EnterDocumentHeader(TPoriVetaA* d, std::string_view number, std::string_view movementType) {
    d->activateWindow();
    (void)QTest::qWaitForWindowActive(d);
    TypeAndReturn(d->dDoklad, number);
    TypeAndReturn(d->dSklad, "1001");
    TypeAndReturn(d->dDP, movementType);
    TypeAndReturn(d->InpStr2, "5");
    TypeAndReturn(d->InpStr7, "1503");
    QPointer<QWidget> alive = d;
    for (int i = 0; i < 12 && alive && alive->isVisible() &&
                    !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
         ++i)
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : static_cast<QWidget*>(d), Qt::Key_Return);
}

}  // namespace kavlen::testing
