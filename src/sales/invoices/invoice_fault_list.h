#pragma once
// TListCh: the faults that the test of the link between invoices, their
// documents, the book of issued invoices and the cash book finds, kept in
// order and printed one line each.
//
//     TListCh faults;
//     faults.AddFault(1203, 57, 0, 0, kFaultOtherInvoiceNumber);
//     for (const FaultEntry& f : faults.Entries()) PrintLine(FaultLineText(f));
//
// Order: by invoice number and, within one invoice, by fault kind; with
// FaultListByNumberOnly set before filling, by invoice number alone. Faults
// with equal keys are all kept, in the order they came.

#include <cstdint>
#include <string>
#include <vector>

namespace kavlen {

enum FaultKind : std::uint8_t {
    kFaultNoDocument = 1,
    kFaultOtherInvoiceNumber = 2,
    kFaultNotInvoiceSale = 3,
    kFaultWrongTotal = 4,
    kFaultMissingInKof = 5,
    kFaultUnmarkedInKof = 6,
    kFaultOtherValueInKof = 7,
    kFaultNotPostedToRevenue = 8,
    kFaultOtherRevenueXw = 9,
    kFaultOtherRevenueYb = 10,
    kFaultInXwAndYb = 11,
    kFaultNoCashDocument = 12,
    kFaultOtherCashAmount = 13,
    kFaultCashNotPosted = 14,
    kFaultCashOtherRevenueXw = 15,
    kFaultCashOtherRevenueYb = 16,
    kFaultCashInXwAndYb = 17,
};

struct FaultEntry {
    std::int32_t invoice = 0;
    std::int32_t document = 0;  // 0: the fault concerns the invoice alone
    std::uint8_t kind = 0;      // FaultKind
    double invoiceAmount = 0;
    double comparedAmount = 0;  // book, revenue postings or cash document
};

// Set by the caller before filling: order by invoice number alone.
extern bool FaultListByNumberOnly;

class TListCh {
public:
    void AddFault(std::int32_t invoice, std::int32_t document, double compared,
                  double invoiceAmount, std::uint8_t kind);
    const std::vector<FaultEntry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<FaultEntry> entries_;
    bool byNumberOnly_ = FaultListByNumberOnly;
};

// The fault's text of the table (file code page); empty outside 1..17.
std::string FaultText(std::uint8_t kind);
// One line of the list (file code page).
std::string FaultLineText(const FaultEntry& entry);

}  // namespace kavlen
