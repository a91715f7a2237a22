#pragma once
// "Nabídka zboží": the goods in stock offered to customers with the chosen
// sale prices (or after up to three discounts, with the VAT shown), the stock
// on hand and a ruled column for the quantity ordered; the footer text of
// NabZbo.PAT closes it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/numbers/real48.h"
#include "windows/reports/stock/price_list_report.h"

class QPlainTextEdit;

namespace kavlen {

class TInpStr;
class TRadioButtons;

#pragma pack(push, 1)
struct OfferPriceOptions {
    std::uint16_t priceMask = 0;  // bit i-1 sale level i
    std::uint16_t shown = 0;      // 0 "včetně daně", 1 "bez DPH", 2 "dle karty"
    Real48 discounts[3] = {};     // percent
    std::uint16_t sort = 0;       // 0 "standard", 1 "dle regálů"
};
#pragma pack(pop)

// The discounts given, zeros moved behind the others.
std::array<long double, 3> CompactDiscounts(const Real48 (&discounts)[3]);

class TGoodsOfferReport : public TPriceListReport {
public:
    TGoodsOfferReport(int scope, const std::array<long double, 3>& discounts, int shown,
                      std::uint16_t mask);

    void PrintRecord() override;
    void PrintTotals() override;

protected:
    std::string PriceColumns(bool& anyPrice, long double& lastSale) const override;

private:
    std::array<long double, 3> discounts_{};
    int shown_ = 0;
    bool allThree_ = false;
    bool stockColumn_ = true;
};

// "Volba cen do nabídky".
class TUpresniCeny204Dlg : public TDialogSet {
public:
    TUpresniCeny204Dlg();
    TCheckBoxes* Ceny = nullptr;
    TRadioButtons* CenyUvedeny = nullptr;
    TInpStr* Sleva[3] = {};
    TRadioButtons* Trideni = nullptr;
    QPushButton* Paticka = nullptr;  // "P&atička", command 491
};

// "Patička pro Nabídku zboží": NabZbo.PAT of the data directory, at least 5
// lines of at most 80 characters (given as read, in the file code page); OK
// writes it back.
class TPatickaEdit : public TDialogSet {
public:
    explicit TPatickaEdit(std::vector<std::string> lines);
    QPlainTextEdit* Memo = nullptr;
    // Writes the memo's lines to the file (file code page).
    void Save();
};

std::string OfferFooterFileName();
void EditOfferFooter();

// 1380 (2), 1390 (1).
void RunGoodsOffer(int scope);

}  // namespace kavlen
