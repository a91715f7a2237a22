// The invoice agenda reached through the main window, as a user reaches it.

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include <fstream>
#include "base/files/program_values.h"
#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/core_test_fixture.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "partners/partner_calls.h"
#include "partners/partner_record.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/print_blocks/printed_item_table.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/sales/invoices/invoice_item_editor.h"

namespace kavlen {

// The stock-card layer's (its header clashes with the main window's entry
// names here).
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);

namespace {

// Another station reserving an invoice number of March 2026.
KAVLEN_TEST_CHILD(ReserveInvoiceNumber) {
    // A child process shares no globals with the test that starts it, so the data directory, the
    // user letter and the period are set here before the invoice list is created. The arguments
    // are the number to reserve and the user letter.
    DataDirectory = "F:\\FIRMA";
    UserLetter = args.at(1);
    testing::SetPeriod(3, 2026);
    CreateInvoiceList("03");
    const bool reserved = InvoiceList->ReserveNumber(std::stoi(args.at(0)), 7, "03");
    FreeCurrentInvoiceList();
    // The answer goes to the parent as one line of text, which it reads before waiting for the
    // exit code; a refused number is an answer too, so the exit code is 0 either way.
    testing::TellParent(reserved ? "reserved" : "taken");
    return 0;
}

// Runs `act` on the next modal window other than `current`.
void OnModalAbove(QWidget* current, std::function<void(QWidget*)> act) {
    // The function keeps a shared pointer to itself, so it stays alive between timer shots after
    // OnModalAbove has returned. Each shot runs a copy of it, and the shared original is what gets
    // handed to the next timer.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll, current]() mutable {
        // While `current` is still the topmost modal window the poll goes on, so it can be armed
        // before the key that opens the next window. It has no time limit of its own.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal != current && modal->isVisible()) {
            // `act` is moved to the stack, then the shared function is emptied, which breaks its
            // pointer to itself and lets it be freed. Both happen before the call, because `act`
            // may run nested event loops and arm further polls.
            auto run = std::move(act);
            *poll = nullptr;
            run(modal);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    // Nothing is looked at yet: the first look comes from the event loop. The caller can thus arm
    // the poll and then send the key or command that blocks in the new window.
    QTimer::singleShot(0, *poll);
}

// F2 on the invoice list opens the current invoice's items, Insert there a
// new item: `act` gets the item dialog; the item list closes after it.
void OnNewItem(TDialogFAK* invoices, std::function<void(QWidget*)> act) {
    // The polls are nested by window: the outer one waits for something above the invoice list,
    // the inner one for something above the item list. Passing `items` as the current window keeps
    // the inner one from taking the item list for the item dialog.
    OnModalAbove(invoices, [act = std::move(act)](QWidget* items) {
        OnModalAbove(items, act);
        if (auto* itemList = qobject_cast<TListBoxDialog*>(items)) {
            // The inner poll is already armed when Insert is sent. Escape follows once the Insert
            // has been dealt with, and closing the item list lets the F2 below return.
            QTest::keyClick(itemList->ListBox, Qt::Key_Insert);
            QTest::keyClick(itemList->ListBox, Qt::Key_Escape);
        }
    });
    QTest::keyClick(invoices->ListBox, Qt::Key_F2);
}

// Common ground of the agenda tests: a firm written to disk, and helpers to create the month's
// files and to store or read back an invoice without the windows. The tests start the main window
// first and call WriteMonthFiles after it, since the paths come from WorkingPeriod.
class InvoiceAgendaTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        // The invoice list and the month's document file are globals that a test may leave open,
        // so they are let go before the base fixture takes down its own part.
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // The month's document and invoice files.
    static void WriteMonthFiles() {
        // The year's directory has to exist before the files of the month can be created in it.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        f.Done();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateStockCardFile(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // A new invoice of customer 7 in March, stored with the total.
    static InvoiceHeaderRecord StoreNewInvoice(double total) {
        // The month is fixed to March here, whereas StoredHeader takes it from WorkingPeriod, so
        // the two meet in the same file only while the working period is March.
        CreateInvoiceList("03");
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.partner = 7;
        // SetNew has filled the header by now, and the number it left there is the one reserved.
        // The customer is set after SetNew, so nothing SetNew proposes can depend on him.
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, 7, "03"));
        h.total = total;
        // The second argument is true for a header stored for the first time; the tests that
        // change a stored invoice pass false.
        InvoiceList->Store(h, true);
        InvoiceList->UnlockInvoice(h.number);
        return h;
    }
    static InvoiceHeaderRecord StoredHeader(std::int32_t number) {
        // An invoice list that is already there is reused. Only when none exists is one created
        // for the working month, so this works both while the agenda is open and after the list
        // has been freed.
        if (!InvoiceList) CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        return h;
    }
};

// The month has no invoices, so the new header is expected to hold number 1. While its editor is
// open, a child process reserves 1 as another station would, and OK must then be refused with a
// message and the editor left open.
TEST_F(InvoiceAgendaTest, ANumberAnotherStationReservedMeanwhileKeepsTheHeaderEditorOpen) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    MessageBoxScript script;
    bool editorShown = false, stayedOpen = false;
    testing::OnNextModal([&](QWidget* list) {
        ASSERT_NE(qobject_cast<TDialogFAK*>(list), nullptr);
        OnModalAbove(list, [&](QWidget* modal) {
            auto* editor = qobject_cast<TEditFAK*>(modal);
            ASSERT_NE(editor, nullptr);
            editorShown = true;
            // The child is run to its end, its reservation confirmed, before OK is clicked;
            // otherwise the click could come before the reservation.
            testing::ChildProcess other("ReserveInvoiceNumber", {"1", UserLetter});
            EXPECT_EQ(other.ReadLine(), "reserved");
            EXPECT_EQ(other.Wait(), 0);
            // The answer has to be queued before the click, because the message box comes up
            // within it and would hold up the test.
            script.Answer(kResultOk);
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            // Visibility is noted before the reject below, which closes the editor in any case so
            // that the list and then the menu action can return.
            stayedOpen = editor->isVisible();
            editor->reject();
        });
        QTest::keyClick(static_cast<TDialogFAK*>(list)->ListBox, Qt::Key_Insert);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    // Both flags start as false and are checked after the menu action has returned. An assertion
    // inside a callback leaves just that callback, so these checks also catch an editor that did
    // not come up.
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text, "Faktura s tímto číslem již existuje!"_win.str());
}

TEST_F(InvoiceAgendaTest, EnterEditsTheHeaderAndOkRecalculatesTheInvoiceWhileCancelDoesNot) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    const std::int32_t number =
        StoreNewInvoice(999.0).number;  // a total its (no) items do not make

    // Cancel has to go first: it must leave the total of 999 as stored, and OK then replaces it
    // with 0, the sum of no items. In the other order the 999 would be gone before Cancel was
    // tried.
    for (const bool ok : {false, true}) {
        testing::OnNextModal([&](QWidget* list) {
            OnModalAbove(list, [&](QWidget* modal) {
                auto* editor = qobject_cast<TEditFAK*>(modal);
                ASSERT_NE(editor, nullptr);
                if (ok)
                    QTest::mouseClick(editor->OKButton, Qt::LeftButton);
                else
                    QTest::keyClick(editor, Qt::Key_Escape);
            });
            QTest::keyClick(static_cast<TDialogFAK*>(list)->ListBox, Qt::Key_Return);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        EXPECT_DOUBLE_EQ(StoredHeader(number).total.ToDouble(), ok ? 0.0 : 999.0)
            << (ok ? "OK" : "Cancel");
        EXPECT_EQ(StoredHeader(number).flags & kInvInUse, 0) << "the in-use mark is cleared";
    }
}

// The invoice header of a new invoice and a new item of a stored one (F2,
// Insert) walked with Enter to OK, then with the mouse, field by field.
TEST_F(InvoiceAgendaTest, TheHeaderAndItemDialogsAreWalkedWithEnterAndWithTheMouse) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    StoreNewInvoice(0);
    // The stored invoice belongs to customer 7 and the header walk types 7 as well, so the partner
    // file gets a record under that number.
    testing::WriteOnePartner({{"CIF", "7"}, {"ZNAZ", "Odberatel a.s."}}, File("VJ"));
    MessageBoxScript script;
    // Each text starts as a fault and is replaced by the result of the walk, which is empty when
    // all went well. A dialog that does not open therefore fails the test.
    std::string headerFault = "no header", itemFault = "no item";
    std::vector<int> headerFields, itemFields;
    auto walk = [](QWidget* modal, const std::map<int, std::string>& typed,
                   std::vector<int>& fields) {
        auto* dialog = dynamic_cast<TDialogSet*>(modal);
        if (!dialog) return std::string("a ") + modal->metaObject()->className();
        // Key presses and focus changes need an active window, so the walk starts after
        // activation, with at most 5 seconds allowed for it.
        modal->activateWindow();
        (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 5000);
        std::string fault = testing::WalkWithEnterAndTheMouse(*dialog, typed, &fields);
        // Nothing of it cut off either.
        for (const std::string& cut : LayoutFaults(dialog)) fault += "; " + cut;
        // The dialog is closed whatever the walk found, so that the key press that opened it can
        // return and the test go on to the next one.
        dialog->reject();
        return fault;
    };
    testing::OnNextModal([&](QWidget* list) {
        auto* invoices = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(invoices, nullptr);
        OnModalAbove(list, [&](QWidget* modal) {
            headerFault = walk(modal, {{3, "7"}, {4, "311000"}}, headerFields);
        });
        // The poll for the header is armed above, and Insert returns after the header has closed.
        // The list is then made active again, as the F2 sent by OnNewItem goes to it.
        QTest::keyClick(invoices->ListBox, Qt::Key_Insert);
        invoices->activateWindow();
        (void)QTest::qWaitForWindowActive(invoices);
        OnNewItem(invoices, [&](QWidget* modal) {
            itemFault =
                walk(modal, {{4, "Sluzba"}, {5, "1"}, {6, "2"}, {7, "100"}, {9, "3"}}, itemFields);
        });
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    EXPECT_EQ(headerFault, "") << ::testing::PrintToString(headerFields)
                               << testing::BoxTexts(script);
    EXPECT_EQ(itemFault, "") << ::testing::PrintToString(itemFields) << testing::BoxTexts(script);
    // The partner register is not among the things this fixture's TearDown closes, so the test
    // closes it itself.
    partner_calls::CloseRegister();
}

// The item window (F2) of a stored invoice: an own item added there, its
// price changed there and then the item deleted there are what the invoice
// keeps each time; a document line refused for deletion stays listed.
TEST_F(InvoiceAgendaTest, TheItemWindowKeepsNewChangedAndDeletedItems) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    const std::int32_t number = StoreNewInvoice(0).number;
    MessageBoxScript script;
    // Reads the invoice's own items from the files rather than from the window. The header holds
    // the record number of the first item and each record links to the next; a number below zero
    // or past the last record ends the chain.
    auto ownItems = [number] {
        std::vector<std::pair<std::string, double>> items;
        const InvoiceHeaderRecord h = StoredHeader(number);
        for (std::int32_t n = h.ownItems; n >= 0 && n < DocumentFile->RecordCount();) {
            DocumentRecord r{};
            DocumentFile->ReadRecordInto(n, r);
            std::string name(r.name.View());
            // Trailing spaces are cut so that the name compares with what was typed. A name of
            // spaces alone becomes empty, because npos + 1 is 0 and erase starts at the first
            // character.
            name.erase(name.find_last_not_of(' ') + 1);
            items.emplace_back(name, r.salePrice.ToDouble());
            n = r.documentLink;
        }
        return items;
    };
    using Items = std::vector<std::pair<std::string, double>>;
    // F2, then `act` on the item list, which closes after it.
    auto onItems = [](TDialogFAK* invoices, std::function<void(TListBoxDialog*)> act) {
        OnModalAbove(invoices, [act = std::move(act)](QWidget* items) {
            auto* list = qobject_cast<TListBoxDialog*>(items);
            ASSERT_NE(list, nullptr);
            act(list);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        invoices->activateWindow();
        (void)QTest::qWaitForWindowActive(invoices);
        QTest::keyClick(invoices->ListBox, Qt::Key_F2);
    };
    // Sets the listed fields, leaves the others as the dialog shows them and confirms with OK, so
    // an edit can change the price alone.
    auto fill = [](QWidget* modal, const std::map<int, const char*>& typed) {
        auto* d = dynamic_cast<TEditPOL*>(modal);
        ASSERT_NE(d, nullptr);
        // The field numbers count from 1 and the array from 0: {7, "100"} sets Fields[6], the
        // price that ownItems later reads back as 100.
        for (const auto& [n, text] : typed) d->Fields[n - 1]->setText(QString::fromLatin1(text));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    };
    // Each state is read between two visits to the item window while the invoice list stays open,
    // and compared after the agenda has closed.
    Items afterNew, afterEdit, afterCancel, afterDelete;
    testing::OnNextModal([&](QWidget* list) {
        auto* invoices = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(invoices, nullptr);
        invoices->activateWindow();
        (void)QTest::qWaitForWindowActive(invoices);
        OnNewItem(invoices, [&](QWidget* modal) {
            fill(modal, {{4, "Sluzba"}, {5, "1"}, {6, "2"}, {7, "100"}, {9, "3"}});
        });
        afterNew = ownItems();
        onItems(invoices, [&](TListBoxDialog* items) {
            // The editor's poll is armed before Return opens the item. Just the price is retyped,
            // so the same single item must come back with 150 in place of 100.
            OnModalAbove(items, [&](QWidget* modal) { fill(modal, {{7, "150"}}); });
            QTest::keyClick(items->ListBox, Qt::Key_Return);
        });
        afterEdit = ownItems();
        onItems(invoices, [&](TListBoxDialog* items) {
            OnModalAbove(items, [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
            QTest::keyClick(items->ListBox, Qt::Key_Return);
            EXPECT_EQ(items->ListBox->model()->rowCount(), 1) << "a cancelled edit keeps it";
        });
        afterCancel = ownItems();
        onItems(invoices, [&](TListBoxDialog* items) {
            // The deletion asks for confirmation, so the answer is queued before the key is sent.
            script.Answer(kResultYes);  // "Opravdu zrušit ?"
            QTest::keyClick(items->ListBox, Qt::Key_Delete);
            EXPECT_EQ(items->ListBox->model()->rowCount(), 0);
        });
        afterDelete = ownItems();
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    EXPECT_EQ(afterNew, (Items{{"Sluzba", 100.0}})) << testing::BoxTexts(script);
    EXPECT_EQ(afterEdit, (Items{{"Sluzba", 150.0}})) << testing::BoxTexts(script);
    EXPECT_EQ(afterCancel, afterEdit);
    EXPECT_EQ(afterDelete, Items{}) << testing::BoxTexts(script);
}

// The invoice agenda's own dialogs, opened from the list window's menu on a
// stored invoice and walked with Enter to OK and with the mouse.
TEST_F(InvoiceAgendaTest, TheInvoiceCommandsDialogsAreWalkedWithEnterAndWithTheMouse) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    StoreNewInvoice(0);
    MessageBoxScript script;
    // `tag` is the number on the menu action, `dialog` the end of the class name expected to open,
    // and `typed` the text to enter by field number.
    struct Case {
        int tag;
        const char* dialog;
        std::map<int, std::string> typed;
    };
    // 152 closes as OK at Enter on its first, empty slot, as the list ends there.
    const Case cases[] = {
        {152, "TEditDokl", {}},
        {153, "TEditSlevaFAK", {{1, "5"}}},
        {154, "TEditSlevaFAK", {{1, "2"}}},
        {162, "TEdiSazbaFAK", {}},
        {166, "TEditUcetDAL", {}},
        {168, "TSlevySazebDlg", {}},
        {171, "TEdiUhradaFAK", {}},
    };
    std::map<int, std::string> faults;
    testing::OnNextModal([&](QWidget* list) {
        auto* invoices = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(invoices, nullptr);
        ASSERT_NE(invoices->PopupMenu, nullptr);
        for (const Case& c : cases) {
            // The reference stays valid while further tags are added, since a std::map does not
            // move its elements. It starts as a fault, so a command that opens nothing is reported
            // under its tag.
            std::string& fault = faults[c.tag];
            fault = "no dialog";
            QAction* command = nullptr;
            // The action is looked up by its tag property, not its caption, among the direct
            // entries of the menu; submenus are not searched.
            for (QAction* action : invoices->PopupMenu->actions())
                if (action->property("tag").toInt() == c.tag) command = action;
            if (command == nullptr) {
                fault = "no menu item";
                continue;
            }
            // Armed after the menu item has been found. Were it armed earlier, a missing item
            // would leave this poll waiting, and it would take the dialog of the next command.
            OnModalAbove(list, [&](QWidget* modal) {
                auto* dialog = dynamic_cast<TDialogSet*>(modal);
                // The meta-object's class name carries the namespace, as in kavlen::TEditDokl, so
                // just its end is compared. A wrong window is closed at once, which lets the
                // command return and the remaining cases run.
                if (!dialog || !std::string(modal->metaObject()->className()).ends_with(c.dialog)) {
                    fault = std::string("opened ") + modal->metaObject()->className();
                    modal->close();
                    return;
                }
                modal->activateWindow();
                (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; },
                                      5000);
                fault = testing::WalkWithEnterAndTheMouse(*dialog, c.typed);
                for (const std::string& cut : LayoutFaults(dialog)) fault += "; " + cut;
                // The walk may have closed the dialog already, as OK does, so it is rejected just
                // when it is still open.
                if (dialog->isVisible()) dialog->reject();
            });
            invoices->activateWindow();
            (void)QTest::qWaitForWindowActive(invoices);
            // The commands work on the selected invoice, so the one stored row is selected afresh
            // before each of them.
            invoices->SelectItem(0);
            command->trigger();
            QApplication::processEvents();
        }
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    for (const auto& [tag, fault] : faults)
        EXPECT_EQ(fault, "") << tag << " " << testing::BoxTexts(script);
}

// The documents list and the invoice list of the first day, opened from the
// main menu at each zoom the program offers: nothing cut off, no text
// clipped, the list windows within the screen.
TEST_F(InvoiceAgendaTest, TheDocumentAndInvoiceListsFitAtEveryZoom) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    StoreNewInvoice(1250.5);
    MessageBoxScript script;
    // The zoom is a global that outlives the window, so the former value is kept here and put back
    // after the last check.
    const std::int16_t zoomBefore = ScaleBy;
    for (const char* menu : {"Doklady", "Faktury"}) {
        for (int zoom : testing::kOfferedZooms) {
            // Set before the menu action is triggered, so that a new list window opens at this
            // zoom on each turn.
            ScaleBy = static_cast<std::int16_t>(zoom);
            std::vector<std::string> faults{"not shown"};
            testing::OnNextModal([&](QWidget* list) {
                faults = testing::ShowAndCheckLayout(
                    list, std::string(menu) + "_" + std::to_string(zoom));
                list->close();
            });
            window.MenuAction(menu)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(faults, std::vector<std::string>{})
                << menu << " at " << zoom << " % " << testing::BoxTexts(script);
        }
    }
    ScaleBy = zoomBefore;
}

// Closing the main window (its close button) while the invoice header is
// open closes nothing under the dialog: the header closes first, then the
// invoice list, then the main window with its files; the semaphore file is
// released and the work folder gone.
TEST_F(InvoiceAgendaTest, ClosingTheMainWindowUnderTheHeaderClosesTheWindowsInOrder) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    MessageBoxScript script;
    // The second flag starts as true, the failing value, so the test cannot pass without the
    // callback having run.
    bool headerShown = false, closedUnderTheHeader = true;
    testing::OnNextModal([&](QWidget* list) {
        OnModalAbove(list, [&](QWidget* modal) {
            headerShown = qobject_cast<TEditFAK*>(modal) != nullptr;
            // Unlike in the other tests, the callback closes neither the header nor the list
            // itself: both have to go as a result of this one call. Right after it the main window
            // must still be visible and the semaphore file open.
            window.close();
            closedUnderTheHeader = !window.isVisible() || !SemaphoreFileIsOpen();
        });
        QTest::keyClick(static_cast<TDialogFAK*>(list)->ListBox, Qt::Key_Insert);
    });
    window.MenuAction("Faktury")->trigger();
    // Closing goes on after the menu action has returned, so the test keeps the event loop running
    // until the window is hidden, for at most 20 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 20000));
    EXPECT_TRUE(headerShown);
    EXPECT_FALSE(closedUnderTheHeader);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(SemaphoreFileIsOpen());
    // back() on an empty vector is undefined, so the test stops here if no closing step was
    // recorded.
    ASSERT_FALSE(window.Trace.closeSteps.empty());
    EXPECT_EQ(window.Trace.closeSteps.back(), "DeleteWorkFolder");
}

// Command 155 shows the VAT recapitulation in a window whose caption names
// the kind of the invoice.
TEST_F(InvoiceAgendaTest, VatRecapitulationWindowNamesTheKindOfTheInvoice) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    InvoiceHeaderRecord h = StoreNewInvoice(0);
    const std::string number = std::to_string(h.number);
    const std::pair<int, std::string> kinds[] = {
        {0, "faktury "}, {1, "dobropisu "}, {2, "zálohové faktury "}, {3, "pro-forma faktury "}};
    for (const auto& [type, word] : kinds) {
        // The header is read anew on each turn, so that just the kind changes and the rest goes
        // back as it was stored.
        h = StoredHeader(h.number);
        h.type = static_cast<std::int16_t>(type);
        InvoiceList->Store(h, false);
        // Freed after storing, so the agenda opened next starts from the stored file and not from
        // this list.
        FreeCurrentInvoiceList();
        QString caption;
        testing::OnNextModal([&](QWidget* list) {
            OnModalAbove(list, [&](QWidget* modal) {
                ASSERT_NE(qobject_cast<TDanRekapFAK*>(modal), nullptr);
                caption = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            // The command is handed straight to the list window, past its menu. It returns after
            // the callback has closed the recapitulation with Escape.
            static_cast<TDialogFAK*>(list)->HandleCommand(155);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        // The caption is the title, the word for the kind and the number: kind 1 with invoice
        // number 1 gives "Daňová rekapitulace dobropisu 1".
        EXPECT_EQ(caption, QString::fromUtf8("Daňová rekapitulace " + word + number));
    }
    CloseInvoiceItems();
    CloseMonthDocumentFile();
}

// An invoice in euros: its recapitulation window is in crowns even after a
// print in euros, and closes with the total in euros under the invoice's rate.
TEST_F(InvoiceAgendaTest, VatRecapitulationOfAForeignInvoiceAddsItsTotalInItsCurrency) {
    // Written before the main window starts, as the setting is expected to be in force right after
    // Start. The text is appended, so the rest of the file stays, and the unnamed stream closes
    // the file at the end of the statement.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary | std::ios::app)
        << "\r\n[Global]\r\nFAKTURY=CIZIMENA\r\n";
    THlavni window;
    Start(window);
    ASSERT_TRUE(BusinessConfig.foreignCurrencyInvoices);
    ASSERT_TRUE(codelist_test::WriteEuroRate("25.3"));
    WriteMonthFiles();
    InvoiceHeaderRecord h = StoreNewInvoice(0);
    h = StoredHeader(h.number);
    h.currencyOrDesk = 1;
    // The flag is added to those already set; the cast is needed because | on 16-bit values gives
    // an int.
    h.flags = static_cast<std::uint16_t>(h.flags | kInvForeignCurrency);
    InvoiceList->Store(h, false);
    FreeCurrentInvoiceList();
    PrintCurrency = "EUR";  // as an earlier print in euros leaves it
    std::vector<std::string> lines;
    testing::OnNextModal([&](QWidget* list) {
        OnModalAbove(list, [&](QWidget* modal) {
            auto* recap = qobject_cast<TDanRekapFAK*>(modal);
            ASSERT_NE(recap, nullptr);
            // The lines are copied out because the window is gone by the time they are checked.
            lines = recap->Table;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        static_cast<TDialogFAK*>(list)->HandleCommand(155);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    // The last line and the one before it are read below; with fewer than two lines the index
    // would wrap round to a huge number.
    ASSERT_GE(lines.size(), 2u);
    const std::string home = lines[lines.size() - 2];
    EXPECT_NE(home.find(std::string("Celkem k úhradě "_kam) + HomeCurrencyLabel), std::string::npos)
        << home;
    const std::string foreign = lines.back();
    EXPECT_EQ(foreign.substr(0, 6), "      ") << foreign;
    EXPECT_EQ(foreign.substr(6, 5), "1 EUR") << foreign;
    // The end of the line is 32 bytes: 19 for the label with EUR, one byte to each accented
    // letter, and 13 for the amount, which is nine spaces and 0.00.
    EXPECT_EQ(foreign.substr(foreign.size() - 32),
              std::string("Celkem k úhradě EUR"_kam) + "         0.00")
        << foreign;
    // The settings are global, so the foreign currency switch and the loaded currency tables are
    // dropped for the tests that follow.
    BusinessConfig.foreignCurrencyInvoices = false;
    ForgetCurrencyTables();
    CloseInvoiceItems();
    CloseMonthDocumentFile();
}

// Enter on the stored invoice opens its header; `act` gets the editor, which
// is then confirmed with OK.
void EditStoredHeader(THlavni& window, const std::function<void(TEditFAK*)>& act) {
    testing::OnNextModal([&](QWidget* list) {
        OnModalAbove(list, [&](QWidget* modal) {
            auto* editor = qobject_cast<TEditFAK*>(modal);
            ASSERT_NE(editor, nullptr);
            modal->activateWindow();
            (void)QTest::qWaitForWindowActive(modal);
            act(editor);
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            // OK may be refused and leave the editor open. It is then rejected so that the list
            // can close, and the caller's check of the stored header reports the failure instead
            // of the test hanging.
            if (editor->isVisible()) editor->reject();
        });
        QTest::keyClick(static_cast<TDialogFAK*>(list)->ListBox, Qt::Key_Return);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
}

// The header of a stored invoice walked past its unchanged customer and its
// date of issue: the due date follows the customer's due days.
TEST_F(InvoiceAgendaTest, TheDueDateOfAStoredInvoiceFollowsItsCustomersDueDays) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    const std::int32_t number = StoreNewInvoice(0).number;
    FreeCurrentInvoiceList();
    // The customer's terms of 30 days are written after the invoice has been stored, so the due
    // date checked below has to come from the walk through the header and not from the stored
    // record.
    testing::WriteOnePartner(
        {{"CIF", "7"}, {"ZNAZ", "Odberatel a.s."}, {"UN5", EncodeUn5(PaymentTerms{0, 30, 0})}},
        File("VJ"));
    MessageBoxScript script;
    EditStoredHeader(window, [](TEditFAK* editor) {
        // Focus and Enter pass through both fields without typing anything: the customer and the
        // date of issue stay the same, and leaving the fields is what must set the due date.
        for (TInpStr* field : {editor->Odberatel, editor->InpStr7}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        }
    });
    const InvoiceHeaderRecord h = StoredHeader(number);
    EXPECT_EQ(h.dueDate - h.issueDate, 30) << testing::BoxTexts(script);
    partner_calls::CloseRegister();
}

// The constant symbol of the invoice stored last goes into the parameter
// file, where a new invoice of any station, or of this one after a restart,
// takes it.
TEST_F(InvoiceAgendaTest, TheLastConstantSymbolIsKeptInTheParameterFile) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    const std::int32_t number = StoreNewInvoice(0).number;
    FreeCurrentInvoiceList();
    MessageBoxScript script;
    EditStoredHeader(window, [](TEditFAK* editor) {
        editor->InpStr10->setFocus();
        // Selecting the whole text makes the typed digits replace the old symbol instead of
        // joining it.
        editor->InpStr10->selectAll();
        QTest::keyClicks(editor->InpStr10, QStringLiteral("308"));
        QTest::keyClick(editor->InpStr10, Qt::Key_Return);
    });
    // The stored header is checked first and ends the test on failure, so a wrong value in the
    // parameter file below cannot be due to an edit that was not stored.
    ASSERT_EQ(StoredHeader(number).constantSymbol, 308) << testing::BoxTexts(script);
    std::ifstream in(HostPath(ParamFileName()), std::ios::binary);
    in.seekg(4074);
    unsigned char bytes[2] = {};
    in.read(reinterpret_cast<char*>(bytes), 2);
    // The symbol lies at byte 4074 as two bytes, the low one first: 308 is 52 + 1 * 256, so the
    // bytes are 52 and 1. The shift binds tighter than the |.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 308) << testing::BoxTexts(script);
}

// A satellite whose transfer carries the invoices leaves their accounting
// marks and the writes to KOF to the main computer, unless it hands over to
// accounting by network.
TEST_F(InvoiceAgendaTest, ASatelliteTransferringInvoicesLeavesTheKofCommandsToTheMainComputer) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    StoreNewInvoice(0);
    FreeCurrentInvoiceList();
    const struct {
        bool satellite, byNet;
        bool disabled;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    // The transfer settings are the same in all three cases; just the satellite mode and the
    // network handover vary. They are set before the menu action, so each new list window opens
    // under them.
    for (const auto& c : cases) {
        SatelliteMode = c.satellite;
        BusinessConfig.remoteTransferOn = true;
        BusinessConfig.remoteTransferContent = 8;
        GlobalSettings.accountingTransferByNet = c.byNet;
        std::vector<int> disabled;
        testing::OnNextModal([&](QWidget* list) {
            auto* invoices = qobject_cast<TDialogFAK*>(list);
            ASSERT_NE(invoices, nullptr);
            // The commands are collected in the order of this list, so the result can be compared
            // as a whole with the expected vector.
            for (const int command : {156, 157, 158, 164, 165})
                if (invoices->DisabledSet.Contains(command)) disabled.push_back(command);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        const std::vector<int> expected =
            c.disabled ? std::vector<int>{156, 157, 158, 164, 165} : std::vector<int>{};
        EXPECT_EQ(disabled, expected) << c.satellite << c.byNet;
    }
    // These globals would otherwise carry over into later tests of the same process.
    SatelliteMode = false;
    BusinessConfig.remoteTransferOn = false;
    BusinessConfig.remoteTransferContent = 0;
    GlobalSettings.accountingTransferByNet = false;
}

// The dates of the header stored last are the next new invoice's: the
// taxable supply as well as the issue.
TEST_F(InvoiceAgendaTest, ANewInvoiceProposesTheSupplyDateStoredLast) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    StoreNewInvoice(0);
    FreeCurrentInvoiceList();
    MessageBoxScript script;
    std::string proposed;
    testing::OnNextModal([&](QWidget* list) {
        auto* invoices = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(invoices, nullptr);
        OnModalAbove(list, [&](QWidget* modal) {
            auto* editor = qobject_cast<TEditFAK*>(modal);
            ASSERT_NE(editor, nullptr);
            editor->InpStr5->setFocus();
            editor->InpStr5->selectAll();
            QTest::keyClicks(editor->InpStr5, QStringLiteral("10.03.2026"));
            QTest::keyClick(editor->InpStr5, Qt::Key_Return);
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) editor->reject();
        });
        QTest::keyClick(invoices->ListBox, Qt::Key_Return);
        invoices->activateWindow();
        (void)QTest::qWaitForWindowActive(invoices);
        // Armed after the first editor has closed. If both polls were waiting together, both could
        // act on the first header.
        OnModalAbove(list, [&](QWidget* modal) {
            auto* editor = qobject_cast<TEditFAK*>(modal);
            ASSERT_NE(editor, nullptr);
            // The proposed date is read before anything is typed, and the new invoice is then
            // given up.
            proposed = editor->InpStr5->text().toStdString();
            editor->reject();
        });
        QTest::keyClick(invoices->ListBox, Qt::Key_Insert);
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    EXPECT_EQ(proposed, "10.03.2026") << testing::BoxTexts(script);
}

}  // namespace
}  // namespace kavlen
