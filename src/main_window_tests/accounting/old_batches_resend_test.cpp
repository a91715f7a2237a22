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
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/accounting/handover/old_batches.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace kavlen {
namespace {

// Drives the invoice window's resend command against batch archives and checks what arrives in the
// transfer folder. The parameterized cases pack placeholder files into an archive themselves,
// while the last test has command 158 write a batch from a real invoice. Both then go through the
// same helper, which answers the nested dialogs, and compare the entries of KAVLEN.ZIP or the
// message shown. The satellite mode and the transfer settings are globals, so the fixture sets
// them for a test and clears them afterwards.
struct ResendCase {
    const char* name;
    std::vector<std::string> archived;  // the files in the batch archive
    // Null also selects the branch of the test that expects no message and a ZIP with the same
    // entries as `archived`.
    const char* missing;                // the file the refusal names, or null
};

class OldBatchTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    void TearDown() override {
        // These globals outlive the window, so a value left set would make later tests in the same
        // process run as a satellite with a transfer folder.
        SatelliteMode = false;
        GlobalSettings.accountingTransferByNet = false;
        GlobalSettings.accountingTransferPath.clear();
        MainWindowFirmTest::TearDown();
    }
    // A satellite sending its batches to its transfer folder.
    static std::string Medium() {
        SatelliteMode = true;
        GlobalSettings.accountingTransferByNet = true;
        // The setting and the returned path keep the program's backslash form; HostPath converts
        // it just for the file system call.
        GlobalSettings.accountingTransferPath = DataDirectory + "\\MEDIUM";
        std::filesystem::create_directories(HostPath(GlobalSettings.accountingTransferPath));
        return GlobalSettings.accountingTransferPath;
    }
    // The month's documents, cards and invoices, which the invoice window opens.
    static void WriteMonthFiles() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateCurrentCardFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // The batch archive as the hand-over packs it, holding the files given.
    static std::string WriteBatchArchive(const std::vector<std::string>& files) {
        const std::string folder = DataDirectory + "\\PACK";
        std::string list;
        for (const std::string& f : files) {
            ForceFileDir(folder + "\\" + f);
            // The temporary stream closes at the end of this statement, so the bytes are written
            // out before the files are packed.
            std::ofstream(HostPath(folder + "\\" + f), std::ios::binary) << "bytes of " << f;
            // Names are separated by blanks: KOF.RDA and NAZVY11.RDA give "KOF.RDA NAZVY11.RDA ",
            // trailing blank included.
            list += f + " ";
        }
        const std::string archive = DataDirectory + "\\EX150326.001";
        // ASSERT_EQ needs a function returning void, so a failed pack is recorded here and the
        // test runs on.
        EXPECT_EQ(ZipAddFiles(archive, folder, list, 0), 0);
        std::filesystem::remove_all(HostPath(folder));
        return archive;
    }
    static std::vector<std::string> Entries(const std::string& archive) {
        std::vector<ZipEntryInfo> entries;
        // A missing or unreadable ZIP gives an empty list, which fails the comparison with the
        // expected names.
        if (!ReadZipDirectory(archive, &entries)) return {};
        std::vector<std::string> names;
        for (const ZipEntryInfo& e : entries) names.push_back(e.name);
        // Sorting makes the order of packing irrelevant, but the expected names must be sorted
        // too.
        std::sort(names.begin(), names.end());
        return names;
    }
    // 141, 165, then "&Přenést" on the first batch and OK.
    static void Resend(THlavni& window) {
        bool proposed = false;
        // A modal dialog blocks the call that opens it, so each handler is registered before the
        // step that opens its dialog: the invoice window's before the trigger, the list's before
        // command 165, the confirmation's before the button click.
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
                    // The click returns after the confirmation has been answered; closing the list
                    // then lets command 165 return to the invoice window's handler.
                    list->close();
                },
                QStringLiteral("StareDavky"));
            invoices->HandleCommand(165);
            invoices->close();
        });
        window.MenuAction("Faktury")->trigger();
        // Expected for the incomplete batches as well: a missing file does not keep this dialog
        // from opening.
        EXPECT_TRUE(proposed) << "\"Opakovaný zápis do KOF\" shown";
    }
};

class OldBatchResendTest : public OldBatchTest, public ::testing::WithParamInterface<ResendCase> {};

TEST_P(OldBatchResendTest, TheBatchGoesToTheMediumOrTheMissingFileIsNamed) {
    THlavni window;
    Start(window);
    WriteMonthFiles();
    const std::string medium = Medium();
    const std::string archive = WriteBatchArchive(GetParam().archived);
    MessageBoxScript script;
    Resend(window);
    const std::string zip = medium + "\\KAVLEN.ZIP";
    if (GetParam().missing) {
        // ASSERT stops the test when there is no box, because the next check reads the first one.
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
    // Checked for both outcomes: neither a sent nor a refused batch may leave the working folder
    // behind.
    EXPECT_FALSE(DirExists(BatchFolder())) << "emptied";
    EXPECT_TRUE(FileFound(archive)) << "the archive stays for another try";
}

// UCSPO.RDA may be absent, as KofOnlyBatch shows. WithoutPartners lacks it too, yet the refusal
// names NAZVY11.RDA.
INSTANTIATE_TEST_SUITE_P(
    Batches, OldBatchResendTest,
    ::testing::Values(ResendCase{"WholeBatch", {"KOF.RDA", "UCSPO.RDA", "NAZVY11.RDA"}, nullptr},
                      ResendCase{"KofOnlyBatch", {"KOF.RDA", "NAZVY11.RDA"}, nullptr},
                      ResendCase{"WithoutKof", {"UCSPO.RDA", "NAZVY11.RDA"}, "KOF.RDA"},
                      ResendCase{"WithoutPartners", {"KOF.RDA"}, "NAZVY11.RDA"}),
    [](const ::testing::TestParamInfo<ResendCase>& info) { return std::string(info.param.name); });

// A firm still keeping single-entry books (KOF only: "J" on line 16 of
// KAVLEN.PAR until [Global] JEDNODUCHE KONEC) packs its batch with an empty
// posting table, and the batch is sent again.
TEST_F(OldBatchTest, ABatchOfTheKofOnlyModeIsSentAgain) {
    std::ofstream(File("PRG/KAVLEN.PAR"), std::ios::binary)
        << "Nova firma s.r.o.\r\nHlavni 1\r\nPraha\r\n\r\n\r\n12345678\r\nCZ12345678\r\n"
           "Nova firma\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nJ\r\n";
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nJEDNODUCHE=KONEC:03.2026\r\n";
    WriteMovementType(5, "Prodej", 4);
    THlavni window;
    Start(window);
    SetProgramOption(kOptAutoBackup, 0);
    ASSERT_TRUE(ParamValues.kofOnlyMode);
    accounting_test::WriteAccountingTables();
    WriteMonthFiles();
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateInvoiceList(WorkingPeriod.MonthText);
    accounting_test::InvoiceOverNewDocument(101, {{50.0, 2}});
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    const std::string medium = Medium();

    // 141, 158 and OK: the batch.
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* invoices) {
        testing::OnNextModalOf<TDialogRun>(
            [&](TDialogRun* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); });
        invoices->HandleCommand(158);
    });
    window.MenuAction("Faktury")->trigger();
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes().back().text, "Zápis do KOF ukončen bez chyb."_win.str());
    const std::vector<std::string> batch = {"KOF.RDA", "NAZVY11.RDA", "UCSPO.RDA"};
    // With exactly one old batch, the first row that the resend helper selects must be this one.
    ASSERT_EQ(OldBatchLines().size(), 1u);
    // A list line begins with the archive's name, 12 characters in the form of EX150326.001.
    EXPECT_EQ(Entries(DataDirectory + "\\" + OldBatchLines()[0].substr(0, 12)), batch);

    // The first hand-over uses the same file name; with its ZIP removed, the one read below can
    // only come from the resend.
    std::filesystem::remove(HostPath(medium + "\\KAVLEN.ZIP"));
    // The script still holds the boxes of the first hand-over, so a silent resend shows as an
    // unchanged count, not as an empty list.
    const std::size_t before = script.Boxes().size();
    Resend(window);
    EXPECT_EQ(script.Boxes().size(), before) << script.Boxes().back().text;
    EXPECT_EQ(Entries(medium + "\\KAVLEN.ZIP"), batch);
    // The fixture's own TearDown closes neither the invoice list nor the document file, so the
    // test does it.
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
}

}  // namespace
}  // namespace kavlen
