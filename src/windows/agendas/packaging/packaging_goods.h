#pragma once
// "Zboží v obalech" (command 410): the register of goods in packaging
// (agendas/packaging/goods_packaging.h); records are stored through
// TAccessCollectionF with its record locks between stations.

#include "agendas/packaging/goods_packaging.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInpSklPol;

// "Zboží v obalu": warehouse, goods, packaging and pieces per package; an
// item without a card in the warehouse is refused ("Položka není na skladě").
class TObalEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TObalEdit(QWidget* owner);
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

    TInpStr* InpStr1 = nullptr;        // warehouse
    TInpSklPol* InpSklPol1 = nullptr;  // goods
    TInpSklPol* InpSklPol2 = nullptr;  // packaging
    TInpStr* InpStr2 = nullptr;        // pieces per package
    QLabel* Note2 = nullptr;
    QLabel* Note3 = nullptr;

private:
    void OpenWarehouseCards();
    void ShowNames();
};

// Command 410.
void EditGoodsInPackaging();

}  // namespace kavlen
