#pragma once
// KS3M03.DAT: which supplier delivers which item into which warehouse. An
// indexed file of 126-byte records keyed by supplier (4 digits), warehouse
// (5 digits) and item-key text, cut to 24 characters; block factor 20. A
// posted line with a supplier adds its link (StoreItemSupplier); the
// supplier agenda rebuilds the file when it closes and no other station has
// it open.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/item_partner_record.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

class TItemPartnerFile : public TIndexedFile {
public:
    // Opens the file, creating it when missing.
    bool Init();
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
};

std::string ItemPartnerFileName();
// The file opened (created empty when missing); null when it cannot be.
std::unique_ptr<TIndexedFile> OpenItemPartnerFile();
std::string ItemPartnerKey(int supplier, int warehouse, std::string_view storedItem);
// Adds the link unless an active one exists; nothing for supplier 0.
void StoreItemSupplier(int warehouse, std::string_view storedItem, int supplier);
// The keys of a supplier's links in a warehouse, in key order.
std::vector<std::string> SupplierItems(int supplier, int warehouse);
// Rebuilds the file when no other station has it open.
void RebuildItemPartnerFile();

}  // namespace kavlen
