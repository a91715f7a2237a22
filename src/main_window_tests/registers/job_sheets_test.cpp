// The job sheets through the real main window: a sheet entered in 149 with
// its parts and work, the editor's checks, the business terms, the invoiced
// mark, and a sale (101) made from the sheet in the document header's
// job-sheet step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "agendas/job_sheets/job_sheet_lists.h"
#include "agendas/job_sheets/job_sheet_print.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "agendas/job_sheets/vehicles.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "main_window_tests/support/stock_receipt_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/stock_card_file.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/job_sheets/job_sheet_windows.h"
#include "windows/agendas/job_sheets/vehicle_windows.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
// Plays a user's work with job sheets and the vehicle register against a small firm written to
// disk. JobSheetEntriesTest builds that firm, opens the main window and can enter sheet 1 with
// three lines, which its tests then check, sell or print; VehicleEntriesTest builds on it with a
// sheet and one registered vehicle. Dialogs are worked by handlers registered before the action
// that opens them, nested as deep as the windows are. Results are collected in those handlers or
// read from the files after the command has returned, and the message boxes of a whole test gather
// in one script.
class TStockCardFile;
extern std::unique_ptr<TStockCardFile> CardFile;
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
bool OpenCardFile(std::string_view warehouse);
std::string PartnerDefinitionName();

namespace {

// Clears the field, types the text and leaves with Return, so the field's check runs as part of
// the call. A test that must look at the field before it is left types directly instead. A null
// field ends only this helper; the calling handler goes on.
void Type(TInpStr* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

std::string Item100() {
    return TextToItemKey("100", ItemKeyType());
}

// Points the program-wide folders and the period at the test firm, March 2026. DataDirectory
// carries no trailing backslash while the other two do, so a path built from it must add its own.
void StandOnTheFirm() {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    testing::SetPeriod(3, 2026);
}

// Adds to the register files that SetUp writes, so those have to exist before the first call.
void AppendPartner(int number, const std::string& name) {
    partner_test::AppendRaw({{"CIF", std::to_string(number)}, {"ZNAZ", name}});
}

// 26 is the two-digit year of the test period. The record is read afresh on each call, so a check
// after a command sees the stored state.
JobSheetRecord ReadSheet(int number) {
    return testing::StoredSheet(26, number);
}

// The message script is a member and therefore exists before SetUp runs. Its box list grows
// through the whole test, which is why the tests compare positions and totals counted from the
// start.
class JobSheetEntriesTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        // Code and characteristic of the two movement types. The records are written as raw images
        // one after another, so the file's layout is that of MovementTypeRecord.
        for (const auto& [code, characteristic] : {std::pair{10, 1}, std::pair{61, 4}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint16_t>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<std::uint16_t>(characteristic);
            // Only type 61, the one used for the sale, names a partner in its header.
            if (characteristic == 4) r.headerMask = kHeaderPartner;
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        // The stream would otherwise keep its buffer until the end of SetUp, and code reading the
        // file before that could find it incomplete.
        out.close();
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        // The definition gives the record length in words, hence the factor of two for bytes. The
        // starting file is one record of zeros whose first two bytes are 0xFF; the partner is then
        // added to it.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        StandOnTheFirm();
        AppendPartner(5, "Pet");
        GlobalSettings.jobSheets = true;
    }
    // The window is destroyed before the lists and files it works with are closed, and the base
    // fixture comes last. What is closed here is program-wide and not owned by the fixture, so it
    // would otherwise be carried into the next test of the same process.
    void TearDown() override {
        window_.reset();
        CloseJobSheetLines();
        CloseJobSheetList();
        CloseVehicleList();
        CloseCardFile();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        GlobalSettings.jobSheets = false;
        ConfigTest::TearDown();
    }
    // Folders, period and the job-sheet switch are set again after the first paint, so that the
    // test's values hold whatever the window's start has loaded. The register is opened only then,
    // with the folders in place. A test changes such settings after this call, not before.
    THlavni& Start() {
        StandOnTheFirm();
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        StandOnTheFirm();
        partner_calls::OpenRegister();
        GlobalSettings.jobSheets = true;  // [Global] ZAKAZLISTY
        return *window_;
    }
    void PostReceiptOfItem100() { testing::PostReceiptOfItem100(); }
    // 149: a new sheet of customer 5 typed into the editor, then its parts
    // and work (three lines of item 100) through "Prá&ce, ND".
    void EnterSheetWithThreeLines() {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
            testing::OnNextModalOf<TZakListEdi>([](TZakListEdi* d) {
                // The offered number is left as it is, so the sheet becomes number 1; the tests
                // read it back under that number.
                EXPECT_EQ(d->Cislo->text().trimmed(), QStringLiteral("1"))
                    << "the first number offered";
                Type(d->Objednavatel, "5");
                Type(d->Spz, "1A2 3456");
                // The estimate of 1000 returns later: the excess is measured against it and the
                // printed sheet shows it.
                Type(d->Cena, "1000");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            ASSERT_EQ(list->GetCollection()->Count(), 1);
            int entered = 0;
            // One handler serves all three lines. The counter picks the quantity, giving 2, 1 and
            // 3 in that order; at a price of 100 the lines come to 200 + 100 + 300 = 600.
            std::function<void(TPolZakListEdi*)> enter = [&](TPolZakListEdi* d) {
                static const char* quantities[] = {"2", "1", "3"};
                Type(d->Sklad, "1001");
                Type(d->Polozka, "100");
                Type(d->Mnozstvi, quantities[entered]);
                Type(d->ProdCena, "100");
                ++entered;
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            };
            testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* lines) {
                for (int i = 0; i < 3; ++i) {
                    // A registration covers one dialog only, so it is repeated before each Insert.
                    testing::OnNextModalOf<TPolZakListEdi>(enter);
                    QTest::keyClick(lines->ListBox, Qt::Key_Insert);
                }
                EXPECT_EQ(lines->GetCollection()->Count(), 3);
                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            // The lines window opens and closes within this command. The Escape that follows
            // closes the sheet list and lets the posted command 149 finish.
            list->HandleCommand(kCmJobSheetLines);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(149);
    }
    std::unique_ptr<THlavni> window_;
    MessageBoxScript script_;
};

TEST_F(JobSheetEntriesTest, ASheetEnteredIn149AndItsEditorChecks) {
    Start();
    PostReceiptOfItem100();
    EnterSheetWithThreeLines();
    // A plain entry should raise no message at all; each box found becomes a failure with its own
    // text.
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    {
        const JobSheetRecord r = ReadSheet(1);
        EXPECT_EQ(static_cast<int>(r.customer), 5);
        EXPECT_EQ(static_cast<int>(r.flags), int{kJobSheetActive})
            << "stored without the edit mark";
        // The chain starts from the sheet's record and is read from index 0, so Read(2) is the
        // third line entered, with quantity 3.
        JobSheetChain parts(26, r, kPartsAndWork);
        ASSERT_EQ(parts.Count(), 3);
        EXPECT_EQ(static_cast<double>(parts.Read(2).quantity), 3);
        EXPECT_EQ(static_cast<int>(parts.Read(0).vatRate), 2) << "the rate of the item's card";
    }
    // Removed so that the business terms command further down meets the case of a missing file.
    DeleteFile(BusinessTermsFileName());

    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        // A number in use is refused; an unknown customer opens the new
        // partner's editor, whose Cancel keeps the focus in the field.
        testing::OnNextModalOf<TZakListEdi>([&](TZakListEdi* d) {
            EXPECT_EQ(d->Cislo->text().trimmed(), QStringLiteral("2"));
            // Sheet 1 exists, so Return must leave the focus here. The message this raises is the
            // first of the test, which is why box 0 is checked after the editor has closed.
            Type(d->Cislo, "1");
            EXPECT_TRUE(d->Cislo->hasFocus());
            Type(d->Cislo, "2");
            bool partnerEditor = false;
            testing::OnNextModal([&](QWidget* partner) {
                partnerEditor = true;
                QTest::keyClick(partner, Qt::Key_Escape);
            });
            // Only partner 5 is in the register, so 77 leads to the partner editor. Its handler
            // cancels and sets the flag, which shows that the editor really opened.
            Type(d->Objednavatel, "77");
            EXPECT_TRUE(partnerEditor);
            EXPECT_TRUE(d->isVisible()) << "the field refused";
            EXPECT_EQ(d->Objednavatel->text().trimmed(), QStringLiteral("77"));
            // Cancel stores nothing, so sheet 1 stays the only one and row 0 below is certain to
            // be it.
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        ASSERT_GE(script_.Boxes().size(), 1u);
        EXPECT_NE(script_.Boxes()[0].text.find("Tato zak"), std::string::npos)
            << script_.Boxes()[0].text;

        // The editor of the stored sheet shows the total and the excess.
        testing::OnNextModalOf<TZakListEdi>([](TZakListEdi* d) {
            // The number identifies a stored sheet and is therefore locked once the sheet exists.
            EXPECT_FALSE(d->Cislo->isEnabled());
            EXPECT_TRUE(d->Provedeno->text().startsWith(ScreenToQString("Provedené práce+ND"_win)))
                << d->Provedeno->text().toStdString();
            // Lines worth 600 would need a tax rate above 66 per cent to reach the estimate of
            // 1000, so the excess field holds its eight blanks.
            EXPECT_EQ(d->Procento->text().toStdString(), std::string(8, ' '))
                << "600 with VAT stays below 1000";
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_Return);

        // 207 without KVO040.TXT opens an empty memo and creates the file.
        testing::OnNextModalOf<TDialogSet>([](TDialogSet* memo) {
            auto* text = memo->findChild<TdvrMemo*>(QStringLiteral("Memo"));
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->toPlainText().isEmpty());
            text->setPlainText(QStringLiteral("Platba hotove\nZaruka 6 mesicu"));
            memo->close();
        });
        list->HandleCommand(kCmBusinessTerms);
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    // Closing the memo was enough to store the text, and its line break separates two entries when
    // read back.
    EXPECT_EQ(ReadBusinessTerms(), (std::vector<std::string>{"Platba hotove", "Zaruka 6 mesicu"}));
    // The stored sheet was opened and cancelled; no edit mark may be left on it.
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags), static_cast<int>(kJobSheetActive));
}

// The excess is the part above the estimate in relation to the estimate: (1250 - 1000) / 1000
// gives 25.00 %. Below the estimate, and with an estimate of 0, where no ratio exists, the result
// is eight blanks.
TEST(JobSheetExcess, PercentageOverTheEstimate) {
    EXPECT_EQ(TZakListEdi::ExcessText(1250, 1000), "25.00 %");
    EXPECT_EQ(TZakListEdi::ExcessText(900, 1000), std::string(8, ' '));
    EXPECT_EQ(TZakListEdi::ExcessText(900, 0), std::string(8, ' '));
}

// The end to end road: the sheet of 149 becomes a sale in 101 through the
// header's "&Zakáz.list"; the sheet is invoiced and let go; 209 clears the
// mark, and an invoiced sheet's lines cannot be added to or deleted.
TEST_F(JobSheetEntriesTest, ASaleMadeFromTheSheetTakesItsLinesAndInvoicesIt) {
    Start();
    SingleEntryBookkeeping = true;  // the firm has no posting bindings
    PostReceiptOfItem100();
    EnterSheetWithThreeLines();
    // Joins the bytes of the sheet file and the line file, so one comparison shows whether either
    // has changed, marks on the sheet included.
    const auto files = [] {
        return testing::ReadFileBytes(HostPath(JobSheetFileName(26))) + "|" +
               testing::ReadFileBytes(HostPath(JobSheetLineFileName(26)));
    };
    const std::string before = files();

    // The step cancelled, then the header: nothing held, nothing written.
    auto header = [&](TPoriVetaA* d, bool ok) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        testing::TypeAndReturn(d->dDoklad, "3");
        testing::TypeAndReturn(d->dSklad, "1001");
        testing::TypeAndReturn(d->dDP, "61");
        testing::TypeAndReturn(d->InpStr2, "5");
        testing::TypeAndReturn(d->InpStr7, "1503");
        // The button's caption depends on the header; after the fields above it must offer the
        // job-sheet step.
        EXPECT_EQ(d->ObjednBut->text(), ScreenToQString("&Zakáz.list"_win));
        testing::OnNextModal([ok](QWidget* chooser) {
            EXPECT_EQ(chooser->objectName(), QStringLiteral("TCisZakEdi"));
            auto* number = chooser->findChild<TInpStr*>(QStringLiteral("CisloZakazky"));
            ASSERT_NE(number, nullptr);
            number->setFocus();
            testing::TypeScreenText(number, "1");
            // This d is the chooser and hides the header dialog of the same name, so the button
            // pressed below belongs to the chooser.
            auto* d = dynamic_cast<TEditDialog*>(chooser);
            ASSERT_NE(d, nullptr);
            if (ok)
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            else
                QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(d->ObjednBut, Qt::LeftButton);
    };
    // 101, Insert in the month's list (document 1 is there already).
    bool linesShown = false;
    // Runs command 101 once, with the chooser either confirmed or cancelled. Only the confirmed
    // run expects a lines window, so only then is a handler registered for it; one left over would
    // seize a later window. On the cancelled run the header stays open and is closed with Escape.
    auto run101 = [&](bool ok) {
        testing::OnNextModal([&, ok](QWidget* modal) {
            auto* list = dynamic_cast<TDialogVetyA*>(modal);
            ASSERT_NE(list, nullptr) << modal->metaObject()->className();
            testing::OnNextModalOf<TPoriVetaA>([&, ok](TPoriVetaA* d) {
                if (ok) {
                    testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                        linesShown = true;
                        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                    });
                }
                header(d, ok);
                if (!ok) QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            // The lines window may appear only after the Insert key has been handled. Without the
            // wait, Escape could close the month's list too early.
            if (ok) (void)QTest::qWaitFor([&] { return linesShown; }, 10000);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
    };
    // The cancelled run comes first: unchanged files prove that the step left no hold on the
    // sheet, and the second run can then use the same sheet and document number.
    run101(false);
    EXPECT_EQ(files(), before) << "both files byte-identical";
    // Remembers how many boxes there were, so the loop below judges only those of the confirmed
    // run.
    const std::size_t seen = script_.Boxes().size();
    run101(true);
    EXPECT_TRUE(linesShown) << "the generated lines open";
    // The test firm has no material groups: each line says so and is posted.
    for (std::size_t i = seen; i < script_.Boxes().size(); ++i)
        if (script_.Boxes()[i].text.find("skupina") == std::string::npos)
            ADD_FAILURE() << script_.Boxes()[i].text;

    // Three posted lines of document 3 in the month's file.
    std::string bytes;
    ASSERT_EQ(
        ReadWholeFile(
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter), bytes),
        0);
    std::vector<double> quantities;
    // Steps through the file one whole record at a time; the condition stops before a shorter
    // remainder. Copying into a local record avoids reading it at an unaligned address.
    for (std::size_t at = 0; at + sizeof(DocumentRecord) <= bytes.size();
         at += sizeof(DocumentRecord)) {
        DocumentRecord r{};
        std::memcpy(&r, bytes.data() + at, sizeof r);
        // The receipt posted earlier lies in the same file, so the lines are picked by document
        // number and type as well as by the movement flag.
        if ((r.flags & kDocMovement) && r.number == 3 && r.movementType == 61)
            quantities.push_back(r.quantity.ToDouble());
    }
    // The order counts too: the lines are posted as they were entered on the sheet.
    EXPECT_EQ(quantities, (std::vector<double>{2, 1, 3}));
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags),
              static_cast<int>(kJobSheetActive | kJobSheetInvoiced))
        << "invoiced and let go";

    // 149: the lines of the invoiced sheet offer no new or delete; 209
    // clears the mark at once.
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        std::string line;
        list->GetCollection()->GetText(0, line);
        // The list shows the invoiced mark in the first character of the line: the character 5
        // while it is set, a blank once it is cleared.
        EXPECT_EQ(line[0], '\x05');
        testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* lines) {
            // The collection reports which commands are off for a row. Asking it directly checks
            // the rule without trying to add or delete a line.
            CommandSet off;
            lines->GetCollection()->DisabledCommands(0, off);
            EXPECT_TRUE(off.Contains(kCmNew));
            EXPECT_TRUE(off.Contains(kCmDelete));
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        list->HandleCommand(kCmJobSheetLines);
        list->SelectItem(0);
        list->HandleCommand(kCmClearInvoiced);
        // The text is fetched again while the list is still open, so the mark must have gone with
        // the command and not with the closing of the window.
        list->GetCollection()->GetText(0, line);
        EXPECT_EQ(line[0], ' ');
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags), static_cast<int>(kJobSheetActive));
}

// 204: the sheet on the PDF printer of document kind 4, one page, the
// sheet let go afterwards.
TEST_F(JobSheetEntriesTest, TheSheetPrintsOnThePdfPrinterOfKind4) {
    Start();
    PostReceiptOfItem100();
    EnterSheetWithThreeLines();
    {
        // The inner block closes the file before the print station is reset, so the assignment of
        // kind 4 is complete on disk when it is needed.
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        printers << DocumentKindName(4) << "=" << PdfPrinterName() << ",0\r\n";
    }
    ResetPrintStation();
    const std::string pdf = HostPath(DataDirectory + "\\SHEET.PDF");
    std::string printed;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        // The target file is chosen before the print command, which then has a place to write to
        // without asking.
        SelectPdfPrinter(pdf);
        list->SelectItem(0);
        list->HandleCommand(kCmJobSheetPrint);
        // The PDF is turned into text right after the command. If no file was made the text stays
        // empty, and the checks below fail with a readable result.
        printed = std::filesystem::exists(pdf)
                      ? testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"})
                      : std::string();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    EXPECT_NE(printed.find("Zakázkový list č."), std::string::npos) << printed;
    EXPECT_NE(printed.find("Objednavatel:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Rezerva      -"), std::string::npos) << printed;
    EXPECT_NE(printed.find("1000.00 Kč"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Technik:"), std::string::npos) << printed;
    // pdftotext ends each page with a form feed, so the first and the last being the same one
    // means a single page. The text checks above rule out an empty output, where the two would
    // also agree.
    EXPECT_EQ(printed.find('\f'), printed.rfind('\f')) << "one page";
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags), static_cast<int>(kJobSheetActive))
        << "let go after the print";
}

// 204 on port LPT1 (the station's port table maps it to a file): the page
// as text lines in the printer's code page, a vertical offset of 3 and five lines of business terms
// placing the footer rows, the form feed after the page's last row.
TEST_F(JobSheetEntriesTest, TheSheetPrintsOnPortLpt1AsTextLines) {
    Start();
    PostReceiptOfItem100();
    EnterSheetWithThreeLines();
    // The temporary stream is destroyed at the end of the statement, which closes the file at
    // once; the two files written the same way below depend on this as well.
    std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
        << DocumentKindName(4) << "=LPT1,0\r\n";
    std::filesystem::create_directories(File("config/kavlen"));
    std::ofstream(File("config/kavlen/station.ini"), std::ios::binary)
        << "[Ports]\nLPT1=" << File("lpt1.prn") << "\n";
    // Directs the station's settings to the folder just written. It is set before the print
    // station is reset and removed after printing, since the environment belongs to the whole
    // process.
    setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
    ResetPrintStation();
    std::ofstream(File("FIRMA/KVO040.TXT"), std::ios::binary) << "t1\r\nt2\r\nt3\r\nt4\r\nt5\r\n";
    // The vertical offset gives three empty lines at the top and shortens the page by as many
    // rows.
    Ks3ParConfig.topMargin = 3;
    int pageLength = 0;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        list->SelectItem(0);
        list->HandleCommand(kCmJobSheetPrint);
        // Taken directly after printing, while the list is still open, so the expected rows follow
        // the page length actually in force.
        pageLength = PageLength;
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    // Closes the port's output so that the file is complete before it is read.
    ClosePrintOutput();
    unsetenv("XDG_CONFIG_HOME");
    const std::string bytes = testing::ReadFileBytes(File("lpt1.prn"));
    ASSERT_FALSE(bytes.empty()) << "nothing on the port";
    // The first form feed is also the last byte, which excludes a second page as well as text
    // after the feed.
    EXPECT_EQ(bytes.find('\f'), bytes.size() - 1) << "one page, the form feed last";
    // The text of each line without the printer's control codes (ESC and
    // its letter, the width switches).
    std::vector<std::string> rows;
    std::size_t start = 0;
    // Only text ended by CR LF counts as a row, so the closing form feed adds none.
    for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
        std::string text;
        for (std::size_t i = start; i < at; ++i) {
            // Drops ESC with the one byte after it and other bytes below 0x20. The unsigned
            // comparison matters: letters above 0x7F are negative where char is signed and would
            // be lost.
            if (bytes[i] == '\x1b')
                ++i;
            else if (static_cast<unsigned char>(bytes[i]) >= 0x20)
                text += bytes[i];
        }
        rows.push_back(text);
    }
    // P is the number of rows, T that of the terms, L the last row above the footer. With a page
    // length of 72, P is 69 and L is 69 - 5 - 6 = 58: rule in row 59, price in 60, a blank 61,
    // terms in 62 to 66, rule in 67 and signatures in 68.
    const int P = std::min(pageLength - 3, 72), T = 5, L = P - T - 6;
    ASSERT_EQ(static_cast<int>(rows.size()), 3 + P)
        << "the offset's empty lines and the page's rows";
    // Row r of the page is port line 3 + r.
    const auto row = [&](int r) { return rows.at(static_cast<std::size_t>(3 + r - 1)); };
    const auto has = [&](int r, const std::string& text) {
        return row(r).find(text) != std::string::npos;
    };
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(rows.at(static_cast<std::size_t>(r - 1)).find_first_not_of(' '),
                  std::string::npos)
            << r;
    EXPECT_TRUE(has(1, "Zakazkovy list c."))
        << "the port's set-up prints without accents: " << row(1);
    EXPECT_TRUE(has(L + 1, std::string(78, '-'))) << "the rule below the equipment box";
    // The search stops before the accented letter of the currency, whose form depends on the
    // port's set-up.
    EXPECT_TRUE(has(L + 2, "1000.00 K")) << row(L + 2);
    EXPECT_EQ(row(L + 3).find_first_not_of(' '), std::string::npos) << row(L + 3);
    for (int i = 0; i < T; ++i)
        EXPECT_TRUE(has(L + 4 + i, "t" + std::to_string(i + 1))) << row(L + 4 + i);
    EXPECT_TRUE(has(L + T + 4, std::string(78, '-')));
    EXPECT_TRUE(has(L + T + 5, "Technik:")) << row(L + T + 5);
    EXPECT_TRUE(has(L + T + 5, "Objednavatel:")) << row(L + T + 5);
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags), static_cast<int>(kJobSheetActive))
        << "let go after the print";
}

// Runs `act` once the active modal window is the one of that object name:
// the register and the repair list are both command list boxes, so their
// type alone cannot tell them apart.
void OnNextModalNamed(const char* name, std::function<void(TListBoxDialog*)> act) {
    // The function holds the pointer to itself so that it can schedule itself again. That cycle
    // would keep it alive for good, and it is broken when the window is found.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, act = std::move(act), poll]() mutable {
        auto* w = dynamic_cast<TListBoxDialog*>(QApplication::activeModalWidget());
        if (w && w->isVisible() && w->objectName() == QLatin1String(name)) {
            // The action is moved to a local first. Each timer runs its own copy of the function,
            // so clearing the stored one ends the cycle without destroying the code being
            // executed.
            auto run = std::move(act);
            *poll = nullptr;
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
            run(w);
        } else {
            // Not the right window yet: look again in 5 ms. The copy handed to the timer still has
            // its action, as that is moved out only on success.
            QTimer::singleShot(5, *poll);
        }
    };
    // The first look waits for the event loop, so the call returns at once and has to come before
    // the action that opens the window.
    QTimer::singleShot(0, *poll);
}

// Adds the vehicle register to the job-sheet firm. The site code is program-wide and one test sets
// it, so it is cleared before the common clean-up.
class VehicleEntriesTest : public JobSheetEntriesTest {
protected:
    void TearDown() override {
        SiteCode.clear();
        JobSheetEntriesTest::TearDown();
    }
    // 149: a sheet of customer 5 for the plate "1A2 3456", then 210 with
    // that vehicle entered (an unknown firm refused first); `more` works
    // in the register afterwards.
    void EnterSheetAndVehicle(const std::function<void(TListBoxDialog*)>& more) {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* sheets) {
            testing::OnNextModalOf<TZakListEdi>([](TZakListEdi* d) {
                Type(d->Objednavatel, "5");
                Type(d->Spz, "1A2 3456");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(sheets->ListBox, Qt::Key_Insert);
            OnNextModalNamed("TVozidlaDlg", [&](TListBoxDialog* vehicles) {
                testing::OnNextModalOf<TEdiVozidlo>([](TEdiVozidlo* d) {
                    // Only partner 5 exists, so 9 is refused with one message. Tests that use this
                    // helper therefore start with that box in their script and have to count it.
                    Type(d->Firma, "9");
                    EXPECT_TRUE(d->Firma->hasFocus()) << "an unknown firm is refused";
                    Type(d->Firma, "5");
                    Type(d->Spz, "1A2 3456");
                    Type(d->Podvozek, "TMBJ123");
                    Type(d->Motor, "M-77");
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(vehicles->ListBox, Qt::Key_Insert);
                EXPECT_EQ(vehicles->GetCollection()->Count(), 1);
                // The callback is optional; tests that need only the data pass nullptr.
                if (more) more(vehicles);
                QTest::keyClick(vehicles->ListBox, Qt::Key_Escape);
            });
            sheets->HandleCommand(kCmVehicles);
            QTest::keyClick(sheets->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(149);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : script_.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

// 210 from the sheets: a vehicle entered, a second one of the same key
// refused, the register printed, and the vehicle's repair list.
TEST_F(VehicleEntriesTest, TheRegisterFrom149EntersChecksPrintsAndListsTheRepairs) {
    Start();
    // Static, so that the handlers without captures can write to them. The start value of -1 tells
    // a list that never opened from one that is empty.
    static std::int32_t repairs = -1;
    static std::string repairLine, repairTitle;
    EnterSheetAndVehicle([&](TListBoxDialog* vehicles) {
        testing::OnNextModalOf<TEdiVozidlo>([](TEdiVozidlo* d) {
            Type(d->Firma, "5");
            // Without blanks and in capitals both plates read 1A23456, so this is the vehicle
            // already entered for the same firm.
            Type(d->Spz, "1a23456");
            EXPECT_TRUE(d->Spz->hasFocus()) << "the same key: blanks and case do not count";
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(vehicles->ListBox, Qt::Key_Insert);
        EXPECT_EQ(vehicles->GetCollection()->Count(), 1);

        // The redirection applies to the next report and so has to precede the print command.
        testing::NextReportToFile("C:\\OUT\\VOZIDLA.TXT");
        vehicles->HandleCommand(kCmVehicleRegisterPrint);

        OnNextModalNamed("TZakListyStDlg", [](TListBoxDialog* list) {
            repairs = list->GetCollection()->Count();
            if (repairs > 0) list->GetCollection()->GetText(0, repairLine);
            repairTitle = list->windowTitle().toStdString();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        vehicles->SelectItem(0);
        vehicles->HandleCommand(kCmVehicleRepairs);
    });
    const std::vector<std::string> boxes = BoxTexts();
    // One box comes from the helper's unknown firm and one from the repeated plate; printing and
    // the repair list add none.
    ASSERT_EQ(boxes.size(), 2u) << testing::Joined(boxes);
    EXPECT_EQ(boxes[0], FileToScreen("Neznámá firma."_kam));
    EXPECT_EQ(boxes[1], FileToScreen("Toto vozidli již existuje v číselníku."_kam));

    const std::string printed = testing::Joined(testing::TextFileLines("C:\\OUT\\VOZIDLA.TXT"));
    EXPECT_NE(printed.find("Opis číselníku vozidel"), std::string::npos) << printed;
    EXPECT_NE(printed.find("TMBJ123"), std::string::npos) << printed;
    EXPECT_NE(printed.find("M-77"), std::string::npos) << printed;
    EXPECT_NE(printed.find("5 Pet"), std::string::npos) << "the customer's footer\n" << printed;

    EXPECT_EQ(repairTitle, "Opravy stroje");
    EXPECT_EQ(repairs, 1);
    // The sheet number is right-aligned in ten characters: nine blanks and 1.
    EXPECT_EQ(repairLine.substr(0, 10), std::string(9, ' ') + "1") << repairLine;
    // The line ends with the date of acceptance in eight characters. It is compared with the
    // stored sheet, so the check does not depend on a fixed day.
    EXPECT_EQ(repairLine.substr(repairLine.size() - 8), DateNumToShortText(ReadSheet(1).accepted));
}

// 149 after 210: the plate of a registered vehicle of the customer fills
// chassis and engine, whatever its case and blanks; an unknown plate is
// taken as typed.
TEST_F(VehicleEntriesTest, ARegisteredPlateFillsChassisAndEngineInTheSheetEditor) {
    Start();
    EnterSheetAndVehicle(nullptr);
    static QString chassis, engine, unknownChassis;
    static bool unknownTaken = false;
    testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* sheets) {
        testing::OnNextModalOf<TZakListEdi>([](TZakListEdi* d) {
            // The customer goes in first, because the plate is looked up among that customer's
            // vehicles.
            Type(d->Objednavatel, "5");
            // Enter over driver and dates to the plate, as a user goes.
            for (int i = 0; i < 3 && !d->Spz->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_TRUE(d->Spz->hasFocus());
            testing::TypeScreenText(d->Spz, "1a2 3456");
            QTest::keyClick(d->Spz, Qt::Key_Return);
            chassis = d->Podvozek->text().trimmed();
            engine = d->Motor->text().trimmed();
            // Emptied before going back with the Up key, so that a chassis number found after the
            // second plate could only come from a new look-up.
            d->Podvozek->clear();
            QTest::keyClick(d->Podvozek, Qt::Key_Up);
            ASSERT_TRUE(d->Spz->hasFocus());
            d->Spz->clear();
            testing::TypeScreenText(d->Spz, "9Z9 9999");
            QTest::keyClick(d->Spz, Qt::Key_Return);
            // Focus moving on is the sign that the plate was accepted; a refused field would have
            // kept it.
            unknownTaken = !d->Spz->hasFocus();
            unknownChassis = d->Podvozek->text().trimmed();
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(sheets->ListBox, Qt::Key_Insert);
        QTest::keyClick(sheets->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(149);
    EXPECT_EQ(chassis, QStringLiteral("TMBJ123"));
    EXPECT_EQ(engine, QStringLiteral("M-77"));
    EXPECT_TRUE(unknownTaken);
    EXPECT_EQ(unknownChassis, QString()) << "nothing filled for an unknown plate";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{FileToScreen("Neznámá firma."_kam)}))
        << "only 210's refusal";
}

// 1491: the register's variant opens a vehicle's repairs on one click.
TEST_F(VehicleEntriesTest, JobsByVehicleOpenTheRepairsOnASingleClick) {
    Start();
    EnterSheetAndVehicle(nullptr);
    static bool opened = false;
    static std::int32_t repairs = -1;
    // A static is initialised once per process, so a repeated run of this test would otherwise
    // start with the flag already true.
    opened = false;
    OnNextModalNamed("TVozidlaDlg", [](TListBoxDialog* vehicles) {
        EXPECT_FALSE(vehicles->Nova->isVisible()) << "no new vehicle here";
        OnNextModalNamed("TZakListyStDlg", [](TListBoxDialog* list) {
            opened = true;
            repairs = list->GetCollection()->Count();
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        QListView* rows = vehicles->ListBox;
        // The rectangle is in viewport coordinates, so the click is sent to the viewport and not
        // to the list widget itself.
        const QRect first = rows->visualRect(rows->model()->index(0, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        // The click opens the list after it has selected the row.
        EXPECT_TRUE(QTest::qWaitFor([] { return opened; }, 10000));
        QTest::keyClick(vehicles->ListBox, Qt::Key_Escape);
    });
    // Set only after the vehicle has been entered through 149, so the site's variant affects the
    // last part alone.
    SiteCode = "220";  // the site whose menu shows "Zakázky dle vozidel"
    window_->Dispatch(0);
    testing::PostAndWait(1491);
    EXPECT_TRUE(opened);
    EXPECT_EQ(repairs, 1);
}

}  // namespace
}  // namespace kavlen
