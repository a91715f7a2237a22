/*
 * Turns a card key into a byte offset and keeps that byte locked while the handle is open.
 */
#include "orders/blocking_cards/card_edit_lock.h"

namespace kavlen {

std::uint64_t CardEditLockByte(std::string_view key) {
    // FNV-1a of the key, folded into 2^40 bytes from 2^59 on.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Keys whose hashes agree in the low 40 bits share a byte and exclude each other.
    return (std::uint64_t{1} << 59) + (hash & ((std::uint64_t{1} << 40) - 1));
}

bool CardEditLock::Take(const std::string& cardFileName, std::string_view key) {
    // A failed take therefore also gives up the card held before.
    Release();
    if (handle_.Open(cardFileName, kOpenRead | kShareDenyNone) != 0) return false;
    if (handle_.Lock(CardEditLockByte(key), 1) != 0) {
        handle_.Close();
        return false;
    }
    return true;
}

void CardEditLock::Release() {
    if (handle_.IsOpen()) handle_.Close();
}

}  // namespace kavlen
