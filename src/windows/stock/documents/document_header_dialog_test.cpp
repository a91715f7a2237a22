/*
 * Drives the document header dialog, mostly without showing it: a test fills a record, loads it
 * with SetData, types into the fields and calls ValidCheck with a field number, as leaving that
 * field would. A MessageBoxScript stands by to take the boxes, so refusals can be compared by
 * their text. The fixture prepares the document file, the movement types and the bookkeeping mode;
 * a test that changes other global settings sets them before it builds the dialog, which reads
 * them from then on. The reversal test goes one step further and hands the header to the document
 * list.
 */
#include "windows/stock/documents/document_header_dialog.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include <QApplication>
#include "base/exchange_rate.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_settings.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "stock/documents/document_header_rules.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/foreign_price.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {
namespace {

// A fresh header of warehouse 01/001.
DocumentRecord Header(std::int32_t number, int type = 0) {
    DocumentRecord header{};
    TDocumentFile::InitRecord(header);
    header.number = number;
    // A warehouse is held as ZZSSS, the first part times 1000 plus the second: 01/001 is 1 * 1000
    // + 1 = 1001.
    header.warehouse = 1001;
    header.movementType = static_cast<std::uint8_t>(type);
    return header;
}

// Shared state for the dialog tests. The bookkeeping mode and the warehouse list are globals, so
// TearDown puts them back before the base class takes down its own part; a test may switch the
// mode itself without restoring it.
class HeaderDialogTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        testing::DocumentTest::SetUp();
        testing::UseMovementTypes({{2, 9}, {5, 2}, {6, 3}, {80, 0}, {91, 0}});
        OpenDocumentFile(WorkingPeriod.MonthText);
        SingleEntryBookkeeping = true;  // no posting bindings in this firm
    }
    void TearDown() override {
        SingleEntryBookkeeping = false;
        FreeWarehouseList();
        testing::DocumentTest::TearDown();
    }
    // The type typed into a new header and left: the error shown, empty when accepted.
    std::string TypeCheck(const char* type, std::int32_t number = 1) {
        // The second argument says whether the document is new. SetData comes before the typing,
        // so the typed text stands over what the record put into the field, just as with a user.
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(number);
        dialog.SetData(&header, sizeof header);
        dialog.dDP->setText(QString::fromLatin1(type));
        // The script has to exist before ValidCheck runs, because the check may open its box
        // inside that call.
        MessageBoxScript script;
        const bool accepted = dialog.ValidCheck(kHfType);
        if (accepted) return {};
        // A refusal without a box gets a text of its own. An empty string would read as
        // acceptance, and a check for "" would then pass wrongly.
        return script.Boxes().empty() ? std::string("refused silently") : script.Boxes()[0].text;
    }
};

TEST_F(HeaderDialogTest, MovementTypeChecks) {
    testing::UseWarehouses({{"01/001", 0}});
    EXPECT_EQ(TypeCheck("91"), "DP 91 nelze pořídit !!!"_win.str());
    // A transfer needs a second warehouse. With only 01/001 set up type 80 is refused, and the
    // same type passes at the end of the test once 01/002 exists.
    EXPECT_EQ(TypeCheck("80"), "Nelze provést převod, existuje jen jeden sklad!"_win.str());
    EXPECT_EQ(TypeCheck("2"), "");
    PeriodSettings.documentNumberCode = 1;  // eight-digit document numbers
    // 1000000 is the first number above the limit of 999999. The eight-digit code lets such
    // numbers exist at all, so it is the type that decides: 5 is refused and 2 is accepted with
    // the same number.
    EXPECT_EQ(TypeCheck("5", 1000000), "Číslo dokladu smí být max. 999999"_win.str());
    EXPECT_EQ(TypeCheck("2", 1000000), "") << "only uninvoiced receipts stay below a million";
    PeriodSettings.documentNumberCode = 0;
    testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
    EXPECT_EQ(TypeCheck("80"), "");
}

// Double-entry books without a rule for the type: the message says what to
// set up and where, not which file lacks it.
TEST_F(HeaderDialogTest, ATypeWithoutPostingRulesSaysWhereToSetThemUp) {
    testing::UseWarehouses({{"01/001", 0}});
    // The fixture turns single-entry bookkeeping on so that other tests need no posting rules.
    // Turning it off here makes the rule lookup matter, and none was set up for type 5.
    SingleEntryBookkeeping = false;
    const std::string refused = TypeCheck("5");
    EXPECT_NE(refused.find("Pohyb 05 nelze zaúčtovat"_win.str()), std::string::npos) << refused;
    EXPECT_NE(refused.find("Číselníky > Zúčtovací předpis"_win.str()), std::string::npos)
        << refused;
    EXPECT_EQ(refused.find("VAZBY03"), std::string::npos) << refused;
    EXPECT_EQ(TypeCheck("2"), "") << "type 2 needs no rule";
}

// [Global] PORIZA DP:2:12:3: type 2 takes firm 12 and cash desk 3, both fixed.
TEST_F(HeaderDialogTest, ThePresetTypeFixesItsFirmAndCashDesk) {
    testing::UseWarehouses({{"01/001", 0}});
    // The three settings belong together: the type that triggers the preset, the firm it fills in
    // and the cash desk. They are set before the dialog is built and the type is typed afterwards,
    // so ValidCheck on the type field is what applies them.
    GlobalSettings.cashSaleMovementType = 2;
    GlobalSettings.cashSalePartner = 12;
    GlobalSettings.cashSaleDesk = 3;
    TPoriVetaA dialog(nullptr, true);
    DocumentRecord header = Header(1);
    dialog.SetData(&header, sizeof header);
    dialog.dDP->setText(QStringLiteral("2"));
    MessageBoxScript script;
    EXPECT_TRUE(dialog.ValidCheck(kHfType));
    EXPECT_EQ(TextToLong(dialog.InpStr2->ScreenText()), 12);
    EXPECT_FALSE(dialog.InpStr2->isEnabled());
    EXPECT_EQ(TextToLong(dialog.dCisFak->ScreenText()), 3);
    EXPECT_FALSE(dialog.dCisFak->isEnabled());
    // Zero switches the preset off again for the tests that follow. The checks above are EXPECTs,
    // which do not leave the test, so this reset is reached even when one of them fails.
    GlobalSettings.cashSaleMovementType = 0;
    GlobalSettings.cashSalePartner = 0;
    GlobalSettings.cashSaleDesk = 0;
}

TEST_F(HeaderDialogTest, TheNoteKeepsEightyCharacters) {
    TPoriVetaA dialog(nullptr, true);
    EXPECT_EQ(dialog.InpPozn->maxLength(), 80);
}

// A reversal pairs with station B's uninvoiced receipt 123 of this month:
// the dialog collects its live lines, the list writes them as the new
// document's lines without touching the cards and opens the document.
TEST_F(HeaderDialogTest, AReversalTakesTheLiveLinesOfThePairedReceipt) {
    const std::string other =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, "B");
    std::vector<DocumentRecord> records = {
        testing::Movement(123, 1, 5), testing::Movement(123, 2, 5), testing::Movement(123, 3, 5)};
    // documentLink is the index of the document's next record in the file, so record 0 leads to 1
    // and 1 leads to 2. The reading loop at the end of this test follows the same field until it
    // turns negative.
    records[0].documentLink = 1;
    records[1].documentLink = 2;
    // The cancelled line sits in the middle of the chain on purpose: collecting must step over it
    // and still reach the third record, not stop there.
    records[1].flags = static_cast<std::int16_t>(kDocMovement | kDocCancelled);
    records[2].quantity = 7;
    {
        // The inner block closes the stream at its end, so the records are on disk before the
        // dialog looks for the receipt. The index file must be written too, under the name derived
        // from the data file's name.
        std::ofstream out(HostPath(other), std::ios::binary);
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
        const DocumentIndexRecord entry{123, 1001, 0, 2, 0};
        std::ofstream(HostPath(DocumentIndexFileName(other)), std::ios::binary)
            .write(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    TPoriVetaA dialog(nullptr, true);
    DocumentRecord header = Header(9, 6);
    // dayMonth is the day times 100 plus the month: 1503 is the 15th of March.
    header.dayMonth = 1503;
    dialog.SetData(&header, sizeof header);
    dialog.dDP->setText(QStringLiteral("6"));
    dialog.dSklad->setText(QStringLiteral("1001"));
    dialog.dParCis->setText(QStringLiteral("123"));
    MessageBoxScript script;
    // Leaving the pairing field is what fills ReversalLines, a global that carries the lines from
    // the dialog to the list. TakeIn empties it again, so a later document cannot pick up the same
    // lines.
    ASSERT_TRUE(dialog.ValidCheck(kHfPairing));
    ASSERT_EQ(ReversalLines.size(), 2u) << "the cancelled line stays behind";

    // The dialog is not run to its end here, so the test does by hand what TakeIn expects to find:
    // document 9 registered in the file and the list marked as new and accepted.
    ASSERT_TRUE(DocumentFile->RegisterDocument(9, 1001, 0));
    TSeznamA list;
    list.IsNew = list.Accepted = true;
    header.headerValue = 123;
    list.TakeIn(&header);
    EXPECT_EQ(list.PendingCommand, 203);
    EXPECT_TRUE(ReversalLines.empty());
    const int p = DocumentFile->PositionOfDocument(9);
    ASSERT_GE(p, 0);
    EXPECT_FALSE(DocumentFile->IsHeldAt(p));
    std::int32_t n = DocumentFile->FindDocument(9);
    std::vector<int> ordinals;
    // The guard stops the walk after five records, so a damaged chain that links back to itself
    // fails the comparison below and does not hang the test. Two records are expected.
    for (int guard = 0; n >= 0 && guard < 5; ++guard) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(n, r);
        // Both bits must be set together: the record counts as a movement, yet has no effect on
        // the stock card.
        EXPECT_EQ(r.flags & (kDocMovement | kDocNoCardEffect), kDocMovement | kDocNoCardEffect);
        EXPECT_EQ(+r.movementType, 6);
        EXPECT_EQ(+r.headerValue, 123);
        ordinals.push_back(r.ordinal);
        n = r.documentLink;
    }
    // The live lines were the first and third of the receipt; the new document numbers them 1 and
    // 2, with no gap where the cancelled one stood.
    EXPECT_EQ(ordinals, (std::vector<int>{1, 2}));
}

TEST_F(HeaderDialogTest, ABlockedPartnerIsRefusedOnANewDocument) {
    // HostPath is given a file name inside the folder; cutting the last two characters, the
    // separator and the x, leaves the folder itself to be created.
    std::filesystem::create_directories(
        HostPath("F:\\VJ\\x").substr(0, HostPath("F:\\VJ\\x").size() - 2));
    std::filesystem::create_directories(
        HostPath("F:\\PRG\\x").substr(0, HostPath("F:\\PRG\\x").size() - 2));
    VjDataDirectory = "F:\\VJ\\";
    ProductFolder = "F:\\PRG\\";
    ProductDirectoryMode = false;
    Ks3ParConfig.salesPriceLevels = 5;
    testing::WriteFileBytes(HostPath("F:\\PRG\\NAZVY11.RDF"),
                            partner_test::Nazvy11Definition(true));
    // The partner file starts as one record of zeros with 0xFF in its first two bytes, its length
    // counted in two-byte words. It has to be there before the partners are appended.
    std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(true)) * 2, '\0');
    end[0] = end[1] = '\xff';
    testing::WriteFileBytes(HostPath("F:\\VJ\\NAZVY11.RDA"), end);
    partner_test::AppendPartner(12, "Odberatel");
    partner_test::AppendRaw({{"CIF", "13"}, {"ZNAZ", "Blokovany"}, {"TypF", "Xzruseno"}});
    // UN5 holds the discount in hundredths: 750 comes back as 7.5 in the cash sale block below.
    // Partner 13 above is the blocked one, and 12 is an ordinary partner to compare with.
    partner_test::AppendRaw({{"CIF", "14"}, {"ZNAZ", "Se slevou"}, {"UN5", "       750"}});
    OpenPartnerRegister();
    // Returns the text of the refusal, an empty string for acceptance, and "silent" for a refusal
    // without a box. Each call builds its own dialog, so one firm's result cannot leak into the
    // next.
    auto firmCheck = [](bool isNew, const char* firm) {
        TPoriVetaA dialog(nullptr, isNew);
        DocumentRecord header = Header(1, 2);
        dialog.SetData(&header, sizeof header);
        // The firm field is shown and enabled by hand, so the test does not depend on whether type
        // 2 would leave it open for typing.
        dialog.InpStr2->ShowItem();
        dialog.InpStr2->Enable();
        dialog.InpStr2->setText(QString::fromLatin1(firm));
        MessageBoxScript script;
        const bool accepted = dialog.ValidCheck(kHfFirm);
        return accepted                 ? std::string()
               : script.Boxes().empty() ? std::string("silent")
                                        : script.Boxes()[0].text;
    };
    EXPECT_EQ(firmCheck(true, "13"), "Blokováno!\rTento odběratel nelze použít!"_win.str());
    EXPECT_EQ(firmCheck(true, "12"), "");
    EXPECT_EQ(firmCheck(false, "13"), "") << "an existing document keeps its partner";
    {
        // A type that names a firm starts with the number a new partner would get.
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(1, 42);
        dialog.SetData(&header, sizeof header);
        // The highest partner appended above is 14, so a new one would get 15.
        EXPECT_EQ(TextToLong(dialog.InpStr2->ScreenText()), 15);
    }
    {
        // A new cash sale takes the partner's discount when slips get partner discounts.
        testing::UseMovementTypes({{52, 5}});
        // The bit of value 2 is the one that lets slips take partner discounts. It is set before
        // the dialog is built and cleared at the end of the block.
        Ks3ParConfig.partnerDiscountBits = 2;
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(1, 52);
        dialog.SetData(&header, sizeof header);
        dialog.InpStr2->Enable();
        dialog.InpStr2->setText(QStringLiteral("14"));
        EXPECT_TRUE(dialog.ValidCheck(kHfFirm));
        EXPECT_DOUBLE_EQ(StrToReal(dialog.FaCena->ScreenText()), 7.5);
        Ks3ParConfig.partnerDiscountBits = 0;
    }
    ClosePartnerRegister();
}

// The number field's F4 list: the last entered number + 1 and the
// installation month's last + 1, a number past the width starting at 1.
TEST_F(HeaderDialogTest, TheNumberListOffersTheNextEnteredAndTheMonthsNextNumber) {
    TParamRecord& p = ParamRecord();
    // The two offers come from different counters: 57 + 1 = 58 for the last number entered, while
    // 999999 + 1 = 1000000 no longer fits the field and becomes 1. The month's offer stands first
    // in the list, and month 3 gives it the name březen.
    p.lastDocumentNumber = 57;
    p.highestDocumentNumber = 999999;
    p.currentMonth = 3;
    TPoriVetaA dialog(nullptr, true);
    TLookupColl* list = dialog.dDoklad->LookupColl();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> lines(2);
    ASSERT_EQ(list->Count(), 2);
    list->GetText(0, lines[0]);
    list->GetText(1, lines[1]);
    EXPECT_EQ(lines, (std::vector<std::string>{"      1 poslední v měsíci březen"_kam.str(),
                                               "     58 poslední pořízené"_kam.str()}));
}

// Which fields a header leaves editable, by its state and the settings.
TEST_F(HeaderDialogTest, TheHeadersStateFixesItsFields) {
    testing::UseMovementTypes({{2, 9}, {52, 5}, {61, 6}});
    // Lists the enabled fields as their numbers, each followed by a space, so "1 4 10 " means
    // fields 1, 4 and 10 and an empty string means that nothing can be edited. Numbering starts at
    // 1.
    auto editable = [](bool isNew, int type, std::uint16_t flags) {
        TPoriVetaA dialog(nullptr, isNew);
        DocumentRecord header = Header(7, type);
        header.flags = static_cast<std::int16_t>(flags);
        header.dayMonth = 1503;
        dialog.SetData(&header, sizeof header);
        std::string fields;
        for (int n = 1; n <= 12; ++n)
            if (dialog.GetField(n)->Widget()->isEnabled()) fields += std::to_string(n) + " ";
        return fields;
    };
    EXPECT_EQ(editable(false, 52, 0), "1 4 10 ") << "a cash sale: its discount is the partner's";
    EXPECT_EQ(editable(false, 52, kDocSlipPrinted), "10 ") << "printed on its slip";
    // The same printed cash sale is opened again, so the loss of field 10 can only come from the
    // site code. The code is cleared before the next case.
    SiteCode = "331";
    EXPECT_EQ(editable(false, 52, kDocSlipPrinted), "");
    SiteCode.clear();
    EXPECT_EQ(editable(false, 61, 0), "1 4 10 ");
    EXPECT_EQ(editable(false, 61, kDocMarkB), "4 10 ") << "an issue made from an order";
    // The same new header is checked with the old period on and then off, which shows that the
    // period alone closed its fields.
    OldPeriod = true;
    EXPECT_EQ(editable(true, 2, 0), "") << "an old period";
    OldPeriod = false;
    EXPECT_EQ(editable(true, 2, 0), "1 2 3 10 ");
}

TEST_F(HeaderDialogTest, WithCashiersBlockedTheStatusNamesTheDocumentsCashier) {
    CreateCashierList();
    Pokladnici->CurrentRecord.name.Assign("Anna");
    Pokladnici->CurrentRecord.number = 4;
    Pokladnici->AddCurrent(Pokladnici->Count());
    // The login bits must be set before SetData, because the status text is checked right after
    // it.
    GlobalSettings.cashierLoginBits = 6;
    TPoriVetaA dialog(nullptr, false);
    DocumentRecord header = Header(7, 2);
    // This word carries the document's cashier number. 4 matches the number given to the cashier
    // added above, and that is how the status line finds the name.
    header.kindWord130 = 4;
    dialog.SetData(&header, sizeof header);
    EXPECT_NE(dialog.StatusPanel1->ScreenText().find("Anna"), std::string::npos);
    GlobalSettings.cashierLoginBits = 0;
    FreeCashierList();
}

// The captions of fields 4 and 11 follow the type; "<F5>" and "[MMDDDDDD]"
// show only while their fields can be typed into.
TEST_F(HeaderDialogTest, TheTypeNamesItsFieldsAndShowsTheHints) {
    testing::UseMovementTypes({{2, 9}, {6, 3}, {10, 1}, {52, 5}, {61, 6}, {70, 11}});
    // Find leaves the position it found in FoundIndex and the next line uses that position, so the
    // search has to succeed before the mask is changed. The mask is also what sets type 6 apart
    // below: it alone shows the pairing hint.
    ASSERT_TRUE(SeznamDP->Find(6));
    SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask = 32;  // a reversal with its pairing number
    struct Case {
        int type;
        std::string_view invoice, price;
        bool f5, pairing;
    };
    const Case cases[] = {
        {2, "číslo faktury"_win, "faktur. cena"_win, false, false},
        {6, "číslo faktury"_win, "faktur. cena"_win, true, true},
        {10, "číslo faktury"_win, "faktur. cena"_win, true, false},
        {52, "pokladna"_win, "sleva [%]"_win, false, false},
        {61, "výdejka"_win, "faktur. cena"_win, false, false},
        {70, "pokladna"_win, "platba"_win, false, false},
    };
    for (const Case& c : cases) {
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(7, c.type);
        dialog.SetData(&header, sizeof header);
        EXPECT_EQ(QStringToScreen(dialog.dCisFak->MyLabel()->text()), c.invoice) << c.type;
        EXPECT_EQ(QStringToScreen(dialog.FaCena->MyLabel()->text()), c.price) << c.type;
        // The dialog is never shown, so isVisible would be false for every label. isHidden reports
        // only a label that was hidden explicitly, which is what the dialog decides here.
        EXPECT_EQ(!dialog.ForeignPriceLabel->isHidden(), c.f5) << c.type;
        EXPECT_EQ(!dialog.PairingMaskLabel->isHidden(), c.pairing) << c.type;
    }
}

// Entering the warehouse opens its pick list at once unless option 64 says
// no; left with Esc, the field takes the warehouse typed as its ZZSSS number.
TEST_F(HeaderDialogTest, EnteringTheWarehouseOpensItsPickListAndTheNumberTypedIsTaken) {
    testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
    for (const bool off : {false, true}) {
        SCOPED_TRACE(off);
        SetProgramOption(kOptNoWarehousePickList, off ? 1 : 0);
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(7, 2);
        dialog.SetData(&header, sizeof header);
        dialog.show();
        dialog.activateWindow();
        // Key presses and focus changes only reach the fields as they would for a user once the
        // window is active, so the test waits for that first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        bool shown = false;
        // The handler is armed before Return is pressed, because the pick list is modal and
        // something has to close it from inside. With the option on no handler is armed, and the
        // check for an open modal window below catches a list that appears all the same.
        if (!off)
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                shown = true;
                QTest::keyClick(w->ListBox, Qt::Key_Escape);
            });
        dialog.dDoklad->setFocus();
        QTest::keyClick(dialog.dDoklad, Qt::Key_Return);
        if (!off) EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
        // A short pause lets pending events run, so that a list opening late is seen by the next
        // check.
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no pick list left open";
        // Closing the pick list may leave the dialog inactive, so it is activated again before the
        // typing.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.dSklad->setFocus();
        MessageBoxScript script;
        // Both forms are accepted, with and without the leading zero: 01002 is warehouse 01/002
        // and 1001 is 01/001. Each is typed over the selected old text, so the digits do not pile
        // up.
        for (const char* typed : {"01002", "1001"}) {
            dialog.dSklad->selectAll();
            QTest::keyClicks(dialog.dSklad, QString::fromLatin1(typed));
            EXPECT_TRUE(dialog.ValidCheck(kHfWarehouse)) << typed;
        }
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(script.Boxes().empty()) << script.Boxes().front().text;
    }
    SetProgramOption(kOptNoWarehousePickList, 0);
}

// A cash desk's type names its desk in field 4 from the desk pick list,
// unless the station has a preset desk.
TEST_F(HeaderDialogTest, ACashDeskTypeOffersTheDeskPickListUnlessADeskIsPreset) {
    testing::UseWarehouses({{"01/001", 0}});
    testing::UseMovementTypes({{2, 9}, {60, 5}});  // a cash sale asks for the desk (mask 16)
    // Both folders are globals, copied here so that the end of the test can put the old values
    // back.
    const std::string product = ProductFolder, vj = VjDataDirectory;
    ProductFolder = "F:\\PRG\\";
    VjDataDirectory = "F:\\VJ\\";
    ASSERT_TRUE(codelist_test::WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY08",
        {{"POKLA", kRdaText, 2}, {"N08", kRdaText, 20}, {"KODM", kRdaText, 2}},
        {{"03", "Pokladna Kc", "0"}}));
    // -1 means that the station has no preset desk; 2 is a preset one. Only the first case should
    // get the pick list.
    for (const int preset : {-1, 2}) {
        SCOPED_TRACE(preset);
        InvoiceConfig.defaultCashDesk = preset;
        TPoriVetaA dialog(nullptr, true);
        DocumentRecord header = Header(7, 60);
        dialog.SetData(&header, sizeof header);
        dialog.dDP->setText(QStringLiteral("60"));
        MessageBoxScript script;
        EXPECT_TRUE(dialog.ValidCheck(kHfType));
        EXPECT_EQ(dialog.dCisFak->LookupColl() != nullptr, preset < 0);
        // The type is changed on the same dialog, so the pick list given to the field for type 60
        // must be taken away again and not merely left unset.
        dialog.dDP->setText(QStringLiteral("2"));
        EXPECT_TRUE(dialog.ValidCheck(kHfType));
        EXPECT_EQ(dialog.dCisFak->LookupColl(), nullptr) << "another type loses it";
    }
    InvoiceConfig.defaultCashDesk = -1;
    ProductFolder = product;
    VjDataDirectory = vj;
}

// Lines from an order of a receipt (bit 0x0800) want the supplier.
TEST_F(HeaderDialogTest, AReceiptFromAnOrderWithoutItsSupplierIsRefusedOnce) {
    testing::UseWarehouses({{"01/001", 0}});
    TPoriVetaA dialog(nullptr, true);
    DocumentRecord header = Header(7, 5);
    // The bit is added to the flags that InitRecord set, so the rest of them stay as they were.
    header.flags = static_cast<std::int16_t>(header.flags | kDocMarkB);
    dialog.SetData(&header, sizeof header);
    dialog.dDP->setText(QStringLiteral("5"));
    dialog.InpStr2->ShowText("0");
    MessageBoxScript script;
    // The number after the last editable field stands for the OK button, so ValidCheck with it
    // runs the checks made when the whole header is confirmed.
    const int ok = dialog.EditableFieldCount() + 1;
    EXPECT_FALSE(dialog.ValidCheck(ok));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Není zadán dodavatel!!!"_win.str());
    // The flag is read from the dialog's own Header, not from the local record. With the bit gone,
    // the next confirmation no longer meets the demand for a supplier.
    EXPECT_EQ(dialog.Header.flags & kDocMarkB, 0) << "the request is dropped";
}

// Reaching OK on a new issue: "&Objednávka" follows the delivery note typed,
// not the one the header held when the dialog opened.
TEST_F(HeaderDialogTest, TheOrderButtonFollowsTheTypedDeliveryNote) {
    testing::UseWarehouses({{"01/001", 0}});
    testing::UseMovementTypes({{61, 4}});
    ASSERT_TRUE(SeznamDP->Find(61));
    SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask = 8;  // the delivery note at offset 12
    TPoriVetaA dialog(nullptr, true);
    DocumentRecord header = Header(7, 61);
    dialog.SetData(&header, sizeof header);
    dialog.dDP->setText(QStringLiteral("61"));
    const int ok = dialog.EditableFieldCount() + 1;
    // Both values go through one dialog and SetData is not repeated, so the button has to react to
    // the text in the field: 0 means no delivery note and disables it, 123 enables it.
    for (const auto& [typed, enabled] : {std::pair{"0", false}, std::pair{"123", true}}) {
        dialog.dDodLi->ShowText(typed);
        // ValidEdit is the step made on reaching a field, here OK, and it is the one that sets the
        // button's state.
        dialog.ValidEdit(ok);
        EXPECT_EQ(dialog.ObjednBut->isEnabled(), enabled) << typed;
    }
}

// F5 in the invoiced price: the price typed in the foreign currency, in crowns.
TEST_F(HeaderDialogTest, FFiveTakesTheForeignPrice) {
    testing::UseMovementTypes({{10, 1}});
    // One unit costs 25 crowns, so the 4 typed below must come back as 4 * 25 = 100.
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48(25.0)};
    TPoriVetaA dialog(nullptr, false);
    DocumentRecord header = Header(7, 10);
    header.invoiceNumber = 5;
    header.invoicedPrice = 1.0;
    // The 15th of the working month, whichever month the fixture uses: for month 3 it is 1500 + 3
    // = 1503.
    header.dayMonth = static_cast<std::int16_t>(1500 + WorkingPeriod.Month);
    dialog.SetData(&header, sizeof header);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.dDoklad->setFocus();
    // The cursor goes from field to field into the price.
    for (int i = 0; i < 5 && !dialog.FaCena->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The walk above gives up after five Returns, so a field that cannot be reached ends the test
    // here and F5 is not sent to some other field.
    ASSERT_TRUE(dialog.FaCena->hasFocus());
    // Armed before F5, since the key press returns only after the modal window has closed. The
    // cast is unchecked and relies on the next modal window being the foreign price dialog.
    testing::OnNextModal([](QWidget* modal) {
        auto* d = static_cast<TKursKoruny*>(modal);
        d->InpStr1->selectAll();
        testing::TypeScreenText(d->InpStr1, "4");
        // The first Return leaves the price field, the second one presses OK and closes the
        // window.
        QTest::keyClick(d->InpStr1, Qt::Key_Return);
        QTest::keyClick(d->OKButton, Qt::Key_Return);
    });
    QTest::keyClick(dialog.FaCena, Qt::Key_F5);
    EXPECT_DOUBLE_EQ(StrToReal(ScreenToFile(dialog.FaCena->ScreenText())), 100.0);
    CurrentExchangeRate = ExchangeRate{ShortString<15>("EUR"), 1, Real48()};
}

TEST_F(HeaderDialogTest, TheOrderButtonTakesItsEnglishText) {
    // The English interface must be in force before the dialog is built: the button's text is read
    // straight after construction, with no later step that could translate it.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    TPoriVetaA dialog(nullptr, true);
    EXPECT_EQ(dialog.ObjednBut->text(), QStringLiteral("StrLang 22/50"));
}

}  // namespace
}  // namespace kavlen
