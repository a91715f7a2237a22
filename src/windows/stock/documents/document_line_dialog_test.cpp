// The line dialog driven with keys: the item picked from its look-up or
// scanned, the price computation behind F4, the stock price of a sale, the
// locks and their status texts, and the calls that wait for OK.

#include "windows/stock/documents/document_line_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/posting_rules_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/oil_report_regions.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/exchange_rate.h"
#include "core/program/program_options.h"
#include "core/program/trace_protocol.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_ext.h"
#include "platform/host_path.h"
#include "stock/cards/barcode_table.h"
#include "stock/cards/card_lookups.h"
#include "stock/cards/margin_coefficients.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/note_files.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/prints/label_printer.h"
#include "testing/temp_dir.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"
#include "windows/partners/prices/price_list_ext_dialog.h"
#include "windows/stock/documents/document_agenda_commands.h"
#include "windows/stock/documents/line_price_computation.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Replaces the field's whole content and leaves it with Enter, which makes the dialog check the
// field and move the cursor on. The cursor must already stand in the field, since Type does not
// set it. The expectation does not stop the test, so on a misplaced cursor it reports both
// vertical positions, -1 when no widget has the focus.
void Type(TInpStr* field, std::string_view screenText) {
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(field->hasFocus()) << screenText << ": the cursor is at " << (f ? f->y() : -1)
                                   << ", the field at " << field->y();
    field->selectAll();
    testing::TypeScreenText(field, screenText);
    QTest::keyClick(field, Qt::Key_Return);
}

// An empty partner file of the accounting system.
void UsePartnerFile() {
    // HostPath gets a file path, so an "x" is added to the directory and its one character is cut
    // off the result, which leaves the host directory with its closing separator.
    const auto folder = [](const char* dir) {
        const std::string host = HostPath(std::string(dir) + "x");
        std::filesystem::create_directories(host.substr(0, host.size() - 1));
    };
    folder("F:\\VJ\\");
    folder("F:\\PRG\\");
    // Both folders must exist before the globals name them, because the partner files are written
    // there next and the register is opened from there.
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\PRG\\";
    ProductDirectoryMode = false;
    testing::WriteFileBytes(HostPath("F:\\PRG\\NAZVY11.RDF"),
                            partner_test::Nazvy11Definition(true));
    // The data file is one block as long as the definition's word count times two, all zeros
    // except for its first two bytes, and it holds no partner. Tests append their partners
    // afterwards, and the block must fit the definition written just before.
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(true)) * 2, '\0');
    end[0] = end[1] = '\xff';
    testing::WriteFileBytes(HostPath("F:\\VJ\\NAZVY11.RDA"), end);
}

// Gives every test two stock cards and helpers that drive the real dialog by keyboard. A test sets
// its globals first, then calls Open, then types field by field in tab order, and reads the result
// from the fields, from Working or from the posted card. SetUp builds on the card files of
// CardTest, so it calls that first and TearDown calls it last.
class LineDialogTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        ResetVatRateTables();
        // Every material group has its revenue account, as invoiced sales need.
        for (int group = 1; group < 100; ++group)
            ParamRecord().groupRevenueAccounts[group] = 604000 + group;
        std::int32_t n = -1;
        // The figures below recur in the tests: item 100 has 10 pieces worth 1000, an average
        // price of 100, and item 200 has 4 pieces worth 60, an average of 15. Changing a quantity
        // or an amount here moves expected prices, balances and warnings further down.
        ASSERT_TRUE(Post(CardLine(1, 10, "100", 10, 1000, "Matice M6"), n));
        ASSERT_TRUE(Post(CardLine(1, 10, "200", 4, 60, "Sroub M6"), n));
    }
    void TearDown() override {
        // gtest runs TearDown even after a failed ASSERT, so the oil mode, the site and the
        // barcode file that a test switched on do not reach the next test.
        ItemKeyConfig.tarmekMode = false;
        SiteCode = "";
        CloseBarcodeFile();
        CardTest::TearDown();
    }
    // A shown dialog over `line` (not modal: the test drives it and frees it).
    std::unique_ptr<TPoriVetaB> Open(const DocumentRecord& line, bool isNew, int recno = -1) {
        // The site and the settings must be set before this call, because they decide which fields
        // the dialog has: Sarze, for one, stays null away from site 238. The dialog gets the
        // line's own movement type and is not edit-locked by the caller, so a lock seen in a test
        // comes from the line or from the settings.
        auto d = std::make_unique<TPoriVetaB>(nullptr, line.movementType, 0, isNew, false);
        // Set before SetData, so the dialog already knows which stored record it edits when it
        // takes the line over; -1 means there is none.
        d->RecordPosition = recno;
        d->SetData(&line, sizeof line);
        d->show();
        d->activateWindow();
        // Key events and focus need an active window, and activation comes from the window system
        // with a delay, so the helper waits for it before the test types.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    // After a modal window the dialog takes the cursor back into `field`.
    static void Reactivate(TPoriVetaB* d, QWidget* field) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        field->setFocus();
    }
    // A new item: its key, name, unit 1 and the basic VAT rate (21 %).
    static void TypeNewItem(TPoriVetaB* d, std::string_view item, std::string_view name) {
        // The four calls follow the tab order, as each Enter carries the cursor to the next field
        // and Type expects it there. Afterwards the cursor stands in the next open field: usually
        // the unit price, but the shelf, the supplier or the batch where the settings have one.
        Type(d->SklPol, item);
        Type(d->Nazev, name);
        Type(d->MJ, "1");
        Type(d->Sazba, "5");
    }
    static DocumentRecord NewLine(int type) {
        DocumentRecord r = testing::Movement(7, 2, type, testing::kCardWarehouse);
        // The line has not been posted, so both links are -1, the value that also stands for no
        // record in RecordPosition and Predecessor.
        r.cardLink = r.documentLink = -1;
        return r;
    }
    testing::PostingRulesScope rules_;  // the firm posts every movement type
};

TEST_F(LineDialogTest, F4InTheItemFieldPicksFromTheLookUpAndABarcodeBecomesItsItem) {
    auto d = Open(NewLine(60), true);
    bool picked = false;
    // The handler is registered before the key press, because the look-up is modal and has to be
    // served while it is open. Down moves from the first of the two cards to the second, so item
    // 200 is picked and not the one the list starts on.
    testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
        EXPECT_EQ(w->Collection().Count(), 2);
        QTest::keyClick(w->ListBox, Qt::Key_Down);
        QTest::keyClick(w->ListBox, Qt::Key_Return);
        picked = true;
    });
    QTest::keyClick(d->SklPol, Qt::Key_F4);
    // Lets the event loop run for at most 200 times 5 ms, one second, so a look-up that does not
    // open fails the assertion below instead of hanging the test.
    for (int i = 0; i < 200 && !picked; ++i) QTest::qWait(5);
    ASSERT_TRUE(picked);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // The picked key stands in the field; leaving it runs the item check.
    EXPECT_EQ(TextToItemKey(d->SklPol->ScreenText(), ItemKeyType()),
              TextToItemKey("200", ItemKeyType()));
    // The look-up had taken the activation, so the cursor is put back into the item field; the
    // Enter then leaves it and runs the item check that fills Working and the name.
    d->SklPol->setFocus();
    QTest::keyClick(d->SklPol, Qt::Key_Return);
    EXPECT_EQ(d->Working.item.View(), TextToItemKey("200", ItemKeyType()));
    EXPECT_EQ(d->Nazev->ScreenText().substr(0, 8), "Sroub M6");
    d.reset();

    ASSERT_TRUE(OpenBarcodeFile());
    // The barcode table takes the item as key text, while the line holds the key in its internal
    // form, so the item goes through TextToItemKey and back through ItemKeyText. After the scan
    // Working must hold the item's key and not the 13 digits typed.
    ASSERT_TRUE(AddBarcode("8594001234568", ItemKeyText(TextToItemKey("100", ItemKeyType()))));
    auto e = Open(NewLine(60), true);
    Type(e->SklPol, "8594001234568");
    EXPECT_EQ(e->Working.item.View(), TextToItemKey("100", ItemKeyType()));
    EXPECT_EQ(e->Nazev->ScreenText().substr(0, 9), "Matice M6");
}

// An issue's item picked with F4 and Enter loads the card as typing its
// number does: its name and its stock price, so that the quantity passes.
TEST_F(LineDialogTest, AnIssuesItemPickedWithF4LoadsTheCardAsTypingDoes) {
    // Both rounds share the expectations below, so picking and typing are held to the same result:
    // the same item, name and price, and a quantity accepted without a message.
    for (bool pick : {false, true}) {
        auto d = Open(NewLine(82), true);
        // The cost centre of the issue comes first; Enter walks to the item.
        for (int i = 0; i < 10 && !d->SklPol->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(d->SklPol->hasFocus());
        if (pick) {
            bool picked = false;
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                QTest::keyClick(w->ListBox, Qt::Key_Down);
                QTest::keyClick(w->ListBox, Qt::Key_Return);
                picked = true;
            });
            QTest::keyClick(d->SklPol, Qt::Key_F4);
            ASSERT_TRUE(QTest::qWaitFor([&] { return picked; }, 5000));
            // No Enter is sent after the pick here, unlike in the test above. The expectations
            // therefore hold only if the pick itself has run the item check.
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        } else {
            Type(d->SklPol, "200");
        }
        EXPECT_EQ(d->Working.item.View(), TextToItemKey("200", ItemKeyType())) << pick;
        EXPECT_EQ(d->Nazev->ScreenText().substr(0, 8), "Sroub M6") << pick;
        // The field shows a padded number that may have a decimal comma, while atof stops at a
        // comma in the C locale, so the spaces are stripped and the comma becomes a point. The
        // expected 15 is 60 divided by 4, the average price of item 200.
        std::string price = StripChar('B', ' ', d->CenaJe->ScreenText());
        std::replace(price.begin(), price.end(), ',', '.');
        EXPECT_NEAR(std::atof(price.c_str()), 15.0, 1e-9) << pick << ": the card's price " << price;
        MessageBoxScript script;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        d->Mnoz->setFocus();
        Type(d->Mnoz, "2");
        // Two of the four pieces in stock can be issued, so each message box is a failure. A card
        // loaded without its price or balance would show up here.
        for (const auto& box : script.Boxes()) ADD_FAILURE() << pick << ": " << box.text;
    }
}

// The item check gives the line its accounts by the posting rules and shows
// them in fields 23 and 24, replacing what a new line copied from the line
// before; a line the rules do not post is refused with the rules' message.
TEST_F(LineDialogTest, TheItemCheckAssignsTheLinesAccountsOrRefusesALineNotPosted) {
    // The odd accounts stand for what a new line copies from the line before. Neither of them is
    // what the rules give for type 60, so finding one after the check would mean that it was not
    // replaced.
    DocumentRecord copied = NewLine(60);
    copied.accountMd1 = 999001;
    copied.accountDal1 = 999002;
    auto d = Open(copied, true);
    d->SklPol->setFocus();
    Type(d->SklPol, "200");
    // The unary plus turns the record's field into a plain value, since gtest takes its arguments
    // by reference and a field of a file record need not allow that.
    EXPECT_EQ(+d->Working.accountMd1, testing::RulesCounterAccount(60));
    EXPECT_EQ(+d->Working.accountDal1, testing::kRulesStockAccount);
    EXPECT_EQ(StripChar('B', ' ', d->Md1->ScreenText()),
              std::to_string(testing::RulesCounterAccount(60)));
    EXPECT_EQ(StripChar('B', ' ', d->Dal1->ScreenText()),
              std::to_string(testing::kRulesStockAccount));

    d.reset();
    // With its rules emptied, type 60 cannot be posted, so the same item that passed above is now
    // refused: the cursor stays, one box names the movement, and the account keeps the 0 it came
    // with.
    PostingBindings->Rules(60).clear();
    MessageBoxScript script;
    auto e = Open(NewLine(60), true);
    e->SklPol->setFocus();
    Type(e->SklPol, "200");
    EXPECT_TRUE(e->SklPol->hasFocus()) << "refused";
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Box texts are in the Windows code page, hence the _win literal; looking for a part of the
    // text leaves the rest of the message free to change.
    EXPECT_NE(script.Boxes()[0].text.find("nezná pohyb 60"_win.str()), std::string::npos)
        << script.Boxes()[0].text;
    EXPECT_EQ(+e->Working.accountMd1, 0);
}

// A new line starts from the previous one; a new item number must not carry
// the previous item's name onto the new card.
TEST_F(LineDialogTest, ANewItemStartsWithoutThePreviousLinesName) {
    DocumentRecord line = NewLine(10);
    line.item = TextToItemKey("100", ItemKeyType());
    line.name = "Matice M6";
    auto d = Open(line, true);
    EXPECT_EQ(d->Nazev->ScreenText().substr(0, 9), "Matice M6")
        << "the previous line's values stand at first";
    d->SklPol->selectAll();
    // Item 300 has no card, so nothing could overwrite the name left by item 100; the item check
    // itself has to empty it.
    Type(d->SklPol, "300");
    EXPECT_EQ(StripChar('R', ' ', d->Nazev->ScreenText()), "");
    // The field and Working are checked separately, because the user sees the one and the line is
    // posted from the other. A name left in Working would reach the new card although the field
    // looks empty.
    EXPECT_TRUE(d->Working.name.View().empty());
}

// Two computations with different bases. In the price field 121 with VAT at 21 % gives 100 without
// it. On OK a total of 1000 without VAT for 3 pieces gives 333.33, rounded to two places, and the
// amount is worked out again as 3 x 333.33 = 999.99, not the 1000 that was typed.
TEST_F(LineDialogTest, F4InTheUnitPriceTakesAPriceWithVatAndF4OnOkATotal) {
    auto d = Open(NewLine(10), true);
    TypeNewItem(d.get(), "300", "Podlozka");
    ASSERT_TRUE(d->CenaJe->hasFocus());
    // Registered before F4, since the computation is a modal dialog and the key press returns only
    // when it is closed; the price can therefore be checked right after it.
    testing::OnNextModalOf<TEdiCenaComp>([](TEdiCenaComp* c) {
        testing::TypeScreenText(c->Cena, "121");
        QTest::keyClick(c->Cena, Qt::Key_Return);
        QTest::mouseClick(c->OKButton, Qt::LeftButton);
    });
    QTest::keyClick(d->CenaJe, Qt::Key_F4);
    EXPECT_DOUBLE_EQ(d->Working.unitPrice.ToDouble(), 100.0);
    Reactivate(d.get(), d->CenaJe);
    Type(d->CenaJe, "100");
    Type(d->Mnoz, "3");
    // The Enter in the quantity has to end on OK, because F4 computes from a total only while OK
    // has the focus; in the price field the same key takes a price with VAT.
    ASSERT_TRUE(d->OKButton->hasFocus());
    testing::OnNextModalOf<TEdiCenaComp>([](TEdiCenaComp* c) {
        testing::TypeScreenText(c->Cena, "1000");
        QTest::keyClick(c->Cena, Qt::Key_Return);
        QTest::mouseClick(c->OKButton, Qt::LeftButton);  // "bez DPH" is preset
    });
    QTest::keyClick(d->OKButton, Qt::Key_F4);
    Reactivate(d.get(), d->OKButton);
    EXPECT_NEAR(d->Working.unitPrice.ToDouble(), 333.33, 1e-6);
    EXPECT_NEAR(d->Working.amount.ToDouble(), 999.99, 1e-6);
}

// The <F4> labels do what F4 does where they stand; "Doklad zapsán:" shows a
// stamped line's entry time (not at site 206).
TEST_F(LineDialogTest, TheF4LabelsComputeThePricesAndAStampedLineShowsWhenItWasWritten) {
    auto d = Open(NewLine(10), true);
    TypeNewItem(d.get(), "300", "Podlozka");
    EXPECT_EQ(
        d->F4L->toolTip(),
        QString::fromUtf8("  &F4 Lze zadat cenu vč. DPH a program ji přepočítá na cenu bez DPH"));
    EXPECT_EQ(d->F4CelkL->toolTip(),
              QString::fromUtf8("  &F4 Lze zadat celkovou cenu a program dopočítá cenu/jedn."));
    EXPECT_TRUE(d->F5L->isVisible());
    // Each click opens the modal computation, so the handler is registered first, and afterwards
    // the cursor goes back to the unit price, where the next Type expects it. The labels act
    // without having the focus.
    const auto click = [&d](TLabelButton* button, const char* typed) {
        testing::OnNextModalOf<TEdiCenaComp>([typed](TEdiCenaComp* c) {
            testing::TypeScreenText(c->Cena, typed);
            QTest::keyClick(c->Cena, Qt::Key_Return);
            QTest::mouseClick(c->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        Reactivate(d.get(), d->CenaJe);
    };
    click(d->F4L, "121");  // with VAT
    EXPECT_NEAR(d->Working.unitPrice.ToDouble(), 100.0, 1e-6);
    Type(d->CenaJe, "100");
    Type(d->Mnoz, "4");
    // The quantity must be entered by now, since the total is divided by it: 1000 for 4 pieces
    // gives a unit price of 250.
    click(d->F4CelkL, "1000");  // the total of 4
    EXPECT_NEAR(d->Working.unitPrice.ToDouble(), 250.0, 1e-6);
    EXPECT_TRUE(d->DatumCasLbl->text().isEmpty());
    // 15.03.2026 10:30:00 as a DOS stamp.
    DocumentRecord stamped = NewLine(10);
    // The upper 16 bits hold the date: years since 1980 from bit 9 up, the month from bit 5 and
    // the day below. For 15.03.2026 that is 46 x 512 + 3 x 32 + 15 = 23663. The lower 16 bits hold
    // the time, 10 x 2048 + 30 x 32 = 21440, with the seconds in the lowest five bits, here zero.
    // The stamp travels in accountDal2.
    stamped.accountDal2 = static_cast<std::int32_t>((((2026u - 1980u) << 9 | 3u << 5 | 15u) << 16) |
                                                    (10u << 11 | 30u << 5));
    EXPECT_EQ(Open(stamped, false)->DatumCasLbl->text(),
              QString::fromUtf8("Doklad zapsán: 15.03.2026 10:30:00"));
    SiteCode = "206";
    EXPECT_TRUE(Open(stamped, false)->DatumCasLbl->text().isEmpty());
}

TEST_F(LineDialogTest, ASaleHidesTheStockPriceUntilAskedAndShowsThePriceWithVat) {
    DocumentRecord receipt = CardLine(1, 10, "500", 1, 10, "Lak");
    // The card takes its VAT class from this receipt, and class 5 is the basic rate, so the sale
    // price of 100 typed below has to show as 121.00.
    receipt.vatRateCode = 5;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(receipt, n));
    auto d = Open(NewLine(61), true);  // characteristic 4: an issued invoice
    // A hidden field and a disabled one are different states: hidden shows nothing, disabled shows
    // the price but takes no input. The button switches between these two, so the stock price of a
    // sale does not become editable.
    EXPECT_EQ(d->CenaJe->StatusItem(), kItemHidden);
    ASSERT_NE(d->ZobrazCenu, nullptr);
    QTest::mouseClick(d->ZobrazCenu, Qt::LeftButton);
    EXPECT_TRUE(d->StockPriceShown);
    EXPECT_EQ(d->CenaJe->StatusItem(), kItemDisabled) << "shown, read-only";
    QTest::mouseClick(d->ZobrazCenu, Qt::LeftButton);
    EXPECT_EQ(d->CenaJe->StatusItem(), kItemHidden);
    Type(d->SklPol, "500");  // a card at the basic rate
    Type(d->CenaPro, "100");
    EXPECT_EQ(d->NoteCenaDPH->text(), QStringLiteral("121.00"));
}

TEST_F(LineDialogTest, LockedLinesOpenReadOnlyWithTheReason) {
    std::int32_t recno = -1;
    DocumentRecord stored = CardLine(3, 50, "100", 2, 200);
    ASSERT_TRUE(Post(stored, recno));
    // The stored record is read back, so the dialog gets the line as it stands in the file, with
    // whatever posting wrote into it.
    DocumentFile->ReadRecordInto(recno, stored);
    struct Case {
        std::int16_t flags;
        int security;
        std::string status;
        bool lockInvoices = false;
    };
    const Case cases[] = {
        {static_cast<std::int16_t>(kDocTransferred), 0,
         " \x02" + std::string(" zúčtováno do tržeb "_kam)},
        {static_cast<std::int16_t>(kDocCancelled), 0,
         " \x05" + std::string(" zrusená položka "_kam)},
        {0, 1, ""},  // a restricted user only views an existing line
        // Blocked: by the invoice lock where invoices are locked, else by the transfer.
        {static_cast<std::int16_t>(kDocInvoiceBlocked), 0,
         " \x06" + std::string(" převedeno modemem "_kam)},
        {static_cast<std::int16_t>(kDocInvoiceBlocked), 0, " \x06" + std::string(" blokováno "_kam),
         true},
    };
    for (const Case& c : cases) {
        DocumentRecord line = stored;
        // The case's flag is added to the flags of the posted line, as replacing them would also
        // drop what posting had set. The third case adds none and is locked by the security level
        // alone.
        line.flags = static_cast<std::int16_t>(line.flags | c.flags);
        SecurityLevel = c.security;
        GlobalSettings.lockInvoices = c.lockInvoices;
        auto d = Open(line, false, recno);
        EXPECT_TRUE(d->Locked()) << c.flags;
        EXPECT_FALSE(d->Mnoz->isEnabled());
        EXPECT_EQ(d->LineStatusText, c.status);
    }
    // SetUp and TearDown of this class leave both globals alone, so they go back to their open
    // values here; a later test would otherwise find its lines locked.
    SecurityLevel = 0;
    GlobalSettings.lockInvoices = false;
}

TEST_F(LineDialogTest, ShiftF9ReopensASlipPrintedLineOnlyInTheReservedMode) {
    std::int32_t recno = -1;
    DocumentRecord line = CardLine(3, 61, "100", 2, 200);
    line.salePrice = 150.0L;
    ASSERT_TRUE(Post(line, recno));
    DocumentFile->ReadRecordInto(recno, line);
    // Only the copy in memory is marked as printed. Both rounds open this same copy, so the
    // reserved mode is the one difference between them.
    line.flags = static_cast<std::int16_t>(line.flags | kDocSlipPrinted);
    for (const bool reserved : {false, true}) {
        ReservedMode = reserved;
        auto d = Open(line, false, recno);
        EXPECT_FALSE(d->Mnoz->isEnabled());
        // The line's fields are disabled, and Qt gives a disabled widget no keyboard focus, so the
        // shortcut is sent through the OK button.
        d->OKButton->setFocus();
        QTest::keyClick(d->OKButton, Qt::Key_F9, Qt::ShiftModifier);
        // Both fields follow the mode: outside it Shift+F9 leaves them disabled, inside it the
        // quantity and the sale price can be edited again.
        EXPECT_EQ(d->Mnoz->isEnabled(), reserved);
        EXPECT_EQ(d->CenaPro->isEnabled(), reserved);
    }
    ReservedMode = false;
}

// The oil and packaging mode: an item key must begin with a region and a
// district of TARMEK.INI, whatever else is right about the item.
TEST_F(LineDialogTest, InTheOilModeTheItemKeyBeginsWithARegionAndADistrict) {
    // Region and district are prefixes of the key's text form: the first two characters name the
    // region and the first five the district, so a district code starts with its region. The
    // sections are built from item 100's own key, which keeps the test valid for whatever key type
    // is set.
    const std::string key = ItemKeyText(TextToItemKey("100", ItemKeyType()));
    const std::string region = "[Kraj]\r\n" + key.substr(0, 2) + "=Kraj\r\n";
    const std::string district = "[Okres]\r\n" + key.substr(0, 5) + "=Okres\r\n";
    struct Case {
        const char* name;
        std::string ini;  // empty: no file
        std::string box;  // empty: accepted
    } cases[] = {{"both", region + district, ""},
                 {"no region", district, "Špatný kód kraje"_win},
                 {"no district", region, "Špatný kód okresu"_win},
                 {"no file", "", "Špatný kód kraje"_win}};
    ItemKeyConfig.tarmekMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case is removed first, since the last case needs it to be
        // absent. That case expects the region's message and a single box: the region is looked up
        // before the district, and its failure ends the check.
        std::filesystem::remove(HostPath(TarmekIniFileName()));
        if (!c.ini.empty()) testing::WriteFileBytes(HostPath(TarmekIniFileName()), c.ini);
        MessageBoxScript script;
        auto d = Open(NewLine(10), true);
        Type(d->SklPol, "100");
        if (c.box.empty()) {
            EXPECT_TRUE(script.Boxes().empty());
            EXPECT_FALSE(d->SklPol->hasFocus());
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].text, c.box);
            EXPECT_TRUE(d->SklPol->hasFocus());
        }
    }
}

// Site 466 traces the state of field 3 through SetData of a transfer.
TEST_F(LineDialogTest, AtSite466ATransferTracesSetDataInItsOwnWindow) {
    SiteCode = "466";
    // The windowless case is tried first at the same site with type 10, so the trace needs both
    // conditions, the site and the transfer.
    EXPECT_EQ(Open(NewLine(10), true)->SetDataTrace, nullptr) << "only type 80";
    auto d = Open(NewLine(80), true);
    ASSERT_NE(d->SetDataTrace, nullptr);
    EXPECT_EQ(d->SetDataTrace->windowTitle(), QString::fromUtf8("Průběh SetData"));
    EXPECT_TRUE(d->SetDataTrace->isVisible());
    EXPECT_FALSE(d->SetDataTrace->isModal());
    const QStringList names = {QStringLiteral("Normal"), QStringLiteral("Disabled"),
                               QStringLiteral("Hide"), QStringLiteral("Note"),
                               QStringLiteral("Erase")};
    for (int i = 1; i <= 17; ++i) {
        auto* label = d->SetDataTrace->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
        ASSERT_NE(label, nullptr) << i;
        // Four of the seventeen labels are filled, and from the second one on the number shown
        // runs one ahead of the label: Label14 shows 15, Label15 shows 16 and Label16 shows 17.
        // The others must stay empty.
        const int number = i == 1 ? 1 : i == 14 ? 15 : i == 15 ? 16 : i == 16 ? 17 : 0;
        if (number == 0) {
            EXPECT_TRUE(label->text().isEmpty()) << i;
            continue;
        }
        // The number is padded to two places and followed by a bracket and a space, as in " 1)
        // Normal". The prefix is thus four characters long, and mid(4) below leaves just the name
        // of the state.
        const QString prefix = QStringLiteral("%1) ").arg(number, 2);
        EXPECT_TRUE(label->text().startsWith(prefix)) << label->text().toStdString();
        EXPECT_TRUE(names.contains(label->text().mid(4))) << label->text().toStdString();
    }
    SiteCode = "";
    EXPECT_EQ(Open(NewLine(80), true)->SetDataTrace, nullptr) << "only site 466";
}

TEST_F(LineDialogTest, AtSite534TheNotesAndFieldChecksAreTracedWhileTheTraceFileExists) {
    const std::string program = ProgramDirectory;
    // The program directory is set before the trace file's name is asked for, and the old value is
    // put back once the traces are written.
    ProgramDirectory = "C:\\KAVLEN\\";
    std::filesystem::create_directories(HostPath("C:\\KAVLEN"));
    const std::string trace = HostPath(Protocol51FileName());
    // The lambda frees its dialog on return, so what a run traces is complete in the file before
    // the test reads it.
    const auto enterItem = [this] {
        auto d = Open(NewLine(10), true);
        Type(d->SklPol, "100");
    };
    SiteCode = "534";
    enterItem();
    EXPECT_FALSE(std::filesystem::exists(trace)) << "no file: nothing traced";
    // The existence of the file is the switch, so the test creates it itself. Its first line is
    // checked at the end to show that the dialog adds to the file and does not start it anew.
    std::ofstream(trace, std::ios::binary) << "Trasovani DP 10 doklad 7\r\n";
    enterItem();
    const std::string text = testing::ReadFileBytes(trace);
    SiteCode = "";
    enterItem();
    // The file still exists here, so an unchanged text shows that the site is a condition of its
    // own.
    EXPECT_EQ(testing::ReadFileBytes(trace), text) << "other sites trace nothing";
    ProgramDirectory = program;
    for (const char* line :
         {"ValidEdit 1 ( 1)\r\n", "ValidEdit 2 ( 1)\r\n", "ValidCheck 1 ( 1)\r\n",
          "ValidCheck 2 ( 1)\r\n", "ValidCheck 3 ( 1)\r\n", "NoteZust_MakeUpd 1\r\n",
          "NoteZust_MakeUpd 2\r\n", "NoteKC_MakeUpd 1\r\nNoteKC_MakeUpd 2\r\n"}) {
        std::size_t n = 0;
        // Counts the occurrences by searching on from one character past the last hit. One is
        // enough, since how often the notes are redrawn is not what the test fixes.
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1))
            ++n;
        EXPECT_GE(n, 1u) << line << text;
    }
    // rfind with position 0 can match only at the very start of the text, so this asks whether the
    // trace still begins with the line the test wrote.
    EXPECT_EQ(text.rfind("Trasovani DP 10 doklad 7\r\n", 0), 0u);
}

// Posts directly, without the dialog. The first product's material has no card, so there is
// nothing to consume: the number returned is 0 and only the registered document is added. The
// second product uses 2 of item 100 and 1 of item 200, and a document is made for them, the second
// one counted.
TEST_F(LineDialogTest, AConsumptionDocumentTakesTheMaterialsWithAnAmountOrIsNotMade) {
    const int documents = DocumentFile->DocumentCount();
    MessageBoxScript script;
    // A material without a price and one that is not there: nothing to consume.
    std::vector<RecipeMaterial> none = {
        {testing::kCardWarehouse, TextToItemKey("999", ItemKeyType()), 1}};
    // The document is registered before its first line is posted and released after its last, so
    // both products belong to document 4.
    ASSERT_TRUE(DocumentFile->RegisterDocument(4, testing::kCardWarehouse, 0));
    DocumentRecord line = CardLine(4, 10, "900", 1, 500, "Vyrobek");
    line.ordinal = 1;
    std::int32_t produced = -1, consumption = -1;
    ASSERT_TRUE(PostProducedLine(*CardFile, line, produced, -1, none, consumption));
    EXPECT_EQ(consumption, 0);
    EXPECT_EQ(DocumentFile->DocumentCount(), documents + 1) << "no empty document is made";

    const std::vector<RecipeMaterial> materials = {
        {testing::kCardWarehouse, TextToItemKey("100", ItemKeyType()), 2},
        {testing::kCardWarehouse, TextToItemKey("200", ItemKeyType()), 1}};
    DocumentRecord second = CardLine(4, 10, "900", 1, 500, "Vyrobek");
    second.ordinal = 2;
    ASSERT_TRUE(PostProducedLine(*CardFile, second, produced, produced, materials, consumption));
    DocumentFile->ReleaseDocument(4);
    ASSERT_GT(consumption, 0);
    EXPECT_EQ(DocumentFile->DocumentCount(), documents + 2);
    DocumentRecord back{};
    DocumentFile->ReadRecordInto(produced, back);
    // The number of the consumption document is kept in the product line's inventoryNumber, and it
    // must stand both in the stored record and in the caller's copy.
    EXPECT_EQ(+back.inventoryNumber, consumption);
    EXPECT_EQ(+second.inventoryNumber, consumption);
    // The balances show each posting happening once: 10 - 2 = 8 and 4 - 1 = 3 for the materials,
    // and 1 + 1 = 2 for the product made in two lines.
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 8);
    EXPECT_DOUBLE_EQ(Card("200").balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(Card("900").balanceQuantity.ToDouble(), 2);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, IntrastatEvidenceEditsTheCountryInTheCentrePartOfOffset34) {
    GlobalSettings.intrastatRecords = true;
    std::int32_t recno = -1;
    DocumentRecord line = CardLine(3, 10, "100", 1, 100);
    // The country takes the place of the centre, the last three digits: 5203 is plant 5 and
    // country 203. Entering 11 must change those digits alone, which gives 5 x 1000 + 11 = 5011.
    line.costPlant = 5203;
    ASSERT_TRUE(Post(line, recno));
    DocumentFile->ReadRecordInto(recno, line);
    auto d = Open(line, false, recno);
    ASSERT_NE(d->Stat, nullptr);
    // The field hands its value over as two bytes, the lower one first, so they are put together
    // by hand here and written in the same order below.
    std::uint8_t country[2] = {};
    d->Stat->GetData(country);
    EXPECT_EQ(country[0] | country[1] << 8, 203);
    const std::uint8_t eleven[2] = {11, 0};
    d->Stat->SetData(eleven);
    DocumentRecord out{};
    d->GetData(&out, sizeof out);
    EXPECT_EQ(+out.costPlant, 5011);
    GlobalSettings.intrastatRecords = false;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, ASupplierInTheShelfFieldBecomesTheItemsSupplier) {
    UsePartnerFile();
    partner_test::AppendPartner(12, "Dodavatel");
    // The partner is appended before the register is opened, and the dialog is opened after that,
    // as it looks the supplier's number up there.
    OpenPartnerRegister();
    // In this mode field 12 takes a partner's number instead of a shelf, so 99, which the register
    // does not hold, is refused and 12 is accepted. The refusal leaves the cursor in the field,
    // which is why the next Type needs no new focus.
    ParamValues.shelfMode = 3;
    {
        auto d = Open(NewLine(10), true);
        ASSERT_NE(d->Regal, nullptr);
        EXPECT_NE(d->Regal->LookupColl(), nullptr) << "F4 offers the partners";
        TypeNewItem(d.get(), "700", "Barva");
        MessageBoxScript script;
        Type(d->Regal, "99");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, std::string("Odběratel neexistuje"_win));
        Type(d->Regal, "12");
        Type(d->CenaJe, "10");
        Type(d->Mnoz, "2");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->Posted);
    }
    // The supplier of the item is looked for after OK has posted the line. The dialog is gone by
    // then, so it no longer uses the register closed below.
    const std::vector<std::string> items = SupplierItems(12, testing::kCardWarehouse);
    ASSERT_EQ(items.size(), 1u);
    // Each entry carries nine other characters before the part compared, so the item number is cut
    // out from position 9.
    EXPECT_EQ(items[0].substr(9, 3), "700");
    ParamValues.shelfMode = 1;
    ClosePartnerRegister();
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, TypeNinetyEightDefinesTheCardsSecondUnit) {
    // Each pair is a movement type and its characteristic. Type 98 has to be in the list, because
    // the line opened below is of that type.
    testing::UseMovementTypes({{10, 1}, {98, 0}});
    auto d = Open(NewLine(98), true);
    ASSERT_NE(d->MJ2, nullptr);
    Type(d->SklPol, "100");
    Type(d->MJ2, "3");
    EXPECT_NE(d->NoteMJ->text().indexOf(QStringLiteral(" (3)")), -1)
        << d->NoteMJ->text().toStdString();
    MessageBoxScript script;
    // For type 98 the quantity field holds the coefficient between the two units. Zero is refused
    // once a second unit has been chosen, and the cursor stays for the 12 typed next.
    Type(d->Mnoz, "0");  // a second unit wants its coefficient
    ASSERT_EQ(script.Boxes().size(), 1u);
    Type(d->Mnoz, "12");
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Posted);
    const StockCardRecord card = Card("100");
    EXPECT_EQ(+card.secondUnit, 3);
    EXPECT_DOUBLE_EQ(card.coefficient.ToDouble(), 12);
    EXPECT_EQ(+card.unit, 1) << "the card keeps its own unit";
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, WithCategoriesFieldSixteenHoldsTheCategoryOfOffset44) {
    BusinessConfig.categoriesOn = true;
    std::int32_t recno = -1;
    DocumentRecord line = CardLine(3, 10, "100", 1, 100);
    // The category is kept in the millions of this field: 3000000 is category 3, and category 4
    // entered on the new card below is written as 4000000.
    line.plotOrCategory = 3000000;
    ASSERT_TRUE(Post(line, recno));
    DocumentFile->ReadRecordInto(recno, line);
    {
        auto d = Open(line, false, recno);
        ASSERT_NE(d->Kategorie, nullptr);
        std::uint8_t category = 0;
        d->Kategorie->GetData(&category);
        EXPECT_EQ(category, 3);
        EXPECT_FALSE(d->Kategorie->isEnabled()) << "an existing card keeps its category";
        // GetData is called on a line nobody has edited, so the disabled category field must give
        // back the very value it was loaded with.
        DocumentRecord out{};
        d->GetData(&out, sizeof out);
        EXPECT_EQ(+out.plotOrCategory, 3000000);
    }
    auto d = Open(NewLine(10), true);
    TypeNewItem(d.get(), "600", "Nove");  // a new card: its category is entered
    Type(d->CenaJe, "10");
    Type(d->Kategorie, "4");
    DocumentRecord out{};
    d->GetData(&out, sizeof out);
    EXPECT_EQ(+out.plotOrCategory, 4000000);
    BusinessConfig.categoriesOn = false;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The sale price of an issued invoice against the item's price list: the
// promotion price on entry, a single level proposed, the levels enforced with
// option 0x20000, and the warnings of a sale at or below the stock price.
class SalePriceTest : public LineDialogTest {
protected:
    // The base opens the card and price files first. With a single price level the dialog proposes
    // that level without asking; tests of the choice between levels raise the number themselves.
    void SetUp() override {
        LineDialogTest::SetUp();
        ASSERT_NE(PriceListFile, nullptr);
        Ks3ParConfig.salesPriceLevels = 1;
    }
    void TearDown() override {
        Ks3ParConfig.salesPriceLevels = 0;
        SetProgramOption(0x20000, 0);
        LineDialogTest::TearDown();
    }
    // Writes item 100 into the price list with level A as given and a price of 88 at index 3. With
    // promotion 2 the dialog proposes the 88, with 0 it proposes level A. InsertOrUpdate replaces
    // the record of the same key, so a test may call this again to end the promotion.
    static void PriceItem100(double levelA, std::uint8_t promotion) {
        PriceListRecord r{};
        r.key.Assign(TextToItemKey("100", ItemKeyType()), true);
        r.prices[0] = static_cast<long double>(levelA);
        r.prices[3] = 88.0L;
        r.promotion = promotion;
        r.promotionStart = 0;
        r.promotionEnd = 60000;
        PriceListFile->InsertOrUpdate(&r);
    }
    // Reads the number the field holds rather than its text, so padding and the decimal sign play
    // no part in the comparison.
    static double SalePrice(TPoriVetaB& d) {
        Real48 v;
        d.CenaPro->GetData(reinterpret_cast<std::uint8_t*>(&v));
        return v.ToDouble();
    }
};

TEST_F(SalePriceTest, APromotionOrTheOnlyLevelIsProposedAndThePromotionKeepsItsFlag) {
    PriceItem100(150, 2);
    {
        auto d = Open(NewLine(61), true);
        Type(d->SklPol, "100");  // the price list holds the item: the field starts empty
        ASSERT_TRUE(d->CenaPro->hasFocus());
        EXPECT_DOUBLE_EQ(SalePrice(*d), 88.0) << "the promotion price";
        Type(d->CenaPro, "88");
        Type(d->Mnoz, "1");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        ASSERT_TRUE(d->Posted);
        // The flag is looked at after posting, since it has to survive the checks that OK runs
        // again and not just the moment when the price was proposed.
        EXPECT_NE(d->Working.flags & kDocPromotionPrice, 0);
    }
    PriceItem100(150, 0);
    auto d = Open(NewLine(61), true);
    Type(d->SklPol, "100");
    EXPECT_DOUBLE_EQ(SalePrice(*d), 150.0) << "the single level";
    ASSERT_NE(d->CenaPro->LookupColl(), nullptr);
    EXPECT_EQ(d->CenaPro->LookupColl()->Count(), 1);
    Type(d->CenaPro, "150");
    Type(d->Mnoz, "1");
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Posted);
    EXPECT_EQ(d->Working.flags & kDocPromotionPrice, 0);
}

TEST_F(SalePriceTest, PricesOffTheListAreRefusedOnlyWithTheOptionAndLowPricesWarn) {
    PriceItem100(150, 0);
    struct Case {
        bool option;
        const char* price;
        bool accepted;
        std::string message;
    };
    // Item 100 has an average price of 100 and a listed price of 150. With the option 140 is
    // refused because it is not in the list. Without it 100 equals the stock price and 90 lies
    // below it: each gives its own warning and is accepted.
    const Case cases[] = {
        {true, "140", false, ""},
        {true, "150", true, ""},
        {false, "100", true, "Prodej v pořizovací ceně !"_kam},  // average price 100
        {false, "90", true, "Prodej se ztrátou !"_kam},
    };
    for (const Case& c : cases) {
        SetProgramOption(0x20000, c.option ? 1 : 0);
        auto d = Open(NewLine(61), true);
        Type(d->SklPol, "100");
        MessageBoxScript script;
        Type(d->CenaPro, c.price);
        // The cursor tells whether the price was accepted: on success it moves on to the quantity,
        // on a refusal it stays. The refusal is a message box, while the two warnings are
        // collected in the dialog's Messages in the file code page.
        EXPECT_EQ(d->Mnoz->hasFocus(), c.accepted) << c.price;
        if (!c.accepted) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].text, std::string("Cena není v ceníku"_win));
        }
        if (c.message.empty())
            EXPECT_TRUE(d->Messages.empty()) << c.price;
        else
            EXPECT_EQ(d->Messages, std::vector<std::string>{c.message});
    }
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, IntrastatEvidenceAsksTheStatisticsOfAnItemNotYetInThePriceListExtension) {
    const std::string known = ItemKeyText(TextToItemKey("200", ItemKeyType()));
    GlobalSettings.intrastatRecords = true;
    // Both items' key prefixes go into the setting, so the group cannot be what tells them apart.
    // Item 200 is not asked about only because the extension already holds its record.
    BusinessConfig.intrastatGroups =
        ItemKeyText(TextToItemKey("100", ItemKeyType())).substr(0, 2) + ":" + known.substr(0, 2);
    OpenPriceListExt(CurrentWarehouse);
    ASSERT_NE(PriceListExt, nullptr);
    PriceListExtRecord stored{};
    stored.key.Assign(known);
    stored.goodsCode.Assign("84831095");
    PriceListExt->Write(stored, false);
    std::int32_t recno = -1;
    DocumentRecord existing = CardLine(3, 60, "100", 1, 100);
    ASSERT_TRUE(Post(existing, recno));
    DocumentFile->ReadRecordInto(recno, existing);
    struct Case {
        const char* item;
        bool isNew;
        int asked;
    };
    const Case cases[] = {{"100", true, 1}, {"200", true, 0}, {"100", false, 0}};
    for (const Case& c : cases) {
        int asked = 0;
        // The question is modal and blocks the call that raised it, so a timer answers it from
        // within the question's own event loop. The cast leaves other modal windows alone, and
        // done(0) closes the dialog as rejected.
        QTimer watch;  // answers the question with Esc
        QObject::connect(&watch, &QTimer::timeout, [&asked] {
            if (auto* modal = dynamic_cast<TEditCenik_*>(QApplication::activeModalWidget())) {
                ++asked;
                static_cast<QDialog*>(modal)->done(0);
            }
        });
        watch.start(5);
        // The third case opens a stored line whose item is not in the extension either, so the
        // zero expected there comes from the line not being new.
        auto d = Open(c.isNew ? NewLine(60) : existing, c.isNew, c.isNew ? -1 : recno);
        if (c.isNew)
            Type(d->SklPol, c.item);
        else
            d->ValidCheck(d->FieldNumber(d->SklPol));
        QApplication::processEvents();
        EXPECT_EQ(asked, c.asked) << c.item << " new " << c.isNew;
        // Turning the question down does not refuse the item: the line keeps it in all three
        // cases.
        EXPECT_EQ(std::string(d->Working.item.View()), TextToItemKey(c.item, ItemKeyType()));
    }
    ClosePriceListExt();
    GlobalSettings.intrastatRecords = false;
    BusinessConfig.intrastatGroups.clear();
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, ASaleInTheCardsSecondUnitTakesItsCoefficientOffTheBalance) {
    testing::UseMovementTypes({{1, 0}, {10, 1}, {61, 4}, {98, 0}});
    // On a line of type 98 the quantity is the coefficient and the unit is the second one, so this
    // posting changes the card's units and leaves its 10 pieces alone.
    DocumentRecord define = CardLine(2, 98, "100", 5, 0);  // cartons (3) of 5
    define.unit = 3;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(define, n));
    {
        auto d = Open(NewLine(61), true);
        ASSERT_NE(d->MJ2Prodej, nullptr);
        // Item 200 has no second unit, so its field 16 is hidden although the dialog was built
        // with one; what the field shows is decided by the item check.
        Type(d->SklPol, "200");  // no second unit: no field 16
        EXPECT_EQ(d->MJ2Prodej->StatusItem(), kItemHidden);
    }
    auto d = Open(NewLine(61), true);
    Type(d->SklPol, "100");
    EXPECT_TRUE(d->MJ2Prodej->isEnabled());
    std::uint8_t unit = 0;
    d->MJ2Prodej->GetData(&unit);
    EXPECT_EQ(unit, 1) << "a new line starts in the card's unit";
    Type(d->CenaPro, "150");
    Type(d->MJ2Prodej, "3");
    // Two cartons of 5 make 10 pieces, which the note beside the quantity shows before posting.
    // That is the whole balance of item 100, so the sale takes the card to exactly 0.
    Type(d->Mnoz, "2");
    EXPECT_NE(d->NoteMnozDleMJ->text().indexOf(QStringLiteral("10.00")), -1)
        << d->NoteMnozDleMJ->text().toStdString();
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Posted);
    EXPECT_EQ(+d->Working.unit, 3);
    EXPECT_EQ(+d->Working.plotOrCategory, 1000500);
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 0) << "10 pieces less";
    // Opened again, the line shows the card's unit in field 10 and cartons in 16.
    const std::int32_t recno = d->RecordPosition;
    DocumentRecord stored{};
    DocumentFile->ReadRecordInto(recno, stored);
    d.reset();
    auto e = Open(stored, false, recno);
    e->MJ->GetData(&unit);
    EXPECT_EQ(unit, 1);
    e->MJ2Prodej->GetData(&unit);
    EXPECT_EQ(unit, 3);
    EXPECT_FALSE(e->MJ2Prodej->isEnabled()) << "a line kept in the second unit keeps it";
}

TEST_F(LineDialogTest, AReceivedInvoiceDefinesTheSecondUnitOfANewCardWithItsCoefficient) {
    GlobalSettings.twoUnitsOnReceipts = true;
    // The names are copied as a whole and put back at the end, since the test gives two units
    // names of its own.
    const auto units = UnitNames;
    UnitNames[1] = "ks";
    UnitNames[3] = "karton";
    auto d = Open(NewLine(10), true);
    ASSERT_NE(d->MJ2_10, nullptr);
    ASSERT_NE(d->Sleva, nullptr);
    TypeNewItem(d.get(), "700", "Pivo");
    Type(d->CenaJe, "10");
    EXPECT_TRUE(d->MJ2_10->isEnabled());
    Type(d->MJ2_10, "3");
    EXPECT_TRUE(d->Sleva->isVisible());
    MessageBoxScript script;
    // In this mode field 18 holds the coefficient instead of a discount. Zero is refused silently,
    // with the cursor staying and no box, so the test looks at the focus and at the empty script.
    Type(d->Sleva, "0");
    EXPECT_TRUE(d->Sleva->hasFocus()) << "a coefficient must be above zero";
    EXPECT_TRUE(script.Boxes().empty());
    Type(d->Sleva, "6");
    // Quantity and price refer to different units: 2 cartons of 6 bring 12 pieces onto the card,
    // and the price of 10 applies to a piece, so the value is 12 x 10 = 120.
    Type(d->Mnoz, "2");
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Posted);
    const StockCardRecord card = Card("700");
    EXPECT_EQ(+card.unit, 1);
    EXPECT_EQ(+card.secondUnit, 3);
    EXPECT_DOUBLE_EQ(card.coefficient.ToDouble(), 6);
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 12);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 120);
    d.reset();
    // The next line of that item shows the card's units and no coefficient.
    auto e = Open(NewLine(10), true);
    Type(e->SklPol, "700");
    EXPECT_TRUE(e->MJ2_10->isEnabled());
    EXPECT_FALSE(e->Sleva->isVisible());
    e.reset();
    // Field 17 left at the card's own unit defines no second unit.
    auto f = Open(NewLine(10), true);
    TypeNewItem(f.get(), "701", "Limonada");
    Type(f->CenaJe, "10");
    // Unit 1 is the card's own, so the coefficient of 1 has nothing to convert: the card keeps 0
    // as its second unit, and the quantity of 2 arrives as 2.
    Type(f->MJ2_10, "1");
    Type(f->Sleva, "1");
    Type(f->Mnoz, "2");
    QTest::mouseClick(f->OKButton, Qt::LeftButton);
    ASSERT_TRUE(f->Posted);
    EXPECT_EQ(+Card("701").secondUnit, 0);
    EXPECT_DOUBLE_EQ(Card("701").balanceQuantity.ToDouble(), 2);
    GlobalSettings.twoUnitsOnReceipts = false;
    UnitNames = units;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, AtSite238TheBatchOfANewItemBecomesItsDetailText) {
    // The site is set before the dialog is built, since the batch field exists only there. In the
    // tab order it comes after the VAT class and before the unit price, the order in which the
    // test types.
    SiteCode = "238";
    {
        auto d = Open(NewLine(10), true);
        ASSERT_NE(d->Sarze, nullptr);
        TypeNewItem(d.get(), "800", "Barva");
        Type(d->Sarze, "B-2612");
        Type(d->CenaJe, "10");
        Type(d->Mnoz, "3");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        ASSERT_TRUE(d->Posted);
        // The batch is read back from the item's detail text and not from the line, as it belongs
        // to the item. A later line of the same item can therefore show it without letting it be
        // changed.
        EXPECT_EQ(ItemSpecText(TextToItemKey("800", ItemKeyType())), "B-2612");
    }
    auto d = Open(NewLine(10), true);
    Type(d->SklPol, "800");  // the card exists: its batch is shown, fixed
    EXPECT_EQ(d->Sarze->ScreenText(), "B-2612");
    EXPECT_FALSE(d->Sarze->isEnabled());
    d.reset();
    SiteCode = "";
    EXPECT_EQ(Open(NewLine(10), true)->Sarze, nullptr);
}

TEST_F(LineDialogTest, APackagingItemOfAPartnerTakesThePartnerTypeAndAWriteOffTheCoefficient) {
    testing::UseMovementTypes({{1, 0}, {10, 1}, {92, 0}});
    BusinessConfig.packagingGroups = "41";
    // Only item 200 is listed as packaging, so the two dialogs differ in nothing but the item: for
    // item 100 field 19 is hidden, for item 200 it is open.
    BusinessConfig.packagingItems = ItemKeyText(TextToItemKey("200", ItemKeyType()));
    DocumentRecord line = NewLine(1);
    line.firm = 12;
    {
        auto d = Open(line, true);
        ASSERT_NE(d->OdDod, nullptr);
        Type(d->SklPol, "100");
        EXPECT_EQ(d->OdDod->StatusItem(), kItemHidden) << "not packaging";
    }
    auto d = Open(line, true);
    Type(d->SklPol, "200");
    EXPECT_TRUE(d->OdDod->isEnabled());
    d->OdDod->setFocus();
    Type(d->OdDod, "3");
    Type(d->Mnoz, "1");
    QTest::mouseClick(d->OKButton, Qt::LeftButton);
    ASSERT_TRUE(d->Posted);
    // The partner type has no field of its own in the record; for packaging it is stored in the
    // line's discount.
    EXPECT_EQ(+d->Working.discount, 3);
    BusinessConfig.packagingGroups.clear();
    BusinessConfig.packagingItems.clear();
    d.reset();

    DepreciationCoefficient = 0.25;
    auto w = Open(NewLine(92), true);
    Type(w->SklPol, "100");  // balance value 1000
    // Entering the quantity is what fills in the proposal, so the focus is set before the text is
    // read: the balance value of 1000 times the coefficient 0.25 gives 250.00.
    w->Mnoz->setFocus();
    EXPECT_EQ(w->Mnoz->ScreenText().find("250.00") != std::string::npos, true)
        << w->Mnoz->ScreenText();
    DepreciationCoefficient = 0;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(SalePriceTest, SeveralLevelsAreOfferedAndAForeignLevelWantsARate) {
    Ks3ParConfig.salesPriceLevels = 2;
    PriceListRecord r{};
    r.key.Assign(TextToItemKey("100", ItemKeyType()), true);
    r.prices[0] = 150.0L;
    r.prices[1] = 140.0L;
    PriceListFile->InsertOrUpdate(&r);
    const double savedRate = ExchangeRateSheet.rate.ToDouble();
    ExchangeRateSheet.rate = 0.0L;
    // The same level is tried as an ordinary price, kind 0, and as a foreign one, kind 2, while
    // the exchange rate is 0. Only the foreign one needs the rate, so the pick is accepted in the
    // first round and refused in the second.
    for (const int kind : {0, 2}) {
        BusinessConfig.salesPriceKinds[1] = static_cast<std::uint8_t>(kind);
        auto d = Open(NewLine(61), true);
        bool offered = false;
        // With two levels the look-up opens by itself once the item is accepted, so its handler
        // must be in place before the item is typed. Down selects the second level, 140.
        testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
            offered = true;
            EXPECT_EQ(w->Collection().Count(), 2);
            QTest::keyClick(w->ListBox, Qt::Key_Down);
            QTest::keyClick(w->ListBox, Qt::Key_Return);
        });
        Type(d->SklPol, "100");
        for (int i = 0; i < 200 && !offered; ++i) QTest::qWait(5);
        ASSERT_TRUE(offered) << kind;
        EXPECT_DOUBLE_EQ(SalePrice(*d), 140.0) << kind;
        Reactivate(d.get(), d->CenaPro);
        QTest::keyClick(d->CenaPro, Qt::Key_Return);  // the picked level leaves the field
        if (kind == 2) {
            // Refused as the pick moves on, and again at the Enter.
            const std::string noRate("Není zadán kurs!!!"_kam);
            EXPECT_EQ(d->Messages, (std::vector<std::string>{noRate, noRate}));
            EXPECT_TRUE(d->CenaPro->hasFocus()) << "refused";
        } else {
            EXPECT_TRUE(d->Messages.empty());
            EXPECT_TRUE(d->Mnoz->hasFocus());
        }
    }
    BusinessConfig.salesPriceKinds[1] = 0;
    ExchangeRateSheet.rate = savedRate;
}

// At site 220 a level kept in a foreign currency, picked with a rate, is
// multiplied by the item's margin coefficient and rounded to hellers.
TEST_F(SalePriceTest, AtSite220APickedForeignLevelTakesTheItemsCoefficient) {
    Ks3ParConfig.salesPriceLevels = 2;
    PriceListRecord r{};
    r.key.Assign(TextToItemKey("100", ItemKeyType()), true);
    r.prices[0] = 150.0L;
    r.prices[1] = 140.0L;
    PriceListFile->InsertOrUpdate(&r);
    const double savedRate = ExchangeRateSheet.rate.ToDouble();
    // A rate other than zero is what lets the foreign level through. It does not enter the price:
    // 140 x 1.15 gives the 161 expected below, with no factor of 25.
    ExchangeRateSheet.rate = 25.0L;
    BusinessConfig.salesPriceKinds[1] = 2;
    SiteCode = "220";
    // The coefficient is kept by material group, so the test asks for the group of item 100 and
    // stops if there is none to set it for.
    const int group = CardMaterialGroupOf(TextToItemKey("100", ItemKeyType()),
                                          WarehouseNumberText(testing::kCardWarehouse));
    ASSERT_GT(group, 0);
    SetMarginCoefficient(group, 1.15);
    auto d = Open(NewLine(61), true);
    testing::OnNextModalOf<TLookupWin>([](TLookupWin* w) {
        QTest::keyClick(w->ListBox, Qt::Key_Down);
        QTest::keyClick(w->ListBox, Qt::Key_Return);
    });
    Type(d->SklPol, "100");
    Reactivate(d.get(), d->CenaPro);
    QTest::keyClick(d->CenaPro, Qt::Key_Return);
    EXPECT_TRUE(d->Mnoz->hasFocus()) << "accepted";
    EXPECT_DOUBLE_EQ(SalePrice(*d), 161.0);  // 140 x 1.15
    BusinessConfig.salesPriceKinds[1] = 0;
    ExchangeRateSheet.rate = savedRate;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineDialogTest, AReturnAsksWhetherItKeepsThePriceOfAnEarlierMonth) {
    for (const bool yes : {true, false}) {
        auto d = Open(NewLine(60), true);
        Type(d->SklPol, "100");
        MessageBoxScript script;
        script.Answer(yes ? kResultYes : kResultNo);
        // A negative quantity on an issue is a return. Yes marks the line as having a fixed price
        // and opens the unit price for typing; No leaves the price with the card and the field
        // disabled. The line is posted either way.
        Type(d->Mnoz, "-2");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, std::string("Storno dat z minulého měsíce?"_win));
        EXPECT_EQ((d->Working.flags & kDocFixedPrice) != 0, yes);
        EXPECT_EQ(d->CenaJe->isEnabled(), yes) << "the price of the return is entered";
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->Posted);
        // OK checks the whole line again, quantity included. The count of one shows that the
        // answer already given is kept and not asked for a second time.
        EXPECT_EQ(script.Boxes().size(), 1u) << "OK does not ask again";
    }
}

TEST_F(LineDialogTest, TheBalanceOutsideTheCardsLimitsWarnsWithTheOptionAndIsAccepted) {
    // SetCardLimits takes no item, so the card is read first to make it the current one. Its
    // unit's name is also taken from there, as the expected warnings end with it.
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    CardFile->SetCardLimits(5, 20);  // balance 10
    const std::string unit = StripChar('B', ' ', UnitOfMeasureName(CardFile->Card.unit));
    struct Case {
        int type;
        const char* quantity;
        bool option;
        std::string box;
    };
    // Each line is posted: the balance runs 10, 5, 21, 6, 4, 2.
    const Case cases[] = {
        {60, "5", true, ""},  // at the minimum
        {10, "16", true, "Zůstatek překročil limitní mez"_kam.str() + "\r20.00 " + unit},
        {60, "15", true, ""},
        {60, "2", true, "Zůstatek klesl pod limitní mez"_kam.str() + "\r5.00 " + unit},
        {60, "2", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " of type " + std::to_string(c.type));
        SetProgramOption(kOptStockLimitWarnings, c.option ? 1 : 0);
        auto d = Open(NewLine(c.type), true);
        Type(d->SklPol, "100");
        // Only the receipt has its unit price typed; the issues take theirs from the card, and the
        // cursor goes straight to the quantity.
        if (c.type == 10) Type(d->CenaJe, "100");
        MessageBoxScript script;
        Type(d->Mnoz, c.quantity);
        ASSERT_EQ(script.Boxes().size(), c.box.empty() ? 0u : 1u);
        if (!c.box.empty()) {
            // The script keeps the text as it was prepared for the box, so the expected text goes
            // through the same preparation before they are compared.
            EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText(c.box));
            EXPECT_EQ(script.Boxes()[0].type, kWarningBox);
            EXPECT_EQ(script.Beeps(), 1);
        }
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_TRUE(d->Posted) << "a warning never refuses";
        EXPECT_EQ(script.Boxes().size(), c.box.empty() ? 0u : 1u) << "OK does not warn again";
    }
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 2);
}

TEST_F(LineDialogTest, OkInAnOldMonthAsksUnlessTheSiteIs352) {
    // Yields the month after the working one, with December wrapping to January: 5 becomes 6 and
    // 12 becomes 1. The two can never be equal, so the period being edited counts as an old month.
    ParamRecord().currentMonth = static_cast<std::int16_t>(WorkingPeriod.Month % 12 + 1);
    struct Case {
        const char* site;
        std::int16_t answer;
        bool asked, posted;
    };
    for (const Case& c : {Case{"", kResultNo, true, false}, Case{"", kResultYes, true, true},
                          Case{"352", kResultNo, false, true}}) {
        SCOPED_TRACE(c.site);
        SiteCode = c.site;
        auto d = Open(NewLine(60), true);
        Type(d->SklPol, "100");
        Type(d->Mnoz, "1");
        MessageBoxScript script;
        // At site 352 the prepared No must stay unused: no box comes up and the line is posted,
        // which shows that the question is left out and not answered in some other way.
        script.Answer(c.answer);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        // A No leaves the dialog's own "not saved" box behind it.
        ASSERT_EQ(script.Boxes().size(), c.asked ? (c.posted ? 1u : 2u) : 0u);
        if (c.asked)
            EXPECT_EQ(script.Boxes()[0].text,
                      std::string("Oprava ve starém měsíci!\rJe to v pořádku?"_win));
        EXPECT_EQ(d->Posted, c.posted);
    }
    SiteCode.clear();
    ParamRecord().currentMonth = 0;
}

TEST_F(LineDialogTest, AShelfNumberAnotherCardHoldsIsRefusedAndTheLineMovesItsOwn) {
    DocumentRecord shelved = CardLine(2, 10, "200", 1, 6);
    // The shelf number travels in the line's weight, so this receipt gives shelf 7 to the card of
    // item 200.
    shelved.weight = 7;
    std::int32_t n = -1;
    ASSERT_TRUE(Post(shelved, n));
    SetProgramOption(kOptShelfLocations, 1);
    LabelSettings.shelfNumbering = true;
    LabelSettings.lastWarehouse = -1;
    auto d = Open(NewLine(10), true);
    TypeNewItem(d.get(), "300", "Podlozka");
    MessageBoxScript script;
    Type(d->Regal, "7");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, std::string("Regál již existuje."_win));
    EXPECT_TRUE(d->Regal->hasFocus());
    Type(d->Regal, "8");
    // The number is taken as soon as the cursor leaves the field, long before OK. A second line
    // could not claim 8 in the meantime, and the line must give it up when it changes to 9.
    EXPECT_FALSE(IsShelfNumberFree(8));
    d->Regal->setFocus();
    Type(d->Regal, "9");
    EXPECT_TRUE(IsShelfNumberFree(8)) << "the number the line left is free again";
    EXPECT_FALSE(IsShelfNumberFree(9));
    EXPECT_EQ(script.Boxes().size(), 1u);
    LabelSettings = {};
}

TEST_F(LineDialogTest, ThePartnersDiscountRatesAreOfferedAndAPickFillsTheDiscount) {
    testing::UseMovementTypes({{10, 1}, {61, 4}});
    UsePartnerFile();
    // Partner 12 has two rates in two differently written columns: 500 in hundredths is 5,00 and a
    // plain 10 is 10,00. Partner 13 has neither, so the list stays hidden for it.
    partner_test::AppendRaw({{"CIF", "12"}, {"UN5", "       500"}, {"REZER", "10"}});
    partner_test::AppendRaw({{"CIF", "13"}});
    OpenPartnerRegister();
    SetProgramOption(kOptLineDiscounts, 1);
    Ks3ParConfig.partnerDiscountOnLines = 1;
    Ks3ParConfig.partnerDiscountBits = 1;
    DocumentRecord line = NewLine(61);
    line.firm = 13;  // no discount: no list
    {
        auto d = Open(line, true);
        ASSERT_NE(d->SlevyBox, nullptr);
        EXPECT_FALSE(d->SlevyBox->isVisible());
    }
    line.firm = 12;
    auto d = Open(line, true);
    ASSERT_TRUE(d->SlevyBox->isVisible());
    ASSERT_EQ(d->SlevyBox->count(), 2);
    EXPECT_EQ(d->SlevyBox->itemText(0).toStdString(), "5,00");
    EXPECT_EQ(d->SlevyBox->itemText(1).toStdString(), "10,00");
    EXPECT_EQ(d->SlevyBox->currentIndex(), 0);
    Type(d->SklPol, "100");
    d->SlevyBox->setCurrentIndex(1);
    // Qt sends activated only when the user makes a choice, not when the index is set from code,
    // so the test sends it itself to reach the dialog's handler.
    emit d->SlevyBox->activated(1);
    // The discount is stored in hundredths of a percent, so a pick of 10 % stands in the line as
    // 1000.
    EXPECT_DOUBLE_EQ(d->Working.discount / 100.0, 10.0);
    // Compares where "10" is found with where the padding ends, so the field must begin with 10
    // apart from leading spaces.
    EXPECT_EQ(d->Sleva->ScreenText().find("10"), d->Sleva->ScreenText().find_first_not_of(' '));
    Ks3ParConfig.partnerDiscountOnLines = Ks3ParConfig.partnerDiscountBits = 0;
    ClosePartnerRegister();
}

TEST_F(LineDialogTest, DejNovouProposesTheNextFreeItemNumberAtSite125) {
    {
        auto d = Open(NewLine(10), true);
        EXPECT_FALSE(d->Nova->isVisible()) << "only at site 125";
    }
    SiteCode = "125";
    auto d = Open(NewLine(10), true);
    ASSERT_TRUE(d->SklPol->hasFocus());
    // The button needs more than the site: it is offered only where the item key type is 1 or 4,
    // and the test follows whichever type is set.
    ASSERT_EQ(d->Nova->isVisible(), ItemKeyType() == 1 || ItemKeyType() == 4) << ItemKeyType();
    d->SklPol->selectAll();
    testing::TypeScreenText(d->SklPol, "2");
    // NextFreeItemNumber replaces the prefix it is given with the proposed number, so the string
    // starts as the "2" typed into the field. It is asked before the click, against the same cards
    // the dialog will search.
    std::string expected = "2";
    ASSERT_TRUE(CardFile->NextFreeItemNumber(expected, 10));
    QTest::mouseClick(d->Nova, Qt::LeftButton);
    EXPECT_EQ(d->Working.item.View(), expected);
    EXPECT_FALSE(d->SklPol->hasFocus()) << "the proposal is checked and the cursor moves on";
    EXPECT_FALSE(d->Nova->isVisible());
    SiteCode.clear();
}

// The receiving side of an item transfer (line 2 of type 81) is edited as a
// receipt of type 41: its unit price may be typed; the issue side's not.
TEST_F(LineDialogTest, TheReceivingSideOfAnItemTransferIsEditedAsAReceipt) {
    testing::UseMovementTypes({{10, 1}, {41, 0}, {81, 0}});
    for (const int ordinal : {1, 2}) {
        DocumentRecord line = CardLine(5, 81, "100", 1, 100);
        line.ordinal = static_cast<std::uint8_t>(ordinal);
        auto d = Open(line, false);
        EXPECT_EQ(d->CenaJe->isEnabled(), ordinal == 2) << ordinal;
    }
}

// With a cost structure, the centre of a line offers the centres of the
// structure under the line's plant as the cursor enters it.
TEST_F(LineDialogTest, TheCentreOffersTheCentresOfTheCostStructure) {
    MovementTypeRecord type{};
    type.code = 65;
    type.name = "Spotreba";
    type.lineMask = 4;  // the centre
    // The type is written straight into the file because the test needs its line mask, which the
    // pairs of UseMovementTypes do not carry. The stream is a temporary, so the file is complete
    // at the end of this statement, before the types are loaded again.
    std::ofstream(HostPath(DataDirectory + "\\KVC01.DAT"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(&type), sizeof type);
    FreeMovementTypes();
    LoadMovementTypes();
    LoadCostStructure();
    // Plant, centre, performance and job of VAZBY19.
    CostStructure->Combinations = {"000010000012", "000020000012", "010030000012"};
    {
        // The dialog lives in a block of its own so that it is gone before the cost structure it
        // reads from is freed.
        auto d = Open(NewLine(65), true);
        ASSERT_NE(d->Stred, nullptr);
        d->Stred->setFocus();
        ASSERT_NE(d->Stred->LookupColl(), nullptr);
        EXPECT_EQ(d->Stred->LookupColl()->Count(), 2) << "the centres of plant 0";
    }
    FreeCostStructure();
}

}  // namespace
}  // namespace kavlen
