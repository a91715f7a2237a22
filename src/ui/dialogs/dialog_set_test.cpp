/*
 * Checks the dialog base class through a small dialog with a text field, a check box, a combo and
 * a radio group. The tests cover the record copied into the controls and back, the fatal ends for
 * a wrong tab order or a record or buffer that is too short, the keyboard and mouse walk, help,
 * the read-only mode and scaling. Tests that expect a message box create a MessageBoxScript before
 * the call that raises it, then read the box from it. HelpCalls and MainWindowWidget outlive a
 * test, so a test that sets one clears it again.
 */
#include "ui/dialogs/dialog_set.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <cstring>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "testing/child_process.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ShowActive;

#pragma pack(push, 1)
// Packed to one byte, so the offsets match the byte stream the controls read and write: 2 + 2 + 11
// + 2 = 17 bytes for the controls, then 3 that belong to none. The name takes 11 because a length
// byte precedes its 10 characters.
struct SampleRecord {
    std::uint16_t amount;     // 0-1: ioWord
    std::uint16_t ticked;     // 2-3: TOneCheckBox
    ShortString<10> name;     // 4-14: TInpComboS
    std::uint16_t choice;     // 15-16: TRadioButtons
    std::uint8_t trailer[3];  // not part of the dialog
};
#pragma pack(pop)
static_assert(sizeof(SampleRecord) == 20);

// The controls are created in the order of the record's members, and the record is copied in that
// order. A new control in the middle shifts the offset of those after it.
class SampleDialog : public TDialogSet {
public:
    explicit SampleDialog(std::size_t recordSize = sizeof(SampleRecord))
        : TDialogSet(nullptr, recordSize) {
        resize(400, 260);
        amount = new TInpStr(this);
        amount->SetTypItem(ioWord);
        amount->SetSizeInChars(5);
        amount->move(10, 10);
        // Stands between two inputs to show that a label neither shifts the record's bytes nor
        // gets a field number.
        new QLabel(QStringLiteral("takes no bytes"), this);
        ticked = new TOneCheckBox(this);
        ticked->setGeometry(10, 40, 100, 20);
        name = new TInpComboS(this);
        name->SetSizeInChars(10);
        name->setGeometry(10, 70, 150, 22);
        choice = new TRadioButtons(this);
        choice->setGeometry(10, 100, 200, 10);
        choice->SetItemList("jedna;dva;tři"_kam);
    }
    TInpStr* amount;
    TOneCheckBox* ticked;
    TInpComboS* name;
    TRadioButtons* choice;
};

TEST(DialogSet, RecordMovesInComponentOrderBothWays) {
    SampleDialog dialog;
    SampleRecord record{};
    record.amount = 1234;
    record.ticked = 1;
    record.name = "ABC";
    record.choice = 2;
    std::memset(record.trailer, 0x5A, sizeof record.trailer);
    dialog.SetRecord(record);
    // The trailer is not counted, although the record passed in has 20 bytes.
    EXPECT_EQ(dialog.WalkedSize(), 17u);
    // The number is padded on the left to the width of five characters.
    EXPECT_EQ(dialog.amount->ScreenText(), " 1234");
    EXPECT_TRUE(dialog.ticked->isChecked());
    EXPECT_EQ(dialog.name->currentText(), QStringLiteral("ABC"));
    EXPECT_EQ(dialog.choice->ItemIndex(), 2);

    dialog.amount->setText(QStringLiteral("77"));
    dialog.ticked->setChecked(false);
    // Thirteen characters for a field of ten: the record gets length 10 and the digits, and XYZ is
    // dropped.
    dialog.name->setEditText(QStringLiteral("0123456789XYZ"));
    // No choice is stored as 0, the same value as the first item.
    dialog.choice->SetItemIndex(-1);
    std::uint8_t bytes[sizeof(SampleRecord)];
    // The fill differs from what the fields write, so a byte that GetData leaves alone can be told
    // from one set to zero.
    std::memset(bytes, 0xEE, sizeof bytes);
    dialog.GetData(bytes, sizeof bytes);
    const std::uint8_t expected[17] = {77,  0,   0,   0,   10,  '0', '1', '2', '3',
                                       '4', '5', '6', '7', '8', '9', 0,   0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
    EXPECT_EQ(bytes[17], 0xEE) << "bytes after the dialog's fields stay";
    // Field numbers start at 1 and count inputs only, so the combo is 3 although the label was
    // created before it.
    EXPECT_EQ(dialog.FieldNumber(dialog.name), 3);
    EXPECT_EQ(dialog.InputAt(4), dialog.choice);
}

TEST(DialogSet, TabOrderOutOfComponentOrderEndsTheProgram) {
    TDialogSet dialog(nullptr, 8);
    auto* panel = new QWidget(&dialog);
    auto* first = new TInpStr(panel);
    auto* second = new TInpStr(panel);
    first->SetSizeInChars(2);
    second->SetSizeInChars(2);
    // The tab order now contradicts the order of creation, which the dialog refuses when it is
    // built.
    first->SetTabOrder(1);
    second->SetTabOrder(0);
    MessageBoxScript script;
    // Caught by hand rather than with EXPECT_THROW, because the exit code is checked too.
    try {
        dialog.EnsureBuilt();
        FAIL() << "no fatal end";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Chyba setřídění dle TabOrder"_win);
}

// Runs in a process of its own, where the fatal end really exits. Code 0 is returned only if the
// build went through, so the parent's expected 1 proves the failure.
KAVLEN_TEST_CHILD(BuildMisorderedDialog) {
    TDialogSet dialog(nullptr, 8);
    auto* first = new TInpStr(&dialog);
    new TInpStr(&dialog);
    first->SetTabOrder(1);
    dialog.EnsureBuilt();
    return 0;
}

TEST(DialogSet, TabOrderFailureExitsWithCodeOne) {
    testing::ChildProcess child("BuildMisorderedDialog");
    EXPECT_EQ(child.Wait(), 1);
}

TEST(DialogSet, FieldsLongerThanTheRecordEndTheProgramAtConstruction) {
    // The constructor accepts 12 bytes; the comparison with the 17 that the fields need is made in
    // EnsureBuilt.
    SampleDialog dialog(12);
    MessageBoxScript script;
    EXPECT_THROW(dialog.EnsureBuilt(), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pole dialogu potřebují 17 bajtů, věta má jen 12 bajtů."_win);
}

TEST(DialogSet, ShortBufferIsRefusedBeforeAnyByteIsWritten) {
    SampleDialog dialog(0);
    MessageBoxScript script;
    // Eight bytes would hold the amount and the check box (4), but not the 11 bytes of the name.
    std::uint8_t small[8] = {};
    EXPECT_THROW(dialog.GetData(small, sizeof small), ProgramEnded);
}

TEST(DialogSet, EnterWalksTheFieldsAndClosesOnOk) {
    SampleDialog dialog;
    ASSERT_TRUE(ShowActive(&dialog));
    EXPECT_TRUE(dialog.amount->hasFocus());
    QTest::keyClick(dialog.amount, Qt::Key_Return);
    EXPECT_TRUE(dialog.ticked->hasFocus());
    // Down moves on from the check box as Enter does, and Page Up and Page Down also step between
    // fields.
    QTest::keyClick(dialog.ticked, Qt::Key_Down);
    EXPECT_TRUE(dialog.name->hasFocus());
    QTest::keyClick(dialog.name, Qt::Key_PageUp);
    EXPECT_TRUE(dialog.ticked->hasFocus());
    QTest::keyClick(dialog.ticked, Qt::Key_PageDown);
    QTest::keyClick(dialog.name, Qt::Key_Return);
    EXPECT_TRUE(dialog.choice->Button(0)->hasFocus());
    // Enter on the first button leaves the whole group for OK and does not stop at the other two
    // buttons.
    QTest::keyClick(dialog.choice->Button(0), Qt::Key_Return);
    EXPECT_TRUE(dialog.OKButton->hasFocus());
    QTest::keyClick(dialog.OKButton, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), kModalOk);
}

TEST(DialogSet, UpGoesToThePreviousControl) {
    SampleDialog dialog;
    ASSERT_TRUE(ShowActive(&dialog));
    QTest::keyClick(dialog.amount, Qt::Key_Return);
    QTest::keyClick(dialog.ticked, Qt::Key_Up);
    EXPECT_TRUE(dialog.amount->hasFocus());
}

TEST(DialogSet, CancelAndHelpLeaveTheFocusInTheField) {
    SampleDialog dialog;
    int helpAsked = -1;
    HelpCalls.showHelp = [&helpAsked](int context) { helpAsked = context; };
    dialog.SetHelpContext(10107);
    ASSERT_TRUE(ShowActive(&dialog));
    QTest::mouseClick(dialog.HelpButton, Qt::LeftButton);
    EXPECT_EQ(helpAsked, 10107);
    EXPECT_TRUE(dialog.amount->hasFocus());
    // The hook refers to a local variable, so it is removed before the test ends.
    HelpCalls.showHelp = nullptr;
    QTest::mouseClick(dialog.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), kModalCancel);
}

TEST(DialogSet, NoEditTakesTheFieldsOutOfTheTabOrder) {
    SampleDialog dialog;
    dialog.EnsureBuilt();
    dialog.SetNoEdit(true);
    // The text field and the combo only lose their tab stop, while the radio group is disabled as
    // a whole.
    EXPECT_FALSE(dialog.amount->TabStop());
    EXPECT_FALSE(dialog.name->TabStop());
    EXPECT_FALSE(dialog.choice->isEnabled());
    EXPECT_FALSE(dialog.amount->MouseSensible());
    dialog.SetNoEdit(false);
    EXPECT_TRUE(dialog.amount->TabStop());
    EXPECT_TRUE(dialog.choice->isEnabled());
    EXPECT_TRUE(dialog.amount->MouseSensible());
}

// With the mouse off a click does not act on a control by itself: it brings
// the focus there field by field, as Enter would, and then acts on it. A
// disabled control ignores the click.
TEST(DialogSet, AClickWithTheMouseOffWalksToTheControl) {
    SampleDialog dialog;
    ASSERT_TRUE(ShowActive(&dialog));
    dialog.choice->SetItemIndex(0);
    const QPoint onIndicator(8, dialog.choice->Button(2)->height() / 2);
    dialog.choice->setEnabled(false);
    QTest::mouseClick(dialog.choice->Button(2), Qt::LeftButton, {}, onIndicator);
    EXPECT_EQ(dialog.choice->ItemIndex(), 0);
    EXPECT_TRUE(dialog.amount->hasFocus());
    dialog.choice->setEnabled(true);
    // The same click now passes the amount, the check box and the name on its way, then selects
    // the item.
    QTest::mouseClick(dialog.choice->Button(2), Qt::LeftButton, {}, onIndicator);
    EXPECT_EQ(dialog.choice->ItemIndex(), 2);
    dialog.SetNoMouse(false);
    QTest::mouseClick(dialog.choice->Button(1), Qt::LeftButton, {}, onIndicator);
    EXPECT_EQ(dialog.choice->ItemIndex(), 1);
}

TEST(DialogSet, ScaleFallsBackToAStepThatFits) {
    QWidget main;
    MainWindowWidget = &main;
    main.resize(450, 300);
    {
        TDialogSet dialog(nullptr, 0);
        // The unscaled dialog is 313 wide, so 160 % would need about 500 of the 450 available. At
        // 124 % it takes 388 and fits.
        TDialogSet::ScaleDialog(dialog, 160);
        EXPECT_EQ(dialog.ScalePercent(), 124);
        EXPECT_EQ(dialog.width(), 388);
    }
    // Now 388 is too wide as well, and only the unscaled 313 x 165 fits into 320 x 170.
    main.resize(320, 170);
    {
        TDialogSet dialog(nullptr, 0);
        TDialogSet::ScaleDialog(dialog, 160);
        EXPECT_EQ(dialog.ScalePercent(), 100);
        EXPECT_EQ(dialog.width(), 313);
        EXPECT_EQ(dialog.height(), 165);
    }
    MainWindowWidget = nullptr;
}

}  // namespace
}  // namespace kavlen
