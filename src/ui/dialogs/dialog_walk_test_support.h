#pragma once
// Walks of the window tests through an edit dialog, as a user walks it: with
// Enter from field to field up to OK, and with the mouse, clicking a field and
// typing. A walk reports the field numbers the focus reached and the first
// fault: the focus lost or on something that is no field, a field left
// backwards or refused, a typed value gone or changed on the way.
//
// The dialog must be shown and active; message boxes go to the caller's
// MessageBoxScript, whose boxes a refused field names.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen::testing {

struct DialogWalk {
    std::vector<int> visited;  // field numbers in the order the focus reached them
    bool reachedOk = false;
    std::string fault;  // empty when nothing went wrong
};

// The texts of the message boxes shown, each in brackets.
inline std::string BoxTexts(const MessageBoxScript& script) {
    std::string out;
    for (const auto& box : script.Boxes()) out += "[" + box.text + "]";
    return out;
}

// What the user types into field n (screen code page); empty: nothing.
using WalkTyping = std::function<std::string(int fieldNumber)>;

inline std::string TrimmedScreenText(const std::string& text) {
    std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    std::size_t to = text.find_last_not_of(' ');
    return text.substr(from, to - from + 1);
}

// Whether the field still shows what was typed (a number by its value, a
// text as typed).
inline bool StillShows(TInpStr& field, const std::string& typed) {
    const std::string shown = TrimmedScreenText(field.ScreenText());
    if (field.TypItem() == ioString) return shown == TrimmedScreenText(typed);
    if (field.TypItem() == ioDate) return !shown.empty();
    return !shown.empty() && StrToReal(shown) == StrToReal(typed);
}

inline std::string FieldName(TDialogSet& dialog, int n) {
    std::string name = "field " + std::to_string(n);
    if (auto* field = dynamic_cast<TInpStr*>(dialog.InputAt(n)); field && field->MyLabel())
        name += " \"" + QStringToScreen(field->MyLabel()->text()) + "\"";
    return name;
}

// The input control that has the focus in the dialog, or null.
inline InputControl* FocusedInput(TDialogSet& dialog) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !dialog.isAncestorOf(focus)) return nullptr;
    return dialog.InputOfWidget(focus);
}

// Presses Enter from the focused field on until OK has the focus, typing
// into each field reached what `typing` gives for it first.
inline DialogWalk WalkWithEnter(TDialogSet& dialog, const WalkTyping& typing = {},
                                int maxSteps = 150) {
    DialogWalk walk;
    int last = 0;
    QWidget* lastWidget = nullptr;
    for (int step = 0; step < maxSteps; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == dialog.OKButton) {
            walk.reachedOk = true;
            return walk;
        }
        const std::string after =
            last ? " after " + FieldName(dialog, last) : std::string(" at the start");
        if (!dialog.isVisible()) {
            // Closed by Enter on its last field, as some dialogs are.
            walk.reachedOk = dialog.result() == kModalOk;
            if (!walk.reachedOk) walk.fault = "the dialog closed" + after;
            return walk;
        }
        if (focus == nullptr || !dialog.isAncestorOf(focus)) {
            walk.fault =
                "no field has the focus" + after + " (focus on " +
                (focus ? std::string(focus->metaObject()->className()) : std::string("nothing")) +
                ")";
            return walk;
        }
        InputControl* control = dialog.InputOfWidget(focus);
        if (control == nullptr) {
            walk.fault = "the focus is on " + focus->objectName().toStdString() + after;
            return walk;
        }
        const int n = dialog.FieldNumber(control);
        if (focus == lastWidget) {
            walk.fault = FieldName(dialog, n) + " refused Enter";
            return walk;
        }
        lastWidget = focus;
        if (n == last) {
            // The next box of the same group.
            QTest::keyClick(focus, Qt::Key_Return);
            continue;
        }
        if (n < last) {
            walk.fault = "the focus went back to " + FieldName(dialog, n) + after;
            return walk;
        }
        walk.visited.push_back(n);
        auto* field = dynamic_cast<TInpStr*>(control);
        const std::string typed = typing ? typing(n) : std::string();
        if (field && !typed.empty()) {
            field->selectAll();
            TypeScreenText(field, typed);
        }
        QTest::keyClick(focus, Qt::Key_Return);
        for (InputControl* other : dialog.Inputs()) {
            auto* lit = dynamic_cast<TInpStr*>(other);
            QWidget* now = QApplication::focusWidget();
            if (lit && lit != now && lit->MyLabel() && lit->MyLabel()->autoFillBackground() &&
                lit->MyLabel()->palette().color(QPalette::Window) == QColor(Qt::white) &&
                dialog.isVisible()) {
                walk.fault = FieldName(dialog, dialog.FieldNumber(other)) +
                             " keeps its label lit after " + FieldName(dialog, n);
                return walk;
            }
        }
        if (field && !typed.empty() && !StillShows(*field, typed)) {
            walk.fault = FieldName(dialog, n) + " typed \"" + typed + "\" shows \"" +
                         field->ScreenText() + "\"";
            return walk;
        }
        last = n;
    }
    walk.fault = "no end after " + std::to_string(maxSteps) + " steps";
    return walk;
}

// Clicks field n with the mouse and types the text: the focus must go to the
// field and the text land there; false with the fault otherwise.
inline bool ClickAndType(TDialogSet& dialog, int n, const std::string& typed, std::string& fault) {
    InputControl* control = dialog.InputAt(n);
    if (control == nullptr) {
        fault = "no field " + std::to_string(n);
        return false;
    }
    QWidget* target =
        control->FocusStops().empty() ? control->Widget() : control->FocusStops().front();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier,
                      QPoint(target->width() / 2, target->height() / 2));
    QApplication::processEvents();
    if (FocusedInput(dialog) != control) {
        InputControl* at = FocusedInput(dialog);
        fault = "a click on " + FieldName(dialog, n) + " left the focus " +
                (at ? "in " + FieldName(dialog, dialog.FieldNumber(at)) : std::string("nowhere"));
        return false;
    }
    auto* field = dynamic_cast<TInpStr*>(control);
    if (field && !typed.empty()) {
        const std::string before = field->hasSelectedText() ? "selected" : "not selected";
        TypeScreenText(field, typed);
        if (TrimmedScreenText(field->ScreenText()) != TrimmedScreenText(typed)) {
            fault = FieldName(dialog, n) + " clicked and typed \"" + typed + "\" shows \"" +
                    field->ScreenText() + "\" (" + before + ")";
            return false;
        }
    }
    return true;
}

// Walks the dialog with Enter from its first field to OK, typing what
// `typed` holds for a field, then clicks each field reached and types the
// same into it; the first fault of both walks with the boxes shown, empty
// when none. The dialog stays open.
inline std::string WalkWithEnterAndTheMouse(TDialogSet& dialog,
                                            const std::map<int, std::string>& typed,
                                            std::vector<int>* visited = nullptr) {
    MessageBoxScript script;
    const DialogWalk walk = WalkWithEnter(
        dialog, [&typed](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
    if (visited) *visited = walk.visited;
    if (!walk.fault.empty()) return walk.fault + " " + BoxTexts(script);
    if (!walk.reachedOk) return "OK not reached";
    // What the keys posted to the dialog (a close) runs, as the event loop
    // runs it before the user's next click.
    QCoreApplication::sendPostedEvents(&dialog);
    std::string fault;
    for (int n : walk.visited) {
        if (!dialog.isVisible() || !dynamic_cast<TInpStr*>(dialog.InputAt(n))) continue;
        if (!ClickAndType(dialog, n, typed.count(n) ? typed.at(n) : std::string(), fault))
            return fault + " " + BoxTexts(script);
    }
    return {};
}

}  // namespace kavlen::testing
