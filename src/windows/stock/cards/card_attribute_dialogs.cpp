/*
 * Runs the small dialogs that change the current stock card, the texts of an item and the list of
 * large customers, and also shows two read-only windows and prints shelf labels. An editing
 * function copies the present values into a local record, lets ExecuteDialog work on that copy and
 * stores it only on kResultOk. Changes to a card pass through UpdateCardLocked, which also
 * refreshes the buffer CardFile->Card; the limits record is then written from that buffer, so the
 * order of the two steps matters. Functions that depend on the card file or the item text file
 * return at once when it is not open.
 */
#include "windows/stock/cards/card_attribute_dialogs.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/param_record.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "stock/documents/note_files.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"
#include "stock/prints/label_printer.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/opener_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

// Takes the number from the text on the screen, so a check sees what is typed now. StrToReal gets
// a decimal point in place of a comma: "12,5" becomes "12.5".
double FieldReal(const TInpStr* field) {
    std::string text = StripChar('B', ' ', field->ScreenText());
    for (char& c : text)
        if (c == ',') c = '.';
    return StrToReal(text);
}

// Re-reads the current card under the update lock, changes it and stores it.
template <class Change>
void UpdateCardLocked(TStockCardFile& file, Change change) {
    file.LockWhole();
    // The buffer serves only to name the card. ReadIS then replaces the copy with what is on file
    // now, so the change lands on fresh quantities and not on those read before the dialog opened.
    StockCardRecord card = file.Card;
    bool found = false;
    file.ReadIS(&card, found);
    // When the card is no longer found, nothing is stored and the buffer keeps its old contents.
    if (found) {
        change(card);
        file.Store(&card, found);
    }
    file.UnlockWhole();
    if (found) file.Card = card;
}

}  // namespace

// A maximum of 0 means no upper limit, so 10/0 passes, and so do equal values such as 5/5. The two
// limits are compared only when the maximum is left, so a minimum above the old maximum can be
// typed first. Both messages can apply at once: 0/-1 is negative and also below the minimum.
std::vector<std::string> CardLimitMessages(int field, double minimum, double maximum) {
    std::vector<std::string> out;
    const std::string negative = "Záporná hodnota nemá smysl"_kam;
    if (field == 1) {
        if (minimum < 0) out.push_back(negative);
    } else if (field == 2) {
        if (maximum < 0) out.push_back(negative);
        if (maximum != 0 && maximum < minimum)
            out.push_back("Maximální hodnota musí být větší jak minimální"_kam);
    }
    return out;
}

// ------------------------------------------------------------------ limits

TLimityEdi::TLimityEdi(QWidget* owner, std::string_view unitScreenText)
    : TEditDialog(owner, sizeof(CardLimitsDialogRecord)) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("TLimityEdi"));
    SetCaption("Limitní množství"_kam);
    SetHelpContext(589);
    resize(300, 110);
    // Created first, this is field 1 for ValidCheck, and the maximum is field 2. The order also
    // has to match CardLimitsDialogRecord, minimum before maximum.
    InpStr1 = Field(this, ioReal, 12, 100, 10, Label(this, "Minimum :"_win, 10));
    InpStr1->SetRealDP(2);
    InpStr2 = Field(this, ioReal, 12, 100, 38, Label(this, "Maximum :"_win, 38));
    InpStr2->SetRealDP(2);
    // The tops are those of the two fields, so each unit label stands beside its own field.
    for (int top : {10, 38}) {
        auto* unit = new QLabel(ScreenToQString(unitScreenText), this);
        unit->setObjectName(top == 10 ? QStringLiteral("MJ1") : QStringLiteral("MJ2"));
        unit->setGeometry(210, top + 3, 80, 16);
    }
    EnsureBuilt();
}

bool TLimityEdi::ValidCheck(int fieldNumber) {
    if (fieldNumber == 1 || fieldNumber == 2) {
        const auto messages =
            CardLimitMessages(fieldNumber, FieldReal(InpStr1), FieldReal(InpStr2));
        // Shows each message in its own box before refusing, so a maximum of -1 over a minimum of
        // 0 brings two boxes. The base class check runs only when there was no message.
        for (const std::string& m : messages) ShowError(m);
        if (!messages.empty()) return false;
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

void StoreCardLimits(TStockCardFile& file, double minimum, double maximum) {
    // Only the two limits are set in the card just read. A quantity posted by another station
    // since the dialog opened therefore stays as it is.
    UpdateCardLocked(file, [&](StockCardRecord& card) {
        card.minimumStock = minimum;
        card.maximumStock = maximum;
    });
    // Has to follow the update, because it takes the values from the buffer that the update
    // refreshed.
    WriteCardLimits(file.Card);
}

void StoreCardFlags(TStockCardFile& file, std::uint8_t flags) {
    // Replaces the whole flag byte, so the caller must already have put in the bits that are to
    // stay.
    UpdateCardLocked(file, [&](StockCardRecord& card) { card.flags = flags; });
    WriteCardLimits(file.Card);
}

void EditCardLimits() {
    if (!CardFile) return;
    std::string unit = StripChar('L', ' ', FileToScreen(UnitOfMeasureName(CardFile->Card.unit)));
    // Keeps at most ten characters, as the unit label is only 80 pixels wide.
    if (unit.size() > 10) unit.resize(10);
    CardLimitsDialogRecord record{CardFile->Card.minimumStock, CardFile->Card.maximumStock};
    auto* dialog = new TLimityEdi(nullptr, unit);
    if (ExecuteDialog(dialog, record) != kResultOk) return;
    StoreCardLimits(*CardFile, record.minimum.ToDouble(), record.maximum.ToDouble());
}

// ------------------------------------------------------------------ properties

TVlastnostiEdi::TVlastnostiEdi(QWidget* owner) : TEditDialog(owner, 2) {
    setObjectName(QStringLiteral("TVlastnostiEdi"));
    SetCaption("Vlastnosti karty"_kam);
    SetHelpContext(611);
    resize(240, 110);
    auto* group = new TCheckBoxes(this);
    group->setObjectName(QStringLiteral("CB"));
    group->SetItemList("platná věta;bez slevy"_kam);
    group->setGeometry(12, 10, 210, group->height());
    // The boxes stand for bits 0 and 1 in the order of the item list. Mask 0x2 leaves only the
    // second one, "bez slevy", open to change.
    group->SetEnableMask(0x2);
    EnsureBuilt();
}

void EditCardProperties() {
    if (!CardFile) return;
    // Widened to 16 bits because the dialog was built for a record of two bytes, while the card
    // holds a single flag byte.
    std::uint16_t flags = CardFile->Card.flags;
    auto* dialog = new TVlastnostiEdi(nullptr);
    if (ExecuteDialog(dialog, flags) != kResultOk) return;
    // Bit 0 comes from the card and the other bits from the dialog. With 0x01 on the card and "bez
    // slevy" ticked, 0x02 | 0x01 stores 0x03.
    StoreCardFlags(*CardFile,
                   static_cast<std::uint8_t>((flags & 0xFE) | (CardFile->Card.flags & 1)));
}

// ------------------------------------------------------------------ texts of the item

TEditSpecifikace::TEditSpecifikace(QWidget* owner, std::string_view storedCaption, int width)
    : TEditDialog(owner, static_cast<std::size_t>(width) + 1) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("TEditSpecifikace"));
    SetCaption(storedCaption);
    // The width must equal the capacity of the caller's ShortString, 72 or 30 here. The record
    // handed to the base class is one byte longer, for the length byte in front of the text.
    InpStr1 = Field(this, ioString, width, 12, 10, nullptr);
    resize(12 + InpStr1->width() + 120, 80);
    EnsureBuilt();
}

void EditItemSpecification(std::string_view storedKey, std::string_view name) {
    if (!ItemSpecFile) return;
    // The site switch changes only the caption; the text is read and written the same way in both
    // cases.
    std::string caption = SiteSwitches.itemSpecificationTexts ? "Šarže k položce"_kam.str()
                                                              : "Specifikace položky"_kam.str();
    caption += " " + ItemKeyText(storedKey) + " " + std::string(name);
    ShortString<72> text;
    text.Assign(ItemSpecFile->GetSpec(storedKey));
    auto* dialog = new TEditSpecifikace(nullptr, caption, 72);
    if (ExecuteDialog(dialog, text) != kResultOk) return;
    ItemSpecFile->PutSpec(storedKey, text.View());
}

void EditItemSecondName(std::string_view storedKey, std::string_view name) {
    if (!ItemSpecFile) return;
    ShortString<30> text;
    text.Assign(ItemSpecFile->GetSecondName(storedKey));
    // Shares the one-line dialog with the specification, here with 30 characters to match the
    // ShortString<30> above.
    auto* dialog =
        new TEditSpecifikace(nullptr, "Druhý název položky: "_kam.str() + std::string(name), 30);
    if (ExecuteDialog(dialog, text) != kResultOk) return;
    ItemSpecFile->PutSecondName(storedKey, text.View());
}

// ------------------------------------------------------------------ large customers

TVelkoodbEdi::TVelkoodbEdi(QWidget* owner) : TEditDialog(owner, sizeof(std::int16_t) * 20) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("TVelkoodbEdi"));
    SetCaption("Velkoodběratelé"_kam);
    SetHelpContext(596);
    resize(420, 20 * 26 + 40);
    for (int i = 0; i < 20; ++i) {
        // Field numbers run from 1 to 20 and the array from 0 to 19, so field n is Fields[n - 1]
        // throughout this class.
        Fields[i] = Field(this, ioInteger, 4, 12, 10 + 26 * i, nullptr);
        Fields[i]->setObjectName(QStringLiteral("InpStr%1").arg(i + 1));
    }
    EnsureBuilt();
    for (int i = 0; i < 20; ++i) {
        // F4 offers the partner register; a number it does not hold stays as typed.
        if (PartnerRegister) {
            // Attached only when the register is open at construction; a dialog created earlier
            // has plain number fields without the look-up.
            auto partners = std::make_unique<TLookupCIF>();
            partners->MustExist = false;
            partners->ShowNotFound = false;
            SetFieldLookup(i + 1, std::move(partners));
        }
        auto* note = new TNote(this);
        note->move(70, 10 + 26 * i);
        AddFieldNote(i + 1, note);
        SetFieldNoteProc(i + 1, 0, [](TInpStr& field, TNote& note, QWidget* form) {
            PartnerNameNote(field, note, form);
        });
    }
}

// Keeps the numbers without gaps and uses an empty field as the end of the list. With 11, 12, 13,
// 14, 15, clearing field 3 gives 11, 12, 14, 15; field 3 now holds 14, so it is refused and keeps
// the focus. Clearing the last number leaves nothing to pull up, the field stays 0 and the dialog
// closes as OK. Leaving the first empty field ends the input in the same way.
bool TVelkoodbEdi::ValidCheck(int fieldNumber) {
    if (fieldNumber >= 1 && fieldNumber <= 20 &&
        codelist_dialog::NumberValue(Fields[fieldNumber - 1]) == 0) {
        // An emptied field pulls the later ones up by one.
        for (int i = fieldNumber - 1; i < 19; ++i) {
            // Two bytes, the size of one std::int16_t in the dialog's record.
            std::uint8_t value[2] = {};
            Fields[i + 1]->GetData(value);
            Fields[i]->SetData(value);
        }
        // Nothing follows field 20, so it is cleared; otherwise its number would stand in fields
        // 19 and 20 both.
        Fields[19]->ClearData();
        // Every field from this one on may have got another number, so their partner names are
        // renewed as well.
        for (int i = fieldNumber; i <= 20; ++i) UpdateFieldNotes(i);
        if (codelist_dialog::NumberValue(Fields[fieldNumber - 1]) != 0)
            return false;  // focus stays
        done(QDialog::Accepted);
        return true;
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

void EditLargeCustomers() {
    ReleaseParamFile();
    std::int16_t numbers[20];
    // The dialog works on a copy, so Cancel leaves the parameter record untouched.
    std::memcpy(numbers, ParamRecord().wholesalePartners, sizeof numbers);
    auto* dialog = new TVelkoodbEdi(nullptr);
    if (ExecuteDialog(dialog, numbers) != kResultOk) return;
    // The lock is asked for only after OK, not while the user is typing. If it is not granted, the
    // typed numbers are dropped and nothing is written.
    if (!LockParamFile()) return;
    std::memcpy(ParamRecord().wholesalePartners, numbers, sizeof numbers);
    WriteParamFile();
}

// ------------------------------------------------------------------ balances by country

std::vector<std::string> CountryBalanceLines(const StockCardRecord& card) {
    // Splits the card's balance by origin, the remainder counting as unknown origin: of a balance
    // of 10 with 4 posted to one country, the lines show 4 and 6.
    TLookupMSSP list(card.item.View(), static_cast<long double>(card.balanceQuantity));
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < std::min<std::int32_t>(5, list.Count()); ++i)
        lines.push_back(list.LineAt(i));
    return lines;
}

void ShowCountryBalances() {
    if (!CardFile) return;
    const std::vector<std::string> lines = CountryBalanceLines(CardFile->Card);
    OpenerDialog box;
    box.setObjectName(QStringLiteral("TViewZeme"));
    box.setWindowTitle(ScreenToQString("Zůstatky dle zemí původu"_win));
    auto* layout = new QVBoxLayout(&box);
    // Creates all five labels even for fewer lines; those without a line stay empty, and the size
    // test keeps the index inside the vector.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(&box);
        label->setObjectName(QStringLiteral("NewLabel%1").arg(i + 1));
        label->setFont(QFont(QStringLiteral("Courier New")));
        if (i < static_cast<int>(lines.size()))
            label->setText(ScreenToQString(FileToScreen(lines[static_cast<std::size_t>(i)])));
        layout->addWidget(label);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(ok);
    box.exec();
}

// ------------------------------------------------------------------ information and labels

void ShowFileInfo(const std::string& text) {
    OpenerDialog box;
    box.setObjectName(QStringLiteral("TInformMS"));
    box.setWindowTitle(ScreenToQString("Informace"_win));
    auto* layout = new QVBoxLayout(&box);
    std::string lines = text;
    // QLabel starts a new line at '\n', so each '\r' of the text is exchanged in the copy.
    for (char& c : lines)
        if (c == '\r') c = '\n';
    auto* label = new QLabel(ScreenToQString(lines), &box);
    label->setObjectName(QStringLiteral("S"));
    label->setFont(QFont(QStringLiteral("Courier New")));
    layout->addWidget(label);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    layout->addWidget(ok);
    box.exec();
}

int PrintShelfLabels(TStockCardFile& file, std::int32_t shelf) {
    // Shelf 0 selects nothing, so cards whose shelf number is 0 are not printed. Returning before
    // the hint is shown also means there is none to clear.
    if (shelf == 0) return 0;
    ShowStatusHint("Tisk štítků dle regálu "_kam.str() + std::to_string(shelf));
    int printed = 0;
    StockCardRecord card{};
    if (!file.First()) {
        while (!file.Eof() && file.OK()) {
            file.ReadSE(&card);
            // Tested again right after reading, since after a failed read the buffer could still
            // hold the previous card and its label would be printed twice.
            if (!file.OK()) break;
            // The shelf is compared first, so PrintItemLabel runs only for matching cards, and
            // only labels it reports as printed are counted.
            if (card.ShelfNumber() == shelf && PrintItemLabel(card, 1)) ++printed;
        }
    }
    ClearStatusHint();
    return printed;
}

}  // namespace kavlen
