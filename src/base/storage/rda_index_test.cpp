/*
 * Exercises table indexes through TRdaFile on fixture copies: searches by key, walks in key order,
 * appends, updates, deletions and damaged index files. OpenDirect attaches an index and reopens
 * the table in direct access, where searches and positions use the key list. Walk then selects an
 * index for sequential access, so a test that needs direct access afterwards has to reopen the
 * table. Some tests also read the raw index file, to check counters and links that the class does
 * not report.
 */
#include "base/storage/rda_index.h"

#include <gtest/gtest.h>

#include "base/storage/rda_test_support.h"

namespace kavlen {
namespace {

using namespace rda_test;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Record numbers of one index in key order, -1 standing for an entry marked deleted. Leaves that
// index selected and in sequential access.
std::vector<std::int32_t> Walk(TRdaFile& t, int indexNumber) {
    std::vector<std::int32_t> order;
    EXPECT_TRUE(t.Index()->SelectIndex(indexNumber));
    // The guard ends the walk after 100 entries, so links that form a loop give a wrong list
    // instead of a hang.
    for (int guard = 0; guard < 100 && !t.Index()->AtEnd(); ++guard)
        order.push_back(t.Index()->NextRecNo());
    return order;
}

// The ASSERT leaves just this helper, so the calling test goes on after a failed append.
void AppendGoods(TRdaFile& t, const char* kod, const char* cislo) {
    t.ClearRecord();
    t.SetText("KOD", kod);
    t.SetText("CISLO", cislo);
    std::int32_t n = 0;
    t.Append(n);
    ASSERT_TRUE(t.OK()) << t.NameText();
}

// Joins two 16-bit words, low word first: 02 00 00 00 gives 2. The high word is widened to
// unsigned before the shift, so a set top bit does not overflow a signed int.
std::int32_t Le32At(const std::string& bytes, std::size_t at) {
    return static_cast<std::int32_t>(Word(bytes, at) |
                                     (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16));
}

// Members are destroyed in reverse order, so the table t goes before the message log and the
// directory holding its files.
class RdaIndexTest : public ::testing::Test {
protected:
    TableDir d{"ZBOZI.RDA", "ZBOZI.X__"};
    MessageLog log;
    TRdaFile t;

    // The name is built with "X0" and the number, so it suits one-digit index numbers: 2 gives
    // "ZBOZI.X02".
    void OpenDirect(int number) {
        t.Init('U', "", d.File("ZBOZI.X0" + std::to_string(number)));
        ASSERT_TRUE(t.OK()) << t.NameText();
        ASSERT_TRUE(t.HasIndex());
        t.CloseAll();
        t.OpenIndexed(kRdaDirect);
        ASSERT_TRUE(t.OK());
    }
};

TEST_F(RdaIndexTest, OpensTheIndexNamedByTheExtensionAndFindsByKey) {
    OpenDirect(1);
    EXPECT_EQ(t.DataFileName(), d.File("ZBOZI.RDA"));
    std::int32_t n = -1;
    // The value is given without the padding that the stored field "C003  " has. A hit also leaves
    // the found record in t.
    EXPECT_TRUE(t.FindByFields("", "C003", n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(GetText(t, "KOD"), "C003  ");
    EXPECT_FALSE(t.FindByFields("", "C004", n));
    t.I_ReadD(0);
    EXPECT_EQ(GetText(t, "KOD"), "A001  ");
    EXPECT_EQ(Walk(t, 2), (std::vector<std::int32_t>{3, 1, 0, 2}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(RdaIndexTest, EveryIndexFollowsAppends) {
    OpenDirect(1);
    AppendGoods(t, "AA00", "3");  // between two array entries
    AppendGoods(t, "0000", "8");  // before every key: the first entry moves to the end
    // Reopening makes the searches below work from a list that holds the new keys.
    t.CloseAll();
    t.OpenIndexed(kRdaDirect);
    std::int32_t n = -1;
    EXPECT_TRUE(t.FindByFields("", "AA00", n));
    EXPECT_EQ(n, 4);
    EXPECT_TRUE(t.FindByFields("", "0000", n));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Walk(t, 1), (std::vector<std::int32_t>{5, 0, 4, 1, 2, 3}));
    // Index 2 follows CISLO: record 4 with "3" falls between records 3 and 1, record 5 with "8"
    // between records 0 and 2.
    EXPECT_EQ(Walk(t, 2), (std::vector<std::int32_t>{3, 4, 1, 0, 5, 2}));
    EXPECT_EQ(Walk(t, 3), (std::vector<std::int32_t>{5, 0, 4, 1, 2, 3}));
    t.CloseAll();
    std::string x = ReadFileBytes(d.File("ZBOZI.X__"));
    EXPECT_EQ(Le32At(x, 4), 2);  // change counter: one per append
    // The first index definition starts at byte 12 and holds the offset of its head at +4.
    std::size_t head1 = static_cast<std::size_t>(Le32At(x, 12 + 4));
    EXPECT_EQ(Le32At(x, head1 + 50), 2);  // update counter of the index the table was opened with
    EXPECT_EQ(Le32At(x, head1 + 16), 4);  // the sorted array never grows
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(RdaIndexTest, RewritesMoveChangedKeysAndLeaveOthers) {
    OpenDirect(1);
    std::string before = ReadFileBytes(d.File("ZBOZI.X__"));
    t.Seek(1);
    t.Read();
    t.SetText("VM", "0");
    // Seek is repeated so that the update goes to record 1 wherever Read left the position.
    t.Seek(1);
    t.Update();  // no key field changed
    std::string after = ReadFileBytes(d.File("ZBOZI.X__"));
    std::size_t head1 = static_cast<std::size_t>(Le32At(before, 12 + 4));
    EXPECT_EQ(Le32At(after, head1 + 50), Le32At(before, head1 + 50) + 1);
    // With the old update counter put back the files must match byte for byte, so the change
    // counter at byte 4 and every entry stayed as they were.
    after.replace(head1 + 50, 4, before.substr(head1 + 50, 4));
    EXPECT_EQ(after, before);

    t.Seek(2);
    t.Read();
    t.SetText("KOD", "ZZ99");
    t.Seek(2);
    t.Update();
    ASSERT_TRUE(t.OK());
    EXPECT_EQ(Walk(t, 1),
              (std::vector<std::int32_t>{0, 1, -1, 3, 2}));  // the old entry is marked deleted
    t.CloseAll();
    t.OpenIndexed(kRdaDirect);
    std::int32_t n = -1;
    EXPECT_TRUE(t.FindByFields("", "ZZ99", n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(t.FindByFields("", "C003", n));
}

TEST_F(RdaIndexTest, DeletedRecordsStayInTheIndexAndAreSkippedBySearches) {
    OpenDirect(1);
    AppendGoods(t, "B002", "6");  // record 4, a second B002
    t.DeleteRec(1);
    ASSERT_TRUE(t.OK());
    t.CloseAll();
    t.OpenIndexed(kRdaDirect);
    std::int32_t n = -1;
    EXPECT_TRUE(t.FindByFields("", "B002", n));
    EXPECT_EQ(n, 4);  // the deleted record 1 is passed over
    t.DeleteRec(4);
    EXPECT_FALSE(t.FindByFields("", "B002", n));
    // Equal keys stand in the order they were added, record 1 before record 4.
    EXPECT_EQ(Walk(t, 1), (std::vector<std::int32_t>{0, 1, 4, 2, 3}));  // entries stay live
}

TEST_F(RdaIndexTest, PartialKeyHitOnADeletedRecordIsNotFound) {
    t.Init('U', "", d.File("ZBOZI.X03"));
    ASSERT_TRUE(t.OK());
    ASSERT_TRUE(t.Index()->SelectIndex(3));  // sequential access
    std::int32_t n = -1;
    // The search compares the first key field alone, as the second has no value.
    EXPECT_TRUE(t.FindByFields("", "B002", n));  // one value for two key fields
    EXPECT_EQ(n, 1);
    t.DeleteRec(1);
    ASSERT_TRUE(t.Index()->SelectIndex(3));
    EXPECT_FALSE(t.FindByFields("", "B002", n));
    ASSERT_TRUE(t.Index()->SelectIndex(3));
    EXPECT_TRUE(t.FindByFields("", "C003", n));
    EXPECT_EQ(n, 2);
}

TEST_F(RdaIndexTest, PositionsInKeyOrder) {
    OpenDirect(2);
    t.I_ReadD(0);
    EXPECT_EQ(GetText(t, "KOD"), "D004  ");
    // Four records give positions 0 to 3, so 4 is the first one past the end.
    t.I_ReadD(4);
    EXPECT_EQ(t.ErrorCode(), kRdaErrReadPastEnd);
    t.I_ReadD(-1);
    EXPECT_EQ(t.ErrorCode(), kRdaErrReadBeforeStart);
    ASSERT_TRUE(t.Index()->SelectIndex(2));  // sequential now
    // Position 1 exists, so the refusal comes from the access mode.
    t.I_ReadD(1);
    EXPECT_EQ(t.ErrorCode(), kRdaErrNotDirect);
    // One message for each refused I_ReadD.
    EXPECT_EQ(log.messages.size(), 3u);
    EXPECT_FALSE(t.Index()->SelectIndex(7));
}

TEST_F(RdaIndexTest, AnIndexNumberTheFileLacksIsRefused) {
    t.Init('R', "", d.File("ZBOZI.X07"));
    EXPECT_EQ(t.ErrorCode(), kRdaErrIndexMissing);
    EXPECT_FALSE(t.HasIndex());
    ASSERT_EQ(log.messages.size(), 1u);
    // The message names the index file itself, not the ".X07" that was asked for.
    EXPECT_NE(log.messages[0].find(".X__"), std::string::npos);
}

TEST_F(RdaIndexTest, InitWithIndexAttachesItWhenTheIndexFileExists) {
    t.InitWithIndex('R', "", d.File("ZBOZI"), 2);
    ASSERT_TRUE(t.OK());
    EXPECT_TRUE(t.HasIndex());
    EXPECT_EQ(t.Index()->SelectedNumber(), 2);
    TableDir plain{"KNIHA.RDF", "KNIHA.RDA"};
    TRdaFile k;
    // With no index file beside KNIHA the table opens normally, without an index and without an
    // error.
    k.InitWithIndex('R', plain.File("KNIHA"), plain.File("KNIHA"), 1);
    EXPECT_TRUE(k.OK());
    EXPECT_FALSE(k.HasIndex());
    // An index beside a plain table is refused.
    WriteFileBytes(plain.File("KNIHA.X__"), Fixture("ZBOZI.X__"));
    TRdaFile p;
    // The copied index file is intact and holds index 1, so it is the kind of table that causes
    // the refusal.
    p.Init('R', plain.File("KNIHA"), plain.File("KNIHA.X01"));
    EXPECT_EQ(p.ErrorCode(), kRdaErrIndexNotNew);
    EXPECT_FALSE(p.HasIndex());
}

TEST_F(RdaIndexTest, DamagedIndexFilesAreNeverFollowed) {
    std::string x = Fixture("ZBOZI.X__");
    // Cut inside the key-field records: the index is unusable, the table opens without it.
    WriteFileBytes(d.File("ZBOZI.X__"), x.substr(0, 200));
    t.Init('R', "", d.File("ZBOZI.X01"));
    // Unlike a missing index number, an unreadable index file leaves the table usable.
    EXPECT_TRUE(t.OK());
    EXPECT_FALSE(t.HasIndex());
    // A link pointing past the end of the file: reported, never read.
    std::size_t head1 = static_cast<std::size_t>(Le32At(x, 12 + 4));
    // The definition gives the distance from the head to the first entry at +16 and the entry
    // length at +18.
    std::size_t first = head1 + Word(x, 12 + 16);
    std::size_t entry = Word(x, 12 + 16 + 2);
    // An entry ends with prev, next and record number + 1, four bytes each, so entry - 8 is the
    // next link. The bytes make 65536, and the length 4 is needed because the literal contains
    // zero bytes.
    x.replace(first + entry - 8, 4, std::string("\x00\x00\x01\x00", 4));
    WriteFileBytes(d.File("ZBOZI.X__"), x);
    TRdaFile u;
    // Init still attaches the index, since the heads and definitions are whole; the bad link comes
    // to light when direct access loads the entries.
    u.Init('U', "", d.File("ZBOZI.X01"));
    ASSERT_TRUE(u.HasIndex());
    u.CloseAll();
    u.OpenIndexed(kRdaDirect);
    ASSERT_FALSE(log.messages.empty());
    // "Prove" is the plain ASCII start of the message, so the check does not depend on how its
    // accented letter is encoded.
    EXPECT_NE(log.messages.back().find("Prove"), std::string::npos);
}

}  // namespace
}  // namespace kavlen
