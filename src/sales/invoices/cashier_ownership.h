#pragma once
// Cashier ownership of invoices and document lines. In cashier mode (bit 4
// of the cashier setting word, with a cashier list that holds a cashier)
// the lines of issued-invoice and cash-sale documents and the invoices
// belong to the cashier who made them: line offset 130, header byte 264.
// With cashier mode off every predicate answers as for the own cashier.

#include <cstdint>
#include <string>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {

bool CashierModeOn();
// The logged-in cashier's number; -1 when nobody logged in.
int LoggedCashierNumber();
// A movement type of issued invoices (characteristic 4) or cash sales (5).
bool CashierDocumentDP(int movementType);
bool LineOfCurrentCashier(const DocumentRecord& line);
bool IsOtherCashDeskLine(const DocumentRecord& line);
void StampLineCashier(DocumentRecord& line);
// The cashier's name of a cashier line, cut or padded to 32 plus a blank;
// empty outside cashier mode.
std::string LineCashierText(const DocumentRecord& line);
bool InvoiceOfCurrentCashier(const InvoiceHeaderRecord& header);
bool InvoiceOfOtherCashier(const InvoiceHeaderRecord& header);
void StampInvoiceCashier(InvoiceHeaderRecord& header);
std::string InvoiceCashierText(const InvoiceHeaderRecord& header);

}  // namespace kavlen
