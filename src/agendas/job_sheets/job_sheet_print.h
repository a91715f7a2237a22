#pragma once
// The printed job sheet: one page "Zakázkový list č." of 72 rows of 90
// characters (style codes 3/4 bold, 5/6 bold double width inside the rows),
// printed through the document printer of kind 4; and the parts-and-work
// line report of one sheet.

#include <memory>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_records.h"
#include "partners/partner_record.h"
#include "print/report_run.h"

namespace kavlen {

inline constexpr int kJobSheetPageRows = 72;
inline constexpr int kJobSheetPageWidth = 90;

std::string BusinessTermsFileName();
// The lines of KVO040.TXT (file code page); none when it is missing.
std::vector<std::string> ReadBusinessTerms();
// The terms the print takes: the first 20 lines cut to 78, without the
// trailing lines that are empty or only blanks.
std::vector<std::string> PrintedTerms(const std::vector<std::string>& lines);

struct JobSheetPage {
    JobSheetRecord sheet{};
    PartnerRecord customer{};
    std::vector<std::string> firmLines;  // name, address 1-3, postal code and town
    std::string firmId, firmVatId;
    std::vector<std::string> description;
    std::vector<std::string> terms;  // as PrintedTerms gives them
    int linesPerPage = 66;
    int verticalOffset = 0;
};

// The rows printed (1 to P, P = lines per page - vertical offset, at most 72).
std::vector<std::string> ComposeJobSheetPage(const JobSheetPage& page);

// Command 204 of the job-sheet window (the caller holds the sheet's mark).
void PrintJobSheet(int year, const JobSheetRecord& sheet);
// Command 204 of the parts-and-work window, through the report print dialog.
void PrintJobSheetLines(int year, const JobSheetRecord& sheet);
// Its report: "Materiál, ND a práce na zakázce <number>", one line per line.
std::unique_ptr<TDataReport> JobSheetLinesReport(int year, const JobSheetRecord& sheet);

}  // namespace kavlen
