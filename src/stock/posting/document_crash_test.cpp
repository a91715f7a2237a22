// A station that dies while it posts a long document: a child posts the 200
// lines of one receipt through the line-posting path and is killed with
// SIGKILL after a line chosen by the seed. The files must open, the document
// must hold a whole prefix of its lines, every card must equal its opening
// plus its live chain, and the consistency test must accept the cards.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/posting/stock_consistency_check.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

constexpr std::int32_t kDocument = 300;
constexpr int kLines = 200;
const char* const kItems[] = {"101", "102", "103", "104", "105"};

// Line n (1-based) of the receipt.
DocumentRecord ReceiptLine(int n) {
    DocumentRecord line = testing::CardLine(kDocument, 11, kItems[(n - 1) % 5], n % 7 + 1,
                                            (n % 7 + 1) * (10 + n % 3));
    line.ordinal = static_cast<std::uint8_t>(n);
    return line;
}

// Posts the receipt's lines one after another, each chained after the last,
// telling the parent "line <n>" after each.
KAVLEN_TEST_CHILD(ReceiptPoster) {
    MessageBoxScript boxes;
    testing::SetUpStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    LoadMovementTypes();
    CreateWarehouseList();
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !OpenCardFile(testing::CardWarehouseCode())) {
        testing::TellParent("no files");
        return 1;
    }
    testing::TellParent("open");
    testing::WaitForParent();
    std::int32_t previous = -1;
    for (int n = 1; n <= kLines; ++n) {
        DocumentRecord line = ReceiptLine(n);
        std::int32_t recno = -1;
        if (!PostDocumentLine(*CardFile, line, line, recno, previous, true, nullptr)) {
            testing::TellParent("refused " + std::to_string(n));
            return 1;
        }
        previous = recno;
        testing::TellParent("line " + std::to_string(n));
    }
    testing::TellParent("done");
    CloseCardFile();
    CloseMonthDocumentFile();
    return 0;
}

class DocumentCrashTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::HoldSemaphore(semaphore_);
        CloseCardFile();
    }
    FileVar semaphore_;
};

TEST_F(DocumentCrashTest, StationKilledWhilePostingATwoHundredLineReceipt) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        const std::string context = "seed " + std::to_string(seed);
        // A fresh month for each seed: the document registered, no cards.
        CloseMonthDocumentFile();
        std::filesystem::remove(testing::DocumentHost());
        std::filesystem::remove(testing::IndexHost());
        std::filesystem::remove(testing::CardFileHost());
        CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(DocumentFile->RegisterDocument(kDocument, testing::kCardWarehouse, 0))
            << context;

        std::mt19937 random(seed);
        const int killAfter = std::uniform_int_distribution<int>(1, kLines - 1)(random);
        int told = 0;
        {
            testing::ChildProcess station("ReceiptPoster");
            ASSERT_EQ(station.ReadLine(), "open") << context;
            station.WriteLine("go");
            while (told < killAfter) {
                const std::string answer = station.ReadLine();
                ASSERT_EQ(answer.rfind("line ", 0), 0u) << context << ": " << answer;
                told = std::stoi(answer.substr(5));
            }
            kill(station.Pid(), SIGKILL);
            EXPECT_EQ(station.Wait(), 128 + SIGKILL) << context;
        }

        // The files open again without an error.
        MessageBoxScript boxes;
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(DocumentFile && DocumentFile->OK()) << context;
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode())) << context;

        // The document: a prefix of its lines, each whole.
        TDocumentFile& f = *DocumentFile;
        const int p = f.PositionOfDocument(kDocument);
        ASSERT_GE(p, 0) << context;
        ASSERT_TRUE(f.GoToDocument(p + 1)) << context;
        int held = 0;
        for (;;) {
            ++held;
            const DocumentRecord expected = ReceiptLine(held);
            const DocumentRecord r = f.Rec;  // packed: fields copied out
            const std::int32_t number = r.number;
            const int ordinal = r.ordinal;
            ASSERT_EQ(number, kDocument) << context << " line " << held;
            ASSERT_EQ(ordinal, held) << context;
            EXPECT_EQ(r.item.View(), expected.item.View()) << context << " line " << held;
            EXPECT_EQ(static_cast<double>(r.quantity), static_cast<double>(expected.quantity))
                << context;
            EXPECT_EQ(static_cast<double>(r.amount), static_cast<double>(expected.amount))
                << context;
            EXPECT_TRUE(f.IsLive()) << context << " line " << held;
            if (f.IsLastOfDocument()) break;
            f.NextOfDocument();
        }
        EXPECT_GE(held, told) << context << ": every line reported posted is in the document";
        EXPECT_LE(held, kLines) << context;

        // Every card: its opening plus its live chain of the month.
        for (const char* item : kItems) {
            CardFile->ReadCard(TextToItemKey(item, ItemKeyType()));
            if (!CardFile->Found) continue;
            const StockCardRecord card = CardFile->Card;
            long double quantity = card.monthOpeningQuantity.ToDouble(),
                        value = card.monthOpeningValue.ToDouble();
            for (f.StartCardChain(card.monthLinks[WorkingPeriod.Month - 1]); !f.CardChainEnded();) {
                f.NextOfCardChain();
                if (f.IsLive()) {
                    quantity += static_cast<long double>(f.Rec.quantity);
                    value += static_cast<long double>(f.Rec.amount);
                }
                if (f.LastRead == card.tail) break;
            }
            EXPECT_NEAR(static_cast<double>(quantity), card.balanceQuantity.ToDouble(), 1e-6)
                << context << " " << item;
            EXPECT_NEAR(static_cast<double>(value), card.balanceValue.ToDouble(), 1e-6)
                << context << " " << item;
        }

        // The consistency test accepts the files.
        ConsistencyTest(CardFile.get(), testing::CardWarehouseCode(), WorkingPeriod.Month, 26,
                        false);
        for (const auto& box : boxes.Boxes()) ADD_FAILURE() << context << ": " << box.text;
        CloseCardFile();
    }
}

}  // namespace
}  // namespace kavlen
