// Card files for the document agenda's main-window tests, kept apart from
// the main window's entries (whose names the card file's routines share).

#include <string>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen::testing {

// One live card of item 100 in the warehouse's card file of the month.
void WriteCardValues(const std::string& code, const std::string& month, double closing,
                     double opening) {
    CreateStockCardFile(code, month, WorkingPeriod.YearText2);
    TStockCardFile file;
    if (!file.InitKeyed(code, month, WorkingPeriod.YearText2)) return;
    StockCardRecord card{};
    card.item = TextToItemKey("100", ItemKeyType());
    card.flags = 1;
    card.balanceValue = closing;
    card.monthOpeningValue = opening;
    file.InsertOrUpdate(&card);
    file.Done();
}

// Document `number` with one line of item 100 posted on the warehouse's
// cards (the month's document file and the station's card file are left open).
bool PostOneLineDocument(std::int32_t warehouse, std::int32_t number, int type, double quantity,
                         double amount) {
    const std::string code = WarehouseNumberText(warehouse);
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        CreateStockCardFile(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    if (!DocumentFile || !OpenCardFile(code)) return false;
    if (!DocumentFile->RegisterDocument(number, warehouse, 0)) return false;
    DocumentRecord line{};
    TDocumentFile::InitRecord(line);
    line.flags = kDocMovement;
    line.ordinal = 1;
    line.number = number;
    line.warehouse = warehouse;
    line.movementType = static_cast<std::uint8_t>(type);
    line.dayMonth = static_cast<std::int16_t>(1500 + WorkingPeriod.Month);
    line.item = TextToItemKey("100", ItemKeyType());
    line.name = "Sroub";
    line.unit = 1;
    line.quantity = quantity;
    line.amount = amount;
    line.unitPrice = amount / quantity;
    std::int32_t recno = -1;
    const bool posted = PostMovement(*CardFile, line, recno, -1, kOpNew);
    DocumentFile->ReleaseDocument(number);
    return posted;
}

// The balance of item 100 on the station's open card file.
double Item100Balance() {
    if (!CardFile) return -1;
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    return CardFile->Card.balanceQuantity.ToDouble();
}

void CloseStationCards() {
    CloseCardFile();
}

// Item 100's card in the warehouse (ZZ/SSS) gets a second unit of
// `coefficient` base units; the card file is closed again.
void GiveItem100ASecondUnit(const std::string& code, std::uint8_t unit, double coefficient) {
    if (!OpenCardFile(code)) return;
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    if (CardFile->Found) {
        CardFile->Card.secondUnit = unit;
        CardFile->Card.coefficient = static_cast<long double>(coefficient);
        CardFile->InsertOrUpdate(&CardFile->Card);
    }
    CloseCardFile();
}

// The item's card in the warehouse (ZZ/SSS) gets `flags` besides its own;
// the card file is closed again.
void AddCardFlags(const std::string& code, const std::string& itemText, std::uint8_t flags) {
    if (!OpenCardFile(code)) return;
    CardFile->ReadCard(TextToItemKey(itemText, ItemKeyType()));
    if (CardFile->Found) {
        CardFile->Card.flags = static_cast<std::uint8_t>(CardFile->Card.flags | flags);
        CardFile->InsertOrUpdate(&CardFile->Card);
    }
    CloseCardFile();
}

}  // namespace kavlen::testing
