#pragma once
// Goods in packaging: KVOBA1.DAT in the data directory, an indexed file
// (39-byte records, block factor 50, created empty when missing) that names,
// per warehouse and goods item, the packaging item it is sold in and how
// many pieces of the goods one package holds. When a sales line of such
// goods is added, the document lines add a line of its packaging (and once
// more of the packaging's own packaging.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct GoodsPackagingRecord {
    ShortString<20> key;        // 0: warehouse ZZSSS as five digits, then ItemKeyText of the goods
    ShortString<10> packaging;  // 21: stored item key of the packaging item
    Real48 contents;            // 32: pieces of the goods in one package
    std::uint8_t active;        // 38: 1 active
};
// The edit dialog's record.
struct GoodsPackagingDialogRecord {
    std::int32_t warehouse;     // ZZSSS
    ShortString<10> goods;      // stored item key
    ShortString<10> packaging;  // stored item key
    Real48 contents;
};
#pragma pack(pop)
static_assert(sizeof(GoodsPackagingRecord) == 39);
static_assert(sizeof(GoodsPackagingDialogRecord) == 32);

std::string GoodsPackagingFileName();
// The key of a goods item (stored key) in a warehouse (ZZSSS).
std::string GoodsPackagingKey(std::int32_t warehouse, std::string_view goods);

class TGoodsPackagingFile : public TIndexedFile {
public:
    // Opens KVOBA1.DAT, creating it when missing.
    void Init();
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void InitRecord(void* record) override;
    void ErrorNotify(std::int32_t code) override;
    GoodsPackagingRecord Header{};
    GoodsPackagingRecord Record{};
    bool Found = false;
};

// Looks the goods item up: Found and Record give the answer.
void FindGoodsPackaging(TGoodsPackagingFile& file, std::string_view goods, std::int32_t warehouse);
// The document lines' question: the packaging item (stored key) of a line's
// goods in its warehouse and the pieces per package, when an active record
// names them.
bool GoodsInPackagingOf(std::int32_t warehouse, std::string_view goods, std::string& packaging,
                        double& perPackage);
// The same for a document line's item in the line's warehouse.
bool GoodsInPackagingOfLine(const DocumentRecord& goods, std::string& packaging,
                            double& perPackage);

}  // namespace kavlen
