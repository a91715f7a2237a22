
/*
 * Lets the generic series editor work on the invoice number series through a table of calls. Open
 * creates the list that the other calls use and Close drops it, so they are valid only in between.
 * TakeOut notes the movement type of the row being edited, and TakeIn hands it back with the
 * changed record.
 */
#include <cstring>
#include <memory>

#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "shell/installers/installers.h"
#include "windows/codelists/number_series_dialogs.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {

namespace {

// The series as the editor window shows them, and the movement type of the
// series taken out for editing (0 for a new one).
std::unique_ptr<TCislaFaktur> gSeries;
int gEditedType = 0;

void InstallInvoiceSeriesAccess() {
    // TakeIn copies a dialog record into a full one; this guards that copy against overrunning.
    static_assert(sizeof(InvoiceSeriesDialogRecord) <= sizeof(InvoiceSeriesRecord));
    SeriesListCallTable& a = InvoiceSeriesCalls;
    a.RecordSize = sizeof(InvoiceSeriesRecord);
    a.Open = [] {
        gSeries = std::make_unique<TCislaFaktur>();
        gEditedType = 0;
        return true;
    };
    a.Close = [] { gSeries.reset(); };
    a.Count = [] { return static_cast<int>(gSeries->Items.size()); };
    a.Text = [](int i) { return gSeries->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        const InvoiceSeriesRecord r = ToRecord(gSeries->Items.at(static_cast<std::size_t>(i)));
        // The type may be changed in the editor, so the original one is kept to identify the row.
        gEditedType = r.movementType;
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        InvoiceSeriesRecord r{};
        // Only the dialog's part is copied; whatever lies beyond it in r stays zero from the
        // initialisation.
        std::memcpy(&r, record, sizeof(InvoiceSeriesDialogRecord));
        const bool stored = gSeries->EditorTakeIn(r, isNew ? 0 : gEditedType);
        gEditedType = 0;
        // A refused record makes the list load again before the editor goes on with it.
        if (!stored) gSeries->Load();
        return stored;
    };
    a.Delete = [](int i) {
        // The index is turned into the movement type, by which the series deletes.
        gSeries->EditorDelete(gSeries->Items.at(static_cast<std::size_t>(i)).movementType);
    };
}

}  // namespace

void InstallInvoiceSeriesCalls() {
    WorkingPeriodChoiceCalls.ensureInvoiceFile = EnsureInvoiceMonthFile;
    InstallInvoiceSeriesAccess();
}

}  // namespace kavlen
