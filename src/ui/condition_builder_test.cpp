#include "ui/condition_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <climits>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;
using testing::ShowActive;

// A record with a named text field and a number, offered to the builder.
struct Item {
    ShortString<20> name;
    std::int32_t count = 0;
};

class ConditionBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
        fields_ = NewCondField("Název zboží"_kam, 'S', item_.name,
                               NewCondField("Počet kusů"_kam, 'L', &item_.count));
    }
    void TearDown() override {
        delete ConditionBuilder;
        ConditionBuilder = nullptr;
        DoneCondition(ActiveCondition);
        ASSERT_EQ(chdir(cwd_), 0);
    }

    static void Key(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
    static void Enter(QWidget* w) { Key(w, Qt::Key_Return); }
    static void Pick(QListWidget* list, int row) {
        list->setCurrentRow(row);
        Enter(list);
    }
    // Field, relation, value and link of one line, entered from the field list on.
    static void EnterTerm(TGenerPodminku& b, int field, int relation, std::string_view screenValue,
                          int link) {
        ASSERT_TRUE(b.ONazvy->hasFocus());
        Pick(b.ONazvy, field);
        Pick(b.OAriOp, relation);
        ASSERT_TRUE(b.OKonst->hasFocus());
        b.OKonst->selectAll();
        testing::TypeScreenText(b.OKonst, screenValue);
        Enter(b.OKonst);
        Pick(b.OLogOp, link);
        ASSERT_TRUE(b.SlozPodm->hasFocus());
    }
    static QString Line(const TGenerPodminku& b, int row) { return b.SlozPodm->item(row)->text(); }
    bool Holds(std::string_view name, std::int32_t count) {
        item_.name = name;
        item_.count = count;
        return EvalActiveCondition();
    }

    char cwd_[PATH_MAX] = {};
    testing::TempDir dir_;
    Item item_;
    CondFieldList fields_;
    MessageBoxScript boxes_;
};

TEST_F(ConditionBuilderTest, BuildsStoresAndReloadsACondition) {
    TGenerPodminku*& builder = NewConditionBuilder("Výběr zboží"_kam, fields_.get(), 5);
    ASSERT_EQ(builder, ConditionBuilder);
    TGenerPodminku& b = *builder;
    EXPECT_EQ(b.windowTitle(), ScreenToQString("Výběr zboží"_win));
    ASSERT_EQ(b.ONazvy->count(), 2);
    EXPECT_EQ(b.ONazvy->item(1)->text(), ScreenToQString("Počet kusů"_win));
    ASSERT_EQ(b.SlozPodm->count(), 1);
    ASSERT_TRUE(ShowActive(&b));
    b.ONazvy->setFocus();

    // Počet >= 12 a Název = "Kůň" (the text: begins with)
    EnterTerm(b, 1, 5, "12", 1);
    ASSERT_EQ(b.SlozPodm->count(), 2);
    const std::string first = std::string("Počet kusů          "_kam) + std::string(8, ' ') +
                              ">=" + std::string(8, ' ') + "12" + std::string(23, ' ') + "a";
    EXPECT_EQ(b.TermLine(0), first);
    EXPECT_EQ(Line(b, 0), ScreenToQString(FileToScreen(first)));
    EXPECT_EQ(b.SlozPodm->currentRow(), 1) << "entering the list selects its empty line";
    Enter(b.SlozPodm);  // incomplete: the window stays open, the focus goes round
    EXPECT_TRUE(b.isVisible());
    EnterTerm(b, 0, 0, "Kůň"_win, 0);
    EXPECT_TRUE(b.ConditionComplete());
    EXPECT_EQ(b.TermLine(1).substr(0, 20), "Název zboží         "_kam);
    EXPECT_EQ(b.TermLine(1).substr(38, 15), ScreenToInput("Kůň"_win) + std::string(12, ' '));
    EXPECT_EQ(b.TermLine(1).size(), 64u);

    Enter(b.SlozPodm);  // the empty line of a complete condition: stored, closed with 1
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.result(), 1);
    const std::string file = testing::ReadFileBytes(dir_.File("Condit.005"));
    ASSERT_EQ(file.size(), 2u + 2 * kCondTermStreamSize);
    EXPECT_EQ(file.substr(0, 2), std::string("\x66\x00", 2));
    EXPECT_TRUE(Holds("Kůň bílý"_kam, 12));
    EXPECT_FALSE(Holds("Kůň bílý"_kam, 11));
    EXPECT_FALSE(Holds("Koza"_kam, 20));
    const std::vector<TCondTerm> built = *ActiveCondition.terms;
    delete builder;
    builder = nullptr;
    DoneCondition(ActiveCondition);

    // Next time "&Poslední podm." brings it back, run as the callers run it.
    std::int16_t result = 0;
    OnNextModal([&](QWidget* modal) {
        auto* again = qobject_cast<TGenerPodminku*>(modal);
        ASSERT_NE(again, nullptr);
        again->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(again));
        again->LastPodm->click();
        EXPECT_TRUE(again->SlozPodm->hasFocus());
        ASSERT_EQ(again->SlozPodm->count(), 3);
        EXPECT_EQ(again->SlozPodm->item(0)->text(), ScreenToQString(FileToScreen(first)));
        EXPECT_EQ(again->SlozPodm->currentRow(), 2);
        Enter(again->SlozPodm);
    });
    result = ExecuteDialog(NewConditionBuilder("Výběr zboží"_kam, fields_.get(), 5));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ConditionBuilder, nullptr);
    EXPECT_EQ(*ActiveCondition.terms, built) << "the parsed values are the stored ones";
}

TEST_F(ConditionBuilderTest, RefusedValueKeepsTheFocusAndEscCancels) {
    TGenerPodminku& b = *NewConditionBuilder("Výběr"_kam, fields_.get(), 10);
    ASSERT_TRUE(ShowActive(&b));
    b.ONazvy->setFocus();
    Pick(b.ONazvy, 1);
    Pick(b.OAriOp, 0);
    b.OKonst->selectAll();
    testing::TypeScreenText(b.OKonst, "12x");
    Enter(b.OKonst);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Požadována číselná konstanta!"_win);
    EXPECT_TRUE(b.OKonst->hasFocus());
    // The term shows the refused text until it is corrected.
    EXPECT_NE(Line(b, 0).indexOf(QStringLiteral("12x")), -1) << Line(b, 0).toStdString();
    // "&Výmaz podmínky" acts only when the composed condition was entered last.
    b.RusPodminku->click();
    EXPECT_EQ(ActiveCondition.terms->size(), 1u);
    Key(b.OKonst, Qt::Key_Escape);
    EXPECT_EQ(b.result(), 2);
    EXPECT_EQ(ActiveCondition.terms->size(), 1u) << "the terms stay for the caller to free";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.File("Condit.010"))));
}

// F1 on any control shows the builder's help topic.
TEST_F(ConditionBuilderTest, F1ShowsTheBuildersHelpTopic) {
    std::vector<int> asked;
    HelpCalls.showHelp = [&asked](int context) { asked.push_back(context); };
    TGenerPodminku& b = *NewConditionBuilder("Výběr"_kam, fields_.get(), 10);
    ASSERT_TRUE(ShowActive(&b));
    b.ONazvy->setFocus();
    Key(b.ONazvy, Qt::Key_F1);
    Pick(b.ONazvy, 1);
    Pick(b.OAriOp, 0);
    Key(b.OKonst, Qt::Key_F1);
    HelpCalls.showHelp = nullptr;
    EXPECT_EQ(asked, (std::vector<int>{10006, 10006}));
}

TEST_F(ConditionBuilderTest, EmptyLineOfAFinishedConditionStartsANewTerm) {
    TGenerPodminku& b = *NewConditionBuilder("Výběr"_kam, fields_.get(), 7);
    ASSERT_TRUE(ShowActive(&b));
    b.ONazvy->setFocus();
    EnterTerm(b, 1, 4, "3", 0);  // Počet > 3, konec
    ASSERT_TRUE(b.ConditionComplete());
    // Leaving the composed condition on a term line shows that term above.
    Key(b.SlozPodm, Qt::Key_Up);
    Key(b.SlozPodm, Qt::Key_Tab);
    ASSERT_TRUE(b.ONazvy->hasFocus());
    EXPECT_EQ(b.OAriOp->currentRow(), 4);
    EXPECT_EQ(b.OKonst->text().trimmed(), QStringLiteral("3"));
    // With the empty line selected, choosing a field starts a second term
    // and links the first to it with "a".
    b.SlozPodm->setCurrentRow(1);
    Pick(b.ONazvy, 1);
    ASSERT_EQ(ActiveCondition.terms->size(), 2u);
    EXPECT_EQ((*ActiveCondition.terms)[0].link, kLinkAnd);
    EXPECT_EQ(b.SlozPodm->currentRow(), 1);
    Pick(b.OAriOp, 2);  // < 10, konec
    b.OKonst->selectAll();
    testing::TypeScreenText(b.OKonst, "10");
    Enter(b.OKonst);
    Pick(b.OLogOp, 0);
    EXPECT_TRUE(Holds("", 5));
    EXPECT_FALSE(Holds("", 10));
    EXPECT_FALSE(Holds("", 3));

    // A selected term line of the list entered last is deleted.
    b.SlozPodm->setCurrentRow(0);
    b.RusPodminku->click();
    ASSERT_EQ(ActiveCondition.terms->size(), 1u);
    EXPECT_EQ(b.SlozPodm->count(), 2);
    EXPECT_TRUE(b.SlozPodm->hasFocus());
    EXPECT_TRUE(Holds("", 3));
    EXPECT_FALSE(Holds("", 10));
    b.reject();
    EXPECT_EQ(b.result(), 2);
}

TEST_F(ConditionBuilderTest, LastConditionWithoutAFileLeavesOnlyTheEmptyLine) {
    TGenerPodminku& b = *NewConditionBuilder("Výběr"_kam, fields_.get(), 1234);
    ASSERT_TRUE(ShowActive(&b));
    b.LastPodm->click();
    EXPECT_EQ(b.SlozPodm->count(), 1);
    EXPECT_TRUE(ActiveCondition.terms->empty());
    // A file of mode 123 (the first three digits) with a term on a field the
    // caller does not offer: that term is dropped.
    TCondTerm good = NewCondTerm(ActiveCondition, 1);
    good.valueText = "7";
    good.value = ParseCondValue("7", 'L');
    TCondTerm bad = good;
    bad.fieldIndex = 5;
    ActiveCondition.terms = std::vector<TCondTerm>{bad, good};
    ASSERT_TRUE(StoreConditionFile(ActiveCondition, 123));
    ASSERT_TRUE(QFile::exists(QString::fromStdString(dir_.File("Condit.123"))));
    b.LastPodm->click();
    ASSERT_EQ(ActiveCondition.terms->size(), 1u);
    EXPECT_EQ(b.SlozPodm->count(), 2);
    EXPECT_EQ(ActiveCondition.terms->front(), good);
}

}  // namespace
}  // namespace kavlen
