/*
 * Converts the name of each loaded payment form from the file code page to a Qt string and appends
 * it, so a repeated call adds the names again.
 */
#include "windows/codelists/payment_form_combo.h"

#include <QComboBox>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/payment_forms.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

void FillPaymentFormCombo(QComboBox* combo) {
    if (UhradyFak == nullptr || combo == nullptr) return;
    for (int i = 0; i < UhradyFak->Count(); ++i)
        combo->addItem(ScreenToQString(
            StripChar('R', ' ', FileToScreen(UhradyFak->Entry(i)->record.name.View()))));
}

}  // namespace kavlen
