#pragma once
// The stock-card view: one card (the program-wide card buffer) as the list
// of its movements with the running balance, for the working month (kinds
// 205, 207, 210) or for the year up to it (206, 209, 211), and its print.
//
//     CardFile->ReadCard(item);
//     OpenCardView(kCardViewMonth, true);   // modal
//
// The movements, their lines and their edit and cancel rules are the movement
// list's (card_movements.h). A movement the card may not change (every line of
// a yearly view, cancelled, dependent or transferred lines and the movement
// list's own cases) opens the line dialog read-only: it never posts, so the
// month's document file stays as it was. Editing a movement of a monthly view
// posts through the line dialog; the card is read again afterwards.
//
// Print: the condensed card print on the printer of document kind 2.

#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

class StatusPanelButton;
class TSeznamPoh;
struct StockCardRecord;

// The opening quantity and value of the last view (program-wide).
extern double CardViewOpeningQuantity, CardViewOpeningValue;

// Sort flag of a new view: by document date ([Global] KARTY DLEDATA, always at site 392).
bool CardViewSortsByDate();

// Loads the movement list of a view kind over the card in the card buffer.
std::unique_ptr<TSeznamPoh> LoadCardMovements(int kind, bool skipCancelled);

// The print lines of a card view (without the printer), for the width of the
// heading line: page header, body lines, the closing lines.
struct CardPrint {
    std::vector<std::string> header;  // repeated on each page
    std::vector<std::string> body;
    std::vector<std::string> closing;  // '=' line and "Stav ke dni ..."
};
CardPrint BuildCardPrint(const StockCardRecord& card, TSeznamPoh& list, int kind);

class TDialogKarta : public TListBoxDialog2 {
    Q_OBJECT
public:
    TDialogKarta(QWidget* owner, int kind, bool skipCancelled);
    ~TDialogKarta() override;
    bool HandleCommand(int command) override;
    // "Tisk" and the popup's items run the command of their tag.
    void MenuItemClick(QObject* sender) override;
    // The opening labels above the column heading.
    void SetupControls() override;
    void AfterScale() override;

    TSeznamPoh& Movements() { return *list_; }
    int Kind() const { return kind_; }
    bool SortByDate = false;
    QLabel* ZahlText = nullptr;
    QLabel* ZahlPoc = nullptr;
    QLabel* TypKarty = nullptr;
    QPushButton* Tisk = nullptr;
    StatusPanelButton* Trideni = nullptr;  // a click switches the sort
    void ToggleSort();
    void PrintCard();

private:
    void RefreshOpening();
    void ShowStatusTexts();
    void PlaceHeader();
    int kind_;
    std::unique_ptr<TSeznamPoh> list_;
};

// Creates the view of the card in the card buffer and runs it modally.
void OpenCardView(int kind, bool skipCancelled);
// The look-up's "Měsíční pohyby": the monthly view of the card in the card
// buffer, only shown (no edit, cancel or print).
void ShowMonthlyMovements();
// F4 of the stock-item pick list: the same for the item (as stored) read
// into the card buffer of the open card file; nothing without one.
void ShowMonthlyMovementsOfItem(std::string_view storedItem);

}  // namespace kavlen
