/*
 * Splits a cash amount into base and VAT and draws the vouchers two to a page. PrintCashVoucher
 * prepares the texts once, then repeats the same drawing for each voucher, shifted by y0, the top
 * of its half page. VoucherPage stands between it and the form printer and adds the margin origin,
 * so the layout figures are relative to the voucher. The printer output must be open before the
 * call and is closed at its end, so another print needs it opened again.
 */
#include "stock/prints/cash_voucher_print.h"

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_lines.h"
#include "print/forms/form_printer.h"

namespace kavlen {

namespace {

constexpr std::int32_t kOrigin = 150;
constexpr std::int32_t kGrey = 0xC0C0C0;

// Strips blanks only, at both ends: "  CZ1 " has its first character at 2 and its last at 4, which
// gives a length of 3. A text of blanks comes back empty, which the VAT id test below relies on.
std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// Holds the form by reference, so the form must outlive it. Coordinates passed in are voucher
// positions; kOrigin is added here and must not be added by the caller.
class VoucherPage {
public:
    explicit VoucherPage(TFormPrinter& form) : form_(form) {}

    void Text(std::int32_t x, std::int32_t y, std::string_view text, const TFormFontDef& font) {
        form_.SelectFont(font);
        form_.TextOut(kOrigin + x, kOrigin + y, text);
        form_.RestoreFont();
    }
    // Here x is the right edge. The width is measured in the font the text is drawn with; another
    // font would shift the edge.
    void RightText(std::int32_t x, std::int32_t y, std::string_view text,
                   const TFormFontDef& font) {
        const std::int32_t width = form_.TextWidthOf(font, text);
        Text(x - width, y, text, font);
    }
    void Frame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        form_.DrawFrame({kOrigin + x1, kOrigin + y1, kOrigin + x2, kOrigin + y2}, 0);
    }
    // A grey cell with the value right-aligned in it.
    void ValueCell(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   std::string_view text, const TFormFontDef& font) {
        const PrintRect rect{kOrigin + x1, kOrigin + y1, kOrigin + x2, kOrigin + y2};
        // The fill comes first, as it would otherwise cover the text. An empty text leaves a plain
        // grey cell.
        form_.FillRectColour(rect, kGrey);
        form_.DrawTextCell(font, rect, text, lrAlignRight);
    }
    // Draws dashes of 5 at steps of 15, the last one cut off at the end of the line: from 0 with
    // length 1280 it starts at 1275 and stops at 1280.
    void Dotted(std::int32_t x, std::int32_t y, std::int32_t length) {
        for (std::int32_t at = x; at < x + length; at += 15) {
            form_.MoveTo(kOrigin + at, kOrigin + y);
            form_.LineTo(kOrigin + std::min(at + 5, x + length), kOrigin + y);
        }
    }

private:
    TFormPrinter& form_;
};

}  // namespace

std::string CashVoucherAmountText(double value) {
    if (IsZeroAmount(value)) return {};
    std::string text = RealToStr(value, 10, 2);
    // 1234.5 becomes "   1234.50", ten characters, and the blank goes in at position 4: "   1
    // 234.50". For 121 it only joins the leading blanks, so both texts are 11 characters long.
    // Millions get no second blank: "1234 567.89".
    if (text.size() > 6) text.insert(text.size() - 6, " ");
    return text;
}

void PrintCashVoucher(std::int16_t kind, std::int32_t number, DateNum date, std::int16_t copies,
                      bool askPrinter, const CashVoucherTexts& texts, const CashVoucherFirm& firm,
                      double vatRate, double total) {
    if (askPrinter && !RunPrinterSetup()) return;
    double base = 0, vat = 0;
    std::string rateText = "  ";
    if (vatRate > 0) {
        // The total includes the VAT: 121 at 21 % gives 21 * 121 / 121 = 21.00 and a base of 100.
        // At 15 % a total of 100 gives 13.04 and 86.96. Only the VAT is rounded and the base is
        // the remainder, so the two add up to the total. Without a rate both stay 0 and their
        // cells print empty.
        vat = RoundMoney(static_cast<long double>(vatRate) * total / (100 + vatRate));
        base = total - vat;
        // "21.00" loses its zeros and then the point, "10.50" becomes "10.5". The point stops the
        // loop, so "20.00" ends as "20" and not as "2".
        rateText = RealToStr(vatRate, 5, 2);
        while (!rateText.empty() && rateText.back() == '0') rateText.pop_back();
        if (!rateText.empty() && rateText.back() == '.') rateText.pop_back();
    }
    const std::string title = std::string(kind == kExpenseVoucher ? std::string("VÝDAJOVÝ"_win)
                                                                  : std::string("PŘÍJMOVÝ"_win)) +
                              std::string(" POKLADNÍ DOKLAD"_win);
    TFormPrinter form;
    form.Init(std::string("Výdajový pokladní doklad"_win), 0);
    const TFormFontDef titleFont = MakeArialFontDef(40, kFontBold, 0);
    const TFormFontDef labelFont = MakeArialFontDef(34, 0, 0);
    const TFormFontDef valueFont = MakeArialFontDef(34, kFontBold, 0);
    VoucherPage page(form);
    const std::string words = AmountInWords(total);
    const std::string payeeVatId = Trimmed(texts.payeeVatId.View());
    const std::int32_t halfPage = form.PageHeight / 2;
    // The first voucher is not counted in copies: 0 prints one voucher, 2 prints three.
    for (int voucher = 0; voucher <= copies; ++voucher) {
        // Two vouchers a page.
        if (voucher > 0 && voucher % 2 == 0) CurrentPrinterDevice().NewPage();
        // Even vouchers start at the top and odd ones at half the page height. With copies = 2 the
        // third is back at 0, on the new page.
        const std::int32_t y0 = (voucher % 2) * halfPage;
        // The title lies above y0: for the upper voucher that is -50, which the origin of 150
        // turns into 100.
        page.Text(0, y0 - 10 - 40, title, titleFont);
        page.Text(560, y0 - 10 - 40, std::string("č. "_win) + PadRight(20, IntToStrPlain(number)),
                  valueFont);
        page.Text(910, y0 - 10 - 40, "ze dne " + DateNumToLongText(date), valueFont);
        page.Frame(0, y0, 650, y0 + 280);
        page.Text(20, y0 + 70 - 34, "Firma:", labelFont);
        for (int i = 0; i < 3; ++i)
            page.Text(130, y0 + 70 + 40 * i - 34, FileToScreen(firm.lines[i].View()), valueFont);
        page.Text(20, y0 + 220 - 34, std::string("IČO:"_win), labelFont);
        // Texts from the two blocks pass through FileToScreen, as they come in the file code page;
        // the literals in the code do not.
        page.Text(130, y0 + 220 - 34, FileToScreen(firm.id.View()), valueFont);
        page.Text(20, y0 + 260 - 34, std::string("DIČ:"_win), labelFont);
        page.Text(130, y0 + 260 - 34, FileToScreen(firm.vatId.View()), valueFont);
        // The three labels end at 890, 20 short of the cells at 910, and step down by 80 together
        // with them. A change to one row has to be made in both groups.
        page.RightText(890, y0 + 90 - 34, "Cena bez DPH", labelFont);
        page.RightText(890, y0 + 170 - 34, "  + " + rateText + " % DPH", labelFont);
        page.RightText(890, y0 + 250 - 34, std::string("   Celkem Kč"_win), labelFont);
        page.ValueCell(910, y0 + 40, 1280, y0 + 100, CashVoucherAmountText(base), valueFont);
        page.ValueCell(910, y0 + 120, 1280, y0 + 180, CashVoucherAmountText(vat), valueFont);
        page.ValueCell(910, y0 + 200, 1280, y0 + 260, CashVoucherAmountText(total), valueFont);
        page.Text(0, y0 + 360 - 34, "Slovy", labelFont);
        page.Frame(100, y0 + 310, 1280, y0 + 370);
        page.Text(120, y0 + 325, words, valueFont);
        // From here y is the height of a dotted line and the row's text hangs on it at y - 34, so
        // moving y moves the whole row. The closing line at y0 + 900 is fixed and does not follow.
        std::int32_t y = y0 + 430;
        page.Text(0, y - 34, "Vyplaceno komu", labelFont);
        page.Text(270, y - 34, FileToScreen(Trimmed(texts.payee1.View())), valueFont);
        page.Dotted(260, y, 1020);
        y += 80;
        page.Text(10, y - 34, FileToScreen(Trimmed(texts.payee2.View())), valueFont);
        // Without an id the label is left out too, so the second payee line has the row to itself.
        if (!payeeVatId.empty())
            page.Text(910, y - 34, std::string("DIČ: "_win) + FileToScreen(payeeVatId), valueFont);
        page.Dotted(0, y, 1280);
        y += 80;
        page.Text(0, y - 34, std::string("Účel platby"_win), labelFont);
        page.Text(190, y - 34, FileToScreen(Trimmed(texts.purpose.View())), valueFont);
        page.Dotted(180, y, 1100);
        y += 150;
        page.Text(0, y - 34, "Vydal:", labelFont);
        page.Text(610, y - 34, std::string("Přijal:"_win), labelFont);
        page.Dotted(0, y0 + 900, 1300);
    }
    form.Done();
    ClosePrintOutput();
}

}  // namespace kavlen
