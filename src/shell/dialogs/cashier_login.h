#pragma once
// The cashier login of cash-desk installations: with one cashier in the list
// that one, otherwise the choice from the main window's pop-up menu
// MPokladnici (the first ten cashiers), repeated until a cashier is chosen;
// then the password of a cashier who has one. A wrong password is asked
// again, up to kCashierPasswordAttempts times; the last wrong one, or Esc in
// the password form, leaves nobody logged in and the program ends.

#include <functional>

class QMenu;
class QWidget;

namespace kavlen {

// The value a pop-up click stores: 1000 + the item's position counted from 1.
inline constexpr int kCashierChosenBase = 1000;
inline constexpr int kCashierMenuItems = 10;

inline constexpr int kCashierPasswordAttempts = 3;

enum class CashierLoginResult {
    NoCashiers,  // no cashier list, or an empty one: nothing was asked
    LoggedIn,
    Refused,  // no right password: the program must end
};

// Logs a cashier in; runs only when the cashier list is loaded and holds a
// cashier. The pop-up is a child of mainWindow named "MPokladnici", made on
// first use.
CashierLoginResult CashierLogin(QWidget* mainWindow);
// Fills and shows the pop-up; 0 when nothing was chosen, else the chosen value.
int FillCashierMenu(QWidget* mainWindow);
// The pop-up of the main window (made on first use).
QMenu* CashierMenu(QWidget* mainWindow);

// Seam of the windows tier: tests show the cashier pop-up; start-up leaves it empty.
struct CashierLoginCallTable {
    // Shows the filled pop-up in place of the real pop-up (tests trigger an
    // action or none). Unset, the menu is shown centred on the active window and
    // waited for.
    std::function<void(QMenu* menu)> cashierMenu;
};
extern CashierLoginCallTable CashierLoginCalls;

}  // namespace kavlen
