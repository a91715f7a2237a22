// Lines posted while other stations work on the same cards: a station killed
// at every write of a transfer line leaves cards that equal their chains on
// both warehouses, and a line whose last units another station issued after
// the checks is refused on OK without a write.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/posting_rules_test_support.h"
#include "platform/write_faults.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/posting/document_line_checks.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "ui/dialogs/input_field.h"
#include "windows/stock/documents/document_line_dialog.h"

namespace kavlen {
namespace {

using testing::CardLine;

constexpr int kTarget = 1002;

std::string TargetCode() {
    return WarehouseNumberText(kTarget);
}

struct LineStation : testing::CardStation {
    LineStation() : CardStation(kTarget) {}
};

// Transfers one piece of item 101 to the target warehouse with the write
// fault args[0] at write args[1]; answers "done".
KAVLEN_TEST_CHILD(TransferPoster) {
    // The box script stands in for the user from the start, and its last box text goes into the
    // "ended:" answer below.
    MessageBoxScript boxes;
    LineStation station;
    // The parent hears how the opening went before this child waits, so a station without its
    // files shows as "no files" and not as a failed transfer.
    testing::TellParent(CardFile && DocumentFile && station.target ? "open" : "no files");
    testing::WaitForParent();
    DocumentRecord line = CardLine(900, 80, "101", 1, 10);
    // The receiving side goes into the same PostDocumentLine call as the issue, so the fault can
    // strike in the writes of either warehouse.
    TransferReceipt side{MakeTransferReceipt(line, kTarget), station.target.get()};
    // Armed after the files are open and the receipt is built: writes made before this point
    // cannot set the fault off.
    testing::ArmWriteFault(args.at(0), args.at(1));
    std::int32_t recno = -1;
    bool posted = false;
    try {
        posted = PostDocumentLine(*CardFile, line, line, recno, -1, true, &side);
    } catch (const ProgramEnded&) {
        // Exit code 1 is neither 0 nor the code of a killed process, so the parent's loop reports
        // it as a failure together with this text.
        testing::TellParent("ended: " +
                            (boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text));
        return 1;
    }
    // The child gets here when the fault did not stop it, that is when the write number lies
    // beyond the transfer's last write. A refused posting also exits with 0, so the parent checks
    // the answer as well as the code.
    SetWriteFault(0, WriteFault::kNone);
    testing::TellParent(posted ? "done" : "refused");
    return 0;
}

// Receipts and issues of item 101 on the source warehouse (args[1] of them,
// seed args[0]), half before the parent's "more". Answers "ok".
KAVLEN_TEST_CHILD(LinePoster) {
    MessageBoxScript boxes;
    LineStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0)), count = std::stoi(args.at(1));
    for (int i = 0; i < count; ++i) {
        // With four lines the second wait falls at i = 2, after one receipt and one issue, which
        // leaves postings both before and after the parent's signal.
        if (i == count / 2) testing::WaitForParent();
        // Seed 3 with four lines gives documents 300 to 303: receipt, issue, receipt, issue of one
        // piece, so an even count leaves the balance as it was. Starting with a receipt, the
        // poster issues no more than it has brought in.
        DocumentRecord line = CardLine(seed * 100 + i, i % 2 ? 60 : 10, "101", 1, 10);
        std::int32_t recno = -1;
        PostMovement(*CardFile, line, recno, -1, kOpNew);
    }
    testing::TellParent("ok");
    return 0;
}

// Issues args[0] pieces of item 101 at once; answers "issued".
KAVLEN_TEST_CHILD(LastUnitsIssuer) {
    MessageBoxScript boxes;
    LineStation station;
    DocumentRecord line = CardLine(77, 60, "101", std::stod(args.at(0)), 0);
    std::int32_t recno = -1;
    // There is no wait in this child: it issues at once and ends, so the parent can finish with it
    // before going on. The exit code is 0 even on a refusal; the answer tells the two apart.
    testing::TellParent(PostMovement(*CardFile, line, recno, -1, kOpNew) ? "issued" : "refused");
    return 0;
}

class DocumentLineStationsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes({{10, 1}, {40, 0}, {50, 0}, {60, 0}, {80, 0}});
        testing::UseWarehouses({{testing::CardWarehouseCode(), 0}, {TargetCode(), 0}});
        // The target gets a card file without cards. One test puts a card in before the walk, the
        // other leaves it empty so that the transfer has to create the first one.
        CreateStockCardFile(TargetCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        testing::HoldSemaphore(semaphore_);
    }
    // The card of item 101 in the file equals the live movements of its chain.
    void ExpectCardMatchesChain(TStockCardFile& cards, const std::string& context) {
        cards.ReadCard(TextToItemKey("101", ItemKeyType()));
        // No card is a valid state: a station killed early has not yet created the target's card,
        // and there is nothing to compare.
        if (!cards.Found) return;
        const StockCardRecord card = cards.Card;
        long double quantity = 0;
        TDocumentFile& f = *DocumentFile;
        for (f.StartCardChain(card.monthLinks[2]); !f.CardChainEnded();) {
            f.NextOfCardChain();
            if (f.IsLive()) {
                const long double q = f.Rec.quantity;
                const int type = f.Rec.movementType;
                // Issues (60) and transfer issues (80) count down, the other types up: a receipt
                // of 500 and one transferred piece must give 499 on the card.
                quantity += type == 60 || type == 80 ? -q : q;
            }
            // The sum ends with the card's tail, which is itself counted. A record chained behind
            // the tail is not yet part of the card's balance.
            if (f.LastRead == card.tail) break;
        }
        EXPECT_NEAR(static_cast<double>(quantity), card.balanceQuantity.ToDouble(), 1e-9)
            << context;
    }
    testing::PostingRulesScope rules_;  // the firm posts every movement type
    // Closes and opens both files, so that the checks read what the other processes left on disk
    // and not what this one still holds in memory.
    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }
    void KillTransferAtEveryWrite() {
        std::int32_t n = -1;
        // The stock is not renewed between rounds. A round takes at most one piece by transfer
        // while the other poster nets to zero, so 500 pieces outlast the 200 rounds.
        ASSERT_TRUE(Post(CardLine(1, 10, "101", 500, 5000), n));
        int killed = 0;
        // Files are not reset either: each kill works on what the kills before it left, so a card
        // that strayed from its chain would show in the round where it happened.
        for (int nth = 1; nth <= 200; ++nth) {
            const std::string context = "transfer killed at write " + std::to_string(nth);
            const testing::StoppedStation stopped =
                testing::RunStations("TransferPoster", {"kill", std::to_string(nth)}, "LinePoster",
                                     {{std::to_string(nth), "4"}}, context);
            Reopen();
            ExpectCardMatchesChain(*CardFile, context + " (source)");
            TStockCardFile target;
            ASSERT_TRUE(
                target.InitKeyed(TargetCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2))
                << context;
            ExpectCardMatchesChain(target, context + " (target)");
            // Exit 0 means the fault number passed the last write. If a transfer took 12 writes,
            // rounds 1 to 12 would be killed and round 13 would run to its end and finish the
            // loop.
            if (stopped.exitCode == 0) {
                EXPECT_EQ(stopped.answer, "done") << context;
                break;
            }
            EXPECT_EQ(stopped.exitCode, 128 + SIGKILL) << context << ": " << stopped.answer;
            ++killed;
        }
        // A lower bound on the kills, so the test cannot pass when the fault does not strike and
        // the first round simply succeeds.
        EXPECT_GE(killed, 6) << "the writes of both sides";
    }
    FileVar semaphore_;
};

TEST_F(DocumentLineStationsTest, StationKilledAtEveryWriteOfATransferLine) {
    {  // the target warehouse holds a card already
        // The inner scope closes this card file before the stations start working on it.
        TStockCardFile target;
        ASSERT_TRUE(
            target.InitKeyed(TargetCode(), WorkingPeriod.MonthText, WorkingPeriod.YearText2));
        DocumentRecord other = CardLine(2, 10, "555", 1, 1);
        other.warehouse = kTarget;
        std::int32_t n = -1;
        ASSERT_TRUE(PostMovement(target, other, n, -1, kOpNew));
    }
    KillTransferAtEveryWrite();
}

// The transfer's receipt is the first card of the target's card file.
TEST_F(DocumentLineStationsTest, StationKilledAtEveryWriteOfATransferIntoAnEmptyCardFile) {
    KillTransferAtEveryWrite();
}

TEST_F(DocumentLineStationsTest, LastUnitsIssuedElsewhereBetweenTheCheckAndOk) {
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "101", 5, 50), n));
    DocumentRecord line = testing::Movement(8, 2, 50, testing::kCardWarehouse);
    line.cardLink = line.documentLink = -1;
    auto* d = new TPoriVetaB(nullptr, 50, 0, true, false);
    d->SetData(&line, sizeof line);
    d->show();
    d->activateWindow();
    // The fields can have the keyboard focus only in an active window, and the typing below
    // asserts the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    MessageBoxScript script;
    // A failed ASSERT inside the lambda leaves just the lambda; the test itself goes on and fails
    // at a later check.
    const auto type = [](TInpStr* field, const char* text) {
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(text));
        QTest::keyClick(field, Qt::Key_Return);
    };
    // Return moves the focus on: item, name, price, quantity. The focus assertion for the quantity
    // proves that the fields in between were passed in this order.
    type(d->SklPol, "101");
    QTest::keyClick(d->Nazev, Qt::Key_Return);
    QTest::keyClick(d->CenaJe, Qt::Key_Return);
    type(d->Mnoz, "5");
    EXPECT_TRUE(script.Boxes().empty()) << "five pieces are there at the check";
    {
        // The child issues the five pieces that the dialog has just found in stock, so the balance
        // is 0 and confirming the line would take it to -5.
        testing::ChildProcess other("LastUnitsIssuer", {"5"});
        EXPECT_EQ(other.ReadLine(), "issued");
        EXPECT_EQ(other.Wait(), 0);
    }
    // Taken after the child has ended and before the click, so any difference found later can come
    // only from the dialog.
    const std::string before =
        testing::FileBytes(testing::DocumentHost()) + testing::FileBytes(testing::CardFileHost());
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, std::string("Zůstatek nesmí být záporný!"_win));
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open on the line";
    EXPECT_FALSE(d->Posted);
    EXPECT_EQ(
        testing::FileBytes(testing::DocumentHost()) + testing::FileBytes(testing::CardFileHost()),
        before);
    delete d;
}

}  // namespace
}  // namespace kavlen
