#pragma once
// Document-level commands of the document list window that change or make
// documents: the receipt copy (219), extra costs or a discount spread over a
// receipt (174), the depreciation coefficient of type 92, and what the cash
// desk may edit.
//
// Stations. Each command first tests the document's held mark, holds the
// document while it works and writes under the document file's update lock.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "base/numbers/date_num.h"
#include "core/program/document_record.h"

class QRadioButton;

namespace kavlen {

class TSeznamA;
class TInpStr;

// The cash desk ([Global] JAKOPOKLADNA) edits only cash sales.
bool CashDeskMayEdit(const DocumentRecord& header);

// Type 92: issues / base of the warehouse's cards in the working month
// (base = month-opening values + receipts); 0 without a base. The line
// dialog reads it; the list window clears it when a new document starts.
extern double DepreciationCoefficient;
void ComputeDepreciationCoefficient(std::int32_t warehouse);

// 219: a copy of the received-invoice document at registry position p as a
// new issue of a typed type (50..79) at average prices; the number of the
// new document, 0 when none was made.
std::int32_t CopyReceiptAsIssue(TSeznamA& list, int p);

// "Parametry pro vyhledání došlé faktury": firm, warehouse, item.
class TParDoFak : public QDialog {
    Q_OBJECT
public:
    explicit TParDoFak(QWidget* owner);
    TInpStr* Firma = nullptr;
    TInpStr* Sklad = nullptr;
    TInpStr* Polozka = nullptr;
    void accept() override;  // "Položka není na skladě" keeps it open
};

// The received-invoice documents (characteristic 1, invoice number 1) of the
// month in the warehouse, of the firm (any when 0), with a live line of the
// item: "<number in 10> DD.MM.YY" each, in registry order.
std::vector<std::string> ReceivedInvoiceDocuments(std::int16_t firm, std::int32_t warehouse,
                                                  std::string_view item);
// "Najdi došlou fakturu" (site 125): the parameters asked, the documents
// found, one of several chosen; the document number, 0 when none.
std::int32_t FindReceivedInvoice(QWidget* owner);

// "Vícenáklady nebo sleva": the kind (percent or crowns) and the value.
class TViceNaklEdi : public QDialog {
    Q_OBJECT
public:
    explicit TViceNaklEdi(QWidget* owner);
    QRadioButton* Procento = nullptr;
    QRadioButton* Koruny = nullptr;
    TInpStr* Hodnota = nullptr;
};

// 174 on the document at registry position p (characteristic 1 or 2).
void SpreadExtraCosts(int p);
// Every live line's unit price grows by the fraction k (a discount when
// negative), its amount follows, and each card is posted again. False when
// a card refused a line (the lines before it keep the new price).
bool DistributeExtraCosts(std::int32_t number, double k);

// "Tiskni pokladní doklad" for the cash purchase (characteristic 11) at
// registry position p: its cash-book entry checked or made
// (purchase_cash_entries.h), then the expense voucher printed.
void PrintPurchaseCashVoucher(int p);

}  // namespace kavlen
