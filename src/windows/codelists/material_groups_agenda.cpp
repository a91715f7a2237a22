/*
 * Lets the user edit the material-group names in a list window, then saves them and the parameter
 * file. The parameter file is released before the window opens and locked again only after it
 * closes, so the lock is not taken for the time of editing.
 */
#include "windows/codelists/material_groups_agenda.h"

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting_link_tools.h"
#include "core/param_files.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TNazevMSEdi::TNazevMSEdi(QWidget* owner) : TEditDialog(owner, sizeof(GroupNameRecord)) {
    using namespace codelist_dialog;
    SetCaption("Materiálová skupina"_kam);
    SetHelpContext(576);
    resize(360, 110);
    Skupina = Field(this, ioByte, 2, 130, 10, Label(this, "mater. skupina"_win, 10));
    Nazev = Field(this, ioString, 30, 130, 38, Label(this, "n á z e v"_win, 38));
    EnsureBuilt();
}

void RunMaterialGroupsAgenda(QWidget* owner) {
    ReleaseParamFile();
    auto* list = new TNazvyMS;
    auto* window = CreateListBoxDialog(owner, "Materiálové skupiny"_kam, list,
                                       "  MS  n á z e v"_kam.str() + Spaces(24));
    window->CenterX = true;
    window->SetHelpContext(483);
    // Builds a new dialog on each call; owner is captured by value because the factory is called
    // later.
    window->DialogFactory = [owner](TAccessCollection&) {
        return WrapDialog(new TNazevMSEdi(owner));
    };
    ExecuteDialog(window);
    if (MSNames) MSNames->Save();
    // Without the lock the parameter file is not written, but the names have already been saved.
    if (LockParamFile()) WriteParamFile();
}

}  // namespace kavlen
