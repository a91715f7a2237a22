/*
 * Builds the input files of the invoice reports and turns a finished report into lines a test can
 * search. Invoices are written in two steps: the item records of a station's month, then the
 * headers that point to them by record index. A report is printed to a text file, converted to
 * UTF-8 and cut into lines for the search helpers. WriteInvoices changes the shared UserLetter and
 * current invoice list; it puts the letter back and leaves no list open.
 */
#pragma once
// Invoices of several stations and months for the invoice reports, and the
// run of a report into a text file read back as lines (UTF-8).

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/code_page.h"
#include "codelists/own_lists/quality_grades.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_test_support.h"
#include "testing/temp_dir.h"
#include "windows/sales/invoice_reports/issued_invoice_book.h"

namespace kavlen::testing {

// An own item: warehouse and sale price of one piece at VAT rate code 5.
struct BookItem {
    std::int32_t warehouse = 1001;
    double price = 0;
    std::int32_t cashMark = 0;  // the cash-book document (line offset 122)
};

struct BookInvoice {
    std::int32_t number = 0;
    std::int16_t customer = 7;
    DateNum issue = 0;
    int form = 0;
    std::uint8_t desk = 0;  // the cash desk of a cash invoice (0: as a new header has it)
    DateNum paid = 0;
    std::int16_t type = 0;
    std::int16_t dealer = 0;
    std::vector<BookItem> items;
    std::array<std::int32_t, 5> links{};  // the invoice's stock documents
    const char* recipient = "";
};

// The invoices of one station and month: own items in that month's document
// file, the headers through the station's invoice list (totals at 21 %).
inline void WriteInvoices(const std::string& letter, const std::string& month,
                          const std::vector<BookInvoice>& invoices) {
    // The invoice list and the month's document file may still belong to another letter, so both
    // are let go after the switch and before anything is written.
    const std::string saved = UserLetter;
    UserLetter = letter;
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    std::vector<DocumentRecord> records;
    std::vector<std::int32_t> heads;
    for (const BookInvoice& inv : invoices) {
        // Index of the invoice's first record, -1 without items. Two invoices with two items and
        // one item give records 0 to 2, heads 0 and 2, and links 1, -1, -1.
        heads.push_back(inv.items.empty() ? -1 : static_cast<std::int32_t>(records.size()));
        for (std::size_t i = 0; i < inv.items.size(); ++i) {
            DocumentRecord r = Movement(0, 2, 5, inv.items[i].warehouse);
            r.flags = kDocOwnInvoiceItem;  // an own item: no movement of its own
            r.invoiceNumber = inv.number;
            r.salePrice = inv.items[i].price;
            r.quantity = 1.0;
            r.vatRateCode = 5;
            r.accountMd2 = inv.items[i].cashMark;
            r.name.Assign("Zbozi " + std::to_string(inv.number), true);
            r.documentLink =
                i + 1 < inv.items.size() ? static_cast<std::int32_t>(records.size()) + 1 : -1;
            records.push_back(r);
        }
    }
    {
        // The file is truncated, so one call has to carry all invoices of a station and month; a
        // second call would drop the items of the first. The block closes the stream before the
        // invoice list is created.
        std::ofstream out(HostPath(DocumentFileName(month, WorkingPeriod.YearText2, letter)),
                          std::ios::binary | std::ios::trunc);
        for (const DocumentRecord& r : records)
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    EnsureInvoiceMonthFile(month, WorkingPeriod.YearText2);
    CreateInvoiceList(month);
    for (std::size_t i = 0; i < invoices.size(); ++i) {
        const BookInvoice& inv = invoices[i];
        InvoiceHeaderRecord h{};
        // The defaults of a new header come first and the assignments below replace them; a desk
        // of 0 leaves the default in place.
        InvoiceList->SetNew(h);
        h.number = inv.number;
        h.partner = inv.customer;
        h.customerName.Assign("Odberatel " + std::to_string(inv.customer), true);
        h.finalRecipient.Assign(inv.recipient, true);
        h.issueDate = h.supplyDate = inv.issue;
        h.dueDate = static_cast<std::uint16_t>(inv.issue + 14);
        h.paidDate = inv.paid;
        h.paymentForm = static_cast<std::uint8_t>(inv.form);
        if (inv.desk != 0) h.currencyOrDesk = inv.desk;
        h.type = inv.type;
        h.dealer = inv.dealer;
        for (std::size_t k = 0; k < inv.links.size(); ++k) h.links[k] = inv.links[k];
        h.ownItems = heads[i];
        double base = 0;
        for (const BookItem& item : inv.items) base += item.price;
        // The items' rate code 5 goes with element 4. An item of 100.00 gives 21.00 VAT and a
        // total of 121.00.
        h.bases[4] = base;
        h.vats[4] = base * 0.21;
        h.total = base * 1.21;
        // The order is fixed: reserve the number, store the header under it, then unlock it.
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, h.partner, month));
        InvoiceList->Store(h, true);
        InvoiceList->UnlockInvoice(h.number);
    }
    FreeCurrentInvoiceList();
    UserLetter = saved;
}

// KS3J01.DAT: (grade, warehouse) entries, coding by warehouse.
inline void WriteGrades(const std::vector<std::pair<int, std::int32_t>>& grades) {
    std::ofstream out(HostPath(QualityGradeFileName()), std::ios::binary | std::ios::trunc);
    for (const auto& [grade, warehouse] : grades) {
        QualityGradeRecord r{};
        r.grade = static_cast<std::int16_t>(grade);
        r.warehouse = warehouse;
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
}

inline std::vector<std::string> ReportFileLines(const std::string& hostFile) {
    const std::string text = CodePageToUtf8(kWin1250, ReadFileBytes(hostFile));
    std::vector<std::string> lines;
    std::string line;
    // A line feed ends a line, carriage returns and form feeds vanish, and a last line without a
    // line feed is kept. With the trimming below, "a  \r\n\fb" gives "a" and "b". Blank lines stay
    // as empty strings, and since the text is already UTF-8, positions count bytes, not print
    // columns.
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r' && c != '\f') {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
}

// Runs a report into C:\OUT\REPORT.TXT and gives its lines.
inline std::vector<std::string> RunToLines(TDataReport& report) {
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\REPORT.TXT";
    options.fileCodePage = kWin1250;
    // Any other result is recorded as a failure, yet the file is still read and its lines returned
    // to the test.
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
    return ReportFileLines(HostPath(options.fileName));
}

inline std::vector<std::string> RunBook(int mode, std::uint16_t months) {
    KofBookReport report(mode, months);
    return RunToLines(report);
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}
// Gives the first line holding the text, or lines.size() when none does, so compare with that
// before indexing.
inline std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& part) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos) return i;
    return lines.size();
}
inline std::string LineOf(const std::vector<std::string>& lines, const std::string& part) {
    const std::size_t i = IndexOf(lines, part);
    return i < lines.size() ? lines[i] : std::string();
}

// The before-value of a grade line of the book ("jakost g", 14 blanks, before).
inline std::string GradeBefore(const std::string& line, int grade) {
    // The 22 characters skipped are the 8 of "jakost 1", with a one-digit grade, and 14 blanks;
    // the next 14 are the value with its padding.
    const std::size_t at = line.find("jakost " + std::to_string(grade));
    return at == std::string::npos ? std::string("(no grade line)") : line.substr(at + 22, 14);
}

class InvoiceBookTest : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // std::ofstream creates no folders, so the year's data folder must exist before a test
        // writes into it.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    }
    void TearDown() override {
        FreeQualityGrades();
        InvoiceTest::TearDown();
    }
};

}  // namespace kavlen::testing
