#pragma once
// A dialog of the program's own design that stands over the window it opened
// from, as the edit dialogs and list windows do (ui/screen/opening_window.h): the
// default owner (none, or the main window) is lent to the window in front
// while the dialog is shown.

#include <QDialog>

#include "ui/screen/opening_window.h"

namespace kavlen {

class OpenerDialog : public QDialog {
    Q_OBJECT
public:
    explicit OpenerDialog(QWidget* owner = nullptr) : QDialog(owner) {}
    void setVisible(bool visible) override;

private:
    OpenerParent opener_;
};

}  // namespace kavlen
