// The barcode list driven with keys: a new code is checked for its check
// digit and uniqueness and needs a stocked item; an existing code only
// changes its item.

#include "windows/stock/cards/barcode_list_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "stock/cards/barcode_table.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Replaces the whole text of the field and leaves it with Return. The focus check makes a run of
// calls prove the field order too: after a refusal the same field must still have the focus, after
// an accepted value the next one must.
void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class BarcodeListTest : public testing::CardTest {
protected:
    // One movement gives the warehouse a card for item 100 with its name. The test needs both
    // sides of that: 100 is on stock, while 555 has no card and must be refused.
    void SetUp() override {
        CardTest::SetUp();
        std::int32_t n = -1;
        ASSERT_TRUE(Post(CardLine(1, 10, "100", 1, 10, "Matice M6"), n));
    }
    // Runs the list; `work` drives it before it is closed.
    void RunList(const std::function<void(TListBoxDialog*)>& work) {
        // The list is modal, so the work is registered before RunBarcodeList is called and runs
        // inside its event loop. The flag reports a list that never appeared.
        bool ran = false;
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
            work(w);
            ran = true;
            // Without this key the modal list stays open and RunBarcodeList does not return.
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        RunBarcodeList(nullptr);
        EXPECT_TRUE(ran);
    }
    static void InDialog(const std::function<void()>& open,
                         const std::function<void(TCaKoEdit*)>& fill) {
        // The hook has to be in place before open() sends its key. The dialog may come up only
        // when later events are handled, so the loop below handles them for up to 400 × 5 ms,
        // about two seconds, and ends early once fill has run.
        bool done = false;
        testing::OnNextModalOf<TCaKoEdit>([&](TCaKoEdit* d) {
            fill(d);
            done = true;
        });
        open();
        for (int i = 0; i < 400 && !done; ++i) QTest::qWait(5);
        EXPECT_TRUE(done);
    }
};

TEST_F(BarcodeListTest, ANewCodeIsCheckedAndAnExistingOneOnlyChangesItsItem) {
    RunList([&](TListBoxDialog* w) {
        // One script collects the boxes of the whole list session. Hence the first check can count
        // them, and the later ones look at the last box.
        MessageBoxScript script;
        InDialog(
            [&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
            [&](TCaKoEdit* d) {
                d->InpStr1->selectAll();
                testing::TypeScreenText(d->InpStr1, "12345x6789012a0");  // letters never appear
                EXPECT_EQ(d->InpStr1->ScreenText(), "1234567890120");
                QTest::keyClick(d->InpStr1, Qt::Key_Return);
                ASSERT_EQ(script.Boxes().size(), 1u);
                // For 123456789012 the digits in odd places sum to 26 and those in even places to
                // 22; 26 + 3 × 22 = 92, and 8 is missing to the next ten.
                EXPECT_EQ(script.Boxes()[0].text,
                          std::string("Chybné kontr. číslo; poslední číslice musí být 8"_win));
                Type(d->InpStr1, "1234567890128");
                Type(d->InpSklPol1, "555");
                EXPECT_EQ(script.Boxes().back().text, std::string("Položka není na skladě"_win));
                Type(d->InpSklPol1, "100");
                EXPECT_EQ(d->Nazev->text(), QStringLiteral("Matice M6"));
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
        ASSERT_EQ(w->ItemCount(), 1);
        std::string line;
        w->GetCollection()->GetText(0, line);
        // The line starts with the 13 digits and two blanks, 15 characters together.
        EXPECT_EQ(line.substr(0, 15), "1234567890128  ");
        EXPECT_NE(line.find("Matice M6"), std::string::npos);
        // The same code again is refused.
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Insert); },
                 [&](TCaKoEdit* d) {
                     Type(d->InpStr1, "1234567890128");
                     EXPECT_EQ(script.Boxes().back().text,
                               std::string("Čárkový kód již existuje"_win));
                     QTest::keyClick(d, Qt::Key_Escape);
                 });
        // An existing code: only the item can change.
        InDialog([&] { QTest::keyClick(w->ListBox, Qt::Key_Return); },
                 [&](TCaKoEdit* d) {
                     EXPECT_FALSE(d->InpStr1->isEnabled());
                     QTest::keyClick(d, Qt::Key_Escape);
                 });
    });
    // The list closed: the file holds the code and scanning finds its item.
    ASSERT_TRUE(OpenBarcodeFile());
    // BarcodeToItem works in place: the scanned code goes in and the stored item key comes out of
    // the same string.
    std::string text = "1234567890128";
    EXPECT_TRUE(BarcodeToItem(text));
    EXPECT_EQ(text, TextToItemKey("100", ItemKeyType()));
    CloseBarcodeFile();
}

}  // namespace
}  // namespace kavlen
