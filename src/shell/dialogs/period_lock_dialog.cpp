/*
 * Lets the user edit the period lock as a month in a dialog with one date field. EditPeriodLock
 * works on a copy of the global lock, and StorePeriodLock receives the result only after a
 * confirmed dialog.
 */
#include "shell/dialogs/period_lock_dialog.h"

#include <QLabel>

#include "base/text/code_page_literal.h"
#include "core/program/period_lock.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// The size given to the base class must match the DateNum that EditPeriodLock passes to
// ExecuteDialog.
TZamekObdobi::TZamekObdobi(QWidget* owner) : TDialogSet(owner, sizeof(DateNum)) {
    setObjectName(QStringLiteral("ZamekObdobi"));
    setWindowTitle(ScreenToQString("Zámek"_win));
    SetHelpContext(490);
    auto* label =
        new QLabel(ScreenToQString("Poslední období, které lze ještě odemknout:"_win), this);
    label->setGeometry(10, 12, 290, 20);
    Obdobi = new TInpStr(this);
    Obdobi->setObjectName(QStringLiteral("Obdobi"));
    Obdobi->SetTypItem(ioDate);
    Obdobi->SetTypDate(daMMYYYY);
    // Seven characters hold a month in the form "05.2026".
    Obdobi->SetMaxLength(7);
    Obdobi->SetSizeInChars(7);
    Obdobi->move(300, 12);
    Obdobi->SetMyLabel(label);
}

TZamekObdobi* CreatePeriodLockDialog() {
    return new TZamekObdobi(MainWindowWidget);
}

void EditPeriodLock() {
    TZamekObdobi* dialog = CreatePeriodLockDialog();
    DateNum lock = PeriodLock;
    if (ExecuteDialog(dialog, lock) == 1) StorePeriodLock(lock);
}

}  // namespace kavlen
