// A new firm as scripts/run.sh makes it (scripts/new_firm.sh, run here as it
// runs there), started in its data directory through the real main window:
// its item numbers read as typed, and its posting rules entered under
// "Číselníky" > "Zúčtovací předpis" and saved into the accounting tables; a
// definition missing at the saving is a message, never the end of the
// program, and the other tables are still written.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include "codelists/own_lists/cashiers.h"
#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "ui/screen/screen_text.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/closing/new_month.h"

namespace kavlen {
namespace {

TEST_F(NewFirmTest, ItemNumbersReadAsTypedAndThePostingRulesAreSaved) {
    MessageBoxScript script;
    StartMainWindow();
    // A typed 1001 is item 1001 on every screen, in material group 10.
    const std::string key = ItemKeyFromText("1001");
    EXPECT_EQ(StripChar('R', ' ', ItemKeyText(key)), "1001");
    EXPECT_EQ(StripChar('R', ' ', FormatItemCode(key)), "1001");

    ASSERT_TRUE(PostingBindings != nullptr);
    EXPECT_FALSE(PostingBindings->HasDP(89)) << "a new firm has no rules yet";
    PostingRulesByGroup(EnterGroupAndRules);
    EXPECT_TRUE(window_->isVisible());
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(Rows("VAZBY03", "DP"), (std::vector<std::string>{"42", "82", "89"}));
    EXPECT_EQ(Rows("VAZBY05", "SUAU"), std::vector<std::string>{"131000"});
    EXPECT_EQ(Rows("NAZVY03", "MS"), std::vector<std::string>{"10"});
    EXPECT_TRUE(PostingBindings->HasDP(89));
}

// The main road of a new firm's first day: the posting rules, a receipt of
// two new items (type 42) printed, an issue (type 82) whose item is picked
// with F4, a sale on an invoice (type 89) and its invoice printed.
TEST_F(NewFirmTest, PostingRulesReceiptIssuePickedWithF4AndASaleWithItsInvoicePrinted) {
    MessageBoxScript script;
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    static constexpr auto kSroub = "Šroub M8"_win;  // typed in the screen code page
    const std::string receipt = File("prijemka.pdf");
    EnterDocument("1", "42",
                  {{"1001", kSroub.c_str(), "10", "5"}, {"1002", "Matice M8", "2", "100"}},
                  receipt);
    // December 2026: the basic rate 21 %, the reduced one 12 % (none of the
    // built-in table's 23 % and 5 %).
    const std::string kinds = ::testing::PrintToString(VatKindLines);
    auto offered = [&](const char* rate) {
        return std::any_of(VatKindLines.begin(), VatKindLines.end(), [&](const std::string& line) {
            return line.find(rate) != std::string::npos;
        });
    };
    EXPECT_TRUE(offered("21")) << kinds;
    EXPECT_TRUE(offered("12")) << kinds;
    EXPECT_FALSE(offered("23")) << kinds;
    EXPECT_FALSE(offered(" 5 %")) << kinds;
    EnterDocument("2", "82", {{"1001", "", "", "2"}});
    // A sale on an invoice: its invoice's grid opens after the lines.
    bool gridShown = false;
    testing::OnNextModalOf<TPorFakDlg>([&](TPorFakDlg* grid) {
        gridShown = true;
        grid->reject();
    });
    EnterDocument("3", "89", {{"1002", "", "", "10"}});
    EXPECT_TRUE(gridShown);
    // Its invoice printed from the invoice agenda (F3) to PDF.
    const std::string invoice = File("faktura.pdf");
    SelectPdfPrinter(invoice);
    // Before that, the VAT kinds its "Sazba DPH" offers: December 2026's.
    QStringList invoiceKinds;
    std::uint16_t vatPeriod = 0;
    testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
        InvoiceHeaderRecord stored{};
        if (InvoiceList && !InvoiceList->Entries.empty()) InvoiceList->ReadHeader(0, stored);
        vatPeriod = stored.vatPeriod;
        testing::OnNextModalOf<TEdiSazbaFAK>([&](TEdiSazbaFAK* d) {
            for (int i = 0; i < d->Radio->Count(); ++i)
                invoiceKinds << d->Radio->Button(i)->text().trimmed();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        list->Action(162)->trigger();
        list->activateWindow();
        (void)QTest::qWaitForWindowActive(list);
        QTest::keyClick(list, Qt::Key_F3);
        list->close();
    });
    window_->MenuAction("Faktury")->trigger();
    EXPECT_EQ(vatPeriod, 1226) << "the invoice's VAT period";
    const std::string offeredKinds = invoiceKinds.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(invoiceKinds.contains(QString::fromUtf8("21% ze základu"))) << offeredKinds;
    EXPECT_TRUE(invoiceKinds.contains(QString::fromUtf8("12% ze základu"))) << offeredKinds;
    EXPECT_FALSE(invoiceKinds.contains(QString::fromUtf8("23% ze základu"))) << offeredKinds;
    EXPECT_FALSE(invoiceKinds.contains(QString::fromUtf8("5% ze základu"))) << offeredKinds;
    ASSERT_TRUE(std::filesystem::exists(invoice)) << "F3 printed the invoice";
    const std::string printed =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", invoice, "-"});
    // The item and its VAT recapitulation at the basic rate of 2026.
    EXPECT_NE(printed.find("21%"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("23%"), std::string::npos) << printed;
    // The invoice is dated today, written dd.mm.yyyy.
    for (const std::string& expected :
         {std::string("Nova firma"), std::string("Matice M8"), DateNumToLongText(TodayNum()),
          std::string("Celkem k úhradě")})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
    EXPECT_EQ(printed.find(" -   -"), std::string::npos) << "the item code without an empty mask\n"
                                                         << printed;
    // The invoice is due 14 days from today, which may be a weekend or a
    // holiday: the header then warns of it and keeps the date.
    for (const auto& box : script.Boxes())
        if (box.text != "Je to sobota, neděle nebo svátek!"_win.str()) ADD_FAILURE() << box.text;
    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "1001", card));
    EXPECT_EQ(card.name.View().substr(0, 8), "Šroub M8"_kam.str());
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 10);
    ASSERT_TRUE(testing::StoredCard("01/001", "1002", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 90);

    // The receipt as printed: its warehouse, items, prices and the date of
    // the 14th as a word of its own.
    ASSERT_TRUE(std::filesystem::exists(receipt)) << "F3 printed the receipt";
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", receipt, "-"});
    for (const char* expected : {"ze skladu: Sklad 1", "Šroub M8", "Matice M8", "10.00", "50.00",
                                 "200.00", "250.00", " 14.12 "})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("014.12"), std::string::npos) << text;
}

TEST_F(NewFirmTest, AMissingDefinitionAtTheSavingIsAMessageAndTheOtherTablesAreWritten) {
    std::filesystem::remove(File("FIRMA/NAZVY03.RDF"));
    MessageBoxScript script;
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    EXPECT_TRUE(window_->isVisible()) << "the program goes on";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("NAZVY03"), std::string::npos) << script.Boxes()[0].text;
    EXPECT_EQ(Rows("VAZBY03", "DP"), (std::vector<std::string>{"42", "82", "89"}));
    EXPECT_EQ(Rows("VAZBY05", "SUAU"), std::vector<std::string>{"131000"});
    EXPECT_TRUE(MSNames != nullptr && MSNames->Exists(10))
        << "the group's name stays for the next saving";
}

// The new firm hands its first invoice over to the accounting system: the
// month's posting table is made by the hand-over, the book is the firm's.
TEST_F(NewFirmTest, TheFirstInvoiceIsHandedOverIntoTheBookOfIssuedInvoices) {
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    SaleOnAnInvoice();
    const std::string postings = FinancialDir() + AccountingLinkFileName();
    ASSERT_FALSE(FileOrFolderExists(postings));
    const std::vector<std::string> boxes = HandOver();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str())
        << ::testing::PrintToString(boxes);
    EXPECT_EQ(KofInvoices().size(), 1u);
    EXPECT_TRUE(HandedOver());
    EXPECT_TRUE(FileOrFolderExists(postings)) << postings;
}

// A table of the accounting system that is missing or damaged: a message
// naming it, nothing handed over, and the program goes on.
TEST_F(NewFirmTest, AMissingOrDamagedAccountingTableStopsTheHandOverWithAMessage) {
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    SaleOnAnInvoice();
    const std::string postings = FinancialDir() + AccountingLinkFileName();
    struct Case {
        const char* what;
        std::function<void()> spoil, mend;
        std::string named;
    };
    const std::string definition = File("FIRMA/UCSPO.RDF");
    const std::string programDefinition = File("PRG/UCSPO.RDF");
    const std::string kof = File("FIRMA/KOF.RDA");
    std::ifstream in(kof, std::ios::binary);
    const std::string kofBytes{std::istreambuf_iterator<char>(in), {}};
    const std::vector<Case> cases = {
        {"the posting table's definition missing",
         [&] {
             std::filesystem::rename(definition, definition + ".x");
             std::filesystem::rename(programDefinition, programDefinition + ".x");
         },
         [&] {
             std::filesystem::rename(definition + ".x", definition);
             std::filesystem::rename(programDefinition + ".x", programDefinition);
         },
         "UCSPO"},
        {"the posting table damaged",
         [&] { std::ofstream(HostPath(postings), std::ios::binary) << "poskozeno"; },
         [&] { std::filesystem::remove(HostPath(postings)); }, AccountingLinkFileName()},
        {"the book damaged", [&] { std::ofstream(kof, std::ios::binary) << "poskozeno"; },
         [&] { std::ofstream(kof, std::ios::binary) << kofBytes; }, "KOF"},
    };
    for (const Case& c : cases) {
        c.spoil();
        const std::vector<std::string> boxes = HandOver();
        ASSERT_EQ(boxes.size(), 2u) << c.what << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Soubor účetního systému nelze otevřít:\r"_win.str(), 0), 0u)
            << c.what << ": " << boxes[0];
        EXPECT_NE(UpperStr(boxes[0]).find(UpperStr(c.named)), std::string::npos)
            << c.what << ": " << boxes[0];
        EXPECT_EQ(boxes[1], "Při zápisu do KOF se objevily chyby."_win.str()) << c.what;
        EXPECT_TRUE(KofInvoices().empty()) << c.what;
        EXPECT_FALSE(HandedOver()) << c.what;
        c.mend();
    }
    const std::vector<std::string> boxes = HandOver();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Zápis do KOF ukončen bez chyb."_win.str());
    EXPECT_EQ(KofInvoices().size(), 1u);
}

// "Převod do Sadvik" and "Nový měsíc" on the new firm, December into
// January. Each compulsory archive (documents after the transfer; documents,
// cards and code lists before the month closes) goes to drive C: and says
// so, not a diskette; the code lists' second archive holds the year's lists;
// no file is reported missing; and after each command the main window has
// the keys again.
TEST_F(NewFirmTest, TransferAndNewMonthArchiveToTheChosenDiskAndGiveTheKeysBack) {
    StartMainWindow();
    PostingRulesByGroup(EnterGroupAndRules);
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    struct Offered {
        std::string set, drives, to, from;
    };
    std::vector<Offered> offered;
    std::function<void(int)> answerArchives = [&](int left) {
        if (left == 0) return;
        testing::OnNextModalOf<TDialogArc>([&, left](TDialogArc* d) {
            answerArchives(left - 1);
            for (QAbstractButton* b : d->Drives()->buttons())
                if (b->text().startsWith(QStringLiteral("C:"))) b->setChecked(true);
            offered.push_back({QStringToScreen(d->Sets()->checkedButton()->text()),
                               QStringToScreen(d->Jednotka()->title()),
                               QStringToScreen(d->Directions()->button(0)->text()),
                               QStringToScreen(d->Directions()->button(1)->text())});
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
        });
    };
    const auto keysBack = [&](const char* command) {
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), window_.get()) << command;
    };
    {
        MessageBoxScript script;
        testing::OnNextModalOf<TDialogSpoj>(
            [](TDialogSpoj* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); });
        answerArchives(1);
        DocumentsChanged = true;
        window_->Dispatch(170);
        ASSERT_FALSE(script.Boxes().empty());
        EXPECT_EQ(script.Boxes().back().text, "Převod do účetnictví ukončen bez chyb."_win.str());
        keysBack("Převod do Sadvik");
    }
    MessageBoxScript script;
    script.Answer(kResultYes);  // "Opravdu?"
    QString leaving;
    testing::OnNextModalOf<TOknoReorg>([&](TOknoReorg* w) {
        leaving = w->T()->text();
        testing::OnNextModalOf<TNovyRokDlg>([&](TNovyRokDlg* d) {
            answerArchives(3);
            d->accept();
        });
        QTest::mouseClick(w->Ano(), Qt::LeftButton);
    });
    window_->Dispatch(171);
    ASSERT_EQ(WorkingPeriod.Month, 1);
    // The months with their years in full, never "prosinec 26".
    EXPECT_TRUE(leaving.contains(QString::fromUtf8("měsíce prosinec 2026;")))
        << leaving.toStdString();
    EXPECT_TRUE(leaving.contains(QString::fromUtf8("měsíce leden 2027"))) << leaving.toStdString();
    std::vector<std::string> sets;
    for (const Offered& o : offered) {
        sets.push_back(o.set);
        EXPECT_EQ(o.drives, "Jednotka"_win.str()) << o.set;
        EXPECT_EQ(o.to, "na disk C:"_win.str()) << o.set;
        EXPECT_EQ(o.from, "z disku C:"_win.str()) << o.set;
    }
    EXPECT_EQ(sets,
              (std::vector<std::string>{"Doklady", "Doklady", "Karty", "Číselníky"_win.str()}));
    EXPECT_EQ(script.Boxes().size(), 1u) << "only \"Opravdu?\"";
    for (std::size_t i = 1; i < script.Boxes().size(); ++i) ADD_FAILURE() << script.Boxes()[i].text;
    // The firm-wide code lists, and the year's lists from its own folder.
    const std::string firmWide = testing::ProgramOutput({"unzip", "-l", File("KVC.ZIP")});
    for (const char* name : {"KS3PAR.000", "KVC04.DAT", "VAZBY03.RDA"})
        EXPECT_NE(firmWide.find(name), std::string::npos) << name << "\n" << firmWide;
    const std::string year = testing::ProgramOutput({"unzip", "-l", File("KVC26.ZIP")});
    EXPECT_NE(year.find("KVCEN.002"), std::string::npos) << year;
    FreeCashierList();  // the new year's cashiers
    keysBack("Nový měsíc");
}

}  // namespace
}  // namespace kavlen
