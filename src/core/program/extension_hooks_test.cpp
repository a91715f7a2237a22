/*
 * Runs the Hook functions against the global ExtensionCalls table of installed callables. The
 * first test leaves the table empty and expects fixed defaults; the second installs lambdas and
 * checks the arguments going in and the results coming out. Both tests share that one table, so
 * the fixture empties it after each of them.
 */
#include "core/program/extension_hooks.h"

#include <gtest/gtest.h>

namespace kavlen {
namespace {

class ExtensionHooksTest : public ::testing::Test {
protected:
    // Installed lambdas capture locals of a test by reference, so they must be gone before another
    // test calls a hook.
    void TearDown() override { ExtensionCalls = {}; }
};

TEST_F(ExtensionHooksTest, EmptyHooksGiveTheirDefaults) {
    LineEntryExtension entry{77, 5};
    EXPECT_FALSE(HookLineEntry(1, 2, entry, 3.5));
    EXPECT_EQ(+entry.value, 0);
    EXPECT_EQ(+entry.extra, 0);

    std::uint8_t info[kItemInfoSize];
    // The fill is nonzero so that the loop below proves the hook clears the whole block even with
    // nothing installed.
    std::fill(std::begin(info), std::end(info), 0xAB);
    EXPECT_FALSE(HookItemInfo("item", info));
    for (std::uint8_t b : info) ASSERT_EQ(b, 0);

    std::string label = "old text";
    HookLabelText(nullptr, label);
    EXPECT_EQ(label, "");

    EXPECT_FALSE(HookDocument(1));
    EXPECT_FALSE(HookOrderCheck(1, 2, 3));
    EXPECT_TRUE(HookOrderAllow(1, 2, 3));
    EXPECT_FALSE(HookHeaderKey(1, 2));
    EXPECT_FALSE(HookHeaderChar(1, 'x'));

    bool ran = false;
    HookOrderAction(nullptr, nullptr, [&ran] { ran = true; });
    EXPECT_FALSE(ran);
    // The procedures without an answer simply return.
    HookCommand(1, 2);
    HookOrderCoverage(1, 2);
    HookOrderRefresh();
    HookOrderLine(nullptr, 1, 2);
    HookHeaderEvent(1);
    HookDocumentLine(nullptr);
    HookWarehouseDialog(1, 2, 3);
    HookShowForm(1, nullptr, 2);
}

TEST_F(ExtensionHooksTest, InstalledHooksAreCalledWithTheirArguments) {
    ExtensionCalls.lineEntry = [](int context, int number, LineEntryExtension& out, double value) {
        // Arguments 3 and 4 give 3 * 100 + 4 = 304.
        out.value = context * 100 + number;
        out.extra = static_cast<std::int16_t>(value);
        return true;
    };
    LineEntryExtension entry{};
    EXPECT_TRUE(HookLineEntry(3, 4, entry, 9));
    EXPECT_EQ(+entry.value, 304);
    EXPECT_EQ(+entry.extra, 9);

    ExtensionCalls.orderAllow = [](int a, int, int) { return a != 0; };
    EXPECT_FALSE(HookOrderAllow(0, 0, 0));

    int calls = 0;
    ExtensionCalls.orderAction = [&calls](void*, void*, const std::function<void()>& procedure) {
        ++calls;
        procedure();
    };
    bool ran = false;
    HookOrderAction(nullptr, nullptr, [&ran] { ran = true; });
    EXPECT_TRUE(ran);
    HookOrderAction(nullptr, nullptr, {});  // no procedure: not called
    EXPECT_EQ(calls, 1);

    // Appending shows that the hook empties the text first: "old" ends as "label", not "oldlabel".
    ExtensionCalls.labelText = [](const void*, std::string& text) { text += "label"; };
    std::string label = "old";
    HookLabelText(nullptr, label);
    EXPECT_EQ(label, "label");

    std::pair<int, int> command;
    ExtensionCalls.command = [&command](int a, int b) { command = {a, b}; };
    HookCommand(147, 2);
    EXPECT_EQ(command, std::pair(147, 2));
}

}  // namespace
}  // namespace kavlen
