/*
 * Tests the index tree from its file format to the search it starts in the opener. The fixture
 * moves each test into its own directory, because the window opens "Index.Dat" by a relative name.
 * Tests write that file, open a window directly, through OpenIndexWindow or from a look-up window,
 * drive its actions, and compare the nodes, the saved bytes or what the opener was asked to find.
 * Input boxes are answered by a script, with each answer queued before the action that opens the
 * box.
 */
#include "ui/dialogs/item_index_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::ShowActive;
using testing::WriteFileBytes;

// The tree of the examples, in the file's bytes (CP1250).
const std::string kTree =
    "Index\r\n\t01 Potraviny\r\n\t\t010 Pečivo\r\n\t\t015 Mléčné výrobky\r\n\t02 Nápoje\r\n"_win;

// Runs each test in a fresh current directory, where "Index.Dat" lives.
class IndexTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a null buffer getcwd allocates the result itself, so it is freed once copied.
        char* old = ::getcwd(nullptr, 0);
        oldDir_ = old;
        std::free(old);
        ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    }
    // Leaves the directory before dir_ is destroyed, and puts back the one the next test starts
    // from.
    void TearDown() override { ASSERT_EQ(::chdir(oldDir_.c_str()), 0); }

    std::string File() const { return ReadFileBytes(dir_.File("Index.Dat")); }
    void Write(const std::string& bytes) const { WriteFileBytes(dir_.File("Index.Dat"), bytes); }
    // The node with the text (CP1250) at any depth.
    static QTreeWidgetItem* Node(TIndexPol& window, const std::string& text) {
        // Goes through the tree depth first, so the first of several equal texts is found.
        for (QTreeWidgetItemIterator it(window.TreeView1); *it; ++it) {
            if (TIndexPol::NodeText(*it) == text) return *it;
        }
        return nullptr;
    }

    testing::TempDir dir_;
    std::string oldDir_;
};

TEST_F(IndexTreeTest, TheFileReadsAndWritesBackByteForByte) {
    // Brothers in this tree already stand in text order. FormCreate's sorting therefore moves
    // nothing, and the saved file can be compared byte for byte.
    EXPECT_EQ(ParseIndexTree(kTree), (std::vector<IndexTreeLine>{{0, "Index"},
                                                                 {1, "01 Potraviny"},
                                                                 {2, "010 Pečivo"_win},
                                                                 {2, "015 Mléčné výrobky"_win},
                                                                 {1, "02 Nápoje"_win}}));
    EXPECT_EQ(FormatIndexTree(ParseIndexTree(kTree)), kTree);
    // LF line ends, empty lines and a line too deep are taken as they can be.
    EXPECT_EQ(ParseIndexTree("Index\n\n\t\t\t01 A\n\t\t\n"),
              (std::vector<IndexTreeLine>{{0, "Index"}, {1, "01 A"}}));

    Write(kTree);
    auto* window = new TIndexPol(nullptr);
    window->FormCreate();
    EXPECT_EQ(TIndexPol::NodeText(window->TopNode), "Index");
    EXPECT_TRUE(window->TopNode->isExpanded());
    EXPECT_EQ(window->TreeLines(), ParseIndexTree(kTree));
    // Empties the file behind the window's back, so the comparison below can only succeed if
    // closing wrote the tree again.
    Write("");
    QTest::mouseClick(window->OKButton, Qt::LeftButton);
    EXPECT_EQ(File(), kTree);
    // done() has only scheduled the deletion. Deleting the window here is allowed, and Qt drops
    // the pending event with it.
    delete window;
}

TEST_F(IndexTreeTest, WithoutAFileTheTreeIsTheTopNodeAndClosingWritesIt) {
    auto* window = new TIndexPol(nullptr);
    window->FormCreate();
    EXPECT_EQ(window->TreeLines(), (std::vector<IndexTreeLine>{{0, "Index"}}));
    // done() is protected in TIndexPol, so the tests close through reject(), which calls the
    // override.
    window->reject();
    EXPECT_EQ(File(), "Index\r\n");
    delete window;
}

TEST_F(IndexTreeTest, NodesAreAddedTrimmedInOrderAndTheTopNodeStays) {
    Write(kTree);
    MessageBoxScript script;
    auto* window = new TIndexPol(nullptr);
    window->FormCreate();
    window->TreeView1->setCurrentItem(window->TopNode);
    script.AnswerInput(kResultOk, "  00 Akce  ");
    window->mnConCat->trigger();
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(script.InputBoxes()[0].caption, "Přidání položky"_win);
    EXPECT_EQ(script.InputBoxes()[0].prompt, "Označení:"_win);
    // "00 Akce" has lost its outer blanks and sorts before "01 Potraviny", so it is child 0
    // although it was added last.
    EXPECT_EQ(TIndexPol::NodeText(window->TopNode->child(0)), "00 Akce");
    EXPECT_EQ(window->TopNode->childCount(), 3);
    // Cancel or blanks add nothing.
    script.AnswerInput(kResultCancel, "99 Nic");
    window->mnConCat->trigger();
    script.AnswerInput(kResultOk, "   ");
    window->mnConCat->trigger();
    EXPECT_EQ(window->TopNode->childCount(), 3);

    // The top node is neither deleted nor renamed.
    window->mnDel->trigger();
    // The actions are still enabled, since no context menu was opened to disable them. This
    // exercises the checks inside DeleteNode and RenameNode.
    window->mnRen->trigger();
    // The three boxes all came from adding, so renaming the top node did not even ask.
    EXPECT_EQ(script.InputBoxes().size(), 3u);
    EXPECT_EQ(TIndexPol::NodeText(window->TopNode), "Index");

    // Renaming to the same or an empty text changes nothing; a new text does.
    QTreeWidgetItem* drinks = Node(*window, "02 Nápoje"_win);
    ASSERT_NE(drinks, nullptr);
    window->TreeView1->setCurrentItem(drinks);
    script.AnswerInput(kResultOk, "");
    window->mnRen->trigger();
    EXPECT_EQ(script.InputBoxes().back().value, "02 Nápoje"_win);  // offered as it stands
    script.AnswerInput(kResultOk, "02 Nápoje"_win);
    window->mnRen->trigger();
    EXPECT_EQ(TIndexPol::NodeText(drinks), "02 Nápoje"_win);
    script.AnswerInput(kResultOk, "02 Nápoje a lihoviny"_win);
    window->mnRen->trigger();
    EXPECT_EQ(TIndexPol::NodeText(drinks), "02 Nápoje a lihoviny"_win);

    // A deleted node goes with its subtree.
    window->TreeView1->setCurrentItem(Node(*window, "01 Potraviny"));
    window->mnDel->trigger();
    window->reject();
    delete window;
    // "01 Potraviny" took 010 and 015 with it, and the nodes left are written in text order.
    EXPECT_EQ(File(), "Index\r\n\t00 Akce\r\n\t02 Nápoje a lihoviny\r\n"_win);

    // Reopened, the tree is the same.
    auto* again = new TIndexPol(nullptr);
    again->FormCreate();
    EXPECT_EQ(again->TreeLines(), ParseIndexTree(File()));
    // Deleted without done(), so this window does not write the file.
    delete again;
}

// Look-up lines keyed by five-character group codes.
class Groups : public TLookupColl {
public:
    Groups() : TLookupColl(30, 1, 5) {
        for (const char* line : {"01010 Rohlíky", "01015 Mléko", "01020 Sýry", "02000 Voda"}) {
            Insert(new std::string(line));
        }
        IncrementalSearch = true;
        IndexPanel = true;
    }
};

TEST_F(IndexTreeTest, FindJoinsTheCodesAndMovesTheLookupWindowThere) {
    Write(kTree);
    Groups groups;
    TLookupWin lookup(nullptr, groups);
    ASSERT_TRUE(ShowActive(&lookup));
    QTest::mouseClick(lookup.IndexSwitch, Qt::LeftButton);
    // The index window is a child of the window that opened it, which is how it can be found here.
    auto* index = lookup.findChild<TIndexPol*>();
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->isVisible());
    EXPECT_EQ(index->frameGeometry().right(), lookup.frameGeometry().right());
    EXPECT_EQ(index->frameGeometry().top(), lookup.frameGeometry().top());
    QTreeWidgetItem* milk = Node(*index, "015 Mléčné výrobky"_win);
    ASSERT_NE(milk, nullptr);
    // "Index" has no blank and adds nothing, then "01" and "015" join to the five characters that
    // begin "01015 Mléko".
    EXPECT_EQ(index->SearchTextOf(milk), "01015");
    index->TreeView1->setCurrentItem(milk);
    Write("");
    QTest::mouseClick(index->Find, Qt::LeftButton);
    // "01015 Mléko" is the second line of Groups, at index 1.
    EXPECT_EQ(lookup.SelectedIndex(), 1);
    EXPECT_EQ(lookup.TypedText, "01015");
    EXPECT_FALSE(index->isVisible());
    EXPECT_EQ(File(), kTree);  // closing saved it
}

// A list whose search notes what it was asked for.
class SearchedList : public TAccessCollection {
public:
    SearchedList() : TAccessCollection(10, 10) {}
    bool SearchText(std::string_view text) override {
        asked = text;
        FoundIndex = 0;
        return true;
    }
    std::string asked;
};

TEST_F(IndexTreeTest, FindInAListWindowIsRememberedForItsNextActivation) {
    Write(kTree);
    TListBoxDialog list(nullptr);
    auto* lines = new SearchedList;
    list.SetCollection(lines);
    // Differs from the 0 that SearchedList reports, so the last check shows that the search result
    // replaced it.
    list.SavedIndex = 5;
    TIndexPol* index = OpenIndexWindow(&list);
    ASSERT_NE(index, nullptr);
    index->TreeView1->setCurrentItem(Node(*index, "01 Potraviny"));
    index->FindClick();
    EXPECT_EQ(lines->asked, "01");
    EXPECT_EQ(list.SavedIndex, 0);
}

TEST_F(IndexTreeTest, FindGoesToItsOwnOpenerAfterAnotherOpenerHasClosed) {
    Write(kTree);
    TListBoxDialog list(nullptr);
    auto* lines = new SearchedList;
    list.SetCollection(lines);
    TIndexPol* first = OpenIndexWindow(&list);
    ASSERT_NE(first, nullptr);
    {
        // A look-up window opens an index of its own and closes, taking it along.
        Groups groups;
        auto* lookup = new TLookupWin(nullptr, groups);
        // This call points IndexOpener at the look-up window, while first->Opener still names the
        // list.
        ASSERT_NE(OpenIndexWindow(lookup), nullptr);
        // Deletes the second index window too, as its child, and the QPointer in IndexOpener turns
        // null.
        delete lookup;
    }
    EXPECT_EQ(IndexOpener, nullptr);
    first->TreeView1->setCurrentItem(Node(*first, "01 Potraviny"));
    first->FindClick();
    // The global opener is gone by now, so the text can only have come through the window's own
    // Opener.
    EXPECT_EQ(lines->asked, "01");
}

}  // namespace
}  // namespace kavlen
