/*
 * Lists a warehouse's barcode table and prints EAN-13 labels for the lines selected in it.
 * RunBarcodeBridge opens the warehouse's card file, hands a new table to the window and runs the
 * dialog. The print button leads to HandleCommand, which gathers the selected indices for
 * PrintBarcodeLabels. That function draws label after label and closes a page, and with it a print
 * job, whenever the page is full.
 */
#include "windows/sales/cash_desk/barcode_bridge.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPushButton>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "print/channel/windows_printer.h"
#include "print/forms/barcode.h"
#include "print/forms/form_printer.h"
#include "stock/cards/barcode_table.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/stock/cards/barcode_list_window.h"

namespace kavlen {

BarcodeBridgeCallTable BarcodeBridgeCalls;

namespace {

// The label page of the bridge, 0.1 mm: symbols 15 mm from the left and the
// top, 50 mm for the 95 modules, bars 20 mm high.
constexpr std::int16_t kLabelLeft = 150, kLabelTop = 150, kSymbolWidth = 500, kBarHeight = 200;
// The caption: 5 mm right of the symbol, lines 3.5 mm high.
constexpr std::int32_t kCaptionGap = 50, kCaptionHeight = 35;

// The two caption lines beside a symbol, centred on its height.
void PrintCaption(const PrintRect& symbol, const std::string& itemLine,
                  const std::string& nameLine) {
    // With no painter for the job only the caption is left out; the symbol does not depend on this
    // function.
    QPainter* painter = PrinterJobPainter();
    if (painter == nullptr) return;
    painter->save();
    const QFont font = FormQFont(MakeArialFontDef(kCaptionHeight, 0, 0));
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->setBackground(Qt::white);
    painter->setBackgroundMode(Qt::OpaqueMode);
    const QFontMetricsF metrics(font);
    // drawText places text by its baseline, so the ascent is added to the top of each line. For a
    // symbol from 150 to 350 and a line height of 40, the pair starts at 150 + (200 - 80) / 2 =
    // 210 and its second line at 250.
    const qreal top = symbol.top + (symbol.bottom - symbol.top - 2 * metrics.height()) / 2;
    const qreal x = symbol.right + kCaptionGap;
    painter->drawText(QPointF(x, top + metrics.ascent()), ScreenToQString(itemLine));
    painter->drawText(QPointF(x, top + metrics.height() + metrics.ascent()),
                      ScreenToQString(nameLine));
    painter->restore();
}

// The page is ended before the callback runs, so the listener hears only of finished jobs.
void EndLabelJob(int labels) {
    BarcodeEndPage();
    if (BarcodeBridgeCalls.labelJobEnded) BarcodeBridgeCalls.labelJobEnded(labels);
}

}  // namespace

void PrintBarcodeLabels(TMustek& codes, const std::vector<std::int32_t>& lines) {
    // The empty test stands first so that the printer dialog does not appear when there is nothing
    // to print.
    if (lines.empty() || !RunPrinterSetup()) return;
    int onPage = 0;
    for (const std::int32_t index : lines) {
        std::string code, name, itemText;
        codes.ReadEntry(index, 30, code, name);
        BarcodeLineName(code, itemText, name);
        // A page is begun only when a label is about to go on it, so no job starts without one.
        if (onPage == 0) BarcodeBeginPage(kLabelLeft, kLabelTop, kSymbolWidth, kBarHeight);
        const std::string itemLine = FormatItemCode(ItemKeyFromText(itemText));
        const std::string nameLine = FileToScreen(StripChar('R', ' ', name));
        PrintEan13(code,
                   [&](const PrintRect& symbol) { PrintCaption(symbol, itemLine, nameLine); });
        // A LabelsPerPage of zero or less counts as one label per page. With 3 per page, 7 lines
        // give jobs of 3, 3 and 1; the last comes from the call after the loop.
        if (++onPage >= std::max<int>(LabelsPerPage, 1)) {
            EndLabelJob(onPage);
            onPage = 0;
        }
    }
    if (onPage > 0) EndLabelJob(onPage);
}

TBarcodeBridgeWindow::TBarcodeBridgeWindow(QWidget* owner, TMustek* codes, int warehouse)
    : TListBoxDialog(owner), codes_(codes) {
    setObjectName(QStringLiteral("PrevodovyMustek"));
    setWindowTitle(
        ScreenToQString("Převodový můstek pro sklad "_win.str() + WarehouseNumberText(warehouse)));
    SetHelpContext(479);
    SetCollection(codes);
    // The item code column is at least 8 wide and grows with the mask: a mask of 5 gives 8, one of
    // 12 gives 12. The heading is padded and then cut to that same width.
    const int maskWidth = std::max<int>(8, static_cast<int>(ItemKeyConfig.itemCodeMask.size()));
    SetHeading("   čárkový kód  "_win.str() +
               PadRight(maskWidth, ItemCodeHeading()).substr(0, maskWidth) + " " +
               PadRight(30, "název"_win.str()) + " ");
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (ItemCount() > 0) SelectItem(0);
}

void TBarcodeBridgeWindow::SetupControls() {
    // The label print takes the place and size of the menu button.
    const QRect place = Nabidka->geometry();
    Nabidka->hide();
    TiskKodu = AddButton("&Tisk čár. kódu"_kam, place.x(), place.y());
    TiskKodu->setObjectName(QStringLiteral("TiskKodu"));
    TiskKodu->setGeometry(place);
    // The tag carries the same number that HandleCommand tests for.
    TiskKodu->setProperty("tag", kCmPrintBarcodes);
}

void TBarcodeBridgeWindow::MenuItemClick(QObject* sender) {
    if (sender == TiskKodu) NewButtonClick(TiskKodu);
}

// Indices are gathered from the top down, so labels come out in list order, whatever the order of
// selection. With nothing selected the command still counts as handled.
bool TBarcodeBridgeWindow::HandleCommand(int command) {
    if (command != kCmPrintBarcodes) return TListBoxDialog::HandleCommand(command);
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 0; i < ItemCount(); ++i)
        if (IsSelected(i)) lines.push_back(i);
    PrintBarcodeLabels(*codes_, lines);
    return true;
}

void RunBarcodeBridge() {
    const int warehouse = ParamRecord().salesSlipWarehouse;
    // A copy, taken before the other warehouse's card file is opened, so that the old value can be
    // put back at the end.
    const std::string current = CurrentWarehouse;
    if (!OpenCardFileOfWarehouse(warehouse)) return;
    auto* codes = new TMustek();
    auto* window = new TBarcodeBridgeWindow(nullptr, codes, warehouse);
    ExecuteDialog(window);  // frees the table, which closes the barcode file
    CloseCardFile();
    // The rest of the program goes on with the warehouse it had.
    CurrentWarehouse = current;
}

}  // namespace kavlen
