#pragma once
// Stock documents for the benchmarks: the company's movement types and a
// movement line of one stock card, as the agendas write them.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/files/program_values.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"

namespace kavlen::bench {

// KVC01.DAT of the company with the types given as (code, characteristic),
// loaded as the program-wide list.
inline void UseMovementTypes(const std::vector<std::pair<int, int>>& types) {
    std::ofstream out(HostPath(DataDirectory + "\\KVC01.DAT"), std::ios::binary | std::ios::trunc);
    for (const auto& [code, characteristic] : types) {
        MovementTypeRecord r{};
        r.code = static_cast<std::uint16_t>(code);
        r.name = "Druh";
        r.characteristic = static_cast<std::uint16_t>(characteristic);
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    out.close();
    LoadMovementTypes();
}

// KVC04.DAT of the company with the one warehouse 01/001 (number 1001),
// loaded as the program-wide list.
inline void UseWarehouse01001() {
    std::ofstream out(HostPath(DataDirectory + "\\KVC04.DAT"), std::ios::binary | std::ios::trunc);
    WarehouseFileRecord w{};
    w.code.Assign("01/001", true);
    out.write(reinterpret_cast<const char*>(&w), sizeof w);
    out.close();
    CreateWarehouseList();
}

// A line of document `number` in warehouse 01/001 on the card of item
// 100000 + card ("Polozka <card>").
inline DocumentRecord StockLine(int card, int type, double quantity, double price, int number = 1) {
    DocumentRecord r{};
    TDocumentFile::InitRecord(r);
    r.flags = kDocMovement;
    r.ordinal = 2;
    r.number = number;
    r.warehouse = 1001;
    r.movementType = static_cast<std::uint8_t>(type);
    r.item = TextToItemKey(std::to_string(100000 + card), 1);
    r.name = "Polozka " + std::to_string(card);
    r.unit = 1;
    r.vatRateCode = 2;
    r.quantity = quantity;
    r.unitPrice = price;
    r.amount = quantity * price;
    r.cardLink = -1;
    r.documentLink = -1;
    return r;
}

}  // namespace kavlen::bench
