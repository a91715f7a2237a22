// Production at market prices.

#include "windows/reports/sales/production_market_prices.h"

#include <memory>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_sections.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "reports/sales/report_work_sort.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/month_choice.h"

namespace kavlen {

// Values the goods produced in the chosen months at the average price they were sold for during
// the year. ScanMonth writes one work record per document line, holding either a produced or a
// sold amount; Aggregate sorts these and merges them into one record per warehouse and item. When
// printing, ReadRecord loads such a record into Rec and adds the stock card's balance, which
// PrintRecord and PrintTotals then use. PrepareData must therefore run before any record is read.
int LastProductionMonth(int workingYear, int newestMonth, int newestYear2) {
    // Two-digit years up to 89 belong to the 2000s: 24 gives 2024, 90 gives 1990.
    const int newestYear = newestYear2 <= 89 ? 2000 + newestYear2 : 1900 + newestYear2;
    // The newest year ends at its newest month; another working year counts as full.
    return workingYear == newestYear ? newestMonth : 12;
}

namespace {

// The length of this heading is also the report's width, so its columns must keep to the field
// widths in PrintRecord.
std::string Head() {
    return ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
           " množství      koruny  vyr.cena      koruny prod.cena  mnozstvi      koruny"_kam.str();
}

long double L(const Real48& r) {
    return static_cast<long double>(r);
}

// A zero quantity gives price 0 instead of a division: 1000 for 40 pieces is 25, for 0 pieces 0.
long double PriceOf(long double value, long double quantity) {
    return quantity != 0 ? RoundMoney(value / quantity) : 0;
}

}  // namespace

TMarketPriceReport::TMarketPriceReport(std::string_view title, std::uint16_t months)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  static_cast<std::int32_t>(Head().size()), 63, title, "",
                  PadLeft(static_cast<int>(Head().size()), "------ zustatek -----"), Head()),
      months_(months) {
    work_.Init(&Rec, sizeof Rec);
    // The order of these calls numbers the sums 1 to 5 for SumValue in PrintTotals. They register
    // addresses, so ReadRecord has to fill these same members.
    AddSumField('R', 9, 2, &Rec.producedQuantity);
    AddSumField('R', 12, 2, &Rec.producedValue);
    AddSumField('R', 12, 2, &Rec.marketValue);
    AddSumField('R', 10, 2, &StockQuantity);
    AddSumField('R', 12, 2, &StockValue);
}

TMarketPriceReport::~TMarketPriceReport() {
    work_.Done();
}

void TMarketPriceReport::PrepareData() {
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    Rec = MarketPriceWorkRecord{};
    aborted_ = false;
    monthList_.clear();
    const int last = LastProductionMonth(WorkingPeriod.Year, PeriodSettings.installationMonth,
                                         PeriodSettings.installationYear2);
    // Unchosen months are scanned too, because their sales still count towards the price. Bit 0 of
    // the mask is January: a mask of 5 picks January and March.
    for (int m = 1; m <= last && !aborted_; ++m) ScanMonth(m, (months_ & (1u << (m - 1))) != 0);
    // Each chosen month was added with a leading comma and space: ", 01, 03" becomes "01, 03".
    // With no month chosen the text is empty and there is nothing to cut.
    if (monthList_.size() >= 2) monthList_.erase(0, 2);
    // An aborted scan starts the work file over and leaves before Aggregate, so sums of a partly
    // read year are not reported.
    if (aborted_) {
        work_.Rewrite();
        return;
    }
    ColumnHeads.insert(ColumnHeads.begin(),
                       "za mesice: " + monthList_ + " rok: " + WorkingPeriod.YearText4);
    Aggregate();
}

void TMarketPriceReport::ScanMonth(int month, bool chosen) {
    const std::string mm = IntToStrZero(month, 2);
    SetProgressWindowCaption("Selekce dat - "_kam.str() + MonthName(month));
    // Added before the files are looked for, so a chosen month without data is still named in the
    // heading.
    if (chosen) monthList_ += ", " + mm;
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(mm);
    if (!documents) return;
    // A month needs both files; without the invoices its production is passed over as well.
    if (!FileOrFolderExists(InvoiceFileName(mm))) {
        documents->Done();
        return;
    }
    auto invoices = std::make_unique<TSeznamFAK>(mm);
    if (documents->OK()) {
        documents->LoadIndex(1);
        const int count = documents->DocumentCount();
        SetProgressMax(count);
        for (int p = 1; p <= count; ++p) {
            if (!documents->GoToDocument(p)) continue;
            // Leaves the loop rather than the method, so the invoice list and the document file
            // are still closed below.
            if (!ReportProgress(p) || ReportPrintAborted) {
                aborted_ = true;
                break;
            }
            const int type = documents->Rec.movementType;
            // Production counts in chosen months alone, sales in each month scanned. A type with
            // both characteristics is production in a chosen month and a sale in the others.
            // Without the list of movement types no document qualifies.
            const bool produced =
                chosen && SeznamDP != nullptr && SeznamDP->HasCharacteristic(type, 10);
            const bool sold = SeznamDP != nullptr && (SeznamDP->HasCharacteristic(type, 4) ||
                                                      SeznamDP->HasCharacteristic(type, 5));
            if (!produced && !sold) continue;
            // Stands in for the header when the document has no invoice number or the invoice
            // isn't found; the configured discount bits then still apply to the net amount.
            InvoiceHeaderRecord invoice{};
            invoice.rateMask = static_cast<std::uint8_t>(Ks3ParConfig.discountVatKindBits);
            if (!produced && documents->Rec.invoiceNumber != 0) {
                const int index = invoices->IndexOfNumber(documents->Rec.invoiceNumber);
                if (index >= 0) invoices->ReadHeader(index, invoice);
            }
            documents->ForEachRecordOfDocument(
                documents->HeaderRecordNo, [&](std::int32_t, const DocumentRecord& line) {
                    // One side is filled and the other stays zero, so Aggregate can simply add
                    // both sides up.
                    MarketPriceWorkRecord r{};
                    r.warehouse = line.warehouse;
                    r.item.Assign(ItemKeyText(line.item.View()));
                    const long double quantity = LineStockQuantity(line);
                    if (produced) {
                        r.producedQuantity = static_cast<double>(quantity);
                        r.producedValue =
                            RoundMoney(quantity * static_cast<long double>(line.unitPrice));
                    } else {
                        double net = 0, vat = 0;
                        LineNetAndVatWithInvoice(line, invoice, net, vat);
                        r.soldQuantity = static_cast<double>(quantity);
                        r.soldValue = net;
                    }
                    work_.WriteRec(&r);
                    return true;
                });
        }
    }
    invoices.reset();
    documents->Done();
}

void TMarketPriceReport::Aggregate() {
    auto flush = [this](MarketPriceWorkRecord& item) {
        // Sold 40 for 1000 gives a price of 25, so 10 produced are worth 250. An item never sold
        // gets price 0 and market value 0.
        const long double price =
            L(item.soldQuantity) != 0 ? RoundMoney(L(item.soldValue) / L(item.soldQuantity)) : 0;
        item.marketValue = static_cast<double>(L(item.producedQuantity) * price);
        // Sales of items without production served the price alone and are dropped here.
        if (!IsZeroAmount(L(item.producedQuantity))) work_.WriteRec(&item);
    };
    MarketPriceWorkRecord current{};
    bool any = false;
    std::int32_t count = work_.FileSize();
    const std::int32_t rc = SortWorkFile<MarketPriceWorkRecord>(
        work_, count,
        [](const MarketPriceWorkRecord& x, const MarketPriceWorkRecord& y) {
            // The merge below compares neighbours, so it relies on this order covering the same
            // two fields.
            if (x.warehouse != y.warehouse) return x.warehouse < y.warehouse;
            return x.item.View() < y.item.View();
        },
        [&](MarketPriceWorkRecord& next) {
            if (any && next.warehouse == current.warehouse &&
                next.item.View() == current.item.View()) {
                current.producedQuantity =
                    static_cast<double>(L(current.producedQuantity) + L(next.producedQuantity));
                current.producedValue =
                    static_cast<double>(L(current.producedValue) + L(next.producedValue));
                current.soldQuantity =
                    static_cast<double>(L(current.soldQuantity) + L(next.soldQuantity));
                current.soldValue = static_cast<double>(L(current.soldValue) + L(next.soldValue));
                return;
            }
            if (any) flush(current);
            current = next;
            any = true;
        });
    // The last item has no successor to trigger its flush; with no records there is nothing to
    // write.
    if (any) flush(current);
    DataFailed = !SortedWorkFileReady(work_, rc);
}

void TMarketPriceReport::ReadRecord() {
    work_.ReadRec(&Rec);
    // Cleared first, or an item without a stock card would repeat the previous item's balance in
    // its line and in the totals.
    StockQuantity = 0.0;
    StockValue = 0.0;
    if (ReadStockCard(Rec.warehouse, ItemKeyFromText(Rec.item.View())) && CardFile &&
        CardFile->Found) {
        StockQuantity = CardFile->Card.balanceQuantity;
        StockValue = CardFile->Card.balanceValue;
    }
}

bool TMarketPriceReport::AtEnd() {
    return work_.Eof();
}
std::int32_t TMarketPriceReport::RecordCount() {
    return work_.FileSize();
}

// Takes the name from the card ReadRecord left in CardFile, so no other card may be read in
// between; without a card the name is blank.
void TMarketPriceReport::PrintRecord() {
    const std::string name =
        CardFile && CardFile->Found ? std::string(CardFile->Card.name.View()) : std::string();
    PrintLine(FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " + ItemNameField(name) +
              RealToStr(Rec.producedQuantity, 9, 2) + RealToStr(Rec.producedValue, 12, 2) +
              RealToStr(PriceOf(L(Rec.producedValue), L(Rec.producedQuantity)), 10, 2) +
              RealToStr(Rec.marketValue, 12, 2) +
              RealToStr(PriceOf(L(Rec.marketValue), L(Rec.producedQuantity)), 10, 2) +
              RealToStr(StockQuantity, 10, 2) + RealToStr(StockValue, 12, 2));
}

void TMarketPriceReport::PrintTotals() {
    PrintLine(std::string(static_cast<std::size_t>(Width), '='));
    const int level = BreakCount() + 1;
    // The two price columns stay blank, as prices of different items don't add up. The fields make
    // 75 characters, the same as the numeric part of a record line, and padding to Width puts them
    // under their columns.
    const std::string sums =
        RealToStr(SumValue(1, level), 9, 2) + RealToStr(SumValue(2, level), 12, 2) +
        std::string(10, ' ') + RealToStr(SumValue(3, level), 12, 2) + std::string(10, ' ') +
        RealToStr(SumValue(4, level), 10, 2) + RealToStr(SumValue(5, level), 12, 2);
    PrintLine(PadLeft(Width, sums));
}

void PrintProductionAtMarketPrices() {
    const std::string title = "Výroba v tržních cenách"_kam.str();
    std::uint16_t months = 0;
    if (!ChooseMonths(months, WorkingPeriod.Month, 0, title)) return;
    TMarketPriceReport report(title, months);
    RunReportDialog(title, nullptr, &report, 0);
}

}  // namespace kavlen
