// The viewer's lines and its buttons over a real store file.
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/program/core_test_fixture.h"
#include "sales/cash_desk/eet/eet_registration.h"

namespace kavlen {
namespace {

// The viewer's lines use only the date part of this stamp, written as 11.08.19.
constexpr const char* kDate = "2019-08-11T15:36:14+02:00";

TEST(EetReceiptViewer, LineLayout) {
    // The key is filled to eight digits and then to sixteen places, so 123 becomes eight blanks
    // and 00000123.
    EXPECT_EQ(ReceiptLine({123, kDate, "b", "fik-1"}, true), "        00000123  11.08.19  fik-1");
    EXPECT_EQ(ReceiptLine({1000123, kDate, "", ""}, false), "        01000123  11.08.19");
    // Record 1 has a FIK and is dropped; record 2 stays, and its line ends at the date because the
    // unsent list has no FIK column.
    EXPECT_EQ(ReceiptLines({{1, kDate, "b", "f"}, {2, kDate, "", ""}}, true),
              std::vector<std::string>{"        00000002  11.08.19"});
}

class EetReceiptViewerWindow : public testing::CoreTest {
protected:
    testing::MappedDrives drives_;
};

TEST_F(EetReceiptViewerWindow, ButtonsFilterAndSortTheWorkingMonth) {
    testing::SetPeriod(8, 2019);
    ::mkdir(drives_.File("FIRMA").c_str(), 0755);
    ::mkdir(drives_.File("FIRMA/Data.R19").c_str(), 0755);
    // The folder R19 and the extension M08 have to match the period set above, or the window would
    // look for another file.
    TRecFile store(drives_.File("FIRMA/Data.R19/eTrzby.M08"));
    bool added = false;
    // The keys go in as 1000005, 7, 5, so file order and sorted order differ and the sort button
    // has something to prove.
    store.AddIfAbsent({1000005, kDate, "", ""}, added);
    store.AddIfAbsent({7, kDate, "b", "fik-7"}, added);
    store.AddIfAbsent({5, kDate, "b", "fik-5"}, added);
    EETSettings.storePath = "stale";  // the window builds the path itself

    TTrzbyEET viewer;
    EXPECT_EQ(
        viewer.MemoRec->toPlainText().toStdString(),
        "        01000005  11.08.19  \n        00000007  11.08.19  fik-7\n        00000005  11.08.19  fik-5");
    QTest::mouseClick(viewer.Button2, Qt::LeftButton);
    EXPECT_EQ(viewer.MemoRec->toPlainText().toStdString(), "        01000005  11.08.19");
    QTest::mouseClick(viewer.Button1, Qt::LeftButton);
    QTest::mouseClick(viewer.Button3, Qt::LeftButton);
    EXPECT_EQ(
        viewer.MemoRec->toPlainText().toStdString(),
        "        00000005  11.08.19  fik-5\n        00000007  11.08.19  fik-7\n        01000005  11.08.19  ");

    testing::SetPeriod(9, 2019);  // another month: no store, an empty list
    QTest::mouseClick(viewer.Button1, Qt::LeftButton);
    EXPECT_EQ(viewer.MemoRec->toPlainText().toStdString(), "");
}

}  // namespace
}  // namespace kavlen
