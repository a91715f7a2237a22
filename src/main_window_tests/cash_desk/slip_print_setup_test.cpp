// A cash desk as a new firm first meets it: EET switched on by the premises
// file but no key given on the station, and no printer but "Soubor PDF". The
// cash sale (type 88) is entered through the header and line dialogs; its slip
// says why the sale is not registered and prints to a file of its own each
// time, beside the user's invoice already there.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_rules_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
bool WriteStockCard(std::string_view warehouse, std::string_view item, std::string_view name,
                    double quantity, double price, int vatCode);
void CloseProgramCardFile();
}  // namespace testing
namespace {

void Type(TInpStr* field, std::string_view text) {
    field->setFocus();
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

std::string Utf8(const std::string& screenText) {
    return CodePageToUtf8(kWin1250, screenText);
}

class SlipPrintSetupTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
        MainWindowFirmTest::SetUp();
        WriteFirm();
        testing::WritePeriod(12, 26);  // today's month: the date proposed is in it
        std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary)
            << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n00000019\r\nCZ00000019\r\nNova "
               "firma\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nJ\r\n";
        WriteMovementType(88, "Prodej", 5, kHeaderCashDesk);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nJAKOPOKLADNA=FAKTURY\r\n";
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(7) << "=" << PdfPrinterName() << ",0\r\n";
        // EET on (premises 11, test server), the station without a key.
        std::filesystem::create_directories(File("FIRMA/EET"));
        std::ofstream(File("FIRMA/EET/Provoz.txt"), std::ios::binary) << "11\r\n1\r\n\r\n";
        std::filesystem::create_directories(File("config/kavlen"));
        std::ofstream(File("config/kavlen/station.ini"), std::ios::binary) << "[Ports]\n";
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", File("home").c_str(), 1);
        documents_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        std::filesystem::create_directories(documents_.toStdString());
        ResetPrintStation();
        SelectPdfPrinter("");  // each job asks for its file
    }
    void TearDown() override {
        ClosePrintOutput();
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        EETSettings = EetSettings{};
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }

    // Sale 5 of type 88 at cash desk 1: five pieces of item 1001 at 24.20,
    // typed into the header and line dialogs of the document list the cash
    // desk opens at start; then the slip window, handed to onSlip. Gives the
    // line dialog's heading.
    QString Sell(const std::function<void(TRekapProdejka*)>& onSlip) {
        SetWorkingYear(26);
        SetWorkingMonth(12);
        CreateDocumentFile();
        EXPECT_TRUE(testing::WriteStockCard("01/001", "1001", "Rohlik", 500, 12, 5));
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        QString heading;
        bool slipSeen = false;
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            // The firm's code lists post the sale of group 10.
            testing::PostCashSalesOfGroupTen();
            testing::OnNextModalOf<TPoriVetaA>([](TPoriVetaA* d) {
                Type(d->dDoklad, "5");
                Type(d->dDP, "88");
                Type(d->dCisFak, "1");
                QPointer<QWidget> alive = d;
                for (int i = 0; i < 16 && alive && alive->isVisible() &&
                                !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                     ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                heading = d->RastrHla->text();
                QPointer<TPoriVetaB> alive = d;
                const auto focused = [] {
                    return dynamic_cast<TInpStr*>(QApplication::focusWidget());
                };
                for (int i = 0; i < 10 && alive && focused() != d->SklPol; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                Type(d->SklPol, "1001");
                for (int i = 0; i < 10 && alive && focused() != d->CenaPro; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                Type(d->CenaPro, "24,20");
                Type(d->Mnoz, "5");
                ASSERT_EQ(QApplication::focusWidget(), d->OKButton);
                QTest::keyClick(d->OKButton, Qt::Key_Return);
                testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
                    QTest::keyClick(next, Qt::Key_Escape);
                    testing::OnNextModalOf<TDialogVetyB>([](TDialogVetyB* lines) {
                        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                    });
                    testing::OnNextModalOf<TRekapProdejka>([&](TRekapProdejka* slip) {
                        slipSeen = true;
                        onSlip(slip);
                        QTest::mouseClick(slip->Zrusit, Qt::LeftButton);
                    });
                });
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        THlavni window;
        Start(window);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
        EXPECT_TRUE(slipSeen);
        return heading;
    }
    // The next print's file dialog takes the name it proposes.
    void AcceptProposedFile() {
        testing::OnNextModalOf<QFileDialog>([this](QFileDialog* d) {
            proposed_ << d->selectedFiles().value(0);
            static_cast<QDialog*>(d)->accept();  // the file dialog's own accept
        });
    }

    std::string home_;
    QString documents_;
    QStringList proposed_;
};

TEST_F(SlipPrintSetupTest, CashSaleWithoutAnEetKeySaysWhyAndEachPrintGetsItsOwnPdf) {
    const std::string invoice = documents_.toStdString() + "/Faktura 1.pdf";
    testing::WriteFileBytes(invoice, "the user's invoice");
    MessageBoxScript script;
    const QString heading = Sell([&](TRekapProdejka* slip) {
        script.Answer(kResultYes);  // "EET"
        script.Answer(kResultOk);   // why it is not registered
        AcceptProposedFile();
        QTest::mouseClick(slip->Tisk, Qt::LeftButton);
        script.Answer(kResultNo);  // "EET": a copy without codes
        AcceptProposedFile();
        QTest::mouseClick(slip->Tisk, Qt::LeftButton);
    });

    // The line dialog names the slip, not an invoice.
    EXPECT_TRUE(heading.contains(QStringLiteral("Prodejka  5"))) << heading.toStdString();
    EXPECT_FALSE(heading.contains(QStringLiteral("Faktura"))) << heading.toStdString();

    // The reason, with the setting to fill in and where.
    ASSERT_GE(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[0].text, "EET"_win);
    const std::string why = Utf8(script.Boxes()[1].text);
    for (const std::string& part :
         {std::string("KeyFile"), std::string("[EET]"), File("config/kavlen/station.ini"),
          std::string("nebyla v EET zaevidována")})
        EXPECT_NE(why.find(part), std::string::npos) << part << "\n" << why;

    // Two prints, two files of the slip's own name; the invoice stays.
    ASSERT_EQ(proposed_.size(), 2);
    EXPECT_EQ(proposed_[0], documents_ + QStringLiteral("/Prodejka 5.pdf"));
    EXPECT_EQ(proposed_[1], documents_ + QStringLiteral("/Prodejka 5 (2).pdf"));
    EXPECT_EQ(testing::ReadFileBytes(invoice), "the user's invoice");
    for (const QString& file : proposed_) {
        const std::string text = testing::ProgramOutput(
            {"pdftotext", "-enc", "UTF-8", "-layout", file.toStdString(), "-"});
        for (const char* part : {"P R O D E J K A", "Číslo dokladu:", "Nova firma s.r.o.",
                                 "Hlavni 1", "IČO:", "00000019", "CZ00000019", "Rohlik", "121.00"})
            EXPECT_NE(text.find(part), std::string::npos)
                << part << " in " << file.toStdString() << "\n"
                << text;
    }
}

// EET left off (no premises file): the print asks no "EET" whose answer
// could not matter; it says once, as information, that nothing is
// registered, and which file turns it on.
TEST_F(SlipPrintSetupTest, EetOffSaysWhichFileTurnsItOn) {
    std::filesystem::remove(File("FIRMA/EET/Provoz.txt"));
    MessageBoxScript script;
    Sell([&](TRekapProdejka* slip) {
        script.Answer(kResultOk);
        AcceptProposedFile();
        QTest::mouseClick(slip->Tisk, Qt::LeftButton);
    });
    ASSERT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
    const std::string why = Utf8(script.Boxes()[0].text);
    EXPECT_NE(why.find("EET je vypnuto"), std::string::npos) << why;
    // The firm's usual state, not a fault: "Informace", not "Chyba".
    EXPECT_EQ(script.Boxes()[0].type, kInformationBox);
    EXPECT_NE(why.find(File("FIRMA") + "/EET/Provoz.txt"), std::string::npos) << why;
    EXPECT_EQ(proposed_.size(), 1) << "the slip prints all the same";
}

}  // namespace
}  // namespace kavlen
