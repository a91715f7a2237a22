#pragma once
// "Parametry pro program KASANTOR" (command 4971): the cash-desk switches,
// the cashier log-in, the colour palette and the payment cards, written into
// the shared KASANTOR.INI for the separate cash-desk program.
//
// What is written (an empty value removes the key):
//   [Global]  Paragon=Dalsi, StavPenez=ANO, Snimac=Mustek, SklPolVyber=<code>,
//             Pokladnik=Jmeno | Jmeno,Heslo
//   [Paragon] Mnozstvi=Poriz, HlasitMinus=NE (off), Precenit=NE (off),
//             CenaProF4=ANO|NE, Odrad=<digits>, TiskEuro=ANO, KORUNY=NORMAL (off)
//   [PKarty]  <card number>=<card name>, the old cards removed first; a row
//             with number 0 or no name is dropped.

#include <QDialog>
#include <string>
#include <utility>
#include <vector>
#include "ui/screen/opener_dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class QPushButton;

namespace kavlen {

struct CashDeskParameterValues {
    bool nextReceipt = false, cashState = false, scanner = false;
    bool quantityEntry = false, negativeBalanceWarning = true, reprice = true, f4Price = false;
    std::string itemChoiceText;
    std::string lineFeeds;
    bool euroPrint = false, crowns = true;
    bool cashierName = false, cashierPassword = false;
    int palette = 0;  // 0 Color, 1 Black + White, 2 Monochrome
    std::vector<std::pair<std::string, std::string>> cards;  // number, name
};

// Writes the values into KASANTOR.INI and the program's settings (card list
// and cash-desk switches). False when the file cannot be written.
bool SaveCashDeskParameters(const CashDeskParameterValues& values);

class TParamPoklForm : public OpenerDialog {
    Q_OBJECT
public:
    TParamPoklForm();

    QTabWidget* Pages = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr,
              *CheckBox4 = nullptr, *CheckBox5 = nullptr, *CheckBox6 = nullptr,
              *CheckBox7 = nullptr, *CheckBox8 = nullptr, *CheckBox9 = nullptr,
              *CheckBox10 = nullptr, *CenaProF4Box = nullptr;
    QGroupBox* CheckBoxes1 = nullptr;
    QLineEdit* InpStr1 = nullptr;
    QLineEdit* OdradEdi = nullptr;
    QRadioButton* PaletaBtn[3] = {};
    QTableWidget* TabKarty = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    CashDeskParameterValues Values() const;

private:
    void Accept();
};

// Command 4971.
void CashDeskParametersCommand();

}  // namespace kavlen
