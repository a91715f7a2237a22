#pragma once
// TParametryDialog, "Nastavení parametrů" (command 376): the installation-wide
// switches of KAVLEN.INI ([Global], [KS3PAR], [Menu]) and of the program
// option set on twelve pages. The controls take the settings in memory; OK
// writes them back to memory and to KAVLEN.INI. The dated VAT rates are
// written when their tab or page is left (and on OK while the page shows).
// The dialog does not close while the item-name length is outside 10 to 30.

#include <QDialog>
#include <array>
#include "ui/screen/opener_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;

namespace kavlen {

class TTabulka;

class TParametryDialog : public OpenerDialog {
    Q_OBJECT
public:
    explicit TParametryDialog(QWidget* owner);

    QTabWidget* Pages = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    // Karty
    QComboBox* TestIntegrity = nullptr;
    QCheckBox *WarehousesByName = nullptr, *CardsByName = nullptr, *CardPrices = nullptr,
              *CardByDate = nullptr, *ZeroPrice = nullptr;
    // Objednávky došlé
    QCheckBox *OrdersSort = nullptr, *OrdersBlockCancel = nullptr, *OrdersTestBalance = nullptr,
              *OrdersWithVat = nullptr, *OrdersAlwaysUpdate = nullptr;
    // Prodejní ceny
    QComboBox* PriceCount = nullptr;
    std::array<QComboBox*, 5> PriceKinds{};
    QComboBox* PriceListType = nullptr;
    QCheckBox *Margins = nullptr, *CustomerPriceList = nullptr, *AutoCustomerPriceList = nullptr;
    // Speciální MS
    std::array<QLineEdit*, 5>
        SpecialGroups{};  // received packaging, own packaging, activities, discounts, reports
    // Převod prodejek
    QCheckBox *Transfer52Invoices = nullptr, *Transfer52Slips = nullptr;
    QComboBox *Transfer52Method = nullptr, *Transfer52Numbering = nullptr;
    // Účtování
    QCheckBox *NoAccountingTransfer = nullptr, *NaturalAccounts = nullptr, *ShopWithVat = nullptr,
              *PostSatelliteDocuments = nullptr, *PostSatelliteInvoices = nullptr,
              *RemoteMain = nullptr, *RemoteSatellite = nullptr, *DeleteOldBatches = nullptr,
              *ByNet = nullptr, *NewFileNames = nullptr;
    std::array<QCheckBox*, 4> Content{};
    QComboBox* Drive = nullptr;
    QPushButton* ReadDrives = nullptr;
    QLineEdit* ModemPath = nullptr;
    // Obaly
    QCheckBox* PackagingShown = nullptr;
    QComboBox* PackagingPrice = nullptr;
    QLineEdit *PackagingItems = nullptr, *PackagingGroups = nullptr;
    // Skl. položka
    QLineEdit *ItemMask = nullptr, *NameLength = nullptr, *InvoiceMask = nullptr;
    QCheckBox* GroupsPerWarehouse = nullptr;
    // Sazby DPH
    QTabBar* VatTabs = nullptr;
    TTabulka* VatGrid = nullptr;
    // Různé
    QCheckBox *NoBeep = nullptr, *Lpt = nullptr, *AutoBackup = nullptr, *IntrastatOn = nullptr,
              *BlockingNotUsed = nullptr, *BlockingNotFromOrders = nullptr,
              *PeriodLockOnSatellite = nullptr, *AnnualContract = nullptr;
    std::array<QCheckBox*, 6> MenuBoxes{};
    std::array<QCheckBox*, 8> NoCodeLists{};
    QLineEdit* IntrastatGroups = nullptr;
    // Síť
    QWidget* NetPage = nullptr;
    std::array<QLineEdit*, 3> NetDelays{};
    // Sazby sp. daně
    std::array<QLineEdit*, 2> ExciseCodes{};  // Nafta, Olej
    std::array<QLineEdit*, 2> ExciseRates{};

    // The VAT tab shown: rows of the table in memory and of the INI key.
    void LoadVatTab();
    // Checks the filled rows and writes the tab's key; false (nothing
    // written) while a row is invalid.
    bool StoreVatTab();
    // Fills the drive list with the network drives and their volume names.
    void LoadDrives();

protected:
    void done(int result) override;

private:
    void Load();
    void Save();
    void ApplyTransferRules();
    int CurrentHelpContext() const;
    int vatTab_ = 0;
    QWidget* vatPage_ = nullptr;
    int lastPage_ = 0;
};

// Command 376.
void EditProgramParametersCommand(QWidget* owner);

}  // namespace kavlen
