#pragma once
// The mail print of the invoice agenda ("Tisk do Mailu", Ctrl+F3): the
// selected invoices printed once each in mail mode, then the desktop's mail
// program opened for the customer with the subject "Faktura <number>" and an
// empty body (windows/sales/prints/mail_composer.h). The user attaches the printed file.
//
// While the mail mode is on, the invoice print names the subject and hands
// over the customer of each invoice it prints; the last one printed counts.
// The customer's non-empty e-mail addresses (blanks removed) are the
// recipients: one is taken as it is, among several the user picks one from
// the pop-up menu "Adresy" (the first when none is picked).

#include <array>
#include <string>
#include <vector>

#include "partners/partner_record.h"

namespace kavlen {

struct InvoiceMailState {
    bool on = false;                       // the print's mail switch
    std::string subject;                   // file code page
    std::array<std::string, 4> addresses;  // file code page, 26 characters at most
};
extern InvoiceMailState InvoiceMail;

// The invoice print in mail mode: the number of the invoice being printed
// (the subject "Faktura <number>"), and its customer once the printer is open.
void TakeMailInvoiceNumber(std::string_view numberText);
void TakeMailCustomer(const PartnerRecord& customer);

// The non-empty addresses, blanks removed, in slot order.
std::vector<std::string> MailRecipients();

// "Tisk do Mailu" over the window's selected invoices.
}  // namespace kavlen
