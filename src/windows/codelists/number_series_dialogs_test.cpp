// The number-series dialogs and their list over a hook: the range checks,
// the invoice series' movement type, and a list window over a series list
// that refuses a take-in.

#include "windows/codelists/number_series_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <cstring>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/core_test_fixture.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// For 1..100 the last used number may run from 0, meaning no number has been issued yet, up to 99;
// 100 fails because it is the end itself. For 10..100 the lowest accepted value is 9, so 8 fails.
TEST(SeriesRange, TheThreeChecksOfARange) {
    struct Case {
        int field;
        std::int32_t first, last, used;
        bool passes;
    };
    for (const Case& c :
         {Case{1, 0, 100, 0, false}, Case{1, 1, 100, 0, true}, Case{2, 5, 5, 4, false},
          Case{2, 5, 6, 4, true}, Case{3, 1, 100, 0, true}, Case{3, 1, 100, 99, true},
          Case{3, 1, 100, 100, false}, Case{3, 10, 100, 8, false}})
        EXPECT_EQ(SeriesRangeError(c.field, c.first, c.last, c.used).empty(), c.passes)
            << c.field << " " << c.first << ".." << c.last << " " << c.used;
    EXPECT_EQ(SeriesRangeError(3, 1, 100, 100),
              "Poslední číslo dokladu musí ležet uvnitř intervalu"_kam.str());
}

class InvoiceSeriesTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(drives.File("FIRMA"));
        LoadMovementTypes();
    }
    void TearDown() override {
        // The movement types are a global list, so they are freed before the base fixture is taken
        // down.
        FreeMovementTypes();
        CoreTest::TearDown();
    }
    testing::MappedDrives drives;
};

TEST_F(InvoiceSeriesTest, OnlyASaleOnInvoiceTypeIsAcceptedForAnInvoiceSeries) {
    // The codes are found by their characteristic, 4 being the one the dialog accepts and 5 one it
    // must refuse, so the test does not depend on the numbers in the loaded table. Zero means not
    // found.
    int invoiceType = 0, cashType = 0;
    for (std::int32_t i = 0; i < SeznamDP->Count(); ++i) {
        const int code = SeznamDP->Entry(i)->code;
        if (!invoiceType && SeznamDP->CharacteristicOf(code) == 4) invoiceType = code;
        if (!cashType && SeznamDP->CharacteristicOf(code) == 5) cashType = code;
    }
    ASSERT_NE(invoiceType, 0);
    ASSERT_NE(cashType, 0);
    MessageBoxScript script;
    TCisRadaFEdi dialog(nullptr, true);
    dialog.Druh->ShowText(std::to_string(cashType));
    EXPECT_FALSE(dialog.ValidCheck(2));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "DP musí být \"Prodej na fakturu\"!"_win.str());
    dialog.Druh->ShowText(std::to_string(invoiceType));
    EXPECT_TRUE(dialog.ValidCheck(2));
    // The count stays at one because an accepted type shows no further message.
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST_F(InvoiceSeriesTest, TheListWindowRunsOverItsAccessAndARefusedTakeInKeepsTheList) {
    std::vector<InvoiceSeriesDialogRecord> series(1);
    series[0].name.Assign("Hlavni", true);
    series[0].movementType = 30;
    series[0].first = 1;
    series[0].last = 999;
    bool closed = false;
    // Delete and ResetAll stay empty. Calling an empty std::function throws, so the steps below
    // must not delete a line or reset the series.
    SeriesListAccess a;
    a.RecordSize = sizeof(InvoiceSeriesDialogRecord);
    a.Open = [] { return true; };
    a.Close = [&closed] { closed = true; };
    a.Count = [&series] { return static_cast<int>(series.size()); };
    a.Text = [&series](int i) { return series[static_cast<std::size_t>(i)].name.Str(); };
    a.TakeOut = [&series](int i, void* r) {
        std::memcpy(r, &series[static_cast<std::size_t>(i)], sizeof series[0]);
    };
    a.TakeIn = [](const void*, bool) { return false; };  // refused, as a duplicate would be
    // The hook has to be set before the window is run, because RunInvoiceSeriesWindow does not
    // return until the window closes. The inner hook is set before Return opens the edit dialog
    // for the same reason.
    testing::OnNextModal([](QWidget* modal) {
        auto* window = dynamic_cast<TListBoxDialog*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->ItemCount(), 1);
        testing::OnNextModal([](QWidget* dialog) {
            auto* d = dynamic_cast<TCisRadaFEdi*>(dialog);
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            // After the refused take-in the dialog may still be open; Escape ends it, otherwise
            // its modal loop would keep the test waiting.
            if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
        });
        window->SelectItem(0);
        QTest::keyClick(window->ListBox, Qt::Key_Return);
        EXPECT_EQ(window->ItemCount(), 1) << "the series stays in the list";
        QTest::keyClick(window->ListBox, Qt::Key_Escape);
    });
    RunInvoiceSeriesWindow(nullptr, a);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace kavlen
