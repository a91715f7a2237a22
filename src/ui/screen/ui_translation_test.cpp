/*
 * Checks the translation of menus, labels, list boxes and radio groups against a test string
 * library. The fixture copies that one file under the names of both the base and the program
 * library, switches to English, loads them and builds a menu whose tags become the lookup numbers.
 * Expected captions such as "StrLang 1/10" spell out group and number, so a wrong key can be read
 * straight from a failure. Directory, language and libraries are global, so TearDown puts them
 * back.
 */
#include "ui/screen/ui_translation.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <filesystem>
#include <memory>

#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

QAction* AddItem(QMenu* menu, const QString& caption, int tag) {
    QAction* item = menu->addAction(caption);
    item->setData(tag);
    return item;
}

// A main menu: "Soubor" (tag 10) with "Otevřít" (11), a separator and the
// sub-menu "Další" (12) holding "Konec" (13); then "Nápověda" (20).
class UiTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(KAVLEN_TEST_STRING_LIBRARY, tmp_.File(kBaseStringsFile));
        fs::copy_file(KAVLEN_TEST_STRING_LIBRARY, tmp_.File(kProgStringsFile));
        saved_ = ProgramDirectory;
        // The directory has to be set before the load calls, which take no path of their own.
        ProgramDirectory = tmp_.Path() + "/";
        UILanguage = 1;
        LoadBaseStrings();
        LoadProgStrings();
        ASSERT_TRUE(ProgStringsLoaded());

        file_ = bar_.addMenu(QStringLiteral("Soubor"));
        // A menu's tag sits on its menuAction(), the QAction that the menu bar lists and that
        // TranslateMenuTree receives.
        file_->menuAction()->setData(10);
        open_ = AddItem(file_, QStringLiteral("Otevřít"), 11);
        separator_ = file_->addSeparator();
        more_ = file_->addMenu(QStringLiteral("Další"));
        more_->menuAction()->setData(12);
        end_ = AddItem(more_, QStringLiteral("Konec"), 13);
        help_ = bar_.addMenu(QStringLiteral("Nápověda"));
        help_->menuAction()->setData(20);
    }
    void TearDown() override {
        FreeBaseStrings();
        FreeProgStrings();
        UILanguage = 0;
        ProgramDirectory = saved_;
    }

    testing::TempDir tmp_;
    std::string saved_;
    QMenuBar bar_;
    // The menus and actions belong to bar_ and to each other as Qt children; these pointers only
    // give the tests access and are not deleted.
    QMenu* file_ = nullptr;
    QMenu* more_ = nullptr;
    QMenu* help_ = nullptr;
    QAction* open_ = nullptr;
    QAction* separator_ = nullptr;
    QAction* end_ = nullptr;
};

TEST_F(UiTranslationTest, MainMenuTreeByCommandTag) {
    // The count limits top-level items only: with 1, "Soubor" is translated down to "Konec" in its
    // sub-menu, while "Nápověda" stays.
    TranslateMainMenu(&bar_, 1);
    EXPECT_EQ(file_->title(), QStringLiteral("StrLang 1/10"));
    EXPECT_EQ(open_->text(), QStringLiteral("StrLang 1/11"));
    EXPECT_TRUE(separator_->text().isEmpty());
    EXPECT_EQ(more_->title(), QStringLiteral("StrLang 1/12"));
    EXPECT_EQ(end_->text(), QStringLiteral("StrLang 1/13"));
    EXPECT_EQ(help_->title(), QStringLiteral("Nápověda")) << "beyond the count";
}

TEST_F(UiTranslationTest, PopupMenuCountsItemsAndSkipsSeparators) {
    QMenu popup;
    QAction* line = popup.addSeparator();
    QAction* first = AddItem(&popup, QStringLiteral("první"), 3);
    QAction* second = AddItem(&popup, QStringLiteral("druhý"), 4);
    TranslatePopupMenu(5, &popup, 0);
    EXPECT_EQ(first->text(), QStringLiteral("první"));
    // The separator takes the first of the two places, so only "první" is reached and "druhý"
    // keeps its caption.
    TranslatePopupMenu(5, &popup, 2);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(first->text(), QStringLiteral("StrLang 5/3"));
    EXPECT_EQ(second->text(), QStringLiteral("druhý"));
    TranslateMenuItem(99, second);
    EXPECT_EQ(second->text(), QStringLiteral("druhý")) << "a key the library does not know";
    // A list window's item keeps its tag in the "tag" property.
    QAction* listItem = popup.addAction(QStringLiteral("třetí"));
    // No data() is set on this item, so the lookup falls back to the property and asks for number
    // 501.
    listItem->setProperty("tag", 501);
    TranslateMenuItem(6, listItem);
    EXPECT_EQ(listItem->text(), QStringLiteral("StrLang 6/501"));
}

TEST_F(UiTranslationTest, LabelsListsAndRadioGroups) {
    QLabel label(QStringLiteral("Částka"));
    TranslateLabel(4, 2, &label);
    EXPECT_EQ(label.text(), QStringLiteral("StrLang 4/2"));

    QListWidget list;
    list.addItems(
        {QStringLiteral("á"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    // The empty second field keeps "b", and "d" stays although "Rest" stands fourth, with no
    // semicolon after it. The radio text below behaves differently: its last field, "No", is used.
    TranslateListBoxItems(9, 1, &list);  // "First;;Third;Rest"
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("First"));
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("b"));
    EXPECT_EQ(list.item(2)->text(), QStringLiteral("Third"));
    EXPECT_EQ(list.item(3)->text(), QStringLiteral("d"));

    // The buttons are children of box, which deletes them; QButtonGroup does not own its buttons.
    QWidget box;
    QButtonGroup radio;
    auto* yes = new QRadioButton(QStringLiteral("Ano"), &box);
    auto* no = new QRadioButton(QStringLiteral("Ne"), &box);
    auto* maybe = new QRadioButton(QStringLiteral("Možná"), &box);
    radio.addButton(yes);
    radio.addButton(no);
    radio.addButton(maybe);
    // Two fields for three buttons: the third has no text of its own and keeps "Možná".
    TranslateRadioItems(5, 1, &radio);  // "Yes;No"
    EXPECT_EQ(yes->text(), QStringLiteral("Yes"));
    EXPECT_EQ(no->text(), QStringLiteral("No"));
    EXPECT_EQ(maybe->text(), QStringLiteral("Možná"));
}

TEST_F(UiTranslationTest, CzechInterfaceChangesNothing) {
    // The libraries stay loaded from SetUp, so the unchanged captions come from the language
    // setting alone.
    UILanguage = 0;
    TranslateMainMenu(&bar_, 2);
    EXPECT_EQ(file_->title(), QStringLiteral("Soubor"));
    EXPECT_EQ(open_->text(), QStringLiteral("Otevřít"));
    EXPECT_EQ(end_->text(), QStringLiteral("Konec"));
    QLabel label(QStringLiteral("Částka"));
    TranslateLabel(4, 2, &label);
    EXPECT_EQ(label.text(), QStringLiteral("Částka"));
}

}  // namespace
}  // namespace kavlen
