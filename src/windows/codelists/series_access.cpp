// The series lists behind the number-series windows: the document series of
// the year (KVC05.DAT) and the invoice series (KVC07.DAT).

#include <cstring>
#include <memory>

#include "sales/invoices/invoice_series.h"
#include "stock/documents/document_series.h"
#include "windows/codelists/number_series_dialogs.h"

namespace kavlen {

namespace {

// The invoice series as the editor window shows them, and the movement type
// of the series taken out for editing (0 for a new one).
std::unique_ptr<TCislaFaktur> gInvoiceSeries;
int gEditedType = 0;

}  // namespace

// The callbacks capture nothing and work on the global SeriesList, so Open has to succeed before
// the others are called, and none may be called after Close.
SeriesListAccess DocumentSeriesAccess() {
    SeriesListAccess a;
    a.RecordSize = sizeof(DocumentSeriesRecord);
    // Written on every change.
    a.Open = [] {
        if (!OpenSeriesList()) return false;
        SeriesList->SaveAtOnce = true;
        return true;
    };
    a.Close = FreeSeriesList;
    a.Count = [] { return static_cast<int>(SeriesList->Items.size()); };
    a.Text = [](int i) { return SeriesList->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        // TakeOut has no index of its own; it acts on the current entry, which therefore has to be
        // set first.
        SeriesList->Current = i;
        const DocumentSeriesRecord r = SeriesList->TakeOut();
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        DocumentSeriesRecord r;
        std::memcpy(&r, record, sizeof r);
        // The reserved bytes are cleared, so whatever the caller's buffer held there does not get
        // into the list.
        std::memset(r.reserved, 0, sizeof r.reserved);
        return SeriesList->TakeIn(r, isNew);
    };
    a.Delete = [](int i) {
        SeriesList->Current = i;
        SeriesList->ConfirmDelete();
    };
    a.ResetAll = [] { SeriesList->ResetAll(); };
    return a;
}

// Works on gInvoiceSeries, which exists between Open and Close. ResetAll is left unset here,
// unlike in the document series.
SeriesListAccess InvoiceSeriesAccess() {
    static_assert(sizeof(InvoiceSeriesDialogRecord) <= sizeof(InvoiceSeriesRecord));
    SeriesListAccess a;
    a.RecordSize = sizeof(InvoiceSeriesRecord);
    a.Open = [] {
        gInvoiceSeries = std::make_unique<TCislaFaktur>();
        gEditedType = 0;
        return true;
    };
    a.Close = [] { gInvoiceSeries.reset(); };
    a.Count = [] { return static_cast<int>(gInvoiceSeries->Items.size()); };
    a.Text = [](int i) { return gInvoiceSeries->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        // The entry is copied and stays in the list. Its movement type is remembered, because the
        // user may change it in the dialog and TakeIn must still find the old entry.
        const InvoiceSeriesRecord r =
            ToRecord(gInvoiceSeries->Items.at(static_cast<std::size_t>(i)));
        gEditedType = r.movementType;
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        // The dialog's record is the shorter one: just its bytes are copied, and the rest of the
        // full record stays zero.
        InvoiceSeriesRecord r{};
        std::memcpy(&r, record, sizeof(InvoiceSeriesDialogRecord));
        const bool stored = gInvoiceSeries->EditorTakeIn(r, isNew ? 0 : gEditedType);
        gEditedType = 0;
        // After a refused entry the list is loaded again, so that the window does not go on with a
        // half-changed one.
        if (!stored) gInvoiceSeries->Load();
        return stored;
    };
    a.Delete = [](int i) {
        gInvoiceSeries->EditorDelete(
            gInvoiceSeries->Items.at(static_cast<std::size_t>(i)).movementType);
    };
    return a;
}

}  // namespace kavlen
