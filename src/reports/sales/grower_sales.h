#pragma once
// The cooperative's grower sales: the firm buys goods from growers and sells
// them to customers through its cooperative warehouse ([DRUZSTVO] SKLAD). A
// delivery is known by its delivery-note number, whose first four digits are
// the grower's number.
//
// One 76-byte GrowerSaleRecord per counted document line of the cooperative
// warehouse, merged into one record per document; the payment dates come from
// the accounting system's books of issued (KOF) and received (KDF) invoices.
// The month closing keeps the month's records, with the deliveries still open
// from earlier months, in the balance file KS3M04.M<mm> of the month's year
// directory, written whole beside the old one and renamed over it.
//
//     GrowerSalesRun run;                    // report kind 0, no filters
//     PaymentBooks books = PaymentBooks::Load();
//     run.books = &books;
//     run.Collect(1u << (month - 1));
//     run.Merge();
//     run.CarryOpenDeliveries(month, year);
//     run.Sort();                            // run.records: the report's rows

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct GrowerSaleRecord {
    std::uint16_t
        grower;  // 0: the partner of a received invoice, else the delivery note's first four digits
    std::int32_t deliveryNote;  // 2: the header's field at 12
    std::uint16_t customer;     // 6: the document's partner (the growers' turnover: the delivery
                                // note's customer)
    std::uint8_t movementType;  // 8
    std::int32_t invoice;       // 9
    std::int32_t document;      // 13
    ShortString<10> variableSymbol;  // 17: of the received invoice, right-aligned; else blanks
    DateNum date;                    // 28: the document's day and month in the working year
    ShortString<15> item;            // 30: item key in its text form
    Real48 quantity;                 // 46: in stock units
    Real48 value;                    // 52: sale value after discount (issue), line amount (receipt)
    Real48 vat;                      // 58
    Real48 signedValue;              // 64: + issue, - receipt
    DateNum paid;                    // 70: payment date, 0 unpaid or unknown
    ShortString<2> kind;             // 72: "HO" for a cash movement type (DPHOTOVE), else "FA"
    std::uint8_t issue;              // 75: 1 for movement type 50 or above
};
#pragma pack(pop)
static_assert(sizeof(GrowerSaleRecord) == 76, "the grower-sales record");

// The payment dates of the accounting system's books: KOF by invoice text
// (FAKT), KDF by document number (CD) with its variable symbol. Read once.
struct PaymentBooks {
    struct Received {
        DateNum paid = 0;
        std::string variableSymbol;  // as stored, trimmed
    };
    std::map<std::string, DateNum> issued;  // trimmed FAKT -> UHRA
    std::map<std::int32_t, Received> received;
    bool open = false;

    // The books of the financial directory; a missing book stays empty.
    static PaymentBooks Load();
};

// The date text of a book's UHRA field ("dd.mm.yyyy" or "dd.mm.yy"); 0 for
// none or no date.
DateNum BookDate(const std::string& text);

struct GrowerSalesProgress {
    std::function<void(const std::string& storedCaption, std::int32_t max)> month;
    std::function<void(std::int32_t position)> position;
    std::function<bool()> cancelled;
};

struct GrowerSalesRun {
    int reportKind = 0;  // 0 the grower sales, 1 the turnover
    int side = 0;        // turnover: 0 customers, 1 growers
    std::uint16_t customerFilter = 0;
    std::uint16_t growerFilter = 0;
    std::string itemFilter;               // stored item key; none or the empty item key selects all
    const PaymentBooks* books = nullptr;  // none: no payment dates
    GrowerSalesProgress progress;

    std::vector<GrowerSaleRecord> records;

    // The records of every chosen month of the working year (bit m - 1).
    void Collect(std::uint16_t months);
    // One record per document: sorted, and the lines of a document added into
    // its first record.
    void Merge();
    // The open deliveries of the balance file of the month before (December of
    // the year before for January), appended unchanged.
    void CarryOpenDeliveries(int month, int year);
    // Grower, delivery note, movement type, date, document.
    void Sort();

private:
    // Per movement type 0..255: whether the cooperative counts it.
    using CooperativeTypes = std::array<bool, 256>;
    void CollectMonth(int month, const CooperativeTypes& cooperative);
};

// KS3M04.M<mm> of the month's year directory.
std::string GrowerBalanceFileName(int month, int year);
// The month closing's run for the working month: collect with the books,
// merge, carry, sort, and the balance file replaced whole. False (after a
// message) when it could not be written; the old file then stays.
bool BuildGrowerBalance();
// The closing's rebuild of the working month: the balance run under the
// cooperative settings, nothing without them.
void RebuildCooperativeMonth();

}  // namespace kavlen
