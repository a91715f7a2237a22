#pragma once
// Loading every code list once at start (after the period is open, before the
// cashier login) behind the small form "Natažení číselníků", saving the
// posting code lists the stock system edits itself behind "Uložení
// číselníků", and freeing everything when the main window closes.
//
// Nothing is written back at the close: VAZBY03, VAZBY05, NAZVY03 and
// KVC03.DAT reach their files only through SaveCodeListsWithForm, which the
// posting-rule maintenance runs when it was used. A list left out by a switch
// stays null; its users test for null.
//
// Missing accounting tables are no errors here: each reader tests for its
// table or silences the "file not found" error, and its list stays empty.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include "ui/screen/opener_dialog.h"

class QLabel;

namespace kavlen {

// Optional code lists 1..8 left out when their switch is set (index 0 unused):
// 1 cash desks, 2 cashiers, 3 centres, 4 job orders, 5 performances, 6 quality
// grades, 7 revenue accounts by item interval, 8 payment forms. The settings
// dialog of the code lists sets them; [Global] BEZCISELNIKU adds 3, 4 and 5.
extern std::array<bool, 9> OptionalCodeListOff;

// Seam of the windows tier: start-up opens the partner register; firms without one leave it empty.
struct CodeListLoadingCallTable {
    // The partner register (loading step 9, closed by the main window); a
    // test firm without a register leaves it empty, and nothing happens.
    std::function<void()> openPartnerRegister;
};
extern CodeListLoadingCallTable CodeListLoadingCalls;

// A small progress form: the caption and one label per step; a marked step
// gets "*" (or, for the optional lists, "!", '"', ...) as its first character.
class TCodeListForm : public OpenerDialog {
    Q_OBJECT
public:
    TCodeListForm(QWidget* owner, const std::string& storedCaption,
                  const std::vector<std::string>& storedLabels);
    // The next enabled label gets "*".
    void MarkStep();
    // The label marked last gets the next character from "!" on.
    void MarkOptionalStep();
    void DisableLabel(int index);
    std::string LabelText(int index) const;  // file code page
    std::vector<QLabel*> Labels;

private:
    void SetFirst(int index, char mark);
    std::vector<std::string> texts_;
    int step_ = 0;
    int optional_ = 0;
    int lastMarked_ = -1;
};

// What the last loading showed: its caption and final label texts (file code
// page); for the start's diagnostics and tests.
struct CodeListFormTrace {
    std::string caption;
    std::vector<std::string> labels;
};
extern CodeListFormTrace LastCodeListLoad;

// The loading run (the form may be null: nothing is shown).
void RunCodeListLoading(TCodeListForm* form);
// The form "Natažení číselníků" over the main window, the run, the form freed.
void LoadCodeListsWithForm(QWidget* owner);
// The saving run behind "Uložení číselníků": VAZBY03 with KVC03.DAT, VAZBY05,
// NAZVY03, then the parameter record.
void SaveCodeListsWithForm(QWidget* owner);
// Frees every list in the fixed order (the warehouse list and the partner
// register are the main window's).
void FreeAllCodeLists();

}  // namespace kavlen
