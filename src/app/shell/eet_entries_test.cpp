// The EET receipt viewer reached as a user reaches it: "Faktury" (141), "&EET".

#include "app/shell/eet_entries.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/core/working_period.h"
#include "app/shell/main_window.h"
#include "app/shell/main_window_test_fixture.h"
#include "platform/host_path.h"
#include "sales/eet/eet_receipt_store.h"
#include "sales/eet/eet_receipt_viewer.h"
#include "sales/eet/eet_registration.h"
#include "sales/invoice_agenda_window.h"
#include "sales/invoice_list.h"
#include "stock/document_file.h"
#include "stock/document_registry.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

class EetEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        // The invoice list is global, so it is freed before the base fixture takes the firm down.
        FreeCurrentInvoiceList();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(EetEntriesTest, EetButtonOfTheInvoiceAgendaShowsTheMonthsReceipts) {
    THlavni window;
    Start(window);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    // Opening and closing the month's documents once leaves their index in place before the agenda
    // starts.
    TDocumentFile documents;
    documents.Init(WorkingPeriod.MonthText, 0);
    documents.Done();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The store path is built from the current period's state, so this comes after the start and
    // before the path is read.
    BuildEETStorePath();
    TRecFile store(HostPath(EETSettings.storePath));
    bool added = false;
    ASSERT_EQ(store.AddIfAbsent({42, "2026-03-11T15:36:14+01:00", "b", "fik-42"}, added), 0);

    std::string shown;
    testing::OnNextModal([&](QWidget* list) {
        auto* agenda = qobject_cast<TDialogFAK*>(list);
        ASSERT_NE(agenda, nullptr);
        // Set before the click, because the click returns only when the viewer has closed.
        testing::OnNextModalOf<TTrzbyEET>([&](TTrzbyEET* viewer) {
            shown = viewer->MemoRec->toPlainText().toStdString();
            QTest::keyClick(viewer, Qt::Key_Escape);
        });
        QTest::mouseClick(agenda->Button1, Qt::LeftButton);
        // The menu entry below returns only once the agenda is closed.
        list->close();
    });
    window.MenuAction("Faktury")->trigger();
    // The number 42 is padded to eight digits and the time stamp cut to its day, 11.03.26; the "b"
    // does not appear. Had the viewer not opened, the text would be empty and fail here.
    EXPECT_EQ(shown, "        00000042  11.03.26  fik-42");
}

}  // namespace
}  // namespace kavlen
