/*
 * Keeps the blocking cards on disk: it builds and splits the 32-character keys, opens the indexed
 * file, supplies the hooks for the live flag, new records and errors, and does the upkeep. A card
 * is cancelled by clearing its live flag; its record leaves when the file is rewritten, which the
 * purge and the reorganisation do only after AloneInNetwork agrees. The purge also sets the file's
 * time to now, and CardFileWrittenBeforeToday reads that time to tell whether a purge is due.
 */
#include "orders/blocking_cards/blocking_card_file.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"

namespace kavlen {

std::string BlockingCardFileName() {
    return DataDirectory + "\\KVB01" + UserLetter + ".DAT";
}

std::string BlockingCardKey(std::int32_t warehouse, std::string_view item,
                            std::int32_t orderReference, std::int32_t customer) {
    std::string itemText = ItemKeyText(item);
    // Cut as well as padded: the item must fill exactly 15 characters, or the order and customer
    // parts would miss the fixed offsets 20 and 28 at which they are read back.
    itemText = PadRight(15, itemText).substr(0, 15);
    return IntToStrZero(warehouse, 5) + itemText + IntToStrZero(orderReference, 8) +
           IntToStrZero(customer, 4);
}

std::string_view CardOrderPart(std::string_view key) {
    // A shorter key, such as the five digits InitRecord leaves, gives an empty part; substr past
    // the end would throw.
    return key.size() >= 20 ? key.substr(20, 8) : std::string_view{};
}

std::int32_t CardCustomer(std::string_view key) {
    return key.size() >= 28 ? TextToLong(key.substr(28, 4)) : 0;
}

bool KeepUnexpiredCard(const BlockingCardRecord& card) {
    return card.live == 1 && (card.validUntil == 0 || card.validUntil >= TodayNum());
}

// ---------------------------------------------------------------- the file

BlockingCardFile::~BlockingCardFile() {
    if (IsOpen()) Done();
}

void BlockingCardFile::Open() {
    // A new file is published whole by the station that made it; a station
    // opening it at that moment meets a sharing violation and tries again.
    for (int attempt = 0;; ++attempt) {
        // Attempts 0 to 199 let ErrorNotify pass over a sharing violation, with 10 ms between
        // them, so about two seconds in all. Attempt 200 runs with the flag off, and a violation
        // then ends the program like any other error.
        opening_ = attempt < 200;
        InitOrCreate(BlockingCardFileName(), kBlockingCardRecLen, kBlockingCardBlockFactor,
                     &Header);
        opening_ = false;
        if (LastError != kErrorSharingViolation || attempt >= 200) break;
        CloseNoUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (LastError != 0) ErrorNotify(LastError);
}

bool BlockingCardFile::IsActive(const void* record) {
    return RecordField<&BlockingCardRecord::live>::Get(record) == 1;
}

void BlockingCardFile::SetActive(void* record, bool active) {
    RecordField<&BlockingCardRecord::live>::Set(record, active ? 1 : 0);
}

void BlockingCardFile::InitRecord(void* record) {
    auto* card = static_cast<BlockingCardRecord*>(record);
    std::memset(card, 0, sizeof *card);
    card->live = 1;
    std::string first = WarehouseCodeAt(1);
    std::string digits;
    // The key holds digits only, so a code such as "01/001" becomes "01001".
    for (char c : first)
        if (c != '/') digits += c;
    card->key.Assign(digits.substr(0, 5), true);
}

void BlockingCardFile::ErrorNotify(std::int32_t code) {
    if (opening_ && code == kErrorSharingViolation) return;
    // Copied before the close, so that the text shown is that of this failure whatever the close
    // does to ErrorMessage.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// ---------------------------------------------------------------- upkeep

bool CardFileWrittenBeforeToday() {
    const std::int32_t stamp = FileStamp(BlockingCardFileName());
    const UnpackedFileTime t = UnpackFileTime(stamp);
    // A stamp of 0 or less becomes day 0, which lies before every real date and so counts as
    // written earlier.
    const DateNum day = stamp <= 0 ? 0 : EncodeDateNum(t.day, t.month, t.year);
    return day < TodayNum();
}

void PurgeExpiredBlockingCards() {
    const std::string name = BlockingCardFileName();
    if (!FileFound(name)) return;
    {
        // The inner block ends the use of the file before its time is set and before the rebuild
        // replaces it.
        BlockingCardFile file;
        file.Open();
        file.LockWhole();
        BlockingCardRecord card{};
        for (std::int32_t n = 1; n <= file.TotalRecords(); ++n) {
            file.ReadPhys(n, &card);
            if (card.live == 1 && !KeepUnexpiredCard(card)) {
                card.live = 0;
                file.UpdateLast(&card);
            }
        }
        file.UnlockWhole();
        file.Done();
    }
    // Today's stamp, also when nothing expired: the purge runs once a day.
    std::error_code ignored;
    std::filesystem::last_write_time(HostPath(name), std::filesystem::file_time_type::clock::now(),
                                     ignored);
    if (!AloneInNetwork()) return;
    RebuildIndexedFile(
        name, kBlockingCardRecLen, kBlockingCardRecLen, kBlockingCardBlockFactor,
        [](const void* r) { return KeepUnexpiredCard(*static_cast<const BlockingCardRecord*>(r)); },
        [](const void* r) { return static_cast<const BlockingCardRecord*>(r)->live == 1; });
}

bool ReorganizeBlockingCards() {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return false;
    }
    // Only the live flag is asked here, not the date: an expired card that no purge has marked yet
    // survives a reorganisation.
    auto live = [](const void* r) { return static_cast<const BlockingCardRecord*>(r)->live == 1; };
    RebuildIndexedFile(BlockingCardFileName(), kBlockingCardRecLen, kBlockingCardRecLen,
                       kBlockingCardBlockFactor, live, live);
    return true;
}

void DeleteBlockingCardFile() {
    const std::string name = BlockingCardFileName();
    if (!FileFound(name) || FileInUse(name)) return;
    DeleteFilesByMask(name);
}

}  // namespace kavlen
