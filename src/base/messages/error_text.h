#pragma once
// Short Czech texts for the error numbers that the file layers report, and the
// error log.
//
// Codes: 1 to 88 operating-system errors, 100 to 106 input/output errors of
// the file functions, 150 to 199 critical device errors (read as the code
// minus 131, so 150 is 19), 200 to 216 run-time errors. A code without a text
// gives "chyba číslo " and the first four characters of the code's decimal
// text as it was passed in (12345 gives "1234", -1234 gives "-123").

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_variable.h"

namespace kavlen {

// The program's text (file code page, Kamenický), replaced in the English
// interface by the base string library's text: group 1 number 0 for the
// "chyba číslo" of the fallback, group 2 number = the (mapped) code for a
// table text. Never fails.
std::string ErrorNumberText(std::int32_t code);

// The library's text (CP1250), never translated. Two codes read differently
// from ErrorNumberText: 6 and 7.
std::string LibErrorNumberText(std::int32_t code);

// --- the error log
// Program spelling of the log file's name, at most 79 characters; empty (the
// log is off) unless start-up sets it.
extern std::string ErrorLogFileName;

// Appends one line to the error log: today's date "dd.mm.yy", the time
// "hh:mm:ss", the text (a stored text, shown in the screen code page, control
// characters as spaces) and the date of the program file. Nothing when the log
// is off. False when the log file cannot be created or written; the failure of
// a log line never stops the work that wanted it written.
bool WriteErrorLog(std::string_view storedText);

// For an open file: logs "Handle:", its handle right-aligned in 3 characters,
// three spaces and its name, cut to 80 characters. A closed file logs nothing.
void LogFileHandle(const FileVar& file);

}  // namespace kavlen
