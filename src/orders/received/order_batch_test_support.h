/*
 * Collects a batch in memory as fixed-size records and writes it to disk in one go. Order, Line
 * and Note each fill a zeroed record of their own kind and hand it to Add, which wraps it in an
 * OrderBatchRecord with its type number (1, 2 or 3). Each of these returns the batch, so calls can
 * be chained, and the file holds the records in the order of the calls.
 */
#pragma once
// For tests: a new-orders batch (NOVEOB??.DAT) as a sending site writes it.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "core/program/item_keys.h"
#include "orders/blocking_cards/order_records.h"
#include "platform/host_path.h"

namespace kavlen::testing {

// A batch written record by record.
class Batch {
public:
    Batch& Order(std::string_view key, int customer, std::int16_t flags = kOrderActive,
                 double discount = 0) {
        OrderRecord r{};
        r.key.Assign(key, true);
        r.customer = static_cast<std::int16_t>(customer);
        r.flags = flags;
        r.discount = static_cast<long double>(discount);
        r.firstLine = 77;
        return Add(1, &r, sizeof r);
    }
    Batch& Line(std::int32_t warehouse, std::string_view item, double quantity, double price = 5,
                std::int16_t flags = 0) {
        OrderLineRecord r{};
        r.flags = flags;
        r.warehouse = warehouse;
        r.item.Assign(TextToItemKey(item, ItemKeyType()), true);
        r.quantity = static_cast<long double>(quantity);
        r.price = static_cast<long double>(price);
        r.nextLine = 3;
        return Add(2, &r, sizeof r);
    }
    Batch& Note(std::string_view text) {
        ShortString<60> note{};
        note.Assign(text, true);
        return Add(3, &note, sizeof note);
    }
    void Write(const std::string& programPath) const {
        // Opening truncates, so a batch already at this path is replaced.
        std::ofstream(HostPath(programPath), std::ios::binary)
            .write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

private:
    Batch& Add(std::uint8_t type, const void* record, std::size_t size) {
        // Zeroed first, so payload bytes behind a shorter record are 0; `size` may be at most the
        // payload's size.
        OrderBatchRecord r{};
        r.type = type;
        std::memcpy(r.payload, record, size);
        bytes_.append(reinterpret_cast<const char*>(&r), sizeof r);
        return *this;
    }
    std::string bytes_;
};

}  // namespace kavlen::testing
