/*
 * Builds and runs the dialog that edits an invoice's header. The record enters through Conversion,
 * which copies it into header_ and has ToFields fill the field buffer; on the way back FromFields
 * writes the fields over header_, so record members without a field keep the values they were read
 * with. ValidCheck applies the rules of a single field and passes derived values on: the customer
 * sets the due days, the supply date the issue date, the issue date the due date. ApplyStates and
 * SetUpField18 decide which fields may be changed, the latter after the former. For a new invoice,
 * closing with OK also reserves its number.
 */
#include "windows/sales/invoices/invoice_header_editor.h"

#include <QLabel>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "accounting/books/cash_book.h"
#include "accounting/handover/kof_handover.h"
#include "base/files/text_ini.h"
#include "base/lookup_collection.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/param_record.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "sales/invoices/cashier_ownership.h"
#include "sales/invoices/invoice_header_checks.h"
#include "sales/invoices/invoice_list.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/codelists/payment_form_combo.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

// Fields are numbered from 1 in the order the constructor creates them: the kind is 1, the number
// 2, the customer 3, the payment form 9, the cash desk or currency 18. The literal numbers
// throughout this code depend on that order, so inserting a control shifts those after it.
constexpr int kFieldCount = 18;

// The short list is the beginning of the long one, so an invoice or a credit note keeps its
// position whichever list is shown.
std::string KindItems(bool all) {
    return all ? "Faktura;Dobropis;Zálohová fakt.;Pro-forma fakt."_win.str()
               : "Faktura;Dobropis"_win.str();
}

}  // namespace

// Offers the cashiers as possible clerks. An entry is the number in two places, a blank and the
// name, as in " 2 Petr", so the name starts at the fourth character, which is what DescColumn
// says. Without a cashier list it stays empty.
TFakturanti::TFakturanti() : TLookupColl(34, 1, 2) {
    DescColumn = 4;
    SetText(kLookupCaptionText, "Fakturanti"_kam);
    SetText(kLookupNotFoundText, "Špatný kód fakturanta"_kam);
    if (!Pokladnici) return;
    for (std::int32_t i = 0; i < Pokladnici->Count(); ++i) {
        const CashierRecord& r = Pokladnici->Entry(i)->record;
        Insert(new std::string(IntToStrWidth(r.number, 2) + " " + std::string(r.name.View())));
    }
}

// Creates the controls in field order, then attaches the look-ups, hides what the settings exclude
// and installs the record conversion. During document entry the kinds are limited to invoice and
// credit note.
TEditFAK::TEditFAK(QWidget* owner, TSeznamFAK* list, bool newInvoice, bool duringDocumentEntry)
    : TEditDialog(owner, kDialogBufferSize),
      list_(list),
      new_(newInvoice),
      duringDocumentEntry_(duringDocumentEntry) {
    using namespace codelist_dialog;
    SetCaption("Záhlaví faktury"_kam);
    SetHelpContext(573);
    SetNoMouse(false);
    // Wide enough for the seller's and the customer's addresses beside the fields.
    resize(640, 560);
    const int right = 300;
    int top = 10;
    // Moves down one row of 26 pixels and returns the new position. Controls that share a row,
    // such as the clerk's label and field, call it once and then use top.
    auto next = [&top] { return top += 26; };
    dTypFaktury = new TInpCombo(this);
    dTypFaktury->setGeometry(150, top, 130, 22);
    dTypFaktury->SetItemList(KindItems(!duringDocumentEntry));
    dTypFaktury->setObjectName(QStringLiteral("dTypFaktury"));
    CisFak = Field(this, ioLongint, InvoiceNumberLength(), right + 100, top,
                   Label(this, "číslo:"_win, top, right));
    PredCisli = Label(this, ConvertCP(CurrentInvoiceNumberPrefix(), FileCodePage, ScreenCodePage),
                      top, right + 50);
    PredCisli->setObjectName(QStringLiteral("PredCisli"));
    Odberatel = Field(this, ioWord, 4, 150, next(), Label(this, "Odběratel:"_win, top));
    UcetMD = Field(this, ioLongint, 6, 150, next(), Label(this, "Účet MD:"_win, top));
    InpStr1 = Field(this, ioString, 30, 150, next(), Label(this, "Konečný příjemce:"_win, top));
    ZpusDo = new TInpComboS(this);
    ZpusDo->SetSizeInChars(15);
    // The list only suggests vehicles; another means of transport can be typed in.
    ZpusDo->setEditable(true);
    ZpusDo->setGeometry(150, next(), 160, 22);
    {
        std::string items;
        // The vehicles from the ini file are joined with semicolons, for example "Avia 1A2;Tatra",
        // and converted from the files' code page to the screen's. With no vehicles the combo's
        // list is left untouched.
        for (const std::string& item : TransportListItems(ReadIniEntries(OpenIniFileName(), "Auta"),
                                                          InvoiceVehicleTransport()))
            items += (items.empty() ? "" : ";") + ConvertCP(item, FileCodePage, ScreenCodePage);
        if (!items.empty()) ZpusDo->SetItemList(items);
    }
    Label(this, "Způsob dopravy:"_win, top);
    InpStr3 = Field(this, ioString, 10, 150, next(), Label(this, "Dodací list:"_win, top));
    InpStr4 = Field(this, ioString, 20, 150, next(), Label(this, "Smlouva/obj.:"_win, top));
    FormaUh = new TInpCombo(this);
    FormaUh->setGeometry(150, next(), 160, 22);
    FillPaymentFormCombo(FormaUh);
    Label(this, "Forma úhrady:"_win, top);
    InpStr5 = Field(this, ioDate, 10, 230, next(),
                    Label(this, "Zdanitelné plnění uskutečněno:"_win, top));
    InpStr5->SetRealDP(3);
    InpObdDPH = Field(this, ioDate, 7, 230, next(), Label(this, "DPH v období:"_win, top));
    InpObdDPH->SetRealDP(5);
    InpStr7 = Field(this, ioDate, 10, 230, next(), Label(this, "Datum vystavení:"_win, top));
    // The dates' labels reach to their fields.
    for (TInpStr* date : {InpStr5, InpObdDPH, InpStr7})
        date->MyLabel()->resize(210, date->MyLabel()->height());
    InpStr7->SetRealDP(3);
    // The label is kept in a member because ToFields turns it into the payment line of a paid
    // invoice when the clerk's field is hidden.
    LabelFakturant = Label(this, "Fakturoval:"_win, next());
    InpStr8 = Field(this, ioByte, 1, 150, top, LabelFakturant);
    InpStr9 = Field(this, ioByte, 2, 150, next(), Label(this, "Účet:"_win, top));
    InpStr10 = Field(this, ioInteger, 4, 150, next(), Label(this, "Konstantní symbol:"_win, top));
    InpStr11 = Field(this, ioDate, 10, 150, next(), Label(this, "Den splatnosti:"_win, top));
    InpStr11->SetRealDP(3);
    InpStr12 = Field(this, ioInteger, 4, 150, next(), Label(this, "Obch. zástupce:"_win, top));
    // Kept in a member as well: SetUpField18 changes the text between cash desk and currency, or
    // clears it.
    LabelPokladna = Label(this, "Pokladna:"_win, next());
    InpStr13 = Field(this, ioByte, 2, 150, top, LabelPokladna);
    Dodavatel = new QLabel(this);
    Dodavatel->setObjectName(QStringLiteral("Dodavatel"));
    Dodavatel->setGeometry(right + 20, 40, 300, 130);
    Dodavatel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto note = [this](const char* name, int x, int y, int w, int h) {
        auto* n = new TNote(this);
        n->setObjectName(QString::fromLatin1(name));
        n->setGeometry(x, y, w, h);
        n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return n;
    };
    IcoDic = note("IcoDic", 210, 36, 130, 34);
    AdresaODB = note("AdresaODB", right + 20, 180, 300, 100);
    NoteBanka = note("NoteBanka", 190, InpStr9->y(), 180, 20);
    NoteUcet = note("NoteUcet", 370, InpStr9->y(), 180, 20);
    DealerNote = note("DealerNote", 200, InpStr12->y(), 200, 20);
    FakturantNote = note("FakturantNote", 190, InpStr8->y(), 200, 20);
    PokladnaNote = note("PokladnaNote", 190, InpStr13->y(), 100, 20);
    InpStr8->SetLookupNote(FakturantNote);
    InpStr13->SetLookupNote(PokladnaNote);
    KursLabel = new QLabel(this);
    KursLabel->setObjectName(QStringLiteral("KursLabel"));
    KursLabel->setGeometry(300, InpStr13->y(), 250, 20);
    // The seller's and the customer's addresses stand right of the widest
    // field beside them (the final recipient's 30 characters), never over
    // it; the dialog grows to hold them when it is shown.
    int clear = right + 20;
    // Starts at 320, where both addresses already stand, and grows only for a field that reaches
    // further: a right edge at 330 would move them to 342.
    for (QWidget* field : std::initializer_list<QWidget*>{
             Odberatel, UcetMD, InpStr1, ZpusDo, InpStr3, InpStr4, FormaUh, InpStr5, InpObdDPH})
        clear = std::max(clear, field->geometry().right() + 12);
    for (QWidget* address : std::initializer_list<QWidget*>{Dodavatel, AdresaODB})
        address->move(clear, address->y());
    EnsureBuilt();
    // The field checks below own the rules of the partner fields (a new
    // partner, dealer 0); the look-ups only offer the lists.
    auto offer = [](std::unique_ptr<TLookupColl> list) {
        list->MustExist = false;
        list->ShowNotFound = false;
        return list;
    };
    if (PartnerRegister) {
        SetFieldLookup(3, offer(std::make_unique<TLookupCIF>()));
        SetFieldLookup(17, offer(std::make_unique<TLookupCIF>()));
    }
    // The bank account must be one of the firm's accounts, or none (0).
    auto accounts = std::make_unique<TLookupUctyD>();
    accounts->ZeroAllowed = true;
    SetFieldLookup(14, std::move(accounts));
    if (GlobalSettings.invoicingClerkMode != 0)
        LabelFakturant->setText(ScreenToQString("Fakturoval:"_win.str()));
    if (Pokladnici && Pokladnici->Count() > 0) SetFieldLookup(13, std::make_unique<TFakturanti>());
    // In mode 0 the clerk's field and its note disappear, in mode 1 the clerk is shown as plain
    // text, and in other modes the field can be edited.
    if (GlobalSettings.invoicingClerkMode == 0) {
        HideField(13);
        FakturantNote->hide();
    } else if (GlobalSettings.invoicingClerkMode == 1)
        ShowFieldAsText(13);
    // The VAT period follows the supply date and is shown as text. Checking field 1 opens it for
    // kind 1.
    ShowFieldAsText(11);
    if (SingleEntryBookkeeping) HideField(4);
    // Direction 1 goes from the record to the fields, the other way back. header_ has to be filled
    // before ToFields runs, because ApplyStates and the note updates read it rather than their
    // arguments.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto* header = static_cast<InvoiceHeaderRecord*>(record);
        auto* fields = reinterpret_cast<InvoiceHeaderFields*>(buffer);
        if (direction == 1) {
            header_ = *header;
            ToFields(header_, *fields);
        } else {
            FromFields(*fields, header_);
            *header = header_;
        }
    };
}

// Reads a field as a number by the size of its control: one, two or four bytes. Two-byte values
// are unsigned except in fields 15 and 17, where 0xFFFF means -1 instead of 65535. Dates and the
// customer number therefore come back unsigned.
std::int32_t TEditFAK::IntField(int n) {
    std::uint8_t buffer[8] = {};
    GetFieldData(n, buffer);
    InputControl* control = GetField(n);
    const int size = control ? control->DataSize() : 4;
    if (size == 1) return buffer[0];
    if (size == 2) {
        std::uint16_t v = 0;
        std::memcpy(&v, buffer, 2);
        return (n == 15 || n == 17) ? static_cast<std::int16_t>(v) : v;
    }
    std::int32_t v = 0;
    std::memcpy(&v, buffer, 4);
    return v;
}

// The value goes in with its low byte first, so a control of one or two bytes picks up the low
// part and the rest of the buffer is zero. A value too large for the control would lose its upper
// bytes.
void TEditFAK::SetIntField(int n, std::int32_t value) {
    std::uint8_t buffer[8] = {};
    std::memcpy(buffer, &value, 4);
    SetFieldData(n, buffer);
}

// Besides filling the buffer it loads the customer and dealer, sets the field states and refreshes
// the notes. The controls do not hold the new values yet, so whatever is needed here has to come
// from the record.
void TEditFAK::ToFields(const InvoiceHeaderRecord& h, InvoiceHeaderFields& f) {
    if (h.partner > 0) ReadPartner(h.partner, customer_);
    if (h.dealer > 0) ReadPartner(h.dealer, dealer_);
    // The flags as read are kept apart, so that the rate label and field 18 still know how the
    // invoice was stored while the user changes the form.
    flagsRead_ = h.flags;
    f = InvoiceHeaderFields{};
    f.kind = static_cast<std::uint16_t>(h.type);
    // A negative number or partner is shown without its sign, and the field is disabled further
    // down.
    f.number = h.number < 0 ? -h.number : h.number;
    f.customer = static_cast<std::uint16_t>(h.partner < 0 ? -h.partner : h.partner);
    f.account = h.receivablesAccount;
    f.recipient = h.finalRecipient;
    f.transport = h.transport;
    f.deliveryNote = h.deliveryNote;
    f.contract = h.contract;
    f.paymentForm = h.paymentForm;
    f.supplyDate = h.supplyDate;
    // The record stores the period as a code, while the field shows a date, the start of that
    // month. FromFields turns it back with PeriodCodeOf.
    f.vatPeriod = MonthStartOfPeriod(h.vatPeriod);
    f.issueDate = h.issueDate;
    f.clerk = h.clerk;
    f.bankAccount = h.bankAccount;
    f.constantSymbol = h.constantSymbol;
    f.dueDate = h.dueDate;
    f.dealer = h.dealer;
    f.deskOrCurrency = h.currencyOrDesk;
    // Has to be known before ApplyStates and SetUpField18, which both lock fields because of it.
    cashEntry_ = CheckInvoiceCashEntryOf(h, nullptr) > 0;
    ApplyStates();
    if (h.number < 0) DisableField(2);
    if (h.partner < 0) DisableField(3);
    // The payment line borrows the clerk's label, which is free only in mode 0. It shows the paid
    // share of the total: 500 paid of 2000 gives 25 percent. A total of zero is excluded because
    // it is the divisor.
    if (GlobalSettings.invoicingClerkMode == 0 && h.paidDate != 0 && h.total.ToDouble() != 0) {
        LabelFakturant->setText(
            ScreenToQString("Uhrazeno na "_win.str() +
                            RealToStr(h.paidAmount.ToDouble() / h.total.ToDouble() * 100, 6, 2) +
                            " %       dne "_win.str() + DateNumToText(h.paidDate, 3)));
        LabelFakturant->resize(300, 16);
    }
    // Remembers the form that field 18 was set up for, so that checking field 9 can tell a real
    // change from merely passing through.
    field18Form_ = h.paymentForm;
    UpdateSupplier(MonthStartOfPeriod(h.vatPeriod));
    UpdateCustomerNotes();
    UpdateDealerNote();
    std::string status;
    if (CashierModeOn())
        status = InvoiceCashierText(h);
    else if (LastCashEntryNumber > 0)
        status = "Pokladní doklad č. "_kam.str() + IntToStrPlain(LastCashEntryNumber);
    SetStatusInfo(status);
    KursLabel->setText(
        ScreenToQString(ConvertCP(InvoiceExchangeRateText(h), FileCodePage, ScreenCodePage)));
    // The fields are not filled yet: the form is the header's.
    SetUpField18(false, h.paymentForm);
}

void TEditFAK::UpdateSupplier(DateNum vatDate) {
    Dodavatel->setText(
        ScreenToQString(ConvertCP(SupplierLabelText(vatDate), FileCodePage, ScreenCodePage)));
}

// Rebuilds the customer's identification and address, or empties both notes when no customer is
// loaded. While ToFields runs, the supply date field may still be empty, so the header's date
// stands in for a zero.
void TEditFAK::UpdateCustomerNotes() {
    const DateNum supply = static_cast<DateNum>(IntField(10));
    const bool known = customer_.number > 0;
    IcoDic->SetNote(known ? CustomerIdText(customer_, supply != 0 ? supply : header_.supplyDate)
                          : std::string());
    AdresaODB->SetNote(known ? CustomerAddressText(customer_) : std::string());
}

void TEditFAK::UpdateBankNotes() {
    const int code = IntField(14);
    NoteBanka->SetNote(BankAccountName(code));
    NoteUcet->SetNote(BankAccountText(code));
}

// The name appears only while the number in the field is that of the loaded dealer. Typing 0 thus
// clears the note even though dealer_ still holds the previous partner.
void TEditFAK::UpdateDealerNote() {
    DealerNote->SetNote(dealer_.number > 0 && IntField(17) == dealer_.number
                            ? std::string(dealer_.name.View())
                            : std::string());
}

// Works on a copy of the header with the current date, form and currency, so the label can follow
// the user's typing while header_ stays unchanged until the fields are written back.
void TEditFAK::UpdateRateLabel() {
    InvoiceHeaderRecord h = header_;
    h.issueDate = static_cast<std::uint16_t>(IntField(12));
    h.paymentForm = static_cast<std::uint8_t>(IntField(9));
    h.currencyOrDesk = static_cast<std::uint8_t>(IntField(18));
    h.flags = flagsRead_;
    // The same rule as in FromFields: where the form permits a currency, a nonzero field 18 sets
    // the flag and 0 clears it. For other forms the flag stays as it was read.
    if (ForeignCurrencyAllowedFor(h.paymentForm)) {
        if (h.currencyOrDesk != 0)
            h.flags |= kInvForeignCurrency;
        else
            h.flags &= static_cast<std::uint16_t>(~kInvForeignCurrency);
    }
    KursLabel->setText(
        ScreenToQString(ConvertCP(InvoiceExchangeRateText(h), FileCodePage, ScreenCodePage)));
}

// The steps run from weak to strong and later ones override earlier ones. The rule for another
// station's data may reopen fields the invoice's state has closed, and a closed period or another
// cashier's invoice then disables fields 1 to 17 regardless.
void TEditFAK::ApplyStates() {
    const InvoiceHeaderRecord& h = header_;
    const bool stored = !new_;
    if (stored) DisableField(2);
    // Kind 3 has no receivables account, and FromFields stores 0 for it. Kinds 2 and 3 cannot be
    // changed into another kind, while the remaining ones may only switch between invoice and
    // credit note.
    if (h.type == 3) {
        DisableField(1);
        DisableField(4);
    } else if (h.type == 2) {
        DisableField(1);
    } else {
        dTypFaktury->SetItemList(KindItems(false));
    }
    if (HeaderStateFieldsFixed(h, stored, cashEntry_)) {
        for (int n : {1, 3, 4, 9, 10, 11, 12, 16}) DisableField(n);
    }
    if (stored && cashEntry_) DisableField(18);
    if (OtherStationInvoiceFieldsEditable() && IsOtherStationData()) {
        for (int n : {3, 4, 10, 11, 12, 16}) EnableField(n);
    }
    // This has to stay the last step, or the station rule above would reopen fields in a locked
    // period. Field 18 is left to SetUpField18.
    if (OldPeriod || PeriodIsLocked() || (stored && InvoiceOfOtherCashier(h))) {
        for (int n = 1; n <= 17; ++n) DisableField(n);
    }
}

// Starts from a hidden field without a look-up and builds it anew for the payment form: cash desks
// for cash-like forms, currencies for the others that permit them. It reads flagsRead_ and
// cashEntry_, so both must be set before it is called.
void TEditFAK::SetUpField18(bool formChanged, int form) {
    HideField(18);
    SetFieldLookup(18, nullptr);
    LabelPokladna->clear();
    // A number chosen as a cash desk would mean something else as a currency, so a change of form
    // resets it to 0.
    if (formChanged) SetIntField(18, 0);
    if (!ForeignCurrencyAllowedFor(form)) return;
    ShowField(18);
    EnableField(18);
    LabelPokladna->setText(
        ScreenToQString(IsCashLikePayment(form) ? "Pokladna:"_win.str() : "Měna:"_win.str()));
    std::unique_ptr<TLookupColl> list;
    if (IsCashLikePayment(form)) {
        auto desks = std::make_unique<TLookupPokladna>(40, 4);
        desks->ZeroAllowed = true;
        list = std::move(desks);
    } else {
        list = std::make_unique<TLookupMena>();
    }
    list->MustExist = false;  // 0: no cash desk, the home currency
    SetFieldLookup(18, std::move(list));
    // A configured default cash desk, 0 included, locks the field.
    if (InvoiceConfig.defaultCashDesk >= 0) DisableField(18);
    // An invoice stored in a foreign currency keeps both its currency and its payment form, since
    // another form would bring a different list or none.
    if (!new_ && (flagsRead_ & kInvForeignCurrency) != 0) {
        DisableField(18);
        DisableField(9);
    }
    // EnableField above has undone the lock that ApplyStates set for an invoice with a cash entry,
    // so it is set again here.
    if (!new_ && cashEntry_) DisableField(18);
}

// Writes the fields over the header and then derives what has no field of its own: the customer's
// name, discount and VAT code of a new invoice, and the currency flag.
void TEditFAK::FromFields(const InvoiceHeaderFields& f, InvoiceHeaderRecord& h) {
    h.type = static_cast<std::int16_t>(f.kind);
    h.number = f.number;
    h.partner = static_cast<std::int16_t>(f.customer);
    h.receivablesAccount = f.account;
    h.finalRecipient = f.recipient;
    h.transport = f.transport;
    h.deliveryNote = f.deliveryNote;
    h.contract = f.contract;
    h.paymentForm = static_cast<std::uint8_t>(f.paymentForm);
    h.supplyDate = f.supplyDate;
    h.vatPeriod = PeriodCodeOf(f.vatPeriod);
    h.issueDate = f.issueDate;
    h.clerk = f.clerk;
    h.bankAccount = f.bankAccount;
    h.constantSymbol = f.constantSymbol;
    h.dueDate = f.dueDate;
    h.dealer = f.dealer;
    h.currencyOrDesk = f.deskOrCurrency;
    if (list_) {
        // The dates just entered are left in the list as its default dates.
        list_->DefaultIssueDate = h.issueDate;
        list_->DefaultSupplyDate = h.supplyDate;
        list_->DefaultDueDate = h.dueDate;
    }
    auto* customerField = dynamic_cast<QWidget*>(GetField(3));
    const bool customerEditable = customerField && customerField->isEnabled();
    // Where the customer field is locked, the name stored with the invoice is kept, even if the
    // partner's record has since been renamed. Otherwise the name is padded or cut to exactly 20
    // characters.
    if (customerEditable && h.partner > 0) {
        std::string name =
            customer_.name.View().empty() ? std::string() : std::string(customer_.name.View());
        name.resize(20, ' ');
        h.customerName.Assign(name);
    }
    // Discount and VAT code are taken from the customer once, when the invoice is created; later
    // edits leave them as stored. The discount is kept in hundredths, so 3 percent becomes 300.
    if (new_) {
        if ((Ks3ParConfig.partnerDiscountBits & 1) != 0 && Ks3ParConfig.partnerDiscountOnLines == 0)
            h.discount1 = PercentToHundredths(customer_.discount.ToDouble());
        // Applies from the cut-over period on. A customer with an SK number gets code 8, and one
        // with a CZ number keeps the value already in the header.
        if (MonthStartOfPeriod(h.vatPeriod) >= BusinessConfig.vatIdCutOver)
            h.vatKindOverride = VatCodeForVatId(
                PartnerVatIdText(customer_.country.View(), customer_.vatNumber.View(),
                                 customer_.taxOffice, h.supplyDate),
                h.vatKindOverride);
    }
    if (h.type == 3) h.receivablesAccount = 0;
    if (ForeignCurrencyAllowedFor(h.paymentForm)) {
        if (h.currencyOrDesk != 0)
            h.flags |= kInvForeignCurrency;
        else
            h.flags &= static_cast<std::uint16_t>(~kInvForeignCurrency);
        SetInvoiceRoundingFlags(h, h.issueDate);
    }
}

bool TEditFAK::ValidEdit(int fieldNumber) {
    if (!TEditDialog::ValidEdit(fieldNumber)) return false;
    // On a new invoice the list of payment forms drops down as soon as the field is entered,
    // provided the base dialog lets it be edited.
    if (fieldNumber == 9 && new_ && FormaUh->isVisible()) FormaUh->showPopup();
    return true;
}

// Returning false refuses the value. A value that passes its own rule still goes through the base
// dialog's check at the end. Some checks write to other fields, so the result depends on the
// order: customer before issue date, because DueDays comes from the customer.
bool TEditFAK::ValidCheck(int n) {
    if (n > kFieldCount) return TEditDialog::ValidCheck(n);
    switch (n) {
        case 1:
            if (IntField(1) == 1)
                EnableField(11);
            else
                ShowFieldAsText(11);
            break;
        case 2: {
            const std::int32_t number = IntField(2);
            if (number == 0) {
                ShowErrorBox("Číslo faktury nutno vyplnit!"_kam);
                return false;
            }
            // A stored invoice would find its own number, so only new ones are tested. Finding the
            // number in KOF gives a message but does not refuse it.
            if (new_ && list_ && list_->NumberUsedInYear(number)) {
                ShowErrorBox("Faktura s tímto číslem již existuje!"_kam);
                return false;
            }
            if (new_ && InvoiceInFinancialKof(number))
                ShowError("Tato faktura již existuje v KOF!"_kam);
            break;
        }
        case 3: {
            std::int16_t number = static_cast<std::int16_t>(IntField(3));
            // Zero is refused without a message, as is a number that turns negative when read as
            // 16-bit.
            if (number <= 0) return false;
            // The stored customer stands, and his due days count for the due date.
            if (!new_ && number == header_.partner) {
                DueDays = customer_.dueDays == 0 ? 14 : customer_.dueDays;
                break;
            }
            if (PartnerExists(number)) {
                ReadPartner(number, customer_);
                // A blocked partner stops a new invoice only. An existing one may still be given
                // that customer.
                if (new_ && IsPartnerBlocked(customer_)) {
                    ShowErrorBox("Blokováno!\rTento odběratel nelze použít!"_kam);
                    return false;
                }
            } else {
                if (!NewPartnerDialog(number)) {
                    // No partner made: the notes must not go on showing the
                    // previous customer's IČO, DIČ and address beside this number.
                    customer_ = PartnerRecord{};
                    UpdateCustomerNotes();
                    ShowErrorBox("Odběratel neexistuje"_kam);
                    return false;
                }
                ReadPartner(number, customer_);
                SetIntField(3, number);
            }
            DueDays = customer_.dueDays == 0 ? 14 : customer_.dueDays;
            UpdateCustomerNotes();
            // A new invoice takes over the customer's payment form and dealer. Field 18 is rebuilt
            // because the form may have changed; on a stored invoice the user's choices stand.
            if (new_) {
                SetIntField(9, customer_.paymentForm);
                SetIntField(17, customer_.dealer);
                SetUpField18(true, IntField(9));
            }
            break;
        }
        case 4: {
            const std::int32_t account = IntField(4);
            if (!ParamValues.accountingTreeMode) {
                // Account 0 is accepted once the user confirms that the invoice will not go to
                // accounting. Any other account must be in the chart of accounts if one is loaded.
                if (account == 0) {
                    if (!AskYesNo("Faktura nebude převedena do účetnictví"_kam)) {
                        ShowErrorBox("Účet musí být v účetní osnově (NAZVY13)"_kam);
                        return false;
                    }
                } else if (ChartOfAccounts && !ChartOfAccounts->AccountExists(account)) {
                    ShowErrorBox("Účet musí být v účetní osnově (NAZVY13)"_kam);
                    return false;
                }
            }
            break;
        }
        case 9:
            // Rebuilding resets field 18 to 0, so it is done only for a real change. Otherwise
            // stepping through field 9 would wipe the chosen cash desk or currency.
            if (IntField(9) != field18Form_) {
                SetUpField18(true, IntField(9));
                field18Form_ = IntField(9);
            }
            break;
        case 10: {
            const DateNum supply = static_cast<DateNum>(IntField(10));
            // On a new invoice the issue date follows the supply date and can then be changed in
            // its own field.
            if (new_) SetIntField(12, supply);
            if (ProgramOptionOn(kOptCheckInvoiceIssueDate)) {
                // The working year has two digits, hence the remainder: 2 April 2026 compares as
                // month 4 and year 26, and is refused while March is being worked on.
                const DateParts d = DecodeDateNum(supply);
                if (d.month != WorkingPeriod.Month || d.year % 100 != WorkingPeriod.Year2) {
                    ShowErrorBox("Faktura musí být vystavena ve zpracovávaném měsíci."_kam);
                    return false;
                }
            }
            // The supply date is reduced to its period and the field gets that period's start.
            // Kind 1 is left out because its period is entered by hand.
            if (IntField(1) != 1) SetIntField(11, MonthStartOfPeriod(PeriodCodeOf(supply)));
            break;
        }
        case 12: {
            const DateNum issue = static_cast<DateNum>(IntField(12));
            if (ProgramOptionOn(kOptNoBackdatedInvoice) && issue < TodayNum()) {
                ShowErrorBox("Faktura musí být vystavena dnes."_kam);
                return false;
            }
            // With 10 due days an issue date of 15 March gives 25 March; cash gives the issue date
            // itself. A due date typed earlier is overwritten whenever this check passes.
            SetIntField(16, DueDateFor(issue, IntField(9), DueDays));
            UpdateRateLabel();
            break;
        }
        case 14:
            // IsBlocked takes no account number, so it must come after BankAccountExists, which
            // looks the account up. An unlisted number is not refused here but by the field's
            // look-up.
            if (BankAccountExists(IntField(14)) && BankAccounts->IsBlocked()) {
                ShowErrorBox("Tento účet je blokován!!!"_kam);
                return false;
            }
            UpdateBankNotes();
            break;
        case 16:
            // A weekend or holiday brings a message only and the date is accepted. A due date
            // equal to the supply date raises none.
            if (DueDateWarns(static_cast<DateNum>(IntField(16)),
                             static_cast<DateNum>(IntField(10))))
                ShowError("Je to sobota, neděle nebo svátek!"_kam);
            break;
        case 17: {
            std::int16_t number = static_cast<std::int16_t>(IntField(17));
            // Zero or less means no dealer and passes without a search. An unknown number opens
            // the new partner dialog, and giving that up refuses the field.
            if (number > 0) {
                if (PartnerExists(number)) {
                    ReadPartner(number, dealer_);
                } else if (!NewPartnerDialog(number)) {
                    return false;
                } else {
                    ReadPartner(number, dealer_);
                }
            }
            UpdateDealerNote();
            break;
        }
        case 18:
            // When the working month is not the current month of the parameter record, the user
            // has to confirm the change; answering no refuses it.
            if (ParamRecord().currentMonth != WorkingPeriod.Month &&
                !AskYesNo("Oprava ve starém měsíci!\rJe to v pořádku?"_kam))
                return false;
            UpdateRateLabel();
            break;
        default:
            break;
    }
    return TEditDialog::ValidCheck(n);
}

// Claims the number in the list for this customer and month. ValidCheck tested it earlier, but it
// may have been taken since. On failure field 2 is enabled and focused so that another number can
// be typed. Without a list there is nothing to reserve.
bool TEditFAK::ReserveInvoiceNumber() {
    if (!list_) return true;
    const std::int32_t number = IntField(2);
    if (list_->ReserveNumber(number, static_cast<std::int16_t>(IntField(3)), list_->Month))
        return true;
    ShowErrorBox("Faktura s tímto číslem již existuje!"_kam);
    EnableField(2);
    FocusField(2);
    return false;
}

// The base dialog's own checks come first, so no number is claimed for a form that cannot close
// yet. Cancelling or saving a stored invoice reserves nothing, and a failed reservation keeps the
// dialog open.
bool TEditFAK::FormCloseQuery(int& result) {
    if (!TEditDialog::FormCloseQuery(result)) return false;
    if (result == kModalOk && new_) return ReserveInvoiceNumber();
    return true;
}

TEditFAK* NewInvoiceHeaderEditor(QWidget* owner, TSeznamFAK* list, bool newInvoice) {
    return new TEditFAK(owner, list, newInvoice);
}

}  // namespace kavlen
