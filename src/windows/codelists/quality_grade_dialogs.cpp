/*
 * Builds the dialog for one quality grade and the one for the coding mode, and runs both agendas.
 * The two are tied together: the mode stored by the second decides which field the first leaves
 * open, warehouse for 0 and material group for 1. Grades are edited in the shared list SeznamJak,
 * the mode in a copy that reaches the parameter record only after OK.
 */
#include "windows/codelists/quality_grade_dialogs.h"

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/quality_grades.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TJakostEdit::TJakostEdit(QWidget* owner) : TEditDialog(owner, sizeof(QualityGradeRecord)) {
    using namespace codelist_dialog;
    SetCaption("Jakostní třída"_kam);
    SetHelpContext(595);
    resize(300, 150);
    Jakost = Field(this, ioInteger, 1, 130, 10, Label(this, "Jakostní třída:"_win, 10));
    // Fields count from 1 in the order they are created, so this is field 2 and the material group
    // field 3. DisableField and ValidCheck go by these numbers; reordering the fields would break
    // both.
    Sklad = Field(this, ioLongint, SinglePlantMode ? 3 : 5, 130, 38, Label(this, "Sklad:"_win, 38));
    MatSk = Field(this, ioInteger, 2, 130, 66, Label(this, "Mater. skupina:"_win, 66));
    AttachPickList(*Sklad, std::make_unique<TLookupSklad>(1, 5, 1, 1));
    AttachPickList(*MatSk, std::make_unique<TLookupMS>(false));
    EnsureBuilt();
    // The mode is read once, here, so it must be set before the dialog is built. With a value
    // other than 0 or 1 both fields stay open.
    if (QualityCodingMode() == 0)
        DisableField(3);
    else if (QualityCodingMode() == 1)
        DisableField(2);
}

bool TJakostEdit::ValidCheck(int fieldNumber) {
    if (fieldNumber == 1 && TextToLong(Jakost->ScreenText()) <= 0) {
        ShowError("Jakost musí být větší jak nula!"_kam);
        return false;
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

TKodJakostPar::TKodJakostPar(QWidget* owner) : TDialogSet(owner, sizeof(std::int16_t)) {
    SetCaption("Kódování jakosti"_kam);
    SetHelpContext(547);
    resize(260, 130);
    Kodovani = new TRadioButtons(this);
    Kodovani->setTitle(ScreenToQString("Kódování jakosti:"_win));
    // The order of the items must match the mode numbers TJakostEdit tests: warehouse 0, material
    // group 1.
    Kodovani->SetItemList("sklad;materiál. skupina"_win);
    Kodovani->move(12, 10);
    EnsureBuilt();
}

void EditQualityGradesAgenda(QWidget* owner) {
    // Read afresh: another station may have changed the file since the start.
    LoadQualityGrades();
    auto* window =
        CreateListBoxDialog(owner, "Označení jakosti"_kam, SeznamJak, " jakost   sklad    MS "_kam);
    window->CenterX = true;
    window->SetHelpContext(470);
    window->DialogFactory = [owner](TAccessCollection&) {
        return WrapDialog(new TJakostEdit(owner));
    };
    // Both callbacks work on SeznamJak, the list the window edits, so the load has to come first.
    codelist_dialog::RunListAgenda(
        window, [] { return SeznamJak->FileBytes(); }, [] { SaveQualityGrades(*SeznamJak); });
}

void EditQualityCodingAgenda(QWidget* owner) {
    std::int16_t mode = static_cast<std::int16_t>(QualityCodingMode());
    ReleaseParamFile();
    auto* dialog = new TKodJakostPar(owner);
    // Leaving the dialog without OK ends here, before the parameter file is locked or written.
    if (ExecuteDialog(dialog, mode) != kModalOk) return;
    if (LockParamFile()) {
        ParamRecord().switches5566[kQualityCodingSwitch] = mode;
        WriteParamFile();
    }
}

}  // namespace kavlen
