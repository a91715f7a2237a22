#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class PdfOutputTest : public PrintTest {};

TEST_F(PdfOutputTest, PagesReadBackAsTheCzechTextSent) {
    const std::string pdf = tmp_.File("sestava.pdf");
    SelectPdfPrinter(pdf);
    EXPECT_EQ(CurrentWindowsPrinterName(), PdfPrinterName());
    ASSERT_EQ(OpenPrintOutput("Soubor PDF*Stav skladu"), 0);
    EXPECT_TRUE(IsGraphicPrinter());
    EXPECT_TRUE(OutputIsPrinterPort());
    EXPECT_EQ(PageWidth, 80);  // pica fits 80 characters to the page width
    PrintLine("Příliš žluťoučký kůň úpěl ďábelské ódy"_win);
    PrintText("Sklad 1");
    PrintColumnSeparator();
    PrintLine("  Čeština 12,50 Kč"_win);
    PrintSingleRule(20);
    PrintLine("");
    SetLSTFontCols(137);
    EXPECT_GE(PageWidth, 137);  // whole device units per character: a little room may be left
    EXPECT_LE(PageWidth, 138);
    PrintLine(std::string(137, 'x'));
    PrintNewPage();
    EXPECT_GE(PageWidth, 137);  // the last style is applied again
    PrintLine("Strana 2: ŘÍDÍCÍ ŠTÍTKY"_win);
    ClosePrintOutput();

    std::string text = testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    ASSERT_EQ(pages.size(), 2u) << text;
    std::vector<std::string> first = Lines(pages[0]);
    ASSERT_EQ(first.size(), 3u) << pages[0];
    EXPECT_EQ(first[0], "Příliš žluťoučký kůň úpěl ďábelské ódy");
    EXPECT_NE(first[1].find("Sklad 1"), std::string::npos);
    EXPECT_NE(first[1].find("Čeština 12,50 Kč"), std::string::npos);
    EXPECT_EQ(first[2], std::string(137, 'x'));
    EXPECT_EQ(Lines(pages[1]), std::vector<std::string>{"Strana 2: ŘÍDÍCÍ ŠTÍTKY"});

    std::string info = testing::ProgramOutput({"pdfinfo", pdf});
    EXPECT_NE(info.find("Stav skladu"), std::string::npos) << info;
}

TEST_F(PdfOutputTest, PrinterNameBeforeOnIsTheName) {
    EXPECT_EQ(PrinterNameOnly("HP LaserJet on LPT1:"), "HP LaserJet");
    EXPECT_EQ(PrinterNameOnly("Soubor PDF"), "Soubor PDF");
    std::string name = "LPT2";
    SelectWindowsPrinter(name, 255);
    EXPECT_EQ(name, "LPT2");
    name = "Soubor PDF";
    SelectWindowsPrinter(name, 6);
    EXPECT_EQ(name, "Soubor");
}

}  // namespace
}  // namespace kavlen
