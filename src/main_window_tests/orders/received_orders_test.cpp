// Received orders and blocking cards in the program a user runs: an order
// stored through the orders layer reserves its item; an issue entered
// through the main window's documents (101) moves the card and its delete
// gives the quantity back; the card list (300, the first warehouse) without names shows balance,
// blocked and free; the menu's rebuild, reinstallation and deletion.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/exchange_rate.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/station_files.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/report_export_test_support.h"
#include "main_window_tests/support/stock_receipt_test_support.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/blocking_card_test_support.h"
#include "orders/received/order_batch_test_support.h"
#include "orders/received/order_lines.h"
#include "orders/received/order_links.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "partners/nazvy11_fixture.h"
#include "partners/nazvy11_records_test_support.h"
#include "partners/partner_calls.h"
#include "partners/partner_register.h"
#include "partners/prices/customer_prices.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/note_files.h"
#include "stock/posting/order_link.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "transfer/ftp_test_server.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/foreign_price.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/received/blocking_card_reinstall.h"
#include "windows/orders/received/order_header_dialog.h"
#include "windows/orders/received/order_line_dialog.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/customer_order_lines.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"
#include "windows/transfer/mailbox_window.h"

namespace kavlen {
// The stock cards' calls (their header's names meet the main window's entries).
class TStockCardFile;
extern std::unique_ptr<TStockCardFile> CardFile;
void CreateStockCardFile(std::string_view warehouse, std::string_view month, std::string_view year);
bool OpenCardFile(std::string_view warehouse);
std::string PartnerDefinitionName();
namespace testing {
// Item 100's card of the warehouse gets a second unit (document_agenda_cards_test.cpp).
void GiveItem100ASecondUnit(const std::string& code, std::uint8_t unit, double coefficient);
}  // namespace testing

namespace {

void Type(TInpStr* field, std::string_view screenText) {
    ASSERT_NE(field, nullptr) << screenText;
    field->setFocus();
    field->clear();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

std::string Item100() {
    return TextToItemKey("100", ItemKeyType());
}

void StandOnTheFirm() {
    DataDirectory = "F:\\FIRMA";
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\VJ\\";
    testing::SetPeriod(3, 2026);
}

void AppendPartner(int number, const std::string& name) {
    partner_test::AppendRaw({{"CIF", std::to_string(number)}, {"ZNAZ", name}});
}

double CardOf(std::int32_t reference, int customer) {
    return testing::CardQuantity(BlockingCardKey(1001, Item100(), reference, customer));
}

// A card of item 100 entered by hand (no order, unless given) for a customer.
void PutHandCard(int customer, double quantity, std::int32_t reference = 0) {
    BlockingCardFile file;
    file.Open();
    file.LockWhole();
    BlockingCardRecord card{};
    card.key.Assign(BlockingCardKey(1001, Item100(), reference, customer), true);
    card.quantity = static_cast<long double>(quantity);
    card.live = 1;
    file.Store(&card, false);
    file.UnlockWhole();
    file.Done();
}

// The lines of a document in the month's open file.
std::vector<DocumentRecord> DocumentLines(std::int32_t number) {
    std::vector<DocumentRecord> lines;
    if (!DocumentFile) return lines;
    DocumentFile->ForEachRecordOfDocument(
        DocumentFile->FindDocument(number), [&](std::int32_t, const DocumentRecord& r) {
            if (r.ordinal != 0 && (static_cast<std::uint16_t>(r.flags) & kDocMovement) != 0)
                lines.push_back(r);
            return true;
        });
    return lines;
}

// Their stock quantities.
std::vector<double> DocumentLineQuantities(std::int32_t number) {
    std::vector<double> quantities;
    for (const DocumentRecord& r : DocumentLines(number))
        quantities.push_back(static_cast<double>(r.quantity));
    return quantities;
}

// Their countries of origin (the low three digits of offset 34).
std::vector<int> DocumentLineCountries(std::int32_t number) {
    std::vector<int> countries;
    for (const DocumentRecord& r : DocumentLines(number)) countries.push_back(r.costPlant % 1000);
    return countries;
}

class OrderEntriesTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        for (const auto& [code, characteristic] : {std::pair{10, 1}, std::pair{61, 4}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint16_t>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<std::uint16_t>(characteristic);
            if (characteristic == 4) {
                r.headerMask = kHeaderPartner;
                r.lineMask = kLineInventoryNumber;  // the order number on the line
            }
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        out.close();
        std::filesystem::create_directories(File("VJ"));
        testing::WriteFileBytes(File("VJ/NAZVY11.RDF"), partner_test::Nazvy11Definition(false));
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        testing::WriteFileBytes(File("VJ/NAZVY11.RDA"), end);
        StandOnTheFirm();
        AppendPartner(5, "Pet");
    }
    void TearDown() override {
        window_.reset();
        partner_calls::ClosePriceList();  // the line dialog left it open
        CloseCustomerPriceList();         // and the customers' prices
        CloseOrderLines();
        CloseBlockingCards();
        FreeReceivedOrders();
        CloseCardFile();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        FreeAllCodeLists();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        ItemKeyConfig.stationItemNames = false;
        OrderSourceCode = "00";
        ConfigTest::TearDown();
    }
    THlavni& Start() {
        StandOnTheFirm();
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
        window_ = std::make_unique<THlavni>();
        window_->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window_->Trace.firstPaintDone; }, 20000));
        StandOnTheFirm();
        partner_calls::OpenRegister();
        return *window_;
    }
    void PostReceiptOfItem100() { testing::PostReceiptOfItem100(); }
    // Item 100 in stock with levels A 20 and B 15, orders of any source.
    void StartWithTwoLevelsOfItem100() {
        Start();
        OrderSourceCode = "??";
        PostReceiptOfItem100();
        testing::WriteSalePrices("01/001", "100", {20, 15, 0, 0, 0});
        Ks3ParConfig.salesPriceLevels = 2;
    }
    // Order 1 of customer 5 with lines of 4 and 6 of item 100, through the
    // order list and its lines as their windows store them.
    void StoreOrderOfTwoLines() {
        TObjednavky orders(26, false);
        OrderRecord order{};
        orders.SetNew(&order);
        EXPECT_EQ(order.key.Str(), "       1");
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), 1), true);
        order.customer = 5;
        orders.IsNew = true;
        orders.Accepted = true;
        orders.TakeIn(&order);
        ASSERT_EQ(orders.Count(), 1);
        OpenBlockingCards();
        BlockingCards->OrderFirm = order.customer;
        BlockingCards->OrderDeliveryDate = order.delivery;
        TPolozkyObj lines(26, order, &orders.Orders());
        for (double quantity : {4.0, 6.0}) {
            OrderLineBuffer buffer{};
            lines.IsNew = true;
            lines.Accepted = true;
            lines.SetNew(&buffer);
            buffer.line.warehouse = 1001;
            buffer.line.item.Assign(Item100(), true);
            buffer.line.quantity = static_cast<long double>(quantity);
            buffer.line.price = 3.0L;
            lines.TakeIn(&buffer);
        }
        CloseBlockingCards();
        PendingListCommand = 0;  // the lists asked their windows for commands; no window runs here
    }
    // The firm keeps no accounts for its warehouse: lines made from an order get none.
    void KeepNoAccountsForTheWarehouse() {
        WarehouseFileRecord warehouse{};
        std::fstream file(File("FIRMA/KVC04.DAT"), std::ios::binary | std::ios::in | std::ios::out);
        file.read(reinterpret_cast<char*>(&warehouse), sizeof warehouse);
        warehouse.notPosted = 1;
        file.seekp(0);
        file.write(reinterpret_cast<const char*>(&warehouse), sizeof warehouse);
    }
    // What the lines window of a document made from an order showed.
    struct IssuedOrder {
        std::int32_t rows = -1;
        std::vector<double> quantities;
        std::vector<int> countries;  // of origin, the low digits of offset 34
    };
    // 101, Insert: an issue of warehouse 1001, type 61 ([Global]
    // VYDEJKAOBJ=2,DP:61), customer 5, 15 March; `takeOrder` takes an order
    // in the header and confirms it; the lines window that opens is read and
    // closed. No message box may come.
    IssuedOrder IssueOrderThrough101(const std::function<void(TPoriVetaA*)>& takeOrder,
                                     std::int32_t document = 3) {
        GlobalSettings.pairIssueSlipsWithOrders = true;
        GlobalSettings.issueSlipMovementTypes = "61";
        SingleEntryBookkeeping = true;      // the firm has no posting bindings
        testing::NameEveryMaterialGroup();  // its groups are named
        IssuedOrder issued;
        const auto header = [&](TPoriVetaA* d) {
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            testing::TypeAndReturn(d->dDoklad, std::to_string(document));
            testing::TypeAndReturn(d->dSklad, "1001");
            testing::TypeAndReturn(d->dDP, "61");
            testing::TypeAndReturn(d->InpStr2, "5");
            testing::TypeAndReturn(d->InpStr7, "1503");
            testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                issued.rows = lines->ItemCount();
                issued.quantities = DocumentLineQuantities(document);
                issued.countries = DocumentLineCountries(document);
                QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            });
            takeOrder(d);
        };
        testing::EnterNewDocumentThrough101(header);
        for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
        return issued;
    }
    std::unique_ptr<THlavni> window_;
    MessageBoxScript script_;
};

TEST_F(OrderEntriesTest, AnIssueOfAnOrderedItemMovesItsCardAndTheCardListShowsBlockedAndFree) {
    Start();
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    const std::int32_t reference = 26000001;
    ASSERT_DOUBLE_EQ(CardOf(reference, 5), 10) << "two lines of one item sum";
    // Customer 9 holds 98 more: the 97 the sale leaves are less than what
    // others block.
    PutHandCard(9, 98);

    // 101: a sale of 3 to customer 5 naming order 1. The warning names what
    // the others block, and the item's cards follow in their window, their
    // sum without the line's own card.
    double afterIssue = -1;
    std::vector<std::string> said;
    std::vector<std::pair<std::int32_t, std::string>> cardWindows;  // rows, "Blokováno:"
    std::function<void(TListBoxDialog*)> onCards = [&](TListBoxDialog* cards) {
        auto* sum = cards->findChild<QLabel*>(QStringLiteral("Blokovano"));
        cardWindows.emplace_back(cards->ItemCount(),
                                 sum ? QStringToScreen(sum->text()) : std::string());
        QTest::keyClick(cards->ListBox, Qt::Key_Escape);
        testing::OnNextModalOf<TListBoxDialog>(onCards, QStringLiteral("ItemBlockingCards"));
    };
    testing::OnNextModalOf<TListBoxDialog>(onCards, QStringLiteral("ItemBlockingCards"));
    bool entered = false;
    const auto header = [](TPoriVetaA* d) { testing::EnterDocumentHeader(d, "3", "61"); };
    const auto lineStep = [&](TPoriVetaB* d) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        Type(d->SklPol, "100");
        Type(d->Objedn, "1");
        Type(d->CenaPro, "3");
        Type(d->Mnoz, "3");
        said = d->Messages;
        EXPECT_EQ(cardWindows.size(), 1u) << "the cards follow the warning";
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
            afterIssue = CardOf(reference, 5);
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            QTest::keyClick(next, Qt::Key_Escape);
        });
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        entered = true;
    };
    testing::EnterNewDocumentThrough101(header,
                                        [&] { testing::OnNextModalOf<TPoriVetaB>(lineStep); });
    ASSERT_TRUE(entered);
    EXPECT_DOUBLE_EQ(afterIssue, 7);
    EXPECT_EQ(said,
              std::vector<std::string>{"Blokováno 98.00, zůstatek 97.00 je však menší"_kam.str()});
    ASSERT_FALSE(cardWindows.empty());
    for (const auto& [rows, sum] : cardWindows) {
        EXPECT_EQ(rows, 2) << "customer 5's card of the order and customer 9's";
        EXPECT_EQ(sum, "Blokováno:\n       98.00"_win.str());
    }
    EXPECT_DOUBLE_EQ(CardOf(0, 9), 98) << "another customer's card stays";
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;

    // 300 (the first warehouse) with names; "Zobrazit blokace" switches the
    // view, and the list comes back with balance, blocked and free.
    ItemKeyConfig.stationItemNames = true;
    std::string line;
    testing::OnNextModalOf<TDialogSklad>([&line](TDialogSklad* window) {
        QAction* show = nullptr;
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == QString::fromUtf8("Zobrazit blokace")) show = a;
        ASSERT_NE(show, nullptr);
        testing::OnNextModalOf<TDialogSklad>([&line](TDialogSklad* again) {
            again->GetItemText(0, line);
            QTest::keyClick(again->ListBox, Qt::Key_Escape);
        });
        show->trigger();
    });
    testing::PostAndWait(300);
    EXPECT_FALSE(ItemKeyConfig.stationItemNames);
    // 97 on the card, 7 + 98 blocked, 8 short.
    ASSERT_GE(line.size(), 23u) << line;
    EXPECT_EQ(line.substr(line.size() - 23), "     105.00       -8.00") << line;
    EXPECT_NE(line.find(" 97."), std::string::npos) << line;

    // 101 again: the document's line deleted gives the 3 back.
    double afterDelete = -1;
    script_.Answer(kResultYes);
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            lines->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Delete);
            afterDelete = CardOf(reference, 5);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        QTest::mouseClick(list->Doklad, Qt::LeftButton);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_DOUBLE_EQ(afterDelete, 10);
}

// 148: an existing card changes only its quantity (and validity), a new one
// refuses customer 0 and a key that exists; a closed period only shows.
TEST_F(OrderEntriesTest, BlockingCardsAreKeptByHandIn148AndOnlyShownInAClosedPeriod) {
    AppendPartner(7, "Sedm");
    Start();
    PostReceiptOfItem100();
    PutHandCard(5, 10);
    bool keyFieldsOpen = true, orderShown = true, leftCustomer0 = true;
    std::int32_t rows = 0;
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
        testing::OnNextModalOf<TBloEdit>([&](TBloEdit* d) {
            for (int field = 1; field <= 4; ++field)
                keyFieldsOpen = keyFieldsOpen && d->ValidEdit(field);
            orderShown = !d->FieldHasStatus(3, kItemBlanked);
            EXPECT_TRUE(d->ValidEdit(5));
            Type(d->InpStr4, "7");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        testing::OnNextModalOf<TBloEdit>([&](TBloEdit* d) {
            Type(d->InpStr1, "1001");
            Type(d->InpSklPol1, "100");
            EXPECT_EQ(d->NoteNazev->text(), QStringLiteral("Hrebik"));
            Type(d->InpStr3, "0");
            leftCustomer0 = d->ActiveFieldNumber() != 4;
            Type(d->InpStr3, "5");  // customer 5's hand card exists
            Type(d->InpStr3, "7");
            Type(d->InpStr4, "3");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        rows = list->ItemCount();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(148);
    EXPECT_FALSE(keyFieldsOpen);
    EXPECT_FALSE(orderShown) << "a card of no order";
    EXPECT_FALSE(leftCustomer0);
    EXPECT_EQ(rows, 2);
    EXPECT_DOUBLE_EQ(CardOf(0, 5), 7);
    EXPECT_DOUBLE_EQ(CardOf(0, 7), 3);
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Blokovací karta již existuje!!!"_win.str());

    PeriodSettings.periodLockSwitch = 1;
    bool editable = true;
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
        editable =
            list->Oprava->isEnabled() || list->Nova->isEnabled() || list->Ruseni->isEnabled();
        QTest::keyClick(list->ListBox, Qt::Key_Delete);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(148);
    PeriodSettings.periodLockSwitch = 0;
    EXPECT_FALSE(editable);
    EXPECT_DOUBLE_EQ(CardOf(0, 5), 7);
    EXPECT_EQ(script_.Boxes().size(), 1u) << "no delete question";
}

// A station that has the card of the key in its edit dialog; on "go" it
// takes it in with a new validity and the quantity it took out.
KAVLEN_TEST_CHILD(EditBlockingCardElsewhere) {
    DataDirectory = "F:\\FIRMA";
    UserLetter = args.at(1);
    OpenSemaphoreFile();
    {
        TBloKarty cards;
        cards.RecordLocking = true;
        cards.AddKey(args.at(0));
        BlockingCardRecord card{};
        cards.IsNew = false;
        cards.TakeOut(0, &card);
        testing::TellParent(cards.LockState == kLockTaken ? "held" : "refused");
        testing::WaitForParent();
        card.validUntil = EncodeDateNum(31, 12, 2026);
        cards.Accepted = true;
        cards.TakeIn(&card);
    }
    testing::TellParent("done");
    CloseSemaphoreFile();
    return 0;
}

// A station entering a line of 5 of item 100 into order 12 of customer 5
// (the item key of the type given).
KAVLEN_TEST_CHILD(BookOrderLineElsewhere) {
    DataDirectory = "F:\\FIRMA";
    UserLetter = args.at(1);
    WorkingPeriod.ItemKeyType = std::stoi(args.at(0));
    OpenSemaphoreFile();
    {
        TBloKarty cards;
        cards.OrderFirm = 5;
        cards.ClearLineSums();
        cards.AddOrderLineQuantity(1001, TextToItemKey("100", ItemKeyType()), 26000012, 5);
    }
    testing::TellParent("booked");
    CloseSemaphoreFile();
    return 0;
}

TEST_F(OrderEntriesTest,
       ACardInAnotherStationsDialogIsRefusedAndABookingMadeMeanwhileSurvivesItsTakeIn) {
    Start();
    PutHandCard(5, 10, 26000012);
    const std::string key = BlockingCardKey(1001, Item100(), 26000012, 5);
    testing::ChildProcess editor("EditBlockingCardElsewhere", {key, UserLetter});
    ASSERT_EQ(editor.ReadLine(), "held");
    const auto held = testing::ReadCard(key);
    ASSERT_TRUE(held);
    EXPECT_EQ(static_cast<int>(held->reserved[0]), 0) << "byte 43 carries no edit mark";

    bool dialogOpened = false;
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
        testing::OnNextModalOf<TBloEdit>([&](TBloEdit* d) {
            dialogOpened = true;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_Return);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(148);
    EXPECT_FALSE(dialogOpened);
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Blokační kartu uzamkla jiná stanice"_win.str());

    testing::ChildProcess booking("BookOrderLineElsewhere",
                                  {std::to_string(ItemKeyType()), UserLetter});
    EXPECT_EQ(booking.ReadLine(), "booked");
    EXPECT_EQ(booking.Wait(), 0);
    editor.WriteLine("go");
    EXPECT_EQ(editor.ReadLine(), "done");
    EXPECT_EQ(editor.Wait(), 0);

    const auto card = testing::ReadCard(key);
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->quantity.ToDouble(), 15) << "the booking stays";
    EXPECT_EQ(static_cast<int>(card->validUntil), EncodeDateNum(31, 12, 2026))
        << "the editor's change is written";
    EXPECT_EQ(static_cast<int>(card->reserved[0]), 0);
    EXPECT_EQ(static_cast<int>(card->live), 1);
}

// 710 of the card list (300): the current card's blocking cards and their
// sum, with names shown (the cards opened for the window) and without (the
// list's own cards).
TEST_F(OrderEntriesTest, TheCardListShowsTheBlockingCardsOfItsCurrentCard) {
    Start();
    PostReceiptOfItem100();
    PutHandCard(5, 10);
    PutHandCard(9, 2.5);
    for (bool names : {true, false}) {
        ItemKeyConfig.stationItemNames = names;
        std::int32_t rows = 0;
        QString sum;
        testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* window) {
            QAction* cards = nullptr;
            for (QAction* a : window->findChildren<QAction*>())
                if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8("Blokační karty"))
                    cards = a;
            ASSERT_NE(cards, nullptr);
            testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
                rows = list->ItemCount();
                if (auto* label = list->findChild<QLabel*>(QStringLiteral("Blokovano")))
                    sum = label->text();
                QTest::keyClick(list->ListBox, Qt::Key_Escape);
            });
            window->SelectItem(0);
            cards->trigger();
            QTest::keyClick(window->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(300);
        EXPECT_EQ(rows, 2) << names;
        EXPECT_EQ(sum.simplified(), QStringLiteral("Blokováno: 12.50")) << names;
    }
    EXPECT_EQ(BlockingCards, nullptr);
}

// Order 12 of 2026 as its file holds it, and its lines (quantity, covered; prices).
struct StoredOrder {
    bool found = false;
    OrderRecord order{};
    std::vector<std::pair<double, double>> lines;
    std::vector<double> prices;
};

StoredOrder ReadOrder(std::int32_t number) {
    StoredOrder r;
    auto file = OpenOrderFile(26);
    r.order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    file->ReadIS(&r.order, r.found);
    if (!r.found) return r;
    TPolozkyObj lines(26, r.order, file.get());
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        OrderLineRecord line{};
        lines.ReadLine(i, line);
        r.lines.emplace_back(line.quantity.ToDouble(), line.covered.ToDouble());
        r.prices.push_back(line.price.ToDouble());
    }
    return r;
}

// Esc on the line a lines window offers, then on that window; `done` once
// both are closed.
void LeaveOfferedLine(TObjPolEdit* offered, bool& done) {
    testing::OnNextModalOf<TListBoxDialog>([&done](TListBoxDialog* lines) {
        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        done = true;
    });
    QTest::keyClick(offered, Qt::Key_Escape);
}

void EnterOrderLine(TObjPolEdit* d, std::string_view quantity) {
    Type(d->InpStr1, "1001");
    Type(d->InpSklPol1, "100");
    Type(d->InpStr2, "3");
    Type(d->InpStr4, quantity);
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
}

// 145 with BLOKACNIKARTY=0: a line typed in books nothing, but a deleted
// line still takes its quantity off the order's card.
TEST_F(OrderEntriesTest, ADeletedOrderLineLowersItsCardWhereLinesBookNothing) {
    Start();
    StoreOrderOfTwoLines();
    const std::int32_t reference = 26000001;
    ASSERT_DOUBLE_EQ(CardOf(reference, 5), 10);
    GlobalSettings.blockingCardsNotFromOrders = true;
    bool done = false;
    script_.Answer(kResultYes);  // "Opravdu zrušit ?"
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* orders) {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* lines) {
            lines->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Delete);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            done = true;
        });
        orders->SelectItem(0);
        QPushButton* linesButton = nullptr;
        for (auto* b : orders->findChildren<QPushButton*>())
            if (b->property("tag").toInt() == 203) linesButton = b;  // "O&bjednávka"
        ASSERT_NE(linesButton, nullptr);
        QTest::mouseClick(linesButton, Qt::LeftButton);
        QTest::keyClick(orders->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    ASSERT_TRUE(done);
    EXPECT_EQ(ReadOrder(1).lines, (std::vector<std::pair<double, double>>{{6, 0}}));
    EXPECT_DOUBLE_EQ(CardOf(reference, 5), 6);
}

// 145: a new order typed in opens its lines at once, an empty order its
// first line, and each stored line offers the next; the lines book the card.
// 101 then delivers the order: its lines covered, the card at 0, the order
// let go; a deleted document line takes its coverage off again.
// 145, Insert: the order's dialog stands clear of itself and its date field
// names a date that does not exist as every date field does. What is typed
// goes where the focus is, as a user types: each field is entered with its
// value selected.
TEST_F(OrderEntriesTest, TheOrderDialogNamesADateThatDoesNotExist) {
    Start();
    bool refusedInPlace = false;
    std::vector<std::string> listFaults, dialogFaults;
    std::string stockLabel;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        listFaults = OverlapFaults(w);
        testing::OnNextModalOf<TObjEdit>([&](TObjEdit* d) {
            dialogFaults = OverlapFaults(d);
            // A new order has no line that is short of stock.
            stockLabel = QStringToScreen(d->JeSkladem->text());
            testing::TypeScreenText(QApplication::focusWidget(), "12");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            testing::TypeScreenText(QApplication::focusWidget(), "31.02.2026");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            refusedInPlace = d->Datum->hasFocus() && d->Datum->ScreenText() == "31.02.2026";
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    EXPECT_EQ(listFaults, std::vector<std::string>{});
    EXPECT_EQ(dialogFaults, std::vector<std::string>{});
    EXPECT_TRUE(refusedInPlace);
    EXPECT_EQ(stockLabel, "Žádané zboží je skladem."_win.str());
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Neexistující datum! "_win.str());
}

// 145, Insert: number 0 and the number of an order received in February
// are refused where they are typed; a customer not in the register opens the
// partner editor with that number, and the order stores the new partner.
TEST_F(OrderEntriesTest, TheOrderNumberIsCheckedAndAnUnknownCustomerIsCreated) {
    Start();
    OrderSourceCode = "??";
    {
        TObjednavky orders(26, false);
        OrderRecord order{};
        orders.SetNew(&order);
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), 12), true);
        order.customer = 5;
        order.received = EncodeDateNum(10, 2, 2026);
        orders.IsNew = true;
        orders.Accepted = true;
        orders.TakeIn(&order);
        PendingListCommand = 0;
    }
    std::vector<bool> refusedInPlace;
    std::string partnerNumber, customerNote;
    bool linesDone = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        testing::OnNextModalOf<TObjEdit>([&](TObjEdit* d) {
            for (const char* number : {"0", "12", "13"}) {
                Type(d->CisObj, number);
                refusedInPlace.push_back(d->CisObj->hasFocus());
            }
            Type(d->Datum, "10.03.2026");
            testing::OnNextModalOf<TAktPolODB>([&](TAktPolODB* partner) {
                partnerNumber = dynamic_cast<TInpStr*>(partner->Fields[0])->ScreenText();
                QWidget* name = QApplication::focusWidget();
                testing::TypeScreenText(name, "Novy odberatel");
                QTest::keyClick(name, Qt::Key_Return);
                QTest::mouseClick(partner->OKButton, Qt::LeftButton);
            });
            Type(d->CIF, "77");
            customerNote = QStringToScreen(d->Note1->text());
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        testing::OnNextModalOf<TObjPolEdit>(
            [&](TObjPolEdit* first) { LeaveOfferedLine(first, linesDone); });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return linesDone; }, 30000));
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    EXPECT_EQ(refusedInPlace, (std::vector<bool>{true, true, false}));
    std::vector<std::string> said;
    for (const auto& box : script_.Boxes()) said.push_back(box.text);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "Číslo objednávky nesmí být nulové!"_win.str(),
                        "Objednávka tohoto čísla již přijata v měsíci 02"_win.str()}));
    EXPECT_EQ(partnerNumber, "  77");
    EXPECT_NE(customerNote.find("Novy odberatel"), std::string::npos) << customerNote;
    EXPECT_TRUE(PartnerExists(77));
    const StoredOrder stored = ReadOrder(13);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.order.customer, 77);
    EXPECT_EQ(ReadOrder(12).order.received, EncodeDateNum(10, 2, 2026));
}

TEST_F(OrderEntriesTest, AnOrderEnteredIn145IsDeliveredByAnIssueNamingItIn101) {
    KeepNoAccountsForTheWarehouse();
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    const std::int32_t reference = 26000012;

    // 145, Insert: order 12 of customer 5. A new order opens its lines, and an
    // empty order its first line at once; after each line the next is offered.
    bool linesDone = false;
    std::int32_t lineRows = -1;
    std::vector<std::string> listed;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        testing::OnNextModalOf<TObjEdit>([](TObjEdit* d) {
            Type(d->CisObj, "12");
            Type(d->Datum, "10.03.2026");
            Type(d->CIF, "5");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* first) {
            EnterOrderLine(first, "4");
            testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* second) {
                EnterOrderLine(second, "6");
                testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* third) {
                    QTest::keyClick(third, Qt::Key_Escape);
                    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* lines) {
                        lineRows = lines->ItemCount();
                        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                        linesDone = true;
                    });
                });
            });
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return linesDone; }, 30000));
        for (std::int32_t i = 0; i < w->ItemCount(); ++i) {
            std::string line;
            w->GetItemText(i, line);
            listed.push_back(line);
        }
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(linesDone);
    EXPECT_EQ(lineRows, 2);
    ASSERT_EQ(listed.size(), 1u);
    StoredOrder stored = ReadOrder(12);
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.order.key.Str(), "  000012");
    EXPECT_EQ(stored.order.customer, 5);
    EXPECT_EQ(stored.order.flags & (kOrderHeld | kOrderCovered), 0);
    EXPECT_EQ(stored.lines, (std::vector<std::pair<double, double>>{{4, 0}, {6, 0}}));
    EXPECT_DOUBLE_EQ(CardOf(reference, 5), 10);

    // 101, Insert: an issue of customer 5 whose "&Objednávka" picks order 12
    // from "Výběr objednávky" ([Global] VYDEJKAOBJ=2,DP:61); OK makes the
    // document's lines from the order and opens them.
    std::vector<std::string> offered;
    const IssuedOrder issued = IssueOrderThrough101([&](TPoriVetaA* d) {
        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* choice) {
            for (std::int32_t i = 0; i < choice->Collection().Count(); ++i) {
                std::string line;
                choice->Collection().GetText(i, line);
                offered.push_back(line);
            }
            QTest::keyClick(choice->ListBox, Qt::Key_Return);
        });
        QTest::mouseClick(d->ObjednBut, Qt::LeftButton);
    });
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_NE(offered[0].find("  000012"), std::string::npos) << offered[0];
    EXPECT_EQ(issued.rows, 2) << "the lines window opens with the order's lines";
    EXPECT_EQ(issued.quantities, (std::vector<double>{4, 6}));
    stored = ReadOrder(12);
    EXPECT_EQ(stored.lines, (std::vector<std::pair<double, double>>{{4, 4}, {6, 6}}));
    EXPECT_EQ(stored.order.flags & kOrderHeld, 0) << "the order is let go";
    EXPECT_NE(stored.order.flags & kOrderCovered, 0);
    EXPECT_DOUBLE_EQ(CardOf(reference, 5), 0);

    // 101 again: the document's first line deleted takes its coverage off the
    // order and gives the card its 4 back.
    script_.Answer(kResultYes);
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            lines->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Delete);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(list->ItemCount() - 1);
        QTest::mouseClick(list->Doklad, Qt::LeftButton);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    stored = ReadOrder(12);
    EXPECT_EQ(stored.lines, (std::vector<std::pair<double, double>>{{4, 0}, {6, 6}}));
    EXPECT_EQ(stored.order.flags & (kOrderHeld | kOrderCovered), 0);
    EXPECT_DOUBLE_EQ(CardOf(reference, 5), 4);
}

// 145: a line typed in the card's second unit (2 at coefficient 12) stores
// 24 in stock units and 2 in its own unit, and its editor shows 2 again.
TEST_F(OrderEntriesTest, ALineInTheSecondUnitStoresStockUnitsAndShowsItsOwnQuantity) {
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    testing::GiveItem100ASecondUnit("01/001", 2, 12);
    std::string shownAgain;
    bool done = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        testing::OnNextModalOf<TObjEdit>([](TObjEdit* d) {
            Type(d->CisObj, "12");
            Type(d->Datum, "10.03.2026");
            Type(d->CIF, "5");
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* first) {
            Type(first->InpStr1, "1001");
            Type(first->InpSklPol1, "100");
            Type(first->InpStr2, "3");
            Type(first->MJ, "2");
            Type(first->InpStr4, "2");
            QTest::mouseClick(first->OKButton, Qt::LeftButton);
            testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* next) {
                QTest::keyClick(next, Qt::Key_Escape);
                testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* lines) {
                    testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* edit) {
                        shownAgain = ScreenToFile(edit->InpStr4->ScreenText());
                        QTest::keyClick(edit, Qt::Key_Escape);
                    });
                    lines->SelectItem(0);
                    QTest::keyClick(lines->ListBox, Qt::Key_Return);
                    QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                    done = true;
                });
            });
        });
        QTest::keyClick(w->ListBox, Qt::Key_Insert);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(done);
    EXPECT_EQ(StripChar('B', ' ', shownAgain), "2.00");
    auto file = OpenOrderFile(26);
    OrderRecord order{};
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), 12), true);
    bool found = false;
    file->ReadIS(&order, found);
    ASSERT_TRUE(found);
    TPolozkyObj lines(26, order, file.get());
    ASSERT_EQ(lines.Count(), 1);
    OrderLineRecord line{};
    lines.ReadLine(0, line);
    EXPECT_DOUBLE_EQ(line.quantity.ToDouble(), 24);
    EXPECT_DOUBLE_EQ(line.unitQuantity.ToDouble(), 2);
    EXPECT_EQ(line.unit, 2);
}

KAVLEN_TEST_CHILD(OrdersOtherStation) {
    DataDirectory = "F:\\FIRMA";
    OpenSemaphoreFile();
    testing::TellParent("running");
    testing::WaitForParent();
    CloseSemaphoreFile();
    return 0;
}

// An order of a year with lines (item 100 in 01/001 at 3 CZK): quantity and
// covered. The lines carry no unit (0), as batches bring them.
void WriteOrder(int yy, std::int32_t number, int customer,
                const std::vector<std::pair<double, double>>& lines, double discount = 0) {
    auto file = OpenOrderFile(yy);
    OrderRecord order{};
    file->InitRecord(&order);
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    order.customer = static_cast<std::int16_t>(customer);
    order.discount = static_cast<long double>(discount);
    file->LockWhole();
    file->InsertOrUpdate(&order);
    file->UnlockWhole();
    TPolozkyObj list(yy, order, file.get());
    for (const auto& [quantity, covered] : lines) {
        OrderLineBuffer buffer{};
        list.IsNew = true;
        list.Accepted = true;
        list.SetNew(&buffer);
        buffer.line.warehouse = 1001;
        buffer.line.item.Assign(Item100(), true);
        buffer.line.quantity = static_cast<long double>(quantity);
        buffer.line.covered = static_cast<long double>(covered);
        buffer.line.price = 3.0L;
        list.TakeIn(&buffer);
    }
    PendingListCommand = 0;
}

// The lines an issued invoice's document makes from order 12 (discount
// 2.5 %): the invoice gets the order's discount.
TEST_F(OrderEntriesTest, AnInvoicedIssueMadeFromAnOrderCarriesItsDiscountToTheInvoice) {
    KeepNoAccountsForTheWarehouse();
    Start();
    SingleEntryBookkeeping = true;
    PostReceiptOfItem100();
    WriteOrder(26, 12, 5, {{4, 0}}, 2.5);
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord invoice{};
    InvoiceList->SetNew(invoice);
    invoice.partner = 5;
    ASSERT_TRUE(InvoiceList->ReserveNumber(invoice.number, 5, WorkingPeriod.MonthText));
    InvoiceList->Store(invoice, true);
    InvoiceList->UnlockInvoice(invoice.number);

    OpenDocumentFile(WorkingPeriod.MonthText);
    ASSERT_TRUE(OpenCardFile("01/001"));
    DocumentRecord header{};
    TDocumentFile::InitRecord(header);
    header.number = 58;
    header.warehouse = 1001;
    header.movementType = 61;
    header.invoiceNumber = invoice.number;
    header.firm = 5;
    header.dayMonth = 503;
    ASSERT_TRUE(DocumentFile->RegisterDocument(58, 1001, 5));
    HeaderOrder = OpenCustomerOrderByNumber("12", 5);
    ASSERT_EQ(HeaderOrder->Status, 0);
    CreateFromCustomerOrder(header);
    EXPECT_EQ(DocumentLineQuantities(58), (std::vector<double>{4}));
    DocumentFile->ReleaseDocument(58);
    InvoiceHeaderRecord stored{};
    stored.number = invoice.number;
    InvoiceList->ReadByNumber(stored);
    EXPECT_EQ(static_cast<int>(stored.discount1), 250);
    FreeCurrentInvoiceList();
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// 306, 307 and 308 of the orders' menu print order 12 (no delivery note
// set) on the PDF printer of document kind 3; its line of 0 is left out.
TEST_F(OrderEntriesTest, TheOrderPrintsAsDeliveryNoteOfferAndCopy) {
    Start();
    PostReceiptOfItem100();
    {
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        printers << DocumentKindName(3) << "=" << PdfPrinterName() << ",0\r\n";
    }
    ResetPrintStation();
    OrderSourceCode = "??";
    WriteOrder(26, 12, 5, {{4, 0}, {0, 0}});
    script_.Answer(kResultNo);  // no VAT recapitulation
    const std::string pdf = HostPath(DataDirectory + "\\ORDER.PDF");
    std::vector<std::string> printed;
    std::vector<bool> monthOpened;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        for (int tag : {306, 307, 308}) {
            std::filesystem::remove(pdf);
            SelectPdfPrinter(pdf);
            CloseMonthDocumentFile();
            for (QAction* action : w->PopupMenu->findChildren<QAction*>())
                if (action->property("tag").toInt() == tag) action->trigger();
            monthOpened.push_back(DocumentFile != nullptr);
            printed.push_back(
                std::filesystem::exists(pdf)
                    ? testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"})
                    : std::string());
        }
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(monthOpened, (std::vector<bool>{true, true, false}))
        << "the delivery note and the offer open the month's documents, the copy not";
    const std::string& note = printed[0];
    // The title's letters are spaced on the form.
    EXPECT_NE(note.find("D O D A C Í   L I S T"), std::string::npos) << note;
    const std::string label = "Číslo dokladu:";
    const std::size_t number = note.find(label);
    ASSERT_NE(number, std::string::npos) << note;
    EXPECT_EQ(note.substr(note.find_first_not_of(' ', number + label.size()), 3), "12\n")
        << "the order number stands for the delivery note\n"
        << note;
    EXPECT_NE(note.find("Hrebik"), std::string::npos) << note;
    EXPECT_EQ(note.find("Hrebik"), note.rfind("Hrebik")) << "the line of 0 is not printed\n"
                                                         << note;
    EXPECT_NE(printed[1].find("N A B Í D K A"), std::string::npos) << printed[1];
    EXPECT_NE(printed[2].find("O B J E D N Á V K A"), std::string::npos) << printed[2];
    EXPECT_NE(printed[2].find("Celkem  "), std::string::npos) << printed[2];
}

// 306 at a site that prints delivery notes as issue slips, with notes on
// delivery notes (POZNDP51): the slip's title, the order's own note as the
// document's note, and the item's own "specifikace" text under its line.
TEST_F(OrderEntriesTest, TheOrdersIssueSlipCarriesTheOrdersNoteAndTheItemsSpecification) {
    Start();
    PostReceiptOfItem100();
    {
        std::ofstream printers(File("PRG/DokumPRN.INI"), std::ios::binary);
        printers << DocumentKindName(3) << "=" << PdfPrinterName() << ",0\r\n";
    }
    ResetPrintStation();
    OrderSourceCode = "??";
    WriteOrder(26, 12, 5, {{4, 0}});
    {
        auto file = OpenOrderFile(26);
        OrderRecord order{};
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), 12), true);
        bool found = false;
        file->ReadIS(&order, found);
        ASSERT_TRUE(found);
        order.note.Assign("Dovezte rano", true);
        file->LockWhole();
        file->InsertOrUpdate(&order);
        file->UnlockWhole();
    }
    OpenItemSpecFile();
    ItemSpecFile->PutSpec(Item100(), "pozinkovane 5 cm");
    CloseItemSpecFile();
    SiteSwitches.printIssueSlip = true;
    GlobalSettings.noteOnDeliveryNote = true;
    const std::string pdf = HostPath(DataDirectory + "\\ORDER.PDF");
    std::string printed;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        SelectPdfPrinter(pdf);
        for (QAction* action : w->PopupMenu->findChildren<QAction*>())
            if (action->property("tag").toInt() == 306) action->trigger();
        printed = std::filesystem::exists(pdf)
                      ? testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"})
                      : std::string();
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    SiteSwitches.printIssueSlip = false;
    GlobalSettings.noteOnDeliveryNote = false;
    EXPECT_EQ(ItemSpecFile, nullptr) << "the window closes the file it opened";
    // The slip's own lines: the date ordered, no prices, the count of items.
    EXPECT_NE(printed.find("Objednáno dne:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("počet položek = 1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Poznámka: Dovezte rano"), std::string::npos) << printed;
    EXPECT_NE(printed.find("pozinkovane 5 cm"), std::string::npos) << printed;
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

// 324 of the orders' window (a command without a visible item) clears mark 0x40
// of the current order and keeps its other marks; an order another station
// holds is refused and keeps it; with NEEDI the item is disabled.
TEST_F(OrderEntriesTest, TheOrdersMenuClearsMark40OfTheCurrentOrderUnlessAnotherStationHoldsIt) {
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    OrderSourceCode = "??";
    WriteOrder(26, 12, 5, {});
    WriteOrder(26, 13, 5, {});
    const auto setFlags = [](std::int32_t number, std::int16_t flags) {
        auto file = OpenOrderFile(26);
        OrderRecord order{};
        order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
        bool found = false;
        file->ReadIS(&order, found);
        ASSERT_TRUE(found);
        order.flags = flags;
        file->LockWhole();
        file->InsertOrUpdate(&order);
        file->UnlockWhole();
    };
    setFlags(12, kOrderActive | 0x0020 | kOrderMark40);
    setFlags(13, kOrderActive | kOrderHeld | kOrderMark40);
    // Another station works, so order 13's mark is not taken for stale.
    testing::ChildProcess other("OrdersOtherStation");
    ASSERT_EQ(other.ReadLine(), "running");
    const auto clearOn = [](std::int32_t row, bool* enabled) {
        testing::OnNextModalOf<TListBoxDialog>([row, enabled](TListBoxDialog* w) {
            w->SelectItem(row);
            for (QAction* action : w->PopupMenu->findChildren<QAction*>())
                if (action->property("tag").toInt() == 324) {
                    if (enabled) *enabled = action->isEnabled();
                    action->trigger();
                }
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(145);
    };
    clearOn(0, nullptr);
    EXPECT_TRUE(script_.Boxes().empty());
    EXPECT_EQ(static_cast<int>(ReadOrder(12).order.flags), kOrderActive | 0x0020);
    clearOn(1, nullptr);
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Objednávku uzamkla jiná stanice"_win.str());
    EXPECT_EQ(static_cast<int>(ReadOrder(13).order.flags),
              kOrderActive | kOrderHeld | kOrderMark40);
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);

    setFlags(12, kOrderActive | kOrderMark40);
    GlobalSettings.ordersAlwaysUpdate = false;  // OBJEDNAVKYD=NEEDI
    bool enabled = true;
    clearOn(0, &enabled);
    GlobalSettings.ordersAlwaysUpdate = true;
    EXPECT_FALSE(enabled);
    EXPECT_EQ(static_cast<int>(ReadOrder(12).order.flags), kOrderActive | kOrderMark40);
}

// Runs the action of the orders' window with the tag on row 0; `seen` gets
// the row's text before and after it, and whether the action was visible and
// enabled.
struct OrderMenuRun {
    std::string before, after;
    bool visible = false, enabled = false;
};
OrderMenuRun RunOrdersMenu(int tag) {
    OrderMenuRun run;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        w->SelectItem(0);
        w->GetItemText(0, run.before);
        for (QAction* action : w->PopupMenu->findChildren<QAction*>())
            if (action->property("tag").toInt() == tag) {
                run.visible = action->isVisible();
                run.enabled = action->isEnabled();
                action->trigger();
            }
        w->GetItemText(0, run.after);
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    return run;
}

// The records of an order's chain.
std::vector<std::int32_t> ChainRecords(std::int32_t number) {
    auto file = OpenOrderFile(26);
    OrderRecord order{};
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), number), true);
    bool found = false;
    file->ReadIS(&order, found);
    OrderLineFile lines(26);
    std::vector<std::int32_t> records;
    for (std::int32_t r = order.firstLine;
         found && r >= 0 && r < lines.Records() && records.size() < 20;) {
        records.push_back(r);
        OrderLineRecord line{};
        lines.ReadLine(r, line);
        r = line.nextLine;
    }
    return records;
}

// 321 of the orders' window: order 12 whose first-line link names order 13's
// line and whose first line ends its chain gets its live lines back in file
// order; its deleted line stays out, order 13 keeps its line, the order is let
// go, and its row loses the mark of a foreign line.
TEST_F(OrderEntriesTest, TheOrdersMenuLinksTheLostLinesOfTheCurrentOrderBack) {
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    OrderSourceCode = "??";
    WriteOrder(26, 12, 5, {{4, 0}, {6, 0}, {2, 0}, {8, 0}});
    WriteOrder(26, 13, 5, {{1, 0}});
    const std::vector<std::int32_t> own = ChainRecords(12);
    const std::vector<std::int32_t> other = ChainRecords(13);
    ASSERT_EQ(own.size(), 4u);
    ASSERT_EQ(other.size(), 1u);
    {
        OrderLineFile lines(26);
        OrderLineRecord line{};
        lines.ReadLine(own[0], line);
        line.nextLine = -1;
        lines.WriteLine(own[0], line);
        lines.ReadLine(own[1], line);
        line.flags = static_cast<std::int16_t>(line.flags | kLineDeleted);
        lines.WriteLine(own[1], line);
        lines.ReadLine(own[3], line);
        line.flags = static_cast<std::int16_t>(line.flags | kLineOrderDeleted);
        lines.WriteLine(own[3], line);
        auto file = OpenOrderFile(26);
        OrderRecord order = ReadOrder(12).order;
        order.firstLine = other[0];
        file->LockWhole();
        file->InsertOrUpdate(&order);
        file->UnlockWhole();
    }
    ASSERT_EQ(ReadOrder(12).lines, (std::vector<std::pair<double, double>>{{1, 0}}));

    const OrderMenuRun run = RunOrdersMenu(321);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(run.visible && run.enabled);
    EXPECT_EQ(ChainRecords(12), (std::vector<std::int32_t>{own[0], own[2]}));
    const StoredOrder stored = ReadOrder(12);
    EXPECT_EQ(stored.lines, (std::vector<std::pair<double, double>>{{4, 0}, {2, 0}}));
    EXPECT_EQ(stored.order.flags & kOrderHeld, 0);
    EXPECT_EQ(ReadOrder(13).lines, (std::vector<std::pair<double, double>>{{1, 0}}));
    ASSERT_GT(run.before.size(), 2u);
    ASSERT_GT(run.after.size(), 2u);
    EXPECT_EQ(run.before[2], '&') << run.before;
    EXPECT_EQ(run.after[2], ' ') << run.after;
}

// 317 of the orders' window (a command without a visible item) shows the
// exchange-rate sheet and keeps what is typed there; the price list holds no
// supplier price, so the order's lines keep their prices (the sale price of
// the list is not taken), with a rate and without one; the order is let go.
TEST_F(OrderEntriesTest, TheOrdersRepricingByRateShowsTheSheetAndTakesNoSalePrice) {
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    testing::WriteSalePrices("01/001", "100", {20, 15, 0, 0, 0});
    WriteOrder(26, 12, 5, {{4, 0}, {6, 0}});
    const ExchangeRate sheetBefore = ExchangeRateSheet;
    for (const char* rate : {"25", "0"}) {
        bool sheetShown = false;
        testing::OnNextModalOf<TKursListekEdi>([&](TKursListekEdi* sheet) {
            sheetShown = true;
            sheet->Jednotky->selectAll();
            QTest::keyClicks(sheet->Jednotky, QStringLiteral("1"));
            sheet->Kurs->selectAll();
            QTest::keyClicks(sheet->Kurs, QString::fromLatin1(rate));
            sheet->accept();
        });
        const OrderMenuRun run = RunOrdersMenu(317);
        for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
        EXPECT_FALSE(run.visible);
        EXPECT_TRUE(sheetShown) << rate;
        EXPECT_NEAR(static_cast<double>(ExchangeRateSheet.rate), std::stod(rate), 1e-9);
        const StoredOrder stored = ReadOrder(12);
        EXPECT_EQ(stored.prices, (std::vector<double>{3, 3})) << rate;
        EXPECT_EQ(stored.order.flags & kOrderHeld, 0) << rate;
    }
    ExchangeRateSheet = sheetBefore;
    testing::CloseOpenPriceList();
}

// "&Objednávka" of the header with the order's one line taken from the list.
void TakeTheListedOrder(TPoriVetaA* d) {
    testing::OnNextModalOf<TLookupWin>(
        [](TLookupWin* choice) { QTest::keyClick(choice->ListBox, Qt::Key_Return); });
    QTest::mouseClick(d->ObjednBut, Qt::LeftButton);
}

// Lines made from an order lower the order's live card by their quantities:
// a card raised by hand to 20 keeps the 10 above the order.
TEST_F(OrderEntriesTest, LinesMadeFromAnOrderLowerItsLiveCardByTheirQuantities) {
    KeepNoAccountsForTheWarehouse();
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    StoreOrderOfTwoLines();
    const std::int32_t reference = 26000001;
    PutHandCard(5, 20, reference);  // raised in 148
    const IssuedOrder issued = IssueOrderThrough101(TakeTheListedOrder, 3);
    EXPECT_EQ(issued.quantities, (std::vector<double>{4, 6}));
    EXPECT_DOUBLE_EQ(CardOf(reference, 5), 10);
}

// Under Intrastat evidence a line made from an order takes the country of
// origin when the card's balance comes from that one country only (DE), and
// none when it comes from two; the issue leaves the country's balance.
TEST_F(OrderEntriesTest, LinesMadeFromAnOrderTakeTheCountryOfTheirCardsBalance) {
    KeepNoAccountsForTheWarehouse();
    std::ofstream(File("PRG/CIS_ZEME.TXT"), std::ios::binary)
        << "001|AT|Rakousko\r\n004|DE|Nemecko\r\n";
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nINTRASTAT=EVIDENCE\r\n";
    Start();
    ASSERT_TRUE(GlobalSettings.intrastatRecords);
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    const auto post = [](int country, double quantity) {
        OpenOriginFile("01/001", 3, 26);
        PostCurrentOrigin(Item100(), country, 10, quantity);
        CloseOriginFile();
    };
    const auto balance = [](int country) {
        OpenOriginFile("01/001", 3, 26);
        OriginBalanceRecord r{};
        r.key.Assign(OriginKey(Item100(), country));
        bool found = false;
        CurrentOriginFile->ReadIS(&r, found);
        CloseOriginFile();
        return found ? static_cast<double>(static_cast<long double>(r.balance)) : -1.0;
    };
    post(4, 100);  // all 100 on the card came from DE
    WriteOrder(26, 12, 5, {{4, 0}});
    IssuedOrder issued = IssueOrderThrough101(TakeTheListedOrder, 3);
    EXPECT_EQ(issued.quantities, (std::vector<double>{4}));
    EXPECT_EQ(issued.countries, (std::vector<int>{4}));
    EXPECT_DOUBLE_EQ(balance(4), 96);

    post(1, 50);  // some from AT as well: no one country
    WriteOrder(26, 13, 5, {{2, 0}});
    issued = IssueOrderThrough101(TakeTheListedOrder, 4);
    EXPECT_EQ(issued.quantities, (std::vector<double>{2}));
    EXPECT_EQ(issued.countries, (std::vector<int>{0}));
}

// With the FTP mailbox a new invoiced issue switches its invoice field to
// "číslo &objednávky": the box lists the open orders of every customer, the
// one chosen replaces "&Objednávka", and OK makes the document's lines from it.
TEST_F(OrderEntriesTest, TheMailboxSwitchOfTheHeaderTakesAnOrderFromItsBox) {
    KeepNoAccountsForTheWarehouse();
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    WriteOrder(26, 12, 5, {{4, 0}, {6, 0}});
    GlobalSettings.ftpMailboxOn = true;
    bool switchShown = false, buttonHidden = false;
    QStringList listed;
    const IssuedOrder issued = IssueOrderThrough101([&](TPoriVetaA* d) {
        switchShown = d->PrepniPnl->isVisible();
        QTest::mouseClick(d->CisObjBtn, Qt::LeftButton);
        for (int i = 0; i < d->ObjednBox->count(); ++i) listed << d->ObjednBox->itemText(i);
        QTest::keyClick(d->ObjednBox->view(), Qt::Key_Return);
        buttonHidden = !d->ObjednBut->isVisible();
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    GlobalSettings.ftpMailboxOn = false;
    EXPECT_TRUE(switchShown);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].contains(QStringLiteral("000012")) &&
                listed[0].contains(QStringLiteral("(5)")))
        << listed[0].toStdString();
    EXPECT_TRUE(buttonHidden);
    EXPECT_EQ(issued.rows, 2);
    EXPECT_EQ(issued.quantities, (std::vector<double>{4, 6}));
    const StoredOrder stored = ReadOrder(12);
    EXPECT_EQ(stored.lines, (std::vector<std::pair<double, double>>{{4, 4}, {6, 6}}));
    EXPECT_EQ(stored.order.flags & kOrderHeld, 0);
}

// 145, "Přijmi nove objednavky ze schránky" (323): with the firm's mailbox
// configured ([Global] FTP) it fetches the new orders' batch from the FTP
// mailbox, takes its orders into the order file and the list counts them,
// passing over the lines of a damaged listing; without FTP the item is not
// shown.
TEST_F(OrderEntriesTest, TheOrdersMenuFetchesNewOrdersFromTheMailbox) {
    namespace fs = std::filesystem;
    fs::create_directories(File("ftp/Objednavky"));
    testing::WriteFileBytes(File("ftp/Objednavky/Zamek.Dat"), "0");
    testing::FtpTestServer server(File("ftp"));
    ASSERT_NE(server.Port(), 0);
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
    testing::WriteMailboxSettings(File("config"), address, true, "");
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
        << "[Global]\r\nFTP=" << address << "\r\n";
    Start();
    EXPECT_TRUE(GlobalSettings.ftpMailboxOn);
    OrderSourceCode = "??";
    fs::create_directories(HostPath(WorkingPeriod.YearDataDir));
    WriteOrder(26, 12, 5, {});
    // The batch a site sent: two orders of customer 5.
    const std::string sent = WorkingPeriod.YearDataDir + "ODESLANO.TMP";
    testing::Batch()
        .Order(OrderKeyOf(OrderKeyPrefix(), 21), 5)
        .Line(1001, "100", 4)
        .Order(OrderKeyOf(OrderKeyPrefix(), 22), 5)
        .Line(1001, "100", 7)
        .Line(1001, "100", 2)
        .Write(sent);
    fs::rename(HostPath(sent), File("ftp/Objednavky/NOVEOB01.DAT"));
    // A damaged server's lines beside it: numbers of any length, a short name.
    testing::WriteFileBytes(
        File("ftp.listing"),
        "-rw-r--r--   1 ftp ftp 99999999999999999999 Mar 03 10:15 NOVEOB05.DAT\n"
        "-rw-r--r--   1 ftp ftp 12 Mar 99999999999 10:15 NOVEOB06.DAT\n"
        "-rw-r--r--   1 ftp ftp 12 Mar 03 10:15 NOVE\n");

    // Opens 145 and, when the item is shown, runs it with "Přenos" pressed in
    // the mailbox window; the list's item counts before and after.
    struct Run {
        bool shown = false;
        std::int32_t before = -1, after = -1;
    };
    const auto run323 = [] {
        Run r;
        testing::OnNextModalOf<TListBoxDialog>([&r](TListBoxDialog* w) {
            r.before = w->ItemCount();
            for (QAction* action : w->PopupMenu->findChildren<QAction*>()) {
                if (action->property("tag").toInt() != 323) continue;
                EXPECT_EQ(action->text(),
                          ScreenToQString(FileToScreen("Přijmi nove objednavky ze schránky"_kam)));
                r.shown = action->isVisible();
                if (!r.shown) break;
                testing::OnNextModalOf<TPrenosSouboruDoWWW>([](TPrenosSouboruDoWWW* m) {
                    m->Prenos->click();
                    m->Konec->click();
                });
                action->trigger();
            }
            r.after = w->ItemCount();
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(145);
        return r;
    };
    const Run fetched = run323();
    EXPECT_TRUE(fetched.shown);
    EXPECT_EQ(fetched.before, 1);
    EXPECT_EQ(fetched.after, 3);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_FALSE(fs::exists(File("ftp/Objednavky/NOVEOB01.DAT")));  // fetched and deleted there
    EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "NOVEOB01.DAT"));  // taken in
    EXPECT_EQ(ReadOrder(21).lines, (std::vector<std::pair<double, double>>{{4, 0}}));
    EXPECT_EQ(ReadOrder(22).lines, (std::vector<std::pair<double, double>>{{7, 0}, {2, 0}}));
    EXPECT_EQ(ReadOrder(22).order.customer, 5);
    EXPECT_EQ(testing::ReadFileBytes(File("ftp/Objednavky/Zamek.Dat")), "0");  // free again

    GlobalSettings.ftpMailboxOn = false;  // a firm without the mailbox
    const Run hidden = run323();
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(hidden.after, 3);
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Opens 145 and leaves it with Esc; the number of orders it showed.
std::int32_t OpenOrderListAndCount() {
    std::int32_t count = -1;
    testing::OnNextModalOf<TListBoxDialog>([&count](TListBoxDialog* w) {
        count = w->ItemCount();
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    return count;
}

// 145 with a batch waiting whose two lines of one item carry 1e38 each (their
// sum leaves the range of the reals): the batch is refused with a message
// naming where it was set aside, the list opens with the orders it had, and
// the next opening finds nothing left to take in.
TEST_F(OrderEntriesTest, ABatchOfImpossibleQuantitiesIsSetAsideAndTheListOpens) {
    Start();
    OrderSourceCode = "??";
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    WriteOrder(26, 12, 5, {});
    testing::Batch()
        .Order(OrderKeyOf(OrderKeyPrefix(), 21), 5)
        .Line(1001, "100", 1e38)
        .Line(1001, "100", 1e38)
        .Write(WorkingPeriod.YearDataDir + "NOVEOB01.DAT");
    script_.Answer(kResultOk);  // "Nalezeny nové objednávky, provedu jejich přihrání."
    EXPECT_EQ(OpenOrderListAndCount(), 1);
    ASSERT_EQ(script_.Boxes().size(), 2u);
    EXPECT_EQ(script_.Boxes()[1].text.rfind(
                  "Dávka nepřevzata - špatná struktura souboru. Opakujte přenos."_win.str(), 0),
              0u);
    EXPECT_NE(script_.Boxes()[1].text.find(".BAD"), std::string::npos);
    EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "NOVEOB01.DAT"));
    EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB01.K*"));
    EXPECT_EQ(OpenOrderListAndCount(), 1);
    EXPECT_EQ(script_.Boxes().size(), 2u);
}

// 145 with a FIFO, or a link to a good batch outside the firm, named as the
// batch: neither is opened (a FIFO would block the opening for ever, the link
// would take in what lies outside), each is set aside with a message, the
// list opens with the orders it had, and the next opening is quiet.
TEST_F(OrderEntriesTest, ABatchThatIsNoRegularFileIsSetAsideUnopened) {
    Start();
    OrderSourceCode = "??";
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    WriteOrder(26, 12, 5, {});
    const std::string outside = File("outside/NOVEOB01.DAT");
    std::filesystem::create_directories(File("outside"));
    testing::Batch().Order(OrderKeyOf(OrderKeyPrefix(), 21), 5).Line(1001, "100", 4).Write(outside);
    const std::string batch = HostPath(WorkingPeriod.YearDataDir) + "NOVEOB01.DAT";
    const std::function<void()> makes[] = {
        [&] { ASSERT_EQ(::mkfifo(batch.c_str(), 0600), 0); },
        [&] { std::filesystem::create_symlink(outside, batch); },
    };
    const std::string outsideBytes = testing::ReadFileBytes(outside);
    for (const auto& make : makes) {
        make();
        const std::size_t before = script_.Boxes().size();
        script_.Answer(kResultOk);  // "Nalezeny nové objednávky, provedu jejich přihrání."
        EXPECT_EQ(OpenOrderListAndCount(), 1);
        ASSERT_EQ(script_.Boxes().size(), before + 2);
        const std::string& box = script_.Boxes()[before + 1].text;
        EXPECT_EQ(box.rfind("Dávka nepřevzata - není to obyčejný soubor"_win.str(), 0), 0u) << box;
        EXPECT_NE(box.find("Archiv.Obj"), std::string::npos) << box;
        EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "NOVEOB01.DAT"));
        EXPECT_FALSE(FileFound(WorkingPeriod.YearDataDir + "NOVEOB01.K*"));
        EXPECT_EQ(OpenOrderListAndCount(), 1);
        EXPECT_EQ(script_.Boxes().size(), before + 2);
    }
    EXPECT_EQ(testing::ReadFileBytes(outside), outsideBytes);
}

// 145, F2 on the last order, which has no lines yet, opens its first line at
// once: `fill` types it and OK stores it; the next line offered and the lines
// window are left.
void EnterFirstLineThroughF2(const std::function<void(TObjPolEdit*)>& fill) {
    bool done = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* d) {
            fill(d);
            testing::OnNextModalOf<TObjPolEdit>(
                [&](TObjPolEdit* next) { LeaveOfferedLine(next, done); });
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(w->ListBox, Qt::Key_F2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
}

// 145, F2 on an order without lines opens the line editor; F4 on the price
// offers the levels again, and level B, kept in a foreign currency, is
// refused while the exchange-rate sheet has no rate; with a rate it is taken.
TEST_F(OrderEntriesTest, APriceOfAForeignCurrencyLevelWantsAnExchangeRate) {
    StartWithTwoLevelsOfItem100();
    BusinessConfig.salesPriceKinds[1] = 2;
    ExchangeRateSheet.rate = Real48();
    WriteOrder(26, 12, 5, {});
    std::int32_t levels = -1;
    std::size_t boxesWithoutRate = 0;
    EnterFirstLineThroughF2([&](TObjPolEdit* d) {
        Type(d->InpStr1, "1001");
        // Entering the price of a new line offers the levels at once; that offer is left.
        testing::OnNextModalOf<TLookupWin>(
            [](TLookupWin* offer) { QTest::keyClick(offer->ListBox, Qt::Key_Escape); });
        Type(d->InpSklPol1, "100");
        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* choice) {
            levels = choice->Collection().Count();
            QTest::keyClick(choice->ListBox, Qt::Key_End);  // level B, the last
            QTest::keyClick(choice->ListBox, Qt::Key_Return);
        });
        QTest::keyClick(d->InpStr2, Qt::Key_F4);
        QTest::keyClick(d->InpStr2, Qt::Key_Return);
        boxesWithoutRate = script_.Boxes().size();
        ExchangeRateSheet.rate = 25.0L;
        QTest::keyClick(d->InpStr2, Qt::Key_Return);
        Type(d->InpStr4, "2");
    });
    BusinessConfig.salesPriceKinds[1] = 0;
    Ks3ParConfig.salesPriceLevels = 0;
    ExchangeRateSheet.rate = Real48();
    testing::CloseOpenPriceList();
    EXPECT_EQ(levels, 2);
    ASSERT_EQ(boxesWithoutRate, 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Není zadán kurs!!!"_win.str());
    EXPECT_EQ(script_.Boxes().size(), 1u) << "with a rate the level's price is taken";
    EXPECT_EQ(ReadOrder(12).lines, (std::vector<std::pair<double, double>>{{2, 0}}));
}

// 145, F2 on an order without lines: entering the price of the new line
// offers the item's levels; Enter on level B takes its price and moves on to
// the next field, as typing a price and Enter would, and the line stores it.
TEST_F(OrderEntriesTest, ALevelTakenFromTheOfferedPricesMovesOnToTheNextField) {
    StartWithTwoLevelsOfItem100();
    WriteOrder(26, 12, 5, {});
    bool offered = false;
    std::string price;
    int priceField = 0;
    int focusedField = 0;
    EnterFirstLineThroughF2([&](TObjPolEdit* d) {
        Type(d->InpStr1, "1001");
        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* offer) {
            offered = true;
            QTest::keyClick(offer->ListBox, Qt::Key_End);  // level B
            QTest::keyClick(offer->ListBox, Qt::Key_Return);
        });
        Type(d->InpSklPol1, "100");
        price = StripChar('B', ' ', ScreenToFile(d->InpStr2->ScreenText()));
        priceField = d->FieldNumber(d->InpStr2);
        if (InputControl* at = d->InputOfWidget(d->focusWidget()))
            focusedField = d->FieldNumber(at);
        Type(d->InpStr4, "2");
    });
    Ks3ParConfig.salesPriceLevels = 0;
    testing::CloseOpenPriceList();
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(offered);
    EXPECT_EQ(price, "15.000");
    EXPECT_GT(focusedField, priceField) << "the cursor left the price";
    const StoredOrder stored = ReadOrder(12);
    ASSERT_EQ(stored.prices.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.prices[0], 15);
}

// Item 100's card in 01/001 gets a weight word (tenths of a kilogram).
void SetItem100Weight(std::int16_t tenths) {
    ASSERT_TRUE(OpenCardFile("01/001"));
    CardFile->ReadCard(Item100());
    ASSERT_TRUE(CardFile->Found);
    CardFile->Card.weight = tenths;
    CardFile->InsertOrUpdate(&CardFile->Card);
    CloseCardFile();
}

// 145, F2 on order 12 of customer 5, who has prices of his own: the item
// field hints at them; where the card's shelf word holds the weight, 1.5 "kg/"
// the card's unit stand beside the item; F5 in the price takes 2 EUR at 25
// as 50 CZK.
TEST_F(OrderEntriesTest, TheLineDialogHintsAtCustomerPricesShowsTheWeightAndTakesAForeignPrice) {
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    SetItem100Weight(15);
    ParamValues.shelfMode = 2;
    OpenCustomerPriceList();
    CustomerPriceRecord own{};
    own.key.Assign(CustomerPriceRecordKey(5, 1001, Item100(), kCustomerPriceKind), true);
    own.price = 2.5;
    StoreCustomerPrice(*CustomerPriceFile, own);
    CloseCustomerPriceList();
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.0L)};
    WriteOrder(26, 12, 5, {});
    std::string hint, weight, weightUnit, ownPrice, foreignPrice;
    std::vector<std::string> layoutFaults;
    bool weightShown = false;
    EnterFirstLineThroughF2([&](TObjPolEdit* d) {
        Type(d->InpStr1, "1001");
        hint = d->StatusPanel1->ScreenText();
        Type(d->InpSklPol1, "100");
        weightShown = d->Hmotn->isVisible() && d->KgLabel->isVisible() && d->MJ2->isVisible();
        layoutFaults = OverlapFaults(d);
        weight = QStringToScreen(d->Hmotn->text());
        weightUnit = QStringToScreen(d->MJ2->text());
        ownPrice = ScreenToFile(d->InpStr2->ScreenText());
        testing::OnNextModalOf<TKursKoruny>([](TKursKoruny* rate) {
            rate->InpStr1->selectAll();
            testing::TypeScreenText(rate->InpStr1, "2");
            QTest::keyClick(rate->InpStr1, Qt::Key_Return);
            QTest::keyClick(rate->OKButton, Qt::Key_Return);
        });
        QTest::keyClick(d->InpStr2, Qt::Key_F5);
        foreignPrice = ScreenToFile(d->InpStr2->ScreenText());
        QTest::keyClick(d->InpStr2, Qt::Key_Return);
        Type(d->InpStr4, "2");
    });
    ParamValues.shelfMode = 1;
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(
        hint,
        " Použijte &F4 pro nápovědu všech položek; &Ctrl-F4 pro dodavatelský ceník"_win.str());
    EXPECT_TRUE(weightShown);
    EXPECT_EQ(layoutFaults, std::vector<std::string>{});
    EXPECT_EQ(weight, "  1.5");
    EXPECT_FALSE(weightUnit.empty());
    EXPECT_EQ(StripChar('B', ' ', ownPrice), "2.500") << "the customer's own price comes first";
    EXPECT_EQ(StripChar('B', ' ', foreignPrice), "50.000");
    EXPECT_EQ(ReadOrder(12).prices, (std::vector<double>{50}));
}

// 145, F2 on order 12: a weight kept with two decimals (1.25 kg) stands
// beside the item as its card holds it; F5 in a price of 3 Kč opens the
// foreign price at 0, so that Enter, Enter gives 0, not 3 EUR in crowns; the
// price typed afterwards is the line's.
TEST_F(OrderEntriesTest, TheLineDialogShowsAWeightOfTwoDecimalsAndFFiveStartsAtZero) {
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    SetItem100Weight(1 << 14 | 125);
    ParamValues.shelfMode = 2;
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.5L)};
    WriteOrder(26, 12, 5, {});
    std::string weight, started, taken;
    EnterFirstLineThroughF2([&](TObjPolEdit* d) {
        Type(d->InpStr1, "1001");
        Type(d->InpSklPol1, "100");
        weight = StripChar('B', ' ', QStringToScreen(d->Hmotn->text()));
        d->InpStr2->setFocus();
        d->InpStr2->selectAll();
        testing::TypeScreenText(d->InpStr2, "3");
        testing::OnNextModalOf<TKursKoruny>([&](TKursKoruny* rate) {
            started = StripChar('B', ' ', rate->InpStr1->ScreenText());
            QTest::keyClick(rate->InpStr1, Qt::Key_Return);
            QTest::keyClick(rate->OKButton, Qt::Key_Return);
        });
        QTest::keyClick(d->InpStr2, Qt::Key_F5);
        taken = StripChar('B', ' ', ScreenToFile(d->InpStr2->ScreenText()));
        Type(d->InpStr2, "3");
        Type(d->InpStr4, "2");
    });
    ParamValues.shelfMode = 1;
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(weight, "1.25");
    EXPECT_EQ(started, "0.000");
    EXPECT_EQ(taken, "0.000");
    EXPECT_EQ(ReadOrder(12).prices, (std::vector<double>{3}));
}

// 145, F2, Enter on the stored line of a set (item 100 of the sets group 10):
// it keeps warehouse, item, price, unit and quantity, only its note is open; a
// new line of the order is open as any. Without weights on the cards the
// weight notes are hidden.
TEST_F(OrderEntriesTest, AStoredLineOfASetKeepsItsFieldsAndANewLineIsOpen) {
    Start();
    OrderSourceCode = "??";
    PostReceiptOfItem100();
    WriteOrder(26, 12, 5, {{4, 0}});
    Ks3ParConfig.reportsGroup = 10;
    const auto open = [](TObjPolEdit* d) {
        std::vector<bool> fields;
        for (QWidget* f : std::initializer_list<QWidget*>{d->InpStr1, d->InpSklPol1, d->InpStr2,
                                                          d->MJ, d->InpStr4, d->Poznamka})
            fields.push_back(f->isEnabled());
        return fields;
    };
    std::vector<bool> stored, fresh;
    bool weightHidden = false, done = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* lines) {
            testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* d) {
                stored = open(d);
                weightHidden = d->Hmotn->isHidden() && d->KgLabel->isHidden() && d->MJ2->isHidden();
                QTest::keyClick(d, Qt::Key_Escape);
            });
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Return);
            testing::OnNextModalOf<TObjPolEdit>([&](TObjPolEdit* d) {
                fresh = open(d);
                QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
            done = true;
        });
        QTest::keyClick(w->ListBox, Qt::Key_F2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(145);
    Ks3ParConfig.reportsGroup = 0;
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(stored, (std::vector<bool>{false, false, false, false, false, true}));
    EXPECT_EQ(fresh, (std::vector<bool>(6, true)));
    EXPECT_TRUE(weightHidden);
    EXPECT_EQ(ReadOrder(12).lines, (std::vector<std::pair<double, double>>{{4, 0}}));
}

TEST_F(OrderEntriesTest, TheReinstallationRebuildsTheCardsOfTheChosenYears) {
    Start();
    std::filesystem::create_directories(HostPath(YearDataDir("25")));
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    OrderSourceCode = "??";
    WriteOrder(25, 12, 5, {{4, 1}, {6, 0}});  // two lines of one item: 9 open
    WriteOrder(26, 12, 5, {{2, 2}});          // delivered in full: no card
    WriteOrder(26, 13, 5, {{7, 0}});
    OpenBlockingCards();
    BlockingCards->OrderFirm = 5;
    BlockingCards->ClearLineSums();
    BlockingCards->AddOrderLineQuantity(1001, Item100(), 0, 3);  // by hand
    BlockingCards->ClearLineSums();
    BlockingCards->AddOrderLineQuantity(1001, Item100(), 26000099, 8);  // of no order
    CloseBlockingCards();

    std::vector<std::string> years;
    bool newestChecked = false;
    testing::OnNextModalOf<TReinstBloKar>([&](TReinstBloKar* d) {
        for (QCheckBox* box : d->RokyBox->Boxes()) years.push_back(box->text().toStdString());
        newestChecked = d->RokyBox->Boxes().back()->isChecked();
        for (QCheckBox* box : d->RokyBox->Boxes())
            if (box->text() == QStringLiteral("2025"))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    testing::PostAndWait(179);
    EXPECT_EQ(years, (std::vector<std::string>{"2022", "2023", "2024", "2025", "2026"}));
    EXPECT_TRUE(newestChecked);
    EXPECT_DOUBLE_EQ(CardOf(25000012, 5), 9) << "order 12 of 2025 keeps its own year";
    EXPECT_DOUBLE_EQ(CardOf(26000012, 5), 0);
    EXPECT_DOUBLE_EQ(CardOf(26000013, 5), 7);
    EXPECT_DOUBLE_EQ(CardOf(0, 5), 3) << "a hand-entered card survives";
    EXPECT_DOUBLE_EQ(CardOf(26000099, 5), 0);
    for (const auto& box : script_.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(OrderEntriesTest, RebuildAndReinstallationRefuseWhileAnotherStationWorks) {
    Start();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    { auto file = OpenOrderFile(26); }
    testing::ChildProcess other("OrdersOtherStation");
    ASSERT_EQ(other.ReadLine(), "running");
    testing::PostAndWait(487);
    testing::OnNextModalOf<TReinstBloKar>(
        [](TReinstBloKar* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
    testing::PostAndWait(179);
    other.WriteLine("end");
    EXPECT_EQ(other.Wait(), 0);
    ASSERT_EQ(script_.Boxes().size(), 2u);
    for (const auto& box : script_.Boxes())
        EXPECT_EQ(box.text, "Nemohu provést,\rnejsem v síti sám!"_win.str());
    EXPECT_FALSE(FileOrFolderExists(WorkingPeriod.YearDataDir + "OBJ.ARC"));
}

TEST_F(OrderEntriesTest, ZeroingTheCardsAsksFirstAndKeepsAFileInUse) {
    Start();
    OpenBlockingCards();  // in use
    script_.Answer(kResultYes);
    testing::PostAndWait(415);
    EXPECT_TRUE(FileOrFolderExists(BlockingCardFileName()));
    CloseBlockingCards();
    script_.Answer(kResultNo);
    testing::PostAndWait(415);
    EXPECT_TRUE(FileOrFolderExists(BlockingCardFileName()));
    script_.Answer(kResultYes);
    testing::PostAndWait(415);
    EXPECT_FALSE(FileOrFolderExists(BlockingCardFileName()));
    ASSERT_EQ(script_.Boxes().size(), 3u);
    EXPECT_EQ(script_.Boxes()[0].text, "Opravdu vymazat blokační karty ?"_win.str());
}

}  // namespace
}  // namespace kavlen
