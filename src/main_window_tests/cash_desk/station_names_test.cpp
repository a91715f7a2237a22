// "Číselníky" > "Názvy vzdálených stanic" (416) through the main window: the
// names of stations 1 to 11 are edited in their list, stored in KS3PAR.000
// (1 to 9 in the record, 10 and 11 in the table after it) and shown in the
// station titles; what another station wrote meanwhile stays in the file.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/station_names.h"

namespace kavlen {
namespace {

class StationNamesEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
};

// Opens the line's name with Enter and types the new name.
void Rename(TListBoxDialog* list, int row, const char* name, const char* label) {
    list->SelectItem(row);
    testing::OnNextModalOf<TEdiNazevStanice>([=](TEdiNazevStanice* d) {
        EXPECT_EQ(d->Label1->text(), QString::fromUtf8(label));
        d->InpStr1->setText(QString::fromUtf8(name));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::keyClick(list->ListBox, Qt::Key_Return);
}

TEST_F(StationNamesEntryTest, NamesOfStationsOneToElevenAreStoredAndKeepOtherStationsChanges) {
    THlavni window;
    Start(window);
    BusinessConfig.remoteTransferOn = true;
    window.UpdateMenuVisibility();
    ASSERT_TRUE(window.MenuAction("NazvyVzdStanic")->isVisible());
    const std::string file = HostPath(ParamFileName());
    constexpr std::streamoff kOtherStationsByte = 6750 + 1;  // name of warehouse 1

    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* list) {
        EXPECT_EQ(list->ItemCount(), 11);
        EXPECT_FALSE(list->Nova->isEnabled()) << "edit only";
        EXPECT_FALSE(list->Ruseni->isEnabled()) << "edit only";
        std::string text;
        QColor fore, back;
        list->RowLook(10, text, fore, back);
        EXPECT_EQ(text.substr(0, 7), "    B  ");
        Rename(list, 0, "Prodejna Brno", "Název stanice 0:");
        Rename(list, 9, "Sklad Ostrava", "Název stanice 9:");
        // Another station changes the file while the list is open.
        std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)
            .seekp(kOtherStationsByte)
            .put('Z');
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("NazvyVzdStanic")->trigger();

    const std::string bytes = testing::ReadFileBytes(file);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kParamFileSize));
    EXPECT_EQ(bytes.substr(2692 + 21, 14), "\x0dProdejna Brno");
    EXPECT_EQ(bytes.substr(8364, 14), "\x0dSklad Ostrava");
    EXPECT_EQ(bytes[kOtherStationsByte], 'Z') << "the other station's change is kept";
    EXPECT_EQ(StationTitle(1), PadRight(20, "Prodejna Brno") + " - stanice 1");
    EXPECT_EQ(StationTitle(10), PadRight(20, "Sklad Ostrava") + " - stanice A");

    // Read again as the next start reads them.
    PeriodSettings.stationNames = {};
    ASSERT_TRUE(LockParamFile());
    ReleaseParamFile();
    StationNamesFromParamFile();
    EXPECT_EQ(StationName(1), "Prodejna Brno");
    EXPECT_EQ(StationName(10), "Sklad Ostrava");
    EXPECT_EQ(StationName(2), "");
}

}  // namespace
}  // namespace kavlen
