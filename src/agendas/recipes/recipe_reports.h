#pragma once
// The three reports of the recipe window, line reports on the common print
// path with one selection field:
//   "Receptář výrobků" (1002): every recipe, its raw materials with their
//     prices and amounts, and the product's cost;
//   "Plán spotřeby surovin" (1003): per raw material, what the planned
//     production of every recipe needs, the stock and the shortage;
//   "Plán spotřeby surovin dle výrobků" (1004): per planned product, the raw
//     materials it needs and their value.
// The plans leave out recipes without planned production.
//
// The data is a work file (WORK.$$$ of the run's work folder) of one
// RecipeWorkRecord per raw material of a recipe, sorted by warehouse so that
// the card look-up changes the card file only with the warehouse, then by
// product where the report groups by product.
//
// A raw material's stock counts once in the raw-material plan, however many
// products need it: shortage = max(0, Σ plan − balance), its value the
// shortage × the average price.

#include <cstdint>

#include "base/numbers/real48.h"
#include "base/storage/work_file.h"
#include "base/text/short_string.h"
#include "print/report_run.h"

namespace kavlen {

#pragma pack(push, 1)
struct RecipeWorkRecord {
    ShortString<10> product;      // 0: stored item key
    ShortString<30> productName;  // 11
    std::uint8_t productUnit;     // 42
    Real48 plannedProduction;     // 43
    std::int32_t warehouse;       // 49: of the raw material
    ShortString<10> rawMaterial;  // 53: stored item key
    ShortString<30> rawName;      // 64: from the card ("" without one)
    std::uint8_t rawUnit;         // 95
    Real48 averagePrice;          // 96
    Real48 quantity;              // 102: per unit of product
    Real48 balance;               // 108
};
#pragma pack(pop)
static_assert(sizeof(RecipeWorkRecord) == 114, "the recipe report's work record");

// The data part of the three reports.
class TRecipeReport : public TDataReport {
public:
    TRecipeReport(std::int32_t width, std::string_view name, std::string_view head1,
                  std::string_view head2, std::string_view head3, bool resort, bool planOnly);
    ~TRecipeReport() override;
    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;

    RecipeWorkRecord Rec{};

protected:
    // The product part of the plans' lines.
    std::string ProductPart() const;

private:
    TWorkFile work_;
    RecipeWorkRecord buffer_{};
    std::int32_t count_ = 0;
    std::int32_t next_ = 0;
    bool resort_;
    bool planOnly_;
};

class TRecipeBookReport : public TRecipeReport {
public:
    TRecipeBookReport();
    void PrintRecord() override;

private:
    std::string productPart_;
    std::int32_t lineInGroup_ = 0;
    long double productSum_ = 0;
};

class TRawMaterialPlanReport : public TRecipeReport {
public:
    TRawMaterialPlanReport();
    void ReadRecord() override;
    void PrintRecord() override;
    void PrintTotals() override;

    Real48 Plan;

private:
    RecipeWorkRecord last_{};
    long double shortageValue_ = 0;
};

class TProductPlanReport : public TRecipeReport {
public:
    TProductPlanReport();
    void ReadRecord() override;
    void PrintRecord() override;

    Real48 Plan, Value;
};

// Commands 1002, 1003 and 1004 of the recipe window.
void PrintRecipeBook();
void PrintRawMaterialPlan();
void PrintProductPlan();

}  // namespace kavlen
