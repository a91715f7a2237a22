// The line dialog of a stock document where its rules reach past the line:
// own production and its price-list purchase price, a line a recipe issue
// made, the sale prices a receipt proposes, the revenue account of an
// invoiced sale and the customer's prices behind Ctrl+F4; each walked from
// command 101 of the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/packaging_probe_test_support.h"
#include "partners/partner_calls.h"
#include "partners/partner_record.h"
#include "partners/partner_test_support.h"
#include "partners/prices/customer_prices.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_consistency_check.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/screen_text.h"
#include "windows/partners/price_dialogs.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
void GiveItem100ASecondUnit(const std::string& code, std::uint8_t unit, double coefficient);
void AddCardFlags(const std::string& code, const std::string& itemText, std::uint8_t flags);
}  // namespace testing
namespace {

using testing::TypeAndEnter;

constexpr int kProduction = 30;       // own production (characteristic 10)
constexpr int kConsumption = 65;      // consumption (characteristic 6)
constexpr int kPurchase = 10;         // received invoice (characteristic 1)
constexpr int kInvoiceSale = 61;      // issued invoice (characteristic 4)
constexpr int kReceiptReversal = 55;  // reverses an uninvoiced receipt (characteristic 3)

class LineDialogRulesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementTypes();
    }
    // The firm's movement types; the centre transfer's header and line
    // masks as given.
    void WriteMovementTypes(std::uint16_t transferHeader = 0, std::uint16_t transferLine = 0,
                            std::uint16_t purchaseHeader = 0) {
        MovementTypeRecord r[7]{};
        r[0].code = kPurchase;
        r[0].name = "Nakup";
        r[0].headerMask = purchaseHeader;
        r[0].characteristic = 1;
        r[1].code = kProduction;
        r[1].name = "Vyroba";
        r[1].characteristic = 10;
        r[1].lineMask = 32;  // the job
        r[2].code = kConsumption;
        r[2].name = "Spotreba";
        r[2].characteristic = 6;
        r[2].lineMask = 32 | 4;  // the job and the centre
        r[3].code = kInvoiceSale;
        r[3].name = "Prodej na fakturu";
        r[3].characteristic = 4;
        r[3].headerMask = kHeaderPartner | kHeaderInvoice;
        r[4].code = kReceiptReversal;
        r[4].name = "Storno prijmu";
        r[4].characteristic = 3;
        r[5].code = kMovementCentreTransferIssue;
        r[5].name = "Prevod";
        r[5].headerMask = transferHeader;
        r[5].lineMask = transferLine;
        r[6].code = kMovementUnpairedCentreIssue;
        r[6].name = "Vydej bez paru";
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(r), sizeof r);
    }
    void TearDown() override {
        SiteCode.clear();
        Ks3ParConfig.salesPriceLevels = 0;
        GlobalSettings.customerPriceList = false;
        SetProgramOption(kOptPickListSalesPrices, 0);
        FreeCurrentInvoiceList();
        partner_calls::CloseRegister();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    void StartWithCards(THlavni& window) {
        Start(window);
        SingleEntryBookkeeping = true;      // the firm has no posting bindings
        testing::NameEveryMaterialGroup();  // its groups are named
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateWarehouseCards("01/001");
    }
    // Changes the stored line of document `number` as a recipe issue leaves it.
    static void MarkRecipeIssueLine(std::int32_t number, std::int32_t consumptionDocument) {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        const std::string name = HostPath(
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter));
        std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
        ASSERT_TRUE(f.is_open()) << name;
        DocumentRecord r{};
        int marked = 0;
        for (std::streamoff at = 0; f.seekg(at), f.read(reinterpret_cast<char*>(&r), sizeof r);
             at += static_cast<std::streamoff>(sizeof r)) {
            if ((r.flags & kDocMovement) == 0 || r.number != number || r.item.View().empty())
                continue;
            r.flags = static_cast<std::int16_t>(r.flags | kDocMarkB);
            r.inventoryNumber = consumptionDocument;
            f.seekp(at);
            f.write(reinterpret_cast<const char*>(&r), sizeof r);
            ++marked;
        }
        ASSERT_EQ(marked, 1) << "the document holds its one line";
    }
};

// Invoice 1 of the month with `change` made to its header, and document 57
// of warehouse 01/001 for partner 7 on it, without lines yet.
void WriteInvoicedDocument(const std::function<void(InvoiceHeaderRecord&)>& change) {
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    if (!InvoiceList) CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.number = 1;
    h.partner = 7;
    change(h);
    ASSERT_TRUE(InvoiceList->ReserveNumber(1, 0, WorkingPeriod.MonthText));
    ASSERT_TRUE(InvoiceList->Store(h, true));
    InvoiceList->UnlockInvoice(1);
    FreeCurrentInvoiceList();
    TDocumentFile f;
    f.Init(WorkingPeriod.MonthText, 0);
    ASSERT_TRUE(f.RegisterDocument(57, 1001, 0));
    DocumentRecord head{};
    TDocumentFile::InitRecord(head);
    head.flags = kDocMovement | kDocNoCardEffect;
    head.ordinal = 1;
    head.number = 57;
    head.warehouse = 1001;
    head.movementType = kInvoiceSale;
    head.invoiceNumber = 1;
    head.firm = 7;
    head.dayMonth = 1503;
    std::int32_t recno = -1;
    f.WriteMovementRecord(head, recno, -1, kOpNew, true);
    f.ReleaseDocument(57);
    f.Done();
}

// 101: document 57 opened with F2 and a new line with Insert; its line
// dialog goes to `line` and is left with Esc, as is the lines window.
void OnNewLineOfDocument57(const std::function<void(TPoriVetaB*)>& line) {
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                line(d);
                if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
            });
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        ASSERT_EQ(list->ItemCount(), 1);
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
}

// A line a recipe issue made: field 1 its consumption document, its job and
// quantity fixed, its unit price the price list's purchase price, fixed.
void CheckRecipeLine(TPoriVetaB* d) {
    ASSERT_NE(d->Objedn, nullptr);
    EXPECT_TRUE(d->Objedn->isVisible() && !d->Objedn->isEnabled());
    EXPECT_EQ(d->Objedn->MyLabel()->text(), QString::fromUtf8("spotř. doklad"));
    EXPECT_EQ(StripChar('B', ' ', QStringToScreen(d->Objedn->text())), "4711");
    EXPECT_TRUE(d->Zakaz->isVisible() && !d->Zakaz->isEnabled()) << "the job stays";
    EXPECT_FALSE(d->Mnoz->isEnabled()) << "the quantity stays";
    EXPECT_FALSE(d->CenaJe->isEnabled());
    EXPECT_EQ(StripChar('B', ' ', QStringToScreen(d->CenaJe->text())), "55.00");
    std::string value;
    EXPECT_TRUE(ReadIniValue(DayFileName(), "MatrSou", DayKey("01/001"), 255, value))
        << "the daily card test of the line's warehouse";
}

// Own production: the unit price typed on a new line becomes the item's
// purchase price in the price list; a line the recipe issue made keeps its
// job and quantity, shows its consumption document in field 1 and takes its
// unit price, fixed, from the price list. Opening it runs the warehouse's
// daily card test.
TEST_F(LineDialogRulesTest, OwnProductionTakesItsPriceFromThePriceListAndARecipeLineStaysFixed) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    EXPECT_TRUE(testing::EnterOneLineDocument(57, kProduction, [](TPoriVetaB* d) {
        TypeAndEnter(d->Zakaz, "12");
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->Nazev, "Chleba");
        TypeAndEnter(d->MJ, "1");
        TypeAndEnter(d->Sazba, "2");
        TypeAndEnter(d->CenaJe, "40");
        TypeAndEnter(d->Mnoz, "10");
    }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    testing::CloseProgramCardFile();
    EXPECT_DOUBLE_EQ(testing::PurchasePrice("01/001", "100"), 40) << "the price list follows";

    MarkRecipeIssueLine(57, 4711);
    testing::PutPurchasePrice("01/001", "100", 55);
    bool seen = false;
    // The documents' agenda tested the warehouse as it opened: its day's
    // note goes before the line opens.
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            DropDayKey("01/001");
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                seen = true;
                CheckRecipeLine(d);
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                EXPECT_FALSE(d->isVisible()) << testing::BoxTexts(script);
                if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
            });
            lines->SelectItem(0);
            QTest::keyClick(lines->ListBox, Qt::Key_Return);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_TRUE(seen);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A consumption line of a recipe issue keeps its centre, job and quantity.
TEST_F(LineDialogRulesTest, AConsumptionLineOfARecipeIssueKeepsItsCentre) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    testing::PutCardBalance("01/001", "200", "Mouka", 50, 10);
    EXPECT_TRUE(testing::EnterOneLineDocument(58, kConsumption, [](TPoriVetaB* d) {
        TypeAndEnter(d->Stred, "1");
        TypeAndEnter(d->Zakaz, "12");
        TypeAndEnter(d->SklPol, "200");
        TypeAndEnter(d->Mnoz, "5");
    }));
    MarkRecipeIssueLine(58, 0);
    EXPECT_TRUE(testing::EditFirstLineOfDocument(0, [&](TPoriVetaB* d) {
        EXPECT_TRUE(d->Stred->isVisible() && !d->Stred->isEnabled());
        EXPECT_TRUE(d->Zakaz->isVisible() && !d->Zakaz->isEnabled());
        EXPECT_FALSE(d->Mnoz->isEnabled());
        EXPECT_EQ(d->Objedn, nullptr);
    }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// With sale price levels, a receipt's unit price opens the item's sale
// prices beside the line; what the user confirms is the price list's.
TEST_F(LineDialogRulesTest, AReceiptsUnitPriceOpensTheItemsSalePrices) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    Ks3ParConfig.salesPriceLevels = 2;
    int opened = 0;
    EXPECT_TRUE(testing::EnterOneLineDocument(59, kPurchase, [&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "300");
        TypeAndEnter(d->Nazev, "Rohlik");
        TypeAndEnter(d->MJ, "1");
        TypeAndEnter(d->Sazba, "2");
        testing::OnNextModalOf<TProCenyEdi>([&](TProCenyEdi* prices) {
            ++opened;
            prices->activateWindow();
            (void)QTest::qWaitForWindowActive(prices);
            EXPECT_TRUE(prices->NewRecord) << "the item is not in the price list yet";
            TypeAndEnter(prices->Ceny[0], "3.50");
            TypeAndEnter(prices->Ceny[1], "3.20");
            if (prices->isVisible()) QTest::mouseClick(prices->OKButton, Qt::LeftButton);
        });
        TypeAndEnter(d->CenaJe, "2");
        TypeAndEnter(d->Mnoz, "100");
    }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(opened, 1);
    const auto prices = testing::SalePrices("01/001", "300");
    EXPECT_NEAR(prices[0], 3.5, 1e-9);
    EXPECT_NEAR(prices[1], 3.2, 1e-9);
}

// An item the price list has no markups for: its level A proposed from the
// supplier's markup in the partner register.
TEST_F(LineDialogRulesTest, AReceiptProposesLevelAFromTheSuppliersMarkup) {
    WriteMovementTypes(0, 0, kHeaderPartner);
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    testing::WritePartnerRegister(File("."), 4);
    partner_test::AppendRaw({{"CIF", "5"}, {"ZNAZ", "Dodavatel"}, {"BA5", EncodeBa5(20)}});
    partner_calls::OpenRegister();
    Ks3ParConfig.salesPriceLevels = 2;
    std::string proposed;
    EXPECT_TRUE(testing::EnterOneLineDocument(
        62, kPurchase,
        [&](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, "300");
            TypeAndEnter(d->Nazev, "Rohlik");
            TypeAndEnter(d->MJ, "1");
            TypeAndEnter(d->Sazba, "2");
            testing::OnNextModalOf<TProCenyEdi>([&](TProCenyEdi* prices) {
                proposed = StripChar('B', ' ', QStringToScreen(prices->Ceny[0]->text()));
                QTest::mouseClick(prices->OKButton, Qt::LeftButton);
            });
            TypeAndEnter(d->CenaJe, "2.50");
            TypeAndEnter(d->Mnoz, "10");
        },
        [](TPoriVetaA* d) { TypeAndEnter(d->InpStr2, "5"); }))
        << testing::BoxTexts(script);
    EXPECT_EQ(proposed, "3.00") << "2.50 and 20 %";
    EXPECT_NEAR(testing::SalePrices("01/001", "300")[0], 3, 1e-9);
}

std::string ScreenValue(TInpStr* field) {
    return StripChar('B', ' ', QStringToScreen(field->text()));
}

// At site 125 a received invoice's line takes its sale price from the price
// list: field 15 is shown, fixed, and holds the item's level A, as the price
// dialog of a new unit price leaves it. A new item with no price yet still
// goes in.
TEST_F(LineDialogRulesTest, AtSite125AReceiptsSalePriceIsThePriceListsLevelA) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    SiteCode = "125";
    Ks3ParConfig.salesPriceLevels = 2;
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    testing::PutSalePrices("01/001", "100", {25, 24, 0, 0, 0});
    std::string shown, afterPrices;
    EXPECT_TRUE(testing::EnterOneLineDocument(60, kPurchase, [&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        ASSERT_NE(d->CenaPro, nullptr);
        EXPECT_TRUE(d->CenaPro->isVisible());
        EXPECT_FALSE(d->CenaPro->isEnabled());
        shown = ScreenValue(d->CenaPro);
        testing::OnNextModalOf<TProCenyEdi>([&](TProCenyEdi* prices) {
            prices->activateWindow();
            (void)QTest::qWaitForWindowActive(prices);
            TypeAndEnter(prices->Ceny[0], "26");
            if (prices->isVisible()) QTest::mouseClick(prices->OKButton, Qt::LeftButton);
        });
        TypeAndEnter(d->CenaJe, "21");
        afterPrices = ScreenValue(d->CenaPro);
        TypeAndEnter(d->Mnoz, "5");
    })) << testing::BoxTexts(script);
    EXPECT_EQ(shown, "25.000");
    EXPECT_EQ(afterPrices, "26.000") << "the new level A";
    EXPECT_NEAR(testing::SalePrices("01/001", "100")[0], 26, 1e-9);

    // The price dialog of a new item left with Esc: no level A, and no
    // price of the line before.
    std::string newItem;
    EXPECT_TRUE(testing::EnterOneLineDocument(61, kPurchase, [&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "300");
        TypeAndEnter(d->Nazev, "Rohlik");
        TypeAndEnter(d->MJ, "1");
        TypeAndEnter(d->Sazba, "2");
        testing::OnNextModalOf<TProCenyEdi>(
            [](TProCenyEdi* prices) { QTest::keyClick(prices, Qt::Key_Escape); });
        TypeAndEnter(d->CenaJe, "2");
        newItem = ScreenValue(d->CenaPro);
        EXPECT_FALSE(d->CenaPro->isEnabled());
        TypeAndEnter(d->Mnoz, "100");
    })) << testing::BoxTexts(script);
    EXPECT_EQ(newItem, "0.000");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// At site 125 a sale's price stays open, and elsewhere a receipt has none.
TEST_F(LineDialogRulesTest, TheSalePriceIsFixedOnlyOnSite125sReceipts) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    Ks3ParConfig.salesPriceLevels = 2;
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    testing::PutSalePrices("01/001", "100", {25, 24, 0, 0, 0});
    testing::PutCardBalance("01/001", "101", "Matka", 10, 5);
    SiteCode = "125";
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    bool saleOpen = false;
    OnNewLineOfDocument57([&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "101");
        saleOpen = d->CenaPro->isVisible() && d->CenaPro->isEnabled() && !d->SalePriceLocked;
    });
    EXPECT_TRUE(saleOpen);

    SiteCode = "201";
    bool receiptShows = true;
    EXPECT_TRUE(testing::EnterOneLineDocument(60, kPurchase, [&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        receiptShows = d->CenaPro != nullptr && d->CenaPro->isVisible();
        testing::OnNextModalOf<TProCenyEdi>(
            [](TProCenyEdi* prices) { QTest::keyClick(prices, Qt::Key_Escape); });
        TypeAndEnter(d->CenaJe, "21");
        TypeAndEnter(d->Mnoz, "5");
    })) << testing::BoxTexts(script);
    EXPECT_FALSE(receiptShows);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The stored line of movement type `type` of document `number`.
DocumentRecord StoredLine(std::int32_t number, int type) {
    static_assert(offsetof(DocumentRecord, salePrice) == 100);
    static_assert(offsetof(DocumentRecord, unitPrice) == 94);
    testing::CloseProgramCardFile();
    CloseMonthDocumentFile();
    TDocumentFile f;
    f.Init(WorkingPeriod.MonthText, 0);
    DocumentRecord r{};
    for (std::int32_t n = 0; n < f.RecordCount(); ++n) {
        f.ReadRecordInto(n, r);
        if ((r.flags & kDocMovement) != 0 && r.number == number && r.movementType == type &&
            !r.item.View().empty())
            break;
        r = DocumentRecord{};
    }
    f.Done();
    return r;
}

// What a line's header wants besides its number, warehouse, type and date.
void FillLineHeader(TPoriVetaA* h, int type) {
    if (type == kReceiptReversal) TypeAndEnter(h->dCisFak, "12");  // the receipt's invoice
    if (type == kMovementUnpairedCentreIssue) TypeAndEnter(h->InpStr2, "5");  // the recipient
}

// The sale price (field 15) of an issue follows its movement type and the
// site: a centre transfer that carries an order number or goes to a cash
// desk, site 201's reversals of an uninvoiced receipt, site 331's unpaired
// centre issues. Site 201 types the unit price of an unpaired centre issue
// unless it is a satellite. A price typed is the stored line's.
TEST_F(LineDialogRulesTest, TheSalePriceFollowsTheTypeAndTheSite) {
    MessageBoxScript script;
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 2);
    THlavni window;
    StartWithCards(window);
    testing::WritePartnerRegister(File("."), 5);
    partner_calls::OpenRegister();
    testing::CreateWarehouseCards("01/002");
    struct Case {
        const char* site;
        int type;
        std::uint16_t transferHeader, transferLine;
        bool satellite;
        bool salePrice, unitPrice;  // fields 15 and 14 open
    };
    const Case cases[] = {
        {"", kMovementCentreTransferIssue, 0, 0, false, false, false},
        {"", kMovementCentreTransferIssue, kHeaderCashDesk, 0, false, true, false},
        {"", kMovementCentreTransferIssue, 0, kLineInventoryNumber, false, true, false},
        {"201", kReceiptReversal, 0, 0, false, true, false},
        {"", kReceiptReversal, 0, 0, false, false, false},
        {"331", kMovementUnpairedCentreIssue, 0, 0, false, true, false},
        {"201", kMovementUnpairedCentreIssue, 0, 0, false, false, true},
        {"201", kMovementUnpairedCentreIssue, 0, 0, true, false, false},
    };
    int number = 70;
    for (const Case& c : cases) {
        ++number;
        SCOPED_TRACE("site '" + std::string(c.site) + "' type " + std::to_string(c.type) +
                     " document " + std::to_string(number));
        WriteMovementTypes(c.transferHeader, c.transferLine);
        LoadMovementTypes();
        SiteCode = c.site;
        SatelliteMode = c.satellite;
        const std::string item = std::to_string(100 + number);
        testing::PutCardBalance("01/001", item, "Sroub", 50, 20, true);
        bool salePrice = false, unitPrice = false;
        EXPECT_TRUE(testing::EnterOneLineDocument(
            number, c.type,
            [&](TPoriVetaB* d) {
                if (c.type == kMovementCentreTransferIssue) {
                    if (d->Objedn) TypeAndEnter(d->Objedn, "0");  // no order
                    TypeAndEnter(d->Zavod, "1");
                    TypeAndEnter(d->Stred, "2");
                }
                TypeAndEnter(d->SklPol, item);
                unitPrice = d->CenaJe->isVisible() && d->CenaJe->isEnabled();
                if (unitPrice) TypeAndEnter(d->CenaJe, "21");
                salePrice =
                    d->CenaPro != nullptr && d->CenaPro->isVisible() && d->CenaPro->isEnabled();
                if (salePrice) TypeAndEnter(d->CenaPro, "33.5");
                TypeAndEnter(d->Mnoz, "2");
            },
            [&](TPoriVetaA* h) { FillLineHeader(h, c.type); }))
            << testing::BoxTexts(script);
        SatelliteMode = false;
        EXPECT_EQ(salePrice, c.salePrice);
        EXPECT_EQ(unitPrice, c.unitPrice);
        const DocumentRecord stored = StoredLine(number, c.type);
        EXPECT_FALSE(stored.item.View().empty()) << "the line went in";
        EXPECT_DOUBLE_EQ(stored.salePrice.ToDouble(), c.salePrice ? 33.5 : 0);
        EXPECT_DOUBLE_EQ(stored.unitPrice.ToDouble(), c.unitPrice ? 21 : 20);
    }
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// A centre transfer stored without a sale price: its quantity changed, it
// goes back without one. Once its type goes to a cash desk, the line wants
// a sale price before OK takes it.
TEST_F(LineDialogRulesTest, ATransferStoredWithoutASalePriceIsSavedAgain) {
    MessageBoxScript script;
    testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 2);
    THlavni window;
    StartWithCards(window);
    testing::CreateWarehouseCards("01/002");
    testing::PutCardBalance("01/001", "100", "Sroub", 50, 20);
    script.Answer(kResultOk);  // the edit goes on the target's card again
    ASSERT_TRUE(testing::EnterOneLineDocument(71, kMovementCentreTransferIssue, [](TPoriVetaB* d) {
        TypeAndEnter(d->Zavod, "1");
        TypeAndEnter(d->Stred, "2");
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->Mnoz, "2");
    })) << testing::BoxTexts(script);
    bool shown = true;
    EXPECT_TRUE(testing::EditFirstLineOfDocument(0, [&](TPoriVetaB* d) {
        shown = d->CenaPro != nullptr;
        TypeAndEnter(d->Mnoz, "3");
    })) << testing::BoxTexts(script);
    EXPECT_FALSE(shown);
    DocumentRecord stored = StoredLine(71, kMovementCentreTransferIssue);
    EXPECT_DOUBLE_EQ(stored.quantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(stored.salePrice.ToDouble(), 0);
    ASSERT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
    EXPECT_EQ(script.Boxes()[0].text.rfind(std::string("Převod na položku:"_win), 0), 0u);

    WriteMovementTypes(kHeaderCashDesk);
    LoadMovementTypes();
    MessageBoxScript refusal;
    refusal.Answer(kResultOk).Answer(kResultOk);
    bool refused = false;
    EXPECT_TRUE(testing::EditFirstLineOfDocument(0, [&](TPoriVetaB* d) {
        ASSERT_NE(d->CenaPro, nullptr);
        TypeAndEnter(d->Mnoz, "4");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        refused = d->isVisible() && d->CenaPro->hasFocus();
        TypeAndEnter(d->CenaPro, "27.5");
    })) << testing::BoxTexts(refusal);
    EXPECT_TRUE(refused);
    ASSERT_EQ(refusal.Boxes().size(), 2u) << testing::BoxTexts(refusal);
    EXPECT_EQ(refusal.Boxes()[0].text, std::string("Cena musí být větší jak nula!"_win));
    stored = StoredLine(71, kMovementCentreTransferIssue);
    EXPECT_DOUBLE_EQ(stored.quantity.ToDouble(), 4);
    EXPECT_DOUBLE_EQ(stored.salePrice.ToDouble(), 27.5);
}

// An invoiced sale wants its material group's revenue account, except where
// the firm keeps no double-entry books; the running total of the line takes
// the invoice's discount, its whole-invoice VAT code and its rounding.
TEST_F(LineDialogRulesTest, AnInvoicedSaleWantsARevenueAccountAndTotalsAsItsInvoice) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    SingleEntryBookkeeping = false;
    // The firm's rules post the sale: group 10 on its stock account, the
    // sale's counter account; only its revenue account is missing.
    ASSERT_TRUE(MSAccountMap && PostingBindings);
    MSAccountMap->Append({10, 10, 132000, 0});
    PostingRule sale;
    sale.counterAccount = "504000";
    PostingBindings->Insert(kInvoiceSale, 10, sale);
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    WriteInvoicedDocument([](InvoiceHeaderRecord& h) {
        h.discount1 = 1000;     // 10 %
        h.vatKindOverride = 8;  // the whole invoice without VAT
    });
    std::string refusal;
    double total = -1;
    OnNewLineOfDocument57([&](TPoriVetaB* d) {
        TypeAndEnter(d->SklPol, "100");
        refusal = testing::BoxTexts(script);
        EXPECT_TRUE(d->SklPol->hasFocus()) << "the item is refused";
        SingleEntryBookkeeping = true;
        TypeAndEnter(d->SklPol, "100");
        TypeAndEnter(d->CenaPro, "33.33");
        TypeAndEnter(d->Mnoz, "3");
        total = d->RunningTotal;
    });
    EXPECT_NE(refusal.find("Materiálová skupina 10 nemá tržbový účet!"_win.str()),
              std::string::npos)
        << refusal;
    // 99.99 less 10 % is 89.99, rounded to whole crowns.
    EXPECT_DOUBLE_EQ(total, 90);
}

// An invoice in euros: the line shows the invoice's rate and its amount in
// euros.
TEST_F(LineDialogRulesTest, ALineOfAnInvoiceInEurosShowsTheRate) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    // The accounting system's currencies: EUR at 25.30.
    SingleEntryBookkeeping = false;
    ASSERT_TRUE(codelist_test::WriteEuroRate("25.3"));
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    WriteInvoicedDocument([](InvoiceHeaderRecord& h) {
        h.flags |= kInvForeignCurrency;
        h.currencyOrDesk = 1;
        h.issueDate = static_cast<std::uint16_t>(EncodeDateNum(2, 3, 2026));
    });
    std::string rate, amount;
    OnNewLineOfDocument57([&](TPoriVetaB* d) {
        rate = QStringToScreen(d->RastrHla2->text());
        amount = QStringToScreen(d->KorunyLabel->text());
    });
    ForgetCurrencyTables();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(rate.rfind("Kurs: 1 EUR = 25.30 ", 0), 0u) << rate;
    EXPECT_EQ(amount, "EUR celkem");
}

// Ctrl+F4 in the item field lists the items the document's customer has a
// price for, at that price; F4 lists the warehouse's cards. With a supplier
// price list described in the firm's KAVLEN.INI the field's hint names both.
TEST_F(LineDialogRulesTest, CtrlF4ListsTheCustomersPricedItems) {
    std::ofstream(File("FIRMA/CENIKDOD.TXT")) << std::string(38, ' ') << "\r\n";
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::app)
        << "[Dodavatelsky_cenik]\r\nSOUBOR=F:\\FIRMA\\CENIKDOD.TXT\r\nDELKAVETY=40\r\n"
           "MS=10\r\nKLIC=1,10\r\nCENA=20,10\r\n";
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    GlobalSettings.customerPriceList = true;
    SetProgramOption(kOptPickListSalesPrices, 1);
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 20);
    testing::PutCardBalance("01/001", "101", "Matka", 10, 5);
    OpenCustomerPriceList();
    CustomerPriceRecord price{};
    price.key.Assign(
        CustomerPriceRecordKey(7, 1001, TextToItemKey("101", ItemKeyType()), kCustomerPriceKind),
        true);
    price.price = 4.75;
    price.active = 1;
    StoreCustomerPrice(*CustomerPriceFile, price);
    CloseCustomerPriceList();
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    std::vector<std::string> customerLines;
    int allCount = 0;
    std::string hint;
    OnNewLineOfDocument57([&](TPoriVetaB* d) {
        hint = d->StatusPanel1->ScreenText();
        const auto lookup = [&](Qt::KeyboardModifiers modifiers) {
            std::vector<std::string> lines;
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                for (std::int32_t i = 0; i < w->Collection().Count(); ++i) {
                    std::string line;
                    w->Collection().GetText(i, line);
                    lines.push_back(line);
                }
                QTest::keyClick(w->ListBox, Qt::Key_Escape);
            });
            d->SklPol->setFocus();
            QTest::keyClick(d->SklPol, Qt::Key_F4, modifiers);
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            return lines;
        };
        customerLines = lookup(Qt::ControlModifier);
        allCount = static_cast<int>(lookup(Qt::NoModifier).size());
    });
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_EQ(customerLines.size(), 1u);
    EXPECT_NE(customerLines[0].find("Matka"), std::string::npos) << customerLines[0];
    EXPECT_NE(customerLines[0].find("4.75"), std::string::npos) << customerLines[0];
    EXPECT_EQ(allCount, 2) << "plain F4: every card of the warehouse";
    EXPECT_EQ(
        hint,
        " Použijte &F4 pro nápovědu všech položek; &Ctrl-F4 pro dodavatelský ceník"_win.str());
}

using LineFill = std::function<void(TPoriVetaB*)>;

// The line dialogs that open one after another get `lines` in turn, each
// confirmed with OK; the dialog after the last, or one that keeps its line,
// is left with Esc (and then, with `closeLines`, the lines window too).
// `taken` counts the lines the dialogs took.
void FillLines(std::shared_ptr<const std::vector<LineFill>> lines, std::size_t at,
               std::shared_ptr<int> taken, bool closeLines) {
    testing::OnNextModalOf<TPoriVetaB>([=](TPoriVetaB* d) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        if (at < lines->size()) {
            (*lines)[at](d);
            if (d->isVisible()) QTest::mouseClick(d->OKButton, Qt::LeftButton);
            if (!d->isVisible()) {
                ++*taken;
                FillLines(lines, at + 1, taken, closeLines);
                return;
            }
        }
        if (closeLines)
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* w) { QTest::keyClick(w->ListBox, Qt::Key_Escape); });
        QTest::keyClick(d, Qt::Key_Escape);
    });
}

// 101: document 57 opened with F2 and new lines entered with Insert; the
// number of lines taken.
int EnterLinesOfDocument57(std::vector<LineFill> lines) {
    auto taken = std::make_shared<int>(0);
    auto fills = std::make_shared<const std::vector<LineFill>>(std::move(lines));
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* w) {
            FillLines(fills, 0, taken, false);
            QTest::keyClick(w->ListBox, Qt::Key_Insert);
            // The invoice's items window follows the lines of its document.
            if (*taken > 0)
                testing::OnNextModalOf<TPorFakDlg>([](TPorFakDlg* grid) { grid->reject(); });
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    return *taken;
}

// The lines of document 57 as the file holds them, its header left out.
std::vector<DocumentRecord> LinesOfDocument57() {
    testing::CloseProgramCardFile();
    CloseMonthDocumentFile();
    TDocumentFile f;
    f.Init(WorkingPeriod.MonthText, 0);
    std::vector<DocumentRecord> lines;
    for (std::int32_t n = 0; n < f.RecordCount(); ++n) {
        DocumentRecord r{};
        f.ReadRecordInto(n, r);
        if ((r.flags & kDocMovement) != 0 && (r.flags & kDocNoCardEffect) == 0 && r.number == 57)
            lines.push_back(r);
    }
    f.Done();
    return lines;
}

// 101: a new document `number` of `type` in warehouse 1, dated 15.03, whose
// lines get `lines`; the number of lines taken.
int EnterLinesOfNewDocument(int number, int type, std::vector<LineFill> lines) {
    auto taken = std::make_shared<int>(0);
    auto fills = std::make_shared<const std::vector<LineFill>>(std::move(lines));
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            TypeAndEnter(d->dDoklad, std::to_string(number));
            TypeAndEnter(d->dSklad, "1001");
            TypeAndEnter(d->dDP, std::to_string(type));
            FillLineHeader(d, type);
            TypeAndEnter(d->InpStr7, "1503");
            FillLines(fills, 0, taken, true);
            QPointer<QWidget> alive = d;
            for (int i = 0; i < 12 && alive && alive->isVisible() &&
                            !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    return *taken;
}

double Balance(std::string_view item) {
    testing::CloseProgramCardFile();
    StockCardRecord card{};
    return testing::StoredCard("01/001", item, card) ? card.balanceQuantity.ToDouble() : -1;
}

// A sale entered in the card's second unit packs that unit and its
// coefficient into the line; the next sale line, which starts from a copy of
// it, counts in its own card's unit again.
TEST_F(LineDialogRulesTest, ASaleLineAfterOneInTheSecondUnitCountsInItsCardsUnit) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    testing::PutCardBalance("01/001", "100", "Pivo", 100, 10);
    testing::PutCardBalance("01/001", "200", "Limonada", 100, 10);
    testing::CloseProgramCardFile();
    testing::GiveItem100ASecondUnit("01/001", 2, 10);
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    EXPECT_EQ(EnterLinesOfDocument57({[](TPoriVetaB* d) {
                                          TypeAndEnter(d->SklPol, "100");
                                          TypeAndEnter(d->CenaPro, "150");
                                          TypeAndEnter(d->MJ2Prodej, "2");
                                          TypeAndEnter(d->Mnoz, "1");
                                      },
                                      [](TPoriVetaB* d) {
                                          TypeAndEnter(d->SklPol, "200");
                                          TypeAndEnter(d->CenaPro, "15");
                                          TypeAndEnter(d->Mnoz, "5");
                                      }}),
              2)
        << testing::BoxTexts(script);
    EXPECT_DOUBLE_EQ(Balance("100"), 90) << "one crate of ten";
    EXPECT_DOUBLE_EQ(Balance("200"), 95) << "five pieces, not five crates";
    const std::vector<DocumentRecord> lines = LinesOfDocument57();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(std::int32_t{lines[0].plotOrCategory}, 0) << "the first line keeps its unit";
    EXPECT_EQ(std::int32_t{lines[1].plotOrCategory}, 0);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The customer's discount goes on a sale line of an item that takes
// discounts; an item whose card takes none (flag 0x02) gets 0, fixed.
TEST_F(LineDialogRulesTest, AnItemWithoutDiscountsDropsTheCustomersDiscount) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    testing::WritePartnerRegister(File("."), 4);
    partner_test::AppendRaw({{"CIF", "7"}, {"ZNAZ", "Odberatel"}, {"UN5", "       500"}});
    partner_calls::OpenRegister();
    SetProgramOption(kOptLineDiscounts, 1);
    Ks3ParConfig.partnerDiscountOnLines = 1;
    Ks3ParConfig.partnerDiscountBits = 1;
    testing::PutCardBalance("01/001", "100", "Pivo", 100, 10);
    testing::PutCardBalance("01/001", "200", "Akce", 100, 10);
    testing::CloseProgramCardFile();
    testing::AddCardFlags("01/001", "200", 0x02);
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    bool fixed = false;
    const int taken = EnterLinesOfDocument57({[](TPoriVetaB* d) {
                                                  TypeAndEnter(d->SklPol, "100");
                                                  TypeAndEnter(d->CenaPro, "15");
                                                  TypeAndEnter(d->Mnoz, "1");
                                              },
                                              [&](TPoriVetaB* d) {
                                                  TypeAndEnter(d->SklPol, "200");
                                                  fixed = !d->Sleva->isEnabled();
                                                  TypeAndEnter(d->CenaPro, "15");
                                                  TypeAndEnter(d->Mnoz, "1");
                                              }});
    SetProgramOption(kOptLineDiscounts, 0);
    Ks3ParConfig.partnerDiscountOnLines = Ks3ParConfig.partnerDiscountBits = 0;
    EXPECT_EQ(taken, 2) << testing::BoxTexts(script);
    EXPECT_TRUE(fixed);
    std::vector<int> discounts;
    for (const DocumentRecord& r : LinesOfDocument57()) discounts.push_back(r.discount);
    EXPECT_EQ(discounts, (std::vector<int>{500, 0}));
}

// An item of the warehouse's sets group does not go on a stock document:
// its quantity is refused, without a word, and nothing is written.
TEST_F(LineDialogRulesTest, AnItemOfTheSetsGroupIsRefused) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    Ks3ParConfig.reportsGroup = 20;  // items 200 to 209 are sets
    testing::PutCardBalance("01/001", "200", "Sada", 100, 10);
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    bool refused = false;
    EXPECT_EQ(EnterLinesOfDocument57({[&](TPoriVetaB* d) {
                  TypeAndEnter(d->SklPol, "200");
                  TypeAndEnter(d->CenaPro, "15");
                  TypeAndEnter(d->Mnoz, "1");
                  refused = d->Mnoz->hasFocus();
              }}),
              0);
    Ks3ParConfig.reportsGroup = 0;
    EXPECT_TRUE(refused);
    EXPECT_TRUE(script.Boxes().empty()) << testing::BoxTexts(script);
    EXPECT_DOUBLE_EQ(Balance("200"), 100);
}

// An issue wants a price: a sale of an item without a stock price is
// refused with "Zadejte cenu!", except for an activity.
TEST_F(LineDialogRulesTest, AnIssueWithoutAPriceIsRefusedUnlessItIsAnActivity) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    Ks3ParConfig.activitiesGroup = 30;  // items 300 to 309 are activities
    testing::PutCardBalance("01/001", "200", "Zdarma", 100, 0);
    testing::PutCardBalance("01/001", "300", "Montaz", 100, 0);
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    const auto sale = [](const char* item) {
        return [item](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, item);
            TypeAndEnter(d->CenaPro, "15");
            TypeAndEnter(d->Mnoz, "1");
        };
    };
    EXPECT_EQ(EnterLinesOfDocument57({sale("300"), sale("200")}), 1) << testing::BoxTexts(script);
    EXPECT_NE(testing::BoxTexts(script).find("Zadejte cenu!"_win.str()), std::string::npos)
        << testing::BoxTexts(script);
    Ks3ParConfig.activitiesGroup = 0;
    EXPECT_DOUBLE_EQ(Balance("200"), 100);
}

// Site 206 stamps each sale line with the date and time of its entry.
TEST_F(LineDialogRulesTest, AtSite206ASaleLineIsStampedWithItsEntry) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    SiteCode = "206";
    testing::PutCardBalance("01/001", "100", "Pivo", 100, 10);
    WriteInvoicedDocument([](InvoiceHeaderRecord&) {});
    EXPECT_EQ(EnterLinesOfDocument57({[](TPoriVetaB* d) {
                  TypeAndEnter(d->SklPol, "100");
                  TypeAndEnter(d->CenaPro, "15");
                  TypeAndEnter(d->Mnoz, "1");
              }}),
              1)
        << testing::BoxTexts(script);
    const std::vector<DocumentRecord> lines = LinesOfDocument57();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(std::int32_t{lines[0].accountDal2}, 999999) << "stamped";
}

// Shelf mode "dodavatel": the supplier typed with a new card becomes the
// item's supplier; a receipt of a card that exists writes no link.
TEST_F(LineDialogRulesTest, OnlyANewCardsSupplierBecomesTheItemsSupplier) {
    MessageBoxScript script;
    THlavni window;
    StartWithCards(window);
    ParamValues.shelfMode = 3;
    testing::WritePartnerRegister(File("."), 4);
    partner_calls::OpenRegister();
    testing::PutCard("01/001", "100", "Sroub", 1, 2, 4, true);  // supplier 4
    testing::CloseProgramCardFile();
    const int taken = EnterLinesOfNewDocument(62, kPurchase,
                                              {[](TPoriVetaB* d) {
                                                   TypeAndEnter(d->SklPol, "300");
                                                   TypeAndEnter(d->Nazev, "Rohlik");
                                                   TypeAndEnter(d->MJ, "1");
                                                   TypeAndEnter(d->Sazba, "2");
                                                   TypeAndEnter(d->Regal, "4");
                                                   TypeAndEnter(d->CenaJe, "2");
                                                   TypeAndEnter(d->Mnoz, "10");
                                               },
                                               [](TPoriVetaB* d) {
                                                   TypeAndEnter(d->SklPol, "100");
                                                   TypeAndEnter(d->CenaJe, "5");
                                                   TypeAndEnter(d->Mnoz, "1");
                                               }});
    ParamValues.shelfMode = 1;
    EXPECT_EQ(taken, 2) << testing::BoxTexts(script);
    std::ifstream in(File("FIRMA/KS3M03.DAT"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t links = 0;
    for (std::size_t at = bytes.find("000401001"); at != std::string::npos;
         at = bytes.find("000401001", at + 1))
        ++links;
    EXPECT_EQ(links, 1u) << "the new card's only";
}

}  // namespace
}  // namespace kavlen
