// The balances by country of origin across a month close that is repeated:
// a first close stopped after it had made the new month's origin file, a
// receipt entered in the old month, and the close again; the new month's
// balances are the old month's as they stand at the repeated close.

#include <gtest/gtest.h>

#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "platform/file_handle.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "windows/period/closing/new_month.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

std::string AprilOriginHost() {
    return HostPath(KviFileName("01/001", "04", "26"));
}

// "Nový měsíc" (171) from March: "Opravdu?" answered "Ano" in the window,
// then the month's three archives.
void CloseMonth(THlavni& window, MessageBoxScript& script) {
    script.Answer(kResultYes);
    testing::OnNextModalOf<TOknoReorg>([](TOknoReorg* w) {
        testing::AnswerArchives(3);
        QTest::mouseClick(w->Ano(), Qt::LeftButton);
    });
    window.Dispatch(171);
}

// A station that closes March and dies at the first file it makes once
// April's origin file is in place.
KAVLEN_TEST_CHILD(CloseMarchDyingAfterTheOriginFile) {
    testing::PrepareSecondStation();
    MessageBoxScript script;
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    SingleEntryBookkeeping = true;
    BeforeFileMadeForTest = [](const std::string&) {
        if (std::filesystem::exists(AprilOriginHost())) std::raise(SIGKILL);
    };
    CloseMonth(window, script);
    testing::TellParent("closed whole");
    return 1;
}

class OriginBalanceCloseTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 10: a received invoice, whose lines carry the country of origin.
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Nakup";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nINTRASTAT=EVIDENCE,OZNSTATU\r\n";
        std::ofstream(File("PRG/CIS_ZEME.TXT"), std::ios::binary)
            << "4|DE Nemecko\r\n5|DK Dansko\r\n";
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

TEST_F(OriginBalanceCloseTest, ARepeatedCloseCarriesThePostingsMadeSinceTheStoppedOne) {
    {
        testing::ChildProcess station("CloseMarchDyingAfterTheOriginFile");
        ASSERT_EQ(station.Wait(), 128 + SIGKILL) << station.ReadLine(1000);
    }
    ASSERT_TRUE(std::filesystem::exists(AprilOriginHost()));

    MessageBoxScript script;
    THlavni window;
    Start(window);
    ASSERT_EQ(WorkingPeriod.Month, 3) << "the stopped close left March";
    ASSERT_TRUE(GlobalSettings.intrastatRecords);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    EXPECT_TRUE(testing::EnterOneLineDocument(57, 10, [](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->Nazev, "Sroub M6");
        TypeAndEnter(d->MJ, "1");
        TypeAndEnter(d->Sazba, "2");
        TypeAndEnter(d->CenaJe, "100");
        TypeAndEnter(d->Mnoz, "10");
        TypeAndEnter(d->Stat, "4");
    }));
    testing::CloseProgramCardFile();

    MessageBoxScript closing;
    CloseMonth(window, closing);
    // Besides "Opravdu?" only what the archiver of the closing month says
    // (the test firm lacks some of a month's files).
    for (const auto& box : closing.Boxes())
        EXPECT_TRUE(box.text == PrepareBoxText("Opravdu?"_kam) ||
                    box.text.find("Archiv") != std::string::npos ||
                    box.text.find("soubor nenalezen") != std::string::npos)
            << box.text;
    ASSERT_EQ(WorkingPeriod.Month, 4);
    testing::CloseProgramCardFile();

    // April's file: item 100 from DE carried, the month's receipts cleared.
    TOriginBalanceFile file;
    file.ResetIS(KviFileName("01/001", "04", "26"), file.Header);
    ASSERT_TRUE(file.OK());
    OriginBalanceRecord r{};
    r.key.Assign(OriginKey(TextToItemKey("100", ItemKeyType()), 4), true);
    bool found = false;
    file.ReadIS(&r, found);
    file.CloseIS();
    ASSERT_TRUE(found) << "the receipt entered between the closes is missing from April";
    EXPECT_DOUBLE_EQ(r.balance.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(r.receipts.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(r.receiptsMonth.ToDouble(), 0);
}

}  // namespace
}  // namespace kavlen
