
/*
 * Connects the invoice agenda's print calls with the routines that print invoices and delivery
 * notes.
 */
#include "sales/invoices/invoice_agenda_hooks.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/prints/delivery_note_print.h"
#include "sales/prints/invoice_print.h"
#include "shell/installers/installers.h"
#include "windows/sales/prints/invoice_print_command.h"

namespace kavlen {

namespace {

constexpr int kCmDeliveryNote = 159;
constexpr int kCmConsignmentNoteB = 161;

}  // namespace

void InstallInvoicePrintCalls() {
    InvoiceAgendaCalls.printInvoice = [](TInvoiceDoc& invoice, bool accountingRecap) {
        PrintInvoiceDocument(invoice, accountingRecap);
    };
    InvoiceAgendaCalls.printDeliveryNote = [](TInvoiceDoc& invoice, int command) {
        // The range covers 159, 160 and 161, so the note commands must stay consecutive; 158 or
        // 162 prints nothing. The command is passed on to select the note.
        if (command >= kCmDeliveryNote && command <= kCmConsignmentNoteB)
            PrintInvoiceDeliveryNote(invoice.Header, command);
    };
}

}  // namespace kavlen
