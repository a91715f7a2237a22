#pragma once
// What the dBase exports share: the settings of the file dialog "Otevření
// souboru" (windows/reports/exports/dbf_export_commands.h) with the coding of
// Czech texts, the table written under a passing name beside the chosen one
// and put in its place only when whole, and the texts converted to the
// chosen coding.
//
//     DbfExportParams params;                 // coding 1 "Latin 2"
//     params.name.Assign(defaultName);
//     if (!ExecuteDbfFileDialog(params)) return;   // the window's step
//     ExportTable table;
//     if (!table.Open(kFields, params.Name())) return;   // message shown
//     table->BlankRecord(); table->SetField(...); table->AppendRecord();
//     table.Commit();                          // the old table until here
//
// While a table is open its message hook shows the input/output errors 2, 3
// and 5 as "Adresář nezadán nebo neexistuje" and hands every other message
// to the hook that was set before; that hook is back when the table ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/dbase_table.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct DbfExportParams {
    ShortString<60> name;
    std::uint16_t coding = 1;    // 0 Kamenický, 1 Latin 2, 2 Windows, 3 KOI8, 4 without accents
    std::uint16_t withZero = 0;  // "včetně nulových položek" (the card export)
    // The name without trailing blanks.
    std::string Name() const;
};
#pragma pack(pop)

struct DbfColumn {
    const char* name;
    char type;
    int length;
    int decimals;
};

class ExportTable {
public:
    ExportTable() = default;
    // Drops a table that was not committed and puts the message hook back.
    ~ExportTable();
    ExportTable(const ExportTable&) = delete;
    ExportTable& operator=(const ExportTable&) = delete;

    // Creates the table under a passing name in the folder of `path`; false
    // (the message shown) when it cannot be made.
    bool Open(const std::vector<DbfColumn>& columns, const std::string& path);
    // Closes the table and puts it in the place of `path`; false after a
    // message when it cannot be moved there (the old file stays).
    bool Commit();
    TDbfFile* operator->() { return &table_; }
    // A number in the field's width and decimals.
    void SetNumber(std::string_view field, long double value, int decimals);
    // The same for the field of a number TDbfFile::FieldIndex gave.
    void SetNumberAt(int fieldNumber, long double value, int decimals);

private:
    void Drop();

    TDbfFile table_;
    DbfMessageRoutine previousHook_;
    bool hooked_ = false;
    std::string passing_, target_;
};

// A text of the file code page in the chosen coding.
std::string ExportText(std::string_view fileText, int coding);

// [Pamatovak] PathDBF of the program INI file, or the year data directory
// without its last character.
std::string ExportFolder();
// Stores the folder of a chosen name (without a trailing "\") as PathDBF.
void RememberExportFolder(const std::string& name);

}  // namespace kavlen
