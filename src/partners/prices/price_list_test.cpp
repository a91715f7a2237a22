/*
 * Tests the price list, the in-memory copy of its prices and the supplier list descriptions
 * against files on disk. A typical test starts from the state PriceListGlobals sets, writes the
 * files it needs, opens the global PriceListFile and checks Record, which ReadItem fills for the
 * item that the next write goes to. Message boxes are collected in script, so a test can count
 * them and compare their text. The cases with two stations run PriceWriter as child processes,
 * which say "open" when ready and start writing when the parent answers "go".
 */
#include "partners/prices/price_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/core_test_fixture.h"
#include "core/program/program_options.h"
#include "core/program_ini.h"
#include "partners/prices/price_list_prices.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

// Called by SetUp and again by the PriceWriter child, since a child process has globals of its
// own. Both sides need the same directory, period and warehouse to open the same file.
void PriceListGlobals() {
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2007);
    WorkingPeriod.ItemKeyType = 2;
    Ks3ParConfig = Ks3ParSettings{};
    Ks3ParConfig.salesPriceLevels = 5;
    GlobalSettings.priceListMargins = false;
    GlobalSettings.intrastatRecords = false;
    BusinessConfig = {};
    SiteCode.clear();
    CurrentWarehouse = "01/005";
    // LoadSupplierDescriptions shows its message only while this is set, so a message from an
    // earlier test in the same process would silence the next one.
    SupplierDescriptionsFirstLoad = true;
}

class PriceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        PriceListGlobals();
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    }
    // An ASSERT that fails leaves the test at once, before its own close; the global list must not
    // stay open for the next test.
    void TearDown() override { ClosePriceList(); }

    std::string Host(const std::string& programPath) const { return HostPath(programPath); }

    // Members are built before SetUp and destroyed after TearDown, so both are in place while the
    // list is closed as well.
    testing::MappedDrives drives;
    MessageBoxScript script;
};

// A price list file of this year with the records given, written by the engine.
void WriteItems(const std::string& name, const std::vector<PriceListRecord>& records) {
    TPriceList file;
    file.OpenFile(name);
    // The loop copies each record because the vector is const and the engine gets a non-const
    // pointer.
    for (PriceListRecord r : records) file.InsertOrUpdate(&r);
    file.CloseIS();
}

// The key goes through ItemKeyFromText, the conversion PriceListPrices::Find uses too. Fields not
// set here stay zero from r{}, among them the markups.
PriceListRecord Item(const std::string& key, std::array<double, 5> prices, double base = 0) {
    PriceListRecord r{};
    r.key.Assign(ItemKeyFromText(key), true);
    for (int i = 0; i < 5; ++i) r.prices[i] = prices[static_cast<std::size_t>(i)];
    r.basePrice = base;
    return r;
}

TEST_F(PriceListTest, AnAbsentItemReadsZerosAndWritingPricesInsertsIt) {
    OpenPriceList("01/005");
    ASSERT_NE(PriceListFile, nullptr);
    EXPECT_FALSE(PriceListFile->ReadItem("A1"));
    EXPECT_EQ(PriceListFile->Record.prices[0].ToDouble(), 0);
    // No level of the zeroed record is 12.5; level 1 is the answer for a price that matches none.
    EXPECT_EQ(PriceListFile->LevelOfPrice(12.5), 1);
    EXPECT_TRUE(IsPriceInPriceList(12.5));
    // The failed ReadItem still decides the item: the record inserted here carries the key A1, as
    // the script below prints.
    PriceListFile->WritePrices({10, 20.5, 30, 40, 50.25});
    ClosePriceList();
    int code = -1;
    // The script decodes the file without the engine, so an error made alike in writing and
    // reading would still show. The file is cut into 181-byte slots, the first being the header,
    // and a record fills 177 bytes of its slot. A real is an exponent byte biased by 129, then 39
    // bits of fraction with the sign on top: 10.0 is 1.25 * 2^3, so its first byte is 132.
    const std::string out = testing::ProgramOutput(
        {"python3", "-c",
         "import sys, struct\n"
         "def real(b):\n"
         "    if b[0] == 0: return 0.0\n"
         "    m = int.from_bytes(b[1:6], 'little')\n"
         "    sign = -1 if m >> 39 else 1\n"
         "    return sign * (1 + (m & ((1 << 39) - 1)) / 2.0**39) * 2.0**(b[0] - 129)\n"
         "data = open(sys.argv[1], 'rb').read()\n"
         "slots = [data[i:i + 181] for i in range(0, len(data), 181)]\n"
         "head, recs = slots[0], slots[1:]\n"
         "assert struct.unpack('<H', head[6:8])[0] == 1 and struct.unpack('<H', head[8:10])[0] == 177\n"
         "r = recs[0]\n"
         "print(r[1:1 + r[0]].decode().strip(), [real(r[o:o + 6]) for o in range(11, 77, 6)],\n"
         "      list(r[77:86]), set(r[86:177]))\n",
         Host(ActivePriceListName("01/005"))},
        &code);
    // A failed assert in the script ends Python with a nonzero code, so this line checks the
    // header values too.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(
        out,
        "A1 [10.0, 20.5, 30.0, 40.0, 50.25, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0] [0, 0, 0, 0, 0, 0, 0, 0, 0] {0}\n");
}

TEST_F(PriceListTest, OnlyTheLevelsInUseCount) {
    // With three levels in use, A to C count while D and E keep their stored prices 4 and 5.
    Ks3ParConfig.salesPriceLevels = 3;
    ProgramOptionsLow = 0;
    ProgramOptionsHigh = 0x0002;  // option 0x20000
    WriteItems(ActivePriceListName("01/005"), {Item("A", {1, 2, 3, 4, 5}, 10)});
    OpenPriceList("01/005");
    ASSERT_TRUE(PriceListFile->ReadItem("A"));
    EXPECT_EQ(PriceListFile->LevelOfPrice(3), 3);
    EXPECT_EQ(PriceListFile->LevelOfPrice(4), 1) << "D is not in use";
    EXPECT_TRUE(IsPriceInPriceList(2));
    EXPECT_FALSE(IsPriceInPriceList(4));
    // Exactly one box: the refused price 4 gave it, and neither LevelOfPrice nor the accepted
    // price 2 showed anything.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, KamenickyToScreen("Cena není v ceníku"_kam));

    GlobalSettings.priceListMargins = true;
    BusinessConfig.salesPriceKinds[1] = 2;  // B in a foreign currency
    BusinessConfig.salesPriceKinds[2] = 1;  // C with VAT
    for (Real48& m : PriceListFile->Record.markups) m = 10;
    PriceListFile->Record.markups[0] = 0;
    // Only C changes: 100 plus the 10 % markup is 110, and with 21 % VAT 133.1. D and E have a
    // markup of 10 as well but lie beyond the three levels in use. The comparison of C needs a
    // tolerance because 133.1 has no exact binary form.
    EXPECT_TRUE(PriceListFile->RecalculateFromMarkups(100, 21));
    const auto& p = PriceListFile->Record.prices;
    EXPECT_EQ(p[0].ToDouble(), 1) << "a markup of 0 keeps the price";
    EXPECT_EQ(p[1].ToDouble(), 2) << "a foreign-currency level is never recalculated";
    EXPECT_NEAR(p[2].ToDouble(), 133.1, 1e-6) << "with VAT";
    EXPECT_EQ(p[3].ToDouble(), 4);
    EXPECT_EQ(p[4].ToDouble(), 5);
}

TEST_F(PriceListTest, PromotionNumbersOneToFourWithInclusiveDates) {
    // No file is opened, as InPromotion is given all it needs in Record.
    TPriceList list;
    list.Record.promotionStart = 100;
    list.Record.promotionEnd = 110;
    struct Case {
        int promotion;
        int day;
        bool in;
    } cases[] = {{1, 100, true},  {4, 110, true},  {2, 99, false},
                 {2, 111, false}, {0, 105, false}, {5, 105, false}};
    // Days 100 and 110 are the borders and still count, 99 and 111 fall just outside. Promotions 0
    // and 5 fail on day 105, which is within the dates, so the number alone rules them out.
    for (const Case& c : cases) {
        list.Record.promotion = static_cast<std::uint8_t>(c.promotion);
        EXPECT_EQ(list.InPromotion(static_cast<std::uint16_t>(c.day)), c.in)
            << c.promotion << " " << c.day;
    }
    // A base of 0 gives 0 instead of a division by zero. With a base of 100 the price 120 is (120
    // - 100) / 100, a markup of 20 %.
    EXPECT_EQ(MarkupPercent(1, 120, 0), 0);
    EXPECT_DOUBLE_EQ(MarkupPercent(1, 120, 100), 20);
}

TEST_F(PriceListTest, AMissingFileIsSeededFromLastYearThenTheCommonListThenTheOldVariant) {
    // Years are two digits and wrap around at the century: before 00 comes 99.
    EXPECT_EQ(PreviousYearText("00"), "99");
    EXPECT_EQ(PreviousYearText("07"), "06");
    Ks3ParConfig.priceListPerWarehouse = 1;
    EXPECT_EQ(ActivePriceListName("01/005"), WorkingPeriod.YearDataDir + "KVC01005.002");

    // The common list of this year seeds a per-warehouse list.
    WriteItems(CommonPriceListName(), {Item("COMMON", {7, 0, 0, 0, 0})});
    // Neither this year's nor last year's directory has a KVC01005.002, so the open falls through
    // to the common list.
    OpenPriceList("01/005");
    EXPECT_TRUE(PriceListFile->ReadItem("COMMON"));
    ClosePriceList();

    // Last year's list comes first.
    std::filesystem::create_directories(Host(YearDataDir("06")));
    // Another warehouse is used because the file of 01/005 exists by now and would be opened as it
    // is. The common list is still there too, so the missing COMMON below shows that last year's
    // list was taken instead of it, not merged with it.
    WriteItems(YearDataDir("06") + "KVC02001.002", {Item("LAST", {8, 0, 0, 0, 0})});
    OpenPriceList("02/001");
    EXPECT_TRUE(PriceListFile->ReadItem("LAST"));
    EXPECT_FALSE(PriceListFile->ReadItem("COMMON"));
    ClosePriceList();
}

TEST_F(PriceListTest, TheOld47ByteVariantIsConvertedWithTheOtherFieldsZero) {
    {
        // The block closes the old file and ends its object before EnsurePriceListFile has to read
        // it.
        TIndexedFile old;
        std::vector<std::uint8_t> header(47, 0);
        old.InitOrCreate(CommonPriceListVariantName(1), 47, 20, header.data());
        for (const char* key : {"B2", "A1"}) {
            OldPriceListRecord r{};
            r.key.Assign(ItemKeyFromText(key), true);
            r.prices[0] = 11;
            r.prices[4] = 15;
            r.basePrice = 9;
            old.InsertOrUpdate(&r);
        }
        old.CloseIS();
    }
    EXPECT_TRUE(EnsurePriceListFile("01/005")) << "converted, so the list is there";
    OpenPriceList("01/005");
    for (const char* key : {"A1", "B2"}) {
        ASSERT_TRUE(PriceListFile->ReadItem(key)) << key;
        const PriceListRecord& r = PriceListFile->Record;
        EXPECT_EQ(r.prices[0].ToDouble(), 11);
        EXPECT_EQ(r.prices[4].ToDouble(), 15);
        EXPECT_EQ(r.basePrice.ToDouble(), 9);
        EXPECT_TRUE(r.markups[0].IsZero());
        EXPECT_EQ(+r.recipeNumber, 0);  // a copy: the packed field is unaligned
    }
}

TEST_F(PriceListTest, ADamagedPriceListEndsTheProgramWithTheEnginesMessage) {
    // 181 * 2 + 7 is 369 bytes, which is not a whole number of 181-byte slots.
    testing::WriteFileBytes(Host(ActivePriceListName("01/005")), std::string(181 * 2 + 7, '\x5a'));
    EXPECT_THROW(OpenPriceList("01/005"), ProgramEnded);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_NE(script.Boxes().back().text.find("KVCEN.002"), std::string::npos)
        << script.Boxes().back().text;
    // The open was broken off by the exception and may have left an object here. It is deleted
    // directly and the pointer cleared, so that ClosePriceList in TearDown does not meet a
    // half-opened list.
    delete PriceListFile;
    PriceListFile = nullptr;
}

TEST_F(PriceListTest, RepricingIsLoggedOnlyAtSite206) {
    WriteItems(ActivePriceListName("01/005"), {Item("A", {1, 2, 3, 4, 5})});
    OpenPriceList("01/005");
    PriceListFile->ReadItem("A");
    PriceListFile->WritePrices({6, 7, 8, 9, 10});
    const std::string log = Host(WorkingPeriod.YearDataDir + "CENIK.LOG");
    // PriceListGlobals cleared SiteCode, so the repricing just made leaves no log.
    EXPECT_FALSE(std::filesystem::exists(log));
    SiteCode = "206";
    LoggedCashierName = "Pokladni";
    // Only level A changes, from 6 to 1.5, yet the log lists all five levels before and after. The
    // old ones are those of the first WritePrices, not the 1 to 5 the file began with.
    PriceListFile->WritePrices({1.5, 7, 8, 9, 10});
    const std::string text = testing::ReadFileBytes(log);
    // The _kam literal gives the text in the Kamenický code page, and the bytes of the log are
    // compared as they stand, without conversion.
    EXPECT_NE(text.find(";" + "Původní ceny:"_kam.str() + ";6.00;7.00;8.00;9.00;10.00\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(";" + "Nové ceny:"_kam.str() +
                        ";1.50;7.00;8.00;9.00;10.00;Provedl:;Pokladni\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(StripChar('R', ' ', text.substr(0, text.find(';'))), "A") << "the key as displayed";
}

// One station of the tests below: its argument chooses whether it writes the prices or the markups
// of items I0 to I4, a hundred times each.
KAVLEN_TEST_CHILD(PriceWriter) {
    PriceListGlobals();
    OpenPriceList("01/005");
    const bool prices = args.at(0) == "prices";
    testing::TellParent("open");
    // Holds the child back with its list open, so the parent can start two of them together and
    // their writes overlap.
    testing::WaitForParent();
    for (int k = 0; k < 500; ++k) {
        // Another station may change the same item between this read and the write below, which
        // leaves the other fields of Record out of date. The write must therefore store its own
        // group of fields alone over what the file holds by then.
        PriceListFile->ReadItem("I" + std::to_string(k % 5));
        const double v = k;
        if (prices) {
            PriceListFile->WritePrices({v, v, v, v, v});
        } else {
            PriceListFile->WriteMarkups({v, v, v, v, v});
        }
    }
    ClosePriceList();
    return 0;
}

TEST_F(PriceListTest, PricesAndMarkupsWrittenAtOnceByTwoStationsBothLand) {
    // Creates the file beforehand, so that the children do not both try to create it.
    OpenPriceList("01/005");
    ClosePriceList();
    testing::ChildProcess a("PriceWriter", {"prices"});
    testing::ChildProcess b("PriceWriter", {"markups"});
    ASSERT_EQ(a.ReadLine(), "open");
    ASSERT_EQ(b.ReadLine(), "open");
    // Sent only after both children have reported "open"; otherwise the first could finish before
    // the second begins.
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    OpenPriceList("01/005");
    for (int j = 0; j < 5; ++j) {
        ASSERT_TRUE(PriceListFile->ReadItem("I" + std::to_string(j)));
        // The last k with remainder j is 495 + j, so I0 ends at 495 and I4 at 499. Prices and
        // markups both show it only if neither child's last write was undone by the other.
        EXPECT_EQ(PriceListFile->Record.prices[4].ToDouble(), 495 + j);
        EXPECT_EQ(PriceListFile->Record.markups[0].ToDouble(), 495 + j);
    }
}

// The prices read at once are the ones a keyed read finds, and the list is
// free for another station's price change while they are in use.
TEST_F(PriceListTest, PricesReadAtOnceMatchKeyedReadsAndLeaveTheListFree) {
    // Written out of key order, with A1 being the beginning of A10, and with C3 holding nothing
    // but zeros.
    WriteItems(ActivePriceListName("01/005"),
               {Item("B2", {2, 3, 4, 5, 6}), Item("A1", {1, 0, 0, 0, 7.5}),
                Item("A10", {10, 11, 12, 13, 14}), Item("C3", {0, 0, 0, 0, 0})});
    OpenPriceList("01/005");
    ASSERT_NE(PriceListFile, nullptr);
    const PriceListPrices prices(PriceListFile);
    ASSERT_TRUE(prices.Whole());
    // A and A100 are near misses of stored keys and must not match. C3 must be found although its
    // prices are zero: an absent item is a null pointer, not a row of zeros.
    for (const char* key : {"A1", "A10", "B2", "C3", "A", "A100", "D4"}) {
        SCOPED_TRACE(key);
        const bool found = PriceListFile->ReadItem(key);
        const PriceListPrices::Prices* p = prices.Find(key);
        ASSERT_EQ(p != nullptr, found);
        if (p == nullptr) continue;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((*p)[static_cast<std::size_t>(i)].ToDouble(),
                      PriceListFile->Record.prices[i].ToDouble());
    }
    // prices is still in scope here. If it kept the update lock, the child's writes would have to
    // wait and could not finish before Wait.
    testing::ChildProcess writer("PriceWriter", {"prices"});
    ASSERT_EQ(writer.ReadLine(), "open");
    writer.WriteLine("go");
    EXPECT_EQ(writer.Wait(), 0);
    // I4 was inserted by the other station after this one opened the list; 499 is the last value
    // the child gave it.
    ASSERT_TRUE(PriceListFile->ReadItem("I4"));
    EXPECT_EQ(PriceListFile->Record.prices[0].ToDouble(), 499);
}

// ---------------------------------------------------------------- supplier price lists

class SupplierListTest : public PriceListTest {
protected:
    void Ini(const std::string& section) {
        std::filesystem::create_directories(Host("F:\\FIRMA"));
        testing::WriteFileBytes(Host("F:\\FIRMA\\KAVLEN.INI"),
                                "[Dodavatelsky_cenik]\r\n" + section);
    }
    void Supplier(const std::string& name) {
        // The content does not matter to the loading: this short line is accepted although the
        // descriptions give a line length of 40.
        testing::WriteFileBytes(Host("F:\\FIRMA\\" + name), "line\r\n");
    }
};

TEST_F(SupplierListTest, DescriptionsAreValidatedAndNormalised) {
    Supplier("A.TXT");
    Supplier("B.TXT");
    Supplier("C.TXT");
    Supplier("D.TXT");
    // Two of the six descriptions are kept, the first and the last. B is dropped for the 3 that
    // ends CENA, C for an MS of one digit, D for an MS that is not a number, and CHYBI.TXT does
    // not exist.
    Ini("INDEXCENY=2\r\n"
        "SOUBOR=F:\\FIRMA\\A.TXT\r\nDELKAVETY=40\r\nMS=05\r\nKLIC=5,20\r\nCENA=20,8,2\r\n"
        "SOUBOR=F:\\FIRMA\\B.TXT\r\nDELKAVETY=40\r\nMS=05\r\nKLIC=1,5\r\nCENA=20,8,3\r\n"
        "SOUBOR=F:\\FIRMA\\C.TXT\r\nDELKAVETY=40\r\nMS=5\r\nKLIC=1,5\r\nCENA=20,8,2\r\n"
        "SOUBOR=F:\\FIRMA\\D.TXT\r\nDELKAVETY=40\r\nMS=A1\r\nKLIC=1,5\r\nCENA=20,8,2\r\n"
        "SOUBOR=F:\\FIRMA\\CHYBI.TXT\r\nDELKAVETY=40\r\nMS=05\r\nKLIC=1,5\r\nCENA=20,8,2\r\n"
        "SOUBOR=F:\\FIRMA\\A.TXT\r\nDELKAVETY=40\r\nMS=05\r\nKLIC=1,5\r\nCENA=30,9,1\r\n");
    std::unique_ptr<TCenikyDod> list;
    LoadSupplierDescriptions(list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->defaultLevel, 2);
    ASSERT_EQ(list->items.size(), 2u);
    // The key length of 20 given for A.TXT is cut to 13.
    EXPECT_EQ(list->items[0]->keyLength, 13);
    // The last number of CENA is a count of decimal places: 1 gives the divisor 10.
    EXPECT_EQ(list->items[1]->priceDivisor, 10);
    EXPECT_TRUE(script.Boxes().empty()) << "only the last description is reported";
}

TEST_F(SupplierListTest, OnlyTheLastDescriptionIsReportedAndOnlyOncePerRun) {
    Ini("SOUBOR=F:\\FIRMA\\CHYBI.TXT\r\nDELKAVETY=40\r\nMS=05\r\nKLIC=1,5\r\nCENA=20,8,2\r\n");
    std::unique_ptr<TCenikyDod> list;
    LoadSupplierDescriptions(list);
    EXPECT_EQ(list, nullptr);
    // The same failure again, but silent: the count below stays at one box.
    LoadSupplierDescriptions(list);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              KamenickyToScreen("Ceník: F:\\FIRMA\\CHYBI.TXT nenalezen."_kam));

    // Allows a message again, as at the start of a run.
    SupplierDescriptionsFirstLoad = true;
    // The message names the missing drive, although MS, KLIC and CENA are absent too: the drive is
    // checked before them.
    Ini("SOUBOR=Q:\\CENIKY\\X.TXT\r\nDELKAVETY=40\r\n");
    LoadSupplierDescriptions(list);
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].text, KamenickyToScreen("Disk Q: nenalezen."_kam));
}

TEST_F(SupplierListTest, OfTheTwoDiskFilesOnlyTheFirstOpens) {
    Supplier("DISKCZSL.TXT");
    testing::WriteFileBytes(Host(WorkingPeriod.YearDataDir + "DISK2048.HFT"), "x\r\n");
    SupplierFiles files;
    files.Open();
    EXPECT_TRUE(files.diskczsl.IsOpen());
    EXPECT_FALSE(files.disk2048.IsOpen());
    files.Close();
    // The Close above has to come first: an open file may refuse to be removed, and the same
    // object is opened again below. With this file gone the second one gets its turn.
    std::filesystem::remove(Host("F:\\FIRMA\\DISKCZSL.TXT"));
    files.Open();
    EXPECT_TRUE(files.disk2048.IsOpen());
    files.Close();
}

}  // namespace
}  // namespace kavlen
