/*
 * Tests the price-list extension through files on mapped drives: lookup, storing, rebuild, sharing
 * between processes, and the dialog over it. The fixture sets the global settings, writes a data
 * file and its index straight from records, and reads them back from disk, so the checks see what
 * was stored and not what an object holds in memory. The sharing tests start a child process and
 * pace it with lines of text. The dialog tests queue a handler first, because the call that opens
 * the dialog returns only after it closes.
 */
#include "partners/prices/price_list_ext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <set>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/customs_codes.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/core_test_fixture.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/partners/prices/price_list_ext_dialog.h"

namespace kavlen {
namespace {

// With perWarehouse 0 the files are named KVCEN; with 1 the name carries the warehouse, so
// "01/005" gives KVC01005. Group "12" is the only Intrastat group set, which is why the dialog
// tests use keys starting with 12.
void ExtGlobals(int perWarehouse = 0) {
    DataDirectory = "F:\\FIRMA";
    Ks3ParConfig = Ks3ParSettings{};
    Ks3ParConfig.priceListPerWarehouse = perWarehouse;
    CurrentWarehouse = "01/005";
    BusinessConfig = {};
    BusinessConfig.intrastatGroups = "12";
}

PriceListExtRecord Rec(const std::string& key, const std::string& code = "", double weight = 0) {
    PriceListExtRecord r{};
    r.key.Assign(key);
    r.goodsCode.Assign(code);
    r.weight = weight;
    return r;
}

class PriceListExtTest : public ::testing::Test {
protected:
    void SetUp() override {
        ExtGlobals();
        std::filesystem::create_directories(drives.File("FIRMA"));
    }
    // The extension and the customs codes are globals that outlive a test; an extension left open
    // would be reused by EditPriceListExt, which opens one only when none is set.
    void TearDown() override {
        ClosePriceListExt();
        CustomsCodes.reset();
        BusinessConfig = {};
    }
    // The data file with these records and the index with this sorted count.
    void WriteFiles(const std::vector<PriceListExtRecord>& records, std::int32_t sorted,
                    const std::string& name = "KVCEN") {
        std::string bytes(records.size() * sizeof(PriceListExtRecord), '\0');
        // data() of an empty vector may be null, so nothing is copied and the data file is written
        // with length zero.
        if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
        testing::WriteFileBytes(drives.File("FIRMA/" + name + ".100"), bytes);
        testing::WriteFileBytes(drives.File("FIRMA/" + name + ".IND"),
                                std::string(reinterpret_cast<const char*>(&sorted), 4));
    }
    std::vector<PriceListExtRecord> Records(const std::string& name = "KVCEN.100") {
        const std::string bytes = testing::ReadFileBytes(drives.File("FIRMA/" + name));
        std::vector<PriceListExtRecord> records(bytes.size() / sizeof(PriceListExtRecord));
        if (!records.empty())
            std::memcpy(records.data(), bytes.data(), records.size() * sizeof(PriceListExtRecord));
        return records;
    }
    std::int32_t SortedCountOnDisk(const std::string& name = "KVCEN.IND") {
        const std::string bytes = testing::ReadFileBytes(drives.File("FIRMA/" + name));
        std::int32_t n = 0;
        if (bytes.size() >= 4) std::memcpy(&n, bytes.data(), 4);
        return n;
    }

    testing::MappedDrives drives;
    MessageBoxScript script;
};

// Every key is found whatever the sorted count says: a count of 0 or 1
// searches the rest one by one, a count above the file's records is not
// trusted, and records appended behind the sorted part are found too.
TEST_F(PriceListExtTest, EveryKeyIsFoundWhateverTheSortedCount) {
    struct Case {
        std::vector<std::string> keys;
        std::int32_t sorted;
    };
    // In the third case A, B and D form the sorted part and C lies behind it; in the fourth, 7
    // exceeds the three records.
    const Case cases[] = {
        {{"C", "A", "B"}, 0}, {{"B", "C", "A"}, 1}, {{"A", "B", "D", "C"}, 3},
        {{"C", "A", "B"}, 7}, {{"C", "A", "B"}, 2},  // a sorted part out of order
    };
    for (const Case& c : cases) {
        std::vector<PriceListExtRecord> records;
        for (const std::string& k : c.keys) records.push_back(Rec(k, "code" + k));
        WriteFiles(records, c.sorted);
        TPriceListExt ext("01/005");
        for (const std::string& k : c.keys) {
            PriceListExtRecord r{};
            ext.Read(k, r);
            EXPECT_TRUE(ext.Found) << k << " sorted " << c.sorted;
            EXPECT_EQ(r.goodsCode.View(), "code" + k);
        }
        PriceListExtRecord r{};
        // No case holds E. A miss still returns a record with the searched key filled in and the
        // goods code blank.
        ext.Read("E", r);
        EXPECT_FALSE(ext.Found);
        EXPECT_EQ(r.key.View(), "E");
        EXPECT_EQ(r.goodsCode.View(), "");
    }
}

TEST_F(PriceListExtTest, StoringFromTheDialogRewritesInPlaceAppendsNewAndSkipsAnEmptyNewItem) {
    WriteFiles({Rec("A", "11111111", 1)}, 1);
    TPriceListExt ext("01/005");
    IntrastatEditData data{};
    ext.StoreFromDialog("B", data);  // blank code, zero weight: nothing
    EXPECT_EQ(Records().size(), 1u);
    data.goodsCode.Assign("22222222");
    data.statSign.Assign("01");
    data.region = 7;
    data.coefficient = 2.0;
    ext.StoreFromDialog("B", data);
    data.goodsCode.Assign("        ");  // an existing item is stored even blank
    ext.StoreFromDialog("A", data);
    // A keeps its place and B is appended after it, so the order on disk also shows which store
    // rewrote and which added.
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].key.View(), "A");
    EXPECT_EQ(records[0].goodsCode.View(), "        ");
    EXPECT_EQ(records[1].key.View(), "B");
    EXPECT_EQ(records[1].statSign.View(), "01");
    EXPECT_EQ(records[1].region, 7);
    EXPECT_EQ(static_cast<double>(records[1].coefficient.ToDouble()), 2.0);
}

TEST_F(PriceListExtTest, TheRebuildSortsAndMergesImportedLines) {
    // The file starts unsorted, 300 before 100, with a sorted count of 0. Item 100 carries a sign,
    // a region and a coefficient so that the import can be seen to wipe them: its line brings only
    // a code and a weight.
    PriceListExtRecord kept = Rec("000000000000300", "33333333", 3);
    PriceListExtRecord replaced = Rec("000000000000100", "11111111", 1);
    replaced.statSign.Assign("05");
    replaced.region = 4;
    replaced.coefficient = 9.0;
    WriteFiles({kept, replaced}, 0);
    // Keys are padded with zeros to 15 characters, so "100" meets the stored 000000000000100. The
    // line "  200" has leading blanks and neither code nor weight, and yet makes a record.
    testing::WriteFileBytes(drives.File("FIRMA/KVCEN.DAT"),
                            "100 12345678 2.5\r\n  200\r\n100 87654321 4\r\n");
    std::string message;
    ASSERT_TRUE(RebuildPriceListExt(message)) << message;
    const auto records = Records();
    // Two stored items plus the new 200 make three, since both lines for 100 fall on one record.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key.View(), "000000000000100");
    EXPECT_EQ(records[0].goodsCode.View(), "87654321") << "the last imported line of a key wins";
    EXPECT_EQ(records[0].weight.ToDouble(), 4.0);
    EXPECT_EQ(records[0].statSign.View(), "");
    EXPECT_EQ(records[0].region, 0);
    EXPECT_EQ(records[0].coefficient.ToDouble(), 0.0);
    EXPECT_EQ(records[1].key.View(), "000000000000200");
    EXPECT_EQ(records[1].goodsCode.View(), "00000000");
    EXPECT_EQ(records[1].weight.ToDouble(), 0.0);
    EXPECT_EQ(records[2].goodsCode.View(), "33333333");
    for (const auto& r : records) EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(SortedCountOnDisk(), 3);
    EXPECT_EQ(Records("KVCEN.888").size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(drives.File("FIRMA/KVCEN.DAT")));
    EXPECT_FALSE(std::filesystem::exists(drives.File("FIRMA/KVCEN.$$$")));
}

TEST_F(PriceListExtTest, APerWarehousePriceListRebuildsTheCurrentWarehousesExtension) {
    ExtGlobals(1);
    // The data and index names carry the warehouse, while the import file is still KVCEN.DAT.
    WriteFiles({Rec("B"), Rec("A")}, 0, "KVC01005");
    testing::WriteFileBytes(drives.File("FIRMA/KVCEN.DAT"), "7 1\r\n");
    std::string message;
    ASSERT_TRUE(RebuildPriceListExt(message)) << message;
    const auto records = Records("KVC01005.100");
    ASSERT_EQ(records.size(), 3u);
    // Digits sort before letters, so the imported 7 comes ahead of A and B.
    EXPECT_EQ(records[0].key.View(), "000000000000007");
    EXPECT_EQ(SortedCountOnDisk("KVC01005.IND"), 3);
    EXPECT_FALSE(std::filesystem::exists(drives.File("FIRMA/KVC.100")));
}

// A child process does not run the fixture's SetUp, so it sets the globals itself. It keeps the
// extension open until the parent writes a line.
KAVLEN_TEST_CHILD(ExtensionHolder) {
    ExtGlobals();
    TPriceListExt ext("01/005");
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

TEST_F(PriceListExtTest, TheRebuildRefusesWhileAnotherStationHoldsTheFile) {
    WriteFiles({Rec("B"), Rec("A")}, 0);
    testing::ChildProcess station("ExtensionHolder");
    // Waiting for "open" makes sure the child holds the file before the rebuild is tried.
    ASSERT_EQ(station.ReadLine(), "open");
    std::string message;
    EXPECT_FALSE(RebuildPriceListExt(message));
    EXPECT_EQ(message, "Ceník (rozšíření) sdílen jinou stanicí"_kam);
    // A completed rebuild would have sorted A to the front.
    EXPECT_EQ(Records()[0].key.View(), "B") << "untouched";
    station.WriteLine("go");
    EXPECT_EQ(station.Wait(), 0);
}

// Stores items <prefix>0 .. <prefix>39, each with its own goods code.
void StoreItems(const std::string& prefix) {
    TPriceListExt ext("01/005");
    for (int i = 0; i < 40; ++i) {
        IntrastatEditData data{};
        data.goodsCode.Assign(prefix + std::to_string(i));
        ext.StoreFromDialog(prefix + std::to_string(i), data);
    }
}

// Reports ready before opening the extension, so that the parent's "go" starts both writers at
// nearly the same moment.
KAVLEN_TEST_CHILD(ExtensionWriter) {
    ExtGlobals();
    testing::TellParent("ready");
    testing::WaitForParent();
    StoreItems("C");
    return 0;
}

TEST_F(PriceListExtTest, TwoStationsStoringAtOnceKeepBothSetsOfItems) {
    WriteFiles({}, 0);
    testing::ChildProcess station("ExtensionWriter");
    ASSERT_EQ(station.ReadLine(), "ready");
    station.WriteLine("go");
    StoreItems("P");
    EXPECT_EQ(station.Wait(), 0);
    std::set<std::string> keys;
    for (const auto& r : Records()) {
        // Key and goods code were stored equal, so a difference would show a record mixed from two
        // stores.
        EXPECT_EQ(r.key.View(), r.goodsCode.View());
        keys.insert(std::string(r.key.View()));
    }
    // Each process stores 40 items: 80 different keys among 80 records means that no item was lost
    // and none stored twice.
    EXPECT_EQ(keys.size(), 80u);
    EXPECT_EQ(Records().size(), 80u);
}

// --- the dialog

TEST_F(PriceListExtTest, AnItemAlreadyKnownIsNotAskedAgainUnlessAsked) {
    WriteFiles({Rec("120000000000001", "11111111", 1)}, 1);
    int dialogs = 0;
    {
        // Without the timer a dialog opened by mistake would hold the test in its modal loop. The
        // block ends the timer before the last part, where it would close the dialog that is
        // expected.
        QTimer watch;  // closes any dialog that opens
        QObject::connect(&watch, &QTimer::timeout, [&dialogs] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++dialogs;
                modal->close();
            }
        });
        watch.start(5);
        EditPriceListExt("120000000000001", "ks", false);
        EditPriceListExt("340000000000001", "ks", true);  // not an Intrastat group
        QApplication::processEvents();
    }
    EXPECT_EQ(dialogs, 0);
    testing::OnNextModal([&](QWidget* modal) {
        ++dialogs;
        auto* d = dynamic_cast<TEditCenik_*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->KodZbozi->ScreenText(), "11111111");
        static_cast<QDialog*>(d)->done(0);
    });
    EditPriceListExt("120000000000001", "ks", true);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PriceListExtTest,
       ATariffCodeWithoutSupplementaryUnitDisablesTheCoefficientAndNeedsTheWeight) {
    WriteFiles({}, 0);
    CustomsCodes = std::make_unique<TKodySazebniku>(false);
    // Unit "ZZZ" marks a code without a supplementary unit, while "l" gives the second code one,
    // so switching between them drives both branches of ValidCheck.
    CustomsCodes->Add({"12345678", "ZZZ", "Bez doplnkove jednotky"});
    CustomsCodes->Add({"22222222", "l", "Litry"});
    testing::OnNextModal([this](QWidget* modal) {
        auto* d = dynamic_cast<TEditCenik_*>(modal);
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        QTest::qWaitForWindowActive(d);
        // Return leaves the field and so runs its check, whose effects are examined after each
        // call.
        auto type = [](TInpStr* field, const char* text) {
            field->setFocus();
            field->clear();
            testing::TypeScreenText(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
        type(d->KodZbozi, "12345678");
        EXPECT_TRUE(d->NoSupplementaryUnit);
        EXPECT_FALSE(d->Koeficient->isEnabled());
        // The weight is still zero, as the item has no record yet, so OK is refused and the dialog
        // stays open.
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        ASSERT_FALSE(script.Boxes().empty());
        EXPECT_EQ(script.Boxes().back().text, "Nutno vyplnit hmotnost!"_win);
        ASSERT_TRUE(d->isVisible());
        type(d->KodZbozi, "22222222");
        EXPECT_TRUE(d->Koeficient->isEnabled());
        type(d->StatZnak, "");
        type(d->Koeficient, "0");
        EXPECT_EQ(script.Boxes().back().text, "Nutno vyplnit koeficient!"_win);
        static_cast<QDialog*>(d)->done(0);
    });
    EditPriceListExt("120000000000009", "ks", true);
    EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace kavlen
