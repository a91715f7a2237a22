// The state view of an item: period names, the month's sums, the issue
// period over several months and years, the sales row and the window.

#include "windows/stock/cards/item_state_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "platform/host_path.h"
#include "stock/documents/note_files.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/layout_test_support.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Checks the state view on three levels: the small text helpers, the sums and row texts worked out
// for a card, and the dialog built from those texts. The fixture's tests mostly post documents
// through PostOn, read the card back and hand it to SumItemState, ItemStateTextsOf or TStavDlg.
// Working period, modes, configuration and open files are program-wide state, so a test sets them
// before the call that reads them and puts them back afterwards, either in its own last lines or
// in TearDown.
TEST(ItemStateTexts, PeriodNamesAndAmounts) {
    EXPECT_EQ(PeriodNameText(1203), PadLeftCh(MonthName(12), 8, ' ') + " 2003");
    // This month name fills the 8 columns exactly, so no padding shows; shorter names get blanks
    // in front.
    EXPECT_EQ(PeriodNameText(1203).substr(0, 8), "prosinec");
    // Position 9 skips the 8-wide name and the blank. Year 78 is the first one read as 19yy, so
    // 1278 pins the century boundary.
    EXPECT_EQ(PeriodNameText(1278).substr(9), "1978");
    EXPECT_EQ(AmountText(12.5), RealToStr(12.5, 13, 2));
    // The result must be 13 blanks rather than an empty string, so that whatever follows it in a
    // row keeps its column. This test runs without the fixture, so nothing but its own last line
    // switches the mode off again.
    GlobalSettings.cashDeskMode = true;
    EXPECT_EQ(AmountText(12.5), std::string(13, ' '));
    GlobalSettings.cashDeskMode = false;
}

class ItemStateTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseMovementTypes({{6, 0}, {10, 1}, {60, 0}, {91, 0}});
    }
    void TearDown() override {
        // Zero means that no period is set. A period left over from one test would otherwise add a
        // periodIssueQuantity to the sums of the next.
        IssuePeriodFrom = IssuePeriodTo = 0;
        GlobalSettings.cashDeskMode = false;
        CardTest::TearDown();
    }
    // Takes the line by value, so the date is written into a copy. The day goes into the hundreds
    // and the month comes from WorkingPeriod: day 25 in January gives 2501. The wanted period must
    // therefore be set before the call. A failed posting ends only this helper; the calling test
    // runs on.
    void PostOn(DocumentRecord line, int day) {
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t n = -1;
        ASSERT_TRUE(Post(line, n));
    }
    // Fetches the card anew on every call, so postings and configuration changes made since the
    // last call count. The month's part comes from the program-wide document file, which must be
    // the one of the working month.
    ItemStateSums Sums() { return SumItemState(Card("100"), testing::CardWarehouseCode()); }
};

TEST_F(ItemStateTest, MonthSumsCountTypeSixByValueAndType91IntoIssues) {
    // Quantity 10 for 1000, then a type-6 line with quantity 3 for 30: the receipts value becomes
    // 1000 + 30 = 1030 while the quantity stays 10.
    PostOn(CardLine(1, 10, "100", 10, 1000), 2);
    PostOn(CardLine(2, 6, "100", 3, 30), 3);
    PostOn(CardLine(3, 91, "100", 2, 200), 4);
    const ItemStateSums s = Sums();
    EXPECT_DOUBLE_EQ(s.monthReceiptsQuantity, 10) << "a type-6 receipt adds value only";
    EXPECT_DOUBLE_EQ(s.monthReceiptsValue, 1030);
    EXPECT_DOUBLE_EQ(s.monthIssuesQuantity, 2);
    // Only a lower bound is checked: the issue alone is worth 200, and anything above that shows
    // the extra amount was added.
    EXPECT_GT(s.monthIssuesValue, 200) << "type 91 adds its amount to the issues value too";
}

// The period from 20 January to 10 March in March counts January, February
// and March: each month's card file and document file of its own.
TEST_F(ItemStateTest, IssuePeriodWalksEveryMonthFromItsFirst) {
    // Sets up one month and leaves it as the working month. The period comes first because the
    // files and the posting dates are made from it; both files must exist and be open before
    // PostOn. The receipt of 100 on day 1 gives the later issue stock to draw on.
    auto inMonth = [&](int month, double quantity, int day) {
        testing::SetPeriod(month, 2026);
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        PostOn(CardLine(month * 10, 10, "100", 100, 1000), 1);
        PostOn(CardLine(month * 10 + 1, 60, "100", quantity, quantity * 10), day);
    };
    // The issues are 1, 2, 4 and, outside the period, 8, so every combination has its own total.
    // The right answer is 1 + 2 + 4 = 7; a result of 6 would mean January was missed, 15 that the
    // late issue was counted.
    inMonth(1, 1, 25);
    inMonth(2, 2, 10);
    inMonth(3, 4, 5);
    // March was set up last and is still the working month, so this lands on 15 March, five days
    // past the end of the period.
    PostOn(CardLine(99, 60, "100", 8, 80), 15);  // after the period
    IssuePeriodFrom = EncodeDateNum(20, 1, 2026);
    IssuePeriodTo = EncodeDateNum(10, 3, 2026);
    EXPECT_DOUBLE_EQ(Sums().periodIssueQuantity, 7);
}

TEST_F(ItemStateTest, RowsOfTheWindow) {
    // The card is filled by hand and never posted; the row texts depend only on the record, the
    // sums and the prices passed in.
    StockCardRecord card{};
    card.item = TextToItemKey("100", ItemKeyType());
    card.name = "Hrebik";
    card.unit = 1;
    card.secondUnit = 2;
    card.coefficient = 12;
    card.averagePrice = 10;
    const ItemStateTexts t = ItemStateTextsOf(card, ItemStateSums{}, nullptr, false);
    // The second unit stands on the left: one of it equals 12.00 of the first unit, the
    // coefficient being 12.
    EXPECT_EQ(t.mj, StripChar('L', ' ', UnitOfMeasureName(2)) + " = 12.00 " +
                        StripChar('L', ' ', UnitOfMeasureName(1)));
    // Without sales every column still prints a zero in its own width (10, 13, 11, 10), including
    // the percentage at the end.
    EXPECT_EQ(t.trzby, RealToStr(0, 10, 2) + RealToStr(0, 13, 2) + RealToStr(0, 11, 2) +
                           RealToStr(0, 10, 2) + " %");
    GlobalSettings.cashDeskMode = true;
    const ItemStateTexts cash = ItemStateTextsOf(card, ItemStateSums{}, nullptr, false);
    EXPECT_TRUE(cash.trzby.empty());
    EXPECT_TRUE(cash.ident1.empty());
    // The value after the first 10 characters turns into 13 blanks, so the row keeps its length.
    EXPECT_EQ(cash.pohyby.substr(10, 13), std::string(13, ' '));
    // The two false arguments leave out the wholesale and the period row, and the texts were built
    // without prices. The window is never shown, hence isVisibleTo, which tells whether a label
    // would appear once its window does.
    TStavDlg window(nullptr, cash, false, false);
    EXPECT_FALSE(window.Velko->isVisibleTo(&window));
    EXPECT_FALSE(window.VydejOD->isVisibleTo(&window));
    EXPECT_FALSE(window.Cena[0]->isVisibleTo(&window));
}

// The caption carries the item's second name (and at site "238" its batch
// text) in brackets; the limits row's shelf column shows the word as a weight
// in the weight mode, and its heading names the supplier in the supplier mode.
TEST_F(ItemStateTest, TheCaptionNamesTheSecondNameAndTheShelfColumnFollowsItsMode) {
    PostOn(CardLine(1, 10, "100", 10, 1000), 2);
    const std::string item = TextToItemKey("100", ItemKeyType());
    OpenItemSpecFile();
    ItemSpecFile->PutSecondName(item, "Druhy");
    ItemSpecFile->PutSpec(item, "Sarze 7");
    StockCardRecord card = Card("100");
    // The upper two bits hold 2 and the lower fourteen 1250. The word is 34018 unsigned but -31518
    // as a 16-bit signed number, which is why the expected texts below cast it to uint16_t before
    // printing.
    card.weight = static_cast<std::int16_t>((2 << 14) | 1250);  // 1.250 in the weight mode
    const std::string name =
        FormatItemCode(card.item.View()) + " " + StripChar('R', ' ', card.name.View());
    // The batch text is already stored here, so its absence shows that the switch decides, not the
    // data.
    EXPECT_EQ(ItemStateTextsOf(card, {}, nullptr, false).caption, name + " (Druhy)");
    SiteSwitches.itemSpecificationTexts = true;
    EXPECT_EQ(ItemStateTextsOf(card, {}, nullptr, false).caption, name + " (Druhy) (Sarze 7)");
    SiteSwitches.itemSpecificationTexts = false;
    CloseItemSpecFile();

    const int saved = ParamValues.shelfMode;
    const struct {
        int mode;
        std::string shelf;   // the last 16 characters of the row
        QString headingEnd;  // of its caption
    } cases[] = {{1, PadLeft(16, std::to_string(static_cast<std::uint16_t>(card.weight))),
                  QStringLiteral("     regál")},
                 {2, RealToStr(1.25, 16, 3), QStringLiteral("     regál")},
                 {3, PadLeft(16, std::to_string(static_cast<std::uint16_t>(card.weight))),
                  QStringLiteral("a dodavatel")}};
    for (const auto& c : cases) {
        ParamValues.shelfMode = c.mode;
        const ItemStateTexts t = ItemStateTextsOf(card, {}, nullptr, false);
        // The shelf column is the last 16 characters of the row, so it is cut from the end,
        // whatever the widths of the columns before it.
        EXPECT_EQ(t.normativ.substr(t.normativ.size() - 16), c.shelf) << c.mode;
        TStavDlg window(nullptr, t, false, false);
        QString heading;
        // The dialog has no member for this heading, so it is found by how its text begins. If no
        // label matches, heading stays empty and the check below fails.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("minimální zásoba")))
                heading = label->text();
        EXPECT_TRUE(heading.endsWith(c.headingEnd)) << c.mode << " " << heading.toStdString();
    }
    ParamValues.shelfMode = saved;
}

// Groups kept per item (a new firm's way): the line names the group the
// item's number carries in its first two digits.
TEST_F(ItemStateTest, AGroupKeptPerItemIsNamedByTheItemsNumber) {
    PostOn(CardLine(1, 10, "100", 10, 1000), 2);
    ItemKeyConfig.iniMaterialGroupStorage = 1;
    const ItemStateTexts t =
        ItemStateTextsOf(Card("100"), Sums(), nullptr, false, testing::CardWarehouseCode());
    ItemKeyConfig.iniMaterialGroupStorage = 0;
    // Item 100 gives group 10 from its first two digits; no group was written to the card.
    EXPECT_EQ(t.materSk.substr(0, 5), "10 - ") << t.materSk;
}

// The material-group line, the headings of the movement block and of the
// sales row; the activities' group stays out of the month's sums.
TEST_F(ItemStateTest, MaterialGroupLineHeadingsAndTheActivitiesGroupLeftOut) {
    PostOn(CardLine(1, 10, "100", 10, 1000), 2);
    PostOn(CardLine(2, 60, "100", 4, 400), 3);
    BusinessConfig.categoriesOn = GlobalSettings.categoriesPerGroup = true;
    ItemKeyConfig.iniMaterialGroupStorage = 2;  // groups kept with the warehouse
    // The card is read into the buffer, changed and stored whole under one lock. Reading first
    // matters, because Store gets the entire record and the fields not touched here must keep
    // their values.
    CardFile->LockWhole();
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    CardFile->Card.materialGroup = 7;
    CardFile->Store(&CardFile->Card, true);
    CardFile->UnlockWhole();
    // Fetched only after the store, so that this copy carries group 7.
    const StockCardRecord card = Card("100");
    EXPECT_DOUBLE_EQ(Sums().monthIssuesQuantity, 4);
    const ItemStateTexts t =
        ItemStateTextsOf(card, Sums(), nullptr, false, testing::CardWarehouseCode());
    EXPECT_EQ(t.materSk.substr(0, 4), "7 - ") << t.materSk;
    TStavDlg window(nullptr, t, false, false);
    EXPECT_EQ(window.LMatrSk->text(), QStringLiteral("mater. sk."));
    EXPECT_EQ(window.MaterSk->text().left(4), QStringLiteral("7 - "));
    EXPECT_EQ(window.Title1->text(),
              QStringLiteral("-----  r o č n í  ----- ---  m ě s í č n í  ---"));
    EXPECT_TRUE(window.Title2->text().startsWith(QStringLiteral("  množství")))
        << window.Title2->text().toStdString();
    EXPECT_EQ(window.LTrCena->text(), QStringLiteral("tržní cena      zisk  "));
    EXPECT_EQ(testing::ShowAndCheckLayout(&window, "item_state"), std::vector<std::string>{});

    // Nothing is posted in between: the same chain that gave an issue of 4 above must now give 0,
    // just because the card's group equals the activities' group.
    Ks3ParConfig.activitiesGroup = 7;  // the item is an activity now
    const ItemStateSums activities = Sums();
    EXPECT_DOUBLE_EQ(activities.monthReceiptsQuantity, 0);
    EXPECT_DOUBLE_EQ(activities.monthIssuesQuantity, 0);
    Ks3ParConfig.activitiesGroup = 0;
    BusinessConfig.categoriesOn = GlobalSettings.categoriesPerGroup = false;
    ItemKeyConfig.iniMaterialGroupStorage = 0;
}

// Tarmek: the card's minimum stock holds the partner, its word at 12 the
// sales representative; the window shows the partner's address, hides the
// prices, VAT, limits and sales, and Enter in the partner field stores a
// new partner in the card's limits.
TEST_F(ItemStateTest, TarmekModeShowsThePartnersAddressAndStoresAnotherOne) {
    partner_test::UseEmptyNazvy11OnDriveF();
    partner_test::AppendRaw({{"CIF", "5"},
                             {"ZNAZ", "Novak"},
                             {"ADR1", "Novak obchod"},
                             {"ADR3", "Polni 3"},
                             {"ADR4", "Zlin"},
                             {"PSC", "76001"}});
    partner_test::AppendRaw({{"CIF", "12"},
                             {"ZNAZ", "Drevo"},
                             {"ADR1", "Drevo a kov s.r.o."},
                             {"ADR3", "Lesni 7"},
                             {"ADR4", "Brno"},
                             {"PSC", "60200"}});
    OpenPartnerRegister();
    ItemKeyConfig.tarmekMode = true;
    ItemKeyConfig.iniMaterialGroupStorage = 2;
    PostOn(CardLine(1, 10, "100", 10, 1000), 2);
    CardFile->LockWhole();
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    // Partner 12 is the one shown at first. Partner 5 serves twice, as the sales representative in
    // the weight word and later as the replacement; the maximum of 50 is there to prove that
    // storing a partner leaves it alone.
    CardFile->Card.minimumStock = 12.0;
    CardFile->Card.maximumStock = 50.0;
    CardFile->Card.weight = 5;
    CardFile->Store(&CardFile->Card, true);
    CardFile->UnlockWhole();
    // ShowStockItemState works on the program-wide card buffer, so the stored card is read into it
    // again before the window opens.
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    OpenItemSpecFile();
    ItemSpecFile->PutSpec(TextToItemKey("100", ItemKeyType()), "Dodava Drevo");
    bool shown = false;
    // Must be registered before ShowStockItemState, which does not return while the modal window
    // is open. The handler has to close the window itself, by the click on Konec at its end.
    testing::OnNextModalOf<TStavDlg>([&](TStavDlg* d) {
        shown = true;
        EXPECT_EQ(d->LMatrSk->text(), QStringLiteral("obch. zástupce"));
        EXPECT_EQ(d->MaterSk->text(), QStringLiteral("5 - Novak"));
        EXPECT_EQ(TextToLong(d->InpPart->ScreenText()), 12);
        const QString address = d->RastrCeny->text();
        for (const char* part : {"Drevo a kov s.r.o.", "Lesni 7", "Brno", "60200"})
            EXPECT_TRUE(address.contains(QString::fromLatin1(part)))
                << part << " in " << address.toStdString();
        ASSERT_NE(d->DetailText, nullptr) << "the item's detail text is shown";
        EXPECT_EQ(d->DetailText->text(), QStringLiteral("Dodava Drevo"));
        // These labels still exist in this mode; they are only hidden.
        for (QLabel* hidden : {d->SazbaT, d->Normativ, d->Trzby, d->LTrCena})
            EXPECT_FALSE(hidden->isVisibleTo(d)) << hidden->objectName().toStdString();
        EXPECT_EQ(testing::ShowAndCheckLayout(d, "item_state_tarmek"), std::vector<std::string>{});
        QTest::mouseClick(d->Adresa, Qt::LeftButton);
        EXPECT_EQ(d->focusWidget(), d->InpPart) << "the partner field joins the tab order";
        d->InpPart->ShowText("5");
        QTest::keyClick(d->InpPart, Qt::Key_Return);
        // The new address is waited for, up to two seconds, instead of being read at once. "Polni
        // 3" belongs to partner 5 only, so finding it proves the switch from 12.
        EXPECT_TRUE(QTest::qWaitFor(
            [d] { return d->RastrCeny->text().contains(QStringLiteral("Polni 3")); }, 2000))
            << d->RastrCeny->text().toStdString();
        // Enter stores the partner and moves on to the closing button; the window stays open.
        EXPECT_EQ(d->focusWidget(), d->Konec);
        QTest::mouseClick(d->Konec, Qt::LeftButton);
    });
    ShowStockItemState();
    // The checks inside the handler count for nothing if it never ran, so this one makes a window
    // that failed to open visible.
    EXPECT_TRUE(shown);
    // Read back after the window has closed, to see what reached the card file rather than what
    // the dialog displayed.
    const StockCardRecord stored = Card("100");
    EXPECT_DOUBLE_EQ(stored.minimumStock.ToDouble(), 5);
    EXPECT_DOUBLE_EQ(stored.maximumStock.ToDouble(), 50) << "the maximum stays";
    ItemKeyConfig.tarmekMode = false;
    ItemKeyConfig.iniMaterialGroupStorage = 0;
    CloseItemSpecFile();
    ClosePartnerRegister();
}

// In English the captions with a text of group 24 come from the program library.
TEST_F(ItemStateTest, TheEnglishInterfaceTakesTheCaptionsOfGroup24) {
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    ItemStateTexts t{};
    // A price text and both true flags bring in the optional rows, so that their captions can be
    // checked as well.
    t.prices[0] = "10.00";
    t.vydejTitle = "výdej od"_kam.str();
    TStavDlg window(nullptr, t, true, true);
    QStringList captions;
    for (const QLabel* label : window.findChildren<QLabel*>()) captions << label->text();
    for (const int number : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16})
        EXPECT_TRUE(captions.contains(QStringLiteral("StrLang 24/%1").arg(number))) << number;
    // The price caption is put together from text 18 and the letter of the price, so it is looked
    // up apart from the plain ones.
    EXPECT_TRUE(captions.contains(QStringLiteral("StrLang 24/18 A:")));
    window.show();
    EXPECT_EQ(testing::EnglishLayoutFaults(&window), std::vector<std::string>{});
    // Finding the library texts does not rule out a leftover label, so some Czech captions are
    // also checked to be gone.
    for (const char* czech : {"skladová cena", "zůstatek", "tržby", "cena A:"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(czech))) << czech;
}

}  // namespace
}  // namespace kavlen
