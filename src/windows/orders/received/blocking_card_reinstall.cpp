/*
 * Offers the latest years as check boxes and builds the blocking card file anew from the order
 * files of the checked ones. The years travel as a base year plus a bit mask, from
 * BuildReinstallDialog through ExecuteDialog to RebuildCardsFromOrders. There a map keyed by the
 * card key gathers first the hand-entered cards of the old file, then the open order lines of each
 * chosen year, and AddCard sums entries that share a key. The finished map goes to a second file
 * that is renamed over the old one, so the old file must be read and closed before that.
 */
#include "windows/orders/received/blocking_card_reinstall.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QShowEvent>

#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "stock/cards/card_lookups.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

// The size given to the base class is that of the 16-bit mask which RunBlockingCardReinstall
// passes to ExecuteDialog; the two have to stay the same width.
TReinstBloKar::TReinstBloKar(QWidget* owner) : TDialogSet(owner, sizeof(std::uint16_t)) {
    setObjectName(QStringLiteral("ReinstBloKar"));
    SetCaption("Reinstalace blokačních karet"_kam);
    resize(260, 120);
    RokyBox = new TCheckBoxes(this);
    RokyBox->setObjectName(QStringLiteral("RokyBox"));
    RokyBox->setTitle(QString::fromUtf8("Výběr roku ke zpracování"));
}

// The captions are in ascending order, so the last box is the newest year and gets the focus. With
// no years there is no box to focus.
void TReinstBloKar::showEvent(QShowEvent* event) {
    TDialogSet::showEvent(event);
    if (!RokyBox->Boxes().empty()) RokyBox->Boxes().back()->setFocus();
}

// Works on a sorted copy, so the caller's order does not matter. The years 2019 to 2025 are cut to
// 2021 to 2025, which gives baseYear 2021 and mask 1 << 4 = 16. Bit k means baseYear + k only
// while the years follow each other without a gap.
TReinstBloKar* BuildReinstallDialog(const std::vector<int>& years, int& baseYear,
                                    std::uint16_t& mask) {
    std::vector<int> sorted = years;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.size() > 5) sorted.erase(sorted.begin(), sorted.end() - 5);
    std::string captions;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        captions += (i ? ";" : "") + std::to_string(sorted[i]);
    auto* dialog = new TReinstBloKar(nullptr);
    dialog->RokyBox->SetItemList(captions);
    dialog->RokyBox->setGeometry(12, 10, 200, dialog->RokyBox->height());
    // The dialog grows in steps of 10 until 70 pixels lie below the box group: a group ending at
    // 105 needs 175, so 120 becomes 180.
    int height = dialog->height();
    while (height < dialog->RokyBox->geometry().bottom() + 10 + 60) height += 10;
    dialog->resize(dialog->width(), height);
    dialog->EnsureBuilt();
    // Without years both results are 0, which also keeps the shift below from getting a count of
    // -1.
    baseYear = sorted.empty() ? 0 : sorted.front();
    mask = sorted.empty() ? 0 : static_cast<std::uint16_t>(1u << (sorted.size() - 1));
    return dialog;
}

void RunBlockingCardReinstall(const std::vector<int>& years) {
    int baseYear = 0;
    std::uint16_t mask = 0;
    TReinstBloKar* dialog = BuildReinstallDialog(years, baseYear, mask);
    if (ExecuteDialog(dialog, mask) != kModalOk) return;
    RebuildCardsFromOrders(baseYear, mask);
}

namespace {

using CardMap = std::map<std::string, BlockingCardRecord>;

// The first card of a key stays in the map with its other fields, and a later one adds just its
// quantity: 3 and then 4 give one card of 7.
void AddCard(CardMap& cards, const BlockingCardRecord& card) {
    auto [at, fresh] = cards.emplace(std::string(card.key.View()), card);
    if (!fresh)
        at->second.quantity =
            static_cast<long double>(at->second.quantity.ToDouble() + card.quantity.ToDouble());
}

// The year's lines in one read: the station is alone, so nobody writes them
// meanwhile, and a line at a time would be a read for each.
std::vector<OrderLineRecord> ReadAllLines(int yy) {
    std::vector<OrderLineRecord> lines;
    FileHandle file;
    std::int64_t size = 0;
    if (file.Open(OrderLineFileName(yy), kOpenRead | kShareDenyNone) != 0 || file.Size(&size) != 0)
        return lines;
    // The division rounds down, so a partial record at the end of the file is not read.
    lines.resize(static_cast<std::size_t>(size) / sizeof(OrderLineRecord));
    std::size_t done = 0;
    if (file.Read(0, lines.data(), lines.size() * sizeof(OrderLineRecord), &done) != 0) done = 0;
    // After a short read the complete records stay and the zero-filled rest is cut off.
    lines.resize(done / sizeof(OrderLineRecord));
    return lines;
}

// Adds the open lines of one year, given by its last two digits. A year without an order file or a
// line file adds nothing.
void CollectOrderCards(int yy, CardMap& cards) {
    ShowStatusHint("Selekce dat z objednávek za rok "_kam.str() + IntToStrZero(yy, 2));
    std::unique_ptr<OrderFile> orders = OpenOrderFileReader(yy);
    if (!orders || !FileOrFolderExists(OrderLineFileName(yy))) {
        ClearStatusHint();
        return;
    }
    const std::vector<OrderLineRecord> lines = ReadAllLines(yy);
    const auto size = static_cast<std::int32_t>(lines.size());
    const int sets = Ks3ParConfig.reportsGroup;
    OrderRecord order{};
    if (!orders->First()) {
        while (!orders->Eof() && orders->OK()) {
            // The read itself moves on to the next order, so the `continue` below needs no step of
            // its own.
            orders->ReadSE(&order);
            if (!orders->OK()) break;
            if (!(order.flags & kOrderActive) || (order.flags & kOrderCovered)) continue;
            // The reference joins year and order number: order 12 of year 26 becomes 26000012.
            // Equal order numbers of two years therefore get separate cards.
            const std::int32_t reference = OrderReference(yy, OrderKeyNumber(order.key.View()));
            std::int32_t steps = 0;
            // The lines of an order form a chain of record indexes that a negative or out-of-range
            // index ends. The step count bounds the walk, so a chain that runs back into itself
            // ends too.
            for (std::int32_t r = order.firstLine; r >= 0 && r < size && steps <= size; ++steps) {
                const OrderLineRecord& line = lines[static_cast<std::size_t>(r)];
                // Taken before the checks below, because their `continue` would otherwise visit
                // the same line again.
                r = line.nextLine;
                // A group of 0 switches this filter off and saves the lookup; otherwise lines of
                // that material group get no card.
                if (sets != 0 && CardMaterialGroupOf(line.item.View(),
                                                     WarehouseNumberText(line.warehouse)) == sets)
                    continue;
                // With 10 ordered and 4 covered the card blocks 6. A line covered in full or
                // beyond gets none.
                const double open = line.quantity.ToDouble() - line.covered.ToDouble();
                if (open <= 0) continue;
                BlockingCardRecord card{};
                card.key.Assign(
                    BlockingCardKey(line.warehouse, line.item.View(), reference, order.customer),
                    true);
                card.quantity = static_cast<long double>(open);
                card.live = 1;
                AddCard(cards, card);
            }
        }
    }
    ClearStatusHint();
}

}  // namespace

bool RebuildCardsFromOrders(int baseYear, std::uint16_t mask) {
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return false;
    }
    const std::string name = BlockingCardFileName();
    CardMap cards;
    if (FileOrFolderExists(name)) {
        BlockingCardFile old;
        old.ResetSE(name, &old.Header);
        if (old.IsOpen() && !old.First()) {
            BlockingCardRecord card{};
            while (!old.Eof() && old.OK()) {
                old.ReadSE(&card);
                if (!old.OK()) break;
                // Dead cards are left behind here, even those entered by hand.
                if (card.live == 1 && CardOrderPart(card.key.View()) == "00000000")
                    AddCard(cards, card);
            }
        }
        old.CloseIS();
    }
    // The shift ends the loop after the highest set bit. Base year 2021 with mask 16 reaches bit 4
    // and collects year 25.
    for (int bit = 0; bit < 16 && (mask >> bit) != 0; ++bit)
        if (mask & (1u << bit)) CollectOrderCards((baseYear + bit) % 100, cards);
    // The new file is written whole under a passing name and then takes the
    // old one's place.
    const std::string passing = name + ".NEW";
    // A run that was stopped earlier may have left its unfinished file under this name.
    DeleteFile(passing);
    {
        BlockingCardFile file;
        file.RewriteSE(passing, kBlockingCardRecLen, kBlockingCardBlockFactor, &file.Header);
        // The map hands the cards over in ascending byte order of their keys, whatever order they
        // were collected in.
        for (const auto& [key, card] : cards) file.WriteSE(&card);
        // Closed before the rename below, which needs the complete file on disk and no handle of
        // this station on it.
        file.CloseIS();
    }
    // In one step: a station stopped here leaves the old file or the new one.
    if (const int result = RenameFileOver(passing, name); result != kNoError) {
        // The old file is still in place after a failed rename, so the new one is dropped and the
        // error names the file the user knows.
        DeleteFile(passing);
        ShowIOError(name, result);
        return false;
    }
    return true;
}

}  // namespace kavlen
