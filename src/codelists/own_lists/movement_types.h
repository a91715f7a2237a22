#pragma once
// The movement types ("druhy pohybu", DP): the program-wide list `SeznamDP`
// over KVC01.DAT, the questions every agenda asks of a type, the helpers that
// derive values of a document line from its type, and the pick list.
//
// KVC01.DAT (company data directory): a headerless run of 39-byte
// MovementTypeRecords, names in Kamenický. A missing file is created empty.
// After the file the built-in types are added; a type of the same code read
// from the file wins. Codes 10..39 and 50..79 are the user's own; of the
// built-ins only 80, 82, 88 and 89 are ever written back, so only they can be
// redefined. The file is replaced whole (written beside and renamed over) by
// SaveMovementTypes; a station that only reads never writes it.
//
// Usage: LoadMovementTypes() at start-up, the predicates anywhere,
// FreeMovementTypes() at close. The movement-type editor frees, loads, edits
// and saves the list.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/lookup_collection.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
// One record of KVC01.DAT; also the list window's record buffer.
struct MovementTypeRecord {
    std::uint16_t code = 0;        // 0: 1..99
    ShortString<30> name;          // 2: file code page
    std::uint16_t headerMask = 0;  // 33: header fields the type asks for
    std::uint16_t lineMask = 0;    // 35: line fields the type asks for
    std::uint16_t characteristic =
        0;  // 37: special characteristic 0..11, bit 0x80 sale prices with VAT
};
#pragma pack(pop)
static_assert(sizeof(MovementTypeRecord) == 39);

// Header-field mask bits ("Věta A:").
inline constexpr std::uint16_t kHeaderPartner = 1;
inline constexpr std::uint16_t kHeaderPlace = 2;
inline constexpr std::uint16_t kHeaderInvoice = 4;
inline constexpr std::uint16_t kHeaderDeliveryNote = 8;
inline constexpr std::uint16_t kHeaderCashDesk = 16;
inline constexpr std::uint16_t kHeaderPairing = 32;
// Line-field mask bits ("Věta B:").
inline constexpr std::uint16_t kLineInventoryNumber = 1;
inline constexpr std::uint16_t kLineCostPlant = 2;
inline constexpr std::uint16_t kLineCostCentre = 4;
inline constexpr std::uint16_t kLinePerformance = 8;
inline constexpr std::uint16_t kLineMachine = 16;
inline constexpr std::uint16_t kLineJob = 32;
inline constexpr std::uint16_t kLinePlot = 64;
// Bit of the characteristic word: sale prices include VAT.
inline constexpr std::uint16_t kCharacteristicWithVat = 0x80;

class TDPItem : public TBaseObject {
public:
    std::uint16_t code = 0;
    std::string name;  // file code page
    std::uint16_t headerMask = 0;
    std::uint16_t lineMask = 0;
    std::uint16_t characteristic = 0;
};

class TSeznamDP : public TAccessCollection {
public:
    // Reads the file (KVC01.DAT of the company data directory unless named)
    // and adds the built-in types.
    explicit TSeznamDP(std::string fileName = {});
    ~TSeznamDP() override;

    TDPItem* Entry(std::int32_t i) const { return ItemAt<TDPItem>(i); }

    bool Find(int code);
    std::string NameOf(int code);
    bool HasHeaderField(int code, std::uint16_t bits);
    bool HasLineField(int code, std::uint16_t bits);
    bool HasCharacteristic(int code, int value);
    int CharacteristicOf(int code);
    bool IsReceivedInvoiceDP(int code) {
        int c = CharacteristicOf(code);
        return c == 1 || c == 3;
    }
    bool IsIssuedInvoiceDP(int code) { return CharacteristicOf(code) == 4; }
    bool IsInvoiceDP(int code) { return IsReceivedInvoiceDP(code) || IsIssuedInvoiceDP(code); }

    // --- sorted by code
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;

    // --- the list window
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override { return sizeof(MovementTypeRecord); }

    std::string FileName;       // the file the list was read from
    MovementTypeRecord Record;  // the record being edited
    std::int32_t FoundIndex = -1;

private:
    void LoadFile();
    void AddBuiltIns();
};

// An item made from a record, with the rules of reading: characteristic 1 or
// 3 asks for the invoice number, 5 never for the responsibility place.
TDPItem* MovementTypeFromRecord(const MovementTypeRecord& record);
// Whether the user may own (and delete) a type of that code: 10..39, 50..79.
bool IsOwnMovementType(int code);

// The program-wide list; null while none is loaded.
extern TSeznamDP* SeznamDP;
std::string MovementTypeFileName();
void LoadMovementTypes();
void FreeMovementTypes();
// The bytes SaveMovementTypes writes: types 10..39, 50..80, 82, 88 and 89, the
// last two without line bit 64.
std::string MovementTypeFileBytes(const TSeznamDP& list);
// Rewrites the list's file; false after an input/output error (reported).
bool SaveMovementTypes(const TSeznamDP& list);

// --- helpers over the global list
bool IsInvoicedDP(int code);
bool DPLinksOrder(int code);
std::uint16_t CashSaleFlags(std::uint16_t flags, const DocumentRecord& line);
void UpdateCashSaleFlags(std::uint16_t& flags, const DocumentRecord& line);
bool IsFlaggedCashSaleLine(const DocumentRecord& line);
bool LineInSecondUnit(const DocumentRecord& line);
// The line's quantity in stock units.
long double LineStockQuantity(const DocumentRecord& line);
bool IsPlausibleLine(const DocumentRecord& record);

// The pick list of movement types, optionally with " 0 Ostatní druhy pohybu".
class TLookupDP : public TLookupColl {
public:
    explicit TLookupDP(bool withOthers);
};

}  // namespace kavlen
