/*
 * Checks the duty computation at three levels: one line against a record built in memory, the rate
 * tables at the edges of their periods, and a whole document through a stored item file. The
 * expected amounts hold for March 2026, which the fixture sets before each test. The last test
 * also reads the file's bytes with a separate Python script, so the record layout is checked
 * independently of the C++ code.
 */
#include "stock/cards/excise_items.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "core/program_ini.h"
#include "platform/host_path.h"
#include "stock/cards/excise_items_test_support.h"
#include "stock/documents/document_test_support.h"

namespace kavlen::testing {
namespace {

class ExciseItemsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseMovementTypes({{55, 4}});
        SetPeriod(3, 2026);
        GlobalSettings.exciseProof = {{"NAFTA", "27102011", 10.95}, {"OLEJ", "27101981", 10.95}};
    }
    void TearDown() override {
        // The settings are global and outlive the test, so the rates set here are removed again.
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
    // Beer gives 50 l = 0.5 hl at 24, which is 12; sparkling wine 4.5 l = 0.045 hl at 2340, which
    // is 105.30. Ten packs of 20 reach the minimum of 1.92 for each of 200 pieces, 384. Type 4 has
    // no rate and gives 0.
    const Case cases[] = {
        {"spirits 10 x 0.7 l at 40 %", ExciseItem(1, 0.7, 26500, 40), 10, 742.00},
        {"beer 100 x 0.5 l", ExciseItem(2, 0.5, 24), 100, 12.00},
        {"sparkling wine 6 x 0.75 l", ExciseItem(3, 0.75), 6, 105.30},
        {"cigarettes 10 packs of 20 at 100", ExciseItem(6, 20, 0, 0, 100), 10, 384.00},
        {"cigarettes of no piece", ExciseItem(6, 20, 0, 0, 100), 0, 0},
        {"diesel 1000 l", ExciseItem(9, 1), 1000, 10950},
        {"type 2 of no rate", ExciseItem(4, 1), 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ExciseLineDuty(c.item, c.quantity), c.duty, 0.005) << c.what;
}

TEST_F(ExciseItemsTest, TheRatePeriodFollowsTheWorkingMonth) {
    // Each change of period is tested from both sides: April and May 2006, December 2009 and
    // January 2010.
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
    StoreExciseItem(1001, "100", ExciseItem(1, 0.7, 26500, 40));
    StoreExciseItem(1001, "200", ExciseItem(6, 20, 0, 0, 100));
    StoreExciseItem(1001, "300", ExciseItem(2, 0.5, 24));
    TExciseItemFile file;
    // Item 999 has no excise record, so its line must pass without adding anything.
    for (auto [item, quantity] :
         {std::pair{"100", 10.0}, {"200", 10.0}, {"300", 100.0}, {"999", 5.0}}) {
        DocumentRecord line = Movement(1, 2, 55);
        line.item.Assign(item);
        line.quantity = quantity;
        line.unit = 1;
        file.AddExciseLine(line);
    }
    EXPECT_NEAR(file.Amounts[6], 384.0, 0.005);
    // Spirits 742 and beer 12; the 384 of cigarettes is held in Amounts but not in the total.
    EXPECT_DOUBLE_EQ(file.ExciseTotal(), 754.00);
    // Closed before the script opens the file, so that it reads the finished contents; the
    // destructor then finds the file closed.
    file.CloseIS();
    // The script steps through slots of 157 bytes, starting after the first, which holds the
    // header. It expects 153-byte records, block factor 20 and three keys ending in 01001, and
    // prints whether the keys match and the length of the first.
    QProcess python;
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
