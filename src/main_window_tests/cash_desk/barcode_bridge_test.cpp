// The cash-desk barcode bridge as a user reaches it: command 485 through the
// real main window opens the barcode table of the receipt warehouse; five
// selected codes at three labels a page print as two jobs whose pages read
// back, with zbarimg, as the five codes, each captioned 5 mm right of its
// symbol with the item code and name.

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "print/channel/windows_printer.h"
#include "print/forms/barcode.h"
#include "print/forms/form_printer_test_support.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/barcode_table.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/cash_desk/barcode_bridge.h"
#include "windows/stock/cards/barcode_list_window.h"

namespace kavlen {

// The stock cards' calls the test posts with (their header's names meet the
// main window's entries of the same steps).
class TStockCardFile;
extern std::unique_ptr<TStockCardFile> CardFile;
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
bool OpenCardFile(std::string_view warehouse);

namespace {

using testing::ProgramOutput;

class BarcodeBridgeTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Prijem";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        savedLayout_ = CurrentQPrinter().pageLayout();
    }
    void TearDown() override {
        BarcodeBridgeCalls.labelJobEnded = nullptr;
        CurrentQPrinter().setPageLayout(savedLayout_);
        CloseBarcodeFile();
        CloseCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Items 101..105 on warehouse 01/001's cards, each with a code of its own.
    std::vector<std::string> StockItemsWithCodes() {
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        EXPECT_TRUE(OpenCardFile("01/001"));
        EXPECT_TRUE(OpenBarcodeFile());
        std::vector<std::string> codes;
        for (int n = 1; n <= 5; ++n) {
            DocumentRecord line{};
            line.flags = kDocMovement;
            line.ordinal = 2;
            line.number = n;
            line.warehouse = 1001;
            line.movementType = 10;
            line.dayMonth = 503;
            line.item = TextToItemKey(std::to_string(100 + n), ItemKeyType());
            line.name = "Sroub M" + std::to_string(n);
            line.quantity = 10;
            line.unitPrice = 2;
            line.amount = 20;
            line.unit = 1;
            line.vatRateCode = 2;
            line.cardLink = line.documentLink = -1;
            std::int32_t recno = -1;
            EXPECT_TRUE(PostMovement(*CardFile, line, recno, -1, 201));
            std::string code = "859500123450";
            code[11] = static_cast<char>('0' + n);
            code += Ean13CheckDigit(code);
            EXPECT_TRUE(AddBarcode(code, ItemKeyText(line.item.View())));
            codes.push_back(code);
        }
        CloseBarcodeFile();
        CloseCardFile();
        return codes;
    }
    // A page just high enough for three label lines of the bridge.
    void PageOfThreeLabels() {
        SelectPdfPrinter(File("measure.pdf"));
        std::int32_t advance = 0;
        BarcodeBeginPage(150, 150, 500, 200);
        PrintEan13("8595001234502",
                   [&](const PrintRect& r) { advance = 2 * (r.bottom - r.top - 200) + 200; });
        BarcodeEndPage();
        ASSERT_GT(advance, 200);
        const double heightMm = (150 + 3.5 * advance) / 10.0;
        CurrentQPrinter().setPageLayout(
            QPageLayout(QPageSize(QSizeF(120, heightMm), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }
    QPageLayout savedLayout_;
};

TEST_F(BarcodeBridgeTest, FiveSelectedCodesPrintAsTwoJobsThatReadBack) {
    THlavni window;
    Start(window);
    const std::vector<std::string> codes = StockItemsWithCodes();
    ParamRecord().salesSlipWarehouse = 1001;
    PageOfThreeLabels();
    const std::string pdf = File("stitky.pdf");
    SelectPdfPrinter(pdf);
    std::vector<int> jobs;
    BarcodeBridgeCalls.labelJobEnded = [&](int labels) {
        jobs.push_back(labels);
        std::filesystem::rename(pdf, File("job" + std::to_string(jobs.size()) + ".pdf"));
    };

    MessageBoxScript script;
    bool ran = false;
    testing::OnNextModalOf<TBarcodeBridgeWindow>([&](TBarcodeBridgeWindow* w) {
        ran = true;
        EXPECT_EQ(w->windowTitle().toStdString(), "Převodový můstek pro sklad 01/001");
        EXPECT_EQ(w->ItemCount(), 5);
        EXPECT_FALSE(w->Nabidka->isVisible());
        ASSERT_NE(w->TiskKodu, nullptr);
        EXPECT_TRUE(w->TiskKodu->isVisible());
        EXPECT_EQ(w->TiskKodu->geometry(), w->Nabidka->geometry());
        EXPECT_EQ(w->CurrentIndex(), 0);
        // No line selected: nothing printed.
        w->ListBox->clearSelection();
        QTest::mouseClick(w->TiskKodu, Qt::LeftButton);
        EXPECT_TRUE(jobs.empty());
        w->ListBox->selectAll();
        QTest::mouseClick(w->TiskKodu, Qt::LeftButton);
        w->close();
    });
    CurrentWarehouse = "01/005";
    window.Dispatch(485);
    ASSERT_TRUE(ran);
    EXPECT_EQ(CurrentWarehouse, "01/005") << "the program's warehouse stays";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(jobs, (std::vector<int>{3, 2}));

    std::vector<std::string> decoded;
    for (int job = 1; job <= 2; ++job) {
        const std::string file = File("job" + std::to_string(job) + ".pdf");
        EXPECT_EQ(
            ProgramOutput({"pdfinfo", file}).find("Pages:           1\n") != std::string::npos,
            true)
            << job;
        const std::string stem = File("job" + std::to_string(job));
        ProgramOutput({"pdftoppm", "-r", "300", "-gray", "-singlefile", file, stem});
        std::istringstream lines(ProgramOutput(
            {"zbarimg", "--raw", "-q", "-Sdisable", "-Sean13.enable", stem + ".pgm"}));
        int onPage = 0;
        for (std::string line; std::getline(lines, line);) {
            decoded.push_back(line);
            ++onPage;
        }
        EXPECT_EQ(onPage, job == 1 ? 3 : 2);
    }
    std::sort(decoded.begin(), decoded.end());
    EXPECT_EQ(decoded, codes);

    // The caption of the first label: the item code and its name, 5 mm right
    // of the symbol (95 modules of 5 from 15 mm), within the symbol's height.
    const auto words = testing::PdfWords(File("job1.pdf"));
    const auto* name = testing::FindWord(words, "Sroub");
    const auto* item = testing::FindWord(words, "M1");
    ASSERT_TRUE(name && item);
    EXPECT_NEAR(name->left, 150 + 475 + 50, 2);
    EXPECT_GT(name->top, 150);
    EXPECT_LT(name->bottom, 150 + 260);
    const std::string text = ProgramOutput({"pdftotext", "-enc", "UTF-8", File("job1.pdf"), "-"});
    EXPECT_NE(text.find(FormatItemCode(TextToItemKey("101", ItemKeyType()))), std::string::npos)
        << text;
}

// The code dialog of the bridge (Insert), on warehouse 01/001 with items in
// stock: Enter from the code to OK, then each field clicked and typed again.
TEST_F(BarcodeBridgeTest, TheCodeDialogIsWalkedWithEnterAndTheMouse) {
    THlavni window;
    Start(window);
    StockItemsWithCodes();
    ParamRecord().salesSlipWarehouse = 1001;
    std::string code = "859500123459";
    code += Ean13CheckDigit(code);
    // The item as the field shows it in this firm's key form.
    const std::string item = ItemKeyText(TextToItemKey("103", ItemKeyType()));
    MessageBoxScript script;
    std::string fault = "no dialog";
    std::vector<int> visited;
    testing::OnNextModalOf<TBarcodeBridgeWindow>([&](TBarcodeBridgeWindow* w) {
        testing::OnNextModalOf<TCaKoEdit>([&](TCaKoEdit* d) {
            fault = testing::WalkWithEnterAndTheMouse(*d, {{1, code}, {2, item}}, &visited);
            if (d->isVisible()) d->reject();
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        w->close();
    });
    window.Dispatch(485);
    EXPECT_EQ(fault, "") << ::testing::PrintToString(visited) << testing::BoxTexts(script);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace kavlen
