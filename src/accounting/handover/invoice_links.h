#pragma once
// The link test of a month's issued invoices: each invoice against the stock
// documents it was made from, its record in the book of issued invoices KOF,
// its revenue postings in the financial module's and the accounting module's
// posting tables, and, paid in cash, its cash document in POK. The faults go
// into a TListCh (sales/invoices/invoice_fault_list.h).
//
//     LinkTestRun run;
//     run.OpenAccounting();               // KOF, both posting tables, POK
//     TestInvoiceLinks(*InvoiceList, run);
//     for (const FaultEntry& f : run.faults.Entries()) ...
//
// The test only reads: KOF, the posting tables and the cash book are read
// once into memory (keyed look-ups, so a month of many invoices costs one
// scan of each table), the invoice file, the document file and its number
// lists are never written.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/program/invoice_header_record.h"
#include "sales/invoices/invoice_fault_list.h"

namespace kavlen {

class TSeznamFAK;

// The revenue sums of one posting table (kind 1 the financial module, kind 2
// the accounting module): key = number zero-filled to 10 + "f" (an invoice,
// by variable symbol) or + "p" (a cash document, by document number).
class TUCSPOZakl {
public:
    explicit TUCSPOZakl(int kind);
    // 1 absent, 2 present and off by more than 0.5, 0 present within 0.5.
    int Compare(const std::string& key, double value, double* sum) const;
    std::map<std::string, double> Sums;
    std::string FileName;
};

// The number zero-filled to 10 places (its text without blanks) + suffix.
std::string RevenueKey(std::string_view number, char suffix);

// One live KOF record of the configured book.
struct KofEntry {
    std::int32_t record = -1;
    double kcs = 0;
    double val = 0;
    bool posted = true;  // ZUCT not 0
};

// One live cash document of POK.
struct CashEntryValues {
    double kcs = 0;
    double val = 0;
};

struct LinkTestRun {
    // KOF, the sums of both posting tables and, when cash invoices are
    // posted, the cash book; nothing on a satellite station.
    void OpenAccounting();

    TListCh faults;
    bool kofOpen = false;
    std::unordered_map<std::string, KofEntry> kof;  // by the trimmed full invoice number
    std::unique_ptr<TUCSPOZakl> financial, accounting;
    bool cashBookOpen = false;
    std::map<std::pair<int, std::int32_t>, CashEntryValues> cashBook;  // (desk, number)
    int markedMissing = 0, unmarkedInKof = 0;                          // "#" and "@"
    double markedMissingSum = 0, unmarkedInKofSum = 0;
};

// The value of an invoice that its revenue postings carry: the total less the
// VAT of VAT codes 4 and 5 of its recomputed recapitulation.
double InvoiceRevenueValue(const InvoiceHeaderRecord& header, bool pricesWithVat);

// The test loop over the month's list and the open document file.
void TestInvoiceLinks(TSeznamFAK& list, LinkTestRun& run);

// The quiet test before a data send: the working month's invoices against
// their documents only, the faults as lines (file code page); none without
// faults or without the month's invoice file. The send shows them
// (TestLinksBeforeSend, windows/accounting/handover/invoice_link_window.h).
std::vector<std::string> LinkFaultsBeforeSend();
// The faults as lines of the list (file code page).
std::vector<std::string> FaultLines(const TListCh& faults);

}  // namespace kavlen
