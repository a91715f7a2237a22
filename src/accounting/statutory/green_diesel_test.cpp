/*
 * Checks the item list and the transfer into the dBase tables against real files in a test data
 * directory. The fixture prepares the Pasmar folder, the INI entry and the issue movement type;
 * the tests then save items, post movements, run the transfer and read the tables back, either
 * through Python's dbfread as an independent reader or byte by byte. The last test runs the
 * transfer in child processes that are killed at each write in turn, to show that no table is left
 * half written.
 */
#include "accounting/statutory/green_diesel_items.h"
#include "accounting/statutory/green_diesel_transfer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "core/param_files.h"
#include "core/program_ini.h"
#include "platform/write_faults.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen::testing {
namespace {

// dbfread's view of a table: per field name, type, length and decimals; then
// the rows, one per line, fields joined by "|".
std::string ReadTable(const std::string& hostPath) {
    // The table path goes in as a separate argument, so its characters are not part of the script.
    // The script's last line reports whether the file ends in the byte 1A and how many rows there
    // are, so "eof 1" means a properly ended table with one row. Error output is appended, which
    // makes a Python failure visible in the failed comparison.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], char_decode_errors='replace')
print(' '.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t:
    print('|'.join(str(v) for v in r.values()))
data = open(sys.argv[1], 'rb').read()
print('eof' if data[-1:] == b'\x1a' else 'no-eof', len(t))
)"),
                                                      QString::fromStdString(hostPath)});
    python.waitForFinished(30000);
    return python.readAllStandardOutput().toStdString() +
           python.readAllStandardError().toStdString();
}

class GreenDieselTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        std::filesystem::create_directories(HostPath("C:\\PASMAR"));
        // This must be in place before a transfer, which takes its target folder from here.
        std::ofstream(HostPath(DataDirectory + "\\KAVLEN.INI"), std::ios::binary)
            << "[KS3PAR]\r\nPathPasmar=C:\\PASMAR\r\n";
        // Issues of fuel: movement type 60.
        std::uint8_t* list = reinterpret_cast<std::uint8_t*>(&ParamRecord()) + 338;
        // The list is stored as a length byte followed by the text, so 2 and "60" make movement
        // type 60 the only issue type.
        list[0] = 2;
        std::memcpy(list + 1, "60", 2);
    }
    // Replaces the whole saved list, so an empty vector leaves a file without items. Each item
    // passes through SetNew and TakeIn as it would in an editor.
    void SaveItems(const std::vector<std::string>& items) {
        TPolozkyZN list;
        for (const std::string& item : items) {
            GreenDieselItemRecord r;
            list.SetNew(&r);
            r.warehouse = kCardWarehouse;
            r.item.Assign(TextToItemKey(item, ItemKeyType()));
            list.TakeIn(&r);
        }
        ASSERT_TRUE(SaveGreenDieselItems(list));
    }
    // The line is taken by value, so a test can change the same record and post it again.
    void Post(DocumentRecord line) {
        std::int32_t recno = -1;
        ASSERT_TRUE(PostMovement(*CardFile, line, recno, -1, kOpNew));
    }
    std::string Table(const char* name) {
        return ReadTable(HostPath("C:\\PASMAR\\" + std::string(name) + ".DBF"));
    }
};

TEST_F(GreenDieselTest, TheItemsListIsSortedByWarehouseAndKeepsItsRecords) {
    TPolozkyZN list;
    // Inserted out of order on purpose: the saved order must become 1001/200, 1001/300, 1002/100.
    for (auto [warehouse, item] : {std::pair{1002, "100"}, {1001, "300"}, {1001, "200"}}) {
        GreenDieselItemRecord r;
        list.SetNew(&r);
        EXPECT_DOUBLE_EQ(r.rate.ToDouble(), 8150);
        EXPECT_EQ(r.mark, 'N');
        r.warehouse = warehouse;
        r.item.Assign(item);
        list.TakeIn(&r);
    }
    ASSERT_TRUE(SaveGreenDieselItems(list));
    auto read = OpenGreenDieselItems();
    ASSERT_EQ(read->Count(), 3);
    EXPECT_EQ(int{read->At(0).warehouse}, 1001);
    EXPECT_EQ(read->At(0).item.Str(), "200");
    EXPECT_EQ(int{read->At(2).warehouse}, 1002);
    // A copy is looked up, which shows that Holds compares contents and not addresses.
    GreenDieselItemRecord same = read->At(1);
    EXPECT_TRUE(read->Holds(same));
}

TEST_F(GreenDieselTest, TheMonthsFuelGoesToPasmarsTables) {
    SaveItems({"50"});
    Post(CardLine(1, 10, "50", 1000, 25000, "Nafta"));  // a receipt of 1000 l
    DocumentRecord issue = CardLine(2, 60, "50", 200, 0, "Nafta");
    // Plot 1 takes the first row of land defaults, and 1503 must come out as 15 March of the
    // working year.
    issue.plotOrCategory = 1;
    issue.machine = 12;
    issue.dayMonth = 1503;
    Post(issue);
    issue = CardLine(3, 60, "50", 30, 0, "Nafta");
    // Plot 7 lies outside 1 to 4: the row is still written, with the plain land values, and a
    // warning names document 3.
    issue.plotOrCategory = 7;
    Post(issue);
    issue = CardLine(4, 60, "50", 5, 0, "Nafta");
    // The cancelled line has a valid fuel type but an invalid-looking absence from the tables is
    // what is expected: the issue count below stays at 2.
    issue.flags = static_cast<std::int16_t>(issue.flags | kDocCancelled);
    issue.plotOrCategory = 2;
    Post(issue);
    MessageBoxScript script;
    TransferGreenDiesel();
    // The warning for plot 7 comes while the movements are read, the item's summary after them,
    // hence this order of boxes.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_NE(
        CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("Pozemek není 1, 2, 3, 4 - doklad 3"),
        std::string::npos)
        << script.Boxes()[0].text;
    EXPECT_NE(
        CodePageToUtf8(kWin1250, script.Boxes()[1].text).find("Příjem = 1 vět; výdej = 2 vět"),
        std::string::npos);

    const std::string prijem = Table("Prijem");
    EXPECT_EQ(
        prijem.substr(0, prijem.find('\n')),
        "CISPALIV:C:2:0 LITRY:N:18:9 DOKLAD:C:20:0 DATUM:D:8:0 CENA:N:18:9 DATPRIJ:D:8:0 CENASPD:C:1:0 "
        "ADRSTOC:C:100:0 DODNAZ:C:100:0 DODDIC:C:12:0 ZPDOPR:C:20:0 DOPRNAZ:C:100:0 DOPRDIC:C:12:0 "
        "RIDIC:C:50:0 ADRCERP:C:100:0 CNAKLL:C:10:0");
    // The receipt's document column comes from the invoice number, which is zero here and so
    // prints as ten zeros.
    EXPECT_NE(prijem.find("J2|1000.0|0000000000|"), std::string::npos) << prijem;
    // A value of 25000 for 1000 litres gives the unit price 25.
    EXPECT_NE(prijem.find("|25.0|"), std::string::npos) << prijem;
    EXPECT_NE(prijem.find("eof 1"), std::string::npos) << prijem;
    const std::string vydej = Table("Vydej");
    EXPECT_EQ(
        vydej.substr(0, vydej.find('\n')),
        "CISKULD:C:1:0 CISPALIV:C:2:0 CTVEREC:C:10:0 HON1:C:4:0 HON2:C:3:0 CISPLOD:N:9:0 CISSTRED:C:5:0 "
        "CISPRACE:N:9:0 CISAUT:C:10:0 CISOBSL:N:9:0 DATUM:D:8:0 DOKLAD:C:20:0 HAHOD:N:18:9 LITRY:N:18:9 "
        "VRATKA:C:1:0 SAZBA:N:18:9 POZN:C:100:0 VYMERAHOD:N:18:9 MISTOSP:C:30:0 ADRPROD:C:100:0 "
        "TRZBA:N:18:9");
    EXPECT_NE(
        vydej.find("R|J2|630-1190|9101|2|None||None|12|None|2026-03-15|0000000002|0.0|200.0|A|"),
        std::string::npos)
        << vydej;
    EXPECT_NE(vydej.find("\n|J2||||None||None|0|None|"), std::string::npos) << "plot 7\n" << vydej;
    EXPECT_NE(vydej.find("|30.0|N|"), std::string::npos) << vydej;
    EXPECT_NE(vydej.find("eof 2"), std::string::npos) << "no row of the cancelled line\n" << vydej;
    const std::string cerpani = Table("Cerpani");
    EXPECT_EQ(cerpani.substr(0, cerpani.find('\n')),
              "CISAUT:C:10:0 CISPALIV:C:2:0 DATUM:D:8:0 LITRY:N:18:9 POZN:C:50:0 STOJAN:N:9:0");
}

TEST_F(GreenDieselTest, WithoutItemsThePreviousTablesStay) {
    SaveItems({"50"});
    Post(CardLine(1, 10, "50", 10, 250, "Nafta"));
    {
        // This first run makes real tables, so there is something that the second run could
        // damage.
        MessageBoxScript script;
        TransferGreenDiesel();
    }
    const auto bytes = [] {
        std::string all;
        for (const char* name : {"Prijem", "Vydej", "Cerpani"})
            all += FileBytes(HostPath("C:\\PASMAR\\" + std::string(name) + ".DBF")) + "/";
        return all;
    };
    const std::string before = bytes();
    // Now the list is empty and the transfer must stop with one box, leaving all three tables byte
    // for byte the same.
    SaveItems({});
    MessageBoxScript script;
    TransferGreenDiesel();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("Naplňte číselník"),
              std::string::npos);
    EXPECT_EQ(bytes(), before);
}

TEST_F(GreenDieselTest, TheFuelCodeFollowsTheMonth) {
    // Each pair straddles a limit. The comparison is strict, so the month that begins on the limit
    // date still has the older code: March 2009 gives "N " and July 2010 gives "J ".
    const std::tuple<int, int, const char*> cases[] = {
        {3, 2009, "N "}, {4, 2009, "J "}, {7, 2010, "J "}, {8, 2010, "J2"}};
    for (auto [month, year, code] : cases) {
        SetPeriod(month, year);
        EXPECT_EQ(GreenDieselFuelCode(), code) << month << "/" << year;
    }
    SetPeriod(3, 2026);
    std::ofstream(HostPath(ProgramDirectory + "KAVLEN.INI"), std::ios::binary)
        << "[ZelenaNafta]\r\nCISKULD3=x\r\nCTVEREC=99-1\r\n";
    // Plot 3 reads its numbered key and the value is raised to upper case; plot 7 reads the plain
    // key. The last two have no entry and fall back to the defaults.
    EXPECT_EQ(GreenDieselLandValue("CISKULD", 3), "X");
    EXPECT_EQ(GreenDieselLandValue("CTVEREC", 7), "99-1");
    EXPECT_EQ(GreenDieselLandValue("HON1", 1), "9101");
    EXPECT_EQ(GreenDieselLandValue("VRATKA", 7), "N");
}

}  // namespace
}  // namespace kavlen::testing

#include "testing/crash_walk.h"

namespace kavlen::testing {
namespace {

// A station that transfers with its `nth` write killed ("count": none), and
// says how many writes the whole run made.
KAVLEN_TEST_CHILD(TransferWithFault) {
    // The child is a process of its own, so it must set the issue type again; the fixture's change
    // to the parameter record lives only in the parent's memory.
    CardStation station;
    std::uint8_t* list = reinterpret_cast<std::uint8_t*>(&ParamRecord()) + 338;
    list[0] = 2;
    std::memcpy(list + 1, "60", 2);
    MessageBoxScript script;
    // Armed only after the set-up, so the kill falls within the transfer.
    ArmWriteFault(args.at(0), args.at(1));
    TransferGreenDiesel();
    TellParent(std::to_string(WritesCounted()));
    return 0;
}

TEST_F(GreenDieselTest, AStationKilledAtAnyWriteLeavesEachTableOldOrWhole) {
    SaveItems({"50"});
    Post(CardLine(1, 10, "50", 10, 250, "Nafta"));
    const auto tables = [] {
        std::vector<std::string> all;
        for (const char* name : {"Prijem", "Vydej", "Cerpani"})
            all.push_back(FileBytes(HostPath("C:\\PASMAR\\" + std::string(name) + ".DBF")));
        return all;
    };
    {
        MessageBoxScript script;
        TransferGreenDiesel();  // the previous run's tables
    }
    const std::vector<std::string> before = tables();
    DocumentRecord issue = CardLine(2, 60, "50", 4, 0, "Nafta");
    issue.plotOrCategory = 1;
    Post(issue);
    // The parent lets go of both files before child processes work on the same data.
    CloseCardFile();
    CloseMonthDocumentFile();
    int writes = 0;
    {
        // An undisturbed run comes first: it gives the number of writes to try and the tables that
        // a complete run produces.
        ChildProcess counting("TransferWithFault", {"count", "1"});
        writes = std::stoi(counting.ReadLine());
        EXPECT_EQ(counting.Wait(), 0);
    }
    const std::vector<std::string> after = tables();
    // If old and new were equal here, the comparison in the loop could not tell a replaced table
    // from an untouched one.
    EXPECT_NE(after[1], before[1]) << "the issue row is new";
    ASSERT_GT(writes, 3);
    for (int n = 1; n <= writes; ++n) {
        // Back to the previous tables, then a run killed at write n.
        for (std::size_t t = 0; t < 3; ++t) {
            const char* name[] = {"Prijem", "Vydej", "Cerpani"};
            std::ofstream(HostPath("C:\\PASMAR\\" + std::string(name[t]) + ".DBF"),
                          std::ios::binary)
                << before[t];
        }
        ChildProcess station("TransferWithFault", {"kill", std::to_string(n)});
        station.ReadLine(30000);
        // 128 + 9 is the exit status for a process ended by signal 9, which proves that the kill
        // happened and the run did not simply finish.
        EXPECT_EQ(station.Wait(), 128 + 9) << "write " << n;
        const std::vector<std::string> now = tables();
        // Each table is judged alone: a kill between two renames may leave one new and the next
        // still old, and that is allowed.
        for (std::size_t t = 0; t < 3; ++t)
            EXPECT_TRUE(now[t] == before[t] || now[t] == after[t])
                << "table " << t << " after write " << n;
    }
}

}  // namespace
}  // namespace kavlen::testing
