// The file dialog and the table of the dBase exports.

#include "reports/exports/dbf_export.h"

#include <unistd.h>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

std::string DbfExportParams::Name() const {
    return StripChar('R', ' ', name.View());
}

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
    RadioButtons1->SetItemList("Kameničtí;Latin 2;Windows;DKOI-8;bez diakritiky"_win.str());
    RadioButtons1->move(12, 64);
    VseBtn = new TOneCheckBox(this);
    VseBtn->setObjectName(QStringLiteral("VseBtn"));
    VseBtn->setText(ScreenToQString("včetně nulových položek"_win.str()));
    VseBtn->move(220, 70);
    Button1 = new QPushButton(ScreenToQString("Procházet"_win), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(220, 100, 90, 25);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Browse(); });
    EnsureBuilt();
}

void TSouborDBFEdi::Browse() {
    QFileDialog dialog(this, windowTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(ScreenToQString("soubory dBase (.DBF) (*.DBF)"));
    dialog.setDefaultSuffix(QStringLiteral("DBF"));
    const std::string present = NazevSoub->ScreenText();
    if (!present.empty()) dialog.selectFile(QString::fromStdString(HostPath(present)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    NazevSoub->ShowText(ScreenToInput(ProgramPathOf(dialog.selectedFiles().first().toStdString())));
}

bool ExecuteDbfFileDialog(DbfExportParams& params) {
    auto* dialog = new TSouborDBFEdi();
    if (ExecuteDialog(dialog, params) != kResultOk) return false;
    params.name.Assign(params.Name());
    return true;
}

ExportTable::~ExportTable() {
    Drop();
    if (hooked_) DbfCalls.message = previousHook_;
}

void ExportTable::Drop() {
    if (passing_.empty()) return;
    table_.Done();
    DeleteFile(passing_);
    passing_.clear();
}

bool ExportTable::Open(const std::vector<DbfColumn>& columns, const std::string& path) {
    previousHook_ = DbfCalls.message;
    hooked_ = true;
    DbfMessageRoutine previous = previousHook_;
    DbfCalls.message = [previous](std::string_view message, std::int32_t io) {
        if (io == 2 || io == 3 || io == 5) {
            ShowErrorBox("Adresář nezadán nebo neexistuje"_kam);
        } else if (previous) {
            previous(message, io);
        }
    };
    target_ = DbfFileName(path);
    const std::size_t slash = target_.find_last_of("\\/");
    const std::string folder =
        slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    // The passing name is the station's own: two stations exporting to one
    // folder never write into one file.
    if (folder.empty() || !FolderExists(folder)) {
        ShowErrorBox("Adresář nezadán nebo neexistuje"_kam);
        return false;
    }
    // A second table open at the same time gets a name of its own.
    static int opened = 0;
    passing_ = folder + "~" + std::to_string(getpid()) + "_" + std::to_string(++opened) + ".DBF";
    const bool made = table_.Init(
        'W',
        [&columns](int n, TDbfField& d) {
            if (n < 1 || n > static_cast<int>(columns.size())) return false;
            const DbfColumn& c = columns[static_cast<std::size_t>(n - 1)];
            DbfFieldDescriptor(d, c.name, c.type, static_cast<std::uint8_t>(c.length),
                               static_cast<std::uint8_t>(c.decimals));
            return true;
        },
        passing_);
    if (!made) {
        DeleteFile(passing_);
        passing_.clear();
    }
    return made;
}

bool ExportTable::Commit() {
    if (passing_.empty()) return false;
    table_.Done();
    if (!table_.Ok()) {
        // Done has shown the failure: the half-written table never replaces the target.
        DeleteFile(passing_);
        passing_.clear();
        return false;
    }
    const int rc = RenameFileOver(passing_, target_);
    if (rc != 0) {
        DeleteFile(passing_);
        passing_.clear();
        ShowIOError(target_, rc);
        return false;
    }
    passing_.clear();
    return true;
}

void ExportTable::SetNumber(std::string_view field, long double value, int decimals) {
    SetNumberAt(table_.FieldIndex(field), value, decimals);
}

void ExportTable::SetNumberAt(int fieldNumber, long double value, int decimals) {
    // The text without padding: the number's characters, which hold no blank.
    table_.SetFieldAt(fieldNumber, RealToStr(value, 0, decimals));
}

std::string ExportText(std::string_view fileText, int coding) {
    return ConvertCP(fileText, FileCodePage, coding);
}

std::string ExportFolder() {
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Pamatovak"))
        if (key == "PATHDBF" && !StripChar('B', ' ', value).empty())
            return StripChar('B', ' ', value);
    const std::string& dir = WorkingPeriod.YearDataDir;
    return dir.empty() ? dir : dir.substr(0, dir.size() - 1);
}

void RememberExportFolder(const std::string& name) {
    const std::size_t slash = name.find_last_of('\\');
    if (slash == std::string::npos) return;
    WriteIniString(ProgramIniFileName(), "Pamatovak", "PathDBF", name.substr(0, slash));
}

}  // namespace kavlen
