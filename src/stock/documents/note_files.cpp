/*
 * Reads and writes the two keyed text files in different ways. Item texts go through one
 * program-wide object that stays open between calls, and reading through the free functions
 * without it gives empty text. Document notes open and close the month's file within each call.
 * Detail text and second name share one record per item, so every change reads the record first
 * and writes it back whole.
 */
#include "stock/documents/note_files.h"

#include <cstring>

#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"

namespace kavlen {

std::unique_ptr<TItemSpecFile> ItemSpecFile;

namespace {

std::string SpecKey(std::string_view storedItemKey) {
    // Item keys that agree in their first 20 characters share one record.
    return ItemKeyText(storedItemKey).substr(0, 20);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// --- item detail texts (specifikace)

void TItemSpecFile::SetDefaults() {
    Folder = DataDirectory;
    DataName = "KS3MSD.Dat";
    LockName = "KS3MSD.Lck";
    RecLen = sizeof(ItemSpecRecord);
    KeyFlags = kKeepKeyLists | kCreateWhenMissing;
}

void TItemSpecFile::Done() {
    // Has to run before the base class closes the file. Ten dead slots are still tolerated, and
    // the eleventh brings the reorganisation.
    if (IsOpen() && (DeadSlots() > 10 || FileRecLen() < sizeof(ItemSpecRecord))) Reorganize();
    TKeyedFile::Done();
}

bool TItemSpecFile::Read(std::string_view storedItemKey, ItemSpecRecord& record) {
    // The caller's record comes in uninitialised, so it is cleared before the key is set for the
    // search.
    std::memset(&record, 0, sizeof record);
    record.key = SpecKey(storedItemKey);
    return Get(&record);
}

std::string TItemSpecFile::GetSpec(std::string_view storedItemKey) {
    ItemSpecRecord record;
    return Read(storedItemKey, record) ? std::string(record.text.View()) : std::string();
}

std::string TItemSpecFile::GetSecondName(std::string_view storedItemKey) {
    ItemSpecRecord record;
    return Read(storedItemKey, record) ? std::string(record.secondName.View()) : std::string();
}

void TItemSpecFile::PutSpec(std::string_view storedItemKey, std::string_view text) {
    ItemSpecRecord record;
    // Read before the text is replaced, so that a second name already stored is written back with
    // it.
    const bool found = Read(storedItemKey, record);
    record.text = text.substr(0, 72);
    if (IsBlank(text)) {
        // Deleting takes the second name along, since both are in one record. An empty text counts
        // as blank too.
        if (found) Delete(&record);
        return;
    }
    Put(&record);
}

void TItemSpecFile::PutSecondName(std::string_view storedItemKey, std::string_view name) {
    ItemSpecRecord record;
    // The result is not needed: a known item keeps its detail text, and an unknown one gets a new
    // record.
    Read(storedItemKey, record);
    record.secondName = name.substr(0, 30);
    Put(&record);
}

void OpenItemSpecFile() {
    if (ItemSpecFile) return;
    ItemSpecFile = std::make_unique<TItemSpecFile>();
    ItemSpecFile->Init();
}

void CloseItemSpecFile() {
    if (!ItemSpecFile) return;
    // Resetting the pointer alone would skip the reorganisation, so Done is called first.
    ItemSpecFile->Done();
    ItemSpecFile.reset();
}

std::string ItemSpecText(std::string_view storedItemKey) {
    return ItemSpecFile ? ItemSpecFile->GetSpec(storedItemKey) : std::string();
}

std::string ItemSecondName(std::string_view storedItemKey) {
    return ItemSpecFile ? ItemSpecFile->GetSecondName(storedItemKey) : std::string();
}

// --- document notes

void TDocNoteFile::SetDefaults() {
    Folder = WorkingPeriod.YearDataDir;
    // The name follows the working period at the time of Init, so month 03 gives KVD030.M03.
    DataName = "KVD030.M" + WorkingPeriod.MonthText;
    LockName = "KVD030.L" + WorkingPeriod.MonthText;
    RecLen = sizeof(DocumentNoteRecord);
    KeyFlags = kKeepKeyLists | kCreateWhenMissing;
}

void TDocNoteFile::InitRecord(std::uint8_t* data) {
    std::memset(data, 0, RecLen);
    auto* record = reinterpret_cast<DocumentNoteRecord*>(data);
    record->text = std::string(40, ' ');
}

std::string DocumentNoteText(std::int32_t number, int maxLength) {
    TDocNoteFile notes;
    notes.Init();
    DocumentNoteRecord record{};
    // The key has leading zeros to the full width of the field: number 57 becomes 0000000057.
    record.key = IntToStrZero(number, 10);
    if (notes.OK && notes.IsOpen())
        notes.Get(&record);
    else
        record.text = std::string(40, ' ');
    notes.Done();
    std::string text(record.text.View());
    // A negative maxLength means no cut; the test comes first, before the value is used as a size.
    if (maxLength >= 0 && static_cast<int>(text.size()) > maxLength)
        text.resize(static_cast<std::size_t>(maxLength));
    return text;
}

void StoreDocumentNote(std::int32_t number, std::string_view text) {
    TDocNoteFile notes;
    notes.Init();
    if (!notes.OK || !notes.IsOpen()) return;
    notes.LockFile();
    DocumentNoteRecord record{};
    record.key = IntToStrZero(number, 10);
    // Cut to the 80 characters that the field holds.
    record.text = text.substr(0, 80);
    notes.Put(&record);
    notes.UnlockFile();
    notes.Done();
}

}  // namespace kavlen
