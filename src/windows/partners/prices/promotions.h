#pragma once
// Sales promotions ("Položky do akce"): up to four promotions whose items sell
// at price level D between the promotion's dates. The data live in the price
// list (PriceListRecord: promotion number, start and end dates, price D); the
// window TAkceForm picks items of the current warehouse's cards into each
// promotion, asks each one's promotion price and the promotion's dates.
//
// Stations. Every write goes through the price list's update lock (re-read,
// change its own fields, store), so another station's prices written while
// the window is open survive: a promotion price is written when the item is
// added, its number and dates when the window closes or the item is removed.
// An item belongs to one promotion at most: adding it to a second one is
// refused, whichever of the four holds it.

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "base/numbers/date_num.h"
#include "ui/screen/opener_dialog.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace kavlen {

// One promotion: lines of the item name (30 characters, CP1250) followed by
// the item code as displayed (15), and the promotion's dates.
struct TAkcePol {
    std::vector<std::string> Lines;
    DateNum Start = 0;
    DateNum End = 0;
};
using PromotionLists = std::array<TAkcePol, 4>;

// The items of promotion n (1 to 4) in the price list of the current
// warehouse, with the dates of the first of them.
TAkcePol LoadPromotion(int n);
// The item code of a promotion line (characters 31 to 45, blanks trimmed).
std::string PromotionLineCode(const std::string& line);
// True when no other promotion than `current` (0 to 3) holds the item.
bool NotInOtherPromotion(const PromotionLists& lists, int current, const std::string& line);
// Every item of every list gets its promotion number and the list's dates.
void SaveAllPromotions(const PromotionLists& lists);

class TAkceForm : public OpenerDialog {
    Q_OBJECT
public:
    explicit TAkceForm(QWidget* owner);
    ~TAkceForm() override;

    // Adds the selected stock item to the current promotion.
    void PresunBtnClick();
    // "Zruš položku": the item leaves the promotion (its price and dates stay).
    void RemoveLine();
    // "Zruš vše" after the question.
    void ClearAll();
    // The tab check; false with "Je chybně zadán některý z datumů".
    bool AkceTabChanging();
    void AkceTabChange(int index);
    void done(int result) override;

    QListWidget* SkladList = nullptr;
    QTabBar* AkceTab = nullptr;
    QLineEdit* DatumOd = nullptr;
    QLineEdit* DatumDo = nullptr;
    QListWidget* AkceList = nullptr;
    QPushButton* ZrusPolozku = nullptr;
    QPushButton* ZrusVse = nullptr;
    QPushButton* Konec = nullptr;
    QPushButton* VyberPresun = nullptr;
    PromotionLists Lists;
    int CurrentTab = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillStockItems();
    void SelectStockItem(const std::string& code);
    std::vector<QLabel*> hints_;
    QLabel* listHint_ = nullptr;
};

// The calendar ("Kalendář") at the position; true when a date was picked,
// which then replaces `dateText` (dd.mm.yyyy).
bool ShowCalendar(int left, int top, std::string& dateText, int maxLength);

// The main-menu entry.
void RunPromotionItems();

}  // namespace kavlen
