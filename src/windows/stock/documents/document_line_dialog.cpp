#include "windows/stock/documents/document_line_dialog.h"

#include "stock/lines/line_job.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include <functional>
#include "agendas/recipes/recipe_issue.h"
#include "agendas/small_assets/dkp_files.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/exchange_rate.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/trace_protocol.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "platform/system/regional_settings.h"
#include "sales/cash_desk/customer_display.h"
#include "stock/cards/barcode_table.h"
#include "stock/cards/card_lookups.h"
#include "stock/cards/margin_coefficients.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_index.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_file.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/documents/note_files.h"
#include "stock/lines/document_line_notes.h"
#include "stock/lines/document_line_rules.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/document_line_checks.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/order_link.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_consistency_check.h"
#include "stock/prints/label_printer.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_translation.h"
#include "windows/agendas/recipes/recipe_assignment.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/partners/line_prices.h"
#include "windows/partners/partner_picker.h"
#include "windows/partners/price_dialogs.h"
#include "windows/partners/prices/price_list_ext_dialog.h"
#include "windows/stock/documents/document_agenda_commands.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines.h"
#include "windows/stock/documents/document_order_links.h"
#include "windows/stock/documents/line_posting_flow.h"
#include "windows/stock/documents/line_price_computation.h"

namespace kavlen {

namespace {

constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 140;
constexpr int kNoteLeft = 300;
constexpr const auto& kTotalPriceHint =
    "  &F4 Lze zadat celkovou cenu a program dopočítá cenu/jedn."_win;

// Keeps a label button just left of the OK button wherever the dialog's
// layout puts OK, frames it while OK has the cursor, and shows its hint.
class OkFocusFrame : public QObject {
public:
    OkFocusFrame(TLabelButton* button, std::function<void()> hint)
        : QObject(button), button_(button), hint_(std::move(hint)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            button_->SetFocusFrame(true);
            hint_();
        } else if (event->type() == QEvent::FocusOut) {
            button_->SetFocusFrame(false);
        } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            const auto* ok = static_cast<QWidget*>(watched);
            button_->move(ok->x() - button_->width() - 4,
                          ok->y() + (ok->height() - button_->height()) / 2);
        }
        return false;
    }

private:
    TLabelButton* button_;
    std::function<void()> hint_;
};

QLabel* Label(QWidget* parent, std::string_view screenText, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(kLabelLeft, top + 3, 125, 16);
    return label;
}

QLabel* Note(QWidget* parent, int left, int top, int width, int lines, const char* name) {
    auto* note = new QLabel(parent);
    note->setGeometry(left, top + 3, width, 16 * lines);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setObjectName(QString::fromLatin1(name));
    return note;
}

// A note's stored text (CR separates lines) on the screen.
void SetNoteText(QLabel* note, std::string_view storedText) {
    if (!note) return;
    std::string screen = FileToScreen(storedText);
    for (char& c : screen)
        if (c == '\r') c = '\n';
    note->setText(ScreenToQString(screen));
}

template <class F>
F* Field(QWidget* parent, TTypItem type, int chars, int top, QLabel* label, int decimals = 0) {
    auto* field = new F(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    if (type == ioReal) field->SetRealDP(decimals);
    field->move(kFieldLeft, top);
    if (label) field->SetMyLabel(label);
    return field;
}

double RealOf(TInpStr* field) {
    if (!field) return 0;
    std::uint8_t bytes[6] = {};
    field->GetData(bytes);
    Real48 r;
    std::memcpy(&r, bytes, sizeof r);
    return r.ToDouble();
}

void ShowReal(TInpStr* field, double value) {
    if (!field) return;
    Real48 r(static_cast<long double>(value));
    std::uint8_t bytes[6];
    std::memcpy(bytes, &r, sizeof bytes);
    field->SetData(bytes);
}

// F5 in the unit price: the price typed in the foreign currency, from 0 (not
// the crowns the field holds), put into the field in crowns.
void TakeForeignPrice(TInpStr* field) {
    Real48 price;
    if (EnterForeignPrice(price)) ShowReal(field, price.ToDouble());
}

int WordOf(TInpStr* field) {
    if (!field) return 0;
    std::uint8_t bytes[2] = {};
    field->GetData(bytes);
    return bytes[0] | bytes[1] << 8;
}

void ShowWord(TInpStr* field, int value) {
    if (!field) return;
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                   static_cast<std::uint8_t>(value >> 8 & 0xFF)};
    field->SetData(bytes);
}

std::int32_t LongOf(TInpStr* field) {
    if (!field) return 0;
    std::uint8_t bytes[4] = {};
    field->GetData(bytes);
    std::int32_t v = 0;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

void ShowLong(TInpStr* field, std::int32_t value) {
    if (!field) return;
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    field->SetData(bytes);
}

int ByteOf(TInpStr* field) {
    if (!field) return 0;
    std::uint8_t b = 0;
    field->GetData(&b);
    return b;
}

void ShowByte(TInpStr* field, int value) {
    if (!field) return;
    const auto b = static_cast<std::uint8_t>(value);
    field->SetData(&b);
}

void SetOpen(TInpStr* field, bool open) {
    if (!field) return;
    if (open)
        field->Enable();
    else
        field->Disable();
}

bool HasLineField(int type, std::uint16_t bit) {
    return SeznamDP && SeznamDP->HasLineField(type, bit);
}

std::string TwoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n % 100);
}

}  // namespace

TPoriVetaB::TPoriVetaB(QWidget* owner, int movementType, int lineIndex, bool isNew, bool editLocked,
                       int modeByte)
    : TEditDialog(owner, sizeof(DocumentRecord)),
      type_(movementType),
      characteristic_(MovementCharacteristic(movementType)),
      isNew_(isNew),
      editLocked_(editLocked),
      modeByte_(modeByte) {
    std::string caption = (movementType < 10 ? "0" : "") + std::to_string(movementType) + " ";
    if (SeznamDP) caption += SeznamDP->NameOf(movementType);
    SetCaption(caption);
    SetHelpContext(624);
    if (movementType == kMovementCentreTransferIssue && LineSetDataTraced()) {
        SetDataTrace = std::make_unique<QWidget>(nullptr, Qt::Tool);
        SetDataTrace->setWindowTitle(QString::fromUtf8("Průběh SetData"));
        auto* rows = new QVBoxLayout(SetDataTrace.get());
        for (int i = 1; i <= 17; ++i) {
            auto* label = new QLabel(SetDataTrace.get());
            label->setObjectName(QStringLiteral("Label%1").arg(i));
            rows->addWidget(label);
        }
        SetDataTrace->move(0, 0);
        SetDataTrace->show();
    }
    NewRecord = isNew;
    DefaultStatusText = FileToScreen("řádek "_kam) + std::to_string(lineIndex + 1);
    const bool fj = SinglePlantMode;
    const bool sale = characteristic_ == 4 || characteristic_ == 5;
    SalePriceLocked = ReceivedSalePriceFromPriceList() &&
                      (characteristic_ == 1 || characteristic_ == 3) && SalePriceLevels() >= 1;
    RastrHla = Note(this, kLabelLeft, 4, 430, 3, "RastrHla");
    int top = 58;
    const auto next = [&top] { return (top += 28) - 28; };
    const auto label = [this, &top](std::string_view text) { return Label(this, text, top); };
    // Own production keeps field 1 for the consumption document of its
    // recipe, shown only on a line produced from a recipe issue.
    if (HasLineField(movementType, 1) || characteristic_ == 10) {
        const bool order = DPLinksOrder(movementType);
        Objedn = Field<TInpStr>(this, ioLongint, order ? 8 : 5, top,
                                label(order ? "číslo objed. :"_win : "invent.číslo :"_win));
        next();
    }
    if (movementType == kMovementCentreTransferIssue || (HasLineField(movementType, 2) && !fj)) {
        Zavod = Field<TInpStr>(this, ioWord, 2, top, label("závod        :"_win));
        next();
    }
    if (movementType == kMovementCentreTransferIssue || HasLineField(movementType, 4)) {
        Stred = Field<TInpStr>(this, ioWord, 3, top, label("středisko    :"_win));
        next();
    }
    if (HasLineField(movementType, 8) && !fj) {
        Vykon = Field<TInpStr>(this, ioWord, 3, top, label("výkon        :"_win));
        next();
    }
    if (HasLineField(movementType, 16) && !fj) {
        Stroj = Field<TInpStr>(this, ioWord, 4, top, label("stroj        :"_win));
        next();
    }
    if (HasLineField(movementType, 32)) {
        Zakaz = Field<TInpStr>(
            this, ioWord, 4, top,
            label(ItemKeyConfig.tarmekMode ? "kvalita      :"_win : "zakázka      :"_win));
        next();
    }
    if ((HasLineField(movementType, 64) && !fj) ||
        movementType == kMovementMultiWarehouseCashSale ||
        movementType == kMovementMultiWarehouseInvoiceSale) {
        Str6 = Field<TInpStr>(this, ioLongint, 5, top,
                              label(movementType == kMovementMultiWarehouseCashSale ||
                                            movementType == kMovementMultiWarehouseInvoiceSale
                                        ? "sklad        :"_win
                                        : "pozemek/stáj :"_win));
        next();
    }
    const int itemTop = top;
    SklPol = Field<TInpSklPol>(this, ioString, 15, top, label("skl. položka :"_win));
    Nova = new QPushButton(ScreenToQString("Dej &novou"_win), this);
    Nova->setObjectName(QStringLiteral("Nova"));
    Nova->setGeometry(kNoteLeft + 60, top, 100, 24);
    Nova->setFocusPolicy(Qt::NoFocus);
    Nova->hide();
    connect(Nova, &QPushButton::clicked, this, [this] { ProposeNewItem(); });
    next();
    Nazev = Field<TInpStr>(this, ioString, 30, top, label("název"_win));
    next();
    MJ = Field<TInpStr>(this, ioByte, 2, top, label("měrná jedn."_win));
    NoteMJ = Note(this, kFieldLeft + 40, top, 200, 1, "NoteMJ");
    next();
    Sazba = Field<TInpStr>(this, ioByte, 2, top, label("daňová sazba"_win));
    next();
    if (ProgramOptionOn(kOptShelfLocations) || ParamValues.shelfMode == 2 ||
        ParamValues.shelfMode == 3) {
        const int mode = ParamValues.shelfMode;
        if (mode == 2) {
            // The weight keeps the decimals typed with it; six places show
            // the largest weight its word holds (1638.3) whole.
            auto* weight = Field<TInpIntF>(this, ioWord, 6, top, label("hmotnost  xxx.x  kg"_win));
            weight->SetHmotnost(true);
            Regal = weight;
        } else {
            Regal = Field<TInpStr>(
                this, ioWord, 5, top,
                label(mode == 3 ? (ItemKeyConfig.tarmekMode ? std::string("obch.zást."_win)
                                                            : std::string("dodavatel"_win))
                                : std::string("regál"_win)));
        }
        next();
    }
    // The batch of an item (site "238"), kept as the item's detail text.
    if (LineBatchField()) {
        Sarze = Field<TInpStr>(this, ioString, 15, top, label("šarže   "_win));
        next();
    }
    const int priceDecimals = StockPriceDecimals();
    CenaJe = Field<TInpStr>(this, ioReal, 10 + (priceDecimals - 2), top,
                            label("cena/jedn.   :"_win), priceDecimals);
    // <F4> and <F5> beside the unit price: a click does what the key does there.
    const auto keyLabel = [this](const char* name, std::string_view caption, int left, int y,
                                 std::string_view hint, std::function<void()> press) {
        auto* l = new QLabel(ScreenToQString(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(left, y + 3, 34, 16);
        l->setToolTip(ScreenToQString(hint));
        TLabelButton* button = TLabelButton::CreateFor(l, std::move(press));
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        button->setToolTip(l->toolTip());
        return button;
    };
    F4L =
        keyLabel("F4L", "<F4>", kNoteLeft, top,
                 "  &F4 Lze zadat cenu vč. DPH a program ji přepočítá na cenu bez DPH"_win, [this] {
                     if (!editLocked_ && CenaJe->isEnabled()) ComputeUnitPrice(1);
                 });
    F5L = keyLabel("F5L", "<F5>", kNoteLeft + 40, top, "", [this] {
        if (!editLocked_ && CenaJe->isEnabled()) TakeForeignPrice(CenaJe);
    });
    next();
    if (HasSalePriceField()) {
        CenaPro = Field<TInpStr>(this, ioReal, 11, top, label("cena prodej. :"_win), 3);
        NoteCenaDPH = Note(this, kNoteLeft, top, 150, 1, "NoteCenaDPH");
        next();
    }
    // Categories in use: field 16 holds the line's category.
    if (UsesCategory(movementType) && movementType != kMovementSecondUnitDefinition) {
        Kategorie = Field<TInpStr>(this, ioByte, 2, top, label("kategorie    :"_win));
        next();
    }
    // Type 98 defines the card's second unit.
    if (movementType == kMovementSecondUnitDefinition) {
        MJ2 = Field<TInpStr>(this, ioByte, 2, top, label("2. měrná jed.:"_win));
        next();
    }
    // A sale may be entered in the card's second unit.
    if (sale && !UsesCategory(movementType)) {
        MJ2Prodej = Field<TInpStr>(this, ioByte, 2, top, label("2. měrná jed.:"_win));
        next();
    }
    // Received invoices with DP10_MJ2: the second unit and its coefficient.
    const bool twoUnits = GlobalSettings.twoUnitsOnReceipts && characteristic_ == 1;
    if (twoUnits) {
        MJ2_10 = Field<TInpStr>(this, ioByte, 2, top, label("2. měrná jed.:"_win));
        NoteMJ2_10 = Note(this, kFieldLeft + 40, top, 100, 1, "NoteMJ2_10");
        SetNoteText(NoteMJ2_10, "nedefinována"_kam);
    }
    if ((sale && ProgramOptionOn(kOptLineDiscounts)) || twoUnits) {
        Sleva = Field<TInpStr>(
            this, ioReal, 6, top,
            label(sale ? std::string("sleva          %"_win) : std::string("Koeficient:"_win)),
            IsReceiptMovement(movementType) ? 0 : 2);
        if (twoUnits) Sleva->move(kFieldLeft + 150, top);  // beside the note of field 17
        if (sale) {
            // The header partner's discount rates, offered beside the field.
            SlevyBox = new QComboBox(this);
            SlevyBox->setObjectName("SlevyBox");
            SlevyBox->move(kFieldLeft + 80, top);
            SlevyBox->hide();
            connect(SlevyBox, &QComboBox::activated, this,
                    [this](int index) { TakeDiscountChoice(index); });
        }
        next();
    }
    // Packaging received from or returned to a partner: the partner's type.
    if ((movementType == kMovementOpeningChange || movementType == kMovementOpeningBalance) &&
        HasPackagingMaterialGroups()) {
        OdDod = Field<TInpStr>(this, ioWord, 3, top, label("typ partnera:"_win));
        next();
    }
    Mnoz = Field<TInpStr>(this, ioReal, 12, top,
                          label(movementType == 6 ? (std::string("koruny"_win) + "       :")
                                                  : std::string("množství     :"_win)),
                          QuantityDecimals());
    NoteMnozDleMJ = Note(this, kNoteLeft, top, 150, 1, "NoteMnozDleMJ");
    next();
    if (GlobalSettings.intrastatRecords && SeznamDP &&
        SeznamDP->IsReceivedInvoiceDP(movementType)) {
        Stat = Field<TInpStr>(this, ioWord, 3, top, label("země původu  :"_win));
        next();
    }
    QLabel* korunyLabel = Label(this, std::string("koruny"_win) + "       :", top);
    KorunyLabel = korunyLabel;
    KC = new QLabel(this);
    KC->setGeometry(kFieldLeft, top + 3, 120, 16);
    KC->setObjectName(QStringLiteral("dKC"));
    NoteKC = Note(this, kNoteLeft, top, 150, 1, "NoteKC");
    next();
    if (!SingleEntryBookkeeping) {
        Md1 = Field<TInpStr>(this, ioLongint, 6, top, label("MD1/DAL1 :"_win));
        Dal1 = Field<TInpStr>(this, ioLongint, 6, top, nullptr);
        Dal1->move(kFieldLeft + 80, top);
        next();
    }
    // The card's price, balance and last issue beside the item, clear of
    // the name's characters below it.
    const int stateLeft = std::max(kNoteLeft + 60, Nazev->geometry().right() + 12);
    RastrZust = Note(this, stateLeft, itemTop, 150, 3, "RastrZust");
    Note(this, stateLeft, itemTop - 18, 240, 1, "RZust")
        ->setText(ScreenToQString("cena/jedn. konečný stav posl. výdej"_win));
    RastrHla1 = Note(this, kLabelLeft, top, 120, 3, "RastrHla1");
    RastrFaCe = Note(this, kFieldLeft, top, 120, 1, "RastrFaCe");
    NoteCenRo = Note(this, kFieldLeft, top + 16, 120, 2, "NoteCenRo");
    RastrHla2 = Note(this, kNoteLeft, top, 300, 1, "RastrHla2");
    if (characteristic_ == 1 || characteristic_ == 3)
        SetNoteText(RastrHla1, "Fakt. cena\rPřijato\rRozdíl"_kam);
    else if (characteristic_ == 4 || characteristic_ == 5 || characteristic_ == 8)
        SetNoteText(RastrHla1, "Fakt. cena "_kam);
    else
        SetNoteText(RastrHla1, "CELKEM"_kam);
    top += 50;
    if (sale && !GlobalSettings.cashDeskMode) {
        ZobrazCenu = new QPushButton(ScreenToQString("&Zobraz cenu"_win), this);
        ZobrazCenu->setObjectName(QStringLiteral("ZobrazCenu"));
        ZobrazCenu->setGeometry(kNoteLeft + 60, top, 100, 24);
        ZobrazCenu->setFocusPolicy(Qt::NoFocus);
        connect(ZobrazCenu, &QPushButton::clicked, this,
                [this] { HandleCommand(kCmShowStockPrice); });
    }
    DatumCasLbl = new QLabel(this);
    DatumCasLbl->setObjectName(QStringLiteral("DatumCasLbl"));
    DatumCasLbl->setGeometry(kLabelLeft, top + 28, 260, 16);
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusBar->addWidget(StatusPanel2, 0);
    resize(610, top + 90);
    EnsureBuilt();
    // <F4> beside OK: the unit price from a total price; framed while OK has the cursor.
    F4CelkL =
        keyLabel("F4CelkL", "<F4>", OKButton->x() - 42, OKButton->y() + 1, kTotalPriceHint, [this] {
            if (!editLocked_ && CenaJe->isEnabled()) ComputeUnitPrice(2);
        });
    OKButton->installEventFilter(
        new OkFocusFrame(F4CelkL, [this] { SetStatusInfo(ScreenToFile(kTotalPriceHint)); }));
    // Own production without field 1 keeps it hidden until a recipe line shows it.
    if (Objedn && !HasLineField(movementType, 1)) {
        Objedn->EraseItem();
        Objedn->MyLabel()->hide();
    }
    // Field 22 and the accounts are shown only.
    if (Md1) Md1->Disable();
    if (Dal1) Dal1->Disable();
    // Types 3, 91, 96 and 99 have no quantity; 43 and 83 move whole cards.
    if (movementType == kMovementRevaluation || movementType == kMovementDifferenceWriteOff ||
        movementType == kMovementItemCancellation || movementType == kMovementNameChange)
        Mnoz->EraseItem();
    if (movementType == kMovementWholeItemTransferReceipt ||
        movementType == kMovementWholeItemTransferIssue)
        Mnoz->Disable();
    // Issued invoices and cash sales hide the stock price until asked.
    if (sale) {
        CenaJe->EraseItem();
        StockPriceShown = false;
    }
    if (Stat) SetFieldLookup(FieldNumber(Stat), std::make_unique<TLookupSP>());
    // F4 in the VAT rate lists the rates of the period, beside its field
    // rather than over the item's number and name above it.
    auto rates = std::make_unique<TLookupDPH>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2, 7);
    rates->BesideField = true;
    SetFieldLookup(FieldNumber(Sazba), std::move(rates));
    ShowPriceKeyLabels();
    SetFixedPickLists();
    TranslateTexts(korunyLabel);
}

// English interface: the labels from the program's string library, padded to
// 13 characters and followed by ":". A label the library has no text for keeps
// its Czech caption; the item label is always set.
void TPoriVetaB::TranslateTexts(QLabel* korunyLabel) {
    if (IsCzechUI()) return;
    const auto of = [](TInpStr* field) { return field ? field->MyLabel() : nullptr; };
    const std::pair<int, QLabel*> labels[] = {
        {2, of(Objedn)},   {3, of(Zavod)},  {4, of(Stred)},   {5, of(Vykon)},    {6, of(Stroj)},
        {7, of(Zakaz)},    {8, of(Str6)},   {10, of(CenaJe)}, {11, of(CenaPro)}, {13, of(Mnoz)},
        {14, korunyLabel}, {15, of(Nazev)}, {16, of(MJ)},     {17, of(Sazba)},   {18, of(Regal)}};
    for (const auto& [number, label] : labels) {
        if (label == nullptr) continue;
        const std::string caption = QStringToScreen(label->text());
        const std::string text = GetProgText(23, number, caption);
        if (text != caption) label->setText(ScreenToQString(PadRight(13, text) + ":"));
    }
    if (QLabel* label = SklPol->MyLabel())
        label->setText(ScreenToQString(PadRight(13, GetProgText(8, 3, "")) + ":"));
    if (ZobrazCenu)
        ZobrazCenu->setText(
            ScreenToQString(GetProgText(23, 50, QStringToScreen(ZobrazCenu->text()))));
    if (auto* heading = findChild<QLabel*>(QStringLiteral("RZust")))
        TranslateLabel(23, 33, heading);
}

void TPoriVetaB::ShowBatch(const std::string& item) {
    std::string text = item.empty() ? std::string() : ItemSpecText(item).substr(0, 15);
    std::uint8_t stored[16] = {static_cast<std::uint8_t>(text.size())};
    std::memcpy(stored + 1, text.data(), text.size());
    Sarze->SetData(stored);
}

std::string TPoriVetaB::BatchText() const {
    std::uint8_t stored[16] = {};
    Sarze->GetData(stored);
    return StripChar('R', ' ',
                     std::string(reinterpret_cast<const char*>(stored + 1),
                                 std::min<std::size_t>(stored[0], 15)));
}

TPoriVetaB::~TPoriVetaB() {
    CloseLineOrder();
    if (customerPrices_) CustomerPriceList.reset();
    if (openedSpecs_) CloseItemSpecFile();
    if (openedBarcodes_) CloseBarcodeFile();
    if (openedItemIndex_) CloseStockItemIndex();
}

bool TPoriVetaB::ItemFieldsOpen() const {
    return (isNew_ && IsIncomingMovementRecord(Working) &&
            type_ != kMovementWholeItemTransferReceipt && !CardFound) ||
           type_ == kMovementNameChange;
}

// One line of the SetData trace: the state of field 3. Numbers 1 to 6 go to
// labels 1 to 6, numbers 8 to 17 to labels 7 to 16.
void TPoriVetaB::TraceSetData(int number) {
    if (!SetDataTrace || number == 7 || number < 1 || number > 17) return;
    static const char* const kStates[] = {"Normal", "Disabled", "Hide", "Note", "Erase"};
    std::string text = (number < 10 ? " " : "") + std::to_string(number) + ") ";
    for (std::int16_t state = 0; state < 5; ++state)
        if (FieldHasStatus(3, state)) text += kStates[state];
    const int label = number <= 6 ? number : number - 1;
    if (auto* l = SetDataTrace->findChild<QLabel*>(QStringLiteral("Label%1").arg(label)))
        l->setText(QString::fromLatin1(text));
}

void TPoriVetaB::SetData(const void* record, std::size_t size) {
    TraceSetData(1);
    std::memcpy(&Working, record, std::min(size, sizeof Working));
    // The receiving side of an item transfer (its line 2) is edited as the receipt it is.
    if ((type_ == kMovementItemTransferIssue || type_ == kMovementWholeItemTransferIssue) &&
        Working.ordinal == 2) {
        type_ -= kMovementItemTransferIssue - kMovementItemTransferReceipt;
        characteristic_ = MovementCharacteristic(type_);
    }
    // A line stamped when it was written shows the date and time of its entry.
    const std::int32_t stamp = Working.accountDal2;
    if (stamp > 999999 && LineEntryTimeShown()) {
        const UnpackedFileTime t = UnpackFileTime(stamp);
        std::tm entered{};
        entered.tm_year = t.year - 1900;
        entered.tm_mon = t.month - 1;
        entered.tm_mday = t.day;
        entered.tm_hour = t.hour;
        entered.tm_min = t.minute;
        entered.tm_sec = t.second;
        DatumCasLbl->setText(
            ScreenToQString("Doklad zapsán: "_win.str() + RegionalDateTimeText(entered)));
    } else {
        DatumCasLbl->clear();
    }
    accounts2Hidden_ = SecondAccountsHeld(Working, characteristic_);
    heldMd2_ = accounts2Hidden_ ? std::int32_t{Working.accountMd2} : 0;
    pricesWithVat_ = (Working.flags & kDocPricesWithVat) != 0;
    keepPromotion_ = (Working.flags & kDocPromotionPrice) != 0;
    ClearDocFlags(Working, kDocPromotionPrice);
    // A new invoiced line starts from a copy of the line before: not from
    // the unit and coefficient that line was entered in.
    if (isNew_ && IsInvoicedDP(type_)) Working.plotOrCategory = 0;
    Old = Working;
    if (isNew_) Old.quantity = 0.0L;
    // The document: header copy, its recapitulation, the other lines.
    if (CurrentLineList) {
        header_ = CurrentLineList->Buffer;
        std::memcpy(bases_, header_.bases, sizeof bases_);
        std::memcpy(vats_, header_.vats, sizeof vats_);
        otherLines_ = CurrentLineList->OtherLinesTotal(isNew_ ? -1 : RecordPosition);
    }
    // New lines pick their item from the list (F4); promotions count on the
    // document's date; a sale from any warehouse (88, 89) lists them all.
    if (isNew_ &&
        (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) &&
        !ItemIndex) {
        OpenStockItemIndex(false);
        openedItemIndex_ = ItemIndex != nullptr;
    }
    if (isNew_) SetItemLookup();
    // F4 in the order number: the header partner's open orders. Any number
    // may be typed (0 none, an order of another year).
    if (Objedn && isNew_ && DPLinksOrder(type_)) {
        auto orders = DocumentOrderLookup(OrderLinkKindOf(type_), Working.firm);
        orders->MustExist = false;
        orders->ShowNotFound = false;
        SetFieldLookup(FieldNumber(Objedn), std::move(orders));
    }
    ShowHeading();
    ShowLong(Objedn, Working.inventoryNumber);
    // A stored line keeps its order; the order is held while the dialog runs.
    if (Objedn && !isNew_ && DPLinksOrder(type_)) {
        Objedn->Disable();
        if (Working.inventoryNumber > 0 && OpenLineOrder("") != 0) CloseLineOrder();
    }
    loadedPlant_ = Working.costPlant;
    ShowWord(Zavod, Stat ? 0 : Working.costPlant);
    ShowWord(Stat, Working.costPlant % 1000);
    ShowWord(Stred, Working.costCentre);
    ShowWord(Vykon, Working.performance);
    ShowWord(Stroj, Working.machine);
    ShowWord(Zakaz, Working.job);
    // With categories the category stands in field 16 and field 7 shows 0.
    ShowLong(Str6,
             type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale
                 ? Working.warehouse
             : Kategorie ? 0
                         : Working.plotOrCategory);
    ShowByte(Kategorie, Working.plotOrCategory / 1000000);
    std::uint8_t item[11];
    std::memcpy(item, &Working.item, sizeof item);
    SklPol->SetData(item);
    std::uint8_t name[31];
    std::memcpy(name, &Working.name, sizeof name);
    Nazev->SetData(name);
    ShowByte(MJ, Working.unit);
    // A line kept in the second unit: field 10 the card's unit, 16 or 17 the entered one.
    if ((MJ2Prodej || MJ2_10) && LineInSecondUnit(Working)) {
        ShowByte(MJ, LineCategory(Working));
        ShowByte(IsReceiptMovement(type_) ? MJ2_10 : MJ2Prodej, Working.unit);
        ShowLong(Str6, 0);
    }
    ShowByte(Sazba, Working.vatRateCode);
    ShowWord(Regal, Working.weight);
    ShowWord(OdDod, static_cast<std::uint16_t>(Working.discount));
    if (Sarze) {
        if (!ItemSpecFile) {
            OpenItemSpecFile();
            openedSpecs_ = true;
        }
        ShowBatch(std::string(Working.item.View()));
    }
    if (MJ2) {
        // The line holds the new second unit; field 10 shows the card's unit.
        ShowByte(MJ2, Working.unit);
        Working.amount = 0.0L;
    }
    ShowReal(CenaJe, Working.unitPrice.ToDouble());
    ShowReal(CenaPro, Working.salePrice.ToDouble());
    ShowReal(Sleva, Working.discount / 100.0);
    ShowReal(Mnoz, Working.quantity.ToDouble());
    ShowLong(Md1, Working.accountMd1);
    ShowLong(Dal1, Working.accountDal1);
    KC->setText(ScreenToQString(RealToStr(static_cast<long double>(Working.amount), 12, 2)));
    // An existing line starts from its stored card; a new one from none.
    if (!isNew_ && CardFile) {
        CardFile->ReadCard(Working.item.View());
        CardFound = CardFile->Found;
        CardCopy = CardFile->Card;
        checkedItem_ = std::string(Working.item.View());
        if (MJ2) ShowByte(MJ, CardCopy.unit);
        SklPol->Disable();
        if (Str6 && (type_ == kMovementMultiWarehouseCashSale ||
                     type_ == kMovementMultiWarehouseInvoiceSale))
            Str6->Disable();
        if (CardFound && (CardCopy.flags & 0x02) != 0 && Sleva) Sleva->Disable();
    } else {
        CardFound = false;
    }
    TraceSetData(15);
    // Issued invoices and cash sales: with the customer price list on, the
    // partner's prices are collected for the new line (the price file stays
    // open for the line's price until the document agenda ends).
    if (isNew_ && (characteristic_ == 4 || characteristic_ == 5) && Working.firm != 0 &&
        GlobalSettings.customerPriceList) {
        CollectCustomerPrices(Working.firm, Working.warehouse);
        customerPrices_ = true;
    }
    if (type_ == kMovementCentreTransferIssue && Stred) Stred->Enable();
    ShowDiscountChoices();
    // Labels numbering shelves keep each shelf number of the warehouse once.
    shelfTaken_ = Old.weight;
    if (LabelUsesShelfNumbers() && CardFile)
        RebuildUsedShelfNumbers(Working.warehouse, CardFile.get());
    ApplyLineLocks();
    if (characteristic_ == 10) ApplyOwnProductionPrice(false);
    // The warehouse's cards against its documents, once a day.
    RunDailyConsistencyTest(WarehouseNumberText(Working.warehouse));
    // A new line starts from a copy of the previous one, flags and all: only
    // a stored line is one that a recipe issue made.
    if (!isNew_ && (Working.flags & kDocMarkB) != 0 && characteristic_ != 5) ShowRecipeIssueLine();
    TraceSetData(16);
    UpdateLineNotes();
    TraceSetData(17);
}

// The pick lists that do not change while the dialog runs: the units, the
// supplier of shelf mode 3, the warehouses of a sale from any warehouse and
// the material groups of the category field. They offer what F4 shows; the
// fields' own checks decide on what is typed.
void TPoriVetaB::SetFixedPickLists() {
    const auto offer = [this](TInpStr* field, std::unique_ptr<TLookupColl> list) {
        if (!field || list->Count() == 0) return;
        list->MustExist = false;
        list->ShowNotFound = false;
        SetFieldLookup(FieldNumber(field), std::move(list));
    };
    offer(MJ, std::make_unique<TLookupMJ>(false));
    if (Regal && ParamValues.shelfMode == 3 && PartnerRegister)
        offer(Regal, std::make_unique<TLookupCIF>());
    if (Str6 && isNew_ &&
        (type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale))
        offer(Str6, std::make_unique<TLookupSklad>(38, 5, 1, 4, true));
    // The groups with a name, after the line of 0 that the list always holds.
    if (auto groups = std::make_unique<TLookupMS>(true); groups->Count() > 1)
        offer(Kategorie, std::move(groups));
}

// The cost structure's list of a field as it is entered, under the plant,
// centre and performance typed so far: plants, centres (not the target
// centre of a transfer), performances, machines, plots (not the warehouse
// of a sale from any warehouse). A firm without a cost structure types what
// it has.
void TPoriVetaB::SetCostPickList(InputControl* control) {
    if (!control || !CostStructure || CostStructure->Combinations.empty()) return;
    int level = 0;
    if (control == Zavod && type_ != kMovementCentreTransferIssue)
        level = 1;
    else if (control == Stred && type_ != kMovementCentreTransferIssue)
        level = 2;
    else if (control == Vykon)
        level = 3;
    else if (control == Stroj)
        level = 5;
    else if (control == Str6 && type_ != kMovementMultiWarehouseCashSale &&
             type_ != kMovementMultiWarehouseInvoiceSale)
        level = 6;
    if (level == 0) return;
    const bool fj = SinglePlantMode;
    CostStructure->Select(fj || !Zavod ? 0 : WordOf(Zavod), Stred ? WordOf(Stred) : 0,
                          fj || !Vykon ? 0 : WordOf(Vykon));
    auto* field = dynamic_cast<TInpStr*>(control);
    auto list = std::make_unique<TLookupPodStruk>(40, level, 4);
    if (field && list->Count() > 0) SetFieldLookup(FieldNumber(field), std::move(list));
}

// Own production: the price list's purchase price of the item, when it has
// one, is the line's unit price, fixed; filling a line from its item opens
// the field otherwise.
void TPoriVetaB::ApplyOwnProductionPrice(bool filling) {
    const std::string item(Working.item.View());
    if (!CenaJe || item.empty() || !PriceListFile || editLocked_) return;
    PriceListFile->ReadItem(ItemKeyText(item));
    const double purchase = PriceListFile->Record.basePrice.ToDouble();
    if (purchase > 0 && (filling || !isNew_)) {
        Working.unitPrice = purchase;
        ShowReal(CenaJe, purchase);
        CenaJe->Disable();
    } else if (filling) {
        CenaJe->Enable();
    }
}

// A line a recipe issue made (flag 0x0800): its job and quantity stay as the
// issue left them; a produced item shows its consumption document in field 1,
// a consumption line its centre.
void TPoriVetaB::ShowRecipeIssueLine() {
    if (Zakaz) {
        Zakaz->Enable();
        Zakaz->Disable();
    }
    if (Mnoz->StatusItem() != kItemHidden) Mnoz->Disable();
    if (characteristic_ == 10 && Objedn) {
        Objedn->Enable();
        Objedn->Disable();
        Objedn->SetSizeInChars(DocumentNumberLength());
        if (QLabel* l = Objedn->MyLabel()) {
            l->setText(ScreenToQString("spotř. doklad"_win));
            l->show();
        }
    }
    if (characteristic_ == 6 && Stred) {
        Stred->Enable();
        Stred->Disable();
    }
}

const DocumentRecord& TPoriVetaB::DocumentLine() const {
    return CurrentLineList ? CurrentLineList->CurrentLine : Working;
}

void TPoriVetaB::ShowHeading() {
    const DocumentRecord& h = DocumentLine();
    std::string text = std::string("Vystaven "_kam) + TwoDigits(h.dayMonth / 100) + "." +
                       TwoDigits(h.dayMonth % 100) + "." + TwoDigits(WorkingPeriod.Year2);
    // A cash sale is a slip of its own number; its field 4 names the cash desk.
    if (characteristic_ == 5) {
        text += std::string("\rProdejka  ") + std::to_string(h.number);
        if (h.invoiceNumber > 0) text += "  pokladna " + std::to_string(h.invoiceNumber);
    } else if (characteristic_ == 1 || characteristic_ == 3 || characteristic_ == 4) {
        text += std::string("\rFaktura  ") + std::to_string(h.invoiceNumber);
    }
    if (h.firm != 0) {
        const std::string who = type_ >= 10 && type_ <= 49 ? "Dodav. " : std::string("Odběr. "_kam);
        std::string number = std::to_string(h.firm);
        if (number.size() < 4) number.insert(0, 4 - number.size(), '0');
        text += "\r" + who + number + " " + PartnerName(h.firm);
    }
    SetNoteText(RastrHla, text);
    // A document in a foreign currency: its rate, and its amount in that currency.
    if (const auto rate = InvoiceExchangeRate(header_)) {
        SetNoteText(RastrHla2, ExchangeRateLabel(rate->unitCount, rate->currency.View(),
                                                 rate->rate.ToDouble()));
        SetNoteText(KorunyLabel, StripChar('R', ' ', rate->currency.View()) + " celkem");
        // The invoiced price beside is the invoice's total in crowns.
        if (characteristic_ == 4 || characteristic_ == 5 || characteristic_ == 8)
            SetNoteText(RastrHla1, "Fakt. cena "_kam.str() + HomeCurrencyLabel);
    }
    if (characteristic_ == 1 || characteristic_ == 3 || characteristic_ == 4 ||
        characteristic_ == 5 || characteristic_ == 8)
        RastrFaCe->setText(
            ScreenToQString(RealToStr(static_cast<long double>(h.invoicedPrice), 12, 2)));
}

void TPoriVetaB::ApplyLineLocks() {
    SetItemFieldStates();
    SetUnitPriceAccess();
    const auto flags = static_cast<std::uint16_t>(Working.flags);
    LineStatusText.clear();
    if ((flags & kDocInvoiceBlocked) != 0 || IsOtherStationData())
        LineStatusText = std::string(" \x06") + (GlobalSettings.lockInvoices
                                                     ? std::string(" blokováno "_kam)
                                                     : std::string(" převedeno modemem "_kam));
    if ((flags & kDocTransferred) != 0)
        LineStatusText = std::string(" \x02") + (SingleEntryBookkeeping
                                                     ? std::string(" převedeno do KOF "_kam)
                                                     : std::string(" zúčtováno do tržeb "_kam));
    if ((flags & kDocCancelled) != 0)
        LineStatusText = std::string(" \x05") + std::string(" zrusená položka "_kam);
    SetNoteText(StatusPanel2, LineStatusText);
    const bool locked =
        editLocked_ ||
        (flags & (kDocCancelled | kDocInvoiceBlocked | kDocDependentLine | kDocTransferred)) != 0 ||
        (!isNew_ && ParamValues.lineEntrySwitch) || ReadOnlyMode != 0 ||
        (!isNew_ && type_ == kMovementNameChange) || PeriodIsLocked() ||
        (!isNew_ && SecurityRestricts(1) && modeByte_ == 0);
    if (locked || IsOtherStationData()) {
        for (InputControl* control : Inputs())
            if (auto* f = dynamic_cast<TInpStr*>(control)) f->Disable();
        // Where receipts of another station's data are priced here, the
        // unit price of such a line stays open and OK posts it.
        if (!locked && OtherStationReceiptPriceEditable() && IsReceiptMovement(type_) &&
            type_ != kMovementStocktaking && type_ != kMovementWholeItemTransferReceipt && CenaJe) {
            CenaJe->Enable();
            return;
        }
        editLocked_ = true;
        return;
    }
    // A line printed on its sales slip keeps everything from field 7 on.
    if ((flags & kDocSlipPrinted) != 0) {
        bool fromSeven = false;
        for (InputControl* control : Inputs()) {
            auto* f = dynamic_cast<TInpStr*>(control);
            if (!f) continue;
            if (f == Str6 || f == SklPol) fromSeven = true;
            if (fromSeven) f->Disable();
        }
    }
}

void TPoriVetaB::SetItemFieldStates() {
    if (type_ == 6 || type_ == kMovementAcquisitionCostUse) {
        Working.unitPrice = 1.0L;
        ShowReal(CenaJe, 1);
        if (CenaJe) CenaJe->Disable();
    }
    const bool open = ItemFieldsOpen();
    // Names come from the name look-up outside a line list when it is on.
    SetOpen(Nazev, open && !(ProgramOptionOn(kOptItemsByName) && CurrentLineList == nullptr));
    SetOpen(MJ, open);
    SetOpen(Sazba, open);
    SetOpen(Regal, open);
    SetOpen(Sarze, open);
    if (OdDod) {
        const std::string item(Working.item.View());
        if (Working.firm != 0 && !item.empty() && IsPackagingItem(LineMaterialGroup(Working), item))
            OdDod->Enable();
        else
            OdDod->EraseItem();
    }
    SetOpen(Kategorie, (isNew_ && !CardFound) || type_ == kMovementNameChange);
    if (SalePriceLocked) CenaPro->Disable();
    SetUnitFields();
    SetDiscountField();
    // An item no longer active takes no prices.
    if (CardFound && (CardCopy.flags & 1) == 0) {
        SetOpen(CenaJe, false);
        SetOpen(CenaPro, false);
        SetOpen(Sleva, false);
    }
}

// Field 18 of a sale: an item that takes no discount (card flag 0x02) keeps
// it at 0, fixed; packaging has none.
void TPoriVetaB::SetDiscountField() {
    if (!Sleva || MJ2_10 || !(characteristic_ == 4 || characteristic_ == 5)) return;
    const std::string item(Working.item.View());
    const bool packaging = !item.empty() && IsPackagingItem(LineMaterialGroup(Working), item);
    const bool noDiscount = CardFound && (CardCopy.flags & 0x02) != 0;
    if (packaging || noDiscount) {
        ShowReal(Sleva, 0);
        Working.discount = 0;
    }
    if (packaging)
        Sleva->EraseItem();
    else if (noDiscount)
        Sleva->Disable();
    else
        Sleva->Enable();
}

int TPoriVetaB::UnitMode() const {
    int ones = 0;
    if (characteristic_ == 4 || characteristic_ == 5) ones = 2;
    if (type_ == kMovementSecondUnitDefinition) ones = 1;
    if (UsesCategory(type_)) ones = 3;
    int tens = 0;
    if (MJ2_10) {
        tens = !isNew_ ? 4 : CardFound ? 5 : 6;
        if ((tens == 4 || tens == 5) && CardCopy.secondUnit == 0) tens = 7;
    }
    return tens * 10 + ones;
}

void TPoriVetaB::SetUnitFields() {
    const int tens = UnitMode() / 10;
    const bool secondUnit = CardFound && CardCopy.secondUnit != 0;
    if (MJ2Prodej) {
        if (secondUnit) {
            SetFieldLookup(FieldNumber(MJ2Prodej),
                           UnitPickList(CardCopy.unit, CardCopy.secondUnit));
            SetOpen(MJ2Prodej, isNew_ || !LineInSecondUnit(Old));
        } else {
            MJ2Prodej->EraseItem();
        }
    }
    if (!MJ2_10) return;
    switch (tens) {
        case 4:
        case 5:
            SetFieldLookup(FieldNumber(MJ2_10), UnitPickList(CardCopy.unit, CardCopy.secondUnit));
            SetOpen(MJ2_10, tens == 5);
            ShowReal(Sleva, CardCopy.coefficient.ToDouble());
            break;
        case 6:
            SetFieldLookup(FieldNumber(MJ2_10), std::make_unique<TLookupMJ>(false));
            if (ByteOf(MJ2_10) == 0) ShowByte(MJ2_10, ByteOf(MJ));
            SetOpen(MJ2_10, true);
            break;
        default:
            SetOpen(MJ2_10, false);
            break;
    }
    // Field 18 is the coefficient of a second unit defined with a new card.
    if (tens == 6)
        SetOpen(Sleva, true);
    else
        Sleva->EraseItem();
    if (Sleva->MyLabel()) Sleva->MyLabel()->setVisible(tens == 6);
    if (NoteMJ2_10) NoteMJ2_10->setVisible(!secondUnit && tens != 6);
}

int TPoriVetaB::EnteredUnit() const {
    if (MJ2_10 && MJ2_10->StatusItem() != kItemHidden) return ByteOf(MJ2_10);
    if (MJ2Prodej && MJ2Prodej->StatusItem() != kItemHidden) return ByteOf(MJ2Prodej);
    return 0;
}

void TPoriVetaB::SetUnitPriceAccess() {
    if (!CenaJe) return;
    if ((characteristic_ == 4 || characteristic_ == 5) && !StockPriceShown &&
        (Working.flags & kDocFixedPrice) == 0)
        return;
    const int t = type_;
    if ((t >= 50 && t <= 80) || (t >= 82 && t <= 92) || (t >= 94 && t <= 99))
        SetOpen(CenaJe, (Working.flags & kDocFixedPrice) != 0);
    if (t == kMovementUnpairedCentreIssue && UnpairedCentreIssuesPricedByHand() && !SatelliteMode)
        SetOpen(CenaJe, true);
    if (t == kMovementItemTransferIssue || t == kMovementStocktaking ||
        t == kMovementWholeItemTransferReceipt)
        SetOpen(CenaJe, false);
    if (StockPriceShown && CenaJe->StatusItem() == kItemHidden) CenaJe->Disable();
}

void TPoriVetaB::GetData(void* record, std::size_t size) {
    if (!editLocked_) ReadFields();
    if (CurrentLineList) CurrentLineList->NewItemCard = isNew_ && !CardFound;
    std::memcpy(record, &Working, std::min(size, sizeof Working));
}

void TPoriVetaB::ReadFields() {
    if (Objedn) Working.inventoryNumber = LongOf(Objedn);
    if (Zavod && type_ != kMovementCentreTransferIssue && !Stat)
        Working.costPlant = static_cast<std::int16_t>(WordOf(Zavod));
    // Intrastat evidence: the country replaces the centre part of offset 34.
    if (Stat)
        Working.costPlant =
            static_cast<std::int16_t>(loadedPlant_ / 1000 * 1000 + WordOf(Stat) % 1000);
    if (Stred && type_ != kMovementCentreTransferIssue)
        Working.costCentre = static_cast<std::int16_t>(WordOf(Stred));
    if (Vykon) Working.performance = static_cast<std::int16_t>(WordOf(Vykon));
    if (Stroj) Working.machine = static_cast<std::int16_t>(WordOf(Stroj));
    if (Zakaz) Working.job = static_cast<std::int16_t>(WordOf(Zakaz));
    if (Str6 && type_ != kMovementMultiWarehouseCashSale &&
        type_ != kMovementMultiWarehouseInvoiceSale)
        Working.plotOrCategory = LongOf(Str6);
    if (Kategorie)
        Working.plotOrCategory = (Str6 && type_ != kMovementMultiWarehouseCashSale &&
                                          type_ != kMovementMultiWarehouseInvoiceSale
                                      ? LongOf(Str6)
                                      : 0) +
                                 ByteOf(Kategorie) * 1000000;
    std::uint8_t item[11] = {};
    SklPol->GetData(item);
    std::memcpy(&Working.item, item, sizeof item);
    std::uint8_t name[31] = {};
    Nazev->GetData(name);
    std::memcpy(&Working.name, name, sizeof name);
    if (MJ) Working.unit = static_cast<std::uint8_t>(ByteOf(MJ));
    if (Sazba) Working.vatRateCode = static_cast<std::uint8_t>(ByteOf(Sazba));
    if (Regal) Working.weight = static_cast<std::uint16_t>(WordOf(Regal));
    if (MJ2) Working.unit = static_cast<std::uint8_t>(ByteOf(MJ2));
    Working.unitPrice = RealOf(CenaJe);
    if (CenaPro) Working.salePrice = RealOf(CenaPro);
    if (Sleva) Working.discount = static_cast<std::int16_t>(std::lround(RealOf(Sleva) * 100));
    if (OdDod && type_ == kMovementOpeningChange && OdDod->StatusItem() != kItemHidden)
        Working.discount = static_cast<std::int16_t>(WordOf(OdDod));
    if (Mnoz->StatusItem() != kItemHidden) Working.quantity = RealOf(Mnoz);
    if (MJ2Prodej || MJ2_10) {
        // A new card defines its second unit with fields 17 and 18; none
        // while field 17 keeps the card's own unit.
        if (UnitMode() / 10 == 6) {
            const bool defined = ByteOf(MJ2_10) != ByteOf(MJ) && RealOf(Sleva) > 0;
            CardCopy.unit = static_cast<std::uint8_t>(ByteOf(MJ));
            CardCopy.secondUnit = static_cast<std::uint8_t>(defined ? ByteOf(MJ2_10) : 0);
            CardCopy.coefficient = defined ? RealOf(Sleva) : 0.0;
        }
        // The packed unit and coefficient are stored anew for the entered
        // unit; a line in the card's own unit keeps none of them.
        if (!Kategorie) Working.plotOrCategory = PlotFieldValue();
        StoreLineUnits(Working, ByteOf(MJ), EnteredUnit(), CardCopy);
    }
}

std::int32_t TPoriVetaB::PlotFieldValue() const {
    if (!Str6 || type_ == kMovementMultiWarehouseCashSale ||
        type_ == kMovementMultiWarehouseInvoiceSale)
        return 0;
    return LongOf(Str6);
}

void TPoriVetaB::Say(std::string_view storedText) {
    Messages.emplace_back(storedText);
    SetStatusInfo(storedText);
}

void TPoriVetaB::ShowAmount() {
    if (type_ == kMovementRevaluation && CardFile) {
        // Measured on the stored card, an edited revaluation without its old amount.
        StockCardRecord card = CardFile->Card;
        if (!isNew_) card.receiptsValue = card.receiptsValue.ToDouble() - Old.amount.ToDouble();
        Working.amount = RevaluationAmount(Working.unitPrice.ToDouble(), card);
    } else {
        Working.amount = LineAmount(Working);
    }
    KC->setText(ScreenToQString(RealToStr(static_cast<long double>(Working.amount), 12, 2)));
    UpdateLineNotes();
}

void TPoriVetaB::UpdateLineNotes() {
    // Site 534 traces each note's update.
    const auto note = [](const char* name, const std::function<void()>& update) {
        AppendProtocol51(std::string(name) + "_MakeUpd 1");
        update();
        AppendProtocol51(std::string(name) + "_MakeUpd 2");
    };
    note("NoteZust", [this] { SetNoteText(RastrZust, NoteBalance(CardCopy, StockPriceShown)); });
    const int secondUnit = MJ2 ? ByteOf(MJ2) : CardCopy.secondUnit;
    const int unit = MJ2 ? ByteOf(MJ) : Working.unit;
    note("NoteMJ1", [&] { SetNoteText(NoteMJ, NoteUnits(unit, secondUnit)); });
    note("NoteDleMJ", [&] {
        SetNoteText(NoteMnozDleMJ,
                    NoteQuantityInUnits(Working, characteristic_, MJ2 ? unit : ByteOf(MJ),
                                        MJ2 ? secondUnit : EnteredUnit()));
    });
    note("NoteCenaDPH", [this] {
        const auto rate = InvoiceExchangeRate(header_);
        SetNoteText(NoteCenaDPH, NotePriceWithVat(Working.salePrice.ToDouble(), Working.vatRateCode,
                                                  WorkingPeriod.Month * 100 + WorkingPeriod.Year2,
                                                  pricesWithVat_, characteristic_,
                                                  rate ? std::string(rate->currency.View()) : ""));
    });
    note("NoteKC", [this] {
        const auto rate = InvoiceExchangeRate(header_);
        if (!rate) {
            SetNoteText(NoteKC, NoteAmount(Working, StockPriceShown));
            return;
        }
        // In a foreign currency the amount under "<currency> celkem" is the
        // line's sale value in it; the note gives its crowns.
        const double value = StrToReal(StripChar('B', ' ', NoteAmount(Working, false)));
        KC->setText(ScreenToQString(RealToStr(static_cast<long double>(value), 12, 2)));
        const double crowns = StockPriceShown ? Working.amount.ToDouble()
                                              : RoundMoney(ConvertToHomeByRate(rate.get(), value));
        SetNoteText(NoteKC,
                    StripChar('B', ' ', RealToStr(static_cast<long double>(crowns), 12, 2)) + " " +
                        HomeCurrencyLabel);
    });
    if (characteristic_ == 1 || characteristic_ == 3) {
        note("NoteCenRo", [this] {
            SetNoteText(NoteCenRo, NoteInvoiceDifference(DocumentLine().invoicedPrice.ToDouble(),
                                                         otherLines_, Working.amount.ToDouble()));
        });
        return;
    }
    if (characteristic_ == 4 || characteristic_ == 5 || characteristic_ == 8) {
        RunningTotal = InvoiceDocumentTotal(header_, bases_, vats_, Old, !isNew_, Working);
        // The customer display shows the same total, once for each change.
        if (RunningTotal != displayedTotal_) {
            displayedTotal_ = RunningTotal;
            if (!CustomerDisplay.program.empty()) DisplayAmount(RunningTotal);
        }
    } else
        RunningTotal = PlainDocumentTotal(otherLines_, Working.amount.ToDouble());
    RastrFaCe->setText(ScreenToQString(RealToStr(static_cast<long double>(RunningTotal), 12, 2)));
}

int TPoriVetaB::TargetWarehouse() const {
    return WordOf(Zavod) * 1000 + WordOf(Stred);
}

bool TPoriVetaB::CheckTarget() {
    if (!CheckTransferTarget(Working, TargetWarehouse())) return false;
    const std::string code = WarehouseNumberText(TargetWarehouse());
    if (FindWarehouse(code) < 0) {
        ShowErrorBox("Sklad neexistuje v seznamu skladů!"_kam);
        return false;
    }
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) {
        ShowErrorBox("Neexistuje diskový soubor skladu!"_kam);
        return false;
    }
    auto cards = std::make_unique<TStockCardFile>();
    if (!cards->InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    targetCards_ = std::move(cards);
    Working.costPlant = static_cast<std::int16_t>(WordOf(Zavod));
    Working.costCentre = static_cast<std::int16_t>(WordOf(Stred));
    return true;
}

bool TPoriVetaB::CheckSaleWarehouse() {
    const std::int32_t warehouse = LongOf(Str6);
    if (!OpenCardFileOfWarehouse(warehouse)) return false;
    if (BusinessConfig.remoteTransferOn && !SatelliteMode && !IsLocalWarehouseNo(warehouse) &&
        characteristic_ != 3) {
        ShowErrorBox("Na vzdáleném skladu povoleno pouze storno nevyúčtovaného nákupu"_kam);
        return false;
    }
    // Another warehouse: its own card of the item is checked again.
    if (warehouse != Working.warehouse) checkedItem_.clear();
    Working.warehouse = warehouse;
    return true;
}

bool TPoriVetaB::CheckItem() {
    ReadFields();
    // Types 88 and 89: an item picked from the all-warehouse list brings its warehouse.
    if ((type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) &&
        LookupChosenWarehouse != 0 && SklPol->LookedUp) {
        Working.warehouse = LookupChosenWarehouse;
        ShowLong(Str6, Working.warehouse);
        if (!OpenCardFileOfWarehouse(Working.warehouse)) return false;
    }
    // A sale from any warehouse is checked on the cards of its field 7,
    // whichever way the item field was reached.
    if ((type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) &&
        !OpenCardFileOfWarehouse(Working.warehouse))
        return false;
    std::string item(Working.item.View());
    if (item.empty()) {
        ShowErrorBox("Údaj nutno vyplnit!"_kam);
        return false;
    }
    if (!CardFile) return false;
    // The oil and packaging mode: the key begins with its region and district.
    if (ItemKeyConfig.tarmekMode && !CheckTarmekPlaceCode(ItemKeyText(item))) return false;
    // A scanned or typed barcode stands for its item.
    if (item != checkedItem_) {
        CardFile->ReadCard(item);
        if (!CardFile->Found) {
            std::string code = ScreenToFile(SklPol->ScreenText());
            if (!BarcodeFile && OpenBarcodeFile()) openedBarcodes_ = true;
            if (BarcodeFile && BarcodeToItem(code)) {
                item = code;
                Working.item.Assign(item);
                std::uint8_t stored[11];
                std::memcpy(stored, &Working.item, sizeof stored);
                SklPol->SetData(stored);
            }
        }
    }
    // The accounts come first, whenever the item is checked: a line the
    // posting rules do not post is never entered.
    if (item == checkedItem_) return AssignAccounts(CardFound ? CardCopy.materialGroup : 0);
    CardFile->ReadCard(item);
    const bool found = CardFile->Found;
    if (!AssignAccounts(found ? CardFile->Card.materialGroup : 0)) return false;
    if (!found && !CheckRoomForNewCard(CardFile->TotalRecords())) return false;
    if (!found && !SetsItemAccepted()) return false;
    if (!found) CardFile->ReadCard(item);  // the material group's look-up may have read another
    if (!CheckOpeningLine(Working, CardFile->Card, found)) return false;
    if (!CheckLineOnCard(Working, *CardFile, found, isNew_)) return false;
    if (found && !CardFile->CardIsActive()) {
        ShowErrorBox("Položka je již zrušena"_kam);
        return false;
    }
    if (!(IsIncomingMovementRecord(Working) || type_ == kMovementOpeningChange ||
          (IsOutgoingMovementRecord(Working) && found))) {
        ShowErrorBox("Položka není na skladě!"_kam);
        return false;
    }
    if (characteristic_ == 4 && !SingleEntryBookkeeping && !CheckRevenueAccount()) return false;
    if (found && !CheckItemCancellation(Working, CardFile->Card)) return false;
    if (!CheckOrderItem()) return false;
    // The same item twice on a document only warns.
    if (isNew_ && GlobalSettings.duplicateDocumentTest && CurrentLineList &&
        LinesHaveItem(CurrentLineList->Records(), item))
        Say("Položka již na dokladu existuje"_kam);
    CardFound = found;
    CardCopy = CardFile->Card;
    checkedItem_ = item;
    if (found && (isNew_ || characteristic_ != 4)) {
        std::uint8_t name[31];
        std::memcpy(name, &CardCopy.name, sizeof name);
        Nazev->SetData(name);
        Working.name = CardCopy.name.View();
        Working.unit = CardCopy.unit;
        Working.vatRateCode = CardCopy.vatCode;
        ShowByte(MJ, Working.unit);
        ShowByte(Sazba, Working.vatRateCode);
        if (Sarze) ShowBatch(item);
        if (Regal) {
            ShowWord(Regal, static_cast<std::uint16_t>(CardCopy.weight));
            Working.weight = Old.weight = static_cast<std::uint16_t>(CardCopy.weight);
            shelfTaken_ = CardCopy.weight;
        }
        if (MJ2) Working.unit = static_cast<std::uint8_t>(ByteOf(MJ2));
    }
    // A new item has no name yet: the previous line's name, which a new line
    // starts from, would otherwise become the new card's name.
    if (!found && isNew_) {
        std::uint8_t empty[31] = {};
        Nazev->SetData(empty);
        Working.name = std::string();
    }
    if (found && isNew_ && CardCopy.secondUnit != 0) {
        ShowByte(MJ2Prodej, CardCopy.unit);
        ShowByte(MJ2_10, CardCopy.unit);
    }
    if (found && isNew_) {
        ShowReal(CenaJe, CardCopy.averagePrice.ToDouble());
        if (CenaPro) ShowReal(CenaPro, ProposedSalePrice(item));
    } else if (isNew_ && SalePriceLocked) {
        // A new item too: the price cannot be typed, so none of a line before.
        ShowReal(CenaPro, ProposedSalePrice(item));
    }
    // Intrastat evidence asks the item's statistics once, for a new line.
    if (isNew_ && GlobalSettings.intrastatRecords)
        EditPriceListExt(ItemKeyText(item), UnitOfMeasureName(CardCopy.unit), false);
    SetItemFieldStates();
    SetUnitPriceAccess();
    if (characteristic_ == 10) ApplyOwnProductionPrice(true);
    if (isNew_) TakeRecipeJob(found);
    UpdateLineNotes();
    return true;
}

// The line's accounts by its movement type, material group and performance
// (the card's own group where categories choose it), shown in fields 23 and
// 24; false, after the rules' message, when no posting is defined for it.
bool TPoriVetaB::AssignAccounts(int cardGroup) {
    const bool assigned = AssignLineAccounts(Working, cardGroup);
    KeepHeldSecondAccounts();
    ShowLong(Md1, Working.accountMd1);
    ShowLong(Dal1, Working.accountDal1);
    return assigned;
}

// A cash purchase's cash document and a cash invoice's cash-book number stay
// on the line: the accounts rules would put their MD-2 account or 0 there.
void TPoriVetaB::KeepHeldSecondAccounts() {
    if (!accounts2Hidden_) return;
    Working.accountMd2 = heldMd2_;
    Working.accountDal2 = 0;
}

// An invoiced sale needs the revenue account of its item's material group.
bool TPoriVetaB::CheckRevenueAccount() {
    const int group = LineMaterialGroup(Working);
    if (group >= 1 && group <= 99 && ParamRecord().groupRevenueAccounts[group] > 0) return true;
    if (ItemSalesRevenueAccount(false, group, type_, Working.performance, Working.item.View(), 0, 0,
                                Working.warehouse, 0) > 0)
        return true;
    ShowErrorBox("Materiálová skupina "_kam.str() + std::to_string(group) +
                 " nemá tržbový účet!"_kam.str());
    return false;
}

bool TPoriVetaB::CheckJob() {
    ReadFields();
    if (!CompleteLineJob(Working.costPlant, Working.costCentre, Working.performance, Working.job))
        return false;
    SetJobLookup();  // a job created now is in the list
    return true;
}

// The jobs of the cost structure under the line's plant, centre and
// performance; a job not in the list may still be typed.
void TPoriVetaB::SetJobLookup() {
    if (!Zakaz || !CostStructure || CostStructure->Combinations.empty()) return;
    ReadFields();
    CostStructure->Select(Working.costPlant, Working.costCentre, Working.performance);
    SetFieldLookup(FieldNumber(Zakaz), std::make_unique<TLookupPodStruk>(40, 4, 4));
}

void TPoriVetaB::TakeRecipeJob(bool cardFound) {
    const int job = PrepareLineRecipeIssue(Working, characteristic_, cardFound);
    if (job < 0) return;
    Working.job = static_cast<std::int16_t>(job);
    ShowWord(Zakaz, static_cast<std::uint16_t>(job));
    if (!Zakaz) return;
    if (job > 0)
        Zakaz->Disable();
    else
        Zakaz->Enable();
}

bool TPoriVetaB::CheckUnitPrice() {
    ReadFields();
    if (!CheckLineUnitPrice(Working)) return false;
    if (CardFound)
        WarnPriceDeviation(CardFile ? CardFile->Card.averagePrice.ToDouble() : 0,
                           CardCopy.averagePrice.ToDouble(), Working.unitPrice.ToDouble());
    const int group = LineMaterialGroup(Working);
    if (IsIncomingMovementRecord(Working) && SalePriceLevels() >= 1 && !closing_ &&
        !IsPackagingMaterialGroup(group) &&
        !(Ks3ParConfig.activitiesGroup != 0 && group == Ks3ParConfig.activitiesGroup))
        UpdatePurchasePrice(group);
    ShowAmount();
    if (characteristic_ == 10) SyncOwnProductionPrice();
    return true;
}

// A receipt's price proposes the item's sale prices: the price list's
// markups, else the partner's markup on level A; the user confirms them in
// the price dialog beside the sale price.
void TPoriVetaB::UpdatePurchasePrice(int group) {
    const std::string item(Working.item.View());
    if (item.empty() || !PriceListFile) return;
    TPriceList& prices = *PriceListFile;
    const double unitPrice = Working.unitPrice.ToDouble();
    const double markup = PartnerMarkup(Working.firm);
    CardCopy.vatCode = Working.vatRateCode;
    const double vat =
        VatRateForPeriod(CardCopy.vatCode, WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    prices.ReadItem(ItemKeyText(item));
    const bool held = prices.Found;
    if (!prices.RecalculateFromMarkups(unitPrice, vat) && markup > 0)
        prices.Record.prices[0] = RoundMoney(unitPrice * (1 + markup / 100));
    std::array<double, 5> values{};
    for (std::size_t i = 0; i < 5; ++i) values[i] = prices.Record.prices[i].ToDouble();
    TInpStr* beside = CenaPro ? CenaPro : CenaJe;
    const QPoint at = beside->mapToGlobal(QPoint(beside->width() + 10, 0));
    if (!EditItemSalePrices(at.x(), at.y(), held ? kCmEdit : kCmNew, unitPrice, group, vat, values))
        return;
    prices.WritePrices(values);
    if (SalePriceLocked) {
        ShowReal(CenaPro, values[0]);
        Working.salePrice = values[0];
        UpdateLineNotes();
    }
}

// Own production: the price entered is the item's purchase price in the
// price list.
void TPoriVetaB::SyncOwnProductionPrice() {
    const std::string item(Working.item.View());
    if (item.empty() || !PriceListFile) return;
    PriceListFile->ReadItem(ItemKeyText(item));
    if (PriceListFile->Found &&
        PriceListFile->Record.basePrice.ToDouble() == Working.unitPrice.ToDouble())
        return;
    PriceListFile->WriteBasePrice(Working.unitPrice.ToDouble());
}

bool TPoriVetaB::CheckQuantity() {
    ReadFields();
    // The quantity is posted tentatively on the item's card: an item not yet
    // checked (the field skipped, a sale whose card file is not open yet) is
    // checked first.
    if ((!CardFile || std::string(Working.item.View()) != checkedItem_) && !CheckItem())
        return false;
    // Type 98: a second unit wants its coefficient, none wants 0. A line
    // without the field (a revaluation, 91, 96, 99) has no quantity to ask for.
    if (Mnoz->StatusItem() != kItemHidden &&
        !CheckLineQuantity(Working, MJ2 != nullptr && Working.unit != 0))
        return false;
    // Issues go at the stored card's average price; a return may keep the
    // price it was issued at.
    if (type_ >= 50 && type_ <= 79 && CardFile) {
        CardFile->ReadCard(Working.item.View());
        const double average = CardFile->Card.averagePrice.ToDouble();
        if (static_cast<long double>(Working.quantity) >= 0) {
            ClearDocFlags(Working, kDocFixedPrice);
            Working.unitPrice = average;
            ShowReal(CenaJe, average);
        } else {
            if (!closing_ && !ProgramOptionOn(kOptCancelWithoutStockPrice) &&
                (Working.flags & kDocFixedPrice) == 0 &&
                AskYesNo("Storno dat z minulého měsíce?"_kam))
                SetDocFlags(Working, kDocFixedPrice);
            if (average <= 0) SetDocFlags(Working, kDocFixedPrice);
        }
        SetUnitPriceAccess();
    }
    ShowAmount();
    StockCardRecord copy = CardCopy;
    if (CardFile) {
        CardFile->ReadCard(Working.item.View());
        copy = CardFile->Card;
    }
    const auto say = [this](std::string_view t) { Say(t); };
    const double balanceBefore = copy.balanceQuantity.ToDouble();
    if (!TentativeLinePost(*CardFile, copy, Old, Working, isNew_, say)) return false;
    if (!ConfirmReturnToStock(balanceBefore, copy.balanceQuantity.ToDouble())) return false;
    if (!ConfirmOrderCoverage()) return false;
    if (IsOutgoingMovementRecord(Working))
        WarnBlockedAboveBalance(Working, Old, isNew_, copy.balanceQuantity.ToDouble(), say);
    CardCopy = copy;
    UpdateLineNotes();
    if (type_ == kMovementCentreTransferIssue && targetCards_) {
        transfer_ = {MakeTransferReceipt(Working, TargetWarehouse()), targetCards_.get()};
        // The receiving side posts by the target warehouse's own rules.
        if (!AssignLineAccounts(transfer_.record, 0)) return false;
        targetCards_->ReadCard(Working.item.View());
        if (targetCards_->Found && !targetCards_->CardIsActive()) {
            ShowErrorBox("Nelze převádět na zrušenou položku"_kam);
            return false;
        }
        if (targetCards_->Found && confirmedTarget_ != Working.item.View()) {
            if (!ConfirmTransferTarget(targetCards_->Card)) return false;
            confirmedTarget_ = Working.item.View();  // OK does not ask again
        }
        StockCardRecord target = targetCards_->Card;
        if (!isNew_ && RecordPosition >= 0) {
            DocumentRecord earlier{};
            PostingDocumentFile().ReadRecordInto(RecordPosition + 1, earlier);
            ApplyMovement(*targetCards_, earlier, target, -1);
        }
        ApplyMovement(*targetCards_, transfer_.record, target, +1);
        if (!CheckCardBalance(*targetCards_, target, 40, "Přijímající sklad"_kam, say))
            return false;
    }
    if (!closing_) WarnStockLimits(CardCopy);
    if (!SetsItemAccepted()) return false;
    if (isNew_ && !CheckLineRecipeIssue(Working)) return false;
    return true;
}

// An item of the warehouse's sets group goes on a document only when an
// installed extension takes it; without one it is refused, silently.
bool TPoriVetaB::SetsItemAccepted() {
    if (!IsSetsGroupItem(Working.item.View(), Working.warehouse)) return true;
    LineEntryExtension extension{};
    return HookLineEntry(0, Working.warehouse, extension,
                         static_cast<double>(static_cast<long double>(Working.quantity)));
}

bool TPoriVetaB::ConfirmReturnToStock(double before, double after) {
    // A negative quantity on an issue puts the goods back on the card. The
    // sales issues (50 to 79) ask their own return question above, and a
    // transfer checks its receiving side; any other issue says what it will
    // do before it is posted, once for each quantity typed.
    const double quantity = static_cast<double>(static_cast<long double>(Working.quantity));
    if (quantity >= 0 || !IsIssueMovement(type_) || (type_ >= 50 && type_ <= 79) ||
        type_ == kMovementCentreTransferIssue || quantity == returnConfirmed_)
        return true;
    const auto amount = [](double v) { return StripChar('B', ' ', RealToStrDec(v, 2)); };
    if (!AskYesNo("Záporné množství vrátí zboží na sklad:\rzůstatek vzroste z "_kam.str() +
                  amount(before) + " na "_kam.str() + amount(after) + ".\rPokračovat?"_kam.str()))
        return false;
    returnConfirmed_ = quantity;
    return true;
}

void TPoriVetaB::ProposeNewItem() {
    if (!CardFile || !SklPol->isEnabled()) return;
    std::string text = ScreenToFile(SklPol->ScreenText());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!CardFile->NextFreeItemNumber(text, 10)) return;
    std::uint8_t stored[11] = {};
    stored[0] = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 10));
    std::memcpy(stored + 1, text.data(), stored[0]);
    SklPol->SetData(stored);
    SklPol->setFocus();
    FocusNextControl(true);
}

void TPoriVetaB::ShowDiscountChoices() {
    if (!SlevyBox || Working.firm == 0 || !PartnerRegister) return;
    std::uint16_t discount = 0;
    LineDiscountForPartner(Working.firm, type_, discount);  // fills the partner's list
    const std::string& choices = PartnerRegister->DiscountChoices;
    SlevyBox->clear();
    std::size_t start = 0;
    while (start < choices.size()) {
        std::size_t end = choices.find('\r', start);
        if (end == std::string::npos) end = choices.size();
        std::string line = choices.substr(start, end - start);
        std::erase(line, '\n');
        if (!line.empty()) SlevyBox->addItem(ScreenToQString(line));  // digits and a comma
        start = end + 1;
    }
    if (SlevyBox->count() == 0) return;
    SlevyBox->setCurrentIndex(0);
    SlevyBox->show();
}

void TPoriVetaB::TakeDiscountChoice(int index) {
    if (!Sleva || index < 0 || !Sleva->isEnabled()) return;
    std::string text = QStringToScreen(SlevyBox->itemText(index));
    std::replace(text.begin(), text.end(), ',', '.');
    ShowReal(Sleva, StrToReal(text));
    Working.discount = static_cast<std::int16_t>(std::lround(RealOf(Sleva) * 100));
    UpdateLineNotes();
}

bool TPoriVetaB::CheckShelfNumber() {
    const int shelf = WordOf(Regal);
    if (!LabelUsesShelfNumbers() || shelf == shelfTaken_) return true;
    ReleaseShelfNumber(shelfTaken_);
    if (!IsShelfNumberFree(shelf)) {
        TakeShelfNumber(shelfTaken_);  // the line keeps the number it had
        ShowErrorBox("Regál již existuje."_kam);
        return false;
    }
    TakeShelfNumber(shelf);
    shelfTaken_ = shelf;
    return true;
}

bool TPoriVetaB::ConfirmTransferTarget(const StockCardRecord& card) {
    const std::string text =
        "Převod na položku:"_kam.str() + "\r\r" + StripChar('A', '%', card.name.View()) + "\r" +
        RealToStr(static_cast<long double>(card.averagePrice), 14, 2) + " " + HomeCurrencyLabel +
        " / " + StripChar('B', ' ', UnitOfMeasureName(card.unit));
    return Confirm(text);
}

bool TPoriVetaB::CheckWholeRecord() {
    if (editLocked_) return true;  // viewed only: OK never posts
    const int currentMonth = ParamRecord().currentMonth;
    if (currentMonth != 0 && currentMonth != WorkingPeriod.Month && OldMonthCorrectionAsked() &&
        !AskYesNo("Oprava ve starém měsíci!\rJe to v pořádku?"_kam))
        return false;
    ReadFields();
    if (Objedn && Objedn->isEnabled() && Working.inventoryNumber <= 0 &&
        !(DPLinksOrder(type_) && Working.inventoryNumber == 0)) {
        ShowErrorBox("Zadejte číslo!"_kam);
        return false;
    }
    if (Vykon && Vykon->isEnabled() && Working.performance == 0) {
        ShowErrorBox("Výkon nesmí být nula !!!"_kam);
        return false;
    }
    if (type_ == kMovementCentreTransferIssue && !targetCards_ && !CheckTarget()) return false;
    if ((type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale) &&
        Str6 && Str6->isEnabled() && LongOf(Str6) != Working.warehouse && !CheckSaleWarehouse())
        return false;
    if ((!CardFile || std::string(Working.item.View()) != checkedItem_) && !CheckItem())
        return false;
    // An issue goes at a price, unless it is an activity (a service has no stock price).
    if (IsIssueMovement(type_)) {
        const int activities = Ks3ParConfig.activitiesGroup;
        const bool activity = activities != 0 && LineMaterialGroup(Working) == activities;
        if (!activity && static_cast<long double>(Working.unitPrice) <= 0) {
            ShowErrorBox("Zadejte cenu!"_kam);
            return false;
        }
    } else if (!CheckLineUnitPrice(Working)) {
        return false;
    }
    // The sale price is checked as its field is left, and on OK by the
    // closing check of the fields after the one left last; not here again.
    closing_ = true;  // the questions of the quantity were answered on the way
    const bool quantityAccepted = CheckQuantity();
    closing_ = false;
    if (!quantityAccepted) return false;
    // The order the line delivers is held by the dialog; the posting plans
    // its coverage with the line.
    if (DPLinksOrder(type_) && Working.inventoryNumber > 0) OpenLineOrder("");
    KeepHeldSecondAccounts();
    // Where sale lines are stamped, each carries the date, time and cashier of its entry.
    if (InvoiceLinesStamped() && (characteristic_ == 4 || characteristic_ == 5)) StampLine(Working);
    std::int32_t position = isNew_ ? -1 : RecordPosition;
    LinePosting posting{
        .line = Working,
        .old = Old,
        .isNew = isNew_,
        .recno = position,
        .predecessor = Predecessor,
        .transfer = type_ == kMovementCentreTransferIssue ? &transfer_ : nullptr,
        .order = orderLink_.get(),
        .keepPromotion = keepPromotion_,
        .offerCustomerPrice = customerPrices_ && CenaPro,
        .batch = Sarze && Sarze->isEnabled() ? std::optional(BatchText()) : std::nullopt,
        .writeItemSupplier = Regal && ParamValues.shelfMode == 3 && ItemFieldsOpen(),
    };
    if (!PostLineWithFollowUps(*CardFile, posting)) return false;
    RecordPosition = position;
    // The lines list takes the new line in at the record it was posted at.
    if (isNew_ && CurrentLineList) CurrentLineList->RecordNumber = position;
    Posted = true;
    return true;
}

bool TPoriVetaB::CheckOrderNumber() {
    std::int32_t number = LongOf(Objedn);
    if (number <= 0) {
        CloseLineOrder();
        if (isNew_) SetItemLookup();
        return number == 0;
    }
    if (!GlobalSettings.ftpMailboxOn && number < 1000000) {
        number += WorkingPeriod.Year2 * 1000000;
        ShowLong(Objedn, number);
    }
    Working.inventoryNumber = number;
    if (!GlobalSettings.ftpMailboxOn &&
        !DirExists(YearDataDir(IntToStrZero(number / 1000000 % 100, 2)))) {
        ShowErrorBox(
            "\x03Údaj je 8-mi místný; úvodní dvojčíslí je rok, pak následuje číslo objednávky. [93000021]"_kam);
        return false;
    }
    const std::string warehouse =
        type_ == kMovementMultiWarehouseCashSale || type_ == kMovementMultiWarehouseInvoiceSale
            ? std::string()
            : WarehouseNumberText(Working.warehouse);
    if (OpenLineOrder(warehouse) != 0) {
        CloseLineOrder();
        if (isNew_) SetItemLookup();
        return false;
    }
    if (isNew_) SetItemLookup();
    return true;
}

bool TPoriVetaB::CheckOrderItem() {
    if (!orderLink_ || orderLink_->Status != 0) return true;
    if (!orderLink_->FindLine(Working, isNew_)) {
        ShowErrorBox("Položka na objednávce není nebo je již vykryta"_kam);
        return false;
    }
    confirmedCoverage_ = -1;
    if (isNew_ && orderLink_->Remaining > 0 && Mnoz->StatusItem() != kItemHidden) {
        Working.quantity = orderLink_->Remaining;
        ShowReal(Mnoz, orderLink_->Remaining);
    }
    return true;
}

bool TPoriVetaB::ConfirmOrderCoverage() {
    if (!orderLink_ || orderLink_->Status != 0 || !orderLink_->Found) return true;
    const double quantity = static_cast<double>(LineStockQuantity(Working));
    // Asked once for a quantity: OK after the field was left does not ask again.
    if (quantity == confirmedCoverage_) return true;
    const double old = isNew_ ? 0.0 : static_cast<double>(LineStockQuantity(Old));
    const std::string question = orderLink_->CoverageQuestion(quantity, old);
    if (!question.empty() && !ConfirmOkCancel(question)) return false;
    confirmedCoverage_ = quantity;
    return true;
}

void TPoriVetaB::SetItemLookup() {
    const auto date =
        static_cast<std::uint16_t>(CurrentLineList ? CurrentLineList->DocumentDate : 0);
    if (orderLink_ && orderLink_->Status == 0)
        SklPol->SetLookupColl(
            std::make_unique<TLookupSklPol>(*orderLink_, Working.warehouse, date, type_));
    else
        SklPol->SetLookupColl(std::make_unique<TLookupSklPol>(date, type_));
}

int TPoriVetaB::OpenLineOrder(std::string_view warehouseText) {
    if (orderLink_ &&
        (orderLink_->Status != 0 ||
         !orderLink_->IsSameOrder(LineOrderReference(Working.inventoryNumber), Working.firm)))
        CloseLineOrder();
    if (Working.inventoryNumber <= 0) {
        CloseLineOrder();
        return 0;
    }
    if (!orderLink_) orderLink_ = OpenDocumentLineOrder(Working, isNew_);
    if (!isNew_ && orderLink_->Status == 4) orderLink_->Status = 0;
    const std::string refusal = orderLink_->CheckLinkStatus(warehouseText);
    if (!refusal.empty()) ShowErrorBox(refusal);
    return orderLink_->Status;
}

void TPoriVetaB::CloseLineOrder() {
    if (orderLink_) orderLink_->Done();
    orderLink_.reset();
}

double TPoriVetaB::ProposedSalePrice(const std::string& item) const {
    const double crowns = [&] {
        if (SalePriceLocked)
            return PriceListFile && PriceListFile->ReadItem(ItemKeyText(item))
                       ? PriceListFile->Record.prices[0].ToDouble()
                       : 0.0;
        const double average = CardCopy.averagePrice.ToDouble();
        if (characteristic_ != 4 && characteristic_ != 5) return average;
        // A sale with price levels starts empty when the price list has the item.
        if (SalePriceLevels() <= 0) return average;
        const bool held = PriceListFile && PriceListFile->ReadItem(ItemKeyText(item));
        return held || GlobalSettings.zeroLineSalesPrice ? 0.0 : average;
    }();
    // An invoice in a foreign currency is priced in it, at the invoice's rate.
    const auto rate = InvoiceExchangeRate(header_);
    return rate ? ConvertToForeignByRate(*rate, crowns) : crowns;
}

bool TPoriVetaB::HasSalePriceField() const {
    if (characteristic_ == 4 || characteristic_ == 5 || characteristic_ == 8 || SalePriceLocked)
        return true;
    // A transfer carries an order only where its lines have the order-number
    // field; a plain transfer between centres has no sale price.
    if (type_ == kMovementCentreTransferIssue)
        return HasLineField(type_, kLineInventoryNumber) ||
               (SeznamDP && SeznamDP->HasHeaderField(type_, kHeaderCashDesk));
    if (type_ >= 50 && type_ <= 59 && characteristic_ == 3)
        return ReceiptReversalIssuesTakeSalePrice();
    return type_ == kMovementUnpairedCentreIssue && UnpairedCentreIssuesTakeSalePrice();
}

int TPoriVetaB::SalePriceLevels() {
    return std::clamp(Ks3ParConfig.salesPriceLevels, 0, 5);
}

void TPoriVetaB::EnterSalePrice() {
    if (editLocked_ || !CenaPro) return;
    ReadFields();
    const int field = FieldNumber(CenaPro);
    const std::string item(Working.item.View());
    const bool held = !item.empty() && PriceListFile && PriceListFile->ReadItem(ItemKeyText(item));
    if (!held || SalePriceLevels() <= 0) {
        SetFieldLookup(field, nullptr);
        return;
    }
    const auto rate = InvoiceExchangeRate(header_);
    const int kind = rate ? 4 : (pricesWithVat_ ? 1 : 2);
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    const double vat = VatRateForPeriod(CardCopy.vatCode, period);
    // The price proposed once: while the field is still empty.
    const bool empty = IsZeroAmount(RealOf(CenaPro));
    bool promotion = false;
    const std::uint16_t date =
        CurrentLineList ? static_cast<std::uint16_t>(CurrentLineList->DocumentDate) : 0;
    const int group = LineMaterialGroup(Working);
    if (isNew_ && empty &&
        (PriceListFile->InPromotion(date) || (Group92AtPromotionPrice() && group == 92))) {
        ShowReal(CenaPro, PriceListFile->Record.prices[3].ToDouble());
        keepPromotion_ = true;
        promotion = true;
    }
    // The levels are offered; any price may still be typed.
    auto levels = NewPriceLevelLookup(kind, group, 40, 10, vat);
    levels->MustExist = false;
    SetFieldLookup(field, std::move(levels));
    if (!isNew_ || promotion || !empty) return;
    int level = -1;
    LinePriceSource source = LinePriceSource::kNone;
    if (!FillLinePrice(*this, field, Working.firm, ItemKeyText(item), level, Working.warehouse,
                       &source))
        return;
    double price = RealOf(CenaPro);
    ReadFields();
    if (InvoicedLinePricesWithoutVat() && characteristic_ == 4)
        price = PriceWithoutVat(Working.vatRateCode, price);
    // A single offered line and the customer's own price (which stands in
    // for level A) name their level from 1; the partner's or default level
    // counts from 0.
    const bool taken =
        CheckPriceLevelRate(source == LinePriceSource::kLevel ? level + 1 : level, price);
    if (taken) ShowReal(CenaPro, price);
}

bool TPoriVetaB::CheckPriceLevelRate(int level, double& price) {
    if (!SalesPriceInForeignCurrency(level)) return true;
    if (ExchangeRateSheet.rate.ToDouble() <= 0) {
        Say("Není zadán kurs!!!"_kam);
        return false;
    }
    price = RoundMoney(price);
    // Site 220: the item's margin coefficient on top.
    if (MarginCoefficientsUsed()) {
        const double k = ItemMarginCoefficient(CardCopy.markup, LineMaterialGroup(Working));
        if (k > 0) price = RoundMoney(price * k);
    }
    return true;
}

bool TPoriVetaB::CheckSalePrice() {
    ReadFields();
    double price = Working.salePrice.ToDouble();
    if (FieldLookupChosen(FieldNumber(CenaPro))) {
        if (!CheckPriceLevelRate(FieldLookupIndex(FieldNumber(CenaPro)) + 1, price)) return false;
        ShowReal(CenaPro, price);
        Working.salePrice = price;
    }
    if (!CheckLineSalePrice(price)) return false;
    // A sale at or below the stock price only warns.
    const std::string item(Working.item.View());
    const auto rate = InvoiceExchangeRate(header_);
    const double home = ConvertToHomeByRate(rate.get(), price);
    const double stock = ConvertToHomeByRate(rate.get(), Working.unitPrice.ToDouble());
    if (!item.empty())
        BelowCostWarning(
            item, [this](std::string_view t) { Say(t); }, home, stock);
    // Prices set by the price list: one of the item's levels.
    if (!item.empty() && PriceListFile && SalePriceLevels() > 0) {
        PriceListFile->ReadItem(ItemKeyText(item));
        if (!IsPriceInPriceList(price)) return false;
    }
    UpdateLineNotes();
    return true;
}

void TPoriVetaB::FieldEntered(int fieldNumber) {
    InputControl* control = InputAt(fieldNumber);
    // The cost structure's list under what the fields above hold now.
    if (!editLocked_) SetCostPickList(control);
    // Numeric item keys at site 125: the next free number on a button.
    const int keyType = ItemKeyType();
    Nova->setVisible(control == SklPol && NextFreeItemNumberButton() &&
                     (keyType == 1 || keyType == 4));
    if (control == CenaPro) EnterSalePrice();
    // The supplier price lists loaded with the price list: Ctrl+F4 lists them.
    if (control == SklPol && PriceListFile && PriceListFile->Descriptions)
        SetStatusInfo(
            " Použijte &F4 pro nápovědu všech položek; &Ctrl-F4 pro dodavatelský ceník"_kam);
    if (control == Zakaz) {
        // Site 392: linked lines and production take their job from the
        // accounting system's job list; a new production line starts without one.
        if (SiteSwitches.recipeProduction &&
            ((Working.flags & kDocMarkB) != 0 || characteristic_ == 10)) {
            if (isNew_ && characteristic_ == 10) ShowWord(Zakaz, 0);
            SetFieldLookup(fieldNumber, std::make_unique<TLookupZakaz>());
        } else if (CompletesJobList()) {
            SetJobLookup();
        }
    }
    // A write-off takes the card's value times the month's write-off coefficient.
    if (control == Mnoz && type_ == kMovementAcquisitionCostUse && !editLocked_)
        ShowReal(Mnoz, RoundMoney(static_cast<long double>(CardCopy.balanceValue) *
                                  DepreciationCoefficient));
    if (control == CenaJe && (characteristic_ == 1 || characteristic_ == 3))
        SetStatusInfo("  F4 Lze zadat cenu vč. DPH a program ji přepočítá na cenu bez DPH"_kam);
}

namespace {

// Site 534: "<text>" + the field number in 2 places + ")".
void TraceFieldCheck(const char* text, int n) {
    AppendProtocol51(text + IntToStrWidth(n, 2) + ")");
}

}  // namespace

bool TPoriVetaB::ValidEdit(int n) {
    TraceFieldCheck("ValidEdit 1 (", n);
    if (!editLocked_ && n >= 1 && n <= EditableFieldCount()) SetCostPickList(InputAt(n));
    const bool ok = TEditDialog::ValidEdit(n);
    TraceFieldCheck("ValidEdit 2 (", n);
    return ok;
}

bool TPoriVetaB::ValidCheck(int n) {
    TraceFieldCheck("ValidCheck 1 (", n);
    const bool ok = editLocked_ || CheckLineField(n);
    TraceFieldCheck("ValidCheck 2 (", n);
    TraceFieldCheck("ValidCheck 3 (", n);
    return ok;
}

bool TPoriVetaB::CheckLineField(int n) {
    bool ok = true;
    if (n > EditableFieldCount()) {
        ok = CheckWholeRecord();
    } else {
        InputControl* control = InputAt(n);
        if (control == Objedn && DPLinksOrder(type_))
            ok = CheckOrderNumber();
        else if (control == Stred && type_ == kMovementCentreTransferIssue)
            ok = CheckTarget();
        if (ok && control == Stred && characteristic_ == 7 &&
            DkpItemInUse(WordOf(Zavod), WordOf(Stred), Working.headerValue,
                         Objedn ? LongOf(Objedn) : 0))
            ShowError("Položka DKP již existuje"_kam);  // a warning only
        else if (control == Str6 && (type_ == kMovementMultiWarehouseCashSale ||
                                     type_ == kMovementMultiWarehouseInvoiceSale))
            ok = CheckSaleWarehouse();
        else if (control == Zakaz && CompletesJobList())
            ok = CheckJob();
        else if (control == SklPol)
            ok = CheckItem();
        else if (control == MJ || control == MJ2)
            ok = (ReadFields(), UpdateLineNotes(), true);
        else if (control == Regal && !CheckShelfNumber())
            ok = false;
        else if (control == Regal && ParamValues.shelfMode == 3 && !ItemKeyConfig.tarmekMode) {
            // Shelf mode "dodavatel": no supplier or an existing partner.
            const int supplier = WordOf(Regal);
            ok = supplier == 0 || PartnerExists(supplier);
            if (!ok) ShowErrorBox("Odběratel neexistuje"_kam);
        } else if (control == Vykon) {
            ok = WordOf(Vykon) != 0;
            if (!ok) ShowErrorBox("Výkon nesmí být nula !!!"_kam);
        } else if (control == CenaJe)
            ok = CheckUnitPrice();
        else if (control == CenaPro)
            ok = CheckSalePrice();
        else if (control == MJ2Prodej || control == MJ2_10) {
            ReadFields();
            ShowAmount();
        } else if (control == Sleva) {
            ok = CheckLineDiscount(Working, RealOf(Sleva), UnitMode() / 10 == 6);
            if (ok) UpdateLineNotes();
        } else if (control == Mnoz)
            ok = CheckQuantity();
    }
    return ok && TEditDialog::ValidCheck(n);
}

void TPoriVetaB::ToggleStockPrice() {
    if (!CenaJe) return;
    StockPriceShown = !StockPriceShown;
    if (StockPriceShown)
        CenaJe->Disable();
    else
        CenaJe->EraseItem();
    ShowPriceKeyLabels();
    UpdateLineNotes();
}

void TPoriVetaB::ShowPriceKeyLabels() {
    const bool shown = CenaJe && CenaJe->isVisibleTo(this);
    for (TLabelButton* b : {F4L, F5L, F4CelkL})
        if (b) b->setVisible(shown);
}

void TPoriVetaB::ComputeUnitPrice(int mode) {
    ReadFields();
    double price = 0;
    if (!ComputeLinePrice(mode, price, Working.vatRateCode, Working.quantity.ToDouble())) return;
    ShowReal(CenaJe, price);
    Working.unitPrice = price;
    ShowAmount();
}

bool TPoriVetaB::HandleCommand(int command) {
    switch (command) {
        case kCmShowOrder:
            if (Objedn && LongOf(Objedn) > 0 && orderLink_ && orderLink_->Status == 0) {
                const StockCardRecord saved = CardFile ? CardFile->Card : StockCardRecord{};
                ShowOrderLines(*orderLink_);
                if (CardFile) CardFile->Card = saved;
            }
            return true;
        case kCmOpenName:
            if (isNew_ && IsReceiptMovement(type_) && !editLocked_) Nazev->Enable();
            return true;
        case kCmReopenLine:
            // Only the reserved mode reopens a line printed on its slip.
            if ((Working.flags & kDocSlipPrinted) != 0 &&
                (Working.flags & kDocDependentLine) == 0 && !IsOtherStationData() && ReservedMode &&
                !PeriodIsLocked()) {
                SetOpen(CenaPro, true);
                SetOpen(Mnoz, true);
            }
            return true;
        case kCmShowStockPrice:
            ToggleStockPrice();
            return true;
        default:
            return false;
    }
}

bool TPoriVetaB::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QWidget* focus = focusWidget();
    if (key == Qt::Key_F9 && mods == Qt::ShiftModifier) return HandleCommand(kCmReopenLine);
    if (mods != Qt::NoModifier) return TEditDialog::FormKeyDown(event);
    if (key == Qt::Key_F3) return HandleCommand(kCmOpenName);
    if (key == Qt::Key_F2 && focus == Objedn) return HandleCommand(kCmShowOrder);
    if (CenaJe && focus == CenaJe && !editLocked_) {
        if (key == Qt::Key_F4) {
            ComputeUnitPrice(1);
            return true;
        }
        if (key == Qt::Key_F5) {
            TakeForeignPrice(CenaJe);
            return true;
        }
    }
    if (key == Qt::Key_F4 && focus == OKButton && CenaJe && !editLocked_) {
        ComputeUnitPrice(2);
        return true;
    }
    return TEditDialog::FormKeyDown(event);
}

}  // namespace kavlen
