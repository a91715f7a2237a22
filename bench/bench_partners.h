#pragma once
// The accounting system's partner register of a benchmark firm: NAZVY11.RDF
// where the program reads the definition (ProductFolder) and NAZVY11.RDA of
// `count` partners where it reads the table (VjDataDirectory), written by
// our own accounting-table engine.

#include <cstdint>
#include <fstream>
#include <string>

#include "base/storage/rda_file.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_register.h"
#include "platform/host_path.h"

namespace kavlen::bench {

inline std::string BenchPartnerName(int n) {
    return "Firma " + std::to_string(n * 7919 % 10007) + " s.r.o.";
}
inline std::string BenchPartnerPlace(int n) {
    return "Misto " + std::to_string(n % 97);
}

// Partners 1 .. count, named and placed as above, in number order.
inline void WriteBenchPartners(int count) {
    Ks3ParConfig.salesPriceLevels = 5;
    std::ofstream(HostPath(PartnerDefinitionName() + ".RDF"), std::ios::binary)
        << partner_test::Nazvy11Definition(true);
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(true)) * 2, '\0');
    end[0] = end[1] = '\xff';
    std::ofstream(HostPath(VjDataDirectory + "NAZVY11.RDA"), std::ios::binary) << end;
    TRdaFile t;
    t.Init('A', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    for (int n = 1; n <= count; ++n) {
        t.ClearRecord();
        for (const RdaFieldDef& f : t.Layout().fields)
            if (f.type == 2) t.SetText(f.identifier, "");
        t.SetText("VM", "0");
        t.SetText("CIF", std::to_string(n));
        t.SetText("ZNAZ", BenchPartnerName(n));
        t.SetText("ADR4", BenchPartnerPlace(n));
        t.SetText("UN5", "   3120550");
        std::int32_t at = 0;
        t.Append(at);
    }
}

}  // namespace kavlen::bench
