/*
 * Ties a produced item to a recipe number and the year its production started, both kept in the
 * item's price-list record. AssignRecipeToItem reads the stored link, lets the user change it in a
 * dialog with a pick list of recipes, and writes it back on OK. The other two functions lead into
 * it: one for the card in CardFile, one for a document line whose issue is prepared right
 * afterwards.
 */
#include "windows/agendas/recipes/recipe_assignment.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include "agendas/recipes/recipe_issue.h"
#include "agendas/recipes/recipe_list.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TReceptury::TReceptury() : TLookupColl(40, 2, 3) {
    DescColumn = 6;
    WinColumn = 30;
    WinRow = 7;
    SetText(kLookupCaptionText, "Receptury"_kam);
    SetText(kLookupNotFoundText, "Tato receptura neexistuje."_kam);
    TSeznamRecp recipes(30);  // key order
    for (std::int32_t i = 0; i < recipes.Count(); ++i) {
        RecipeRecord r{};
        recipes.ReadAt(i, r);
        std::string number = recipes.Line(i).key.substr(0, 3);
        // The loop stops before the last digit, so "007" becomes "  7" and "000" still shows "
        // 0".
        for (std::size_t k = 0; k + 1 < number.size() && number[k] == '0'; ++k) number[k] = ' ';
        AtInsert(Count(), new std::string(" " + number + " " + r.name.Str()));
    }
    // Appended after the loop, so it closes the list whatever numbers precede it.
    AtInsert(Count(), new std::string(std::string(" 999 Prázdná receptura"_kam)));
}

TPriRecpEdi::TPriRecpEdi(QWidget* owner) : TEditDialog(owner, sizeof(RecipeLinkBuffer)) {
    using namespace codelist_dialog;
    SetCaption("Přiřazení receptury"_kam);
    resize(420, 140);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(8, 8, 404, 30);
    auto* forItem = new QLabel(ScreenToQString("Pro položku:"_win), panel);
    forItem->setGeometry(6, 6, 90, 16);
    Title = new QLabel(panel);
    Title->setObjectName("Title");
    Title->setGeometry(100, 6, 300, 16);
    InpStr1 = Field(this, ioWord, 3, 170, 50, Label(this, "Číslo receptury:"_win, 50));
    InpStr1->SetAlignment(Qt::AlignRight);
    InpStr2 = Field(this, ioWord, 4, 170, 80, Label(this, "Rok zahájení výroby:"_win, 80));
    InpStr2->SetAlignment(Qt::AlignRight);
    EnsureBuilt();
}

bool AssignRecipeToItem(std::string_view storedKey, std::string_view storedName, bool lockYear) {
    if (!PriceListFile) OpenPriceList(CurrentWarehouse);
    RecipeLinkBuffer link{};
    PriceListFile->ReadRecipeLink(ItemKeyText(storedKey), link.number, link.year);
    // Done before the dialog opens, so the working year is what the user sees and what OK stores
    // if it is left alone.
    if (link.year == 0) link.year = static_cast<std::uint16_t>(WorkingPeriod.Year);
    auto* dialog = new TPriRecpEdi(QApplication::activeWindow());
    dialog->Title->setText(
        ScreenToQString(FileToScreen(FormatItemCode(storedKey) + " " + std::string(storedName))));
    codelist_dialog::SetPickList(*dialog->InpStr1, std::make_unique<TReceptury>());
    if (lockYear) dialog->InpStr2->Disable();
    if (ExecuteDialog(dialog, link) != 1) return false;
    // WriteRecipeLink takes no key, so the item has to be read first to be the record that
    // receives the link.
    PriceListFile->ReadItem(ItemKeyText(storedKey));
    PriceListFile->WriteRecipeLink(link.number, link.year);
    return true;
}

void AssignRecipeToCurrentCard() {
    if (CardFile) AssignRecipeToItem(CardFile->Card.item.View(), CardFile->Card.name.View(), false);
}

int PrepareLineRecipeIssue(const DocumentRecord& line, int characteristic, bool hasCard) {
    // The dialog's answer is not looked at: after a Cancel the issue is prepared all the same.
    if (LineLacksRecipe(line, characteristic))
        AssignRecipeToItem(line.item.View(), line.name.View(), !hasCard);
    return PrepareProductionLineIssue(line, characteristic);
}

}  // namespace kavlen
