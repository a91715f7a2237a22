/*
 * Fills a stock document with movements taken from a sent order. The order number is asked for and
 * the order opened through TSentOrderLink; lines with an outstanding quantity then become
 * movements built from the document header, the order line and the stock card. Each posted
 * movement is reported to the link, which at the end marks the order covered if it is complete.
 * The result is 211 once something was posted and 208 otherwise.
 */
#include "windows/orders/sent/sent_order_receipt.h"

#include "orders/sent/sent_order_coverage.h"

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/line_accounts.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_order_lines.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/items_without_card.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/stock/documents/document_line_operations.h"

namespace kavlen {

namespace {

// "Objednávky došlé": the number of the sent order.
class TGenerObjOEdi : public TEditDialog {
public:
    explicit TGenerObjOEdi(QWidget* owner) : TEditDialog(owner, sizeof(std::int32_t)) {
        setObjectName(QStringLiteral("TGenerObjOEdi"));
        SetCaption("Objednávky došlé"_kam);
        SetHelpContext(566);
        resize(320, 80);
        Cislo = codelist_dialog::Field(this, ioLongint, 8, 150, 12,
                                       codelist_dialog::Label(this, "Číslo objednávky:"_win, 12));
        Cislo->setObjectName(QStringLiteral("Cislo"));
        EnsureBuilt();
    }
    TInpStr* Cislo = nullptr;
};

}  // namespace

int CreateFromPurchaseOrder(DocumentRecord& header) {
    std::int32_t reference = header.inventoryNumber;
    auto* dialog = new TGenerObjOEdi(nullptr);
    if (ExecuteDialog(dialog, reference) != kModalOk) return 208;
    // A number without a year gets the working year in front: 123 in year 24 becomes 24000123. The
    // caller's header keeps this number even if the order then cannot be opened.
    if (reference < 1000000) reference += WorkingPeriod.Year2 * 1000000;
    header.inventoryNumber = reference;
    TSentOrderLink link(reference, header.firm);
    if (link.Status == kSentLinkHeld)
        ShowErrorBox("Tato objednávka je otevřena jinou stanicí!"_kam);
    if (link.Status != kSentLinkReady || !DocumentFile) return 208;
    int result = 208;
    int ordinal = 0;
    std::int32_t previous = -1;
    TDocumentFile& documents = *DocumentFile;
    documents.BeginUpdate();
    SentOrderLineRecord line{};
    ItemsWithoutCard missing;
    for (std::int32_t i = 0; i < link.LineCount() - 1; ++i) {
        link.ReadLine(i, line);
        if (line.warehouse < 0) continue;
        // Only the outstanding part is taken, in base units: 36 ordered with 9 covered gives 27.
        const double quantity = line.baseQuantity.ToDouble() - line.covered.ToDouble();
        if (quantity <= 0) continue;
        if (!OpenCardFile(WarehouseNumberText(line.warehouse)) ||
            !ReadStockCard(line.warehouse, line.item.View()) || !CardFile->Found) {
            // Items without a card are collected and reported together after the loop, so they do
            // not stop the other lines.
            missing.Note(line.item.View());
            continue;
        }
        const StockCardRecord& card = CardFile->Card;
        // The ordinal is stored in one byte, so a 256th line would wrap to 0. Movements already
        // posted stay, and the break still reaches EndUpdate and Done.
        if (ordinal == 255) {
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        DocumentRecord r{};
        CopyHeaderFields(header, r);
        r.warehouse = line.warehouse;
        r.movementType = header.movementType;
        // Warehouse 12345 gives plant 12 and centre 345.
        r.costPlant = static_cast<std::int16_t>(line.warehouse / 1000);
        r.costCentre = static_cast<std::int16_t>(line.warehouse % 1000);
        r.inventoryNumber = reference;
        r.item = line.item;
        r.name = card.name;
        r.unit = card.unit;
        r.vatRateCode = card.vatCode;
        // A price below 0.009 counts as not given and the card's average is used; 0.01 is kept.
        r.unitPrice = line.price.ToDouble() < 0.009 ? card.averagePrice : line.price;
        r.quantity = static_cast<long double>(quantity);
        r.amount = RoundMoney(static_cast<long double>(r.unitPrice.ToDouble()) * quantity);
        r.cardLink = r.documentLink = -1;
        r.flags = kDocMovement;
        AssignLineAccounts(r, 0);
        r.ordinal = static_cast<std::uint8_t>(++ordinal);
        std::int32_t recno = -1;
        // A failed posting gives its ordinal back, so the numbering has no gap, and leaves
        // previous at the last movement that succeeded. RecordDelivery is reached only after
        // success, so the order is credited with posted goods alone.
        if (!PostMovementLocked(*CardFile, r, recno, previous, kOpNew)) {
            --ordinal;
            continue;
        }
        previous = recno;
        result = 211;
        link.RecordDelivery(r);
    }
    documents.EndUpdate();
    link.MarkCoveredIfComplete();
    link.Done();
    if (const std::string refusal = missing.Refusal(); !refusal.empty()) ShowErrorBox(refusal);
    return result;
}

}  // namespace kavlen
