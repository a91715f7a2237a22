/*
 * Binds the hooks for loading and freeing code lists, and for the agendas that edit them, to their
 * routines. The agendas get the main window widget as their argument.
 */
#include "shell/codelist_entries_b.h"

#include "shell/agenda_entries.h"
#include "codelists/code_list_loading.h"
#include "codelists/payment_form_dialog.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/quality_grade_dialogs.h"
#include "codelists/revenue_account_dialog.h"
#include "codelists/accounting/revenue_accounts.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

void InstallCodeListEntriesB() {
    // MainWindowWidget is read each time the hook runs, so it may still be unset when this
    // installer is called.
    LoadCodeLists = [] { LoadCodeListsWithForm(MainWindowWidget); };
    FreeCodeLists = FreeAllCodeLists;
    ReadAnalyticSuffixes = LoadAnalytics;
    EditPaymentForms = [] { EditPaymentFormsAgenda(MainWindowWidget); };
    EditQualityGrades = [] { EditQualityGradesAgenda(MainWindowWidget); };
    EditQualityCoding = [] { EditQualityCodingAgenda(MainWindowWidget); };
    EditRevenueAccounts = [] { EditRevenueAccountsAgenda(MainWindowWidget); };
    EditPerformanceLinks = [] { EditPerformanceLinksAgenda(MainWindowWidget); };
}

}  // namespace kavlen
