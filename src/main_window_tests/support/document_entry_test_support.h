#pragma once
// The stock document header filled as a user fills it: number, warehouse,
// movement type, partner 5 and date 15.03, then Enter until the line dialog
// opens (or the header closes).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTest>

#include "shell/main_window_test_fixture.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen::testing {

// Clears the field, types the text (screen code page) and presses Enter.
inline void TypeAndReturn(QWidget* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    field->setFocus();
    if (auto* edit = dynamic_cast<QLineEdit*>(field)) edit->clear();
    TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// Enter on the header's focused field until the line dialog opens or the
// header closes (twelve presses at most).
inline void EnterUntilLineDialog(QWidget* header) {
    QPointer<QWidget> alive = header;
    for (int i = 0; i < 12 && alive && alive->isVisible() &&
                    !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
         ++i) {
        QWidget* field = QApplication::focusWidget();
        QTest::keyClick(field ? field : header, Qt::Key_Return);
    }
}

inline void EnterDocumentHeader(TPoriVetaA* d, std::string_view number,
                                std::string_view movementType) {
    d->activateWindow();
    (void)QTest::qWaitForWindowActive(d);
    TypeAndReturn(d->dDoklad, number);
    TypeAndReturn(d->dSklad, "1001");
    TypeAndReturn(d->dDP, movementType);
    TypeAndReturn(d->InpStr2, "5");
    TypeAndReturn(d->InpStr7, "1503");
    EnterUntilLineDialog(d);
}

// Command 101 through the main window: a new document of that number and
// movement type in warehouse 1, dated 15.03, with one line that `line` fills
// in before OK is clicked; the next line dialog and the lines window are left
// with Esc. True when the line dialog took the line. `header`, when given,
// fills what else the movement type's header wants after the type.
inline bool EnterOneLineDocument(int number, int type, const std::function<void(TPoriVetaB*)>& line,
                                 const std::function<void(TPoriVetaA*)>& header = nullptr) {
    bool entered = false;
    OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            TypeAndEnter(d->dDoklad, std::to_string(number));
            TypeAndEnter(d->dSklad, "1001");
            TypeAndEnter(d->dDP, std::to_string(type));
            if (header) header(d);
            TypeAndEnter(d->InpStr7, "1503");
            EnterUntilLineDialog(d);
        });
        OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            line(d);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            entered = !d->isVisible();
            OnNextModalOf<TPoriVetaB>([](TPoriVetaB* next) {
                OnNextModalOf<TDialogVetyB>(
                    [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
                QTest::keyClick(next, Qt::Key_Escape);
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    PostAndWait(101);
    return entered;
}

// 101 through the main window: the document at `index` of the document list
// opened with F2 ("Otevření dokladu"), its first line opened with Enter,
// changed by `line` and OK clicked; the lines window and the list are left
// with Esc. True when the line dialog took the change.
inline bool EditFirstLineOfDocument(int index, const std::function<void(TPoriVetaB*)>& line) {
    bool edited = false;
    OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                line(d);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                edited = !d->isVisible();
                if (!edited) QTest::keyClick(d, Qt::Key_Escape);
            });
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Return);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(index);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    PostAndWait(101);
    return edited;
}

// 101 through the main window: a new document whose header `header` fills,
// whether the month opens with its list or at once with the header; `first`,
// when given, runs before either (to wait for what the header opens). A list
// that opens after the header is closed; once 101 is done the handlers left
// waiting act on no window of a later test.
inline void EnterNewDocumentThrough101(const std::function<void(TPoriVetaA*)>& header,
                                       const std::function<void()>& first = nullptr) {
    auto listPending = std::make_shared<bool>(true);
    OnNextModal([header, first, listPending](QWidget* modal) {
        if (first) first();
        if (auto* d = dynamic_cast<TPoriVetaA*>(modal)) {
            OnNextModalOf<TDialogVetyA>([listPending](TDialogVetyA* list) {
                if (*listPending) QTest::keyClick(list->ListBox, Qt::Key_Escape);
            });
            header(d);
            return;
        }
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr) << modal->metaObject()->className();
        OnNextModalOf<TPoriVetaA>(header);
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    PostAndWait(101);
    *listPending = false;
}

}  // namespace kavlen::testing
