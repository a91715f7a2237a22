// The archiving commands as a user reaches them through the real main
// window: the yearly archive and its restore (445, 446) and the main-menu
// archive (190) to the transfer folder and back.

#include "app/shell/archive_entries.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>
#include <filesystem>

#include "app/core/business_predicates.h"
#include "app/core/param_files.h"
#include "app/core/working_period.h"
#include "app/shell/agenda_entries.h"
#include "app/shell/main_window.h"
#include "app/shell/main_window_test_fixture.h"
#include "base/code_page_literal.h"
#include "base/message_box_script.h"
#include "period/archive_dialogs.h"
#include "period/archive_sets.h"
#include "period/zip_layer.h"
#include "testing/program_output.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class ArchiveEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::filesystem::create_directories(File("FIRMA/DATA.R26"));
        for (const char* m : {"01", "02", "03"}) {
            WriteFileBytes(File(std::string("FIRMA/DATA.R26/KVD011.M") + m), std::string("documents ") + m);
            WriteFileBytes(File(std::string("FIRMA/DATA.R26/KVM01001.M") + m), std::string("cards ") + m);
        }
        WriteFileBytes(File("FIRMA/DATA.R26/KVO010.IND"), "order index");
        WriteFileBytes(File("FIRMA/DATA.R26/KVO020.M02"), "sent orders");
        WriteFileBytes(File("FIRMA/KVC02.DAT"), "code list");
    }
    // Answers the yearly dialog: drive F:, directory \ARCH, from January.
    static void AnswerYearDialog() {
        testing::OnNextModalOf<TRocniArchivDlg>([](TRocniArchivDlg* d) {
            d->Disketa()->button('F' - 'A')->setChecked(true);
            d->Cesta()->setText(QStringLiteral("\\ARCH"));
            d->Mesice()->button(0)->setChecked(true);
            d->accept();
        });
    }
    static void PressOk(TDialogArc* d) {
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
    }
    bool Archived(const std::string& name) { return std::filesystem::exists(File("ARCH/" + name)); }
};

TEST_F(ArchiveEntriesTest, YearlyArchiveAndItsRestoreThroughTheMainWindow) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    AnswerYearDialog();
    window.Dispatch(445);
    for (const char* a : {"KVD-0126.ZIP", "KVD-0226.ZIP", "KVD-0326.ZIP", "KVM-0126.ZIP", "KVM-0326.ZIP",
                          "KVO-0226.ZIP", "KVO-I26.ZIP", "KVC.ZIP"})
        EXPECT_TRUE(Archived(a)) << a;
    EXPECT_FALSE(Archived("KVO-0126.ZIP"));
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", File("ARCH/KVD-0226.ZIP")}, &exitCode);
    EXPECT_EQ(exitCode, 0);

    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M02"), "changed");
    WriteFileBytes(File("FIRMA/DATA.R26/KVO020.M02"), "changed");
    WriteFileBytes(File("FIRMA/DATA.R26/KVO010.IND"), "changed");
    WriteFileBytes(File("FIRMA/KVC02.DAT"), "changed");
    AnswerYearDialog();
    window.Dispatch(446);
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M02")), "documents 02");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVO020.M02")), "sent orders");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVO010.IND")), "order index");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KVC02.DAT")), "changed") << "the code lists are never restored";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(ArchiveEntriesTest, MainMenuArchiveToTheTransferFolderAndBack) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    // Without them the documents set fails: its masks must match.
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011I.M03"), "document index");
    WriteFileBytes(File("FIRMA/DATA.R26/KVF011.M03"), "invoices");
    BusinessConfig.remoteTransferOn = true;
    ParamRecord().archiveOptions = kArchiveExtendedOutput;
    RunEntry(SetArchiveParameters, std::string());
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        ASSERT_EQ(d->DriveItems().back(), "Modem");
        EXPECT_TRUE(d->Drives()->buttons().back()->isEnabled());
        d->Drives()->buttons().back()->setChecked(true);
        QTest::keyClick(d, Qt::Key_Bar, Qt::NoModifier);  // "|" cancels this dialog
    });
    window.Dispatch(190);
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        d->Drives()->buttons().back()->setChecked(true);
        d->Sets()->button(0)->setChecked(true);
        PressOk(d);
    });
    window.Dispatch(190);
    const std::string archive = "ZIROZ98/RMA/MODO/KVD-0326.ZIP";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(std::filesystem::exists(File(archive))) << "transfer folder";
    std::filesystem::create_directories(File("ZIROZ98/RMA/MODI"));
    std::filesystem::copy_file(File(archive), File("ZIROZ98/RMA/MODI/KVD-0326.ZIP"));
    WriteFileBytes(File("FIRMA/DATA.R26/KVD011.M03"), "changed");
    script.Answer(kResultYes);
    testing::OnNextModalOf<TDialogArc>([](TDialogArc* d) {
        d->Drives()->buttons().back()->setChecked(true);
        d->Directions()->button(1)->setChecked(true);
        PressOk(d);
    });
    window.Dispatch(190);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("POZOR\rData na disku budou přepsána daty z archivu"_kam));
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R26/KVD011.M03")), "documents 03");
}

}  // namespace
}  // namespace kavlen
