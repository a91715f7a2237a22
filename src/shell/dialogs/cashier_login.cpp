/*
 * Chooses a cashier, checks the password if there is one, and publishes the result in
 * LoggedCashierName and the main caption. CashierLogin is the entry; with several cashiers it
 * calls FillCashierMenu, which fills the reusable menu from CashierMenu, shows it and returns what
 * the click stored in gChosen. That shared value is cleared before each showing, so only a click
 * from the current showing counts.
 */
#include "shell/dialogs/cashier_login.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "core/period_state.h"
#include "shell/dialogs/period_dialogs.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

CashierLoginCallTable CashierLoginCalls;

namespace {

constexpr std::size_t kCashierNameLength = 30;

// The value the last pop-up click stored (CashierChosen).
int gChosen = 0;

// Returns only when the menu has closed, as FillCashierMenu reads the choice right after it.
// Without an active window the menu is centred on the screen point (0, 0). A menu of 200 by 100
// around the point (500, 400) opens at (400, 350).
void ShowCashierMenu(QMenu* menu) {
    if (CashierLoginCalls.cashierMenu) {
        CashierLoginCalls.cashierMenu(menu);
        return;
    }
    const QWidget* form = QApplication::activeWindow();
    QPoint centre =
        form ? form->mapToGlobal(QPoint(form->width() / 2, form->height() / 2)) : QPoint(0, 0);
    const QSize size = menu->sizeHint();
    if (!menu->actions().isEmpty()) menu->setActiveAction(menu->actions().first());
    menu->exec(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2));
}

}  // namespace

// Looks only among the direct children of mainWindow, which owns the menu. All ten actions are
// made at once, hidden and without text, and each keeps its number for good: the seventh stores
// 1007 however often the menu is refilled.
QMenu* CashierMenu(QWidget* mainWindow) {
    auto* menu = mainWindow ? mainWindow->findChild<QMenu*>(QStringLiteral("MPokladnici"),
                                                            Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (menu) return menu;
    menu = new QMenu(mainWindow);
    menu->setObjectName(QStringLiteral("MPokladnici"));
    for (int i = 1; i <= kCashierMenuItems; ++i) {
        QAction* item = menu->addAction(QString());
        item->setVisible(false);
        QObject::connect(item, &QAction::triggered, menu,
                         [i] { gChosen = kCashierChosenBase + i; });  // CashierChosen
    }
    return menu;
}

int FillCashierMenu(QWidget* mainWindow) {
    QMenu* menu = CashierMenu(mainWindow);
    const auto items = menu->actions();
    // Cashiers after the tenth get no entry.
    const int count = std::min<int>(Pokladnici->Count(), kCashierMenuItems);
    for (int i = 0; i < count; ++i) {
        // Select moves the list's current record, so the caller must select the chosen cashier
        // again afterwards.
        Pokladnici->Select(i);
        items[i]->setText(ScreenToQString(InputToScreen(Pokladnici->CurrentRecord.name.Str())));
        items[i]->setVisible(true);
    }
    gChosen = 0;
    QApplication::processEvents();
    ShowCashierMenu(menu);
    // Handles events still waiting before gChosen is read.
    QApplication::processEvents();
    return gChosen;
}

CashierLoginResult CashierLogin(QWidget* mainWindow) {
    if (Pokladnici == nullptr || Pokladnici->Count() == 0) return CashierLoginResult::NoCashiers;
    int position = 0;
    if (Pokladnici->Count() > 1) {
        int chosen = 0;
        // Closing the menu without a choice gives 0, so the user sees the message and the menu
        // returns; this loop has no other way out.
        while ((chosen = FillCashierMenu(mainWindow)) == 0)
            ShowErrorBox("Je nutno vybrat pokladníka!"_kam);
        // Undoes the base and the counting from 1: 1007 becomes position 6.
        position = chosen - kCashierChosenBase - 1;
    }
    Pokladnici->Select(position);
    // CurrentIndex takes the cashier's number from the record, not her position in the list.
    Pokladnici->CurrentIndex = Pokladnici->CurrentRecord.number;
    const std::string name = Pokladnici->CurrentRecord.name.Str().substr(0, kCashierNameLength);
    // A cashier who has a password gives it, whatever the installation's
    // POKLADNIK setting says: the password is the only check of who sells.
    // The caption names her only once she has given it.
    if (Pokladnici->HasPassword(position)) {
        // Cleared before the first question, so a name from an earlier login does not remain when
        // this one is refused.
        LoggedCashierName.clear();
        bool loggedIn = false;
        for (int attempt = 1;; ++attempt) {
            const std::optional<std::string> typed = AskPassword(name);
            // Esc ends the questions at once, without a message.
            if (!typed) break;
            if (Pokladnici->CheckPassword(position, *typed)) {
                loggedIn = true;
                break;
            }
            ShowErrorBox("Nesouhlasí heslo !!!"_kam);
            // The third wrong password shows two boxes, the usual one and then the end of the
            // program.
            if (attempt == kCashierPasswordAttempts) {
                ShowErrorBox("Heslo bylo třikrát zadáno chybně, program končí."_kam);
                break;
            }
        }
        if (!loggedIn) {
            // Nobody logged in: the program ends.
            UpdateMainCaptionIfSet();
            return CashierLoginResult::Refused;
        }
    }
    LoggedCashierName = name;
    UpdateMainCaptionIfSet();
    return CashierLoginResult::LoggedIn;
}

}  // namespace kavlen
