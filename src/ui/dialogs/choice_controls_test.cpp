/*
 * Exercises the choice and memo controls against raw record bytes, moving values in with SetData
 * and out with GetData and reading the widgets in between. Several buffers are pre-filled with
 * 0xEE, so a byte that was written, even with 0, can be told from one that was left alone. Stored
 * texts carry the _kam suffix and expected screen texts _win, so the conversion between the two
 * code pages is covered as well. The keyboard test needs a shown, active dialog; the others work
 * on widgets that are not shown.
 */
#include "ui/dialogs/choice_controls.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>
#include <array>
#include <cstring>

#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ShowActive;

TEST(CheckBoxes, BitMaskInTwoOrFourBytes) {
    QWidget form;
    TCheckBoxes boxes(&form);
    boxes.resize(200, 10);
    boxes.SetItemList("první;druhá;třetí"_kam);
    // Three boxes start at 20, 40 and 60, and the last top plus 20 + 7 gives 87, whatever height
    // resize set before.
    EXPECT_EQ(boxes.height(), 20 + 40 + 20 + 7);
    EXPECT_EQ(boxes.Boxes()[1]->text(), ScreenToQString("druhá"_win));
    // 0x05 is binary 101, which ticks boxes 0 and 2; clearing box 0 below leaves binary 100, the 4
    // expected in out[0].
    const std::uint8_t bits[2] = {0x05, 0x00};
    boxes.SetData(bits);
    EXPECT_TRUE(boxes.Boxes()[0]->isChecked());
    EXPECT_FALSE(boxes.Boxes()[1]->isChecked());
    EXPECT_TRUE(boxes.Boxes()[2]->isChecked());
    boxes.Boxes()[0]->setChecked(false);
    std::array<std::uint8_t, 4> out{};
    out.fill(0xEE);
    boxes.GetData(out.data());
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 0);
    // With LongValue still false only two bytes belong to the control, so the third must keep its
    // filler.
    EXPECT_EQ(out[2], 0xEE);
    boxes.LongValue = true;
    EXPECT_EQ(boxes.DataSize(), 4);
    boxes.SetEnableMask(0b010);
    EXPECT_FALSE(boxes.Boxes()[0]->isEnabled());
    EXPECT_TRUE(boxes.Boxes()[1]->isEnabled());
    // EnableBits adds to the mask already in force: 010 becomes 110.
    boxes.EnableBits(0b100, true);
    EXPECT_TRUE(boxes.Boxes()[2]->isEnabled());
}

TEST(RadioButtons, NoSelectionStoresTheFirstItem) {
    QWidget form;
    TRadioButtons radio(&form);
    radio.resize(200, 10);
    radio.SetColumns(2);
    radio.SetItemList("a;b;c"_kam);
    // Three items in two columns need two rows, so the height is 67; SetColumns comes before the
    // list here.
    EXPECT_EQ(radio.height(), 2 * 20 + 27);
    std::uint8_t out[2] = {0xEE, 0xEE};
    radio.GetData(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    const std::uint8_t two[2] = {2, 0};
    radio.SetData(two);
    EXPECT_EQ(radio.ItemIndex(), 2);
    radio.SetEnableMask(0b011);
    EXPECT_FALSE(radio.Button(2)->isEnabled());
    TRadioButtons drives(&form);
    drives.resize(100, 10);
    // 18 drives exceed the limit of 16 for one column, so the width grows from 100 to 130; index
    // 17 counted from A is R.
    drives.SetDriveItems(18);
    EXPECT_EQ(drives.Columns(), 2);
    EXPECT_EQ(drives.width(), 130);
    EXPECT_EQ(drives.Button(17)->text(), QStringLiteral("R:"));
}

TEST(Combos, IndexAndUnconvertedString) {
    QWidget form;
    TInpCombo combo(&form);
    combo.SetItemList("jedna;dvě"_kam);
    const std::uint8_t one[2] = {1, 0};
    combo.SetData(one);
    EXPECT_EQ(combo.currentIndex(), 1);
    // Index 9 lies beyond the two items; it must neither be kept nor come back from GetData.
    const std::uint8_t beyond[2] = {9, 0};
    combo.SetData(beyond);
    std::uint8_t out[2] = {0xEE, 0xEE};
    combo.GetData(out);
    EXPECT_EQ(out[0], 0) << "no selection stores 0";

    TInpComboS text(&form);
    text.SetSizeInChars(10);
    EXPECT_EQ(text.DataSize(), 11);
    // 14 letters go into a 10-character field: the length byte becomes 10, K to N are cut, and
    // bytes[11], just past the 11-byte field, must stay untouched.
    text.setEditText(QStringLiteral("ABCDEFGHIJKLMN"));
    std::array<std::uint8_t, 12> bytes{};
    bytes.fill(0xEE);
    text.GetData(bytes.data());
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[1]), 10), "ABCDEFGHIJ");
    EXPECT_EQ(bytes[11], 0xEE);
}

// A dialog whose whole record is one memo of three lines of 30 characters. The 93 passed to the
// base is 3 x (30 + 1) and has to change together with SetLineWidth and SetLineCount. The dialog
// is the memo's Qt parent and frees it.
class MemoDialog : public TDialogSet {
public:
    MemoDialog() : TDialogSet(nullptr, 93) {
        resize(400, 200);
        memo = new TInpMemo(this);
        memo->SetLineWidth(30);
        memo->SetLineCount(3);
        memo->setGeometry(10, 10, 300, 80);
    }
    TInpMemo* memo;
};

TEST(Memo, LinesInFixedSlots) {
    MemoDialog dialog;
    EXPECT_EQ(dialog.memo->DataSize(), 93);
    std::array<std::uint8_t, 93> record{};
    record.fill(0xEE);
    dialog.memo->setPlainText(ScreenToQString("Žlutý kůň\nřádek dva"_win));
    dialog.memo->GetData(record.data());
    EXPECT_EQ(record[0], 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&record[1]), 9), std::string("Žlutý kůň"_kam));
    // Each slot is 31 bytes, so the lines' length bytes sit at 0, 31 and 62; the unused third slot
    // is zeroed to its end, not just in its length byte.
    EXPECT_EQ(record[31], 9);
    for (std::size_t i = 62; i < 93; ++i) EXPECT_EQ(record[i], 0) << i;
    record[62] = 3;
    std::memcpy(&record[63], "   ", 3);  // a blank line at the end is dropped
    dialog.memo->SetData(record.data());
    EXPECT_EQ(dialog.memo->Lines().size(), 2u);
    EXPECT_EQ(dialog.memo->Lines()[0], std::string("Žlutý kůň"_win));
}

TEST(Memo, LongLineKeepsItsSlotWidth) {
    MemoDialog dialog;
    dialog.memo->setPlainText(QString(40, QLatin1Char('x')));
    std::array<std::uint8_t, 93> record{};
    dialog.memo->GetData(record.data());
    EXPECT_EQ(record[0], 30);
    // The ten characters beyond the width are dropped, not carried into the second slot.
    EXPECT_EQ(record[31], 0);
}

TEST(Memo, EnterOnTheLastAllowedLineGoesToOk) {
    MemoDialog dialog;
    ASSERT_TRUE(ShowActive(&dialog));
    dialog.memo->setFocus();
    QTest::keyClicks(dialog.memo, QStringLiteral("a"));
    QTest::keyClick(dialog.memo, Qt::Key_Return);
    QTest::keyClicks(dialog.memo, QStringLiteral("b"));
    QTest::keyClick(dialog.memo, Qt::Key_Return);
    QTest::keyClicks(dialog.memo, QStringLiteral("c"));
    EXPECT_EQ(dialog.memo->Lines().size(), 3u);
    QTest::keyClick(dialog.memo, Qt::Key_Down);  // on the last line: nothing
    EXPECT_EQ(dialog.memo->textCursor().blockNumber(), 2);
    // The cursor is on the third of three allowed lines, so Enter leaves the memo for the OK
    // button and puts the cursor back to the start of the text.
    QTest::keyClick(dialog.memo, Qt::Key_Return);
    EXPECT_TRUE(dialog.OKButton->hasFocus());
    EXPECT_EQ(dialog.memo->Lines().size(), 3u) << "no fourth line";
    EXPECT_EQ(dialog.memo->textCursor().position(), 0);
}

TEST(Memo, MoreLinesThanAllowedAreUndone) {
    MemoDialog dialog;
    // The temporary array lives only until the end of this statement, so SetData has to finish
    // reading the bytes within the call.
    dialog.memo->SetData(std::array<std::uint8_t, 93>{}.data());
    dialog.memo->setPlainText(QStringLiteral("1\n2\n3"));
    // Text set by code is held to the line limit just like typed text: the fourth line does not
    // stay.
    dialog.memo->setPlainText(QStringLiteral("1\n2\n3\n4"));
    EXPECT_EQ(dialog.memo->Lines().size(), 3u);
}

TEST(SlideBar, TitleAndRange) {
    QWidget form;
    TSlideBar bar(&form);
    EXPECT_EQ(bar.height(), 40);
    bar.Init(5, 50, "Průběh"_kam);
    bar.SetPos(20);
    EXPECT_EQ(bar.Bar->minimum(), 5);
    EXPECT_EQ(bar.Bar->maximum(), 50);
    EXPECT_EQ(bar.Bar->value(), 20);
    EXPECT_EQ(bar.GetTitle(), std::string("Průběh"_win));
}

}  // namespace
}  // namespace kavlen
