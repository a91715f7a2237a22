#pragma once
// The dialogs around the working period: the password form (TFormHeslo),
// the access code that guards the reserved mode and the plain-text editing
// of the program INI, and the start-up check that the installation has a
// working period. The month choice of the reports is ui/month_choice.h.
//
// The access code is four digits derived from today's date. An installation
// may replace it by an administrator password: [Global] HESLOSPRAVCE of the
// company's KAVLEN.INI holding a password hash line (core/program/password_hash.h)
// of the password's UTF-8 text.
// Either way a run allows kMaxAccessAttempts wrong answers and refuses every
// further attempt.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"
#include "ui/dialogs/dialog_set.h"

class QLineEdit;
class QLabel;

namespace kavlen {

// TFormHeslo: "Heslo:" and one masked edit field of at most 10 characters.
class TFormHeslo : public QDialog {
    Q_OBJECT
public:
    explicit TFormHeslo(QWidget* owner);
    QLabel* HesloLabel = nullptr;
    QLineEdit* Heslo = nullptr;
};

// The password typed into TFormHeslo (screen code page converted to the file
// code page), trailing blanks removed; none when the form was left with Esc.
std::optional<std::string> AskPassword(std::string_view caption);
// True when the user gave the right access code (or administrator password);
// the box asks with `prompt`, "Zadejte přístupový kód" when none is given.
bool AskAccessCode(std::string_view caption, std::string_view prompt = {});
// Command 4972: the reserved mode for the rest of the run after the access code.
void EnterReservedMode();
// Start-up: true when the installation has a working period, after letting
// the user choose one when it has none.
bool CheckOpenPeriod();

// --- access code
inline constexpr int kMaxAccessAttempts = 3;
// The four digits of a day.
std::string AccessCodeForDate(DateNum day);
// The administrator password's hash line, empty when none is configured.
std::string AdministratorPasswordHash();
// Wrong answers given in this run.
int FailedAccessAttempts();
void ResetAccessAttempts();

// Seam of the windows tier: the main window (above these dialogs) installs its caption refresh.
struct PeriodDialogCallTable {
    // The main window's caption refresh (UpdateMainCaption); the main window
    // installs it. Unset, nothing happens.
    std::function<void()> mainCaption;
};
extern PeriodDialogCallTable PeriodDialogCalls;
void UpdateMainCaptionIfSet();

}  // namespace kavlen
