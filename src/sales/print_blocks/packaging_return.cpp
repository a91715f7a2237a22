/*
 * Gathers the packaging cards from the warehouses' stock card files of the working month and
 * prints them as a block on a new page, closed by a frame of totals. PrintPackagingReturn drives
 * the print: PrintPackagingPriceList prints the records of PackagingLines, which fills them during
 * the visits of ForEachPackagingCard. Nothing is kept between calls, so each print reads the files
 * again. The heading and the frame go straight to the print channel, so their lines are added to
 * LineNo by hand.
 */
#include "sales/print_blocks/packaging_return.h"

#include <algorithm>
#include <functional>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "print/channel/print_channel.h"
#include "sales/print_blocks/printed_document.h"
#include "stock/documents/document_file.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

void ForEachPackagingCard(
    const std::function<void(const std::string& warehouse, const StockCardRecord& card,
                             TPriceList& prices)>& visit) {
    const int groups[] = {BusinessConfig.receivedPackagingGroup, BusinessConfig.ownPackagingGroup};
    // A group number of zero or less switches that group off; with both off no file is opened.
    if (groups[0] <= 0 && groups[1] <= 0) return;
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string code = WarehouseCodeAt(n);
        // A warehouse without a card file for the working month is passed over and the next one
        // follows.
        if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) continue;
        TStockCardFile cards;
        if (!cards.Init(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) continue;
        // Cards are copied here so that the card file is closed before any visit; index 0 holds
        // received and index 1 own packaging, which fixes the visiting order.
        std::vector<StockCardRecord> found[2];
        if (!cards.First()) {
            StockCardRecord card{};
            while (!cards.Eof() && cards.OK()) {
                cards.ReadSE(&card);
                if (!cards.OK()) break;
                if ((card.flags & 1) == 0) continue;
                const int group = CardMaterialGroup(cards, card);
                for (int g = 0; g < 2; ++g)
                    if (groups[g] > 0 && group == groups[g]) found[g].push_back(card);
            }
        }
        cards.Done();
        TPriceList prices;
        // The outcome is not tested here, so a visitor has to ask prices.IsOpen() before it reads
        // a price.
        prices.Init(code);
        for (auto& group : found) {
            std::stable_sort(group.begin(), group.end(),
                             [](const StockCardRecord& a, const StockCardRecord& b) {
                                 return a.item.View() < b.item.View();
                             });
            for (const StockCardRecord& card : group) visit(code, card, prices);
        }
        prices.Done();
    }
}

std::vector<DocumentRecord> PackagingLines() {
    std::vector<DocumentRecord> lines;
    // The price level counts from 1 and the price array from 0: a setting of 0 becomes 1 and reads
    // prices[0], a setting of 7 becomes 5 and reads prices[4].
    const int column = std::clamp(static_cast<int>(GlobalSettings.packagingPriceLevel), 1, 5);
    ForEachPackagingCard([&](const std::string&, const StockCardRecord& card, TPriceList& prices) {
        DocumentRecord line{};
        TDocumentFile::InitRecord(line);
        line.flags = static_cast<std::int16_t>(kDocMovement | kDocPricesWithVat);
        line.item = card.item.View();
        line.name = card.name.View();
        line.unit = card.unit;
        line.vatRateCode = card.vatCode;
        line.quantity = 0.0;
        // A card missing from the price list is still printed, with price 0.
        const bool priced = prices.IsOpen() && prices.ReadItem(ItemKeyText(card.item.View()));
        line.salePrice = priced ? static_cast<double>(prices.Record.prices[column - 1]) : 0.0;
        lines.push_back(line);
    });
    return lines;
}

void PrintPackagingPriceList(TPrintedDoc& doc) {
    for (const DocumentRecord& line : PackagingLines()) {
        doc.CheckPageBreak(doc.PageLines() - 1);
        doc.PrintItemLine(line, true, kPrintOrderCopy, doc.Header.vatPeriod, 1, nullptr);
    }
}

void PrintPackagingReturn(TPrintedDoc& doc, double deliveredTotal) {
    doc.NewPage();
    const std::string indent = Spaces(doc.Indent);
    PrintLine("");
    PrintLine(indent + FileToScreen("Vratka obalů:"_kam));
    PrintLine(indent + "============ ");
    PrintLine("");
    doc.LineNo += 4;
    PrintPackagingPriceList(doc);
    // The frame below is exactly eight lines, so the break is checked once, ahead of it, to keep
    // it on one page; LineNo then grows by the same eight.
    doc.CheckPageBreak(doc.PageLines() - 8);
    PrintLine("");
    PrintLine("");
    PrintLine(indent + std::string(78, '-'));
    // The label takes 65 characters and the amount 13, together the 78 of the rules.
    PrintLine(indent + FileToScreen(PadLeft(65, "Celkem dodávka   Kč "_kam)) +
              RealToStr(deliveredTotal, 13, 2));
    PrintLine(indent + FileToScreen(PadLeft(65, "Odpočet za obaly Kč "_kam)));
    PrintLine(indent + std::string(78, '-'));
    PrintLine(indent + FileToScreen(PadLeft(65, "Celkem k úhradě  Kč "_kam)));
    PrintLine(indent + Spaces(46) + std::string(32, '='));
    doc.LineNo += 8;
}

}  // namespace kavlen
