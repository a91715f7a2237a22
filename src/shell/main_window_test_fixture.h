#pragma once
// The firm a main-window test starts on, and the clean-up of what a run of
// the main window leaves program-wide (lists, station files, the hooks the
// start installs), so that the next test starts from nothing.
//
//   class MyAgendaTest : public testing::MainWindowFirmTest {
//       void SetUp() override { MainWindowFirmTest::SetUp(); WriteFirm(); }
//   };
//   TEST_F(MyAgendaTest, ...) { THlavni window; Start(window); ... }

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/messages/status_hints.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/shell_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen {

// The stock-card layer's.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace testing {

// Types a field's value and confirms it with Enter, as a user does.
inline void TypeAndEnter(TInpStr* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    ASSERT_TRUE(field->isVisible() && field->isEnabled()) << screenText;
    field->setFocus();
    field->selectAll();
    TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// Posts a command to the main window as another window does, and returns
// once it ran and every window it opened has closed again.
inline void PostAndWait(int tag) {
    LastDispatchedTag = 0;
    PostToMainWindow(static_cast<std::uint16_t>(tag));
    ASSERT_TRUE(QTest::qWaitFor([tag] { return LastDispatchedTag == tag; }, 20000)) << tag;
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000))
        << tag;
}

// The current warehouse's card file of the working month, which the period
// choice makes in a real firm and agendas that post or price open.
inline void CreateCurrentCardFile() {
    CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
}

// Frees what a run of the main window leaves program-wide.
inline void ResetAfterMainWindow() {
    FreeCashierList();
    FreeWarehouseList();
    FreeYearList();
    CloseSemaphoreFile();
    StationParFile.reset();
    StdFileCalls.error = nullptr;
    SharedAccessCalls.lockWait = nullptr;
    RdaLockCalls.lockWait = nullptr;
    RdaFileCalls.error = nullptr;
    DbfCalls.message = nullptr;
    // The real progress window that a test may install for itself.
    ProgressWindowCalls = {};
    StatusHintCalls.processMessages = nullptr;
}

// In a child process, before its main window is made: a second station on
// the parent's firm (the drives are inherited), with the program's hooks.
inline void PrepareSecondStation() {
    ResetConfiguration();
    ProgramOptionsLow = 1;
    UserLetter = "1";
    InstallHooksForTestFirm();
}

// Shows a second station's main window; false when its start did not end.
inline bool ShowStarted(THlavni& window) {
    window.show();
    return QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000);
}

// The drives' folder saved once and put back before each run of a crash walk.
class SavedDrives {
public:
    explicit SavedDrives(std::filesystem::path root)
        : root_(std::move(root)), saved_(root_.string() + "-saved") {
        std::filesystem::copy(root_, saved_, std::filesystem::copy_options::recursive);
    }
    ~SavedDrives() { std::filesystem::remove_all(saved_); }
    SavedDrives(const SavedDrives&) = delete;
    SavedDrives& operator=(const SavedDrives&) = delete;
    void Restore() const {
        for (const auto& e : std::filesystem::directory_iterator(root_))
            std::filesystem::remove_all(e.path());
        std::filesystem::copy(saved_, root_, std::filesystem::copy_options::recursive);
    }

private:
    std::filesystem::path root_, saved_;
};

class MainWindowFirmTest : public ConfigTest {
protected:
    // The program directory's KAVLEN.PAR and KAVLEN.RES, `warehouses`
    // warehouses and, unless `withPeriod` is false, the period 3/2026; the
    // subsystem hooks installed as the program installs them.
    void WriteFirm(int warehouses = 1, bool withPeriod = true) {
        InstallHooksForTestFirm();
        WriteParFile(File("PRG/KAVLEN.PAR"));
        WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        WriteWarehouses(File("FIRMA/KVC04.DAT"), warehouses);
        if (withPeriod) WritePeriod(3, 26);
    }
    // KVC01.DAT with the one movement type given.
    void WriteMovementType(int code, const char* name, int characteristic,
                           std::uint16_t headerMask = 0) {
        MovementTypeRecord r{};
        r.code = static_cast<decltype(r.code)>(code);
        r.name = name;
        r.characteristic = static_cast<decltype(r.characteristic)>(characteristic);
        r.headerMask = headerMask;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    void TearDown() override {
        ResetAfterMainWindow();
        ConfigTest::TearDown();
    }
    // Shows the window and waits for the first-paint steps, which must pass
    // the start check.
    static void Start(THlavni& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000));
        ASSERT_TRUE(window.Trace.startCheckPassed);
    }
};

}  // namespace testing
}  // namespace kavlen
