#pragma once
// Job sheets for the tests: sheets stored with their chains, and a year's
// files read back by a Python reader of their bytes (read_job_sheets.py).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_files.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"
#include "testing/program_output.h"

namespace kavlen::testing {

// Lower-case hexadecimal of the bytes, "-" for none (as the reader prints them).
inline std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text.empty() ? "-" : text;
}

// The reader's lines for the files of a year.
inline std::vector<std::string> ReadJobSheets(int year) {
    int code = -1;
    std::istringstream in(
        ProgramOutput({"python3", KAVLEN_TEST_DATA_DIR "/read_job_sheets.py",
                       HostPath(JobSheetFileName(year)), HostPath(JobSheetLineFileName(year))},
                      &code));
    EXPECT_EQ(code, 0);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A part of warehouse 01001: quantity at 100 CZK.
inline JobSheetLine Part(const char* item, double quantity, std::uint8_t vat = 2) {
    JobSheetLine line = ZeroLine();
    line.warehouse = 1001;
    line.item.Assign(item, true);
    line.quantity = quantity;
    line.price = 100;
    line.vatRate = vat;
    return line;
}

// A new job sheet of customer 12 with the number and flags, its parts
// (one of each) and description, stored.
inline JobSheetRecord AddSheet(TJobSheetFile& file, int number, std::uint16_t flags,
                               const std::vector<const char*>& parts,
                               const std::vector<std::string>& description = {}) {
    JobSheetRecord r{};
    file.InitRecord(&r);
    r.number = IntToStrWidth(number, 10);
    r.customer = 12;
    r.flags = flags;
    JobSheetChain chain(file.Year(), r, kPartsAndWork);
    for (const char* item : parts) chain.Append(Part(item, 1));
    r.partsHead = chain.Head();
    JobSheetChain texts(file.Year(), r, kRepairDescription);
    texts.WriteDescription(description);
    r.descriptionHead = texts.Head();
    file.LockWhole();
    file.InsertOrUpdate(&r);
    file.UnlockWhole();
    return r;
}

// The stored record of a sheet of the year (expected to be there).
inline JobSheetRecord StoredSheet(int year, int number) {
    TJobSheetFile file(year);
    JobSheetRecord r{};
    r.number = IntToStrWidth(number, 10);
    bool found = false;
    file.ReadIS(&r, found);
    EXPECT_TRUE(found) << number;
    return r;
}

}  // namespace kavlen::testing
