/*
 * Runs the commands that change one open invoice and leaves its header recalculated or saved to
 * match. The discount, VAT rate and revenue account commands copy header values into a small
 * record, run a dialog on it and take the values back only on OK. Commands that need the invoice's
 * items open them with OpenPrintItems and release them with FreePrintItems, and what is to be kept
 * has to be written back in between. InvoiceChangeLocked decides for the discounts and the VAT
 * rate whether the dialog opens locked, while the revenue account, the message and the items apply
 * narrower tests of their own.
 */
#include "windows/sales/invoices/invoice_discounts.h"

#include <QKeyEvent>
#include <QPushButton>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/pick_lists.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/site_rules.h"
#include "core/program/trace_protocol.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/cashier_ownership.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_header_checks.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/sales/invoices/invoice_item_editor.h"

namespace kavlen {

// The first condition that applies decides. An invoice without the lock flag is never refused, the
// global setting comes before the mode, and a satellite answers by its transfer setting alone,
// without asking LockedInvoicesChangeable.
bool LockedInvoiceRefusesChange(const TInvoiceDoc& invoice) {
    if ((invoice.Header.flags & kInvLocked) == 0) return false;
    if (GlobalSettings.lockInvoices) return true;
    if (SatelliteMode) return BusinessConfig.remoteTransferOn;
    return !LockedInvoicesChangeable();
}

// The tests are alternatives, and one that holds is enough. Of the cash entry results only 3
// locks; a result of 1, which the document dialog treats separately, does not lock here.
bool InvoiceChangeLocked(const TInvoiceDoc& invoice, bool cashierTest) {
    const InvoiceHeaderRecord& h = invoice.Header;
    if (CheckInvoiceCashEntryOf(h, nullptr) == 3) return true;
    if ((h.flags & (kInvPosted | kInvReversal)) != 0) return true;
    if (OldPeriod) return true;
    if (GlobalSettings.blockPrintedInvoices && (h.flags & kInvPrinted) != 0) return true;
    if (cashierTest && InvoiceOfOtherCashier(h)) return true;
    return LockedInvoiceRefusesChange(invoice);
}

// --- discounts

TEditSlevaFAK::TEditSlevaFAK(bool locked) : TDialogSet(nullptr, sizeof(InvoiceDiscountRecord)) {
    using namespace codelist_dialog;
    SetCaption("Sleva"_kam);
    SetHelpContext(528);
    resize(330, 250);
    Sleva = Field(this, ioReal, 6, 130, 10, Label(this, "Velikost slevy:"_win, 10));
    Sleva->SetRealDP(2);
    Label(this, "%"_win, 10, 200);
    Nazev = new TRadioButtons(this);
    Nazev->setTitle(ScreenToQString("Název slevy"_win.str()));
    // The header stores the index of the chosen name, so an empty text becomes one blank and keeps
    // its place; dropping it would shift the names after it.
    std::string items;
    for (const std::string& text : Ks3ParConfig.discountTexts)
        items +=
            ConvertCP(text.empty() ? std::string(" ") : text, FileCodePage, ScreenCodePage) + ";";
    // Cuts the separator after the last name. With no texts at all, size() - 1 wraps to the
    // largest value and substr gives an empty list.
    Nazev->SetItemList(items.substr(0, items.size() - 1));
    Nazev->move(12, 40);
    EnsureBuilt();
    if (locked) {
        Sleva->setReadOnly(true);
        OKButton->setFocus();
    }
}

bool EditDiscountDialog(InvoiceDiscountRecord& record, bool readOnly) {
    auto* dialog = new TEditSlevaFAK(readOnly);
    return ExecuteDialog(dialog, record) == kModalOk;
}

// The two references point into the open header, so assigning to them changes the invoice at once.
// Any value of which other than 1 means discount 2.
void EditInvoiceDiscount(TInvoiceDoc& invoice, int which) {
    std::int16_t& discount = which == 1 ? invoice.Header.discount1 : invoice.Header.discount2;
    std::uint16_t& name = which == 1 ? invoice.Header.discount1Name : invoice.Header.discount2Name;
    // With promotion items on the invoice, discount 2 is cleared, recalculated and saved instead
    // of being edited, while discount 1 goes on to the dialog. The items are opened for this test
    // alone and freed before any box appears.
    if (PromotionInvoicesOneDiscount()) {
        invoice.OpenPrintItems();
        const bool promotion = HasPromotionItems(*invoice.Items);
        invoice.FreePrintItems();
        if (promotion && which == 2) {
            ShowErrorBox(
                "Na faktuře jsou položky v akci.\rPak lze zadat pouze celkovou slevu 1."_kam);
            discount = 0;
            name = 0;
            invoice.Recalculate();
            invoice.SaveHeader();
            return;
        }
    }
    // The header holds hundredths of a percent: 500 is shown as 5.00, and a typed 3 comes back as
    // 300. The record is a copy, so leaving the dialog without OK keeps the header as it was.
    InvoiceDiscountRecord r{discount / 100.0, name};
    if (!EditDiscountDialog(r, InvoiceChangeLocked(invoice, true))) return;
    name = r.nameIndex;
    discount = PercentToHundredths(r.percent.ToDouble());
    invoice.Recalculate();
    invoice.SaveHeader();
}

// --- VAT rate

TEdiSazbaFAK::TEdiSazbaFAK(TInvoiceDoc& invoice, bool locked)
    : TDialogSet(nullptr, sizeof(InvoiceVatRateRecord)), invoice_(invoice) {
    SetCaption("Sazba DPH"_kam);
    SetHelpContext(529);
    resize(360, 340);
    Radio = new TRadioButtons(this);
    Radio->setTitle(ScreenToQString("Sazba DPH pro celou fakturu"_win.str()));
    // The button index is the VAT code plus one: 0 keeps the item rates, 1 is code 0 without tax,
    // and kind k sits at k + 1, so kind 3 is button 4. An empty kind name becomes a blank to keep
    // this numbering.
    std::string items = "Položkové sazby DPH;Bez daně"_win.str();
    for (int k = 1; k <= 7; ++k) {
        std::string name =
            ConvertCP(VatKindName(k, invoice.Header.vatPeriod), FileCodePage, ScreenCodePage);
        items += ";" + (StripChar('B', ' ', name).empty() ? std::string(" ") : name);
    }
    Radio->SetItemList(items);
    Radio->move(12, 10);
    CiziM = new TOneCheckBox(this);
    CiziM->setText(QStringLiteral("cizi měna"));
    CiziM->move(12, Radio->y() + Radio->height() + 8);
    Prepis = new QPushButton(ScreenToQString("Přepiš &sazby"_win.str()), this);
    Prepis->setGeometry(200, CiziM->y(), 120, 25);
    // The button takes the choice as it stands in the dialog and rewrites and saves the items at
    // once, without waiting for OK. Cancelling the dialog afterwards does not bring the old rates
    // back.
    connect(Prepis, &QPushButton::clicked, this, [this] {
        InvoiceVatRateRecord r{};
        GetData(&r, sizeof r);
        OverwriteItemRates(invoice_, r.radio);
    });
    EnsureBuilt();
    // Buttons 7 and 8 stand for codes 6 and 7, which stay visible but cannot be chosen.
    for (int i : {7, 8})
        if (i < Radio->Count()) Radio->Button(i)->setEnabled(false);
    if (locked) {
        Radio->Disable();
        CiziM->setEnabled(false);
        Prepis->setEnabled(false);
    }
}

// The key counts as handled in either mode, so outside the reserved mode it is swallowed without
// effect. Lifting the lock frees the rates and the overwrite button; the currency box stays
// disabled.
bool TEdiSazbaFAK::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F9 && event->modifiers() == Qt::ShiftModifier) {
        // The hidden key lifts the lock only in the reserved mode, traced.
        if (ReservedMode) {
            Prepis->setEnabled(true);
            Radio->Enable();
            TraceInvoiceLine("Shift+F9 sazba DPH faktury " + IntToStrPlain(invoice_.Header.number));
        }
        return true;
    }
    return TDialogSet::FormKeyDown(event);
}

// Index 0 means that the items keep their own rates, so there is nothing to write. Any other index
// is one above the code: 4 writes code 3 into each item. The items are stored and freed before the
// header is recalculated and saved.
void OverwriteItemRates(TInvoiceDoc& invoice, int radioIndex) {
    if (radioIndex <= 0) return;
    invoice.OpenPrintItems();
    for (TInvoiceLine& item : invoice.Items->Items)
        item.record.vatRateCode = static_cast<std::uint8_t>(radioIndex - 1);
    invoice.Items->Modified = true;
    invoice.Items->WriteBack();
    invoice.FreePrintItems();
    invoice.Recalculate();
    invoice.SaveHeader();
}

void EditInvoiceVatRate(TInvoiceDoc& invoice) {
    InvoiceVatRateRecord r{};
    // In the header 255 means no rate for the whole invoice and becomes button 0; code 0 becomes
    // button 1 and code 3 button 4. After OK the same shift is undone, so an untouched dialog
    // returns the value it got.
    r.radio = invoice.Header.vatKindOverride == 255
                  ? 0
                  : static_cast<std::uint16_t>(invoice.Header.vatKindOverride + 1);
    r.foreignCurrency = (invoice.Header.flags & kInvForeignCurrency) != 0 ? 1 : 0;
    auto* dialog = new TEdiSazbaFAK(invoice, InvoiceChangeLocked(invoice, true));
    if (ExecuteDialog(dialog, r) != kModalOk) return;
    invoice.Header.vatKindOverride = r.radio == 0 ? 255 : static_cast<std::uint8_t>(r.radio - 1);
    if (r.foreignCurrency != 0)
        invoice.Header.flags |= kInvForeignCurrency;
    else
        invoice.Header.flags &= static_cast<std::uint16_t>(~kInvForeignCurrency);
    // Comes after the currency flag is settled and before Recalculate, so the rounding flags and
    // the totals follow the choice just made.
    SetInvoiceRoundingFlags(invoice.Header, invoice.Header.issueDate);
    invoice.Recalculate();
    invoice.SaveHeader();
}

// --- revenue account

TEditUcetDAL::TEditUcetDAL(std::int32_t invoice, std::int32_t receivables)
    : TEditDialog(nullptr, sizeof(std::int32_t)) {
    using namespace codelist_dialog;
    SetCaption("Tržbový účet - faktura "_kam.str() + IntToStrPlain(invoice));
    SetHelpContext(609);
    resize(360, 120);
    auto* md = Label(this, "Účet MD  :"_win, 10);
    // The debit account is shown as plain text and cannot be edited. Without a chart of accounts
    // its name stays empty and the credit field gets no pick list.
    md->setText(md->text() + QStringLiteral(" ") + ScreenToQString(IntToStrWidth(receivables, 6)) +
                QStringLiteral("  ") +
                ScreenToQString(ChartOfAccounts
                                    ? ConvertCP(ChartOfAccounts->AccountName(receivables),
                                                FileCodePage, ScreenCodePage)
                                    : std::string()));
    md->resize(330, 16);
    InpStr1 = Field(this, ioLongint, 6, 110, 38, Label(this, "Účet DAL :"_win, 38));
    if (ChartOfAccounts) SetPickList(*InpStr1, std::make_unique<TLookupUcty>(false));
    EnsureBuilt();
}

bool TEditUcetDAL::ValidCheck(int n) {
    return TEditDialog::ValidCheck(n);
}

void EditRevenueAccount(TInvoiceDoc& invoice) {
    // An account of -1 is turned into 0 in the open header before the dialog shows it; it reaches
    // the stored invoice only if the dialog ends with OK.
    if (invoice.Header.revenueAccount == -1) invoice.Header.revenueAccount = 0;
    auto* dialog = new TEditUcetDAL(invoice.Header.number, invoice.Header.receivablesAccount);
    // This lock is narrower than InvoiceChangeLocked: printing, the cash book and the cashier do
    // not count. The lock flag, however, disables the field whatever the settings say.
    if ((invoice.Header.flags & (kInvPosted | kInvReversal | kInvLocked)) != 0 || OldPeriod)
        dialog->DisableField(1);
    std::int32_t account = invoice.Header.revenueAccount;
    if (ExecuteDialog(dialog, account) != kModalOk) return;
    invoice.Header.revenueAccount = account;
    invoice.SaveHeader();
}

// --- recalculation, message, items

void RecalculateInvoiceTotals(TInvoiceDoc& invoice) {
    // The header is computed from the opened items, so they are freed only afterwards. The items
    // themselves are not written back.
    invoice.OpenPrintItems();
    RecalcInvoiceHeader(invoice.Header, invoice.Entry(), *invoice.Items);
    invoice.SaveHeader();
    invoice.FreePrintItems();
}

void EditInvoiceMessageCommand(TInvoiceDoc& invoice) {
    const InvoiceListEntry* entry = invoice.Entry();
    // The flags of the list entry take precedence; the header's own serve when the invoice has no
    // entry. Unlike the discounts, a locked invoice is refused outright and no editor opens.
    if (((entry ? entry->flags : invoice.Header.flags) & kInvLocked) != 0) {
        ShowErrorBox("Faktura je blokována!!!"_kam);
        return;
    }
    if (EditInvoiceMessage(invoice.Header.messageRecord)) invoice.SaveHeader();
}

void EditInvoiceItems(TInvoiceDoc& invoice) {
    invoice.OpenPrintItems();
    TSeznamPOL& items = *invoice.Items;
    const InvoiceListEntry* entry = invoice.Entry();
    const std::uint16_t flags = entry ? entry->flags : invoice.Header.flags;
    // The item list gets its restrictions before the window runs: marked posted if the invoice is
    // both posted and locked, read only if it is printed and printed invoices are blocked, and the
    // cash book state in any case.
    if ((flags & kInvPosted) != 0 && (flags & kInvLocked) != 0) MarkItemsPosted(items, true);
    if (GlobalSettings.blockPrintedInvoices && (flags & kInvPrinted) != 0) items.ReadOnly = true;
    SetCashBookState(items, CheckInvoiceCashEntryOf(invoice.Header, nullptr));
    // Documents dropped from the items also have to leave the invoice's own document list. Slots
    // holding 0 are unused and skipped.
    NumberList foreign{};
    if (DropForeignDocuments(items, invoice.Header, foreign))
        for (std::int32_t d : foreign)
            if (d > 0) invoice.RemoveDocument(d);
    RunInvoiceItemWindow(invoice.Header, items);
    // An unmodified list writes nothing. Otherwise the totals come from the items in memory, the
    // items are stored, and OwnHead is copied to the header before SaveHeader so that the stored
    // header carries it.
    if (items.Modified) {
        RecalcInvoiceHeader(invoice.Header, invoice.Entry(), items);
        items.WriteBack();
        invoice.Header.ownItems = items.OwnHead;
        invoice.SaveHeader();
    }
    invoice.FreePrintItems();
}

}  // namespace kavlen
