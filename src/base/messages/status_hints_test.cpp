/*
 * Checks the hint routines through recording hooks and the progress routines with no hooks
 * installed. The hook tables are globals shared by both tests, so the first one empties what it
 * sets.
 */
#include "base/messages/status_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/shared_access.h"
#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

TEST(StatusHints, HintTextsReachTheHandler) {
    std::vector<std::string> shown;
    int pumped = 0;
    // Neither value a bool can give, so a hook that never ran would show.
    int busy = -1;
    StatusHintCalls.hintHandler = [&shown] {
        // The lock-wait text wins while it is set; once it is cleared the status hint appears
        // again, the third entry expected below.
        shown.push_back(LockWaitHintText.empty() ? StatusHintText : LockWaitHintText);
    };
    StatusHintCalls.processMessages = [&pumped] { ++pumped; };
    StatusHintCalls.listBusy = [&busy](bool on) { busy = on; };

    ShowStatusHint("Třídění"_kam);
    EXPECT_EQ(StatusHintText, "\t~Třídění~"_win);
    ShowLockWaitHint("KVC01.DAT", kLockWaitShow);
    EXPECT_EQ(LockWaitHintText, "\t~KVC01.DAT:~ přístup odepřen"_win);
    EXPECT_EQ(busy, 1);
    ShowLockWaitHint("KVC01.DAT", kLockWaitClear);
    EXPECT_EQ(busy, 0);
    ClearStatusHint();
    EXPECT_EQ(shown, (std::vector<std::string>{"\t~Třídění~"_win.str(),
                                               "\t~KVC01.DAT:~ přístup odepřen"_win.str(),
                                               "\t~Třídění~"_win.str(), ""}));
    EXPECT_EQ(pumped, 2) << "the lock-wait hint lets no messages run";

    // The lambdas refer to locals of this test and must not outlive it.
    StatusHintCalls.hintHandler = {};
    StatusHintCalls.processMessages = {};
    StatusHintCalls.listBusy = {};
}

TEST(StatusHints, ProgressRoutinesDoNothingWithoutWindows) {
    OpenProgressWindow("x", 0, 10);
    SetProgressWindowPos(5);
    CloseProgressWindow();
    EXPECT_FALSE(ProgressWindowCancelled());
}

}  // namespace
}  // namespace kavlen
