#pragma once
// TParametryFaktury, "Parametry faktury" (command 377): the settings of
// issuing and printing invoices on the pages Pořízení, Tisk, Slevy (texts,
// partner discount, discount by VAT rate), Záhlaví a patička, Text do
// předfaktury, Adresa odesílatele, Převod do KOF and Auta. The controls take
// the settings in memory; OK writes them back to memory and to KAVLEN.INI
// (invoice_parameters.h), Cancel changes nothing.

#include <QDialog>
#include <array>

#include "ui/screen/opener_dialog.h"
#include "windows/tools/editable_table.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace kavlen {

class TParametryFaktury : public OpenerDialog {
    Q_OBJECT
public:
    explicit TParametryFaktury(QWidget* owner);

    QTabWidget* Pages = nullptr;
    QTabWidget* DiscountPages = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    // Pořízení
    QComboBox* CashInvoice = nullptr;
    QLineEdit* UnitCode = nullptr;
    QComboBox* NumberLength = nullptr;
    QLineEdit* CustomerAccount = nullptr;
    QLineEdit* AccountWithoutVat = nullptr;
    QComboBox* DocumentCount = nullptr;
    QComboBox* SecondDiscountBase = nullptr;
    QCheckBox* CheckIssueDate = nullptr;
    QCheckBox* UnblockingAllowed = nullptr;
    QCheckBox* NoOlderDate = nullptr;
    QCheckBox* ShowItemCode = nullptr;
    QCheckBox* LockInvoices = nullptr;
    QCheckBox* BlockPrinted = nullptr;
    QCheckBox* AddToBlocked = nullptr;
    QCheckBox* SpreadOutsideVat = nullptr;
    QCheckBox* ForeignItems = nullptr;
    // Tisk
    std::array<QCheckBox*, 9> PrintFlags{};
    QCheckBox* DiscountReprices = nullptr;
    QCheckBox* RoundToHalf = nullptr;
    QCheckBox* LinePriceWithVat = nullptr;
    std::array<QLineEdit*, 5> Margins{};  // top, bottom, left, right, address
    QComboBox* FooterAtBottom = nullptr;
    QComboBox* Copies = nullptr;
    QComboBox* Recap = nullptr;
    QCheckBox* TotalForeign = nullptr;
    QCheckBox* LinesForeign = nullptr;
    QCheckBox* SeparateDocuments = nullptr;
    QCheckBox* SeparateNotes = nullptr;
    QSpinBox* Phone = nullptr;
    QCheckBox* DeliveryNoteNumber = nullptr;
    // Slevy
    std::array<QLineEdit*, 5> DiscountTexts{};
    std::array<QCheckBox*, 2> PartnerDiscount{};
    QComboBox* PartnerDiscountMode = nullptr;
    std::array<QCheckBox*, 6> RateDiscount{};
    // Texts
    QPlainTextEdit* HeaderMemo = nullptr;
    QPlainTextEdit* FooterMemo = nullptr;
    QComboBox* HeadingPrint = nullptr;
    QPlainTextEdit* ProFormaMemo = nullptr;
    std::array<QLineEdit*, 2> SenderLines{};
    // Převod do KOF
    QLineEdit* InvoiceBook = nullptr;
    std::array<QCheckBox*, 4> KofBits{};
    // Auta
    TTabulka* Cars = nullptr;

    // The help topic of the page shown.
    int CurrentHelpContext() const;

private:
    void Load();
    bool Save();
};

// Command 377: create, show modally, free.
void EditInvoiceParametersCommand(QWidget* owner);

}  // namespace kavlen
