// The statutory reports in the program a user runs: with Intrastat evidence
// on, a received invoice's supplement is recorded from the main menu (1492)
// and corrected from the document list (101, F9), printed (900, 901),
// written into Hlaseni.Txt (902) and corrected once more by command 506
// posted to the document list; a printed invoice with a diesel line states
// its excise duty (141, F3).

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "accounting/statutory/intrastat_file.h"
#include "stock/cards/excise_items.h"
#include "stock/cards/excise_items_test_support.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/accounting/statutory/oro_notification.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "partners/prices/price_list_ext.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "print/report_print_dialog.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/program_services.h"
#include "stock/cards/excise_item_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/partners/prices/price_list_ext_dialog.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
// Declared here by hand instead of through a header, so its parameter types must match the
// definition exactly or the tests fail to link. Each pair is an item number and its name, as in
// {"100", "Sroub M6"}.
void WriteWarehouseCards(const std::string& code,
                         const std::vector<std::pair<std::string, std::string>>& items);
}  // namespace testing
namespace {

using testing::TypeAndEnter;

// Fixture for a firm with Intrastat evidence and the excise proof switched on through its INI
// file. The dialogs are modal: the command that opens one returns after it closes, so each test
// arms a handler with OnNextModalOf first and then sends the command. Nested dialogs follow the
// same rule, the inner handler being armed inside the outer one before the key or click that opens
// it.
class StatutoryEntriesTest : public testing::MainWindowFirmTest {
protected:
    // The base fixture goes first because File() and the firm's directories are used below. The
    // configuration files are written here, before a test calls Start, which is when the settings
    // they hold are expected to take effect.
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        // The dialog is driven key by key: no message pump of an earlier
        // test's program services runs inside its field checks.
        savedPump_ = std::exchange(StatusHintCalls.processMessages, nullptr);
        CloseDocumentSupplements();  // no tariff list left by an earlier run
        WriteFirm();
        WriteMovementType(10, "Nakup", 1);
        // Both settings are checked after Start, as GlobalSettings.intrastatRecords and
        // exciseProofOn. The parts of the second one return in the sentence on the printed
        // invoice: 27102011 as the nomenclature code and 10.95 as the duty per litre.
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nINTRASTAT=EVIDENCE\r\nPROKAZZDANENI=NAFTA:27102011:10.95\r\n";
    }
    // Puts back the state that outlives one test in the process: the pump hook, the settings, the
    // site code and the open files. The base TearDown stays last, after the files under its
    // directories have been closed. A new test that sets another global has to reset it here too.
    void TearDown() override {
        StatusHintCalls.processMessages = savedPump_;
        GlobalSettings.exciseProofOn = false;
        GlobalSettings.exciseProof.clear();
        GlobalSettings.intrastatRecords = false;
        BusinessConfig.intrastatGroups.clear();
        ClosePriceListExt();
        CloseDocumentSupplements();
        SiteCode.clear();
        ClosePrintOutput();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The hook that SetUp took out, kept so that TearDown can put the same one back.
    ProcessMessagesHook savedPump_;
    // Received-invoice document 58 of invoice 900: two lines of 300 and 700.
    void WriteReceivedInvoice() {
        // The year's directory has to exist before the document file is created in it.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        // Number 58, warehouse 1001 and firm 12 are repeated in every line record below and must
        // stay the same in both places, since the lines belong to this registered document.
        ASSERT_TRUE(f.RegisterDocument(58, 1001, 12));
        std::int32_t previous = -1;
        for (int ordinal = 1; ordinal <= 2; ++ordinal) {
            DocumentRecord r{};
            TDocumentFile::InitRecord(r);
            r.flags = kDocMovement | kDocNoCardEffect;
            r.ordinal = static_cast<std::uint8_t>(ordinal);
            r.number = 58;
            r.warehouse = 1001;
            r.movementType = 10;
            r.invoiceNumber = 900;
            r.firm = 12;
            r.dayMonth = 503;
            r.name = ordinal == 1 ? "Sroub M6" : "Matice M6";
            r.unit = 1;
            // The amounts are quantity times unit price: 10 x 30 = 300 and 10 x 70 = 700. Together
            // they make the 1000 that the supplement of invoice 900 carries as its value.
            r.quantity = 10;
            r.unitPrice = ordinal == 1 ? 30.0 : 70.0;
            r.amount = ordinal == 1 ? 300.0 : 700.0;
            std::int32_t recno = -1;
            f.WriteMovementRecord(r, recno, previous, kOpNew, true);
            previous = recno;
        }
        // The document is released after both lines are written and before the file is closed,
        // which ends what RegisterDocument began.
        f.ReleaseDocument(58);
        f.Done();
    }
    // Reads the supplement of an invoice from the arrivals file, opening and closing the file on
    // each call so that the check sees what is stored and not what a dialog holds. Without `found`
    // a missing record is not reported, so pass it wherever the existence of the record is itself
    // in question.
    static IntrastatRecord StoredArrival(std::int32_t invoice, bool* found = nullptr) {
        auto file = OpenIntrastatFile("A");
        IntrastatRecord r;
        ReadIntrastatRecord(*file, invoice, r);
        // Taken before CloseIS, while the result of the read still belongs to the open file.
        if (found) *found = file->Found;
        file->CloseIS();
        return r;
    }
    // Answers the EUR rate dialog of a report or the export with 25.
    static void AnswerRate() {
        // Only arms the answer, so it has to be called before the command or click that leads to
        // the rate dialog, and once for each report or export.
        testing::OnNextModalOf<TKursListekEdi>([](TKursListekEdi* d) {
            d->Kurs->ShowText("25");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
    }
    // OK on the supplement editor: true when it closed; otherwise its boxes
    // and its field are told and it is cancelled.
    static bool ClickOk(TEditIntrData* d, MessageBoxScript& script) {
        // The click is handled before mouseClick returns, so the editor's visibility right
        // afterwards tells whether its checks accepted the data.
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        if (!d->isVisible()) return true;
        for (const auto& box : script.Boxes()) ADD_FAILURE() << "box " << box.text;
        ADD_FAILURE() << "field " << d->ActiveFieldNumber();
        // An editor left open would keep its modal loop running and the test would hang. Rejecting
        // it turns refused data into an ordinary failure with the boxes and the field named.
        d->reject();
        return false;
    }
    // Report `tag` into the text file C:\OUT\<name> at 25 CZK/EUR; its text.
    static std::string ReportToFile(THlavni& window, int tag, const std::string& name) {
        // Three dialogs follow one another: the print dialog, the file name and the EUR rate. Each
        // handler arms the next one just before its own OK, and the text is read once Dispatch has
        // returned.
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        const std::string path = "C:\\OUT\\" + name;
        testing::OnNextModalOf<TTiskSestavy>([&path](TTiskSestavy* dialog) {
            // Output to a file is chosen before OK, because this choice is what makes the file
            // name dialog come up.
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([&path](TNameOfFileDlg* files) {
                files->NazevSoub->ShowText(path);
                // The rate is asked for after the file name is confirmed, so its answer is armed
                // before this click.
                AnswerRate();
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(tag);
        return testing::Joined(testing::ReportFileLines(HostPath(path)));
    }
};

// Follows one record through its life: created in 1492, given transport costs with F9, printed,
// exported, then given packing costs by 506. The order matters for the sums, since report 900 runs
// after the transport of 50 is stored but before the packing of 20 is, and its total contains the
// first only.
TEST_F(StatutoryEntriesTest, AnArrivalsSupplementIsStoredCorrectedPrintedAndExported) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    ASSERT_TRUE(GlobalSettings.intrastatRecords);
    WriteReceivedInvoice();

    // 1492: a new supplement of invoice 900, an arrival from Germany.
    bool stored = false;
    // Insert opens the editor over the list and returns when the editor has closed, so the row
    // count is read after the new supplement is stored. Escape then closes the list, which lets
    // Dispatch return.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TEditIntrData>([&](TEditIntrData* d) {
            // The number comes first because the editor looks up the documents of this invoice:
            // Doklady shows 58 below without anything being typed there.
            TypeAndEnter(d->InpCisFak, "900");
            // Index 1 is an arrival and is stored as direction 1; the dispatch test uses index 0.
            // setCurrentIndex only changes the choice, and the Return key after it leaves the
            // field as a user would.
            d->InpSmer->setCurrentIndex(1);
            QTest::keyClick(d->InpSmer, Qt::Key_Return);
            // An arrival shows the EUR labels, as its value is entered in that currency. The
            // dispatch test finds them hidden at the same point.
            EXPECT_TRUE(d->EurLabels[0]->isVisible());
            EXPECT_EQ(d->Doklady->text().toStdString(), "58");
            TypeAndEnter(d->InpZeme, "DE");
            TypeAndEnter(d->FaCena, "1000");
            TypeAndEnter(d->Dopravne, "0");
            TypeAndEnter(d->Balne, "0");
            TypeAndEnter(d->Dalsi, "0");
            TypeAndEnter(d->InpStr2, "10");
            TypeAndEnter(d->InpStr3, "DDU");
            TypeAndEnter(d->InpStr4, "3");
            TypeAndEnter(d->KodPoh, "");
            TypeAndEnter(d->InpKod, "84713000");
            EXPECT_FALSE(d->InpStr5->isEnabled()) << "no statistical sign without the code list";
            TypeAndEnter(d->InpStr8, "5");
            TypeAndEnter(d->InpStr6, "12.5");
            TypeAndEnter(d->InpStr7, "0");
            stored = ClickOk(d, script);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ListBox->model()->rowCount(), 1);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // If the program ends inside the command, the message boxes hold the reason. They are added to
    // the failure before the exception goes on, as the check at the end of the test would not be
    // reached.
    try {
        window.Dispatch(1492);
    } catch (const ProgramEnded&) {
        for (const auto& box : script.Boxes()) ADD_FAILURE() << "ended: " << box.text;
        throw;
    }
    EXPECT_TRUE(stored);
    bool found = false;
    IntrastatRecord r = StoredArrival(900, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(int{r.direction}, 1);
    EXPECT_EQ(r.state.Str(), "DE");
    EXPECT_EQ(r.commodity.Str(), "84713000");
    // Not typed by the test: the editor filled it in from the document that carries invoice 900.
    EXPECT_EQ(r.documents[0], 58);
    EXPECT_DOUBLE_EQ(r.valueEur.ToDouble(), 1000);

    // 101, F9 on the document: the transport costs of the same supplement.
    bool corrected = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TEditIntrData>([&](TEditIntrData* d) {
            // The supplement was opened from a document, so its invoice is already settled and
            // cannot be changed here. Only the transport field is touched; the remaining fields
            // must keep what 1492 stored.
            EXPECT_FALSE(d->InpCisFak->isEnabled());
            TypeAndEnter(d->Dopravne, "50");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            corrected = !d->isVisible();
        });
        // F9 works on the selected document, so the selection has to come before the key.
        list->SelectDocument(58);
        QTest::keyClick(list->ListBox, Qt::Key_F9);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_TRUE(corrected);
    EXPECT_DOUBLE_EQ(StoredArrival(900).transport.ToDouble(), 50);

    // 900 into a text file at 25 CZK/EUR: one invoice-level line of 26250.
    const std::string report = ReportToFile(window, 900, "INTRA.TXT");
    // The value and the transport are added in EUR and then converted: (1000 + 50) x 25 = 26250.
    // The supplement names a commodity code, so the document's two lines of 300 and 700 are not
    // listed apart.
    EXPECT_NE(report.find("84713000 DE DE   26250.00"), std::string::npos) << report;
    EXPECT_NE(report.find("Podklad pro hlášení přijetí (dovoz)"), std::string::npos) << report;
    EXPECT_NE(report.find("CELKEM:"), std::string::npos) << report;

    // 902: its line in Hlaseni.Txt.
    AnswerRate();
    // The rate dialog opens inside this call, so its answer must already be armed.
    window.Dispatch(902);
    // Opened in binary mode so that the CR LF line end can be compared as it was written.
    std::ifstream in(HostPath(DataDirectory + "\\Hlaseni.Txt"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is compared, so a second line would fail as well. The fields begin with the
    // month, the year, the first ten characters of the firm's id, direction "1" for an arrival and
    // the country. No item name is written here, because the code comes from the supplement and
    // not from a document line.
    EXPECT_EQ(
        text,
        "\"03\";\"2026\";\"" + ParamValues.firmId.substr(0, 10) +
            "\";\"1\";\"DE\";\"99\";\"DE\";\"10\";\"3\";\"DDU\";\"  \";\"84713000\";\"  \";\"\";\"\";\"\";\r\n");

    // 506 posted to the document list, as another window posts it: the
    // statistics of the same document, its packing costs.
    bool posted = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TEditIntrData>([&](TEditIntrData* d) {
            EXPECT_FALSE(d->InpCisFak->isEnabled());
            TypeAndEnter(d->Balne, "20");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            posted = !d->isVisible();
        });
        list->SelectDocument(58);
        // Unlike the F9 key above, a posted command is only queued and this call returns at once.
        list->PostCommand(506);
        // Runs the event loop until the editor has opened and been confirmed, for 20 seconds at
        // most. Escape sent without this wait would reach the list before the command had been
        // carried out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return posted; }, 20000));
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_TRUE(posted);
    // The record is read again from the file: the new packing costs are there, and the transport
    // from the earlier correction has survived this second rewrite.
    EXPECT_DOUBLE_EQ(StoredArrival(900).packing.ToDouble(), 20);
    EXPECT_DOUBLE_EQ(StoredArrival(900).transport.ToDouble(), 50) << "kept";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// 901: the standard report prints every sum below 1 as 1 (0.4 kg and no
// quantity in the supplementary unit), the rest rounded to whole units.
TEST_F(StatutoryEntriesTest, TheStandardIntrastatReportPrintsASumBelowOneAsOne) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    WriteReceivedInvoice();
    {  // the supplement of invoice 900 as 1492 stores it
        // Stored directly instead of through the editor, which gives the test exact control of the
        // mass and the quantity that it is about.
        auto file = OpenIntrastatFile("A");
        IntrastatRecord r;
        // The record is cleared before anything is assigned, so fields not named below have their
        // empty values in the file.
        ClearIntrastatRecord(r);
        r.key.Assign(IntrastatKey(900));
        r.direction = 1;
        r.state.Assign("DE");
        r.commodity.Assign("84713000");
        r.valueEur = 1000.0L;
        r.transport = 50.0L;
        r.nature = 10;
        r.terms.Assign("DDU");
        r.transportMode = 3;
        r.mass = 0.4L;
        r.quantity = 0.0L;
        // Ties the supplement to the document that WriteReceivedInvoice has written for the same
        // invoice.
        r.documents[0] = 58;
        StoreIntrastatRecord(*file, r);
        // Closed before the report runs, since the report reads the supplements through its own
        // access to the file.
        file->CloseIS();
    }
    const std::string report = ReportToFile(window, 901, "STANDARD.TXT");
    // The three sums are (1000 + 50) x 25 = 26250, the mass of 0.4 raised to 1 and the quantity of
    // 0 raised to 1. Plain rounding would give 0 for both of the last two.
    EXPECT_NE(report.find("84713000 DE DE      26250          1          1 10 DDU  3"),
              std::string::npos)
        << report;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A dispatch to Slovakia whose supplement names no commodity code: each line
// of the invoice's document goes to 900 and 902 with its item's Intrastat data
// entered in the card list (300, Alt+F7): the code padded with "0" to eight
// digits, the region (99 when none), two spaces for the origin, the line's
// name, and its share of the invoice value and transport costs.
TEST_F(StatutoryEntriesTest, ADispatchGoesOutLineByLineWithItsItemsCodesAndRegions) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    testing::WriteWarehouseCards("01/001", {{"100", "Sroub M6"}, {"200", "Matice M6"}});
    // The material groups of the two items keep Intrastat data.
    BusinessConfig.intrastatGroups = ItemKeyText(TextToItemKey("100", ItemKeyType())).substr(0, 2) +
                                     ":" +
                                     ItemKeyText(TextToItemKey("200", ItemKeyType())).substr(0, 2);

    // 300, Alt+F7 on each card: 100 is 73181595 of region 80, 0.25 kg a
    // piece; 200 is 73181699, two supplementary units and 0.1 kg a piece.
    const std::vector<std::vector<std::pair<const char*, const char*>>> cards = {
        {{"KodZbozi", "73181595"}, {"Koeficient", "1"}, {"Hmotnost", "0.25"}, {"Kraj", "80"}},
        {{"KodZbozi", "73181699"}, {"Koeficient", "2"}, {"Hmotnost", "0.1"}, {"Kraj", ""}}};
    // Counts the editors that really opened. Without the check for 2 below, a card whose Alt+F7
    // did nothing would show up only later, as wrong codes in the export.
    int asked = 0;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        list->SelectItem(0);
        // A handler answers one dialog, so each pass arms a new one before pressing Alt+F7. The
        // first pass edits item 100, the second moves down to item 200.
        for (int card = 0; card < 2; ++card) {
            testing::OnNextModalOf<TEditCenik_>([&, card](TEditCenik_* d) {
                ++asked;
                for (const auto& [name, text] : cards[static_cast<std::size_t>(card)]) {
                    // Chooses the input by its name in the table. Any name other than the first
                    // three falls through to Kraj, so a new column in the table needs a branch of
                    // its own here.
                    TInpStr* named = std::string(name) == "KodZbozi"     ? d->KodZbozi
                                     : std::string(name) == "Koeficient" ? d->Koeficient
                                     : std::string(name) == "Hmotnost"   ? d->Hmotnost
                                                                         : d->Kraj;
                    TypeAndEnter(named, text);
                }
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                if (d->isVisible()) {
                    for (const auto& box : script.Boxes()) ADD_FAILURE() << "box " << box.text;
                    ADD_FAILURE() << "field " << d->ActiveFieldNumber() << " kraj visible "
                                  << d->Kraj->isVisible();
                    d->reject();
                }
            });
            // Keys are meant for the active window, and the editor of the previous pass has taken
            // the activation away, so the list is made active again each time.
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            if (card == 1) QTest::keyClick(list->ListBox, Qt::Key_Down);
            QTest::keyClick(list->ListBox, Qt::Key_F7, Qt::AltModifier);
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    // Set to 0 so that a tag left by an earlier command cannot satisfy the first wait below.
    LastDispatchedTag = 0;
    PostToMainWindow(300);
    // Two waits are needed, because the command is only posted. Right after posting there is no
    // modal window yet, so the second condition alone would hold at once and the test would go on
    // before the card list had opened.
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag != 0; }, 20000));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    ASSERT_EQ(asked, 2);

    // Issued invoice over document 57: 4 x item 100 at 12.50 and 10 x item 200
    // at 20.00 at the basic rate, its total 303 with the VAT.
    const std::int32_t invoice = testing::MakeAgendaInvoice(
        7, "DL-57", {{"100", "Sroub M6", 4, 12.5}, {"200", "Matice M6", 10, 20}});
    // 1492: the dispatch's supplement, 100 CZK of transport, no commodity code.
    bool stored = false;
    // The dispatch of the invoice over document 57, whose lines are worth 4 x 12.50 = 50 and 10 x
    // 20 = 200. These two values divide the invoice total and the transport between the lines in
    // the reports below.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        testing::OnNextModalOf<TEditIntrData>([&](TEditIntrData* d) {
            TypeAndEnter(d->InpCisFak, std::to_string(invoice));
            d->InpSmer->setCurrentIndex(0);
            QTest::keyClick(d->InpSmer, Qt::Key_Return);
            EXPECT_FALSE(d->EurLabels[0]->isVisible());
            EXPECT_EQ(d->Doklady->text().toStdString(), "57");
            TypeAndEnter(d->InpZeme, "SK");
            // No invoice value is typed for a dispatch; the reports work with the invoice's own
            // total of 303.
            TypeAndEnter(d->Dopravne, "100");
            TypeAndEnter(d->Balne, "0");
            TypeAndEnter(d->Dalsi, "0");
            TypeAndEnter(d->InpStr2, "30");
            TypeAndEnter(d->InpStr3, "DDU");
            TypeAndEnter(d->InpStr4, "3");
            TypeAndEnter(d->KodPoh, "");
            // The empty code is what this test depends on: it makes the reports and the export go
            // through the document's lines and take the codes from the item data entered in 300.
            TypeAndEnter(d->InpKod, "");
            stored = ClickOk(d, script);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.Dispatch(1492);
    ASSERT_TRUE(stored);

    // 902: one line a document line, in commodity-code order.
    AnswerRate();
    // Item 100 has code 73181595 and item 200 has 73181699, so the order by code is here also the
    // order of the document's lines.
    window.Dispatch(902);
    const std::string firm =
        "\"03\";\"2026\";\"" + ParamValues.firmId.substr(0, 10) + "\";\"2\";\"SK\";";
    // A dispatch is index 0 in the editor but "2" in the file. The region is "80" where the card
    // names one and "99" for item 200, whose Kraj was left empty. As the codes come from the
    // lines, the item names are written too.
    EXPECT_EQ(
        testing::ReadFileBytes(HostPath(DataDirectory + "\\Hlaseni.Txt")),
        firm +
            "\"80\";\"  \";\"30\";\"3\";\"DDU\";\"  \";\"73181595\";\"  \";\"Sroub M6\";\"\";\"\";\r\n" +
            firm +
            "\"99\";\"  \";\"30\";\"3\";\"DDU\";\"  \";\"73181699\";\"  \";\"Matice M6\";\"\";\"\";\r\n");

    // 900: the dispatch's page, its lines' shares of the invoice's 303 with the
    // 100 of transport by their values of 50 and 200, their masses and
    // quantities in the supplementary unit.
    const std::string report = ReportToFile(window, 900, "VYVOZ.TXT");
    EXPECT_NE(report.find("Podklad pro hlášení odeslání (vývoz)"), std::string::npos) << report;
    EXPECT_NE(report.find("kód zbo. SO KP"), std::string::npos) << report;
    // Item 100 carries 50 of the 250 of the lines: (303 + 100) x 50 / 250 = 80.60. Its quantity is
    // 4 x 1 = 4.00 and its mass 4 x 0.25 = 1.00.
    EXPECT_NE(report.find("73181595 SK 80      80.60       1.00       4.00 30 DDU 03       " +
                          PadLeft(10, std::to_string(invoice)) + "         57 Sroub M6"),
              std::string::npos)
        << report;
    // Item 200 carries the other 200: 403 x 200 / 250 = 322.40, and both shares add up to 403
    // again. Its quantity is 10 x 2 = 20.00 and the mass is counted from that quantity, 20 x 0.1 =
    // 2.00.
    EXPECT_NE(report.find("73181699 SK 99     322.40       2.00      20.00 30 DDU 03       " +
                          PadLeft(10, std::to_string(invoice)) + "         57 Matice M6"),
              std::string::npos)
        << report;

    // 901: one line a combination, its sums in whole units, the region in
    // place of the origin.
    const std::string standard = ReportToFile(window, 901, "STANDARD.TXT");
    // The same sums in whole units: 80.60 becomes 81, while 322.40 in the next check becomes 322.
    EXPECT_NE(standard.find("73181595 SK 80         81          1          4 30 DDU  3"),
              std::string::npos)
        << standard;
    EXPECT_NE(standard.find("73181699 SK 99        322          2         20 30 DDU  3"),
              std::string::npos)
        << standard;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// Needs three things in place before the print: a printer assigned to the document kind, the
// excise setting read at Start, and an excise item record that gives the volume of the sold goods.
TEST_F(StatutoryEntriesTest, APrintedInvoiceWithADieselLineStatesItsDuty) {
    std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
    printers << DocumentKindName(4) << "=" << PdfPrinterName() << ",0\r\n";
    // Closed explicitly, as the stream would otherwise stay open to the end of the test and its
    // text might not be on the disk when the program reads the file.
    printers.close();
    ResetPrintStation();
    WriteMovementType(61, "Prodej", 4);
    THlavni window;
    Start(window);
    ASSERT_TRUE(GlobalSettings.exciseProofOn);
    testing::MakeAgendaInvoice();
    {
        TExciseItemFile file;
        ExciseItemRecord r{};
        // The record is stored under warehouse 1001 with an empty item number, not under a
        // numbered item such as the 100 of the next test.
        r.key.Assign(ExciseItemKey(1001, EmptyItemKey()));
        r.warehouse = 1001;
        r.type = 9;
        r.volume = 1.0;
        r.flags = 1;
        // The whole file is locked around the single write and unlocked straight after it, so the
        // lock is gone before the invoice is printed.
        file.LockWhole();
        file.InsertOrUpdate(&r);
        file.UnlockWhole();
    }
    const std::string pdf = File("faktura.pdf");
    SelectPdfPrinter(pdf);
    MessageBoxScript script;
    // F3 prints from the list. Closing the list afterwards ends its modal loop, without which the
    // trigger below would not return.
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        QTest::keyClick(list, Qt::Key_F3);  // 204
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The -layout option keeps the words of a printed line together, so a whole sentence can be
    // searched for, and the UTF-8 output matches the Czech text in this source.
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    EXPECT_NE(text.find("V ceně zboží je obsažena spotřební daň."), std::string::npos) << text;
    // The total is 43.80 = 4 x 10.95: four litres, with a volume of 1.0 in the item's record.
    EXPECT_NE(text.find("Nafta motorová, kód nomenklatury 27102011, 10.95 Kč/l, celkem 43.80 Kč."),
              std::string::npos)
        << text;
}

TEST_F(StatutoryEntriesTest, TheCardListMarksTheExciseItemsOfItsWarehouse) {
    THlavni window;
    Start(window);
    ASSERT_TRUE(GlobalSettings.exciseProofOn);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    testing::WriteWarehouseCards("01/001", {{"100", "Nafta"}, {"200", "Sroub"}});
    // Only item 100 gets a record, so item 200 serves as the counterexample without a mark.
    testing::StoreExciseItem(1001, TextToItemKey("100", ItemKeyType()),
                             testing::ExciseItem(9, 1.0));
    std::vector<std::string> lines;
    bool openWhileShown = false;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        // Read while the list is on the screen, to be compared with the state after it has closed.
        // The item texts are collected here as well, since the list is gone once the command has
        // finished.
        openWhileShown = ExciseItemsOpen();
        for (std::int32_t i = 0; i < list->ItemCount(); ++i) {
            std::string line;
            list->GetItemText(i, line);
            lines.push_back(line);
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    LastDispatchedTag = 0;
    PostToMainWindow(300);
    // When the command is not dispatched in time, the message names the class of the modal window
    // that is open, which is the likely reason for the delay.
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag != 0; }, 20000))
        << (QApplication::activeModalWidget()
                ? QApplication::activeModalWidget()->metaObject()->className()
                : "none");
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(ExciseItemsOpen()) << "closed with the card list";
    // Item 100 (Nafta) comes first in number and in name order alike.
    ASSERT_EQ(lines.size(), 2u);
    // The mark takes the first character of the row, and a row without one has a space there, so
    // the columns stay aligned.
    EXPECT_EQ(lines[0][0], '*') << lines[0];
    EXPECT_EQ(lines[1][0], ' ') << lines[1];
}

// Checks that the dialog builds the file name from the folder, the chosen day and the firm's tax
// number, and that the file is then written under exactly that name.
TEST_F(StatutoryEntriesTest, HlaseniOroAsksForTheFolderAndTheDayAndWritesTheFile) {
    THlavni window;
    Start(window);
    ParamValues.firmTaxNumber = "CZ12345678";
    SiteCode = "206";  // the item is the spirits sellers'
    // The menu was set up during Start, when the site code was not yet 206, so its visibility has
    // to be worked out again before the action is triggered.
    window.UpdateMenuVisibility();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    const std::string folder = File("ORO");
    std::filesystem::create_directories(folder);
    testing::OnNextModalOf<TOroDialog>([&](TOroDialog* d) {
        d->Folder->setText(QString::fromStdString(folder));
        d->Calendar->setSelectedDate(QDate(2026, 3, 5));
        // Compared before OK is clicked, so the name must follow the changes of folder and day at
        // once. The space before the first underscore belongs to the name.
        EXPECT_EQ(d->VystSoubor->text().toStdString(),
                  folder + "/CZL002 _2026-03-05_CZ12345678.XML");
        QTest::mouseClick(d->OK, Qt::LeftButton);
    });
    MessageBoxScript script;
    window.MenuAction("MHlaseniORO")->trigger();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::string file = folder + "/CZL002 _2026-03-05_CZ12345678.XML";
    ASSERT_TRUE(std::filesystem::exists(file));
    // With --noout xmllint does not print the document, so nothing is expected for well-formed
    // XML. This does not check the content against a schema.
    EXPECT_EQ(testing::ProgramOutput({"xmllint", "--noout", file}), "");
}

}  // namespace
}  // namespace kavlen
