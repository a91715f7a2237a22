#pragma once
// The reports of the received orders of the working year, run from the
// received-orders window:
//   1 "Soupis objednávek došlých" (300): every line of the orders received in
//     the working month or year, by order or by goods;
//   2 the unfilled orders by goods, itemised (302) or summed (303), with the
//     stock balance and what is missing;
//   3 the unfilled ordered items by warehouse and customer, with their value
//     (305), each warehouse on its own page;
//   4 the unfilled orders received on one day (325);
//   5 the list of unfilled orders with a column for notes (304);
//   6 the lost order lines (322): open lines of the line file that no live
//     order's chain reaches, "&" marking those whose order was deleted.
// And the box check of one order (315): per item the ordered quantity, what
// the box holds (BoxContentSource, extension_hooks.h) and what is missing.
//
// Reports 2 to 4 hold only the lines still to deliver and never an item of
// the activities group ([KS3PAR] CINNOSTI).

#include <memory>

#include "base/condition.h"
#include "base/numbers/date_num.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

namespace kavlen {

// Report 1. range 0 month, 1 year; sort 0 by order, 1 by goods.
struct OrderListOptions {
    std::int16_t range = 0;
    std::int16_t sort = 0;
};

class TRadioButtons;
struct OrderRecord;

// "Soupis objednávek": range and sort of report 1.
class TParametryDlg : public TDialogSet {
public:
    TParametryDlg();
    TRadioButtons* Rozsah = nullptr;
    TRadioButtons* Trideni = nullptr;
};

// `fields`, when given, receives the fields a condition may use.
std::unique_ptr<TDataReport> NewReceivedOrderListReport(const OrderListOptions& options,
                                                        CondFieldList* fields);
// kind 1: by goods in `mode` 1 itemised or 2 summed (report 2); kind 2: by
// customer (report 3); kind 3: of the day `day` (report 4). `subKeyLength`
// characters of the item text make the subtotal groups of kinds 1 and 3
// (0: none).
std::unique_ptr<TDataReport> NewUnfilledOrdersReport(int kind, int mode, DateNum day,
                                                     int subKeyLength, CondFieldList* fields);
std::unique_ptr<TDataReport> NewUnfilledOrdersWithNotesReport();
std::unique_ptr<TDataReport> NewLostOrderLinesReport();

// The commands: the options dialog or date box where there is one, then the
// print dialog.
void ReportReceivedOrderList();                 // 300
void ReportUnfilledOrders(int kind, int mode);  // 302, 303, 305
void ReportUnfilledOrdersOfDay();               // 325
void ReportUnfilledOrdersWithNotes();           // 304
void ReportLostOrderLines();                    // 322

// 309 "Podklíč": the sub-key length of the unfilled reports' subtotals, kept
// in the shared parameter record (0: no subtotals).
void SetSubtotalKeyLength();
// The stored sub-key length, 0 to 15.
int SubtotalKeyLength();

}  // namespace kavlen
