/*
 * Keeps an indexed file of supplier, warehouse and item links, where the key names the link and
 * the state field tells active records from inactive ones. Storing and listing both rely on the
 * supplier and warehouse digits at the front of the key, so a change to its layout must reach
 * both. Each of them opens a file object of its own, and storing searches and writes under the
 * whole-file lock.
 */
#include "stock/documents/item_partner_file.h"

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/storage/record_field.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"

namespace kavlen {

namespace {

// Opening and rebuilding must pass the same factor, so both take it from here.
constexpr std::int32_t kBlockFactor = 20;

std::string Digits(int value, int width) {
    return PadLeftCh(std::to_string(value), width, '0');
}

}  // namespace

bool TItemPartnerFile::Init() {
    ItemPartnerRecord header{};
    InitOrCreate(ItemPartnerFileName(), sizeof(ItemPartnerRecord), kBlockFactor, &header);
    return OK();
}

bool TItemPartnerFile::IsActive(const void* record) {
    return RecordField<&ItemPartnerRecord::state>::Get(record) != 0;
}

void TItemPartnerFile::SetActive(void* record, bool active) {
    RecordField<&ItemPartnerRecord::state>::Set(record, active ? 1 : 0);
}

std::string ItemPartnerFileName() {
    return DataDirectory + "\\KS3M03.DAT";
}

std::string ItemPartnerKey(int supplier, int warehouse, std::string_view storedItem) {
    std::string key = Digits(warehouse, 5) + ItemKeyText(storedItem);
    // The supplier goes in front before the last cut, so the end of the item text is what gets
    // lost: 4 + 5 digits leave 15 characters for it. Supplier 12 and warehouse 1001 begin the key
    // with 001201001.
    key = (Digits(supplier, 4) + key.substr(0, 24)).substr(0, 24);
    return key;
}

void StoreItemSupplier(int warehouse, std::string_view storedItem, int supplier) {
    if (supplier == 0) return;
    TItemPartnerFile file;
    if (!file.Init()) return;
    ItemPartnerRecord r{};
    r.key = ItemPartnerKey(supplier, warehouse, storedItem);
    // Held over search and write, so that two stations cannot both miss the link and both add it.
    file.LockWhole();
    bool found = false;
    ItemPartnerRecord probe = r;
    file.ReadIS(&probe, found);
    // A hit counts only when its key is equal. An inactive link is stored again, and Store is told
    // whether this very key already has a record.
    if (!found || probe.key.View() != r.key.View() || !file.IsActive(&probe)) {
        r.state = 1;
        file.Store(&r, found && probe.key.View() == r.key.View());
    }
    file.UnlockWhole();
}

std::vector<std::string> SupplierItems(int supplier, int warehouse) {
    std::vector<std::string> keys;
    TItemPartnerFile file;
    if (!file.Init()) return keys;
    const std::string prefix = Digits(supplier, 4) + Digits(warehouse, 5);
    // Goes through every position, so the time grows with the whole file and not with the
    // supplier's links.
    for (std::int32_t n = 0; n < file.TotalRecords(); ++n) {
        ItemPartnerRecord r{};
        file.ReadInd(n, &r);
        const std::string key(r.key.View());
        if (key.compare(0, prefix.size(), prefix) == 0 && file.IsActive(&r)) keys.push_back(key);
    }
    return keys;
}

std::unique_ptr<TIndexedFile> OpenItemPartnerFile() {
    auto file = std::make_unique<TItemPartnerFile>();
    if (!file->Init()) return nullptr;
    return file;
}

void RebuildItemPartnerFile() {
    const std::string name = ItemPartnerFileName();
    if (FileInUse(name)) return;
    RebuildIndexedFile(name, sizeof(ItemPartnerRecord), sizeof(ItemPartnerRecord), kBlockFactor,
                       [](const void* record) {
                           return static_cast<const ItemPartnerRecord*>(record)->state != 0;
                       });
}

}  // namespace kavlen
