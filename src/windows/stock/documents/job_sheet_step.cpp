/*
 * Posts one document line for each usable item of the held job sheet, with prices and accounts
 * taken from the stock card. Each posted record becomes the predecessor of the next, and items
 * without a card are collected and reported at the end. The sheet is let go on each path that
 * finds one held.
 */
#include "windows/stock/documents/job_sheet_step.h"

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/line_accounts.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/stock/documents/items_without_card.h"

namespace kavlen {

std::unique_ptr<TJobSheetItems> HeaderJobSheet;

void CloseHeaderJobSheet() {
    if (HeaderJobSheet) HeaderJobSheet->Release();
    HeaderJobSheet.reset();
}

void CreateFromJobSheet(DocumentRecord& header) {
    if (!HeaderJobSheet) return;
    // Nothing can be posted without the document file, so the sheet goes back without the invoiced
    // mark.
    if (!DocumentFile) {
        CloseHeaderJobSheet();
        return;
    }
    int ordinal = 0;
    std::int32_t previous = -1;
    TDocumentFile& file = *DocumentFile;
    // The loop leaves only by continue or break, so EndUpdate below closes this update.
    file.BeginUpdate();
    ItemsWithoutCard missing;
    for (const JobSheetItem& item : HeaderJobSheet->Items()) {
        if (!ReadStockCard(item.warehouse, item.item) || !CardFile || !CardFile->Found) {
            missing.Note(item.item);
            continue;
        }
        const StockCardRecord card = CardFile->Card;
        // Fields not set below, such as the firm, keep the header's values.
        DocumentRecord line = header;
        line.warehouse = item.warehouse;
        // Warehouse 2015 gives plant 2 and centre 15.
        line.costPlant = static_cast<std::int16_t>(item.warehouse / 1000);
        line.costCentre = static_cast<std::int16_t>(item.warehouse % 1000);
        line.inventoryNumber = 0;
        line.item = card.item;
        line.name = card.name;
        line.unit = card.unit;
        line.vatRateCode = card.vatCode;
        line.unitPrice = card.averagePrice;
        line.salePrice = item.salePrice;
        line.quantity = item.quantity;
        line.amount =
            RoundMoney(static_cast<long double>(card.averagePrice.ToDouble()) * item.quantity);
        line.cardLink = line.documentLink = -1;
        line.flags = static_cast<std::int16_t>(kDocMovement);
        AssignLineAccounts(line, 0);
        // Tested after the card lookup, so an item with zero quantity but no card is still
        // reported.
        if (!(item.quantity > 0)) continue;
        // The ordinal is stored in one byte; a 256th line would wrap to 0.
        if (ordinal == 255) {
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        line.ordinal = static_cast<std::uint8_t>(++ordinal);
        std::int32_t recno = -1;
        if (!PostMovement(*CardFile, line, recno, previous, kOpNew)) {
            // A refused line gives its number back and leaves the predecessor alone, so the next
            // line follows the last posted one.
            --ordinal;
            continue;
        }
        previous = recno;
    }
    file.EndUpdate();
    // Release stores the sheet, so the mark has to be set before it.
    HeaderJobSheet->MarkInvoiced();
    CloseHeaderJobSheet();
    missing.Report();
}

}  // namespace kavlen
