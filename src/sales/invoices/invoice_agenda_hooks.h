#pragma once
// What the invoice agenda asks of the subsystems above it (the accounting
// hand-over and cash book, the invoice print, delivery notes, the EET
// viewer, the month-wide invoice work) and of the start-up code (the trace
// file). Every hook is installed by start-up when its subsystem exists; the
// defaults do nothing: no cash-book entry is found, nothing is written or
// printed, and a command whose hook is empty leaves the invoice as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"

namespace kavlen {

class TDialogFAK;
class TInvoiceDoc;

// --- the accounting cash book
// One entry of the cash book POK: its "DATUM", "KCS" and "VS".
struct CashBookEntry {
    DateNum date = 0;
    double amount = 0;
    std::string variableSymbol;  // "VS", 10 characters
};

// The calls up to the folders above, filled by their installers at start-up.
struct InvoiceAgendaCallTable {
    // --- the accounting hand-over (commands 158, 164, 165, 175)
    // mode 0: dated today; mode 1: the reversal batch dated the month's first day.
    std::function<void(int mode)> runKofWrite;
    std::function<void()> repeatKofWrite;
    std::function<void(int mode)> testKofIntegrity;
    // The entry of a cash document of a cash desk; false when the book has none
    // (the default: no cash book).
    std::function<bool(int cashDesk, std::int32_t number, CashBookEntry& entry)> findCashBookEntry;
    // --- print and month-wide work; all do nothing until installed
    // 204 / 802: one invoice printed with the invoice printer setting
    // (accountingRecap: 802's recapitulation switched on for the print).
    std::function<void(TInvoiceDoc& invoice, bool accountingRecap)> printInvoice;
    // 159, 160, 161: delivery note, consignment note variant A / B.
    std::function<void(TInvoiceDoc& invoice, int command)> printDeliveryNote;
    // "&EET": the receipt viewer.
    std::function<void()> showEetReceipts;
    // 176 cash transfer, 174 data reduction, 494 recalculation of all invoices.
    std::function<void()> transferInvoicesToCashBook;
    std::function<void()> reduceInvoiceData;
    std::function<void()> recalculateAllInvoices;
    // "Tisk do Mailu": the mail print of the window's selected invoices.
    std::function<void(TDialogFAK& window)> mailSelectedInvoices;
    // The grid's 163: what the customer paid, asked with the amount shown so far;
    // false (nothing changes) when the question was cancelled.
    std::function<bool(TInvoiceDoc& invoice, double& paid)> paidByCustomer;
    // --- the trace file: one line (file code page). The default appends it to
    // Protokol51.CHB of the program directory when start-up installs nothing.
    std::function<void(std::string_view line)> traceInvoiceLine;
};
extern InvoiceAgendaCallTable InvoiceAgendaCalls;

}  // namespace kavlen
