
/*
 * Checks the slot that opens the partner register during the code-list loading. A new firm's file
 * pair is copied to the data directory, the installed call runs, and FileInUse shows whether the
 * data file is held before and after CloseRegister.
 */
#include "partners/partner_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files/shared_access.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "testing/temp_dir.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen {
namespace {

// The empty register that scripts/run.sh gives a new firm is the one the
// start opens.
TEST(PartnerEntries, TheLoadingOpensTheRegisterAndTheMainWindowsCloseClosesIt) {
    testing::MappedDrives drives;
    std::filesystem::create_directories(drives.File("VJ"));
    const auto newFirm = std::filesystem::path(KAVLEN_SOURCE_DIR "/scripts/new_firm");
    for (const char* name : {"NAZVY11.RDF", "NAZVY11.RDA"})
        std::filesystem::copy_file(newFirm / name, drives.File(std::string("VJ/") + name));
    // Set before the register is opened, because these globals say where the program looks for its
    // data files.
    VjDataDirectory = ProductFolder = "F:\\VJ\\";
    InstallPartnerRegisterCalls();
    ASSERT_TRUE(CodeListLoadingCalls.openPartnerRegister);
    CodeListLoadingCalls.openPartnerRegister();
    EXPECT_TRUE(FileInUse("F:\\VJ\\NAZVY11.RDA")) << "the register holds the partner file";
    partner_calls::CloseRegister();  // as the main window's close does
    EXPECT_FALSE(FileInUse("F:\\VJ\\NAZVY11.RDA"));
    // The slot and the two paths are globals, so they are cleared for tests that run later in the
    // same process.
    CodeListLoadingCalls.openPartnerRegister = nullptr;
    VjDataDirectory = ProductFolder = "";
}

}  // namespace
}  // namespace kavlen
