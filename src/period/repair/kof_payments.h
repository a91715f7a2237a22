#pragma once
// "Převzetí úhrad z KOF": the payments of issued invoices that the accounting
// system records, copied from its table KOFUH<site>.RDA in the transfer
// folder onto the headers of the working month's invoices (payment date and
// amount paid replaced, never added).
//
// The table comes from another program through a shared folder: a row whose
// payment date is not a real dd.mm.yyyy date or whose amount is not a number
// the invoice header can hold changes nothing; such rows are named in one
// message at the end together with the count of rows taken over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"

namespace kavlen {

// One row of the table, checked.
struct KofPayment {
    std::string prefix;   // the year prefix part of FAKT
    std::int32_t number;  // the invoice number part
    DateNum date;
    double amount;
};

// The row's fields converted; nothing when FAKT, UHRA or KCS cannot be taken.
std::optional<KofPayment> ParseKofPayment(std::string_view fakt, std::string_view uhra,
                                          std::string_view kcs);

// The table's name without extension (transfer folder + "KOFUH" + site).
std::string KofPaymentTableName();

// Command 477.
void TakeOverPayments();

}  // namespace kavlen
