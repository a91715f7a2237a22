#pragma once
// The two keyed files of texts that do not fit the fixed records (TKeyedFile,
// base/storage/keyed_file.h: a flag byte before each record, keys in memory,
// updates under a separate lock file):
//
// - item detail texts (specifikace) KS3MSD.Dat (lock KS3MSD.Lck) in the company data
//   directory: a detail or batch text and a second name per item key,
//   one program-wide instance;
// - document notes KVD030.M<mm> (lock KVD030.L<mm>) in the year's data
//   directory: one note per document of the month, the file opened and
//   closed around every call so that other stations' notes are current.
//
// Writers run under the keyed file's lock file; readers take no lock.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/storage/keyed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ItemSpecRecord {
    ShortString<20> key;         // 0: ItemKeyText of the item
    ShortString<72> text;        // 21: detail text or batch
    ShortString<30> secondName;  // 94
};
struct DocumentNoteRecord {
    ShortString<10> key;   // 0: the document number in 10 digits
    ShortString<80> text;  // 11
};
#pragma pack(pop)
static_assert(sizeof(ItemSpecRecord) == 125, "the item detail record");
static_assert(sizeof(DocumentNoteRecord) == 92, "the document-note record");

class TItemSpecFile : public TKeyedFile {
public:
    void SetDefaults() override;
    // Reorganises first when more than 10 records are deleted or the file
    // has an older, shorter layout (and no other station has it open).
    void Done() override;
    std::string GetSpec(std::string_view storedItemKey);
    std::string GetSecondName(std::string_view storedItemKey);
    // A text of blanks deletes the record.
    void PutSpec(std::string_view storedItemKey, std::string_view text);
    void PutSecondName(std::string_view storedItemKey, std::string_view name);

private:
    bool Read(std::string_view storedItemKey, ItemSpecRecord& record);
};

extern std::unique_ptr<TItemSpecFile> ItemSpecFile;
void OpenItemSpecFile();
void CloseItemSpecFile();
// Empty when the file is not open.
std::string ItemSpecText(std::string_view storedItemKey);
std::string ItemSecondName(std::string_view storedItemKey);

class TDocNoteFile : public TKeyedFile {
public:
    void SetDefaults() override;
    // A new note is 40 blanks.
    void InitRecord(std::uint8_t* data) override;
};

// The note of a document cut to maxLength (40 blanks when it has none).
std::string DocumentNoteText(std::int32_t number, int maxLength);
void StoreDocumentNote(std::int32_t number, std::string_view text);

}  // namespace kavlen
