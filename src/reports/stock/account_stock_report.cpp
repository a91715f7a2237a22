/*
 * Adds up stock values per account, material group and warehouse and prints them in that order.
 * PrepareData sends each warehouse to CollectWarehouse, which sums its cards into Row and calls
 * Flush when the material group changes. Flush finds the account, decides whether the row is
 * listed and passes it to AddRow, which merges it into the sorted map Rows. For printing,
 * ReadRecord copies the map entries back into Row, because the break, sum and condition fields are
 * bound to Row's members. Row thus serves both phases, and collecting has to end before reading
 * starts.
 */
#include "reports/stock/account_stock_report.h"

#include <memory>

#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/report_print_dialog.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/station_walk.h"
#include "stock/cards/card_lookups.h"
#include "stock/documents/document_file.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

const std::string kUpperHead =
    "                 ----- POČÁTEČNÍ STAV ------ ----- MĚSÍČNÍ OBRATY ------ ----- CELKOVÉ OBRATY ------"_kam
        .str();
const std::string kColumnHead =
    "  účet MS  sklad        v roce      v měsíci        příjem         výdej        příjem         výdej      zůstatek"_kam
        .str();

// The seven columns dropped are the account's six and the leading blank of the three-wide group
// column. The min keeps substr from throwing on a text shorter than seven.
std::string Cut7(const std::string& text, bool cut) {
    return cut ? text.substr(std::min<std::size_t>(7, text.size())) : text;
}

}  // namespace

// The base class is constructed before noAccounts_, so the arguments ask FirmWithoutStockAccounts
// directly. The full line is 16 + 7 * 14 = 114 places wide, 107 without the account.
TAccountStockReport::TAccountStockReport(int scope)
    : TDataReport(ReportPeriodHeading(), StockReportConfig.rightTitle,
                  static_cast<std::int32_t>(Cut7(kColumnHead, FirmWithoutStockAccounts()).size()),
                  63, "Ú Č E T N Í   S T A V   Z Á S O B"_kam,
                  Cut7(kUpperHead, FirmWithoutStockAccounts()),
                  Cut7(kColumnHead, FirmWithoutStockAccounts()), ""),
      scope_(scope),
      noAccounts_(FirmWithoutStockAccounts()) {
    AddBreakField('L', 6, &Row.account);
    // This order gives the sums their numbers 1 to 7 and must follow the column heads. The
    // pointers lead into Row, which is therefore refilled by assignment and never replaced by
    // another object.
    for (Real48* sum : {&Row.yearOpening, &Row.monthOpening, &Row.monthReceipts, &Row.monthIssues,
                        &Row.totalReceipts, &Row.totalIssues, &Row.balance})
        AddSumField('R', 14, 2, sum);
    auto group = std::make_unique<TReportGroup>(this);
    // Account 6, blank 1 and dashes 9 make the 16 places that stand before the sums in a detail
    // line; without accounts the 9 dashes match the shortened line.
    group->FooterRoutine = [this](TLineReport&) {
        PrintLine((noAccounts_ ? std::string() : FormatBreakField(1) + " ") + RepeatChar('-', 9) +
                  Sums());
        PrintLine("");
    };
    SetGroup(std::move(group));
}

CondFieldList TAccountStockReport::Fields() {
    return NewCondField("Sklad        ", 'L', &Row.warehouse,
                        NewCondField("Mater. skup.", 'I', &Row.materialGroup,
                                     NewCondField("Účet"_kam, 'L', &Row.account)));
}

void TAccountStockReport::PrepareData() {
    if (scope_ == 1) {
        CollectWarehouse(CurrentWarehouse);
    } else {
        for (int n = 1; n <= WarehouseCount() && !Aborted; ++n)
            CollectWarehouse(WarehouseCodeAt(n));
    }
    // next_ has no valid position until the map is filled, so reading_ makes AtEnd answer true
    // before this point.
    next_ = Rows.begin();
    reading_ = true;
}

void TAccountStockReport::Flush() {
    // Group 0 stands for a row not yet started, so it is dropped; cards whose group is 0 stay out
    // of the report the same way.
    if (Row.materialGroup != 0) {
        Row.account = MSAccountMap != nullptr ? MSAccountMap->AccountOf(Row.materialGroup)
                                              : Row.materialGroup;
        // The division keeps six-digit accounts that begin with 1: 112000 gives 1, 211000 gives 2.
        // The active condition is asked only in this last case and reads the fields bound to Row,
        // so it must run before Row is cleared.
        const bool listed = noAccounts_ ||
                            (IsPackagingMaterialGroup(Row.materialGroup) &&
                             GlobalSettings.packagingInStockStatus) ||
                            (Row.account / 100000 == 1 && EvalActiveCondition());
        if (listed) AddRow(Row);
    }
    // CollectWarehouse sets the warehouse once, while Flush runs for every group, so the number
    // has to survive the clearing.
    const std::int32_t warehouse = Row.warehouse;
    Row = AccountStockRow{};
    Row.warehouse = warehouse;
}

void TAccountStockReport::AddRow(const AccountStockRow& row) {
    // Zero padding makes the text order of the map equal to the numeric order: account 112100,
    // group 5 and warehouse 1002 give 11210005001002.
    const std::string key = IntToStrZero(row.account, 6) + IntToStrZero(row.materialGroup, 2) +
                            IntToStrZero(row.warehouse, 6);
    auto [it, inserted] = Rows.emplace(key, row);
    if (inserted) return;
    // A second run of the group's cards in this warehouse adds into its row.
    AccountStockRow& r = it->second;
    r.yearOpening = static_cast<long double>(r.yearOpening) + row.yearOpening;
    r.monthOpening = static_cast<long double>(r.monthOpening) + row.monthOpening;
    r.monthReceipts = static_cast<long double>(r.monthReceipts) + row.monthReceipts;
    r.monthIssues = static_cast<long double>(r.monthIssues) + row.monthIssues;
    r.totalReceipts = static_cast<long double>(r.totalReceipts) + row.totalReceipts;
    r.totalIssues = static_cast<long double>(r.totalIssues) + row.totalIssues;
    r.balance = static_cast<long double>(r.balance) + row.balance;
}

void TAccountStockReport::CollectWarehouse(const std::string& warehouse) {
    if (IsWarehouseNotPosted(warehouse) ||
        !StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        return;
    // A warehouse bound to no station (0) keeps the station's own documents.
    const std::string letter =
        WarehouseStation(warehouse) == 0 ? UserLetter : WarehouseStationText(warehouse);
    // The walk changes UserLetter, so the wanted letter is worked out beforehand and the body acts
    // only when the walk has reached it.
    ForEachStationLetter([&] {
        if (UserLetter != letter) return;
        std::unique_ptr<TDocumentFile> documents =
            TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
        if (!documents || !documents->OK()) return;
        std::unique_ptr<TStockCardFile> cards = NewCardFileObject(warehouse);
        // The document file is already open here, so this exit has to close it too.
        if (!cards) {
            documents->Done();
            return;
        }
        SetProgressWindowCaption(" Selekce sklad: "_kam.str() + warehouse + " ");
        SetProgressMax(cards->TotalRecords());
        Row = AccountStockRow{};
        // "01/002" becomes 1002, the form that PrintRecord splits again with 1000.
        Row.warehouse = TextToLong(StripChar('A', '/', warehouse));
        const int activities = Ks3ParConfig.activitiesGroup;
        const int month = WorkingPeriod.Month;
        StockCardRecord card{};
        std::int32_t count = 0;
        // A true result from First skips the walk; the Flush at the end then meets group 0 and
        // adds nothing.
        if (!cards->First()) {
            while (!cards->Eof() && cards->OK()) {
                cards->ReadSE(&card);
                if (!cards->OK()) break;
                // Breaking out still passes the Flush and the closing of both files below; Aborted
                // then ends the loop over warehouses in PrepareData.
                if (!ReportProgress(++count)) {
                    Aborted = true;
                    break;
                }
                const int group = CardMaterialGroupOf(card.item.View(), warehouse);
                // Skipped before the group comparison, so such a card neither closes the current
                // row nor starts one. A setting of 0 turns the exclusion off.
                if (activities != 0 && group == activities) continue;
                if (group != Row.materialGroup) {
                    Flush();
                    Row.materialGroup = group;
                }
                Row.yearOpening = static_cast<long double>(Row.yearOpening) + card.yearOpeningValue;
                Row.monthOpening =
                    static_cast<long double>(Row.monthOpening) + card.monthOpeningValue;
                Row.totalReceipts =
                    RoundMoney(static_cast<long double>(Row.totalReceipts) + card.receiptsValue);
                Row.totalIssues =
                    RoundMoney(static_cast<long double>(Row.totalIssues) + StockCardValue(card));
                Row.balance = static_cast<long double>(Row.balance) + card.balanceValue;
                // The month's sums go on in long double through the whole chain and are rounded
                // once per card, not at each movement.
                long double receipts = Row.monthReceipts, issues = Row.monthIssues;
                // The links are indexed from 0, so March reads monthLinks[2]; a month outside 1 to
                // 12 passes -1 instead of reading past the array.
                documents->StartCardChain(month >= 1 && month <= 12 ? card.monthLinks[month - 1]
                                                                    : -1);
                while (!documents->CardChainEnded()) {
                    // The step forward comes before any continue, otherwise a skipped record would
                    // hold the loop forever.
                    documents->NextOfCardChain();
                    const DocumentRecord& m = documents->Rec;
                    if (!documents->IsLive()) continue;
                    if (IsReceiptMovement(m.movementType)) {
                        // Receipt types with characteristic 3 are left out of the month's
                        // receipts; when no type list is loaded, every receipt counts. Issues have
                        // no such exception.
                        if (SeznamDP == nullptr || !SeznamDP->HasCharacteristic(m.movementType, 3))
                            receipts += m.amount;
                    } else if (IsIssueMovement(m.movementType)) {
                        issues += m.amount;
                    }
                }
                Row.monthReceipts = RoundMoney(receipts);
                Row.monthIssues = RoundMoney(issues);
            }
        }
        // The last group has no following card to close it.
        Flush();
        cards.reset();
        documents->Done();
    });
}

void TAccountStockReport::ReadRecord() {
    // Valid only while AtEnd is false, since the iterator is dereferenced unchecked.
    Row = (next_++)->second;
}

bool TAccountStockReport::AtEnd() {
    return !reading_ || next_ == Rows.end();
}

std::int32_t TAccountStockReport::RecordCount() {
    return static_cast<std::int32_t>(Rows.size());
}

std::string TAccountStockReport::Sums() {
    std::string s;
    for (int n = 1; n <= 7; ++n) s += FormatSum(n);
    return s;
}

void TAccountStockReport::PrintRecord() {
    // Both forms take six places: 1002 prints as three blanks and 002, or as 01/002.
    std::string warehouse = SinglePlantMode ? "   " + IntToStrZero(Row.warehouse % 1000, 3)
                                            : IntToStrZero(Row.warehouse / 1000, 2) + "/" +
                                                  IntToStrZero(Row.warehouse % 1000, 3);
    const std::string line = PadLeft(6, std::to_string(Row.account)) +
                             PadLeft(3, std::to_string(Row.materialGroup)) + " " + warehouse;
    PrintLine(Cut7(line, noAccounts_) + Sums());
}

void TAccountStockReport::PrintTotals() {
    PrintLine(RepeatChar('=', Width));
    PrintLine(PadLeft(Width, Sums()));
}

void PrintAccountStockValue(int scope) {
    // Clears the settings left by an earlier stock list, as StockRun is shared between them.
    StockRun = StockListRun{};
    StockRun.scope = scope;
    // Opened only to learn whether the month's documents can be read before a dialog appears;
    // CollectWarehouse opens the file again for each warehouse.
    std::unique_ptr<TDocumentFile> documents = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
    const bool sound = documents && documents->OK();
    if (documents) documents->Done();
    if (!sound) return;
    TAccountStockReport report(scope);
    RunReportDialog("Účetní stav Kavlen"_kam, report.Fields(), &report, 3);
}

}  // namespace kavlen
