
/*
 * Fills two call tables: one loads and frees the country lists as pairs, the other lets the series
 * editor work on the document series. The editor sees records only as raw bytes and items by
 * index, while the shared SeriesList does the work. Open has to succeed before the other series
 * calls, as they use SeriesList without a test.
 */
#include <cstring>

#include "codelists/own_lists/countries_of_origin.h"
#include "shell/installers/installers.h"
#include "stock/documents/document_series.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/number_series_dialogs.h"

namespace kavlen {

namespace {

// The document series of the year (KVC05.DAT), written on every change.
void InstallDocumentSeriesAccess() {
    SeriesListCallTable& a = DocumentSeriesCalls;
    // The caller's buffer must hold this many bytes, because TakeOut and TakeIn copy a whole
    // record.
    a.RecordSize = sizeof(DocumentSeriesRecord);
    a.Open = [] {
        if (!OpenSeriesList()) return false;
        SeriesList->SaveAtOnce = true;
        return true;
    };
    a.Close = FreeSeriesList;
    a.Count = [] { return static_cast<int>(SeriesList->Items.size()); };
    a.Text = [](int i) { return SeriesList->GetText(i); };
    a.TakeOut = [](int i, void* record) {
        // TakeOut has no index of its own and works on the current item, so the item is selected
        // first.
        SeriesList->Current = i;
        const DocumentSeriesRecord r = SeriesList->TakeOut();
        std::memcpy(record, &r, sizeof r);
    };
    a.TakeIn = [](const void* record, bool isNew) {
        DocumentSeriesRecord r;
        std::memcpy(&r, record, sizeof r);
        // The reserved bytes are cleared so that leftovers from the editor's buffer do not reach
        // the list.
        std::memset(r.reserved, 0, sizeof r.reserved);
        return SeriesList->TakeIn(r, isNew);
    };
    a.Delete = [](int i) {
        // The deletion also goes by the current item.
        SeriesList->Current = i;
        SeriesList->ConfirmDelete();
    };
    a.ResetAll = [] { SeriesList->ResetAll(); };
}

}  // namespace

void InstallCodeListCalls() {
    // The country lists of the Intrastat evidence come and go with the other
    // code lists.
    CodeListLoadingCalls.loadCountryLists = [] {
        LoadCountriesOfOrigin();
        LoadEUStates();
    };
    CodeListLoadingCalls.freeCountryLists = [] {
        FreeCountriesOfOrigin();
        FreeEUStates();
    };
    InstallDocumentSeriesAccess();
}

}  // namespace kavlen
