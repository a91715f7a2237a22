/*
 * Checks the accounting lists against real tables: a test writes small RDA files into the mapped
 * data folder, runs the queries and compares the results. Lists kept in a program-wide object need
 * their Load... call after the table is written, and again after the file changes. The fixture
 * collects the engine's error messages in a vector, so a test can also demand that nothing was
 * reported. Message boxes are caught by MessageBoxScript instead, because they take another path
 * than the engine's hook.
 */
#include "codelists/accounting/accounting_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/bank_accounts_test_support.h"
#include "codelists/accounting/codelist_test_fixture.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

using codelist_test::WriteRdaTable;

std::string Koi(std::string_view kamenicky) {
    return InputToKoi8(kamenicky);
}

// Names come back padded to a fixed width; dropping the fill lets a test compare the bare text.
std::string TrimmedRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

class AccountingTableTest : public testing::AccountingTablesTest {
protected:
    void SetUp() override {
        AccountingTablesTest::SetUp();
        savedHook_ = RdaFileCalls.error;
        // The hook captures this fixture, so TearDown has to put the saved hook back before the
        // object is destroyed.
        RdaFileCalls.error = [this](const std::string& m) { engineMessages.push_back(m); };
    }
    void TearDown() override {
        RdaFileCalls.error = savedHook_;
        AccountingTablesTest::TearDown();
    }
    void WriteChart() {
        // A failed ASSERT returns from this helper only; the calling test would go on without a
        // chart.
        ASSERT_TRUE(WriteRdaTable(
            ProductFolder, VjDataDirectory, "NAZVY13",
            {{"SUAU", kRdaText, 6}, {"N13", kRdaText, 20}, {"SALDO", kRdaDecimalWords, 1}},
            {{"311000", Koi("Odběratelé"_kam), "1"}, {"504000", "Prodane zbozi", "0"}}));
    }

    std::vector<std::string> engineMessages;

private:
    RdaErrorProc savedHook_;
};

// Code 5 is sought as "0005", so the record keyed "5" is not found under it. The extra value "1"
// after the last column of "0007" marks that record as deleted.
TEST_F(AccountingTableTest, NamesAreSoughtByFourDigitCodesAndConverted) {
    EXPECT_EQ(CentreName(5), std::string(30, ' '));  // no list loaded
    ASSERT_TRUE(WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY02", {{"STR", kRdaText, 4}, {"N02", kRdaText, 20}},
        {{"0005", Koi("Dílna Žďár"_kam)}, {"0007", "Zruseno", "1"}, {"5", "Spatny klic"}}));
    LoadCentres();
    EXPECT_EQ(TrimmedRight(CentreName(5)), "Dílna Žďár"_kam.str());
    EXPECT_EQ(CentreName(6), "");
    EXPECT_EQ(CentreName(7), "");  // deleted
    EXPECT_TRUE(engineMessages.empty());
}

// No table is written here, so both opens end with a missing-table code. The objects exist all the
// same, which is why CentreName gives an empty text and not the 30 blanks of a list that was not
// loaded.
TEST_F(AccountingTableTest, MissingTablesAreSilentAndFindNothing) {
    LoadCentres();
    LoadPerformances();
    EXPECT_TRUE(IsMissingTableError(Centres->OpenError()));
    EXPECT_EQ(CentreName(5), "");
    EXPECT_EQ(PerformanceName("001"), "");
    EXPECT_TRUE(engineMessages.empty());
}

TEST_F(AccountingTableTest, BankAccountTextIbanAndSwift) {
    ASSERT_TRUE(WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY09",
        {{"KODM", kRdaText, 2}, {"ZNME", kRdaText, 10}, {"MNOZ", kRdaDecimalWords, 2}},
        {{"00", Koi("Kč"_kam), "1"}, {"01", "EUR", "1"}}));
    ASSERT_TRUE(codelist_test::WriteBankAccounts(
        ProductFolder, VjDataDirectory,
        {{"03", "Hlavni ucet", "000000", "0001234567", "0100", "00",
          "CZ65 0800 0000 1920 0014 5399", "GIBA CZ PX", "0"},
         {"04", "Eurovy", "000019", "0000000005", "0300", "01", "", "", "1"}}));
    LoadBankAccounts();
    EXPECT_TRUE(BankAccountExists(3));
    EXPECT_FALSE(BankAccountExists(5));
    // Leading zeros go, and a prefix of zeros disappears with its hyphen. This text is exactly 17
    // characters long; the next one has 15 and is filled with two blanks.
    EXPECT_EQ(BankAccountText(3), "1234567/0100 (Kč)"_kam.str());
    EXPECT_EQ(BankAccountText(4), "19-5/0300 (EUR)  ");
    // IsBlocked looks at the record buffer, so it speaks of account 4 only because the query just
    // before left that record there. Another query in between would change the answer.
    EXPECT_TRUE(BankAccounts->IsBlocked());
    EXPECT_EQ(BankAccountText(5), "");
    EXPECT_EQ(TrimmedRight(BankAccountName(3)), "Hlavni ucet");
    std::string iban = "x", swift = "y";
    // Blanks are removed before the cut: the 29 stored characters of the IBAN hold 5 blanks and
    // fit the length 24 exactly, while the SWIFT code loses its last two characters at length 6.
    BankAccountIbanSwift(3, iban, 24, swift, 6);
    EXPECT_EQ(iban, "CZ6508000000192000145399");
    EXPECT_EQ(swift, "GIBACZ");
    // Both strings still hold the values of account 3, which proves that an unknown code empties
    // them.
    BankAccountIbanSwift(9, iban, 24, swift, 6);
    EXPECT_EQ(iban, "");
    EXPECT_EQ(swift, "");
}

// These queries work without LoadCashDesks. An absent desk gives account 0 and currency "0", the
// same currency text as a desk that names none.
TEST_F(AccountingTableTest, CashDeskAccountAndCurrency) {
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY08",
                              {{"POKLA", kRdaText, 2},
                               {"N08", kRdaText, 20},
                               {"SUAU", kRdaText, 6},
                               {"KODM", kRdaText, 2}},
                              {{"01", "Hlavni", "211000", "0"}, {"02", "Eurova", "211100", "01"}}));
    EXPECT_EQ(CashDeskAccount(1), 211000);
    EXPECT_EQ(CashDeskAccount(3), 0);
    EXPECT_EQ(CashDeskCurrency(2), "01");
    EXPECT_EQ(CashDeskCurrency(3), "0");
}

// The accounting system may keep a number as text, blanks on either side of it.
TEST_F(AccountingTableTest, NumbersKeptAsTextReadWhateverBlanksStandAroundThem) {
    struct Case {
        const char* account;  // SUAU of a cash desk
        const char* rate;     // SDEV of a daily rate
        std::int32_t accountRead;
        double rateRead;
    };
    // Blanks count as fill only at the ends. A blank inside the number or a decimal comma makes
    // the whole text no number, and it reads as 0, as does an empty field.
    const Case cases[] = {
        {"211000", "25.3", 211000, 25.3},
        {"211000    ", "25.30     ", 211000, 25.3},
        {"    211000", "     25.30", 211000, 25.3},
        {"  211000  ", "  6.85    ", 211000, 6.85},
        {"", "", 0, 0},
        {"21 000", "25,30", 0, 0},
    };
    for (const Case& c : cases) {
        // SUAU is 10 characters wide here, not 6, to leave room for the blanks around a six-digit
        // account.
        ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY08",
                                  {{"POKLA", kRdaText, 2},
                                   {"N08", kRdaText, 20},
                                   {"SUAU", kRdaText, 10},
                                   {"KODM", kRdaText, 2}},
                                  {{"01", "Hlavni", c.account, "0"}}));
        ASSERT_TRUE(
            WriteRdaTable(ProductFolder, VjDataDirectory, "KURS",
                          {{"KODM", kRdaText, 2}, {"PL", kRdaText, 8}, {"SDEV", kRdaText, 10}},
                          {{"01", "01.03.26", c.rate}}));
        // The rewritten KURS has the same size as the one before and may carry the same
        // modification time, so the copy in memory could pass for current. It is dropped by hand.
        ForgetCurrencyTables();
        EXPECT_EQ(CashDeskAccount(1), c.accountRead) << '"' << c.account << '"';
        ExchangeRate rate;
        // The rate is dated 1 March and asked for on 15 March: the latest earlier date applies.
        ReadExchangeRate("01", EncodeDateNum(15, 3, 2026), rate);
        EXPECT_NEAR(static_cast<double>(rate.rate), c.rateRead, 1e-9) << '"' << c.rate << '"';
    }
}

// Names are made 10 characters wide: "ks" gets 8 blanks in front, a longer text keeps its first 10
// characters. Codes 0 and 31 are passed over, so the highest code counted is 12 and not 31.
TEST_F(AccountingTableTest, UnitsOfMeasureFromNazvy20) {
    UnitNames = {};
    UnitCodeCount = 0;
    ASSERT_TRUE(WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY20",
        {{"MJ", kRdaDecimalWords, 1}, {"N20", kRdaText, 15}},
        {{"1", "ks"}, {"0", "nula"}, {"31", "mimo"}, {"12", Koi("balení po dvanácti"_kam)}}));
    LoadUnitsOfMeasure();
    EXPECT_EQ(UnitNames[1], "        ks");
    EXPECT_EQ(UnitNames[12], "balení po "_kam.str());
    EXPECT_EQ(UnitNames[0], "");
    EXPECT_EQ(UnitCodeCount, 12);
}

// One-digit groups are keyed with a leading blank, as " 7". The saved file is read back directly
// and then through a fresh load, so the check does not rest on the names still in memory.
TEST_F(AccountingTableTest, MaterialGroupNamesLoadChangeAndSave) {
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY03",
                              {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}},
                              {{" 7", Koi("Nápoje"_kam)}, {" 3", "Pecivo"}, {"99", "Ostatni"}}));
    LoadMaterialGroupNames();
    EXPECT_TRUE(MSNames->Exists(7));
    EXPECT_FALSE(MSNames->Exists(8));
    // Group 0 lies outside the range 1..99 and is answered as absent.
    EXPECT_FALSE(MSNames->Exists(0));
    EXPECT_EQ(MSNames->NameOf(7), "Nápoje"_kam.str() + std::string(24, ' '));
    EXPECT_EQ(MSNames->NameOf(8), std::string(30, ' '));
    MSNames->SetName(99, "");
    MSNames->SetName(5, "Maso");
    ASSERT_TRUE(MSNames->Save());

    std::vector<std::pair<std::string, std::string>> rows;
    ASSERT_TRUE(ReadRdaTableRecords(VjDataDirectory + "NAZVY03", [&](TRdaFile& r) {
        std::string ms, name;
        r.GetText("MS", ms);
        r.GetText("N03", name);
        rows.emplace_back(ms, TrimmedRight(Koi8ToInput(name)));
    }));
    // Group 99 was emptied and gets no record; group 5 is new and stands between 3 and 7.
    const std::vector<std::pair<std::string, std::string>> expected{
        {" 3", "Pecivo"}, {" 5", "Maso"}, {" 7", "Nápoje"_kam.str()}};
    EXPECT_EQ(rows, expected);
    TRdaFile saved;
    saved.Init('R', ProductFolder + "NAZVY03", VjDataDirectory + "NAZVY03");
    EXPECT_EQ(saved.SortedCount(), 3);  // written in group order, nothing left to sort
    saved.Done();
    LoadMaterialGroupNames();
    EXPECT_FALSE(MSNames->Exists(99));
    EXPECT_TRUE(MSNames->Exists(5));
}

// Account 1 is sought as "000001" and finds nothing. SALDO of 1 makes an open-item account, 0 does
// not.
TEST_F(AccountingTableTest, ChartOfAccountsFindsSixDigitAccounts) {
    WriteChart();
    LoadChartOfAccounts();
    EXPECT_TRUE(ChartOfAccounts->AccountExists(311000));
    EXPECT_FALSE(ChartOfAccounts->AccountExists(311001));
    EXPECT_EQ(TrimmedRight(ChartOfAccounts->AccountName(311000)), "Odběratelé"_kam.str());
    EXPECT_EQ(ChartOfAccounts->AccountName(1), "");
    EXPECT_TRUE(ChartOfAccounts->IsOpenItemAccount(311000));
    EXPECT_FALSE(ChartOfAccounts->IsOpenItemAccount(504000));
}

TEST_F(AccountingTableTest, MissingChartAcceptsEveryAccountButAnUnreadableOneRefusesAndSaysSoOnce) {
    MessageBoxScript boxes;
    // The chart is loaded before the file exists, which gives the missing-table case; the second
    // load below meets a file that is there but damaged.
    LoadChartOfAccounts();
    EXPECT_TRUE(ChartOfAccounts->AccountExists(123456));
    EXPECT_TRUE(boxes.Boxes().empty());

    WriteChart();
    // Damaged: the data file lost its end record.
    const std::string data = HostPath(VjDataDirectory + "NAZVY13.RDA");
    std::filesystem::resize_file(data, std::filesystem::file_size(data) - 3);
    LoadChartOfAccounts();
    EXPECT_NE(ChartOfAccounts->OpenError(), 0);
    EXPECT_FALSE(IsMissingTableError(ChartOfAccounts->OpenError()));
    EXPECT_FALSE(ChartOfAccounts->AccountExists(311000));
    EXPECT_FALSE(ChartOfAccounts->AccountExists(123456));
    // Two accounts were refused, yet one box appeared: the report is made once per table and run.
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    // Searching from position 0 backwards makes this a test of the beginning; the engine's own
    // message may follow.
    EXPECT_EQ(boxes.Boxes()[0].text.rfind("Tabulku NAZVY13 nelze přečíst"_win.str(), 0), 0U)
        << boxes.Boxes()[0].text;
    EXPECT_TRUE(engineMessages.empty());  // held back, said in the box
}

TEST_F(AccountingTableTest, BookOfIssuedInvoicesIsMadeTheOnlyMarkedOne) {
    Ks3ParConfig.defaultInvoiceBook = 7;
    const std::vector<codelist_test::RdaColumn> columns{
        {"KNIFA", kRdaDecimalWords, 1}, {"KNIZA", kRdaDecimalWords, 1}, {"N15", kRdaText, 20}};
    // Gives each live record as "KNIFA:KNIZA" in record order, so a moved or added record shows as
    // well as a changed mark.
    auto books = [] {
        std::vector<std::string> rows;
        ReadRdaTableRecords(VjDataDirectory + "NAZVY15", [&](TRdaFile& r) {
            rows.push_back(std::to_string(RdaIntField(r, "KNIFA")) + ":" +
                           std::to_string(RdaIntField(r, "KNIZA")));
        });
        return rows;
    };
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY15", columns,
                              {{"3", "1", "Stara"}, {"7", "0", "Nase"}, {"5", "0", "Jina"}}));
    // Book 3 loses its mark, book 7 gets it, and the records keep their places.
    SetBookOfIssuedInvoices();
    EXPECT_EQ(books(), (std::vector<std::string>{"3:0", "7:1", "5:0"}));

    ASSERT_TRUE(
        WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY15", columns, {{"3", "1", "Stara"}}));
    // Book 7 is not in the table now, so it is appended already marked, and the mark of book 3 is
    // still taken away.
    SetBookOfIssuedInvoices();
    EXPECT_EQ(books(), (std::vector<std::string>{"3:0", "7:1"}));
    EXPECT_TRUE(engineMessages.empty());

    // Without the table: a message, and the caller goes on.
    std::filesystem::remove(HostPath(VjDataDirectory + "NAZVY15.RDA"));
    MessageBoxScript boxes;
    EXPECT_FALSE(SetBookOfIssuedInvoices());
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_NE(boxes.Boxes()[0].text.find("NAZVY15"), std::string::npos);
    EXPECT_TRUE(engineMessages.empty());
}

}  // namespace
}  // namespace kavlen
