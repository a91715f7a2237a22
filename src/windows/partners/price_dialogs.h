#pragma once
// The dialogs of a price edit: the sale-price editor over the five levels of
// the price list's buffer with the markup of each over the stock price, the
// calculator that turns a stock price and a margin into a sale price with
// and without VAT and back, and the markup and calculation-price dialogs.
// The VAT rate, the material group and the editor's last position stay for
// the whole run of the program (the calculator opens above the editor).

#include <QPushButton>
#include <array>

#include "base/numbers/real48.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

#pragma pack(push, 1)
struct PriceCalcData {
    Real48 stockPrice;
    Real48 margin;
    Real48 withoutVat;
    Real48 withVat;
};
#pragma pack(pop)

// The calculator's arithmetic: each step after the field the user left.
class PriceCalculation {
public:
    PriceCalculation(bool withVat, double stockPrice, double price, double vatRate);
    void MarginEntered();
    void WithoutVatEntered();
    void WithVatEntered();
    double Result() const;
    PriceCalcData Data{};

private:
    double MarginFrom(double price) const;
    bool withVat_;
    double rate_;
};

class TVypocetEdi : public TEditDialog {
    Q_OBJECT
public:
    TVypocetEdi(QWidget* owner, bool withVat, double vatRate);
    bool ValidCheck(int fieldNumber) override;
    TInpStr* Fields4[4] = {};
    PriceCalculation* Calculation = nullptr;
};

class TProCenyEdi : public TEditDialog {
    Q_OBJECT
public:
    TProCenyEdi(QWidget* owner, int left, int top, double stockPrice);
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;
    void SetData(const void* record, std::size_t size) override;
    void ShowMarkups();
    std::array<double, 5> Prices();

    TInpStr* Ceny[5] = {};
    TNote* Poznamky[5] = {};
    QLabel* Marze[5] = {};
    QPushButton* Vypocet = nullptr;
    int BaseHeight = 0;

private:
    void Calculate();
    double stockPrice_;
    int activeLevel_ = 0;
};

class TEdiMarze : public TEditDialog {
    Q_OBJECT
public:
    explicit TEdiMarze(QWidget* owner);
    TInpStr* Marze[5] = {};
    int BaseHeight = 0;
};

class TKalkCenaEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TKalkCenaEdi(QWidget* owner);
    TInpStr* Cena = nullptr;
};

// Remembered between the dialogs of one price edit.
struct PriceEditMemory {
    double vatRate = 0;
    int materialGroup = 0;
    int top = 0, left = 0;
    bool placed = false;
};
extern PriceEditMemory PriceEdit;

bool EditItemSalePrices(int left, int top, int command, double stockPrice, int materialGroup,
                        double vatRate, std::array<double, 5>& prices);
bool RunPriceEditor(int left, int top, int command, double stockPrice,
                    std::array<double, 5>& prices);
bool RunPriceCalculator(bool withVat, double stockPrice, double& price);
bool EditMarkups(std::array<double, 5>& markups);
bool EditCalculationPrice(double& price);

}  // namespace kavlen
