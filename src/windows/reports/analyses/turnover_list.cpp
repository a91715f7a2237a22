/*
 * Lists stock movements by warehouse, item and movement type with a running balance after each.
 * Lines from the stations' document files pass the filters of Offer into a work file, which is
 * sorted in the order the break fields need. While printing, Accept loads the item's card for each
 * record, the item's header takes the opening balance from it, PrintRecord moves that balance and
 * the footers print where it stands. These steps share Rec, the loaded card and the balance
 * members, so their order matters.
 */
#include "windows/reports/analyses/turnover_list.h"

#include <algorithm>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "reports/analyses/station_month_documents.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// The period of an item's last issue before the card is read: above every real one.
constexpr std::int32_t kUnreadLastIssue = 32767;

std::string NumberText(long double value, int width, int decimals) {
    return RealToStr(value, width, decimals);
}

std::string TitleText(const TurnoverChoice& c) {
    // The yearly list starts on 1 January of the working year, the monthly one on the first of the
    // working month.
    const DateNum first =
        EncodeDateNum(1, c.yearly ? 1 : static_cast<std::uint16_t>(WorkingPeriod.Month),
                      static_cast<std::uint16_t>(WorkingPeriod.Year));
    return "Obratová soupiska Kavlen "_kam.str() +
           (c.yearly ? "- roční"_kam.str() : "- měsíční"_kam.str()) +
           (c.summary ? " - součtová"_kam.str() : " - položková"_kam.str()) + " - od " +
           DateNumToText(first, 3) + " do " + DateNumToText(c.lastDay, 3);
}

// The length of this heading becomes the width of the report, and the lines are right-aligned in
// it, so the number columns end at the right edge in each variant.
std::string SecondHead(const TurnoverChoice& c) {
    std::string head = Spaces(34) + " DP";
    if (!c.summary) {
        head += " doklad  datum faktura  CIF str";
        // PrintRecord chooses its columns by the same switch; the two must be changed together.
        head += SinglePlantMode ? " zakaz    cena/j." : "  vyk  zak strj ";
    }
    return head + "  množství      koruny   množství      koruny"_kam.str();
}

std::string FirstHead(int width) {
    std::string head =
        "sklad " + ScreenToFile(ItemCodeHeading()) + "  " + ScreenToFile(ItemNameHeading());
    // The heading of movements and balances takes 45 places. The left part is padded or cut to the
    // rest, so the line comes out exactly as wide as the report, and a width below 45 leaves no
    // left part.
    head = PadRight(std::max(0, width - 45), head)
               .substr(0, static_cast<std::size_t>(std::max(0, width - 45)));
    return head + "----  p o h y b  ----- -----  zůstatek  -----"_kam.str();
}

// Writes `text` over the start of `line`.
std::string Overlay(std::string line, const std::string& text) {
    // The line keeps its length: the text replaces as many characters as it has, and what would
    // reach past the end is dropped. Balances right-aligned in the line thus stay in their
    // columns.
    line.replace(0, std::min(text.size(), line.size()), text.substr(0, line.size()));
    return line;
}

}  // namespace

namespace {

// A text of the dialog: Czech, or in the English interface group 29's
// (screen code page).
std::string DialogText(int number, std::string_view storedCzech) {
    return FileToScreen(GetProgText(29, number, storedCzech));
}

}  // namespace

// The controls are stacked by the heights of those above them, read after the item lists are set.
TObrSoupDlg::TObrSoupDlg(QWidget* owner) : TDialogSet(owner, sizeof(TurnoverChoice)) {
    setObjectName(QStringLiteral("TObrSoupDlg"));
    SetCaption(GetProgText(29, 1, "Obratová soupiska"_kam));
    SetHelpContext(551);
    Podrobnost = new TRadioButtons(this);
    Podrobnost->setObjectName(QStringLiteral("Podrobnost"));
    Podrobnost->setTitle(ScreenToQString(DialogText(2, "Podrobnost")));
    Podrobnost->SetItemList(DialogText(3, "položková"_kam) + ";" + DialogText(4, "součtová"_kam));
    Podrobnost->move(12, 10);
    Obsah = new TRadioButtons(this);
    Obsah->setObjectName(QStringLiteral("Obsah"));
    Obsah->setTitle(ScreenToQString(DialogText(5, "Obsah")));
    Obsah->SetItemList(DialogText(6, "měsíční"_kam) + ";" + DialogText(7, "roční"_kam));
    Obsah->move(12, 20 + Podrobnost->height());
    const int top = 30 + Podrobnost->height() + Obsah->height();
    InpPoslPoh = codelist_dialog::Field(
        this, ioDate, 10, 130, top,
        codelist_dialog::Label(this, DialogText(8, "Poslední pohyb:"_kam), top));
    InpPoslPoh->setObjectName(QStringLiteral("InpPoslPoh"));
    InpPoslPoh->SetTypDate(daDDMMYYYY);
    resize(280, top + 80);
    EnsureBuilt();
}

// Warehouse, item and movement type must sort in the order of the break fields, or a group would
// be printed in pieces. The material group comes between warehouse and item without a break of its
// own. Equal records compare as not less both ways, as a sort requires.
bool TurnoverLess(const TurnoverRecord& a, const TurnoverRecord& b) {
    if (a.warehouse != b.warehouse) return a.warehouse < b.warehouse;
    if (a.materialGroup != b.materialGroup) return a.materialGroup < b.materialGroup;
    if (const int c = a.item.View().compare(b.item.View())) return c < 0;
    if (a.movementType != b.movementType) return a.movementType < b.movementType;
    // The job counts only where the site wants the list by job; otherwise the document number
    // follows the movement type directly.
    if (TurnoverListByJob() && a.job != b.job) return a.job < b.job;
    return a.document < b.document;
}

// The base is built before choice_, so the title and both headings are made from the parameter.
TStockTurnoverReport::TStockTurnoverReport(const TurnoverChoice& choice)
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(SecondHead(choice).size()),
                  63, TitleText(choice), FirstHead(static_cast<int>(SecondHead(choice).size())),
                  SecondHead(choice), ""),
      choice_(choice) {
    work_.Init(&Rec, sizeof Rec);
    // The specification file may already be open for someone else. Only a file opened here is
    // marked, and only that one is closed by the destructor.
    if (SiteSwitches.itemSpecificationTexts && !ItemSpecFile) {
        OpenItemSpecFile();
        openedSpecs_ = true;
    }
    // From the outermost in: warehouse is level 3, item level 2 and movement type level 1 in the
    // group routines. The two sums are numbered 1 for quantity and 2 for amount.
    AddBreakField('L', 5, &Rec.warehouse);
    AddBreakField('S', 10, &Rec.item);
    AddBreakField('B', 2, &Rec.movementType);
    AddSumField('R', 11, 2, &Rec.quantity);
    AddSumField('R', 12, 2, &Rec.amount);
    auto group = std::make_unique<TReportGroup>(this);
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TStockTurnoverReport::~TStockTurnoverReport() {
    if (openedSpecs_) CloseItemSpecFile();
    cards_.reset();
    work_.Done();
}

// The fields a condition may use. They point into the report's Rec, so the list is usable only as
// long as the report lives, and a condition is tried on whatever record Rec holds at that moment.
CondFieldList TurnoverFields(TStockTurnoverReport& report) {
    TurnoverRecord& r = report.Rec;
    const int keyType = ItemKeyType();
    const char itemType = keyType == 1 ? 'P' : keyType == 3 ? 'A' : 'S';
    CondFieldList list = NewCondField("Stáj"_kam, 'L', &r.stable);
    list = NewCondField("Stroj", 'I', &r.machine, std::move(list));
    list = NewCondField("Výkon"_kam, 'I', &r.performance, std::move(list));
    list = NewCondField("Zakázka"_kam, 'I', &r.job, std::move(list));
    list = NewCondField("Středisko B"_kam, 'I', &r.centre, std::move(list));
    list = NewCondField("Číslo faktury"_kam, 'L', &r.invoice, std::move(list));
    list = NewCondField("Číslo dokladu"_kam, 'L', &r.document, std::move(list));
    list = NewCondField("Datum pohybu", 'D', &r.date, std::move(list));
    list = NewCondField("Druh pohybu", 'B', &r.movementType, std::move(list));
    list = NewCondField("Posl.výdej [MMRR]"_kam, 'O', &r.lastIssue, std::move(list));
    list = NewCondField("MS (kategorie)", 'I', &r.materialGroup, std::move(list));
    list = NewCondField("Skladová položka"_kam, itemType, r.item, std::move(list));
    list = NewCondField("CIF", 'I', &r.partner, std::move(list));
    return NewCondField("Sklad", 'L', &r.warehouse, std::move(list));
}

// Tests one document line and, if it passes the filters and the user's condition, writes it as one
// work record. Rec is used as the buffer, since the condition reads its fields there.
void TStockTurnoverReport::Offer(const DocumentRecord& line) {
    if ((line.flags & kDocWrittenOnly) != 0) return;
    const int group = LineMaterialGroup(line);
    const auto excluded = [group](int configured) {
        // A configured group below 1 means that there is no such group, so lines with group 0 are
        // not dropped by an empty setting.
        return configured >= 1 && group == configured;
    };
    if (excluded(BusinessConfig.receivedPackagingGroup) ||
        excluded(BusinessConfig.ownPackagingGroup))
        return;
    // The line holds only day and month in one number, 3103 being 31 March; the year is the
    // working year.
    const DateNum date = EncodeDateNum(static_cast<std::uint16_t>(line.dayMonth / 100),
                                       static_cast<std::uint16_t>(line.dayMonth % 100),
                                       static_cast<std::uint16_t>(WorkingPeriod.Year));
    // Only the end is checked here. The start follows from the months PrepareData reads.
    if (date > choice_.lastDay) return;
    // Clears what the previous line left behind, so that records never mix two lines.
    std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
    Rec.warehouse = line.warehouse;
    Rec.item = line.item;
    Rec.materialGroup = group;
    // The last issue is known only from the card, which Accept reads later.
    Rec.lastIssue = kUnreadLastIssue;
    Rec.movementType = line.movementType;
    Rec.document = line.number;
    Rec.date = date;
    Rec.invoice = line.invoiceNumber;
    Rec.partner = line.firm;
    Rec.centre = line.costCentre;
    Rec.job = line.job;
    Rec.performance = line.performance;
    Rec.machine = line.machine;
    Rec.stable = LineInSecondUnit(line) ? 0 : line.plotOrCategory;
    Rec.unitPrice = line.unitPrice;
    // Type 6 changes the value alone: it enters with its amount and no quantity.
    Rec.quantity = line.movementType == 6 ? 0.0L : LineStockQuantity(line);
    Rec.amount = line.amount;
    Rec.noCardEffect = (line.flags & kDocNoCardEffect) != 0 ? 1 : 0;
    // The condition is tried here, which keeps the work file small, and again in Accept with the
    // card's last issue filled in.
    if (EvalActiveCondition()) work_.WriteRec(&Rec);
}

// Offers the lines of one station's documents for one month. A station without a file for that
// month adds nothing.
void TStockTurnoverReport::AddDocumentFile(const std::string& month) {
    std::unique_ptr<TDocumentFile> documents = OpenStationMonthDocuments(month);
    if (!documents) return;
    const int count = documents->DocumentCount();
    SetProgressMax(count);
    const std::int32_t size = documents->RecordCount();
    for (int p = 1; p <= count && !Aborted; ++p) {
        // A refusal from the progress display sets the flag that also stops the remaining stations
        // and months; the file is still closed below.
        if (!ReportProgress(p)) {
            Aborted = true;
            break;
        }
        if (!documents->GoToDocument(p)) continue;
        const DocumentRecord& header = documents->Rec;
        // Documents without effect on the cards are left out unless their movement type has
        // characteristic 3. Without the list of movement types they are all left out.
        if ((header.flags & kDocNoCardEffect) != 0 &&
            !(SeznamDP != nullptr && SeznamDP->HasCharacteristic(header.movementType, 3)))
            continue;
        const std::int32_t first = documents->HeaderRecordNo;
        if (first < 0 || first >= size) continue;
        std::int32_t pairedReceipt = -1;
        documents->ForEachRecordOfDocument(first, [&](std::int32_t recno, const DocumentRecord& r) {
            // Returning true goes on to the document's next record, so a cancelled line is passed
            // over without ending the walk.
            if ((r.flags & kDocCancelled) != 0) return true;
            Offer(r);
            // The receipt belonging to a centre transfer is the record right after the issue in
            // the file. The check against the size keeps an issue in the last place from reading
            // past the end.
            if (r.movementType == kMovementCentreTransferIssue && recno + 1 < size)
                pairedReceipt = recno + 1;
            if (pairedReceipt >= 0) {
                DocumentRecord receipt{};
                documents->ReadRecordInto(pairedReceipt, receipt);
                // Cleared before the next line of the document, or the same receipt would be
                // offered again with each of them.
                pairedReceipt = -1;
                Offer(receipt);
            }
            return true;
        });
    }
    documents->Done();
}

void TStockTurnoverReport::PrepareData() {
    CloseMonthDocumentFile();
    // With March as the working month the yearly list reads months 1, 2 and 3, the monthly one
    // only 3.
    const int from = choice_.yearly ? 1 : WorkingPeriod.Month;
    for (int m = from; m <= WorkingPeriod.Month && !Aborted; ++m) {
        const std::string month = IntToStrZero(m, 2);
        ForEachStationLetter([&] {
            // The walk over the stations goes on after an abort, so the flag turns the remaining
            // calls into nothing.
            if (!Aborted) AddDocumentFile(month);
        });
    }
    if (Aborted) {
        // A half-filled work file is neither sorted nor counted; the report is marked as failed
        // instead.
        DataFailed = true;
        return;
    }
    if (!SortWorkFileInPlace<TurnoverRecord>(work_, TurnoverLess)) {
        DataFailed = true;
        return;
    }
    recordCount_ = work_.FileSize();
    readPosition_ = 0;
}

void TStockTurnoverReport::ReadRecord() {
    // This also brings back the placeholder for the last issue, so Accept has to follow before
    // that field means anything.
    work_.ReadRecAt(readPosition_++, &Rec);
}

bool TStockTurnoverReport::AtEnd() {
    return readPosition_ >= recordCount_;
}

std::int32_t TStockTurnoverReport::RecordCount() {
    return recordCount_;
}

// Loads the card of the record just read and decides whether it is printed. The header and
// ItemText use the card left here.
bool TStockTurnoverReport::Accept() {
    // The records are sorted by warehouse, so each warehouse's card file is opened once. The
    // number is noted even if there is no file, which spares looking for it again with each
    // record.
    if (Rec.warehouse != cardsWarehouse_) {
        cards_.reset();
        cardsWarehouse_ = Rec.warehouse;
        const std::string code = WarehouseNumberText(Rec.warehouse);
        if (StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            cards_ = NewKeyedCardFileObject(code);
    }
    // Without a card file there is no opening balance, so none of the warehouse's records are
    // printed.
    if (!cards_) return false;
    cards_->ReadCard(Rec.item.View());
    Rec.lastIssue = cards_->Card.lastIssue;
    return EvalActiveCondition();
}

std::string TStockTurnoverReport::BalanceColumns() const {
    // 11 and 12 places, 23 together, which PrintTotals leaves blank.
    return NumberText(balanceQuantity_, 11, QuantityDecimals()) + NumberText(balanceValue_, 12, 2);
}

std::string TStockTurnoverReport::ItemText() const {
    const StockCardRecord& card = cards_->Card;
    std::string text = PadLeft(5, std::to_string(Rec.warehouse)) + " " +
                       FormatItemCode(Rec.item.View()) + "  " +
                       StripChar('R', ' ', FileToScreen(card.name.View()));
    if (ItemSpecFile) {
        const std::string batch = StripChar('R', ' ', ItemSpecText(Rec.item.View()));
        // The batch is added only if the specification holds more than blanks.
        if (!batch.empty()) text += "   šarže: "_win.str() + FileToScreen(batch);
    }
    return text;
}

void TStockTurnoverReport::GroupHeader(TLineReport& report) {
    if (report.Level() != 2 || !cards_) return;
    const StockCardRecord& card = cards_->Card;
    // Each item starts again from its opening balance, the year's for the yearly list and the
    // month's for the monthly one, to match the first month read.
    balanceQuantity_ = choice_.yearly ? card.yearOpeningQuantity : card.monthOpeningQuantity;
    balanceValue_ = choice_.yearly ? card.yearOpeningValue : card.monthOpeningValue;
    // Kept for the item's footer, which can then repeat it whatever card is loaded by that time.
    itemText_ = ItemText();
    PrintLine("");
    PrintLine(Overlay(PadLeft(Width, BalanceColumns()), itemText_));
    PrintLine(RepeatChar('-', Width));
}

void TStockTurnoverReport::GroupFooter(TLineReport& report) {
    if (report.Level() == 1) {
        // In the itemised list PrintRecord has already printed each movement, so only the summary
        // needs a line per type.
        if (!choice_.summary) return;
        // The closing type comes from break field 3, the innermost; a blank text stands for type
        // 0.
        const int type =
            FormatBreakField(3).empty() ? 0 : TextToInt(StripChar('B', ' ', FormatBreakField(3)));
        const std::string name =
            SeznamDP != nullptr ? FileToScreen(SeznamDP->NameOf(type)) : std::string();
        // The balance columns show the stand after all movements of this type and of the types
        // sorted before it, not a balance of the type alone.
        PrintLine(PadLeft(Width, PadRight(30, name).substr(0, 30) + IntToStrWidth(type, 3) +
                                     FormatSum(1) + FormatSum(2) + BalanceColumns()));
    } else if (report.Level() == 2) {
        PrintLine(RepeatChar('-', Width));
        // By now the running balance has taken in all printed movements of the item, so this is
        // its closing balance.
        PrintLine(Overlay(PadLeft(Width, BalanceColumns()), itemText_));
        PrintLine("");
    }
}

void TStockTurnoverReport::PrintRecord() {
    const long double quantity = Rec.quantity, amount = Rec.amount;
    // From an opening 10 worth 100, a receipt of 5 for 60 gives 15 worth 160, and an issue of 3
    // for 32 then gives 12 worth 128. A type that is neither receipt nor issue is listed but
    // leaves the balance alone.
    if (IsReceiptMovement(Rec.movementType)) {
        // A receipt that did not touch the card is listed and summed, but must not move a balance
        // that started from the card.
        if (Rec.noCardEffect == 0) {
            balanceQuantity_ += quantity;
            balanceValue_ += amount;
        }
    } else if (IsIssueMovement(Rec.movementType)) {
        balanceQuantity_ -= quantity;
        balanceValue_ -= amount;
    }
    // The balance must be moved before this return, since the summary's footers print it.
    if (choice_.summary) return;
    const std::string name =
        SeznamDP != nullptr ? FileToScreen(SeznamDP->NameOf(Rec.movementType)) : std::string();
    std::string line = PadRight(30, name).substr(0, 30) + IntToStrWidth(Rec.movementType, 3) +
                       IntToStrWidth(Rec.document, 7) + " " + DateNumToText(Rec.date, 1) + " " +
                       IntToStrWidth(Rec.invoice, 9) +
                       IntToStrWidth(static_cast<std::int16_t>(Rec.partner), 5) +
                       IntToStrWidth(Rec.centre, 4);
    if (SinglePlantMode)
        line += IntToStrWidth(Rec.job, 6) + NumberText(Rec.unitPrice, 10, StockPriceDecimals());
    else
        line += IntToStrWidth(Rec.performance, 5) + IntToStrWidth(Rec.job, 5) +
                IntToStrWidth(Rec.machine, 5);
    // The balance here already includes this movement.
    line +=
        NumberText(quantity, 11, QuantityDecimals()) + NumberText(amount, 12, 2) + BalanceColumns();
    PrintLine(PadLeft(Width, line));
}

void TStockTurnoverReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    // Only the amounts are totalled; the 23 blanks stand in for the balance columns, which puts
    // the total under the amounts.
    PrintLine(PadLeft(Width, FormatSum(2) + Spaces(23)));
}

void StockTurnoverList() {
    CloseMonthDocumentFile();
    TurnoverChoice choice;
    // The dialog starts with the last day of the working month, which lets the whole month
    // through: 31 March for month 3, and 28 or 29 February by the year.
    choice.lastDay = EncodeDateNum(DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                               static_cast<std::uint16_t>(WorkingPeriod.Year)),
                                   static_cast<std::uint16_t>(WorkingPeriod.Month),
                                   static_cast<std::uint16_t>(WorkingPeriod.Year));
    auto* dialog = new TObrSoupDlg(nullptr);
    if (ExecuteDialog(dialog, choice) != kModalOk) return;
    // Built only after the dialog, because the title, the headings and the width are made from the
    // choice in the constructor.
    TStockTurnoverReport report(choice);
    RunReportDialog(report.ReportName, TurnoverFields(report), &report, 19);
}

}  // namespace kavlen
