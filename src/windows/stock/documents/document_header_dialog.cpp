/*
 * Edits the header of one stock document: number, warehouse, movement type, invoice, partner,
 * header value, date, price and note. The conversion lambda set in the constructor carries the
 * record into a byte buffer for the inputs and back, starting the way back from the copy in Header
 * so that values without an input survive. The typed movement type steers the rest: its
 * characteristic and its header mask decide which inputs show, what they are called and which
 * checks apply. Along the way the checks may attach an invoice, collect reversal lines or hold an
 * order, and these stay in members for whoever makes the lines. For a new document CanClose
 * registers the number last, and EndProcs lets go of the held order and job sheet unless the
 * dialog ended with OK.
 */
#include "windows/stock/documents/document_header_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>

#include <QKeyEvent>
#include <QTimer>
#include "accounting/books/cash_book.h"
#include "base/cached_collection.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_links.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "sales/invoices/cashier_ownership.h"
#include "stock/documents/document_header_rules.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/documents/note_files.h"
#include "stock/posting/order_link.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/agendas/job_sheets/job_sheet_link.h"
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"
#include "windows/orders/received/order_lookup.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"
#include "windows/stock/documents/customer_order_lines.h"
#include "windows/stock/documents/document_invoice_attach.h"
#include "windows/stock/documents/document_invoice_follow_up.h"
#include "windows/stock/documents/document_order_links.h"

namespace kavlen {

namespace {

// The dialog buffer: the fields in tab order, each as wide as its type.
namespace at {
// The distance to the next offset is the field's width: 4 bytes for a long, 2 for firm (16 to 18)
// and date (34 to 36), 6 for the price (36 to 42). Changing one width moves the offsets behind it,
// and the order must match the order in which the constructor creates the inputs.
constexpr std::size_t number = 0, warehouse = 4, type = 8, invoice = 12, firm = 16, pairing = 18,
                      delivery = 22, centre = 26, cash = 30, date = 34, price = 36, note = 42;
// The note is a length byte at 42 followed by its characters from 43, so a full note ends at 122
// and the buffer needs at least 123 bytes.
constexpr std::size_t noteLength = 80;
}  // namespace at

// T sets how many bytes are written, so callers name it explicitly.
template <class T>
void Put(std::uint8_t* b, std::size_t offset, T value) {
    // Offsets such as 18 and 22 are not multiples of 4, so the value is copied bytewise instead of
    // being written through a cast pointer.
    std::memcpy(b + offset, &value, sizeof value);
}
// T must be the type the field was put with; a wider one would also read bytes of the neighbouring
// field.
template <class T>
T Get(const std::uint8_t* b, std::size_t offset) {
    T value;
    std::memcpy(&value, b + offset, sizeof value);
    return value;
}

// [Global] PORIZA POZNDP52: the note of a receipt or cash sale (also on at
// site 125); POZNDP51: the note of a delivery note.
bool NotesKept(int c) {
    // c is the characteristic, not the movement type. Characteristics other than 1, 4 and 5 have
    // no note, whatever the settings say.
    return ((c == 1 || c == 5) && GlobalSettings.noteOnSalesSlip) ||
           (c == 4 && GlobalSettings.noteOnDeliveryNote);
}

// Spreads a header over the buffer in the plain layout of the offsets, number first. The
// conversion lambda swaps number and type afterwards where the inputs need it.
void FromHeader(const DocumentRecord& h, std::uint8_t* b) {
    const int c = MovementCharacteristic(h.movementType);
    // Find leaves its hit in FoundIndex, so the entry is read at once. With no list loaded or an
    // unknown type the mask is 0.
    const int mask = SeznamDP && SeznamDP->Find(h.movementType)
                         ? SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask
                         : 0;
    Put<std::int32_t>(b, at::number, h.number);
    // The remainder drops a multiple of kHeldMark that the stored number may carry, so the field
    // shows the bare warehouse number.
    Put<std::int32_t>(b, at::warehouse, h.warehouse % kHeldMark);
    Put<std::int32_t>(b, at::type, h.movementType);
    Put<std::int32_t>(b, at::invoice, h.invoiceNumber);
    Put<std::int16_t>(b, at::firm, h.firm);
    // The record has one headerValue for three inputs. Bit 32 makes it the pairing number;
    // otherwise delivery note and centre both get it, and the mask decides on the way back which
    // of the two is read.
    if ((mask & 32) != 0) {
        Put<std::int32_t>(b, at::pairing, h.headerValue);
    } else {
        Put<std::int32_t>(b, at::delivery, h.headerValue);
        Put<std::int32_t>(b, at::centre, h.headerValue);
    }
    // Characteristics 4, 5 and 11 show this number, but the way back stores it for 11 alone; the
    // others keep what Header held.
    if (c == 5 || c == 11 || c == 4) Put<std::int32_t>(b, at::cash, h.accountMd2);
    Put<std::int16_t>(b, at::date, h.dayMonth);
    std::memcpy(b + at::price, &h.invoicedPrice, 6);
    // A document without a number yet has no note to look up.
    std::string note =
        NotesKept(c) && h.number > 0 ? DocumentNoteText(h.number, at::noteLength) : std::string();
    // Cutting to 80 keeps the copy inside the buffer and lets the length fit its single byte.
    b[at::note] = static_cast<std::uint8_t>(std::min(note.size(), at::noteLength));
    std::memcpy(b + at::note + 1, note.data(), b[at::note]);
}

// The lines of that list, one text per item.
class ReceiptLines : public TAccessCollection {
public:
    explicit ReceiptLines(std::vector<std::string> texts)
        : TAccessCollection(10, 5), texts_(std::move(texts)) {
        CreateCache(10);
        // The collection holds pointers into texts_, so the vector must not grow or shrink once
        // this loop has run.
        for (std::size_t i = 0; i < texts_.size(); ++i) AtInsert(Count(), &texts_[i]);
    }
    // The strings belong to texts_ and are destroyed with it, so the collection has nothing to
    // free.
    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override {
        line =
            index >= 0 && index < Count() ? texts_[static_cast<std::size_t>(index)] : std::string();
    }

private:
    std::vector<std::string> texts_;
};

// The receipts of one pairing number at several stations: Enter takes the
// row, Esc none.
class PairedReceiptList : public TListBoxDialog {
public:
    PairedReceiptList(QWidget* owner, TAccessCollection* lines) : TListBoxDialog(owner) {
        setObjectName(QStringLiteral("PairedReceiptList"));
        setWindowTitle(ScreenToQString(FileToScreen("Doklady ke stornu"_kam)));
        SetCollection(lines);
        // The list is for choosing alone: new and delete are switched off here, and HandleCommand
        // swallows them too if they still arrive.
        CommandSet disabled;
        disabled.Include(kCmNew);
        disabled.Include(kCmDelete);
        SetDisabledCommands(disabled);
        SetItemCount(lines->Count());
        SelectItem(0);
    }
    // Edit is the command that takes the current row: it stores the index and closes the list as
    // accepted. New and delete are reported as handled without doing anything.
    bool HandleCommand(int command) override {
        if (command != kCmEdit)
            return command == kCmNew || command == kCmDelete ||
                   TListBoxDialog::HandleCommand(command);
        Chosen = CurrentIndex();
        SetModalResult(QDialog::Accepted);
        return true;
    }
    // Stays -1 unless a row is taken, which is how CheckPairing recognises that the user left
    // without choosing.
    int Chosen = -1;
};

}  // namespace

// Offers two numbers for a new document: the one after the last entered and the one after the
// highest of the month.
TLookupCisDok::TLookupCisDok() : TLookupColl(40, 1, 7) {
    Caption = "Číslo dokladu"_kam;
    // The two rows are mere offers, so a number that is not in the list can still be typed.
    MustExist = false;
    ShowNotFound = false;
    const TParamRecord& p = ParamRecord();
    // After the highest allowed number the count starts again at 1: a last number of
    // MaxDocumentNumber - 1 gives MaxDocumentNumber, and MaxDocumentNumber gives 1.
    auto next = [](std::int32_t last) { return last + 1 > MaxDocumentNumber ? 1 : last + 1; };
    Insert(new std::string(IntToStrWidth(next(p.lastDocumentNumber), 7) +
                           " poslední pořízené"_kam.str()));
    Insert(new std::string(IntToStrWidth(next(p.highestDocumentNumber), 7) +
                           " poslední v měsíci "_kam.str() +
                           ScreenToFile(MonthName(p.currentMonth))));
}

TPoriVetaA::TPoriVetaA(QWidget* owner, bool isNew)
    : TEditDialog(owner, kDialogBufferSize), IsNewDocument(isNew) {
    // Number 0 means that no invoice has been attached in this dialog; ValidEdit and SetFieldsByDP
    // test for it.
    DialogInvoice = {};
    // English interface: the caption and the labels from the program's
    // string library, group 22 (1 the caption, 2 to 11 the labels in the
    // order of the fields, 13 the note).
    SetCaption(ScreenToFile(GetProgText(22, 1, FileToScreen("Věta A - identifikace dokladu"_kam))));
    SetHelpContext(569);
    resize(470, 380);
    const bool bySeries = ProgramOptionOn(kOptNumberingByMovementType);
    int top = 10;
    // Makes one row, a label and its input, and moves top down by 26. The number is the label's
    // entry in library group 22; 0 means the label has no entry there and is shown as given. The
    // order of the calls is the tab order.
    auto field = [&](std::string_view label, TTypItem type, int chars, int number) {
        auto* text = new QLabel(
            ScreenToQString(number > 0 ? GetProgText(22, number, label) : std::string(label)),
            this);
        text->setGeometry(12, top + 3, 140, 16);
        auto* f = new TInpStr(this);
        f->SetTypItem(type);
        f->SetSizeInChars(chars);
        f->move(160, top);
        f->SetMyLabel(text);
        top += 26;
        return f;
    };
    const int numberWidth = DocumentNumberLength();
    // With numbering by movement type the first input holds the type.
    if (bySeries) {
        // The position constants do not follow this change of places: kHfNumber then means the
        // type's input and kHfType the number's. That is why the pick lists and checks choose
        // their position by bySeries.
        dDP = field("druh pohybu"_win, ioLongWord, 2, 4);
        dSklad = field("sklad"_win, ioLongWord, 5, 3);
        dDoklad = field("doklad"_win, ioLongWord, numberWidth, 2);
    } else {
        dDoklad = field("doklad"_win, ioLongWord, numberWidth, 2);
        dSklad = field("sklad"_win, ioLongWord, 5, 3);
        dDP = field("druh pohybu"_win, ioLongWord, 2, 4);
    }
    dCisFak = field("číslo faktury"_win, ioLongWord, 10, 5);
    InpStr2 = field("číslo firmy"_win, ioWord, 4, 6);
    dParCis = field("párovací číslo"_win, ioLongWord, 8, 7);
    PairingMaskLabel = new QLabel(ScreenToQString("[MMDDDDDD]"_win), this);
    // The field call has already moved top to the next row, so 26 is taken off to stand beside the
    // input just made.
    PairingMaskLabel->setGeometry(260, top - 26 + 3, 90, 16);
    dDodLi = field("dodací list"_win, ioLongWord, 10, 8);
    dOdpMi = field("odpov. místo"_win, ioLongWord, 6, 9);
    dProdejka = field("pokl. doklad"_win, ioLongWord, 10, 0);
    InpStr7 = field("datum [DDMM]"_win, ioWord, 4, 10);
    FaCena = field("faktur. cena"_win, ioReal, 12, 11);
    ForeignPriceLabel = new QLabel(ScreenToQString("<F5>"_win), this);
    ForeignPriceLabel->setGeometry(300, top - 26 + 3, 40, 16);
    FaCena->SetRealDP(2);
    InpPozn = field("Poznámka:"_win, ioString, 40, 13);
    // Direction 1 fills the buffer from the record, anything else builds the record from the
    // buffer. bySeries is captured by value because the lambda is kept and runs after the
    // constructor has ended.
    Conversion = [bySeries](int direction, void* record, std::uint8_t* buffer, TEditDialog& d) {
        auto& self = static_cast<TPoriVetaA&>(d);
        auto& h = *static_cast<DocumentRecord*>(record);
        // The buffer follows the tab order: with numbering by movement type
        // the number and the type change places.
        auto swap = [&] {
            // Number and type are both 4 bytes wide, so their places can be exchanged as raw
            // bytes.
            if (!bySeries) return;
            std::uint8_t t[4];
            std::memcpy(t, buffer + at::number, 4);
            std::memcpy(buffer + at::number, buffer + at::type, 4);
            std::memcpy(buffer + at::type, t, 4);
        };
        if (direction == 1) {
            FromHeader(h, buffer);
            swap();
            return;
        }
        // The type must be back at its own offset before the reads below, because the header mask
        // is looked up by it.
        swap();
        // Starting from Header keeps what has no input here or is not read back for this type,
        // such as the other flags.
        h = self.Header;
        const int mask = SeznamDP && SeznamDP->Find(Get<std::int32_t>(buffer, at::type))
                             ? SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask
                             : 0;
        h.number = Get<std::int32_t>(buffer, at::number);
        h.warehouse = Get<std::int32_t>(buffer, at::warehouse);
        h.movementType = static_cast<std::uint8_t>(Get<std::int32_t>(buffer, at::type));
        const int c = MovementCharacteristic(h.movementType);
        // Characteristics 0 to 4 and 6 keep the field as typed, a cash sale (5) only with mask bit
        // 16. The rest, 7 and 11 among them, store 0.
        const bool invoiceKept = (c == 5 && (mask & 16) != 0) || c == 4 || c == 1 || c == 3 ||
                                 c == 2 || c == 0 || c == 6;
        h.invoiceNumber = invoiceKept ? Get<std::int32_t>(buffer, at::invoice) : 0;
        h.firm = Get<std::int16_t>(buffer, at::firm);
        // The later lines win when a mask has several of these bits: 10 (2 + 8) stores the
        // delivery note. With none of them the value from Header stays. TypedHeaderValue uses the
        // same order and must be kept in step.
        if ((mask & 2) != 0) h.headerValue = Get<std::int32_t>(buffer, at::centre);
        if ((mask & 8) != 0) h.headerValue = Get<std::int32_t>(buffer, at::delivery);
        if ((mask & 32) != 0) h.headerValue = Get<std::int32_t>(buffer, at::pairing);
        h.dayMonth = Get<std::int16_t>(buffer, at::date);
        std::memcpy(&h.invoicedPrice, buffer + at::price, 6);
        // The flags are a signed 16-bit field, so the bit is set on the unsigned value and the
        // result converted back.
        h.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(h.flags) | kDocMovement);
        if (c == 11) h.accountMd2 = Get<std::int32_t>(buffer, at::cash);
        // Building the record also writes the note, stored under the number just read from the
        // buffer. An emptied note is passed on as an empty text.
        if (NotesKept(c)) {
            // The length byte could say up to 255, so it is limited to the 80 characters the
            // buffer has room for.
            const std::size_t n = std::min<std::size_t>(buffer[at::note], at::noteLength);
            StoreDocumentNote(h.number,
                              std::string(reinterpret_cast<const char*>(buffer + at::note + 1), n));
        }
    };
    EnsureBuilt();
    // Pick lists of the movement types and the partners.
    SetFieldLookup(bySeries ? kHfNumber : kHfType, std::make_unique<TLookupDP>(false));
    // The firm's own check owns its rules (0 no partner, a new number makes
    // the partner); the pick list only offers the register. A pick list that
    // had to hold the number would fill the field with the only partner of a
    // young register and skip it, and refuse 0 without a word.
    auto partners = std::make_unique<TLookupCIF>();
    partners->MustExist = false;
    partners->ShowNotFound = false;
    SetFieldLookup(kHfFirm, std::move(partners));
    ShowPartnerNameAndTypeProposal();
    SetFieldLookup(bySeries ? kHfType : kHfNumber, std::make_unique<TLookupCisDok>());
    if (!ProgramOptionOn(kOptDocumentListPerWarehouse))
        SetFieldLookup(kHfWarehouse, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    // The note is 40 wide on the screen and takes the 80 characters the note file keeps.
    InpPozn->SetMaxLength(static_cast<int>(at::noteLength));
    // One button serves two commands: 122 chooses a job sheet, 121 marks the document as taking
    // its lines from an order. HandleCommand carries out both.
    OrderCommand = GlobalSettings.jobSheets ? 122 : 121;
    ObjednBut = new QPushButton(
        ScreenToQString(OrderCommand == 122 ? "&Zakáz.list"_win.str()
                                            : GetProgText(22, 50, "&Objednávka"_win)),
        this);
    ObjednBut->setObjectName(QStringLiteral("ObjednBut"));
    // The button does not take the focus on a click, so the field being edited is left only by the
    // handler below.
    ObjednBut->setFocusPolicy(Qt::NoFocus);
    ObjednBut->setGeometry(12, top + 8, 100, 25);
    ObjednBut->setEnabled(IsNewDocument);
    connect(ObjednBut, &QPushButton::clicked, this, [this] {
        // Going to OK first makes the user leave the field being edited. The command runs only if
        // the focus really arrived there, so a field that holds on to it stops the command.
        OKButton->setFocus(Qt::OtherFocusReason);
        if (ActiveControl() == OKButton) HandleCommand(OrderCommand, 0);
    });
    // The window is sized before the switch and the order box are made, because the box takes its
    // place from the finished width.
    FitWindowToChildren(this);
    // The switch between the invoice number and an order, right of field 4.
    const QRect invoiceField = dCisFak->geometry();
    PrepniPnl = new QFrame(this);
    PrepniPnl->setObjectName(QStringLiteral("PrepniPnl"));
    PrepniPnl->setGeometry(invoiceField.right() + 12, invoiceField.top() - 2, 250,
                           invoiceField.height() + 4);
    CisFakBtn = new QRadioButton(ScreenToQString("číslo &faktury"_win), PrepniPnl);
    CisFakBtn->setObjectName(QStringLiteral("CisFakBtn"));
    CisFakBtn->setGeometry(0, 0, 115, PrepniPnl->height());
    CisFakBtn->setChecked(true);
    CisObjBtn = new QRadioButton(ScreenToQString("číslo &objednávky"_win), PrepniPnl);
    CisObjBtn->setObjectName(QStringLiteral("CisObjBtn"));
    CisObjBtn->setGeometry(120, 0, 130, PrepniPnl->height());
    // SetFieldsByDP shows it for a new document of characteristic 4 or 5 when the ftp mailbox is
    // on.
    PrepniPnl->hide();
    ObjednBox = new QComboBox(this);
    ObjednBox->setObjectName(QStringLiteral("ObjednBox"));
    ObjednBox->setGeometry(width() - 12 - 330, invoiceField.top(), 330, invoiceField.height());
    ObjednBox->hide();
    connect(CisObjBtn, &QRadioButton::clicked, this, [this] { ShowOrderBox(); });
    // Connected to clicked, which setChecked does not emit: when TakeOrderOfBox turns the switch
    // back to the invoice, the box stays and the focus is not moved.
    connect(CisFakBtn, &QRadioButton::clicked, this, [this] {
        ObjednBox->hide();
        dCisFak->setFocus(Qt::OtherFocusReason);
    });
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so filling the box in
    // ShowOrderBox opens no order.
    connect(ObjednBox, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { TakeOrderOfBox(index); });
}

// The notes are placed by the geometry of the inputs beside them, so this must run after those
// have been laid out.
void TPoriVetaA::ShowPartnerNameAndTypeProposal() {
    // The partner's name beside its number.
    PartnerNote = new TNote(this);
    const QRect firm = InpStr2->geometry();
    PartnerNote->setGeometry(firm.right() + 12, firm.top() + 3, 250, 16);
    AddFieldNote(kHfFirm, PartnerNote);
    SetFieldNoteProc(kHfFirm, 0, PartnerNameNote);
    // A new document's movement type is the last document's, said as such
    // until it is typed over or accepted.
    const QRect type = dDP->geometry();
    TypeProposalLabel = new QLabel(ScreenToQString("navržen podle posledního dokladu"_win), this);
    TypeProposalLabel->setObjectName(QStringLiteral("TypeProposalLabel"));
    TypeProposalLabel->setGeometry(type.right() + 12, type.top() + 3, 250, 16);
    TypeProposalLabel->hide();
    // textEdited comes from typing and not from text set by the program, so filling the field in
    // SetData leaves the hint standing.
    connect(dDP, &QLineEdit::textEdited, TypeProposalLabel, &QWidget::hide);
}

// Builds the list anew at each click on the order switch. With no orders the box shows a single
// text row and is disabled, and TakeOrderOfBox refuses a disabled box.
void TPoriVetaA::ShowOrderBox() {
    ObjednBox->clear();
    const std::unique_ptr<TLookupColl> orders = DocumentOrderLookup(OrderLinkKind::kReceived, 0);
    if (!orders || orders->Count() == 0) {
        ObjednBox->addItem(ScreenToQString(FileToScreen("nejsou položky"_kam)));
        ObjednBox->setEnabled(false);
        ObjednBox->show();
        return;
    }
    // The lines in the file code page, as the pick list keeps them.
    for (std::int32_t i = 0; i < orders->Count(); ++i)
        ObjednBox->addItem(ScreenToQString(FileToScreen(orders->LineAt(i))),
                           QString::fromLatin1(orders->LineAt(i).c_str()));
    ObjednBox->setCurrentIndex(0);
    ObjednBox->setEnabled(true);
    ObjednBox->show();
    ObjednBox->setFocus(Qt::OtherFocusReason);
    ObjednBox->showPopup();
}

void TPoriVetaA::TakeOrderOfBox(int index) {
    if (index < 0 || !ObjednBox->isEnabled()) return;
    // The item data holds the line with one character per byte, so converting back to Latin-1
    // returns the file code page bytes that ShowOrderBox stored, not the converted text seen on
    // the screen.
    const QByteArray latin = ObjednBox->itemData(index).toString().toLatin1();
    const std::string line(latin.constData(), static_cast<std::size_t>(latin.size()));
    // " <key of 8> <date> (<customer>) <name>"
    const std::string key = line.size() > 1 ? line.substr(1, 8) : std::string();
    // A line with 00000123 from its second character and (45) further on gives key 00000123 and
    // customer 45. The closing bracket is looked for from the opening one on, so an earlier one
    // does not count; a missing bracket leaves the customer 0.
    const std::size_t open = line.find('('),
                      close = line.find(')', open == std::string::npos ? 0 : open);
    std::int32_t customer = 0;
    if (open != std::string::npos && close != std::string::npos)
        customer = TextToLong(line.substr(open + 1, close - open - 1));
    if (customer <= 0 || !OpenCustomerOrder(key, customer)) return;
    // Tells the final check in ValidCheck to mark the document as taking its lines from the held
    // order. The order button is hidden because the order is already chosen.
    linesFromOrder_ = true;
    ObjednBut->hide();
    CisFakBtn->setChecked(true);
}

// The Typed functions read the text now in the inputs, so the checks see what is typed before it
// reaches a record. Header still holds the values SetData received, apart from its flags.
int TPoriVetaA::TypedType() const {
    return static_cast<int>(TextToLong(ScreenToFile(dDP->ScreenText())));
}
int TPoriVetaA::TypedCharacteristic() const {
    return MovementCharacteristic(TypedType());
}
std::int32_t TPoriVetaA::TypedNumber() const {
    return TextToLong(ScreenToFile(dDoklad->ScreenText()));
}

std::int32_t TPoriVetaA::TypedHeaderValue() const {
    // The last field the type's header mask keeps wins, as when the header is read.
    const int t = TypedType();
    const int mask =
        SeznamDP && SeznamDP->Find(t) ? SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask : 0;
    // A mask of 34 (2 + 32) returns the pairing number, and a type with none of the three bits
    // returns 0.
    std::int32_t value = 0;
    if ((mask & 2) != 0) value = TextToLong(ScreenToFile(dOdpMi->ScreenText()));
    if ((mask & 8) != 0) value = TextToLong(ScreenToFile(dDodLi->ScreenText()));
    if ((mask & 32) != 0) value = TextToLong(ScreenToFile(dParCis->ScreenText()));
    return value;
}

void TPoriVetaA::ShowField(TInpStr* field, bool shown) {
    if (shown) {
        field->ShowItem();
        return;
    }
    // Emptying the field as well as hiding it keeps a value typed for an earlier movement type out
    // of the record.
    field->ShowText("");
    field->HideItem();
    field->Disable();
}

// Runs when a header is loaded and again when a new document's type is accepted. It first shows or
// hides the inputs for the type and then lays the locks over them, so the order of the steps
// decides which rule wins.
void TPoriVetaA::SetFieldsByDP() {
    const int t = TypedType();
    const int c = TypedCharacteristic();
    const int m =
        SeznamDP && SeznamDP->Find(t) ? SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask : 0;
    // Bit n of the result stands for the field at position n.
    const std::uint32_t shown = HeaderFieldsShown(t, c, m, false);
    const std::pair<int, TInpStr*> fields[] = {
        {kHfPairing, dParCis},       {kHfPrice, FaCena},  {kHfInvoice, dCisFak},
        {kHfFirm, InpStr2},          {kHfCentre, dOdpMi}, {kHfDeliveryNote, dDodLi},
        {kHfCashDocument, dProdejka}};
    for (auto [n, field] : fields) ShowField(field, (shown & (1u << n)) != 0);
    // Small assets into use: the header field names the responsible place.
    dOdpMi->SetLookupColl(c == 7 ? HeldResponsiblePlacesLookup() : nullptr);
    // ShowField has just emptied the hidden partner field; 0 is the value for no partner.
    if ((shown & (1u << kHfFirm)) == 0) InpStr2->ShowText("0");
    // A firm wanted and none given: the number a new partner would get.
    else if (PartnerRegister && TextToLong(ScreenToFile(InpStr2->ScreenText())) == 0)
        InpStr2->ShowText(std::to_string(PartnerRegister->NewPartnerNumber()));
    const bool notes = NotesKept(c);
    ShowField(InpPozn, notes);
    if (InpPozn->MyLabel()) InpPozn->MyLabel()->setVisible(notes);
    // The warehouse is not typed in this mode: ValidEdit fills in the current one.
    if (ProgramOptionOn(kOptDocumentListPerWarehouse)) dSklad->Disable();
    // An issued invoice stays with its document: on an edit, or once attached here.
    const std::int32_t invoice = TextToLong(ScreenToFile(dCisFak->ScreenText()));
    if (c == 4 && invoice > 0 && (!IsNewDocument || DialogInvoice.number > 0)) {
        InpStr2->Disable();
        dCisFak->Disable();
    }
    const auto flags = static_cast<std::uint16_t>(Header.flags);
    // A cash sale printed on its slip keeps its cash desk (site 331 also its firm and date).
    if (c == 5 && (flags & kDocSlipPrinted) != 0) {
        dCisFak->Disable();
        if (PrintedSlipHeaderLocked()) {
            InpStr2->Disable();
            InpStr7->Disable();
        }
    }
    // The cash document number is shown for information, so it is locked right after being shown.
    if ((Par52SalesSlips() && (c == 5 || c == 4)) || c == 11) {
        dProdejka->ShowItem();
        dProdejka->Disable();
    }
    // A cash sale already accounted keeps its number and cash desk.
    if (Par52SalesSlips() && c == 5 && (flags & kDocTransferred) != 0) {
        dDoklad->Disable();
        dCisFak->Disable();
    }
    // Field 4 of a cash desk's type names the desk from its pick list, unless
    // a cash sale's station has a preset desk. A cash-desk list that is not
    // there leaves the field free.
    dCisFak->SetLookupColl(nullptr);
    // A defaultCashDesk below 0 means that no desk is preset. Characteristic 11 gets the pick list
    // whatever that setting says.
    if ((c == 5 || c == 11) && (m & kHeaderCashDesk) != 0 &&
        (c == 11 || InvoiceConfig.defaultCashDesk < 0)) {
        auto desks = std::make_unique<TLookupPokladna>(38, 5);
        if (desks->Count() > 0) dCisFak->SetLookupColl(std::move(desks));
    }
    // With bit 16 a cash sale's field 11 is its discount, set from the partner.
    const bool discount = c == 5 && (m & 16) != 0;
    // The width is set on both ways through, since the user may change from a discount type to one
    // with a price.
    FaCena->SetSizeInChars(discount ? 6 : 12);
    if (discount) FaCena->Disable();
    if (IsOtherStationData() || OldPeriod) {
        // Everything is closed first, then three fields are reopened for a receipt of another
        // station where the site allows it. An old period stays closed entirely.
        for (TInpStr* f : AllFields()) f->Disable();
        if (OtherStationReceiptHeaderEditable() && IsOtherStationData() && !OldPeriod && c == 1)
            for (TInpStr* f : {dCisFak, FaCena, InpStr2}) f->Enable();
    }
    if (c == 11) FaCena->Disable();
    // A sale from any warehouse numbered by its type names no warehouse; the
    // warehouse of a stored document stays as it is.
    PrepniPnl->setVisible(IsNewDocument && GlobalSettings.ftpMailboxOn && (c == 4 || c == 5));
    // The second branch brings the warehouse back when the user changes from such a type to
    // another one in a new document.
    if (ProgramOptionOn(kOptNumberingByMovementType) &&
        (t == kMovementMultiWarehouseCashSale || t == kMovementMultiWarehouseInvoiceSale))
        dSklad->HideItem();
    else if (IsNewDocument && !ProgramOptionOn(kOptDocumentListPerWarehouse) &&
             !IsOtherStationData() && !OldPeriod)
        dSklad->ShowItem();
    // Comes last because the hints beside the fields depend on which fields are enabled by now.
    ShowTypeLabels();
}

// Field 4 and the price field change their meaning with the characteristic, and their labels
// follow: field 4 is the cash desk for 5 and 11, the issue slip for 6 and the invoice number
// otherwise.
void TPoriVetaA::ShowTypeLabels() {
    const int c = TypedCharacteristic();
    if (QLabel* l = dCisFak->MyLabel()) {
        const std::string text = c == 5 || c == 11 ? GetProgText(22, 14, "pokladna"_win)
                                 : c == 6          ? GetProgText(22, 16, "výdejka"_win)
                                                   : GetProgText(22, 5, "číslo faktury"_win);
        l->setText(ScreenToQString(text));
    }
    if (QLabel* l = FaCena->MyLabel()) {
        const std::string text = c == 5    ? GetProgText(22, 17, "sleva [%]"_win)
                                 : c == 11 ? GetProgText(22, 12, "platba"_win)
                                           : GetProgText(22, 11, "faktur. cena"_win);
        l->setText(ScreenToQString(text));
    }
    // The hints show only while their field can be typed into.
    ForeignPriceLabel->setVisible(!FaCena->isHidden() && FaCena->isEnabled());
    PairingMaskLabel->setVisible(!dParCis->isHidden() && dParCis->isEnabled());
}

void TPoriVetaA::FieldEntered(int fieldNumber) {
    // The warehouse pick list opens at once unless switched off; it runs
    // once the focus has settled, and only if the cursor is still there.
    if (fieldNumber == kHfWarehouse && !ProgramOptionOn(kOptNoWarehousePickList) &&
        !ProgramOptionOn(kOptDocumentListPerWarehouse) && dSklad->isEnabled())
        QTimer::singleShot(0, this, [this] {
            // The dialog is the timer's context, so Qt drops the call if the dialog is destroyed
            // before it runs.
            if (isVisible() && dSklad->hasFocus()) RunFieldLookup(kHfWarehouse);
        });
}

bool TPoriVetaA::FormKeyDown(QKeyEvent* event) {
    // F5 in the invoiced price: the price typed in the foreign currency.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier &&
        focusWidget() == FaCena && FaCena->isEnabled()) {
        // The foreign price starts at 0, not at the crowns the field holds.
        Real48 price;
        // If the price entry is given up the field keeps its text, and F5 still counts as handled.
        if (EnterForeignPrice(price)) FaCena->ShowText(RealToStrDec(price.ToDouble(), 2));
        return true;
    }
    return TEditDialog::FormKeyDown(event);
}

// Used to lock the whole header at once. A new input must be added here, or it would stay open on
// a locked document.
std::vector<TInpStr*> TPoriVetaA::AllFields() const {
    return {dDoklad, dSklad, dDP,       dCisFak, InpStr2, dParCis,
            dDodLi,  dOdpMi, dProdejka, InpStr7, FaCena,  InpPozn};
}

// Loads a header and then closes what may not be changed. The record must be a complete
// DocumentRecord, because sizeof Header bytes are copied from it whatever size says.
void TPoriVetaA::SetData(const void* record, std::size_t size) {
    std::memcpy(&Header, record, sizeof Header);
    TypeProposalLabel->setVisible(IsNewDocument && Header.movementType != 0);
    NewRecord = IsNewDocument;
    // This must come before SetFieldsByDP, which reads the movement type from its input and not
    // from Header.
    TEditDialog::SetData(record, size);
    const int c = MovementCharacteristic(Header.movementType);
    const auto flags = static_cast<std::uint16_t>(Header.flags);
    if (!IsNewDocument) {
        dSklad->Disable();
        dDP->Disable();
        // The number stays while another station has the month open, once
        // the slip is printed, or while the invoice's cash document exists.
        const int cashState = c == 4 && Header.invoiceNumber > 0 && Par52CashInvoices()
                                  ? DocumentInvoiceCashEntryState(Header.invoiceNumber)
                                  : 0;
        // States 1 and 3 count as an existing cash document. The 0 set for documents that are not
        // asked about leaves the number free.
        const bool cashDocument = cashState == 1 || cashState == 3;
        if ((DocumentFile && DocumentFile->InUseElsewhere()) || (flags & kDocSlipPrinted) != 0 ||
            cashDocument)
            dDoklad->Disable();
        if (GlobalSettings.blockDate) InpStr7->Disable();
    }
    SetFieldsByDP();
    // On a new document CheckType fixes the desk of this type; here the field is closed for a
    // stored one. The test for 0 keeps an unset setting from matching a header without a type.
    if (!IsNewDocument && Header.movementType != 0 &&
        Header.movementType == GlobalSettings.cashSaleMovementType)
        dCisFak->Disable();
    // A cash purchase whose cash-book entry exists in the accounting system stays as booked.
    if (!IsNewDocument &&
        (PeriodIsLocked() || IsOtherCashDeskLine(Header) || DocumentCashEntryExists(Header)))
        for (TInpStr* f : AllFields()) f->Disable();
    // With cashiers logged in and blocked the status bar names the document's cashier.
    if (!IsNewDocument && (GlobalSettings.cashierLoginBits & 6) == 6 && Pokladnici) {
        std::string name;
        CashierName(*Pokladnici, Header.kindWord130, "", name);
        SetStatusInfo(name);
    }
    if ((flags & kDocMarkB) != 0 && c == 6) dDoklad->Disable();
    // Site 206 shows the note without letting it be changed.
    if (DocumentNotesLocked() && NotesKept(c)) InpPozn->Disable();
    // SetFieldsByDP has done this once already, but the locks since then may have closed a field
    // whose hint is still showing.
    ShowTypeLabels();
}

void TPoriVetaA::showEvent(QShowEvent* event) {
    TEditDialog::showEvent(event);
    // The hidden fields may not keep the focus: the dialog starts in its first field.
    QWidget* focus = focusWidget();
    if (focus == nullptr || !focus->isEnabled() || !focus->isVisible()) FocusField(1);
}

void TPoriVetaA::GetData(void* record, std::size_t size) {
    // The conversion set in the constructor does the work of building the record, including the
    // storing of the note.
    TEditDialog::GetData(record, size);
}

// Prepares a field and proposes its value, while ValidCheck judges what was entered. The position
// one past the last editable field stands for the header as a whole.
bool TPoriVetaA::ValidEdit(int fieldNumber) {
    const bool bySeries = ProgramOptionOn(kOptNumberingByMovementType);
    const int numberField = bySeries ? 3 : 1;
    if (fieldNumber == kHfWarehouse && ProgramOptionOn(kOptDocumentListPerWarehouse)) {
        dSklad->ShowText(std::to_string(CurrentWarehouseNumber()));
        return false;
    }
    if (fieldNumber == (bySeries ? kHfNumber : kHfType) && IsNewDocument &&
        !ProgramOptionOn(kOptDocumentListPerWarehouse)) {
        // A sale from any warehouse (88, 89) names no warehouse of its own.
        const int t = TypedType();
        // The warehouse is reopened only while the type itself can still be changed;
        // AttachInvoice, for one, closes the type.
        if (t == kMovementMultiWarehouseCashSale || t == kMovementMultiWarehouseInvoiceSale)
            dSklad->Disable();
        else if (dDP->isEnabled())
            dSklad->Enable();
    }
    // Lines collected for an earlier pairing number are dropped. CheckPairing accepts an empty
    // number without touching the list, so they would otherwise stay with a document that no
    // longer names them.
    if (fieldNumber == kHfPairing) ReversalLines.clear();
    // An issued invoice: the next number of the type's series (or of the year).
    if (fieldNumber == kHfInvoice && TypedCharacteristic() == 4 &&
        (IsNewDocument || GlobalSettings.numberInvoicesOnCorrection) && DialogInvoice.number == 0 &&
        TextToLong(ScreenToFile(dCisFak->ScreenText())) == 0) {
        // AttachInvoice later hands this account on together with the number, so one left from an
        // earlier proposal is cleared first.
        invoiceAccount_ = 0;
        const std::int32_t proposal = ProposeDocumentInvoiceNumber(TypedType(), invoiceAccount_);
        if (proposal > 0) dCisFak->ShowText(std::to_string(proposal));
    }
    // A new document whose type keeps a delivery note (bit 8) gets its own number as the proposal:
    // document 57 proposes delivery note 57. A number already typed stays.
    if (fieldNumber == kHfDeliveryNote && IsNewDocument &&
        TextToLong(ScreenToFile(dDodLi->ScreenText())) == 0 && SeznamDP &&
        SeznamDP->HasHeaderField(TypedType(), 8)) {
        dDodLi->ShowText(std::to_string(TypedNumber()));
    }
    (void)numberField;
    if (fieldNumber == EditableFieldCount() + 1) {
        // Which new documents may take their lines from an order.
        const int t = TypedType();
        const int c = TypedCharacteristic();
        // Colons around both texts make whole codes match: a setting of 61:65 is searched as
        // :61:65:, where type 6, written :06:, is not found. The setting must therefore list its
        // types with two digits.
        const bool orderDriven = !GlobalSettings.issueSlipMovementTypes.empty() &&
                                 (":" + GlobalSettings.issueSlipMovementTypes + ":")
                                         .find(":" + IntToStrZero(t, 2) + ":") != std::string::npos;
        if (IsNewDocument && (c == 4 || c == 5 || orderDriven)) {
            // A receipt gets here only through the configured types. The button serves it for
            // orders alone, so it is off when the button means job sheets.
            if (c == 1)
                ObjednBut->setEnabled(!GlobalSettings.jobSheets);
            else
                ObjednBut->setEnabled(TypedHeaderValue() > 0 || orderDriven ||
                                      GlobalSettings.jobSheets);
        }
        // An order mark left from an earlier attempt is dropped; command 121 or an order taken
        // from the box sets it again.
        Header.flags =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(Header.flags) & ~kDocMarkB);
    }
    return TEditDialog::ValidEdit(fieldNumber);
}

// The quiet argument does not silence the errors. It skips the step for a new document that
// assigns or checks the number and rebuilds the fields, so the final check of the header does not
// replace a number the user has since changed.
bool TPoriVetaA::CheckType(bool quiet) {
    const int t = TypedType();
    if (t == 0) {
        ShowError("Zadejte druh pohybu (F4 nabídne seznam)."_kam);
        return false;
    }
    if (t == kMovementDifferenceWriteOff) {
        ShowError("DP 91 nelze pořídit !!!"_kam);
        return false;
    }
    // These types pass without a posting rule. The others need one in PostingBindings, and when no
    // bindings are loaded the listed types alone pass.
    const bool bound = t == kMovementOpeningChange || t == kMovementOpeningBalance ||
                       t == kMovementStocktaking || t == kMovementItemCancellation ||
                       t == kMovementSecondUnitDefinition || t == kMovementNameChange ||
                       t == kMovementUnpairedCentreReceipt || t == kMovementUnpairedCentreIssue ||
                       t == kMovementWholeItemTransferIssue ||
                       (PostingBindings && PostingBindings->HasDP(t));
    if (!SingleEntryBookkeeping && !bound) {
        // Says what to set up and where, not which file lacks it.
        ShowError(
            "Pohyb "_kam.str() + IntToStrZero(t, 2) +
            " nelze zaúčtovat: nemá zúčtovací předpis.\rNastavte jej v nabídce Číselníky > Zúčtovací předpis:"
            "\rdle MS materiálovou skupinu s účtem, v ní tlačítkem Účtování předpis pro pohyb "_kam
                .str() +
            IntToStrZero(t, 2) + "."_kam.str());
        return false;
    }
    if (t == kMovementCentreTransferIssue && WarehouseCount() < 2) {
        ShowError("Nelze provést převod, existuje jen jeden sklad!"_kam);
        return false;
    }
    if (!quiet && IsNewDocument) {
        if (ProgramOptionOn(kOptNumberingByMovementType) && DocumentFile) {
            // A copy carries the typed type to NextDocumentNumber, so Header keeps the one it was
            // loaded with.
            DocumentRecord h = Header;
            h.movementType = static_cast<std::uint8_t>(t);
            dDoklad->ShowText(std::to_string(DocumentFile->NextDocumentNumber(h)));
        } else if (!NumberFitsCharacteristic(TypedNumber(), TypedCharacteristic())) {
            ShowError("Číslo dokladu smí být max. 999999"_kam);
            return false;
        }
        // Must come before the fixed firm and desk below, because it may empty those fields or put
        // the number of a new partner there.
        SetFieldsByDP();
    }
    // [Global] PORIZA DP:<type>:<firm>:<invoice>: that type's firm and
    // invoice (cash desk) are fixed.
    if (t != 0 && t == GlobalSettings.cashSaleMovementType) {
        // A partner setting of 0 leaves the field open for typing, while the desk is filled in and
        // closed in either case.
        if (GlobalSettings.cashSalePartner > 0) {
            InpStr2->ShowText(std::to_string(GlobalSettings.cashSalePartner));
            InpStr2->Disable();
        }
        dCisFak->ShowText(std::to_string(GlobalSettings.cashSaleDesk));
        dCisFak->Disable();
    }
    return true;
}

// Finds a taken number early, while the user is still in the field. For a new document the final
// word is with RegisterDocument in CanClose.
bool TPoriVetaA::CheckNumber() {
    const std::int32_t number = TypedNumber();
    if (number == 0) {
        ShowError("Údaj nutno vyplnit!"_kam);
        return false;
    }
    // A stored document finds itself in the registry, so its own number must not count as taken.
    const bool unchanged = !IsNewDocument && number == Header.number;
    if (!unchanged && DocumentFile && DocumentFile->DocumentExists(number)) {
        ShowError("Doklad již existuje!"_kam);
        return false;
    }
    if (!NumberFitsCharacteristic(number, TypedCharacteristic())) {
        ShowError("Číslo dokladu smí být max. 999999"_kam);
        return false;
    }
    return true;
}

// Partner 0 is accepted as no partner. A partner made here goes straight through, without the
// tests for blocking and discount below.
bool TPoriVetaA::CheckFirm() {
    auto firm = static_cast<std::int16_t>(TextToLong(ScreenToFile(InpStr2->ScreenText())));
    if (firm == 0) return true;
    if (!PartnerExists(firm)) {
        // A number not in the register: the partner is made here and now.
        if (!NewPartnerDialog(firm)) {
            ShowErrorBox(MissingPartnerText());
            return false;
        }
        InpStr2->ShowText(std::to_string(firm));
        return true;
    }
    // Stored documents skip this part, so one whose partner has been blocked since can still be
    // edited, and its discount is not replaced.
    if (IsNewDocument) {
        PartnerRecord partner{};
        ReadPartner(firm, partner);
        if (IsPartnerBlocked(partner)) {
            ShowError("Blokováno!\rTento odběratel nelze použít!"_kam);
            return false;
        }
        // A new cash sale takes the partner's discount when slips get partner discounts.
        if (TypedCharacteristic() == 5 && (Ks3ParConfig.partnerDiscountBits & 2) != 0 &&
            Ks3ParConfig.partnerDiscountOnLines == 0)
            FaCena->ShowText(RealToStrDec(partner.discount.ToDouble(), 2));
    }
    return true;
}

std::string TPoriVetaA::MissingPartnerText() const {
    // A receipt's partner is its supplier.
    return IsReceiptMovement(TypedType()) ? "Dodavatel neexistuje"_kam.str()
                                          : "Odběratel neexistuje"_kam.str();
}

// Collects the lines to be reversed, for a new document of characteristic 3 with a pairing number
// above 0. A single match is taken without asking, several go to a pick list, and no match or no
// choice refuses the field.
bool TPoriVetaA::CheckPairing() {
    if (!IsNewDocument || TypedCharacteristic() != 3) return true;
    const std::int32_t pairing = TextToLong(ScreenToFile(dParCis->ScreenText()));
    if (pairing <= 0) return true;
    const auto found = FindPairedReceipts(pairing, TextToLong(ScreenToFile(dSklad->ScreenText())),
                                          WorkingPeriod.Month, WorkingPeriod.Year2);
    if (found.empty()) {
        ShowError("Nenalezen doklad ke stornu!"_kam);
        return false;
    }
    int chosen = 0;
    if (found.size() > 1) {
        // Several stations have a receipt of that number: the user picks one.
        std::vector<std::string> texts;
        for (const PairedReceipt& r : found)
            texts.push_back(IntToStrWidth(r.record, 5) + " " + StationTitle(r.station));
        auto* lines = new ReceiptLines(std::move(texts));
        auto* list = new PairedReceiptList(this, lines);
        list->exec();
        chosen = list->Chosen;
        // The choice has been read by now. Without the delete the list would remain a child of
        // this dialog until the dialog itself is destroyed.
        delete list;
        if (chosen < 0) {
            ShowError("Nenalezen doklad ke stornu!"_kam);
            return false;
        }
    }
    ReversalLines = CollectReceiptLines(found[static_cast<std::size_t>(chosen)], pairing,
                                        WorkingPeriod.Month, WorkingPeriod.Year2);
    return true;
}

// Judges one field by its position, and at one past the last editable field the header as a whole.
// Returning false refuses what was entered.
bool TPoriVetaA::ValidCheck(int n) {
    const bool bySeries = ProgramOptionOn(kOptNumberingByMovementType);
    const int numberField = bySeries ? kHfType : kHfNumber;
    const int typeField = bySeries ? kHfNumber : kHfType;
    const int c = TypedCharacteristic();
    if (n == typeField) {
        if (!CheckType(Quiet)) return false;
        TypeProposalLabel->hide();  // accepted: no longer a mere proposal
    }
    if (n == numberField && !CheckNumber()) return false;
    // AttachInvoice closes this field, so passing it again does not attach a second invoice.
    if (n == kHfInvoice && dCisFak->isEnabled()) {
        const std::int32_t invoice = TextToLong(ScreenToFile(dCisFak->ScreenText()));
        if (invoice < 0) {
            ShowError("Nutno zadat nezáporné číslo!"_kam);
            return false;
        }
        // Characteristic 3 needs an invoice number in both kinds of bookkeeping; characteristic 1
        // may go without it in single entry.
        if ((c == 1 || c == 3) && invoice <= 0 && !(c == 1 && SingleEntryBookkeeping)) {
            ShowError("Číslo faktury nutno vyplnit !"_kam);
            return false;
        }
        // An order taken from the order box names the customer; otherwise the invoice is attached.
        if (c == 4 && (invoice == 0 || CisObjBtn->hasFocus()) && HeaderOrder)
            InpStr2->ShowText(std::to_string(HeaderOrder->Customer()));
        else if (c == 4 && !AttachInvoice(invoice))
            return false;
    }
    if (n == kHfFirm && InpStr2->isEnabled() && !CheckFirm()) return false;
    if (n == kHfPairing && !CheckPairing()) return false;
    // Day and month are typed as one number, 1503 for 15 March, and checked against the month and
    // year of the working period.
    if (n == kHfDate) {
        const std::string error =
            HeaderDateError(static_cast<int>(TextToLong(ScreenToFile(InpStr7->ScreenText()))),
                            WorkingPeriod.Month, WorkingPeriod.Year);
        if (!error.empty()) {
            ShowError(error);
            return false;
        }
    }
    if (n == kHfPrice && FaCena->isEnabled() && !SingleEntryBookkeeping) {
        const int t = TypedType();
        // With bit 16 a cash sale's field is a discount, where 0 is a valid entry; a price of 0 is
        // refused.
        const bool discount = c == 5 && SeznamDP && SeznamDP->HasHeaderField(t, 16);
        if (!discount && StrToReal(ScreenToFile(FaCena->ScreenText())) == 0) {
            ShowError("Fakturovanou cenu nutno vyplnit!"_kam);
            return false;
        }
    }
    if (n == EditableFieldCount() + 1) {
        if (!CheckType(true)) return false;
        // With remote transfers on and outside satellite mode, a warehouse that is not local takes
        // documents of characteristic 3 alone.
        if (!SatelliteMode && BusinessConfig.remoteTransferOn &&
            !IsLocalWarehouseNo(static_cast<int>(TextToLong(ScreenToFile(dSklad->ScreenText())))) &&
            c != 3) {
            ShowError("Na vzdáleném skladu povoleno pouze storno nevyúčtovaného nákupu"_kam);
            return false;
        }
        const int t = TypedType();
        // The mark is set by the order button, and an issue must find its order now. On a refusal
        // the mark is taken back, so a later plain OK does not look for an order again.
        if ((static_cast<std::uint16_t>(Header.flags) & kDocMarkB) != 0 && IsIssueMovement(t) &&
            !OpenHeaderOrder()) {
            Header.flags =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(Header.flags) & ~kDocMarkB);
            return false;
        }
        // An order from the box is already open. Marking it only after the test above matters,
        // because OpenHeaderOrder would let go of that order and look for another.
        if (linesFromOrder_ && HeaderOrder)
            Header.flags =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(Header.flags) | kDocMarkB);
        // Lines from an order of a receipt want its supplier.
        if ((static_cast<std::uint16_t>(Header.flags) & kDocMarkB) != 0 &&
            (t == 3 || (t >= 5 && t <= 49)) &&
            TextToLong(ScreenToFile(InpStr2->ScreenText())) == 0) {
            // The supplier is wanted for types 3 and 5 to 49, not for 4. The user has to ask for
            // the order again after filling it in, as the mark is dropped.
            ShowError("Není zadán dodavatel!!!"_kam);
            Header.flags =
                static_cast<std::int16_t>(static_cast<std::uint16_t>(Header.flags) & ~kDocMarkB);
            return false;
        }
    }
    return TEditDialog::ValidCheck(n);
}

// Settles the partner, then has the invoice attached with what the fields hold. A failure in
// either call returns before DialogInvoice is set, so its number 0 keeps meaning that none is
// attached.
bool TPoriVetaA::AttachInvoice(std::int32_t number) {
    AttachedInvoice a;
    a.number = number;
    a.deliveryNote = TextToLong(ScreenToFile(dDodLi->ScreenText()));
    if (!InvoicePartnerOfDocument(a.firm)) return false;
    a.account = invoiceAccount_;
    a.movementType = TypedType();
    a.documentNumber = TypedNumber();
    if (!AttachInvoiceToDocument(a)) return false;
    DialogInvoice = a;
    // The fields are filled from the structure, since attaching may have settled the number, the
    // partner or the delivery note.
    dCisFak->ShowText(std::to_string(a.number));
    InpStr2->ShowText(std::to_string(a.firm));
    if (a.deliveryNote != 0) dDodLi->ShowText(std::to_string(a.deliveryNote));
    // The invoice was made out for this type and partner, so they may no longer change apart from
    // it.
    dDP->Disable();
    dCisFak->Disable();
    InpStr2->Disable();
    return true;
}

// Gives the partner the invoice is made out to. True with firm 0 means that none is settled yet;
// false stops the attaching.
bool TPoriVetaA::InvoicePartnerOfDocument(std::int16_t& firm) {
    firm = static_cast<std::int16_t>(TextToLong(ScreenToFile(InpStr2->ScreenText())));
    if (firm <= 0 || PartnerExists(firm)) return true;
    // The field still holds only the number a new partner would get (it
    // comes after the invoice's): the invoice's editor asks for the customer.
    if (!InpStr2->isModified()) {
        firm = 0;
        return true;
    }
    // A number typed for a partner not yet in the register: the partner is
    // made first, as leaving the field would make it, so that the invoice
    // is made out to it.
    if (NewPartnerDialog(firm)) return true;
    ShowErrorBox(MissingPartnerText() +
                 "\rFaktura se vystaví až pro odběratele z registru."_kam.str());
    return false;
}

// Registers a new document's number as the last step before closing. CheckNumber may have found it
// free, but another station can take it in the meantime; the dialog then stays open with the
// cursor on the number. A stored document is registered already.
bool TPoriVetaA::CanClose() {
    if (!IsNewDocument) return true;
    const std::int32_t number = TypedNumber();
    const std::int32_t warehouse = TextToLong(ScreenToFile(dSklad->ScreenText()));
    const auto firm = static_cast<std::int16_t>(TextToLong(ScreenToFile(InpStr2->ScreenText())));
    if (!DocumentFile || !DocumentFile->RegisterDocument(number, warehouse, firm)) {
        ShowErrorBox("Doklad již existuje!"_kam);
        CloseHeaderOrder();
        dDoklad->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Command 121 sets the mark first and then presses OK, so that ValidCheck opens the order. Command
// 122 works the other way round: the job sheet is chosen first, and OK is pressed only if there is
// one.
bool TPoriVetaA::HandleCommand(int command, std::intptr_t argument) {
    if (command == 121) {
        Header.flags =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(Header.flags) | kDocMarkB);
        OKButtonClick();
        return true;
    }
    if (command == 122) {
        if (ChooseJobSheet()) OKButtonClick();
        return true;
    }
    return TEditDialog::HandleCommand(command, argument);
}

bool TPoriVetaA::ChooseJobSheet() {
    // The sheet held so far is let go before the choice, so leaving without choosing ends with
    // none.
    CloseHeaderJobSheet();
    HeaderJobSheet = ChooseJobSheetForDocument(
        nullptr, static_cast<std::int32_t>(TextToLong(ScreenToFile(InpStr2->ScreenText()))));
    return HeaderJobSheet != nullptr;
}

// One order is held at a time: the earlier one is let go before the new one is opened, so a
// refusal leaves none. On success the partner field takes the customer of the order.
bool TPoriVetaA::OpenCustomerOrder(std::string_view key, std::int32_t firm) {
    CloseHeaderOrder();
    if (!TakeHeaderOrder(OpenCustomerOrderByNumber(ZeroPadded6Text(key), firm))) return false;
    InpStr2->ShowText(std::to_string(HeaderOrder->Customer()));
    return true;
}

// Finds the order in one of two ways: the user picks it when issue slips are paired with orders,
// otherwise it is looked up by the delivery note number and the partner. Leaving the pick without
// a choice returns false before the held order is touched.
bool TPoriVetaA::OpenHeaderOrder() {
    const auto firm = static_cast<std::int32_t>(TextToLong(ScreenToFile(InpStr2->ScreenText())));
    if (GlobalSettings.pairIssueSlipsWithOrders) {
        const std::string key = ChooseCustomerOrder(firm);
        return !key.empty() && OpenCustomerOrder(key, firm);
    }
    CloseHeaderOrder();
    return TakeHeaderOrder(
        OpenCustomerOrderByDeliveryNote(TextToLong(ScreenToFile(dDodLi->ScreenText())), firm));
}

// Takes over an order that must not be null. The refusal text is just shown; it is a Status other
// than 0 that rejects the order. It is stored in HeaderOrder before that test so that
// CloseHeaderOrder can let it go in the usual way.
bool TPoriVetaA::TakeHeaderOrder(std::unique_ptr<TReceivedOrderLink> order) {
    if (const std::string refusal = order->StatusRefusal(); !refusal.empty()) ShowErrorBox(refusal);
    HeaderOrder = std::move(order);
    if (HeaderOrder->Status != 0) {
        CloseHeaderOrder();
        return false;
    }
    return true;
}

void TPoriVetaA::EndProcs() {
    // Without OK the order is let go; with OK the list's take-in makes the
    // lines from it.
    if (result() != kModalOk) {
        CloseHeaderOrder();
        CloseHeaderJobSheet();
    }
    TEditDialog::EndProcs();
}

}  // namespace kavlen
