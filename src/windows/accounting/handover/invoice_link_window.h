#pragma once
// "Chybné vazby Faktura-Doklad-KOF-účetní věty": the link test of the
// invoice window (175) with its fault list, its bulk repairs and the pop-up
// repairs of single faults (invoice_link_repairs.h).

#include <QDialog>
#include <vector>

#include "sales/invoices/invoice_fault_list.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

namespace kavlen {

class TSeznamFAK;
struct LinkTestRun;

class TChybyFakDlg : public QDialog {
    Q_OBJECT
public:
    TChybyFakDlg(TSeznamFAK& list, std::vector<FaultEntry> faults, QWidget* parent = nullptr);

    // Right button over the list: the pop-up for a fault of kind 12 to 17.
    void ListBoxMouseDown(const QPoint& position);
    void MenuItemClick(QAction* item);
    void reject() override { done(2); }

    std::vector<FaultEntry> Faults;  // one per line of ListBox
    QLabel* StaticText1;
    QListWidget* ListBox;
    QPushButton* Button1;    // "&Odblokovat", result 1
    QPushButton* Button2;    // "&Učt. tržby", result 7
    QPushButton* OdUctovat;  // "O&dúčtovat", result 6
    QLabel* LabelSt1;
    QLabel* LabelSt2;
    QLabel* Pocty;
    QMenu* PopupMenu1;
    QAction* Douctuj;
    QAction* DoplnPOK;
    QAction* VymazPOK;
    QAction* VymazUcto;
    int HelpContext = 484;

private:
    TSeznamFAK& list_;
};

// The window's "#" and "@" line: count 5 wide, " faktur ", the mark, the sum
// 19 wide with 2 decimals.
std::string FaultSumLine(int count, char mark, double sum);

// The test with the window; showAlways false shows it only with faults.
void RunInvoiceLinkTest(bool showAlways);

// The quiet test before a data send (LinkFaultsBeforeSend): the faults are
// shown in "Chybne faktury" and the answer is false. True without faults or
// without the month's invoice file.
bool TestLinksBeforeSend();

}  // namespace kavlen
