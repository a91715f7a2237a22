#pragma once
// A fixture month for the stock transfer, the stock journal and the monthly
// stock accounting: documents written as records into the month's document
// file of a station letter (the registry is rebuilt from them on opening),
// the link file's record definition, and a reader of the link file that knows
// only the NEW table format.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"
#include "windows/accounting/books/accounting_test_support.h"

namespace kavlen::stock_transfer_test {

#ifdef KAVLEN_SOURCE_DIR
inline const char* const kReadRdaNew =
    KAVLEN_SOURCE_DIR "/src/accounting/stock/testdata/read_rda_new.py";
#else
inline const char* const kReadRdaNew = KAVLEN_TEST_DATA_DIR "/read_rda_new.py";
#endif

struct Line {
    double amount = 0;
    std::int32_t md1 = 0, dal1 = 0, md2 = 0, dal2 = 0;
    double quantity = 1;
    std::int16_t flags = kDocMovement;
    std::int16_t secondPerformance = 0;
    double salePrice = 0;
    std::uint8_t unit = 0;
    int type = -1;     // -1: the document's
    std::string item;  // the stored key; empty: 12345
    std::int16_t job = 0;
    std::int16_t plant = 0;
};

struct Doc {
    std::int32_t number = 0;
    int type = 5;
    std::int32_t invoice = 0;
    double invoicedPrice = 0;
    std::int32_t warehouse = 1001;
    std::int32_t headerValue = 0;
    std::vector<Line> lines;
    std::int16_t dayMonth = 1503;
};

// The documents as records of the letter's month file (the file replaced,
// its index dropped). A line of type 80 is followed in the file by its
// receiving side: warehouse 1002, the accounts of the line swapped.
inline void WriteMonth(const std::string& letter, const std::vector<Doc>& docs) {
    const std::string saved = UserLetter;
    UserLetter = letter;
    std::vector<DocumentRecord> records;
    for (const Doc& d : docs) {
        std::int32_t previous = -1;
        int ordinal = 1;
        for (const Line& l : d.lines) {
            DocumentRecord r =
                testing::Movement(d.number, ordinal++, l.type < 0 ? d.type : l.type, d.warehouse);
            r.flags = l.flags;
            r.invoiceNumber = d.invoice;
            r.invoicedPrice = d.invoicedPrice;
            r.dayMonth = d.dayMonth;
            r.headerValue = d.headerValue;
            r.amount = l.amount;
            r.quantity = l.quantity;
            r.salePrice = l.salePrice;
            r.unitPrice = l.quantity != 0 ? l.amount / l.quantity : 0;
            r.accountMd1 = l.md1;
            r.accountDal1 = l.dal1;
            r.accountMd2 = l.md2;
            r.accountDal2 = l.dal2;
            r.kindWord130 = l.secondPerformance;
            r.unit = l.unit;
            r.item = l.item.empty() ? std::string("\x12\x34\x5F", 3) : l.item;
            r.job = l.job;
            r.costPlant = l.plant;
            r.name = "Zbozi";
            r.documentLink = -1;
            r.cardLink = -1;
            if (previous >= 0)
                records[static_cast<std::size_t>(previous)].documentLink =
                    static_cast<std::int32_t>(records.size());
            previous = static_cast<std::int32_t>(records.size());
            records.push_back(r);
            if (r.movementType == 80) {
                DocumentRecord side = r;
                side.ordinal = 0;
                side.warehouse = 1002;
                side.accountMd1 = r.accountDal1;
                side.accountDal1 = r.accountMd1;
                side.accountMd2 = side.accountDal2 = 0;
                side.documentLink = -1;
                records.push_back(side);
            }
        }
    }
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    testing::WriteDocumentRecords(records);
    DeleteFile(DocumentIndexFileName(
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)));
    UserLetter = saved;
}

// The link file's definition: every field the transfer writes, and those the
// invoice hand-over's revenue postings write into the same definition.
inline std::vector<codelist_test::RdaColumn> LinkColumns() {
    return accounting_test::Texts({{"VS", 10}, {"CIF", 4}, {"DD", 2},   {"MM", 2},  {"DATUM", 8},
                                   {"CD", 10}, {"KS", 2},  {"P1", 4},   {"P2", 6},  {"ICO", 8},
                                   {"ZV", 2},  {"HS", 3},  {"VY", 3},   {"ST", 4},  {"ZA", 4},
                                   {"CS", 5},  {"SC", 12}, {"MN", 13},  {"MD", 6},  {"DL", 6},
                                   {"KM", 13}, {"KD", 13}, {"VAL", 13}, {"KODM", 2}});
}

// The accounting directories and the UCSPO definition with the link fields.
inline void UseLinkDefinition() {
    accounting_test::UseAccountingDirectories();
    AccountingDataDirectory = DataDirectory + "\\YB\\";
    std::filesystem::create_directories(HostPath(ProductFolder));
    std::ofstream(HostPath(ProductFolder + "UCSPO.RDF"), std::ios::binary)
        << codelist_test::RdfText("UCSPO", LinkColumns());
}

// The link file's records as a reader of the NEW format alone sees them, the
// fields trimmed and joined by "|"; empty with a failure when it is unsound.
inline std::vector<std::string> ReadLinkFile(const std::string& fields) {
    std::vector<std::string> args{"python3", kReadRdaNew, HostPath(LinkFilePath())};
    std::istringstream names(fields);
    for (std::string f; std::getline(names, f, '|');) args.push_back(f);
    int code = -1;
    const std::string output = testing::ProgramOutput(args, &code);
    EXPECT_EQ(code, 0) << output;
    std::vector<std::string> rows;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("row ", 0) != 0) continue;
        std::string row, cell;
        std::istringstream cells(line.substr(4));
        bool first = true;
        while (std::getline(cells, cell, '|')) {
            row += (first ? "" : "|") + accounting_test::Trim(cell);
            first = false;
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::string FileBytes(const std::string& programPath) {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kavlen::stock_transfer_test
