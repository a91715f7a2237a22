/*
 * Recalculates the packaging cards of the working month inside a progress window. The month's
 * documents are taken exclusively first; if that fails, no window opens and nothing is
 * recalculated. They are closed again once the window has run.
 */
#include "windows/agendas/packaging/packaging_recalculation.h"

#include <algorithm>
#include <string>

#include "agendas/packaging/packaging_carry_over.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/recalculation_view.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

namespace {

PackagingProgress BarProgress(TSlideBar* bar) {
    // A total of zero still gives the bar a range of one.
    return {[bar](std::int32_t n) { bar->SetHigh(std::max(n, 1)); },
            [bar](std::int32_t n) { bar->SetPos(n); }};
}

}  // namespace

void RunPackagingRecalculation() {
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    std::string caption = "Přepočítání obalového konta - "_kam.str() + PeriodName();
    if (caption.size() > 80) caption.resize(80);
    TInformView* view = new TPrepocetView(MainWindowWidget, caption, [](TPrepocetView& v) {
        RecalculatePackagingCards(BarProgress(v.SlideBar1), BarProgress(v.SlideBar2));
    });
    RunInformView(view);
    CloseMonthDocumentFile();
}

}  // namespace kavlen
