// The invoice agenda's prints reached through the main window: the delivery
// note (159) and the consignment notes (160, 161) of an invoice on the PDF
// printer of document kind 3, the invoice itself on that of kind 4.

#include <gtest/gtest.h>

#include <regex>

#include <QAction>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/chem_register_test_fixture.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {

// The stock-card layer's (its header clashes with the main window's entry
// names here).
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

// Prints documents from the invoice agenda into a PDF file and checks the text that pdftotext
// reads back from it. SetUp assigns the PDF printer to document kinds 3 and 4. Each test makes one
// invoice, selects the output file, queues the answers and the handler for the agenda window, and
// only then triggers "Faktury", since the agenda is modal and the handler does its work inside
// that call. The invoice tests queue no answer and count any message box as a failure.
class InvoicePrintEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(61, "Prodej", 4);
        // The stream is closed when SetUp returns, so both printer lines are on disk before a test
        // body starts.
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        for (int kind : {3, 4})
            printers << DocumentKindName(kind) << "=" << PdfPrinterName() << ",0\r\n";
        ResetPrintStation();
    }
    void TearDown() override {
        // Print output, invoice list and document file are closed before the base class takes down
        // the firm they belong to.
        ClosePrintOutput();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(InvoicePrintEntryTest, DeliveryNoteOfAnInvoiceFromItsAgenda) {
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    const std::string pdf = File("dodaci.pdf");
    SelectPdfPrinter(pdf);
    MessageBoxScript script;
    // Queued ahead of the command, which asks its question while it is running in the handler
    // below.
    script.Answer(kResultNo);  // no VAT recapitulation
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        EXPECT_EQ(list->ItemCount(), 1);
        list->HandleCommand(159);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The final "-" sends the text to standard output, where ProgramOutput collects it; -layout
    // keeps the columns of a row on one line.
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    EXPECT_NE(text.find("Sroub M6"), std::string::npos) << text;
    EXPECT_NE(text.find("50.00"), std::string::npos) << "the delivery total\n" << text;
    EXPECT_NE(text.find("DL-57"), std::string::npos)
        << "the invoice's delivery-note text as number\n"
        << text;
}

// Consignment notes A (160) and B (161): the agenda's invoice line carries
// the empty item key, so the register's substance is entered under it.
TEST_F(InvoicePrintEntryTest, ConsignmentNotesOfAnInvoiceFromItsAgenda) {
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    testing::WriteOneSubstance(EmptyItemKey());
    const std::string pdf = File("nakladni.pdf");
    struct Case {
        int tag;
        const char* shown;
        const char* notShown;
    };
    // Each note must contain its own phrase and lack the other's, so printing the same form for
    // both tags would fail. For tag 160 the bare word "vynětí" is excluded, which rules out more
    // than the whole phrase expected for 161.
    const Case cases[] = {{160, "toto společné", "vynětí"},
                          {161, "vynětí z platnosti", "toto společné"}};
    // Results are gathered in the handler and checked after the agenda has closed, so a failed
    // check can't leave the modal list open.
    bool printed[2] = {};
    std::string texts[2];
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        for (int i = 0; i < 2; ++i) {
            // Both rounds write to the same file. Without removing it, the PDF of note A would
            // still exist in the second round and printed[1] would be true even if nothing was
            // printed.
            std::filesystem::remove(pdf);
            SelectPdfPrinter(pdf);
            // One answer for each round, as each command asks its own question.
            script.Answer(kResultNo);  // no VAT recapitulation
            list->HandleCommand(cases[i].tag);
            printed[i] = std::filesystem::exists(pdf);
            // The text is read at once because the next round deletes the file; when nothing was
            // printed it stays empty and the ASSERT below reports the case.
            if (printed[i])
                texts[i] =
                    testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
        }
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].tag);
        ASSERT_TRUE(printed[i]);
        EXPECT_NE(texts[i].find("Nákladní list pro přepravu nebezpečných věcí"), std::string::npos)
            << texts[i];
        EXPECT_NE(texts[i].find("Sroub M6"), std::string::npos) << texts[i];
        EXPECT_NE(texts[i].find(cases[i].shown), std::string::npos) << texts[i];
        EXPECT_EQ(texts[i].find(cases[i].notShown), std::string::npos) << texts[i];
    }
}

TEST_F(InvoicePrintEntryTest, InvoicePrintedFromItsAgendaAndMarkedPrinted) {
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    const std::string pdf = File("faktura.pdf");
    SelectPdfPrinter(pdf);
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        // The key goes to the dialog itself, so this covers the shortcut as well as the print,
        // unlike the tests above that call HandleCommand directly.
        QTest::keyClick(list, Qt::Key_F3);  // 204
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    EXPECT_NE(text.find("Sroub M6"), std::string::npos) << text;
    EXPECT_NE(text.find("Celkem k úhradě"), std::string::npos) << text;
    // Opens a new list after the agenda has closed, so the flag comes from the stored header and
    // not from a record the agenda held in memory. TearDown frees this list.
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord h{};
    ASSERT_EQ(InvoiceList->Count(), 1);
    InvoiceList->ReadHeader(0, h);
    // kInvPrinted is tested as a bit, so other flags of the header don't matter.
    EXPECT_NE(h.flags & kInvPrinted, 0);
}

TEST_F(InvoicePrintEntryTest, AltF3PrintsTheInvoiceWithItsAccountingRecapitulation) {
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    // A global setting, switched on before the agenda opens because the print runs inside the menu
    // action.
    GlobalSettings.recapWithVatOnRequest = true;  // UCREK1
    const std::string pdf = File("faktura.pdf");
    SelectPdfPrinter(pdf);
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        QTest::keyClick(list, Qt::Key_F3, Qt::AltModifier);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    // Put back before the first ASSERT of the test body, which would otherwise leave the function
    // with the setting still on for later tests.
    GlobalSettings.recapWithVatOnRequest = false;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    // pdftotext lays the columns out by the whole page: the blanks between vary.
    EXPECT_TRUE(std::regex_search(text, std::regex("311000/604000 +50.00 Kč"))) << text;
}

}  // namespace
}  // namespace kavlen
