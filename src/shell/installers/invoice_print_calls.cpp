#include "shell/installers/invoice_print_calls.h"

#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/prints/delivery_note_print.h"
#include "sales/prints/invoice_print.h"

namespace kavlen {

namespace {

constexpr int kCmDeliveryNote = 159;
constexpr int kCmConsignmentNoteB = 161;

}  // namespace

void InstallInvoicePrintEntries() {
    PrintInvoice = [](TInvoiceDoc& invoice, bool accountingRecap) {
        PrintInvoiceDocument(invoice, accountingRecap);
    };
    PrintDeliveryNote = [](TInvoiceDoc& invoice, int command) {
        if (command >= kCmDeliveryNote && command <= kCmConsignmentNoteB)
            PrintInvoiceDeliveryNote(invoice.Header, command);
    };
}

}  // namespace kavlen
