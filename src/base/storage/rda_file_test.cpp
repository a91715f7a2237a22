/*
 * Drives TRdaFile through tables on disk and checks both what its methods return and the bytes
 * they leave in the file. Tests of the plain KNIHA table rely on its closing end record, which
 * carries a checksum total and an append count. Tests of the NEW format rely on counts, field
 * descriptors and code lists kept in the head of the data file itself. Typically a test opens a
 * table with Init, fills or reads the single record buffer through named fields, and closes it
 * before looking at the raw bytes. Errors arrive through a message hook, so an empty log is itself
 * an expected result. The last tests run child processes as further stations on the same file.
 */
#include "base/storage/rda_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "base/messages/message_box_script.h"
#include "base/storage/rda_test_support.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using namespace rda_test;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Length in bytes of a KNIHA record, the end record included, so record n starts at n * 24. With
// the fixture's three records the end record starts at byte 72. The last word of a data record, at
// offset 22, holds its checksum.
constexpr std::size_t kKnihaRecord = 24;

// The new record takes the place of the old end record, and a fresh end record follows one record
// further on. The file therefore grows from 4 * 24 = 96 bytes to 5 * 24 = 120, and the first 72
// bytes must not change.
TEST(RdaPlainTable, AppendInModeUMovesTheEndRecordAndCountsTheAppend) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    std::string before = ReadFileBytes(d.File("KNIHA.RDA"));
    // Word 2 of the end record is the checksum total. It is taken before the append, because the
    // new total is checked as this value plus the new record's checksum.
    std::uint16_t oldTotal = Word(before, 3 * kKnihaRecord + 2);

    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK()) << t.NameText();
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.AppendCounter(), 0);
    EXPECT_EQ(t.SortedCount(), 3);
    t.ClearRecord();
    // Field names are matched without regard to case: "cislo" here reaches the same field as
    // "CISLO" elsewhere.
    t.SetText("cislo", "15");
    t.SetText("NAZEV", "Delta");
    t.SetText("CASTKA", "-1.5");
    t.SetText("DATUM", "2.1.2006");
    std::int32_t n = -1;
    t.Append(n);
    ASSERT_TRUE(t.OK()) << t.NameText();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t.RecordCount(), 4);
    EXPECT_EQ(t.AppendCounter(), 1);
    t.Done();

    std::string after = ReadFileBytes(d.File("KNIHA.RDA"));
    ASSERT_EQ(after.size(), 5 * kKnihaRecord);
    EXPECT_EQ(after.substr(0, 3 * kKnihaRecord), before.substr(0, 3 * kKnihaRecord));
    std::size_t rec = 3 * kKnihaRecord, end = 4 * kKnihaRecord;
    EXPECT_EQ(Word(after, rec), 15);
    EXPECT_EQ(after.substr(rec + 2, 10), "Delta     ");
    // CASTKA is stored as a whole number with two decimals, high word first: -1.5 becomes -150,
    // which is FFFFFF6A hex, so FFFF stands at offset 12 and FF6A at offset 14.
    EXPECT_EQ(Word(after, rec + 12), 0xFFFF);
    EXPECT_EQ(Word(after, rec + 14), 0xFF6A);
    std::uint16_t cw = ChecksumWord(after, rec, kKnihaRecord);
    EXPECT_EQ(Word(after, rec + 22), cw);
    EXPECT_EQ(Word(after, end), 0xFFFF);
    // The total is a 16-bit sum that wraps. The cast is needed because the addition is done in int
    // and could otherwise exceed FFFF hex.
    EXPECT_EQ(Word(after, end + 2), static_cast<std::uint16_t>(oldTotal + cw));
    EXPECT_EQ(Word(after, end + 4), 1);
    EXPECT_TRUE(log.messages.empty());
}

// Scans the same records in three ways, by Seek and Read, by ReadEach, and by ReadEachInPlace, and
// wants the same records from each. It then checks how a scan is stopped early and where that
// leaves the position.
TEST(RdaPlainTable, ReadEachGivesTheRecordsSeekAndReadGive) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    {
        TRdaFile t;
        t.Init('A', d.File("KNIHA"), d.File("KNIHA"));
        ASSERT_TRUE(t.OK()) << t.NameText();
        for (int i = 0; i < 600; ++i) {  // runs of many records and a short last one
            t.ClearRecord();
            t.SetText("cislo", std::to_string(100 + i));
            std::int32_t n = 0;
            t.Append(n);
        }
    }
    TRdaFile t;
    t.Init('R', d.File("KNIHA"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK()) << t.NameText();
    ASSERT_EQ(t.RecordCount(), 603);
    std::vector<std::int32_t> expected;
    // The list starts at record 2, as the scans below do, so the value of record n stands at
    // expected[n - 2].
    for (std::int32_t n = 2; n < t.RecordCount(); ++n) {
        t.Seek(n);
        t.Read();
        expected.push_back(t.GetInt("cislo"));
    }
    std::vector<std::int32_t> seen;
    t.ReadEach(2, [&](std::int32_t n) {
        EXPECT_EQ(t.CurrentRecord(), n);
        seen.push_back(t.GetInt("cislo"));
        return true;
    });
    EXPECT_EQ(seen, expected);
    // In place: the same bytes, the record buffer left as it was.
    std::vector<std::vector<std::uint8_t>> images;
    t.ReadEach(2, [&](std::int32_t) {
        images.emplace_back(t.RecordBuffer().begin(), t.RecordBuffer().end());
        return true;
    });
    const std::vector<std::uint8_t> buffer(t.RecordBuffer().begin(), t.RecordBuffer().end());
    std::size_t at = 0;
    t.ReadEachInPlace(2, [&](std::int32_t n, std::span<const std::uint8_t> record) {
        EXPECT_EQ(t.CurrentRecord(), n);
        EXPECT_TRUE(at < images.size() && std::ranges::equal(record, images[at])) << n;
        ++at;
        return true;
    });
    EXPECT_EQ(at, images.size());
    EXPECT_TRUE(std::ranges::equal(t.RecordBuffer(), buffer));
    int calls = 0;
    t.ReadEach(0, [&](std::int32_t n) {
        ++calls;
        // Returning false ends the scan after the current record. Records 0 to 299 are visited,
        // the last of them answering false, which makes 300 calls.
        return n < 299;
    });
    EXPECT_EQ(calls, 300);
    t.Read();  // goes on behind the record the scan stopped at
    // The scan stopped at record 299, so Read delivers record 300, found at expected[300 - 2]. Its
    // value is 397: record 3 was the first one appended, with 100, and record 300 came 297 later.
    EXPECT_EQ(t.GetInt("cislo"), expected[298]);
    EXPECT_TRUE(t.OK());
    EXPECT_TRUE(log.messages.empty());
}

TEST(RdaPlainTable, RewriteChangesTheTotalByTheDifferenceOfChecksums) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    std::string before = ReadFileBytes(d.File("KNIHA.RDA"));
    TRdaFile t;
    t.Init('U', d.File("KNIHA.RDF"), d.File("KNIHA.RDA"));
    t.Seek(1);
    t.Read();
    EXPECT_EQ(GetText(t, "NAZEV"), "Beta      ");
    t.SetText("NAZEV", "Beta2");
    // Read has moved the position on to record 2, so the table must be set back to 1. Without this
    // second Seek, Update would not rewrite the record that was just read.
    t.Seek(1);
    t.Update();
    ASSERT_TRUE(t.OK()) << t.NameText();
    EXPECT_EQ(t.CurrentRecord(), -1);  // reopened: read again before using the buffer
    t.Done();
    std::string after = ReadFileBytes(d.File("KNIHA.RDA"));
    std::uint16_t oldCw = Word(before, kKnihaRecord + 22);
    std::uint16_t newCw = ChecksumWord(after, kKnihaRecord, kKnihaRecord);
    EXPECT_EQ(Word(after, kKnihaRecord + 22), newCw);
    // The total loses the old checksum and gains the new one, modulo 65536, so the other records
    // need not be read again. The cast keeps the result in 16 bits even when the subtraction goes
    // below zero.
    EXPECT_EQ(Word(after, 3 * kKnihaRecord + 2),
              static_cast<std::uint16_t>(Word(before, 3 * kKnihaRecord + 2) - oldCw + newCw));
    // A rewrite adds no record, so the append counter stays at 0.
    EXPECT_EQ(Word(after, 3 * kKnihaRecord + 4), 0);
}

// Covers the conversions of fields to text and numbers, then the wrong uses of them. GetInt and
// SetText pass over an unknown name quietly, while reading one as text sets an error and sends a
// message.
TEST(RdaPlainTable, FieldsReadByNameAndReportWhatIsWrong) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    TRdaFile t;
    t.Init('r', d.File("KNIHA"), d.File("KNIHA.RDA"));
    ASSERT_TRUE(t.OK());
    // Init was given a lower-case 'r'; the mode is kept in upper case.
    EXPECT_EQ(t.Mode(), 'R');
    t.Seek(0);
    t.Read();
    EXPECT_EQ(GetText(t, "CISLO"), "   10");
    EXPECT_EQ(GetText(t, "castka"), "125.50");
    EXPECT_EQ(GetText(t, "DATUM"), "01.02.2005");
    EXPECT_EQ(t.GetInt("CISLO"), 10);
    EXPECT_TRUE(t.IsActive());
    std::string text = "x";
    t.AppendText("NAZEV", text, 4);
    // The limit of 4 counts the whole string, including the "x" already in it, so only three
    // characters of the ten-character field are added.
    EXPECT_EQ(text, "xAlf");
    ASSERT_TRUE(log.messages.empty());

    EXPECT_EQ(t.GetInt("NEZNAMA"), 0);
    EXPECT_TRUE(t.OK());
    t.SetText("NEZNAMA", "1");
    EXPECT_TRUE(t.OK());
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(GetText(t, "NEZNAMA"), "");
    // The same unknown name that GetInt and SetText let pass above is an error here, because the
    // text was asked for.
    EXPECT_EQ(t.ErrorCode(), kRdaErrUnknownField);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], std::string("NEZNAMA: identifikátor položky není v RDF"_win));
    t.GetInt("NAZEV");
    EXPECT_EQ(t.ErrorCode(), kRdaErrNotBits);
    // February has no 30th day, so the text cannot be turned into a date and the field's type
    // check refuses it.
    t.SetText("DATUM", "30.2.1899");
    EXPECT_EQ(t.ErrorCode(), kRdaErrFieldType);
    t.Write(false);
    EXPECT_EQ(t.ErrorCode(), kRdaErrModeMismatch);
}

// Opens the table with an end record whose counter is unset, then with no end record at all, then
// cut in the middle of a record. The first two open normally; the third is an error that names the
// position where the end record was looked for.
TEST(RdaPlainTable, EndRecordCasesAndPositions) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    std::string bytes = ReadFileBytes(d.File("KNIHA.RDA"));
    // An append counter of FFFF hex reads as 0.
    bytes[3 * kKnihaRecord + 4] = bytes[3 * kKnihaRecord + 5] = '\xFF';
    WriteFileBytes(d.File("KNIHA.RDA"), bytes);
    {
        TRdaFile t;
        t.Init('R', d.File("KNIHA"), d.File("KNIHA"));
        ASSERT_TRUE(t.OK());
        EXPECT_EQ(t.AppendCounter(), 0);
        t.Seek(99);
        // Seek clamps instead of failing: a number past the end goes to position 3, just behind
        // the last record, and a negative one goes to 0.
        EXPECT_EQ(t.CurrentRecord(), 3);
        t.Seek(-5);
        EXPECT_EQ(t.CurrentRecord(), 0);
    }
    // Whole records without the end record (a writer that stopped before
    // it): the table ends after them, with their checksum total.
    {
        TRdaFile whole;
        whole.Init('R', d.File("KNIHA"), d.File("KNIHA"));
        // The total comes from the end record here, so it must be read before the file is cut. The
        // table opened below has to arrive at the same figure without that record.
        const std::uint16_t total = whole.ChecksumTotal();
        WriteFileBytes(d.File("KNIHA.RDA"), bytes.substr(0, 3 * kKnihaRecord));
        TRdaFile t;
        t.Init('R', d.File("KNIHA"), d.File("KNIHA"));
        EXPECT_TRUE(t.OK());
        EXPECT_EQ(t.RecordCount(), 3);
        EXPECT_EQ(t.ChecksumTotal(), total);
        EXPECT_TRUE(log.messages.empty());
    }
    // A torn last record: the scan reads past the last whole one.
    WriteFileBytes(d.File("KNIHA.RDA"), bytes.substr(0, 3 * kKnihaRecord + kKnihaRecord / 2));
    TRdaFile t;
    t.Init('R', d.File("KNIHA"), d.File("KNIHA"));
    EXPECT_EQ(t.ErrorCode(), kRdaErrEndRecordAt);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0],
              d.File("KNIHA.RDA") + std::string(": chybí koncová věta na pozici "_win) + "    3");
}

// Whole records without the end record read as the table (a writer that
// stopped before it), but a copy cut at a record's end looks the same: the
// user is told before a write puts the end record behind them, once.
TEST(RdaPlainTable, ATableWithoutItsEndRecordIsCompletedOnlyAfterTheUserIsTold) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    MessageBoxScript boxes;
    const std::string whole = ReadFileBytes(d.File("KNIHA.RDA"));
    WriteFileBytes(d.File("KNIHA.RDA"), whole.substr(0, 3 * kKnihaRecord));
    {
        TRdaFile reader;
        reader.Init('R', d.File("KNIHA"), d.File("KNIHA"));
        EXPECT_TRUE(reader.OK());
    }
    // A table opened only for reading writes no end record, so there is nothing to tell the user.
    EXPECT_TRUE(boxes.Boxes().empty());
    for (char mode : {'U', 'A'}) {
        SCOPED_TRACE(mode);
        // The pass before has completed the file, so it is cut again; otherwise mode A would start
        // from a table that already has its end record.
        WriteFileBytes(d.File("KNIHA.RDA"), whole.substr(0, 3 * kKnihaRecord));
        // The script keeps the boxes of earlier passes, so each pass compares with the number
        // shown when it began.
        const std::size_t shown = boxes.Boxes().size();
        TRdaFile t;
        t.Init(mode, d.File("KNIHA"), d.File("KNIHA"));
        ASSERT_TRUE(t.OK());
        EXPECT_EQ(boxes.Boxes().size(), shown) << "nothing written yet";
        std::int32_t n = -1;
        t.ClearRecord();
        t.SetText("cislo", "15");
        t.Append(n);
        ASSERT_EQ(boxes.Boxes().size(), shown + 1);
        const MessageBoxRequest& box = boxes.Boxes().back();
        EXPECT_EQ(box.type, kWarningBox);
        // The warning gives the number of records found, right-aligned in five places and followed
        // by a carriage return.
        EXPECT_NE(box.text.find("    3\r"), std::string::npos) << box.text;
        t.Append(n);
        t.Done();
        EXPECT_EQ(boxes.Boxes().size(), shown + 1);
        // Three old records, two appended ones and the end record make 6 * 24 = 144 bytes. The
        // second append found the end record in place and showed no further box.
        EXPECT_EQ(ReadFileBytes(d.File("KNIHA.RDA")).size(), 6 * kKnihaRecord);
    }
    // Completed: opened again without a word.
    const std::size_t shown = boxes.Boxes().size();
    TRdaFile again;
    again.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    EXPECT_EQ(again.RecordCount(), 5);
    EXPECT_EQ(boxes.Boxes().size(), shown);
    EXPECT_TRUE(log.messages.empty());
}

// Each refused open sets its own error code and sends one message. The messages are counted at the
// end, so the order of the steps matters for the indexes used there.
TEST(RdaPlainTable, OpenModesAndMissingFiles) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    TRdaFile x;
    x.Init('X', d.File("KNIHA"), d.File("KNIHA"));
    EXPECT_EQ(x.ErrorCode(), kRdaErrOpenMode);
    TRdaFile noData;
    noData.Init('R', d.File("KNIHA"), "");
    EXPECT_EQ(noData.ErrorCode(), kRdaErrFileType);
    TRdaFile noRdf;
    noRdf.Init('R', d.File("NIC"), d.File("KNIHA"));
    EXPECT_EQ(noRdf.ErrorCode(), kRdaErrRdfMissing);
    x.Write(true);  // nothing to write to: reported, never touched
    EXPECT_EQ(x.ErrorCode(), -103);
    // Drops the message of the Write just above. What remains is one from each of the three failed
    // opens, and the Read in mode W below brings the count to four.
    log.messages.pop_back();
    TRdaFile w;
    w.Init('W', d.File("KNIHA"), d.File("NOVA"));
    ASSERT_TRUE(w.OK());
    // Mode W is for writing only. The table is open and in order, and the Read fails because it
    // does not fit the mode.
    w.Read();
    EXPECT_EQ(w.ErrorCode(), kRdaErrModeMismatch);
    ASSERT_EQ(log.messages.size(), 4u);
    EXPECT_EQ(log.messages[0],
              d.File("KNIHA.RDA") + std::string(": chybný způsob otevření při OPEN"_win));
    EXPECT_EQ(log.messages[2], d.File("NIC") + std::string(": chybí .RDF"_win));
}

// Deleting keeps the record in its place and marks it through the field VM, so the other fields
// stay readable and the records behind it keep their numbers. A layout without that field must
// leave the file untouched.
TEST(RdaPlainTable, DeleteMarksTheRecordAndRefusesWithoutVm) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    {
        TRdaFile t;
        t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
        t.DeleteRec(2);
        ASSERT_TRUE(t.OK());
        t.Seek(2);
        t.Read();
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(GetText(t, "NAZEV"), "Gama      ");
    }
    // Without the field "VM" nothing could mark the record: an error, not a silent rewrite.
    std::string rdf = Fixture("KNIHA.RDF");
    // Cuts everything from the VM line up to the "$" that ends the field list, which leaves the
    // remaining field lines as they were.
    rdf.erase(rdf.find("VM "), rdf.find("$") - rdf.find("VM "));
    WriteFileBytes(d.File("BEZVM.RDF"), rdf);
    std::string before = ReadFileBytes(d.File("KNIHA.RDA"));
    TRdaFile t;
    t.Init('U', d.File("BEZVM"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK());
    t.Seek(1);
    t.Read();
    // With no VM field in the layout a record counts as active, since nothing in it can say
    // otherwise.
    EXPECT_TRUE(t.IsActive());
    t.DeleteRec(1);
    EXPECT_EQ(t.ErrorCode(), kRdaErrUnknownField);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], std::string("VM: identifikátor položky není v RDF"_win));
    t.Done();
    EXPECT_EQ(ReadFileBytes(d.File("KNIHA.RDA")), before);
}

// Looks up values in a table whose first three records are sorted and whose later ones are in
// order of arrival. A hit may come from either part; a miss still sets the number, to a place in
// the sorted part.
TEST(RdaPlainTable, FindByFieldsSearchesTheSortedPartAndTheAppendedRecords) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    // Records 3 to 9 appended out of order.
    for (int c : {70, 5, 45, 25, 90, 15, 60}) {
        t.ClearRecord();
        t.SetText("CISLO", std::to_string(c));
        t.SetText("NAZEV", "N" + std::to_string(c));
        t.SetText("DATUM", "1.1.2005");
        std::int32_t n = 0;
        t.Append(n);
    }
    ASSERT_TRUE(t.OK());
    EXPECT_EQ(t.RecordCount(), 10);
    // Appending does not extend the sorted part: it remains at the three records the file came
    // with.
    EXPECT_EQ(t.SortedCount(), 3);
    std::int32_t n = -1;
    EXPECT_TRUE(t.FindByFields("CISLO", "20", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(t.FindByFields("CISLO", "45", n));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(GetText(t, "NAZEV"), "N45       ");
    EXPECT_FALSE(t.FindByFields("CISLO", "26", n));
    // 26 is in neither part. The number left behind is where it would belong among the sorted
    // records, which is 2.
    EXPECT_EQ(n, 2);
    // Two groups: the first value into NAZEV and ... ; the second into DATUM.
    EXPECT_TRUE(t.FindByFields("CISLO,DATUM", "60;1.1.2005", n));
    EXPECT_EQ(n, 9);
    EXPECT_FALSE(t.FindByFields("CISLO,DATUM", "60;2.1.2005", n));
    // An unknown field makes the search fail without an error or a message, even though the other
    // value, 20, is present.
    EXPECT_FALSE(t.FindByFields("NEZNAMA,CISLO", "1;20", n));
    EXPECT_TRUE(log.messages.empty());
}

// A sorted part many reads long: the search ends in memory, and the record it
// found stands in the buffer and at the position as after Seek and Read.
TEST(RdaPlainTable, FindByFieldsOverALongSortedPartAgreesWithALowerBound) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    {
        TRdaFile t;
        t.Init('A', d.File("KNIHA"), d.File("KNIHA"));
        for (int i = 0; i < 1000; ++i) {
            t.ClearRecord();
            t.SetText("CISLO", std::to_string(100 + 3 * i));
            t.SetText("NAZEV", "N" + std::to_string(100 + 3 * i));
            std::int32_t n = 0;
            t.Append(n);
        }
        // Resetting the append counter makes the records so far count as sorted: 3 + 1000 = 1003.
        // This is right only because they were appended in rising order; the search relies on that
        // order.
        t.ClearAppendCounter();
        ASSERT_TRUE(t.OK());
    }
    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    for (int c : {3200, 101, 50}) {  // appended after the sorted part
        t.ClearRecord();
        t.SetText("CISLO", std::to_string(c));
        t.SetText("NAZEV", "N" + std::to_string(c));
        std::int32_t n = 0;
        t.Append(n);
    }
    ASSERT_TRUE(t.OK());
    const std::int32_t sorted = t.SortedCount();
    ASSERT_EQ(sorted, 1003);
    std::vector<std::int32_t> values;
    for (std::int32_t r = 0; r < t.RecordCount(); ++r) {
        t.Seek(r);
        t.Read();
        values.push_back(t.GetInt("CISLO"));
    }
    // std::lower_bound gives a meaningful result only on a sorted range, so the test stops here if
    // the list is not in order.
    ASSERT_TRUE(std::is_sorted(values.begin(), values.begin() + sorted));
    for (int v = 0; v <= 3300; ++v) {
        SCOPED_TRACE(v);
        const auto end = values.begin() + sorted;
        const auto low = std::lower_bound(values.begin(), end, v);
        const auto appended = std::find(end, values.end(), v);
        // A hit in the sorted part wins, then one among the appended records. For 101 the lower
        // bound is record 4, which holds 103, so the answer is the appended record 1004. When
        // neither has the value, the result equals RecordCount, which the next line takes as
        // absent.
        std::int32_t expected =
            static_cast<std::int32_t>((low != end && *low == v ? low : appended) - values.begin());
        const bool present = expected < t.RecordCount();
        if (!present)
            expected = std::min(static_cast<std::int32_t>(low - values.begin()), sorted - 1);
        std::int32_t n = -1;
        ASSERT_EQ(t.FindByFields("CISLO", std::to_string(v), n), present);
        ASSERT_EQ(n, expected);
        if (!present) continue;
        EXPECT_EQ(t.CurrentRecord(), n);
        EXPECT_EQ(t.GetInt("CISLO"), v);
        // The last record has no successor to read.
        if (n + 1 < t.RecordCount()) {
            t.Read();  // goes on behind the record found
            EXPECT_EQ(t.GetInt("CISLO"), values[static_cast<std::size_t>(n + 1)]);
        }
    }
    EXPECT_TRUE(t.OK());
    EXPECT_TRUE(log.messages.empty());
}

// A slash joins fields into a group that shares one value. Record 3 holds 7 in both fields and is
// found. Record 4 holds 8 and "9", so the group fails on it, while a search by CISLO alone with
// the same date succeeds.
TEST(RdaPlainTable, FindByFieldsGivesOneValueToEveryIdentifierOfAGroup) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    for (auto [c, name] : {std::pair{7, "7"}, std::pair{8, "9"}}) {
        t.ClearRecord();
        t.SetText("CISLO", std::to_string(c));
        t.SetText("NAZEV", name);
        t.SetText("DATUM", "3.3.2003");
        std::int32_t n = 0;
        t.Append(n);
    }
    std::int32_t n = -1;
    EXPECT_TRUE(t.FindByFields("CISLO/NAZEV,DATUM", "7;3.3.2003", n));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(t.FindByFields("CISLO/NAZEV,DATUM", "8;3.3.2003", n));
    EXPECT_TRUE(t.FindByFields("CISLO,DATUM", "8;3.3.2003", n));
    EXPECT_EQ(n, 4);
}

// Calls Error directly with each number and checks the exact text passed to the hook. Numbers
// without a text of their own, such as 33 and 101, are given as the bare number behind a general
// phrase.
TEST(RdaErrors, EveryNumberReachesTheHookWithItsText) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    TRdaFile t;
    t.Init('R', d.File("KNIHA"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK());
    const std::string data = d.File("KNIHA.RDA") + ": ";
    struct Case {
        int code;
        std::string message;
    } cases[] = {
        {2, "špatná struktura RDF"_win},
        {3, "typ položky není CC, RE, DD, BC, DA"_win},
        {5, "chybí .RDA"_win},
        {7, "chybná struktura údaje DA"_win},
        {8, "chybný způsob otevření při OPEN"_win},
        {9, "není místo na disku"_win},
        {10, "nesouhlasí operace a kód otevření"_win},
        {11, "položka není typu CC"_win},
        {12, std::string("chybí koncová věta na pozici "_win) + "    3"},
        {13, "přístup odepřen"_win},
        {14, "chybí koncová věta"_win},
        {15, "chybná struktura (typ) souboru"_win},
        {16, "indexový přístup a .RDA není typu NEW"_win},
        {17, "nastavení za konec souboru"_win},
        {18, "příkaz I_ReadD vyzaduje Access = acDirect"_win},
        {19, "čtení před začátkem souboru"_win},
        {20, "čtení za koncem souboru"_win},
        {21, "požadovaný index v souboru .X__ chybí"_win},
        {101, std::string("kód chyby: "_win) + "101"},
        {33, std::string("kód chyby: "_win) + "33"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that a size of 1 proves that this one call sent exactly one
        // message.
        log.messages.clear();
        t.Error(c.code);
        EXPECT_EQ(t.ErrorCode(), c.code);
        ASSERT_EQ(log.messages.size(), 1u);
        std::string expected = (c.code == 2 ? std::string() : data) + c.message;
        // For code 2 only the presence of the text is checked; the other cases must match whole,
        // the data file's name in front.
        if (c.code == 2)
            EXPECT_NE(log.messages[0].find(c.message), std::string::npos) << c.code;
        else
            EXPECT_EQ(log.messages[0], expected) << c.code;
    }
    log.messages.clear();
    // The message for a negative code ends with the step the table was last in, so a Seek is made
    // first to give that step a known value.
    t.Seek(0);
    t.Error(-2);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].rfind(data, 0), 0u);
    EXPECT_EQ(log.messages[0].substr(log.messages[0].size() - 3), "  7");  // the step: seek
    log.messages.clear();
    t.Error(6);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0].rfind(data, 0), 0u);
    EXPECT_NE(log.messages[0].find(std::string("\rnenumerický vstupní údaj"_win)),
              std::string::npos);
}

// --- NEW format

constexpr char kKodyRdf[] =
    "KODY.RDA\r\n"
    "8 1/4/3\r\n"
    "KOD    2 1 0 4 0 4 0\r\n"
    "DRUH   9 3 0 4 0 -10 0\r\n"
    "STAV   9 3 4 4 0 3 0\r\n"
    "SUMA   4 4 200 2 0 10 0\r\n"
    "VM     1 6 0 1 0 1 0\r\n"
    "$\r\n"
    "0\r\n"
    "1 \"Faktura\"\r\n"
    "2 Dobropis\r\n"
    "0\r\n"
    "7 \"ANO\"\r\n";

// Creates a table from a text definition, reopens it and compares the layout read back with the
// one parsed from that definition. The data file is then used as the definition of another table.
TEST(RdaNewTable, CreatedFromADefinitionReopensWithTheSameLayout) {
    testing::TempDir dir;
    MessageLog log;
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    RdaLayout rdf;
    ASSERT_EQ(ReadRdfDefinition(dir.File("KODY.RDF"), rdf), 0);
    {
        TRdaFile t;
        t.InitCreateNew(dir.File("KODY.RDF"), dir.File("KODY.RDA"));
        ASSERT_TRUE(t.OK()) << t.NameText();
        EXPECT_EQ(t.Format(), kRdaFormatNew);
        for (int i = 0; i < 3; ++i) {
            t.ClearRecord();
            t.SetText("KOD", "K" + std::to_string(i));
            t.SetText("DRUH", std::to_string(i));
            t.SetText("SUMA", std::to_string(i) + ".25");
            std::int32_t n = 0;
            t.Append(n);
        }
        ASSERT_TRUE(t.OK());
    }
    TRdaFile t;
    // No definition exists under the name NIC. Opening succeeds because a NEW data file carries
    // its own layout.
    t.Init('R', dir.File("NIC"), dir.File("KODY"));
    ASSERT_TRUE(t.OK()) << t.NameText();
    EXPECT_EQ(t.Format(), kRdaFormatNew);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.AppendCounter(), 3);  // nothing of a new table is sorted yet
    const RdaLayout& back = t.Layout();
    EXPECT_EQ(back.recordLength, 16);
    ASSERT_EQ(back.fields.size(), rdf.fields.size());
    for (std::size_t i = 0; i < rdf.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].identifier, rdf.fields[i].identifier);
        EXPECT_EQ(back.fields[i].type, rdf.fields[i].type);
        EXPECT_EQ(back.fields[i].wordIndex, rdf.fields[i].wordIndex);
        EXPECT_EQ(back.fields[i].format, rdf.fields[i].format);
        EXPECT_EQ(back.fields[i].width, rdf.fields[i].width);
    }
    ASSERT_TRUE(back.fields[1].codeList && back.fields[2].codeList);
    // Code list texts come back in lower case and padded to the field's width: "Dobropis" becomes
    // ten characters with two blanks, and "ANO" fills its three exactly.
    EXPECT_EQ(back.fields[1].codeList->items[1].text, "dobropis  ");
    EXPECT_EQ(back.fields[2].codeList->items[0].code, 7);
    EXPECT_EQ(back.fields[2].codeList->items[0].text, "ano");
    t.Seek(2);
    t.Read();
    EXPECT_EQ(GetText(t, "KOD"), "K2  ");
    EXPECT_EQ(GetText(t, "SUMA"), "2.25");
    EXPECT_EQ(t.GetInt("DRUH"), 2);
    t.Done();

    // Another NEW data file as the definition.
    TRdaFile copy;
    copy.InitCreateNew(dir.File("KODY.RDA"), dir.File("KOPIE.RDA"));
    ASSERT_TRUE(copy.OK()) << copy.NameText();
    copy.Done();
    TRdaFile c;
    c.Init('R', "", dir.File("KOPIE"));
    ASSERT_TRUE(c.OK());
    // The copy takes over the fields and code lists but none of the three records.
    EXPECT_EQ(c.RecordCount(), 0);
    ASSERT_EQ(c.Layout().fields.size(), rdf.fields.size());
    ASSERT_TRUE(c.Layout().fields[1].codeList);
    EXPECT_EQ(c.Layout().fields[1].codeList->items[1].text, "dobropis  ");
    EXPECT_TRUE(log.messages.empty());
}

// Mode W writes its appended records many to one write: all of them reach
// the file, in order, and a write that fails is reported, not lost in silence.
TEST(RdaNewTable, RecordsAppendedInModeWAllReachTheFileAndAFailedWriteIsReported) {
    testing::TempDir dir;
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    constexpr int kCount = 5000;  // more than one write's worth
    {
        MessageLog log;
        TRdaFile t;
        t.InitCreateNew(dir.File("KODY.RDF"), dir.File("KODY.RDA"));
        for (int i = 0; i < kCount; ++i) {
            t.ClearRecord();
            t.SetText("KOD", std::to_string(i));
            // In mode W, Update without a Seek puts the record behind the previous one, so the
            // loop fills the file in order.
            t.Update();
        }
        // Some records may still be waiting in memory at this point. The size must include them,
        // or a caller would see the table shorter than what was handed over.
        EXPECT_GE(t.DataSize(), static_cast<std::int64_t>(kCount) * 16) << "gathered ones count";
        t.Done();
        EXPECT_TRUE(t.OK());
        EXPECT_TRUE(log.messages.empty());
    }
    TRdaFile r;
    r.Init('R', "", dir.File("KODY"));
    ASSERT_TRUE(r.OK()) << r.NameText();
    ASSERT_EQ(r.RecordCount(), kCount);
    // At 16 bytes each, 5000 records make 80000 bytes. Records 4095 and 4096 lie on the two sides
    // of the 65536-byte mark of the record data, and the others are taken from both ends.
    for (int i : {0, 1, 4095, 4096, kCount - 1}) {
        r.Seek(i);
        r.Read();
        EXPECT_EQ(GetText(r, "KOD"), PadRight(4, std::to_string(i))) << i;
    }
    r.Done();

    MessageLog log;
    TRdaFile t;
    t.InitCreateNew(dir.File("KODY.RDF"), dir.File("CHYBA.RDA"));
    ASSERT_TRUE(t.OK());
    // Set after the table was created, so the failure meets the records and not the head of the
    // file.
    SetWriteFault(1, WriteFault::kFail);
    for (int i = 0; i < 3; ++i) {
        t.ClearRecord();
        t.SetText("KOD", std::to_string(i));
        t.Update();
    }
    t.Done();
    SetWriteFault(0, WriteFault::kNone);
    // The result is judged after Done, because gathered records may reach the file only then.
    // Three updates and the close together must give a single message.
    EXPECT_FALSE(t.OK());
    EXPECT_EQ(log.messages.size(), 1u);
}

// Mode W starts the records afresh but keeps the head of an existing NEW file, so the layout
// survives although the definition named in Init does not exist.
TEST(RdaNewTable, ModeWOnAnExistingNewFileKeepsItsDescriptorsAndCodeLists) {
    testing::TempDir dir;
    MessageLog log;
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    {
        TRdaFile t;
        t.InitCreateNew(dir.File("KODY.RDF"), dir.File("KODY.RDA"));
    }
    std::string created = ReadFileBytes(dir.File("KODY.RDA"));
    {
        TRdaFile t;
        t.Init('W', dir.File("NIC"), dir.File("KODY.RDA"));
        ASSERT_TRUE(t.OK());
        t.ClearRecord();
        t.SetText("KOD", "W1");
        std::int32_t n = 0;
        t.Append(n);
    }
    std::string rewritten = ReadFileBytes(dir.File("KODY.RDA"));
    // The word at offset 4 of the head is where the first record starts. NEW files have no end
    // record, so one record of 16 bytes ends the file at that offset plus 16.
    std::size_t first = Word(created, 4);
    ASSERT_EQ(rewritten.size(), first + 16);
    // Head bytes past the counts and stamps, descriptors and code lists as created.
    EXPECT_EQ(rewritten.substr(62, first - 62), created.substr(62, first - 62));
    TRdaFile t;
    t.Init('R', dir.File("NIC"), dir.File("KODY.RDA"));
    ASSERT_TRUE(t.OK());
    EXPECT_EQ(t.RecordCount(), 1);
    ASSERT_TRUE(t.Layout().fields[1].codeList);
}

// Edits the head of a NEW file byte by byte. An unset sorted count is accepted as 0, while a
// record count the file cannot hold, or descriptors that are too short, refuse the open with the
// file type error.
TEST(RdaNewTable, HeadCountsAndDamage) {
    TableDir d{"ZBOZI.RDA"};
    MessageLog log;
    std::string bytes = ReadFileBytes(d.File("ZBOZI.RDA"));
    bytes.replace(50, 4, "\xFF\xFF\xFF\xFF");  // sorted count unset
    WriteFileBytes(d.File("ZBOZI.RDA"), bytes);
    {
        TRdaFile t;
        t.Init('R', "", d.File("ZBOZI"));
        ASSERT_TRUE(t.OK()) << t.NameText();
        EXPECT_EQ(t.RecordCount(), 4);
        EXPECT_EQ(t.SortedCount(), 0);
        t.Seek(3);
        t.Read();
        EXPECT_EQ(GetText(t, "KOD"), "D004  ");
    }
    bytes.replace(16, 4,
                  std::string("\x05\x00\x00\x00", 4));  // one record more than the file holds
    WriteFileBytes(d.File("ZBOZI.RDA"), bytes);
    TRdaFile t;
    t.Init('R', "", d.File("ZBOZI"));
    EXPECT_EQ(t.ErrorCode(), kRdaErrFileType);
    // A count far beyond any file, with a sorted count below it: refused
    // before the append counter is worked out from the two.
    std::string huge = bytes;
    // The bytes are lowest first, so this is 80000000 hex. As a signed 32-bit number it is the
    // smallest there is, and taking the sorted count of 1 from it would overflow.
    huge.replace(16, 4, std::string("\x00\x00\x00\x80", 4));
    huge.replace(50, 4, std::string("\x01\x00\x00\x00", 4));
    WriteFileBytes(d.File("ZBOZI.RDA"), huge);
    TRdaFile h;
    h.Init('R', "", d.File("ZBOZI"));
    EXPECT_EQ(h.ErrorCode(), kRdaErrFileType);
    EXPECT_EQ(h.RecordCount(), 0);
    bytes.replace(106, 2, std::string("\x01\x00", 2));  // descriptors too short to hold a field
    WriteFileBytes(d.File("ZBOZI.RDA"), bytes);
    TRdaFile u;
    u.Init('R', "", d.File("ZBOZI"));
    EXPECT_EQ(u.ErrorCode(), kRdaErrFileType);
    EXPECT_EQ(log.messages.size(), 3u);
}

// Appends enough records to need several directory leaves, then extends the table through two
// further opens, in modes U and A. Each record must come back under the number its append gave.
TEST(RdaNewTable, RecordDirectoryGrowsLeavesAndFindsEveryRecord) {
    testing::TempDir dir;
    MessageLog log;
    WriteFileBytes(dir.File("VAR.RDF"),
                   "VAR.RDA\r\n8 1/4/2\r\nCISLO  1 1 0 16 0 5 0\r\nVAR    22 2 0 0 0 0 0\r\n$\r\n");
    constexpr int kRecords = 70;  // three leaves
    {
        TRdaFile t;
        t.InitCreateNew(dir.File("VAR"), dir.File("VAR"));
        ASSERT_TRUE(t.OK()) << t.NameText();
        for (int i = 0; i < kRecords; ++i) {
            t.ClearRecord();
            t.SetText("CISLO", std::to_string(i * 3));
            std::int32_t n = 0;
            t.Append(n);
            ASSERT_EQ(n, i);
        }
    }
    {
        TRdaFile t;
        t.Init('U', "", dir.File("VAR"));
        ASSERT_TRUE(t.OK()) << t.NameText();
        EXPECT_EQ(t.RecordCount(), kRecords);
        t.ClearRecord();
        t.SetText("CISLO", "999");
        std::int32_t n = 0;
        t.Append(n);
        EXPECT_EQ(n, kRecords);
    }
    {
        TRdaFile t;
        t.Init('A', "", dir.File("VAR"));  // positioned after the last record
        ASSERT_TRUE(t.OK()) << t.NameText();
        t.ClearRecord();
        t.SetText("CISLO", "1000");
        std::int32_t n = 0;
        t.Append(n);
        EXPECT_EQ(n, kRecords + 1);
    }
    TRdaFile t;
    t.Init('R', "", dir.File("VAR"));
    ASSERT_TRUE(t.OK());
    ASSERT_EQ(t.RecordCount(), kRecords + 2);
    // Going from the last record to the first makes each Seek find its record by number; the
    // ReadEach below covers the forward order. Numbers up to 69 hold three times themselves, 70
    // holds 999 and 71 holds 1000.
    for (int i = kRecords + 1; i >= 0; --i) {
        t.Seek(i);
        t.Read();
        ASSERT_EQ(t.GetInt("CISLO"), i == kRecords + 1 ? 1000 : i == kRecords ? 999 : i * 3) << i;
    }
    int next = 0;
    t.ReadEach(0, [&](std::int32_t i) {
        EXPECT_EQ(i, next++);
        EXPECT_EQ(t.GetInt("CISLO"), i == kRecords + 1 ? 1000 : i == kRecords ? 999 : i * 3) << i;
        return true;
    });
    EXPECT_EQ(next, kRecords + 2);
    EXPECT_TRUE(log.messages.empty());
}

// A table opened exclusively keeps its file open across its writes in mode
// U (no other station can open it to see them) and starts each write from the
// end its last one wrote: the same appends and rewrites leave the same bytes
// as on a shared table, also where the append counter passes FFFF hex, and
// every record reads back through the open table at once.
TEST(RdaModeU, AnExclusiveTableWritesTheBytesOfASharedOne) {
    testing::TempDir dir;
    MessageLog log;
    WriteFileBytes(dir.File("KNIHA.RDF"), Fixture("KNIHA.RDF"));
    WriteFileBytes(dir.File("KODY.RDF"), kKodyRdf);
    {
        TRdaFile created;
        created.InitCreateNew(dir.File("KODY.RDF"), dir.File("KODY.RDA"));
        ASSERT_TRUE(created.OK()) << created.NameText();
    }
    // 65534 records, their end record counting as many appended.
    const std::string kniha = Fixture("KNIHA.RDA");
    std::string full;
    for (int i = 0; i < 0xFFFE; ++i) full += kniha.substr(0, kKnihaRecord);
    std::string end = kniha.substr(3 * kKnihaRecord, kKnihaRecord);
    // Bytes 4 and 5 are the append counter, low byte first: FFFE hex. The first append makes it
    // FFFF, which reads back as 0, and the other three bring it to 3.
    end[4] = '\xFE';
    end[5] = '\xFF';
    full += end;
    struct Case {
        const char* definition;
        const char* data;
        std::string bytes;
        const char* number;  // the field each record's number goes to
        const char* text;
    };
    for (const Case& c :
         {Case{"KNIHA", "KNIHA", kniha, "CISLO", "NAZEV"},
          Case{"KNIHA", "KNIHA", full, "CISLO", "NAZEV"},
          Case{"NIC", "KODY", ReadFileBytes(dir.File("KODY.RDA")), "DRUH", "KOD"}}) {
        SCOPED_TRACE(std::string(c.data) + " of " + std::to_string(c.bytes.size()));
        const std::string file = dir.File(std::string(c.data) + ".RDA");
        std::string written[2];
        for (int exclusive = 0; exclusive < 2; ++exclusive) {
            // Both passes must start from the same bytes, so the file is written anew before each
            // open.
            WriteFileBytes(file, c.bytes);
            FileModeScope mode(kOpenReadWrite | (exclusive ? kShareExclusive : kShareDenyNone));
            TRdaFile t;
            t.Init('U', dir.File(c.definition), dir.File(c.data));
            ASSERT_TRUE(t.OK()) << t.NameText();
            const std::int32_t before = t.RecordCount();
            for (int i = 1; i <= 4; ++i) {
                t.ClearRecord();
                t.SetText(c.number, std::to_string(i));
                t.SetText(c.text, "A" + std::to_string(i));
                std::int32_t n = -1;
                t.Append(n);
                ASSERT_TRUE(t.OK()) << t.NameText();
                EXPECT_EQ(n, before + i - 1);
                // After an append the table stands at no record, as after a rewrite, so a Seek
                // must come before the next Read.
                EXPECT_EQ(t.CurrentRecord(), -1);
                if (i == 2) {  // a rewrite between the appends
                    // The first record appended in this pass, "A1", becomes "B1". The second Seek
                    // is needed because Read moves the position on.
                    t.Seek(before);
                    t.Read();
                    t.SetText(c.text, "B1");
                    t.Seek(before);
                    t.Update();
                    ASSERT_TRUE(t.OK()) << t.NameText();
                }
            }
            EXPECT_EQ(t.RecordCount(), before + 4);
            std::vector<std::string> texts;
            // Read through the table that is still open, before Done, so the changes must be
            // visible to the table that made them.
            t.ReadEach(before, [&](std::int32_t) {
                texts.push_back(StripChar('B', ' ', GetText(t, c.text)));
                return true;
            });
            EXPECT_EQ(texts, (std::vector<std::string>{"B1", "A2", "A3", "A4"}));
            // The table is closed before the file is read, since an exclusive open would keep
            // other opens out.
            t.Done();
            written[exclusive] = ReadFileBytes(file);
        }
        EXPECT_TRUE(written[1] == written[0]);  // no diff of whole files
        // Guards against two passes that agree only because neither wrote anything.
        EXPECT_TRUE(written[0] != c.bytes);
        if (c.bytes.size() == full.size()) {  // FFFF hex read back as 0, then three more
            EXPECT_EQ(Word(written[0], written[0].size() - kKnihaRecord + 4), 3);
        }
    }
    EXPECT_TRUE(log.messages.empty());
}

// A shared table keeps its handle across its writes in mode U only while the
// handle holds the file its name names: once another program has put a new
// file in its place, the table takes that file, counted afresh, and its next
// append lands there behind the new file's own records.
TEST(RdaModeU, ATableReplacedUnderItsNameIsTakenAfresh) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    const std::string fixture = ReadFileBytes(d.File("KNIHA.RDA"));
    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK()) << t.NameText();
    auto append = [&](int number) {
        t.ClearRecord();
        t.SetText("CISLO", std::to_string(number));
        t.SetText("NAZEV", "R" + std::to_string(number));
        std::int32_t n = -1;
        t.Append(n);
        EXPECT_TRUE(t.OK()) << t.NameText();
        return n;
    };
    EXPECT_EQ(append(41), 3);
    EXPECT_EQ(append(42), 4);

    // The table as another program leaves it: written beside, renamed over.
    WriteFileBytes(d.File("KNIHA.NEW"), fixture);
    // std::rename must replace an existing file here. The C standard leaves that case to the
    // system, so the result is asserted before going on.
    ASSERT_EQ(std::rename(d.File("KNIHA.NEW").c_str(), d.File("KNIHA.RDA").c_str()), 0);
    // The number given to 43 is not checked. The checks below rest on the record count found in
    // the file and on 44 being its last record.
    append(43);
    const std::int32_t n = append(44);
    t.Done();

    // The file at the name: its own records, then what the table appended to
    // it, the last of them 44, under an end record that counts them all.
    const std::string after = ReadFileBytes(d.File("KNIHA.RDA"));
    ASSERT_EQ(after.size() % kKnihaRecord, 0u);
    const std::size_t records = after.size() / kKnihaRecord - 1;
    ASSERT_GE(records, 4u);
    EXPECT_EQ(static_cast<std::size_t>(n), records - 1);
    EXPECT_EQ(after.substr(0, 3 * kKnihaRecord), fixture.substr(0, 3 * kKnihaRecord));
    EXPECT_EQ(Word(after, (records - 1) * kKnihaRecord), 44);
    std::uint16_t total = 0;
    for (std::size_t r = 0; r < records; ++r)
        total =
            static_cast<std::uint16_t>(total + ChecksumWord(after, r * kKnihaRecord, kKnihaRecord));
    const std::size_t end = records * kKnihaRecord;
    EXPECT_EQ(Word(after, end), 0xFFFF);
    EXPECT_EQ(Word(after, end + 2), total);
    // The three records of the new file were there before, so the counter must have risen by one
    // for each record beyond them.
    EXPECT_EQ(Word(after, end + 4), Word(fixture, 3 * kKnihaRecord + 4) + records - 3);
    EXPECT_TRUE(log.messages.empty());
}

// --- two stations

KAVLEN_TEST_CHILD(RdaAppendRows) {
    RdaFileCalls.error = [](const std::string& m) {
        std::fprintf(stderr, "%s\n", m.c_str());
        std::_Exit(3);
    };
    int tag = std::stoi(args.at(1));
    int count = std::stoi(args.at(2));
    TRdaFile t;
    t.Init('U', args.at(0) + "/KNIHA", args.at(0) + "/KNIHA");
    if (!t.OK()) return 2;
    // Both stations report once the table is open and then wait, so that their appends overlap
    // instead of running one after the other.
    testing::TellParent("ready");
    testing::WaitForParent();
    for (int i = 0; i < count; ++i) {
        t.ClearRecord();
        // The tag keeps the numbers apart: with 60 rows each, station 1 writes 1000 to 1059 and
        // station 2 writes 2000 to 2059.
        t.SetText("CISLO", std::to_string(tag * 1000 + i));
        t.SetText("NAZEV", "S" + std::to_string(tag));
        std::int32_t n = 0;
        t.Append(n);
        if (!t.OK()) return 4;
        // The number an append gives is its own record's, whatever the other appended since.
        t.Seek(n);
        t.Read();
        if (!t.OK() || t.GetInt("CISLO") != tag * 1000 + i) return 5;
    }
    return 0;
}

// Another station that wants the end record's region of the table:
// "free" when it gets it at once, "held" when a station holds it.
KAVLEN_TEST_CHILD(RdaEndLockProbe) {
    FileHandle file;
    if (file.OpenHost(args.at(0), kOpenReadWrite | kShareDenyNone, false) != kNoError) return 1;
    const bool got = file.Lock(std::stoull(args.at(1)), kKnihaRecord) == kNoError;
    testing::TellParent(got ? "free" : "held");
    return 0;
}

// Makes the first write of an append fail and, from inside the error hook, asks a second process
// whether the end record can be locked. A lock still held while a message waits for the user would
// stop the other stations.
TEST(RdaStations, AFailedWriteInModeULetsGoOfTheEndBeforeItsMessage) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    std::vector<std::string> probes;
    const RdaErrorProc saved = RdaFileCalls.error;
    RdaFileCalls.error = [&](const std::string&) {
        // The probe is a process of its own because a lock need not stand in the way of the
        // process that holds it. It tries the 24 bytes at offset 72, where the end record stood
        // before the append.
        testing::ChildProcess probe("RdaEndLockProbe",
                                    {d.File("KNIHA.RDA"), std::to_string(3 * kKnihaRecord)});
        probes.push_back(probe.ReadLine());
        probe.Wait();
    };
    TRdaFile t;
    t.Init('U', d.File("KNIHA"), d.File("KNIHA"));
    ASSERT_TRUE(t.OK()) << t.NameText();
    t.ClearRecord();
    t.SetText("CISLO", "77");
    SetWriteFault(1, WriteFault::kFail);
    std::int32_t n = 0;
    t.Append(n);
    SetWriteFault(0, WriteFault::kNone);
    EXPECT_FALSE(t.OK());
    // One entry shows that the hook ran once, and "free" that the region was already released by
    // then.
    EXPECT_EQ(probes, (std::vector<std::string>{"free"}));
    t.Done();
    // The hook refers to variables of this test, so the earlier one must be back before they go
    // out of scope.
    RdaFileCalls.error = saved;
}

// Two processes append 60 rows each to the same table at the same time. Afterwards the file must
// hold all of them, with checksums, total and append counter as if they had been written in turn.
TEST(RdaStations, TwoStationsAppendingInModeULoseNothing) {
    TableDir d{"KNIHA.RDF", "KNIHA.RDA"};
    MessageLog log;
    constexpr int kEach = 60;
    testing::ChildProcess a("RdaAppendRows", {d.dir.Path(), "1", std::to_string(kEach)});
    testing::ChildProcess b("RdaAppendRows", {d.dir.Path(), "2", std::to_string(kEach)});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    ASSERT_EQ(a.Wait(), 0);
    ASSERT_EQ(b.Wait(), 0);

    std::string bytes = ReadFileBytes(d.File("KNIHA.RDA"));
    // The end record is not counted, which should leave 3 + 2 * 60 = 123 records.
    std::size_t records = bytes.size() / kKnihaRecord - 1;
    ASSERT_EQ(records, 3u + 2 * kEach);
    std::uint16_t total = 0;
    std::set<int> seen;
    for (std::size_t r = 0; r < records; ++r) {
        total =
            static_cast<std::uint16_t>(total + ChecksumWord(bytes, r * kKnihaRecord, kKnihaRecord));
        EXPECT_EQ(Word(bytes, r * kKnihaRecord + 22),
                  ChecksumWord(bytes, r * kKnihaRecord, kKnihaRecord));
        seen.insert(Word(bytes, r * kKnihaRecord));
    }
    // The set drops duplicates, so equal sizes mean that no row was written twice and none took
    // the place of another.
    EXPECT_EQ(seen.size(), records);
    std::size_t end = records * kKnihaRecord;
    EXPECT_EQ(Word(bytes, end), 0xFFFF);
    EXPECT_EQ(Word(bytes, end + 2), total);
    EXPECT_EQ(Word(bytes, end + 4), 2 * kEach);
}

}  // namespace
}  // namespace kavlen
