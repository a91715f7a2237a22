/*
 * Compares an order with its box by laying both out as rows of one report. PrepareData turns order
 * lines and box entries into rows that carry a quantity on one side only and sorts them by item.
 * The report then takes them one at a time through ReadRecord, and its break and sum fields read
 * the shared current_ record. When an item's group ends, Footer prints the sums as that item's
 * single line.
 */
#include "orders/received/order_box_check.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/received/order_lines.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "print/report_print_dialog.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr int kBoxKind = 2;

// Each row carries its own difference, so the group's sum is right whatever the number of rows: a
// line of 10 gives missing 10, a box entry of 4 gives −4, together 6.
BoxCheckRecord Record(std::string_view item, double ordered, double inBox) {
    BoxCheckRecord r{};
    r.item.Assign(item.substr(0, 15), true);
    r.ordered = static_cast<long double>(ordered);
    r.inBox = static_cast<long double>(inBox);
    r.missing = static_cast<long double>(ordered - inBox);
    return r;
}

class OrderInBoxReport : public TDataReport {
public:
    // The lines are kept by reference and read only in PrepareData, so they must stay open until
    // the report has run.
    OrderInBoxReport(TPolozkyObj& lines, std::string_view head)
        : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(head.size()),
                      kavlen::PageLength,
                      "Objednávka: "_kam.str() + lines.Order().key.Str() + "   " +
                          "Odběratel: "_kam.str() + PartnerName(lines.Order().customer),
                      head, "", ""),
          lines_(lines) {}

    void PrepareData() override {
        const std::int32_t count = lines_.Count();
        for (std::int32_t i = 0; i < count; ++i) {
            OrderLineRecord line{};
            lines_.ReadLine(i, line);
            // Padded to 15 characters because this text is both the row's item and the key in
            // warehouses_; Footer pads the break field the same way to find it again.
            const std::string item = PadRight(15, ItemKeyText(line.item.View()));
            rows_.push_back(Record(item, line.quantity.ToDouble(), 0));
            // emplace keeps the first entry, so an item ordered from several warehouses is looked
            // up in that of its first line.
            warehouses_.emplace(item, line.warehouse);
            if (!firstWarehouse_) firstWarehouse_ = line.warehouse;
        }
        if (BoxContentOpen(kBoxKind)) {
            std::string item;
            double quantity = 0;
            while (!BoxContentAtEnd() && BoxContentNext(item, quantity))
                rows_.push_back(Record(PadRightCh(item.substr(0, 15), 15, '0'), 0, quantity));
            BoxContentClose();
        }
        // Grouping needs equal items next to each other. The sort is stable, so within an item the
        // order's rows stay ahead of the box's.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [](const BoxCheckRecord& a, const BoxCheckRecord& b) {
                             return a.item.View() < b.item.View();
                         });
    }
    // Copies into current_ rather than pointing at the row, since the report's fields hold the
    // address of current_.
    void ReadRecord() override { current_ = rows_[static_cast<std::size_t>(next_++)]; }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(rows_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()); }

    // The line of an item, when its group ends.
    void Footer() {
        if (Level() != 1) return;
        const std::string text = PadRight(15, FormatBreakField(1));
        const std::string stored = ItemKeyFromText(StripChar('R', ' ', text));
        // The item's card in the warehouse it is ordered from (the order's
        // first warehouse for what the box holds beyond the order).
        const auto at = warehouses_.find(text);
        const std::int32_t warehouse = at != warehouses_.end() ? at->second : firstWarehouse_;
        std::string name;
        // With no warehouse or no card the name stays empty and prints as 30 blanks, which keeps
        // the sums in their columns; a longer name is cut to 30.
        if (warehouse && ReadLineCard(warehouse, stored)) name = CardFile->Card.name.Str();
        PrintLine(FormatItemCode(stored) + " " + PadRight(30, name).substr(0, 30) + FormatSum(1) +
                  FormatSum(2) + FormatSum(3));
    }

    BoxCheckRecord current_{};

private:
    TPolozkyObj& lines_;
    std::vector<BoxCheckRecord> rows_;
    std::map<std::string, std::int32_t> warehouses_;
    std::int32_t firstWarehouse_ = 0;
    std::int32_t next_ = 0;
};

}  // namespace

std::unique_ptr<TDataReport> NewOrderInBoxReport(TPolozkyObj& lines) {
    const std::string head =
        ScreenToFile(ItemCodeHeading()) +
        " název                         objednávka     bedna     chybí"_kam.str();
    auto report = std::make_unique<OrderInBoxReport>(lines, head);
    report->AddBreakField('S', 15, &report->current_.item);
    // The order of these three calls gives the numbers that Footer uses in FormatSum: 1 ordered, 2
    // in the box, 3 missing.
    report->AddSumField('R', 10, 2, &report->current_.ordered);
    report->AddSumField('R', 10, 2, &report->current_.inBox);
    report->AddSumField('R', 10, 2, &report->current_.missing);
    auto group = std::make_unique<TReportGroup>(report.get());
    // A plain pointer is enough: the report owns the group that holds this routine, and the object
    // stays in place when the unique_ptr is returned.
    OrderInBoxReport* self = report.get();
    group->FooterRoutine = [self](TLineReport&) { self->Footer(); };
    report->SetGroup(std::move(group));
    return report;
}

void PrintOrderInBox(TPolozkyObj& lines) {
    PrintReport("Objednávka v bedně"_kam, nullptr, NewOrderInBoxReport(lines), 12);
}

}  // namespace kavlen
