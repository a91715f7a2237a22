#pragma once
// The sales-statistics work file: one StatRecord per sold line of the chosen
// months, from the document files and the invoices' own items of every
// station letter "0" to "9", "A", "B", "C", merged and ordered for the
// reports.
//
//     StatParams = {...};                        // the statistics dialog's settings
//     StatRecord record;
//     TWorkFile file;
//     file.InitNamed("WORK001.Dat", &record, sizeof record);
//     StatWorkFile = &file;
//     bool stop = false;
//     BuildStatWorkFile(stop);                   // appends; the station letter restored
//     if (std::int32_t rc = SortStatWorkFile(); rc != kSortOk) ...;  // message the caller's
//     ... read file record by record ...
//
// The build appends record by record and holds nothing in memory; the sort
// spills to the work folder, so a year of any size stays within a few pages.
// The program's own document file and invoice list are closed by the build
// and stay closed.

#include <cstdint>
#include <string>
#include <vector>

#include "reports/stock/stock_list_record.h"

namespace kavlen {

class TStdFile;

// The statistics' settings, eleven words in the order of the dialog's controls.
#pragma pack(push, 1)
struct StatSettings {
    std::uint16_t months;  // bit m-1 selects month m
    std::uint16_t unit;    // 0 koruny, 1 množství, 2 kumulace, 3 ceny z ceníku
    std::uint16_t
        summing;  // 0 odběratelé, 1 sortiment, 2 regiony, 3 dealeři, 4 sklady, 5 faktury; 255 chart
    std::uint16_t profitBase;
    std::uint16_t sort;  // 0 běžné pořadí, 1 dle množství
    std::uint16_t range;
    std::uint16_t detail;      // 0 vše, 1 jen součty
    std::uint16_t assortment;  // 0 za skladovou položku, 1 za materiál. skupinu
    std::uint16_t byMonths;
    std::uint16_t byWarehouses;
    std::uint16_t byDiscounts;
};
#pragma pack(pop)
static_assert(sizeof(StatSettings) == 22);

// The sales pie chart's definition: the dialog's record and the whole of a
// "<name>.GRF" file of the data directory, no header. The builder reads the
// item identification and the all-goods flag.
#pragma pack(push, 1)
struct PieChartParams {
    std::uint16_t months;              // 0: bit m-1 selects month m
    std::int16_t customer;             // 2: 0 none
    ShortString<10> item;              // 4: stored item key; the period's empty key: none
    std::uint16_t summing;             // 15: 0 dle odběratelů, 1 dle sortimentu
    std::uint16_t detail;              // 17: 0 položky, 1 měsíční součty
    std::uint16_t itemIdentification;  // 19: 0 název položky, 1 číslo skl. položky
    ShortString<30> itemName;          // 21: filled while a chart is built
    std::uint8_t allGoods;             // 52: neither a customer nor an item chosen
};
#pragma pack(pop)
static_assert(sizeof(PieChartParams) == 53, "the chart definition");

extern StatSettings StatParams;
extern PieChartParams ChartParams;
// Where the builder puts each record before it evaluates the condition (the
// record the condition's fields point into); none: nowhere.
extern StatRecord* StatConditionRecord;
// The open work file the build appends to and the sort rewrites (its buffer a StatRecord).
extern TStdFile* StatWorkFile;
// The fields the active condition is evaluated on for each line (terms on
// other fields hold); none: the whole active condition.
extern const std::vector<const void*>* StatConditionFields;
// "1, 2, 12": the months of the last build.
extern std::string SelectedMonthsText;

// Appends the records of every chosen month; stop is cleared first and ends
// the build before the next station file once set.
void BuildStatWorkFile(bool& stop);
// Quality grades apply: the list has entries, "jen součty", summing by
// customers or dealers, not by months.
bool StatGradesApply();
// Sorts and merges the work file and, "dle množství", orders it by the totals
// of its keys. 0 or the code of the pass that failed (the file is then empty).
std::int32_t SortStatWorkFile();
// The merge equality of two records.
bool StatSameGroup(const StatRecord& a, const StatRecord& b);

}  // namespace kavlen
