#pragma once
// The customer (pole) display of a counter station: a display program named
// in section [Zakaznik_displej] of KAVLEN.INI is run once for every text,
// with its fixed arguments and the text as one more argument, and waited
// for. It is started directly, never through a shell, and only from an
// absolute path ("C:\DISP\POLE.EXE" through the drive map, or "/usr/...").
//
//   PROGRAM   the program, then fixed arguments after the first blank
//   ZNAKY     characters per line (the amount's width)
//   DESMISTA  decimal places: "." goes in at ZNAKY - DESMISTA + 1
//   RADKY, SETCURSOR, POLOZKY, DELAY, ALFANUM, JAZYK, DEBUG: kept as read

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

struct DisplaySettings {
    std::string program;         // at most 40 characters
    std::string fixedArguments;  // at most 10 characters
    int characters = 0;          // ZNAKY
    int decimals = 0;            // DESMISTA
    int lines = 0;               // RADKY
    std::string setCursor = std::string(10, ' ');
    bool items = false;        // POLOZKY=ANO
    int delay = 100;           // DELAY, at least 100
    bool numericOnly = false;  // ALFANUM=NE
    int codePage = 0;          // JAZYK: 0 KAM, 1 LAT, 3 IBM (plain ASCII)
    bool debug = false;
};
extern DisplaySettings CustomerDisplay;

// Reads the section of the INI file into CustomerDisplay (a missing section
// leaves it as it was).
void LoadDisplaySettings(std::string_view iniFile);
// The text of an amount for the display.
std::string DisplayAmountText(double amount, const DisplaySettings& settings);
// The program's host path and argument vector for a text; empty path when
// no program is set or its path is relative.
std::string DisplayProgramPath(const DisplaySettings& settings);
std::vector<std::string> DisplayArguments(const DisplaySettings& settings, std::string_view text);
// Runs the display program with the text (nothing when none is set or it is
// missing on disk); 0 when it ran, 255 when it could not be started.
int DisplayText(std::string_view text);
void DisplayAmount(double amount);

}  // namespace kavlen
