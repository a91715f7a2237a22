#pragma once
// Data-file descriptions (.DPS) and the described file: a record file read
// and written field by field through a small text that names the fields of
// one record in order.
//
// A description line is "name type length [decimals]" (blanks between); "0"
// and empty lines are skipped, a line holding INDEX_ACCESS (any case) only
// marks an indexed file's description. Names are upper-cased and kept to 6
// characters; the type letter is upper-cased except "h" (a hexadecimal byte,
// apart from "H", a hexadecimal word). Fields follow each other without gaps.
//
//   A  radix-40 text behind a length byte   decimals + 1, else length / 3 * 2 + 1
//   B  unsigned byte        1     D  day-number date        2
//   H  hexadecimal word     2     I  signed 16-bit          2
//   L  signed 32-bit        4     P  packed digits   (length + 1) / 2 + 1
//   R  6-byte real          6     S  length-prefixed text   length + 1
//   W  unsigned 16-bit      2     h  hexadecimal byte       1
//
// Descriptions and data files are outside input: a malformed line, a record
// larger than the edit buffer or a file that is not a whole number of records
// is reported through Error() and leaves the file not opened; no read or
// write ever leaves the record buffer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"

namespace kavlen {

struct TFieldDesc {
    std::string name;  // upper case, at most 6 characters
    char type = 0;
    std::int32_t offset = 0;
    std::int32_t size = 0;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
};

// The largest record a description may give: the edit dialog's buffer.
inline constexpr std::int32_t kMaxDescribedRecord = 5120;

// The bytes a field of the type takes (0 for an unknown type).
std::int32_t DescribedFieldSize(char type, std::int32_t length, std::int32_t decimals);

// Reads description lines into fields. Returns false at the first malformed
// line, with the message (the field name in front, file code page) in `error`.
bool ParseDescription(const std::vector<std::string>& lines, std::vector<TFieldDesc>& fields,
                      std::string& error);

// The field's value as text (file code page): see the table above for the
// forms. `field` must lie inside `record`.
std::string DescribedFieldText(const TFieldDesc& field, const std::uint8_t* record);
// Stores the text (file code page) into the field's bytes.
void SetDescribedFieldText(const TFieldDesc& field, std::uint8_t* record, std::string_view text);

class TDescribedFile {
public:
    // Mode 'R' opens an existing file for reading and writing, 'W' creates it
    // anew; any other letter leaves the object not opened. A description name
    // without extension gets ".DPS". Both names are program paths.
    TDescribedFile(char mode, std::string fileName, std::string descriptionName);
    virtual ~TDescribedFile();
    TDescribedFile(const TDescribedFile&) = delete;
    TDescribedFile& operator=(const TDescribedFile&) = delete;

    bool Opened() const { return opened_; }
    const std::vector<TFieldDesc>& Fields() const { return fields_; }
    std::int32_t RecordSize() const { return recordSize_; }
    // Whole records in the file, read anew from its size.
    std::int64_t FileRecords();
    const std::string& FileName() const { return fileName_; }

    bool Reopen();
    void Seek(std::int64_t record) { position_ = record; }
    std::int64_t Position() const { return position_; }
    // Reads the record at the position into the buffer; false (reported) past
    // the end or on an input error. The position moves on by one.
    bool ReadRecord();
    // Writes the buffer at the position; the position moves on by one. When
    // an update-lock file is set, the write holds it.
    bool WriteRecord();
    void ClearBuffer();
    std::uint8_t* Buffer() { return buffer_.data(); }
    const std::uint8_t* Buffer() const { return buffer_.data(); }

    // The first field of the name (upper-cased, exact); null when none.
    const TFieldDesc* Field(std::string_view name) const;
    std::string FieldText(std::string_view name) const;
    void SetFieldText(std::string_view name, std::string_view text);

    // The lock file a write holds (program path), so that a write never
    // lands in the middle of another station's update of the same file.
    std::string UpdateLockName;

    // Shows the message (file code page) in the program's error box.
    virtual void Error(std::string_view storedText);

private:
    bool ReadDescriptionFile(const std::string& name);
    bool OpenData(bool create);

    std::string fileName_;
    std::vector<TFieldDesc> fields_;
    std::vector<std::uint8_t> buffer_;
    FileHandle file_;
    std::int32_t recordSize_ = 0;
    std::int64_t position_ = 0;
    bool opened_ = false;
};

}  // namespace kavlen
