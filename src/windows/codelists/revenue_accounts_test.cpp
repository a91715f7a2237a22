/*
 * Checks how the revenue account of a sale is chosen, how the account intervals are kept in their
 * file, and how the interval dialog refuses bad input. The tests work on shared globals: TrzUcty,
 * the analytics read from the ini file and PostingBindings. The first test combines them to show
 * which rule wins, the second follows the intervals from adding through saving to reading back,
 * and the third types into TTrzbUcetEdi against the same two intervals. Each test ends by freeing
 * these globals, so that no rule set up for one test decides an account in the next.
 */
#include "codelists/accounting/revenue_accounts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_bindings.h"
#include "core/param_files.h"
#include "core/program/core_test_fixture.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/revenue_account_dialog.h"

namespace kavlen {
namespace {

// Both bounds belong to the interval: with the last item 399, item 399 itself still gets this
// account.
RevenueIntervalRecord Interval(std::string_view first, std::string_view last,
                               std::int32_t account) {
    RevenueIntervalRecord r;
    r.firstItem.Assign(first, true);
    r.lastItem.Assign(last, true);
    r.account = account;
    return r;
}

class RevenueAccountTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        FreeRevenueAccounts();
        FreeAnalytics();
        // Tests without bindings leave this null, which delete accepts. Setting it to null
        // afterwards keeps the next test from meeting a dangling pointer.
        delete PostingBindings;
        PostingBindings = nullptr;
        CoreTest::TearDown();
    }
    void TwoIntervals() {
        LoadRevenueAccounts();
        TrzUcty->AddInterval(Interval("300", "399", 602000));
        TrzUcty->AddInterval(Interval("100", "199", 601000));
    }
    testing::MappedDrives drives;
};

TEST_F(RevenueAccountTest, TheFirstRuleThatAppliesDecides) {
    TwoIntervals();
    ParamRecord().groupRevenueAccounts[10] = 600010;
    ParamRecord().groupRevenueAccounts[11] = 600011;
    ParamRecord().groupRevenueAccounts[12] = 600012;
    PostingBindings = new TPostingBindings;
    PostingRule rule;
    rule.revenueAccount = 607011;
    PostingBindings->Insert(50, 11, rule);
    // An account of 0 in a binding counts as none, so group 12 falls back to its group account
    // 600012.
    rule.revenueAccount = 0;
    PostingBindings->Insert(50, 12, rule);
    // Key 01 gives analytic 1 the suffix 123, while analytic 2 has no entry. The temporary stream
    // closes at the end of the statement, so the file is complete when LoadAnalytics reads it.
    std::ofstream(HostPath("F:\\FIRMA\\KAVLEN.INI")) << "[Analytika]\r\nMS=05\r\n01=123\r\n";
    LoadAnalytics();
    const std::string item150 = ItemKeyFromText("150"), item250 = ItemKeyFromText("250");
    struct Case {
        std::string site;
        bool composed;
        int group;
        std::string item;
        std::int32_t given;
        std::int32_t warehouse;
        int analytic;
        std::int32_t expected;
    };
    // A given account wins, and a composed item takes the 504000 passed in. Groups 0 and 100 yield
    // 0. Item 150 lies in 100 to 199 and gets 601000 although group 11 has the binding 607011;
    // item 250 lies in no interval and gets the binding or the group account. At site 201
    // warehouse 1005 gives 604500; at site 172 warehouse 2007 gives 604007 for group 95, but group
    // 10 keeps 600010.
    for (const Case& c :
         {Case{"", false, 10, item150, 311000, 1005, 0, 311000},
          Case{"201", true, 10, item150, 0, 1005, 0, 504000},
          Case{"", false, 0, item150, 0, 1005, 0, 0}, Case{"", false, 100, item150, 0, 1005, 0, 0},
          Case{"201", false, 10, item250, 0, 1005, 0, 604500},
          Case{"172", false, 95, item250, 0, 2007, 0, 604007},
          Case{"172", false, 10, item250, 0, 2007, 0, 600010},
          Case{"", false, 11, item250, 0, 1005, 0, 607011},
          Case{"", false, 12, item250, 0, 1005, 0, 600012},
          Case{"", false, 11, item150, 0, 1005, 0, 601000},
          Case{"", false, 13, item250, 0, 1005, 1, 0},
          Case{"", false, 10, item250, 0, 1005, 1, 600123},
          Case{"", false, 10, item250, 0, 1005, 2, 600010}}) {
        SiteCode = c.site;
        EXPECT_EQ(SalesRevenueAccount(c.composed, c.group, 50, 0, c.item, c.given, 504000,
                                      c.warehouse, c.analytic, 5),
                  c.expected)
            << c.site << " group " << c.group << " given " << c.given << " analytic " << c.analytic;
    }
    // The suffix replaces the last three digits: 604000 becomes 604123, just as 600010 becomes
    // 600123 in the table above.
    std::int32_t account = 604000;
    EXPECT_TRUE(ApplyAnalyticSuffix(5, 1, account));
    EXPECT_EQ(account, 604123);
    for (std::int32_t unchanged : {0, -604000}) {
        EXPECT_FALSE(ApplyAnalyticSuffix(5, 1, unchanged));
    }
}

TEST_F(RevenueAccountTest, IntervalsAreSortedByFirstItemAndRewrittenAsTexts) {
    EXPECT_FALSE(std::filesystem::exists(HostPath(RevenueAccountFileName())));
    TwoIntervals();
    EXPECT_TRUE(std::filesystem::exists(HostPath(RevenueAccountFileName())))
        << "a missing file is made empty";
    EXPECT_EQ(RevenueAccountInterval(*TrzUcty, "150"), 601000);
    // Item 250 falls in the gap between 199 and 300; -1 tells "no interval" apart from an account
    // of 0.
    EXPECT_EQ(RevenueAccountInterval(*TrzUcty, "250"), -1);
    EXPECT_EQ(RevenueAccountInterval(*TrzUcty, "399"), 602000);
    std::string line;
    TrzUcty->GetText(0, line);
    EXPECT_EQ(line.substr(line.size() - 8), "  601000");
    ASSERT_TRUE(SaveRevenueAccounts(*TrzUcty));
    const std::string bytes = testing::ReadFileBytes(HostPath(RevenueAccountFileName()));
    // Two records of 36 bytes each, with no header before them.
    ASSERT_EQ(bytes.size(), 72u);
    RevenueIntervalRecord first;
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_EQ(first.account, 601000);
    EXPECT_EQ(ItemKeyFromText(first.firstItem.Str()), ItemKeyFromText("100"));
    LoadRevenueAccounts();
    EXPECT_EQ(TrzUcty->FileBytes(), bytes) << "read back unchanged";
}

// Return is the key that leaves the field, so the dialog's check runs here and either raises a
// message or moves the focus on.
void Type(TInpStr* field, std::string_view screenText) {
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST_F(RevenueAccountTest, TheIntervalDialogRefusesAnItemInsideAnIntervalAndOverlapsFieldByField) {
    TwoIntervals();
    struct Case {
        std::string first, last;
        int refusedField;  // 0: accepted
        std::string message;
    };
    // With 100 to 199 and 300 to 399 in the list, 120 is refused as soon as the first field is
    // left. The end 350 lies inside an interval, while 450 lies outside both but the span from 200
    // swallows 300 to 399. 450 to 420 runs backwards, and 200 to 250 fits the gap.
    for (const Case& c : {Case{"200", "450", 2, "Intervaly se překrývají."_win},
                          Case{"200", "350", 2, "Položka leží uvnitř existujícího intervalu."_win},
                          Case{"450", "420", 2, "Špatně zadaný interval"_win},
                          Case{"120", "130", 1, "Položka leží uvnitř existujícího intervalu."_win},
                          Case{"200", "250", 0, ""}}) {
        TTrzbUcetEdi dialog(nullptr, TrzUcty);
        RevenueIntervalRecord record;
        TrzUcty->SetNew(&record);
        dialog.SetData(&record, sizeof record);
        ASSERT_TRUE(testing::ShowActive(&dialog));
        MessageBoxScript script;
        Type(dialog.Od, c.first);
        if (c.refusedField == 1) {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.first;
            EXPECT_EQ(script.Boxes()[0].text, c.message);
            EXPECT_TRUE(dialog.Od->hasFocus());
            // The focus stayed in the first field, so there is no second field to fill in.
            continue;
        }
        Type(dialog.Do, c.last);
        if (c.refusedField == 2) {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.first << ".." << c.last;
            EXPECT_EQ(script.Boxes()[0].text, c.message) << c.first << ".." << c.last;
            EXPECT_TRUE(dialog.Do->hasFocus());
        } else {
            EXPECT_TRUE(script.Boxes().empty());
            EXPECT_TRUE(dialog.Ucet->hasFocus());
        }
    }
}

}  // namespace
}  // namespace kavlen
