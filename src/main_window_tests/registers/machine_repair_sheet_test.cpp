// The machine-repair list of the vehicle register through the real main
// window: 149, the register (210), a vehicle's repairs (205) and its job
// sheet viewed with "&Zák. list" (211), then back in the register, which
// still works on its own vehicle list.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "agendas/job_sheets/job_sheet_lists.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "agendas/job_sheets/vehicles.h"
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/job_sheets/job_sheet_windows.h"
#include "windows/agendas/job_sheets/vehicle_windows.h"
#include "windows/codelists/code_list_loading.h"

namespace kavlen {
namespace {

// Replaces whatever the field holds and ends with Return, so the value goes through the field's
// own key handling as a user's entry would. Clearing first keeps an earlier or preset text from
// being joined to the new one.
void Type(TInpStr* field, std::string_view screenText) {
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// Points the global directories and the period at the test firm, March 2026. The settings are
// plain globals, so this can be repeated whenever something else may have set them.
void StandOnTheFirm() {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    testing::SetPeriod(3, 2026);
}

// Runs `act` once the active modal window has that object name (the
// register and the repair list are both command list boxes).
void OnNextModalNamed(const char* name, std::function<void(TListBoxDialog*)> act) {
    // The function sits behind a shared pointer so that it can hand itself to the timer again.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, act = std::move(act), poll]() mutable {
        // With no modal window the cast gives null, so that case waits on like a window of another
        // type or name.
        auto* w = dynamic_cast<TListBoxDialog*>(QApplication::activeModalWidget());
        if (w && w->isVisible() && w->objectName() == QLatin1String(name)) {
            // The timer runs a copy of the function. Clearing *poll releases the stored one, which
            // holds the pointer to itself and would otherwise never be freed; `act` is moved out
            // first and runs as a local.
            auto run = std::move(act);
            *poll = nullptr;
            // The window is made active before `act` runs, because its key clicks depend on the
            // focus. The result of the wait is dropped and `act` runs either way.
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
            run(w);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    // Even the first look is queued, so the caller can go on to the step that opens the window.
    // The poll then runs inside that window's event loop, which is why this must be called before
    // the opening step.
    QTimer::singleShot(0, *poll);
}

// A firm with partner 5 and the job sheets switched on.
class MachineRepairSheetTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Druh 10";
        r.characteristic = 1;
        // The file holds this one record as its raw bytes. The stream is a temporary, so it is
        // flushed and closed at the end of the statement.
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        // The count is in two-byte words, hence the doubling: 10 words would give 20 bytes, the
        // first two 0xFF and the other 18 zero. The definition above takes the same `false`, so
        // that both describe one layout.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        StandOnTheFirm();
        partner_test::AppendRaw({{"CIF", "5"}, {"ZNAZ", "Pet"}});
        GlobalSettings.jobSheets = true;
    }
    // The window goes first, so that it does not outlive the lists and files it may still use. The
    // globals live on between tests, so they are closed or put back here before the base class
    // cleans up.
    void TearDown() override {
        window_.reset();
        CloseJobSheetLines();
        CloseJobSheetList();
        CloseVehicleList();
        CloseCardFile();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        GlobalSettings.jobSheets = false;
        ConfigTest::TearDown();
    }
    void Start() {
        StandOnTheFirm();
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        // Set again after the first paint and before the register opens, so the test works with
        // this firm and period whatever the start of the window has set.
        StandOnTheFirm();
        partner_calls::OpenRegister();
        GlobalSettings.jobSheets = true;  // [Global] ZAKAZLISTY
    }
    // Empty until Start(); held by the fixture so that TearDown can destroy it ahead of the lists.
    std::unique_ptr<THlavni> window_;
};

// 205 → 211 → back: the sheet is shown with every field disabled, and the
// register goes on with its list: a second vehicle entered there is stored
// beside the first.
TEST_F(MachineRepairSheetTest, TheSheetViewedFromTheRepairListLeavesTheRegisterItsList) {
    Start();
    MessageBoxScript script;
    bool viewed = false;
    std::string enabled;
    QString customer, plate;
    // No count can be -1, so the check at the end also fails if the register was never reached
    // again.
    int shownAfter = -1;
    // The handlers are nested like the windows: each is set up just before the step that opens its
    // window and runs while that step is still waiting for the window to close.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* sheets) {
        testing::OnNextModalOf<TZakListEdi>([](TZakListEdi* d) {
            Type(d->Objednavatel, "5");
            Type(d->Spz, "1A2 3456");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(sheets->ListBox, Qt::Key_Insert);
        OnNextModalNamed("TVozidlaDlg", [&](TListBoxDialog* vehicles) {
            testing::OnNextModalOf<TEdiVozidlo>([](TEdiVozidlo* d) {
                Type(d->Firma, "5");
                // Firm and plate are those of the job sheet entered above, so that sheet is the
                // one expected among this vehicle's repairs.
                Type(d->Spz, "1A2 3456");
                Type(d->Podvozek, "TMBJ123");
                Type(d->Motor, "M-77");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(vehicles->ListBox, Qt::Key_Insert);
            ASSERT_EQ(vehicles->GetCollection()->Count(), 1);
            OnNextModalNamed("TZakListyStDlg", [&](TListBoxDialog* repairs) {
                testing::OnNextModalOf<TZakListEdi>([&](TZakListEdi* d) {
                    viewed = true;
                    customer = d->Objednavatel->text().trimmed();
                    plate = d->Spz->text().trimmed();
                    for (QWidget* field :
                         {static_cast<QWidget*>(d->Vybava), static_cast<QWidget*>(d->VratitNd)})
                        if (field->isEnabled()) enabled += field->objectName().toStdString() + " ";
                    // Names are collected instead of a flag, so a failure tells which fields were
                    // left enabled; an empty string means none of those looked at was.
                    for (TInpStr* field : d->findChildren<TInpStr*>())
                        if (field->isEnabled()) enabled += field->objectName().toStdString() + " ";
                    QTest::keyClick(d, Qt::Key_Escape);
                });
                QTest::mouseClick(repairs->findChild<QPushButton*>(QStringLiteral("ZakList")),
                                  Qt::LeftButton);  // "&Zák. list"
                QTest::keyClick(repairs->ListBox, Qt::Key_Escape);
            });
            vehicles->SelectItem(0);
            QTest::mouseClick(vehicles->findChild<QPushButton*>(QStringLiteral("ZakListy")),
                              Qt::LeftButton);  // "&Zak. listy"
            // Back in the register: its list is shown and takes a new vehicle.
            vehicles->activateWindow();
            (void)QTest::qWaitForWindowActive(vehicles);
            // The repaint is forced now, while the register is still open, so that it has to draw
            // from its list after the repair list has closed.
            vehicles->Redraw();
            QApplication::processEvents();
            testing::OnNextModalOf<TEdiVozidlo>([](TEdiVozidlo* d) {
                Type(d->Firma, "5");
                Type(d->Spz, "2B3 4567");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(vehicles->ListBox, Qt::Key_Insert);
            shownAfter = vehicles->GetCollection()->Count();
            QTest::keyClick(vehicles->ListBox, Qt::Key_Escape);
        });
        sheets->HandleCommand(kCmVehicles);
        QTest::keyClick(sheets->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    // Checked first, since customer and plate are filled in the same handler and mean nothing if
    // it never ran.
    ASSERT_TRUE(viewed) << "211 opened the sheet";
    EXPECT_EQ(customer, QStringLiteral("5"));
    EXPECT_EQ(plate, QStringLiteral("1A2 3456"));
    EXPECT_EQ(enabled, "") << "the sheet is only viewed";
    EXPECT_EQ(shownAfter, 2);
    // The open list is closed first, so the new object counts what was stored and not what the
    // register held in memory.
    CloseVehicleList();
    TVozidla stored;
    EXPECT_EQ(stored.Count(), 2) << "both vehicles in Vozidla.Dat";
    // No message is expected in the whole run, so any box that was caught fails the test with its
    // text.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
