/*
 * Asks for the secret that opens the reserved mode and makes sure at start-up that a working
 * period is set. AskAccessCode chooses the question: a hash line in the program INI leads to the
 * masked password form, otherwise an input box asks for the four digits of the day. Wrong answers
 * to either question raise one counter, which refuses further questions once it reaches the limit.
 * CheckOpenPeriod is separate: it looks at the month in the parameter record, runs the period
 * choice while that is zero, then refreshes the caption and stores the first day of the period.
 */
#include "shell/dialogs/period_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/password_hash.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {

PeriodDialogCallTable PeriodDialogCalls;

namespace {

int gFailedAccessAttempts = 0;

// The form's constructor sets this limit, and RunPasswordForm then sets the limit of its caller,
// so the administrator password may be longer.
constexpr int kFormPasswordLength = 10;
constexpr int kAdministratorPasswordLength = 64;

// The typed text of TFormHeslo; none when it was closed without Enter.
std::optional<QString> RunPasswordForm(std::string_view caption, int maxLength) {
    TFormHeslo form(MainWindowWidget);
    form.setWindowTitle(ScreenToQString(FileToScreen(caption)));
    form.Heslo->setMaxLength(maxLength);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // Blanks are cut at the end only; leading ones count. Blanks alone give an empty string, which
    // is not the same as the nullopt of a closed form.
    QString typed = form.Heslo->text();
    while (typed.endsWith(QLatin1Char(' '))) typed.chop(1);
    return typed;
}

bool RefuseFurtherAttempts() {
    // The counter rises after a wrong answer, so with a limit of 3 the third wrong answer still
    // gets the ordinary message and the fourth call is refused here.
    if (gFailedAccessAttempts < kMaxAccessAttempts) return false;
    ShowErrorBox("Příliš mnoho chybných pokusů, přístup je do konce běhu programu zablokován"_kam);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- TFormHeslo

TFormHeslo::TFormHeslo(QWidget* owner) : QDialog(owner) {
    setModal(true);
    resize(233, 64);
    HesloLabel = new QLabel(ScreenToQString("Heslo:"_win), this);
    HesloLabel->setGeometry(16, 22, 50, 16);
    Heslo = new QLineEdit(this);
    Heslo->setObjectName(QStringLiteral("Heslo"));
    Heslo->setGeometry(72, 18, 145, 24);
    Heslo->setMaxLength(kFormPasswordLength);
    Heslo->setEchoMode(QLineEdit::Password);
    HesloLabel->setBuddy(Heslo);
    // The form has no buttons: Enter in the field accepts it, and Esc rejects it through QDialog.
    connect(Heslo, &QLineEdit::returnPressed, this, &QDialog::accept);
}

std::optional<std::string> AskPassword(std::string_view caption) {
    const std::optional<QString> typed = RunPasswordForm(caption, kFormPasswordLength);
    if (!typed) return std::nullopt;
    return ScreenToFile(QStringToScreen(*typed));
}

// ---------------------------------------------------------------- access code

std::string AccessCodeForDate(DateNum day) {
    // For 1 May 2026 the first pair is (37 + 55) % 100 = 92, the second (182 + 3 + 145) % 100 =
    // 30, and the code is "9230". A pair below 10 keeps its leading zero, so the length stays
    // four.
    DateParts d = DecodeDateNum(day);
    const int first = (d.day * 37 + d.month * 11) % 100;
    const int second = (d.year % 100 * 7 + d.day * 3 + d.month * 29) % 100;
    return IntToStrZero(first, 2) + IntToStrZero(second, 2);
}

std::string AdministratorPasswordHash() {
    // The first entry with this key decides. A value that is not a hash line counts as none, and
    // AskAccessCode then asks for the date code.
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Global"))
        if (key == "HESLOSPRAVCE") return IsPasswordHash(value) ? value : std::string();
    return {};
}

int FailedAccessAttempts() {
    return gFailedAccessAttempts;
}
void ResetAccessAttempts() {
    gFailedAccessAttempts = 0;
}

bool AskAccessCode(std::string_view caption, std::string_view prompt) {
    if (RefuseFurtherAttempts()) return false;
    bool right = false;
    // The INI is read again at each question, so a changed entry takes effect without a restart.
    if (std::string hash = AdministratorPasswordHash(); !hash.empty()) {
        // UTF-8, so that the hash can be made by any PBKDF2 tool.
        QByteArray typed =
            RunPasswordForm(caption, kAdministratorPasswordLength).value_or(QString()).toUtf8();
        // Esc and an empty password both end here; neither counts as a wrong attempt and no
        // message appears.
        if (typed.isEmpty()) return false;
        right = CheckPasswordHash(
            std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())), hash);
    } else {
        std::string typed;
        if (InputTextBox(caption, prompt.empty() ? "Zadejte přístupový kód"_kam : prompt, typed, 4,
                         4) != kResultOk)
            return false;
        // Leading zeros may be left out: "42" is compared as "0042". The expected code is worked
        // out after the box has closed, from the date at that moment.
        right = EqualConstantTime(PadLeftCh(typed, 4, '0'), AccessCodeForDate(TodayNum()));
    }
    if (right) return true;
    ++gFailedAccessAttempts;
    ShowErrorBox("Špatný přístupový kód"_kam);
    return false;
}

void EnterReservedMode() {
    if (AskAccessCode("Přechod do vyhrazeného režimu"_kam)) ReservedMode = true;
}

// ---------------------------------------------------------------- period

void UpdateMainCaptionIfSet() {
    if (PeriodDialogCalls.mainCaption) PeriodDialogCalls.mainCaption();
}

bool CheckOpenPeriod() {
    if (ParamRecord().currentMonth != 0) return true;
    ChooseWorkingPeriod();
    // A month that is still zero means that no period was chosen, and the caption and the file
    // stay as they were.
    if (ParamRecord().currentMonth == 0) return false;
    UpdateMainCaptionIfSet();
    if (LockParamFile()) {
        // Month and year joined by a dot are read as a date in month form, which stands for the
        // first day: June 2009 gives 1 June 2009.
        ParamRecord().currentPeriodFirstDay =
            DateTextToNum(WorkingPeriod.MonthText + "." + WorkingPeriod.YearText4, kDateMonthLong);
        WriteParamFile();
    }
    return true;
}

}  // namespace kavlen
