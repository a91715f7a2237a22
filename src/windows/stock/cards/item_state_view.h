#pragma once
// The window "zůstatek": everything known about one stock item of one
// warehouse at a glance (stock price, last receipt and issue, units, VAT,
// material group, sale prices, the year's and the month's movements, sales
// to wholesale customers, issues within a chosen period, balance, sales with
// their margin, limits), for the card in the program-wide card buffer.
//
// The issue period may start in an earlier month, also of last year: every
// month from its first to the working month is walked, each through the
// card and document files of its own year; a month without them adds nothing.

#include <QDialog>
#include <QPushButton>
#include <cstdint>
#include <string>

#include "base/numbers/date_num.h"
#include "base/numbers/stock_card_record.h"
#include "ui/dialogs/dialog_set.h"

class QLabel;

namespace kavlen {

class TDocumentFile;
class DocumentRunReader;

// The issue period of the state view; 0 = not set. The stock-card agenda's
// "Výdej v období" sets them.
extern DateNum IssuePeriodFrom, IssuePeriodTo;

// "prosinec 2003" for 1203: the month name right-aligned in 8, a blank and
// the year (two-digit years below 78 are 20yy).
std::string PeriodNameText(int periodCode);
// Width 13 with 2 decimals; 13 blanks in the cash-desk mode.
std::string AmountText(double value);
// Adds the stock quantity of the chain's live issues dated within from..to.
void AddIssuesInPeriod(double& total, DateNum from, DateNum to, const std::string& year2,
                       std::int32_t chainStart, TDocumentFile& file);
// The same, the chain read in runs through a reader kept for a whole report.
void AddIssuesInPeriod(double& total, DateNum from, DateNum to, const std::string& year2,
                       std::int32_t chainStart, DocumentRunReader& documents);

struct ItemStateSums {
    double monthReceiptsQuantity = 0, monthIssuesQuantity = 0;
    double wholesaleQuantity = 0, wholesaleValue = 0;
    double monthReceiptsValue = 0, monthIssuesValue = 0;
    double periodIssueQuantity = 0;
};
// The month's sums from the card's chain in the program-wide document file,
// and the issue period's quantity over every month of the period.
ItemStateSums SumItemState(const StockCardRecord& card, const std::string& warehouse);

// The texts of the window's rows (file code page).
struct ItemStateTexts {
    std::string caption, ident1, ident2, ident3, ident4, mj, sazba, pohyby, velko, vydejTitle,
        vydej, zustatek, trzby, normativ;
    std::string materSk;  // material group (or category) and its name
    std::string prices[5];
};
// warehouse: the card's warehouse code, for its material group.
ItemStateTexts ItemStateTextsOf(const StockCardRecord& card, const ItemStateSums& sums,
                                const double* prices, bool pricesFound,
                                std::string_view warehouse = {});

class TInpStr;

class TStavDlg : public TEParent {
    Q_OBJECT
public:
    TStavDlg(QWidget* owner, const ItemStateTexts& texts, bool wholesaleRow, bool periodRow);
    // The Tarmek supplier mode ([Global] TARMEK): the card keeps a partner
    // number in its minimum stock; the window shows that partner's address,
    // lets it be changed (F4 the partner picker, "&Adresa" a new number) and
    // stores it in the card's limits on Enter or after a pick. The prices,
    // VAT, limits and sales rows are hidden.
    void EnterTarmekMode(const StockCardRecord& card);
    void ShowPartnerAddress();
    void StorePartner();
    void AddressClick();
    void AfterLookup() override;
    TInpStr* InpPart = nullptr;
    QPushButton* Konec = nullptr;
    QPushButton* Adresa = nullptr;
    QLabel* RastrCeny = nullptr;
    QLabel* DetailText = nullptr;  // Tarmek mode: the item's detail text
    QLabel* SazbaT = nullptr;
    QLabel* Ident1 = nullptr;
    QLabel* MJ = nullptr;
    QLabel* MaterSk = nullptr;
    QLabel* LMatrSk = nullptr;
    QLabel* Title1 = nullptr;
    QLabel* Title2 = nullptr;
    QLabel* LTrCena = nullptr;
    QLabel* Pohyby = nullptr;
    QLabel* Velko = nullptr;
    QLabel* RastrVydej = nullptr;
    QLabel* VydejOD = nullptr;
    QLabel* Zustatek = nullptr;
    QLabel* Trzby = nullptr;
    QLabel* Normativ = nullptr;
    QLabel* Cena[5] = {};

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* CaptionOf(QWidget* value) const;
    StockCardRecord card_{};
    bool tarmek_ = false;
};

// Shows the state view of the card in the program-wide card buffer.
void ShowStockItemState();
// F2 of the stock-item pick list: the item (as stored) read into the card
// buffer of the open card file and its state shown; nothing without one.
void ShowStateOfItem(std::string_view storedItem);

}  // namespace kavlen
