/*
 * Fills InvoiceMail while an invoice prints and builds the recipient list from it. With the mail
 * switch off, the two Take functions leave the state as it was.
 */
#include "sales/prints/invoice_mail.h"

#include <algorithm>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"

namespace kavlen {

InvoiceMailState InvoiceMail;

namespace {

constexpr std::size_t kAddressLength = 26;

}  // namespace

void TakeMailInvoiceNumber(std::string_view numberText) {
    if (InvoiceMail.on) InvoiceMail.subject = "Faktura " + StripChar('B', ' ', numberText);
}

void TakeMailCustomer(const PartnerRecord& customer) {
    if (!InvoiceMail.on) return;
    for (std::size_t i = 0; i < InvoiceMail.addresses.size(); ++i)
        InvoiceMail.addresses[i] = std::string(customer.emails[i].View());
}

std::vector<std::string> MailRecipients() {
    std::vector<std::string> recipients;
    for (const std::string& slot : InvoiceMail.addresses) {
        std::string address = slot;
        // Blanks go before the cut, so they use up none of the 26 characters; a slot of blanks
        // ends empty and is skipped.
        address.erase(std::remove(address.begin(), address.end(), ' '), address.end());
        if (address.size() > kAddressLength) address.resize(kAddressLength);
        if (!address.empty()) recipients.push_back(address);
    }
    return recipients;
}

}  // namespace kavlen
