// The passes of the statistics work file's sort: merge, key totals, weighing,
// order by weight.

#include <cstring>

#include "base/messages/status_hints.h"
#include "base/storage/external_sort.h"
#include "base/storage/record_run_reader.h"
#include "base/storage/record_run_writer.h"
#include "base/storage/std_file.h"
#include "base/storage/work_file.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page_literal.h"
#include "reports/stock/stat_work.h"

namespace kavlen {

namespace {

// Length-prefixed texts byte by byte, a shorter one first when it begins the other.
template <std::size_t N>
int CompareText(const ShortString<N>& a, const ShortString<N>& b) {
    return a.View().compare(b.View());
}

bool GroupKeyFirst() {
    const int s = StatParams.summing;
    return s == 0 || s == 2 || s == 3 || s == 4 || s == 5;
}

bool StatLess(const StatRecord& a, const StatRecord& b) {
    if (GroupKeyFirst() && a.groupKey != b.groupKey) return a.groupKey < b.groupKey;
    if (int c = CompareText(a.item, b.item)) return c < 0;
    if (StatParams.summing == 1 && a.groupKey != b.groupKey) return a.groupKey < b.groupKey;
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    if (StatParams.byMonths == 1 && a.month != b.month) return a.month < b.month;
    if (StatParams.byDiscounts == 1 && a.discount != b.discount) return a.discount < b.discount;
    return a.grade < b.grade;
}

// The key of the weighing: the group key where it sorts first, else the item.
int CompareWeighKey(const StatRecord& a, const StatRecord& b) {
    if (GroupKeyFirst()) return a.groupKey == b.groupKey ? 0 : (a.groupKey < b.groupKey ? -1 : 1);
    return CompareText(a.item, b.item);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

void AddValues(StatRecord& held, const StatRecord& r) {
    held.value = static_cast<long double>(held.value) + r.value;
    held.purchaseValue = static_cast<long double>(held.purchaseValue) + r.purchaseValue;
    held.saleValue = static_cast<long double>(held.saleValue) + r.saleValue;
    held.quantity = static_cast<long double>(held.quantity) + r.quantity;
    held.cumulative = static_cast<long double>(held.cumulative) + r.cumulative;
}

// A record on its way into a sort: the progress moves on, and the warehouse
// is cleared unless by warehouses.
bool StatFeedOne(StatRecord& r, std::int32_t& fed) {
    SetProgressWindowPos(++fed);
    if ((StatParams.byWarehouses & 1) == 0) r.warehouse = 0;
    return true;
}

// Feeds every record of the file from its start (the pass whose sorted
// records go elsewhere).
void StatFeed(TStdFile& file) {
    const std::int32_t n = file.FileSize();
    RecordRunReader<StatRecord> run(file);
    StatRecord r{};
    std::int32_t fed = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        run.Read(i, r);
        StatFeedOne(r, fed);
        SortPut(&r);
    }
}

using StatOrder = bool (*)(const StatRecord&, const StatRecord&);

void StartPass(const char* caption, TStdFile& file) {
    SetProgressWindowCaption(caption);
    SetProgressWindowMax(file.FileSize());
}

// A pass whose sorted records go back into the file.
std::int32_t PassInPlace(const char* caption, TStdFile& file, StatOrder less,
                         const WorkFileTake<StatRecord>& take = nullptr) {
    StartPass(caption, file);
    std::int32_t count = file.FileSize(), fed = 0;
    return SortWorkFile<StatRecord>(file, count, less, take,
                                    [&fed](StatRecord& r) { return StatFeedOne(r, fed); });
}

}  // namespace

bool StatSameGroup(const StatRecord& a, const StatRecord& b) {
    return a.groupKey == b.groupKey && a.item.View() == b.item.View() && a.month == b.month &&
           a.warehouse == b.warehouse && a.discount == b.discount && a.grade == b.grade;
}

std::int32_t SortStatWorkFile() {
    TStdFile& file = *StatWorkFile;
    const auto fail = [&file](std::int32_t rc) {
        file.Rewrite();
        return rc;
    };
    // Pass 1: sort and merge.
    RecordRunWriter<StatRecord> merged(file, 0);
    StatRecord held{};
    bool holding = false;
    std::int32_t rc = PassInPlace("Třídění"_kam.c_str(), file, StatLess, [&](StatRecord& r) {
        if (holding && StatSameGroup(held, r)) {
            AddValues(held, r);
            if (!IsBlank(r.name.View())) held.name = r.name;
            return;
        }
        if (holding) merged.Write(held);
        held = r;
        holding = true;
    });
    if (holding) merged.Write(held);
    merged.Flush();
    if (rc != kSortOk) return fail(rc);
    if (StatParams.sort != 1) return kSortOk;
    // Pass 2: the total of every key into KLIC.DAT.
    StatRecord key{};
    TWorkFile keys;
    keys.InitNamed("KLIC.DAT", &key, sizeof key);
    StartPass("Třídění a výpočet váhy"_kam.c_str(), file);
    rc = SortRecords(
        sizeof(StatRecord), [&file] { StatFeed(file); },
        [&keys] {
            RecordRunWriter<StatRecord> out(keys, keys.FileSize());
            StatRecord held{}, r{};
            bool holding = false;
            while (!SortEnd()) {
                SortGet(&r);
                if (holding && CompareWeighKey(held, r) == 0) {
                    held.value = static_cast<long double>(held.value) + r.value;
                    continue;
                }
                if (holding) out.Write(held);
                held = r;
                holding = true;
            }
            if (holding) out.Write(held);
            out.Flush();
        },
        [](const void* a, const void* b) {
            return CompareWeighKey(*static_cast<const StatRecord*>(a),
                                   *static_cast<const StatRecord*>(b)) < 0;
        });
    if (rc != kSortOk) {
        keys.Done();
        return fail(rc);
    }
    // Weighing: the work file is in key order as the key file is; an empty
    // work file has no key to read.
    const std::int32_t n = file.FileSize();
    const std::int32_t keyCount = keys.FileSize();
    SetProgressWindowCaption("Zvážení dat"_kam);
    SetProgressWindowMax(n);
    std::int32_t k = 0;
    RecordRunReader<StatRecord> keyRun(keys);
    if (keyCount > 0) keyRun.Read(k, key);
    {
        // Each record is read before it is written back: the run read ahead
        // holds only records not yet written.
        RecordRunReader<StatRecord> in(file);
        RecordRunWriter<StatRecord> out(file, 0);
        StatRecord r{};
        for (std::int32_t i = 0; i < n; ++i) {
            in.Read(i, r);
            SetProgressWindowPos(i + 1);
            if (CompareWeighKey(r, key) != 0 && k + 1 < keyCount) keyRun.Read(++k, key);
            r.weight = key.value;
            out.Write(r);
        }
        out.Flush();
    }
    keys.Done();
    // Pass 3: largest weight first, then the key, then the largest value.
    rc = PassInPlace("Třídění dle váhy"_kam.c_str(), file,
                     [](const StatRecord& a, const StatRecord& b) {
                         if (a.weight != b.weight) return a.weight > b.weight;
                         if (int c = CompareWeighKey(a, b)) return c < 0;
                         return a.value > b.value;
                     });
    if (rc != kSortOk) return fail(rc);
    return kSortOk;
}

}  // namespace kavlen
