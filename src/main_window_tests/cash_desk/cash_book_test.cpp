// The document list's cash-book commands in the program a user runs: 101,
// then "Převod prodejek do XW" (1752) books the month's sales slips into the
// cash book, and "Tiskni pokladní doklad" on a cash purchase makes its cash
// document and prints the voucher.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "accounting/books/cash_book.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/status_panel_button.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using namespace accounting_test;

class CashSalesEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        CloseMonthDocumentFile();
        ClosePrintOutput();
        SetPrinterSetup(DefaultPrinterSetup());
        MainWindowFirmTest::TearDown();
    }
    // The month with a sales slip (type 6) of two lines at desk value 1201
    // and a cash purchase (type 12) of one line at desk 1.
    void WriteMonth() {
        testing::UseMovementTypes({{6, 5}, {12, 11}});
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateCurrentCardFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        slipRecords = WriteSalesSlip(501, 6, 1201, {100.0, 21.0});
        purchaseRecords = WriteSalesSlip(502, 12, 1, {80.0});
        CloseMonthDocumentFile();
    }
    static DocumentRecord Stored(std::int32_t recno) {
        OpenDocumentFile(WorkingPeriod.MonthText);
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(recno, r);
        CloseMonthDocumentFile();
        return r;
    }
    // 101, the document selected, then the pop-up menu's item of that name.
    static void RunListCommand(std::int32_t document, const char* item) {
        bool reached = false;
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            list->SelectDocument(document);
            QAction* action = nullptr;
            for (QAction* a : list->PopupMenu->actions())
                if (a->objectName() == QLatin1String(item)) action = a;
            ASSERT_NE(action, nullptr) << item;
            emit list->PopupMenu->aboutToShow();
            EXPECT_TRUE(action->isVisible()) << item;
            reached = true;
            action->trigger();
            if (list->isVisible()) list->close();
        });
        testing::PostAndWait(101);
        EXPECT_TRUE(reached);
    }
    std::vector<std::int32_t> slipRecords, purchaseRecords;
};

// 101 with sales slips transferred to the cash book: the status bar says
// what the mark of an accounted slip means; without the transfer it does not.
TEST_F(CashSalesEntriesTest, TheDocumentListExplainsTheAccountedMarkOnlyWithTheSlipTransfer) {
    THlavni window;
    Start(window);
    WriteMonth();
    for (const bool transfer : {true, false}) {
        BusinessConfig.par52Method = transfer ? 1 : 0;
        BusinessConfig.par52Range = transfer ? 2 : 0;
        std::string legend = "none";
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            if (list->Legend) legend = list->Legend->ScreenText();
            list->close();
        });
        testing::PostAndWait(101);
        EXPECT_EQ(legend, transfer ? " \x02 zúčtováno "_win.str() : "none");
    }
}

TEST_F(CashSalesEntriesTest, TheSlipTransferAndTheCashVoucherReachTheCashBook) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    WriteCashDesks();
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 2;
    WriteMonth();

    {
        MessageBoxScript script;
        script.Answer(kResultYes);
        RunListCommand(501, "PrevodDoFI");
        for (const auto& box : script.Boxes())
            EXPECT_EQ(box.text.rfind("Všechny doklady"_win.str(), 0), 0u)
                << "only the question: " << box.text;
    }
    auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pok.size(), 1u);
    EXPECT_EQ(Trim(pok[0].at("CD")), "1");
    EXPECT_EQ(Trim(pok[0].at("VS")), "501");
    EXPECT_EQ(pok[0].at("KU"), "2");
    const auto postings = ReadTable(FinancialDir() + AccountingLinkFileName(),
                                    ProductFolder + "UCSPO", UcspoColumns());
    ASSERT_FALSE(postings.empty());
    EXPECT_EQ(Trim(postings[0].at("P2")), "1323");
    for (std::int32_t recno : slipRecords) {
        const DocumentRecord r = Stored(recno);
        EXPECT_EQ(std::int32_t{r.accountMd2}, 1);
        EXPECT_TRUE(r.flags & kDocTransferred);
    }

    // "Tiskni pokladní doklad" on the cash purchase: its cash document, the
    // number on its lines, the voucher printed.
    SelectPdfPrinter(File("voucher.pdf"));
    {
        MessageBoxScript script;
        RunListCommand(502, "TiskPoDo");
        ASSERT_FALSE(script.Boxes().empty());
        EXPECT_EQ(script.Boxes()[0].text, "Vytvořen pokladní doklad č. 2"_win.str());
    }
    ClosePrintOutput();
    EXPECT_TRUE(std::filesystem::exists(File("voucher.pdf")));
    pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
    ASSERT_EQ(pok.size(), 2u);
    EXPECT_EQ(Trim(pok[1].at("CD")), "2");
    EXPECT_EQ(pok[1].at("KU"), "1");
    EXPECT_EQ(Trim(pok[1].at("KCS")), "80.00");
    EXPECT_EQ(std::int32_t{Stored(purchaseRecords[0]).accountMd2}, 2);
}

TEST_F(CashSalesEntriesTest, TheSlipTransferEntersTheCashBooksIndexes) {
    THlavni window;
    Start(window);
    WriteAccountingTables();
    WriteIndexedCashTable("POK", {"3;1;01.03.26", "2;2;01.03.26"});
    WriteCashDesks();
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 2;
    WriteMonth();

    {
        MessageBoxScript script;
        script.Answer(kResultYes);
        RunListCommand(501, "PrevodDoFI");
        EXPECT_EQ(script.Boxes().size(), 1u) << "only the question";
    }
    // The slip's cash document 4 of desk 1 is record 2, in both indexes.
    EXPECT_EQ(
        IndexEntries("POK", 1),
        (std::vector<std::string>{"2         2   |1", "3         1   |0", "4         1   |2"}));
    const auto byDesk = IndexEntries("POK", 3);
    ASSERT_EQ(byDesk.size(), 3u);
    EXPECT_EQ(byDesk[1].substr(0, 4) + byDesk[1].substr(12), "1   |2");
    LastCashEntryNumber = 4;
    EXPECT_EQ(CheckCashEntryOfDesk(1), 3);
}

}  // namespace
}  // namespace kavlen
