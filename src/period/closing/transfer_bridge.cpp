/*
 * Reads the old and new item numbers of one warehouse from a text, applies them to the December
 * cards in memory and writes the result as month 13. BuildBridgeIndex filters the text and leaves
 * it sorted by stored key, which the binary search in RecodedDecember depends on; the re-coded
 * cards are then sorted so that equal keys stand side by side for FirstCollision. RecodeWarehouse
 * runs these steps to the end, while BridgeCollides stops after the test and writes no file.
 */
#include "period/closing/transfer_bridge.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "period/closing/passing_card_file.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kMustekBlockFactor = 50;

// Splits at the first three tabs only, so a name may hold tabs itself: with | for a tab,
// 0|100|900|A|B gives the fields 0, 100, 900 and A|B.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (int n = 0; n < 3; ++n) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) break;
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(std::min(start, line.size())));
    return fields;
}

std::string Trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

// MUSTEK.M00 is loaded beside the old one and renamed over it once whole: a
// failed or killed write leaves the old index. False, with the file's error
// shown, when it cannot be written.
bool WriteBridgeIndex(const std::vector<MustekRecord>& lines) {
    TIndexedFile file;
    std::uint8_t header[sizeof(MustekRecord)] = {};
    file.RewriteSEOver(BridgeIndexName(), sizeof(MustekRecord), kMustekBlockFactor, header);
    for (std::size_t i = 0; i < lines.size() && file.OK(); ++i) file.WriteSE(&lines[i]);
    if (file.OK()) file.CloseIS();
    if (file.OK()) return true;
    // Taken before the file is closed, so that the box names the error that stopped the write.
    const std::string message = file.ErrorMessage;
    file.CloseNoUpdate();
    ShowErrorBox(std::string("Chyba zápisu MUSTEK.M00"_kam) + "\r" + message);
    return false;
}

// The December cards of the warehouse re-coded through the bridge, in key
// order; false when December does not open.
bool RecodedDecember(std::string_view warehouse, const std::vector<MustekRecord>& bridge, int year2,
                     std::vector<StockCardRecord>& cards) {
    const std::string yy = IntToStrZero(year2, 2);
    // A warehouse without a December file is no failure: the list stays empty, and RecodeWarehouse
    // then writes a month 13 without cards.
    if (!StockCardFileExists(warehouse, "12", yy)) return true;
    TStockCardFile december;
    if (!december.Init(warehouse, "12", yy)) return false;
    StockCardRecord card{};
    if (!december.First()) {
        while (!december.Eof() && december.OK()) {
            december.ReadSE(&card);
            if (!december.OK()) break;
            const auto found = std::lower_bound(
                bridge.begin(), bridge.end(), card.item.View(),
                [](const MustekRecord& r, std::string_view key) { return r.oldKey.View() < key; });
            // lower_bound gives the first old key not below the card's, which may belong to
            // another item, so equality is tested too. A card without a bridge line keeps its key
            // and name.
            if (found != bridge.end() && found->oldKey.View() == card.item.View()) {
                card.item = found->newKey.View();
                card.name.Assign(ConvertCP(found->name.View(), 1, 0), true);
            }
            cards.push_back(card);
        }
    }
    const bool ok = december.OK();
    december.Done();
    // New keys break the order of the file: with 100 changed to 900, the cards 100, 200, 300 must
    // become 200, 300, 900.
    SortCardsByKey(cards, ItemKeyTypeForPeriod(year2, 12));
    return ok;
}

// Compares neighbours only, so the cards must come sorted; key is left alone when there is no
// collision.
bool FirstCollision(const std::vector<StockCardRecord>& cards, std::string& key) {
    for (std::size_t i = 1; i < cards.size(); ++i)
        if (SameCardKey(cards[i - 1], cards[i])) {
            key = ItemKeyText(cards[i].item.View());
            return true;
        }
    return false;
}

}  // namespace

int WarehouseNumberOfCode(std::string_view code) {
    if (code.size() < 6) return 0;
    // "01/001" gives 1 × 1000 + 1 = 1001; the separator at index 2 is skipped without a test.
    return static_cast<int>(TextToLong(code.substr(0, 2)) * 1000 + TextToLong(code.substr(3, 3)));
}

std::string BridgeIndexName() {
    return DataDirectory + "\\MUSTEK.M00";
}

std::string BridgeTextName(int year2) {
    return YearDataDir(IntToStrZero(year2, 2)) + "MUSTEK.TXT";
}

bool BridgeExists(int year2) {
    return FileOrFolderExists(BridgeTextName(year2));
}

bool BuildBridgeIndex(int warehouseNumber, std::string_view textName,
                      std::vector<MustekRecord>& lines) {
    lines.clear();
    std::ifstream in(HostPath(textName), std::ios::binary);
    if (!in) return false;
    std::string line;
    std::vector<std::pair<std::string, MustekRecord>> keyed;
    while (std::getline(in, line)) {
        if (Trimmed(line).empty()) continue;
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() < 3) continue;
        const std::string wh = Trimmed(f[0]);
        // An empty or zero warehouse field applies to every warehouse. For warehouse 1001 a line
        // marked 01002 is passed over, as 1002 differs.
        if (!wh.empty() && TextToLong(wh) != 0 && TextToLong(wh) != warehouseNumber) continue;
        const std::string oldText = Trimmed(f[1]), newText = Trimmed(f[2]);
        if (oldText.empty() || newText.empty()) continue;
        MustekRecord r{};
        r.oldKey = ItemKeyFromText(oldText);
        r.newKey = ItemKeyFromText(newText);
        std::string name = f.size() > 3 ? f[3] : std::string();
        while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
        r.name.Assign(name.substr(0, 30), true);
        keyed.emplace_back(ItemKeyText(r.oldKey.View()), r);
    }
    // Stable, so that among lines of one old number the one standing first in the text wins.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // Compared with the line before even if that one was itself dropped, so a third line of
        // the same number goes too.
        if (i > 0 && keyed[i].first == keyed[i - 1].first) {
            const MustekRecord& r = keyed[i].second;
            std::string text =
                std::string("Vyřazeno - duplicita"_kam) + "\r" + Trimmed(keyed[i].first) + "-" +
                Trimmed(ItemKeyText(r.newKey.View())) + "\r" + ConvertCP(r.name.View(), 1, 0);
            if (text.size() > 83) text.resize(83);
            ShowErrorBox(text);
            continue;
        }
        lines.push_back(keyed[i].second);
    }
    // The look-up goes by the stored key; the text order above decides the duplicates.
    std::sort(lines.begin(), lines.end(), [](const MustekRecord& a, const MustekRecord& b) {
        return a.oldKey.View() < b.oldKey.View();
    });
    return true;
}

// Duplicate bridge lines show their message here as well, because BuildBridgeIndex reports them
// itself.
bool BridgeCollides(std::string_view warehouse, std::string_view textName, int year2,
                    std::string& key) {
    std::vector<MustekRecord> bridge;
    if (!BuildBridgeIndex(WarehouseNumberOfCode(warehouse), textName, bridge)) return false;
    std::vector<StockCardRecord> cards;
    RecodedDecember(warehouse, bridge, year2, cards);
    return FirstCollision(cards, key);
}

bool RecodeWarehouse(std::string_view warehouse, std::string_view textName, int year2,
                     std::string* collision) {
    std::vector<MustekRecord> bridge;
    if (!BuildBridgeIndex(WarehouseNumberOfCode(warehouse), textName, bridge)) return false;
    if (!WriteBridgeIndex(bridge)) return false;
    std::vector<StockCardRecord> cards;
    if (!RecodedDecember(warehouse, bridge, year2, cards)) return false;
    std::string key;
    // Tested before Begin, so a refused warehouse never has a passing file started.
    if (FirstCollision(cards, key)) {
        if (collision) *collision = key;
        ShowErrorBox(std::string("Nelze vytvořit 2 stejné karty !!!"_kam) + "\r" + key);
        return false;
    }
    TPassingCardFile month13;
    if (!month13.Begin(warehouse, 13, year2)) return false;
    // Append does nothing more after a failure; Commit reports it and then leaves the old month 13
    // in place.
    for (const StockCardRecord& card : cards) month13.Append(card);
    return month13.Commit();
}

}  // namespace kavlen
