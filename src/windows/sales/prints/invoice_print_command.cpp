/*
 * Prints an invoice and records the result on it. PrintInvoiceDocument works on a TInvoicePrint
 * with its own copy of the header: it asks its questions, sorts and checks the items, converts
 * currencies, registers cash sales with EET and prints the copies. The real invoice gets its new
 * flags and is saved only after at least one copy was printed. The print currency dialog at the
 * end supplies the currency and the way of conversion used on that path.
 */
#include "windows/sales/prints/invoice_print_command.h"

#include <QLabel>
#include <algorithm>
#include <memory>
#include <utility>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/received_orders.h"
#include "partners/partner_register.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/invoice_form.h"
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/vat_recap_block.h"
#include "sales/prints/invoice_mail.h"
#include "sales/prints/invoice_print.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/sales/print_blocks/item_order_dialog.h"
#include "windows/sales/prints/print_currency_items.h"

namespace kavlen {

namespace {

// The chosen print currency: the total converted, or with the whole invoice
// the items repriced and the totals computed from them. False (after the
// message) when the currency has no rate.
bool PrintInOtherCurrency(TInvoicePrint& print, const PrintCurrencyRecord& choice) {
    ExchangeRate rate{};
    ReadExchangeRate(IntToStrZero(choice.currency, 2), print.Header.issueDate, rate);
    if (IsZeroAmount(rate.rate)) {
        ShowErrorBox("Zvolená měna nemá kurz ke dni vystavení faktury."_kam);
        return false;
    }
    // A rate may be quoted for several units: 16.00 for 100 units gives 0.16 for one, so a home
    // total of 80.00 becomes 500.00. A missing unit count is taken as 1 to avoid dividing by zero.
    const long double units = rate.unitCount > 0 ? rate.unitCount : 1;
    const long double perUnit = static_cast<long double>(rate.rate) / units;
    print.Header.currencyOrDesk = static_cast<std::uint8_t>(choice.currency);
    // With the total only, the items and the header totals stay in the home currency and just this
    // one extra amount is converted.
    if (choice.way != kPrintWholeInCurrency) {
        print.TotalInPrintCurrency =
            static_cast<double>(RoundMoney(print.Header.total.ToDouble() / perUnit));
        return true;
    }
    // Has to run before the items are repriced, while header and items still hold home currency
    // amounts.
    BuildSecondRecap(print);
    // The recalculation below writes its result over print.Header, so the flags are kept aside and
    // put back.
    const std::uint16_t flags = print.Header.flags;
    OnPrintItems(print, [&print, perUnit](TSeznamPOL& list) {
        RepriceItems(
            list, [perUnit](double price) { return static_cast<double>(price / perUnit); },
            nullptr);
        // The item window comes between repricing and recalculation, so the totals are computed
        // from the list as it stands after the window.
        if (PrintCurrencyPriceCheck) RunPrintCurrencyItemWindow(print.Header, list);
        RecalcIntoCopy(print.Header, print.Header, nullptr, list);
    });
    print.Header.flags = flags;
    PrintCurrency = CurrencyLabel(&rate);
    return true;
}

}  // namespace

void PrintInvoiceDocument(TInvoiceDoc& invoice, bool accountingRecap) {
    TInvoicePrint print;
    print.AccountingRecapSwitch = accountingRecap;
    print.Header = invoice.Header;
    // Put back into the invoice after printing, so that the saved header differs from this one
    // only by the flags set at the end.
    const InvoiceHeaderRecord saved = invoice.Header;
    print.InOtherCurrency = false;
    // An invoice in the home currency may be printed in another one.
    const std::unique_ptr<ExchangeRate> invoiceRate = InvoiceExchangeRate(print.Header);
    PrintCurrencyRecord printCurrency{};
    // The question comes up only when a setting allows it, the payment is not cash-like and the
    // invoice has no currency of its own. When both settings are on, converting just the total is
    // preselected. Cancelling ends the print with nothing changed.
    if ((GlobalSettings.totalInForeign || GlobalSettings.linePricesInForeign) &&
        !IsCashLikePayment(print.Header.paymentForm) && !invoiceRate) {
        printCurrency.way =
            GlobalSettings.totalInForeign ? kPrintTotalInCurrency : kPrintWholeInCurrency;
        if (!RunPrintCurrencyDialog(printCurrency, print.Header.issueDate)) return;
        // Currency 0 means the home currency, so the conversion is skipped.
        print.InOtherCurrency = printCurrency.currency != 0;
    }
    // Option 2048: a cash invoice (or a wide item table) marks each price with VAT.
    print.ShowOtherVatPrice = ProgramOptionOn(kOptInvoiceLinePriceWithVat) &&
                              (IsCashLikePayment(print.Header.paymentForm) ||
                               (Ks3ParConfig.invoicePrintFlags & kPrintCondensed) != 0);
    print.PrintPackagingReturn = false;
    if ((Ks3ParConfig.invoicePrintFlags & kPrintPackagingReturn) != 0)
        print.PrintPackagingReturn = AskYesNo("Tisknout vratku obalů?"_kam);
    // Fills a missing period from the supply date as month and two-digit year: 20 March 2026 gives
    // 3 * 100 + 26 = 326. Only the print's copy of the header gets it.
    if (print.Header.vatPeriod == 0) {
        const DateParts d = DecodeDateNum(print.Header.supplyDate);
        print.Header.vatPeriod = static_cast<std::uint16_t>(d.month * 100 + d.year % 100);
    }
    if (PartnerRegister) {
        ReadPartner(print.Header.partner, print.Customer);
        print.CustomerName = LastPartnerFullName();
        if (LastPartnerDeliversElsewhere()) print.DeliveryMark = '*';
    }
    // Cancelling returns -1, which must not reach BuildPrintItems; the print ends here instead.
    const int itemOrder = AskItemOrder(nullptr);
    if (itemOrder < 0) return;
    print.BuildPrintItems(itemOrder);
    {
        // Compares the header total with the invoice's items and gives up when they differ. This
        // has to come before the currency steps, which replace the totals in print.Header.
        const auto items = TSeznamPOL::OfHeader(print.Header, false);
        if (!InvoiceTotalMatches(print.Header, *items)) {
            ShowErrorBox("Na faktuře chybí některé položky"_kam);
            return;
        }
    }
    const bool missingVat = std::any_of(print.ItemList.begin(), print.ItemList.end(),
                                        [](const DocumentRecord& r) { return r.vatRateCode == 0; });
    if (missingVat) WarnOkCancel("Na některé položce chybí sazba DPH."_kam);
    // The default label; the currency branches below replace it, and it is set back after
    // printing.
    PrintCurrency = HomeCurrencyLabel;
    print.InForeignCurrency = false;
    if (print.InOtherCurrency && !PrintInOtherCurrency(print, printCurrency)) return;
    // Cannot meet the conversion above, since InOtherCurrency is set only when invoiceRate is
    // null.
    if (invoiceRate) {
        if (AskYesNo("Tisknout fakturu v cizí měně"_kam)) {
            // The amounts of the invoice's own currency, from its items.
            print.InForeignCurrency = true;
            BuildSecondRecap(print);
            // As in PrintInOtherCurrency, the flags are kept across a recalculation that
            // overwrites the header.
            const std::uint16_t flags = print.Header.flags;
            OnPrintItems(print, [&print](TSeznamPOL& list) {
                RecalcIntoCopy(print.Header, print.Header, nullptr, list);
            });
            print.Header.flags = flags;
            PrintCurrency = InvoiceCurrencyLabel(print.Header);
        } else {
            print.CurrencyRate = invoiceRate.get();  // printed in crowns
        }
    }
    // The header lines and the VAT recapitulation are built after the currency steps, because
    // those change the amounts and the currency label.
    print.BuildInvoiceHeaderLines();
    print.PrepareVatRecap(print.PricesWithVat);

    // EET: asked and registered once, before the first copy.
    const bool cash = IsCashLikePayment(print.Header.paymentForm);
    bool eetUsed = false;
    if (cash) {
        // An invoice already registered is not asked about again.
        eetUsed = IsRegisteredEET(print.Header, 0) || AskYesNo("EET");
    }
    const std::string title = "Faktura "_kam.str() + InvoiceNumberText(print.Header.number);
    TakeMailInvoiceNumber(InvoiceNumberText(print.Header.number));
    // Up to this point nothing has been written to the invoice, so a printer that does not open
    // leaves it unprinted.
    if (!OpenDocumentPrinter(4, title)) return;
    TakeMailCustomer(print.Customer);
    // The accounting recapitulation posts each item to its revenue account.
    if (GlobalSettings.recapWithoutVat || GlobalSettings.recapWithVat || accountingRecap) {
        const int partner = CooperativePartnerCode(print.Header);
        OnPrintItems(print, [partner](TSeznamPOL& list) { AssignRevenueAccounts(list, partner); });
    }
    SetLSTFont(kStyleElite | kStyleCondensedOff | kStyleUser1);
    print.SetupWindowsGeometry();
    LoadFormLayout();
    print.Indent = FormIndent();
    // Decides both the registration and the number of copies below, so the layout has to be loaded
    // first.
    const bool formOk = FormLayoutOk();
    EetPrintCodes answer;
    // Registration waits until the printer is open and the layout is usable, so a sale is not
    // registered for a form that cannot be printed. Otherwise answer keeps its initial value.
    if (formOk && cash && eetUsed)
        answer = RegisterPrintWithEet(print, 0, ParamValues.firmTaxNumber);
    print.EetTextLines = EetPrintLines(answer);
    if (UndeliveredOrderLinesOnInvoice() && print.Items)
        print.UndeliveredOrderLines = UndeliveredLineTexts(OrderNumbersOf(*print.Items));
    // An unusable form prints nothing, and the invoice stays unprinted.
    const int copies = formOk ? std::max(Ks3ParConfig.copies, 0) + 1 : 0;
    int printed = 0;
    for (int copy = 0; copy < copies; ++copy) {
        print.PrintInvoiceBody();
        ++printed;
        const bool last = copy + 1 == copies;
        // Each copy is followed by a new page, except the last one on a graphic printer, which
        // would otherwise be asked for one more page.
        if (!(last && IsGraphicPrinter())) PrintNewPage();
    }
    FreeFormLayout();
    ClosePrintOutput();
    invoice.Header = saved;
    PrintCurrency = HomeCurrencyLabel;
    // Must come before the flags are set: without a printed copy the invoice is neither marked nor
    // saved.
    if (printed == 0) return;
    invoice.Header.flags = static_cast<std::uint16_t>(invoice.Header.flags | kInvPrinted);
    // The entry in the invoice list holds flags of its own, so it is marked together with the
    // header.
    if (InvoiceListEntry* entry = invoice.Entry())
        entry->flags = static_cast<std::uint16_t>(entry->flags | kInvPrinted);
    // A cash invoice whose registration ended in state 1 or 2 becomes posted and released at once,
    // unless it was posted before. Its items are marked and written back too, so that header and
    // items agree.
    if (cash && (answer.state == 1 || answer.state == 2) &&
        (invoice.Header.flags & kInvPosted) == 0) {
        invoice.Header.flags =
            static_cast<std::uint16_t>(invoice.Header.flags | kInvPosted | kInvReleased);
        if (auto items = TSeznamPOL::OfHeader(invoice.Header, false)) {
            MarkItemsPosted(*items, true);
            items->WriteBack();
        }
    }
    // One save at the end stores the printed, posted and released flags together.
    invoice.SaveHeader();
}

// ---------------------------------------------------------------- the print currency

TMenaProTiskEdit::TMenaProTiskEdit(QWidget* owner, DateNum rateDate)
    : TEditDialog(owner, sizeof(PrintCurrencyRecord)), rateDate_(rateDate) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("MenaProTiskEdit"));
    SetCaption("Určení měny pro tisk faktrury"_kam);
    resize(430, 200);
    Zpusob = new TRadioButtons(this);
    Zpusob->setObjectName(QStringLiteral("Zpusob"));
    Zpusob->setTitle(ScreenToQString("Způsob tisku:"_win.str()));
    Zpusob->SetItemList(
        "celková cena faktury se tiskne ve zvolené měně;"
        "celá faktura je přepočítána a tištěna ve zvolené měně"_win.str());
    Zpusob->setGeometry(12, 10, 400, Zpusob->height());
    // Measured after the choices are set, since everything below is placed relative to the height
    // of the radio group.
    const int top = Zpusob->y() + Zpusob->height() + 10;
    InpMena = Field(this, ioWord, 2, 110, top, Label(this, "Měna:"_win, top));
    InpMena->setObjectName(QStringLiteral("InpMena"));
    // Offered, never enforced: 0 prints in the home currency, and a code the
    // list lacks is printed with no rate rather than refused.
    auto currencies = std::make_unique<TLookupMena>();
    currencies->MustExist = false;
    currencies->ShowNotFound = false;
    SetPickList(*InpMena, std::move(currencies));
    LKurs = new QLabel(ScreenToQString("Kurs:"_win.str()), this);
    LKurs->setObjectName(QStringLiteral("LKurs"));
    LKurs->setGeometry(12, top + 30, 400, 16);
    Note1 = new QLabel(this);
    Note1->setGeometry(12, top + 50, 400, 16);
    EnsureBuilt();
    // The ways the invoice setting offers.
    Zpusob->SetEnableMask((GlobalSettings.totalInForeign ? 1u : 0u) |
                          (GlobalSettings.linePricesInForeign ? 2u : 0u));
}

// Field 1 is the way of printing and field 2 the currency, in the order in which they were
// created.
bool TMenaProTiskEdit::ValidEdit(int fieldNumber) {
    // The way is chosen by itself, never reached from the currency.
    if (fieldNumber == 1) return false;
    return TEditDialog::ValidEdit(fieldNumber);
}

// When the currency field is checked, the rate shown is looked up again for the date given to the
// constructor. The number is padded to two digits to form the code, so 5 becomes "05".
bool TMenaProTiskEdit::ValidCheck(int fieldNumber) {
    if (fieldNumber == 2) {
        const std::string code = IntToStrZero(codelist_dialog::NumberValue(InpMena), 2);
        LKurs->setText(
            ScreenToQString("Kurs: " + FileToScreen(ExchangeRateTextFor(code, rateDate_))));
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// The dialog edits the caller's record. False means it was not confirmed, and PrintInvoiceDocument
// then stops before printing.
bool RunPrintCurrencyDialog(PrintCurrencyRecord& record, DateNum rateDate) {
    auto* dialog = new TMenaProTiskEdit(nullptr, rateDate);
    return ExecuteDialog(dialog, record) == kModalOk;
}

}  // namespace kavlen
