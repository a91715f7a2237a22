// "CenikDBF" and "ReceptyDBF" through the main window at site 392: the
// tables in the accounting directory's MODO as dBase readers see them.

#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>
#include <fstream>

#include "agendas/recipes/recipe_list.h"
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "main_window_tests/support/dbf_read_test_support.h"
#include "partners/prices/customer_prices.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

// Each test switches on recipe production, runs an export through its menu item, and checks the
// resulting table both through a dBase reader and as raw bytes. SiteSwitches is global, so the
// fixture saves it and puts it back.
class RecipeExportEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        savedSite_ = SiteSwitches;
    }
    void TearDown() override {
        SiteSwitches = savedSite_;
        MainWindowFirmTest::TearDown();
    }
    static std::string Target(const std::string& name) {
        return HostPath(AccountingDataDirectory + "MODO") + "/" + name;
    }
    // Runs the menu item; the boxes it showed, joined by "|".
    static std::string Run(THlavni& window, const char* item) {
        MessageBoxScript script;
        // The tests change the site switches after the window has started, so the menu has to be
        // brought up to date before the item's visibility is checked.
        window.UpdateMenuVisibility();
        QAction* action = window.MenuAction(item);
        EXPECT_TRUE(action != nullptr && action->isVisible()) << item;
        // The EXPECT above does not stop the function, so a missing item returns here before it is
        // dereferenced.
        if (action == nullptr) return {};
        action->trigger();
        std::string all;
        // The mark follows each text, so a single box reads "text|" and a run without boxes gives
        // an empty string.
        for (const auto& box : script.Boxes()) all += box.text + "|";
        return all;
    }

private:
    SiteSwitchValues savedSite_;
};

std::string DbfRead(const std::string& hostPath) {
    return testing::DbfReadView(hostPath);
}

// The raw text of one field of record 1 as stored.
std::string RawField(const std::string& hostPath, int offset, int length) {
    std::ifstream in(hostPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A dBase header takes at least 32 bytes, and the header length read next lies within them.
    if (bytes.size() < 32) return "no table";
    // Bytes 8 and 9 hold the header length, low byte first, and record 1 starts right after it.
    // The offset counts from the record's deletion flag, so a field after columns of 4 and 30
    // characters is at 1 + 4 + 30 = 35.
    const std::size_t header =
        static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
    return bytes.substr(header + static_cast<std::size_t>(offset),
                        static_cast<std::size_t>(length));
}

// GDAL's view of the same table.
std::string OgrRead(const std::string& hostPath) {
    return testing::ProgramOutput({"/usr/bin/ogrinfo", "-ro", "-al", "-q", hostPath});
}

RecipeRecord NumberedRecipe(int number, const std::string& name) {
    RecipeRecord r{};
    r.inUse = 1;
    r.product = RecipeNumberKey(number);
    r.name = name;
    r.unused478 = -1;
    return r;
}

void WriteRecipes(const std::vector<RecipeRecord>& records) {
    // The old content is dropped and the records are written as their bytes in memory, in the
    // order given.
    std::ofstream out(HostPath(KS3M02DatPath()), std::ios::binary | std::ios::trunc);
    for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

TEST_F(RecipeExportEntriesTest, RecipesAndRawMaterialsAsTwoTables) {
    THlavni window;
    Start(window);
    SiteSwitches.recipeProduction = true;
    AccountingDataDirectory = DataDirectory + "\\UCTO\\";  // MODO and its parent are made

    // An empty recipe file gives two empty tables.
    EXPECT_EQ(Run(window, "ReceptyDBF"),
              "Receptář je uložen do: "_win.str() + AccountingDataDirectory + "MODO|");
    // The view starts with name:type:length:decimals of each column; no lines follow it, as there
    // are no records.
    EXPECT_EQ(DbfRead(Target("Receptury.DBF")),
              "CISRECP:C:4:0 NAZEV:C:30:0 MERJE:N:2:0 KOEFROZP:N:5:4 PLAN:N:10:0\n");
    EXPECT_EQ(DbfRead(Target("Suroviny.DBF")),
              "CISRECP:C:4:0 SKLAD:C:5:0 IDENT:C:15:0 MNOZSTVI:N:5:6\n");

    RecipeRecord bread = NumberedRecipe(7, "Chléb"_kam);
    bread.unit = 3;
    bread.overheadCoefficient = 1.25;
    bread.plannedProduction = 123.45;
    bread.count = 2;
    bread.entries[0] = {1001, {}, {}};
    bread.entries[0].item = ItemKeyFromText("5");
    bread.entries[0].quantity = 0.5;
    bread.entries[1] = {1002, {}, {}};
    bread.entries[1].item = ItemKeyFromText("6");
    bread.entries[1].quantity = 123456;  // does not fit in 5: reported, never cut
    // The record not in use comes first in the file, so the export has to pass over it and still
    // reach recipe 7.
    RecipeRecord gone = NumberedRecipe(8, "Zrušená");
    gone.inUse = 0;
    WriteRecipes({gone, bread});

    // This run replaces the empty tables of the first one. The oversized quantity must be named in
    // a box by its value and its column.
    const std::string boxes = Run(window, "ReceptyDBF");
    EXPECT_NE(boxes.find("123456.000000"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("MNOZSTVI"), std::string::npos) << boxes;
    EXPECT_EQ(DbfRead(Target("Receptury.DBF")),
              "CISRECP:C:4:0 NAZEV:C:30:0 MERJE:N:2:0 KOEFROZP:N:5:4 PLAN:N:10:0\n"
              "007|Chléb|3|1.25|123.0\n");
    // Unit "03", coefficient "1.250" and plan "      123." in widths 2, 5 and 10. The plan of
    // 123.45 loses its decimals but keeps the point.
    EXPECT_EQ(RawField(Target("Receptury.DBF"), 35, 2 + 5 + 10), "031.250      123.");
    EXPECT_EQ(DbfRead(Target("Suroviny.DBF")),
              "CISRECP:C:4:0 SKLAD:C:5:0 IDENT:C:15:0 MNOZSTVI:N:5:6\n"
              "007|1001|500000000000000|0.5\n"
              "007|1002|600000000000000|None\n");
    // The offset is 1 + 4 + 5 + 15 = 25. Five characters leave room for three decimals of 0.5,
    // although the column declares six; 123456 has six digits before the point and cannot be
    // shortened that way.
    EXPECT_EQ(RawField(Target("Suroviny.DBF"), 25, 5), "0.500");
    const std::string ogr = OgrRead(Target("Suroviny.DBF"));
    EXPECT_NE(ogr.find("MNOZSTVI (Real) = 0.500000"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("MNOZSTVI (Real) = (null)"), std::string::npos)
        << ogr;  // as dbfread: no value
}

TEST_F(RecipeExportEntriesTest, CustomerPricesOfTheWorkingYear) {
    THlavni window;
    Start(window);
    SiteSwitches.recipeProduction = true;
    AccountingDataDirectory = DataDirectory + "\\UCTO\\";  // MODO and its parent are made
    OpenCustomerPriceList();
    CustomerPriceRecord live{};
    live.key = CustomerPriceRecordKey(12, 1001, ItemKeyFromText("5"), '0');
    live.active = 1;
    live.price = 10.5;
    live.contracted = 1234.56;
    live.start = DateTextToNum("01.02.2024", 3);
    live.end = 0;
    StoreCustomerPrice(*CustomerPriceFile, live);
    // The second price differs from the first in its partner alone. It is stored and then deleted,
    // so its absence from the table can come from nothing but the deletion.
    CustomerPriceRecord deleted = live;
    deleted.key = CustomerPriceRecordKey(13, 1001, ItemKeyFromText("5"), '0');
    StoreCustomerPrice(*CustomerPriceFile, deleted);
    DeleteCustomerPrice(*CustomerPriceFile, deleted.key.View());
    // The list is closed before the export runs, so the export does not rely on the test's open
    // file.
    CloseCustomerPriceList();

    for (int run = 0; run < 2; ++run) {  // the second run overwrites the first
        EXPECT_EQ(
            Run(window, "CenikDBF"),
            "Odběratelský cenník uložen do: F:\\FIRMA\\UCTO\\MODO\\Odběratelský ceník.DBF|"_win
                .str());
        // Partner 12 is the one row. The end date of 0 comes back as no date.
        EXPECT_EQ(
            DbfRead(Target("Odběratelský ceník.DBF")),
            "CISLOF:C:4:0 SKLAD:C:5:0 IDENT:C:15:0 CENA:N:10:2 KONTRAKT:N:10:2 POCATEK:D:8:0 KONEC:D:8:0\n"
            "0012|01001|500000000000000|10.5|1234.56|2024-02-01|None\n");
    }
    // Offset 25 is again the flag and three columns. The 36 characters are two amounts of ten,
    // right-aligned with two decimals, then two dates of eight: 20240201, and eight zeros for the
    // open end.
    EXPECT_EQ(RawField(Target("Odběratelský ceník.DBF"), 25, 20 + 16),
              "     10.50   1234.562024020100000000");
}

}  // namespace
}  // namespace kavlen
