/*
 * Collects a month's invoices or cash desk documents, and receipts for comparison, into a work
 * file and prints them by cash desk, day, document and account. RunRecap asks for the settings and
 * starts the report; PrepareData runs the collectors, which pass their records through Put, and
 * SortAndMerge then joins records of equal key. While printing, ReadRecord loads Rec and the sum
 * fields, PrintRecord adds to the account totals, and GroupFooter prints them and moves them up
 * from day to desk to report. ReceiptsReport reuses the sums and reading but fills its work file
 * from the receipts alone.
 */
#include "windows/sales/invoice_reports/cash_recap_report.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/revenue_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/cash_desk_ini.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// The accounting layout letter of the text parameter file.
char LayoutLetter() {
    // Single-entry bookkeeping is tested first and wins over single-plant mode. J leaves the
    // account number out, A adds a performance column, and F has the account without that column.
    if (SingleEntryBookkeeping) return 'J';
    return SinglePlantMode ? 'F' : 'A';
}

long double L(const Real48& r) {
    return static_cast<long double>(r);
}
void Add(Real48& to, const Real48& from) {
    to = static_cast<double>(L(to) + L(from));
}

std::string RateHead(int kind) {
    // Adding 0.5 before the cut rounds to a whole percent, so a rate of 14.5 is headed 15%.
    return PadLeft(5, std::to_string(static_cast<int>(CurrentVatRate(kind) + 0.5))) + "%";
}

// Site "352" prints the quantity (column "KG") in place of the order and no
// percentage.
bool QuantityVariant() {
    return CashRecapByQuantity();
}

// Head1 and Head2 are two rows over the same columns, so a width changed in one must be changed in
// the other and in the lines printed below them. The default argument is evaluated at each call;
// the receipts report passes false to get the same columns at every site.
std::string Head1(bool quantity = QuantityVariant()) {
    return std::string("                          obd.               "_kam) +
           (quantity ? "     " : " zak ") +
           std::string(
               "  --------   z á k l a d   -------  -----  d a ň  ------ neevid.          "_kam) +
           (quantity ? "" : "   sleva");
}

std::string Head2(bool quantity = QuantityVariant()) {
    std::string line = std::string("        doklad vystaven   DPH  CIF   účet stř"_kam) +
                       (quantity ? "     KG" : "  zka") + std::string("    bez daně"_kam) +
                       PadLeft(11, RateHead(4)) + PadLeft(11, RateHead(5)) +
                       PadLeft(11, RateHead(4)) + PadLeft(11, RateHead(5)) + "  v DPH   zaplaceno" +
                       (quantity ? "" : "    %  ");
    if (LayoutLetter() == 'J') line.replace(33, 4, "    ");
    return line;
}

std::string WithPerformanceColumn(std::string head, std::string_view text) {
    // Offset 45 is right behind "stř" in the second row. Changing any text before that point moves
    // the place where the column must go in.
    if (LayoutLetter() == 'A' && head.size() >= 45) head.insert(45, text);
    return head;
}

std::int32_t HeadWidth() {
    return static_cast<std::int32_t>(std::max(WithPerformanceColumn(Head1(), " vý "_kam).size(),
                                              WithPerformanceColumn(Head2(), " kon").size()));
}

// Kind of sale of a document: 1 euro, 2 card.
int KindOfSale(const DocumentRecord& header) {
    // The euro mark is tested first, so a document with both marks counts as euro.
    // DocumentSelected tests in the same order, and receipts use the same numbers 1 and 2.
    if ((header.flags & kDocMarkA) != 0) return 1;
    if ((header.flags & kDocMarkB) != 0) return 2;
    return 0;
}

std::string StampText(std::int32_t stamp) {
    // The upper half is a packed date, the lower half a packed time with seconds in steps of two.
    // For example, 0x58CF6DAF gives 15.06.2024 13:45:30. The unsigned cast keeps the shift from
    // spreading the sign bit, which is set for years from 2044 on.
    const auto s = static_cast<std::uint32_t>(stamp);
    const unsigned date = s >> 16, time = s & 0xFFFF;
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u:%02u", date & 31, (date >> 5) & 15,
                  1980 + (date >> 9), time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return text;
}

// Desk, day and number come first because the report breaks on them in that order. Account
// follows, so the VAT line, whose account number is above those of the account lines, sorts behind
// them. SortAndMerge depends on this.
bool RecapLess(const RecapWorkRecord& a, const RecapWorkRecord& b) {
    if (a.desk != b.desk) return a.desk < b.desk;
    if (a.day != b.day) return a.day < b.day;
    if (a.number != b.number) return a.number < b.number;
    if (a.account != b.account) return a.account < b.account;
    if (a.centre != b.centre) return a.centre < b.centre;
    if (a.performance != b.performance) return a.performance < b.performance;
    return a.order < b.order;
}

// Desks are compared by their last digit, so 3 and 13 count as equal here although RecapLess
// orders by the full number. It is applied to neighbours in the sorted order.
bool SameKey(const RecapWorkRecord& a, const RecapWorkRecord& b) {
    return a.desk % 10 == b.desk % 10 && a.day == b.day && a.number == b.number &&
           a.account == b.account && a.centre == b.centre && a.performance == b.performance &&
           a.order == b.order;
}

// Adds amounts and the document count. Everything else, such as customer, payment text, stamp and
// the rounding mark, stays as it was in the first record of the key.
void MergeInto(RecapWorkRecord& to, const RecapWorkRecord& from) {
    Add(to.baseFree, from.baseFree);
    Add(to.base4, from.base4);
    Add(to.base5, from.base5);
    Add(to.vat4, from.vat4);
    Add(to.vat5, from.vat5);
    Add(to.notInVat, from.notInVat);
    Add(to.paid, from.paid);
    to.count = static_cast<std::int16_t>(to.count + from.count);
    Add(to.before, from.before);
    Add(to.quantity, from.quantity);
}

// Fixed widths of 6, 3, 3 and 4 digits, which AccountLines cuts apart again at offsets 0, 6, 9 and
// 12. Account 604100, centre 12, performance 1005 and order 7 give 6041000120050007. The thousands
// of the performance are dropped, so 1005 and 5 share one total.
std::string AccountKey(const RecapWorkRecord& r) {
    return IntToStrZero(r.account, 6) + IntToStrZero(r.centre, 3) +
           IntToStrZero(r.performance % 1000, 3) + IntToStrZero(r.order, 4);
}

// Columns of the totals kept per account. They are not the group levels of the report, where 1 is
// the document, 2 the day and 3 the desk.
constexpr int kDayLevel = 0, kDeskLevel = 1, kReportLevel = 2;

}  // namespace

// ------------------------------------------------------------------ report

CashRecapReport::CashRecapReport(std::string_view name, const RecapSettings& settings,
                                 bool withReceipts)
    : TDataReport(ReportPeriodHeading(), "", HeadWidth(), 64, name,
                  WithPerformanceColumn(Head1(), " vý "_kam),
                  WithPerformanceColumn(Head2(), " kon"), ""),
      Settings(settings),
      withReceipts_(withReceipts) {
    // Break fields are numbered in the order added: 1 desk, 2 day, 3 document number. Group levels
    // count the other way, from the innermost. The fields hold addresses of Rec and sums_, so
    // reading a record changes their values in place.
    AddBreakField('B', 1, &Rec.desk);
    AddBreakField('D', 8, &Rec.day);
    AddBreakField('L', 10, &Rec.number);
    // Sum fields are numbered by the order of adding too. AddRecapSums takes 1 to 12, so quantity
    // must follow as 13 and the VAT difference as 14; SumValue, FormatSum and Sums use these
    // numbers.
    AddRecapSums(12);
    AddSumField('R', 7, 0, &sums_[13]);
    AddSumField('R', 12, 2, &sums_[14]);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

// The two unnamed parameters only select this constructor. It adds no heads, break fields, sums or
// group, because ReceiptsReport sets its own afterwards.
CashRecapReport::CashRecapReport(std::string_view name, const RecapSettings& settings, bool, int)
    : TDataReport(ReportPeriodHeading(), "", 0, 64, name, "", "", ""),
      Settings(settings),
      withReceipts_(false) {}

CashRecapReport::~CashRecapReport() {
    work_.Done();
}

void CashRecapReport::AddRecapSums(int beforeWidth) {
    // The order here fixes the field numbers: 1 to 3 bases, 4 and 5 VAT, 6 amount not in VAT, 7
    // paid, 8 value before discounts, 9 document count, 10 difference in payment, 11 euro, 12 VAT
    // contained in prices. Number 9 is the integer countSum_, so sums_[9] belongs to no field.
    AddSumField('R', 12, 2, &sums_[1]);
    for (int k = 2; k <= 5; ++k) AddSumField('R', 11, 2, &sums_[static_cast<std::size_t>(k)]);
    AddSumField('R', 7, 2, &sums_[6]);
    AddSumField('R', 12, 2, &sums_[7]);
    AddSumField('R', beforeWidth, 2, &sums_[8]);
    AddSumField('I', 5, 0, &countSum_);
    for (int k = 10; k <= 12; ++k) AddSumField('R', 12, 2, &sums_[static_cast<std::size_t>(k)]);
}

// The condition fields point into Rec of this report. A record must therefore be copied to Rec
// before EvalActiveCondition is called, and the report must live as long as the list is in use.
CondFieldList CashRecapReport::ConditionFields(int command) {
    CondFieldList list;
    const auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add(command == 392 ? "Číslo faktury"_kam.view() : "Číslo dokladu"_kam.view(), 'L', &Rec.number);
    add("Den vystavení"_kam, 'D', &Rec.day);
    add("Pokladna", 'B', &Rec.desk);
    if (command != 455) add("Odběratel (CIF)"_kam, 'I', &Rec.customer);
    if (command == 392) add("Dealer", 'I', &Rec.dealerOrKind);
    if (command == 392 || command == 374) add("Účet"_kam, 'L', &Rec.account);
    return list;
}

// Collected records reach the work file through here. Rec serves as scratch space for the
// condition, and buffer_ is the area work_ was opened with, so it must be filled before Write.
void CashRecapReport::Put(const RecapWorkRecord& r, bool checkCondition) {
    if (checkCondition) {
        Rec = r;
        if (!EvalActiveCondition()) return;
    }
    buffer_ = r;
    work_.Write();
    ++count_;
}

// The rounding line carries only what is not in VAT: the item lines hold the
// bases and their value before discounts already, and the same amounts again
// on this line would count them twice in every total and percentage.
void CashRecapReport::PutRoundingLine(const RecapWorkRecord& base, long double rest) {
    // The callers pass a base record whose amounts are still zero, so the copy takes over just the
    // document's identity.
    RecapWorkRecord rounding = base;
    rounding.account = ParamRecord().roundingAccount;
    rounding.centre = ParamRecord().roundingCentre;
    // The rounding job is one parameter; layout A books it as performance, the other layouts as
    // order.
    if (LayoutLetter() == 'A')
        rounding.performance = ParamRecord().roundingJob;
    else
        rounding.order = ParamRecord().roundingJob;
    rounding.rounding = 1;
    rounding.notInVat = RoundMoney(rest);
    // Tested after rounding, so a remainder that rounds away writes no record.
    if (!IsZeroAmount(L(rounding.notInVat))) Put(rounding);
}

// Turns one item line into a work record. The record comes by value, so each item starts from the
// untouched document base. A null invoice means a stock document: no exchange rate, no invoice
// discount, no revenue account from a header, and 255 in place of the VAT kind override.
void CashRecapReport::AddLine(const DocumentRecord& line, RecapWorkRecord r,
                              std::array<long double, 8>& bases,
                              const InvoiceHeaderRecord* invoice) {
    const char layout = LayoutLetter();
    const int group = CardMaterialGroupOf(line.item.Str(), WarehouseNumberText(line.warehouse));
    // Layout J keeps account 0 on its lines, so there items are merged by centre, performance and
    // order alone.
    r.account = layout == 'J' ? 0
                              : ItemSalesRevenueAccount(false, group, line.movementType,
                                                        line.performance, line.item.Str(),
                                                        invoice ? invoice->revenueAccount : 0,
                                                        line.accountDal1, line.warehouse, 0);
    r.centre = line.costCentre;
    r.performance = line.performance;
    r.order = line.job;
    r.quantity = line.quantity;
    std::optional<ExchangeRate> rate;
    if (invoice) rate = ExchangeRateOfInvoice(*invoice);
    const double value = LineSaleValue(line, rate ? &*rate : nullptr);
    int code = LineVatRateCode(line, invoice ? invoice->vatKindOverride : 255);
    // Code 0 is counted as 6, and 8 and 9 as 7. Codes 4 and 5 have base columns of their own
    // below; the rest go to baseFree, so a line with code 9 ends up there.
    if (code == 0) code = 6;
    if (code == 8 || code == 9) code = 7;
    if (code >= 1 && code <= 7) bases[static_cast<std::size_t>(code)] += value;
    const double after = invoice ? ApplyInvoiceDiscount(code, *invoice, value) : value;
    if (code == 4)
        r.base4 = after;
    else if (code == 5)
        r.base5 = after;
    else
        r.baseFree = after;
    // The value at the sale price before discounts. Percent compares its sum with the bases to
    // find the discount.
    r.before = RoundMoney(LineStockQuantity(line) * static_cast<long double>(line.salePrice));
    Put(r);
}

bool CashRecapReport::DocumentSelected(const DocumentRecord& h) const {
    const int characteristic = MovementCharacteristic(h.movementType);
    // The bits follow the check boxes of the dialog: 4 sales in crowns, 8 euro, 16 card. Bits 1
    // and 2 concern invoices and are tested in CollectInvoices.
    if (Settings.documents == RecapDocuments::kCashPayments) {
        if (characteristic != 5) return false;
        if ((h.flags & kDocMarkA) != 0) return (Settings.checks & 8) != 0;
        if ((h.flags & kDocMarkB) != 0) return (Settings.checks & 16) != 0;
        return (Settings.checks & 4) != 0;
    }
    // Delivery notes are taken when they have a value and no invoice number yet. The check bits
    // play no part here.
    if (Settings.documents == RecapDocuments::kDeliveryNotes)
        return (characteristic == 4 || characteristic == 8) && h.headerValue != 0 &&
               h.invoiceNumber == 0;
    return false;
}

void CashRecapReport::CollectInvoices() {
    const int form = Settings.paymentForm;
    // A negative payment form means that none was chosen. Without one of the two invoice bits
    // there is then nothing to select.
    if ((Settings.checks & 3) == 0 && form < 0) return;
    const std::string month = WorkingPeriod.MonthText;
    ForEachStationInvoiceMonth(month, [&](TSeznamFAK& list) {
        SetProgressMax(list.Count());
        for (int i = 0; i < list.Count() && !ReportPrintAborted; ++i) {
            ReportProgress(i + 1);
            if (list.Entries[static_cast<std::size_t>(i)].record < 0) continue;
            InvoiceHeaderRecord h{};
            list.ReadHeader(i, h);
            if (h.number == 0 || IsProForma(h)) continue;
            const int f = h.paymentForm;
            // Form 100 takes invoices of every payment form. Otherwise the chosen form is taken,
            // and bits 1 and 2 add forms 1 and 3, the cash and delivery choices of the dialog.
            if (!(form == 100 || f == form || (f == 1 && (Settings.checks & 1)) ||
                  (f == 3 && (Settings.checks & 2))))
                continue;
            // Fills CurrentItems, which is used until CloseInvoiceItems at the end of the pass.
            // The skips above all come before this call; one added after it would have to close
            // the items first.
            OpenInvoiceItems(h);
            RecapWorkRecord base{};
            base.desk = h.currencyOrDesk;
            base.day = h.issueDate;
            base.number = h.number;
            base.customer = h.partner;
            base.dealerOrKind = h.dealer;
            base.vatPeriod = h.vatPeriod;
            base.payment.Assign(PaymentFormAbbrev(f), true);
            const bool withVat = PricesWithVat(*CurrentItems);
            base.pricesWithVat = withVat ? 1 : 0;
            std::array<long double, 8> bases{};
            for (const TInvoiceLine& item : CurrentItems->Items) {
                DocumentRecord line = item.record;
                line.number = h.number;
                line.firm = static_cast<std::int16_t>(CooperativePartnerCode(h));
                AddLine(line, base, bases, &h);
            }
            // An invoice without items writes nothing and so does not count as a document.
            if (!CurrentItems->Items.empty()) {
                // The recapitulation is worked out again on a copy, so h keeps the stored header,
                // whose total is used below.
                InvoiceHeaderRecord recap = h;
                InvoiceVatRecap(*CurrentItems, recap);
                RecalcInvoiceVatRecap(recap, withVat);
                // One extra record per invoice carries what belongs to the document as a whole:
                // VAT, amount paid and the count of 1. It has no bases, since the item lines
                // already hold them.
                RecapWorkRecord vat = base;
                vat.account = kVatLineAccount;
                vat.count = 1;
                // The arrays of the invoice header count from 0, so indexes 3 and 4 are rate codes
                // 4 and 5. The arrays in CollectDocuments are indexed by the code itself.
                vat.vat4 = recap.vats[3];
                vat.vat5 = recap.vats[4];
                vat.paid = h.total;
                Put(vat);
                long double all = 0;
                for (int k = 0; k < 7; ++k) all += L(recap.bases[k]);
                all += L(recap.vats[0]) + L(recap.vats[3]) + L(recap.vats[4]) + L(recap.vats[6]);
                // What the total holds beyond bases and VAT is rounding. Bases of 999.60 and VAT
                // of 209.92 with a total of 1210.00 leave 0.48.
                PutRoundingLine(base, L(h.total) - all);
            }
            CloseInvoiceItems();
        }
    });
}

void CashRecapReport::CollectDocuments() {
    const std::string month = WorkingPeriod.MonthText;
    std::string excluded = CashDeskConfig.itemChoiceText;
    while (!excluded.empty() && excluded.back() == ' ') excluded.pop_back();
    ForEachStationLetter([&] {
        if (ReportPrintAborted) return;
        std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(month);
        // A station whose document file for the month does not open is passed over and the walk
        // goes on.
        if (!file) return;
        const std::int32_t records = file->RecordCount();
        SetProgressMax(records);
        DocumentRecord h{};
        for (std::int32_t n = 0; n < records && !ReportPrintAborted; ++n) {
            ReportProgress(n + 1);
            file->ReadRecordInto(n, h);
            // A document is entered at its first line only; the other lines are reached through
            // documentLink. Without the ordinal test it would be collected once per line.
            if (h.ordinal != 1 || (h.flags & kDocMovement) == 0 || (h.flags & kDocCancelled) != 0)
                continue;
            if (!DocumentSelected(h)) continue;
            RecapWorkRecord base{};
            const bool deskDocument = MovementCharacteristic(h.movementType) == 5 && SeznamDP &&
                                      SeznamDP->HasHeaderField(h.movementType, kHeaderCashDesk);
            // Where the movement type has a cash desk field in its header, the last digit of
            // invoiceNumber is the desk: 23 gives desk 3. Other documents go under desk 0.
            base.desk = static_cast<std::int16_t>(deskDocument ? h.invoiceNumber % 10 : 0);
            base.number = h.number;
            base.customer = h.firm;
            // dayMonth packs two numbers, 1506 being split into 15 and 6. The year is taken from
            // the working period.
            base.day =
                EncodeDateNum(static_cast<std::uint16_t>(h.dayMonth / 100),
                              static_cast<std::uint16_t>(h.dayMonth % 100), WorkingPeriod.Year);
            base.dealerOrKind = static_cast<std::int16_t>(KindOfSale(h));
            // Month and two-digit year in one number: June 2024 is 624, printed as 6.24 after
            // division by 100.
            base.vatPeriod =
                static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year % 100);
            base.payment.Assign("dok", true);
            base.pricesWithVat = (h.flags & kDocPricesWithVat) != 0 ? 1 : 0;
            std::array<long double, 8> bases{};
            RecapArray recapBases{}, recapVats{};
            bool written = false;
            DocumentRecord line{};
            std::int64_t guard = 0;
            // Follows the chain from the first line until a link leaves the file. The guard allows
            // no more steps than there are records, so links that form a circle still end. A
            // skipped line also passes through the loop's step, so the lines behind it are not
            // lost.
            for (std::int32_t m = n; m >= 0 && m < records && ++guard <= records;
                 m = line.documentLink) {
                file->ReadRecordInto(m, line);
                if ((line.flags & kDocCancelled) != 0 || (line.flags & kDocMovement) == 0) continue;
                // Items with the configured key are left out of both the account lines and the VAT
                // recapitulation, so the document total computed below excludes them too.
                if (!excluded.empty() &&
                    StripChar('B', ' ', ItemKeyText(line.item.Str())) == excluded)
                    continue;
                RecapWorkRecord r = base;
                // The document line in GroupFooter prints this value through StampText.
                r.stamp = line.accountDal2;
                AddLine(line, r, bases, nullptr);
                AddLineToVatRecap(recapBases, recapVats, line, 255, base.vatPeriod, nullptr);
                written = true;
            }
            if (written) {
                ComputeVatRecap(recapBases, recapVats, 0, 0, base.vatPeriod,
                                base.pricesWithVat != 0);
                // Rounding is done on copies, so recapBases and recapVats still hold the values
                // before rounding when the remainder is computed below.
                RecapArray b = recapBases, v = recapVats;
                double total = 0;
                RoundDocumentTotal(b, v, total, 0, base.vatPeriod);
                RecapWorkRecord vat = base;
                vat.account = kVatLineAccount;
                vat.count = 1;
                vat.vat4 = recapVats[4];
                vat.vat5 = recapVats[5];
                vat.paid = total;
                Put(vat);
                long double all = 0;
                for (int k = 1; k <= 7; ++k) all += recapBases[static_cast<std::size_t>(k)];
                all += recapVats[1] + recapVats[4] + recapVats[5] + recapVats[7];
                PutRoundingLine(base, total - all);
            }
            // The euro amount is stored in hundredths in inventoryNumber, 2550 being 25.50. It
            // travels in the field before, from which ReadInto moves it to its own sum.
            if ((h.flags & kDocMarkA) != 0) {
                RecapWorkRecord euro = base;
                euro.account = kEuroLineAccount;
                euro.before = h.inventoryNumber / 100.0;
                Put(euro);
            }
        }
        file->Close();
    });
}

void CashRecapReport::CollectReceipts() {
    const std::string name = ReceiptFileName();
    // No receipts file is a normal state here: the report is then printed without the comparison.
    if (!FileOrFolderExists(name)) return;
    std::ifstream in(HostPath(name), std::ios::binary);
    char raw[kReceiptRecordSize];
    while (in.read(raw, sizeof raw) && !ReportPrintAborted) {
        RecapWorkRecord r{};
        // A stored receipt has the layout of the leading part of RecapWorkRecord; fields beyond it
        // stay zero. A change to the start of that structure would misread the file. An incomplete
        // record at the end stops the loop.
        std::memcpy(&r, raw, sizeof raw);
        const int kind = r.dealerOrKind;
        const bool selected = kind == 1   ? (Settings.checks & 8) != 0
                              : kind == 2 ? (Settings.checks & 16) != 0
                                          : (Settings.checks & 4) != 0;
        if (!selected) continue;
        // Of a receipt, paid and the two VAT amounts are kept for comparison with the document of
        // the same desk, day and number. A count of 1000 marks it, so a document's count sum of
        // 1000 or more shows that receipts were found.
        r.account = kReceiptAccount;
        r.count = 1000;
        r.baseFree = r.base4 = r.base5 = r.notInVat = r.before = 0.0;
        r.quantity = 0.0;
        r.stamp = 0;
        Put(r);
    }
}

void CashRecapReport::SortAndMerge() {
    // One record is held in prev, because the next ones may still belong to it. It is written when
    // another key arrives, and the last one after the sort has ended.
    RecapWorkRecord prev{};
    bool has = false;
    const auto flush = [&](RecapWorkRecord rec) {
        // Here the merged bases still contain VAT. It is taken out once for the merged record, not
        // per item, so the split is computed from the sum.
        if (rec.pricesWithVat != 0) {
            RecapArray b{}, v{};
            b[4] = L(rec.base4);
            b[5] = L(rec.base5);
            ComputeVatRecapNoDiscount(b, v, rec.vatPeriod, true);
            rec.base4 = b[4];
            rec.base5 = b[5];
        }
        buffer_ = rec;
        work_.Write();
        ++count_;
    };
    const std::int32_t rc =
        SortWorkFile<RecapWorkRecord>(work_, count_, RecapLess, [&](RecapWorkRecord& r) {
            // The VAT line joins the held record without a key comparison, giving an account line
            // of the document its VAT, paid amount and count. This relies on the order set by
            // RecapLess.
            if (has && (SameKey(prev, r) || r.account == kVatLineAccount)) {
                MergeInto(prev, r);
                return;
            }
            if (has) flush(prev);
            prev = r;
            has = true;
        });
    // Also runs after a sort error, so the record held at that moment is kept and the message
    // follows.
    if (has) flush(prev);
    if (rc != kSortOk) ShowErrorBox("Tříděné ukončeno s chybou "_kam.str() + std::to_string(rc));
}

// All collectors must finish before SortAndMerge, which replaces their records with merged ones,
// and reading starts from 0 after it. Without a work file nothing is collected.
void CashRecapReport::PrepareData() {
    work_.InitNamed("REKAP.$$$", &buffer_, sizeof buffer_);
    if (!work_.OK()) return;
    CollectInvoices();
    // 0x1C covers bits 4, 8 and 16, so documents and receipts are read when at least one kind of
    // sale is chosen.
    if ((Settings.checks & 0x1C) != 0) {
        CollectDocuments();
        if (withReceipts_) CollectReceipts();
    }
    SortAndMerge();
    next_ = 0;
}

// Sets the sum fields for one record; it also changes r, so PrintRecord later sees the amounts
// that were cleared here.
void CashRecapReport::ReadInto(RecapWorkRecord& r) {
    for (auto& s : sums_) s = 0.0;
    const bool receipt = r.count >= 1000;
    const long double paid = L(r.paid), vat = L(r.vat4) + L(r.vat5);
    // Documents count plus and receipts minus, so fields 10 and 14 come to zero when both agree. A
    // document of 500.00 with a receipt of 450.00 leaves 50.00.
    sums_[10] = static_cast<double>(receipt ? -paid : paid);
    sums_[14] = static_cast<double>(receipt ? -vat : vat);
    // Must follow the two lines above, which still need the amounts. Clearing them keeps receipts
    // out of the printed VAT and paid columns.
    if (receipt) r.paid = r.vat4 = r.vat5 = 0.0;
    if (r.account == kEuroLineAccount) {
        // Moved out of before, since a euro amount left there would distort the discount
        // percentage.
        sums_[11] = r.before;
        r.before = 0.0;
    }
    // Where prices include VAT, before includes it while the bases no longer do. Percent adds this
    // field to make the two comparable.
    if (r.pricesWithVat != 0) sums_[12] = static_cast<double>(L(r.vat4) + L(r.vat5));
    sums_[1] = r.baseFree;
    sums_[2] = r.base4;
    sums_[3] = r.base5;
    sums_[4] = r.vat4;
    sums_[5] = r.vat5;
    sums_[6] = r.notInVat;
    sums_[7] = r.paid;
    sums_[8] = r.before;
    sums_[13] = r.quantity;
    countSum_ = r.count;
}

void CashRecapReport::ReadRecord() {
    work_.ReadAt(next_++);
    Rec = buffer_;
    ReadInto(Rec);
}

bool CashRecapReport::AtEnd() {
    return next_ >= count_;
}

std::int32_t CashRecapReport::RecordCount() {
    return count_;
}

std::string CashRecapReport::Sums(int from, int to) {
    std::string s;
    for (int k = from; k <= to; ++k) s += FormatSum(k);
    return s;
}

// The discount as a percentage of the value before discounts, at the current level: 1000 before
// and 900 sold give 10.00. With no discount, or nothing to divide by, the column stays empty.
std::string CashRecapReport::Percent() {
    if (QuantityVariant()) return "";
    const int level = Level();
    const long double before = SumValue(8, level);
    const long double sales =
        SumValue(1, level) + SumValue(2, level) + SumValue(3, level) + SumValue(12, level);
    const long double discount = before - sales;
    if (IsZeroAmount(discount) || IsZeroAmount(before)) return "";
    return RealToStr(discount / before * 100, 7, 2);
}

std::string CashRecapReport::RecordAccountColumn(const RecapWorkRecord& r) const {
    const char layout = LayoutLetter();
    std::string s = layout == 'J' ? Spaces(7) : " " + IntToStrZero(r.account, 6);
    s += IntToStrWidth(r.centre, 4);
    if (layout == 'A') s += IntToStrWidth(r.performance % 1000, 4);
    return s;
}

void CashRecapReport::PrintRecord() {
    const RecapWorkRecord& r = Rec;
    // Done before the early returns below, because the account lines in the footers need these
    // totals even when no record line is printed. AccountLines reads the amounts by their position
    // in this array.
    if (r.account < kVatLineAccount) {
        AccountTotalLine& entry = accounts_[AccountKey(r)];
        const long double amounts[7] = {L(r.baseFree), L(r.base4), L(r.base5),   L(r.notInVat),
                                        L(r.vat4),     L(r.vat5),  L(r.quantity)};
        for (int k = 0; k < 7; ++k)
            entry.values[static_cast<std::size_t>(k)][kDayLevel] += amounts[k];
    }
    // GroupHeader resets the counter when a document begins. Euro and receipt records are counted
    // too, and the last record is kept for the footer.
    const bool firstOfDocument = recordsOfDocument_ == 0;
    ++recordsOfDocument_;
    lastOfGroup_ = r;
    if (r.account == kEuroLineAccount || r.account >= kReceiptAccount) return;
    // Record lines appear only with document detail and accounts per document, the last choice in
    // the dialog.
    if (Settings.detail != 0 || Settings.level != 3) return;
    std::string line =
        r.payment.Str() + " " + IntToStrWidth(r.number, 10) + " " + DateNumToText(r.day, 2) +
        RealToStr(r.vatPeriod / 100.0, 6, 2) + IntToStrWidth(r.customer, 5) +
        RecordAccountColumn(r) +
        (QuantityVariant() ? RealToStr(L(r.quantity), 7, 0) : IntToStrWidth(r.order, 5)) +
        Sums(1, 3);
    const int documents = r.count >= 1000 ? r.count - 1000 : r.count;
    // A document merged into one record shows VAT, paid and percentage right here. With more
    // records these stand on the document line in GroupFooter.
    if (documents != 0 && firstOfDocument)
        line += Sums(4, 7) + Percent();
    else if (r.rounding != 0)
        line += Spaces(22) + RealToStr(L(r.notInVat), 7, 2);
    PrintLine(line);
}

void CashRecapReport::PageHeader() {
    const std::string name = ReportName;
    std::string text = name;
    // The form name is added for one particular form; 100 means all of them and a negative value
    // none.
    if (Settings.paymentForm >= 0 && Settings.paymentForm < 100 && Settings.checks == 0)
        text += " - úhrada: "_kam.str() + PaymentFormName(Settings.paymentForm);
    std::string deskName;
    if (Pokladnici) CashierName(*Pokladnici, Rec.desk, "", deskName);
    text += ": " + IntToStrZero(Rec.desk, 2) + " " + deskName;
    // Changed just for the call of the base class and restored after it, otherwise each page would
    // append another desk to the name.
    ReportName = text;
    TDataReport::PageHeader();
    ReportName = name;
}

void CashRecapReport::GroupHeader(TLineReport& r) {
    // Each desk starts a new page except the first, which would otherwise leave an empty page
    // before it.
    if (r.Level() == 3) {
        if (!firstDesk_) NewPage();
        firstDesk_ = false;
    }
    if (r.Level() == 1) recordsOfDocument_ = 0;
}

std::string CashRecapReport::QuantityColumn() {
    return QuantityVariant() ? FormatSum(13) : Spaces(5);
}

int CashRecapReport::AccountLines(int level) {
    const char layout = LayoutLetter();
    int lines = 0;
    for (const auto& [key, entry] : accounts_) {
        const auto v = [&](int amount) {
            return entry.values[static_cast<std::size_t>(amount)][static_cast<std::size_t>(level)];
        };
        // Accounts with no amount at this level are left out and not counted. The caller uses the
        // returned number to decide what goes on the total line.
        if (IsZeroAmount(v(0)) && IsZeroAmount(v(1)) && IsZeroAmount(v(2)) && IsZeroAmount(v(3)))
            continue;
        std::string line = Spaces(34) + (layout == 'J' ? Spaces(7) : " " + key.substr(0, 6)) +
                           IntToStrWidth(std::stoi(key.substr(6, 3)), 4);
        if (layout == 'A') line += IntToStrWidth(std::stoi(key.substr(9, 3)), 4);
        line += (QuantityVariant() ? RealToStr(v(6), 7, 0)
                                   : IntToStrWidth(std::stoi(key.substr(12, 4)), 5)) +
                RealToStr(v(0), 12, 2) + RealToStr(v(1), 11, 2) + RealToStr(v(2), 11, 2);
        if (!IsZeroAmount(v(3))) line += Spaces(22) + RealToStr(v(3), 7, 2);
        PrintLine(line);
        ++lines;
    }
    return lines;
}

std::string CashRecapReport::AccountColumnOfTotals(bool printed, int lines) {
    const char layout = LayoutLetter();
    // With one account line or none, the total line shows the codes of the last record. With more
    // there is no single account to name, so blanks of the same width keep the sums in their
    // columns.
    if (printed && lines <= 1)
        return Spaces(6) + (layout == 'J' ? Spaces(7) : IntToStrWidth(lastOfGroup_.account, 7)) +
               IntToStrWidth(lastOfGroup_.centre, 4) +
               (layout == 'A' ? IntToStrWidth(lastOfGroup_.performance, 4) : "") +
               IntToStrWidth(lastOfGroup_.order, 5);
    return Spaces(6) + Spaces(layout == 'A' ? 15 : 11) + QuantityColumn();
}

std::string CashRecapReport::EuroLine(int level) {
    const long double euro = SumValue(11, level);
    // The empty result tells the callers to print no line.
    if (IsZeroAmount(euro)) return "";
    return JustifyRight(RealToStr(euro, 12, 2) + " EURO  ", Width);
}

void CashRecapReport::GroupFooter(TLineReport& r) {
    const int level = r.Level();
    // Adds one column of every account to the next and clears it for the next group. Days of 100
    // and 200 leave 300 in the desk column. It must run after AccountLines has printed the column
    // it clears.
    const auto rollUp = [this](int from, int to) {
        for (auto& [key, entry] : accounts_)
            for (auto& amount : entry.values) {
                if (to >= 0)
                    amount[static_cast<std::size_t>(to)] += amount[static_cast<std::size_t>(from)];
                amount[static_cast<std::size_t>(from)] = 0;
            }
    };
    if (level == 1) {
        // The document line is needed when PrintRecord printed no lines for it, or when several
        // records have to be summed up.
        const bool documentLine =
            Settings.detail == 0 && (Settings.level < 3 || recordsOfDocument_ > 1);
        if (documentLine) {
            const RecapWorkRecord& last = lastOfGroup_;
            std::string line = FormatBreakField(3) + " " + FormatBreakField(2) +
                               RealToStr(last.vatPeriod / 100.0, 6, 2) +
                               IntToStrWidth(last.customer, 5);
            std::string column =
                (LayoutLetter() == 'J' ? Spaces(7) : std::string(" ------")) + Spaces(4);
            if (LayoutLetter() == 'A') column += Spaces(4);
            if (last.stamp != 0)
                column =
                    PadRight(static_cast<int>(column.size()), "  (" + StampText(last.stamp) + ")");
            line += column + QuantityColumn() + Sums(1, 7) + Percent();
            // Marks for documents with receipts: # alone when paid and VAT agree, #* when the paid
            // sums differ, #& when only the VAT differs. They overwrite the first two places of
            // the ten-wide document number.
            if (SumValue(9, level) >= 1000) {
                line[0] = '#';
                if (!IsZeroAmount(SumValue(10, level)))
                    line[1] = '*';
                else if (!IsZeroAmount(SumValue(14, level)))
                    line[1] = '&';
            }
            const char kind = last.dealerOrKind == 1 ? 'E' : last.dealerOrKind == 2 ? 'K' : ' ';
            line = last.payment.Str() + kind + line;
            if (line.size() > 160) line.resize(160);
            PrintLine(line);
            if (const std::string euro = EuroLine(level); !euro.empty()) PrintLine(euro);
        }
    } else if (level == 2) {
        PrintLine(RepeatChar('-', Width));
        int lines = 0;
        // The levels of the dialog run from 0 for the report to 3 for the document, and each
        // includes the coarser ones: accounts per day from 2 and per desk from 1.
        const bool accountLines = Settings.level >= 2;
        if (accountLines) lines = AccountLines(kDayLevel);
        PrintLine(Spaces(15) + FormatBreakField(2) + Spaces(5) +
                  AccountColumnOfTotals(accountLines, lines) + Sums(1, 7));
        if (const std::string euro = EuroLine(level); !euro.empty()) PrintLine(euro);
        PrintLine(" ");
        rollUp(kDayLevel, kDeskLevel);
    } else if (level == 3) {
        PrintLine(RepeatChar('-', Width));
        int lines = 0;
        const bool accountLines = Settings.level >= 1;
        // The desk column is complete here because each day's footer has already moved its amounts
        // into it.
        if (accountLines) lines = AccountLines(kDeskLevel);
        PrintLine("Pokladna celkem             " + AccountColumnOfTotals(accountLines, lines) +
                  Sums(1, 7));
        if (const std::string euro = EuroLine(level); !euro.empty()) PrintLine(euro);
        rollUp(kDeskLevel, kReportLevel);
    }
}

void CashRecapReport::PrintTotals() {
    PrintLine("");
    PrintLine(RepeatChar('=', Width));
    // Printed whatever level was chosen. The last desk's footer must have run before, since it
    // moves the amounts into the report column.
    AccountLines(kReportLevel);
    const char layout = LayoutLetter();
    PrintLine("C E L K E M                 " + Spaces(6) + Spaces(7) +
              Spaces(layout == 'A' ? 8 : 4) + QuantityColumn() + Sums(1, 7));
    if (const std::string euro = EuroLine(Level()); !euro.empty()) PrintLine(euro);
}

// ------------------------------------------------------------------ receipts

namespace {

// The recapitulation heads cut to the receipts' columns.
std::string ReceiptsHead(std::string head) {
    // Leaves the number, date and amounts. In the second row the first cut makes "doklad vystaven"
    // end at 19. The next 27 characters run from the VAT period to the order, 31 with the
    // performance column, and the last cut removes the remaining margin, leaving 15 characters
    // before the amounts.
    const int second = LayoutLetter() == 'A' ? 31 : 27;
    head.erase(0, std::min<std::size_t>(4, head.size()));
    if (head.size() > 19) head.erase(19, static_cast<std::size_t>(second));
    head.erase(0, std::min<std::size_t>(4, head.size()));
    return head;
}

RecapSettings ReceiptsSettings() {
    RecapSettings s;
    s.paymentForm = 100;
    return s;
}

}  // namespace

ReceiptsReport::ReceiptsReport()
    : CashRecapReport("Paragony z pokladny"_kam, ReceiptsSettings(), true, 0) {
    // The base constructor received empty heads and width 0, so both are set here.
    ColumnHeads = {ReceiptsHead(WithPerformanceColumn(Head1(false), " vý "_kam)),
                   ReceiptsHead(WithPerformanceColumn(Head2(false), " kon"))};
    Width = static_cast<std::int32_t>(ColumnHeads[1].size());
    // With two break fields instead of three, the day is level 1 and the desk level 2, one lower
    // than in the base report. The group routines below use these numbers.
    AddBreakField('B', 1, &Rec.desk);
    AddBreakField('D', 8, &Rec.day);
    AddRecapSums(11);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) {
        if (r.Level() != 2) return;
        if (!firstDesk_) NewPage();
        firstDesk_ = false;
    };
    group->FooterRoutine = [this](TLineReport& r) { Footer(r); };
    SetGroup(std::move(group));
}

void ReceiptsReport::PrepareData() {
    work_.InitNamed("PARAGONY.$$$", &buffer_, sizeof buffer_);
    if (!work_.OK()) return;
    const std::string name = ReceiptFileName();
    FileInfo info;
    if (GetFileInfo(name, &info) != 0) return;
    // The first routine feeds the receipts that meet the condition into the sort, the second
    // writes the sorted ones to the work file, and the last compares desk, day and number. Nothing
    // is merged, so each receipt keeps its own line.
    SortRecords(
        sizeof(RecapWorkRecord),
        [&] {
            SetProgressWindowCaption("Selekce dat"_kam);
            SetProgressMax(static_cast<std::int32_t>(info.size));
            std::ifstream in(HostPath(name), std::ios::binary);
            char raw[kReceiptRecordSize];
            std::int64_t position = 0;
            while (in.read(raw, sizeof raw) && !ReportPrintAborted) {
                position += static_cast<std::int64_t>(sizeof raw);
                ReportProgress(static_cast<std::int32_t>(position));
                RecapWorkRecord r{};
                std::memcpy(&r, raw, sizeof raw);
                // The condition fields read Rec, so the record must be there before the test.
                Rec = r;
                if (EvalActiveCondition()) SortPut(&r);
            }
        },
        [&] {
            SetProgressWindowCaption("Zápis dat před tiskem"_kam);
            count_ = 0;
            RecapWorkRecord r{};
            while (!SortEnd()) {
                SortGet(&r);
                buffer_ = r;
                work_.Write();
                ++count_;
            }
        },
        [](const void* pa, const void* pb) {
            const auto& a = *static_cast<const RecapWorkRecord*>(pa);
            const auto& b = *static_cast<const RecapWorkRecord*>(pb);
            if (a.desk != b.desk) return a.desk < b.desk;
            if (a.day != b.day) return a.day < b.day;
            return a.number < b.number;
        });
    next_ = 0;
}

void ReceiptsReport::PrintRecord() {
    // Number, blank and date take 15 characters, the width the heads, footers and totals also
    // leave before the amounts.
    PrintLine(IntToStrWidth(Rec.number, 6) + " " + DateNumToText(Rec.day, 2) + Sums(1, 7) +
              Percent());
}

void ReceiptsReport::Footer(TLineReport& r) {
    PrintLine(RepeatChar('-', Width));
    if (r.Level() == 1) {
        PrintLine(Spaces(7) + FormatBreakField(2) + Sums(1, 7));
        PrintLine("");
    } else {
        PrintLine(Spaces(15) + Sums(1, 7));
    }
}

void ReceiptsReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    PrintLine(PadRight(15, "C E L K E M") + Sums(1, 7));
}

// ------------------------------------------------------------------ dialog and entries

TVystaFak::TVystaFak(QWidget* owner, int mode, int helpContext)
    : TDialogSet(owner, mode == 0 ? 4 : 6) {
    SetCaption("Vystavené faktury"_kam);
    SetHelpContext(helpContext);
    int y = 10;
    if (mode == 1) {
        FormaUhrady = new TRadioButtons(this);
        FormaUhrady->setTitle(ScreenToQString("Forma úhrady:"_win));
        std::string items = "všechny faktury"_kam;
        // The list ends at the first form without a name, so forms behind a gap are not offered.
        // Form k is item k + 1, since "všechny faktury" takes item 0.
        for (int k = 0; k < 20; ++k) {
            std::string name = PaymentFormName(k);
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (name.empty()) break;
            items += ";" + name;
        }
        FormaUhrady->SetItemList(FileToScreen(items));
        FormaUhrady->move(12, y);
        y += FormaUhrady->height() + 8;
    }
    if (mode == 2) {
        Platby = new TCheckBoxes(this);
        Platby->setTitle(ScreenToQString("Platby za hotové:"_win));
        // Box n sets bit n of the result: five boxes give 1, 2, 4, 8 and 16, three boxes only 1, 2
        // and 4. The order must agree with the tests in the collectors.
        const bool euroAndCard = CashDeskConfig.euroPrint;
        Platby->SetItemList(
            euroAndCard
                ? "Faktury - hotově;Faktury - rozvoz;Prodejky Kč;Prodejky EURO;Prodejky karta"_win
                      .view()
                : "Faktury - hotově;Faktury - rozvoz;Prodejky"_win.view());
        Platby->setGeometry(12, y, 240, euroAndCard ? 127 : 87);
        y += Platby->height() + 8;
    }
    Podrobnost = new TRadioButtons(this);
    Podrobnost->setTitle(ScreenToQString("Podrobnost:"_win));
    Podrobnost->SetItemList("doklady;denní součty"_win);
    Podrobnost->move(12, y);
    y += Podrobnost->height() + 8;
    Predkontace = new TRadioButtons(this);
    Predkontace->setTitle(ScreenToQString("Účetní předkontace:"_win));
    Predkontace->SetItemList("za sestavu;za pokladnu;za den;za doklad"_win);
    Predkontace->move(12, y);
    y += Predkontace->height() + 8;
    resize(std::max(width(), 280), y + 56);
    EnsureBuilt();
}

bool RecapDialog(QWidget* owner, int mode, int helpContext, RecapSettings& settings) {
    auto* dialog = new TVystaFak(owner, mode, helpContext);
    std::array<std::int16_t, 3> record{};
    std::int16_t result;
    if (mode == 0) {
        std::array<std::int16_t, 2> two{};
        result = ExecuteDialog(dialog, two);
        // Mode 0 has no first group. Its two values are shifted so that detail and level are in
        // the same places for all modes.
        record = {0, two[0], two[1]};
    } else {
        result = ExecuteDialog(dialog, record);
    }
    // On cancel the settings are left untouched.
    if (result != kModalOk) return false;
    // Item 0 becomes 100 for all forms; the others lose the offset of the list, so item 2 means
    // form 1.
    if (mode == 1) settings.paymentForm = record[0] == 0 ? 100 : record[0] - 1;
    if (mode == 2) settings.checks = static_cast<std::uint16_t>(record[0]);
    settings.detail = record[1];
    settings.level = record[2];
    return true;
}

namespace {

void RunRecap(QWidget* owner, int command, int mode, int help, std::string_view name,
              RecapSettings settings) {
    // PageHeader takes the desk name from this list. It is created when no one holds it yet, and
    // freed only in that case, so a list in use elsewhere stays.
    const bool ownCashiers = Pokladnici == nullptr;
    if (ownCashiers) CreateCashierList();
    if (RecapDialog(owner, mode, help, settings)) {
        auto report = std::make_unique<CashRecapReport>(name, settings);
        // Taken before the report is handed over. The fields stay valid, because moving the
        // pointer does not move the report itself.
        CondFieldList fields = report->ConditionFields(command);
        PrintReport("", std::move(fields), std::move(report), static_cast<std::int16_t>(command));
    }
    if (ownCashiers) FreeCashierList();
}

}  // namespace

void RunInvoiceRecap(QWidget* owner) {
    RunRecap(owner, 392, 1, 543, "Vystavené faktury"_kam, RecapSettings{});
}

void RunCashPaymentsRecap(QWidget* owner) {
    RecapSettings s;
    s.documents = RecapDocuments::kCashPayments;
    RunRecap(owner, 374, 2, 542, "Rekapitulace plateb za hotové"_kam, s);
}

void RunDeliveryNoteRecap(QWidget* owner) {
    RecapSettings s;
    s.paymentForm = 0;
    // This bit makes PrepareData read the documents at all.
    s.checks = 4;
    s.documents = RecapDocuments::kDeliveryNotes;
    RunRecap(owner, 380, 0, 544, "Rekapitulace dodacích listů na pokladně"_kam, s);
}

void RunCashDeskReceipts() {
    // Checked here because ReceiptsReport would just come out empty without the file.
    if (!FileOrFolderExists(ReceiptFileName())) {
        ShowErrorBox("Nebyl nalezen soubor paragonů vystavených pokladnou"_kam);
        return;
    }
    auto report = std::make_unique<ReceiptsReport>();
    CondFieldList fields = report->ConditionFields(455);
    PrintReport("", std::move(fields), std::move(report), 455);
}

}  // namespace kavlen
