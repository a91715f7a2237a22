#pragma once
// Partner records appended to the NAZVY11 table field by field, for tests
// that cannot include the register's header (the main window's tests, whose
// entries share its routines' names).

#include <cstdint>
#include <map>
#include <string>

#include "base/storage/rda_file.h"
#include "core/program/data_file_names.h"

namespace kavlen {

std::string PartnerDefinitionName();

namespace partner_test {

// Appends one record with the fields given (raw KOI8-CS texts); VM "0" unless given.
inline std::int32_t AppendRaw(const std::map<std::string, std::string>& fields) {
    TRdaFile t;
    t.Init('U', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    t.ClearRecord();
    for (const RdaFieldDef& f : t.Layout().fields)
        if (f.type == 2)
            t.SetText(f.identifier, "");  // texts of the accounting system are blank-filled
    t.SetText("VM", "0");
    for (const auto& [id, value] : fields) t.SetText(id, value);
    std::int32_t n = 0;
    t.Append(n);
    return n;
}

}  // namespace partner_test
}  // namespace kavlen
