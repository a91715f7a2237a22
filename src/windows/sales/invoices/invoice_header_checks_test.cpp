// The header editor's rules: weekends and holidays, due dates, VAT codes by
// country, stored hundredths, the fields an invoice's state keeps fixed.

#include "sales/invoices/invoice_header_checks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/program/business_predicates.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_record.h"
#include "ui/dialogs/input_field.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"
#include "windows/sales/invoices/invoice_header_editor.h"

namespace kavlen {
namespace {

// The table pairs a date with the expected answer, and a failing row prints its date as text.
// Beside weekends it holds holidays that fall on working days, such as Wednesday 28 October 2026,
// so a test of the weekday alone would not pass.
TEST(InvoiceHeaderChecks, WeekendsHolidaysAndTheDueDateWarning) {
    const struct {
        DateNum date;
        bool warns;
    } cases[] = {
        {EncodeDateNum(28, 10, 2026), true},  // holiday, a Wednesday
        {EncodeDateNum(15, 3, 2026), true},   // Sunday
        {EncodeDateNum(14, 3, 2026), true},   // Saturday
        {EncodeDateNum(16, 3, 2026), false},  // Monday
        {EncodeDateNum(24, 12, 2025), true},
        {EncodeDateNum(2, 1, 1994), true},  // the Sunday the old rule counted from
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWeekendOrHoliday(c.date), c.warns) << DateNumToText(c.date, 3);
    // The due date is the first argument and the taxable supply date the second. The same Sunday
    // warns against a supply on 1 March but not against a supply on that Sunday itself, so
    // equality is tested ahead of the calendar.
    const DateNum sunday = EncodeDateNum(15, 3, 2026);
    EXPECT_FALSE(DueDateWarns(sunday, sunday)) << "equal to the taxable supply";
    EXPECT_TRUE(DueDateWarns(sunday, EncodeDateNum(1, 3, 2026)));
}

TEST(InvoiceHeaderChecks, DueDatesVatCodesAndHundredths) {
    // Payment forms 1 and 3 ignore the 30 due days and give back the issue date. Other forms add
    // the days: 15 March plus 10 is 25 March, and 0 days counts as 14, which gives 29 March.
    const DateNum issue = EncodeDateNum(15, 3, 2026);
    EXPECT_EQ(DueDateFor(issue, 1, 30), issue) << "cash";
    EXPECT_EQ(DueDateFor(issue, 3, 30), issue) << "cash on delivery";
    EXPECT_EQ(DueDateFor(issue, 0, 0), EncodeDateNum(29, 3, 2026)) << "0 due days count as 14";
    EXPECT_EQ(DueDateFor(issue, 0, 10), EncodeDateNum(25, 3, 2026));
    // The second argument is the code the invoice already has. An SK number gives 8 and an empty
    // or blank one gives 3, while a CZ number returns the 255 passed in, so a domestic customer
    // leaves the code as it was.
    EXPECT_EQ(VatCodeForVatId("SK2020123456", 255), 8);
    EXPECT_EQ(VatCodeForVatId("", 255), 3);
    EXPECT_EQ(VatCodeForVatId("  ", 255), 3);
    EXPECT_EQ(VatCodeForVatId("CZ12345678", 255), 255);
    // 12.346 percent is 1234.6 hundredths and rounds to 1235.
    EXPECT_EQ(PercentToHundredths(12.346), 1235);
    EXPECT_EQ(PercentToHundredths(3), 300);
    // The two halves belong together: 12.5 goes down to 12 and 13.5 goes up to 14, the even
    // neighbour both times. Rounding halves upwards would give 13 for the first.
    EXPECT_EQ(PercentToHundredths(0.125), 12) << "a half goes to the even";
    EXPECT_EQ(PercentToHundredths(0.135), 14);
}

TEST(InvoiceHeaderChecks, APostedOrLockedInvoiceKeepsItsStateFields) {
    InvoiceHeaderRecord h{};
    // The arguments after the header say whether the invoice is stored and whether it has a cash
    // entry. A stored invoice with no flags and no cash entry stays free.
    EXPECT_FALSE(HeaderStateFieldsFixed(h, true, false));
    // One flag is set at a time, so each of the three has to fix the fields by itself.
    for (std::uint16_t flags : {kInvPosted, kInvReversal, kInvLocked}) {
        h.flags = flags;
        EXPECT_TRUE(HeaderStateFieldsFixed(h, true, false)) << flags;
    }
    // The flags are cleared so that the cash entry is the sole reason left. It counts for a stored
    // invoice and is ignored for a new one.
    h.flags = 0;
    EXPECT_TRUE(HeaderStateFieldsFixed(h, true, true)) << "a stored invoice with a cash entry";
    EXPECT_FALSE(HeaderStateFieldsFixed(h, false, true));
}

class InvoiceHeaderEditorTest : public testing::InvoiceAgendaFixture {
protected:
    // Program options outlive a single test, so both date options are switched off again before
    // the base fixture is torn down.
    void TearDown() override {
        SetProgramOption(kOptCheckInvoiceIssueDate | kOptNoBackdatedInvoice, 0);
        InvoiceAgendaFixture::TearDown();
    }
    // Only the number is set beforehand; ReadByNumber finds the invoice by it and fills in the
    // rest of the record.
    InvoiceHeaderRecord Stored() {
        InvoiceHeaderRecord h{};
        h.number = invoice;
        InvoiceList->ReadByNumber(h);
        return h;
    }
};

TEST_F(InvoiceHeaderEditorTest, TheDateOptionsRefuseWithTheirTexts) {
    SetProgramOption(kOptCheckInvoiceIssueDate | kOptNoBackdatedInvoice, 1);
    InvoiceHeaderRecord h = Stored();
    TEditFAK editor(nullptr, InvoiceList.get(), false);
    editor.SetData(&h, sizeof h);
    // Date fields take two-byte day numbers, hence the 16-bit variables whose bytes go to
    // SetFieldData.
    const std::uint16_t april = EncodeDateNum(2, 4, 2026);
    const std::uint16_t old = EncodeDateNum(2, 3, 2020);
    MessageBoxScript script;
    // Field 10 is the taxable supply date, refused for lying outside the working month, and field
    // 12 the issue date, refused for lying before today. The boxes are compared in this same
    // order.
    editor.SetFieldData(10, reinterpret_cast<const std::uint8_t*>(&april));
    EXPECT_FALSE(editor.ValidCheck(10));
    editor.SetFieldData(12, reinterpret_cast<const std::uint8_t*>(&old));
    EXPECT_FALSE(editor.ValidCheck(12));
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text,
              "Faktura musí být vystavena ve zpracovávaném měsíci."_win.str());
    EXPECT_EQ(script.Boxes()[1].text, "Faktura musí být vystavena dnes."_win.str());
}

TEST_F(InvoiceHeaderEditorTest, APostedInvoiceOpensWithItsStateFieldsDisabled) {
    InvoiceHeaderRecord h = Stored();
    // The flag has to be in the record before SetData, because the editor decides which fields to
    // disable while it takes the record over.
    h.flags |= kInvPosted;
    TEditFAK editor(nullptr, InvoiceList.get(), false);
    editor.SetData(&h, sizeof h);
    // These are the fields ApplyStates disables for a posted, reversed or locked invoice. The
    // recipient, delivery note, contract, bank account and constant symbol below must stay open.
    for (int n : {1, 3, 4, 9, 10, 11, 12, 16})
        EXPECT_FALSE(dynamic_cast<QWidget*>(editor.GetField(n))->isEnabled()) << "field " << n;
    for (int n : {5, 7, 8, 14, 15})
        EXPECT_TRUE(dynamic_cast<QWidget*>(editor.GetField(n))->isEnabled()) << "field " << n;
}

TEST_F(InvoiceHeaderEditorTest, CashPaymentMakesTheDueDateTheIssueDate) {
    // The payment forms are loaded before the editor is built, since its constructor fills the
    // combo for field 9.
    LoadPaymentForms();
    InvoiceHeaderRecord h = Stored();
    h.paymentForm = 1;
    TEditFAK editor(nullptr, InvoiceList.get(), false);
    editor.SetData(&h, sizeof h);
    const std::uint16_t issue = EncodeDateNum(16, 3, 2026);
    editor.SetFieldData(12, reinterpret_cast<const std::uint8_t*>(&issue));
    // Checking the issue date also computes the due date. Form 1 is cash, so 16 March 2026 comes
    // back as the due date whatever due days the customer has.
    EXPECT_TRUE(editor.ValidCheck(12));
    InvoiceHeaderRecord out = h;
    editor.GetData(&out, sizeof out);
    EXPECT_EQ(out.dueDate, issue);
    FreePaymentForms();
}

TEST(InvoiceHeaderChecks, NotesAndTheTransportList) {
    PartnerRecord p{};
    InitPartnerRecord(p);
    p.companyNumber.Assign("12345678");
    p.registeredName.Assign("ALFA s.r.o.");
    p.street.Assign("Dlouha 5");
    p.postcode = 11000;
    p.place.Assign("Praha");
    const std::string id = CustomerIdText(p, EncodeDateNum(1, 3, 2026));
    EXPECT_EQ(id.substr(0, 9), "12345678\n");
    // Lines without a postcode start with seven blanks, the width of "110 00 ", so the place lines
    // up with the name and street above it. The two blank lines are address parts this partner
    // does not have.
    EXPECT_EQ(CustomerAddressText(p),
              "       ALFA s.r.o.\n       \n       \n       Dlouha 5\n110 00 Praha");
    // A company number of zeros counts as none and leaves its line empty. A postcode of 0 is
    // replaced by the same seven blanks.
    p.companyNumber.Assign("00000000");
    p.postcode = 0;
    EXPECT_EQ(CustomerIdText(p, EncodeDateNum(1, 3, 2026)).substr(0, 1), "\n") << "no IČO";
    EXPECT_EQ(CustomerAddressText(p).substr(CustomerAddressText(p).rfind('\n') + 1),
              "       Praha");
    // Ampersands are dropped wherever they stand in the name. With the flag on, the entry's key
    // goes in front of the name.
    const std::vector<std::pair<std::string, std::string>> cars{{"1200", "&Avia 1A2"},
                                                                {"77", "Tatra&"}};
    EXPECT_EQ(TransportListItems(cars, false), (std::vector<std::string>{"Avia 1A2", "Tatra"}));
    EXPECT_EQ(TransportListItems(cars, true),
              (std::vector<std::string>{"1200 Avia 1A2", "77 Tatra"}));
}

TEST_F(InvoiceHeaderEditorTest, AnotherCashiersInvoiceOpensWithEveryFieldButTheDeskDisabled) {
    testing::CashierMode cashiers;
    InvoiceHeaderRecord h = Stored();
    // The logged-in cashier is number 1, so an invoice of cashier 2 belongs to somebody else. The
    // loop stops at 17 because field 18 follows its own rules.
    h.cashier = 2;
    {
        TEditFAK editor(nullptr, InvoiceList.get(), false);
        editor.SetData(&h, sizeof h);
        for (int n = 1; n <= 17; ++n)
            EXPECT_FALSE(dynamic_cast<QWidget*>(editor.GetField(n))->isEnabled()) << "field " << n;
        TFakturanti clerks;
        ASSERT_EQ(clerks.Count(), 2);
        std::string line;
        // Entries count from zero, so 1 is the second cashier. The number is padded to two places,
        // which puts a blank before the 2.
        clerks.GetText(1, line);
        EXPECT_EQ(line, " 2 Petr");
    }
    h.cashier = 1;
    h.clerk = 2;
    // The constructor reads the clerk mode, so it is changed before the second editor is built and
    // put back at the end. In mode 2 field 13 is shown and its note gives the clerk's name.
    const int clerkMode = GlobalSettings.invoicingClerkMode;
    GlobalSettings.invoicingClerkMode = 2;
    TEditFAK own(nullptr, InvoiceList.get(), false);
    own.SetData(&h, sizeof h);
    EXPECT_TRUE(dynamic_cast<QWidget*>(own.GetField(5))->isEnabled())
        << "the logged-in cashier's invoice";
    EXPECT_EQ(own.FakturantNote->text().trimmed(), QStringLiteral("Petr"))
        << "the clerk's name beside field 13";
    GlobalSettings.invoicingClerkMode = clerkMode;
}

TEST_F(InvoiceHeaderEditorTest, DealerZeroAndAnUnlistedBankAccountCanBeLeft) {
    InvoiceHeaderRecord h = Stored();
    TEditFAK editor(nullptr, InvoiceList.get(), false);
    editor.SetData(&h, sizeof h);
    // Keyboard focus needs a window that is really on screen, so the test waits for that before it
    // types.
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    for (auto [field, next] : {std::pair{14, 15}, std::pair{17, 18}}) {
        auto* input = dynamic_cast<TInpStr*>(editor.GetField(field));
        input->setFocus();
        input->setText(QStringLiteral("0"));
        // Tab leaves a field only if its check accepts the value, so focus that has moved on
        // proves that 0 was taken.
        QTest::keyClick(input, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), input) << "field " << field << " left";
    }
    editor.reject();
}

// A stored cash invoice opens with "Pokladna:" and the cash desks on field
// 18 (not the currencies of its fields' state before they are filled); a
// desk typed by its number ("3" for desk 03) and no desk (0) are taken.
TEST_F(InvoiceHeaderEditorTest, AStoredCashInvoiceOffersItsCashDesks) {
    // The folders are global and are pointed at a place where the test can write its own cash desk
    // table, then restored below.
    const std::string product = ProductFolder, vj = VjDataDirectory;
    ProductFolder = "F:\\PRG\\";
    VjDataDirectory = "F:\\VJ\\";
    ASSERT_TRUE(codelist_test::WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY08",
        {{"POKLA", kRdaText, 2}, {"N08", kRdaText, 20}, {"KODM", kRdaText, 2}},
        {{"03", "Pokladna Kc", "0"}}));
    BusinessConfig.foreignCurrencyInvoices = true;  // [Global] FAKTURY=CIZIMENA
    LoadPaymentForms();
    InvoiceHeaderRecord h = Stored();
    h.paymentForm = 1;
    TEditFAK editor(nullptr, InvoiceList.get(), false);
    editor.SetData(&h, sizeof h);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* desk = dynamic_cast<TInpStr*>(editor.GetField(18));
    EXPECT_EQ(editor.LabelPokladna->text(), QStringLiteral("Pokladna:"));
    // The label alone could be right with the wrong list behind it. The cast tells the cash desk
    // list from the currency list that other payment forms get.
    ASSERT_NE(dynamic_cast<TLookupPokladna*>(desk->LookupColl()), nullptr);
    for (const char* typed : {"3", "03", "0"}) {
        // A fresh script for each typed value ties a message box to the text that raised it.
        MessageBoxScript script;
        desk->setFocus();
        desk->setText(QString::fromLatin1(typed));
        QTest::keyClick(desk, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), desk) << typed << " is taken";
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list of boxes.
        EXPECT_TRUE(script.Boxes().empty()) << typed << ": " << script.Boxes().front().text;
    }
    std::string name;
    // The table holds the desk as "03", so finding its name by "3" shows that the leading zero
    // does not matter.
    desk->LookupColl()->NameOfKey("3", name);
    EXPECT_NE(name.find("Pokladna Kc"), std::string::npos) << name;
    editor.reject();
    FreePaymentForms();
    BusinessConfig.foreignCurrencyInvoices = false;
    ProductFolder = product;
    VjDataDirectory = vj;
}

}  // namespace
}  // namespace kavlen
