#pragma once
// The dBase exports as the user starts them: the file dialog "Otevření
// souboru" on the proposed name and coding 1 "Latin 2", then the table
// (reports/exports/).
//
// "Otevření souboru" asks for the table's name (with "Procházet" to pick
// it), the coding of Czech texts and, for the card export, "včetně nulových
// položek", on the settings DbfExportParams (reports/exports/dbf_export.h).

#include "reports/exports/dbf_export.h"
#include "ui/dialogs/dialog_set.h"

class QPushButton;

namespace kavlen {

// 713 "Konverze .DBF" of the stock-card list: the cards of the current
// warehouse; the chosen folder is remembered.
void ExportCardsDbf();
// 708 "Konverze DKP do DBF".
void ExportDkpDbf();
// "Konverze do DBF" of the document list.
void ExportDocumentItemsDbf();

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
