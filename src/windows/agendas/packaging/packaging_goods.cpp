/*
 * Keeps the register of how many pieces of goods go into a package, as a list whose rows are
 * edited in a dialog. A record's key is text, with the warehouse number in the first five
 * characters and the goods item after them; the list and SetData cut it apart, GetData joins it
 * again. Item names come from the shared CardFile, which holds one warehouse at a time. The right
 * warehouse therefore has to be opened before a name is read, and drawing a row can switch it.
 */
#include "windows/agendas/packaging/packaging_goods.h"

#include <QLabel>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/messages/message_box.h"
#include "base/storage/access_collection_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "core/program/item_keys.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// The field hands over eleven bytes in the layout of ShortString<10>, so they are copied over one
// as they are.
std::string StoredItem(TInpSklPol* field) {
    std::uint8_t bytes[11] = {};
    field->GetData(bytes);
    ShortString<10> stored;
    std::memcpy(&stored, bytes, sizeof bytes);
    return stored.Str();
}

void PutStoredItem(TInpSklPol* field, const ShortString<10>& item) {
    std::uint8_t bytes[11];
    std::memcpy(bytes, &item, sizeof bytes);
    field->SetData(bytes);
}

// The card name of an item in the program-wide card file ("" when none).
std::string Padded(std::string text, std::size_t width) {
    // Longer text is cut to the width too, so the columns after it keep their place.
    text.resize(width, ' ');
    return text;
}

// Searches only the warehouse whose cards are open at the moment; callers open the one they mean
// first.
std::string CardName(std::string_view item) {
    if (!CardFile || item.empty()) return {};
    CardFile->ReadCard(item);
    return CardFile->Found ? std::string(CardFile->Card.name.View()) : std::string();
}

// The register's lines: warehouse, goods, packaging, contents.
class TObaly : public TAccessCollectionF {
public:
    TObaly() : TAccessCollectionF(new TGoodsPackagingFile, kAccessNoLoad) {
        OwnsFile = true;
        static_cast<TGoodsPackagingFile*>(File)->Init();
        RecordLocking = true;
        ItemName = "Záznam;jej"_kam;
        CreateCache(30);
        // The base was told not to load, because the keys can be read only once Init has opened
        // the file.
        if (File->IsOpen()) LoadKeys(false);
    }
    void GetText(std::int32_t index, std::string& line) override {
        GoodsPackagingRecord r{};
        r.key.Assign(KeyAt(index), true);
        bool found = false;
        File->ReadIS(&r, found);
        const std::string key(r.key.View());
        // The first five characters give the warehouse and the rest the goods; the size tests let
        // a key shorter than five characters pass without substr throwing.
        const std::int32_t warehouse =
            TextToLong(key.substr(0, std::min<std::size_t>(key.size(), 5)));
        // Neighbouring rows may belong to different warehouses, so each row opens its own before
        // the two names are read.
        OpenCardFile(WarehouseNumberText(warehouse));
        const std::string goods = ItemKeyFromText(key.size() > 5 ? key.substr(5) : std::string());
        line = WarehouseDisplayText(warehouse) + " " + Padded(CardName(goods), 30) + " " +
               Padded(CardName(r.packaging.View()), 30) + " " +
               RealToStr(static_cast<long double>(r.contents), 5, 0);
    }
};

}  // namespace

TObalEdit::TObalEdit(QWidget* owner) : TEditDialog(owner, sizeof(GoodsPackagingRecord)) {
    SetCaption("Zboží v obalu"_kam);
    SetHelpContext(600);
    const auto label = [this](const char* text, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(12, top + 3, 110, 16);
        return l;
    };
    InpStr1 = new TInpStr(this);
    InpStr1->SetTypItem(ioLongint);
    InpStr1->SetSizeInChars(5);
    InpStr1->SetAlignment(Qt::AlignRight);
    InpStr1->move(130, 10);
    InpStr1->SetMyLabel(label("Sklad", 10));
    InpSklPol1 = new TInpSklPol(this);
    InpSklPol1->SetTypItem(ioString);
    InpSklPol1->SetSizeInChars(15);
    InpSklPol1->move(130, 38);
    InpSklPol1->SetMyLabel(label("Zboží", 38));
    InpSklPol2 = new TInpSklPol(this);
    InpSklPol2->SetTypItem(ioString);
    InpSklPol2->SetSizeInChars(15);
    InpSklPol2->move(130, 66);
    InpSklPol2->SetMyLabel(label("Obal", 66));
    InpStr2 = new TInpStr(this);
    InpStr2->SetTypItem(ioReal);
    InpStr2->SetSizeInChars(4);
    InpStr2->SetRealDP(0);
    InpStr2->SetAlignment(Qt::AlignRight);
    InpStr2->move(130, 94);
    InpStr2->SetMyLabel(label("Obsah obalu", 94));
    auto* pieces = new QLabel(QString::fromUtf8("kusů zboží"), this);
    pieces->setGeometry(190, 97, 100, 16);
    Note2 = new QLabel(this);
    Note2->setGeometry(260, 41, 220, 16);
    Note3 = new QLabel(this);
    Note3->setGeometry(260, 69, 220, 16);
    resize(500, 160);
    EnsureBuilt();
    // Field 1 is the warehouse; ValidEdit relies on the two item fields being 2 and 3.
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    InpSklPol1->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
    InpSklPol2->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
}

void TObalEdit::SetData(const void* record, std::size_t size) {
    GoodsPackagingRecord r{};
    // The smaller of the two sizes is copied, so a short buffer leaves the rest of the record
    // zero.
    std::memcpy(&r, record, std::min(size, sizeof r));
    const std::string key(r.key.View());
    const std::int32_t warehouse = TextToLong(key.substr(0, std::min<std::size_t>(key.size(), 5)));
    InpStr1->SetData(reinterpret_cast<const std::uint8_t*>(&warehouse));
    ShortString<10> goods;
    goods.Assign(ItemKeyFromText(key.size() > 5 ? key.substr(5, 15) : std::string()));
    PutStoredItem(InpSklPol1, goods);
    PutStoredItem(InpSklPol2, r.packaging);
    InpStr2->SetData(reinterpret_cast<const std::uint8_t*>(&r.contents));
    // This reads the number back from InpStr1, so it must follow the filling of that field and
    // come before the names.
    OpenWarehouseCards();
    ShowNames();
}

void TObalEdit::GetData(void* record, std::size_t size) {
    GoodsPackagingRecord r{};
    // The incoming record is the starting point, so whatever the dialog has no field for is kept.
    std::memcpy(&r, record, std::min(size, sizeof r));
    std::int32_t warehouse = 0;
    InpStr1->GetData(reinterpret_cast<std::uint8_t*>(&warehouse));
    // The key is rebuilt from the fields, so a change of warehouse or goods gives the record
    // another key.
    r.key.Assign(GoodsPackagingKey(warehouse, StoredItem(InpSklPol1)), true);
    r.packaging.Assign(StoredItem(InpSklPol2), true);
    InpStr2->GetData(reinterpret_cast<std::uint8_t*>(&r.contents));
    r.active = 1;
    std::memcpy(record, &r, std::min(size, sizeof r));
}

// Moves the card file to the warehouse now typed in field 1 before work on an item field starts.
bool TObalEdit::ValidEdit(int fieldNumber) {
    if (fieldNumber == 2 || fieldNumber == 3) OpenWarehouseCards();
    return TEditDialog::ValidEdit(fieldNumber);
}

bool TObalEdit::ValidCheck(int n) {
    InputControl* control = InputAt(n);
    // A number beyond the last field means the whole dialog: with four editable fields, 2 tests
    // only the goods, 5 tests goods and packaging.
    const bool all = n > EditableFieldCount();
    for (TInpSklPol* field : {InpSklPol1, InpSklPol2}) {
        // Leaving the warehouse field tests neither item; a changed warehouse is held against them
        // when they are left or when the whole dialog is checked.
        if (control != field && !all) continue;
        OpenWarehouseCards();
        std::int32_t warehouse = 0;
        InpStr1->GetData(reinterpret_cast<std::uint8_t*>(&warehouse));
        if (!ReadStockCard(warehouse, StoredItem(field)) || !CardFile || !CardFile->Found) {
            ShowErrorBox("Položka není na skladě"_kam);
            return false;
        }
    }
    ShowNames();
    return TEditDialog::ValidCheck(n);
}

void TObalEdit::OpenWarehouseCards() {
    std::int32_t warehouse = 0;
    InpStr1->GetData(reinterpret_cast<std::uint8_t*>(&warehouse));
    // With zero or a negative number the card file opened earlier stays in place.
    if (warehouse > 0) OpenCardFile(WarehouseNumberText(warehouse));
}

// An item without a card gives an empty name, which also clears the label of the item before it.
void TObalEdit::ShowNames() {
    Note2->setText(ScreenToQString(FileToScreen(CardName(StoredItem(InpSklPol1)))));
    Note3->setText(ScreenToQString(FileToScreen(CardName(StoredItem(InpSklPol2)))));
}

void EditGoodsInPackaging() {
    // Gives the shared card file a warehouse before any row or dialog asks for another.
    OpenCardFile(CurrentWarehouse);
    auto* list = new TObaly;
    auto* window = CreateListBoxDialog2(
        MainWindowWidget, "Zboží v obalech"_kam, list,
        "  sklad název zboží                    název obalu            kusů v obalu "_kam);
    window->SetHelpContext(473);
    window->DialogFactory = [](TAccessCollection&) {
        return WrapDialog(new TObalEdit(MainWindowWidget));
    };
    ExecuteDialog(window);
}

}  // namespace kavlen
