#pragma once
// The set-up windows of the print path: the port printers ("Nastavení portů
// LPT pro tiskárny", main-window command 249) with their Czech-mode and page
// dialogs, the page format of Windows printers (240), the capabilities of the
// current Windows printer (482) and the printer of each document kind (371).

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/dialogs/dialog_set.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabBar;

namespace kavlen {

class TDefinice;
class TDoklady;
class TInpCombo;
class TInpStr;
class TOneCheckBox;
class TRadioButtons;

#pragma pack(push, 1)
struct PageFormatRecord {
    std::uint16_t width;
    std::uint16_t length;
    std::uint16_t indent;
};
struct CzechModeRecord {
    std::uint16_t mode;
    std::uint16_t variant;
};
#pragma pack(pop)

// "Formát tiskové stránky": width, length and indent of a port's page.
class TFormStra : public TDialogSet {
    Q_OBJECT
public:
    explicit TFormStra(QWidget* owner);
    TInpStr* Sirka;
    TInpStr* Delka;
    TInpStr* Odsazeni;
};

// "Instalace češtiny v tiskárně": the Czech mode and download variant.
class TCestinaLPT : public TDialogSet {
    Q_OBJECT
public:
    explicit TCestinaLPT(QWidget* owner);
    TRadioButtons* Kodovani;
    TRadioButtons* Download;
};

// "Nastavení portů LPT pro tiskárny". Every change is saved; there is no cancel.
class TPortyPRNEdit : public QDialog {
    Q_OBJECT
public:
    explicit TPortyPRNEdit(QWidget* owner);

    QTabBar* PortyPRN;
    QLineEdit* Init;
    QLineEdit* Draft;
    QLineEdit* Pica;
    QLineEdit* Elite;
    QLineEdit* Cond;
    QLineEdit* NoCond;
    QLineEdit* Double;
    QLineEdit* NoDouble;
    QLineEdit* Bold;
    QLineEdit* NoBold;
    QLineEdit* User1;
    QLineEdit* User2;
    QLineEdit* User3;
    QCheckBox* MaxSize132;
    QLabel* LFormat;
    QLabel* LCestina;
    QPushButton* Format;
    QPushButton* Cestina;
    QCheckBox* LPT1Box;
    QCheckBox* LPT2Box;
    QCheckBox* LPT3Box;
    QPushButton* OKButton;
    QPushButton* HelpButton;

    void done(int result) override;

protected:
    // F1 anywhere in the dialog: the help of "&Pomoc".
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowTab(int tab);
    void StoreTab();
    void RefreshLabels();
    void EditCzech();
    void EditFormat();

    int tab_ = 0;
    PageFormatRecord page_{80, 64, 0};
    std::array<QLineEdit*, 13> edits_{};  // the control strings in the set-up record's order
    bool closed_ = false;
};

// "Formát tiskové stránky" of the Windows printers.
class TParamPRNDlg : public TDialogSet {
    Q_OBJECT
public:
    TParamPRNDlg(QWidget* owner, TDefinice& formats);
    TInpCombo* Tiskarny;
    TInpStr* Sirka;
    TInpStr* Odsazeni;

private:
    void ShowFormat();
    void StoreFormat();
    std::string SelectedName() const;
    TDefinice& formats_;
};

// "Parametry tisku - <printer>": what the current Windows printer offers.
class TPrinterParam : public QDialog {
    Q_OBJECT
public:
    explicit TPrinterParam(QWidget* owner);
    QLabel* DPI;
    QLabel* List;
    QLabel* Strana;
    QLabel* Radky;
    QLabel* PicaCount;
    QLabel* EliteCount;
    QLabel* CondensCount;
};

// "Přiřazení tiskáren k dokumentům".
class TDokumPRNEdit : public TDialogSet {
    Q_OBJECT
public:
    TDokumPRNEdit(QWidget* owner, TDoklady& assignments);
    TInpCombo* Dokument;
    TInpCombo* Tiskarna;
    TOneCheckBox* InpVyber;
    TOneCheckBox* InpDoklady;
    QLabel* LabelDoklady;
    TInpCombo* eMail;

protected:
    bool CanClose() override;

private:
    void ShowKind();
    void StoreKind();
    void StoreEmail();
    void UpdateDokladyBox();
    void SelectPrinter(TInpCombo* combo, const std::string& printer);
    std::string KindName() const;

    TDoklady& assignments_;
    std::string default_;
    bool showing_ = false;
};

void EditPortPrinters();
void EditPrinterFormats();
void ShowPrinterParams();
void EditDocumentPrinters();

}  // namespace kavlen
