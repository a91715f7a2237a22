/*
 * Compares each card of a warehouse with the month's document lines and returns the disagreements
 * as texts. The lines are first grouped by item; then each card's month chain is walked and
 * counted, its tail is checked, and its figures are set against a replay of its lines. Lines whose
 * item has no card are reported last, once the set of items with cards is complete.
 */
#include "stock/posting/card_line_check.h"

#include <cmath>
#include <map>
#include <set>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_walk.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

std::string Amount(double value) {
    return StripChar('L', ' ', RealToStr(value, 14, 2));
}

std::string CardText(const StockCardRecord& card) {
    return "Karta "_kam.str() + FormatItemCode(card.item.View());
}

std::string LineText(const MonthLine& line) {
    return "Doklad "_kam.str() + std::to_string(+line.record.number) + " věta "_kam.str() +
           std::to_string(line.recno) + " položka "_kam.str() +
           FormatItemCode(line.record.item.View());
}

// Copies the cards into memory before any checking, because the replay is handed the same file
// object and could move its read position. First() returning true means there is nothing to read.
std::vector<StockCardRecord> AllCards(TStockCardFile& cards) {
    std::vector<StockCardRecord> all;
    if (cards.First()) return all;  // empty
    while (!cards.Eof() && cards.OK()) {
        StockCardRecord card{};
        cards.ReadSE(&card);
        all.push_back(card);
    }
    return all;
}

}  // namespace

std::vector<std::string> CardLineDifferences(TStockCardFile& cards, TDocumentFile& documents) {
    std::vector<std::string> differences;
    std::map<std::string, std::vector<MonthLine>> byItem;
    for (const MonthLine& line : MonthStockLines(documents, cards.Warehouse, ""))
        byItem[line.record.item.Str()].push_back(line);
    // The month links are indexed from 0, so March uses index 2; a month outside 1 to 12 falls
    // back to index 0.
    const int m =
        WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12 ? WorkingPeriod.Month - 1 : 0;
    std::set<std::string> withCard;
    for (const StockCardRecord& card : AllCards(cards)) {
        const std::string item = card.item.Str();
        withCard.insert(item);
        std::map<std::int32_t, int> inChain;
        // Stays -1 when the chain is empty, so a card without movements must carry tail -1.
        std::int32_t last = -1;
        for (documents.StartCardChain(card.monthLinks[m]); !documents.CardChainEnded();) {
            documents.NextOfCardChain();
            if (++inChain[documents.LastRead] > 1) break;  // a loop: the rest is the same again
            last = documents.LastRead;
        }
        for (const MonthLine& line : byItem[item]) {
            if (!line.Live()) continue;
            const int times = inChain.count(line.recno) ? inChain[line.recno] : 0;
            if (times == 0)
                differences.push_back(LineText(line) + ": pohyb chybí v řetězu karty"_kam.str());
            else if (times > 1)
                differences.push_back(LineText(line) +
                                      ": pohyb je v řetězu karty vícekrát"_kam.str());
        }
        if (card.tail != last)
            differences.push_back(CardText(card) + ": konec řetězu "_kam.str() +
                                  std::to_string(last) + ", na kartě "_kam.str() +
                                  std::to_string(+card.tail));
        StockCardRecord replay{};
        // Without a replay there is nothing to compare the figures with; the chain and tail
        // findings above are kept.
        if (!ReplayCardFromLines(cards, card.item.View(), replay)) continue;
        const struct {
            std::string what;
            double card, lines;
        } fields[] = {{"zůstatek"_kam.str(), card.balanceQuantity.ToDouble(),
                       replay.balanceQuantity.ToDouble()},
                      {"hodnota příjmů"_kam.str(), card.receiptsValue.ToDouble(),
                       replay.receiptsValue.ToDouble()},
                      {"průměrná cena"_kam.str(), card.averagePrice.ToDouble(),
                       replay.averagePrice.ToDouble()},
                      {"hodnota zůstatku"_kam.str(), card.balanceValue.ToDouble(),
                       replay.balanceValue.ToDouble()}};
        // The tolerance is half a unit of the second decimal: 11.11 against 11.114 passes, 16
        // against 9 is reported.
        for (const auto& field : fields)
            if (std::fabs(field.card - field.lines) > 0.005)
                differences.push_back(CardText(card) + ": " + field.what + " " +
                                      Amount(field.card) + ", podle dokladů "_kam.str() +
                                      Amount(field.lines));
    }
    // One text per item without a card: the break stops at its first live line. Items that
    // byItem[item] added above for cards without lines are empty and yield nothing.
    for (const auto& [item, lines] : byItem)
        for (const MonthLine& line : lines)
            if (line.Live() && withCard.count(item) == 0) {
                differences.push_back(LineText(line) + ": karta neexistuje"_kam.str());
                break;
            }
    return differences;
}

}  // namespace kavlen
