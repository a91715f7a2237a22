/*
 * Turns the customer order opened by the header dialog into posted issue lines. The order waits in
 * the program-wide HeaderOrder; CreateFromCustomerOrder walks its lines, limits each quantity to
 * what the stock card holds, posts the line and chains it to the one posted before. Deliveries are
 * entered on the order during the loop and WriteBack follows it. The order is let go after that,
 * so its note and discount have to be read earlier, and it is also let go when nothing can be made
 * from it.
 */
#include "windows/stock/documents/customer_order_lines.h"

#include <cmath>
#include <string>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_doc.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/note_files.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::unique_ptr<TOrderLink> HeaderOrder;

// Done runs while the object still exists, then the pointer is cleared, so a second call does
// nothing.
void CloseHeaderOrder() {
    if (HeaderOrder) HeaderOrder->Done();
    HeaderOrder.reset();
}

namespace {

// "Položka <item>" (at most 23 characters) and the card's name.
std::string ItemText(const StockCardRecord& card) {
    // "Položka " takes 8 of the 23 characters, which leaves 15 for the item.
    std::string head = "Položka "_kam.str() + std::string(card.item.View());
    if (head.size() > 23) head.resize(23);
    return head + " " + StripChar('R', ' ', std::string(card.name.View()));
}

// The order key as the document's offset 30 carries it: the working year's
// two digits and the six-digit number, or the key's own number with the
// FTP mailbox.
std::int32_t OrderFieldOf(const std::string& key) {
    // In 2026 the key "  000012" gives 26 * 1000000 + 12 = 26000012; with the FTP mailbox on, the
    // whole key is read and gives 12. A character that is not a digit, such as a leading space,
    // counts as 0.
    const std::string digits = key.size() > 6 ? key.substr(key.size() - 6) : key;
    std::int32_t number = 0;
    for (char ch : digits) number = number * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
    if (GlobalSettings.ftpMailboxOn) {
        std::int32_t whole = 0;
        for (char ch : key) whole = whole * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
        return whole;
    }
    return WorkingPeriod.Year2 * 1000000 + number;
}

}  // namespace

void CreateFromCustomerOrder(DocumentRecord& header) {
    // Cleared before the checks, so the header loses the flag even when there is no order to take
    // lines from.
    header.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(header.flags) & ~kDocMarkB);
    if (!HeaderOrder || HeaderOrder->Status != 0 || !DocumentFile) {
        CloseHeaderOrder();
        return;
    }
    TOrderLink& order = *HeaderOrder;
    const std::int32_t orderField = OrderFieldOf(order.Key());
    if (const std::string note = order.Note(); !StripChar('B', ' ', note).empty())
        WarnOkCancel("Objednávka obsahuje poznámku:\r"_kam.str() + note.substr(0, 70));
    const std::int32_t documentWarehouse = header.warehouse % kHeldMark;
    const bool anyWarehouse = header.movementType == kMovementMultiWarehouseCashSale ||
                              header.movementType == kMovementMultiWarehouseInvoiceSale;
    bool zeroPrice = false;
    int ordinal = 0;
    std::int32_t previous = -1;
    TDocumentFile& file = *DocumentFile;
    file.BeginUpdate();
    const int count = order.LineCount();
    for (int i = 0; i < count; ++i) {
        CustomerOrderLine ol;
        if (!order.LineAt(i, ol)) continue;
        if (!(ol.delivered < ol.ordered) || (!anyWarehouse && ol.warehouse != documentWarehouse))
            continue;
        if (!ReadStockCard(ol.warehouse, ol.item) || !CardFile) continue;
        const StockCardRecord card = CardFile->Card;
        DocumentRecord line = header;
        line.warehouse = ol.warehouse;
        line.costPlant = 0;
        line.costCentre = 0;
        line.inventoryNumber = orderField;
        line.unit = ol.unit >= 1 && ol.unit <= 99 ? static_cast<std::uint8_t>(ol.unit) : card.unit;
        double quantity = ol.ordered - ol.delivered;
        // A line of no unit (0, as batches bring them) is in the card's unit,
        // not in the second one, whose quantity it does not carry.
        if (card.unit != card.secondUnit) {
            // plotOrCategory carries the conversion to the card's unit: 1.0 when the line is
            // already in it, otherwise the card's coefficient, and then the quantity is the one
            // the order gives in its own unit.
            if (card.unit == line.unit) {
                PackCategoryAndPrice(line.plotOrCategory, card.unit, 1.0);
            } else {
                PackCategoryAndPrice(line.plotOrCategory, card.unit, card.coefficient.ToDouble());
                quantity = ol.unitQuantity;
            }
        }
        line.item = card.item;
        line.salePrice = ol.salePrice;
        // The discount is kept in hundredths. Rounding is needed because 0.29 * 100 is 28.999...
        // in a double and a plain cast would store 28.
        line.discount = static_cast<std::int16_t>(std::lround(ol.discount * 100));
        line.name = card.name;
        line.vatRateCode = card.vatCode;
        line.unitPrice = card.averagePrice;
        // What the card holds decides how much goes out.
        const double balance = card.balanceQuantity.ToDouble();
        // With 3 in stock and 5 to deliver the user is asked: yes issues 3, no leaves the line
        // out. A balance of 0 skips the question and ends in the error box below.
        if (balance < quantity && balance != 0 &&
            !AskYesNo(ItemText(card) + " bude uspokojena jen zčásti"_kam.str() + "\r" +
                      "Pokračovat?"_kam.str()))
            continue;
        if (balance < quantity) {
            if (balance > 0) {
                quantity = balance;
            } else {
                quantity = 0;
                ShowErrorBox(ItemText(card) + " není na skladě"_kam.str());
            }
        }
        if (quantity == 0) continue;
        line.quantity = quantity;
        // The amount is the stock value at the card's average price; the order's price goes into
        // salePrice alone.
        line.amount = RoundMoney(static_cast<long double>(card.averagePrice.ToDouble()) * quantity);
        line.cardLink = line.documentLink = -1;
        // Replaces the flags copied from the header, so that its other marks do not reach the
        // lines.
        line.flags = static_cast<std::int16_t>(kDocMovement);
        AssignLineAccounts(line, 0);
        if (quantity < 0) continue;
        // The ordinal is stored in one byte, so 255 is the last it can hold. The lines already
        // posted stay, and the closing steps after the loop still run.
        if (ordinal == 255) {
            ShowErrorBox("Doklad smí mít max. 255 vět."_kam);
            break;
        }
        line.ordinal = static_cast<std::uint8_t>(++ordinal);
        // The country of origin, when the card's balance comes from only one.
        AssignOriginFromBalances(line, static_cast<long double>(balance));
        std::int32_t recno = -1;
        // The order's delivery goes in with the line when the order plans it.
        const std::string delivery = order.PlanDelivery(line);
        const bool posted =
            delivery.empty()
                ? PostMovement(*CardFile, line, recno, previous, kOpNew)
                : PostMovementWithFollowUp(*CardFile, line, recno, previous, kOpNew, delivery);
        if (!posted) {
            // The number is given back so that the ordinals have no gap, and `previous` still
            // names the last posted line, so the chain passes over the failed one.
            --ordinal;
            continue;
        }
        previous = recno;
        // A planned delivery has already gone in with the posting; entering it here as well would
        // count it twice.
        if (delivery.empty()) order.DeliverLine(line);
        if (CurrentOriginFile)
            PostCurrentOrigin(line.item.View(), line.costPlant % 1000, line.movementType,
                              static_cast<double>(LineStockQuantity(line)));
        // A price of 0.005 counts as zero, 0.01 does not. Only posted lines are looked at, and one
        // box after the loop covers them all.
        if (ol.salePrice < 0.009) zeroPrice = true;
    }
    file.EndUpdate();
    if (const std::string note = order.Note(); !StripChar('B', ' ', note).empty())
        StoreDocumentNote(header.number, note);
    order.WriteBack();
    const double discount = order.Discount();
    CloseHeaderOrder();
    // Offset 16 names an invoice only for an issued invoice (a cash sale keeps its cash desk
    // there).
    const bool invoiced = SeznamDP && SeznamDP->IsIssuedInvoiceDP(header.movementType);
    if (discount != 0 && invoiced && header.invoiceNumber > 0)
        SetInvoiceDiscount(header.invoiceNumber, discount);
    if (zeroPrice) ShowErrorBox("Některá položka má nulovou prodejní cenu !!!"_kam);
}

}  // namespace kavlen
