/*
 * Rebuilds the months of the working year one after another, from a month chosen in a dialog up to
 * the working month, by moving the global working period and running the quiet month recalculation
 * for each. For a run from January it may first gather a list of first-receipt prices. The
 * warehouse rebuild looks prices up in that list while the loop runs, so it is filled before the
 * first month and dropped after the last. The working month is put back even when a month fails;
 * the price list and blocking cards are redone once, after a complete run.
 */
#include "windows/period/closing/annual_recalculation.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/period/closing/month_recalculation.h"
#include "windows/period/closing/price_list_reconstruction.h"

namespace kavlen {

namespace {

// Warehouse code + item key text -> unit price of the first receipt; absent
// outside a run from January at site 517.
std::unique_ptr<std::map<std::string, double>> firstReceiptPrices;

// The zero byte keeps the two parts apart: without it warehouse "1" with item "23" and warehouse
// "12" with item "3" would share a key.
std::string PriceKey(std::string_view warehouse, std::string_view itemKeyText) {
    std::string key(warehouse);
    key += '\0';
    key += itemKeyText;
    return key;
}

// Types 40 to 43 do not count, so a whole item transferred in by a 43 is no first receipt.
bool IsReceiptType(int type) {
    return (type >= 10 && type <= 39) || (type >= 44 && type <= 49);
}

// The unit price of the card's first receipt in months 1..M, walking the
// card's month chains as the card's movements of the year (view 206) list
// them, and stopping at the first receipt.
std::optional<double> FirstReceiptOf(const StockCardRecord& card) {
    // Months go upwards and the first hit returns, so a January receipt wins over a March one. A
    // month whose document file does not open is skipped.
    for (int month = 1; month <= WorkingPeriod.Month; ++month) {
        std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(IntToStrZero(month, 2));
        if (!file) continue;
        std::optional<double> price;
        // monthLinks counts from 0, so March (3) starts at monthLinks[2].
        file->StartCardChain(card.monthLinks[month - 1]);
        while (!price && !file->CardChainEnded()) {
            file->NextOfCardChain();
            // A failed read ends this month's chain only; the search goes on with the next month.
            if (!file->OK()) break;
            if ((file->Rec.flags & kDocCancelled) == 0 && IsReceiptType(file->Rec.movementType))
                price = file->Rec.unitPrice.ToDouble();
        }
        file->Done();
        if (price) return price;
    }
    return std::nullopt;
}

// Lets the windows paint between two months without blocking the event loop.
void PauseBetweenMonths() {
    // The local loop keeps events running for half a second until the timer quits it, and only
    // then does the caller go on.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TRocniPrepDlg::TRocniPrepDlg(QWidget* owner)
    : TDialogSet(owner, sizeof(AnnualRecalculationRecord)) {
    setObjectName(QStringLiteral("RocniPrepDlg"));
    setWindowTitle(ScreenToQString("Parametry ročního přepočítání"_win));
    SetHelpContext(554);
    Mesice = new TRadioButtons(this);
    Mesice->setObjectName(QStringLiteral("Mesice"));
    Mesice->setTitle(ScreenToQString("Začátek přepočítání:"_win));
    Mesice->SetItemList(MonthNamesList(WorkingPeriod.Month));
    Mesice->move(12, 12);
    Prevod = new TRadioButtons(this);
    Prevod->setObjectName(QStringLiteral("Prevod"));
    Prevod->setTitle(ScreenToQString("Převod do účetnictví:"_win));
    Prevod->SetItemList("Ano;Ne;");
    Prevod->move(24 + Mesice->width(), 12);
    // Index 1 is "Ne", the same value as noTransfer = 1 in the record.
    if (NoAccountingTransfer() || SingleEntryBookkeeping) {
        Prevod->SetItemIndex(1);
        Prevod->Disable();
        if (SingleEntryBookkeeping) Prevod->hide();
    }
    const int bottom = Mesice->y() + Mesice->height();
    resize(std::max(width(), Prevod->x() + Prevod->width() + 12),
           std::max(height(), bottom + 10 + 56));
    EnsureBuilt();
}

bool AskAnnualParameters(int& firstMonth, bool& transfer) {
    AnnualRecalculationRecord record{};
    // The record counts months from 0: with March as working month the preset is 2, so by default
    // only the working month is rebuilt.
    record.firstMonth = static_cast<std::int16_t>(WorkingPeriod.Month - 1);
    const bool disabled = NoAccountingTransfer() || SingleEntryBookkeeping;
    record.noTransfer = 1;
    auto* dialog = new TRocniPrepDlg(MainWindowWidget);
    if (ExecuteDialog(dialog, record) != kModalOk) return false;
    // Back to 1-based and held within 1..working month, so the run never starts past its own end.
    firstMonth = std::clamp<int>(record.firstMonth + 1, 1, WorkingPeriod.Month);
    // The disabled case is tested again here, so the answer is "no transfer" whatever the record
    // brings back.
    transfer = !disabled && record.noTransfer == 0;
    return true;
}

// Reads the card files of the current working month, whose month links reach back over the year,
// so it must run before the working month is moved.
void CollectFirstReceiptPrices() {
    FreeFirstReceiptPrices();
    if (!FirstReceiptPrices()) return;
    firstReceiptPrices = std::make_unique<std::map<std::string, double>>();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int n = 1; n <= WarehouseCount(); ++n) {
        const std::string warehouse = WarehouseCodeAt(n);
        if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
            continue;
        TStockCardFile file;
        if (!file.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) continue;
        for (std::int32_t i = 0; i < file.TotalRecords(); ++i) {
            file.ReadCardAt(i);
            if (!file.OK()) break;
            // Only active cards without a year-opening quantity qualify; the others already have
            // stock to take an average from.
            if (!file.CardIsActive() || !IsZeroAmount(file.Card.yearOpeningQuantity)) continue;
            if (const std::optional<double> price = FirstReceiptOf(file.Card))
                firstReceiptPrices->emplace(PriceKey(warehouse, ItemKeyText(file.Card.item.View())),
                                            *price);
        }
        file.Done();
    }
    QApplication::restoreOverrideCursor();
}

void FreeFirstReceiptPrices() {
    firstReceiptPrices.reset();
}

// Asked by the warehouse rebuild when a line starts a card that was not carried over; an empty
// result leaves the new card's average as it was initialised.
std::optional<double> FirstReceiptPrice(std::string_view warehouse, std::string_view itemKeyText) {
    if (!firstReceiptPrices) return std::nullopt;
    const auto it = firstReceiptPrices->find(PriceKey(warehouse, itemKeyText));
    if (it == firstReceiptPrices->end()) return std::nullopt;
    return it->second;
}

std::string RecalculateYearFrom(int firstMonth, bool transfer, bool* failed) {
    const int workingMonth = WorkingPeriod.Month;
    bool negative[12] = {};
    bool stopped = false;
    // No list of the old working month outlives the run.
    FreeCurrentInvoiceList();
    CloseCardFile();
    CloseItemIndex();
    // Must precede the loop: once the working month is 1, the search would cover January alone.
    if (firstMonth == 1) CollectFirstReceiptPrices();
    // Ascending order matters because each month carries its opening cards from the month before.
    for (int month = std::max(firstMonth, 1); month <= workingMonth && !stopped; ++month) {
        SetWorkingMonth(month);
        // Quiet mode leaves out the negative-balance message, the archiving and the price-list
        // rebuild, so the run reports once and rebuilds the price list once at its end.
        const int result = RecalculateMonth(kRecalculateQuiet | 1, kAllWarehouses);
        if (result == kRecalculationFailed) {
            stopped = true;
            break;
        }
        if (result == kRecalculationNegative) negative[month - 1] = true;
        PauseBetweenMonths();
        // Runs while the working month is still the one just rebuilt.
        if (transfer) TransferStockToAccounting(1);
    }
    // Reached after a failed month too. A list left behind would also price new cards in a later
    // single-month recalculation.
    FreeFirstReceiptPrices();
    SetWorkingMonth(workingMonth);
    if (failed) *failed = stopped;
    // The empty text here is the same as for a run without negative balances, so callers tell the
    // two apart by `failed`.
    if (stopped) return {};
    ReconstructPriceList();
    ReorganizeBlockingCards();
    std::string months;
    // Each name gets a leading space: negatives in January and February give " " + MonthName(1) +
    // " " + MonthName(2).
    for (int month = 1; month <= 12; ++month)
        if (negative[month - 1]) months += " " + MonthName(month);
    return months;
}

void AnnualRecalculation() {
    int firstMonth = 0;
    bool transfer = false;
    if (!AskAnnualParameters(firstMonth, transfer)) return;
    bool failed = false;
    const std::string months = RecalculateYearFrom(firstMonth, transfer, &failed);
    if (failed) return;  // the failed month has said so
    // The month names are in the screen code page and are converted before they join the message
    // text.
    if (!months.empty())
        ShowErrorBox("Nalezena(y) položka(y) se záporným zůstatkem v měsících:"_kam.str() +
                     ScreenToFile(months));
    else
        ConfirmOkCancel("Přepočítání ukončeno."_kam);
}

}  // namespace kavlen
