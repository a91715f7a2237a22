#pragma once
// TPorFakDlg: the small text window with the summary block of an invoice or
// a sales slip (the VAT recapitulation and totals as the print lays them
// out), optionally followed by what the customer paid and the change. The
// invoice grid TDialogPorFak (opened by the document list right after a
// document was invoiced) adds buttons that run the invoice's commands and
// refresh the block; TDanRekapFAK is the window of the VAT recapitulation
// (command 155).

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "ui/screen/opener_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace kavlen {

class TInvoiceDoc;

// The memo lines of a refresh (file code page): an empty line, each table
// line from the start column (3, or 17 with euros) 80 characters long, the
// last with the euro text; then, when something was paid, "Zaplaceno" and
// "Vrátit" right-aligned to column 76 (with euros, each followed by its
// figure in euros: `paidEuro` as paid, less the total in euros); then empty
// lines up to the count of the previous refresh. `shown` gets this refresh's
// own count.
std::vector<std::string> GridMemoLines(const std::vector<std::string>& table, double total,
                                       double paid, bool euro, double euroRate, int previousShown,
                                       int& shown, double paidEuro = 0);

class TPorFakDlg : public OpenerDialog {
    Q_OBJECT
public:
    explicit TPorFakDlg(const std::string& storedCaption);
    QPlainTextEdit* Rastr = nullptr;
    std::vector<std::string> Table;  // the summary lines
    double Paid = 0;
    double PaidEuro = 0;  // the euros paid, shown with the euro column
    double EuroRate = 0;  // home currency per euro; 0 without the euro column
    bool Euro = false;
    std::function<bool(int command, TPorFakDlg& window)> CommandRoutine;
    int LinesShown = 0;
    void SetScale(int percent);
    void Refresh(double total);
    bool DoCommand(int command) { return CommandRoutine && CommandRoutine(command, *this); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TDialogPorFak : public TPorFakDlg {
    Q_OBJECT
public:
    explicit TDialogPorFak(const std::string& storedCaption);
    QPushButton* Polozky = nullptr;
    QPushButton* Zprava = nullptr;
    QPushButton* Sleva = nullptr;
    QPushButton* Sleva2 = nullptr;
    QPushButton* Sazba = nullptr;
    QPushButton* Tisk = nullptr;
    QPushButton* Placeno = nullptr;
    TInvoiceDoc* Invoice = nullptr;
};

class TDanRekapFAK : public TPorFakDlg {
    Q_OBJECT
public:
    using TPorFakDlg::TPorFakDlg;
};

// The caption of the grid: "Faktura" (kind 0) or "Dobropis", "Prodejka" for
// payment form 1; a blank and the number.
std::string InvoiceGridCaption(const TInvoiceDoc& invoice);
// The summary lines of an invoice into a window.
void BuildGridLines(TInvoiceDoc& invoice, TPorFakDlg& window);
bool InvoicePricesWithVat(TInvoiceDoc& invoice);
// The invoice grid of one invoice (the caller saves and frees the invoice).
void OpenInvoiceGrid(TInvoiceDoc& invoice);
bool InvoiceGridCommand(int command, TDialogPorFak& window);
// 155.
void ShowVatRecap(TInvoiceDoc& invoice);
// An error box: text1 + the number in 6 places + text2.
void ShowNumberedError(const std::string& text1, std::int32_t number, const std::string& text2);

}  // namespace kavlen
