#pragma once
// The check of a tariff-code field ("Kód zboží") in an edit dialog whose next
// field takes the statistical code; the lists are codelists/own_lists/customs_codes.h.

namespace kavlen {

class TEditDialog;

// Field n holds the tariff code, field n + 1 its statistical code. Eight
// characters (spaces dropped) pass: the statistical field shows with its pick
// list when the code has statistical codes, otherwise it is cleared, hidden
// and disabled. An empty code passes when allowEmpty (the statistical field
// cleared as well); anything else shows "Vyplňte na 8 míst." and fails.
bool ValidateCustomsCodeField(int n, TEditDialog& dialog, bool allowEmpty);

}  // namespace kavlen
