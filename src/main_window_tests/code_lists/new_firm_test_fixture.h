#pragma once
// A new firm as scripts/run.sh makes it (scripts/new_firm.sh, run here as it
// runs there), started in its data directory through the real main window,
// with the steps of its first day a user takes: the posting rules and
// documents entered with keys, the hand-over to the accounting system.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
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
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/posting_bindings.h"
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
#include "testing/program_output.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/posting_rules.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
bool StoredCard(std::string_view warehouse, std::string_view itemText, StockCardRecord& card);
void CloseProgramCardFile();
void CloseProgramPriceList();
void MakePartnerInNextDialog(int number, const char* name);
}  // namespace testing

// Typed where the keyboard walk put the cursor, confirmed with Enter.
inline void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    testing::TypeInto(field, text);
}

// Enter in the focused field until the cursor is in `field`.
inline void EnterUntil(QWidget* field) {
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

// One of the firm's bank accounts as the accounting system keeps it (NAZVY06).
struct BankAccountRow {
    const char* code;
    const char* name;  // UTF-8 here, KOI8-CS in the table
    const char* prefix;
    const char* number;
    const char* bank;
    const char* iban;
    const char* blocked;
};

class NewFirmTest : public testing::MainWindowFirmTest {
protected:
    // "Doklady", Insert: the new header numbered `number` given to
    // `inHeader` (the type typed first unless `type` is empty), cancelled if
    // still open; Esc closes the list.
    void InNewHeader(const char* number, const char* type,
                     std::function<void(TPoriVetaA*)> inHeader) {
        testing::OnNextModalOf<TDialogVetyA>([=](TDialogVetyA* list) {
            testing::OnNextModalOf<TPoriVetaA>([=](TPoriVetaA* d) {
                Type(d->dDoklad, number);
                EnterUntil(d->dDP);
                if (*type) Type(d->dDP, type);
                inHeader(d);
                if (d->isVisible()) d->reject();
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
    }
    // Appends the accounts to the firm's NAZVY06 through its own definition,
    // as the accounting system does (the program runs in the data directory).
    static void WriteAccounts(std::initializer_list<BankAccountRow> rows) {
        TRdaFile t;
        t.Init('A', "NAZVY06.RDF", "NAZVY06.RDA");
        ASSERT_TRUE(t.OK()) << t.NameText();
        for (const BankAccountRow& row : rows) {
            t.ClearRecord();
            t.SetText("UCPU", row.code);
            t.SetText("N06", InputToKoi8(Utf8ToCodePage(FileCodePage, row.name)));
            t.SetText("PKOMIT", row.prefix);
            t.SetText("KOMIT", row.number);
            t.SetText("BANKA", row.bank);
            t.SetText("KODM", "00");
            t.SetText("IBAN", row.iban);
            t.SetText("SWIFT", "");
            t.SetText("ZASTAV", row.blocked);
            t.SetText("VM", "0");
            t.Write(true);
            ASSERT_TRUE(t.OK()) << t.NameText();
        }
        t.Done();
    }
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        int exitCode = -1;
        std::vector<std::string> arguments{std::string(KAVLEN_SOURCE_DIR) + "/scripts/new_firm.sh"};
        if (!organisation_.empty())
            arguments.insert(arguments.end(), {"--organisation", organisation_});
        arguments.insert(arguments.end(), {File("PRG"), File("FIRMA")});
        ASSERT_EQ(RunProgramAndWait("/bin/bash", arguments, exitCode), 0);
        ASSERT_EQ(exitCode, 0);
        // What the user sets up first: a warehouse ("Instalace" > "Sklady");
        // the working period is chosen at the first start.
        if (!keepNewFirmWarehouse_) testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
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
        FreeCurrentInvoiceList();  // the next firm's invoices are its own
        partner_calls::CloseRegister();
        CodeListLoadingCalls.openPartnerRegister = nullptr;  // the next firm may have no register
        FreeAllCodeLists();
        if (!saved_.empty()) std::filesystem::current_path(saved_);
        MainWindowFirmTest::TearDown();
    }
    // The first start: the working period (December 2026) chosen in its dialog.
    void StartMainWindow(int month = 12, int year = 2026) {
        window_ = std::make_unique<THlavni>();
        testing::OnNextModalOf<TEditObdobi>([month, year](TEditObdobi* d) {
            d->InpStr1->setText(QString::number(month));
            d->InpStr2->setText(QString::number(year));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        Start(*window_);
        ASSERT_EQ(WorkingPeriod.Month, month);
        dayMonth_ = "14" + std::string(month < 10 ? "0" : "") + std::to_string(month);
    }
    // The program ended and started again; the working period stays chosen.
    void Restart() {
        window_.reset();
        testing::CloseProgramCardFile();
        testing::CloseProgramPriceList();
        CloseMonthDocumentFile();
        FreeAllCodeLists();
        testing::ResetAfterMainWindow();
        window_ = std::make_unique<THlavni>();
        Start(*window_);
    }
    // "Zúčtovací předpis", "dle MS", "Volba": the material-group list.
    void PostingRulesByGroup(std::function<void(TListBoxDialog*)> inList) {
        testing::MaintainPostingRules<THlavniDialogUP, TListBoxDialog>(*window_, false,
                                                                       std::move(inList));
    }
    // Material group 10 with its stock account and the rules of the main
    // road: receipt 42, issue 82, sale on an invoice 89.
    static void EnterGroupAndRules(TListBoxDialog* groups) {
        EnterGroupWithRules(groups, {{"42", "321000"}, {"82", "501000"}, {"89", "504000"}});
    }
    // The group and a rule for each movement type with its counter account.
    static void EnterGroupWithRules(TListBoxDialog* groups,
                                    std::vector<std::pair<const char*, const char*>> rules) {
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
        testing::OnNextModalOf<TListBoxDialog>([rules](TListBoxDialog* list) {
            for (const auto& [type, account] : rules) {
                testing::OnNextModalOf<TEditWindow03>([type, account](TEditWindow03* d) {
                    d->Klic->ShowText(type);
                    d->Ucet->ShowText(account);
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(list->ListBox, Qt::Key_Insert);
            }
            EXPECT_EQ(list->ItemCount(), static_cast<std::int32_t>(rules.size()));
            // The new group's stock account, not its number, as the rules' own side.
            for (std::int32_t i = 0; i < list->ItemCount(); ++i) {
                std::string line;
                list->GetCollection()->GetText(i, line);
                EXPECT_NE(line.find("131000"), std::string::npos) << line;
            }
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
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
    // `thenInList` runs in the list after the document, before Esc closes it.
    void EnterDocument(const char* number, const char* type, std::vector<RoadLine> lines,
                       std::string pdf = {},
                       std::function<void(TDialogVetyA*)> thenInList = nullptr) {
        const std::string dayMonth = dayMonth_;
        const std::string currency = invoiceCurrency_;
        testing::OnNextModalOf<TDialogVetyA>([=, this](TDialogVetyA* list) {
            testing::OnNextModalOf<TPoriVetaA>([=, this](TPoriVetaA* d) {
                headerWarehouse_ = StripChar('B', ' ', d->dSklad->ScreenText());
                headerWarehouseOpen_ = d->dSklad->isEnabled();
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
                        testing::OnNextModalOf<TEditFAK>([currency](TEditFAK* editor) {
                            const testing::DialogWalk walk =
                                testing::WalkWithEnter(*editor, [editor, currency](int n) {
                                    // "Měna:", shown for invoices in a foreign currency.
                                    if (editor->FieldNumber(editor->InpStr13) == n) return currency;
                                    return editor->FieldNumber(editor->Odberatel) == n
                                               ? std::string("1")
                                               : std::string();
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
                        Type(d->InpStr7, dayMonth);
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
            if (thenInList) thenInList(list);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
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
                (d->Working.movementType == 89 || d->Working.movementType == 88)) {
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
                // An issue or a sale takes its sale price where a receipt takes its price.
                TInpStr* price = d->CenaJe;
                if ((!price->isEnabled() || !price->isVisible()) && d->CenaPro &&
                    d->CenaPro->isEnabled() && d->CenaPro->isVisible())
                    price = d->CenaPro;
                EnterUntil(price);
                Type(price, line.price);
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
    std::string dayMonth_ = "1412";  // the date typed into headers, the 14th of the working month
    // The warehouse the last document header proposed, and whether it was open.
    std::string headerWarehouse_;
    bool headerWarehouseOpen_ = false;
    // Set by a test of the warehouse new_firm.sh makes: no test warehouse written over it.
    bool keepNewFirmWarehouse_ = false;
    // The organisation new_firm.sh is told to give the firm; empty: its default.
    std::string organisation_;
    // Typed into a new invoice's "Měna:" (a currency of the accounting
    // system); empty: the home currency.
    std::string invoiceCurrency_;
};

}  // namespace kavlen
