/*
 * Prints small stock documents to a port file or a PDF and compares the result with golden files
 * and expected fragments. Each test chooses the printer, lets Store write the records into the
 * month's document file and leave its buffer on the header, calls a print routine, and reads the
 * result back with PortLines or PdfText. That order matters, because the print routines without a
 * position take their document from that buffer. Port output is compared in Kamenický bytes, PDF
 * output in UTF-8.
 */
#include "stock/prints/stock_document_print.h"
#include "stock/posting/stock_card_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "platform/host_path.h"
#include "print/forms/form_printer.h"
#include "stock/documents/document_registry.h"
#include "stock/prints/stock_print_test_support.h"

namespace kavlen {
namespace {

using testing::Laid;

template <class Text>
std::string K(const Text& text) {
    return std::string(text);
}

// The firm's text blocks of the stock-document print (file code page).
std::vector<std::pair<int, std::vector<std::string>>> StockTextBlocks() {
    // Laid counts bytes, which equal columns here because the code page has one byte a letter:
    // fakturovaná at column 61 covers 61 to 71 and leaves 72 blank before the frame at 73.
    const std::vector<std::string> header = {
        Laid(73, {{1, "I"},
                  {3, "doklad"},
                  {10, "I"},
                  {12, K("stř."_kam)},
                  {17, "I"},
                  {19, "DP"},
                  {24, "I"},
                  {26, "faktura"},
                  {34, "I"},
                  {41, "I"},
                  {43, K("dodací"_kam)},
                  {51, "I"},
                  {53, "datum"},
                  {59, "I"},
                  {61, K("fakturovaná"_kam)},
                  {73, "I"}}),
        Laid(73, {{1, "I"},
                  {10, "I"},
                  {17, "I"},
                  {24, "I"},
                  {26, K("  číslo"_kam)},
                  {34, "I"},
                  {41, "I"},
                  {43, "list"},
                  {51, "I"},
                  {53, "DD.MM"},
                  {59, "I"},
                  {61, "cena"},
                  {73, "I"}}),
        "I" + std::string(71, ' ') + "I",
        std::string(73, '-'),
        "I" + std::string(71, ' ') + "I",
        std::string(73, '-'),
    };
    // The frame closes at column 106 while the rules run to 120. The right-hand part has no
    // caption in this block, so a text such as "prod. cena" can only come from the print itself.
    const std::vector<std::string> heading = {
        std::string(120, '-'),
        Laid(120, {{1, "I"},
                   {3, K("název položky"_kam)},
                   {34, "I"},
                   {37, K("inv.č."_kam)},
                   {43, K("stř."_kam)},
                   {49, "zak."},
                   {54, K("skladová položka"_kam)},
                   {82, "cena/jedn."},
                   {95, K("množství"_kam)},
                   {106, "I"}}),
        Laid(106, {{1, "I"}, {34, "I"}, {106, "I"}}),
        std::string(120, '-'),
    };
    const std::vector<std::string> footer = {
        std::string(120, '-'),
        Laid(106, {{1, "I"}, {3, "Celkem"}, {106, "I"}}),
        Laid(106, {{1, "I"}, {106, "I"}}),
        std::string(120, '-'),
    };
    return {{3, header}, {4, heading}, {5, footer}};
}

// One movement of document 57, the amount being quantity times price, so that expected totals can
// be worked out from the arguments.
DocumentRecord Line(int ordinal, int type, const char* item, const char* name, double quantity,
                    double price) {
    DocumentRecord r = testing::Movement(57, ordinal, type, 1005);
    // Day times 100 plus month: 503 is 5 March, as 1412 further down is 14 December.
    r.dayMonth = 503;
    r.costCentre = 5;
    r.item = item;
    r.name = name;
    r.unit = 1;
    r.vatRateCode = 5;
    r.quantity = quantity;
    r.unitPrice = price;
    r.amount = quantity * price;
    r.accountMd1 = 131000;
    r.accountDal1 = 321000;
    return r;
}

class StockDocumentPrintTest : public testing::StockPrintTest {
protected:
    void SetUp() override {
        StockPrintTest::SetUp();
        SinglePlantMode = true;
        CzechSettings.mode = kCzechKamenicky;
        // Pairs of movement type and characteristic; type 1 has characteristic 2, one of those for
        // which PrintStockDocumentAt may take form B.
        testing::UseMovementTypes({{1, 2}, {41, 0}, {60, 0}, {88, 0}, {89, 0}, {20, 1}});
        WriteTextBlocks(StockTextBlocks());
        OpenDocumentFile(WorkingPeriod.MonthText);
        // A fatal failure in SetUp keeps the test body from running, so the tests use DocumentFile
        // without a check of their own.
        ASSERT_TRUE(DocumentFile != nullptr);
    }

    // Writes the document (its first record is the header) and positions
    // the document file's buffer on its header.
    void Store(const std::vector<DocumentRecord>& records) {
        ASSERT_TRUE(DocumentFile->RegisterDocument(records[0].number, records[0].warehouse,
                                                   records[0].firm));
        std::int32_t previous = -1;
        for (const DocumentRecord& r : records) {
            // The record number the call leaves in recno becomes previous for the next record,
            // which links them in the order of the vector; the first one gets -1, for no
            // predecessor.
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
            previous = recno;
        }
        // The position found counts from 0, while GoToDocument and PrintStockDocumentAt count from
        // 1.
        position_ = DocumentFile->PositionOfDocument(records[0].number) + 1;
        DocumentFile->GoToDocument(position_);
    }
    // Three lines worth 10 * 2.5 = 25, 20 * 1.25 = 25 and 100 * 0.1 = 10, so the totals are
    // quantity 130 and value 60. The first record is the header as well as the first line.
    std::vector<DocumentRecord> Receipt(int type = 1) const {
        std::vector<DocumentRecord> records = {
            Line(1, type, "0000000123", "Sroub M8", 10, 2.5),
            Line(2, type, "0000000124", K("Matice Ř"_kam).c_str(), 20, 1.25),
            Line(3, type, "0000000125", "Podlozka", 100, 0.1)};
        records[0].invoicedPrice = 75;
        records[2].accountMd1 = 0;  // an incomplete first pair: the second pair prints
        records[2].accountMd2 = 112000;
        records[2].accountDal2 = 311000;
        return records;
    }
    // The port's bytes of one print, as text of the screen code page per line.
    std::vector<std::string> PortLines() const {
        std::vector<std::string> lines;
        const std::string bytes = PortBytes();
        std::size_t start = 0;
        for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(bytes.substr(start, at - start));
        // Keeps whatever follows the last CR LF, such as a closing form feed; even an empty file
        // therefore gives one (empty) line.
        lines.push_back(bytes.substr(start));
        return lines;
    }
    static bool Holds(const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    // 1-based registry position of the document stored last.
    int position_ = 0;
};

TEST_F(StockDocumentPrintTest, ReceiptOnAPortMatchesItsGoldenFileByte_for_byte) {
    UsePrinter("LPT1");
    Store(Receipt());
    PrintStockDocument();
    const std::string golden = std::string(KAVLEN_TEST_DATA_DIR) + "/receipt_lpt1.prn";
    // With the variable set the golden file is rewritten first, and the comparison below reads
    // back those same bytes; the temporary stream is closed at the end of the statement. The
    // fragment checks further down still test the content.
    if (std::getenv("KAVLEN_WRITE_GOLDEN") != nullptr)
        std::ofstream(golden, std::ios::binary) << PortBytes();
    EXPECT_EQ(PortBytes(), testing::ReadBytes(golden));
    const std::vector<std::string> lines = PortLines();
    // Kamenický bytes on this printer: the title and its rule of 15 '='.
    EXPECT_TRUE(Holds(lines, K("P Ř Í J E M K A"_kam)));
    EXPECT_TRUE(Holds(lines, std::string(15, '=')));
    // Neither half is in the block written by SetUp, whose columns 35 to 40 are blank, so a match
    // shows that the print laid the caption in itself.
    EXPECT_TRUE(Holds(lines, "doda-")) << "block 3 overlaid for a receipt";
    EXPECT_TRUE(Holds(lines, "vatel "));
    EXPECT_TRUE(Holds(lines, "112000/311000"))
        << "the second account pair of an incomplete first one";
    EXPECT_TRUE(Holds(lines, "131000/321000"));
    EXPECT_EQ(PortBytes().back(), '\f');
}

TEST_F(StockDocumentPrintTest, TitlesWarehouseColumnMarginNoteAndTheLastFormFeed) {
    struct Case {
        const char* name;
        int type;
        int marginMode;
        // The number after the comma in DokumPRN.INI; with 2 the print asks before the last form
        // feed.
        int printerMode;
        std::vector<std::string> present;
        bool formFeed;
    };
    const std::vector<Case> cases = {
        {"a transfer among the receipt types",
         41,
         0,
         0,
         {K("P Ř E V O D K A"_kam), "     ze skladu: "},
         true},
        {"an issue from several warehouses",
         88,
         0,
         0,
         {K("V Ý D E J K A"_kam), "z v", "sklad "},
         true},
        {"a received invoice in margin mode 2",
         20,
         2,
         0,
         {K("Marže je vypočtena dle průměrné skladové ceny."_kam), "prod. cena"},
         true},
        {"a received invoice in margin mode 1",
         20,
         1,
         0,
         {K("Marže je vypočtena dle okamžité nákupní ceny."_kam)},
         true},
        {"a port without paging asks and No keeps the form feed out", 1, 0, 2, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePrinter("LPT1", c.printerMode);
        GlobalSettings.copyMarginMode = c.marginMode;
        std::vector<DocumentRecord> records = Receipt(c.type);
        // Gives each case its own document in the shared month file: 470, 940, 262, 261 and 70.
        for (DocumentRecord& r : records) r.number = 60 + c.type * 10 + c.marginMode;
        Store(records);
        std::remove(PortFile().c_str());
        // The answer has to be queued before the print, which opens the box while it runs.
        if (!c.formFeed) boxes_.Answer(kResultNo);
        PrintStockDocument();
        const std::vector<std::string> lines = PortLines();
        for (const std::string& text : c.present) EXPECT_TRUE(Holds(lines, text)) << text;
        EXPECT_EQ(PortBytes().back() == '\f', c.formFeed);
        if (c.type == 88) {
            EXPECT_TRUE(Holds(lines, " 1005 ")) << "the warehouse in the line's plot column";
        }
    }
    // Nothing left in the script means that the one queued No was really asked for.
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

// The header and three lines fill 20 lines. Length 19 breaks before the third line; 20 leaves no
// line and 25 leaves 5, so the footer goes to a second page; 26 leaves 6 and the footer stays. The
// closing form feed is counted too, hence 2, 2, 2 and 1.
TEST_F(StockDocumentPrintTest, PagesBreakAtThePageLengthAndTheFooterMovesWhenFiveLinesAreLeft) {
    struct Case {
        int pageLength;
        int formFeeds;
        bool breakBeforeThirdLine;
    };
    // The header takes 17 lines; three lines follow.
    const std::vector<Case> cases = {{19, 2, true}, {20, 2, false}, {25, 2, false}, {26, 1, false}};
    UsePrinter("LPT1");
    int number = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageLength);
        PrinterSetupRecord setup = DefaultPrinterSetup();
        setup.pageLength = static_cast<std::uint16_t>(c.pageLength);
        SetPrinterSetup(setup);
        std::vector<DocumentRecord> records = Receipt();
        for (DocumentRecord& r : records) r.number = number;
        ++number;
        Store(records);
        std::remove(PortFile().c_str());
        PrintStockDocument();
        const std::string bytes = PortBytes();
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), c.formFeeds);
        const std::size_t third = bytes.find("Podlozka");
        const std::size_t second = bytes.find("Matice");
        // The first form feed after the second item lies before the third item only if the page
        // broke between them; otherwise it comes later.
        EXPECT_EQ(bytes.find('\f', second) < third, c.breakBeforeThirdLine);
    }
}

// Compares the text that pdftotext extracts, not the PDF's own bytes, so the expected strings here
// are UTF-8 and do without K.
TEST_F(StockDocumentPrintTest, ReceiptOnPdfMatchesItsGoldenText) {
    UsePrinter(PdfPrinterName());
    Store(Receipt());
    PrintStockDocument();
    const std::string text = testing::PdfText(PdfFile());
    const std::string golden = std::string(KAVLEN_TEST_DATA_DIR) + "/receipt_pdf.txt";
    if (std::getenv("KAVLEN_WRITE_GOLDEN") != nullptr)
        std::ofstream(golden, std::ios::binary) << text;
    EXPECT_EQ(text, testing::ReadBytes(golden));
    EXPECT_NE(text.find("strana: 1"), std::string::npos);
    EXPECT_NE(text.find("Schválil:"), std::string::npos);
    EXPECT_NE(text.find("3."), std::string::npos) << "running line numbers";
}

TEST_F(StockDocumentPrintTest, DrawnPagesHoldTwentyOneLinesAndRepeatTheirHeader) {
    UsePrinter(PdfPrinterName());
    std::vector<DocumentRecord> records;
    // Quantity 1 at price 1 makes both totals 22.00 over the document, where the lines of the
    // second page alone would give 1.00.
    for (int n = 1; n <= 22; ++n)
        records.push_back(Line(n, 1, "0000000123", ("Polozka " + std::to_string(n)).c_str(), 1, 1));
    Store(records);
    PrintStockDocument();
    const std::string text = testing::PdfText(PdfFile());
    // pdftotext ends a page with a form feed. Without the assertion below, npos + 1 would wrap to
    // 0 and second would be the whole text.
    const std::size_t pageEnd = text.find('\f');
    ASSERT_NE(pageEnd, std::string::npos);
    const std::string first = text.substr(0, pageEnd), second = text.substr(pageEnd + 1);
    EXPECT_NE(first.find("21.   Polozka 21"), std::string::npos) << first;
    EXPECT_EQ(first.find("Polozka 22"), std::string::npos);
    EXPECT_NE(second.find("strana: 2"), std::string::npos) << second;
    EXPECT_NE(second.find("název položky"), std::string::npos) << "the header again";
    EXPECT_NE(second.find("22.   Polozka 22"), std::string::npos)
        << "line numbers run over the pages";
    EXPECT_NE(second.find("22.00"), std::string::npos) << "the totals of both pages";
    EXPECT_EQ(DocumentFile->Rec.ordinal, 1) << "the buffer holds the header again";
}

TEST_F(StockDocumentPrintTest, SimpleFormOnPdfHasTitleCaptionsAndTotals) {
    // Sets all eight document kinds, so form B, which prints as kind 8, goes to the PDF as well.
    UsePrinter(PdfPrinterName());
    GlobalSettings.copyLayout = 1;  // form B for characteristic 2
    Store(Receipt());
    // Going through the position also tests the choice of form, which depends on copyLayout and on
    // the characteristic of type 1.
    PrintStockDocumentAt(position_);
    const std::string text = testing::PdfText(PdfFile());
    // The title's letters and blanks are drawn in a proportional font: the
    // reader joins the spaced letters.
    EXPECT_NE(text.find("PŘÍJEMKA"), std::string::npos) << text;
    EXPECT_NE(text.find("č. 57"), std::string::npos) << text;
    EXPECT_NE(text.find("ze dne 5.03.2026"), std::string::npos) << text;
    for (const char* caption :
         {"kód položky", "název položky", "měr.jedn.", "cena/jedn.", "množství", "hodnota"})
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
    EXPECT_NE(text.find("C E L K E M"), std::string::npos);
    // 10 + 20 + 100; the value below is 25 + 25 + 10.
    EXPECT_NE(text.find("130.00"), std::string::npos) << "quantity total: " << text;
    EXPECT_NE(text.find("60.00"), std::string::npos) << "value total";
}

// A new firm (no accounting centre list, no text blocks) prints a type-42
// receipt of the 14th: the warehouse by its name, and the date as one word
// of its own, not glued to the delivery note ("014.12").
TEST_F(StockDocumentPrintTest, ANewFirmsTransferReceiptNamesItsWarehouseAndKeepsTheDateApart) {
    UsePrinter(PdfPrinterName());
    // Replaces the blocks SetUp wrote with a file whose directory is empty, so no heading or
    // footer text is available.
    WriteTextBlocks({});
    testing::UseMovementTypes({{42, 0}});
    testing::UseWarehouses({{"01/005", 0}});
    std::vector<DocumentRecord> records = Receipt(42);
    for (DocumentRecord& r : records) r.dayMonth = 1412;
    Store(records);
    PrintStockDocument();
    const std::string text = testing::PdfText(PdfFile());
    EXPECT_NE(text.find("ze skladu: Sklad"), std::string::npos) << text;
    EXPECT_EQ(text.find("014.12"), std::string::npos) << text;
    EXPECT_NE(text.find(" 14.12 "), std::string::npos) << text;
    FreeWarehouseList();
}

// The partner's name, blanks and all, follows the header values on both
// layouts; the drawn value row keeps each value in its own cell by its place
// in the header line, so the name's words are no values.
TEST_F(StockDocumentPrintTest, HeaderNamesThePartnerAndKeepsEveryValueInItsCell) {
    partner_test::UseEmptyNazvy11OnDriveF();
    // The register keeps names in KOI8, so the Kamenický literal is converted. The record is
    // appended before the register is opened, and its CIF 12 is what the records' firm refers to.
    partner_test::AppendRaw({{"CIF", "12"}, {"ZNAZ", InputToKoi8("Dřevo a kov Brno s.r.o."_kam)}});
    OpenPartnerRegister();
    ASSERT_TRUE(PartnerRegister != nullptr);
    std::vector<DocumentRecord> records = Receipt();
    for (DocumentRecord& r : records) {
        r.firm = 12;
        r.dayMonth = 1412;
    }
    records[0].invoiceNumber = 4711;
    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "PDF" : "port");
        // Both passes store into the same month file, so each needs a number of its own.
        for (DocumentRecord& r : records) r.number = pdf ? 91 : 90;
        UsePrinter(pdf ? PdfPrinterName() : std::string("LPT1"));
        Store(records);
        PrintStockDocument();
        if (!pdf) {
            const std::vector<std::string> lines = PortLines();
            // The name has 23 characters and only the first 20 are looked for, so its end may be
            // cut off.
            EXPECT_TRUE(Holds(lines, K("75.00  Dřevo a kov Brno s.r"_kam))) << PortBytes();
            continue;
        }
        const std::string text = testing::PdfText(PdfFile());
        EXPECT_NE(text.find("Dřevo a kov Brno s.r"), std::string::npos) << text;
        // One cell a value: number, centre, type, invoice, firm, delivery
        // note, date and price in this order on one line.
        std::string values;
        for (std::size_t start = 0, at; (at = text.find('\n', start)) != std::string::npos;
             start = at + 1)
            if (text.substr(start, at - start).find("4711") != std::string::npos)
                values = text.substr(start, at - start);
        std::vector<std::string> words;
        for (std::string rest = values, word; !(word = ExtractToken(rest, ' ')).empty();)
            words.push_back(word);
        ASSERT_GE(words.size(), 8u) << values;
        // A missing value, or one split or joined with its neighbour, would shift the words after
        // it.
        EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 8),
                  (std::vector<std::string>{"91", "005", "1", "4711", "12", "0", "14.12", "75.00"}))
            << values;
    }
    ClosePartnerRegister();
}

}  // namespace
}  // namespace kavlen
