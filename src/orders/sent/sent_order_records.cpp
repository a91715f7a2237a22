/*
 * Converts sent-order keys between number and text, and reads or writes a note through a copied
 * SentOrderNoteRecord, since both layouts span the same 74 bytes.
 */
#include "orders/sent/sent_order_records.h"

#include <cstring>

#include "base/text/text_routines.h"

namespace kavlen {

std::string SentOrderKey(std::int32_t number) {
    return PadLeft(6, std::to_string(number));
}

std::int32_t SentOrderKeyNumber(std::string_view key) {
    std::int32_t number = 0;
    bool digits = false;
    for (char c : key) {
        if (c == ' ') {
            // Blanks may only lead: "    12" gives 12, while "1 2" or "12 " gives 0.
            if (digits) return 0;
            continue;
        }
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
        digits = true;
    }
    return number;
}

std::string SentNoteText(const SentOrderLineRecord& line) {
    SentOrderNoteRecord note{};
    std::memcpy(static_cast<void*>(&note), &line, sizeof note);
    return note.note.Str();
}

void SetSentNoteText(SentOrderLineRecord& line, std::string_view text) {
    SentOrderNoteRecord note{};
    // Copying the whole line first keeps nextLine, so turning a line into a note leaves the
    // order's chain intact.
    std::memcpy(static_cast<void*>(&note), &line, sizeof note);
    note.warehouse = kSentOrderNoteWarehouse;
    note.note.Assign(text, true);
    std::memset(note.zero, 0, sizeof note.zero);
    std::memcpy(static_cast<void*>(&line), &note, sizeof note);
}

bool SentLineCovered(const SentOrderLineRecord& line) {
    return line.covered.ToDouble() >= line.baseQuantity.ToDouble();
}

}  // namespace kavlen
