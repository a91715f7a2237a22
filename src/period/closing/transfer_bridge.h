#pragma once
// The transfer bridge: at the turn of the year a warehouse's item numbers are
// changed wholesale through MUSTEK.TXT in the closing year's data directory
// (CP852, TAB-separated: warehouse ZZSSS or 0/empty for all, old number, new
// number, the rest the item name). The December cards are re-coded into a
// card file of month 13 of the closing year, from which January is built;
// December itself is never changed.
//
// Collisions are found before anything is written: a re-coding that makes
// two cards of one key refuses the warehouse with "Nelze vytvořit 2 stejné
// karty !!!" and the key, and the month-13 file stays as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
// MUSTEK.M00 of the firm's data directory, keyed by the old item key.
struct MustekRecord {
    ShortString<10> oldKey;  // 0: stored form
    ShortString<10> newKey;  // 11: stored form
    ShortString<30> name;    // 22: CP852 as the bridge gives it
};
#pragma pack(pop)
static_assert(sizeof(MustekRecord) == 53, "MUSTEK.M00 record");

// The warehouse number ZZ × 1000 + SSS of a code "ZZ/SSS"; 0 for a short code.
int WarehouseNumberOfCode(std::string_view code);

// MUSTEK.M00 in the firm's data directory.
std::string BridgeIndexName();
// The bridge text of a year's data directory (two-digit year).
std::string BridgeTextName(int year2);
bool BridgeExists(int year2);

// The bridge lines of one warehouse (ZZ × 1000 + SSS), in old-key order, the
// second of two lines of one old key dropped with "Vyřazeno - duplicita".
// False when the text cannot be read.
bool BuildBridgeIndex(int warehouseNumber, std::string_view textName,
                      std::vector<MustekRecord>& lines);

// Re-codes December of `year2` into month 13 of the same year for the
// warehouse (ZZ/SSS). False, with the message shown, when the re-coded keys
// collide (`collision` holds the key text) or a file fails (MUSTEK.M00
// included, written first); month 13 is not written then.
bool RecodeWarehouse(std::string_view warehouse, std::string_view textName, int year2,
                     std::string* collision = nullptr);
// Only the collision test of RecodeWarehouse: true when the bridge makes two
// of the warehouse's December cards one, with the key in `key`.
bool BridgeCollides(std::string_view warehouse, std::string_view textName, int year2,
                    std::string& key);

}  // namespace kavlen
