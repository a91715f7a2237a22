// The sent-order files on disk as a foreign reader sees them, the extract of
// order lines for the stock reports, and the walk of a damaged chain.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/files/network_presence.h"
#include "base/files/work_folder.h"
#include "orders/sent/sent_orders_test_support.h"
#include "platform/host_path.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::SentLine;
using testing::StoreSentOrder;

// The stored item key as the reader prints it.
std::string Hex(std::string_view item) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading the bytes as unsigned keeps both digit indexes within 0 to 15, so a byte 0xB3 gives
    // "b3". A signed byte above 0x7F would shift to a negative index.
    for (unsigned char c : testing::Item(item)) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class SentOrderFilesTest : public testing::OrdersTest {
protected:
    // Runs the Python reader on the 2026 order index, one line file and one extract, and returns
    // what it printed. A failing script shows up as a non-zero exit code, with its output in the
    // message.
    std::string Read(const std::string& lines, const std::string& extract) {
        const std::string script = std::string(KAVLEN_TEST_DATA_DIR) + "/sent_order_reader.py";
        int rc = -1;
        const std::string out = testing::ProgramOutput(
            {"python3", script, HostPath(OrderIndexFileName(26, 2)), lines, extract}, &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
};

TEST_F(SentOrderFilesTest, AStructReaderFindsOrdersLinesNotesAndTheExtract) {
    {
        // The inner block destroys the order file object before the extract is built and Python
        // opens the same files.
        auto orders = OpenSentOrderFile(26);
        StoreSentOrder(*orders, 1, 5,
                       {{1001, "100", 4, 1}, {-1, "prosime rychle"}, {1002, "200", 2}});
        StoreSentOrder(*orders, 2, 6, {{1001, "300", 7}}, 2, 2);          // February: not in mode 1
        StoreSentOrder(*orders, 3, 5, {{1001, "400", 1}}, 11, 3, false);  // deleted: never
        StoreSentOrder(*orders, 4, 7, {{1001, "500", 3, 3}});             // covered lines stay
    }
    const std::string extract = BuildSentOrderExtractFile(1);
    // The index lists the deleted order too, with flags 0, and its line still occupies record 3.
    // Order 2 also says "first 0" because its line lies in February's line file, not in the March
    // one read here. Item keys appear as stored bytes in the line file and as readable text in the
    // extract.
    EXPECT_EQ(Read(HostPath(SentOrderLineFileName(3, 26, "A")), HostPath(extract)),
              "order '     1' partner 5 bank 0 place '' flags 1 first 0\n"
              "order '     2' partner 6 bank 0 place '' flags 1 first 0\n"
              "order '     3' partner 5 bank 0 place '' flags 0 first 3\n"
              "order '     4' partner 7 bank 0 place '' flags 1 first 4\n"
              "line 0 warehouse 1001 item '" +
                  Hex("100") +
                  "' price 10.00 unit2 0 qty 4.00 base 4.00 covered 1.00 doc 0 order 1 next 1\n"
                  "line 1 note 'prosime rychle' next 2\n"
                  "line 2 warehouse 1002 item '" +
                  Hex("200") +
                  "' price 10.00 unit2 0 qty 2.00 base 2.00 covered 0.00 doc 0 order 1 next -1\n"
                  "line 3 warehouse 1001 item '" +
                  Hex("400") +
                  "' price 10.00 unit2 0 qty 1.00 base 1.00 covered 0.00 doc 0 order 3 next -1\n"
                  "line 4 warehouse 1001 item '" +
                  Hex("500") +
                  "' price 10.00 unit2 0 qty 3.00 base 3.00 covered 3.00 doc 0 order 4 next -1\n"
                  "extract '     1' partner 5 warehouse 1001 item '" +
                  testing::Shown("100") +
                  "' qty 4.00 covered 1.00 doc 0\n"
                  "extract '     1' partner 5 warehouse 1002 item '" +
                  testing::Shown("200") +
                  "' qty 2.00 covered 0.00 doc 0\n"
                  "extract '     4' partner 7 warehouse 1001 item '" +
                  testing::Shown("500") + "' qty 3.00 covered 3.00 doc 0\n");
    // The whole year takes February's order too, still never the deleted one.
    BuildSentOrderExtractFile(2);
    // With "-" for the line file the reader prints just the index and the extract.
    const std::string year = Read("-", HostPath(extract));
    EXPECT_NE(year.find("extract '     2' partner 6"), std::string::npos) << year;
    EXPECT_EQ(year.find("extract '     3'"), std::string::npos) << year;
    // Four orders in the index, plus four extract rows: two of order 1 and one each of orders 2
    // and 4. The note gives no row.
    EXPECT_EQ(std::count(year.begin(), year.end(), '\n'), 4 + 4);
}

TEST_F(SentOrderFilesTest, ADamagedChainEndsTheWalk) {
    SentOrderLineFile lines(3, 26);
    SentOrderLineRecord line{};
    line.warehouse = 1001;
    const auto write = [&](std::int32_t record, std::int32_t next) {
        line.nextLine = next;
        lines.WriteLine(record, line);
    };
    write(0, 1);
    write(1, 0);   // back into the chain
    write(2, 99);  // past the end
    // Record 1 points back to record 0, which was already visited, so the walk stops after 0 and 1
    // instead of looping.
    EXPECT_EQ(lines.Chain(0), (std::vector<std::int32_t>{0, 1}));
    // Three records exist, so the link to 99 ends the walk but record 2 itself is kept.
    EXPECT_EQ(lines.Chain(2), (std::vector<std::int32_t>{2}));
    // A start of -1 means no lines; a start past the last record, such as 7, gives an empty chain
    // as well.
    EXPECT_TRUE(lines.Chain(-1).empty());
    EXPECT_TRUE(lines.Chain(7).empty());
}

TEST_F(SentOrderFilesTest, ReorganisationRefusesWhileAnotherStationRuns) {
    { auto orders = OpenSentOrderFile(26); }
    NetworkPresenceCalls.aloneInNetwork = [] { return false; };
    MessageBoxScript script;
    ReorganizeSentOrders();
    // The hook is cleared before the checks, since a failed ASSERT leaves the test at once and
    // would keep it set for later tests.
    NetworkPresenceCalls.aloneInNetwork = nullptr;
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(CodePageToUtf8(kWin1250, script.Boxes()[0].text),
              "Nemohu provést,\rnejsem v síti sám!");
}

}  // namespace
}  // namespace kavlen
