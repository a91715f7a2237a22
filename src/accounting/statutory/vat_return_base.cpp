/*
 * Adds up the month's VAT bases and VAT for purchases and sales and turns them into the rows of a
 * summary. ComputeVatBase walks the stock documents, then the invoices, and leaves the rounded
 * result in VatSums; PrintVatReturnBase only formats that result, so the computation has to run
 * first. VatDocumentCharacteristic decides which documents count, while AddDocumentVat and
 * AddInvoiceVat add unrounded amounts to whatever sums the caller passes. The routines work on the
 * program-wide DocumentFile and InvoiceList.
 */
#include "accounting/statutory/vat_return_base.h"

#include <algorithm>
#include <cmath>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/status_hints.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

// Replaced as a whole at the end of ComputeVatBase, so it never shows a half-finished run.
VatBaseSums VatSums;

namespace {

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double Whole(double v) {
    return std::round(v);
}

std::string Amount(double v, int width) {
    return RealToStr(v, width, 0);
}

// The purchase or the sales sums.
struct VatSide {
    // The pointers lead into the caller's VatBaseSums, so one piece of adding code serves both
    // sides.
    double *base4, *vat4, *base5, *vat5, *free;
};

int PeriodCode() {
    return WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
}

// "21%": the rate text carries its percent sign.
std::string RateText(int kind) {
    return FileToScreen(StripChar('B', ' ', CurrentVatRateText(kind)));
}

}  // namespace

// An empty result means that no group is excluded; both users test for that before they search or
// print.
std::string ExcludedMaterialGroups() {
    std::string value;
    ReadIniValue(AddBackslash(DataDirectory) + "KAVLEN.INI", "VykazDPH", "BezMS", 40, value);
    return value.substr(0, 40);
}

// Document positions start at 1. Besides its result the call leaves DocumentFile on that document
// with the header in Rec, which the callers read next. 0 means the document does not enter the
// base.
int VatDocumentCharacteristic(int p) {
    if (!DocumentFile || !DocumentFile->GoToDocument(p)) return 0;
    const DocumentRecord& header = DocumentFile->Rec;
    const int characteristic = MovementCharacteristic(header.movementType);
    if (characteristic == 1 || characteristic == 3 || characteristic == 5) return characteristic;
    // A document of characteristic 4 counts itself only while no invoice with its number is found.
    // Once invoiced it is left to the invoice, which would otherwise add the same sale again.
    // Without an invoice list every such document counts.
    if (characteristic == 4 && (header.invoiceNumber == 0 || !InvoiceList ||
                                !InvoiceList->NumberUsedInYear(header.invoiceNumber)))
        return characteristic;
    return 0;
}

// Characteristics 1 and 3 go to the purchase side, the others to the sales side. The result is
// true when at least one line was added, even if its value is zero.
bool AddDocumentVat(VatBaseSums& sums, std::int32_t headerRecord, int characteristic,
                    const std::string& excluded, int period) {
    bool counted = false;
    int visited = 0;
    DocumentFile->ForEachRecordOfDocument(headerRecord, [&](std::int32_t, const DocumentRecord& r) {
        // Every visited record counts towards the limit, also those passed over below; the 256th
        // ends the walk. Returning true goes on to the next record, false stops.
        if (++visited > 255) return false;
        const auto flags = static_cast<std::uint16_t>(r.flags);
        // Only movement records that are not cancelled have an amount to add.
        if ((flags & kDocMovement) == 0 || (flags & kDocCancelled) != 0) return true;
        if (!excluded.empty() && excluded.find(LineMaterialGroupText(r)) != std::string::npos)
            return true;
        const int kind = r.vatRateCode;
        // As a fraction: a rate of 19 percent becomes 0.19. It is looked up for the given period,
        // not for today.
        const double rate = VatRateForPeriod(kind, period) / 100.0;
        const bool purchase = characteristic == 1 || characteristic == 3;
        // A purchase is valued at quantity times unit price, rounded to money for each line; a
        // sale takes its value without VAT from the shared line arithmetic. For a cash sale with a
        // discount of 10 percent, a value of 200 then becomes 180.
        double value = purchase ? RoundMoney(static_cast<long double>(r.quantity) *
                                             static_cast<long double>(r.unitPrice))
                                : LineSaleValueWithoutVat(r, 255, period, nullptr);
        // A cash sale's discount in percent stands in its invoiced-price field.
        if (characteristic == 5 && LineGetsRateDiscount(r))
            value = value * (100 - r.invoicedPrice.ToDouble()) / 100;
        const VatSide side =
            purchase ? VatSide{&sums.purchaseBase4, &sums.purchaseVat4, &sums.purchaseBase5,
                               &sums.purchaseVat5, &sums.purchaseFree}
                     : VatSide{&sums.salesBase4, &sums.salesVat4, &sums.salesBase5, &sums.salesVat5,
                               &sums.salesFree};
        // VAT is added unrounded: a base of 100.10 at 19 percent adds 19.019. Rounding each line
        // here would let small differences pile up in the totals. Every code other than 4 and 5
        // goes to the amount without VAT.
        if (kind == 4) {
            *side.base4 += value;
            *side.vat4 += value * rate;
        } else if (kind == 5) {
            *side.base5 += value;
            *side.vat5 += value * rate;
        } else {
            *side.free += value;
        }
        counted = true;
        return true;
    });
    return counted;
}

void AddInvoiceVat(VatBaseSums& sums, const InvoiceHeaderRecord& stored) {
    // The recapitulation is recalculated in a copy, so the caller's header keeps its stored
    // figures.
    InvoiceHeaderRecord header = stored;
    bool withVat = false;
    {
        const auto items = TSeznamPOL::OfHeader(stored, false);
        // The first item decides for the whole invoice whether its prices include VAT; an invoice
        // without items is treated as priced without it. The block releases the item list before
        // the recalculation.
        withVat = items->Count() > 0 && (items->Items[0].record.flags & kDocPricesWithVat) != 0;
    }
    RecalcInvoiceVatRecap(header, withVat);
    // The arrays start at 0, so VAT code 4 is at index 3 and code 5 at index 4.
    const double base4 = header.bases[3].ToDouble(), vat4 = header.vats[3].ToDouble();
    const double base5 = header.bases[4].ToDouble(), vat5 = header.vats[4].ToDouble();
    sums.salesBase4 += base4;
    sums.salesVat4 += vat4;
    sums.salesBase5 += base5;
    sums.salesVat5 += vat5;
    // What remains of the total: 1500 with bases 1000 and 100 and VAT 190 and 5 leaves 205.
    // Anything else contained in the total, such as a rounding difference, ends up here too.
    sums.salesFree += header.total.ToDouble() - base4 - vat4 - base5 - vat5;
}

void ComputeVatBase(DateNum start, DateNum end) {
    const std::string excluded = ExcludedMaterialGroups();
    // Remembered before opening, so that only what was opened here is closed again. Both are
    // needed before the first loop, because the choice of documents consults the invoice list.
    const bool ownDocuments = !DocumentFile, ownInvoices = !InvoiceList;
    if (ownDocuments) OpenDocumentFile(WorkingPeriod.MonthText);
    if (ownInvoices) CreateInvoiceList(WorkingPeriod.MonthText);
    VatBaseSums sums;
    const int period = PeriodCode();
    const int documents = DocumentFile ? DocumentFile->DocumentCount() : 0;
    OpenProgressWindow("Selekce dat a nápočet pro DPH"_kam, 0, documents);
    for (int p = 1; p <= documents; ++p) {
        SetProgressWindowPos(p);
        const int characteristic = VatDocumentCharacteristic(p);
        if (characteristic == 0) continue;
        // Copied because the search and the walk below use the same file object.
        const DocumentRecord header = DocumentFile->Rec;
        const DateNum date = EncodeDateNum(static_cast<std::uint16_t>(header.dayMonth / 100),
                                           static_cast<std::uint16_t>(header.dayMonth % 100),
                                           static_cast<std::uint16_t>(WorkingPeriod.Year));
        // Each given date bounds its own side.
        if ((start != 0 && date < start) || (end != 0 && date > end)) continue;
        // The result is not needed here: a document without counted lines simply adds nothing.
        AddDocumentVat(sums, DocumentFile->FindDocument(header.number), characteristic, excluded,
                       period);
    }
    if (InvoiceList) {
        SetProgressWindowCaption("Zpracování faktur za měsíc "_kam.str() + WorkingPeriod.MonthText +
                                 "." + WorkingPeriod.YearText2);
        for (int i = 0; i < InvoiceList->Count(); ++i) {
            if (InvoiceList->Entries[static_cast<std::size_t>(i)].record < 0) continue;
            InvoiceHeaderRecord header{};
            InvoiceList->ReadHeader(i, header);
            if (header.number == 0 || IsProForma(header)) continue;
            AddInvoiceVat(sums, header);
        }
    }
    CloseProgressWindow();
    // Rounding happens once, after all documents are in. The two amounts without VAT are not in
    // this list and keep their decimals.
    for (double* v :
         {&sums.purchaseBase4, &sums.purchaseVat4, &sums.purchaseBase5, &sums.purchaseVat5,
          &sums.salesBase4, &sums.salesVat4, &sums.salesBase5, &sums.salesVat5})
        *v = Whole(*v);
    // Computed from the rounded VAT amounts, so it agrees with the figures in the rows: output VAT
    // 190 and 50 less input VAT 100 and 20 gives 120. The profit can still have a fraction from
    // the amounts without VAT, hence its own rounding.
    sums.liability = Whole(sums.salesVat4 + sums.salesVat5 - sums.purchaseVat4 - sums.purchaseVat5);
    sums.profit = Whole(sums.salesBase4 + sums.salesBase5 + sums.salesFree - sums.purchaseBase4 -
                        sums.purchaseBase5 - sums.purchaseFree);
    VatSums = sums;
    if (ownInvoices) FreeCurrentInvoiceList();
    if (ownDocuments) CloseMonthDocumentFile();
}

// A missing date is replaced by the first or last day of the working month; with both at 0,
// February 2004 runs from 01.02.04 to 29.02.04.
std::string VatBasePeriodText(DateNum start, DateNum end) {
    const std::string tail = "." + WorkingPeriod.MonthText + "." + WorkingPeriod.YearText2;
    const std::string from = start != 0 ? DateNumToShortText(start) : "01" + tail;
    const std::string last =
        IntToStrZero(DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                 static_cast<std::uint16_t>(WorkingPeriod.Year)),
                     2);
    const std::string to = end != 0 ? DateNumToShortText(end) : last + tail;
    return "Pro období od "_win.str() + from + " do " + to;
}

std::vector<std::string> VatBaseRows(const VatBaseSums& s, DateNum start, DateNum end,
                                     bool printout) {
    // The three blanks of the indent come from here on the screen and from the texts themselves in
    // the printout, so the columns are the same in both. Only the wording of the row without a
    // rate differs.
    const std::string in = printout ? "" : "   ";
    const std::string basic =
        printout ? "   se základní sazbou daně "_win.str() : "se základní sazbou daně "_win.str();
    const std::string reduced =
        printout ? "   se sníženou sazbou daně "_win.str() : "se sníženou sazbou daně "_win.str();
    const std::string free =
        printout ? "   bez sazby              " : "bez daně               "_win.str();
    std::vector<std::string> rows;
    rows.push_back("Uskutečněná zdanitelná plnění (Prodej)     základ     daň"_win.str());
    // The widths line up the amounts: 27 characters of text, a rate of three such as "21%" and 19
    // for the base end at column 49, as do the 26 and 23 of the row without a rate. The VAT ends
    // at 57. A changed text needs its width adjusted.
    rows.push_back(in + basic + RateText(5) + Amount(s.salesBase5, 19) + Amount(s.salesVat5, 8));
    rows.push_back(in + reduced + RateText(4) + Amount(s.salesBase4, 19) + Amount(s.salesVat4, 8));
    rows.push_back(in + free + Amount(s.salesFree, 23));
    rows.push_back(
        in +
        (printout ? "   tržba celkem bez daně  "_win.str() : "tržba celkem bez daně  "_win.str()) +
        Amount(s.salesBase5 + s.salesBase4 + s.salesFree, 23));
    rows.push_back("");
    rows.push_back("Přijatá zdanitelná plnění (Nákup)  základ     daň"_win.str());
    // Purchases use narrower fields and end at columns 41 and 49, to the left of the sales
    // figures.
    rows.push_back(in + basic + RateText(5) + Amount(s.purchaseBase5, 11) +
                   Amount(s.purchaseVat5, 8));
    rows.push_back(in + reduced + RateText(4) + Amount(s.purchaseBase4, 11) +
                   Amount(s.purchaseVat4, 8));
    rows.push_back(in + free + Amount(s.purchaseFree, 15));
    rows.push_back(
        in +
        (printout ? "   nákup celkem bez daně  "_win.str() : "nákup celkem bez daně  "_win.str()) +
        Amount(s.purchaseBase5 + s.purchaseBase4 + s.purchaseFree, 15));
    rows.push_back("");
    rows.push_back("Výpočet daňové povinnosti"_win.str());
    // Output VAT ends at column 57 under the sales VAT, the deduction at 49 under the purchase
    // VAT.
    rows.push_back(
        in +
        (printout ? "   Daň na výstupu         "_win.str() : "Daň na výstupu         "_win.str()) +
        Amount(s.salesVat4 + s.salesVat5, 31));
    rows.push_back(
        in +
        (printout ? "   Odpočet daně           "_win.str() : "Odpočet daně           "_win.str()) +
        Amount(s.purchaseVat4 + s.purchaseVat5, 23));
    // A negative liability is shown as an excess deduction with its sign turned, so -350 prints as
    // 350. Zero takes that branch as well.
    if (s.liability > 0)
        rows.push_back(in +
                       (printout ? "   Vlastní daňová povinnost"_win.str()
                                 : "Vlastní daňová povinnost"_win.str()) +
                       Amount(s.liability, 22));
    else
        rows.push_back(in +
                       (printout ? "   Nadměrný odpočet       "_win.str()
                                 : "Nadměrný odpočet       "_win.str()) +
                       Amount(-s.liability, 23));
    rows.push_back("");
    rows.push_back("          Z i s k" + Amount(s.profit, 24));
    rows.push_back("");
    rows.push_back(VatBasePeriodText(start, end));
    return rows;
}

// The dates only make up the period line; the figures are those already in VatSums, so they must
// be the dates of the last ComputeVatBase. If the printer cannot be opened, nothing is printed.
void PrintVatReturnBase(DateNum start, DateNum end) {
    if (!OpenDocumentPrinter(1, "Podklad pro přiznání k DPH"_kam)) return;
    PrintLine("Podklad pro přiznání k DPH"_win);
    PrintLine(RepeatChar('=', 26));
    PrintLine("");
    for (const std::string& row : VatBaseRows(VatSums, start, end, true)) PrintLine(row);
    const std::string excluded = ExcludedMaterialGroups();
    if (!excluded.empty()) {
        PrintLine("");
        PrintLine("Do tabulky nejsou zahrnuty nasledujici polozky:");
        TMSNames names;
        std::size_t from = 0;
        // Takes the list apart at its commas: "12, 15" gives "12" and, once stripped, "15".
        // Running up to and including the length lets a trailing comma produce an empty last item,
        // which is skipped like a group without a name.
        while (from <= excluded.size()) {
            const std::size_t comma = excluded.find(',', from);
            const std::string item = StripChar('B', ' ', excluded.substr(from, comma - from));
            const int group = TextToInt(item);
            if (!item.empty() && names.Exists(group))
                PrintLine("   - " + FileToScreen(StripChar('R', ' ', names.NameOf(group))));
            // Without a further comma the substr above has already taken everything to the end of
            // the text.
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
    }
    ClosePrintOutput();
}

}  // namespace kavlen
