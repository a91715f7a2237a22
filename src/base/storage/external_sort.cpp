#include "base/storage/external_sort.h"

#include <array>
#include <cstring>
#include <memory>
#include <utility>

#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"

namespace kavlen {

namespace {

constexpr std::uint32_t kBlocksPerPage = kSortPageSize / kSortBlockSize;
static_assert(kSortPageSize % kSortBlockSize == 0);

// Enough ranges for any count: the larger part of a split is stacked and the
// smaller one continued, so each stacked range is at most half of the one
// below it and the stack never holds more than log2(count) < 31 of them.
constexpr int kRangeStackSize = 64;

struct MemoryPage {
    std::unique_ptr<char[]> data;
    std::int64_t page = 0;   // the page it holds
    std::int64_t first = 0;  // number of the first item of that page
    bool changed = false;
};

// The state of the one sort that runs.
class SortRun {
public:
    SortRun(std::int32_t itemSize, std::int32_t perPage, const SortLess& less)
        : size_(itemSize), perPage_(perPage), less_(less) {
        pivot_ = std::make_unique<char[]>(static_cast<std::size_t>(size_));
        spare_ = std::make_unique<char[]>(static_cast<std::size_t>(size_));
        for (int i = 0; i < kSortMemoryPages; ++i) {
            pages_[i].data =
                std::make_unique<char[]>(kSortPageSize);  // zeroed: whole pages go to disk
            pages_[i].page = i;
            pages_[i].first = std::int64_t{i} * perPage_;
        }
        workFolder_ = WorkFolder.substr(0, 80);
    }

    std::int32_t Result() const { return result_; }

    void Put(const void* item);
    void Sort();
    void Get(void* item);
    bool End() const { return result_ != kSortOk || next_ >= count_; }
    void StartOutput() { next_ = 0; }
    void RemoveWorkFile();

private:
    std::string WorkFileName() const { return AddBackslash(workFolder_) + kSortWorkFileName; }
    // Writes the slot's page to its place in the work file, or reads it from
    // there; false once the sort has failed.
    bool TransferPage(MemoryPage& slot, bool write);
    bool WritePage(MemoryPage& slot) { return TransferPage(slot, true); }
    bool ReadPage(MemoryPage& slot) { return TransferPage(slot, false); }
    // The item's place in memory, its page brought in without evicting the
    // pages of items a and b; nullptr once the sort has failed.
    char* Item(std::int64_t n, std::int64_t a, std::int64_t b);
    MemoryPage* SlotOf(std::int64_t n) {
        for (auto& slot : pages_)
            if (static_cast<std::uint64_t>(n - slot.first) < static_cast<std::uint64_t>(perPage_))
                return &slot;
        return nullptr;
    }

    std::int32_t size_;
    std::int32_t perPage_;
    const SortLess& less_;
    std::array<MemoryPage, kSortMemoryPages> pages_;
    std::unique_ptr<char[]> pivot_;
    std::unique_ptr<char[]> spare_;
    std::int64_t count_ = 0;
    std::int64_t currentPage_ = 0;
    std::int32_t positionInPage_ = 0;
    std::int64_t next_ = 0;
    std::int32_t result_ = kSortOk;
    bool fileOpen_ = false;
    std::string workFolder_;
    FileVar file_;
};

SortRun* gRun = nullptr;

bool SortRun::TransferPage(MemoryPage& slot, bool write) {
    if (result_ != kSortOk) return false;
    int rc = SeekFile(file_, slot.page * kBlocksPerPage);
    if (rc == 0) {
        rc = write ? BlockWrite(file_, slot.data.get(), kBlocksPerPage)
                   : BlockRead(file_, slot.data.get(), kBlocksPerPage);
    }
    if (rc != 0) {
        result_ = write ? kSortWriteFailed : kSortReadFailed;
        return false;
    }
    return true;
}

char* SortRun::Item(std::int64_t n, std::int64_t a, std::int64_t b) {
    if (MemoryPage* slot = SlotOf(n)) return slot->data.get() + (n - slot->first) * size_;
    if (result_ != kSortOk) return nullptr;
    const std::int64_t keepA = a / perPage_;
    const std::int64_t keepB = b / perPage_;
    MemoryPage* victim = nullptr;
    for (auto& slot : pages_) {
        if (slot.page != keepA && slot.page != keepB) {
            victim = &slot;
            break;
        }
    }
    if (victim == nullptr) return nullptr;  // cannot happen with three pages and two kept
    if (victim->changed && !WritePage(*victim)) return nullptr;
    victim->page = n / perPage_;
    victim->first = victim->page * perPage_;
    victim->changed = false;
    if (!ReadPage(*victim)) return nullptr;
    return victim->data.get() + (n - victim->first) * size_;
}

void SortRun::Put(const void* item) {
    if (result_ != kSortOk) return;
    if (count_ == kSortMaxItems) {
        result_ = kSortTooManyItems;
        return;
    }
    MemoryPage& last = pages_[kSortMemoryPages - 1];
    if (positionInPage_ == 0 && currentPage_ >= kSortMemoryPages) {
        if (!fileOpen_) {
            CreateFolder(workFolder_);  // an existing folder or a failure shows at the create
            AssignFile(file_, WorkFileName());
            if (RewriteFile(file_, kSortBlockSize) != 0) {
                result_ = kSortCreateFailed;
                return;
            }
            fileOpen_ = true;
            for (int i = 0; i < kSortMemoryPages - 1; ++i)
                if (!WritePage(pages_[i])) return;
        }
        if (!WritePage(last)) return;
        last.page = currentPage_;
        last.first = currentPage_ * perPage_;
    }
    MemoryPage& slot = currentPage_ < kSortMemoryPages ? pages_[currentPage_] : last;
    std::memcpy(slot.data.get() + std::int64_t{positionInPage_} * size_, item,
                static_cast<std::size_t>(size_));
    ++count_;
    if (++positionInPage_ == perPage_) {
        positionInPage_ = 0;
        ++currentPage_;
    }
}

// Quicksort over item numbers without recursion: the pivot is the middle
// item, copied out; the pages of the item under test, its partner and the
// pivot are brought in together and never evict each other.
void SortRun::Sort() {
    for (auto& slot : pages_) slot.changed = true;
    if (count_ < 1) return;
    std::array<std::pair<std::int64_t, std::int64_t>, kRangeStackSize> stack;
    int top = 0;
    stack[top++] = {0, count_ - 1};
    const auto size = static_cast<std::size_t>(size_);
    char* const pivot = pivot_.get();
    while (top > 0) {
        auto [l, r] = stack[--top];
        while (l < r) {
            std::int64_t i = l;
            std::int64_t j = r;
            const std::int64_t m = l + (r - l) / 2;
            char* pm = Item(m, i, j);
            if (pm == nullptr) return;
            std::memcpy(pivot, pm, size);
            do {
                char* pi = Item(i, j, m);
                if (pi == nullptr) return;
                MemoryPage* pageI = SlotOf(i);
                // The scans stop at the pivot's own item at the latest; the
                // bounds only keep a Less that is not a strict order in range.
                while (i < r && less_(pi, pivot)) {
                    ++i;
                    if (static_cast<std::uint64_t>(i - pageI->first) <
                        static_cast<std::uint64_t>(perPage_)) {
                        pi += size;
                    } else {
                        if ((pi = Item(i, j, m)) == nullptr) return;
                        pageI = SlotOf(i);
                    }
                }
                char* pj = Item(j, i, m);
                if (pj == nullptr) return;
                MemoryPage* pageJ = SlotOf(j);
                while (j > l && less_(pivot, pj)) {
                    --j;
                    if (j >= pageJ->first) {
                        pj -= size;
                    } else {
                        if ((pj = Item(j, i, m)) == nullptr) return;
                        pageJ = SlotOf(j);
                    }
                }
                if (i <= j) {
                    if (i != j) {
                        // Item j was brought in keeping i, so both are in memory.
                        std::memcpy(spare_.get(), pi, size);
                        std::memcpy(pi, pj, size);
                        std::memcpy(pj, spare_.get(), size);
                        pageI->changed = true;
                        pageJ->changed = true;
                    }
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - l < r - i) {
                if (i < r) stack[top++] = {i, r};
                r = j;
            } else {
                if (l < j) stack[top++] = {l, j};
                l = i;
            }
        }
    }
}

void SortRun::Get(void* item) {
    if (End()) return;
    const char* p = Item(next_, next_ - 1, next_ - 1);
    if (p == nullptr) return;
    std::memcpy(item, p, static_cast<std::size_t>(size_));
    ++next_;
}

void SortRun::RemoveWorkFile() {
    if (!fileOpen_) return;
    fileOpen_ = false;
    if (CloseFile(file_) != 0) return;
    if (DeleteFile(WorkFileName()) != 0) return;
    RemoveFolder(workFolder_);  // only an empty folder goes
}

// Makes the run the current one for SortPut, SortGet and SortEnd, and gives
// the calls back to the run that was current before, if any.
class CurrentRun {
public:
    explicit CurrentRun(SortRun& run) : previous_(gRun) { gRun = &run; }
    ~CurrentRun() { gRun = previous_; }
    CurrentRun(const CurrentRun&) = delete;
    CurrentRun& operator=(const CurrentRun&) = delete;

private:
    SortRun* previous_;
};

}  // namespace

std::int32_t SortRecords(std::int32_t itemSize, const SortRoutine& input, const SortRoutine& output,
                         const SortLess& less) {
    if (itemSize < 2) return kSortBadItemSize;
    const std::int32_t perPage = kSortPageSize / itemSize;
    if (perPage == 0) return kSortItemTooBig;
    SortRun run(itemSize, perPage, less);
    {
        CurrentRun current(run);
        struct Cleanup {
            SortRun& run;
            ~Cleanup() { run.RemoveWorkFile(); }
        } cleanup{run};
        input();
        if (run.Result() == kSortOk) {
            run.Sort();
            run.StartOutput();
            if (run.Result() == kSortOk) output();
        }
    }
    return run.Result();
}

void SortPut(const void* item) {
    if (gRun != nullptr) gRun->Put(item);
}

void SortGet(void* item) {
    if (gRun != nullptr) gRun->Get(item);
}

bool SortEnd() {
    return gRun == nullptr || gRun->End();
}

std::string SortErrorText(std::int32_t code) {
    switch (code) {
        case kSortItemTooBig:
            return "malá pracovní oblast"_kam;
        case kSortBadItemSize:
            return "chybná délka údaje"_kam;
        case kSortTooManyItems:
            return "více vět jak "_kam.str() + IntToStrPlain(kSortMaxItems);
        case kSortWriteFailed:
            return "během třídění zaplněný disk"_kam;
        case kSortReadFailed:
            return "chyba při čtení"_kam;
        case kSortCreateFailed:
            return "nemožno založit prac. soub."_kam;
        default:
            return "chyba číslo "_kam.str() + IntToStrWidth(code, 2);
    }
}

}  // namespace kavlen
