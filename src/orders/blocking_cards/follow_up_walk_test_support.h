#pragma once
// Crash walks of stock lines that carry what the orders write after them
// (an order's coverage, blocking cards; posting_intent.h): the firm they run
// in, the work of the stations that meet in them, and the walk of one
// station's update over its write points (testing/crash_walk.h).

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "platform/write_faults.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen::testing {

// An item key as the files hold it, without its padding.
inline std::string Bare(std::string_view key) {
    while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.remove_suffix(1);
    return std::string(key);
}

// The item of a walk's step: one of its own, so that the re-pricing of its
// chain stays as short as the step's own postings on it.
inline std::string StepItem(std::int32_t step) {
    return std::to_string(1000 + step);
}

// A one-line document of its own number, posted as the line dialog posts it,
// with `followUp` or what `planFollowUp` plans under the update lock;
// `recno` gets its record.
inline bool PostOneLineDocument(DocumentRecord line, std::string_view followUp = {},
                                std::int32_t* recno = nullptr,
                                const std::function<std::string()>& planFollowUp = {}) {
    line.ordinal = 1;
    if (!DocumentFile->RegisterDocument(line.number, line.warehouse, 0)) return false;
    std::int32_t at = -1;
    const bool posted =
        PostDocumentLine(*CardFile, line, line, at, -1, true, nullptr, followUp, planFollowUp);
    DocumentFile->ReleaseDocument(line.number);
    if (recno) *recno = at;
    return posted;
}

// The stopped station's update, run once the parent said "go" and its fault
// is armed: answers "done" when `update` ran through and every message box
// it showed is `harmless` (none is without it), "refused: <the last box>"
// when it did not, and "ended: <the last box>" when the fault ended it.
// Returns the child's exit code.
inline int AnswerStoppedUpdate(const MessageBoxScript& boxes, const std::function<bool()>& update,
                               const std::function<bool(const std::string&)>& harmless = {}) {
    const auto last = [&] {
        return boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text;
    };
    bool done = false;
    try {
        done = update();
    } catch (const ProgramEnded&) {
        SetWriteFault(0, WriteFault::kNone);  // what the station holds lets go on the way out
        TellParent("ended: " + last());
        return 1;
    }
    SetWriteFault(0, WriteFault::kNone);
    for (const auto& box : boxes.Boxes()) done = done && harmless && harmless(box.text);
    TellParent(done ? "done" : "refused: " + FileToScreen(last()));
    return 0;
}

// A busy station's work: the lines `lineOf` gives for 0 to 3, the first two
// before the parent's "more", each posted by `post`; answers "ok" when none
// was refused. Returns the child's exit code.
inline int RunBusyStation(
    const std::function<DocumentRecord(int i)>& lineOf,
    const std::function<bool(const DocumentRecord&)>& post = [](const DocumentRecord& line) {
        return PostOneLineDocument(line);
    }) {
    MessageBoxScript boxes;
    TellParent("open");
    WaitForParent();
    bool all = true;
    try {
        for (int i = 0; i < 4; ++i) {
            if (i == 2) WaitForParent();
            all = post(lineOf(i)) && all;
        }
    } catch (const ProgramEnded&) {
        TellParent("ended");
        return 1;
    }
    TellParent(all && boxes.Boxes().empty()
                   ? "ok"
                   : "refused: " + (boxes.Boxes().empty()
                                        ? std::string()
                                        : FileToScreen(boxes.Boxes().back().text)));
    return 0;
}

// The firm of the walks and the walk itself.
class FollowUpWalkTest : public CardTest {
protected:
    // Movement `types` as (code, characteristic), the card warehouse
    // established on 1 March 2026 with its card file and item index, and
    // the stations' semaphore held.
    void SetUpFirm(const std::vector<std::pair<int, int>>& types) {
        UseMovementTypes(types);
        UseWarehouses({{CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        ASSERT_TRUE(OpenCardFile(CardWarehouseCode()));
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        HoldSemaphore(semaphore_);
    }

    // The month's files read afresh, as the stations left them.
    void Reopen() {
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(CardWarehouseCode()));
    }

    // The live document lines whose order field names `reference`, summed
    // by item.
    std::map<std::string, double> LinesNaming(std::int32_t reference) {
        std::map<std::string, double> sums;
        for (std::int32_t n = 0; n < DocumentFile->RecordCount(); ++n) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            if ((r.flags & kDocMovement) && !(r.flags & kDocCancelled) &&
                r.inventoryNumber == reference)
                sums[Bare(r.item.View())] += r.quantity.ToDouble();
        }
        return sums;
    }

    // Stops the update (`update`, walked with the fault `kind`) at write 1,
    // 2, ... until it runs through: `stopAt` prepares the step and runs the
    // stations (RunStations), then every card must be the replay of its lines
    // and `check` finds the rest as the stop left it (`completed`: the update
    // ran through). A walk stops at least at the writes `least` names.
    void WalkWritePoints(
        const std::string& update, const std::string& kind,
        const std::function<StoppedStation(int nth, const std::string& context)>& stopAt,
        const std::function<void(int nth, const std::string& context, bool completed)>& check,
        const std::string& least) {
        bool completed = false;
        int stops = 0;
        for (int nth = 1; nth <= 80 && !completed; ++nth) {
            const std::string context = update + " " + kind + " at write " + std::to_string(nth);
            const StoppedStation result = stopAt(nth, context);
            Reopen();
            for (const std::string& difference : CardLineDifferences(*CardFile, *DocumentFile))
                ADD_FAILURE() << context << ": " << FileToScreen(difference);
            completed = result.exitCode == 0;
            check(nth, context, completed);
            if (::testing::Test::HasFailure()) return;
            if (completed) {
                EXPECT_EQ(result.answer, "done") << context;
            } else if (kind == "kill") {
                ++stops;
                EXPECT_EQ(result.exitCode, 128 + SIGKILL) << context << ": " << result.answer;
            } else {
                ++stops;
                EXPECT_EQ(result.answer.rfind("ended: ", 0), 0u)
                    << context << ": " << result.answer;
            }
        }
        EXPECT_TRUE(completed) << update << " " << kind;
        EXPECT_GE(stops, 4) << update << " " << kind << ": " << least << " at least";
    }

    FileVar semaphore_;
};

}  // namespace kavlen::testing
