#pragma once
// "Konverze DKP do DBF" (708): the working month's small assets in use as
// DKP.DBF (8 fields) and the responsible places as OdpoMi.DBF (2 fields) in
// the same folder. Each table is written under a passing name and put in
// place only when whole.

#include <string>

namespace kavlen {

// "<data directory>\MODO\DKP.DBF", the name the file dialog proposes.
std::string DkpTableProposedName();
// The two tables: `name` (screen text) and OdpoMi.DBF beside it, texts in
// DBF coding 0-4. Command 708 asks for the name and coding, then writes.
void WriteDkpTables(const std::string& name, int coding);

}  // namespace kavlen
