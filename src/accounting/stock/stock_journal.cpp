/*
 * Prints the month's stock journal and its variants: price differences, the reduced journal and
 * the cancelled lines. An entry function fills the global settings first, because the report's
 * constructor, the sort and the printing read them. The report then filters document records into
 * a work file, sorts them and writes them back, merging neighbours with the same accounts in the
 * reduced journal. Printing reads that file through one record buffer, to which the work file, the
 * break fields and the print condition are also bound. Group footers add price differences and
 * totals.
 */
#include "accounting/stock/stock_journal.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

#include "base/condition.h"
#include "base/files/file_helpers.h"
#include "base/files/library_twins.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/real_line_text.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/line_append.h"
#include "base/text/text_routines.h"
#include "base/text_block_file.h"
#include "codelists/own_lists/movement_types.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/report_print_dialog.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"

namespace kavlen {

// Shared by the heads, the sort order, the filters and the footers. Each entry function resets it
// to defaults first, so no choice survives from an earlier run, and it must not change while a
// report runs.
JournalSettings Journal;

namespace {

// Without a loaded list of movement types this gives 0, which matches none of the characteristics
// tested below.
int CharacteristicOf(int type) {
    return SeznamDP ? SeznamDP->CharacteristicOf(type) : 0;
}

std::string Account6(std::int32_t account) {
    return IntToStrZero(account, 6);
}

// Heads of the columns when KAVLEN.RES has none; laid out for the line below
// as the text blocks are (18 characters at position 10 are dropped).
std::string DefaultHeadA() {
    return "          " + Spaces(18) +
           "         číslo                           fakturovaná"_kam.str();
}
// Kind 1 ("F", "J") shows the firm, the centre and the order number where
// kind 0 shows plant, centre, performance, machine and plot.
std::string DefaultHeadB(int kind) {
    // Both variants are 27 characters wide (15 + 6 + 6 and 6 + 15 + 6), so the columns to their
    // right start at the same place for either kind. JournalHeads counts on this when it cuts the
    // reduced caption.
    const std::string cost =
        kind == 0 ? PadRight(15, " ZV/STR VYK STR") + PadLeft(6, "zak.") + PadLeft(6, "parc.")
                  : PadLeft(6, "firma") + PadRight(15, "    STR     obj.") + PadLeft(6, "zak.");
    return "DP doklad " + Spaces(18) + PadLeft(7, "datum") + " " + PadLeft(11, "faktura") + " " +
           cost + PadLeft(10, "množství"_kam.str()) + PadLeft(11, "cena") +
           PadLeft(12, "částka"_kam.str()) + PadRight(15, "      MD/DAL");
}

struct Heads {
    std::string a, b;
};

// Builds both head lines by edits that depend on their order: positions are counted from the ends
// for the reduced cut and the account columns, and from the start for the item heading and longer
// document numbers. Moving a step shifts the positions that the later ones use.
Heads JournalHeads(bool reduced) {
    const int kind = AccountingKind();
    Heads h{DefaultHeadA(), DefaultHeadB(kind)};
    if (FileFound(ProgramDirectory + "KAVLEN.RES")) {
        TResKavlen texts;
        ReadStockJournalTitle(texts, kind, h.a, 132);
        ReadStockJournalCaption(texts, kind, h.b, 132);
    }
    // Erasing from index 9 leaves one blank after "DP doklad". The built-in caption shrinks from
    // 123 to 105 characters.
    for (std::string* head : {&h.a, &h.b})
        if (head->size() > 9) head->erase(9, 18);
    // The heads are in the file code page, as the report prints them.
    const std::string itemHeading = ScreenToFile(ItemCodeHeading());
    h.a = Spaces(static_cast<int>(itemHeading.size()) + 1) + h.a;
    if (reduced) {
        // The last 27 characters are the amount (12) and the accounts (15). For kind 0 the cut
        // takes one blank, the 27 cost characters, quantity (10) and price (11), which is 49; kind
        // 1 keeps the blank and the six-character firm, which leaves 42. The built-in caption ends
        // at 67 characters either way: 105 - 49 + 11 or 105 - 42 + 4.
        const std::size_t n = kind == 0 ? 49 : 42;
        if (h.b.size() >= 27 + n)
            h.b.replace(h.b.size() - 27 - n, n, kind == 0 ? "      firma" : "    ");
        h.a = PadLeft(static_cast<int>(h.b.size()), "MD1   DAL1 ");
    } else {
        h.b.insert(std::min<std::size_t>(10, h.b.size()), " " + itemHeading);
    }
    // The last 15 characters are the account columns, which this mode does not print. A shorter
    // head becomes empty.
    if (ParamValues.kofOnlyMode)
        for (std::string* head : {&h.a, &h.b})
            head->resize(head->size() > 15 ? head->size() - 15 : 0);
    // The heads are laid out for six-digit document numbers. With eight digits two blanks go in,
    // in the caption right after "DP", so the later columns move along with the number.
    const int extra = std::max(DocumentNumberLength() - 6, 0);
    h.a = Spaces(extra) + h.a;
    h.b.insert(std::min<std::size_t>(2, h.b.size()), Spaces(extra));
    for (std::string* head : {&h.a, &h.b})
        if (head->size() > 132) head->resize(132);
    return h;
}

// The journal's records as the sort takes them, each with the text that
// orders records of one movement type: the item key as shown (by items, by
// jobs) or the material group (the reduced journal), made once per record
// rather than at every comparison.
struct JournalSortItem {
    DocumentRecord record;
    std::uint8_t textLength;
    char text[23];  // the item key as shown has 15 characters at most

    std::string_view Text() const { return {text, textLength}; }
};
static_assert(offsetof(JournalSortItem, record) == 0, "the record is the item's first bytes");

// Whether the sort order needs the text; without it the sort takes the
// records alone (the item's first bytes).
bool JournalSortsByText() {
    return Journal.byJobs || Journal.byItems || Journal.mode == 2;
}

// The text is cut to 23 bytes and stored without a terminator, so it must be read through Text().
// Items and jobs take precedence over the reduced journal's material group, as they do in the
// comparison.
void TakeSortText(JournalSortItem& item) {
    std::string text;
    if (Journal.byJobs || Journal.byItems)
        text = ItemKeyText(item.record.item.View());
    else if (Journal.mode == 2)
        text = LineMaterialGroupText(item.record);
    item.textLength = static_cast<std::uint8_t>(std::min(text.size(), sizeof item.text));
    std::memcpy(item.text, text.data(), item.textLength);
}

// The journal's sort orders.
bool JournalByJobsLess(const JournalSortItem& x, const JournalSortItem& y) {
    const DocumentRecord& a = x.record;
    const DocumentRecord& b = y.record;
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    if (a.job != b.job) return a.job < b.job;
    if (a.movementType != b.movementType) return a.movementType < b.movementType;
    return x.Text() < y.Text();
}

// When JournalSortsByText is false the sort holds bare records and the text bytes do not exist.
// The branches that read Text() here must therefore stay within the cases that function names.
// Warehouse and movement type come first to match the two outer break fields; otherwise a group
// would be split into several.
bool JournalLess(const JournalSortItem& x, const JournalSortItem& y) {
    const DocumentRecord& a = x.record;
    const DocumentRecord& b = y.record;
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    if (a.movementType != b.movementType) return a.movementType < b.movementType;
    if (Journal.byItems) return x.Text() < y.Text();
    if (Journal.mode == 2 && Journal.byFirm && a.firm != b.firm) return a.firm < b.firm;
    if (a.number != b.number) return a.number < b.number;
    if (Journal.mode == 2) return x.Text() < y.Text();
    return a.ordinal < b.ordinal;
}

// Warehouse, movement type and document number belong to the test, so merging never crosses a
// document, even where the accounts agree.
bool SameAccounts(const DocumentRecord& a, const DocumentRecord& b) {
    return a.warehouse == b.warehouse && a.movementType == b.movementType && a.number == b.number &&
           a.accountMd1 == b.accountMd1 && a.accountDal1 == b.accountDal1 &&
           a.accountMd2 == b.accountMd2 && a.accountDal2 == b.accountDal2;
}

// Units 1 to 30 are named in the parameter record; a higher one by its number.
std::string UnitName(int unit) {
    // Unit 45, for example, prints as "MJ 45"; the limit also keeps the index within the named
    // units.
    if (unit <= 30) return ParamRecord().unitNames[unit].Str();
    return "MJ " + IntToStrPlain(unit);
}

double SaleValue(const DocumentRecord& r) {
    return RoundMoney(r.quantity.ToDouble() * r.salePrice.ToDouble());
}

}  // namespace

TStockJournalReport::TStockJournalReport(int scope, bool itemized)
    : TDataReport(ReportPeriodHeading(), ReportVersionText(), 0, 63, " ", "", "", ""),
      Scope(scope),
      Itemized(itemized) {
    const Heads heads = JournalHeads(Reduced());
    // The caption's length depends on the accounting kind, the item heading and the mode, so the
    // width of rules and right-aligned totals is taken from it.
    Width = static_cast<std::int32_t>(heads.b.size());
    ColumnHeads = {heads.a, heads.b};
    itemHeading_ = static_cast<int>(ItemCodeHeading().size());
    byUnit_ = JournalUnitTotals();
    // Binds the work file to Rec: a plain work_.Write() stores whatever Rec holds at that moment.
    work_.Init(&Rec, sizeof Rec);
    SetUpBreaks();
}

TStockJournalReport::~TStockJournalReport() {
    work_.Done();
}

// Fields are added from the outermost group inwards, while levels count from the innermost. The
// full journal has document 1, invoice 2, type 3 and warehouse 4. The reduced one inserts the
// firm, giving document 1, invoice 2, firm 3, type 4 and warehouse 5. By jobs there are just job 1
// and warehouse 2. The footers test these levels, so a field added here moves them.
void TStockJournalReport::SetUpBreaks() {
    const auto documentWidth = static_cast<std::uint8_t>(DocumentNumberLength());
    AddBreakField('L', 5, &Rec.warehouse);
    if (Journal.byJobs) {
        AddBreakField('I', 4, &Rec.job);
    } else {
        AddBreakField('B', 2, &Rec.movementType);
        if (Reduced()) AddBreakField('I', 4, &Rec.firm);
        AddBreakField('L', 10, &Rec.invoiceNumber);
        AddBreakField('L', documentWidth, &Rec.number);
    }
    AddSumField('R', 10, QuantityDecimals(), &Quantity);
    AddSumField('R', 12, 2, &Rec.amount);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport&) { GroupHeader(); };
    group->FooterRoutine = [this](TLineReport&) { GroupFooter(); };
    SetGroup(std::move(group));
}

int TStockJournalReport::WarehouseLevel() const {
    return BreakCount();
}
// By jobs there is no type group, and 0 matches no level because levels start at 1.
int TStockJournalReport::TypeLevel() const {
    return Journal.byJobs ? 0 : BreakCount() - 1;
}

// ---------------------------------------------------------------- gathering

void TStockJournalReport::AddJournalRecord(const DocumentRecord& record) {
    DocumentRecord copy = record;
    // Works on a copy, so clearing the plant leaves the caller's record as it was.
    if (GlobalSettings.intrastatRecords) copy.costPlant = 0;
    bool taken = (copy.flags & kDocMovement) != 0;
    // The price difference report takes movement types of characteristic 1 or 3 alone.
    if (taken && Journal.mode == 1) {
        const int c = CharacteristicOf(copy.movementType);
        taken = c == 1 || c == 3;
    }
    // A group number of 0 means that none is configured. Without that test, lines whose material
    // group is 0 would be dropped.
    if (taken && (Ks3ParConfig.activitiesGroup != 0 || Ks3ParConfig.reportsGroup != 0)) {
        const int group = LineMaterialGroup(copy);
        if ((Ks3ParConfig.activitiesGroup != 0 && group == Ks3ParConfig.activitiesGroup) ||
            (Ks3ParConfig.reportsGroup != 0 && group == Ks3ParConfig.reportsGroup))
            taken = false;
    }
    if (copy.movementType == kMovementSecondUnitDefinition) taken = false;
    const bool cancelled = (copy.flags & kDocCancelled) != 0;
    // Selects opposite sets: by documents, cancelled lines are dropped; otherwise the cancelled
    // ones are all that is kept.
    if (ByDocuments ? cancelled : !cancelled) taken = false;
    // The condition's fields are bound to Rec, so the record has to be there before the condition
    // is evaluated.
    Rec = copy;
    if (!taken || !EvalActiveCondition()) return;
    if (collected_ != nullptr)
        collected_->Write(Rec);
    else
        work_.Write();
}

// By documents, the walk also hands over the receiving record of a transfer, which is filtered as
// a line of its own. The other way reads the file record by record, without the walk, for the list
// of cancelled lines.
void TStockJournalReport::CollectJournalRecords(TDocumentFile& file) {
    if (ByDocuments) {
        SetProgressMax(file.DocumentCount());
        DocumentWalk walk;
        walk.documentStart = [](int position, const DocumentRecord&) { ReportProgress(position); };
        walk.record = [this](DocumentRecord& r, const DocumentRecord* receiving) {
            AddJournalRecord(r);
            if (receiving) AddJournalRecord(*receiving);
        };
        WalkDocumentFile(file, walk);
        return;
    }
    const std::int32_t records = file.RecordCount();
    SetProgressMax(records);
    RecordRunReader<DocumentRecord> reader(file);
    DocumentRecord r{};
    for (std::int32_t n = 0; n < records; ++n) {
        reader.Read(n, r);
        AddJournalRecord(r);
    }
}

// Runs in three stages over one work file: gather, sort, write back. The file is read in full into
// the sort before the output stage empties it, so the same file serves as source and result.
void TStockJournalReport::PrepareData() {
    work_.Rewrite();
    {
        RecordRunWriter<DocumentRecord> out(work_, 0);
        collected_ = &out;
        // Clears the pointer to the local writer however the block is left, an exception included.
        // It is declared after the writer and so destroyed before it.
        struct Gathered {
            TStockJournalReport* report;
            ~Gathered() { report->collected_ = nullptr; }
        } gathered{this};
        // The letters' registries load without windows of their own: the
        // report's progress window counts their documents.
        QuietRegistryLoads quiet;
        ForEachMonthDocumentFile(Scope,
                                 [this](TDocumentFile& file) { CollectJournalRecords(file); });
        // Buffered records must reach the file before its size is taken as the count for the sort.
        out.Flush();
    }
    const std::int32_t count = work_.FileSize();
    const bool reduced = Reduced();
    const bool byText = JournalSortsByText();
    const std::int32_t rc = SortRecords(
        byText ? sizeof(JournalSortItem) : sizeof(DocumentRecord),
        [&] {
            RecordRunReader<DocumentRecord> in(work_);
            JournalSortItem item{};
            for (std::int32_t i = 0; i < count; ++i) {
                in.Read(i, Rec);
                item.record = Rec;
                // The text is made here, once per record, and only when the sort item has room for
                // it.
                if (byText) TakeSortText(item);
                SortPut(&item);
            }
        },
        [&] {
            // By now the sort holds the records, so the work file can be emptied and filled again
            // in sorted order.
            work_.Rewrite();
            RecordRunWriter<DocumentRecord> out(work_, 0);
            std::int32_t previousDocument = 0, previousInvoice = 0;
            DocumentRecord held{};
            JournalSortItem item{};
            while (!SortEnd()) {
                SortGet(&item);
                DocumentRecord& next = item.record;
                // Only the first of neighbouring records with the same document and invoice keeps
                // the invoiced price. Of three such lines the first shows it and the other two
                // carry 0, so the sum is not repeated on each line.
                if (next.number == previousDocument && next.invoiceNumber == previousInvoice) {
                    next.invoicedPrice = 0.0;
                } else {
                    previousDocument = next.number;
                    previousInvoice = next.invoiceNumber;
                }
                if (!reduced) {
                    Rec = next;
                    out.Write(Rec);
                    continue;
                }
                // Adds to the held record while the accounts stay the same, with quantity now
                // carrying the sale value. Lines of 2 and 1 pieces at sale price 60 with amounts
                // 100 and 50 become one record with amount 150 and quantity 120 + 60 = 180. Only
                // neighbours merge, so accounts that return after a different pair start a new
                // line.
                if (SameAccounts(held, next)) {
                    held.amount = held.amount.ToDouble() + next.amount.ToDouble();
                    held.quantity = held.quantity.ToDouble() + SaleValue(next);
                    continue;
                }
                // Movement type 0 marks the holder as still empty, so the zeroed start record is
                // not written.
                if (held.movementType != 0) {
                    Rec = held;
                    out.Write(Rec);
                }
                held = next;
                held.quantity = SaleValue(next);
            }
            // The last merged record has no successor to push it out. With no input the holder is
            // still empty and nothing is written.
            if (reduced && held.movementType != 0) {
                Rec = held;
                out.Write(Rec);
            }
            out.Flush();
        },
        [](const void* a, const void* b) {
            const auto& x = *static_cast<const JournalSortItem*>(a);
            const auto& y = *static_cast<const JournalSortItem*>(b);
            return Journal.byJobs ? JournalByJobsLess(x, y) : JournalLess(x, y);
        });
    if (rc != kSortOk) FatalError(WorkFileSortErrorText(rc));
    // Counted again, since merging may have left fewer records than were gathered.
    count_ = work_.FileSize();
    next_ = 0;
    printed_ = std::make_unique<RecordRunReader<DocumentRecord>>(work_);
}

void TStockJournalReport::ReadRecord() {
    printed_->Read(next_++, Rec);
    // The merged quantity is already a sale value, so a price of 1 keeps quantity times price
    // correct. For the merged example, 180 * 1 - 150 gives a margin of 30 where the second account
    // line prints it.
    if (Reduced()) {
        Quantity = Rec.quantity;
        Rec.salePrice = 1.0;
    } else {
        Quantity = LineStockQuantity(Rec);
    }
}

bool TStockJournalReport::AtEnd() {
    return next_ >= count_;
}
std::int32_t TStockJournalReport::RecordCount() {
    return count_;
}

// ---------------------------------------------------------------- printing

void TStockJournalReport::PageHeader() {
    const std::string titles[] = {"D E N Í K   Z Á S O B"_kam.str(),
                                  "C E N O V É   R O Z D Í L Y"_kam.str(),
                                  "D E N Í K   Z Á S O B   -   redukovaný"_kam.str(),
                                  "D E N Í K   Z Á S O B   -   zrušené položky"_kam.str()};
    // The warehouse of the group on the page: a page that a footer begins
    // belongs to the group it closes, whose value the break field still holds.
    std::string warehouse = IntToStrZero(GroupWarehouse(), 5);
    // Warehouse 1005 becomes "01005" and then "01/005"; with accounting kind 1 the first three
    // characters go and "005" remains.
    warehouse.insert(2, "/");
    // One plant: the warehouse is named by its centre.
    if (AccountingKind() == 1) warehouse = warehouse.substr(3);
    // The mode comes from four flag bits and may reach 15, so it is clamped to the four titles.
    ReportName = titles[std::clamp(Journal.mode, 0, 3)] + "   sklad " + warehouse;
    TDataReport::PageHeader();
}

// Reads the warehouse from the bytes saved by the outermost break field. While fewer than four
// bytes are saved there, the current record's value is used.
std::int32_t TStockJournalReport::GroupWarehouse() const {
    if (BreakFields.empty() || BreakFields[0].saved.size() < sizeof(std::int32_t))
        return Rec.warehouse;
    std::int32_t warehouse = 0;
    std::memcpy(&warehouse, BreakFields[0].saved.data(), sizeof warehouse);
    return warehouse;
}

void TStockJournalReport::PrintRecord() {
    // Comes before the test for itemized printing, because the difference totals are needed even
    // when the lines themselves are not printed.
    difference_.Add(Rec);
    if (!Itemized) return;
    const int type = Rec.movementType;
    const int c = CharacteristicOf(type);
    const bool invoiceLike = c == 1 || c == 3 || c == 4 || c == 5 ||
                             type == kMovementUnpairedCentreReceipt ||
                             type == kMovementUnpairedCentreIssue;
    std::int32_t invoice = Rec.invoiceNumber;
    // With characteristic 5 the last digit is dropped, so 12345 prints as 1234.
    if (c == 5) invoice /= 10;
    if (!invoiceLike && SeznamDP && SeznamDP->HasHeaderField(type, 2)) invoice = Rec.headerValue;
    std::string& line = line_;
    line.clear();
    AppendIntWidth(line, type, 2);
    AppendIntWidth(line, Rec.number, DocumentNumberLength() + 1);
    if (!Reduced()) {
        line += ' ';
        line += FormatItemCode(Rec.item.View());
    }
    // A value of 1503 gives 15.03, and the full stop added next completes the day and month.
    AppendRealText(line, Rec.dayMonth / 100.0L, 7, 2);
    line += '.';
    AppendIntWidth(line, invoice, 11);
    line += ' ';
    const int kind = AccountingKind();
    // Fills six characters in both cases, so lines without a firm keep the columns after it in
    // place.
    const auto appendFirm = [&] {
        if (invoiceLike)
            AppendIntWidth(line, Rec.firm, 6);
        else
            AppendSpaces(line, 6);
    };
    if (kind == 1) appendFirm();
    if (Reduced()) {
        AppendSpaces(line, 4);
        if (kind == 0) appendFirm();
    } else {
        AppendCostPart(line, c);
        AppendIntWidth(line, Rec.job, 6);
        if (kind == 0) {
            if (SeznamDP && SeznamDP->HasLineField(type, 64))
                AppendIntWidth(line, Rec.plotOrCategory, 6);
            else
                AppendSpaces(line, 6);
        }
        AppendRealText(line, Quantity, 10, QuantityDecimals());
        AppendRealText(line, Rec.unitPrice, 11, StockPriceDecimals());
    }
    AppendRealText(line, Rec.amount, 12, 2);
    // Two blanks, six digits, a slash and six digits make 15 characters, the same width that
    // JournalHeads cuts from the heads in this mode.
    if (!ParamValues.kofOnlyMode) {
        line += "  ";
        AppendIntZero(line, Rec.accountMd1, 6);
        line += '/';
        AppendIntZero(line, Rec.accountDal1, 6);
    }
    PrintLine(line);
    // A firm that hands over its invoices alone prints no accounts.
    if (!ParamValues.kofOnlyMode && Rec.accountMd2 != 0 && Rec.accountDal2 != 0) {
        std::string second;
        // With characteristic 8 the second pair shows the margin, sale value less the line's
        // amount, ahead of its accounts. Other types print the accounts alone.
        if (c == 8)
            second =
                RealToStr(Quantity.ToDouble() * Rec.salePrice.ToDouble() - Rec.amount.ToDouble(),
                          12, 2) +
                "  ";
        second += Account6(Rec.accountMd2) + "/" + Account6(Rec.accountDal2);
        PrintLine(PadLeft(Width, second));
    }
    // The range test guards the array index. The totals gather until the movement type's footer
    // prints and clears them.
    if (Rec.unit >= 1 && Rec.unit <= 99) unitTotals_[Rec.unit] += Rec.quantity.ToDouble();
}

// Each branch fills 15 characters: 12 + 3, 3 + 3 + 9, or 2 + 1 + 3 + 4 + 5. A change to one width
// moves the job, quantity and amount columns of those lines alone.
void TStockJournalReport::AppendCostPart(std::string& line, int c) const {
    if (c == 1 || c == 3) {
        AppendRealText(line, Rec.invoicedPrice, 12, 2);
        AppendSpaces(line, 3);
        return;
    }
    if (AccountingKind() == 1) {
        AppendSpaces(line, 3);
        AppendIntZero(line, Rec.costCentre, 3);
        AppendIntWidth(line, Rec.inventoryNumber, 9);
        return;
    }
    AppendIntZero(line, Rec.costPlant, 2);
    line += '/';
    AppendIntZero(line, Rec.costCentre, 3);
    AppendIntWidth(line, Rec.performance, 4);
    AppendIntWidth(line, Rec.machine, 5);
}

// Takes field numbers counted from 1 at the outermost field, not levels; a number outside the
// range adds nothing.
void TStockJournalReport::AppendBreakField(std::string& line, int n) const {
    if (n >= 1 && n <= BreakCount())
        BreakFields[static_cast<std::size_t>(n - 1)].AppendFormatted(line);
}

void TStockJournalReport::GroupHeader() {
    // The first warehouse stays on the page already begun; later ones start a new page.
    if (Level() == WarehouseLevel() && RecordsProcessed > 0) NewPage();
}

std::string TStockJournalReport::Totals(int level, bool withQuantity) const {
    auto* self = const_cast<TStockJournalReport*>(this);
    const std::string amount = RealToStr(self->SumValue(2, level), 12, 2);
    if (!withQuantity) return amount;
    // The blanks stand for the columns before the quantity, widened by the item heading, and the
    // 11 after it for the unit price, which has no total.
    return Spaces(17) + Spaces(itemHeading_ + 1) +
           RealToStr(self->SumValue(1, level), 10, QuantityDecimals()) + Spaces(11) + amount;
}

// Runs once for each closing level, innermost first by number: price difference at document level,
// then firm, job, type and warehouse. By jobs, or when not itemized, it leaves before the type and
// warehouse totals.
void TStockJournalReport::GroupFooter() {
    const int level = Level();
    const bool reduced = Reduced();
    // These are field numbers from the outermost field inwards, the reverse of the level count, so
    // the type is field 2 in both the full and the reduced journal.
    const int documentField = BreakCount(), invoiceField = BreakCount() - 1, typeField = 2;
    // The record buffer already holds the next group's first record: the
    // closing group's movement type is the saved break value.
    const std::vector<std::uint8_t>& savedType =
        BreakFields[static_cast<std::size_t>(typeField - 1)].saved;
    const int closingType =
        Journal.byJobs ? Rec.movementType : (savedType.empty() ? 0 : savedType[0]);
    // The difference belongs to a document, so it is printed only when the sort keeps a document's
    // lines together. By items or by jobs they are scattered.
    if (level == 1 && !Journal.byJobs && !Journal.byItems &&
        difference_.IsPending(std::numeric_limits<std::int32_t>::max())) {
        const TPriceDifference& d = difference_;
        totalDifference_ += d.difference;
        std::string& line = line_;
        line.clear();
        AppendBreakField(line, typeField);
        line += ' ';
        AppendBreakField(line, documentField);
        if (reduced) {
            AppendSpaces(line, 9);
            AppendBreakField(line, invoiceField);
            AppendSpaces(line, 11);
        } else {
            line += " cenový rozdíl"_kam.str();
            // With number width L and heading width h, the invoice ends at 2 + 1 + L + 14 + (h -
            // 4) + 10 = L + h + 23. An item line whose code is as wide as the heading ends its
            // invoice there too: 2 + (L + 1) + 1 + h + 8 + 11.
            AppendSpaces(line, std::max(itemHeading_ - 4, 0));
            AppendBreakField(line, invoiceField);
            const bool kind0 = AccountingKind() == 0;
            if (d.debit2 != 0 && d.credit2 != 0 && kind0) {
                line += ' ';
                line += IntToStrZero(GroupWarehouse(), 5).substr(0, 2);
                line += '/';
                AppendIntZero(line, d.centre, 3);
                line += ' ';
                AppendIntWidth(line, d.performanceOrJob, 3);
                AppendSpaces(line, 8);
            } else if (d.debit2 != 0 && d.credit2 != 0) {
                AppendSpaces(line, 10);
                AppendIntWidth(line, d.centre, 3);
                AppendSpaces(line, 11);
                AppendIntWidth(line, d.performanceOrJob, 4);
            } else {
                AppendSpaces(line, kind0 ? 19 : 28);
            }
            // Invoice and amount are 49 characters apart in each case. Kind 0 uses 19 for the cost
            // part or its blanks and then 30; the other kind uses 28 and then 21. This puts the
            // difference under the amounts.
            AppendSpaces(line, kind0 ? 9 + 21 : 21);
        }
        AppendRealText(line, d.difference, 12, 2);
        // Without the account columns the difference ends the line, whole.
        const bool accounts = !ParamValues.kofOnlyMode;
        if (accounts) line += "  ";
        if (accounts && d.debit1 != 0 && d.credit1 != 0) {
            AppendIntZero(line, d.debit1, 6);
            line += '/';
            AppendIntZero(line, d.credit1, 6);
            line += "  ";
        }
        PrintLine(line);
        if (accounts && d.debit2 != 0 && d.credit2 != 0)
            PrintLine(PadLeft(Width, Account6(d.debit2) + "/" + Account6(d.credit2)));
    }
    // In the reduced journal level 3 is the firm.
    if (reduced && Journal.byFirm && level == 3 && SeznamDP &&
        SeznamDP->HasHeaderField(closingType, 1)) {
        PrintLine(RepeatChar('-', Width));
        // Stops 15 characters short of the full width to leave the account columns free, so the
        // firm's sum stands in the amount column.
        const int width = ParamValues.kofOnlyMode ? Width : Width - 15;
        PrintLine(
            PadLeft(width, FormatBreakField(3) + "    " + RealToStr(SumValue(2, level), 12, 2)));
        PrintLine("");
    }
    if (Journal.byJobs && level == 1) {
        PrintLine(RepeatChar('-', Width));
        PrintLine("");
    }
    if (Journal.byJobs || !Itemized) return;
    if (level == TypeLevel()) {
        PrintLine(RepeatChar('=', Width));
        std::string name = SeznamDP ? SeznamDP->NameOf(closingType) : std::string();
        PrintLine(FormatBreakField(typeField) + "   " + PadRight(30, name).substr(0, 30) + "    " +
                  Spaces(std::max(DocumentNumberLength() - 6, 0)) + Totals(level, !reduced));
        // Quantities in different units have no meaningful common sum, so for characteristic 6 a
        // line per unit follows the type's total. Units whose total is zero are skipped.
        if (!reduced && byUnit_ && CharacteristicOf(closingType) == 6) {
            for (int unit = 1; unit <= 99; ++unit) {
                if (IsZeroAmount(unitTotals_[unit])) continue;
                std::string unitName = UnitName(unit);
                PrintLine(Spaces(itemHeading_ + 57) + RealToStr(unitTotals_[unit], 10, 2) + " " +
                          StripChar('L', ' ', unitName));
            }
        }
        PrintLine("");
        // Cleared at the end of each type, whether or not the units were printed, so the next type
        // starts from zero.
        for (double& total : unitTotals_) total = 0;
    }
    if (level == WarehouseLevel()) {
        PrintLine(RepeatChar('=', Width));
        std::string text = Totals(level, !reduced) + Spaces(15);
        if (static_cast<std::int32_t>(text.size()) > Width)
            text.resize(static_cast<std::size_t>(Width));
        PrintLine(PadLeft(Width, text));
    }
}

void TStockJournalReport::PrintTotals() {
    // One level above the outermost break field holds the sums of the whole report.
    const int level = BreakCount() + 1;
    std::string text =
        RealToStr(SumValue(2, level), 12, 2) + (ParamValues.kofOnlyMode ? "" : Spaces(15));
    if (!Reduced())
        text = RealToStr(SumValue(1, level), 10, QuantityDecimals()) + Spaces(11) + text;
    PrintLine("");
    PrintLine(RepeatChar('=', Width));
    // A price difference report without itemized lines prints just the total of the differences,
    // since the amount total would refer to lines that are not shown.
    const bool shortDifferences = Journal.mode == 1 && !Itemized;
    if (!shortDifferences) PrintLine(PadLeft(Width, text));
    if (Journal.mode != 1) return;
    PrintLine("");
    std::string total = PadLeft(
        Width, RealToStr(totalDifference_, 12, 2) + (ParamValues.kofOnlyMode ? "" : Spaces(15)));
    const std::string label = "Cenový rozdíl CELKEM"_kam.str();
    // Writes the label over the leading blanks without changing the line's length. The minimum
    // keeps the replacement within a line shorter than the label.
    total.replace(0, std::min(label.size(), total.size()),
                  label.substr(0, std::min(label.size(), total.size())));
    PrintLine(total);
}

// ---------------------------------------------------------------- entries

namespace {

// The condition fields are bound to the Rec of this report object. Moving the pointer leaves the
// object where it is, so the bindings stay valid while PrintReport runs.
void RunJournal(std::unique_ptr<TStockJournalReport> report, std::string_view caption) {
    CondFieldList fields = BuildDocumentConditionFields(report->Rec);
    PrintReport(caption, std::move(fields), std::move(report), 30);
}

}  // namespace

// The low four bits give the mode, 0x80 sorts by items and 0x40 by jobs. Flags 0x81, for example,
// mean price differences sorted by items. The settings must be complete before the report is
// constructed, since its constructor chooses the break fields from them.
void PrintStockJournalReport(int flags, bool itemized, int scope) {
    Journal = JournalSettings{};
    Journal.mode = flags & 0x0F;
    Journal.byItems = (flags & 0x80) != 0;
    Journal.byJobs = (flags & 0x40) != 0;
    RunJournal(std::make_unique<TStockJournalReport>(scope, itemized),
               Journal.mode == 0 ? "Deník Kavlen"_kam.str() : "Cenové rozdíly"_kam.str());
}

void PrintReducedJournal(bool byFirm) {
    Journal = JournalSettings{};
    Journal.mode = 2;
    Journal.byFirm = byFirm;
    RunJournal(std::make_unique<TStockJournalReport>(2, true),
               "Deník Kavlen - redukovaný"_kam.str());
}

void PrintCancelledStockLines() {
    Journal = JournalSettings{};
    Journal.mode = 3;
    Journal.byItems = true;
    auto report = std::make_unique<TStockJournalReport>(2, true);
    // Turns the filter round to cancelled lines and makes gathering read the raw records. It is
    // set after construction but before the run, in time for PrepareData.
    report->ByDocuments = false;
    RunJournal(std::move(report), "Deník Kavlen - zrušené položky"_kam.str());
}

}  // namespace kavlen
