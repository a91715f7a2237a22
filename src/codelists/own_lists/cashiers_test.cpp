/*
 * Tests the cashier list on real files below mapped test drives: loading, lookup, hashing, saving,
 * undoing a failed save and sharing the files between stations. A typical test writes raw bytes
 * with Spit, loads them through CreateCashierList, acts on the global list and compares the disk
 * with Slurp. Freeing the list is part of the tests, since that is when a changed list is saved.
 * The last test runs CashierStation in child processes and steers them by exchanging lines.
 */
#include "codelists/own_lists/cashiers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "core/program/core_test_fixture.h"
#include "core/program/password_hash.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Binary, so that line ends are compared byte for byte. A missing file gives an empty string, so a
// test for absence has to ask the file system instead.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Spit(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // list reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds the 23 bytes of one record from the program's own struct, so comparisons with the file
// also cover the bytes behind a short name.
std::string Record(std::string_view name, std::uint16_t number) {
    CashierRecord r;
    r.name.Assign(name, true);
    r.number = number;
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The year folder of 2007 under the drives' folder: tests point the working
// year there.
class CashierTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The period comes before the file names, because both are built from the year's data
        // directory.
        testing::SetPeriod(3, 2007);
        dat = Host(WorkingPeriod.YearDataDir + "POKLADNY.DAT");
        hsl = Host(WorkingPeriod.YearDataDir + "POKLADNY.HSL");
        std::filesystem::create_directories(std::filesystem::path(dat).parent_path());
    }
    void TearDown() override {
        // Before the base class tears down, because freeing a changed list still writes to the
        // test's folders.
        FreeCashierList();
        CoreTest::TearDown();
    }
    // The list uses program paths with drive letters; the standard file functions need the host's
    // path.
    static std::string Host(const std::string& programPath) { return HostPath(programPath); }

    testing::MappedDrives drives;
    std::string dat, hsl;
};

TEST_F(CashierTest, ReadsRecordsAndPasswordLinesIgnoringATrailingPart) {
    // 47 bytes: two cashiers and one stray byte; passwords with blanks, one
    // line short.
    Spit(dat, Record("Nováková", 7) + Record("Dvořák", 3) + "x");
    // One line for two cashiers: the first gets "tajne", since blanks are dropped on loading, and
    // the second gets no password.
    Spit(hsl, "ta jne \r\n");
    CreateCashierList();
    ASSERT_NE(Pokladnici, nullptr);
    ASSERT_EQ(Pokladnici->Count(), 2);
    EXPECT_EQ(Pokladnici->CurrentIndex, -1);
    EXPECT_FALSE(Pokladnici->HasCurrent());
    Pokladnici->Select(0);
    EXPECT_EQ(Pokladnici->CurrentRecord.name.Str(), "Nováková");
    EXPECT_EQ(int{Pokladnici->CurrentRecord.number}, 7);
    EXPECT_TRUE(Pokladnici->CheckPassword(0, "tajne"));
    // Blanks are dropped from the stored line but not from what is typed, so the text with the
    // blank does not match.
    EXPECT_FALSE(Pokladnici->CheckPassword(0, "ta jne"));
    EXPECT_FALSE(Pokladnici->HasPassword(1));
    // An empty entry must not count as the right answer for a cashier who has no password.
    EXPECT_FALSE(Pokladnici->CheckPassword(1, ""));

    // The plain line was replaced by its hash at once; the records stay.
    EXPECT_EQ(Slurp(dat), Record("Nováková", 7) + Record("Dvořák", 3));
    std::string lines = Slurp(hsl);
    EXPECT_EQ(lines.find("tajne"), std::string::npos);
    EXPECT_TRUE(IsPasswordHash(lines.substr(0, lines.find('\r'))));
    // The first line end closes the hash, the second is the empty line kept for the cashier
    // without a password.
    EXPECT_EQ(lines.substr(lines.find('\r')), "\r\n\r\n");
}

TEST_F(CashierTest, MissingFilesGiveAnEmptyListAndClosingWritesNothing) {
    CreateCashierList();
    EXPECT_EQ(Pokladnici->Count(), 0);
    // Nothing was changed, so the destructor must not create the two files.
    FreeCashierList();
    EXPECT_FALSE(std::filesystem::exists(dat));
    EXPECT_FALSE(std::filesystem::exists(hsl));
}

TEST_F(CashierTest, FindCashierAndCashierNameAnswerWithTheFirstOfANumber) {
    // Number 5 occurs twice, to show that the search stops at the first.
    Spit(dat, Record("Prvni", 5) + Record("Druhy", 5) + Record("Treti", 9));
    CreateCashierList();
    std::int32_t index = -1;
    EXPECT_TRUE(FindCashier(*Pokladnici, 5, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(FindCashier(*Pokladnici, 9, index));
    EXPECT_EQ(index, 2);
    // The index was 2 from the search before, so the 0 checked next proves that a miss resets it.
    EXPECT_FALSE(FindCashier(*Pokladnici, 4, index));
    EXPECT_EQ(index, 0);
    std::string name;
    CashierName(*Pokladnici, 5, "nikdo", name);
    EXPECT_EQ(name, "Prvni");
    CashierName(*Pokladnici, 4, "nikdo", name);
    EXPECT_EQ(name, "nikdo");
}

TEST_F(CashierTest, AddedCashierIsSavedWithAHashedPassword) {
    CreateCashierList();
    Pokladnici->CurrentRecord.name.Assign("Novák", true);
    Pokladnici->CurrentRecord.number = 12;
    Pokladnici->CurrentPassword = "heslo 1";
    // The password reaches AddCurrent in plain form and with a blank, so both the stripping and
    // the hashing are tried.
    Pokladnici->AddCurrent(0);
    FreeCashierList();  // changed: saved
    EXPECT_EQ(Slurp(dat), Record("Novák", 12));
    EXPECT_EQ(Slurp(hsl).find("heslo"), std::string::npos);

    // Loaded anew, so the checks below see what the files hold and not what was left in memory.
    CreateCashierList();
    ASSERT_EQ(Pokladnici->Count(), 1);
    EXPECT_TRUE(Pokladnici->CheckPassword(0, "heslo1")) << "blanks are dropped from passwords";
    // Selecting and adding back keeps the same hash.
    Pokladnici->Select(0);
    std::string hash = Pokladnici->CurrentPassword;
    Pokladnici->Remove(0);
    Pokladnici->AddCurrent(0);
    // Hashes are salted, so hashing again would give another line; equal lines prove the hash was
    // passed through.
    EXPECT_EQ(Pokladnici->Entry(0)->password, hash);
}

TEST_F(CashierTest, APasswordFileThatCannotBeWrittenLeavesTheCashiersAsTheyWere) {
    // Names and password lines pair up by position: a list written without
    // its passwords would give the second cashier the first one's password.
    const std::string records = Record("Nováková", 7) + Record("Dvořák", 3);
    Spit(dat, records);
    // Ready-made hashes, because plain lines would already cause a save while loading.
    Spit(hsl, MakePasswordHash("prvni", 1000) + "\r\n" + MakePasswordHash("druhy", 1000) + "\r\n");
    CreateCashierList();
    // Moves the second cashier to the first place, the case in which old password lines would no
    // longer fit.
    Pokladnici->Remove(0);
    std::filesystem::remove(hsl);
    std::filesystem::create_directory(hsl);  // the password file cannot be replaced
    MessageBoxScript script;
    EXPECT_FALSE(Pokladnici->Save());
    // One box only: the failed password file is reported, and putting the records back is silent.
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(Slurp(dat), records);
    EXPECT_TRUE(Pokladnici->Changed) << "still to be saved";

    // A list that had no file yet leaves none.
    std::filesystem::remove(dat);
    // Still fails on the password folder, but now there are no earlier records, so the file just
    // written has to be deleted.
    EXPECT_FALSE(Pokladnici->Save());
    EXPECT_FALSE(std::filesystem::exists(dat));
    std::filesystem::remove(hsl);
    // Otherwise freeing the list at teardown would save it once more.
    Pokladnici->Changed = false;
}

// A second station: adds a cashier (or only reads the list) and closes.
KAVLEN_TEST_CHILD(CashierStation) {
    // A child is a process of its own without the fixture's setup, so it must set its directory
    // and period itself.
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2007);
    CreateCashierList();
    if (args.at(0) == "add") {
        Pokladnici->CurrentRecord.name.Assign("Kolega", true);
        Pokladnici->CurrentRecord.number = 44;
        Pokladnici->CurrentPassword.clear();
        Pokladnici->AddCurrent(Pokladnici->Count());
    }
    // Sent while the addition is still in memory only; the file is written when the parent's line
    // arrives and the list is freed.
    testing::TellParent(std::to_string(Pokladnici->Count()));
    testing::WaitForParent();
    FreeCashierList();
    return 0;
}

TEST_F(CashierTest, AnotherStationSeesAnAddedCashierAndAStationThatOnlyReadDoesNotOverwriteIt) {
    Spit(dat, Record("Prvni", 1));
    CreateCashierList();  // this station holds the list, unchanged, all along
    ASSERT_EQ(Pokladnici->Count(), 1);
    {
        testing::ChildProcess adder("CashierStation", {"add"});
        // One cashier read from the file plus the one added make 2.
        ASSERT_EQ(adder.ReadLine(), "2");
        adder.WriteLine("close");
        // Waiting for the exit makes sure the addition is saved before the next station reads.
        ASSERT_EQ(adder.Wait(), 0);
    }
    {
        testing::ChildProcess reader("CashierStation", {"read"});
        EXPECT_EQ(reader.ReadLine(), "2") << "the other station sees the added cashier";
        reader.WriteLine("close");
        ASSERT_EQ(reader.Wait(), 0);
    }
    FreeCashierList();  // only read here: the other's cashier stays
    EXPECT_EQ(Slurp(dat), Record("Prvni", 1) + Record("Kolega", 44));
}

}  // namespace
}  // namespace kavlen
