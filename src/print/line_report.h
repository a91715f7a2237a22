#pragma once
// The line report under every list report: pages of fixed-width lines with a
// page header (titles, date, page number, column heads), page breaks by a page
// length, a range of pages to print, group breaks on watched fields with a
// header and footer per group, sums per group level rolling up to report
// totals, and a footer text block. All output goes to the print channel.
//
// A derived report passes its texts to the constructor, adds its break and sum
// fields in its own constructor (outermost break first), each watching a field
// of its own record buffer, installs its group object, and prints its detail,
// group and total lines through PrintLine. Texts of report lines are in the
// input code page; titles, name and heads are stored texts (file code page).
//
// Levels: while PrintRecord runs the level is 0; a header or footer of break
// field i (1 = outermost) runs at level breakCount - i + 1, so the innermost
// group is level 1; PrintTotals runs at breakCount + 1. In a footer at level L
// sum value L is the total of the group being closed.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"

namespace kavlen {

class TLineReport;

constexpr int kMaxReportLineWidth = 132;
constexpr int kMaxSumLevels = 20;  // sum values 1 to 20: at most 19 break fields

// One group-break field. Kinds: 'B' byte, 'D' day number, 'I' 16-bit, 'L'
// 32-bit, 'R' six-byte real, 'S' length-prefixed text of at most width bytes.
struct TBreakField {
    char kind = 0;
    std::vector<std::uint8_t> saved;  // the value of the group being printed
    const void* source = nullptr;
    std::uint8_t width = 0;
    std::int32_t groupCount = 0;  // records of the current group

    // The watched value's bytes (a text: length byte and at most width bytes).
    std::vector<std::uint8_t> Current() const;
    // Current() into `value`, reusing its room.
    void CopyCurrent(std::vector<std::uint8_t>& value) const;
    void Save();
    bool Unchanged() const;
    std::string Format() const;
    // Format() onto the end of the line.
    void AppendFormatted(std::string& line) const;
};

// One summed field: 'I' 16-bit, 'L' 32-bit or 'R' six-byte real.
struct TSumField {
    char kind = 0;
    std::int32_t width = 0;
    std::int32_t decimals = 0;
    const void* source = nullptr;
    // 0: the current record's value; 1 to 20: the running sums of the levels.
    std::array<Real48, kMaxSumLevels + 1> values{};
};

// The group headers and footers of one report.
class TReportGroup {
public:
    using Routine = std::function<void(TLineReport&)>;
    explicit TReportGroup(TLineReport* owner) : Owner(owner) {}
    virtual ~TReportGroup() = default;
    TReportGroup(const TReportGroup&) = delete;
    TReportGroup& operator=(const TReportGroup&) = delete;

    // Base: the installed routine with the owner report, when there is one.
    virtual void GroupHeader();
    virtual void GroupFooter();

    TLineReport* Owner;
    std::int32_t RecordCount = 0;  // records of the group being closed
    Routine HeaderRoutine;
    Routine FooterRoutine;
};

class TLineReport {
public:
    // Init: titles and name are stored texts; the heads are kept when not
    // empty. The left indent is the print channel's (SetIndent).
    TLineReport(std::string_view leftTitle, std::string_view rightTitle, std::int32_t width,
                std::int32_t pageLength, std::string_view reportName, std::string_view head1,
                std::string_view head2, std::string_view head3);
    // Done: Finish when it has not run.
    virtual ~TLineReport();
    TLineReport(const TLineReport&) = delete;
    TLineReport& operator=(const TLineReport&) = delete;

    // --- what a derived report supplies
    // Called by the print loop once a printer output (Windows printer or port) is open.
    virtual void OutputOpened() {}
    virtual void PrintRecord() {}
    virtual void PrintTotals() {}
    virtual void PageHeader();
    // Pads and cuts the line (screen code page) to the width, puts the indent
    // before it and writes it when the page is printed.
    virtual void WriteLine(std::string_view line);

    // --- set-up
    void SetGroup(std::unique_ptr<TReportGroup> group) { Group = std::move(group); }
    // The first added is the outermost; numbers count from 1.
    void AddBreakField(char kind, std::uint8_t width, const void* source);
    void AddSumField(char kind, std::int32_t width, std::int32_t decimals, const void* source);
    void SetReportName(std::string_view text) { ReportName = std::string(text); }
    // Indent := n, reduced while width + indent exceeds 132.
    void SetIndent(std::int32_t n);
    void SetPageRange(std::int32_t first, std::int32_t last);
    void ChooseStyle();
    void ChooseStyleEx(std::uint16_t extraStyle);
    // The channel's page width := PrinterWidth, then ChooseStyleEx (bold or not).
    void SetPrinterWidth(bool bold);

    // --- running
    // For every accepted record, once the watched variables hold its values.
    void ProcessRecord();
    // After the last record.
    void Finish();

    // --- printing
    // One report line in the input code page.
    void PrintLine(std::string_view text);
    void NewPage();
    void FormFeed();
    std::int32_t LinesLeft() const { return PageLength - LinesOnPage; }
    // Maximum and position of the running print's progress bar (for the
    // preparation of a report's data).
    void SetProgressMax(std::int32_t n);
    void SetProgress(std::int32_t n);
    std::int32_t Level() const { return CurrentLevel; }
    // Value `level` of sum field n; none (0) outside the fields or levels.
    long double SumValue(std::int32_t n, std::int32_t level);
    std::string FormatSum(std::int32_t n);
    // The saved value of break field n; empty outside 1..break count.
    std::string FormatBreakField(std::int32_t n) const;
    // The footer block: at most 10 lines of the text file, reflowed to the
    // width, ending one line above the page end.
    void PrintFooterFile(std::string_view fileName);
    void PrintFooterLines(const std::vector<std::string>& lines, std::int32_t count);

    std::int32_t BreakCount() const { return static_cast<std::int32_t>(BreakFields.size()); }
    std::int32_t SumCount() const { return static_cast<std::int32_t>(SumFields.size()); }

    // --- fields that derived reports read
    bool FirstRecordPending = true;
    std::vector<TBreakField> BreakFields;
    std::vector<TSumField> SumFields;
    std::int32_t RecordsProcessed = 0;
    std::string LeftTitle;
    // Printed as it is: a screen text, of the screen code page in force when
    // the report was made (TitleCodePage).
    std::string RightTitle;
    std::int16_t TitleCodePage = 2;
    std::int32_t Width = 0;
    std::string ReportName;
    std::vector<std::string> ColumnHeads;  // the heads that are not empty, in order
    std::int32_t PageNumber = 1;
    std::int32_t LinesOnPage = 0;
    std::int32_t LinesSinceHeader = 0;
    std::int32_t PageLength = 0;
    std::int32_t CurrentLevel = 0;
    TSumField* CurrentSumField = nullptr;
    std::unique_ptr<TReportGroup> Group;
    bool Finished = false;
    std::int32_t FirstPage = 1;
    std::int32_t LastPage = 9999;
    bool PagePrinted = true;
    std::int32_t Indent = 0;
    std::int32_t PrinterWidth = 0;
    // The date in the page header: today when the report is made.
    DateNum PrintDate = TodayNum();

private:
    void GroupFooters(std::int32_t from);
    void GroupHeaders(std::int32_t from);
    bool PageInRange() const { return FirstPage <= PageNumber && PageNumber <= LastPage; }
    std::string lineBuffer_;  // the line WriteLine makes, kept for the next one
};

// At most n lines (up to 255 characters each) of a text file into n + 1
// strings, the first line at index 0; a missing file is created empty.
std::vector<std::string> ReadTextLines(std::string_view fileName, std::int32_t n);

}  // namespace kavlen
