/*
 * Prints the stock-taking list, first asking for its sort order and whether to show balances when
 * either question applies. PrintInventoryList() passes the answers to TInventoryReport through the
 * shared StockRun and GlobalSettings. The balance setting is changed for one run and put back at
 * the end.
 */
#include "windows/reports/stock/inventory_list.h"

#include <cstdint>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/program_options.h"
#include "core/program_ini.h"
#include "print/report_print_dialog.h"
#include "reports/stock/inventory_report.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

#pragma pack(push, 1)
// Packed to the 4 bytes that TTriHleDlg passes to TDialogSet, with fields in the order its
// controls are created.
struct TriHleRecord {
    std::uint16_t sort = 0;     // "regál", "položka"
    std::uint16_t balance = 0;  // "NE", "ANO"
};
#pragma pack(pop)

}  // namespace

TTriHleDlg::TTriHleDlg(bool shelves, bool hideBalance) : TDialogSet(nullptr, 4) {
    setObjectName(QStringLiteral("TTriHleDlg"));
    SetCaption("Volba třídícího údaje"_kam);
    resize(260, 200);
    Trideni = new TRadioButtons(this);
    Trideni->setObjectName(QStringLiteral("Trideni"));
    Trideni->setTitle(ScreenToQString("Třídící hledisko"_win.str()));
    Trideni->SetItemList("regál;položka"_win.str());
    Trideni->move(12, 10);
    if (!shelves) Trideni->Disable();
    Zustatek = new TRadioButtons(this);
    Zustatek->setObjectName(QStringLiteral("Zustatek"));
    Zustatek->setTitle(ScreenToQString("Tisk zůstatku"_win.str()));
    Zustatek->SetItemList("NE;ANO");
    Zustatek->move(12, 90);
    if (!hideBalance) Zustatek->Disable();
    Trideni->setVisible(shelves);
    Zustatek->setVisible(hideBalance);
    EnsureBuilt();
}

void PrintInventoryList(int argument) {
    const bool savedHide = GlobalSettings.stockTakingNoBalances;
    StockRun = StockListRun{};
    StockRun.flags = 0;
    const bool shelves = ProgramOptionOn(kOptShelfLocations);
    if (shelves || savedHide) {
        TriHleRecord choice{};
        auto* dialog = new TTriHleDlg(shelves, savedHide);
        // Cancelling returns before GlobalSettings is touched, so there is nothing to restore.
        if (ExecuteDialog(dialog, choice) != kResultOk) return;
        StockRun.inventorySort = choice.sort;
        if (savedHide && choice.balance == 1) GlobalSettings.stockTakingNoBalances = false;
    }
    // The chosen order is held across the report's constructor and set again before Setup().
    const int sort = StockRun.inventorySort;
    {
        // Bit 0x80 of the argument is split off as a separate flag: 0x82 gives 2 and true.
        TInventoryReport report(argument & ~0x80, (argument & 0x80) != 0);
        StockRun.inventorySort = sort;
        report.Setup();
        RunReportDialog("Inventurní stav"_kam, StockListFields(report), &report, 4);
    }
    GlobalSettings.stockTakingNoBalances = savedHide;
}

}  // namespace kavlen
