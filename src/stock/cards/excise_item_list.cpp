/*
 * Keeps one TExciseItemFile for the whole program; a null pointer means closed, and a lookup then
 * answers false without reading a file.
 */
#include "stock/cards/excise_item_list.h"

#include <memory>

#include "stock/cards/excise_items.h"

namespace kavlen {
namespace {

std::unique_ptr<TExciseItemFile> gItems;

}  // namespace

void OpenExciseItems() {
    if (gItems || !ExciseEvidenceOn()) return;
    gItems = std::make_unique<TExciseItemFile>();
}

void CloseExciseItems() {
    gItems.reset();
}

bool ExciseItemsOpen() {
    return gItems != nullptr;
}

bool HasExciseItem(std::int32_t warehouse, std::string_view storedItem) {
    return gItems && gItems->FindExciseItem(warehouse, storedItem);
}

}  // namespace kavlen
