/*
 * Shows the packaging accounts as three nested list windows: the partners, one partner's cards,
 * and the movements on one card since the start of the year. Opening a row builds the next window
 * with its own collection. Partners and cards are read from the shared PackagingCards, which must
 * be open while the first two windows are built; movements are gathered from the monthly document
 * files into a work file. The windows only display: adding and deleting are refused, and the edit
 * command opens the next level.
 */
#include "windows/agendas/packaging/packaging_windows.h"

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "stock/documents/document_file.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// The windows that take these treat them just like kCmEdit.
constexpr int kOpenAccount = 203;
constexpr int kOpenCard = 204;

void Bind(TListBoxDialog* window, std::string_view storedCaption, TAccessCollection* collection,
          std::string_view storedHeading) {
    // Captions and headings arrive in the file code page and are converted here, so callers pass
    // them unconverted.
    window->setWindowTitle(ScreenToQString(FileToScreen(storedCaption)));
    window->SetCollection(collection);
    window->SetHeading(FileToScreen(storedHeading));
}

// Only the buttons given stay; the commands given are refused.
void KeepButtons(TListBoxDialog* window, std::initializer_list<QPushButton*> shown,
                 std::initializer_list<int> off) {
    for (QPushButton* b : {window->Oprava, window->Nova, window->Ruseni, window->Nabidka,
                           window->Pokyny, window->Konec})
        if (std::find(shown.begin(), shown.end(), b) == shown.end()) b->hide();
    // Hiding a button and refusing its command are separate steps, so callers name both.
    CommandSet disabled;
    for (int command : off) disabled.Include(command);
    window->SetDisabledCommands(disabled);
}

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

// The words carry the sign and the amount is printed without it: 15 gives "MÁ VRÁTIT" with 15.00,
// -15 gives "MÁME VRÁTIT" with 15.00. Zero falls under the second wording.
std::string BalanceLine(const std::string& when, double balance) {
    return when + (balance > 0 ? "MÁ VRÁTIT    "_kam.str() : "MÁME VRÁTIT  "_kam.str()) +
           RealToStr(std::fabs(balance), 12, 2);
}

}  // namespace

// ---------------------------------------------------------------- lists

TPartneri::TPartneri() : TAccessCollection(100, 10) {
    CreateCache(50);
    if (!PackagingCards || PackagingCards->First()) return;
    PackagingCardRecord card{};
    int last = -1;
    while (!PackagingCards->Eof() && PackagingCards->OK()) {
        PackagingCards->ReadSE(&card);
        if (!PackagingCards->OK()) break;
        const int partner = PackagingKeyPartner(card.key.View());
        // The cards run by partner, so comparing with the last one is enough to list each once:
        // 12, 12, 14 gives 12 and 14.
        if (partner == last) continue;
        last = partner;
        AtInsert(Count(), new int(partner));
    }
}

TPartneri::~TPartneri() {
    // Must happen here: once the base destructor runs, this class's FreeItem can no longer be
    // reached through the virtual call.
    FreeAll();
}

void TPartneri::FreeItem(Item item) {
    delete static_cast<int*>(item);
}

void TPartneri::GetText(std::int32_t index, std::string& line) {
    const int partner = PartnerAt(index);
    line = IntToStrWidth(partner, 4) + "  " + PartnerName(partner);
}

TKarty::TKarty(int partner) : TAccessCollection(10, 10) {
    if (!PackagingCards || PackagingCards->First()) return;
    // The file runs by partner: his cards stand together.
    PackagingCardRecord card{};
    while (!PackagingCards->Eof() && PackagingCards->OK()) {
        PackagingCards->ReadSE(&card);
        if (!PackagingCards->OK()) break;
        const int owner = PackagingKeyPartner(card.key.View());
        // For partner 14 the cards of 12 are passed over, those of 14 taken, and the first card of
        // 15 ends the reading.
        if (owner > partner) break;
        // Each row gets its own copy, because the next read overwrites the buffer.
        if (owner == partner) AtInsert(Count(), new PackagingCardRecord(card));
    }
}

TKarty::~TKarty() {
    FreeAll();
}

void TKarty::FreeItem(Item item) {
    delete static_cast<PackagingCardRecord*>(item);
}

void TKarty::GetText(std::int32_t index, std::string& line) {
    const PackagingCardRecord& card = CardAt(index);
    const std::string key(card.key.View());
    line = WarehouseDisplayText(PackagingKeyWarehouse(key)) + "  " +
           FormatItemCode(PackagingKeyItem(key)) + "  " + ItemNameField(card.name.View()) +
           RealToStr(TotalReceived(card), 12, 2) + RealToStr(TotalProvided(card), 12, 2);
}

TPackagingMovements::TPackagingMovements(std::int32_t warehouse, int partner,
                                         const std::string& item, double opening)
    : TAccessCollection(100, 10), Opening(opening), Running(opening) {
    CreateCache(50);
    WindowName = "Pohyby na obal.kartě"_kam.str();
    // A position of -1 marks a balance row; one stands before the movements and one after them.
    AtInsert(Count(), new std::int32_t(-1));
    // The records themselves go to this work file through record_; the list keeps only their
    // positions.
    work_.InitNamed("Obaly.Rok", &record_, sizeof record_);
    auto cards = NewKeyedCardFileObject(WarehouseNumberText(warehouse));
    if (cards && cards->OK()) {
        cards->ReadCard(item);
        if (cards->Found) {
            const StockCardRecord card = cards->Card;
            // The links on the card are indexed by month - 1, and months after the working one are
            // not read.
            for (int month = 1; month <= WorkingPeriod.Month && month <= 12; ++month) {
                std::unique_ptr<TDocumentFile> file =
                    TDocumentFile::InitNoIndex(IntToStrZero(month, 2));
                if (!file) continue;
                // Each month's file has its own chain for the card, entered through that month's
                // link.
                file->StartCardChain(card.monthLinks[month - 1]);
                while (!file->CardChainEnded()) {
                    file->NextOfCardChain();
                    if (!file->OK()) break;
                    const DocumentRecord& r = file->Rec;
                    // What is skipped here is missing from both the list and the closing balance.
                    if ((static_cast<std::uint16_t>(r.flags) & kDocCancelled) != 0 ||
                        r.firm != partner || r.movementType == kMovementOpeningChange)
                        continue;
                    record_ = r;
                    // Taken before the write, the size is the position where the new record will
                    // land.
                    const std::int32_t position = work_.FileSize();
                    work_.Write();
                    AtInsert(Count(), new std::int32_t(position));
                    const double quantity = r.quantity.ToDouble();
                    // Receipts lower the balance and other movements raise it: an opening of 10,
                    // then 4 provided and 6 received, ends at 8.
                    Running += IsReceiptMovement(r.movementType) ? -quantity : quantity;
                }
            }
        }
    }
    // Added even when no card or movement was found; the closing balance then equals the opening
    // one.
    AtInsert(Count(), new std::int32_t(-1));
}

TPackagingMovements::~TPackagingMovements() {
    FreeAll();
    work_.Done();
}

void TPackagingMovements::FreeItem(Item item) {
    delete static_cast<std::int32_t*>(item);
}

void TPackagingMovements::GetText(std::int32_t index, std::string& line) {
    const std::int32_t position = *ItemAt<std::int32_t>(index);
    // Both balance rows carry -1, so the index tells them apart: row 0 is the opening, the other
    // the closing.
    if (position < 0) {
        line = index == 0 ? BalanceLine("na počátku roku "_kam.str(), Opening)
                          : BalanceLine("na konci období "_kam.str(), Running);
        return;
    }
    // Fills record_, so the reference below holds good only until the next row is read.
    work_.ReadAt(position);
    const DocumentRecord& r = record_;
    line = IntToStrWidth(r.movementType, 2) + RealToStr(r.number, 8, 0) +
           RealToStr(r.dayMonth / 100.0L, 7, 2) +
           RealToStr(static_cast<long double>(r.unitPrice), 12, 2) +
           RealToStr(static_cast<long double>(r.quantity), 12, 2);
}

// ---------------------------------------------------------------- windows

TPartneriObaly::TPartneriObaly(QWidget* owner) : TListBoxDialog(owner) {
    setObjectName(QStringLiteral("PartneriObaly"));
    Bind(this, "Partneři - obaly"_kam, new TPartneri, "  CIF  n á z e v            "_kam);
    KeepButtons(this, {Oprava, Pokyny, Konec}, {kCmListMenu, kCmNew, kCmDelete});
    SetHelpContext(648);
}

bool TPartneriObaly::HandleCommand(int command) {
    if (command != kCmEdit && command != kOpenAccount)
        return TListBoxDialog::HandleCommand(command);
    auto* partners = static_cast<TPartneri*>(GetCollection());
    const std::int32_t index = CurrentIndex();
    // An empty list or no current row opens nothing, yet the command still counts as handled.
    if (partners && index >= 0 && index < partners->Count()) {
        auto* account = new TObaloveKonto(this, partners->PartnerAt(index));
        ExecuteDialog(account);
    }
    return true;
}

TObaloveKonto::TObaloveKonto(QWidget* owner, int partner) : TListBoxDialog2(owner) {
    // The heading's columns have to match the widths that TKarty::GetText writes.
    setObjectName(QStringLiteral("ObaloveKonto"));
    Bind(this, Cut(IntToStrWidth(partner, 4) + " " + PartnerName(partner), 80), new TKarty(partner),
         "  sklad  " + ScreenToFile(ItemCodeHeading()) + "  " + ScreenToFile(ItemNameHeading()) +
             "     přijato  poskytnuto "_kam.str());
    KontoLabel = new QLabel(ScreenToQString("Obalové konto:"_win), this);
    KontoLabel->setObjectName(QStringLiteral("KontoLabel"));
    KontoLabel->move(8, 0);
    KeepButtons(this, {Oprava, Pokyny, Konec}, {kCmListMenu, kCmNew, kCmDelete});
    SetHelpContext(650);
}

bool TObaloveKonto::HandleCommand(int command) {
    if (command != kCmEdit && command != kOpenCard) return TListBoxDialog2::HandleCommand(command);
    auto* cards = static_cast<TKarty*>(GetCollection());
    const std::int32_t index = CurrentIndex();
    if (cards && index >= 0 && index < cards->Count()) {
        // The new window takes what it needs from the card while it is being built and keeps no
        // reference to it.
        auto* card = new TObalovaKarta(this, cards->CardAt(index));
        ExecuteDialog(card);
    }
    return true;
}

TObalovaKarta::TObalovaKarta(QWidget* owner, const PackagingCardRecord& card)
    : TListBoxDialog2(owner) {
    setObjectName(QStringLiteral("ObalovaKarta"));
    const std::string key(card.key.View());
    // Provided less received, the same sign as the running balance: 30 provided and 10 received
    // open at 20, which the partner has to return.
    const double opening = RoundMoney(static_cast<long double>(card.providedOpeningQuantity) -
                                      static_cast<long double>(card.receivedOpeningQuantity));
    auto* movements = new TPackagingMovements(PackagingKeyWarehouse(key), PackagingKeyPartner(key),
                                              PackagingKeyItem(key), opening);
    Bind(this,
         Cut(FormatItemCode(PackagingKeyItem(key)) + " " + ItemNameField(card.name.View()), 80),
         movements, " DP  doklad  datum  cena/jedn.    množství "_kam);
    KeepButtons(this, {Konec}, {kCmListMenu, 13, kCmEdit, kCmNew, kCmDelete});
    SetHelpContext(651);
}

bool TObalovaKarta::HandleCommand(int command) {
    // Reported as handled so that the base window does not act on them; the movements are copies
    // for viewing.
    if (command == kCmEdit || command == kCmNew || command == kCmDelete) return true;
    return TListBoxDialog2::HandleCommand(command);
}

void ShowPackagingAccounts() {
    // Without the card file of the working month no window is shown.
    if (!OpenPackagingCardFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    auto* window = new TPartneriObaly(MainWindowWidget);
    ExecuteDialog(window);
    // Only now may the file be closed, since each account opened from the partner list reads its
    // cards from it.
    ClosePackagingCardFile();
}

}  // namespace kavlen
