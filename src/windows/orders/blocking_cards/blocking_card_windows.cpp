/*
 * Builds the editor for one blocking card and the list windows that show blocking cards, either
 * all of them or those of one item. The windows work on the shared BlockingCards collection: a
 * caller opens it if needed, fills it, runs a modal list over it, then empties it again. Whoever
 * opened the collection closes it, so nested calls leave an already open one alone. The editor
 * turns the card's text key into separate fields and back, and looks items up through the shared
 * CardFile, which has to be open on the right warehouse first.
 */
#include "windows/orders/blocking_cards/blocking_card_windows.h"

#include <QListView>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "partners/partner_register.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/orders/blocking_cards/goods_offer.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

using codelist_dialog::NumberValue;

QLabel* LabelAt(QWidget* parent, std::string_view screenText, int left, int top, int width = 140) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

// ShowAllBlockingCards uses this one set twice, to offer the commands and, in a locked period, to
// disable them, so the two cannot drift apart.
CommandSet EditCommands() {
    CommandSet commands;
    commands.Include(kCmEdit);
    commands.Include(kCmNew);
    commands.Include(kCmDelete);
    return commands;
}

// The name of the item's card in the warehouse; empty without a card.
std::string CardName(std::int32_t warehouse, std::string_view item) {
    // This switches the shared CardFile to the given warehouse and leaves it there; callers must
    // not count on the previous file still being open.
    if (!WarehouseExists(warehouse) || !OpenCardFile(WarehouseNumberText(warehouse))) return {};
    if (!ReadStockCard(warehouse, item) || !CardFile || !CardFile->Found) return {};
    return CardFile->Card.name.Str();
}

}  // namespace

// ---------------------------------------------------------------- the editor

TBloEdit::TBloEdit(QWidget* owner, BlockingCardFile& cards)
    : TEditDialog(owner, sizeof(BlockingCardRecord)), cards_(cards) {
    setObjectName(QStringLiteral("TBloEdit"));
    SetCaption("Blokační karta"_kam);
    SetHelpContext(594);
    resize(560, 220);
    // Row n starts at 10 + 28 * n, so row 2 is at 66. Row 1, at 38, is laid out by hand below
    // because the item needs its own field class.
    const auto row = [this](int n, TTypItem type, int chars, std::string_view label) {
        const int top = 10 + 28 * n;
        return codelist_dialog::Field(this, type, chars, 160, top, LabelAt(this, label, 12, top));
    };
    InpStr1 = row(0, ioLongint, 6, "Číslo skladu"_win);
    InpStr1->setObjectName(QStringLiteral("InpStr1"));
    InpStr1->SetAlignment(Qt::AlignRight);
    InpSklPol1 = new TInpSklPol(this);
    InpSklPol1->setObjectName(QStringLiteral("InpSklPol1"));
    InpSklPol1->SetTypItem(ioString);
    InpSklPol1->SetSizeInChars(15);
    InpSklPol1->move(160, 38);
    InpSklPol1->SetMyLabel(LabelAt(this, "Skladová položka"_win, 12, 38));
    LabelAt(this, "Název"_win, 300, 38, 50);
    NoteNazev = new TNote(this);
    NoteNazev->setObjectName(QStringLiteral("NoteNazev"));
    NoteNazev->setGeometry(350, 38 + 3, 200, 16);
    // The name depends on two fields, so the note reads the item and the warehouse afresh on each
    // update instead of keeping either.
    NoteNazev->UpdateProc = [this](TInpStr&, TNote& note, QWidget*) {
        ShortString<10> item;
        InpSklPol1->GetData(reinterpret_cast<std::uint8_t*>(&item));
        note.SetNote(CardName(Warehouse(), item.View()));
    };
    InpSklPol1->AddNote(NoteNazev);
    InpStr2 = row(2, ioLongint, 8, "Objednávka"_win);
    InpStr2->setObjectName(QStringLiteral("InpStr2"));
    InpStr3 = row(3, ioWord, 4, "Číslo firmy"_win);
    InpStr3->setObjectName(QStringLiteral("InpStr3"));
    NoteCIF = new TNote(this);
    NoteCIF->setObjectName(QStringLiteral("NoteCIF"));
    NoteCIF->setGeometry(220, 10 + 28 * 3 + 3, 330, 16);
    NoteCIF->UpdateProc = PartnerNameNote;
    InpStr3->AddNote(NoteCIF);
    InpStr4 = row(4, ioReal, 12, "Blokované množství"_win);
    InpStr4->setObjectName(QStringLiteral("InpStr4"));
    InpStr4->SetRealDP(2);
    InpStr5 = row(5, ioDate, 10, "Platnost karty do"_win);
    InpStr5->setObjectName(QStringLiteral("InpStr5"));
    InpStr5->SetTypDate(daDDMMYYYY);
    EnsureBuilt();
    // Fields are numbered from 1 in tab order: 1 warehouse, 2 item, 3 order, 4 customer, 5
    // quantity, 6 validity. HideField, UpdateFieldNotes, ValidEdit and ValidCheck rely on the same
    // numbers.
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 5, true));
    InpSklPol1->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
    InpStr3->SetLookupColl(std::make_unique<TLookupCIF>());
    InpStr2->DisableAsText();
}

std::int32_t TBloEdit::Warehouse() {
    return NumberValue(InpStr1);
}

// The base class is named explicitly because the GetData override here calls Typed itself; an
// unqualified call would recurse without end.
BlockingCardDialogRecord TBloEdit::Typed() {
    BlockingCardDialogRecord r{};
    TEditDialog::GetData(&r, sizeof r);
    return r;
}

// Keeps the whole card in card_ and cuts its key into the dialog's fields, so that GetData can
// later change just what the dialog shows.
void TBloEdit::SetData(const void* record, std::size_t size) {
    std::memcpy(&card_, record, std::min(size, sizeof card_));
    // The key is cut by position: 5 characters warehouse, 15 item, 8 order, 4 customer, 32 in all.
    // Padding comes first because substr throws when its start lies beyond the end of a short key.
    const std::string key = PadRight(32, card_.key.Str());
    BlockingCardDialogRecord r{};
    r.warehouse = TextToLong(key.substr(0, 5));
    r.item.Assign(ItemKeyFromText(key.substr(5, 15)), true);
    r.order = TextToLong(key.substr(20, 8));
    r.customer = static_cast<std::uint16_t>(TextToLong(key.substr(28, 4)));
    r.quantity = card_.quantity;
    r.validUntil = card_.validUntil;
    if (WarehouseExists(r.warehouse)) OpenCardFile(WarehouseNumberText(r.warehouse));
    TEditDialog::SetData(&r, sizeof r);
    // A card whose order part reads as 0 is shown without the order field.
    if (r.order == 0) HideField(3);
    UpdateFieldNotes(2);
    UpdateFieldNotes(4);
}

// Rebuilds the key from the fields and lays key, quantity and validity over the card kept by
// SetData. The card's other members, such as live, go back as they came in.
void TBloEdit::GetData(void* record, std::size_t size) {
    const BlockingCardDialogRecord r = Typed();
    card_.key.Assign(BlockingCardKey(r.warehouse, r.item.View(), r.order, r.customer), true);
    card_.quantity = r.quantity;
    card_.validUntil = r.validUntil;
    std::memcpy(record, &card_, std::min(size, sizeof card_));
}

bool TBloEdit::ValidEdit(int n) {
    // These four fields make up the card's key, so a change to one would point to a different
    // card.
    if (n >= 1 && n <= 4 && !NewRecord) return false;
    return TEditDialog::ValidEdit(n);
}

// Checks one field, or the whole form when n is greater than the number of editable fields. The
// blocks then run in the order warehouse, item, customer, and the first refusal ends the check
// with the focus on its field. They apply to new cards only, as the key of an existing one cannot
// be edited.
bool TBloEdit::ValidCheck(int n) {
    const bool all = n > EditableFieldCount();
    // An empty text refuses silently: the focus moves but no box appears.
    const auto refuse = [this](int field, std::string_view text) {
        if (!text.empty()) ShowErrorBox(text);
        FocusField(field);
        return false;
    };
    if (NewRecord && (n == 1 || all)) {
        if (FindWarehouse(WarehouseNumberText(Warehouse())) <= 0)
            return refuse(1, "Sklad neexistuje!"_kam);
        // The item check below reads from CardFile, so the warehouse's file must be open before it
        // runs.
        OpenCardFile(WarehouseNumberText(Warehouse()));
    }
    if (NewRecord && (n == 2 || all)) {
        const BlockingCardDialogRecord r = Typed();
        if (!ReadStockCard(r.warehouse, r.item.View()) || !CardFile || !CardFile->Found)
            return refuse(2, "Položka není na skladě"_kam);
    }
    if (NewRecord && (n == 4 || all)) {
        BlockingCardDialogRecord r = Typed();
        // Quiet skips just this search for a duplicate; the customer checks below still run. A
        // card found under the same key stands in the way only if its live is 1.
        if (!Quiet) {
            BlockingCardRecord existing{};
            existing.key.Assign(BlockingCardKey(r.warehouse, r.item.View(), r.order, r.customer),
                                true);
            bool found = false;
            cards_.ReadIS(&existing, found);
            if (found && existing.live == 1)
                return refuse(4, "Blokovací karta již existuje!!!"_kam);
        }
        // The field holds an unsigned 16-bit number, but partners are looked up by a signed one. A
        // typed 40000 becomes -25536 here and is refused, as is 0.
        auto customer = static_cast<std::int16_t>(r.customer);
        if (r.customer == 0 || customer <= 0) return refuse(4, {});
        if (!PartnerExists(customer)) {
            if (!NewPartnerDialog(customer) || customer <= 0) return refuse(4, {});
            // The number left after the partner dialog goes back into the field, which takes raw
            // bytes: r.customer is 16 bits wide to match the field's ioWord type.
            r.customer = static_cast<std::uint16_t>(customer);
            InpStr3->SetData(reinterpret_cast<const std::uint8_t*>(&r.customer));
            InpStr3->UpdateNotes();
        }
    }
    UpdateFieldNotes(2);
    UpdateFieldNotes(4);
    return TEditDialog::ValidCheck(n);
}

// ---------------------------------------------------------------- the lists

void ShowAllBlockingCards() {
    // Remembers whether this call is the one that opens the cards; only then does it close them at
    // the end.
    const bool opened = !BlockingCards;
    OpenBlockingCards();
    TBloKarty* cards = BlockingCards;
    // Whatever an earlier use left in the shared collection is dropped before the keys are loaded.
    cards->FreeAll();
    cards->ClearCache();
    cards->ListMode = 1;
    cards->RecordLocking = true;
    cards->ItemName = "Blokační kartu;ji"_kam;
    // Alone in the network, the marks of a station that died in the dialog go.
    if (cards->CardFile()) cards->LoadKeys(StaleLockClearFlag() != 0);
    // The item heading comes in the screen code page and is converted to that of the literals
    // around it before they are joined.
    const std::string heading = " sklad "_kam.str() + ScreenToFile(ItemCodeHeading()) +
                                "   objedn.     o d b ě r a t e l       množství  "_kam.str();
    TListBoxDialog2* window =
        CreateListBoxDialog2(MainWindowWidget, "Seznam blokačních karet"_kam, cards, heading);
    window->setObjectName(QStringLiteral("BlockingCardList"));
    // The collection is still used after the dialog ends, so the window must not take it along
    // when it goes.
    window->KeepCollection();
    window->SetHelpContext(464);
    window->SetCenterX(true);
    window->Commands = EditCommands();
    if (BlockingCardFile* file = cards->CardFile())
        window->DialogFactory = [file](TAccessCollection&) {
            return WrapDialog(new TBloEdit(MainWindowWidget, *file));
        };
    window->FinishCreation();
    if (PeriodIsLocked()) window->SetDisabledCommands(EditCommands());
    ExecuteDialog(window);
    // Record locking is switched on for this list alone and must be off again before other code
    // uses a collection that stays open.
    cards->RecordLocking = false;
    cards->FreeAll();
    cards->ClearCache();
    if (opened) CloseBlockingCards();
}

// Shows what the collection already holds; the caller loads the cards beforehand and frees them
// afterwards.
void ShowItemCards() {
    if (!BlockingCards) return;
    TBloKarty* cards = BlockingCards;
    TListBoxDialog2* window =
        CreateListBoxDialog2(MainWindowWidget, "Seznam blokačních karet"_kam, cards,
                             "   objedn.     o d b ě r a t e l       množství "_kam);
    window->setObjectName(QStringLiteral("ItemBlockingCards"));
    window->KeepCollection();
    window->SetHelpContext(649);
    // With no commands, no command keys and the buttons hidden, the list can only be looked
    // through and left.
    window->Commands = CommandSet{};
    window->KeyCommands = false;
    window->FinishCreation();
    for (QPushButton* button :
         {window->Oprava, window->Nova, window->Ruseni, window->Nabidka, window->Pokyny})
        if (button) button->hide();
    auto* sum = new QLabel(window);
    sum->setObjectName(QStringLiteral("Blokovano"));
    const QRect list = window->ListBox->geometry();
    const int width = window->Konec ? window->Konec->width() : 100;
    const int height = window->Konec ? window->Konec->height() : 25;
    // The label is two button heights tall because its text has two lines, the caption and the
    // sum.
    sum->setGeometry(list.right() + 20, list.top(), width, 2 * height);
    sum->setAlignment(Qt::AlignRight | Qt::AlignTop);
    sum->setText(ScreenToQString(
        FileToScreen("Blokováno:"_kam.str() + "\n" + RealToStr(cards->OthersBlocked(), 12, 2))));
    // Widens the window if the sum would not fit. With the list's right edge at 400 and a width of
    // 100, the label spans 420 to 519, so the window needs at least 531.
    if (window->width() < sum->geometry().right() + 12)
        window->resize(sum->geometry().right() + 12, window->height());
    ExecuteDialog(window);
}

// With openFirst false the cards must already be open, otherwise nothing is shown. The collection
// is left empty and in ListMode 1, also when it stays open.
void ShowBlockingCardsOfItem(std::int32_t warehouse, std::string_view item, bool openFirst) {
    const bool opened = openFirst && !BlockingCards;
    if (openFirst) OpenBlockingCards();
    if (!BlockingCards) return;
    BlockingCards->LoadItemCards(warehouse, item);
    ShowItemCards();
    BlockingCards->FreeAll();
    BlockingCards->ClearCache();
    BlockingCards->ListMode = 1;
    if (opened) CloseBlockingCards();
}

void ShowBlockingCardsOfCurrentCard() {
    if (!CardFile) return;
    const int index = FindWarehouse(CardWarehouse);
    if (index <= 0) return;
    // The item is copied out of the shared card record, so it stays valid whatever is read into
    // that record later.
    const std::string item = CardFile->Card.item.Str();
    ShowBlockingCardsOfItem(WarehouseNumberAt(index), item, BlockingCards == nullptr);
}

void WarnBlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                             double balance, const std::function<void(std::string_view)>& say) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    // The scope comes after the settings test, so a station that does not use blocking cards never
    // opens them. It must also come before BlockingCards is dereferenced.
    BlockingCardsScope scope;
    TBloKarty& cards = *BlockingCards;
    const std::string warning = LoadAndCheckBlocked(cards, line, old, isNew, balance);
    if (!warning.empty()) {
        if (say) say(warning);
        // The window lists the cards that the check above loaded, so it has to run before they are
        // freed.
        ShowItemCards();
    }
    cards.FreeAll();
    cards.ClearCache();
}

std::function<std::string(const StockCardRecord& card, int nameWidth)> CardListLinesWithBlockings(
    int warehouse) {
    // The result is then an empty function, which the caller must test for before calling.
    if (ItemKeyConfig.stationItemNames || GlobalSettings.blockingCardsNotUsed) return {};
    // A std::function must be copyable, so the scope is held by a shared pointer: all copies of
    // the builder share it, and it ends with the last of them.
    auto scope = std::make_shared<BlockingCardsScope>();
    return [scope, warehouse](const StockCardRecord& card, int nameWidth) {
        return StockListLine(card, nameWidth, false, ' ', warehouse, BlockingCards);
    };
}

}  // namespace kavlen
