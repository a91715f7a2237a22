/*
 * Prints three line reports from the recipe file. PrepareData flattens the live recipes into a
 * work file with one record per raw material, sorts it by warehouse, completes the records from
 * the stock cards and, for the two reports grouped by product, sorts it again. ReadRecord then
 * copies one work record at a time into Rec; the derived reports add their computed fields, and
 * the group header and footer routines print around the lines. The break fields point into Rec and
 * rely on the order PrepareData leaves, so a report's sort flag and its break field have to agree.
 */
#include "agendas/recipes/recipe_reports.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "agendas/recipes/recipe_records.h"
#include "base/condition.h"
#include "base/storage/append_lock.h"
#include "base/storage/external_sort.h"
#include "base/storage/std_file.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "print/report_print_dialog.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

constexpr std::int32_t kPageLength = 62;

// Byte order of the length-prefixed texts.
int CompareKeys(const ShortString<10>& a, const ShortString<10>& b) {
    // The length byte takes part first, so a shorter key sorts before a longer one whatever its
    // characters: "B" comes before "AA". This groups equal keys but is not an alphabetical order.
    return std::memcmp(&a, &b, sizeof a);
}

// Leaves the records of one raw material in a warehouse next to each other, whichever recipes they
// come from. The raw-material plan prints in this order without a second sort.
bool LessByWarehouse(const void* pa, const void* pb) {
    const auto& a = *static_cast<const RecipeWorkRecord*>(pa);
    const auto& b = *static_cast<const RecipeWorkRecord*>(pb);
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    return CompareKeys(a.rawMaterial, b.rawMaterial) < 0;
}

// Brings a product's raw materials together for the break on product. The warehouse is not
// compared here, since the card look-up is over by then.
bool LessByProduct(const void* pa, const void* pb) {
    const auto& a = *static_cast<const RecipeWorkRecord*>(pa);
    const auto& b = *static_cast<const RecipeWorkRecord*>(pb);
    if (const int c = CompareKeys(a.product, b.product); c != 0) return c < 0;
    return CompareKeys(a.rawMaterial, b.rawMaterial) < 0;
}

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// Cuts as well as pads: width 5 turns "abc" into "abc" and two blanks, and "abcdef" into "abcde".
std::string Fill(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The three-digit number of a numbered recipe.
std::string RecipeNumberText(const ShortString<10>& product) {
    return ItemKeyText(product.View()).substr(0, 3);
}

// --- column heads of the recipe book
std::string BookProductHead() {
    // "kod " and 20 characters make 24, the width PrintRecord gives this column: three digits, a
    // blank and the name cut or filled to 20.
    if (SiteSwitches.recipeProduction) return "kod " + Fill(ScreenToFile(ItemNameHeading()), 20);
    return ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
           "  měrná j."_kam.str();
}

std::string BookRawHead() {
    // The warehouse column falls out under the same switch as in TRecipeBookReport::PrintRecord.
    // The two must change together, because the length of this head also sets the report width.
    return " " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) + " " +
           (SiteSwitches.recipeProduction ? "" : " sklad") +
           "    množství   měrná j.  cena/jedn.            Kč"_kam.str();
}

std::string BookHead1() {
    // Centres the title over the raw-material columns. With 80 columns and the 19 characters of
    // the title, (80 - 19) / 2 = 30 dashes go before it and the remaining 31 after it.
    const std::size_t raw = BookRawHead().size();
    const std::string title = "  s u r o v i n a  ";
    const std::size_t before = raw > title.size() ? (raw - title.size()) / 2 : 0;
    std::string head = Blanks(BookProductHead().size()) + std::string(before, '-') + title;
    const std::size_t width = BookProductHead().size() + raw;
    if (head.size() < width) head += std::string(width - head.size(), '-');
    return head;
}

// --- heads of the plans
std::string MaterialPlanHead() {
    // The length of this text is the report width, to which the heads, rules and totals are
    // aligned. A changed column needs the same change in the widths printed by the group footer.
    return " sklad " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
           "   měrná j."_kam.str() +
           "    cena/jedn.       plán   na skladě       chybí    chybí-Kč"_kam.str();
}

std::string ProductPlanHead() {
    return " sklad " + ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) +
           "      výroba   měrná j.   cena/jedn.                  množství       koruny"_kam.str();
}

std::int32_t Length(const std::string& text) {
    return static_cast<std::int32_t>(text.size());
}

// The raw material as the plans name it: warehouse, code, name.
std::string RawMaterialPart(const RecipeWorkRecord& r) {
    return WarehouseDisplayText(r.warehouse) + " " + FormatItemCode(r.rawMaterial.View()) + " " +
           ItemNameField(r.rawName.View());
}

}  // namespace

// ------------------------------------------------------------ the data

TRecipeReport::TRecipeReport(std::int32_t width, std::string_view name, std::string_view head1,
                             std::string_view head2, std::string_view head3, bool resort,
                             bool planOnly)
    : TDataReport(ReportPeriodHeading(), "", width, kPageLength, name, head1, head2, head3),
      resort_(resort),
      planOnly_(planOnly) {}

// The work file stays open from PrepareData through the whole print, because ReadRecord reads from
// it record by record.
TRecipeReport::~TRecipeReport() {
    work_.Done();
}

void TRecipeReport::PrepareData() {
    // The work file reads and writes through buffer_, so every Write, ReadAt and WriteAt below
    // moves that one record.
    work_.Init(&buffer_, sizeof buffer_);
    if (!work_.OK()) {
        DataFailed = true;
        return;
    }
    // Second half of the sort: stores the sorted records and counts them. count_ is what AtEnd and
    // RecordCount go by later.
    const auto output = [this] {
        work_.Rewrite();
        count_ = 0;
        while (!SortEnd() && work_.OK()) {
            SortGet(&buffer_);
            work_.Write();
            ++count_;
        }
    };
    const auto collect = [this] {
        const std::string path = KS3M02DatPath();
        EnsureSharedFile(path);
        RecipeRecord recipe{};
        TStdFile recipes;
        recipes.Init(path, &recipe, sizeof recipe);
        // A recipe file that does not open counts as empty, so the loop does not run and nothing
        // is handed to the sort.
        const std::int32_t size = recipes.OK() ? recipes.FileSize() : 0;
        for (std::int32_t n = 0; n < size && recipes.OK(); ++n) {
            recipes.ReadRecAt(n, &recipe);
            // After a failed read the record is not used, and the loop condition then ends the
            // pass.
            if (!recipes.OK() || recipe.inUse == 0) continue;
            if (planOnly_ && recipe.plannedProduction.ToDouble() == 0) continue;
            for (int i = 0; i < RecipeEntryCount(recipe); ++i) {
                // Name, unit, price and balance of the raw material stay empty or zero here; the
                // card look-up fills them after the sort.
                RecipeWorkRecord w{};
                w.product = recipe.product;
                w.productName = recipe.name;
                w.productUnit = recipe.unit;
                w.plannedProduction = recipe.plannedProduction;
                w.warehouse = recipe.entries[i].warehouse;
                w.rawMaterial = recipe.entries[i].item;
                w.quantity = recipe.entries[i].quantity;
                SortPut(&w);
            }
        }
        recipes.Done();
    };
    if (SortRecords(sizeof(RecipeWorkRecord), collect, output, LessByWarehouse) != kSortOk) return;

    // The card of each raw material; in warehouse order each card file opens once.
    SetProgressMax(count_);
    // Completes each record in place: read n, fill in, write back to n. A raw material without a
    // card is kept with an empty name and zero price, so it still prints, with a value of 0.
    for (std::int32_t n = 0; n < count_ && work_.OK(); ++n) {
        work_.ReadAt(n);
        std::string name;
        int unit = 0;
        double price = 0, balance = 0;
        if (LookupStockItem(buffer_.rawMaterial.View(), buffer_.warehouse, 30, name, unit, price,
                            balance)) {
            buffer_.rawName = name;
            buffer_.rawUnit = static_cast<std::uint8_t>(unit);
            buffer_.averagePrice = price;
            buffer_.balance = balance;
            work_.WriteAt(n);
        }
        SetProgress(n + 1);
    }
    // The raw-material plan stops here and keeps the warehouse order; the other two reports group
    // by product.
    if (!resort_) return;
    SortWorkFile<RecipeWorkRecord>(
        work_, count_,
        [](const RecipeWorkRecord& a, const RecipeWorkRecord& b) { return LessByProduct(&a, &b); });
}

void TRecipeReport::ReadRecord() {
    // Rec is overwritten in place, because the break fields and the selection field were bound to
    // its members when the report was set up.
    work_.ReadAt(next_++);
    Rec = buffer_;
}

bool TRecipeReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t TRecipeReport::RecordCount() {
    return count_;
}

std::string TRecipeReport::ProductPart() const {
    // The usual form also serves as the measure: the short form with the recipe number is filled
    // or cut to its width, so the plan columns stand in the same place under either setting.
    const std::string normal =
        FormatItemCode(Rec.product.View()) + " " + ItemNameField(Rec.productName.View());
    if (!SiteSwitches.recipeProduction) return normal;
    return Fill(RecipeNumberText(Rec.product) + " " + std::string(Rec.productName.View()),
                normal.size());
}

// ------------------------------------------------------------ the recipe book

TRecipeBookReport::TRecipeBookReport()
    : TRecipeReport(Length(BookProductHead() + BookRawHead()), "Receptář výrobků"_kam, BookHead1(),
                    BookProductHead() + BookRawHead(), "", true, false) {
    AddBreakField('S', 10, &Rec.product);
    auto group = std::make_unique<TReportGroup>(this);
    // Both values belong to one product. Clearing lineInGroup_ makes the next PrintRecord print
    // the product again.
    group->HeaderRoutine = [this](TLineReport&) {
        lineInGroup_ = 0;
        productSum_ = 0;
    };
    group->FooterRoutine = [this](TLineReport&) {
        PrintLine(JustifyRight(RealToStr(productSum_, 14, 2), Width));
        PrintLine("");
    };
    SetGroup(std::move(group));
}

void TRecipeBookReport::PrintRecord() {
    // Only the first line of a group names the product. Later lines put blanks of the same length
    // there, which keeps the raw-material columns aligned.
    if (lineInGroup_++ == 0) {
        if (SiteSwitches.recipeProduction)
            productPart_ =
                RecipeNumberText(Rec.product) + " " + Fill(std::string(Rec.productName.View()), 20);
        else
            productPart_ = FormatItemCode(Rec.product.View()) + " " +
                           ItemNameField(Rec.productName.View()) +
                           UnitOfMeasureName(Rec.productUnit);
    } else {
        productPart_ = Blanks(productPart_.size());
    }
    // Rounded before it is added, so the footer shows the sum of the rounded line amounts and not
    // a rounding of the exact sum.
    const double amount = RoundMoney(Rec.averagePrice.ToDouble() * Rec.quantity.ToDouble());
    productSum_ += amount;
    PrintLine(
        productPart_ + " " + FormatItemCode(Rec.rawMaterial.View()) + " " +
        ItemNameField(Rec.rawName.View()) + " " +
        (SiteSwitches.recipeProduction ? std::string() : WarehouseDisplayText(Rec.warehouse)) +
        RealToStr(Rec.quantity.ToDouble(), 12, 4) + " " + UnitOfMeasureName(Rec.rawUnit) +
        RealToStr(Rec.averagePrice.ToDouble(), 12, 2) + RealToStr(amount, 14, 2));
}

// ------------------------------------------------------------ the raw-material plan

TRawMaterialPlanReport::TRawMaterialPlanReport()
    : TRecipeReport(Length(MaterialPlanHead()), "Plán spotřeby surovin"_kam,
                    JustifyRight("výroba    spotřeba ------------  množství  -----------"_kam,
                                 Length(MaterialPlanHead()) - 12) +
                        Blanks(12),
                    MaterialPlanHead(), "", false, true) {
    AddBreakField('S', 10, &Rec.rawMaterial);
    // The first sum field, which FormatSum(1) and SumValue(1, ...) refer to by its number.
    AddSumField('R', 12, 2, &Plan);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport&) {
        PrintLine(RawMaterialPart(Rec));
        PrintLine(RepeatChar('-', Width));
    };
    // Works from last_, the last record printed, so the result does not depend on what Rec holds
    // when the group closes.
    group->FooterRoutine = [this](TLineReport& r) {
        // The stock counts once for the raw material, whatever number of products needs it.
        const long double plan = SumValue(1, r.Level());
        const long double stock = last_.balance.ToDouble();
        // With plans of 30 and 50, a balance of 60 and a price of 2.50, the plan is 80, the
        // shortage 20 and its value 50.00. A negative balance raises the shortage: at -10 it is
        // 90.
        const long double shortage = std::max<long double>(0, plan - stock);
        const double value = RoundMoney(shortage * last_.averagePrice.ToDouble());
        shortageValue_ += value;
        PrintLine(RepeatChar('=', Width));
        PrintLine(RawMaterialPart(last_) + " " + UnitOfMeasureName(last_.rawUnit) +
                  RealToStr(last_.averagePrice.ToDouble(), 13, 2) + FormatSum(1) +
                  RealToStr(stock, 12, 2) + RealToStr(shortage, 12, 2) + RealToStr(value, 12, 2));
        PrintLine("");
    };
    SetGroup(std::move(group));
}

void TRawMaterialPlanReport::ReadRecord() {
    TRecipeReport::ReadRecord();
    // Need of this product: 0.25 per unit at a planned production of 200 gives 50. It is set with
    // each record read, so the sum field goes with the values in Rec.
    Plan = Rec.quantity.ToDouble() * Rec.plannedProduction.ToDouble();
}

void TRawMaterialPlanReport::PrintRecord() {
    PrintLine(Blanks(7) + ProductPart() + RealToStr(Rec.plannedProduction.ToDouble(), 12, 2) +
              RealToStr(Rec.quantity.ToDouble(), 12, 4) + FormatSum(1));
    // Kept for the group footer, which needs the name, unit, price and balance of the raw
    // material.
    last_ = Rec;
}

void TRawMaterialPlanReport::PrintTotals() {
    PrintLine("");
    PrintLine(RepeatChar('-', Width));
    // The total is gathered by the group footers and not by a sum field, because a shortage exists
    // only once a whole group has been added up.
    PrintLine(JustifyRight(RealToStr(shortageValue_, 12, 2), Width));
}

// ------------------------------------------------------------ the plan by product

TProductPlanReport::TProductPlanReport()
    : TRecipeReport(
          Length(ProductPlanHead()), "Plán spotřeby surovin dle výrobků"_kam,
          JustifyRight("--------------  spotřeba  -------------"_kam, Length(ProductPlanHead())),
          JustifyRight("   jednotková -------- celková --------"_kam, Length(ProductPlanHead())),
          ProductPlanHead(), true, true) {
    AddBreakField('S', 10, &Rec.product);
    AddSumField('R', 13, 2, &Value);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport&) {
        // Every work record of a recipe carries the recipe's name, production and unit, so the
        // first record of the group is enough for this line.
        PrintLine(Blanks(7) + ProductPart() + RealToStr(Rec.plannedProduction.ToDouble(), 12, 2) +
                  " " + UnitOfMeasureName(Rec.productUnit));
        PrintLine(RepeatChar('-', Width));
    };
    group->FooterRoutine = [this](TLineReport&) {
        PrintLine(RepeatChar('-', Width));
        PrintLine(JustifyRight(FormatSum(1), Width));
        PrintLine("");
    };
    SetGroup(std::move(group));
}

void TProductPlanReport::ReadRecord() {
    TRecipeReport::ReadRecord();
    Plan = Rec.quantity.ToDouble() * Rec.plannedProduction.ToDouble();
    // Builds on the Plan just set, so the order of the two lines matters: a plan of 50 at a price
    // of 4 gives 200.
    Value = Plan.ToDouble() * Rec.averagePrice.ToDouble();
}

void TProductPlanReport::PrintRecord() {
    // The 13 blanks stand where the group header prints the planned production, 12 wide, and a
    // blank.
    PrintLine(RawMaterialPart(Rec) + Blanks(13) + UnitOfMeasureName(Rec.rawUnit) +
              RealToStr(Rec.averagePrice.ToDouble(), 13, 2) +
              RealToStr(Rec.quantity.ToDouble(), 13, 4) + RealToStr(Plan.ToDouble(), 13, 2) +
              FormatSum(1));
}

// ------------------------------------------------------------ the entries

namespace {

// The selection field refers to a member of the report's own Rec. Moving the unique_ptr hands over
// the report without moving the object, so the reference still holds inside PrintReport.
template <typename Report>
void RunRecipeReport(std::string_view fieldName, ShortString<10> RecipeWorkRecord::*field,
                     int command) {
    auto report = std::make_unique<Report>();
    CondFieldList fields = NewCondField(fieldName, ItemKeyTypeLetter(), report->Rec.*field);
    PrintReport("", std::move(fields), std::move(report), static_cast<std::int16_t>(command));
}

}  // namespace

void PrintRecipeBook() {
    RunRecipeReport<TRecipeBookReport>("Kód výrobku"_kam, &RecipeWorkRecord::product, 1002);
}

// Selects by raw material, the field this report breaks on, so a selection takes or leaves whole
// groups. The two other reports do the same with the product.
void PrintRawMaterialPlan() {
    RunRecipeReport<TRawMaterialPlanReport>("Kód suroviny"_kam, &RecipeWorkRecord::rawMaterial,
                                            1003);
}

void PrintProductPlan() {
    RunRecipeReport<TProductPlanReport>("Kód výrobku"_kam, &RecipeWorkRecord::product, 1004);
}

}  // namespace kavlen
