/*
 * Edits the payment forms in a list window over the global UhradyFak. The agenda first refreshes
 * the parameter record and the list, then hands the window to RunListAgenda with a function that
 * gives the own forms as bytes and one that stores them under the file lock.
 */
#include "windows/codelists/payment_form_dialog.h"

#include "base/text/code_page_literal.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// Stores the forms into an empty scratch record and returns the two-byte count followed by only
// the forms in use. With a count of 2 that is 2 bytes plus two records, so a form added, removed
// or edited changes the result.
std::string OwnFormBytes() {
    TParamRecord record{};
    if (UhradyFak) UhradyFak->StoreInto(record);
    return std::string(reinterpret_cast<const char*>(&record.ownPaymentFormCount), 2) +
           std::string(
               reinterpret_cast<const char*>(&record) + kOwnPaymentFormsOffset,
               sizeof(PaymentFormRecord) * static_cast<std::size_t>(record.ownPaymentFormCount));
}

}  // namespace

TUhradaEdi::TUhradaEdi(QWidget* owner) : TEditDialog(owner, sizeof(PaymentFormRecord)) {
    using namespace codelist_dialog;
    SetCaption("Forma úhrady"_kam);
    SetHelpContext(603);
    resize(320, 130);
    Nazev = Field(this, ioString, 17, 130, 10, Label(this, "Název úhrady:"_win, 10));
    Zkratka = Field(this, ioString, 3, 130, 38, Label(this, "Zkratka:"_win, 38));
    EnsureBuilt();
}

void EditPaymentFormsAgenda(QWidget* owner) {
    // Read afresh: another station may have changed the forms since the start.
    LockParamFile();
    // The lock is released at once so that it is not held while the user works in the window.
    ReleaseParamFile();
    LoadPaymentForms();
    auto* window = CreateListBoxDialog(owner, "Formy úhrad faktur"_kam, UhradyFak,
                                       "  Kód    Název úhrady     Zkratka "_kam);
    window->SetHelpContext(477);
    window->DialogFactory = [owner](TAccessCollection&) {
        return WrapDialog(new TUhradaEdi(owner));
    };
    codelist_dialog::RunListAgenda(window, OwnFormBytes, [] {
        // The forms go into the record only while the lock is held; without the lock nothing is
        // written.
        if (LockParamFile()) {
            SavePaymentForms(*UhradyFak);
            WriteParamFile();
        }
    });
}

}  // namespace kavlen
