#pragma once
// The lists over the job-sheet files (job_sheet_files.h) that the windows
// work through.
//
// TZakazListy: the job sheets of a year in key order (TAccessCollectionF
// with the sheets' edit marks). A station alone in the network clears the
// marks left by stations that died when it loads the list.
//
// TPolozkyZakLi: the lines of one chain of one job sheet, in chain order,
// each item a record number of the lines file. New lines go to the end of
// the chain; an edited line is rewritten in place; a deleted one is unlinked
// and its record stays in the file. The new head reaches the job-sheet
// record only through the caller, which stores the record afterwards:
//
//     OpenJobSheetLines(year, record, kPartsAndWork);
//     ... the lines window over *JobSheetLines ...
//     record.partsHead = JobSheetLines->Head();
//     CloseJobSheetLines();

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/storage/access_collection_file.h"

namespace kavlen {

class TZakazListy : public TAccessCollectionF {
public:
    explicit TZakazListy(int year);
    ~TZakazListy() override;

    // The file's new record; in a list that is not empty the number is the
    // last key plus one.
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    // The vehicle list exists while the editor runs (its plate look-up).
    bool Edit(void* record, int command) override;
    // Mark (5 invoiced), number, date of acceptance, customer and name.
    void GetText(std::int32_t index, std::string& line) override;
    std::int32_t RecordSize() override { return sizeof(JobSheetRecord); }

    // Clears the invoiced flag of the sheet at the index in the file.
    void ClearInvoicedAt(std::int32_t index);
    TJobSheetFile& Sheets() { return *file_; }
    int Year() const { return file_->Year(); }

    JobSheetRecord CurrentRecord{};

private:
    TJobSheetFile* file_;
};

class TPolozkyZakLi : public TAccessCollection {
public:
    TPolozkyZakLi(int year, const JobSheetRecord& record, int kind);
    ~TPolozkyZakLi() override;

    // A zero line of the first warehouse with the empty item key, at the end.
    void SetNew(void* record) override;
    // A line of a warehouse missing from the warehouse list is not opened.
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    // No new or delete while the job sheet is invoiced.
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    // Item code, the card's name, quantity and unit price.
    void GetText(std::int32_t index, std::string& line) override;
    void FreeItem(Item) override {}
    std::int32_t RecordSize() override { return sizeof(JobSheetLine); }

    std::int32_t Head() const { return chain_.Head(); }
    JobSheetChain& Chain() { return chain_; }
    const JobSheetRecord& Sheet() const { return sheet_; }
    int Kind() const { return kind_; }
    int Year() const { return year_; }
    // The repair description to and from the texts (DescriptionLines), which
    // are in the screen code page; the records hold the input code page.
    std::vector<std::string> DescriptionToStrings();
    void FromStrings(const std::vector<std::string>& screenTexts);

private:
    void Reload();

    int year_;
    int kind_;
    JobSheetRecord sheet_;
    JobSheetChain chain_;
    std::int32_t editIndex_ = -1;  // of the line taken out
};

// --- the global lists
extern std::unique_ptr<TZakazListy> JobSheetList;
extern std::unique_ptr<TPolozkyZakLi> JobSheetLines;
// The repair description between the lines list and the memo editor.
extern std::vector<std::string> DescriptionLines;

void OpenJobSheetList(int year);
void CloseJobSheetList();
void OpenJobSheetLines(int year, const JobSheetRecord& record, int kind);
void CloseJobSheetLines();

// The number of a job sheet as shown: the key without its leading blanks.
std::string JobSheetNumberText(const JobSheetRecord& record);

}  // namespace kavlen
