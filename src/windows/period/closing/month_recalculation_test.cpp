/*
 * Checks that rebuilding a month gives cards, line chains, line amounts and origin balances that
 * agree with the month's document lines. Most tests fill the month with Post, which brings the
 * card up to date at once, or with Write, which leaves the card file alone; they then call
 * Recalculate and read the outcome back through Card and Line. Two tests go through
 * RecalculateMonth instead and close the cards and documents themselves first. The usual working
 * month is March, so monthLinks[2] is the head of a card's chain and February is the month before.
 * Settings such as SiteCode and UserLetter are program-wide, so a test that changes one has to set
 * it back.
 */
#include "windows/period/closing/month_recalculation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/site_switches.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "period/closing/passing_card_file.h"
#include "period/closing/warehouse_carry_over.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::CardLine;

class MonthRecalculationTest : public testing::CardTest {
protected:
    // The card file is closed first because the rebuild renames a new file over it, and opened
    // again afterwards so that Card reads the rebuilt cards. The month's documents stay open,
    // since RecalculateWarehouse works in the program-wide document file.
    bool Recalculate(bool& negative) {
        CloseCardFile();
        const bool ok =
            RecalculateWarehouse(testing::CardWarehouseCode(), kDropZeroCards, negative);
        EXPECT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        return ok;
    }
    // A line written into the month's file as it stands, without posting.
    std::int32_t Write(const DocumentRecord& line) {
        // Record numbers count from 0, so the count before the write is the number of the appended
        // record: with records 0 and 1 in the file the new line becomes 2.
        const std::int32_t recno = DocumentFile->RecordCount();
        DocumentFile->WriteRecordFrom(recno, line);
        return recno;
    }
    void TearDown() override {
        // A failed ASSERT leaves the test body at once, but TearDown still runs, so the switch is
        // reset here and cannot reach the next test.
        SiteSwitches.quantityOnlyCarryOver = false;
        testing::CardTest::TearDown();
    }
    // The card file of the month before holding one card: 4 at 10, the
    // year's opening.
    static bool WriteMonthBefore(std::string_view item, int month, int year2) {
        StockCardRecord card{};
        card.item = TextToItemKey(item, ItemKeyType());
        card.flags = 1;
        card.balanceQuantity = 4;
        card.balanceValue = 40;
        // The year's opening equals the balance, 4 pieces worth 40, so the card stands as if
        // nothing had moved since the year began.
        card.yearOpeningQuantity = 4;
        card.yearOpeningValue = 40;
        card.averagePrice = 10;
        // 0 is a valid record number, so the zeroed record would point every month at the first
        // line of the document file; -1 stands for no line.
        for (int k = 0; k < 12; ++k) card.monthLinks[k] = -1;
        card.tail = -1;
        TPassingCardFile file;
        // The card goes into a file under a passing name, and Commit puts it in place under the
        // month's own name. A false result means there is no month before to carry from, so
        // callers assert it.
        if (!file.Begin(testing::CardWarehouseCode(), month, year2)) return false;
        file.Append(card);
        return file.Commit();
    }
    // Returns a copy: a change to it reaches the file only through WriteRecordFrom, as the
    // cancelling of a line below does.
    DocumentRecord Line(std::int32_t recno) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(recno, r);
        return r;
    }
};

TEST_F(MonthRecalculationTest, APostedMonthIsRebuiltToTheSameCards) {
    std::int32_t r1 = -1, r2 = -1, r3 = -1, opening = -1, cancelled = -1;
    // Item 1 ends at 10 - 4 + 5 = 11 pieces, and its chain runs r1, r2, r4 in record order.
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 10, 1000), r1));
    ASSERT_TRUE(Post(CardLine(2, 60, "1", 4, 400), r2));
    std::int32_t r4 = -1;
    ASSERT_TRUE(Post(CardLine(3, 10, "1", 5, 700), r4));
    ASSERT_TRUE(Post(CardLine(3, 10, "2", 1, 10), r3));
    ASSERT_TRUE(
        Post(CardLine(4, 2, "2", 4, 80), opening));  // an opening state entered after a receipt
    ASSERT_TRUE(Post(CardLine(5, 10, "3", 2, 20), cancelled));
    // The flag is set straight in the document record and nothing is posted back, so the card of
    // item 3 still holds 2 pieces when the rebuild starts. Only a rebuild from the live lines
    // makes it disappear.
    DocumentRecord gone = Line(cancelled);
    gone.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(gone.flags) | kDocCancelled);
    DocumentFile->WriteRecordFrom(cancelled, gone);
    // The state the postings left is kept before the rebuild replaces the card file; it is the
    // expected result for item 1.
    const StockCardRecord before = Card("1");

    MessageBoxScript boxes;
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_FALSE(negative);
    const StockCardRecord one = Card("1");
    EXPECT_DOUBLE_EQ(one.balanceQuantity.ToDouble(), before.balanceQuantity.ToDouble());
    EXPECT_DOUBLE_EQ(one.balanceValue.ToDouble(), before.balanceValue.ToDouble());
    EXPECT_DOUBLE_EQ(one.averagePrice.ToDouble(), before.averagePrice.ToDouble());
    EXPECT_EQ(std::int32_t{one.monthLinks[2]}, r1);
    EXPECT_EQ(std::int32_t{one.tail}, std::int32_t{before.tail});
    EXPECT_EQ(std::int32_t{Line(one.tail).cardLink}, -1) << "the last line links -1";

    const StockCardRecord two = Card("2");
    // The opening state was written after the receipt r3, so here the chain runs from the higher
    // record number back to the lower one. Linking in plain record order would make r3 the head
    // and the opening state the tail.
    EXPECT_EQ(std::int32_t{two.monthLinks[2]}, opening) << "the opening state comes first";
    EXPECT_EQ(std::int32_t{Line(opening).cardLink}, r3);
    EXPECT_EQ(std::int32_t{two.tail}, r3);
    EXPECT_EQ(std::int32_t{Line(r3).cardLink}, -1);
    EXPECT_DOUBLE_EQ(two.balanceQuantity.ToDouble(), 5);

    CardFile->ReadCard(TextToItemKey("3", ItemKeyType()));
    EXPECT_FALSE(CardFile->Found) << "an item whose lines are all cancelled gets no card";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Random receipts and issues of three items posted one by one (issues at
// the average of the moment, re-priced by later receipts): the rebuild
// gives every card the balance, value, average and chain the postings left.
TEST_F(MonthRecalculationTest, RandomPostingsAreReproduced) {
    // The seed is fixed, so each run draws the same sequence and a failure can be repeated.
    std::mt19937 random(5455);
    // Quantities are counted here apart from the cards, which gives the final check a source that
    // neither the postings nor the rebuild have touched.
    std::map<std::string, double> stock;
    MessageBoxScript boxes;
    for (int n = 1; n <= 60; ++n) {
        const std::string item = std::to_string(1 + random() % 3);
        const int quantity = 1 + static_cast<int>(random() % 9);
        std::int32_t recno = -1;
        // An issue is posted only when the stock covers it, so no balance goes negative. An item
        // drawn for the first time gets an entry of 0 from the map, and as the quantity is at
        // least 1 it always starts with a receipt.
        if (stock[item] >= quantity && random() % 3 == 0) {
            // Priced at the card's average, as the line dialog offers it.
            const double average = Card(item).averagePrice.ToDouble();
            ASSERT_TRUE(
                Post(CardLine(n, 60, item, quantity, RoundMoney(quantity * average)), recno))
                << n;
            stock[item] -= quantity;
        } else {
            // Prices run from 1.00 to 20.99 in whole hundredths: the largest draw, 1999, gives 1 +
            // 19.99.
            const double price = 1 + static_cast<double>(random() % 2000) / 100;
            ASSERT_TRUE(Post(CardLine(n, 10, item, quantity, quantity * price), recno)) << n;
            stock[item] += quantity;
        }
    }
    std::map<std::string, StockCardRecord> before;
    // Taken after the last posting, so later receipts have already had their effect on the earlier
    // issues.
    for (const auto& [item, quantity] : stock) before[item] = Card(item);
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    for (const auto& [item, quantity] : stock) {
        SCOPED_TRACE(item);
        const StockCardRecord card = Card(item);
        EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), quantity);
        EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), before[item].balanceQuantity.ToDouble());
        // Amounts are kept in hundredths, so a tolerance of 0.001 lets binary rounding pass and
        // still catches a difference of a single 0.01.
        EXPECT_NEAR(card.balanceValue.ToDouble(), before[item].balanceValue.ToDouble(), 0.001);
        EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), before[item].averagePrice.ToDouble());
        EXPECT_NEAR(card.averageIssueValue.ToDouble(), before[item].averageIssueValue.ToDouble(),
                    0.001);
        EXPECT_EQ(std::int32_t{card.monthLinks[2]}, std::int32_t{before[item].monthLinks[2]});
        EXPECT_EQ(std::int32_t{card.tail}, std::int32_t{before[item].tail});
        EXPECT_TRUE(ChainHoldsItsLines(*CardFile, card));
    }
}

// Each line's amount again from its price and quantity; with quantity-only
// stock at unit price 1, type 91 at 0.
TEST_F(MonthRecalculationTest, LinesAreRevalued) {
    // The stored amount 10.10 disagrees on purpose with 3 pieces at 3.333; the rebuild has to
    // replace it with the product, not keep it.
    DocumentRecord odd = CardLine(1, 10, "1", 3, 10.10);
    odd.unitPrice = 3.333;  // amount 9.999 -> 10.00
    const std::int32_t receipt = Write(odd);
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_DOUBLE_EQ(Line(receipt).amount.ToDouble(), 10.00);

    // The second run works on the lines the first one left: the receipt's price 3.333 is
    // overwritten with 1 and its amount becomes 3 × 1 = 3.
    SiteSwitches.quantityOnlyCarryOver = true;
    // A line with a value of 4 and no quantity. Its amount has to become 0, which leaves the
    // card's value at 3 + 0 = 3.
    DocumentRecord writeOff = CardLine(2, 91, "1", 0, 4);
    const std::int32_t valueOnly = Write(writeOff);
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_DOUBLE_EQ(Line(receipt).unitPrice.ToDouble(), 1);
    EXPECT_DOUBLE_EQ(Line(receipt).amount.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(Line(valueOnly).amount.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(Card("1").balanceValue.ToDouble(), 3);
}

// The card's VAT rate code along its lines: the first line's, changed by a
// type-99 line from there on; an invoiced sale keeps its own.
TEST_F(MonthRecalculationTest, LinesTakeTheVatCodeCarriedAlongTheCard) {
    // Each line is worth 10 a piece, so the lines differ only in number, type, quantity and VAT
    // code.
    auto line = [](int number, int type, double quantity, int vat) {
        DocumentRecord r = CardLine(number, type, "1", quantity, quantity * 10);
        r.vatRateCode = static_cast<std::uint8_t>(vat);
        return r;
    };
    // The codes go in as 2, 5, 3, 5, 5 and come out as 2, 2, 3, 3, 5: the first line sets 2 for
    // the second, the type-99 line switches to 3 for the issue after it, and the invoiced sale is
    // left at 5.
    const std::int32_t first = Write(line(1, 10, 5, 2));
    const std::int32_t second = Write(line(2, 10, 1, 5));
    const std::int32_t change = Write(line(3, 99, 0, 3));
    const std::int32_t after = Write(line(4, 60, 1, 5));
    DocumentRecord sale = line(5, 61, 1, 5);
    // The invoice number is what marks the sale as invoiced; the plain issue before it has none
    // and takes the carried code.
    sale.invoiceNumber = 7;
    const std::int32_t invoiced = Write(sale);
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_EQ(Line(first).vatRateCode, 2);
    EXPECT_EQ(Line(second).vatRateCode, 2);
    EXPECT_EQ(Line(after).vatRateCode, 3);
    EXPECT_EQ(Line(invoiced).vatRateCode, 5);
    EXPECT_EQ(Line(change).vatRateCode, 3);
}

// Renumbering: the 83 clears the old item's card, the 43 of the same
// document takes over what February's card of the old item held.
TEST_F(MonthRecalculationTest, ARenumberingMovesTheOldCardOntoTheNewItem) {
    // February has to exist before the rebuild, because OLD has no receipt in March: its 4 pieces
    // worth 40 come only from the carried card.
    ASSERT_TRUE(WriteMonthBefore("OLD", 2, 26));
    Write(CardLine(9, 83, "OLD", 4, 40));
    Write(CardLine(9, 43, "NEW", 4, 40));
    bool negative = false;
    ASSERT_TRUE(Recalculate(negative));
    EXPECT_DOUBLE_EQ(Card("OLD").balanceQuantity.ToDouble(), 0);
    EXPECT_DOUBLE_EQ(Card("OLD").balanceValue.ToDouble(), 0);
    const StockCardRecord renumbered = Card("NEW");
    EXPECT_DOUBLE_EQ(renumbered.balanceQuantity.ToDouble(), 4);
    EXPECT_DOUBLE_EQ(renumbered.balanceValue.ToDouble(), 40);
}

// The balances by country of origin of a month's file, by key.
std::map<std::string, OriginBalanceRecord> OriginBalances(int month) {
    // A file that cannot be opened gives an empty map, so the callers' size checks fail instead of
    // passing unnoticed. A read error ends the loop with the records read so far.
    std::map<std::string, OriginBalanceRecord> records;
    TOriginBalanceFile file;
    file.ResetSE(
        KviFileName(testing::CardWarehouseCode(), IntToStrZero(month, 2), WorkingPeriod.YearText2),
        file.Header);
    if (!file.OK()) return records;
    OriginBalanceRecord r;
    // First is negated because a result of true means there is no first record. ReadSE also moves
    // on to the next record, as the loop has no step of its own.
    for (bool more = !file.First(); more && !file.Eof();) {
        file.ReadSE(&r);
        if (!file.OK()) break;
        records.emplace(r.key.Str(), r);
    }
    file.CloseIS();
    return records;
}

// Under Intrastat evidence the warehouse's balances by country of origin are
// built again: the month before carried with its month totals cleared (a
// balance of 0 that the month does not touch dropped), the month's live
// lines posted on, lines of country 0 and cancelled lines passed over; the
// month's old file, stale record included, replaced.
TEST_F(MonthRecalculationTest, OriginBalancesAreRebuiltFromTheMonthBefore) {
    std::filesystem::create_directories(HostPath(ProgramDirectory));
    // The stream is a temporary closed at the end of this statement, so the whole list is on disk
    // before LoadCountriesOfOrigin reads it.
    std::ofstream(HostPath(ProgramDirectory + "CIS_ZEME.TXT"), std::ios::binary)
        << "004|DE|Nemecko\r\n005|DK|Dansko\r\n009|PL|Polsko\r\n";
    LoadCountriesOfOrigin();
    GlobalSettings.intrastatRecords = true;
    const std::string warehouse = testing::CardWarehouseCode();
    const auto item = [](std::string_view text) { return TextToItemKey(text, ItemKeyType()); };
    const auto fill = [&](int month,
                          const std::vector<std::tuple<std::string, int, int, double>>& postings) {
        OpenOriginFile(warehouse, month, WorkingPeriod.Year2);
        for (const auto& [text, country, type, quantity] : postings)
            PostCurrentOrigin(item(text), country, type, quantity);
        CloseOriginFile();
    };
    // February ends with 1/DK at 10, 2/DK at 3 - 3 = 0 and 3/DE at 4. The zero balance is there to
    // be dropped by the carry.
    fill(2, {{"1", 5, 10, 10}, {"2", 5, 10, 3}, {"2", 5, 60, 3}, {"3", 4, 10, 4}});
    fill(3, {{"9", 4, 10, 50}});
    const auto line = [](int number, int type, std::string_view text, double quantity,
                         int country) {
        DocumentRecord r = CardLine(number, type, text, quantity, quantity * 10);
        r.costPlant =
            static_cast<std::int16_t>(2000 + country);  // the plant's thousands stay apart
        return r;
    };
    // For 1/DK the carried 10 becomes 10 + 3 - 2 = 11. The line of 7 has country 0 and the line of
    // 100 is cancelled, so counting either by mistake would show in the balance.
    Write(line(1, 10, "1", 3, 5));
    Write(line(2, 60, "1", 2, 5));
    Write(line(3, 10, "4", 6, 9));
    Write(line(4, 10, "1", 7, 0));
    DocumentRecord gone = line(5, 10, "1", 100, 5);
    gone.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(gone.flags) | kDocCancelled);
    Write(gone);

    bool negative = false;
    // The result is kept and checked only after the program-wide setting and the country list are
    // put back, since a failing ASSERT here would leave Intrastat evidence on for later tests.
    const bool ok = Recalculate(negative);
    GlobalSettings.intrastatRecords = false;
    FreeCountriesOfOrigin();
    ASSERT_TRUE(ok);
    const auto march = OriginBalances(3);
    const auto key = [](std::string_view text, std::string_view country) {
        std::string k = ItemKeyText(TextToItemKey(text, ItemKeyType()));
        // The key is the item's text padded with spaces to 15 characters, followed by the two
        // letters of the country.
        k.resize(15, ' ');
        return k + std::string(country);
    };
    ASSERT_EQ(march.size(), 3u) << "1/DK, 3/DE and 4/PL; 2/DK at 0 dropped, the stale 9/DE gone";
    const OriginBalanceRecord& one = march.at(key("1", "DK"));
    EXPECT_DOUBLE_EQ(one.balance.ToDouble(), 11);
    EXPECT_DOUBLE_EQ(one.receiptsMonth.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(one.issuesMonth.ToDouble(), 2);
    // The receipts are carried on across the month, 10 + 3 = 13, while receiptsMonth starts again
    // from 0 and holds March's 3 alone.
    EXPECT_DOUBLE_EQ(one.receipts.ToDouble(), 13);
    const OriginBalanceRecord& three = march.at(key("3", "DE"));
    EXPECT_DOUBLE_EQ(three.balance.ToDouble(), 4);
    EXPECT_DOUBLE_EQ(three.receiptsMonth.ToDouble(), 0) << "February's month totals cleared";
    EXPECT_DOUBLE_EQ(march.at(key("4", "PL")).balance.ToDouble(), 6);
    EXPECT_EQ(OriginBalances(2).size(), 3u) << "the month before is only read";
}

// At site 201 each station keeps its warehouses' documents in its own month
// file: the warehouse of station 2 is rebuilt from KVD012 alone (its chain
// linked there), a line of it in this station's own file is passed over.
TEST_F(MonthRecalculationTest, Site201RebuildsAWarehouseFromItsStationsFile) {
    {
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        WarehouseFileRecord r{};
        r.code.Assign(testing::CardWarehouseCode(), true);
        r.name.Assign("Sklad", true);
        r.station = 2;
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    // The list already in memory was read before the file was rewritten, so it is freed and loaded
    // again to learn that the warehouse belongs to station 2.
    FreeWarehouseList();
    CreateWarehouseList();
    Write(CardLine(1, 10, "1", 100, 1000));  // this station's file: not the warehouse's
    CloseCardFile();
    CloseMonthDocumentFile();
    const std::string own = UserLetter;
    // UserLetter decides whose month file is created and opened, so the two lines below land in
    // station 2's file. It goes back to this station's letter before the run, which has to find
    // the other file by itself.
    UserLetter = "2";
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    const std::int32_t first = Write(CardLine(2, 10, "1", 5, 50));
    const std::int32_t second = Write(CardLine(3, 60, "1", 2, 20));
    CloseMonthDocumentFile();
    UserLetter = own;
    SiteCode = "201";
    // kCurrentWarehouse takes the warehouse from this program-wide value, not from an argument.
    CurrentWarehouse = testing::CardWarehouseCode();
    MessageBoxScript boxes;
    const int result = RecalculateMonth(kRecalculateQuiet, kCurrentWarehouse);
    SiteCode = "";
    EXPECT_EQ(result, kRecalculationDone);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(UserLetter, own);
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    const StockCardRecord card = Card("1");
    // 5 - 2 = 3 pieces worth 50 - 20 = 30. Had the line in this station's own file been counted,
    // the quantity would be 103.
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 30);
    EXPECT_EQ(std::int32_t{card.monthLinks[2]}, first);
    EXPECT_EQ(std::int32_t{card.tail}, second);
    CloseMonthDocumentFile();
    // The links are in station 2's file, so it is opened once more to read them; the test then
    // returns to this station's own file.
    UserLetter = "2";
    OpenDocumentFile(WorkingPeriod.MonthText);
    EXPECT_EQ(std::int32_t{Line(first).cardLink}, second) << "linked in the station's file";
    EXPECT_EQ(std::int32_t{Line(second).cardLink}, -1);
    CloseMonthDocumentFile();
    UserLetter = own;
    OpenDocumentFile(WorkingPeriod.MonthText);
}

// January of the year 2000 at site 201 took each carried card's values from
// the price list's base price; elsewhere December's values carry on.
TEST_F(MonthRecalculationTest, Site201RevaluesJanuary2000FromThePriceList) {
    // Both passes start from the same December card and the same base price and differ only in the
    // site: 4 × 12.5 = 50 at site 201, 4 × 10 = 40 elsewhere.
    for (const auto& [site, average, value] :
         {std::tuple{"201", 12.5, 50.0}, std::tuple{"", 10.0, 40.0}}) {
        SCOPED_TRACE(site);
        CloseCardFile();
        CloseMonthDocumentFile();
        // The period has to change before the folders and files are made, because their names
        // follow from it; January 2000 takes December from the year 99.
        testing::SetPeriod(1, 2000);
        std::filesystem::create_directories(HostPath(YearDataDir("00")));
        std::filesystem::create_directories(HostPath(YearDataDir("99")));
        ASSERT_TRUE(WriteMonthBefore("1", 12, 99));
        {
            TPriceList prices;
            prices.Init(testing::CardWarehouseCode());
            // WriteBasePrice names no item, so the item has to be read first.
            prices.ReadItem("1");
            prices.WriteBasePrice(12.5);
            prices.Done();
        }
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        SiteCode = site;
        bool negative = false;
        const bool ok = Recalculate(negative);
        // Reset before the result is asserted, so that a failure does not leave the later tests
        // running as site 201.
        SiteCode = "";
        ASSERT_TRUE(ok);
        const StockCardRecord card = Card("1");
        EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), average);
        EXPECT_DOUBLE_EQ(card.yearOpeningValue.ToDouble(), value);
        EXPECT_DOUBLE_EQ(card.monthOpeningValue.ToDouble(), value);
        EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), value);
    }
}

// A station that holds the month's documents open.
KAVLEN_TEST_CHILD(HoldMonthDocuments) {
    // The documents are held for as long as this object lives, that is until the parent writes its
    // line and the function returns.
    testing::CardStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

// Another station with the month's documents: the rebuild is refused and no
// byte of the documents or the cards changes.
TEST_F(MonthRecalculationTest, DocumentsHeldByAnotherStationAreRefused) {
    std::int32_t recno = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "1", 2, 20), recno));
    // This station lets go of its own files first, so the other process is the only one holding
    // the documents.
    CloseCardFile();
    CloseMonthDocumentFile();
    const std::string cards = testing::FileBytes(testing::CardFileHost());
    const std::string documents = testing::FileBytes(testing::DocumentHost());
    testing::ChildProcess other("HoldMonthDocuments");
    // Waiting for this line makes sure the child already holds the documents; without it the
    // rebuild could start first and succeed.
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript boxes;
    EXPECT_EQ(RecalculateMonth(kRecalculateQuiet, kAllWarehouses), kRecalculationCancelled);
    // Quiet mode drops the closing messages, but a refusal is still shown to the user.
    EXPECT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(testing::FileBytes(testing::CardFileHost()), cards);
    EXPECT_EQ(testing::FileBytes(testing::DocumentHost()), documents);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
    OpenDocumentFile(WorkingPeriod.MonthText);
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
}

}  // namespace
}  // namespace kavlen
