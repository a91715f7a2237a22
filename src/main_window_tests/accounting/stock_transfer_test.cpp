// The stock transfer to the accounting system (170) and the monthly stock
// accounting (1340) reached as a user reaches them: the main window's
// dispatcher, the transfer dialog and the print dialog answered with the
// mouse, the link file read back by a reader of the table format alone.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <numeric>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include "accounting/books/cash_book.h"
#include "accounting/stock/stock_link_file.h"
#include "base/files/file_helpers.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "print/channel/hardware_file.h"
#include "print/channel/windows_printer.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/prints/stock_print_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "transfer/code_list_transfer.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/accounting/stock/stock_transfer_test_support.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using namespace stock_transfer_test;

class StockTransferEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // 5 sale, 10 received invoice, 30 goods to the shop, 80 transfer.
        WriteTypes({{5, 4}, {10, 1}, {30, 8}, {80, 0}}, std::ios::trunc);
    }
    // KVC01.DAT with the types (code, characteristic), each named "Druh <code>".
    void WriteTypes(const std::vector<std::pair<int, int>>& types, std::ios::openmode mode) {
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::out | mode);
        for (auto [code, characteristic] : types) {
            MovementTypeRecord r{};
            r.code = static_cast<decltype(r.code)>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<decltype(r.characteristic)>(characteristic);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        SetProgramOption(kOptAutoBackup, 0);
        accounting_test::WriteAccountingTables();
        UseLinkDefinition();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // The month: documents of the station's own letter and of letter "C".
    static void WriteFixtureMonth() {
        WriteMonth(
            UserLetter,
            {{.number = 101,
              .type = 5,
              .invoice = 7,
              .lines = {{.amount = 100, .md1 = 504000, .dal1 = 132000},
                        {.amount = 20, .md1 = 504000, .dal1 = 132000, .md2 = 0, .dal2 = 388000}}},
             {.number = 102,
              .type = 10,
              .invoice = 8,
              .invoicedPrice = 55,
              .lines = {{.amount = 50, .md1 = 132000, .dal1 = 321000}}}});
        WriteMonth("C", {{.number = 201,
                          .type = 30,
                          .lines = {{.amount = 100,
                                     .md1 = 132100,
                                     .dal1 = 132000,
                                     .md2 = 132100,
                                     .dal2 = 388000,
                                     .quantity = 2,
                                     .salePrice = 70}}}});
    }
    // 170 and OK in "Převod dat do Sadvik" with the medium; the boxes shown.
    // Medium -1: the last item. `mode` 1 runs the annual recalculation's entry.
    static std::vector<std::string> Transfer(THlavni& window, int medium = 0, int mode = 0,
                                             bool* satelliteInDialog = nullptr) {
        MessageBoxScript script;
        bool shown = false;
        testing::OnNextModalOf<TDialogSpoj>([&](TDialogSpoj* dialog) {
            shown = true;
            if (satelliteInDialog) *satelliteInDialog = SatelliteMode;
            dialog->ZapsatNa->SetItemIndex(medium < 0 ? dialog->ZapsatNa->Count() - 1 : medium);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        DocumentsChanged = false;
        if (mode == 0)
            window.Dispatch(170);
        else
            TransferStockToAccounting(mode);
        EXPECT_TRUE(shown);
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // 1340 into a text file: its lines.
    static std::vector<std::string> StockAccounting(THlavni& window) {
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        std::filesystem::remove(HostPath("C:\\OUT\\VYUCT.TXT"));
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText("C:\\OUT\\VYUCT.TXT");
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(1340);
        return testing::ReportFileLines(HostPath("C:\\OUT\\VYUCT.TXT"));
    }
};

// Another station holding a file (a program path) open until the parent's line.
KAVLEN_TEST_CHILD(HoldOpenFile) {
    ReloadDriveMap();
    FileVar file;
    AssignFile(file, args.at(0));
    const int result = ResetFile(file, 1);
    testing::TellParent(result == 0 ? "held" : "not held " + std::to_string(result));
    testing::WaitForParent();
    CloseFile(file);
    return 0;
}

// Runs `act` once the window "waiting for the link file" shows.
void WhenLinkFileWaitShows(std::function<void(TSlideBarDlg*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll]() mutable {
        TSlideBarDlg* window = CurrentProgressWindow();
        if (window && window->windowTitle().startsWith(QString::fromUtf8("Čekání na uvolnění"))) {
            auto run = std::move(act);
            *poll = nullptr;
            run(window);
        } else {
            QTimer::singleShot(20, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

TEST_F(StockTransferEntriesTest, AnotherStationsMonthFileStops170AndItsHeldLinkFileMakes170Wait) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    std::filesystem::create_directories(HostPath(AccountingDataDirectory));
    const std::string previous = "the previous month's run";
    std::ofstream(HostPath(LinkFilePath()), std::ios::binary) << previous;
    {
        testing::ChildProcess other(
            "HoldOpenFile",
            {DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)});
        ASSERT_EQ(other.ReadLine(), "held");
        const auto boxes = Transfer(window);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str());
        EXPECT_EQ(FileBytes(LinkFilePath()), previous);
        other.WriteLine("done");
        EXPECT_EQ(other.Wait(), 0);
    }
    InstallDialogServices();  // the real progress window, as the start-up installs it
    testing::ChildProcess holder("HoldOpenFile", {LinkFilePath()});
    ASSERT_EQ(holder.ReadLine(), "held");
    // Cancel in the waiting window ends the run; the old link file stays.
    bool waited = false;
    WhenLinkFileWaitShows([&](TSlideBarDlg* wait) {
        waited = true;
        QCoreApplication::postEvent(
            wait, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    EXPECT_TRUE(Transfer(window).empty());
    EXPECT_TRUE(waited);
    EXPECT_EQ(FileBytes(LinkFilePath()), previous);
    EXPECT_FALSE(FileFound(LinkFileWorkPath()));
    // Once the other station lets go, the waiting run goes on and writes the month.
    waited = false;
    WhenLinkFileWaitShows([&](TSlideBarDlg*) {
        waited = true;
        holder.WriteLine("done");
    });
    const auto boxes = Transfer(window);
    EXPECT_TRUE(waited);
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(ReadLinkFile("CD").size(), 10u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Při zápisu do KOF se objevily chyby."_win.str());
}

TEST_F(StockTransferEntriesTest, TheMonthOfTwoLettersGoesIntoTheLinkFileAnd1340PrintsItsSums) {
    THlavni window;
    Start(window);
    const std::string own = UserLetter;
    ASSERT_NE(own, "C");
    WriteFixtureMonth();
    std::filesystem::create_directories(HostPath(AccountingDataDirectory));
    std::ofstream(HostPath(LinkFilePath()), std::ios::binary) << "the previous month's run";

    // The month has no invoices: the KOF step says so, the link file stands.
    const auto boxes = Transfer(window);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Při zápisu do KOF se objevily chyby."_win.str());
    EXPECT_EQ(UserLetter, own);
    EXPECT_FALSE(FileFound(LinkFileWorkPath()));
    const std::vector<std::string> expected = {
        "101|5|504000|132000|100.00|0.00",  "101|5|132000|504000|0.00|100.00",
        "101|5|504000|132000|20.00|0.00",   "101|5|132000|504000|0.00|20.00",
        "102|10|132000|321000|50.00|0.00",  "102|10|321000|132000|0.00|50.00",
        "201|30|132100|132000|100.00|0.00", "201|30|132000|132100|0.00|100.00",
        "201|30|132100|388000|40.00|0.00",  "201|30|388000|132100|0.00|40.00",
    };
    EXPECT_EQ(ReadLinkFile("CD|KS|MD|DL|KM|KD"), expected);
    EXPECT_EQ(LinkFileName(), "SPKV2603.RDA");

    // 1340: one line per account with the same sums, ascending.
    const std::vector<std::string> lines = StockAccounting(window);
    const std::string all = testing::Joined(lines);
    for (const char* line :
         {" 132000         50.00        220.00", " 132100        140.00          0.00",
          " 321000          0.00         50.00", " 388000          0.00         40.00",
          " 504000        120.00          0.00"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    EXPECT_LT(all.find(" 132000 "), all.find(" 504000 "));
    EXPECT_NE(all.find("               310.00        310.00"), std::string::npos) << all;
}

// A month with an invoice: after the link file 170 hands the invoice into
// KOF and offers the month's archive. The invoiced sale's line, written
// without the accounts its rules give it, is left out of the link file, and
// the run says so instead of ending without errors; an opening state (type
// 2), which the rules leave without accounts, is no fault.
TEST_F(StockTransferEntriesTest, TheMonthsInvoicesGoIntoKofAndItsArchiveIsOffered) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    WriteMonth("9", {{.number = 301, .type = 2, .lines = {{.amount = 30}}}});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    const std::int32_t invoice = accounting_test::InvoiceOverNewDocument(103, {{100}});
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    // The archive goes to drive F:, directory \ARCH.
    SetArchiveDriveBytes('F', ' ');
    ParamRecord().archiveMediumKind = 1;
    ParamRecord().archiveDirectory = "\\ARCH";
    std::filesystem::create_directories(File("ARCH"));
    bool offered = false;
    testing::OnNextModalOf<TDialogArc>([&](TDialogArc* d) {
        offered = true;
        for (QAbstractButton* b : d->Drives()->buttons())
            if (b->text().startsWith(QStringLiteral("F:"))) b->setChecked(true);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    });
    const auto boxes = Transfer(window);
    SetArchiveDriveBytes(' ', ' ');
    EXPECT_TRUE(offered) << testing::Joined(boxes);
    ASSERT_EQ(boxes.size(), 1u) << testing::Joined(boxes);
    EXPECT_EQ(boxes[0],
              "Převod do účetnictví ukončen s chybami.\rŘádky dokladů bez účtů nebyly "
              "převedeny: 1\rÚčty jim doplní \"Uzávěrka\" > \"Předkontace\"; pak převod "
              "zopakujte."_win.str());
    const auto kof = accounting_test::ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF",
                                                accounting_test::KofColumns());
    ASSERT_EQ(kof.size(), 1u);
    EXPECT_EQ(accounting_test::Trim(kof[0].at("FAKT")),
              accounting_test::Trim(FullInvoiceNumberText(invoice)));
    EXPECT_EQ(ReadLinkFile("CD").size(), 10u) << "the invoiced sale's lines carry no accounts";
    std::vector<std::string> archives;
    for (const auto& e : std::filesystem::directory_iterator(File("ARCH")))
        archives.push_back(e.path().filename().string());
    EXPECT_EQ(archives.size(), 1u) << testing::Joined(archives);
}

TEST_F(StockTransferEntriesTest, ATransferFolderHoldsOnlyTheNewPackedLinkFile) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    // The transfer folder of PRENOSUCTO, a satellite's medium, with last year's packed link file.
    const std::string folder = DataDirectory + "\\PRENOS";
    std::filesystem::create_directories(HostPath(folder));
    std::ofstream(HostPath(folder + "\\SPKV2512.ZIP"), std::ios::binary) << "old";
    SatelliteMode = true;
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = folder;
    const auto boxes = Transfer(window, -1);
    SatelliteMode = false;
    GlobalSettings.accountingTransferByNet = false;
    GlobalSettings.accountingTransferPath.clear();
    EXPECT_FALSE(std::filesystem::exists(HostPath(folder + "\\SPKV2512.ZIP")));
    int code = -1;
    const std::string names =
        testing::ProgramOutput({"zipinfo", "-1", HostPath(folder + "\\SPKV2603.ZIP")}, &code);
    EXPECT_EQ(code, 0) << names;
    EXPECT_EQ(names, "SPKV2603.RDA\n");
    EXPECT_TRUE(FileFound(LinkFilePath())) << "the link file stays in the accounting directory too";
    EXPECT_EQ(boxes.size(), 2u) << "no invoices for KOF, nothing else";
}

TEST_F(StockTransferEntriesTest, TheAnnualRecalculationsRunWritesOnlyTheLinkFile) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    const std::string kof = FinancialDir() + "KOF.RDA";
    const std::string kofBefore = FileBytes(kof);
    SiteCode = "515";
    bool satellite = false;
    const auto boxes = Transfer(window, 0, 1, &satellite);
    SiteCode.clear();
    EXPECT_TRUE(satellite) << "site 515 transfers as a satellite while the dialog is open";
    EXPECT_FALSE(SatelliteMode);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadLinkFile("CD").size(), 10u);
    EXPECT_EQ(FileBytes(kof), kofBefore);
}

TEST_F(StockTransferEntriesTest, OptionTwoWritesNothing) {
    THlavni window;
    Start(window);
    WriteFixtureMonth();
    SetProgramOption(kOptNoAccountingTransfer, 1);
    window.Dispatch(170);  // a dialog would stop the test here
    SetProgramOption(kOptNoAccountingTransfer, 0);
    EXPECT_FALSE(FileFound(LinkFilePath()));
}

// 177 through the archive dialog on drive F:, directory \CIS; `restore`
// picks the restore direction.
void Run177(THlavni& window, bool restore) {
    ParamRecord().archiveMediumKind = 1;
    ParamRecord().archiveDirectory = "\\CIS";
    testing::OnNextModalOf<TDialogArc>([restore](TDialogArc* d) {
        for (QAbstractButton* b : d->Drives()->buttons())
            if (b->text().startsWith(QStringLiteral("F:"))) b->setChecked(true);
        if (restore) d->Directions()->button(1)->setChecked(true);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    });
    window.Dispatch(177);
}

// A ZIP of the entries (name, contents), made by Python's zipfile so that the
// names go in exactly as given.
void WriteZip(const std::string& host,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string script = "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    std::vector<std::string> args = {"python3", "-c", "", host};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string data = host + ".e" + std::to_string(i);
        testing::WriteFileBytes(data, entries[i].second);
        script += "z.write(sys.argv[" + std::to_string(2 + 2 * i) + "],sys.argv[" +
                  std::to_string(3 + 2 * i) + "])\n";
        args.push_back(data);
        args.push_back(entries[i].first);
    }
    script += "z.close()\n";
    args[2] = script;
    int code = -1;
    testing::ProgramOutput(args, &code);
    ASSERT_EQ(code, 0);
}

TEST_F(StockTransferEntriesTest, CodeListsGoIntoTheirArchiveAndOnlyASoundArchiveComesBack) {
    THlavni window;
    Start(window);
    SetArchiveDriveBytes('F', ' ');
    std::filesystem::create_directories(File("CIS"));
    testing::WriteFileBytes(File("FIRMA/KVC02.DAT"), "our list");
    MessageBoxScript script;
    Run177(window, false);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(File("")))
        found.push_back(e.path().string() + "\n");
    const std::string zip = File("CIS/CIS-KV.ZIP");
    ASSERT_TRUE(std::filesystem::exists(zip))
        << std::accumulate(found.begin(), found.end(), std::string());
    int code = -1;
    const std::string names = testing::ProgramOutput({"zipinfo", "-1", zip}, &code);
    EXPECT_NE(names.find("KVC02.DAT"), std::string::npos) << names;
    // PRENOS.DAT holds the six blocks of the parameter file at their offsets.
    const std::string check =
        "import sys,zipfile\n"
        "p=zipfile.ZipFile(sys.argv[1]).read('PRENOS.DAT')\n"
        "k=open(sys.argv[2],'rb').read()\n"
        "b=[(718,46),(1616,120),(1736,8),(1956,40),(4970,198),(5170,396)]\n"
        "print(len(p), p==b''.join(k[o:o+n] for o,n in b))\n";
    EXPECT_EQ(
        testing::ProgramOutput({"python3", "-c", check, zip, File("FIRMA/KS3PAR.000")}, &code),
        "808 True\n");

    // Archives that are not sound change nothing, whatever the user would answer.
    const std::string blocks = CodeListParameterBlocks();
    for (const auto& entries : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"PRENOS.DAT", std::string(807, 'x')}, {"KVC02.DAT", "theirs"}},
             {{"PRENOS.DAT", std::string(808, 'x')}, {"../KVC02.DAT", "theirs"}},
             {{"PRENOS.DAT", std::string(808, 'x')},
              {"KVC02.DAT", "theirs"},
              {"../../KVC09.DAT", "theirs"}}}) {
        WriteZip(zip, entries);
        MessageBoxScript bad;
        bad.Answer(kResultYes);
        bad.Answer(kResultYes);
        Run177(window, true);
        EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KVC02.DAT")), "our list") << entries[1].first;
        EXPECT_FALSE(std::filesystem::exists(File("FIRMA/KVC09.DAT")));
        EXPECT_FALSE(std::filesystem::exists(File("KVC09.DAT")));
        EXPECT_EQ(CodeListParameterBlocks(), blocks);
        // Refused by the archiver (a name outside its folder) or here; never
        // an offer to overwrite the code lists.
        ASSERT_FALSE(bad.Boxes().empty());
        for (const auto& box : bad.Boxes())
            EXPECT_EQ(box.text.find("Přepsat"_win.str()), std::string::npos) << entries[1].first;
        if (entries[0].second.size() == 807)
            EXPECT_EQ(bad.Boxes().back().text,
                      "Archiv číselníků není v pořádku, číselníky se nezměnily."_win.str());
    }

    // A sound one, agreed to: the lists and blocks taken over, then the program ends.
    WriteZip(zip, {{"PRENOS.DAT", std::string(808, '\x01')}, {"KVC02.DAT", "theirs"}});
    MessageBoxScript good;
    good.Answer(kResultYes);  // the archive's own warning
    good.Answer(kResultYes);  // overwrite the code lists
    EXPECT_THROW(Run177(window, true), ProgramEnded);

    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/KVC02.DAT")), "theirs");
    EXPECT_EQ(CodeListParameterBlocks(), std::string(808, '\x01'));
    ASSERT_FALSE(good.Boxes().empty());
    EXPECT_EQ(good.Boxes().back().text,
              "Ciselniky uspesne preneseny, bude proveden Restart programu.");
    SetArchiveDriveBytes(' ', ' ');
}

// Site 392 adds two passes: the balance of each card whose item has a
// recipe, under the recipe's job, and each invoice whose transport text
// starts with a job number, under that job.
TEST_F(StockTransferEntriesTest, Site392AddsTheRecipeCardsAndTheJobInvoices) {
    THlavni window;
    Start(window);
    WriteMonth(UserLetter, {});
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    const std::int32_t job = accounting_test::InvoiceOverNewDocument(103, {{100}});
    const std::int32_t none = accounting_test::InvoiceOverNewDocument(104, {{40}});
    for (auto [number, transport] : {std::pair{job, "  57 oprava"}, std::pair{none, "posta"}}) {
        TInvoiceDoc doc;
        doc.Open(number);
        doc.Header.transport = transport;
        doc.SaveHeader();
        doc.Done();
    }
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    // What earlier runs left open belongs to other firms.
    testing::CloseProgramCardFile();
    testing::CloseProgramPriceList();
    testing::CreateWarehouseCards("01/001");
    testing::PutCardBalance("01/001", "100", "Polotovar", 5, 20);
    testing::PutCardBalance("01/001", "200", "Surovina", 3, 10);   // no recipe
    testing::PutCardBalance("01/001", "300", "Vyprodano", 0, 10);  // a recipe, nothing in stock
    testing::PutRecipeLink("01/001", "100", 12, 2026);
    testing::PutRecipeLink("01/001", "300", 13, 2026);
    SiteCode = "392";
    const auto boxes = Transfer(window, 0, 1);  // the link file alone: no KOF, no archive
    SiteCode.clear();
    EXPECT_EQ(CurrentWarehouse, "01/001");
    testing::CloseProgramCardFile();
    testing::CloseProgramPriceList();
    const std::vector<std::string> expected = {
        "999903|0|100|126|999503|999503|5.00|999999|31.03.26",
        "999904|0|300|57|999904|999904|100.00|" + std::to_string(job) + "|31.03.26",
    };
    EXPECT_EQ(ReadLinkFile("CD|KS|HS|ZA|MD|DL|KM|VS|DATUM"), expected) << testing::Joined(boxes);
}

// The stock journal's month: a sale of two lines on the same accounts, a
// received invoice with a price difference of 5 and one invoiced exactly, a
// cancelled line of 77, a cash sale of 33 (invoice 1234) and a consumption of
// four pieces (unit 1).
class StockJournalEntriesTest : public StockTransferEntriesTest {
protected:
    void SetUp() override {
        StockTransferEntriesTest::SetUp();
        // 6 cash sale, 7 consumption, beside the fixture's types.
        WriteTypes({{6, 5}, {7, 6}}, std::ios::app);
        // A firm of accounting kind "A" (line 16): plants, performances, machines and plots.
        std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary | std::ios::app)
            << "0\r\n0\r\nA\r\n";
    }
    void TearDown() override {
        SiteCode.clear();
        ParamValues.kofOnlyMode = false;
        StockTransferEntriesTest::TearDown();
    }
    static void WriteJournalMonth() {
        const auto cancelled = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
        WriteMonth(
            UserLetter,
            {{.number = 101,
              .type = 5,
              .invoice = 7,
              .lines = {{.amount = 100, .md1 = 504000, .dal1 = 132000, .salePrice = 150},
                        {.amount = 20, .md1 = 504000, .dal1 = 132000, .salePrice = 30}}},
             {.number = 102,
              .type = 10,
              .invoice = 8,
              .invoicedPrice = 55,
              .lines = {{.amount = 50, .md1 = 132000, .dal1 = 321000}}},
             {.number = 103,
              .type = 10,
              .invoice = 9,
              .invoicedPrice = 40,
              .lines = {{.amount = 40, .md1 = 132000, .dal1 = 321000}}},
             {.number = 104,
              .type = 5,
              .invoice = 11,
              .lines = {{.amount = 77, .md1 = 504000, .dal1 = 132000, .flags = cancelled}}},
             {.number = 105,
              .type = 6,
              .invoice = 1234,
              .lines = {{.amount = 33, .md1 = 504000, .dal1 = 132000}}},
             {.number = 106,
              .type = 7,
              .lines = {{.amount = 8, .md1 = 501000, .dal1 = 132000, .quantity = 4, .unit = 1}}}});
    }
    static std::vector<std::string> Print(THlavni& window, int tag) {
        testing::NextReportToFile("C:\\OUT\\DENIK.TXT");
        window.Dispatch(tag);
        return testing::TextFileLines("C:\\OUT\\DENIK.TXT");
    }
    static std::vector<std::string> With(const std::vector<std::string>& lines,
                                         const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    // The positions of the unit-total lines: blanks, then one quantity and the unit's name.
    static std::vector<std::size_t> UnitTotals(const std::vector<std::string>& lines) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t start = lines[i].find_first_not_of(' ');
            if (start == std::string::npos || start < 40) continue;
            const std::string rest = lines[i].substr(start);
            if (rest.rfind("4.00", 0) == 0 && rest.find("  ") == std::string::npos)
                found.push_back(i);
        }
        return found;
    }
    // The width of the page: the length of its rule of "=".
    static std::size_t RuleWidth(const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            if (!line.empty() && line.find_first_not_of('=') == std::string::npos)
                return line.size();
        return 0;
    }
};

TEST_F(StockJournalEntriesTest, EachVariantPrintsWhatItSelects) {
    THlavni window;
    Start(window);
    WriteJournalMonth();
    MessageBoxScript script;

    // The journal by documents: every live line, the cash sale under its invoice number / 10.
    const auto journal = Print(window, 1310);
    const std::string all = testing::Joined(journal);
    EXPECT_NE(all.find("D E N Í K   Z Á S O B   sklad 01/001"), std::string::npos) << all;
    for (const char* amount : {"100.00  504000/132000", "20.00  504000/132000",
                               "50.00  132000/321000", "33.00  504000/132000"})
        EXPECT_EQ(With(journal, amount).size(), 1u) << amount << "\n" << all;
    EXPECT_TRUE(With(journal, "77.00").empty()) << "a cancelled line is not the journal's";
    const auto cash = With(journal, "33.00  504000/132000");
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_NE(cash[0].find("        123 "), std::string::npos) << cash[0];
    EXPECT_EQ(cash[0].find("1234"), std::string::npos) << cash[0];
    const auto differences = With(journal, "cenový rozdíl");
    ASSERT_EQ(differences.size(), 1u) << "only the invoice not invoiced exactly: " << all;
    EXPECT_NE(differences[0].find("102"), std::string::npos) << differences[0];
    EXPECT_EQ(differences[0].substr(differences[0].size() - 4), "5.00");
    EXPECT_TRUE(With(journal, "Cenový rozdíl CELKEM").empty());
    // Each movement type's total under its own name.
    for (const char* total : {" 5   Druh 5 ", " 6   Druh 6 ", " 7   Druh 7 ", "10   Druh 10 "})
        EXPECT_EQ(With(journal, total).size(), 1u) << total << "\n" << all;
    // Unit totals belong to site 102 alone.
    EXPECT_TRUE(UnitTotals(journal).empty()) << all;

    // 1321, the short price differences: the difference line, the rule and the total only.
    const auto shortDifferences = Print(window, 1321);
    const std::string shortAll = testing::Joined(shortDifferences);
    EXPECT_EQ(With(shortDifferences, "cenový rozdíl").size(), 1u) << shortAll;
    ASSERT_EQ(With(shortDifferences, "Cenový rozdíl CELKEM").size(), 1u) << shortAll;
    EXPECT_EQ(With(shortDifferences, "Cenový rozdíl CELKEM")[0].substr(
                  With(shortDifferences, "Cenový rozdíl CELKEM")[0].size() - 4),
              "5.00");
    EXPECT_TRUE(With(shortDifferences, "132000/321000").empty()) << "no lines: " << shortAll;
    EXPECT_TRUE(With(shortDifferences, "Druh 10").empty()) << "no type totals: " << shortAll;
    EXPECT_NE(RuleWidth(shortDifferences), 0u);

    // 437, the reduced journal: the sale's two lines on equal accounts are one of 120.
    const auto reduced = Print(window, 437);
    const std::string reducedAll = testing::Joined(reduced);
    EXPECT_NE(reducedAll.find("D E N Í K   Z Á S O B   -   redukovaný"), std::string::npos)
        << reducedAll;
    EXPECT_EQ(With(reduced, "120.00  504000/132000").size(), 1u) << reducedAll;
    EXPECT_TRUE(With(reduced, "100.00  504000/132000").empty()) << reducedAll;
    // The price difference closes its document here too.
    const auto ofInvoice = With(reduced, "    102  ");
    ASSERT_EQ(ofInvoice.size(), 2u) << reducedAll;
    EXPECT_EQ(ofInvoice[1].substr(ofInvoice[1].size() - 4), "5.00") << reducedAll;

    // 4132: the cancelled line alone.
    const auto cancelled = Print(window, 4132);
    const std::string cancelledAll = testing::Joined(cancelled);
    EXPECT_NE(cancelledAll.find("zrušené položky"), std::string::npos) << cancelledAll;
    EXPECT_EQ(With(cancelled, "/132000").size(), 1u) << cancelledAll;
    EXPECT_EQ(With(cancelled, "77.00  504000/132000").size(), 1u) << cancelledAll;

    // Site 102: the consumption's four pieces under its type total, nowhere else.
    SiteCode = "102";
    const auto site = Print(window, 1310);
    const auto units = UnitTotals(site);
    ASSERT_EQ(units.size(), 1u) << testing::Joined(site);
    EXPECT_EQ(site[units[0] - 1].rfind(" 7   Druh 7", 0), 0u)
        << "under the consumption's total: " << testing::Joined(site);
    SiteCode.clear();

    // Without the account columns both heads and the page are 15 narrower.
    const std::size_t width = RuleWidth(journal);
    ParamValues.kofOnlyMode = true;
    const auto kofOnly = Print(window, 1310);
    EXPECT_EQ(RuleWidth(kofOnly) + 15, width) << testing::Joined(kofOnly);
    EXPECT_TRUE(With(kofOnly, "504000/132000").empty());
    ParamValues.kofOnlyMode = false;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A firm of kind "F" or "J" prints the heads of text blocks 14 and 16, names
// the warehouse by its centre, and shows the firm, the centre and the order
// number where kind "A" shows plant, performance, machine and plot.
TEST_F(StockJournalEntriesTest, AFirmOfKindFOrJPrintsItsOwnHeadsAndColumns) {
    THlavni window;
    Start(window);
    WriteJournalMonth();
    MessageBoxScript script;
    // Nine characters, then the eighteen the journal drops, then the head's text.
    const auto head = [](const char* tail) {
        return "DP doklad" + std::string(18, '-') + std::string(95, ' ') + tail;
    };
    std::ofstream(File("PRG/KAVLEN.RES"), std::ios::binary | std::ios::trunc)
        << testing::TextBlockFileBytes({{13, {head("A13end")}},
                                        {14, {head("A14end")}},
                                        {15, {head("B15end")}},
                                        {16, {head("B16end")}}});
    const auto differenceLine = [](const std::vector<std::string>& lines) {
        const auto found = With(lines, "cenový rozdíl");
        return found.empty() ? std::string() : found[0];
    };
    const std::string kindA = differenceLine(Print(window, 1310));
    SinglePlantMode = true;
    const auto journal = Print(window, 1310);
    const auto reduced = Print(window, 437);
    SinglePlantMode = false;
    const std::string all = testing::Joined(journal);
    EXPECT_NE(all.find("D E N Í K   Z Á S O B   sklad 001"), std::string::npos) << all;
    EXPECT_EQ(all.find("01/001"), std::string::npos) << all;
    for (const char* text : {"A14end", "B16end"})
        EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
    for (const char* text : {"A13end", "B15end"})
        EXPECT_EQ(all.find(text), std::string::npos) << text << "\n" << all;
    // The sale (invoice 7, firm 12), then the consumption, which names no firm:
    // centre 000, order number 0, job 0.
    const auto sale = With(journal, "100.00  504000/132000");
    ASSERT_EQ(sale.size(), 1u) << all;
    EXPECT_NE(sale[0].find("          7     12   000        0     0"), std::string::npos)
        << sale[0];
    const auto consumption = With(journal, "8.00  501000/132000");
    ASSERT_EQ(consumption.size(), 1u) << all;
    EXPECT_NE(consumption[0].find("          0" + std::string(10, ' ') + "000        0     0"),
              std::string::npos)
        << consumption[0];
    // The difference keeps its columns where kind "A" has them.
    const std::string kindF = differenceLine(journal);
    ASSERT_FALSE(kindA.empty()) << all;
    EXPECT_EQ(kindF.size(), kindA.size()) << kindA << "\n" << kindF;
    // The reduced journal: the firm before the four blanks.
    const auto reducedSale = With(reduced, "120.00  504000/132000");
    ASSERT_EQ(reducedSale.size(), 1u) << testing::Joined(reduced);
    EXPECT_NE(reducedSale[0].find("     12          120.00"), std::string::npos) << reducedSale[0];
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Received invoices whose price differences post to two account pairs:
// `perWarehouse` documents in warehouse 01/001 (invoiced 3, stock value 1),
// then a sale in 02/002.
void WriteDifferencesInTwoWarehouses(int perWarehouse) {
    TParamRecord& par = ParamRecord();
    par.accountingTransferSetting = 0;
    par.priceDiffCentre = 0;
    par.priceDiffPerformanceOrJob = 917;
    const std::int32_t accounts[4] = {111000, 131000, 501000, 504000};
    std::copy(accounts, accounts + 4, par.priceDiffAccounts1);
    BusinessConfig.priceDiffGroupFrom1 = 0;
    BusinessConfig.priceDiffGroupTo1 = 99;
    std::vector<Doc> docs;
    for (int i = 0; i < perWarehouse; ++i)
        docs.push_back({.number = 300 + i,
                        .type = 10,
                        .invoice = 40 + i,
                        .invoicedPrice = 3,
                        .warehouse = 1001,
                        .lines = {{.amount = 1, .md1 = 132000, .dal1 = 321000}}});
    docs.push_back({.number = 900,
                    .type = 5,
                    .invoice = 90,
                    .warehouse = 2002,
                    .lines = {{.amount = 50, .md1 = 504000, .dal1 = 132000}}});
    WriteMonth(UserLetter, docs);
}

// The lines of each printed page, the page's title line first.
std::vector<std::vector<std::string>> Pages(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> pages;
    for (const std::string& line : lines) {
        if (line.find(" list:") != std::string::npos || pages.empty()) pages.emplace_back();
        pages.back().push_back(line);
    }
    return pages;
}

// A document's price difference and a page begun inside the closing of a
// warehouse name the warehouse being closed, not the next one, whose first
// record the report already holds.
TEST_F(StockJournalEntriesTest, ThePriceDifferenceAndAPageBegunInAFooterNameTheGroupTheyClose) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    WriteDifferencesInTwoWarehouses(1);
    const auto journal = Print(window, 1310);
    const auto differences = With(journal, "cenový rozdíl");
    ASSERT_EQ(differences.size(), 1u) << testing::Joined(journal);
    // Plant 01, centre 001, performance 917 of the price-difference settings.
    EXPECT_NE(differences[0].find(" 01/001 917 "), std::string::npos) << differences[0];
    EXPECT_EQ(With(journal, "501000/504000").size(), 1u) << testing::Joined(journal);

    // Enough documents that the closing lines of warehouse 01/001 cross a
    // page at one count or another: every page holding them is 01/001's.
    int crossed = 0;
    for (int documents = 14; documents <= 22; ++documents) {
        WriteDifferencesInTwoWarehouses(documents);
        for (const auto& page : Pages(Print(window, 1310))) {
            if (page.size() < 3) continue;
            const std::string& title = page[2];
            bool first = false, detail = false;
            for (std::size_t i = 3; i < page.size(); ++i) {
                if (page[i].find("132000/321000") != std::string::npos) detail = true;
                if (page[i].find("Druh 10") != std::string::npos ||
                    page[i].find("cenový rozdíl") != std::string::npos ||
                    page[i].find("501000/504000") != std::string::npos) {
                    first = true;
                    EXPECT_NE(title.find("sklad 01/001"), std::string::npos)
                        << documents << " documents:\n"
                        << testing::Joined(page);
                }
            }
            if (first && !detail) ++crossed;
        }
    }
    EXPECT_GT(crossed, 0) << "no count put a page break into the closing lines";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A firm that hands over its invoices alone: the price-difference line
// prints whole without accounts, and no account line of its own follows.
TEST_F(StockJournalEntriesTest, WithoutAccountColumnsThePriceDifferenceLineIsWhole) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    WriteDifferencesInTwoWarehouses(1);
    std::vector<Doc> docs = {
        {.number = 300,
         .type = 10,
         .invoice = 40,
         .invoicedPrice = 3,
         .lines = {{.amount = 1, .md1 = 132000, .dal1 = 321000, .md2 = 501000, .dal2 = 504000}}}};
    WriteMonth(UserLetter, docs);
    for (int tag : {1310, 437}) {
        ParamValues.kofOnlyMode = true;
        const auto lines = Print(window, tag);
        ParamValues.kofOnlyMode = false;
        const std::string all = testing::Joined(lines);
        const auto differences = With(lines, "   300 ");
        ASSERT_FALSE(differences.empty()) << tag << "\n" << all;
        const std::string& difference = differences.back();
        EXPECT_EQ(difference.substr(difference.size() - 5), " 2.00") << tag << "\n" << all;
        EXPECT_LE(static_cast<std::size_t>(QString::fromStdString(difference).size()),
                  RuleWidth(lines))
            << tag << "\n"
            << all;
        for (const char* account : {"111000", "131000", "501000", "504000"})
            EXPECT_EQ(all.find(account), std::string::npos) << tag << " " << account << "\n" << all;
    }
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The journal's heads read as written: the item-code column's "skladová
// položka" among the heads' own words.
TEST_F(StockJournalEntriesTest, TheHeadsNameTheItemCodeColumnInTheirOwnLetters) {
    THlavni window;
    Start(window);
    WriteJournalMonth();
    MessageBoxScript script;
    const auto journal = Print(window, 1310);
    const std::string all = testing::Joined(journal);
    EXPECT_EQ(With(journal, "skladová položka").size(), 1u) << all;
    EXPECT_EQ(all.find("poloŘka"), std::string::npos) << all;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// "Sestavy" > "Deník Kavlen" in the document list posts 1311 to the main
// window: the journal it prints is the one 1311 prints when dispatched.
TEST_F(StockJournalEntriesTest, TheDocumentListsJournalIsTheDispatchedOne) {
    THlavni window;
    Start(window);
    WriteJournalMonth();
    MessageBoxScript script;
    const auto dispatched = Print(window, 1311);
    ASSERT_FALSE(dispatched.empty());
    bool printed = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        QAction* journal = nullptr;
        for (QAction* action : list->findChildren<QAction*>())
            if (action->property("tag").toInt() == 1311) journal = action;
        if (journal == nullptr) {
            ADD_FAILURE() << "no 1311 in the document list's menu";
            list->close();
            return;
        }
        testing::NextReportToFile("C:\\OUT\\DENIK.TXT");
        LastDispatchedTag = 0;
        journal->trigger();
        // The list closes once the journal it asked for is printed; a second
        // print dialog for the same item would fail the test by its name.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&printed, list, poll] {
            if (LastDispatchedTag == 1311 && QApplication::activeModalWidget() == list) {
                printed = true;
                list->close();
                *poll = nullptr;
            } else {
                QTimer::singleShot(20, *poll);
            }
        };
        QTimer::singleShot(0, *poll);
    });
    window.Dispatch(101);
    EXPECT_TRUE(printed);
    const auto fromList = testing::TextFileLines("C:\\OUT\\DENIK.TXT");
    EXPECT_EQ(fromList, dispatched) << testing::Joined(fromList) << "\n----\n"
                                    << testing::Joined(dispatched);
    EXPECT_NE(testing::Joined(fromList).find("100.00  504000/132000"), std::string::npos)
        << testing::Joined(fromList);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The journal on the PDF printer.
TEST_F(StockJournalEntriesTest, TheJournalPrintsToPdf) {
    THlavni window;
    Start(window);
    WriteJournalMonth();
    MessageBoxScript script;
    const std::string pdf = File("denik.pdf");
    SelectPdfPrinter(pdf);
    testing::OnNextModalOf<TTiskSestavy>([](TTiskSestavy* dialog) {
        dialog->Vystup->SetItemIndex(kOutputPrinter);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(1310);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    int code = -1;
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"}, &code);
    ASSERT_EQ(code, 0) << text;
    for (const char* expected : {"D E N Í K   Z Á S O B   sklad 01/001", "cenový rozdíl",
                                 "504000/132000", "132000/321000", "120.00", "33.00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The printed text with the print date of each page heading as 00.00.0000.
std::string WithoutPrintDates(std::string text) {
    const std::string mark = " list:";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
        if (at >= 10) text.replace(at - 10, 10, "00.00.0000");
    return text;
}

// A month of several hundred lines of the six movement types in two
// warehouses, with cancelled lines, transfers, invoices shared by two
// documents, second account pairs, jobs and units.
std::vector<Doc> LargeJournalMonth(std::int32_t first, int documents) {
    const int types[] = {5, 10, 30, 80, 6, 7};
    std::vector<Doc> docs;
    for (int d = 0; d < documents; ++d) {
        Doc doc;
        doc.number = first + d;
        doc.type = types[d % 6];
        doc.invoice = 500 + d / 2;
        doc.invoicedPrice = doc.type == 10 ? 40.0 + d % 7 : 0;
        doc.warehouse = d % 5 == 0 ? 2003 : 1001;
        doc.dayMonth = static_cast<std::int16_t>(100 * (1 + d % 28) + 3);
        for (int k = 0; k < 1 + d % 4; ++k) {
            Line l;
            l.quantity = 1 + (d + k) % 5;
            l.amount = 10 + (d * 7 + k * 3) % 90 + 0.25 * k;
            l.md1 = doc.type == 10 ? 132000 : 504000;
            l.dal1 = doc.type == 10 ? 321000 : 132000;
            if (doc.type == 30) {
                l.md2 = 132100;
                l.dal2 = 604000;
                l.salePrice = l.amount * 1.5 / l.quantity;
            }
            if ((d + k) % 17 == 0)
                l.flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
            l.item = ItemKeyFromText(std::to_string(100100 + (d * 13 + k * 7) % 41));
            l.job = static_cast<std::int16_t>((d + k) % 3);
            l.unit = static_cast<std::uint8_t>(doc.type == 7 ? 1 + k % 2 : 0);
            doc.lines.push_back(l);
        }
        docs.push_back(doc);
    }
    return docs;
}

// Every variant of the journal over a large month of two station letters
// prints the text kept in the test data, byte for byte but for the date of
// the print.
TEST_F(StockJournalEntriesTest, EveryVariantPrintsALargeMonthAsKept) {
    THlavni window;
    Start(window);
    WriteMonth(UserLetter, LargeJournalMonth(1000, 160));
    WriteMonth("C", LargeJournalMonth(3000, 90));
    MessageBoxScript script;
    std::string printed;
    for (int tag : {1310, 1311, 413, 4131, 1320, 1321, 437, 486, 4132}) {
        testing::NextReportToFile("C:\\OUT\\DENIK.TXT");
        window.Dispatch(tag);
        printed += "--- " + std::to_string(tag) + "\n" +
                   WithoutPrintDates(testing::ReadFileBytes(HostPath("C:\\OUT\\DENIK.TXT")));
    }
    const std::string kept =
        testing::ReadFileBytes(KAVLEN_TEST_DATA_DIR "/stock_journal_large_month.txt");
    EXPECT_TRUE(printed == kept) << printed;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
