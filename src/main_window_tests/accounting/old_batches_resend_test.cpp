// An old invoice batch sent again from the list of old batches: "Faktury"
// (141), its command 165, then "&Přenést" on the batch and OK in
// "Opakovaný zápis do KOF". A batch lacking one of its files is either sent
// as it is (a batch of the KOF-only mode has no posting table) or refused
// with a message naming the file, never left without a word.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "accounting/handover/invoice_batches.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {
namespace {

struct ResendCase {
    const char* name;
    std::vector<std::string> archived;  // the files in the batch archive
    const char* missing;                // the file the refusal names, or null
};

class OldBatchResendTest : public testing::MainWindowFirmTest,
                           public ::testing::WithParamInterface<ResendCase> {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        SatelliteMode = false;
        GlobalSettings.accountingTransferByNet = false;
        GlobalSettings.accountingTransferPath.clear();
        MainWindowFirmTest::TearDown();
    }
    // A satellite sending its batches to its transfer folder.
    static std::string Medium() {
        SatelliteMode = true;
        GlobalSettings.accountingTransferByNet = true;
        GlobalSettings.accountingTransferPath = DataDirectory + "\\MEDIUM";
        std::filesystem::create_directories(HostPath(GlobalSettings.accountingTransferPath));
        return GlobalSettings.accountingTransferPath;
    }
    // The batch archive as the hand-over packs it, holding the files given.
    static std::string WriteBatchArchive(const std::vector<std::string>& files) {
        const std::string folder = DataDirectory + "\\PACK";
        std::string list;
        for (const std::string& f : files) {
            ForceFileDir(folder + "\\" + f);
            std::ofstream(HostPath(folder + "\\" + f), std::ios::binary) << "bytes of " << f;
            list += f + " ";
        }
        const std::string archive = DataDirectory + "\\EX150326.001";
        EXPECT_EQ(ZipAddFiles(archive, folder, list, 0), 0);
        std::filesystem::remove_all(HostPath(folder));
        return archive;
    }
    static std::vector<std::string> Entries(const std::string& archive) {
        std::vector<ZipEntryInfo> entries;
        if (!ReadZipDirectory(archive, &entries)) return {};
        std::vector<std::string> names;
        for (const ZipEntryInfo& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // 141, 165, then "&Přenést" on the first batch and OK.
    static void Resend(THlavni& window) {
        bool proposed = false;
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* invoices) {
            testing::OnNextModalOf<TListBoxDialog>(
                [&](TListBoxDialog* list) {
                    list->SelectItem(0);
                    testing::OnNextModalOf<TDialogSet>(
                        [&](TDialogSet* dialog) {
                            proposed = true;
                            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
                        },
                        QStringLiteral("ZapisKOFDlg"));
                    for (QPushButton* b : list->findChildren<QPushButton*>())
                        if (QStringToScreen(b->text()) == "&Přenést"_win.str())
                            QTest::mouseClick(b, Qt::LeftButton);
                    list->close();
                },
                QStringLiteral("StareDavky"));
            invoices->HandleCommand(165);
            invoices->close();
        });
        window.MenuAction("Faktury")->trigger();
        EXPECT_TRUE(proposed) << "\"Opakovaný zápis do KOF\" shown";
    }
};

TEST_P(OldBatchResendTest, TheBatchGoesToTheMediumOrTheMissingFileIsNamed) {
    THlavni window;
    Start(window);
    // The month's documents, cards and invoices, which the invoice window opens.
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateCurrentCardFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    const std::string medium = Medium();
    const std::string archive = WriteBatchArchive(GetParam().archived);
    MessageBoxScript script;
    Resend(window);
    const std::string zip = medium + "\\KAVLEN.ZIP";
    if (GetParam().missing) {
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, "Dávka "_win.str() + archive +
                                              " neobsahuje soubor "_win.str() + GetParam().missing +
                                              "; nelze ji použít."_win.str());
        EXPECT_FALSE(FileFound(zip));
    } else {
        EXPECT_TRUE(script.Boxes().empty()) << script.Boxes()[0].text;
        std::vector<std::string> sent = GetParam().archived;
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(Entries(zip), sent);
    }
    EXPECT_FALSE(DirExists(BatchFolder())) << "emptied";
    EXPECT_TRUE(FileFound(archive)) << "the archive stays for another try";
}

INSTANTIATE_TEST_SUITE_P(
    Batches, OldBatchResendTest,
    ::testing::Values(ResendCase{"WholeBatch", {"KOF.RDA", "UCSPO.RDA", "NAZVY11.RDA"}, nullptr},
                      ResendCase{"KofOnlyBatch", {"KOF.RDA", "NAZVY11.RDA"}, nullptr},
                      ResendCase{"WithoutKof", {"UCSPO.RDA", "NAZVY11.RDA"}, "KOF.RDA"},
                      ResendCase{"WithoutPartners", {"KOF.RDA"}, "NAZVY11.RDA"}),
    [](const ::testing::TestParamInfo<ResendCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavlen
