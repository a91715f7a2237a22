/*
 * Turns a received order into the records an invoice is printed from, so that the delivery note
 * printer can print it without knowing about orders. PrintReceivedOrder runs the steps:
 * OrderPrintHeader maps the order's own fields, OrderPrintItems reads its lines and their stock
 * cards, the sums go into the header, and header and items together fill the note. Stock cards
 * arrive through the shared CardFile, and the year, month and site settings are globals too.
 */
#include "orders/received/received_order_print.h"

#include <cmath>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "orders/received/order_lines.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/prints/delivery_note_print.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kOrderPrintMovementType = 51;

}  // namespace

InvoiceHeaderRecord OrderPrintHeader(const OrderRecord& order) {
    InvoiceHeaderRecord header{};
    header.partner = order.customer;
    header.finalRecipient.Assign(order.text19.View(), true);
    header.transport.Assign(order.text50.View(), true);
    const std::int32_t number =
        order.deliveryNote != 0 ? order.deliveryNote : OrderKeyNumber(order.key.View());
    header.deliveryNote.Assign(std::to_string(number), true);
    header.issueDate = order.received;
    header.supplyDate = order.delivery;
    header.vatKindOverride = 255;
    // Month first, then the two-digit year: March of year 24 gives 3 * 100 + 24 = 324.
    header.vatPeriod = static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    header.type = 0;
    header.discount2 = 0;
    return header;
}

std::vector<DocumentRecord> OrderPrintItems(TPolozkyObj& lines) {
    std::vector<DocumentRecord> items;
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        OrderLineRecord line{};
        lines.ReadLine(i, line);
        const double quantity = line.quantity.ToDouble();
        // Tested on the main quantity, before the note is read, so a line skipped here loses its
        // note as well.
        if (quantity <= 0) continue;
        DocumentRecord item{};
        item.flags = kDocMovement;
        item.movementType = kOrderPrintMovementType;
        item.warehouse = line.warehouse;
        item.item.Assign(line.item.View(), true);
        item.salePrice = line.price.ToDouble();
        item.quantity = quantity;
        item.unit = line.unit;
        // Kept in hundredths, rounded to the nearest: 12.5 becomes 1250. The 16-bit field holds at
        // most 327.67.
        item.discount = static_cast<std::int16_t>(std::lround(line.discount.ToDouble() * 100));
        item.cardLink = item.documentLink = -1;
        // The card is read from the shared CardFile straight after the call that loads it. If no
        // card is found, the line still prints, with an empty name, a zero VAT code and its main
        // quantity.
        if (ReadStockCard(line.warehouse, line.item.View()) && CardFile && CardFile->Found) {
            const StockCardRecord& card = CardFile->Card;
            item.name = card.name;
            item.vatRateCode = card.vatCode;
            // Unit 0 or the card's own unit keeps the main quantity. Any other unit switches to
            // unitQuantity, and the card's unit and coefficient are packed into the item beside
            // it.
            if (line.unit != 0 && card.unit != line.unit) {
                PackCategoryAndPrice(item.plotOrCategory, card.unit, card.coefficient.ToDouble());
                item.quantity = line.unitQuantity.ToDouble();
            }
        }
        items.push_back(item);
        // Stripping serves only the test for a blank note; the text is passed on as it was read.
        if (const std::string note = lines.ReadNote(line.noteLink);
            !StripChar('B', ' ', note).empty()) {
            DocumentRecord text{};
            MakeTextRecord(text, note, -1);
            items.push_back(text);
        }
    }
    return items;
}

void PrintReceivedOrder(const OrderRecord& order, OrderPrintKind kind) {
    // A delivery note and an offer print with the working month's documents open.
    if (kind != OrderPrintKind::kCopy) OpenDocumentFile(WorkingPeriod.MonthText);
    InvoiceHeaderRecord header = OrderPrintHeader(order);
    std::vector<DocumentRecord> items;
    {
        // The block ends the line list's life before totals and printing, which need only the
        // collected items.
        TPolozkyObj lines(WorkingPeriod.Year2, order);
        items = OrderPrintItems(lines);
    }
    // The items summed into the header, the totals rounded.
    TSeznamPOL list(0);
    // Text records stay out of the sums but remain in items, which is what gets printed.
    for (const DocumentRecord& item : items)
        if (item.flags != kDocText) list.Items.push_back({item, -1});
    InvoiceVatRecap(list, header);
    ApplyTotal(header, RoundDocumentTotal, false);
    TDeliveryNotePrint note;
    note.InitFromInvoice(header, items);
    note.GivenNote = order.note.Str();
    // Nothing has been sent to the printer yet, so a failed opening returns without
    // ClosePrintOutput.
    if (!OpenDocumentPrinter(3, "Dodací list "_kam.str() + note.DocNumberText)) return;
    SetLSTFont(kStyleElite | kStyleCondensedOff);
    // The kind decides first: printIssueSlip matters only for a delivery note, and an offer stays
    // an offer with the switch on.
    const char mode = kind == OrderPrintKind::kOffer  ? kPrintOffer
                      : kind == OrderPrintKind::kCopy ? kPrintOrderCopy
                      : SiteSwitches.printIssueSlip   ? kPrintDispatchSlip
                                                      : kPrintNormal;
    note.PrintDeliveryNote(false, mode);
    ClosePrintOutput();
}

}  // namespace kavlen
