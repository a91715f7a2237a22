/*
 * Asks for a period, computes the VAT base over it and shows the result as a table that can be
 * printed. ShowVatReturnBase takes these steps in turn, carrying the period from the first dialog
 * to the second in a VatPeriodRecord. The result window builds its text from the shared VatSums in
 * its constructor, so the computation has to come before the window is made.
 */
#include "windows/accounting/statutory/vat_return_base_window.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "accounting/statutory/vat_return_base.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// The size given to the base is that of the record ShowVatReturnBase passes to ExecuteDialog.
TObdobiDPH::TObdobiDPH(QWidget* owner) : TDialogSet(owner, sizeof(VatPeriodRecord)) {
    setObjectName(QStringLiteral("ObdobiDPH"));
    setWindowTitle(ScreenToQString("Období"_win));
    const auto field = [this](const char* name, std::string_view label, int y) {
        auto* caption = new QLabel(ScreenToQString(label), this);
        caption->setGeometry(12, y, 80, 20);
        auto* input = new TInpStr(this);
        input->setObjectName(QString::fromLatin1(name));
        input->SetTypItem(ioDate);
        input->SetTypDate(daDDMMYYYY);
        input->move(100, y);
        input->SetMyLabel(caption);
        return input;
    };
    Pocatek = field("Pocatek", "Počátek:"_win, 12);
    Konec = field("Konec", "Konec:", 40);
    resize(std::max(width(), 260), 120);
    EnsureBuilt();
}

TVykazDPHdlg::TVykazDPHdlg(QWidget* owner, DateNum start, DateNum end)
    : TDialogSet(owner, 0), start_(start), end_(end) {
    setObjectName(QStringLiteral("VykazDPHdlg"));
    // The caption as the program has always shown it (the printout spells it otherwise).
    setWindowTitle(ScreenToQString("Podklad pro přiynání k DPH"_win));
    std::string text;
    for (const std::string& row : VatBaseRows(VatSums, start, end, false)) text += row + "\r";
    Plocha = new QLabel(ScreenToQString(text), this);
    Plocha->setObjectName(QStringLiteral("Plocha"));
    // A fixed-pitch font keeps the columns of the rows aligned.
    Plocha->setFont(QFont(QStringLiteral("Courier New")));
    Plocha->move(12, 12);
    Plocha->adjustSize();
    Tisk = new QPushButton(ScreenToQString("&Tisk"), this);
    Tisk->setObjectName(QStringLiteral("Tisk"));
    connect(Tisk, &QPushButton::clicked, this, [this] { PrintVatReturnBase(start_, end_); });
    // The 24 leaves the margin of 12 on both sides. The button is placed after the resize because
    // its position is taken from the new size.
    resize(std::max(width(), Plocha->width() + 24), Plocha->height() + 80);
    Tisk->move(width() - 100, height() - 40);
    EnsureBuilt();
}

void ShowVatReturnBase() {
    VatPeriodRecord period{};
    auto* dialog = new TObdobiDPH(MainWindowWidget);
    // Leaving the dialog in any other way ends here, before anything is computed.
    if (ExecuteDialog(dialog, period) != kModalOk) return;
    ComputeVatBase(period.start, period.end);
    auto* result = new TVykazDPHdlg(MainWindowWidget, period.start, period.end);
    ExecuteDialog(result);
}

}  // namespace kavlen
