/*
 * Prints to PDF through the ordinary print calls and reads the result back with the external tools
 * pdftotext and pdfinfo, which must be installed. The first test sets its file beforehand and
 * checks text, page split, page width and title. The second sets none, answers the file dialog of
 * each job and checks the proposed names. The last covers the handling of printer names without
 * opening a job. A PDF is read only after ClosePrintOutput, which ends the job.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QStandardPaths>
#include <filesystem>
#include <sstream>
#include <vector>

#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "testing/program_output.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Drops trailing blanks and empty lines, which come from the layout and not from the text sent; "a
// ", "" and " b" give "a" and " b". Leading blanks stay, so a line that should start at the left
// edge is checked for that as well.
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
    // The second character is not a colon and the name is no LPT port, so this opens the graphic
    // printer; the part behind the star becomes the job title.
    ASSERT_EQ(OpenPrintOutput("Soubor PDF*Stav skladu"), 0);
    EXPECT_TRUE(IsGraphicPrinter());
    EXPECT_TRUE(OutputIsPrinterPort());
    EXPECT_EQ(PageWidth, 80);  // pica fits 80 characters to the page width
    PrintLine("Příliš žluťoučký kůň úpěl ďábelské ódy"_win);
    // PrintText moves only the horizontal position, so this text, the separator and the next
    // PrintLine share one printed line.
    PrintText("Sklad 1");
    PrintColumnSeparator();
    PrintLine("  Čeština 12,50 Kč"_win);
    // On a graphic printer the rule is a drawn line and leaves no text, which is why the page
    // reads back as three lines and not four.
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
    // pdftotext ends each page with a form feed, so two feeds mean two pages, and nothing behind
    // the last feed is taken.
    for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    ASSERT_EQ(pages.size(), 2u) << text;
    std::vector<std::string> first = Lines(pages[0]);
    ASSERT_EQ(first.size(), 3u) << pages[0];
    EXPECT_EQ(first[0], "Příliš žluťoučký kůň úpěl ďábelské ódy");
    EXPECT_NE(first[1].find("Sklad 1"), std::string::npos);
    // Searched for rather than compared as a whole: the separator is drawn, and the number of
    // blanks the tool puts in its place is not fixed.
    EXPECT_NE(first[1].find("Čeština 12,50 Kč"), std::string::npos);
    // All 137 characters must stand on one line, which proves that the font was really narrowed
    // and not only PageWidth changed.
    EXPECT_EQ(first[2], std::string(137, 'x'));
    EXPECT_EQ(Lines(pages[1]), std::vector<std::string>{"Strana 2: ŘÍDÍCÍ ŠTÍTKY"});

    std::string info = testing::ProgramOutput({"pdfinfo", pdf});
    EXPECT_NE(info.find("Stav skladu"), std::string::npos) << info;
}

// Without a file set beforehand every job asks for its own: a file chosen
// for one document is not written over by the next, and the name proposed is
// the job's own, beside the files already there.
TEST_F(PdfOutputTest, EveryJobAsksForItsOwnFileAndNeverProposesAnExistingOne) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Moves the home directory into the test's temporary directory, so that the documents folder
    // is not the real one. The folder must be asked for after this line.
    setenv("HOME", tmp_.File("home").c_str(), 1);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::filesystem::create_directories(documents.toStdString());
    const std::string invoice = documents.toStdString() + "/Faktura 1.pdf";
    // Takes the name the first job would get, so that job has to propose another.
    testing::WriteFileBytes(invoice, "the user's invoice");
    SelectPdfPrinter("");
    QStringList proposed;
    const auto print = [&](const char* title, const char* text) {
        bool asked = false;
        // Registered before the output is opened, because the dialog runs inside OpenPrintOutput
        // and would otherwise wait for an answer.
        testing::OnNextModalOf<QFileDialog>([&](QFileDialog* d) {
            asked = true;
            proposed << d->selectedFiles().value(0);
            // QFileDialog makes accept protected; through the public QDialog base the virtual call
            // still reaches the file dialog's version.
            static_cast<QDialog*>(d)->accept();  // the file dialog's own accept
        });
        // A failure here leaves only the lambda, so the later jobs still run and HOME is still put
        // back.
        ASSERT_EQ(OpenPrintOutput(std::string("Soubor PDF*") + title), 0);
        PrintLine(text);
        ClosePrintOutput();
        EXPECT_TRUE(asked) << title;
    };
    // Three cases: a name taken by an older file, a free name, and a name taken by the job just
    // before. They should give "Faktura 1 (2)", "Prodejka 5" and "Prodejka 5 (2)".
    print("Faktura 1", "faktura");
    print("Prodejka 5", "prvni");
    print("Prodejka 5", "druha");
    // Restored before the first check that can end the test early.
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(proposed.size(), 3);
    EXPECT_EQ(proposed[0], documents + QStringLiteral("/Faktura 1 (2).pdf"));
    EXPECT_EQ(proposed[1], documents + QStringLiteral("/Prodejka 5.pdf"));
    EXPECT_EQ(proposed[2], documents + QStringLiteral("/Prodejka 5 (2).pdf"));
    EXPECT_EQ(testing::ReadFileBytes(invoice), "the user's invoice");
    // Each file must hold its own job's text, so no job wrote into the file of another.
    for (int i = 0; i < 3; ++i) {
        const std::string text =
            testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", proposed[i].toStdString(), "-"});
        EXPECT_NE(text.find(i == 0   ? "faktura"
                            : i == 1 ? "prvni"
                                     : "druha"),
                  std::string::npos)
            << proposed[i].toStdString() << ": " << text;
    }
}

TEST_F(PdfOutputTest, PrinterNameBeforeOnIsTheName) {
    EXPECT_EQ(PrinterNameOnly("HP LaserJet on LPT1:"), "HP LaserJet");
    EXPECT_EQ(PrinterNameOnly("Soubor PDF"), "Soubor PDF");
    std::string name = "LPT2";
    SelectWindowsPrinter(name, 255);
    EXPECT_EQ(name, "LPT2");
    name = "Soubor PDF";
    // The second argument limits the length of the name handed back: ten characters cut to 6 leave
    // "Soubor".
    SelectWindowsPrinter(name, 6);
    EXPECT_EQ(name, "Soubor");
}

}  // namespace
}  // namespace kavlen
