// The excise-duty items' windows: the agenda (396) and the one-item editor.

#include "windows/accounting/statutory/excise_items_window.h"

#include <gtest/gtest.h>

#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen::testing {
namespace {

// The fixture gives each test the evidence switched on and a stock card to work with. The switch
// is a program-wide setting, so TearDown puts it off again and no later test in the process
// inherits it.
class ExciseWindowTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        GlobalSettings.exciseProofOn = true;
        std::int32_t recno = -1;
        // The editor under test looks its item up by key, so the card "100" must exist before a
        // test body runs; a failed posting ends the set-up.
        ASSERT_TRUE(PostMovement(*CardFile, CardLine(1, 10, "100", 5, 500, "Slivovice"), recno, -1,
                                 kOpNew));
    }
    void TearDown() override {
        GlobalSettings.exciseProofOn = false;
        CardTest::TearDown();
    }
    // Selecting the old content first makes the typed text replace it, which matters for the
    // second entry into the same type field.
    static void Type(TInpStr* field, std::string_view text) {
        field->setFocus();
        field->selectAll();
        TypeScreenText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(ExciseWindowTest, WithoutExciseEvidenceNothingOpens) {
    GlobalSettings.exciseProofOn = false;
    MessageBoxScript script;
    RunExciseItems();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text)
                  .find("Evidence spotřební daně není zapnuta."),
              std::string::npos);
}

TEST_F(ExciseWindowTest, TheOneItemEditorRefusesATypeWithoutRateAndProposesTheSpiritsRate) {
    MessageBoxScript script;
    bool closed = false;
    // The handler is registered before the editor is started, because EditExciseItemOf does not
    // return until the dialog has closed.
    OnNextModalOf<TEditSpoDan>([&](TEditSpoDan* d) {
        EXPECT_FALSE(d->InpStr1->isEnabled()) << "the item is given";
        Type(d->InpStr2, "11");
        EXPECT_EQ(script.Boxes().size(), 1u) << "type 11 has no rate";
        Type(d->InpStr2, "1");
        EXPECT_EQ(d->InpStr4->ScreenText(), "26500.00");
        EXPECT_TRUE(d->InpStr5->isEnabled());
        EXPECT_FALSE(d->InpStr6->isVisible());
        Type(d->InpStr3, "0.7");
        Type(d->InpStr4, "26500");
        Type(d->InpStr5, "40");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        closed = !d->isVisible();
        // If OK was refused, the dialog is dismissed here; otherwise the modal run would go on and
        // the test would hang instead of failing on closed.
        if (!closed) d->reject();
    });
    EditExciseItemOf(kCardWarehouse, TextToItemKey("100", ItemKeyType()));
    EXPECT_TRUE(closed);
    // The record is read through a fresh file object, so the checks see what was stored and not
    // what the dialog held.
    TExciseItemFile file;
    ASSERT_TRUE(file.FindExciseItem(kCardWarehouse, TextToItemKey("100", ItemKeyType())));
    EXPECT_EQ(int{file.Record.type}, 1);
    // 0.7 at 40 % is 0.28, for 10 that is 2.8, and 2.8 x 26500 / 100 = 742.00.
    EXPECT_NEAR(ExciseLineDuty(file.Record, 10), 742.00, 0.005);
}

}  // namespace
}  // namespace kavlen::testing
