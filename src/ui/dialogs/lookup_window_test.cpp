/*
 * Drives the look-up window with key strokes and clicks and checks the selection, the panel texts
 * and the modal result. The collection class used here logs what the window asks of it, so a test
 * sees both what is shown and what the collection was told. The window holds its collection by
 * reference, which is why the collection is declared first and outlives it. Events go to the list
 * box once the window has been shown. The last test goes the whole way from F4 in an input field
 * to the picked key in that field.
 */
#include "ui/dialogs/lookup_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/status_panel.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;
using testing::ShowActive;

// Unit codes right-aligned in columns 1 to 3, a name from column 5.
class Units : public TLookupColl {
public:
    // The lines are separate heap strings handed to the collection; nothing in this class deletes
    // them, apart from asking for FreeAll.
    explicit Units(const std::vector<std::string>& lines) : TLookupColl(20, 1, 3) {
        for (const std::string& line : lines) Insert(new std::string(line));
        Caption = "Měrné jednotky"_kam;
    }
    // Logs the command with the zero-based index of the selected line, so a test can tell that a
    // key ran its command exactly once and on which line.
    void KeyCommand(std::uint16_t& command, std::int32_t index) override {
        commands.push_back({command, index});
        if (command == 17) command = 17;
        // Closing is only requested here; the window does it after the call and ends with Cancel,
        // without touching Current.
        if (command == 99) CloseRequested = true;
    }
    // Names the last line, so with three lines the selection must land on index 2.
    void AfterKeyCommand(std::int32_t& index) override { index = Count() - 1; }
    void FilterButtonState(bool& visible, bool& enabled) override {
        visible = filterable;
        enabled = filterable;
    }
    // Keeps a copy of the text, because the window empties its typed text after filtering. The
    // lines are then replaced by a single one, which makes the effect visible as "1:1" in the
    // position panel.
    void ApplyFilter(std::string_view text) override {
        filtered = text;
        FreeAll();
        Insert(new std::string("  2 filtered"));
    }

    std::vector<std::pair<int, int>> commands;
    bool filterable = false;
    std::string filtered;
};

TEST(LookupWindow, AShortListShrinksToItsRowsAndListsOnlyTheFKeysUpToF8) {
    testing::MainWindowStandIn main(900, 700);
    Units units({"  1 kus", " 10 balení", "100 paleta"});
    // The arrays start at F2, so the index is the key number less 2: F5 is entry 3 and F9 is entry
    // 7.
    units.FKeyCommand[0] = 51;  // F2
    units.FKeyCaption[0] = "Nová"_kam;
    units.FKeyCommand[3] = 54;  // F5
    units.FKeyCaption[3] = "Ceník"_kam;
    units.FKeyCommand[7] = 58;  // F9
    units.FKeyCaption[7] = "Tisk"_kam;
    // Set before the window is built, which opens with this line selected. The index counts from 0
    // and the panel from 1, hence "2:3" below.
    units.Current = 1;
    TLookupWin window(&main.widget, units);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Měrné jednotky"));
    // F9 has a command and a caption and is still left out. Keys without a command leave no gap,
    // and three spaces stand before each entry.
    EXPECT_EQ(window.Klice->text(), QString::fromUtf8("   F2 - Nová   F5 - Ceník"));
    EXPECT_TRUE(window.Title->isHidden());  // no column heading
    const int frame = window.ListBox->frameWidth();
    // Three lines need three rows plus the frame at top and bottom; the hidden heading adds
    // nothing to the window's height.
    EXPECT_EQ(window.ListBox->height(), 2 * frame + 3 * window.RowHeight());
    EXPECT_EQ(window.height(), window.ListBox->height() + window.Klice->height() + 19);
    ASSERT_TRUE(ShowActive(&window));
    EXPECT_EQ(window.SelectedIndex(), 1);
    EXPECT_EQ(window.PositionText(), "2:3");
    const std::string geometry = window.GeometryText();
    // The labels are padded to 20 characters, so the number must follow directly after the blanks.
    EXPECT_NE(geometry.find("Form.CHeight        " + std::to_string(window.height())),
              std::string::npos);
    EXPECT_NE(geometry.find("StatBar.Width       " + std::to_string(window.width())),
              std::string::npos);

    // F9 runs its command although it is not listed; F3 has none.
    QTest::keyClick(window.ListBox, Qt::Key_F9);
    QTest::keyClick(window.ListBox, Qt::Key_F3);
    // A single entry proves that F3, which has no command yet, never reached KeyCommand.
    EXPECT_EQ(units.commands, (std::vector<std::pair<int, int>>{{58, 1}}));
    // A command answered 17 moves to the line AfterKeyCommand names.
    units.FKeyCommand[1] = 17;  // F3
    QTest::keyClick(window.ListBox, Qt::Key_F3);
    EXPECT_EQ(window.SelectedIndex(), 2);
    // A command that asks to close closes without a pick.
    units.FKeyCommand[2] = 99;  // F4
    QTest::keyClick(window.ListBox, Qt::Key_F4);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), kModalCancel);
    EXPECT_EQ(units.Current, 1);
}

TEST(LookupWindow, AWindowPastTheRightEdgeOfTheScreenMovesLeftUntilItFits) {
    testing::MainWindowStandIn main(900, 700);
    Units units({"  1 kus"});
    units.WinColumn = 250;
    TLookupWin window(&main.widget, units);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle on both sides, so equality means
    // flush with the edge, with no gap or overlap.
    EXPECT_EQ(window.frameGeometry().right(), screen.right());
    EXPECT_GE(window.frameGeometry().left(), 0);
    units.CenterVertically = true;
    units.WinRow = 30;
    TLookupWin centred(&main.widget, units);
    // With vertical centring the row is an offset added to the centred position: a frame 100 high
    // would start at 30 + 300 = 330.
    EXPECT_EQ(centred.frameGeometry().top(), 30 + (700 - centred.frameGeometry().height()) / 2);
}

TEST(LookupWindow, TypingSearchesIncrementallyAndEnterPicks) {
    Units units({"  1 kus", " 10 balení", " 12 tucet", "100 paleta"});
    units.IncrementalSearch = true;
    units.HotKeyHint = "F7=jiné"_kam;
    TLookupWin window(nullptr, units);
    ASSERT_TRUE(ShowActive(&window));
    // The keys arrive one by one, so the collection is searched for "1" and then for "12".
    QTest::keyClicks(window.ListBox, QStringLiteral("12"));
    EXPECT_EQ(window.SelectedIndex(), 2);
    EXPECT_EQ(window.TypedText, "12");
    // Tabs separate the panel's left, centre and right parts. The centre is empty here and the
    // hint goes to the right.
    EXPECT_EQ(window.SearchPanelText(), " Hledej: 12\t\tF7=jiné"_win);
    QTest::keyClick(window.ListBox, Qt::Key_Backspace);
    // Backspace searches again with the shortened text, so the selection goes back to the first
    // line.
    EXPECT_EQ(window.TypedText, "1");
    EXPECT_EQ(window.SelectedIndex(), 0);
    QTest::keyClick(window.ListBox, Qt::Key_Down);
    QTest::keyClick(window.ListBox, Qt::Key_Return);
    EXPECT_EQ(window.result(), kModalOk);
    EXPECT_EQ(units.Current, 1);

    // Without incremental search typing only collects the text.
    Units quiet({"  1 kus", " 10 balení"});
    TLookupWin still(nullptr, quiet);
    ASSERT_TRUE(ShowActive(&still));
    QTest::keyClicks(still.ListBox, QStringLiteral("10"));
    EXPECT_EQ(still.SelectedIndex(), 0);
    EXPECT_EQ(still.TypedText, "10");
    EXPECT_EQ(still.SearchPanelText(), "");
}

TEST(LookupWindow, EnterOnAnEmptyListIsACancel) {
    Units none({});
    // Current names a line that does not exist. The panel must show 0 for it, and Enter must not
    // report OK, since a caller would then read that line.
    none.Current = 0;
    TLookupWin window(nullptr, none);
    ASSERT_TRUE(ShowActive(&window));
    EXPECT_EQ(window.PositionText(), "0:0");
    QTest::keyClick(window.ListBox, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), kModalCancel);
    EXPECT_EQ(none.Current, 0);
}

TEST(LookupWindow, MarkedLinesHandTheirMarkerToTheRowColourAndLoseIt) {
    // The control characters at the line ends are the markers. They stand for the two ends of the
    // range 1 to 4, and the third line has none.
    Units units(
        {std::string("  1 kus") + char(28), std::string(" 10 balení") + char(31), " 12 tucet"});
    TLookupWin window(nullptr, units);
    std::vector<int> markers;
    window.RowColor = [&markers](int marker, const QColor& back) {
        markers.push_back(marker);
        return back;
    };
    ASSERT_TRUE(ShowActive(&window));
    // With neither a selection nor a current row, the marked first line is drawn as an ordinary
    // row too.
    window.ListBox->clearSelection();
    window.ListBox->setCurrentIndex({});
    // Grabbing paints the window at once, so the delegate has called the callback before the
    // checks run.
    window.grab();
    EXPECT_NE(std::find(markers.begin(), markers.end(), 4), markers.end());
    EXPECT_NE(std::find(markers.begin(), markers.end(), 1), markers.end());
    // Unmarked rows ask for their colour too, with marker 0.
    EXPECT_NE(std::find(markers.begin(), markers.end(), 0), markers.end());
}

TEST(LookupWindow, TheFilterButtonFiltersByTheTypedText) {
    Units units({"  1 kus", " 10 balení"});
    units.filterable = true;
    TLookupWin window(nullptr, units);
    ASSERT_TRUE(ShowActive(&window));
    ASSERT_TRUE(window.Filtr->isVisible());
    QTest::keyClicks(window.ListBox, QStringLiteral("ab"));
    QTest::mouseClick(window.Filtr, Qt::LeftButton);
    EXPECT_EQ(units.filtered, "ab");
    EXPECT_EQ(window.PositionText(), "1:1");
    // The collection would still allow the button, as filterable is unchanged; the window itself
    // has switched it off after filtering.
    EXPECT_FALSE(window.Filtr->isEnabled());
    EXPECT_EQ(window.TypedText, "");
}

// Lines whose hot key turns their order round.
class Reversible : public Units {
public:
    using Units::Units;
    // Insert places lines by this comparison, so the sign alone decides the order in which they
    // are stored.
    int Compare(Key key1, Key key2) override {
        return reversed ? -Units::Compare(key1, key2) : Units::Compare(key1, key2);
    }
    bool HotKeyPressed() override {
        // The flag must turn before the lines go back in, or they would be sorted the old way. The
        // lines are copied first because FreeAll empties the collection.
        reversed = !reversed;
        std::vector<std::string> lines;
        for (std::int32_t i = 0; i < Count(); ++i) lines.push_back(LineAt(i));
        FreeAll();
        for (const std::string& line : lines) Insert(new std::string(line));
        return true;
    }
    bool reversed = false;
};

TEST(LookupWindow, TheHotKeyRelocatesToTheSelectedKeyAndScalingWidensTheRows) {
    Reversible units({"  1 kus", " 10 balení", "100 paleta"});
    units.HotKey = 0x71;  // F2 with Ctrl
    units.HotShift = kCtrlKey;
    units.IncrementalSearch = true;
    units.KeySearch = true;
    TLookupWin window(nullptr, units);
    window.SetScale(150);
    // 11 pixels at 150 percent are 16.5, rounded up to 17.
    EXPECT_EQ(window.RowHeight(), 17 + 5);  // the 11-pixel font scaled, and 5
    EXPECT_EQ(window.TextTopOffset, 2);
    ASSERT_TRUE(ShowActive(&window));
    QTest::keyClick(window.ListBox, Qt::Key_Down);
    QTest::keyClicks(window.ListBox, QStringLiteral("1"));
    QTest::keyClick(window.ListBox, Qt::Key_F2);  // without Ctrl: not the hot key
    EXPECT_FALSE(units.reversed);
    QTest::keyClick(window.ListBox, Qt::Key_Down);
    // The selected key is " 10". The order turns to 100, 10, 1, so a window that fell back to the
    // first line would show index 0.
    QTest::keyClick(window.ListBox, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(units.reversed);
    EXPECT_EQ(units.LineAt(0), "100 paleta");
    EXPECT_EQ(window.SelectedIndex(), 1);  // " 10" is the second line now
    EXPECT_EQ(window.TypedText, "");
}

TEST(LookupWindow, F4InAnInputFieldPicksTheChosenLine) {
    TDialogSet dialog(nullptr, 16);
    auto* field = new TInpStr(&dialog);
    field->setGeometry(10, 10, 100, 22);
    field->SetTypItem(ioString);
    field->SetSizeInChars(3);
    auto units =
        std::make_unique<Units>(std::vector<std::string>{"  1 kus", " 10 balení", "100 paleta"});
    // Options are set while the test still owns the collection; after the move below, this pointer
    // is empty.
    units->IncrementalSearch = true;
    field->SetLookupColl(std::move(units));
    ASSERT_TRUE(ShowActive(&dialog));
    field->setFocus();
    std::string seen;
    // Must be registered before F4 is sent: the key click returns only when the modal window has
    // closed, and this handler is what closes it.
    OnNextModal([&seen](QWidget* modal) {
        auto* window = qobject_cast<TLookupWin*>(modal);
        ASSERT_NE(window, nullptr);
        QTest::keyClicks(window->ListBox, QStringLiteral("100"));
        seen = window->PositionText();
        QTest::keyClick(window->ListBox, Qt::Key_Return);
    });
    QTest::keyClick(field, Qt::Key_F4);
    EXPECT_EQ(seen, "3:3");
    EXPECT_TRUE(field->LookedUp);
    EXPECT_EQ(field->LookupIndex, 2);
    // Only the key columns 1 to 3 of "100 paleta" reach the field.
    EXPECT_EQ(field->ScreenText(), "100");

    // Esc leaves the field as it was.
    field->LookedUp = false;
    OnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QTest::keyClick(field, Qt::Key_F4);
    EXPECT_FALSE(field->LookedUp);
    EXPECT_EQ(field->ScreenText(), "100");
}

}  // namespace
}  // namespace kavlen
