#pragma once
// Shared pieces of the partner tests: a NAZVY11 table written by our own
// accounting-table engine (a plain definition with or without the optional
// fields KODZE, STAT and ADR21), partners appended to it field by field, and
// the program-wide values the register reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_register.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen::partner_test {

// Drives C and F on one fresh folder; NAZVY11 in F:\VJ\, its definition in F:\PRG\.
class PartnerTest : public ::testing::Test {
protected:
    void SetUp() override { UseNazvy11(true); }
    void TearDown() override {
        ClosePartnerRegister();
        RdaFileCalls.error = savedHook_;
    }

    void UseNazvy11(bool optionalFields) {
        ClosePartnerRegister();
        savedHook_ = RdaFileCalls.error;
        RdaFileCalls.error = [this](const std::string& m) { engineMessages.push_back(m); };
        SetGlobals();
        std::filesystem::create_directories(drives.File("VJ"));
        std::filesystem::create_directories(drives.File("PRG"));
        testing::WriteFileBytes(drives.File("PRG/NAZVY11.RDF"), Nazvy11Definition(optionalFields));
        // An empty plain table: only the end record.
        std::string end(static_cast<std::size_t>(Nazvy11Words(optionalFields)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(drives.File("VJ/NAZVY11.RDA"), end);
    }

    static void SetGlobals() {
        DataDirectory = "F:\\FIRMA";
        VjDataDirectory = "F:\\VJ\\";
        ProductFolder = "F:\\PRG\\";
        ProductDirectoryMode = false;
        ParamValues.accountingTreeMode = false;
        ParamValues.partnerRegisterReadOnly = false;
        Ks3ParConfig.salesPriceLevels = 5;
        SiteCode.clear();
        PartnerSortOrder = 0;
    }

    std::string DataFile() const { return drives.File("VJ/NAZVY11.RDA"); }

    testing::MappedDrives drives;
    std::vector<std::string> engineMessages;

private:
    RdaErrorProc savedHook_;
};

// An empty plain NAZVY11 (the optional fields included) in F:\VJ\ with its
// definition in F:\PRG\, the register's directories pointed there; for tests
// whose station maps drive F.
inline void UseEmptyNazvy11OnDriveF() {
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\PRG\\";
    std::filesystem::create_directories(HostPath("F:\\VJ"));
    std::filesystem::create_directories(HostPath("F:\\PRG"));
    testing::WriteFileBytes(HostPath("F:\\PRG\\NAZVY11.RDF"), Nazvy11Definition(true));
    std::string end(static_cast<std::size_t>(Nazvy11Words(true)) * 2, '\0');
    end[0] = end[1] = '\xff';
    testing::WriteFileBytes(HostPath("F:\\VJ\\NAZVY11.RDA"), end);
}

inline std::int32_t AppendPartner(int number, const std::string& name,
                                  const std::string& place = "Brno") {
    return AppendRaw({{"CIF", std::to_string(number)}, {"ZNAZ", name}, {"ADR4", place}});
}

// The raw text of a field of record n.
inline std::string RawField(std::int32_t n, const char* id) {
    TRdaFile t;
    t.Init('R', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
    t.Seek(n);
    t.Read();
    std::string s;
    t.GetText(id, s);
    return s;
}

}  // namespace kavlen::partner_test
