#include "windows/period/closing/month_recalculation.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "base/files/file_set_rollback.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/month_run_marker.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "partners/prices/price_list.h"
#include "period/closing/passing_card_file.h"
#include "period/closing/transfer_bridge.h"
#include "period/closing/warehouse_carry_over.h"
#include "platform/file_system.h"
#include "reports/sales/grower_sales.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_walk.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_consistency_check.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/recalculation_view.h"
#include "ui/screen/main_window_hooks.h"
#include "windows/agendas/packaging/packaging_recalculation.h"
#include "windows/period/archive/period_archives.h"
#include "windows/period/closing/annual_recalculation.h"
#include "windows/period/closing/new_month.h"
#include "windows/period/closing/price_list_reconstruction.h"

namespace kavlen {

namespace {

std::string OrderKey(std::string_view stored) {
    return ItemKeyType() == 3 ? UnpackRadix40(stored) : std::string(stored);
}

struct ItemWork {
    bool carried = false;
    StockCardRecord card{};
    std::vector<MonthLine> lines;
};

// The month's stock lines of a warehouse, every record of the document file
// read once by its number: live movement lines that reach a card (a line
// written without posting only for a movement type of characteristic 3),
// cancelled ones included.
}  // namespace

// The month's stock lines, every record of the document file read once by
// its number: live movement lines that reach a card (a line written without
// posting only for a movement type of characteristic 3), cancelled ones
// included, by warehouse; and the item of each document whose first live
// record is a renumbering issue (83).
struct MonthSelection {
    std::unordered_map<int, std::vector<std::int32_t>> lines;
    std::unordered_map<std::int32_t, std::string>
        renumbered;  // document -> item, "" when not an 83
    bool anyRenumbering = false;
};

namespace {

MonthSelection SelectMonthLines(TDocumentFile& documents) {
    MonthSelection selection;
    const std::int32_t count = documents.RecordCount();
    DocumentRecord r{};
    for (std::int32_t n = 0; n < count; ++n) {
        documents.ReadRecordInto(n, r);
        const auto flags = static_cast<std::uint16_t>(r.flags);
        if ((flags & kDocMovement) != 0 && (flags & kDocCancelled) == 0)
            if (selection.renumbered
                    .try_emplace(std::int32_t{r.number},
                                 r.movementType == kMovementWholeItemTransferIssue
                                     ? std::string(r.item.View())
                                     : "")
                    .second)
                selection.anyRenumbering =
                    selection.anyRenumbering || r.movementType == kMovementWholeItemTransferIssue;
        if ((flags & kDocMovement) == 0 || !IsPlausibleLine(r)) continue;
        if ((flags & (kDocNoCardEffect | kDocWrittenOnly)) != 0 &&
            MovementCharacteristic(r.movementType) != 3)
            continue;
        selection.lines[std::int32_t{r.warehouse}].push_back(n);
    }
    return selection;
}

// Step of reading a line: the amount again from unit price and stock
// quantity, and with quantity-only stock every line at unit price 1 (type
// 91 at 0).
void RevalueLine(DocumentRecord& r) {
    const int type = r.movementType;
    if (type != kMovementRevaluation && type != kMovementDifferenceWriteOff &&
        static_cast<long double>(r.unitPrice) != 0)
        r.amount = RoundMoney(static_cast<long double>(r.unitPrice) * LineStockQuantity(r));
    if (SiteSwitches.quantityOnlyCarryOver) {
        r.unitPrice = 1.0L;
        r.amount = type == kMovementDifferenceWriteOff
                       ? 0.0L
                       : static_cast<long double>(RoundMoney(static_cast<long double>(r.quantity)));
    }
}

bool StationRules() {
    return MonthRecalculationByStations() && !SatelliteMode;
}

// The VAT rate code a line gets from the one carried along its card: a
// type-99 line sets the carried code; an issued invoice's line keeps its
// own non-zero code (at site 206 not in the first half of July 2006).
void RenewVatCode(DocumentRecord& r, std::uint8_t& carried) {
    if (r.movementType == kMovementNameChange) {
        carried = static_cast<std::uint8_t>(r.vatRateCode);
        return;
    }
    const bool invoiced =
        MovementCharacteristic(r.movementType) == 4 && r.invoiceNumber > 0 && r.vatRateCode != 0;
    const int day = r.dayMonth / 100, month = r.dayMonth % 100;
    const bool july2006 =
        July2006VatFromCards() && WorkingPeriod.Year == 2006 && month == 7 && day >= 1 && day <= 15;
    if (!invoiced || july2006) r.vatRateCode = carried;
}

// A 43 takes over the card of the item its document's 83 issued.
const StockCardRecord* RenumberedSource(
    const DocumentRecord& line, const MonthSelection& selection,
    const std::map<std::string, StockCardRecord>& previousCards) {
    const auto first = selection.renumbered.find(std::int32_t{line.number});
    if (first == selection.renumbered.end() || first->second.empty()) return nullptr;
    const auto it = previousCards.find(OrderKey(first->second));
    return it == previousCards.end() ? nullptr : &it->second;
}

// At site 201 the first month of the year 2000 took its cards' values from
// the price list: the average is the item's base price, the year's and the
// month's opening values the year-opening quantity at that price.
void RevalueFromPriceList(std::string_view warehouse, std::vector<StockCardRecord>& cards) {
    TPriceList prices;
    prices.Init(warehouse);
    for (StockCardRecord& card : cards) {
        const long double price = prices.ReadItem(ItemKeyText(card.item.View()))
                                      ? static_cast<long double>(prices.Record.basePrice)
                                      : 0.0L;
        card.averagePrice = price;
        card.yearOpeningValue =
            RoundMoney(static_cast<long double>(card.yearOpeningQuantity) * price);
        card.monthOpeningValue = card.yearOpeningValue;
    }
    prices.Done();
}

bool RecalculateWarehouseIn(TDocumentFile& documents, std::string_view warehouse, int choice,
                            bool& negative, const MonthSelection& selection);

// The warehouse's balances by country of origin built again from the month
// before and the month's live lines.
bool RebuildWarehouseOrigins(std::string_view warehouse,
                             const std::map<std::string, ItemWork>& items) {
    std::vector<OriginLine> lines;
    for (const auto& [key, w] : items)
        for (const MonthLine& line : w.lines)
            if (line.Live() && line.record.costPlant % 1000 != 0)
                lines.push_back({std::string(line.record.item.View()), line.record.costPlant % 1000,
                                 line.record.movementType, LineStockQuantity(line.record)});
    int month = WorkingPeriod.Month, year = WorkingPeriod.Year2;
    ShiftPeriod(-1, month, year);
    if (RebuildOriginFile(warehouse, month, year, WorkingPeriod.Month, WorkingPeriod.Year2, lines))
        return true;
    ShowErrorBox(std::string("Sklad: "_kam) + std::string(warehouse) + "\r" +
                 std::string("Změnový chod SP nelze zapsat"_kam));
    return false;
}

}  // namespace

bool RecalculateWarehouse(std::string_view warehouse, int choice, bool& negative) {
    if (!DocumentFile) return false;
    return RecalculateWarehouse(warehouse, choice, negative, SelectMonthLines(*DocumentFile));
}

bool RecalculateWarehouse(std::string_view warehouse, int choice, bool& negative,
                          const MonthSelection& selection) {
    if (!DocumentFile) return false;
    return RecalculateWarehouseIn(*DocumentFile, warehouse, choice, negative, selection);
}

namespace {

bool RecalculateWarehouseIn(TDocumentFile& documents, std::string_view warehouse, int choice,
                            bool& negative, const MonthSelection& selection) {
    if (!IsLocalWarehouse(warehouse)) return true;
    const std::string mm = WorkingPeriod.MonthText, yy = WorkingPeriod.YearText2;
    TReorgSkladu carry;
    if (!carry.Init(choice, warehouse, WorkingPeriod.Month, WorkingPeriod.Year2)) return false;
    std::vector<StockCardRecord> carried = carry.CarriedCards();
    const bool carriedOk = carry.Ok;
    carry.Done();
    if (!carriedOk) return false;
    if (StationRules() && WorkingPeriod.Month == 1 && WorkingPeriod.Year2 == 0)
        RevalueFromPriceList(warehouse, carried);

    if (!StockCardFileExists(warehouse, mm, yy)) CreateStockCardFile(warehouse, mm, yy);
    TStockCardFile file;
    if (!file.InitKeyed(warehouse, mm, yy)) return false;

    std::map<std::string, ItemWork> items;
    std::map<std::string, StockCardRecord> previousCards;  // as carried (selected), for the 43s
    for (const StockCardRecord& card : carried) {
        ItemWork& w = items[OrderKey(card.item.View())];
        w.carried = true;
        w.card = card;
        if (selection.anyRenumbering) previousCards.emplace(OrderKey(card.item.View()), card);
    }
    const auto selected = selection.lines.find(WarehouseNumberOfCode(warehouse));
    static const std::vector<std::int32_t> none;
    for (std::int32_t recno : selected == selection.lines.end() ? none : selected->second) {
        MonthLine line;
        line.recno = recno;
        documents.ReadRecordInto(recno, line.record);
        RevalueLine(line.record);
        if (StationRules())
            line.record.flags = static_cast<std::int16_t>(
                static_cast<std::uint16_t>(line.record.flags) & ~kDocFixedPrice);
        ItemWork& w = items[OrderKey(line.record.item.View())];
        if (!w.carried && w.lines.empty()) {
            file.Card = StockCardRecord{};
            file.Card.item = line.record.item;
            file.InitNewCard();
            w.card = file.Card;
            if (const auto price =
                    FirstReceiptPrice(warehouse, ItemKeyText(line.record.item.View())))
                w.card.averagePrice = *price;
        }
        w.lines.push_back(line);
    }
    for (auto& [key, w] : items)
        std::stable_sort(w.lines.begin(), w.lines.end(),
                         [](const MonthLine& a, const MonthLine& b) {
                             const bool ao = a.record.movementType == kMovementOpeningBalance,
                                        bo = b.record.movementType == kMovementOpeningBalance;
                             if (ao != bo) return ao;
                             return a.recno < b.recno;
                         });

    TCardLimitsTable limits;
    limits.Load(warehouse);
    TPassingCardFile out;
    if (!out.Begin(warehouse, WorkingPeriod.Month, WorkingPeriod.Year2)) return false;
    documents.BeginUpdate();
    for (auto& [key, w] : items) {
        StockCardRecord& card = w.card;
        const bool anyLive = std::any_of(w.lines.begin(), w.lines.end(),
                                         [](const MonthLine& l) { return l.Live(); });
        if (!w.carried && !anyLive) continue;  // a card started only for cancelled lines
        bool found = w.carried;
        std::uint8_t vatCode = card.vatCode;
        for (std::size_t i = 0; i < w.lines.size(); ++i) {
            const MonthLine& line = w.lines[i];
            if (i == 0) {
                vatCode = static_cast<std::uint8_t>(line.record.vatRateCode);
                if (!w.carried) card.vatCode = vatCode;
            }
            if (!line.Live()) continue;
            if (line.record.movementType == kMovementWholeItemTransferIssue)
                ClearCardMovements(card);
            if (line.record.movementType == kMovementWholeItemTransferReceipt)
                if (const StockCardRecord* source =
                        RenumberedSource(line.record, selection, previousCards))
                    MergeCardInto(card, *source);
            file.Found = found;  // a new card takes the first line's name and unit
            ApplyMovement(file, line.record, card, +1);
            found = true;
        }
        for (MonthLine& line : w.lines) {
            RenewVatCode(line.record, vatCode);
            DocumentRecord stored{};
            documents.ReadRecordInto(line.recno, stored);
            line.record.cardLink = stored.cardLink;
            if (std::memcmp(&stored, &line.record, sizeof stored) != 0)
                documents.WriteRecordFrom(line.recno, line.record);
        }
        if (!w.lines.empty()) {
            LinkCardLines(documents, w.lines, card, WorkingPeriod.Month - 1);
            double total = 0;
            documents.RepriceCardChain(card.monthLinks[WorkingPeriod.Month - 1], total,
                                       card.materialGroup, card.averagePrice);
            card.averageIssueValue = total;
        }
        card.balanceValue =
            RoundReal(QuantityDecimals(), static_cast<long double>(card.yearOpeningValue) +
                                              static_cast<long double>(card.receiptsValue) -
                                              StockCardValue(card));
        if (HasNegativeBalance(card, warehouse)) negative = true;
        limits.Apply(card);
        out.Append(card);
    }
    documents.EndUpdate();
    file.Done();
    if (!out.Commit()) {
        ShowErrorBox(std::string("Chyba při třídění"_kam) + "\r" + out.ErrorMessage);
        return false;
    }
    if (GlobalSettings.intrastatRecords && !RebuildWarehouseOrigins(warehouse, items)) return false;
    DropDayKey(warehouse);
    return true;
}

// At site 201 every station enters its warehouses' documents into its own
// month file (user letter = the warehouse's station): a warehouse is rebuilt
// from the lines of that file alone, each file opened for period work and
// read once per run. A station's file that does not exist holds no lines.
class StationDocuments {
public:
    explicit StationDocuments(const MonthSelection& own) : own_(own) {}
    ~StationDocuments() {
        for (auto& [letter, station] : files_)
            if (station.file) station.file->Done();
    }
    // False when another station holds the file (the run must stop).
    bool Recalculate(std::string_view warehouse, int choice, bool& negative) {
        const std::string letter = WarehouseStationText(warehouse);
        if (letter == UserLetter)
            return RecalculateWarehouseIn(*DocumentFile, warehouse, choice, negative, own_);
        auto it = files_.find(letter);
        if (it == files_.end()) {
            Station station;
            bool refused = false;
            station.file = OpenStationDocumentsExclusive(WorkingPeriod.MonthText, letter, refused);
            if (refused) return false;
            if (station.file) station.selection = SelectMonthLines(*station.file);
            it = files_.emplace(letter, std::move(station)).first;
        }
        Station& station = it->second;
        return RecalculateWarehouseIn(station.file ? *station.file : *DocumentFile, warehouse,
                                      choice, negative, station.selection);
    }

private:
    struct Station {
        std::unique_ptr<TDocumentFile> file;
        MonthSelection selection;
    };
    const MonthSelection& own_;
    std::map<std::string, Station> files_;
};

// The files a run over `scope` may change: the month's document files, and
// every local warehouse's card file and origin balances of the month.
std::vector<std::string> MonthRunFiles(int scope) {
    const std::string& mm = WorkingPeriod.MonthText;
    const std::string& yy = WorkingPeriod.YearText2;
    std::vector<std::string> warehouses;
    if (scope == kCurrentWarehouse)
        warehouses.push_back(CurrentWarehouse);
    else
        for (int n = 1; n <= WarehouseCount(); ++n) warehouses.push_back(WarehouseCodeAt(n));
    std::vector<std::string> files{DocumentFileName(mm, yy, UserLetter)};
    const auto add = [&files](const std::string& name) {
        if (std::find(files.begin(), files.end(), name) == files.end()) files.push_back(name);
    };
    for (const std::string& warehouse : warehouses) {
        if (!IsLocalWarehouse(warehouse)) continue;
        if (StationRules()) {
            const std::string station = DocumentFileName(mm, yy, WarehouseStationText(warehouse));
            if (FileOrFolderExists(station)) add(station);
        }
        add(CardFileNameOf(warehouse, WorkingPeriod.Month, WorkingPeriod.Year2));
        if (GlobalSettings.intrastatRecords) add(KviFileName(warehouse, mm, yy));
    }
    return files;
}

// Every warehouse of the scope rebuilt, the month's documents open for period
// work and their update lock held; false when one failed.
bool RecalculateWarehouses(TPrepocetView& view, int scope, int choice, bool& negative) {
    const MonthSelection selection = SelectMonthLines(*DocumentFile);
    StationDocuments stations(selection);
    const auto one = [&](std::string_view warehouse) {
        return StationRules() ? stations.Recalculate(warehouse, choice, negative)
                              : RecalculateWarehouse(warehouse, choice, negative, selection);
    };
    if (scope == kCurrentWarehouse) return one(CurrentWarehouse);
    view.SlideBar2->Init(0, WarehouseCount(), "Přepočítání"_kam);
    for (int n = 1; n <= WarehouseCount(); ++n) {
        view.SlideBar2->SetTitle(std::string("Změnový chod sklad: "_kam) + WarehouseCodeAt(n));
        if (!one(WarehouseCodeAt(n))) return false;
        view.SlideBar2->SetPos(n);
    }
    return true;
}

// The same with the month's records held in memory for the whole run where
// its update lock is held for the whole run, and written back, changed ones
// only, once every warehouse is done.
bool RecalculateScope(TPrepocetView& view, int scope, int choice, bool& negative) {
    if (StationRules()) return RecalculateWarehouses(view, scope, choice, negative);
    DocumentFile->HoldRecords();
    if (!RecalculateWarehouses(view, scope, choice, negative)) {
        DocumentFile->DropHeldRecords();
        return false;
    }
    DocumentFile->WriteHeldRecords();
    return DocumentFile->OK();
}

void ReportFailedRecalculation(const std::string& file) {
    std::string text = "Přepočítání se nezdařilo, měsíc zůstal beze změny."_kam.str();
    if (!file.empty()) text += "\r" + file;
    ShowErrorBox(text);
}

}  // namespace

int RecalculateMonth(int mode, int scope) {
    const bool quiet = (mode & kRecalculateQuiet) != 0;
    CloseCardFile();
    CloseItemIndex();
    int result = kRecalculationCancelled;
    auto run = [&](TPrepocetView& view) {
        int choice = kDropZeroCards;
        if (WorkingPeriod.Month == 1 && !AskNewYearChoice(choice, 1)) return;
        if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
        // The update lock first (it completes a posting a dead station left),
        // then every file of the run saved before the first write. With the
        // stations' own files (one lock file for the month) each warehouse
        // takes the lock through the file it rebuilds from.
        const bool wholeRunLock = !StationRules();
        if (wholeRunLock) DocumentFile->BeginUpdate();
        FileSetRollback set(MonthRunMarkerName(WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        if (!set.Save(MonthRunFiles(scope))) {
            if (wholeRunLock) DocumentFile->EndUpdate();
            result = kRecalculationFailed;
            ReportFailedRecalculation(set.Error());
            return;
        }
        bool negative = false;
        const bool ok = RecalculateScope(view, scope, choice, negative);
        if (wholeRunLock) DocumentFile->EndUpdate();
        if (ok && set.Commit()) {
            result = negative ? kRecalculationNegative : kRecalculationDone;
            return;
        }
        // Undone: the month's files closed, put back and opened again.
        result = kRecalculationFailed;
        CloseMonthDocumentFile();
        CloseCardFile();
        const bool restored = set.Restore();
        OpenDocumentFile(WorkingPeriod.MonthText);
        if (restored)
            ReportFailedRecalculation(set.Error());
        else
            ShowErrorBox(
                "Přepočítání se nezdařilo a soubory měsíce nelze vrátit; vrátí je příští spuštění:\r"_kam
                    .str() +
                set.Error());
    };
    TInformView* view = new TPrepocetView(
        MainWindowWidget, std::string("Přepočítání zůstatku - "_kam) + PeriodName(), run);
    RunInformView(view);
    CloseCardFile();
    if (result == kRecalculationCancelled || result == kRecalculationFailed) return result;
    CloseCardFileAndDropNameIndexes();
    DeleteItemIndexFiles();
    if (!quiet) {
        if (result == kRecalculationNegative)
            ShowErrorBox("Nalezena(y) položka(y) se záporným zůstatkem"_kam);
        for (int set : {0, 1}) ArchiveMonthDataSet(set, WorkingPeriod.Month, WorkingPeriod.Year2);
        if (scope == kAllWarehouses) ReconstructPriceList();
    }
    if (scope == kAllWarehouses) {
        RunPackagingRecalculation();
        RebuildCooperativeMonth();
    }
    return result;
}

void RecalculateAllWarehouses() {
    const int result = RecalculateMonth(1, kAllWarehouses);
    if (result != kRecalculationCancelled && result != kRecalculationFailed)
        ReorganizeBlockingCards();
}

int RecalculateCurrentWarehouse(int mode) {
    return RecalculateMonth(mode, kCurrentWarehouse);
}

}  // namespace kavlen
