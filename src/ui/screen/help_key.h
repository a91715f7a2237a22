#pragma once
// F1 in a dialog whose "Pomoc" button gives its help topic: the key presses
// that button, wherever the focus stands in the dialog.
//
//     void keyPressEvent(QKeyEvent* event) override {
//         if (!PressHelpOnF1(event, HelpButton)) QDialog::keyPressEvent(event);
//     }

class QAbstractButton;
class QKeyEvent;

namespace kavlen {

// True, the event taken, when it is F1 without modifiers: `help` was pressed.
bool PressHelpOnF1(QKeyEvent* event, QAbstractButton* help);

}  // namespace kavlen
