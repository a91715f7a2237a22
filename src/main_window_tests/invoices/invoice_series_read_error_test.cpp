// The invoice number series (KVC07.DAT) when it cannot be read whole: the
// give-back of a deleted invoice's number, reached from the invoice list of
// the main window, stops with the input/output error and writes nothing.

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>
#include <cstring>
#include <string>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "main_window_tests/invoices/invoice_window_test_fixture.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {
namespace {

std::string SeriesFile() {
    return YearDataDir(WorkingPeriod.YearText2) + "KVC07.DAT";
}

// Another station holding a lock on the second series record.
KAVLEN_TEST_CHILD(LockSecondSeries) {
    DataDirectory = "F:\\FIRMA";
    testing::SetPeriod(3, 2026);
    FileVar f;
    AssignFile(f, SeriesFile());
    if (ResetFile(f, sizeof(InvoiceSeriesRecord)) != 0 ||
        !LockFileRegion(f, sizeof(InvoiceSeriesRecord), sizeof(InvoiceSeriesRecord)))
        return 1;
    testing::TellParent("locked");
    testing::WaitForParent();
    CloseFile(f);
    return 0;
}

class InvoiceSeriesReadErrorTest : public testing::InvoiceWindowTest {
protected:
    // The agenda's invoice, and the series file: the series of its
    // document's movement type at the invoice's number, a second series
    // behind it, then `tail`.
    std::int32_t InvoiceWithSeries(const std::string& tail) {
        const std::int32_t number = testing::MakeAgendaInvoice();
        OpenDocumentFile(WorkingPeriod.MonthText);
        DocumentRecord header{};
        EXPECT_TRUE(DocumentFile->ReadDocumentHeader(57, header));
        CloseMonthDocumentFile();
        std::string bytes;
        for (int i = 0; i < 2; ++i) {
            InvoiceSeries s;
            s.name = i == 0 ? "Prodej" : "Velkoobchod";
            s.movementType = static_cast<std::uint8_t>(header.movementType + i);
            s.lastGiven = i == 0 ? number : 500;
            const InvoiceSeriesRecord r = ToRecord(s);
            bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
        seriesBytes_ = bytes + tail;
        testing::WriteFileBytes(HostPath(SeriesFile()), seriesBytes_);
        return number;
    }
    // Delete on the invoice in the list, confirmed; the boxes shown.
    static std::vector<std::string> DeleteTheInvoice(THlavni& window) {
        MessageBoxScript script;
        script.Answer(kResultOk);  // "Opravdu zrušit ?"
        testing::OnNextModal([](QWidget* list) {
            auto* invoices = qobject_cast<TDialogFAK*>(list);
            ASSERT_NE(invoices, nullptr);
            invoices->SelectItem(0);
            QTest::keyClick(invoices->ListBox, Qt::Key_Delete);
            EXPECT_EQ(invoices->ListBox->model()->rowCount(), 0) << "the invoice is deleted";
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    std::string seriesBytes_;
};

// A record cut short at the end of the file is a read error: the give-back
// is refused with it, and the file stays as it was.
TEST_F(InvoiceSeriesReadErrorTest, ARecordCutShortStopsTheGiveBack) {
    THlavni window;
    Start(window);
    InvoiceWithSeries(std::string(100, '\x07'));
    const std::vector<std::string> boxes = DeleteTheInvoice(window);
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[1].find("KVC07.DAT"), std::string::npos) << boxes[1];
    EXPECT_EQ(testing::ReadFileBytes(HostPath(SeriesFile())), seriesBytes_);
}

// Another station holds the second record: reading it fails, and the first
// series alone is never written over the file.
TEST_F(InvoiceSeriesReadErrorTest, ARecordAnotherStationLocksStopsTheGiveBack) {
    THlavni window;
    Start(window);
    InvoiceWithSeries("");
    testing::ChildProcess station("LockSecondSeries");
    ASSERT_EQ(station.ReadLine(), "locked");
    const std::vector<std::string> boxes = DeleteTheInvoice(window);
    station.WriteLine("end");
    EXPECT_EQ(station.Wait(), 0);
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[1].find("KVC07.DAT"), std::string::npos) << boxes[1];
    EXPECT_EQ(testing::ReadFileBytes(HostPath(SeriesFile())), seriesBytes_)
        << "both series are still there";
}

}  // namespace
}  // namespace kavlen
