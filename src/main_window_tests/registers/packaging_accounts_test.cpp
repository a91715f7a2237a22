// The packaging accounts as a user reaches them through the real main
// window: the account windows (341), the excluded customers (344), the goods
// in packaging (410), the recalculation (343) and the account report (342).

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "agendas/packaging/goods_packaging.h"
#include "agendas/packaging/packaging_cards.h"
#include "agendas/packaging/packaging_excluded.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/packaging_probe_test_support.h"
#include "print/report_print_dialog.h"
#include "shell/installers/installers.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_test_support.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/packaging/packaging_excluded_window.h"
#include "windows/agendas/packaging/packaging_goods.h"
#include "windows/agendas/packaging/packaging_windows.h"

namespace kavlen {
namespace {

// Turns an item number as typed, such as "500", into the form kept in the records. It uses the key
// type in force at the moment of the call, so the tests call it after the program has started.
std::string Stored(const char* itemText) {
    return TextToItemKey(itemText, ItemKeyType());
}

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty string, which then fails the caller's comparison.
std::string FileBytes(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a list window as its collection gives them (file code page).
std::vector<std::string> Lines(TListBoxDialog* window) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < window->GetCollection()->Count(); ++i) {
        std::string line;
        // Trailing blanks are cut so that expected texts need no padding. Leading blanks stay,
        // because the columns are right-aligned and the tests compare them, as in "  12".
        window->GetCollection()->GetText(i, line);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each test keeps its main window as a local, so the window is gone before TearDown closes the
// stock, the card file and the movement types. Tests that need stock call PackagingFirm() after
// Start(), because it relies on the working period.
class PackagingEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        testing::ClosePackagingStock();
        ClosePackagingCardFile();
        FreeMovementTypes();
        // PackagingFirm() changes this global, so it is reset to defaults to keep the packaging
        // group and items out of later tests.
        BusinessConfig = BusinessSettings{};
        MainWindowFirmTest::TearDown();
    }
    // After the start: packaging item 500 of group 90 in a firm with the
    // documents of March and the cards of 01/001 (items 100, 500, 12345).
    void PackagingFirm() {
        BusinessConfig.receivedPackagingGroup = 90;
        BusinessConfig.packagingItems = ItemKeyText(Stored("500"));
        // The year's directory has to exist before the stock files are opened.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        // The documents below use type 10 for receipts and type 60 for issues.
        testing::UseMovementTypes({{1, 0}, {10, 1}, {60, 0}});
        testing::OpenPackagingStock({"100", "500", "12345"});
    }
    // Posts one document line and remembers what the posting returned, so that a test can refer to
    // the line later. A partner of 0 stands for a document without a partner number.
    void Post(std::int32_t number, int type, int partner, const char* item, double quantity,
              int day) {
        posted_.push_back(
            testing::PostPackagingDocument(number, type, partner, item, quantity, day));
    }
    // Kept in posting order; back() is the line posted last.
    std::vector<std::int32_t> posted_;
};

TEST_F(PackagingEntriesTest, AccountWindowsShowPartnersCardsAndTheYearsMovements) {
    THlavni window;
    Start(window);
    PackagingFirm();
    PackagingCardRecord card{};
    // The key joins partner, warehouse and item: partner 12, warehouse 01/001 written as 1001,
    // item 500. The copies below change a part of it to become separate cards.
    card.key.Assign(PackagingCardKey(12, 1001, Stored("500")), true);
    card.name.Assign("Bedna", true);
    // Received 5 and provided 12 leave 12 - 5 = 7 for the partner to return, the opening balance
    // expected in the movements window.
    card.receivedOpeningQuantity = 5.0L;
    card.providedOpeningQuantity = 12.0L;
    PackagingCardRecord equal = card;
    equal.key.Assign(PackagingCardKey(12, 1001, Stored("501")), true);
    equal.receivedOpeningQuantity = 4.0L;
    equal.providedOpeningQuantity = 4.0L;
    PackagingCardRecord other = card;
    other.key.Assign(PackagingCardKey(13, 1001, Stored("500")), true);
    const std::string name =
        PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreatePackagingCardFileIfMissing(name);
    {
        // The block ends with the file closed, so the windows opened later read the cards from the
        // stored file.
        TPackagingCardFile f;
        f.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        f.LockWhole();
        // The loop takes copies because the elements of a braced list are const, while Store is
        // given a pointer to a record it may change.
        for (PackagingCardRecord c : {card, equal, other}) f.Store(&c, false);
        f.UnlockWhole();
        f.CloseIS();
    }
    // The month's movements of item 500: stock from a supplier without a
    // partner number, a return (receipt) of 2 and an issue of 3 by partner
    // 12, an issue to partner 13 and a cancelled one.
    Post(9, 10, 0, "500", 50, 1);
    Post(1, 10, 12, "500", 2, 4);
    Post(2, 60, 12, "500", 3, 9);
    Post(3, 60, 13, "500", 7, 10);
    // This must stay the last posting, since the cancellation takes posted_.back(). If the line
    // still counted, the closing balance would be 9 and not 8.
    Post(4, 60, 12, "500", 1, 11);
    ASSERT_TRUE(testing::CancelPostedLine(posted_.back()));

    bool partners = false, account = false, movements = false;
    testing::OnNextModalOf<TPartneriObaly>([&](TPartneriObaly* w) {
        partners = true;
        // Three cards give two lines: partner 12 has two cards but is listed once.
        ASSERT_EQ(Lines(w).size(), 2u);
        EXPECT_EQ(Lines(w)[0].substr(0, 4), "  12");
        EXPECT_EQ(Lines(w)[1].substr(0, 4), "  13");
        EXPECT_FALSE(w->Nova->isVisible());
        testing::OnNextModalOf<TObaloveKonto>([&](TObaloveKonto* a) {
            account = true;
            ASSERT_EQ(Lines(a).size(), 2u) << "the two cards of partner 12";
            // The last 24 characters are two columns of 12, received 5.00 and provided 12.00.
            // Counting from the end works because Lines() has cut the trailing blanks.
            EXPECT_EQ(Lines(a)[0].substr(Lines(a)[0].size() - 24), "        5.00       12.00");
            testing::OnNextModalOf<TObalovaKarta>([&](TObalovaKarta* k) {
                movements = true;
                const auto lines = Lines(k);
                // Opening balance, two movements and closing balance. The receipt without a
                // partner, the issue to partner 13 and the cancelled issue must not appear.
                ASSERT_EQ(lines.size(), 4u);
                EXPECT_EQ(lines[0], "na počátku roku MÁ VRÁTIT            7.00"_kam.str());
                EXPECT_EQ(lines[1], "10       1   4.03       10.00        2.00");
                EXPECT_EQ(lines[2], "60       2   9.03       10.00        3.00");
                // The opening 7, less the 2 returned, plus the 3 issued, makes 8.
                EXPECT_EQ(lines[3], "na konci období MÁ VRÁTIT            8.00"_kam.str());
                QTest::keyClick(k->ListBox, Qt::Key_Escape);
            });
            QTest::keyClick(a->ListBox, Qt::Key_Return);
            // The card whose openings are equal.
            a->SelectItem(1);
            testing::OnNextModalOf<TObalovaKarta>([&](TObalovaKarta* k) {
                // Provided 4 and received 4 give a balance of zero, which is worded as "MÁME
                // VRÁTIT", unlike the 7.00 of the first card.
                EXPECT_EQ(Lines(k).front(), "na počátku roku MÁME VRÁTIT          0.00"_kam.str());
                QTest::keyClick(k->ListBox, Qt::Key_Escape);
            });
            QTest::keyClick(a->ListBox, Qt::Key_Return);
            QTest::keyClick(a->ListBox, Qt::Key_Escape);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Return);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    window.Dispatch(341);
    // The checks inside the handlers count only if the handlers ran, so a window that never opened
    // has to fail here.
    EXPECT_TRUE(partners && account && movements);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(PackagingEntriesTest, ExcludedCustomersKeepEachPartnerOnce) {
    THlavni window;
    Start(window);
    // This test does without PackagingFirm(), so it creates the year's directory itself.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    const std::string file = HostPath(ExcludedCustomersFileName());
    // The first round enters partner 12 twice into a new list, the second does the same with 12
    // already stored. A repeat is thus tried both within one visit and against the file.
    for (int round = 0; round < 2; ++round) {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
            for (int i = 0; i < 2; ++i) {
                testing::OnNextModalOf<TEditBlokOdb>([](TEditBlokOdb* d) {
                    testing::TypeAndEnter(d->InpStr1, "12");
                    // OK is clicked only if the Enter has not already closed the dialog.
                    if (d->isVisible()) QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(w->ListBox, Qt::Key_Insert);
            }
            EXPECT_EQ(Lines(w), std::vector<std::string>{"  12"});
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        window.Dispatch(344);
        // The file is just the partner number as two bytes, low byte first: 12 is 0C 00. The
        // length is given because the text would otherwise end at the zero byte.
        EXPECT_EQ(FileBytes(file), std::string("\x0C\x00", 2)) << round;
    }
    // Opened and closed without a change: the same bytes again.
    testing::OnNextModalOf<TListBoxDialog>(
        [](TListBoxDialog* w) { QTest::keyClick(w->ListBox, Qt::Key_Escape); });
    window.Dispatch(344);
    EXPECT_EQ(FileBytes(file), std::string("\x0C\x00", 2));
}

TEST_F(PackagingEntriesTest, GoodsInPackagingAreKeptPerWarehouse) {
    THlavni window;
    Start(window);
    PackagingFirm();
    MessageBoxScript script;
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* w) {
        testing::OnNextModalOf<TObalEdit>([](TObalEdit* d) {
            // Warehouse 1001, goods 12345, packaging item 500 and 20 pieces to a package; the
            // stored record is checked against these values below.
            testing::TypeAndEnter(d->InpStr1, "1001");
            testing::TypeAndEnter(d->InpSklPol1, "12345");
            testing::TypeAndEnter(d->InpSklPol2, "500");
            testing::TypeAndEnter(d->InpStr2, "20");
            if (d->isVisible()) QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        EXPECT_EQ(w->GetCollection()->Count(), 1);
        // An item the warehouse has no card of is refused.
        testing::OnNextModalOf<TObalEdit>([](TObalEdit* d) {
            testing::TypeAndEnter(d->InpStr1, "1001");
            // Item 777 is not among the cards opened by PackagingFirm(). The refusal shows as the
            // focus staying in the field, and the message box is checked after the window closes.
            testing::TypeAndEnter(d->InpSklPol1, "777");
            EXPECT_TRUE(d->InpSklPol1->hasFocus());
            // The entry is abandoned, as it cannot be completed with this item.
            d->reject();
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    window.Dispatch(410);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Položka není na skladě"_win.str());
    TGoodsPackagingFile file;
    file.Init();
    FindGoodsPackaging(file, Stored("12345"), 1001);
    ASSERT_TRUE(file.Found);
    // The key is the warehouse in five digits followed by the item key text, so 1001 becomes
    // "01001".
    EXPECT_EQ(std::string(file.Record.key.View()), "01001" + ItemKeyText(Stored("12345")));
    EXPECT_EQ(file.Record.packaging.Str(), Stored("500"));
    EXPECT_DOUBLE_EQ(file.Record.contents.ToDouble(), 20);
    // What the document lines ask when a sales line of the goods is added;
    // an entry whose active mark is off is not used.
    DocumentRecord sale{};
    // The lookup is given just the warehouse and the goods, the two parts that make up the key.
    sale.warehouse = 1001;
    sale.item.Assign(Stored("12345"), true);
    std::string packaging;
    double perPackage = 0;
    EXPECT_TRUE(GoodsInPackagingOfLine(sale, packaging, perPackage));
    EXPECT_EQ(packaging, Stored("500"));
    EXPECT_DOUBLE_EQ(perPackage, 20);
    // The record found above is written back with the mark off, and the file is closed before the
    // question is asked again.
    file.Record.active = 0;
    file.LockWhole();
    file.Store(&file.Record, true);
    file.UnlockWhole();
    file.CloseIS();
    EXPECT_FALSE(GoodsInPackagingOfLine(sale, packaging, perPackage));
}

TEST_F(PackagingEntriesTest, RecalculationAndTheAccountReportThroughTheMenu) {
    THlavni window;
    Start(window);
    PackagingFirm();
    // A receipt of 4 from partner 12 with no opening balance and no issue, so the account ends at
    // 0 - 4 = -4.
    Post(1, 10, 12, "500", 4, 4);
    // The test lets go of its own stock files before the recalculation works on them.
    testing::ClosePackagingStock();
    MessageBoxScript script;
    window.Dispatch(343);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const std::string cards =
        HostPath(PackagingCardFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2));
    // The test stores no cards itself, so the file is expected from the recalculation.
    ASSERT_TRUE(std::filesystem::exists(cards));
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TTiskSestavy*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        // With output to a file, OK asks for the file name. The handler for that second dialog is
        // therefore set up before OK is clicked.
        dialog->Vystup->SetItemIndex(kOutputFile);
        testing::OnNextModal([](QWidget* files) {
            auto* names = dynamic_cast<TNameOfFileDlg*>(files);
            ASSERT_NE(names, nullptr);
            names->NazevSoub->ShowText("C:\\OBALY.TXT");
            QTest::mouseClick(names->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        // If the print dialog stays open after the output, it is closed here so that the menu
        // command can return.
        if (dialog->isVisible()) dialog->done(0);
    });
    window.Dispatch(342);
    // The name typed as C:\OBALY.TXT is found under the test's own directory, where File() looks.
    const std::string text = FileBytes(File("OBALY.TXT"));
    EXPECT_NE(text.find("  12"), std::string::npos) << text;
    EXPECT_NE(text.find("S a l d o"), std::string::npos) << text;
    // The quantity -4.00 at 10.00 a piece gives -40.00.
    EXPECT_NE(text.find("     -4.00      -40.00"), std::string::npos) << text;
}

}  // namespace
}  // namespace kavlen
