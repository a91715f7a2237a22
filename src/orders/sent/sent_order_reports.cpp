/*
 * Builds three printed reports on sent orders: a list by month or year, and the lines still to be
 * delivered, by item or by supplier. MakeReport sets up one SentOrderReport with its titles, break
 * fields and sums. When it runs, PrepareData turns the extract into sorted rows_, ReadRecord
 * copies one row at a time into current_, and PrintRecord, Header and Footer print from there.
 * Condition, break and sum fields are pointers into that object, so it must stay at its address,
 * and the sort order has to agree with the break fields.
 */
#include "orders/sent/sent_order_reports.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "base/numbers/date_num.h"
#include "base/storage/work_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/received/order_lines.h"
#include "orders/sent/sent_order_file.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "print/report_print_dialog.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// Shared by the condition field and the check in PrepareData: if the two names differed, the type
// would not be filled in and a condition on it would compare an empty text.
constexpr const char* kTypeField = "Typ firmy";

std::string ShortDate(DateNum d) {
    return DateNumToShortText(d);
}

// Returns exactly `width` characters: longer text is cut, shorter is filled with blanks ("Firma 5"
// at 20 gets 13). A negative width would turn into a huge size, so Footer passes at least 0.
std::string Fit(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(width)));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// The card of the record's item in its warehouse; an empty card when none.
StockCardRecord CardOf(const SentOrderLineExtract& r) {
    // The extract holds the item as text, so it is turned back into the stored key by which the
    // card is looked up.
    const std::string stored = ItemKeyFromText(StripChar('R', ' ', r.item.View()));
    if (ReadLineCard(r.warehouse, stored)) return CardFile->Card;
    return StockCardRecord{};
}

std::string ItemCode(const SentOrderLineExtract& r) {
    return FormatItemCode(ItemKeyFromText(StripChar('R', ' ', r.item.View())));
}

class SentOrderReport : public TDataReport {
public:
    // kind 0: the list in `mode`; 1: open by item; 2: open by supplier.
    SentOrderReport(int kind, int mode, std::string_view title, std::string_view head1,
                    std::string_view head2, std::int32_t pageLength)
        : TDataReport(ReportPeriodHeading(), FileToScreen(title),
                      static_cast<std::int32_t>(head1.size()), pageLength,
                      kind == 0 ? std::string("Soupis odeslaných objednávek"_kam)
                                : std::string("Nevykryté odeslané objednávky"_kam),
                      head1, head2, ""),
          kind_(kind),
          mode_(mode),
          title_(title) {}

    CondFieldList ConditionFields() {
        CondFieldList list = NewCondField(
            "Sklad"_kam, 'L', &current_.warehouse,
            NewCondField(
                "Skladová položka"_kam, ItemKeyType() == 1 ? 'N' : 'S', current_.item,
                NewCondField(
                    "Číslo objednávky"_kam, 'L', &orderNumber_,
                    NewCondField(
                        "Datum vystavení"_kam, 'D', &current_.issued,
                        NewCondField(
                            "Termín dodání"_kam, 'D', &current_.delivery,
                            NewCondField("Číslo firmy"_kam, 'I', &partner_,
                                         NewCondField(kTypeField, 'S', current_.partnerType,
                                                      NewCondField("Množství objednané"_kam, 'R',
                                                                   &current_.quantity))))))));
        // The open reports offer only the fields above; the list puts three more on coverage in
        // front of them.
        if (kind_ != 0) return list;
        return NewCondField("Množství vykryté"_kam, 'R', &current_.covered,
                            NewCondField("Datum vykrytí"_kam, 'D', &current_.coverDate,
                                         NewCondField("Číslo dokladu"_kam, 'L',
                                                      &current_.coverDocument, std::move(list))));
    }

    void PrepareData() override {
        {
            TWorkFile work;
            SentOrderLineExtract buffer{};
            work.Init(&buffer, sizeof buffer);
            BuildSentOrderExtract(kind_ == 0 ? mode_ : 2, work);
            work.Reset();
            const std::int32_t count = work.FileSize();
            rows_.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                work.ReadRecAt(i, &buffer);
                rows_.push_back(buffer);
            }
            work.Done();
        }
        if (kind_ != 0) {
            std::vector<SentOrderLineExtract> open;
            // Taken by value, since quantity is overwritten with what is still to come: 4 ordered
            // and 1 covered gives 3. A line covered in full or beyond (2 - 2 = 0) is dropped.
            for (SentOrderLineExtract r : rows_) {
                const double remaining = r.quantity.ToDouble() - r.covered.ToDouble();
                if (remaining <= 0) continue;
                r.quantity = static_cast<long double>(remaining);
                open.push_back(r);
            }
            rows_ = std::move(open);
        }
        // The type costs a lookup per row, so it is fetched only when a condition uses it;
        // otherwise partnerType stays as the extract left it.
        if (ConditionUsesField(kTypeField))
            for (SentOrderLineExtract& r : rows_)
                r.partnerType.Assign(PartnerType(r.partner), true);
        // The list sorts by order number; report 1 by warehouse, item and order; report 2 by
        // warehouse, supplier, order, issue date and item. The leading parts repeat the break
        // fields set in MakeReport, or one group would be split into several. The lambda must
        // return one tuple type from its three branches, so unused places hold 0 or an empty text.
        const auto key = [this](const SentOrderLineExtract& r) {
            const std::int32_t number = SentOrderKeyNumber(r.order.View());
            const std::int32_t warehouse = r.warehouse, partner = r.partner;
            const int issued = r.issued;
            if (kind_ == 0)
                return std::make_tuple(0, std::int32_t{0}, std::string(), number, 0, std::string());
            if (kind_ == 1)
                return std::make_tuple(warehouse, std::int32_t{0}, r.item.Str(), number, 0,
                                       std::string());
            return std::make_tuple(warehouse, partner, std::string(), number, issued, r.item.Str());
        };
        // Stable, so that rows with equal keys, such as the lines of one order in the list, keep
        // the extract's order.
        std::stable_sort(rows_.begin(), rows_.end(),
                         [&](const SentOrderLineExtract& a, const SentOrderLineExtract& b) {
                             return key(a) < key(b);
                         });
    }

    // Has no bounds check of its own: AtEnd must be false before the call. The members set beside
    // current_ serve fields that need another type or value than the record holds, such as the
    // 16-bit supplier number.
    void ReadRecord() override {
        current_ = rows_[static_cast<std::size_t>(next_++)];
        orderNumber_ = SentOrderKeyNumber(current_.order.View());
        partner_ = static_cast<std::int16_t>(current_.partner);
        // In the open reports quantity is the remainder, so adding covered restores the ordered
        // amount: 3 + 1 = 4. The list neither prints nor sums this value.
        ordered_ = current_.quantity.ToDouble() + current_.covered.ToDouble();
    }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(rows_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()); }

    void PageHeader() override {
        // The title is set anew for each page because it names the warehouse of current_, and it
        // must be ready before the base class prints the head.
        if (kind_ != 0) {
            // In the single-plant mode the centre alone: "001" of 01/001.
            std::string warehouse = WarehouseNumberText(current_.warehouse);
            if (SinglePlantMode)
                warehouse =
                    warehouse.substr(warehouse.size() - std::min<std::size_t>(3, warehouse.size()));
            LeftTitle = "SKLAD: " + warehouse + "   " + title_;
            RightTitle.clear();
        }
        TDataReport::PageHeader();
    }

    void PrintRecord() override {
        const SentOrderLineExtract& r = current_;
        std::string line = r.order.Str() + " " + ShortDate(r.issued);
        if (kind_ == 0) {
            const StockCardRecord card = CardOf(r);
            // Both forms take six characters, three blanks and a three-wide number or a text like
            // "01/001", so the columns behind them do not shift.
            const std::string warehouse = SinglePlantMode
                                              ? "   " + IntToStrWidth(r.warehouse % 1000, 3)
                                              : WarehouseNumberText(r.warehouse);
            line += IntToStrWidth(r.partner, 5) + " " + Fit(PartnerName(r.partner), 20) + " " +
                    warehouse + " " + ItemCode(r) + " " + ItemNameField(card.name.Str()) +
                    RealToStr(r.quantity.ToDouble(), 12, 2);
            // The 21 blanks stand in for 12 of quantity, one blank and 8 of date, which keeps the
            // last column in place on a line with nothing received.
            if (!r.covered.IsZero())
                line += RealToStr(r.covered.ToDouble(), 12, 2) + " " + ShortDate(r.coverDate);
            else
                line += std::string(21, ' ');
            line += RealToStr(r.quantity.ToDouble() - r.covered.ToDouble(), 12, 2);
        } else if (kind_ == 1) {
            line += " " + ShortDate(r.delivery) + IntToStrWidth(r.partner, 5) + " " +
                    Fit(PartnerName(r.partner), 20) + RealToStr(ordered_, 13, 2) +
                    RealToStr(r.covered.ToDouble(), 12, 2) +
                    RealToStr(r.quantity.ToDouble(), 12, 2);
        } else {
            const StockCardRecord card = CardOf(r);
            line += " " + ShortDate(r.delivery) + " " + ItemCode(r) + " " +
                    ItemNameField(card.name.Str()) + RealToStr(ordered_, 13, 2) +
                    RealToStr(r.covered.ToDouble(), 12, 2) +
                    RealToStr(r.quantity.ToDouble(), 12, 2);
        }
        PrintLine(line);
        // Footer takes the group's card from this copy, so it does not depend on what current_
        // holds by then.
        lastOfGroup_ = current_;
    }

    // Group heads and feet.
    void Header() {
        if (kind_ == 0) return;
        // Level 2 is the warehouse, the break field added first; level 1 is the item or supplier.
        // A new warehouse starts a page, except the first, so that the report does not open with a
        // page break.
        if (Level() == 2) {
            if (!firstWarehouse_) NewPage();
            firstWarehouse_ = false;
            return;
        }
        if (kind_ == 1) {
            groupHead_ = ItemCode(current_) + " " + ItemNameField(CardOf(current_).name.Str());
        } else {
            groupHead_ = IntToStrWidth(current_.partner, 4) + " " + PartnerName(current_.partner);
        }
        PrintLine(groupHead_);
        PrintLine(RepeatChar('-', Width));
    }

    void Footer() {
        if (kind_ == 0) {
            PrintLine(RepeatChar('-', Width));
            PrintLine("");
            return;
        }
        // The end of a warehouse prints nothing; the rule and the sums belong to the inner group.
        if (Level() != 1) return;
        PrintLine(RepeatChar('-', Width));
        if (kind_ == 1) {
            // The figures take 49 characters: 13 + 12 + 12 for the three sums and 12 for the
            // card's balance. The head gets the rest, so the line ends at the report's width.
            const std::string head = groupHead_.empty() ? std::string(41, ' ')
                                                        : Fit(groupHead_, std::max(Width - 49, 0));
            PrintLine(head + FormatSum(1) + FormatSum(2) + FormatSum(3) +
                      RealToStr(CardOf(lastOfGroup_).balanceQuantity.ToDouble(), 12, 2));
        }
        PrintLine("");
    }

    int kind_;
    int mode_;
    std::string title_;
    std::vector<SentOrderLineExtract> rows_;
    SentOrderLineExtract current_{};
    SentOrderLineExtract lastOfGroup_{};
    std::int32_t next_ = 0;
    std::int32_t orderNumber_ = 0;
    std::int16_t partner_ = 0;
    Real48 ordered_;
    bool firstWarehouse_ = true;
    std::string groupHead_;
};

std::unique_ptr<SentOrderReport> MakeReport(int kind, int mode) {
    // Brought to the file code page so that they can be joined with the _kam literals. With one
    // byte per character, the size of a head is also its number of columns.
    const std::string codeHead = ScreenToFile(ItemCodeHeading()),
                      nameHead = ScreenToFile(ItemNameHeading());
    std::unique_ptr<SentOrderReport> report;
    if (kind == 0) {
        const std::string title =
            "Soupis objednávek odeslaných v "_kam.str() +
            (mode == 1 ? WorkingPeriod.MonthText + "." + WorkingPeriod.YearText2
                       : "roce " + WorkingPeriod.YearText2);
        const std::string head1 = "  obj.   ze dne   odběratel                sklad "_kam.str() +
                                  codeHead + " " + nameHead +
                                  "    množství     vykryto    dne   zbývá dodat"_kam.str();
        report = std::make_unique<SentOrderReport>(0, mode, title, head1, " číslo"_kam, 0);
        // The list follows the program's page length in place of the 0 passed above; the open
        // reports use a fixed 62.
        report->PageLength = PageLength;
        report->AddBreakField('S', 6, &report->current_.order);
    } else if (kind == 1) {
        // The heads spell the order columns' word as the program always has.
        const std::string title =
            "Nevykryté odeslané objednávky v roce "_kam.str() + WorkingPeriod.YearText2;
        report = std::make_unique<SentOrderReport>(
            1, 2, title,
            "  obj.   ze dne   dodání   odběratel                   množství     vykryto zbývá dodat    množství"_kam,
            " číslo            termín                           -------  o b j e d á v k a  --------       sklad"_kam,
            62);
        report->AddBreakField('L', 5, &report->current_.warehouse);
        report->AddBreakField('S', 15, &report->current_.item);
    } else {
        const std::string title =
            "Nevykryté objednané položky v roce "_kam.str() + WorkingPeriod.YearText2;
        const std::string head1 = "  obj.   ze dne   dodání "_kam.str() + codeHead + " " +
                                  nameHead + "     množství     vykryto zbývá dodat"_kam.str();
        std::string head2 = " číslo            termín"_kam.str();
        const std::string tail = "-------  o b j e d á v k a  --------"_kam.str();
        // The blanks between the two parts push `tail` to the right edge of head1.
        head2 +=
            std::string(std::max<std::size_t>(head1.size() - head2.size() - tail.size(), 1), ' ') +
            tail;
        report = std::make_unique<SentOrderReport>(2, 2, title, head1, head2, 62);
        report->AddBreakField('L', 5, &report->current_.warehouse);
        report->AddBreakField('I', 4, &report->partner_);
    }
    if (kind != 0) {
        // Footer asks for the sums by position, so this order counts: 1 ordered, 2 covered, 3
        // remaining. The widths repeat those of the printed rows.
        report->AddSumField('R', 13, 2, &report->ordered_);
        report->AddSumField('R', 12, 2, &report->current_.covered);
        report->AddSumField('R', 12, 2, &report->current_.quantity);
    }
    auto group = std::make_unique<TReportGroup>(report.get());
    // The routines hold a plain pointer to the report, which stays valid because the group is
    // handed to that same report.
    SentOrderReport* self = report.get();
    group->HeaderRoutine = [self](TLineReport&) { self->Header(); };
    group->FooterRoutine = [self](TLineReport&) { self->Footer(); };
    report->SetGroup(std::move(group));
    return report;
}

}  // namespace

std::unique_ptr<TDataReport> NewSentOrderListReport(int mode, CondFieldList* fields) {
    auto report = MakeReport(0, mode);
    // The fields point into the report, so the caller must keep the report for as long as it uses
    // them. Null skips them.
    if (fields) *fields = report->ConditionFields();
    return report;
}

std::unique_ptr<TDataReport> NewOpenSentOrdersReport(int kind, CondFieldList* fields) {
    auto report = MakeReport(kind, 2);
    if (fields) *fields = report->ConditionFields();
    return report;
}

void PrintSentOrderList(int mode) {
    CondFieldList fields;
    auto report = NewSentOrderListReport(mode, &fields);
    // Fields and report are handed over together. Moving the unique_ptr leaves the report object
    // where it is, so the addresses in the fields stay valid.
    PrintReport("Soupis odeslaných objednávek"_kam, std::move(fields), std::move(report), 14);
}

void PrintOpenSentOrders(int kind) {
    CondFieldList fields;
    auto report = NewOpenSentOrdersReport(kind, &fields);
    PrintReport("Nevykryté odeslané objednávky"_kam, std::move(fields), std::move(report), 15);
}

}  // namespace kavlen
