#pragma once
// The Intrastat lines of the working month, built from the supplements of
// both directions and the stock documents of their invoices, and what is made
// of them: the detailed report (900), the standard report (901), the export
// file Hlaseni.Txt (902) and the recapitulation of one received invoice (221).
//
// The lines are held in memory for one report or export and sorted there;
// nothing is written but the report's output or the export file.
//
// Hlaseni.Txt (data directory, created anew by every export): one line per
// work record in the standard order, sixteen fields each written as a double
// quote, the value, a double quote and a semicolon, CR LF. Fields 15 and 16
// are always empty; values, mass and quantity are not part of the file (the
// standard report prints them over the same keys in the same order).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "accounting/statutory/intrastat_file.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct IntrastatWorkRecord {
    std::int32_t year;            // 0
    std::int32_t month;           // 4
    ShortString<10> firmId;       // 8
    std::uint8_t direction;       // 19: 1 arrival, 2 dispatch
    ShortString<8> commodity;     // 20
    ShortString<2> state;         // 29
    ShortString<2> origin;        // 32: two spaces for dispatches
    std::int16_t region;          // 35: 99 when not given
    Real48 invoiced;              // 37
    Real48 statValue;             // 43
    Real48 mass;                  // 49
    Real48 quantity;              // 55
    std::uint16_t nature;         // 61
    ShortString<3> terms;         // 63
    std::uint8_t transportMode;   // 67
    ShortString<2> statSign;      // 68
    ShortString<2> movementCode;  // 71
    ShortString<15> item;         // 74: empty at invoice level
    ShortString<30> name;         // 90: 30 spaces at invoice level
    std::int32_t invoice;         // 121
    std::int32_t document;        // 125: 0 at invoice level
    std::int32_t line;            // 129: from 1; 0 at invoice level
};
#pragma pack(pop)
static_assert(sizeof(IntrastatWorkRecord) == 133);

using IntrastatWork = std::vector<IntrastatWorkRecord>;

// The lines of one supplement (the stored record of its key is read again).
// rate: the EUR rate for arrivals, 0 converts nothing.
void AddInvoiceLines(const IntrastatRecord& supplement, double rate, IntrastatWork& work);
void SortIntrastatWork(IntrastatWork& work, bool detailOrder);
// The rate dialog "Kursovní lístek" for EUR; false when cancelled.
bool AskEurRate(double& rate);
// Every supplement of the month (the rate asked first; cancelled: nothing),
// sorted for the detailed report or the standard order. `progress` gets the
// count at the start and each position.
bool BuildIntrastatWork(bool detailOrder, IntrastatWork& work,
                        const std::function<void(int position, int count)>& progress = {});
// The same over the given rate, without asking.
void BuildIntrastatWorkAt(double rate, bool detailOrder, IntrastatWork& work,
                          const std::function<void(int position, int count)>& progress = {});

// A line of Hlaseni.Txt without its CR LF.
std::string HlaseniLine(const IntrastatWorkRecord& record);
// The whole file's bytes.
std::string HlaseniText(const IntrastatWork& work);
// A standard-report sum as a whole number 10 wide: any sum below 1, zero and
// negative ones included, prints 1.
std::string WholeSum(long double value);

void IntrastatDetailReport();
void IntrastatStandardReport();
void ExportIntrastatFile();
// One line of the recapitulation of a received invoice: commodity code and
// country of origin (10 characters) with their sums.
struct IntrastatRecapItem {
    std::string key;
    long double quantity = 0, mass = 0, value = 0;
};
// The items of an invoice's stored supplement by key, then the total "CELKEM".
std::vector<IntrastatRecapItem> ReceiptRecapItems(std::int32_t invoice);
std::string ReceiptRecapLine(const IntrastatRecapItem& item);
// 221 for the document at registry position p (0-based).
void ShowReceiptIntrastatRecap(int position);

}  // namespace kavlen
