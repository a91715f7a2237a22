#pragma once
// The record list of the data editor: one line of text per record of a
// described file (data_description.h), in columns the user chooses, over all
// records or over a subset that conditions select; searching, subsets,
// copying the view into another file and editing a record field by field.
//
// TFile holds the view and the columns; TTypedFile supplies the records from
// a TDescribedFile. Lines are cached by record index (up to 100) and the cache
// is emptied whenever columns or data change.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/condition.h"
#include "tools/data_description.h"
#include "ui/dialogs/input_field.h"

class QWidget;

namespace kavlen {

struct TDataColumn {
    bool visible = true;
    std::string name;        // at most 10
    std::string title;       // at most 15; the name when none
    std::int32_t width = 0;  // the larger of the title and the display length
    std::int32_t length = 0;
    std::int32_t decimals = 0;
    char kind = 'N';  // A, N, D, H, h
    TTypItem input = ioString;
    std::size_t field = 0;  // the description's field
};

class TFile {
public:
    // Modes of opening.
    static constexpr int kOpenReadWrite = 1;
    static constexpr int kCreateNew = 2;
    static constexpr int kAppend = 3;

    TFile(int mode, std::string fileName, std::string descriptionName);
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // --- the record operations a file variant supplies
    virtual bool ReadRecordAt(std::int64_t /*index*/) { return false; }
    virtual bool WriteRecordAt(std::int64_t /*index*/) { return false; }
    virtual bool WriteRecordHere() { return false; }
    virtual std::string FieldTextOf(std::size_t /*field*/) const { return {}; }
    virtual void SetFieldTextOf(std::size_t /*field*/, std::string_view /*text*/) {}
    virtual std::uint8_t* RecordBuffer() { return nullptr; }
    virtual void ClearRecord() {}
    virtual void RefreshAfterAppend() {}
    virtual std::int32_t RecordSize() const { return 0; }
    // The description's fields behind the columns; none in a plain list.
    virtual const std::vector<TFieldDesc>* FieldDescs() const { return nullptr; }

    bool Error() const { return error_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& DescriptionName() const { return descriptionName_; }
    std::int64_t RecordCount() const { return recordCount_; }
    std::vector<TDataColumn>& Columns() { return columns_; }
    const std::vector<TDataColumn>& Columns() const { return columns_; }

    // "  index " and the visible columns' titles, each padded to its width
    // and followed by a blank.
    const std::string& Heading() const { return heading_; }
    void BuildHeading();
    // The line of view position p (screen code page); blanks past the end.
    std::string LineText(std::int64_t p);
    // The subset's size, or the record count when all records are shown.
    std::int64_t ViewCount() const;
    std::int64_t RecordIndexAt(std::int64_t p) const;
    bool IsSubset() const { return subset_; }

    // "Výběr slov k zobrazení"; true on OK (the columns then changed).
    bool ChooseColumns(QWidget* owner);

    // Condition fields: "INDEX" (the record's index), then every visible
    // column over the record buffer. The caller frees the list.
    CondFieldList ConditionFields();
    // The first view position after `from` whose record satisfies the active
    // condition; the view count when none does, 0 when `from` is the last.
    std::int64_t Search(std::int64_t from);
    void NewSubset();
    void NarrowSubset();
    void ShowAll();
    // Appends (or writes from the target's position) every record of the view
    // in view order into the target.
    bool CopyTo(TFile& target);
    // Edits the record of view position p in a dialog of the height; true on
    // OK. A position at or past the record count makes a new record.
    bool EditRecord(QWidget* owner, std::int64_t p, int height);

    // Called before the view's record is tested, with the progress.
    std::function<void(std::int64_t done)> Progress;

    void InvalidateLines() { cache_.clear(); }

protected:
    void MakeColumns(const std::vector<TFieldDesc>& fields);
    bool TestRecord(std::int64_t index);

    std::string fileName_;
    std::string descriptionName_;
    std::vector<TDataColumn> columns_;
    std::vector<std::int64_t> items_;
    bool subset_ = false;
    int mode_ = 0;
    std::int64_t recordCount_ = 0;
    bool error_ = false;
    std::string heading_;
    std::int32_t conditionIndex_ = 0;
    std::map<std::int64_t, std::string> cache_;
};

class TTypedFile : public TFile {
public:
    TTypedFile(int mode, std::string fileName, std::string descriptionName);

    bool ReadRecordAt(std::int64_t index) override;
    bool WriteRecordAt(std::int64_t index) override;
    bool WriteRecordHere() override;
    std::string FieldTextOf(std::size_t field) const override;
    void SetFieldTextOf(std::size_t field, std::string_view text) override;
    std::uint8_t* RecordBuffer() override;
    void ClearRecord() override;
    void RefreshAfterAppend() override;
    std::int32_t RecordSize() const override;
    const std::vector<TFieldDesc>* FieldDescs() const override;

    TDescribedFile& Described() { return *file_; }

private:
    std::unique_ptr<TDescribedFile> file_;
};

}  // namespace kavlen
