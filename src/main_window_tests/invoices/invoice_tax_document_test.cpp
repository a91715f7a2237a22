// The invoice of a firm with a full heading, printed from the invoice agenda
// of the main window to PDF, as the tax document a Czech customer must get:
// both parties with their addresses, IČO and DIČ, the number, the dates of
// issue and of the taxable supply, the items with their columns titled, the
// VAT recapitulation and the total, each value with its label, although the
// firm's KAVLEN.RES holds no text blocks of its own. Then the delivery note
// of the same invoice from the agenda's menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/invoices/invoice_header_editor.h"

namespace kavlen {

namespace {

class InvoiceTaxDocumentTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // The firm's heading, IČO and DIČ as KAVLEN.PAR gives them.
        std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary)
            << "Nova firma s.r.o.\r\nHlavni 1\r\n110 00  Praha 1\r\n\r\n\r\n12345678\r\nCZ12345678\r\nNova firma\r\n"
               "0\r\n0\r\n0\r\n0\r\n0\r\n";
        WriteMovementType(61, "Prodej", 4);
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        for (int kind : {3, 4})
            printers << DocumentKindName(kind) << "=" << PdfPrinterName() << ",0\r\n";
        ResetPrintStation();
    }
    void TearDown() override {
        ClosePrintOutput();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        MainWindowFirmTest::TearDown();
    }
    // Customer 7, whose DIČ was typed with its prefix.
    void Customer() {
        testing::WriteOnePartner({{"CIF", "7"},
                                  {"ZNAZ", "Odberatel a.s."},
                                  {"ADR3", "Dlouha 5"},
                                  {"ADR4", "Brno"},
                                  {"PSC", "60200"},
                                  {"ICO", "27082440"},
                                  {"DIC", "CZ27082440"}},
                                 File("VJ"));
    }
    std::string PdfText(const std::string& pdf) {
        return testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    }
};

TEST_F(InvoiceTaxDocumentTest,
       PrintedInvoiceCarriesWhatATaxDocumentNeedsAndItsDeliveryNoteFollows) {
    THlavni window;
    Start(window);
    Customer();
    testing::MakeAgendaInvoice();
    const std::string invoicePdf = File("faktura.pdf"), notePdf = File("dodaci.pdf");
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        SelectPdfPrinter(invoicePdf);
        QTest::keyClick(list, Qt::Key_F3);  // "&Tisk"
        // "Dodací &list": the agenda's menu ("N&abídka"), then the key l.
        SelectPdfPrinter(notePdf);
        script.Answer(kResultNo);  // no VAT recapitulation on the delivery note
        QTest::mouseClick(list->Nabidka, Qt::LeftButton);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_L);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    ASSERT_TRUE(std::filesystem::exists(invoicePdf));
    const std::string text = PdfText(invoicePdf);
    // Each value with its label; the DIČ typed with its prefix keeps it once.
    for (const char* wanted :
         {"F A K T U R A", "Číslo dokladu:", "Dodavatel:", "IČO: 12345678", "DIČ: CZ12345678",
          "Nova firma s.r.o.", "Hlavni 1", "110 00 Praha 1", "Odběratel", "Odberatel a.s.",
          "Dlouha 5", "602 00 Brno", "IČO: 27082440", "DIČ: CZ27082440", "Forma úhrady:",
          "Datum uskut. zdaň. plnění:", "Datum splatnosti:", "Datum vystavení dokladu:",
          // the item table with its column titles, the recapitulation, the total
          "Označení dodávky", "DPH", "množství", "cena/jedn.", "celkem", "Sroub M6", "4.00",
          "12.50", "50.00", "Základ 21%", "Daň 21%", "10.50", "Celkem k úhradě Kč", "61.00"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    EXPECT_EQ(text.find("CZCZ"), std::string::npos) << text;
    // The dates of issue and of the taxable supply stand beside their labels.
    // A new invoice is dated today, or in the working month when today lies outside it.
    const std::string today =
        DateNumToLongText(DefaultDateInMonth(WorkingPeriod.Month, WorkingPeriod.Year));
    for (const char* label : {"Datum uskut. zdaň. plnění:", "Datum vystavení dokladu:"}) {
        const std::size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(text.substr(at, text.find('\n', at) - at).find(today), std::string::npos)
            << label << "\n"
            << text;
    }
    // The delivery note: title, both parties, the item and the signatures.
    ASSERT_TRUE(std::filesystem::exists(notePdf));
    const std::string note = PdfText(notePdf);
    for (const char* wanted :
         {"D O D A C Í   L I S T", "DL-57", "IČO: 12345678", "Odberatel a.s.", "IČO: 27082440",
          "Označení dodávky", "Sroub M6", "50.00", "Převzal:"})
        EXPECT_NE(note.find(wanted), std::string::npos) << wanted << "\n" << note;
}

// The VAT kinds an invoice of the working period offers carry the rates of
// that period, with the reduced rate a new firm's KAVLEN.INI adds.
TEST_F(InvoiceTaxDocumentTest, VatKindsOfAnInvoiceCarryTheRatesOfItsPeriod) {
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nSNIZENASAZBADPH=01.2024:12\r\n";
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    QStringList offered;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEdiSazbaFAK>([&](TEdiSazbaFAK* d) {
            for (int i = 0; i < d->Radio->Count(); ++i)
                offered << d->Radio->Button(i)->text().trimmed();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QAction* item = list->Action(162);  // "Sazba &DPH"
        ASSERT_NE(item, nullptr);
        item->trigger();
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    EXPECT_TRUE(offered.contains(QString::fromUtf8("12% ze základu")))
        << offered.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(offered.contains(QString::fromUtf8("21% ze základu")))
        << offered.join(QLatin1Char('|')).toStdString();
}

// The invoice to a PDF file of the user's choice: the file is proposed in the
// user's own documents folder, not in the firm's shared data directory.
TEST_F(InvoiceTaxDocumentTest, PdfFileIsProposedInTheUsersDocumentsFolder) {
    THlavni window;
    Start(window);
    testing::MakeAgendaInvoice();
    SelectPdfPrinter("");  // no file chosen yet
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", File("home").c_str(), 1);
    QString proposed;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<QFileDialog>([&](QFileDialog* d) {
            proposed = d->selectedFiles().value(0);
            d->reject();
        });
        QTest::keyClick(list, Qt::Key_F3);
        list->close();
    });
    MessageBoxScript script;
    window.MenuAction("Faktury")->trigger();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(proposed.startsWith(documents + QLatin1Char('/'))) << proposed.toStdString();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Faktura 1.pdf"))) << proposed.toStdString();
    EXPECT_FALSE(proposed.startsWith(QString::fromStdString(File("FIRMA"))))
        << proposed.toStdString();
}

// A customer number that is not in the register opens the new-partner
// dialog; left with Esc, the number is refused with a message and the notes
// no longer show the customer typed before.
TEST_F(InvoiceTaxDocumentTest, AnUnknownCustomerLeftUnmadeIsRefusedAndShowsNoOtherCustomersData) {
    THlavni window;
    Start(window);
    Customer();
    testing::MakeAgendaInvoice();
    MessageBoxScript script;
    QString notesWith7, notesAfter99;
    bool partnerDialogSeen = false;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* d) {
            const auto type = [&](const char* text) {
                d->Odberatel->setFocus();
                d->Odberatel->selectAll();
                testing::TypeScreenText(d->Odberatel, text);
                QTest::keyClick(d->Odberatel, Qt::Key_Return);
            };
            type("7");
            notesWith7 = d->IcoDic->text();
            testing::OnNextModal([&](QWidget* partner) {
                partnerDialogSeen = partner != d;
                QTest::keyClick(partner, Qt::Key_Escape);
            });
            type("99");
            notesAfter99 = d->IcoDic->text();
            d->reject();
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    EXPECT_TRUE(notesWith7.contains(QStringLiteral("27082440"))) << notesWith7.toStdString();
    EXPECT_TRUE(partnerDialogSeen);
    EXPECT_FALSE(notesAfter99.contains(QStringLiteral("27082440"))) << notesAfter99.toStdString();
    bool said = false;
    for (const auto& box : script.Boxes())
        said = said || box.text == "Odběratel neexistuje"_win.str();
    EXPECT_TRUE(said);
}

}  // namespace
}  // namespace kavlen
