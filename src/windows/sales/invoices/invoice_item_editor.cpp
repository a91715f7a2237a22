/*
 * Edits the text message and the item lines of an invoice or sales slip. The message is a chain of
 * text records in the document file, read into a memo and written back over the records it had.
 * RunItemWindow shows the items of a TSeznamPOL through TInvoiceItemLines, which holds empty
 * placeholders and draws its text from that list. An edited line is taken out of the list, passed
 * through TEditPOL and put back. In the dialog ToFields must run before FromFields, because it
 * keeps the whole record in line_ and the material group in group_, and both are needed to rebuild
 * the line.
 */
#include "windows/sales/invoices/invoice_item_editor.h"

#include "base/messages/ui_language.h"
#include "ui/screen/ui_translation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/item_keys.h"
#include "core/program/param_record.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/system/regional_settings.h"
#include "sales/invoices/cashier_ownership.h"
#include "sales/invoices/invoice_items.h"
#include "stock/cards/card_lookups.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

// --- the message

std::vector<std::string> ReadInvoiceMessage(std::int32_t head, std::vector<std::int32_t>& records) {
    // Follows the chain of text records from head. The numbers visited go to the caller so that
    // WriteInvoiceMessage can use the same records again.
    std::vector<std::string> lines;
    records.clear();
    if (!DocumentFile) return lines;
    std::int32_t n = head;
    // A head at or past the end of the file counts as no message.
    if (n >= DocumentFile->RecordCount()) n = -1;
    // The line limit also ends a chain that links back into itself.
    while (n >= 0 && n < DocumentFile->RecordCount() &&
           static_cast<int>(lines.size()) < kMessageLines) {
        // The number is noted before the read, because ReadTextLine moves n on to the next record
        // of the chain.
        records.push_back(n);
        lines.push_back(DocumentFile->ReadTextLine(n));
    }
    return lines;
}

// Returns the new head of the chain, or -1 for no message. The caller has to store it, as nothing
// here changes the invoice.
std::int32_t WriteInvoiceMessage(const std::vector<std::string>& input,
                                 const std::vector<std::int32_t>& records) {
    std::vector<std::string> lines;
    // Lines past kMessageLines are dropped.
    for (std::size_t i = 0; i < input.size() && i < kMessageLines; ++i) {
        std::string text = input[i];
        while (!text.empty() && text.back() == ' ') text.pop_back();
        if (text.size() > kMessageWidth) text.resize(kMessageWidth);
        lines.push_back(text);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // A message with no text writes nothing: its old records stay in the file as they were, and
    // only the returned -1 detaches them.
    if (lines.empty() || !DocumentFile) return -1;
    DocumentFile->BeginUpdate();
    std::vector<std::int32_t> numbers;
    // Old records are used first and further lines get numbers from the end of the file. With
    // records 40 and 41, four lines and 500 records in the file, the numbers are 40, 41, 500, 501,
    // and the writing order is 501, 500, 41, 40.
    std::int32_t end = DocumentFile->RecordCount();
    for (std::size_t i = 0; i < lines.size(); ++i)
        numbers.push_back(i < records.size() ? records[i] : end++);
    // New records first, from the last, so that a link never points at a
    // record not yet written; then the reused ones.
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (i < records.size()) continue;
        DocumentFile->WriteTextLine(numbers[i], lines[i],
                                    i + 1 < lines.size() ? numbers[i + 1] : -1);
    }
    // When the message has become shorter, the last line left gets link -1. With records 40, 41,
    // 42 and one line, 40 is rewritten as the end of the chain, while 41 and 42 are not touched.
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (i >= records.size()) continue;
        DocumentFile->WriteTextLine(numbers[i], lines[i],
                                    i + 1 < lines.size() ? numbers[i + 1] : -1);
    }
    DocumentFile->EndUpdate();
    return numbers.front();
}

// Head changes only after OK, and true means that the head or the text differs from before. Cancel
// leaves both the file and head alone.
bool EditInvoiceMessage(std::int32_t& head) {
    std::vector<std::int32_t> records;
    const std::vector<std::string> lines = ReadInvoiceMessage(head, records);
    auto* dialog = new TDialogSet(nullptr, 0);
    dialog->SetCaption("Zpráva pro příjemce"_kam);
    dialog->resize(640, 260);
    auto* memo = new TdvrMemo(dialog);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->SetLineWidth(kMessageWidth);
    memo->SetLineCount(kMessageLines);
    memo->setGeometry(10, 10, 620, 190);
    QString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += QLatin1Char('\n');
        // The file and the memo use different code pages, so each line is converted here and back
        // again when the dialog finishes.
        text += ScreenToQString(ConvertCP(lines[i], FileCodePage, ScreenCodePage));
    }
    memo->setPlainText(text);
    std::vector<std::string> edited;
    // The text is copied out while the dialog is finishing, so nothing after ExecuteDialog has to
    // touch the memo.
    QObject::connect(dialog, &QDialog::finished, [&edited, memo](int result) {
        if (result != kModalOk) return;
        for (const std::string& line : memo->Lines())
            edited.push_back(ConvertCP(line, ScreenCodePage, FileCodePage));
    });
    if (ExecuteDialog(dialog) != kModalOk) return false;
    // Runs on OK even when the text is the same; the chain is then rewritten in its own records
    // and keeps its head.
    const std::int32_t newHead = WriteInvoiceMessage(edited, records);
    const bool changed = newHead != head || edited != lines;
    head = newHead;
    return changed;
}

// --- values

double ItemCoefficient(const DocumentRecord& line) {
    // In a second-unit line the last six decimal digits of plotOrCategory hold the coefficient in
    // hundredths: 3000250 gives 250, so 2.5. Other lines count as 1, since the field holds
    // something else there.
    if (!LineInSecondUnit(line)) return 1;
    return (line.plotOrCategory % 1000000) / 100.0;
}

// Gives the value of a line in one of two ways that can differ by small amounts. For price 12.34,
// discount 7 % and quantity 100, recomputing the price gives 11.4762, rounded to 11.476, and a
// value of 1147.60. Otherwise the discount is taken from the total: 1234.00 less 86.38 is 1147.62.
double ItemNoteValue(double price, double discountPercent, double quantity, double coefficient,
                     bool recomputePrice) {
    // The converted quantity is rounded before it meets the price, so both ways start from the
    // same figure.
    const double q = RoundMoney(quantity * coefficient);
    if (recomputePrice) {
        const double after = std::round(price * (1 - discountPercent / 100) * 1000) / 1000;
        return RoundMoney(after * q);
    }
    const double value = RoundMoney(price * q);
    return RoundMoney(value - RoundMoney(value * discountPercent / 100));
}

// --- the item dialog

namespace {

// Number of leading characters of an item key that form its material group.
constexpr int kGroupWidth = 2;

// With groups kept per item the field holds 13 characters, because the other 2 of the 15 are the
// group shown beside it.
int ItemCodeWidth(bool groupPerItem) {
    return groupPerItem ? 13 : 15;
}

// The dialog's buffer is InvoiceItemFields with field 3 in `width`
// characters: the bytes after the code move up or down with it.
constexpr std::size_t kCodeAt = offsetof(InvoiceItemFields, code);
// In the struct the code takes a length byte and 15 characters. With a 13-character field
// everything after the code therefore lies two bytes earlier in the dialog's buffer than in the
// struct.
constexpr std::size_t kAfterCode = kCodeAt + sizeof(ShortString<15>);

void FieldsToBuffer(const InvoiceItemFields& f, int width, std::uint8_t* buffer) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&f);
    std::memcpy(buffer, bytes, kCodeAt);
    ShortString<15> code;
    // The code is cut to the field's width before copying, so that its length byte cannot claim
    // more characters than the buffer has room for.
    code.Assign(f.code.View().substr(0, static_cast<std::size_t>(width)));
    std::memcpy(buffer + kCodeAt, &code, static_cast<std::size_t>(width) + 1);
    std::memcpy(buffer + kCodeAt + static_cast<std::size_t>(width) + 1, bytes + kAfterCode,
                sizeof f - kAfterCode);
}

void BufferToFields(const std::uint8_t* buffer, int width, InvoiceItemFields& f) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(&f);
    std::memcpy(bytes, buffer, kCodeAt);
    // The length byte is limited to the field's width; a larger one would read the following
    // fields as part of the code.
    const std::size_t length = std::min<std::size_t>(buffer[kCodeAt], width);
    f.code.Assign(std::string_view(reinterpret_cast<const char*>(buffer + kCodeAt + 1), length));
    std::memcpy(bytes + kAfterCode, buffer + kCodeAt + static_cast<std::size_t>(width) + 1,
                sizeof f - kAfterCode);
}

// F4 on the item code: the cards of the current warehouse. With material
// groups kept per item the picked key goes into the field without its
// group, which the dialog takes over, and a typed code is looked for with
// the dialog's group in front.
class TLookupInvoiceItem : public TLookupSklPol {
public:
    TLookupInvoiceItem(bool groupPerItem, const std::string& group,
                       std::function<void(std::string)> picked)
        : TLookupSklPol(0, 0),
          groupPerItem_(groupPerItem),
          group_(group),
          picked_(std::move(picked)) {}
    // The text put into the field is the key without its group and without trailing blanks, in the
    // screen's code page.
    void GetKeyText(std::int32_t index, std::string& text) override {
        if (!groupPerItem_) return TLookupSklPol::GetKeyText(index, text);
        std::string code = ItemKeyText(ItemOfLine(index));
        code.erase(0, std::min<std::size_t>(code.size(), kGroupWidth));
        while (!code.empty() && code.back() == ' ') code.pop_back();
        text = FileToScreen(code);
    }
    void Locate(std::string_view text) override { TLookupSklPol::Locate(WithGroup(text)); }
    bool CheckKey(std::string_view text) override {
        return TLookupSklPol::CheckKey(WithGroup(text));
    }
    // The group is handed to the dialog before the base class finishes the selection. Without it
    // the shortened code in the field would be joined to the previous group and name another card.
    void AfterSelect(std::int32_t& index) override {
        if (groupPerItem_) picked_(ItemKeyText(ItemOfLine(index)).substr(0, kGroupWidth));
        TLookupSklPol::AfterSelect(index);
    }

private:
    // The group is kept in the file's code page and the typed text is in the screen's, so the
    // group is converted before they are joined.
    std::string WithGroup(std::string_view text) const {
        return groupPerItem_ ? FileToScreen(group_) + std::string(text) : std::string(text);
    }
    bool groupPerItem_;
    // A reference to the dialog's own group, so that a group changed after this look-up was made
    // is used at once. The dialog's string must outlive the look-up.
    const std::string& group_;
    std::function<void(std::string)> picked_;
};

}  // namespace

// Builds the fields and look-ups without any line; the values and the closing of fields come
// later, when Conversion calls ToFields for a record.
TEditPOL::TEditPOL(QWidget* owner, const TSeznamPOL& list, bool salesSlip)
    : TEditDialog(owner, kDialogBufferSize),
      list_(list),
      groupPerItem_(MaterialGroupStorage() == 1) {
    using namespace codelist_dialog;
    std::string caption = salesSlip ? "Položka prodejky"_kam.str() : "Položka faktury"_kam.str();
    if (!IsCzechUI())
        caption = ScreenToFile(GetProgText(18, salesSlip ? 2 : 1, FileToScreen(caption)));
    SetCaption(caption);
    resize(520, 520);
    struct Spec {
        const char* label;
        TTypItem type;
        int chars;
        int decimals;
    };
    const int qd = ProgramOptionOn(kOptQuantity3Decimals) ? 3 : 2;
    // The position in this table is the field number used everywhere else, counted from 1: "Sklad"
    // is 2, "Var. symbol" is 17. Inserting a row shifts the numbers in ToFields, ValidCheck and
    // the look-ups, and the order must match InvoiceItemFields.
    const Spec inputs[] = {{"Doklad číslo", ioLongint, 6, 0},
                           {"Sklad", ioLongint, 6, 0},
                           {"Položka", ioString, ItemCodeWidth(groupPerItem_), 0},
                           {"Název položky", ioString, 30, 0},
                           {"Měrná jednotka", ioByte, 2, 0},
                           {"Sazba DPH", ioByte, 2, 0},
                           {"Cena/jednotku", ioReal, 11, 2},
                           {"Sleva", ioReal, 6, 2},
                           {"Množství", ioReal, 13, qd},
                           {"MD/DAL", ioLongint, 6, 0},
                           {"", ioLongint, 6, 0},
                           {"Závod, střed.", ioInteger, 2, 0},
                           {"", ioInteger, 3, 0},
                           {"Výkon", ioInteger, 3, 0},
                           {"Stroj", ioInteger, 4, 0},
                           {"Zakázka", ioInteger, 4, 0},
                           {"Var. symbol", ioString, 10, 0}};
    int top = 10;
    // English interface: the labels from the program's string library, group
    // 25 numbered in field order, the caption from group 18.
    int labelNumber = 0;
    // A row with an empty label gets no label of its own and uses up no label number. The numbers
    // therefore fall behind the fields: label 11 belongs to field 12 and label 12 to field 14.
    for (const Spec& s : inputs) {
        QLabel* label =
            *s.label ? Label(this, ConvertCP(s.label, 2, ScreenCodePage), top) : nullptr;
        if (label != nullptr) TranslateLabel(25, ++labelNumber, label);
        TInpStr* field = Field(this, s.type, s.chars, 150, top, label);
        if (s.decimals) field->SetRealDP(s.decimals);
        Fields.push_back(field);
        top += 26;
    }
    SetFieldLookup(6, std::make_unique<TLookupDPH>(list.VatPeriod, 7));
    SetCostLookups();
    // F4 on the item code lists the cards of the current warehouse, made
    // anew on entry since field 2 may have opened another warehouse's cards.
    SetFieldLookupProc(3, [this](TInpStr& field, int mode) {
        if (mode == 0 && !field.LookupColl() && CardFile)
            field.SetLookupColl(std::make_unique<TLookupInvoiceItem>(
                groupPerItem_, group_, [this](std::string group) { SetMaterialGroup(group); }));
    });
    TInpStr* code = Fields[2];
    MatSk = new QLabel(this);
    MatSk->setObjectName(QStringLiteral("MatSk"));
    MatSk->setGeometry(code->x() + code->width() + 8, code->y() + 3, 40, 16);
    MatSk->setVisible(groupPerItem_);
    ValueNote = Label(this, "K o r u n y"_win, top);
    ValueNote->resize(300, 16);
    // Price, discount and quantity recompute the displayed value at each change of their text,
    // before the field is left.
    for (int n : {7, 8, 9})
        connect(Fields[static_cast<std::size_t>(n - 1)], &QLineEdit::textChanged, this,
                [this] { UpdateValue(); });
    EnsureBuilt();
    // Direction 1 fills the buffer from the record, and any other value reads it back. Both ways
    // must use the width that field 3 was built with, or the fields behind the code are read from
    // the wrong bytes.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto* line = static_cast<DocumentRecord*>(record);
        const int width = ItemCodeWidth(groupPerItem_);
        InvoiceItemFields f{};
        if (direction == 1) {
            ToFields(*line, f);
            FieldsToBuffer(f, width, buffer);
        } else {
            BufferToFields(buffer, width, f);
            FromFields(f, *line);
        }
    };
}

// Pads the group to exactly two characters, so that a code joined to it starts at the third
// position of the key even when the group is shorter.
void TEditPOL::SetMaterialGroup(std::string group) {
    group_ = PadRightCh(group.substr(0, kGroupWidth), kGroupWidth, ItemKeyPadChar());
    MatSk->setText(ScreenToQString(FileToScreen(group_)));
}

// Puts together again what ToFields split: with groups per item, group "12" and code "ABC" make
// the key from "12ABC".
std::string TEditPOL::StoredItemKey(std::string_view code) const {
    return ItemKeyFromText(groupPerItem_ ? group_ + std::string(code) : std::string(code));
}

// Fills the fields from a line and then closes or hides those its state does not allow to change.
// The dialog is bound to this one record from here on.
void TEditPOL::ToFields(const DocumentRecord& r, InvoiceItemFields& f) {
    // The full record is kept because FromFields starts from it and ApplyVariableSymbolRule,
    // called below, judges the line by it.
    line_ = r;
    f = InvoiceItemFields{};
    f.document = r.number;
    f.warehouse = r.warehouse;
    const std::string key = ItemKeyText(r.item.View());
    SetMaterialGroup(groupPerItem_ ? key.substr(0, std::min<std::size_t>(key.size(), kGroupWidth))
                                   : std::string());
    // The start is limited to the key's length, since substr throws when it begins past the end; a
    // key of one character gives an empty code.
    f.code.Assign(groupPerItem_ ? key.substr(std::min<std::size_t>(key.size(), kGroupWidth)) : key);
    f.name = r.name;
    f.unit = r.unit;
    f.vatCode = r.vatRateCode;
    f.price = r.salePrice;
    // The record holds the discount in hundredths of a percent: 1250 is shown as 12.5.
    f.discount = r.discount / 100.0;
    f.quantity = r.quantity;
    // The receivables account comes from the list and is for display; FromFields does not store
    // it.
    f.receivables = list_.ReceivablesAccount;
    f.revenue = ItemSalesRevenueAccount(
        IsOwnInvoiceItemRecord(r), LineMaterialGroup(r), r.movementType, r.performance,
        r.item.View(), list_.RevenueAccount, r.accountDal1, r.warehouse, list_.PartnerCode);
    f.plant = r.costPlant;
    f.centre = r.costCentre;
    f.performance = r.performance;
    f.machine = r.machine;
    f.job = r.job;
    // Four digits from kindWord130 and six from plotOrCategory: 1234 and 56789 give "1234056789".
    // Lines that are not own items show ten zeros, as these record fields mean something else
    // there.
    f.variableSymbol.Assign(IsOwnInvoiceItemRecord(r)
                                ? IntToStrZero(r.kindWord130, 4) +
                                      IntToStrZero(r.plotOrCategory % 1000000, 6)
                                : std::string("0000000000"));
    Coefficient = ItemCoefficient(r);
    DisableField(1);
    DisableField(10);
    if (!ProgramOptionOn(kOptLineDiscounts)) {
        ClearField(8);
        DisableField(8);
    }
    if (list_.ProForma)
        for (int n = 10; n <= 17; ++n) DisableField(n);
    // A line that is a stock movement keeps its warehouse, item, quantity and revenue account.
    // FromFields likewise leaves the item key of such a line alone.
    if ((r.flags & kDocMovement) != 0)
        for (int n : {2, 3, 9, 11}) DisableField(n);
    if (LineInSecondUnit(r)) DisableField(5);
    const bool accountingLink = !NoAccountingTransfer();
    // The account look-up needs a loaded chart of accounts, and is offered for own items and for
    // lines flagged kDocWrittenOnly.
    if (accountingLink && ChartOfAccounts &&
        (IsOwnInvoiceItemRecord(r) || (r.flags & kDocWrittenOnly) != 0))
        SetFieldLookup(11, std::make_unique<TLookupUcty>(true));
    if (!accountingLink) {
        HideField(10);
        HideField(11);
    }
    if (SinglePlantMode) {
        HideField(12);
        HideField(15);
        if (!ParamValues.performanceFieldKept) HideField(14);  // KAVLEN.PAR line 15
    }
    ApplyVariableSymbolRule(f.revenue);
    // On another station's data a posted line closes a chosen set of fields, and a line that is
    // just blocked closes none here. On the station's own data either flag closes everything from
    // field 2; field 1 is closed already.
    const bool frozen = (r.flags & (kDocTransferred | kDocInvoiceBlocked)) != 0;
    if (list_.ReadOnly) {
        for (int n = 1; n <= 17; ++n) DisableField(n);
    } else if (frozen) {
        if (IsOtherStationData()) {
            if ((r.flags & kDocTransferred) != 0)
                for (int n : {7, 8, 11, 12, 13, 14, 16, 17}) DisableField(n);
        } else {
            for (int n = 2; n <= 17; ++n) DisableField(n);
        }
    }
    // These conditions apply whatever was decided above. Read-only mode spares a new record, while
    // a locked period or the security restriction closes that one too.
    if ((r.flags & (kDocDependentLine | kDocPromotionPrice)) != 0 ||
        (ReadOnlyMode != 0 && !NewRecord) || SecurityRestricts(1) || PeriodIsLocked())
        for (int n = 2; n <= 17; ++n) DisableField(n);
    // Once the slip is printed, a movement with characteristic 5 has fields 2 to 10 closed; this
    // rule leaves the revenue account and the cost fields as they were.
    if (MovementCharacteristic(r.movementType) == 5 && (r.flags & kDocSlipPrinted) != 0)
        for (int n = 2; n <= 10; ++n) DisableField(n);
    SetStatusInfo(ItemStatusText(r));
}

namespace {

// A packed file date-time (date in the high word) as "dd.mm.yyyy hh:mm".
std::string DateTimeStampText(std::int32_t stamp) {
    // Made unsigned so that the shifts bring in no sign bits. The high word holds the day in 5
    // bits, the month in 4 and the years since 1980 in 7, so 30 there means 2010. Of the low word,
    // hours and minutes are used and the last 5 bits are dropped.
    const auto value = static_cast<std::uint32_t>(stamp);
    const std::uint32_t date = value >> 16, time = value & 0xFFFF;
    return IntToStrZero(static_cast<std::int32_t>(date & 31), 2) + "." +
           IntToStrZero(static_cast<std::int32_t>(date >> 5 & 15), 2) + "." +
           IntToStrPlain(static_cast<std::int32_t>(1980 + (date >> 9))) + " " +
           IntToStrZero(static_cast<std::int32_t>(time >> 11), 2) + ":" +
           IntToStrZero(static_cast<std::int32_t>(time >> 5 & 63), 2);
}

}  // namespace

std::string ItemStatusText(const DocumentRecord& r) {
    std::string text;
    if ((r.flags & (kDocTransferred | kDocInvoiceBlocked)) != 0) {
        // When both flags are set the posted mark wins over the locked one.
        const bool posted = (r.flags & kDocTransferred) != 0;
        text = std::string(1, posted ? InvoiceConfig.postedMark : InvoiceConfig.lockedMark);
        if (NoAccountingTransfer())
            text += " převedeno do KOF "_kam.str();
        else if (posted)
            text += " zúčtováno do tržeb "_kam.str();
        else if (GlobalSettings.lockInvoices)
            text += " blokováno "_kam.str();
        else
            text += " převedeno modemem "_kam.str();
    }
    if (Par52CashInvoices())
        text += "  Pokladní doklad č. "_kam.str() + IntToStrPlain(r.accountMd2);
    // Values of up to six digits are not shown. A packed stamp cannot be that small: the first day
    // of 1980 already has 33 in the high word, which makes 2162688.
    if (r.accountDal2 > 999999)
        text += " " + DateTimeStampText(r.accountDal2) + "*" + IntToStrPlain(r.machine);
    return text;
}

// Shows the variable symbol for an own item whose revenue account is an open-item account, or for
// an own item when no chart is loaded. It runs when the dialog is filled and again when another
// account is entered.
void TEditPOL::ApplyVariableSymbolRule(std::int32_t revenueAccount) {
    const bool shown = IsOwnInvoiceItemRecord(line_) &&
                       (!ChartOfAccounts || ChartOfAccounts->IsOpenItemAccount(revenueAccount));
    if (shown) {
        ShowField(17);
        return;
    }
    // A length byte of 10 followed by ten '0' characters. The hidden field is reset as well, so
    // that a symbol typed for an earlier account is not saved with the new one.
    std::uint8_t zeros[11] = {10};
    std::memset(zeros + 1, '0', 10);
    SetFieldData(17, zeros);
    HideField(17);
}

void TEditPOL::SetCostLookups() {
    // A firm that keeps no cost structure (no combinations at all) has
    // nothing to pick: its cost fields take what is typed, as without the
    // structure, instead of refusing every centre and so every item.
    if (!CostStructure || CostStructure->Combinations.empty()) return;
    // Fields 12..16: plant, centre, performance, machine, job order.
    constexpr int kLevels[] = {1, 2, 3, 5, 4};
    // Levels and fields do not run in parallel at the end: field 15, the machine, takes level 5
    // and field 16, the job order, level 4.
    for (int i = 0; i < 5; ++i)
        SetFieldLookup(12 + i, std::make_unique<TLookupPodStruk>(40, kLevels[i], 4));
}

void TEditPOL::FromFields(const InvoiceItemFields& f, DocumentRecord& r) {
    // Starting from the kept record preserves everything the dialog has no field for, such as
    // flags and ordinal.
    r = line_;
    r.name = f.name;
    r.unit = f.unit;
    r.vatRateCode = f.vatCode;
    r.salePrice = f.price;
    // Rounded, not cut off: 0.29 times 100 can come out just below 29, and a plain cast would
    // store 28.
    r.discount = static_cast<std::int16_t>(std::lround(f.discount.ToDouble() * 100));
    r.quantity = f.quantity;
    r.costPlant = f.plant;
    r.costCentre = f.centre;
    r.performance = f.performance;
    r.machine = f.machine;
    r.job = f.job;
    // The line with ordinal 1 keeps the accountDal1 it had, whatever field 11 shows.
    if (r.ordinal != 1) r.accountDal1 = f.revenue;
    if ((r.flags & kDocMovement) == 0) r.item.Assign(StoredItemKey(f.code.View()));
    // The variable symbol lives in 44 and 130 only on own items; on a
    // document line those offsets hold its packed unit and its cashier.
    if (InvoiceLinesStamped()) StampLine(r);
    if (IsOwnInvoiceItemRecord(r)) {
        std::string vs(f.variableSymbol.View());
        // A short symbol is filled with zeros from the left before it is split: "123" becomes
        // "0000000123", stored as 0 and 123.
        vs = PadLeftCh(vs, 10, '0');
        r.kindWord130 = static_cast<std::int16_t>(TextToLong(vs.substr(0, 4)));
        r.plotOrCategory = TextToLong(vs.substr(4, 6));
    }
}

// Copies name, unit and VAT code from the card of the picked item; the price stays as it is. If
// the card is not found, the fields keep their contents.
void TEditPOL::TakeNameFromPickedCard() {
    if (!CardFile) return;
    ShortString<15> code;
    GetFieldData(3, reinterpret_cast<std::uint8_t*>(&code));
    // The field holds the code without its group, so the key is rebuilt with the group that the
    // look-up passed to the dialog when the card was picked.
    CardFile->ReadCard(StoredItemKey(code.View()));
    if (!CardFile->Found) return;
    const StockCardRecord& card = CardFile->Card;
    ShortString<30> name = card.name;
    SetFieldData(4, reinterpret_cast<const std::uint8_t*>(&name));
    SetFieldData(5, &card.unit);
    SetFieldData(6, &card.vatCode);
}

namespace {

// The number a field holds as typed, with a point or a comma, whatever the
// C library's locale says; 0 for no number.
double TypedNumber(const TInpStr& field) {
    double value = 0;
    return RegionalNumberFromText(field.ScreenText(), value) ? value : 0;
}

}  // namespace

void TEditPOL::UpdateValue() {
    auto number = [this](int n) { return TypedNumber(*Fields[static_cast<std::size_t>(n - 1)]); };
    const double value = ItemNoteValue(number(7), number(8), number(9), Coefficient,
                                       ProgramOptionOn(kOptDiscountRecomputesPrice));
    ValueNote->setText(ScreenToQString("K o r u n y    "_win.str() + RealToStr(value, 12, 2)));
}

// Checks field n when it is left; a number above the count of fields means the closing check of
// the whole dialog. The base class check runs last, after the rules here have passed.
bool TEditPOL::ValidCheck(int n) {
    auto number = [this](int k) { return TypedNumber(*Fields[static_cast<std::size_t>(k - 1)]); };
    if (n == 8 && number(8) >= 100) {
        ShowErrorBox("Příliž velká sleva!!!"_kam);
        return false;
    }
    if (n == 2) {
        // A known warehouse has its card file opened at once, because the item look-up and the
        // copying of the card's name work on the open file. An unknown number leaves the previous
        // file open and goes on to the base check.
        const auto warehouse = static_cast<std::int32_t>(number(2));
        if (FindWarehouse(WarehouseNumberText(warehouse)) >= 0) OpenCardFileOfWarehouse(warehouse);
    }
    // Applies to a code picked from the look-up, so a name written by hand is not replaced when a
    // code is typed.
    if (n == 3 && FieldLookupChosen(3)) TakeNameFromPickedCard();
    // Unless the settings allow a zero price, the field is refused without a message.
    if (n == 7 && number(7) == 0 && !GlobalSettings.zeroLineSalesPrice) return false;
    // Zero is refused, while a negative quantity passes this test.
    if (n == 9 && number(9) == 0) return false;
    // Tested just while the field can be used: ToFields may have closed or hidden it, and the user
    // could not correct the value then.
    if (n == 14 && Fields[13]->isEnabled() && !Fields[13]->isHidden() && number(14) <= 0) {
        ShowErrorBox("Výkon nesmí být nula !!!"_kam);
        return false;
    }
    // The new plant, centre and performance are selected in the structure first, and then the
    // look-ups of the cost fields are made anew.
    if (n >= 12 && n <= 14 && CostStructure) {
        CostStructure->Select(static_cast<int>(number(12)), static_cast<int>(number(13)),
                              static_cast<int>(number(14)));
        SetCostLookups();
    }
    if (n == 11 && ChartOfAccounts && IsOwnInvoiceItemRecord(line_)) {
        const auto account = static_cast<std::int32_t>(number(11));
        // Account 0 is accepted as no account; another number must exist in the chart before the
        // variable symbol is judged by it.
        if (account != 0 && !ChartOfAccounts->AccountExists(account)) {
            ShowErrorBox("Účet neexistuje v účetní osnově (NAZVY13) !"_kam);
            return false;
        }
        ApplyVariableSymbolRule(account);
    }
    // Belongs to the closing check, so the question about an old month comes once for the dialog
    // and not for each field.
    if (n > static_cast<int>(Fields.size()) && ParamRecord().currentMonth != WorkingPeriod.Month &&
        !AskYesNo("Oprava ve starém měsíci!\rJe to v pořádku?"_kam))
        return false;
    return TEditDialog::ValidCheck(n);
}

// --- the item window

TInvoiceItemLines::TInvoiceItemLines(TSeznamPOL& items)
    : TAccessCollection(100, 100), items_(items) {
    Name = "Polozky faktury";
    CreateCache(30);
    Sync();
}

// Keeps one null placeholder for each item, which gives the window its line count. The cache is
// cleared even when the count has not changed, because an edited item changes its text.
void TInvoiceItemLines::Sync() {
    while (Count() < items_.Count()) Insert(nullptr);
    while (Count() > items_.Count()) AtDelete(Count() - 1);
    ClearCache();
}

void TInvoiceItemLines::GetText(std::int32_t index, std::string& line) {
    line.clear();
    if (index < 0 || index >= items_.Count()) return;
    const DocumentRecord& r = items_.Items[static_cast<std::size_t>(index)].record;
    // Uses the same calculation and option as the dialog, so both show the same value.
    const double value =
        ItemNoteValue(r.salePrice.ToDouble(), r.discount / 100.0, r.quantity.ToDouble(),
                      ItemCoefficient(r), ProgramOptionOn(kOptDiscountRecomputesPrice));
    // The item by its code ("zobrazit označení položky") or by its name.
    std::string text;
    if ((Ks3ParConfig.invoicePrintFlags & kShowItemOnEntry) != 0) {
        text = FormatItemCode(r.item.View());
    } else {
        const int width = ItemListNamesOfForty() ? 40 : 30;
        text = PadRight(width, std::string(r.name.View()).substr(0, width));
    }
    // The numbers take 11, 13 and 13 characters, 37 in all, so even a name of 40 stays within the
    // 80 allowed.
    text += RealToStr(r.salePrice.ToDouble(), 11, 2) + RealToStr(r.quantity.ToDouble(), 13, 2) +
            RealToStr(value, 13, 2);
    if (text.size() > 80) text.resize(80);
    // The item window shows each item's document and job in front.
    line = IntToStrWidth(r.number, DocumentNumberLength()) + IntToStrWidth(r.job, 5) + " " + text;
}

void TInvoiceItemLines::SetNew(void* record) {
    *static_cast<DocumentRecord*>(record) = items_.SetNew(CurrentWarehouseNumber());
}

void TInvoiceItemLines::TakeOut(std::int32_t index, void* record) {
    *static_cast<DocumentRecord*>(record) = items_.TakeOut(index);
    // The position is remembered because ConfirmDelete receives the record without its index.
    deleteIndex_ = index;
    takenOut_ = true;
}

void TInvoiceItemLines::TakeIn(void* record) {
    // A new item comes in only accepted; an edited one always comes back, as
    // it was when its edit was cancelled, and so does a refused delete.
    if (IsNew || takenOut_) items_.TakeIn(*static_cast<const DocumentRecord*>(record));
    // A cancelled edit puts its line back without marking the list as modified.
    if (Accepted) items_.Modified = true;
    takenOut_ = false;
    Sync();
}

// Adds the limits of the line itself to those of the base class; with no valid line just the base
// class decides.
void TInvoiceItemLines::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (index < 0 || index >= items_.Count()) return;
    for (int command : {kCmEdit, kCmNew, kCmDelete})
        if (ItemCommandDisabled(items_, index, command, OtherCashier)) commands.Include(command);
}

bool TInvoiceItemLines::ConfirmDelete(void* record) {
    // The item is judged and deleted in its place in the list.
    items_.TakeIn(*static_cast<const DocumentRecord*>(record));
    // The record is back in the list, so a later TakeIn must not insert it a second time.
    takenOut_ = false;
    // The question is asked only if the item may be deleted at all.
    if (!items_.CanDelete(deleteIndex_) || !AskYesNo("Opravdu zrušit ?"_kam)) {
        Sync();
        return false;
    }
    items_.Delete(deleteIndex_);
    Sync();
    return true;
}

namespace {

// Catches Shift+F9 before the watched widget sees it, and enables the delete command of the
// window.
class SlipDeleteKey : public QObject {
public:
    SlipDeleteKey(TListBoxDialog* window, std::function<void()> onEnable)
        : window_(window), onEnable_(std::move(onEnable)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F9 && (key->modifiers() & Qt::ShiftModifier) != 0) {
                // Outside the reserved mode the key does nothing, but it is still consumed. In
                // that mode the caller's action runs before the command is enabled.
                if (ReservedMode) {
                    if (onEnable_) onEnable_();
                    CommandSet commands;
                    commands.Include(kCmDelete);
                    window_->EnableCommands(commands);
                }
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TListBoxDialog* window_;
    std::function<void()> onEnable_;
};

}  // namespace

// The column widths must follow TInvoiceItemLines::GetText: " zak." stands over the 5 characters
// of the job, 11 and 13 over price and quantity, and 9 blanks, the currency and a blank over the
// 13 of the value.
std::string InvoiceItemHeading(const InvoiceHeaderRecord& header) {
    const std::string item =
        (Ks3ParConfig.invoicePrintFlags & kShowItemOnEntry) != 0
            ? PadRight(static_cast<int>(FormatItemCode("").size()), ScreenToFile(ItemCodeHeading()))
            : ScreenToFile(NameColumnHeading(30));
    return ScreenToFile(DocumentNumberHeading()) + " zak." + " " + item +
           PadLeft(11, "obch. cena") + PadLeft(13, "množství"_kam) + Spaces(9) +
           PadLeft(3, InvoiceCurrencyLabel(header)) + " ";
}

// For callers that need no line collection of their own; the one made here lives until the window
// closes.
void RunInvoiceItemWindow(const InvoiceHeaderRecord& header, TSeznamPOL& items, bool salesSlip) {
    TInvoiceItemLines lines(items);
    RunItemWindow(header, lines, salesSlip);
}

// Prepares the list for this invoice, works out which commands are barred, and runs the window
// until it is closed. The items and lines are used throughout, so both must outlive the call.
void RunItemWindow(const InvoiceHeaderRecord& header, TInvoiceItemLines& lines, bool salesSlip,
                   const std::function<void()>& onShiftF9) {
    TSeznamPOL& items = lines.Items();
    items.NewItemFirm = header.partner;
    items.NewItemInvoice = header.number;
    // The partner code has to be set before an item is opened, as TEditPOL::ToFields uses it to
    // find the revenue account.
    items.PartnerCode = CooperativePartnerCode(header);
    // Used twice: below it bars new items, and in DisabledCommands it is weighed for each line.
    lines.OtherCashier = InvoiceOfOtherCashier(header);
    lines.Sync();
    // A slip's items have their own heading (its lines show the sale price).
    const std::string heading = salesSlip ? " doklad "_kam.str() + ScreenToFile(ItemCodeHeading()) +
                                                " " + ScreenToFile(ItemNameHeading()) +
                                                "  prodej. cena    množství   "_kam.str()
                                          : InvoiceItemHeading(header);
    const std::string caption =
        (salesSlip ? "Prodejka číslo "_kam.str() : "Faktura číslo "_kam.str()) +
        IntToStrPlain(header.number);
    TListBoxDialog* window = heading.size() > 61
                                 ? CreateListBoxDialog2(nullptr, caption, &lines, heading)
                                 : CreateListBoxDialog(nullptr, caption, &lines, heading);
    window->SetHelpContext(salesSlip ? 660 : 449);
    CommandSet disabled;
    // Editing is not barred here, so an item can still be opened for viewing where its line allows
    // it; TEditPOL closes the fields itself.
    if ((GlobalSettings.blockPrintedInvoices && (header.flags & kInvPrinted) != 0) ||
        ReadOnlyMode != 0 || PeriodIsLocked() || (header.flags & kInvLocked) != 0) {
        disabled.Include(kCmNew);
        disabled.Include(kCmDelete);
    }
    if (SecurityRestricts(1)) disabled.Include(kCmDelete);
    if (SecurityRestricts(2)) disabled.Include(kCmNew);
    if (lines.OtherCashier) disabled.Include(kCmNew);
    // Another station's invoice takes no deletion, and a new item only where
    // the site lets its fields be edited, and not once it is posted.
    if (IsOtherStationData()) {
        disabled.Include(kCmDelete);
        if (!OtherStationInvoiceFieldsEditable() || (header.flags & kInvPosted) != 0)
            disabled.Include(kCmNew);
    }
    window->SetDisabledCommands(disabled);
    // Shift+F9 in a slip's item window enables deletion, in the reserved mode only.
    SlipDeleteKey deleteKey(window, onShiftF9);
    // The filter sits on the list box too, because a key press goes first to the widget that has
    // the focus.
    if (salesSlip) {
        window->installEventFilter(&deleteKey);
        window->ListBox->installEventFilter(&deleteKey);
    }
    // A fresh dialog is made for each item, since ToFields closes and hides fields for one
    // particular line.
    window->DialogFactory = [&items, salesSlip](TAccessCollection&) {
        return WrapDialog(new TEditPOL(nullptr, items, salesSlip));
    };
    window->KeepCollection();  // the lines are the caller's
    ExecuteDialog(window);
}

}  // namespace kavlen
