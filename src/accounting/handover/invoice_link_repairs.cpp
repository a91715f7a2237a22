/*
 * Repairs the disagreements the link test found between invoices, KOF, the revenue postings and
 * the cash book. Each repair picks the fault kinds it handles, asks the user, and only then
 * changes data. ReconcileMarks touches just the invoices' marks, UnpostFaultInvoices goes through
 * marks, postings and KOF in that order, PostMissingRevenue writes new postings, and
 * RepairCashFault settles a single cash fault. Deletions in the posting tables go through
 * OpenExclusive and MarkPostingsDeleted, which expects a table already opened for writing.
 */
#include "accounting/handover/invoice_link_repairs.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_documents.h"
#include "accounting/books/cash_posting_pair.h"
#include "accounting/books/revenue_postings.h"
#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/trace_protocol.h"
#include "platform/file_variable.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"

namespace kavlen {

namespace {

std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

std::string Count(std::size_t n) {
    return IntToStrPlain(static_cast<std::int32_t>(n));
}

// The table opened read-write, deny all; false after the refusal when another
// station has it open or it cannot be opened.
bool OpenExclusive(TRdaFile& table, std::string_view definition, const std::string& data,
                   std::string_view what) {
    // Asked before opening, so that a table held by another station gets a message naming it
    // instead of a bare error code.
    if (FileInUse(data)) {
        ShowErrorBoxRaw("Nelze provést:\r"_win.str() + std::string(what) +
                        " používá jiná stanice"_win.str());
        return false;
    }
    // The mode has to be in force when Init opens the file: read-write, with no sharing.
    FileModeScope exclusive(kOpenReadWrite | kShareExclusive);
    RdaQuietErrors quiet;
    table.Init('U', CommonDefinition(definition), data);
    if (table.OK()) return true;
    // The error code is read before Done closes the table.
    ShowErrorBoxRaw("Chyba při otevření "_win.str() + data + "\r" +
                    RdaErrorText(table.ErrorCode()));
    table.Done();
    return false;
}

// The number of the invoice's full text ("CD" and "VS" of its postings).
std::int32_t FullNumber(std::int32_t invoice) {
    // The full text of the number is turned back into an integer, because the postings' CD and VS
    // are compared as integers here. KOF's FAKT is compared as text instead.
    return TextToLong(Trimmed(FullInvoiceNumberText(invoice)));
}

// Marks deleted every live record of the posting table that matches; the
// count of records marked.
template <typename Match>
int MarkPostingsDeleted(TRdaFile& table, const std::string& caption, Match match) {
    // Matching records are gathered first and deleted afterwards: the walk is not disturbed by its
    // own deletions, and the number of hits gives the progress window its range.
    std::vector<std::int32_t> hits;
    table.Reset();
    if (table.OK())
        table.ReadEach(0, [&](std::int32_t n) {
            // Records already marked deleted are left out, so a repeated run finds nothing more to
            // do for them.
            if (table.IsActive() && match(table)) hits.push_back(n);
            return true;
        });
    OpenProgressWindow(caption, 0, static_cast<std::int32_t>(hits.size()));
    int k = 0;
    for (std::int32_t n : hits) {
        SetProgressWindowPos(k++);
        table.DeleteRec(n);
        if (!table.OK()) break;
        std::string cd, vs;
        table.GetText("CD", cd);
        table.GetText("VS", vs);
        TraceInvoiceLine("Oductovani zaznamu " + IntToStrPlain(n) + " CD " + Trimmed(cd) + " VS " +
                         Trimmed(vs));
    }
    CloseProgressWindow();
    return k;
}

// The live posting records of invoices' revenue in the table.
int CountPostings(const std::string& data, const std::set<std::int32_t>& numbers,
                  std::int32_t book) {
    // A missing table counts as no postings, so the caller can add up both modules without
    // checking which of them exist.
    if (!FileFound(data)) return 0;
    TRdaFile table;
    RdaQuietErrors quiet;
    table.Init('R', CommonDefinition("UCSPO"), data);
    int count = 0;
    if (table.OK())
        table.ReadEach(0, [&](std::int32_t) {
            const std::int32_t p2 = RdaIntField(table, "P2");
            // Both forms of the book code count. For book 12 the code is 12443, and the form
            // raised by 100000 is 112443, the one TUCSPOZakl treats as a cancellation.
            if (table.IsActive() && (p2 == book || p2 == book + 100000) &&
                numbers.count(RdaIntField(table, "CD")))
                ++count;
            return true;
        });
    table.Done();
    return count;
}

}  // namespace

bool ReconcileMarks(TSeznamFAK& list, const std::vector<FaultEntry>& faults) {
    // Pointers into the caller's list, which stays unchanged for the whole function.
    std::vector<const FaultEntry*> changes;
    for (const FaultEntry& f : faults)
        if (f.kind == kFaultMissingInKof || f.kind == kFaultUnmarkedInKof) changes.push_back(&f);
    // Nothing to change counts as success; false means that the user declined.
    if (changes.empty()) return true;
    if (!ConfirmOkCancelRaw("Změnit označení zaúčtování u "_win.str() + Count(changes.size()) +
                            " faktur podle KOF?"_win.str()))
        return false;
    for (const FaultEntry* f : changes) {
        // KOF decides: an invoice marked but absent from KOF loses its mark, and one present there
        // but unmarked gets it.
        if (f->kind == kFaultMissingInKof) {
            list.UnmarkNumberHandedOver(f->invoice);
            TraceInvoiceLine("Odblokovani faktury " + IntToStrPlain(f->invoice));
        } else {
            list.MarkNumberHandedOver(f->invoice);
            TraceInvoiceLine("Oznaceni faktury " + IntToStrPlain(f->invoice) + " jako zauctovane");
        }
    }
    return true;
}

bool UnpostFaultInvoices(TSeznamFAK& list, const std::vector<FaultEntry>& faults) {
    // The sets hold different numbers: fromKof the invoice's own number, used for the marks, and
    // unpost the number of its full text, as the postings carry it. As sets they also fold several
    // faults of one invoice into a single entry.
    std::set<std::int32_t> fromKof, unpost;  // invoices; revenue by the number of the full text
    for (const FaultEntry& f : faults) {
        // A range test, so it depends on the fault kinds from kFaultUnmarkedInKof to
        // kFaultInXwAndYb having consecutive values.
        if (f.kind < kFaultUnmarkedInKof || f.kind > kFaultInXwAndYb) continue;
        fromKof.insert(f.invoice);
        // A wrong value in KOF alone leaves the revenue postings as they are. If the same invoice
        // has another fault in the range, that one still puts it into unpost.
        if (f.kind != kFaultOtherValueInKof) unpost.insert(FullNumber(f.invoice));
    }
    if (fromKof.empty()) return true;
    const std::int32_t book = BookNumber() * 1000 + 443;
    const std::string financial = AccountingLinkFileOfKind(1),
                      accounting = AccountingLinkFileOfKind(2);
    // Counted before the tables are locked, for the question only; the deletion below searches
    // again.
    const int postings =
        CountPostings(financial, unpost, book) + CountPostings(accounting, unpost, book);
    if (!ConfirmOkCancelRaw("Z KOF bude vymazáno "_win.str() + Count(fromKof.size()) +
                            " faktur a zrušeno "_win.str() + IntToStrPlain(postings) +
                            " záznamů účtování tržeb. Pokračovat?"_win.str()))
        return false;

    // All the tables are opened before the first change. If the last one is refused, no mark,
    // posting or KOF record has been altered yet.
    TRdaFile kof;
    if (!OpenExclusive(kof, "KOF", FinancialDir() + "KOF.RDA", "KOF")) return false;
    TRdaFile financialTable, accountingTable;
    // A module without its table is passed over here, and IsOpen tells the later step to skip it.
    if (FileFound(financial) && !OpenExclusive(financialTable, "UCSPO", financial, financial))
        return false;
    if (FileFound(accounting) && !OpenExclusive(accountingTable, "UCSPO", accounting, accounting))
        return false;

    // 1. The marks.
    OpenProgressWindow("Ruseni faktur v KOF", 0, static_cast<std::int32_t>(fromKof.size()));
    int k = 0;
    for (std::int32_t invoice : fromKof) {
        SetProgressWindowPos(k++);
        list.UnmarkNumberHandedOver(invoice);
        TraceInvoiceLine("Odblokovani faktury " + IntToStrPlain(invoice));
    }
    CloseProgressWindow();

    // 2. The revenue postings.
    const auto match = [&](TRdaFile& t) {
        // The same condition as in CountPostings, so what is deleted corresponds to what the
        // question announced. A change to one belongs in the other.
        const std::int32_t p2 = RdaIntField(t, "P2");
        return (p2 == book || p2 == book + 100000) && unpost.count(RdaIntField(t, "CD")) != 0;
    };
    if (financialTable.IsOpen())
        MarkPostingsDeleted(financialTable, "Oductuj: " + financial, match);
    if (accountingTable.IsOpen())
        MarkPostingsDeleted(accountingTable, "Oductuj: " + accounting, match);
    financialTable.Done();
    accountingTable.Done();

    // 3. KOF.
    std::set<std::string> numbers;
    // KOF is searched by the text of the full number, trimmed on both sides so that padding in
    // FAKT does not matter.
    for (std::int32_t invoice : fromKof) numbers.insert(Trimmed(FullInvoiceNumberText(invoice)));
    const std::int32_t kofBook = BookNumber();
    std::vector<std::pair<std::int32_t, std::string>> records;
    kof.Reset();
    if (kof.OK())
        kof.ReadEach(0, [&](std::int32_t n) {
            std::string fakt;
            kof.GetText("FAKT", fakt);
            fakt = Trimmed(fakt);
            // The book is checked as well as the number, because the same invoice number in
            // another book must stay.
            if (kof.IsActive() && RdaIntField(kof, "KNIFA") == kofBook && numbers.count(fakt))
                records.emplace_back(n, fakt);
            return true;
        });
    // Deleted in a second pass, as in MarkPostingsDeleted. The text kept with each record number
    // serves the trace line. KOF comes last, so an interrupted run leaves the invoice where the
    // link test can still find it.
    for (const auto& [n, fakt] : records) {
        kof.DeleteRec(n);
        if (!kof.OK()) break;
        TraceInvoiceLine("Vymazani faktury " + fakt + " z KOF");
    }
    kof.Done();
    return true;
}

bool PostMissingRevenue(TSeznamFAK& list, std::vector<FaultEntry>& faults) {
    // Counted first, so that with no such fault the user is neither asked nor made to open a
    // posting table.
    const auto missing = std::count_if(faults.begin(), faults.end(), [](const FaultEntry& f) {
        return f.kind == kFaultNotPostedToRevenue;
    });
    if (missing == 0) return true;
    if (!ConfirmOkCancelRaw("Zaúčtovat tržby "_win.str() +
                            Count(static_cast<std::size_t>(missing)) + " faktur?"_win.str()))
        return false;
    std::unique_ptr<TUcspoFile> table = OpenUcspoTarget("", 0);
    // Without a target table the fault list is left whole.
    if (!table) return false;
    for (auto it = faults.begin(); it != faults.end();) {
        // Other kinds of fault stay on the list, and so does an invoice the list of invoices does
        // not contain, as there is no header to post from.
        if (it->kind != kFaultNotPostedToRevenue || list.IndexOfNumber(it->invoice) < 0) {
            ++it;
            continue;
        }
        InvoiceHeaderRecord header{};
        list.ReadHeader(list.IndexOfNumber(it->invoice), header);
        SetCustomerAccountText(header);
        const auto items = TSeznamPOL::OfHeader(header, false);
        if (items->Count() > 0) {
            WriteRevenuePostings(*table, header, *items, 0, 0);
            TraceInvoiceLine("Zauctovani trzeb faktury " + IntToStrPlain(header.number));
        }
        // erase returns the entry after the removed one, so the iterator is not advanced again.
        it = faults.erase(it);
    }
    return true;
}

bool RepairCashFault(TSeznamFAK& list, const FaultEntry& fault) {
    InvoiceHeaderRecord header{};
    header.number = fault.invoice;
    list.ReadByNumber(header);
    // A number of 0 after the read means there is no invoice to repair.
    if (header.number == 0) return false;
    const int desk = header.currencyOrDesk;
    const std::string document = IntToStrPlain(fault.document);
    switch (fault.kind) {
        case kFaultNoCashDocument: {
            if (!ConfirmOkCancelRaw("Vytvořit pokladní doklad č. "_win.str() + document +
                                    " faktury "_win.str() + IntToStrPlain(fault.invoice) + "?"))
                return false;
            // A returned 0 means that no document was made, so nothing is traced and the fault
            // remains.
            const std::int32_t made = RepairInvoiceCashDocument(header, fault.document);
            if (made == 0) return false;
            TraceInvoiceLine("Vytvoren pokladni doklad " + IntToStrPlain(made) + " faktury " +
                             IntToStrPlain(fault.invoice));
            return true;
        }
        case kFaultOtherCashAmount: {
            if (!ConfirmOkCancelRaw("Vymazat pokladní doklad č. "_win.str() + document + "?"))
                return false;
            // Taken after the question, so other stations are not held up while the user decides,
            // and kept until the entry is deleted and traced.
            CashBookGuard guard;
            if (!guard.ok()) {
                ShowErrorBoxRaw(guard.error());
                return false;
            }
            TCashBookFile book;
            if (!book.Present()) return false;
            DeleteCashBookEntry(book, desk, fault.document);
            TraceInvoiceLine("Vymazan pokladni doklad " + document + " pokladny " +
                             IntToStrPlain(desk));
            return true;
        }
        case kFaultCashNotPosted: {
            if (!ConfirmOkCancelRaw("Zaúčtovat tržby pokladního dokladu č. "_win.str() + document +
                                    " faktury "_win.str() + IntToStrPlain(fault.invoice) +
                                    " (2 záznamy)?"_win.str()))
                return false;
            std::unique_ptr<TUcspoFile> table = OpenUcspoTarget("", 0);
            if (!table) return false;
            WriteCashPostingPair(*table, header, CashDeskAccount(desk), fault.document, 311,
                                 CashDeskBookCode(desk));
            TraceInvoiceLine("Zauctovani trzeb pokladniho dokladu " + document + " faktury " +
                             IntToStrPlain(fault.invoice));
            return true;
        }
        case kFaultCashOtherRevenueXw: {
            const std::string data = AccountingLinkFileOfKind(1);
            // The postings are found by three values at once: the desk's book code, the cash
            // document and the invoice's full number. Postings of the same document for another
            // invoice are thus left alone.
            const std::int32_t code = CashDeskBookCode(desk), vs = FullNumber(fault.invoice);
            const auto match = [&](TRdaFile& t) {
                return RdaIntField(t, "P2") == code && RdaIntField(t, "CD") == fault.document &&
                       RdaIntField(t, "VS") == vs;
            };
            if (!FileFound(data)) return false;
            int count = 0;
            {
                // This first pass only reads, to give the question its number. The table is closed
                // again before OpenExclusive, which would otherwise meet this program's own open
                // file.
                TRdaFile table;
                RdaQuietErrors quiet;
                table.Init('R', CommonDefinition("UCSPO"), data);
                if (table.OK())
                    table.ReadEach(0, [&](std::int32_t) {
                        if (table.IsActive() && match(table)) ++count;
                        return true;
                    });
                table.Done();
            }
            if (!ConfirmOkCancelRaw("Zrušit "_win.str() + IntToStrPlain(count) +
                                    " záznamů účtování pokladního dokladu č. "_win.str() +
                                    document + "?"))
                return false;
            // Opened anew with no sharing and searched with the same condition; only the financial
            // module's table is involved.
            TRdaFile table;
            if (!OpenExclusive(table, "UCSPO", data, data)) return false;
            MarkPostingsDeleted(table, "Oductuj: " + data, match);
            table.Done();
            return true;
        }
        default:
            return false;
    }
}

}  // namespace kavlen
