#pragma once
// "Položky se spotřební daní" (396): the excise-duty items of KVC11.DAT in a
// list window, each record edited under the file's edit mark, and the same
// editor for one item from the stock-card list (725). Only with excise
// evidence on; without it the window says so and opens nothing.

#include <cstdint>
#include <string_view>

#include "base/storage/access_collection_file.h"
#include "stock/cards/excise_items.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

// The file comes first, so that the list's base finds it open.
struct ExciseItemFileHolder {
    TExciseItemFile Items;
};

class TDanovePolozky : public ExciseItemFileHolder, public TAccessCollectionF {
public:
    TDanovePolozky();
    void GetText(std::int32_t index, std::string& line) override;
    AccessDialogPtr GetDialog() override;
    // The editor's item is fixed (from the card list).
    bool OneItem = false;
};

#pragma pack(push, 1)
struct ExciseDialogRecord {
    std::int32_t warehouse;  // 1
    ShortString<10> item;    // 2: stored item key
    std::uint16_t type;      // 3
    Real48 volume;           // 4
    Real48 fixedRate;        // 5
    Real48 percentage;       // 6
    Real48 retailPrice;      // 7
};
#pragma pack(pop)

class TInpSklPol;
class TNote;

class TEditSpoDan : public TEditDialog {
    Q_OBJECT
public:
    TEditSpoDan(QWidget* owner, TDanovePolozky& list);
    bool ValidCheck(int fieldNumber) override;
    // Labels, defaults of a new record, rates and field states for the type.
    void ConfigureType(int type, bool newRecord);
    TInpStr* InpStr1 = nullptr;
    TInpSklPol* InpSklPol1 = nullptr;
    TInpStr* InpStr2 = nullptr;
    TInpStr* InpStr3 = nullptr;
    TInpStr* InpStr4 = nullptr;
    TInpStr* InpStr5 = nullptr;
    TInpStr* InpStr6 = nullptr;
    QLabel* TxtObjem = nullptr;
    QLabel* TxtPevna = nullptr;
    QLabel* TxtProc = nullptr;
    TNote* Note1 = nullptr;  // the type's name
    TNote* Note2 = nullptr;  // the card's name
    TNote* Note3 = nullptr;  // the name of the card's unit

private:
    ExciseDialogRecord Current();
    // The item's card in the typed warehouse; false without one.
    bool ReadTypedCard();
    TDanovePolozky& list_;
};

// 396.
void RunExciseItems();
// The editor of one item of a warehouse (725 of the card list).
void EditExciseItemOf(std::int32_t warehouse, std::string_view storedItem);
// The same for the card in the program-wide card buffer.
void EditExciseItemOfCurrentCard();

}  // namespace kavlen
