#pragma once
// The raw-material issue of a production line (site 392, a movement type of
// characteristic 10): the produced item's recipe (its number and year in the
// price list) gives the raw materials, the choice among alternatives and the
// quantities for the produced quantity; the line takes the recipe's job code.
//
//     if (PrepareRawMaterialIssue(number, year, characteristic)) line.job = IssueJobCode();
//     if (!CheckRawMaterialIssue(quantity)) keep the quantity field;  // boxes shown
//     for (const TIssueItem& i : CurrentIssue()->Items()) post i.issueQuantity ...
//     FreeRawMaterialIssue();
//
// One issue exists at a time; it belongs to the line being entered.
//
// Alternatives. Of a group (1..15, the high nibble of the group byte) the
// members are taken in list order until the produced quantity is covered; a
// group reports one shortage, naming its last member. Entries without a group
// each cover the whole quantity and report their own shortage. A raw material
// of the activities material group ([KS3PAR] CINNOSTI) is never issued; one
// needing 0 per unit needs nothing and reports nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "agendas/recipes/recipe_records.h"
#include "core/program/document_record.h"
#include "stock/posting/document_line_posting.h"

namespace kavlen {

struct TIssueItem {
    RecipeEntry entry{};
    std::string name;  // stored text, at most 30 characters
    int unit = 0;
    double averagePrice = 0;
    double balance = 0;
    double stockCover = 0;     // units of product the balance covers
    double cover = 0;          // units covered by this item in the last check
    double issueQuantity = 0;  // what the issue document takes
    double requiredQuantity = 0;
    int group = 0;  // 0..15
    bool included = false;

    // Covers Q − C product units as far as the stock goes; true when covered.
    bool Cover(double produced, double covered);
};

class TVydejka {
public:
    explicit TVydejka(const RecipeRecord& recipe);

    // Every item's cover starts again from 0; one error box per short raw
    // material or group. True when everything is covered.
    bool Check(double produced);

    const std::vector<TIssueItem>& Items() const { return items_; }
    std::uint16_t JobCode() const { return jobCode_; }

private:
    void ReportShortage(TIssueItem* item, bool lastOk, bool& result);

    std::vector<TIssueItem> items_;
    std::uint16_t jobCode_ = 0;
};

// The job code of recipe n started in year y: n × 10 + y mod 10.
std::uint16_t RecipeJobCode(int number, int year);

// Frees the current issue; then, at site 392 and characteristic 10 only,
// builds the issue of the recipe (nothing when it is missing or issues
// nothing). True when there is an issue.
bool PrepareRawMaterialIssue(std::uint16_t number, std::uint16_t year, int characteristic);
bool IssueExists();
std::uint16_t IssueJobCode();
bool CheckRawMaterialIssue(double produced);
const TVydejka* CurrentIssue();
void FreeRawMaterialIssue();

// --- the document-line dialog's steps (document_line_dialog.h, line_posting_flow.h
// in windows/stock/documents)

// When a new line's item is accepted (PrepareLineRecipeIssue of
// windows/agendas/recipes/recipe_assignment.h, which first has a recipe
// assigned to an item without one): whether the line is a production line
// whose item has no recipe number in the price list (opened for the line's
// warehouse when none is).
bool LineLacksRecipe(const DocumentRecord& line, int characteristic);
// Prepares the issue of a production line and returns its job code; 0 for a
// production line without an issue, -1 for any other line.
int PrepareProductionLineIssue(const DocumentRecord& line, int characteristic);
// When the quantity is left: the stock check of the line's issue.
bool CheckLineRecipeIssue(const DocumentRecord& line);
// What the issue document takes: the issue quantities of the last check.
std::vector<RecipeMaterial> LineRecipeMaterials(const DocumentRecord& line);

}  // namespace kavlen
