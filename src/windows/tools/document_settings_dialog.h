#pragma once
// TNastavDokladyForm, "Nastavení - doklady": the settings that shape stock
// documents (the document list and its copy, header and line entry, the sales
// slip, the delivery note and a few others). The controls take the settings
// in memory; OK writes them back to memory, to KAVLEN.INI ([Global],
// [HlaviPati]), to the program option set and the copy layout to the
// registry; "Zrušit" changes nothing.

#include <QDialog>
#include <array>
#include "ui/screen/opener_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kavlen {

class TNastavDokladyForm : public OpenerDialog {
    Q_OBJECT
public:
    explicit TNastavDokladyForm(QWidget* owner);

    QTabWidget* Pages = nullptr;
    QPushButton *OKButton = nullptr, *CancelButton = nullptr, *HelpButton = nullptr;
    // Seznam dokladů
    QComboBox *PriceColumn = nullptr, *CopyMargin = nullptr, *CopyLayout = nullptr;
    QCheckBox* ListPerWarehouse = nullptr;
    // Věta A
    QComboBox* NumberLength = nullptr;
    QCheckBox *NoWarehousePickList = nullptr, *NumberingByType = nullptr,
              *InvoiceNumbering = nullptr, *NoteOnSlip = nullptr, *NoteOnDeliveryNote = nullptr,
              *PrintReturn = nullptr, *PairWithOrders = nullptr;
    QLineEdit *CashType = nullptr, *CashPartner = nullptr, *CashDesk = nullptr,
              *IssueSlipTypes = nullptr;
    // Veta B
    QCheckBox *BelowZero = nullptr, *ZeroLinePrice = nullptr, *CompleteOrder = nullptr,
              *TwoUnits = nullptr, *ZeroPriceAllowed = nullptr, *NoDuplicateCheck = nullptr;
    std::array<QCheckBox*, 11> LineOptions{};
    // Prodejka
    QComboBox* SlipCopies = nullptr;
    QLineEdit* SlipTrailingLines = nullptr;
    QCheckBox *ExtendedPayment = nullptr, *PrintPriceType = nullptr, *NoFormFeed = nullptr;
    QPlainTextEdit* SlipFooter = nullptr;
    // Dodací list
    QComboBox *DeliveryCopies = nullptr, *IssueDate = nullptr;
    QCheckBox *BaseWithoutDiscount = nullptr, *PaymentForm = nullptr, *DueDate = nullptr,
              *HalfPage = nullptr, *ReturnB = nullptr, *WithoutCrowns = nullptr;
    QPlainTextEdit* DeliveryFooter = nullptr;
    // Ostatní
    QLineEdit *F4CodeLength = nullptr, *F4UnitLength = nullptr, *DuplicateDelay = nullptr;
    QComboBox* Shelf = nullptr;
    QCheckBox* PriceOnType82 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void Save();
    int CurrentHelpContext() const;
};

// The menu command "MNastavDoklady".
void EditDocumentSettingsCommand(QWidget* owner);

}  // namespace kavlen
