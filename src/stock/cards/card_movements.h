#pragma once
// TSeznamPoh: the movements of the program-wide stock card ("Pohyby na
// kartě"), taken from the card's chains in the month document files, with a
// running balance after each line.
//
//     TSeznamPoh list(kCardViewMonth, openingQuantity, openingValue);
//     list.AddMonthMovements(WorkingPeriod.Month, 0, false);
//     list.EndLoad();
//     ... a list window over it; 200 edits, 202 cancels a movement ...
//
// View kinds 205 (the month), 207 (the month's sales, with a totals line) and
// 210 read their records back from the program-wide document file of the
// working month by record number. The kinds 206 (the year so far), 208 (one
// partner within dates), 209 (the year's sales) and 211 copy the records into
// a work file C:\WORK\Karta.NNN of their own: the first of Karta.001,
// Karta.002, ... that no process holds open. The work file stays open for the
// life of the list (so the next list of any station takes the next name) and
// is deleted with it.
//
// Sales of foreign-currency invoices. With [Global] FAKTURY CIZIMENA the sales
// kinds (207, 209) price a sale taken into an invoice in a foreign currency,
// whose lines hold their prices in that currency, at the line's sale value by
// the invoice's rate, after the line's and the invoice's discounts, without
// VAT, per stock unit; the line is marked "$". The list reads the invoice
// through the reader its window gives it (the invoice lists lie above the
// stock).
//
// A movement that may not be changed from the card (every record of a work
// file; transfers 40, 41, 43, 80, 81, 83; an invoiced sale; a cash sale on
// its printed slip) is marked edit-locked in the list item: the bound line
// dialog opens read-only and its result is never posted. The record itself
// keeps its stored flags.
//
// Stations. Editing or cancelling a movement of the month's file holds its
// document (the held mark of the document registry) until the command ends;
// a document held by another station is refused with "Doklad n je zabrán
// jinou stanicí!". The cancellation posts type 202 under the document file's
// update lock (PostMovementLocked).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/access_collection.h"
#include "base/numbers/date_num.h"
#include "base/numbers/stock_card_record.h"
#include "base/storage/std_file.h"
#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;
class DocumentRunReader;
struct InvoiceHeaderRecord;

// The issued invoice of that number in that month's invoice list; false when
// there is none.
using CardInvoiceReader =
    std::function<bool(int month, std::int32_t number, InvoiceHeaderRecord& header)>;

inline constexpr int kCardViewMonth = 205;
inline constexpr int kCardViewYear = 206;
inline constexpr int kCardViewSales = 207;
inline constexpr int kCardViewPartner = 208;
inline constexpr int kCardViewYearSales = 209;
inline constexpr int kCardViewMonthAll = 210;
inline constexpr int kCardViewYearAll = 211;

struct TCardMovementItem {
    std::int32_t position = 0;  // record number, or position in the work file
    double runningValue = 0;
    double runningQuantity = 0;
    double price = 0;  // unit price; the sale price for sales kinds
    DateNum date = 0;
    bool editLocked = false;
    bool foreignInvoice = false;  // priced by its foreign-currency invoice ("$")
    bool totals = false;          // the totals line of kinds 207 and 209, or 208's empty entry
};

class TSeznamPoh : public TAccessCollection {
public:
    // `balancesOnly`: a list read for its running balances alone, whose
    // records are never read back: it makes no work file and keeps no entry
    // of a movement, only the running balances and the count of movements.
    TSeznamPoh(int viewKind, double openingQuantity, double openingValue,
               bool balancesOnly = false);
    ~TSeznamPoh() override;

    void AddMonthMovements(int month, std::int32_t partner, bool withCancelled);
    // The same for a card other than the program-wide one (read from another
    // month's or warehouse's card file).
    void AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                               bool withCancelled);
    // The same from that month's document file already open.
    void AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                               bool withCancelled, TDocumentFile& documents);
    // The same through a reader of that file kept for a list of several cards.
    void AddCardMonthMovements(const StockCardRecord& card, int month, std::int32_t partner,
                               bool withCancelled, DocumentRunReader& documents);
    void EndLoad();
    void RecomputeBalances();
    void UpdateRunningBalance(const DocumentRecord& record, TCardMovementItem& item);
    // Reads the item's record; `editLocked` tells whether the card may change it.
    void ReadMovement(std::int32_t position, DocumentRecord& record, bool& editLocked);
    double FinalQuantity() const;
    // The movements the list took so far.
    std::int32_t TakenCount() const { return taken_; }
    void SetDateOrder(bool byDate);
    // Sales kinds with foreign-currency invoices on read the sales' invoices
    // through it; set before the first load.
    void SetInvoiceReader(CardInvoiceReader reader) { invoiceReader_ = std::move(reader); }
    void SetDateRange(DateNum from, DateNum to) {
        dateFrom_ = from;
        dateTo_ = to;
    }

    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override { return item; }
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    std::string PrintLine(std::int32_t index);

    void TakeOut(std::int32_t index, void* record) override;
    bool Edit(void* record, int command) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void GetRecord(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(DocumentRecord); }

    const TCardMovementItem& ItemOf(std::int32_t i) const { return *ItemAt<TCardMovementItem>(i); }
    int ViewKind() const { return kind_; }
    bool UsesWorkFile() const;
    const std::string& WorkFileName() const { return workName_; }
    // The item of the line taken out last is edit-locked (the dialog shows it read-only).
    bool TakenOutLocked() const { return takenLocked_; }
    // The record position of the line taken out last (-1 when none).
    std::int32_t TakenPosition() const { return takenPosition_; }

    double RunningQuantity = 0;
    double RunningValue = 0;

private:
    bool SalesKind() const { return kind_ == kCardViewSales || kind_ == kCardViewYearSales; }
    bool TakesRecord(const DocumentRecord& record) const;
    // The price of a line's entry; `foreign` when priced by its invoice's rate.
    double EntryPrice(const DocumentRecord& record, int month, bool& foreign) const;
    void AddTotalsEntry();
    void LoadAgain();

    int kind_;
    double openingQuantity_, openingValue_;
    std::unique_ptr<TStdFile> work_;
    DocumentRecord workBuffer_{};
    std::string workName_;
    std::int32_t partner_ = 0;
    int lastMonth_ = 0;
    bool withCancelled_ = false;
    DateNum dateFrom_ = 0, dateTo_ = 0;
    bool byDate_ = false;
    bool balancesOnly_ = false;
    std::int32_t taken_ = 0;
    // The taken-out line.
    std::int32_t takenPosition_ = -1;
    double takenQuantity_ = 0, takenValue_ = 0, takenPrice_ = 0;
    TCardMovementItem takenItem_{};
    bool takenLocked_ = false;
    bool holding_ = false;
    std::int32_t heldNumber_ = 0;
    StockCardRecord savedCard_{};
    CardInvoiceReader invoiceReader_;
};

}  // namespace kavlen
