// The builder of the sales-statistics work file.

#include "reports/stock/stat_work.h"

#include <cstring>
#include <memory>

#include "base/condition.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/quality_grades.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "partners/prices/price_list.h"
#include "platform/file_system.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

// Turns the sold lines of the chosen months into records of the open work file. The build goes
// month by month and station letter by station letter, first through the documents and then
// through the invoices' own items, and both ways meet in AddStatLine. That step computes the
// values and passes the record to WriteStatRecord, which shapes its keys to the chosen summing,
// tests the condition and appends it. StatParams, ChartParams and StatWorkFile must be set before
// the build starts. The keys decide which records the later sort can merge.
StatSettings StatParams{};
PieChartParams ChartParams{};
StatRecord* StatConditionRecord = nullptr;
TStdFile* StatWorkFile = nullptr;
std::string SelectedMonthsText;
const std::vector<const void*>* StatConditionFields = nullptr;

bool StatGradesApply() {
    return SeznamJak != nullptr && SeznamJak->Count() > 0 && StatParams.detail == 1 &&
           (StatParams.summing == 0 || StatParams.summing == 3) && StatParams.byMonths == 0;
}

namespace {

// One month of one station letter: the state the steps share.
struct StatBuild {
    int month = 0;
    StatRecord rec{};
    InvoiceHeaderRecord invoice{};
    // Borrowed from AddStationMonth, which owns the file and clears this pointer before closing
    // it.
    TDocumentFile* documents = nullptr;
    int lineGroup = 0;  // material group of the line being written
    bool* stop = nullptr;
};

// The record keeps its content from one line to the next, as the build
// always did: a path that leaves a field unassigned carries the previous one.
StatRecord HeldRecord{};

// Called anew for each line because WriteStatRecord and the summing cases overwrite the group key.
// The partner type has to be assigned first, since summing by regions reads its number from it.
void SetStatPartner(StatBuild& b, std::int32_t partner) {
    const std::string type = PartnerType(partner).substr(0, 6);
    b.rec.partnerType.Assign(StripChar('R', ' ', type));
    b.rec.groupKey = static_cast<std::uint16_t>(partner);
    if (StatParams.summing == 2) b.rec.groupKey = TextToInt(b.rec.partnerType.View());
    if (StatParams.summing == 3) b.rec.groupKey = b.invoice.dealer;
    b.rec.station.Assign(UserLetter);
}

void WriteStatRecord(StatBuild& b) {
    StatRecord& r = b.rec;
    const int summing = StatParams.summing;
    // With totals only, the blank item lets all lines of one group key merge, as the merge
    // compares items too.
    if (StatParams.detail == 1 && (summing == 0 || summing == 2 || summing == 3 || summing == 5)) {
        r.item.Assign(ItemKeyText(EmptyItemKey()));
        r.name.Assign(std::string(30, ' '));
    } else if (summing == 1 && StatParams.detail == 1) {
        // Totals by item move the partner out of the group key and set the key to -1, so sales of
        // one item to different customers fall together; the merge does not compare the partner
        // field.
        r.partner = static_cast<std::int16_t>(r.groupKey & 0xFFFF);
        r.groupKey = -1;
    }
    if (ChartParams.allGoods != 0 && StatParams.byMonths == 1) {
        r.groupKey = 0;
        r.item.Assign(EmptyItemKey());
    }
    // Comes after the blanking above and so overrides it: the item becomes an empty key carrying
    // the two-digit material group, 7 as 07.
    if (StatParams.assortment == 1) {
        std::string key = ItemKeyText(EmptyItemKey());
        OverwriteAt(IntToStrZero(b.lineGroup, 2), key, 20, 1);
        r.item.Assign(key);
        r.name.Assign(MSNames != nullptr ? MSNames->NameOf(b.lineGroup) : std::string());
    }
    // Taken from the item as it now stands, hence after the changes above.
    r.keyPrefix.Assign(
        summing == 1 && StatParams.detail == 1 ? std::string(r.item.View().substr(0, 2)) : "");
    if (summing == 5) r.name.Assign(PadRight(28, r.name.View()).substr(0, 28));
    // The condition's fields point into this copy, so it must be filled before the evaluation. The
    // condition therefore sees the reshaped keys and names, not those of the original line.
    if (StatConditionRecord != nullptr) *StatConditionRecord = r;
    const bool passes = StatConditionFields != nullptr
                            ? EvalConditionFor(ActiveCondition, *StatConditionFields)
                            : EvalActiveCondition();
    if (passes) StatWorkFile->WriteRec(&r);
}

double NetOfLine(const DocumentRecord& line, const InvoiceHeaderRecord& invoice) {
    double net = 0, vat = 0;
    LineNetAndVatWithInvoice(line, invoice, net, vat);
    return net;
}

// Lines are dropped at several points, some after the group and partner are already set in the
// shared record. The later steps assign the keys again, so a dropped line leaves no wrong partner
// behind.
void AddStatLine(StatBuild& b, const DocumentRecord& line) {
    const int summing = StatParams.summing;
    // Negative lines from before 2004 count only when summing by invoices.
    const bool negative = IsPre2004NegativeLine(line);
    if (negative && summing != 5) return;
    if ((line.flags & 0x0004) != 0) return;
    b.lineGroup = LineMaterialGroup(line);
    SetStatPartner(b, line.firm);
    if ((line.flags & kDocCancelled) != 0) return;
    if (IsPackagingItem(b.lineGroup, line.item.View())) return;
    StatRecord& r = b.rec;
    r.warehouse = line.warehouse;
    r.lineWarehouse = line.warehouse;
    if (summing == 4) r.groupKey = line.warehouse;
    const int unit = StatParams.unit;
    // In crowns (unit 0) a dependent line keeps the item and name still held in the record, so its
    // value joins the item of the line before it. The other units give it its own item.
    if (unit >= 1 || (line.flags & kDocDependentLine) == 0) {
        r.item.Assign(ItemKeyText(line.item.View()).substr(0, 20));
        const std::string name = ChartParams.itemIdentification != 0
                                     ? FormatItemCode(line.item.View())
                                     : std::string(line.name.View());
        r.name.Assign(PadRight(30, name).substr(0, 30));
    }
    const std::string warehouse = WarehouseNumberText(line.warehouse);
    r.grade = 1;
    if (StatGradesApply())
        r.grade = static_cast<std::uint8_t>(QualityGradeOf(
            *SeznamJak, line.warehouse, CardMaterialGroupOf(line.item.View(), warehouse)));
    if (summing == 5) {
        if (negative) {
            // Such a line is keyed by its invoice number, right-aligned in ten places with 00000
            // behind it, under partner and group key 0.
            r.item.Assign(PadLeft(10, std::to_string(line.invoiceNumber)) + "00000");
            r.partner = 0;
            r.groupKey = 0;
        } else {
            r.partner = b.invoice.partner;
            r.groupKey = b.invoice.number;
        }
    }
    // The record is reused from line to line and each unit fills only some of these fields, so
    // without the clearing an earlier line's amounts would be added again.
    r.value = r.weight = r.purchaseValue = r.saleValue = r.quantity = r.cumulative = r.discount =
        0.0L;
    const long double quantity = LineStockQuantity(line);
    r.value = quantity;
    switch (unit) {
        case 0:
            r.purchaseValue = RoundMoney(quantity * line.unitPrice);
            r.quantity = quantity;
            r.value = NetOfLine(line, b.invoice);
            // The discount is part of the merge key. It stays 0 unless the report is by discounts,
            // so that lines with different discounts can merge; 1250 in the line becomes 12.50.
            if (StatParams.byDiscounts == 1) r.discount = RoundMoney(line.discount / 100.0L);
            break;
        case 2: {
            const double net = NetOfLine(line, b.invoice);
            r.saleValue = net;
            r.cumulative = net;
            r.quantity = quantity;
            // Outside the working month a line counts in the cumulation but not in the month's
            // value. With March as the working month, 500 sold in January and 200 in March merge
            // to a cumulative 700 and a sale value of 200.
            if (StatParams.byMonths == 0 && b.month != WorkingPeriod.Month) {
                r.value = 0.0L;
                r.saleValue = 0.0L;
            }
            break;
        }
        case 3: {
            r.saleValue = NetOfLine(line, b.invoice);
            OpenPriceList(warehouse);
            // Without a price list, or without the item in it, the price stays 0 and so does the
            // list value.
            long double priceA = 0;
            if (PriceListFile != nullptr && PriceListFile->ReadItem(ItemKeyText(line.item.View())))
                priceA = PriceListFile->Record.prices[0];
            r.cumulative = priceA * quantity;
            break;
        }
        default:
            break;
    }
    // Month 0 lets the lines of different months merge.
    r.month = static_cast<std::uint16_t>(StatParams.byMonths == 1 ? b.month : 0);
    WriteStatRecord(b);
}

// The day stands in the hundreds: 1503 is day 15, month 3. The year is that of the working period.
DateNum DateOfDayMonth(int dayMonth) {
    const int day = dayMonth / 100, month = dayMonth % 100;
    return DateTextToNum(
        IntToStrZero(day, 2) + "." + IntToStrZero(month, 2) + "." + WorkingPeriod.YearText2,
        kDateShort);
}

void AddDocument(StatBuild& b, TSeznamFAK* invoices) {
    TDocumentFile& f = *b.documents;
    const DocumentRecord header = f.Rec;
    const bool invoiced =
        SeznamDP != nullptr && SeznamDP->HasCharacteristic(header.movementType, 4);
    if (StatParams.summing == 5 && !(invoiced && header.invoiceNumber != 0)) return;
    if (StatisticsLeaveOutType59() && header.movementType == 59) return;
    // A document without an invoice, or whose invoice is not in the list, is computed with this
    // blank header and the configured rate mask, not with the invoice of the document before.
    b.invoice = InvoiceHeaderRecord{};
    b.invoice.rateMask = static_cast<std::uint8_t>(Ks3ParConfig.discountVatKindBits);
    if (header.invoiceNumber != 0 && invoices != nullptr) {
        const int index = invoices->IndexOfNumber(header.invoiceNumber);
        if (index >= 0) invoices->ReadHeader(index, b.invoice);
    }
    b.rec.date = static_cast<std::uint16_t>(DateOfDayMonth(header.dayMonth));
    b.rec.movementType = header.movementType;
    b.rec.groupKey = header.firm;
    b.rec.document = header.number;
    b.rec.grade = 1;
    f.ForEachRecordOfDocument(f.HeaderRecordNo, [&b](std::int32_t, const DocumentRecord& record) {
        AddStatLine(b, record);
        return true;
    });
}

// Follows the chain of own items through the document file, from the invoice's first item along
// documentLink to -1 or a number outside the file.
void AddInvoiceItems(StatBuild& b) {
    SetStatPartner(b, b.invoice.partner);
    b.rec.document = b.invoice.number;
    // Own items carry the invoice's date of issue and their own movement type.
    b.rec.date = b.invoice.issueDate;
    TDocumentFile& f = *b.documents;
    const std::int32_t count = f.RecordCount();
    std::int32_t n = b.invoice.ownItems;
    std::int32_t visited = 0;
    DocumentRecord item{};
    // The visit counter ends the walk even if the links form a ring.
    while (n != -1 && n >= 0 && n < count && visited++ <= count) {
        f.ReadRecordInto(n, item);
        // Items with accountDal1 from 300000 to 399999 are left out.
        if (item.accountDal1 / 100000 != 3) {
            b.rec.movementType = item.movementType;
            b.rec.date = b.invoice.issueDate;
            AddStatLine(b, item);
        }
        n = item.documentLink;
    }
}

void AddStationMonth(StatBuild& b, const std::string& mm) {
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    if (!FileOrFolderExists(DocumentFileName(mm, WorkingPeriod.YearText2, UserLetter))) return;
    b.rec.station.Assign(UserLetter);
    // A condition on the station is tested once here, before the files are opened, so a failing
    // letter costs no reading. The field list points at the station just assigned.
    if (ConditionUsesField("Stanice"_kam)) {
        const void* fields[] = {&b.rec.station};
        if (!EvalConditionFor(ActiveCondition, fields)) return;
    }
    SetProgressWindowCaption(" Selekce dat : měsíc "_kam.str() + mm + " - " + UserLetter + " ");
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(mm);
    std::unique_ptr<TSeznamFAK> invoices;
    if (FileOrFolderExists(InvoiceFileName(mm))) invoices = std::make_unique<TSeznamFAK>(mm);
    if (documents && documents->OK() && !*b.stop) {
        b.documents = documents.get();
        documents->LoadIndex(1);
        const int count = documents->DocumentCount();
        SetProgressWindowMax(count);
        for (int p = 1; p <= count && !*b.stop; ++p) {
            if (!documents->GoToDocument(p)) continue;
            SetProgressWindowPos(p);
            // Cancelled in the progress window: the selection ends here.
            if (ProgressWindowCancelled()) {
                *b.stop = true;
                break;
            }
            // Without the list of movement types no document is taken, but the invoices' own items
            // below still are.
            const int type = documents->Rec.movementType;
            if (SeznamDP != nullptr &&
                (SeznamDP->HasCharacteristic(type, 4) || SeznamDP->HasCharacteristic(type, 5)))
                AddDocument(b, invoices.get());
        }
        // The second pass needs the document file still open, because the own items are stored
        // there; the header read into b.invoice also serves AddStatLine.
        if (invoices && !*b.stop) {
            SetProgressWindowMax(invoices->Count());
            for (int i = 0; i < invoices->Count() && !*b.stop; ++i) {
                invoices->ReadHeader(i, b.invoice);
                if (b.invoice.number == 0 || IsAdvanceOrProForma(b.invoice)) continue;
                SetProgressWindowPos(i + 1);
                if (ProgressWindowCancelled()) {
                    *b.stop = true;
                    break;
                }
                AddInvoiceItems(b);
            }
        }
        b.documents = nullptr;
    }
    invoices.reset();
    if (documents) documents->Done();
}

}  // namespace

void BuildStatWorkFile(bool& stop) {
    stop = false;
    SelectedMonthsText.clear();
    StatBuild b;
    b.rec = HeldRecord;
    b.stop = &stop;
    for (int m = 1; m <= 12; ++m) {
        // Bit 0 stands for January, so a mask of 5 selects months 1 and 3.
        if ((StatParams.months & (1u << (m - 1))) == 0 || stop) continue;
        b.month = m;
        AppendLimited(", " + std::to_string(m), SelectedMonthsText, 120);
        const std::string mm = IntToStrZero(m, 2);
        ForEachStationLetter([&] {
            if (!stop) AddStationMonth(b, mm);
        });
    }
    // Kept for the next build, which starts from the fields this one left.
    HeldRecord = b.rec;
    // Each month was added with a leading comma and blank; the first pair is cut off, leaving "1,
    // 3".
    if (!SelectedMonthsText.empty()) SelectedMonthsText.erase(0, 2);
}

}  // namespace kavlen
