/*
 * Asks where a station transfer goes and runs the send and the receive, both refused unless the
 * program is alone in the network. The dialog starts on TransferOutputChoice and writes it back on
 * OK, so the next opening offers the last choice, while a cancel ends the command. A send carries
 * one StationSend record from begin to finish.
 */
#include "windows/transfer/station_transfer_commands.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/handover/batch_journal.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "platform/drives.h"
#include "transfer/station_transfer.h"
#include "ui/screen/screen_text.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/accounting/handover/invoice_link_window.h"

namespace kavlen {

TPrenosModemDlg::TPrenosModemDlg(int choice) {
    setWindowTitle(ScreenToQString("Volba výstupu"_win));
    choice_ = new QButtonGroup(this);
    auto* box = new QGroupBox(ScreenToQString("Přenos pomocí:"_win), this);
    auto* column = new QVBoxLayout(box);
    const char* items[] = {"modem", "disketa A", "disketa B"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(items[i]), box);
        choice_->addButton(radio, i);
        column->addWidget(radio);
    }
    // Bit 0 of the mask is drive A and bit 1 is drive B, hence the 2.
    const bool driveB = (GetLogicalDrives() & 2u) != 0;
    choice_->button(2)->setEnabled(driveB);
    // Falls back to the first item for a stored choice out of range, or for 2 when drive B is
    // gone. Without this, button() could return null, or a disabled item would be selected.
    if (choice < 0 || choice > 2 || (choice == 2 && !driveB)) choice = 0;
    choice_->button(choice)->setChecked(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TPrenosModemDlg::Choice() const {
    // checkedId() is -1 when nothing is checked, which becomes 0.
    return std::max(choice_->checkedId(), 0);
}

bool ChooseTransferOutput() {
    TPrenosModemDlg dialog(TransferOutputChoice);
    if (dialog.exec() != QDialog::Accepted) return false;
    TransferOutputChoice = dialog.Choice();
    return true;
}

void SendStationData() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést.\rNejsem v síti sám !!!"_kam.str());
        return;
    }
    if (!ChooseTransferOutput()) return;
    StationSend send = BeginStationSend();
    if (send.withInvoices && !NoAccountingTransfer()) {
        if (!TestLinksBeforeSend()) {
            ShowErrorBox("Opravte chyby a opakujte přenos."_kam.str());
            // The invoices are not blocked on this path, but the record still goes to
            // FinishStationSend, marked as failed.
            send.failed = true;
        } else {
            BlockInvoicesForTransfer();
        }
    }
    FinishStationSend(send);
}

void ReceiveStationData() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nelze provést.\rNejsem v síti sám !!!"_kam.str());
        return;
    }
    // Comes before the dialog, so a cancel there leaves the files closed.
    CloseFilesForReceive();
    if (!ChooseTransferOutput()) return;
    // The report of each batch of invoices once its take-over is committed.
    ReceiveStationArchives([](const std::string& date) {
        TReportFakXML journal;
        if (journal.Init(1)) ShowBatch(journal, date);
    });
}

}  // namespace kavlen
