/*
 * Runs the year test of one warehouse and opens the text window only when the test returned
 * differences to list.
 */
#include "windows/stock/posting/stock_consistency_window.h"

#include <string>
#include <vector>

#include "stock/posting/stock_consistency_check.h"
#include "ui/text_list_window.h"

namespace kavlen {

void RunWarehouseYearTest(std::string_view warehouse) {
    const std::vector<std::string> differences = TestWarehouseYear(warehouse);
    if (differences.empty()) return;
    ShowTextList(differences, CardLineDifferencesCaption(warehouse));
}

}  // namespace kavlen
