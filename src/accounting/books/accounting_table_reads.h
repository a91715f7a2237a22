#pragma once
// Reading the accounting system's tables (KOF, POK, the posting tables) for
// the link test and the recapitulations: opened for reading with the
// definition of the common directory, field texts without blanks around them.

#include <string>
#include <string_view>

#include "base/storage/rda_file.h"

namespace kavlen {

// False (after a message naming the table) when the table is there but
// cannot be read; true when it is open.
bool OpenAccountingTableForReading(TRdaFile& table, std::string_view definition,
                                   const std::string& data);
std::string TableFieldText(TRdaFile& table, std::string_view field);
double TableFieldAmount(TRdaFile& table, std::string_view field);

}  // namespace kavlen
