/*
 * Runs a modal calculator in which keyboard and buttons share one path: keyPressEvent and the
 * button clicks call FormKeyPress, which edits the typed number or lets OperatorStep finish the
 * waiting operation. The label text is the working state: FormKeyPress reads it back before acting
 * on a key, and Refresh writes it afterwards. pending_ holds the operator that waits for its
 * second operand and accumulator_ the first operand. openCalculator marks the live window;
 * ShowCalculator and EditRealWithCalculator test it before they build one.
 */
#include "ui/dialogs/calculator.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

TKalkulator* openCalculator = nullptr;

// The point counts as a typed character, so 12345678901.23 is already full.
constexpr std::size_t kMaxTyped = 14;
constexpr std::size_t kMaxShown = 15;

struct ButtonDef {
    const char* name;
    const char* caption;
    char key;
    int row;
    int column;
};

// Two buttons show a minus: Znamenko turns the sign of the number, Minus subtracts. Rows count
// from below the display.
const ButtonDef kButtons[] = {
    {"Clear", "C", 'C', 0, 0},    {"BS", "BS", '\b', 0, 1},
    {"Procento", "%", '%', 0, 2}, {"Znamenko", "-", kCalculatorSignKey, 0, 3},
    {"Sedm", "7", '7', 1, 0},     {"Osm", "8", '8', 1, 1},
    {"Devet", "9", '9', 1, 2},    {"Deleni", "/", '/', 1, 3},
    {"Ctyri", "4", '4', 2, 0},    {"Pet", "5", '5', 2, 1},
    {"Sest", "6", '6', 2, 2},     {"Nasobeni", "*", '*', 2, 3},
    {"Jedna", "1", '1', 3, 0},    {"Dva", "2", '2', 3, 1},
    {"Tri", "3", '3', 3, 2},      {"Minus", "-", '-', 3, 3},
    {"Nula", "0", '0', 4, 0},     {"Tecka", ".", '.', 4, 1},
    {"Rovnitko", "=", '=', 4, 2}, {"Plus", "+", '+', 4, 3},
};

}  // namespace

TKalkulator::TKalkulator(QWidget* owner) : QDialog(owner) {
    setWindowTitle(ScreenToQString("Kalkulátor"_win));
    setObjectName(QStringLiteral("Kalkulator"));
    auto* grid = new QGridLayout(this);
    Vysledek = new QLabel(this);
    Vysledek->setObjectName(QStringLiteral("Vysledek"));
    Vysledek->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Vysledek->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Vysledek->setAutoFillBackground(true);
    QPalette p = Vysledek->palette();
    p.setColor(QPalette::Window, Qt::white);
    Vysledek->setPalette(p);
    QFont big = Vysledek->font();
    big.setPointSize(12);
    Vysledek->setFont(big);
    grid->addWidget(Vysledek, 0, 0, 1, 4);
    for (const ButtonDef& def : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(def.caption), this);
        button->setObjectName(QString::fromLatin1(def.name));
        // Without focus and auto-default the buttons leave typed keys, Enter among them, to the
        // dialog's keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        const char key = def.key;
        connect(button, &QPushButton::clicked, this, [this, key] { FormKeyPress(key); });
        grid->addWidget(button, def.row + 1, def.column);
        buttons_.emplace_back(key, button);
    }
    Reset();
    Refresh();
    openCalculator = this;
}

TKalkulator::~TKalkulator() {
    // A calculator built later may have taken the pointer over, and that one must stay registered.
    if (openCalculator == this) openCalculator = nullptr;
}

QPushButton* TKalkulator::ButtonForKey(char key) const {
    for (const auto& [k, button] : buttons_) {
        if (k == key) return button;
    }
    return nullptr;
}

// accumulator_ may keep its old value: with '=' pending no step computes with it, and the next
// operator overwrites it.
void TKalkulator::Reset() {
    entryState_ = 0;
    display_ = "0";
    sign_ = ' ';
    pending_ = '=';
}

void TKalkulator::Refresh() {
    Vysledek->setText(ScreenToQString(ShownText()));
}

void TKalkulator::SetError() {
    entryState_ = 2;
    display_ = "Chyba";
    sign_ = ' ';
}

void TKalkulator::ShowValue(long double value) {
    std::string text;
    try {
        text = RealToStr(value, 15, 2);
    } catch (const RealRangeError&) {
        SetError();
        return;
    }
    // A minus moves to sign_ only from the very first place. Behind padding blanks it stays in
    // display_, and FormKeyPress splits it off at the next key.
    if (!text.empty() && text[0] == '-') {
        text.erase(0, 1);
        sign_ = '-';
    } else {
        sign_ = ' ';
    }
    std::size_t blanks = text.find_first_not_of(' ');
    text.erase(0, blanks == std::string::npos ? text.size() : blanks);
    // Only a text with a point loses zeros: 2.50 becomes 2.5 and 220.00 becomes 220, but a 200
    // without decimals must not shrink to 2.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text.size() > kMaxShown) {
        SetError();
    } else {
        display_ = text;
    }
}

void TKalkulator::SetValue(long double value) {
    ShowValue(value);
    Refresh();
    closeOnEnter_ = true;
}

long double TKalkulator::ShownValue() const {
    try {
        return StrToReal(ShownText());
    } catch (const RealRangeError&) {
        return 0;
    }
}

Real48 TKalkulator::GetValue() const {
    return Real48(ShownValue());
}

// The first key of a new number wipes the shown result and its sign; later keys find state 1 and
// extend the entry. Backspace comes here too, so on a result it gives 0 instead of dropping one
// digit.
void TKalkulator::StartEntry() {
    if (entryState_ == 0) {
        entryState_ = 1;
        display_ = "0";
        sign_ = ' ';
    }
}

// Computes only if a number was typed since the last operator. In 8+*2= the star finds state 0 and
// just replaces the plus, so = shows 16.
void TKalkulator::OperatorStep(char key) {
    if (entryState_ == 1) {
        // Must come before the computation: SetError sets state 2, which a later reset to 0 would
        // hide.
        entryState_ = 0;
        long double operand = ShownValue();
        const long double acc = accumulator_;
        // After + or - the percentage is taken of the first operand: 200+10% adds 200*10/100 = 20
        // and shows 220. After * or / it is a plain fraction: 200/10% divides by 0.1 and shows
        // 2000.
        if (key == '%') {
            if (pending_ == '+' || pending_ == '-') {
                operand = acc * operand / 100;
            } else if (pending_ == '*' || pending_ == '/') {
                operand = operand / 100;
            }
        }
        switch (pending_) {
            case '+':
                ShowValue(acc + operand);
                break;
            case '-':
                ShowValue(acc - operand);
                break;
            case '*':
                ShowValue(acc * operand);
                break;
            case '/':
                if (operand == 0) {
                    SetError();
                } else {
                    ShowValue(acc / operand);
                }
                break;
            // With '=', '%' or Enter pending there is no first operand, and the typed number
            // stands as it is.
            default:
                break;
        }
    }
    pending_ = key;
    // Taking the shown value back, not the computed one, is what makes 1/3=*3= give 0.99.
    if (entryState_ != 2) accumulator_ = Real48(ShownValue());
}

void TKalkulator::FormKeyPress(char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    if (entryState_ == 2 && key != 'C') return;
    // The display and the sign as the static text shows them.
    std::string shown = QStringToScreen(Vysledek->text());
    // A negative result can stand as blank, minus, digits. Dropping the blanks first lets " -3"
    // split into the sign '-' and the display 3.
    std::size_t blanks = shown.find_first_not_of(' ');
    shown.erase(0, blanks == std::string::npos ? shown.size() : blanks);
    sign_ = ' ';
    if (!shown.empty() && shown[0] == '-') {
        sign_ = '-';
        shown.erase(0, 1);
    }
    display_ = shown.empty() ? "0" : shown;
    if (key == 'C') {
        Reset();
    } else if (key >= '0' && key <= '9') {
        StartEntry();
        if (display_ == "0") display_.clear();
        if (display_.size() < kMaxTyped) display_ += key;
    } else if (key == '.' || key == ',') {
        StartEntry();
        if (display_.find('.') == std::string::npos && display_.size() < kMaxTyped) display_ += '.';
    } else if (key == '\b') {
        StartEntry();
        if (display_.size() <= 1) {
            display_ = "0";
        } else {
            display_.pop_back();
        }
    } else if (key == kCalculatorSignKey || key == '_') {
        // No StartEntry here, so the sign of a shown result can be turned and the next operator
        // takes it over.
        sign_ = sign_ == '-' ? ' ' : '-';
    } else if (key == '+' || key == '-' || key == '*' || key == '/' || key == '%' || key == '=' ||
               key == '\r') {
        OperatorStep(key);
    }
    Refresh();
    // OperatorStep has run by now, so a waiting operation is finished before the owner reads
    // GetValue. If SetValue was not called, Enter only acts like '='.
    if (key == '\r' && closeOnEnter_) done(kModalOk);
}

void TKalkulator::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            done(kModalCancel);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FormKeyPress('\r');
            return;
        case Qt::Key_Backspace:
            FormKeyPress('\b');
            return;
        default:
            break;
    }
    const std::string typed = QStringToScreen(event->text());
    if (typed.size() == 1) {
        FormKeyPress(typed[0]);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TKalkulator::reject() {
    done(kModalCancel);
}

TKalkulator* OpenCalculatorWindow() {
    return openCalculator;
}

bool ShowCalculator() {
    if (openCalculator) return false;
    if (auto* form = dynamic_cast<TEParent*>(QApplication::activeWindow())) {
        // The casts give null for other windows and controls, or when no window is active, and the
        // calculator then opens.
        if (auto* field = dynamic_cast<TInpStr*>(form->ActiveControl());
            field && field->TypItem() == ioReal) {
            return false;
        }
    }
    auto calculator = std::make_unique<TKalkulator>(MainWindowWidget);
    calculator->exec();
    return true;
}

bool EditRealWithCalculator(Real48& value) {
    if (openCalculator) return false;
    auto calculator = std::make_unique<TKalkulator>(QApplication::activeWindow());
    // SetValue must come before exec, as it also lets Enter close with OK. The result is read
    // while the dialog still exists, and Cancel leaves value untouched. Enter alone still rounds:
    // 1.234 comes back as 1.23.
    calculator->SetValue(value);
    const bool ok = calculator->exec() == kModalOk;
    if (ok) value = calculator->GetValue();
    return ok;
}

}  // namespace kavlen
