/*
 * Presents the records of a described file as fixed-width text lines, and searches, filters,
 * copies and edits them. A view position is first turned into a record index, through the subset's
 * list when one is active; the record is then read into one shared buffer, from which field texts,
 * conditions, copying and the edit dialog take their data. A read therefore has to come before any
 * use of the fields, and the next read replaces them. Finished lines are cached by record index,
 * so a change of columns or record data must empty the cache.
 */
#include "windows/tools/data_record_list.h"

#include <QLabel>
#include <algorithm>
#include <cstring>

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/column_choice.h"

namespace kavlen {
namespace {

// Reaching this many lines empties the whole cache; no single line is evicted.
constexpr std::size_t kLineCacheSize = 100;

// Kind A is what makes a column left-aligned and converted to the screen code page; the other
// kinds are aligned right and shown as they come.
char ColumnKindOf(char type) {
    switch (type) {
        case 'A':
        case 'S':
            return 'A';
        case 'D':
            return 'D';
        case 'H':
            return 'H';
        case 'h':
            return 'h';
        default:
            return 'N';
    }
}

// Case matters here: H is edited as a hexadecimal word, h as a hexadecimal byte.
TTypItem InputKindOf(char type) {
    switch (type) {
        case 'B':
            return ioByte;
        case 'D':
            return ioDate;
        case 'H':
            return ioHexWord;
        case 'I':
            return ioInteger;
        case 'L':
            return ioLongint;
        case 'P':
            return ioPackNum;
        case 'R':
            return ioReal;
        case 'W':
            return ioWord;
        case 'h':
            return ioHexByte;
        default:
            return ioString;  // A is edited as its unpacked text, S as itself
    }
}

// The result has exactly the given width, which must not be negative because the cast would make
// it huge. Left alignment keeps the start of a long text, right alignment its end: "12345" in
// width 3 becomes "123" or "345".
std::string Padded(std::string text, std::int32_t width, bool left) {
    const auto w = static_cast<std::size_t>(width);
    if (text.size() > w) text = left ? text.substr(0, w) : text.substr(text.size() - w);
    if (text.size() < w) {
        if (left)
            text.append(w - text.size(), ' ');
        else
            text.insert(0, w - text.size(), ' ');
    }
    return text;
}

std::string Upper(std::string text) {
    // Without the cast to unsigned char, letters above 127 could reach toupper as negative values,
    // which it does not accept.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The bytes a field takes in the edit dialog's buffer: the input's own size.
std::size_t DialogSize(const TFieldDesc& f) {
    // Text and packed slots start with a length byte. An A field of length 8 takes 9 bytes; a P
    // field of length 5 takes (5 + 2) / 2 + 1 = 4.
    switch (f.type) {
        case 'A':
            return f.length + 1;  // the unpacked text
        case 'P':
            return (f.length + 2) / 2 + 1;  // the field's packed form
        default:
            return static_cast<std::size_t>(f.size);
    }
}

}  // namespace

TFile::TFile(int mode, std::string fileName, std::string descriptionName)
    : fileName_(std::move(fileName)), descriptionName_(std::move(descriptionName)), mode_(mode) {}

TFile::~TFile() = default;

// Builds one column per field in description order. Later lookups go through the stored field
// number, so they do not depend on where the column stands.
void TFile::MakeColumns(const std::vector<TFieldDesc>& fields) {
    columns_.clear();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TFieldDesc& f = fields[i];
        TDataColumn c;
        c.name = f.name.substr(0, 10);
        c.title = c.name.substr(0, 15);
        c.length = f.length;
        c.decimals = f.decimals;
        c.kind = ColumnKindOf(f.type);
        c.input = InputKindOf(f.type);
        // A six-character title over a field of length 3 gives width 6, so neither is cut.
        c.width = std::max<std::int32_t>(static_cast<std::int32_t>(c.title.size()), c.length);
        // Fields with FILL in their name, in either case, start hidden: they are left out of the
        // heading, the lines and the condition fields, and their inputs are erased from the edit
        // dialog.
        c.visible = Upper(c.name).find("FILL") == std::string::npos;
        c.field = i;
        columns_.push_back(std::move(c));
    }
}

void TFile::BuildHeading() {
    // These eight characters match the seven-digit index plus the blank that LineText puts before
    // a column, so the first column starts at offset 8 in both.
    heading_ = "  index ";
    for (const TDataColumn& c : columns_) {
        if (!c.visible) continue;
        heading_ += Padded(c.title, c.width, c.kind == 'A') + " ";
    }
    // Cached lines still have the former columns and widths.
    cache_.clear();
}

std::int64_t TFile::ViewCount() const {
    return subset_ ? static_cast<std::int64_t>(items_.size()) : recordCount_;
}

// A position outside the subset gives the record count, which LineText shows as blanks and
// EditRecord takes as a new record. Without a subset the position is returned unchanged, even when
// out of range.
std::int64_t TFile::RecordIndexAt(std::int64_t p) const {
    if (subset_)
        return p >= 0 && p < static_cast<std::int64_t>(items_.size()) ? items_[p] : recordCount_;
    return p;
}

std::string TFile::LineText(std::int64_t p) {
    const std::int64_t index = RecordIndexAt(p);
    // The test for a negative position is needed because, without a subset, it would pass as an
    // index below the record count.
    if (p < 0 || index >= recordCount_ || p >= ViewCount())
        return std::string(heading_.size(), ' ');
    if (auto it = cache_.find(index); it != cache_.end()) return it->second;
    // An index of more than seven digits keeps its last seven: 12345678 shows as 2345678.
    std::string line = Padded(std::to_string(index), 7, false);
    if (ReadRecordAt(index)) {
        for (const TDataColumn& c : columns_) {
            if (!c.visible) continue;
            std::string text = FieldTextOf(c.field);
            // Converted before padding, so the width is applied to the text as shown.
            if (c.kind == 'A') text = FileToScreen(text);
            line += " " + Padded(std::move(text), c.width, c.kind == 'A');
        }
    }
    if (cache_.size() >= kLineCacheSize) cache_.clear();
    cache_.emplace(index, line);
    return line;
}

bool TFile::ChooseColumns(QWidget* owner) {
    // Cancelling keeps the present heading and cached lines.
    if (!RunColumnChoice(owner, columns_)) return false;
    BuildHeading();
    return true;
}

// The fields point at this object's index and record buffer, so a condition sees whichever record
// was read last, and the list must not outlive the file.
CondFieldList TFile::ConditionFields() {
    CondFieldList fields = NewCondField("INDEX", 'L', &conditionIndex_);
    std::uint8_t* buffer = RecordBuffer();
    const std::vector<TFieldDesc>* descs = FieldDescs();
    // Without a buffer or description, INDEX is the one field offered.
    if (!buffer || !descs) return fields;
    for (const TDataColumn& c : columns_) {
        if (!c.visible) continue;
        const TFieldDesc& f = (*descs)[c.field];
        // The capacity is passed as a byte and leaves out the length byte: a size of 21 gives 20,
        // and larger results are held to 255.
        const auto capacity = static_cast<std::uint8_t>(std::min<std::int32_t>(f.size - 1, 255));
        AppendCondField(
            fields, NewCondField(c.name, f.type, buffer + f.offset, nullptr,
                                 f.type == 'S' || f.type == 'A' || f.type == 'P' ? capacity : 255));
    }
    return fields;
}

// Loads the record and its index before evaluating, since the condition fields read both. A record
// that cannot be read counts as not matching.
bool TFile::TestRecord(std::int64_t index) {
    if (!ReadRecordAt(index)) return false;
    conditionIndex_ = static_cast<std::int32_t>(index);
    return EvalActiveCondition();
}

std::int64_t TFile::Search(std::int64_t from) {
    const std::int64_t count = ViewCount();
    // In a view of ten, starting from 3 tests positions 4 to 9, starting from 9 returns 0 without
    // testing it, and starting from 10 returns 10.
    if (from + 1 >= count) return from + 1 == count ? 0 : count;
    for (std::int64_t p = from + 1; p < count; ++p) {
        if (Progress) Progress(p);
        if (TestRecord(RecordIndexAt(p))) return p;
    }
    return count;
}

// Tests all records of the file, whatever subset was active before.
void TFile::NewSubset() {
    std::vector<std::int64_t> kept;
    for (std::int64_t i = 0; i < recordCount_; ++i) {
        if (Progress) Progress(i);
        if (TestRecord(i)) kept.push_back(i);
    }
    items_ = std::move(kept);
    subset_ = true;
    cache_.clear();
}

void TFile::NarrowSubset() {
    // Collected apart from items_, because RecordIndexAt still reads the old subset during the
    // loop. View order is kept.
    std::vector<std::int64_t> kept;
    const std::int64_t count = ViewCount();
    for (std::int64_t p = 0; p < count; ++p) {
        if (Progress) Progress(p);
        const std::int64_t index = RecordIndexAt(p);
        if (TestRecord(index)) kept.push_back(index);
    }
    items_ = std::move(kept);
    subset_ = true;
    cache_.clear();
}

void TFile::ShowAll() {
    items_.clear();
    // The flag has to go too; an empty list with it still set means a subset without records.
    subset_ = false;
    cache_.clear();
}

bool TFile::CopyTo(TFile& target) {
    // Records are copied as raw bytes, so the sizes must agree. Equal sizes are not enough: files
    // that failed to open both report 0, hence the buffer test.
    if (target.RecordSize() != RecordSize() || !target.RecordBuffer()) return false;
    const std::int64_t count = ViewCount();
    for (std::int64_t p = 0; p < count; ++p) {
        if (Progress) Progress(p);
        if (!ReadRecordAt(RecordIndexAt(p))) return false;
        std::memcpy(target.RecordBuffer(), RecordBuffer(), static_cast<std::size_t>(RecordSize()));
        // Writes go one after another from the target's current position. A failure stops the
        // copy, and records already written stay in the target.
        if (!target.WriteRecordHere()) return false;
    }
    return true;
}

// --- editing a record

namespace {

class RecordEditDialog : public TEditDialog {
public:
    RecordEditDialog(QWidget* owner, std::int64_t index, int height)
        : TEditDialog(owner, kDialogBufferSize) {
        SetCaption("Editace věty index "_kam.str() + Padded(std::to_string(index), 6, false));
        // The buttons keep their distance from the bottom edge.
        const int okGap = this->height() - OKButton->geometry().top();
        resize(400, height);
        OkTop = height - okGap;
    }
    // Top edge of the OK button after the resize. If it was 40 above the bottom, a height of 480
    // puts it at 440.
    int OkTop = 0;
};

}  // namespace

// Loads or clears the shared buffer, builds one input per column, and lets the conversion carry
// values between the buffer and the dialog. The file is written after OK, at the index worked out
// at the start.
bool TFile::EditRecord(QWidget* owner, std::int64_t p, int height) {
    const std::vector<TFieldDesc>* descs = FieldDescs();
    if (!descs || !RecordBuffer()) return false;
    const std::int64_t index = RecordIndexAt(p);
    const bool isNew = index >= recordCount_;
    if (isNew)
        ClearRecord();
    else if (!ReadRecordAt(index))
        return false;

    const std::vector<TFieldDesc>& fields = *descs;
    auto* dialog = new RecordEditDialog(owner, index, height);
    dialog->NewRecord = isNew;
    std::vector<TInpStr*> inputs;
    int top = 4;
    // Hidden columns get an input as well, which keeps inputs and columns_ parallel, but they take
    // no row.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TDataColumn& c = columns_[i];
        // Numbers are padded to two digits: the first column gives InpStr01, the twelfth InpStr12.
        const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        auto* input = new TInpStr(dialog);
        input->setObjectName(QStringLiteral("InpStr") + QString::fromLatin1(number.c_str()));
        input->SetTypItem(c.input);
        input->SetSizeInChars(std::max<std::int32_t>(1, std::min<std::int32_t>(c.length, 255)));
        if (c.input == ioReal) input->SetRealDP(c.decimals);
        // For a date the decimals select the form: 3 means a four-digit year, other values a
        // two-digit one.
        if (c.input == ioDate) input->SetTypDate(c.decimals == 3 ? daDDMMYYYY : daDDMMYY);
        input->StripRight = true;
        if (c.input == ioPackNum) input->RightPadChar = '0';
        if (c.visible) {
            auto* label = new QLabel(dialog);
            label->setObjectName(QStringLiteral("Label") + QString::fromLatin1(number.c_str()));
            label->setText(ScreenToQString(FileToScreen(c.title)));
            label->move(10, top + 4);
            input->move(100, top);
            input->SetMyLabel(label);
            top += 24;
        }
        inputs.push_back(input);
    }
    dialog->EnsureBuilt();
    const int okTop = dialog->OkTop;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const TInpStr* input = inputs[i];
        // Removes inputs of hidden columns and those that would reach the button row. EraseField
        // gets a number counted from 1, hence i + 1.
        if (!columns_[i].visible || input->geometry().bottom() >= okTop)
            dialog->EraseField(static_cast<int>(i + 1));
    }
    // Direction 1 fills the dialog's buffer from the record, the other direction writes back.
    // Slots follow each other in column order, hidden columns included: an S field of size 11,
    // then an A field of length 8, start at 0 and 11, and the next slot at 20.
    dialog->Conversion = [&fields, this](int direction, void* record, std::uint8_t* buffer,
                                         TEditDialog&) {
        auto* bytes = static_cast<std::uint8_t*>(record);
        std::size_t at = 0;
        for (const TDataColumn& c : columns_) {
            const TFieldDesc& f = fields[c.field];
            const std::size_t size = DialogSize(f);
            // Both directions stop at the same column, so fields that do not fit keep their bytes
            // in the record.
            if (at + size > kDialogBufferSize) break;
            std::uint8_t* slot = buffer + at;
            if (direction == 1) {
                // Clears what a shorter text would leave behind its end.
                std::memset(slot, 0, size);
                if (f.type == 'A') {
                    std::string text = DescribedFieldText(f, bytes);
                    slot[0] = static_cast<std::uint8_t>(std::min(text.size(), size - 1));
                    std::memcpy(slot + 1, text.data(), slot[0]);
                } else if (f.type == 'P') {
                    // The digits are packed again as BCD behind a length byte, the form the packed
                    // input edits; the way back reverses this.
                    std::string packed = DigitsToBcd(DescribedFieldText(f, bytes));
                    slot[0] = static_cast<std::uint8_t>(std::min(packed.size(), size - 1));
                    std::memcpy(slot + 1, packed.data(), slot[0]);
                } else {
                    std::memcpy(slot, bytes + f.offset, size);
                }
            } else {
                if (f.type == 'A') {
                    // The length byte is held to the slot, so the text cannot run into the next
                    // field's bytes.
                    std::size_t n = std::min<std::size_t>(slot[0], size - 1);
                    SetDescribedFieldText(f, bytes,
                                          std::string(reinterpret_cast<char*>(slot + 1), n));
                } else if (f.type == 'P') {
                    std::size_t n = std::min<std::size_t>(slot[0], size - 1);
                    SetDescribedFieldText(
                        f, bytes, BcdToDigits(std::string(reinterpret_cast<char*>(slot + 1), n)));
                } else {
                    std::memcpy(bytes + f.offset, slot, size);
                }
            }
            at += size;
        }
    };
    if (ExecuteDialogObject(dialog, RecordBuffer(), kDialogBufferSize) != kModalOk) return false;
    if (!WriteRecordAt(index)) return false;
    cache_.clear();
    if (isNew) {
        // The base class's refresh does nothing, so this increment stands there; TTypedFile
        // replaces it with the file's own count.
        ++recordCount_;
        RefreshAfterAppend();
    }
    return true;
}

// --- the typed file

TTypedFile::TTypedFile(int mode, std::string fileName, std::string descriptionName)
    : TFile(mode, std::move(fileName), std::move(descriptionName)) {
    // Creating opens with W; both other modes open the existing file with R.
    file_ = std::make_unique<TDescribedFile>(mode == kCreateNew ? 'W' : 'R', fileName_,
                                             descriptionName_);
    error_ = !file_->Opened();
    // After a failed open the record count stays 0 and there are no columns; callers learn of it
    // through Error().
    if (error_) return;
    recordCount_ = file_->FileRecords();
    // Moves to the end so that WriteRecordHere, and with it CopyTo, adds records after the
    // existing ones.
    if (mode == kAppend) file_->Seek(recordCount_);
    MakeColumns(file_->Fields());
    BuildHeading();
}

bool TTypedFile::ReadRecordAt(std::int64_t index) {
    if (error_) return false;
    file_->Seek(index);
    return file_->ReadRecord();
}

// Seeks again even after a read of the same record, because reading moves the file position on.
bool TTypedFile::WriteRecordAt(std::int64_t index) {
    if (error_) return false;
    file_->Seek(index);
    return file_->WriteRecord();
}

// Does not seek, so successive calls write successive records.
bool TTypedFile::WriteRecordHere() {
    return !error_ && file_->WriteRecord();
}

// Takes the text from the buffer, so it belongs to the record read last; an unknown field number
// gives an empty text.
std::string TTypedFile::FieldTextOf(std::size_t field) const {
    const auto& fields = file_->Fields();
    return field < fields.size() ? DescribedFieldText(fields[field], file_->Buffer())
                                 : std::string();
}

// Changes the buffer alone; the file keeps its old value until the record is written.
void TTypedFile::SetFieldTextOf(std::size_t field, std::string_view text) {
    const auto& fields = file_->Fields();
    if (field < fields.size()) SetDescribedFieldText(fields[field], file_->Buffer(), text);
    cache_.clear();
}

// Null after a failed open, which ConditionFields, CopyTo and EditRecord test before they touch
// the buffer.
std::uint8_t* TTypedFile::RecordBuffer() {
    return error_ ? nullptr : file_->Buffer();
}

void TTypedFile::ClearRecord() {
    if (!error_) file_->ClearBuffer();
}

void TTypedFile::RefreshAfterAppend() {
    recordCount_ = file_->FileRecords();
}

std::int32_t TTypedFile::RecordSize() const {
    return error_ ? 0 : file_->RecordSize();
}

// Points into the described file's own list, so it is valid no longer than this object.
const std::vector<TFieldDesc>* TTypedFile::FieldDescs() const {
    return error_ ? nullptr : &file_->Fields();
}

}  // namespace kavlen
