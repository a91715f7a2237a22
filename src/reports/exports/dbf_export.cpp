// The table of the dBase exports.

#include "reports/exports/dbf_export.h"

#include <unistd.h>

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

namespace kavlen {

std::string DbfExportParams::Name() const {
    return StripChar('R', ' ', name.View());
}

ExportTable::~ExportTable() {
    // Drop comes first because ending the table may still report an error, which should go through
    // this table's hook. The hook is put back only if Open had set it; otherwise an empty
    // previousHook_ would replace the program's.
    Drop();
    if (hooked_) DbfCalls.message = previousHook_;
}

void ExportTable::Drop() {
    // An empty passing_ means there is no table to drop: Open never made one, or Commit has
    // already dealt with it.
    if (passing_.empty()) return;
    table_.Done();
    DeleteFile(passing_);
    passing_.clear();
}

bool ExportTable::Open(const std::vector<DbfColumn>& columns, const std::string& path) {
    // Set before Init so that errors in creating the table reach the hook too. Tables open at the
    // same time chain their hooks, so they must end in the reverse order of opening.
    previousHook_ = DbfCalls.message;
    hooked_ = true;
    // Captured by value, so the hook does not depend on this object's members.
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
    // For process 4321 the first table is "~4321_1.DBF". Being in the target's own folder, it can
    // take its place by a rename, without copying.
    passing_ = folder + "~" + std::to_string(getpid()) + "_" + std::to_string(++opened) + ".DBF";
    const bool made = table_.Init(
        'W',
        [&columns](int n, TDbfField& d) {
            // Field numbers count from 1, the vector from 0.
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

// Done must run before Ok is asked, because closing the table still writes and can fail. Only then
// is the rename tried, and passing_ is cleared on every path, so the destructor does not end the
// table again.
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

// Looks the field up by name at each call; a long run finds the numbers once and uses SetNumberAt.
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
    // A blank entry counts as none and falls through to the year data directory.
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Pamatovak"))
        if (key == "PATHDBF" && !StripChar('B', ' ', value).empty())
            return StripChar('B', ' ', value);
    const std::string& dir = WorkingPeriod.YearDataDir;
    // The empty case is kept apart because size() - 1 would wrap around. "D:\DATA\" gives
    // "D:\DATA".
    return dir.empty() ? dir : dir.substr(0, dir.size() - 1);
}

void RememberExportFolder(const std::string& name) {
    const std::size_t slash = name.find_last_of('\\');
    // A name without a folder leaves the remembered one unchanged; "C:\OUT\KARTY.DBF" stores
    // "C:\OUT".
    if (slash == std::string::npos) return;
    WriteIniString(ProgramIniFileName(), "Pamatovak", "PathDBF", name.substr(0, slash));
}

}  // namespace kavlen
