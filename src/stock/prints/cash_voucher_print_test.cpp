/*
 * Prints vouchers to a PDF and checks them in two ways: by the text extracted from the page and by
 * counting dark pixels where the amounts belong. The fixture's Print fills the blocks, opens the
 * output and returns the extracted text, while PdfFile gives the same print to the image check.
 * The amount text is also tested on its own, without a printer.
 */
#include "stock/prints/cash_voucher_print.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>

#include <string>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "stock/prints/stock_print_test_support.h"

namespace kavlen {
namespace {

class CashVoucherTest : public testing::StockPrintTest {
protected:
    // One voucher to the PDF printer; the text pdftotext reads from it.
    std::string Print(double rate, double total, const std::string& payeeVatId = "") {
        CashVoucherTexts texts{};
        texts.payee1 = "Jan Novak";
        texts.payee2 = "Hlavni 5, Brno";
        texts.purpose = "Nakup druhotnych surovin";
        texts.payeeVatId = payeeVatId;
        CashVoucherFirm firm{};
        firm.lines[0] = "Nova firma s.r.o.";
        firm.lines[1] = "Hlavni 1";
        firm.lines[2] = "Praha";
        firm.id = "12345678";
        firm.vatId = "CZ12345678";
        // PrintCashVoucher draws on an output that is already open and closes it itself, so each
        // call of Print has to open a new one.
        EXPECT_EQ(OpenWindowsPrinterOutput("Pokladni doklad"), 0);
        PrintCashVoucher(kExpenseVoucher, 31, EncodeDateNum(5, 3, 2026), 0, false, texts, firm,
                         rate, total);
        return testing::PdfText(PdfFile());
    }
};

TEST_F(CashVoucherTest, AmountTextHasAThousandsBlankAndIsEmptyForZero) {
    EXPECT_EQ(CashVoucherAmountText(1234.5), "   1 234.50");
    EXPECT_EQ(CashVoucherAmountText(121), "     121.00");
    // A value this small gives an empty text, not a rounded "0.01" or "0.00".
    EXPECT_EQ(CashVoucherAmountText(0.005), "");
    EXPECT_EQ(CashVoucherAmountText(1234567.89), "1234 567.89");
}

// Dark pixels inside a rectangle of the page image (0.1 mm from the corner of
// the printable area, which the page's margins move on the image).
int DarkPixels(const testing::GreyImage& image, int dpi, int left, int top, int right, int bottom) {
    // The margins are read from the current printer in millimetres and multiplied by 10 to match
    // the tenths used for the rectangle.
    const QMarginsF margins = CurrentQPrinter().pageLayout().margins(QPageLayout::Millimeter);
    // An inch is 254 tenths of a millimetre: at 150 dpi a position of 1270 becomes pixel 750.
    auto px = [dpi](double tenths) { return static_cast<int>(tenths * dpi / 254.0); };
    const double dx = margins.left() * 10, dy = margins.top() * 10;
    int count = 0;
    // Three pixels are left out on each side, which allows for rounding at the cell's edge. The
    // grey fill of 0xC0 is 192 and stays above the limit of 100, so only the printed characters
    // count.
    for (int y = px(top + dy) + 3; y < px(bottom + dy) - 3; ++y)
        for (int x = px(left + dx) + 3; x < px(right + dx) - 3; ++x) count += image.At(x, y) < 100;
    return count;
}

TEST_F(CashVoucherTest, ZeroRateFillsOnlyTheTotalCellAndWritesTheAmountInWords) {
    const std::string text = Print(0, 1234.5);
    EXPECT_NE(text.find("VÝDAJOVÝ POKLADNÍ DOKLAD"), std::string::npos) << text;
    EXPECT_NE(text.find("1 234.50"), std::string::npos) << text;
    EXPECT_NE(text.find(CodePageToUtf8(2, AmountInWords(1234.5))), std::string::npos) << text;
    EXPECT_NE(text.find("ze dne 05.03.2026"), std::string::npos) << text;
    const std::size_t payee2 = text.find("Hlavni 5, Brno");
    ASSERT_NE(payee2, std::string::npos);
    // The search stops at the end of the payee's line, because the firm's own "DIČ:" stands
    // elsewhere on the page and would be found otherwise.
    EXPECT_EQ(text.substr(payee2, text.find('\n', payee2) - payee2).find("DIČ"), std::string::npos)
        << "no payee VAT id, no label for it";
    const testing::GreyImage image = testing::PdfPageImage(PdfFile(), File("voucher"), 150);
    // The cells lie at x 910..1280 of the voucher, whose origin is (150, 150).
    EXPECT_GT(DarkPixels(image, 150, 1060, 350, 1430, 410), 30) << "the total in its cell";
    // The base cell spans y 40 to 100 of the voucher, which with the origin of 150 gives 190 to
    // 250; the VAT cell's 120 to 180 gives 270 to 330.
    EXPECT_EQ(DarkPixels(image, 150, 1060, 190, 1430, 250), 0) << "no base";
    EXPECT_EQ(DarkPixels(image, 150, 1060, 270, 1430, 330), 0) << "no VAT";
}

TEST_F(CashVoucherTest, RatesSplitTheTotalAndPrintWithoutTrailingZeros) {
    // A total of 121 at 21 % splits without rounding into 100.00 and 21.00.
    std::string text = Print(21, 121, "CZ7001011234");
    EXPECT_NE(text.find("100.00"), std::string::npos) << text;
    EXPECT_NE(text.find("21.00"), std::string::npos) << text;
    EXPECT_NE(text.find("+ 21 % DPH"), std::string::npos) << text;
    EXPECT_NE(text.find("DIČ: CZ7001011234"), std::string::npos) << text;
    // The first element spells out std::pair and so fixes the element type for the second. The
    // rates cover both endings: 15.00 loses its point with the zeros, 10.50 loses a single zero.
    for (auto [rate, shown] : {std::pair{15.0, "+ 15 % DPH"}, {10.5, "+ 10.5 % DPH"}}) {
        text = Print(rate, 100);
        EXPECT_NE(text.find(shown), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kavlen
