// The batch history through its main-menu item and the recapitulation of the
// cash-sales transfer through the document list's item, as a user reaches
// them.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "accounting/handover/batch_journal.h"
#include "accounting/handover/cash_sales_recap.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file_sort.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "print/channel/windows_printer.h"
#include "print/report_print_dialog.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/accounting/statutory/vat_return_base_window.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

// Declared outside the unnamed namespace on purpose: inside it this would be a different function,
// local to this file and without a body.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

using namespace accounting_test;

// Gives each test a firm on disk with movement type 5 for the sales slips. The tests create the
// main window themselves, so they can still write further files before calling Start.
class AccountingReportsEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(5, "Prodejka", 5);
    }
    void TearDown() override {
        // These are globals that the tests change. Resetting them here also covers a test that
        // stops early at a failed assertion, for instance with the failing sorter still installed.
        BusinessConfig.remoteTransferOn = false;
        WorkFileSorter = SortRecords;
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Hides the fixture's function of the same name, so that the tests here also run with the
    // automatic backup switched off.
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        SetProgramOption(kOptAutoBackup, 0);
    }
};

TEST_F(AccountingReportsEntryTest, TheHistoryListsTheYearsBatchesAndPrintsA61LineBatchOnTwoPages) {
    THlavni window;
    Start(window);
    BusinessConfig.remoteTransferOn = true;
    // The flag was set after the window had started, so the menu has to be worked out again before
    // the item can show.
    window.UpdateMenuVisibility();
    ASSERT_TRUE(window.MenuAction("MHistDavek")->isVisible());
    {
        // The journal lives in a block of its own and is destroyed before the history window is
        // opened.
        TReportFakXML journal;
        journal.Init(0);
        ASSERT_TRUE(journal.BeginBatch('1'));
        journal.WriteInvoice(5, 3, 0, "Prvni");
        journal.EndBatch();
        ASSERT_TRUE(journal.BeginBatch('B'));
        // Written from 2603061 down to 2603001, so that a report in journal order would fail the
        // sorting check below.
        for (int i = 61; i >= 1; --i)
            journal.WriteInvoice(2603000 + i, 7, i % 2 ? 0 : (1u << 14), "Odberatel");
        journal.EndBatch();
    }
    const std::string pdf = HostPath(DataDirectory + "\\historie.pdf");
    SelectPdfPrinter(pdf);
    std::vector<std::string> history, report;
    // Each handler is set before the action that opens its window, because that action does not
    // return until the window is closed. The inner handler is therefore set before Return is
    // pressed on the batch.
    testing::OnNextModalOf<THistDavekForm>([&](THistDavekForm* form) {
        for (int i = 0; i < form->ListBox->count(); ++i)
            history.push_back(form->ListBox->item(i)->text().toStdString());
        testing::OnNextModalOf<TRepZobrazForm>([&](TRepZobrazForm* shown) {
            for (int i = 0; i < shown->ListBox->count(); ++i)
                report.push_back(shown->ListBox->item(i)->text().toStdString());
            QTest::mouseClick(shown->TiskBtn, Qt::LeftButton);
            QTest::mouseClick(shown->Konec, Qt::LeftButton);
        });
        // Row 1 is the second batch, the one of kind B with 61 invoices.
        form->ListBox->setCurrentRow(1);
        QTest::keyClick(form->ListBox, Qt::Key_Return);
        form->close();
    });
    window.MenuAction("MHistDavek")->trigger();
    ASSERT_EQ(history.size(), 2u);
    // The row ends with the batch's number of invoices, right-aligned to five characters.
    EXPECT_EQ(history[1].substr(history[1].size() - 5), "   61");
    EXPECT_NE(history[1].find("       B ("), std::string::npos) << history[1];
    ASSERT_EQ(report.size(), 61u);
    EXPECT_TRUE(std::is_sorted(report.begin(), report.end())) << "in text order, not the journal's";
    EXPECT_NE(report[0].find("2603001"), std::string::npos);

    int code = -1;
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"}, &code);
    ASSERT_EQ(code, 0) << text;
    // pdftotext ends each page with a form feed. Two pages therefore mean exactly two of them, the
    // second being the last character of the text.
    const std::size_t pageBreak = text.find('\f');
    ASSERT_NE(pageBreak, std::string::npos) << text;
    EXPECT_EQ(text.find('\f', pageBreak + 1), text.size() - 1) << "two pages";
    const std::string title = "Dávka faktur převzatých";
    EXPECT_NE(text.find(title), std::string::npos);
    EXPECT_NE(text.find(title, pageBreak), std::string::npos) << "the second page's own header";
    // In sorted order 2603060 is the sixtieth line and 2603061 the only one left for the second
    // page.
    EXPECT_LT(text.find("2603060"), pageBreak);
    EXPECT_GT(text.find("2603061"), pageBreak) << "60 lines on the first page";
    EXPECT_LT(text.find("2603001"), text.find("2603002"));
}

// A sales slip of one line of 100 (no VAT) with its cash document.
void WriteSlip(std::int32_t number, std::int32_t cashDocument) {
    DocumentFile->RegisterDocument(number, 1001, 7);
    DocumentRecord r = testing::Movement(number, 1, 5);
    // Day times 100 plus month: 1503 is 15 March.
    r.dayMonth = 1503;
    r.quantity = 1;
    r.salePrice = 100;
    r.unitPrice = 100;
    r.vatRateCode = 0;
    // The slip carries the number of its cash document here; in the tables of the recapitulation
    // test the same pair of numbers stands under VS and CD.
    r.accountMd2 = cashDocument;
    std::int32_t recno = -1;
    DocumentFile->WriteMovementRecord(r, recno, -1, kOpNew, true);
    DocumentFile->ReleaseDocument(number);
}

// Slip 201 with cash document 31 is present in all three sources, slip 202 with 33 only among the
// documents, and cash document 32 only in the cash table. The three amount columns must show which
// source lacks a sale.
TEST_F(AccountingReportsEntryTest, TheRecapitulationSetsTheThreeSourcesOfASaleSideBySide) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    // The year's folder has to exist before the files are created in it, and the document file has
    // to be created before it is opened.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    OpenDocumentFile(WorkingPeriod.MonthText);
    WriteSlip(201, 31);
    WriteSlip(202, 33);
    // The test's own hold on the month file ends here, before the document list is opened through
    // the menu.
    CloseMonthDocumentFile();
    WriteRows("POK", FinancialDir() + "POK.RDA",
              {{{"CD", "31"}, {"VS", "201"}, {"POKLA", "1"}, {"KCS", "100.00"}},
               {{"CD", "32"}, {"VS", "999"}, {"POKLA", "1"}, {"KCS", "55.00"}}});
    // Two rows belong to the same sale and differ only in P2. The report is expected to show
    // 100.00 for them, not 200.00, so just one of the two may count.
    WriteRows("UCSPO", FinancialDir() + AccountingLinkFileName(),
              {{{"CD", "31"}, {"VS", "201"}, {"P2", "01323"}, {"KM", "100.00"}},
               {{"CD", "31"}, {"VS", "201"}, {"P2", "01343"}, {"KM", "100.00"}}});
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    // 101, then the list's 1005; `answer` readies the answers to what follows.
    QString menuText, reportName;
    // The call in `answer` comes before command 1005, since the dialogs it prepares for open while
    // that command is running. The list is closed afterwards so that PostAndWait can come back.
    const auto recap = [&](const std::function<void()>& answer) {
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            answer();
            if (auto* item = list->findChild<QAction*>(QStringLiteral("Rekapitulace52")))
                menuText = item->text();
            list->HandleCommand(1005);
            list->close();
        });
        testing::PostAndWait(101);
    };
    // Prints the recapitulation into a file. The file name dialog opens from the print dialog's
    // OK, so its handler has to be in place before that click.
    const auto run = [&] {
        recap([&] {
            testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
                reportName = dialog->NazevSestavy->text();
                dialog->Vystup->SetItemIndex(kOutputFile);
                testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                    files->NazevSoub->ShowText("C:\\OUT\\PREVOD.TXT");
                    QTest::mouseClick(files->OKButton, Qt::LeftButton);
                });
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
        });
    };
    MessageBoxScript script;
    run();
    const std::vector<std::string> lines =
        testing::ReportFileLines(HostPath("C:\\OUT\\PREVOD.TXT"));
    const std::string all = testing::Joined(lines);
    // The columns are the slip, its cash document, and then the amounts from the slip, the cash
    // table and the accounting link.
    EXPECT_NE(all.find("     201         31        100.00        100.00        100.00"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("     202         33        100.00          0.00          0.00"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("999"), std::string::npos) << "a lone cash document stays out\n" << all;
    // The slips add up to 100 + 100 = 200, while the other two sources know only the first sale.
    EXPECT_NE(all.find("CELKEM                     200.00        100.00        100.00"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("hodnota základu"), std::string::npos) << all;
    EXPECT_TRUE(script.Boxes().empty());
    // The program's own texts, as they always read.
    EXPECT_EQ(menuText, ScreenToQString("Rekpitulace převodu do XW"_win));
    EXPECT_EQ(reportName, ScreenToQString("Rekapitace převodu prodejek"_win));

    // A failed sort: its message, and no print dialog at all.
    std::filesystem::remove(HostPath("C:\\OUT\\PREVOD.TXT"));
    WorkFileSorter = [](std::int32_t, const std::function<void()>&, const std::function<void()>&,
                        const std::function<bool(const void*, const void*)>&) {
        return kSortWriteFailed;
    };
    // Starts with an empty record of its own, so the count below covers the failed run only.
    MessageBoxScript failed;
    // Nothing is prepared for a print dialog, because none may open.
    recap([] {});
    ASSERT_EQ(failed.Boxes().size(), 1u);
    EXPECT_NE(failed.Boxes()[0].text.find("10"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\OUT\\PREVOD.TXT")));
}

// A document of one line of the movement type, dated DDMM of March.
void WriteVatDocument(std::int32_t number, int type, int vat, double quantity, double price,
                      int dayMonth, std::int32_t invoice = 0, std::int32_t warehouse = 1001,
                      double invoicedPrice = 0) {
    DocumentFile->RegisterDocument(number, warehouse, 7);
    DocumentRecord r = testing::Movement(number, 1, type, warehouse);
    r.dayMonth = static_cast<std::int16_t>(dayMonth);
    r.quantity = quantity;
    r.salePrice = price;
    r.unitPrice = price;
    r.vatRateCode = static_cast<std::uint8_t>(vat);
    r.invoiceNumber = invoice;
    // For the cash sale this field carries the discount in percent: 10 makes 180 out of a price of
    // 200.
    r.invoicedPrice = invoicedPrice;
    std::int32_t recno = -1;
    DocumentFile->WriteMovementRecord(r, recno, -1, kOpNew, true);
    DocumentFile->ReleaseDocument(number);
}

// The VAT month: a purchase of 100.00 at the reduced rate (its supplier's
// invoice 7001), a cash sale of 200 at the basic rate, one of 70 without VAT
// on the 5th and an invoice of 100 without VAT.
void WriteVatMonth(std::int32_t cashSaleWarehouse = 1001, double cashSaleDiscount = 0) {
    // Of these types the month below uses 1 for the purchase and 6 for the two cash sales.
    testing::UseMovementTypes({{1, 1}, {5, 4}, {6, 5}});
    // Folder first, then the files, then the opening of the month: the documents can be written
    // only into an open file.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    // 3 times 33.333 is 99.999, which the reports show as 100.00. Rate code 4 is the reduced rate,
    // 5 the basic one and 0 stands for no VAT.
    WriteVatDocument(301, 1, 4, 3, 33.333, 1003, 7001);
    WriteVatDocument(302, 6, 5, 1, 200, 1503, 0, cashSaleWarehouse, cashSaleDiscount);
    WriteVatDocument(303, 6, 0, 1, 70, 503);
    // Two pieces at 50 make the invoice of 100.
    InvoiceOverNewDocument(304, {{50, 2}});
    // The invoice list and the month file are released again, so that the reports open them by
    // themselves.
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
}

// The text with every run of blanks and line ends as one space.
std::string Words(const std::string& text) {
    std::string out;
    bool blank = true;
    for (char c : text) {
        const bool space = c == ' ' || c == '\r' || c == '\n' || c == '\f';
        if (space && !blank) out += ' ';
        if (!space) out += c;
        blank = space;
    }
    return out;
}

// The VAT base's rows and widths (a number right-aligned in w), each ended by "\r".
std::string VatTable(int base5, int vat5, int freeSales, int purchase4, int vat4p, int out,
                     int deduction, int profit, const std::string& period, bool paper = false) {
    const auto n = [](int value, int w) { return PadLeft(w, std::to_string(value)); };
    // The window and the paper word this one row differently; it occurs in both the sales and the
    // purchases part.
    const std::string free = paper ? "   bez sazby              " : "   bez daně               ";
    const std::vector<std::string> rows = {
        "Uskutečněná zdanitelná plnění (Prodej)     základ     daň",
        "   se základní sazbou daně 21%" + n(base5, 19) + n(vat5, 8),
        "   se sníženou sazbou daně 15%" + n(0, 19) + n(0, 8),
        free + n(freeSales, 23),
        "   tržba celkem bez daně  " + n(base5 + freeSales, 23),
        "",
        "Přijatá zdanitelná plnění (Nákup)  základ     daň",
        "   se základní sazbou daně 21%" + n(0, 11) + n(0, 8),
        "   se sníženou sazbou daně 15%" + n(purchase4, 11) + n(vat4p, 8),
        free + n(0, 15),
        "   nákup celkem bez daně  " + n(purchase4, 15),
        "",
        "Výpočet daňové povinnosti",
        "   Daň na výstupu         " + n(out, 31),
        "   Odpočet daně           " + n(deduction, 23),
        out - deduction > 0 ? "   Vlastní daňová povinnost" + n(out - deduction, 22)
                            : "   Nadměrný odpočet       " + n(deduction - out, 23),
        "",
        "          Z i s k" + n(profit, 24),
        "",
        "Pro období od " + period,
    };
    std::string text;
    for (const std::string& row : rows) text += row + "\r";
    return text;
}

// 4611 through the main window: the window's table text, after "&Tisk" when `print`.
std::string RunVatBase(THlavni& window, const std::string& start, const std::string& end,
                       bool print) {
    std::string table;
    testing::OnNextModalOf<TObdobiDPH>([&](TObdobiDPH* d) {
        testing::OnNextModalOf<TVykazDPHdlg>([&](TVykazDPHdlg* r) {
            // Copied while the window still exists; the click on OK closes it.
            table = r->Plocha->text().toStdString();
            if (print) QTest::mouseClick(r->Tisk, Qt::LeftButton);
            QTest::mouseClick(r->OKButton, Qt::LeftButton);
        });
        if (!start.empty()) testing::TypeAndEnter(d->Pocatek, start);
        if (!end.empty()) testing::TypeAndEnter(d->Konec, end);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    window.Dispatch(4611);
    return table;
}

// The printed PDF's text as its words.
std::string PrintedWords(const std::string& pdf) {
    int code = -1;
    const std::string printed =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"}, &code);
    EXPECT_EQ(code, 0);
    return Words(printed);
}

TEST_F(AccountingReportsEntryTest, TheVatBaseThroughItsMenuCommandInTheWindowAndOnPaper) {
    THlavni window;
    Start(window);
    WriteVatMonth();
    const std::string pdf = HostPath(DataDirectory + "\\dph.pdf");
    SelectPdfPrinter(pdf);
    // Purchase 100.00 at the reduced rate (VAT 15), sales 200 at the basic
    // rate (VAT 42), 70 without VAT on the 5th and the invoice of 100.
    EXPECT_EQ(RunVatBase(window, "", "", true),
              VatTable(200, 42, 170, 100, 15, 42, 15, 270, "01.03.26 do 31.03.26"));
    // The purchase is dated the 10th and still counts, so the start day belongs to the range.
    // Without the 70 of the 5th the profit is 200 + 100 - 100 = 200.
    EXPECT_EQ(RunVatBase(window, "10.03.2026", "", false),
              VatTable(200, 42, 100, 100, 15, 42, 15, 200, "10.03.26 do 31.03.26"))
        << "the cash sale of the 5th left out, the invoice counted whatever its date";
    // Up to the 9th only the sale of 70 and the invoice of 100 remain, hence 170 for both the
    // sales and the profit.
    EXPECT_EQ(RunVatBase(window, "", "09.03.2026", false),
              VatTable(0, 0, 170, 0, 0, 0, 0, 170, "01.03.26 do 09.03.26"))
        << "an end date alone bounds the range; a liability of 0 is an excess deduction";

    // Only the first of the three runs pressed the print button, so the PDF holds the table of the
    // whole month.
    const std::string printed = PrintedWords(pdf);
    const std::string expected =
        Words("Podklad pro přiznání k DPH\r==========================\r\r" +
              VatTable(200, 42, 170, 100, 15, 42, 15, 270, "01.03.26 do 31.03.26", true));
    EXPECT_NE(printed.find(expected), std::string::npos) << printed << "\n" << expected;
    EXPECT_EQ(printed.find("Do tabulky nejsou"), std::string::npos)
        << "no groups left out, no list of them";
}

TEST_F(AccountingReportsEntryTest, TheVatBaseLeavesOutTheGroupsOfItsSettingAndNamesThemOnPaper) {
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 2);  // 01/002: material group 34
    {
        std::fstream kvc(File("FIRMA/KVC04.DAT"), std::ios::binary | std::ios::in | std::ios::out);
        WarehouseFileRecord second{};
        // Skips the first record. The second is read, changed and written back whole, which keeps
        // its other fields; the seek before the write is needed because a file stream must be
        // repositioned between reading and writing.
        kvc.seekg(sizeof second);
        kvc.read(reinterpret_cast<char*>(&second), sizeof second);
        second.materialGroup = 34;
        second.station = 1;  // the group is the warehouse's
        second.materialGroupStorage = 1;
        kvc.seekp(sizeof second);
        kvc.write(reinterpret_cast<const char*>(&second), sizeof second);
    }
    // Group 77 has no name: it is left out of the sums but not listed.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[VykazDPH]\r\nBezMS=34,77\r\n";
    THlavni window;
    Start(window);
    UseAccountingDirectories();
    // Only group 34 gets a name here, so the printed list can name it and has none for 77.
    EXPECT_TRUE(codelist_test::WriteRdaTable(RdaDefinitionSearchList, VjDataDirectory, "NAZVY03",
                                             Texts({{"MS", 2}, {"N03", 30}}), {{"34", "Tabak"}}));
    WriteVatMonth(1002);  // the cash sale of 200 at the basic rate in group 34
    const std::string pdf = HostPath(DataDirectory + "\\dph.pdf");
    SelectPdfPrinter(pdf);
    // Without the sale of 200 no output tax is left: the deduction of 15 becomes an excess, and
    // the profit is 170 - 100 = 70.
    EXPECT_EQ(RunVatBase(window, "", "", true),
              VatTable(0, 0, 170, 100, 15, 0, 15, 70, "01.03.26 do 31.03.26"));
    const std::string printed = PrintedWords(pdf);
    EXPECT_NE(
        printed.find(Words(VatTable(0, 0, 170, 100, 15, 0, 15, 70, "01.03.26 do 31.03.26", true) +
                           "\rDo tabulky nejsou zahrnuty nasledujici polozky:\r   - Tabak")),
        std::string::npos)
        << printed;
    EXPECT_EQ(printed.find(" - 77"), std::string::npos) << printed;
}

TEST_F(AccountingReportsEntryTest, ACashSalesDiscountCountsOnlyOnTheRatesItAppliesTo) {
    THlavni window;
    Start(window);
    WriteVatMonth(1001, 10);  // the cash sale of 200 at the basic rate with 10 % off
    // The setting is a global, so its old value is kept and put back at the end of the test.
    const int saved = Ks3ParConfig.discountVatKindBits;
    // Bit k of the setting stands for rate code k. The sale has code 5, so with only bit 4 set its
    // price stays at 200.
    Ks3ParConfig.discountVatKindBits = 1 << 4;  // the reduced rate only
    EXPECT_EQ(RunVatBase(window, "", "", false),
              VatTable(200, 42, 170, 100, 15, 42, 15, 270, "01.03.26 do 31.03.26"));
    // Now the sale's own bit is set: 200 less 10 % is 180, 21 % of it is 37.80, shown as 38, and
    // the profit falls to 180 + 170 - 100 = 250.
    Ks3ParConfig.discountVatKindBits = 1 << 5;
    EXPECT_EQ(RunVatBase(window, "", "", false),
              VatTable(180, 38, 170, 100, 15, 38, 15, 250, "01.03.26 do 31.03.26"))
        << "180 at the basic rate, its VAT 37.80";
    Ks3ParConfig.discountVatKindBits = saved;
}

TEST_F(AccountingReportsEntryTest, TheVatDocumentListPrintsPurchasesThenSalesWithTheBasesTotals) {
    THlavni window;
    Start(window);
    WriteVatMonth();
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    // Set before the dispatch below, which opens the print dialog and returns after it is closed;
    // the report goes to a file so that its columns can be compared exactly.
    testing::OnNextModalOf<TTiskSestavy>([](TTiskSestavy* dialog) {
        dialog->Vystup->SetItemIndex(kOutputFile);
        testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
            files->NazevSoub->ShowText("C:\\OUT\\DPH.TXT");
            QTest::mouseClick(files->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    MessageBoxScript script;
    window.Dispatch(4612);
    const std::string bytes = testing::ReadFileBytes(HostPath("C:\\OUT\\DPH.TXT"));
    const std::string all = testing::Joined(testing::ReportFileLines(HostPath("C:\\OUT\\DPH.TXT")));
    const auto has = [&](const std::string& part) { return all.find(part) != std::string::npos; };
    // The purchase appears under its supplier's invoice number 7001, while the cash sales below
    // appear under their document numbers.
    EXPECT_TRUE(has(
        "      7001 D 10.03.2026          0.00       100.00        15.00         0.00         0.00"))
        << all;
    EXPECT_TRUE(has(
        "       302 D 15.03.2026          0.00         0.00         0.00       200.00        42.00"))
        << all;
    EXPECT_TRUE(has("       303 D 05.03.2026         70.00")) << all;
    EXPECT_TRUE(has(" F 00.00.0000        100.00         0.00")) << "the invoice\n" << all;
    // Listing both would count the sale of 100 twice; the total without VAT has to be 70 + 100 =
    // 170.
    EXPECT_FALSE(has("       304 D")) << "its document: the invoice stands for it";
    // The sales' totals are the VAT base's sums before rounding.
    EXPECT_TRUE(has(
        "C E L K E M                    170.00         0.00         0.00       200.00        42.00"))
        << all;
    EXPECT_TRUE(has(
        "    doklad       ze dne     základ 0%   základ 15%      daň 15%   základ 21%      daň 21%"))
        << "the period's rates in the head\n"
        << all;
    EXPECT_TRUE(has("Daňové doklady pro výkaz DPH - nákupy")) << all;
    EXPECT_TRUE(has("Daňové doklady pro výkaz DPH - prodeje")) << all;
    // Compares the first place of each word, so the purchases' heading must come before anything
    // about the sales.
    EXPECT_LT(all.find("nákupy"), all.find("prodeje"));
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2) << "sales on a page of their own";
    EXPECT_TRUE(script.Boxes().empty());
}

}  // namespace
}  // namespace kavlen
