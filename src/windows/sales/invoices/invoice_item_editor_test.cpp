// Item values, the item dialog's record exchange and the message chain.

#include "windows/sales/invoices/invoice_item_editor.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/invoice_settings.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_items.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"

namespace kavlen {
namespace {

using testing::StoredLine;
using testing::V;

// Adds no state to the agenda fixture and only gives these tests a suite name of their own.
// Several tests switch program-wide settings, and they put them back by hand before they end.
class InvoiceItemEditorTest : public testing::InvoiceAgendaFixture {};

TEST_F(InvoiceItemEditorTest, TheValueCountsTheSecondUnitAndTheDiscount) {
    DocumentRecord line = StoredLine(doc102[0]);
    // The coefficient sits in the last six digits in hundredths: 1000250 mod 1000000 is 250, and
    // 250 / 100 is 2.5. The digit in front must not leak into it.
    line.plotOrCategory = 1 * 1000000 + 250;  // category 1, coefficient 2.50
    EXPECT_DOUBLE_EQ(ItemCoefficient(line), 2.5);
    line.plotOrCategory = 0;
    EXPECT_DOUBLE_EQ(ItemCoefficient(line), 1.0) << "a line in its own unit";
    // First case: 4 x 2.5 gives a basis of 10, and 12.00 x 10 is 120.00. Second case: 30.00 less
    // 10 percent is 27.00. The two 9.99 cases have the same input and differ only in the recompute
    // switch, so the haléř between 25.47 and 25.48 comes purely from where the rounding happens.
    // The last case pins a half haléř going up, 1.115 to 1.12.
    const struct {
        double price, discount, quantity, coefficient;
        bool recompute;
        double value;
    } cases[] = {
        {12.0, 0, 4, 2.5, false, 120.0}, {10.0, 10, 3, 1, false, 27.0},
        {9.99, 15, 3, 1, false, 25.47},  // 29.97 less 4.50
        {9.99, 15, 3, 1, true, 25.48},   // 8.4915 -> 8.492 x 3 = 25.476
        {1.115, 0, 1, 1, false, 1.12},
    };
    // The values are doubles, so they are compared within 1e-6. That is far below one haléř, so a
    // wrong rounding step still fails.
    for (const auto& c : cases)
        EXPECT_NEAR(ItemNoteValue(c.price, c.discount, c.quantity, c.coefficient, c.recompute),
                    c.value, 1e-6)
            << c.price << " " << c.discount << " " << c.recompute;
}

TEST_F(InvoiceItemEditorTest, EditingADocumentLineKeepsItsPackedUnitAndCashier) {
    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    TEditPOL dialog(nullptr, list, false);
    DocumentRecord line = StoredLine(doc102[0]);
    // These two record fields have two uses: on a document line they hold the packed unit and the
    // cashier, on an own item the variable symbol. The test gives them values that a wrongly
    // stored symbol would overwrite.
    line.plotOrCategory = 1000250;
    line.kindWord130 = 7;  // cashier
    InvoiceItemFields f{};
    dialog.ToFields(line, f);
    f.price = 99.0;
    // A symbol in the field buffer of a document line must be ignored; only the price typed above
    // may reach the record.
    f.variableSymbol.Assign("1234567890");
    DocumentRecord out{};
    // The target record starts zeroed, so the packed unit and the cashier can only come from the
    // line the dialog remembered in ToFields. ToFields therefore has to run before FromFields.
    dialog.FromFields(f, out);
    EXPECT_DOUBLE_EQ(out.salePrice.ToDouble(), 99.0);
    EXPECT_EQ(V(out.plotOrCategory), 1000250);
    EXPECT_EQ(V(out.kindWord130), 7);

    // An own item carries its variable symbol there.
    DocumentRecord own = list.SetNew(1001);
    // The flag alone switches FromFields to the other use of the two fields, so it must be set
    // before ToFields takes the line over.
    own.flags = kDocOwnInvoiceItem;
    dialog.ToFields(own, f);
    f.variableSymbol.Assign("1234567890");
    dialog.FromFields(f, out);
    // The ten digits are split 4 + 6: of 1234567890 the first four go here as 1234, the last six
    // into the packed unit field as 567890.
    EXPECT_EQ(V(out.kindWord130), 1234);
    EXPECT_EQ(V(out.plotOrCategory), 567890);
}

TEST_F(InvoiceItemEditorTest, AShorterMessageKeepsItsFirstRecordAndUnchainsTheRest) {
    // With no records to reuse, the three lines all get new records, and the returned head is the
    // number of the first.
    const std::int32_t head = WriteInvoiceMessage({"Dekujeme", "za nakup", "a tesime se"}, {});
    std::vector<std::int32_t> records;
    EXPECT_EQ(ReadInvoiceMessage(head, records),
              (std::vector<std::string>{"Dekujeme", "za nakup", "a tesime se"}));
    ASSERT_EQ(records.size(), 3u);

    // The empty and the blank line at the end do not count, so one line is left. It reuses
    // records[0], which is why the head stays the same and the invoice header needs no new link.
    const std::int32_t shorter = WriteInvoiceMessage({"Dekujeme", "", "   "}, records);
    EXPECT_EQ(shorter, head);
    std::vector<std::int32_t> now;
    EXPECT_EQ(ReadInvoiceMessage(shorter, now), std::vector<std::string>{"Dekujeme"});
    // The link of the last record in use must be -1, or reading would run on into the old second
    // line.
    EXPECT_EQ(V(StoredLine(records[0]).documentLink), -1);
    EXPECT_EQ(TextRecordText(StoredLine(records[1])), "za nakup") << "kept, no longer chained";

    // Text made only of blanks needs no chain, so the answer is -1 although a record was offered
    // for reuse.
    EXPECT_EQ(WriteInvoiceMessage({"", "  "}, now), -1) << "cleared";

    // 80 characters go in and 72 come back: the excess is cut and does not wrap into a second
    // record.
    const std::int32_t longHead = WriteInvoiceMessage({std::string(80, 'x')}, {});
    EXPECT_EQ(ReadInvoiceMessage(longHead, records),
              std::vector<std::string>{std::string(72, 'x')});
}

TEST_F(InvoiceItemEditorTest, StateTextStampAndPerformanceCheck) {
    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    DocumentRecord line = StoredLine(doc102[0]);
    // The whole configuration is copied because the posted mark is changed below and must not
    // carry over into other tests.
    const InvoiceSettings saved = InvoiceConfig;
    InvoiceConfig.postedMark = '#';
    line.flags = static_cast<std::int16_t>(line.flags | kDocTransferred);
    // rfind with position 0 tests for a prefix: the configured mark comes first, then the posting
    // text. More text may follow it.
    EXPECT_EQ(ItemStatusText(line).rfind("# zúčtováno do tržeb"_kam.str(), 0), 0u)
        << ItemStatusText(line);
    InvoiceConfig = saved;

    TEditPOL dialog(nullptr, list, false);
    InvoiceItemFields f{};
    DocumentRecord own = list.SetNew(1001);
    dialog.ToFields(own, f);
    DocumentRecord out{};
    // FromFields stamps the item only at this site. The code is cleared right after the call, so
    // the status text further down has to find the stamp in the record itself and not by the site.
    SiteCode = "206";
    dialog.FromFields(f, out);
    SiteCode.clear();
    EXPECT_GT(V(out.accountDal2), 999999) << "stamped with the date and time";
    EXPECT_NE(ItemStatusText(out).find('*'), std::string::npos);

    MessageBoxScript script;
    // Fields counts from 0 while ValidCheck takes the field number from 1, so Fields[13] is field
    // 14, the performance.
    dialog.Fields[13]->setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.ValidCheck(14));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Výkon nesmí být nula !!!"_win.str());
    dialog.Fields[13]->setText(QStringLiteral("5"));
    EXPECT_TRUE(dialog.ValidCheck(14));
}

// A single-plant firm has no plant and no machine on an item; its
// performance stays where line 15 of KAVLEN.PAR keeps performances.
TEST_F(InvoiceItemEditorTest, ASinglePlantFirmKeepsThePerformanceOnlyWhereLineFifteenSays) {
    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    SinglePlantMode = true;
    for (const bool kept : {false, true}) {
        ParamValues.performanceFieldKept = kept;
        // A new dialog is built in each pass, after both switches are set, so it does not matter
        // whether the constructor or ToFields applies them.
        TEditPOL dialog(nullptr, list, false);
        InvoiceItemFields f{};
        DocumentRecord own = list.SetNew(1001);
        dialog.ToFields(own, f);
        for (int n : {12, 15}) EXPECT_FALSE(dialog.Fields[n - 1]->IsEditable()) << n;
        EXPECT_EQ(dialog.Fields[13]->IsEditable(), kept) << "performance, line 15 " << kept;
    }
    ParamValues.performanceFieldKept = false;
    SinglePlantMode = false;
}

// Another station's invoice: no item is deleted; a new one only at a site
// that lets such invoices be edited, and only while it is not posted.
TEST_F(InvoiceItemEditorTest, AnotherStationsInvoiceTakesNewItemsOnlyWhereItsSiteAllows) {
    InvoiceHeaderRecord header{};
    header.number = invoice;
    InvoiceList->ReadByNumber(header);
    header.links[0] = 102;  // an item to stand on
    const std::string own = PeriodSettings.storedUserLetter;
    // The second and third cases differ only in the site, the third and fourth only in the posted
    // flag. Deletion stays off in all three cases of another station's invoice, whatever the site.
    struct Case {
        const char* site;
        bool otherStation, posted, newEnabled, deleteEnabled;
    } const cases[] = {
        {"", false, false, true, true},
        {"", true, false, false, false},
        {"172", true, false, true, false},
        {"172", true, true, false, false},
    };
    for (const Case& c : cases) {
        SiteCode = c.site;
        // The invoice counts as another station's when the stored letter differs from UserLetter.
        // The inner choice makes sure it does: B normally, C when this station is itself B.
        PeriodSettings.storedUserLetter =
            c.otherStation ? (UserLetter == "B" ? "C" : "B") : UserLetter;
        // A copy is taken for each case so that the posted flag of one does not stay on for the
        // next.
        InvoiceHeaderRecord h = header;
        if (c.posted) h.flags = static_cast<std::uint16_t>(h.flags | kInvPosted);
        auto items = TSeznamPOL::OfHeader(h, false);
        bool newEnabled = false, deleteEnabled = false;
        // The handler has to be set up before the window runs, because the modal call below
        // returns only once the window is closed. It notes the state of the buttons and then
        // closes the window with Escape.
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
            newEnabled = w->Nova->isEnabled();
            deleteEnabled = w->Ruseni->isEnabled();
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        RunInvoiceItemWindow(h, *items, false);
        EXPECT_EQ(newEnabled, c.newEnabled) << c.site << " " << c.otherStation << c.posted;
        EXPECT_EQ(deleteEnabled, c.deleteEnabled) << c.site << " " << c.otherStation << c.posted;
    }
    SiteCode.clear();
    PeriodSettings.storedUserLetter = own;
}

// The item window's lines and heading: document and job in front, then the
// item by its name, or by its code when "zobrazit označení položky" is on,
// the price, the quantity and the value; the heading names the currency.
TEST_F(InvoiceItemEditorTest, TheItemWindowShowsDocumentJobAndTheItemByTheSetting) {
    DocumentRecord line = StoredLine(doc102[0]);
    line.job = 77;
    line.name = "Sroub M6";
    line.item.Assign(ItemKeyFromText("1234"));
    line.quantity = 2;
    // The changed line must be in the document file before the list is made, since the list gets
    // only the document number and not this record.
    DocumentFile->WriteRecordFrom(doc102[0], line);
    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    TInvoiceItemLines lines(list);
    InvoiceHeaderRecord header{};
    const std::uint16_t flags = Ks3ParConfig.invoicePrintFlags;
    const std::string doc = IntToStrWidth(102, DocumentNumberLength()) + "   77 ";
    const std::string numbers = "      30.00         2.00        60.00";
    for (const bool code : {false, true}) {
        SCOPED_TRACE(code);
        Ks3ParConfig.invoicePrintFlags =
            static_cast<std::uint16_t>(code ? flags | kShowItemOnEntry : flags & ~kShowItemOnEntry);
        // Without this the second pass could show the text built under the previous setting.
        lines.ClearCache();
        std::string text;
        lines.GetText(0, text);
        const std::string item = code ? FormatItemCode(line.item.View()) : PadRight(30, "Sroub M6");
        EXPECT_EQ(text, doc + item + numbers);
        const std::string heading = InvoiceItemHeading(header);
        EXPECT_EQ(heading.find(ScreenToFile(DocumentNumberHeading()) + " zak. "), 0u) << heading;
        // The currency stands in the last four characters, the label padded to three and a blank
        // after it.
        EXPECT_EQ(heading.substr(heading.size() - 4), PadLeft(3, HomeCurrencyLabel) + " ")
            << heading;
        // The heading must be as wide as a line for the columns to match. The number columns of a
        // line take 11 + 13 + 13 = 37 characters; the heading splits the last one into 9 + 4 to
        // make room for the currency, again 37.
        EXPECT_EQ(heading.size(), doc.size() + item.size() + 11 + 13 + 9 + 4) << heading;
    }
    Ks3ParConfig.invoicePrintFlags = flags;
}

// F4 on an own item's code lists the current warehouse's cards; the picked
// card's name, unit and VAT code fill fields 4 to 6.
TEST_F(InvoiceItemEditorTest, ThePickedCardFillsNameUnitAndVat) {
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}});
    CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                        WorkingPeriod.YearText2);
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    // The card is made by posting a receipt, so the name, unit 3 and VAT code 2 expected at the
    // end are those of this movement.
    DocumentRecord receipt = testing::CardLine(900, 1, "777", 5, 50, "Sroubek M6");
    receipt.unit = 3;
    receipt.vatRateCode = 2;
    std::int32_t recno = -1;
    ASSERT_TRUE(PostMovement(*CardFile, receipt, recno, -1, kOpNew));

    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    TEditPOL dialog(nullptr, list, false);
    DocumentRecord own = list.SetNew(1001);
    own.flags = kDocOwnInvoiceItem;
    dialog.SetData(&own, sizeof own);
    std::string listed;
    // Stands in for the pick window: it notes the key text of the first card, makes that card the
    // current one and returns true, as if the user had chosen it.
    InputFieldCalls.runLookupWindow = [&listed](TLookupColl& c, TInpStr&) {
        c.GetKeyText(0, listed);
        c.Current = 0;
        return true;
    };
    ASSERT_TRUE(testing::ShowActive(&dialog));
    dialog.Fields[1]->setFocus();
    QTest::keyClick(dialog.Fields[1], Qt::Key_Return);  // the warehouse's cards open
    ASSERT_TRUE(dialog.Fields[2]->hasFocus());
    QTest::keyClick(dialog.Fields[2], Qt::Key_F4);
    InputFieldCalls.runLookupWindow = RunLookupWin;
    // Groups are kept per item: the code field takes the key without its
    // group "77", which the dialog keeps beside it.
    EXPECT_EQ(listed, "7000000000000");
    // Leaving the field is the proof that the picked code passed the field's check.
    QTest::keyClick(dialog.Fields[2], Qt::Key_Return);
    EXPECT_FALSE(dialog.Fields[2]->hasFocus());
    DocumentRecord out{};
    dialog.GetData(&out, sizeof out);
    EXPECT_EQ(std::string(out.name.View()).rfind("Sroubek M6", 0), 0u) << out.name.View();
    EXPECT_EQ(out.unit, 3);
    EXPECT_EQ(out.vatRateCode, 2);
    // The record must hold the whole key again: the group 77 goes back in front of the 13
    // characters shown in the field.
    EXPECT_EQ(out.item.View(), TextToItemKey("777", ItemKeyType()));
    dialog.close();
    CloseCardFile();
    FreeWarehouseList();
}

// In English the item dialog's labels come from group 25 and its caption
// from group 18; no Czech label is left and nothing is cut.
TEST_F(InvoiceItemEditorTest, TheEnglishInterfaceTakesTheLabelsOfGroup25) {
    // English has to be on before the dialog is constructed, as the caption and labels are checked
    // without the dialog being shown first.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    TSeznamPOL list(testing::Numbers({102}), -1, 311000, false, 326, 0);
    TEditPOL dialog(nullptr, list, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("StrLang 18/1"));
    QStringList captions;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) captions << label->text();
    for (int number = 1; number <= 15; ++number)
        EXPECT_TRUE(captions.contains(QStringLiteral("StrLang 25/%1").arg(number))) << number;
    for (const char* czech :
         {"Doklad číslo", "Název položky", "Cena/jednotku", "Množství", "Var. symbol"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(czech))) << czech;
    // The layout settles only when the dialog is shown, so the check for cut texts has to come
    // after this.
    dialog.show();
    EXPECT_EQ(testing::EnglishLayoutFaults(&dialog), std::vector<std::string>{});
}

}  // namespace
}  // namespace kavlen
