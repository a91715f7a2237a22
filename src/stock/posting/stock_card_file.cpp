/*
 * Opens, reads, searches, checks and creates the stock card files, one per warehouse and month.
 * The three Init variants meet in Construct, which compares the file's header with the period
 * asked for; ReadCard then fills Card and Found, on which the other card methods work. CardFile is
 * the program-wide keyed file of the working period, opened by OpenCardFile together with the
 * price list and the origin balances and released by CloseCardFile. Functions that need another
 * period or their own read position use a separate TStockCardFile object. Engine errors end in
 * ErrorNotify, which closes the file and stops with a message.
 */
#include "stock/posting/stock_card_file.h"

#include <cstring>

#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_indexes.h"

namespace kavlen {

std::unique_ptr<TStockCardFile> CardFile;
// Set when OpenCardFile succeeds and not cleared by CloseCardFile, so it can name a warehouse
// whose cards are closed; CardFileOpenFor tells whether they are open.
std::string CardWarehouse;
// The file an opening was last tried for. ErrorNotify words its messages from these, since an
// object's own Warehouse is still empty while its opening fails.
std::string LastCardWarehouse, LastCardMonth, LastCardYear;
CardFileCallTable CardFileCalls;

namespace {

constexpr int kExclusiveShareBit = 0x10;

// Keeps the last two digits, so a header year of 2024 or 24 gives "24" and month 7 gives "07".
std::string TwoDigits(int n) {
    return PadLeftCh(std::to_string(n % 100), 2, '0');
}

std::string InUseText(std::string_view warehouse, std::string_view month, std::string_view year) {
    return std::string("Karty ze skladu "_kam) + std::string(warehouse) + "\r" +
           std::string("období "_kam) + std::string(month) + "." + std::string(year) + "\r" +
           std::string("používány jinou stanicí"_kam);
}

}  // namespace

// With a single plant the prefix before the last three characters is dropped from the message:
// "01/005" is shown as "005".
void ReportCardFileInUse(std::string_view warehouse, std::string_view month,
                         std::string_view year) {
    std::string shown(warehouse);
    if (SinglePlantMode && shown.size() > 3) shown = shown.substr(shown.size() - 3);
    ShowErrorBox(InUseText(shown, month, year));
}

TStockCardFile::TStockCardFile() = default;

// Closes through Done, so dropping the owning pointer is enough to stamp and close the file.
TStockCardFile::~TStockCardFile() {
    if (IsOpen()) Done();
}

// Shared body of the three Init variants. False means the object must not be used; Warehouse and
// the period fields are filled after the engine has opened the file, and the header's period is
// compared last.
bool TStockCardFile::Construct(OpenMode mode, std::string_view warehouse, std::string_view month,
                               std::string_view year) {
    std::string m(month);
    // A longer month text is cut to its last two characters in keyed mode: "012" becomes "12".
    if (mode == OpenMode::kKeyed && m.size() > 2) m = m.substr(m.size() - 2);
    const std::string name = StockCardFileName(warehouse, m, year);
    // An exclusive opening asks first whether the file is in use, so that the user gets a plain
    // message and the caller a false, instead of the fatal end in ErrorNotify.
    if ((FileMode & kExclusiveShareBit) != 0 && FileInUse(name)) {
        ReportCardFileInUse(warehouse, m, year);
        ErrorMessage = InUseText(warehouse, m, year);
        return false;
    }
    // Must stand before the opening below, because an engine error there already needs these names
    // for its message.
    LastCardWarehouse = std::string(warehouse);
    LastCardMonth = m;
    LastCardYear = std::string(year);
    std::memset(&Header, 0, sizeof Header);
    switch (mode) {
        case OpenMode::kSequential:
            ResetSE(name, &Header);
            break;
        case OpenMode::kKeyed:
            InitResetIS(name, &Header);
            break;
        case OpenMode::kNew:
            ForceFileDir(name);
            // A new file takes its period from the texts passed in, which is why the comparison
            // further down leaves kNew out.
            Header.month = static_cast<std::int16_t>(TextToLong(m));
            Header.year = static_cast<std::int16_t>(TextToLong(year));
            InitRewrite(name, kCardRecLen, kCardBlockFactor, &Header);
            break;
    }
    if (!OK() || !IsOpen()) return false;
    Warehouse = std::string(warehouse);
    MonthText = m;
    YearText = std::string(year);
    MonthNo = static_cast<std::int32_t>(TextToLong(m));
    // Both texts must have two digits: a header month of 7 matches "07" but not "7". A mismatch
    // means the file's content belongs to another period than its name.
    if (mode != OpenMode::kNew &&
        (TwoDigits(Header.month) != m || TwoDigits(Header.year) != year)) {
        Error(kCardPeriodDiffers);
        return false;
    }
    ClearBuffer();
    return true;
}

bool TStockCardFile::Init(std::string_view warehouse, std::string_view month,
                          std::string_view year) {
    return Construct(OpenMode::kSequential, warehouse, month, year);
}
bool TStockCardFile::InitKeyed(std::string_view warehouse, std::string_view month,
                               std::string_view year) {
    return Construct(OpenMode::kKeyed, warehouse, month, year);
}
bool TStockCardFile::InitNew(std::string_view warehouse, std::string_view month,
                             std::string_view year) {
    return Construct(OpenMode::kNew, warehouse, month, year);
}

bool TStockCardFile::IsActive(const void* record) {
    return RecordField<&StockCardRecord::flags>::Has(record, 1);
}

void TStockCardFile::SetActive(void* record, bool active) {
    RecordField<&StockCardRecord::flags>::Put(record, 1, active);
}

// The stamp is set before TIndexedFile::Done, as afterwards the header could no longer go out with
// it.
void TStockCardFile::Done() {
    NameIndex.reset();
    // The close stamp goes out with the header whenever the engine writes it
    // (a new or sequentially loaded file); a shared file's header words
    // belong to every station and are not rewritten at a close.
    Header.closeDay = static_cast<std::int16_t>(TodayNum());
    Header.closed = 1;
    TIndexedFile::Done();
}

// Builds the whole message before the file is closed, since it draws on the engine's error text,
// the header words and the last position. Code 5 gets the same text as a file found in use by
// another station.
void TStockCardFile::ErrorNotify(std::int32_t code) {
    const std::string engine = ErrorMessage;
    const std::string wh = std::string("Sklad: "_kam) + LastCardWarehouse + "\r";
    std::string message;
    switch (code) {
        case 5:
            message = InUseText(LastCardWarehouse, LastCardMonth, LastCardYear);
            break;
        case kIxFileNotFound:
            message = wh + std::string("chybí karty pro období "_kam) + LastCardMonth + "." +
                      LastCardYear;
            break;
        case kIxBadStructure: {
            const std::string n = IntToStrWidth(HeaderWords().Total, 4);
            message = wh + engine + "\r" + std::string("počet vět     : "_kam) + n + "\r" +
                      std::string("délka souboru : "_kam) + n;
            break;
        }
        case kIxDiskFull:
        case kIxAccessDenied:
            message =
                wh + engine + "\r" + std::string("na položce "_kam) + IntToStrWidth(LastPos(), 5);
            break;
        case kCardPeriodDiffers:
            message = wh + std::string("Název souboru neodpovídá úvodní větě."_kam);
            break;
        default:
            message = wh + engine;
            break;
    }
    // Closes without passing through Done, so a file that failed is not stamped as properly closed
    // on this path.
    CloseNoUpdate();
    FatalError(message);
}

// The compare mode has to suit the item key type before any keyed search, otherwise the search
// would follow another order than the stored keys: type 3 compares as radix 40, the others
// ordinally.
void TStockCardFile::ClearBuffer() {
    CompareMode = ItemKeyType() == 3 ? kCompareRadix40 : kCompareOrdinal;
    Card = StockCardRecord{};
}

// Turns the buffer into a blank active card under the key it already holds. The links and the tail
// become -1, which stands for no record; the zero left by the reset would read as a position in
// the document file.
void TStockCardFile::InitNewCard() {
    const ShortString<10> key = Card.item;
    Card = StockCardRecord{};
    Card.item = key;
    Card.flags = 1;
    Card.name.Assign(std::string(30, ' '));
    Card.vatCode = 5;
    for (int k = 0; k < 12; ++k) Card.monthLinks[k] = -1;
    Card.tail = -1;
}

// After a miss Found is false and Card is a blank new card with the searched key, in memory and
// not stored. Callers that need an existing card must test Found. Text that yields no key is
// searched as it was given.
void TStockCardFile::ReadCard(std::string_view item) {
    const std::string key = TextToItemKey(item, ItemKeyType());
    Card = StockCardRecord{};
    Card.item.Assign(key.empty() ? item : std::string_view(key));
    Found = false;
    ReadIS(&Card, Found);
    if (!Found) InitNewCard();
}

void TStockCardFile::ReadCardAt(std::int32_t logical) {
    ReadInd(logical, &Card);
}

bool TStockCardFile::IsWarehouse(int number) const {
    return Warehouse == WarehouseNumberText(number);
}

// Changes the header in memory; MonthText, YearText and MonthNo stay as they were at the opening.
void TStockCardFile::SetHeaderPeriod(int year, int month) {
    Header.year = static_cast<std::int16_t>(year);
    Header.month = static_cast<std::int16_t>(month);
}

// True for a card with no amounts, no chain in any of the twelve months and no tail.
bool TStockCardFile::IsEmptyCard() const {
    const Real48* from = &Card.balanceQuantity;
    // Walks the record by pointer, so the fields from balanceQuantity to averageIssueQuantity must
    // stay adjacent and all Real48; a field of another type put between them would be misread.
    for (const Real48* r = from; r <= &Card.averageIssueQuantity; ++r)
        if (static_cast<long double>(*r) != 0) return false;
    if (static_cast<long double>(Card.averageIssueValue) != 0 || Card.tail != -1) return false;
    for (int k = 0; k < 12; ++k)
        if (Card.monthLinks[k] != -1) return false;
    return true;
}

double TStockCardFile::IssueValue() const {
    return StockCardValue(Card);
}

double TStockCardFile::ResidualValue() const {
    const long double balance = Card.balanceQuantity;
    const double r = RoundMoney(static_cast<long double>(Card.balanceValue) -
                                static_cast<long double>(Card.averagePrice) * balance);
    if (IsZeroAmount(balance)) return r;
    const int group = ItemMaterialGroup(Card.item.View(), CardWarehouse, Card.materialGroup);
    return IsPackagingItem(group, Card.item.View()) ? r : 0;
}

double TStockCardFile::CardVatPercent() const {
    return VatRateForPeriod(Card.vatCode, CurrentPeriodCode());
}

// Reads the card again under the lock and changes just the two limits, so that what other stations
// posted since Card was read is not overwritten by the old buffer.
void TStockCardFile::SetCardLimits(double minimum, double maximum) {
    LockWhole();
    StockCardRecord card = Card;
    bool found = false;
    ReadIS(&card, found);
    card.minimumStock = minimum;
    card.maximumStock = maximum;
    Store(&card, found);
    UnlockWhole();
    Card = card;
}

// Looks along the chain of the loaded card for the working month, so ReadCard must come first. It
// moves the shared DocumentFile to other records; without an open document file or a valid month
// the answer is false.
bool TStockCardFile::HasLiveRenumberReceipt() {
    if (!DocumentFile || WorkingPeriod.Month < 1 || WorkingPeriod.Month > 12) return false;
    TDocumentFile& f = *DocumentFile;
    for (f.StartCardChain(Card.monthLinks[WorkingPeriod.Month - 1]); !f.CardChainEnded();) {
        f.NextOfCardChain();
        if (!f.IsLive()) continue;
        if (f.Rec.movementType == kMovementWholeItemTransferReceipt) return true;
    }
    return false;
}

// Proposes a free number after the last card that sorts under the typed beginning. On false, text
// is unchanged; on success, Card holds a blank card with the proposed key, as the last search
// missed.
bool TStockCardFile::NextFreeItemNumber(std::string& text, int length) {
    std::string typed = UpperStr(text);
    if (typed.size() > 20) typed.resize(20);
    // Filling up to 15 characters with the highest one makes the search land behind the cards that
    // start with the typed text: for key type 1, "20" becomes "209999999999999".
    const char pad = ItemKeyType() == 1 ? '9' : static_cast<char>(255);
    std::string padded = typed;
    if (padded.size() < 15) padded.append(15 - padded.size(), pad);
    ReadCard(TextToItemKey(padded, ItemKeyType()));
    std::int32_t position = FoundLogicalNo();
    if (position >= TotalRecords()) position = TotalRecords() - 1;
    std::string last;
    // Steps back until a card sorts below the filled-up text or the file's first card has been
    // read. An empty file starts at -1 and leaves last empty.
    while (position >= 0) {
        ReadCardAt(position);
        if (!OK()) return false;
        last = ItemKeyText(Card.item.View());
        --position;
        if (position < 0 || last < padded) break;
    }
    const char keyPad = ItemKeyPadChar();
    while (!last.empty() && last.back() == keyPad) last.pop_back();
    std::string proposal = last;
    // A key padded with "0" (type 1) stores "20" as it stores "200": a
    // proposal whose stored form a card has already is stepped on until it is
    // free, so that two items never share one card.
    std::string stored;
    // The limit guarantees an end even if stepping keeps meeting taken numbers: a file of 100
    // cards allows 232 tries.
    for (std::int32_t steps = 2 * TotalRecords() + 32;; --steps) {
        if (steps <= 0 || !IncrementItemCode(proposal, 15, typed)) return false;
        std::string full = proposal;
        if (full.size() < 15) full.append(15 - full.size(), keyPad);
        stored = TextToItemKey(full, ItemKeyType());
        ReadCard(stored);
        if (!OK()) return false;
        if (!Found) break;
    }
    if (static_cast<int>(stored.size()) > length) stored.resize(static_cast<std::size_t>(length));
    text = stored;
    return true;
}

// Sums the current balance value of the active cards, or the month's opening value of all cards
// when activeOnly is false. The order check takes in inactive cards either way.
void TStockCardFile::CheckOrderAndSum(bool activeOnly, double& total) {
    total = 0;
    const std::string base = FileName();
    std::string::size_type slash = base.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? base : base.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string() : base.substr(0, slash);
    const std::string::size_type dot = file.find('.');
    const std::string warehouse = file.size() > 8 ? file.substr(3, 5) : std::string();
    // The period for the message comes from the path: an extension "M07" gives month "07", and the
    // last two characters of the folder give the year.
    const std::string month =
        dot != std::string::npos && file.size() >= dot + 4 ? file.substr(dot + 2, 2) : "";
    const std::string year = dir.size() >= 2 ? dir.substr(dir.size() - 2) : "";
    std::string previous(15, ' ');
    bool sorted = true;
    long double sum = 0;
    if (!First()) {
        while (!Eof() && OK()) {
            ReadSE(&Card);
            if (!OK()) break;
            const bool live = IsActive(&Card);
            if (!activeOnly || live)
                sum += activeOnly ? static_cast<long double>(Card.balanceValue)
                                  : static_cast<long double>(Card.monthOpeningValue);
            const std::string key = ItemKeyText(Card.item.View());
            // Keys must rise strictly, so a duplicate item counts as unsorted as well.
            if (!(key > previous)) sorted = false;
            previous = key;
        }
    }
    total = static_cast<double>(sum);
    if (!sorted)
        ShowErrorBox(std::string("Sklad "_kam) + warehouse + std::string(" není setříděn. "_kam) +
                     std::string(" Proveďte \"Oprava dat\", \"Přepočítání\" v měsíci "_kam) +
                     month + "." + year);
}

std::int32_t TStockCardFile::FindCardPosition(std::string_view item, bool byName) {
    ReadCard(item);
    return CardListPosition(Card, byName);
}

// ------------------------------------------------------------ program-wide

bool CardFileOpenFor(std::string_view warehouse) {
    // The period is compared too, so after a change of the working month the next OpenCardFile
    // closes the old month's file and opens the new one.
    return CardFile && CardFile->Warehouse == warehouse &&
           CardFile->MonthText == WorkingPeriod.MonthText &&
           CardFile->YearText == WorkingPeriod.YearText2 && CardFile->OK() && CardFile->IsOpen() &&
           CardFile->IndexedMode();
}

// The previous file is closed first, so after a failure no card file is open. The new one becomes
// CardFile once it has opened, before the files that go with it.
bool OpenCardFile(std::string_view warehouse) {
    if (CardFileOpenFor(warehouse)) return true;
    CloseCardFile();
    auto file = std::make_unique<TStockCardFile>();
    if (!file->InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    CardFile = std::move(file);
    CardWarehouse = std::string(warehouse);
    CurrentWarehouse = CardWarehouse;
    if (CardFileCalls.refreshCaption) CardFileCalls.refreshCaption();
    OpenPriceList(warehouse);
    if (!FileOrFolderExists(StockLimitsFileName(warehouse))) CreateLimitsFromCards(warehouse);
    // "EVIDENCE": the warehouse's balances by country of origin open and
    // close with its cards.
    if (GlobalSettings.intrastatRecords)
        OpenOriginFile(warehouse, WorkingPeriod.Month, WorkingPeriod.Year2);
    return true;
}

// The check against the warehouse list is skipped while no list is loaded; then the opening itself
// decides.
bool OpenCardFileOfWarehouse(int number) {
    const std::string code = WarehouseNumberText(number);
    // Warehouses count from 1 in the list; 0 is a code the list lacks.
    if (SeznamSkladu != nullptr && FindWarehouse(code) <= 0) {
        ShowErrorBox(std::string("Sklad "_kam) + code +
                     std::string(" neexistuje v seznamu skladů"_kam));
        return false;
    }
    return OpenCardFile(code);
}

// True means the card file is open, not that the item has a card: for that, test CardFile->Found.
// It may switch the program-wide file to another warehouse.
bool ReadStockCard(int warehouseNumber, std::string_view item) {
    if (!OpenCardFile(WarehouseNumberText(warehouseNumber))) return false;
    CardFile->ReadCard(item);
    return true;
}

// Unlike ReadStockCard, returns false for an item without a card and then leaves the output
// arguments as they were.
bool LookupStockItem(std::string_view item, int warehouseNumber, int nameLength, std::string& name,
                     int& unit, double& averagePrice, double& balance) {
    if (!OpenCardFileOfWarehouse(warehouseNumber)) return false;
    CardFile->ReadCard(item);
    if (!CardFile->Found) return false;
    const StockCardRecord& c = CardFile->Card;
    // A negative length is raised to 0; converted to an unsigned size it would take in the whole
    // name.
    name = std::string(c.name.View().substr(0, static_cast<std::size_t>(std::max(0, nameLength))));
    unit = c.unit;
    averagePrice = c.averagePrice.ToDouble();
    balance = c.balanceQuantity.ToDouble();
    return true;
}

void CloseCardFile() {
    CardFile.reset();
    CloseItemIndex();  // the postings keep it open with the cards
    CloseOriginFile();
}

// The cards are closed first because an open card file holds its name index, which Done releases.
void CloseCardFileAndDropNameIndexes() {
    CloseCardFile();
    DeleteNameIndexFiles(true);
}

// A sequential file of the working period, owned by the caller and independent of CardFile; null
// when it does not open.
std::unique_ptr<TStockCardFile> NewCardFileObject(std::string_view warehouse) {
    auto file = std::make_unique<TStockCardFile>();
    if (!file->Init(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return nullptr;
    return file;
}

std::unique_ptr<TStockCardFile> NewKeyedCardFileObject(std::string_view warehouse) {
    auto file = std::make_unique<TStockCardFile>();
    if (!file->InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        return nullptr;
    return file;
}

// Closes the program-wide card file even when the month is then refused, so callers must open it
// again afterwards.
void CreateStockCardFile(std::string_view warehouse, std::string_view month,
                         std::string_view year) {
    CloseCardFile();
    if (TextToLong(month) <= 0) return;
    TStockCardFile file;
    if (file.InitNew(warehouse, month, year)) file.Done();
}

void CreateCardFileOfWarehouse(int n, std::string_view month, std::string_view year) {
    CreateStockCardFile(WarehouseCodeAt(n), month, year);
}

bool StockCardFileExists(std::string_view warehouse, std::string_view month,
                         std::string_view year) {
    const std::string name = StockCardFileName(warehouse, month, year);
    // Card files keep the program's spelling: one look at that name mostly
    // tells, and only a miss searches the folder whatever the case.
    return ExactHostPath(name).has_value() || FileOrFolderExists(name);
}

// Uses its own file object, leaving CardFile and its current card alone. Existence is tested first
// because opening a missing file would end in ErrorNotify's fatal message. The card argument is
// filled only on true.
bool ReadStockCardOfPeriod(int warehouse, std::string_view item, std::string_view month,
                           std::string_view year, StockCardRecord& card) {
    const std::string code = WarehouseNumberText(warehouse);
    if (!StockCardFileExists(code, month, year)) return false;
    TStockCardFile file;
    if (!file.InitKeyed(code, month, year)) return false;
    file.ReadCard(item);
    if (!file.Found) return false;
    card = file.Card;
    return true;
}

// Visits the active cards in key order, starting at fromItem or at the place where its search
// ended. False means the file is missing or did not open; a walk stopped by the visitor or by a
// read error still returns true.
bool WalkWorkingStockCards(std::string_view warehouse, std::string_view fromItem,
                           const std::function<bool(const StockCardRecord& card)>& visit) {
    const std::string& month = WorkingPeriod.MonthText;
    const std::string& year = WorkingPeriod.YearText2;
    if (!StockCardFileExists(warehouse, month, year)) return false;
    TStockCardFile file;
    if (!file.InitKeyed(warehouse, month, year)) return false;
    std::int32_t n = 0;
    if (!fromItem.empty()) {
        file.ReadCard(fromItem);
        n = file.FoundLogicalNo();
    }
    for (; n < file.TotalRecords(); ++n) {
        file.ReadCardAt(n);
        if (!file.OK()) break;
        if (!file.CardIsActive()) continue;
        // The visitor sees the walk's own buffer, overwritten by the next read, so a card to be
        // kept must be copied.
        if (!visit(file.Card)) break;
    }
    return true;
}

}  // namespace kavlen
