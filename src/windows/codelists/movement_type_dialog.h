#pragma once
// The movement-type agenda (command 151) and its edit dialog TEditDP.
//
// The agenda reads KVC01.DAT afresh (another station may have changed it),
// runs the list window over the program-wide list and rewrites the file when
// the window closes. The dialog's record is the 39-byte MovementTypeRecord
// followed by a word for the sale-price choice ("bez daně" 0, "s daní" 1),
// which travels as bit 0x80 of the characteristic word in the list.
//
// A user type (10..39, 50..79) is edited freely; a new type too, and both
// pass the code check on leaving the code field, so that neither a reserved
// nor a duplicate code reaches the list. The built-in types keep their code,
// name and characteristic; 80 and 82 open their header fields, 88 and 89 also
// the sale-price choice and, when only one plant is kept, some line fields.

#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TSeznamDP;

class TEditDP : public TEditDialog {
    Q_OBJECT
public:
    // list: the movement types without the one being edited.
    TEditDP(QWidget* owner, TSeznamDP* list);
    TInpStr* InpStr1 = nullptr;
    TInpStr* InpStr2 = nullptr;
    TCheckBoxes* CheckBoxes1 = nullptr;
    TCheckBoxes* CheckBoxes2 = nullptr;
    TRadioButtons* RadioButtons1 = nullptr;
    TRadioButtons* RadioButtons2 = nullptr;

    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

private:
    TSeznamDP* list_;
};

// The code check of the code field: an error text when the code must be
// corrected ("Pohyb již existuje!", "Rezervovaný druh pohybu!"), an empty
// text for code 0 (refused without a message) and for a good code, with
// `ok` telling the two apart.
bool CheckMovementTypeCode(TSeznamDP& list, int code, std::string& error);

// Command 151.
void EditMovementTypesAgenda(QWidget* owner);

}  // namespace kavlen
