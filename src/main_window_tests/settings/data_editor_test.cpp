// The data editor (4974) reached through the main window's menu: the file
// chosen by kind, year, month and station, the column choice, the viewer and
// a record edited field by field.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/document_record.h"
#include "core/program/working_period.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/edit_dialog.h"
#include "windows/tools/column_choice.h"
#include "windows/tools/data_editor_window.h"

namespace kavlen {
namespace {

// Drives the editor through its chain of modal dialogs, from the file choice over the column
// choice to the viewer and from there to the edit or copy form, and then compares the files on
// disk byte by byte. SetUp lays out year directories and small document files from which the
// choice lists are filled. Each inner dialog's answer is registered inside the outer one's, just
// before the key or click that opens it, and the dialogs close from the innermost outwards. The
// tests wait until no modal window is left before they look at the files.
class DataEditorEntriesTest : public testing::MainWindowFirmTest {
protected:
    // The data editor is a service user's tool: its menu item shows in the
    // reserved mode only.
    void SetUp() override {
        // The base fixture and the firm come first, because the year directories are made inside
        // the firm's own directory.
        MainWindowFirmTest::SetUp();
        WriteFirm();
        ReservedMode = true;
        // The years surround the turn of the century in the two-digit names: the first test
        // expects R80 to be shown as 2080 and R81 as 1981.
        for (const char* year : {"DATA.R24", "DATA.R26", "DATA.R80", "DATA.R81"})
            std::filesystem::create_directories(File(std::string("FIRMA/") + year));
        std::ofstream out(File("FIRMA/DATA.R26/KVD010.M03"), std::ios::binary);
        // Eight records that can be told apart: index 5 has number 105, quantity 5 and the name
        // "Radek 5". The record starts zeroed, so the fields not set here have known bytes.
        for (int i = 0; i < 8; ++i) {
            DocumentRecord r{};
            r.number = 100 + i;
            r.quantity = i;
            r.name = "Radek " + std::to_string(i);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        // Merely opening the stream creates an empty file. This one adds station 1 to March, and
        // the next adds February to the months, so both lists have two entries to show.
        std::ofstream(File("FIRMA/DATA.R26/KVD011.M03"), std::ios::binary);
        std::ofstream(File("FIRMA/DATA.R26/KVD010.M02"), std::ios::binary);
    }
    void TearDown() override {
        ReservedMode = false;
        MainWindowFirmTest::TearDown();
    }
    // Reads the raw bytes afresh at each call, in binary mode so that nothing is translated; a
    // copy taken before an action can then be compared with one taken after it.
    std::vector<char> Documents() {
        std::ifstream in(File("FIRMA/DATA.R26/KVD010.M03"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The whole view copied through the menu: "Edituj" with every column,
    // Alt+K, the copy form filled by `fill` and confirmed.
    void CopyTheView(THlavni& window, const std::function<void(TCopyForm*)>& fill) {
        testing::OnNextModalOf<THForm>([&](THForm* form) {
            testing::OnNextModalOf<TSelSlovForm>([&](TSelSlovForm* choice) {
                testing::OnNextModalOf<TViewForm>([&](TViewForm* view) {
                    testing::OnNextModalOf<TCopyForm>([&](TCopyForm* copy) {
                        // The caller sets the target and the mode here, or leaves the form as
                        // offered; the confirming click always follows.
                        fill(copy);
                        QTest::mouseClick(copy->VPoradku, Qt::LeftButton);
                    });
                    QTest::keyClick(view->ListBox, Qt::Key_K, Qt::AltModifier);
                    // Reached once the copy form has closed. Escape leaves the viewer, and a
                    // second Escape below leaves the file choice.
                    QTest::keyClick(view->ListBox, Qt::Key_Escape);
                });
                QTest::mouseClick(choice->Konec, Qt::LeftButton);
            });
            QTest::mouseClick(form->Edituj, Qt::LeftButton);
            QTest::keyClick(form, Qt::Key_Escape);
        });
        window.MenuAction("DatEdit")->trigger();
        // Waits up to 20 seconds for the last dialog to close. A failed ASSERT leaves only this
        // helper, so the calling test still goes on to its own checks.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }
    static QStringList Items(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }
};

TEST_F(DataEditorEntriesTest, Command4974EditsOneFieldOfOneRecord) {
    THlavni window;
    Start(window);
    const std::vector<char> before = Documents();
    bool viewed = false, edited = false;
    testing::OnNextModalOf<THForm>([&](THForm* form) {
        // The list follows the two-digit directory names, which is why 1981 stands after 2080.
        EXPECT_EQ(Items(form->Rok), (QStringList{QStringLiteral("2024"), QStringLiteral("2026"),
                                                 QStringLiteral("2080"), QStringLiteral("1981")}));
        EXPECT_EQ(form->Rok->currentItem()->text(), QStringLiteral("2026")) << "the working year";
        EXPECT_EQ(Items(form->Mesic),
                  (QStringList{QString::fromUtf8("2 - únor"), QString::fromUtf8("3 - březen")}));
        // Row 0 is February and row 1 March, so the working month is preselected and not simply
        // the first entry.
        EXPECT_EQ(form->Mesic->currentRow(), 1) << "the working month";
        EXPECT_EQ(Items(form->Stanice), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        // Documents are chosen by station, so the warehouse list is off; the test of a cancelled
        // choice sees it enabled for "Karty".
        EXPECT_FALSE(form->Sklad->isEnabled());
        EXPECT_EQ(form->Vyber->text(), QString::fromUtf8("Doklady - 2026 - březen - 0"));
        testing::OnNextModalOf<TSelSlovForm>([&](TSelSlovForm* choice) {
            testing::OnNextModalOf<TViewForm>([&](TViewForm* view) {
                viewed = true;
                EXPECT_EQ(view->CountPanel->text(), QStringLiteral("8"));
                EXPECT_EQ(view->ListBox->model()->rowCount(), 8);
                EXPECT_TRUE(view->Heading->text().startsWith(QStringLiteral("  index ")));
                // Lines count from zero, so this is the sixth record; the edit dialog's title and
                // the model index below use the same 5.
                view->SelectLine(5);
                testing::OnNextModalOf<TEditDialog>([&](TEditDialog* dialog) {
                    edited = true;
                    EXPECT_EQ(dialog->windowTitle(),
                              QString::fromUtf8("Editace věty index      5"));
                    auto* mnoz = dialog->findChild<TInpStr*>(QStringLiteral("InpStr26"));
                    // A missing field leaves only this answer, which avoids typing through a null
                    // pointer.
                    ASSERT_NE(mnoz, nullptr);
                    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label26"))->text(),
                              QStringLiteral("MNOZ"));
                    testing::TypeAndEnter(mnoz, "77");
                    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(view->ListBox, Qt::Key_E, Qt::AltModifier);
                // The viewer's line must show the new quantity at once, while the viewer is still
                // open.
                EXPECT_NE(view->ListBox->model()->index(5, 0).data().toString().indexOf(
                              QStringLiteral("77.00")),
                          -1);
                QTest::keyClick(view->ListBox, Qt::Key_Escape);
            });
            // The first columns off with the space bar, so that the
            // quantity's field is placed on the screen.
            EXPECT_EQ(choice->ListBox->item(18)->text(), QStringLiteral("   FILLER"))
                << "hidden from the start";
            for (int row = 0; row < 20; ++row) {
                // The space bar toggles. Row 18 is off from the start, so pressing it there would
                // switch the column on.
                if (row == 18) continue;
                choice->ListBox->setCurrentRow(row);
                QTest::keyClick(choice->ListBox, Qt::Key_Space);
            }
            // An "x" in front marks a column that is shown. Row 0 has lost its mark, while row 20,
            // the first one past the loop, still has it.
            EXPECT_EQ(choice->ListBox->item(0)->text(), QStringLiteral("   STATUS"));
            EXPECT_EQ(choice->ListBox->item(20)->text(), QStringLiteral("x  MJ"));
            QTest::mouseClick(choice->Konec, Qt::LeftButton);
        });
        QTest::mouseClick(form->Edituj, Qt::LeftButton);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    window.MenuAction("DatEdit")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_TRUE(viewed);
    EXPECT_TRUE(edited);
    const std::vector<char> after = Documents();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Records are 146 bytes long and the quantity takes bytes 106 to 111 of one. Record 5
        // starts at 5 * 146 = 730, so only bytes 836 to 841 may differ; a change elsewhere means
        // that the edit touched another field or record.
        const bool inQuantityOf5 = i >= 5 * 146 + 106 && i < 5 * 146 + 112;
        if (!inQuantityOf5) EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
    DocumentRecord r5;
    // The sizes were found equal above, so the sixth record is complete in the buffer and can be
    // copied out whole.
    std::memcpy(&r5, after.data() + 5 * 146, sizeof r5);
    EXPECT_EQ(static_cast<double>(static_cast<long double>(r5.quantity)), 77.0);
    EXPECT_FALSE(std::filesystem::exists(File("KVD01.DPS")))
        << "no description beside the data directory";
}

TEST_F(DataEditorEntriesTest, ACancelledChoiceOpensNothingAndAMissingFileIsReported) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    bool viewerOpened = false;
    testing::OnNextModalOf<THForm>([&](THForm* form) {
        testing::OnNextModalOf<TSelSlovForm>([&](TSelSlovForm* choice) {
            // Expected never to run: it only notes whether a viewer opens after the column choice
            // was left with Escape.
            testing::OnNextModalOf<TViewForm>([&](TViewForm*) { viewerOpened = true; });
            QTest::keyClick(choice->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(form->Edituj, Qt::LeftButton);
        // "Karty" in 2024: no files, empty lists, and "Edituj" names the file
        form->Soubory->setCurrentRow(2);
        // Row 0 is 2024, whose directory SetUp created but left empty, so there is no month or
        // warehouse to list.
        form->Rok->setCurrentRow(0);
        EXPECT_EQ(form->Mesic->count(), 0);
        EXPECT_EQ(form->Sklad->count(), 0);
        EXPECT_TRUE(form->Sklad->isEnabled());
        QTest::mouseClick(form->Edituj, Qt::LeftButton);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    window.MenuAction("DatEdit")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_FALSE(viewerOpened);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // rfind with position 0 matches only at the very start, so the box must begin with these
    // words; the rest of the text is left open.
    EXPECT_EQ(script.Boxes()[0].text.rfind("Nenalezen soubor ", 0), 0u) << script.Boxes()[0].text;
}

TEST_F(DataEditorEntriesTest, TheViewIsCopiedIntoAnotherFile) {
    THlavni window;
    Start(window);
    const std::string target = File("FIRMA/KOPIE.DAT");
    {
        // Puts one record into the target beforehand, so that appending and overwriting give
        // different sizes. The block ends the stream's life, so the record is on disk before the
        // copy starts.
        std::ofstream out(target, std::ios::binary);
        out.write(Documents().data(), 146);
    }
    // Appending comes first: 1 + 8 records make 9. The overwriting pass then meets that longer
    // file, and only a real replacement brings it back to the 8 records of the source.
    for (const bool append : {true, false}) {
        CopyTheView(window, [&](TCopyForm* copy) {
            // A program path on drive F:, which leads to the same file as the target path above.
            copy->FileName->setText(QStringLiteral("F:\\FIRMA\\KOPIE.DAT"));
            (append ? copy->Pripojit : copy->Prepsat)->setChecked(true);
        });
        std::ifstream in(target, std::ios::binary);
        const std::vector<char> copied{std::istreambuf_iterator<char>(in), {}};
        const std::vector<char> source = Documents();
        if (append) {
            ASSERT_EQ(copied.size(), 9u * 146) << "one record and the eight appended";
            // Skips the record that was there before; what follows must be the eight source
            // records in their order.
            EXPECT_TRUE(std::equal(copied.begin() + 146, copied.end(), source.begin()));
        } else {
            EXPECT_EQ(copied, source) << "overwritten by the view";
        }
    }
}

// The copy form offers the viewed file and "přepsat": taken as offered, the
// file is refused as its own target and keeps its records.
TEST_F(DataEditorEntriesTest, TheViewedFileIsNeverOverwrittenByItsOwnCopy) {
    THlavni window;
    Start(window);
    const std::vector<char> before = Documents();
    MessageBoxScript script;
    // The answer changes nothing in the form, it only checks the mode offered; CopyTheView then
    // confirms the form as it stands.
    CopyTheView(window, [](TCopyForm* copy) { EXPECT_TRUE(copy->Prepsat->isChecked()); });
    EXPECT_EQ(Documents(), before);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("přepsat jej nelze"_win.str()), std::string::npos)
        << script.Boxes()[0].text;
}

}  // namespace
}  // namespace kavlen
