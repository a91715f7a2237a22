// The invoice of a firm that wrote its heading into its own KAVLEN.PAR with a
// text editor (UTF-8, in the firm's data directory), printed from the invoice
// agenda of the main window to PDF and read back: the seller's name and
// address with their accents, IČO and DIČ, the buyer, the dates, the VAT
// rates in per cent at the items and in the recapitulation, the tax bases
// without the rounding of the total, and the total.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {

namespace {

struct InvoiceLine {
    const char* item;
    const char* name;
    int vatCode;
    double quantity, price;
};

class InvoiceSellerHeadingTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();  // the program directory's KAVLEN.PAR names another firm
        std::ofstream(File("FIRMA/KAVLEN.PAR"), std::ios::binary)
            << "Železářství Novák s.r.o.\r\nHlavní 12\r\n110 00  Praha 1\r\n\r\n\r\n"
               "12345678\r\nCZ12345678\r\nNovák\r\n0\r\n\r\n0\r\n0\r\n0\r\n";
        // A new firm's item numbers and the reduced rate of 12 %.
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nTypKlice=ANUM\r\nSNIZENASAZBADPH=01.2024:12\r\n"
               "[KS3PAR]\r\nSKLPOL=OMASKASKLPOL:$$$$$$$$$$,OMASKAJKPOV:$$$$$$$$\r\n";
        WriteMovementType(61, "Prodej", 4);
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(4) << "=" << PdfPrinterName() << ",0\r\n";
        ResetPrintStation();
        testing::WriteOnePartner({{"CIF", "7"},
                                  {"ZNAZ", "Odberatel a.s."},
                                  {"ADR3", "Dlouha 5"},
                                  {"ADR4", "Brno"},
                                  {"PSC", "60200"},
                                  {"ICO", "27082440"},
                                  {"DIC", "CZ27082440"}},
                                 File("VJ"));
    }
    void TearDown() override {
        ClosePrintOutput();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        MainWindowFirmTest::TearDown();
    }
    // An invoice to customer 7 from document 57 with the given lines, its
    // total from them as the agenda keeps it.
    static void MakeInvoice(std::initializer_list<InvoiceLine> lines) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.partner = 7;
        ASSERT_TRUE(InvoiceList->ReserveNumber(h.number, 7, WorkingPeriod.MonthText));
        h.links[0] = 57;
        h.ownItems = -1;
        h.vatKindOverride = 255;
        h.receivablesAccount = 311000;
        h.revenueAccount = 604000;
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        ASSERT_TRUE(f.RegisterDocument(57, 1001, 7));
        std::int16_t ordinal = 0;
        std::int32_t head = -1;  // the first line heads the document's chain
        for (const InvoiceLine& l : lines) {
            DocumentRecord line{};
            TDocumentFile::InitRecord(line);
            line.flags = kDocMovement;
            line.ordinal = ++ordinal;
            line.number = 57;
            line.warehouse = 1001;
            line.movementType = 61;
            line.invoiceNumber = h.number;
            line.firm = 7;
            line.dayMonth = 503;
            line.item = ItemKeyFromText(l.item);
            line.name = l.name;
            line.unit = 1;
            line.vatRateCode = static_cast<std::uint8_t>(l.vatCode);
            line.quantity = l.quantity;
            line.salePrice = l.price;
            std::int32_t recno = -1;
            f.WriteMovementRecord(line, recno, head, kOpNew, true);
            if (head < 0) head = recno;
        }
        f.ReleaseDocument(57);
        f.Done();
        InvoiceList->Store(h, true);
        InvoiceList->UnlockInvoice(h.number);
        OpenDocumentFile(WorkingPeriod.MonthText);
        TInvoiceDoc doc;
        doc.Open(h.number);
        doc.OpenPrintItems();
        doc.Recalculate();
        doc.SaveHeader();
        doc.Done();
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
    }
};

// 4 × 12.50 at 21 % and 3 × 21.30 at 12 %: bases 50.00 and 63.90, VAT 10.50
// and 7.67, 132.07 rounded to 132 as a total in crowns; the 0.07 is no base.
TEST_F(InvoiceSellerHeadingTest, InvoiceCarriesTheSellerAsTheFirmWroteItAndTheRatesInPerCent) {
    THlavni window;
    Start(window);
    MakeInvoice({{"1001", "Sroub M6", 5, 4, 12.5}, {"1002", "Kniha", 4, 3, 21.3}});
    const std::string pdf = File("faktura.pdf");
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        SelectPdfPrinter(pdf);
        QTest::keyClick(list, Qt::Key_F3);  // "&Tisk"
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    const auto lineOf = [&text](const std::string& label) {
        const std::size_t at = text.find(label);
        if (at == std::string::npos) return std::string();
        const std::size_t start = text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    };
    for (const char* wanted :
         {"Železářství Novák s.r.o.", "Hlavní 12", "110 00 Praha 1", "IČO: 12345678",
          "DIČ: CZ12345678", "Odberatel a.s.", "Dlouha 5", "602 00 Brno", "IČO: 27082440",
          "DIČ: CZ27082440", "Základ 21%", "Základ 12%", "Daň 21%", "Daň 12%"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    EXPECT_EQ(text.find("Nova firma"), std::string::npos) << "the program directory's heading";
    // Each item carries its code in front of its name and its rate, not its
    // VAT code.
    EXPECT_NE(lineOf("Sroub M6").find("21%"), std::string::npos) << text;
    EXPECT_NE(lineOf("Kniha").find("12%"), std::string::npos) << text;
    EXPECT_NE(lineOf("Sroub M6").find("01 Sroub M6"), std::string::npos) << text;
    // The bases, the tax, the rounding apart from the bases, and the total.
    EXPECT_NE(lineOf("Základ 21%").find("50.00"), std::string::npos) << text;
    EXPECT_NE(lineOf("Základ 12%").find("63.90"), std::string::npos) << text;
    EXPECT_NE(lineOf("Celkem bez daně").find("113.90"), std::string::npos) << text;
    EXPECT_NE(lineOf("Daň 21%").find("10.50"), std::string::npos) << text;
    EXPECT_NE(lineOf("Daň 12%").find("7.67"), std::string::npos) << text;
    EXPECT_NE(lineOf("neevidováno").find("-0.07"), std::string::npos) << text;
    EXPECT_NE(lineOf("Celkem k úhradě").find("132.00"), std::string::npos) << text;
    // The number, and the dates of issue and of the taxable supply.
    EXPECT_NE(lineOf("Číslo dokladu:").find_first_of("123456789"), std::string::npos) << text;
    // A new invoice is dated today, or in the working month when today lies outside it.
    const std::string today =
        DateNumToLongText(DefaultDateInMonth(WorkingPeriod.Month, WorkingPeriod.Year));
    for (const char* label : {"Datum uskut. zdaň. plnění:", "Datum vystavení dokladu:"})
        EXPECT_NE(lineOf(label).find(today), std::string::npos) << label << "\n" << text;
}

}  // namespace
}  // namespace kavlen
