#pragma once
// TKalkulator: the four-function calculator with a percent key. The main
// window opens it with its calculator key (CalculatorKey, F11) or its menu; a
// real-number field opens it with F11 on the field's value, and an OK result
// goes back into the field. One calculator is open at a time.
//
// The display carries two decimals: every result is shown rounded to them and
// the next step continues from what is shown, so 1 / 3 = shows 0.33 and then
// * 3 = shows 0.99.

#include <QDialog>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/numbers/real48.h"

class QLabel;
class QPushButton;

namespace kavlen {

// The virtual-key code of F11, the calculator key at start.
constexpr std::uint16_t kCalculatorKeyF11 = 122;
// The sign key of the calculator (a character, "±" in CP1250).
constexpr char kCalculatorSignKey = static_cast<char>(177);

class TKalkulator : public QDialog {
    Q_OBJECT
public:
    explicit TKalkulator(QWidget* owner);
    ~TKalkulator() override;

    // Shows the value and makes Enter close with OK.
    void SetValue(long double value);
    // The shown text as a number.
    Real48 GetValue() const;
    // One key as the keyboard or a button gives it: digits, '.', ',', 'C',
    // '\b' (Backspace), the sign key or '_', '+', '-', '*', '/', '%', '=',
    // '\r' (Enter).
    void FormKeyPress(char key);
    // What the static text shows: the sign character and the display text.
    std::string ShownText() const { return std::string(1, sign_) + display_; }

    QLabel* Vysledek = nullptr;
    QPushButton* ButtonForKey(char key) const;

public slots:
    // Esc and the window button: Cancel (2).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Reset();
    void ShowValue(long double value);
    void StartEntry();
    void OperatorStep(char key);
    void SetError();
    void Refresh();
    long double ShownValue() const;

    std::uint8_t entryState_ = 0;  // 0 showing a value, 1 typing, 2 error
    std::string display_ = "0";
    char sign_ = ' ';
    char pending_ = '=';
    Real48 accumulator_;
    bool closeOnEnter_ = false;
    std::vector<std::pair<char, QPushButton*>> buttons_;
};

// The open calculator, or null.
TKalkulator* OpenCalculatorWindow();

// Runs a calculator modally with the main window as owner; false (nothing
// shown) while one is open or while a real-number field of an edit dialog
// has the focus.
bool ShowCalculator();
// Runs a calculator on the value; true and the result in it on OK. False
// while a calculator is open.
bool EditRealWithCalculator(Real48& value);

}  // namespace kavlen
