// The document agenda reached through the main window, as a user reaches it.

#include <gtest/gtest.h>

#include <map>

#include <signal.h>
#include "core/program/site_switches.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/station_files.h"
#include "core/program/trace_protocol.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "partners/nazvy11_fixture.h"
#include "partners/partner_calls.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/modal_answer_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
std::string
PartnerDefinitionName();  // partners/partner_register.h, whose names clash with the entries
namespace testing {
void WriteCardValues(const std::string& code, const std::string& month, double closing,
                     double opening);
bool PostOneLineDocument(std::int32_t warehouse, std::int32_t number, int type, double quantity,
                         double amount);
double Item100Balance();
void CloseStationCards();
}  // namespace testing
namespace {

// Another station: it is in the network (the semaphore file open) and, when
// asked, registers a document number in the month's index.
KAVLEN_TEST_CHILD(DocumentStation) {
    FileMode = kOpenReadWrite | kShareDenyNone;
    FileVar semaphore;
    AssignFile(semaphore, args.at(0));
    if (ResetFile(semaphore, 1) != 0) return 2;
    if (args.size() > 2) {
        TSeznamDokladu index(args.at(1), 0);
        if (!index.RegisterNumber(std::stoi(args.at(2)), 1002, 0)) return 3;
    }
    testing::TellParent("ready");
    testing::WaitForParent();
    return 0;
}

// Runs `act` on the next header dialog once it is shown and has become the
// active window (its first field then holds the focus).
void AnswerHeaderDialog(std::function<void(TPoriVetaA*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll]() mutable {
        if (auto* d = dynamic_cast<TPoriVetaA*>(QApplication::activeModalWidget());
            d && d->isVisible() && QApplication::activeWindow() == d) {
            auto run = std::move(act);
            *poll = nullptr;
            run(d);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

// Types into the field that has the focus (the dialog leads from field to field).
void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    field->clear();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Enter through the remaining fields until OK closes the header dialog.
void PressEnterUntilClosed(TPoriVetaA* d) {
    QPointer<QWidget> alive = d;
    for (int i = 0; i < 12 && alive && alive->isVisible(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    if (alive && alive->isVisible()) {
        ADD_FAILURE() << "the header dialog stayed open in field " << d->ActiveFieldNumber();
        QTest::keyClick(d, Qt::Key_Escape);
    }
}

class DocumentAgendaTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteMovementTypes();
        WriteFirm(2);
    }
    void TearDown() override {
        testing::CloseStationCards();
        GlobalSettings.blockPrintedInvoices = false;
        FreeCurrentInvoiceList();
        partner_calls::CloseRegister();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // Type 2: another receipt (characteristic 9) without header fields;
    // type 61: an issued invoice (characteristic 4) with firm and invoice;
    // type 10 a received invoice (1), type 60 an issue (0); type 6 a return
    // (3) with pairing number and delivery note; type 12 a cash purchase (11)
    // at a cash desk.
    void WriteMovementTypes() {
        MovementTypeRecord r[6]{};
        r[5].code = 12;
        r[5].name = "Nakup za hotove";
        r[5].characteristic = 11;
        r[5].headerMask = kHeaderCashDesk;
        r[4].code = 6;
        r[4].name = "Vratka";
        r[4].characteristic = 3;
        r[4].headerMask = 32 | 8;
        r[2].code = 10;
        r[2].name = "Nakup";
        r[2].characteristic = 1;
        r[3].code = 60;
        r[3].name = "Vydej";
        r[0].code = 2;
        r[0].name = "Prijem";
        r[0].characteristic = 9;
        r[1].code = 61;
        r[1].name = "Prodej na fakturu";
        r[1].characteristic = 4;
        r[1].headerMask = kHeaderPartner | kHeaderInvoice;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(r), sizeof r);
    }
    static void Start(THlavni& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000));
        ASSERT_TRUE(window.Trace.startCheckPassed);
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        // The second warehouse's cards, which a document's lines window opens.
        CreateStockCardFile("01/002", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    }
    static std::string DataName() {
        return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    }
    // Command 102, posted to the main window as the other agendas post it;
    // returns once the agenda has closed again.
    static void OpenSecondWarehouse(THlavni&) {
        LastDispatchedTag = 0;
        PostToMainWindow(102);
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 102; }, 20000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }
    // The partner register of the accounting data with partner 7.
    void WritePartner7() {
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        ProductFolder = "F:\\VJ\\";
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        VjDataDirectory = "F:\\VJ\\";
        TRdaFile t;
        t.Init('U', PartnerDefinitionName(), VjDataDirectory + "NAZVY11.RDA");
        t.ClearRecord();
        for (const RdaFieldDef& f : t.Layout().fields)
            if (f.type == 2) t.SetText(f.identifier, "");
        t.SetText("VM", "0");
        t.SetText("CIF", "7");
        t.SetText("ZNAZ", "Odberatel");
        t.SetText("ADR4", "Brno");
        std::int32_t n = 0;
        t.Append(n);
        partner_calls::OpenRegister();
    }
    // Document `number` of warehouse 2, type 61, naming invoice `invoice`.
    static void WriteInvoicedDocument(std::int32_t number, std::int32_t invoice,
                                      std::int32_t cashMark = 0) {
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        ASSERT_TRUE(f.RegisterDocument(number, 1002, 0));
        DocumentRecord head{};
        TDocumentFile::InitRecord(head);
        head.flags = kDocMovement | kDocNoCardEffect;
        head.ordinal = 1;
        head.number = number;
        head.warehouse = 1002;
        head.movementType = 61;
        head.invoiceNumber = invoice;
        head.dayMonth = 1503;
        head.accountMd2 = cashMark;  // the invoice's cash document
        std::int32_t recno = -1;
        f.WriteMovementRecord(head, recno, -1, kOpNew, true);
        f.ReleaseDocument(number);
        f.Done();
    }
    // Invoice `number` of the month, stored and free, with the flags.
    static void StoreInvoice(std::int32_t number, std::uint16_t flags) {
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        if (!InvoiceList) CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.number = number;
        h.flags |= flags;
        ASSERT_TRUE(InvoiceList->ReserveNumber(number, 0, WorkingPeriod.MonthText));
        ASSERT_TRUE(InvoiceList->Store(h, true));
        InvoiceList->UnlockInvoice(number);
    }
    static InvoiceHeaderRecord StoredInvoice(std::int32_t number) {
        InvoiceHeaderRecord h{};
        h.number = number;
        if (InvoiceList) InvoiceList->ReadByNumber(h);
        return h;
    }
    // Cash invoices go to the cash book: document 57 of warehouse 2 on invoice
    // 1, paid in cash at desk 1 with cash document 7.
    void StoreCashPaidInvoice() {
        SingleEntryBookkeeping = true;
        StoreInvoice(1, 0);
        WriteInvoicedDocument(57, 1, 7);
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
        InvoiceHeaderRecord h = StoredInvoice(1);
        h.paymentForm = 1;
        h.currencyOrDesk = 1;
        h.links[0] = 57;
        ASSERT_TRUE(InvoiceList->Store(h, false));
        accounting_test::WriteAccountingTables();
    }
    // The cash book of desk 1 with one cash document.
    static void WriteCashBook(const char* document) {
        accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                                   {{{"CD", document}, {"POKLA", "1"}, {"DATUM", "15.03.26"}}});
    }
    // The header dialog of a new issued-invoice document up to field 4.
    static void TypeInvoiceHeader(TPoriVetaA* d, std::string_view number) {
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // The warehouse pick list opens as the field is entered: Esc, then the ZZSSS number.
        const auto pickList = testing::EscapeNextModalOf<TLookupWin>();
        Type(d->dDoklad, number);
        EXPECT_TRUE(QTest::qWaitFor([&] { return *pickList; }, 5000));
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        Type(d->dSklad, "01002");
        Type(d->dDP, "61");
    }
    // Runs `act` on the document list window once it is the active one.
    static void OnAgendaWindow(std::function<void(TDialogVetyA*)> act) {
        testing::OnNextModal([act = std::move(act)](QWidget* modal) {
            auto* list = dynamic_cast<TDialogVetyA*>(modal);
            ASSERT_NE(list, nullptr);
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            act(list);
        });
    }
    // The written slots of the month's invoice work (sales/invoices/document_invoice_intent.h).
    static std::vector<DocumentInvoiceSlot> WrittenInvoiceWork() {
        std::vector<DocumentInvoiceSlot> written;
        std::ifstream in(HostPath(DocumentInvoiceIntentFileName(WorkingPeriod.MonthText)),
                         std::ios::binary);
        DocumentInvoiceSlot slot{};
        while (in.read(reinterpret_cast<char*>(&slot), sizeof slot))
            if (slot.magic[0] != 0) written.push_back(slot);
        return written;
    }
    // A new document's lines window opens with its first line's dialog:
    // `whileOpen` runs there, then the line and the window are left with Esc.
    static void LeaveFirstLineWith(std::function<void()> whileOpen) {
        testing::OnNextModalOf<TPoriVetaB>([whileOpen](TPoriVetaB* line) {
            whileOpen();
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            QTest::keyClick(line, Qt::Key_Escape);
        });
    }
    // The index entries of the month (from the file).
    static std::vector<DocumentIndexRecord> IndexEntries() {
        std::vector<DocumentIndexRecord> entries;
        std::ifstream in(HostPath(DocumentIndexFileName(DataName())), std::ios::binary);
        DocumentIndexRecord e{};
        while (in.read(reinterpret_cast<char*>(&e), sizeof e)) entries.push_back(e);
        return entries;
    }
};

TEST_F(DocumentAgendaTest, Tag102InsertRegistersTheNumberAndAnEmptyDocumentLeaves) {
    THlavni window;
    Start(window);
    std::vector<DocumentIndexRecord> whileLines;
    bool entryMode = false;
    LeaveFirstLineWith([&] {
        entryMode = true;
        whileLines = IndexEntries();
    });
    MessageBoxScript script;
    bool listSeen = false;
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        listSeen = true;
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Seznam vystavených dokladů"));
        EXPECT_EQ(CurrentWarehouse, "01/002");
        AnswerHeaderDialog([&script](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            // The warehouse pick list opens as the field is entered: Esc, then the ZZSSS number.
            const auto pickList = testing::EscapeNextModalOf<TLookupWin>();
            Type(d->dDoklad, "57");
            EXPECT_TRUE(QTest::qWaitFor([&] { return *pickList; }, 5000));
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            Type(d->dSklad, "01002");
            Type(d->dDP, "2");
            Type(d->InpStr7, "1503");
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the header dialog";
            if (alive && alive->isVisible()) {
                ADD_FAILURE() << "field " << d->ActiveFieldNumber();
                for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ItemCount(), 0) << "the empty document left the list";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    EXPECT_TRUE(listSeen);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(entryMode) << "the lines window opens with the first line's dialog";
    ASSERT_EQ(whileLines.size(), 1u);
    EXPECT_EQ(whileLines[0].number, 57);
    EXPECT_EQ(whileLines[0].warehouse, 1002 + kHeldMark) << "held by this station";
    EXPECT_EQ(whileLines[0].headerRecord, -1);
    const auto after = IndexEntries();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].headerRecord, kDeletedEntry);
}

// Enter leads through every field the type shows, in order, to OK: past the
// pairing number and the delivery note, and from the date into the price and
// the note; only the field with the cursor has its label lit.
TEST_F(DocumentAgendaTest, EnterWalksTheHeaderThroughEveryFieldTheTypeShows) {
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Global]\r\nPORIZA=POZNDP52\r\n";
    THlavni window;
    SingleEntryBookkeeping = true;  // no posting bindings in this firm
    Start(window);
    MessageBoxScript script;
    struct Case {
        const char* type;
        std::vector<int> fields;
    };
    const Case cases[] = {
        {"6", {1, 2, 3, 4, 6, 7, 10, 11}}, {"10", {1, 2, 3, 4, 10, 11, 12}}, {"2", {1, 2, 3, 10}}};
    for (const Case& c : cases) {
        testing::DialogWalk walk;
        OnAgendaWindow([&](TDialogVetyA* list) {
            AnswerHeaderDialog([&](TPoriVetaA* d) {
                const std::map<int, std::string> typed = {
                    {1, "57"}, {2, "1002"}, {3, c.type}, {4, "12"}, {10, "1503"}, {12, "Poznamka"}};
                walk = testing::WalkWithEnter(
                    *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
        const std::string boxes = testing::BoxTexts(script);
        EXPECT_EQ(walk.fault, "") << c.type << boxes;
        EXPECT_EQ(walk.visited, c.fields) << c.type;
        EXPECT_TRUE(walk.reachedOk) << c.type;
    }
    SingleEntryBookkeeping = false;
}

// Alt+X in the header dialog types nothing: after the question the header
// closes as Esc closes it, and the program goes on.
TEST_F(DocumentAgendaTest, AltXInTheHeaderDialogLeavesTheHeaderOnly) {
    THlavni window;
    Start(window);
    MessageBoxScript script;
    script.Answer(kResultYes);
    std::string number = "-";
    bool left = false;
    OnAgendaWindow([&](TDialogVetyA* list) {
        AnswerHeaderDialog([&](TPoriVetaA* d) {
            d->dDoklad->setFocus();
            d->dDoklad->clear();
            testing::TypeScreenText(d->dDoklad, "5");
            QTest::keyClick(d->dDoklad, Qt::Key_X, Qt::AltModifier);
            number = d->dDoklad->ScreenText();
            left = QTest::qWaitFor([&] { return !d->isVisible(); });
            testing::OnNextModalOf<TDialogVetyA>(
                [](TDialogVetyA* l) { QTest::keyClick(l->ListBox, Qt::Key_Escape); });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
    });
    PostToMainWindow(102);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return left && QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_EQ(number, "5");
    EXPECT_TRUE(left);
    EXPECT_EQ(script.Boxes().size(), 1u);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.Trace.closeSteps.empty());
}

// The list's buttons, "EET" among them, stand clear of the heading, the list
// and each other.
TEST_F(DocumentAgendaTest, TheListButtonsCoverNeitherTheHeadingNorTheList) {
    THlavni window;
    Start(window);
    std::vector<std::string> overlaps{"not shown"};
    OnAgendaWindow([&](TDialogVetyA* list) {
        overlaps.clear();
        std::vector<QPushButton*> buttons;
        for (QPushButton* b : list->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisibleTo(list)) buttons.push_back(b);
        for (QPushButton* b : buttons) {
            const std::string name = QStringToScreen(b->text());
            if (b->geometry().intersects(list->Nadpis->geometry()))
                overlaps.push_back(name + " on the heading");
            if (b->geometry().intersects(list->ListBox->geometry()))
                overlaps.push_back(name + " on the list");
            for (QPushButton* other : buttons)
                if (other < b && other->geometry().intersects(b->geometry()))
                    overlaps.push_back(name + " on " + QStringToScreen(other->text()));
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    EXPECT_TRUE(overlaps.empty()) << ::testing::PrintToString(overlaps);
}

TEST_F(DocumentAgendaTest, ANumberAnotherStationRegisteredIsRefused) {
    THlavni window;
    Start(window);
    {
        TDocumentFile f;  // the month's index exists
        f.Init(WorkingPeriod.MonthText, 0);
        f.Done();
    }
    testing::ChildProcess other("DocumentStation",
                                {SemaphoreFileName(), DocumentIndexFileName(DataName()), "57"});
    ASSERT_EQ(other.ReadLine(), "ready");
    // No lines window opens: nothing here would close it, and the modal
    // watchdog would fail the test naming it.
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        AnswerHeaderDialog([](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            Type(d->dDoklad, "57");
            EXPECT_TRUE(d->dDoklad->hasFocus()) << "the number is refused";
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    OpenSecondWarehouse(window);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, "Doklad již existuje!"_win.str());
    const auto entries = IndexEntries();
    ASSERT_EQ(entries.size(), 1u) << "one registration";
    EXPECT_EQ(entries[0].warehouse, 1002 + kHeldMark);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(DocumentAgendaTest, UnlockingIsRefusedWhileAnotherStationRunsAndAllowedWhenAlone) {
    THlavni window;
    Start(window);
    {
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        ASSERT_TRUE(f.RegisterDocument(57, 1002, 0));  // held: a crashed lines window
        f.Done();
    }
    auto other = std::make_unique<testing::ChildProcess>(
        "DocumentStation", std::vector<std::string>{SemaphoreFileName()});
    ASSERT_EQ(other->ReadLine(), "ready");
    MessageBoxScript script;
    script.Answer(kResultOk).Answer(kResultYes);  // the refusal, then the question
    testing::OnNextModal([&](QWidget* modal) {
        auto* list = dynamic_cast<TDialogVetyA*>(modal);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->ItemCount(), 1);
        list->HandleCommand(213);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("Doklad může používat jiná stanice."_win.str()),
                  std::string::npos);
        EXPECT_TRUE(DocumentFile->IsHeldAt(0)) << "refused while another station runs";
        kill(other->Pid(), SIGKILL);
        other->Wait();
        list->HandleCommand(213);
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(
            script.Boxes()[1].text.rfind("POZOR! Doklad může používat jiná stanice."_win.str(), 0),
            0u);
        EXPECT_FALSE(DocumentFile->IsHeldAt(0)) << "alone: the mark is cleared after the question";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    const auto entries = IndexEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].warehouse, 1002);
}

TEST_F(DocumentAgendaTest, RecreatingTheMonthFileEmptiesItAfterTheQuestion) {
    THlavni window;
    Start(window);
    {
        std::ofstream out(HostPath(DataName()), std::ios::binary);
        const DocumentRecord r{};
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("NulDoklady")->trigger();
    ASSERT_FALSE(script.Boxes().empty()) << "the main window asks first";
    EXPECT_EQ(std::filesystem::file_size(HostPath(DataName())), 0u);
    ASSERT_NE(DocumentFile, nullptr) << "the month's documents are open again";
    EXPECT_EQ(DocumentFile->DocumentCount(), 0);
}

TEST_F(DocumentAgendaTest, PreassignmentRunsOverTheMonthAndClosesIt) {
    THlavni window;
    Start(window);
    AccountPreassignmentDone = false;
    MessageBoxScript script;
    window.MenuAction("Predkontace")->trigger();
    EXPECT_TRUE(AccountPreassignmentDone);
    EXPECT_EQ(DocumentFile, nullptr);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(DocumentAgendaTest, TheLastPeriodChoiceMakesTheMonthsFiles) {
    THlavni window;
    Start(window);
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = dynamic_cast<TEditObdobi*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->InpStr1->setText(QStringLiteral("4"));
        dialog->InpStr2->setText(QStringLiteral("2026"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    MessageBoxScript script;
    script.Answer(kResultYes);
    window.MenuAction("PoslObdobi")->trigger();
    EXPECT_EQ(WorkingPeriod.Month, 4);
    EXPECT_EQ(ParamRecord().currentMonth, 4);
    EXPECT_TRUE(std::filesystem::exists(HostPath(DataName())));
    EXPECT_TRUE(std::filesystem::exists(HostPath(StockCardFileName(CurrentWarehouse, "04", "26"))))
        << "the station's card file of the new month";
}

TEST_F(DocumentAgendaTest, TheYearlyTestReportsTheWarehouseAndMonthThatDoNotFollowOn) {
    THlavni window;
    Start(window);
    testing::WriteCardValues("01/002", "02", 100, 0);
    testing::WriteCardValues("01/002", "03", 0, 90);
    testing::WriteCardValues("01/001", "03", 0, 10);  // no February: nothing to compare
    MessageBoxScript script;
    window.MenuAction("Rontestintegritysklad1")->trigger();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.rfind("Sklad: 01/002 za měsíc březen 2026 "_win.str(), 0), 0u);
}

// Field 4 left with the proposed number makes the invoice in the invoice
// header editor. With a line written in the lines window the document goes
// onto the invoice and the invoice grid opens; a document left empty takes
// the invoice its dialog made along, without asking.
TEST_F(DocumentAgendaTest, AnIssuedInvoiceIsMadeInTheHeaderDialogAndFollowsItsDocument) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;  // the fixture has no posting bindings
    WritePartner7();
    for (const bool withLine : {true, false}) {
        const std::int32_t number = withLine ? 57 : 58;
        const std::int32_t invoice = withLine ? 1 : 2;
        std::vector<DocumentInvoiceSlot> work;
        LeaveFirstLineWith([&] {
            work = WrittenInvoiceWork();
            if (!withLine) return;
            DocumentRecord line = CurrentDocumentHeader;
            line.ordinal = 1;
            line.flags = kDocMovement | kDocNoCardEffect;
            line.cardLink = line.documentLink = -1;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
        });
        bool editorShown = false, gridShown = false;
        testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
            editorShown = true;
            EXPECT_FALSE(editor->CisFak->isEnabled()) << "the number comes from the header dialog";
            editor->Odberatel->ShowText("7");
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) {
                ADD_FAILURE() << "the invoice header editor stayed open in field "
                              << editor->ActiveFieldNumber();
                editor->reject();
            }
        });
        double paid = -1;
        if (withLine)
            testing::OnNextModalOf<TPorFakDlg>([&](TPorFakDlg* grid) {
                gridShown = true;
                // "Placeno": the customer's payment asked as at a cash sale.
                if (auto* entry = dynamic_cast<TDialogPorFak*>(grid)) {
                    testing::OnNextModalOf<TPlacenoEdi>([](TPlacenoEdi* d) {
                        d->Koruny->setText(QStringLiteral("500"));
                        QTest::mouseClick(d->OK, Qt::LeftButton);
                    });
                    QTest::mouseClick(entry->Placeno, Qt::LeftButton);
                    paid = entry->Paid;
                }
                grid->reject();
            });
        MessageBoxScript script;
        OnAgendaWindow([&](TDialogVetyA* list) {
            AnswerHeaderDialog([&](TPoriVetaA* d) {
                TypeInvoiceHeader(d, std::to_string(number));
                EXPECT_EQ(TextToLong(d->dCisFak->ScreenText()), invoice)
                    << "the next number proposed";
                QTest::keyClick(d->dCisFak, Qt::Key_Return);
                EXPECT_FALSE(d->dCisFak->isEnabled()) << "the attached invoice stays";
                // The invoice editor closed: the header dialog is the active window again.
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                Type(d->InpStr7, "1503");
                PressEnterUntilClosed(d);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        EXPECT_TRUE(editorShown);
        EXPECT_EQ(gridShown, withLine);
        // While the lines window was open the station's invoice work named
        // the invoice made here and the document; it ended with the window.
        ASSERT_EQ(work.size(), 1u);
        EXPECT_EQ(std::int32_t{work[0].invoice}, invoice);
        EXPECT_EQ(std::int32_t{work[0].document}, number);
        EXPECT_EQ(+work[0].created, 1);
        EXPECT_TRUE(WrittenInvoiceWork().empty());
        EXPECT_FALSE(DocumentInvoiceInFlight());
        if (withLine) EXPECT_DOUBLE_EQ(paid, 500) << "the grid shows what the customer paid";
        const InvoiceHeaderRecord h = StoredInvoice(invoice);
        if (withLine) {
            ASSERT_EQ(std::int32_t{h.number}, invoice);
            EXPECT_EQ(std::int32_t{h.links[0]}, number) << "the document is on its invoice";
            EXPECT_EQ(std::uint16_t{h.flags} & kInvInUse, 0) << "released with the lines window";
            DocumentRecord header{};
            ASSERT_TRUE(DocumentFile->ReadDocumentHeader(number, header));
            EXPECT_EQ(std::int32_t{header.invoiceNumber}, invoice);
        } else {
            EXPECT_EQ(std::int32_t{h.number}, 0) << "the empty document's new invoice is gone";
            EXPECT_FALSE(DocumentFile->DocumentExists(number));
        }
    }
}

// The invoice work a dead station left is completed when the documents
// open: the document whose lines name invoice 1 goes onto it; invoice 2,
// made for a document that was never registered, goes again; invoice 3, made
// in a header edit of document 59 (the work names no document), gets it.
TEST_F(DocumentAgendaTest, OpeningTheDocumentsCompletesTheInvoiceWorkOfADeadStation) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    StoreInvoice(1, 0);
    StoreInvoice(2, 0);
    StoreInvoice(3, 0);
    WriteInvoicedDocument(57, 1);
    WriteInvoicedDocument(59, 3);
    {
        DocumentInvoiceSlot work[3]{};
        for (DocumentInvoiceSlot& slot : work) {
            std::memcpy(slot.magic, "KVFJ", 4);
            slot.movementType = 61;
            slot.created = 1;
        }
        work[0].invoice = 1;
        work[0].document = 57;
        work[1].invoice = 2;
        work[2].invoice = 3;
        std::ofstream(HostPath(DocumentInvoiceIntentFileName(WorkingPeriod.MonthText)),
                      std::ios::binary)
            .write(reinterpret_cast<const char*>(work), sizeof work);
    }
    FreeCurrentInvoiceList();
    MessageBoxScript script;
    OnAgendaWindow([](TDialogVetyA* list) { QTest::keyClick(list->ListBox, Qt::Key_Escape); });
    OpenSecondWarehouse(window);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(std::int32_t{StoredInvoice(1).links[0]}, 57) << "the document is on its invoice";
    EXPECT_EQ(std::int32_t{StoredInvoice(2).number}, 0)
        << "the invoice made for no document is gone";
    EXPECT_EQ(std::int32_t{StoredInvoice(3).links[0]}, 59)
        << "the edited document found by its lines";
    EXPECT_TRUE(WrittenInvoiceWork().empty());
}

// The lines of a printed invoice's document, printed invoices blocked: the
// lines window opens with the refusal and takes no edit nor delete, and no
// new line unless new lines may join blocked invoices.
TEST_F(DocumentAgendaTest, ThePrintedInvoicesLinesOpenWithoutChanges) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    StoreInvoice(5, kInvPrinted);
    WriteInvoicedDocument(40, 5);
    for (const bool addLines : {false, true}) {
        GlobalSettings.blockPrintedInvoices = true;
        GlobalSettings.addLinesToBlocked = addLines;
        MessageBoxScript script;
        bool opened = false;
        OnAgendaWindow([&](TDialogVetyA* list) {
            testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                opened = true;
                EXPECT_FALSE(lines->Oprava->isEnabled());
                EXPECT_FALSE(lines->Ruseni->isEnabled());
                EXPECT_EQ(lines->Nova->isEnabled(), addLines);
                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            QTest::mouseClick(list->Doklad, Qt::LeftButton);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
        EXPECT_TRUE(opened);
        ASSERT_GE(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text,
                  "Oprava zakázána,\rfaktura      5 již vytištěna."_win.str());
    }
    GlobalSettings.blockPrintedInvoices = GlobalSettings.addLinesToBlocked = false;
}

// Refusals of field 4 and of the edit: a printed invoice while printed
// invoices are blocked; the accounting system's warning only warns, and the
// invoice's editor left with Esc makes none; a new invoice made for a
// document whose dialog is then cancelled goes again.
TEST_F(DocumentAgendaTest, FieldFourRefusalsAndTheNewInvoiceOfACancelledDialog) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    WritePartner7();
    GlobalSettings.blockPrintedInvoices = true;
    // Invoice 9 is in the accounting system's book already.
    accounting_test::WriteAccountingTables();
    accounting_test::WriteRows(
        "KOF", FinancialDir() + "KOF.RDA",
        {{{"FAKT", FullInvoiceNumberText(9)}, {"KNIFA", IntToStrPlain(BookNumber())}}});
    StoreInvoice(5, kInvPrinted);
    WriteInvoicedDocument(40, 5);
    MessageBoxScript script;
    OnAgendaWindow([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 1);
        QTest::keyClick(list->ListBox, Qt::Key_Return);  // edit: refused before the dialog
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text,
                  "Oprava zakázána,\rfaktura      5 již vytištěna."_win.str());
        AnswerHeaderDialog([&](TPoriVetaA* d) {
            TypeInvoiceHeader(d, "41");
            Type(d->dCisFak, "5");
            EXPECT_TRUE(d->dCisFak->hasFocus()) << "a printed invoice is refused";
            script.Answer(kResultCancel);
            bool editorOpened = false;
            testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
                editorOpened = true;
                QTest::keyClick(editor, Qt::Key_Escape);
            });
            Type(d->dCisFak, "9");
            EXPECT_TRUE(editorOpened) << "the warning's answer is not used: the invoice is made";
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            EXPECT_TRUE(d->dCisFak->hasFocus()) << "its editor left with Esc makes none";
            // A new invoice 20 made here, then the header dialog cancelled.
            testing::OnNextModalOf<TEditFAK>([](TEditFAK* editor) {
                editor->Odberatel->ShowText("7");
                QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            });
            Type(d->dCisFak, "20");
            EXPECT_FALSE(d->dCisFak->isEnabled()) << "invoice 20 attached";
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[1].text, "Faktura již vytištěna."_win.str());
    EXPECT_EQ(script.Boxes()[2].text, "Tato faktura již existuje v KOF!"_win.str());
    EXPECT_EQ(std::uint16_t{StoredInvoice(5).flags} & kInvInUse, 0)
        << "the refusal released the invoice";
    EXPECT_EQ(std::int32_t{StoredInvoice(9).number}, 0) << "no invoice was made";
    EXPECT_EQ(std::int32_t{StoredInvoice(20).number}, 0)
        << "the cancelled document's new invoice went again";
}

// An edit that renumbers a document of an issued invoice moves the document
// on the invoice (UpdateInvoiceFromDocument) and releases the invoice.
TEST_F(DocumentAgendaTest, RenumberingAnInvoicedDocumentMovesItOnItsInvoice) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    StoreInvoice(1, 0);
    {
        TInvoiceDoc invoice;
        invoice.Open(1);
        invoice.AddDocument(57);
        invoice.SaveHeader();
    }
    WriteInvoicedDocument(57, 1);
    MessageBoxScript script;
    OnAgendaWindow([&](TDialogVetyA* list) {
        AnswerHeaderDialog([](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            Type(d->dDoklad, "59");
            PressEnterUntilClosed(d);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    const InvoiceHeaderRecord h = StoredInvoice(1);
    EXPECT_EQ(std::int32_t{h.links[0]}, 59);
    EXPECT_EQ(std::int32_t{h.links[1]}, 0) << "the old number left the invoice";
    EXPECT_EQ(std::uint16_t{h.flags} & kInvInUse, 0);
    EXPECT_TRUE(DocumentFile->DocumentExists(59));
    EXPECT_FALSE(DocumentFile->DocumentExists(57));
}

// With cash invoices going to the cash book, an invoiced document whose
// invoice already has its cash document keeps its number.
TEST_F(DocumentAgendaTest, AnInvoicedDocumentWithItsCashDocumentKeepsItsNumber) {
    THlavni window;
    Start(window);
    StoreCashPaidInvoice();
    WriteCashBook("7");
    bool numberFixed = false;
    OnAgendaWindow([&](TDialogVetyA* list) {
        AnswerHeaderDialog([&](TPoriVetaA* d) {
            numberFixed = !d->dDoklad->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
    EXPECT_TRUE(numberFixed);
}

// A cash purchase whose cash document the accounting system's cash book
// holds opens with its header fixed.
TEST_F(DocumentAgendaTest, ACashPurchaseInTheCashBookKeepsItsHeader) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    {
        TDocumentFile f;
        f.Init(WorkingPeriod.MonthText, 0);
        ASSERT_TRUE(f.RegisterDocument(58, 1002, 0));
        DocumentRecord head{};
        TDocumentFile::InitRecord(head);
        head.flags = kDocMovement | kDocNoCardEffect;
        head.ordinal = 1;
        head.number = 58;
        head.warehouse = 1002;
        head.movementType = 12;
        head.invoiceNumber = 1;  // cash desk 1
        head.dayMonth = 1503;
        head.accountMd2 = 7;  // its cash document
        std::int32_t recno = -1;
        f.WriteMovementRecord(head, recno, -1, kOpNew, true);
        f.ReleaseDocument(58);
        f.Done();
    }
    accounting_test::WriteAccountingTables();
    std::vector<bool> open;
    for (const char* document : {"8", "7"}) {
        WriteCashBook(document);
        OnAgendaWindow([&](TDialogVetyA* list) {
            AnswerHeaderDialog([&](TPoriVetaA* d) {
                open.push_back(d->InpStr7->isEnabled());
                QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Return);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
    }
    EXPECT_EQ(open, (std::vector<bool>{true, false})) << "the date: open, then fixed";
}

// The lines of a cash-paid invoice's document: while the invoice's cash
// document is missing from the cash book no line is deleted; once it is
// there no line is added either.
TEST_F(DocumentAgendaTest, TheInvoicesCashDocumentRefusesLineCommandsInTheLinesWindow) {
    THlavni window;
    Start(window);
    StoreCashPaidInvoice();
    for (const bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "cash document there" : "cash document missing");
        WriteCashBook(entered ? "7" : "8");
        bool add = false;
        bool remove = true;
        OnAgendaWindow([&](TDialogVetyA* list) {
            testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                lines->SelectItem(0);
                add = lines->Nova->isEnabled();
                remove = lines->Ruseni->isEnabled();
                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            QTest::mouseClick(list->Doklad, Qt::LeftButton);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
        EXPECT_EQ(add, !entered);
        EXPECT_FALSE(remove);
    }
    BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
}

// The search menu opens from its button only: the window becoming active
// again (here after the header dialog closes) leaves it shut.
TEST_F(DocumentAgendaTest, TheSearchMenuOpensFromItsButtonNotOnActivation) {
    THlavni window;
    Start(window);
    OnAgendaWindow([&](TDialogVetyA* list) {
        EXPECT_FALSE(list->MenuHledej->isVisible()) << "activation opens nothing";
        AnswerHeaderDialog([](TPoriVetaA* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QApplication::processEvents();
        EXPECT_FALSE(list->MenuHledej->isVisible()) << "activated again after a dialog";
        QTest::mouseClick(list->Hledani, Qt::LeftButton);
        EXPECT_TRUE(list->MenuHledej->isVisible()) << "the button opens it";
        list->MenuHledej->close();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
}

// With the site forms' [Formula] section the popup offers the recalculation
// by rate, but not the four Formula items: nothing would run them.
TEST_F(DocumentAgendaTest, WithFormulaThePopupHidesTheFormulaItemsThatRunNothing) {
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Formula]\r\nKOD=1\r\n";
    THlavni window;
    Start(window);
    std::map<std::string, bool> visible;
    OnAgendaWindow([&](TDialogVetyA* list) {
        ASSERT_NE(list->PopupMenu, nullptr);
        for (QAction* a : list->PopupMenu->actions())
            visible[a->objectName().toStdString()] = a->isVisible();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    EXPECT_TRUE(visible["PrepDleKursu"]);
    for (const char* n : {"MFormula1", "MFormula2", "MFormula3", "MFormula7"}) {
        ASSERT_TRUE(visible.count(n)) << n;
        EXPECT_FALSE(visible[n]) << n;
    }
}

// "Kopie příjemky" from the popup of warehouse 2's agenda: the received
// goods go out again on a new issue document, at the card's average price.
TEST_F(DocumentAgendaTest, AReceiptCopiedFromThePopupIssuesItsGoods) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    ASSERT_TRUE(testing::PostOneLineDocument(1002, 5, 10, 10, 1000));
    ASSERT_DOUBLE_EQ(testing::Item100Balance(), 10);
    MessageBoxScript script;
    script.AnswerInput(kResultOk, "60");
    OnAgendaWindow([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 1);
        list->SelectItem(0);
        QAction* copy = nullptr;
        for (QAction* a : list->PopupMenu->actions())
            if (a->objectName() == QLatin1String("Kopie")) copy = a;
        ASSERT_NE(copy, nullptr);
        emit list->PopupMenu->aboutToShow();
        EXPECT_TRUE(copy->isVisible()) << "offered for a received invoice";
        copy->trigger();
        EXPECT_EQ(list->ItemCount(), 2) << "the copy is listed";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    for (const auto& box : script.Boxes())
        if (box.text.rfind("Materiálová skupina"_win.str(), 0) != 0) ADD_FAILURE() << box.text;
    EXPECT_DOUBLE_EQ(testing::Item100Balance(), 0) << "the copy issued the goods";
    DocumentRecord copy{};
    ASSERT_TRUE(DocumentFile->ReadDocumentHeader(6, copy));
    EXPECT_EQ(copy.movementType, 60);
}

// "Rekapitulace INTRASTAT" (Ctrl+F9) of the document list: a received
// invoice's recapitulation in its window, with the total line; another type
// is refused.
TEST_F(DocumentAgendaTest, CtrlF9RecapitulatesAReceivedInvoiceOnly) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    ASSERT_TRUE(testing::PostOneLineDocument(1002, 5, 10, 10, 1000));  // received invoice
    ASSERT_TRUE(testing::PostOneLineDocument(1002, 6, 60, 1, 100));    // an issue
    GlobalSettings.intrastatRecords = true;
    MessageBoxScript script;
    QString caption, lines;
    OnAgendaWindow([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 2);
        list->SelectItem(0);
        testing::OnNextModal([&](QWidget* modal) {
            caption = modal->windowTitle();
            if (auto* box = modal->findChild<QLabel*>(QStringLiteral("Box"))) lines = box->text();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::keyClick(list->ListBox, Qt::Key_F9, Qt::ControlModifier);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        list->SelectItem(1);
        QTest::keyClick(list->ListBox, Qt::Key_F9, Qt::ControlModifier);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    GlobalSettings.intrastatRecords = false;
    EXPECT_TRUE(caption.startsWith(QString::fromUtf8("Příjemka číslo "))) << caption.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("CELKEM"))) << lines.toStdString();
    ASSERT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
    EXPECT_EQ(script.Boxes()[0].text, "Pouze pro nákup !!!"_win.str());
}

// An invoiced document emptied in its lines window leaves its invoice empty:
// "Zrušit též fakturu" is asked, and Yes deletes the invoice.
TEST_F(DocumentAgendaTest, EmptyingAnInvoicedDocumentOffersToDeleteItsInvoice) {
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;
    StoreInvoice(1, 0);
    {
        TInvoiceDoc invoice;
        invoice.Open(1);
        invoice.AddDocument(57);
        invoice.SaveHeader();
    }
    WriteInvoicedDocument(57, 1);
    testing::OnNextModalOf<TDialogVetyB>([](TDialogVetyB* lines) {
        // The user deletes the only line.
        const std::int32_t n = DocumentFile->FindDocument(57);
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        r.flags = static_cast<std::int16_t>(r.flags | kDocCancelled);
        DocumentFile->WriteRecordFrom(n, r);
        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    script.Answer(kResultYes);
    OnAgendaWindow([&](TDialogVetyA* list) {
        list->HandleCommand(203);
        EXPECT_EQ(list->ItemCount(), 0) << "the emptied document left the list";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    OpenSecondWarehouse(window);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Zrušit též fakturu      1"_win.str());
    EXPECT_EQ(std::int32_t{StoredInvoice(1).number}, 0) << "deleted";
}

// At site 534 opening the lines of an issued invoice's document starts the
// trace file anew with the document's line; other documents leave it alone.
TEST_F(DocumentAgendaTest, AtSite534TheLinesOfAnIssuedInvoicesDocumentStartTheTraceFile) {
    THlavni window;
    Start(window);
    StoreInvoice(1, 0);
    {
        TInvoiceDoc invoice;
        invoice.Open(1);
        invoice.AddDocument(57);
        invoice.SaveHeader();
    }
    WriteInvoicedDocument(57, 1);
    std::filesystem::create_directories(HostPath(ProgramDirectory));
    const std::string trace = HostPath(Protocol51FileName());
    testing::WriteFileBytes(trace, "old lines\r\n");
    for (const char* site : {"207", "534"}) {
        SiteCode = site;
        OnAgendaWindow([&](TDialogVetyA* list) {
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            QTest::mouseClick(list->Doklad, Qt::LeftButton);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        OpenSecondWarehouse(window);
        EXPECT_EQ(testing::ReadFileBytes(trace),
                  SiteCode == "534" ? "Trasovani DP 61 doklad 57\r\n" : "old lines\r\n")
            << site;
    }
    SiteCode = "";
}

// Period work opens the month's invoices through the invoice layer.
TEST_F(DocumentAgendaTest, TheMonthsInvoicesOpenExclusivelyForPeriodWork) {
    THlavni window;
    Start(window);
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    FreeCurrentInvoiceList();
    MessageBoxScript script;
    ASSERT_TRUE(OpenMonthInvoicesExclusive(WorkingPeriod.MonthText));
    ASSERT_NE(InvoiceList, nullptr);
    EXPECT_EQ(InvoiceList->Month, WorkingPeriod.MonthText);
    EXPECT_TRUE(script.Boxes().empty());
}

}  // namespace
}  // namespace kavlen
