#pragma once
// Small dialogs of the settings menu, each editing one block of the
// installation parameter record (KS3PAR.000):
//   153 "Účtování cenového rozdílu"  46 bytes at 718
//   155 "Haléřové vyrovnání"         centre, job (words) at 1736, account at 1740
//   156 "Účtování diference"         40 bytes at 1956
//   161 "Identifikace uživatele"     the firm's name, address, IČO and DIČ
//   194 "Parametry archivace"        the archive block (3182) and medium (5994)
//   475 "Spotřeba zelené nafty"      338..362 and the data path at 1506
//
// Every command but 161 releases the parameter file while its dialog runs and
// on OK takes the lock (re-reading the file), puts back only its own block and
// writes the file (core/param_blocks.h). 161 holds the lock through its
// dialog; 194 always rewrites the record and re-installs the archiver's
// parameters.

#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

class TUCenRoDlg : public TDialogSet {
public:
    explicit TUCenRoDlg(QWidget* owner);
    TRadioButtons* Automaticky = nullptr;  // 0 "ANO", 1 "NE"
    TInpStr* Stredisko = nullptr;
    TInpStr* Zakazka = nullptr;
    // [0] "materiál", [1] "zboží": MD1, DAL1, MD2, DAL2, MS-od, MS-do
    TInpStr* Rows[2][6] = {};
    bool CanClose() override;
};

class THalVyrDlg : public TDialogSet {
public:
    explicit THalVyrDlg(QWidget* owner);
    TInpStr* Stredisko = nullptr;
    TInpStr* Zakazka = nullptr;
    TInpStr* Ucet = nullptr;
};

class TUctyDiferDlg : public TDialogSet {
public:
    explicit TUctyDiferDlg(QWidget* owner);
    TInpStr* Stredisko = nullptr;
    TInpStr* Zakazka = nullptr;
    // Columns MD1, MD2, DAL2; rows "výrobky", "materiál", "zboží".
    TInpStr* Ucty[3][3] = {};
    bool CanClose() override;
};

class TInstAdresaDlg : public TDialogSet {
public:
    explicit TInstAdresaDlg(QWidget* owner);
    TInpStr* Nazev = nullptr;
    TInpStr* Adresa[3] = {};
    TInpStr* Psc = nullptr;
    TInpStr* Sidlo = nullptr;
    TInpStr* Dalsi = nullptr;  // not stored
    TInpStr* Ico = nullptr;
    TInpStr* DicUrad = nullptr;
    TInpStr* DicCislo = nullptr;
};

class TArcParametry : public TDialogSet {
public:
    explicit TArcParametry(QWidget* owner);
    TInpStr* Archivace = nullptr;
    TInpStr* Obnova = nullptr;
    TInpStr* Obsah = nullptr;
    TInpStr* Pripona = nullptr;
    TCheckBoxes* Zpusob = nullptr;
    TInpStr* Jednotka = nullptr;
    TRadioButtons* Medium = nullptr;
    TInpStr* Navesti = nullptr;
    TInpStr* Adresar = nullptr;
    TInpStr* CD = nullptr;
    TOneCheckBox* PridejA = nullptr;
};

class TZelNaInitDlg : public TDialogSet {
public:
    explicit TZelNaInitDlg(QWidget* owner);
    TInpStr* Selekce = nullptr;
    TRadioButtons* Rozpocet = nullptr;
    TRadioButtons* Zaokrouhlovat = nullptr;
    TInpStr* Cesta = nullptr;      // hidden: the record's path of the agricultural data
    QLineEdit* Adresar = nullptr;  // [KS3PAR] PathPasmar
};

// The menu commands.
void PriceDifferencePostingCommand();  // 153
void RoundingPostingCommand();         // 155
void DifferencePostingCommand();       // 156
void UserIdentificationCommand();      // 161
void ArchiveParametersCommand();       // 194
void GreenDieselParametersCommand();   // 475

}  // namespace kavlen
