/*
 * Clears leftover value from stock cards by posting movements that carry an amount but no
 * quantity. WriteOffDifferences opens the month's documents exclusively and calls
 * WriteOffWarehouse for the warehouses in scope, which gets a numbered header, lists the cards
 * with a difference and then posts a line for each. DocumentFile and CardFile are shared, so the
 * document file must be open before WriteOffWarehouse is called.
 */
#include "windows/period/repair/difference_writeoff.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "stock/cards/stock_item_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

namespace {

constexpr int kWriteOffType = kMovementDifferenceWriteOff;
// The line ordinal is cast to one byte, so 255 is the last that fits; 256 would wrap to 0.
constexpr int kMaxLines = 255;

// The 30th, or the last day of a shorter month: a 30 February would be no
// day for the reports and the hand-over that read the date.
int WriteOffDay() {
    return std::min<int>(30, DaysInMonth(static_cast<std::uint16_t>(WorkingPeriod.Month),
                                         static_cast<std::uint16_t>(WorkingPeriod.Year)));
}

}  // namespace

bool CreateWriteOffHeader(std::string_view warehouse, DocumentRecord& record) {
    if (!DocumentFile || !DocumentFile->OK()) return false;
    TDocumentFile& documents = *DocumentFile;
    TDocumentFile::InitRecord(record);
    record.flags = kDocMovement;
    record.warehouse = TextToLong(StripChar('A', '/', warehouse));
    record.movementType = kWriteOffType;
    // Day and month in one number: 30 April gives 30 * 100 + 4 = 3004, and February 2008 gives
    // 2902.
    record.dayMonth = static_cast<std::int16_t>(WriteOffDay() * 100 + WorkingPeriod.Month);
    std::int32_t number = documents.NextDocumentNumber(record);
    if (number <= 0) number = 1;
    // A number that cannot be registered is passed over for the next, going round from
    // MaxDocumentNumber to 1, until every number has been tried.
    for (std::int32_t tries = 0; !documents.RegisterDocument(number, record.warehouse, 0);
         ++tries) {
        if (tries >= MaxDocumentNumber) return false;
        number = number >= MaxDocumentNumber ? 1 : number + 1;
    }
    record.number = number;
    CommitDocumentNumber(record);
    return documents.OK();
}

void WriteOffWarehouse(std::string_view warehouse) {
    // Outside satellite mode, a warehouse with a station set is skipped without a message unless
    // that station is UserLetter.
    if (!SatelliteMode && WarehouseStation(warehouse) != 0 &&
        WarehouseStationText(warehouse) != UserLetter)
        return;
    DocumentRecord header{};
    if (!CreateWriteOffHeader(warehouse, header)) return;
    TDocumentFile& documents = *DocumentFile;
    if (!OpenCardFile(warehouse) || !CardFile || !CardFile->OK()) {
        // CreateWriteOffHeader has already registered the number, so leaving here must let it go.
        documents.ReleaseDocument(header.number);
        return;
    }
    // The cards with a difference first, so that the postings do not move
    // the reading under the walk.
    std::vector<std::string> items;
    OpenProgressWindow(warehouse, 0, CardFile->RecordCount());
    std::int32_t done = 0;
    if (!CardFile->First()) {
        while (!CardFile->Eof() && CardFile->OK()) {
            CardFile->ReadSE(&CardFile->Card);
            if (!CardFile->OK()) break;
            SetProgressWindowPos(++done);
            if (!IsZeroAmount(CardValueDifference(CardFile->Card)))
                items.emplace_back(CardFile->Card.item.View());
        }
    }
    OpenStockItemIndex(false);
    documents.BeginUpdate();
    std::int32_t previous = -1;
    int lines = 0;
    SetProgressWindowPos(0);
    done = 0;
    for (const std::string& item : items) {
        SetProgressWindowPos(++done);
        // Tested before the card is read: once 255 lines are posted, a further card in the list
        // brings the message, while a list that ends there finishes quietly.
        if (lines == kMaxLines) {
            ShowErrorBox("Doklad již naplněn, po ukončení spusťte ještě jednou"_kam);
            break;
        }
        // The list holds only item codes, so the card is read afresh; one that is not found or no
        // longer has a difference takes no line.
        CardFile->ReadCard(item);
        if (!CardFile->Found) continue;
        const double difference = CardValueDifference(CardFile->Card);
        if (IsZeroAmount(difference)) continue;
        DocumentRecord line = header;
        line.ordinal = static_cast<std::uint8_t>(lines + 1);
        line.item = CardFile->Card.item;
        line.name = CardFile->Card.name.View();
        line.unit = CardFile->Card.unit;
        line.unitPrice = 0.0;
        line.quantity = 0.0;
        // With price and quantity zero only the value moves: a card of 10 pieces at an average of
        // 5.00 with a value of 50.03 gets a line of 0.03.
        line.amount = difference;
        line.cardLink = -1;
        line.documentLink = -1;
        AssignLineAccounts(line, 0);
        std::int32_t recno = -1;
        // A refused posting changes neither the line count nor previous, so the ordinals keep no
        // gaps and the next line follows the last one posted.
        if (!PostMovement(*CardFile, line, recno, previous, kOpNew)) continue;
        previous = recno;
        ++lines;
    }
    documents.ReleaseDocument(header.number);
    documents.EndUpdate();
    CloseProgressWindow();
    CloseCardFile();
    CloseItemIndex();
}

void WriteOffDifferences(int scope) {
    CloseCardFile();
    if (!OpenMonthDocumentsExclusive(WorkingPeriod.MonthText)) return;
    ShowInformView("Likvidace diference"_kam, [scope](TInformView&) {
        if (scope == 2) {
            for (int n = 1; n <= WarehouseCount(); ++n)
                if (IsLocalWarehouse(WarehouseCodeAt(n))) WriteOffWarehouse(WarehouseCodeAt(n));
        } else if (scope == 1 && IsLocalWarehouse(CurrentWarehouse)) {
            WriteOffWarehouse(CurrentWarehouse);
        }
    });
    // Reached even when a warehouse could not be done, since WriteOffWarehouse then just returns.
    CloseMonthDocumentsWithBackup();
}

}  // namespace kavlen
