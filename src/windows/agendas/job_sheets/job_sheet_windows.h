#pragma once
// The job-sheet agenda (command 149): the list of the working year's job
// sheets ("Zakázkové listy"), the job-sheet editor, the parts and work of a
// sheet, its repair description, the business terms KVO040.TXT, the print,
// unlocking and clearing the invoiced flag. Lines and the description are
// changed only while this station holds the sheet's edit mark.

#include <cstdint>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_lists.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"

class QLabel;

namespace kavlen {

class TCheckBoxes;
class TInpCombo;
class TInpSklPol;
class TNote;

// Commands of the job-sheet window.
inline constexpr int kCmJobSheetPrint = 204;
inline constexpr int kCmJobSheetLines = 205;
inline constexpr int kCmJobSheetUnlock = 206;
inline constexpr int kCmBusinessTerms = 207;
inline constexpr int kCmRepairDescription = 208;
inline constexpr int kCmClearInvoiced = 209;
inline constexpr int kCmVehicles = 210;

// A list window whose menu items and further buttons post their "tag" commands.
class TCommandListBox : public TListBoxDialog {
public:
    explicit TCommandListBox(QWidget* owner) : TListBoxDialog(owner) {}
    void MenuItemClick(QObject* sender) override;
};

// "Zakázkový list": the 17 fields of a job sheet, its parts-and-work total
// and by how much it exceeds the estimate.
class TZakListEdi : public TEditDialog {
    Q_OBJECT
public:
    // `list`: where a new number must be free (null: a view of another year).
    TZakListEdi(QWidget* owner, TZakazListy* list, int year, bool editable);

    TInpStr* Cislo = nullptr;         // 1
    TInpStr* Objednavatel = nullptr;  // 2
    TInpStr* Ridic = nullptr;
    TInpStr* Prijeti = nullptr;
    TInpStr* Termin = nullptr;
    TInpStr* Spz = nullptr;       // 6
    TInpStr* Podvozek = nullptr;  // 7
    TInpStr* Motor = nullptr;     // 8
    TInpStr* Palivo = nullptr;
    TInpStr* Kilometry = nullptr;
    TInpStr* Typ = nullptr;
    TInpStr* Barva = nullptr;
    TInpStr* Smes = nullptr;
    TCheckBoxes* Vybava = nullptr;  // 14
    TInpCombo* VratitNd = nullptr;  // 15
    TInpStr* Technik = nullptr;
    TInpStr* Cena = nullptr;  // 17
    TNote* JmenoFirmy = nullptr;
    QLabel* Provedeno = nullptr;  // "Provedené práce+ND" and the total
    QLabel* Procento = nullptr;   // the excess in per cent

    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

    // "25.00 %" when the total exceeds the estimate, else eight blanks.
    static std::string ExcessText(double total, double estimate);

private:
    void ShowExcess();
    TZakazListy* list_;
    int year_;
    bool editable_;
    double total_ = 0;
    JobSheetRecord record_{};
};

// "Náhradní díl nebo práce": one line of the parts and work.
class TPolZakListEdi : public TEditDialog {
    Q_OBJECT
public:
    TPolZakListEdi(QWidget* owner, bool editable);

    TInpStr* Sklad = nullptr;
    TInpSklPol* Polozka = nullptr;
    TInpStr* Text = nullptr;
    TInpStr* Mnozstvi = nullptr;
    TInpStr* ProdCena = nullptr;
    QLabel* CenaJedn = nullptr;  // the card's average price
    QLabel* Jednotka = nullptr;  // its unit

    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

private:
    void ShowCard();
    bool editable_;
};

// Command 149.
void ShowJobSheets();

// The memo editors; they close with the window's close box and always take
// the text.
void EditRepairDescription(std::vector<std::string>& lines, bool editable);
void EditBusinessTerms();

// The windows of one job sheet of another year (the machine-repair list):
// its editor, its parts and work, its repair description, all as views.
void ViewJobSheet(int year, const JobSheetRecord& record);
void ViewJobSheetLines(int year, const JobSheetRecord& record);
void ViewRepairDescription(int year, const JobSheetRecord& record);

}  // namespace kavlen
