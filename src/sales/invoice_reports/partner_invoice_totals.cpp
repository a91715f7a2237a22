/*
 * Adds up what one partner was invoiced and what has been paid. SumPartnerInvoices reads the
 * yearly index, picks the partner's entries and fetches each header from its month file. The paid
 * part comes from the payment form, the payments table or the header, in that order. The table is
 * optional, and without it the header decides.
 */
#include "sales/invoice_reports/partner_invoice_totals.h"

#include <memory>
#include <string>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_file.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_index.h"
#include "sales/invoices/invoice_list.h"

namespace kavlen {

namespace {

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '\\') dir += '\\';
    return dir;
}

// The folder of the payments table: the transfer folder the accounting
// system fills, or the XW data directory when its copy is newer.
std::string PaymentsFolder() {
    if (SatelliteMode) return WithSlash(ModemInputDir());
    const std::string out = WithSlash(ModemOutputDir());
    const std::string xw = WithSlash(XwDataDirectory);
    // The second folder wins only with a strictly newer file; equal stamps keep the transfer
    // folder.
    if (!XwDataDirectory.empty() && FileStamp(xw + "KOFUH.RDA") > FileStamp(out + "KOFUH.RDA"))
        return xw;
    return out;
}

// KOFUH opened for reading; null when the folder has none.
std::unique_ptr<TRdaFile> OpenPayments() {
    const std::string dir = PaymentsFolder();
    if (!FileFound(dir + "KOFUH.RDA")) return nullptr;
    auto table = std::make_unique<TRdaFile>();
    table->InitWithIndex('R', dir + "KOFUH", dir + "KOFUH", 1);
    if (!table->OK()) return nullptr;
    return table;
}

// The payment KOFUH records for the invoice number; false when none is dated.
bool PaymentOf(TRdaFile& payments, std::int32_t number, double& amount) {
    std::int32_t n = 0;
    if (!payments.FindByFields("FAKT", FullInvoiceNumberText(number), n) || !payments.OK())
        return false;
    payments.Seek(n);
    payments.Read();
    if (!payments.OK()) return false;
    std::string date;
    payments.GetText("UHRA", date);
    // The date is brought to exactly eight characters so that it can be compared with the empty
    // date. An undated record counts as no payment, and the caller falls back to the header.
    date.resize(8, ' ');
    if (date == "00.00.00") return false;
    std::string value;
    payments.GetText("KCS", value);
    amount = StrToReal(value);
    return true;
}

}  // namespace

void SumPartnerInvoices(std::int32_t partner, double& invoiced, double& paid) {
    invoiced = paid = 0;
    std::unique_ptr<TRdaFile> payments = OpenPayments();
    UseInvoiceList(WorkingPeriod.MonthText);
    if (!InvoiceList) return;
    TRocniSeznam& index = *InvoiceList->Index;
    index.Open();
    std::vector<InvoiceIndexEntry> entries;
    const std::int32_t records = index.RecordCount();
    // Reading starts at record 1, so an index with one record or none gives no entries.
    if (records > 1) index.ReadEntries(1, records - 1, entries);
    index.Close();
    TInvoiceMonthFile month;
    for (const InvoiceIndexEntry& e : entries) {
        if (e.number < 1 || e.record < 0 || e.customer != partner) continue;
        const std::string monthText = IntToStrZero(e.month, 2);
        // The month file is changed only when the month differs from the one before, so
        // neighbouring entries of a month share one opening.
        if (month.Month != monthText) {
            month.Done();
            month.Init(monthText);
        }
        if (!month.OK() || e.record >= month.FileSize()) continue;
        InvoiceHeaderRecord header{};
        month.ReadRecAt(e.record, &header);
        // The header must carry the number the index gives; otherwise the record belongs to
        // another invoice and is left out of both sums.
        if (!month.OK() || header.number != e.number) continue;
        const double total = header.total.ToDouble();
        invoiced += total;
        double amount = 0;
        // Payment forms 1 and 3 count as paid in full, whatever the table says.
        if (header.paymentForm == 1 || header.paymentForm == 3)
            paid += total;
        else if (payments && PaymentOf(*payments, header.number, amount))
            paid += amount;
        else if (header.paidDate != 0)
            paid += header.paidAmount.ToDouble();
    }
    month.Done();
    if (payments) payments->Done();
}

}  // namespace kavlen
