#pragma once
// Opening the accounting system's tables (KOF, POK, the posting tables) with
// the definition of the common directory: for reading by the link test and
// the recapitulations (field texts without blanks around them), for writing
// by the hand-over. A table that is missing or damaged is a message naming
// the file, never the end of the program.

#include <string>
#include <string_view>

#include "base/storage/rda_file.h"

namespace kavlen {

// False (after a message naming the table) when the table is there but
// cannot be read; true when it is open.
bool OpenAccountingTableForReading(TRdaFile& table, std::string_view definition,
                                   const std::string& data);
// Opens the table for writing: mode 'W' makes it anew, 'U' and 'A' add to
// it; with `index` above 0 that index of the data file's index file is
// attached. False, after "Soubor účetního systému nelze otevřít:" and the
// table engine's words naming the file, when it is not open.
bool OpenAccountingTableForWriting(TRdaFile& table, char mode, std::string_view definition,
                                   const std::string& data, int index = 0);
std::string TableFieldText(TRdaFile& table, std::string_view field);
double TableFieldAmount(TRdaFile& table, std::string_view field);

}  // namespace kavlen
