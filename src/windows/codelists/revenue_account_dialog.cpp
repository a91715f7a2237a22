/*
 * Edits the intervals of stock items that carry a revenue account, keeping them free of overlaps.
 * The agenda loads the list afresh, shows it in a list window and hands that list to each edit
 * dialog, whose ValidCheck compares the typed bounds with the intervals already there. Comparisons
 * are made on item keys turned into text, so both sides must go through ItemKeyText.
 */
#include "windows/codelists/revenue_account_dialog.h"

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/revenue_accounts.h"
#include "core/program/item_keys.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// Converts the typed text to a key and back, which gives it the same form as the keys from the
// list; the raw screen text could compare differently.
std::string KeyText(const TInpStr* field) {
    return ItemKeyText(ItemKeyFromText(ScreenToFile(field->ScreenText())));
}

}  // namespace

TTrzbUcetEdi::TTrzbUcetEdi(QWidget* owner, const TTrzUcty* list)
    : TEditDialog(owner, sizeof(RevenueIntervalRecord)), list_(list) {
    using namespace codelist_dialog;
    SetCaption("Tržbový účet"_kam);
    SetHelpContext(602);
    resize(330, 150);
    Od = Field(this, ioString, 15, 150, 10, Label(this, "Počáteční položka:"_win, 10));
    Do = Field(this, ioString, 15, 150, 38, Label(this, "Koncová položka  :"_win, 38));
    Ucet = Field(this, ioLongint, 6, 150, 66, Label(this, "Účet             :"_win, 66));
    // Without a chart of accounts the field has no pick list and the account is typed by hand.
    if (ChartOfAccounts) SetPickList(*Ucet, std::make_unique<TLookupUcty>(false));
    EnsureBuilt();
}

bool TTrzbUcetEdi::ValidCheck(int fieldNumber) {
    // Without a list the interval checks are skipped and only the base class check remains.
    if (list_ != nullptr && (fieldNumber == 1 || fieldNumber == 2)) {
        const std::string first = KeyText(Od);
        const std::string item = fieldNumber == 1 ? first : KeyText(Do);
        if (RevenueAccountInterval(*list_, item) != -1) {
            ShowError("Položka leží uvnitř existujícího intervalu."_kam);
            return false;
        }
        if (fieldNumber == 2) {
            // Catches a new interval that encloses an old one, which the test of the bounds
            // misses. With 100 to 200 in the list, 050 to 300 has both ends outside, but 300 is
            // not below the next start, 100. Only the first start at or after the new one is
            // examined, so the list must be ordered by firstKey.
            for (std::int32_t i = 0; i < list_->Count(); ++i) {
                const std::string next = ItemKeyText(list_->Entry(i)->firstKey);
                if (next < first) continue;
                if (!(item < next)) {
                    ShowError("Intervaly se překrývají."_kam);
                    return false;
                }
                break;
            }
            // Reversed bounds can pass the loop: with a next start of 500, an interval from 400 to
            // 050 gets this far.
            if (first > item) {
                ShowError("Špatně zadaný interval"_kam);
                return false;
            }
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditRevenueAccountsAgenda(QWidget* owner) {
    // Read afresh: another station may have changed the file since the start.
    LoadRevenueAccounts();
    auto* window = CreateListBoxDialog(owner, "Tržbové účty"_kam, TrzUcty,
                                       " skl.pol. OD      skl.pol. DO        účet "_kam);
    window->CenterX = true;
    window->SetHelpContext(475);
    window->DialogFactory = [owner](TAccessCollection& list) {
        return WrapDialog(new TTrzbUcetEdi(owner, static_cast<TTrzUcty*>(&list)));
    };
    codelist_dialog::RunListAgenda(
        window, [] { return TrzUcty->FileBytes(); }, [] { SaveRevenueAccounts(*TrzUcty); });
}

}  // namespace kavlen
