#include "ui/message_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/system/beep.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Runs `act` on the next modal window once it is shown.
void OnNextModal(std::function<void(QWidget*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            act(modal);
            *poll = nullptr;  // break the cycle
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

// Types the text key by key (QTest::keyClicks takes ASCII only).
void TypeText(QWidget* widget, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QPushButton* Focused(QWidget* dialog) {
    return qobject_cast<QPushButton*>(dialog->focusWidget());
}

class MessageDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldMessage_ = std::exchange(MessageBoxCalls.messageBox, {});
        oldInput_ = std::exchange(MessageBoxCalls.inputBox, {});
        oldBeep_ = std::exchange(BeepCalls.beep, {});
        InstallMessageDialogs();
    }
    void TearDown() override {
        MessageBoxCalls.messageBox = std::move(oldMessage_);
        MessageBoxCalls.inputBox = std::move(oldInput_);
        BeepCalls.beep = std::move(oldBeep_);
        ScaleBy = 100;
        ScreenCodePage = 2;
        UILanguage = 0;
    }
    MessageBoxHook oldMessage_;
    InputBoxHook oldInput_;
    BeepHook oldBeep_;
};

TEST_F(MessageDialogTest, YesNoShowsNoLeftOfYesWithTheFocusOnNo) {
    QString focused;
    bool noLeftOfYes = false;
    OnNextModal([&](QWidget* dialog) {
        auto* no = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
        auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("Button2"));
        ASSERT_TRUE(no && yes);
        noLeftOfYes = no->text() == QStringLiteral("&Ne") &&
                      yes->text() == QStringLiteral("&Ano") && no->x() < yes->x();
        focused = Focused(dialog) ? Focused(dialog)->text() : QString();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(MessageBoxCz("Smazat?", kConfirmationBox, kButtonsYesNo, 0), kResultNo);
    EXPECT_TRUE(noLeftOfYes);
    EXPECT_EQ(focused, QStringLiteral("&Ne"));
}

// Keys pressed in the real box and the answer they give.
struct KeyCase {
    const char* name;
    std::uint16_t buttons;
    std::function<void(QWidget*)> keys;
    std::int16_t expected;
};

TEST_F(MessageDialogTest, KeysAndTheWindowButtonGiveTheSpecifiedAnswers) {
    auto press = [](std::vector<Qt::Key> keys) {
        return [keys](QWidget* dialog) {
            for (Qt::Key key : keys)
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        };
    };
    const KeyCase cases[] = {
        {"yes/no Esc", kButtonsYesNo, press({Qt::Key_Escape}), kResultNo},
        {"yes/no Tab Enter", kButtonsYesNo, press({Qt::Key_Tab, Qt::Key_Return}), kResultYes},
        {"ok/cancel Enter", kButtonsOkCancel, press({Qt::Key_Return}), kResultOk},
        {"ok/cancel Esc", kButtonsOkCancel, press({Qt::Key_Escape}), kResultCancel},
        {"all four Esc", 15, press({Qt::Key_Escape}), kResultNo},
        {"ok only: Esc answers OK", kButtonOk, press({Qt::Key_Escape}), kResultOk},
        {"no buttons: Esc does nothing", 0,
         [](QWidget* d) {
             QTest::keyClick(d, Qt::Key_Escape);
             if (d->isVisible()) d->close();
         },
         kResultCancel},
        {"ok/cancel window button", kButtonsOkCancel, [](QWidget* d) { d->close(); },
         kResultCancel},
        {"no buttons window button", 0, [](QWidget* d) { d->close(); }, kResultCancel},
        {"click yes", 15,
         [](QWidget* d) {
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Button2")),
                               Qt::LeftButton);
         },
         kResultYes},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        OnNextModal(c.keys);
        EXPECT_EQ(MessageBoxCz("Text", kConfirmationBox, c.buttons, 0), c.expected);
    }
}

TEST_F(MessageDialogTest, ErrorBoxClosesWithEscAndF1ShowsItsHelpContext) {
    std::vector<int> helpShown;
    HelpCalls.showHelp = [&](int context) { helpShown.push_back(context); };
    bool stillOpenAfterF1 = false;
    OnNextModal([&](QWidget* dialog) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_F1);
        stillOpenAfterF1 = dialog->isVisible();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        if (dialog->isVisible()) dialog->close();
    });
    EXPECT_EQ(MessageBoxCz("Soubor nenalezen", kErrorBox, kButtonOk, 10007), kResultOk);
    HelpCalls.showHelp = nullptr;
    EXPECT_EQ(helpShown, std::vector<int>{10007});
    EXPECT_TRUE(stillOpenAfterF1);
    // The error box of the family, as the user meets it.
    bool closedByEsc = false;
    OnNextModal([&](QWidget* dialog) {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        closedByEsc = !dialog->isVisible();
        if (!closedByEsc) dialog->close();
    });
    ShowErrorBoxRaw("Chyba");
    EXPECT_TRUE(closedByEsc);
}

TEST_F(MessageDialogTest, LayoutCentresTheRowUnderTheText) {
    MessageBoxRequest request;
    request.caption = "Potvrzení"_win;
    request.text = "Ok";
    request.buttons = 15;
    request.row = {{"&Ne"_win, 7, true},
                   {"&Ano"_win, 6, false},
                   {"V &pořádku"_win, 1, false},
                   {"&Zrušit"_win, 2, true}};
    {
        // A short text: the client width is the row width + 20, the row centred.
        MessageDialog dialog(request);
        const auto& b = dialog.Buttons();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Potvrzení"));
        const QStringList names{QStringLiteral("Button1"), QStringLiteral("Button2"),
                                QStringLiteral("Button3"), QStringLiteral("Button4")};
        const QStringList captions{QStringLiteral("&Ne"), QStringLiteral("&Ano"),
                                   QStringLiteral("V &pořádku"), QStringLiteral("&Zrušit")};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(b[i]->objectName(), names[i]);
            EXPECT_EQ(b[i]->text(), captions[i]);
            if (i > 0) {
                EXPECT_EQ(b[i]->x(), b[i - 1]->x() + b[i - 1]->width() + 6);
            }
        }
        const int rowWidth = b[3]->geometry().right() + 1 - b[0]->x();
        EXPECT_EQ(dialog.width(), rowWidth + 20);
        EXPECT_EQ(b[0]->x(), 10);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->pos(), QPoint(20, 10));
        EXPECT_EQ(b[0]->y(), label->geometry().bottom() + 1 + 20);
        EXPECT_EQ(dialog.height(), b[0]->geometry().bottom() + 1 + 10);
    }
    {
        // A long text with one button: the width follows the label and the
        // button stands in the middle; a carriage return starts a new line.
        request.text = std::string(120, 'W') + "\r" + "druhý řádek"_win.str();
        request.row = {{"V &pořádku"_win, 1, false}};
        MessageDialog dialog(request);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
        EXPECT_EQ(label->text(), QString(120, QLatin1Char('W')) + QStringLiteral("\ndruhý řádek"));
        EXPECT_EQ(dialog.width(), label->geometry().right() + 1 + 20);
        const QPushButton* ok = dialog.Buttons().at(0);
        EXPECT_LE(std::abs((ok->x() + ok->width() / 2) - dialog.width() / 2), 1);
    }
    {
        // The window scale scales the whole box.
        request.text = "Ok";
        MessageDialog plain(request);
        request.scalePercent = 200;
        MessageDialog scaled(request);
        EXPECT_EQ(scaled.Buttons()[0]->width(), 2 * plain.Buttons()[0]->width());
        EXPECT_EQ(scaled.Buttons()[0]->y(), 2 * plain.Buttons()[0]->y());
        EXPECT_EQ(scaled.height(), 2 * plain.height());
    }
}

TEST_F(MessageDialogTest, TextInTheScreenCodePageShowsAsItsCharacters) {
    ScreenCodePage = 0;  // Kamenický screen
    MessageBoxRequest request;
    request.text = "Příliš žluťoučký kůň"_kam;
    MessageDialog dialog(request);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Příliš žluťoučký kůň"));
    EXPECT_EQ(QStringToScreen(QStringLiteral("Kůň €")), "Kůň ?"_kam.str());
}

TEST_F(MessageDialogTest, EnglishInterfaceShowsThePlatformMessageBox) {
    UILanguage = 1;
    bool platformBox = false;
    OnNextModal([&](QWidget* dialog) {
        platformBox = qobject_cast<QMessageBox*>(dialog) != nullptr;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(AskYesNo("Delete?"));
    EXPECT_TRUE(platformBox);
    OnNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
    EXPECT_TRUE(ConfirmOkCancel("Continue?"));
}

TEST_F(MessageDialogTest, ErrorBoxBeeps) {
    int beeps = 0;
    BeepCalls.beep = [&](std::uint32_t, std::uint32_t) { ++beeps; };
    OnNextModal([](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Return); });
    ShowErrorBox("Chyba");
    EXPECT_EQ(beeps, 1);
}

TEST_F(MessageDialogTest, InputBoxReturnsTheTypedText) {
    std::string value = "12";
    OnNextModal([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        ASSERT_TRUE(edit);
        EXPECT_EQ(dialog->focusWidget(), edit);
        EXPECT_EQ(edit->maxLength(), 6);
        edit->selectAll();
        TypeText(edit, QStringLiteral("Čí345678"));
        QTest::keyClick(edit, Qt::Key_Return);  // the OK button is the default
    });
    EXPECT_EQ(InputTextBox("Zadání"_kam, "Číslo"_kam, value, 10, 6), kResultOk);
    EXPECT_EQ(value, "Čí3456"_win.str());

    // Cancelled after editing: result 2, and the edited text comes back.
    OnNextModal([](QWidget* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        EXPECT_EQ(edit->selectedText(), edit->text());  // the value is selected on entry
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("x"));
        QTest::keyClick(edit, Qt::Key_Escape);
    });
    EXPECT_EQ(InputTextBox("a", "b", value, 255, 0), kResultCancel);
    EXPECT_EQ(value, "Čí3456x"_win.str());
}

TEST_F(MessageDialogTest, InputBoxFollowsItsForm) {
    InputBoxRequest request;
    request.caption = "Zadání"_win;
    request.prompt = "Číslo"_win;
    request.okCaption = "V &pořádku"_win;
    request.cancelCaption = "&Zrušit"_win;
    InputDialog dialog(request);
    EXPECT_EQ(dialog.size(), QSize(388, 126));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zadání"));
    EXPECT_EQ(dialog.Edit()->geometry(), QRect(16, 40, 353, 21));
    EXPECT_EQ(dialog.OkButton()->geometry(), QRect(112, 88, 75, 25));
    EXPECT_EQ(dialog.CancelButton()->geometry(), QRect(208, 88, 75, 25));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("V &pořádku"));
    // Tab order: OK, Cancel, then the edit.
    QWidgetList tabOrder;
    for (QWidget* w = dialog.OkButton(); tabOrder.size() < 3; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) tabOrder << w;
    }
    EXPECT_EQ(tabOrder, (QWidgetList{dialog.OkButton(), dialog.CancelButton(), dialog.Edit()}));
}

}  // namespace
}  // namespace kavlen
