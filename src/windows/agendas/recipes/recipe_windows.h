#pragma once
// "Receptář vlastních výrobků" (144): the recipe list, the recipe dialogs
// (product recipes keyed by their stock item; at site 392 numbered recipes
// with an overhead coefficient) and the raw-material window of one recipe,
// where raw materials are grouped into alternatives and moved inside a group.

#include <QLabel>
#include <string>

#include "agendas/recipes/recipe_records.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"

class QAction;

namespace kavlen {

class TInpSklPol;
class TSeznamSur;

// Commands of the recipe windows.
constexpr int kCmRecipeRawMaterials = 1001;
constexpr int kCmRecipeBook = 1002;
constexpr int kCmRawMaterialPlan = 1003;
constexpr int kCmProductPlan = 1004;
constexpr int kCmGroupRawMaterials = 1101;
constexpr int kCmUngroupRawMaterials = 1102;
constexpr int kCmRawMaterialUp = 1103;
constexpr int kCmRawMaterialDown = 1104;

// The heading of the recipe list: at most 74 characters, the name heading
// shortened from its end. The name width is that of the name heading.
std::string RecipeListHeading(int& nameWidth);

// A product recipe.
class TReceptEdit : public TEditDialog {
    Q_OBJECT
public:
    TReceptEdit(QWidget* owner, bool isNew, std::string ownKey);
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int n) override;

    TInpStr* InpStr1 = nullptr;  // in-use byte, not shown
    TInpSklPol* InpSklPol1 = nullptr;
    TInpStr* InpStr2 = nullptr;  // name, 30
    TInpStr* InpStr3 = nullptr;  // unit
    TInpStr* Plan = nullptr;     // planned production
    QLabel* VyrCena = nullptr;   // the product's stock price

private:
    void ShowStockPrice();
    bool isNew_;
    std::string ownKey_;  // key text of the edited recipe
};

// A numbered recipe (site 392).
class TReceptEdit3 : public TEditDialog {
    Q_OBJECT
public:
    TReceptEdit3(QWidget* owner, bool isNew);
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int n) override;

    TInpStr* InpStr1 = nullptr;  // in-use byte, not shown
    TInpStr* InpStr4 = nullptr;  // recipe number, 3
    TInpStr* InpStr2 = nullptr;  // name, 20
    TInpStr* InpStr3 = nullptr;  // unit
    TInpStr* InpStr5 = nullptr;  // overhead coefficient
    TInpStr* Plan = nullptr;

private:
    bool isNew_;
};

// One raw material: its dialog buffer is a RawMaterialBuffer.
class TSurovinaEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TSurovinaEdit(QWidget* owner);
    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int n) override;

    TInpStr* InpStr1 = nullptr;  // warehouse
    TInpSklPol* InpSklPol1 = nullptr;
    TInpStr* Mnoz = nullptr;
    TInpStr* Nazev = nullptr;
    TInpStr* MJ = nullptr;
    TInpStr* Cena = nullptr;
    TInpStr* InpStav = nullptr;
};

// The raw materials of one recipe; several lines may be selected.
class TReceptListBox : public TListBoxDialog2 {
    Q_OBJECT
public:
    TReceptListBox(QWidget* owner, TSeznamSur& list);
    // Shows grouping for two or more selected lines, else moving (for a
    // list of more than one line).
    void PopupMenu1Popup();
    void GroupSelected(bool on);
    void MoveSelected(int direction);
    // The popup's items run their commands (1101 to 1104).
    void MenuItemClick(QObject* sender) override;

    QAction* SdruzPoloky = nullptr;
    QAction* UvolniPoloky = nullptr;
    QAction* Vzhuru = nullptr;
    QAction* Dolu = nullptr;

private:
    std::vector<std::int32_t> Selected() const;
    TSeznamSur& list_;
};

// The recipe list: its popup items run their commands (1001 to 1004).
class TReceptyListBox : public TListBoxDialog2 {
    Q_OBJECT
public:
    explicit TReceptyListBox(QWidget* owner) : TListBoxDialog2(owner) {}
    void MenuItemClick(QObject* sender) override;
};

// Edits the raw materials of the recipe (stored into it on closing).
void EditRecipeRawMaterials(RecipeRecord& recipe);
// Command 144.
void RunRecipes();

}  // namespace kavlen
