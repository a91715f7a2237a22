#pragma once
// The windows behind the base library's message box and input box
// (base/messages/message_box.h), and the installation of their hooks.
//
// The Czech box is built in code: a label "Label1" with the text at 20,10,
// a row of 75 x 25 buttons "Button1", "Button2", ... below it, centred, the
// first one focused and none default (Enter answers the focused button), Esc
// pressing the first Cancel button ("V pořádku" when there is none; nothing
// in a box without buttons), the window button answering Cancel (2), F1
// showing the help at the box's context. In the English interface the
// platform's standard message box is used instead.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <vector>

#include "base/messages/message_box.h"
#include "ui/screen/opening_window.h"

class QLabel;

namespace kavlen {

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageDialog(const MessageBoxRequest& request);

    // The buttons left to right.
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;  // window button: Cancel (2)

public:
    void setVisible(bool visible) override;

private:
    OpenerParent opener_;
    QLabel* label_ = nullptr;
    std::vector<QPushButton*> buttons_;
    std::int16_t escapeResult_ = 0;  // 0: Esc does nothing
    std::int32_t helpContext_ = 0;
};

// TInputDialogBox: prompt, one-line edit, "V &pořádku" (default) and "&Zrušit".
class InputDialog : public QDialog {
    Q_OBJECT
public:
    explicit InputDialog(const InputBoxRequest& request);

    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

public slots:
    void reject() override;  // Esc and the window button: Cancel (2)

protected:
    void showEvent(QShowEvent* event) override;

public:
    void setVisible(bool visible) override;

private:
    OpenerParent opener_;
    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Shows the box modally and returns its modal result.
std::int16_t ShowMessageDialog(const MessageBoxRequest& request);
// Shows the input box modally; the edit's text comes back whatever the result.
InputBoxAnswer ShowInputDialog(const InputBoxRequest& request);

// Installs the dialogs above as the message-box and input-box hooks and the
// desktop bell as the beep. Start-up calls it once a QApplication exists.
void InstallMessageDialogs();

}  // namespace kavlen
