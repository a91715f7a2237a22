#pragma once
// KVO01<u>.IND: the received orders of one year, in the year data directory,
// one OrderRecord (order_records.h) per order, keyed by the order key.
//
// On disk: an indexed file (base/storage/indexed_file.h), record length 132,
// block factor 20; slot 0 holds the 14-byte header, each record is followed
// by the engine's link and block count (136 bytes a slot). Flag bit 0 is the
// live mark, bit 1 the mark of a station editing the order.
//
// A new year's file comes into being at its first open; in January it is
// born with the open orders of the year before (CarryOverOpenOrders). A
// lone station reorganises the file when more than 10 records were appended
// since the last reorganisation or its record length is not 132.
//
// Failures. Any error of the file closes it without writing and ends the
// program with the engine's message; a damaged header (-22) ends it with
// "V objednávkách porušena úvodní věta, proveďte Rekonstrukci".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/storage/indexed_file.h"
#include "orders/blocking_cards/order_records.h"

namespace kavlen {

inline constexpr std::int32_t kOrderBlockFactor = 20;

class OrderFile : public TIndexedFile {
public:
    // The reader of an earlier year keeps the engine's new-record and
    // new-file hooks.
    explicit OrderFile(bool reader = false) : reader_(reader) {}
    ~OrderFile() override;

    void SetLocked(void* record, bool locked) override;
    bool IsLocked(const void* record) override;
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void InitRecord(void* record) override;
    // In January: the open orders of the year before (CarryOverOpenOrders).
    void InitNewFile() override;
    void Progress(std::int32_t count) override;
    void ErrorNotify(std::int32_t code) override;

    int Year2 = 0;
    // Set while OpenOrderFile waits for another station's new file.
    bool Opening = false;
    // The header buffer (a whole record).
    std::uint8_t Header[kOrderRecLen] = {};

private:
    bool reader_ = false;
};

// <year data directory>KVO01<u>.POL / .ZAM
std::string OrderLineFileName(int yy);
std::string OrderLockFileName(int yy);
// <year data directory>KVO02<u><suffix>.M<mm>
std::string SentOrderLineFileName(int month, int yy, std::string_view suffix);

// Opens (creating it when missing) the order file of a year.
std::unique_ptr<OrderFile> OpenOrderFile(int yy);
// Opens an existing order file for keyed reading; null when it is missing or
// unreadable.
std::unique_ptr<OrderFile> OpenOrderFileReader(int yy);

// Sets the first-line link of a live order in its record, under the update
// lock (taken here unless the caller holds it); nothing for a missing or
// deleted order.
void StoreOrderFirstLine(OrderFile& orders, std::string_view key, std::int32_t record);

// Copies the file into OBJ.ARC\<base name>.<nnn> beside it, nnn one above the
// highest backup there (001 for the first). True when copied.
bool BackupOrderFile(std::string_view fileName);
// Command 487: alone in the network, backs the working year's order file up
// and rebuilds it with its live records.
void ReconstructOrders();
// The period change: the working year's order file and line file exist
// afterwards (the order file's birth in January carries the open orders over).
void EnsureReceivedOrderFiles();

// Takes the open orders of the year before the new file's into it: every
// live, not covered order with at least one line still to deliver, with only
// those lines (and their notes), appended to the new year's line file.
void CarryOverOpenOrders(OrderFile& newFile);

}  // namespace kavlen
