/*
 * Checks the excise duty arithmetic, the rate periods, the stored item file and the editing
 * window. The first fixture sets the working period and the duty settings and calls the
 * calculation directly; the second posts a stock movement so that a card exists, then drives the
 * dialog by keyboard and mouse. Both change GlobalSettings, which outlives a single test, so each
 * TearDown puts back what its SetUp switched on.
 */
#include "accounting/statutory/excise_items.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "core/program_ini.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {
namespace {

// Starts from a zeroed record, so a rate, percentage or price left out is 0 and the calculation
// must find its own value or yield no duty.
ExciseItemRecord Item(int type, double volume, double fixedRate = 0, double percentage = 0,
                      double retail = 0) {
    ExciseItemRecord r{};
    r.type = static_cast<std::int16_t>(type);
    r.volume = volume;
    r.fixedRate = fixedRate;
    r.percentage = percentage;
    r.retailPrice = retail;
    r.flags = 1;
    return r;
}

class ExciseItemsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseMovementTypes({{55, 4}});
        SetPeriod(3, 2026);
        // Both entries carry 10.95, the rate per litre that the diesel case below comes out at.
        GlobalSettings.exciseProof = {{"NAFTA", "27102011", 10.95}, {"OLEJ", "27101981", 10.95}};
    }
    void TearDown() override {
        GlobalSettings.exciseProof.clear();
        DocumentTest::TearDown();
    }
};

TEST_F(ExciseItemsTest, TheDutyOfALineFollowsItsType) {
    struct Case {
        const char* what;
        ExciseItemRecord item;
        double quantity;
        double duty;
    };
    // Spirits: 10 x 0.7 l at 40 % is 2.8 l or 0.028 hl of ethanol, times 26500 gives 742.00. Beer:
    // 50 l is 0.5 hl, times 24 gives 12.00. Sparkling wine has no rate in its record, yet 0.045 hl
    // must give 105.30, which is 2340 per hl. Cigarettes: 200 pieces for 384.00 come to 1.92 each.
    // The last case is type 4 with no rate and must give 0.
    const Case cases[] = {
        {"spirits 10 x 0.7 l at 40 %", Item(1, 0.7, 26500, 40), 10, 742.00},
        {"beer 100 x 0.5 l", Item(2, 0.5, 24), 100, 12.00},
        {"sparkling wine 6 x 0.75 l", Item(3, 0.75), 6, 105.30},
        {"cigarettes 10 packs of 20 at 100", Item(6, 20, 0, 0, 100), 10, 384.00},
        {"cigarettes of no piece", Item(6, 20, 0, 0, 100), 0, 0},
        {"diesel 1000 l", Item(9, 1), 1000, 10950},
        {"type 2 of no rate", Item(4, 1), 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ExciseLineDuty(c.item, c.quantity), c.duty, 0.005) << c.what;
}

// The months sit on both sides of the changes: April to May 2006 moves from period 1 to 2, and
// January 2010 is already in period 3. Type 11 lies past the known types and must give a blank
// name and a zero rate instead of failing.
TEST_F(ExciseItemsTest, TheRatePeriodFollowsTheWorkingMonth) {
    const std::tuple<int, int, int, double> cases[] = {{3, 2006, 1, 0.60},
                                                       {4, 2006, 1, 0.60},
                                                       {5, 2006, 2, 0.73},
                                                       {12, 2009, 2, 0.73},
                                                       {1, 2010, 3, 1.03}};
    for (auto [month, year, period, cigarettes] : cases) {
        SetPeriod(month, year);
        EXPECT_EQ(ExcisePeriod(), period) << month << "/" << year;
        EXPECT_DOUBLE_EQ(DefaultExciseRate(6), cigarettes) << month << "/" << year;
    }
    EXPECT_EQ(ExciseTypeName(11), "            ");
    EXPECT_DOUBLE_EQ(DefaultExciseRate(11), 0);
}

TEST_F(ExciseItemsTest, ADocumentsTotalLeavesCigarettesOut) {
    {
        TExciseItemFile file;
        const std::pair<const char*, ExciseItemRecord> items[] = {{"100", Item(1, 0.7, 26500, 40)},
                                                                  {"200", Item(6, 20, 0, 0, 100)},
                                                                  {"300", Item(2, 0.5, 24)}};
        // The binding is a copy, so the key and warehouse can be filled in although the table is
        // const.
        for (auto [item, r] : items) {
            r.key.Assign(ExciseItemKey(1001, item));
            r.warehouse = 1001;
            file.LockWhole();
            file.InsertOrUpdate(&r);
            file.UnlockWhole();
        }
    }
    // A second file object reads the records back, after the inner scope has ended the one that
    // wrote them.
    TExciseItemFile file;
    // Item 999 has no excise record and must add nothing. Spirits give 742 and beer 12, which make
    // the total of 754; the 384 for cigarettes shows up in Amounts[6] alone.
    for (auto [item, quantity] :
         {std::pair{"100", 10.0}, {"200", 10.0}, {"300", 100.0}, {"999", 5.0}}) {
        DocumentRecord line = Movement(1, 2, 55);
        line.item.Assign(item);
        line.quantity = quantity;
        line.unit = 1;
        file.AddExciseLine(line);
    }
    EXPECT_NEAR(file.Amounts[6], 384.0, 0.005);
    EXPECT_DOUBLE_EQ(file.ExciseTotal(), 754.00);
    // Closed before another process opens the same file.
    file.CloseIS();
    QProcess python;
    // Reads the raw bytes independently of the C++ code. Records of 153 bytes lie 157 apart, the
    // first at offset 157. Each begins with a length byte and a 20-character key, so the warehouse
    // number follows at offset 21, and the key's last five characters must repeat it as 01001.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral(R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
head = struct.unpack_from('<7H', data, 0)
assert head[4] == 153 and head[5] == 20, head
keys = []
for n in range(1, head[3] + 1):
    rec = data[n * 157:n * 157 + 153]
    keys.append(rec[1:1 + rec[0]].decode('ascii'))
    assert struct.unpack_from('<i', rec, 21)[0] == 1001
print(sorted(k[-5:] for k in keys) == ['01001'] * 3, len(keys[0]))
)"),
                  QString::fromStdString(HostPath(ExciseItemFileName()))});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "True 20")
        << python.readAllStandardError().toStdString();
}

}  // namespace
}  // namespace kavlen::testing

#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/statutory/excise_items_window.h"

namespace kavlen::testing {
namespace {

class ExciseWindowTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        GlobalSettings.exciseProofOn = true;
        std::int32_t recno = -1;
        // Posts a movement for item 100, so the editor finds a stock card; without one, its check
        // of the item field would refuse.
        ASSERT_TRUE(PostMovement(*CardFile, CardLine(1, 10, "100", 5, 500, "Slivovice"), recno, -1,
                                 kOpNew));
    }
    void TearDown() override {
        GlobalSettings.exciseProofOn = false;
        CardTest::TearDown();
    }
    // Selecting everything first makes the typed text replace the old value, and Return makes the
    // field run its check.
    static void Type(TInpStr* field, std::string_view text) {
        field->setFocus();
        field->selectAll();
        TypeScreenText(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(ExciseWindowTest, WithoutExciseEvidenceNothingOpens) {
    GlobalSettings.exciseProofOn = false;
    MessageBoxScript script;
    RunExciseItems();
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The box text is in Windows-1250, while the literal here is UTF-8.
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text)
                  .find("Evidence spotřební daně není zapnuta."),
              std::string::npos);
}

TEST_F(ExciseWindowTest, TheOneItemEditorRefusesATypeWithoutRateAndProposesTheSpiritsRate) {
    MessageBoxScript script;
    bool closed = false;
    // Registered before the editor is called, because that call does not return until the dialog
    // has ended.
    OnNextModalOf<TEditSpoDan>([&](TEditSpoDan* d) {
        EXPECT_FALSE(d->InpStr1->isEnabled()) << "the item is given";
        Type(d->InpStr2, "11");
        EXPECT_EQ(script.Boxes().size(), 1u) << "type 11 has no rate";
        Type(d->InpStr2, "1");
        EXPECT_EQ(d->InpStr4->ScreenText(), "26500.00");
        EXPECT_TRUE(d->InpStr5->isEnabled());
        EXPECT_FALSE(d->InpStr6->isVisible());
        Type(d->InpStr3, "0.7");
        Type(d->InpStr4, "26500");
        Type(d->InpStr5, "40");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        closed = !d->isVisible();
        // If OK was refused, the dialog is dismissed here so the test fails on the flag and does
        // not hang in the modal call.
        if (!closed) d->reject();
    });
    EditExciseItemOf(kCardWarehouse, TextToItemKey("100", ItemKeyType()));
    EXPECT_TRUE(closed);
    // A fresh file object shows that the record reached the file; 10 bottles of 0.7 l at 40 %
    // again give 742.00.
    TExciseItemFile file;
    ASSERT_TRUE(file.FindExciseItem(kCardWarehouse, TextToItemKey("100", ItemKeyType())));
    EXPECT_EQ(int{file.Record.type}, 1);
    EXPECT_NEAR(ExciseLineDuty(file.Record, 10), 742.00, 0.005);
}

}  // namespace
}  // namespace kavlen::testing
