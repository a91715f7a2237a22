#include "ui/list_box_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

// A list of text lines whose records are the lines themselves; it logs the
// protocol calls and counts the lines it is asked to draw.
class LineList : public TAccessCollection {
public:
    explicit LineList(std::vector<std::string> lines, bool* destroyed = nullptr)
        : TAccessCollection(10, 10), destroyed_(destroyed) {
        HoldStrings();
        for (auto& line : lines) AtInsert(Count(), new std::string(line));
    }
    ~LineList() override {
        if (destroyed_) *destroyed_ = true;
    }
    void FreeItem(Item item) override { FreeString(item); }
    void GetText(std::int32_t index, std::string& line) override {
        ++drawn;
        line = *ItemAt<std::string>(index);
    }
    std::int32_t RecordSize() override { return 16; }
    void SetNew(void* record) override {
        log.push_back("SetNew");
        std::memcpy(record, "new", 4);
    }
    void TakeOut(std::int32_t index, void* record) override {
        log.push_back("TakeOut " + *ItemAt<std::string>(index));
        std::strncpy(static_cast<char*>(record), ItemAt<std::string>(index)->c_str(), 15);
        AtFree(index);
    }
    void TakeIn(void* record) override {
        const std::string line(static_cast<const char*>(record));
        log.push_back("TakeIn " + line);
        AtInsert(std::min(std::max(Current, 0), Count()), new std::string(line));
    }
    bool ConfirmDelete(void* record) override {
        log.push_back("ConfirmDelete");
        return TAccessCollection::ConfirmDelete(record);
    }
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
    bool* destroyed_;
};

// The bound edit dialog: notes its runs and appends "!" to the record on OK.
struct DialogLog {
    std::vector<std::string> runs;
    bool answer = true;
};

DialogFactoryProc LoggingDialog(DialogLog& log) {
    class Run : public TAccessDialog {
    public:
        explicit Run(DialogLog& log) : log_(log) {}
        void SetNewRecord(bool isNew) override { isNew_ = isNew; }
        void SetData(const void* record, std::size_t) override { text_ = static_cast<const char*>(record); }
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
    return [&log](TAccessCollection&) { return std::make_unique<Run>(log); };
}

std::string Panel(QLabel* panel) { return panel->text().toStdString(); }

TEST(ListBoxDialog, EnterInsertAndDeleteRunTheCommandsThroughTheBoundDialog) {
    MessageBoxScript boxes;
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
    EXPECT_EQ(Panel(window.StatusPanel0), "2:4");
    EXPECT_FALSE(list->DialogFactory);  // handed over for the command only

    // Delete asks; No puts the line back, Yes keeps it out.
    list->log.clear();
    boxes.Answer(kResultNo);
    QTest::keyClick(window.ListBox, Qt::Key_Delete);
    EXPECT_EQ(list->log, (std::vector<std::string>{"TakeOut new!", "ConfirmDelete", "TakeIn new!"}));
    EXPECT_EQ(boxes.Boxes().back().text, "Opravdu zrušit ?"_win);
    EXPECT_EQ(list->Count(), 4);
    boxes.Answer(kResultYes);
    QTest::keyClick(window.ListBox, Qt::Key_Delete);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(window.ItemCount(), 3);
    EXPECT_EQ(dialogs.runs.size(), 2u);  // a delete opens no dialog

    // A cancelled edit still takes the record back in.
    dialogs.answer = false;
    list->log.clear();
    QTest::mouseClick(window.Oprava, Qt::LeftButton);
    EXPECT_EQ(list->log, (std::vector<std::string>{"TakeOut beta!", "TakeIn beta!"}));
}

TEST(ListBoxDialog, AnEmptyListOffersOnlyNew) {
    TListBoxDialog window(nullptr);
    window.SetCollection(new LineList({}));
    ASSERT_TRUE(testing::ShowActive(&window));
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
    EXPECT_EQ(window.CurrentIndex(), 2);
    EXPECT_EQ(Panel(window.StatusPanel1), "Hledej: bo");
    QTest::keyClick(window.ListBox, Qt::Key_Backspace);
    EXPECT_EQ(window.SearchBuffer, "b");
    QTest::keyClicks(window.ListBox, QStringLiteral("*e"));
    EXPECT_EQ(window.SearchPrefixLen, 1);
    EXPECT_EQ(window.CurrentIndex(), 1);
    window.SearchKeyPress(127);
    EXPECT_EQ(window.SearchBuffer, "b");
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
        window.SetCollection(second);
        EXPECT_TRUE(firstGone);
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
    EXPECT_LT(list->drawn, 200);
    window.FocusList();
    QTest::keyClick(window.ListBox, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(Panel(window.StatusPanel0), "65000:65000");
    EXPECT_LT(list->drawn, 400);
}

TEST(ListBoxDialog, ALockedWindowIgnoresCommandsKeysAndClosing) {
    TListBoxDialog window(nullptr);
    auto* list = new LineList({"a", "b"});
    window.SetCollection(list);
    int commands = 0;
    window.OnCommand = [&commands](int, TListBoxDialog&) { return ++commands, false; };
    ASSERT_TRUE(testing::ShowActive(&window));
    window.Locked = true;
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
    window.PostCommand(77);
    QApplication::processEvents();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 77), 1);
}

}  // namespace
}  // namespace kavlen
