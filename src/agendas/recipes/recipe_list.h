#pragma once
// TSeznamRecp: the recipes of the firm, one line per live record of
// KS3M02.DAT (recipe_records.h), in the order of their key texts.
//
//     OpenRecipeList(0);                  // the list of the line dialog
//     RecipeRecord r;
//     if (FindRecipe(ItemKeyText(key), r)) ...
//     CloseRecipeList();
//
// Loading creates a missing file empty and repairs duplicates in place: of
// two live records with one key text the later is marked deleted.
//
// Stations. Every station holds the file open for the life of its list; a
// record is written where it stands (the last writer of a record wins) and
// the file is reopened after each write so the others see it. A new recipe
// is appended under an exclusive lock of a reserved byte far beyond any
// record: the record number is the file size read under that lock, so two
// stations appending at once never write into one slot.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "agendas/recipes/recipe_records.h"
#include "base/access_collection.h"
#include "base/storage/std_file.h"

namespace kavlen {

// A line of the recipe list.
struct TRecipeKey {
    std::string key;            // key text, 15 characters
    std::int32_t recordNumber;  // in KS3M02.DAT
};

class TSeznamRecp : public TAccessCollection {
public:
    explicit TSeznamRecp(int nameWidth);
    ~TSeznamRecp() override;

    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(RecipeRecord); }

    // Reads the line's record into the buffer; returns its record number.
    std::int32_t ReadAt(std::int32_t index, RecipeRecord& record);
    // The same, and the record becomes the current one that WriteRecord writes.
    std::int32_t ReadCurrent(std::int32_t index, RecipeRecord& record);
    // Writes the record at the current record number, then reopens the file.
    void WriteRecord(const RecipeRecord& record);
    // Appends the record under the append lock and makes it current.
    void AppendRecord(const RecipeRecord& record);

    const TRecipeKey& Line(std::int32_t index) const { return *ItemAt<TRecipeKey>(index); }
    int NameWidth() const { return nameWidth_; }

private:
    void Load();

    TStdFile file_;
    RecipeRecord buffer_{};
    int nameWidth_ = 0;
    std::int32_t recordNumber_ = -1;  // of the record being edited
    std::int32_t position_ = 0;       // list position for a new or re-inserted line
};

// The key text of a recipe record: ItemKeyText of its product key.
std::string RecipeKeyText(const RecipeRecord& record);
// The product key of numbered recipe n (site 392): "nnn" filled with "0" to 15.
std::string RecipeNumberKey(int number);
// The recipe number of a key text: the value of its first three characters.
int RecipeNumberOf(std::string_view keyText);

// --- the global recipe list
// The list of the recipe agenda or of the document-line dialog; empty when none.
extern std::unique_ptr<TSeznamRecp> RecipeList;
// Creates the list (it replaces one still open).
void OpenRecipeList(int nameWidth);
void CloseRecipeList();
// Reads the recipe of the key text into `record`; false (buffer untouched)
// when no list is open or the recipe is not in it.
bool FindRecipe(std::string_view keyText, RecipeRecord& record);

}  // namespace kavlen
