// The partner side of the new firm's road test, kept apart from the main
// window's entries (whose names the partner register's routines share).

#include "partners/partner_register.h"
#include "ui/screen/ui_test_support.h"
#include "windows/partners/partner_edit_dialog.h"

namespace kavlen::testing {

// The firm's first partner, made in the partner dialog that a new number
// typed in a document header opens.
void MakePartnerInNextDialog(int number, const char* name) {
    if (PartnerExists(number)) return;
    OnNextModalOf<TAktPolODB>([name](TAktPolODB* p) {
        dynamic_cast<TInpStr*>(p->Fields[1])->ShowText(name);
        p->done(kModalOk);
    });
}

}  // namespace kavlen::testing
