/*
 * Turns the small assets in use, and then the responsible places, into one DBF record each. The
 * two register walks call a lambda per entry, which blanks the record, sets the fields by column
 * name and appends it; its false result reports a failed append. A table reaches Commit only if
 * its last append succeeded, and the places are started only after the items are committed, so a
 * failure in the items leaves both exports undone.
 */
#include "agendas/small_assets/dkp_dbf_export.h"

#include <vector>

#include "agendas/small_assets/dkp_register_walk.h"
#include "base/files/program_values.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "reports/exports/dbf_export.h"

namespace kavlen {

namespace {

// Name, type, width and decimals; the names must match those used in the SetNumber and SetField
// calls below.
const std::vector<DbfColumn> kItemColumns = {
    {"Zavod", 'N', 2, 0},  {"Stred", 'N', 3, 0},   {"OdpoMi", 'N', 6, 0}, {"InvCi", 'N', 6, 0},
    {"Nazev", 'C', 30, 0}, {"CenaJe", 'N', 10, 2}, {"Mnoz", 'N', 10, 2},  {"DatZar", 'D', 8, 0},
};
const std::vector<DbfColumn> kPlaceColumns = {{"OdpoMi", 'N', 6, 0}, {"Nazev", 'C', 30, 0}};

// Keeps the closing separator, so a file name can be added directly: "F:\X\DKP.DBF" gives "F:\X\".
// A bare name gives an empty folder.
std::string FolderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

std::string DkpTableProposedName() {
    return DataDirectory + "\\MODO\\DKP.DBF";
}

void WriteDkpTables(const std::string& name, int coding) {
    {
        // The inner block ends the items table's life before the places table is opened.
        ExportTable table;
        if (!table.Open(kItemColumns, name)) return;
        bool whole = true;
        std::int32_t done = 0;
        ForEachDkpItem(
            [&](std::int32_t count) {
                OpenProgressWindow("Generování "_kam.str() + ScreenToFile(name), 0, count);
            },
            [&](const DkpExportItem& item) {
                table->BlankRecord();
                table.SetNumber("Zavod", item.plant, 0);
                table.SetNumber("Stred", item.centre, 0);
                table.SetNumber("OdpoMi", item.place, 0);
                table.SetNumber("InvCi", item.inventory, 0);
                table->SetField("Nazev", ExportText(item.name, coding));
                table.SetNumber("CenaJe", item.unitPrice, 2);
                table.SetNumber("Mnoz", item.quantity, 2);
                // The code is month times 100 plus year: 307 gives month 3 and the first day of
                // March 2007. With a month outside 1 to 12 the date stays blank.
                if (item.included / 100 >= 1 && item.included / 100 <= 12)
                    table->SetField("DatZar",
                                    DateNumToText(PeriodCodeToFirstDay(item.included), kDateLong));
                whole = table->AppendRecord();
                SetProgressWindowPos(++done);
                return whole;
            });
        // Closed before the result is looked at, so a failed append does not leave the window
        // open.
        CloseProgressWindow();
        if (!whole || !table.Commit()) return;
    }
    ExportTable places;
    if (!places.Open(kPlaceColumns, FolderOf(name) + "OdpoMi.DBF")) return;
    bool whole = true;
    ForEachDkpPlace([&](std::int32_t number, const std::string& placeName) {
        places->BlankRecord();
        places.SetNumber("OdpoMi", number, 0);
        places->SetField("Nazev", ExportText(placeName, coding));
        whole = places->AppendRecord();
        return whole;
    });
    if (whole) places.Commit();
}

}  // namespace kavlen
