#pragma once
// The sent-orders window (command 143) and the lines window of one order.
//
// The lines window holds the order: the station's edit mark (flag bit 1)
// is set when it opens and cleared, with the order's first-line link and
// covered flag, when it closes. An order held elsewhere (another station's
// lines window or a receipt naming it) is refused with "Tato objednávka je
// otevřena jinou stanicí!".

#include <cstdint>

#include "orders/sent/sent_order_records.h"
#include "ui/dialogs/list_box_dialog.h"

class QPushButton;

namespace kavlen {

class TObjednavkyO;

// Commands of the sent-orders window.
inline constexpr int kCmOrderLines = 203;
inline constexpr int kCmOrderPrint = 204;
inline constexpr int kCmMonthOrders = 300;
inline constexpr int kCmYearOrders = 301;
inline constexpr int kCmOpenByItem = 302;
inline constexpr int kCmOpenBySupplier = 305;
inline constexpr int kCmFormColumns = 306;
// Of the lines window: a new note line.
inline constexpr int kCmNewNote = 305;

// The partner of the order whose lines are being edited.
extern std::int32_t SentOrderPartner;

class TObjOPolDialog : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TObjOPolDialog(QWidget* owner);
    void SetupControls() override;
    void MenuItemClick(QObject* sender) override;
    QPushButton* Poznamka = nullptr;
};

class TDialogObj : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TDialogObj(QWidget* owner);
    void SetupControls() override;
    void MenuItemClick(QObject* sender) override;
    void UpdateOwnButtons();
    QPushButton* Objednavka = nullptr;
    QPushButton* Tisk = nullptr;
};

// Runs the lines window over the loaded SentOrderLines; afterwards the
// order's first-line link is the list's.
void RunSentOrderLines(SentOrderRecord& order);
// Command 203 on the list's entry: holds the order, runs its lines window,
// stores the order with its covered flag and releases it.
void OpenSentOrderLinesOf(TObjednavkyO& orders, std::int32_t index);
// Command 143.
void RunSentOrders();

}  // namespace kavlen
