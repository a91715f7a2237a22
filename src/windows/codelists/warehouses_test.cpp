#include "codelists/own_lists/warehouses.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/warehouse_edit_dialog.h"

namespace kavlen {
namespace {

WarehouseFileRecord Warehouse(std::string_view code, std::string_view name,
                              std::uint8_t station = 0, std::uint16_t established = 0) {
    WarehouseFileRecord r;
    r.code.Assign(code, true);
    r.name.Assign(name, true);
    r.station = station;
    r.establishedFrom = established;
    return r;
}

// The record's memory image is what the file holds, so files are built and compared by joining
// these strings.
std::string Bytes(const WarehouseFileRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class WarehouseTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        ParamRecord() = TParamRecord{};
        testing::SetPeriod(3, 2007);
        // The first day of the period is set along with the period itself, because a remote
        // warehouse counts as one depending on this date.
        WorkingPeriodFirstDay = EncodeDateNum(1, 3, 2007);
        BusinessConfig.remoteTransferOn = false;
    }
    void TearDown() override {
        // The list is a global; without this the next test would start with these warehouses and
        // not with "no list".
        FreeWarehouseList();
        CoreTest::TearDown();
    }
    void WriteFile(const std::string& bytes) {
        // Replaces the whole file. The temporary stream closes at the end of the statement, so the
        // file can be read straight after.
        std::ofstream(HostPath(WarehouseFileName()), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string ReadFile() {
        std::ifstream in(HostPath(WarehouseFileName()), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A list of n warehouses 01/001, 01/002, ...
    void MakeList(int n) {
        std::string bytes;
        for (int i = 1; i <= n; ++i) bytes += Bytes(Warehouse("01/" + IntToStrZero(i, 3), "Sklad"));
        WriteFile(bytes);
        CreateWarehouseList();
    }

    testing::MappedDrives drives;
};

// Without the file the entries are taken from the parallel arrays of the parameter record, where
// index i is warehouse position i + 1. Loading alone must not create the file.
TEST_F(WarehouseTest, WithoutTheFileTheListComesFromTheParameterRecordAndNothingIsWritten) {
    TParamRecord& p = ParamRecord();
    p.warehouseCount = 3;
    const char* codes[] = {"01/005", "01/006", "02/001"};
    for (int i = 0; i < 3; ++i) {
        p.warehouseCodes[i].Assign(codes[i], true);
        p.warehouseNames[i].Assign("Sklad " + std::to_string(i + 1), true);
        p.warehousePlantCentre[i] = {static_cast<std::int16_t>(i + 1),
                                     static_cast<std::int16_t>(5 + i)};
        p.warehouseMaterialGroup[i] = static_cast<std::uint8_t>(10 + i);
        // Both bytes are 1. They come out below as the "not posted" flag and as material group
        // storage 1.
        p.warehousePostingStorage[i] = 0x0101;
    }
    p.warehouseStation[2] = 4;
    CreateWarehouseList();
    EXPECT_EQ(WarehouseCount(), 3);
    EXPECT_EQ(SeznamSkladu->Count(), 4) << "with the sentinel";
    EXPECT_EQ(WarehouseCodeAt(3), "02/001");
    EXPECT_EQ(WarehouseNameAt(2), "Sklad 2");
    EXPECT_EQ(WarehousePlantAt(1), 1);
    EXPECT_EQ(WarehouseCentreAt(3), 7);
    // The number joins both parts of the code: 02/001 is 2 * 1000 + 1 = 2001.
    EXPECT_EQ(WarehouseNumberAt(3), 2001);
    EXPECT_EQ(WarehouseMaterialGroup("01/006"), 11);
    EXPECT_TRUE(IsWarehouseNotPosted("01/005"));
    EXPECT_EQ(SeznamSkladu->Entry(0)->materialGroupStorage, 1);
    EXPECT_FALSE(std::filesystem::exists(HostPath(WarehouseFileName())));
}

TEST_F(WarehouseTest, FileRecordsAreReadAndWrittenBackWithFullCodes) {
    // The short code 005 gets plant 00 when it is read. The seven bytes of "garbage" are less than
    // a record, so they are ignored and are gone after the next save.
    WriteFile(Bytes(Warehouse("005", "Staré")) + Bytes(Warehouse("01/007", "Nové")) + "garbage");
    CreateWarehouseList();
    ASSERT_EQ(WarehouseCount(), 2);
    EXPECT_EQ(WarehouseCodeAt(1), "00/005");
    ASSERT_TRUE(SaveWarehouseList(*SeznamSkladu));
    EXPECT_EQ(ReadFile(), Bytes(Warehouse("00/005", "Staré")) + Bytes(Warehouse("01/007", "Nové")));
}

// Accessors answer with neutral values instead of failing: a blank code "  /   ", an empty name or
// 0. That holds without a list as well as for a bad position.
TEST_F(WarehouseTest, AccessorsOutOfRangeAndUnknownCodes) {
    EXPECT_EQ(WarehouseCount(), 0) << "no list";
    EXPECT_EQ(WarehouseCodeAt(1), "  /   ");
    WriteFile(Bytes(Warehouse("01/001", "A")) + Bytes(Warehouse("01/002", "B")) +
              Bytes(Warehouse("01/001", "C")));
    CreateWarehouseList();
    // With three warehouses, position 4 is the sentinel's place and 5 lies behind it; neither may
    // show through as a warehouse.
    for (int n : {0, -1, 4, 5}) {
        EXPECT_EQ(WarehouseCodeAt(n), "  /   ") << n;
        EXPECT_EQ(WarehouseNumberAt(n), 0) << n;
        EXPECT_EQ(WarehouseNameAt(n), "") << n;
        EXPECT_EQ(WarehousePlantAt(n), 0) << n;
    }
    // Returns the first two characters of the second code, which is the plant.
    EXPECT_EQ(WarehouseCodeAtLen(2, 2), "01");
    EXPECT_EQ(FindWarehouse("01/001"), 1) << "the first of two";
    // Positions count from 1, so 0 is free to mean "not found".
    EXPECT_EQ(FindWarehouse("09/009"), 0);
    EXPECT_EQ(FindWarehouseNo(1002), 2);
    EXPECT_TRUE(WarehouseExists(1002));
    EXPECT_TRUE(IsFirstWarehouse(1001));
    EXPECT_FALSE(IsFirstWarehouse(1002));
    EXPECT_EQ(WarehouseMaterialGroup("09/009"), 0);
    EXPECT_FALSE(IsWarehouseNotPosted("09/009"));
    EXPECT_EQ(WarehouseEstablishedFrom("09/009"), 0);

    FreeWarehouseList();
    // An empty file still counts as a file, and the list made from it has no warehouses.
    WriteFile("");
    CreateWarehouseList();
    EXPECT_EQ(WarehouseCount(), 0) << "only the sentinel";
}

TEST_F(WarehouseTest, RemoteStationCountsFromTheMonthTheWarehouseWasEstablished) {
    WriteFile(Bytes(Warehouse("01/001", "Místní")) +
              Bytes(Warehouse("01/002", "Vzdálený", 3, EncodeDateNum(1, 3, 2007))));
    CreateWarehouseList();
    struct Case {
        int month;
        bool satellite;
        std::string site;
        int station;
        bool local;
    };
    // In February the warehouse is not remote yet, so its station is 0 and it is local; in March
    // and April it is station 3 and not local. Site 201 still reports station 3 but treats the
    // warehouse as local. In satellite mode the station is the user letter, 7 here, and the
    // warehouse is local.
    for (const Case& c :
         {Case{2, false, "", 0, true}, Case{3, false, "", 3, false}, Case{4, false, "", 3, false},
          Case{3, false, "201", 3, true}, Case{3, true, "", 7, true}}) {
        SatelliteMode = c.satellite;
        SiteCode = c.site;
        UserLetter = "7";
        testing::SetPeriod(c.month, 2007);
        WorkingPeriodFirstDay = EncodeDateNum(1, static_cast<std::uint16_t>(c.month), 2007);
        EXPECT_EQ(WarehouseStation("01/002"), c.station) << c.month << c.satellite << c.site;
        EXPECT_EQ(IsLocalWarehouse("01/002"), c.local) << c.month << c.satellite << c.site;
        EXPECT_EQ(IsLocalWarehouseNo(1002), c.local);
    }
    SatelliteMode = false;
    EXPECT_EQ(WarehouseStationText("01/002"), "3");
    // Warehouse 01/002 is the one with station 3, so it becomes the current one, and setting the
    // month below then takes the user letter from it.
    SelectStationWarehouse(3);
    EXPECT_EQ(CurrentWarehouse, "01/002");
    // The period state follows the current warehouse's station.
    BusinessConfig.remoteTransferOn = true;
    SetWorkingMonth(3);
    EXPECT_EQ(UserLetter, "3");
    // The callback is a global hook; clearing it keeps later tests from calling into this list
    // when they change the period.
    PeriodStateCalls.currentWarehouseStationText = nullptr;
}

TEST_F(WarehouseTest, ListWindowLinesAndTheSentinel) {
    MakeList(2);
    std::string line;
    SeznamSkladu->GetText(0, line);
    EXPECT_EQ(line, "Sklad:  1   01/001 " + PadRight(30, "Sklad") + "   0    ANO");
    SeznamSkladu->GetText(2, line);
    EXPECT_EQ(line, " ");
    CommandSet refused;
    SeznamSkladu->DisabledCommands(2, refused);
    EXPECT_TRUE(refused.Contains(kCmEdit));
    EXPECT_TRUE(refused.Contains(kCmDelete));
    // The same set is passed again, so an empty result also shows that the call drops what the set
    // held before.
    SeznamSkladu->DisabledCommands(1, refused);
    EXPECT_TRUE(refused.Empty());

    // New on the sentinel line: the warehouse lands as the last real one.
    SeznamSkladu->OneShotDialog.reset();
    // Both ways of supplying a dialog are emptied, so that the factory passed to RunListCommand is
    // the one that counts.
    SeznamSkladu->DialogFactory = nullptr;
    WarehouseFileRecord record = Warehouse("01/009", "Nový");
    // Stands in for a dialog the user confirmed: it ignores the record it is given and hands back
    // a prepared one.
    struct Filling : TAccessDialog {
        WarehouseFileRecord value;
        void SetNewRecord(bool) override {}
        void SetData(const void*, std::size_t) override {}
        void GetData(void* r, std::size_t) override { std::memcpy(r, &value, sizeof value); }
        void Scale(int) override {}
        bool RunModal() override { return true; }
    };
    auto fill = [&record](TAccessCollection&) {
        auto d = std::make_unique<Filling>();
        d->value = record;
        return AccessDialogPtr(std::move(d));
    };
    RunListCommand(*SeznamSkladu, kCmNew, 2, fill);
    EXPECT_EQ(WarehouseCount(), 3);
    EXPECT_EQ(WarehouseCodeAt(3), "01/009");
    EXPECT_EQ(SeznamSkladu->Entry(3)->code, "$$$$$$");
    // Delete of the second warehouse, confirmed.
    MessageBoxScript script;
    // The answer must be queued before the command runs, because deleting asks for confirmation.
    script.Answer(kResultYes);
    RunListCommand(*SeznamSkladu, kCmDelete, 1);
    EXPECT_EQ(WarehouseCount(), 2);
    EXPECT_EQ(WarehouseCodeAt(2), "01/009");
}

// The limit is checked before the dialog opens: the factory is not called, the count stays at 40,
// and one message is shown.
TEST_F(WarehouseTest, AFortyFirstWarehouseIsRefused) {
    MakeList(kMaxWarehouses);
    MessageBoxScript script;
    bool opened = false;
    auto factory = [&opened](TAccessCollection&) {
        opened = true;
        return AccessDialogPtr();
    };
    RunListCommand(*SeznamSkladu, kCmNew, 0, factory);
    EXPECT_FALSE(opened);
    EXPECT_EQ(WarehouseCount(), kMaxWarehouses);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Více než 40 skladů nelze zadat."_win);
}

// The list window's edit dialog as a user fills it in: `change` on the record.
DialogFactoryProc Editing(std::function<void(WarehouseFileRecord&)> change) {
    // Keeps the record it is given, applies the change when it "runs", and hands the result back,
    // so fields that the change does not touch survive as they would in the real dialog.
    struct Run : TAccessDialog {
        std::function<void(WarehouseFileRecord&)> change;
        WarehouseFileRecord record;
        void SetNewRecord(bool) override {}
        void SetData(const void* r, std::size_t) override {
            std::memcpy(&record, r, sizeof record);
        }
        void GetData(void* r, std::size_t) override { std::memcpy(r, &record, sizeof record); }
        void Scale(int) override {}
        bool RunModal() override {
            change(record);
            return true;
        }
    };
    return [change = std::move(change)](TAccessCollection&) {
        auto run = std::make_unique<Run>();
        // The change is copied and not moved, so that one factory can serve several dialogs.
        run->change = change;
        return AccessDialogPtr(std::move(run));
    };
}

// The name is captured by value, because the factory may run after the caller's string is gone.
DialogFactoryProc Renaming(std::string name) {
    return Editing([name](WarehouseFileRecord& r) { r.name.Assign(name, true); });
}

// What this station does to the list in its window, line by line.
void RenameHere(int line, const std::string& name) {
    RunListCommand(*SeznamSkladu, kCmEdit, line, Renaming(name));
}
// The confirmation is answered with Yes in advance; the script lives just as long as this one
// command.
void DeleteHere(int line) {
    MessageBoxScript boxes;
    boxes.Answer(kResultYes);
    RunListCommand(*SeznamSkladu, kCmDelete, line);
}
void AddHere(int before, const std::string& code) {
    RunListCommand(*SeznamSkladu, kCmNew, before, Editing([code](WarehouseFileRecord& r) {
        r.code.Assign(code, true);
        r.name.Assign("Nový"_kam, true);
    }));
}

// Takes the record by value, so the caller's original stays as it was and can be used again in the
// expected files.
WarehouseFileRecord WithGroup(WarehouseFileRecord r, std::uint8_t group) {
    r.materialGroup = group;
    return r;
}

std::string Bytes(const std::vector<WarehouseFileRecord>& records) {
    std::string bytes;
    for (const auto& r : records) bytes += Bytes(r);
    return bytes;
}

// Saving puts this station's changes onto the file as another station left
// it meanwhile; what the other station changed stays.
TEST_F(WarehouseTest, SavingPutsOnlyThisStationsChangesOntoTheFileAsItIsNow) {
    const auto a = Warehouse("01/001", "Prvni");
    const auto b = Warehouse("01/002", "Druhy");
    const auto c = Warehouse("01/003", "Treti");
    const auto added = Warehouse("05/001", "Nový"_kam);
    struct Case {
        const char* name;
        std::function<void()> here;
        std::vector<WarehouseFileRecord> other;  // the file as the other station saved it
        std::vector<WarehouseFileRecord> expected;
    };
    // Changes are merged field by field. If this station renames 01/001 while the other sets its
    // group to 7, the file ends with both. If both rename 01/002, the name from this save stays. A
    // warehouse changed here but deleted elsewhere comes back between its old neighbours, while
    // one deleted here stays deleted although the other station still had it.
    const Case cases[] = {
        {"different warehouses",
         [] { RenameHere(0, "Zde"); },
         {a, Warehouse("01/002", "Jinde"), c},
         {Warehouse("01/001", "Zde"), Warehouse("01/002", "Jinde"), c}},
        {"one warehouse, different fields",
         [] { RenameHere(0, "Zde"); },
         {WithGroup(a, 7), b, c},
         {WithGroup(Warehouse("01/001", "Zde"), 7), b, c}},
        {"one field: the later save wins",
         [] { RenameHere(1, "Zde"); },
         {a, Warehouse("01/002", "Jinde"), c},
         {a, Warehouse("01/002", "Zde"), c}},
        {"deleted here",
         [] { DeleteHere(1); },
         {Warehouse("01/001", "Jinde"), b, c, Warehouse("04/001", "Ctvrty")},
         {Warehouse("01/001", "Jinde"), c, Warehouse("04/001", "Ctvrty")}},
        {"deleted elsewhere",
         [] { RenameHere(2, "Zde"); },
         {a, c},
         {a, Warehouse("01/003", "Zde")}},
        {"changed here, deleted elsewhere",
         [] { RenameHere(1, "Zde"); },
         {a, c},
         {a, Warehouse("01/002", "Zde"), c}},
        {"added at both",
         [] { AddHere(1, "05/001"); },
         {a, b, c, Warehouse("06/001", "Jinde")},
         {a, added, b, c, Warehouse("06/001", "Jinde")}},
        {"recoded here, renamed elsewhere",
         [] {
             // The warehouse is still recognised by the code it had when it was read. The result
             // therefore takes the new code 03/003 from here and the name "Jinde" from the other
             // station.
             RunListCommand(*SeznamSkladu, kCmEdit, 2,
                            Editing([](WarehouseFileRecord& r) { r.code.Assign("03/003", true); }));
         },
         {a, b, Warehouse("01/003", "Jinde")},
         {a, b, Warehouse("03/003", "Jinde")}},
        {"a name only padded is no change",
         [] { RenameHere(0, PadRight(30, "Prvni")); },
         {Warehouse("01/001", "Jinde"), b, c},
         {Warehouse("01/001", "Jinde"), b, c}},
        {"a delete answered No is no change",
         [] {
             // The refused delete leaves the list as it was read, so the save has nothing of its
             // own to put onto the file.
             MessageBoxScript boxes;
             boxes.Answer(kResultNo);
             RunListCommand(*SeznamSkladu, kCmDelete, 0);
         },
         {Warehouse("01/001", "Jinde"), b, c},
         {Warehouse("01/001", "Jinde"), b, c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The order matters: this station reads and edits first, then the file is replaced as if
        // another station had saved, and the save here has to bring the two together.
        WriteFile(Bytes({a, b, c}));
        CreateWarehouseList();
        k.here();
        WriteFile(Bytes(k.other));
        ASSERT_TRUE(SaveWarehouseList(*SeznamSkladu));
        EXPECT_EQ(ReadFile(), Bytes(k.expected));
        // After saving, the list in memory takes over the other station's changes as well, so a
        // second save would not undo them.
        EXPECT_EQ(WarehouseFileBytes(*SeznamSkladu), Bytes(k.expected))
            << "the list shows the file as written";
        // The next case needs a list read from its own starting file.
        FreeWarehouseList();
    }
}

class WarehouseDialogTest : public WarehouseTest {
protected:
    // Expects the field to have the focus already. Return leaves the field and so triggers its
    // check.
    void Type(TInpStr* field, std::string_view screenText) {
        field->clear();
        testing::TypeScreenText(field, screenText);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(WarehouseDialogTest, CodeIsNormalisedAndCheckedAgainstTheOtherWarehouses) {
    MakeList(2);
    struct Case {
        bool singlePlant;
        std::string typed;
        std::string shown;  // empty: refused
        std::string message;
    };
    // "7" is filled up to 00/007, and shown as 007 with a single plant. "12/3" and "x" are
    // malformed, and the message names the form XX/XXX where there are several plants. 01/002 is
    // well formed but in the list already.
    for (const Case& c :
         {Case{false, "7", "00/007", ""}, Case{true, "7", "007", ""},
          Case{false, "12/3", "",
               "Špatný tvar označení skladu,\rkód musí být číselný ve tvaru XX/XXX"_win},
          Case{true, "x", "", "Špatný tvar označení skladu,\rkód musí být číselný"_win},
          Case{false, "01/002", "", "Sklad 01/002 už v seznamu je."_win}}) {
        // Set before the dialog is made, because its constructor takes the length of the code
        // field from this mode.
        SinglePlantMode = c.singlePlant;
        TSkladEditDlg dialog(nullptr, SeznamSkladu);
        WarehouseFileRecord record = Warehouse(c.singlePlant ? "   " : "  /   ", "");
        dialog.SetData(&record, sizeof record);
        ASSERT_TRUE(testing::ShowActive(&dialog));
        MessageBoxScript script;
        dialog.Sklad->setFocus();
        Type(dialog.Sklad, c.typed);
        // A refusal shows one message and keeps the focus in the field; an accepted code is
        // rewritten and the focus moves on.
        if (c.shown.empty()) {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.typed;
            EXPECT_EQ(script.Boxes()[0].text, c.message);
            EXPECT_TRUE(dialog.Sklad->hasFocus());
        } else {
            EXPECT_TRUE(script.Boxes().empty()) << c.typed;
            EXPECT_EQ(dialog.Sklad->ScreenText(), c.shown);
            EXPECT_FALSE(dialog.Sklad->hasFocus());
        }
    }
}

TEST_F(WarehouseDialogTest, StationFieldTakesDigitsAandBAndSwitchesTheStorageField) {
    // The constructor decides which fields to hide, so the switch has to be on before the dialog
    // exists.
    BusinessConfig.remoteTransferOn = true;
    MakeList(1);
    TSkladEditDlg dialog(nullptr, SeznamSkladu);
    // 01/005 is not in the list, which holds just 01/001, so the code passes the check when Return
    // leaves that field.
    WarehouseFileRecord record = Warehouse("01/005", "Sklad");
    dialog.SetData(&record, sizeof record);
    ASSERT_TRUE(testing::ShowActive(&dialog));
    EXPECT_TRUE(dialog.Stanice->isVisible());
    MessageBoxScript script;
    dialog.Sklad->setFocus();
    // Return walks through the fields with their checks running. The limit of 8 ends the loop if
    // the focus gets stuck in front of the station.
    for (int i = 0; i < 8 && !dialog.Stanice->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog.Stanice->hasFocus());
    Type(dialog.Stanice, "C");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Chybny udaj");
    // Station 0 locks the storage choice, and the "b" typed next unlocks it again and is shown in
    // upper case.
    Type(dialog.Stanice, "0");
    EXPECT_FALSE(dialog.UlozeniMS->isEnabled());
    dialog.Stanice->setFocus();
    Type(dialog.Stanice, "b");
    EXPECT_EQ(dialog.Stanice->ScreenText(), "B");
    EXPECT_TRUE(dialog.UlozeniMS->isEnabled());
    WarehouseFileRecord out;
    dialog.GetData(&out, sizeof out);
    // Digits stand for themselves, A is 10 and B is 11.
    EXPECT_EQ(out.station, 11);
    EXPECT_EQ(out.code.Str(), "01/005");
    EXPECT_EQ(out.name.Str(), PadRight(30, "Sklad"))
        << "texts come back padded, as the field holds them";
}

TEST_F(WarehouseDialogTest, RemoteFieldsAreHiddenWithoutRemoteTransfer) {
    MakeList(1);
    TSkladEditDlg dialog(nullptr, SeznamSkladu);
    ASSERT_TRUE(testing::ShowActive(&dialog));
    EXPECT_FALSE(dialog.Stanice->isVisible());
    EXPECT_FALSE(dialog.Zrusena->isVisible());
    EXPECT_FALSE(dialog.UlozeniMS->isVisible());
    // The plant field has nothing to do with remote transfer, so it must stay visible while the
    // other three are hidden.
    EXPECT_TRUE(dialog.Zavod->isVisible());
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Runs `act` once an edit dialog is the active modal window.
void AnswerEditDialog(std::function<void(TSkladEditDlg*)> act) {
    // The function holds a shared pointer to itself so that it can schedule itself again. Emptying
    // it once the dialog is found breaks that cycle, which would otherwise keep it alive.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll]() mutable {
        if (auto* dialog = dynamic_cast<TSkladEditDlg*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            auto run = std::move(act);
            *poll = nullptr;
            run(dialog);
        } else {
            // The dialog is not open yet, so the control goes back to the event loop and the test
            // looks again in 5 ms.
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

TEST_F(WarehouseDialogTest, InstallationAgendaSavesTheListAndCreatesMissingCardFiles) {
    MakeList(1);
    // InstallWarehouses loads the list from the file itself, so just the file is needed here.
    FreeWarehouseList();
    // 01/001 has its cards already: a byte past them shows it is left alone.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateStockCardFile("01/001", "03", "07");
    const std::string kept = HostPath(StockCardFileName("01/001", "03", "07"));
    // With the extra byte the file differs in size from a newly made one, so recreating it would
    // be noticed at the end.
    std::ofstream(kept, std::ios::binary | std::ios::app) << 'x';
    const auto keptSize = std::filesystem::file_size(kept);
    // A new warehouse typed in through the list window's Insert, then Esc.
    testing::OnNextModal([this](QWidget* list) {
        // Has to be scheduled before Insert is pressed: that key click does not return until the
        // edit dialog has closed, and the polling runs in its event loop.
        AnswerEditDialog([this](TSkladEditDlg* dialog) {
            QWidget* modal = dialog;
            modal->activateWindow();
            // Transient for the active list, it counts as active before it is.
            ASSERT_TRUE(
                QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 5000));
            Type(dialog->Sklad, "7");
            Type(dialog->Nazev, "Prodejna");
            // The dialog may be deleted once it closes, and the guarded pointer then turns null
            // instead of dangling.
            QPointer<QWidget> alive = modal;
            // Walks through the remaining fields to the OK button; 12 is an upper limit in case
            // the dialog refuses to close.
            for (int i = 0; i < 12 && alive && alive->isVisible(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(!alive || !alive->isVisible())
                << "Enter through the fields and OK closes the dialog";
        });
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        auto* window = dynamic_cast<TListBoxDialog*>(list);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Seznam skladů"));
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        // Reached after the edit dialog has closed; it ends the list window, and InstallWarehouses
        // goes on to save.
        QTest::keyClick(window->ListBox, Qt::Key_Escape);
    });
    // Emptied so that the value checked below can come from nowhere but this run.
    CurrentWarehouse.clear();
    MessageBoxScript script;
    InstallWarehouses(nullptr);
    EXPECT_TRUE(script.Boxes().empty());
    ASSERT_EQ(WarehouseCount(), 2);
    EXPECT_EQ(CurrentWarehouse, "00/007") << "the first warehouse";
    WarehouseFileRecord added = Warehouse("00/007", "Prodejna");
    // The dialog returns the name padded to the 30 characters of its field, so the expected record
    // must be padded too.
    added.name.Assign(PadRight(30, "Prodejna"), true);
    EXPECT_EQ(ReadFile(), Bytes(added) + Bytes(Warehouse("01/001", "Sklad")))
        << "a new warehouse lands before the selected line";
    EXPECT_TRUE(StockCardFileExists("00/007", "03", "07")) << "the missing card file is made";
    EXPECT_EQ(std::filesystem::file_size(kept), keptSize) << "an existing one stays as it was";
}

// Another station's installation agenda: adds warehouse 02/001 and saves.
KAVLEN_TEST_CHILD(WarehouseStation) {
    // The child is a process of its own and does not run the fixture, so it has to be told where
    // the data are.
    DataDirectory = "F:\\FIRMA";
    CreateWarehouseList();
    WarehouseFileRecord added;
    added.code.Assign("02/001", true);
    added.name.Assign("Druhy", true);
    SeznamSkladu->AddWarehouse(added);
    const bool saved = SaveWarehouseList(*SeznamSkladu);
    FreeWarehouseList();
    // The exit code tells the parent whether the save succeeded; 0 means it did.
    return saved ? 0 : 1;
}

TEST_F(WarehouseDialogTest, ClosingTheListUnchangedKeepsAnotherStationsWarehouse) {
    MakeList(1);
    FreeWarehouseList();
    testing::OnNextModal([](QWidget* list) {
        // While the list is open here, another station adds a warehouse.
        testing::ChildProcess other("WarehouseStation");
        // Waits for the child to end, so its save is complete before the list closes here.
        EXPECT_EQ(other.Wait(), 0);
        QTest::keyClick(list, Qt::Key_Escape);
    });
    MessageBoxScript script;
    // Nothing was edited, so the list matches the bytes taken on opening and is not written. A
    // save of the one warehouse known here would otherwise risk dropping 02/001.
    InstallWarehouses(nullptr);
    EXPECT_EQ(ReadFile(),
              Bytes(Warehouse("01/001", "Sklad")) + Bytes(Warehouse("02/001", "Druhy")));
}

// Another station's installation agenda: it reads the list, renames the
// warehouse of line args[0] to args[1], and saves when the parent says so.
KAVLEN_TEST_CHILD(WarehouseEditingStation) {
    DataDirectory = "F:\\FIRMA";
    MessageBoxScript boxes;
    CreateWarehouseList();
    // The edit is made in memory before the parent is told, so the parent can count on this
    // station having read the file in its earlier state.
    RenameHere(std::stoi(args.at(0)), args.at(1));
    testing::TellParent("edited");
    testing::WaitForParent();
    const bool saved = SaveWarehouseList(*SeznamSkladu);
    FreeWarehouseList();
    return saved ? 0 : 1;
}

// Two stations have the warehouse list open at once and each renames a
// warehouse; the other station saves while this one's list is still open,
// or after it closed.
TEST_F(WarehouseDialogTest, TwoStationsEditingTheListAtOnceLoseNoEdit) {
    struct Case {
        const char* name;
        std::string otherLine;
        bool otherSavesFirst;
        std::vector<std::string> names;  // in the file afterwards
    };
    for (const Case& c :
         {Case{"different warehouses, the other saves first", "2", true, {"Zde", "Sklad", "Jinde"}},
          Case{"different warehouses, this one saves first", "2", false, {"Zde", "Sklad", "Jinde"}},
          Case{"one warehouse: the later edit", "0", false, {"Jinde", "Sklad", "Sklad"}},
          Case{"one warehouse: the later edit here", "0", true, {"Zde", "Sklad", "Sklad"}}}) {
        SCOPED_TRACE(c.name);
        MakeList(3);
        FreeWarehouseList();
        testing::ChildProcess other("WarehouseEditingStation", {c.otherLine, "Jinde"});
        // Waiting for this line makes sure that the other station has read the file before
        // anything is saved here.
        ASSERT_EQ(other.ReadLine(), "edited");
        testing::OnNextModal([&](QWidget* list) {
            auto* window = dynamic_cast<TListBoxDialog*>(list);
            ASSERT_NE(window, nullptr);
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            // Replaces the real edit dialog, so Return on the first line renames it to "Zde"
            // without any typing.
            window->DialogFactory = Renaming("Zde");
            window->SelectItem(0);
            QTest::keyClick(window->ListBox, Qt::Key_Return);
            // The other station saves while the window is still open, so the save after Escape
            // meets a file that has changed since it was read.
            if (c.otherSavesFirst) {
                other.WriteLine("save");
                EXPECT_EQ(other.Wait(), 0);
            }
            QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        MessageBoxScript script;
        InstallWarehouses(nullptr);
        // This station has saved by now, and the other one puts its older edit onto that file.
        if (!c.otherSavesFirst) {
            other.WriteLine("save");
            EXPECT_EQ(other.Wait(), 0);
        }
        std::vector<WarehouseFileRecord> expected;
        for (int i = 0; i < 3; ++i)
            expected.push_back(Warehouse("01/" + IntToStrZero(i + 1, 3), c.names[i]));
        EXPECT_EQ(ReadFile(), Bytes(expected));
        // When the other station saves second, the list here was finished before that edit reached
        // the file, so it is checked in the other order alone.
        if (c.otherSavesFirst) {
            EXPECT_EQ(WarehouseNameAt(3), c.names[2]) << "this station's list shows both edits";
        }
        FreeWarehouseList();
    }
}

// With no file and an empty parameter record the list has no warehouses. The message appears after
// the window has closed, and the file is still written because it did not exist before.
TEST_F(WarehouseDialogTest, InstallationWithoutWarehousesIsReported) {
    testing::OnNextModal([](QWidget* list) { QTest::keyClick(list, Qt::Key_Escape); });
    MessageBoxScript script;
    InstallWarehouses(nullptr);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nutno zadat alespoň jeden sklad!"_win);
    EXPECT_TRUE(std::filesystem::exists(HostPath(WarehouseFileName()))) << "the empty list is kept";
}

}  // namespace
}  // namespace kavlen
