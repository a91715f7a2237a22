// "Zápis do KOF" in a working month that today lies outside: the date it
// proposes for "Zpracovat do včetně:" and what the end of the run says about
// the invoices of the month it left out by that date. Reached as a user
// reaches it: "Faktury" (141), then 158 and OK.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {
namespace {

// The working month `offset` months from today's.
struct MonthCase {
    const char* name;
    int offset;
};

class KofHandOverDateTest : public testing::MainWindowFirmTest,
                            public ::testing::WithParamInterface<MonthCase> {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(5, "Prodej", 4);
        const TodayDate today = TodayParts();
        const int months = today.year * 12 + (today.month - 1) + GetParam().offset;
        month_ = months % 12 + 1;
        year_ = months / 12;
        testing::WritePeriod(month_, year_ % 100);
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The firm without the automatic backup, as the month's files are
    // written here behind the agendas' back.
    static void Start(THlavni& window) {
        MainWindowFirmTest::Start(window);
        SetProgramOption(kOptAutoBackup, 0);
    }
    DateNum Day(int day) const {
        return EncodeDateNum(static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month_),
                             static_cast<std::uint16_t>(year_));
    }
    DateNum LastDay() const {
        return Day(
            DaysInMonth(static_cast<std::uint16_t>(month_), static_cast<std::uint16_t>(year_)));
    }
    // One invoice over a new document for each day of the working month, issued that day.
    std::vector<std::int32_t> WriteInvoices(const std::vector<int>& days) {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        testing::CreateCurrentCardFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        std::vector<std::int32_t> invoices;
        for (std::size_t k = 0; k < days.size(); ++k) {
            invoices.push_back(accounting_test::InvoiceOverNewDocument(
                101 + static_cast<std::int32_t>(k), {{50.0, 2}}));
            InvoiceHeaderRecord h{};
            InvoiceList->ReadHeader(static_cast<int>(k), h);
            h.issueDate = h.supplyDate = Day(days[k]);
            h.dueDate = static_cast<std::uint16_t>(h.issueDate + 14);
            EXPECT_TRUE(InvoiceList->WriteHeader(static_cast<int>(k), h));
        }
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return invoices;
    }
    // The invoice numbers in the book of issued invoices.
    static std::vector<std::string> InKof() {
        std::vector<std::string> numbers;
        for (const auto& row : accounting_test::ReadTable(
                 FinancialDir() + "KOF.RDA", ProductFolder + "KOF", accounting_test::KofColumns()))
            numbers.push_back(accounting_test::Trim(row.at("FAKT")));
        return numbers;
    }
    // 141, then 158 and OK on what the dialog proposes; the date it proposed.
    static std::string RunHandOver(THlavni& window) {
        std::string proposed;
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
            testing::OnNextModalOf<TDialogRun>([&](TDialogRun* dialog) {
                proposed = StripChar('B', ' ', dialog->Datum->ScreenText());
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            list->HandleCommand(158);
        });
        window.MenuAction("Faktury")->trigger();
        return proposed;
    }

    int month_ = 0, year_ = 0;
};

// A month worked before it begins proposes its first day and writes the
// invoices issued up to it; the rest are named at the end, not "bez chyb".
// A month worked after it ended proposes its last day and writes them all.
TEST_P(KofHandOverDateTest, TheProposedDayLiesInTheWorkingMonth) {
    THlavni window;
    Start(window);
    accounting_test::WriteAccountingTables();
    const std::vector<std::int32_t> invoices = WriteInvoices({1, 15, 28});
    MessageBoxScript script;
    const std::string proposed = RunHandOver(window);
    const bool early = GetParam().offset > 0;
    const DateNum limit = early ? Day(1) : LastDay();
    EXPECT_EQ(proposed, DateNumToLongText(limit));
    ASSERT_FALSE(script.Boxes().empty());
    if (early) {
        EXPECT_EQ(script.Boxes().back().text,
                  "Zápis do KOF ukončen.\rNezapsáno faktur měsíce vystavených po "_win.str() +
                      DateNumToLongText(limit) + " (Zpracovat do včetně): 2."_win.str());
        EXPECT_EQ(script.Boxes().back().type, kWarningBox);
    } else {
        EXPECT_EQ(script.Boxes().back().text, "Zápis do KOF ukončen bez chyb."_win.str());
    }
    std::vector<std::string> written;
    for (std::size_t k = 0; k < (early ? 1 : invoices.size()); ++k)
        written.push_back(accounting_test::Trim(FullInvoiceNumberText(invoices[k])));
    EXPECT_EQ(InKof(), written);
}

INSTANTIATE_TEST_SUITE_P(OutsideToday, KofHandOverDateTest,
                         ::testing::Values(MonthCase{"MonthAfterToday", 1},
                                           MonthCase{"MonthBeforeToday", -1}),
                         [](const ::testing::TestParamInfo<MonthCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kavlen
