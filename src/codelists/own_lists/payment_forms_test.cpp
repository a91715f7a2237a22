#include "codelists/own_lists/payment_forms.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

PaymentFormRecord Form(std::string_view name, std::string_view abbreviation) {
    PaymentFormRecord r;
    r.name.Assign(name, true);
    r.abbreviation.Assign(abbreviation, true);
    return r;
}

// Lays the forms out from the fixed offset by itself, so the loader's address arithmetic is
// checked against a second calculation. The number of forms is not limited here; more than twelve
// would run past their room.
void PutOwnForms(TParamRecord& p, std::initializer_list<PaymentFormRecord> forms) {
    p.ownPaymentFormCount = static_cast<std::int16_t>(forms.size());
    std::size_t at = kOwnPaymentFormsOffset;
    for (const PaymentFormRecord& f : forms) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(&p) + at, &f, sizeof f);
        at += sizeof f;
    }
}

// A dialog that answers OK with a given record.
struct Filling : TAccessDialog {
    PaymentFormRecord value;
    void SetNewRecord(bool) override {}
    void SetData(const void*, std::size_t) override {}
    // Hands over the prepared record whole and ignores what the list offered through SetData, so
    // an edit replaces both name and abbreviation.
    void GetData(void* r, std::size_t) override { std::memcpy(r, &value, sizeof value); }
    void Scale(int) override {}
    bool RunModal() override { return true; }
};
// The record is captured by value because callers pass a temporary. The optional counter goes up
// each time a dialog is made, which lets a test prove that none was.
DialogFactoryProc Fill(const PaymentFormRecord& r, int* opened = nullptr) {
    return [r, opened](TAccessCollection&) {
        if (opened) ++*opened;
        auto d = std::make_unique<Filling>();
        d->value = r;
        return AccessDialogPtr(std::move(d));
    };
}

class PaymentFormTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The parameter record is shared by the whole process, so forms left by an earlier test
        // must go.
        ParamRecord() = TParamRecord{};
    }
    void TearDown() override {
        FreePaymentForms();
        CoreTest::TearDown();
    }
};

TEST_F(PaymentFormTest, BuiltInFormsThenOwnFormsByCode) {
    PutOwnForms(ParamRecord(), {Form("kartou", "KA"), Form("zápočtem"_kam, "ZA")});
    LoadPaymentForms();
    // Six built-in and two own forms make 8, which gives the own ones the codes 6 and 7.
    ASSERT_EQ(UhradyFak->Count(), 8);
    EXPECT_EQ(PaymentFormName(0), "převodní příkaz"_kam.str());
    EXPECT_EQ(PaymentFormName(5), "šek"_kam.str());
    EXPECT_EQ(PaymentFormName(7), "zápočtem"_kam.str());
    EXPECT_EQ(PaymentFormAbbrev(1), "HO ");
    // These are the first code past the end, the code for no payment form, and one below the
    // range.
    for (int code : {8, 100, -1}) {
        EXPECT_EQ(PaymentFormName(code), "") << code;
        EXPECT_EQ(PaymentFormAbbrev(code), "") << code;
        EXPECT_FALSE(IsValidPaymentForm(code)) << code;
    }
    EXPECT_TRUE(IsValidPaymentForm(7));
    std::string line;
    UhradyFak->GetText(6, line);
    EXPECT_EQ(line, "   6    kartou               KA ");

    // Deleting code 6 makes the former code 7 code 6.
    MessageBoxScript script;
    // Deleting asks for confirmation, so the answer has to be ready before the command runs.
    script.Answer(kResultYes);
    RunListCommand(*UhradyFak, kCmDelete, 6);
    EXPECT_EQ(PaymentFormName(6), "zápočtem"_kam.str());
    SavePaymentForms(*UhradyFak);
    // The list went from 8 entries to 7, and 7 - 6 leaves one own form to store.
    EXPECT_EQ(ParamRecord().ownPaymentFormCount, 1);
}

TEST_F(PaymentFormTest, BuiltInLinesAreLockedAndANewFormGoesToTheEndInUpperCase) {
    PutOwnForms(ParamRecord(), {Form("kartou", "KA")});
    LoadPaymentForms();
    for (int line : {0, 5}) {
        CommandSet refused;
        UhradyFak->DisabledCommands(line, refused);
        EXPECT_TRUE(refused.Contains(kCmEdit) && refused.Contains(kCmDelete)) << line;
        EXPECT_FALSE(refused.Contains(kCmNew)) << line;
    }
    CommandSet refused;
    UhradyFak->DisabledCommands(6, refused);
    EXPECT_TRUE(refused.Empty());
    // Insert pressed on a built-in line: the codes of the others stay.
    RunListCommand(*UhradyFak, kCmNew, 2, Fill(Form("šekem"_kam, "sk")));
    ASSERT_EQ(UhradyFak->Count(), 8);
    EXPECT_EQ(PaymentFormName(2), "složenkou"_kam.str());
    EXPECT_EQ(PaymentFormName(7), "šekem"_kam.str());
    EXPECT_EQ(PaymentFormAbbrev(7), "SK ");
    // Editing an own form keeps its code.
    RunListCommand(*UhradyFak, kCmEdit, 6, Fill(Form("platební kartou"_kam, "pk")));
    // The edit takes the entry out and puts it back. Had it gone to the end, codes 6 and 7 would
    // have changed places.
    EXPECT_EQ(PaymentFormName(6), "platební kartou"_kam.str());
    EXPECT_EQ(PaymentFormName(7), "šekem"_kam.str());
}

TEST_F(PaymentFormTest, TheSixteenthFormIsTheLastWhateverLineIsSelected) {
    TParamRecord& p = ParamRecord();
    PutOwnForms(p,
                {Form("a", "A"), Form("b", "B"), Form("c", "C"), Form("d", "D"), Form("e", "E"),
                 Form("f", "F"), Form("g", "G"), Form("h", "H"), Form("i", "I"), Form("j", "J")});
    // Ten own forms end at 2352 + 10 * 24 = 2592. Filling the bytes from there up to the next
    // field at 2646 with a non-zero value makes a write past the tenth form visible.
    std::memset(reinterpret_cast<std::uint8_t*>(&p) + 2592, 0x5A, 2646 - 2592);
    LoadPaymentForms();
    ASSERT_EQ(UhradyFak->Count(), kMaxPaymentForms);
    for (int line : {0, 7, 15}) {
        CommandSet refused;
        UhradyFak->DisabledCommands(line, refused);
        EXPECT_TRUE(refused.Contains(kCmNew)) << line;
        int opened = 0;
        RunListCommand(*UhradyFak, kCmNew, line, Fill(Form("x", "X"), &opened));
        // A full list refuses before a dialog is made, so the user does not fill in a form that
        // cannot be kept.
        EXPECT_EQ(opened, 0) << line;
        EXPECT_EQ(UhradyFak->Count(), kMaxPaymentForms) << line;
    }
    const TParamRecord before = p;
    SavePaymentForms(*UhradyFak);
    // Compares from the end of the tenth form to the end of the record, so the fields behind the
    // forms are covered too.
    EXPECT_EQ(
        std::memcmp(reinterpret_cast<const std::uint8_t*>(&before) + 2592,
                    reinterpret_cast<const std::uint8_t*>(&p) + 2592, kParamRecordSize - 2592),
        0);
}

TEST_F(PaymentFormTest, ADamagedCountReadsOnlyTheFormsThatHaveRoomWithAWarning) {
    struct Case {
        std::int16_t count;
        int forms;
    };
    // A count of 40 is cut to 12 and gives 18 forms, -3 gives the built-in 6, and both warn.
    // Twelve still fits the room, so it passes without a box although the window would add no form
    // beyond ten.
    for (const Case& c : {Case{40, 18}, Case{-3, 6}, Case{12, 18}}) {
        ParamRecord().ownPaymentFormCount = c.count;
        MessageBoxScript script;
        LoadPaymentForms();
        EXPECT_EQ(UhradyFak->Count(), c.forms) << c.count;
        EXPECT_EQ(script.Boxes().size(), c.count == 12 ? 0u : 1u) << c.count;
        // Saving writes the corrected count back: 12, 0 and 12.
        SavePaymentForms(*UhradyFak);
        EXPECT_EQ(ParamRecord().ownPaymentFormCount, c.forms - 6) << c.count;
    }
}

}  // namespace
}  // namespace kavlen
