/*
 * Moves the installation to another month and year. ProposedPeriod fills a PeriodChoiceRecord,
 * TEditObdobi lets the user change it, and ChooseWorkingPeriod carries the answer into the
 * parameter record, PeriodSettings and WorkingPeriod. The period's files are made last, because
 * the names passed there are built from WorkingPeriod.
 */
#include "windows/period/closing/working_period_choice.h"

#include <QKeyEvent>
#include <QLabel>

#include "base/files/file_helpers.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/month_run_marker.h"
#include "core/program/working_period.h"
#include "orders/received/received_order_file.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

TInpStr* NumberField(QWidget* parent, std::string_view screenLabel, int chars, int top) {
    auto* label = new QLabel(ScreenToQString(screenLabel), parent);
    label->setGeometry(40, top + 3, 60, 16);
    auto* field = new TInpStr(parent);
    field->SetTypItem(ioWord);
    field->SetSizeInChars(chars);
    field->move(110, top);
    field->SetMyLabel(label);
    return field;
}

// Works on its own copy of the path, so trailing backslashes can be cut off before the check; a
// path that is empty or nothing but backslashes makes no folder.
void EnsureFolder(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (!folder.empty() && !FolderExists(folder)) CreateFolder(folder);
}

// The files a working period needs, made empty where missing.
void EnsurePeriodFiles() {
    EnsureFolder(WorkingPeriod.YearDataDir);
    CreateEmptyFile(DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter));
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    if (!StockCardFileExists(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The folder of the year before: adding 99 modulo 100 steps back one year without going
    // negative, so 8 gives "07" and 0 gives "99".
    EnsureFolder(YearDataDir(IntToStrZero((WorkingPeriod.Year2 + 99) % 100, 2)));
    EnsureReceivedOrderFiles();
}

}  // namespace

TEditObdobi::TEditObdobi(QWidget* owner) : TEditDialog(owner, sizeof(PeriodChoiceRecord)) {
    SetCaption("Evidenční období"_kam);
    resize(313, 150);
    InpStr1 = NumberField(this, "měsíc:"_win, 2, 16);
    InpStr2 = NumberField(this, "rok:"_win, 4, 48);
    EnsureBuilt();
}

// The month is checked under its own field number and again under a number beyond the last field;
// in that second case the focus may be elsewhere, so it is put back on the month.
bool TEditObdobi::ValidCheck(int fieldNumber) {
    if (fieldNumber == 1 || fieldNumber > EditableFieldCount()) {
        const int month = TextToLong(StripChar('B', ' ', InpStr1->ScreenText()));
        if (month < 1 || month > 12) {
            ShowError("Měsíc musí být 1 až 12"_kam);
            if (fieldNumber > EditableFieldCount()) FocusField(1);
            return false;
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

bool TEditObdobi::FormKeyDown(QKeyEvent* event) {
    // Enter in the year, the last field, goes on to OK as in every dialog
    // (checking the year) and then confirms at once.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Noted before the base handling, which moves the focus. If the base keeps the focus off OK,
    // the dialog stays open.
    const bool inYear =
        enter && event->modifiers() == Qt::NoModifier && InpStr2 && ActiveControl() == InpStr2;
    const bool handled = TEditDialog::FormKeyDown(event);
    if (inYear && ActiveControl() == OKButton) OKButtonClick();
    return handled;
}

PeriodChoiceRecord ProposedPeriod() {
    PeriodChoiceRecord record;
    if (ParamRecord().currentMonth >= 1 && ParamRecord().currentMonth <= 12) {
        record.month = static_cast<std::uint16_t>(ParamRecord().currentMonth);
        record.year = ExpandYear(static_cast<std::uint16_t>(ParamRecord().currentYear));
    } else {
        // A new firm has no period yet: this month.
        const TodayDate today = TodayParts();
        record.month = today.month;
        record.year = today.year;
    }
    return record;
}

bool ChooseWorkingPeriod() {
    ReleaseParamFile();
    PeriodChoiceRecord record = ProposedPeriod();
    auto* dialog = new TEditObdobi(nullptr);
    dialog->NewRecord = false;
    if (ExecuteDialog(dialog, record) != 1) return false;
    // The parameter file was released before the dialog, so it is not held while the user decides.
    // Locking reads the record anew, so the new month and year must be set after it or they would
    // be overwritten; if the lock fails, the choice is dropped.
    if (!LockParamFile()) return false;
    const int year2 = record.year % 100;
    ParamRecord().currentMonth = static_cast<std::int16_t>(record.month);
    ParamRecord().currentYear = static_cast<std::int16_t>(year2);
    PeriodSettings.installationMonth = record.month;
    PeriodSettings.installationYear2 = year2;
    // The documents open here belong to the old period, so they are closed before the working
    // month and year change.
    CloseMonthDocumentsWithBackup();
    SetWorkingMonth(record.month);
    SetWorkingYear(year2);
    WriteParamFile();
    // As at the start: no month of the year stays as a dead run left it.
    RestoreUnfinishedMonthRuns(12, WorkingPeriod.YearText2);
    EnsurePeriodFiles();
    return true;
}

}  // namespace kavlen
