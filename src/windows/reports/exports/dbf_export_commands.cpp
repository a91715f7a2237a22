/*
 * Lets the user confirm or change a proposed table name and coding, then hands both to the writer
 * of the chosen dBase table. Each export fills a DbfExportParams, runs the shared dialog on it and
 * goes on only after OK, so a cancelled dialog writes nothing. The name is converted with
 * FileToScreen on its way from the settings to the writer.
 */
#include "windows/reports/exports/dbf_export_commands.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "agendas/small_assets/dkp_dbf_export.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "reports/exports/card_dbf_export.h"
#include "reports/exports/dbf_export.h"
#include "reports/exports/document_dbf_export.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// The base class gets the size of DbfExportParams, the record that ExecuteDialog is later run on.
// EnsureBuilt comes last, when all the controls exist.
TSouborDBFEdi::TSouborDBFEdi() : TDialogSet(nullptr, sizeof(DbfExportParams)) {
    setObjectName(QStringLiteral("TSouborDBFEdi"));
    SetCaption("Otevření souboru"_kam);
    SetHelpContext(556);
    resize(470, 260);
    NazevSoub = new TInpStr(this);
    NazevSoub->setObjectName(QStringLiteral("NazevSoub"));
    NazevSoub->SetTypItem(ioString);
    NazevSoub->SetSizeInChars(60);
    NazevSoub->move(12, 30);
    auto* label = new QLabel(ScreenToQString("Název souboru :"_win), this);
    label->setGeometry(12, 8, 200, 20);
    NazevSoub->SetMyLabel(label);
    NazevSoub->SetAlignLabel(OnTop);
    RadioButtons1 = new TRadioButtons(this);
    RadioButtons1->setObjectName(QStringLiteral("RadioButtons1"));
    RadioButtons1->setTitle(ScreenToQString("Kódování češtiny:"_win.str()));
    // The position in this list is the coding number, counted from 0: the exports preset 1, which
    // is "Latin 2". Reordering the items would change what the writers receive.
    RadioButtons1->SetItemList("Kameničtí;Latin 2;Windows;DKOI-8;bez diakritiky"_win.str());
    RadioButtons1->move(12, 64);
    VseBtn = new TOneCheckBox(this);
    VseBtn->setObjectName(QStringLiteral("VseBtn"));
    VseBtn->setText(ScreenToQString("včetně nulových položek"_win.str()));
    VseBtn->move(220, 70);
    Button1 = new QPushButton(ScreenToQString("Procházet"_win), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(220, 100, 90, 25);
    // Qt makes push buttons in a dialog auto-default, so without this Enter could open the file
    // picker.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Browse(); });
    EnsureBuilt();
}

// The file mode is left at Qt's default, which also accepts a name that does not exist yet;
// restricting it to existing files would prevent choosing a new table. A name typed without an
// extension gets DBF.
void TSouborDBFEdi::Browse() {
    QFileDialog dialog(this, windowTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(ScreenToQString("soubory dBase (.DBF) (*.DBF)"));
    dialog.setDefaultSuffix(QStringLiteral("DBF"));
    const std::string present = NazevSoub->ScreenText();
    if (!present.empty()) dialog.selectFile(QString::fromStdString(HostPath(present)));
    // Cancelling leaves the name field as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // Reverses the HostPath step above: the picked host path becomes a program path again before
    // it is shown.
    NazevSoub->ShowText(ScreenToInput(ProgramPathOf(dialog.selectedFiles().first().toStdString())));
}

bool ExecuteDbfFileDialog(DbfExportParams& params) {
    auto* dialog = new TSouborDBFEdi();
    if (ExecuteDialog(dialog, params) != kResultOk) return false;
    // Done only after OK: the field is set to what Name() returns.
    params.name.Assign(params.Name());
    return true;
}

void ExportCardsDbf() {
    // A copy taken before the dialog opens, so the proposed name and the exported cards belong to
    // the same warehouse.
    const std::string warehouse = CurrentWarehouse;
    DbfExportParams params;
    params.coding = 1;
    params.withZero = 0;
    params.name.Assign(CardTableProposedName(warehouse));
    if (!ExecuteDbfFileDialog(params)) return;
    const std::string name = FileToScreen(params.Name());
    // Runs before the table is written, so the folder is kept however the writing ends.
    RememberExportFolder(name);
    WriteCardTable(warehouse, name, params.coding, params.withZero != 0);
}

// Unlike the card export, this neither remembers the folder nor passes on the zero-items choice.
void ExportDkpDbf() {
    DbfExportParams params;
    params.coding = 1;
    params.name.Assign(DkpTableProposedName());
    if (!ExecuteDbfFileDialog(params)) return;
    WriteDkpTables(FileToScreen(params.Name()), params.coding);
}

void ExportDocumentItemsDbf() {
    DbfExportParams params;
    params.coding = 1;
    params.name.Assign(DocumentItemsProposedName());
    if (!ExecuteDbfFileDialog(params)) return;
    WriteDocumentItemsTable(FileToScreen(params.Name()), params.coding);
}

}  // namespace kavlen
