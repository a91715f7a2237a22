#include "shell/main_caption.h"

#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"

namespace kavlen {

std::string BuildMainCaption() {
    std::string warehouse = CurrentWarehouse;
    if (SinglePlantMode)
        warehouse = PadRight(6, CurrentWarehouse.size() > 3 ? CurrentWarehouse.substr(3, 3) : "");
    // The month name is kept in the screen code page; the caption is built in
    // the file code page and converted as a whole.
    const std::string monthName = ScreenToFile(WorkingPeriod.MonthNameText);
    std::string caption = GetProgText(2, 1, "Evidence Kavlen - sklad") + " " + warehouse;
    int gap = 29 - static_cast<int>(monthName.size());
    if (UserLetter != "0") {
        const int station = CodeCharToNumber(UserLetter);
        std::string name = StationName(station);
        if (!StripChar('L', ' ', name).empty()) {
            caption += ' ';
            caption += PadRight(20, name).substr(0, 20);
            gap -= 20;
        } else {
            caption += "   stanice " + UserLetter;
            gap -= 12;
        }
    }
    caption += Spaces(gap);
    // Before a new firm's first period is chosen there is no year to show
    // (year 0 would read 2000).
    const std::string period =
        GetProgText(2, 2, "Období:"_kam) + " " + monthName + " " +
        (WorkingPeriod.Month > 0 ? IntToStrWidth(WorkingPeriod.Year, 4) : Spaces(4));
    std::string cashier = LoggedCashierName;
    while (!cashier.empty() && cashier.back() == ' ') cashier.pop_back();
    if (cashier.empty()) return caption + period;
    // The cashier's name stands from character 40 on; a name that would run
    // into the period text pushes that text behind it, one blank apart.
    constexpr std::size_t kCashierColumn = 40;
    if (kCashierColumn - 1 + cashier.size() < caption.size())
        return OverlayText(kCashierColumn, cashier, caption + period);
    return OverlayText(kCashierColumn, cashier, caption.substr(0, kCashierColumn - 1)) + " " +
           period;
}

}  // namespace kavlen
