/*
 * Keeps a second file of fixed-length records beside the price list, holding goods code, weight
 * and related Intrastat fields per item key. The data file has a sorted front part, whose length
 * is stored in a .IND file, followed by records appended since. Find searches the sorted keys
 * first and then a map of the appended ones, and leaves Position for Write. Stations take turns at
 * storing by holding the .IND file exclusively. RebuildPriceListExt merges an import into the data
 * and sorts the whole file again.
 */
#include "partners/prices/price_list_ext.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/files/file_making.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/system/regional_settings.h"
#include "platform/windows_error.h"

namespace kavlen {

std::unique_ptr<TPriceListExt> PriceListExt;

namespace {

// Opens the file with the open mode given, creating it when it is missing;
// waits while another station holds it exclusively.
int OpenShared(FileVar& file, std::string_view name, std::uint32_t recSize, int mode) {
    // FileMode is not local to this function, so it is put back before returning. A file just
    // created is closed and opened again by the loop, so that the caller gets it in the mode it
    // asked for.
    const int saved = FileMode;
    FileMode = mode;
    int result = kNoError;
    for (;;) {
        AssignFile(file, name);
        result = ResetFile(file, recSize);
        if (result == kErrorFileNotFound) {
            result = MakeFile(file, recSize);
            if (result == kNoError) {
                CloseFile(file);
                continue;
            }
        }
        if (WaitOnShareConflict(LockWaitHint(name, 0), result)) break;
    }
    FileMode = saved;
    return result;
}

constexpr int kExclusiveMode = kOpenReadWrite | kShareExclusive;  // 18

// An empty or unreadable index counts as 0 sorted records. That is slower but still correct, since
// Find then looks through the whole file as if it were appended.
std::int32_t ReadCount(FileVar& index) {
    std::int64_t records = 0;
    if (RecordCount(index, &records) != kNoError || records == 0) return 0;
    std::int32_t n = 0;
    if (SeekFile(index, 0) != kNoError || BlockRead(index, &n, 1) != kNoError) return 0;
    return n;
}

int WriteCount(std::string_view indexName, std::int32_t n) {
    FileVar index;
    int result = OpenShared(index, indexName, 4, kExclusiveMode);
    if (result != kNoError) return result;
    result = SeekFile(index, 0);
    if (result == kNoError) result = BlockWrite(index, &n, 1);
    if (result == kNoError) result = TruncateFile(index);
    CloseFile(index);
    return result;
}

// 123 in width 8 becomes 00000123. Text that is too long keeps its first characters; without that
// cut the unsigned subtraction below would wrap round.
std::string ZeroPadded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, std::min(text.size(), width)));
    return std::string(width - s.size(), '0') + s;
}

// A line of KVCEN.DAT: key, goods code and weight separated by blanks.
PriceListExtRecord ImportedLine(std::string_view line) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (tokens.size() < 3) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const std::size_t end = std::min(line.find(' ', at), line.size());
        tokens.emplace_back(line.substr(at, end - at));
        at = end;
    }
    tokens.resize(3);
    PriceListExtRecord r{};
    r.key.Assign(ZeroPadded(tokens[0], 15));
    r.goodsCode.Assign(ZeroPadded(tokens[1], 8));
    double weight = 0;
    r.weight = RegionalNumberFromText(tokens[2], weight) ? weight : 0.0;
    r.imported = 1;
    return r;
}

}  // namespace

std::string PriceListExtFileName(std::string_view warehouse) {
    if (Ks3ParConfig.priceListPerWarehouse == 0) return DataDirectory + "\\KVCEN.100";
    const std::string zz(warehouse.substr(0, std::min<std::size_t>(2, warehouse.size())));
    const std::string sss(warehouse.size() > 3 ? warehouse.substr(3, 3) : std::string_view());
    return DataDirectory + "\\KVC" + zz + sss + ".100";
}
std::string PriceListExtWorkFileName() {
    return DataDirectory + "\\KVCEN.$$$";
}
std::string PriceListExtCopyFileName() {
    return DataDirectory + "\\KVCEN.888";
}
std::string PriceListExtImportFileName() {
    return DataDirectory + "\\KVCEN.DAT";
}
std::string PriceListExtIndexName(std::string_view dataName) {
    return std::string(dataName.substr(0, dataName.size() >= 4 ? dataName.size() - 4 : 0)) + ".IND";
}

// ---------------------------------------------------------------- TPriceListExt

TPriceListExt::TPriceListExt(std::string_view warehouse)
    : DataName(PriceListExtFileName(warehouse)), IndexName(PriceListExtIndexName(DataName)) {
    int result = OpenShared(data_, DataName, kPriceListExtRecLen, FileMode);
    if (result != kNoError) Fail(result);
    FileVar index;
    result = OpenShared(index, IndexName, 4, FileMode);
    if (result != kNoError) Fail(result);
    sortedCount_ = ReadCount(index);
    // Closed at once, because StoreFromDialog and the rebuild need this file exclusively.
    CloseFile(index);
    appendedFrom_ = indexedUpTo_ = SortedCount();
}

TPriceListExt::~TPriceListExt() {
    if (data_.IsOpen()) CloseFile(data_);
}

void TPriceListExt::Fail(int code) {
    FatalError(DataName + ": " + ErrorNumberText(code));
}

std::int32_t TPriceListExt::RecordCount() {
    std::int64_t records = 0;
    const int result = kavlen::RecordCount(data_, &records);
    if (result != kNoError) Fail(result);
    return static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
}

// A stored count that does not fit the file, such as 120 for 100 records, gives 0, and the whole
// file is then searched as appended.
std::int32_t TPriceListExt::SortedCount() {
    const std::int32_t count = RecordCount();
    return sortedCount_ < 0 || sortedCount_ > count ? 0 : sortedCount_;
}

void TPriceListExt::ReadAt(std::int32_t n, PriceListExtRecord& record) {
    int result = SeekFile(data_, n);
    if (result == kNoError) result = BlockRead(data_, &record, 1);
    if (result != kNoError) Fail(result);
}

// Reads just the records added since the last call: with 103 indexed and 105 in the file, it reads
// positions 103 and 104. The map starts again when the sorted part changes length or the file has
// become shorter.
void TPriceListExt::CatchUpAppended(std::int32_t count) {
    const std::int32_t sorted = SortedCount();
    if (appendedFrom_ != sorted || indexedUpTo_ > count) {
        appended_.clear();
        appendedFrom_ = indexedUpTo_ = sorted;
    }
    for (; indexedUpTo_ < count; ++indexedUpTo_) {
        PriceListExtRecord r{};
        ReadAt(indexedUpTo_, r);
        appended_.emplace(std::string(r.key.View()), indexedUpTo_);  // the first of a key wins
    }
}

void TPriceListExt::LoadSortedKeys(std::int32_t n) {
    // The cache is judged by its length alone. That holds because a found record is stored back
    // under its own key, so changing its other fields leaves the key order as it was.
    if (static_cast<std::int32_t>(sortedKeys_.size()) == n) return;
    std::vector<PriceListExtRecord> records(static_cast<std::size_t>(n));
    int result = SeekFile(data_, 0);
    if (result == kNoError)
        result = BlockRead(data_, records.data(), static_cast<std::uint32_t>(n));
    if (result != kNoError) Fail(result);
    sortedKeys_.clear();
    sortedKeys_.reserve(records.size());
    for (const PriceListExtRecord& r : records) sortedKeys_.emplace_back(r.key.View());
    // A sorted part that is not in order is not trusted either: every record is searched.
    if (!std::is_sorted(sortedKeys_.begin(), sortedKeys_.end())) {
        sortedKeys_.clear();
        sortedCount_ = 0;
    }
}

// Takes the key from record and returns the stored record in it. On a miss it comes back blank
// except for the key, ready to be filled in and passed to Write as new.
bool TPriceListExt::Find(PriceListExtRecord& record) {
    Found = false;
    Position = 0;
    const std::string wanted(record.key.View());
    const std::int32_t n = SortedCount();
    PriceListExtRecord r{};
    if (n > 0) LoadSortedKeys(n);
    // n was taken before loading, so the emptiness test is what notices a sorted part just
    // rejected as out of order.
    if (n > 0 && !sortedKeys_.empty()) {
        const auto at = std::lower_bound(sortedKeys_.begin(), sortedKeys_.end(), wanted);
        if (at != sortedKeys_.end() && *at == wanted) {
            Position = static_cast<std::int32_t>(at - sortedKeys_.begin());
            ReadAt(Position, r);
            Found = true;
        }
    }
    if (!Found) {
        CatchUpAppended(RecordCount());
        const auto at = appended_.find(wanted);
        if (at != appended_.end()) {
            ReadAt(at->second, r);
            Found = r.key.View() == wanted;
            Position = at->second;
        }
    }
    if (Found) {
        record = r;
    } else {
        record = PriceListExtRecord{};
        record.key.Assign(wanted);
    }
    return Found;
}

void TPriceListExt::Read(std::string_view itemKey, PriceListExtRecord& record) {
    record = PriceListExtRecord{};
    record.key.Assign(itemKey.substr(0, std::min<std::size_t>(15, itemKey.size())));
    Find(record);
}

// Needs a Find for the same key just before it, since found means overwriting at Position. A new
// record goes to the end, outside the sorted part, where a later Find picks it up through the map.
void TPriceListExt::Write(const PriceListExtRecord& record, bool found) {
    const std::int32_t at = found ? Position : RecordCount();
    int result = SeekFile(data_, at);
    if (result == kNoError) result = BlockWrite(data_, &record, 1);
    if (result != kNoError) Fail(result);
    Position = at;
}

void TPriceListExt::StoreFromDialog(std::string_view itemKey, const IntrastatEditData& data) {
    FileVar lock;
    // The index file serves as the lock between stations. Reading the item under it shows a record
    // another station has just appended, so the same key is not appended twice.
    const int result = OpenShared(lock, IndexName, 4, kExclusiveMode);
    if (result != kNoError) Fail(result);
    PriceListExtRecord r{};
    Read(itemKey, r);
    const bool blank = StripChar('A', ' ', data.goodsCode.View()).empty();
    // An empty form makes no new record, but it does overwrite an existing one, which is how its
    // fields are cleared.
    if (Found || !blank || static_cast<long double>(data.weight) != 0) {
        r.goodsCode.Assign(data.goodsCode.View());
        r.statSign = data.statSign;
        r.weight = data.weight;
        r.region = data.region;
        r.coefficient = data.coefficient;
        Write(r, Found);
    }
    CloseFile(lock);
}

// ---------------------------------------------------------------- the global one

void OpenPriceListExt(std::string_view warehouse) {
    if (PriceListExt && PriceListExt->DataName == PriceListExtFileName(warehouse)) return;
    // The old object goes first, so its file is closed before the new one opens; a plain
    // assignment would build the new one beforehand.
    PriceListExt.reset();
    PriceListExt = std::make_unique<TPriceListExt>(warehouse);
}

void ClosePriceListExt() {
    PriceListExt.reset();
}

// ---------------------------------------------------------------- the reconstruction

bool RebuildPriceListExt(std::string& message) {
    const std::string name = PriceListExtFileName(CurrentWarehouse);
    // This program's own handle would otherwise make the file count as in use and stop the
    // exclusive open.
    ClosePriceListExt();
    if (FileInUse(name)) {
        message = "Ceník (rozšíření) sdílen jinou stanicí"_kam;
        return false;
    }
    auto fail = [&message, &name](int code) {
        message = name + ": " + ErrorNumberText(code);
        return false;
    };
    // The data file stays open for us alone until it is replaced.
    FileVar data;
    int result = OpenShared(data, name, kPriceListExtRecLen, kExclusiveMode);
    if (result == kErrorSharingViolation) {
        message = "Ceník (rozšíření) sdílen jinou stanicí"_kam;
        return false;
    }
    if (result != kNoError) return fail(result);
    std::vector<PriceListExtRecord> items;
    std::int64_t count = 0;
    result = kavlen::RecordCount(data, &count);
    if (result == kNoError && count > 0) {
        items.resize(static_cast<std::size_t>(count));
        result = SeekFile(data, 0);
        if (result == kNoError)
            result = BlockRead(data, items.data(), static_cast<std::uint32_t>(count));
    }
    if (result != kNoError) {
        CloseFile(data);
        return fail(result);
    }
    for (PriceListExtRecord& r : items) r.imported = 0;
    {
        std::ifstream in(HostPath(PriceListExtImportFileName()), std::ios::binary);
        std::string line;
        // With no import file the loop does not run, and the rebuild just sorts and removes
        // duplicates.
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > 255) line.resize(255);
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            items.push_back(ImportedLine(line));
        }
    }
    // Within one key the stored records come first and the imported ones after them in line order,
    // which the stable sort keeps.
    std::stable_sort(items.begin(), items.end(),
                     [](const PriceListExtRecord& a, const PriceListExtRecord& b) {
                         const int c = a.key.View().compare(b.key.View());
                         return c != 0 ? c < 0 : a.imported < b.imported;
                     });
    std::vector<PriceListExtRecord> merged;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Keeps the last record of a run of equal keys: a stored record followed by two imported
        // lines for its key leaves the second line, whole, with nothing taken from the others.
        if (i + 1 < items.size() && items[i + 1].key.View() == items[i].key.View()) continue;
        merged.push_back(items[i]);
        merged.back().imported = 0;
    }
    // Whole bytes of the new file, then the switch: sorted count 0, copy, replace, count.
    FileVar work;
    AssignFile(work, PriceListExtWorkFileName());
    result = RewriteFile(work, kPriceListExtRecLen);
    if (result == kNoError && !merged.empty())
        result = BlockWrite(work, merged.data(), static_cast<std::uint32_t>(merged.size()));
    if (work.IsOpen()) CloseFile(work);
    // The count drops to 0 before the data is replaced, so that an interruption leaves an index
    // saying nothing is sorted, and Find does not search new data by the old count.
    if (result == kNoError) result = WriteCount(PriceListExtIndexName(name), 0);
    if (result == kNoError) result = CopyFile(name, PriceListExtCopyFileName(), false);
    if (result == kNoError) result = CopyFile(PriceListExtWorkFileName(), name, false);
    CloseFile(data);
    if (result != kNoError) return fail(result);
    // The import is deleted once the data file has been replaced; after an earlier failure it is
    // still there for another run.
    DeleteFile(PriceListExtWorkFileName());
    DeleteFile(PriceListExtImportFileName());
    // Written last, when the sorted data is in place: 100 stored records with distinct keys and 5
    // imported ones, 3 of them for existing keys, give 102.
    result = WriteCount(PriceListExtIndexName(name), static_cast<std::int32_t>(merged.size()));
    if (result != kNoError) return fail(result);
    return true;
}

}  // namespace kavlen
