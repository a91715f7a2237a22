/*
 * Runs the cash recapitulation and the receipts list on small files built for each case and checks
 * the printed text. Slips and invoices come from the shared test helpers, while a Python script
 * writes the cash-desk program's receipts, which keeps their byte layout independent of
 * RecapWorkRecord. The input has to be on disk before a report runs, as the report collects from
 * those files. The cases then find lines by number and date and compare fixed columns.
 */
#include "windows/sales/invoice_reports/cash_recap_report.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

// The one day shared by slips, invoices and receipts, printed as 05.03.26. The slips' 503 and the
// receipts' period 326 are written out separately, so a change here has to be made there and in
// the expected texts too.
const DateNum kDay = EncodeDateNum(5, 3, 2026);

// One receipt of the cash-desk program.
struct Receipt {
    int desk, number, kind;
    double paid, vat5;
};

// Paragony.M03 written by Python's struct, as the cash-desk program lays it
// out: 80-byte records, amounts as six-byte reals.
void WriteReceiptsWithPython(const std::vector<Receipt>& receipts) {
    std::string rows;
    for (const Receipt& r : receipts)
        rows += std::to_string(r.desk) + " " + std::to_string(kDay) + " " +
                std::to_string(r.number) + " " + std::to_string(r.kind) + " " +
                std::to_string(r.paid) + " " + std::to_string(r.vat5) + "\n";
    QProcess python;
    // The packed fields make 80 bytes: 22 of integers, seven reals of 6 bytes up to offset 64,
    // then 16 for the rest. A real is an exponent byte, 39 mantissa bits without the leading one,
    // and the sign in the top bit of the last byte. For 1.0 frexp gives 0.5 and 1, hence exponent
    // 129 and mantissa 0. A mantissa that rounds up to 2^39 is carried into the exponent.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import math, struct, sys
def real48(x):
    if x == 0:
        return bytes(6)
    sign = 0x80 if x < 0 else 0
    m, e = math.frexp(abs(x))
    exp, mant = e + 128, round((m * 2 - 1) * 2 ** 39)
    if mant == 2 ** 39:
        mant, exp = 0, exp + 1
    b = bytearray([exp]) + mant.to_bytes(5, 'little')
    b[5] |= sign
    return bytes(b)
with open(sys.argv[1], 'wb') as out:
    for line in sys.argv[2].splitlines():
        desk, day, number, kind, paid, vat5 = line.split()
        rec = struct.pack('<hHihhihhh', int(desk), int(day), int(number), 0, int(kind), 0, 0, 0, 0)
        rec += real48(0) * 3 + real48(0) + real48(float(vat5)) + real48(0) + real48(float(paid))
        rec += struct.pack('<h', 0) + real48(0) + struct.pack('<BH', 0, 326) + b'\x03abc' + b'\x00'
        assert len(rec) == 80
        out.write(rec)
)"),
                                             QString::fromStdString(HostPath(ReceiptFileName())),
                                             QString::fromStdString(rows)});
    // An ASSERT leaves just this helper, so after a missing interpreter or a timeout the calling
    // test runs on, already marked as failed.
    ASSERT_TRUE(python.waitForFinished(20000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

class CashRecapTest : public testing::InvoiceBookTest {
protected:
    void SetUp() override {
        InvoiceBookTest::SetUp();
        testing::UseMovementTypes({{5, 5}, {7, 4}});
    }
    void TearDown() override {
        FreeMovementTypes();
        InvoiceBookTest::TearDown();
    }
    // A one-line sales slip of cash desk 1 on 5 March: 100.00 at 21 %.
    static DocumentRecord Slip(std::int32_t number, std::uint16_t flags = 0) {
        DocumentRecord r = testing::Movement(number, 1, 5);
        r.flags = static_cast<std::int16_t>(kDocMovement | flags);
        r.invoiceNumber = 1;
        r.dayMonth = 503;
        // With 21 % VAT the slip comes to 121.00, the paid amount a receipt needs to match it.
        r.salePrice = 100.0;
        r.quantity = 1.0;
        r.vatRateCode = 5;
        r.documentLink = -1;
        return r;
    }
    static std::vector<std::string> Run(RecapSettings s) {
        CashRecapReport report("Rekapitulace plateb za hotové"_kam, s);
        return testing::RunToLines(report);
    }
    // paymentForm keeps its default -2 (none), so the documents are chosen by the check bits: 4 is
    // bit 2, slips, and 4 | 8 adds euro.
    static RecapSettings CashPayments(std::uint16_t checks, int detail = 0, int level = 0) {
        RecapSettings s;
        s.checks = checks;
        s.detail = detail;
        s.level = level;
        s.documents = RecapDocuments::kCashPayments;
        return s;
    }
};

// Each slip is 100.00 plus 21.00 VAT. Receipt 11 agrees in full, 12 has 120 paid in place of 121,
// 13 has 20 of VAT in place of 21, and slip 14 has no receipt, which gives the four marks expected
// below.
TEST_F(CashRecapTest, ASlipMeetsTheCashDesksReceiptOfTheSameDeskDayAndNumber) {
    testing::WriteDocumentRecords({Slip(11), Slip(12), Slip(13), Slip(14)});
    WriteReceiptsWithPython({{1, 11, 0, 121, 21}, {1, 12, 0, 120, 21}, {1, 13, 0, 121, 20}});
    const auto lines = Run(CashPayments(4));
    const std::string all = testing::Joined(lines);
    struct Case {
        const char* number;
        const char* marks;
    } cases[] = {{"11", "# "}, {"12", "#*"}, {"13", "#&"}, {"14", "  "}};
    for (const Case& c : cases) {
        const std::string line = testing::LineOf(lines, std::string(" ") + c.number + " 05.03.26");
        // LineOf gives an empty string when nothing matches, and substr(4, 2) on that would throw.
        ASSERT_GE(line.size(), 6u) << c.number << "\n" << all;
        // The abbreviation is the document's last record's: the receipt's where there is one.
        EXPECT_EQ(line.substr(0, 4), c.marks[0] == '#' ? "abc " : "dok ") << all;
        EXPECT_EQ(line.substr(4, 2), c.marks) << c.number << "\n" << all;
    }
}

// Just bit 1 is set, so of the payment forms 1, 3 and 0 only form 3, invoice 33, may appear. The
// blanks in the search texts tie the match to the right-aligned number column.
TEST_F(CashRecapTest, DeliveryRoundAloneTakesOnlyInvoicesPaidOnTheRound) {
    testing::WriteInvoices("A", "03",
                           {{.number = 31, .issue = kDay, .form = 1, .items = {{1001, 100}}},
                            {.number = 33, .issue = kDay, .form = 3, .items = {{1001, 100}}},
                            {.number = 30, .issue = kDay, .form = 0, .items = {{1001, 100}}}});
    const std::string all = testing::Joined(Run(CashPayments(2)));
    EXPECT_NE(all.find("        33 05.03.26"), std::string::npos) << all;
    EXPECT_EQ(all.find("        31 05.03.26"), std::string::npos) << all;
    EXPECT_EQ(all.find("        30 05.03.26"), std::string::npos) << all;
}

TEST_F(CashRecapTest, DailySumsPrintNoDocumentLinesAndTheReportLevelItsAccountLinesOnce) {
    testing::WriteDocumentRecords({Slip(11), Slip(12)});
    // An account line is known by 35 leading blanks and then a digit. The cast matters because
    // std::isdigit is undefined for negative char values, which UTF-8 letters can give.
    const auto isAccountLine = [](const std::string& l) {
        return l.size() > 41 && l.substr(0, 35) == std::string(35, ' ') &&
               std::isdigit(static_cast<unsigned char>(l[35]));
    };
    {
        const auto lines = Run(CashPayments(4, 1, 0));
        const std::string all = testing::Joined(lines);
        EXPECT_EQ(testing::IndexOf(lines, "dok "), lines.size()) << all;
        EXPECT_NE(all.find("Pokladna celkem"), std::string::npos) << all;
    }
    {
        const auto lines = Run(CashPayments(4, 0, 0));
        const std::string all = testing::Joined(lines);
        std::vector<std::size_t> accountLines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (isAccountLine(lines[i])) accountLines.push_back(i);
        ASSERT_EQ(accountLines.size(), 1u) << all;
        const std::size_t total = testing::IndexOf(lines, "C E L K E M");
        // The single account line covers both slips and stands directly above the grand total,
        // whose 200.00 is 2 * 100.00.
        EXPECT_EQ(accountLines[0] + 1, total) << all;
        EXPECT_NE(lines[total].find("200.00"), std::string::npos) << all;
    }
    {
        const auto lines =
            Run(CashPayments(4, 0, 1));  // "za pokladnu": also above the desk's total
        int n = 0;
        for (const std::string& l : lines) n += isAccountLine(l);
        EXPECT_EQ(n, 2) << testing::Joined(lines);
    }
}

TEST_F(CashRecapTest, SiteThreeFiftyTwoPrintsTheQuantityInPlaceOfTheOrderAndNoPercentage) {
    DocumentRecord slip = Slip(11);
    // 4 pieces at 25.00 keep the base at 100.00 but give a quantity other than 1 to look for.
    slip.quantity = 4.0;
    slip.salePrice = 25.0;
    testing::WriteDocumentRecords({slip});
    SiteCode = "352";
    const auto lines = Run(CashPayments(4, 0, 3));
    // SiteCode outlives the report, so it is cleared as soon as the lines are read.
    SiteCode = "";
    const std::string all = testing::Joined(lines);
    EXPECT_NE(testing::LineOf(lines, "účet stř").find("     KG    bez daně"), std::string::npos)
        << all;
    // The record line: ... account column, then the quantity in 7.
    const std::string line = testing::LineOf(lines, "        11 05.03.26");
    EXPECT_NE(line.find("      4        0.00"), std::string::npos) << all;
    EXPECT_EQ(all.find(" sleva"), std::string::npos);
}

TEST_F(CashRecapTest, ADocumentPaidPartlyInEuroAddsItsEuroLine) {
    DocumentRecord euro = Slip(21, kDocMarkA);
    euro.inventoryNumber = 2500;  // 25.00 EUR
    testing::WriteDocumentRecords({euro, Slip(22)});
    const auto lines = Run(CashPayments(4 | 8));
    const std::string all = testing::Joined(lines);
    const std::size_t at = testing::IndexOf(lines, "        21 05.03.26");
    ASSERT_LT(at + 1, lines.size()) << all;
    EXPECT_EQ(lines[at].substr(0, 4), "dokE") << all;
    // The euro line follows its document directly; trailing blanks are already cut, so the ten
    // characters of the text end it.
    EXPECT_EQ(lines[at + 1].substr(lines[at + 1].size() - 10), "25.00 EURO") << all;
}

TEST_F(CashRecapTest, TheReceiptsFileOfTheCashDeskProgramIsListedOrMissedWithAMessage) {
    MessageBoxScript script;
    RunCashDeskReceipts();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Nebyl nalezen soubor paragonů vystavených pokladnou"_win.str());

    // The input order is 502, 501, 500, so a list that kept it would fail.
    WriteReceiptsWithPython({{2, 502, 0, 60.5, 10.5}, {1, 501, 1, 121, 21}, {1, 500, 0, 242, 42}});
    ReceiptsReport report;
    const auto lines = testing::RunToLines(report);
    const std::string all = testing::Joined(lines);
    const std::size_t a = testing::IndexOf(lines, "   500 05.03.26"),
                      b = testing::IndexOf(lines, "   501 05.03.26"),
                      c = testing::IndexOf(lines, "   502 05.03.26");
    // Together with a < b < c this also proves that 500 and 501 were found, since a missing text
    // gives lines.size().
    ASSERT_LT(c, lines.size()) << all;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c) << "by cash desk, then number";
    EXPECT_NE(lines[c].find("60.50"), std::string::npos) << all;
    EXPECT_NE(lines[c].find("10.50"), std::string::npos) << all;
    EXPECT_NE(testing::LineOf(lines, "C E L K E M").find("423.50"), std::string::npos) << all;
}

}  // namespace
}  // namespace kavlen
