#pragma once
// The invoice agenda (command 141): the list window "Seznam pořízených
// faktur" over the issued invoices of the working month (the program-wide
// TSeznamFAK). Insert makes an invoice with its header editor, Enter edits
// the header (then recalculates, command 173), Delete deletes; the pop-up
// menu and the keys run the per-invoice commands, each on an open
// TInvoiceDoc, which marks the invoice in use for the other stations:
//
//   203 items, 151 message, 152 documents, 153/154 discounts, 155 VAT
//   recapitulation, 162 VAT rate, 166 revenue account, 171 payment,
//   173 recalculation, 204/802 print, 159-161 delivery notes;
//   156 reversal mark, 157 unblocking, 172 lock (over the selection);
//   158/164/174 close the window for the hand-over or the reduction;
//   501/502/801 searches by number, by customer, again.
//
// Before a per-invoice command the invoice must not be deleted or in use
// elsewhere, and none of its documents may be held by another station.

#include <QMenu>
#include <cstdint>
#include <string>

#include "base/access_collection.h"
#include "ui/dialogs/list_box_dialog.h"

class QAction;

namespace kavlen {

class TSeznamFAK;

// The list window's collection over the current invoice list: one line per
// entry; edit and new run the header editor with the 277-byte header.
class TInvoiceListLines : public TAccessCollection {
public:
    TInvoiceListLines();
    // Lines as many as the invoice list's entries.
    void Sync();
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override;
    bool Refresh() override;
    std::int32_t LastStored = 0;  // the invoice number of the last stored edit
    bool StoredEdit = false;

private:
    std::int32_t editNumber_ = 0;
};

class TDialogFAK : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TDialogFAK(QWidget* owner);
    ~TDialogFAK() override;

    QPushButton* Faktura = nullptr;
    QPushButton* Hledani = nullptr;
    QPushButton* Button1 = nullptr;
    QMenu* MenuHledej = nullptr;
    QAction* Action(int tag) const;
    QAction* MailAction = nullptr;

    bool HandleCommand(int command) override;
    void MenuItemClick(QObject* sender) override;
    bool CheckInvoiceFree(int index);
    void RunInvoiceCommand(int command, int index, int& confirmation);
    // The search step of 502 and 801.
    void SearchStep();

    int SearchMode = 0;
    std::string SearchText;  // file code page
    int SearchKind = 0;      // 0 contains, 1 begins with
    bool RefreshFlag = true;
    TInvoiceListLines* Lines = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void ApplyMenuVisibility();
    void RunOverSelection(int command);
};

// The column heading for the invoice-number width (6, 8 or 10 digits).
std::string InvoiceListHeading(int numberLength);
// Whether the customer name matches the search text (both as plain ASCII
// upper case, the text at most 30 characters): kind 0 contains, 1 begins.
bool CustomerNameMatches(std::string_view storedName, std::string_view storedText, int kind);
// The same with the text prepared once for a search over many names.
class CustomerNameSearch {
public:
    CustomerNameSearch(std::string_view storedText, int kind);
    bool Matches(std::string_view storedName) const;

private:
    unsigned char form_[256];  // a file byte as plain ASCII upper case
    std::string text_;
    int kind_;
};

// The customer search from the entry after `start`, wrapping, the start
// compared last: the list index of the first match, -1 when none.
int SearchInvoiceCustomer(int start, std::string_view storedText, int kind);

// Command 141.
void RunInvoiceAgenda(QWidget* owner);

}  // namespace kavlen
