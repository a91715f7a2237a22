/*
 * Decides whether a document line or an invoice belongs to the logged-in cashier, stamps that
 * cashier's number on them and gives the name to show. The tests for another cashier's work ask
 * CashierModeOn first, so a missing or empty cashier list makes them answer false. Number and name
 * both come from the shared list Pokladnici.
 */
#include "sales/invoices/cashier_ownership.h"

#include <algorithm>

#include "base/text/text_routines.h"
#include "codelists/own_lists/cashiers.h"
#include "core/cash_desk_ini.h"
#include "core/program/invoice_settings.h"
#include "core/program_ini.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

constexpr int kCashierModeBit = 4;

bool HasCashierList() {
    return Pokladnici != nullptr && Pokladnici->Count() > 0;
}

// Without a list the name stays empty and the result is 33 blanks.
std::string NameOfCashier(int number) {
    std::string name;
    if (Pokladnici) CashierName(*Pokladnici, number, "", name);
    return PadRight(32, name.substr(0, 32)) + " ";
}

}  // namespace

bool CashierModeOn() {
    // Either setting is enough: 1 in one and 4 in the other combine to 5, which has the bit.
    const int bits = GlobalSettings.cashierLoginBits | CashDeskConfig.cashierLoginBits;
    return (bits & kCashierModeBit) != 0 && HasCashierList();
}

int LoggedCashierNumber() {
    return Pokladnici ? Pokladnici->CurrentIndex : -1;
}

bool CashierDocumentDP(int movementType) {
    const int c = MovementCharacteristic(movementType);
    return c == 4 || c == 5;
}

// The lifted test applies to lines only; InvoiceOfCurrentCashier does not ask it.
bool LineOfCurrentCashier(const DocumentRecord& line) {
    return InvoiceConfig.cashierTestLifted || !HasCashierList() ||
           line.kindWord130 == LoggedCashierNumber();
}

bool IsOtherCashDeskLine(const DocumentRecord& line) {
    return CashierModeOn() && CashierDocumentDP(line.movementType) && !LineOfCurrentCashier(line);
}

void StampLineCashier(DocumentRecord& line) {
    line.kindWord130 = static_cast<std::int16_t>(std::max(LoggedCashierNumber(), 0));
}

std::string LineCashierText(const DocumentRecord& line) {
    if (!CashierModeOn() || !CashierDocumentDP(line.movementType)) return {};
    return NameOfCashier(line.kindWord130);
}

bool InvoiceOfCurrentCashier(const InvoiceHeaderRecord& header) {
    return !HasCashierList() || header.cashier == LoggedCashierNumber();
}

bool InvoiceOfOtherCashier(const InvoiceHeaderRecord& header) {
    return CashierModeOn() && !InvoiceOfCurrentCashier(header);
}

// With nobody logged in 0 is stored: -1 cast to the unsigned byte would read back as 255.
void StampInvoiceCashier(InvoiceHeaderRecord& header) {
    header.cashier = static_cast<std::uint8_t>(std::max(LoggedCashierNumber(), 0));
}

std::string InvoiceCashierText(const InvoiceHeaderRecord& header) {
    return CashierModeOn() ? NameOfCashier(header.cashier) : std::string();
}

}  // namespace kavlen
