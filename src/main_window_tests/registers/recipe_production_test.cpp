// A production line at site 392 entered as a user enters it: 101, a document
// of the production movement type, the produced item whose price list names
// recipe 12 of 2024. The recipe's job code shows in the line; a shortage of
// a raw material keeps the dialog on the quantity and Cancel writes nothing;
// OK posts the product and a separate consumption document of the raw
// materials under the same job. The files are read back by their byte layout
// alone (read_stock_documents.py, read_card_file.py).

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "agendas/job_sheets/job_sheet_test_support.h"
#include "agendas/recipes/recipe_issue.h"
#include "agendas/recipes/recipe_list.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/stock_report_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

constexpr const char* kDocumentReader =
    KAVLEN_SOURCE_DIR "/src/agendas/testdata/read_stock_documents.py";
constexpr const char* kCardReader =
    KAVLEN_SOURCE_DIR "/src/period/closing/testdata/read_card_file.py";

std::string KeyHex(const char* item) {
    return testing::Hex(TextToItemKey(item, ItemKeyType()));
}

std::string ReadBack(const char* reader, const std::string& file) {
    int exitCode = -1;
    const std::string out = testing::ProgramOutput({"python3", reader, HostPath(file)}, &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    return out;
}

class RecipeProductionTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // 10 receipt, 20 own production (the job field on its lines), 60 consumption.
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        for (const auto& [code, characteristic] :
             {std::pair{10, 1}, std::pair{20, 10}, std::pair{60, 0}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint16_t>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<std::uint16_t>(characteristic);
            if (code == 20) r.lineMask = kLineJob;
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        savedSite_ = SiteSwitches;
    }
    void TearDown() override {
        FreeRawMaterialIssue();
        CloseRecipeList();
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        CloseMonthDocumentFile();
        FreeMaterialGroupNames();
        SiteSwitches = savedSite_;
        MainWindowFirmTest::TearDown();
    }
    // Flour 100 (10 at 10.00) and sugar 200 (100 at 2.00) make bread 500
    // (one loaf at 30.00 in stock): 2 of flour and 0.5 of sugar a loaf,
    // recipe 12 started in 2024.
    void StartAtSite392(THlavni& window) {
        Start(window);
        SiteSwitches.recipeProduction = true;
        SingleEntryBookkeeping = true;      // the firm has no posting rules
        testing::NameEveryMaterialGroup();  // its groups are named
        // The raw materials' material groups (the first two digits of their keys).
        if (!MSNames) LoadMaterialGroupNames();
        MSNames->SetName(10, "Mouka");
        MSNames->SetName(20, "Cukr");
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        testing::PostStockLines({{1, 10, 1001, "100", 10, 100, "Mouka"},
                                 {1, 10, 1001, "200", 100, 200, "Cukr"},
                                 {1, 10, 1001, "500", 1, 30, "Chleba"}});
        testing::PutRecipeLink("01/001", "500", 12, 2024);
        RecipeRecord bread{};
        bread.inUse = 1;
        bread.product = RecipeNumberKey(12);
        bread.name = "Chleba";
        bread.unused478 = -1;
        bread.count = 2;
        for (const auto& [i, item, quantity] :
             {std::tuple{0, "100", 2.0}, std::tuple{1, "200", 0.5}}) {
            bread.entries[i].warehouse = 1001;
            bread.entries[i].item = TextToItemKey(item, ItemKeyType());
            bread.entries[i].quantity = quantity;
        }
        std::ofstream(HostPath(KS3M02DatPath()), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(&bread), sizeof bread);
    }
    static std::string DocumentFile() {
        return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    }
    static std::string CardFile() {
        return StockCardFileName("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    // The document and card files of the month, with their bytes.
    static std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> files;
        for (const auto& e :
             std::filesystem::directory_iterator(HostPath(WorkingPeriod.YearDataDir))) {
            const std::string name = e.path().filename().string();
            if (e.is_regular_file() && (name.rfind("KVD", 0) == 0 || name.rfind("KVM", 0) == 0))
                files[name] = testing::ReadFileBytes(e.path().string());
        }
        return files;
    }
    // 101: the header of production document 7, then `line` in the line
    // dialog; `onLines` sees the lines window that follows it. Every window
    // after the line dialog is left with Escape.
    void EnterProduction(const std::function<void(TPoriVetaB*)>& line,
                         const std::function<void()>& onLines = {}) {
        auto pending = std::make_shared<bool>(true);
        const auto leave = [pending, onLines] {
            testing::OnNextModalOf<TDialogVetyB>([pending, onLines](TDialogVetyB* lines) {
                if (*pending && onLines) onLines();
                if (*pending) QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            testing::OnNextModalOf<TDialogVetyA>([pending](TDialogVetyA* list) {
                if (*pending) QTest::keyClick(list->ListBox, Qt::Key_Escape);
            });
        };
        const auto header = [&](TPoriVetaA* d) {
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* b) {
                b->activateWindow();
                (void)QTest::qWaitForWindowActive(b);
                line(b);
                leave();
            });
            testing::EnterDocumentHeader(d, "7", "20");
        };
        // The month's list, or at once the header of its first document.
        testing::OnNextModal([&](QWidget* modal) {
            if (auto* d = dynamic_cast<TPoriVetaA*>(modal)) return header(d);
            auto* list = dynamic_cast<TDialogVetyA*>(modal);
            ASSERT_NE(list, nullptr) << modal->metaObject()->className();
            testing::OnNextModalOf<TPoriVetaA>(header);
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
        });
        testing::PostAndWait(101);
        *pending = false;
    }

    MessageBoxScript script_;

private:
    SiteSwitchValues savedSite_;
};

// The job field of a production line offers the accounting system's jobs
// (NAZVY07, here none loaded: its first line only).
TEST_F(RecipeProductionTest, AProductionLinesJobFieldOffersTheAccountingSystemsJobs) {
    THlavni window;
    StartAtSite392(window);
    bool accountingJobs = false;
    std::vector<std::string> offered;
    EnterProduction([&](TPoriVetaB* d) {
        d->Zakaz->setFocus();
        QApplication::processEvents();
        if (TLookupColl* jobs = d->Zakaz->LookupColl()) {
            accountingJobs = dynamic_cast<TLookupZakaz*>(jobs) != nullptr;
            for (std::int32_t i = 0; i < jobs->Count(); ++i) offered.push_back(jobs->LineAt(i));
        }
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    EXPECT_TRUE(accountingJobs);
    EXPECT_EQ(offered, std::vector<std::string>{"    0"});
}

// Six loaves need 12 of flour, 10 are in stock: the box names flour, the
// dialog stays on the quantity; Cancel leaves documents and cards as they were.
TEST_F(RecipeProductionTest, AShortageKeepsTheQuantityAndCancelWritesNothing) {
    THlavni window;
    StartAtSite392(window);
    std::map<std::string, std::string> before, after;
    std::string job;
    bool jobEditable = true, keptOnQuantity = false;
    std::vector<std::string> boxes;
    EnterProduction(
        [&](TPoriVetaB* d) {
            before = Files();
            testing::TypeAndReturn(d->SklPol, "500");
            job = d->Zakaz->text().trimmed().toStdString();
            jobEditable = d->Zakaz->isEnabled();
            testing::TypeAndEnter(d->CenaJe, "30");
            testing::TypeAndEnter(d->Mnoz, "6");
            keptOnQuantity = d->Mnoz->hasFocus();
            for (const auto& box : script_.Boxes()) boxes.push_back(box.text);
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        },
        [&] { after = Files(); });
    EXPECT_EQ(job, "124");
    EXPECT_FALSE(jobEditable) << "the recipe's job is not the user's to change";
    EXPECT_EQ(boxes,
              std::vector<std::string>{"Mouka je skladem 10.00, je požadováno 12.00"_win.str()});
    EXPECT_TRUE(keptOnQuantity);
    for (const std::string& file : {DocumentFile(), CardFile()})
        EXPECT_EQ(before.count(std::filesystem::path(HostPath(file)).filename().string()), 1u)
            << file;
    EXPECT_EQ(after, before) << "the document and card files byte-identical";
}

// Four loaves: the product line of document 7 under job 124 and a
// consumption document of 8 flour and 2 sugar under the same job, linked
// from the product line; the cards follow.
TEST_F(RecipeProductionTest, OkPostsTheProductAndIssuesItsRawMaterialsUnderTheJob) {
    THlavni window;
    StartAtSite392(window);
    bool closed = false;
    EnterProduction([&](TPoriVetaB* d) {
        testing::TypeAndReturn(d->SklPol, "500");
        testing::TypeAndEnter(d->CenaJe, "30");
        testing::TypeAndEnter(d->Mnoz, "4");
        testing::OnNextModalOf<TPoriVetaB>([](TPoriVetaB* next) {
            next->activateWindow();
            (void)QTest::qWaitForWindowActive(next);
            QTest::keyClick(next, Qt::Key_Escape);
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        closed = !d->isVisible();
    });
    EXPECT_TRUE(closed);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    testing::CloseProgramCardFile();
    CloseMonthDocumentFile();

    const std::string documents = ReadBack(kDocumentReader, DocumentFile());
    std::string produced, consumed;
    std::istringstream lines(documents);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("7 20 ", 0) == 0) produced += line + "\n";
        if (line.find(" 60 1001 ") != std::string::npos) consumed += line + "\n";
    }
    ASSERT_FALSE(consumed.empty()) << documents;
    const std::string issueNumber = consumed.substr(0, consumed.find(' '));
    EXPECT_EQ(produced, "7 20 1001 124 " + KeyHex("500") + " 4.0000 120.00 " + issueNumber + "\n")
        << documents;
    EXPECT_EQ(consumed, issueNumber + " 60 1001 124 " + KeyHex("100") + " 8.0000 80.00 0\n" +
                            issueNumber + " 60 1001 124 " + KeyHex("200") + " 2.0000 4.00 0\n")
        << documents;

    // "<key> <flags> <balance> <value> ...": the balance and value of each card.
    const std::string cards = ReadBack(kCardReader, CardFile());
    std::map<std::string, std::string> balances;
    std::istringstream cardLines(cards);
    for (std::string key, flags, quantity, value, rest;
         cardLines >> key >> flags >> quantity >> value;) {
        std::getline(cardLines, rest);
        balances[key] = quantity + " " + value;
    }
    EXPECT_EQ(balances[KeyHex("100")], "2.00 20.00") << cards;
    EXPECT_EQ(balances[KeyHex("200")], "98.00 196.00") << cards;
    EXPECT_EQ(balances[KeyHex("500")], "5.00 150.00") << cards;
}

}  // namespace
}  // namespace kavlen
