/*
 * Checks the dBase tables from two sides: by the bytes they leave in the file, and by what
 * dbfread, run in a Python process of its own, reads back. Tables are created in a temporary
 * folder from field lists that Fields turns into a definition routine, then filled through the
 * record buffer. A table is closed, by Done or its destructor, before its file is looked at,
 * because new records are gathered in blocks and the record count is written at the close. The
 * fixture swaps the program-wide message routine for one that collects, so a test can tell what
 * was reported and with which I/O result.
 */
#include "base/storage/dbase_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Debian's own interpreter, which python3-dbfread installs for.
constexpr const char* kPython = "/usr/bin/python3";

// Runs a program by its argument vector and returns its standard output;
// fails the test when it does not end with exit code 0.
std::string RunProgram(const std::vector<std::string>& args) {
    // Starts at a failing value, so a run that never sets the exit code cannot pass for a
    // successful one.
    int exitCode = -1;
    std::string output = testing::ProgramOutput(args, &exitCode);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has to return a string. The output goes into the message so that the Python error can be
    // read in the test log.
    EXPECT_EQ(exitCode, 0) << args[0] << " failed: " << output;
    return output;
}

std::string ReadWithDbfread(const std::string& path) {
    // The script's path is joined from two adjacent literals at compile time, so
    // KAVLEN_TEST_DATA_DIR must be defined as a quoted string.
    return RunProgram({kPython, KAVLEN_TEST_DATA_DIR "/read_dbf.py", path});
}

// Field definitions from a list, as an export gives them.
struct FieldDef {
    // The order of these members is used by the tests, which fill them by position: {"CENA", 'N',
    // 12, 3} is a number 12 characters wide with 3 decimal places.
    std::string name;
    char type;
    std::uint8_t length;
    std::uint8_t decimals;
};

DbfFieldDefRoutine Fields(std::vector<FieldDef> defs) {
    // The list is moved into the lambda, so the routine owns it and stays usable after the
    // caller's temporary list is gone.
    return [defs = std::move(defs)](int number, TDbfField& descriptor) {
        // Field numbers start at 1. The false after the last definition is what ends the table's
        // list of fields, so without it the vector would be read past its end.
        if (number < 1 || number > static_cast<int>(defs.size())) return false;
        const FieldDef& def = defs[static_cast<std::size_t>(number - 1)];
        DbfFieldDescriptor(descriptor, def.name, def.type, def.length, def.decimals);
        return true;
    };
}

// Collects the messages of the tables for the time of a test.
class DbaseTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds a pointer to this fixture, so it must not stay installed longer than
        // the fixture lives. Both lists grow together: the entries with the same index belong to
        // one report.
        previous_ =
            std::exchange(DbfCalls.message, [this](std::string_view message, std::int32_t io) {
                messages_.emplace_back(message);
                ioResults_.push_back(io);
            });
    }
    // Runs after the test body, when its local tables are already destroyed, so a report from a
    // destructor's Done still reaches the routine the test had set. It also undoes a routine that
    // the test installed itself.
    void TearDown() override { DbfCalls.message = std::move(previous_); }

    TempDir dir_;
    std::vector<std::string> messages_;
    std::vector<std::int32_t> ioResults_;

private:
    // The routine found at SetUp, put back by TearDown.
    DbfMessageRoutine previous_;
};

std::uint16_t Word(const std::string& bytes, std::size_t at) {
    // Low byte first: 0x81 0x00 gives 129. The casts to unsigned char matter, because where char
    // is signed 0x81 would be extended to a negative number and spoil the high byte.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST_F(DbaseTableTest, EmptyTableHasTheHeaderTheDescriptorsAndTheEndMark) {
    const std::string path = dir_.File("SKLAD.TXT");
    TDbfFile table;
    ASSERT_TRUE(table.Init(
        'W', Fields({{"kod", 'C', 10, 0}, {"Datum", 'D', 8, 0}, {"MNOZSTVI_CELK", 'N', 12, 3}}),
        path));
    EXPECT_EQ(table.FileName(), dir_.File("SKLAD.DBF")) << "the extension becomes DBF";
    // 32 x 3 fields + 33 = 129 for the header, and 1 + 10 + 8 + 12 = 31 for the record, the 1
    // being the deletion flag.
    EXPECT_EQ(table.HeaderLength(), 129u);
    EXPECT_EQ(table.RecordLength(), 31u);
    ASSERT_EQ(table.FieldCount(), 3u);
    // Each offset is the one before plus that field's length, starting behind the deletion flag:
    // 1, 1 + 10 = 11, 11 + 8 = 19.
    EXPECT_EQ(table.Fields()[0].offset, 1);
    EXPECT_EQ(table.Fields()[1].offset, 11);
    EXPECT_EQ(table.Fields()[2].offset, 19);
    table.Done();
    EXPECT_EQ(table.CurrentState(), TDbfFile::kClosed);

    const std::string bytes = ReadFileBytes(dir_.File("SKLAD.DBF"));
    // The 129 header bytes and the end mark 0x1A, which is written even when there are no records.
    ASSERT_EQ(bytes.size(), 130u);
    const TodayDate today = TodayParts();
    EXPECT_EQ(bytes[0], 3);
    // Compared as unsigned, since year - 1900 exceeds 127 from 2028 on and a signed char would
    // then be negative.
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), today.year - 1900);
    EXPECT_EQ(bytes[2], today.month);
    EXPECT_EQ(bytes[3], today.day);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no records";
    EXPECT_EQ(Word(bytes, 8), 129);
    EXPECT_EQ(Word(bytes, 10), 31);
    EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
    // The length 11 is given explicitly, as a string built from the literal alone would end at its
    // first zero byte. Descriptors start at 32, 64 and 96.
    EXPECT_EQ(bytes.substr(32, 11), std::string("KOD\0\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes.substr(64, 11), std::string("DATUM\0\0\0\0\0\0", 11)) << "upper case";
    EXPECT_EQ(bytes.substr(96, 11), "MNOZSTVI_CE") << "cut to 11 characters";
    // Positions inside the third descriptor, which starts at 32 + 2 x 32 = 96: type at 11, offset
    // at 12, length at 16, decimal places at 17, then zeros up to its end at 128.
    EXPECT_EQ(bytes[96 + 11], 'N');
    EXPECT_EQ(Word(bytes, 96 + 12), 19);
    EXPECT_EQ(bytes[96 + 16], 12);
    EXPECT_EQ(bytes[96 + 17], 3);
    EXPECT_EQ(bytes.substr(96 + 18, 14), std::string(14, '\0'));
    EXPECT_EQ(bytes[128], 0x0D);
    EXPECT_EQ(bytes[129], 0x1A);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(DbaseTableTest, FieldValuesByType) {
    TDbfFile table;
    ASSERT_TRUE(table.Init('W',
                           Fields({{"NAZEV", 'C', 6, 0},
                                   {"DATUM", 'D', 8, 0},
                                   {"CENA", 'N', 8, 2},
                                   {"PLATCE", 'L', 1, 0},
                                   {"JINE", 'M', 4, 0}}),
                           dir_.File("T")));
    struct Case {
        const char* field;
        std::string value;
        std::string stored;
    };
    // The values sit on both sides of each field's width: "12345.50" fills the 8 characters of
    // CENA exactly and so is not replaced by "*", while "Kladivo" loses its seventh letter. The
    // lower-case "nazev" shows that the lookup does not depend on the caller's case.
    const Case cases[] = {
        {"NAZEV", "Pila", "Pila  "},
        {"NAZEV", "Kladivo", "Kladiv"},
        {"nazev", "", "      "},
        {"DATUM", "05.03.2007", "20070305"},
        {"DATUM", "", "00000000"},
        {"DATUM", "  .  .    ", "00000000"},
        {"CENA", "12.50", "   12.50"},
        {"CENA", "   -1.5  ", "    -1.5"} /* surrounding spaces do not count */,
        {"CENA", "12345.50", "12345.50"},
        {"CENA", "", "        "},
        {"PLATCE", "T", "T"},
        {"PLATCE", "", " "},
        {"JINE", "ab", "ab  "},
        {"JINE", "abcdef", "abcd"},
    };
    for (const Case& c : cases) {
        // Blanked before each store, so that the stored text cannot be left over from the previous
        // case or from the store by name.
        table.BlankRecord();
        table.SetField(c.field, c.value);
        EXPECT_EQ(table.FieldText(c.field), c.stored) << c.field << " <- '" << c.value << "'";
        // The same by the field's number, found once.
        table.BlankRecord();
        table.SetFieldAt(table.FieldIndex(c.field), c.value);
        EXPECT_EQ(table.FieldText(c.field), c.stored) << c.field << " by number";
    }
    // Cut texts and empty values are not reported.
    EXPECT_TRUE(messages_.empty());

    table.BlankRecord();
    table.SetField("CHYBI", "x");
    // Numbers start at 1, so 0 and FieldCount + 1 are the nearest ones outside the table. 0 is
    // also what FieldIndex gives for an unknown name, so its result can be passed on unchecked.
    table.SetFieldAt(0, "x");
    table.SetFieldAt(static_cast<int>(table.FieldCount()) + 1, "x");
    EXPECT_EQ(table.RecordBuffer(), std::string(table.RecordLength(), ' '))
        << "a name or number that is not in the table changes nothing";
}

// Start-up makes every table failure end the program; a number too wide for
// its field is no failure: a warning, and the export goes on.
TEST_F(DbaseTableTest, NumberTooWideFillsTheFieldWithStarsAndTheExportGoesOn) {
    MessageBoxScript boxes;
    // Replaces the collecting routine of the fixture: if a wide number went through Error, the
    // program would end here instead of the export going on.
    DbfCalls.message = [](std::string_view message, std::int32_t) { FatalError(message); };
    TDbfFile table;
    ASSERT_TRUE(table.Init('W', Fields({{"CENA", 'N', 6, 2}, {"KS", 'N', 3, 0}}), dir_.File("T")));
    // CENA holds 6 characters, so "1234.50" (7) and "99999.99" (8) are both too wide, but only the
    // first is reported. "1000" does not fit the 3 characters of KS and brings that field's own
    // warning in the third row.
    const char* const rows[][2] = {{"1234.50", "12"}, {"99999.99", "7"}, {"1.00", "1000"}};
    for (const auto& row : rows) {
        table.BlankRecord();
        table.SetField("CENA", row[0]);
        table.SetField("KS", row[1]);
        ASSERT_TRUE(table.AppendRecord());
    }
    table.Done();

    ASSERT_EQ(boxes.Boxes().size(), 2u) << "once per field";
    EXPECT_EQ(boxes.Boxes()[0].type, kWarningBox);
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        PrepareBoxText(
            table.FileName() +
            ": hodnota 1234.50 se nevejde do pole CENA (6 znaků),\rpole je vyplněno znaky \"*\"."_kam
                .str()));
    // Only the beginning is compared: find must give 0, the place where the text starts.
    EXPECT_EQ(boxes.Boxes()[1].text.find(table.FileName() + ": hodnota 1000 se nevejde do pole KS"),
              0u);
    EXPECT_EQ(boxes.Beeps(), 2);

    // The same object is used again after Done. Opening needs no field definitions, as the fields
    // come from the file's descriptors.
    ASSERT_TRUE(table.Init('R', {}, dir_.File("T")));
    ASSERT_EQ(table.RecordCount(), 3u) << "every record written";
    const char* const stored[][2] = {{"******", " 12"}, {"******", "  7"}, {"  1.00", "***"}};
    for (std::uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(table.ReadRecord(n));
        EXPECT_EQ(table.FieldText("CENA"), stored[n - 1][0]) << n;
        EXPECT_EQ(table.FieldText("KS"), stored[n - 1][1]) << n;
    }
    table.Done();

    // A real failure still ends the program.
    EXPECT_THROW(table.Init('W', Fields({{"A", 'C', 1, 0}}), dir_.File("chybi/T")), ProgramEnded);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(DbaseTableTest, TableWeWriteReadsBackInDbfread) {
    const std::string path = dir_.File("export.txt");
    {
        TDbfFile table;
        ASSERT_TRUE(table.Init('W',
                               Fields({{"Kod", 'C', 10, 0},
                                       {"Nazev", 'C', 20, 0},
                                       {"Cena", 'N', 10, 2},
                                       {"Mnozstvi", 'N', 6, 0},
                                       {"Datum", 'D', 8, 0},
                                       {"Aktivni", 'L', 1, 0}}),
                               path));
        struct Row {
            std::string kod, nazev, cena, mnozstvi, datum, aktivni;
        };
        const Row rows[] = {
            {"A001", "Šroubek M6"_kam.str(), "12.50", "100", "05.03.2007", "T"},
            {"A002", "Matice", "-0.75", "-3", "", "F"},
            {"B", "", "", "", "31.12.1999", ""},
        };
        for (const Row& row : rows) {
            table.BlankRecord();
            table.SetField("KOD", row.kod);
            table.SetField("NAZEV", row.nazev);
            table.SetField("CENA", row.cena);
            table.SetField("MNOZSTVI", row.mnozstvi);
            table.SetField("DATUM", row.datum);
            table.SetField("AKTIVNI", row.aktivni);
            ASSERT_TRUE(table.AppendRecord());
        }
        EXPECT_EQ(table.CurrentRecord(), 3u);
    }  // the destructor closes the table

    // dbfread gives texts without their trailing spaces.
    const std::string read = ReadWithDbfread(dir_.File("export.DBF"));
    // The header length is 32 x 6 + 33 = 225 and the record length 1 + 10 + 20 + 10 + 6 + 8 + 1 =
    // 56. The date stored as zeros and the blank number and logical fields come back as None.
    const std::string expected =
        "header 3 3 225 56\n"
        "field KOD C 10 0\n"
        "field NAZEV C 20 0\n"
        "field CENA N 10 2\n"
        "field MNOZSTVI N 6 0\n"
        "field DATUM D 8 0\n"
        "field AKTIVNI L 1 0\n"
        "record A001|" +
        "Šroubek M6"_kam.str() +
        "|12.5|100|2007-03-05|True\n"
        "record A002|Matice|-0.75|-3|None|False\n"
        "record B||None|None|1999-12-31|None\n";
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ReadFileBytes(dir_.File("export.DBF")).size(), 225u + 3 * 56 + 1);
    EXPECT_TRUE(messages_.empty());
}

// Fields looked up in any order, again and again, and with two of one name
// the first one.
TEST_F(DbaseTableTest, FieldsAreFoundInAnyOrderAndTheFirstOfTwoNamesWins) {
    TDbfFile unique;
    ASSERT_TRUE(unique.Init('W', Fields({{"A", 'C', 1, 0}, {"B", 'C', 1, 0}, {"C", 'C', 1, 0}}),
                            dir_.File("U.DBF")));
    // The order tries the search that goes on from the field found last: straight through the
    // fields, back to the start, backwards, then a name that is missing and a hit after it.
    const std::pair<const char*, int> lookups[] = {{"a", 1}, {"B", 2}, {"C", 3}, {"A", 1},
                                                   {"c", 3}, {"b", 2}, {"D", 0}, {"B", 2}};
    for (const auto& [name, index] : lookups) EXPECT_EQ(unique.FieldIndex(name), index) << name;
    unique.Done();
    TDbfFile twice;
    ASSERT_TRUE(twice.Init('W', Fields({{"A", 'C', 1, 0}, {"B", 'C', 1, 0}, {"a", 'C', 1, 0}}),
                           dir_.File("T.DBF")));
    // Finding B first puts the remembered place at field 3, whose "a" is stored as "A". A search
    // simply continuing from there would answer 3 for "A"; the answer must be 1, and again 1 when
    // repeated right after field 1 was found.
    EXPECT_EQ(twice.FieldIndex("B"), 2);
    EXPECT_EQ(twice.FieldIndex("A"), 1);
    EXPECT_EQ(twice.FieldIndex("A"), 1);
    twice.Done();
}

TEST_F(DbaseTableTest, OpenedTableReadsBackAndTakesNewRecordsAfterItsOwn) {
    const std::string path = dir_.File("CENIK.DBF");
    {
        TDbfFile table;
        ASSERT_TRUE(table.Init('W', Fields({{"KOD", 'C', 4, 0}, {"CENA", 'N', 7, 2}}), path));
        for (const char* kod : {"AAAA", "BBBB"}) {
            table.BlankRecord();
            table.SetField("KOD", kod);
            table.SetField("CENA", "1.25");
            ASSERT_TRUE(table.AppendRecord());
        }
        table.Done();
    }
    TDbfFile table;
    ASSERT_TRUE(table.Init('R', nullptr, path));
    EXPECT_EQ(table.RecordCount(), 2u);
    EXPECT_EQ(table.HeaderLength(), 97u);
    EXPECT_EQ(table.RecordLength(), 12u);
    ASSERT_EQ(table.FieldCount(), 2u);
    EXPECT_EQ(table.FieldIndex("cena"), 2);
    // The descriptor's name loses its trailing spaces before the comparison, the caller's does
    // not.
    EXPECT_EQ(table.FieldIndex("CENA "), 0) << "the name is compared as given";
    ASSERT_TRUE(table.ReadRecord(2));
    EXPECT_EQ(table.FieldText("KOD"), "BBBB");
    EXPECT_EQ(table.FieldText("CENA"), "   1.25");
    EXPECT_FALSE(table.ReadRecord(3));
    EXPECT_FALSE(table.ReadRecord(0));

    // The buffer still holds record 2 from ReadRecord. Without the blanking its price would go
    // into the new record, which is expected to have none.
    table.BlankRecord();
    table.SetField("KOD", "CCCC");
    ASSERT_TRUE(table.AppendRecord());
    // Reading record 2 did not move the current record, so the append lands behind the last record
    // as number 3 and overwrites nothing.
    EXPECT_EQ(table.CurrentRecord(), 3u);
    table.Done();

    EXPECT_EQ(ReadWithDbfread(path),
              "header 3 3 97 12\nfield KOD C 4 0\nfield CENA N 7 2\n"
              "record AAAA|1.25\nrecord BBBB|1.25\nrecord CCCC|None\n");
}

TEST_F(DbaseTableTest, DamagedOrMissingTablesAreReportedNotUsed) {
    // A valid table to damage: two fields (C 4, N 7) and one record.
    const std::string good = dir_.File("GOOD.DBF");
    {
        TDbfFile table;
        ASSERT_TRUE(table.Init('W', Fields({{"KOD", 'C', 4, 0}, {"CENA", 'N', 7, 2}}), good));
        table.BlankRecord();
        ASSERT_TRUE(table.AppendRecord());
    }
    const std::string bytes = ReadFileBytes(good);
    ASSERT_EQ(bytes.size(), 97u + 12 + 1);
    // Overwrites bytes in place, so the damaged copy keeps its 110 bytes and differs from the
    // valid table just in the patch.
    auto with = [&](std::size_t at, std::string patch) {
        std::string damaged = bytes;
        damaged.replace(at, patch.size(), patch);
        return damaged;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t ioResult;
    };
    // Files shorter than the 32-byte header expect 100, those with a whole header that contradicts
    // the file expect 157. Two records would need 97 + 2 x 12 = 121 bytes of the 110. With the
    // huge count, a 32-bit sum 97 + count x 12 would wrap to 85 and seem to fit. The patched field
    // length 0xF0 makes 1 + 240 + 7 = 248 against a record length of 12. Patches with zero bytes
    // carry an explicit length, or they would be cut at the zero.
    const Case cases[] = {
        {"empty file", "", 100},
        {"header cut short", bytes.substr(0, 20), 100},
        {"descriptors cut short", bytes.substr(0, 60), 157},
        {"unknown version", with(0, "\x30"), 157},
        {"header length beyond the file", with(8, std::string("\xff\x7f", 2)), 157},
        {"header length below the smallest", with(8, std::string("\x20\x00", 2)), 157},
        {"record length zero", with(10, std::string("\x00\x00", 2)), 157},
        {"more records than the file holds", with(4, std::string("\x02\x00\x00\x00", 4)), 157},
        {"huge record count", with(4, std::string("\xff\xff\xff\xff", 4)), 157},
        {"fields longer than the record", with(32 + 16, "\xf0"), 157},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.File("BAD.DBF");
        WriteFileBytes(path, c.bytes);
        messages_.clear();
        ioResults_.clear();
        TDbfFile table;
        EXPECT_FALSE(table.Init('R', nullptr, path)) << c.what;
        EXPECT_EQ(table.CurrentState(), TDbfFile::kClosed) << c.what;
        // ASSERT, because the lines below index the first message and its I/O result.
        ASSERT_EQ(messages_.size(), 1u) << c.what;
        // The file and what is wrong with it, never "nenalezen" for a file that is there.
        EXPECT_EQ(
            messages_[0],
            path + ": poškozená hlavička tabulky dBase, soubor nebyl použit ani změněn"_kam.str())
            << c.what;
        EXPECT_EQ(ioResults_[0], c.ioResult) << c.what;
        // A table whose Init failed must still bear the calls an export makes: the append is
        // refused and the file keeps its bytes.
        table.BlankRecord();
        table.SetField("KOD", "x");
        EXPECT_FALSE(table.AppendRecord()) << c.what;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.what << ": the file stays as it was";
    }

    // Removes the message left by the last damaged case, as the final comparison expects exactly
    // two.
    messages_.clear();
    TDbfFile missing;
    const std::string path = dir_.File("NIC/NENI.TXT");
    EXPECT_FALSE(missing.Init('R', nullptr, path));
    EXPECT_FALSE(missing.Init('W', Fields({{"KOD", 'C', 4, 0}}), path))
        << "a folder that is missing";
    // The table's own name, not the name the caller gave.
    const std::string table = dir_.File("NIC/NENI.DBF");
    EXPECT_EQ(messages_, (std::vector<std::string>{table + ": nenalezen", table + ": nenalezen"}));
}

TEST(DbfFileNameTest, DirectoryAndNameKeptExtensionReplaced) {
    // A dot counts as the start of an extension only behind the last separator, so "DATA.OLD"
    // stays whole, and only the last extension goes: "EXPORT.A.B" becomes "EXPORT.A.DBF".
    // Backslash, slash and the drive's colon are all kept as given.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\DATA\\EXPORT.TXT", "C:\\DATA\\EXPORT.DBF"},
        {"C:\\DATA\\EXPORT", "C:\\DATA\\EXPORT.DBF"},
        {"C:\\DATA.OLD\\EXPORT", "C:\\DATA.OLD\\EXPORT.DBF"},
        {"\\EXPORT.A.B", "\\EXPORT.A.DBF"},
        {"EXPORT.TXT", "EXPORT.DBF"} /* a bare name stays in the current directory */,
        {"C:EXPORT.TXT", "C:EXPORT.DBF"},
        {"/tmp/x/export.txt", "/tmp/x/export.DBF"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(DbfFileName(path), name) << path;
}

}  // namespace
}  // namespace kavlen
