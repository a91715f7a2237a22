// The partners agenda as a user reaches it: "Partneři" through the real main
// window's dispatcher, a new partner through the editor, a customer price
// and an annual contract through their windows, and a second station that
// sees what this one stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/document_record.h"
#include "core/program/exchange_rate.h"
#include "core/program/invoice_header_record.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "partners/prices/annual_contracts.h"
#include "partners/prices/customer_prices.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/chm_writer.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/help_window.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"
#include "windows/partners/partners_agenda.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
// The stock cards' calls the test posts with; their header's names meet the
// main window's entries of the same steps.
class TStockCardFile;
extern std::unique_ptr<TStockCardFile> CardFile;
// These declarations repeat what other headers own, so a parameter type changed there compiles
// here and fails only when the program is linked.
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
bool OpenCardFile(std::string_view warehouse);
// The register's calls.
bool PartnerExists(std::int32_t number);
std::string PartnerDefinitionName();

namespace {

// Enters a value the way a user does: focus first, then drop whatever the dialog filled in, then
// type, and leave the field with Return. Without the clear, the text would be added to a preset
// value.
void Type(TInpStr* field, std::string_view screenText) {
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// Must be called before the action that opens the dialog, because that action comes back only once
// the modal dialog has closed. `act` runs inside the dialog's own loop and has to close it. A
// wrong dialog type fails the assertion, which leaves just this handler, so `act` is not run.
template <class D>
void OnDialog(std::function<void(D*)> act) {
    testing::OnNextModal([act = std::move(act)](QWidget* modal) {
        auto* d = dynamic_cast<D*>(modal);
        ASSERT_NE(d, nullptr) << modal->metaObject()->className();
        modal->activateWindow();
        QTest::qWaitForWindowActive(modal);
        act(d);
    });
}

// Copies the lines as the list would show them, so that they can still be checked after further
// keys were sent to the window.
std::vector<std::string> Lines(TListBoxDialog* window) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < window->ItemCount(); ++i) {
        std::string line;
        window->GetItemText(i, line);
        lines.push_back(line);
    }
    return lines;
}

// Points the global paths and the working period at the firm that SetUp wrote. It is repeated
// wherever those globals start afresh or may have been set by something else: in SetUp, around the
// main window's start and in the second station's process.
void StandOnTheFirm() {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    testing::SetPeriod(3, 2026);
}

// Strips spaces alone, not tabs or line ends. A text of nothing but spaces has no first other
// character, so the whole of it is erased and the result is empty.
std::string TrimmedText(std::string text) {
    const std::size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The key is encoded by the key type in force at the moment of the call, so the period has to be
// set before it.
std::string Item100() {
    return TextToItemKey("100", ItemKeyType());
}

// Writes the record straight into the register file, past the editor. The tests call it before
// Start(), which opens the register.
void AppendPartner(int number, const std::string& name) {
    partner_test::AppendRaw({{"CIF", std::to_string(number)}, {"ZNAZ", name}, {"ADR4", "Brno"}});
}

// Each test gets a small firm on disk: one warehouse, two movement types and a partner register
// without partners. The usual order is to set the global switches, append partners, call Start(),
// post movements if stock is needed, and only then open windows through OpenPartners().
class PartnersAgendaTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        WriteMovementTypes();
        std::filesystem::create_directories(File("VJ"));
        // The definition and the data record below are both made with the same `false`; they have
        // to agree, since the record's length is computed from that variant.
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        // The register's only record: as many zero bytes as the definition has words times two,
        // with the first word set to 0xFFFF. AppendPartner adds the real partners to this file.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        StandOnTheFirm();
    }
    void TearDown() override {
        // The window goes first, so that nothing of it is left using the files and lists that are
        // closed below it.
        window_.reset();
        CloseCardFile();
        CloseMonthDocumentFile();
        partner_calls::ClosePriceList();  // a firm's price list never outlives its test
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        // These switches are process-wide and tests turn them on by hand, so they are put back for
        // the next one.
        GlobalSettings.customerPriceList = GlobalSettings.annualContract = false;
        ConfigTest::TearDown();
    }
    // Writes the records as they lie in memory, so the layout of MovementTypeRecord is the layout
    // of the file. Type 10 has characteristic 1 and serves as the receipt; type 61 has
    // characteristic 4, serves as the sale and is the one whose header carries a partner.
    void WriteMovementTypes() {
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        for (const auto& [code, characteristic] : {std::pair{10, 1}, std::pair{61, 4}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint16_t>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<std::uint16_t>(characteristic);
            if (characteristic == 4) r.headerMask = kHeaderPartner;
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    // Builds and shows the main window, waits up to 20 seconds for its first paint and then opens
    // the partner register. The wait is a non-fatal check, so a test goes on after a timeout. The
    // window stays owned by the fixture.
    THlavni& Start() {
        StandOnTheFirm();
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        // Set once more after the window's start, so that the tests work with the firm's paths and
        // period whatever the start left in these globals.
        StandOnTheFirm();
        partner_calls::OpenRegister();
        return *window_;
    }
    // Item 100 (or another) on warehouse 01/001's card: a receipt of 100
    // from partner 9 and a sale of 10 to partner 5 on 5 March.
    void PostCardOfItem100(std::string_view itemText = "100") {
        // The assertions in this helper end only the helper, not the calling test; a failed
        // posting is therefore followed by the failures of whatever relied on the stock.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile("01/001"));
        // 100 pieces in and 10 out leave 90 on the card, the stock the price list is later
        // expected to show. The amounts follow from the unit price of 2: 200 and 20.
        for (const auto& [number, type, quantity] :
             {std::tuple{1, 10, 100.0}, std::tuple{2, 61, 10.0}}) {
            DocumentRecord r{};
            r.flags = kDocMovement;
            r.ordinal = 2;
            r.number = number;
            r.warehouse = 1001;
            r.movementType = static_cast<std::uint8_t>(type);
            // The receipt belongs to partner 9 on purpose: figures kept for partner 5 must count
            // the sale and nothing else.
            r.firm = static_cast<std::int16_t>(type == 61 ? 5 : 9);
            // Day times 100 plus month: 503 is 5 March, inside the working period of March 2026.
            r.dayMonth = 503;
            // Encoded by the current key type, so a test that changes the type has to do so before
            // posting.
            r.item = TextToItemKey(itemText, ItemKeyType());
            r.name = "Hrebik";
            r.quantity = quantity;
            r.amount = quantity * 2;
            r.unitPrice = 2;
            r.salePrice = 3;
            r.unit = 1;
            r.vatRateCode = 2;
            // The record is new, so it starts with no link to another movement of the card or of
            // the document.
            r.cardLink = r.documentLink = -1;
            std::int32_t n = -1;
            ASSERT_TRUE(PostMovement(*CardFile, r, n, -1, 201));
        }
    }
    // Opens "Partneři"; `act` gets the list window.
    void OpenPartners(std::function<void(TListBoxDialogODB*)> act) {
        // The handler is armed before the menu action, which returns only when the list has
        // closed. Locals captured by reference in `act` are therefore still alive while it runs,
        // and their values are ready once this method returns.
        testing::OnNextModal([act = std::move(act)](QWidget* modal) {
            auto* window = dynamic_cast<TListBoxDialogODB*>(modal);
            ASSERT_NE(window, nullptr);
            modal->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            act(window);
            // A failed assertion in `act` leaves just `act`, so this Escape still closes the list
            // and the test cannot hang in it. It is skipped when `act` has closed the window
            // itself.
            if (window->isVisible()) QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        window_->MenuAction("Partneri")->trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<THlavni> window_;
    // Records the message boxes shown during the test and supplies the answers queued with
    // Answer(). Several tests read it at the end to prove that no unexpected box came up.
    MessageBoxScript script_;
};

// A second station: finds the partner, and reads the customer price.
KAVLEN_TEST_CHILD(PartnerStation) {
    // The child is a process of its own with fresh globals, so it has to set the paths and the
    // period itself before it opens anything.
    StandOnTheFirm();
    partner_calls::OpenRegister();
    int found = 0;
    // The test does not know which number the editor gave the new partner, so numbers 1 to 99 are
    // tried, leaving out 5, which was there before. A result of 0 means that no other partner was
    // found.
    for (int n = 1; n < 100 && found == 0; ++n)
        if (n != 5 && PartnerExists(n)) found = n;
    partner_calls::CloseRegister();
    OpenCustomerPriceList();
    double price = 0;
    const bool priced = CustomerPriceLookup(*CustomerPriceFile, 5, 1001, Item100(), price);
    CloseCustomerPriceList();
    // One line goes back to the parent, for example "partner 6 25.50", with "-" in place of the
    // price when the lookup found none.
    testing::TellParent("partner " + std::to_string(found) + " " +
                        (priced ? RealToStr(price, 0, 2) : std::string("-")));
    return 0;
}

// Follows one stock movement through every window: the posted sale of 10 shows up as 90 in stock
// in the price list and as 40 left of the contract's 50. The nested handlers are each armed just
// before the key or click that opens their dialog.
TEST_F(PartnersAgendaTest, PartnersThroughTheMenuWithAPriceAndAContractThatAnotherStationSees) {
    // Both switches are on before the main window starts; the buttons for customer prices and
    // contracts checked below depend on them.
    GlobalSettings.customerPriceList = true;
    GlobalSettings.annualContract = true;
    AppendPartner(5, "Pet");
    Start();
    PostCardOfItem100();
    OpenPartners([this](TListBoxDialogODB* window) {
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Seznam obchodních partnerů"));
        ASSERT_EQ(window->ItemCount(), 1);
        ASSERT_NE(window->Cenik, nullptr);
        ASSERT_NE(window->Kontrakt, nullptr);
        EXPECT_FALSE(window->Nabidka->isVisible());
        EXPECT_LT(window->Cenik->y(), window->Kontrakt->y());

        // A new partner through the editor.
        OnDialog<TAktPolODB>([](TAktPolODB* dialog) {
            // Fields counts from zero, so index 1 is field number 2, the partner's name.
            Type(dynamic_cast<TInpStr*>(dialog->Fields[1]), "Nova firma");
            dialog->done(kModalOk);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
        EXPECT_EQ(window->ItemCount(), 2);

        // A customer price of partner 5.
        window->SelectItem(0);
        OnDialog<TListBoxDialog>([](TListBoxDialog* prices) {
            // The compared part is exactly 22 characters long; what follows it in the title is
            // left unchecked.
            EXPECT_EQ(prices->windowTitle().left(22), QString::fromUtf8("Ceník pro odběratele: "));
            OnDialog<TCeniOdbEdi>([](TCeniOdbEdi* dialog) {
                // F4 in the item field picks from the warehouse's cards.
                TLookupColl* items = dialog->Polozka->LookupColl();
                ASSERT_NE(items, nullptr);
                // Only one item was posted to the warehouse's card, so the lookup must offer
                // exactly one.
                ASSERT_EQ(items->Count(), 1);
                std::string line;
                items->GetText(0, line);
                EXPECT_NE(line.find("100"), std::string::npos) << line;
                Type(dialog->Polozka, "100");
                Type(dialog->Cena, "25.5");
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(prices->ListBox, Qt::Key_Insert);
            const auto lines = Lines(prices);
            ASSERT_EQ(lines.size(), 1u);
            // Two columns of ten characters each: the price just typed, 25.50, and the stock, 100
            // received less 10 sold.
            EXPECT_NE(lines[0].find("     25.50     90.00"), std::string::npos) << lines[0];
            QTest::keyClick(prices->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Cenik, Qt::LeftButton);

        // An annual contract of 50 from which the sale of 10 was taken.
        OnDialog<TListBoxDialog>([](TListBoxDialog* contracts) {
            // The contract editor is the same dialog class as the price editor. Here its Cena
            // field takes the contracted quantity, and the two dates bound the sales that count; 5
            // March lies between them.
            OnDialog<TCeniOdbEdi>([](TCeniOdbEdi* dialog) {
                Type(dialog->Polozka, "100");
                Type(dialog->Cena, "50");
                Type(dialog->Zacina, "01.01.2026");
                Type(dialog->Konci, "31.12.2026");
                QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(contracts->ListBox, Qt::Key_Insert);
            const auto lines = Lines(contracts);
            ASSERT_EQ(lines.size(), 1u);
            // The last two columns are eleven characters wide, 22 together: the contracted 50.00
            // and the remaining 40.00, which is 50 less the sale of 10. The receipt of 100 from
            // partner 9 must not enter into it.
            EXPECT_EQ(lines[0].substr(lines[0].size() - 22), "      50.00      40.00") << lines[0];
            contracts->SelectItem(0);
            OnDialog<TListBoxDialog>([](TListBoxDialog* sales) {
                const auto lines = Lines(sales);
                // One line for the contract itself and one for the sale. The second starts with
                // movement type 61 and document number 2, the sale posted by PostCardOfItem100;
                // document 1, the receipt, must be missing.
                ASSERT_EQ(lines.size(), 2u);
                EXPECT_NE(lines[0].find("Ro"), std::string::npos);
                EXPECT_EQ(lines[1].substr(0, 11), "61        2");
                EXPECT_FALSE(sales->Oprava->isEnabled());
                QTest::keyClick(sales->ListBox, Qt::Key_Escape);
            });
            QTest::mouseClick(contracts->findChild<QPushButton*>(QStringLiteral("Polozky")),
                              Qt::LeftButton);
            QTest::keyClick(contracts->ListBox, Qt::Key_Escape);
        });
        QTest::mouseClick(window->Kontrakt, Qt::LeftButton);
    });
    // The station runs after the partners list has closed, so it can see only what was really
    // written to the files.
    testing::ChildProcess station("PartnerStation");
    const std::string seen = station.ReadLine();
    // Six characters from the end take in the space before the price, so a value such as 125.50
    // would not pass for 25.50.
    EXPECT_EQ(seen.substr(seen.size() - 6), " 25.50") << seen;
    EXPECT_NE(seen.substr(0, 10), "partner 0 ") << "the new partner is in the file";
    EXPECT_EQ(station.Wait(), 0);
}

// F2 "úhrady" of the partner editor: the partner's invoices of the year from
// the invoice layer, one paid, one not; another partner's invoice is not
// counted.
TEST_F(PartnersAgendaTest, F2OfThePartnerEditorSumsItsInvoicedAndPaidInvoices) {
    AppendPartner(5, "Pet");
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // The month's invoice file has to exist before the invoice list is created over it.
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateInvoiceList(WorkingPeriod.MonthText);
    struct Invoice {
        std::int32_t number;
        std::int16_t partner;
        double total;
        double paid;  // 0: unpaid
    };
    // Partner 5 is invoiced 1000 and 250, of which the 250 is paid; the 77 of partner 9 would show
    // in the sums if the filter by partner failed.
    for (const Invoice& i :
         {Invoice{1, 5, 1000, 0}, Invoice{2, 5, 250, 250}, Invoice{3, 9, 77, 0}}) {
        InvoiceHeaderRecord h{};
        // SetNew comes before the assignments, so that what it presets cannot overwrite the
        // invoice's own values.
        InvoiceList->SetNew(h);
        h.number = i.number;
        h.partner = i.partner;
        h.total = i.total;
        h.paymentForm = 2;
        if (i.paid != 0) {
            h.paidDate = static_cast<std::uint16_t>(EncodeDateNum(20, 3, 2026));
            h.paidAmount = i.paid;
        }
        // Each invoice goes through the same three steps: its number is reserved, the header is
        // stored, and the invoice is unlocked again so that no lock is left when the editor reads
        // it.
        ASSERT_TRUE(InvoiceList->ReserveNumber(i.number, i.partner, WorkingPeriod.MonthText));
        ASSERT_TRUE(InvoiceList->Store(h, true));
        InvoiceList->UnlockInvoice(i.number);
    }
    // The list used for writing is dropped before the partners window opens, so that the editor's
    // sums do not come from this instance.
    FreeCurrentInvoiceList();
    std::vector<std::string> totals;
    OpenPartners([&totals](TListBoxDialogODB* window) {
        window->SelectItem(0);
        OnDialog<TAktPolODB>([&totals](TAktPolODB* dialog) {
            // F2 goes to the field that has the focus; the name field stands in when the dialog
            // has none yet.
            QWidget* field = dialog->focusWidget() ? dialog->focusWidget()
                                                   : dynamic_cast<QWidget*>(dialog->Fields[1]);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F2);
            ASSERT_NE(dialog->Totals, nullptr);
            // The values are copied while the totals window is open, since its labels may not be
            // read after it is closed.
            for (QLabel* value : dialog->Totals->Values)
                totals.push_back(value->text().trimmed().toStdString());
            dialog->Totals->close();
            dialog->reject();
        });
        QTest::keyClick(window->ListBox, Qt::Key_Return);
    });
    // Invoiced 1000 + 250 = 1250, paid 250, and the difference of 1000 still open.
    EXPECT_EQ(totals, (std::vector<std::string>{"1250.00", "250.00", "1000.00"}));
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// The customer price list in the line dialog of an issued invoice (101):
// the partner's own price is offered for the item, and a changed price goes
// into the list once the line is in (after the question), never from a line
// that was left.
TEST_F(PartnersAgendaTest, TheLineDialogOffersTheCustomersPriceAndStoresAChangedOne) {
    // The switch comes from the firm's ini file this time, not from the global, so the check after
    // Start() also proves that it is read. The temporary stream closes the file at the end of this
    // statement.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Global]\r\nCENIK=ODBERATEL\r\n";
    AppendPartner(5, "Pet");
    Start();
    ASSERT_TRUE(GlobalSettings.customerPriceList);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    PostCardOfItem100();
    // The files opened for posting are closed again, so that the invoice dialogs open them on
    // their own.
    CloseCardFile();
    CloseMonthDocumentFile();
    // Level B is kept in a foreign currency and the rate sheet has no rate:
    // the customer's own price stands in for level A, which asks for none.
    Ks3ParConfig.salesPriceLevels = 2;
    BusinessConfig.salesPriceKinds[1] = 2;
    ExchangeRateSheet.rate = Real48();
    // Level A is 30 and the customer's price below is 25.5, so the offered value tells which of
    // the two was used.
    testing::PutSalePrices("01/001", "100", {30, 2, 0, 0, 0});
    OpenCustomerPriceList();
    CustomerPriceRecord price{};
    price.key.Assign(CustomerPriceRecordKey(5, 1001, Item100(), kCustomerPriceKind), true);
    price.price = 25.5;
    StoreCustomerPrice(*CustomerPriceFile, price);
    CloseCustomerPriceList();

    std::vector<std::string> offered;
    // Enters one invoice line through the whole chain of list, header dialog and line dialog. With
    // `confirm` false the line is left by Escape after the price was already changed. The handlers
    // for the inner dialogs are armed before the Insert key that sets the chain going.
    const auto enterLine = [&offered](bool confirm) {
        testing::OnNextModal([&offered, confirm](QWidget* modal) {
            auto* list = dynamic_cast<TDialogVetyA*>(modal);
            ASSERT_NE(list, nullptr) << modal->metaObject()->className();
            testing::OnNextModalOf<TPoriVetaA>([confirm](TPoriVetaA* d) {
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                // The two runs use different document numbers, and both avoid 1 and 2, which were
                // already posted.
                Type(d->dDoklad, confirm ? "3" : "4");
                Type(d->dSklad, "1001");
                Type(d->dDP, "61");
                Type(d->InpStr2, "5");
                // 1503 is 15 March, day before month, in the working period.
                Type(d->InpStr7, "1503");
                // The Return that opens the line dialog comes back only after that dialog is done,
                // and the header dialog may be gone by then. The guarded pointer becomes null in
                // that case, so the loop stops before it touches `d` again.
                QPointer<QWidget> alive = d;
                // Walks the remaining header fields with Return until the line dialog is on top.
                // Twelve is an upper bound, so a header that refuses to close ends the loop and
                // does not hang the test.
                for (int i = 0; i < 12 && alive && alive->isVisible() &&
                                !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                     ++i)
                    QTest::keyClick(d->focusWidget() ? d->focusWidget() : static_cast<QWidget*>(d),
                                    Qt::Key_Return);
            });
            testing::OnNextModalOf<TPoriVetaB>([&offered, confirm](TPoriVetaB* d) {
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                Type(d->SklPol, "100");
                // Read right after the item was entered and before the price is overtyped, so it
                // is the dialog's own offer.
                offered.push_back(d->CenaPro->ScreenText());
                for (const std::string& said : d->Messages)
                    EXPECT_NE(said, "Není zadán kurs!!!"_kam.str()) << "no level, no rate asked";
                Type(d->CenaPro, "27");
                Type(d->Mnoz, "1");
                if (confirm) QTest::mouseClick(d->OKButton, Qt::LeftButton);
                testing::OnNextModalOf<TDialogVetyB>(
                    [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
                if (!confirm) {
                    QTest::keyClick(d, Qt::Key_Escape);
                    return;
                }
                // After a confirmed line the dialog is expected again for the next one, and it is
                // left empty with Escape.
                testing::OnNextModalOf<TPoriVetaB>(
                    [](TPoriVetaB* next) { QTest::keyClick(next, Qt::Key_Escape); });
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
    };
    // Opens the price file anew for every reading, so the value comes from what was stored. It
    // stays 0 when no price is found, which matches neither expected value.
    const auto stored = [] {
        OpenCustomerPriceList();
        double value = 0;
        CustomerPriceLookup(*CustomerPriceFile, 5, 1001, Item100(), value);
        CloseCustomerPriceList();
        return value;
    };
    enterLine(false);
    EXPECT_DOUBLE_EQ(stored(), 25.5) << "a line that was left stores nothing";
    // The answer is queued only for the second run; the line that was left must not ask anything.
    script_.Answer(kResultYes);
    enterLine(true);
    ASSERT_EQ(offered.size(), 2u);
    // The first run typed 27 and left. An offer of 25.500 in the second run shows that the
    // abandoned price was not kept anywhere.
    EXPECT_EQ(TrimmedText(offered[1]), "25.500") << "the customer's price offered";
    EXPECT_DOUBLE_EQ(stored(), 27);
    // TearDown does not reset this setting, so it is put back here for the tests that follow.
    BusinessConfig.salesPriceKinds[1] = 0;
    // Counts both runs together: exactly one question, so none was asked for the abandoned line.
    ASSERT_EQ(script_.Boxes().size(), 1u) << script_.Boxes().back().text;
    EXPECT_EQ(script_.Boxes()[0].text, "Mám změnit cenu v ceníku?"_win.str());
}

// The partner dialog walked with Enter from the number through the e-mail
// addresses to OK; then clicks: a click on DIČ puts what is typed into DIČ,
// and the value of the field left stays.
TEST_F(PartnersAgendaTest, ThePartnerDialogIsWalkedWithEnterAndWithTheMouse) {
    Start();
    testing::DialogWalk walk;
    std::string clickFault, boxes;
    std::string taxOffice, vatNumber;
    // Starts with a fault, so that the final comparison fails if the dialog never opens.
    std::vector<std::string> layoutFaults{"not shown"};
    OpenPartners([&](TListBoxDialogODB* window) {
        OnDialog<TAktPolODB>([&](TAktPolODB* dialog) {
            // A script of its own gathers the boxes raised while the dialog is open; their texts
            // are added to the failure messages below.
            MessageBoxScript script;
            // Keys and clicks depend on the focus, so the dialog has to be the active window
            // first. If it is not, the message names the window that is active and the dialog's
            // parent.
            const bool active =
                QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 3000);
            EXPECT_TRUE(active) << (QApplication::activeWindow()
                                        ? QApplication::activeWindow()->metaObject()->className()
                                        : "none")
                                << " parent "
                                << (dialog->parentWidget()
                                        ? dialog->parentWidget()->metaObject()->className()
                                        : "none");
            // Field numbers here count from 1. Fields not listed get an empty text, so the walk
            // passes them with Enter alone.
            const std::map<int, std::string> typed = {
                {1, "12"}, {2, "Nova firma"}, {4, "270"}, {44, "a@b.cz"}};
            layoutFaults = LayoutFaults(dialog);
            walk = testing::WalkWithEnter(
                *dialog, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            // The second click is made only if the first one worked, so that clickFault keeps the
            // first failure.
            if (testing::ClickAndType(*dialog, 4, "123", clickFault))
                testing::ClickAndType(*dialog, kPartnerFieldVat, "CZ27082440", clickFault);
            // Fields counts from zero, hence index 3 for field 4. It was 270 after the walk and
            // must read 123 even after the typing moved on to the VAT field.
            taxOffice = dynamic_cast<TInpStr*>(dialog->Fields[3])->ScreenText();
            vatNumber = dynamic_cast<TInpStr*>(dialog->Fields[kPartnerFieldVat - 1])->ScreenText();
            boxes = testing::BoxTexts(script);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(window->ListBox, Qt::Key_Insert);
    });
    EXPECT_EQ(walk.fault, "") << boxes;
    EXPECT_TRUE(walk.reachedOk);
    ASSERT_FALSE(walk.visited.empty());
    EXPECT_EQ(walk.visited.back(), kPartnerFieldCount);
    EXPECT_EQ(clickFault, "") << boxes;
    EXPECT_EQ(testing::TrimmedScreenText(taxOffice), "123");
    EXPECT_EQ(testing::TrimmedScreenText(vatNumber), "CZ27082440");
    EXPECT_EQ(layoutFaults, std::vector<std::string>{}) << "nothing of the partner dialog cut off";
}

// The partners list's own dialogs (sort order, search by name) stand over the
// list window that opened them, not over the main window behind it.
TEST_F(PartnersAgendaTest, TheSortAndSearchDialogsStandOverTheList) {
    AppendPartner(5, "Pet");
    Start();
    // The pointers are kept only to compare addresses; the windows behind them are closed by then
    // and must not be dereferenced.
    QWidget* list = nullptr;
    QWidget* sortParent = nullptr;
    QWidget* searchParent = nullptr;
    OpenPartners([&](TListBoxDialogODB* window) {
        list = window;
        OnDialog<TNastavTrideniODB>([&](TNastavTrideniODB* dialog) {
            sortParent = dialog->parentWidget();
            dialog->reject();
        });
        window->Trideni->click();
        OnDialog<TZadejOdberEdi>([&](TZadejOdberEdi* dialog) {
            searchParent = dialog->parentWidget();
            dialog->reject();
        });
        window->SearchMenu->actions().front()->trigger();
    });
    // Needed before the comparisons: if the list had never opened, all three pointers would be
    // null and would count as equal.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sortParent, list);
    EXPECT_EQ(searchParent, list);
}

// F1 in the name search opens the help file at the dialog's context 492.
TEST_F(PartnersAgendaTest, FOneInTheNameSearchOpensItsHelpTopic) {
    testing::ChmContents help;
    help.objects["/uvod.htm"] = "<p>Úvod</p>";
    help.objects["/hledani.htm"] = "<p>Hledání partnera</p>";
    // The default topic differs from the one expected, so a viewer that ignored the context number
    // and opened at the start page would be noticed.
    help.defaultTopic = "uvod.htm";
    help.contexts = {{492, "hledani.htm"}};
    ASSERT_TRUE(testing::WriteChm(File("PRG/KV.CHM"), help));
    AppendPartner(5, "Pet");
    Start();
    std::string topic;
    OpenPartners([&](TListBoxDialogODB* window) {
        OnDialog<TZadejOdberEdi>([&](TZadejOdberEdi* dialog) {
            QTest::keyClick(dialog->Text, Qt::Key_F1);
            // If F1 opened no viewer, the topic stays empty and the comparison at the end fails.
            if (THelpWindow* viewer = THelpWindow::Existing()) {
                topic = viewer->CurrentTopic();
                viewer->close();
            }
            dialog->reject();
        });
        window->SearchMenu->actions().front()->trigger();
    });
    EXPECT_EQ(topic, "/hledani.htm");
    EXPECT_EQ(testing::BoxTexts(script_), "");
}

// The item of a customer price is typed as in every item field: a radix
// key in lower case and short, a numeric key on the Czech digit row; the
// price is stored under the card's own key.
TEST_F(PartnersAgendaTest, ACustomerPricesItemIsTypedAsInEveryItemField) {
    GlobalSettings.customerPriceList = true;
    struct Case {
        int keyType;
        const char* card;
        const char* typed;
    } cases[] = {{3, "AB", "ab"}, {1, "100", "+00"}};
    // On the Czech layout the key of digit 1 gives "+" without Shift, so "+00" has to be taken as
    // 100. In the other case "ab" has to find the card AB.
    AppendPartner(5, "Pet");
    Start();
    const int ownType = WorkingPeriod.ItemKeyType;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The type is switched before the posting, because the card's key is encoded from it. The
        // files of the previous round are closed before new ones are created.
        WorkingPeriod.ItemKeyType = c.keyType;
        CloseCardFile();
        CloseMonthDocumentFile();
        PostCardOfItem100(c.card);
        OpenPartners([&](TListBoxDialogODB* window) {
            window->SelectItem(0);
            OnDialog<TListBoxDialog>([&](TListBoxDialog* prices) {
                OnDialog<TCeniOdbEdi>([&](TCeniOdbEdi* dialog) {
                    Type(dialog->Polozka, c.typed);
                    Type(dialog->Cena, "25.5");
                    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
                });
                QTest::keyClick(prices->ListBox, Qt::Key_Insert);
                EXPECT_EQ(prices->ItemCount(), 1);
                QTest::keyClick(prices->ListBox, Qt::Key_Escape);
            });
            QTest::mouseClick(window->Cenik, Qt::LeftButton);
        });
        for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
        OpenCustomerPriceList();
        double price = 0;
        // The lookup uses the key built from the card's text, not from what was typed, so a price
        // stored under the raw input would not be found.
        EXPECT_TRUE(CustomerPriceLookup(*CustomerPriceFile, 5, 1001,
                                        TextToItemKey(c.card, c.keyType), price));
        EXPECT_DOUBLE_EQ(price, 25.5);
        CloseCustomerPriceList();
        // Each round begins without a price file; otherwise the price of the first round could
        // break the count of one in the second.
        std::filesystem::remove(HostPath(CustomerPriceFileName(WorkingPeriod.Year2)));
    }
    WorkingPeriod.ItemKeyType = ownType;
}

// A locked period stops adding, deleting and sorting, while opening an existing partner stays
// possible. The lock is set after the start and taken back at the end, since it is a global.
TEST_F(PartnersAgendaTest, ALockedPeriodDisablesNewDeleteAndSort) {
    AppendPartner(5, "Pet");
    Start();
    PeriodSettings.periodLockSwitch = 1;
    OpenPartners([](TListBoxDialogODB* window) {
        window->SelectItem(0);
        // Called directly so that the buttons reflect the selected line and the lock at this
        // moment.
        window->UpdateItemCommands();
        EXPECT_TRUE(window->Oprava->isEnabled());
        EXPECT_FALSE(window->Nova->isEnabled());
        EXPECT_FALSE(window->Ruseni->isEnabled());
        EXPECT_FALSE(window->Trideni->isEnabled());
    });
    PeriodSettings.periodLockSwitch = 0;
}

// A partner's line is shown whole, its discount at the end included: the
// window is fitted to its heading, which is as wide as the lines.
TEST_F(PartnersAgendaTest, APartnersLineIsShownWholeWithItsDiscount) {
    AppendPartner(5, "Pet");
    Start();
    int room = 0, needed = 0;
    std::string line;
    OpenPartners([&](TListBoxDialogODB* window) {
        ASSERT_GE(window->ItemCount(), 1);
        window->GetCollection()->GetText(0, line);
        const QFontMetrics metrics(window->ListBox->font());
        // The stored line is converted to screen text first and measured in the list's own font,
        // so the width is that of what the user sees.
        needed = metrics.horizontalAdvance(ScreenToQString(FileToScreen(line)));
        // The viewport leaves out the frame and any scroll bar, so this is the width really free
        // for text.
        room = window->ListBox->viewport()->width();
    });
    // This also guards the width check: had the list not opened, both widths would be 0 and the
    // comparison below would hold.
    EXPECT_NE(line.find("Sleva"), std::string::npos) << line;
    EXPECT_GE(room, needed) << line;
}

// In English the partners list and its condition search take their texts from
// the program library: group 19 for the window, group 20 by tag for the rest.
TEST_F(PartnersAgendaTest, InEnglishThePartnersListTakesTheLibrarysTexts) {
    GlobalSettings.customerPriceList = true;
    GlobalSettings.annualContract = true;
    AppendPartner(5, "Pet");
    // In place before the main window starts and kept until the test ends, so every window is
    // built with the English texts.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    Start();
    std::vector<std::pair<QString, QString>> shown;  // what was shown, what the library gives
    OpenPartners([&](TListBoxDialogODB* window) {
        shown.insert(
            shown.end(),
            {{window->windowTitle(), QStringLiteral("StrLang 19/1")},
             {window->Nadpis->text().trimmed(), QStringLiteral("StrLang 19/2")},
             {window->Trideni->text(), QStringLiteral("StrLang 19/3")},
             {window->Hledani->text(), QStringLiteral("StrLang 19/4")},
             {window->Cenik->text(), QStringLiteral("StrLang 20/1003")},
             {window->Kontrakt->text(), QStringLiteral("StrLang 20/1004")},
             {window->SearchMenu->actions().value(0)->text(), QStringLiteral("StrLang 20/1000")},
             {window->SearchMenu->actions().value(1)->text(), QStringLiteral("StrLang 20/1001")}});
        EXPECT_EQ(testing::EnglishLayoutFaults(window), std::vector<std::string>{});
        testing::OnNextModal([&](QWidget* builder) {
            shown.push_back({builder->windowTitle(), QStringLiteral("StrLang 19/5")});
            QTest::keyClick(builder, Qt::Key_Escape);
        });
        // The command is sent straight to the window; its number is the same as the tag of the
        // condition search's text, 20/1001.
        window->HandleCommand(1001);
    });
    // Eight texts from the list and one from the condition builder. Without this count, a window
    // that never opened would leave nothing to compare and the loop would pass.
    ASSERT_EQ(shown.size(), 9u) << "the list and the condition builder were opened";
    for (const auto& [text, expected] : shown)
        EXPECT_EQ(text.toStdString(), expected.toStdString());
}

}  // namespace
}  // namespace kavlen
