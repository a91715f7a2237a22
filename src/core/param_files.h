#pragma once
// The shared parameter file KS3PAR.000 and the text parameter file KAVLEN.PAR:
// loading the configuration at start-up and the protocol by which a station
// changes a setting.
//
// KS3PAR.000 (8972 bytes): the 7412-byte TParamRecord, ten text blocks of 78
// bytes, the 100-byte material-group table, two 36-byte text blocks, the
// 210-byte table of station names 10..19, six bytes of sales-slip settings,
// five more 78-byte text blocks and a 16-bit invoice setting. Bytes 0 to 3 of
// the file are the lock of the whole file.
//
// Changing a setting:
//     if (LockParamFile()) {      // re-reads the file under the lock
//         ParamRecord().x = ...;  // or a program value below
//         WriteParamFile();       // writes everything, unlocks, closes
//     }

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/program/param_record.h"

namespace kavlen {

inline constexpr std::int64_t kParamFileSize = 8972;

// What the parameter file holds besides the record, and the program values
// of the text parameter file. Texts are in the file code page unless said.
struct ParamFileValues {
    std::array<std::string, 10> textBlocks;  // at 7412: five document, five invoice texts
    std::array<std::uint8_t, 100>
        groupNotInRevenues{};                // at 8192: 1 = group not posted into revenues
    std::array<std::string, 2> shortBlocks;  // at 8292: at most 35 characters each
    std::array<std::uint8_t, 210> stationNameTable{};  // at 8364: stations 10..19
    std::array<std::uint8_t, 6> salesSlipBlock{};      // at 8574
    std::array<std::string, 5> moreBlocks;             // at 8580
    std::uint16_t invoiceWord = 0;                     // at 8970

    // The text parameter file (and the record's values it starts from).
    std::array<std::string, 5> firmHeadings;  // screen code page
    std::string firmId;
    std::string firmTaxNumber;
    bool invoiceBookSwitch = false;         // line 12
    bool performanceFieldKept = false;      // line 15
    bool kofOnlyMode = false;               // line 16 "J": the hand-over writes KOF only
    bool invoicesLockedAfterPrint = false;  // line 20
    bool lineEntrySwitch = false;           // line 21
    bool partnerRegisterReadOnly = false;   // line 22
    bool newMonthForbidden = false;         // line 23

    // Derived at start-up.
    bool accountingTreeMode = false;  // the program directory is "...\KAVL\"
    std::string semaphoreFileName;
    std::string firmText384;         // CP1250
    std::string firmText2034;        // CP1250
    int shelfMode = 1;               // 0 none, 1 used, 2 weight, 3 supplier
    std::string localProgramFolder;  // "C:\KV\PRGF3\" or "C:\KV\PRGA3\"
    std::string invoicePostingAccount = "311000";
    std::string invoiceAccountSuffix = "00";
};
extern ParamFileValues ParamValues;

// The record in memory, kept from start-up to the end of the run.
TParamRecord& ParamRecord();

// Extension point: the working-period choice (period_state.cpp) applies the installation's period.
struct ParamFileCallTable {
    // The last step of start-up's loading: the working period becomes the
    // installation's current period (month, two-digit year). The working-period
    // choice installs its month and year setters here; unset, nothing happens.
    std::function<void(int month, int year2)> applyInstallationPeriod;
};
extern ParamFileCallTable ParamFileCalls;

// Company data directory + "\KS3PAR.000".
std::string ParamFileName();

// --- start-up
// The whole loading sequence of start-up (see param_files.cpp).
void LoadConfiguration();
// The site code, the data directories and the two start-up modes.
void BuildDirectories();
// [Global] TypKlice of the company's KAVLEN.INI.
void ReadItemKeyType();
// Start-up test that no station holds the parameter file closed to others:
// "Soubor parametrů KS3PAR.000 blokován jinou stanicí" and the end otherwise.
void OpenParamFile(std::int32_t& value);
// Fills the revenue accounts of the groups that have none from the intervals,
// then clears the intervals.
void FillMaterialGroupValues();
// Site "125" only: the site's fixed settings.
void SetParamDefaults();
// The record's firm texts as the defaults of the text parameter file's lines.
void FirmTextsFromRecord();
// KAVLEN.PAR: the firm's own in the company data directory when it has one
// (always in the accounting-tree mode), else the one in the program
// directory, shared by the firms that have none. Its texts may be UTF-8,
// Kamenický or KOI8-CS (par_file_texts.h).
void ReadParFile();
std::string ParFileName();
// The last directory name of a path ("C:\A\PRGA3\" gives "PRGA3").
std::string LastDirName(std::string_view path);

// --- the file
// Opens KS3PAR.000 (creating it from the record in memory when missing) and
// reads it.
void EnsureParamFileOpen();
// Opens the file as EnsureParamFileOpen does, waits in the kernel's queue for
// the lock of bytes 0 to 3 (showing the lock-wait hint) and reads the file
// under it; true once the lock is held.
bool LockParamFile();
// Unlocks and closes without writing.
void ReleaseParamFile();
// Reads the whole file into the record and the values above; a file that ends
// early keeps the previous values of what it lacks.
void ReadParamFile();
// Writes everything back, cuts the file there, unlocks and closes.
void WriteParamFile();
bool ParamFileIsOpen();
// The names of stations 1..9 (in the record) and 10..19 (in the table after
// it) into the program's station names; at start and after they are edited.
void StationNamesFromParamFile();

// A text block: the slot holds a length byte and slot - 1 characters (one
// padding byte more when the slot length is odd). Reading takes at most
// maxLength characters and never more than the slot holds; writing pads the
// text with blanks to the full slot.
std::string ParamStringFromSlot(const std::uint8_t* slot, int maxLength, int slotLength);
void ParamStringToSlot(std::string_view text, std::uint8_t* slot, int slotLength);

}  // namespace kavlen
