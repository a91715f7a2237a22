/*
 * Lets the user edit ExcludedCustomers in a list box, each entry a bare 16-bit number typed into a
 * one-field dialog. The list must be opened before the window is built on it, and it is saved and
 * closed only after the window has ended, however it ended.
 */
#include "windows/agendas/packaging/packaging_excluded_window.h"

#include "agendas/packaging/packaging_excluded.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TEditBlokOdb::TEditBlokOdb(QWidget* owner) : TEditDialog(owner, sizeof(std::uint16_t)) {
    using namespace codelist_dialog;
    SetCaption("CIF");
    resize(200, 80);
    InpStr1 = Field(this, ioWord, 4, 60, 12, Label(this, "CIF", 12));
    InpStr1->SetAlignment(Qt::AlignRight);
    EnsureBuilt();
}

void EditExcludedCustomers() {
    OpenExcludedCustomers();
    auto* window = CreateListBoxDialog(MainWindowWidget, "Vyřazení odběratelé"_kam,
                                       ExcludedCustomers.get(), "  CIF                    ");
    window->SetHelpContext(474);
    window->DialogFactory = [](TAccessCollection&) {
        auto* dialog = new TEditBlokOdb(MainWindowWidget);
        dialog->SetHelpContext(566);
        return WrapDialog(dialog);
    };
    // The list belongs to ExcludedCustomers and is still read by the save below, so the window
    // must not free it.
    window->KeepCollection();
    ExecuteDialog(window);
    SaveExcludedCustomers(*ExcludedCustomers);
    CloseExcludedCustomers();
}

}  // namespace kavlen
