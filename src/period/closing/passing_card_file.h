#pragma once
// A warehouse's card file of a month written anew the way the period runs
// write it: the cards are loaded in key order into a file beside the target,
// KVM<ZZ><SSS>.M<mm>.~<process>, and that file is renamed over
// KVM<ZZ><SSS>.M<mm> only once it is complete (TIndexedFile::RewriteSEOver).
// Other stations, and a station that dies in between, see the old card file
// or the new one, never an empty or partial one.
//
//     TPassingCardFile out;
//     if (!out.Begin("01/001", 4, 26)) ...;
//     for (const StockCardRecord& card : cards) out.Append(card);   // key order
//     if (!out.Commit()) ...;                                         // renames
//
// Failures are not fatal here: Ok() turns false, ErrorMessage names the file
// and the engine's reason, and Commit leaves the target as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/stock_card_record.h"
#include "base/storage/indexed_file.h"

namespace kavlen {

class TPassingCardFile : public TIndexedFile {
public:
    ~TPassingCardFile() override;
    // Creates the passing file for the warehouse's month (1..13) and year.
    bool Begin(std::string_view warehouse, int month, int year2);
    void Append(const StockCardRecord& card);
    // `count` cards in turn, each written from its place.
    void Append(const StockCardRecord* cards, std::size_t count);
    // Closes the passing file and renames it over the card file; false (the
    // card file unchanged, the passing file deleted) after any failure.
    bool Commit();
    // Drops the passing file.
    void Abandon();
    bool Ok() const { return ok_; }
    const std::string& TargetName() const { return target_; }
    void ErrorNotify(std::int32_t code) override;

private:
    std::string target_;
    StockCardFileHeader header_{};  // the engine keeps writing through it until CloseIS
    bool ok_ = false;
    bool open_ = false;
};

// The card file name of a warehouse for a month 1..13 and a two-digit year.
std::string CardFileNameOf(std::string_view warehouse, int month, int year2);
// The stored keys of a file's key type ordered as the card file orders them
// (the radix order for key type 3).
void SortCardsByKey(std::vector<StockCardRecord>& cards, int keyType);
// The same key under the card file's order.
bool SameCardKey(const StockCardRecord& a, const StockCardRecord& b);
// The card's key as the card file orders it: its stored text, or for key
// type 3 the text of its radix form.
std::string CardOrderKey(const StockCardRecord& card, int keyType);
// Whether the card's key stands above `previous` (a CardOrderKey) in that
// order; if so `previous` becomes the card's key.
bool CardKeyFollows(std::string& previous, const StockCardRecord& card, int keyType);

}  // namespace kavlen
