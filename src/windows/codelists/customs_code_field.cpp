/*
 * Judges a tariff code by its length once spaces are gone, and lets the result decide the state of
 * the field after it. The typed text is only read, so the spaces stay on screen. The lambda
 * noStatisticalCode closes that second field in one place for both the unlisted and the empty
 * code.
 */
#include "windows/codelists/customs_code_field.h"

#include <algorithm>
#include <string>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/customs_codes.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

bool ValidateCustomsCodeField(int n, TEditDialog& dialog, bool allowEmpty) {
    auto* field = dynamic_cast<TInpStr*>(dialog.GetField(n));
    // A field n that is not a TInpStr passes unchecked, and field n + 1 is left as it was.
    if (field == nullptr) return true;
    std::string code = ScreenToFile(field->ScreenText());
    code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
    if (code.size() > 10) code.resize(10);
    const auto noStatisticalCode = [&] {
        dialog.ClearField(n + 1);
        dialog.HideField(n + 1);
        dialog.DisableField(n + 1);
    };
    if (code.size() == 8) {
        // With no list loaded, a full code counts as one without statistical codes.
        if (StatisticalCodes && StatisticalCodes->IndexOf(code) >= 0) {
            dialog.ShowField(n + 1);
            dialog.EnableField(n + 1);
            dialog.SetFieldLookup(n + 1, NewStatisticalCodeLookup(code));
        } else {
            noStatisticalCode();
        }
        return true;
    }
    if (code.empty() && allowEmpty) {
        noStatisticalCode();
        return true;
    }
    dialog.ShowError("Vyplňte na 8 míst."_kam);
    return false;
}

}  // namespace kavlen
