// The suppliers agenda as a user reaches it: "Dodavatelé" through the real
// main window's dispatcher, the goods of a supplier through their window and
// dialog, the rebuild when the agenda closes (and not while a second station
// holds the file), and the goods turnover over the stock cards.

#include <gtest/gtest.h>

#include "base/files/library_twins.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <QCalendarWidget>
#include <cstring>
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/partners/supplier_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "print/report_run.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/shell_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/statutory/oro_notification.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/partners/prices/price_list_excel.h"
#include "windows/partners/prices/promotions.h"
#include "windows/partners/suppliers_agenda.h"

namespace kavlen {

std::string PartnerDefinitionName();

using testing::PutCard;
using testing::PutLink;

namespace {

// Replaces the field's text and presses Enter, as a user leaving the field does. Enter belongs to
// the helper because the callers look for the field's reaction, a message box or a moved focus, as
// soon as it returns.
void Type(TInpStr* field, std::string_view screenText) {
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// Arms a handler for the next modal dialog, so it has to be called before the click or key that
// opens that dialog. For a dialog opened from another dialog, the inner OnDialog is called inside
// the outer one's `act`, just ahead of the key that opens it. A dialog of another class fails the
// test, and `act` is not run on it.
template <class D>
void OnDialog(std::function<void(D*)> act) {
    testing::OnNextModal([act = std::move(act)](QWidget* modal) {
        auto* d = dynamic_cast<D*>(modal);
        ASSERT_NE(d, nullptr) << modal->metaObject()->className();
        modal->activateWindow();
        QApplication::setActiveWindow(modal);
        QTest::qWaitForWindowActive(modal);
        act(d);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            // The failure is already recorded by now. Ending the dialog lets the click or key that
            // opened it return, so the test goes on to report instead of waiting in the dialog's
            // event loop.
            static_cast<QDialog*>(d)->done(0);
        }
    });
}

// The rows as the list window itself formats them, padding included, so comparisons with these
// strings also check the column widths.
std::vector<std::string> Lines(TListBoxDialog* window) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < window->ItemCount(); ++i) {
        std::string line;
        window->GetItemText(i, line);
        lines.push_back(line);
    }
    return lines;
}

// Points the program's folders, item key type and working period at the test firm. The turnover
// test passes another month to move the working period; the other callers stay in March 2026.
void StandOnTheFirm(int month = 3, int year = 2026) {
    testing::StandOnTheSupplierFirm(month, year);
}

// Adds a record straight to the partner register without going through a dialog. Callers append in
// rising number order, which the register keeps.
void AppendPartner(int number, const std::string& ico, const std::string& name) {
    partner_test::AppendRaw(
        {{"CIF", std::to_string(number)}, {"ICO", ico}, {"ZNAZ", name}, {"ADR4", "Brno"}});
}

// Every record slot of KS3M03.DAT as Python's struct reads it: "key state volume ean".
std::vector<std::string> FileRecords(const std::string& host) {
    // Reads the raw file outside the program, so a layout error in the program's own record code
    // cannot hide itself. Slots are 130 bytes and slot 0 is skipped: a file of 390 bytes gives two
    // lines. The key and the EAN are length-prefixed texts at offsets 0 and 34, the state is the
    // byte at 25 and the volume the two bytes at 26. A key is four digits of supplier, five of
    // warehouse, then the item, so supplier 12, warehouse 01/005 and item K read "001201005K".
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "total=struct.unpack_from('<i',d,0)[0] if len(d)>=4 else 0\n"
        "for n in range(1,len(d)//130):\n"
        "  r=d[n*130:n*130+126]\n"
        "  k=r[1:1+r[0]].decode('latin-1')\n"
        "  state,vol=struct.unpack_from('<BH',r,25)\n"
        "  e=r[35:35+r[34]].decode('latin-1')\n"
        "  print('%s|%d|%d|%s'%(k.rstrip(),state,vol,e))\n";
    const std::string out = testing::ProgramOutput({"python3", "-c", script, host});
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        // Without a final newline the rest of the text becomes the last line. With one, the loop
        // stops exactly at the end and adds no empty line, so output without records gives an
        // empty vector, which the deletion test relies on.
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

// One record a line, for the messages of failed checks.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Shared ground for the agenda's tests: a firm on disk with five warehouses and partners 3, 7 and
// 12, the main window, and a script that answers message boxes. Tests put their cards and links in
// place first, then call Start and work inside OpenSuppliers. Fixtures for another site derive
// from it and change only the firm's name.
class SuppliersAgendaTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The name has to be set before StandOnTheFirm, which builds the data directory from it.
        testing::SupplierFirm = firm_;
        StandOnTheFirm();
        std::filesystem::create_directories(File(firm_));
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File(testing::SupplierFirm + "/KVC04.DAT"), 5);
        testing::WritePeriod(3, 26);
        // Binary mode keeps the CRLF line ends exactly as written. The price list test later
        // appends a section of its own to this same file.
        std::ofstream(File(testing::SupplierFirm + "/KAVLEN.INI"), std::ios::binary)
            << "[Menu]\r\nDODAVATELE=\r\n";
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        // The register starts as a single record's length of bytes, counted in 16-bit words and so
        // doubled, all zero but for two leading 0xFF bytes. It has to exist together with its
        // definition before the first partner is appended.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        // Repeated after the hooks and the period file are in place, so the partners are appended
        // with the test firm's folders and March 2026 in force.
        StandOnTheFirm();
        AppendPartner(3, "33333333", "Novy");  // the register is in number order
        AppendPartner(7, "87654321", "Neaktivni");
        AppendPartner(12, "12345678", "Dodavatel dvanact");
    }
    void TearDown() override {
        // The window goes first, while the lists and files it works with still exist. The rest
        // puts back globals that the whole test process shares: a firm name, site code or key type
        // left over here would carry into the next test. The base class cleans up last.
        window_.reset();
        CloseCardFile();
        partner_calls::ClosePriceList();  // a firm's price list never outlives its test
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        ItemKeyConfig.overrideKeyType = 0;
        testing::SupplierFirm = "FIRMA";
        SiteCode.clear();
        ConfigTest::TearDown();
    }
    // Shows the main window and waits up to 20 seconds for its first paint. The check is an EXPECT
    // because a function that returns a value cannot hold an ASSERT.
    THlavni& Start() {
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        // Sets the folders, key type and period once more, so the test works in the firm's March
        // 2026 whatever the window's start left in those globals. The register is opened after
        // that, from the folders just set.
        StandOnTheFirm();
        partner_calls::OpenRegister();
        return *window_;
    }
    // Runs `act` inside the suppliers window opened from the real menu item. The handler is armed
    // before the trigger, and the window is closed with Escape if `act` left it open. When the
    // function returns the agenda has closed, so its rebuild of the link file has had its chance
    // and the file can be read. An ASSERT that fails inside `act` leaves only that lambda.
    void OpenSuppliers(std::function<void(TDodavDialog*)> act) {
        testing::OnNextModal([act = std::move(act)](QWidget* modal) {
            auto* window = dynamic_cast<TDodavDialog*>(modal);
            ASSERT_NE(window, nullptr) << modal->metaObject()->className();
            modal->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            act(window);
            if (window->isVisible()) QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        QAction* item = window_->MenuAction("Dodavatele");
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        item->trigger();
        // Lets events posted while the window closed run before the caller looks at the results.
        QApplication::processEvents();
    }
    std::string Ks3m03() { return File(testing::SupplierFirm + "/KS3M03.DAT"); }

    // SetUp reads this, so a derived fixture has to change it in its constructor, which runs
    // before SetUp.
    std::string firm_ = "FIRMA";
    std::unique_ptr<THlavni> window_;
    // Lives as long as the fixture, so boxes raised inside nested dialog handlers can still be
    // examined there or after the windows have closed. Answers have to be queued before the action
    // that raises the box.
    MessageBoxScript script_;

public:
    // The texts of the boxes shown so far, one a line. Failed checks print it to tell why a dialog
    // refused to close, and an empty result proves that no box came up.
    std::string BoxTexts() {
        std::string text;
        for (const auto& box : script_.Boxes()) text += box.text + "\n";
        return text;
    }
};

// Works in two visits to the agenda, reading KS3M03.DAT after each: the first adds a supplier
// without goods and a new goods line, the second moves that line to another warehouse. Partner 7
// is in the register and has a link, but not a live one, so the list must start with supplier 12
// alone.
TEST_F(SuppliersAgendaTest, GoodsOfASupplierAreKeptMovedAndDeletedThroughTheMenu) {
    PutCard("01/001", 3, 2026, "A", "Pivo", 0, 0, 0);
    PutCard("01/005", 3, 2026, "K", "Koralka", 0, 0, 0);
    PutLink(12, 1001, "A", true);
    PutLink(7, 1001, "A", false);
    Start();
    OpenSuppliers([this](TDodavDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Dodavatelé"));
        EXPECT_FALSE(window->Nabidka->isVisible());
        // The row is the number right-aligned in 4 places, two spaces, the company number, two
        // spaces, and the name padded to 20.
        ASSERT_EQ(Lines(window), std::vector<std::string>{"  12  12345678  Dodavatel dvanact   "})
            << "supplier 7 has inactive goods only";

        // A supplier added without goods leaves the list when its goods window closes.
        OnDialog<TDodavatelEdit>([this](TDodavatelEdit* dialog) {
            Type(dialog->Cif, "3");
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            EXPECT_FALSE(dialog->isVisible()) << BoxTexts();
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        // The new supplier is listed although no link of its own has been written yet, and its row
        // becomes the current one. That is why the goods button below opens the goods of supplier
        // 3 without another SelectItem.
        ASSERT_EQ(window->ItemCount(), 2);
        EXPECT_EQ(Lines(window)[window->CurrentIndex()].substr(0, 4), "   3");
        OnDialog<TListBoxDialog>(
            [](TListBoxDialog* goods) { QTest::keyClick(goods->ListBox, Qt::Key_Escape); });
        QTest::mouseClick(window->Zbozi, Qt::LeftButton);
        EXPECT_EQ(window->ItemCount(), 1);

        // Supplier 12's goods: a new line for 01/005 and K, an EAN refused and letters dropped.
        window->SelectItem(0);
        // The handler for the goods window is armed here, but it runs only at the click on the
        // goods button further down; the handler for the line's dialog is armed inside it in turn.
        OnDialog<TListBoxDialog>([this](TListBoxDialog* goods) {
            EXPECT_EQ(goods->windowTitle().left(8), QStringLiteral("  12 Dod"));
            ASSERT_EQ(goods->ItemCount(), 1);
            OnDialog<TZboziDodEdit>([this](TZboziDodEdit* dialog) {
                // Warehouse numbers are typed as group and number run together: 1005 stands for
                // 01/005, the last three digits being the warehouse.
                Type(dialog->Sklad, "1005");
                // F4 in the item field picks from the cards of the warehouse given.
                TLookupColl* items = dialog->Polozka->LookupColl();
                ASSERT_NE(items, nullptr);
                // One card only: K is the sole card of 01/005, and item A of 01/001 must not be
                // offered. A list that ignored the warehouse just typed would show it.
                ASSERT_EQ(items->Count(), 1);
                std::string line;
                items->GetText(0, line);
                EXPECT_NE(line.find("Koralka"), std::string::npos) << line;
                Type(dialog->Polozka, "K");
                Type(dialog->Objem, "500");
                Type(dialog->Procento, "4.5");
                // Thirteen characters are typed, but without the two letters 11 digits remain, so
                // the field refuses the code for its length. A count taken before the letters were
                // dropped would have let it through.
                Type(dialog->EANInp, "85a9b12345678");  // the letters do not get in
                EXPECT_EQ(dialog->EANInp->ScreenText(), "85912345678");
                ASSERT_FALSE(script_.Boxes().empty());
                EXPECT_EQ(script_.Boxes().back().text, "EAN musí mít 13 číslic."_win);
                Type(dialog->EANInp, "8591234567890");
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(goods->ListBox, Qt::Key_Insert);
            ASSERT_EQ(goods->ItemCount(), 2);
            QTest::keyClick(goods->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Zbozi, Qt::LeftButton);
    });
    auto records = FileRecords(Ks3m03());
    // Supplier 0012, warehouse 01005, item K, state 1 for live, volume 500 and the corrected EAN.
    // The record is looked for anywhere in the file, so the test does not depend on the order of
    // the slots.
    EXPECT_NE(std::find(records.begin(), records.end(), "001201005K|1|500|8591234567890"),
              records.end())
        << Joined(records);

    // The line of K moved to warehouse 01/001 (whose card file lacks K: the card is added first).
    PutCard("01/001", 3, 2026, "K", "Koralka", 0, 0, 0);
    OpenSuppliers([this](TDodavDialog* window) {
        OnDialog<TListBoxDialog>([this](TListBoxDialog* goods) {
            const auto lines = Lines(goods);
            // The row is found by the item's name, since the window now lists two lines and their
            // order is not what is tested here.
            const auto k = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("Koralka") != std::string::npos;
            });
            ASSERT_NE(k, lines.end());
            goods->SelectItem(static_cast<std::int32_t>(k - lines.begin()));
            OnDialog<TZboziDodEdit>([this](TZboziDodEdit* dialog) {
                Type(dialog->Sklad, "9009");  // not in the list
                ASSERT_FALSE(script_.Boxes().empty());
                EXPECT_EQ(script_.Boxes().back().text,
                          "Sklad 09/009 neexistuje v seznamu skladů"_win);
                // A refused number has to hold the user in the field; an accepted one, further
                // down, moves the focus on to the item.
                EXPECT_EQ(dialog->focusWidget(), dialog->Sklad);
                // The warehouse pick list takes the ZZSSS number as typed.
                ASSERT_NE(dialog->Sklad->LookupColl(), nullptr);
                // The earlier refusal is still in the script's record, so the count is taken first
                // and compared after typing: only a new box makes the check fail.
                const std::size_t boxes = script_.Boxes().size();
                Type(dialog->Sklad, "01001");
                EXPECT_EQ(script_.Boxes().size(), boxes) << script_.Boxes().back().text;
                EXPECT_EQ(dialog->focusWidget(), dialog->Polozka);
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            // Return opens the selected line for editing, where Insert opened an empty dialog for
            // a new one.
            QTest::keyClick(goods->ListBox, Qt::Key_Return);
            QTest::keyClick(goods->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Zbozi, Qt::LeftButton);
    });
    records = FileRecords(Ks3m03());
    // The warehouse is part of the key, so moving the line means another key. Counting the live K
    // records of supplier 12 catches a move that wrote the new record and left the old one live:
    // that would give 2.
    int liveK = 0;
    for (const std::string& r : records)
        if (r.substr(0, 4) == "0012" && r.find("K|1|") != std::string::npos) ++liveK;
    EXPECT_EQ(liveK, 1) << Joined(records);
    // Only the warehouse was typed again, so the volume and the EAN must have come over from the
    // old record.
    EXPECT_NE(std::find(records.begin(), records.end(), "001201001K|1|500|8591234567890"),
              records.end());
}

// The parameter tells whether a second station holds KS3M03.DAT open while the agenda closes.
class SupplierDeletionTest : public SuppliersAgendaTest,
                             public ::testing::WithParamInterface<bool> {};

// Supplier 12 has a live link A and an inactive link B. Deleting A leaves no live goods, so the
// supplier leaves the list in both cases. The file tells the cases apart: alone, the rebuild at
// closing drops both inactive records and no slot remains; with the file held, the rebuild is put
// off and both slots stay.
TEST_P(SupplierDeletionTest,
       DeletingTheLastGoodsDropsTheSupplierAndTheRebuildWaitsForOtherStations) {
    const bool held = GetParam();
    PutCard("01/001", 3, 2026, "A", "Pivo", 0, 0, 0);
    PutLink(12, 1001, "A", true);
    PutLink(12, 1001, "B", false);
    Start();
    std::unique_ptr<testing::ChildProcess> station;
    if (held) {
        station = std::make_unique<testing::ChildProcess>("SupplierFileHolder");
        // Waiting for "open" makes sure that the other process really has the file open before the
        // agenda starts; otherwise the rebuild could get in first.
        ASSERT_EQ(station->ReadLine(), "open");
    }
    OpenSuppliers([this](TDodavDialog* window) {
        ASSERT_EQ(window->ItemCount(), 1);
        OnDialog<TListBoxDialog>([this](TListBoxDialog* goods) {
            ASSERT_EQ(goods->ItemCount(), 1);
            // Queued before the Delete key, which raises the question at once.
            script_.Answer(kResultYes);
            QTest::keyClick(goods->ListBox, Qt::Key_Delete);
            EXPECT_EQ(goods->ItemCount(), 0);
            QTest::keyClick(goods->ListBox, Qt::Key_Escape);
        });
        // F2 on the supplier list opens the goods window too, so this visit uses the key where the
        // other tests click the button.
        QTest::keyClick(window->ListBox, Qt::Key_F2);
        EXPECT_EQ(window->ItemCount(), 0);
    });
    const auto records = FileRecords(Ks3m03());
    if (held) {
        EXPECT_EQ(records.size(), 2u) << Joined(records);
        // The holder is released only after the records have been read, so the file was held
        // throughout the agenda's closing. Its exit code 0 shows that it had opened the file.
        station->WriteLine("go");
        EXPECT_EQ(station->Wait(), 0);
    } else {
        EXPECT_TRUE(records.empty()) << Joined(records);
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, SupplierDeletionTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? std::string("HeldByAnotherStation")
                                               : std::string("Alone");
                         });

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The goods turnover of supplier 12: item A in warehouses 01/001 and 01/002,
// item B (no sales) in 01/001, with year-to-date cards of November and
// December 2025 and January to March 2026.
struct TurnoverCase {
    // Used as the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    // The working month in 2026; the report covers it and the month before.
    int month;
    int purchases;  // of the working month and the month before it, both warehouses
    int sales;
};

// Runs the report on the data classes directly, without the main window, once for each working
// month in the list of cases.
class SupplierTurnoverTest : public SuppliersAgendaTest,
                             public ::testing::WithParamInterface<TurnoverCase> {};

// The cards hold totals from the start of the year, so a two-month turnover has to be worked out
// from differences, and the year's end must not be crossed by a plain subtraction. The expected
// figures stand in the cases below; the balance is the same in each month.
TEST_P(SupplierTurnoverTest, TheTwoMonthsAreSummedOverWarehousesWithinTheirYears) {
    const TurnoverCase& c = GetParam();
    // {month, year, purchases and sales year to date in 01/001, then in 01/002}
    const std::tuple<int, int, double, double, double, double> cards[] = {
        {11, 2025, 90, 45, 18, 9}, {12, 2025, 100, 50, 20, 10}, {1, 2026, 10, 4, 5, 1},
        {2, 2026, 12, 6, 7, 2},    {3, 2026, 30, 16, 9, 5},
    };
    // Balances of A are 3 and 4 in the two warehouses, which gives the 7 at the end of the
    // expected line. B gets purchases but no sales.
    for (const auto& [month, year, p1, s1, p2, s2] : cards) {
        PutCard("01/001", month, year, "A", "Alfa", p1, s1, 3);
        PutCard("01/002", month, year, "A", "Alfa", p2, s2, 4);
        PutCard("01/001", month, year, "B", "Beta", 1, 0, 1);
    }
    // B is linked before A, so A coming first in the report cannot come from the order of writing.
    // A is linked in two warehouses: three links, but two lines in the report.
    PutLink(12, 1001, "B", true);
    PutLink(12, 1001, "A", true);
    PutLink(12, 1002, "A", true);
    // Moves the working period to the month of the case after the cards are written. The register
    // is opened by hand because Start, which does it elsewhere, is not called here.
    StandOnTheFirm(c.month, 2026);
    partner_calls::OpenRegister();
    TDodavatele suppliers;
    ASSERT_EQ(suppliers.Count(), 1);
    // The first four characters of a supplier's line are its number, which selects the goods.
    TZbozi goods(suppliers.Line(0).substr(0, 4), suppliers.File());
    ASSERT_EQ(goods.Count(), 3);
    SupplierTurnoverReport report(12, goods);
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\OBRATY.TXT";
    ASSERT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
    ASSERT_EQ(report.Records().size(), 2u) << "one line per item over both warehouses";
    EXPECT_EQ(report.Records()[0].item.View().substr(0, 1), "A");
    EXPECT_EQ(report.Records()[1].item.View().substr(0, 1), "B")
        << "an item without sales prints last";
    const std::string text = testing::ReadFileBytes(File("OUT/OBRATY.TXT"));
    EXPECT_NE(text.find("Dodavatel dvanact: Obraty zbo"), std::string::npos) << text;
    // Rebuilds the report's line from its column widths: name 30, purchases 9, sales 9, balance
    // 10. For January that is Alfa with 27, 11 and 7.
    const std::string alfa = PadRight(30, "Alfa") + PadLeft(9, std::to_string(c.purchases)) +
                             PadLeft(9, std::to_string(c.sales)) + PadLeft(10, "7");
    EXPECT_NE(text.find(alfa), std::string::npos) << text;
}

// January 2026 adds its own 10 + 5 = 15 to December's part of last year, 120 - 108 = 12, which
// makes 27; sales are 5 + 6 = 11. February's year to date, 12 + 7 = 19, is already January and
// February together. March takes January off its year to date: 39 - 15 = 24 purchases and 21 - 5 =
// 16 sales.
INSTANTIATE_TEST_SUITE_P(Months, SupplierTurnoverTest,
                         ::testing::Values(TurnoverCase{"JanuaryTakesDecemberOfLastYear", 1,
                                                        15 + 120 - 108, 5 + 60 - 54},
                                           TurnoverCase{"FebruaryIsTheYearToDate", 2, 19, 8},
                                           TurnoverCase{"MarchLessJanuary", 3, 39 - 15, 21 - 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The supplier and goods dialogs walked with Enter from the first field to
// OK, then clicked field by field and typed into.
TEST_F(SuppliersAgendaTest, TheSupplierAndGoodsDialogsAreWalkedWithEnterAndTheMouse) {
    PutCard("01/001", 3, 2026, "A", "Pivo", 0, 0, 0);
    PutLink(12, 1001, "A", true);
    Start();
    std::vector<int> supplierFields, goodsFields;
    OpenSuppliers([&](TDodavDialog* window) {
        OnDialog<TDodavatelEdit>([&](TDodavatelEdit* dialog) {
            // The walk returns an empty text when it has nothing to report. The map gives the text
            // to type for a field number, and the numbers of the fields reached go into the
            // vector, compared after the windows have closed.
            EXPECT_EQ(testing::WalkWithEnterAndTheMouse(*dialog, {{1, "12"}}, &supplierFields), "");
            // Both dialogs are left by rejecting them, so what the walk typed is not confirmed and
            // the supplier list still has supplier 12 in row 0.
            dialog->reject();
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        window->SelectItem(0);
        OnDialog<TListBoxDialog>([&](TListBoxDialog* goods) {
            OnDialog<TZboziDodEdit>([&](TZboziDodEdit* dialog) {
                EXPECT_EQ(
                    testing::WalkWithEnterAndTheMouse(
                        *dialog,
                        {{1, "01001"}, {2, "A"}, {3, "500"}, {4, "4.5"}, {5, "8591234567890"}},
                        &goodsFields),
                    "");
                dialog->reject();
            });
            QTest::keyClick(goods->ListBox, Qt::Key_Return);
            QTest::keyClick(goods->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Zbozi, Qt::LeftButton);
    });
    EXPECT_EQ(supplierFields, std::vector<int>{1});
    EXPECT_EQ(goodsFields, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Covers the way from the button in the window to the printed file, where the parameterized test
// covers the sums. With March as working month, January's year to date is taken off March's: 30 -
// 10 = 20 purchases and 16 - 4 = 12 sales, with March's balance of 3.
TEST_F(SuppliersAgendaTest, TheTurnoverRunsFromTheSupplierListToAFile) {
    PutCard("01/001", 1, 2026, "A", "Alfa", 10, 4, 3);
    PutCard("01/001", 3, 2026, "A", "Alfa", 30, 16, 3);
    PutLink(12, 1001, "A", true);
    Start();
    OpenSuppliers([](TDodavDialog* window) {
        ASSERT_EQ(window->ItemCount(), 1);
        testing::OnNextModal([](QWidget* modal) {
            auto* dialog = dynamic_cast<TTiskSestavy*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            dialog->Vystup->SetItemIndex(kOutputFile);
            // The file name dialog comes up from the OK click below, while the print dialog is
            // still open, so its handler has to be armed before that click.
            testing::OnNextModal([](QWidget* files) {
                auto* names = dynamic_cast<TNameOfFileDlg*>(files);
                ASSERT_NE(names, nullptr);
                names->NazevSoub->ShowText("C:\\OBRATY.TXT");
                QTest::mouseClick(names->OKButton, Qt::LeftButton);
            });
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            // Ends a print dialog that stayed open, so that the click on the turnover button can
            // return and the checks on the file can tell what went wrong.
            if (dialog->isVisible()) dialog->done(0);
        });
        QTest::mouseClick(window->ObratyZbo, Qt::LeftButton);
    });
    const std::string text = testing::ReadFileBytes(File("OBRATY.TXT"));
    EXPECT_NE(text.find("Dodavatel dvanact: Obraty zbo"), std::string::npos) << text;
    EXPECT_NE(text.find("V." + FileVersionText()), std::string::npos)
        << "the program's version on the right: " << text;
    EXPECT_NE(
        text.find(PadRight(30, "Alfa") + PadLeft(9, "20") + PadLeft(9, "12") + PadLeft(10, "3")),
        std::string::npos)
        << text;
}

TEST_F(SuppliersAgendaTest, TheCompanyNumberSearchNeedsAllEightCharacters) {
    PutCard("01/001", 3, 2026, "A", "Pivo", 0, 0, 0);
    PutLink(12, 1001, "A", true);
    PutLink(3, 1001, "A", true);
    Start();
    OpenSuppliers([this](TDodavDialog* window) {
        ASSERT_EQ(window->ItemCount(), 2);
        window->SelectItem(0);
        EXPECT_EQ(Lines(window)[0].substr(0, 4), "  12") << "Dodavatel dvanact sorts before Novy";
        // Seven of the eight characters of supplier 3's number: a search by prefix would have
        // moved to row 1. The answer is queued first, because the click asks for the number
        // straight away.
        script_.AnswerInput(kResultOk, "3333333");
        QTest::mouseClick(window->HledejICO, Qt::LeftButton);
        EXPECT_EQ(window->CurrentIndex(), 0) << "seven characters find nothing";
        script_.AnswerInput(kResultOk, "33333333");
        QTest::mouseClick(window->HledejICO, Qt::LeftButton);
        EXPECT_EQ(window->CurrentIndex(), 1);
        ASSERT_FALSE(script_.InputBoxes().empty());
    });
}

// Site 206: a spirits producer entered among the suppliers with its product's
// volume, alcohol and EAN reaches the day's alcohol-register notification
// ("Hlášení ORO") with the day's sales to customers, field by field.
class AlcoholNotificationTest : public SuppliersAgendaTest {
public:
    // Set in the constructor so that SetUp already creates the folder and files under this name;
    // its ending makes the program site 206.
    AlcoholNotificationTest() { firm_ = "FIRMA206"; }

protected:
    // Sale lines of movement type 61 (an issued invoice) in the month's documents.
    struct SaleLine {
        int number, customer, day;
        double quantity;
        bool cancelled;
    };
    // Writes the lines straight into the working month's document file, creating it first, so the
    // notification finds sales without any invoice having been entered. It relies on the working
    // period already being set, as both the folder and the month come from it.
    static void WriteSales(const std::vector<SaleLine>& lines) {
        testing::UseMovementTypes({{61, 4}});
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        TDocumentFile file;
        file.Init(WorkingPeriod.MonthText, 0);
        for (const SaleLine& l : lines) {
            DocumentRecord r{};
            TDocumentFile::InitRecord(r);
            // A cancelled line stays a movement record with one more flag, so the notification has
            // to leave it out by that flag.
            r.flags = static_cast<std::int16_t>(kDocMovement | (l.cancelled ? kDocCancelled : 0));
            r.ordinal = 2;
            r.number = l.number;
            // Warehouse 01/001 and, below, item A: the same pair as in the producer's goods line,
            // which is how sale and product meet in the notification.
            r.warehouse = 1001;
            r.movementType = 61;
            r.firm = static_cast<std::int16_t>(l.customer);
            // Day and month in one number: the 5th of March is 503. The month is fixed at 3, the
            // fixture's working month.
            r.dayMonth = static_cast<std::int16_t>(l.day * 100 + 3);
            r.item = TextToItemKey("A", ItemKeyType());
            r.name = "Slivovice";
            r.quantity = l.quantity;
            r.unit = 1;
            r.cardLink = r.documentLink = -1;
            std::int32_t recno = -1;
            file.WriteMovementRecord(r, recno, -1, kOpNew, true);
        }
        file.Done();
    }
};

// Goes the whole way from entering the producer through the sales to the written XML, and compares
// that file as a whole, so a changed field order, line end or indentation fails as well.
TEST_F(AlcoholNotificationTest, TheProducersProductAndTheDaysSalesAreNotifiedFieldByField) {
    PutCard("01/001", 3, 2026, "A", "Slivovice", 0, 0, 0);
    Start();
    // The tax number is set after the window has started, so the menu's visibility is worked out
    // again before the item is looked for. The number appears later both in the file's name and in
    // the sender's element.
    ParamValues.firmTaxNumber = "CZ12345678";
    window_->UpdateMenuVisibility();
    // Producer 12 of item A: 700 ml of 40.5 % alcohol.
    OpenSuppliers([this](TDodavDialog* window) {
        OnDialog<TDodavatelEdit>([](TDodavatelEdit* dialog) {
            Type(dialog->Cif, "12");
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        OnDialog<TListBoxDialog>([](TListBoxDialog* goods) {
            OnDialog<TZboziDodEdit>([](TZboziDodEdit* dialog) {
                Type(dialog->Sklad, "1001");
                Type(dialog->Polozka, "A");
                Type(dialog->Objem, "700");
                Type(dialog->Procento, "40.5");
                Type(dialog->EANInp, "8594000000001");
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(goods->ListBox, Qt::Key_Insert);
            QTest::keyClick(goods->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Zbozi, Qt::LeftButton);
    });
    // On the 5th: 12 to customer 3, 1.4 to customer 7, 5 to partner 376 (never
    // notified) and a cancelled 2 to customer 3; on the 6th 4 to customer 3.
    WriteSales({{1, 3, 5, 12, false},
                {2, 7, 5, 1.4, false},
                {3, 376, 5, 5, false},
                {4, 3, 5, 2, true},
                {5, 3, 6, 4, false}});
    const std::string folder = File("ORO");
    std::filesystem::create_directories(folder);
    testing::OnNextModal([&](QWidget* modal) {
        auto* d = dynamic_cast<TOroDialog*>(modal);
        ASSERT_NE(d, nullptr) << modal->metaObject()->className();
        d->Folder->setText(QString::fromStdString(folder));
        // Picks the day to notify; the sale of 4 on the 6th must therefore stay out of customer
        // 3's count.
        d->Calendar->setSelectedDate(QDate(2026, 3, 5));
        QTest::mouseClick(d->OK, Qt::LeftButton);
    });
    QAction* item = window_->MenuAction("MHlaseniORO");
    ASSERT_TRUE(item->isVisible());
    item->trigger();
    EXPECT_EQ(BoxTexts(), "");

    std::string text = testing::ReadFileBytes(folder + "/CZL002 _2026-03-05_CZ12345678.XML");
    // The identifier and the time of creation are not fixed by the test's data, so their contents,
    // up to the next "<", are replaced by an asterisk. The tags themselves must still be there.
    for (const char* tag : {"<t:IDOznameni>", "<t:Vytvoreno>"}) {
        const auto at = text.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        const auto start = at + std::strlen(tag);
        text.replace(start, text.find('<', start) - start, "*");
    }
    // A product is identified by its five-digit warehouse, a dash and the item key padded to 15
    // characters. The product and the sales below must carry the same identifier.
    const std::string id = "01001-" + PadRight(15, ItemKeyText(TextToItemKey("A", ItemKeyType())));
    const auto sale = [&id](const std::string& count) {
        return "        <t:PohybLihu>\r\n          <t:IDVyrobku>" + id +
               "</t:IDVyrobku>\r\n          <t:Pocet>" + count +
               "</t:Pocet>\r\n        </t:PohybLihu>\r\n";
    };
    // Builds a customer's block around its sale, so the expected text below states just company
    // number, name and count.
    const auto customer = [&sale](const std::string& ic, const std::string& name,
                                  const std::string& count) {
        return "    <Polozka>\r\n      <Odberatel>\r\n        <t:IC>" + ic +
               "</t:IC>\r\n        <t:Nazev>" + name +
               "</t:Nazev>\r\n      </Odberatel>\r\n      <VolnyObeh>\r\n" + sale(count) +
               "      </VolnyObeh>\r\n    </Polozka>\r\n";
    };
    // Customer 3 has 12: neither the cancelled 2 nor the next day's 4 is added. Customer 7's 1.4
    // is notified as the whole number 1, and partner 376 has no block at all.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<CZL002 xmlns:t=\"http://www.celnisprava.cz/XMLSchema/RZL/Oznameni/Typy/1.0.0\"\r\n"
              "        xmlns=\"http://www.celnisprava.cz/XMLSchema/RZL/Oznameni/CZL002/1.0.0\">\r\n"
              "  <Hlavicka>\r\n"
              "    <t:IDOznameni>*</t:IDOznameni>\r\n"
              "    <t:Vytvoreno>*</t:Vytvoreno>\r\n"
              "    <t:OznameniZaDen>2026-03-05T00:00:00.000Z</t:OznameniZaDen>\r\n"
              "    <t:TypPodani>Radne</t:TypPodani>\r\n"
              "    <t:OdesilatelDIC>CZ12345678</t:OdesilatelDIC>\r\n"
              "  </Hlavicka>\r\n"
              "  <Vyrobky>\r\n"
              "    <t:Vyrobek>\r\n"
              "      <t:IDVyrobku>" +
                  id +
                  "</t:IDVyrobku>\r\n"
                  "      <t:Vyrobce>Dodavatel dvanact</t:Vyrobce>\r\n"
                  "      <t:Nazev>Slivovice</t:Nazev>\r\n"
                  "      <t:Objem>700</t:Objem>\r\n"
                  "      <t:EAN>8594000000001</t:EAN>\r\n"
                  "      <t:ProcentoLihu>40.5</t:ProcentoLihu>\r\n"
                  "    </t:Vyrobek>\r\n"
                  "  </Vyrobky>\r\n"
                  "  <Polozky>\r\n" +
                  customer("33333333", "Novy", "12") + customer("87654321", "Neaktivni", "1") +
                  "  </Polozky>\r\n"
                  "</CZL002>\r\n");
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Site 206, where the promotions are on the menu.
class PromotionsTest : public SuppliersAgendaTest {
public:
    // The same site as for the alcohol notification, again chosen by the ending of the firm's
    // name.
    PromotionsTest() { firm_ = "FIRMA206"; }
};

// Item A starts outside the promotions, B in number 2 and C in number 3. The window's edits are
// made on its own lists, and the results are read from the price list after it closes, so the test
// sees what was really saved. Tabs and Lists count from 0: promotion 1 is index 0.
TEST_F(PromotionsTest, PromotionsKeepDatesAnItemInOnePromotionAndAnotherStationsPrices) {
    for (const auto& [item, name] :
         {std::pair{"A", "Alfa"}, std::pair{"B", "Beta"}, std::pair{"C", "Gama"}})
        PutCard("01/001", 3, 2026, item, name, 0, 0, 0);
    // PutPromotion and PromotionOf work in the current warehouse, so it is set before the first of
    // them, and again once the main window has started.
    CurrentWarehouse = "01/001";
    const DateNum may1 = EncodeDateNum(1, 5, 2024), may31 = EncodeDateNum(31, 5, 2024);
    testing::PutPromotion("B", 2, may1, may31, 8);
    testing::PutPromotion("C", 3, may1, may31, 9);
    Start();
    CurrentWarehouse = "01/001";
    // The second process gets the firm's name, since it has its own globals and would otherwise
    // stand in the default firm. It then waits until it is told to go on.
    testing::ChildProcess station("PromotionPriceChanger", {firm_});
    testing::OnNextModal([&](QWidget* modal) {
        auto* form = dynamic_cast<TAkceForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->metaObject()->className();
        ASSERT_EQ(form->SkladList->count(), 3);
        EXPECT_EQ(form->Lists[1].Lines.size(), 1u);
        EXPECT_EQ(form->Lists[2].Start, may1);
        auto select = [form](const char* name) {
            for (int i = 0; i < form->SkladList->count(); ++i)
                if (form->SkladList->item(i)->text() == QString::fromLatin1(name))
                    form->SkladList->setCurrentRow(i);
        };
        // Clicks the middle of the tab as a user would, so the check of the dates on leaving a tab
        // gets its chance to refuse the change.
        auto clickTab = [form](int index) {
            QTest::mouseClick(form->AkceTab, Qt::LeftButton, {},
                              form->AkceTab->tabRect(index).center());
        };
        // Dates in the wrong order keep the user on the tab.
        form->DatumOd->setText(QStringLiteral("01.05.2024"));
        form->DatumDo->setText(QStringLiteral("30.04.2024"));
        clickTab(1);
        // The end, 30 April, lies before the start, 1 May, so the tab must not change. With the
        // start corrected to 1 April just below, the later clicks on tabs go through, and these
        // dates are the ones Alfa is saved with.
        EXPECT_EQ(form->CurrentTab, 0);
        ASSERT_FALSE(script_.Boxes().empty());
        EXPECT_EQ(script_.Boxes().back().text, "Je chybně zadán některý z datumů"_win);
        form->DatumOd->setText(QStringLiteral("01.04.2024"));

        // An item of promotion 3 cannot join promotion 1, one of promotion 2 not promotion 4.
        select("Gama");
        form->PresunBtnClick();
        EXPECT_EQ(script_.Boxes().back().text, "Položka existuje v druhé akci !!!"_win);
        EXPECT_TRUE(form->Lists[0].Lines.empty());
        clickTab(3);
        ASSERT_EQ(form->CurrentTab, 3);
        select("Beta");
        form->PresunBtnClick();
        EXPECT_TRUE(form->Lists[3].Lines.empty());
        EXPECT_EQ(script_.Boxes().back().text, "Položka existuje v druhé akci !!!"_win);

        // Alfa into promotion 1 at 12.50, a decimal point read as a comma.
        clickTab(0);
        ASSERT_EQ(form->CurrentTab, 0);
        select("Alfa");
        // One answer for two clicks: the first asks for the price and adds Alfa, and the second
        // must neither add it again nor need another price.
        script_.AnswerInput(kResultOk, "12.50");
        form->PresunBtnClick();
        form->PresunBtnClick();
        ASSERT_EQ(form->Lists[0].Lines.size(), 1u) << "once only";
        EXPECT_EQ(script_.InputBoxes().back().caption, "Prodejní cena pro akci"_win);

        // Gama leaves promotion 3 keeping its price and dates.
        clickTab(2);
        // Gama is the only line of promotion 3, so row 0 is enough to pick it.
        form->AkceList->setCurrentRow(0);
        QTest::mouseClick(form->ZrusPolozku, Qt::LeftButton);
        EXPECT_TRUE(form->Lists[2].Lines.empty());

        // Another station changes Alfa's price A before the window closes.
        station.WriteLine("go");
        // Waiting for the reply makes sure the other station's price is on file before the window
        // closes and saves. The window has held its lists since before that change, so writing
        // back prices read earlier would bring the old price A back.
        EXPECT_EQ(station.ReadLine(), "changed");
        clickTab(0);
        QTest::mouseClick(form->Konec, Qt::LeftButton);
    });
    QAction* item = window_->MenuAction("MPolozkyAkce");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(station.Wait(), 0);

    const testing::PromotionState alfa = testing::PromotionOf("A");
    EXPECT_EQ(alfa.number, 1);
    EXPECT_EQ(alfa.start, EncodeDateNum(1, 4, 2024));
    // The end date was refused only together with the wrong start; the text of 30.04.2024 was left
    // in the field and is saved here.
    EXPECT_EQ(alfa.end, EncodeDateNum(30, 4, 2024));
    // The promotion's price goes into price D, while the other station changed price A of the same
    // item. Both changes have to be there at the end.
    EXPECT_EQ(alfa.priceD, 12.5);
    EXPECT_EQ(alfa.priceA, 100) << "the other station's price survives";
    const testing::PromotionState gama = testing::PromotionOf("C");
    // Leaving a promotion clears the number alone. Price 9 and the dates in May remain in the
    // record.
    EXPECT_EQ(gama.number, 0);
    EXPECT_EQ(gama.start, may1);
    EXPECT_EQ(gama.end, may31);
    EXPECT_EQ(gama.priceD, 9);
    // The refused move into promotion 4 must not have touched Beta.
    EXPECT_EQ(testing::PromotionOf("B").number, 2);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Site 706, where "Ceník do Excel" is on the menu.
class PriceListExcelTest : public SuppliersAgendaTest {
public:
    // Makes the program site 706, whose menu has the item this test triggers.
    PriceListExcelTest() { firm_ = "FIRMA706"; }
};

// The workbook as openpyxl reads it, one fact a line.
std::string WorkbookFacts(const std::string& path) {
    // Prints what the test compares, so a difference shows up as a changed line. A frame is four
    // characters a cell in the order top, bottom, left, right, with T for a thick edge and a dash
    // for anything else. Prices go through repr, so a price stored as text would show its quotes.
    // Column widths are cut to whole numbers.
    const std::string script = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print('sheets', ','.join(wb.sheetnames))
o = wb['Obsah']
a6 = o['A6']
print('A6', a6.value, a6.font.name, int(a6.font.sz), a6.font.b, a6.font.u)
print('A7', repr(o['A7'].value), o['A7'].font.name, int(o['A7'].font.sz))
print('A8', repr(o['A8'].value))
print('fillA', ','.join(o['A%d' % r].fill.fgColor.rgb for r in (6, 7, 8)))
print('frameA', ''.join('%s%s%s%s' % tuple('T' if s == 'thick' else '-' for s in (c.border.top.style, c.border.bottom.style, c.border.left.style, c.border.right.style)) for c in (o['A6'], o['A7'], o['A8'])))
print('widthA', int(o.column_dimensions['A'].width))
for name in wb.sheetnames[1:]:
    s = wb[name]
    print('sheet', name, 'widths', ','.join(str(int(s.column_dimensions[c].width)) for c in 'ABCD'))
    print('head', '|'.join(s.cell(1, c).value for c in range(1, 5)), s['A1'].font.b, s['A1'].fill.fgColor.rgb)
    print('frame1', ''.join('%s%s%s%s' % tuple('T' if x == 'thick' else '-' for x in (c.border.top.style, c.border.bottom.style, c.border.left.style, c.border.right.style)) for c in s[1]))
    for r in range(2, s.max_row + 1):
        a, b, c, d = (s.cell(r, k) for k in range(1, 5))
        if a.value is None: continue
        print('row', a.value, b.value, c.value, repr(d.value), d.number_format, a.alignment.horizontal, c.alignment.horizontal, d.alignment.horizontal)
)";
    return testing::ProgramOutput({"/usr/bin/python3", "-c", script, path});
}

// Checks the same workbook twice, by its formatting through openpyxl and by its contents through a
// spreadsheet program, and then the entries written back to the ini file.
TEST_F(PriceListExcelTest, TheWorkbookHoldsTheContentsAndASheetPerEntry) {
    // Appended to the file SetUp wrote, so its menu section stays. The entries are numbered 5 and
    // 2 and must be taken in the order they stand. The first title has a comma of its own after
    // the two that separate the codes, and the second range runs backwards, 300 to 200, so no item
    // falls into it.
    std::ofstream(File(firm_ + "/KAVLEN.INI"), std::ios::binary | std::ios::app)
        << "[CenikExcel]\r\nSesit5=100,199," << std::string("Nápoje, pivo"_kam)
        << "\r\nSesit2=300,200,Prazdny\r\n";
    PutCard("01/001", 3, 2026, "100", "Žluťoučký kůň"_kam, 0, 0, 0);
    PutCard("01/001", 3, 2026, "150", "Beta", 0, 0, 0);
    // Outside both ranges, so 250 must appear on neither sheet. Of the others, 150 gets no price
    // and is expected with 0.
    PutCard("01/001", 3, 2026, "250", "Mimo", 0, 0, 0);
    CurrentWarehouse = "01/001";
    testing::PutPromotion("100", 0, 0, 0, 0);  // prices 1, 2, 3, 0, 5: price A 1
    Start();
    CurrentWarehouse = "01/001";
    const std::string path = File("cenik.xlsx");
    // Stands in for the dialog that asks where to save and returns the test's path at once. The
    // lambda refers to the local `path`, so it has to be taken out again before the test ends.
    SaveFileDialogCalls.dialog = [&path](std::string_view, std::string_view, std::string_view) {
        return std::optional(path);
    };
    testing::OnNextModal([this](QWidget* modal) {
        auto* window = dynamic_cast<TSesityCeniExLBD*>(modal);
        ASSERT_NE(window, nullptr) << modal->metaObject()->className();
        const auto lines = Lines(window);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0],
                  "  1    100              199           " + std::string("Nápoje, pivo"_win));
        // The conversion runs inside the click, and Escape then closes the window so that the menu
        // trigger below returns.
        QTest::mouseClick(window->Prevod, Qt::LeftButton);
        QTest::keyClick(window->ListBox, Qt::Key_Escape);
    });
    QAction* item = window_->MenuAction("CenikExcel");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    item->trigger();
    QApplication::processEvents();
    SaveFileDialogCalls.dialog = nullptr;
    EXPECT_TRUE(script_.Boxes().empty()) << BoxTexts();

    const std::string facts = WorkbookFacts(path);
    // The heading row is framed as one box: top and bottom on the four cells, left only on the
    // first, right only on the last. Sheet 2, from the backwards range, has its headings and no
    // rows.
    const std::string expected =
        "sheets Obsah,1,2\n"
        "A6 Obsah listů Arial 14 True single\n"
        "A7 ' 1 - Nápoje, pivo' Arial 14\n"
        "A8 ' 2 - Prazdny'\n"
        "fillA FF78D7FA,FF78D7FA,FF78D7FA\n"
        "frameA T-TT--TT-TTT\n"  // top and sides of A6, sides of A7, bottom and sides of A8
        "widthA 100\n"
        "sheet 1 widths 12,30,15,15\n"
        "head Kód položky|Název položky|Měrná jednotka|Cena/jedn. True FF78D7FA\n"
        "frame1 TTT-TT--TT--TT-T\n"
        "row 100 Žluťoučký kůň komplet 1 #,##0.00 left center right\n"
        "row 150 Beta komplet 0 #,##0.00 left center right\n"
        "sheet 2 widths 12,30,15,15\n"
        "head Kód položky|Název položky|Měrná jednotka|Cena/jedn. True FF78D7FA\n"
        "frame1 TTT-TT--TT--TT-T\n";
    EXPECT_EQ(facts, expected);

    // A spreadsheet reads the same cells: LibreOffice writes every sheet as CSV.
    const std::string out = File("csv");
    // Starts at -1, so a run that never sets it cannot pass for a success.
    int exitCode = -1;
    // The profile lies in the test's own folder, so the conversion does not depend on the user's
    // settings or on an instance already running. Each sheet becomes a file of its own, named
    // after the workbook and the sheet.
    testing::ProgramOutput(
        {"/usr/bin/soffice", "--headless", "-env:UserInstallation=file://" + File("lo-profile"),
         "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
         "--outdir", out, path},
        &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Five empty lines stand for rows 1 to 5, as the contents begin in A6. The first title is
    // quoted because of its comma, and the space before the sheet's number is kept.
    EXPECT_EQ(testing::ReadFileBytes(out + "/cenik-Obsah.csv"),
              "\n\n\n\n\nObsah listů\n\" 1 - Nápoje, pivo\"\n 2 - Prazdny\n");
    EXPECT_EQ(
        testing::ReadFileBytes(out + "/cenik-1.csv"),
        "Kód položky,Název položky,Měrná jednotka,Cena/jedn.\n100,Žluťoučký kůň,komplet,1\n150,Beta,komplet,0\n");
    EXPECT_EQ(testing::ReadFileBytes(out + "/cenik-2.csv"),
              "Kód položky,Název položky,Měrná jednotka,Cena/jedn.\n");

    // The section is written back renumbered, the title's comma kept.
    const auto entries = ReadIniEntries(ProgramIniFileName(), "CenikExcel");
    // Sesit5 has become SESIT1 and Sesit2 has kept its number as SESIT2: the numbers follow the
    // order in the list, and no old key is left behind.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "SESIT1");
    EXPECT_EQ(entries[0].second, "100,199," + std::string("Nápoje, pivo"_kam));
    EXPECT_EQ(entries[1].first, "SESIT2");
}

}  // namespace
}  // namespace kavlen
