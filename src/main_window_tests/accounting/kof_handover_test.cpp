// The hand-over of a month's invoices into the accounting system's book of
// issued invoices, reached as a user reaches it: "Faktury" (141), then 158.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include <zip.h>
#include <sstream>
#include "accounting/books/cash_book.h"
#include "accounting/handover/invoice_batches.h"
#include "accounting/handover/invoice_links.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_totals.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/accounting/handover/old_batches.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_documents.h"

namespace kavlen {

// Declared outside the unnamed namespace on purpose: inside it the name would get internal linkage
// and no longer match the definition that WriteMonth links to.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

using namespace accounting_test;

// Another station holding the book of issued invoices open.
KAVLEN_TEST_CHILD(HoldKof) {
    // The child is a process of its own and shares no globals with the test, so the data directory
    // arrives as its first argument. It has to be set before FinancialDir() is asked for the path
    // of KOF.
    DataDirectory = args.at(0);
    UseAccountingDirectories();
    FileVar kof;
    AssignFile(kof, FinancialDir() + "KOF.RDA");
    // The table is opened, not created, so it must exist by the time the child starts. On failure
    // the child ends without saying "held", and the parent's ASSERT on that word stops the test.
    if (ResetFile(kof, 1) != 0) return 1;
    // Sent once the file is open, so a parent that has read "held" can rely on the lock. The file
    // then stays open until the parent writes its line back.
    testing::TellParent("held");
    testing::WaitForParent();
    CloseFile(kof);
    return 0;
}

// Another station holding the batch folder's partner file open, so that the
// archiver refuses to pack it.
KAVLEN_TEST_CHILD(HoldBatchPartners) {
    DataDirectory = args.at(0);
    const std::string name = BatchFolder() + "\\NAZVY11.RDA";
    ForceFileDir(name);
    FileVar file;
    AssignFile(file, name);
    // Opens the partner file if it is there and creates it otherwise. RewriteFile is tried only
    // after ResetFile has failed, so an existing file is not emptied, and the child gives up only
    // when both fail.
    if (ResetFile(file, 1) != 0 && RewriteFile(file, 1) != 0) return 1;
    testing::TellParent("held");
    testing::WaitForParent();
    CloseFile(file);
    return 0;
}

// Common ground of the hand-over tests. WriteMonth puts documents and invoices into the files
// directly, RunCashTransfer and RunHandOver then drive the real windows, and Stored reads an
// invoice header back to show what the run left in the file.
class KofHandOverTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(5, "Prodej", 4);
    }
    // The settings, cash desks, invoice list and document file are process-wide. A test left early
    // by a failed ASSERT may still have the list and the document file open, so both are closed
    // here, before the base class takes its part down.
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The firm without the automatic backup: the month's documents are
    // written here behind the document agenda's back, so their file's stamp
    // changes whenever the clock passes a two-second step meanwhile, and the
    // hand-over's exclusive opening would then ask for the compulsory archive.
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        SetProgramOption(kOptAutoBackup, 0);
    }
    static void WriteAccountingTables() { accounting_test::WriteAccountingTables(); }
    // The month: documents 101 to 103 of one line each and an invoice over each.
    std::vector<std::int32_t> WriteMonth(const std::vector<double>& prices, int cashInvoice) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // The document file and the invoice list both have to be open while InvoiceOverNewDocument
        // adds to them. They are closed again before returning, so the agenda window does not
        // start on files this helper still holds.
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        std::vector<std::int32_t> invoices;
        // Prices {100, 250, 40} give documents 101, 102 and 103, with one line of 2 pieces at 50,
        // 125 and 20. The invoice whose index equals cashInvoice is made a cash one; -1 matches no
        // index, so that month has none.
        for (std::size_t k = 0; k < prices.size(); ++k)
            invoices.push_back(InvoiceOverNewDocument(101 + static_cast<std::int32_t>(k),
                                                      {{prices[k] / 2, 2}},
                                                      static_cast<int>(k) == cashInvoice ? 1 : 0));
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return invoices;
    }
    // Opens the list afresh so that the header comes from the file and not from a copy kept in
    // memory. It replaces and frees the global InvoiceList, so it must not be called while a test
    // is still using that list.
    static InvoiceHeaderRecord Stored(std::int32_t number) {
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        FreeCurrentInvoiceList();
        return h;
    }
    // 141, then 158 in the invoice window and OK in "Zápis do KOF".
    static std::vector<std::string> RunHandOver(
        THlavni& window, std::function<void(TDialogRun*)> inspect = nullptr) {
        MessageBoxScript script;
        script.Answer(kResultOk);
        bool dialogShown = false;
        // The list of invoices, past any progress window opening it shows.
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
            // The handler for the inner dialog is set before command 158 is sent, because the
            // dialog runs modally: HandleCommand does not come back until it is closed, and a
            // handler set afterwards would come too late. The same nesting recurs in the other
            // helpers.
            testing::OnNextModalOf<TDialogRun>([&](TDialogRun* dialog) {
                dialogShown = true;
                if (inspect) inspect(dialog);
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            list->HandleCommand(158);
        });
        window.MenuAction("Faktury")->trigger();
        // The handlers run only if their windows appear. Without this check a command that opened
        // no dialog would show up merely as missing message texts.
        EXPECT_TRUE(dialogShown);
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // 141, then 176 "Převod do Pokladny", answering Yes.
    static void RunCashTransfer(THlavni& window) {
        MessageBoxScript script;
        script.Answer(kResultYes);
        testing::OnNextModal([&](QWidget* list) {
            static_cast<TDialogFAK*>(list)->HandleCommand(176);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        // A failed ASSERT leaves this helper but not the test that called it, which goes on and
        // fails on its own checks of the cash book.
        ASSERT_FALSE(script.Boxes().empty());
        // The first 31 characters are the fixed part of the question, one byte each in the Windows
        // code page. The document number that follows is left out of the comparison.
        EXPECT_EQ(script.Boxes()[0].text.substr(0, 31),
                  "Mám vytvořit pokladní doklad č."_win.str());
    }
};

// Follows three invoices, the last of them paid in cash, through both tables of the accounting
// system: KOF gets one row per invoice and the link file at least one pair of postings for each.
// The run is then repeated to show that nothing is written twice.
TEST_F(KofHandOverTest, TheMonthsInvoicesGoIntoKofWithTheirPostingsOnceOnly) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0, 250.0, 40.0}, 2);
    // The cash invoice's cash document first (176), into the cash book of desk 1.
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 1;
    WriteCashDesks();
    // Has to run before the hand-over: the cash invoice's row in KOF is expected to carry the date
    // of its cash document in UHRA, while the two unpaid invoices have "000000" there.
    RunCashTransfer(window);
    const auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pok.size(), 1u);
    EXPECT_EQ(Trim(pok[0].at("CD")), "1");
    // POKC.RDA is read with the definition and columns of POK, as both files share one record
    // layout.
    const auto pokc = ReadTable(FinancialDir() + "POKC.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pokc.size(), 1u);
    EXPECT_EQ(Trim(pokc[0].at("VAL")),
              Trim(RealToStr(Stored(invoices[2]).total.ToDouble(), 13, 2)));

    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    // Only the last box is compared, so messages shown earlier in the run do not matter; the
    // closing one tells whether the whole run succeeded.
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());

    const auto kof = ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns());
    ASSERT_EQ(kof.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        const InvoiceHeaderRecord h = Stored(invoices[k]);
        EXPECT_TRUE(h.flags & kInvPosted) << invoices[k];
        EXPECT_EQ(Trim(kof[k].at("FAKT")), Trim(FullInvoiceNumberText(invoices[k])));
        EXPECT_EQ(kof[k].at("ODFA"), "15.03.26");
        // Fourteen days after the 15.03.26 expected in ODFA.
        EXPECT_EQ(kof[k].at("DSPL"), "29.03.26");
        EXPECT_EQ(kof[k].at("UCETA"), "311000");
        EXPECT_EQ(kof[k].at("UCETB"), "604000");
        EXPECT_EQ(kof[k].at("ZUCT"), "03");
        EXPECT_EQ(Trim(kof[k].at("KCS")), Trim(RealToStr(h.total.ToDouble(), 13, 2)));
        EXPECT_EQ(kof[k].at("P0"), "99");
        EXPECT_EQ(Trim(kof[k].at("UHRA")), k == 2 ? "15.03.26" : "000000")
            << "the cash document's date";
        EXPECT_EQ(Trim(kof[k].at("H0")), "2.00");
        // The length 2 keeps the zero byte in the set of characters; without it the literal would
        // end at once and give an empty string. The field passes if it holds nothing but zero
        // bytes and blanks.
        EXPECT_EQ(kof[k].at("P1").find_first_not_of(std::string("\0 ", 2)), std::string::npos)
            << "one item";
    }
    const std::string ucspoName = FinancialDir() + AccountingLinkFileName();
    const auto ucspo = ReadTable(ucspoName, ProductFolder + "UCSPO", UcspoColumns());
    // Two records for each of the three invoices make six. A total that was rounded to whole
    // crowns adds a further pair, hence "at least".
    ASSERT_GE(ucspo.size(), 6u);
    // The first two records are one posting seen from both sides: 311000 against 604000, then a
    // record with 604000 in MD.
    EXPECT_EQ(ucspo[0].at("MD"), "311000");
    EXPECT_EQ(ucspo[0].at("DL"), "604000");
    EXPECT_EQ(ucspo[1].at("MD"), "604000");
    EXPECT_EQ(Trim(ucspo[1].at("P2")), "07443");

    // What a reader of the table format alone sees.
    const auto kofRows = ReadByFormat(FinancialDir() + "KOF.RDA", "KOF", {"FAKT", "UCETA"});
    ASSERT_EQ(kofRows.size(), 3u);
    // ReadByFormat joins the requested fields with '|', so with FAKT asked for first the text
    // before the first bar is the invoice number.
    EXPECT_EQ(Trim(kofRows[0].substr(0, kofRows[0].find('|'))),
              Trim(FullInvoiceNumberText(invoices[0])));
    EXPECT_EQ(ReadByFormat(ucspoName, "UCSPO", {"MD"}).size(), ucspo.size());
    EXPECT_EQ(ReadByFormat(FinancialDir() + "POK.RDA", "POK", {"CD"}).size(), 1u);
    const auto pokcRows = ReadByFormat(FinancialDir() + "POKC.RDA", "POK", {"VAL"});
    ASSERT_EQ(pokcRows.size(), 1u);
    EXPECT_EQ(Trim(pokcRows[0]), Trim(pokc[0].at("VAL")));

    // A second run finds nothing new to hand over.
    RunHandOver(window);
    // Both row counts must stay as they were. If the posted invoices were taken again, KOF would
    // show six rows here.
    EXPECT_EQ(ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns()).size(),
              3u);
    EXPECT_EQ(ReadTable(ucspoName, ProductFolder + "UCSPO", UcspoColumns()).size(), ucspo.size());
}

// Another process holds KOF while the hand-over runs. The run must report that, write no row and
// leave the invoice unmarked, so that it is still waiting to be handed over.
TEST_F(KofHandOverTest, OnlyTheDataDriveOnAMainStationAndKofHeldElsewhereWritesNothing) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0}, -1);
    // Started after the accounting tables are written, because HoldKof opens an existing KOF.RDA
    // and does not create one.
    testing::ChildProcess other("HoldKof", {DataDirectory});
    ASSERT_EQ(other.ReadLine(), "held");
    std::vector<bool> enabled;
    // The states of the buttons are copied while the dialog is open, since it is gone by the time
    // RunHandOver returns.
    const std::vector<std::string> boxes = RunHandOver(window, [&](TDialogRun* dialog) {
        for (int i = 0; i < dialog->ZapsatNa->Count(); ++i)
            enabled.push_back(dialog->ZapsatNa->Button(i)->isEnabled());
    });
    // The child is released before the checks below: an ASSERT failing earlier would leave the
    // test while the child still waits for its line.
    other.WriteLine("done");
    EXPECT_EQ(other.Wait(), 0);
    ASSERT_GE(enabled.size(), 3u);
    // Built to the length actually found, so the check does not depend on how many media there
    // are. With three buttons it is {true, false, false}.
    std::vector<bool> onlyDisk(enabled.size(), false);
    onlyDisk[0] = true;
    EXPECT_EQ(enabled, onlyDisk) << "only \"disk\"";
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Nelze provést:\rKOF používá jiná stanice"_win.str());
    EXPECT_EQ(boxes[1], "Při zápisu do KOF se objevily chyby."_win.str());
    EXPECT_TRUE(ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns()).empty());
    EXPECT_FALSE(Stored(invoices[0]).flags & kInvPosted);

    // A satellite offers every medium but "disk".
    SatelliteMode = true;
    // The dialog is built but not run. SatelliteMode is already back to false when the button is
    // checked, so its state must come from the time of construction.
    TDialogRun satellite(nullptr, false);
    SatelliteMode = false;
    EXPECT_FALSE(satellite.ZapsatNa->Button(0)->isEnabled());
}

TEST_F(KofHandOverTest, WithoutTheListOfBooksNothingIsWrittenAndTheProgramGoesOn) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    // Removed after WriteAccountingTables and before the hand-over, so that entering the book in
    // the list of books is the step that fails.
    std::filesystem::remove(HostPath(VjDataDirectory + "NAZVY15.RDA"));
    const std::vector<std::int32_t> invoices = WriteMonth({100.0}, -1);
    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_EQ(boxes.size(), 2u);
    // rfind with position 0 yields 0 only when the text begins with the phrase. What follows the
    // colon differs with the cause and is left open.
    EXPECT_EQ(
        boxes[0].rfind("Knihu vydaných faktur nelze zapsat do seznamu knih NAZVY15:"_win.str(), 0),
        0u)
        << boxes[0];
    EXPECT_EQ(boxes[1], "Při zápisu do KOF se objevily chyby."_win.str());
    EXPECT_TRUE(ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns()).empty());
    EXPECT_FALSE(Stored(invoices[0]).flags & kInvPosted);
    EXPECT_TRUE(window.isVisible());
}

// A satellite sends its invoices as batches to the transfer folder.
class KofBatchTest : public KofHandOverTest {
protected:
    // These settings are global and decide whether a hand-over goes straight into KOF or into a
    // batch. Left set, they would send the next test's run to a transfer folder.
    void TearDown() override {
        SatelliteMode = false;
        GlobalSettings.accountingTransferByNet = false;
        GlobalSettings.accountingTransferPath.clear();
        GlobalSettings.newBatchFileNames = false;
        KofHandOverTest::TearDown();
    }
    // The station made a satellite (after start-up) with its transfer folder.
    std::string Medium() {
        SatelliteMode = true;
        GlobalSettings.accountingTransferByNet = true;
        GlobalSettings.accountingTransferPath = DataDirectory + "\\MEDIUM";
        // The program keeps its paths with backslashes. HostPath turns them into a path the host's
        // file system calls understand, so it is needed wherever std::filesystem is used.
        std::filesystem::create_directories(HostPath(GlobalSettings.accountingTransferPath));
        return GlobalSettings.accountingTransferPath;
    }
    // Lists the names in sorted order, so a comparison does not depend on the order in which the
    // archiver stored the entries. An archive that cannot be read is reported, but the test goes
    // on.
    static std::vector<std::string> Entries(const std::string& archive) {
        std::vector<ZipEntryInfo> entries;
        EXPECT_TRUE(ReadZipDirectory(archive, &entries)) << archive;
        std::vector<std::string> names;
        for (const ZipEntryInfo& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // The day as it stands in batch names, in the order day, month, year: 5 March 2026 gives
    // "050326". The remainders keep each part to two digits, so six characters and the closing
    // zero fit into the eight bytes.
    static std::string Today() {
        const DateParts d = DecodeDateNum(TodayNum());
        char text[8];
        std::snprintf(text, sizeof text, "%02d%02d%02d", d.day % 100, d.month % 100, d.year % 100);
        return text;
    }
};

// Runs two ordinary batches and a cancellation on the same day to fix how the names are made. The
// local copy takes the next free number, while the name on the medium depends on
// newBatchFileNames.
TEST_F(KofBatchTest, BatchesOfOneDayAreNumberedAndTheMediumGetsTheZip) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0, 250.0}, -1);
    const std::string medium = Medium();
    GlobalSettings.newBatchFileNames = true;
    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    const std::string first = DataDirectory + "\\EX" + Today() + ".001";
    ASSERT_TRUE(FileFound(first));
    const std::vector<std::string> three = {"KOF.RDA", "NAZVY11.RDA", "UCSPO.RDA"};
    EXPECT_EQ(Entries(first), three);
    // With the new names the medium's file carries year and month, 2603 for March 2026, and the
    // site code as its extension. With them switched off below it is plainly KAVLEN.ZIP.
    EXPECT_EQ(Entries(medium + "\\KAVL2603." + SiteCode), three);
    for (std::int32_t n : invoices) EXPECT_TRUE(Stored(n).flags & kInvPosted) << n;
    EXPECT_FALSE(DirExists(BatchFolder())) << "emptied after the medium";

    // A second batch of the day packs even with nothing new; then a cancellation batch.
    GlobalSettings.newBatchFileNames = false;
    RunHandOver(window);
    EXPECT_TRUE(FileFound(DataDirectory + "\\EX" + Today() + ".002"));
    EXPECT_TRUE(FileFound(medium + "\\KAVLEN.ZIP"));
    MessageBoxScript script;
    testing::OnNextModal([&](QWidget* list) {
        testing::OnNextModalOf<TDialogRun>(
            [&](TDialogRun* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); });
        static_cast<TDialogFAK*>(list)->HandleCommand(164);
    });
    window.MenuAction("Faktury")->trigger();
    // Cancellation batches start with EY and are numbered apart from the EX ones: this is .001
    // although EX has already reached .002 that day.
    EXPECT_TRUE(FileFound(DataDirectory + "\\EY" + Today() + ".001"));
}

// The invoices may be marked only once the archive exists. Marked before a packing that fails,
// they would count as handed over although no batch contains them.
TEST_F(KofBatchTest, ABatchThatCannotBePackedMarksNoInvoice) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0, 250.0}, -1);
    Medium();
    // The child opens NAZVY11.RDA inside the batch folder, creating folder and file if need be, so
    // the file is already held when the hand-over comes to pack it.
    testing::ChildProcess other("HoldBatchPartners", {DataDirectory});
    ASSERT_EQ(other.ReadLine(), "held");
    const std::vector<std::string> boxes = RunHandOver(window);
    other.WriteLine("done");
    EXPECT_EQ(other.Wait(), 0);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Při zápisu do KOF se objevily chyby."_win.str());
    EXPECT_FALSE(FileFound(DataDirectory + "\\EX" + Today() + ".001"));
    for (std::int32_t n : invoices) EXPECT_FALSE(Stored(n).flags & kInvPosted) << n;
}

// The fields of every live record as a reader of the table format alone sees
// them, each trimmed of its blanks.
std::vector<std::map<std::string, std::string>> FieldsByFormat(
    const std::string& table, const std::string& definition,
    const std::vector<std::string>& fields) {
    // Splits a line such as "311000|604000|5.00" into the fields in the order they were asked for.
    // It relies on one value per requested field; with too few bars the start would pass the end
    // of the line and substr would throw.
    std::vector<std::map<std::string, std::string>> rows;
    for (const std::string& line : ReadByFormat(table, definition, fields)) {
        std::map<std::string, std::string> row;
        std::size_t from = 0;
        for (const std::string& field : fields) {
            // The last field has no bar after it, so find gives npos and the minimum turns that
            // into the end of the line.
            const std::size_t bar = std::min(line.find('|', from), line.size());
            row[field] = Trim(line.substr(from, bar - from));
            from = bar + 1;
        }
        rows.push_back(row);
    }
    return rows;
}

// ExpectPostingsInCrowns looks these up by name with at(), which throws for a name that is missing
// here.
const std::vector<std::string> kPostingFields = {"MD", "DL", "KM", "KD", "VAL", "KODM"};
const std::vector<std::string> kKofCurrencyFields = {"FAKT", "VAL", "KODM", "KURS",
                                                     "KCS",  "C0",  "UCETB"};

// Invoices in a foreign currency: [Global] FAKTURY=CIZIMENA in the firm's
// KAVLEN.INI, and the accounting system's currencies (NAZVY09: 01 EUR, 02
// HUF per 100) with their rates of March 2026 (KURS: 25.30 and 6.85).
class ForeignHandOverTest : public KofBatchTest {
protected:
    // The INI file must be in place before the program starts, as the setting is taken from it at
    // start-up. It is written in binary so that the line ends stay exactly CR LF, and the
    // temporary stream closes it at the end of the statement.
    void SetUp() override {
        KofBatchTest::SetUp();
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nFAKTURY=CIZIMENA\r\n";
    }
    // The setting and the loaded rates outlive the test, so both are dropped; otherwise later
    // tests in the same process could meet foreign invoices or these rates.
    void TearDown() override {
        BusinessConfig.foreignCurrencyInvoices = false;
        ForgetCurrencyTables();
        KofBatchTest::TearDown();
    }
    void StartWithRates(THlavni& window) {
        Start(window);
        // Checks that the INI file has taken effect. Without the setting the invoices would be
        // handled in crowns and the later amounts would fail for a misleading reason.
        ASSERT_TRUE(BusinessConfig.foreignCurrencyInvoices);
        WriteAccountingTables();
        ASSERT_TRUE(codelist_test::WriteCurrencyTables(
            ProductFolder, VjDataDirectory, {{"01", "EUR", "1"}, {"02", "HUF", "100"}},
            {{"01", "01.03.26", "25.3"}, {"02", "01.03.26", "6.85"}}));
    }
    // The month's invoice made out in the currency (its currency byte) as
    // the invoice window does: flagged foreign and recomputed.
    static void MakeForeign(std::int32_t number, int currency, std::uint16_t flags = 0) {
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        TInvoiceDoc doc;
        doc.Open(number);
        // This byte has two uses. On an ordinary invoice it is the number of the currency; on a
        // cash invoice it is the number of the desk, and the currency follows from that desk.
        doc.Header.currencyOrDesk = static_cast<std::uint8_t>(currency);
        doc.Header.flags = static_cast<std::uint16_t>(doc.Header.flags | kInvForeignCurrency);
        doc.Recalculate();
        // The extra flags are added after Recalculate(), so the amounts are worked out as for an
        // ordinary invoice. A reversal therefore keeps its positive total in the header. The cast
        // is needed because | widens both operands to int.
        doc.Header.flags = static_cast<std::uint16_t>(doc.Header.flags | flags);
        doc.SaveHeader();
        doc.Done();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
    }
    // 141, then 164 "storno tržeb" and OK.
    static std::vector<std::string> RunCancellation(THlavni& window) {
        // Goes the way of RunHandOver but with command 164. It does not check that the dialog
        // appeared; the callers notice a run that did nothing by the empty list of texts.
        MessageBoxScript script;
        script.Answer(kResultOk);
        testing::OnNextModal([&](QWidget* list) {
            testing::OnNextModalOf<TDialogRun>(
                [&](TDialogRun* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); });
            static_cast<TDialogFAK*>(list)->HandleCommand(164);
        });
        window.MenuAction("Faktury")->trigger();
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // One invoice's revenue postings in crowns: the pair of its line's value
    // (the invoice's total in its currency beside the first record), then
    // the pair of what rounding the total to whole crowns left, if anything.
    static void ExpectPostingsInCrowns(const std::vector<std::map<std::string, std::string>>& rows,
                                       std::size_t& at, double lineValue, double foreignTotal,
                                       const std::string& currency, double total) {
        // at is a cursor shared by successive calls: each call moves it past the records it has
        // checked, so in the end the caller can compare it with the number of rows and catch
        // surplus ones. The size is checked before each pair is indexed.
        ASSERT_GE(rows.size(), at + 2);
        const auto& debit = rows[at];
        const auto& credit = rows[at + 1];
        EXPECT_EQ(debit.at("MD"), "311000");
        EXPECT_EQ(debit.at("DL"), "604000");
        EXPECT_EQ(debit.at("KM"), Trim(RealToStr(lineValue, 13, 2))) << "in crowns";
        EXPECT_EQ(debit.at("KD"), "0.00");
        // The foreign total keeps its positive sign even in a cancellation, where the amounts in
        // crowns are negative.
        EXPECT_EQ(debit.at("VAL"), Trim(RealToStr(foreignTotal, 13, 2)));
        EXPECT_EQ(debit.at("KODM"), currency);
        EXPECT_EQ(credit.at("MD"), "604000");
        EXPECT_EQ(credit.at("KD"), Trim(RealToStr(lineValue, 13, 2)));
        at += 2;
        // For 14,800 HUF the line is worth 1013.80 and the total is 1014.00, which leaves 0.20 for
        // a second pair. For 100 EUR both are 2530.00, nothing is left and there is no such pair.
        // RoundMoney removes the tiny remainder that subtracting doubles may leave.
        const double rounding = RoundMoney(total - lineValue);
        if (IsZeroAmount(rounding)) return;
        ASSERT_GE(rows.size(), at + 2);
        EXPECT_EQ(rows[at].at("MD"), "311000");
        EXPECT_EQ(rows[at].at("KM"), Trim(RealToStr(rounding, 13, 2))) << "only the rounding";
        EXPECT_EQ(rows[at + 1].at("KD"), Trim(RealToStr(rounding, 13, 2)));
        at += 2;
    }
    static void ExpectKofInCrowns(const std::map<std::string, std::string>& kof, double total,
                                  double lineValue, double foreignTotal, const char* rate) {
        // The row carries both amounts: KCS the total after rounding, such as 1014.00, and C0 the
        // unrounded value of the line, such as 1013.80.
        EXPECT_EQ(kof.at("KCS"), Trim(RealToStr(total, 13, 2)));
        EXPECT_EQ(kof.at("C0"), Trim(RealToStr(lineValue, 18, 2)));
        // Written 14 wide into the 13 characters the definition gives VAL.
        EXPECT_DOUBLE_EQ(StrToReal(kof.at("VAL")), foreignTotal) << kof.at("VAL");
        EXPECT_EQ(kof.at("KURS"), rate);
    }
};

TEST_F(ForeignHandOverTest, TheDirectRunPostsAForeignInvoicesRevenueInCrowns) {
    THlavni window;
    StartWithRates(window);
    // 2 x 50 EUR at 25.30, and 2 x 7,400 HUF at 6.85 per 100.
    const std::vector<std::int32_t> invoices = WriteMonth({100.0, 14800.0}, -1);
    // The numbers are the codes from StartWithRates: 1 is EUR and 2 is HUF.
    MakeForeign(invoices[0], 1);
    MakeForeign(invoices[1], 2);
    const double eur = Stored(invoices[0]).total.ToDouble();
    const double huf = Stored(invoices[1]).total.ToDouble();
    // 100 EUR at 25.30 make 2530.00 exactly. 14,800 HUF at 6.85 per 100 make 148 x 6.85 = 1013.80,
    // and rounding to whole crowns moves that by no more than half a crown, hence the tolerance on
    // the next line.
    EXPECT_EQ(eur, 2530.0) << "the header's total is in crowns";
    EXPECT_NEAR(huf, 1013.80, 0.5);

    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    const auto ucspo =
        FieldsByFormat(FinancialDir() + AccountingLinkFileName(), "UCSPO", kPostingFields);
    std::size_t at = 0;
    ExpectPostingsInCrowns(ucspo, at, 2530.0, 100.0, "1", eur);
    ExpectPostingsInCrowns(ucspo, at, 1013.80, 14800.0, "2", huf);
    // The euro invoice accounts for two records and the forint one for four, because of its
    // rounding pair. Any record beyond those would be a posting in the wrong currency or a
    // duplicate.
    EXPECT_EQ(ucspo.size(), at);
    const auto kof = FieldsByFormat(FinancialDir() + "KOF.RDA", "KOF", kKofCurrencyFields);
    ASSERT_EQ(kof.size(), 2u);
    ExpectKofInCrowns(kof[0], eur, 2530.0, 100.0, "25.30");
    ExpectKofInCrowns(kof[1], huf, 1013.80, 14800.0, "6.85");
}

// Expects from a batch the same postings and the same KOF row as from the direct run for the same
// forint invoice, so the two ways of handing over cannot drift apart.
TEST_F(ForeignHandOverTest, TheBatchOfASatellitePostsAForeignInvoicesRevenueInCrowns) {
    THlavni window;
    StartWithRates(window);
    const std::vector<std::int32_t> invoices = WriteMonth({14800.0}, -1);
    MakeForeign(invoices[0], 2);
    const double huf = Stored(invoices[0]).total.ToDouble();
    Medium();
    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    // The batch as the accounting system takes it in: unpacked by another program.
    const std::string folder = DataDirectory + "\\READ\\";
    std::filesystem::create_directories(HostPath(folder));
    // Starts as a failure, so the check below cannot pass unless the program's real exit code has
    // been stored. In the call, -q keeps the output to errors and -o overwrites without asking, as
    // nobody is there to answer a prompt.
    int code = -1;
    const std::string output = testing::ProgramOutput(
        {"unzip", "-q", "-o", HostPath(DataDirectory + "\\EX" + Today() + ".001"), "-d",
         HostPath(folder)},
        &code);
    ASSERT_EQ(code, 0) << output;
    const auto ucspo = FieldsByFormat(folder + "UCSPO.RDA", "UCSPO", kPostingFields);
    std::size_t at = 0;
    ExpectPostingsInCrowns(ucspo, at, 1013.80, 14800.0, "2", huf);
    EXPECT_EQ(ucspo.size(), at);
    const auto kof = FieldsByFormat(folder + "KOF.RDA", "KOF", kKofCurrencyFields);
    ASSERT_EQ(kof.size(), 1u);
    ExpectKofInCrowns(kof[0], huf, 1013.80, 14800.0, "6.85");
}

// No satellite is set up here, so the cancellation goes straight into the accounting tables, which
// are read from FinancialDir().
TEST_F(ForeignHandOverTest, TheCancellationRunPostsAForeignInvoicesRevenueInNegativeCrowns) {
    THlavni window;
    StartWithRates(window);
    const std::vector<std::int32_t> invoices = WriteMonth({14800.0}, -1);
    // The reversal flag is what makes the invoice one for the cancellation run.
    MakeForeign(invoices[0], 2, kInvReversal);
    const double huf = Stored(invoices[0]).total.ToDouble();
    const std::vector<std::string> boxes = RunCancellation(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    const auto ucspo =
        FieldsByFormat(FinancialDir() + AccountingLinkFileName(), "UCSPO", kPostingFields);
    std::size_t at = 0;
    // The crowns change sign and the forints do not. The rounding follows suit: -1014.00 less
    // -1013.80 leaves -0.20, so four records are expected again.
    ExpectPostingsInCrowns(ucspo, at, -1013.80, 14800.0, "2", -huf);
    EXPECT_EQ(ucspo.size(), at);
    const auto kof = FieldsByFormat(FinancialDir() + "KOF.RDA", "KOF", kKofCurrencyFields);
    ASSERT_EQ(kof.size(), 1u);
    ExpectKofInCrowns(kof[0], -huf, -1013.80, 14800.0, "6.85");
}

TEST_F(ForeignHandOverTest, AForeignCashInvoicesCashDocumentKeepsItsCurrencyBesideTheCrowns) {
    THlavni window;
    StartWithRates(window);
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 1;
    WriteCashDesks();
    // 2 x 50 EUR paid in cash at desk 2, which keeps euros.
    const std::vector<std::int32_t> invoices = WriteMonth({100.0}, 0);
    // The invoice is a cash one, so 2 is the desk here and not the currency HUF. That the desk
    // keeps euros shows in the cash document below: desk 2 in POKLA, but currency 1 in KODM.
    MakeForeign(invoices[0], 2);
    RunCashTransfer(window);
    const auto pok = FieldsByFormat(FinancialDir() + "POK.RDA", "POK",
                                    {"POKLA", "KODM", "VAL", "KCS", "KURS", "NEEVP"});
    ASSERT_EQ(pok.size(), 1u);
    EXPECT_EQ(pok[0].at("POKLA"), "2");
    EXPECT_EQ(pok[0].at("KODM"), "1");
    EXPECT_EQ(pok[0].at("VAL"), "100.00") << "in euros";
    EXPECT_EQ(pok[0].at("KCS"), "2530.00");
    EXPECT_EQ(pok[0].at("NEEVP"), "2530.00");
    // The cash book keeps the rate to four decimals, whereas KOF has it to two, "25.30".
    EXPECT_EQ(pok[0].at("KURS"), "25.3000");

    // Handed over, the invoice stands in KOF and in the cash book with its
    // euros as VAL: the link test finds both in order.
    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    // The link test reads the month's invoices through the global list, so the document file and
    // the list are opened again after the window has finished with them.
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    LinkTestRun run;
    run.OpenAccounting();
    // Both books must really be open; otherwise an empty list of faults could simply mean that
    // nothing had been compared.
    ASSERT_TRUE(run.kofOpen);
    ASSERT_TRUE(run.cashBookOpen);
    TestInvoiceLinks(*InvoiceList, run);
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    EXPECT_EQ(FaultLines(run.faults), std::vector<std::string>{});
}

// A firm of single-entry books ("J" on line 16 of KAVLEN.PAR) that moves to
// double-entry books after [Global] JEDNODUCHE KONEC, started in March 2026.
struct SingleEntryCase {
    // The last month of single-entry books, as MM.YYYY and inclusive: with "03.2026" March 2026 is
    // still single-entry, with "02.2026" it is already double-entry.
    const char* end;  // KONEC:
    bool kofOnly;     // still single-entry in March 2026
};

class SingleEntryEndTest : public KofHandOverTest,
                           public ::testing::WithParamInterface<SingleEntryCase> {
protected:
    void SetUp() override {
        KofHandOverTest::SetUp();
        std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary)
            << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n12345678\r\nCZ12345678\r\n"
               "Nova firma\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nJ\r\n";
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nJEDNODUCHE=KONEC:" << GetParam().end << "\r\n";
    }
};

TEST_P(SingleEntryEndTest, TheHandOverWritesKofOnlyUntilTheEndOfSingleEntryBooks) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0}, -1);
    const std::vector<std::string> boxes = RunHandOver(window);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    EXPECT_TRUE(Stored(invoices[0]).flags & kInvPosted);

    const auto kof = FieldsByFormat(FinancialDir() + "KOF.RDA", "KOF", {"UCETA", "UCETB", "ZUCT"});
    ASSERT_EQ(kof.size(), 1u);
    EXPECT_EQ(kof[0].at("UCETA"), "311000");
    const std::string ucspoName = FinancialDir() + AccountingLinkFileName();
    // Under single-entry books the invoice still gets its row in KOF and its mark, but without the
    // revenue account and without postings.
    if (GetParam().kofOnly) {
        EXPECT_EQ(kof[0].at("UCETB"), "0");
        // FieldsByFormat has trimmed the blanks, so an unset field is either empty or made of zero
        // bytes; in both cases nothing else is found.
        EXPECT_EQ(kof[0].at("ZUCT").find_first_not_of('\0'), std::string::npos);
        // The link file may be absent or present without live records. Its existence is tested
        // first, so a missing table is not read.
        EXPECT_TRUE(!FileFound(ucspoName) ||
                    FieldsByFormat(ucspoName, "UCSPO", kPostingFields).empty());
        return;
    }
    EXPECT_EQ(kof[0].at("UCETB"), "604000");
    EXPECT_EQ(kof[0].at("ZUCT"), "03");
    const auto ucspo = FieldsByFormat(ucspoName, "UCSPO", kPostingFields);
    // Exactly one pair, since the posted amount equals the invoice's total and leaves no rounding
    // to post.
    ASSERT_EQ(ucspo.size(), 2u) << "the revenue posting pair";
    EXPECT_EQ(ucspo[0].at("MD"), "311000");
    EXPECT_EQ(ucspo[0].at("DL"), "604000");
    EXPECT_EQ(ucspo[0].at("KM"), Trim(RealToStr(Stored(invoices[0]).total.ToDouble(), 13, 2)));
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheEnd, SingleEntryEndTest,
                         ::testing::Values(SingleEntryCase{"03.2026", true},
                                           SingleEntryCase{"02.2026", false}),
                         [](const ::testing::TestParamInfo<SingleEntryCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the month itself, with its dot, could not be used.
                             return info.param.kofOnly ? std::string("SingleEntryToMarch")
                                                       : std::string("SingleEntryToFebruary");
                         });

// Runs `act` on the first visible modal window of the object name.
void OnModalNamed(const QString& name, std::function<void(QWidget*)> act) {
    // The function sits behind a shared pointer that it also captures, so that it can schedule
    // itself again; each timer receives a copy. It looks again every 5 ms until the named window
    // is the active modal one, passing over other windows such as progress displays.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, act = std::move(act), poll]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal->objectName() == name) {
            // The action is moved into a local and the stored function cleared before the call.
            // Clearing it breaks the cycle of the function owning itself, and the local keeps the
            // action alive while it runs, which may be long if it opens further modal windows.
            auto run = std::move(act);
            *poll = nullptr;
            run(modal);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

// An archive of the data directory with the entries given (name, bytes).
void WriteZip(const std::string& programPath,
              const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // ZIP_TRUNCATE discards any archive already at that path, so the result holds just the entries
    // given.
    zip_t* zip = zip_open(HostPath(programPath).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 means that libzip neither copies nor frees the bytes. They are read
        // when zip_close writes the archive, so entries must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

TEST_F(KofBatchTest, OldBatchesListCancellationsFirstAndNeverExtractAForeignEntry) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    WriteMonth({100.0}, -1);
    const std::string medium = Medium();
    WriteZip(DataDirectory + "\\EX150326.001", {{"KOF.RDA", "kof"}, {"../x", "outside"}});
    WriteZip(DataDirectory + "\\EY150326.001", {{"KOF.RDA", "kof"}});
    // Both archives get the same time stamp, so that a difference in their age cannot decide the
    // order of the list.
    const auto stamp = std::filesystem::last_write_time(HostPath(DataDirectory + "\\EX150326.001"));
    std::filesystem::last_write_time(HostPath(DataDirectory + "\\EY150326.001"), stamp);
    const std::vector<std::string> lines = OldBatchLines();
    ASSERT_EQ(lines.size(), 2u);
    // The name takes the first 12 characters: eight, the dot and three.
    EXPECT_EQ(lines[0].substr(0, 12), "EY150326.001") << "found later, stands first";
    EXPECT_EQ(lines[1].substr(12, 2), "  ");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 10), "   Faktury");

    // 165, then "&Přenést" on the archive with "../x".
    MessageBoxScript script;
    testing::OnNextModal([&](QWidget* invoices) {
        // Three windows lie one inside the other: the invoices, the old batches and the transfer
        // dialog. Each handler is set before the command that opens its window. Item 1 is the EX
        // archive, the second of the lines checked above.
        OnModalNamed(QStringLiteral("StareDavky"), [&](QWidget* w) {
            auto* list = static_cast<TListBoxDialog*>(w);
            list->SelectItem(1);
            OnModalNamed(QStringLiteral("ZapisKOFDlg"), [&](QWidget* dialog) {
                QTest::mouseClick(static_cast<TDialogSet*>(dialog)->OKButton, Qt::LeftButton);
            });
            list->HandleCommand(400);
            list->close();
        });
        static_cast<TDialogFAK*>(invoices)->HandleCommand(165);
        invoices->close();
    });
    window.MenuAction("Faktury")->trigger();
    // One box only, the refusal. A further message would mean that the transfer had gone on after
    // meeting the entry.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("obsahuje cizí soubor ../x"_win.str()),
              std::string::npos);
    EXPECT_FALSE(FileFound(DataDirectory + "\\x"));
    // The refusal has to come before any of the work: nothing reaches the medium and no batch
    // folder is left behind, although KOF.RDA in the same archive would have been acceptable.
    EXPECT_FALSE(FileFound(medium + "\\KAVLEN.ZIP"));
    EXPECT_FALSE(DirExists(BatchFolder()));
}

TEST_F(KofBatchTest, TheInvoicesOfACancellationBatchShowNegativeAmounts) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteMonth({100.0}, -1);
    Medium();
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord h{};
    // Position 0 is the month's only invoice. Just the flag is changed and the amounts stay
    // positive, so a minus sign in the list can only come from its being a cancellation batch.
    InvoiceList->ReadHeader(0, h);
    h.flags = static_cast<std::uint16_t>(h.flags | kInvReversal);
    InvoiceList->WriteHeader(0, h);
    FreeCurrentInvoiceList();
    MessageBoxScript script;
    testing::OnNextModal([&](QWidget* list) {
        testing::OnNextModalOf<TDialogRun>(
            [&](TDialogRun* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); });
        static_cast<TDialogFAK*>(list)->HandleCommand(164);
    });
    window.MenuAction("Faktury")->trigger();
    const std::vector<std::string> lines = OldBatchLines();
    ASSERT_EQ(lines.size(), 1u);
    std::string shown;
    OnModalNamed(QStringLiteral("StareDavky"), [&](QWidget* w) {
        auto* list = static_cast<TListBoxDialog*>(w);
        list->SelectItem(0);
        testing::OnNextModal([&](QWidget* invoicesWindow) {
            // The list of batches is itself a TListBoxDialog and still open, so it must not be
            // mistaken for the window with the invoices. If that window does not come, shown stays
            // empty and both checks at the end fail.
            if (auto* l = qobject_cast<TListBoxDialog*>(invoicesWindow); l && l != list)
                l->GetItemText(0, shown);
            invoicesWindow->close();
        });
        list->HandleCommand(402);
        list->close();
    });
    // Opens the list of old batches directly instead of through command 165. The call is modal, so
    // the handler above must already be waiting.
    OldBatches();
    EXPECT_NE(shown.find("-"), std::string::npos) << shown;
    EXPECT_NE(shown.find(Trim(FullInvoiceNumberText(invoices[0]))), std::string::npos) << shown;
}

}  // namespace
}  // namespace kavlen
