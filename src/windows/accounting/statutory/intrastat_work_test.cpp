/*
 * Follows the Intrastat lines from stored supplements and stock documents to the text of the
 * export file, the recapitulation and the printed sums. The fixture writes its own data: Document
 * registers a received invoice's stock document with its movement lines, and StoreArrival adds the
 * supplement through which the invoice gets into the work. The rate is passed straight to
 * BuildIntrastatWorkAt, so no rate dialog opens. The expected text holds month 03 of 2026 and
 * therefore depends on the working period in force.
 */
#include "windows/accounting/statutory/intrastat_work.h"

#include <gtest/gtest.h>

#include <numeric>

#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "partners/prices/price_list_ext.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {
namespace {

class IntrastatWorkTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseMovementTypes({{5, 1}, {55, 4}});
        if (!DocumentFile) OpenDocumentFile(WorkingPeriod.MonthText);
        ParamValues.firmId = "12345678";
    }
    void TearDown() override {
        // Closed here as well, so that a test stopped before its own ClosePriceListExt leaves no
        // open price list behind.
        ClosePriceListExt();
        DocumentTest::TearDown();
    }
    // A received-invoice document of the invoice with lines (item, quantity, unit price).
    void Document(std::int32_t number, std::int32_t invoice,
                  const std::vector<std::tuple<const char*, double, double>>& lines) {
        // A failed ASSERT leaves only this helper; the calling test goes on without the document.
        ASSERT_TRUE(DocumentFile->RegisterDocument(number, 1001, 12));
        // Each movement is written with the record number of the one before it; -1 stands for
        // "none" at the first line.
        std::int32_t previous = -1;
        int ordinal = 0;
        for (auto [item, quantity, price] : lines) {
            DocumentRecord line = Movement(number, ++ordinal);
            line.flags = kDocMovement | kDocNoCardEffect;
            line.invoiceNumber = invoice;
            line.item.Assign(item);
            line.name.Assign(std::string("Zbozi ") + item);
            line.quantity = quantity;
            line.unitPrice = price;
            line.amount = quantity * price;
            line.unit = 1;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
    }
    // The record is read first and then partly overwritten, so fields not set here keep what
    // ReadIntrastatRecord gave them.
    static void StoreArrival(std::int32_t invoice, double eur, double transport,
                             std::string_view commodity) {
        auto file = OpenIntrastatFile("A");
        IntrastatRecord r;
        ReadIntrastatRecord(*file, invoice, r);
        r.direction = 1;
        r.state.Assign("DE");
        r.valueEur = eur;
        r.transport = transport;
        r.commodity.Assign(commodity);
        r.mass = 12.5;
        StoreIntrastatRecord(*file, r);
        file->CloseIS();
    }
};

TEST_F(IntrastatWorkTest, AnInvoiceLevelLineTakesTheCostsAndTheRate) {
    StoreArrival(31, 1000, 50, "84713000");
    IntrastatWork work;
    // Invoice 31 has no stock document, so a single line at invoice level results. Its value is
    // (1000 + 50) * 25 = 26250: the transport is added before the rate is applied.
    BuildIntrastatWorkAt(25, true, work);
    ASSERT_EQ(work.size(), 1u);
    const IntrastatWorkRecord& w = work[0];
    EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<long double>(w.statValue)), 26250);
    EXPECT_DOUBLE_EQ(static_cast<double>(static_cast<long double>(w.invoiced)), 26250);
    EXPECT_EQ(int{w.direction}, 1);
    EXPECT_EQ(w.origin.Str(), "DE");
    EXPECT_EQ(int{w.region}, 99);
    EXPECT_EQ(w.firmId.Str(), "12345678");
    EXPECT_EQ(int{w.invoice}, 31);
    EXPECT_EQ(HlaseniLine(w),
              "\"03\";\"2026\";\"12345678\";\"1\";\"DE\";\"99\";\"DE\";\"10\";\"3\";\"DDU\";\"\";"
              "\"84713000\";\"\";\"\";\"\";\"\";");
}

TEST_F(IntrastatWorkTest, DocumentLinesShareTheValueAndTakeTheirItemsCodes) {
    // The amounts are 20 + 30 + 20 = 70 here and 20 + 20 + 10 = 50 in document 102, so the
    // invoice's value is shared out over 120.
    Document(101, 77, {{"A1", 2, 10}, {"A2", 1, 30}, {"A3", 4, 5}});
    Document(102, 77, {{"B1", 1, 20}, {"B2", 2, 10}, {"B3", 10, 1}});
    OpenPriceListExt("01/001");
    for (const char* item : {"A1", "A2", "A3", "B1", "B2", "B3"}) {
        PriceListExtRecord r{};
        PriceListExt->Read(ItemKeyText(item), r);
        // Only five characters are stored; the work is expected to fill them with zeros to eight,
        // 84711 becoming 84711000.
        r.goodsCode.Assign(std::string("8471") + (item[0] == 'A' ? "1" : "2"));
        r.coefficient = 1.0;
        r.weight = 0.5;
        PriceListExt->Write(r, PriceListExt->Found);
    }
    ClosePriceListExt();
    StoreArrival(77, 1000, 0, "");
    IntrastatWork work;
    // Rate 0 leaves the 1000 unconverted, so the first line gets 1000 * 20 / 120 = 166.67.
    BuildIntrastatWorkAt(0, true, work);
    ASSERT_EQ(work.size(), 6u);
    long double sum = 0;
    for (const IntrastatWorkRecord& w : work) sum += w.statValue;
    EXPECT_NEAR(static_cast<double>(sum), 1000, 0.05);
    EXPECT_EQ(int{work[0].document}, 101);
    EXPECT_EQ(int{work[0].line}, 1);
    EXPECT_EQ(work[0].commodity.Str(), "84711000");
    EXPECT_EQ(work[5].commodity.Str(), "84712000");
    EXPECT_NEAR(static_cast<double>(static_cast<long double>(work[0].statValue)), 166.67,
                0.005);  // 20 of 120
    // The mass comes from the item: 2 pieces of 0.5 each make 1. The 12.5 of the supplement does
    // not show up in this line.
    EXPECT_NEAR(static_cast<double>(static_cast<long double>(work[0].mass)), 1, 0.001);
    EXPECT_EQ(HlaseniLine(work[0]).find("\"Zbozi A1\";\"\";\"\";") != std::string::npos, true)
        << HlaseniLine(work[0]);
}

TEST_F(IntrastatWorkTest, TheRecapitulationOfAReceivedInvoiceAddsUpByCodeAndOrigin) {
    const auto none = ReceiptRecapItems(500);
    ASSERT_EQ(none.size(), 1u) << "without a supplement only the total";
    EXPECT_EQ(none[0].key, "CELKEM    ");
    StoreArrival(31, 1000, 50, "84713000");
    const auto items = ReceiptRecapItems(31);
    // One line for the code and origin, then the total. The total is 1000 + 50, since no rate is
    // applied here.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].key, "84713000DE");
    EXPECT_NEAR(static_cast<double>(items[1].value), 1050, 0.001) << "no conversion";
    EXPECT_NEAR(static_cast<double>(items[1].mass), 12.5, 0.001);
}

TEST_F(IntrastatWorkTest, TheExportFileKeepsItsSixteenFields) {
    EXPECT_EQ(HlaseniText({}), "");
    IntrastatWorkRecord w{};
    w.year = 2026;
    w.month = 3;
    w.firmId.Assign("12345678");
    w.direction = 2;
    w.state.Assign("SK");
    w.origin.Assign("  ");
    w.region = 5;
    w.nature = 1;
    w.transportMode = 3;
    w.terms.Assign("DDU");
    w.commodity.Assign("8471");
    w.name.Assign(PadRight(30, "Stul"));
    // The fields are padded differently: region 5 gets a leading blank, nature 1 a leading zero,
    // commodity 8471 trailing zeros up to eight, while the name loses its padding.
    EXPECT_EQ(HlaseniText({w}),
              "\"03\";\"2026\";\"12345678\";\"2\";\"SK\";\" 5\";\"  \";\"01\";\"3\";\"DDU\";\"\";"
              "\"84710000\";\"\";\"Stul\";\"\";\"\";\r\n");
}

TEST(IntrastatWholeSum, EverySumBelowOnePrintsAsOne) {
    // From 1 upwards the sum is rounded to the nearest whole number: 1234.4 gives 1234 and 2.5
    // gives 3.
    const std::pair<long double, const char*> cases[] = {
        {0.4L, "         1"}, {0, "         1"},    {-3, "         1"},     {-0.4L, "         1"},
        {1, "         1"},    {2.5L, "         3"}, {1234.4L, "      1234"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(WholeSum(value), text) << static_cast<double>(value);
}

}  // namespace
}  // namespace kavlen::testing
