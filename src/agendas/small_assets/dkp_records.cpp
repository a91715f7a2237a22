/*
 * Turns item numbers into packed keys, compares the keys, and keeps the small rules of a movement
 * record. MakeDkpKey is the one place that checks ranges and packs digits; the high sentinel and
 * DkpKeyOf both go through it. The low sentinel bypasses it, since no item number packs to nine
 * zero bytes.
 */
#include "agendas/small_assets/dkp_records.h"

#include <cstring>
#include <string_view>

#include "base/text/code_page_literal.h"

namespace kavlen {

namespace {

// Writes the number as `width` decimal digits at `out` and moves past them;
// false when it does not fit.
bool PutDigits(char*& out, std::int32_t n, int width) {
    if (n < 0) return false;
    char* const end = out + width;
    // Digits are filled from the right, so short numbers get leading zeros. Anything left in n
    // afterwards means too wide: 1000 in width 3 writes 000 and leaves 1. On failure out stays
    // where it was.
    for (char* p = end; p != out;) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (n != 0) return false;
    out = end;
    return true;
}

}  // namespace

DkpItemKey DkpLowSentinel() {
    DkpItemKey key;
    key.Assign(std::string(9, '\0'), true);
    return key;
}

DkpItemKey DkpHighSentinel() {
    return *MakeDkpKey(99, 999, 999999, 999999);
}

std::optional<DkpItemKey> MakeDkpKey(std::int32_t plant, std::int32_t centre, std::int32_t place,
                                     std::int32_t inventory) {
    char digits[18];
    char* out = digits;
    // The parts are written back to back: 1/20/305/4711 gives 01 020 000305 004711, 17 digits,
    // with out left on the eighteenth place.
    if (!PutDigits(out, plant, 2) || !PutDigits(out, centre, 3) || !PutDigits(out, place, 6) ||
        !PutDigits(out, inventory, 6))
        return std::nullopt;
    *out = static_cast<char>('0' + 15);  // the closing nibble F
    char packed[9];
    for (std::size_t i = 0; i < 9; ++i)
        packed[i] = static_cast<char>(((digits[2 * i] - '0') << 4) | (digits[2 * i + 1] - '0'));
    DkpItemKey key;
    key.Assign(std::string_view(packed, sizeof packed), true);
    return key;
}

int CompareDkpKeys(const DkpItemKey& a, const DkpItemKey& b) {
    // The length byte is compared too; it is 9 in each key built here, so the packed digits
    // decide.
    const int c = std::memcmp(&a, &b, sizeof a);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool IsActiveDkpMovement(const DkpMovementRecord& movement) {
    return (movement.status & kDkpMovementDeleted) == 0;
}

void MarkDkpMovementDeleted(DkpMovementRecord& movement) {
    movement.status |= kDkpMovementDeleted;
}

void ClearDkpMovement(DkpMovementRecord& movement) {
    // The bytes between the two fills, 21 to 51, are the name with its length byte.
    auto* bytes = reinterpret_cast<std::uint8_t*>(&movement);
    std::memset(bytes, 0, offsetof(DkpMovementRecord, name));
    std::memset(bytes + offsetof(DkpMovementRecord, unitPrice), 0,
                sizeof movement - offsetof(DkpMovementRecord, unitPrice));
}

DkpItemKey DkpKeyOf(const DkpStateRecord& record) {
    return MakeDkpKey(record.plant, record.centre, record.place, record.inventory)
        .value_or(record.key);
}

std::string DkpMovementTypeName(int code) {
    switch (code) {
        case 1:
            return "Změna stavu (počáteční stav)"_kam;
        case 40:
            return "Položkový převod - příjem"_kam;
        case 41:
            return "Převod odp. místa - příjem"_kam;
        case 42:
            return "Převod střediska - příjem"_kam;
        case 50:
            return "Prodej DKP"_kam;
        case 80:
            return "Položkový převod - výdej"_kam;
        case 81:
            return "Převod odp. místa - výdej"_kam;
        case 82:
            return "Převod střediska - výdej"_kam;
        case 96:
            return "Vyřazení DKP z používání"_kam;
        case 99:
            return "Změna názvu a data zařazení"_kam;
        default:
            return "Převzetí DKP ze Kavlen"_kam;
    }
}

}  // namespace kavlen
