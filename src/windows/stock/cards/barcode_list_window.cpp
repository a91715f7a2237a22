/*
 * Maintains the table that ties barcodes to stock items, in a list window with an edit dialog.
 * RunBarcodeList shows a TMustek, which reads its keys from the shared BarcodeFile and makes a
 * TCaKoEdit for an entry to be edited. Names are not kept with the codes: they are looked up
 * through CardFile, so the barcode file and the card file both take part in each line. TMustek
 * opens the barcode file if needed, and its destructor closes and rebuilds it.
 */
#include "windows/stock/cards/barcode_list_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "stock/cards/barcode_table.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// The code field takes digits only; leaving it completes the code with '0'.
class TBarcodeField : public TInpStr {
public:
    explicit TBarcodeField(QWidget* parent) : TInpStr(parent) {}

protected:
    // A printable key that gives no digit is swallowed. Keys without printable text, such as
    // Backspace or the arrows, go on to the base class unchanged.
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = event->text();
        if (!text.isEmpty() && text[0].isPrint()) {
            const char c = CzKeyToDigit(static_cast<char>(text[0].toLatin1()));
            if (c < '0' || c > '9') return;
            // The base class gets a substitute event whose text is the digit, while the key code
            // and modifiers stay those of the real key.
            QKeyEvent digit(event->type(), event->key(), event->modifiers(),
                            QString(QLatin1Char(c)));
            TInpStr::keyPressEvent(&digit);
            return;
        }
        TInpStr::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        const std::string text = ScreenText();
        // An empty field stays empty instead of being filled up to a code. The completed text is
        // set before the base class handles the loss of focus.
        if (!text.empty()) ShowText(NormalizeBarcode(text));
        TInpStr::focusOutEvent(event);
    }
};

// Cuts or pads with blanks to exactly width characters, which keeps the list columns aligned:
// "Matice" at width 13 gets 7 blanks.
std::string PaddedName(std::string_view name, std::size_t width) {
    std::string s(name.substr(0, std::min(width, name.size())));
    s.resize(width, ' ');
    return s;
}

}  // namespace

// Both results are set to blanks and the empty key first, so they are usable on every early
// return. A code whose card is not found still gives its item, with a blank name. The lookup moves
// CardFile to another card.
void BarcodeLineName(std::string_view code, std::string& itemText, std::string& name) {
    name = std::string(30, ' ');
    itemText = ItemKeyText(EmptyItemKey());
    if (!BarcodeFile) return;
    BarcodeRecord r{};
    r.code = std::string(code.substr(0, 13));
    bool found = false;
    BarcodeFile->ReadIS(&r, found);
    if (!found) return;
    itemText = std::string(r.item.View());
    if (CardFile) {
        CardFile->ReadCard(ItemKeyFromText(itemText));
        if (CardFile->Found) name = PaddedName(CardFile->Card.name.View(), 30);
    }
}

TCaKoEdit::TCaKoEdit(QWidget* owner, bool isNew)
    : TEditDialog(owner, sizeof(BarcodeRecord)), isNew_(isNew) {
    SetHelpContext(605);
    NewRecord = isNew;
    auto* codeLabel = new QLabel(ScreenToQString("Čárový kód"_win), this);
    codeLabel->setGeometry(12, 13, 110, 16);
    InpStr1 = new TBarcodeField(this);
    InpStr1->SetTypItem(ioString);
    InpStr1->SetSizeInChars(13);
    InpStr1->move(130, 10);
    InpStr1->SetMyLabel(codeLabel);
    auto* itemLabel = new QLabel(ScreenToQString("Skl. položka"_win), this);
    itemLabel->setGeometry(12, 41, 110, 16);
    InpSklPol1 = new TInpSklPol(this);
    InpSklPol1->SetTypItem(ioString);
    InpSklPol1->SetSizeInChars(15);
    InpSklPol1->move(130, 38);
    InpSklPol1->SetMyLabel(itemLabel);
    Nazev = new QLabel(this);
    Nazev->setObjectName(QStringLiteral("Nazev"));
    Nazev->setGeometry(130, 64, 260, 16);
    resize(420, 140);
    EnsureBuilt();
    InpSklPol1->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
    // An existing code only gets another item.
    if (!isNew) InpStr1->Disable();
}

// The fields take length-prefixed strings: 14 bytes for a code of 13 characters, 11 for an item
// key of 10. The record holds the item as text, so it is turned into the key first. ShowName comes
// last because it reads the item back from the field.
void TCaKoEdit::SetData(const void* record, std::size_t size) {
    BarcodeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    std::uint8_t code[14] = {};
    std::memcpy(code, &r.code, sizeof code);
    InpStr1->SetData(code);
    ShortString<10> stored;
    stored.Assign(ItemKeyFromText(r.item.View()));
    std::uint8_t item[11];
    std::memcpy(item, &stored, sizeof item);
    InpSklPol1->SetData(item);
    ShowName();
}

// Starts from the caller's record, so whatever the dialog does not show keeps its value. The item
// goes the opposite way to SetData, from key to text, cut to 15 characters.
void TCaKoEdit::GetData(void* record, std::size_t size) {
    BarcodeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    std::uint8_t code[14] = {};
    InpStr1->GetData(code);
    std::memcpy(&r.code, code, sizeof code);
    std::uint8_t item[11] = {};
    InpSklPol1->GetData(item);
    ShortString<10> stored;
    std::memcpy(&stored, item, sizeof item);
    r.item = ItemKeyText(stored.View()).substr(0, 15);
    std::memcpy(record, &r, std::min(size, sizeof r));
}

void TCaKoEdit::ShowName() {
    std::uint8_t item[11] = {};
    InpSklPol1->GetData(item);
    ShortString<10> stored;
    std::memcpy(&stored, item, sizeof item);
    std::string name;
    if (CardFile && !stored.View().empty()) {
        CardFile->ReadCard(stored.View());
        if (CardFile->Found) name = std::string(CardFile->Card.name.View());
    }
    Nazev->setText(ScreenToQString(FileToScreen(name)));
}

// A number beyond the editable fields stands for the whole dialog, and then both the code and the
// item are checked. The first failure returns false and leaves the rest unchecked.
bool TCaKoEdit::ValidCheck(int n) {
    InputControl* control = InputAt(n);
    // The code is checked for new entries alone; an existing one would find its own key in the
    // file and be refused as a duplicate.
    if ((control == InpStr1 || n > EditableFieldCount()) && isNew_) {
        const std::string code = NormalizeBarcode(InpStr1->ScreenText());
        // The completed code is put back into the field before the checks, so GetData later reads
        // the very code that passed them.
        InpStr1->ShowText(code);
        if (!CheckEan13(code)) return false;
        if (BarcodeFile && BarcodeFile->KeyActive(code)) {
            ShowErrorBox("Čárkový kód již existuje"_kam);
            return false;
        }
    }
    if (control == InpSklPol1 || n > EditableFieldCount()) {
        std::uint8_t item[11] = {};
        InpSklPol1->GetData(item);
        ShortString<10> stored;
        std::memcpy(&stored, item, sizeof item);
        // An empty item, or no open card file, counts as not found and is refused.
        bool found = false;
        if (CardFile && !stored.View().empty()) {
            CardFile->ReadCard(stored.View());
            found = CardFile->Found;
        }
        if (!found) {
            ShowErrorBox("Položka není na skladě"_kam);
            return false;
        }
        ShowName();
    }
    return TEditDialog::ValidCheck(n);
}

// File merely borrows the object BarcodeFile owns. It must be set before LoadKeys; if it is still
// null after the attempt to open, no keys are loaded.
TMustek::TMustek() : TAccessCollectionF(nullptr, kAccessNoLoad) {
    if (!BarcodeFile) OpenBarcodeFile();
    File = BarcodeFile.get();
    SearchPrompt = " Číslo: "_kam;
    ItemName = "Čárový kód;jej"_kam;
    CreateCache(30);
    if (File) LoadKeys(false);
}

// The order matters: the borrowed pointer is dropped, then the file is closed, and only then
// rebuilt. The file is closed even if it was already open when the list was made.
TMustek::~TMustek() {
    File = nullptr;  // the program-wide file object goes with CloseBarcodeFile
    CloseBarcodeFile();
    RebuildBarcodeFile();
}

// The parts are the code in 13 columns, two blanks, the item code, a blank and the name in 30
// columns.
void TMustek::GetText(std::int32_t index, std::string& line) {
    const std::string code = KeyAt(index);
    std::string itemText, name;
    BarcodeLineName(code, itemText, name);
    line = PaddedName(code, 13) + "  " + FormatItemCode(ItemKeyFromText(itemText)) + " " + name;
}

// IsNew decides whether the code can be typed or just its item changed.
AccessDialogPtr TMustek::GetDialog() {
    return WrapDialog(new TCaKoEdit(nullptr, IsNew));
}

char TMustek::ConvertKeyChar(char character) {
    return CzKeyToDigit(character);
}

// Finds the first key not below the wanted text, which relies on keys in ascending order. With
// "400" and "859", the text "5" lands on "859" and "9" on the last entry too. The result is true
// even without a match, and FoundIndex is 0 for an empty list.
bool TMustek::SearchText(std::string_view text) {
    std::string wanted(text);
    for (char& c : wanted) c = CzKeyToDigit(c);
    FoundIndex = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (KeyAt(i) >= wanted) {
            FoundIndex = i;
            return true;
        }
        FoundIndex = i;
    }
    return true;
}

void TMustek::ReadEntry(std::int32_t index, int nameLength, std::string& code, std::string& name) {
    code = KeyAt(index).substr(0, 13);
    std::string itemText;
    BarcodeLineName(code, itemText, name);
    // A negative length is raised to 0 before the cast, since as an unsigned width it would become
    // enormous.
    name = PaddedName(name, static_cast<std::size_t>(std::max(nameLength, 0)));
}

void RunBarcodeList(QWidget* owner) {
    auto* codes = new TMustek();
    auto* window =
        CreateListBoxDialog(owner, "Čárové kódy"_kam, codes, " Čárový kód     skl. položka"_kam);
    // No record is passed, because entries are edited through the dialogs TMustek makes.
    ExecuteDialogObject(window, nullptr, 0);
}

}  // namespace kavlen
