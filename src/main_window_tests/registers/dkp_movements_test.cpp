// The DKP movements agenda (700) and the DKP reports through the main
// window's menu: a new movement copies the last one, the dialog's checks
// against the month's state, a deletion that keeps its record, the change
// run when the window closes on a changed list and none on an unchanged one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "main_window_tests/registers/dkp_firm_test_support.h"
#include "platform/file_system.h"
#include "print/report_print_dialog.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/small_assets/dkp_movements_agenda.h"
#include "windows/agendas/small_assets/dkp_reports.h"

namespace kavlen {
namespace {

using testing::Item;
using testing::Move;

class DkpMovementsEntriesTest : public testing::DkpFirmTest {
protected:
    std::vector<DkpMovementRecord> Entered() {
        TDKPMovementFile file;
        file.InitEntered();
        std::vector<DkpMovementRecord> records;
        for (std::int32_t n = 0; n < file.FileSize(); ++n) {
            file.ReadAt(n);
            records.push_back(file.Record);
        }
        file.Done();
        return records;
    }
    std::string NextMonthState() {
        const DkpPeriod next = DkpNextPeriod(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        return DkpMonthFileName(next.month, next.year);
    }
};

TInpStr* FieldOf(TEditDialog* d, int n) {
    return dynamic_cast<TInpStr*>(d->GetField(n));
}

// Types the text into field n and leaves it with Enter. A field ahead is
// reached with Enter through the fields before it, as a user would.
void Enter(TEditDialog* d, int n, const char* text) {
    TInpStr* field = FieldOf(d, n);
    ASSERT_NE(field, nullptr) << n;
    if (d->ActiveFieldNumber() > n) field->setFocus();
    for (int guard = 0; d->ActiveFieldNumber() < n && guard < 20; ++guard)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(d->ActiveFieldNumber(), n);
    field->setText(QString::fromUtf8(text));
    QTest::keyClick(field, Qt::Key_Return);
}

std::string BoxTexts(const MessageBoxScript& script) {
    std::string all;
    for (const auto& box : script.Boxes()) all += box.text + "|";
    return all;
}

TEST_F(DkpMovementsEntriesTest, MovementsAreCheckedAgainstTheStateAndTheChangeRunFollowsTheClose) {
    THlavni window;
    Start(window);
    testing::WriteResponsiblePlace(305, "Novak");
    // The firm keeps its centres without plants: the items have plant 0.
    ASSERT_TRUE(SinglePlantMode);
    // Last month's run left the chair in use, in last month's state and this month's.
    const DkpPeriod previous = DkpPreviousPeriod(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    for (const DkpPeriod& p :
         {previous, DkpPeriod{WorkingPeriod.MonthText, WorkingPeriod.YearText2}})
        testing::WriteState(p.month, p.year, {Item({0, 20, 305, 4711}, "Zidle", 2, 100)});
    MessageBoxScript script;
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
        // An empty list: the new movement starts cleared. Type 1 of an item in use is told but
        // saved.
        testing::OnNextModalOf<TPoriDKPZmeny>([&](TPoriDKPZmeny* d) {
            EXPECT_EQ(FieldOf(d, 8)->text().trimmed(), QStringLiteral("0"));
            Enter(d, 2, "1");
            Enter(d, 3, "5");
            Enter(d, 4, "1503");
            Enter(d, 6, "20");
            Enter(d, 7, "305");
            script.Answer(kResultOk);
            Enter(d, 8, "4711");
            EXPECT_NE(BoxTexts(script).find("Položka již existuje"_win.str()), std::string::npos)
                << BoxTexts(script);
            EXPECT_DOUBLE_EQ(d->InUse, 2.0);
            EXPECT_FALSE(FieldOf(d, 9)->isEnabled()) << "a known item keeps its name";
            EXPECT_EQ(FieldOf(d, 9)->text().trimmed(), QStringLiteral("Zidle"));
            Enter(d, 10, "100");
            Enter(d, 11, "1");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        ASSERT_EQ(Entered().size(), 1u);

        // A new movement copies the last; type 80 of an unknown item is refused at field 8.
        testing::OnNextModalOf<TPoriDKPZmeny>([&](TPoriDKPZmeny* d) {
            EXPECT_EQ(FieldOf(d, 8)->text().trimmed(), QStringLiteral("4711"));
            EXPECT_EQ(FieldOf(d, 3)->text().trimmed(), QStringLiteral("5"));
            Enter(d, 2, "80");
            const std::size_t before = script.Boxes().size();
            Enter(d, 8, "999");
            ASSERT_GT(script.Boxes().size(), before);
            EXPECT_NE(script.Boxes().back().text.find("Položka DKP nenalezena"_win.str()),
                      std::string::npos);
            EXPECT_TRUE(FieldOf(d, 8)->hasFocus());
            // 96 of 3 with 2 in use is refused at field 11; 50 of 3 passes.
            Enter(d, 2, "96");
            Enter(d, 8, "4711");
            Enter(d, 11, "3");
            EXPECT_NE(script.Boxes().back().text.find("Zůstatek nesmí být záporný"_win.str()),
                      std::string::npos);
            EXPECT_TRUE(FieldOf(d, 11)->hasFocus());
            Enter(d, 2, "50");
            const std::size_t quiet = script.Boxes().size();
            Enter(d, 8, "4711");
            Enter(d, 11, "3");
            EXPECT_EQ(script.Boxes().size(), quiet) << BoxTexts(script);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        ASSERT_EQ(list->ListBox->model()->rowCount(), 2);

        // The sale goes again: its record stays in the file, marked.
        list->ListBox->setCurrentIndex(list->ListBox->model()->index(1, 0));
        script.Answer(kResultYes);
        QTest::mouseClick(list->Ruseni, Qt::LeftButton);
        EXPECT_EQ(list->ListBox->model()->rowCount(), 1);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("PorizeniDKP")->trigger();

    const auto records = Entered();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(int{records[0].type}, 1);
    EXPECT_EQ(records[0].name.View().substr(0, 6), "Zidle ");
    EXPECT_EQ(int{records[0].included}, 107) << "the item's own date of inclusion";
    EXPECT_EQ(int{records[1].type}, 50);
    EXPECT_EQ(records[1].status & kDkpMovementDeleted, kDkpMovementDeleted);
    // The change run: the deleted sale does not count, the type 1 adds its piece.
    TDKPStateFile state;
    state.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    ASSERT_TRUE(state.Find(*MakeDkpKey(0, 20, 305, 4711)));
    EXPECT_DOUBLE_EQ(state.Record.quantity.ToDouble(), 3.0);
    state.CloseIS();
    EXPECT_TRUE(FileOrFolderExists(NextMonthState()));
}

TEST_F(DkpMovementsEntriesTest, ClosingAnUnchangedListRunsNoChangeRun) {
    THlavni window;
    Start(window);
    testing::WriteResponsiblePlace(305, "Novak");
    testing::WriteMovements({Move(1, {0, 20, 305, 4711}, 2, 100, "Zidle")});
    testing::OnNextModalOf<TListBoxDialog2>([](TListBoxDialog2* list) {
        EXPECT_EQ(list->ListBox->model()->rowCount(), 1);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("PorizeniDKP")->trigger();
    EXPECT_FALSE(FileOrFolderExists(NextMonthState()));
}

}  // namespace
}  // namespace kavlen
