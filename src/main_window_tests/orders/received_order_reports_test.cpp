// The reports of the received orders as a user runs them: 145, then the
// window's menu command, the report printed to a text file.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/condition.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "main_window_tests/support/report_file_test_support.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/orders/received/received_order_reports.h"

namespace kavlen {
namespace {

constexpr const char* kOut = "C:\\OUT\\OBJ.TXT";

struct OrderLineFields {
    std::int32_t warehouse = 1001;
    double quantity = 0;
    double covered = 0;
    const char* note = "";
    const char* item = "100";
};

DateNum Day(int d, int m) {
    return EncodeDateNum(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(m), 2026);
}

// An order of 2026 with lines of item 100, stored as the orders window
// stores them.
OrderRecord WriteOrder(std::int32_t number, int customer, DateNum received,
                       const std::vector<OrderLineFields>& lines) {
    auto file = OpenOrderFile(26);
    OrderRecord order{};
    file->InitRecord(&order);
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    order.customer = static_cast<std::int16_t>(customer);
    order.received = received;
    order.delivery = received + 7;
    file->LockWhole();
    file->InsertOrUpdate(&order);
    file->UnlockWhole();
    TPolozkyObj list(26, order, file.get());
    for (const OrderLineFields& given : lines) {
        OrderLineBuffer buffer{};
        list.IsNew = true;
        list.Accepted = true;
        list.SetNew(&buffer);
        buffer.line.warehouse = given.warehouse;
        buffer.line.item.Assign(TextToItemKey(given.item, ItemKeyType()), true);
        buffer.line.quantity = static_cast<long double>(given.quantity);
        buffer.line.price = 10.0L;
        buffer.line.covered = static_cast<long double>(given.covered);
        if (given.covered > 0) {
            buffer.line.coverDate = Day(6, 3);
            buffer.line.coverDocument = 4711;
        }
        buffer.note.Assign(given.note, true);
        list.TakeIn(&buffer);
    }
    PendingListCommand = 0;
    bool found = false;
    file->ReadIS(&order, found);
    return order;
}

// Deletes the order as the orders window does: its lines stay in the line
// file, marked as lines of a deleted order.
void DeleteOrder(OrderRecord order) {
    auto file = OpenOrderFile(26);
    {
        TPolozkyObj lines(26, order);
        lines.MarkOrderDeleted();
    }
    file->LockWhole();
    file->Delete(&order);
    file->UnlockWhole();
}

bool Has(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != l.npos; });
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The column of the byte at `pos` of a line read as UTF-8.
std::size_t Column(const std::string& line, std::size_t pos) {
    if (pos == std::string::npos) return pos;
    return static_cast<std::size_t>(
        std::count_if(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(pos),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The line of the file that holds `text`; empty when none.
std::string LineWith(const std::vector<std::string>& lines, std::string_view text) {
    for (const std::string& l : lines)
        if (l.find(text) != l.npos) return l;
    return {};
}

class ReceivedOrderReportsTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // The print dialog keeps the last condition in the working folder.
        cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(File("PRG"));
    }
    void TearDown() override {
        window_.reset();
        FreeReceivedOrders();
        DoneCondition(ActiveCondition);
        Ks3ParConfig.activitiesGroup = 0;
        ParamValues.shelfMode = 1;
        OrderSourceCode = "00";
        std::filesystem::current_path(cwd_);
        MainWindowFirmTest::TearDown();
    }
    void Start() {
        window_ = std::make_unique<THlavni>();
        MainWindowFirmTest::Start(*window_);
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        OrderSourceCode = "??";
    }
    // 145, then for each step its dialogs are prepared and its menu item
    // runs; the lines of each report's file.
    struct Step {
        int tag;
        std::function<void()> prepare;
    };
    std::vector<std::vector<std::string>> RunFromMenu(const std::vector<Step>& steps) {
        std::vector<std::vector<std::string>> files;
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
            for (const auto& [tag, prepare] : steps) {
                prepare();
                bool found = false;
                for (QAction* action : w->PopupMenu->findChildren<QAction*>())
                    if (action->property("tag").toInt() == tag && !action->menu()) {
                        found = true;
                        action->trigger();
                    }
                EXPECT_TRUE(found) << tag;
                files.push_back(testing::TextFileLines(kOut));
            }
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(145);
        return files;
    }
    std::unique_ptr<THlavni> window_;
    MessageBoxScript script_;
    std::filesystem::path cwd_;
};

// The options of 300, then the print dialog to the file.
void AnswerOrderList(int range, int sort) {
    testing::OnNextModalOf<TParametryDlg>([range, sort](TParametryDlg* d) {
        d->Rozsah->SetItemIndex(range);
        d->Trideni->SetItemIndex(sort);
        testing::NextReportToFile(kOut);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
}

// The print dialog to the file with the condition "<field> = <value>".
void ToFileWithCondition(std::string_view field, const char* value) {
    const std::string name = HostPath(kOut);
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::filesystem::remove(name);
    const std::string shown = FileToScreen(field);
    testing::OnNextModalOf<TTiskSestavy>([shown, value](TTiskSestavy* dialog) {
        dialog->dObsah->SetItemIndex(1);
        dialog->Vystup->SetItemIndex(kOutputFile);
        testing::OnNextModalOf<TNameOfFileDlg>([shown, value](TNameOfFileDlg* files) {
            testing::OnNextModalOf<TGenerPodminku>([shown, value](TGenerPodminku* b) {
                int row = -1;
                for (int i = 0; i < b->ONazvy->count(); ++i)
                    if (b->ONazvy->item(i)->text().trimmed() == ScreenToQString(shown)) row = i;
                ASSERT_GE(row, 0) << shown;
                b->ONazvy->setFocus();
                b->ONazvy->setCurrentRow(row);
                QTest::keyClick(b->ONazvy, Qt::Key_Return);
                QTest::keyClick(b->OAriOp, Qt::Key_Return);  // "="
                b->OKonst->selectAll();
                QTest::keyClicks(b->OKonst, QString::fromLatin1(value));
                QTest::keyClick(b->OKonst, Qt::Key_Return);
                QTest::keyClick(b->OLogOp, Qt::Key_Return);  // "konec"
                QTest::keyClick(b->SlozPodm, Qt::Key_Return);
            });
            files->NazevSoub->ShowText(kOut);
            QTest::mouseClick(files->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
}

// Report 1: měsíční lists the orders received in March, roční every order
// of the year; a line with nothing covered has blanks in the covered and date
// columns; a condition on the order number selects by the number.
TEST_F(ReceivedOrderReportsTest, TheOrderListTakesTheMonthOrTheYearAndSelectsByOrderNumber) {
    Start();
    WriteOrder(7, 5, Day(2, 3), {{1001, 1, 0}});
    WriteOrder(12, 5, Day(5, 3), {{1001, 4, 0}, {1001, 6, 2}});
    WriteOrder(13, 7, Day(10, 1), {{1001, 3, 0}});
    const auto files = RunFromMenu({
        {300, [] { AnswerOrderList(0, 0); }},
        {300, [] { AnswerOrderList(1, 0); }},
        {300, [] { AnswerOrderList(1, 1); }},
        {300,
         [] {
             testing::OnNextModalOf<TParametryDlg>([](TParametryDlg* d) {
                 d->Rozsah->SetItemIndex(1);
                 ToFileWithCondition("Číslo objednávky"_kam, "12");
                 QTest::mouseClick(d->OKButton, Qt::LeftButton);
             });
         }},
    });
    ASSERT_EQ(files.size(), 4u);
    const auto& month = files[0];
    EXPECT_TRUE(Has(month, "Soupis objednávek došlých v 03.26")) << Joined(month);
    EXPECT_TRUE(Has(month, "      12 05.03.2026")) << Joined(month);
    EXPECT_FALSE(Has(month, "      13 ")) << Joined(month);
    // 4 ordered, nothing covered: 21 blanks, then 4 still to deliver.
    EXPECT_TRUE(Has(month, "        4.00" + std::string(21, ' ') + "        4.00"))
        << Joined(month);
    EXPECT_TRUE(Has(month, "        6.00        2.00 06.03.26        4.00")) << Joined(month);

    const auto& year = files[1];
    EXPECT_TRUE(Has(year, "Soupis objednávek došlých v roce 26")) << Joined(year);
    EXPECT_TRUE(Has(year, "      13 10.01.2026")) << Joined(year);
    EXPECT_TRUE(Has(year, "      12 05.03.2026")) << Joined(year);

    // By goods: one item group summing ordered 14 and covered 2.
    const auto& goods = files[2];
    EXPECT_TRUE(Has(goods, "        14.00        2.00")) << Joined(goods);

    const auto& selected = files[3];
    EXPECT_TRUE(Has(selected, "      12 05.03.2026")) << Joined(selected);
    EXPECT_FALSE(Has(selected, "       7 02.03.2026")) << Joined(selected);
    EXPECT_FALSE(Has(selected, "      13 10.01.2026")) << Joined(selected);
}

// Reports 2 to 4 hold what is still to deliver and never an item of the
// activities group (here group 70: the item numbers' first two digits);
// report 3 closes a customer with the value alone. The list for notes (304)
// sits under the unfilled reports.
TEST_F(ReceivedOrderReportsTest,
       UnfilledReportsLeaveActivitiesOutAndTheCustomerFooterHoldsTheValue) {
    Start();
    Ks3ParConfig.activitiesGroup = 70;
    WriteOrder(12, 5, Day(5, 3), {{1001, 4, 1}, {1001, 9, 0, "", "700"}, {1001, 2, 2}});
    script_.AnswerInput(kResultOk, "05.03.2026");
    const auto files = RunFromMenu({
        {302, [] { testing::NextReportToFile(kOut); }},
        {303, [] { testing::NextReportToFile(kOut); }},
        {305, [] { testing::NextReportToFile(kOut); }},
        {325, [] { testing::NextReportToFile(kOut); }},
        {304, [] { testing::NextReportToFile(kOut); }},
        {303,
         [] {
             ParamValues.shelfMode = 3;  // [Global] REGAL=DODAVATEL: the weight column
             testing::NextReportToFile(kOut);
         }},
    });
    ASSERT_EQ(files.size(), 6u);
    EXPECT_TRUE(Has(files[5], "zbývá dodat        kg    množství       chybí")) << Joined(files[5]);
    EXPECT_TRUE(Has(files[5], "4.00        1.00        3.00     0.000")) << Joined(files[5]);
    // The list of unfilled orders leaves room for a note to the line's end.
    EXPECT_EQ(LineWith(files[4], "05.03.26"),
              "          12 05.03.26    5" + std::string(23, ' ') + std::string(29, '_'))
        << Joined(files[4]);
    for (const auto& lines : std::vector(files.begin(), files.begin() + 4)) {
        EXPECT_FALSE(lines.empty());
        EXPECT_FALSE(Has(lines, "70-000")) << Joined(lines);
        EXPECT_FALSE(Has(lines, "9.00")) << Joined(lines);
    }
    // The open line: 4 ordered, 1 covered, 3 to deliver; the covered line
    // is left out.
    EXPECT_TRUE(Has(files[0], "   001       12 05.03.2026 12.03.2026")) << Joined(files[0]);
    EXPECT_TRUE(Has(files[0], "4.00        1.00        3.00")) << Joined(files[0]);
    EXPECT_TRUE(Has(files[1], "4.00        1.00        3.00")) << Joined(files[1]);
    EXPECT_FALSE(Has(files[1], "05.03.2026")) << "the summed report has no order lines\n"
                                              << Joined(files[1]);
    EXPECT_TRUE(Has(files[3], "Nevykryté došlé objednávky ze dne 05.03.26")) << Joined(files[3]);
    EXPECT_TRUE(Has(files[3], "      12    5")) << Joined(files[3]);

    const auto& byCustomer = files[2];
    EXPECT_TRUE(Has(byCustomer, "SKLAD: 001")) << Joined(byCustomer);
    // Value still to deliver: 3 × 10, on the line, in the customer's
    // footer and in the totals; the footers hold nothing else.
    int footers = 0;
    for (const std::string& l : byCustomer) {
        if (l.find("30.00") == std::string::npos || l.find("05.03.2026") != std::string::npos)
            continue;
        ++footers;
        EXPECT_EQ(l.find_first_not_of(' '), l.find("30.00")) << "only the value: " << l;
    }
    EXPECT_EQ(footers, 2) << Joined(byCustomer);
}

// 309 "Podklíč" keeps the sub-key length in the shared parameter file, where
// the next run finds it; the summed report (303) then closes each sub-key, the
// item text's first 2 characters, with a rule and its subtotal laid into the
// item-code mask, and the itemised one (302) keeps its per-item headings and
// footers with no sub-key line.
TEST_F(ReceivedOrderReportsTest, TheSubKeyLengthOf309MakesSubtotalsOfTheSummedReport) {
    Start();
    WriteOrder(12, 5, Day(5, 3),
               {{1001, 4, 1, "", "100"}, {1001, 2, 0, "", "105"}, {1001, 7, 0, "", "200"}});
    const auto files = RunFromMenu({
        {309, [this] { script_.AnswerInput(kResultOk, " 2"); }},
        {303, [] { testing::NextReportToFile(kOut); }},
        {302, [] { testing::NextReportToFile(kOut); }},
        {309, [] {}},  // Esc: the box only shows what is kept
    });
    ASSERT_EQ(files.size(), 4u);
    ASSERT_EQ(script_.InputBoxes().size(), 2u);
    EXPECT_EQ(script_.InputBoxes()[0].caption, "Definice mezisoučtu"_win.str());
    EXPECT_EQ(script_.InputBoxes()[0].prompt, "Délka podklíče: "_win.str());
    EXPECT_EQ(script_.InputBoxes()[0].value, " 0");
    EXPECT_EQ(script_.InputBoxes()[1].value, " 2");
    std::ifstream stored(HostPath(ParamFileName()), std::ios::binary);
    stored.seekg(6404);
    char word[2] = {};
    stored.read(word, 2);
    EXPECT_EQ(word[0], 2);
    EXPECT_EQ(word[1], 0);

    // Items 100 and 105 (3 and 2 still to deliver) share sub-key "10"; 200
    // has its own. Each subtotal follows a rule and is followed by an empty line.
    const auto& summed = files[1];
    const auto subtotal = [&](std::string_view code) -> std::string {
        for (std::size_t i = 1; i + 1 < summed.size(); ++i)
            if (summed[i].rfind(code, 0) == 0 && !summed[i - 1].empty() &&
                summed[i - 1].find_first_not_of('-') == std::string::npos && summed[i + 1].empty())
                return summed[i];
        return {};
    };
    EXPECT_NE(subtotal("10-000.00000.00000").find("        6.00        1.00        5.00"),
              std::string::npos)
        << Joined(summed);
    EXPECT_NE(subtotal("20-000.00000.00000").find("        7.00        0.00        7.00"),
              std::string::npos)
        << Joined(summed);

    // Itemised, the sub-key adds nothing: each item under its own heading
    // and rule, closed by its own totals; no line sums items 100 and 105.
    const auto& itemised = files[2];
    const auto totals = [&](std::string item) -> std::string {
        item.resize(15, '0');  // the item key's text
        for (std::size_t i = 1; i + 1 < itemised.size(); ++i)
            if (itemised[i].rfind(item, 0) == 0 &&
                itemised[i - 1].find_first_not_of('-') == std::string::npos &&
                itemised[i + 1].empty())
                return itemised[i];
        return {};
    };
    EXPECT_NE(totals("100").find("        4.00        1.00        3.00"), std::string::npos)
        << Joined(itemised);
    EXPECT_NE(totals("105").find("        2.00        0.00        2.00"), std::string::npos)
        << Joined(itemised);
    EXPECT_NE(totals("200").find("        7.00        0.00        7.00"), std::string::npos)
        << Joined(itemised);
    EXPECT_FALSE(Has(itemised, "        6.00        1.00        5.00")) << Joined(itemised);
    for (const char* code : {"10-000.00000.00000", "10-500.00000.00000", "20-000.00000.00000"})
        EXPECT_EQ(std::count_if(itemised.begin(), itemised.end(),
                                [&](const std::string& l) { return l.rfind(code, 0) == 0; }),
                  1)
            << code << "\n"
            << Joined(itemised);
    ParamRecord().subtotalKeyLength = 0;
}

// 325: report 4 lists the open lines of the orders received on the typed
// day only, each with its warehouse, item, order number without its leading
// zeros and customer under heads that stand over their columns; each item is
// closed by its totals between rules. The warehouse, kept without plant, is
// three blanks and the centre's three digits.
TEST_F(ReceivedOrderReportsTest, TheUnfilledOrdersOfADayListThatDaysLinesUnderTheirHeads) {
    Start();
    WriteOrder(12, 5, Day(5, 3), {{1001, 4, 1, "", "100"}, {1001, 2, 0, "", "200"}});
    WriteOrder(13, 5, Day(5, 3), {{1001, 6, 0, "", "100"}});
    WriteOrder(14, 5, Day(6, 3), {{1001, 9, 0, "", "100"}});
    script_.AnswerInput(kResultOk, "05.03.2026");
    const auto files = RunFromMenu({{325, [] { testing::NextReportToFile(kOut); }}});
    ASSERT_EQ(files.size(), 1u);
    const auto& lines = files[0];
    const std::string all = Joined(lines);
    EXPECT_TRUE(Has(lines, "Nevykryté došlé objednávky ze dne 05.03.26")) << all;
    EXPECT_FALSE(Has(lines, "      14")) << "received on another day\n" << all;
    const std::string head2 = LineWith(lines, " sklad ");
    ASSERT_FALSE(head2.empty()) << all;
    const std::size_t obj = Column(head2, head2.find("     obj.      odběratel"));
    ASSERT_NE(obj, std::string::npos) << head2;
    const std::string head1 = LineWith(lines, "    číslo");
    EXPECT_EQ(Column(head1, head1.find_first_not_of(' ')), obj + 4) << head1 << "\n" << head2;
    EXPECT_NE(head1.find(" ------  o b j e d n á v k a  ------- -----  s k l a d  -----"),
              std::string::npos)
        << head1;

    const std::string line = LineWith(lines, "      13    5 ");
    ASSERT_FALSE(line.empty()) << all;
    EXPECT_EQ(line.rfind("   001 10-000.00000.00000 ", 0), 0u) << line;
    // The order number ends under the end of "obj.".
    EXPECT_EQ(Column(line, line.find("      13    5 ")) + 8, obj + 9) << line << "\n" << head2;
    EXPECT_NE(line.find("         6.00        0.00        6.00"), std::string::npos) << line;
    EXPECT_TRUE(Has(lines, "      12    5 ")) << all;
    // Item 100: 10 ordered, 1 covered, 9 to deliver, between two rules.
    std::string footer;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i)
        if (lines[i - 1].find_first_not_of('-') == std::string::npos && !lines[i - 1].empty() &&
            lines[i + 1].find_first_not_of('-') == std::string::npos && !lines[i + 1].empty() &&
            lines[i].find("       10.00        1.00        9.00") != std::string::npos)
            footer = lines[i];
    EXPECT_FALSE(footer.empty()) << all;
}

// Report 6: a still open line of a deleted order is lost and marked "&"; a
// line delivered in full and the order's note record are not listed.
TEST_F(ReceivedOrderReportsTest, LostLinesListAnOpenLineOfADeletedOrderWithoutItsNote) {
    Start();
    WriteOrder(12, 5, Day(5, 3), {{1001, 4, 0}});
    const OrderRecord gone =
        WriteOrder(30, 5, Day(6, 3), {{1001, 5, 1, "POZNAMKA K RADKU"}, {1001, 2, 2}});
    DeleteOrder(gone);
    const auto files = RunFromMenu({{322, [] { testing::NextReportToFile(kOut); }}});
    ASSERT_EQ(files.size(), 1u);
    const auto& lines = files[0];
    EXPECT_TRUE(Has(lines, "Ztracené položky z objednávek došlých")) << Joined(lines);
    const std::string lost = LineWith(lines, "    30    001 ");
    ASSERT_FALSE(lost.empty()) << Joined(lines);
    EXPECT_EQ(lost.back(), '&') << lost;
    EXPECT_NE(lost.find("        5.00        1.00 06.03.26      4711"), std::string::npos) << lost;
    EXPECT_FALSE(Has(lines, "    12    001 ")) << "order 12 reaches its line\n" << Joined(lines);
    EXPECT_FALSE(Has(lines, "2.00        2.00")) << "delivered in full\n" << Joined(lines);
    // Only the one lost line: no note record read as a line.
    int listed = 0;
    for (const std::string& l : lines)
        listed += !l.empty() && (l.back() == '&' || l.find("    001 ") == 6);
    EXPECT_EQ(listed, 1) << Joined(lines);
}

// 315 without a box source: an item ordered on two lines is one line, the
// box holds nothing and the whole ordered quantity is missing.
TEST_F(ReceivedOrderReportsTest, TheBoxCheckWithoutABoxSourceMissesWhatWasOrdered) {
    Start();
    WriteOrder(12, 5, Day(5, 3), {{1001, 4, 0}, {1001, 6, 1}, {1001, 2, 0, "", "700"}});
    const auto files = RunFromMenu({{315, [] { testing::NextReportToFile(kOut); }}});
    ASSERT_EQ(files.size(), 1u);
    const auto& lines = files[0];
    EXPECT_TRUE(Has(lines, "Objednávka:   000012   Odběratel:")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "10-000.00000.00000")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "     10.00      0.00     10.00")) << Joined(lines);
    EXPECT_TRUE(Has(lines, "      2.00      0.00      2.00")) << Joined(lines);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("0.00     ") != std::string::npos; }),
              2)
        << Joined(lines);
}

}  // namespace
}  // namespace kavlen
