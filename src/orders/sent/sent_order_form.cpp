/*
 * Prints one sent order as a paged form, either to a printer or to a text file.
 * PrintSentOrderRecord loads the order's lines into the shared SentOrderLines list, reads the
 * supplier, opens the output and hands over to OrderForm, which writes page headers, table rows
 * and the footer. The form's lines go through one output routine that adapts the frame characters
 * to the target. The table width follows from the chosen columns, and the page breaks rest on a
 * count of the lines used. The shared list is freed again at the end, so a list that was loaded
 * before the call is gone afterwards.
 */
#include "orders/sent/sent_order_form.h"

#include <algorithm>

#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_lines.h"
#include "orders/sent/sent_order_lines.h"
#include "orders/sent/sent_orders.h"
#include "partners/partner_record.h"
#include "partners/partner_register.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::uint16_t OrderFormColumns() {
    return static_cast<std::uint16_t>(ParamRecord().switches5566[kSwitch5580]);
}

namespace {

// The item-code column: the product-code mask without blanks, and a blank.
int ItemCodeColumnWidth() {
    std::string mask = ItemKeyConfig.productCodeMask;
    // A mask "99 999" gives 5 characters and a width of 6. OrderFormWidth and the table cells both
    // take the width from here, so the frame and the rows agree.
    std::erase(mask, ' ');
    return static_cast<int>(mask.size()) + 1;
}

// Chosen once per print. It decides what Out does with frame characters and whether print
// positions and rectangles are used at all.
enum class FormOutput { kWindowsPrinter, kPort, kFile };

// Frame characters of the file code page and their ASCII in a text file.
char AsciiOfFrame(unsigned char c) {
    // The codes are bytes of the stored code page, so the lookup must come before any conversion.
    // A result of 0 means the byte is not a frame character and stays as it is.
    switch (c) {
        case 0xC4:
        case 0xDA:
        case 0xBF:
        case 0xC0:
        case 0xD9:
            return '-';  // ─ ┌ ┐ └ ┘
        case 0xB3:
        case 0xBA:
            return 'I';  // │ ║
        case 0xCD:
        case 0xC9:
        case 0xBB:
        case 0xC8:
        case 0xBC:
        case 0xCC:
        case 0xB9:
            return '=';  // ═ ╔ ╗ ╚ ╝ ╠ ╣
        default:
            return 0;
    }
}

std::string Repeat(std::string_view piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

std::string Fit(std::string_view text, int width) {
    // Cuts or pads to exactly `width` bytes: "abc" in 5 becomes "abc" and two blanks. A negative
    // width counts as 0, which keeps the cast to an unsigned size from turning it into a huge one.
    std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
    out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return out;
}

// Lays out the form for one order. The lines come from the global SentOrderLines, which must be
// loaded, and supplier_ must be set before Print is called.
class OrderForm {
public:
    OrderForm(const SentOrderRecord& order, FormOutput output) : order_(order), output_(output) {
        columns_ = OrderFormColumns();
        width_ = OrderFormWidth(columns_);
    }

    void Print() {
        PageHeader();
        TableHead();
        int printed = 0;
        SentOrderLineRecord line{};
        for (std::int32_t i = 0; i < SentOrderLines->LineCount(); ++i) {
            SentOrderLines->ReadLine(i, line);
            // The line of a set is left out of the table. As ItemText is what adds to the totals,
            // a skipped line does not count in them either.
            if (!IsSentNoteLine(line) && IsSetsGroupItem(line.item.View(), line.warehouse))
                continue;
            // Keeps 16 lines free: one for the table's bottom and 15 for the footer. With a
            // PageLength of 66 and 19 lines used by header and head on a Windows printer, the
            // break comes after 31 rows (66 - 50 = 16). Requiring a printed row first stops a very
            // short page from breaking again and again without output.
            if (printed > 0 && PageLength - used_ <= 16) {
                TableBottom();
                PrintNewPage();
                // Must be reset before the header and the table head, because both add their own
                // lines to it.
                used_ = 0;
                PageHeader();
                TableHead();
                printed = 0;
            }
            // A row's text has to be width_ - 3 characters long, since Row adds a border and a
            // blank on the left and a border on the right.
            Row(IsSentNoteLine(line) ? Fit(SentNoteText(line), width_ - 3) : ItemText(line));
            ++printed;
        }
        TableBottom();
        Footer();
    }

private:
    static constexpr std::string_view kFrameV = "\xB3";
    static constexpr std::string_view kFrameH = "\xC4";

    bool Graphic() const { return output_ == FormOutput::kWindowsPrinter; }

    // Every line of the form passes here (stored text).
    void Out(std::string_view stored) {
        std::string text(stored);
        // Each frame byte is exchanged for exactly one character, so the columns stay aligned. A
        // port printer matches neither branch and receives the original bytes.
        for (char& c : text) {
            const char ascii = AsciiOfFrame(static_cast<unsigned char>(c));
            if (!ascii) continue;
            if (output_ == FormOutput::kWindowsPrinter)
                c = ' ';
            else if (output_ == FormOutput::kFile)
                c = ascii;
        }
        PrintLine(output_ == FormOutput::kFile ? ConvertCP(text, FileCodePage, 2)
                                               : FileToScreen(text));
    }

    void Position(std::int32_t& x, std::int32_t& y) {
        // Text outputs report 0 for both, so callers may take differences without asking what kind
        // of output is open.
        x = y = 0;
        if (Graphic()) GetPrintPosition(x, y);
    }

    // A rectangle around the columns first..last of the lines from `top`
    // (a print position) to the line before the current one.
    void Frame(std::int32_t top, int first, int last, std::int32_t penWidth) {
        if (!Graphic()) return;
        std::int32_t x = 0, bottom = 0;
        // The current position is the line after the framed block, so Frame must be called
        // directly after the block's last line and while the font of that block is still set, as
        // the width of "X" is taken from it.
        GetPrintPosition(x, bottom);
        PrinterDevice& device = CurrentPrinterDevice();
        const std::int32_t cw = device.TextWidth("X");
        const std::int32_t lh = lineHeight_ > 0 ? lineHeight_ : 1;
        // Strokes run through the middle of a character cell. With a cell 10 wide, columns 0 to 34
        // give x = 5 and x = 345; with a line height of 20, a block from 100 to 200 gets its edges
        // at 110 and 190.
        const std::int32_t left = first * cw + cw / 2, right = last * cw + cw / 2;
        const std::int32_t upper = top + lh / 2, lower = bottom - lh / 2;
        device.DrawLine(left, upper, right, upper, penWidth);
        device.DrawLine(right, upper, right, lower, penWidth);
        device.DrawLine(right, lower, left, lower, penWidth);
        device.DrawLine(left, lower, left, upper, penWidth);
    }

    void PageHeader() {
        ++page_;
        std::int32_t x = 0, y0 = 0, y1 = 0;
        if (Graphic()) SetLSTFont(266);
        Position(x, y0);
        Out(Spaces(20) + "Objednací list číslo : "_kam.str() + order_.key.Str());
        Position(x, y1);
        // The line height is measured as the advance made by printing the title. Frame needs it to
        // centre the horizontal strokes.
        lineHeight_ = y1 - y0;
        if (Graphic()) {
            SetLSTFont(0x6000);
            SetLSTFont(18);
        }
        Out("");
        Out("  Odběratel:"_kam.str() + Spaces(29) +
            "Dodavatel:                      List:" + IntToStrWidth(page_, 2));
        std::int32_t top = 0;
        // Remembers where the boxes begin, before their top line is put out; both Frame calls
        // below start there.
        Position(x, top);
        if (Graphic() && y1 > y0) lineHeight_ = y1 - y0;
        Out("\xDA" + Repeat(kFrameH, 32) + "\xBF" + Spaces(5) + "\xDA" + Repeat(kFrameH, 39) +
            "\xBF");
        const std::string supplierLines[4] = {supplier_.registeredName.Str(),
                                              supplier_.further1.Str(), supplier_.further2.Str(),
                                              supplier_.street.Str()};
        // The firm's headings are converted from the screen code page because Out expects stored
        // text. Each left cell is 30 characters and each right cell 37 (here 7 + 30), which
        // matches the 32 and 39 dashes of the frame once the inner blanks are added.
        for (int i = 0; i < 4; ++i)
            Out(BoxLine(Fit(ConvertCP(ParamValues.firmHeadings[static_cast<std::size_t>(i)],
                                      ScreenCodePage, FileCodePage),
                            30),
                        Spaces(7) + Fit(supplierLines[i], 30)));
        // Zero padding to five digits guarantees that position 3 exists: 11000 prints as "110 00"
        // and 1234 as "012 34".
        std::string postal = IntToStrZero(supplier_.postcode, 5);
        postal.insert(3, " ");
        Out(BoxLine(Spaces(30), postal + " " + Fit(supplier_.place.View(), 30)));
        Out(BoxLine(Spaces(30), Spaces(37)));
        Out(BoxLine("IČO: "_kam.str() + Fit(ParamValues.firmId, 25),
                    "IČO: "_kam.str() + Fit(supplier_.companyNumber.View(), 32)));
        // Both tax numbers are formed for the order's issue date, not for the day of printing.
        Out(BoxLine("DIČ: "_kam.str() +
                        Fit(VatIdForDate(ParamValues.firmTaxNumber, "CZ", order_.issued), 25),
                    "DIČ: "_kam.str() +
                        Fit(PartnerVatIdText(supplier_.country.View(), supplier_.vatNumber.View(),
                                             supplier_.taxOffice, order_.issued),
                            28) +
                        Spaces(4)));
        Out("\xC0" + Repeat(kFrameH, 32) + "\xD9" + Spaces(5) + "\xC0" + Repeat(kFrameH, 39) +
            "\xD9");
        Frame(top, 0, 34, 1);
        Frame(top, 39, 80, 1);
        Out("");
        Out("");
        // The same 15 and 14 stand in OrderWouldOverflowPage, so a change to the header has to be
        // carried over there.
        used_ += Graphic() ? 15 : 14;
    }

    static std::string BoxLine(const std::string& left, const std::string& right) {
        return "\xB3 " + left + " \xB3     \xB3 " + right + " \xB3";
    }

    void TableHead() {
        // Tables up to 80 characters use font 1, 81 to 95 font 2, wider ones font 5. With all four
        // columns and an item code column of 11 the width is 45 + 11 + 11 + 8 + 11 = 86, hence
        // font 2.
        if (Graphic()) SetLSTFont(width_ >= 96 ? 5 : width_ < 81 ? 1 : 2);
        std::string head1, head2;
        // The heading cells must have the widths that OrderFormWidth adds up and ItemText fills:
        // the code column, 31 for the name, 11 for the unit, 11 for the quantity, 8 for the tax
        // rate and 11 for the price.
        if (columns_ & kFormItemCode) {
            const int w = ItemCodeWidth();
            head1 += Spaces(w);
            head2 += Fit("Číslo zboží"_kam, w);
        }
        head1 += Spaces(31);
        head2 += Fit("Název zboží"_kam, 31);
        if (columns_ & kFormUnit) {
            head1 += Spaces(11);
            head2 += "  jednotka ";
        }
        head1 += Spaces(11);
        head2 += "  množství "_kam.str();
        if (columns_ & kFormVatRate) {
            head1 += " sazba  ";
            head2 += "   DPH  ";
        }
        if (columns_ & kFormUnitPrice) {
            head1 += " jedn.cena ";
            head2 += "   bez DPH ";
        }
        std::int32_t x = 0;
        Position(x, headTop_);
        Out("\xC9" + Repeat("\xCD", width_ - 2) + "\xBB");
        Out("\xBA " + head1 + "\xBA");
        Out("\xBA " + head2 + "\xBA");
        Out("\xCC" + Repeat("\xCD", width_ - 2) + "\xB9");
        Frame(headTop_, 0, width_, 2);
        // The body starts below the head. TableBottom draws its rectangle from this position,
        // which is taken anew on each page.
        Position(x, bodyTop_);
        used_ += 4;
    }

    void TableBottom() {
        Out("\xC8" + Repeat("\xCD", width_ - 2) + "\xBC");
        Frame(bodyTop_, 0, width_, 2);
        ++used_;
        // Tables wider than 80 were set in another font, so the font is switched again for what
        // follows. This has to wait until Frame has measured with the table's font.
        if (Graphic() && width_ > 80) SetLSTFont(0x1002);
    }

    void Row(const std::string& text) {
        Out("\xBA " + text + "\xBA");
        ++used_;
    }

    static int ItemCodeWidth() { return ItemCodeColumnWidth(); }

    // Builds one row and, as a side effect, adds the line to value_ and boxes_. It must therefore
    // run exactly once per printed line, and before Footer.
    std::string ItemText(const SentOrderLineRecord& line) {
        StockCardRecord card{};
        // The lookup leaves its result in the shared CardFile->Card, so it is copied before later
        // calls can replace it. Without a card the zeroed record is used and the name stays blank.
        if (ReadLineCard(line.warehouse, line.item.View())) card = CardFile->Card;
        const bool second = line.secondUnit == 1;
        std::string text;
        if (columns_ & kFormItemCode) {
            std::string key = ItemKeyText(line.item.View());
            // With this storage setting the first two characters of the key are not printed:
            // "01ABC" appears as "ABC".
            if (MaterialGroupStorage() == 1 && key.size() > 2) key = key.substr(2);
            text +=
                Fit(FormatJkpovCode(Fit(key, 15), ItemCodeWidth() - 1), ItemCodeWidth() - 1) + " ";
        }
        text += Fit(card.name.View(), 30) + " ";
        if (columns_ & kFormUnit)
            text += Fit(UnitOfMeasureName(second ? card.secondUnit : card.unit), 10) + " ";
        const double quantity = line.quantity.ToDouble();
        text += RealToStr(quantity, 10, 2) + " ";
        // The rate is looked up for the working period, packed as month * 100 + year: March 2026
        // is 326. The cell is 6 digits and "% ", 8 characters in all.
        if (columns_ & kFormVatRate)
            text += RealToStr(VatRateForPeriod(card.vatCode,
                                               WorkingPeriod.Month * 100 + WorkingPeriod.Year2),
                              6, 0) +
                    "% ";
        // A line without a price takes the average price of its card.
        double price = IsZeroAmount(line.price.ToDouble()) ? card.averagePrice.ToDouble()
                                                           : line.price.ToDouble();
        // The price is per base unit, so for a second unit it is multiplied by the card's
        // coefficient. With price 10, coefficient 12 and quantity 2, the row shows 120.00 and adds
        // 240 to the total.
        if (second) price *= card.coefficient.ToDouble();
        if (columns_ & kFormUnitPrice) text += RealToStr(price, 10, 2) + " ";
        value_ += quantity * price;
        if (second) boxes_ += quantity;
        return Fit(text, width_ - 3);
    }

    void Footer() {
        if (columns_ & kFormUnitPrice)
            Out(Fit("  Objednávka CELKEM"_kam, width_ - 14) + RealToStr(value_, 12, 2));
        if (OrderBoxTotals()) Out(Fit("  Krabice    CELKEM", 23) + RealToStr(boxes_, 12, 2));
        Out("");
        Out("Termín dodání: "_kam.str() + DateNumToText(order_.delivery, 3));
        Out("Místo určení : "_kam.str() + order_.place.Str());
        Out("Doprava      : " + order_.transport.Str());
        Out("");
        const bool loaded = BankAccounts != nullptr;
        // Accounts already loaded by someone else are used and left in place; those loaded here
        // are freed below.
        if (!loaded) LoadBankAccounts();
        std::string account = BankAccountText(order_.bankAccount);
        std::erase(account, ' ');
        Out("Bankovní spojení: "_kam.str() + BankAccountName(order_.bankAccount) + Spaces(5) +
            "Číslo účtu: "_kam.str() + account);
        if (!loaded) FreeBankAccounts();
        Out("");
        Out("Vyřizuje: "_kam.str() + order_.handledBy.Str());
        Out("");
        Out("");
        Out("V " + ParamRecord().town.Str() + " dne " + DateNumToText(order_.issued, 3));
        Out("");
        Out(Spaces(45) + std::string(32, '_'));
        Out(Spaces(54) + "razítko a podpis"_kam.str());
        used_ += 15;
    }

public:
    // Filled by the caller between construction and Print; PageHeader reads it on every page.
    PartnerRecord supplier_{};

private:
    // Held by reference, so the order must outlive the form.
    const SentOrderRecord& order_;
    FormOutput output_;
    std::uint16_t columns_ = 0;
    int width_ = 45;
    int page_ = 0;
    int used_ = 0;
    // These run on over page breaks, unlike used_, because the footer is printed once for the
    // whole order.
    double value_ = 0, boxes_ = 0;
    std::int32_t lineHeight_ = 0, headTop_ = 0, bodyTop_ = 0;
};

// [Global] TISKOBJO_FD of the firm's KAVLEN.INI, as written (at most 40).
bool OrderFormFileName(std::string& name) {
    // The first matching key wins. Without one, `name` stays as it was and the result is false, so
    // the user is not asked about a file.
    for (const auto& [key, value] : ReadIniEntries(ProgramIniFileName(), "Global")) {
        if (key != "TISKOBJO_FD") continue;
        name = value.substr(0, 40);
        return true;
    }
    return false;
}

}  // namespace

bool OrderWouldOverflowPage(std::int32_t entries, int extra, bool windowsPrinter) {
    const int header = windowsPrinter ? 15 : 14;
    // With a PageLength of 66 on a Windows printer the right side is 66 - 15 - 4 - 15 - 1 = 31, so
    // 32 entries and no extra lines already give true. The subtracted 1 on the left is the blank
    // entry.
    return entries + extra - 1 >= static_cast<int>(PageLength) - header - 4 - 15 - 1;
}

int OrderFormWidth(std::uint16_t columns) {
    // Name, quantity and the three border characters are present in any form. Unit and unit price
    // together give 45 + 11 + 11 = 67.
    int width = 31 + 11 + 3;
    if (columns & kFormItemCode) width += ItemCodeColumnWidth();
    if (columns & kFormUnit) width += 11;
    if (columns & kFormVatRate) width += 8;
    if (columns & kFormUnitPrice) width += 11;
    return width;
}

void PrintSentOrderRecord(const SentOrderRecord& order) {
    std::string fileName = "A:Objedn.Txt";
    const bool toFile =
        OrderFormFileName(fileName) && AskYesNo("Zapsat objednávku na "_kam.str() + fileName);
    // Replaces whatever list SentOrderLines held. From here on every way out has to free it, which
    // is why both failed openings do so before returning.
    LoadSentOrderLines(order);
    PartnerRecord supplier{};
    ReadPartner(order.partner, supplier);
    FormOutput output = FormOutput::kFile;
    if (toFile) {
        if (OpenFileOutput(fileName) != 0) {
            FreeSentOrderLines();
            return;
        }
    } else {
        if (!OpenDocumentPrinter(6, "Objednávka "_kam.str() + order.key.Str())) {
            FreeSentOrderLines();
            return;
        }
        // The kind of printer is asked after the printer has been opened, so it describes the one
        // this document goes to.
        output = IsGraphicPrinter() ? FormOutput::kWindowsPrinter : FormOutput::kPort;
        SetLSTFont(18);
    }
    try {
        OrderForm form(order, output);
        form.supplier_ = supplier;
        form.Print();
        ClosePrintOutput();
    } catch (const EInOutError& error) {
        // Closing is part of the guarded block and may itself fail, so the output is closed here
        // only if it is still open.
        ShowIOError(error.FileName(), error.ErrorCode());
        if (PrintOutputOpen()) ClosePrintOutput();
    }
    FreeSentOrderLines();
}

void PrintSentOrder(TObjednavkyO& orders, std::int32_t index) {
    if (index < 0 || index >= orders.Count()) return;
    SentOrderRecord order{};
    // An entry that is out of range or cannot be read prints nothing, without a message.
    if (!orders.FindRecord(index, &order)) return;
    PrintSentOrderRecord(order);
}

}  // namespace kavlen
