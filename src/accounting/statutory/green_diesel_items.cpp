#include "accounting/statutory/green_diesel_items.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/dialog_fields.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {

namespace {

constexpr std::int32_t kBlockFactor = 10;

std::string KeyText(const GreenDieselItemRecord& r) {
    return PadRight(15, ItemKeyText(r.item.View()));
}

std::string LockFileName() {
    return DataDirectory + "\\KVC06.LCK";
}
std::string WorkFileName() {
    return DataDirectory + "\\KVC06.$$$";
}

// The card's name of an item of a warehouse; empty without a card.
std::string CardNameOf(std::int32_t warehouse, std::string_view item) {
    if (item.empty() || !WarehouseExists(warehouse)) return {};
    if (!ReadStockCard(warehouse, item) || !CardFile || !CardFile->Found) return {};
    return CardFile->Card.name.Str();
}

}  // namespace

TZelNaEdi::TZelNaEdi(QWidget* owner, TPolozkyZN& list)
    : TEditDialog(owner, sizeof(GreenDieselItemRecord)), list_(list) {
    using namespace codelist_dialog;
    SetCaption("Zelená nafta"_kam);
    SetHelpContext(599);
    resize(520, 140);
    Sklad = Field(this, ioLongint, 5, 120, 10, Label(this, "Sklad"_win, 10));
    Sklad->SetAlignment(Qt::AlignRight);
    // The item in its stored form: packed digits or radix words by key type.
    Polozka = new TInpSklPol(this);
    Polozka->SetSizeInChars(15);
    Polozka->move(120, 38);
    Polozka->SetMyLabel(Label(this, "Položka"_win, 38));
    NoteNazev = new TNote(this);
    NoteNazev->setObjectName(QStringLiteral("NoteNazev"));
    NoteNazev->setGeometry(270, 38 + 3, 240, 16);
    NoteNazev->UpdateProc = [this](TInpStr&, TNote& note, QWidget*) {
        const GreenDieselItemRecord r = Typed();
        note.SetNote(CardNameOf(r.warehouse, r.item.View()));
    };
    Polozka->AddNote(NoteNazev);
    Sazba = Field(this, ioReal, 4, 120, 66, Label(this, "Sazba daně"_win, 66));
    Sazba->SetRealDP(0);
    Label(this, "Kč/100 l"_win, 66, 200);
    EnsureBuilt();
    ShowFieldAsText(3);
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 5, true));
    Polozka->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
}

GreenDieselItemRecord TZelNaEdi::Typed() {
    GreenDieselItemRecord r{};
    TEditDialog::GetData(&r, sizeof r);
    return r;
}

void TZelNaEdi::SetData(const void* record, std::size_t size) {
    GreenDieselItemRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    if (WarehouseExists(r.warehouse)) OpenCardFile(WarehouseNumberText(r.warehouse));
    TEditDialog::SetData(&r, sizeof r);
    UpdateFieldNotes(2);
}

bool TZelNaEdi::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const GreenDieselItemRecord r = Typed();
    const bool all = n > EditableFieldCount();
    if (n == 1 || all) {
        if (!WarehouseExists(r.warehouse)) {
            ShowError("Sklad neexistuje!"_kam);
            FocusField(1);
            return false;
        }
        OpenCardFile(WarehouseNumberText(r.warehouse));
    }
    if ((n == 2 || all) && list_.Holds(r)) {
        ShowError("Duplicitní položka"_kam);
        FocusField(2);
        return false;
    }
    UpdateFieldNotes(2);
    return true;
}

std::string GreenDieselFileName() {
    return DataDirectory + "\\KVC06.DAT";
}

TPolozkyZN::TPolozkyZN() : TAccessCollection(10, 10) {}
TPolozkyZN::~TPolozkyZN() {
    FreeAll();
}

void TPolozkyZN::FreeItem(Item item) {
    delete static_cast<GreenDieselItemRecord*>(item);
}

int TPolozkyZN::Compare(Key key1, Key key2) {
    const auto& a = *static_cast<const GreenDieselItemRecord*>(key1);
    const auto& b = *static_cast<const GreenDieselItemRecord*>(key2);
    const std::int32_t wa = a.warehouse, wb = b.warehouse;
    if (wa != wb) return wa < wb ? -1 : 1;
    const std::string ka = KeyText(a), kb = KeyText(b);
    return ka < kb ? -1 : (ka == kb ? 0 : 1);
}

bool TPolozkyZN::Holds(const GreenDieselItemRecord& record) {
    std::int32_t index = 0;
    return Search(&record, index);
}

void TPolozkyZN::GetText(std::int32_t index, std::string& line) {
    const GreenDieselItemRecord& r = At(index);
    std::string name;
    if (ReadStockCard(r.warehouse, r.item.View()) && CardFile) name = CardFile->Card.name.Str();
    line = WarehouseDisplayText(r.warehouse) + " " + FormatItemCode(r.item.View()) + " " +
           PadRight(30, name) + RealToStr(r.rate, 6, 0);
}

void TPolozkyZN::SetNew(void* record) {
    auto& r = *static_cast<GreenDieselItemRecord*>(record);
    std::memset(&r, 0, sizeof r);
    r.warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    r.rate = 8150.0;
    r.mark = 'N';
}

void TPolozkyZN::TakeIn(void* record) {
    Insert(new GreenDieselItemRecord(*static_cast<GreenDieselItemRecord*>(record)));
}

void TPolozkyZN::TakeOut(std::int32_t index, void* record) {
    std::memcpy(record, &At(index), sizeof(GreenDieselItemRecord));
    AtFree(index);
}

std::unique_ptr<TPolozkyZN> OpenGreenDieselItems() {
    auto list = std::make_unique<TPolozkyZN>();
    if (!FileOrFolderExists(GreenDieselFileName())) return list;
    TIndexedFile file;
    std::uint8_t header[sizeof(GreenDieselItemRecord)]{};
    file.ResetSE(GreenDieselFileName(), header);
    if (file.OK() && !file.First()) {
        GreenDieselItemRecord r;
        while (file.OK() && !file.Eof()) {
            file.ReadSE(&r);
            if (!file.OK()) break;
            list->Insert(new GreenDieselItemRecord(r));
        }
    }
    if (file.IsOpen()) file.CloseIS();
    return list;
}

bool SaveGreenDieselItems(TPolozkyZN& list) {
    // Loaded in sequence into a work file, whose bytes then replace the file
    // at once.
    DeleteFile(WorkFileName());
    {
        TIndexedFile work;
        std::uint8_t header[sizeof(GreenDieselItemRecord)]{};
        work.InitRewrite(WorkFileName(), sizeof(GreenDieselItemRecord), kBlockFactor, header);
        for (std::int32_t i = 0; i < list.Count() && work.OK(); ++i) work.WriteSE(&list.At(i));
        const bool ok = work.OK();
        work.CloseIS();
        if (!ok || !work.OK()) {
            ShowErrorBox(work.ErrorMessage);
            DeleteFile(WorkFileName());
            return false;
        }
    }
    std::string bytes;
    int rc = ReadWholeFile(WorkFileName(), bytes);
    if (rc == 0) rc = ReplaceFileContents(GreenDieselFileName(), bytes);
    DeleteFile(WorkFileName());
    if (rc != 0) ShowIOError(GreenDieselFileName(), rc);
    return rc == 0;
}

bool GreenDieselEditLock::Acquire() {
    constexpr int kShareExclusive = 0x10;
    return handle_.OpenHost(HostPath(LockFileName()), kOpenReadWrite | kShareExclusive, true) == 0;
}

void RunGreenDieselItems() {
    GreenDieselEditLock lock;
    if (!lock.Acquire()) {
        ShowErrorBox("Zelenou naftu právě upravuje jiná stanice."_kam);
        return;
    }
    std::unique_ptr<TPolozkyZN> list = OpenGreenDieselItems();
    const std::string heading =
        "  sklad "_kam.str() + ItemCodeHeading() + " " + PadRight(30, "n á z e v"_kam) + " sazba ";
    auto* window = CreateListBoxDialog(nullptr, "Zelená nafta"_kam, list.get(), heading);
    window->SetHelpContext(476);
    TPolozkyZN* items = list.get();
    window->DialogFactory = [items](TAccessCollection&) {
        return WrapDialog(new TZelNaEdi(nullptr, *items));
    };
    window->KeepCollection();
    ExecuteDialog(window);
    SaveGreenDieselItems(*list);
}

}  // namespace kavlen
