#pragma once
// A station for the print tests: drive C in a fresh folder, the program
// directory C:\KAVLEN\, the station's settings (port table) in its own
// config folder, the channel closed and every print setting at its start value.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "platform/host_path.h"
#include "print/channel/czech_printer.h"
#include "print/channel/hardware_file.h"
#include "print/channel/print_channel.h"
#include "testing/temp_dir.h"

namespace kavlen {

// The channel closed and every print setting at its start value.
inline void ResetPrintStation() {
    ClosePrintOutput();
    ResetCzechPrinterState();
    ResetHardwareBuffers();
    CzechSettings = CzechPrintSettings{};
    SetPrinterSetup(DefaultPrinterSetup());
    ActivePorts = 0;
    OutputForcedToStartFile = false;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KAVLEN_DRIVES", ("C=" + tmp_.Path()).c_str(), 1);
        setenv("XDG_CONFIG_HOME", (tmp_.Path() + "/config").c_str(), 1);
        ReloadDriveMap();
        ProgramDirectory = "C:\\KAVLEN\\";
        std::filesystem::create_directories(tmp_.Path() + "/config/kavlen");
        std::filesystem::create_directories(tmp_.Path() + "/KAVLEN");
        MapPorts("[Ports]\nLPT1=" + PortFile(1) + "\nLPT2 = " + PortFile(2) + "\n");
        ResetPrintStation();
    }
    void TearDown() override {
        ClosePrintOutput();
        unsetenv("KAVLEN_DRIVES");
        unsetenv("XDG_CONFIG_HOME");
        ReloadDriveMap();
    }

    // The file that stands for port LPTn.
    std::string PortFile(int n) const { return tmp_.File("lpt" + std::to_string(n) + ".prn"); }
    void MapPorts(const std::string& section) const {
        testing::WriteFileBytes(tmp_.File("config/kavlen/station.ini"), section);
    }
    // A file of the program directory on drive C.
    std::string ProgramFile(const std::string& name) const { return tmp_.File("KAVLEN/" + name); }

    testing::TempDir tmp_;
    MessageBoxScript boxes_;
};

}  // namespace kavlen
