#pragma once
// "Výběr stanice" (command 411): one radio item per station 0 to 11,
// "<name, 20 characters> - stanice <code>" ("hlavní počítač" for station 0).

#include <QDialog>
#include "ui/screen/opener_dialog.h"

class QButtonGroup;
class QPushButton;

namespace kavlen {

class TVyberStaniceDlg : public OpenerDialog {
    Q_OBJECT
public:
    explicit TVyberStaniceDlg(int current);
    QButtonGroup* Stanice = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    int Station() const;
};

// The dialog; true (station set) unless cancelled.
bool ChooseStation(int& station);

}  // namespace kavlen
