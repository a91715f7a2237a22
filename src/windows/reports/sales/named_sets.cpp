// Named parameter sets of the report dialogs.

#include "windows/reports/sales/named_sets.h"

#include <QLabel>
#include <QPushButton>
#include <fstream>

#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Stores a dialog's parameter record as raw bytes, one file per name, and keeps a combo box in
// step with those files. The combo is filled from the directory once; after that SaveNamedSet and
// DeleteNamedSet adjust its entries. Both take the name as given, so a caller passes it through
// CheckedSetName first and stops when that returns empty. Names are held in the file code page and
// converted at the combo, in both directions.
std::string NamedSetFileName(const NamedSetKind& kind, std::string_view name) {
    return DataDirectory + "\\" + std::string(name) + "." + kind.extension;
}

// Names come in the order the search finds them, unsorted; directories that match the pattern are
// skipped.
std::vector<std::string> NamedSetNames(const NamedSetKind& kind) {
    std::vector<std::string> names;
    SearchRec rec;
    for (int rc = FindFirst(DataDirectory + "\\*." + kind.extension, kFaAnyFile, rec); rc == 0;
         rc = FindNext(rec))
        if ((rec.attr & kFaDirectory) == 0 && rec.name != "." && rec.name != "..")
            names.push_back(FileBaseName(rec.name));
    FindClose(rec);
    return names;
}

// Reads into a buffer of its own first, so a missing or short file leaves the caller's record as
// it was.
bool ReadNamedSet(const NamedSetKind& kind, std::string_view name, void* bytes, std::size_t size) {
    std::ifstream in(HostPath(NamedSetFileName(kind, name)), std::ios::binary);
    std::string read(size, '\0');
    if (!in.read(read.data(), static_cast<std::streamsize>(size))) return false;
    std::copy(read.begin(), read.end(), static_cast<char*>(bytes));
    return true;
}

bool WriteNamedSet(const NamedSetKind& kind, std::string_view name, const void* bytes,
                   std::size_t size) {
    return ReplaceFileContents(NamedSetFileName(kind, name),
                               std::string(static_cast<const char*>(bytes), size)) == 0;
}

NamedSetControls AddNamedSetControls(QWidget* dialog, const NamedSetKind& kind,
                                     std::string_view label, std::string_view saveCaption,
                                     std::string_view deleteCaption, int top) {
    NamedSetControls c;
    auto* caption = new QLabel(ScreenToQString(label), dialog);
    caption->setGeometry(12, top, 110, 22);
    c.names = new QComboBox(dialog);
    c.names->setObjectName(QStringLiteral("Sestava"));
    c.names->setEditable(true);
    // Enter in the edit field must not add the typed text to the list: new entries come from
    // SaveNamedSet.
    c.names->setInsertPolicy(QComboBox::NoInsert);
    c.names->setGeometry(124, top, 180, 24);
    for (const std::string& name : NamedSetNames(kind))
        c.names->addItem(ScreenToQString(FileToScreen(name)));
    // Qt selects the first item added to an empty combo; -1 clears that, so the dialog opens with
    // no set chosen.
    c.names->setCurrentIndex(-1);
    const auto button = [dialog, top](const char* object, std::string_view text, int x) {
        auto* b = new QPushButton(ScreenToQString(text), dialog);
        b->setObjectName(QString::fromLatin1(object));
        b->setGeometry(x, top, 110, 25);
        // Otherwise Enter in a dialog field could press one of these buttons and save or delete a
        // set unasked.
        b->setAutoDefault(false);
        return b;
    };
    c.save = button("Ulozit", saveCaption, 320);
    c.erase = button("Zrusit", deleteCaption, 440);
    return c;
}

std::string CheckedSetName(const NamedSetKind& kind, const QComboBox& names) {
    const std::string name =
        StripChar('B', ' ', ScreenToFile(QStringToScreen(names.currentText())));
    if (name.empty()) {
        ShowErrorBox(kind.enterName);
        return {};
    }
    if (!IsIdentifier(name)) {
        ShowErrorBox(kind.badName);
        return {};
    }
    return name;
}

void SaveNamedSet(const NamedSetKind& kind, QComboBox& names, const std::string& name,
                  const void* bytes, std::size_t size) {
    // The file on disk, not the combo, decides whether this is an overwrite; a refusal leaves the
    // old file untouched.
    if (FileOrFolderExists(NamedSetFileName(kind, name))) {
        if (!AskYesNo(kind.quoted + name + kind.existsAsk)) {
            ShowErrorBox("Zadejte jiné jméno a opakujte."_kam);
            return;
        }
    } else {
        names.addItem(ScreenToQString(FileToScreen(name)));
    }
    if (!WriteNamedSet(kind, name, bytes, size)) ShowIOError(NamedSetFileName(kind, name), 5);
}

void DeleteNamedSet(const NamedSetKind& kind, QComboBox& names, const std::string& name) {
    const std::string file = NamedSetFileName(kind, name);
    if (FileOrFolderExists(file)) {
        // A refusal or a failed delete keeps the entry in the list.
        if (AskYesNo(kind.deleteAsk + name + "\"?") && DeleteFile(file) == 0) {
            // MatchFixedString ignores case, so a typed "abc" also finds the entry "ABC"; -1 means
            // the name isn't listed.
            const int index =
                names.findText(ScreenToQString(FileToScreen(name)), Qt::MatchFixedString);
            if (index >= 0) names.removeItem(index);
        }
    } else {
        ShowErrorBox(kind.quoted + name + "\" neexistuje");
    }
}

}  // namespace kavlen
