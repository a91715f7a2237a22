// The responsible places (702) through the main window: a missing file is
// created, the look-up refuses every number of an empty list, a used number
// is refused in the dialog, and a deletion leaves the file sorted without it.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "main_window_tests/registers/dkp_firm_test_support.h"
#include "platform/file_system.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"

namespace kavlen {
namespace {

// Runs two small-asset entries of the main window, each started by triggering its menu action.
// Handlers for the modal dialogs are registered before the key or action that opens them, and the
// list's handler registers further ones for the dialogs it opens. While the list is open, its
// state is checked through fresh look-up objects. Once the menu action has returned, the files on
// disk are read back, so the checks cover what was stored and not only what was shown.
class DkpEntriesTest : public testing::DkpFirmTest {};

// Replaces the whole text at once and sends no Return. A caller that wants the field's own check
// to run has to send that key itself.
void Type(TInpStr* field, const char* text) {
    field->setFocus();
    field->setText(QString::fromUtf8(text));
}

TEST_F(DkpEntriesTest, ResponsiblePlacesFromTheMenu) {
    THlavni window;
    Start(window);
    // With the file gone before the menu action, its existence inside the list's handler can only
    // come from opening the list.
    DeleteFile(ResponsiblePlacesFileName());
    ASSERT_FALSE(FileOrFolderExists(ResponsiblePlacesFileName()));

    MessageBoxScript script;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        EXPECT_TRUE(FileOrFolderExists(ResponsiblePlacesFileName()));
        {
            TLookupOdpoMi lookup;
            EXPECT_EQ(lookup.Count(), 0);
            // Each refused key leaves one message box, so three keys give exactly three. Zero is
            // among them: an empty list accepts no number as a blank choice.
            for (const char* typed : {"0", "1", "999999"})
                EXPECT_FALSE(lookup.CheckKey(typed)) << typed;
            ASSERT_EQ(script.Boxes().size(), 3u);
            EXPECT_NE(script.Boxes()[0].text.find("Odpovědnostní místo není v číselníku"_win.str()),
                      std::string::npos)
                << script.Boxes()[0].text;
        }
        // 12 is entered before 5 on purpose. In number order the rows become 5, 12, so deleting
        // row 1 later removes the place entered first and shows that the list is sorted.
        for (auto [number, name] : {std::pair{"12", "Novak"}, std::pair{"5", "Dilna"}}) {
            testing::OnNextModalOf<TEditOdpoMi>([number, name](TEditOdpoMi* d) {
                Type(d->Cislo, number);
                QTest::keyClick(d->Cislo, Qt::Key_Return);
                Type(d->Nazev, name);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
        }
        // A number in use is refused: the focus stays in the field.
        testing::OnNextModalOf<TEditOdpoMi>([](TEditOdpoMi* d) {
            Type(d->Cislo, "5");
            QTest::keyClick(d->Cislo, Qt::Key_Return);
            EXPECT_TRUE(d->Cislo->hasFocus());
            // Cancelling drops the refused entry, which is why the count below is still 2.
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        {
            TLookupOdpoMi lookup;
            EXPECT_EQ(lookup.Count(), 2);
            EXPECT_TRUE(lookup.CheckKey("12"));
            std::string name;
            lookup.NameOfKey("5", name);
            // The name comes back padded: five letters and at least one blank, hence six
            // characters compared.
            EXPECT_EQ(name.substr(0, 6), "Dilna ");
        }
        // Delete 12 (the second line, in number order), answering Yes.
        list->ListBox->setCurrentIndex(list->ListBox->model()->index(1, 0));
        // The answer has to be queued before the click, because the question is asked while the
        // click is being handled.
        script.Answer(kResultYes);
        QTest::mouseClick(list->Ruseni, Qt::LeftButton);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("JmenovkyOM")->trigger();

    // The main window is still alive here, so it is the closing of the list window that must have
    // released the shared list.
    EXPECT_EQ(ResponsiblePlaces, nullptr) << "the shared list goes with the window";
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(ResponsiblePlacesFileName(), bytes), 0);
    const auto places = ParseResponsiblePlaces(bytes);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(int{places[0].number}, 5);
    EXPECT_EQ(places[0].name.View().substr(0, 6), "Dilna ");
}

// 701: without the month's documents nothing is written; with a document
// of a type that puts assets into use, its line becomes a taken-over
// movement and the change run puts the item into the month's state.
TEST_F(DkpEntriesTest, TakeOverFromStockFromTheMenu) {
    THlavni window;
    Start(window);
    const std::string taken = DkpTakenOverFileName(WorkingPeriod.MonthText);
    const std::string state = DkpMonthFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // Without this file the first run has nothing to read; it must end without a message and leave
    // both result files uncreated.
    DeleteFile(DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter));
    MessageBoxScript script;
    // An ended program arrives as an exception. Catching it turns it into a failure that carries
    // the last message text.
    try {
        window.MenuAction("DKPZeSkladu")->trigger();
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << script.Boxes().back().text;
    }
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_FALSE(FileOrFolderExists(taken));
    EXPECT_FALSE(FileOrFolderExists(state));

    CreateFolder(WorkingPeriod.YearDataDir);
    // Pairs of movement type and characteristic: 70 has 7, which puts assets into use, and 10 has
    // 1.
    testing::UseMovementTypes({{10, 1}, {70, 7}});
    DocumentRecord line = testing::Movement(5, 1, 70);
    // Plant 1, centre 20, place 305 and inventory number 4711 together form the key looked up in
    // the state file at the end.
    line.costPlant = 1;
    line.costCentre = 20;
    line.headerValue = 305;
    line.inventoryNumber = 4711;
    line.name = "Židle";
    line.unitPrice = 100;
    line.quantity = 2;
    DocumentRecord other = testing::Movement(6, 1, 10);  // a receipt: not an asset
    other.inventoryNumber = 1;
    testing::WriteDocumentRecords({line, other});
    try {
        window.MenuAction("DKPZeSkladu")->trigger();
    } catch (const ProgramEnded&) {
        ADD_FAILURE() << script.Boxes().back().text;
    }
    EXPECT_TRUE(script.Boxes().empty());
    {
        TDKPMovementFile file;
        file.InitTakenOver(WorkingPeriod.MonthText, 'A');
        // Two records were written but one is taken over: the size counts records, and the line of
        // type 10 is left out.
        ASSERT_EQ(file.FileSize(), 1);
        file.ReadAt(0);
        EXPECT_EQ(int{file.Record.type}, 70);
        EXPECT_EQ(int{file.Record.inventory}, 4711);
        EXPECT_EQ(int{file.Record.place}, 305);
        file.Done();
    }
    TDKPStateFile file;
    file.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    ASSERT_TRUE(file.Find(*MakeDkpKey(1, 20, 305, 4711)));
    EXPECT_EQ(static_cast<double>(static_cast<long double>(file.Record.quantity)), 2.0);
    // The value is unit price times quantity: 100 * 2 = 200.
    EXPECT_EQ(static_cast<double>(static_cast<long double>(file.Record.value)), 200.0);
    EXPECT_EQ(file.Record.name.View(), "Židle");
    file.CloseIS();
}

}  // namespace
}  // namespace kavlen
