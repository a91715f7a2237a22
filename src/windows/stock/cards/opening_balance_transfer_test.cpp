// The opening balance for another firm or period: documents of 254 records
// appended behind the target's highest live number and read back with
// Python's struct, zeroed or taken-over balances, the last day of February,
// refused inputs, and a target another station holds open.

#include "windows/stock/cards/opening_balance_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/file_variable.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Another station with the file (host path args[0]) open for reading and writing.
KAVLEN_TEST_CHILD(TargetHolder) {
    FileVar f;
    AssignFile(f, args.at(0));
    // The holder denies nothing itself. The clash comes from its write access, which the append's
    // deny-write open cannot tolerate.
    FileMode = kOpenReadWrite | kShareDenyNone;
    if (ResetFile(f, 146) != 0) return 2;
    // Sent after the open has succeeded; the parent waits for this word, so its attempt cannot run
    // too early.
    testing::TellParent("open");
    testing::WaitForParent();
    CloseFile(f);
    return 0;
}

// Provides a firm "ABC" on drive F: with data folders for 2026 and 2028, a way to fill the card
// file, and an independent reader for the resulting documents.
class OpeningBalanceTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The folders must exist beforehand: the request check refuses a firm without its folder,
        // and the append itself creates just the file.
        std::filesystem::create_directories(File("ZIROZ98/ABC/KVABC/DATA.R26"));
        std::filesystem::create_directories(File("ZIROZ98/ABC/KVABC/DATA.R28"));
    }
    // n live cards, each with a balance of i + 1 at 2.5.
    void WriteCards(int n) {
        CardFile->LockWhole();
        for (int i = 0; i < n; ++i) {
            StockCardRecord card{};
            // Keys run upward from 1000, so the second card is 1001, which the last test relies
            // on.
            card.item = TextToItemKey(std::to_string(1000 + i), ItemKeyType());
            // The lowest bit is what the append tests; without it the card would be passed over.
            card.flags = 1;
            card.name = "Karta";
            card.unit = 3;
            card.materialGroup = 7;
            card.averagePrice = 2.5;
            card.balanceQuantity = static_cast<double>(i + 1);
            card.tail = -1;
            for (int m = 0; m < 12; ++m) card.monthLinks[m] = -1;
            CardFile->InsertOrUpdate(&card);
        }
        CardFile->UnlockWhole();
    }
    // The default month has one digit, so the ordinary tests also exercise the padding. The key
    // type equals the working one, so item keys are copied without recoding.
    OpeningBalanceRequest Request(const std::string& month = "4",
                                  const std::string& year = "26") const {
        OpeningBalanceRequest r;
        r.drive = 'F';
        r.firm = "ABC";
        r.warehouse = testing::CardWarehouseCode();
        r.month = month;
        r.year = year;
        r.keyType = ItemKeyType();
        return r;
    }
    // Each record as "flags ordinal number ddmm link quantity-is-zero".
    static std::vector<std::string> ReadBack(const std::string& hostPath) {
        // Offsets are spelled out rather than taken from DocumentRecord, so a shifted field shows
        // up as a failure. Quantity and amount are six-byte reals whose first byte is the
        // exponent; an exponent of 0 means the value zero, so that byte decides the last column.
        const std::string script =
            "import struct,sys\n"
            "d=open(sys.argv[1],'rb').read()\n"
            "for o in range(0,len(d),146):\n"
            "  f,=struct.unpack_from('<H',d,o); n,=struct.unpack_from('<i',d,o+7)\n"
            "  dm,=struct.unpack_from('<h',d,o+22); l,=struct.unpack_from('<i',d,o+142)\n"
            "  q=d[o+106:o+112]; a=d[o+132:o+138]\n"
            "  print(f,d[o+2],n,dm,l,int(q[0]==0 and a[0]==0))\n";
        std::istringstream out(testing::ProgramOutput({"python3", "-c", script, hostPath}));
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        return lines;
    }
    // Runs check and append as the command does for a foreign target. The request is taken by
    // value because the check changes it. Returns the host path so that the caller can read the
    // file.
    std::string Append(OpeningBalanceRequest r, std::string& message, int& written) {
        std::string target;
        bool own = false;
        EXPECT_TRUE(CheckOpeningBalanceRequest(r, target, own, message)) << message;
        EXPECT_FALSE(own);
        written = AppendOpeningBalanceDocuments(*CardFile, r, target, own, message);
        return HostPath(target);
    }
};

TEST_F(OpeningBalanceTest, ThreeHundredCardsMakeTwoDocumentsClosedByMinusOne) {
    // 300 cards fill one document of 254 and leave 46 for a second.
    WriteCards(300);
    // The target holds document 5 and a cancelled 9.
    const std::string target = File("ZIROZ98/ABC/KVABC/DATA.R26/KVD010.M04");
    {
        // The cancelled document has the higher number on purpose: if it were counted, the new
        // ones would start at 10 instead of 6.
        DocumentRecord live = testing::Movement(5, 1, 1, 1001),
                       cancelled = testing::Movement(9, 1, 1, 1001);
        live.flags = kDocMovement;
        cancelled.flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
        live.documentLink = cancelled.documentLink = -1;
        std::ofstream out(target, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&live), sizeof live);
        out.write(reinterpret_cast<const char*>(&cancelled), sizeof cancelled);
    }
    for (bool takeOver : {false, true}) {
        std::string message;
        int written = 0;
        OpeningBalanceRequest r = Request();
        r.takeOver = takeOver;
        // Cuts the file back to its two original records, so the second pass meets the same start
        // and must give the same numbers and links.
        if (takeOver) std::filesystem::resize_file(target, 2 * 146);
        ASSERT_EQ(Append(r, message, written), target);
        ASSERT_EQ(written, 300) << message;
        const auto lines = ReadBack(target);
        ASSERT_EQ(lines.size(), 302u);
        // Two old records occupy positions 0 and 1, so the first new one is at 2 and links to 3.
        EXPECT_EQ(lines[2], "1 1 6 3004 3 " + std::string(takeOver ? "0" : "1"))
            << "dated 30 April, linked to 3";
        EXPECT_EQ(lines[2 + 253], "1 254 6 3004 -1 " + std::string(takeOver ? "0" : "1"))
            << "the 254th closes";
        // The second document starts at position 2 + 254 = 256 and links to 257.
        EXPECT_EQ(lines[2 + 254], "1 1 7 3004 257 " + std::string(takeOver ? "0" : "1"));
        EXPECT_EQ(lines[301], "1 46 7 3004 -1 " + std::string(takeOver ? "0" : "1"))
            << "the last closes";
    }
    // Take-over: quantity and amount of the card.
    std::ifstream in(target, std::ios::binary);
    // Skips the two old records. The file now holds the result of the last pass, the one with
    // balances taken over.
    in.seekg(2 * 146);
    DocumentRecord first{};
    in.read(reinterpret_cast<char*>(&first), sizeof first);
    EXPECT_DOUBLE_EQ(first.quantity.ToDouble(), 1);
    EXPECT_DOUBLE_EQ(first.amount.ToDouble(), 2.5);
    EXPECT_DOUBLE_EQ(first.unitPrice.ToDouble(), 2.5);
    // The unary plus makes a copy: the macro takes its arguments by reference, and a member of a
    // packed record cannot be bound that way.
    EXPECT_EQ(+first.plotOrCategory, 7000000);
    EXPECT_EQ(+first.unit, 3);
    EXPECT_EQ(+first.warehouse, 1001);
}

TEST_F(OpeningBalanceTest, DatedOnTheThirtiethOrFebruarysLastDay) {
    WriteCards(1);
    // Month and year differ in every case, so each one gets a target of its own and starts again
    // at document 1. 2028 is a leap year, 2026 is not, and January shows that a month of 31 days
    // is still dated the 30th.
    struct Case {
        std::string month;
        std::string year;
        std::string day;
    } cases[] = {
        {"2", "26", "2802"}, {"2", "28", "2902"}, {"1", "26", "3001"}, {"4", "26", "3004"}};
    for (const Case& c : cases) {
        std::string message;
        int written = 0;
        const std::string target = Append(Request(c.month, c.year), message, written);
        ASSERT_EQ(written, 1) << message;
        const auto lines = ReadBack(target);
        ASSERT_EQ(lines.size(), 1u);
        // A lone record is also the last one, so its link is -1; the final 1 marks the balance
        // zeroed by default.
        EXPECT_EQ(lines[0], "1 1 1 " + c.day + " -1 1") << c.year;
    }
}

TEST_F(OpeningBalanceTest, RefusedInputsWriteNothing) {
    // The cases fail at different steps: "../X" and "AB" by length, "abc" by its lower case, "/."
    // and ".." by their characters, 13 by the month range, and XYZ, although well formed, because
    // it has no folder.
    struct Case {
        std::string firm, month, year;
        std::string message;
    } cases[] = {{"../X", "4", "26", "Podnik musí mít tři znaky 0-9 nebo A-Z"_kam},
                 {"AB", "4", "26", "Podnik musí mít tři znaky 0-9 nebo A-Z"_kam},
                 {"abc", "4", "26", "Podnik musí mít tři znaky 0-9 nebo A-Z"_kam},
                 {"ABC", "/.", "26", "Měsíc a rok musí být dvoumístná čísla"_kam},
                 {"ABC", "13", "26", "Měsíc a rok musí být dvoumístná čísla"_kam},
                 {"ABC", "4", "..", "Měsíc a rok musí být dvoumístná čísla"_kam},
                 {"XYZ", "4", "26", "Podnik XYZ neexistuje !!!"_kam}};
    for (const Case& c : cases) {
        OpeningBalanceRequest r = Request(c.month, c.year);
        r.firm = c.firm;
        std::string target, message;
        bool own = false;
        EXPECT_FALSE(CheckOpeningBalanceRequest(r, target, own, message)) << c.firm;
        EXPECT_EQ(message, c.message) << c.firm;
    }
    // The loop variable is a copy that can be changed, as the check replaces "1" and the empty
    // text by "01" before refusing.
    for (std::string type : {"01", "1", ""}) {
        std::string message;
        EXPECT_FALSE(CheckOwnPeriodMovementType(type, message)) << type;
        EXPECT_EQ(message, std::string("Převod sám na sebe je nesmysl!!!"_kam));
    }
    std::string type = "05", message;
    EXPECT_TRUE(CheckOwnPeriodMovementType(type, message));
}

TEST_F(OpeningBalanceTest, OwnFirmAndPeriodIsRecognised) {
    // SiteCode is program-wide; it is cleared at the end so that later tests don't run as firm
    // ABC.
    SiteCode = "ABC";
    std::filesystem::create_directories(File("ZIROZ98/ABC/KVABC/DATA.R" + WorkingPeriod.YearText2));
    OpeningBalanceRequest r = Request(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    std::string target, message;
    bool own = false;
    EXPECT_TRUE(CheckOpeningBalanceRequest(r, target, own, message)) << message;
    EXPECT_TRUE(own);
    SiteCode.clear();
}

TEST_F(OpeningBalanceTest, ADamagedTargetIsRefusedUntouched) {
    WriteCards(3);
    const std::string target = File("ZIROZ98/ABC/KVABC/DATA.R26/KVD010.M04");
    // 150 bytes are one record of 146 and 4 more. The temporary stream closes at the end of the
    // statement, before the append opens the file.
    std::ofstream(target, std::ios::binary) << std::string(150, 'x');
    std::string message;
    int written = 0;
    Append(Request(), message, written);
    EXPECT_EQ(written, -1);
    EXPECT_NE(message.find("poškozen"_kam.str()), std::string::npos) << message;
    EXPECT_EQ(std::filesystem::file_size(target), 150u);
}

TEST_F(OpeningBalanceTest, ATargetAnotherStationHasOpenIsRefusedUntouched) {
    WriteCards(3);
    const std::string target = File("ZIROZ98/ABC/KVABC/DATA.R26/KVD010.M04");
    // An empty file must exist for the child to open. Its size of 0 is a whole number of records,
    // so the refusal can come from sharing alone.
    std::ofstream(target, std::ios::binary).close();
    testing::ChildProcess other("TargetHolder", {target});
    ASSERT_EQ(other.ReadLine(), "open");
    std::string message;
    int written = 0;
    Append(Request(), message, written);
    EXPECT_EQ(written, -1);
    EXPECT_NE(message.find("otevřen jinou stanicí"_kam.str()), std::string::npos) << message;
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
    other.WriteLine("quit");
    // Waiting for the child to exit makes sure its handle is gone before the second attempt.
    EXPECT_EQ(other.Wait(), 0);
    Append(Request(), message, written);
    EXPECT_EQ(written, 3) << "free again";
}

// The command as the card list runs it, in the own firm and period: the
// parameter dialog taken as proposed, the movement type asked for, cards
// without a balance skipped, and the month's documents open again after.
TEST_F(OpeningBalanceTest, TheCommandInTheOwnPeriodAsksTheTypeAndSkipsEmptyCards) {
    WriteCards(3);
    CardFile->LockWhole();
    CardFile->ReadCard(TextToItemKey("1001", ItemKeyType()));
    StockCardRecord empty = CardFile->Card;
    // Only the middle of the three cards loses its balance, so a skip in the midst of the file is
    // tested, not just one at its end.
    empty.balanceQuantity = 0.0;
    CardFile->Store(&empty, true);
    CardFile->UnlockWhole();
    SiteCode = "ABC";
    std::filesystem::create_directories(File("ZIROZ98/ABC/KVABC/DATA.R" + WorkingPeriod.YearText2));
    MessageBoxScript script;
    // Queued in advance, because the command runs through its dialogs without returning to the
    // test.
    script.AnswerInput(kResultOk, "05");
    bool shown = false;
    testing::OnNextModalOf<TEditDialog>([&](TEditDialog* d) {
        shown = d->objectName() == QStringLiteral("TDP01ParamEdi");
        // Return is pressed up to twelve times to step through the fields; the loop ends as soon
        // as the dialog closes.
        for (int i = 0; i < 12 && d->isVisible(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A dialog that is still open is reported and then cancelled, as the command would
        // otherwise wait in it for ever.
        if (d->isVisible()) {
            ADD_FAILURE() << "the proposed parameters pass";
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    CreateOpeningBalanceDocuments();
    SiteCode.clear();
    EXPECT_TRUE(shown);
    // The scripted type question is counted separately, so each box found here is an unexpected
    // message.
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(OpeningBalanceMovementType, "05");
    const auto lines = ReadBack(File("ZIROZ98/ABC/KVABC/DATA.R" + WorkingPeriod.YearText2 +
                                     "/KVD010.M" + WorkingPeriod.MonthText));
    ASSERT_EQ(lines.size(), 2u) << "the card without a balance is skipped";
    // The target was empty, so numbering starts at 1 and the first record, at position 0, links to
    // 1.
    EXPECT_EQ(lines[0], "1 1 1 30" + WorkingPeriod.MonthText + " 1 1") << "zeroed as proposed";
    ASSERT_NE(DocumentFile, nullptr);
    EXPECT_TRUE(DocumentFile->OK()) << "the month's documents are open again";
    // The accepted type outlives the command, so the initial value is restored for other tests.
    OpeningBalanceMovementType = "01";
}

}  // namespace
}  // namespace kavlen
