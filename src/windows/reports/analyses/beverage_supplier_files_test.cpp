// The beverage suppliers' files of May 2024, read back by other programs:
// awk and iconv for the Mineth text, Python's dbfread for the Brodal table.

#include "windows/reports/analyses/beverage_supplier_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "partners/partner_test_support.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReportLine;

// Builds a month with two invoices, a cash sale, a receipt and an unlisted item, so that each test
// sees merging, discount and filtering at once.
class BeverageSupplierFilesTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        CloseCardFile();
        CloseMonthDocumentFile();
        // The period is set before anything else is created, because the directory and the files
        // below are those of the working month.
        testing::SetPeriod(5, 2024);
        fs::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile("05");
        EnsureInvoiceMonthFile("05", "24");
        CreateInvoiceList("05");
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        // Type 5 gets characteristic 5, type 10 gets 1 and type 61 gets 4; the collecting step
        // takes only 4 and 5, so type 10 serves as the movement to be left out.
        testing::UseMovementTypes({{5, 5}, {10, 1}, {61, 4}});
        partner_test::UseEmptyNazvy11OnDriveF();
        partner_test::AppendRaw({{"CIF", "7"},
                                 {"ZNAZ", InputToKoi8("Hospoda Na Růžku"_kam)},
                                 {"ADR2", InputToKoi8("U Lípy"_kam)},
                                 {"ADR3", "Nadrazni 1"},
                                 {"ADR4", "Brno"},
                                 {"ICO", "12345678"},
                                 {"PSC", " 60200"}});
        // This partner has no company number, which the Brodal test expects to read back as None.
        partner_test::AppendRaw({{"CIF", "8"}, {"ZNAZ", "Bufet"}, {"ADR4", "Praha"}});
        OpenPartnerRegister();  // as the program's start opens it
        // Invoice 1 of partner 7 with 10 % off, invoice 2 without.
        const std::int32_t first = testing::NewInvoice(7, 1);
        testing::NewInvoice(7, 2);
        InvoiceHeaderRecord h{};
        const int index = InvoiceList->IndexOfNumber(first);
        // The header is read, changed and written back, so that the other fields of the new
        // invoice stay.
        InvoiceList->ReadHeader(index, h);
        // The discount is in hundredths of a percent: 1000 is 10 %, which turns the 200.00 of the
        // first sale into 180.00.
        h.discount1 = 1000;
        h.rateMask = 0xFF;
        InvoiceList->WriteHeader(index, h);
        // The first two sales differ in invoice but share partner and item, so they have to end in
        // one output line.
        Sale(1, 61, 7, "PIVO10", 10, 1);
        Sale(2, 61, 7, "PIVO10", 14, 2);
        Sale(3, 5, 8, "PIVO10", 2, 0);
        Sale(4, 10, 7, "PIVO10", 100, 0);  // a receipt
        Sale(5, 61, 7, "LIMO", 6, 2);      // not listed
        // The collecting step opens the month's invoice list itself, so the fixture's own is
        // released first.
        FreeCurrentInvoiceList();
        fs::create_directories(HostPath("C:\\OUT"));
    }
    void TearDown() override {
        // The register opened in SetUp is closed before the base class clears up.
        ClosePartnerRegister();
        CardTest::TearDown();
    }
    // Document `number` of `type` for `partner`: one line of `quantity` at 20.00 apiece.
    static void Sale(std::int32_t number, int type, int partner, const char* item, double quantity,
                     std::int32_t invoice) {
        // The value passed is 15 apiece against a sale price of 20, so an amount taken from the
        // wrong one shows: 24 pieces would give 360 instead of 460.
        DocumentRecord r = ReportLine(number, type, 1001, item, quantity, quantity * 15, 1505);
        r.firm = static_cast<std::int16_t>(partner);
        r.salePrice = 20;
        r.vatRateCode = 0;
        r.invoiceNumber = invoice;
        testing::WriteStationDocument("A", "05", {r});
    }
    static std::vector<std::string> Lines(const std::string& file) {
        std::vector<std::string> lines;
        std::string all = testing::FileBytes(file), line;
        // Cuts by byte count and not at the line ends, so a line of the wrong length shifts all
        // later fields and fails the comparisons.
        for (std::size_t at = 0; at < all.size(); at += 182) lines.push_back(all.substr(at, 182));
        return lines;
    }
};

TEST_F(BeverageSupplierFilesTest, TheMinethFileHasFixedLinesInCp852PerCustomerAndItem) {
    EXPECT_EQ(MinethFileName(), "MINE0524.TXT");
    // Three list lines leave one entry: the blank one is skipped and the second PIVO10 has a key
    // that is already taken.
    const TMinethPol list(
        {"PIVO10         Svetle výčepní"_kam.str(), "", "PIVO10         Druhy radek"});
    ASSERT_EQ(list.Count(), 1u) << "a later line of the same item is not taken";
    const std::string file = HostPath("C:\\OUT\\MINE0524.TXT");
    ASSERT_TRUE(WriteMinethFile(file, list));
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u) << testing::FileBytes(file);
    // Partner 7's two invoices merge: 24 pieces, the first 10 % off (180 + 280).
    EXPECT_EQ(lines[0].substr(0, 4), "   7");
    // Offset 34 is the partner number's 4 plus the customer's 30 characters.
    EXPECT_EQ(lines[0].substr(34, 15), "PIVO10         ");
    // Offset 79 follows the 15 of the item and the 30 of the description; the 22 characters are
    // the quantity in 10 and the amount in 12.
    EXPECT_EQ(lines[0].substr(79, 22), "        24      460.00");
    EXPECT_EQ(lines[0].substr(101, 8), "12345678");
    // The tail from offset 169 is the postcode 60200, the month 05, the year 2024 and the line
    // end.
    EXPECT_EQ(lines[0].substr(169, 13), "60200052024\r\n");
    // The cash sale of partner 8 counts; the receipt and the unlisted item do not.
    EXPECT_EQ(lines[1].substr(0, 4), "   8");
    // Two pieces at 20.00 stay 40.00, as a cash sale has no invoice header to take a discount
    // from.
    EXPECT_EQ(lines[1].substr(79, 22), "         2       40.00");
    int rc = -1;
    const std::string lengths = testing::ProgramOutput(
        {"awk", "BEGIN{RS=\"\\n\"} {print length($0), substr($0, length($0), 1) == \"\\r\"}", file},
        &rc);
    // awk splits at the LF alone, so each length is the 180 characters plus the CR, and the second
    // value confirms that the CR is the last one.
    EXPECT_EQ(lengths, "181 1\n181 1\n");
    const std::string text =
        testing::ProgramOutput({"iconv", "-f", "CP852", "-t", "UTF-8", file}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_NE(text.find("U Lípy"), std::string::npos) << text;
    EXPECT_NE(text.find("Svetle výčepní"), std::string::npos) << text;
}

TEST_F(BeverageSupplierFilesTest, TheBrodalTableReadsBackWithDbfread) {
    EXPECT_EQ(BrodalFileName(), "BRODAL0524");
    // The literal is in the Windows code page, as the Brodal list is stored; the accents in the
    // expected output show that the conversion to CP852 took place.
    const TMinethPol list({"PIVO10         10 0.5 Pivo světlé"_win.str()});
    const std::string file = HostPath("C:\\OUT\\BRODAL0524.DBF");
    ASSERT_TRUE(WriteBrodalTable(file, list));
    int rc = -1;
    const std::string out = testing::ProgramOutput(
        {"/usr/bin/python3", "-c",
         "import dbfread,sys\n"
         "t=dbfread.DBF(sys.argv[1],encoding='cp852')\n"
         "print(','.join(f.name for f in t.fields))\n"
         "for r in t: print(r['ICO'],r['MNOZSTVIJ'],r['MNOZSTVIL'],r['MNOZSTVIHL'],'%.3f'%r['OBJEML'],r['DATUM'],"
         "r['NAZEVZB'],r['NAZEVODB'],r['TYPPIVA'],r['POSLOUPNOST'],r['TRADE'],r['ROK'],r['MESIC'])\n",
         file},
        &rc);
    ASSERT_EQ(rc, 0) << out;
    // 24 pieces times 0.5 give 12 and 0.12, and 2 pieces give 1 and 0.01. The item name comes from
    // the list line, the customer's from the partner register.
    EXPECT_EQ(
        out,
        "ROK,MESIC,DATUM,ICO,POSLOUPNOST,NAZEVODB,ULICESKL,MISTOSKL,NAZEVZB,TYPPIVA,OBJEML,MNOZSTVIJ,MNOZSTVIL,"
        "MNOZSTVIHL,TRADE\n"
        "12345678 24 12 0.12 0.500 2024-05-31 Pivo světlé Hospoda Na Růžku 10 001 ON 2024 5\n"
        "None 2 1 0.01 0.500 2024-05-31 Pivo světlé Bufet 10 001 ON 2024 5\n");
    // GDAL's reader sees the same fields and values.
    const std::string ogr = testing::ProgramOutput({"ogrinfo", "-ro", "-al", "-q", file}, &rc);
    // A second, independent reader guards against a table that is readable only because dbfread is
    // lenient about its layout.
    ASSERT_EQ(rc, 0) << ogr;
    for (const char* value :
         {"MNOZSTVIJ (Integer64) = 24", "MNOZSTVIL (Integer64) = 12", "MNOZSTVIHL (Real) = 0.12",
          "OBJEML (Real) = 0.500", "DATUM (Date) = 2024/05/31", "TRADE (String) = ON"})
        EXPECT_NE(ogr.find(value), std::string::npos) << value << "\n" << ogr;
}

}  // namespace
}  // namespace kavlen
