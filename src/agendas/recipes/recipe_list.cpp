/*
 * Keeps an in-memory index of the live recipe records on disk: a line holds a key text and a
 * record number, and the record itself is read from the file when it is needed. Load builds the
 * index by sorted insertion. An edit runs in two halves, SetNew or TakeOut first and TakeIn after
 * it, joined by recordNumber_, which says where the next write goes, and position_, which says
 * where the line returns. Deleting clears the in-use byte and leaves the record in its slot, so
 * the record numbers held by other lines stay valid.
 */
#include "agendas/recipes/recipe_list.h"

#include <algorithm>
#include <cstring>

#include "agendas/recipes/recipe_job_codes.h"
#include "base/numbers/real48.h"
#include "base/storage/append_lock.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"

namespace kavlen {

std::unique_ptr<TSeznamRecp> RecipeList;

std::string RecipeKeyText(const RecipeRecord& record) {
    return ItemKeyText(record.product.View());
}

std::string RecipeNumberKey(int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", std::clamp(number, 0, 999));
    std::string text(digits);
    // Number 7 becomes "007000000000000". The clamp to 0..999 keeps the number to exactly the
    // three characters that RecipeNumberOf reads back.
    text.resize(15, '0');
    return ItemKeyFromText(text);
}

int RecipeNumberOf(std::string_view keyText) {
    int n = 0;
    // Blanks are skipped and any other non-digit ends the number, so " 12" and "12A" both give 12
    // and an empty text gives 0.
    for (char c : keyText.substr(0, 3)) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
    }
    return n;
}

TSeznamRecp::TSeznamRecp(int nameWidth) : TAccessCollection(50, 10), nameWidth_(nameWidth) {
    const std::string path = KS3M02DatPath();
    EnsureSharedFile(path);
    file_.Init(path, &buffer_, sizeof(RecipeRecord));
    Load();
    CreateCache(50);
}

TSeznamRecp::~TSeznamRecp() {
    // FreeAll has to run here, while FreeItem still dispatches to this class; in the base
    // destructor the override would no longer be reached.
    FreeAll();
    FreeCache();
    file_.CloseSilently();
}

void TSeznamRecp::Load() {
    if (!file_.OK()) return;
    const std::int32_t size = file_.FileSize();
    for (std::int32_t n = 0; n < size && file_.OK(); ++n) {
        file_.ReadRecAt(n, &buffer_);
        if (!file_.OK() || buffer_.inUse == 0) continue;
        auto* line = new TRecipeKey{RecipeKeyText(buffer_), n};
        // When the key is not found, Search leaves in index the place where it belongs, which
        // keeps the lines in key order whatever the order of the records.
        std::int32_t index = 0;
        if (Search(&line->key, index)) {
            delete line;
            buffer_.inUse = 0;  // the first record of a key wins
            file_.WriteRecAt(n, &buffer_);
            continue;
        }
        AtInsert(index, line);
    }
}

int TSeznamRecp::Compare(Key key1, Key key2) {
    const auto& a = *static_cast<const std::string*>(key1);
    const auto& b = *static_cast<const std::string*>(key2);
    const int c = a.compare(b);
    return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

TSeznamRecp::Key TSeznamRecp::KeyOf(Item item) {
    return &static_cast<TRecipeKey*>(item)->key;
}

void TSeznamRecp::FreeItem(Item item) {
    delete static_cast<TRecipeKey*>(item);
}

std::int32_t TSeznamRecp::ReadAt(std::int32_t index, RecipeRecord& record) {
    const std::int32_t n = Line(index).recordNumber;
    file_.ReadRecAt(n, &record);
    return n;
}

std::int32_t TSeznamRecp::ReadCurrent(std::int32_t index, RecipeRecord& record) {
    recordNumber_ = ReadAt(index, record);
    return recordNumber_;
}

// Unlike ReadCurrent this leaves recordNumber_ alone, so a look-up through FindRecipe does not
// redirect the write of a recipe being edited.
void TSeznamRecp::GetRecord(std::int32_t index, void* record) {
    ReadAt(index, *static_cast<RecipeRecord*>(record));
}

void TSeznamRecp::WriteRecord(const RecipeRecord& record) {
    file_.WriteRecAt(recordNumber_, &record);
    file_.Reopen();
}

void TSeznamRecp::AppendRecord(const RecipeRecord& record) {
    file_.Reopen();
    {
        AppendLock lock(file_);
        // Replaces the provisional number from SetNew, whose slot another station may have filled
        // since.
        recordNumber_ = file_.FileSize();
        file_.WriteRecAt(recordNumber_, &record);
    }
    file_.Reopen();
}

void TSeznamRecp::GetText(std::int32_t index, std::string& line) {
    RecipeRecord r{};
    ReadAt(index, r);
    const std::string key = RecipeKeyText(r);
    line = SiteSwitches.recipeProduction ? key.substr(0, 3) : FormatItemCode(r.product.View());
    std::string name(r.name.View().substr(0, static_cast<std::size_t>(std::max(0, nameWidth_))));
    name.resize(static_cast<std::size_t>(std::max(0, nameWidth_)), ' ');
    line += ' ' + name + ' ' + UnitOfMeasureName(r.unit) + RealToStr(r.cost, 12, 2);
}

bool TSeznamRecp::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    auto& r = *static_cast<RecipeRecord*>(record);
    r.inUse = 0;
    WriteRecord(r);
    if (SiteSwitches.recipeProduction) CancelRecipeJobCodes(RecipeNumberOf(RecipeKeyText(r)));
    return true;
}

void TSeznamRecp::SetNew(void* record) {
    auto& r = *static_cast<RecipeRecord*>(record);
    r = RecipeRecord{};
    r.inUse = 1;
    r.product = EmptyItemKey();
    r.unused478 = -1;
    recordNumber_ = file_.FileSize();
    position_ = Count();
}

void TSeznamRecp::TakeOut(std::int32_t index, void* record) {
    position_ = index;
    // The record is read before the base call, which removes the line that supplies its record
    // number.
    ReadCurrent(index, *static_cast<RecipeRecord*>(record));
    TAccessCollection::TakeOut(index, record);
}

void TSeznamRecp::TakeIn(void* record) {
    const auto& r = *static_cast<const RecipeRecord*>(record);
    if (IsNew)
        AppendRecord(r);
    else
        WriteRecord(r);
    // The line is built after the write because AppendRecord settles recordNumber_ only then.
    AtInsert(std::clamp(position_, 0, Count()), new TRecipeKey{RecipeKeyText(r), recordNumber_});
}

void OpenRecipeList(int nameWidth) {
    // The old list is destroyed first so that its file is closed before the new list opens it; the
    // assignment alone would build the new list while the old one still stood.
    RecipeList.reset();
    RecipeList = std::make_unique<TSeznamRecp>(nameWidth);
}

void CloseRecipeList() {
    RecipeList.reset();
}

bool FindRecipe(std::string_view keyText, RecipeRecord& record) {
    if (!RecipeList) return false;
    // Compare casts its keys to std::string, so the view has to be copied into one before Search.
    const std::string key(keyText);
    std::int32_t index = 0;
    if (!RecipeList->Search(&key, index)) return false;
    RecipeList->GetRecord(index, &record);
    return true;
}

}  // namespace kavlen
