#pragma once
// A station for the document print tests: the firm of the document tests,
// port LPT1 written to a file, the printer of every document kind chosen in
// DokumPRN.INI, the text blocks of KAVLEN.RES written by the test, and
// readers of the port bytes and of a PDF (pdftotext, pdftoppm).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "print/channel/czech_printer.h"
#include "print/channel/document_printers.h"
#include "print/channel/hardware_file.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"

namespace kavlen::testing {

// KAVLEN.RES bytes: a directory offset, the blocks' lines, the directory.
inline std::string TextBlockFileBytes(
    const std::vector<std::pair<int, std::vector<std::string>>>& blocks) {
    std::string body, directory;
    for (const auto& [number, lines] : blocks) {
        const auto offset = static_cast<std::uint32_t>(4 + body.size());
        for (const std::string& line : lines) {
            body += static_cast<char>(line.size());
            body += line;
        }
        const char entry[8] = {static_cast<char>(number & 0xFF),
                               static_cast<char>(number >> 8),
                               0,
                               0,
                               static_cast<char>(offset & 0xFF),
                               static_cast<char>((offset >> 8) & 0xFF),
                               static_cast<char>((offset >> 16) & 0xFF),
                               static_cast<char>(offset >> 24)};
        directory.append(entry, 8);
    }
    const auto d = static_cast<std::uint32_t>(4 + body.size());
    const char head[4] = {static_cast<char>(d & 0xFF), static_cast<char>((d >> 8) & 0xFF),
                          static_cast<char>((d >> 16) & 0xFF), static_cast<char>(d >> 24)};
    return std::string(head, 4) + body + directory;
}

// A text of `width` blanks with the texts laid at their 1-based columns.
inline std::string Laid(int width, const std::vector<std::pair<int, std::string>>& texts) {
    std::string line(static_cast<std::size_t>(width), ' ');
    for (const auto& [column, text] : texts)
        line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return line;
}

inline std::string ReadBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string PdfText(const std::string& pdf) {
    return ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
}

// A page of a PDF as a grey-scale image at the resolution: width, height, pixels.
struct GreyImage {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    unsigned char At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};
inline GreyImage PdfPageImage(const std::string& pdf, const std::string& stem, int dpi) {
    ProgramOutput({"pdftoppm", "-gray", "-r", std::to_string(dpi), "-f", "1", "-l", "1",
                   "-singlefile", pdf, stem});
    const std::string bytes = ReadBytes(stem + ".pgm");
    GreyImage image;
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image.width >> image.height >> maxValue;
    in.get();
    const auto size =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(size);
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(size));
    return image;
}

class StockPrintTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        std::filesystem::create_directories(File("config/kavlen"));
        std::ofstream(File("config/kavlen/station.ini"), std::ios::binary)
            << "[Ports]\nLPT1=" << PortFile() << "\n";
        ResetPrintStation();
        SelectPdfPrinter(PdfFile());
    }
    void TearDown() override {
        ClosePrintOutput();
        SetPrinterSetup(DefaultPrinterSetup());
        unsetenv("XDG_CONFIG_HOME");
        DocumentTest::TearDown();
    }

    std::string PortFile() const { return File("lpt1.prn"); }
    std::string PdfFile() const { return File("doklad.pdf"); }
    std::string PortBytes() const { return ReadBytes(PortFile()); }
    // Every kind on one printer ("LPT1" or the PDF printer) with the mode.
    void UsePrinter(const std::string& printer, int mode = 0) const {
        std::ofstream out(File("PRG/DokumPRN.INI"), std::ios::binary | std::ios::trunc);
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8})
            out << DocumentKindName(kind) << "=" << printer << "," << mode << "\r\n";
    }
    void WriteTextBlocks(
        const std::vector<std::pair<int, std::vector<std::string>>>& blocks) const {
        std::ofstream(File("PRG/KAVLEN.RES"), std::ios::binary) << TextBlockFileBytes(blocks);
    }

    MessageBoxScript boxes_;
};

}  // namespace kavlen::testing
