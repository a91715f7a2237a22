#pragma once
// TDbfFile: a dBase III table (".DBF") that the exports write one record at a
// time for other programs to read.
//
// File layout (little-endian):
//   header (32 bytes): version 3, date of the last update (year - 1900,
//     month, day), record count (4), header length 32 x fields + 33 (2),
//     record length 1 + the sum of the field lengths (2), 20 zero bytes;
//   a 32-byte descriptor per field (TDbfField), then 0x0D;
//   the records: a deletion flag (a space) and the fields at their offsets;
//   one byte 0x1A after the last record.
//
// Texts are written as the caller gives them: no code page is converted.
// Failures to create, open or close a table go to Error, which hands them to
// the program-wide DbfCalls.message (start-up sets one that ends the program).
// A number too wide for its field is no failure: the field is filled with
// "*", Warning tells the user once per field and table, and the export goes on.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_variable.h"

namespace kavlen {

#pragma pack(push, 1)
struct TDbfHeader {
    std::uint8_t version = 3;
    std::uint8_t year = 0;  // year - 1900
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::uint8_t reserved[20] = {};
};
static_assert(sizeof(TDbfHeader) == 32);

struct TDbfField {
    char name[11] = {};        // upper case, zero-filled
    char type = 0;             // 'C', 'N', 'D', 'L', ...
    std::uint16_t offset = 0;  // in the record; 1 for the first field
    std::uint16_t reserved1 = 0;
    std::uint8_t length = 0;
    std::uint8_t decimals = 0;
    std::uint8_t reserved2[14] = {};
};
static_assert(sizeof(TDbfField) == 32);
#pragma pack(pop)

// Fills a descriptor: the name cut to 11 characters with the letters a to z
// upper-cased, the type letter as given, the length and decimal places; every
// other byte zero (the table sets the offset).
void DbfFieldDescriptor(TDbfField& descriptor, std::string_view name, char type,
                        std::uint8_t length, std::uint8_t decimals);

// The caller's field definitions: field number (1-based) and a descriptor to
// fill; false when there are no more fields.
using DbfFieldDefRoutine = std::function<bool(int fieldNumber, TDbfField& descriptor)>;

// The program-wide dBase message routine: the message (a stored text) and the
// table's I/O result. With none set, messages go to the console output.
using DbfMessageRoutine = std::function<void(std::string_view message, std::int32_t ioResult)>;
// UI service: the dBase tables' message box, installed by start-up (shell/startup_environment.cpp).
struct DbfCallTable {
    DbfMessageRoutine message;
};
extern DbfCallTable DbfCalls;

// The file a table path names: its drive and directory (a bare name stays in
// the current directory), its name without extension, then ".DBF".
std::string DbfFileName(std::string_view path);

class TDbfFile {
public:
    enum State : std::uint8_t { kClosed = 0, kOpen = 1, kWritten = 2 };

    TDbfFile() = default;
    // Done, when the table is still open.
    virtual ~TDbfFile();
    TDbfFile(const TDbfFile&) = delete;
    TDbfFile& operator=(const TDbfFile&) = delete;

    // Mode 'W' creates the table (replacing a file of that name) from the
    // fields the routine gives; 'R' opens an existing one. Either way the
    // table is then open for writing records after its last one. A table that
    // cannot be created or opened, or whose header is damaged, is reported as
    // the path followed by ": nenalezen" through Error; the answer is false.
    bool Init(char mode, DbfFieldDefRoutine fieldDefs, std::string_view path);

    // --- virtual operations
    // Closes the table: when records were written, the header's version, date
    // and record count anew and 0x1A after the last record.
    virtual void Done();
    // Asks the field-definition routine for a descriptor.
    virtual bool NextFieldDef(int fieldNumber, TDbfField& descriptor);
    // Hands the message and the I/O result to DbfCalls.message, or writes an
    // empty line and the message to the console output when none is set.
    virtual void Error(std::string_view message);
    // A stored text the export goes on after: a warning box with OK.
    virtual void Warning(std::string_view message);

    // --- records
    // Fills the record buffer with spaces.
    void BlankRecord();
    // Stores the value into the record buffer by the field's type:
    //   C  padded with spaces or cut to the field length;
    //   D  "DD.MM.YYYY" as YYYYMMDD, spaces as "0" (an empty date: zeros);
    //   N  right-aligned with spaces, surrounding spaces ignored; a value too
    //      wide for the field fills it with "*", and the first such value of
    //      each field is reported through Warning;
    //   L  cut to the field length and right-aligned;
    //   any other type: padded with spaces or cut.
    // A name that is not in the table changes nothing.
    void SetField(std::string_view name, std::string_view value);
    // The same for the field of a number FieldIndex gave (1-based); a number
    // outside the table changes nothing. A run of records finds its fields once.
    void SetFieldAt(int fieldNumber, std::string_view value);
    // Writes the record buffer as the record after the current one (a new
    // record at the end of the table); false, current record unchanged, when
    // the write fails. New last records are gathered and written in blocks
    // (the same bytes): a failed write of a block shows at the append that
    // writes it, or at ReadRecord or Done, and the table then ends before it.
    // After a failed write of records every append is refused, and Done
    // closes the table without its closing writes and reports it through Error.
    bool AppendRecord();
    // The 1-based field number of a name (upper case, cut to 11, compared with
    // the descriptors' names without trailing spaces), or 0.
    int FieldIndex(std::string_view name) const;

    // Reads record n (1 to RecordCount) into the record buffer; false when it
    // is out of range or the read fails. The current record stays.
    bool ReadRecord(std::uint32_t n);
    // The field's bytes in the record buffer, or empty for an unknown name.
    std::string FieldText(std::string_view name) const;

    const std::string& FileName() const { return fileName_; }
    State CurrentState() const { return state_; }
    const TDbfHeader& Header() const { return header_; }
    std::uint32_t RecordCount() const { return recordCount_; }
    std::uint32_t HeaderLength() const { return headerLength_; }
    std::uint32_t RecordLength() const { return recordLength_; }
    std::uint32_t FieldCount() const { return static_cast<std::uint32_t>(fields_.size()); }
    const std::vector<TDbfField>& Fields() const { return fields_; }
    std::uint32_t CurrentRecord() const { return currentRecord_; }
    const std::string& RecordBuffer() const { return record_; }
    std::int32_t IoResult() const { return ioResult_; }
    bool Ok() const { return ok_; }

private:
    bool Create(std::string_view path);
    bool Open(std::string_view path);
    // Keeps the result of a file operation; true when it is 0.
    bool Keep(int result);
    // Reports a table that cannot be used and leaves it closed.
    bool Fail(std::string_view path);
    void Release();
    const TDbfField* FindField(std::string_view name) const;
    void StoreNumber(const TDbfField& field, std::string_view value);
    // Writes the gathered new records; false when the write fails.
    bool FlushAppended();
    // A write of records failed: kept for the appends and Done; false.
    bool RecordsNotWritten();

    std::string fileName_;
    FileVar file_;
    TDbfHeader header_;
    State state_ = kClosed;
    std::uint32_t recordCount_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    std::vector<TDbfField> fields_;
    std::uint32_t currentRecord_ = 0;
    std::string record_;
    static constexpr std::size_t kAppendBlockBytes = 64 * 1024;
    std::string appended_;             // new last records not written yet
    std::uint32_t appendedFirst_ = 0;  // the number of the first of them
    std::int32_t ioResult_ = 0;
    bool ok_ = true;
    std::int32_t recordsFailure_ = 0;  // the failed write of records since Init
    DbfFieldDefRoutine fieldDefs_;
    std::vector<bool> overflowReported_;  // per field, since Init
    mutable int namesUnique_ = -1;        // no two fields share a name; -1 not known yet
    mutable std::size_t nextField_ = 0;   // after the field FieldIndex found last
};

}  // namespace kavlen
