// The grower-sales records, their payment dates and the month's balance file.

#include "reports/sales/grower_sales.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "accounting/books/accounting_table_reads.h"
#include "accounting/books/cash_book.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

namespace {

// Gathers document lines of the cooperative warehouse into fixed-size sale records, reduces them
// to one per document and stores a month's result as its balance file. BuildGrowerBalance shows
// the order of calls: the payment books are loaded, then Collect, Merge, CarryOpenDeliveries and
// Sort work in turn on the shared records vector. Carrying comes after Merge so that the previous
// month's records enter unchanged, and the last Sort puts them in their place. The file holds the
// raw bytes of the records, and the next month's run reads them back the same way.
std::string Trim(const std::string& text) {
    return StripChar('B', ' ', text);
}

bool IsCashType(int type) {
    return NumberInList(type, BusinessConfig.cooperativeVatCashTypes);
}

// The order of the merge and of the reports.
bool SaleLess(const GrowerSaleRecord& a, const GrowerSaleRecord& b) {
    // These keys bring the lines of one document next to each other, which Merge depends on. The
    // item is not a key, so lines of a document compare as equal and the stable sort keeps them in
    // the order they were read.
    if (a.grower != b.grower) return a.grower < b.grower;
    if (a.deliveryNote != b.deliveryNote) return a.deliveryNote < b.deliveryNote;
    if (a.movementType != b.movementType) return a.movementType < b.movementType;
    if (a.date != b.date) return a.date < b.date;
    return a.document < b.document;
}

// The grower is not compared; for types other than a received invoice it follows from the delivery
// note anyway.
bool SameDocument(const GrowerSaleRecord& a, const GrowerSaleRecord& b) {
    return a.deliveryNote == b.deliveryNote && a.movementType == b.movementType &&
           a.date == b.date && a.document == b.document;
}

void AddTo(Real48& sum, const Real48& more) {
    sum = static_cast<long double>(sum) + static_cast<long double>(more);
}

// The month before, as (month, year).
std::pair<int, int> MonthBefore(int month, int year) {
    // January 2005 gives December 2004.
    return month == 1 ? std::pair{12, year - 1} : std::pair{month - 1, year};
}

}  // namespace

DateNum BookDate(const std::string& text) {
    const std::string t = Trim(text);
    if (t.empty()) return 0;
    // The length chooses the format: "31.12.2004" has 10 characters and is read as long,
    // "31.12.04" has 8 and is read as short.
    DateNum d = t.size() > 8 ? DateTextToNum(t, kDateLong) : DateTextToNum(t, kDateShort);
    // The converted number counts only if the text is valid in the same format; otherwise the
    // result is 0, which the callers treat as unpaid.
    return IsValidDateText(t, t.size() > 8 ? kDateLong : kDateShort) ? d : 0;
}

PaymentBooks PaymentBooks::Load() {
    PaymentBooks books;
    const std::string kof = FinancialDir() + "KOF.RDA";
    if (FileFound(kof)) {
        TRdaFile table;
        if (OpenAccountingTableForReading(table, "KOF", kof)) {
            books.open = true;
            table.ReadEach(0, [&](std::int32_t) {
                // emplace keeps the first active row when an invoice text occurs again; later rows
                // do not overwrite its date.
                if (table.IsActive())
                    books.issued.emplace(TableFieldText(table, "FAKT"),
                                         BookDate(TableFieldText(table, "UHRA")));
                return true;
            });
            table.Done();
        }
    }
    const std::string kdf = FinancialDir() + "KDF.RDA";
    if (FileFound(kdf)) {
        TRdaFile table;
        if (OpenAccountingTableForReading(table, "KDF", kdf)) {
            // Set when either book could be opened, so it does not tell that both were.
            books.open = true;
            table.ReadEach(0, [&](std::int32_t) {
                // Keyed by number here, not by text as the issued book is, because CollectMonth
                // looks receipts up by the numeric invoice field.
                if (table.IsActive())
                    books.received.emplace(TextToLong(TableFieldText(table, "CD")),
                                           Received{BookDate(TableFieldText(table, "UHRA")),
                                                    TableFieldText(table, "VS")});
                return true;
            });
            table.Done();
        }
    }
    return books;
}

void GrowerSalesRun::Collect(std::uint16_t months) {
    // The cooperative's movement types, read from the configuration once.
    CooperativeTypes cooperative{};
    // The table has 256 entries so that the one-byte movement type of a record can index it
    // directly, without a range check.
    for (std::size_t type = 0; type < cooperative.size(); ++type)
        cooperative[type] = IsCooperativeMovement(static_cast<int>(type));
    for (int m = 1; m <= 12; ++m) {
        // Bit m - 1 stands for month m: a mask of 5 selects January and March.
        if ((months & (1u << (m - 1))) == 0) continue;
        // Cancelling keeps the records collected so far; the caller has to decide what to do with
        // a partial result.
        if (progress.cancelled && progress.cancelled()) return;
        CollectMonth(m, cooperative);
    }
}

// Appends one month's counted lines to records. Each accepted header fills a base record with what
// its lines share, and each line copies that base and adds its own item, quantity and amounts.
void GrowerSalesRun::CollectMonth(int month, const CooperativeTypes& cooperative) {
    auto file = std::make_unique<TDocumentFile>();
    file->Init(IntToStrZero(month, 2), 1);
    // A month whose file cannot be opened adds nothing and is not reported.
    if (!file->OK()) return;
    // A month adds at most one record per record of its file: room for that
    // at once, still growing geometrically over the months.
    const std::size_t room =
        records.size() + static_cast<std::size_t>(std::max<std::int32_t>(file->RecordCount(), 0));
    // Doubling avoids a reallocation for each month: with capacity 1000, 900 records held and 200
    // to come, room is 1100 but 2000 are reserved.
    if (room > records.capacity()) records.reserve(std::max(room, 2 * records.capacity()));
    // Month times 100 plus the two-digit year: March 2004 gives 304.
    const int periodCode = month * 100 + WorkingPeriod.Year % 100;
    const std::int32_t warehouse = BusinessConfig.cooperativeWarehouse;
    const int documents = file->DocumentCount();
    if (progress.month)
        progress.month("Zpracování dokladů měsíc "_kam.str() + IntToStrPlain(month), documents);
    // An untouched item field hands over no key at all: every item too.
    const bool allItems = itemFilter.empty() || itemFilter == EmptyItemKey();

    // The month's records read in runs for the whole collection.
    DocumentRunReader reader(*file);

    // The growers' turnover: the customer of each delivery note.
    std::map<std::int32_t, std::uint16_t> noteCustomers;
    // A received invoice names the grower as its partner, not the customer, so the growers'
    // turnover needs this extra pass to learn who took each delivery.
    if (reportKind == 1 && side == 1) {
        for (int p = 1; p <= documents; ++p) {
            DocumentRecord h{};
            if (reader.ReadHeaderAt(p, h) < 0) continue;
            if (h.warehouse != warehouse || !cooperative[h.movementType]) continue;
            auto [it, fresh] =
                noteCustomers.emplace(h.headerValue, static_cast<std::uint16_t>(h.firm));
            // When several documents share a delivery note, the lowest partner number wins
            // whatever their order: 12 and then 7 gives 7.
            if (!fresh) it->second = std::min(it->second, static_cast<std::uint16_t>(h.firm));
        }
    }

    for (int p = 1; p <= documents; ++p) {
        if (progress.position) progress.position(p);
        // Leaves the loop rather than the method, so that the file is still closed below.
        if (progress.cancelled && progress.cancelled()) break;
        DocumentRecord header{};
        const std::int32_t headerRecord = reader.ReadHeaderAt(p, header);
        if (headerRecord < 0) continue;
        if (header.warehouse != warehouse) continue;
        const int type = header.movementType;
        const bool receivedInvoice = MovementCharacteristic(type) == 1;
        // The grower sales take both kinds of document; the turnover takes cooperative types for
        // customers and received invoices for growers.
        const bool considered = reportKind == 0 ? cooperative[type] || receivedInvoice
                                : side == 0     ? cooperative[type]
                                                : receivedInvoice;
        if (!considered) continue;

        GrowerSaleRecord base{};
        base.grower = static_cast<std::uint16_t>(
            receivedInvoice ? header.firm : LeadingFourDigits(header.headerValue));
        base.deliveryNote = header.headerValue;
        base.customer = static_cast<std::uint16_t>(header.firm);
        if (reportKind == 1 && side == 1) {
            const auto it = noteCustomers.find(header.headerValue);
            // A note without a cooperative document gets customer 0, which passes only when no
            // customer filter is set.
            base.customer = it == noteCustomers.end() ? 0 : it->second;
        }
        base.movementType = header.movementType;
        base.invoice = header.invoiceNumber;
        base.document = header.number;
        base.variableSymbol.Assign(std::string(10, ' '), true);
        // Only the day is taken from the document, 1503 giving 15; the month is that of the file
        // being read.
        base.date = EncodeDateNum(static_cast<std::uint16_t>(header.dayMonth / 100),
                                  static_cast<std::uint16_t>(month), WorkingPeriod.Year);
        base.issue = type >= 50 ? 1 : 0;
        base.kind.Assign(IsCashType(type) ? "HO" : "FA", true);
        if (reportKind == 1) {
            // Filter 0 means no filter. The check comes before the lines are read, so a rejected
            // document costs only its header.
            if (customerFilter != 0 && customerFilter != base.customer) continue;
            if (growerFilter != 0 && growerFilter != base.grower) continue;
        }

        // The payment is looked up for the first counted line only; the result is stored in base
        // as well, so the later lines of the document inherit it.
        bool first = true;
        reader.ForEachOfDocument(headerRecord, [&](std::int32_t, const DocumentRecord& line) {
            if (!allItems && line.item.View() != itemFilter) return true;
            const auto flags = static_cast<std::uint16_t>(line.flags);
            // A line counts only when it is marked as a movement and not cancelled.
            if ((flags & kDocMovement) == 0 || (flags & kDocCancelled) != 0) return true;
            GrowerSaleRecord r = base;
            r.item.Assign(ItemKeyText(line.item.View()), true);
            r.quantity = LineStockQuantity(line);
            const double value =
                r.issue ? LineSaleValue(line, nullptr) : static_cast<double>(line.amount);
            r.value = value;
            // VAT is rounded line by line, so a merged record holds the sum of rounded amounts,
            // which can differ from VAT computed on the merged value. A value of 1000 at 5 percent
            // gives 50.
            r.vat = RoundVat(static_cast<long double>(value) *
                             VatRateForPeriod(line.vatRateCode, periodCode) / 100.0L);
            r.signedValue = r.issue ? value : -value;
            if (first && books != nullptr) {
                // A payment dated in a month before the document's does not count.
                DateNum paid = 0;
                if (r.issue) {
                    // The key is trimmed just as the book's key was when loaded; otherwise padding
                    // would make equal numbers differ.
                    const auto it = books->issued.find(Trim(FullInvoiceNumberText(r.invoice)));
                    if (it != books->issued.end()) paid = it->second;
                } else {
                    const auto it = books->received.find(std::int32_t{r.invoice});
                    if (it != books->received.end()) {
                        paid = it->second.paid;
                        // Cut to 10 characters and right-aligned to fit the field. It is written
                        // to r too, because r was copied from base before the lookup.
                        base.variableSymbol.Assign(
                            PadLeft(10, it->second.variableSymbol.substr(0, 10)), true);
                        r.variableSymbol = base.variableSymbol;
                    }
                }
                const DateParts p = DecodeDateNum(paid), d = DecodeDateNum(r.date);
                // Only year and month are compared: for a document of 20 March, a payment of 5
                // March counts, while one of 28 February is reset to 0. The test for 0 keeps a
                // missing payment out of the comparison.
                if (paid != 0 && (p.year < d.year || (p.year == d.year && p.month < d.month)))
                    paid = 0;
                base.paid = paid;
                r.paid = paid;
            }
            first = false;
            records.push_back(r);
            return true;
        });
    }
    file->Done();
}

void GrowerSalesRun::Sort() {
    std::stable_sort(records.begin(), records.end(), SaleLess);
}

void GrowerSalesRun::Merge() {
    // Sorting comes first because the loop compares each record only with the last merged one.
    Sort();
    std::vector<GrowerSaleRecord> merged;
    merged.reserve(records.size());
    for (const GrowerSaleRecord& r : records) {
        if (!merged.empty() && SameDocument(merged.back(), r)) {
            GrowerSaleRecord& m = merged.back();
            // Only these four amounts are added up; the item, payment date and other fields stay
            // those of the document's first record. Quantities 10 and 15 become 25 under the first
            // item.
            AddTo(m.quantity, r.quantity);
            AddTo(m.value, r.value);
            AddTo(m.vat, r.vat);
            AddTo(m.signedValue, r.signedValue);
        } else {
            merged.push_back(r);
        }
    }
    records = std::move(merged);
}

void GrowerSalesRun::CarryOpenDeliveries(int month, int year) {
    const auto [m, y] = MonthBefore(month, year);
    std::ifstream in(HostPath(GrowerBalanceFileName(m, y)), std::ios::binary);
    // Without a balance file for the month before, nothing is carried and the run goes on.
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops an incomplete record at the end: 160 bytes give two records of 76.
    std::vector<GrowerSaleRecord> old(bytes.size() / sizeof(GrowerSaleRecord));
    if (old.empty()) return;
    // The bytes are taken over as they lie, so any change to the layout of GrowerSaleRecord makes
    // existing balance files unreadable.
    std::memcpy(old.data(), bytes.data(), old.size() * sizeof(GrowerSaleRecord));
    const DateNum startDay = EncodeDateNum(31, 5, 2004);
    // Takes the neighbouring records of one delivery note as a group, relying on the order in
    // which the file was saved. A group holds at least its first record, so the loop moves forward
    // each time.
    for (std::size_t first = 0; first < old.size();) {
        std::size_t end = first;
        while (end < old.size() && old[end].deliveryNote == old[first].deliveryNote) ++end;
        long double balance = 0;
        bool keptOpen = false, foreignIssue = false;
        for (std::size_t i = first; i < end; ++i) {
            const GrowerSaleRecord& r = old[i];
            // Receipts add and issues subtract: 1000 received against issues of 600 and 400 leaves
            // 0.
            balance +=
                r.issue ? -static_cast<long double>(r.value) : static_cast<long double>(r.value);
            // An unpaid record keeps the delivery open even at a zero balance, provided it is
            // dated after the start day or its number lies above the configured last start
            // document. Older unpaid records do not.
            if (r.paid == 0 &&
                (r.date > startDay || r.document > BusinessConfig.cooperativeLastStartDocument))
                keptOpen = true;
            // One issue whose type has a characteristic other than 4 keeps the whole group from
            // being carried, even if it is still open.
            if (r.issue && MovementCharacteristic(r.movementType) != 4) foreignIssue = true;
        }
        const bool closed = IsZeroAmount(balance) && !keptOpen;
        // The group is carried whole, settled records included, because next month's balance is
        // computed from all of them again. Records without a delivery note number are not carried.
        if (!closed && !foreignIssue && old[first].deliveryNote != 0)
            records.insert(records.end(), old.begin() + static_cast<std::ptrdiff_t>(first),
                           old.begin() + static_cast<std::ptrdiff_t>(end));
        first = end;
    }
}

std::string GrowerBalanceFileName(int month, int year) {
    // The directory is that of the given year, not of the working year, so in January the December
    // file is found: month 12 of 2004 gives directory year 04 and extension M12.
    return YearDataDir(IntToStrZero(year % 100, 2)) + "KS3M04.M" + IntToStrZero(month, 2);
}

bool BuildGrowerBalance() {
    const int month = WorkingPeriod.Month, year = WorkingPeriod.Year;
    // The maximum of 1 is provisional; the month callback sets the number of documents once the
    // file is open.
    OpenProgressWindow("Saldo pěstitelů"_kam, 0, 1);
    GrowerSalesRun run;
    run.progress.month = [](const std::string& caption, std::int32_t max) {
        SetProgressWindowCaption(caption);
        SetProgressWindowMax(max);
    };
    run.progress.position = [](std::int32_t n) { SetProgressWindowPos(n); };
    const PaymentBooks books = PaymentBooks::Load();
    // The run keeps only a pointer, so books has to live until Collect is finished.
    run.books = &books;
    // Selects the working month alone: March gives 1 shifted by 2, which is 4.
    run.Collect(static_cast<std::uint16_t>(1u << (month - 1)));
    run.Merge();
    run.CarryOpenDeliveries(month, year);
    run.Sort();
    CloseProgressWindow();
    const std::string name = GrowerBalanceFileName(month, year);
    ForceFileDir(name);
    // An empty result gives an empty string, so a file of zero bytes is written; the next month
    // reads it as nothing to carry.
    const std::string bytes(reinterpret_cast<const char*>(run.records.data()),
                            run.records.size() * sizeof(GrowerSaleRecord));
    // One counted write for the fault seam: the file is replaced whole or not at all.
    if (WriteFaultCheck() != 0 || ReplaceFileContents(name, bytes) != 0) {
        ShowErrorBox("Nelze zapsat soubor "_kam.str() + name);
        return false;
    }
    return true;
}

void RebuildCooperativeMonth() {
    // The result is not passed on; a failed write shows only in the message box of
    // BuildGrowerBalance.
    if (BusinessConfig.cooperativeMode) BuildGrowerBalance();
}

}  // namespace kavlen
