/*
 * Carries issued invoices one by one into KOF and, unless the program runs in KOF-only mode, into
 * the revenue postings. A target from OpenKofTarget is put into a KofRun, and HandOverInvoice
 * takes each invoice through the filters, the duplicate check and the checks of accounts and
 * totals before WriteKofRecord writes anything. The KofRun is shared by the whole run: it brings
 * the open tables and the limits in, and collects errors, the count left out by date and the marks
 * a batch still owes. Amounts reach KOF as text with two decimals, and a cancellation run turns
 * signs through one factor of -1.
 */
#include "accounting/handover/kof_handover.h"

#include <algorithm>
#include <cmath>

#include "accounting/books/accounting_table_reads.h"
#include "accounting/books/cash_book.h"
#include "accounting/books/invoice_currency.h"
#include "accounting/books/revenue_postings.h"
#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

namespace {

std::string Amount(double value, int width) {
    return RealToStr(value, width, 2);
}

std::string DateText(std::uint16_t date) {
    return DateNumToShortText(date);
}

// KofHoldsInvoice passes both the stored and the wanted number through this, so blanks padding
// either of them do not hide a match.
std::string Trimmed(std::string_view text) {
    return StripChar('B', ' ', text);
}

}  // namespace

// Closes the table whenever the owner lets go of it, including the early returns of OpenKofTarget
// after a failed open.
TKofFile::~TKofFile() {
    Done();
}

// Kind 0 needs a KOF that already exists and adds to it; any other kind starts an empty table in
// the batch folder. The posting month and the cancellation flag travel with the table, because
// WriteKofRecord reads them from there and not from the run.
std::unique_ptr<TKofFile> OpenKofTarget(std::string_view batchFolder, int kind,
                                        std::string_view postingMonth, bool cancellation) {
    auto kof = std::make_unique<TKofFile>();
    kof->PostingMonth = std::string(postingMonth);
    kof->Cancellation = cancellation;
    // Decides where HandOverInvoice looks for duplicates: in this open table, or in the KOF of the
    // financial directory.
    kof->Direct = kind == 0;
    if (kind == 0) {
        const std::string data = FinancialDir() + "KOF.RDA";
        ForceFileDir(data);
        if (!FileFound(data)) {
            ShowErrorBoxRaw(
                "Nenalezen soubor odeslaných faktur. Proveďte založení ve fin. vztazích"_win.str());
            return nullptr;
        }
        // Asked before the open below, so a table busy elsewhere gets its own message and not a
        // general open error.
        if (FileInUse(data)) {
            ShowErrorBoxRaw("Nelze provést:\rKOF používá jiná stanice"_win.str());
            return nullptr;
        }
        // The file mode is bound to the life of this object, so the table has to be opened within
        // the same block.
        FileModeScope exclusive(kOpenReadWrite | kShareExclusive);
        // The table is opened with index 1 only where KOF.X__ lies in the financial directory,
        // otherwise with 0.
        const int index = FileFound(FinancialDir() + "KOF.X__") ? 1 : 0;
        if (!OpenAccountingTableForWriting(*kof, 'U', "KOF", data, index)) return nullptr;
    } else {
        const std::string data = std::string(batchFolder) + "\\KOF.RDA";
        ForceFileDir(data);
        // A table left by an earlier batch goes first, so its records cannot travel again with the
        // new one.
        if (FileFound(data)) DeleteFile(data);
        if (!OpenAccountingTableForWriting(*kof, 'W', "KOF", data)) return nullptr;
    }
    return kof;
}

// Searches by reading record after record, so each call may cost a full scan of the table. A table
// that is not open answers false.
bool KofHoldsInvoice(TRdaFile& kof, std::int32_t number) {
    if (!kof.IsOpen()) return false;
    const std::string wanted = Trimmed(FullInvoiceNumberText(number));
    const std::int32_t book = BookNumber();
    bool found = false;
    kof.Reset();
    if (kof.OK())
        kof.ReadEach(0, [&](std::int32_t) {
            std::string fakt;
            kof.GetText("FAKT", fakt);
            // All three must hold: the number, the configured book and a live record. The same
            // number in another book, or in a record no longer active, does not count as a
            // duplicate. Returning true asks for the next record, false ends the scan.
            if (Trimmed(fakt) != wanted || RdaIntField(kof, "KNIFA") != book || !kof.IsActive())
                return true;
            found = true;
            return false;
        });
    // The scan read through the same record that WriteKofRecord fills on a direct run, so nothing
    // of the last record read may stay in it.
    kof.ClearRecord();
    return found;
}

// Opens the table for reading just for this question and closes it again, with table errors kept
// quiet. A missing file or one that does not open gives false, the same answer as an invoice that
// is not there.
bool InvoiceInFinancialKof(std::int32_t number) {
    const std::string data = FinancialDir() + "KOF.RDA";
    if (!FileFound(data)) return false;
    TRdaFile kof;
    RdaQuietErrors quiet;
    kof.Init('R', CommonDefinition("KOF"), data);
    const bool found = kof.OK() && KofHoldsInvoice(kof, number);
    kof.Done();
    return found;
}

namespace {

// One invoice line ready for the numbered item fields. The price is never negative; a negative
// amount shows its sign in the quantity.
struct KofItem {
    std::string name;
    int vat = 0;
    double quantity = 0, price = 0, amount = 0;
};

// Values one line, with s being -1 in a cancellation run and 1 otherwise. Cancelling 2 pieces
// worth 200 gives quantity -2 and amount -200, and their quotient leaves the price at 100.
KofItem FillKofItem(const DocumentRecord& line, double s, const InvoiceHeaderRecord& header) {
    KofItem item;
    item.name = InputToKoi8(line.name.View());
    // 255 in the header means no override, and the line keeps its own VAT code.
    item.vat = header.vatKindOverride != 255 ? header.vatKindOverride : line.vatRateCode;
    // Comes after the override is resolved, so a 5 from either source goes out as 6.
    if (item.vat == 5) item.vat = 6;
    item.quantity = RoundReal(QuantityDecimals(), LineStockQuantity(line) * s);
    // The line is valued with the foreign-currency flag cleared, so the item amounts stay in the
    // home currency even where VAL does not. The flag is cleared on a copy, because the caller's
    // header is still in use.
    InvoiceHeaderRecord home = header;
    home.flags = static_cast<std::uint16_t>(home.flags & ~kInvForeignCurrency);
    // The amount is rounded first and the price derived from it, so the amount is the binding
    // figure and price times quantity need not give it exactly.
    item.amount = RoundMoney(LineValueAfterInvoiceDiscounts(line, home) * s);
    // A line without quantity has no unit price.
    item.price = item.quantity == 0 ? 0 : RoundMoney(item.amount / item.quantity);
    // Moves the minus from the price to the quantity and leaves the amount alone: quantity 1 with
    // amount -50 gives price -50 at first, then price 50 and quantity -1.
    if (item.price < 0) {
        item.price = -item.price;
        item.quantity = -item.quantity;
    }
    return item;
}

// The index becomes the last character of each field name, P0 to P9 and so on, so i must stay
// within 0 to 9; WriteKofRecord keeps it there by taking ten lines at most.
void WriteKofItemFields(TKofFile& kof, int i, const KofItem& item) {
    const std::string digit = std::to_string(i);
    kof.SetText("P" + digit, "99");
    kof.SetText("T" + digit, item.name);
    kof.SetText("D" + digit, IntToStrPlain(item.vat));
    kof.SetText("H" + digit, Amount(item.quantity, 14));
    kof.SetText("S" + digit, Amount(item.price, 9));
    kof.SetText("C" + digit, Amount(item.amount, 18));
}

}  // namespace

// Fills the record from a working copy of the header, which is recomputed and partly overwritten
// on the way, so the caller's header stays as stored. Some fields are set twice on purpose, a
// general value first and the special case after it, so the order of the calls matters. Success is
// not returned; the caller has to ask kof.OK().
void WriteKofRecord(TKofFile& kof, const InvoiceHeaderRecord& stored, TSeznamPOL& items,
                    std::int32_t revenueAccount) {
    kof.ClearRecord();
    const double s = kof.Cancellation ? -1.0 : 1.0;
    InvoiceHeaderRecord header = stored;
    // The first line speaks for the whole invoice; one without lines counts as priced without VAT.
    const bool withVat =
        !items.Items.empty() && (items.Items[0].record.flags & kDocPricesWithVat) != 0;
    // Has to run before the bases and VAT sums are read below, as it renews them in the working
    // copy.
    RecalcInvoiceVatRecap(header, withVat);
    // Month and two-digit year: posting month "03" with year text "24" gives "03.24", and the
    // cancellation dates below become "28.03.24".
    const std::string period = kof.PostingMonth + "." + WorkingPeriod.YearText2;
    const std::string number = FullInvoiceNumberText(header.number);
    const DateParts issue = DecodeDateNum(header.issueDate);

    if (kof.Cancellation) {
        kof.SetText("ObdDPH", period);
    } else if (kof.HasField("ObdDPH")) {
        const DateParts supply = DecodeDateNum(header.supplyDate);
        // Month and year packed into one number with two decimals: a supply date in March 2024
        // gives (3 * 100 + 24) / 100 = 3.24.
        kof.SetText("ObdDPH", Amount((supply.month * 100 + supply.year % 100) / 100.0, 5));
    }
    // A cancellation carries the 28th of the posting month instead of the invoice's own dates;
    // every month has that day, so February needs no exception.
    kof.SetText("ODFA", kof.Cancellation ? "28." + period : DateText(header.issueDate));
    kof.SetText("POFA", kof.Cancellation ? "28." + period : DateText(header.supplyDate));
    kof.SetText("KNIFA", IntToStrPlain(BookNumber()));
    kof.SetText("FAKT", number);
    kof.SetText("VSB", number);
    kof.SetText("ZN", "0");
    kof.SetText("UCPU", IntToStrWidth(header.bankAccount, 2));
    kof.SetText("KONS", kof.Cancellation ? "9999" : IntToStrWidth(header.constantSymbol, 4));
    kof.SetText("HSOB", InputToKoi8(header.contract.View()));
    kof.SetText("CIF", IntToStrWidth(header.partner, 4));
    kof.SetText("CIFB", IntToStrWidth(header.partner, 4));
    kof.SetText("ZNAZ", InputToKoi8(header.customerName.View()));
    kof.SetText("DPH", "1");
    kof.SetText("DSPL", DateText(header.dueDate));
    // Stands for no payment date and stays unless one of the branches below replaces it.
    kof.SetText("UHRA", "000000");
    // The date of the cash entry is used only right after the check has answered 3 for this very
    // invoice. In every other case a cash-like payment falls through to the next branch.
    if (Par52AppliesTo(header.paymentForm) && CheckInvoiceCashEntryOf(header, &items) == 3) {
        kof.SetText("UHRA", LastCashEntryDate);
    } else if (IsCashLikePayment(header.paymentForm)) {
        if (KofWritePaymentDate()) kof.SetText("UHRA", DateText(header.issueDate));
        // With this switch on, cash-like invoices lose their number as variable symbol and get the
        // issue date as year, month, day: 5 March 2024 becomes "240305".
        if (ParamValues.invoiceBookSwitch)
            kof.SetText("VSB", IntToStrZero(issue.year % 100, 2) + IntToStrZero(issue.month, 2) +
                                   IntToStrZero(issue.day, 2));
    }
    kof.SetText("UCETA", IntToStrZero(header.receivablesAccount, 6).substr(0, 6));
    kof.SetText("UCETB", IntToStrWidth(revenueAccount, 6));
    const double total = header.total.ToDouble();
    kof.SetText("VAL", Amount(total * s, 13));
    const std::string form = PaymentFormName(header.paymentForm);
    if (!form.empty()) kof.SetText("FOUHR", InputToKoi8(form.substr(0, 15)));
    // Has to stand before the foreign-currency branch, which may put "0" over it.
    if (!ParamValues.kofOnlyMode && KofPostToRevenue()) kof.SetText("ZUCT", kof.PostingMonth);
    // A foreign-currency invoice: VAL in its currency; at site "476" its
    // recapitulation too, without rate and home total.
    double recapTotal = total;
    if (IsForeignCurrencyInvoice(header)) {
        InvoiceHeaderRecord inCurrency = InvoiceInItsCurrency(header, items, withVat);
        // 14 wide, or the field's own width where the book's definition
        // gives VAL less: the blanks in front go, never the hundredths.
        const RdaFieldDef* val = kof.FindField("VAL");
        const int width = val && val->length > 0 && val->length < 14 ? val->length : 14;
        kof.SetText("VAL", Amount(inCurrency.total.ToDouble(), width));
        kof.SetText("KODM", ForeignCurrencyCode(header));
        if (ForeignInvoicesPostedByAccounting()) {
            kof.SetText("ZUCT", "0");
            // Bases, VAT sums and recapTotal change to the invoice's currency together. Were one
            // of them left in the home currency, the remainder worked out below for NEEVP would
            // mix two currencies.
            std::copy(std::begin(inCurrency.bases), std::end(inCurrency.bases),
                      std::begin(header.bases));
            std::copy(std::begin(inCurrency.vats), std::end(inCurrency.vats),
                      std::begin(header.vats));
            recapTotal = inCurrency.total.ToDouble();
        } else {
            kof.SetText("KURS", Amount(static_cast<double>(InvoiceRate(header)), 14));
            kof.SetText("KCS", Amount(total * s, 13));
        }
    } else {
        kof.SetText("KCS", Amount(total * s, 13));
    }

    // Position 5 of the bases and positions 1, 2 and 5 of the VAT sums have no field here.
    // Whatever they hold is not subtracted below and so ends up in NEEVP.
    const double bases[6] = {header.bases[0].ToDouble(), header.bases[1].ToDouble(),
                             header.bases[2].ToDouble(), header.bases[3].ToDouble(),
                             header.bases[4].ToDouble(), header.bases[6].ToDouble()};
    const double vats[4] = {header.vats[0].ToDouble(), header.vats[3].ToDouble(),
                            header.vats[4].ToDouble(), header.vats[6].ToDouble()};
    static const char* const kBaseFields[6] = {"ZAKOS1", "ZAKOS2", "ZAKZB",
                                               "ZAK5",   "ZAK23",  "ZAKSL"};
    static const char* const kVatFields[4] = {"ZAKMI", "DAN5", "DAN23", "ZAKVY"};
    // Starts at the total and loses each base and VAT sum written, which leaves the part no field
    // has taken: a total of 1250 with base 1000 and VAT 210 leaves 40.
    double outside = recapTotal;
    for (int i = 0; i < 6; ++i) {
        kof.SetText(kBaseFields[i], Amount(bases[i] * s, 14));
        outside -= bases[i];
    }
    for (int i = 0; i < 4; ++i) {
        kof.SetText(kVatFields[i], Amount(vats[i] * s, 14));
        outside -= vats[i];
    }
    // Repeated subtraction of binary fractions can leave a tiny remainder; it is cleared so that a
    // fully divided total gives a plain zero.
    if (IsZeroAmount(outside)) outside = 0;
    kof.SetText("NEEVP", Amount(outside * s, 13));

    // KOF takes the first ten lines only. The totals above come from the header, so further lines
    // are missing as items but not as money.
    const int count = std::min(10, items.Count());
    for (int i = 0; i < count; ++i)
        WriteKofItemFields(kof, i,
                           FillKofItem(items.Items[static_cast<std::size_t>(i)].record, s, header));
    // The cost assignment of the whole invoice is taken from its first line; an invoice without
    // lines leaves these fields empty.
    if (items.Count() > 0) {
        const DocumentRecord& first = items.Items[0].record;
        // With the Intrastat records kept the line's plant is not a cost
        // plant; a firm of one plant takes its warehouse's.
        const int plant =
            first.costPlant != 0 && !GlobalSettings.intrastatRecords && AccountingKind() == 0
                ? first.costPlant
                : first.warehouse / 1000;
        // Without a cost centre of its own the line falls back on its warehouse number, whose
        // thousands give the plant and whose remainder gives the centre: warehouse 2015 yields
        // plant "02" and centre "015".
        const int centre = first.costCentre != 0 ? first.costCentre : first.warehouse % 1000;
        kof.SetText("ZA", IntToStrZero(plant, 2));
        kof.SetText("STR", IntToStrZero(centre, 3));
        kof.SetText("VYK", IntToStrZero(first.performance, 3));
        kof.SetText("ZAK", IntToStrZero(first.job, 4));
    }
    kof.SetText("STROJ", IntToStrZero(header.dealer, 4));
    std::int32_t n = 0;
    kof.Append(n);
}

namespace {

// The date limit is tried last, so that only invoices it alone keeps out
// are counted as left out by the date.
bool Skipped(const InvoiceHeaderRecord& h, KofRun& run) {
    // One bit for each payment form: 1 keeps form 1 out, 2 keeps form 3 out, and 3 keeps out both.
    if (h.paymentForm == 1 && (BusinessConfig.kofNoWriteBits & 1)) return true;
    if (h.paymentForm == 3 && (BusinessConfig.kofNoWriteBits & 2)) return true;
    // The mark of an earlier hand-over; it is what lets a run be repeated over the same month
    // without refusing everything already done.
    if (h.flags & kInvPosted) return true;
    // The two kinds of run divide the invoices between them: a cancellation run takes only
    // reversals, an ordinary run only the others.
    if (run.cancellation != ((h.flags & kInvReversal) != 0)) return true;
    // Only postings need the receivables account, so KOF-only mode lets an invoice without one
    // through.
    if (!ParamValues.kofOnlyMode && h.receivablesAccount == 0) return true;
    // The limit is inclusive: an invoice issued on the limit day still goes. A cancellation run
    // pays no regard to it.
    if (!run.cancellation && run.dateLimitInForce && h.issueDate > run.dateLimit) {
        ++run.leftOutByDate;
        return true;
    }
    return false;
}

// Reports the invoice and records the error, but does not stop the run; the remaining invoices
// still get their turn.
void RefuseInvoice(KofRun& run, const std::string& screenText) {
    ShowErrorBoxRaw(screenText);
    run.errors = true;
}

std::string NotPosted(std::int32_t number) {
    return "Faktura "_win.str() + IntToStrWidth(number, 6) + " nezaúčtována!\r"_win.str();
}

}  // namespace

// Everything that can refuse an invoice is asked before the first write, so a refused one leaves
// no trace in either table. False covers both an invoice passed over and one refused; only
// run.errors tells them apart.
bool HandOverInvoice(TSeznamFAK& list, int index, KofRun& run) {
    InvoiceHeaderRecord header{};
    list.ReadHeader(index, header);
    if (header.number <= 0 || Skipped(header, run)) return false;

    // A direct run holds KOF exclusively, so it has to search through its own open table. A batch
    // table starts empty and knows nothing of earlier hand-overs, so there the financial
    // directory's KOF is asked.
    const bool alreadyInKof = run.kof->Direct ? KofHoldsInvoice(*run.kof, header.number)
                                              : InvoiceInFinancialKof(header.number);
    if (alreadyInKof) {
        RefuseInvoice(run, "Fakturu "_win.str() +
                               IntToStrWidth(header.number, InvoiceNumberLength()) +
                               " nelze převést;\rneboť již v KOF existuje !!!"_win.str());
        return false;
    }
    SetCustomerAccountText(header);
    std::unique_ptr<TSeznamPOL> items = TSeznamPOL::OfHeader(header, false);
    const bool kofOnly = ParamValues.kofOnlyMode;
    // One line without a revenue account refuses the whole invoice, since its revenue could then
    // be posted only in part. The first such line is named and the rest are not looked at.
    if (!kofOnly) {
        for (int i = 0; i < items->Count(); ++i) {
            if (ItemRevenueAccount(header, *items, i) != 0) continue;
            const DocumentRecord& line = items->Items[static_cast<std::size_t>(i)].record;
            RefuseInvoice(run, NotPosted(header.number) + "Materiálová skupina "_win.str() +
                                   KamenickyToScreen(LineMaterialGroupText(line)) +
                                   " nemá tržbový účet."_win.str());
            return false;
        }
    }
    const double total = header.total.ToDouble();
    // Money without lines could not be divided among revenue accounts, so it is an error; an empty
    // invoice of zero is handled further down.
    if (items->Count() == 0 && !IsZeroAmount(total)) {
        RefuseInvoice(run, "Faktura "_win.str() + IntToStrPlain(header.number) +
                               " nezaúčtována!\rNeobsahuje žádné položky"_win.str());
        return false;
    }
    if (!InvoiceTotalMatches(header, *items)) {
        RefuseInvoice(run, NotPosted(header.number) +
                               "Nesouhlasí koruny na položkách a na faktuře"_win.str());
        return false;
    }
    // An empty invoice of zero is passed over without message, record or mark. After this line
    // there is at least one item, which the look-up of item 0 below relies on.
    if (items->Count() == 0 && IsZeroAmount(total)) return false;

    const std::int32_t revenueAccount = kofOnly ? 0 : ItemRevenueAccount(header, *items, 0);
    // The KOF record first: a run that stops before the mark leaves the
    // invoice in KOF, and the next run refuses it with the duplicate box
    // instead of posting its revenue a second time.
    WriteKofRecord(*run.kof, header, *items, revenueAccount);
    // A record that failed to go in gets neither postings nor mark, so the invoice is still open
    // for the next run.
    if (!run.kof->OK()) {
        run.errors = true;
        return false;
    }
    // At site "476" a foreign-currency invoice is posted by the accounting system itself.
    if (!kofOnly && run.ucspo &&
        !(ForeignInvoicesPostedByAccounting() && IsForeignCurrencyInvoice(header))) {
        // The posting gets its own copy, so the header that goes on to the mark is the one the
        // checks have seen.
        InvoiceHeaderRecord copy = header;
        WriteRevenuePostings(*run.ucspo, copy, *items, 0, 0);
    }
    if (run.batch) {
        const std::int32_t number = header.number, partner = header.partner;
        // Kept by number and not by list position, because RunKofHandOver marks by number after
        // packing. Partners are kept once each in order of first meeting: 7, 3, 7 gives 7, 3.
        run.pendingMarks.push_back(number);
        if (std::find(run.partners.begin(), run.partners.end(), partner) == run.partners.end())
            run.partners.push_back(partner);
    } else {
        list.MarkHandedOver(index, header, *items);
    }
    // Stays true whatever happens to later invoices, so a run can end with both records written
    // and errors reported.
    run.written = true;
    return true;
}

}  // namespace kavlen
