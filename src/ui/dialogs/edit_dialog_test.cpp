#include "ui/dialogs/edit_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <array>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ShowActive;
using testing::TypeScreenText;

// An edit dialog over a record of word fields, then a check box.
class WordsDialog : public TEditDialog {
public:
    explicit WordsDialog(int count) : TEditDialog(nullptr, 64) {
        resize(377, 60 + count * 30);
        for (int i = 0; i < count; ++i) {
            auto* field = new TInpStr(this);
            field->SetTypItem(ioWord);
            field->SetSizeInChars(5);
            field->move(20, 10 + i * 30);
            fields.push_back(field);
        }
        box = new TOneCheckBox(this);
        box->setGeometry(200, 10, 120, 20);
    }
    // Field checks: the numbers asked, a refusal for `refuse`.
    void RecordChecks(int refuse, std::string_view message = {}) {
        FieldCheck = [this, refuse, message](int n, TEditDialog& dialog) {
            checked.push_back(n);
            if (n != refuse) return true;
            if (!message.empty()) dialog.ShowError(message);
            return false;
        };
    }
    std::vector<TInpStr*> fields;
    TOneCheckBox* box;
    std::vector<int> checked;
};

void Enter(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Return);
}

TEST(EditDialog, LeavingForwardChecksTheFieldAndARefusalKeepsTheFocus) {
    WordsDialog dialog(3);
    dialog.RecordChecks(1, "Pole 1 je špatně"_kam);
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    Enter(dialog.fields[0]);
    EXPECT_EQ(dialog.checked, std::vector<int>{1});
    EXPECT_TRUE(dialog.fields[0]->hasFocus());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pole 1 je špatně"_win);
    // Accepted, the field lets the focus go on; going back checks nothing.
    dialog.RecordChecks(0);
    Enter(dialog.fields[0]);
    EXPECT_TRUE(dialog.fields[1]->hasFocus());
    QTest::keyClick(dialog.fields[1], Qt::Key_Up);
    EXPECT_TRUE(dialog.fields[0]->hasFocus());
    EXPECT_EQ(dialog.checked, (std::vector<int>{1, 1}));
}

TEST(EditDialog, FieldsCannotBeSkipped) {
    WordsDialog dialog(4);
    ASSERT_TRUE(ShowActive(&dialog));
    dialog.FocusField(4);
    EXPECT_TRUE(dialog.fields[1]->hasFocus());
    EXPECT_EQ(dialog.ActiveFieldNumber(), 2);
}

// A click into a later field goes there as Enter would, checking each field
// passed; what is typed then lands in the clicked field. A refusal on the way
// keeps the focus in the refused field, with its message; a click back goes
// straight there.
TEST(EditDialog, AClickTakesTheFocusToTheFieldAsEnterWould) {
    WordsDialog dialog(4);
    dialog.RecordChecks(0);
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    TypeScreenText(dialog.fields[0], "12");
    QTest::mouseClick(dialog.fields[2], Qt::LeftButton);
    EXPECT_TRUE(dialog.fields[2]->hasFocus());
    EXPECT_EQ(dialog.checked, (std::vector<int>{1, 2}));
    TypeScreenText(dialog.fields[2], "270");
    EXPECT_EQ(dialog.fields[2]->ScreenText(), "270");
    EXPECT_EQ(dialog.fields[0]->ScreenText(), "   12");

    QTest::mouseClick(dialog.fields[0], Qt::LeftButton);
    EXPECT_TRUE(dialog.fields[0]->hasFocus());
    EXPECT_EQ(dialog.fields[2]->ScreenText(), "  270") << "the value left backwards stays";
    TypeScreenText(dialog.fields[0], "5");
    EXPECT_EQ(dialog.fields[0]->ScreenText(), "5")
        << "the text is replaced, as on entry from the keyboard";

    dialog.RecordChecks(2, "Pole 2 je špatně"_kam);
    QTest::mouseClick(dialog.fields[3], Qt::LeftButton);
    EXPECT_TRUE(dialog.fields[1]->hasFocus());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pole 2 je špatně"_win);
}

// What is typed goes to the field that has the focus, as a user types.
void TypeIntoFocus(std::string_view screenText) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    TypeScreenText(focus, screenText);
}

// Shows a window of its own over the dialog until it is active, as a message
// box or a pick list does, and closes it; the dialog becomes active again
// afterwards, as the window manager makes it.
void ShowWindowInBetween(QWidget* dialog) {
    QDialog window;
    QTimer::singleShot(0, &window, [&window] {
        (void)QTest::qWaitForWindowActive(&window);
        window.accept();
    });
    window.exec();
    QTimer::singleShot(0, dialog, [dialog] { dialog->activateWindow(); });
}

// However the focus comes into a field (the dialog opening, the return from a
// pick list or from a message), its text is selected, so the first key typed
// replaces a full value instead of being dropped.
TEST(EditDialog, TypingReplacesTheValueHoweverTheFieldIsEntered) {
    WordsDialog dialog(3);
    for (TInpStr* field : dialog.fields) field->ClearData();
    auto lines = std::make_unique<TLookupColl>(20, 1, 5);
    lines->Insert(new std::string("    7"));
    lines->Insert(new std::string("    8"));
    dialog.SetFieldLookup(1, std::move(lines));
    InputFieldCalls.runLookupWindow = [&dialog](TLookupColl& collection, TInpStr&) {
        ShowWindowInBetween(&dialog);
        collection.Current = 1;
        return true;
    };
    bool refuseOnce = true;
    dialog.FieldCheck = [&refuseOnce](int n, TEditDialog& self) {
        if (n != 2 || !refuseOnce) return true;
        refuseOnce = false;
        ShowWindowInBetween(&self);
        return false;
    };
    ASSERT_TRUE(ShowActive(&dialog));
    ASSERT_TRUE(dialog.fields[0]->hasFocus());
    TypeIntoFocus("4");
    EXPECT_EQ(dialog.fields[0]->ScreenText(), "4") << "the first field as the dialog opens";

    QTest::keyClick(dialog.fields[0], Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.fields[0]->ScreenText(), "    8");
    ASSERT_TRUE(dialog.fields[1]->hasFocus());
    TypeIntoFocus("12");
    EXPECT_EQ(dialog.fields[1]->ScreenText(), "12") << "the next field after a pick";

    Enter(dialog.fields[1]);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(dialog.fields[1]->hasFocus());
    TypeIntoFocus("9");
    EXPECT_EQ(dialog.fields[1]->ScreenText(), "9") << "the field refused with a message";
    InputFieldCalls.runLookupWindow = RunLookupWin;
}

// A field that cannot be entered takes no focus from a click, nor moves it.
TEST(EditDialog, AClickOnAFieldThatCannotBeEnteredMovesNoFocus) {
    WordsDialog dialog(4);
    ASSERT_TRUE(ShowActive(&dialog));
    dialog.DisableField(2);
    dialog.ShowFieldAsText(3);
    for (int n : {2, 3}) {
        QTest::mouseClick(dialog.fields[n - 1], Qt::LeftButton);
        EXPECT_TRUE(dialog.fields[0]->hasFocus()) << n;
    }
}

TEST(EditDialog, FieldRefusedOnEntryIsPassedOver) {
    WordsDialog dialog(3);
    dialog.FieldEntry = [](int n, TEditDialog&) { return n != 2; };
    ASSERT_TRUE(ShowActive(&dialog));
    Enter(dialog.fields[0]);
    EXPECT_TRUE(dialog.fields[2]->hasFocus());
    dialog.SetNoEdit(true);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(dialog.ValidEdit(n)) << n;
}

TEST(EditDialog, SingleLineLookupFillsTheFieldAndSkipsIt) {
    for (bool mustExist : {true, false}) {
        WordsDialog dialog(3);
        auto* text = new TInpStr(&dialog);
        text->SetSizeInChars(3);
        text->move(20, 100);
        auto* note = new TNote(&dialog);
        note->setGeometry(100, 100, 200, 18);
        text->SetLookupNote(note);
        auto lines = std::make_unique<TLookupColl>(20, 1, 3);
        lines->Insert(new std::string("EURSpolečná měna"_kam));
        lines->DescColumn = 4;
        lines->MustExist = mustExist;
        // Field 5 is the text field, after the words and the check box.
        dialog.SetFieldLookup(5, std::move(lines));
        ASSERT_TRUE(ShowActive(&dialog));
        for (TInpStr* field : dialog.fields) Enter(field);
        ASSERT_TRUE(dialog.box->hasFocus());
        Enter(dialog.box);
        if (mustExist) {
            EXPECT_EQ(text->ScreenText(), "EUR");
            EXPECT_EQ(text->LookupIndex, 0);
            EXPECT_EQ(note->text(), ScreenToQString("Společná měna"_win));
            EXPECT_FALSE(text->hasFocus());
        } else {
            EXPECT_TRUE(text->hasFocus());
        }
    }
}

// A field filled from its one-line pick list and passed over is still
// checked: a value its check refuses stops the focus with the message.
TEST(EditDialog, AFieldFilledFromItsPickListIsCheckedWhenPassed) {
    WordsDialog dialog(3);
    auto lines = std::make_unique<TLookupColl>(20, 1, 5);
    lines->Insert(new std::string("    0"));
    dialog.SetFieldLookup(2, std::move(lines));
    dialog.RecordChecks(2, "Účet nutno vyplnit."_kam);
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    Enter(dialog.fields[0]);
    EXPECT_EQ(dialog.fields[1]->ScreenText(), "    0");
    EXPECT_TRUE(dialog.fields[0]->hasFocus()) << "not on past a refused value";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Účet nutno vyplnit."_win);
}

TEST(EditDialog, OkChecksTheFieldsNotLeftYetQuietlyAndFocusesTheFirstRefused) {
    WordsDialog dialog(3);
    dialog.RecordChecks(3, "Pole 3 chybí"_kam);
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    TypeScreenText(dialog.fields[0], "5");
    Enter(dialog.fields[0]);
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    // Field 1 on Enter, field 2 as OK takes the focus, field 3 in the closing check.
    EXPECT_EQ(dialog.checked, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(script.Boxes().empty()) << "the closing check of the fields is quiet";
    EXPECT_TRUE(dialog.fields[2]->hasFocus());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Quiet);
    // An ordinary check of the field speaks again.
    Enter(dialog.fields[2]);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pole 3 chybí"_win);
}

TEST(EditDialog, WholeRecordRefusalIsShown) {
    WordsDialog dialog(2);
    dialog.RecordChecks(4, "Doklad nemá položky"_kam);  // 2 fields + check box: whole record is 4
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    Enter(dialog.fields[0]);
    Enter(dialog.fields[1]);
    Enter(dialog.box);
    EXPECT_TRUE(dialog.OKButton->hasFocus());
    Enter(dialog.OKButton);
    EXPECT_EQ(dialog.checked.back(), 4);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Doklad nemá položky"_win);
    EXPECT_TRUE(dialog.isVisible());

    // A check that refuses without a word still tells the user why the dialog stays.
    dialog.RecordChecks(4);
    Enter(dialog.OKButton);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text,
              "Údaje věty nejsou v pořádku, věta nebyla uložena. Opravte je, prosím."_win);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(EditDialog, ClosingCheckAsksRealQuestions) {
    WordsDialog dialog(1);
    bool asked = false;
    dialog.FieldCheck = [&asked](int n, TEditDialog& d) {
        if (n != 3) return true;
        asked = true;
        return d.Confirm("Uložit větu?"_kam);
    };
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    script.Answer(kResultCancel);
    dialog.OKButton->setFocus();
    Enter(dialog.OKButton);
    EXPECT_TRUE(asked);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Uložit větu?"_win);
    EXPECT_TRUE(dialog.isVisible());
    script.Answer(kResultOk);
    Enter(dialog.OKButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), kModalOk);
}

TEST(EditDialog, DisabledComboCountsOutOfTheEditableFields) {
    WordsDialog dialog(3);
    auto* combo = new TInpCombo(&dialog);
    combo->SetItemList("a;b"_kam);
    combo->move(200, 50);
    combo->Disable();
    dialog.RecordChecks(0);
    dialog.EnsureBuilt();
    EXPECT_EQ(dialog.EditableFieldCount(), 4);  // three fields and the check box
    ASSERT_TRUE(ShowActive(&dialog));
    dialog.OKButton->setFocus();
    Enter(dialog.OKButton);
    EXPECT_EQ(dialog.checked.back(), 5);
}

TEST(EditDialog, EscClearsTheFieldsAndLeavesTheRecord) {
    auto* dialog = new WordsDialog(2);
    std::array<std::uint16_t, 32> record{11, 22, 1};
    testing::OnNextModal([](QWidget* modal) {
        auto* d = static_cast<WordsDialog*>(modal);
        TypeScreenText(d->fields[0], "99");
        QTest::keyClick(d->fields[0], Qt::Key_Escape);
        EXPECT_TRUE(d->fields[0]->ScreenText().find_first_not_of(' ') == std::string::npos ||
                    d->fields[0]->ScreenText().find('0') != std::string::npos);
    });
    EXPECT_EQ(ExecuteDialog(dialog, record), kModalCancel);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(record[0], 11);
    EXPECT_EQ(record[1], 22);
}

TEST(EditDialog, OkThroughTheRunnerWritesTheRecord) {
    auto* dialog = new WordsDialog(2);
    std::array<std::uint16_t, 32> record{11, 22, 0};
    testing::OnNextModal([](QWidget* modal) {
        auto* d = static_cast<WordsDialog*>(modal);
        d->fields[0]->selectAll();
        TypeScreenText(d->fields[0], "7");
        Enter(d->fields[0]);
        Enter(d->fields[1]);
        QTest::keyClick(d->box, Qt::Key_Space);
        Enter(d->box);
        Enter(d->OKButton);
    });
    EXPECT_EQ(ExecuteDialog(dialog, record), kModalOk);
    EXPECT_EQ(record[0], 7);
    EXPECT_EQ(record[1], 22);
    EXPECT_EQ(record[2], 1);
}

TEST(EditDialog, StatusShowsTheRecordStateAndTheFieldHint) {
    WordsDialog dialog(2);
    dialog.fields[1]->setStatusTip(QStringLiteral("Zadejte cenu"));
    dialog.DefaultStatusText = "F1 pomoc";
    dialog.NewRecord = false;
    ASSERT_TRUE(ShowActive(&dialog));
    EXPECT_EQ(dialog.StatusPanel0->text(), QStringLiteral(" Oprava"));
    EXPECT_EQ(dialog.StatusPanel1->ScreenText(), "F1 pomoc");
    Enter(dialog.fields[0]);
    EXPECT_EQ(dialog.StatusPanel1->ScreenText(), "Zadejte cenu");
}

// A field with a look-up list offers F4 in the status bar, also while the
// list has no lines yet.
TEST(EditDialog, AFieldWithALookupListOffersF4EvenWhileTheListIsEmpty) {
    WordsDialog dialog(2);
    dialog.fields[1]->setStatusTip(QStringLiteral("Zadejte cenu"));
    dialog.fields[1]->SetLookupColl(std::make_unique<TLookupColl>(20, 1, 5));
    ASSERT_TRUE(ShowActive(&dialog));
    Enter(dialog.fields[0]);
    EXPECT_EQ(dialog.StatusPanel1->ScreenText(), " Použijte &F4 pro nápovědu"_win.str());
}

// A letter typed into a number field tells in the status bar why it is not taken.
TEST(EditDialog, ALetterInANumberFieldIsNamedInTheStatusBar) {
    WordsDialog dialog(2);
    ASSERT_TRUE(ShowActive(&dialog));
    MessageBoxScript script;
    TypeIntoFocus("1x");
    EXPECT_EQ(dialog.fields[0]->ScreenText(), "1");
    EXPECT_EQ(script.Beeps(), 1);
    EXPECT_EQ(dialog.StatusPanel1->ScreenText(),
              "Znak \"x\" do tohoto pole nelze zapsat, pole je číselné"_win);
}

TEST(EditDialog, FieldOperationsByNumber) {
    WordsDialog dialog(3);
    std::array<std::uint16_t, 32> record{1, 2, 3, 0};
    dialog.SetRecord(record);
    const std::uint8_t value[2] = {0x10, 0x00};
    dialog.SetFieldData(2, value);
    std::uint8_t out[2] = {};
    dialog.GetFieldData(2, out);
    EXPECT_EQ(out[0], 0x10);
    dialog.HideField(1);
    EXPECT_TRUE(dialog.FieldHasStatus(1, kItemBlanked));
    EXPECT_EQ(dialog.FirstFieldTabOrder(), 1);
    dialog.ShowFieldAsText(2);
    EXPECT_EQ(dialog.FirstFieldTabOrder(), 2);
    dialog.ShowField(1);
    EXPECT_EQ(dialog.FirstFieldTabOrder(), 0);
    dialog.ClearField(3);
    dialog.GetRecord(record);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[1], 16);
    EXPECT_EQ(record[2], 0);
    EXPECT_EQ(dialog.GetField(9), nullptr);
    dialog.EraseField(9);  // no control: nothing
    EXPECT_EQ(dialog.FieldLookupIndex(1), -1);
    EXPECT_FALSE(dialog.FieldLookupChosen(1));
}

TEST(EditDialog, ConversionRoutineWalksTheDialogBuffer) {
    class Converted : public TEditDialog {
    public:
        Converted() : TEditDialog(nullptr, kDialogBufferSize) {
            field = new TInpStr(this);
            field->SetTypItem(ioLongint);
            field->SetSizeInChars(8);
        }
        TInpStr* field;
    } dialog;
    // The stored record keeps the number as a word; the dialog edits a long.
    dialog.Conversion = [](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto* word = static_cast<std::uint16_t*>(record);
        if (direction == 1) {
            std::memset(buffer, 0, 4);
            std::memcpy(buffer, word, 2);
        } else {
            std::memcpy(word, buffer, 2);
        }
    };
    std::uint16_t stored = 4321;
    dialog.SetData(&stored, sizeof stored);
    EXPECT_EQ(dialog.field->ScreenText(), "    4321");
    dialog.field->setText(QStringLiteral("65"));
    dialog.GetData(&stored, sizeof stored);
    EXPECT_EQ(stored, 65);
}

}  // namespace
}  // namespace kavlen
