/*
 * Tests each invoice of a month against its documents, its own total, KOF, the revenue postings
 * and the cash book, and collects the disagreements as faults. OpenAccounting loads the accounting
 * side into memory once: KOF by invoice number, revenue sums by key, cash entries by desk and
 * document. TestInvoiceLinks then walks the invoices and looks each one up there, running the
 * accounting tests only where the matching table was opened. Without OpenAccounting's data the
 * document and total tests still work. LinkFaultsBeforeSend wraps the walk for one month and turns
 * the faults into text lines.
 */
#include "accounting/handover/invoice_links.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "accounting/books/accounting_table_reads.h"
#include "accounting/books/cash_book.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

namespace {

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

// The invoice's documents as the record holds them: an overflow list is read
// whole, entries after a hole (a 0) included, and never written back.
NumberList InvoiceDocuments(TSeznamFAK& list, const InvoiceHeaderRecord& header) {
    // A negative first link is the negated number of a record in the document file: -57 means that
    // the list is in record 57. Other invoices are read the ordinary way.
    const std::int32_t first = header.links[0];
    if (first >= 0 || first == kNoOverflowListYet) return list.ReadDocumentList(header);
    NumberList numbers{};
    // Widened before the sign is turned, because the smallest 32-bit value has no positive
    // counterpart.
    const std::int64_t record = -static_cast<std::int64_t>(first);
    // Without a document file, or with a record beyond its end, the list comes back as all zeros.
    if (!DocumentFile || record >= DocumentFile->RecordCount()) return numbers;
    DocumentFile->ReadRecordOrEmpty(static_cast<std::int32_t>(record));
    // The numbers lie in the record from its third byte on and are copied as raw bytes over the
    // ordinary record layout.
    std::memcpy(numbers.data(), reinterpret_cast<const std::uint8_t*>(&DocumentFile->Rec) + 2,
                sizeof numbers);
    return numbers;
}

bool ForeignInvoice(const InvoiceHeaderRecord& header) {
    return BusinessConfig.foreignCurrencyInvoices && (header.flags & kInvForeignCurrency) != 0;
}

}  // namespace

std::string RevenueKey(std::string_view number, char suffix) {
    // Number 123 with suffix f becomes 0000000123f. The suffix keeps invoices (f) and cash
    // documents (p) apart in one map even when their numbers are equal.
    return PadLeftCh(Trimmed(number), 10, '0') + suffix;
}

TUCSPOZakl::TUCSPOZakl(int kind) {
    // If the table is missing or cannot be opened, Sums stays empty and Compare answers 1 for any
    // key.
    FileName = AccountingLinkFileOfKind(kind);
    if (FileName.empty() || !FileFound(FileName)) return;
    TRdaFile table;
    if (!OpenAccountingTableForReading(table, "UCSPO", FileName)) return;
    const std::string bookCode = IntToStrZero(BookNumber(), 2) + "443";
    const bool cashInvoices = Par52CashInvoices();
    table.ReadEach(0, [&](std::int32_t) {
        if (!table.IsActive()) return true;
        const std::string p1 = PadLeft(3, TableFieldText(table, "P1"));
        std::string p2 = PadLeftCh(TableFieldText(table, "P2"), 6, '0');
        // A cancellation (P2 beginning with "1") never counts.
        p2 = p2[0] == '1' ? "00000" : p2.substr(p2.size() - 5);
        // The third of the five digits tells a cash posting apart: it is 4 in an invoice code such
        // as 12443 and must be 3 here.
        const bool cashPosting = cashInvoices && p1 == "311" && p2[2] == '3';
        if (p2 != bookCode && !cashPosting) return true;
        const double amount = TableFieldAmount(table, "KM");
        // Zero amounts create no key, so an invoice with nothing but zero postings is reported as
        // not posted, not as posted with a wrong value.
        if (std::fabs(amount) < 0.009) return true;
        // A cash posting is filed under its document number, an invoice posting under the invoice
        // number.
        const std::string key = cashPosting ? RevenueKey(TableFieldText(table, "CD"), 'p')
                                            : RevenueKey(TableFieldText(table, "VS"), 'f');
        // Revenue split over several postings is added up before it is compared.
        Sums[key] += amount;
        return true;
    });
    table.Done();
}

int TUCSPOZakl::Compare(const std::string& key, double value, double* sum) const {
    // Answers 0 for agreement, 1 for no posting and 2 for another value; sum is filled only when
    // the key exists. A difference of up to 0.5 passes: 1000.40 against 1000 gives 0, 1000.60
    // gives 2. The tiny addition keeps an exact half from failing through floating-point error.
    const auto it = Sums.find(key);
    if (it == Sums.end()) return 1;
    if (sum) *sum = it->second;
    return std::fabs(it->second - value) > 0.5 + 1e-9 ? 2 : 0;
}

void LinkTestRun::OpenAccounting() {
    // In satellite mode nothing is loaded at all.
    if (SatelliteMode) return;
    const std::string kofName = FinancialDir() + "KOF.RDA";
    if (FileFound(kofName)) {
        TRdaFile table;
        if (OpenAccountingTableForReading(table, "KOF", kofName)) {
            // Set as soon as KOF opens, even if it holds no record of this book: marked invoices
            // must then be reported as missing.
            kofOpen = true;
            const std::int32_t book = BookNumber();
            table.ReadEach(0, [&](std::int32_t n) {
                // Invoices of other books may bear the same number, so they are kept out of the
                // map.
                if (!table.IsActive() || RdaIntField(table, "KNIFA") != book) return true;
                KofEntry entry{n, TableFieldAmount(table, "KCS"), TableFieldAmount(table, "VAL"),
                               RdaIntField(table, "ZUCT") != 0};
                kof.emplace(TableFieldText(table, "FAKT"), entry);
                return true;
            });
            table.Done();
        }
    }
    financial = std::make_unique<TUCSPOZakl>(1);
    accounting = std::make_unique<TUCSPOZakl>(2);
    const std::string pokName = FinancialDir() + "POK.RDA";
    if (Par52CashInvoices() && FileFound(pokName)) {
        TRdaFile table;
        if (OpenAccountingTableForReading(table, "POK", pokName)) {
            cashBookOpen = true;
            table.ReadEach(0, [&](std::int32_t) {
                if (!table.IsActive()) return true;
                // A document number is looked up together with its cash desk, so the same number
                // at two desks makes two entries.
                const std::pair<int, std::int32_t> key{RdaIntField(table, "POKLA"),
                                                       RdaIntField(table, "CD")};
                cashBook.emplace(key, CashEntryValues{TableFieldAmount(table, "KCS"),
                                                      TableFieldAmount(table, "VAL")});
                return true;
            });
            table.Done();
        }
    }
}

double InvoiceRevenueValue(const InvoiceHeaderRecord& stored, bool pricesWithVat) {
    // The recapitulation is recalculated on a copy, so the caller's header keeps its stored
    // values.
    InvoiceHeaderRecord header = stored;
    RecalcInvoiceVatRecap(header, pricesWithVat);
    // VAT codes 4 and 5 (offsets 220 and 226).
    return header.total.ToDouble() - header.vats[3].ToDouble() - header.vats[4].ToDouble();
}

namespace {

// KOF's VAL and a cash document's VAL hold a foreign invoice's total in its
// currency, KCS the header's total in crowns.
void TestKofLink(const InvoiceHeaderRecord& header, double foreignTotal, LinkTestRun& run,
                 const KofEntry* entry) {
    // One invoice can get two faults here: present in KOF but unmarked, and booked with another
    // value. An invoice that is neither marked nor in KOF is in order.
    const double total = header.total.ToDouble();
    const bool marked = (header.flags & kInvPosted) != 0;
    if (entry) {
        if (!marked) {
            run.faults.AddFault(header.number, 0, 0, total, kFaultUnmarkedInKof);
            run.unmarkedInKofSum += total;
            ++run.unmarkedInKof;
        }
        const bool foreign = ForeignInvoice(header);
        // Both sides must be in the same currency: VAL against the recalculated foreign total, or
        // KCS against the header's total.
        const double booked = foreign ? entry->val : entry->kcs;
        const double own = foreign ? foreignTotal : total;
        if (std::fabs(booked - own) >= 0.009)
            run.faults.AddFault(header.number, 0, booked, own, kFaultOtherValueInKof);
    } else if (marked) {
        run.faults.AddFault(header.number, 0, 0, total, kFaultMissingInKof);
        run.markedMissingSum += total;
        ++run.markedMissing;
    }
}

void TestRevenueLink(const InvoiceHeaderRecord& header, bool pricesWithVat, LinkTestRun& run) {
    // An invoice not yet handed over is not expected to have revenue postings, nor is one whose
    // revenue is zero.
    if ((header.flags & kInvPosted) == 0) return;
    const double value = InvoiceRevenueValue(header, pricesWithVat);
    if (IsZeroAmount(value)) return;
    const std::string key = RevenueKey(FullInvoiceNumberText(header.number), 'f');
    double inFinancial = 0, inAccounting = 0;
    // A module that was not loaded counts as having no posting.
    const int f = run.financial ? run.financial->Compare(key, value, &inFinancial) : 1;
    const int a = run.accounting ? run.accounting->Compare(key, value, &inAccounting) : 1;
    // The revenue belongs in exactly one module. Results 0 and 1 give no fault, 1 and 1 mean not
    // posted, 0 and 0 mean posted twice, and each 2 is reported for its own module with the sum
    // found there.
    if (f == 1 && a == 1) {
        run.faults.AddFault(header.number, 0, 0, value, kFaultNotPostedToRevenue);
        return;
    }
    if (f == 2) run.faults.AddFault(header.number, 0, inFinancial, value, kFaultOtherRevenueXw);
    if (a == 2) run.faults.AddFault(header.number, 0, inAccounting, value, kFaultOtherRevenueYb);
    if (f == 0 && a == 0) run.faults.AddFault(header.number, 0, 0, value, kFaultInXwAndYb);
}

void TestCashBookLink(const InvoiceHeaderRecord& header, double foreignTotal,
                      std::int32_t cashDocument, LinkTestRun& run) {
    // The invoice's currencyOrDesk is taken as the desk, which makes the key the same pair
    // OpenAccounting stored.
    const auto it = run.cashBook.find({header.currencyOrDesk, cashDocument});
    if (it == run.cashBook.end()) {
        run.faults.AddFault(header.number, cashDocument, 0, 0, kFaultNoCashDocument);
        return;
    }
    const bool foreign = ForeignInvoice(header);
    const double booked = foreign ? it->second.val : it->second.kcs;
    const double own = foreign ? foreignTotal : header.total.ToDouble();
    if (std::fabs(booked - own) >= 0.009)
        run.faults.AddFault(header.number, cashDocument, booked, own, kFaultOtherCashAmount);
}

}  // namespace

void TestInvoiceLinks(TSeznamFAK& list, LinkTestRun& run) {
    // The counters start from zero, but run.faults is only added to; a caller that reuses a run
    // has to empty the list itself.
    run.markedMissing = run.unmarkedInKof = 0;
    run.markedMissingSum = run.unmarkedInKofSum = 0;
    std::string caption = "Testování vazby Faktura-Doklad"_kam.str();
    if (run.kofOpen) caption += "-KOF-účetní věty"_kam.str();
    OpenProgressWindow(caption, 0, list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        SetProgressWindowPos(i);
        if (list.Entries[static_cast<std::size_t>(i)].record < 0) continue;
        InvoiceHeaderRecord header{};
        list.ReadHeader(i, header);
        if (header.number == 0) continue;
        const bool cashLike = IsCashLikePayment(header.paymentForm);
        std::int32_t cashDocument = 0;

        // The documents, read only: an overflow list is never written back.
        const NumberList documents = InvoiceDocuments(list, header);
        bool hole = false;
        for (std::size_t k = 0; k < documents.size(); ++k) {
            const std::int32_t number = documents[k];
            if (number <= 0) {
                // A hole is a 0 in an overflow list with a real number somewhere after it. In 101,
                // 0, 103 the 0 gives one fault and 103 is still tested; zeros at the end, as in
                // 101, 103, 0, are just unused places. The flag limits this to one fault per
                // invoice.
                if (!hole && number == 0 && header.links[0] < 0 &&
                    std::any_of(documents.begin() + static_cast<std::ptrdiff_t>(k), documents.end(),
                                [](std::int32_t n) { return n > 0; })) {
                    run.faults.AddFault(header.number, 0, 0, 0, kFaultNoDocument);
                    hole = true;
                }
                continue;
            }
            DocumentRecord document{};
            // Without the document's header the tests below have nothing to compare, so the next
            // number is taken.
            if (!DocumentFile || !DocumentFile->ReadDocumentHeader(number, document)) {
                run.faults.AddFault(header.number, number, 0, 0, kFaultNoDocument);
                continue;
            }
            if (document.invoiceNumber != header.number)
                run.faults.AddFault(header.number, number, 0, 0, kFaultOtherInvoiceNumber);
            if (!SeznamDP || !SeznamDP->HasCharacteristic(document.movementType, 4))
                run.faults.AddFault(header.number, number, 0, 0, kFaultNotInvoiceSale);
            // The first document with a nonzero link field supplies the cash document number;
            // later ones do not replace it.
            if (cashLike && cashDocument == 0) cashDocument = DocumentLinkField(document);
        }

        // Declared outside the block because the items are released at its end while the flags and
        // the total are still needed.
        std::uint16_t firstItemFlags = 0;
        double foreignTotal = 0;
        {
            const auto items = TSeznamPOL::OfHeader(header, false);
            if (!InvoiceTotalMatches(header, *items))
                run.faults.AddFault(header.number, 0, 0, 0, kFaultWrongTotal);
            if (items->Count() > 0)
                firstItemFlags = static_cast<std::uint16_t>(items->Items[0].record.flags);
            // For other invoices foreignTotal stays 0, which does no harm: the comparisons use it
            // under this same condition.
            if (ForeignInvoice(header)) {
                InvoiceHeaderRecord inCurrency{};
                RecalcIntoCopy(header, inCurrency, nullptr, *items);
                foreignTotal = inCurrency.total.ToDouble();
            }
        }

        if (run.kofOpen) {
            const auto it = run.kof.find(Trimmed(FullInvoiceNumberText(header.number)));
            const KofEntry* entry = it == run.kof.end() ? nullptr : &it->second;
            TestKofLink(header, foreignTotal, run, entry);
            // A KOF entry whose ZUCT is 0 is not posted yet, so missing revenue is no fault there.
            // An invoice absent from KOF is still tested, as its revenue may have been posted.
            if (!entry || entry->posted)
                TestRevenueLink(header, (firstItemFlags & kDocPricesWithVat) != 0, run);
        }
        if (run.cashBookOpen && cashLike) {
            // When no listed document gave a cash document, the invoice's own items record is
            // asked. Its number is checked against the file's size before reading. If that gives 0
            // too, the lookup goes ahead with 0.
            if (cashDocument == 0 && header.ownItems >= 0 && DocumentFile &&
                header.ownItems < DocumentFile->RecordCount()) {
                DocumentFile->ReadRecordOrEmpty(header.ownItems);
                cashDocument = DocumentLinkField(DocumentFile->Rec);
            }
            TestCashBookLink(header, foreignTotal, cashDocument, run);
        }
    }
    CloseProgressWindow();
}

std::vector<std::string> FaultLines(const TListCh& faults) {
    std::vector<std::string> lines;
    lines.reserve(faults.Entries().size());
    for (const FaultEntry& f : faults.Entries()) lines.push_back(FaultLineText(f));
    return lines;
}

std::vector<std::string> LinkFaultsBeforeSend() {
    const std::string month = WorkingPeriod.MonthText;
    // A month without an invoice file has nothing to test and gives no lines.
    if (!FileFound(InvoiceFileName(month))) return {};
    LinkTestRun run;
    // A document file that is already open is used and left open; only one opened here is closed.
    // The inner block ends the invoice list's life before that closing.
    const bool ownDocumentFile = !DocumentFile;
    if (ownDocumentFile) OpenDocumentFile(month);
    {
        TSeznamFAK list(month);
        TestInvoiceLinks(list, run);
    }
    if (ownDocumentFile) CloseMonthDocumentFile();
    return FaultLines(run.faults);
}

}  // namespace kavlen
