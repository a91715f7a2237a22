/*
 * Drives a list window with key presses, mouse clicks and direct calls, then compares the outcome
 * with the bound collection's contents, the buttons' states and the two status panels. One group
 * of tests binds an in-memory collection that logs its calls. Another works on an indexed file,
 * once with a child process as a second station. The rest check placing, layout, scaling and the
 * popup menu. Commands run inside the simulated key press, so box answers, dialog factories and
 * modal hooks have to be set before it. A bound collection normally dies with its window, which is
 * why the tests rarely delete one.
 */
#include "ui/dialogs/list_box_dialog.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/storage/access_collection_file.h"
#include "base/storage/storage_test_support.h"
#include "base/text/code_page_literal.h"
#include "testing/child_process.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// A list of text lines whose records are the lines themselves; it logs the
// protocol calls and counts the lines it is asked to draw.
class LineList : public TAccessCollection {
public:
    // Each line becomes a heap string appended at Count(), so the list keeps the order given. A
    // non-null destroyed must point to a flag that outlives the list, because the destructor
    // writes to it.
    explicit LineList(std::vector<std::string> lines, bool* destroyed = nullptr)
        : TAccessCollection(10, 10), destroyed_(destroyed) {
        HoldStrings();
        for (auto& line : lines) AtInsert(Count(), new std::string(line));
    }
    ~LineList() override {
        if (destroyed_) *destroyed_ = true;
    }
    void FreeItem(Item item) override { FreeString(item); }
    // Counts each line fetched, repeated fetches included, so a test can put an upper bound on how
    // much of a long list was drawn.
    void GetText(std::int32_t index, std::string& line) override {
        ++drawn;
        line = *ItemAt<std::string>(index);
    }
    // The dialogs exchange lines through a record of this size. The copies take at most 15
    // characters, and strncpy pads shorter lines with zeros, which gives the test lines their
    // terminator.
    std::int32_t RecordSize() override { return 16; }
    void SetNew(void* record) override {
        log.push_back("SetNew");
        std::memcpy(record, "new", 4);
    }
    // Logs and copies the line before AtFree, since the string is gone afterwards. From here until
    // TakeIn the collection is one line short, which the window has to hide from its user.
    void TakeOut(std::int32_t index, void* record) override {
        log.push_back("TakeOut " + *ItemAt<std::string>(index));
        std::strncpy(static_cast<char*>(record), ItemAt<std::string>(index)->c_str(), 15);
        AtFree(index);
    }
    // Inserts at Current, limited to 0..Count(): -1 gives 0, and a value beyond the end appends.
    // With "beta" taken out of three lines and Current 1, "beta!" goes back in between "alfa" and
    // "gama".
    void TakeIn(void* record) override {
        const std::string line(static_cast<const char*>(record));
        log.push_back("TakeIn " + line);
        AtInsert(std::min(std::max(Current, 0), Count()), new std::string(line));
    }
    // Only adds the log entry, which shows where the question falls between TakeOut and TakeIn;
    // the base class still asks it.
    bool ConfirmDelete(void* record) override {
        log.push_back("ConfirmDelete");
        return TAccessCollection::ConfirmDelete(record);
    }
    // Finds the first line that begins with the text, comparing bytes, so case counts. FoundIndex
    // changes only on a match. With searches off the base class answers, which lets a test reach
    // the button hot keys.
    bool SearchText(std::string_view text) override {
        if (!searches) return TAccessCollection::SearchText(text);
        for (std::int32_t i = 0; i < Count(); ++i) {
            if (ItemAt<std::string>(i)->compare(0, text.size(), text) == 0) {
                FoundIndex = i;
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> log;
    int drawn = 0;
    bool searches = false;

private:
    // Not owned; null when a test does not watch the destruction.
    bool* destroyed_;
};

// The bound edit dialog: notes its runs and appends "!" to the record on OK.
struct DialogLog {
    // One entry for each run: "new " or "edit " and the record's text as the dialog received it,
    // for example "edit beta".
    std::vector<std::string> runs;
    // What each run returns: true stands for OK, false for a cancelled dialog.
    bool answer = true;
};

// Returns a factory that makes a fresh dialog for each call. RunModal logs the flag and text left
// by SetNewRecord and SetData, so both have to be called before it.
DialogFactoryProc LoggingDialog(DialogLog& log) {
    class Run : public TAccessDialog {
    public:
        explicit Run(DialogLog& log) : log_(log) {}
        void SetNewRecord(bool isNew) override { isNew_ = isNew; }
        void SetData(const void* record, std::size_t) override {
            text_ = static_cast<const char*>(record);
        }
        void GetData(void* record, std::size_t) override {
            std::strncpy(static_cast<char*>(record), (text_ + "!").c_str(), 15);
        }
        void Scale(int) override {}
        bool RunModal() override {
            log_.runs.push_back((isNew_ ? "new " : "edit ") + text_);
            return log_.answer;
        }

    private:
        DialogLog& log_;
        bool isNew_ = false;
        std::string text_;
    };
    // The factory and its dialogs hold the log by reference, so the log must still exist whenever
    // a command runs.
    return [&log](TAccessCollection&) { return std::make_unique<Run>(log); };
}

std::string Panel(QLabel* panel) {
    return panel->text().toStdString();
}

TEST(ListBoxDialog, EnterInsertAndDeleteRunTheCommandsThroughTheBoundDialog) {
    MessageBoxScript boxes;
    // The window takes ownership with SetCollection and destroys the list at the end of the test;
    // the pointer stays usable until then.
    auto* list = new LineList({"alfa", "beta", "gama"});
    TListBoxDialog window(nullptr);
    window.SetCollection(list);
    DialogLog dialogs;
    window.DialogFactory = LoggingDialog(dialogs);
    ASSERT_TRUE(testing::ShowActive(&window));
    window.FocusList();
    window.SelectItem(1);
    EXPECT_EQ(Panel(window.StatusPanel0), "2:3");

    QTest::keyClick(window.ListBox, Qt::Key_Return);
    EXPECT_EQ(dialogs.runs, (std::vector<std::string>{"edit beta"}));
    EXPECT_EQ(list->log, (std::vector<std::string>{"TakeOut beta", "TakeIn beta!"}));
    EXPECT_TRUE(list->Modified);
    EXPECT_EQ(window.CurrentIndex(), 1);

    list->log.clear();
    QTest::keyClick(window.ListBox, Qt::Key_Insert);
    EXPECT_EQ(dialogs.runs.back(), "new new");
    EXPECT_EQ(list->log, (std::vector<std::string>{"SetNew", "TakeIn new!"}));
    // "new!" went in at row 1 and pushed "beta!" down, so the position stays 2 while the count
    // rises from 3 to 4.
    EXPECT_EQ(Panel(window.StatusPanel0), "2:4");
    EXPECT_FALSE(list->DialogFactory);  // handed over for the command only

    // Delete asks; No puts the line back, Yes keeps it out.
    list->log.clear();
    // The answer has to be queued first, because the question is asked and answered before
    // keyClick returns.
    boxes.Answer(kResultNo);
    QTest::keyClick(window.ListBox, Qt::Key_Delete);
    EXPECT_EQ(list->log,
              (std::vector<std::string>{"TakeOut new!", "ConfirmDelete", "TakeIn new!"}));
    EXPECT_EQ(boxes.Boxes().back().text, "Opravdu zrušit ?"_win);
    EXPECT_EQ(list->Count(), 4);
    boxes.Answer(kResultYes);
    QTest::keyClick(window.ListBox, Qt::Key_Delete);
    // The lines are now "alfa", "beta!" and "gama", with row 1 still selected. That is why the
    // cancelled edit below works on "beta!".
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(window.ItemCount(), 3);
    EXPECT_EQ(dialogs.runs.size(), 2u);  // a delete opens no dialog

    // A cancelled edit still takes the record back in.
    dialogs.answer = false;
    list->log.clear();
    QTest::mouseClick(window.Oprava, Qt::LeftButton);
    // The text keeps its single "!": a cancelled dialog's GetData result does not reach the
    // record.
    EXPECT_EQ(list->log, (std::vector<std::string>{"TakeOut beta!", "TakeIn beta!"}));
}

// What the list shows, row by row, as pictures.
std::vector<QImage> RowPictures(TListBoxDialog& window) {
    // Goes by the model's rows and not by the collection's Count(), which can be one lower while a
    // command has a line out. The pictures are taken from the viewport, so the rows must be laid
    // out and in view.
    std::vector<QImage> rows;
    for (int row = 0; row < window.ListBox->model()->rowCount(); ++row) {
        const QRect rect = window.ListBox->visualRect(window.ListBox->model()->index(row, 0));
        rows.push_back(window.ListBox->viewport()->grab(rect).toImage());
    }
    return rows;
}

// While the edit dialog of the selected line or the question whether to
// delete it is open, the line stays in its row and the rows below stay put.
TEST(ListBoxDialog, TheLineInWorkKeepsItsRowWhileItsDialogOrQuestionIsOpen) {
    struct Case {
        const char* name;
        Qt::Key key;
        const char* after;  // the third line afterwards
    };
    for (const Case& c : {Case{"edit", Qt::Key_Return, "gama!"},
                          Case{"delete answered No", Qt::Key_Delete, "gama"}}) {
        SCOPED_TRACE(c.name);
        auto* list = new LineList({"alfa", "beta", "gama", "delta", "epsilon"});
        list->CreateCache(10);  // whose lines shift when one is taken out
        TListBoxDialog window(nullptr);
        window.SetCollection(list);
        ASSERT_TRUE(testing::ShowActive(&window));
        window.FocusList();
        window.SelectItem(2);
        const std::vector<QImage> before = RowPictures(window);
        ASSERT_EQ(before.size(), 5u);

        // Counts the comparisons made. Without it the test would also pass if neither the dialog
        // factory nor the message box were ever reached.
        int looks = 0;
        // Runs in the middle of a command. The ASSERT on the sizes leaves only this lambda, but it
        // keeps the loop below from indexing past a shorter list of pictures.
        auto look = [&] {
            ++looks;
            EXPECT_EQ(window.ItemCount(), 5);
            EXPECT_EQ(window.CurrentIndex(), 2);
            const std::vector<QImage> during = RowPictures(window);
            ASSERT_EQ(during.size(), before.size());
            for (std::size_t row = 0; row < before.size(); ++row)
                EXPECT_TRUE(during[row] == before[row]) << "row " << row;
        };
        DialogLog dialogs;
        // Called when the edit command wants its dialog, so the rows are compared at that moment;
        // then a logging dialog is made and returned for the command to run.
        window.DialogFactory = [&](TAccessCollection& collection) {
            look();
            return LoggingDialog(dialogs)(collection);
        };
        // The hook is global. It is swapped for a lambda that refers to locals of this loop pass
        // and has to be put back before they go out of scope, or a later message box would call
        // into dead variables.
        const MessageBoxHook previous =
            std::exchange(MessageBoxCalls.messageBox, [&](const MessageBoxRequest&) {
                look();
                return kResultNo;
            });
        QTest::keyClick(window.ListBox, c.key);
        MessageBoxCalls.messageBox = previous;
        // An edit arrives through the factory and a delete through the message box, so each case
        // makes exactly one comparison.
        EXPECT_EQ(looks, 1);
        EXPECT_EQ(window.ItemCount(), 5);
        EXPECT_EQ(*list->ItemAt<std::string>(2), c.after);
        EXPECT_EQ(Panel(window.StatusPanel0), "3:5");
    }
}

TEST(ListBoxDialog, AnEmptyListOffersOnlyNew) {
    TListBoxDialog window(nullptr);
    window.SetCollection(new LineList({}));
    ASSERT_TRUE(testing::ShowActive(&window));
    // The position counts from one even when there is no line to select, hence "1:0" and not
    // "0:0".
    EXPECT_EQ(Panel(window.StatusPanel0), "1:0");
    EXPECT_FALSE(window.Oprava->isEnabled());
    EXPECT_FALSE(window.Ruseni->isEnabled());
    EXPECT_FALSE(window.Nabidka->isEnabled());
    EXPECT_TRUE(window.Nova->isEnabled());

    // Enter with Oprava disabled does nothing and closes nothing.
    QTest::keyClick(window.ListBox, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());

    CommandSet noNew;
    noNew.Include(kCmNew);
    // New is the one command an empty list still offers, so its button going off shows that the
    // disabled set is applied on top of the list's own state.
    window.SetDisabledCommands(noNew);
    window.UpdateCommands();
    EXPECT_FALSE(window.Nova->isEnabled());
}

TEST(ListBoxDialog, TypingSearchesAndOtherwisePressesTheButtonOfTheHotKey) {
    auto* list = new LineList({"alfa", "beta", "bod", "gama"});
    list->searches = true;
    list->SearchPrompt = "Hledej: ";
    TListBoxDialog window(nullptr);
    window.SetCollection(list);
    ASSERT_TRUE(testing::ShowActive(&window));
    window.FocusList();
    QTest::keyClicks(window.ListBox, QStringLiteral("bo"));
    // "bo" passes over "beta" and first fits "bod" at index 2.
    EXPECT_EQ(window.CurrentIndex(), 2);
    EXPECT_EQ(Panel(window.StatusPanel1), "Hledej: bo");
    QTest::keyClick(window.ListBox, Qt::Key_Backspace);
    EXPECT_EQ(window.SearchBuffer, "b");
    // "*" fixes the remaining "b" as a prefix of length 1 and is not itself searched for. "e" then
    // makes the key "be", which finds "beta" at index 1, and character 127 cuts it back to "b".
    QTest::keyClicks(window.ListBox, QStringLiteral("*e"));
    EXPECT_EQ(window.SearchPrefixLen, 1);
    EXPECT_EQ(window.CurrentIndex(), 1);
    window.SearchKeyPress(127);
    EXPECT_EQ(window.SearchBuffer, "b");
    // With KeyCommands off, Delete goes to the search and clears the fixed prefix; otherwise it
    // would run the delete command on the selected line.
    window.KeyCommands = false;
    QTest::keyClick(window.ListBox, Qt::Key_Delete);
    EXPECT_EQ(window.SearchPrefixLen, 0);

    // A list that finds nothing answers letters as button hot keys: "k" is Konec.
    list->searches = false;
    window.SetSearchText("");
    QTest::keyClick(window.ListBox, Qt::Key_K);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 1);
}

TEST(ListBoxDialog, ABoundCollectionIsDestroyedOnlyWhenTheWindowOwnsIt) {
    bool firstGone = false, secondGone = false, thirdGone = false;
    auto* first = new LineList({"a"}, &firstGone);
    auto* second = new LineList({"b"}, &secondGone);
    {
        TListBoxDialog window(nullptr);
        window.SetCollection(first);
        // The window owns its collection by default, so binding the second destroys the first at
        // once.
        window.SetCollection(second);
        EXPECT_TRUE(firstGone);
        // Ownership belongs to the window, not to one collection: the flag stays off after the
        // next SetCollection. The second therefore survives being replaced, and the third would
        // survive the window if the flag were not set again below.
        window.KeepCollection();
        auto* third = new LineList({"c", "d"}, &thirdGone);
        window.SetCollection(third);
        EXPECT_FALSE(secondGone);
        EXPECT_EQ(window.GetCollection(), third);
        EXPECT_EQ(window.ItemCount(), 2);
        window.OwnsCollection = true;
    }
    EXPECT_TRUE(thirdGone);
    EXPECT_FALSE(secondGone);
    // The window let go of this one without destroying it, so the test has to.
    delete second;
}

TEST(ListBoxDialog, A65000LineListDrawsOnlyTheRowsInView) {
    std::vector<std::string> lines;
    for (int i = 0; i < 65000; ++i) lines.push_back("K" + std::to_string(100000 + i));
    auto* list = new LineList(std::move(lines));
    TListBoxDialog window(nullptr);
    window.SetCollection(list);
    ASSERT_TRUE(testing::ShowActive(&window));
    QApplication::processEvents();
    EXPECT_EQ(Panel(window.StatusPanel0), "1:65000");
    // The counter covers everything fetched while binding, showing and painting. Going through all
    // the lines even once would take it to 65000.
    EXPECT_LT(list->drawn, 200);
    window.FocusList();
    QTest::keyClick(window.ListBox, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Panel(window.StatusPanel0), "65000:65000");
    // The counter is not reset, so this bound includes the first paint. The jump to the last line
    // must not fetch the lines passed over.
    EXPECT_LT(list->drawn, 400);
}

TEST(ListBoxDialog, ALockedWindowIgnoresCommandsKeysAndClosing) {
    TListBoxDialog window(nullptr);
    auto* list = new LineList({"a", "b"});
    window.SetCollection(list);
    int commands = 0;
    // Counts the call, then returns false, so the window treats the command as not handled by the
    // callback.
    window.OnCommand = [&commands](int, TListBoxDialog&) { return ++commands, false; };
    ASSERT_TRUE(testing::ShowActive(&window));
    window.Locked = true;
    // Showing the window may already have sent commands, so the later check compares with this
    // count and not with zero.
    const int before = commands;
    EXPECT_FALSE(window.HandleCommand(kCmEdit));
    QTest::keyClick(window.ListBox, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(commands, before);
    EXPECT_TRUE(list->log.empty());
    window.Locked = false;
    QTest::keyClick(window.ListBox, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_GE(commands, 1);  // activation sent command 0
}

TEST(ListBoxDialog, APostedCommandReachesHandleCommandOnce) {
    TListBoxDialog window(nullptr);
    window.SetCollection(new LineList({"a"}));
    std::vector<int> seen;
    window.OnCommand = [&seen](int command, TListBoxDialog&) {
        seen.push_back(command);
        return true;
    };
    // The command waits in the event queue and is delivered by processEvents. Only the 77s are
    // counted, since the window may send commands of its own.
    window.PostCommand(77);
    QApplication::processEvents();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 77), 1);
}

// --- over the keys of an indexed file

using testing::KeysOf;
using testing::kRecLen;
using testing::MakeRec;
using testing::MarkedFile;
using testing::Rec;
using testing::RecordDialog;

// A list window over the orders file "C:\DATA\OBJ.DAT" (records of 16 bytes).
class FileListWindowTest : public StorageTest {
protected:
    void Load(const std::vector<std::string>& keys) { testing::WriteMarkedFile(kName, keys); }
    // The window over the file, shown and active.
    std::unique_ptr<TListBoxDialog> Open(MarkedFile& file) {
        file.InitResetIS(kName, header_);
        // An EXPECT because the function returns a value: the fatal ASSERT macros work only in
        // functions that return void.
        EXPECT_TRUE(file.OK()) << file.ErrorMessage;
        auto* list = new TAccessCollectionF(&file, 0);
        list->RecordLocking = true;
        // The messages name the record by the part before the semicolon, as in "Objednávku C již
        // existuje".
        list->ItemName = "Objednávku;ji"_kam;
        std::unique_ptr<TListBoxDialog> window(
            CreateListBoxDialog(nullptr, "Objednávky"_kam, list, "Číslo"_kam));
        EXPECT_TRUE(testing::ShowActive(window.get()));
        window->FocusList();
        return window;
    }
    // The cast holds for windows made by Open, which binds a TAccessCollectionF; SetCollection
    // with another type would break it.
    static TAccessCollectionF& List(TListBoxDialog& window) {
        return *static_cast<TAccessCollectionF*>(window.GetCollection());
    }
    Rec Read(MarkedFile& file, const std::string& key) { return testing::ReadRec(file, key); }
    bool Marked(MarkedFile& file, const std::string& key) { return testing::IsMarked(file, key); }

    static constexpr const char* kName = "C:\\DATA\\OBJ.DAT";
    std::uint8_t header_[kRecLen] = {};
};

TEST_F(FileListWindowTest, EnterInsertAndDeleteWorkOnTheFileThroughTheBoundDialog) {
    Load({"A", "B", "C"});
    MarkedFile file;
    auto window = Open(file);
    TAccessCollectionF& list = List(*window);
    MessageBoxScript boxes;

    // Enter edits the selected record; the mark is on while the dialog runs.
    bool markedWhileEditing = false;
    window->DialogFactory = RecordDialog([&](Rec& r) {
        markedWhileEditing = Marked(file, "B");
        r.data[0] = 'e';
        return true;
    });
    window->SelectItem(1);
    QTest::keyClick(window->ListBox, Qt::Key_Return);
    EXPECT_TRUE(markedWhileEditing);
    Rec b = Read(file, "B");
    EXPECT_EQ(b.data[0], 'e');
    // The record is read back from the file after the command, so this shows that the mark was
    // cleared there too.
    EXPECT_FALSE(file.IsLocked(&b));
    EXPECT_EQ(Panel(window->StatusPanel0), "2:3");

    // A cancelled edit writes nothing and clears the mark.
    window->DialogFactory = RecordDialog([](Rec& r) {
        r.data[0] = 'x';
        return false;
    });
    QTest::keyClick(window->ListBox, Qt::Key_Return);
    b = Read(file, "B");
    EXPECT_EQ(b.data[0], 'e');
    EXPECT_FALSE(file.IsLocked(&b));

    // Insert: a new key is stored and selected; a key that exists is refused.
    auto typed = [](const std::string& key) {
        // The key is captured by value, because the factory is used after this lambda's parameter
        // has gone.
        return RecordDialog([key](Rec& r) {
            r = MakeRec(key, 'n');
            return true;
        });
    };
    window->DialogFactory = typed("BB");
    QTest::keyClick(window->ListBox, Qt::Key_Insert);
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"A", "B", "BB", "C"}));
    // "BB" sorts between "B" and "C", so the new record lands at index 2 and the selection follows
    // it there.
    EXPECT_EQ(window->CurrentIndex(), 2);
    EXPECT_EQ(Read(file, "BB").data[0], 'n');
    window->DialogFactory = typed("C");
    QTest::keyClick(window->ListBox, Qt::Key_Insert);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, PrepareBoxText("POZOR! Objednávku C již existuje."_kam));
    // The dialog offered a "C" filled with 'n'; the stored record keeps its 'd', so the refusal
    // came before any write. The selection stays on "BB", which the delete below then removes.
    EXPECT_EQ(Read(file, "C").data[0], 'd');
    EXPECT_EQ(Panel(window->StatusPanel0), "3:4");

    // Delete asks; Yes removes the record from the file and the list.
    boxes.Answer(kResultYes);
    QTest::keyClick(window->ListBox, Qt::Key_Delete);
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(file.KeyActive("BB"));
    EXPECT_EQ(window->ItemCount(), 3);
}

TEST_F(FileListWindowTest, AnEmptyFileShowsOneOfNoneAndOffersOnlyNew) {
    Load({});
    MarkedFile file;
    auto window = Open(file);
    EXPECT_EQ(Panel(window->StatusPanel0), "1:0");
    EXPECT_FALSE(window->Oprava->isEnabled());
    EXPECT_FALSE(window->Ruseni->isEnabled());
    EXPECT_FALSE(window->Nabidka->isEnabled());
    EXPECT_TRUE(window->Nova->isEnabled());
    window->DialogFactory = RecordDialog([](Rec& r) {
        r = MakeRec("N1");
        return true;
    });
    QTest::keyClick(window->ListBox, Qt::Key_Insert);
    // The position was already shown as 1, so only the count changes. With a line to work on, the
    // edit button comes on.
    EXPECT_EQ(Panel(window->StatusPanel0), "1:1");
    EXPECT_TRUE(window->Oprava->isEnabled());
}

// A second station: its list window edits line 1 through a dialog that
// waits for the parent's word and is then cancelled.
KAVLEN_TEST_CHILD(ListWindowStation) {
    MessageBoxScript boxes;
    MarkedFile file;
    std::uint8_t header[kRecLen] = {};
    file.InitResetIS(args.at(0), header);
    auto* list = new TAccessCollectionF(&file, 0);
    list->RecordLocking = true;
    list->ItemName = "Objednávku;ji"_kam;
    std::unique_ptr<TListBoxDialog> window(
        CreateListBoxDialog(nullptr, "Objednávky"_kam, list, "Číslo"_kam));
    if (!testing::ShowActive(window.get())) return 2;
    window->DialogFactory = RecordDialog([](Rec&) {
        // Sent from inside the dialog, so the parent goes on only while the record is in work
        // here. The wait keeps it so until the parent's first line arrives.
        testing::TellParent("editing");
        testing::WaitForParent();
        return false;
    });
    window->FocusList();
    window->SelectItem(1);
    QTest::keyClick(window->ListBox, Qt::Key_Return);
    testing::TellParent(boxes.Boxes().empty() ? "closed" : "refused");
    testing::WaitForParent();
    return 0;
}

TEST_F(FileListWindowTest, ARecordEditedAtOneStationIsRefusedToAnotherUntilClosed) {
    Load({"A", "B", "C"});
    testing::ChildProcess station("ListWindowStation", {HostPath(kName)});
    // Blocks until the child's dialog is open. Without this step the parent could reach the record
    // first and the refusal would not be tested.
    ASSERT_EQ(station.ReadLine(), "editing");

    MarkedFile file;
    auto window = Open(file);
    MessageBoxScript boxes;
    int runs = 0;
    window->DialogFactory = RecordDialog([](Rec&) { return false; }, &runs);
    window->SelectItem(1);
    QTest::keyClick(window->ListBox, Qt::Key_Return);
    // The refusal comes before the dialog opens: the factory's run counter stays at 0 and one
    // message box appears.
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, PrepareBoxText("Objednávku uzamkla jiná stanice"_kam));
    EXPECT_EQ(Panel(window->StatusPanel0), "2:3");
    EXPECT_TRUE(Marked(file, "B"));  // the other station's mark stays

    station.WriteLine("close");
    // The child sends this after its key press has returned, so its edit is over and the same key
    // now opens the dialog here.
    ASSERT_EQ(station.ReadLine(), "closed");
    QTest::keyClick(window->ListBox, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_FALSE(Marked(file, "B"));
    station.WriteLine("end");
    EXPECT_EQ(station.Wait(), 0);
}

// --- placing and layout

TEST(ListBoxDialog, AWindowOpenedFromAnotherCascadesAndEndsWhereItEnds) {
    testing::MainWindowStandIn main(1000, 700);
    TListBoxDialog first(nullptr);
    first.SetCollection(new LineList({"a", "b"}));
    ASSERT_TRUE(testing::ShowActive(&first));
    first.PlaceWindow();
    const QRect mainFrame = main.widget.frameGeometry();
    const QRect one = first.frameGeometry();
    EXPECT_EQ(one.left(), mainFrame.left() + 16);
    // Measured on the first window, because the caption's height depends on the platform; the
    // second window must be lower by the same amount.
    const int step = one.top() - mainFrame.top();
    EXPECT_GT(step, 0);
    // The frame, not the client area, is as high as the main window's inside: with 30 pixels of
    // frame, 700 would leave a client height of 670.
    EXPECT_EQ(first.height(), main.widget.height() - (one.height() - first.height()));

    TListBoxDialog second(nullptr);
    second.SetCollection(new LineList({"c"}));
    // Placed before it shows, with the frame it gets on the screen.
    ASSERT_TRUE(testing::ShowActive(&second));
    const QRect two = second.frameGeometry();
    EXPECT_EQ(two.left(), one.left() + 16);
    EXPECT_EQ(two.top(), one.top() + step);
    // The second window starts one step lower but ends at the same line, so it is shorter by that
    // step.
    EXPECT_EQ(two.bottom(), one.bottom());
    // The list shows whole rows and Konec ends where the list ends.
    const int rows = second.ListBox->height() - 2 * second.ListBox->frameWidth();
    // Rows are 16 pixels high at scale 100. What remains inside the list's frame has to be a
    // multiple of that, or the last row would be cut.
    EXPECT_EQ(rows % 16, 0);
    EXPECT_EQ(second.Konec->geometry().bottom(), second.ListBox->geometry().bottom());

    second.SetCenterX(true);
    EXPECT_EQ(
        second.frameGeometry().left(),
        main.widget.geometry().left() + (main.widget.width() - second.frameGeometry().width()) / 2);
}

TEST(ListBoxDialog, AWindowWiderThanTheMainWindowStartsAtItsLeftEdgeAndScrollsSideways) {
    testing::MainWindowStandIn main(320, 500);
    auto* window =
        CreateListBoxDialog(nullptr, "Seznam"_kam, new LineList({"a", "b", "c"}),
                            std::string(90, 'x'));  // a heading far wider than the main window
    window->SetCenterX(true);                       // centred, it would start left of the screen
    ASSERT_TRUE(testing::ShowActive(window));
    EXPECT_EQ(window->frameGeometry().left(), 0);
    EXPECT_EQ(window->width(), 320);
    QScrollBar* bar = window->HorzScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // QRect::bottom() is one less than the true lower edge, hence the + 1; 19 is the status bar's
    // height at scale 100.
    EXPECT_EQ(bar->geometry().bottom() + 1, window->height() - 19) << "just above the status bar";
    EXPECT_LE(window->ListBox->geometry().bottom(), bar->y()) << "the list ends above the bar";
    EXPECT_EQ((window->ListBox->height() - 2 * window->ListBox->frameWidth()) % 16, 0);
    // Scrolled to the end, the column of buttons is in the window.
    bar->setValue(bar->maximum());
    EXPECT_LE(window->Konec->geometry().right(), window->width());
    EXPECT_GE(window->Konec->x(), 0);
    EXPECT_LT(window->ListBox->x(), 0);
    bar->setValue(0);
    // Back at 0 the controls stand exactly where they were laid out, so scrolling there and back
    // leaves no drift.
    EXPECT_EQ(window->ListBox->x(), 16);
    EXPECT_EQ(window->Nadpis->x(), 17);

    // The layout controls, and FixAnchors takes any edge anchor off them.
    EXPECT_TRUE(window->IsLayoutControl(window->Oprava));
    EXPECT_TRUE(window->IsLayoutControl(window->ListBox));
    EXPECT_TRUE(window->IsLayoutControl(window->Nadpis));
    EXPECT_FALSE(window->IsLayoutControl(bar));
    auto* edit = new QLineEdit(window);
    EXPECT_FALSE(window->IsLayoutControl(edit));
    // Plants an anchor by hand so that there is one to remove; an invalid property afterwards
    // means that it is gone.
    window->Konec->setProperty("kavlenAnchor", QPoint(80, 30));
    window->FixAnchors();
    EXPECT_FALSE(window->Konec->property("kavlenAnchor").isValid());
    delete window;
}

TEST(ListBoxDialog, TheSecondLayoutPutsTheVisibleButtonsInOneRowUnderTheList) {
    TListBoxDialog2 window(nullptr);
    // The window is never shown in this test, so isVisible() is false for all its buttons. The
    // layout has to tell this one apart by its explicit hide().
    window.Pokyny->hide();
    window.SetCollection(new LineList({"a"}));
    window.SetHeading("Číslo      Název"_win);
    window.FitHeight();
    window.FitClientWidth();
    std::vector<QPushButton*> row{window.Oprava, window.Nova, window.Ruseni, window.Nabidka,
                                  window.Konec};
    const int margin = window.ListBox->x();
    int left = margin;
    for (QPushButton* button : row) {
        EXPECT_EQ(button->x(), left) << button->objectName().toStdString();
        // Counted up from the bottom: 19 pixels of status bar, the button margin, then the button
        // itself.
        EXPECT_EQ(button->y(), window.height() - 19 - window.ButtonMargin - button->height());
        left += button->width() + margin;
    }
    EXPECT_LE(window.ListBox->geometry().bottom(), window.Konec->y());
    EXPECT_EQ(window.width(), window.Konec->geometry().right() + 1 + margin);
    EXPECT_EQ(window.Layout, 2);
}

// An agenda's window: its own layout, a designed button hidden and one added.
class AgendaWindow : public TListBoxDialog {
public:
    AgendaWindow() : TListBoxDialog(nullptr) {}
    void ChooseLayout() override { Layout = 2; }
    void SetupControls() override {
        Pokyny->hide();
        // In layout 2 the place given here does not last: the button ends up in the row to the
        // right of Konec, as the test below checks. Tisk is null until SetupControls has run.
        Tisk = AddButton("&Tisk"_kam, 400, 0);
    }
    QPushButton* Tisk = nullptr;
};

TEST(ListBoxDialog, ADerivedWindowRunsItsOwnLayoutAndControlsBeforeItIsShown) {
    auto* window = new AgendaWindow;
    window->SetCollection(new LineList({"a", "b"}));
    window->SetHeading("Číslo      Název"_win);
    bool checked = false;
    // Registered before ExecuteDialog, which does not return until the window closes. The checks
    // run inside the modal loop, and checked proves that they ran at all.
    testing::OnNextModal([&checked](QWidget* modal) {
        auto& shown = *static_cast<AgendaWindow*>(modal);
        EXPECT_EQ(shown.Layout, 2);
        EXPECT_FALSE(shown.Pokyny->isVisible());
        // One row under the list: Oprava first, the added button last, no gap
        // where Pokyny was.
        const int margin = shown.ListBox->x();
        EXPECT_EQ(shown.Oprava->x(), margin);
        EXPECT_LE(shown.ListBox->geometry().bottom(), shown.Konec->y());
        EXPECT_NE(shown.Tisk, nullptr);
        if (shown.Tisk) {
            EXPECT_EQ(shown.Tisk->y(), shown.Oprava->y());
            EXPECT_EQ(shown.Tisk->x(), shown.Konec->geometry().right() + 1 + margin);
        }
        checked = true;
        modal->close();
    });
    EXPECT_EQ(ExecuteDialog(window), kModalCancel);
    EXPECT_TRUE(checked);
}

TEST(ListBoxDialog, TheDialogRunnerScalesAListWindowByTheProgramScale) {
    const std::int16_t savedScale = ScaleBy;
    // A global that later tests also see, so it is put back right after the dialog and before the
    // checks.
    ScaleBy = 160;
    TListBoxDialog* window =
        CreateListBoxDialog(nullptr, "Sklady"_kam, new LineList({"a", "b"}), "Číslo"_kam);
    int scale = 0;
    int fontPixels = 0;
    testing::OnNextModal([&](QWidget* modal) {
        auto& shown = *static_cast<TListBoxDialog*>(modal);
        // Copied out while the window is open; after ExecuteDialog the test no longer touches it.
        scale = shown.Scale;
        fontPixels = shown.ListBox->font().pixelSize();
        modal->close();
    });
    ExecuteDialog(window);
    ScaleBy = savedScale;
    EXPECT_EQ(scale, 160);
    // 12 * 160 / 100 is 19.2, which becomes 19 whole pixels.
    EXPECT_EQ(fontPixels, 19);  // 12 pixels at 160 percent
}

// A window with a popup menu that notes its clicks.
class MenuWindow : public TListBoxDialog {
public:
    MenuWindow() : TListBoxDialog(nullptr) {}
    // Notes the sender's object name, so items and buttons need a name set before they are
    // triggered.
    void MenuItemClick(QObject* sender) override {
        clicked.push_back(sender->objectName().toStdString());
    }
    std::vector<std::string> clicked;
};

TEST(ListBoxDialog, ARightClickSelectsTheRowAndThePopupMenuItemsReachMenuItemClick) {
    MenuWindow window;
    window.SetCollection(new LineList({"a", "b", "c"}));
    // There are three lines to work on, but the base window has no popup menu, and without one the
    // button stays off.
    EXPECT_FALSE(window.Nabidka->isEnabled());
    auto* menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Tisk"))->setObjectName(QStringLiteral("mnTisk"));
    QMenu* more = menu->addMenu(QStringLiteral("Další"));
    more->addAction(QStringLiteral("Export"))->setObjectName(QStringLiteral("mnExport"));
    window.SetPopupMenu(menu);
    EXPECT_TRUE(window.Nabidka->isEnabled());
    ASSERT_TRUE(testing::ShowActive(&window));

    const QRect third = window.ListBox->visualRect(window.ListBox->model()->index(2, 0));
    // The row's rectangle is in viewport coordinates while the event goes to the window, so the
    // point is mapped to the window and, for the event's global position, to the screen.
    const QPoint at = window.ListBox->viewport()->mapTo(&window, third.center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
    QApplication::sendEvent(&window, &click);
    EXPECT_EQ(window.CurrentIndex(), 2);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    for (QAction* action : menu->actions()) {
        // Skips the entry that only opens the submenu; the submenu's own item is triggered
        // separately below to show that nested items are connected too.
        if (!action->menu()) action->trigger();
    }
    more->actions().at(0)->trigger();
    EXPECT_EQ(window.clicked, (std::vector<std::string>{"mnTisk", "mnExport"}));
}

TEST(ListBoxDialog, AnAddedButtonReachesMenuItemClickAlsoByItsHotKey) {
    MenuWindow window;
    window.SetCollection(new LineList({"a", "b"}));
    QPushButton* print = window.AddButton("&Tisk"_kam, 289, 100);
    print->setObjectName(QStringLiteral("Tisk"));
    ASSERT_TRUE(testing::ShowActive(&window));
    window.FocusList();
    // The list finds nothing for "t", so the letter falls through to the button whose caption has
    // it as hot key. The mouse click then adds the second "Tisk".
    QTest::keyClick(window.ListBox, Qt::Key_T);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(window.clicked, (std::vector<std::string>{"Tisk", "Tisk"}));

    std::vector<int> commands;
    // Set only after the window is active, so commands sent by the activation are not in the list
    // and it holds just the button's 330.
    window.OnCommand = [&commands](int command, TListBoxDialog&) {
        commands.push_back(command);
        return true;
    };
    print->setProperty("tag", 330);
    window.NewButtonClick(print);
    EXPECT_EQ(commands, (std::vector<int>{330}));
    EXPECT_EQ(window.CurrentItem(), window.GetCollection()->At(0));
    EXPECT_TRUE(window.IsSelected(0));
    EXPECT_FALSE(window.IsSelected(1));
}

TEST(ListBoxDialog, CtrlAltSpaceShowsTheGeometry) {
    TListBoxDialog window(nullptr);
    window.SetCollection(new LineList({"a"}));
    ASSERT_TRUE(testing::ShowActive(&window));
    const std::string geometry = window.GeometryText();
    for (const char* label : {"Form.Top", "ListBox.Height", "Nadpis.Width", "Nadpis.Font.Size",
                              "ListBox.Font.Height", "ListBox.ItemHeight"}) {
        EXPECT_NE(geometry.find(label), std::string::npos) << label;
    }
    // The label has 18 characters and is padded to 20, so two blanks stand before the value 16.
    EXPECT_NE(geometry.find("ListBox.ItemHeight  16"), std::string::npos);
    QString title;
    // Has to be in place before the key press, because the viewer opens as a modal window and must
    // be closed for keyClick to return.
    testing::OnNextModal([&title](QWidget* modal) {
        title = modal->windowTitle();
        modal->close();
    });
    QTest::keyClick(window.ListBox, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(title, QString::fromUtf8("Zobrazení parametrů"));
}

}  // namespace
}  // namespace kavlen
