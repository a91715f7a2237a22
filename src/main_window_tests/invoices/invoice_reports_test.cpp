// The invoice reports reached through the main window's dispatcher, as a user
// reaches them from the menu.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "platform/file_variable.h"
#include "print/report_print_dialog.h"
#include "print/text_preview.h"
#include "shell/installers/installers.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/month_choice.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/invoice_reports/cash_recap_report.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"
#include "windows/sales/invoice_reports/issued_invoice_book.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {

// Runs invoice reports and month-wide invoice commands by passing their command numbers to the
// main window's Dispatch, then checks the text files, data files and settings they leave. The
// tests write raw records into the working year's data directory, arm handlers for the coming
// modal dialogs and then call Dispatch, which returns once those dialogs have closed. A handler
// for a later dialog is armed inside the one before it, ahead of the click that opens it. The
// tests share process-wide state such as WorkingPeriod, UserLetter, InvoiceList, BusinessConfig
// and ReservedMode, so what a test opens or switches has to be put back. A child process plays a
// second station where file sharing matters.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

// Another station holding the file args[0] open until told to end.
KAVLEN_TEST_CHILD(HoldYearlyIndex) {
    FileVar file;
    AssignFile(file, args.at(0));
    // A failed open ends the child with exit code 2 before it says "open", so the parent's
    // ReadLine check fails instead of the test running without a second holder.
    if (ResetFile(file, 1) != 0) return 2;
    testing::TellParent("open");
    // The file has to stay open across this wait; the parent's line "end" lets the child finish
    // with code 0.
    testing::WaitForParent();
    return 0;
}

// Adds invoice data and a scripted month choice to the firm fixture. It has no members of its own:
// the helpers are static and work on the files and global state of the running program.
class InvoiceReportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    // The invoice list and the month's document file are globals, not members of the window, so
    // they are closed here, before the base fixture takes down its own part.
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // March under stations "0" and "B", February only under "B".
    static void WriteInvoices() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        // One invoice per station and month, three in total: 101 and 201 in March, 150 in
        // February. The differing customers, forms and amounts give the four orders of the book
        // something to sort and group.
        const DateNum d5 = EncodeDateNum(5, 3, 2026), feb = EncodeDateNum(20, 2, 2026);
        testing::WriteInvoices(
            "0", "03", {{.number = 101, .customer = 7, .issue = d5, .items = {{1001, 100}}}});
        testing::WriteInvoices(
            "B", "03",
            {{.number = 201, .customer = 9, .issue = d5, .form = 1, .items = {{1001, 200}}}});
        testing::WriteInvoices(
            "B", "02", {{.number = 150, .customer = 9, .issue = feb, .items = {{1001, 1000}}}});
    }
    // The next month choice answered with February and March.
    static void ChooseFebruaryAndMarch() {
        testing::OnNextModalOf<TMesiceDlg>([](TMesiceDlg* months) {
            // Bit n stands for month n + 1: 0b110 has bits 1 and 2 set, which are February and
            // March.
            months->SetMonthSet(0b110);
            QTest::mouseClick(months->OKButton, Qt::LeftButton);
        });
    }
};

// Runs commands 350 to 353 twice each, once to the screen and once to a file. The month choice is
// armed first and the print dialog second, in the order in which they come up.
TEST_F(InvoiceReportEntriesTest, TheBookInEveryOrderRunsOverTwoMonthsIntoThePreviewAndATextFile) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    // The invoices lie under stations "0" and "B", so the report has to read files of other
    // letters than the station's own. The letter is kept here to check at the end that the runs
    // left it unchanged.
    const std::string own = UserLetter;
    WriteInvoices();
    for (int tag = 350; tag <= 353; ++tag) {
        SCOPED_TRACE(tag);
        // The preview.
        int previewLines = 0;
        ChooseFebruaryAndMarch();
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputScreen);
            testing::OnNextModalOf<TViewText>([&](TViewText* view) {
                // The line count is taken before reject() closes the preview. If no preview opens,
                // the count stays 0 and the check after Dispatch fails.
                previewLines = view->LineCount();
                view->reject();
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(tag);
        EXPECT_GT(previewLines, 10);
        // A text file.
        ChooseFebruaryAndMarch();
        testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
            dialog->Vystup->SetItemIndex(kOutputFile);
            testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
                // The path is typed in the program's own DOS form; the test finds the same file on
                // the host through HostPath.
                files->NazevSoub->ShowText("C:\\OUT\\KOF.TXT");
                QTest::mouseClick(files->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        // Making the directory after arming the handlers is still in time, because they run inside
        // the Dispatch below.
        std::filesystem::create_directories(HostPath("C:\\OUT"));
        window.Dispatch(tag);
        const auto lines = testing::ReportFileLines(HostPath("C:\\OUT\\KOF.TXT"));
        const std::string all = testing::Joined(lines);
        // The count proves that both months and both stations were read: 101 and 201 from March
        // plus 150 from February make 3.
        EXPECT_NE(all.find("Celkem 3 faktur"), std::string::npos) << all;
        for (const char* number : {"101", "150", "201"})
            EXPECT_NE(all.find(number), std::string::npos) << number;
        // Comparing two truth values checks both directions: the line must be present for 350 and
        // 353 and absent for 351 and 352.
        EXPECT_EQ(all.find("z toho: bez") != std::string::npos, tag == 350 || tag == 353) << all;
    }
    EXPECT_EQ(UserLetter, own) << "the station's own letter is back";
}

// Writes one movement into the document file of February and one into that of March, then checks
// that command 426 lists both.
TEST_F(InvoiceReportEntriesTest, ShopTransfersOfTheChosenMonthsRunIntoATextFile) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // The movement types are a global table, set up before the report reads the movements and
    // released by FreeMovementTypes at the end of the test.
    testing::UseMovementTypes({{7, 8}});
    for (const char* month : {"02", "03"}) {
        DocumentRecord r = testing::Movement(std::stoi(month) * 100, 2, 7);
        // The date is packed as day * 100 + month: 500 + 2 = 502 is 5 February and 503 is 5 March.
        // The report prints them as 05.02.26 and 05.03.26, next to the document numbers 200 and
        // 300.
        r.dayMonth = static_cast<std::int16_t>(500 + std::stoi(month));
        r.amount = 100.0;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the record is on disk before Dispatch. The file holds this single raw record.
        std::ofstream(HostPath(DocumentFileName(month, WorkingPeriod.YearText2, UserLetter)),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    ChooseFebruaryAndMarch();
    testing::OnNextModalOf<TTiskSestavy>([&](TTiskSestavy* dialog) {
        dialog->Vystup->SetItemIndex(kOutputFile);
        testing::OnNextModalOf<TNameOfFileDlg>([](TNameOfFileDlg* files) {
            files->NazevSoub->ShowText("C:\\OUT\\PREVOD.TXT");
            QTest::mouseClick(files->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    window.Dispatch(426);
    const std::string all =
        testing::Joined(testing::ReportFileLines(HostPath("C:\\OUT\\PREVOD.TXT")));
    EXPECT_NE(all.find("      200  05.02.26"), std::string::npos) << all;
    EXPECT_NE(all.find("      300  05.03.26"), std::string::npos) << all;
    FreeMovementTypes();
}

TEST_F(InvoiceReportEntriesTest, TheCashRecapitulationsAndTheReceiptsRunIntoTextFiles) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    const DateNum d = EncodeDateNum(5, 3, 2026);
    // The two invoices differ in form of payment, 1 for invoice 41 and 0 for invoice 42, so that a
    // report limited to one form can be told from one that takes both.
    testing::WriteInvoices(UserLetter, "03",
                           {{.number = 41, .issue = d, .form = 1, .items = {{1001, 100}}},
                            {.number = 42, .issue = d, .form = 0, .items = {{1001, 200}}}});
    {
        RecapWorkRecord receipt{};
        receipt.desk = 1;
        receipt.day = d;
        receipt.number = 777;
        receipt.paid = 121.0;
        // The receipt file gets the first 80 bytes of the record. The fields set above must lie
        // within them, or they would not reach the file.
        std::ofstream(HostPath(ReceiptFileName()), std::ios::binary)
            .write(reinterpret_cast<const char*>(&receipt), 80);
    }
    // Runs one command into its own file, such as C:\OUT\R392.TXT for 392, and returns the joined
    // text. The separate names keep the output of one report from being taken for that of another.
    // The handlers capture by value, so they do not depend on the scope that armed them.
    const auto runToFile = [&](int tag, std::function<void(TVystaFak*)> choose) {
        const std::string name = "C:\\OUT\\R" + std::to_string(tag) + ".TXT";
        const auto print = [name] {
            testing::OnNextModalOf<TTiskSestavy>([name](TTiskSestavy* dialog) {
                dialog->Vystup->SetItemIndex(kOutputFile);
                testing::OnNextModalOf<TNameOfFileDlg>([name](TNameOfFileDlg* files) {
                    files->NazevSoub->ShowText(name);
                    QTest::mouseClick(files->OKButton, Qt::LeftButton);
                });
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
        };
        // An empty function means that the command has no TVystaFak dialog and goes straight to
        // printing. Otherwise the print handlers are armed from within that dialog, just before
        // its OK.
        if (choose) {
            testing::OnNextModalOf<TVystaFak>([choose, print](TVystaFak* dialog) {
                choose(dialog);
                print();
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
        } else {
            print();
        }
        window.Dispatch(tag);
        return testing::Joined(testing::ReportFileLines(HostPath(name)));
    };
    // Index 0 of the form of payment does not narrow the selection: both invoice 41 and invoice 42
    // must be listed.
    const std::string invoices =
        runToFile(392, [](TVystaFak* d) { d->FormaUhrady->SetItemIndex(0); });
    EXPECT_NE(invoices.find("        41 05.03.26"), std::string::npos) << invoices;
    EXPECT_NE(invoices.find("        42 05.03.26"), std::string::npos) << invoices;
    const std::string cash = runToFile(374, [](TVystaFak* d) {
        // Two bytes, the first set and the second clear, select the cash invoices: 41 with form 1
        // is listed and 42 with form 0 is left out.
        const std::uint8_t cashInvoices[2] = {1, 0};
        d->Platby->SetData(cashInvoices);
    });
    EXPECT_NE(cash.find("        41 05.03.26"), std::string::npos) << cash;
    EXPECT_EQ(cash.find("        42 05.03.26"), std::string::npos) << cash;
    // The dialog is confirmed with its presets, hence the handler that changes nothing.
    const std::string notes = runToFile(380, [](TVystaFak*) {});
    EXPECT_NE(notes.find("C E L K E M"), std::string::npos) << notes;
    const std::string receipts = runToFile(455, nullptr);
    EXPECT_NE(receipts.find("   777 05.03.26"), std::string::npos) << receipts;
}

TEST_F(InvoiceReportEntriesTest, TheReportLookStoresTheTextColumnBitInTheParameterFile) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    // The second pass builds on the first. The dialog must open on 0, take 1 and store it, then
    // open on 1 and go back to 0, which is why the expected preset is 1 - choice.
    for (int choice : {1, 0}) {
        // Starting at -1, a value neither pass expects, makes the check fail if the dialog does
        // not appear.
        int preset = -1;
        testing::OnNextModalOf<TNastavVzhledDlg>([&](TNastavVzhledDlg* dialog) {
            preset = dialog->TisknoutNaSestave->ItemIndex();
            dialog->TisknoutNaSestave->SetItemIndex(choice);
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        window.Dispatch(433);
        EXPECT_EQ(preset, 1 - choice);
        ASSERT_TRUE(LockParamFile());  // read again from the file
        EXPECT_EQ(ParamRecord().invoiceDiscountWord & 1, choice);
        ReleaseParamFile();
        // The stored bit also sets the width of the book: 130 with the text column and 120 without
        // it.
        EXPECT_EQ(KofBookReport(0, 4).Width, choice == 1 ? 130 : 120);
    }
}

// The invoice agenda's month-wide commands, from its menu.
class InvoiceMonthCommandsTest : public InvoiceReportEntriesTest {
protected:
    // StartWithCashMonth changes the global BusinessConfig. It is put back to its defaults so that
    // the cash settings do not carry over into the next test.
    void TearDown() override {
        BusinessConfig = BusinessSettings{};
        InvoiceReportEntriesTest::TearDown();
    }
    static void WriteMonth(const std::string& letter) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateStockCardFile("01/001", WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);  // the agenda opens them
        const DateNum d = EncodeDateNum(5, 3, 2026);
        // Invoice n has its header in record n - 1 of the invoice file and its single item in
        // record n - 1 of the document file. The tests below rely on these positions. Invoice 1
        // alone is a cash invoice, at desk 1.
        testing::WriteInvoices(
            letter, "03",
            {{.number = 1, .issue = d, .form = 1, .desk = 1, .items = {{1001, 100}}},
             {.number = 2, .issue = d, .items = {{1001, 200}}},
             {.number = 3, .issue = d, .items = {{1001, 300}}}});
        // The agenda opens the month's stock cards of the warehouse.
        CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // Reads a record of the March document file afresh from disk, so the result shows what was
    // really written. The record number counts from 0 and must exist in the file.
    static DocumentRecord Item(const std::string& letter, int record) {
        DocumentRecord r{};
        const std::string bytes = testing::ReadFileBytes(
            HostPath(DocumentFileName("03", WorkingPeriod.YearText2, letter)));
        std::memcpy(&r, bytes.data() + record * sizeof r, sizeof r);
        return r;
    }
    static void PutItem(const std::string& letter, int record, const DocumentRecord& r) {
        // Opening for both input and output keeps the existing contents; output alone would
        // truncate the file and lose the other items.
        std::fstream f(HostPath(DocumentFileName("03", WorkingPeriod.YearText2, letter)),
                       std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(record * static_cast<std::streamoff>(sizeof r));
        f.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    static InvoiceHeaderRecord Header(const std::string& letter, int record) {
        InvoiceHeaderRecord h{};
        const std::string bytes = testing::ReadFileBytes(HostPath(InvoiceFileNameOf("03", letter)));
        // A file too short for the record gives a zeroed header, so a missing record shows up as a
        // failed comparison in the caller.
        if (bytes.size() >= (record + 1) * sizeof h)
            std::memcpy(&h, bytes.data() + record * sizeof h, sizeof h);
        return h;
    }
    // The program started on the month of WriteMonth, cash invoices going
    // through the cash book; the station's letter.
    std::string StartWithCashMonth(THlavni& window) {
        Start(window);
        testing::CreateCurrentCardFile();
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
        WriteMonth(UserLetter);
        return UserLetter;
    }
    // Opens the agenda (141) and runs the commands from its menu.
    static void RunInAgenda(THlavni& window, std::vector<int> commands, bool closeList = true) {
        // An ASSERT inside the handler leaves the handler alone, not this method. The flag is set
        // after the last command, so the check at the end also notices a list that did not open or
        // a command that was not reached.
        bool ran = false;
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
            for (int command : commands) {
                QAction* action = list->Action(command);
                ASSERT_NE(action, nullptr) << command;
                ASSERT_TRUE(action->isVisible()) << command;
                action->trigger();
            }
            ran = true;
            // With closeList false the command itself must end the agenda, as the reduction 174
            // does in the reserved mode; otherwise Dispatch would not return.
            if (closeList) list->close();
        });
        window.Dispatch(141);
        EXPECT_TRUE(ran);
    }
};

// Changes an item behind its header's back, then runs 494 and 176 in one opening of the agenda. At
// 21 % tax, 201 gives 243.21, stored as 243, while invoice 1 stays at 100 + 21 = 121.
TEST_F(InvoiceMonthCommandsTest, RecalculationAndCashTransferRunFromTheAgendaMenu) {
    THlavni window;
    const std::string own = StartWithCashMonth(window);
    DocumentRecord item = Item(own, 1);
    item.salePrice = 201.0;  // invoice 2's item, so that its total changes
    PutItem(own, 1, item);
    // The accounting system's cash book: desk 1 has got to document 76.
    accounting_test::WriteAccountingTables();
    accounting_test::WriteCashDesks();
    // One existing row with document 76 makes 77 the next number at desk 1. The transfer must add
    // a single row with it and also enter 77 in the item of invoice 1.
    accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                               {{{"CD", "76"}, {"POKLA", "1"}, {"DATUM", "01.03.26"}}});
    MessageBoxScript script;
    script.Answer(kResultYes);
    RunInAgenda(window, {494, 176});
    EXPECT_DOUBLE_EQ(static_cast<double>(Header(own, 1).total), 243.0)
        << "494 recalculated invoice 2";
    EXPECT_DOUBLE_EQ(static_cast<double>(Header(own, 0).total), 121.0);
    const auto pok = accounting_test::ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK",
                                                accounting_test::PokColumns());
    ASSERT_EQ(pok.size(), 2u) << "176: the cash invoice alone";
    EXPECT_EQ(accounting_test::Trim(pok[1].at("CD")), "77");
    EXPECT_EQ(accounting_test::Trim(pok[1].at("VS")), FullInvoiceNumberText(1).substr(0, 10));
    EXPECT_EQ(testing::V(Item(own, 0).accountMd2), 77);
}

TEST_F(InvoiceMonthCommandsTest,
       CashTransferWithoutTheAccountingCashBookWritesNothingAndRedrawsTheList) {
    THlavni window;
    const std::string own = StartWithCashMonth(window);
    // The document file is copied before the command so that it can be compared byte for byte
    // afterwards: a refused transfer must not leave a cash document number in an item.
    const std::string items =
        testing::ReadFileBytes(HostPath(DocumentFileName("03", WorkingPeriod.YearText2, own)));
    // The firm's financial directory holds no cash book POK.
    MessageBoxScript script;
    script.Answer(kResultYes);
    int selected = -1;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        // The third invoice is selected first, so that finding index 0 after the command shows the
        // list was really drawn again.
        list->SelectItem(2);
        QAction* action = list->Action(176);
        ASSERT_NE(action, nullptr);
        action->trigger();
        selected = list->CurrentIndex();
        list->close();
    });
    window.Dispatch(141);
    ASSERT_EQ(script.Boxes().size(), 2u) << "the question, then why nothing was written";
    // The box text is in Windows-1250, so it is converted to UTF-8 before being compared with the
    // accented literal.
    EXPECT_NE(
        CodePageToUtf8(kWin1250, script.Boxes()[1].text).find("Nenalezena pokladní kniha POK"),
        std::string::npos)
        << script.Boxes()[1].text;
    EXPECT_EQ(selected, 0) << "the list is drawn again from its first invoice";
    EXPECT_EQ(
        testing::ReadFileBytes(HostPath(DocumentFileName("03", WorkingPeriod.YearText2, own))),
        items);
}

TEST_F(InvoiceMonthCommandsTest, TheReductionRunsInTheReservedModeAfterTheAgendaCloses) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    const std::string own = UserLetter;
    WriteMonth(own);
    CreateInvoiceList("03");
    const int i = InvoiceList->IndexOfNumber(2);
    InvoiceHeaderRecord h{};
    InvoiceList->ReadHeader(i, h);
    // The entry is copied out of the list, so its record and index position stay usable while
    // EraseInvoice changes the list.
    const InvoiceListEntry entry = InvoiceList->Entries[static_cast<std::size_t>(i)];
    InvoiceList->EraseInvoice(h, entry.record, entry.indexPosition);
    // The test's own list is released before the agenda opens the same month.
    FreeCurrentInvoiceList();
    // The reserved mode is a global switch, turned on just for this command and off again before
    // the checks.
    ReservedMode = true;
    RunInAgenda(window, {174}, false);
    ReservedMode = false;
    // Erasing leaves the header in its place in the file; the reduction removes it. Three records
    // become two, and invoice 3 moves from record 2 to record 1.
    EXPECT_EQ(testing::ReadFileBytes(HostPath(InvoiceFileNameOf("03", own))).size(),
              2 * sizeof(InvoiceHeaderRecord));
    EXPECT_EQ(testing::V(Header(own, 1).number), 3);
}

// "RedukceDat" of the document list (reserved mode) in a month whose
// invoices keep their own items in the document file: the item of an
// erased invoice goes, the next invoice's item moves up and its header
// follows it, and the list of every invoice reads as before.
TEST_F(InvoiceMonthCommandsTest, TheDocumentFileReductionKeepsTheInvoicesItems) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    const std::string own = UserLetter;
    WriteMonth(own);
    CreateInvoiceList("03");
    const int i = InvoiceList->IndexOfNumber(2);
    InvoiceHeaderRecord erased{};
    InvoiceList->ReadHeader(i, erased);
    const InvoiceListEntry entry = InvoiceList->Entries[static_cast<std::size_t>(i)];
    InvoiceList->EraseInvoice(erased, entry.record, entry.indexPosition);
    FreeCurrentInvoiceList();
    // ownItems holds the record number of the invoice's item in the document file. Invoice 3 must
    // still point to record 2 here, or the move to 1 checked below would prove nothing.
    ASSERT_EQ(testing::V(Header(own, 2).ownItems), 2);
    MessageBoxScript script;
    ReservedMode = true;
    bool reduced = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        QAction* reduce = list->findChild<QAction*>(QStringLiteral("RedukceDat"));
        ASSERT_NE(reduce, nullptr);
        reduce->trigger();
        reduced = true;
    });
    window.Dispatch(101);
    ReservedMode = false;
    EXPECT_TRUE(reduced);
    // The reduction is expected to run without a message, so a box that did appear is reported as
    // a failure with its text.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(testing::ReadFileBytes(HostPath(DocumentFileName("03", WorkingPeriod.YearText2, own)))
                  .size(),
              2 * sizeof(DocumentRecord));
    EXPECT_EQ(testing::V(Header(own, 0).ownItems), 0);
    // The header is still read from record 2, because this reduction shortens the document file
    // and not the invoice file. Its link must change from 2 to 1 together with the item.
    EXPECT_EQ(testing::V(Header(own, 2).ownItems), 1) << "invoice 3's item moved up";
    EXPECT_EQ(testing::V(Item(own, 1).invoiceNumber), 3);
    EXPECT_DOUBLE_EQ(static_cast<double>(Item(own, 1).salePrice), 300);
}

// Another station holds the year's invoice index: the month file is not
// renumbered under it; the reduction says so and both stay as they were.
TEST_F(InvoiceMonthCommandsTest, TheReductionStopsWhileAnotherStationHoldsTheYearlyIndex) {
    THlavni window;
    Start(window);
    testing::CreateCurrentCardFile();
    const std::string own = UserLetter;
    WriteMonth(own);
    const std::string month = testing::ReadFileBytes(HostPath(InvoiceFileNameOf("03", own)));
    const std::string index = testing::ReadFileBytes(HostPath(InvoiceIndexFileName()));
    // The other station takes the index once the agenda has read it.
    std::unique_ptr<testing::ChildProcess> other;
    MessageBoxScript script;
    ReservedMode = true;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        other = std::make_unique<testing::ChildProcess>("HoldYearlyIndex",
                                                        std::vector{InvoiceIndexFileName()});
        // Waiting for "open" makes sure the index is held before the reduction starts; without it
        // the two processes would race.
        ASSERT_EQ(other->ReadLine(), "open");
        list->Action(174)->trigger();
    });
    window.Dispatch(141);
    ReservedMode = false;
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes().back().text)
                  .find("Redukce dat neproběhla, soubor faktur zůstal beze změny."),
              std::string::npos);
    EXPECT_EQ(testing::ReadFileBytes(HostPath(InvoiceFileNameOf("03", own))), month);
    EXPECT_EQ(testing::ReadFileBytes(HostPath(InvoiceIndexFileName())), index);
    ASSERT_NE(other, nullptr);
    // The child is released after both files have been compared. Its exit code 0 confirms that it
    // had opened the index and ended normally.
    other->WriteLine("end");
    EXPECT_EQ(other->Wait(), 0);
}

}  // namespace
}  // namespace kavlen
