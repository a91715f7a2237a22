#include "windows/sales/prints/invoice_mail_print.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "base/text/code_page.h"
#include "core/param_sections.h"
#include "sales/prints/invoice_mail.h"
#include "ui/screen/screen_text.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/prints/mail_composer.h"

namespace kavlen {

namespace {

constexpr int kCmPrint = 204;

// The address picked from the pop-up menu "Adresy" centred over the window;
// the first one when the menu is left without a choice.
std::string ChooseAddress(TDialogFAK& window, const std::vector<std::string>& addresses) {
    QMenu menu(&window);
    menu.setObjectName(QStringLiteral("Adresy"));
    for (std::size_t i = 0; i < addresses.size(); ++i)
        menu.addAction(ScreenToQString(FileToScreen(addresses[i])))->setData(static_cast<int>(i));
    const QPoint centre = window.mapToGlobal(QPoint(window.width() / 2, window.height() / 2));
    const QSize size = menu.sizeHint();
    const QAction* chosen = menu.exec(centre - QPoint(size.width() / 2, size.height() / 2));
    const int index = chosen != nullptr ? chosen->data().toInt() : 0;
    return addresses[static_cast<std::size_t>(index)];
}

}  // namespace

void RunInvoiceMailPrint(TDialogFAK& window) {
    // One copy of each invoice; a print that fails leaves no earlier
    // customer's addresses or subject behind.
    const auto copies = Ks3ParConfig.copies;
    InvoiceMail = InvoiceMailState{};
    InvoiceMail.on = true;
    Ks3ParConfig.copies = 0;
    window.HandleCommand(kCmPrint);
    Ks3ParConfig.copies = copies;
    InvoiceMail.on = false;

    const std::vector<std::string> recipients = MailRecipients();
    std::string recipient;
    if (recipients.size() == 1) recipient = recipients[0];
    if (recipients.size() > 1) recipient = ChooseAddress(window, recipients);
    SendMailTo(nullptr, FileToScreen(recipient), FileToScreen(InvoiceMail.subject), "");
}

}  // namespace kavlen
