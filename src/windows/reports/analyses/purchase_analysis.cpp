/*
 * Values purchases or stock balances at two prices per item, the last one and the initial one.
 * PrepareData fills a work file from the receipt documents of the chosen months or from the
 * monthly stock cards, then sorts it by warehouse, item and period. The records are then read back
 * one by one, and the group routines print a line per item and a total per warehouse. Rec serves
 * as work-file buffer and as source of the break and sum fields, so collecting must end before
 * reading starts.
 */
#include "windows/reports/analyses/purchase_analysis.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "reports/analyses/station_month_documents.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/month_choice.h"

namespace kavlen {

namespace {

std::string ItemHeads() {
    return "sklad " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading());
}

std::string Cut133(std::string text) {
    return text.substr(0, std::min<std::size_t>(133, text.size()));
}

std::string FirstHead(int variant) {
    return Cut133(
        Spaces(static_cast<int>(ItemHeads().size())) +
        (variant == 1 ? "--------- n a k o u p e n é --------- ------ počáteční ------"_kam.str()
                      : "---------- z ů s t a t e k ---------- ------ počáteční ------"_kam.str()));
}

std::string SecondHead() {
    return Cut133(ItemHeads() +
                  "     množství   skl.cena       koruny       cena       koruny"_kam.str());
}

// The month before `month` of the working year: month text and two-digit year.
std::pair<std::string, std::string> MonthBefore(int month) {
    if (month > 1) return {IntToStrZero(month - 1, 2), WorkingPeriod.YearText2};
    // Adding 99 modulo 100 steps the two-digit year back without going negative: 24 gives 23, and
    // 0 gives 99.
    return {"12", IntToStrZero((WorkingPeriod.Year2 + 99) % 100, 2)};
}

}  // namespace

TPurchaseAnalysisReport::TPurchaseAnalysisReport(int variant, std::uint16_t months)
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(SecondHead().size()), 62, "",
                  FirstHead(variant), SecondHead(), ""),
      variant_(variant),
      months_(months) {
    work_.Init(&Rec, sizeof Rec);
    // The break fields must follow the leading sort keys of PrepareData, warehouse before item;
    // with another sort order equal items would not lie together and their groups would split.
    AddBreakField('L', 5, &Rec.warehouse);
    AddBreakField('S', 15, &Rec.item);
    // Quantity is the one sum registered here. The amounts depend on prices known when the item
    // ends, so GroupFooter computes them and adds them up in total1_ and total2_.
    AddSumField('R', 13, 2, &Rec.quantity);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TPurchaseAnalysisReport::~TPurchaseAnalysisReport() {
    cards_.Close();
    previousCards_.reset();
    work_.Done();
}

CondFieldList PurchaseFields(TPurchaseAnalysisReport& report) {
    PurchaseRecord& r = report.Rec;
    CondFieldList list = NewCondField("Množství"_kam, 'R', &r.quantity);
    list = NewCondField("MS", 'I', &r.materialGroup, std::move(list));
    list = NewCondField("Skladová položka"_kam, ItemKeyType() == 1 ? 'N' : 'S', r.item,
                        std::move(list));
    return NewCondField("Sklad", 'L', &r.warehouse, std::move(list));
}

TStockCardFile* TPurchaseAnalysisReport::Cards(int warehouse) {
    return cards_.Of(warehouse);
}

// A month adds four characters, so twelve months fill the limit of 48 exactly. PrepareData removes
// the leading comma and blank once the months are in.
void TPurchaseAnalysisReport::AppendMonth(int month) {
    PeriodText += ", " + IntToStrZero(month, 2);
    if (PeriodText.size() > 48) PeriodText.resize(48);
}

// Writes a work record per receipt line that is not cancelled. A stop by the user leaves the loop,
// not the method, so that Done still runs on the document file.
void TPurchaseAnalysisReport::CollectStationMonth(int month, const std::string& previousMonth,
                                                  const std::string& previousYear,
                                                  bool firstMonth) {
    const std::string mm = IntToStrZero(month, 2);
    SetProgressWindowCaption("Selekce dat - "_kam.str() + ScreenToFile(MonthName(month)) + " " +
                             UserLetter);
    std::unique_ptr<TDocumentFile> documents = OpenStationMonthDocuments(mm);
    if (!documents) return;
    const int count = documents->DocumentCount();
    SetProgressMax(count);
    for (int p = 1; p <= count; ++p) {
        if (!ReportProgress(p)) {
            Aborted = true;
            break;
        }
        if (!documents->GoToDocument(p)) continue;
        const int type = documents->Rec.movementType;
        if (SeznamDP == nullptr ||
            !(SeznamDP->HasCharacteristic(type, 1) || SeznamDP->HasCharacteristic(type, 2)))
            continue;
        const std::int32_t first = documents->HeaderRecordNo;
        if (first < 0 || first >= documents->RecordCount()) continue;
        documents->ForEachRecordOfDocument(first, [&](std::int32_t, const DocumentRecord& line) {
            if ((line.flags & kDocCancelled) != 0) return true;
            // Cleared for each line because price1 is filled just when the warehouse has a card
            // file; otherwise the price of the line before would stay.
            std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
            Rec.warehouse = line.warehouse;
            Rec.period = month;
            Rec.item.Assign(ItemKeyText(line.item.View()).substr(0, 15));
            Rec.materialGroup = LineMaterialGroup(line);
            Rec.name = line.name;
            Rec.quantity = line.quantity;
            long double price2 = 0;
            const StockCardRecord* card = nullptr;
            if (TStockCardFile* cards = Cards(line.warehouse)) {
                cards->ReadCard(line.item.View());
                card = &cards->Card;
                Rec.price1 = card->averagePrice;
                const long double openingQuantity = card->monthOpeningQuantity;
                // The opening price is value over quantity, 500.00 over 40 giving 12.50; with no
                // opening quantity it stays 0 and the fallbacks below may fill it.
                if (openingQuantity != 0) price2 = card->monthOpeningValue / openingQuantity;
            }
            // Fallbacks for a missing opening price in the first chosen month: the average price
            // on the previous period's card, then the average price on the current card.
            if (firstMonth && price2 == 0) {
                // The previous period's card file stays open while warehouse and period stay.
                if (line.warehouse != previousWarehouse_ ||
                    previousPeriod_ != previousMonth + previousYear) {
                    // Remembered before the file is tried, so a warehouse without a previous card
                    // file is looked up once for a run of its lines and not at each of them.
                    previousWarehouse_ = line.warehouse;
                    previousPeriod_ = previousMonth + previousYear;
                    previousCards_.reset();
                    const std::string code = WarehouseNumberText(line.warehouse);
                    if (StockCardFileExists(code, previousMonth, previousYear)) {
                        previousCards_ = std::make_unique<TStockCardFile>();
                        if (!previousCards_->InitKeyed(code, previousMonth, previousYear))
                            previousCards_.reset();
                    }
                }
                if (previousCards_) {
                    previousCards_->ReadCard(line.item.View());
                    if (previousCards_->Found) price2 = previousCards_->Card.averagePrice;
                }
                if (price2 == 0 && card != nullptr) price2 = card->averagePrice;
            }
            Rec.price2 = price2;
            work_.WriteRec(&Rec);
            return true;
        });
        if (Aborted) break;
    }
    documents->Done();
}

void TPurchaseAnalysisReport::CollectReceipts() {
    bool firstMonth = true;
    for (int m = 1; m <= 12 && !Aborted; ++m) {
        if ((months_ & (1u << (m - 1))) == 0) continue;
        const auto [previousMonth, previousYear] = MonthBefore(m);
        ForEachStationLetter([&] {
            if (!Aborted) CollectStationMonth(m, previousMonth, previousYear, firstMonth);
        });
        if (Aborted) break;
        // Cleared after the whole station walk, so the fallback prices of the first chosen month
        // apply to all stations. The month joins the heading when its walk was not stopped.
        firstMonth = false;
        AppendMonth(m);
    }
}

// `period` is the value stored for sorting, which can differ from the month read: the balances
// before the first chosen month are stored as 0 and so sort ahead of months 1 to 12.
void TPurchaseAnalysisReport::CollectBalances(int month, int year2, int period) {
    const std::string mm = IntToStrZero(month, 2), yy = IntToStrZero(year2, 2);
    for (int n = 1; n <= WarehouseCount() && !Aborted; ++n) {
        const std::string code = WarehouseCodeAt(n);
        if (!StockCardFileExists(code, mm, yy)) continue;
        TStockCardFile cards;
        if (!cards.Init(code, mm, yy)) continue;
        SetProgressMax(cards.TotalRecords());
        StockCardRecord card{};
        std::int32_t count = 0;
        if (cards.First()) continue;
        while (!cards.Eof() && cards.OK()) {
            cards.ReadSE(&card);
            if (!cards.OK()) break;
            if (!ReportProgress(++count)) {
                Aborted = true;
                break;
            }
            if (!StockCardMarked(card)) continue;
            const std::string key = ItemKeyText(card.item.View());
            std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
            Rec.warehouse = TextToLong(StripChar('A', '/', code));
            Rec.item.Assign(key.substr(0, 15));
            Rec.period = period;
            Rec.materialGroup = TextToInt(key.substr(0, 2));
            Rec.name = card.name;
            Rec.quantity = card.balanceQuantity;
            Rec.price1 = card.averagePrice;
            // Both prices are the average of the month read. They part in the printed line, which
            // takes price1 from the item's last period and price2 from its first.
            Rec.price2 = card.averagePrice;
            work_.WriteRec(&Rec);
        }
    }
}

void TPurchaseAnalysisReport::PrepareData() {
    PeriodText.clear();
    if (variant_ == 1) {
        CollectReceipts();
    } else {
        int first = 0;
        for (int m = 1; m <= 12 && !Aborted; ++m) {
            if ((months_ & (1u << (m - 1))) == 0) continue;
            if (first == 0) first = m;
            CollectBalances(m, WorkingPeriod.Year2, m);
            AppendMonth(m);
        }
        if (first != 0 && !Aborted) {
            // The month before the first chosen one supplies the initial price: for March and
            // April it is February, for January it is December of the year before.
            const auto [month, year] = MonthBefore(first);
            CollectBalances(TextToInt(month), TextToInt(year), 0);
        }
    }
    cards_.Close();
    previousCards_.reset();
    // Forgets the warehouse along with its closed file; otherwise another PrepareData could take
    // that file for still open and miss the previous prices.
    previousWarehouse_ = -1;
    if (Aborted) {
        // Stopped by the user: nothing sorted, nothing printed.
        DataFailed = true;
        return;
    }
    if (PeriodText.size() >= 2) PeriodText.erase(0, 2);
    const auto less = [](const PurchaseRecord& a, const PurchaseRecord& b) {
        if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
        // Items compare as text, so 100 comes before 20. Period is the last key, which makes an
        // item's first record its earliest and its last record its latest.
        if (const int c = a.item.View().compare(b.item.View())) return c < 0;
        return a.period < b.period;
    };
    if (!SortWorkFileInPlace<PurchaseRecord>(work_, less)) {
        DataFailed = true;
        return;
    }
    recordCount_ = work_.FileSize();
    readPosition_ = 0;
    SetReportName((variant_ == 1 ? "Rozbor nákupů - pořizovací ceny za obdobi "_kam.str()
                                 : "Rozbor zůstatků - průměrmé ceny za obdobi "_kam.str()) +
                  PeriodText);
}

void TPurchaseAnalysisReport::ReadRecord() {
    work_.ReadRecAt(readPosition_++, &Rec);
}

bool TPurchaseAnalysisReport::AtEnd() {
    return readPosition_ >= recordCount_;
}

std::int32_t TPurchaseAnalysisReport::RecordCount() {
    return recordCount_;
}

// Levels: 1 item, 2 warehouse.
void TPurchaseAnalysisReport::GroupHeader(TLineReport& report) {
    // The item group opens on its earliest record, whose price2 is held as the initial price for
    // the whole item.
    if (report.Level() == 1) initialPrice_ = Rec.price2;
}

void TPurchaseAnalysisReport::PrintRecord() {
    // Prints nothing itself; the copy is for the footer, since Rec can already hold the next
    // item's record when the group closes.
    Last = Rec;
}

void TPurchaseAnalysisReport::GroupFooter(TLineReport& report) {
    const std::string code = FormatItemCode(ItemKeyFromText(Last.item.View()));
    if (report.Level() == 1) {
        // With a quantity of 15, a last price of 12.00 and an initial price of 10.00, the line
        // shows amounts of 180.00 and 150.00.
        const long double quantity = SumValue(1, 1);
        const long double value1 = quantity * static_cast<long double>(Last.price1);
        const long double value2 = quantity * initialPrice_;
        PrintLine(IntToStrWidth(Last.warehouse, 5) + " " + code + " " +
                  ItemNameField(FileToScreen(Last.name.View())) + FormatSum(1) +
                  RealToStr(Last.price1, 11, 2) + RealToStr(value1, 13, 2) +
                  RealToStr(initialPrice_, 11, 2) + RealToStr(value2, 13, 2));
        total1_ += value1;
        total2_ += value2;
    } else if (report.Level() == 2) {
        PrintLine(RepeatChar('-', Width));
        // Width of the item code, the name and the two separating blanks, which brings the
        // warehouse sums under the item columns.
        const int blanks = static_cast<int>(code.size() + ItemNameField("").size() + 2);
        PrintLine(IntToStrWidth(Last.warehouse, 5) + Spaces(blanks) + FormatSum(1) + Spaces(11) +
                  RealToStr(total1_, 13, 2) + Spaces(11) + RealToStr(total2_, 13, 2));
        PrintLine("");
        total1_ = total2_ = 0;
    }
}

// Variant 1 reports purchases, other values report stock balances. A false answer from the month
// choice ends the command before the report is built.
void PurchaseAnalysis(int variant) {
    std::uint16_t months = 0;
    if (!ChooseMonths(months, WorkingPeriod.Month, 0, "Rozbory nákupů"_kam)) return;
    CloseMonthDocumentFile();
    TPurchaseAnalysisReport report(variant, months);
    RunReportDialog("Rozbory nákupů"_kam, PurchaseFields(report), &report, 43);
}

}  // namespace kavlen
