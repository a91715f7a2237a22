/*
 * Keeps the list of movement types, made of the records of a data file and a set of built-in
 * types, and answers questions about a type's fields and characteristic. The constructor loads the
 * file first and then adds the built-ins, some of which give way to a type already loaded. Saving
 * writes back a chosen range of codes, since the remaining built-ins are added again at each
 * start. The free functions below apply the global list to document lines and cope with its being
 * null. The pick list filters the types by program mode and period lock.
 */
#include "codelists/own_lists/movement_types.h"

#include <cmath>
#include <cstring>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

// An owning raw pointer: LoadMovementTypes replaces the object, so pointers to its items must not
// be kept across a reload.
TSeznamDP* SeznamDP = nullptr;

namespace {

// The name is a view, so it must refer to text with static lifetime, such as the constants below.
struct BuiltIn {
    std::uint16_t code;
    std::string_view name;
    std::uint16_t headerMask, lineMask, characteristic;
    bool onlyIfAbsent;
};

constexpr auto kTarmekType6 = "Výplata odměny"_kam;
constexpr auto kCostCorrectionType6 = "Oprava ceny náklady na poř."_kam;

// In the order they are added; type 6 stands apart (its form depends on the mode).
constexpr auto kName1 = "Změna počátečního stavu"_kam;
constexpr auto kName2 = "Počáteční stav"_kam;
constexpr auto kName3 = "Přecenění Kavlen"_kam;
constexpr auto kName4 = "Inventurní stav"_kam;
constexpr auto kName40 = "Střed.převod-příjem"_kam;
constexpr auto kName41 = "Polož.převod-příjem"_kam;
constexpr auto kName42 = "Střed. příjem - nepárový"_kam;
constexpr auto kName43 = "Převod celé položky"_kam;
constexpr auto kName80 = "Střed.převod-výdej"_kam;
constexpr auto kName81 = "Polož.převod-výdej"_kam;
constexpr auto kName82 = "Střed. výdej - nepárový"_kam;
constexpr auto kName88 = "Prodej z více skladů za hotové"_kam;
constexpr auto kName89 = "Prodej z více skladů fakturou"_kam;
constexpr auto kName91 = "Likvidace diference"_kam;
constexpr auto kName92 = "Spotřeba nákladů na pořízení"_kam;
constexpr auto kName96 = "Zrušení položky"_kam;
constexpr auto kName98 = "Definice sekundární MJ"_kam;
constexpr auto kName99 = "Změna jmenovky"_kam;

const BuiltIn kBuiltInsBefore6[] = {
    {1, kName1, 0, 0, 0, false},
    {2, kName2, 0, 0, 0, false},
    {3, kName3, 0, 14, 0, false},
    {4, kName4, 0, 0, 0, false},
};
// Types 80, 82, 88 and 89 are added only when the file did not supply them, so a stored version
// keeps its own name and masks.
const BuiltIn kBuiltInsAfter6[] = {
    {40, kName40, 0, 6, 0, false}, {41, kName41, 0, 0, 0, false},  {42, kName42, 32, 6, 0, false},
    {43, kName43, 0, 0, 0, false}, {80, kName80, 0, 6, 0, true},   {81, kName81, 0, 0, 0, false},
    {82, kName82, 0, 6, 0, true},  {83, kName43, 0, 0, 0, false},  {88, kName88, 25, 0, 5, true},
    {89, kName89, 13, 0, 4, true}, {91, kName91, 0, 46, 0, false}, {92, kName92, 0, 126, 0, false},
    {96, kName96, 0, 0, 0, false}, {98, kName98, 0, 0, 0, false},  {99, kName99, 0, 0, 0, false},
};

TDPItem* ItemOf(const BuiltIn& b) {
    auto* item = new TDPItem;
    item->code = b.code;
    item->name = std::string(b.name);
    item->headerMask = b.headerMask;
    item->lineMask = b.lineMask;
    item->characteristic = b.characteristic;
    return item;
}

// The masks are written as they stand in memory, including the bits MovementTypeFromRecord forced.
// Loading them again changes nothing more, because setting or clearing the same bit twice has no
// further effect.
MovementTypeRecord RecordOf(const TDPItem& item) {
    MovementTypeRecord r;
    r.code = item.code;
    r.name.Assign(item.name, true);
    r.headerMask = item.headerMask;
    r.lineMask = item.lineMask;
    r.characteristic = item.characteristic;
    return r;
}

// Wider than IsOwnMovementType: code 80 and the three named types are stored in the file too,
// although the user may not delete them.
bool IsSavedCode(int code) {
    return (code >= 10 && code <= 39) || (code >= 50 && code <= 80) ||
           code == kMovementUnpairedCentreIssue || code == kMovementMultiWarehouseCashSale ||
           code == kMovementMultiWarehouseInvoiceSale;
}

}  // namespace

bool IsOwnMovementType(int code) {
    return (code >= 10 && code <= 39) || (code >= 50 && code <= 79);
}

TDPItem* MovementTypeFromRecord(const MovementTypeRecord& record) {
    auto* item = new TDPItem;
    item->code = record.code;
    item->name = record.name.Str();
    item->headerMask = record.headerMask;
    item->lineMask = record.lineMask;
    item->characteristic = record.characteristic;
    // The VAT bit is taken off before the comparison, so a type with VAT gets the same header
    // corrections as one without: 1 and 3 always have the invoice field, 5 never has the place
    // field.
    const int special = record.characteristic & ~kCharacteristicWithVat;
    if (special == 1 || special == 3) item->headerMask |= kHeaderInvoice;
    if (special == 5) item->headerMask &= static_cast<std::uint16_t>(~kHeaderPlace);
    return item;
}

std::string MovementTypeFileName() {
    return DataDirectory + "\\KVC01.DAT";
}

TSeznamDP::TSeznamDP(std::string fileName) : TAccessCollection(50, 10) {
    FileName = fileName.empty() ? MovementTypeFileName() : std::move(fileName);
    // FileName must be set before this call, and the file must be read before the built-ins are
    // added, because their check for presence looks at the loaded types.
    LoadFile();
    AddBuiltIns();
}

TSeznamDP::~TSeznamDP() {
    FreeAll();
}

void TSeznamDP::LoadFile() {
    std::string bytes;
    int rc = ReadWholeFile(FileName, bytes);
    // Results 2 and 3 lead to a new empty file, and the list then starts with the built-ins alone.
    // Any other failure is shown and the file is left untouched.
    if (rc == 2 || rc == 3) {
        if (int created = WriteWholeFile(FileName, {}); created != 0)
            ShowIOError(FileName, created);
        return;
    }
    if (rc != 0) {
        ShowIOError(FileName, rc);
        return;
    }
    // The bound admits whole records only; two and a half records of bytes give two types and the
    // remainder is ignored.
    for (std::size_t at = 0; at + sizeof(MovementTypeRecord) <= bytes.size();
         at += sizeof(MovementTypeRecord)) {
        MovementTypeRecord record;
        // Copied into a local record because the byte buffer gives no guarantee of the record's
        // alignment.
        std::memcpy(&record, bytes.data() + at, sizeof record);
        InsertOrFree(MovementTypeFromRecord(record));
    }
}

void TSeznamDP::AddBuiltIns() {
    auto add = [this](const BuiltIn& b) {
        if (b.onlyIfAbsent && Find(b.code)) return;
        InsertOrFree(ItemOf(b));
    };
    for (const BuiltIn& b : kBuiltInsBefore6) add(b);
    // Type 6 has the same code in both modes but a different name, header mask and characteristic,
    // so the mode setting must be in place before the list is constructed.
    if (ItemKeyConfig.tarmekMode)
        add({6, kTarmekType6, 0, 0, 0, false});
    else
        add({6, kCostCorrectionType6, 5, 0, 1, false});
    for (const BuiltIn& b : kBuiltInsAfter6) add(b);
}

// Both keys are read as 16-bit unsigned values, so whatever is passed to Search must point to a
// std::uint16_t, as KeyOf and Find do.
int TSeznamDP::Compare(Key key1, Key key2) {
    const auto a = *static_cast<const std::uint16_t*>(key1);
    const auto b = *static_cast<const std::uint16_t*>(key2);
    return a < b ? -1 : a > b ? 1 : 0;
}

TSeznamDP::Key TSeznamDP::KeyOf(Item item) {
    return &static_cast<TDPItem*>(item)->code;
}

bool TSeznamDP::Find(int code) {
    const auto key = static_cast<std::uint16_t>(code);
    std::int32_t index = 0;
    // The range is tested before the search because the narrowed key wraps: 65537 would otherwise
    // find type 1.
    bool found = code >= 0 && code <= 0xFFFF && Search(&key, index);
    // Each call overwrites FoundIndex, so the methods below read the entry directly after their
    // own Find.
    FoundIndex = found ? index : -1;
    return found;
}

std::string TSeznamDP::NameOf(int code) {
    return Find(code) ? Entry(FoundIndex)->name : std::string();
}

bool TSeznamDP::HasHeaderField(int code, std::uint16_t bits) {
    // One matching bit is enough when several are asked for; an unknown code has no fields.
    return Find(code) && (Entry(FoundIndex)->headerMask & bits) != 0;
}

bool TSeznamDP::HasLineField(int code, std::uint16_t bits) {
    // With Intrastat records on, this field is reported absent whatever the type's mask says, but
    // only when it is asked for alone.
    if (bits == kLineCostPlant && GlobalSettings.intrastatRecords) return false;
    return Find(code) && (Entry(FoundIndex)->lineMask & bits) != 0;
}

bool TSeznamDP::HasCharacteristic(int code, int value) {
    if (!Find(code)) return false;
    const std::uint16_t word = Entry(FoundIndex)->characteristic;
    // VAT is tested as a bit, the other values as the whole remaining word. A type with 5 plus VAT
    // answers true for 5 and for VAT, but false for 4.
    if (value == kCharacteristicWithVat) return (word & kCharacteristicWithVat) != 0;
    return (word & ~kCharacteristicWithVat) == value;
}

int TSeznamDP::CharacteristicOf(int code) {
    // An unknown code gives 0, the same as a known type without a special characteristic.
    return Find(code) ? Entry(FoundIndex)->characteristic & ~kCharacteristicWithVat : 0;
}

void TSeznamDP::GetText(std::int32_t index, std::string& line) {
    const TDPItem& e = *Entry(index);
    line = IntToStrWidth(e.code, 2) + "  " + e.name;
}

void TSeznamDP::SetNew(void* record) {
    *static_cast<MovementTypeRecord*>(record) = MovementTypeRecord();
}

void TSeznamDP::TakeIn(void* record) {
    MovementTypeRecord r;
    std::memcpy(&r, record, sizeof r);
    if (r.code == 0) return;
    // The length is limited before the name is turned into a string, since the record comes from a
    // raw buffer and its length field could exceed the 30 characters.
    if (r.name.length > 30) r.name.length = 30;
    TDPItem* item = MovementTypeFromRecord(r);
    std::int32_t index = 0;
    // Used for the position it leaves in index, where the new item goes so that the list stays in
    // code order.
    Search(&item->code, index);
    AtInsert(index, item);
    ClearCache();
}

void TSeznamDP::TakeOut(std::int32_t index, void* record) {
    // The record is copied out before AtFree, because Entry(index) is gone after that.
    MovementTypeRecord r = RecordOf(*Entry(index));
    std::memcpy(record, &r, sizeof r);
    AtFree(index);
    ClearCache();
}

void TSeznamDP::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (index >= 0 && index < Count()) {
        const int code = Entry(index)->code;
        // Deletion is limited to the user's own ranges, 10 to 39 and 50 to 79; an entry with code
        // 0 does not block the command here.
        if (code != 0 && !IsOwnMovementType(code)) commands.Include(kCmDelete);
    }
}

void LoadMovementTypes() {
    // The old list is freed first, so SeznamDP is null while the new one reads its file.
    FreeMovementTypes();
    SeznamDP = new TSeznamDP;
}

void FreeMovementTypes() {
    delete SeznamDP;
    SeznamDP = nullptr;
}

std::string MovementTypeFileBytes(const TSeznamDP& list) {
    std::string bytes;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TDPItem& item = *list.Entry(i);
        if (!IsSavedCode(item.code)) continue;
        MovementTypeRecord r = RecordOf(item);
        // The plot bit is cleared in the copy for the file; the item in the list keeps it.
        if (item.code == kMovementMultiWarehouseCashSale ||
            item.code == kMovementMultiWarehouseInvoiceSale)
            r.lineMask &= static_cast<std::uint16_t>(~kLinePlot);
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

bool SaveMovementTypes(const TSeznamDP& list) {
    if (int rc = WriteWholeFile(list.FileName, MovementTypeFileBytes(list)); rc != 0) {
        ShowIOError(list.FileName, rc);
        return false;
    }
    return true;
}

// --- helpers over the global list

bool IsInvoicedDP(int code) {
    if (SeznamDP == nullptr) return false;
    // Characteristics 1, 4 and 5 count as invoiced; the VAT bit plays no part, as
    // HasCharacteristic ignores it for these values.
    return SeznamDP->HasCharacteristic(code, 4) || SeznamDP->HasCharacteristic(code, 5) ||
           SeznamDP->HasCharacteristic(code, 1);
}

bool DPLinksOrder(int code) {
    // Answered before the null test, so this type links to an order even when no list is loaded.
    if (code == kMovementCentreTransferIssue) return true;
    if (SeznamDP == nullptr || !SeznamDP->HasLineField(code, kLineInventoryNumber)) return false;
    const int c = SeznamDP->CharacteristicOf(code);
    return c == 1 || c == 2 || c == 4 || c == 5;
}

std::uint16_t CashSaleFlags(std::uint16_t flags, const DocumentRecord& line) {
    if (SeznamDP == nullptr || !SeznamDP->HasCharacteristic(line.movementType, 5)) return flags;
    // Both bits are cleared first and 0x0010 is then derived from the line's 0x0800. Incoming
    // 0x0018 becomes 0x0010 when the line has 0x0800 and 0 when it has not; other bits pass
    // through.
    flags &= static_cast<std::uint16_t>(~(0x0008 | 0x0010));
    if (DocFlagSet(line, 0x0800)) flags |= 0x0010;
    return flags;
}

void UpdateCashSaleFlags(std::uint16_t& flags, const DocumentRecord& line) {
    flags = CashSaleFlags(flags, line);
}

bool IsFlaggedCashSaleLine(const DocumentRecord& line) {
    return BusinessConfig.par52Method == 1 && SeznamDP != nullptr &&
           SeznamDP->HasCharacteristic(line.movementType, 5) && DocFlagSet(line, 0x0010);
}

bool LineInSecondUnit(const DocumentRecord& line) {
    // The line's own fields first: most lines have no category, and the
    // movement type's look-up is not needed for them.
    return line.plotOrCategory != 0 && LineCategory(line) != 0 && IsInvoicedDP(line.movementType);
}

long double LineStockQuantity(const DocumentRecord& line) {
    // These two types change a definition or a name and move no stock, so their quantity is
    // ignored.
    if (line.movementType == kMovementSecondUnitDefinition ||
        line.movementType == kMovementNameChange)
        return 0;
    const int decimals = QuantityDecimals();
    const long double quantity = line.quantity;
    long double q = RoundReal(decimals, quantity);
    if (LineInSecondUnit(line)) {
        if (SeznamDP != nullptr && SeznamDP->HasCharacteristic(line.movementType, 1))
            q = RoundReal(decimals, quantity * line.discount);
        else
            q = RoundReal(decimals,
                          quantity * static_cast<long double>(line.plotOrCategory % 1000000) / 100);
    }
    return q;
}

bool IsPlausibleLine(const DocumentRecord& record) {
    // The price has an upper limit only, so a negative one passes, while a negative invoice
    // number, firm or category does not.
    return record.movementType >= 1 && record.movementType <= 99 && record.invoiceNumber >= 0 &&
           record.firm >= 0 && record.firm <= 9999 && record.plotOrCategory >= 0 &&
           static_cast<long double>(record.unitPrice) <= 1000000000.0L && record.number >= 1;
}

// --- the pick list

TLookupDP::TLookupDP(bool withOthers) : TLookupColl(35, 1, 2) {
    DescColumn = 4;
    SetText(kLookupCaptionText, " Druhy pohybu ");
    SetText(kLookupNotFoundText, "Neznámý druh pohybu"_kam);
    // Inserted before the null test, so this line is offered even when no movement types are
    // loaded.
    if (withOthers) Insert(new std::string(" 0 "_kam.str() + "Ostatní druhy pohybu"_kam.str()));
    if (SeznamDP == nullptr) return;
    const bool onlyType99 = PeriodIsLocked() && PeriodSettings.blockOldMonths;
    for (std::int32_t i = 0; i < SeznamDP->Count(); ++i) {
        const TDPItem& e = *SeznamDP->Entry(i);
        bool shown = e.code != kMovementCentreTransferReceipt &&
                     e.code != kMovementItemTransferReceipt &&
                     e.code != kMovementWholeItemTransferReceipt;
        // In cash desk mode the choice narrows to characteristics 4 and 5, with or without VAT.
        if (shown && GlobalSettings.cashDeskMode) {
            const int c = e.characteristic & ~kCharacteristicWithVat;
            shown = c == 4 || c == 5;
        }
        // Assigns instead of narrowing, so in a locked period the name change type is offered even
        // where the cash desk rule has just hidden it.
        if (onlyType99) shown = e.code == kMovementNameChange;
        if (shown) Insert(new std::string(IntToStrWidth(e.code, 2) + " " + e.name));
    }
}

}  // namespace kavlen
