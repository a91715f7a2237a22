/*
 * Finds the packaging item that goods are sold in, and how many pieces a package holds. Each
 * question opens the indexed file, reads one record by its key and closes the file again.
 */
#include "agendas/packaging/goods_packaging.h"

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/record_field.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"

namespace kavlen {
namespace {

constexpr std::int32_t kRecLen = sizeof(GoodsPackagingRecord);
constexpr std::int32_t kBlockFactor = 50;

}  // namespace

std::string GoodsPackagingFileName() {
    return DataDirectory + "\\KVOBA1.DAT";
}

// Warehouse 12 gives "00012" followed by the item text; the cut at 20 matches the size of the
// record's key field.
std::string GoodsPackagingKey(std::int32_t warehouse, std::string_view goods) {
    std::string key = IntToStrZero(warehouse, 5) + ItemKeyText(goods);
    if (key.size() > 20) key.resize(20);
    return key;
}

void TGoodsPackagingFile::Init() {
    InitOrCreate(GoodsPackagingFileName(), kRecLen, kBlockFactor, &Header);
}

bool TGoodsPackagingFile::IsActive(const void* record) {
    return RecordField<&GoodsPackagingRecord::active>::Get(record) != 0;
}

void TGoodsPackagingFile::SetActive(void* record, bool active) {
    RecordField<&GoodsPackagingRecord::active>::Set(record, active ? 1 : 0);
}

// A new record starts active, with warehouse 00000 and empty item keys.
void TGoodsPackagingFile::InitRecord(void* record) {
    auto& r = *static_cast<GoodsPackagingRecord*>(record);
    r = GoodsPackagingRecord{};
    r.key.Assign("00000" + ItemKeyText(EmptyItemKey()), true);
    r.packaging.Assign(EmptyItemKey(), true);
    r.active = 1;
}

void TGoodsPackagingFile::ErrorNotify(std::int32_t) {
    // The text is copied first, so closing the file cannot change what is reported.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

void FindGoodsPackaging(TGoodsPackagingFile& file, std::string_view goods, std::int32_t warehouse) {
    // Record and Found are reset before the read, so an earlier answer cannot pass for this one.
    file.Record = GoodsPackagingRecord{};
    file.Record.key.Assign(GoodsPackagingKey(warehouse, goods), true);
    file.Found = false;
    file.ReadIS(&file.Record, file.Found);
}

// An inactive record counts as none. When the result is false, packaging and perPackage keep the
// values the caller gave them.
bool GoodsInPackagingOf(std::int32_t warehouse, std::string_view goods, std::string& packaging,
                        double& perPackage) {
    TGoodsPackagingFile file;
    file.Init();
    if (!file.IsOpen()) return false;
    FindGoodsPackaging(file, goods, warehouse);
    const bool use = file.Found && file.Record.active != 0;
    if (use) {
        packaging = file.Record.packaging.Str();
        perPackage = file.Record.contents.ToDouble();
    }
    file.CloseIS();
    return use;
}

bool GoodsInPackagingOfLine(const DocumentRecord& goods, std::string& packaging,
                            double& perPackage) {
    return GoodsInPackagingOf(goods.warehouse, goods.item.View(), packaging, perPackage);
}

}  // namespace kavlen
