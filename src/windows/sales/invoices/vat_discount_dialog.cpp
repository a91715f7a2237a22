/*
 * Lets the user choose the VAT groups that an invoice's total discount covers. EditVatRateDiscount
 * hands the dialog a mask and, after OK, merges the answer into the header, recalculates the
 * invoice and then saves it; any other answer leaves the invoice as it was.
 */
#include "windows/sales/invoices/vat_discount_dialog.h"

#include "base/text/code_page_literal.h"
#include "sales/invoices/invoice_doc.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/sales/invoices/invoice_discounts.h"

namespace kavlen {

TSlevySazebDlg::TSlevySazebDlg(QWidget* owner, bool readOnly)
    : TDialogSet(owner, sizeof(std::uint16_t)) {
    setObjectName(QStringLiteral("SlevySazebDlg"));
    SetCaption("Uplatnění slevy dle sazby DPH"_kam);
    SetHelpContext(384);
    resize(330, 240);
    Sazby = new TCheckBoxes(this);
    Sazby->setObjectName(QStringLiteral("Sazby"));
    Sazby->SetItemList(
        "Bez daně;Osvobozeno od daně (par. 25);Osvobozeno od daně (par 19, 20);Vývoz zboží;"
        "Základ 5%;Základ 22 %"_win.str());
    Sazby->setGeometry(12, 10, 300, Sazby->height());
    EnsureBuilt();
    if (readOnly) Sazby->DisableAll();
}

TSlevySazebDlg* CreateVatDiscountDialog(bool readOnly) {
    return new TSlevySazebDlg(nullptr, readOnly);
}

void EditVatRateDiscount(TInvoiceDoc& invoice) {
    const std::uint16_t shown = VatDiscountShown(invoice.Header.rateMask);
    std::uint16_t mask = shown;
    auto* dialog = CreateVatDiscountDialog(InvoiceChangeLocked(invoice, false));
    if (ExecuteDialog(dialog, mask) != kModalOk) return;
    // The groups without a box keep their bits.
    constexpr std::uint16_t kBoxes = 0x3F;
    // The boxes cover bits 0 to 5. A stored 0 is shown as 254; clearing the 5% box (bit 4) leaves
    // 46 in the low six bits, so 192 | 46 = 238 is stored.
    invoice.Header.rateMask = static_cast<std::uint8_t>((shown & ~kBoxes) | (mask & kBoxes));
    invoice.Recalculate();
    invoice.SaveHeader();
}

}  // namespace kavlen
