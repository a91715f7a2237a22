#pragma once
// "Tržby EET": the receipt store of the working period, all records or only
// those still without a FIK (to be sent again), one line per record in file
// order: the key right-aligned in 16 places with at least 8 digits, the
// sale's date as dd.mm.yy and, in the full list, the FIK. The store path is
// rebuilt from the working period whenever the window opens.

#include <QDialog>
#include <string>
#include <vector>

#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "ui/screen/opener_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kavlen {

// The viewer's line of one record (screen code page, ASCII in practice).
std::string ReceiptLine(const EetReceipt& receipt, bool withFik);
// The viewer's lines of the records.
std::vector<std::string> ReceiptLines(const std::vector<EetReceipt>& receipts, bool unsentOnly);

class TTrzbyEET : public OpenerDialog {
    Q_OBJECT
public:
    explicit TTrzbyEET(QWidget* owner = nullptr);

    QPlainTextEdit* MemoRec = nullptr;
    QPushButton* Button1 = nullptr;  // "Vše"
    QPushButton* Button2 = nullptr;  // "Neprovedeno"
    QPushButton* Button3 = nullptr;  // "Seřadit"

    void FillList(bool unsentOnly);
    void Button1Click() { FillList(false); }
    void Button2Click() { FillList(true); }
    void Button3Click();
};

// Opens the viewer modally over the store of the working period.
void ShowEetReceiptViewer();

}  // namespace kavlen
