// The purchase and sales recapitulations and the goods turnover.

#include "windows/reports/sales/purchase_sales_recap.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/condition.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "reports/sales/report_work_sort.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Builds recapitulations of purchases and sales from the documents and invoices of chosen months,
// and a goods turnover that sets stock card balances beside purchases and sales. The entry
// routines at the end run a month dialog, keep the choices in one shared run record and hand a
// report to the print dialog. The report's PrepareData filters lines into a work file, sorts it
// and opens it for reading; printing then pulls records back one by one. Rec is the single buffer
// for both phases: the condition, break and sum fields point into it, so it must be filled before
// a line is tested, written or summed.
std::string RecapTitle(int kind) {
    switch (kind) {
        case 1:
            return "Nákupy dle dodavatelů"_kam.str();
        case 2:
            return "Prodeje dle odběratelů"_kam.str();
        case 3:
            return "Prodeje dle dealerů"_kam.str();
        case 4:
            return "Prodej zboží v pořizovací ceně"_kam.str();
        case 5:
            return "Prodané zboží nemající výdejku"_kam.str();
        default:
            return "Nákupy a prodeje dle odběratelů"_kam.str();
    }
}

// ------------------------------------------------------------ month dialogs

TMesiceProdejDlg::TMesiceProdejDlg(std::string_view caption, int workingMonth)
    : TMesiceDlg(true, caption, workingMonth) {
    Polozky = new TdvrCheckBoxes(this);
    Polozky->setObjectName(QStringLiteral("Polozky"));
    Polozky->setTitle(ScreenToQString("Vybírat položky:"_win));
    // The order of the entries is the bit order of lineSources: bit 0, 1 and 2 are tested in
    // ProcessLine against the line flags 0x0001, 0x0002 and 0x0080. Reordering the list would
    // change which lines each box selects.
    Polozky->SetItemList("skladové položky z výdejky;položky z faktury;práce na prodejce"_win);
    Polozky->setGeometry(16, Mesice->y() + Mesice->height() + 8, 281, Polozky->height());
    resize(width(), Polozky->y() + Polozky->height() + 56);
}

TMesiceOdbytDlg::TMesiceOdbytDlg(std::string_view caption, int workingMonth)
    : TMesiceDlg(true, caption, workingMonth) {
    Vydeje = new TdvrCheckBoxes(this);
    Vydeje->setObjectName(QStringLiteral("Vydeje"));
    Vydeje->setTitle(ScreenToQString("Výdeje:"_win));
    // Box 0 becomes bit 0 of run.issues (sales) and box 1 bit 1 (consumption), as WalkDocuments
    // tests them.
    Vydeje->SetItemList("prodej;spotřeba"_win);
    Vydeje->setGeometry(16, Mesice->y() + Mesice->height() + 8, 135, Vydeje->height());
    Sloupec = new TRadioButtons(this);
    Sloupec->setObjectName(QStringLiteral("Sloupec"));
    Sloupec->setTitle(ScreenToQString("Sloupec:"));
    // RunGoodsTurnover takes index 1 as the saldo column, so the order of the two captions
    // matters.
    Sloupec->SetItemList("Zůstatek;Saldo"_win);
    Sloupec->move(162, Vydeje->y());
    // The two controls stand side by side, so the taller one decides the height of the dialog.
    resize(width(),
           std::max(Vydeje->y() + Vydeje->height(), Sloupec->y() + Sloupec->height()) + 56);
}

// ------------------------------------------------------------ the report

namespace {

long double L(const Real48& r) {
    return static_cast<long double>(r);
}
// The sum is formed in long double and narrowed once when stored, so the addition itself does not
// work in the short Real48 format.
void Add(Real48& to, const Real48& from) {
    to = static_cast<double>(L(to) + L(from));
}

// The length of this heading becomes the report's Width, to which sums are right-aligned and rules
// drawn. A change of columns here must be matched in PrintRecord and SumsText.
std::string RecapHead(const RecapRun& run) {
    std::string h = std::string(run.kind == 3 ? "dealer  sklad  " : "firma   sklad  ") +
                    ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading());
    h = h.substr(0, 140);
    // This is the one combination with VAT and gross columns. GroupFooter and PrintTotals repeat
    // the same test, and all three must agree or the sums lose their headings.
    const bool kind2Summary = run.kind == 2 && run.variant == 1;
    if (!kind2Summary)
        h += "  datum  DP " + ScreenToFile(DocumentNumberHeading()) +
             "  zak.     faktura    cena/j.";
    h += "   množství    základ-Kč"_kam.str();
    if (kind2Summary) h += "       DPH-Kč     tržba-Kč";
    return h;
}

// The first two keys must be the break fields of the constructor, in the same order: warehouse for
// kind 4 and partner otherwise, then item. With another order one group would fall apart into
// several with partial sums.
bool RecapLess(const PurchaseSalesRecapRecord& a, const PurchaseSalesRecapRecord& b, int kind) {
    const std::int32_t pa = kind == 4 ? a.warehouse : a.partner,
                       pb = kind == 4 ? b.warehouse : b.partner;
    if (pa != pb) return pa < pb;
    if (a.item.View() != b.item.View()) return a.item.View() < b.item.View();
    // The date is a DDMM number, so the month is compared before the day: 3101 (31 January) has
    // month 1 and comes before 102 (1 February) with month 2.
    if (a.date % 100 != b.date % 100) return a.date % 100 < b.date % 100;
    if (a.date / 100 != b.date / 100) return a.date / 100 < b.date / 100;
    if (a.document != b.document) return a.document < b.document;
    return a.invoice < b.invoice;
}

bool TurnoverLess(const PurchaseSalesRecapRecord& a, const PurchaseSalesRecapRecord& b) {
    if (a.item.View() != b.item.View()) return a.item.View() < b.item.View();
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    // Read as a signed byte, the marker 255 of a stock card record is -1 and sorts before the 0 of
    // document lines. The merge in the turnover therefore meets the card first and keeps its
    // balance, name, unit and limits.
    return static_cast<std::int8_t>(a.marker) < static_cast<std::int8_t>(b.marker);
}

bool HasCharacteristic(int type, int value) {
    // Without a loaded list of movement types no type has any characteristic, so the callers take
    // the line or document as not matching.
    return SeznamDP != nullptr && SeznamDP->HasCharacteristic(type, value);
}

// The turnover's purchase pair: types 1 to 49 are purchases, the rest issues.
void SplitPurchase(PurchaseSalesRecapRecord& r) {
    // Sales and consumption arrive negated from ProcessLine, and the second branch turns them
    // back: a sale of 5 for 100 is stored as -5 and -100 and leaves here as 5 and 100. The routine
    // is not repeatable, as a second call would flip the sign again or clear the purchase pair.
    if (r.movementType >= 1 && r.movementType <= 49) {
        r.purchaseQuantity = r.quantity;
        r.purchaseValue = r.net;
        r.quantity = 0.0;
        r.net = 0.0;
    } else {
        r.purchaseQuantity = 0.0;
        r.purchaseValue = 0.0;
        r.quantity = static_cast<double>(-L(r.quantity));
        r.net = static_cast<double>(-L(r.net));
    }
}

}  // namespace

// The order of the AddSumField calls gives the sums their numbers: 1 net, 2 quantity, 3 VAT, 4
// gross. SumsText asks for them by these numbers. Break and sum fields hold addresses inside Rec,
// so Rec must stay in place for the life of the report.
TRecapReport::TRecapReport(const RecapRun& run) : TRecapReport(run, false) {
    AddBreakField(run_.kind == 4 ? 'L' : 'I', 5,
                  run_.kind == 4 ? static_cast<const void*>(&Rec.warehouse) : &Rec.partner);
    AddBreakField('S', 15, &Rec.item);
    AddSumField('R', 13, 2, &Rec.net);
    AddSumField('R', 11, QuantityDecimals(), &Rec.quantity);
    AddSumField('R', 13, 2, &Rec.vat);
    AddSumField('R', 13, 2, &Rec.gross);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

// Shared by both reports. The turnover passes no width and no heading because its own constructor
// sets them later, together with its own break and sum fields; the work file is opened here for
// records of exactly the size of Rec.
TRecapReport::TRecapReport(const RecapRun& run, bool turnover)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  turnover ? 0 : static_cast<std::int32_t>(RecapHead(run).size()), 63,
                  RecapTitle(run.kind), turnover ? "" : RecapHead(run), "", ""),
      run_(run) {
    work_.Init(&Rec, sizeof Rec);
}

TRecapReport::~TRecapReport() {
    work_.Done();
}

void TRecapReport::ProcessLine(const DocumentRecord& line, const InvoiceHeaderRecord& invoice) {
    const std::uint16_t sources = run_.lineSources;
    // A flag drops the line only when its own source was not chosen, and a line with none of the
    // three flags passes. With sources 5 (bits 0 and 2), lines flagged 0x0002 are left out.
    if ((line.flags & 0x0001) != 0 && (sources & 1) == 0) return;
    if ((line.flags & 0x0002) != 0 && (sources & 2) == 0) return;
    if ((line.flags & 0x0080) != 0 && (sources & 4) == 0) return;
    if ((line.flags & kDocCancelled) != 0) return;
    const int group = LineMaterialGroup(line);
    if (IsPackagingItem(group, line.item.View()) || IsPre2004NegativeLine(line)) return;
    PurchaseSalesRecapRecord& r = Rec;
    r.marker = 0;
    r.warehouse = line.warehouse;
    r.invoice = line.invoiceNumber;
    r.movementType = line.movementType;
    r.document = line.number;
    // A line without its date takes its invoice's; without an invoice read
    // (a purchase, whose months load no invoice list) that is day number 0,
    // and the line sorts and prints as 1 January.
    if (line.dayMonth != 0) {
        r.date = line.dayMonth;
    } else {
        const DateParts d = DecodeDateNum(invoice.issueDate);
        // Builds the same DDMM form as dayMonth: 5 March becomes 5 * 100 + 3 = 503.
        r.date = d.day * 100 + d.month;
    }
    // The key is cut to the 15 characters of the item break field, so sorting and group changes
    // compare the same text.
    r.item.Assign(ItemKeyText(line.item.View()).substr(0, 15));
    r.materialGroup = group;
    r.name.Assign(line.name.View());
    r.vatCode = line.vatRateCode;
    r.job = line.job;
    const long double quantity = LineStockQuantity(line);
    r.quantity = static_cast<double>(quantity);
    r.vat = 0.0;
    r.purchaseQuantity = 0.0;
    r.purchaseValue = 0.0;
    const bool consumption = HasCharacteristic(line.movementType, 6);
    // Receipts, consumption and the whole of kind 4 are valued at the line's unit price and carry
    // no VAT, so gross equals net. Other lines take their sale value and VAT through the invoice.
    if (IsReceiptMovement(line.movementType) || run_.kind == 4 || consumption) {
        r.unitPrice = line.unitPrice;
        long double value = L(line.unitPrice) * quantity;
        long double q = quantity;
        // Type 6 counts by value only. The value was computed above from the full quantity, so 10
        // pieces at 2 add 20 to the value and 0 to the quantity.
        if (line.movementType == 6) q = 0;
        // Consumption gets the opposite sign, as sales do in kind 6, so that SplitPurchase can
        // restore both alike.
        if (consumption) {
            q = -q;
            value = -value;
        }
        r.quantity = static_cast<double>(q);
        r.net = static_cast<double>(value);
        r.gross = static_cast<double>(value);
    } else {
        r.unitPrice = line.salePrice;
        double net = 0, vat = 0;
        LineNetAndVatWithInvoice(line, invoice, net, vat);
        r.net = net;
        r.vat = vat;
        r.gross = net + vat;
        // The price shown is the one really achieved, from the net value: 300 for 4 pieces gives
        // 75. With zero quantity the line's sale price stays and the division is avoided.
        if (quantity != 0) r.unitPrice = RoundMoney(net / quantity);
        // Kind 6 holds purchases and sales in one set of fields, told apart by sign: purchases
        // stay as they are and sales become negative.
        if (run_.kind == 6) {
            r.quantity = static_cast<double>(-quantity);
            r.net = -net;
            r.vat = -vat;
            r.gross = -(net + vat);
        }
    }
    // Variant 1 of kind 6 keeps only lines flagged 0x0001 and splits them at once. The turnover
    // runs as variant 2 and leaves the split to its merge, so no record is split twice.
    if (run_.kind == 6 && run_.variant == 1) {
        if ((line.flags & 0x0001) == 0) return;
        SplitPurchase(r);
    }
    // The turnover tests a line with just its item and warehouse, because the purchase and sale
    // quantities offered in its condition are complete only after the lines have been merged.
    if (onlyItemAndWarehouse_) {
        const void* fields[] = {&Rec.item, &Rec.warehouse};
        if (!EvalConditionFor(ActiveCondition, fields)) return;
    } else if (!EvalActiveCondition()) {
        return;
    }
    // While Collect runs, records go through its buffered writer; mixing direct writes in would
    // disturb the order and position of the buffered ones.
    if (collected_ != nullptr)
        collected_->Write(Rec);
    else
        work_.WriteRec(&Rec);
}

void TRecapReport::ProcessDocument(TDocumentFile& documents, std::int32_t first,
                                   const InvoiceHeaderRecord& invoice) {
    documents.ForEachRecordOfDocument(first, [&](std::int32_t, const DocumentRecord& line) {
        // Kind 5 takes only the lines flagged 0x0080 from a document; the other kinds pass all
        // lines on to ProcessLine.
        if (run_.kind != 5 || (line.flags & 0x0080) != 0) ProcessLine(line, invoice);
        return true;
    });
}

// Reads the items an invoice holds itself. Documents linked to an invoice are followed only for
// kind 3, the one kind for which CollectStationMonth does not call WalkDocuments; following them
// for other kinds would count their lines twice.
void TRecapReport::WalkInvoices(TDocumentFile& documents, TSeznamFAK& invoices) {
    documents.LoadIndex(1);
    SetProgressMax(invoices.Count());
    const std::int32_t count = documents.RecordCount();
    TSeznamFAK::HeaderRunReader headers = invoices.HeaderRun();
    for (int i = 0; i < invoices.Count(); ++i) {
        InvoiceHeaderRecord h{};
        invoices.ReadHeader(i, h, headers);
        ReportProgress(i + 1);
        if (h.number == 0 || IsAdvanceOrProForma(h)) continue;
        Rec.partner = h.partner;
        if (run_.kind == 3 && h.dealer > 0) {
            for (std::int32_t number : h.links) {
                // Link slots of zero or less name no document, and a linked number not found in
                // this month's file is passed over.
                if (number <= 0) continue;
                DocumentRecord header{};
                if (!documents.ReadDocumentHeader(number, header)) continue;
                const std::int32_t first = documents.FindDocument(number);
                if (first < 0) continue;
                // The dealer takes the place of the firm in the partner field, so sorting, breaks
                // and sums work unchanged for kind 3.
                Rec.partner = h.dealer;
                ProcessDocument(documents, first, h);
            }
            Rec.partner = h.dealer;
        }
        // The invoice's own items form a chain in the document file: ownItems is the record number
        // of the first, documentLink leads to the next and -1 ends it.
        std::int32_t n = h.ownItems;
        DocumentRecord item{};
        std::int32_t visited = 0;
        while (n != -1) {
            // Guards against a damaged chain. A link outside the file must not be read, and more
            // steps than the file has records means the chain runs in a circle: with 100 records,
            // step 101 must have met one of them again. Lines already taken stay in the work file.
            if (n < 0 || n >= count || ++visited > count) {
                ShowErrorBox("Faktura: "_kam.str() + PadLeft(6, std::to_string(h.number)) +
                             "\rpoložka mimo soubor"_kam.str());
                break;
            }
            documents.ReadRecordInto(n, item);
            // Integer division leaves the leading digit of a six-digit account, so items with
            // accountDal1 from 300000 to 399999 are left out.
            if (item.accountDal1 / 100000 != 3) {
                const std::int32_t partner = Rec.partner;
                ProcessLine(item, h);
                Rec.partner = partner;
            }
            n = item.documentLink;
        }
    }
}

// Takes whole documents by the characteristics of their movement type. The invoice list may be
// null, as it is for kind 1, and the lines are then valued without an invoice header.
void TRecapReport::WalkDocuments(TDocumentFile& documents, TSeznamFAK* invoices) {
    documents.LoadIndex(1);
    const int count = documents.DocumentCount();
    SetProgressMax(count);
    for (int p = 1; p <= count; ++p) {
        if (!documents.GoToDocument(p)) continue;
        ReportProgress(p);
        const DocumentRecord header = documents.Rec;
        const int type = header.movementType;
        const bool purchase =
            HasCharacteristic(type, 1) || HasCharacteristic(type, 2) || HasCharacteristic(type, 9);
        const bool sale = HasCharacteristic(type, 4) || HasCharacteristic(type, 5);
        bool taken = false;
        switch (run_.kind) {
            case 1:
                taken = purchase;
                break;
            case 2:
            case 4:
                taken = sale;
                break;
            case 5:
                taken = HasCharacteristic(type, 5);
                break;
            case 6:
                // Bit 0 of issues admits sales and bit 1 consumption, while receipts come in
                // regardless of both. Receipt types 40 to 43 are kept out of the turnover.
                taken = (IsReceiptMovement(type) && (type < 40 || type > 43)) ||
                        (HasCharacteristic(type, 6) && (run_.issues & 2) != 0) ||
                        (sale && (run_.issues & 1) != 0);
                break;
            default:
                break;
        }
        if (!taken) continue;
        InvoiceHeaderRecord invoice{};
        // A document without an invoice, or whose number is not in the month's list, keeps this
        // blank header. The rate mask from the settings is filled in because
        // LineNetAndVatWithInvoice receives the header in either case.
        invoice.rateMask = static_cast<std::uint8_t>(Ks3ParConfig.discountVatKindBits);
        if (header.invoiceNumber != 0 && invoices != nullptr) {
            const int index = invoices->IndexOfNumber(header.invoiceNumber);
            if (index >= 0) invoices->ReadHeader(index, invoice);
        }
        Rec.partner = header.firm;
        ProcessDocument(documents, documents.HeaderRecordNo, invoice);
    }
}

// Handles one month of the current station letter. A month whose document file cannot be opened,
// or which has no invoice file, is skipped silently, even for kind 1, which does not read the
// invoices.
void TRecapReport::CollectStationMonth(int month) {
    const std::string mm = IntToStrZero(month, 2);
    SetProgressWindowCaption("Selekce dat - "_kam.str() + MonthName(month) + " " + UserLetter);
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(mm);
    if (!documents) return;
    if (!documents->OK() || !FileOrFolderExists(InvoiceFileName(mm))) {
        documents->Done();
        return;
    }
    std::unique_ptr<TSeznamFAK> invoices;
    if (run_.kind != 1) invoices = std::make_unique<TSeznamFAK>(mm);
    // Kind 1 has no invoices to walk and kind 3 reaches its documents through the invoices. The
    // remaining kinds need both walks: one for the items held by invoices, the other for the
    // documents.
    if (run_.kind != 1 && invoices) WalkInvoices(*documents, *invoices);
    if (run_.kind != 3) WalkDocuments(*documents, invoices.get());
    invoices.reset();
    documents->Done();
}

// Gathers the chosen months of the station letters into the work file and puts the months into the
// report name. Writing starts at the current end of the file, so the card records the turnover has
// already stored there are kept.
void TRecapReport::Collect(bool onlyItemAndWarehouse) {
    onlyItemAndWarehouse_ = onlyItemAndWarehouse;
    // The work file is this run's own: the records go to it in runs.
    RecordRunWriter<PurchaseSalesRecapRecord> out(work_, work_.FileSize());
    // The pointer leads to a local writer and must be cleared before the return, or a later
    // ProcessLine would write through a dead object.
    collected_ = &out;
    std::string monthsText;
    for (int m = 1; m <= 12 && !ReportPrintAborted; ++m) {
        // Bit 0 is January: the set 0b101 reads months 01 and 03 and gives the text "01, 03".
        if ((run_.months & (1u << (m - 1))) == 0) continue;
        monthsText += ", " + IntToStrZero(m, 2);
        ForEachStationLetter([&] {
            if (!ReportPrintAborted) CollectStationMonth(m);
        });
    }
    // Records still in the writer's buffer must reach the work file before its size is taken for
    // the sort.
    out.Flush();
    collected_ = nullptr;
    if (!monthsText.empty()) monthsText.erase(0, 2);
    // All twelve months make 12 * 4 - 2 = 46 characters, so the cut at 48 loses none of them.
    SetReportName(RecapTitle(run_.kind) + " v měsíci "_kam.str() + monthsText.substr(0, 48));
}

void TRecapReport::PrepareData() {
    Rec = PurchaseSalesRecapRecord{};
    Collect(false);
    const int kind = run_.kind;
    std::int32_t count = work_.FileSize();
    const std::int32_t rc = SortWorkFile<PurchaseSalesRecapRecord>(
        work_, count, [kind](const PurchaseSalesRecapRecord& a, const PurchaseSalesRecapRecord& b) {
            return RecapLess(a, b, kind);
        });
    // A failed sort does not stop the routine; StartReading sees DataFailed and sets the count to
    // 0, so AtEnd is true at once and nothing unsorted is printed.
    DataFailed = !SortedWorkFileReady(work_, rc);
    StartReading();
}

// Must follow the sort, as the reader and the count are taken from the work file in its final
// state.
void TRecapReport::StartReading() {
    printed_ = std::make_unique<RecordRunReader<PurchaseSalesRecapRecord>>(work_);
    printNext_ = 0;
    printCount_ = DataFailed ? 0 : work_.FileSize();
}
// Does not check the end itself, so AtEnd must be asked first. The turnover calls this directly
// and then adjusts Rec.
void TRecapReport::ReadWorkRecord() {
    printed_->Read(printNext_++, Rec);
}
void TRecapReport::ReadRecord() {
    ReadWorkRecord();
}
bool TRecapReport::AtEnd() {
    return printNext_ >= printCount_;
}
std::int32_t TRecapReport::RecordCount() {
    return work_.FileSize();
}

void TRecapReport::PrintRecord() {
    // Name and price are kept for the item footer. A group ends when a record with another key has
    // been read, so by then Rec can already belong to the next item.
    keptName_ = std::string(Rec.name.View());
    keptPrice_ = Rec.unitPrice;
    if (run_.variant != 2) return;
    // The date prints as a decimal number: 1503 / 100 gives 15.03, to which the full stop is
    // added.
    PrintLine(PadLeft(5, std::to_string(Rec.partner)) + "  " + WarehouseDisplayText(Rec.warehouse) +
              "  " + FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " +
              ItemNameField(Rec.name.View()) + RealToStr(Rec.date / 100.0L, 7, 2) + ". " +
              IntToStrZero(Rec.movementType, 2) +
              PadLeft(DocumentNumberLength() + 1, std::to_string(Rec.document)) +
              PadLeft(6, std::to_string(Rec.job)) + PadLeft(12, std::to_string(Rec.invoice)) +
              RealToStr(Rec.unitPrice, 11, StockPriceDecimals()) +
              RealToStr(Rec.quantity, 11, QuantityDecimals()) + RealToStr(Rec.net, 13, 2));
    // Counted for GroupFooter, which prints an item sum only when there was more than one line to
    // add up.
    ++detailLines_;
}

// Prints quantity before net, although net is sum 1 and quantity sum 2, to follow the columns of
// the heading. The flag adds VAT and gross for the summary of kind 2.
std::string TRecapReport::SumsText(int level, bool all) {
    std::string s = RealToStr(SumValue(2, level), 11, QuantityDecimals()) +
                    RealToStr(SumValue(1, level), 13, 2);
    if (all) s += RealToStr(SumValue(3, level), 13, 2) + RealToStr(SumValue(4, level), 13, 2);
    return s;
}

void TRecapReport::GroupHeader(TLineReport& report) {
    // Level 1 is the item, the inner break; any other level here is the firm, dealer or warehouse.
    if (report.Level() == 1) {
        detailLines_ = 0;
        return;
    }
    if (run_.kind == 4) {
        // Each warehouse starts a new page, except that the first group stays on the page already
        // begun.
        if (!FirstRecordPending) NewPage();
        return;
    }
    const std::string rule(static_cast<std::size_t>(Width), '-');
    PrintLine("");
    PrintLine(rule);
    PrintLine(PadLeft(5, std::to_string(Rec.partner)) + "  " + PartnerName(Rec.partner));
    PrintLine(rule);
}

void TRecapReport::GroupFooter(TLineReport& report) {
    const int level = report.Level();
    const bool kind2Summary = run_.kind == 2 && run_.variant == 1;
    // The item comes from the stored break value, not from Rec, for the same reason as the kept
    // name.
    const std::string item = FormatItemCode(ItemKeyFromText(BreakFields[1].Format()));
    if (level == 1) {
        if (run_.variant == 1) {
            // The "0" put before the number makes a blank break value convert to 0, where
            // std::stoi would throw on empty text. The conversion is decimal, so "0123" is still
            // 123.
            std::string left =
                std::string(7, ' ') +
                (run_.kind == 4 ? WarehouseDisplayText(
                                      std::stoi("0" + StripChar('B', ' ', BreakFields[0].Format())))
                                : std::string(6, ' ')) +
                "  " + item + " " + keptName_ +
                (run_.kind == 4 ? RealToStr(keptPrice_, 11, StockPriceDecimals())
                                : std::string(11, ' '));
            const std::string sums = SumsText(level, kind2Summary);
            // The sums are aligned to the right edge in the room left over; a left part longer
            // than Width gives a room of 0, not a negative one.
            PrintLine(left +
                      PadLeft(std::max<int>(Width - static_cast<int>(left.size()), 0), sums));
        } else if (detailLines_ > 1) {
            std::string line = PadLeft(Width, SumsText(level, false));
            const std::string label =
                BreakFields[0].Format() + std::string(10, ' ') + item + " " + keptName_;
            // The label is laid over the blank left side of the line without changing its length,
            // so the sums keep their columns.
            line.replace(0, std::min(label.size(), line.size()), label.substr(0, line.size()));
            if (run_.kind == 4) {
                const std::string w = WarehouseDisplayText(
                    std::stoi("0" + StripChar('B', ' ', BreakFields[0].Format())));
                // Kind 4 shows the warehouse in its own column from position 7, where the label
                // has only blanks, and only if it fits into the line.
                if (line.size() > 7 + w.size()) line.replace(7, w.size(), w);
            }
            PrintLine(line);
        }
        return;
    }
    PrintLine(std::string(static_cast<std::size_t>(Width), '-'));
    PrintLine(PadLeft(Width, SumsText(level, kind2Summary)));
}

void TRecapReport::PrintTotals() {
    PrintLine("");
    PrintLine(std::string(static_cast<std::size_t>(Width), '='));
    // The level above the last break field holds the sums of the whole report.
    PrintLine(PadLeft(Width, SumsText(BreakCount() + 1, run_.kind == 2 && run_.variant == 1)));
}

// ------------------------------------------------------------ goods turnover

namespace {

// Returns the lower heading line and gives the upper one through the parameter. The lower line's
// length becomes the report's Width, so both must match the columns of PrintRecord.
std::string TurnoverLower(bool saldo, std::string& upper) {
    std::string lower = " sklad " + ScreenToFile(ItemCodeHeading()) + " ";
    // With the VAT rate the name gets 30 characters and "  DPH" 5, together the 35 to which
    // PrintRecord cuts the name column.
    lower += TurnoverRecapWithVatRate() ? PadRight(30, "n á z e v"_kam.str()) + "  DPH"
                                        : ScreenToFile(ItemNameHeading());
    lower += "   měrná j."_kam.str();
    lower += "  množství      koruny  množství      koruny  množství      koruny"_kam.str();
    upper =
        PadLeft(static_cast<int>(lower.size()),
                (saldo ? " -------- saldo ------"_kam.str() : " ------ zůstatek -----"_kam.str()) +
                    " ------- nákup ------- ------ prodej -------"_kam.str());
    // Added only after the upper line was aligned to the shorter text, so that its three captions
    // stay above the amount columns and not above the limits.
    if (!TurnoverRecapWithVatRate() && !saldo) lower += "    minimum    maximum";
    return lower;
}

}  // namespace

TTurnoverReport::TTurnoverReport(const RecapRun& run) : TRecapReport(run, true) {
    // Kind 6 makes ProcessLine negate sales, and variant 2 keeps it from splitting them early. The
    // run record was copied by the base class, so the caller's one is not changed.
    run_.kind = 6;
    run_.variant = 2;
    std::string upper;
    const std::string lower = TurnoverLower(run.saldo, upper);
    ColumnHeads = {upper, lower};
    Width = static_cast<std::int32_t>(lower.size());
    SetReportName("Obraty zboží"_kam);
    // Item before warehouse, as TurnoverLess sorts. The sums added below are numbered 1 to 6, with
    // the balances last, and PrintTotals relies on these numbers.
    AddBreakField('S', 15, &Rec.item);
    AddBreakField('L', 5, &Rec.warehouse);
    AddSumField('R', 10, 2, &Rec.purchaseQuantity);
    AddSumField('R', 12, 2, &Rec.purchaseValue);
    AddSumField('R', 10, 2, &Rec.quantity);
    AddSumField('R', 12, 2, &Rec.net);
    AddSumField('R', 10, 2, &Rec.balanceQuantity);
    AddSumField('R', 12, 2, &Rec.balanceValue);
    SetGroup(std::make_unique<TReportGroup>(this));
}

// Stores the card balances first, appends the document lines, then sorts both together and merges
// them into one record for each item and warehouse.
void TTurnoverReport::PrepareData() {
    Rec = PurchaseSalesRecapRecord{};
    for (int i = 1; i <= WarehouseCount(); ++i) {
        Rec = PurchaseSalesRecapRecord{};
        Rec.warehouse = WarehouseNumberAt(i);
        const void* warehouseField[] = {&Rec.warehouse};
        // The warehouse is tested by itself before its card file is opened, so excluded warehouses
        // cost no reading. It must already be in Rec, where the condition looks for it.
        if (!EvalConditionFor(ActiveCondition, warehouseField)) continue;
        // A warehouse without cards in the period has no balances to show.
        if (!StockCardFileExists(WarehouseCodeAt(i), WorkingPeriod.MonthText,
                                 WorkingPeriod.YearText2))
            continue;
        std::unique_ptr<TStockCardFile> cards = NewCardFileObject(WarehouseCodeAt(i));
        if (!cards) continue;
        SetProgressWindowCaption("Selekce sklad " + WarehouseCodeAt(i));
        SetProgressMax(cards->TotalRecords());
        int n = 0;
        // A result of 0 means that First found a record. ReadSE then both reads a card and moves
        // on, as the loop has no other step forward.
        if (!cards->First()) {
            while (cards->OK() && !cards->Eof()) {
                StockCardRecord card{};
                cards->ReadSE(&card);
                if (!cards->OK()) break;
                ReportProgress(++n);
                // A card deleted from the file (its active mark off) stays
                // there until the file is reorganised: it is no card of the
                // warehouse any more.
                if (!cards->IsActive(&card)) continue;
                PurchaseSalesRecapRecord& r = Rec;
                r = PurchaseSalesRecapRecord{};
                // Marks a card record, which TurnoverLess places ahead of the document lines of
                // the same item and warehouse.
                r.marker = 255;
                r.warehouse = WarehouseNumberAt(i);
                r.item.Assign(ItemKeyText(card.item.View()).substr(0, 15));
                r.materialGroup = card.materialGroup;
                r.name.Assign(card.name.View());
                r.vatCode = card.vatCode;
                r.unit = card.unit;
                r.balanceQuantity = card.balanceQuantity;
                r.balanceValue = card.balanceValue;
                r.minimum = card.minimumStock;
                r.maximum = card.maximumStock;
                const void* fields[] = {&Rec.item, &Rec.warehouse};
                if (EvalConditionFor(ActiveCondition, fields)) work_.WriteRec(&Rec);
            }
        }
        cards->CloseIS();
    }
    // The turnover offers no choice of line sources, so all three are admitted.
    run_.lineSources = 7;
    Collect(true);
    // Collect has set the title of kind 6 with its months as the report name, so the turnover's
    // own name is put back.
    SetReportName("Obraty zboží"_kam);
    PurchaseSalesRecapRecord pending{};
    bool any = false;
    std::int32_t count = work_.FileSize();
    const std::int32_t rc = SortWorkFile<PurchaseSalesRecapRecord>(
        work_, count, TurnoverLess, [&](PurchaseSalesRecapRecord& r) {
            SplitPurchase(r);
            // Neighbours with the same key are added into pending. A card with balance 7, a
            // purchase of 10 and a sale of 4 end as one record with 7, 10 and 4. Balances are not
            // added, since they come from the card that opened the group.
            if (any && r.warehouse == pending.warehouse && r.item.View() == pending.item.View()) {
                Add(pending.purchaseQuantity, r.purchaseQuantity);
                Add(pending.purchaseValue, r.purchaseValue);
                Add(pending.quantity, r.quantity);
                Add(pending.net, r.net);
                return;
            }
            // A change of key writes out the finished group. Groups with a blank item key are
            // dropped, here and after the sort.
            if (any && !StripChar('B', ' ', pending.item.View()).empty()) work_.WriteRec(&pending);
            pending = r;
            any = true;
        });
    // The last group has no following record to push it out, so without this line it would be
    // missing from the report.
    if (any && !StripChar('B', ' ', pending.item.View()).empty()) work_.WriteRec(&pending);
    DataFailed = !SortedWorkFileReady(work_, rc);
    StartReading();
}

void TTurnoverReport::ReadRecord() {
    ReadWorkRecord();
    // In the saldo form the balance columns show purchases minus sales: 10 bought and 4 sold give
    // 6. This must happen on reading, before the balance sum fields pick up their values from Rec.
    if (run_.saldo) {
        Rec.balanceQuantity = static_cast<double>(L(Rec.purchaseQuantity) - L(Rec.quantity));
        Rec.balanceValue = static_cast<double>(L(Rec.purchaseValue) - L(Rec.net));
    }
}

void TTurnoverReport::PrintRecord() {
    // A zero limit prints as blanks of the same width, so the columns after it do not shift.
    auto limit = [](const Real48& v) {
        return IsZeroAmount(L(v)) ? std::string(11, ' ') : RealToStr(v, 11, 2);
    };
    std::string name = ItemNameField(Rec.name.View());
    if (TurnoverRecapWithVatRate()) {
        // The name beside the item's VAT rate in the working period.
        const long rate = std::lround(CurrentVatRate(Rec.vatCode));
        // The parts add up to 35 characters: 30 of the name, 3 of the rate and 2 for the percent
        // sign. A zero rate leaves its 5 places blank.
        name = PadRight(30, Rec.name.View()).substr(0, 30) +
               (rate == 0 ? std::string(5, ' ') : PadLeft(3, std::to_string(rate)) + " %");
    }
    name = name.substr(0, 35);
    std::string line = WarehouseDisplayText(Rec.warehouse) + " " +
                       FormatItemCode(ItemKeyFromText(Rec.item.View())) + " " + name + " " +
                       UnitOfMeasureName(Rec.unit) + RealToStr(Rec.balanceQuantity, 10, 2) +
                       RealToStr(Rec.balanceValue, 12, 2) + RealToStr(Rec.purchaseQuantity, 10, 2) +
                       RealToStr(Rec.purchaseValue, 12, 2) + RealToStr(Rec.quantity, 10, 2) +
                       RealToStr(Rec.net, 12, 2);
    if (!TurnoverRecapWithVatRate() && !run_.saldo) line += limit(Rec.minimum) + limit(Rec.maximum);
    PrintLine(line);
}

void TTurnoverReport::PrintTotals() {
    const int level = BreakCount() + 1;
    PrintLine("");
    PrintLine(std::string(static_cast<std::size_t>(Width), '='));
    // Sums 5 and 6, the balances, come first, as in the printed lines. The 22 blanks stand for the
    // two limit columns of 11, which have no total.
    PrintLine(PadLeft(
        Width,
        RealToStr(SumValue(5, level), 10, 2) + RealToStr(SumValue(6, level), 12, 2) +
            RealToStr(SumValue(1, level), 10, 2) + RealToStr(SumValue(2, level), 12, 2) +
            RealToStr(SumValue(3, level), 10, 2) + RealToStr(SumValue(4, level), 12, 2) +
            (!TurnoverRecapWithVatRate() && !run_.saldo ? std::string(22, ' ') : std::string())));
}

// ------------------------------------------------------------ entries

namespace {

// Shared by both entries and kept between runs. Each entry must therefore set the fields its
// report depends on; the months of the last run remain until they are chosen again.
RecapRun LastRecap;

// The fields store addresses inside the given record, so it must outlive the list and be the same
// Rec that ProcessLine fills. For kind 3 the partner field is offered as the dealer, whose number
// WalkInvoices puts there.
void OfferRecapFields(CondFieldList& list, PurchaseSalesRecapRecord& r, int kind) {
    auto add = [&list](std::string_view name, char type, const void* data) {
        AppendCondField(list, NewCondField(name, type, data));
    };
    add(kind == 3 ? std::string_view("Dealer") : "Číslo firmy"_kam.view(), 'I', &r.partner);
    AppendCondField(list, NewCondField("Skladová položka"_kam, 'N', r.item));
    add("MS (kategorie)", 'I', &r.materialGroup);
    add("Sklad", 'L', &r.warehouse);
    add("Druh pohybu", 'I', &r.movementType);
    add("Doklad číslo"_kam, 'L', &r.document);
    add("Faktura číslo"_kam, 'L', &r.invoice);
    add("Datum [DDMM]", 'O', &r.date);
    add("Zakázka"_kam, 'I', &r.job);
    add("Množství"_kam, 'R', &r.quantity);
    add("Cena", 'R', &r.unitPrice);
}

}  // namespace

void RunRecapitulation(int kind, int variant) {
    RecapRun& run = LastRecap;
    run.kind = kind;
    run.variant = variant;
    run.issues = 1;
    run.lineSources = 7;
    const int month = WorkingPeriod.Month;
    const std::string title = RecapTitle(kind);
    if (kind == 2 || kind == 3) {
        auto* dialog = new TMesiceProdejDlg(title, month);
        dialog->SetHelpContext(536);
        // Preselects the working month: month 5 gives 1 << 4 = 16. A month outside 1 to 12 gives
        // an empty set, which also avoids a shift by a negative count.
        dialog->SetMonthSet(
            month >= 1 && month <= 12 ? static_cast<std::uint16_t>(1u << (month - 1)) : 0);
        const std::uint8_t sources[2] = {static_cast<std::uint8_t>(run.lineSources), 0};
        dialog->Polozky->SetData(sources);
        const bool ok = dialog->exec() == QDialog::Accepted;
        if (ok) {
            run.months = dialog->MonthSet();
            std::uint8_t chosen[2] = {};
            dialog->Polozky->GetData(chosen);
            // The set comes back as two bytes, the lower one first; the three boxes occupy bits 0
            // to 2 of the first.
            run.lineSources = static_cast<std::uint16_t>(chosen[0] | chosen[1] << 8);
        }
        delete dialog;
        if (!ok) return;
    } else if (!ChooseMonths(run.months, month, kind == 1 ? 538 : 539, title)) {
        return;
    }
    // The open month file and invoice list are given up first, because the report opens the files
    // of each month and station through its own objects.
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    // GroupHeader looks up partner names while printing, so the register is opened before the
    // report runs.
    OpenPartnerRegister();
    // The report is created before the field list, which needs the address of its Rec.
    TRecapReport report(run);
    CondFieldList fields;
    OfferRecapFields(fields, report.Rec, kind);
    RunReportDialog(title, std::move(fields), &report, 18);
}

void RunGoodsTurnover() {
    RecapRun& run = LastRecap;
    const int month = WorkingPeriod.Month;
    auto* dialog = new TMesiceOdbytDlg("Obraty zboží"_kam, month);
    dialog->SetHelpContext(540);
    dialog->SetMonthSet(month >= 1 && month <= 12 ? static_cast<std::uint16_t>(1u << (month - 1))
                                                  : 0);
    // Both bits set: sales and consumption are ticked at the start.
    const std::uint8_t issues[2] = {3, 0};
    dialog->Vydeje->SetData(issues);
    dialog->Sloupec->SetItemIndex(0);
    const bool ok = dialog->exec() == QDialog::Accepted;
    run.months = dialog->MonthSet();
    std::uint8_t chosen[2] = {};
    dialog->Vydeje->GetData(chosen);
    // All choices are read before the dialog is deleted, as its controls go with it.
    const bool saldo = dialog->Sloupec->ItemIndex() == 1;
    delete dialog;
    if (!ok) return;
    run.issues = chosen[0];
    run.saldo = saldo;
    run.lineSources = 7;
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    TTurnoverReport report(run);
    CondFieldList fields;
    PurchaseSalesRecapRecord& r = report.Rec;
    AppendCondField(fields, NewCondField("Skladová položka"_kam, 'S', r.item));
    AppendCondField(fields, NewCondField("MS (kategorie)", 'I', &r.materialGroup));
    AppendCondField(fields, NewCondField("Sazba", 'B', &r.vatCode));
    AppendCondField(fields, NewCondField("Sklad", 'L', &r.warehouse));
    AppendCondField(fields, NewCondField("Množství nákup"_kam, 'R', &r.purchaseQuantity));
    AppendCondField(fields, NewCondField("Množství prodej"_kam, 'R', &r.quantity));
    AppendCondField(fields, NewCondField("Množství zůstatek"_kam, 'R', &r.balanceQuantity));
    RunReportDialog(report.ReportName, std::move(fields), &report, 34);
    // Closes the card file once the dialog and the printing are over, since the card routines were
    // used while the data was prepared.
    CloseCardFile();
}

}  // namespace kavlen
