// The received-order files on disk: their layout as a foreign reader sees
// it, the numbered backup, the reorganisation of an old record length, the
// damaged header's message, the rebuild.

#include <gtest/gtest.h>

#include <fstream>

#include "base/files/file_helpers.h"
#include "orders/received/orders_test_support.h"
#include "platform/file_system.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::EnterLine;

class OrderFilesTest : public testing::OrdersTest {};

TEST_F(OrderFilesTest, AStructReaderFindsOrdersLinesNotesBatchAndCards) {
    OrderSourceCode = "00";
    {
        // The inner scope closes the order and line files, so the outside reader sees finished
        // files.
        auto orders = OpenOrderFile(26);
        const OrderRecord order = testing::StoreOrder(*orders, 12, 15);
        OpenBlockingCards();
        // The firm is set by hand before any line is entered; the card keys expected below are
        // built with the same 15.
        BlockingCards->OrderFirm = 15;
        TPolozkyObj lines(26, order, orders.get());
        // The expected output shows where this lands: record 0 stays empty because note link 0
        // means no note, the note goes into record 1 and the line into record 2. The next line,
        // without a note, takes record 3 and ends the chain with −1.
        EnterLine(lines, 1001, "100", 4, "poznamka");
        EnterLine(lines, 1002, "100", 2);
        CloseBlockingCards();
    }
    const std::string batch = HostPath(WorkingPeriod.YearDataDir + OrderBatchFileName());
    {
        std::ofstream out(batch, std::ios::binary);
        // The types are out of numeric order on purpose of the check: the reader must report them
        // as they stand in the file.
        for (std::uint8_t type : {1, 3, 2}) {
            OrderBatchRecord r{};
            r.type = type;
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    const std::string script = std::string(KAVLEN_TEST_DATA_DIR) + "/order_files_reader.py";
    // Starts at a failing value, so the assertion below passes only if the script's exit code 0
    // was stored; its output is shown otherwise.
    int rc = -1;
    const std::string out = testing::ProgramOutput(
        {"python3", script, HostPath(OrderIndexFileName(26, 1)), HostPath(OrderLineFileName(26)),
         batch, HostPath(BlockingCardFileName())},
        &rc);
    ASSERT_EQ(rc, 0) << out;
    // The order reference joins year and number: year 26 and order 12 give 26000012.
    const std::string card1 = BlockingCardKey(1001, testing::Item("100"), 26000012, 15);
    const std::string card2 = BlockingCardKey(1002, testing::Item("100"), 26000012, 15);
    EXPECT_EQ(out,
              "order '00000012' customer 15 flags 1 first 2\n"
              "line 0 warehouse 0 order 0 note 0 next 0 flags 0\n"
              "note 1 'poznamka'\n"
              "line 2 warehouse 1001 order 12 note 1 next 3 flags 1\n"
              "line 3 warehouse 1002 order 12 note 0 next -1 flags 1\n"
              "batch 0 type 1\nbatch 1 type 3\nbatch 2 type 2\n"
              "card '" +
                  card1 +
                  "' quantity 4.00 live 1\n"
                  "card '" +
                  card2 + "' quantity 2.00 live 1\n");
}

TEST_F(OrderFilesTest, BackupsAreNumberedOneAboveTheHighest) {
    { auto orders = OpenOrderFile(26); }
    const std::string name = OrderIndexFileName(26, 1);
    const std::string folder = WorkingPeriod.YearDataDir + "OBJ.ARC";
    ASSERT_TRUE(BackupOrderFile(name));
    EXPECT_TRUE(FileOrFolderExists(folder + "\\KVO01A.001"));
    // With 001 already there, these six calls bring the highest number to 007, so the backup after
    // the odd file must become 008.
    for (int n = 2; n <= 7; ++n) ASSERT_TRUE(BackupOrderFile(name));
    CreateEmptyFile(folder + "\\KVO01A.XYZ");  // not a number: counts as 0
    ASSERT_TRUE(BackupOrderFile(name));
    EXPECT_TRUE(FileOrFolderExists(folder + "\\KVO01A.008"));
    EXPECT_FALSE(FileOrFolderExists(folder + "\\KVO01A.009"));
}

TEST_F(OrderFilesTest, AFileOfAnotherRecordLengthIsReorganisedTo132) {
    const std::string name = OrderIndexFileName(26, 1);
    {
        // Builds a file with 120-byte records holding one order and closes it, so that
        // OpenOrderFile meets it as a finished file on disk.
        TIndexedFile old;
        std::uint8_t header[120] = {};
        old.RewriteSE(name, 120, 20, header);
        std::uint8_t record[120] = {};
        SetRecordKey(record, 120, "00000003");
        record[76] = 1;
        old.WriteSE(record);
        old.CloseIS();
    }
    auto orders = OpenOrderFile(26);
    // Opening alone has to convert the file; the order must still be found by its key afterwards.
    EXPECT_EQ(orders->RecLen(), 132);
    EXPECT_TRUE(orders->KeyActive("00000003"));
}

TEST_F(OrderFilesTest, ADamagedHeaderEndsTheProgramWithTheOrdersMessage) {
    { auto orders = OpenOrderFile(26); }
    {
        // Opened for reading and writing without truncation, so only the first two bytes of a
        // valid file change.
        std::fstream f(HostPath(OrderIndexFileName(26, 1)),
                       std::ios::in | std::ios::out | std::ios::binary);
        const std::uint16_t head = 900;  // a first record beyond the records
        f.seekp(0);
        f.write(reinterpret_cast<const char*>(&head), 2);
    }
    // Must exist before the call, as it records the message box that is shown before the program
    // ends.
    MessageBoxScript script;
    EXPECT_THROW(OpenOrderFile(26), ProgramEnded);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text,
              "V objednávkách porušena úvodní věta, proveďte Rekonstrukci"_win.str());
}

TEST_F(OrderFilesTest, TheRebuildKeepsLiveOrdersAndBacksTheFileUp) {
    {
        auto orders = OpenOrderFile(26);
        testing::StoreOrder(*orders, 1, 15);
        // Kept because Delete takes the stored record; the deletion is done under the whole-file
        // lock.
        OrderRecord gone = testing::StoreOrder(*orders, 2, 15);
        orders->LockWhole();
        orders->Delete(&gone);
        orders->UnlockWhole();
    }
    ReconstructOrders();
    EXPECT_TRUE(FileOrFolderExists(WorkingPeriod.YearDataDir + "OBJ.ARC\\KVO01A.001"));
    auto orders = OpenOrderFile(26);
    // Two orders went in and one was deleted, so a count of 1 shows that the rebuild dropped the
    // deleted record instead of copying it.
    EXPECT_EQ(orders->TotalRecords(), 1);
    EXPECT_TRUE(orders->KeyActive(OrderKeyOf(OrderKeyPrefix(), 1)));
}

}  // namespace
}  // namespace kavlen
