/*
 * Checks how exchange rates are found, worded and applied to invoices, and how the rate sheet is
 * edited and stored. A rate is put together from two tables: NAZVY09 gives the currency's name and
 * unit count, KURS the dated rates. The invoice test adds cash desks, which lead from a desk
 * number to a currency. The last test drives the real dialog through handlers that are registered
 * before it opens.
 */
#include "codelists/accounting/currencies.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/codelist_test_fixture.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/invoice_header_record.h"
#include "platform/host_path.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/codelists/exchange_rate_sheet.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

class CurrencyTest : public testing::AccountingTablesTest {
protected:
    void SetUp() override {
        AccountingTablesTest::SetUp();
        ASSERT_TRUE(WriteRdaTable(
            ProductFolder, VjDataDirectory, "NAZVY09",
            {{"KODM", kRdaText, 2}, {"ZNME", kRdaText, 10}, {"MNOZ", kRdaDecimalWords, 2}},
            {{"01", "EUR", "1"}, {"02", "HUF", "100"}, {"03", "CHF", "1"}}));
        // The rows are deliberately out of date order and mix both currencies, so a reader that
        // simply took the last row, or stopped at the first later date, would give wrong rates.
        ASSERT_TRUE(WriteRdaTable(
            ProductFolder, VjDataDirectory, "KURS",
            {{"KODM", kRdaText, 2}, {"PL", kRdaDay1900, 0, 0, 8}, {"SDEV", kRdaDecimalWords, 3, 4}},
            {{"01", "01.01.07", "27.5"},
             {"02", "16.01.07", "11.2"},
             {"01", "15.01.07", "27.9"},
             {"01", "15.01.07", "28.1"},     // the same date later in the file: the first counts
             {"01", "18.01.07", "30", "1"},  // deleted
             {"01", "01.02.07", "28.4"},
             {"02", "01.01.07", "3.5"}}));
    }
};

// Checks the fixture itself, so that a failure in the other tests points to the rate logic and not
// to the table writer.
TEST_F(CurrencyTest, FixtureTablesReadBackThroughTheEngine) {
    TRdaFile t;
    t.Init('R', ProductFolder + "KURS", VjDataDirectory + "KURS");
    ASSERT_TRUE(t.OK()) << t.NameText();
    EXPECT_EQ(t.RecordCount(), 7);
    // Records count from 0, so 4 is the fifth row, the deleted one. Its fields can still be read;
    // only IsActive tells it apart.
    t.Seek(4);
    t.Read();
    EXPECT_FALSE(t.IsActive());
    std::string text;
    t.GetText("PL", text);
    EXPECT_EQ(text, "18.01.07");
    t.Done();
}

// For 20.1. the rows of currency 01 leave 27.5 (1.1.), 27.9 and 28.1 (both 15.1.); 18.1. is
// deleted and 1.2. is too late. The latest date is 15.1., and its first row gives 27.9.
TEST_F(CurrencyTest, RateValidAtADateIsTheLatestOnOrBeforeIt) {
    struct Case {
        DateNum date;
        double rate;
    };
    const Case cases[] = {
        {EncodeDateNum(20, 1, 2007), 27.9},  // 15.1. (the deleted 18.1. does not count)
        {EncodeDateNum(15, 1, 2007), 27.9},  // on the day itself
        {EncodeDateNum(14, 1, 2007), 27.5},
        {EncodeDateNum(31, 12, 2006), 0.0},  // before every rate
        {EncodeDateNum(1, 3, 2007), 28.4},
    };
    for (const Case& c : cases) {
        ExchangeRate r;
        ReadExchangeRate("01", c.date, r);
        // The rate is a Real48, which rounds a value such as 27.9 differently from a double, so
        // the comparison allows a small difference.
        EXPECT_NEAR(static_cast<double>(r.rate), c.rate, 1e-9) << DateNumToText(c.date, 3);
        // Name and units are filled even when no rate is valid: the case of 31.12.2006 expects
        // rate 0 and still EUR with 1 unit.
        EXPECT_EQ(r.currency.Str(), "EUR");
        EXPECT_EQ(r.unitCount, 1);
    }
    ExchangeRate huf;
    // On 10.1. the rate of 16.1. is not valid yet, so 3.5 from 1.1. applies; on 20.1. it is 11.2.
    ReadExchangeRate("02", EncodeDateNum(10, 1, 2007), huf);
    EXPECT_EQ(ExchangeRateText(huf), "100 HUF = 3.5000 Kč"_kam.str());
    EXPECT_EQ(ExchangeRateTextFor("02", EncodeDateNum(20, 1, 2007)),
              "100 HUF = 11.2000 Kč"_kam.str());
    EXPECT_EQ(CurrencyLabel(&huf), "HUF");
    // A null rate stands for crowns.
    EXPECT_EQ(CurrencyLabel(nullptr), "Kč"_kam.str());

    // Code 09 is in neither table, so the record comes back with a zero rate, no name and 0 units.
    ExchangeRate unknown;
    ReadExchangeRate("09", EncodeDateNum(20, 1, 2007), unknown);
    EXPECT_TRUE(unknown.rate.IsZero());
    EXPECT_EQ(unknown.currency.Str(), "");
    EXPECT_EQ(unknown.unitCount, 0);
}

TEST_F(CurrencyTest, ARateAddedByAnotherStationIsSeenAtTheNextQuestion) {
    ExchangeRate r;
    ReadExchangeRate("01", EncodeDateNum(20, 1, 2007), r);
    EXPECT_NEAR(static_cast<double>(r.rate), 27.9, 1e-9);
    TRdaFile t;
    t.Init('U', ProductFolder + "KURS", VjDataDirectory + "KURS");
    t.ClearRecord();
    t.SetText("KODM", "01");
    // The new date falls between 15.1. and the day asked about, 20.1., so the same question must
    // now answer 29.25 instead of 27.9. A result remembered from the first call would fail here.
    t.SetText("PL", "19.01.07");
    t.SetText("SDEV", "29.25");
    t.SetText("VM", "0");
    t.Write(true);
    ASSERT_TRUE(t.OK()) << t.NameText();
    t.Done();
    ReadExchangeRate("01", EncodeDateNum(20, 1, 2007), r);
    EXPECT_NEAR(static_cast<double>(r.rate), 29.25, 1e-9);
}

TEST_F(CurrencyTest, NamesAndUnitsComeFromNazvy09UnlessBooksAreSingleEntry) {
    std::string name = "x";
    int units = 7;
    CurrencyNameAndUnits("09", name, 15, units);
    EXPECT_EQ(name, "x");  // not found: left as it was
    EXPECT_EQ(units, 7);
    // The third argument limits the length of the name: HUF cut to 2 characters is HU.
    CurrencyNameAndUnits("02", name, 2, units);
    EXPECT_EQ(name, "HU");
    EXPECT_EQ(units, 100);

    // With single-entry books the name and units are not taken from NAZVY09, hence 0 units and two
    // blanks around the empty name. The rate itself still comes from KURS.
    SingleEntryBookkeeping = true;
    ExchangeRate r;
    ReadExchangeRate("02", EncodeDateNum(20, 1, 2007), r);
    EXPECT_EQ(ExchangeRateText(r), "0  = 11.2000 Kč"_kam.str());
}

TEST_F(CurrencyTest, InvoiceRateFollowsTheHeader) {
    // Desk 03 has currency 0, which means crowns, and desk 04 has currency 01, the euro.
    ASSERT_TRUE(
        WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY08",
                      {{"POKLA", kRdaText, 2}, {"N08", kRdaText, 20}, {"KODM", kRdaText, 2}},
                      {{"03", "Pokladna Kc", "0"}, {"04", "Pokladna EUR", "01"}}));
    LoadCashDesks();
    InvoiceHeaderRecord header{};
    header.issueDate = EncodeDateNum(20, 1, 2007);
    // The payment form decides how currencyOrDesk is read. As cash, 4 is a desk that leads to
    // currency 01; as a transfer order below, 2 is the currency code itself.
    header.paymentForm = 1;  // cash
    header.currencyOrDesk = 3;
    BusinessConfig.foreignCurrencyInvoices = true;
    EXPECT_EQ(InvoiceExchangeRate(header), nullptr);  // the desk keeps crowns
    EXPECT_EQ(InvoiceExchangeRateText(header), "");
    EXPECT_EQ(InvoiceCurrencyLabel(header), "Kč"_kam.str());

    header.currencyOrDesk = 4;
    auto rate = InvoiceExchangeRate(header);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(ExchangeRateText(*rate), "1 EUR = 27.9000 Kč"_kam.str());

    header.paymentForm = 0;  // transfer order: the byte is the currency
    header.currencyOrDesk = 2;
    EXPECT_NEAR(static_cast<double>(InvoiceRate(header)), 11.2, 1e-9);
    BusinessConfig.foreignCurrencyInvoices = false;
    EXPECT_EQ(InvoiceExchangeRate(header), nullptr);
    // The label depends on the header's own flag: it reads HUF although foreign-currency invoices
    // are now switched off in the settings.
    header.flags = kInvForeignCurrency;
    EXPECT_EQ(InvoiceCurrencyLabel(header), "HUF");

    FreeCashDesks();
    header.paymentForm = 1;
    header.currencyOrDesk = 4;
    EXPECT_EQ(InvoiceExchangeRate(header), nullptr);  // no cash-desk list: nothing filled
}

TEST_F(CurrencyTest, SheetStartsAsEuroAndIsWrittenBackWhateverTheAnswer) {
    ProgramDirectory = "C:\\KAVLEN\\";
    std::filesystem::create_directories(HostPath("C:\\KAVLEN"));
    const std::string sheet = HostPath(RateSheetFileName());
    // Registered first because EditExchangeRateSheet does not return until the dialog is closed.
    // This handler rejects the dialog, and the file must be written even so.
    testing::OnNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<TKursListekEdi*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kursovní lístek"));
        EXPECT_EQ(dialog->Mena->text(), QStringLiteral("EUR"));
        EXPECT_EQ(dialog->Jednotky->text().trimmed(), QStringLiteral("1"));
        EXPECT_EQ(dialog->Mena->MyLabel()->text(), QString::fromUtf8("měna"));
        EXPECT_EQ(dialog->Jednotky->MyLabel()->text(), QString::fromUtf8("počet jednotek"));
        EXPECT_EQ(dialog->Kurs->MyLabel()->text(), QStringLiteral("kurs"));
        dialog->reject();
    });
    EditExchangeRateSheet(nullptr);
    ASSERT_TRUE(std::filesystem::exists(sheet));
    // The file is the bare record in memory, so the bytes are compared whole: EUR, 1 unit, rate
    // zero.
    const ExchangeRate expected{ShortString<15>("EUR"), 1, Real48()};
    std::ifstream in(sheet, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(&expected), sizeof expected));

    // Kurs.Dat seeds the rate; the user's rate is kept.
    Real48 seed(25.75L);
    std::ofstream(HostPath(RateFileName()), std::ios::binary)
        .write(reinterpret_cast<const char*>(&seed), 6);
    // Without the stored sheet the next call has to start afresh and takes its rate from the seed.
    std::filesystem::remove(sheet);
    testing::OnNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<TKursListekEdi*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Kurs->text().trimmed(), QStringLiteral("25.7500"));
        // Selecting everything makes the typed 26.1 replace 25.7500 instead of being added to it.
        dialog->Kurs->selectAll();
        QTest::keyClicks(dialog->Kurs, QStringLiteral("26.1"));
        dialog->accept();
    });
    EditExchangeRateSheet(nullptr);
    EXPECT_NEAR(static_cast<double>(ExchangeRateSheet.rate), 26.1, 1e-9);
    // Cleared so that 26.1 can only come from the file that was saved.
    ExchangeRateSheet = ExchangeRate{};
    ASSERT_TRUE(LoadExchangeRateFile(RateSheetFileName()));
    EXPECT_NEAR(static_cast<double>(ExchangeRateSheet.rate), 26.1, 1e-9);
}

}  // namespace
}  // namespace kavlen
