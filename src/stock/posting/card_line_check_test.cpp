// The consistency test against the month's lines: a line that dropped out
// of its card's chain (the next posting linked over it) and a card that
// shows other figures than its lines are named in the test's differences,
// and the recalculation of the cards mends both.

#include <gtest/gtest.h>

#include <QStringList>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/document_cancellation.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/posting/stock_consistency_check.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

using testing::CardLine;

class CardLineCheckTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // New this month: a card's opening is an empty card.
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        DeleteDayFiles();
    }
    void TearDown() override {
        DeleteDayFiles();
        CardTest::TearDown();
    }
    // A one-line document posted as the line dialog posts it.
    std::int32_t PostDocument(std::int32_t number, int type, const char* item, double quantity,
                              double amount) {
        DocumentRecord line = CardLine(number, type, item, quantity, amount);
        line.ordinal = 1;
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        std::int32_t recno = -1;
        EXPECT_TRUE(PostDocumentLine(*CardFile, line, line, recno, -1, true, nullptr));
        DocumentFile->ReleaseDocument(number);
        return recno;
    }
    // The consistency test's caption and differences, as its window shows them.
    QStringList ConsistencyTexts() {
        const std::string warehouse = testing::CardWarehouseCode();
        QStringList texts;
        const std::vector<std::string> differences = TestWarehouseYear(warehouse);
        texts << ScreenToQString(FileToScreen(CardLineDifferencesCaption(warehouse)));
        for (const std::string& text : differences) texts << ScreenToQString(FileToScreen(text));
        return texts;
    }
};

TEST_F(CardLineCheckTest, AnOrphanedLineAndACardDifferenceAreNamedAndTheRecalculationMendsThem) {
    // Item 101: receipts of 4 and 5, the second out of the chain and off the
    // card, as a station that died between the line and its chain left it.
    PostDocument(1, 10, "101", 4, 40);
    const StockCardRecord before = Card("101");
    const std::int32_t orphan = PostDocument(2, 10, "101", 5, 60);
    {
        DocumentRecord first{};
        DocumentFile->ReadRecordInto(before.tail, first);
        first.cardLink = -1;
        DocumentFile->WriteRecordFrom(before.tail, first);
        StockCardRecord card = before;
        CardFile->Store(&card, true);
    }
    // Item 102: 9 pieces in its lines, 16 on its card.
    PostDocument(3, 10, "102", 9, 90);
    {
        StockCardRecord card = Card("102");
        card.balanceQuantity = 16.0L;
        CardFile->Store(&card, true);
    }

    MessageBoxScript boxes;
    const QStringList shown = ConsistencyTexts();
    ASSERT_GE(shown.size(), 3) << "the caption and the differences";
    EXPECT_TRUE(shown[0].contains(QStringLiteral("01/001"))) << shown[0].toStdString();
    const QString all = shown.join(QLatin1Char('|'));
    const QString item101 =
        ScreenToQString(FileToScreen(FormatItemCode(TextToItemKey("101", ItemKeyType()))));
    const QString item102 =
        ScreenToQString(FileToScreen(FormatItemCode(TextToItemKey("102", ItemKeyType()))));
    for (const QString& expected :
         {QStringLiteral("Doklad 2 věta %1 položka %2: pohyb chybí v řetězu karty")
              .arg(orphan)
              .arg(item101),
          QStringLiteral("Karta %1: zůstatek 4.00, podle dokladů 9.00").arg(item101),
          QStringLiteral("Karta %1: hodnota zůstatku 40.00, podle dokladů 100.00").arg(item101),
          QStringLiteral("Karta %1: zůstatek 16.00, podle dokladů 9.00").arg(item102)})
        EXPECT_TRUE(shown.contains(expected))
            << expected.toStdString() << " in " << all.toStdString();

    // "Zruš doklad" of the orphaned line's document refuses: its line is not
    // on the card, and taking it off would leave -5 pieces there.
    EXPECT_FALSE(CancelWholeDocument(2));
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(
        boxes.Boxes()[0].text,
        "Doklad 2 nelze zrušit: řádky dokladu nesouhlasí se skladovými kartami.\rProveďte Přepočítání."_win
            .str());
    EXPECT_DOUBLE_EQ(Card("101").balanceQuantity.ToDouble(), 4);

    // The recalculation of both cards, as the card list runs it.
    for (const char* item : {"101", "102"}) {
        CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
        EXPECT_TRUE(RecalculateCard(true)) << item;
    }
    EXPECT_DOUBLE_EQ(Card("101").balanceQuantity.ToDouble(), 9);
    EXPECT_DOUBLE_EQ(Card("101").balanceValue.ToDouble(), 100);
    EXPECT_NEAR(Card("101").averagePrice.ToDouble(), 11.11, 1e-9);
    EXPECT_EQ(+Card("101").tail, orphan);
    EXPECT_DOUBLE_EQ(Card("102").balanceQuantity.ToDouble(), 9);
    auto cards = NewKeyedCardFileObject(testing::CardWarehouseCode());
    ASSERT_TRUE(cards);
    EXPECT_TRUE(CardLineDifferences(*cards, *DocumentFile).empty());
    cards->Done();

    // Now the whole document goes.
    EXPECT_TRUE(CancelWholeDocument(2));
    EXPECT_DOUBLE_EQ(Card("101").balanceQuantity.ToDouble(), 4);
}

}  // namespace
}  // namespace kavlen
