#pragma once
// The card files of the warehouses a document touches: the station's own for
// its warehouse (a second object on the same file may not post), one object
// for each other, closed with this.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/program/item_keys.h"
#include "stock/documents/document_index.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

class DocumentCards {
public:
    DocumentCards() = default;
    DocumentCards(const DocumentCards&) = delete;
    DocumentCards& operator=(const DocumentCards&) = delete;
    ~DocumentCards() {
        for (auto& [w, cards] : others_)
            if (cards) cards->Done();
    }
    TStockCardFile* For(std::int32_t warehouse) {
        const std::string code = WarehouseNumberText(warehouse % kHeldMark);
        if (CardFile && CardWarehouse == code) return CardFile.get();
        auto& own = others_[code];
        if (!own) own = NewKeyedCardFileObject(code);
        return own.get();
    }

private:
    std::map<std::string, std::unique_ptr<TStockCardFile>> others_;
};

}  // namespace kavlen
