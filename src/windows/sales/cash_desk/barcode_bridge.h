#pragma once
// The cash-desk barcode bridge (command 485): the barcode table of the
// warehouse the cash desk issues its receipts from, in a list window where
// codes are kept (the table's own edit dialog) and from which EAN-13 labels
// are printed on the Windows printer ("&Tisk čár. kódu", command 204).
//
//     RunBarcodeBridge();   // a window without owner
//
// A label is the symbol with, 5 mm right of it and centred on its height,
// the item code through the display mask and the item's name. Every page of
// labels is a print job of its own.

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/dialogs/list_box_dialog.h"

class QPushButton;

namespace kavlen {

class TMustek;

inline constexpr int kCmPrintBarcodes = 204;

class TBarcodeBridgeWindow : public TListBoxDialog {
    Q_OBJECT
public:
    TBarcodeBridgeWindow(QWidget* owner, TMustek* codes, int warehouse);
    bool HandleCommand(int command) override;
    void MenuItemClick(QObject* sender) override;
    void SetupControls() override;

    QPushButton* TiskKodu = nullptr;  // "&Tisk čár. kódu"

private:
    TMustek* codes_;
};

// Labels of the table's lines at the indices given, in that order: after
// the printer set-up dialog is confirmed, pages of LabelsPerPage labels,
// each page a job. Nothing happens for no lines.
void PrintBarcodeLabels(TMustek& codes, const std::vector<std::int32_t>& lines);

// Seam of the windows tier: tests collect the label pages' jobs; start-up leaves it empty.
struct BarcodeBridgeCallTable {
    // Told the number of labels each time a label page's job has ended (unset:
    // nothing); tests collect the pages with it.
    std::function<void(int labels)> labelJobEnded;
};
extern BarcodeBridgeCallTable BarcodeBridgeCalls;

// Command 485; the current warehouse is the same afterwards.
void RunBarcodeBridge();

}  // namespace kavlen
