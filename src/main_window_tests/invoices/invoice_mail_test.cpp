// "Tisk do Mailu" of the invoice agenda as a user reaches it: "Faktury"
// (141) through the real main window, the mail item of the pop-up menu over
// the selected invoice. The invoice prints once, whatever the copies set,
// and the desktop's mail program gets a link to the customer's address with
// the subject "Faktura <number>" and an empty body.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_sections.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/prints/invoice_mail.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/prints/mail_composer.h"

namespace kavlen {

namespace {

// Runs the mail command of the invoice agenda from menu action to finished link, with a PDF file
// as printer and a recorder in place of the desktop's mail program. SetUp routes document kind 4
// to the PDF printer and swaps MailComposerCalls.openMailLink for a lambda that appends to links_.
// Each test then starts the main window, writes customer 7, makes an invoice and picks the PDF
// file, before MailFromAgenda opens the agenda and triggers the command. The link is compared in
// full, so address, encoded subject and empty body are checked together.
class InvoiceMailTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(61, "Prodej", 4);
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(4) << "=" << PdfPrinterName() << ",0\r\n";
        ResetPrintStation();
        // The hook is a program-wide variable and the recorder captures this fixture, so the old
        // value is kept for TearDown; left in place, the recorder would outlive the object it
        // writes to.
        savedOpen_ = MailComposerCalls.openMailLink;
        MailComposerCalls.openMailLink = [this](const std::string& link) {
            links_.push_back(link);
        };
    }
    void TearDown() override {
        MailComposerCalls.openMailLink = savedOpen_;
        // The copies setting is global and the first test sets it to 2; zeroing it here keeps that
        // from reaching the next test.
        Ks3ParConfig.copies = 0;
        ClosePrintOutput();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        MainWindowFirmTest::TearDown();
    }
    // Customer 7 in the partner register with the e-mail slots given.
    void Customer(const std::vector<std::string>& emails) {
        // The position in `emails` chooses the slot: entry 0 goes to eMail, entry 1 to eMail2. An
        // empty string still takes up its slot, which is how the tests leave gaps. At most four
        // entries fit, one for each name in mailFields.
        std::vector<std::pair<std::string, std::string>> fields{
            {"CIF", "7"}, {"ZNAZ", "Odberatel"}, {"ADR4", "Brno"}};
        const char* mailFields[] = {"eMail", "eMail2", "eMail3", "eMail4"};
        for (std::size_t i = 0; i < emails.size(); ++i)
            fields.emplace_back(mailFields[i], emails[i]);
        testing::WriteOnePartner(fields, File("VJ"));
    }
    // Runs "Tisk do Mailu" in the invoice agenda opened from the main menu.
    void MailFromAgenda(THlavni& window) {
        // Has to be queued before the menu action: the agenda opens as a modal window inside
        // trigger(), which returns only after this handler has closed the list.
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
            ASSERT_EQ(list->ItemCount(), 1);
            ASSERT_NE(list->MailAction, nullptr);
            list->MailAction->trigger();
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
    }
    // The blank is percent-encoded as in a mailto link, so invoice 12 gives "Faktura%2012".
    std::string Subject(std::int32_t number) const { return "Faktura%20" + std::to_string(number); }

    std::vector<std::string> links_;
    std::function<void(const std::string&)> savedOpen_;
};

TEST_F(InvoiceMailTest, OneCopyPrintedAndTheCustomersAddressMailed) {
    THlavni window;
    Start(window);
    // Slot 1 is empty and slot 2 has blanks around its address. One usable address remains, so the
    // link is made without a choice, and its text carries no blanks.
    Customer({"", "  info@odberatel.cz "});
    const std::int32_t number = testing::MakeAgendaInvoice();
    const std::string pdf = File("faktura.pdf");
    SelectPdfPrinter(pdf);
    Ks3ParConfig.copies = 2;
    MessageBoxScript script;
    MailFromAgenda(window);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(Ks3ParConfig.copies, 2) << "the copies come back";
    EXPECT_FALSE(InvoiceMail.on);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // With copies at 2, a single page shows that the setting was overridden for this print. The
    // line end belongs to the pattern: without it a count such as 10 would match too.
    EXPECT_NE(testing::ProgramOutput({"pdfinfo", pdf}).find("Pages:           1\n"),
              std::string::npos);
    EXPECT_EQ(links_, (std::vector<std::string>{
                          "mailto:info@odberatel.cz?Subject=" + Subject(number) + "&Body="}));
}

TEST_F(InvoiceMailTest, AmongSeveralAddressesTheUserPicksOne) {
    THlavni window;
    Start(window);
    Customer({"a@odberatel.cz", "", "b @odberatel.cz", "c@odberatel.cz"});
    const std::int32_t number = testing::MakeAgendaInvoice();
    SelectPdfPrinter(File("faktura.pdf"));
    MessageBoxScript script;
    std::vector<std::string> offered;
    // The callable holds the pointer that owns it, so that it can put itself on the timer again.
    // That is a reference cycle, broken by setting *pick to null once the menu is answered; the
    // timer runs its own copy, so the running call isn't destroyed.
    auto pick = std::make_shared<std::function<void()>>();
    *pick = [&offered, pick] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Until the address menu is the active pop-up, look again in 5 ms.
        if (menu == nullptr || menu->objectName() != QStringLiteral("Adresy")) {
            QTimer::singleShot(5, *pick);
            return;
        }
        for (QAction* a : menu->actions()) offered.push_back(a->text().toStdString());
        // Index 1 counts the offered addresses, not the slots: slot 2 is empty, so the second
        // entry is slot 3's "b @odberatel.cz", shown and mailed without its inner blank.
        menu->setActiveAction(menu->actions()[1]);
        QTest::keyClick(menu, Qt::Key_Return);
        *pick = nullptr;
    };
    // Started before the agenda opens, because the menu has to be answered while MailFromAgenda is
    // still running.
    QTimer::singleShot(5, *pick);
    MailFromAgenda(window);
    EXPECT_EQ(offered,
              (std::vector<std::string>{"a@odberatel.cz", "b@odberatel.cz", "c@odberatel.cz"}));
    EXPECT_EQ(links_, (std::vector<std::string>{"mailto:b@odberatel.cz?Subject=" + Subject(number) +
                                                "&Body="}));
}

}  // namespace
}  // namespace kavlen
