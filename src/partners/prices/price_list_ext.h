#pragma once
// TPriceListExt: the Intrastat data of the stock items beside the price list
// (goods code, net weight, statistical sign, region of origin, coefficient of
// the supplementary unit).
//
// Files in the company data directory: KVCEN.100, or KVC<ZZ><SSS>.100 per
// warehouse when [KS3PAR] TYPCENIKU is not 0: 93-byte records, no header, a
// sorted part (records 0 .. n-1 in ascending key order) followed by records
// appended since the last reconstruction. The data file's name with ".IND"
// for its last four characters holds n as one 32-bit integer (empty: 0); a
// count above the data file's record count is not trusted (0 is used).
//
//     OpenPriceListExt("01/005");
//     PriceListExtRecord r;
//     PriceListExt->Read("000000000012345", r);     // zeros with the key when absent
//     PriceListExt->StoreFromDialog(key, data);     // under the update lock
//
// Stations. Readers take no lock. A writer holds the .IND file open with
// nobody else's open allowed while it re-reads and writes its record, waiting
// with the lock-wait hint while another station holds it. Records are never
// deleted and their keys never change; a changed record is rewritten in place.
// So the keys of the sorted part are read once and searched in memory, and
// appended records are found through an in-memory index that catches up from
// the file size; a look-up then reads only the record it found.
//
// The reconstruction (RebuildPriceListExt) needs the data file closed at
// every other station. It sorts the records with the lines of KVCEN.DAT
// merged in (an imported line replaces its key's record), keeps a copy in
// KVCEN.888, and replaces the data file whole; the sorted count is 0 while
// the file is replaced, so a crash in between leaves a file every station
// reads correctly.
//
// A positioned read or write that fails ends the program with the file name
// and the error text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct PriceListExtRecord {
    ShortString<15> key;        // 0: item key as displayed; imported keys zero-padded on the left
    ShortString<10> goodsCode;  // 16: 8 used
    Real48 weight;              // 27: net kg
    ShortString<2> statSign;    // 33
    std::uint8_t region;        // 36
    Real48 coefficient;         // 37: supplementary unit per unit
    std::uint8_t reserved[49];  // 43: zeros
    std::uint8_t imported;      // 92: 1 only while the reconstruction carries an imported line
};

// The Intrastat dialog's data, in the order of its fields.
struct IntrastatEditData {
    ShortString<8> goodsCode;
    ShortString<2> statSign;
    Real48 coefficient;
    Real48 weight;
    std::uint8_t region;
    bool noSupplementaryUnit;  // behind the fields
};
#pragma pack(pop)
static_assert(sizeof(PriceListExtRecord) == 93, "the price-list extension record");

inline constexpr std::uint32_t kPriceListExtRecLen = sizeof(PriceListExtRecord);

// Company directory + "\KVCEN.100", or "\KVC" ZZ SSS ".100" per warehouse.
std::string PriceListExtFileName(std::string_view warehouse);
std::string PriceListExtWorkFileName();    // KVCEN.$$$
std::string PriceListExtCopyFileName();    // KVCEN.888
std::string PriceListExtImportFileName();  // KVCEN.DAT
// The data file's name with ".IND" for its last four characters.
std::string PriceListExtIndexName(std::string_view dataName);

class TPriceListExt {
public:
    // Init: opens (creating when missing) the data file and reads the sorted count.
    explicit TPriceListExt(std::string_view warehouse);
    ~TPriceListExt();  // Done: closes the data file
    TPriceListExt(const TPriceListExt&) = delete;
    TPriceListExt& operator=(const TPriceListExt&) = delete;

    // The record of the key (its first 15 characters); zeros with the key when absent.
    void Read(std::string_view itemKey, PriceListExtRecord& record);
    // The record of record.key: binary search of the sorted part, then the appended ones.
    bool Find(PriceListExtRecord& record);
    // Rewrites the found record in place, or appends the record.
    void Write(const PriceListExtRecord& record, bool found);
    // Re-reads and stores the dialog's values under the update lock; a new
    // record with a blank goods code and zero weight is not written.
    void StoreFromDialog(std::string_view itemKey, const IntrastatEditData& data);

    std::int32_t RecordCount();
    // The sorted count as used: the index file's, or 0 when it exceeds the records.
    std::int32_t SortedCount();

    std::string DataName;
    std::string IndexName;
    bool Found = false;
    std::int32_t Position = 0;

private:
    void ReadAt(std::int32_t n, PriceListExtRecord& record);
    void CatchUpAppended(std::int32_t count);
    void LoadSortedKeys(std::int32_t n);
    [[noreturn]] void Fail(int code);

    FileVar data_;
    std::int32_t sortedCount_ = 0;
    std::int32_t appendedFrom_ = 0;  // the first record appended_ covers
    std::int32_t indexedUpTo_ = 0;   // appended records known to appended_
    std::map<std::string, std::int32_t> appended_;
    std::vector<std::string> sortedKeys_;
};

// The program-wide extension of the open price list; null while none is open.
extern std::unique_ptr<TPriceListExt> PriceListExt;
void OpenPriceListExt(std::string_view warehouse);
void ClosePriceListExt();

// The reconstruction of the current warehouse's extension (the common one
// unless the price list is per warehouse). False with the message when it
// could not run.
bool RebuildPriceListExt(std::string& message);

}  // namespace kavlen
