// The cooperative's grower sales through the main window: the balance the
// month closing keeps (KS3M04.M<mm>, read back apart from the program), the
// deliveries it carries into the next month, and the reports 1452 and 1455.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/cooperative_settings.h"
#include "core/program/business_predicates.h"
#include "core/program/core_test_fixture.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "print/report_print_dialog.h"
#include "reports/sales/grower_sales.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/month_choice.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/reports/sales/grower_turnover_report.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

// The same numbers stand in two more places that have to agree with these: the ini section SetUp
// writes names 62 and 64, and StartCooperative registers all three as movement types.
constexpr int kPurchase = 10;  // received invoice
constexpr int kSale = 64;      // issued invoice, by transfer
constexpr int kCashSale = 62;  // cash sale through the cooperative

// One document of the month; WriteDocuments turns each entry of values into a movement line of its
// own. In a purchase partner is the grower, in a sale it is the customer, so the delivery note is
// the field that ties a sale back to its grower. The note has to fit in 32 bits: 1234000003 does,
// but a grower number of 2148 or more followed by six digits would overflow.
struct Doc {
    std::int32_t number;
    int type;
    std::int32_t warehouse;
    int partner;
    std::int32_t deliveryNote;
    std::int32_t invoice;
    std::vector<double> values;  // receipts: amounts; sales: sale prices of quantity 1
};

// A test builds THlavni, calls StartCooperative, then WriteMarch, and dispatches a report or
// rebuilds the balance. Report dialogs are modal, so their handlers and the report's target file
// are set up before the dispatch that opens them.
class CooperativeReportsTest : public testing::MainWindowFirmTest {
protected:
    // The ini is written before a test starts the window, because the start turns the cooperative
    // mode on from it. SKLAD=1001 is the warehouse whose documents count; WriteMarch puts document
    // 7 into 1002 to prove that others stay out.
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
        // Binary mode keeps the CR LF pairs as written on every platform. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before
        // anything reads it.
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[DRUZSTVO]\r\nDPHOTOVE=62\r\nDPPREVOD=64\r\nSKLAD=1001\r\n";
    }
    void TearDown() override {
        CloseMonthDocumentFile();
        testing::CloseProgramCardFile();
        testing::CloseOpenPriceList();  // a firm's price list never outlives its test
        // The configurations are process-wide. Left as they are, the cooperative mode of this test
        // would still be on in the next one.
        BusinessConfig = {};
        GrowerConfig = {};
        MainWindowFirmTest::TearDown();
    }
    void StartCooperative(THlavni& window) {
        Start(window);
        testing::UseMovementTypes({{kPurchase, 1}, {kSale, 4}, {kCashSale, 0}});
        accounting_test::UseAccountingDirectories();
    }
    // A second call in the same month adds to the file: the kill test writes document 8 after
    // WriteMarch and then expects seven balance rows where there were six. Document numbers
    // therefore must not repeat between calls.
    static void WriteDocuments(const std::vector<Doc>& docs) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        for (const Doc& d : docs) {
            DocumentFile->RegisterDocument(d.number, d.warehouse, d.partner);
            // The lines of one document form a chain. The first is written with -1 as its
            // predecessor, each later one with the record number the write before it returned; for
            // document 2 the line of 400 follows the line of 600.
            std::int32_t previous = -1;
            int ordinal = 1;
            for (double v : d.values) {
                DocumentRecord r = testing::Movement(d.number, ordinal++, d.type, d.warehouse);
                r.firm = static_cast<std::int16_t>(d.partner);
                r.headerValue = d.deliveryNote;
                r.invoiceNumber = d.invoice;
                // Day times 100 plus month: 15 * 100 + 3 = 1503. The tests expect it back as 15
                // March 2026, so the year comes from the working period and not from the record.
                r.dayMonth = 1503;
                r.item = ItemKeyFromText("100");
                // With a quantity of 1 the sale price, the unit price and the amount are the same
                // number, so one value per line is enough for purchases and sales alike.
                r.quantity = 1;
                r.salePrice = v;
                r.unitPrice = v;
                r.amount = v;
                std::int32_t recno = -1;
                DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
                previous = recno;
            }
            DocumentFile->ReleaseDocument(d.number);
        }
        CloseMonthDocumentFile();
    }
    // KOF: issued invoice -> payment date; KDF: received invoice -> payment date, variable symbol.
    static void WriteBooks(const std::vector<std::vector<std::string>>& kof,
                           const std::vector<std::vector<std::string>>& kdf) {
        using codelist_test::WriteRdaTable;
        // The cells of each row follow the order of the column list. The check does not stop the
        // test, so a book that could not be written is reported here and then again by the
        // balances that miss its payments.
        EXPECT_TRUE(WriteRdaTable(ProductFolder, FinancialDir(), "KOF",
                                  {{"FAKT", kRdaText, 10}, {"UHRA", kRdaText, 10}}, kof));
        EXPECT_TRUE(WriteRdaTable(
            ProductFolder, FinancialDir(), "KDF",
            {{"CD", kRdaText, 10}, {"UHRA", kRdaText, 10}, {"VS", kRdaText, 10}}, kdf));
    }
    // Pads the trimmed number on the left to 10 characters, the width of the FAKT column. The
    // received invoices in KDF are given unpadded, as "501".
    static std::string Fakt(std::int32_t invoice) {
        return PadLeft(10, accounting_test::Trim(FullInvoiceNumberText(invoice)));
    }
    // Gives one string per line the script prints, in the order of the file, and an empty vector
    // when it prints nothing. A script that fails is reported with its output but does not stop
    // the test, so callers assert the size before they index. It needs python3 on the path.
    static std::vector<std::string> BalanceRows(int month, int year) {
        int code = -1;
        const std::string out = testing::ProgramOutput(
            {"python3", KAVLEN_SOURCE_DIR "/src/reports/sales/testdata/read_grower_balance.py",
             HostPath(GrowerBalanceFileName(month, year))},
            &code);
        EXPECT_EQ(code, 0) << out;
        std::vector<std::string> rows;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        return rows;
    }
    // The balance holds dates as numbers, and the script prints them as such; a payment that is
    // absent prints as 0. Encoding the expected date the same way lets whole rows be compared as
    // text.
    static std::string Day(int d, int m, int y) { return std::to_string(EncodeDateNum(d, m, y)); }

    static constexpr const char* kReportFile = "C:\\OUT\\DRUZSTVO.TXT";
    // Call this before the click or dispatch that prints.
    static void NextReportToFile() { testing::NextReportToFile(kReportFile); }
    // The edit dialog takes OK only once every field has been passed.
    static void EnterTheFields(TEditParam* dialog) {
        // Zero is the number of the pick list's "všichni" line, and the item is left empty, so the
        // report is not narrowed to one customer or item. The order of the three calls is the
        // order in which the fields are passed.
        testing::TypeAndEnter(dialog->InpOdb, "0");
        testing::TypeAndEnter(dialog->Zbozi, "");
        testing::TypeAndEnter(dialog->InpPest, "0");
    }
    // Every line gets a "\n" back, the last one too. An expected text that ends in "\n" therefore
    // also proves that its amount is the last thing on the line.
    static std::string ReportText() {
        std::string all;
        for (const std::string& line : testing::TextFileLines(kReportFile)) all += line + "\n";
        return all;
    }

    // March 2026: grower 1234 delivers three times into the cooperative warehouse 01/001.
    //   note 1234000001: bought for 1000 (paid 25.03.), sold in two lines for 1000 (paid 20.03.) ->
    //   closed note 1234000002: bought for 1000 (paid in February: ignored), sold for 900 -> stays
    //   open note 1234000003: bought for 500, sold for cash -> never carried
    // and a sale of warehouse 01/002, which never counts.
    void WriteMarch() {
        // Document 7 repeats note 1234000001 on purpose, so that its warehouse is what keeps it
        // out. If it were counted, the sales of that note would come to 1050 and its margin to 50
        // instead of 0.
        WriteDocuments({{1, kPurchase, 1001, 1234, 1234000001, 501, {1000}},
                        {2, kSale, 1001, 77, 1234000001, 9001, {600, 400}},
                        {3, kPurchase, 1001, 1234, 1234000002, 502, {1000}},
                        {4, kSale, 1001, 77, 1234000002, 9002, {900}},
                        {5, kPurchase, 1001, 1234, 1234000003, 503, {500}},
                        {6, kCashSale, 1001, 78, 1234000003, 0, {700}},
                        {7, kSale, 1002, 77, 1234000001, 9003, {50}}});
        // An empty date stands for an unpaid invoice. Invoices 503 and 9003 have no row at all,
        // which the balance has to take as unpaid as well.
        WriteBooks({{Fakt(9001), "20.03.2026"}, {Fakt(9002), ""}},
                   {{"501", "25.03.2026", "777"}, {"502", "15.02.2026", "888"}});
    }
};

TEST_F(CooperativeReportsTest, TheMonthClosingKeepsOneRecordPerDocumentWithItsPayment) {
    THlavni window;
    StartCooperative(window);
    // The rest means nothing if the start did not take the ini's section, so the test stops here
    // in that case.
    ASSERT_TRUE(BusinessConfig.cooperativeMode);
    WriteMarch();
    RebuildCooperativeMonth();
    const std::string d = Day(15, 3, 2026);
    const std::string item = ItemKeyText(ItemKeyFromText("100"));
    // grower|note|customer|type|invoice|document|vs|date|item|qty|value|vat|signed|paid|kind|issue
    const std::vector<std::string> expected = {
        "1234|1234000001|1234|10|501|1|       777|" + d + "|" + item +
            "|1.00|1000.00|0.00|-1000.00|" + Day(25, 3, 2026) + "|FA|0",
        "1234|1234000001|77|64|9001|2|          |" + d + "|" + item +
            "|2.00|1000.00|0.00|1000.00|" + Day(20, 3, 2026) + "|FA|1",
        "1234|1234000002|1234|10|502|3|       888|" + d + "|" + item +
            "|1.00|1000.00|0.00|-1000.00|0|FA|0",
        "1234|1234000002|77|64|9002|4|          |" + d + "|" + item +
            "|1.00|900.00|0.00|900.00|0|FA|1",
        "1234|1234000003|1234|10|503|5|          |" + d + "|" + item +
            "|1.00|500.00|0.00|-500.00|0|FA|0",
        "1234|1234000003|78|62|0|6|          |" + d + "|" + item +
            "|1.00|700.00|0.00|700.00|0|HO|1",
    };
    EXPECT_EQ(BalanceRows(3, 2026), expected);
}

TEST_F(CooperativeReportsTest, TheNextMonthsBalanceCarriesOnlyTheOpenDeliveryAndPrintsItsMargin) {
    THlavni window;
    StartCooperative(window);
    WriteMarch();
    // March has to be kept before the period moves on, since April takes its open deliveries from
    // March's balance file.
    RebuildCooperativeMonth();
    // April without documents of its own: 1455 shows what March left open.
    testing::SetPeriod(4, 2026);
    // April gets an empty document file, so every delivery the report prints must have been
    // carried over.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    NextReportToFile();
    // April's balance is not rebuilt by hand first; the report has to bring in the carried
    // deliveries during its own run.
    window.Dispatch(1455);
    const std::string text = ReportText();
    EXPECT_NE(text.find("Prodeje přes pěstitele - saldo: 1234"), std::string::npos) << text;
    EXPECT_NE(
        text.find("1234000002 nákup            502        888        3 15.03.26     1000.00\n"),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find("1234000002 prodej FA       9002                   4 15.03.26      900.00\n"),
        std::string::npos)
        << text;
    // 900.00 from the sale less 1000.00 for the purchase gives -100.00. The 38 spaces hold the
    // amount in its column.
    EXPECT_NE(text.find("Marže (zisk)" + std::string(38, ' ') + "    -100.00\n"), std::string::npos)
        << text;
    // Note 1234000001 was bought and sold for 1000, and both its invoices carry March payments, so
    // nothing of it is left open.
    EXPECT_EQ(text.find("1234000001"), std::string::npos) << "paid and sold in full: closed";
    EXPECT_EQ(text.find("1234000003"), std::string::npos) << "a cash sale is never carried";

    // January carries December of the year before.
    std::filesystem::create_directories(HostPath(YearDataDir("25")));
    // March's file stands in for December's. Its records still bear March 2026 dates, which does
    // not matter here: the point is that month 1 looks for month 12 in the folder of the year
    // before.
    std::filesystem::copy_file(HostPath(GrowerBalanceFileName(3, 2026)),
                               HostPath(GrowerBalanceFileName(12, 2025)));
    testing::SetPeriod(1, 2026);
    // The folder for 2026 exists since the April step, so the document file alone is missing.
    CreateDocumentFile();
    RebuildCooperativeMonth();
    const std::vector<std::string> january = BalanceRows(1, 2026);
    // The two records are the purchase and the sale of the one open note. This must stop the test
    // on a shorter balance, because the next line reads the first record.
    ASSERT_EQ(january.size(), 2u);
    // The first 16 characters are the grower, the note and their separators: 4 + 1 + 10 + 1.
    EXPECT_EQ(january[0].substr(0, 16), "1234|1234000002|");
}

TEST_F(CooperativeReportsTest, SalesThroughGrowersOverChosenMonthsListEveryDocument) {
    THlavni window;
    StartCooperative(window);
    WriteMarch();
    // Set before the dispatch, which does not return until the dialog is closed. OK is clicked
    // without touching the months, so the report covers the choice the dialog opens with.
    testing::OnNextModalOf<TMesiceDlg>([](TMesiceDlg* months) {
        NextReportToFile();
        QTest::mouseClick(months->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1452);
    const std::string text = ReportText();
    EXPECT_NE(text.find("Prodeje přes pěstitele: 1234"), std::string::npos) << text;
    // Document 2's two lines make one line of 1000.
    EXPECT_NE(
        text.find(
            "1234000001 prodej FA       9001                   2 15.03.26     1000.00 20.03.26"),
        std::string::npos)
        << text;
    // Unlike the balance carried to April, this report lists the cash sale, with 0 as its invoice
    // number.
    EXPECT_NE(text.find("1234000003 prodej HO          0                   6 15.03.26      700.00"),
              std::string::npos)
        << text;
    // Each delivery note has its own margin. This is note 1234000001: sold for 600 + 400, bought
    // for 1000.
    EXPECT_NE(text.find("Marže (zisk)" + std::string(38, ' ') + "       0.00\n"), std::string::npos)
        << text;
    // Note 1234000003: 700.00 in cash less 500.00 for the purchase.
    EXPECT_NE(text.find("Marže (zisk)" + std::string(38, ' ') + "     200.00\n"), std::string::npos)
        << text;
    // Document 7 is looked for by its invoice, because its delivery note is printed anyway for
    // documents 1 and 2.
    EXPECT_EQ(text.find("9003"), std::string::npos) << "another warehouse";
}

TEST_F(CooperativeReportsTest, TurnoverByCustomersGivesOneLinePerCustomerAndTheTotal) {
    THlavni window;
    StartCooperative(window);
    WriteMarch();
    testing::CreateCurrentCardFile();
    testing::OnNextModalOf<TEditParam>([](TEditParam* dialog) {
        EXPECT_TRUE(dialog->Tridit->isVisible());
        // The grouping is set before the fields are entered, and the file is named before OK,
        // since that click starts the printing.
        dialog->Souctovat->SetItemIndex(0);  // "odběratele"
        EnterTheFields(dialog);
        NextReportToFile();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1453);
    const std::string text = ReportText();
    EXPECT_NE(text.find("Odbyt zboží dle odběratelů"), std::string::npos) << text;
    EXPECT_NE(text.find("******* za měsíc *******"), std::string::npos) << text;
    // Customer 77: documents 2 and 4 (3 pieces, 1900); 78: the cash sale. Purchases never count.
    EXPECT_NE(text.find("  77 "), std::string::npos) << text;
    // Quantity, average price and value: 600 + 400 + 900 = 1900, and 1900 / 3 = 633.33.
    EXPECT_NE(text.find("      3  633.33     1900.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      1  700.00      700.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CELKEM za podnik:"), std::string::npos) << text;
    // The total averages over all pieces, not over the customers' averages: 2600 / 4 = 650.00,
    // while the mean of 633.33 and 700.00 would be 666.67.
    EXPECT_NE(text.find("      4  650.00     2600.00\n"), std::string::npos) << text;
    // The two leading spaces matter: without them the total's 650.00 would match as well.
    EXPECT_EQ(text.find("  50.00"), std::string::npos) << "another warehouse";
}

TEST_F(CooperativeReportsTest,
       TurnoverByGrowersListsThePurchasesWithTheCustomersOfTheirDeliveryNotes) {
    THlavni window;
    StartCooperative(window);
    WriteMarch();
    testing::CreateCurrentCardFile();
    testing::OnNextModalOf<TEditParam>([](TEditParam* dialog) {
        // The same dialog class serves 1453, where this control is visible.
        EXPECT_FALSE(dialog->Tridit->isVisible());
        dialog->Souctovat->SetItemIndex(3);  // "nesoučtovat-položky"
        EnterTheFields(dialog);
        NextReportToFile();
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1454);
    const std::string text = ReportText();
    EXPECT_NE(text.find("Odbyt zboží dle pěstitelů"), std::string::npos) << text;
    EXPECT_NE(text.find("o d b ě r a t e l"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1234\n*************************\n"), std::string::npos) << text;
    // Every purchase with the customer who bought its delivery note, dated and numbered.
    EXPECT_NE(text.find("15.03.26          1      1 1000.00     1000.00\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("15.03.26          5      1  500.00      500.00\n"), std::string::npos)
        << text;
    // The three purchases, 1000 + 1000 + 500 = 2500, averaged as 2500 / 3 = 833.33. A purchase
    // repeated for each line of its sale would raise the quantity above 3.
    EXPECT_NE(text.find("      3  833.33     2500.00\n"), std::string::npos) << text;
}

TEST_F(CooperativeReportsTest, ThePickListsOfferAllPartnersAndAllItemsOnTheirFirstLine) {
    THlavni window;
    StartCooperative(window);
    WriteMarch();
    testing::CreateCurrentCardFile();
    static std::string partnerLine, itemLine, partnerPicked, itemPicked;
    // "?" marks a value no handler has filled. Without it an item pick that never ran would leave
    // an empty string, and the last check, which looks for a character other than 0, would pass.
    partnerLine = itemLine = partnerPicked = itemPicked = "?";
    // F4 in a field, then Enter on the first line of the list.
    const auto pickFirst = [](TInpStr* field, std::string& line, std::string& picked) {
        // The handler is set before F4 opens the list, and it copies the first line before Return
        // closes it. The key click returns after the list is gone, so the field's text read below
        // it is already the picked one.
        testing::OnNextModalOf<TLookupWin>([&line](TLookupWin* list) {
            list->Collection().GetText(0, line);
            // Home puts the selection on the first line wherever the list opened.
            QTest::keyClick(list->ListBox, Qt::Key_Home);
            QTest::keyClick(list->ListBox, Qt::Key_Return);
        });
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F4);
        picked = StripChar('B', ' ', field->ScreenText());
    };
    testing::OnNextModalOf<TEditParam>([&](TEditParam* dialog) {
        // A number is typed first so that the "0" expected later can come from the pick alone. The
        // item field gets a "1" for the same reason.
        testing::TypeScreenText(dialog->InpOdb, "77");
        pickFirst(dialog->InpOdb, partnerLine, partnerPicked);
        testing::TypeScreenText(dialog->Zbozi, "1");
        pickFirst(dialog->Zbozi, itemLine, itemPicked);
        // Cancel ends the dialog without a report, so no output file is named here.
        QTest::mouseClick(dialog->CancelButton, Qt::LeftButton);
    });
    window.Dispatch(1453);
    EXPECT_EQ(partnerLine, "     0  všichni"_kam.str());
    EXPECT_EQ(partnerPicked, "0");
    EXPECT_EQ(itemLine, " 000000000000000 všechno"_kam.str());
    // The item field shows the empty key, which selects every item.
    EXPECT_EQ(itemPicked.find_first_not_of('0'), std::string::npos) << itemPicked;
}

// Another station keeps March's grower balance as its month closing does,
// through its own main window, killed by the fault seam at its n-th write
// (0: never); it says how many writes the run made.
KAVLEN_TEST_CHILD(KeepGrowerBalanceUntilKilled) {
    testing::PrepareSecondStation();
    MessageBoxScript script;
    script.Answer(kResultYes);  // the parent's run started the program here before: started again
    THlavni window;
    // The exit codes 3 and 4 tell a failed start and a missing cooperative mode apart from each
    // other and from the kill, which the parent sees as 137.
    if (!testing::ShowStarted(window)) return 3;
    accounting_test::UseAccountingDirectories();
    if (!BusinessConfig.cooperativeMode) return 4;
    // Set after the start, so the writes of starting the program are not counted and n refers to
    // the balance run alone.
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    RebuildCooperativeMonth();
    // Reached when no kill took place, as with 0. The parent uses the number as the upper bound of
    // its loop.
    testing::TellParent(std::to_string(WritesCounted()));
    testing::ResetAfterMainWindow();
    return 0;
}

// SIGKILL at every write of another station's balance run: KS3M04.M03 reads
// whole as the balance before the run, never as a part of the new one.
TEST_F(CooperativeReportsTest,
       AStationKilledWhileKeepingTheBalanceLeavesTheOldFileOrTheWholeNewOne) {
    std::vector<std::string> before;
    {
        THlavni window;
        StartCooperative(window);
        WriteMarch();
        RebuildCooperativeMonth();
        before = BalanceRows(3, 2026);
        // A further sale of the open delivery: the next balance has one record more.
        WriteDocuments({{8, kSale, 1001, 79, 1234000002, 9004, {100}}});
    }
    testing::ResetAfterMainWindow();
    ASSERT_EQ(before.size(), 6u);
    // Taken while the old balance and document 8 are both on disk. Taken after the full run below,
    // it would bring back the new balance and no kill could be judged.
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());

    std::int64_t writes = 0;
    {
        // A run without a kill gives the number of writes and shows what the finished balance
        // looks like.
        testing::ChildProcess whole("KeepGrowerBalanceUntilKilled", {"0"});
        writes = std::stoll(whole.ReadLine());
        ASSERT_EQ(whole.Wait(), 0);
    }
    const std::vector<std::string> after = BalanceRows(3, 2026);
    ASSERT_EQ(after.size(), 7u);
    // With no write counted, the loop below would not run once and the test would pass without a
    // single kill.
    ASSERT_GE(writes, 1) << "the balance file";

    for (std::int64_t n = 1; n <= writes; ++n) {
        // Every kill starts from the same disk, so what one killed run left behind cannot reach
        // the next.
        saved.Restore();
        {
            testing::ChildProcess station("KeepGrowerBalanceUntilKilled", {std::to_string(n)});
            // A process ended by a signal reports 128 plus its number, and SIGKILL is 9. Any other
            // code means the run finished or failed before its n-th write.
            EXPECT_EQ(station.Wait(), 128 + 9) << n;
        }
        // The balance is the run's last write: every kill comes before it.
        EXPECT_EQ(BalanceRows(3, 2026), before) << n;
    }
}

}  // namespace
}  // namespace kavlen
