// The movement-type and number-series editors and the origin-balance
// rebuild, opened the way a user opens them: the menu item through the real
// main window's dispatcher, the windows driven with keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_series.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/shell_test_fixture.h"
#include "stock/documents/document_series.h"
#include "testing/child_process.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/movement_type_dialog.h"
#include "windows/codelists/number_series_dialogs.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {
namespace {

// Builds a record with just code and name set, to be written as raw bytes into a file before the
// program starts; all other fields keep their defaults.
MovementTypeRecord Type(int code, std::string_view name) {
    MovementTypeRecord r;
    r.code = static_cast<std::uint16_t>(code);
    r.name.Assign(name, true);
    return r;
}

// Windows nest here: the step that opens a window returns only after it has closed, so whatever
// drives it is registered beforehand. Open arms a handler for the list window, and inside that
// handler Edit arms another for the dialog on top. Statements after Open therefore see the files
// as the closed window left them.
class CodeListEditorTest : public testing::CodeListShellTest {
protected:
    void Start() { StartMainWindow(); }
    // The handler takes over `act` by value. An ASSERT in it leaves only the handler, not the
    // test, and Esc is sent only if `act` has not already closed the list, so an action may close
    // the window itself.
    void Open(const char* item, std::function<void(TListBoxDialog*)> act) {
        testing::OnNextModal([act = std::move(act)](QWidget* modal) {
            auto* window = dynamic_cast<TListBoxDialog*>(modal);
            ASSERT_NE(window, nullptr);
            modal->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            act(window);
            if (window->isVisible()) QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction(item)->trigger();
        QApplication::processEvents();
    }
    // Opens the line's edit dialog (or a new one with line -1) and runs `act` in it.
    template <class D>
    void Edit(TListBoxDialog* window, int line, std::function<void(D*)> act) {
        // Registered before the key press, because the press itself brings the dialog up and comes
        // back after it is gone.
        testing::OnNextModalOf<D>(std::move(act));
        if (line < 0) {
            QTest::keyClick(window->ListBox, Qt::Key_Insert);
        } else {
            window->SelectItem(line);
            QTest::keyClick(window->ListBox, Qt::Key_Return);
        }
        QApplication::processEvents();
    }
    // The script keeps its boxes for the whole test, so the result is cumulative: an expectation
    // has to list the earlier boxes too, in the order they appeared.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : script_.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

// Only 25 and 26 are seeded; the lines for 99, 82 and 88 opened further down are supplied by the
// program. Refused codes are followed by Esc, so the file check at the end expects the seeded pair
// unchanged in number.
TEST_F(CodeListEditorTest,
       MovementTypeCodesAreCheckedOnEditAndOnNewTypesAndBuiltInTypesOpenOnlyTheirFields) {
    std::string file;
    for (const MovementTypeRecord& r : {Type(25, "Prijem A"), Type(26, "Prijem B")})
        file.append(reinterpret_cast<const char*>(&r), sizeof r);
    testing::WriteFileBytes(File("FIRMA/KVC01.DAT"), file);
    Start();
    Open("DruhyPohybu", [this](TListBoxDialog* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Aktualizace seznamu DP"));
        // Two refusals in one dialog: 26 belongs to the other seeded record, while 45 is in
        // neither record and is turned down as reserved. Focus staying in the field shows that the
        // dialog does not let the user move on with a bad code.
        Edit<TEditDP>(window, testing::LineStartingWith(window, "25"), [](TEditDP* d) {
            testing::TypeInto(d->InpStr1, "26");
            testing::TypeInto(d->InpStr1, "45");
            EXPECT_EQ(QApplication::focusWidget(), d->InpStr1) << "the code must be corrected";
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The same duplicate check has to work for a new type, where there is no edited line to
        // compare with. It adds the third box of the list expected below.
        Edit<TEditDP>(window, -1, [](TEditDP* d) {
            testing::TypeInto(d->InpStr1, "26");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Pohyb již existuje!"_win,
                                                        "Rezervovaný druh pohybu!"_win,
                                                        "Pohyb již existuje!"_win}));
        // The three built-in types unlock different amounts: 99 none of the fields checked, 82 the
        // first group of check boxes, 88 that group's first box and the second radio group.
        Edit<TEditDP>(window, testing::LineStartingWith(window, "99"), [](TEditDP* d) {
            EXPECT_FALSE(d->InpStr1->isEnabled());
            EXPECT_FALSE(d->InpStr2->isEnabled());
            for (QCheckBox* box : d->CheckBoxes1->Boxes()) EXPECT_FALSE(box->isEnabled());
            for (QCheckBox* box : d->CheckBoxes2->Boxes()) EXPECT_FALSE(box->isEnabled());
            EXPECT_FALSE(d->RadioButtons1->isEnabled());
            EXPECT_FALSE(d->RadioButtons2->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Edit<TEditDP>(window, testing::LineStartingWith(window, "82"), [](TEditDP* d) {
            for (QCheckBox* box : d->CheckBoxes1->Boxes()) EXPECT_TRUE(box->isEnabled());
            for (QCheckBox* box : d->CheckBoxes2->Boxes()) EXPECT_FALSE(box->isEnabled());
            EXPECT_FALSE(d->RadioButtons2->isEnabled());
            EXPECT_FALSE(d->InpStr2->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Edit<TEditDP>(window, testing::LineStartingWith(window, "88"), [](TEditDP* d) {
            EXPECT_TRUE(d->CheckBoxes1->Boxes()[0]->isEnabled());
            EXPECT_TRUE(d->RadioButtons2->isEnabled());
            EXPECT_FALSE(d->RadioButtons1->isEnabled());
            // This choice is what the stored word shows later: the type's characteristic 5 gains
            // the bit 0x80, giving 0x85. OK instead of Esc, so this is the one edit in the test
            // that reaches the file.
            d->RadioButtons2->Button(1)->click();
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
    });
    // KVC01.DAT: 39-byte records, code at 0, characteristic word at 37.
    const std::string stored = testing::ReadFileBytes(File("FIRMA/KVC01.DAT"));
    // Must stop the test on failure: the loop reads up to byte 38 of each record and would run
    // past the end on an incomplete last one.
    ASSERT_EQ(stored.size() % 39, 0u);
    int codes25or26 = 0;
    bool found88 = false;
    for (std::size_t at = 0; at < stored.size(); at += 39) {
        // Low byte first: 88 is stored as 0x58 0x00. The casts to unsigned matter where char is
        // signed, as a byte of 0x80 or more would otherwise turn negative; 0x85 would read as
        // -123.
        const auto code =
            static_cast<std::uint8_t>(stored[at]) | static_cast<std::uint8_t>(stored[at + 1]) << 8;
        if (code == 25 || code == 26) ++codes25or26;
        if (code == 88) {
            found88 = true;
            EXPECT_EQ(static_cast<std::uint8_t>(stored[at + 37]), 0x85)
                << "cash sale with prices including VAT";
            EXPECT_EQ(stored[at + 38], 0);
        }
    }
    // A saved duplicate 26 would make this 3, and a 25 changed to 45 would make it 1.
    EXPECT_EQ(codes25or26, 2) << "no type written twice";
    // Without this the test would pass when no record for 88 was written, since the checks in the
    // loop would not run.
    EXPECT_TRUE(found88);
}

TEST_F(CodeListEditorTest,
       DocumentSeriesDialogChecksTheRangeAndTheWindowStoresTheCurrentMonthSwitch) {
    std::filesystem::create_directories(File("FIRMA/DATA.R26"));
    Start();
    LoadMovementTypes();
    // The desk field is enabled by this characteristic, so the dialog steps below mean nothing if
    // 88 has another one; hence ASSERT.
    ASSERT_EQ(SeznamDP->CharacteristicOf(88), 5) << "a cash-sale type";
    Open("CislovaniDokladu", [this](TListBoxDialog* list) {
        auto* window = dynamic_cast<TCisRadyDlg*>(list);
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->Nabidka->isVisible());
        EXPECT_TRUE(window->Nastaveni->isVisible());
        Edit<TCisRadaEdi>(window, -1, [](TCisRadaEdi* d) {
            EXPECT_FALSE(d->Pokladna->isEnabled());
            testing::TypeInto(d->Druh, "88");
            EXPECT_TRUE(d->Pokladna->isEnabled())
                << "a cash-sale type asks for the desk of a new series";
            // The pick list's note names the type.
            ASSERT_NE(d->Druh->LookupNote(), nullptr);
            const QString name = ScreenToQString(FileToScreen(SeznamDP->NameOf(88))).trimmed();
            // Needed for the next check to mean anything, because a QString contains the empty
            // string whatever its text.
            EXPECT_FALSE(name.isEmpty());
            EXPECT_TRUE(d->Druh->LookupNote()->text().contains(name))
                << d->Druh->LookupNote()->text().toStdString();
            testing::TypeInto(d->Pokladna, "1");
            testing::TypeInto(d->Od, "1");
            testing::TypeInto(d->Do, "100");
            // With the range 1 to 100, a last number of 100 is refused although it equals the
            // upper end, and focus stays. The 0 typed next, one below the lower end, is accepted
            // without a message.
            testing::TypeInto(d->Posledni, "100");
            EXPECT_EQ(QApplication::focusWidget(), d->Posledni);
            testing::TypeInto(d->Posledni, "0");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        // Exactly one box: it belongs to the 100, so neither the 0 nor OK raised another.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                                  "Poslední číslo dokladu musí ležet uvnitř intervalu"_win});
        EXPECT_EQ(window->ItemCount(), 1);
        Edit<TCisRadaEdi>(window, 0, [](TCisRadaEdi* d) {
            EXPECT_FALSE(d->Druh->isEnabled()) << "an existing series keeps its type";
            EXPECT_FALSE(d->Pokladna->isEnabled());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // Only ticked here; the parameter file is read after Open has returned, when the window is
        // closed and has stored it.
        window->AktualniObdobi->setChecked(true);
    });
    EXPECT_EQ(static_cast<std::uint8_t>(testing::ReadFileBytes(File("FIRMA/KS3PAR.000"))[446]), 1);
    const std::string series = testing::ReadFileBytes(HostPath(SeriesFileName()));
    // One record and nothing else, which also keeps the memcpy below within the bytes read.
    ASSERT_EQ(series.size(), sizeof(DocumentSeriesRecord));
    DocumentSeriesRecord r;
    std::memcpy(&r, series.data(), sizeof r);
    const std::vector<int> fields{r.movementType, r.cashDesk, r.first, r.last, r.lastUsed};
    EXPECT_EQ(fields, (std::vector<int>{88, 1, 1, 100, 0}));
}

// Another station raises an invoice series.
KAVLEN_TEST_CHILD(RaiseInvoiceSeries) {
    // A child process shares no memory with the test, so it sets the data directory and period
    // itself; they have to lead to the same series file the parent uses. Arguments are the
    // movement type and the number to raise to.
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2026);
    testing::TellParent(
        RaiseInvoiceNumber(std::stoi(args.at(0)), std::stoi(args.at(1))) ? "raised" : "failed");
    return 0;
}

TEST_F(CodeListEditorTest, InvoiceSeriesEditsApplyToTheFileAsItStandsAtOK) {
    std::filesystem::create_directories(File("FIRMA/DATA.R26"));
    Start();
    LoadMovementTypes();
    std::vector<int> invoiceTypes;
    for (std::int32_t i = 0; i < SeznamDP->Count(); ++i)
        if (SeznamDP->CharacteristicOf(SeznamDP->Entry(i)->code) == 4)
            invoiceTypes.push_back(SeznamDP->Entry(i)->code);
    ASSERT_FALSE(invoiceTypes.empty());
    // Gives a second type that differs from the first and stays within 1 to 99: 84 gives 85, and
    // 99 wraps to 1.
    const int edited = invoiceTypes[0], other = edited % 99 + 1;
    {
        // The block ends this object before the window opens, so the window works from the file.
        // Each type gets its own range: type 84 would have 84001 to 84999, with 84001 as the last
        // given.
        TCislaFaktur series;
        for (int type : {edited, other}) {
            InvoiceSeriesRecord r{};
            r.movementType = static_cast<std::uint8_t>(type);
            r.first = type * 1000 + 1;
            r.last = type * 1000 + 999;
            r.lastGiven = type * 1000 + 1;
            ASSERT_TRUE(series.TakeIn(r, -1));
        }
    }
    Open("CislovaniFaktur", [&](TListBoxDialog* window) {
        EXPECT_EQ(window->ItemCount(), 2);
        // Another station raises its series while the window is open.
        testing::ChildProcess station("RaiseInvoiceSeries",
                                      {std::to_string(other), std::to_string(other * 1000 + 40)});
        // Waiting for the line puts the raise in the file before the edit starts, while the window
        // still holds the list it loaded earlier.
        EXPECT_EQ(station.ReadLine(), "raised");
        EXPECT_EQ(station.Wait(), 0);
        Edit<TCisRadaFEdi>(window, 0, [](TCisRadaFEdi* d) {
            testing::TypeInto(d->Nazev, "Velkoobchod");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        EXPECT_EQ(window->ItemCount(), 2);
    });
    TCislaFaktur series;
    ASSERT_EQ(series.Items.size(), 2u);
    // rfind with position 0 tests for a prefix, so whatever follows the name in the field is
    // ignored.
    EXPECT_EQ(series.Items[static_cast<std::size_t>(series.IndexOfType(edited))].name.rfind(
                  "Velkoobchod", 0),
              0u);
    // The window was opened when this number ended in 001. Had OK written back the window's whole
    // list, that old value would be here instead of 040.
    EXPECT_EQ(series.Items[static_cast<std::size_t>(series.IndexOfType(other))].lastGiven,
              other * 1000 + 40)
        << "the other station's raise is kept";
}

// Another station: holds the semaphore file until told to end.
KAVLEN_TEST_CHILD(OtherStation) {
    // Reports only after the semaphore file is open, so once the parent has read the line, the
    // program is certain to find another station present.
    DataDirectory = "F:\\FIRMA";
    OpenSemaphoreFile();
    testing::TellParent("running");
    testing::WaitForParent();
    CloseSemaphoreFile();
    return 0;
}

TEST_F(CodeListEditorTest, OriginFilesAreRebuiltFromTheMenuOnlyWhenAlone) {
    std::filesystem::create_directories(File("FIRMA/DATA.R26"));
    Start();
    GlobalSettings.intrastatRecords = true;
    // The setting was changed after the main window started, so the menu has to be brought up to
    // date before its item is used.
    window_->UpdateMenuVisibility();
    const std::string code = WarehouseCodeAt(1);
    OpenOriginFile(code, 3, 26);
    // Keys go in out of order on purpose for the ordering checks below. The second posting to 100
    // joins its existing record, so four postings leave three records.
    for (const char* item : {"300", "100", "200"})
        PostCurrentOrigin(ItemKeyFromText(item), 7, 20, 5);
    PostCurrentOrigin(ItemKeyFromText("100"), 7, 60, 2);
    CloseOriginFile();
    const std::string name = HostPath(KviFileName(code, "03", "26"));
    // Opens the file anew on each call and copies whole records as bytes, in the order the file
    // walks them, so comparing two results covers both content and order. If First reports an
    // error the result is empty, which the size check below catches.
    const auto records = [] {
        TOriginBalanceFile file;
        file.ResetSE(KviFileName(WarehouseCodeAt(1), "03", "26"), file.Header);
        std::vector<std::string> out;
        OriginBalanceRecord r;
        if (!file.First())
            while (!file.Eof()) {
                file.ReadSE(&r);
                out.emplace_back(reinterpret_cast<const char*>(&r), sizeof r);
            }
        file.CloseIS();
        return out;
    };
    const std::vector<std::string> before = records();
    ASSERT_EQ(before.size(), 3u);
    const std::string bytesBefore = testing::ReadFileBytes(name);
    {
        testing::ChildProcess other("OtherStation");
        ASSERT_EQ(other.ReadLine(), "running");
        window_->MenuAction("KartySP")->trigger();
        QApplication::processEvents();
        ASSERT_EQ(script_.Boxes().size(), 1u);
        // The two parts of the message are looked for separately, so what stands between them is
        // not tested.
        EXPECT_NE(script_.Boxes()[0].text.find("Nemohu provést,"_win.str()), std::string::npos);
        EXPECT_NE(script_.Boxes()[0].text.find("nejsem v síti sám!"_win.str()), std::string::npos);
        EXPECT_EQ(testing::ReadFileBytes(name), bytesBefore) << "refused: the file untouched";
        // The other station must have ended before the second attempt, or that one would be
        // refused as well.
        other.WriteLine("quit");
        EXPECT_EQ(other.Wait(), 0);
    }
    window_->MenuAction("KartySP")->trigger();
    QApplication::processEvents();
    // The box counted is still the one from the refused attempt.
    EXPECT_EQ(script_.Boxes().size(), 1u) << "alone: no message";
    EXPECT_EQ(records(), before) << "the same records in key order";
    TOriginBalanceFile rebuilt;
    rebuilt.ResetSE(KviFileName(code, "03", "26"), rebuilt.Header);
    // Equal records say nothing about how they lie in the file; the header's count does, and 3
    // covers all of them.
    EXPECT_EQ(rebuilt.HeaderWords().SortedCount, 3) << "rebuilt: every record in the ordered part";
    rebuilt.CloseIS();
}

}  // namespace
}  // namespace kavlen
