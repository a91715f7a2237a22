// The KOF record of one invoice and the refusals of the hand-over, field by
// field against the accounting system's table read back.

#include "accounting/handover/kof_handover.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "accounting/books/revenue_postings.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/choice_controls.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/sales/invoices/invoice_documents.h"

namespace kavlen {
namespace {

using namespace accounting_test;
using Row = std::map<std::string, std::string>;

using Line = SaleLine;

// Each test starts with accounting tables written anew and the documents and invoices of month 03
// open. Invoices go directly to HandOverInvoice, without the dialog, the batch or the walk over
// the satellites, and the tables are then read back as rows of text by column name.
class KofRecordTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        testing::UseMovementTypes({{5, 4}});
        WriteAccountingTables();
        OpenDocumentFile("03");
        CreateInvoiceList("03");
    }
    void TearDown() override {
        // Reset here and not in the tests, so that a failed ASSERT, which leaves the test early,
        // cannot carry the mode into the next one.
        ParamValues.kofOnlyMode = false;
        InvoiceTest::TearDown();
    }
    // An invoice over one new document with the lines.
    std::int32_t Invoice(const std::vector<Line>& lines, std::uint8_t vatOverride = 255,
                         double delta = 0, std::uint16_t flags = 0) {
        // Every call takes the next document number, from 101 up, so no two invoices of a test
        // share a document. An override of 255 leaves the VAT codes of the lines in force, and
        // `delta` is added to the invoice total on top of what the lines give.
        return InvoiceOverNewDocument(nextDocument_++, lines, 0, vatOverride, delta, flags);
    }
    // One direct run over the invoice; whether it was written, the boxes.
    bool HandOver(std::int32_t number, bool cancellation = false) {
        // Follows the rule of a direct run: no posting table in KOF-only mode. Both tables are
        // closed when the function returns, so Kof() and Ucspo() read finished files, and a second
        // call opens them again and appends.
        auto ucspo = ParamValues.kofOnlyMode ? nullptr : OpenUcspoTarget({}, 0);
        auto kof = OpenKofTarget({}, 0, "03", cancellation);
        EXPECT_NE(kof, nullptr);
        KofRun run;
        run.kof = kof.get();
        run.ucspo = ucspo.get();
        run.cancellation = cancellation;
        return HandOverInvoice(*InvoiceList, InvoiceList->IndexOfNumber(number), run);
    }
    static std::vector<Row> Kof() {
        return ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns());
    }
    static std::vector<Row> Ucspo() {
        const std::string name = FinancialDir() + AccountingLinkFileName();
        // A posting table that does not exist counts as empty, so tests which expect no postings
        // need not care whether the file was created.
        if (!FileFound(name)) return {};
        return ReadTable(name, ProductFolder + "UCSPO", UcspoColumns());
    }
    bool Posted(std::int32_t number) {
        // Read through the list at every call, so it shows the mark as it stands after the latest
        // run.
        InvoiceHeaderRecord h{};
        InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(number), h);
        return (h.flags & kInvPosted) != 0;
    }
    std::int32_t nextDocument_ = 101;
};

// The first invoice keeps its line codes 5 and 1, giving D0 "6" and D1 "1". The second has the
// same lines but the override 8, which replaces both codes.
TEST_F(KofRecordTest, VatCodesOfTheItemsAndTheInvoicesOverride) {
    MessageBoxScript script;
    ASSERT_TRUE(HandOver(Invoice({{10, 1, 5}, {20, 1, 1}})));
    ASSERT_TRUE(HandOver(Invoice({{10, 1, 5}, {20, 1, 1}}, 8)));
    const auto kof = Kof();
    ASSERT_EQ(kof.size(), 2u);
    EXPECT_EQ(kof[0].at("D0"), "6") << "code 5 is written as 6";
    EXPECT_EQ(kof[0].at("D1"), "1");
    EXPECT_EQ(kof[1].at("D0"), "8");
    EXPECT_EQ(kof[1].at("D1"), "8");
    EXPECT_TRUE(script.Boxes().empty());
}

// The two refused calls come first, so the single KOF row at the end also proves that they wrote
// nothing. The reversal flag of the invoice and the kind of run have to agree in both directions.
TEST_F(KofRecordTest, ACancellationRunWritesNegativesOnTheTwentyEighthOfItsPeriod) {
    MessageBoxScript script;
    const std::int32_t normal = Invoice({{100, 2}});
    const std::int32_t cancelled = Invoice({{100, 2}}, 255, 0, kInvReversal);
    EXPECT_FALSE(HandOver(cancelled)) << "a normal run never writes a cancelled invoice";
    EXPECT_FALSE(HandOver(normal, true)) << "a cancellation run writes only cancelled ones";
    ASSERT_TRUE(HandOver(cancelled, true));
    const auto kof = Kof();
    ASSERT_EQ(kof.size(), 1u);
    EXPECT_EQ(kof[0].at("KONS"), "9999");
    EXPECT_EQ(kof[0].at("ODFA"), "28.03.26");
    EXPECT_EQ(kof[0].at("POFA"), "28.03.26");
    EXPECT_EQ(Trim(kof[0].at("OBDDPH")), "03.26");
    EXPECT_EQ(Trim(kof[0].at("KCS")).substr(0, 1), "-");
    // Two pieces at 100.00: the sign goes to the quantity, -2.00, and to the line amount, -200.00,
    // and the unit price between them is left alone.
    EXPECT_EQ(Trim(kof[0].at("H0")), "-2.00");
    EXPECT_EQ(Trim(kof[0].at("S0")), "100.00") << "the price stays positive";
    EXPECT_EQ(Trim(kof[0].at("C0")), "-200.00");
    const auto ucspo = Ucspo();
    ASSERT_GE(ucspo.size(), 2u);
    EXPECT_EQ(Trim(ucspo[0].at("KM")), "-200.00") << "a cancelled invoice's postings are negated";
}

TEST_F(KofRecordTest, TwelveItemsWriteTheFirstTenAndAZeroQuantityLineHasNoPrice) {
    MessageBoxScript script;
    std::vector<Line> lines(12, Line{5, 1});
    lines[0] = Line{0, 0};
    ASSERT_TRUE(HandOver(Invoice(lines)));
    const auto kof = Kof();
    ASSERT_EQ(kof.size(), 1u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kof[0].at("P" + std::to_string(i)), "99") << i;
    EXPECT_EQ(Trim(kof[0].at("S0")), "0.00");
    EXPECT_EQ(Trim(kof[0].at("S1")), "5.00");
}

TEST_F(KofRecordTest, RefusalsAndSilentSkips) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        double delta;
        std::string box;  // screen code page; empty: none
        bool written;
    };
    // The tolerance between lines and total includes 1.00 itself: a total of 101.00 over a line of
    // 100 passes, while 101.01 is refused with a box. An invoice without items is skipped silently
    // when its total is 0 and reported when it is not.
    const std::vector<Case> cases = {
        {"difference 1.00", {{100}}, 1.00, "", true},
        {"difference 1.01",
         {{100}},
         1.01,
         "Nesouhlasí koruny na položkách a na faktuře"_win.str(),
         false},
        {"no items, total 0", {}, 0, "", false},
        {"no items, total 5", {}, 5, "Neobsahuje žádné položky"_win.str(), false},
    };
    for (const Case& c : cases) {
        // A new script for each case, so the count of boxes belongs to that case alone.
        MessageBoxScript script;
        const std::int32_t number = Invoice(c.lines, 255, c.delta);
        EXPECT_EQ(HandOver(number), c.written) << c.name;
        // The mark has to follow the result: a refused invoice stays unmarked and remains open to
        // a later run.
        EXPECT_EQ(Posted(number), c.written) << c.name;
        if (c.box.empty()) {
            EXPECT_TRUE(script.Boxes().empty()) << c.name;
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.name;
            const std::string& text = script.Boxes()[0].text;
            // Only the end of the text is compared, which leaves whatever stands before the reason
            // unchecked.
            EXPECT_EQ(text.substr(text.size() - c.box.size()), c.box) << c.name;
        }
    }
}

// The KOF record is still written in this mode; what falls away is the revenue account, the
// posting month and the whole posting table.
TEST_F(KofRecordTest, KofOnlyModeWritesNoRevenueAccountNoPostingMonthAndNoPostings) {
    MessageBoxScript script;
    ParamValues.kofOnlyMode = true;
    ASSERT_TRUE(HandOver(Invoice({{100}})));
    const auto kof = Kof();
    ASSERT_EQ(kof.size(), 1u);
    EXPECT_EQ(kof[0].at("UCETB"), "     0");
    // The explicit length 2 is needed: built from the bare literal the string would end at the NUL
    // and be empty. The field may therefore be filled with NULs, spaces or both.
    EXPECT_EQ(kof[0].at("ZUCT").find_first_not_of(std::string("\0 ", 2)), std::string::npos);
    EXPECT_TRUE(Ucspo().empty());
}

TEST_F(KofRecordTest, AnUnmarkedInvoiceAlreadyInKofGetsTheDuplicateBoxAndStaysUnmarked) {
    MessageBoxScript script;
    const std::int32_t number = Invoice({{100}});
    ASSERT_TRUE(HandOver(number));
    // Removing the mark leaves an invoice that looks new although its record is in KOF. The
    // refusal must then come from the table itself, and the second run must neither add a row nor
    // set the mark again.
    InvoiceList->UnmarkNumberHandedOver(number);
    EXPECT_FALSE(HandOver(number));
    EXPECT_FALSE(Posted(number));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("neboť již v KOF existuje !!!"_win.str()),
              std::string::npos);
    EXPECT_EQ(Kof().size(), 1u);
}

TEST_F(KofRecordTest, RevenuePostingsSumEqualKeysAndWriteTheRoundingPair) {
    MessageBoxScript script;
    // Two lines of one account and cost assignment make one pair; the total
    // 0.01 above lines and VAT gives the rounding pair.
    const std::int32_t number = Invoice({{10, 1, 1}, {15, 1, 1}}, 255, 0.01);
    ASSERT_TRUE(HandOver(number));
    const auto ucspo = Ucspo();
    ASSERT_EQ(ucspo.size(), 4u);
    EXPECT_EQ(Trim(ucspo[0].at("KM")), "25.00");
    EXPECT_EQ(Trim(ucspo[0].at("MN")), "2.00");
    EXPECT_EQ(Trim(ucspo[1].at("KD")), "25.00");
    EXPECT_EQ(Trim(ucspo[2].at("KM")), "0.01");
    EXPECT_EQ(Trim(ucspo[3].at("KD")), "0.01");
}

TEST_F(KofRecordTest, TheVatOfTheReducedAndBasicRatesLeavesNoRoundingPair) {
    MessageBoxScript script;
    // Codes 4 and 5 carry VAT: the lines and that VAT make up the total, so
    // nothing is left for the rounding account whichever rate is used.
    for (const std::vector<Line>& lines :
         {std::vector<Line>{{100, 1, 4}}, std::vector<Line>{{100, 1, 5}},
          std::vector<Line>{{100, 1, 4}, {100, 1, 5}}})
        ASSERT_TRUE(HandOver(Invoice(lines)));
    const auto ucspo = Ucspo();
    // Three invoices of two rows each. Row 4 is therefore the first row of the third invoice,
    // where the lines with codes 4 and 5 are summed to 200.00 in one pair.
    ASSERT_EQ(ucspo.size(), 6u) << "one revenue pair per invoice, no rounding pair";
    EXPECT_EQ(Trim(ucspo[0].at("KM")), "100.00");
    EXPECT_EQ(Trim(ucspo[4].at("KM")), "200.00");
}

TEST_F(KofRecordTest, TheCostPlantOfKofAndPostingsFollowsTheIntrastatRecordsAndTheKind) {
    MessageBoxScript script;
    // Warehouse 01/001 is listed with plant 5 and centre 7. KOF takes the
    // warehouse's own plant (number div 1000), the postings the listed one;
    // with the Intrastat records kept, or for a firm of kind "F" or "J", the
    // line's plant is never used.
    {
        WarehouseFileRecord w{};
        w.code.Assign("01/001", true);
        w.plant = 5;
        w.centre = 7;
        std::ofstream(HostPath(WarehouseFileName()), std::ios::binary)
            .write(reinterpret_cast<const char*>(&w), sizeof w);
        // The list in memory is dropped and built again so that it takes in the record just
        // written to the file.
        FreeWarehouseList();
        CreateWarehouseList();
    }
    struct Case {
        int linePlant;
        bool evidence, kind1;
        const char *kofPlant, *postingPlant;
    };
    // A line plant of 4 is used for both tables only in the first case. With 0, with the Intrastat
    // records kept, or in single-plant mode, KOF falls back to 01 from the warehouse number (1001
    // div 1000) and the postings to the listed 05.
    for (const Case& c : {Case{4, false, false, "04", "04"}, Case{0, false, false, "01", "05"},
                          Case{4, true, false, "01", "05"}, Case{4, false, true, "01", "05"}}) {
        SCOPED_TRACE(::testing::Message() << c.linePlant << c.evidence << c.kind1);
        GlobalSettings.intrastatRecords = c.evidence;
        SinglePlantMode = c.kind1;
        ASSERT_TRUE(HandOver(Invoice({{10, 1, 1, c.linePlant}})));
        EXPECT_EQ(Kof().back().at("ZA"), c.kofPlant);
        const auto ucspo = Ucspo();
        ASSERT_GE(ucspo.size(), 2u);
        // The tables grow from case to case, so the pair of the current invoice is the last two
        // rows.
        EXPECT_EQ(ucspo[ucspo.size() - 2].at("ZV"), c.postingPlant);
        EXPECT_EQ(ucspo.back().at("ZV"), c.postingPlant);
        // The centre comes from the warehouse list in all four cases, whichever plant was chosen.
        EXPECT_EQ(ucspo.back().at("HS"), "007");
    }
    GlobalSettings.intrastatRecords = false;
    SinglePlantMode = false;
    // Frees the list holding the made-up warehouse, so later code does not find it in memory.
    FreeWarehouseList();
}

// The rounding pair's performance or job: a performance (VY) for kind "A"
// and for a firm of kind "F" or "J" that keeps performances, else a job (ZA).
TEST_F(KofRecordTest, TheRoundingPairNamesItsPerformanceOrJobByTheAccountingKind) {
    MessageBoxScript script;
    ParamRecord().roundingJob = 917;
    const struct {
        const char* name;
        bool kind1, performances;
        const char *vy, *za;
    } cases[] = {{"A", false, false, "917", "0000"},
                 {"J", true, false, "000", "917"},
                 {"F keeping performances", true, true, "917", "0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SinglePlantMode = c.kind1;
        ParamValues.performanceFieldKept = c.performances;
        // The 0.01 above the line total forces a rounding pair. It is written after the revenue
        // pair, so the checks look at the last two rows.
        ASSERT_TRUE(HandOver(Invoice({{10, 1, 1}}, 255, 0.01)));
        const auto ucspo = Ucspo();
        ASSERT_GE(ucspo.size(), 2u);
        EXPECT_EQ(Trim(ucspo[ucspo.size() - 2].at("KM")), "0.01");
        EXPECT_EQ(Trim(ucspo.back().at("KD")), "0.01");
        // Exactly one of the two columns carries 917 in each case, and the other is filled with
        // zeros.
        EXPECT_EQ(Trim(ucspo.back().at("VY")), c.vy);
        EXPECT_EQ(Trim(ucspo.back().at("ZA")), c.za);
    }
    SinglePlantMode = false;
    ParamValues.performanceFieldKept = false;
}

TEST_F(KofRecordTest, RevenuePostingSwitchedOffWritesNone) {
    MessageBoxScript script;
    const int saved = BusinessConfig.kofNoWriteBits;
    // The value 8 alone switches the revenue postings off. KOF is still written, but its posting
    // month stays blank, as there is no posting for it to refer to.
    BusinessConfig.kofNoWriteBits = 8;
    ASSERT_TRUE(HandOver(Invoice({{100}})));
    BusinessConfig.kofNoWriteBits = saved;
    EXPECT_TRUE(Ucspo().empty());
    ASSERT_EQ(Kof().size(), 1u);
    EXPECT_EQ(Kof()[0].at("ZUCT").find_first_not_of(std::string("\0 ", 2)), std::string::npos);
}

TEST_F(KofRecordTest, AForeignCurrencyInvoiceCarriesItsCurrencyAndAtSite476NoHomeAmounts) {
    MessageBoxScript script;
    BusinessConfig.foreignCurrencyInvoices = true;
    const std::string savedSite = SiteCode;
    const auto blank = [](const std::string& s) {
        return s.find_first_not_of(std::string("\0 ", 2)) == std::string::npos;
    };
    // The same invoice is handed over twice, first at the site in force and then as site 476, so
    // any difference between the two rows comes from the site code alone.
    ASSERT_TRUE(HandOver(Invoice({{100}}, 255, 0, kInvForeignCurrency)));
    SiteCode = "476";
    ASSERT_TRUE(HandOver(Invoice({{100}}, 255, 0, kInvForeignCurrency)));
    SiteCode = savedSite;
    BusinessConfig.foreignCurrencyInvoices = false;
    const auto kof = Kof();
    ASSERT_EQ(kof.size(), 2u);
    EXPECT_EQ(Trim(kof[0].at("KODM")), "1") << "the currency byte of a transfer payment";
    EXPECT_FALSE(blank(kof[0].at("KURS")));
    EXPECT_EQ(Trim(kof[0].at("KCS")), "100.00");
    EXPECT_EQ(kof[0].at("ZUCT"), "03");
    EXPECT_EQ(Trim(kof[1].at("KODM")), "1");
    // At site 476 only the first character of the posting month is there, "0" instead of "03", and
    // the rest is blank.
    EXPECT_EQ(kof[1].at("ZUCT").substr(0, 1), "0");
    EXPECT_TRUE(blank(kof[1].at("ZUCT").substr(1)));
    EXPECT_TRUE(blank(kof[1].at("KURS")));
    EXPECT_TRUE(blank(kof[1].at("KCS")));
    // The second invoice adds a KOF row but no postings, so the two rows are the single pair of
    // the first.
    EXPECT_EQ(Ucspo().size(), 2u) << "only the first invoice's pair: site 476 posts none";
}

TEST_F(KofRecordTest, ASatellitesDialogRenewsItsMediaWhenTheyChange) {
    // Set before the dialog is built, because the constructor decides by it which media to enable
    // and whether to start the timer.
    SatelliteMode = true;
    GlobalSettings.accountingTransferByNet = false;
    TDialogRun dialog(nullptr, false);
    TRadioButtons& media = *dialog.ZapsatNa;
    EXPECT_FALSE(media.Button(media.Count() - 1)->isEnabled()) << "no transfer folder yet";
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = DataDirectory + "\\PRENOS";
    // Waiting this way keeps the event loop running, without which the timer would never fire.
    // Four poll intervals, 4000 ms, leave room for a late tick.
    const bool renewed = QTest::qWaitFor(
        [&] { return media.Button(media.Count() - 1)->isEnabled(); }, 4 * TDialogRun::kMediaPollMs);
    // The globals are put back before the assertion, so a failure here cannot leave later tests in
    // satellite mode.
    SatelliteMode = false;
    GlobalSettings.accountingTransferByNet = false;
    GlobalSettings.accountingTransferPath.clear();
    ASSERT_TRUE(renewed);
    EXPECT_EQ(media.ItemIndex(), media.Count() - 1) << "the new highest medium proposed";
    // Medium 0 stays disabled after the renewal too, since a satellite may not choose the data
    // drive.
    EXPECT_FALSE(media.Button(0)->isEnabled());
}

}  // namespace
}  // namespace kavlen
