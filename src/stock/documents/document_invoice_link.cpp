#include "stock/documents/document_invoice_link.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program_ini.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

DocumentInvoiceCallTable DocumentInvoiceCalls;
AttachedInvoice DialogInvoice;

bool DocumentInvoiceEditable(const DocumentRecord& header) {
    if (MovementCharacteristic(header.movementType) != 4 || header.invoiceNumber <= 0) return true;
    if (DocumentInvoiceCalls.heldElsewhere &&
        DocumentInvoiceCalls.heldElsewhere(header.invoiceNumber)) {
        ShowErrorBox("Faktura je zabrána jinou stanicí"_kam);
        return false;
    }
    if (GlobalSettings.blockPrintedInvoices && DocumentInvoiceCalls.printed &&
        DocumentInvoiceCalls.printed(header.invoiceNumber)) {
        ShowErrorBox("Oprava zakázána,\rfaktura "_kam.str() +
                     IntToStrWidth(header.invoiceNumber, 6) + " již vytištěna."_kam.str());
        return false;
    }
    return true;
}

}  // namespace kavlen
