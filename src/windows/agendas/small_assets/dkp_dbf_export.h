#pragma once
// "Konverze DKP do DBF" (708): the working month's small assets in use as
// DKP.DBF (8 fields) and the responsible places as OdpoMi.DBF (2 fields) in
// the same folder. Each table is written under a passing name and put in
// place only when whole.

namespace kavlen {

void ExportDkpDbf();

}  // namespace kavlen
