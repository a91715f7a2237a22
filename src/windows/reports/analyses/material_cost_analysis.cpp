/*
 * Selects document lines that carry a performance, machine or job, and turns them into a cost
 * report or a DBF table of job costs. SelectCostRecords is the common core: it reads the chosen
 * months, fills a work file and sorts it by plant, centre, key and item. CostReport prints that
 * file in groups, while ExportJobCosts writes it out row by row. TRozborDlg collects the
 * parameters, and the chosen list and columns are kept in a reserved block of the parameter
 * record. The key number also serves as the bit number of its column, so the two numberings have
 * to stay in step.
 */
#include "windows/reports/analyses/material_cost_analysis.h"

#include <QCheckBox>
#include <QRadioButton>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/param_record.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/report_print_dialog.h"
#include "reports/analyses/station_month_documents.h"
#include "reports/exports/dbf_export.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/reports/analyses/movement_type_selection.h"

namespace kavlen {

namespace {

constexpr int kOwnProductionCharacteristic = 10;

// A key that is neither performance nor machine is taken as the job. KeyColumns also calls this
// with the column numbers 0 to 2, so the key constants have to match the column bits.
std::int32_t KeyValue(const CostRecord& r, int key) {
    return key == kCostPerformance ? r.performance : key == kCostMachine ? r.machine : r.job;
}

// The same choice as KeyValue, made on the document line before a CostRecord exists. Both have to
// agree, or lines would be filtered by one value and grouped by another.
std::int32_t LineKeyValue(const DocumentRecord& r, int key) {
    return key == kCostPerformance ? r.performance : key == kCostMachine ? r.machine : r.job;
}

int NameLength() {
    return ItemKeyConfig.itemNameLength > 0 ? ItemKeyConfig.itemNameLength : 30;
}

// The months chosen up to the working month.
std::uint16_t MonthsUpToWorking(std::uint16_t months) {
    // Bit 0 stands for January. With working month 3 the mask is (1 << 3) - 1 = 7, so a ticked May
    // (bit 4, value 16) is dropped. Month 0 gives an empty mask and no months at all.
    const int m = std::clamp(WorkingPeriod.Month, 0, 12);
    return static_cast<std::uint16_t>(months & ((1u << m) - 1));
}

// The parameter record names no place for the analysis's settings: they
// follow the feed consumption's selection in the block nothing else uses.
#pragma pack(push, 1)
struct CostSettingsBlock {
    // The short string takes 31 bytes (a length byte and 30 characters), so the columns start at
    // 6367 + 31 = 6398. The layout is stored in the parameter file; moving a field would misread
    // the settings already saved.
    ShortString<30> movementTypes;  // 6367
    std::int16_t columns[3];        // 6398: performance, machine, job
};
#pragma pack(pop)
constexpr std::size_t kCostSettingsAt = 6367;
static_assert(offsetof(TParamRecord, reserved6367) == kCostSettingsAt);
static_assert(sizeof(CostSettingsBlock) <= sizeof(TParamRecord::reserved6367));

// Returns a copy of the bytes in the parameter record. Changing the copy has no effect until
// StoreCostSettings writes it back.
CostSettingsBlock CostSettings() {
    CostSettingsBlock block{};
    std::memcpy(static_cast<void*>(&block), ParamRecord().reserved6367, sizeof block);
    return block;
}

// The printed columns of a key: what was kept for it, always with the key's own.
std::int16_t ColumnsOfKey(int key) {
    // The mask 7 keeps the three column bits and the shift adds the key's own. Stored columns 5
    // with key 1 give 5 | 2 = 7; nothing stored with key 2 gives 4.
    return static_cast<std::int16_t>((StoredCostColumns(key) & 7) | (1 << std::clamp(key, 0, 2)));
}

bool SingleJobKey() {
    return !CostByPerformance();
}

// Hands the mask over as two bytes, low byte first, whatever the byte order of the machine. The
// value 4 becomes the bytes 4 and 0.
void SetMask16(TCheckBoxes* boxes, std::uint16_t value) {
    const std::uint8_t field[2] = {static_cast<std::uint8_t>(value & 0xFF),
                                   static_cast<std::uint8_t>(value >> 8)};
    boxes->SetData(field);
}

// CostRecord keeps the item in its text form, made by ItemKeyText during the selection. Card
// lookup and code formatting need the stored key, so it is converted back here.
std::string StoredItemKey(const CostRecord& r) {
    return ItemKeyFromText(r.item.View());
}

}  // namespace

bool OwnProductionCounted() {
    return OwnProductionCosted();
}

std::string StoredCostSelection() {
    return std::string(CostSettings().movementTypes.View());
}

std::int16_t StoredCostColumns(int key) {
    return CostSettings().columns[std::clamp(key, 0, 2)];
}

// Reads the whole block, changes the list and one key's columns, and writes it back, so the
// columns kept for the other two keys survive. Only memory is changed; the caller holds the lock
// and writes the file.
void StoreCostSettings(std::string_view movementTypes, int key, std::int16_t columns) {
    CostSettingsBlock block = CostSettings();
    block.movementTypes.Assign(movementTypes.substr(0, 30), true);
    block.columns[std::clamp(key, 0, 2)] = columns;
    std::memcpy(ParamRecord().reserved6367, &block, sizeof block);
}

// Builds the dialog and limits its choices to what the installation allows. KeyChosen later works
// from allowedColumns_, so the mask is settled here before a record is loaded.
TRozborDlg::TRozborDlg(QWidget* owner) : TDialogSet(owner, sizeof(CostParams)) {
    setObjectName(QStringLiteral("TRozborDlg"));
    SetCaption("Rozbory materiálových nákladů"_kam);
    SetHelpContext(534);
    InpStr1 = MovementTypesField(this, 12);
    KliceButt = new TRadioButtons(this);
    KliceButt->setObjectName(QStringLiteral("KliceButt"));
    KliceButt->setTitle(ScreenToQString("Klíčový údaj"_win));
    KliceButt->SetItemList("výkon;stroj;zakázka"_win);
    KliceButt->move(12, 46);
    TiskUdaje = new TCheckBoxes(this);
    TiskUdaje->setObjectName(QStringLiteral("TiskUdaje"));
    TiskUdaje->setTitle(ScreenToQString("Tisknout"_win));
    TiskUdaje->SetItemList("výkon;stroj;zakázka"_win);
    TiskUdaje->move(12, KliceButt->y() + KliceButt->height() + 8);
    Mesice = new TCheckBoxes(this);
    Mesice->setObjectName(QStringLiteral("Mesice"));
    Mesice->setTitle(ScreenToQString("Měsíc"_win));
    Mesice->SetItemList(MonthNamesList(12));
    Mesice->move(200, 46);
    // Months after the working month cannot be ticked. SelectCostRecords applies the same limit
    // again to the months it is given.
    Mesice->SetEnableMask((1u << std::clamp(WorkingPeriod.Month, 0, 12)) - 1);
    PolozkovaBox = new TOneCheckBox(this);
    PolozkovaBox->setObjectName(QStringLiteral("PolozkovaBox"));
    PolozkovaBox->setText(ScreenToQString("Položková sestava"_win));
    PolozkovaBox->setGeometry(12, TiskUdaje->y() + TiskUdaje->height() + 8, 170, 22);
    const int bottom =
        std::max(PolozkovaBox->y() + PolozkovaBox->height(), Mesice->y() + Mesice->height());
    resize(std::max(width(), Mesice->x() + Mesice->width() + 12), bottom + 56);
    if (SinglePlantMode) {
        // With the performance field kept, the mask 1 | 4 offers performance and job but not
        // machine. Otherwise there is nothing to choose and the key buttons are disabled.
        if (ParamValues.performanceFieldKept) {
            allowedColumns_ = 1 | 4;
            KliceButt->SetEnableMask(allowedColumns_);
        } else {
            allowedColumns_ = 0;
            KliceButt->Disable();
        }
    }
    EnsureBuilt();
    // The key buttons are connected only when the key can change; with the single job key,
    // KeyChosen sets everything from SetData.
    if (!SingleJobKey()) {
        for (int key = 0; key < KliceButt->Count(); ++key)
            connect(KliceButt->Button(key), &QRadioButton::clicked, this,
                    [this, key] { KeyChosen(key); });
    }
}

// The base class loads the record first, and then KeyChosen replaces the loaded column ticks by
// those kept for the key. The other order would let the loaded ticks overwrite them.
void TRozborDlg::SetData(const void* record, std::size_t size) {
    TDialogSet::SetData(record, size);
    KeyChosen(KliceButt->ItemIndex());
}

// Shows the columns kept for the key and locks the key's own column. With allowed columns 5, key 0
// and stored columns 7, the ticks are 7 & (5 | 1) = 5 and the enable mask is 5 & ~1 = 4, so only
// the job can be switched.
void TRozborDlg::KeyChosen(int key) {
    if (SingleJobKey()) {
        KliceButt->SetItemIndex(kCostJob);
        SetMask16(TiskUdaje, 4);
        TiskUdaje->DisableAll();
        return;
    }
    SetMask16(TiskUdaje,
              static_cast<std::uint16_t>(ColumnsOfKey(key) & (allowedColumns_ | (1u << key))));
    TiskUdaje->SetEnableMask(allowedColumns_ & ~(1u << key));
}

// Fills the work file from the chosen months and sorts it. The work file has to be initialised on
// rec beforehand, and the conditions are evaluated on rec too. Returns false both when progress
// asks to stop and when the sort fails, so the caller must not use the file then. Either callback
// may be empty.
bool SelectCostRecords(const CostParams& params, TWorkFile& work, CostRecord& rec,
                       const std::function<void(int month, std::int32_t records)>& monthStarted,
                       const std::function<bool(std::int32_t n)>& progress) {
    const bool ownProduction = OwnProductionCounted();
    const bool atSalePrice = GlobalSettings.materialCostsAtSalePrice;
    const std::uint16_t months = MonthsUpToWorking(params.months);
    for (int month = 1; month <= 12; ++month) {
        if ((months & (1u << (month - 1))) == 0) continue;
        std::unique_ptr<TDocumentFile> documents =
            OpenStationMonthDocuments(IntToStrZero(month, 2));
        if (!documents) continue;  // a month without a document file is skipped
        DocumentRecord line{};
        // Bound to line before the loop; Holds judges whatever record was last read into it, so
        // line has to be refilled in place.
        const MovementTypeSelection chosen(params.movementTypes.View(), line);
        const std::int32_t size = documents->RecordCount();
        if (monthStarted) monthStarted(month, size);
        bool stopped = false;
        for (std::int32_t n = 0; n < size; ++n) {
            if (progress && !progress(n)) {
                stopped = true;
                break;
            }
            documents->ReadRecordInto(n, line);
            if ((line.flags & kDocCancelled) != 0 || (line.flags & kDocMovement) == 0) continue;
            // A line without a value for the chosen key belongs to no group and is left out, even
            // if its movement type is chosen.
            if (LineKeyValue(line, params.key) == 0) continue;
            // Own production lines count even when their type is not in the list, provided the
            // setting is on. With the setting off they are treated like other lines and need a
            // chosen type.
            const bool own = ownProduction && MovementCharacteristic(line.movementType) ==
                                                  kOwnProductionCharacteristic;
            if (!own && !chosen.Holds()) continue;
            std::memset(static_cast<void*>(&rec), 0, sizeof rec);
            rec.plant = line.costPlant;
            rec.centre = line.costCentre;
            // A line without a cost centre is charged to the centre in the last three digits of
            // its warehouse: warehouse 2015 gives centre 15. The plant stays the one on the line.
            if (rec.centre == 0 && line.warehouse > 0) rec.centre = line.warehouse % 1000;
            rec.performance = line.performance;
            rec.machine = line.machine;
            rec.job = line.job;
            rec.item.Assign(ItemKeyText(line.item.View()));
            rec.name = line.name;
            rec.unit = line.unit;
            rec.document = line.number;
            rec.dayMonth = line.dayMonth;
            // An own production line fills only ownQuantity, so it adds nothing to the consumed
            // quantity or to the cost. Later steps recognise such records by that field being
            // nonzero.
            if (own) {
                rec.ownQuantity = line.quantity;
            } else {
                rec.quantity = line.quantity;
                // The product is computed in long double and converted to Real48 once, at the end.
                // Without the sale price setting the amount on the line is used as it stands.
                rec.amount = atSalePrice
                                 ? Real48(static_cast<long double>(line.quantity) * line.salePrice)
                                 : line.amount;
            }
            rec.account = line.accountMd1;
            if (EvalActiveCondition()) work.WriteRec(&rec);
        }
        // The file is closed before the early return, so stopping in the middle of a month does
        // not leave it open.
        documents->Done();
        if (stopped) return false;
    }
    const int key = params.key;
    // Plant, centre, key and item have to come in the order of the report's break fields. dayMonth
    // is written DDMM, so % 100 gives the month: 1502 comes before 303. Within a month the
    // document number decides, not the day.
    const auto less = [key](const CostRecord& a, const CostRecord& b) {
        if (a.plant != b.plant) return a.plant < b.plant;
        if (a.centre != b.centre) return a.centre < b.centre;
        if (KeyValue(a, key) != KeyValue(b, key)) return KeyValue(a, key) < KeyValue(b, key);
        if (a.item.View() != b.item.View()) return a.item.View() < b.item.View();
        if (a.dayMonth % 100 != b.dayMonth % 100) return a.dayMonth % 100 < b.dayMonth % 100;
        return a.document < b.document;
    };
    return SortWorkFileInPlace<CostRecord>(work, less);
}

namespace {

std::string KeyTitle(int key) {
    return key == kCostMachine ? "strojů"_kam.str()
           : key == kCostJob   ? "zakázek"_kam.str()
                               : "výkonů"_kam.str();
}

// Each chosen key column takes six characters, five digits and a blank, as in KeyColumns. The
// length of this heading becomes the report width, on which the position of the subtotals depends.
std::string ColumnHead(std::int16_t columns) {
    std::string head;
    if ((columns & 1) != 0) head += "výkon "_kam.str();
    if ((columns & 2) != 0) head += "stroj ";
    if ((columns & 4) != 0) head += "zakáz "_kam.str();
    // The document column is one wider than its heading.
    head += ScreenToFile(ItemCodeHeading()) + " " + ScreenToFile(ItemNameHeading()) + " " +
            ScreenToFile(DocumentNumberHeading());
    return head + "   dne   množství      koruny   účet"_kam.str();
}

}  // namespace

CostReport::CostReport(const CostParams& params)
    : TDataReport(ReportPeriodHeading(), "",
                  static_cast<std::int32_t>(ColumnHead(params.columns).size()), 62,
                  "Rozbory materiálových nákladů dle "_kam.str() + KeyTitle(params.key),
                  ColumnHead(params.columns), "", ""),
      params_(params) {
    work_.Init(&Rec, sizeof Rec);
    AddBreakField('I', 2, &Rec.plant);
    AddBreakField('I', 3, &Rec.centre);
    // The third break field follows the chosen key, so the same levels and footers serve all three
    // analyses.
    switch (params_.key) {
        case kCostMachine:
            AddBreakField('I', 5, &Rec.machine);
            break;
        case kCostJob:
            AddBreakField('I', 5, &Rec.job);
            break;
        default:
            AddBreakField('I', 5, &Rec.performance);
            break;
    }
    AddBreakField('S', 15, &Rec.item);
    // The order gives the sums their numbers, 1 amount, 2 quantity and 3 own quantity, which Sums
    // and GroupFooter use.
    AddSumField('R', 12, 2, &Rec.amount);
    AddSumField('R', 11, QuantityDecimals(), &Rec.quantity);
    AddSumField('R', 11, QuantityDecimals(), &Rec.ownQuantity);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

CostReport::~CostReport() {
    work_.Done();
}

// The fields point into report.Rec, the buffer SelectCostRecords fills before evaluating the
// condition. The report therefore has to outlive the list.
CondFieldList CostFields(CostReport& report) {
    CostRecord& r = report.Rec;
    CondFieldList list = NewCondField("Účet"_kam, 'L', &r.account);
    list = NewCondField("Koruny", 'R', &r.amount, std::move(list));
    list = NewCondField("Množství"_kam, 'R', &r.quantity, std::move(list));
    list = NewCondField("Datum [DDMM]", 'O', &r.dayMonth, std::move(list));
    list = NewCondField("Doklad", 'L', &r.document, std::move(list));
    list = NewCondField("Název"_kam, 'S', r.name, std::move(list));
    list = NewCondField("Skl. položka"_kam, 'S', r.item, std::move(list));
    list = NewCondField("Zakázka"_kam, 'L', &r.job, std::move(list));
    list = NewCondField("Stroj", 'L', &r.machine, std::move(list));
    list = NewCondField("Výkon"_kam, 'L', &r.performance, std::move(list));
    list = NewCondField("Středisko"_kam, 'L', &r.centre, std::move(list));
    return NewCondField("Závod"_kam, 'L', &r.plant, std::move(list));
}

void CostReport::PrepareData() {
    CloseMonthDocumentFile();
    const bool whole = SelectCostRecords(
        params_, work_, Rec,
        [this](int month, std::int32_t records) {
            SetProgressWindowCaption("Zpracování měsíce "_kam.str() +
                                     PadLeft(2, std::to_string(month)));
            SetProgressMax(records);
        },
        [](std::int32_t n) { return ReportProgress(n); });
    // A cancelled selection or a failed sort marks the data as failed, and the record count stays
    // as it was.
    if (!whole) {
        DataFailed = true;
        return;
    }
    recordCount_ = work_.FileSize();
    readPosition_ = 0;
}

void CostReport::ReadRecord() {
    work_.ReadRecAt(readPosition_++, &Rec);
}

bool CostReport::AtEnd() {
    return readPosition_ >= recordCount_;
}

std::int32_t CostReport::RecordCount() {
    return recordCount_;
}

// On detail lines every chosen column shows the record's own value. On sum lines only the key
// column is filled, from the break field, and the others become six blanks, since records with
// different values may have been added together.
std::string CostReport::KeyColumns(bool detail) const {
    std::string text;
    for (int c = 0; c < 3; ++c) {
        if ((params_.columns & (1 << c)) == 0) continue;
        if (detail) {
            text += IntToStrWidth(KeyValue(Rec, c), 5) + " ";
        } else {
            text += c == params_.key ? PadLeft(5, FormatBreakField(3)) + " " : Spaces(6);
        }
    }
    return text;
}

// The 30 characters left free are the quantity (11), the amount (12) and a blank with the account
// (7), so subtotals stand under the columns of the detail lines.
std::string CostReport::ToWidthMinus30(std::string text) const {
    return PadRight(Width - 30, text);
}

void CostReport::PrintRecord() {
    // Kept before the early return, because the item line in GroupFooter prints the account even
    // when single records are not listed.
    lastAccount_ = Rec.account;
    if (params_.itemLines == 0 || !IsZeroAmount(Rec.ownQuantity)) return;
    // Dividing by 100 prints the DDMM number as a date: 1503 becomes 15.03.
    PrintLine(KeyColumns(true) + FormatItemCode(StoredItemKey(Rec)) + " " +
              ItemNameField(FileToScreen(Rec.name.View())) +
              IntToStrWidth(Rec.document, DocumentNumberLength() + 1) +
              RealToStr(Rec.dayMonth / 100.0L, 6, 2) +
              RealToStr(Rec.quantity, 11, QuantityDecimals()) + RealToStr(Rec.amount, 12, 2) + " " +
              IntToStrZero(Rec.account, 6));
}

// Levels: 1 item, 2 key, 3 centre, 4 plant.
void CostReport::GroupHeader(TLineReport& report) {
    switch (report.Level()) {
        case 1: {
            itemKey_ = StoredItemKey(Rec);
            // The name from the item's card in the warehouse of the centre;
            // the line's own name when that card cannot be read.
            itemName_ = FileToScreen(Rec.name.View());
            // The warehouse number is the plant times 1000 plus the centre, so plant 2 and centre
            // 15 look in warehouse 2015. The record's name set above stays in place unless the
            // card is found.
            if (TStockCardFile* cards = cards_.Of(Rec.plant * 1000 + Rec.centre)) {
                cards->ReadCard(itemKey_);
                if (cards->Found) itemName_ = FileToScreen(cards->Card.name.View());
            }
            break;
        }
        case 2:
            // Kept for the footer, which looks up the job name by it.
            keyValue_ = KeyValue(Rec, params_.key);
            PrintLine(" ");
            break;
        case 3: {
            const std::string pair =
                SinglePlantMode ? IntToStrZero(Rec.centre, 3)
                                : IntToStrZero(Rec.plant, 2) + "/" + IntToStrZero(Rec.centre, 3);
            std::string text = StripChar('R', ' ',
                                         "Nákladové středisko: "_win.str() + pair + " - " +
                                             FileToScreen(CentreName(Rec.centre)));
            // The text is cut to 80 characters before the asterisks are counted, so the underline
            // matches what is printed.
            text = text.substr(0, std::min<std::size_t>(text.size(), 80));
            PrintLine(text);
            PrintLine(RepeatChar('*', static_cast<int>(text.size())));
            break;
        }
        default:
            break;
    }
}

// The quantity column shows either the own production or the consumption; the amount beside it is
// the same sum in both cases.
std::string CostReport::Sums(bool ownProduction) {
    return FormatSum(ownProduction ? 3 : 2) + FormatSum(1);
}

void CostReport::GroupFooter(TLineReport& report) {
    switch (report.Level()) {
        case 1:
            // With single records listed, the item line would repeat them. An item whose own
            // quantity adds up to a nonzero value gets no line here either.
            if (params_.itemLines != 0 || !IsZeroAmount(SumValue(3, 1))) break;
            // The blanks stand in for the document number, one wider than its length, and the six
            // characters of the date.
            PrintLine(KeyColumns(false) + FormatItemCode(itemKey_) + " " +
                      ItemNameField(itemName_) + Spaces(DocumentNumberLength() + 7) + Sums(false) +
                      " " + IntToStrZero(lastAccount_, 6));
            break;
        case 2: {
            std::string text = KeyColumns(false);
            // The job name is added only when its number is printed in front of it and the job
            // table is loaded.
            if (params_.key == kCostJob && (params_.columns & 4) != 0 && Jobs != nullptr)
                text += FileToScreen(Jobs->NameOf(keyValue_));
            PrintLine(RepeatChar('-', Width));
            // When own production is counted, the key total sets the quantity produced against the
            // cost of the material consumed.
            PrintLine(ToWidthMinus30(text) + Sums(OwnProductionCounted()));
            break;
        }
        case 3: {
            std::string pair = PadLeft(2, StripChar('B', ' ', FormatBreakField(1))) + "/" +
                               PadLeft(3, StripChar('B', ' ', FormatBreakField(2)));
            // The pair ends with the centre padded to three characters, so " 2/ 15" is shortened
            // to " 15" when there is only one plant.
            if (SinglePlantMode) pair = pair.substr(pair.size() - 3);
            PrintLine(" ");
            PrintLine(RepeatChar('-', Width));
            PrintLine(ToWidthMinus30("CELKEM za středisko "_win.str() + pair) + Sums(false));
            PrintLine(" ");
            break;
        }
        default:
            break;
    }
}

// Prepares the defaults, runs the dialog, saves the settings and prints. The parameter file is
// released before the dialog opens and locked again only for the write, so it is not held while
// the user is choosing.
void RunCostAnalysis() {
    ReleaseParamFile();
    CostParams params;
    params.movementTypes.Assign(StoredCostSelection());
    params.key = SingleJobKey() ? kCostJob : kCostPerformance;
    params.columns = SingleJobKey() ? 4 : ColumnsOfKey(params.key);
    // Only the working month is ticked at first, March as 1 << 2 = 4. A month outside 1 to 12
    // leaves nothing ticked and avoids an invalid shift.
    params.months = WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12
                        ? static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1))
                        : 0;
    params.itemLines = 1;
    auto* dialog = new TRozborDlg(nullptr);
    if (ExecuteDialog(dialog, params) != kModalOk) return;
    params.movementTypes.Assign(StripChar('B', ' ', params.movementTypes.View()), true);
    // The key's own column is forced in again, whatever the dialog returned, since the report
    // groups by it.
    params.columns =
        static_cast<std::int16_t>((params.columns & 7) | (1 << std::clamp<int>(params.key, 0, 2)));
    if (SingleJobKey()) params.columns = 4;
    // Without the lock the settings are not saved, but the analysis still runs with them.
    if (LockParamFile()) {
        StoreCostSettings(params.movementTypes.View(), params.key, params.columns);
        WriteParamFile();
    }
    CloseMonthDocumentFile();
    CostReport report(params);
    RunReportDialog("Rozbory materiálových nákladů"_kam, CostFields(report), &report, 20);
}

namespace {

// The names have to match those passed to SetNumber and SetField in ExportJobCosts. The DBF format
// allows at most ten characters for a field name.
const std::vector<DbfColumn> kJobCostColumns = {
    {"Zakazka", 'N', 4, 0},    {"Nazev", 'C', 30, 0}, {"Jednotka", 'C', 10, 0},
    {"Cena_Jedn", 'N', 10, 2}, {"Datum", 'D', 8, 0},  {"Mnozstvi", 'N', 10, 2},
    {"Koruny", 'N', 12, 2},    {"Doklad", 'N', 6, 0},
};

constexpr int kLatin2 = 1;

}  // namespace

// Exports the working month's job costs with the movement types last saved for the analysis,
// without showing its dialog. The table is named after the month and year, and only the folder is
// asked for.
void ExportJobCosts() {
    const std::string period = WorkingPeriod.MonthText + WorkingPeriod.YearText2;
    std::string folder = ExportFolder();
    if (InputTextBox("Kam uložit ZAK_"_kam.str() + period, "Cesta", folder, 40, 40) != kResultOk)
        return;
    folder = StripChar('B', ' ', folder);
    // A missing backslash is added so that the file name can simply be appended. An empty folder
    // stays empty, which makes the name relative to the current folder.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';

    CostParams params;
    params.movementTypes.Assign(StoredCostSelection());
    params.key = kCostJob;
    params.columns = 4;
    params.months = WorkingPeriod.Month >= 1 && WorkingPeriod.Month <= 12
                        ? static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1))
                        : 0;
    CloseMonthDocumentFile();
    CostRecord rec{};
    TWorkFile work;
    work.Init(&rec, sizeof rec);
    OpenProgressWindow("Selekce dat"_kam, 0, 0);
    const bool whole = SelectCostRecords(
        params, work, rec, [](int, std::int32_t records) { SetProgressWindowMax(records); },
        [](std::int32_t n) {
            SetProgressWindowPos(n);
            return !ProgressWindowCancelled();
        });
    // The window is closed before the result is tested, so it also goes away after a cancelled
    // selection.
    CloseProgressWindow();
    if (whole) {
        ExportTable table;
        if (table.Open(kJobCostColumns, folder + "ZAK_" + period + ".DBF")) {
            bool written = true;
            const std::int32_t count = work.FileSize();
            for (std::int32_t n = 0; n < count && written; ++n) {
                work.ReadRecAt(n, &rec);
                const long double quantity = rec.quantity;
                const long double amount = rec.amount;
                table->BlankRecord();
                table.SetNumber("Zakazka", rec.job, 0);
                table->SetField("Nazev", ExportText(rec.name.View(), kLatin2));
                table->SetField("Jednotka", ExportText(UnitOfMeasureName(rec.unit), kLatin2));
                // Own production has no quantity: its unit price is 0.
                table.SetNumber("Cena_Jedn", IsZeroAmount(quantity) ? 0.0L : amount / quantity, 2);
                // The record keeps only day and month, so the year comes from the working period:
                // 1503 gives day 15 and month 3 of that year.
                const DateNum date = EncodeDateNum(static_cast<std::uint16_t>(rec.dayMonth / 100),
                                                   static_cast<std::uint16_t>(rec.dayMonth % 100),
                                                   static_cast<std::uint16_t>(WorkingPeriod.Year));
                table->SetField("Datum", DateNumToText(date, kDateLong));
                table.SetNumber("Mnozstvi", quantity, 2);
                table.SetNumber("Koruny", amount, 2);
                table.SetNumber("Doklad", rec.document, 0);
                // A failed append ends the loop, and the table is then not committed; Commit is
                // called only when every row went in.
                written = table->AppendRecord();
            }
            if (written) table.Commit();
        }
    }
    // Reached after success, cancellation and a failed open alike, so the work file is released on
    // each of these paths.
    work.Done();
}

}  // namespace kavlen
