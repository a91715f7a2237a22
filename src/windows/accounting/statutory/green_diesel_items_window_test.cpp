// The green-diesel editor and two stations: a second station's editor is
// refused while the first holds the list.

#include "windows/accounting/statutory/green_diesel_items_window.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen::testing {
namespace {

// The stock-card fixture supplies the station's data; the lock needs no set-up of its own.
class GreenDieselWindowTest : public CardTest {};

// The child keeps the lock while it waits for the parent's line and gives it up when it returns.
KAVLEN_TEST_CHILD(HoldGreenDieselList) {
    SetUpStation();
    GreenDieselEditLock lock;
    TellParent(lock.Acquire() ? "held" : "refused");
    WaitForParent();
    return 0;
}

TEST_F(GreenDieselWindowTest, ASecondStationsEditorIsRefused) {
    ChildProcess other("HoldGreenDieselList");
    // Waiting for "held" fixes the order: without it this station might try before the child has
    // the lock.
    ASSERT_EQ(other.ReadLine(), "held");
    MessageBoxScript script;
    RunGreenDieselItems();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(CodePageToUtf8(kWin1250, script.Boxes()[0].text).find("jiná stanice"),
              std::string::npos);
    // The child must have ended before this station tries to acquire the lock itself.
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
    GreenDieselEditLock mine;
    EXPECT_TRUE(mine.Acquire()) << "the lock ends with its station";
}

}  // namespace
}  // namespace kavlen::testing
