// The customer price list report.

#include "reports/sales/customer_price_list_report.h"

#include <cstdio>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "partners/prices/customer_prices.h"
#include "print/report_print_dialog.h"
#include "reports/sales/report_work_sort.h"
#include "reports/stock/stock_list_report.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// Prints customer prices from a sorted work file, grouped by customer in mode 1 and by item
// otherwise. PrepareData passes the active price records through an external sort into the work
// file, and ReadRecord then brings them back one at a time into Rec. Rec is the shared buffer: the
// sort output, the break field, the group header and the printed row all use it. The mode chooses
// the break field in the constructor and the sort order in PrepareData; the two must agree, or a
// group would be split under repeated headers.
std::string Head(int mode) {
    const std::string key =
        mode == 1 ? (" " + ScreenToFile(ItemCodeHeading()) + "  " + ScreenToFile(ItemNameHeading()))
                        .substr(0, 160)
                  : " o d b ě r a t e l"_kam.str();
    return PadRight(50, key) + PadLeft(10, "cena");
}

std::string PriceListName(int mode) {
    return "Odběratelský ceník - "_kam.str() +
           (mode == 1 ? "dle odběratelů"_kam.str() : "dle zboží"_kam.str());
}

// The card's key of the item part (an annual contract's kind read as a price's).
std::string CardKeyOf(std::string_view itemPart) {
    // Padding to 15 makes sure position 14 exists before it is overwritten: an 8-character part
    // becomes those 8 characters, six blanks and the price kind.
    std::string part(itemPart);
    part.resize(15, ' ');
    part[14] = kCustomerPriceKind;
    return ItemKeyFromText(part);
}

// Gives an empty name when the card cannot be read or is not found, so the row still prints with
// its code. The name is copied out of the shared CardFile, which the next lookup may reposition.
std::string CardName(int warehouse, std::string_view itemPart) {
    if (!ReadStockCard(warehouse, CardKeyOf(itemPart)) || !CardFile || !CardFile->Found) return {};
    return std::string(CardFile->Card.name.View());
}

}  // namespace

// The line width is the length of the head itself: 50 for the key and 10 for the price, the same
// split PrintRecord uses.
TCustomerPriceListReport::TCustomerPriceListReport(int mode)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  static_cast<std::int32_t>(Head(mode).size()), 62, PriceListName(mode), Head(mode),
                  "", ""),
      mode_(mode) {
    // Ties the work file to Rec, so Write in PrepareData takes its data from there.
    work_.Init(&Rec, sizeof Rec);
    if (mode_ == 1)
        AddBreakField('I', 4, &Rec.partner);
    else
        AddBreakField('S', 15, &Rec.item);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    SetGroup(std::move(group));
}

TCustomerPriceListReport::~TCustomerPriceListReport() {
    work_.Done();
}

void TCustomerPriceListReport::PrepareData() {
    TCustomerPriceFile file;
    file.Init();
    if (!file.IsOpen()) {
        DataFailed = true;
        return;
    }
    const int mode = mode_;
    auto less = [mode](const void* a, const void* b) {
        const auto& x = *static_cast<const CustomerPriceWorkRecord*>(a);
        const auto& y = *static_cast<const CustomerPriceWorkRecord*>(b);
        if (mode == 1) {
            // Prices of one customer and item in different warehouses compare as equal, so their
            // mutual order is left to the sort.
            if (x.partner != y.partner) return x.partner < y.partner;
            return x.item.View() < y.item.View();
        }
        if (x.item.View() != y.item.View()) return x.item.View() < y.item.View();
        return x.partner < y.partner;
    };
    auto input = [&file] {
        // A true result ends the input at once, and the sort then receives no records.
        if (file.First()) return;
        while (file.OK() && !file.Eof()) {
            CustomerPriceRecord record{};
            file.ReadSE(&record);
            if (!file.OK()) break;
            if (record.active == 0) continue;
            const std::string_view key = record.key.View();
            CustomerPriceWorkRecord r{};
            r.partner = static_cast<std::uint16_t>(CustomerPriceKeyPartner(key));
            r.warehouse = CustomerPriceKeyWarehouse(key);
            // Cut to the 15 characters the work record can hold.
            r.item.Assign(CustomerPriceKeyItem(key).substr(0, 15));
            r.price = record.price;
            SortPut(&r);
        }
    };
    auto output = [this] {
        work_.Rewrite();
        while (!SortEnd()) {
            // Read into Rec because work_.Write stores that buffer.
            SortGet(&Rec);
            work_.Write();
        }
    };
    const std::int32_t rc = SortRecords(sizeof(CustomerPriceWorkRecord), input, output, less);
    file.CloseIS();
    // Both the sort's return code and the state of the work file decide whether the report has
    // data.
    DataFailed = !SortedWorkFileReady(work_, rc);
}

void TCustomerPriceListReport::ReadRecord() {
    work_.ReadRec(&Rec);
}
bool TCustomerPriceListReport::AtEnd() {
    return work_.Eof();
}
std::int32_t TCustomerPriceListReport::RecordCount() {
    return work_.FileSize();
}

void TCustomerPriceListReport::GroupHeader(TLineReport&) {
    std::string line;
    // An item group can span several warehouses, so its name is looked up in the first listed one,
    // or in warehouse 0 when the list is empty. PrintRecord uses the warehouse of the record
    // instead.
    if (mode_ == 1)
        line = PadLeft(4, std::to_string(Rec.partner)) + " " + PartnerName(Rec.partner);
    else
        line = FormatItemCode(CardKeyOf(Rec.item.View())) + "  " +
               CardName(WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0, Rec.item.View());
    // Trailing blanks go first, so the row of asterisks is as long as the visible text.
    line = StripChar('R', ' ', line);
    PrintLine("");
    PrintLine(line);
    PrintLine(std::string(line.size(), '*'));
}

void TCustomerPriceListReport::PrintRecord() {
    std::string line;
    if (mode_ == 1)
        line = " " + FormatItemCode(CardKeyOf(Rec.item.View())) + "  " +
               CardName(Rec.warehouse, Rec.item.View());
    else
        line = PadLeft(4, std::to_string(Rec.partner)) + " " + PartnerName(Rec.partner);
    // Padded and then cut to exactly 50 characters, so a long name cannot push the price out of
    // its column.
    PrintLine(PadRight(50, line).substr(0, 50) + RealToStr(Rec.price, 10, 2));
}

void PrintCustomerPriceListReport(int mode) {
    auto report = std::make_unique<TCustomerPriceListReport>(mode);
    // The condition field keeps the address of a member of the report; it stays valid below
    // because moving the unique_ptr does not move the object.
    CondFieldList fields = NewCondField("Odběratel"_kam, 'I', &report->Rec.partner);
    AppendCondField(fields, NewCondField("Skladová položka"_kam, 'S', report->Rec.item));
    // Copied out beforehand because report is moved away in the same call that needs the name.
    const std::string name = report->ReportName;
    PrintReport(name, std::move(fields), std::move(report), 0);
}

}  // namespace kavlen
