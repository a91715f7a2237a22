/*
 * Prepares stock cards for the working month, checks them, and answers the archive dialogs that a
 * closing brings up. Balances can be written straight onto a card, with no document behind them,
 * or arise from real postings of a receipt, a transfer and an issue. The checks open the card file
 * afresh, either to read one value or to rebuild a card from the month's lines and compare.
 * WorkingPeriod must be set beforehand, since it names the files used.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen::testing {

void PutBalance(const std::string& item, double quantity, double value, double price) {
    const std::string warehouse = CurrentWarehouse;
    // Created only when missing, so that a second call for another item keeps the card stored by
    // the first.
    if (!StockCardFileExists(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2))
        CreateStockCardFile(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    TStockCardFile file;
    ASSERT_TRUE(file.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    // Locked before the read, so that the card changed below is the one read under the lock.
    file.LockWhole();
    file.ReadCard(TextToItemKey(item, ItemKeyType()));
    file.Card.flags |= 1;
    file.Card.name.Assign("Zbozi " + item);
    file.Card.balanceQuantity = quantity;
    file.Card.yearOpeningQuantity = quantity;
    file.Card.balanceValue = value;
    file.Card.yearOpeningValue = value;
    file.Card.averagePrice = price;
    for (int m = 0; m < 12; ++m) file.Card.monthLinks[m] = -1;  // packed: no references
    file.Card.tail = -1;
    file.Store(&file.Card, file.Found);
    file.UnlockWhole();
}

// Gives -1 both when the file cannot be opened and when it has no such card; a card found with no
// value gives 0.
double StoredCardValue(const std::string& warehouse, const std::string& item) {
    TStockCardFile cards;
    if (!cards.InitKeyed(warehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return -1;
    cards.ReadCard(TextToItemKey(item, ItemKeyType()));
    return cards.Found ? cards.Card.balanceValue.ToDouble() : -1;
}

namespace {

// A line of item "100" posted; the first line of a document registers it.
void Post(std::int32_t number, int type, std::int32_t warehouse, double quantity, double price,
          int ordinal = 1) {
    DocumentRecord r = Movement(number, ordinal, type, warehouse);
    r.item = TextToItemKey("100", ItemKeyType());
    r.name = "Zbozi";
    r.unit = 1;
    r.quantity = quantity;
    r.unitPrice = price;
    r.amount = quantity * price;
    // Day 10 of month 3, whatever the working month is, so the callers need March as the working
    // month.
    r.dayMonth = 1003;
    r.cardLink = r.documentLink = -1;
    r.costPlant = 1;
    if (type == 80) r.costCentre = 1;  // to 01/001
    if (type == 40) r.costCentre = 2;  // from 01/002
    // Only ordinal 1 registers the document and releases it at the end; a line with another
    // ordinal relies on an earlier call for the same number.
    if (ordinal == 1) EXPECT_TRUE(DocumentFile->RegisterDocument(number, warehouse, 0));
    auto cards = NewKeyedCardFileObject(WarehouseNumberText(warehouse));
    std::int32_t recno = -1;
    EXPECT_TRUE(PostMovement(*cards, r, recno, -1, kOpNew)) << number << " " << type;
    cards->Done();
    if (ordinal == 1) DocumentFile->ReleaseDocument(number);
}

}  // namespace

void PostTransferAtWrongPrice() {
    UseMovementTypes({{10, 1}, {40, 0}, {50, 0}, {80, 0}});
    // February's empty cards give the recalculation its opening.
    for (const char* w : {"01/001", "01/002"}) {
        CreateStockCardFile(w, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateStockCardFile(w, "02", WorkingPeriod.YearText2);
    }
    OpenDocumentFile(WorkingPeriod.MonthText);
    // Ten pieces worth 100 make an average of 10 at 01/002, but the transfer below carries 2 at 8,
    // so 16 instead of 20.
    Post(1, 10, 1002, 10, 10);
    Post(2, 80, 1002, 2, 8);
    // The receiving side of document 2; ordinal 0 keeps it from being registered a second time.
    Post(2, 40, 1001, 2, 8, 0);
    Post(3, 50, 1001, 1, 8);
    CloseMonthDocumentFile();
    CloseCardFile();
}

bool CardAgreesWithItsLines(const std::string& warehouse, const std::string& item) {
    OpenDocumentFile(WorkingPeriod.MonthText);
    auto cards = NewKeyedCardFileObject(warehouse);
    const std::string key = TextToItemKey(item, ItemKeyType());
    cards->ReadCard(key);
    // A copy, because the rebuild works on the same card object.
    const StockCardRecord before = cards->Card;
    const bool rebuilt = RebuildCardFromLines(*cards, key);
    cards->ReadCard(key);
    // The card was read again above, so the comparison is with what the file holds; it is byte for
    // byte, and the smallest difference in any field fails it.
    const bool same = rebuilt && std::memcmp(&before, &cards->Card, sizeof before) == 0;
    cards->Done();
    CloseMonthDocumentFile();
    return same;
}

void AnswerArchives(int count) {
    if (count == 0) return;
    OnNextModalOf<TDialogArc>([count](TDialogArc* d) {
        // Set before OK is clicked, so the next dialog finds its answer waiting. With a count of 2
        // the first answer sets up the second, whose call with 0 ends the chain; the count must
        // not be negative.
        AnswerArchives(count - 1);
        for (QAbstractButton* b : d->Drives()->buttons())
            if (b->text().startsWith(QStringLiteral("C:"))) b->setChecked(true);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        // Reached only when no button reads OK, since the click above returns.
        ADD_FAILURE() << "OK";
    });
}

}  // namespace kavlen::testing
