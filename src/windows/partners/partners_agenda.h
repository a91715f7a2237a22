#pragma once
// The partners agenda (command 142): the list window over the partner
// register with sorting, the name and condition searches, the export "Pro
// Formula", and for the current partner its customer price list ("&Ceník")
// or its annual contracts ("Kontr&akt"), both kept in KVCEN.ODB.
//
// TPolozky holds one partner's prices (mode 1003) or contracts (mode 1004),
// each a copy of its 96-byte record and, for a contract, the quantity still to
// take; TCeniOdbEdi edits one of them. Every write goes to the file under its
// whole-file lock at once; the list is this station's view of it.

#include <QMenu>
#include <cstdint>
#include <functional>
#include <string>

#include "base/access_collection.h"
#include "partners/prices/customer_prices.h"
#include "stock/cards/stock_item_fields.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

inline constexpr int kModePrices = 1003;
inline constexpr int kModeContracts = 1004;

struct PolozkaItem {
    CustomerPriceRecord record;
    double remaining = 0;
};

class TPolozky : public TAccessCollection {
public:
    TPolozky(std::int32_t partner, int mode);
    ~TPolozky() override;

    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(CustomerPriceRecord); }

    // Reads the partner's records from the program-wide file.
    void Load();
    const PolozkaItem& ItemOf(std::int32_t index) const { return *ItemAt<PolozkaItem>(index); }

    std::int32_t Partner;
    int Mode;
};

class TCeniOdbEdi : public TEditDialog {
    Q_OBJECT
public:
    TCeniOdbEdi(QWidget* owner, std::int32_t partner, int mode);

    TInpSklPol* Polozka = nullptr;
    TInpStr* Cena = nullptr;
    TInpStr* Zacina = nullptr;
    TInpStr* Konci = nullptr;
    TNote* NazevNote = nullptr;
    TNote* CenaNote = nullptr;

    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

    std::int32_t Partner;
    int Mode;
    std::int32_t Warehouse = 0;
    char Kind = kCustomerPriceKind;

private:
    std::string ItemKeyTyped() const;
    DateNum DateOf(TInpStr* field) const;
    void ShowCard();
};

class TListBoxDialogODB : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TListBoxDialogODB(QWidget* owner);
    void SetupControls() override;
    void MenuItemClick(QObject* sender) override;

    QPushButton* Trideni = nullptr;
    QPushButton* Hledani = nullptr;
    QPushButton* Cenik = nullptr;
    QPushButton* Kontrakt = nullptr;
    QMenu* SearchMenu = nullptr;
};

// The window of one partner's prices or contracts; runs modally.
void RunCustomerPriceWindow(std::int32_t partner, std::string_view partnerName, int mode);

// The entry of command 142.
void RunPartnersAgenda();

}  // namespace kavlen
