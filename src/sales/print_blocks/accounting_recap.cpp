/*
 * Builds the account lines under an invoice and prints them. PrintAccountingRecap looks up the
 * link accounts for the header's VAT period, hands them with the items and the rounded VAT amounts
 * to AccountingRecapEntries, and prints one line per entry. A running remainder starts at the
 * signed total and loses the item and VAT amounts on the way, so what is left goes to the rounding
 * account. The VAT amounts come from the shared RoundedRecap, which therefore has to hold this
 * document's figures before the call.
 */
#include "sales/print_blocks/accounting_recap.h"

#include <cmath>
#include <string>

#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "sales/print_blocks/printed_document.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

namespace {

// The limit lies just under 0.01, so the residue of floating-point subtraction gives no line:
// 0.004 is dropped, 0.01 is kept.
bool NotZero(double value) {
    return std::fabs(value) >= 0.009;
}

// Adds to the account's first entry or appends a new one, which keeps the order of first
// occurrence. Account 0 gets no line; add has by then taken the amount off the remainder, so it
// does not turn up on the rounding account either.
void Merge(std::vector<AccountingRecapEntry>& entries, std::int32_t account, double value) {
    if (account == 0) return;
    for (AccountingRecapEntry& e : entries)
        if (e.account == account) {
            e.amount += value;
            return;
        }
    entries.push_back({account, value});
}

// RAD is compared as three-digit text, so row 37 is looked up as "037". Unreadable and inactive
// records are skipped, the first match wins, and no match gives 0.
std::int32_t AccountOfRow(TRdaFile& table, int row) {
    const std::string key = IntToStrZero(row, 3);
    for (std::int32_t n = 0; n < table.RecordCount(); ++n) {
        table.Seek(n);
        table.Read();
        if (!table.OK() || !table.IsActive()) continue;
        std::string rad, account;
        table.GetText("RAD", rad);
        if (StripChar('B', ' ', rad) != key) continue;
        table.GetText("SUAU", account);
        return TextToLong(StripChar('B', ' ', account));
    }
    return 0;
}

}  // namespace

LinkAccounts LoadLinkAccounts(int period) {
    LinkAccounts links;
    const DateNum date = EncodeDateNum(1, static_cast<std::uint16_t>(period / 100),
                                       ExpandYear(static_cast<std::uint16_t>(period % 100)));
    // The last entry that starts on or before the first day of the period wins, so the list has to
    // be in ascending order of date. Period 304 is compared as 1 March 2004.
    const Vazby01Entry* chosen = nullptr;
    for (const Vazby01Entry& e : GlobalSettings.vazby01)
        if (e.from <= date) chosen = &e;
    if (!chosen) return links;
    const std::string table = AccountingDataDirectory + "VAZBY01" + chosen->letter;
    if (!FileOrFolderExists(table + ".RDA")) return links;
    TRdaFile t;
    RunRdaQuietly(
        t,
        [&] {
            t.Init('R', table, table);
            // Leaving the lambda here keeps both accounts at 0 and still goes on to Done below.
            if (!t.OK() || !t.HasField("RAD") || !t.HasField("SUAU")) return;
            links.a = AccountOfRow(t, chosen->firstRow);
            links.b = AccountOfRow(t, chosen->secondRow);
        },
        true);
    t.Done();
    return links;
}

std::vector<AccountingRecapEntry> AccountingRecapEntries(const InvoiceHeaderRecord& header,
                                                         const std::vector<DocumentRecord>& items,
                                                         int sign, bool withVat,
                                                         const LinkAccounts& links, double vat4,
                                                         double vat5,
                                                         std::int32_t roundingAccount) {
    std::vector<AccountingRecapEntry> entries;
    double remainder = header.total.ToDouble() * sign;
    const auto add = [&](std::int32_t account, double amount) {
        const double value = amount * sign;
        remainder -= value;
        Merge(entries, account, value);
    };
    for (const DocumentRecord& line : items) {
        InvoiceItemValue item;
        PriceInvoiceLine(item, line, header);
        // An advance deduction gets its own entry instead of being merged, so two deductions on
        // one account stay two lines.
        if (IsAdvanceDeductionLine(item)) {
            const double value = item.value * sign;
            remainder -= value;
            if (line.accountDal2 != 0) entries.push_back({line.accountDal2, value});
            continue;
        }
        add(line.accountDal2, item.value);
    }
    if (withVat) {
        if (NotZero(vat4)) add(links.a, vat4);
        if (NotZero(vat5)) add(links.b, vat5);
        // The remainder already carries the sign, so it goes straight to Merge; add would multiply
        // it by the sign a second time.
        if (NotZero(remainder)) Merge(entries, roundingAccount, remainder);
    }
    return entries;
}

void PrintAccountingRecap(TPrintedDoc& doc, int sign, bool withVat, std::int32_t pageLines) {
    const LinkAccounts links = LoadLinkAccounts(doc.Header.vatPeriod);
    const std::vector<DocumentRecord> none;
    const auto entries = AccountingRecapEntries(
        doc.Header, doc.Items ? *doc.Items : none, sign, withVat, links, RoundedRecap.adjVats[4],
        RoundedRecap.adjVats[5], ParamRecord().roundingAccount);
    // The limit is lowered by the number of entries so that the block stays together: 60 lines and
    // five entries give 55.
    doc.CheckPageBreak(pageLines - static_cast<std::int32_t>(entries.size()));
    const std::int32_t receivables = doc.Header.receivablesAccount;
    for (const AccountingRecapEntry& e : entries) {
        doc.PrintNormalLine(PadLeft(6, std::to_string(receivables)) + "/" +
                            PadLeft(6, std::to_string(e.account)) + RealToStr(e.amount, 12, 2) +
                            " Kč"_kam.str());
        ++doc.LineNo;
    }
}

}  // namespace kavlen
