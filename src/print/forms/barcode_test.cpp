#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "print/channel/windows_printer.h"
#include "print/forms/barcode.h"
#include "print/forms/form_printer_test_support.h"

namespace kavlen {
namespace {

using testing::FindWord;
using testing::ProgramOutput;

// The modules zint makes for an EAN-13 (its dump is the row of modules as
// hexadecimal bytes, first module in the highest bit).
std::string ZintModules(const std::string& code) {
    const std::string dump = ProgramOutput({"zint", "-b", "13", "-d", code, "--dump"});
    std::string bits;
    for (std::size_t at = 0; at + 1 < dump.size(); ++at) {
        if (!std::isxdigit(static_cast<unsigned char>(dump[at])) ||
            !std::isxdigit(static_cast<unsigned char>(dump[at + 1])))
            continue;
        const int byte = std::stoi(dump.substr(at, 2), nullptr, 16);
        for (int bit = 7; bit >= 0; --bit) bits += ((byte >> bit) & 1) != 0 ? '1' : '0';
        ++at;
    }
    return bits.substr(0, 95);
}

using BarcodeTest = FormPdfTest;

TEST_F(BarcodeTest, ModulesFollowTheNumberSetsAsZintDoes) {
    const char* codes[] = {"5901234123457", "8595001234568", "0012345678905", "4006381333931",
                           "9780201379624"};
    for (const char* code : codes) {
        const std::string ours = Ean13Modules(code);
        ASSERT_EQ(ours.size(), 95u) << code;
        EXPECT_EQ(ours, ZintModules(code)) << code;
    }
    // Leading digit 8: the left half takes the sets A B A B B A.
    const std::string eight = Ean13Modules("8595001234568");
    EXPECT_EQ(eight.substr(3, 7), "0110001");      // 5 from set A
    EXPECT_EQ(eight.substr(10, 7), "0010111");     // 9 from set B
    EXPECT_EQ(eight.substr(17, 7), "0110001");     // 5 from set A
    EXPECT_EQ(eight.substr(24, 7), "0100111");     // 0 from set B
    EXPECT_EQ(eight.substr(31, 7), "0100111");     // 0 from set B
    EXPECT_EQ(eight.substr(38, 7), "0011001");     // 1 from set A
    EXPECT_EQ(Ean13Modules("590123412345"), "");   // too short
    EXPECT_EQ(Ean13Modules("59012341234a7"), "");  // not digits
    EXPECT_EQ(Ean13Modules("59012341234578"), Ean13Modules("5901234123457"));
}

TEST_F(BarcodeTest, CheckDigitsOfKnownCodes) {
    struct Case {
        const char* twelve;
        char check;
    } cases[] = {{"590123412345", '7'}, {"400638133393", '1'}, {"978020137962", '4'},
                 {"000000000000", '0'}, {"859500123456", '8'}, {"123456789012", '8'}};
    for (const Case& c : cases) EXPECT_EQ(Ean13CheckDigit(c.twelve), c.check) << c.twelve;
}

TEST_F(BarcodeTest, PrintedSymbolsReadBackAndStandInLabelLines) {
    const std::vector<std::string> codes = {"5901234123457", "8595001234568", "0012345678905"};
    std::vector<PrintRect> rects;
    BarcodeBeginPage(150, 150, 500, 200);
    const std::uint16_t perPage = LabelsPerPage;
    PrintEan13("590123412345",
               [&](const PrintRect& r) { rects.push_back(r); });  // 12 characters: nothing
    EXPECT_TRUE(rects.empty());
    for (const std::string& code : codes)
        PrintEan13(code + "99", [&](const PrintRect& r) { rects.push_back(r); });
    BarcodeEndPage();
    EXPECT_FALSE(CurrentPrinterDevice().JobActive());

    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(ModuleWidth, 5);
    const std::int32_t digitHeight = rects[0].bottom - rects[0].top - BarHeight;
    EXPECT_GT(digitHeight, 0);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].left, 150);
        EXPECT_EQ(rects[i].right, 150 + 475);  // 95 modules of 5; 25 of the 500 left over
        EXPECT_EQ(rects[i].top, 150 + static_cast<std::int32_t>(i) * (2 * digitHeight + 200));
    }
    // The labels of a page were counted with the digits of these symbols.
    QPrinter& printer = CurrentQPrinter();
    const auto pageHeight =
        static_cast<std::int32_t>(std::lround(printer.height() * 254.0 / printer.logicalDpiY()));
    EXPECT_EQ(perPage, (pageHeight - 150) / (2 * digitHeight + 200));

    // Every symbol decodes to its thirteen digits, in order down the page.
    const auto page = Render();
    std::vector<std::string> decoded;
    std::istringstream lines(ProgramOutput(
        {"zbarimg", "--raw", "-q", "-Sdisable", "-Sean13.enable", tmp_.File("page.pgm")}));
    for (std::string line; std::getline(lines, line);) decoded.push_back(line);
    std::sort(decoded.begin(), decoded.end());
    std::vector<std::string> expected = codes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decoded, expected);
    // The printed modules are the ones zint makes.
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string printed;
        for (int m = 0; m < 95; ++m)
            printed += page.Dark(150 + 5 * m + 2.5, rects[i].top + 100) ? '1' : '0';
        EXPECT_EQ(printed, ZintModules(codes[i])) << codes[i];
        // Guards reach below the bars, between the digit groups; other bars
        // stop at the bar height, above the digits.
        for (int m = 0; m < 95; ++m) {
            if (printed[static_cast<std::size_t>(m)] != '1') continue;
            const bool guard = m < 3 || (m >= 45 && m < 50) || m >= 92;
            EXPECT_EQ(page.Dark(150 + 5 * m + 2.5, rects[i].top + 202), guard)
                << codes[i] << " " << m;
        }
    }
    // The digits: the leading one in front of the symbol, the two groups of
    // six under the bars.
    const auto words = testing::PdfWords(pdf_);
    const auto* lead = FindWord(words, "5");
    const auto* left = FindWord(words, "901234");
    const auto* right = FindWord(words, "123457");
    ASSERT_TRUE(lead && left && right);
    EXPECT_LT(lead->right, 150 + 1);
    EXPECT_NEAR(left->left, 150 + 3 * 5, 5);
    EXPECT_NEAR(right->left, 150 + 50 * 5, 5);
    EXPECT_NEAR(left->right - left->left, 42 * 5, 8);  // six digits span 42 modules
    EXPECT_GT(left->top, 150 + 200);
    EXPECT_LT(left->bottom, 150 + 200 + digitHeight + digitHeight / 10 + 3);
}

TEST_F(BarcodeTest, APageTooShortForALabelStillHoldsOne) {
    BarcodeBeginPage(150, 30000, 500, 200);
    EXPECT_EQ(LabelsPerPage, 1);
    BarcodeEndPage();
}

// The caller divides the label count by the labels per page: a page whose job
// could not begin must not leave it at 0, the value before the first page.
TEST_F(BarcodeTest, APageWhoseJobCannotBeginStillCountsOneLabel) {
    SelectPdfPrinter(tmp_.File("missing/folder/labels.pdf"));
    LabelsPerPage = 0;
    BarcodeBeginPage(150, 150, 500, 200);
    EXPECT_FALSE(CurrentPrinterDevice().JobActive());
    EXPECT_GE(LabelsPerPage, 1);
    PrintEan13("5901234123457", nullptr);  // nothing to draw on, and no crash
    BarcodeEndPage();
}

}  // namespace
}  // namespace kavlen
