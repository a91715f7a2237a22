#pragma once
// The goods price list ("Ceník zboží"): per warehouse and material group the
// sale price levels the user ticks, with or without VAT, optionally the stock
// price and (internal, without VAT, one level) the margin. The printed goods
// offer (goods_offer_report.h) is built on the same report.
//
//     RunPriceListReport(2);   // 1370: every warehouse; 182 the current one

#include <cstdint>
#include <string>

#include "reports/stock/stock_list_report.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

class TCheckBoxes;
class TRadioButtons;
class TOneCheckBox;

#pragma pack(push, 1)
// The record of TUpresneni204Dlg, kept from one run to the next.
struct PriceListOptions {
    std::uint16_t listType = 0;    // 0 external, 1 internal
    std::uint16_t withoutVat = 0;  // 0 "včetně daně", 1 "bez DPH"
    std::uint16_t priceMask = 0;   // bit i-1 sale level i, the next bit the calculation price
    std::uint16_t printAll = 0;    // "tisknout vše"
};
#pragma pack(pop)
extern PriceListOptions PriceListChoice;

class TPriceListReport : public TStockListReport {
public:
    // The discount count is -1 for the price list, 0 to 3 for the offer;
    // a heading text replaces the price columns' heads (the offer's).
    TPriceListReport(int scope, const std::string& heading, int discounts, std::uint16_t mask);

    void Setup() override;
    void PrintRecord() override;
    void PrintTotals() override {}
    bool KeepCard(const StockCardRecord& card) override;

protected:
    void GroupHeader(TLineReport& report) override;
    void GroupFooter(TLineReport& report) override;
    // The packaging text: the second unit " = " its coefficient (20 places),
    // or 20 blanks; the name part with the full name over its start.
    std::string NamePart(int nameWidth) const;

    // The price columns of the record for the list (the offer has its own).
    virtual std::string PriceColumns(bool& anyPrice, long double& lastSale) const;

    std::uint16_t mask_ = 0;
    int discounts_ = -1;
    bool marginColumn_ = false;
    bool internal_ = false;
    bool withoutVat_ = false;
};

// "Upřesnění obsahu ceníku".
class TUpresneni204Dlg : public TDialogSet {
public:
    TUpresneni204Dlg();
    TRadioButtons* TypCeniku = nullptr;
    TRadioButtons* CenyUvedeny = nullptr;
    TCheckBoxes* Cena = nullptr;
    TOneCheckBox* TisknoutVse = nullptr;
};

// Runs TUpresneni204Dlg on PriceListChoice; true on OK.
bool ChoosePriceListContent();

// 1370 (2), 182 (1).
void RunPriceListReport(int scope);

// The configured sale price levels, 0 to 5.
int ConfiguredPriceLevels();

// The price columns' head of a mask ("      cena A" ..., "  kalkulační") and
// their count (10 with the calculation price).
std::string PriceColumnsHead(std::uint16_t mask, int& count);

}  // namespace kavlen
