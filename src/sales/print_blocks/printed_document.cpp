/*
 * Turns document records and texts into lines on the open print channel. The list builders fill
 * ItemList or point Items at the caller's list; the geometry methods choose character widths,
 * which the style selectors and line primitives then use. On a graphic printer
 * SetupWindowsGeometry has to run before SetupCondensedGeometry, which measures with the normal
 * width found there. PrintItemTextLine, PrintTextBlock and PrintRegistrationLine count their lines
 * in LineNo; the other line methods leave that to the caller.
 */
#include "sales/print_blocks/printed_document.h"

#include <algorithm>
#include <cstdlib>

#include "base/messages/in_out_error.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_items.h"
#include "sales/print_blocks/invoice_form.h"
#include "sales/print_blocks/printed_item_table.h"
#include "sales/print_blocks/vat_recap_block.h"

namespace kavlen {

namespace {

// The indentation is measured and mostly printed in this style, so its width does not depend on
// the style the previous line ended in.
constexpr std::uint16_t kStyleLineStart = kStyleElite | kStyleCondensedOff;  // 0x1002
constexpr std::size_t kMaxRun = 120;

std::int32_t DeviceTextWidth(std::string_view text) {
    return CurrentPrinterDevice().TextWidth(text);
}

std::string Dashes(std::int32_t n) {
    return RepeatChar('-', n);
}

std::vector<DocumentRecord> RecordsOf(const TSeznamPOL& list) {
    std::vector<DocumentRecord> records;
    records.reserve(list.Items.size());
    for (const TInvoiceLine& item : list.Items) records.push_back(item.record);
    return records;
}

}  // namespace

// The constructor reads this once into Indent, so the form layout must be loaded before the
// document object is created for its indentation to count.
std::int32_t FormIndent() {
    return IsFormMode() && InvoiceForm.loaded ? InvoiceForm.indent : Ks3ParConfig.leftMargin;
}

// Only the local view is shortened, the setting stays as it is: "AB 12  " gives 5, a blank mask 0.
std::int32_t JkpovMaskLength() {
    std::string_view mask = ItemKeyConfig.productCodeMask;
    while (!mask.empty() && mask.back() == ' ') mask.remove_suffix(1);
    return static_cast<std::int32_t>(mask.size());
}

TPrintedDoc::TPrintedDoc() {
    Indent = FormIndent();
    PrintCurrency = HomeCurrencyLabel;
}

// Sorting is stable, so equal names, codes or shelves keep their incoming order, and an order
// value not handled here leaves the list as passed. Shelf order compares the weight field.
void TPrintedDoc::BuildPrintItems(std::vector<DocumentRecord> items, int order) {
    auto sortBy = [&items](auto less) { std::stable_sort(items.begin(), items.end(), less); };
    if (order == kOrderByName)
        sortBy([](const DocumentRecord& a, const DocumentRecord& b) {
            return CompareCz(a.name.View(), b.name.View(), 0) < 0;
        });
    else if (order == kOrderByCode)
        sortBy([](const DocumentRecord& a, const DocumentRecord& b) {
            return a.item.View() < b.item.View();
        });
    else if (order == kOrderByShelf)
        sortBy(
            [](const DocumentRecord& a, const DocumentRecord& b) { return a.weight < b.weight; });
    ShelfOrder = order == kOrderByShelf;
    ItemList = std::move(items);
    Items = &ItemList;
    ListBorrowed = false;
    // Taken after sorting, from whichever item now comes first; an empty list gives false.
    PricesWithVat = !ItemList.empty() && (ItemList.front().flags & kDocPricesWithVat) != 0;
}

void TPrintedDoc::BuildPrintItems(int order) {
    const TSeznamPOL list(TSeznamPOL::SortedBy{order}, ExpandDocumentList(Header), Header.vatPeriod,
                          Header.revenueAccount, Header.receivablesAccount, Header.ownItems);
    ItemList = RecordsOf(list);
    Items = &ItemList;
    ListBorrowed = false;
    ShelfOrder = order == kOrderByShelf;
    PricesWithVat = !ItemList.empty() && (ItemList.front().flags & kDocPricesWithVat) != 0;
}

// RecordsOf copies the records out while the temporary list still exists. PricesWithVat and
// ShelfOrder keep their earlier values.
void TPrintedDoc::OpenPrintItems() {
    ItemList = RecordsOf(*TSeznamPOL::OfHeader(Header, false));
    Items = &ItemList;
    ListBorrowed = false;
}

void TPrintedDoc::OpenPrintItemsKeyed() {
    ItemList = RecordsOf(*TSeznamPOL::OfHeader(Header, true));
    Items = &ItemList;
    ListBorrowed = false;
}

// Works on a fresh list read from Header, so the list being printed is untouched.
double TPrintedDoc::OldNegativeItemsTotal() const {
    return NegativeOldItemsTotal(RecordsOf(*TSeznamPOL::OfHeader(Header, false)));
}

void TPrintedDoc::PrintRegistrationLine() {
    const auto& sender = InvoiceTexts.senderAddress;
    const std::string text = StripChar('R', ' ', StripChar('R', ' ', sender[0]) + " " + sender[1]);
    if (text.empty()) return;
    PrintNormalLine(std::string(78, '-'));
    PrintNormalLine(std::string(1, kCodeBoldOn) + "Reg.: " + kCodeBoldOff + text);
    LineNo += 2;
}

// Only the address is kept: the caller's vector must outlive the printing or the call of
// FreePrintItems.
void TPrintedDoc::BorrowPrintItems(const std::vector<DocumentRecord>& items) {
    Items = &items;
    ListBorrowed = true;
    PricesWithVat = !items.empty() && (items.front().flags & kDocPricesWithVat) != 0;
}

void TPrintedDoc::FreePrintItems() {
    ItemList.clear();
    Items = nullptr;
}

// Empty hooks: without an override in a derived document the output runs on with no page breaks.
void TPrintedDoc::CheckPageBreak(std::int32_t) {}
void TPrintedDoc::NewPage() {}
std::int32_t TPrintedDoc::PageLines() {
    return PageLength - Ks3ParConfig.bottomMargin;
}

// On a graphic printer this needs NormalCharWidth, which is 0 until SetupWindowsGeometry has run.
void TPrintedDoc::SelectNormalStyle() {
    if (IsGraphicPrinter())
        SetLSTWidth(NormalCharWidth);
    else
        SetLSTFont(kStyleElite | kStyleCondensedOff | kStyleBoldOff);  // 0x5002
}

void TPrintedDoc::SelectCondensedStyle() {
    if (IsGraphicPrinter())
        SetLSTWidth(CondensedCharWidth);
    else
        SetLSTFont(kStylePica | kStyleCondensed);  // 0x0005
}

void TPrintedDoc::SetupWindowsGeometry() {
    SetLSTFont(kStyleLineStart);
    // An out-of-range margin is reset in the shared settings, so later documents see 0 too, and
    // this happens for port printers as well.
    if (Ks3ParConfig.rightMargin > 80) Ks3ParConfig.rightMargin = 0;
    if (!IsGraphicPrinter()) return;
    const std::int32_t free = CurrentPrinterDevice().PageWidthDots() -
                              DeviceTextWidth(Spaces(Indent)) -
                              DeviceTextWidth(Spaces(Ks3ParConfig.rightMargin));
    // Integer division rounds down so that 78 characters fit: 4700 free dots give 60 per
    // character, 4680 in all.
    NormalCharWidth = free / 78;
}

void TPrintedDoc::SetupCondensedGeometry() {
    SelectNormalStyle();
    if (!IsGraphicPrinter()) {
        // Pica condensed and elite take the same width for 111 and 78 characters.
        CondensedPrefix = 0;
        SelectCondensedStyle();
        return;
    }
    // LineWidth must be final before this point. Rounding down can leave room at the right, which
    // CondensedPrefix fills: with 4680 dots and LineWidth 160 a character gets 29 dots, the line
    // takes 4640, and the remaining 40 dots hold one more character.
    const std::int32_t w = DeviceTextWidth(Dashes(78));
    CondensedCharWidth = LineWidth > 0 ? w / LineWidth : 0;
    SelectCondensedStyle();
    const std::int32_t one = DeviceTextWidth("-");
    CondensedPrefix = one > 0 ? (w - DeviceTextWidth(Dashes(LineWidth))) / one : 0;
    // Negative when the device's font comes out wider than asked.
    if (CondensedPrefix < 0) CondensedPrefix = 0;
}

// The sign of n only decides whether the line is ended: -111 draws the same rule as 111 but lets
// the caller add to the line.
void TPrintedDoc::PrintRule(std::int32_t n, bool doubleRule) {
    const bool open = n < 0;
    n = std::abs(n);
    SetLSTFont(kStyleLineStart);
    PrintText(Spaces(Indent));
    SelectNormalStyle();
    // The width of 78 dashes has to be measured while the normal style is still selected, hence
    // before the switch to condensed; it is passed as a negative number to tell it from a
    // character count.
    std::int32_t length = n;
    // A drawn rule longer than a normal line is as long as a normal line.
    if (n > 78 && IsGraphicPrinter()) length = -DeviceTextWidth(Dashes(78));
    if (n > 78) SelectCondensedStyle();
    if (doubleRule)
        PrintDoubleRule(length);
    else
        PrintSingleRule(length);
    SelectNormalStyle();
    if (!open) PrintLine("");
}

void TPrintedDoc::PrintCondensedLine(std::string_view text) {
    // Tells the error message how far the line got; the exception ends here, so printing goes on
    // with the next line.
    int step = 1;
    try {
        SetLSTFont(kStyleLineStart);
        step = 2;
        PrintText(Spaces(Indent));
        step = 3;
        SelectCondensedStyle();
        step = 4;
        const char first = text.empty() ? ' ' : text.front();
        // The prefix repeats a leading '-' or '=', so a ruled line reaches the full width; other
        // texts are shifted by blanks.
        PrintText(RepeatChar(first == '-' || first == '=' ? first : ' ', CondensedPrefix));
        step = 5;
        const std::string screen = FileToScreen(text);
        step = 6;
        PrintLine(screen);
        step = 7;
        SelectNormalStyle();
    } catch (const std::exception&) {
        ShowErrorBoxRaw("Chyba tisku: kod=" + IntToStrPlain(step));
    }
}

void TPrintedDoc::PrintNormalLine(std::string_view text) {
    SetLSTFont(kStyleLineStart);
    PrintText(Spaces(Indent));
    SelectNormalStyle();
    PrintStyledLine(text);
}

// Unlike PrintCondensedLine it obeys the control codes and adds no CondensedPrefix.
void TPrintedDoc::PrintCondensedStyledLine(std::string_view text) {
    SelectNormalStyle();
    PrintText(Spaces(Indent));
    SelectCondensedStyle();
    PrintStyledLine(text);
}

void TPrintedDoc::PrintItemTextLine(std::string_view text, bool condensed) {
    if (condensed)
        PrintCondensedLine(text);
    else
        PrintNormalLine(text);
    ++LineNo;
}

// Blank lines at the end are dropped, those in between are printed. For "A", "", "B", "" with last
// 9, last becomes 3 and three lines are printed; with spaceAfter LineNo grows by 4, yet 3 is
// returned.
std::int32_t TPrintedDoc::PrintTextBlock(const std::vector<std::string>& lines, std::int32_t last,
                                         bool spaceAfter) {
    if (last >= static_cast<std::int32_t>(lines.size()))
        last = static_cast<std::int32_t>(lines.size()) - 1;
    std::int32_t count = 0;
    for (std::int32_t i = last; i >= 0; --i)
        if (lines[static_cast<std::size_t>(i)].find_first_not_of(' ') != std::string::npos) {
            count = i + 1;
            break;
        }
    for (std::int32_t i = 0; i < count; ++i) {
        std::string line = lines[static_cast<std::size_t>(i)];
        // Leading '&' characters stand for blanks: "&&Total" prints indented by two, while a later
        // '&' stays.
        for (char& c : line) {
            if (c != '&') break;
            c = ' ';
        }
        PrintLine(Spaces(Ks3ParConfig.leftMargin) + FileToScreen(line));
    }
    LineNo += count;
    if (spaceAfter && count > 0) {
        PrintLine("");
        ++LineNo;
    }
    return count;
}

void PrintStyledLine(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::string plain;
    // Pending text must go out before any style change, separator or rule, or it would print in
    // the wrong style or place.
    auto flushPlain = [&plain] {
        if (plain.empty()) return;
        PrintText(FileToScreen(plain));
        plain.clear();
    };
    bool bold = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c >= 1 && c <= 7) {
            flushPlain();
            static constexpr std::uint16_t kCodeStyles[] = {0,
                                                            kStyleDouble,
                                                            kStyleDoubleOff,
                                                            kStyleBold,
                                                            kStyleBoldOff,
                                                            kStyleBold | kStyleDouble,
                                                            kStyleBoldOff | kStyleDoubleOff};
            // Code 7 has no entry in the style table, so it must be caught before the lookup.
            if (c == 7)
                PrintColumnSeparator();
            else
                SetLSTFont(kCodeStyles[static_cast<int>(c)]);
            if (c == 3 || c == 5) bold = true;
            if (c == 4 || c == 6) bold = false;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // In bold each character is taken singly, so dashes there stay text; codes 1 and 2 do not
        // affect this.
        if (!bold)
            while (end < text.size() && text[end] == c) ++end;
        const std::size_t run = end - i;
        if (!bold && run >= 2 && (c == '-' || c == '=')) {
            flushPlain();
            // A run of 250 goes out as rules of 120, 120 and 10.
            for (std::size_t left = run; left > 0;) {
                const auto chunk = static_cast<std::int32_t>(left < kMaxRun ? left : kMaxRun);
                if (c == '-')
                    PrintSingleRule(chunk);
                else
                    PrintDoubleRule(chunk);
                left -= static_cast<std::size_t>(chunk);
            }
        } else {
            plain.append(text.substr(i, run));
            if (plain.size() >= kMaxRun) flushPlain();
        }
        i = end;
    }
    flushPlain();
    PrintLine("");
    SetLSTFont(kStyleElite);
}

}  // namespace kavlen
