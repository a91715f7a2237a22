#pragma once
// The period-lock dialog (command 480): the last period that may still be
// unlocked, in month form.

#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TInpStr;

class TZamekObdobi : public TDialogSet {
    Q_OBJECT
public:
    explicit TZamekObdobi(QWidget* owner);
    TInpStr* Obdobi = nullptr;
};

TZamekObdobi* CreatePeriodLockDialog();
// The dialog over the period lock; on OK the lock file is written anew and,
// unless the site is "201", copied to a diskette.
void EditPeriodLock();

}  // namespace kavlen
