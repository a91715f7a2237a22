#pragma once
// The small dialogs of the stock-card list on the current card (the card
// buffer of the program-wide card file) or on the installation: limits,
// properties, item detail text, second name, large customers, the card
// file's information box, and the shelf labels.
//
// Writes. Limits and properties are written under the card file's update
// lock (LockWhole) after reading the card again, so that a posting of
// another station in between is kept; then the item's limits record is
// brought up to date under the limits file's own lock. The large customers
// are written under the parameter file's lock. Cancel writes nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TStockCardFile;
struct StockCardRecord;

#pragma pack(push, 1)
struct CardLimitsDialogRecord {
    Real48 minimum;
    Real48 maximum;
};
#pragma pack(pop)
static_assert(sizeof(CardLimitsDialogRecord) == 12);

// The messages the limits dialog shows when field 1 (minimum) or 2 (maximum)
// is left with these values (stored texts); none means the field passes.
std::vector<std::string> CardLimitMessages(int field, double minimum, double maximum);

class TLimityEdi : public TEditDialog {
    Q_OBJECT
public:
    TLimityEdi(QWidget* owner, std::string_view unitScreenText);
    bool ValidCheck(int fieldNumber) override;
    TInpStr* InpStr1 = nullptr;
    TInpStr* InpStr2 = nullptr;
};

class TVlastnostiEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TVlastnostiEdi(QWidget* owner);
};

class TEditSpecifikace : public TEditDialog {
    Q_OBJECT
public:
    TEditSpecifikace(QWidget* owner, std::string_view storedCaption, int width);
    TInpStr* InpStr1 = nullptr;
};

class TVelkoodbEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TVelkoodbEdi(QWidget* owner);
    bool ValidCheck(int fieldNumber) override;
    TInpStr* Fields[20] = {};
};

// Stores the limits of the current card (re-read under the lock) and its limits record.
void StoreCardLimits(TStockCardFile& file, double minimum, double maximum);
// Stores the flag byte of the current card the same way.
void StoreCardFlags(TStockCardFile& file, std::uint8_t flags);

void EditCardLimits();
void EditCardProperties();
// Key: the stored item key; name in the file code page.
void EditItemSpecification(std::string_view storedKey, std::string_view name);
void EditItemSecondName(std::string_view storedKey, std::string_view name);
void EditLargeCustomers();
// The first five lines of the item's balances by country of origin
// (file code page), for the card's balance quantity.
std::vector<std::string> CountryBalanceLines(const StockCardRecord& card);
// The window "Zůstatky dle zemí původu" over them, for the current card.
void ShowCountryBalances();
// The box "Informace" with the text (screen code page, lines separated by "\r").
void ShowFileInfo(const std::string& text);
// Prints one label of every card of the file whose shelf number is `shelf`;
// returns the number of labels printed.
int PrintShelfLabels(TStockCardFile& file, std::int32_t shelf);

}  // namespace kavlen
