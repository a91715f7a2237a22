/*
 * Opens the posting table for a run and turns the items of one invoice into pairs of posting
 * records. SetCustomerAccountText has to run before WriteRevenuePostings for each invoice, because
 * the account text is shared state that the writer puts into both records of a pair. The writer
 * fills the fields common to the invoice once, adds its lines up in TSouctPolozky, appends a pair
 * for each sum that is not zero and ends with a pair for the rounding difference, if there is one.
 */
#include "accounting/books/revenue_postings.h"

#include <cmath>
#include <memory>

#include "accounting/books/accounting_table_reads.h"
#include "accounting/books/cash_book.h"
#include "accounting/books/invoice_currency.h"
#include "accounting/books/line_cost_assignment.h"
#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_items.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

namespace {

// Keeps the last invoice's account until the next SetCustomerAccountText; six zeros before the
// first call.
std::string customerAccountText = "000000";

std::string Amount13(double value) {
    return RealToStr(value, 13, 2);
}

}  // namespace

// Closing here means that OpenUcspoTarget lets go of the file on its failed paths just by dropping
// the pointer.
TUcspoFile::~TUcspoFile() {
    Done();
}

std::unique_ptr<TUcspoFile> OpenUcspoTarget(std::string_view batchFolder, int kind) {
    auto table = std::make_unique<TUcspoFile>();
    std::string data;
    char mode = 'W';
    if (kind != 0) {
        data = std::string(batchFolder) + "\\UCSPO.RDA";
        ForceFileDir(data);
        // A batch starts from nothing, so a table left in the folder by an earlier run is removed.
        if (FileFound(data)) DeleteFile(data);
    } else {
        data = FinancialDir() + AccountingLinkFileName();
        ForceFileDir(data);
        // An empty file has to go first, or the tests below would take it for a finished table and
        // skip the creation.
        DeleteEmptyFile(data);
        if (FileFound(data) && FileInUse(data)) {
            ShowErrorBoxRaw("Nelze provést:\rÚčetní data používá jiná stanice"_win.str());
            return nullptr;
        }
        if (!FileFound(data)) {
            // Made empty under another name first, whole with its end
            // record, then put in place: no station ever meets it half made.
            const std::string fresh = data.substr(0, data.rfind('.')) + ".$$$";
            bool made = false;
            {
                // This mode lasts to the end of the block, and Done closes the new table there, so
                // the move below works on a closed file.
                FileModeScope exclusive(kOpenReadWrite | kShareExclusive);
                TRdaFile created;
                made = OpenAccountingTableForWriting(created, 'W', "UCSPO", fresh);
                created.Done();
            }
            if (!made) {
                if (FileFound(fresh)) DeleteFile(fresh);
                return nullptr;
            }
            // A nonzero result is a failed move. The fresh file is dropped and the run goes on to
            // open whatever stands under the final name.
            if (MoveFile(fresh, data) != 0) DeleteFile(fresh);
        }
        // Appended in mode U: every record is followed by the end record, so
        // that a station that stops mid-run leaves a table that reads.
        mode = 'U';
    }
    FileModeScope exclusive(kOpenReadWrite | kShareExclusive);
    {
        // Another station may have opened it since the test above: its
        // refusal, not the engine's.
        RdaQuietErrors quiet;
        table->Init(mode, CommonDefinition("UCSPO"), data);
    }
    // A table that failed to open lets go of its file before the test for
    // other stations (mode U writes nothing at its close).
    if (!table->OK() && kind == 0) table->Done();
    if (!table->OK() && kind == 0 && FileInUse(data)) {
        ShowErrorBoxRaw("Nelze provést:\rÚčetní data používá jiná stanice"_win.str());
        return nullptr;
    }
    // Reached with a failed table when no other station explains the failure, and by a failed
    // batch table directly. The quiet scope has ended by now, so this second attempt runs with the
    // usual error handling.
    if (!table->OK() && !OpenAccountingTableForWriting(*table, mode, "UCSPO", data)) return nullptr;
    return table;
}

// Builds the key from fixed-width parts. Plant 1, centre 20, performance 5, job 12 and account
// 604000 give "01" "020" "005" "0012" "604000", then the symbol padded to 10. WriteRevenuePostings
// cuts the key at positions 0, 2, 5, 8, 12 and 18, so a width changed here must be changed there
// too.
void TSouctPolozky::AddSum(int plant, int centre, int performance, int job,
                           std::string_view account, double value, double foreign, double quantity,
                           std::string_view variableSymbol) {
    std::string key = IntToStrZero(plant, 2) + IntToStrZero(centre, 3) +
                      IntToStrZero(performance, 3) + IntToStrZero(job, 4) +
                      PadLeft(6, account).substr(0, 6) + PadRight(10, variableSymbol).substr(0, 10);
    // A key met for the first time starts from zeros; later lines with the same key add to it.
    RevenueSum& sum = Sums[key];
    sum.value += value;
    sum.foreign += foreign;
    sum.quantity += quantity;
}

void SetCustomerAccountText(const InvoiceHeaderRecord& header) {
    // Account 311 becomes "000311".
    customerAccountText = IntToStrZero(header.receivablesAccount, 6).substr(0, 6);
}
const std::string& CustomerAccountText() {
    return customerAccountText;
}

// The index is used as it comes, so it must lie between 0 and the item count less one.
std::int32_t ItemRevenueAccount(const InvoiceHeaderRecord& header, const TSeznamPOL& items,
                                int index) {
    const DocumentRecord& r = items.Items[static_cast<std::size_t>(index)].record;
    return ItemSalesRevenueAccount(IsOwnInvoiceItemRecord(r), LineMaterialGroup(r), r.movementType,
                                   r.performance, r.item.View(), header.revenueAccount,
                                   r.accountDal1, r.warehouse,
                                   CooperativePartnerCodeForDoc(header, r));
}

void WriteRevenuePostings(TRdaFile& table, const InvoiceHeaderRecord& header, TSeznamPOL& items,
                          std::int32_t bookCode, std::int32_t cashDocument) {
    if (!KofPostToRevenue()) return;
    // The lines are valued in crowns at the invoice's rate; the invoice's
    // total in its currency goes with its first line's sum.
    const std::unique_ptr<ExchangeRate> rate = InvoiceExchangeRate(header);
    double foreignAmount = 0;
    if (rate) foreignAmount = InvoiceInItsCurrency(header, items, false).total.ToDouble();
    // Cleared once per invoice. Fields set afterwards stay in the record from one Append to the
    // next, which is why the second record of a pair sets only what differs.
    table.ClearRecord();
    PartnerRecord partner{};
    ReadPartner(header.partner, partner);
    // A reversal keeps the accounts on their sides and turns the sign: a line worth 100.00 is
    // posted as -100.00.
    const double s = (header.flags & kInvReversal) ? -1.0 : 1.0;

    std::string variableSymbol = FullInvoiceNumberText(header.number);
    // With the switch on, a cash-like invoice takes its issue date as the symbol: year 2024, month
    // 3 and day 7 give "240307", padded on the left to 10 places.
    if (ParamValues.invoiceBookSwitch && IsCashLikePayment(header.paymentForm)) {
        const DateParts d = DecodeDateNum(header.issueDate);
        variableSymbol =
            IntToStrZero(d.year % 100, 2) + IntToStrZero(d.month, 2) + IntToStrZero(d.day, 2);
    }
    variableSymbol = PadLeft(10, StripChar('L', ' ', variableSymbol).substr(0, 10));
    const std::string cd = cashDocument != 0 ? IntToStrPlain(cashDocument)
                                             : FullInvoiceNumberText(header.number).substr(0, 10);
    const DateParts issue = DecodeDateNum(header.issueDate);
    table.SetText("CD", cd);
    table.SetText("DD", IntToStrZero(issue.day, 2));
    table.SetText("MM", IntToStrZero(issue.month, 2));
    // The due date goes here, while the day and month above come from the issue date.
    table.SetText("DATUM", DateNumToShortText(header.dueDate));
    table.SetText("ICO", partner.companyNumber.Str());
    table.SetText("CIF", IntToStrWidth(header.partner, 4));
    table.SetText("SC", "000000000000");
    // Without a book code, the book number is put before "443": book 1 gives "01443".
    table.SetText("P2",
                  bookCode != 0 ? IntToStrPlain(bookCode) : IntToStrZero(BookNumber(), 2) + "443");

    // The header is const, so the VAT is recomputed in a copy; its amounts serve the rounding
    // difference at the end. The first line's flag decides for the whole invoice, and an empty
    // list counts as prices without VAT.
    InvoiceHeaderRecord recap = header;
    const bool withVat =
        !items.Items.empty() && (items.Items[0].record.flags & kDocPricesWithVat) != 0;
    RecalcInvoiceVatRecap(recap, withVat);

    TSouctPolozky sums;
    double running = 0;
    for (int i = 0; i < items.Count(); ++i) {
        DocumentRecord& r = items.Items[static_cast<std::size_t>(i)].record;
        const std::string account = IntToStrWidth(ItemRevenueAccount(header, items, i), 6);
        double value =
            LineSaleValueWithoutVat(r, header.vatKindOverride, header.vatPeriod, rate.get());
        // The invoice discount depends on the line's VAT rate code and is applied to the value
        // without VAT, before the sign.
        value = ApplyInvoiceDiscount(LineVatRateCode(r, header.vatKindOverride), header, value) * s;
        const LineCostAssignment cost = CostAssignmentOfLine(r);
        std::string symbol = variableSymbol;
        if (r.flags & kDocOwnInvoiceItem) {
            const std::string own =
                IntToStrZero(r.kindWord130, 4) + IntToStrZero(r.plotOrCategory, 6);
            // An own item with the words 12 and 345 gets "0012000345"; all zeros mean it has no
            // symbol of its own. This symbol goes into the credit record only, while the debit
            // record keeps the invoice's.
            if (own != "0000000000") symbol = own;
        }
        sums.AddSum(cost.plant, cost.centre, r.performance, r.job, account, value,
                    i == 0 ? foreignAmount : 0, r.quantity.ToDouble() * s, symbol);
        // Each line is marked here, even if its sum turns out to be zero and is not written.
        r.flags = static_cast<std::int16_t>(r.flags | kDocTransferred);
        items.Modified = true;
        running += value;
    }

    for (const auto& [key, sum] : sums.Sums) {
        // Lines of 50 and -50 under one key cancel out and leave no records.
        if (IsZeroAmount(sum.value)) continue;
        const std::string account = key.substr(12, 6), symbol = key.substr(18, 10);
        table.SetText("ZV", key.substr(0, 2));
        table.SetText("HS", key.substr(2, 3));
        table.SetText("VY", key.substr(5, 3));
        table.SetText("ZA", key.substr(8, 4));
        table.SetText("VS", variableSymbol);
        table.SetText("MN", RealToStr(sum.quantity, 13, QuantityDecimals()));
        table.SetText("MD", customerAccountText);
        table.SetText("DL", account);
        table.SetText("KM", Amount13(sum.value));
        table.SetText("KD", "0.00");
        table.SetText("VAL", Amount13(sum.foreign));
        if (!IsZeroAmount(sum.foreign)) table.SetText("KODM", ForeignCurrencyCode(header));
        std::int32_t n = 0;
        table.Append(n);
        // The credit record swaps the two accounts and moves the amount from KM to KD; the rest
        // carries over from the debit record.
        table.SetText("VS", symbol);
        table.SetText("MD", account);
        table.SetText("DL", customerAccountText);
        table.SetText("KM", "0.00");
        table.SetText("KD", Amount13(sum.value));
        table.Append(n);
    }

    // The recapitulation holds VAT code n at index n - 1: 3 and 4 are the
    // reduced and the basic rate.
    running += s * (recap.vats[3].ToDouble() + recap.vats[4].ToDouble());
    // With a total of 121.00, lines of 100.00 and VAT of 20.99, the difference is 0.01 and goes to
    // the rounding account.
    const double difference = RoundMoney(s * header.total.ToDouble() - running);
    if (IsZeroAmount(difference)) return;
    const TParamRecord& par = ParamRecord();
    // The first warehouse in the list gives the plant, and also the centre when the parameter
    // record has none.
    table.SetText("ZV", WarehouseCodeAt(1).substr(0, 2));
    table.SetText("HS", par.roundingCentre != 0 ? IntToStrWidth(par.roundingCentre, 3)
                                                : IntToStrZero(WarehouseCentreAt(1), 3));
    // Zeroed first, because the rounding job goes into VY when costs are kept by performance and
    // replaces these zeros otherwise.
    table.SetText("ZA", "0000");
    if (CostByPerformance())
        table.SetText("VY", IntToStrWidth(par.roundingJob, 3));
    else
        table.SetText("ZA", IntToStrWidth(par.roundingJob, 4));
    table.SetText("MD", customerAccountText);
    table.SetText("DL", IntToStrWidth(par.roundingAccount, 6));
    table.SetText("KM", Amount13(difference));
    table.SetText("KD", "0.00");
    std::int32_t n = 0;
    table.Append(n);
    table.SetText("MD", IntToStrWidth(par.roundingAccount, 6));
    table.SetText("DL", customerAccountText);
    table.SetText("KM", "0.00");
    table.SetText("KD", Amount13(difference));
    table.Append(n);
}

}  // namespace kavlen
