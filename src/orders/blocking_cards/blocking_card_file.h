#pragma once
// KVB01<u>.DAT: the blocking cards of the whole company, in the company data
// directory. A card reserves a quantity of one item in one warehouse for one
// customer, as a rule for one received order.
//
// On disk: an indexed file (base/storage/indexed_file.h) of 62-byte
// BlockingCardRecords (order_records.h), block factor 20. The 32-character
// key orders the file by warehouse (5), item (15), order reference (8) and
// customer (4), so the cards of one item lie together. Byte 61 is the live
// flag: a removed card stays in place, dead, until the next purge or
// reorganisation, and counts nowhere. Bytes 43 to 60 are reserved and written
// as zeros: a card carries no mark of a station that is editing it (that
// station holds a lock instead, card_edit_lock.h).
//
// Stations. Every change of a card is a read-modify-write under the file's
// update lock. The daily purge marks expired cards dead in place under that
// lock; only a station alone in the network rewrites the file without them,
// so that no station ever has a file copied away under its open handle.
//
// Failures. Any error of the file closes it without writing and ends the
// program with the engine's message (operation and file).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/storage/indexed_file.h"
#include "orders/blocking_cards/order_records.h"

namespace kavlen {

inline constexpr std::int32_t kBlockingCardBlockFactor = 20;

// <company data directory>\KVB01<u>.DAT
std::string BlockingCardFileName();
// Warehouse as five digits, item text padded to 15, order reference as eight
// digits ("00000000" for a card of no order), customer as four digits.
std::string BlockingCardKey(std::int32_t warehouse, std::string_view item,
                            std::int32_t orderReference, std::int32_t customer);
// Characters 21-28 of a key.
std::string_view CardOrderPart(std::string_view key);
// The customer in characters 29-32.
std::int32_t CardCustomer(std::string_view key);
// Live, and valid until today or later (0: no limit).
bool KeepUnexpiredCard(const BlockingCardRecord& card);

class BlockingCardFile : public TIndexedFile {
public:
    ~BlockingCardFile() override;
    // Opens the file, creating it empty when missing; while another station
    // publishes the file it has just made, the open is tried again.
    void Open();

    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    // All zeros, live, the key only the first warehouse's five digits.
    void InitRecord(void* record) override;
    // Closes without writing and ends the program with the message.
    void ErrorNotify(std::int32_t code) override;

    BlockingCardRecord Header{};

private:
    bool opening_ = false;
};

// The date of the file's stamp lies before today (a missing file: true).
bool CardFileWrittenBeforeToday();
// Marks every expired card dead under the update lock; a station alone in
// the network then rewrites the file with only the cards KeepUnexpiredCard keeps.
void PurgeExpiredBlockingCards();
// Alone in the network: rewrites the file with its live cards. Otherwise the
// error box "Nemohu provést,\rnejsem v síti sám!" and false.
bool ReorganizeBlockingCards();
// Deletes the file unless another process holds it open (then silently keeps it).
void DeleteBlockingCardFile();

}  // namespace kavlen
