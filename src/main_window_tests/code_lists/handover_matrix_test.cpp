// One month of a new firm handed over to the accounting system under each
// organisation the firm can be given: its posting rules entered, a receipt
// and a sale on an invoice posted through the line dialog (which gives each
// line its accounts by the rules, with no "Předkontace"), the invoices handed over from the invoice
// window and the stock transferred by "Převod do Sadvik". The book of issued invoices (KOF), the
// month's revenue postings (UCFI) and the link file (SPKV) are read by a reader of the accounting
// system's table format alone, field by field, and compared with what the hand-over must write.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTimer>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "accounting/stock/stock_link_file.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "core/accounting_kind.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "platform/host_path.h"
#include "testing/program_output.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/codelists/material_groups_agenda.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {
namespace {

struct Organisation {
    const char* name;
    const char* letter;              // line 16 of KAVLEN.PAR
    bool performances;               // line 15 "1"
    bool naturalAccounts;            // program option 0x8000
    bool pastEndDate;                // [Global] JEDNODUCHE KONEC before the working month
    const char* skipReason;          // a configuration whose behaviour is still missing
    const char* currency = nullptr;  // the invoice's "Měna:" (FAKTURY=CIZIMENA); none: crowns
};

const Organisation kOrganisations[] = {
    {"KindA", "A", false, false, false, nullptr},
    {"KindF", "F", false, false, false, nullptr},
    {"KindJSingleEntryKofOnly", "J", false, false, false, nullptr},
    {"KindFWithPerformances", "F", true, false, false, nullptr},
    {"KindAWithPerformances", "A", true, false, false, nullptr},
    {"KindFNaturalAccounts", "F", false, true, false, nullptr},
    // Past its end date a "J" firm keeps double-entry books: a hand-over as "F".
    {"KindJPastItsEndDate", "J", false, false, true, nullptr},
    // The sale invoiced in euros (currency 01 of the accounting system).
    {"KindFInEuros", "F", false, false, false, nullptr, "1"},
};

// A table of the accounting system read by its bytes alone: every live
// record's named fields as stored (untrimmed), at their places in the record
// as the head of a NEW file or else the text definition gives them.
std::vector<std::map<std::string, std::string>> TableRows(const std::string& file,
                                                          const std::string& definition,
                                                          const std::vector<std::string>& fields) {
    const std::string data = std::filesystem::absolute(HostPath(file)).string();
    std::ifstream bytes(data, std::ios::binary);
    char head[4] = {};
    bytes.read(head, sizeof head);
    const bool newFormat = bytes.gcount() == 4 && std::string(head, 4) == std::string(4, '\xFF');
    const std::string readers = std::string(KAVLEN_SOURCE_DIR) + "/src/accounting/";
    std::vector<std::string> args =
        newFormat
            ? std::vector<std::string>{"python3", readers + "stock/testdata/read_rda_new.py", data}
            : std::vector<std::string>{"python3", readers + "books/testdata/read_rda.py",
                                       definition, data};
    args.insert(args.end(), fields.begin(), fields.end());
    int code = -1;
    const std::string output = testing::ProgramOutput(args, &code);
    EXPECT_EQ(code, 0) << file << "\n" << output;
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("row ", 0) != 0) continue;
        std::map<std::string, std::string> row;
        std::istringstream cells(line.substr(4));
        std::string cell;
        for (const std::string& field : fields) {
            std::getline(cells, cell, '|');
            row[field] = cell;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Trim(const std::string& text) {
    return StripChar('B', ' ', StripChar('B', '\0', text));
}

class HandOverMatrixTest : public NewFirmTest, public ::testing::WithParamInterface<Organisation> {
protected:
    void SetUp() override {
        if (GetParam().skipReason) GTEST_SKIP() << GetParam().skipReason;
        organisation_ = GetParam().letter;
        NewFirmTest::SetUp();
        if (GetParam().performances) {
            // Line 15 of the firm's KAVLEN.PAR, as an editor changes it.
            std::ifstream in(File("FIRMA/KAVLEN.PAR"), std::ios::binary);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            in.close();
            ASSERT_GE(lines.size(), 16u);
            lines[14] = "1\r";
            std::ofstream out(File("FIRMA/KAVLEN.PAR"), std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines) out << line << "\n";
        }
        // Single-entry books ended with November 2026; invoices in foreign
        // currencies: the keys put under the firm's [Global] with an editor.
        if (GetParam().pastEndDate) AddGlobalKey("JEDNODUCHE=KONEC:11.2026");
        if (GetParam().currency) AddGlobalKey("FAKTURY=CIZIMENA");
    }
    void TearDown() override {
        BusinessConfig.foreignCurrencyInvoices = false;
        ForgetCurrencyTables();
        NewFirmTest::TearDown();
    }
    void AddGlobalKey(const std::string& line) {
        std::ifstream in(File("FIRMA/KAVLEN.INI"), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        in.close();
        const std::size_t global = text.find("[Global]\r\n");
        ASSERT_NE(global, std::string::npos) << text;
        text.insert(global + 10, line + "\r\n");
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary | std::ios::trunc) << text;
    }
    // Every compulsory archive of the month's documents goes to drive C:,
    // however many the configuration asks for, as long as the test runs.
    QTimer archives_;
    bool answering_ = false;
    void AnswerArchives() {
        QObject::connect(&archives_, &QTimer::timeout, [this] {
            auto* d = dynamic_cast<TDialogArc*>(QApplication::activeModalWidget());
            if (answering_ || !d || !d->isVisible()) return;
            answering_ = true;
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            for (QAbstractButton* b : d->Drives()->buttons())
                if (b->text().startsWith(QStringLiteral("C:"))) b->setChecked(true);
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
            answering_ = false;
        });
        archives_.start(5);
    }
    // "Převod do Sadvik" (170) with its dialog's OK: the boxes shown.
    std::vector<std::string> TransferStock() {
        MessageBoxScript script;
        bool shown = false;
        testing::OnNextModalOf<TDialogSpoj>([&](TDialogSpoj* dialog) {
            shown = true;
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        DocumentsChanged = false;
        window_->Dispatch(170);
        EXPECT_TRUE(shown);
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
};

TEST_P(HandOverMatrixTest, TheMonthReachesTheAccountingSystemAsItsOrganisationWants) {
    const Organisation& o = GetParam();
    StartMainWindow();
    AnswerArchives();
    const bool kindA = std::string(o.letter) == "A";
    const bool kofOnly = std::string(o.letter) == "J" && !o.pastEndDate;
    ASSERT_EQ(AccountingKind(), kindA ? 0 : 1);
    ASSERT_EQ(ParamValues.kofOnlyMode, kofOnly);
    ASSERT_EQ(ParamValues.performanceFieldKept, o.performances);
    if (o.naturalAccounts) SetProgramOption(kOptNaturalAccounts, 1);
    // The accounting system's currencies and their rates: EUR at 25.30.
    const double rate = o.currency ? 25.30 : 1.0;
    if (o.currency) {
        ASSERT_TRUE(BusinessConfig.foreignCurrencyInvoices);
        ASSERT_TRUE(codelist_test::WriteCurrencyTables(
            ProductFolder, VjDataDirectory, {{"01", "EUR", "1"}}, {{"01", "01.12.26", "25.3"}}));
        invoiceCurrency_ = o.currency;
    }

    // A single-entry firm has no posting rules ("Zúčtovací předpis" is not
    // in its menu).
    if (!kofOnly) PostingRulesByGroup(EnterGroupAndRules);
    if (kofOnly) {
        // Single-entry books post no accounts: a line wants its material
        // group named, under "Materiálové skupiny" (159).
        testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* list) {
            testing::OnNextModalOf<TNazevMSEdi>([](TNazevMSEdi* d) {
                d->Skupina->ShowText("10");
                d->Nazev->ShowText("Zbozi");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        window_->Dispatch(159);
    }
    // A receipt of 100 pieces at 2.00 and a sale of 10 of them at 10.00 on
    // an invoice (basic VAT rate, 21 %).
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    testing::OnNextModalOf<TPorFakDlg>([](TPorFakDlg* grid) { grid->reject(); });
    {
        // The invoice's currency typed by its number is taken without a word.
        std::optional<MessageBoxScript> boxes;
        if (o.currency) boxes.emplace();
        EnterDocument("3", "89", {{"1002", "", "10", "10"}});
        if (boxes)
            for (const auto& box : boxes->Boxes())
                EXPECT_EQ(box.text.find("neexistuje v NAZVY09"), std::string::npos) << box.text;
    }

    CreateInvoiceList(WorkingPeriod.MonthText);
    ASSERT_TRUE(InvoiceList && InvoiceList->Entries.size() == 1);
    InvoiceHeaderRecord invoice{};
    InvoiceList->ReadHeader(0, invoice);
    FreeCurrentInvoiceList();
    const std::vector<std::string> handOver = HandOver();
    ASSERT_FALSE(handOver.empty());
    EXPECT_EQ(handOver.back(), "Zápis do KOF ukončen bez chyb."_win.str())
        << ::testing::PrintToString(handOver);

    // --- KOF: one record, the invoice's total in its currency and in
    // crowns at the rate, the VAT recapitulation and its first item line in
    // crowns.
    const auto crowns = [rate](double amount) { return Trim(RealToStr(amount * rate, 13, 2)); };
    const std::string number = Trim(FullInvoiceNumberText(invoice.number));
    const std::string customer = IntToStrZero(invoice.receivablesAccount, 6);
    const DateParts issued = DecodeDateNum(invoice.issueDate);
    const auto kof =
        TableRows(FinancialDir() + "KOF.RDA", File("FIRMA/KOF.RDF"),
                  {"KNIFA", "FAKT", "ZN",    "CIF",   "CIFB",  "DPH", "UCETA", "UCETB", "VAL",
                   "ZUCT",  "KCS",  "ZAK23", "DAN23", "NEEVP", "P0",  "T0",    "D0",    "H0",
                   "S0",    "C0",   "ZA",    "STR",   "VYK",   "ZAK", "STROJ", "KODM",  "KURS"});
    ASSERT_EQ(kof.size(), 1u);
    const std::map<std::string, std::string> expectedKof = {
        {"KNIFA", "7"},
        {"FAKT", number},
        {"ZN", "0"},
        {"CIF", "1"},
        {"CIFB", "1"},
        {"DPH", "1"},
        {"UCETA", customer},
        {"UCETB", kofOnly ? "0" : "604000"},
        {"VAL", "121.00"},
        {"ZUCT", kofOnly ? "" : WorkingPeriod.MonthText},
        {"KCS", crowns(121)},
        {"ZAK23", crowns(100)},
        {"DAN23", crowns(21)},
        {"NEEVP", "0.00"},
        {"P0", "99"},
        {"T0", "Matice M8"},
        {"D0", "6"},
        {"H0", "10.00"},
        {"S0", crowns(10)},
        {"C0", crowns(100)},
        {"KODM", o.currency ? o.currency : ""},
        {"KURS", o.currency ? "25.30" : ""},
        {"ZA", "01"},
        {"STR", "001"},
        {"VYK", "000"},
        {"ZAK", "0000"},
        {"STROJ", "0000"},
    };
    for (const auto& [field, expected] : expectedKof)
        EXPECT_EQ(Trim(kof[0].at(field)), expected) << "KOF " << field;
    const std::int32_t receivables = invoice.receivablesAccount;
    EXPECT_NE(receivables, 0) << "the invoice's customer account";

    // --- The month's revenue postings: none in KOF-only mode, else one pair
    // crediting the revenue account with the line's value without VAT in
    // crowns, the invoice's total in its currency beside it.
    const std::string postings = FinancialDir() + AccountingLinkFileName();
    const std::vector<std::string> ucspoFields = {"CD", "DD", "MM", "CIF", "SC",  "P2",
                                                  "VS", "ZV", "HS", "VY",  "ZA",  "MN",
                                                  "MD", "DL", "KM", "KD",  "VAL", "KODM"};
    const auto ucspo = FileOrFolderExists(postings)
                           ? TableRows(postings, File("FIRMA/UCSPO.RDF"), ucspoFields)
                           : std::vector<std::map<std::string, std::string>>{};
    if (kofOnly) {
        EXPECT_TRUE(ucspo.empty()) << "a KOF-only hand-over posts no revenue";
    } else {
        ASSERT_EQ(ucspo.size(), 2u);
        for (int side = 0; side < 2; ++side) {
            const auto& r = ucspo[static_cast<std::size_t>(side)];
            const std::map<std::string, std::string> expected = {
                {"CD", number},
                {"DD", IntToStrZero(issued.day, 2)},
                {"MM", IntToStrZero(issued.month, 2)},
                {"CIF", "1"},
                {"SC", "000000000000"},
                {"P2", "07443"},
                {"VS", number},
                {"ZV", "01"},
                {"HS", "001"},
                {"VY", "000"},
                {"ZA", "0000"},
                {"MN", "10.00"},
                {"MD", side == 0 ? customer : "604000"},
                {"DL", side == 0 ? "604000" : customer},
                {"KM", side == 0 ? crowns(100) : "0.00"},
                {"KD", side == 0 ? "0.00" : crowns(100)},
                {"VAL", o.currency ? "121.00" : "0.00"},
                {"KODM", o.currency ? o.currency : ""},
            };
            for (const auto& [field, value] : expected)
                EXPECT_EQ(Trim(r.at(field)), value) << "UCSPO record " << side << " " << field;
        }
    }

    // --- The stock: a single-entry firm has no "Převod do Sadvik".
    if (kofOnly) {
        EXPECT_FALSE(window_->MenuAction("PrevodSadvik")->isVisible());
        return;
    }
    const std::vector<std::string> transfer = TransferStock();
    ASSERT_FALSE(transfer.empty());
    EXPECT_EQ(transfer.back(), "Převod do účetnictví ukončen bez chyb."_win.str())
        << ::testing::PrintToString(transfer);
    // --- The link file: per document a pair for its line's account pair,
    // the receipt at its price, the sale at the stock's average price.
    // The fields the firm's record definition UCSPO holds (it has no KS,
    // ST, CS or Datum, which the table then leaves out).
    const auto link = TableRows(LinkFilePath(), File("FIRMA/UCSPO.RDF"),
                                {"VS", "CIF", "DD", "MM", "CD", "P1", "P2", "ICO", "ZV", "HS", "VY",
                                 "ZA", "MN", "MD", "DL", "KM", "KD"});
    ASSERT_EQ(link.size(), 4u);
    struct Posting {
        const char* type;
        const char* document;
        const char* vs;
        const char* md;
        const char* dl;
        const char* km;
        const char* kd;
        const char* quantity;
    };
    const std::string invoiceVs = IntToStrPlain(invoice.number);
    const std::vector<Posting> expectedLink = {
        {"42", "1", "999999", "131000", "321000", "200.00", "0.00", "100.00"},
        {"42", "1", "1", "321000", "131000", "0.00", "200.00", "100.00"},
        {"89", "3", invoiceVs.c_str(), "504000", "131000", "20.00", "0.00", "10.00"},
        {"89", "3", invoiceVs.c_str(), "131000", "504000", "0.00", "20.00", "10.00"},
    };
    for (std::size_t i = 0; i < link.size(); ++i) {
        const auto& r = link[i];
        const Posting& p = expectedLink[i];
        const std::map<std::string, std::string> expected = {
            {"CD", p.document},
            {"VS", p.vs},
            {"CIF", "1"},
            {"DD", dayMonth_.substr(0, 2)},
            {"MM", dayMonth_.substr(2, 2)},
            {"P1", "000"},
            {"P2", "123"},
            {"ICO", "0"},
            {"ZV", "1"},
            {"HS", "1"},
            {"VY", "0"},
            {"ZA", "0"},
            {"MN", p.quantity},
            {"MD", p.md},
            {"DL", p.dl},
            {"KM", p.km},
            {"KD", p.kd},
        };
        for (const auto& [field, value] : expected)
            EXPECT_EQ(Trim(r.at(field)), value) << "link record " << i << " " << field;
    }
}

INSTANTIATE_TEST_SUITE_P(Organisations, HandOverMatrixTest, ::testing::ValuesIn(kOrganisations),
                         [](const ::testing::TestParamInfo<Organisation>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kavlen
