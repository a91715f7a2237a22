/*
 * Names, opens, reads and updates the indexed file of sale prices for the working year.
 * OpenPriceList swaps the program-wide object when the wanted file name changes; Init seeds a
 * missing file, opens it and loads the supplier data. ReadItem puts one item into Record, and the
 * price checks, promotion test and markup calculation work on that copy. The write methods take
 * their key from Record too, so an item has to be read before it is written.
 */
#include "partners/prices/price_list.h"

#include <ctime>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list_ext.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/system/regional_settings.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

TPriceList* PriceListFile = nullptr;

namespace {

constexpr std::int32_t kOptionPriceCheck = 0x20000;

int SaleLevels() {
    return Ks3ParConfig.salesPriceLevels;
}

// Joins characters 1-2 and 4-6 of the warehouse text and drops the third: AB-123 gives AB123. A
// text of three characters or fewer yields its first two at most.
std::string WarehouseCode(std::string_view warehouse) {
    std::string zz(warehouse.substr(0, std::min<std::size_t>(2, warehouse.size())));
    std::string sss(warehouse.size() > 3 ? warehouse.substr(3, 3) : std::string_view());
    return zz + sss;
}

std::string NameInYear(std::string_view warehouse, std::string_view yy) {
    if (Ks3ParConfig.priceListPerWarehouse == 0) return YearDataDir(yy) + "KVCEN.002";
    return YearDataDir(yy) + "KVC" + WarehouseCode(warehouse) + ".002";
}

std::string PriceText(double price) {
    return StripChar('L', ' ', RealToStr(price, 12, 2));
}

}  // namespace

// ---------------------------------------------------------------- names

std::string PreviousYearText(std::string_view yy) {
    // Without this case the subtraction would give -1 instead of a two-digit year.
    if (yy == "00") return "99";
    return IntToStrZero(TextToLong(yy) - 1, 2);
}

std::string ActivePriceListName(std::string_view warehouse) {
    return NameInYear(warehouse, WorkingPeriod.YearText2);
}

std::string PreviousYearPriceListName(std::string_view warehouse) {
    return NameInYear(warehouse, PreviousYearText(WorkingPeriod.YearText2));
}

std::string PriceListVariantName(std::string_view warehouse, int variant) {
    if (Ks3ParConfig.priceListPerWarehouse == 0) return CommonPriceListVariantName(variant);
    std::string name = WorkingPeriod.YearDataDir + "KVC" + WarehouseCode(warehouse);
    return variant == 1 ? name : name + "." + IntToStrZero(variant, 3);
}

std::string CommonPriceListVariantName(int variant) {
    return WorkingPeriod.YearDataDir + "KVCEN." + IntToStrZero(variant, 3);
}

std::string CommonPriceListName() {
    return WorkingPeriod.YearDataDir + std::string(kCommonPriceListBareName);
}

std::string PriceListFileName(std::string_view warehouse) {
    if (Ks3ParConfig.priceListPerWarehouse == 0) return WorkingPeriod.YearDataDir + "KVCEN.555";
    return WorkingPeriod.YearDataDir + "KVC" + WarehouseCode(warehouse) + ".555";
}

std::string YearPriceListName(std::string_view yy) {
    return YearDataDir(yy) + "KVCEN.002";
}

// ---------------------------------------------------------------- the file

TPriceList::~TPriceList() {
    Done();
}

// Seeding has to come before OpenFile: that call creates a missing file, after which
// EnsurePriceListFile would find it present and copy nothing over. A false result is not treated
// as an error here.
void TPriceList::Init(std::string_view warehouse) {
    EnsurePriceListFile(warehouse);
    OpenFile(ActivePriceListName(warehouse));
    Record = PriceListRecord{};
    Found = false;
    Currency = "EUR";
    Suppliers.Open();
    LoadSupplierDescriptions(Descriptions);
    WarehouseText = std::string(warehouse.substr(0, 6));
    YearText = WorkingPeriod.YearText2;
}

void TPriceList::InitMode(char mode, std::string_view fileName) {
    OpenFileMode(mode, fileName);
    Record = PriceListRecord{};
    Found = false;
    WarehouseText = CurrentWarehouse.substr(0, 6);
    YearText = WorkingPeriod.YearText2;
}

void TPriceList::OpenFile(std::string_view name) {
    PriceListRecord header{};
    InitOrCreate(name, kPriceListRecLen, kPriceListBlockFactor, &header);
    if (ItemKeyType() == 3) CompareMode = kCompareRadix40;
}

void TPriceList::OpenFileMode(char mode, std::string_view name) {
    PriceListRecord header{};
    if (mode == 'W') {
        RewriteSE(name, kPriceListRecLen, kPriceListBlockFactor, &header);
    } else {
        ResetSE(name, &header);
    }
}

void TPriceList::Done() {
    Suppliers.Close();
    Descriptions.reset();
    if (IsOpen()) TIndexedFile::Done();
}

void TPriceList::ErrorNotify(std::int32_t) {
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// ---------------------------------------------------------------- reading

bool TPriceList::ReadItem(std::string_view keyText) {
    Found = false;
    Record = PriceListRecord{};
    const std::string key = ItemKeyFromText(keyText).substr(0, 10);
    Record.key.Assign(key, true);
    bool found = false;
    ReadIS(&Record, found);
    // The found flag alone does not settle it: the key read back must equal the one asked for. On
    // a miss the prices are zeroed, so a caller that ignores Found sees no other item's price.
    Found = found && RecordKey(&Record, kPriceListRecLen) == key;
    if (!Found) ClearPrices();
    return Found;
}

void TPriceList::ClearPrices() {
    for (Real48& p : Record.prices) p = Real48();
    Record.basePrice = Real48();
}

void TPriceList::ReadItemPrices(std::string_view keyText, bool, int& level, bool& settled) {
    Found = false;
    Record = PriceListRecord{};
    settled = false;
    level = 0;
    double price = 0;
    SupplierPrice(keyText, price, level);
    ReadItem(keyText);
    if (level == 0) level = 1;
}

// Changes a freshly read copy, not Record. Values edited in Record alone, as
// RecalculateFromMarkups does, are not stored by a write of other fields and vanish when Record is
// overwritten at the end.
void TPriceList::UpdateItem(const std::function<void(PriceListRecord&)>& change) {
    const std::string key = Record.key.Str();
    LockWhole();
    PriceListRecord fresh{};
    fresh.key.Assign(key, true);
    bool found = false;
    ReadIS(&fresh, found);
    found = found && RecordKey(&fresh, kPriceListRecLen) == key;
    if (!found) {
        // A new item: its key, the written fields and zeros elsewhere.
        fresh = PriceListRecord{};
        fresh.key.Assign(key, true);
    }
    change(fresh);
    if (OK()) Store(&fresh, found);
    UnlockWhole();
    Record = fresh;
    Found = true;
}

void TPriceList::WritePrices(const std::array<double, 5>& prices) {
    UpdateItem([&](PriceListRecord& r) {
        // The log entry must come before the loop: r still holds the old prices, read again under
        // the lock, so the log shows what is being replaced even if Record is out of date.
        if (PriceChangesLogged()) LogPriceChange(r, prices);
        for (int i = 0; i < 5; ++i) r.prices[i] = prices[static_cast<std::size_t>(i)];
    });
}

void TPriceList::WritePromotion(std::uint8_t number, bool keepDates, std::uint16_t start,
                                std::uint16_t end) {
    UpdateItem([&](PriceListRecord& r) {
        r.promotion = number;
        if (keepDates) return;
        r.promotionStart = start;
        r.promotionEnd = end;
    });
}

void TPriceList::WriteBasePrice(double price) {
    UpdateItem([&](PriceListRecord& r) { r.basePrice = price; });
}

void TPriceList::WriteMarkups(const std::array<double, 5>& markups) {
    UpdateItem([&](PriceListRecord& r) {
        for (int i = 0; i < 5; ++i) r.markups[i] = markups[static_cast<std::size_t>(i)];
    });
}

void TPriceList::WriteRecipeLink(std::uint16_t number, std::uint16_t year) {
    UpdateItem([&](PriceListRecord& r) {
        r.recipeNumber = number;
        r.recipeYear = year;
    });
}

void TPriceList::ReadRecipeLink(std::string_view keyText, std::uint16_t& number,
                                std::uint16_t& year) {
    ReadItem(keyText);
    number = Record.recipeNumber;
    year = Record.recipeYear;
}

// Both end days belong to the promotion: with start 100 and end 110, days 100 and 110 count and
// 111 does not. A number of 0 or above 4 means no promotion, whatever the dates say.
bool TPriceList::InPromotion(std::uint16_t day) const {
    return Record.promotion >= 1 && Record.promotion <= 4 && Record.promotionStart <= day &&
           day <= Record.promotionEnd;
}

bool TPriceList::HasBasePrice() const {
    return Record.basePrice.ToDouble() > 0;
}

// Returns the first level that matches within the tolerance of IsZeroAmount. Level 1 is also the
// answer when nothing matches, so it does not prove a match. The cap of 5 is the size of the
// prices array.
int TPriceList::LevelOfPrice(double price) const {
    for (int i = 1; i <= SaleLevels() && i <= 5; ++i)
        if (IsZeroAmount(Record.prices[i - 1].ToDouble() - price)) return i;
    return 1;
}

// Fills prices in Record only; the caller has to pass them to WritePrices to keep them. A base
// price of 100 with a markup of 25 gives 100 * 1.25 = 125, rounded before VAT is added for levels
// kept with VAT.
bool TPriceList::RecalculateFromMarkups(double basePrice, double vatRate) {
    if (!GlobalSettings.priceListMargins || SaleLevels() <= 0) return false;
    bool changed = false;
    for (int i = 1; i <= SaleLevels() && i <= 5; ++i) {
        const double markup = Record.markups[i - 1].ToDouble();
        // A level without a markup, or priced in foreign currency, keeps its present price and
        // does not count as changed.
        if (IsZeroAmount(markup) || SalesPriceInForeignCurrency(i)) continue;
        double price = RoundMoney(basePrice * (markup / 100 + 1));
        if (SalesPriceWithVat(i)) price = AddVat(price, vatRate);
        Record.prices[i - 1] = price;
        changed = true;
    }
    return changed;
}

bool TPriceList::HasSupplierPrice(std::string_view keyText) {
    double price = 0;
    int level = 0;
    SupplierPrice(keyText, price, level);
    return price > 0;
}

void TPriceList::SupplierPrice(std::string_view, double& price, int& level) {
    price = 0;
    level = 0;
    Currency = "EUR";
    SupplierItemName = std::string(30, ' ');
    SpecialPrice = false;
}

// ---------------------------------------------------------------- program-wide

void OpenPriceList(std::string_view warehouse) {
    // The test is on the file name, so changing warehouses keeps the open object while one common
    // list serves them, and a new working year forces a reopen.
    if (!PriceListFile || PriceListFile->FileName() != ActivePriceListName(warehouse)) {
        ClosePriceList();
        PriceListFile = new TPriceList;
        PriceListFile->Init(warehouse);
    }
    if (GlobalSettings.intrastatRecords) OpenPriceListExt(warehouse);
}

void ClosePriceList() {
    delete PriceListFile;
    PriceListFile = nullptr;
    ClosePriceListExt();
}

bool EnsurePriceListFile(std::string_view warehouse) {
    const std::string active = ActivePriceListName(warehouse);
    if (FileOrFolderExists(active)) return true;
    ForceFileDir(active);
    const std::string previous = PreviousYearPriceListName(warehouse);
    if (FileOrFolderExists(previous)) {
        CopyOneFile(previous, active);
        return true;
    }
    if (Ks3ParConfig.priceListPerWarehouse == 1 && FileOrFolderExists(CommonPriceListName())) {
        CopyOneFile(CommonPriceListName(), active);
        return true;
    }
    return ConvertOldPriceList(warehouse);
}

// Copies the old file to the live name and rebuilds it there, leaving the old one in place. The 47
// old bytes (key 11, prices 30, base price 6) are laid out like the start of the new record, so
// the fields keep their offsets.
bool ConvertOldPriceList(std::string_view warehouse) {
    const std::string old = PriceListVariantName(warehouse, 1);
    if (!FileOrFolderExists(old)) return false;
    const std::string live = PriceListVariantName(warehouse, 2);
    if (CopyOneFile(old, live) != 0) return false;
    std::int32_t rc = -1;
    ShowInformView("Rekonstrukce ceníku"_kam, [&](TInformView&) {
        rc = RebuildIndexedFile(live, static_cast<std::int32_t>(sizeof(OldPriceListRecord)),
                                kPriceListRecLen, kPriceListBlockFactor);
    });
    return rc == 0;
}

bool IsPriceInPriceList(double price) {
    const TPriceList* list = PriceListFile;
    if (!list || !list->Found || SaleLevels() <= 0 || !ProgramOptionOn(kOptionPriceCheck))
        return true;
    bool allZero = true;
    // Sent through Real48 to get the same rounding as the stored prices; otherwise the exact
    // comparison below could fail for a value such as 0.1. A price Real48 cannot take is compared
    // as 0.
    const Real48 typed = Real48::TryFrom(price).value_or(Real48());
    for (int i = 1; i <= SaleLevels() && i <= 5; ++i) {
        const double level = list->Record.prices[i - 1].ToDouble();
        if (level == typed.ToDouble()) return true;
        if (!IsZeroAmount(level)) allZero = false;
    }
    // An item whose levels are all zero has no price to compare with, so a typed price passes.
    if (allZero) return true;
    ShowErrorBox("Cena není v ceníku"_kam);
    return false;
}

// With a rate of 20, r is 0.2: a level kept with VAT turns 120 into 100 when net is wanted, and a
// net level turns 100 into 120 when VAT is wanted. The result is not rounded.
void ConvertPriceLevelVAT(int level, int vatKind, bool wantVat, double& price) {
    const double r = VatRateForPeriod(vatKind, CurrentPeriodCode()) / 100;
    const bool withVat = SalesPriceWithVat(level);
    if (withVat && !wantVat) price = price / (1 + r);
    if (!withVat && wantVat) price = price * (1 + r);
}

// The markup is relative to cost and net of VAT, following the VAT setting of level 1. A sale of
// 120 with VAT at 20 becomes 100, and against a cost of 80 that is 20 / 80 * 100 = 25.
double MarkupPercent(int vatKind, double sale, double cost) {
    if (IsZeroAmount(cost) || IsZeroAmount(sale)) return 0;
    if (SalesPriceWithVat(1)) sale = RoundMoney(sale / (CurrentVatRate(vatKind) + 100) * 100);
    return (sale - cost) / cost * 100;
}

// Markups and promotion are not looked at: a record holding nothing but those counts as empty.
bool IsEmptyPriceRecord(const PriceListRecord& record) {
    for (const Real48& p : record.prices)
        if (!IsZeroAmount(p.ToDouble())) return false;
    return IsZeroAmount(record.basePrice.ToDouble()) && record.recipeNumber == 0;
}

void LogPriceChange(const PriceListRecord& old, const std::array<double, 5>& prices) {
    const std::string name = WorkingPeriod.YearDataDir + "CENIK.LOG";
    FileHandle log;
    int rc = log.OpenAlways(name, kOpenReadWrite | kShareDenyNone);
    if (rc != 0) return;
    auto stamp = [] {
        const std::string both = RegionalDateTimeText(std::time(nullptr));
        const std::size_t blank = both.find(' ');
        // Splits the text at the first blank to give date and time a column apiece; without a
        // blank the extra semicolon leaves the second column empty, so later columns keep their
        // places.
        return blank == std::string::npos ? both + ";"
                                          : both.substr(0, blank) + ";" + both.substr(blank + 1);
    };
    const std::string key = ItemKeyText(old.key.View());
    std::string text = key + ";" + stamp() + ";" + "Původní ceny:"_kam.str() + ";";
    for (int i = 0; i < 5; ++i) text += (i ? ";" : "") + PriceText(old.prices[i].ToDouble());
    text += "\r\n" + key + ";" + stamp() + ";" + "Nové ceny:"_kam.str() + ";";
    for (int i = 0; i < 5; ++i)
        text += (i ? ";" : "") + PriceText(prices[static_cast<std::size_t>(i)]);
    text += ";Provedl:;" + LoggedCashierName + "\r\n";
    std::int64_t size = 0;
    if (log.Size(&size) == 0) log.Write(size, text.data(), text.size());
}

}  // namespace kavlen
