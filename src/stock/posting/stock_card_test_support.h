#pragma once
// Stock cards for the tests: the stock-document station of
// document_test_support.h with warehouse 01/001's empty card file of March
// 2026 open as the program-wide card file, a few movement types, and lines
// made in one call.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/posting_intent.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

inline constexpr int kCardWarehouse = 1001;

inline std::string CardWarehouseCode() {
    return WarehouseNumberText(kCardWarehouse);
}

inline std::string CardFileHost() {
    return HostPath(
        StockCardFileName(CardWarehouseCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2));
}

inline std::string FileBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// KVC04.DAT with warehouses (code, first day of its establishment or 0), loaded.
inline void UseWarehouses(const std::vector<std::pair<std::string, DateNum>>& list) {
    std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
    for (const auto& [code, established] : list) {
        WarehouseFileRecord r{};
        r.code.Assign(code, true);
        r.name.Assign("Sklad", true);
        r.establishedFrom = static_cast<std::uint16_t>(established);
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    out.close();
    FreeWarehouseList();
    CreateWarehouseList();
}

// The movement types the card tests use, as (code, characteristic).
inline void UseCardMovementTypes() {
    UseMovementTypes(
        {{1, 0}, {2, 0}, {10, 1}, {11, 0}, {43, 0}, {60, 0}, {61, 4}, {83, 0}, {96, 0}, {99, 0}});
}

// A line of document `number` moving `quantity` of an item at `amount`.
inline DocumentRecord CardLine(std::int32_t number, int type, std::string_view itemText,
                               double quantity, double amount, std::string_view name = "Zbozi") {
    DocumentRecord r = Movement(number, 2, type, kCardWarehouse);
    r.item = TextToItemKey(itemText, ItemKeyType());
    r.name = name;
    r.quantity = quantity;
    r.amount = amount;
    r.unitPrice = quantity != 0 ? amount / quantity : 0;
    r.vatRateCode = 2;
    r.unit = 1;
    r.cardLink = -1;
    r.documentLink = -1;
    return r;
}

// A station in a child process: the month's documents and warehouse
// 01/001's cards open as the program-wide files, and, when a target
// warehouse is given, that warehouse's card file keyed.
struct CardStation {
    explicit CardStation(int targetWarehouse = 0) {
        SetUpStation();
        InstallPostingCalls();
        HoldSemaphore(semaphore);
        LoadMovementTypes();
        CreateWarehouseList();
        OpenDocumentFile(WorkingPeriod.MonthText);
        OpenCardFile(CardWarehouseCode());
        if (targetWarehouse == 0) return;
        target = std::make_unique<TStockCardFile>();
        target->InitKeyed(WarehouseNumberText(targetWarehouse), WorkingPeriod.MonthText,
                          WorkingPeriod.YearText2);
    }
    ~CardStation() {
        target.reset();
        CloseCardFile();
        CloseMonthDocumentFile();
        FreeWarehouseList();
        FreeMovementTypes();
    }
    FileVar semaphore;
    std::unique_ptr<TStockCardFile> target;
};

class CardTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        InstallPostingCalls();
        UseCardMovementTypes();
        UseWarehouses({{CardWarehouseCode(), 0}});
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile(CardWarehouseCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(CardWarehouseCode()));
    }
    void TearDown() override {
        CloseItemIndex();
        CloseCardFile();
        CloseLimitsFile();
        ClosePriceList();
        FreeWarehouseList();
        // The station's whole-item transfer stash goes with its station: a
        // 43 of the next test would take over this test's card.
        LoadCardStash(StockCardRecord{});
        DocumentTest::TearDown();
    }
    // The card of an item as the file holds it now.
    StockCardRecord Card(std::string_view itemText) {
        CardFile->ReadCard(TextToItemKey(itemText, ItemKeyType()));
        return CardFile->Card;
    }
    bool Post(const DocumentRecord& line, std::int32_t& recno, int op = kOpNew) {
        return PostMovement(*CardFile, line, recno, -1, op);
    }
    // Moves the station into another month with its own new document file
    // and warehouse 01/001's new card file open.
    void EnterFreshMonth(int month, int year) {
        CloseCardFile();
        CloseMonthDocumentFile();
        SetPeriod(month, year);
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile(CardWarehouseCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(CardWarehouseCode()));
    }
};

}  // namespace kavlen::testing
