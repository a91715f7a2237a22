/*
 * Fills the program's global code lists in a fixed order, saves the posting lists and frees the
 * lists again. RunCodeListLoading does the loading and reports each step to a TCodeListForm, if it
 * was given one; LoadCodeListsWithForm puts the form around that run and keeps its final texts in
 * LastCodeListLoad. The form does not know which list is being read: it only counts calls, so the
 * order of its labels and the order of the steps have to agree. Lists are reached through global
 * pointers, and a null pointer means the list is not loaded.
 */
#include "windows/codelists/code_list_loading.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/payment_forms.h"
#include "codelists/own_lists/quality_grades.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

std::array<bool, 9> OptionalCodeListOff{};
CodeListLoadingCallTable CodeListLoadingCalls;
CodeListFormTrace LastCodeListLoad;

namespace {

constexpr int kNaturalAccountsInSinglePlant = 0x8000;

// A hook left empty means there is nothing to do; calling an empty std::function would throw
// std::bad_function_call.
void Run(const std::function<void()>& f) {
    if (f) f();
}

// Takes the pointer by reference so that the global itself becomes null. Loading calls it before
// each new, so a second run does not leak the first list; deleting a null pointer does nothing.
template <class T>
void Forget(T*& object) {
    delete object;
    object = nullptr;
}

// One label for each step() of RunCodeListLoading, ten in double-entry mode, in the same order. A
// step added there without a label here would push the later marks onto the wrong lines.
const std::vector<std::string>& LoadLabels() {
    static const std::vector<std::string> labels = {"  Závod, středisko, výkon, stroj, zakázka"_kam,
                                                    "  Mateiálová skupina, druh pohybu, účty"_kam,
                                                    "  Materiálová skupina, skladový účet"_kam,
                                                    "  Naturální účtování"_kam,
                                                    "  Názvy účtů"_kam,
                                                    "  Nazvy materiálových skupin"_kam,
                                                    "  Seznam druhů pohybů"_kam,
                                                    "  Seznam účtů dodavatele"_kam,
                                                    "  Registr partnerů"_kam,
                                                    "  Názvy středisek"_kam};
    return labels;
}

// For lists 3, 4 and 5 the global settings can leave a list out in addition to its own switch, but
// cannot bring back one that is switched off. The index is not checked, so n must stay within the
// array, 0 to 8.
bool Off(int n) {
    return OptionalCodeListOff[static_cast<std::size_t>(n)] ||
           (n == 3 && GlobalSettings.noCentres) || (n == 4 && GlobalSettings.noContracts) ||
           (n == 5 && GlobalSettings.noServices);
}

}  // namespace

// texts_ and Labels run in parallel under one index. texts_ keeps the file code page, and the
// conversion for the screen is made anew whenever a label is shown.
TCodeListForm::TCodeListForm(QWidget* owner, const std::string& storedCaption,
                             const std::vector<std::string>& storedLabels)
    : OpenerDialog(owner), texts_(storedLabels) {
    setWindowTitle(ScreenToQString(FileToScreen(storedCaption)));
    auto* layout = new QVBoxLayout(this);
    for (const std::string& text : texts_) {
        auto* label = new QLabel(ScreenToQString(FileToScreen(text)), this);
        layout->addWidget(label);
        Labels.push_back(label);
    }
}

// The mark overwrites the first character, which is why the stored labels start with blanks. An
// empty text first gets a blank so that there is a character to replace. The label is repainted at
// once because the loading runs on without returning to the event loop.
void TCodeListForm::SetFirst(int index, char mark) {
    std::string& text = texts_.at(static_cast<std::size_t>(index));
    if (text.empty()) text = " ";
    text[0] = mark;
    Labels[static_cast<std::size_t>(index)]->setText(ScreenToQString(FileToScreen(text)));
    Labels[static_cast<std::size_t>(index)]->repaint();
}

// Disabled labels are passed over, which keeps the marks right when steps are left out. With
// labels 1 to 4 disabled, the first call marks label 0 and the second marks label 5. Calls after
// the last label change nothing.
void TCodeListForm::MarkStep() {
    while (step_ < static_cast<int>(Labels.size()) &&
           !Labels[static_cast<std::size_t>(step_)]->isEnabled())
        ++step_;
    if (step_ >= static_cast<int>(Labels.size())) return;
    SetFirst(step_, '*');
    lastMarked_ = step_++;
}

// Character 33 is "!", so the nine calls of one loading run go from "!" to ")" (41), all on the
// label marked last. Before the first MarkStep there is no such label and the call is ignored.
void TCodeListForm::MarkOptionalStep() {
    if (lastMarked_ < 0) return;
    SetFirst(lastMarked_, static_cast<char>(33 + optional_++));
}

void TCodeListForm::DisableLabel(int index) {
    Labels.at(static_cast<std::size_t>(index))->setEnabled(false);
}

std::string TCodeListForm::LabelText(int index) const {
    return texts_.at(static_cast<std::size_t>(index));
}

void RunCodeListLoading(TCodeListForm* form) {
    auto step = [form] {
        if (form) form->MarkStep();
    };
    auto optional = [form] {
        if (form) form->MarkOptionalStep();
    };
    SetAccountingPaths(ProductFolder, VjDataDirectory);
    step();
    LoadCostStructure();
    // The four steps in this block belong to labels 1 to 4, the ones LoadCodeListsWithForm
    // disables for single-entry books. Both places have to change together.
    if (!SingleEntryBookkeeping) {
        step();
        Forget(PostingBindings);
        PostingBindings = new TPostingBindings;
        PostingBindings->Init();
        LoadRuleRevenueAccounts(*PostingBindings);
        step();
        Forget(MSAccountMap);
        MSAccountMap = new TMSAccountMap;
        MSAccountMap->Init();
        step();
        // Freed before the test, so that a reload whose conditions no longer hold ends with null
        // and not with the previous list. In single-plant mode the program option is needed as
        // well as the file.
        Forget(NaturalAccounts);
        if ((!SinglePlantMode || ProgramOptionOn(kNaturalAccountsInSinglePlant)) &&
            FileFound(VjDataDirectory + "VAZBY06.RDA")) {
            NaturalAccounts = new TNaturalAccounts;
            NaturalAccounts->Init();
        }
        step();
        LoadChartOfAccounts();
    }
    step();
    LoadMaterialGroupNames();
    step();
    LoadMovementTypes();
    step();
    LoadBankAccounts();
    step();
    Run(CodeListLoadingCalls.openPartnerRegister);
    step();
    LoadUnitsOfMeasure();
    // The position is the list number used by Off and OptionalCodeListOff, so the order must not
    // change. Entry 0 is a null placeholder that the loop, starting at 1, never calls.
    const std::function<void()> lists[9] = {nullptr,
                                            LoadCashDesks,
                                            CreateCashierList,
                                            LoadCentres,
                                            LoadJobs,
                                            [] {
                                                if (!SinglePlantMode) LoadPerformances();
                                            },
                                            LoadQualityGrades,
                                            LoadRevenueAccounts,
                                            LoadPaymentForms};
    for (int n = 1; n <= 8; ++n) {
        // The mark moves on even for a list that is left out, so the character tells the list
        // number: "#" is list 3 whether or not the centres are loaded.
        optional();
        if (!Off(n)) lists[n]();
    }
    optional();
    // The country lists of the Intrastat evidence.
    if (GlobalSettings.intrastatRecords) {
        LoadCountriesOfOrigin();
        LoadEUStates();
    }
    LoadPerformanceLinks();
}

void LoadCodeListsWithForm(QWidget* owner) {
    const std::string caption = "Natažení číselníků z adresáře "_kam.str() + VjDataDirectory;
    std::vector<std::string> labels = LoadLabels();
    if (SinglePlantMode) labels[0] = "  Středisko, zakázka"_kam;
    auto* form = new TCodeListForm(owner, caption, labels);
    if (SingleEntryBookkeeping)
        for (int i = 1; i <= 4; ++i) form->DisableLabel(i);
    form->show();
    form->repaint();
    // Lets the form appear before the loading, which keeps this thread busy until it ends.
    QApplication::processEvents();
    // The form is a bare pointer, so it is deleted here before the exception goes on.
    // LastCodeListLoad then still holds the previous loading.
    try {
        RunCodeListLoading(form);
    } catch (...) {
        delete form;
        throw;
    }
    LastCodeListLoad.caption = caption;
    LastCodeListLoad.labels.clear();
    for (int i = 0; i < static_cast<int>(form->Labels.size()); ++i)
        LastCodeListLoad.labels.push_back(form->LabelText(i));
    delete form;
}

void SaveCodeListsWithForm(QWidget* owner) {
    auto* form = new TCodeListForm(
        owner, "Uložení číselníků"_kam,
        {"  Materiálová skupina, druh pohybu, účty"_kam, "  Materiálová skupina, skladový účet"_kam,
         "  Názvy materiálových skupin"_kam});
    form->show();
    form->repaint();
    // A table that cannot be written (its definition missing, say) is named
    // in a message; the others and the parameters are still written, and
    // what was typed stays in memory for the next saving.
    std::vector<std::string> failures;
    {
        // The error handler refers to the local failures, so that vector is declared outside this
        // block and outlives the handler's use.
        RdaQuietErrors restoreHook;
        RdaFileCalls.error = [&failures](const std::string& m) { failures.push_back(m); };
        form->MarkStep();
        if (PostingBindings) {
            PostingBindings->Save();
            SaveRuleRevenueAccounts(*PostingBindings);
        }
        // The steps are marked even when a list is null, so each mark stays on the label of its
        // own table.
        form->MarkStep();
        if (MSAccountMap) MSAccountMap->Save();
        form->MarkStep();
        if (MSNames) MSNames->Save();
    }
    // Written whether or not a table failed, but only when the lock on the parameter file was
    // obtained.
    if (LockParamFile()) WriteParamFile();
    delete form;
    if (!failures.empty()) {
        std::string text;
        for (const std::string& m : failures) text += m + "\r";
        LibShowErrorBox(
            text + "Číselníky nebyly uloženy celé; zadané údaje zůstávají v programu"_win.str() +
            "\ra uloží se při příštím opuštění zúčtovacího předpisu."_win.str());
    }
}

// Because Forget leaves null behind, code that tests the pointers sees the lists as absent, and
// RunCodeListLoading can be run again afterwards.
void FreeAllCodeLists() {
    FreeCostStructure();
    Forget(PostingBindings);
    Forget(MSAccountMap);
    Forget(NaturalAccounts);
    FreeMovementTypes();
    FreeMaterialGroupNames();
    FreeChartOfAccounts();
    FreeBankAccounts();
    FreeCashDesks();
    FreeCashierList();
    FreeCentres();
    FreeJobs();
    FreePerformances();
    FreeQualityGrades();
    FreeRevenueAccounts();
    FreePaymentForms();
    FreeCountriesOfOrigin();
    FreeEUStates();
    FreePerformanceLinks();
    FreeAnalytics();
}

}  // namespace kavlen
