/*
 * Edits the station names on a copy in memory and stores them when something changed. The
 * collection is filled from StationName, and the edit dialog exchanges one line at a time with it
 * as a StationNameRecord, through TakeOut and TakeIn. When the list closes, the copy is compared
 * with the names in use. A difference leads to locking the file, putting the names in, writing it
 * and refreshing the program's own names.
 */
#include "windows/sales/cash_desk/station_names.h"

#include <QLabel>
#include <cstring>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_blocks.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

constexpr int kFirstTableStation = 10;  // the first station of the table at 8364
constexpr int kTableSlot = 21;

}  // namespace

TNazvyStanic::TNazvyStanic() : TAccessCollection(kEditedStationCount, 1) {
    for (int station = 1; station <= kEditedStationCount; ++station) {
        auto* item = new TNazvyStanicItem;
        item->name = StationName(station);
        Insert(item);
    }
}

std::string TNazvyStanic::NameOf(int station) {
    return ItemAt<TNazvyStanicItem>(station - 1)->name;
}

void TNazvyStanic::GetText(std::int32_t index, std::string& line) {
    line = "    " + NumberToCodeChar(index + 1) + "  " + ItemAt<TNazvyStanicItem>(index)->name;
}

void TNazvyStanic::TakeOut(std::int32_t index, void* record) {
    StationNameRecord r{};
    r.name.Assign(ItemAt<TNazvyStanicItem>(index)->name, true);
    std::memcpy(record, &r, sizeof r);
}

void TNazvyStanic::TakeIn(void* record) {
    // A cancelled edit or a position outside the list leaves the item as it was.
    if (!Accepted || Current < 0 || Current >= Count()) return;
    StationNameRecord r;
    std::memcpy(&r, record, sizeof r);
    // Blanks at the end are cut below, so a name typed with trailing blanks is stored the same as
    // without them.
    std::string name = r.name.Str();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    ItemAt<TNazvyStanicItem>(Current)->name = name;
}

bool TNazvyStanic::NamesChanged() {
    for (int station = 1; station <= kEditedStationCount; ++station)
        if (NameOf(station) != StationName(station)) return true;
    return false;
}

void TNazvyStanic::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    commands.Include(kCmNew);
    commands.Include(kCmDelete);
}

TEdiNazevStanice::TEdiNazevStanice(QWidget* owner, int position)
    : TEditDialog(owner, sizeof(StationNameRecord)) {
    using namespace codelist_dialog;
    resize(340, 80);
    Label1 = Label(this, "Název stanice "_win.str() + IntToStrPlain(position) + ":", 10);
    InpStr1 = Field(this, ioString, 20, 140, 10, Label1);
    EnsureBuilt();
}

void StationNamesCommand(QWidget* owner) {
    ReleaseParamFile();
    TNazvyStanic list;
    auto* window =
        CreateListBoxDialog(owner, "Názvy vzdálených stanic"_kam, &list, " číslo  název"_kam);
    window->SetHelpContext(652);
    CommandSet editOnly;
    editOnly.Include(kCmNew);
    editOnly.Include(kCmDelete);
    window->DisableCommands(editOnly);
    window->DialogFactory = [owner](TAccessCollection& names) {
        return WrapDialog(new TEdiNazevStanice(owner, names.Current));
    };
    // The list is a local variable and is still read after the dialog has closed, so the window
    // must not dispose of it.
    window->KeepCollection();
    ExecuteDialog(window);
    // Compared before locking: closing the list without a change neither locks nor writes the
    // file.
    if (!list.NamesChanged()) return;
    // The names only: what other stations changed in the file meanwhile stays.
    if (!LockParamFileForChange()) return;
    for (int station = 1; station <= kEditedStationCount; ++station) {
        ShortString<20> name;
        name.Assign(list.NameOf(station), true);
        if (station < kFirstTableStation) {
            ParamRecord().stationNames[station] = name;
        } else {
            static_assert(sizeof name == kTableSlot);
            // The table starts with station 10, so station 10 goes to offset 0 and station 11 to
            // offset 21. The whole slot is copied, hence the size check above.
            std::memcpy(
                ParamValues.stationNameTable.data() + (station - kFirstTableStation) * kTableSlot,
                &name, sizeof name);
        }
    }
    WriteParamFile();
    StationNamesFromParamFile();
}

}  // namespace kavlen
