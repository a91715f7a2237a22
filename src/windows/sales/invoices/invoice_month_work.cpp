/*
 * Carries out three month-wide jobs on the current invoice list: it passes cash invoices to the
 * cash book, recomputes invoice totals, and replaces the month file with a reduced one. The first
 * two walk the list by index, claim one invoice at a time, work on its items through the shared
 * CurrentItems between OpenInvoiceItems and CloseInvoiceItems, and release the claim. Numbers they
 * could not claim go back to the caller, in the form ReportSkippedInvoices takes. The reduction
 * claims no single invoices; it needs the station to be alone, frees the list and then swaps files
 * under a rollback set.
 */
#include "windows/sales/invoices/invoice_month_work.h"

#include <cstdio>

#include "accounting/books/cash_book.h"
#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_documents.h"
#include "base/files/file_set_rollback.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/month_run_marker.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"

namespace kavlen {

// After true the caller has to release the invoice with UnlockInvoice; after false there is
// nothing to release.
bool ClaimInvoiceQuietly(TSeznamFAK& list, int index) {
    return list.SetInUseAt(index, true);
}

void TransferCashInvoice(const InvoiceHeaderRecord& header) {
    const int desk = header.currencyOrDesk;
    OpenInvoiceItems(header);
    // Without items there is nowhere to keep the number of the cash document, so such an invoice
    // is passed over without a question.
    if (CurrentItems->Count() == 0) {
        CloseInvoiceItems();
        return;
    }
    const std::int32_t mark = CashBookMark(*CurrentItems);
    // A number already marked in the items is proposed again. With mark 57 and no entry 57 at the
    // desk, the question offers 57; with mark 0 it offers the invoice's own number or the desk's
    // next one, depending on how cash documents are numbered.
    std::int32_t proposed = mark;
    if (proposed <= 0)
        proposed = CashDocumentsBySource() ? header.number : CashBookNextNumber(desk);
    // The question is asked only if the document is missing, so running the transfer again does
    // not create a second one for an invoice whose entry exists.
    if (mark == 0 || !CashBookHasEntry(desk, mark)) {
        const std::string question =
            "Mám vytvořit pokladní doklad č. "_kam.str() + std::to_string(proposed) +
            " z faktury č. "_kam.str() + std::to_string(header.number) + " za " +
            RealToStrDec(static_cast<double>(header.total), 2) + " " + HomeCurrencyLabel;
        if (AskYesNo(question)) {
            // Only a positive number is marked. If the user declines or the write fails, the old
            // mark stays and the next run asks again.
            if (const std::int32_t created = WriteInvoiceCashDocument(header, proposed);
                created > 0)
                SetCashBookMark(*CurrentItems, created);
        }
    }
    // Has to come before the close, while CurrentItems still holds the new mark.
    CurrentItems->WriteBack();
    CloseInvoiceItems();
}

std::vector<std::int32_t> TransferCashInvoices() {
    std::vector<std::int32_t> skipped;
    if (!InvoiceList) return skipped;
    TSeznamFAK& list = *InvoiceList;
    CashBookRun cashBook;  // the book and its balance held open for the run
    OpenProgressWindow("Převod prodejů za hotové do Pokladny"_kam, 0, list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        SetProgressWindowPos(i + 1);
        // Entries with a negative record number have no header to read.
        if (list.Entries[static_cast<std::size_t>(i)].record < 0) continue;
        InvoiceHeaderRecord header{};
        list.ReadHeader(i, header);
        // This first read only sorts out invoices that need no claim, so other payment forms are
        // neither locked nor reported as skipped.
        if (header.number == 0 || !IsCashLikePayment(header.paymentForm)) continue;
        if (!ClaimInvoiceQuietly(list, i)) {
            skipped.push_back(header.number);
            continue;
        }
        list.ReadHeader(i, header);  // as it is now that the invoice is ours
        TransferCashInvoice(header);
        list.UnlockInvoice(header.number);
    }
    CloseProgressWindow();
    return skipped;
}

std::vector<std::int32_t> RecalculateInvoices() {
    std::vector<std::int32_t> skipped;
    if (!InvoiceList) return skipped;
    TSeznamFAK& list = *InvoiceList;
    OpenProgressWindow("Přepočítání faktur"_kam, 0, list.Count() - 1);
    for (int i = 0; i < list.Count(); ++i) {
        SetProgressWindowPos(i);
        // A reference and not a copy, so that UpdateIndexEntry below changes the entry in the list
        // itself.
        InvoiceListEntry& entry = list.Entries[static_cast<std::size_t>(i)];
        if (entry.record < 0) continue;
        if (!ClaimInvoiceQuietly(list, i)) {
            skipped.push_back(entry.number);
            continue;
        }
        InvoiceHeaderRecord header{};
        list.ReadHeader(i, header);
        // Saved first because RecalcInvoiceHeader overwrites the total in the same record.
        const double kept = header.total;
        OpenInvoiceItems(header);
        RecalcInvoiceHeader(header, &entry, *CurrentItems);
        CloseInvoiceItems();
        // The header and its index entry are written together, and only when the total has moved;
        // a stored 1210.00 that comes out as 1210.00 again causes no write.
        if (!IsZeroAmount(static_cast<double>(header.total) - kept)) {
            list.WriteHeader(i, header);
            list.UpdateIndexEntry(entry, header.partner);
        }
        list.UnlockInvoice(entry.number);
    }
    CloseProgressWindow();
    return skipped;
}

void ReportSkippedInvoices(const std::vector<std::int32_t>& numbers) {
    if (numbers.empty()) return;
    std::string text = "Faktury zabrané jinou stanicí nebyly zpracovány:"_kam.str();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(numbers[i]);
    // For 1041 and 1057 the message ends in ": 1041, 1057".
    ShowErrorBox(text);
}

bool ReduceInvoiceMonth() {
    if (!InvoiceList) return false;
    if (!StationAloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return false;
    }
    TSeznamFAK& list = *InvoiceList;
    list.BackupInvoiceFile();
    if (!FileOrFolderExists(WorkingPeriod.YearDataDir + "Old\\KVF01" + UserLetter + ".M" +
                            list.Month)) {
        FreeCurrentInvoiceList();
        ShowErrorBox("Redukce dat neproběhla, soubor faktur zůstal beze změny."_kam);
        return false;  // no copy to fall back on
    }
    const std::string work = ReducedInvoiceFileName();
    // The names are taken now because the list is freed below and list.Month must not be read
    // after that.
    const std::string month = InvoiceFileName(list.Month);
    const std::string monthText = list.Month;
    const bool reduced = list.ReduceInvoiceFile();
    FreeCurrentInvoiceList();
    const std::string unchanged =
        "Redukce dat neproběhla, soubor faktur zůstal beze změny."_kam.str();
    if (!reduced) {
        DeleteFile(work);
        ShowErrorBox(unchanged);
        return false;
    }
    // The yearly index points at the old record numbers and goes with the
    // month file: both or neither, so a station that holds it stops the run.
    const std::string index = InvoiceIndexFileName();
    // Checked before the month file is touched, so that stopping here costs only the work file.
    if (FileInUse(index)) {
        DeleteFile(work);
        ShowErrorBox("Nelze zrušit index faktur, nejsi v síti sám!\r"_kam.str() + unchanged);
        return false;
    }
    TDocumentLock lock(DocumentLockFileName());
    lock.Open();
    FileSetRollback set(MonthRunMarkerName(monthText, WorkingPeriod.YearText2));
    // Both files are saved before either is changed; without that, Restore would have nothing to
    // put back.
    if (!set.Save({month, index})) {
        DeleteFile(work);
        ShowErrorBox(unchanged + "\r" + set.Error());
        return false;
    }
    // Holds the file at which the swap stopped and stays empty on success. A missing index counts
    // as success, as there is nothing to drop.
    std::string failed;
    if (RenameFileOver(work, month) != 0)
        failed = work;
    else if (FileOrFolderExists(index) && DeleteFile(index) != 0)
        failed = index;
    if (failed.empty() && set.Commit()) return true;
    // After a successful rename the work file is already gone under this name, so this matters
    // only when the rename failed.
    DeleteFile(work);
    // Still empty here means that both file steps worked and the commit failed. An error of
    // Restore replaces the earlier reason in the message.
    if (failed.empty()) failed = set.Error();
    if (!set.Restore()) failed = set.Error();
    ShowErrorBox(unchanged + "\r" + failed);
    return false;
}

}  // namespace kavlen
