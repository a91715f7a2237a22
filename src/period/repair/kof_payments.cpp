/*
 * Copies payment dates and amounts from the accounting system's table onto the invoice headers of
 * the working month. TakeOverPayments takes the month's invoices exclusively, then walks the
 * table; ParseKofPayment turns a row's three texts into a checked payment or nothing. Rows that do
 * not convert are collected for one closing message, while rows for invoices outside the list are
 * passed over silently. Once opened, the invoice list is freed on both ways out.
 */
#include "period/repair/kof_payments.h"

#include <charconv>
#include <cmath>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/month_document_file.h"

namespace kavlen {

namespace {

// A decimal number written whole (spaces around it allowed) that the 6-byte
// form holds.
std::optional<double> AmountOf(std::string_view text) {
    const std::string t = StripChar('B', ' ', text);
    std::string_view v = t;
    // from_chars accepts a minus sign but no plus.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::fixed);
    // The whole text must be used up: 12,50 stops at the comma and 1e5 at the e, and both are
    // refused. from_chars also reads inf and nan, hence the finite test.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        return std::nullopt;
    const std::optional<Real48> stored = Real48::TryFrom(value);
    if (!stored) return std::nullopt;
    // Returns the amount as the 6-byte form rounds it, so the caller sees the value that can
    // really be stored.
    return static_cast<double>(static_cast<long double>(*stored));
}

}  // namespace

std::optional<KofPayment> ParseKofPayment(std::string_view fakt, std::string_view uhra,
                                          std::string_view kcs) {
    const int length = InvoiceNumberLength();
    const std::string number = PadLeft(10, fakt.substr(0, 10));
    // The last places are the number, the rest the prefix: at length 6, 2024000123 gives prefix
    // 2024 and number 123. The length must not exceed 10, or the start position wraps round.
    const std::string digits =
        StripChar('B', ' ', number.substr(10 - static_cast<std::size_t>(length)));
    std::int32_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n <= 0)
        return std::nullopt;
    const std::string date = StripChar('B', ' ', uhra);
    if (date.size() != 10 || !IsValidDateText(date, 3)) return std::nullopt;
    const DateNum day = DateTextToNum(date, 3);
    if (day == 0) return std::nullopt;
    const std::optional<double> amount = AmountOf(kcs);
    if (!amount) return std::nullopt;
    return KofPayment{number.substr(0, 10 - static_cast<std::size_t>(length)), n, day, *amount};
}

std::string KofPaymentTableName() {
    return (SatelliteMode ? ModemInputDir() : ModemOutputDir()) + "KOFUH" + SiteCode;
}

void TakeOverPayments() {
    if (!OpenMonthInvoicesExclusive(WorkingPeriod.MonthText)) return;
    const std::string name = KofPaymentTableName();
    if (!FileOrFolderExists(name + ".RDA")) {
        ShowErrorBox("Nenalezen soubor "_kam.str() + name + ".RDA");
        FreeCurrentInvoiceList();
        return;
    }
    const std::string prefix = StripChar('B', ' ', CurrentInvoiceNumberPrefix());
    int applied = 0;
    std::string rejected;
    int rejectedCount = 0;
    TRdaFile table;
    // A return inside leaves only the lambda, so Done and the freeing of the list below still run.
    RunRdaQuietly(table, [&] {
        table.Init('R', name, name);
        if (!table.OK()) return;
        OpenProgressWindow("Průběh zpracování"_kam, 0, table.RecordCount());
        table.ReadEach(0, [&](std::int32_t n) {
            SetProgressWindowPos(n + 1);
            // A row the accounting system marked deleted ("VM") is a payment
            // taken back there: it never marks an invoice paid here.
            if (!table.IsActive()) return true;
            std::string fakt, uhra, kcs;
            table.GetText("FAKT", fakt);
            table.GetText("UHRA", uhra);
            table.GetText("KCS", kcs);
            if (!table.OK()) return false;
            const std::optional<KofPayment> payment = ParseKofPayment(fakt, uhra, kcs);
            if (!payment) {
                ++rejectedCount;
                // Stops naming rows once the text reaches 200 characters; the count goes on.
                if (rejected.size() < 200)
                    rejected += "\r" + IntToStrPlain(n + 1) + ": " + StripChar('B', ' ', fakt);
                return true;
            }
            // The same number under another prefix is a different invoice, so the row is skipped,
            // and it is not counted as rejected.
            if (!InvoiceList || StripChar('B', ' ', payment->prefix) != prefix) return true;
            const int index = InvoiceList->IndexOfNumber(payment->number);
            if (index < 0) return true;
            InvoiceHeaderRecord header{};
            InvoiceList->ReadHeader(index, header);
            // Both fields are replaced, so a second run gives the same header, and of two rows for
            // one invoice the later wins.
            header.paidDate = payment->date;
            header.paidAmount = payment->amount;
            InvoiceList->WriteHeader(index, header);
            ++applied;
            return true;
        });
        CloseProgressWindow();
    });
    table.Done();
    FreeCurrentInvoiceList();
    // With no rejected row the command ends without a message.
    if (rejectedCount > 0)
        ShowErrorBox("Převzato úhrad: "_kam.str() + IntToStrPlain(applied) +
                     "\rVynechané chybné věty ("_kam.str() + IntToStrPlain(rejectedCount) +
                     "):" + rejected);
}

}  // namespace kavlen
