#pragma once
// The files of one computer and one station: Stanice.Blk, which the running
// program holds closed to others so that a second copy on the same computer
// notices it; KS3PAR01.<station>, the station's item-name switch; and
// PoslObd.INI, the last closed period written by the companion module.

#include <memory>
#include <string>

namespace kavlen {

// The work drive letter, ":" and the program directory without its own drive,
// then "Stanice.Blk" ("D:\KV\PRG\" with work drive C gives "C:\KV\PRG\Stanice.Blk").
std::string StationBlockFileName();
// Opens the block file for reading and writing, closed to every other open,
// creating its folder first. The open result (0 opened, 2 no such file, 32
// held by another copy, ...).
int OpenStationBlockFile();
// True when no other copy of the program holds the block file (the file was
// free or is not there yet); the file is not kept open.
bool StationBlockFree();
// Takes the block file for the rest of the run. When another copy holds it,
// asks "Program je již v počítači zaveden. Zavést ještě jednou?"; false when
// the user declines.
bool SecondInstanceCheck();
// Gives the block file up, as the program's end does: a copy started after
// this one's main window closed is not asked about a second start, however
// long this process takes to end.
void ReleaseStationBlock();
// Set while the main window closes its data at the program's end.
extern bool ProgramEnding;

// The station of the environment variable STAN as the file suffix: its first
// three characters, "000" when it is empty or missing.
std::string StationSuffix();
// Company data directory + "\KS3PAR01." + StationSuffix().
std::string StationParFileName();

// The station's item-name switch (ItemKeyConfig.stationItemNames) in its file.
class TStationParFile {
public:
    // Reads the switch; a missing file leaves it as it is.
    static std::unique_ptr<TStationParFile> Create();
    // Writes the switch into the file anew.
    void Save();
};
extern std::unique_ptr<TStationParFile> StationParFile;

// The VJ data directory + "PoslObd.INI".
std::string PoslObdIniFileName();
// With the last-closed-period switch on: the month (line 1) and the year
// (line 2) of the last closed period; a missing file turns the switch off.
void ReadPoslObdIni();

}  // namespace kavlen
