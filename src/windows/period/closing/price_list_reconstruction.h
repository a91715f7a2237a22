#pragma once
// The price list rebuilt from scratch ("Rekonstrukce ceníku zboží", 373) and
// repriced ("Přecenění ceníku", 178).
//
// Each list is copied first into the next numbered folder of Ceniky.Arc\,
// then read whole: records with an invalid or blank key, or with no price
// at all, are dropped, the pending prices of KVCEN.555 merged in (they win,
// with base price 0), and of two records of one key the lower base price
// stays. The rebuilt list is written beside the list and renamed over it;
// only then is the pending file deleted. A failure keeps the list and the
// pending file byte for byte, shows "Ceník: chyba třídění" with its reason,
// and the other lists are still rebuilt.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"

namespace kavlen {

struct PriceListRecord;

// Command 373 and the end of the period runs.
void ReconstructPriceList();
// Command 178.
void RepricePriceList();
// Applied to every record read from a list while it is rebuilt (the
// repricing's RepricePriceItem); empty for a plain rebuild.
using PriceRecordHook = std::function<void(PriceListRecord&)>;
// Every list (the common one, or one per warehouse); false when one failed.
bool ReconstructPriceLists(const PriceRecordHook& reprice = {});
// One list: empty warehouse = the common list.
bool ReconstructOnePriceList(std::string_view warehouse, const PriceRecordHook& reprice = {});

// The repricing choice of TPrecenCeni.
struct RepricingChoice {
    std::int16_t type = 0;  // 0 "procento", 1 "koruny"
    double value = 0;
    std::int16_t price = 0;     // index of the sale price; the last item = base price
    std::int16_t scope = 0;     // 0 "vše", 1 "výběr"
    std::int16_t rounding = 0;  // 0 "0,01 Kč", 1 "0,10 Kč", 2 "0,50 Kč", 3 "celé Kč"
    std::int16_t vatRate = 0;   // 0 "snížená", 1 "základní", 2 "vše"
};
// The new price of one price under the choice (type, value, rounding).
double RepricedPrice(const RepricingChoice& choice, double old);

}  // namespace kavlen
