#pragma once
// "Přiřazení receptury": the recipe number and the year production started,
// kept in a produced item's price-list record (site 392), and the pick list
// of the recipes it offers.
//
//     AssignRecipeToItem(card.key.View(), card.name.View(), false);

#include <cstdint>
#include <string_view>

#include "base/lookup_collection.h"
#include "core/program/document_record.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;
class QWidget;

namespace kavlen {

// The recipes of KS3M02.DAT (created empty when missing) in key order, one
// line " nnn name" each (leading zeros of the number as blanks), then
// " 999 Prázdná receptura". Key: the number, columns 2 to 4.
class TReceptury : public TLookupColl {
public:
    TReceptury();
};

struct RecipeLinkBuffer {
    std::uint16_t number;
    std::uint16_t year;
};

class TPriRecpEdi : public TEditDialog {
    Q_OBJECT
public:
    explicit TPriRecpEdi(QWidget* owner);
    TInpStr* InpStr1 = nullptr;  // "Číslo receptury:", 3
    TInpStr* InpStr2 = nullptr;  // "Rok zahájení výroby:", 4
    QLabel* Title = nullptr;     // the item
};

// Edits the item's recipe link in the price list (opened for the current
// warehouse when none is); a year of 0 shows the working year. True on OK
// (the link was stored).
bool AssignRecipeToItem(std::string_view storedKey, std::string_view storedName, bool lockYear);
// "Receptůra" of the card list: the card in the program-wide card buffer.
void AssignRecipeToCurrentCard();

// The document-line dialog's step when a new line's item is accepted: a
// production line's item without a recipe number first gets one assigned
// (the year locked without a card), then the line's issue is prepared
// (agendas/recipes/recipe_issue.h). Its job code; 0 for a production line
// without an issue, -1 for any other line.
int PrepareLineRecipeIssue(const DocumentRecord& line, int characteristic, bool hasCard);

}  // namespace kavlen
