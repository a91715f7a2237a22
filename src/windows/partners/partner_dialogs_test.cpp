/*
 * Drives the partner edit dialog, the partner-name note and the partner pick list with real key
 * presses and mouse clicks on shown widgets. Tests that need partners append them first and then
 * open the register. A dialog that runs modally is handled by a callback given to OnNextModal,
 * which must be registered before the key or call that opens it. Message boxes are collected by a
 * MessageBoxScript while it is in scope, and a second station is played by a child process.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <utility>

#include "base/condition.h"
#include "base/files/path_parts.h"
#include "base/text/code_page_literal.h"
#include "partners/partner_test_support.h"
#include "testing/child_process.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {
namespace {

using partner_test::AppendPartner;
using partner_test::PartnerTest;

// Adds to the register fixture the helpers for opening the edit dialog and typing into it. The
// period settings and ReservedMode are program-wide, so SetUp resets them; the locked-period test
// relies on this and does not undo its switch.
class PartnerDialogTest : public PartnerTest {
protected:
    void SetUp() override {
        PartnerTest::SetUp();
        PeriodSettings = {};
        ReservedMode = false;
    }

    // A dialog over a record, shown and active.
    std::unique_ptr<TAktPolODB> Open(const PartnerRecord& record, bool isNew) {
        // The caller owns the dialog. The check below is an EXPECT because the ASSERT macros can
        // be used only in functions that return void.
        auto dialog = std::make_unique<TAktPolODB>(nullptr);
        dialog->NewRecord = isNew;
        dialog->SetData(&record, sizeof record);
        EXPECT_TRUE(testing::ShowActive(dialog.get()));
        return dialog;
    }

    // Clears the field first, since it may already hold a value, and ends with Return, which has
    // the entry checked and moves the focus on only if it is accepted.
    static void Type(TInpStr* field, std::string_view screenText) {
        field->setFocus();
        field->clear();
        testing::TypeScreenText(field, screenText);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Field numbers count from 1 and the array from 0. The result is null when the control is not
    // a TInpStr.
    static TInpStr* FieldOf(TAktPolODB& d, int n) {
        return dynamic_cast<TInpStr*>(d.Fields[n - 1]);
    }

    // Asks the register for the new record's starting values, so OpenPartnerRegister must have
    // been called before.
    PartnerRecord NewRecord() {
        PartnerRecord r;
        PartnerRegister->SetNew(&r);
        return r;
    }
};

TEST_F(PartnerDialogTest, TheNumberOfANewPartnerMustBeGivenFreeAndNot9999) {
    AppendPartner(5, "Pet");
    OpenPartnerRegister();
    struct Case {
        const char* typed;
        std::string message;
    } cases[] = {{"0", "Číslo firmy nutno vyplnit!"_win},
                 {"5", "Toto číslo je již obsazeno!"_win},
                 {"9999", "CIF 9999 je rezervován !!!"_win},
                 {"7", ""}};
    for (const Case& c : cases) {
        // Each case gets a fresh dialog and a fresh script, so a refused number or its message
        // cannot leak into the next case. Number 5 is occupied by the partner appended above,
        // while 7 is free.
        auto dialog = Open(NewRecord(), true);
        MessageBoxScript script;
        Type(FieldOf(*dialog, 1), c.typed);
        if (c.message.empty()) {
            EXPECT_TRUE(script.Boxes().empty()) << c.typed;
            EXPECT_FALSE(FieldOf(*dialog, 1)->hasFocus());
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.typed;
            EXPECT_EQ(script.Boxes()[0].text, c.message);
            EXPECT_TRUE(FieldOf(*dialog, 1)->hasFocus());
        }
    }
}

// The address dialog is dense: no caption, field or choice may lie on another
// (the town over "Dealer", a long caption under its field).
TEST_F(PartnerDialogTest, NoControlOfTheAddressDialogCoversAnother) {
    OpenPartnerRegister();
    auto dialog = Open(NewRecord(), true);
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // overlaps found.
    EXPECT_EQ(OverlapFaults(dialog.get()), std::vector<std::string>{});
}

TEST_F(PartnerDialogTest, AccountsPassTheWeightedCheckAndAtLeastThreeDigits) {
    OpenPartnerRegister();
    PartnerRecord r = NewRecord();
    auto dialog = Open(r, false);
    struct Case {
        int field;
        const char* typed;
        std::string message;
    } cases[] = {{10, "51", "Špatné číslo účtu"_win},
                 {10, "124", "Špatné číslo účtu"_win},
                 {10, "123", ""},
                 {10, "0", ""},
                 {9, "18", "Špatné předčíslí účtu"_win},
                 {9, "19", ""}};
    for (const Case& c : cases) {
        MessageBoxScript script;
        // The text is set and the check called directly, without Return, so the outcome does not
        // depend on the focus or on the order of the fields.
        FieldOf(*dialog, c.field)->ShowText(c.typed);
        EXPECT_EQ(dialog->ValidCheck(c.field), c.message.empty()) << c.typed;
        if (c.message.empty()) {
            EXPECT_TRUE(script.Boxes().empty()) << c.typed;
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.typed;
            EXPECT_EQ(script.Boxes()[0].text, c.message);
        }
    }
}

TEST_F(PartnerDialogTest, ALockedPeriodLeavesOnlyTheEmailsOpen) {
    AppendPartner(5, "Pet");
    OpenPartnerRegister();
    PeriodSettings.periodLockSwitch = 1;
    PartnerRecord r;
    PartnerRegister->ReadAt(0, r);
    auto dialog = Open(r, false);
    for (int n = 1; n <= kPartnerFieldCount; ++n) {
        QWidget* w = dialog->Fields[n - 1]->Widget();
        // A field counts as open only if its widget is enabled and it also accepts the focus; one
        // of the two alone would not let the user type.
        const bool open = w->isEnabled() && dialog->Fields[n - 1]->CanFocus();
        EXPECT_EQ(open, n > kPartnerFieldDealer) << n;
    }
}

// Runs in a process of its own, where the fixture has set nothing up, so it names the directories
// itself before appending the partner whose number is its first argument.
KAVLEN_TEST_CHILD(TakeNumber) {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\PRG\\";
    AppendPartner(std::atoi(args.at(0).c_str()), "Jina stanice");
    return 0;
}

TEST_F(PartnerDialogTest, ANumberTakenMeanwhileByAnotherStationIsRefusedAtOk) {
    OpenPartnerRegister();
    auto dialog = Open(NewRecord(), true);
    MessageBoxScript script;
    // The number is still free at this point and passes the field's own check. Only this order
    // shows that OK checks it a second time.
    Type(FieldOf(*dialog, 1), "7");
    ASSERT_TRUE(script.Boxes().empty());
    testing::ChildProcess other("TakeNumber", {"7"});
    // Waiting for the child to end guarantees that its partner is in the file before OK is
    // pressed.
    ASSERT_EQ(other.Wait(), 0);
    dialog->OKButton->setFocus();
    QTest::keyClick(dialog->OKButton, Qt::Key_Return);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Partner již založen jinou stanicí!"_win);
    // The refusal must keep the dialog open and return to the number, so that the user can change
    // it without losing the other entries.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(FieldOf(*dialog, 1)->hasFocus());
}

TEST_F(PartnerDialogTest, NewPartnerDialogAppendsTheTypedNumber) {
    AppendPartner(1, "Jedna");
    OpenPartnerRegister();
    // NewPartnerDialog does not return until its dialog closes, so the typing has to be arranged
    // beforehand.
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TAktPolODB*>(modal);
        // A failed ASSERT leaves only this lambda, not the whole test.
        ASSERT_NE(dialog, nullptr);
        // The number passed in is already filled in, right-aligned to four characters.
        EXPECT_EQ(FieldOf(*dialog, 1)->ScreenText(), "  12");
        Type(FieldOf(*dialog, 2), "Nova firma");
        dialog->done(kModalOk);
    });
    std::int16_t number = 12;
    EXPECT_TRUE(NewPartnerDialog(number));
    EXPECT_TRUE(PartnerExists(12));
    // PartnerName gives the name padded with blanks to its fixed width, unlike the text typed
    // above.
    EXPECT_EQ(PartnerName(12), "Nova firma          ");
    EXPECT_TRUE(PartnerRegister->Modified);

    // A partner register kept read-only (line 22 of KAVLEN.PAR) creates nothing.
    ParamValues.partnerRegisterReadOnly = true;
    number = 13;
    // No modal callback is registered for this call; it has to return without waiting for a
    // dialog.
    EXPECT_FALSE(NewPartnerDialog(number));
    EXPECT_FALSE(PartnerExists(13));
}

// The sums behind F2 come from the invoice layer (the main window's partner
// tests); without it the window shows zeros.
TEST_F(PartnerDialogTest, ChoicesOfferTheLevelsInUseAndF2ShowsTheTotals) {
    AppendPartner(5, "Pet");
    OpenPartnerRegister();
    // Set before the dialog is built, because the choices are made from it. Three levels give the
    // entries A to C, so index 2 is "Cena C"; with 0 levels, further down, the choice is not shown
    // at all.
    Ks3ParConfig.salesPriceLevels = 3;
    PartnerRecord r;
    PartnerRegister->ReadAt(0, r);
    auto dialog = Open(r, false);
    ASSERT_EQ(dialog->Level->count(), 3);
    EXPECT_EQ(QStringToScreen(dialog->Level->itemText(2)), "Cena C");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_NE(dialog->Totals, nullptr);
    EXPECT_EQ(dialog->Totals->Values[0]->text().trimmed(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog->Totals->Values[2]->text().trimmed(), QStringLiteral("0.00"));
    Ks3ParConfig.salesPriceLevels = 0;
    auto without = Open(r, false);
    EXPECT_FALSE(without->Level->isVisible());
}

TEST_F(PartnerDialogTest, TheConditionSearchFindsTheFirstPartnerThatSatisfiesIt) {
    // Partner 1 fails on the street, while 2 and 3 both satisfy the condition, so the result 2
    // shows that the search stops at the first match. "Kratka 2" has to count as equal to
    // "Kratka".
    partner_test::AppendRaw({{"CIF", "1"}, {"ADR3", "Dlouha 1"}});
    partner_test::AppendRaw({{"CIF", "2"}, {"ADR3", "Kratka 2"}, {"PSC", "60200"}});
    partner_test::AppendRaw({{"CIF", "3"}, {"ADR3", "Kratka 9"}, {"PSC", "60200"}});
    OpenPartnerRegister();
    testing::OnNextModal([](QWidget* modal) {
        auto* builder = dynamic_cast<TGenerPodminku*>(modal);
        ASSERT_NE(builder, nullptr);
        // Ulice (field 10) = "Kratka" and PSČ (field 12) >= 60200.
        AddCondTerm(ActiveCondition, 10, kRelEqual, kLinkAnd, 'S', "Kratka");
        // Each term carries its link to the next one, so the last must be kLinkEnd.
        AddCondTerm(ActiveCondition, 12, kRelGreaterEqual, kLinkEnd, 'L', "60200");
        builder->done(1);
    });
    // From the pick list, F5 runs it and selects the partner found.
    TLookupCIF picker;
    TLookupWin window(nullptr, picker);
    ASSERT_TRUE(testing::ShowActive(&window));
    QTest::keyClick(static_cast<QWidget*>(window.ListBox), Qt::Key_F5);
    EXPECT_EQ(PartnerRegister->Entry(window.SelectedIndex()).number, 2);
    EXPECT_FALSE(ActiveCondition.terms.has_value()) << "the condition is freed";
}

// Walks through the three results of PartnerNameNote: blanks while the register is closed, the
// name for a known number, and a drawn line for an unknown one once the register has its dialog.
TEST_F(PartnerDialogTest, APartnerNumberFieldNotesTheNameOrALine) {
    AppendPartner(5, "Pet");
    QWidget form;
    TInpStr field(&form);
    field.SetTypItem(ioInteger);
    field.SetSizeInChars(4);
    TNote note(&form);
    field.ShowText("5");
    PartnerNameNote(field, note, &form);
    EXPECT_EQ(QStringToScreen(note.text()), Spaces(20)) << "the register is closed";
    OpenPartnerRegister();
    PartnerNameNote(field, note, &form);
    EXPECT_EQ(QStringToScreen(note.text()), "Pet");
    field.ShowText("6");
    PartnerRegister->GetDialog();  // the register's dialog draws a line
    PartnerNameNote(field, note, &form);
    EXPECT_EQ(note.text(), QString(20, QChar(0x2500)));
}

// ---------------------------------------------------------------- the pick list

class PartnerPickerTest : public PartnerDialogTest {
protected:
    void SetUp() override {
        PartnerDialogTest::SetUp();
        ProgramDirectory = "C:\\PRG\\";
        // The names are deliberately not in number order. By name they run Adam (2), Nejedly (4),
        // Novak (3), Ochoa (1), so a test can tell the two sort orders apart.
        for (auto [n, name] : {std::pair{1, "Ochoa"}, {2, "Adam"}, {3, "Novak"}, {4, "Nejedly"}})
            AppendPartner(n, name);
    }
};

TEST_F(PartnerPickerTest, TypingInNameOrderFindsTheFirstNameNotBelowTheText) {
    for (std::uint16_t order : {1, 0}) {
        PartnerSortOrder = order;
        // The register is opened anew in each round, after PartnerSortOrder is set, and closed at
        // the end of it, so that it takes up the order under test.
        OpenPartnerRegister();
        TLookupCIF picker;
        TLookupWin window(nullptr, picker);
        ASSERT_TRUE(testing::ShowActive(&window));
        // By name, Nejedly lies below "no" and Novak is the first that does not. The lower-case
        // typing also shows that case is ignored.
        QTest::keyClicks(window.ListBox, QStringLiteral("no"));
        std::string line;
        picker.GetText(window.SelectedIndex(), line);
        if (order == 1) {
            // The name starts at position 8 of a pick-list line, after the number.
            EXPECT_EQ(line.substr(8, 5), "Novak");
        } else {
            EXPECT_EQ(window.SelectedIndex(), 0) << "typing in number order does nothing";
        }
        window.close();
        ClosePartnerRegister();
    }
}

TEST_F(PartnerPickerTest, F2ChangesTheSortOrderAndKeepsIt) {
    OpenPartnerRegister();
    TLookupCIF picker;
    TLookupWin window(nullptr, picker);
    ASSERT_TRUE(testing::ShowActive(&window));
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TNastavTrideniODB*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Items[1]->setChecked(true);
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    });
    QTest::keyClick(window.ListBox, Qt::Key_F2);
    ASSERT_NE(PartnerRegister, nullptr);
    EXPECT_EQ(PartnerRegister->SortOrder(), kPartnerOrderName);
    EXPECT_EQ(PartnerSortOrder, 1);
    // The order is kept as a 16-bit value, low byte first: 1 becomes the bytes 01 00. The explicit
    // length is needed because the zero byte would otherwise end the string.
    EXPECT_EQ(testing::ReadFileBytes(drives.File("PRG/TriParOd.Par")), std::string("\x01\x00", 2));
    std::string first;
    picker.GetText(0, first);
    EXPECT_EQ(first.substr(8, 4), "Adam");
    // Typing searches only in name order, so the picker has to switch it on together with the new
    // order.
    EXPECT_TRUE(picker.TypedSearch);
}

TEST_F(PartnerPickerTest, F4SearchesTheTextAnywhereInTheNames) {
    OpenPartnerRegister();
    TLookupCIF picker;
    TLookupWin window(nullptr, picker);
    ASSERT_TRUE(testing::ShowActive(&window));
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TZadejOdberEdi*>(modal);
        ASSERT_NE(dialog, nullptr);
        // "jed" stands in the middle of Nejedly and in no other name, so a search of the
        // beginnings alone would miss partner 4.
        dialog->Text->setText(QStringLiteral("jed"));
        QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    });
    QTest::keyClick(window.ListBox, Qt::Key_F4);
    EXPECT_EQ(PartnerRegister->Entry(window.SelectedIndex()).number, 4);
}

// The sort-order and name-search dialogs take their English texts from groups 21 and 15.
TEST(PartnerPickerDialogsTest, TheSortAndSearchDialogsTakeTheirEnglishTexts) {
    // The libraries go into a program directory of the test's own.
    const std::string program = std::exchange(ProgramDirectory, std::string());
    // Puts the program directory back even when an ASSERT leaves the test early. It is declared
    // before the English interface and so is destroyed after it.
    struct Restore {
        std::string program;
        ~Restore() { ProgramDirectory = program; }
    } restore{program};
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    TNastavTrideniODB sort(nullptr, 0);
    // Each text of the test library names its own group and number, so "StrLang 21/1" proves that
    // text 1 of group 21 was used.
    EXPECT_EQ(sort.windowTitle(), QStringLiteral("StrLang 21/1"));
    auto* group = sort.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("StrLang 21/2"));
    EXPECT_EQ(sort.Items[0]->text(), QStringLiteral("StrLang 21/3"));
    TZadejOdberEdi search(nullptr);
    EXPECT_EQ(search.windowTitle(), QStringLiteral("StrLang 15/1"));
    // The labels are gathered into a list and searched, so the test does not depend on the order
    // in which the dialog creates them.
    QStringList labels;
    for (QLabel* label : search.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("StrLang 15/2"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("StrLang 15/3"))) << labels.join(u'|').toStdString();
}

}  // namespace
}  // namespace kavlen
