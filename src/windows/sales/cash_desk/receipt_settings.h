#pragma once
// The receipt and report layout settings kept in the installation parameter
// record (KS3PAR.000), each edited by a small dialog of the settings menu:
//   220 "Obsah paragonu (výdejky)" movement type (word, 4516), warehouse
//                                   (int32, 4518), plant B (int32 at 334, edited
//                                   as a word), centre B (word, 4522), job (word,
//                                   4524), price level (word, 4532, 1-based),
//                                   barcode material group (String[2], 5988)
//   221 "Text do záhlaví paragonu"  five String[42] at offset 4534
//   222 "Text do patičky paragonu"  five String[42] at 4750, line feeds (word) at 4966
//   478 "Vzhled sestavy"            word at 536: bits 0-13 omitted columns of the
//                                   balance report, 0x4000 Intrastat mark, 0x8000
//                                   no totals per material group
//   489 "Inventurní sestava"        word at 542 (always 0), and KAVLEN.INI
//                                   [Global] Inventura = NeZust,NeMS,NeCeny
//
// Every command releases the parameter file while the dialog runs; on OK it
// takes the file's lock (which re-reads the record, so what other stations
// wrote meanwhile is kept), puts its own block back and writes the file.
// Cancel leaves the record and the file as they were.

#include <cstdint>

#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

inline constexpr int kReceiptLines = 5;
inline constexpr int kReceiptLineLength = 42;

class TEditParParagon : public TDialogSet {
public:
    explicit TEditParParagon(QWidget* owner);
    TInpStr* DP = nullptr;
    TNote* NoteDP = nullptr;
    TInpStr* Sklad = nullptr;
    TInpStr* Zavod = nullptr;
    TInpStr* Stredisko = nullptr;
    TInpStr* Zakazka = nullptr;
    TInpCombo* Cena = nullptr;
    TInpStr* MS = nullptr;

    // A price level whose VAT inclusion differs from the movement type's is
    // refused with "Zadaný DP neodpovídá typu prodejní ceny!".
    bool CanClose() override;
    void ShowMovementNote();
};

class THlaviParagon : public TDialogSet {
public:
    explicit THlaviParagon(QWidget* owner);
    TInpStr* Lines[kReceiptLines] = {};
};

class TPatiParagon : public TDialogSet {
public:
    explicit TPatiParagon(QWidget* owner);
    TInpStr* Lines[kReceiptLines] = {};
    TInpStr* Odrad = nullptr;  // "Odřádkování na konci paragonu:"
};

class TInst204 : public TDialogSet {
public:
    explicit TInst204(QWidget* owner);
    TCheckBoxes* Sloupce = nullptr;
    TOneCheckBox* BezSouctu = nullptr;
    TOneCheckBox* BoxIStat = nullptr;
};

class TInstInvent : public TDialogSet {
public:
    explicit TInstInvent(QWidget* owner);
    TRadioButtons* Vyjadrit = nullptr;
    TOneCheckBox* NeMnozstvi = nullptr;
    TOneCheckBox* NeMS = nullptr;
    TOneCheckBox* NeCeny = nullptr;
};

// The factories: the dialog with the main window as owner, kept in a global
// of its own until it is run.
TEditParParagon* CreateReceiptContentDialog();
THlaviParagon* CreateReceiptHeaderDialog();
TPatiParagon* CreateReceiptFooterDialog();
TInst204* CreateBalanceReportLayoutDialog();
TInstInvent* CreateInventoryReportDialog();

// The menu commands 220, 221, 222, 478 and 489.
void ReceiptContentCommand();
void ReceiptHeaderCommand();
void ReceiptFooterCommand();
void BalanceReportLayoutCommand();
void InventoryReportLayoutCommand();

}  // namespace kavlen
