#pragma once
// "Otevření souboru" of the dBase exports: the table's name (with
// "Procházet" to pick it), the coding of Czech texts and, for the card
// export, "včetně nulových položek", on the settings DbfExportParams
// (reports/exports/dbf_export.h).

#include "reports/exports/dbf_export.h"
#include "ui/dialogs/dialog_set.h"

class QPushButton;

namespace kavlen {

class TInpStr;
class TOneCheckBox;
class TRadioButtons;

// "Otevření souboru".
class TSouborDBFEdi : public TDialogSet {
public:
    TSouborDBFEdi();
    TInpStr* NazevSoub = nullptr;
    TRadioButtons* RadioButtons1 = nullptr;
    TOneCheckBox* VseBtn = nullptr;
    QPushButton* Button1 = nullptr;  // "Procházet"

private:
    void Browse();
};

// Runs TSouborDBFEdi on the settings; true on OK.
bool ExecuteDbfFileDialog(DbfExportParams& params);

}  // namespace kavlen
