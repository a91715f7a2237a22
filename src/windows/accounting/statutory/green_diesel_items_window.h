#pragma once
// "Zelená nafta" (463): the green-diesel items (accounting/statutory/
// green_diesel_items.h) in a list window under the editor's lock, each item
// in the editor TZelNaEdi; the whole list is written when the window closes.

#include "accounting/statutory/green_diesel_items.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpSklPol;
class TNote;

// "Zelená nafta": one item of the list; the rate is shown, not edited.
class TZelNaEdi : public TEditDialog {
    Q_OBJECT
public:
    TZelNaEdi(QWidget* owner, TPolozkyZN& list);
    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;
    TInpStr* Sklad = nullptr;
    TInpSklPol* Polozka = nullptr;
    TInpStr* Sazba = nullptr;
    TNote* NoteNazev = nullptr;

private:
    GreenDieselItemRecord Typed();
    TPolozkyZN& list_;
};

// 463: refused while another station edits the list.
void RunGreenDieselItems();

}  // namespace kavlen
