/*
 * Checks the barcode routines at two levels: the code text alone, and the barcode file as several
 * stations share it. The check digit is compared with the verdict of the external program zint.
 * For the shared file a child process plays the second station; it and the fixture set the same
 * CurrentWarehouse, so both open one file, and they take turns through the lines "open" and
 * "close". Whether a close rebuilt the file is seen by comparing its bytes before and after.
 */
#include "stock/cards/barcode_table.h"
#include "windows/stock/cards/barcode_list_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

// Exactly the codes zint accepts as EAN-13 pass the check.
TEST(BarcodeCheck, AcceptsWhatZintAccepts) {
    // Apart from the zeros, the codes come in pairs that share twelve digits and differ in the
    // last. Both codes of the 859400123456 pair are wrong: the sum is 26 + 3 × 21 = 89, so the
    // check digit is 1, not 2 or 7.
    const std::vector<std::string> codes = {"4006381333931", "4006381333932", "8594001234562",
                                            "8594001234567", "0000000000000", "5901234123457",
                                            "5901234123450", "9780201379624", "9780201379629",
                                            "1234567890128", "1234567890120"};
    for (const std::string& code : codes) {
        // Starts at -1 so that a zint that could not be run is told apart from one that refused
        // the code.
        int exitCode = -1;
        testing::ProgramOutput({"zint", "-b", "13", "-d", code, "--dump"}, &exitCode);
        ASSERT_GE(exitCode, 0) << "zint runs";
        // A fresh script for each code, so the count below covers this code's box alone.
        MessageBoxScript script;
        EXPECT_EQ(CheckEan13(code), exitCode == 0) << code;
        if (exitCode != 0) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].text,
                      std::string("Chybné kontr. číslo; poslední číslice musí být "_win) +
                          std::string(1, Ean13CheckDigit(code)));
        }
    }
}

TEST(BarcodeCheck, TypedCodesAreDigitsPaddedWithZeros) {
    // Twelve digits get one '0'. In the next line the letters and the dash drop out, leaving
    // 8594001, and six zeros fill it up to 13.
    EXPECT_EQ(NormalizeBarcode("859400123456"), "8594001234560");
    EXPECT_EQ(NormalizeBarcode("85A94-00x1"), "8594001000000");
    EXPECT_EQ(NormalizeBarcode(""), "0000000000000");
    MessageBoxScript script;
    EXPECT_TRUE(CheckEan13(NormalizeBarcode("000000000000")));
    // The padded code is 4006381333930, but 20 + 3 × 23 = 89 asks for a 1. Padding therefore does
    // not make a short code valid, except where the digit happens to be 0, as with the twelve
    // zeros above.
    EXPECT_FALSE(CheckEan13(NormalizeBarcode("400638133393")))
        << "its check digit is 1, not the padding 0";
}

// Opens the barcode file of warehouse 01/001, adds args[0] -> args[1], says
// "open" and keeps it until the parent's line.
KAVLEN_TEST_CHILD(BarcodeHolder) {
    testing::SetUpStation();
    // Must be the warehouse of the fixture, otherwise the two processes would not meet in one
    // file.
    CurrentWarehouse = "01/001";
    if (!OpenBarcodeFile()) return 2;
    AddBarcode(args.at(0), args.at(1));
    // Sent only after the code is added, so a parent that has read this line finds the record in
    // the file and the file held open.
    testing::TellParent("open");
    testing::WaitForParent();
    CloseBarcodeFile();
    return 0;
}

class BarcodeFileTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        CurrentWarehouse = "01/001";
    }
    void TearDown() override {
        // Tests may end with the file open or already closed, so this call has to cope with both.
        // It comes before the base class clears up the station.
        CloseBarcodeFile();
        DocumentTest::TearDown();
    }
    std::vector<std::string> Codes() {
        std::vector<std::string> out;
        // Uses a file object of its own, so the codes can be read after the program's barcode file
        // is closed. Records are fetched by their place in the index, from 0 to TotalRecords() -
        // 1, not by the order they were added.
        TIndexedFile f;
        BarcodeRecord header{};
        f.InitOrCreate(BarcodeFileName(), sizeof(BarcodeRecord), 50, &header);
        for (std::int32_t n = 0; n < f.TotalRecords(); ++n) {
            BarcodeRecord r{};
            f.ReadInd(n, &r);
            out.emplace_back(r.code.View());
        }
        return out;
    }
};

TEST_F(BarcodeFileTest, AScannedCodeGivesItsItemAndDuplicatesAreRefused) {
    ASSERT_TRUE(OpenBarcodeFile());
    // The check digit for 859400123456 would be 1, so this code relies on AddBarcode storing what
    // it gets without testing the digit.
    ASSERT_TRUE(AddBarcode("8594001234562", "123"));
    MessageBoxScript script;
    EXPECT_FALSE(AddBarcode("8594001234562", "456"));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Čárkový kód již existuje"_win));
    std::string text = "8594001234562";
    ASSERT_TRUE(BarcodeToItem(text));
    EXPECT_EQ(text, ItemKeyFromText("123"));
    // A code without a record leaves the string as it was, so the caller still has the scanned
    // text.
    std::string unknown = "5901234123457";
    EXPECT_FALSE(BarcodeToItem(unknown));
    EXPECT_EQ(unknown, "5901234123457");
}

// The document entry's close only frees the file; the barcode list's close
// rebuilds it, and only when no other station has it open.
TEST_F(BarcodeFileTest, OnlyTheListRebuildsTheFileAndOnlyWhenTheLastStationClosesIt) {
    ASSERT_TRUE(OpenBarcodeFile());
    ASSERT_TRUE(AddBarcode("8594001234562", "1"));
    const std::string written = testing::FileBytes(HostPath(BarcodeFileName()));
    CloseBarcodeFile();
    EXPECT_EQ(testing::FileBytes(HostPath(BarcodeFileName())), written)
        << "closing rewrites nothing";
    testing::ChildProcess other("BarcodeHolder", {"4006381333931", "2"});
    ASSERT_EQ(other.ReadLine(), "open");
    const std::string before = testing::FileBytes(HostPath(BarcodeFileName()));
    // Creating and deleting the list object is enough to run its closing work; no window is
    // needed.
    delete new TMustek();
    EXPECT_EQ(testing::FileBytes(HostPath(BarcodeFileName())), before)
        << "the other station holds it";
    other.WriteLine("close");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(testing::FileBytes(HostPath(BarcodeFileName())), before)
        << "the other station's close rewrites nothing";
    delete new TMustek();
    EXPECT_NE(testing::FileBytes(HostPath(BarcodeFileName())), before)
        << "the last list rebuilds it";
    // 8594001234562 was added first and 4006381333931 second, so this order shows that the codes
    // come back sorted.
    const std::vector<std::string> codes = Codes();
    EXPECT_EQ(codes, (std::vector<std::string>{"4006381333931", "8594001234562"}))
        << "every live code, in order";
}

}  // namespace
}  // namespace kavlen
