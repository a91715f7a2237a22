#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "base/code_page_literal.h"
#include "print/print_channel.h"
#include "print/print_test_fixture.h"
#include "print/windows_printer.h"

extern char** environ;

namespace kavlen {
namespace {

// Runs a program with an argument vector and answers what it wrote.
std::string RunForOutput(std::vector<std::string> args) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return out;
}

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

    std::string text = RunForOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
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

    std::string info = RunForOutput({"pdfinfo", pdf});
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
