// The vehicles register: keys, deletion, two stations adding at once, and a
// vehicle's job sheets over the years.

#include "agendas/job_sheets/vehicles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "agendas/job_sheets/job_sheet_test_support.h"
#include "base/messages/message_box_script.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

class VehiclesTest : public testing::DocumentTest {
protected:
    // The global list is closed before the base class tears down its part, so it does not live on
    // into the next test.
    void TearDown() override {
        CloseVehicleList();
        testing::DocumentTest::TearDown();
    }
};

// The in-use byte must be set here, because Add overwrites the record that SetNew prepared.
VehicleRecord Vehicle(std::int16_t customer, const char* plate, const char* chassis = "") {
    VehicleRecord r{};
    r.customer = customer;
    r.plate.Assign(plate, true);
    r.chassis.Assign(chassis, true);
    r.inUse = 1;
    return r;
}

// Follows the steps of an edit. SetNew matters here only for resetting the position, as its record
// is replaced by v; IsNew then sends TakeIn to the append branch.
void Add(TVozidla& list, const VehicleRecord& v) {
    VehicleRecord r{};
    list.IsNew = true;
    list.Accepted = true;
    list.SetNew(&r);
    r = v;
    list.TakeIn(&r);
    list.IsNew = false;
}

std::string FileBytes() {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(VehicleFileName(), bytes), 0);
    return bytes;
}

TEST_F(VehiclesTest, KeysIgnoreBlanksAndCaseAndCompareOnSixteen) {
    struct Case {
        int customer;
        const char* plate;
        const char* key;
    };
    // Customer 7 takes four characters as "0007", so the 12 of "1234567890AB" just fill the 16,
    // and the longer plate loses its "CD".
    for (const Case& c : {Case{12, "abc 12", "0012ABC12"}, Case{12, " A B C 1 2 ", "0012ABC12"},
                          Case{7, "1234567890AB", "00071234567890AB"},
                          Case{7, "1234567890ABCD", "00071234567890AB"}})
        EXPECT_EQ(VehicleKey(c.customer, c.plate), c.key) << c.plate;

    OpenVehicleList();
    Add(*VehicleList, Vehicle(12, "ABC12", "VIN1"));
    Add(*VehicleList, Vehicle(7, "1234567890ABCD"));
    const VehicleItem* found = VehicleList->Find(12, "abc 12");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->record.chassis.View(), "VIN1");
    EXPECT_EQ(VehicleList->Find(13, "ABC12"), nullptr) << "another customer's vehicle";
    // XX stands where the stored plate has CD, beyond the cut, so both plates build the same key.
    EXPECT_NE(VehicleList->Find(7, "1234567890ABXX"), nullptr) << "the key ends at 16 characters";
}

TEST_F(VehiclesTest, ADeletedVehicleStaysInTheFileAndLeavesTheList) {
    OpenVehicleList();
    Add(*VehicleList, Vehicle(12, "AAA"));
    Add(*VehicleList, Vehicle(12, "BBB"));
    ASSERT_EQ(VehicleList->Count(), 2);
    VehicleRecord r{};
    // Index 0 is AAA, as "0012AAA" sorts before "0012BBB"; it was also added first and so is
    // record 0 in the file.
    VehicleList->TakeOut(0, &r);
    MessageBoxScript script;
    // The answer has to be waiting before ConfirmDelete asks its question.
    script.Answer(kResultYes);
    ASSERT_TRUE(VehicleList->ConfirmDelete(&r));
    const std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 2 * sizeof(VehicleRecord));
    // The check reads the last byte of each record, where the in-use mark is expected.
    EXPECT_EQ(bytes[sizeof(VehicleRecord) - 1], 0) << "AAA keeps its record, marked deleted";
    EXPECT_EQ(bytes[2 * sizeof(VehicleRecord) - 1], 1);
    // Loading again shows that the deletion is read from the file and is not just a state of the
    // old list.
    OpenVehicleList();
    ASSERT_EQ(VehicleList->Count(), 1);
    EXPECT_EQ(VehicleList->At(0).record.plate.View(), "BBB");
}

// A station adding `count` vehicles of customer args[1] once the parent says go.
KAVLEN_TEST_CHILD(VehicleAppender) {
    testing::SetUpStation();
    const int count = std::stoi(args.at(0));
    const auto customer = static_cast<std::int16_t>(std::stoi(args.at(1)));
    // The list is loaded before the child reports ready, so neither station's list knows the
    // other's additions; the append place must come from the file itself.
    OpenVehicleList();
    testing::TellParent("ready");
    testing::WaitForParent();
    for (int n = 0; n < count; ++n) Add(*VehicleList, Vehicle(customer, std::to_string(n).c_str()));
    CloseVehicleList();
    testing::TellParent("done");
    return 0;
}

TEST_F(VehiclesTest, TwoStationsAddingAtOnceEachGetTheirOwnRecords) {
    ChildProcess a("VehicleAppender", {"200", "1"});
    ChildProcess b("VehicleAppender", {"200", "2"});
    // Both children must be ready before either is told to go, otherwise one could finish before
    // the other starts.
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    // Had two stations written to one record number, the file would be shorter than 400 records.
    // The customers differ, so equal plates such as "0" still have different keys and no vehicle
    // is dropped as a duplicate.
    EXPECT_EQ(FileBytes().size(), 400 * sizeof(VehicleRecord));
    OpenVehicleList();
    EXPECT_EQ(VehicleList->Count(), 400) << "every vehicle kept its own record";
    std::set<std::int32_t> numbers;
    for (std::int32_t i = 0; i < VehicleList->Count(); ++i)
        numbers.insert(VehicleList->At(i).recordNumber);
    EXPECT_EQ(numbers.size(), 400u);
}

TEST_F(VehiclesTest, RepairHistoryListsTheOlderYearFirst) {
    // Year 26 is written first, so the expected order must come from MachineRepairs and not from
    // the order of creation.
    for (int year : {26, 25}) {
        testing::SetPeriod(3, 2000 + year);
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        TJobSheetFile file(year);
        for (int number : {3, 1}) {
            JobSheetRecord r = testing::AddSheet(file, number + year, kJobSheetActive, {});
            // Only sheet 3 of each year gets the wanted plate, so two of the four sheets are
            // expected: 3 + 25 = 28 and 3 + 26 = 29.
            r.plate.Assign(number == 3 ? "ABC12" : "XYZ", true);
            file.LockWhole();
            file.InsertOrUpdate(&r);
            file.UnlockWhole();
        }
    }
    // The loop ended with 2025 as the working year; without this call the search would stop at 25
    // and miss the sheet of 26.
    testing::SetPeriod(3, 2026);
    const auto repairs = MachineRepairs(12, "ABC12");
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0].year, 25);
    EXPECT_EQ(repairs[0].record.number.View(), "        28");
    EXPECT_EQ(repairs[1].year, 26);
    EXPECT_TRUE(MachineRepairs(12, "abc12").empty()) << "the plate must match exactly";
}

}  // namespace
}  // namespace kavlen
