// The invoice on a pre-printed form: placing values, the layout checks (an
// unusable form prints nothing and leaves the invoice unprinted), the header
// fields at their rows and the test page.

#include "sales/print_blocks/invoice_form.h"

#include <gtest/gtest.h>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/prints/invoice_print.h"
#include "stock/documents/document_registry.h"
#include "windows/sales/prints/invoice_print_command.h"

namespace kavlen {
namespace {

// The expected strings follow one rule: the buffer is cut or padded to column - 2 characters (not
// below 0), then come an opening mark, the value and a closing mark. Column 5 gives three blanks,
// the mark and X as the fifth character; column 6 keeps "  LO" of the longer field. At column 1
// there is no room for the mark, so X lands one place further right.
TEST(FormValueTest, PlacingCutsTheBufferBackToTheColumn) {
    struct Case {
        const char* name;
        std::string buffer;
        int column;
        char attribute;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain starts at its column", "", 5, ' ', "    X "},
        {"bold starts one column left", "", 5, 'B', "   \x03X\x04"},
        {"column 1 empties the buffer", "abcdef", 1, ' ', " X "},
        {"column 2 empties the buffer", "abcdef", 2, 'W', "\x05X\x06"},
        {"an overlapping later field cuts the earlier one", "  LONGTEXT ", 6, ' ', "  LO X "},
    };
    for (const Case& c : cases) {
        std::string buffer = c.buffer;
        PlaceFormValue(buffer, c.column, "X", c.attribute);
        EXPECT_EQ(buffer, c.expected) << c.name;
    }
}

// Sets up a station that prints on pre-printed forms to LPT1, with a document file and an invoice
// list open for the working month. A test writes its own layout with WriteIni, creates an invoice
// and prints it, then looks at the port bytes, the message boxes and the saved flags.
class InvoiceFormTest : public testing::PrintedDocFixture {
protected:
    void SetUp() override {
        PrintedDocFixture::SetUp();
        testing::SetUpInvoiceStation();
        testing::UseMovementTypes({{61, 4}});
        UsePrinter("LPT1");
        WriteTextBlocks({{1, std::vector<std::string>(27, std::string(80, ' '))},
                         {2, std::vector<std::string>(21)}});
        // Turns on the form mode under test; without this flag the layout in KAVLEN.INI would not
        // be what these tests exercise.
        Ks3ParConfig.invoicePrintFlags |= kPrintPreprintedForm;
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
    }
    void TearDown() override {
        // The settings are global, so the flag set in SetUp would otherwise carry over into later
        // tests. The list and the document file are then closed in the reverse of their opening
        // order.
        Ks3ParConfig = Ks3ParSettings{};
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        PrintedDocFixture::TearDown();
    }
    void WriteIni(const std::string& text) {
        // Binary mode keeps the \r\n of the test texts as written; text mode on Windows would turn
        // each \n into \r\n once more.
        std::ofstream(File("PRG/KAVLEN.INI"), std::ios::binary) << text;
    }
    // Builds an invoice with a single line of 4 x 12.50 = 50.00 and returns its number. The
    // movement is written before the header is stored, and the invoice is then reopened so that
    // its totals are computed from that line and saved.
    std::int32_t MakeInvoice() {
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.partner = 7;
        // Fills in h.number, which the movement line below needs to be tied to this invoice.
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, 7, WorkingPeriod.MonthText));
        h.links[0] = 57;
        h.ownItems = -1;
        h.vatKindOverride = 255;
        // March 2026 as month * 100 + two-digit year: 3 * 100 + 26. Being non-zero, it is not
        // derived again from the supply date when printing.
        h.vatPeriod = 326;
        h.dueDate = static_cast<std::uint16_t>(EncodeDateNum(20, 3, 2026));
        EXPECT_TRUE(DocumentFile->RegisterDocument(57, 1001, 7));
        DocumentRecord line = testing::Movement(57, 1, 61, 1001);
        line.invoiceNumber = h.number;
        line.name = "Sroub M6";
        line.unit = 1;
        line.vatRateCode = 5;
        line.quantity = 4;
        line.salePrice = 12.5;
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
        DocumentFile->ReleaseDocument(57);
        InvoiceList->Store(h, true);
        InvoiceList->UnlockInvoice(h.number);
        TInvoiceDoc doc;
        doc.Open(h.number);
        doc.OpenPrintItems();
        doc.Recalculate();
        doc.SaveHeader();
        doc.Done();
        return h.number;
    }
    // Returns the flags read back from the list by number, so the tests see what was really saved
    // and not what the invoice object held in memory.
    std::uint16_t Print(std::int32_t number) {
        TInvoiceDoc invoice;
        invoice.Open(number);
        PrintInvoiceDocument(invoice, false);
        invoice.Done();
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        return h.flags;
    }
};

// PRVNI and POSLEDNI are both 10, the boundary case: an equal last row is refused too, with one
// message.
TEST_F(InvoiceFormTest, FirstRowNotBelowTheLastRefusesAndLeavesTheInvoiceUnprinted) {
    WriteIni(
        "[Faktura_zahlavi]\r\nCISFAK=2,60\r\n[Faktura_polozka]\r\nPRVNI=10\r\nPOSLEDNI=10\r\nNAZEV=2,30\r\n");
    const std::int32_t number = MakeInvoice();
    const std::uint16_t flags = Print(number);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text,
              std::string("Nutno definovat POSLEDNI v sekci [Faktura_polozka] v KAVLEN.INI"_win));
    EXPECT_EQ(PortBytes().find("Sroub"), std::string::npos) << "nothing printed";
    EXPECT_EQ(flags & kInvPrinted, 0) << "not marked printed";
}

// Rows and columns in the layout count from 1, so row 2 is lines[1] and the first item row, 8, is
// lines[7].
TEST_F(InvoiceFormTest, HeaderFieldsAtTheirRowsAndItemsFromTheFirstRowWithoutTitle) {
    WriteIni(
        "[Faktura_zahlavi]\r\nODSAZENI=2\r\nCISFAK=2,60\r\nTEXT=4,10,Dekujeme\r\nDENSPL=4,40\r\n"
        "[Faktura_polozka]\r\nPRVNI=8\r\nPOSLEDNI=40\r\nNAZEV=2,30\r\nKORUNY=50,12\r\n");
    const std::int32_t number = MakeInvoice();
    const std::uint16_t flags = Print(number);
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_NE(flags & kInvPrinted, 0);
    const auto lines = PlainLines(PortBytes());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "") << "row 1 is empty";
    EXPECT_NE(lines[1].find(StripChar('B', ' ', InvoiceNumberText(number))), std::string::npos)
        << lines[1];
    // TEXT stands at column 10 behind an indent of 2: ten blanks, the blank mark and then D as the
    // twelfth character.
    EXPECT_EQ(lines[3].substr(0, 2 + 10), Spaces(2 + 8) + " D") << lines[3];
    EXPECT_NE(lines[3].find("20.03.2026"), std::string::npos);
    EXPECT_NE(lines[7].find("Sroub M6"), std::string::npos)
        << "the first item on row 8: " << lines[7];
    // The line amount, 4 x 12.50, printed through the KORUNY field.
    EXPECT_NE(lines[7].find("50.00"), std::string::npos);
    EXPECT_EQ(PortBytes().find("F A K T U R A"), std::string::npos) << "no title in form mode";
}

TEST_F(InvoiceFormTest, TestPageOfWidth95On72Lines) {
    PrinterSetupRecord setup = DefaultPrinterSetup();
    setup.pageLength = 72;
    SetPrinterSetup(setup);
    // Answers the width question of the test page; the page length of 72 comes from the printer
    // setup instead.
    boxes_.AnswerInput(kResultOk, "95");
    const std::string bytes = OnPort([] { PrintFormTestPage(); });
    // Written from the layout's description, not by this code.
    EXPECT_EQ(bytes,
              testing::ReadBytes(std::string(KAVLEN_TEST_DATA_DIR) + "/form_test_page_lpt1.prn"));
    const auto lines = PlainLines(bytes);
    ASSERT_EQ(lines.size(), 72u);
    for (int n = 1; n <= 72; ++n) {
        const std::string& raw = lines[static_cast<std::size_t>(n - 1)];
        // The port's opening control strings stand before the first line.
        const std::string line = n == 1 ? raw.substr(raw.find("123")) : raw;
        ASSERT_EQ(line.size(), 95u) << n;
        // Every fifth line begins with its own number in two places and a dash, such as " 5-" or
        // "70-"; the others begin with the ruler digits 123.
        EXPECT_EQ(line.substr(0, 3),
                  n % 5 == 0 ? PadLeft(2, std::to_string(n)) + "-" : std::string("123"))
            << n;
        // The ruler repeats the last digit of the column, so a line of 95 characters ends in 5.
        EXPECT_EQ(line.back(), '5') << n;
    }
}

}  // namespace
}  // namespace kavlen
