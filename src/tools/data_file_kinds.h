#pragma once
// The files the data editor opens: the ten kinds with their data-file names
// and built-in descriptions, and what the data directory holds of each
// (years, months, stations, warehouses).

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

inline constexpr int kDataFileKinds = 10;

// "Doklady", "Faktury", ... "Receptář výrobků" (screen code page).
std::string DataFileKindName(int kind);
// KVD01, KVF01, KVM01, KVO01I, KVO01, KVO02I, KVO02, KVCEN, KVCENO, KVRECP.
std::string DataFileDescriptionName(int kind);
bool KindUsesStation(int kind);    // 0, 1
bool KindUsesWarehouse(int kind);  // 2
bool KindUsesMonth(int kind);      // 0, 1, 2, 6
bool KindUsesYear(int kind);       // 0 to 8

// The built-in description of the kind: its 18-byte lines, each 17
// characters padded with blanks and a zero byte.
std::vector<std::string> BuiltInDescription(int kind);
// The description's text lines (the first 17 characters of each line).
std::vector<std::string> BuiltInDescriptionLines(int kind);
// Writes the kind's description as <folder>\<name>.DPS; the file's program
// path, or empty when it could not be written.
std::string WriteBuiltInDescription(int kind, std::string_view folder);

// A year directory name ("DATA.R24") as its year: up to 80 is 20yy, above it
// 19yy; 0 when the name is not one.
int YearOfDataDirectory(std::string_view name);
// The years of the data directory's DATA.Ryy folders, in name order.
std::vector<int> DataYears(std::string_view dataDirectory);
// The months (1 to 12, each once, ascending) of the kind's files in the year.
std::vector<int> DataMonths(std::string_view dataDirectory, int kind, int year);
// "0", then the station letters of the kind's files of the month, each once.
std::vector<std::string> DataStations(std::string_view dataDirectory, int kind, int year,
                                      int month);
// The warehouses ("ZZ/SSS") of the card files of the month, each once.
std::vector<std::string> DataWarehouses(std::string_view dataDirectory, int kind, int year,
                                        int month);

// The month item of the list: number, " - ", the month name cut to 14.
std::string DataMonthItem(int month);

struct DataFileChoice {
    int kind = 0;
    int year = 0;
    int month = 0;
    std::string station = "0";
    std::string warehouse;  // "ZZ/SSS"
};
// The data file's program path below the data directory.
std::string DataFilePath(std::string_view dataDirectory, const DataFileChoice& choice);
// The lock file that other stations hold while they update the file (empty
// for kinds without one).
std::string DataFileUpdateLock(std::string_view dataDirectory, const DataFileChoice& choice);

}  // namespace kavlen
