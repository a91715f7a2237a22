/*
 * Runs list commands against an indexed file on disk and checks the list's keys, the record's
 * flags and data in the file, and the boxes shown. Load writes the file, Open attaches a
 * MarkedFile, and the collection built on it takes its keys from the live records at that moment,
 * so a change made through another handle leaves its lines stale. Dialogs are lambdas and box
 * answers are scripted, so nothing waits for a user. Child processes play the other stations and
 * keep step with the parent by exchanging lines.
 */
#include "base/storage/access_collection_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/files/dos_stream.h"
#include "base/messages/message_box_script.h"
#include "base/storage/storage_test_support.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::KeysOf;
using testing::kRecLen;
using testing::MakeRec;
using testing::MarkedFile;
using testing::Rec;
using testing::RecordDialog;

// Load must run before Open, because Open only attaches to the file that Load has written under
// name_.
class AccessCollectionTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        name_ = "C:\\DATA\\ACC.DAT";
    }
    // Flags pair with the keys by position: 0 is a deleted record, 1 a live one, 3 a live one with
    // the edit mark. Without flags the records come out live and unmarked.
    void Load(const std::vector<std::string>& keys, const std::vector<std::uint8_t>& flags = {}) {
        testing::WriteMarkedFile(name_, keys, flags);
    }
    void Open(MarkedFile& file) {
        file.InitResetIS(name_, header_);
        ASSERT_TRUE(file.OK()) << file.ErrorMessage;
    }
    Rec Read(MarkedFile& file, const std::string& key) { return testing::ReadRec(file, key); }
    bool Marked(MarkedFile& file, const std::string& key) { return testing::IsMarked(file, key); }
    std::string Host() const { return HostPath(name_); }

    std::string name_;
    std::uint8_t header_[kRecLen] = {};
};

TEST_F(AccessCollectionTest, BaseProtocolWithoutADialogOrAFile) {
    MessageBoxScript script;
    TAccessCollection list(10, 10);
    CommandSet disabled;
    list.DisabledCommands(0, disabled);
    EXPECT_TRUE(disabled.Contains(kCmEdit));
    EXPECT_TRUE(disabled.Contains(kCmDelete));
    EXPECT_FALSE(disabled.Contains(kCmNew));

    Rec r = MakeRec("A");
    // The copy lets memcmp prove that Edit without a dialog changes no byte of the caller's
    // record.
    const Rec before = r;
    EXPECT_FALSE(list.Edit(&r, kCmEdit));
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);

    list.SetNew(&r);
    list.TakeIn(&r);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, "Nutno přepsat metodu \"SetNew\""_win);
    EXPECT_EQ(script.Boxes()[1].text, "Nutno přepsat metodu \"TakeIn\""_win);
}

TEST_F(AccessCollectionTest, StreamKeepsTheCommandState) {
    TAccessCollection list(10, 10);
    list.Modified = true;
    list.Accepted = true;
    // The stream keeps only the low 16 bits of Current, so 0x12345 comes back as 0x2345.
    list.Current = 0x12345;
    list.NoDialog = true;
    const std::string path = DriveC() + "/list.stm";
    {
        // The inner block ends the writing stream before the same path is opened for reading.
        TDOSStream out(path, kStreamCreate);
        list.Store(out);
        ASSERT_EQ(out.Status, 0);
    }
    TAccessCollection back(10, 10);
    // Set beforehand so that the empty prompt after Load shows that Load resets it and does not
    // merely leave it alone.
    back.SearchPrompt = "x";
    TDOSStream in(path, kStreamOpenRead);
    back.Load(in);
    EXPECT_EQ(in.Status, 0);
    EXPECT_TRUE(back.Modified);
    EXPECT_FALSE(back.IsNew);
    EXPECT_TRUE(back.Accepted);
    EXPECT_EQ(back.Current, 0x2345);
    EXPECT_TRUE(back.NoDialog);
    EXPECT_TRUE(back.SearchPrompt.empty());
}

TEST_F(AccessCollectionTest, KeysOfLiveRecordsLoadAndStaleMarksClear) {
    // B (0) must not appear in any list; C (3) is live and marked, so it must be listed whether or
    // not marks are cleared.
    Load({"A", "B", "C", "D"}, {1, 0, 3, 1});
    MarkedFile file;
    Open(file);
    {
        TAccessCollectionF empty(&file, kAccessNoLoad);
        EXPECT_EQ(empty.Count(), 0);
        // Flags of 0 load the keys but leave C's mark in place, so the clearing below is known to
        // come from the flag alone.
        TAccessCollectionF keep(&file, 0);
        EXPECT_EQ(KeysOf(keep), (std::vector<std::string>{"A", "C", "D"}));
        EXPECT_TRUE(Marked(file, "C"));
    }
    TAccessCollectionF cleared(&file, kAccessClearStaleMarks);
    EXPECT_EQ(KeysOf(cleared), (std::vector<std::string>{"A", "C", "D"}));
    // Clearing must take away the edit mark only; C has to remain an active record.
    Rec c = Read(file, "C");
    EXPECT_FALSE(file.IsLocked(&c));
    EXPECT_TRUE(file.IsActive(&c));
}

TEST_F(AccessCollectionTest, NewRecordIsStoredAndADuplicateRefused) {
    Load({"B", "D"}, {1, 0});  // D is deleted
    MarkedFile file;
    Open(file);
    TAccessCollectionF list(&file, 0);
    list.ItemName = "Objednávku;ji"_kam;
    MessageBoxScript script;
    int runs = 0;
    // An accepted dialog that types the key and writes 'n', which tells a stored new record from
    // the 'd' of the records written by Load.
    auto typed = [](const std::string& key) {
        return RecordDialog([key](Rec& r) {
            SetRecordKey(&r, kRecLen, key);
            r.data[0] = 'n';
            return true;
        });
    };
    RunListCommand(list, kCmNew, 0, typed("C"));
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B", "C"}));
    // C sorts between B and the end, so the new line lands at index 1 and becomes Current.
    EXPECT_EQ(list.Current, 1);
    EXPECT_TRUE(list.Modified);
    EXPECT_EQ(Read(file, "C").data[0], 'n');

    // The key of a live record: refused, nothing changes.
    RunListCommand(list, kCmNew, 0, typed("B"));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("POZOR! Objednávku B již existuje."_kam));
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B", "C"}));
    // Still 'd': the refused dialog had set 'n' in its own record, and none of it may reach the
    // live B.
    EXPECT_EQ(Read(file, "B").data[0], 'd');

    // The key of a deleted record: stored over it, live again.
    RunListCommand(list, kCmNew, 0, typed("D"));
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B", "C", "D"}));
    Rec d = Read(file, "D");
    EXPECT_TRUE(file.IsActive(&d));
    EXPECT_EQ(d.data[0], 'n');

    // A cancelled new record writes nothing.
    RunListCommand(list, kCmNew, 0,
                   RecordDialog(
                       [](Rec& r) {
                           SetRecordKey(&r, kRecLen, "E");
                           return false;
                       },
                       &runs));
    // One run proves that the dialog did open, so the unchanged list and file result from the
    // cancel.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_FALSE(file.KeyFound("E"));
}

TEST_F(AccessCollectionTest, EditAndCancelWithAndWithoutRecordLocking) {
    Load({"A", "B", "C"});
    // Load ran once before the loop, so the second round starts with the 'U' that the first stored
    // in C; B is the same in both because its edit is cancelled.
    for (bool locking : {false, true}) {
        SCOPED_TRACE(locking);
        MarkedFile file;
        Open(file);
        TAccessCollectionF list(&file, 0);
        list.RecordLocking = locking;
        bool markedWhileEditing = false;
        RunListCommand(list, kCmEdit, 1, RecordDialog([&](Rec& r) {
                           // Looks at the file while the dialog is open: the mark must be there
                           // with locking and absent without it.
                           markedWhileEditing = Marked(file, "B");
                           EXPECT_FALSE(file.IsLocked(&r));  // the dialog edits an unmarked copy
                           r.data[0] = 'x';
                           return false;
                       }));
        EXPECT_EQ(markedWhileEditing, locking);
        EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(list.Current, 1);
        EXPECT_FALSE(list.Modified);
        // After the cancel the mark is gone and the 'x' typed in the dialog has not been written.
        Rec b = Read(file, "B");
        EXPECT_FALSE(file.IsLocked(&b));
        EXPECT_EQ(b.data[0], 'd');

        RunListCommand(list, kCmEdit, 2, RecordDialog([locking](Rec& r) {
                           r.data[0] = locking ? 'L' : 'U';
                           return true;
                       }));
        EXPECT_TRUE(list.Modified);
        Rec c = Read(file, "C");
        EXPECT_EQ(c.data[0], locking ? 'L' : 'U');
        EXPECT_FALSE(file.IsLocked(&c));
    }
}

TEST_F(AccessCollectionTest, DeleteAsksAndKeepsTheRecordWhenRefused) {
    Load({"A", "B"});
    MarkedFile file;
    Open(file);
    TAccessCollectionF list(&file, 0);
    list.RecordLocking = true;
    MessageBoxScript script;
    // The answer is queued before the command, since the question is asked and answered inside
    // RunListCommand.
    script.Answer(kResultNo);
    RunListCommand(list, kCmDelete, 0);
    EXPECT_EQ(script.Boxes().at(0).text, "Opravdu zrušit ?"_win);
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"A", "B"}));
    Rec a = Read(file, "A");
    EXPECT_TRUE(file.IsActive(&a));
    // A refused delete must not leave A marked, or other stations would find it locked with nobody
    // editing it.
    EXPECT_FALSE(file.IsLocked(&a));

    script.Answer(kResultYes);
    RunListCommand(list, kCmDelete, 0);
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B"}));
    EXPECT_TRUE(list.Modified);
    EXPECT_FALSE(file.KeyActive("A"));
}

TEST_F(AccessCollectionTest, ARecordDeletedElsewhereIsNeitherEditedNorWrittenBack) {
    Load({"A", "B"});
    MarkedFile file;
    Open(file);
    TAccessCollectionF list(&file, 0);
    list.RecordLocking = true;
    list.ItemName = "Zakázkový list;ho"_kam;
    {
        MarkedFile other;
        Open(other);
        Rec a = MakeRec("A");
        // The delete goes through a second handle under the whole-file lock, so the list still
        // shows A although its record is no longer live.
        other.LockWhole();
        other.Delete(&a);
        other.UnlockWhole();
    }
    MessageBoxScript script;
    int runs = 0;
    // This dialog would accept at once, so if it were opened by mistake, A could be written back
    // and the checks below would notice.
    RunListCommand(list, kCmEdit, 0, RecordDialog([](Rec&) { return true; }, &runs));
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Zakázkový list zrušila jiná stanice."_kam));
    // The stale line is dropped when the edit fails, leaving B alone.
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(file.KeyActive("A"));
}

// A second station edits one record of the list through a dialog that waits
// for the parent's word before it is cancelled.
KAVLEN_TEST_CHILD(ListEditStation) {
    MessageBoxScript script;
    MarkedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    TAccessCollectionF list(&file, 0);
    list.RecordLocking = true;
    list.ItemName = "Objednávku;ji"_kam;
    bool ran = false;
    // The mark stays set for as long as this lambda waits, which gives the parent a steady state
    // to test against.
    RunListCommand(list, kCmEdit, std::stoi(args.at(1)), RecordDialog([&](Rec&) {
                       ran = true;
                       testing::TellParent("editing");
                       testing::WaitForParent();
                       return false;
                   }));
    testing::TellParent(ran ? "closed" : "refused");
    // The station stays alive after reporting, so the parent sees the mark removed by closing the
    // dialog and not by the process ending.
    testing::WaitForParent();
    return 0;
}

// Another station that wants the file's update lock: "free" when it gets
// it at once, "held" when a station holds it.
KAVLEN_TEST_CHILD(UpdateLockProbe) {
    FileHandle file;
    // Share mode deny-none lets the probe open the file beside the stations that already have it
    // open.
    if (file.OpenHost(args.at(0), kOpenReadWrite | kShareDenyNone, false) != kNoError) return 1;
    const bool got = file.Lock(0, 1) == kNoError;  // the first byte of the header slot
    testing::TellParent(got ? "free" : "held");
    return 0;
}

TEST_F(AccessCollectionTest, ARecordEditedAtOneStationIsRefusedToAnotherUntilClosed) {
    Load({"A", "B", "C"});
    ChildProcess station("ListEditStation", {Host(), "1"});
    // Reading "editing" guarantees that B is already marked before this station tries the same
    // line.
    ASSERT_EQ(station.ReadLine(), "editing");

    MarkedFile file;
    Open(file);
    TAccessCollectionF list(&file, 0);
    list.RecordLocking = true;
    list.ItemName = "Objednávku;ji"_kam;
    MessageBoxScript script;
    // While the refusal waits for its OK, a third station can update the file.
    std::vector<std::string> probes;
    const MessageBoxHook scripted = MessageBoxCalls.messageBox;
    // The wrapper runs at the moment the box would be on screen, starts the probe and then passes
    // the request to the scripted hook. A "held" answer would mean that the refusal blocks every
    // other station until somebody presses OK.
    MessageBoxCalls.messageBox = [&](const MessageBoxRequest& request) {
        ChildProcess probe("UpdateLockProbe", {Host()});
        probes.push_back(probe.ReadLine());
        // Waiting for the probe to exit makes sure its own lock on the header byte is gone before
        // the list goes on.
        probe.Wait();
        return scripted(request);
    };
    int runs = 0;
    auto dialog = RecordDialog([](Rec&) { return false; }, &runs);
    RunListCommand(list, kCmEdit, 1, dialog);
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Objednávku uzamkla jiná stanice"_kam));
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(Marked(file, "B"));  // the other station's mark stays
    EXPECT_EQ(probes, (std::vector<std::string>{"free"}));
    // The wrapper refers to locals of this test, so it must not stay installed after them.
    MessageBoxCalls.messageBox = scripted;

    station.WriteLine("close");
    ASSERT_EQ(station.ReadLine(), "closed");
    RunListCommand(list, kCmEdit, 1, dialog);
    EXPECT_EQ(runs, 1);
    // The count is still 1: the second try opened the dialog without another refusal.
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_FALSE(Marked(file, "B"));
    station.WriteLine("end");
    EXPECT_EQ(station.Wait(), 0);
}

TEST_F(AccessCollectionTest, ConfirmUnlockFreesAStaleMark) {
    // Flag 3 imitates a mark left behind by a station that no longer edits the record.
    Load({"A"}, {3});
    MarkedFile file;
    Open(file);
    TAccessCollectionF list(&file, 0);
    list.ItemName = "Objednávku;ji"_kam;
    MessageBoxScript script;
    script.Answer(kResultYes);
    list.ConfirmUnlock(0);
    // Both parts of ItemName are used: "Objednávku" names the item in the warning, and "ji" stands
    // for it in the question.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(
        script.Boxes()[0].text,
        PrepareBoxText(
            "POZOR! Objednávku může používat jiná stanice.\rOpravdu ji chcete odemknout?"_kam));
    EXPECT_FALSE(Marked(file, "A"));
}

}  // namespace
}  // namespace kavlen
