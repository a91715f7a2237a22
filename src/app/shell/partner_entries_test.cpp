/*
 * Checks that the opening and closing hooks of the partner register really take and release its
 * data file. A small register is written to a mapped drive, the hooks are called in turn, and the
 * file's being in use shows the state after each.
 */
#include "app/shell/partner_entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/core/core_test_fixture.h"
#include "app/core/data_file_names.h"
#include "app/shell/agenda_entries.h"
#include "base/shared_access.h"
#include "codelists/code_list_loading.h"
#include "partners/nazvy11_fixture.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

TEST(PartnerEntries, TheLoadingOpensTheRegisterAndTheMainWindowsCloseClosesIt) {
    testing::MappedDrives drives;
    std::filesystem::create_directories(drives.File("VJ"));
    testing::WriteFileBytes(drives.File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
    // The definition counts in two-byte words, hence the doubling. The block is zero except for
    // its first two bytes.
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
    end[0] = end[1] = '\xff';
    testing::WriteFileBytes(drives.File("VJ/NAZVY11.RDA"), end);
    VjDataDirectory = ProductFolder = "F:\\VJ\\";
    InstallPartnerEntries();
    ASSERT_TRUE(OpenPartnerRegisterHook && ClosePartnerRegister);
    OpenPartnerRegisterHook();
    EXPECT_TRUE(FileInUse("F:\\VJ\\NAZVY11.RDA")) << "the register holds the partner file";
    ClosePartnerRegister();
    EXPECT_FALSE(FileInUse("F:\\VJ\\NAZVY11.RDA"));
    // The hooks and folders are global to the process, so they are emptied again for the tests
    // that follow.
    OpenPartnerRegisterHook = nullptr;
    ClosePartnerRegister = nullptr;
    VjDataDirectory = ProductFolder = "";
}

}  // namespace
}  // namespace kavlen
