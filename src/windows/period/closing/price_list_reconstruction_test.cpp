/*
 * Runs the rebuild on small price lists in a mapped test folder and compares the resulting files
 * and messages. The fixture sets the period and the common-list setting; its helpers write a list
 * through the storage engine, write pending prices as raw records, and read a list back as text
 * lines. The tests cover filtering and merging, conversion of the older record format, repricing,
 * and write failures injected one at a time. Settings and the write fault are global, so the
 * fixture restores both after each test.
 */
#include "windows/period/closing/price_list_reconstruction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/core_test_fixture.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "platform/write_faults.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Only the first price and the base price are set; the others stay zero. The key is encoded as
// type 1, and the tests expect the text "100" to read back as 100000000000000.
PriceListRecord Price(std::string_view keyText, double a, double base) {
    PriceListRecord r{};
    r.key = TextToItemKey(keyText, 1);
    r.prices[0] = a;
    r.basePrice = base;
    return r;
}

class PriceListReconstructionTest : public testing::CoreTest {
protected:
    // The base set-up runs first, and the settings are saved before they are changed, so TearDown
    // can put them back. The folder DATA.R24 belongs to the year 2024 set here and must exist
    // before a list is written.
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(3, 2024);
        savedParams_ = Ks3ParConfig;
        Ks3ParConfig.salesPriceLevels = 5;
        Ks3ParConfig.priceListPerWarehouse = 0;
        std::filesystem::create_directories(drives_.File("FIRMA/DATA.R24"));
    }
    // The fault is cleared first, because a test left early by an ASSERT may still have one armed,
    // which would then hit the clean-up or the next test.
    void TearDown() override {
        SetWriteFault(0, WriteFault::kNone);
        Ks3ParConfig = savedParams_;
        CoreTest::TearDown();
    }
    // KVCEN.002 holding the records (stored-key order) as the engine loads it.
    void WriteList(std::vector<PriceListRecord> records) {
        // Records go into the file in the order of the WriteSE calls, so they are sorted here and
        // a test may list them in any order.
        std::sort(records.begin(), records.end(),
                  [](const PriceListRecord& a, const PriceListRecord& b) {
                      return a.key.View() < b.key.View();
                  });
        TIndexedFile file;
        std::uint8_t header[kPriceListRecLen] = {};
        file.RewriteSE(CommonPriceListName(), kPriceListRecLen, kPriceListBlockFactor, header);
        for (const PriceListRecord& r : records) file.WriteSE(&r);
        file.CloseIS();
    }
    // The pending file is bare records end to end with no header; the rebuild rejects a size that
    // is not a multiple of the record length.
    void WritePending(const std::vector<PriceListRecord>& records) {
        std::string bytes;
        for (const PriceListRecord& r : records)
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        WriteFileBytes(File("KVCEN.555"), bytes);
    }
    // "<key text> <price A> <base>" of every record in key order.
    std::vector<std::string> ReadList() {
        TIndexedFile file;
        std::uint8_t header[kPriceListRecLen] = {};
        file.ResetSE(CommonPriceListName(), header);
        std::vector<std::string> out;
        PriceListRecord r{};
        if (!file.First())
            while (!file.Eof() && file.OK()) {
                file.ReadSE(&r);
                char line[80];
                std::snprintf(line, sizeof line, "%s %.2f %.2f", ItemKeyText(r.key.View()).c_str(),
                              r.prices[0].ToDouble(), r.basePrice.ToDouble());
                out.emplace_back(line);
            }
        // The list was only read, so it is closed without an update and its bytes stay comparable.
        file.CloseNoUpdate();
        return out;
    }
    std::string File(const std::string& name) { return drives_.File("FIRMA/DATA.R24/" + name); }

    testing::MappedDrives drives_;
    Ks3ParSettings savedParams_;
};

TEST_F(PriceListReconstructionTest, RebuildDropsInvalidAndEmptyRecordsAndPendingPricesWin) {
    PriceListRecord zeros{};
    zeros.key = std::string(8, '\0');  // fifteen "0" in the digit key
    zeros.prices[0] = 5.0;
    // Four records, two of which must go: the all-zero key is refused, and 200 has neither a price
    // nor a base price. 300 passes through unchanged.
    WriteList({zeros, Price("100", 20, 10), Price("200", 0, 0), Price("300", 30, 12)});
    // For key 100 the pending 25 beats the list's 20, although its base price of 99 is higher than
    // 10, because the merge replaces 99 with the marker -1. Both pending base prices, 99 and 7,
    // come out as 0.
    WritePending({Price("100", 25, 99), Price("400", 40, 7)});
    const std::string before = ReadFileBytes(File("KVCEN.002"));
    MessageBoxScript boxes;

    ASSERT_TRUE(ReconstructOnePriceList(""));
    EXPECT_EQ(ReadList(),
              (std::vector<std::string>{"100000000000000 25.00 0.00", "300000000000000 30.00 12.00",
                                        "400000000000000 40.00 0.00"}));
    EXPECT_FALSE(std::filesystem::exists(File("KVCEN.555"))) << "merged, then deleted";
    EXPECT_EQ(ReadFileBytes(File("KVCEN.999")), before);
    EXPECT_EQ(ReadFileBytes(File("Ceniky.Arc/000001/KVCEN.002")), before);
    EXPECT_FALSE(std::filesystem::exists(File("KVCEN.$$$")));

    // The second run has no pending file left, and its archive copy must equal the first run's
    // result, not the original list.
    const std::string rebuilt = ReadFileBytes(File("KVCEN.002"));
    ASSERT_TRUE(ReconstructOnePriceList(""));
    EXPECT_EQ(ReadFileBytes(File("Ceniky.Arc/000002/KVCEN.002")), rebuilt)
        << "each rebuild its own folder";
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Only the older variant of the list exists at the start, so the rebuild has to get its input by
// conversion. The inner block closes the old file before the rebuild opens anything.
TEST_F(PriceListReconstructionTest, AnOld47ByteListAloneIsConvertedAndRebuilt) {
    {
        TIndexedFile old;
        std::uint8_t header[sizeof(OldPriceListRecord)] = {};
        old.InitOrCreate(CommonPriceListVariantName(1), sizeof(OldPriceListRecord),
                         kPriceListBlockFactor, header);
        OldPriceListRecord r{};
        r.key = TextToItemKey("100", 1);
        r.prices[0] = 20.0;
        old.InsertOrUpdate(&r);
        old.CloseIS();
    }
    MessageBoxScript boxes;
    ASSERT_TRUE(ReconstructOnePriceList(""));
    EXPECT_EQ(ReadList(), (std::vector<std::string>{"100000000000000 20.00 0.00"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PriceListReconstructionTest, RepricingRoundsAsChosen) {
    struct Case {
        std::int16_t type, rounding;
        double value, old, expected;
    };
    // Each case gives type, rounding, value, old price and expected price. 23.37 plus 10 percent
    // is 25.707, rounded four ways; 23.00 gives 25.30, which shows the half-unit step rounding up
    // to 25.50.
    for (const Case& c : {Case{0, 2, 10, 23.37, 25.50}, Case{0, 3, 10, 23.37, 26.00},
                          Case{0, 0, 10, 23.37, 25.71}, Case{0, 1, 10, 23.37, 25.70},
                          Case{1, 0, 1.5, 23.37, 24.87}, Case{0, 2, 10, 23.0, 25.50}}) {
        RepricingChoice choice;
        choice.type = c.type;
        choice.value = c.value;
        choice.rounding = c.rounding;
        EXPECT_NEAR(RepricedPrice(choice, c.old), c.expected, 0.001)
            << c.type << " " << c.rounding << " " << c.old;
    }
}

// Ten percent in whole units turns 23.37 into 26 and 10 into 11. The hook changes only the first
// price, so the base prices 10 and 12 must come back untouched.
TEST_F(PriceListReconstructionTest, RepricingHookChangesEveryRecordOfTheRebuild) {
    WriteList({Price("100", 23.37, 10), Price("300", 10, 12)});
    RepricingChoice choice;
    choice.value = 10;
    choice.rounding = 3;
    ASSERT_TRUE(ReconstructOnePriceList("", [&](PriceListRecord& r) {
        r.prices[0] = RepricedPrice(choice, r.prices[0].ToDouble());
    }));
    EXPECT_EQ(ReadList(), (std::vector<std::string>{"100000000000000 26.00 10.00",
                                                    "300000000000000 11.00 12.00"}));
}

// A failing write anywhere in the rebuild, the sort's work file included
// (more records than the sort holds in memory), leaves the list and the
// pending prices byte for byte, with "Ceník: chyba třídění" and its reason.
TEST_F(PriceListReconstructionTest, AFailedWriteKeepsListAndPendingFile) {
    std::vector<PriceListRecord> many;
    // Keys run from 100001 to 101500, all of one length. The pending price for 100001 makes the
    // merged list differ from the original, so the two outcomes can be told apart.
    for (int n = 1; n <= 1500; ++n) many.push_back(Price(std::to_string(100000 + n), n, 1));
    WriteList(many);
    WritePending({Price("100001", 99, 5)});
    const std::string list = ReadFileBytes(File("KVCEN.002")),
                      pending = ReadFileBytes(File("KVCEN.555"));
    // A run without a fault comes first: it gives the number of writes to try and the bytes that a
    // successful rebuild must produce.
    SetWriteFault(0, WriteFault::kNone);
    {
        MessageBoxScript boxes;
        ASSERT_TRUE(ReconstructOnePriceList(""));
    }
    const std::int64_t writes = WritesCounted();
    // With too few writes the loop below would prove little, so the test stops here.
    ASSERT_GT(writes, 10);
    const std::string rebuilt = ReadFileBytes(File("KVCEN.002"));
    bool sortFailureSeen = false;
    // Writes 1 to 40 are each failed in turn, then every 97th after that (137, 234 and so on),
    // which reaches the later phases without a run for each write.
    for (std::int64_t n = 1; n <= writes; n += (n < 40 ? 1 : 97)) {
        // An earlier round may have replaced the list and deleted the pending file, so both are
        // put back; removing the archive restarts its numbering.
        WriteFileBytes(File("KVCEN.002"), list);
        WriteFileBytes(File("KVCEN.555"), pending);
        std::filesystem::remove_all(File("Ceniky.Arc"));
        MessageBoxScript boxes;
        SetWriteFault(n, WriteFault::kFail);
        const bool ok = ReconstructOnePriceList("");
        // Disarmed before the checks and before the next round restores its files.
        SetWriteFault(0, WriteFault::kNone);
        // A fault may hit a write that does not stop the rebuild; the result must then equal the
        // one from the run without a fault.
        if (ok) {
            EXPECT_EQ(ReadFileBytes(File("KVCEN.002")), rebuilt) << n;
            EXPECT_FALSE(std::filesystem::exists(File("KVCEN.555"))) << n;
            continue;
        }
        EXPECT_EQ(ReadFileBytes(File("KVCEN.002")), list) << n;
        EXPECT_EQ(ReadFileBytes(File("KVCEN.555")), pending) << n;
        EXPECT_FALSE(std::filesystem::exists(File("KVCEN.$$$"))) << n;
        ASSERT_FALSE(boxes.Boxes().empty()) << n;
        // Faults in other steps may show other messages, so it is enough that some round ends with
        // a box starting with the sort error text.
        if (boxes.Boxes().back().text.rfind(PrepareBoxText("Ceník: chyba třídění"_kam), 0) == 0)
            sortFailureSeen = true;
    }
    EXPECT_TRUE(sortFailureSeen);
}

}  // namespace
}  // namespace kavlen
