#pragma once
// The EET receipt store of one month, "Data.R<yy>\eTrzby.M<mm>" in the
// company data directory: fixed 116-byte records without a header, in the
// order in which documents were first sent, no index.
//
//   offset 0  key, 32-bit little-endian: document number + 0 (invoices) or
//             + 1000000 (sales slips)
//   offset 4  the sale's date and time, length byte + 25 characters
//   offset 30 BKP, length byte + 44, or empty
//   offset 75 FIK, length byte + 40, or empty: registration to be repeated
//
// Stations share the file. Every find+append and find+update runs under an
// exclusive open-file-description lock on a byte far beyond the records, so
// two stations never append the same key twice nor write over each other;
// readers take the same byte shared. A record is written with one pwrite; a
// trailing piece shorter than a record (a write cut off) is not read and the
// next append writes over it. Records are never deleted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct EetReceiptRecord {
    std::int32_t key;          // 0
    ShortString<25> dateText;  // 4
    ShortString<44> bkp;       // 30
    ShortString<40> fik;       // 75
};
#pragma pack(pop)
static_assert(sizeof(EetReceiptRecord) == 116, "the EET receipt store's record");

struct EetReceipt {
    std::int32_t key = 0;
    std::string dateText, bkp, fik;
};

// Called while waiting for another station's lock; false stops the wait.
using EetStoreWaitTick = std::function<bool()>;

// The results of the operations: 0 done, otherwise a Windows error number
// (2 no such folder, 5 access denied, 32 lock not granted, ...).
class TRecFile {
public:
    // The store at the host path.
    explicit TRecFile(std::string hostPath) : path_(std::move(hostPath)) {}

    // The first record of the key; nothing when there is none or no file.
    std::optional<EetReceipt> Find(std::int32_t key, int* error = nullptr) const;
    // Every record in file order (a missing file gives none).
    std::vector<EetReceipt> ReadAll(int* error = nullptr) const;
    // Appends the record unless the key is there already (then `added` false).
    int AddIfAbsent(const EetReceipt& receipt, bool& added);
    // Rewrites BKP and FIK of the key's first record; `found` false when none.
    int Update(std::int32_t key, const std::string& bkp, const std::string& fik, bool& found);

    void SetWaitTick(EetStoreWaitTick tick) { tick_ = std::move(tick); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    EetStoreWaitTick tick_;
};

}  // namespace kavlen
