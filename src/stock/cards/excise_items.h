#pragma once
// The excise-duty items: goods that carry excise duty (spirits, beer, wines,
// intermediate products, tobacco goods, motor diesel and oil), per warehouse
// and stock item, with what the duty is computed from.
//
// KVC11.DAT in the data directory: an indexed file (block factor 20) of
// 153-byte ExciseItemRecords keyed by the item's key text followed by the
// warehouse number in five digits, cut to 20 characters. Records edited by a
// user carry the station's edit mark (flag bit 1); a deleted record loses its
// active bit (bit 0) and stays until the reorganisation (397, only when
// alone in the network), which rebuilds beside the file and renames over it.
// An engine failure closes the file without writing and ends the program.
//
// The printed invoice states the duty of its lines: every line goes through
// AddExciseLine, which adds its duty to the amount of its item's type.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct ExciseItemRecord {
    ShortString<20> key;     // 0: ExciseItemKey
    std::int32_t warehouse;  // 21: ZZSSS
    std::int16_t type;       // 25: 1..10
    Real48 volume;           // 27: litres, pieces per pack (6, 7) or kg (8) per stock unit
    Real48 fixedRate;        // 33: Kč per hl of ethanol (1) or of beer (2)
    Real48 percentage;       // 39: alcohol (1) or tax percentage (6)
    Real48 retailPrice;      // 45: cigarettes
    std::uint8_t zero[100];  // 51
    std::uint8_t flags;      // 151: bit 0 active, bit 1 edit mark
    std::uint8_t zero2;      // 152
};
#pragma pack(pop)
static_assert(sizeof(ExciseItemRecord) == 153);

inline constexpr int kExciseTypes = 10;

// The item's key text and the warehouse in five digits, cut to 20.
std::string ExciseItemKey(std::int32_t warehouse, std::string_view storedItem);
// The 12-character name of a type; blanks outside 1..10.
std::string ExciseTypeName(int type);
// The fixed rate of a type in the working period (20: percentage of the
// retail price of cigarettes, 21: minimum duty per cigarette).
double DefaultExciseRate(int type);
// 1, 2 or 3: the rate period of the working month.
int ExcisePeriod();
std::string ExciseItemFileName();
// The firm keeps excise evidence (exciseProofOn of the INI settings).
bool ExciseEvidenceOn();

class TExciseItemFile : public TIndexedFile {
public:
    // Opens KVC11.DAT (created empty when missing); the amounts are 0.
    TExciseItemFile();
    ~TExciseItemFile() override;

    void SetLocked(void* record, bool locked) override;
    bool IsLocked(const void* record) override;
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void InitRecord(void* record) override;

    // The item has an active record; it is then in Record.
    bool FindExciseItem(std::int32_t warehouse, std::string_view storedItem);
    void AddExciseLine(const DocumentRecord& line);
    // Types 1..10 except 6, rounded to money.
    double ExciseTotal() const;

    ExciseItemRecord Record{};
    std::array<double, kExciseTypes + 1> Amounts{};  // 1..10
    std::uint8_t Header[sizeof(ExciseItemRecord)]{};

protected:
    void ErrorNotify(std::int32_t code) override;
};

// The duty of one line of an item with record r (0 for a cigarette line
// of no piece).
double ExciseLineDuty(const ExciseItemRecord& r, long double stockQuantity);

// The excise duty of the items, type by type (1..10), as the printed
// document's excise note shows it; all zero while the firm keeps no excise
// item file.
std::array<double, kExciseTypes + 1> ExciseDutiesOfItems(const std::vector<DocumentRecord>& items);

// 397: the reorganisation of KVC11.DAT.
void ReorganizeExciseItems();

}  // namespace kavlen
