
/*
 * Offers the small assets register to the exports and the stock documents through call tables. The
 * state file is opened for each walk or search and closed again, always for the current working
 * period. The responsible places are a shared list instead: whoever finds it closed opens it and
 * closes it afterwards, and whoever finds it open leaves it so.
 */
#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "core/program/working_period.h"
#include "reports/exports/dkp_dbf_export.h"
#include "shell/installers/installers.h"
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"
#include "windows/stock/documents/dkp_stock_hooks.h"

namespace kavlen {

namespace {

// The total is reported before the first item is visited, and a visitor ends the walk by returning
// false.
void ForEachDkpItem(const std::function<void(std::int32_t)>& counted,
                    const std::function<bool(const DkpExportItem&)>& visit) {
    TDKPStateFile state;
    state.InitRead(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    counted(state.TotalRecords());
    while (state.OK() && !state.Eof()) {
        state.ReadNext();
        // A read can fail after the loop test has passed; without this second test the visitor
        // would get a record that was not read.
        if (!state.OK()) break;
        const DkpStateRecord& r = state.Record;
        DkpExportItem item;
        item.plant = r.plant;
        item.centre = r.centre;
        item.place = r.place;
        item.inventory = r.inventory;
        item.name = std::string(r.name.View());
        item.unitPrice = r.unitPrice;
        item.quantity = r.quantity;
        item.included = r.included;
        if (!visit(item)) break;
    }
    // Reached after a visitor's stop and a failed read as well, since both only break the loop.
    state.CloseIS();
}

void ForEachDkpPlace(const std::function<bool(std::int32_t, const std::string&)>& visit) {
    // Remembers who opened the list. Closing it regardless would take it away from a caller that
    // already had it open.
    const bool opened = !ResponsiblePlaces;
    if (opened) OpenResponsiblePlaces();
    for (std::int32_t i = 0; i < ResponsiblePlaces->Count(); ++i) {
        ResponsiblePlaceRecord record;
        ResponsiblePlaces->ReadRecord(i, record);
        if (!visit(record.number, std::string(record.name.View()))) break;
    }
    if (opened) CloseResponsiblePlaces();
}

// Holds the shared places list open for as long as a look-up over it lives.
class PlacesHold {
public:
    PlacesHold() : opened_(!ResponsiblePlaces) {
        if (opened_) OpenResponsiblePlaces();
    }
    ~PlacesHold() {
        if (opened_) CloseResponsiblePlaces();
    }
    // A copy would carry the same opened_ flag and close the list a second time.
    PlacesHold(const PlacesHold&) = delete;
    PlacesHold& operator=(const PlacesHold&) = delete;

private:
    bool opened_;
};

// The stock-document header's look-up: the list is open before the lines are taken.
class HeldPlacesLookup : private PlacesHold, public TLookupOdpoMi {};

bool DkpItemInUse(int plant, int centre, std::int32_t place, std::int32_t inventory) {
    const auto key = MakeDkpKey(plant, centre, place, inventory);
    // Numbers that make no key count as not in use, and the file is not opened for them.
    if (!key) return false;
    TDKPStateFile state;
    state.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    const bool found = state.Find(*key);
    state.CloseIS();
    return found;
}

}  // namespace

void InstallDkpCalls() {
    DkpRegisterReaderCalls = {ForEachDkpItem, ForEachDkpPlace};
    DkpStockCalls.placeLookup = [] {
        // The list stays open until the caller drops the look-up. It is destroyed through the base
        // pointer, so closing the list relies on a virtual destructor in TLookupColl.
        return std::unique_ptr<TLookupColl>(std::make_unique<HeldPlacesLookup>());
    };
    DkpStockCalls.itemInUse = DkpItemInUse;
    DkpStockCalls.takeOver = [] { dkp::TakeOverDKPFromStock(); };
}

}  // namespace kavlen
