#pragma once
// Helpers of the code-list agenda tests: act in the next modal window of a
// type (also one opened from inside another modal window), type into a field
// as a user would, find a list line.

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen::testing {

// Types the text into the field and confirms it with Enter.
inline void TypeInto(TInpStr* field, std::string_view screenText) {
    QApplication::processEvents();
    field->setFocus();
    field->clear();
    TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// The first line of the window that starts with the prefix; -1 when none.
inline int LineStartingWith(TListBoxDialog* window, std::string_view prefix) {
    for (std::int32_t i = 0; i < window->ItemCount(); ++i) {
        std::string line;
        window->GetItemText(i, line);
        if (line.rfind(prefix, 0) == 0) return i;
    }
    return -1;
}

// "Číselníky" > "Zúčtovací předpis" (152) through the main window's menu:
// the view chosen ("dle DP" or "dle MS"), "Volba", `inList` in the list
// window (closed after it unless it closed), "Konec".
template <class Dialog, class List>
void MaintainPostingRules(THlavni& window, bool byType, std::function<void(List*)> inList) {
    OnNextModalOf<Dialog>([byType, inList](Dialog* d) {
        (byType ? d->DleDP : d->DleMS)->setChecked(true);
        OnNextModalOf<List>([inList](List* list) {
            inList(list);
            if (list->isVisible()) QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        d->Volba->click();
        d->Konec->click();
    });
    window.MenuAction("ZuctPredpis")->trigger();
    QApplication::processEvents();
}

// A firm with one warehouse and the period 3/26, the agendas installed; the
// main window started by Start, everything freed at the end.
class CodeListShellTest : public MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        window_.reset();
        FreeAllCodeLists();
        MainWindowFirmTest::TearDown();
    }
    void StartMainWindow() {
        window_ = std::make_unique<THlavni>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
    }

    std::unique_ptr<THlavni> window_;
    MessageBoxScript script_;
};

}  // namespace kavlen::testing
