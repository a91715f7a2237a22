// A new firm as scripts/run.sh makes it (scripts/new_firm.sh, run here as it
// runs there), started in its data directory through the real main window:
// its item numbers read as typed, and its posting rules entered under
// "Číselníky" > "Zúčtovací předpis" and saved into the accounting tables; a
// definition missing at the saving is a message, never the end of the
// program, and the other tables are still written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "accounting/books/cash_book.h"
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/numbers/stock_card_record.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/cashiers.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "partners/partner_calls.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "platform/system/program_run.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/lines/document_line_list.h"
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/posting_rules.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/closing/new_month.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
void CloseProgramCardFile();
void CloseProgramPriceList();
void MakePartnerInNextDialog(int number, const char* name);
}  // namespace testing
namespace {

// Typed where the keyboard walk put the cursor, confirmed with Enter.
void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    testing::TypeInto(field, text);
}

// Enter in the focused field until the cursor is in `field`.
void EnterUntil(QWidget* field) {
    for (int i = 0; i < 12 && !field->hasFocus(); ++i) {
        if (QApplication::focusWidget() == nullptr) {
            field->window()->activateWindow();
            (void)QTest::qWaitForWindowActive(field->window());
            continue;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_TRUE(field->hasFocus());
}

// One line of a document as the line dialog takes it.
struct RoadLine {
    const char* item;
    const char* name;   // empty: the item is picked with F4 from the card list
    const char* price;  // empty: the card's price stands
    const char* quantity;
};

class NewFirmTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        int exitCode = -1;
        ASSERT_EQ(RunProgramAndWait("/bin/bash",
                                    {std::string(KAVLEN_SOURCE_DIR) + "/scripts/new_firm.sh",
                                     File("PRG"), File("FIRMA")},
                                    exitCode),
                  0);
        ASSERT_EQ(exitCode, 0);
        // What the user sets up first: a warehouse ("Instalace" > "Sklady");
        // the working period is chosen at the first start.
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        // Documents and invoices print to PDF files.
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        for (int kind : {kDocumentKindDoklady, 3, 4})
            printers << DocumentKindName(kind) << "=" << PdfPrinterName() << ",0\r\n";
        printers.close();
        ResetPrintStation();
        InstallSubsystemHooks();  // the partner register of the new firm opens as in the program
        // The program runs in the firm's data directory.
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(File("FIRMA"));
    }
    void TearDown() override {
        ClosePrintOutput();
        window_.reset();
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();  // the next firm's price list is its own
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        CodeListLoadingCalls.openPartnerRegister = nullptr;  // the next firm may have no register
        FreeAllCodeLists();
        if (!saved_.empty()) std::filesystem::current_path(saved_);
        MainWindowFirmTest::TearDown();
    }
    // The first start: the working period December 2026 chosen in its dialog.
    void StartMainWindow() {
        window_ = std::make_unique<THlavni>();
        testing::OnNextModalOf<TEditObdobi>([](TEditObdobi* d) {
            d->InpStr1->setText(QStringLiteral("12"));
            d->InpStr2->setText(QStringLiteral("2026"));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        Start(*window_);
        ASSERT_EQ(WorkingPeriod.Month, 12);
    }
    // "Zúčtovací předpis", "dle MS", "Volba": the material-group list.
    void PostingRulesByGroup(std::function<void(TListBoxDialog*)> inList) {
        testing::MaintainPostingRules<THlavniDialogUP, TListBoxDialog>(*window_, false,
                                                                       std::move(inList));
    }
    // Material group 10 with its stock account and the rules of the main
    // road: receipt 42, issue 82, sale on an invoice 89.
    static void EnterGroupAndRules(TListBoxDialog* groups) {
        testing::OnNextModalOf<TEditDialogC05>([](TEditDialogC05* d) {
            d->Skupina->ShowText("10");
            d->Nazev->ShowText("Zbozi");
            d->Ucet->ShowText("131000");
            d->Trzby->ShowText("604000");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(groups->ListBox, Qt::Key_Insert);
        ASSERT_EQ(groups->ItemCount(), 1);
        groups->SelectItem(0);
        testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* rules) {
            for (const auto& [type, account] :
                 {std::pair{"42", "321000"}, {"82", "501000"}, {"89", "504000"}}) {
                testing::OnNextModalOf<TEditWindow03>([type, account](TEditWindow03* d) {
                    d->Klic->ShowText(type);
                    d->Ucet->ShowText(account);
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(rules->ListBox, Qt::Key_Insert);
            }
            EXPECT_EQ(rules->ItemCount(), 3);
            // The new group's stock account, not its number, as the rules' own side.
            for (std::int32_t i = 0; i < rules->ItemCount(); ++i) {
                std::string line;
                rules->GetCollection()->GetText(i, line);
                EXPECT_NE(line.find("131000"), std::string::npos) << line;
            }
            QTest::keyClick(rules->ListBox, Qt::Key_Escape);
        });
        for (QPushButton* button : groups->findChildren<QPushButton*>())
            if (button->property("tag").toInt() == 203) button->click();
    }
    // Rows of a table of the data directory, one field each.
    static std::vector<std::string> Rows(const char* table, const char* field) {
        std::vector<std::string> rows;
        ReadRdaTableRecords(table, [&](TRdaFile& r) {
            std::string value;
            r.GetText(field, value);
            rows.push_back(value);
        });
        return rows;
    }

    // Documents of warehouse 1 (101), Insert: the header of `type`, then
    // the lines, each OK'd, and Esc on the next empty line.
    // With a PDF file named, F3 in the list prints the document into it.
    void EnterDocument(const char* number, const char* type, std::vector<RoadLine> lines,
                       std::string pdf = {}) {
        testing::OnNextModalOf<TDialogVetyA>([=](TDialogVetyA* list) {
            testing::OnNextModalOf<TPoriVetaA>([=](TPoriVetaA* d) {
                Type(d->dDoklad, number);
                EnterUntil(d->dDP);
                Type(d->dDP, type);
                // Enter through the header: no partner (0), the date, OK.
                QPointer<QWidget> alive = d;
                for (int i = 0; i < 16 && alive && alive->isVisible() &&
                                !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                     ++i) {
                    QWidget* focus = QApplication::focusWidget();
                    if (focus == nullptr) {  // back from the partner dialog
                        d->activateWindow();
                        (void)QTest::qWaitForWindowActive(d);
                        continue;
                    }
                    if (focus == d->dCisFak) {
                        // A sale on an invoice: the proposed number makes the
                        // invoice, its customer the firm's first partner.
                        // its header walked with Enter to OK, as a user walks it.
                        testing::OnNextModalOf<TEditFAK>([](TEditFAK* editor) {
                            const testing::DialogWalk walk =
                                testing::WalkWithEnter(*editor, [editor](int n) {
                                    return editor->FieldNumber(editor->Odberatel) == n ? "1" : "";
                                });
                            EXPECT_TRUE(walk.reachedOk) << walk.fault;
                            if (editor->isVisible())
                                QTest::mouseClick(editor->OKButton, Qt::LeftButton);
                            EXPECT_FALSE(editor->isVisible()) << "the invoice header";
                            if (editor->isVisible()) editor->reject();
                        });
                        QTest::keyClick(d->dCisFak, Qt::Key_Return);
                        continue;
                    }
                    if (focus == d->InpStr2) {
                        // The new firm's first partner, made from the header as a user makes it.
                        testing::MakePartnerInNextDialog(1, "Dodavatel s.r.o.");
                        Type(d->InpStr2, "1");
                    } else if (focus == d->InpStr7)
                        Type(d->InpStr7, "1412");
                    else
                        QTest::keyClick(focus, Qt::Key_Return);
                }
            });
            NextLine(lines, 0);
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            if (!pdf.empty()) {
                SelectPdfPrinter(pdf);
                list->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(list));
                if (QWidget* popup = QApplication::activePopupWidget())
                    QTest::keyClick(popup, Qt::Key_Escape);
                QTest::keyClick(list->ListBox, Qt::Key_F3);
            }
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        LastDispatchedTag = 0;
        PostToMainWindow(101);
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    }
    // The lines of the VAT-rate pick list of the last new item's line.
    static inline std::vector<std::string> VatKindLines;

    static void NextLine(std::vector<RoadLine> lines, std::size_t at) {
        testing::OnNextModalOf<TPoriVetaB>([=](TPoriVetaB* d) {
            if (at == lines.size()) {
                QTest::keyClick(d, Qt::Key_Escape);
                testing::OnNextModalOf<TDialogVetyB>([=](TDialogVetyB* window) {
                    EXPECT_EQ(window->Lines->Count(), static_cast<std::int32_t>(lines.size()));
                    QTest::keyClick(window->ListBox, Qt::Key_Escape);
                });
                return;
            }
            const RoadLine& line = lines[at];
            // A sale from any warehouse names the line's warehouse first.
            if (d->Str6 && d->Str6->isVisible() && d->Str6->isEnabled() &&
                (d->Working.movementType == 89)) {
                EnterUntil(d->Str6);
                Type(d->Str6, "1001");
            }
            EnterUntil(d->SklPol);
            if (*line.name) {
                Type(d->SklPol, line.item);
                EXPECT_EQ(StripChar('R', ' ', d->Nazev->ScreenText()), "")
                    << "a new item starts without a name";
                Type(d->Nazev, line.name);
                EnterUntil(d->Sazba);
                // The VAT kinds F4 offers for the document's period.
                testing::OnNextModalOf<TLookupWin>([](TLookupWin* w) {
                    VatKindLines.clear();
                    for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
                        std::string text;
                        w->Collection().GetText(i, text);
                        VatKindLines.push_back(text);
                    }
                    QTest::keyClick(w->ListBox, Qt::Key_Escape);
                });
                QTest::keyClick(d->Sazba, Qt::Key_F4);
                d->activateWindow();
                (void)QTest::qWaitForWindowActive(d);
                Type(d->Sazba, "5");  // the basic VAT rate
            } else {
                bool picked = false;
                testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                    const std::string wanted = ItemKeyText(ItemKeyFromText(line.item));
                    for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
                        std::string text;
                        w->Collection().GetKeyText(i, text);
                        if (StripChar('R', ' ', text) == StripChar('R', ' ', wanted))
                            w->Collection().Current = i;
                    }
                    w->ListBox->setCurrentIndex(
                        w->ListBox->model()->index(w->Collection().Current, 0));
                    QTest::keyClick(w->ListBox, Qt::Key_Return);
                    picked = true;
                });
                QTest::keyClick(d->SklPol, Qt::Key_F4);
                EXPECT_TRUE(picked);
                d->activateWindow();
                (void)QTest::qWaitForWindowActive(d);
                EXPECT_EQ(StripChar('R', ' ', ItemKeyText(d->Working.item.View())), line.item)
                    << "the pick";
                EXPECT_NE(StripChar('R', ' ', d->Nazev->ScreenText()), "")
                    << "the picked card's name";
            }
            if (*line.price) {
                EnterUntil(d->CenaJe);
                Type(d->CenaJe, line.price);
            }
            EnterUntil(d->Mnoz);
            Type(d->Mnoz, line.quantity);
            NextLine(lines, at + 1);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
    }

    // A sale of item 1002 on an invoice, after its receipt.
    void SaleOnAnInvoice() {
        EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
        testing::OnNextModalOf<TPorFakDlg>([](TPorFakDlg* grid) { grid->reject(); });
        EnterDocument("3", "89", {{"1002", "", "", "10"}});
    }
    // "Faktury", then 158 in the invoice window and OK in "Zápis do KOF":
    // the boxes it showed.
    std::vector<std::string> HandOver() {
        // Without the automatic backup: the compulsory archive of the changed
        // documents before the hand-over is walked by the archive's tests.
        SetProgramOption(kOptAutoBackup, 0);
        MessageBoxScript script;
        script.Answer(kResultOk);
        bool dialogShown = false;
        testing::OnNextModalOf<TDialogFAK>([&](TDialogFAK* list) {
            testing::OnNextModalOf<TDialogRun>([&](TDialogRun* dialog) {
                dialogShown = true;
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            list->HandleCommand(158);
            list->close();
        });
        window_->MenuAction("Faktury")->trigger();
        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(window_->isVisible()) << "the program goes on";
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // The invoices in the firm's book of issued invoices.
    std::vector<std::string> KofInvoices() {
        std::vector<std::string> numbers;
        RdaQuietErrors quiet;  // a damaged book reads as holding none
        TRdaFile kof;
        kof.Init('R', CommonDefinition("KOF"), FinancialDir() + "KOF.RDA");
        for (std::int32_t n = 0; kof.OK() && n < kof.RecordCount(); ++n) {
            kof.Seek(n);
            kof.Read();
            std::string fakt;
            kof.GetText("FAKT", fakt);
            if (kof.IsActive()) numbers.push_back(StripChar('B', ' ', fakt));
        }
        kof.Done();
        return numbers;
    }
    static bool HandedOver() {
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        if (InvoiceList && !InvoiceList->Entries.empty()) InvoiceList->ReadHeader(0, h);
        FreeCurrentInvoiceList();
        return (h.flags & kInvPosted) != 0;
    }

    std::unique_ptr<THlavni> window_;
    std::filesystem::path saved_;
};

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
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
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
    testing::OnNextModalOf<TOknoReorg>([&](TOknoReorg* w) {
        testing::OnNextModalOf<TNovyRokDlg>([&](TNovyRokDlg* d) {
            answerArchives(3);
            d->accept();
        });
        QTest::mouseClick(w->Ano(), Qt::LeftButton);
    });
    window_->Dispatch(171);
    ASSERT_EQ(WorkingPeriod.Month, 1);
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
