#pragma once
// KS3Chem.Dat holding one dangerous substance (package size 10, one text
// line) for the stored item key, so that the consignment notes reached
// through the main window print their dangerous-goods part.

#include <fstream>
#include <string_view>

#include "platform/host_path.h"
#include "sales/prints/chemical_register.h"

namespace kavlen::testing {

inline void WriteOneSubstance(std::string_view itemKey) {
    ChemSubstanceRecord substance{};
    substance.kind = 1;
    substance.next = -1;
    substance.item.Assign(itemKey, true);
    substance.name.Assign("Benzin", true);
    substance.firstLine = 1;
    substance.designation.Assign("kanystr", true);
    substance.packageSize = 10;
    ChemTextRecord text{};
    text.next = -1;
    text.text.Assign("UN 1203 BENZIN, 3, II", true);
    std::ofstream out(HostPath(ChemRegisterFileName()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&substance), sizeof substance);
    out.write(reinterpret_cast<const char*>(&text), sizeof text);
}

}  // namespace kavlen::testing
