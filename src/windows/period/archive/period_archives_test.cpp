/*
 * Runs the compulsory archive of a period against mapped drives, once with the files free and once
 * with one of them held by a child process. The first test drives the real dialog from a callback
 * and checks the archive written; the second checks that the run returns 0 with no message and no
 * target directory.
 */
#include "windows/period/archive/period_archives.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "core/param_files.h"
#include "core/program/core_test_fixture.h"
#include "core/program/program_options.h"
#include "period/archive/archive_sets.h"
#include "print/channel/hardware_file.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {
namespace {

using testing::WriteFileBytes;

// The period is March 2024, which is why the files end in .M03 and the data lies in DATA.R24.
class PeriodArchiveTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(3, 2024);
        ProgramOptionsLow = 1 | kOptNoAccountingTransfer;
        std::filesystem::create_directories(drives_.File("FIRMA/DATA.R24"));
        // Each file holds its own name as its content.
        for (const char* f : {"KVD011.M03", "KVD011I.M03", "KVF011.M03"})
            WriteFileBytes(drives_.File(std::string("FIRMA/DATA.R24/") + f), f);
        ArchiveParameters p{};
        p.archiveExtension = ".ZIP";
        InstallArchiveParameters(p, "C:\\KAVLEN\\");
        // A fixed medium: drive F:, the directory of the firm and year.
        SetArchiveDriveBytes('F', ' ');
        ParamRecord().archiveMediumKind = 1;
        ParamRecord().archiveDirectory = "\\ARCH\\$ROK";
    }
    // The drive letters and the parameter record are shared by the whole process, so they are put
    // back for the tests that follow.
    void TearDown() override {
        SetArchiveDriveBytes(' ', ' ');
        ParamRecord().archiveMediumKind = 0;
        ParamRecord().archiveDirectory = "";
        CoreTest::TearDown();
    }
    testing::MappedDrives drives_;
    MessageBoxScript boxes_;
};

TEST_F(PeriodArchiveTest, CompulsoryArchiveCannotBeCancelledAndWritesTheSet) {
    bool shown = false;
    // Set before the call, because the dialog blocks inside ArchivePeriodDataSetRun until the
    // callback closes it.
    testing::OnNextModalOf<TDialogArc>([&](TDialogArc* d) {
        shown = true;
        EXPECT_EQ(d->Sets()->buttons().size(), 1);
        EXPECT_EQ(d->Sets()->button(0)->text().toStdString(), "Doklady");
        EXPECT_FALSE(d->CancelButton()->isEnabled());
        QTest::keyClick(d, Qt::Key_Bar);
        QTest::keyClick(d, Qt::Key_Apostrophe);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible()) << "nothing cancels this dialog";
        // OK is the way out left by the disabled cancel button; without this click the modal call
        // would not return.
        for (QAbstractButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(ArchivePeriodDataSetRun(0, "03", "24"), 1);
    EXPECT_TRUE(shown);
    for (const auto& box : boxes_.Boxes()) ADD_FAILURE() << box.text;  // no prompt, no label check
    int exitCode = -1;
    // $ROK in the directory has become R24, and the name is made of the set, month and year:
    // KVD-0324. unzip -t tests the entries without extracting them.
    testing::ProgramOutput({"unzip", "-tq", drives_.File("ARCH/R24/KVD-0324.ZIP")}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(ParamRecord().archiveDirectory.Str(), "\\ARCH\\$ROK")
        << "the record keeps its macros";
}

TEST_F(PeriodArchiveTest, CompulsoryArchiveOfFilesHeldByAnotherStationShowsNothing) {
    testing::ChildProcess holder("JobFileHolder",
                                 {"F:\\FIRMA\\DATA.R24\\KVD011.M03"});  // archive_job_test.cpp
    // The child answers "open" once it holds the file; running the archive before that would be a
    // race.
    ASSERT_EQ(holder.ReadLine(), "open");
    EXPECT_EQ(ArchivePeriodDataSetRun(0, "03", "24"), 0);
    EXPECT_TRUE(boxes_.Boxes().empty());
    // Not even the target directory is made when the set is in use.
    EXPECT_FALSE(std::filesystem::exists(drives_.File("ARCH")));
    holder.WriteLine("quit");
    EXPECT_EQ(holder.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
