/*
 * Builds and prints six listings of received orders and their lines. An entry point asks for its
 * options where it has any, has a report built with headings, break fields and sum fields, and
 * hands it to PrintReport. PrepareData gathers the rows in memory and sorts them; ReadRecord then
 * copies one row at a time into current_, which the break, sum and condition fields watch through
 * pointers. The sort in PrepareData must therefore agree with the break fields, or one group would
 * be split into several.
 */
#include "windows/orders/received/received_order_reports.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_line_file.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "print/report_print_dialog.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Used both to name the condition field and to ask whether a condition uses it, so the two places
// must share one text.
constexpr const char* kTypeField = "Typ firmy";
constexpr std::int16_t kListConditionMode = 12;
constexpr std::int16_t kUnfilledConditionMode = 13;
// Reports 2 to 5 are built with this fixed length, while reports 1 and 6 take PageLength.
constexpr int kFixedPageLength = 62;

// The quantity columns that follow the order part in reports 2 and 4.
const std::string& StockTail() {
    // The 61 characters are five columns of 13, 12, 12, 12 and 12: ordered, covered, still to
    // deliver, stock balance and missing. Quantities and TotalsLine print with the same widths,
    // and TotalsLine takes its left margin from this length, so change them together.
    static const std::string tail =
        "     množství     vykryto zbývá dodat    množství       chybí"_kam.str();
    return tail;
}
const std::string& OrderTailHead() {
    // Must stay as long as StockTail, 61 characters, since the two are printed one above the
    // other.
    static const std::string tail =
        " ------  o b j e d n á v k a  ------- -----  s k l a d  -----"_kam.str();
    return tail;
}

// Cuts or pads to exactly `width` characters, which keeps the columns behind it in place; a
// negative width gives an empty text.
std::string Fit(std::string_view text, int width) {
    std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
    out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return out;
}

// An order key as the reports show and sort it: the number without leading
// zeros right-aligned in 8, behind the source code when the key has one.
std::string OrderNumberText(std::string_view key) {
    const std::int32_t number = OrderKeyNumber(key);
    const std::string prefix(key.substr(0, std::min<std::size_t>(2, key.size())));
    if (StripChar('B', ' ', prefix).empty()) return IntToStrWidth(number, 8);
    return prefix + IntToStrWidth(number, 6);
}

// One line of an order as reports 1 to 4 read it.
struct OrderLineRow {
    ShortString<8> order;  // the order number text (OrderNumberText)
    std::uint16_t received = 0;
    std::uint16_t delivery = 0;
    std::int32_t customer = 0;
    ShortString<6> customerType;  // only when a condition asks for it
    std::int32_t deliveryNote = 0;
    std::int32_t warehouse = 0;
    ShortString<15> item;  // the item key as text
    Real48 price;          // report 1: net price; 2-4: unit price
    Real48 quantity;       // report 1: ordered; 2-4: still to deliver
    Real48 covered;
    std::uint16_t coverDate = 0;
    std::int32_t coverDocument = 0;
};

std::string StoredItem(const ShortString<15>& item) {
    return ItemKeyFromText(StripChar('R', ' ', item.View()));
}

// The card of the item in the warehouse; an empty card when none.
StockCardRecord CardOf(std::int32_t warehouse, const ShortString<15>& item) {
    // Returns a copy, because CardFile->Card is a shared buffer that the next card read
    // overwrites.
    if (ReadLineCard(warehouse, StoredItem(item))) return CardFile->Card;
    return StockCardRecord{};
}

bool ActivityItem(std::int32_t warehouse, std::string_view storedItem) {
    // Group 0 means that no activities group is configured, and then no item counts as an
    // activity.
    const int activities = Ks3ParConfig.activitiesGroup;
    return activities != 0 &&
           CardMaterialGroupOf(storedItem, WarehouseNumberText(warehouse)) == activities;
}

// Every order of the year's order file; nothing when the file is missing.
template <class Visit>
void ForEachOrder(int yy, Visit visit) {
    std::unique_ptr<OrderFile> orders = OpenOrderFileReader(yy);
    // A true result of First ends the walk before anything is read, just as a missing file does.
    if (!orders || orders->First()) return;
    OrderRecord order{};
    while (!orders->Eof() && orders->OK()) {
        orders->ReadSE(&order);
        // The state is checked again after the read, so that a failed read does not pass a stale
        // order to `visit`.
        if (!orders->OK()) break;
        visit(order);
    }
}

// Walks the lines of every live order of the year (`accept` picks the
// orders), calling `visit` with the order and each line of its chain.
template <class AcceptOrder, class Visit>
void WalkOrderLines(AcceptOrder accept, Visit visit) {
    const int yy = WorkingPeriod.Year2;
    OrderLineFile lines(yy);
    const std::int32_t size = lines.Records();
    std::int32_t n = 0;
    ForEachOrder(yy, [&](const OrderRecord& order) {
        // Counts each order read, including those skipped on the next line, so progress follows
        // the file and not the accepted orders.
        ReportProgress(++n);
        if (!(order.flags & kOrderActive) || !accept(order)) return;
        // Guards against a damaged chain: a link back to a record already seen, a negative link or
        // one past the end of the file ends the walk. A chain 5, 8, 5 visits records 5 and 8 once
        // each.
        std::unordered_set<std::int32_t> seen;
        for (std::int32_t r = order.firstLine; r >= 0 && r < size && seen.insert(r).second;) {
            OrderLineRecord line{};
            lines.ReadLine(r, line);
            // Deleted lines that are still linked are passed on as well; leaving them out is up to
            // the visitor.
            visit(order, line);
            r = line.nextLine;
        }
    });
}

// Fills what the four line reports have in common. Price, quantity and customer type are left for
// PrepareData, because their meaning or their need depends on the report.
OrderLineRow RowOf(const OrderRecord& order, const OrderLineRecord& line) {
    OrderLineRow row;
    row.order.Assign(OrderNumberText(order.key.View()), true);
    row.received = order.received;
    row.delivery = order.delivery;
    row.customer = order.customer;
    row.deliveryNote = order.deliveryNote;
    row.warehouse = line.warehouse;
    row.item.Assign(ItemKeyText(line.item.View()), true);
    row.covered = line.covered;
    row.coverDate = line.coverDate;
    row.coverDocument = line.coverDocument;
    return row;
}

// A report over rows prepared in memory: each read takes the next row into
// current_, where the report's fields watch it.
template <class Row>
class RowReport : public TDataReport {
public:
    using TDataReport::TDataReport;
    // Does no bounds check of its own, so it may be called only while AtEnd is false.
    void ReadRecord() override { current_ = rows_[static_cast<std::size_t>(next_++)]; }
    bool AtEnd() override { return next_ >= static_cast<std::int32_t>(rows_.size()); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()); }

    std::vector<Row> rows_;
    // The fields of a report hold the addresses of members in here, so each row is assigned into
    // this one object and the report must not be moved in memory.
    Row current_{};
    std::int32_t next_ = 0;
};

// Reports 1 to 4 over the order lines.
class OrderLineReport : public RowReport<OrderLineRow> {
public:
    // kind 0: report 1; 1, 2, 3: reports 2, 3, 4.
    OrderLineReport(int kind, std::string_view title, std::string_view head1,
                    std::string_view head2, std::int32_t pageLength)
        : RowReport(ReportPeriodHeading(), FileToScreen(title),
                    static_cast<std::int32_t>(std::max(head1.size(), head2.size())), pageLength,
                    kind == 0 ? std::string("Soupis došlých objednávek"_kam)
                              : std::string("Nevykryté došlé objednávky"_kam),
                    head1, head2, ""),
          kind_(kind),
          title_(title) {
        // Report 3's dates are in long form, two characters wider than its heads.
        Width = static_cast<std::int32_t>(head2.size()) + (kind == 2 ? 2 : 0);
    }

    // The list is built from the inside out, each call taking the rest of the list as its tail.
    // The fields point at members that ReadRecord refills, so a condition sees the row just read,
    // and the list must not be used after the report is gone.
    CondFieldList ConditionFields() {
        CondFieldList list = NewCondField(
            "Sklad"_kam, 'L', &current_.warehouse,
            NewCondField(
                "Skladová položka"_kam, ItemKeyType() == 1 ? 'N' : 'S', current_.item,
                NewCondField(
                    "Číslo objednávky"_kam, 'N', orderDigits_,
                    NewCondField(
                        "Datum vystavení"_kam, 'D', &current_.received,
                        NewCondField(
                            "Termín dodání"_kam, 'D', &current_.delivery,
                            NewCondField(
                                "Číslo firmy"_kam, 'I', &customer_,
                                NewCondField(
                                    kTypeField, 'S', current_.customerType,
                                    NewCondField("Dodací list"_kam, 'L', &current_.deliveryNote,
                                                 NewCondField("Množství objednané"_kam, 'R',
                                                              &current_.quantity)))))))));
        // Only report 1 offers the three cover fields, and they go in front of the common ones.
        if (kind_ != 0) return list;
        return NewCondField("Množství vykryté"_kam, 'R', &current_.covered,
                            NewCondField("Datum vykrytí"_kam, 'D', &current_.coverDate,
                                         NewCondField("Číslo dokladu"_kam, 'L',
                                                      &current_.coverDocument, std::move(list))));
    }

    // Gathers the rows of all accepted orders, drops the lines the report does not show, then
    // sorts. Orders are limited to the working month only in report 1 with range 0 and to one
    // issue day only in report 4; the others take the whole year.
    void PrepareData() override {
        rows_.clear();
        const bool monthly = kind_ == 0 && Options.range == 0;
        WalkOrderLines(
            [&](const OrderRecord& order) {
                if (monthly)
                    return MonthOfDateNum(order.received) == WorkingPeriod.Month &&
                           YearOfDateNum(order.received) == WorkingPeriod.Year;
                if (kind_ == 3) return order.received == Day;
                return true;
            },
            [&](const OrderRecord& order, const OrderLineRecord& line) {
                if (line.flags & kLineDeleted) return;
                OrderLineRow row = RowOf(order, line);
                if (kind_ == 0) {
                    row.price = static_cast<long double>(NetPrice(line.price.ToDouble(),
                                                                  line.discount.ToDouble(),
                                                                  line.surcharge.ToDouble()));
                    row.quantity = line.quantity;
                } else {
                    // With 10 ordered and 4 covered the row keeps 6 as its quantity; ReadRecord
                    // adds the 4 back to get the ordered amount. Fully or over-covered lines and
                    // activity items are left out.
                    const double remaining = line.quantity.ToDouble() - line.covered.ToDouble();
                    if (remaining <= 0 || ActivityItem(line.warehouse, line.item.View())) return;
                    row.price = line.price;
                    row.quantity = static_cast<long double>(remaining);
                }
                rows_.push_back(row);
            });
        // Done after the rows are complete and only on demand, which saves a partner lookup for
        // each row when no condition needs the type.
        if (ConditionUsesField(kTypeField))
            for (OrderLineRow& r : rows_) r.customerType.Assign(PartnerType(r.customer), true);
        // All branches return the same tuple type, as one lambda must; a slot a report does not
        // need holds 0 or an empty text and so has no effect on the order.
        const auto key = [this](const OrderLineRow& r) {
            const bool byOrder = kind_ == 0 && Options.sort == 0;
            // Only the order number is compared here, so the stable sort leaves the lines of one
            // order in the order of their chain.
            if (byOrder)
                return std::make_tuple(0, 0, std::string(), r.order.Str(), 0, std::string());
            // Warehouse and customer lead because report 3 breaks on them; order, date and item
            // only arrange the lines inside a customer.
            if (kind_ == 2)
                return std::make_tuple(r.warehouse, r.customer, std::string(), r.order.Str(),
                                       static_cast<int>(r.received), r.item.Str());
            // The item leads because these reports break on it. A sub-key is the beginning of the
            // item text, so rows with the same sub-key also end up next to each other.
            return std::make_tuple(0, 0, r.item.Str(), r.order.Str(), r.warehouse, std::string());
        };
        std::stable_sort(
            rows_.begin(), rows_.end(),
            [&](const OrderLineRow& a, const OrderLineRow& b) { return key(a) < key(b); });
    }

    void ReadRecord() override {
        // Must run first, because the derived fields below are worked out from the row it puts
        // into current_.
        RowReport::ReadRecord();
        orderDigits_.Assign(std::to_string(OrderKeyNumber(current_.order.View())), true);
        customer_ = static_cast<std::int16_t>(current_.customer);
        // Gives the ordered quantity in reports 2 to 4, where `quantity` holds the rest: 6 to
        // deliver and 4 covered make 10. Report 1 does not print or sum this field.
        ordered_ =
            static_cast<long double>(current_.quantity.ToDouble() + current_.covered.ToDouble());
        // What is still to be delivered, at the unit price; report 3 prints it for each line and
        // totals it.
        value_ = static_cast<long double>(current_.quantity.ToDouble() * current_.price.ToDouble());
        // With SubKeyLength 0 this is empty and no break field watches it.
        subKey_.Assign(current_.item.View().substr(0, static_cast<std::size_t>(SubKeyLength)),
                       true);
    }
    void PageHeader() override {
        // Report 3 names the warehouse on each page, taken from the current row; Header starts a
        // new page when the warehouse changes, so one page does not mix two.
        if (kind_ == 2) {
            std::string warehouse = WarehouseNumberText(current_.warehouse);
            // Keeps the last three characters, so "1001" becomes "001"; the minimum keeps a
            // shorter text whole.
            if (SinglePlantMode)
                warehouse =
                    warehouse.substr(warehouse.size() - std::min<std::size_t>(3, warehouse.size()));
            // The titles have to be set before the base method, which prints the page head.
            LeftTitle = "SKLAD: " + warehouse + "   " + title_;
            RightTitle.clear();
        }
        TDataReport::PageHeader();
    }

    void PrintRecord() override {
        const OrderLineRow& r = current_;
        // Kept for Footer, which describes the finished group from this row and not from current_.
        // It stands before the early return of the summed report 2, so the totals have their row
        // even when no line is printed.
        last_ = r;
        const std::string name = ItemNameField(CardOf(r.warehouse, r.item).name.Str());
        const std::string code = FormatItemCode(StoredItem(r.item));
        std::string line;
        switch (kind_) {
            case 0:
                line = r.order.Str() + " " + DateNumToLongText(r.received) +
                       IntToStrWidth(r.customer, 5) + " " + Fit(PartnerName(r.customer), 20) + " " +
                       WarehouseDisplayText(r.warehouse) + " " + code + " " + name +
                       RealToStr(r.quantity.ToDouble(), 12, 2);
                // Without any cover, 21 blanks take the place of the 12-wide quantity, the
                // separating blank and the short date, so that the last column stays aligned.
                if (!r.covered.IsZero())
                    line += RealToStr(r.covered.ToDouble(), 12, 2) + " " +
                            DateNumToShortText(r.coverDate);
                else
                    line += std::string(21, ' ');
                line += RealToStr(r.quantity.ToDouble() - r.covered.ToDouble(), 12, 2);
                break;
            case 1:
                // Mode 2 is the summed form: single lines are suppressed and only Footer prints.
                if (Mode == 2) return;
                line = WarehouseDisplayText(r.warehouse) + " " + r.order.Str() + " " +
                       DateNumToLongText(r.received) + " " + DateNumToLongText(r.delivery) +
                       IntToStrWidth(r.customer, 5) + " " + Fit(PartnerName(r.customer), 20) +
                       Quantities();
                break;
            case 2:
                line = Fit(r.order.Str() + " ", 9) + DateNumToLongText(r.received) + " " +
                       DateNumToLongText(r.delivery) + " " + code + " " + name +
                       RealToStr(r.price.ToDouble(), 10, 2) + Quantities() +
                       RealToStr(value_.ToDouble(), 12, 2);
                break;
            default:
                line = WarehouseDisplayText(r.warehouse) + " " + code + " " + name + " " +
                       r.order.Str() + IntToStrWidth(r.customer, 5) + " " +
                       Fit(PartnerName(r.customer), 20) + Quantities();
                break;
        }
        PrintLine(line);
    }

    // Levels count from the innermost break field. In report 3 the customer is level 1 and the
    // warehouse level 2; in reports 2 and 4 the item is level 1 and the sub-key, when there is
    // one, level 2.
    void Header() {
        switch (kind_) {
            case 1:
                // Only the detailed report 2 puts the item above its lines; report 4 has the item
                // on each line.
                if (Mode == 1 && Level() == 1) {
                    PrintLine(FormatItemCode(StoredItem(current_.item)) + " " +
                              ItemNameField(CardOf(current_.warehouse, current_.item).name.Str()));
                    PrintLine(RepeatChar('-', Width));
                }
                return;
            case 2:
                if (Level() == 2) {
                    // The first warehouse needs no page break, since that would leave an empty
                    // page at the front.
                    if (!firstWarehouse_) NewPage();
                    firstWarehouse_ = false;
                    return;
                }
                PrintLine(IntToStrWidth(current_.customer, 4) + " " +
                          PartnerName(current_.customer));
                PrintLine(RepeatChar('-', Width));
                return;
            default:
                return;
        }
    }

    void Footer() {
        switch (kind_) {
            case 0:
                PrintLine(RepeatChar('-', Width));
                // Sum fields exist only when the list is sorted by item. The 25 characters taken
                // off the width are the two sums, 13 and 12 wide; sorted by order, the group
                // closes with just the rule and a blank line.
                if (Options.sort == 1)
                    PrintLine(Fit(last_.item.Str(), Width - 25) + FormatSum(1) + FormatSum(2));
                PrintLine("");
                return;
            case 2:
                // A warehouse gets no total of its own; only the customer's value, sum field 4, is
                // printed, moved to the right edge.
                if (Level() != 1) return;
                PrintLine(RepeatChar('-', Width));
                PrintLine(PadLeft(Width, StripChar('L', ' ', FormatSum(4))));
                return;
            default:
                break;
        }
        // Reports 2 and 4: the item's totals, and the sub-key's.
        if (Level() == 1) {
            // Weight and balance come from the card of the group's last row, item and warehouse
            // both, while the quantities are summed over all rows of the item.
            const StockCardRecord card = CardOf(last_.warehouse, last_.item);
            const double remaining = SumValue(3);
            // The card's weight per unit times the quantity still to deliver, so the column shows
            // what remains to be shipped.
            const double weight =
                remaining * DecodeScaledWord(static_cast<std::uint16_t>(card.weight));
            const double balance = card.balanceQuantity.ToDouble();
            // Weight and balance are not sum fields of the report, so the sub-key's totals are
            // added up by hand here, once per item. This relies on the item's footer running
            // before that of its sub-key.
            subWeight_ += weight;
            subBalance_ += balance;
            if ((kind_ == 1 && Mode == 1) || kind_ == 3) PrintLine(RepeatChar('-', Width));
            PrintLine(TotalsLine(last_.item.Str(), weight, balance, remaining));
            if (kind_ == 3) PrintLine(RepeatChar('-', Width));
            if (Mode == 1 || kind_ == 3) PrintLine("");
            return;
        }
        // Reached only for the sub-key level. The detailed form prints nothing here, but the sums
        // are still cleared below so that the next sub-key starts from zero.
        if (Mode == 2) {
            PrintLine(RepeatChar('-', Width));
            // The sub-key is cut from the last row's item and goes through the same code
            // formatting as a full key.
            PrintLine(TotalsLine(FormatItemCode(ItemKeyFromText(last_.item.Str().substr(
                                     0, static_cast<std::size_t>(SubKeyLength)))),
                                 subWeight_, subBalance_, SumValue(3)));
            PrintLine("");
        }
        subWeight_ = subBalance_ = 0;
    }

    void PrintTotals() override {
        // Only report 3 has a grand total, the value of everything still to deliver; for the other
        // kinds this override prints nothing.
        if (kind_ != 2) return;
        PrintLine(RepeatChar('=', Width));
        PrintLine(PadLeft(Width, StripChar('L', ' ', FormatSum(4))));
    }

    OrderListOptions Options;
    int Mode = 1;
    DateNum Day = 0;
    int SubKeyLength = 0;
    ShortString<15> subKey_;
    Real48 ordered_;
    Real48 value_;

private:
    // The n-th sum of the group being closed, in the order in which AddSumField was called.
    double SumValue(int n) { return static_cast<double>(TLineReport::SumValue(n, Level())); }
    std::string Quantities() const {
        // Ordered, covered and still to deliver, in the 13, 12 and 12 characters that the first
        // three heads of StockTail and the three sum fields also use.
        return RealToStr(ordered_.ToDouble(), 13, 2) +
               RealToStr(current_.covered.ToDouble(), 12, 2) +
               RealToStr(current_.quantity.ToDouble(), 12, 2);
    }
    // The item text padded, the three sums, the weight (shelves by supplier,
    // summed report only), the balance and what is missing.
    std::string TotalsLine(std::string_view text, double weight, double balance, double remaining) {
        // The text gets what the number columns leave over. In the detailed report 2 the heads are
        // 63 + 61 = 124 wide, so 63 characters remain; the weight column takes another 10.
        const int lead = Width - static_cast<int>(StockTail().size()) - (WithWeight() ? 10 : 0);
        std::string line = Fit(text, lead) + FormatSum(1) + FormatSum(2) + FormatSum(3);
        if (WithWeight()) line += RealToStr(weight, 10, 3);
        line += RealToStr(balance, 12, 2);
        // What the stock cannot supply: 6 to deliver with a balance of 4 prints 2.00, with a
        // balance of 10 the column stays blank.
        line +=
            remaining - balance > 0 ? RealToStr(remaining - balance, 12, 2) : std::string(12, ' ');
        return line;
    }
    // Must name the same case in which MakeUnfilledReport inserts the weight heading, otherwise
    // the numbers shift against the heads.
    bool WithWeight() const { return kind_ == 1 && Mode == 2 && ParamValues.shelfMode == 3; }

    int kind_;
    std::string title_;
    OrderLineRow last_{};
    ShortString<8> orderDigits_;
    std::int16_t customer_ = 0;
    bool firstWarehouse_ = true;
    double subWeight_ = 0;
    double subBalance_ = 0;
};

void InstallGroups(OrderLineReport& report) {
    auto group = std::make_unique<TReportGroup>(&report);
    // The routines keep the report's address, which stays valid because the report owns the group
    // and is itself held through a unique_ptr from the start.
    OrderLineReport* self = &report;
    group->HeaderRoutine = [self](TLineReport&) { self->Header(); };
    group->FooterRoutine = [self](TLineReport&) { self->Footer(); };
    report.SetGroup(std::move(group));
}

std::unique_ptr<OrderLineReport> MakeOrderListReport(const OrderListOptions& options) {
    // The item headings come in the screen code page while the fixed head texts are already in the
    // file's, so they are converted before being joined.
    const std::string codeHead = ScreenToFile(ItemCodeHeading()),
                      nameHead = ScreenToFile(ItemNameHeading());
    const std::string title =
        "Soupis objednávek došlých v "_kam.str() +
        (options.range == 1 ? "roce " + WorkingPeriod.YearText2
                            : WorkingPeriod.MonthText + "." + WorkingPeriod.YearText2);
    const std::string head2 = "    obj.   ze dne     odběratel                sklad "_kam.str() +
                              codeHead + " " + nameHead +
                              "    množství     vykryto    dne   zbývá dodat"_kam.str();
    auto report = std::make_unique<OrderLineReport>(0, title, " číslo"_kam, head2, PageLength);
    report->Options = options;
    // Footer depends on this choice: it asks for sums 1 and 2 only when the break is on the item,
    // as quantities are added up just there.
    if (options.sort == 0) {
        report->AddBreakField('S', 8, &report->current_.order);
    } else {
        report->AddBreakField('S', 15, &report->current_.item);
        report->AddSumField('R', 13, 2, &report->current_.quantity);
        report->AddSumField('R', 12, 2, &report->current_.covered);
    }
    InstallGroups(*report);
    return report;
}

std::unique_ptr<OrderLineReport> MakeUnfilledReport(int kind, int mode, DateNum day,
                                                    int subKeyLength) {
    const std::string codeHead = ScreenToFile(ItemCodeHeading()),
                      nameHead = ScreenToFile(ItemNameHeading());
    std::string title, head1, head2;
    if (kind == 1) {
        title = "Nevykryté došlé objednávky v roce "_kam.str() + WorkingPeriod.YearText2;
        if (mode == 1) {
            // Both heads are padded to 63, so that the two 61-character tails added below start in
            // the same column.
            head1 = PadRight(63, "          číslo                termín"_kam.str());
            head2 = PadRight(63, " sklad     obj.     ze dne     dodání   odběratel"_kam.str());
        } else {
            // The summed form has no upper heading over the item, but needs blanks of the same
            // length to line up the tails.
            head2 = codeHead + " " + nameHead;
            head1 = std::string(head2.size(), ' ');
        }
        head1 += OrderTailHead();
        head2 += StockTail();
        // The last 24 characters are the two 12-wide stock columns. Inserting 10 characters before
        // them puts the weight between the quantity still to deliver and the balance, as
        // TotalsLine prints it.
        if (mode == 2 && ParamValues.shelfMode == 3) {
            head1.insert(head1.size() - 24, "----------");
            head2.insert(head2.size() - 24, "        kg");
        }
    } else if (kind == 2) {
        title = "Nevykryté objednané položky v roce "_kam.str() + WorkingPeriod.YearText2;
        head2 = "  obj.     ze dne     dodání "_kam.str() + codeHead + " " + nameHead +
                "      cena     množství     vykryto    množství      koruny"_kam.str();
        const std::string lead = " číslo                termín "_kam.str();
        // Padded to the length of head2, so that both heads end in the same column whatever the
        // width of the item headings.
        head1 =
            lead + PadLeft(static_cast<int>(head2.size() - lead.size()),
                           "  prodejní    objednané             ----- zbývá dodat -----"_kam.str());
    } else {
        title = "Nevykryté došlé objednávky ze dne "_kam.str() + DateNumToShortText(day);
        const std::string lead = " sklad "_kam.str() + codeHead + " " + nameHead;
        head2 = lead + "     obj.      odběratel           "_kam.str() + StockTail();
        head1 = std::string(lead.size(), ' ') + "    číslo                          "_kam.str() +
                OrderTailHead();
    }
    auto report = std::make_unique<OrderLineReport>(kind, title, head1, head2, kFixedPageLength);
    report->Mode = mode;
    report->Day = day;
    // Report 3 has no sub-key. Elsewhere the length is held within the 15 characters of the item
    // text, and 0 switches the sub-key group off.
    report->SubKeyLength = kind == 2 ? 0 : std::clamp(subKeyLength, 0, 15);
    if (kind == 2) {
        // Break fields are added from the outermost inwards, which gives the levels that Header
        // and Footer test: warehouse 2, customer 1.
        report->AddBreakField('L', 5, &report->current_.warehouse);
        report->AddBreakField('I', 4, &report->current_.customer);
    } else {
        // The sub-key has to come before the item to be the outer group; without it the item is
        // the only level.
        if (report->SubKeyLength > 0)
            report->AddBreakField('S', static_cast<std::uint8_t>(report->SubKeyLength),
                                  &report->subKey_);
        report->AddBreakField('S', 15, &report->current_.item);
    }
    // The order of these calls fixes the numbers used in Footer: 1 ordered, 2 covered, 3 still to
    // deliver, 4 value. A field put in between would shift them.
    report->AddSumField('R', 13, 2, &report->ordered_);
    report->AddSumField('R', 12, 2, &report->current_.covered);
    report->AddSumField('R', 12, 2, &report->current_.quantity);
    if (kind == 2) report->AddSumField('R', 12, 2, &report->value_);
    InstallGroups(*report);
    return report;
}

// Report 5: the unfilled orders read from the order file in key order.
class UnfilledWithNotesReport : public RowReport<OrderRecord> {
public:
    UnfilledWithNotesReport()
        : RowReport(ReportPeriodHeading(),
                    FileToScreen("Seznam nevykrytých došlých objednávek"_kam), 0, kFixedPageLength,
                    "Seznam nevykrytých došlých objednávek"_kam,
                    "objednávka   ze dne      o d b ě r a t e l     poznámka"_kam, "", "") {
        // Set by hand because the lines are longer than the heading; PrintRecord fills up to the
        // same 78 characters.
        Width = 78;
    }
    void PrepareData() override {
        rows_.clear();
        ForEachOrder(WorkingPeriod.Year2, [this](const OrderRecord& order) {
            if ((order.flags & kOrderActive) && !(order.flags & kOrderCovered))
                rows_.push_back(order);
        });
        // The key order comes from this sort and does not depend on the order in which the file
        // returns its records.
        std::stable_sort(
            rows_.begin(), rows_.end(),
            [](const OrderRecord& a, const OrderRecord& b) { return a.key.Str() < b.key.Str(); });
    }
    void PrintRecord() override {
        const std::string line =
            "    " + OrderNumberText(current_.key.View()) + " " +
            DateNumToShortText(current_.received) + IntToStrWidth(current_.customer, 5) + " " +
            PadLeft(20, PartnerName(current_.customer).substr(0, 20)) + "  " + std::string(20, '_');
        // Continues the underscores to the full width, leaving a line to write the note on.
        PrintLine(PadRightCh(line, 78, '_'));
    }
};

struct LostLineRow {
    std::string order;  // the line's order number right-aligned in 6
    std::int32_t warehouse = 0;
    std::string item;  // the item key as text
    double quantity = 0;
    double covered = 0;
    DateNum coverDate = 0;
    std::int32_t coverDocument = 0;
    std::int16_t flags = 0;
};

// Report 6: open lines that no live order's chain reaches.
class LostLinesReport : public RowReport<LostLineRow> {
public:
    using Row = LostLineRow;

    LostLinesReport(std::string_view title, std::string_view head)
        : RowReport(ReportPeriodHeading(), FileToScreen(title),
                    static_cast<std::int32_t>(head.size()), kavlen::PageLength, title, head, "",
                    "") {}

    // Works in two passes: the first marks each record that a live order's chain reaches, the
    // second goes through the whole line file and lists the open lines left unmarked.
    void PrepareData() override {
        rows_.clear();
        const int yy = WorkingPeriod.Year2;
        std::unordered_set<std::int32_t> chained;
        OrderLineFile lines(yy);
        const std::int32_t size = lines.Records();
        // The chains of the live orders: those of the window's list when it
        // is open, else of the order file.
        const auto follow = [&](const OrderRecord& order) {
            // The chains of inactive orders are not followed, so their open lines count as lost.
            if (!(order.flags & kOrderActive)) return;
            // The set of reached records also stops the walk: a record already in it, from this
            // chain or another, is not followed again, so a looped chain ends.
            for (std::int32_t r = order.firstLine;
                 r >= 0 && r < size && chained.insert(r).second;) {
                OrderLineRecord line{};
                lines.ReadLine(r, line);
                r = line.nextLine;
            }
        };
        if (ReceivedOrders && ReceivedOrders->Year2() == yy) {
            for (std::int32_t i = 0; i < ReceivedOrders->Count(); ++i) {
                OrderRecord order{};
                if (ReceivedOrders->FindRecord(i, &order)) follow(order);
            }
        } else {
            ForEachOrder(yy, follow);
        }
        for (std::int32_t r = 0; r < size; ++r) {
            ReportProgress(r + 1);
            if (chained.count(r)) continue;
            OrderLineRecord line{};
            lines.ReadLine(r, line);
            const auto flags = static_cast<std::uint16_t>(line.flags);
            // A note record carries no line mark (bit 0).
            if (!(flags & kLineNew) || (flags & 0xFF00) || (flags & kLineDeleted)) continue;
            // Only lines with something left to deliver are listed: 5 ordered and 5 covered is
            // skipped, 5 and 3 is kept.
            if (line.quantity.ToDouble() <= line.covered.ToDouble()) continue;
            if (!WarehouseExists(line.warehouse)) continue;
            // Keeps the last six digits of the order number, so 1000012 shows as "    12". The
            // fixed width lets the sort below compare texts and still put 9 before 10.
            rows_.push_back({IntToStrWidth(line.orderNumber % 1000000, 6), line.warehouse,
                             ItemKeyText(line.item.View()), line.quantity.ToDouble(),
                             line.covered.ToDouble(), line.coverDate, line.coverDocument,
                             line.flags});
        }
        std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
            return std::tie(a.order, a.item) < std::tie(b.order, b.item);
        });
    }
    void PrintRecord() override {
        const Row& r = current_;
        const std::string stored = ItemKeyFromText(StripChar('R', ' ', r.item));
        // A line whose item has no card is still printed, with an empty name.
        const std::string name = ItemNameField(
            ReadLineCard(r.warehouse, stored) ? CardFile->Card.name.Str() : std::string());
        // The last character is "&" when the line carries the mark kLineOrderDeleted, else a
        // blank.
        PrintLine(r.order + " " + WarehouseDisplayText(r.warehouse) + " " + FormatItemCode(stored) +
                  " " + name + RealToStr(r.quantity, 12, 2) + RealToStr(r.covered, 12, 2) + " " +
                  DateNumToShortText(r.coverDate) + IntToStrWidth(r.coverDocument, 10) +
                  ((r.flags & kLineOrderDeleted) ? "&" : " "));
    }
};

}  // namespace

// The order of the choices matters, because the reports go by position: range 0 is the month and 1
// the year, sort 0 is by order and 1 by item.
TParametryDlg::TParametryDlg() : TDialogSet(nullptr, sizeof(OrderListOptions)) {
    setObjectName(QStringLiteral("TParametryDlg"));
    SetCaption("Soupis objednávek"_kam);
    resize(300, 170);
    Rozsah = new TRadioButtons(this);
    Rozsah->setObjectName(QStringLiteral("Rozsah"));
    Rozsah->setTitle(ScreenToQString("Rozsah"));
    Rozsah->SetItemList("měsíční;roční"_win.str());
    Rozsah->move(12, 10);
    Trideni = new TRadioButtons(this);
    Trideni->setObjectName(QStringLiteral("Trideni"));
    Trideni->setTitle(ScreenToQString("Třídění"_win.str()));
    Trideni->SetItemList("dle objednávek;dle sortimentu"_win.str());
    Trideni->move(150, 10);
    EnsureBuilt();
}

std::unique_ptr<TDataReport> NewReceivedOrderListReport(const OrderListOptions& options,
                                                        CondFieldList* fields) {
    auto report = MakeOrderListReport(options);
    // The condition fields point into the report, so the caller must keep it alive as long as it
    // uses them; a null `fields` skips building them.
    if (fields) *fields = report->ConditionFields();
    return report;
}

// `kind` 1, 2 and 3 stand for reports 2, 3 and 4. Only kind 3 filters by `day`, and kind 2 ignores
// the sub-key length.
std::unique_ptr<TDataReport> NewUnfilledOrdersReport(int kind, int mode, DateNum day,
                                                     int subKeyLength, CondFieldList* fields) {
    auto report = MakeUnfilledReport(kind, mode, day, subKeyLength);
    if (fields) *fields = report->ConditionFields();
    return report;
}

std::unique_ptr<TDataReport> NewUnfilledOrdersWithNotesReport() {
    return std::make_unique<UnfilledWithNotesReport>();
}

std::unique_ptr<TDataReport> NewLostOrderLinesReport() {
    const std::string head = "   obj. sklad "_kam.str() + ScreenToFile(ItemCodeHeading()) + " " +
                             ScreenToFile(ItemNameHeading()) +
                             "    množství     vykryto    dne     dokladem"_kam.str();
    return std::make_unique<LostLinesReport>("Ztracené položky z objednávek došlých "_kam, head);
}

void ReportReceivedOrderList() {
    OrderListOptions options;
    auto* dialog = new TParametryDlg();
    // Leaving the dialog without OK ends here, before a report is built.
    if (ExecuteDialog(dialog, options) != kResultOk) return;
    CondFieldList fields;
    auto report = NewReceivedOrderListReport(options, &fields);
    PrintReport("Soupis došlých objednávek"_kam, std::move(fields), std::move(report),
                kListConditionMode);
}

void ReportUnfilledOrders(int kind, int mode) {
    CondFieldList fields;
    // The day is passed as 0 because it matters only for kind 3, which has its own entry point
    // below.
    auto report = NewUnfilledOrdersReport(kind, mode, 0, SubtotalKeyLength(), &fields);
    PrintReport("Nevykryté došlé objednávky"_kam, std::move(fields), std::move(report),
                kUnfilledConditionMode);
}

void ReportUnfilledOrdersOfDay() {
    // Offers today's date and asks until a valid date is typed or the box is left. After an error
    // the typed text stays in the box for correction.
    std::string text = DateNumToLongText(TodayNum());
    for (;;) {
        if (InputTextBox("Nevykryté došlé objednávky"_kam, "Datum vystavení objednávky:"_kam, text,
                         10, 10) != kResultOk)
            return;
        const std::string typed = StripChar('B', ' ', text);
        if (IsValidDateText(NormalizeDateText(typed, kDateLong), kDateLong)) {
            // Stored in its normalized form, which is what the conversion to a day number below
            // receives.
            text = NormalizeDateText(typed, kDateLong);
            break;
        }
        ShowErrorBox("Chybné datum!"_kam);
    }
    CondFieldList fields;
    auto report =
        NewUnfilledOrdersReport(3, 1, DateTextToNum(text, kDateLong), SubtotalKeyLength(), &fields);
    PrintReport("", std::move(fields), std::move(report), kUnfilledConditionMode);
}

int SubtotalKeyLength() {
    // A stored length above 15 is cut to the item text's length, so 20 works as 15; 0 means no
    // subtotals by sub-key.
    return std::clamp<int>(ParamRecord().subtotalKeyLength, 0, 15);
}

void SetSubtotalKeyLength() {
    ReleaseParamFile();
    std::string text = IntToStrWidth(ParamRecord().subtotalKeyLength, 2);
    if (InputTextBox("Definice mezisoučtu"_kam, "Délka podklíče: "_kam, text, 2, 2) != kResultOk)
        return;
    // Worked out before the lock is taken, so no station waits while the input box is open. Values
    // up to 99 are stored as typed; SubtotalKeyLength limits them on use.
    const auto length =
        static_cast<std::int16_t>(std::clamp<long>(TextToLong(StripChar('B', ' ', text)), 0, 99));
    // Re-read under the lock, so that what other stations changed meanwhile stays.
    if (!LockParamFile()) return;
    ParamRecord().subtotalKeyLength = length;
    WriteParamFile();
}

void ReportUnfilledOrdersWithNotes() {
    // The null field list means that this report comes without conditions, so no condition mode is
    // needed either.
    PrintReport("", nullptr, NewUnfilledOrdersWithNotesReport(), 0);
}

void ReportLostOrderLines() {
    PrintReport("", nullptr, NewLostOrderLinesReport(), 0);
}

}  // namespace kavlen
