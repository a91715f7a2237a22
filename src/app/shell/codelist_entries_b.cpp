#include "app/shell/codelist_entries_b.h"

#include "app/shell/agenda_entries.h"
#include "codelists/code_list_loading.h"
#include "codelists/payment_form_dialog.h"
#include "codelists/performance_links.h"
#include "codelists/quality_grade_dialogs.h"
#include "codelists/revenue_account_dialog.h"
#include "codelists/revenue_accounts.h"
#include "ui/main_window_hooks.h"

namespace kavlen {

void InstallCodeListEntriesB() {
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
