/*
 * Builds the fixed-width text rows of the header list and of the lines list, working from the
 * record passed in and the program's settings rather than from the file object's current record.
 * Numeric columns go through Signed, which sets the sign behind the figure, so a negative value
 * keeps its column.
 */
#include <cmath>

#include "base/numbers/real48.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/document_file.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

// The absolute value right-aligned in the width, then "-" or a blank.
std::string Signed(long double value, int width, int decimals = 0) {
    // The result is one character longer than the width: Signed(-7, 4) gives three blanks and
    // "7-", Signed(7, 4) three blanks, "7" and a blank.
    return RealToStr(std::fabs(value), width, decimals) + (value < 0 ? "-" : " ");
}

}  // namespace

std::string TDocumentFile::HeaderListLine(const DocumentRecord& record, int w) {
    const int type = record.movementType;
    std::string line = Signed(record.number, w) + " ";
    // A multi-warehouse sale shows six blanks here; LineListLine prints the warehouse of each line
    // instead.
    line += type == kMovementMultiWarehouseCashSale || type == kMovementMultiWarehouseInvoiceSale
                ? std::string(6, ' ')
                : WarehouseDisplayText(record.warehouse);
    line += Signed(type, 4);
    line += Signed(record.invoiceNumber, 11);
    line +=
        MovementCharacteristic(type) == 7 ? Signed(record.headerValue, 6) : Signed(record.firm, 6);
    // The date is held as DDMM, so 1503 is divided to 15.03 and printed with two decimals.
    line += Signed(record.dayMonth / 100.0L, 6, 2);
    line += Signed(static_cast<long double>(record.invoicedPrice), 12, 2);
    return line + " ";
}

std::string TDocumentFile::LineListLine(const DocumentRecord& record, int mode,
                                        std::string_view extra, bool windowsPrinter) {
    const int type = record.movementType;
    const bool print = mode == 2;
    std::string line = " ";
    // Only printing shows the inventory number. Without a Windows printer it is cut to its last
    // six digits: 12345678 becomes 345678.
    if (print)
        line += windowsPrinter ? Signed(record.inventoryNumber, 8)
                               : Signed(record.inventoryNumber % 1000000, 6);
    const bool evidence = GlobalSettings.intrastatRecords;
    // Plant 2 with centre 15 prints as 2015; with the plant suppressed, only 15 remains.
    const int plant = evidence || SinglePlantMode ? 0 : record.costPlant;
    line += Signed(plant * 1000 + record.costCentre, 5);
    if (!SinglePlantMode) line += Signed(record.machine, 4) + Signed(record.performance, 3);
    line += Signed(record.job, 4);
    if (!SinglePlantMode || type == kMovementMultiWarehouseCashSale ||
        type == kMovementMultiWarehouseInvoiceSale) {
        // In single-plant mode this column appears only for multi-warehouse sales, which put the
        // line's warehouse in it.
        std::int32_t code = record.plotOrCategory;
        if (type == kMovementMultiWarehouseCashSale || type == kMovementMultiWarehouseInvoiceSale)
            code = record.warehouse;
        else if (IsInvoicedDP(type) || UsesCategory(type))
            code = 0;
        line += Signed(code, 5);
    }
    line += FormatItemCode(record.item.View());
    if (!extra.empty()) line += std::string(extra);
    const int characteristic = MovementCharacteristic(type);
    // Both branches use width 10, so the quantity after them stays in its column whichever price
    // is shown.
    if (!print && SinglePlantMode && (characteristic == 4 || characteristic == 5))
        line += Signed(static_cast<long double>(record.salePrice), 10, 2);
    else
        line += Signed(static_cast<long double>(record.unitPrice), 10, StockPriceDecimals());
    const long double quantity =
        print ? StockQuantityOfLine(record) : static_cast<long double>(record.quantity);
    line += Signed(quantity, 12, QuantityDecimals());
    return line + " ";
}

}  // namespace kavlen
