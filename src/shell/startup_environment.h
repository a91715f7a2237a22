#pragma once
// What start-up gathers before the main window shows its menus (the
// configuration, the command line, the site's forced settings, the INI
// sections of single features and the current warehouse), and what runs at
// the main window's first paint (the shared files that need a visible window
// for their messages, and tidying the local disk).

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// The windows behind the base library's message boxes, input boxes, progress
// windows and hints, and the clean-up of a run that ends with an error.
// Needs a QApplication; the program runs it before the main window exists.
void InstallStartupHooks();
// Step 1 of the start-up environment, before any data file opens: the
// record files, the accounting tables and the dBase tables report failures
// as fatal errors, and every file is opened shared (mode 66).
void InstallErrorReporters();

// The program directory (the program file's folder, with "\") and the data
// directory (the current directory at start, in capitals, without "\").
void InitProgramPaths();

// The whole sequence, run once while the main window is created. `args` are
// the command-line arguments without the program name.
void StartUpEnvironment(const std::vector<std::string>& args);
// Step 13: single-entry books end with the month [Global] JEDNODUCHE KONEC
// names; a working period after it keeps double-entry books. Asked again
// once the period is open when the start found none open.
void ApplySingleEntryEnd();

// Every argument in capitals, switch after switch ("/F201/U2"); an argument
// that does not begin with "$", "-" or "/" is ignored.
void ParseCommandLine(const std::vector<std::string>& args);
// Takes one switch off the front of `rest`: true with its letter and value
// when the rest begins with "$", "-" or "/"; false (letter blank, value empty,
// rest unchanged) otherwise.
bool ParseSwitch(std::string& rest, char& letter, std::string& value);

void ApplySiteOverrides();
void ApplySite125();
void InitCurrentWarehouse();

// What stations that died left in the working month's documents (a posting
// in flight, a whole-item transfer cut between its halves) completed once the
// code lists are loaded, before this station reads anything: the month's
// documents opened with their registry, which completes it, and closed again.
void CompleteDeadStationsWork();

// The first-paint sequence.
void FirstPaintStartUp();
// Where the error log of the station would lie; its folder is made.
void SetErrorLogName();
extern std::string StationErrorLogName;
// Free space of the current drive in units of 1000 bytes.
std::int64_t FreeDiskSpaceKB();
// Warns below 5,000,000 free bytes; start-up goes on whatever the answer.
void FreeDiskWarning();
// The warning's text for a free space (screen code page).
std::string FreeDiskWarningText(std::int64_t freeKB);

// The fatal-error reporters start-up installs.
[[noreturn]] void FatalErrorHook(std::string_view text, int number);
[[noreturn]] void FatalErrorWithContext(std::string_view text, std::string_view context);

// The run's clean-up when the program ends with an exit code other than 0:
// the stock-test markers of the data directory and the run's work folder go.
void ExitCleanup(int exitCode);

}  // namespace kavlen
