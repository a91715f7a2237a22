/*
 * Collects the document lines and card balances of supply contracts into one work file, sorts it
 * and prints it grouped by region and district or by partner. The base report reads the records
 * back through ReadRecord and AtEnd and breaks and sums on addresses inside the report object, so
 * the sort order, the break fields and the footers must agree. PrepareData comes first, and within
 * it the movements come before the balances, because the months really read decide which month's
 * balances are taken. Contract names are looked up only while printing, in the card file opened by
 * RegionalOilReports.
 */
#include "windows/reports/analyses/regional_oil_reports.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/oil_report_regions.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "reports/analyses/station_month_documents.h"
#include "sales/invoices/station_walk.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/reports/sales/report_dialog_controls.h"

namespace kavlen {

namespace {

int CodeWidth() {
    return static_cast<int>(ItemKeyConfig.itemCodeMask.size());
}

// The month's name right-aligned in 10, the year and blanks: 16 places.
std::string MonthHead(int month) {
    // The 16 places equal one quantity column of 9 plus one premium column of 7, the widths given
    // to AddSumField; a change to either moves the headings off their numbers.
    return PadLeft(10, ScreenToFile(MonthName(month))) + " " + IntToStrZero(WorkingPeriod.Year, 4) +
           " ";
}

std::string FirstHead(const RegionalChoice& c) {
    // The code, one blank and 30 places of name stand before the numbers in every line, hence 31.
    std::string head = Spaces(CodeWidth() + 31);
    if (c.columns != 0) head += "--- zůstatek ---"_kam.str();
    if (c.columns != 1) {
        for (int m = 1; m <= 3; ++m) head += MonthHead(c.quarter * 3 + m);
        head += "  kvartál CELKEM"_kam.str();
    }
    return head;
}

std::string SecondHead(const RegionalChoice& c) {
    std::string head =
        PadRight(CodeWidth(), "smlouva") + " název smlouvy                 "_kam.str();
    const std::string pair = " množství prémie"_kam.str();
    // Four pairs: the three months and the quarter's total.
    if (c.columns != 1)
        for (int i = 0; i < 4; ++i) head += pair;
    // The pairs are the same text, so it does not matter that the balance pair is added last here
    // while FirstHead and Numbers put the balances first.
    if (c.columns != 0) head += pair;
    return head;
}

std::string NameText(const RegionalChoice& c) {
    std::string name;
    if (c.columns == 1) {
        name = "Zůstatky"_kam.str();
    } else {
        name = c.byPartners ? "Přehled dle obchodních partnerů "_kam.str()
                            : "Přehled dle krajů a okresů za kvartál "_kam.str();
        // The choice counts quarters from 0: quarter 1 in 2026 gives "2.2026".
        name += std::to_string(c.quarter + 1) + "." + IntToStrZero(WorkingPeriod.Year, 4);
    }
    name += c.packaging ? " - obaly" : " - oleje";
    // Balances alone belong to the working month and not to the quarter, so the title names that
    // month.
    if (c.columns == 1)
        name += " za" + ScreenToFile(MonthYearText(
                            WorkingPeriod.Month, static_cast<std::uint16_t>(WorkingPeriod.Year2)));
    return name;
}

// Whether month n of the working year may be read: not after the
// installation's current month (every month of an earlier year).
bool MonthReached(int n) {
    const TParamRecord& p = ParamRecord();
    // Without a current month in the parameters there is no limit.
    if (p.currentMonth <= 0) return true;
    const int currentYear = ExpandYear(static_cast<std::uint16_t>(p.currentYear));
    if (WorkingPeriod.Year < currentYear) return true;
    // With May 2026 as the current month and 2026 as the working year, 5 may be read and 6 may
    // not.
    return n <= p.currentMonth;
}

}  // namespace

bool IsOilContract(std::string_view key) {
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    // "01201001" has exactly 8 characters and is oil, "0110101OBAL1" has 12 and is packaging. An
    // empty key counts as oil.
    return key.size() <= 8;
}

// The groups stand in the order of RegionalChoice's fields, and their items in the order of the
// field values: the second item of Sloupce, the balances, is columns 1.
TSestDlg::TSestDlg(QWidget* owner) : TDialogSet(owner, sizeof(RegionalChoice)) {
    setObjectName(QStringLiteral("TSestDlg"));
    SetCaption("Sestavy pro oleje a obaly"_kam);
    Usporadano = Radio(this, "Usporadano", "Uspořádáno"_win,
                       "Dle krajů a okresů;Dle obchodních zástupců"_win, 12, 10);
    Obsah = Radio(this, "Obsah", "Obsah:"_win, "Oleje;Obaly"_win, 12, 20 + Usporadano->height());
    Kvartal = Radio(this, "Kvartal", "Kvartál:"_win, "1.;2.;3.;4."_win, 240, 10);
    Sloupce = Radio(this, "Sloupce", "Sloupce:"_win, "Pohyby;Zůstatky;Oboje"_win, 240,
                    20 + Kvartal->height());
    resize(460, std::max(Obsah->y() + Obsah->height(), Sloupce->y() + Sloupce->height()) + 56);
    EnsureBuilt();
}

// The base is built before choice_ and codeWidth_, so the headings are made from the parameter.
// The length of the second heading sets the line width.
TRegionalReport::TRegionalReport(const RegionalChoice& choice)
    : TDataReport(ReportPeriodHeading(), "", static_cast<std::int32_t>(SecondHead(choice).size()),
                  62, NameText(choice), FirstHead(choice), SecondHead(choice), ""),
      choice_(choice),
      codeWidth_(CodeWidth()) {
    work_.Init(&Rec, sizeof Rec);
    // Break fields go from the outermost to the innermost. Levels count the other way: the key,
    // added last, is level 1, then partner or district is 2 and region 3.
    if (choice.byPartners) {
        AddBreakField('I', 2, &Rec.partner);
    } else {
        AddBreakField('S', 2, &Region);
        AddBreakField('S', 5, &District);
    }
    AddBreakField('S', 15, &Rec.key);
    // The order of these calls numbers the sums: quantity and premium of months 1 to 3 and of the
    // quarter are 1 to 8, the balance is 9 and 10. Numbers relies on it.
    for (int i = 0; i < 4; ++i) {
        AddSumField('R', 9, 0, &Rec.quantity[i]);
        AddSumField('R', 7, 0, &Rec.premium[i]);
    }
    AddSumField('R', 9, 0, &Rec.balanceQuantity);
    AddSumField('R', 7, 0, &Rec.balanceValue);
    auto group = std::make_unique<TReportGroup>(this);
    // The routines hold this report's address, as the break and sum fields do, so the object must
    // stay where it was built.
    group->HeaderRoutine = [this](TLineReport& r) { GroupHeader(r); };
    group->FooterRoutine = [this](TLineReport& r) { GroupFooter(r); };
    SetGroup(std::move(group));
}

TRegionalReport::~TRegionalReport() {
    work_.Done();
}

// Turns one document line into one work record with its quantity both in column m and in the
// quarter's column; adding up over the month and the contract is left to the report's sums.
void TRegionalReport::AddMovement(const DocumentRecord& line, int m) {
    // A cancelled record stays in its chains; it moved nothing.
    if ((line.flags & kDocCancelled) != 0) return;
    const int type = line.movementType;
    // Type 6 is let through on purpose of the test below: it writes a record with no quantity or
    // premium, so its contract still gets a line.
    if ((type >= 1 && type <= 5) || (type >= 7 && type <= 9)) return;
    const std::string key = ItemKeyText(line.item.View());
    // Both sides are yes or no: with packaging 0 a key that is not oil gives false == false and is
    // dropped, with packaging 1 an oil key gives true == true and is dropped.
    if (IsOilContract(key) == (choice_.packaging != 0)) return;
    // Rec still holds the previous line; without clearing, its amounts in another month's column
    // would be counted again.
    std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
    Rec.key.Assign(key.substr(0, 15));
    Rec.district.Assign(key.substr(0, 5));
    Rec.date = DayMonthToDate(line.dayMonth);
    Rec.partner = line.weight;  // the trade partner's word at offset 92
    if (type != 6) {
        long double quantity = line.quantity;
        // Issues reduce the quantity: 100 received and 30 issued in a month sum to 70.
        if (IsOutgoingMovementRecord(line)) quantity = -quantity;
        Rec.quantity[m - 1] = quantity;
        Rec.quantity[3] = quantity;
        // Only receipts of oil contracts earn a premium, the line's amount. An issue neither adds
        // to it nor takes from it.
        if (IsOilContract(key) && IsIncomingMovementRecord(line)) {
            Rec.premium[m - 1] = line.amount;
            Rec.premium[3] = line.amount;
        }
    }
    work_.WriteRec(&Rec);
}

// Writes one record for each card of the wanted kind in the month's card file. Date and partner
// stay 0, so by partners the balances form a group of their own under partner 0. A month without a
// card file adds nothing.
void TRegionalReport::AddBalances(int month) {
    const std::string mm = IntToStrZero(month, 2);
    if (!StockCardFileExists(CurrentWarehouse, mm, WorkingPeriod.YearText2)) return;
    TStockCardFile cards;
    if (!cards.Init(CurrentWarehouse, mm, WorkingPeriod.YearText2)) return;
    StockCardRecord card{};
    if (cards.First()) return;
    while (!cards.Eof() && cards.OK()) {
        // This read also has to move on to the next card: nothing else in the loop does, and the
        // continue below depends on it.
        cards.ReadSE(&card);
        if (!cards.OK()) break;
        const std::string key = ItemKeyText(card.item.View());
        if (IsOilContract(key) == (choice_.packaging != 0)) continue;
        std::memset(static_cast<void*>(&Rec), 0, sizeof Rec);
        Rec.key.Assign(key.substr(0, 15));
        Rec.district.Assign(key.substr(0, 5));
        Rec.balanceQuantity = card.balanceQuantity;
        Rec.balanceValue = card.balanceValue;
        work_.WriteRec(&Rec);
    }
}

void TRegionalReport::PrepareData() {
    MonthsRead.clear();
    if (Movements()) {
        for (int m = 1; m <= 3; ++m) {
            const int n = choice_.quarter * 3 + m;
            if (!MonthReached(n)) continue;
            const std::string mm = IntToStrZero(n, 2);
            ForEachStationLetter([&] {
                // The walk visits the stations in turn; only the documents of station "0" count.
                if (UserLetter != "0") return;
                std::unique_ptr<TDocumentFile> documents = OpenStationMonthDocuments(mm);
                if (!documents) return;
                // A month is noted only once its file is open, so the balances never come from a
                // month without documents.
                MonthsRead.push_back(n);
                const int count = documents->DocumentCount();
                SetProgressMax(count);
                for (int p = 1; p <= count; ++p) {
                    ReportProgress(p);
                    if (!documents->GoToDocument(p)) continue;
                    const std::int32_t first = documents->HeaderRecordNo;
                    // A header number outside the file would start the walk at a record that does
                    // not exist.
                    if (first < 0 || first >= documents->RecordCount()) continue;
                    documents->ForEachRecordOfDocument(
                        first, [&](std::int32_t, const DocumentRecord& line) {
                            AddMovement(line, m);
                            return true;
                        });
                }
                documents->Done();
            });
        }
    }
    if (Balances()) {
        // With movements, the balances are those of the last month read, or none if no month was
        // read. Balances alone take the working month.
        const int month =
            Movements() ? (MonthsRead.empty() ? 0 : MonthsRead.back()) : WorkingPeriod.Month;
        if (month > 0) AddBalances(month);
    }
    const bool byPartners = choice_.byPartners != 0;
    // The order must keep each break group together. Region and district are the first 2 and 5
    // characters of the key, so sorting by key groups them too; the date then puts a balance,
    // dated 0, before the movements.
    const auto less = [byPartners](const RegionalRecord& a, const RegionalRecord& b) {
        if (byPartners && a.partner != b.partner) return a.partner < b.partner;
        if (const int c = a.key.View().compare(b.key.View())) return c < 0;
        return !byPartners && a.date < b.date;
    };
    if (!SortWorkFileInPlace<RegionalRecord>(work_, less)) {
        DataFailed = true;
        return;
    }
    recordCount_ = work_.FileSize();
    readPosition_ = 0;
}

void TRegionalReport::ReadRecord() {
    work_.ReadRecAt(readPosition_++, &Rec);
    const std::string key(Rec.key.View());
    // The break fields point at these two and not into Rec, so they must be set with each record:
    // "0110101" gives region "01" and district "01101".
    Region.Assign(key.substr(0, 2));
    District.Assign(key.substr(0, 5));
}

bool TRegionalReport::AtEnd() {
    return readPosition_ >= recordCount_;
}

std::int32_t TRegionalReport::RecordCount() {
    return recordCount_;
}

std::string TRegionalReport::Numbers() {
    std::string line;
    if (Balances()) line += FormatSum(9) + FormatSum(10);
    if (Movements())
        for (int n = 1; n <= 8; ++n) line += FormatSum(n);
    return line;
}

std::string TRegionalReport::Total(std::string_view name) {
    return PadLeft(codeWidth_, "CELKEM") + " " + PadRight(30, name).substr(0, 30) + Numbers();
}

void TRegionalReport::GroupHeader(TLineReport& report) {
    if (choice_.byPartners && report.Level() == 2) {
        PrintLine(PadLeft(codeWidth_, std::to_string(Rec.partner)) + " " +
                  PadRight(30, FileToScreen(PartnerName(Rec.partner))).substr(0, 30));
        PrintLine(RepeatChar('=', Width));
    }
}

void TRegionalReport::GroupFooter(TLineReport& report) {
    // Footers take the closing group's values from the break fields and not from Rec; the last
    // break field is the contract key.
    const std::string key(report.BreakFields.back().Format());
    if (report.Level() == 1) {
        // The contract's name from its card in the current warehouse.
        std::string name;
        const std::string stored = ItemKeyFromText(StripChar('R', ' ', key));
        // Without an open card file, or without a card for the key, the line is printed with a
        // blank name.
        if (CardFile) {
            CardFile->ReadCard(stored);
            if (CardFile->Found) name = FileToScreen(CardFile->Card.name.View());
        }
        PrintLine(FormatItemCode(stored) + " " + PadRight(30, name).substr(0, 30) + Numbers());
        return;
    }
    if (choice_.byPartners) {
        if (report.Level() != 2) return;
        // Break fields are numbered from the outermost, so 1 is the partner. The blanks of its
        // formatted text go before it is turned into a number.
        const std::string partner = StripChar('B', ' ', FormatBreakField(1));
        PrintLine(RepeatChar('=', Width));
        PrintLine(Total(FileToScreen(PartnerName(TextToLong(partner)))));
        PrintLine("");
        return;
    }
    if (report.Level() == 2) {
        PrintLine(RepeatChar('-', Width));
        // District is break field 2 but closes at level 2 of 3; the region below is field 1 and
        // closes at level 3.
        PrintLine(Total(FileToScreen(DistrictName(StripChar('B', ' ', FormatBreakField(2))))));
        PrintLine("");
    } else if (report.Level() == 3) {
        PrintLine(RepeatChar('=', Width));
        PrintLine(Total(FileToScreen(RegionName(StripChar('B', ' ', FormatBreakField(1))))));
        PrintLine("");
    }
}

void TRegionalReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    PrintLine(Spaces(codeWidth_) + PadRight(31, "C E L K E M") + Numbers());
}

void RegionalOilReports() {
    RegionalChoice choice;
    auto* dialog = new TSestDlg(nullptr);
    if (ExecuteDialog(dialog, choice) != kModalOk) return;
    // The footers read contract names through this file, so it is opened before the report runs.
    OpenCardFile(CurrentWarehouse);
    TRegionalReport report(choice);
    if (choice.byPartners) {
        RunReportDialog("Přehled dle obch. partnerů"_kam, nullptr, &report, 0);
    } else {
        // The condition field points into the report's Rec, so the report must outlive the dialog.
        // The partner report offers no condition.
        RunReportDialog("Přehled dle krajů, okresů"_kam,
                        NewCondField("Okres [KKOOO]", 'S', report.Rec.district), &report, 0);
    }
}

}  // namespace kavlen
