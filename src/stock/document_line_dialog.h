#pragma once
// TPoriVetaB: the dialog of one line of a stock document. It moves a
// DocumentRecord to and from its fields, checks every field as the cursor
// leaves it (document_line_checks.h) on a copy of the item's card, and on OK
// posts the line (document_line_posting.h). A refused posting keeps the
// dialog open on the working line; Cancel writes nothing.
//
//     auto* d = new TPoriVetaB(owner, type, index, isNew, editLocked);
//     d->Predecessor = lines.LastLineRecordNumber();
//     d->RecordPosition = recno;                  // an existing line
//     ExecuteDialog(d, record);                   // OK: posted, record = the line
//
// A line handed over edit-locked (see document_lines.h) opens with its
// fields disabled and its OK never posts.
//
// Fields in tab order: for a centre transfer (type 80) the target plant and
// centre, then item, name, unit price, sale price (issued invoices, cash
// sales and type 8), discount (issued invoices and cash sales), quantity and
// the amount (shown only).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/document_record.h"
#include "base/stock_card_record.h"
#include "stock/document_line_posting.h"
#include "ui/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInpSklPol;
class TInpStr;
class TStockCardFile;

class TPoriVetaB : public TEditDialog {
    Q_OBJECT
public:
    TPoriVetaB(QWidget* owner, int movementType, int lineIndex, bool isNew, bool editLocked);
    ~TPoriVetaB() override;

    TInpStr* Zavod = nullptr;  // type 80: target plant
    TInpStr* Stred = nullptr;  // type 80: target centre
    TInpSklPol* SklPol = nullptr;
    TInpStr* Nazev = nullptr;
    TInpStr* CenaJe = nullptr;
    TInpStr* CenaPro = nullptr;
    TInpStr* Sleva = nullptr;
    TInpStr* Mnoz = nullptr;
    QLabel* KC = nullptr;  // the amount, shown only

    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

    std::int32_t RecordPosition = -1;  // of an existing line
    std::int32_t Predecessor = -1;     // a new line is chained after it
    bool Posted = false;
    DocumentRecord Working{};
    DocumentRecord Old{};
    StockCardRecord CardCopy{};
    bool CardFound = false;
    // The dialog messages shown (stored texts), for the caller and tests.
    std::vector<std::string> Messages;

private:
    bool CheckItem();
    bool CheckTarget();
    bool CheckUnitPrice();
    bool CheckQuantity();
    bool CheckWholeRecord();
    void ReadFields();
    void ShowAmount();
    void Say(std::string_view storedText);
    int TargetWarehouse() const;

    int type_;
    int characteristic_;
    bool isNew_;
    bool editLocked_;
    std::string checkedItem_;  // the item key the card copy belongs to
    std::unique_ptr<TStockCardFile> targetCards_;
    TransferReceipt transfer_;
};

}  // namespace kavlen
