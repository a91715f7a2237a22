/*
 * Walks the working month's items and the responsible places for an export, handing them one by
 * one to the caller's functions. Each walk opens what it needs, stops early when visit answers
 * false, and then closes what it opened.
 */
#include "agendas/small_assets/dkp_register_walk.h"

#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "core/program/working_period.h"

namespace kavlen {

void ForEachDkpItem(const std::function<void(std::int32_t)>& counted,
                    const std::function<bool(const DkpExportItem&)>& visit) {
    TDKPStateFile state;
    state.InitRead(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The count is given before the first item, and also for an empty file, where visit is not
    // called.
    counted(state.TotalRecords());
    while (state.OK() && !state.Eof()) {
        state.ReadNext();
        // A failed read leaves the loop before the buffer is used.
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
    state.CloseIS();
}

void ForEachDkpPlace(const std::function<bool(std::int32_t, const std::string&)>& visit) {
    // A list that is already open belongs to another user and stays open; only one opened here is
    // closed after the loop.
    const bool opened = !ResponsiblePlaces;
    if (opened) OpenResponsiblePlaces();
    for (std::int32_t i = 0; i < ResponsiblePlaces->Count(); ++i) {
        ResponsiblePlaceRecord record;
        ResponsiblePlaces->ReadRecord(i, record);
        if (!visit(record.number, std::string(record.name.View()))) break;
    }
    if (opened) CloseResponsiblePlaces();
}

}  // namespace kavlen
