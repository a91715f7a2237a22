// A new firm's document headers walked with keys: the partner field with one
// partner in the register still takes another or a new one, made in the
// partner editor under the number proposed; a cash sale takes partner 0;
// an invoice made from a sale's header never names a partner that does not
// exist; a negative quantity on an issue says what it does to the balance.

#include <gtest/gtest.h>

#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "partners/partner_register.h"
#include "windows/partners/partner_edit_dialog.h"

namespace kavlen {
namespace {

class NewFirmHeaderTest : public NewFirmTest {
protected:
    // The rules of the main road and of the cash sale (88).
    void EnterRules() {
        PostingRulesByGroup([](TListBoxDialog* groups) {
            EnterGroupWithRules(
                groups, {{"42", "321000"}, {"82", "501000"}, {"88", "504000"}, {"89", "504000"}});
        });
    }
    // Enter until the cursor is in `field`, short of OK, without failing
    // when it never gets there.
    static bool Reaches(TPoriVetaA* d, QWidget* field) {
        for (int i = 0; i < 12 && !field->hasFocus(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || focus == d->OKButton || !focus->isVisible()) return false;
            QTest::keyClick(focus, Qt::Key_Return);
        }
        return field->hasFocus();
    }
    static std::string Shown(TInpStr* field) { return StripChar('B', ' ', field->ScreenText()); }
};

// The firm made its customer first (partner 1, in its first receipt); the
// next header proposes partner 2 in a field the cursor enters, and Enter on
// it makes partner 2 in the editor that opens on that number with the cursor
// in the name.
TEST_F(NewFirmHeaderTest, OnePartnerLeavesTheFieldOpenAndEnterMakesTheNextOne) {
    MessageBoxScript script;
    StartMainWindow();
    EnterRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    ASSERT_TRUE(PartnerExists(1));
    ASSERT_FALSE(PartnerExists(2));
    std::string editorNumber, editorFocus;
    InNewHeader("2", "42", [&](TPoriVetaA* d) {
        ASSERT_TRUE(Reaches(d, d->InpStr2)) << "the partner field is not skipped";
        EXPECT_EQ(Shown(d->InpStr2), "2") << "the number a new partner gets";
        testing::OnNextModalOf<TAktPolODB>([&](TAktPolODB* p) {
            auto* number = dynamic_cast<TInpStr*>(p->Fields[kPartnerFieldNumber - 1]);
            auto* name = dynamic_cast<TInpStr*>(p->Fields[1]);
            editorNumber = Shown(number);
            QWidget* focus = QApplication::focusWidget();
            editorFocus = focus == name ? "name" : focus == number ? "number" : "elsewhere";
            if (focus) {
                QTest::keyClicks(focus, QStringLiteral("Dodavatel"));
                QTest::keyClick(focus, Qt::Key_Return);
            }
            QTest::mouseClick(p->OKButton, Qt::LeftButton);
            if (p->isVisible()) p->reject();
        });
        QTest::keyClick(d->InpStr2, Qt::Key_Return);
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        EXPECT_EQ(Shown(d->InpStr2), "2");
        EXPECT_FALSE(d->InpStr2->hasFocus()) << "the cursor goes on";
    });
    EXPECT_EQ(editorNumber, "2");
    EXPECT_EQ(editorFocus, "name");
    ASSERT_TRUE(PartnerExists(2));
    PartnerRecord partner{};
    ReadPartner(2, partner);
    EXPECT_EQ(StripChar('R', ' ', std::string(partner.name.View())), "Dodavatel");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A cash sale to nobody in particular: 0 in "číslo firmy", left with Enter
// or Tab as a cashier leaves it, whether the register is empty or not.
TEST_F(NewFirmHeaderTest, ACashSaleTakesPartnerZeroWithEnterOrTab) {
    MessageBoxScript script;
    StartMainWindow();
    EnterRules();
    for (bool partners : {false, true}) {
        if (partners) EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
            const std::string what = std::string(partners ? "one partner, " : "no partner, ") +
                                     (key == Qt::Key_Tab ? "Tab" : "Enter");
            InNewHeader("5", "88", [&](TPoriVetaA* d) {
                ASSERT_TRUE(Reaches(d, d->InpStr2)) << what;
                Type(d->InpStr2, "0");
                QTest::keyClick(d->InpStr2, key);
                EXPECT_FALSE(d->InpStr2->hasFocus()) << what << ": 0 is taken";
                EXPECT_EQ(Shown(d->InpStr2), "0") << what;
            });
        }
    }
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// An invoice made from a sale's header before its partner is typed: the
// editor does not name the number a new partner would get (partner 2, as
// the header proposes), refuses OK without a customer, and the document
// takes the customer typed there.
TEST_F(NewFirmHeaderTest, TheInvoiceOfASaleNeverNamesAPartnerThatDoesNotExist) {
    MessageBoxScript script;
    StartMainWindow();
    EnterRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    ASSERT_FALSE(PartnerExists(2));
    std::string offered;
    bool refusedEmpty = false;
    std::string documentFirm;
    InNewHeader("3", "89", [&](TPoriVetaA* d) {
        ASSERT_TRUE(Reaches(d, d->dCisFak));
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            offered = Shown(editor->Odberatel);
            editor->Odberatel->ShowText("0");
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            refusedEmpty = editor->isVisible();
            const testing::DialogWalk walk = testing::WalkWithEnter(*editor, [editor](int n) {
                return editor->FieldNumber(editor->Odberatel) == n ? "1" : "";
            });
            EXPECT_TRUE(walk.reachedOk) << walk.fault;
            if (editor->isVisible()) QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) editor->reject();
        });
        QTest::keyClick(d->dCisFak, Qt::Key_Return);
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        documentFirm = Shown(d->InpStr2);
    });
    EXPECT_TRUE(offered.empty() || offered == "0" || PartnerExists(std::stoi(offered)))
        << "offered " << offered;
    EXPECT_TRUE(refusedEmpty) << "no invoice without its customer";
    EXPECT_EQ(documentFirm, "1");
    CreateInvoiceList(WorkingPeriod.MonthText);
    ASSERT_TRUE(InvoiceList != nullptr);
    for (std::size_t i = 0; i < InvoiceList->Entries.size(); ++i) {
        InvoiceHeaderRecord h{};
        InvoiceList->ReadHeader(static_cast<std::int32_t>(i), h);
        EXPECT_TRUE(PartnerExists(h.partner)) << "invoice " << i << ": partner " << h.partner;
    }
    FreeCurrentInvoiceList();
}

// A negative quantity on an issue is a return to stock: the line dialog
// says so with the balance before and after; No keeps the line unposted.
TEST_F(NewFirmHeaderTest, ANegativeIssueSaysItReturnsToStock) {
    StartMainWindow();
    EnterRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "40"}});
    // No to the question as the quantity is left, Yes to it again at OK.
    MessageBoxScript script;
    script.Answer(kResultNo).Answer(kResultYes);
    EnterDocument("2", "82", {{"1002", "", "", "-3"}});
    ASSERT_EQ(script.Boxes().size(), 2u) << "the return is posted without a word";
    for (const auto& box : script.Boxes()) {
        EXPECT_EQ(box.text,
                  "Záporné množství vrátí zboží na sklad:\rzůstatek vzroste z 40.00 na "
                  "43.00.\rPokračovat?"_win.str());
    }
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "1002", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 43);
}

// January entered on a December day: the invoice a sale makes proposes its
// dates in January, the working month, not today's December.
TEST_F(NewFirmHeaderTest, ANewInvoiceProposesDatesInTheWorkingMonth) {
    MessageBoxScript script;
    StartMainWindow(1, 2027);
    EnterRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    std::vector<std::string> dates;
    InNewHeader("3", "89", [&](TPoriVetaA* d) {
        ASSERT_TRUE(Reaches(d, d->dCisFak));
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            for (TInpStr* date : {editor->InpStr5, editor->InpStr7}) dates.push_back(Shown(date));
            editor->reject();
        });
        QTest::keyClick(d->dCisFak, Qt::Key_Return);
    });
    ASSERT_EQ(dates.size(), 2u);
    const DateNum today = TodayNum();
    const DateNum expected =
        std::clamp(today, EncodeDateNum(1, 1, 2027), EncodeDateNum(31, 1, 2027));
    for (const std::string& date : dates) EXPECT_EQ(DateTextToNum(date, 3), expected) << date;
}

}  // namespace
}  // namespace kavlen
