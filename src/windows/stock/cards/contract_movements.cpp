#include "windows/stock/cards/contract_movements.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_run_reader.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "windows/partners/partners_agenda.h"

namespace kavlen {

std::unique_ptr<TPohyby> ContractMovements;

TPohyby::TPohyby(double contracted, bool balancesOnly)
    : TSeznamPoh(kCardViewPartner, contracted, 0, balancesOnly), contracted_(contracted) {}

void TPohyby::GetText(std::int32_t index, std::string& line) {
    if (index == 0) {
        line = PadLeft(
            55, "Roční kontrakt:"_kam.str() + RealToStr(contracted_, 13, QuantityDecimals()));
        return;
    }
    const TCardMovementItem& item = ItemOf(index - 1);
    if (item.totals) {
        line.clear();
        return;
    }
    DocumentRecord r{};
    bool locked = false;
    ReadMovement(item.position, r, locked);
    line = PadLeft(2, std::to_string(r.movementType)) + PadLeft(9, std::to_string(r.number)) +
           RealToStr(r.dayMonth / 100.0, 7, 2) + PadLeft(11, std::to_string(r.invoiceNumber)) +
           PadLeft(5, std::to_string(r.job)) + RealToStr(r.salePrice, 11, StockPriceDecimals()) +
           RealToStr(static_cast<double>(StockQuantityOfLine(r)), 12, QuantityDecimals()) +
           RealToStr(item.runningQuantity, 13, QuantityDecimals());
}

namespace {

// The files a run over contracts reads: the card file of each warehouse and
// month and each month's document file, opened at their first use and kept
// open until the run ends. A missing file is remembered as missing.
class ContractFiles {
public:
    ContractFiles() = default;
    ContractFiles(const ContractFiles&) = delete;
    ContractFiles& operator=(const ContractFiles&) = delete;
    ~ContractFiles() {
        for (auto& [period, cards] : cards_) {
            cards.scope.reset();
            if (cards.file) cards.file->Done();
        }
        for (auto& [period, documents] : documents_)
            if (documents.file) documents.file->Done();
    }

    // Sets WorkingPeriod to the month, its texts made once for the run.
    void EnterMonth(int year, int month) {
        auto [at, added] = years_.try_emplace(year);
        YearTexts& texts = at->second;
        if (added) {
            texts.text2 = IntToStrZero(year % 100, 2);
            texts.text4 = IntToStrZero(year, 4);
            texts.dataDir = YearDataDir(texts.text2);
        }
        WorkingPeriod.Year = year;
        WorkingPeriod.Year2 = year % 100;
        WorkingPeriod.YearText2 = texts.text2;
        WorkingPeriod.YearText4 = texts.text4;
        WorkingPeriod.YearDataDir = texts.dataDir;
        WorkingPeriod.Month = month;
        static const char* const kMonthTexts[] = {"01", "02", "03", "04", "05", "06",
                                                  "07", "08", "09", "10", "11", "12"};
        WorkingPeriod.MonthText = month >= 1 && month <= 12 ? std::string(kMonthTexts[month - 1])
                                                            : IntToStrZero(month, 2);
    }

    // The card file of the warehouse (its number and text) in the month set
    // in WorkingPeriod, read within one read scope for the run, begun before
    // the file opens: the header the open reads and the blocks are read once.
    TStockCardFile* Cards(int warehouse, const std::string& warehouseText) {
        auto [at, added] = cards_.try_emplace({WorkingPeriod.Year, WorkingPeriod.Month, warehouse});
        MonthCards& cards = at->second;
        if (!added) return cards.file.get();
        // A missing card file would end the program in the card file's opening.
        if (!StockCardFileExists(warehouseText, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            return nullptr;
        cards.file = std::make_unique<TStockCardFile>();
        cards.scope.emplace(*cards.file);
        if (!cards.file->InitKeyed(warehouseText, WorkingPeriod.MonthText,
                                   WorkingPeriod.YearText2)) {
            cards.scope.reset();
            cards.file.reset();
        }
        return cards.file.get();
    }
    // The records of the document file of the month set in WorkingPeriod,
    // through one reader for the run: the cards of a partner's contracts
    // were mostly moved by the same documents, whose records lie together.
    DocumentRunReader* Documents() {
        auto [at, added] = documents_.try_emplace({WorkingPeriod.Year, WorkingPeriod.Month});
        if (added) {
            at->second.file = TDocumentFile::InitNoIndex(WorkingPeriod.MonthText);
            // The size the open has just taken is where the reader starts.
            if (at->second.file)
                at->second.runs.emplace(*at->second.file, at->second.file->CachedSize);
        }
        return at->second.runs ? &*at->second.runs : nullptr;
    }

private:
    struct YearTexts {
        std::string text2, text4, dataDir;
    };
    struct MonthCards {
        std::unique_ptr<TStockCardFile> file;
        std::optional<IndexedReadScope> scope;
    };
    struct MonthDocuments {
        std::unique_ptr<TDocumentFile> file;
        std::optional<DocumentRunReader> runs;
    };
    std::map<int, YearTexts> years_;
    std::map<std::tuple<int, int, int>, MonthCards> cards_;
    std::map<std::pair<int, int>, MonthDocuments> documents_;
};

// Adds the item's card of that warehouse in the month set in WorkingPeriod.
void AddWarehouseMonth(TPohyby& list, int warehouse, const std::string& warehouseText,
                       const std::string& item, std::int32_t partner, ContractFiles& files) {
    TStockCardFile* cards = files.Cards(warehouse, warehouseText);
    if (!cards) return;
    cards->ReadCard(item);
    if (!cards->Found) return;
    if (DocumentRunReader* documents = files.Documents())
        list.AddCardMonthMovements(cards->Card, WorkingPeriod.Month, partner, false, *documents);
}

// The contract's sales month by month over its period up to the working
// month, into `list`; the quantity still to take.
double CollectContract(TPohyby& list, std::int32_t partner, const CustomerPriceRecord& contract,
                       ContractFiles& files) {
    list.SetDateRange(contract.start, contract.end);
    const WorkingPeriodValues saved = WorkingPeriod;
    const std::string_view key = contract.key.View();
    const int warehouse = CustomerPriceKeyWarehouse(key);
    const std::string warehouseText = WarehouseNumberText(warehouse);
    // The second warehouse's card of the item counts too where recipes are made.
    const bool second = SiteSwitches.recipeProduction && WarehouseCount() >= 2;
    const int secondWarehouse = second ? WarehouseNumberAt(2) : 0;
    const std::string secondText = second ? WarehouseNumberText(secondWarehouse) : std::string();
    const std::string item = CustomerPriceItemKey(key);
    const int startYear = YearOfDateNum(contract.start), endYear = YearOfDateNum(contract.end);
    const int lastYear = std::min(endYear, saved.Year);
    for (int y = startYear; y <= lastYear; ++y) {
        const int first = y == startYear ? MonthOfDateNum(contract.start) : 1;
        int last = y == endYear ? MonthOfDateNum(contract.end) : 12;
        if (y == saved.Year) last = std::min(last, saved.Month);
        for (int m = first; m <= last; ++m) {
            files.EnterMonth(y, m);
            AddWarehouseMonth(list, warehouse, warehouseText, item, partner, files);
            if (second) AddWarehouseMonth(list, secondWarehouse, secondText, item, partner, files);
        }
    }
    WorkingPeriod = saved;
    list.EndLoad();
    return list.TakenCount() > 0 ? list.FinalQuantity() : contract.contracted.ToDouble();
}

}  // namespace

double StockContractRemaining(std::int32_t partner, const CustomerPriceRecord& contract) {
    ContractMovements = std::make_unique<TPohyby>(contract.contracted.ToDouble());
    ContractFiles files;
    return CollectContract(*ContractMovements, partner, contract, files);
}

std::vector<double> StockContractRemainings(std::int32_t partner,
                                            const std::vector<CustomerPriceRecord>& contracts) {
    std::vector<double> remaining;
    remaining.reserve(contracts.size());
    ContractFiles files;
    for (const CustomerPriceRecord& contract : contracts) {
        TPohyby list(contract.contracted.ToDouble(), true);
        remaining.push_back(CollectContract(list, partner, contract, files));
    }
    return remaining;
}

void ShowContractMovements(std::int32_t partner, const CustomerPriceRecord& contract) {
    StockContractRemaining(partner, contract);
    if (!ContractMovements) return;
    const std::string item = CustomerPriceItemKey(contract.key.View());
    std::string name;
    int unit = 0;
    double price = 0, balance = 0;
    LookupStockItem(item, CustomerPriceKeyWarehouse(contract.key.View()), 30, name, unit, price,
                    balance);
    const std::string caption = "Roční kontrakt pro položku: "_kam.str() + FormatItemCode(item) +
                                " " + StripChar('R', ' ', name);
    auto* window = CreateListBoxDialog(
        MainWindowWidget, caption, ContractMovements.get(),
        " DP   doklad  datum    faktura  zak. cena/jedn.   množství  kontr.zbývá  "_kam);
    window->KeepCollection();
    CommandSet off;
    off.Include(kCmEdit);
    off.Include(kCmNew);
    off.Include(kCmDelete);
    window->SetDisabledCommands(off);
    window->SelectItem(ContractMovements->Count() - 1);
    ExecuteDialog(window);
    ContractMovements.reset();
}

}  // namespace kavlen
