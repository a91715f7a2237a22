#pragma once
// The agenda's side of the mail print ("Tisk do Mailu", Ctrl+F3): prints the
// selected invoices once each in mail mode (invoice_mail.h), then opens the
// desktop's mail program for the recipient, picked from the pop-up menu
// "Adresy" when the customer has several.

namespace kavlen {

class TDialogFAK;

void RunInvoiceMailPrint(TDialogFAK& window);

}  // namespace kavlen
