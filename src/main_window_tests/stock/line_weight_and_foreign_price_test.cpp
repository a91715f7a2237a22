// The weight of a stock item typed in a document line when the shelf column
// holds weights, as the card keeps it and its state window shows it; and F5
// in a price of the document header and of a line, where the price is typed
// in the foreign currency and taken in crowns. Each walked from the main
// window's commands 101 and 300.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/exchange_rate.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_list_window.h"
#include "windows/tools/document_settings_dialog.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

constexpr int kReceipt = 2;    // a plain receipt (characteristic 9)
constexpr int kPurchase = 10;  // a received invoice (characteristic 1): the header's invoiced price

std::string Trimmed(const QString& text) {
    return StripChar('B', ' ', QStringToScreen(text));
}

// Line `i` of `count` of the document: `line` fills it before OK is clicked;
// the dialog offered after the last one and the lines window are left with
// Esc. `entered` counts the lines the dialog took.
void EnterLine(std::size_t i, std::size_t count,
               const std::function<void(TPoriVetaB*, std::size_t)>& line, int& entered) {
    testing::OnNextModalOf<TPoriVetaB>([i, count, line, &entered](TPoriVetaB* d) {
        if (i == count) {
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        line(d, i);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        if (d->isVisible()) {
            QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        ++entered;
        EnterLine(i + 1, count, line, entered);
    });
}

// 101, Insert: receipt 57 of warehouse 1 dated 15.03 with `count` lines that
// `line` fills; the number of lines taken.
int EnterReceiptLines(std::size_t count,
                      const std::function<void(TPoriVetaB*, std::size_t)>& line) {
    int entered = 0;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            TypeAndEnter(d->dDoklad, "57");
            TypeAndEnter(d->dSklad, "1001");
            TypeAndEnter(d->dDP, std::to_string(kReceipt));
            TypeAndEnter(d->InpStr7, "1503");
            QPointer<QWidget> alive = d;
            for (int k = 0; k < 12 && alive && alive->isVisible() &&
                            !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                 ++k)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EnterLine(0, count, line, entered);
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    return entered;
}

class LineWeightAndForeignPriceTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);  // the settings' registry
        MovementTypeRecord r[2]{};
        r[0].code = kReceipt;
        r[0].name = "Prijem";
        r[0].characteristic = 9;
        r[1].code = kPurchase;
        r[1].name = "Nakup";
        r[1].characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(r), sizeof r);
    }
    void TearDown() override {
        unsetenv("XDG_CONFIG_HOME");
        ParamValues.shelfMode = 1;
        SetProgramOption(kOptShelfLocations | kOptShelfModeWeight, 0);
        CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    void StartWithCards(THlavni& window) {
        Start(window);
        SingleEntryBookkeeping = true;  // the firm has no posting bindings
        testing::NameEveryMaterialGroup();
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateWarehouseCards("01/001");
    }
    // "Nastavení - doklady": "Regál:" "hmotnost", OK.
    static void KeepWeightsInTheShelfColumn(THlavni& window) {
        testing::OnNextModalOf<TNastavDokladyForm>([](TNastavDokladyForm* d) {
            d->Shelf->setCurrentIndex(2);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        window.MenuAction("MNastavDoklady")->trigger();
        ASSERT_EQ(ParamValues.shelfMode, 2);
    }
    MessageBoxScript script_;
};

// "Regál:" "hmotnost" chosen, a receipt of four items: the line's field
// "hmotnost  xxx.x  kg" takes a weight with its decimal point, keeps the
// decimals typed with the value and refuses one its word cannot hold; each
// card gets its weight. In the next session the line shows it again as it
// was typed and the cards' state windows show it in kilograms.
TEST_F(LineWeightAndForeignPriceTest, AWeightTypedInALineIsStoredAndShownAsTyped) {
    auto earlier = std::make_unique<THlavni>();
    StartWithCards(*earlier);
    KeepWeightsInTheShelfColumn(*earlier);
    struct Case {
        const char* item;
        const char* typed;
        std::uint16_t word;  // digits in the low 14 bits, decimals less 1 above
        const char* shown;   // by the card's state window
    };
    const std::vector<Case> cases = {{"100", "1500", 15000, "1500.000"},
                                     {"101", "12.5", 125, "12.500"},
                                     {"102", "125", 1250, "125.000"},
                                     {"103", "1.25", 1 << 14 | 125, "1.250"}};
    std::string label, refusedField, shownAgain;
    std::vector<std::string> typedShown;
    std::size_t boxesBefore = 0;
    std::vector<std::string> refusals;
    // 101: receipt 57 with a line of each item.
    const int entered = EnterReceiptLines(cases.size(), [&](TPoriVetaB* d, std::size_t i) {
        const Case& c = cases[i];
        ASSERT_NE(d->Regal, nullptr);
        label = QStringToScreen(d->Regal->MyLabel()->text());
        TypeAndEnter(d->SklPol, c.item);
        TypeAndEnter(d->Nazev, "Pytel");
        TypeAndEnter(d->MJ, "2");
        TypeAndEnter(d->Sazba, "2");
        if (i == 0) {
            // 2000.0 kg has more digits than the word keeps beside the decimals.
            boxesBefore = script_.Boxes().size();
            TypeAndEnter(d->Regal, "2000");
            for (std::size_t b = boxesBefore; b < script_.Boxes().size(); ++b)
                refusals.push_back(script_.Boxes()[b].text);
            refusedField = d->Regal->hasFocus() ? "weight" : "moved on";
        }
        TypeAndEnter(d->Regal, c.typed);
        typedShown.push_back(Trimmed(d->Regal->text()));
        TypeAndEnter(d->CenaJe, "10");
        TypeAndEnter(d->Mnoz, "3");
    });
    EXPECT_EQ(entered, 4);
    earlier.reset();
    EXPECT_EQ(label, "hmotnost  xxx.x  kg"_win.str());
    EXPECT_EQ(refusals, std::vector<std::string>{"Max. povolená hodnota je 1638.3"_win.str()});
    EXPECT_EQ(refusedField, "weight") << "the refused weight keeps the cursor";
    EXPECT_EQ(typedShown, (std::vector<std::string>{"1500.0", "12.5", "125.0", "1.25"}));
    testing::CloseProgramCardFile();
    for (const Case& c : cases) {
        StockCardRecord card{};
        ASSERT_TRUE(testing::StoredCard("01/001", c.item, card)) << c.item;
        EXPECT_EQ(static_cast<std::uint16_t>(card.weight), c.word) << c.typed;
    }

    // The next session: the line of 1500 kg opened again shows the weight
    // whole.
    THlavni window;
    Start(window);
    ASSERT_EQ(ParamValues.shelfMode, 2);
    EXPECT_TRUE(testing::EditFirstLineOfDocument(
        0, [&](TPoriVetaB* d) { shownAgain = Trimmed(d->Regal->text()); }));
    EXPECT_EQ(shownAgain, "1500.0");

    // 300: the cards' state windows, "&Stav", show the weight in kilograms.
    std::vector<std::string> shown;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            list->SelectItem(static_cast<std::int32_t>(i));
            testing::OnNextModalOf<TStavDlg>([&](TStavDlg* state) {
                const std::string normativ = QStringToScreen(state->Normativ->text());
                shown.push_back(StripChar('B', ' ', normativ.substr(normativ.size() - 16)));
                state->reject();
            });
            QTest::mouseClick(list->Stav, Qt::LeftButton);
            list->activateWindow();
            (void)QTest::qWaitForWindowActive(list);
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(300);
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.push_back(c.shown);
    EXPECT_EQ(shown, expected);
    for (std::size_t i = boxesBefore + refusals.size(); i < script_.Boxes().size(); ++i)
        ADD_FAILURE() << script_.Boxes()[i].text;
}

// The foreign-price window as F5 or a click on "<F5>" opens it: the price it
// starts from and the crowns its OK gives back.
struct ForeignPriceRun {
    std::string started;  // the foreign price the window showed
    std::string taken;    // the price field after OK
};

// Confirms the next foreign-price window with Enter, Enter, noting what it
// started from.
void ConfirmForeignPriceAsItOpens(ForeignPriceRun& run) {
    testing::OnNextModalOf<TKursKoruny>([&run](TKursKoruny* rate) {
        run.started = StripChar('B', ' ', rate->InpStr1->ScreenText());
        QTest::keyClick(rate->InpStr1, Qt::Key_Return);
        QTest::keyClick(rate->OKButton, Qt::Key_Return);
    });
}

// A line's unit price of 100 Kč at 25.5 Kč for 1 EUR: F5 in the price, and a
// click on "<F5>" beside it, open the foreign price at 0, so that Enter,
// Enter without typing gives 0, not 100 EUR in crowns (2 550 Kč); the price
// typed afterwards is the line's.
TEST_F(LineWeightAndForeignPriceTest, FFiveInALinePriceStartsTheForeignPriceAtZero) {
    THlavni window;
    StartWithCards(window);
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.5L)};
    ForeignPriceRun key, click;
    EXPECT_TRUE(testing::EnterOneLineDocument(57, kReceipt, [&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->Nazev, "Pytel");
        TypeAndEnter(d->MJ, "2");
        TypeAndEnter(d->Sazba, "2");
        TypeAndEnter(d->CenaJe, "100");
        d->CenaJe->setFocus();
        ConfirmForeignPriceAsItOpens(key);
        QTest::keyClick(d->CenaJe, Qt::Key_F5);
        key.taken = Trimmed(d->CenaJe->text());
        TypeAndEnter(d->CenaJe, "100");
        d->CenaJe->setFocus();
        ConfirmForeignPriceAsItOpens(click);
        auto* f5 = d->findChild<QWidget*>(QStringLiteral("F5LButton"));
        ASSERT_NE(f5, nullptr);
        QTest::mouseClick(f5, Qt::LeftButton);
        click.taken = Trimmed(d->CenaJe->text());
        TypeAndEnter(d->CenaJe, "4");
        TypeAndEnter(d->Mnoz, "3");
    }));
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    for (const ForeignPriceRun* run : {&key, &click}) {
        EXPECT_EQ(run->started, "0.000");
        EXPECT_EQ(run->taken, "0.00");
    }
    testing::CloseProgramCardFile();
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 12) << "3 at the 4 Kč typed last";
}

// The header's invoiced price of a received invoice: F5 starts the foreign
// price at 0 whatever the field holds; Enter, Enter gives 0.00 there.
TEST_F(LineWeightAndForeignPriceTest, FFiveInTheHeadersInvoicedPriceStartsTheForeignPriceAtZero) {
    THlavni window;
    StartWithCards(window);
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.5L)};
    ForeignPriceRun run;
    bool reached = false;
    testing::EnterNewDocumentThrough101([&](TPoriVetaA* d) {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        TypeAndEnter(d->dDoklad, "58");
        TypeAndEnter(d->dSklad, "1001");
        TypeAndEnter(d->dDP, std::to_string(kPurchase));
        TypeAndEnter(d->dCisFak, "900");
        TypeAndEnter(d->InpStr7, "1503");
        reached = d->FaCena->isVisible() && d->FaCena->isEnabled();
        d->FaCena->setFocus();
        d->FaCena->selectAll();
        testing::TypeScreenText(d->FaCena, "100");
        ConfirmForeignPriceAsItOpens(run);
        QTest::keyClick(d->FaCena, Qt::Key_F5);
        run.taken = Trimmed(d->FaCena->text());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(reached) << "a received invoice's header has the invoiced price";
    EXPECT_EQ(run.started, "0.000");
    EXPECT_EQ(run.taken, "0.00");
}

}  // namespace
}  // namespace kavlen
