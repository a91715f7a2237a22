#pragma once
// TPoriVetaB: the dialog of one line of a stock document. It moves a
// DocumentRecord to and from its fields, checks every field as the cursor
// leaves it (document_line_checks.h) on a copy of the item's card, and on OK
// posts the line with everything that follows it (CheckWholeRecord calls
// PostLineWithFollowUps, line_posting_flow.h). A refused posting keeps the
// dialog open on the working line; Cancel writes nothing.
//
//     auto* d = new TPoriVetaB(owner, type, index, isNew, editLocked);
//     d->Predecessor = lines.LastLineRecordNumber();
//     d->RecordPosition = recno;                  // an existing line
//     ExecuteDialog(d, record);                   // OK: posted, record = the line
//
// A line handed over edit-locked (see document_lines.h), flagged cancelled,
// blocked, dependent or transferred, of another station, of a locked period,
// or an existing line under a restricted user opens with its fields disabled
// and its OK never posts; the second status panel says why.
//
// Fields in tab order, each only where the movement type's line mask and the
// settings have it: 1 inventory/order number, 2 plant and 3 centre (for a
// centre transfer, type 80, the target), 4 performance, 5 machine, 6 job,
// 7 plot (the warehouse for 88/89), 8 item (F4: the stock-item look-up; a
// scanned barcode becomes its item), 9 name (F3 opens it on a receipt),
// 10 unit, 11 VAT class, 12 shelf or weight, 14 unit price (F4: computed from
// a price with VAT; F5: from a foreign price; an issue's is the card's unless
// at a fixed price, but site 201 types it on unpaired centre issues), 15 sale
// price (sales, shop deliveries, centre transfers that carry an order number
// or go to a cash desk; at site 201 the issues 50 to 59 that reverse an
// uninvoiced receipt, at site 331 unpaired centre issues; at site 125 a
// received invoice's is the price list's level A, fixed), 18 discount,
// 20 quantity, 22 the amount, 23/24 the accounts. F4 on OK computes the unit
// price from a total. Notes beside the fields show the card's price and
// balance, units, the price with VAT, the amount or sale value; a label
// keeps the running total of the document.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/numbers/stock_card_record.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "stock/posting/document_line_posting.h"
#include "ui/dialogs/edit_dialog.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace kavlen {

class TInpSklPol;
class TLabelButton;
class TInpStr;
class TOrderLineLink;
class TStockCardFile;

inline constexpr int kCmShowOrder = 251;
inline constexpr int kCmReopenLine = 434;
inline constexpr int kCmOpenName = 454;
inline constexpr int kCmShowStockPrice = 800;

class TPoriVetaB : public TEditDialog {
    Q_OBJECT
public:
    TPoriVetaB(QWidget* owner, int movementType, int lineIndex, bool isNew, bool editLocked,
               int modeByte = 0);
    ~TPoriVetaB() override;

    TInpStr* Objedn = nullptr;  // 1
    TInpStr* Zavod = nullptr;   // 2: plant; type 80 the target plant
    TInpStr* Stred = nullptr;   // 3: centre; type 80 the target centre
    TInpStr* Vykon = nullptr;   // 4
    TInpStr* Stroj = nullptr;   // 5
    TInpStr* Zakaz = nullptr;   // 6
    TInpStr* Str6 = nullptr;    // 7
    TInpSklPol* SklPol = nullptr;
    TInpStr* Nazev = nullptr;
    TInpStr* MJ = nullptr;     // 10
    TInpStr* Sazba = nullptr;  // 11
    TInpStr* Regal = nullptr;  // 12
    TInpStr* Sarze = nullptr;  // 13: the batch (site "238")
    TInpStr* CenaJe = nullptr;
    TInpStr* CenaPro = nullptr;
    TInpStr* MJ2 = nullptr;        // 16: type 98, the second unit being defined
    TInpStr* Kategorie = nullptr;  // 16: the category, where categories are in use
    TInpStr* MJ2Prodej = nullptr;  // 16: a sale entered in the card's other unit
    TInpStr* MJ2_10 = nullptr;     // 17: a received invoice's second unit (DP10_MJ2)
    QLabel* NoteMJ2_10 = nullptr;
    TInpStr* Sleva = nullptr;
    TInpStr* OdDod = nullptr;  // 19: the partner type of packaging (types 1 and 2)
    TInpStr* Mnoz = nullptr;
    TInpStr* Stat = nullptr;  // 21: country of origin (Intrastat evidence)
    QLabel* KC = nullptr;     // the amount, shown only
    TInpStr* Md1 = nullptr;   // 23, shown only
    TInpStr* Dal1 = nullptr;  // 24, shown only
    QPushButton* ZobrazCenu = nullptr;
    QPushButton* Nova = nullptr;    // "Dej &novou": field 8, numeric keys at site 125
    QComboBox* SlevyBox = nullptr;  // the partner's discount rates, hidden without them

    // Notes and headings (file code page texts through the screen).
    QLabel* RastrZust = nullptr;  // average price, balance, month of the last issue
    QLabel* NoteMJ = nullptr;
    QLabel* NoteCenaDPH = nullptr;
    QLabel* NoteKC = nullptr;
    QLabel* NoteCenRo = nullptr;  // received invoices: received value and difference
    QLabel* NoteMnozDleMJ = nullptr;
    QLabel* RastrHla = nullptr;     // the document heading
    QLabel* RastrHla1 = nullptr;    // the total's heading
    QLabel* RastrHla2 = nullptr;    // the exchange rate
    QLabel* RastrFaCe = nullptr;    // the running total
    QLabel* KorunyLabel = nullptr;  // the amount's label: the currency of the period or the invoice
    QLabel* StatusPanel2 = nullptr;  // why the line is locked
    QLabel* DatumCasLbl = nullptr;   // "Doklad zapsán: " and the line's entry stamp
    // <F4> and <F5> of the unit price and <F4> of a total price beside OK.
    TLabelButton* F4L = nullptr;
    TLabelButton* F5L = nullptr;
    TLabelButton* F4CelkL = nullptr;

    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;
    void FieldEntered(int fieldNumber) override;
    bool HandleCommand(int command);

    std::int32_t RecordPosition = -1;  // of an existing line
    std::int32_t Predecessor = -1;     // a new line is chained after it
    bool Posted = false;
    DocumentRecord Working{};
    DocumentRecord Old{};
    StockCardRecord CardCopy{};
    bool CardFound = false;
    bool StockPriceShown = true;
    // Field 15 holds the price list's level A and cannot be edited.
    bool SalePriceLocked = false;
    bool Locked() const { return editLocked_; }
    // The running total as shown, and the texts of the notes (file code page).
    double RunningTotal = 0;
    std::string LineStatusText;  // status panel 2 (file code page)
    // The dialog messages shown (stored texts), for the caller and tests.
    std::vector<std::string> Messages;
    // Site 466, type 80: the state of field 3 at four points of SetData
    // (labels "Label1" to "Label17"), shown beside the dialog.
    std::unique_ptr<QWidget> SetDataTrace;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void TraceSetData(int number);
    void TranslateTexts(QLabel* korunyLabel);
    bool CheckItem();
    bool AssignAccounts(int cardGroup);
    void KeepHeldSecondAccounts();
    bool CheckRevenueAccount();
    void TakeRecipeJob(bool cardFound);
    // Field 6 where line entry completes the job list (line_job.h).
    bool CheckJob();
    void SetJobLookup();
    bool CheckTarget();
    bool CheckSaleWarehouse();  // field 7 of types 88 and 89
    bool CheckUnitPrice();
    bool CheckQuantity();
    bool SetsItemAccepted();
    // A negative quantity on an issue returns goods to stock: asked once, with the balance.
    bool ConfirmReturnToStock(double before, double after);
    // "Dej &novou": the next free item number after the typed prefix.
    void ProposeNewItem();
    // The header partner's discount rates in SlevyBox; a pick goes to field 18.
    void ShowDiscountChoices();
    void TakeDiscountChoice(int index);
    // Field 12 in the shelf register: a number no other card holds.
    bool CheckShelfNumber();
    // Type 80: OK/Cancel on the target warehouse's existing card.
    bool ConfirmTransferTarget(const StockCardRecord& card);
    bool CheckSalePrice();
    bool CheckPriceLevelRate(int level, double& price);
    void EnterSalePrice();
    double ProposedSalePrice(const std::string& item) const;
    // Field 15 (the sale price) belongs to the line's type and site.
    bool HasSalePriceField() const;
    static int SalePriceLevels();
    // The second-unit mode: ones digit 2 sales, 1 type 98, 3 categories;
    // tens digit (DP10_MJ2, received invoices) 4 existing line, 5 new line on
    // a card, 6 new card, 7 a card without a second unit.
    int UnitMode() const;
    void SetUnitFields();
    void SetDiscountField();
    void SetFixedPickLists();
    void SetCostPickList(InputControl* control);
    // Field 7 as a plot (offset 44); 0 where the line has none.
    std::int32_t PlotFieldValue() const;
    int EnteredUnit() const;
    void ShowBatch(const std::string& item);
    std::string BatchText() const;
    bool CheckWholeRecord();
    // Field 1 of an order-linked type: the number completed with the year
    // and its order opened; false refuses the field.
    bool CheckOrderNumber();
    // Keeps orderLink_ on the line's order and shows its status; the status.
    int OpenLineOrder(std::string_view warehouseText);
    void CloseLineOrder();
    // A new line of an open order: its item must be on the order; the
    // quantity still to deliver is proposed. False refuses the item.
    bool CheckOrderItem();
    // The coverage the quantity gives the order line, confirmed by the user.
    bool ConfirmOrderCoverage();
    // The item pick list: the open order's items, else the warehouse's cards.
    void SetItemLookup();
    void ReadFields();
    void ShowAmount();
    void UpdateLineNotes();
    void ShowPriceKeyLabels();
    // The field checks of ValidCheck, the framework's last.
    bool CheckLineField(int n);
    void ShowHeading();
    // The document's header fields (date, number, invoice, partner, invoiced
    // price): the lines list's current line, or the line itself when the
    // dialog runs without the lines window (a card's movement).
    const DocumentRecord& DocumentLine() const;
    void ApplyOwnProductionPrice(bool filling);
    void UpdatePurchasePrice(int group);
    void SyncOwnProductionPrice();
    void ShowRecipeIssueLine();
    void ApplyLineLocks();
    void SetItemFieldStates();
    void SetUnitPriceAccess();
    void ToggleStockPrice();
    void ComputeUnitPrice(int mode);
    void Say(std::string_view storedText);
    int TargetWarehouse() const;
    bool ItemFieldsOpen() const;

    int type_;
    int characteristic_;
    bool isNew_;
    bool editLocked_;
    int modeByte_;
    bool pricesWithVat_ = false;
    bool keepPromotion_ = false;
    bool customerPrices_ = false;
    // The second account pair holds a cash-book number (SecondAccountsHeld):
    // MD-2 as the line came, DAL-2 0, whatever the accounts rules give.
    bool accounts2Hidden_ = false;
    std::int32_t heldMd2_ = 0;
    bool openedBarcodes_ = false;
    bool openedItemIndex_ = false;
    bool openedSpecs_ = false;
    bool closing_ = false;         // the whole-record check is running
    double returnConfirmed_ = 0;   // the negative issue quantity the user let return to stock
    int shelfTaken_ = 0;           // the line's shelf number in the register
    std::string confirmedTarget_;  // item whose transfer target was confirmed
    std::string checkedItem_;      // the item key the card copy belongs to
    std::unique_ptr<TStockCardFile> targetCards_;
    // The order the line delivers, held while the dialog runs.
    std::unique_ptr<TOrderLineLink> orderLink_;
    double confirmedCoverage_ = -1;  // the stock quantity whose coverage was confirmed
    TransferReceipt transfer_;
    InvoiceHeaderRecord header_{};
    Real48 bases_[7] = {};
    Real48 vats_[7] = {};
    double otherLines_ = 0;
    // The total last sent to the customer display; none yet.
    double displayedTotal_ = std::numeric_limits<double>::quiet_NaN();
    std::int16_t loadedPlant_ = 0;  // offset 34 as loaded (Intrastat evidence)
};

}  // namespace kavlen
