/*
 * Collects the feed issued to performances 700 to 799 into a work file and prints it grouped, with
 * month and year columns side by side. FeedConsumptionReport takes the choices from the dialog,
 * saves the movement type list and hands a TFeedConsumptionReport to the print dialog. PrepareData
 * has to come before any reading, because it fills and sorts the work file that ReadRecord then
 * walks. Rec is the shared buffer: the work file, the break and sum fields and the condition
 * fields are all bound to it.
 */
#include "windows/reports/analyses/feed_consumption.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/param_record.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/reports/analyses/movement_type_selection.h"

namespace kavlen {

namespace {

std::string ItemHeads() {
    return "výkon "_kam.str() + ScreenToFile(ItemCodeHeading()) + " " +
           ScreenToFile(ItemNameHeading());
}

// The four column headings are 11, 13, 11 and 13 characters wide, the widths of the sum fields
// added in the constructor. A change to one has to be made in the other.
std::string SecondHead() {
    return ItemHeads() + "   množství       koruny   množství       koruny"_kam.str();
}

// Indented by the width of the item headings, so that each 24-character group heading spans one
// quantity and one amount column (11 + 13). The length of this line also becomes the report width.
std::string FirstHead() {
    return Spaces(static_cast<int>(ItemHeads().size())) +
           " ------- v měsíci ------ --- od počátku roku ---"_kam.str();
}

int CodeLength() {
    return static_cast<int>(ItemKeyConfig.itemCodeMask.size());
}

// A configured length of 0 or less falls back to 30, the capacity of FeedRecord::name.
int NameLength() {
    return ItemKeyConfig.itemNameLength > 0 ? ItemKeyConfig.itemNameLength : 30;
}

}  // namespace

std::string StoredFeedSelection() {
    return std::string(ParamRecord().feedSelection.View());
}

// Cuts the text to the 30 characters the field can hold before the blanks are stripped. Only the
// parameter record in memory changes here; the caller locks and writes the file.
void StoreFeedSelection(std::string_view selection) {
    ParamRecord().feedSelection.Assign(StripChar('B', ' ', selection.substr(0, 30)), true);
}

// The controls are created in the order of the fields of FeedChoice, the list first and the layout
// second, because the record is exchanged with them by position and size.
TRozbKrmivDlg::TRozbKrmivDlg(QWidget* owner) : TDialogSet(owner, sizeof(FeedChoice)) {
    setObjectName(QStringLiteral("TRozbKrmivDlg"));
    SetCaption("Spotřeba krmiv"_kam);
    SetHelpContext(535);
    InpStr1 = MovementTypesField(this, 12);
    Podrobnost = new TRadioButtons(this);
    Podrobnost->setObjectName(QStringLiteral("Podrobnost"));
    Podrobnost->setTitle(ScreenToQString("Podrobnost sestavy:"_win));
    Podrobnost->SetItemList("dle zvířat (výkonů);dle stájí"_win);
    Podrobnost->move(12, 46);
    resize(440, 56 + Podrobnost->height() + 56);
    EnsureBuilt();
}

TFeedConsumptionReport::TFeedConsumptionReport(std::string movementTypes, bool byStables)
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(FirstHead().size()), 62,
                  "Spotřeba krmiv"_kam, FirstHead(), SecondHead(), ""),
      movementTypes_(std::move(movementTypes)),
      byStables_(byStables) {
    work_.Init(&Rec, sizeof Rec);
    // Break fields are numbered from the outermost, so performance is field 4, while group levels
    // count from the innermost, so the item is level 1. The order has to agree with the sort in
    // PrepareData, or groups would be split.
    AddBreakField('I', 2, &Rec.plant);
    AddBreakField('I', 3, &Rec.centre);
    AddBreakField('L', 5, &Rec.stable);
    AddBreakField('I', 5, &Rec.performance);
    AddBreakField('S', 10, &Rec.item);
    AddSumField('R', 11, 2, &Rec.monthQuantity);
    AddSumField('R', 13, 2, &Rec.monthAmount);
    AddSumField('R', 11, 2, &Rec.yearQuantity);
    AddSumField('R', 13, 2, &Rec.yearAmount);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TFeedConsumptionReport::~TFeedConsumptionReport() {
    work_.Done();
}

// The condition fields point into report.Rec, so the report has to outlive the list. AddMonth
// fills Rec before it evaluates the condition on it.
CondFieldList FeedFields(TFeedConsumptionReport& report) {
    FeedRecord& r = report.Rec;
    const int keyType = ItemKeyType();
    const char itemType = keyType == 1 ? 'P' : keyType == 3 ? 'A' : 'S';
    CondFieldList list = NewCondField("Skladová položka"_kam, itemType, r.item);
    list = NewCondField("Výkon"_kam, 'I', &r.performance, std::move(list));
    list = NewCondField("Stáj"_kam, 'L', &r.stable, std::move(list));
    return NewCondField("Stred", 'I', &r.centre, std::move(list));
}

// Adds one month's matching document lines to the work file. A month whose file is absent or
// cannot be opened adds nothing and does not stop the report.
void TFeedConsumptionReport::AddMonth(int month) {
    const std::string mm = IntToStrZero(month, 2);
    if (!FileOrFolderExists(DocumentFileName(mm, WorkingPeriod.YearText2, UserLetter))) return;
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(mm);
    if (!documents || !documents->OK()) {
        if (documents) documents->Done();
        return;
    }
    // The movement types of the list, judged on each record read.
    DocumentRecord line{};
    const MovementTypeSelection chosen(movementTypes_, line);
    SetProgressWindowCaption("Zpracování měsíce "_kam.str() + PadLeft(2, std::to_string(month)));
    const std::int32_t size = documents->RecordCount();
    SetProgressMax(size);
    const bool current = month == WorkingPeriod.Month;
    for (std::int32_t n = 0; n < size; ++n) {
        // Cancelling sets Aborted, which also ends the month loop in PrepareData. The loop is left
        // by break so that the document file is still closed below.
        if (!ReportProgress(n)) {
            Aborted = true;
            break;
        }
        documents->ReadRecordInto(n, line);
        if ((line.flags & kDocCancelled) != 0 || line.performance < 700 || line.performance > 799)
            continue;
        if (!chosen.Holds()) continue;
        // Clearing the whole record leaves plant, centre and stable at 0 in the by-animals layout,
        // so lines from different centres fall into the same groups. It also leaves the month
        // columns at 0 for earlier months.
        std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
        if (byStables_) {
            Rec.plant = line.costPlant;
            Rec.centre = line.costCentre;
            Rec.stable = line.plotOrCategory;
        }
        Rec.performance = line.performance;
        Rec.item = line.item;
        Rec.name = line.name;
        if (current) {
            Rec.monthQuantity = line.quantity;
            Rec.monthAmount = line.amount;
        }
        // The year columns take every accepted line, the month columns only those of the working
        // month. With March as the working month, 3 units from January and 10 from March give 10
        // and 13.
        Rec.yearQuantity = line.quantity;
        Rec.yearAmount = line.amount;
        if (EvalActiveCondition()) work_.WriteRec(&Rec);
    }
    documents->Done();
}

void TFeedConsumptionReport::PrepareData() {
    CloseMonthDocumentFile();
    for (int m = 1; m <= WorkingPeriod.Month && !Aborted; ++m) AddMonth(m);
    if (Aborted) {
        DataFailed = true;
        return;
    }
    const bool byStables = byStables_;
    // Follows the order of the break fields. Plants are already 0 when this runs, so centres with
    // the same number in different plants come together.
    const auto less = [byStables](const FeedRecord& a, const FeedRecord& b) {
        if (a.plant != b.plant) return a.plant < b.plant;
        if (a.centre != b.centre) return a.centre < b.centre;
        if (byStables && a.stable != b.stable) return a.stable < b.stable;
        if (a.performance != b.performance) return a.performance < b.performance;
        return a.item.View() < b.item.View();
    };
    // Plants are cleared before the sort.
    if (!SortWorkFileInPlace<FeedRecord>(work_, less, [](FeedRecord& r) {
            r.plant = 0;
            return true;
        })) {
        DataFailed = true;
        return;
    }
    recordCount_ = work_.FileSize();
    readPosition_ = 0;
}

void TFeedConsumptionReport::ReadRecord() {
    work_.ReadRecAt(readPosition_++, &Rec);
}

bool TFeedConsumptionReport::AtEnd() {
    return readPosition_ >= recordCount_;
}

std::int32_t TFeedConsumptionReport::RecordCount() {
    return recordCount_;
}

// The name is set before the base class prints the header, and it is built from the record then in
// Rec, so each page carries its centre.
void TFeedConsumptionReport::PageHeader() {
    if (byStables_) {
        SetReportName("Středisko: "_kam.str() + IntToStrZero(Rec.plant, 2) + "/" +
                      IntToStrZero(Rec.centre, 3) + "   " + "Spotřeba krmiv dle stájí"_kam.str());
    } else {
        SetReportName("Spotřeba krmiv dle zvířat"_kam);
    }
    TDataReport::PageHeader();
}

std::string TFeedConsumptionReport::Sums() {
    return FormatSum(1) + FormatSum(2) + FormatSum(3) + FormatSum(4);
}

// The 7 covers five characters of performance and the two blanks around the item code, which puts
// the sums under the same columns as on the item lines.
void TFeedConsumptionReport::SubtotalLine(std::string_view screenText) {
    PrintLine(RepeatChar('-', Width));
    PrintLine(PadRight(CodeLength() + NameLength() + 7, screenText) + Sums());
    PrintLine("");
}

// Levels: 1 item, 2 performance, 3 stable, 4 centre, 5 plant.
void TFeedConsumptionReport::GroupHeader(TLineReport& report) {
    switch (report.Level()) {
        case 1:
            // Key and name are kept from the group's first record, and the footer prints these
            // copies instead of reading Rec.
            itemKey_ = Rec.item.View();
            itemName_ = FileToScreen(Rec.name.View());
            break;
        case 3:
            if (byStables_) {
                const std::string text = "Stáj: "_win.str() + IntToStrWidth(Rec.stable, 5);
                PrintLine(text);
                PrintLine(RepeatChar('*', static_cast<int>(text.size())));
                PrintLine("");
            }
            break;
        case 4:
            if (byStables_) {
                // The first centre already stands on a fresh page; a page break here would leave
                // an empty one in front of it.
                if (!firstCentre_) NewPage();
                firstCentre_ = false;
            }
            break;
        default:
            break;
    }
}

void TFeedConsumptionReport::GroupFooter(TLineReport& report) {
    switch (report.Level()) {
        case 1:
            // Records are not printed singly; this footer gives one line per item. Padding and
            // then cutting the name makes it exactly NameLength wide, so the sums stay in their
            // columns.
            PrintLine(FormatBreakField(4) + " " + FormatItemCode(itemKey_) + " " +
                      PadRight(NameLength(), itemName_)
                          .substr(0, static_cast<std::size_t>(NameLength())) +
                      Sums());
            break;
        case 2:
            SubtotalLine(FormatBreakField(4));
            break;
        case 3:
            if (byStables_) SubtotalLine("CELKEM za stáj"_win);
            break;
        case 4:
            if (byStables_) SubtotalLine("CELKEM za středisko"_win);
            break;
        case 5:
            if (byStables_) SubtotalLine("CELKEM za závod"_win);
            break;
        default:
            break;
    }
}

void TFeedConsumptionReport::PrintTotals() {
    SubtotalLine("CELKEM za podnik"_win);
}

void FeedConsumptionReport() {
    ReleaseParamFile();
    FeedChoice choice{};
    choice.movementTypes.Assign(StoredFeedSelection());
    auto* dialog = new TRozbKrmivDlg(nullptr);
    if (ExecuteDialog(dialog, choice) != kModalOk) return;
    // The list is saved only when the parameter file can be locked. The report runs in either
    // case, with the choices just made.
    if (LockParamFile()) {
        StoreFeedSelection(choice.movementTypes.View());
        WriteParamFile();
    }
    CloseMonthDocumentFile();
    TFeedConsumptionReport report(std::string(choice.movementTypes.View()), choice.byStables != 0);
    RunReportDialog("Spotřeba krmiv"_kam, FeedFields(report), &report, 21);
}

}  // namespace kavlen
