/*
 * Asks for a set of months in a modal dialog and hands it back as a 16-bit mask. ChooseMonths
 * writes the preset into the caller's variable, passes it to the dialog, and reads the boxes back
 * only after OK. Between mask and check boxes the set travels as two bytes, low byte first.
 * Alongside this, a listener on the application's focus changes sends focus that enters the group
 * to its last box.
 */
#include "ui/month_choice.h"

#include <QApplication>
#include <QCheckBox>

#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TMesiceDlg::TMesiceDlg(bool ownedByMainWindow, std::string_view caption, int workingMonth)
    : TDialogSet(ownedByMainWindow ? MainWindowWidget : nullptr, 0) {
    setWindowTitle(ScreenToQString(FileToScreen(caption)));
    Mesice = new TCheckBoxes(this);
    Mesice->setObjectName(QStringLiteral("Mesice"));
    Mesice->setTitle(ScreenToQString("Výběr dat v měsících:"_win));
    Mesice->setGeometry(16, 8, 281, 40);
    Mesice->SetItemList(MonthNamesList(workingMonth));
    resize(width(), Mesice->y() + Mesice->height() + 56);
    mesiceEnter_ = std::make_unique<MonthGroupEnter>(Mesice, [this] { MesiceEnter(); });
    EnsureBuilt();
}

TMesiceDlg::~TMesiceDlg() = default;

// September is bit 8, so it arrives as field[1] = 1 and becomes 0x100; SetMonthSet splits in the
// same order.
std::uint16_t TMesiceDlg::MonthSet() const {
    std::uint8_t field[2] = {};
    Mesice->GetData(field);
    return static_cast<std::uint16_t>(field[0] | field[1] << 8);
}

void TMesiceDlg::SetMonthSet(std::uint16_t months) {
    const std::uint8_t field[2] = {static_cast<std::uint8_t>(months & 0xFF),
                                   static_cast<std::uint8_t>(months >> 8)};
    Mesice->SetData(field);
}

void TMesiceDlg::MesiceEnter() {
    FocusLastMonth(*Mesice);
}

void FocusLastMonth(TCheckBoxes& group) {
    if (!group.Boxes().empty()) group.Boxes().back()->setFocus(Qt::OtherFocusReason);
}

MonthGroupEnter::MonthGroupEnter(TCheckBoxes* group, std::function<void()> enter)
    : group_(group), enter_(std::move(enter)) {
    connect(qApp, &QApplication::focusChanged, this, &MonthGroupEnter::FocusMoved);
}

MonthGroupEnter::~MonthGroupEnter() {
    // Disconnecting here stops the calls while group_ and enter_ still exist; QObject's own
    // destructor would do it only after they are gone.
    disconnect(qApp, &QApplication::focusChanged, this, &MonthGroupEnter::FocusMoved);
}

void MonthGroupEnter::FocusMoved(QWidget* from, QWidget* to) {
    auto inGroup = [this](QWidget* w) { return w != nullptr && w->parentWidget() == group_; };
    // Focus already on the last box needs no move. This also ends the nested call made when enter_
    // itself sets the focus there.
    if (!inGroup(to) || group_->Boxes().empty() || to == group_->Boxes().back()) {
        if (inGroup(to)) enteredOnce_ = true;
        return;
    }
    // Entering the group from outside (not the window getting its focus
    // back): the working month takes the focus.
    if (!enteredOnce_ || (from != nullptr && !inGroup(from))) enter_();
    enteredOnce_ = true;
}

bool ChooseMonths(std::uint16_t& months, int workingMonth, int helpContext,
                  std::string_view storedTitle) {
    auto* dialog = new TMesiceDlg(true, storedTitle, workingMonth);
    dialog->SetHelpContext(helpContext == 0 ? 537 : helpContext);
    // A month outside 1..12 (a damaged parameter file) presets none.
    months = workingMonth >= 1 && workingMonth <= 12
                 ? static_cast<std::uint16_t>(1u << (workingMonth - 1))
                 : 0;
    dialog->SetMonthSet(months);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (ok) months = dialog->MonthSet();
    delete dialog;
    return ok;
}

}  // namespace kavlen
