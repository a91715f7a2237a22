/*
 * Lets the user pick one of the stations 0 to 11 in a modal dialog. The station number doubles as
 * the button's id in the group, so the choice is read back without a table. ChooseStation
 * preselects the station derived from UserLetter and writes the caller's variable only after OK.
 */
#include "windows/sales/cash_desk/station_choice.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TVyberStaniceDlg::TVyberStaniceDlg(int current) {
    setWindowTitle(ScreenToQString(Win1250ToScreen("Výběr stanice"_win)));
    auto* group = new QGroupBox(this);
    auto* items = new QVBoxLayout(group);
    Stanice = new QButtonGroup(this);
    for (int station = 0; station <= 11; ++station) {
        auto* item = new QRadioButton(ScreenToQString(FileToScreen(StationTitle(station))), group);
        // The style hint lets Qt fall back to another fixed-width font where no family of this
        // name is installed.
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        item->setFont(mono);
        // Without an explicit id the group would hand out negative ones, and Station() would turn
        // every choice into 0.
        Stanice->addButton(item, station);
        items->addWidget(item);
    }
    // A number outside 0 to 11, such as -1 or 12, selects station 0.
    if (QAbstractButton* chosen = Stanice->button(current >= 0 && current <= 11 ? current : 0))
        chosen->setChecked(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(ScreenToQString(Win1250ToScreen("Zrušit"_win)), this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addLayout(buttons);
}

int TVyberStaniceDlg::Station() const {
    // checkedId() is -1 when no button is checked.
    return Stanice->checkedId() < 0 ? 0 : Stanice->checkedId();
}

bool ChooseStation(int& station) {
    TVyberStaniceDlg dialog(CodeCharToNumber(UserLetter));
    if (dialog.exec() != QDialog::Accepted) return false;
    station = dialog.Station();
    return true;
}

}  // namespace kavlen
