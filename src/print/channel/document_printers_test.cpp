/*
 * Runs the document assignments and the printer line formats against real settings files in a
 * temporary folder. Each test writes a file byte for byte or leaves it out, calls the code, then
 * compares what was returned, saved or printed. A PDF printer stands as the current Windows
 * printer, so the fallback name is known, and ports are checked through the files they write to.
 * Accented names appear as Windows code page bytes, since that is how the files store them.
 */
#include "print/channel/document_printers.h"

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/printer_formats.h"
#include "print/channel/windows_printer.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// The base set-up runs first because the PDF path lies in its temporary folder. SendByEmail is
// cleared here since it is global, and a failed ASSERT in a test that sets it would leave it on
// for the next.
class DocumentPrintersTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        SendByEmail = false;
        SelectPdfPrinter(tmp_.File("doc.pdf"));
        defaultPrinter_ = PrinterNameOnly(CurrentWindowsPrinterName());
    }
    std::string File() const { return ProgramFile("DokumPRN.INI"); }
    std::string defaultPrinter_;
};

TEST_F(DocumentPrintersTest, MissingFileGetsTheEightKindsSortedByName) {
    std::filesystem::remove_all(tmp_.File("KAVLEN"));  // the folder is made too
    std::string printer;
    // Starts at a value no assignment here uses, so that the check below proves it was
    // overwritten.
    std::uint16_t mode = 9;
    GetDocumentPrinter(1, printer, 255, mode);
    EXPECT_EQ(printer, defaultPrinter_);
    EXPECT_EQ(mode, 1);
    std::string expected;
    // The order is by name, not by kind number, so kind 3 comes before kind 1. There is no eMail
    // line, because that entry is added only after the new file has been written.
    for (const char* name : {"Dodací listy", "Doklady", "Faktury", "Objednávky", "Paragony",
                             "Pokladní doklady", "Příjemka-výdejka B", "Skladové karty"})
        expected += Utf8ToCodePage(kWin1250, name) + "=" + defaultPrinter_ + ",1\r\n";
    EXPECT_EQ(ReadFileBytes(File()), expected);
}

TEST_F(DocumentPrintersTest, MissingKindsAreAddedAndUnknownPrintersReplaced) {
    // The second line starts with LPT but is not exactly a port, and the third names no installed
    // printer; both get the default printer and keep their modes, 2 and 1. Of the two Faktury
    // lines the first one wins.
    WriteFileBytes(File(),
                   "Faktury=LPT2,0\r\n"
                   "Doklady=LPT1/../../etc/x,2\r\n"
                   "Dodac\xed listy=C:\\EVIL.TXT,1\r\n"
                   "Faktury=LPT3,3\r\n");
    TDoklady list;
    ASSERT_EQ(list.WriteFile(), 0);
    const std::string d = defaultPrinter_;
    // Kinds 5, 7 and 8 have been added with mode 0, while 2 and 6 stay absent. The eMail entry
    // comes last because lower case sorts after capitals.
    EXPECT_EQ(ReadFileBytes(File()), "Dodac\xed listy=" + d + ",1\r\nDoklady=" + d +
                                         ",2\r\nFaktury=LPT2,0\r\nParagony=" + d +
                                         ",0\r\nPokladn\xed doklady=" + d +
                                         ",0\r\nP\xf8\xedjemka-v\xfd"
                                         "dejka B=" +
                                         d + ",0\r\neMail=,0\r\n");

    WriteFileBytes(File(), "Faktury=LPT2,0\r\n");
    std::string printer;
    std::uint16_t mode = 9;
    // Kind 6 is missing from the file and is not filled in on loading, so the answer is the
    // current printer's full name rather than the shortened one.
    GetDocumentPrinter(6, printer, 255, mode);
    EXPECT_EQ(printer, CurrentWindowsPrinterName());
    EXPECT_EQ(mode, 0);
    // The limit of 3 cuts "LPT2" to "LPT".
    GetDocumentPrinter(4, printer, 3, mode);
    EXPECT_EQ(printer, "LPT");
}

TEST_F(DocumentPrintersTest, KindOnAPortPrintsThereWithoutPaging) {
    WriteFileBytes(File(), "Doklady=LPT1,2\r\nFaktury=LPT2,1\r\neMail=LPT2,0\r\n");
    ASSERT_TRUE(OpenDocumentPrinter(1, "Dodac\x83 list"));
    EXPECT_TRUE(NoPaging);
    EXPECT_FALSE(IsGraphicPrinter());
    PrintLine("1");
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(PortFile(1)),
              "\x1b@\x1bP"
              "1\r\n");
    EXPECT_TRUE(boxes_.Boxes().empty());

    ASSERT_TRUE(OpenDocumentPrinter(4, "Faktura"));  // mode 1 on a port: no paging, no dialog
    EXPECT_FALSE(NoPaging);
    ClosePrintOutput();

    SendByEmail = true;
    // The mode comes from the eMail entry as well: it is 0, so NoPaging stays off although Doklady
    // itself has mode 2.
    ASSERT_TRUE(OpenDocumentPrinter(1, "x"));  // every kind on the e-mail printer
    SendByEmail = false;
    EXPECT_FALSE(NoPaging);
    PrintLine("mail");
    ClosePrintOutput();
    // The Faktury document opened the same port earlier, yet only one opening sequence and the
    // mail text are expected.
    EXPECT_EQ(ReadFileBytes(PortFile(2)),
              "\x1b@\x1bP"
              "mail\r\n");
}

// The name LPT3 is a valid assignment, so it survives loading; the failure comes at opening and is
// shown in exactly one message box.
TEST_F(DocumentPrintersTest, UnmappedPortPrintsNothing) {
    WriteFileBytes(File(), "Faktury=LPT3,0\r\n");
    EXPECT_FALSE(OpenDocumentPrinter(4, "Faktura"));
    EXPECT_FALSE(PrintOutputOpen());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
}

TEST_F(DocumentPrintersTest, WindowsPrinterKindOpensAPrintJob) {
    WriteFileBytes(File(), "Faktury=" + defaultPrinter_ + ",0\r\n");
    ASSERT_TRUE(OpenDocumentPrinter(4, "Faktura 2024001"));
    EXPECT_TRUE(IsGraphicPrinter());
    // Only kind 1 asks for the other orientation, so kind 4 has to come out as portrait.
    EXPECT_EQ(CurrentQPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    PrintLine("Faktura");
    ClosePrintOutput();
    EXPECT_GT(ReadFileBytes(tmp_.File("doc.pdf")).size(), 100u);
}

TEST_F(DocumentPrintersTest, KindNamesAsListed) {
    EXPECT_EQ(DocumentKindName(8), "Příjemka-výdejka B"_win);
    EXPECT_EQ(DocumentKindName(99), "eMail");
    EXPECT_EQ(DocumentKindName(9), "");
}

class PrinterFormatsTest : public PrintTest {
protected:
    std::string File() const { return ProgramFile("Tiskarny.INI"); }
};

TEST_F(PrinterFormatsTest, LinesGiveWidthAndIndentAndInstalledPrintersAreAdded) {
    // Three shapes of line: a full one, one with leading spaces and no indent, and one without an
    // equals sign. The last is kept and saved with width and indent 0.
    WriteFileBytes(File(), "Printer A=96,5\r\n  Jehli\xe8kov\xe1=137\r\nBez rovn\xedtka\r\n");
    auto list = TDefinice::CreateFromFile();
    std::uint16_t width = 0, indent = 0;
    list->GetFormat("Printer A", width, indent);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(indent, 5);
    list->GetFormat("Jehli\xe8kov\xe1", width, indent);
    EXPECT_EQ(width, 137);
    EXPECT_EQ(indent, 0);
    list->GetFormat("printer a", width, indent);  // names compare exactly
    EXPECT_EQ(width, 80);
    // Setting a format for a name that is not in the list adds nothing, as the saved file shows
    // below.
    list->SetFormat("Unlisted", 50, 5);
    list->SetFormat("Printer A", 120, 2);
    ASSERT_EQ(list->SaveFile(), 0);
    std::string saved = ReadFileBytes(File());
    EXPECT_NE(saved.find("Printer A=120,2\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Bez rovn\xedtka=0,0\r\n"), std::string::npos);
    EXPECT_NE(saved.find(PdfPrinterName() + "=80,0\r\n"), std::string::npos);
    EXPECT_EQ(saved.find("Unlisted"), std::string::npos);
    // Reads the file again, so this proves that the new width reached the disk.
    GetPrinterFormat("Printer A", width, indent);
    EXPECT_EQ(width, 120);
}

// Asking for a format is enough to create the file, but the installed printers are not written to
// it; the answer is the default width 80 and indent 0.
TEST_F(PrinterFormatsTest, MissingFileIsCreatedEmpty) {
    std::uint16_t width = 0, indent = 9;
    GetPrinterFormat("Printer A", width, indent);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(indent, 0);
    EXPECT_EQ(ReadFileBytes(File()), "");
}

}  // namespace
}  // namespace kavlen
