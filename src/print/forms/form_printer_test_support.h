#pragma once
// Reading drawn pages back for the tests: outside programs run with an
// argument vector (pdftotext, pdftoppm, zbarimg, zint), the words of a PDF
// page with their boxes in tenths of a millimetre from the printable area's
// top-left corner, the page rendered one dot per 0.1 mm, and a fixture whose
// current printer writes a PDF file.

#include <QPageLayout>
#include <QPrinter>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "base/text/xml_text.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_printer.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {

// A word of a PDF page, its box in 0.1 mm from the printable area's top left.
struct PdfWord {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;
    double CentreX() const { return (left + right) / 2; }
    double CentreY() const { return (top + bottom) / 2; }
};

// The words of page `page` (1-based) of a PDF that the current printer wrote.
inline std::vector<PdfWord> PdfWords(const std::string& pdf, int page = 1) {
    const std::string html =
        ProgramOutput({"pdftotext", "-bbox", "-enc", "UTF-8", "-f", std::to_string(page), "-l",
                       std::to_string(page), pdf, "-"});
    const QRectF paint = CurrentQPrinter().pageLayout().paintRect(QPageLayout::Point);
    const double unit = 72.0 / 254.0;  // points per 0.1 mm
    std::vector<PdfWord> words;
    static const std::regex word(
        R"rx(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)rx");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        PdfWord w;
        w.left = (std::stod(m[1]) - paint.left()) / unit;
        w.top = (std::stod(m[2]) - paint.top()) / unit;
        w.right = (std::stod(m[3]) - paint.left()) / unit;
        w.bottom = (std::stod(m[4]) - paint.top()) / unit;
        w.text = XmlUnescaped(m[5].str());
        words.push_back(w);
    }
    return words;
}

inline const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text,
                               int occurrence = 0) {
    for (const PdfWord& w : words)
        if (w.text == text && occurrence-- == 0) return &w;
    return nullptr;
}

// A page rendered in grey at 254 dots per inch: one dot per 0.1 mm.
struct RenderedPage {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;  // 0 black .. 255 white, row by row
    double offsetX = 0, offsetY = 0;  // printable area's top left, in dots
    // The grey of the dot at (x, y) in 0.1 mm from the printable area's top left.
    int At(double x, double y) const {
        const int col = static_cast<int>(x + offsetX), row = static_cast<int>(y + offsetY);
        if (col < 0 || row < 0 || col >= width || row >= height) return 255;
        return grey[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(col)];
    }
    bool Dark(double x, double y) const { return At(x, y) < 128; }
    // The ink met on a cut across a line: from (x, y) `length` dots along
    // the axis that `vertical` names, each dot counting its darkness (0 to 1).
    // A line of width w crossed at right angles gives about w.
    double InkAcross(double x, double y, bool vertical, int length) const {
        double ink = 0;
        for (int i = 0; i < length; ++i)
            ink += (255 - At(vertical ? x : x + i, vertical ? y + i : y)) / 255.0;
        return ink;
    }
};

// Renders page `page` with pdftoppm into `pgm` (a path without extension gets ".pgm").
inline RenderedPage RenderPdfPage(const std::string& pdf, const std::string& stem, int page = 1) {
    ProgramOutput({"pdftoppm", "-r", "254", "-gray", "-f", std::to_string(page), "-l",
                   std::to_string(page), "-singlefile", pdf, stem});
    RenderedPage result;
    const std::string bytes = ReadFileBytes(stem + ".pgm");
    // "P5\n<width> <height>\n255\n" then the dots.
    std::size_t at = 0;
    auto next = [&]() {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n')) ++at;
        std::size_t end = bytes.find_first_of(" \n", at);
        std::string field = bytes.substr(at, end - at);
        at = end;
        return field;
    };
    if (next() != "P5") return result;
    result.width = std::stoi(next());
    result.height = std::stoi(next());
    next();
    ++at;
    result.grey.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    if (result.grey.size() <
        static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height))
        result.width = result.height = 0;
    const QRectF paint = CurrentQPrinter().pageLayout().paintRect(QPageLayout::Millimeter);
    result.offsetX = paint.left() * 10;
    result.offsetY = paint.top() * 10;
    return result;
}

}  // namespace kavlen::testing

namespace kavlen {

// Texts stand within this of where they belong (0.1 mm): the PDF keeps
// positions to a hundredth of a point, the font's own rounding adds a little.
constexpr double kNearPdf = 1.0;

// A station whose current printer writes the PDF file pdf_, with the form
// settings at their start values.
class FormPdfTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        pdf_ = tmp_.File("form.pdf");
        SelectPdfPrinter(pdf_);
        FormColourPrinting = false;
        FormCellFillColour = FormFillColour = FormBackgroundColour = kColourWhite;
    }
    testing::RenderedPage Render() { return testing::RenderPdfPage(pdf_, tmp_.File("page")); }

    std::string pdf_;
};

}  // namespace kavlen
