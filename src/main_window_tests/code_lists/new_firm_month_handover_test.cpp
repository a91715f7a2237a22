// A new firm's months handed to the accounting system as its first day walks
// them: the posting rules, a receipt, a sale on an invoice and a cash sale
// entered with keys, then "Převod do Sadvik" (170). The link file and the
// book of issued invoices are read back by a reader of the accounting
// system's table format alone.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "main_window_tests/code_lists/new_firm_test_fixture.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/accounting/stock/stock_transfer_test_support.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/closing/new_month.h"
#include "windows/sales/cash_desk/sales_slip.h"

namespace kavlen {
namespace {

// The text fields of every record of a plain accounting table, read by its
// bytes alone: the definition's second line gives the record length in
// 16-bit words, a field line its identifier (6 characters), type, 1-based
// word index, format and length; records follow one another from offset 0
// up to the end record, whose first word is FFFF hex. Trimmed, joined by "|".
std::vector<std::string> PlainTableTexts(const std::string& rdf, const std::string& rda,
                                         const std::vector<std::string>& names) {
    std::ifstream definition(rdf, std::ios::binary);
    std::string line;
    std::getline(definition, line);  // the data file's name
    std::getline(definition, line);
    const std::size_t recordBytes = 2 * std::stoul(line);
    struct Field {
        std::size_t offset = 0, length = 0;
    };
    std::map<std::string, Field> fields;
    while (std::getline(definition, line) && line.rfind('$', 0) != 0) {
        std::istringstream numbers(line.substr(std::min<std::size_t>(6, line.size())));
        int type = 0, word = 0, format = 0, length = 0;
        numbers >> type >> word >> format >> length;
        if (type == 2)
            fields[StripChar('B', ' ', line.substr(0, 6))] = {
                static_cast<std::size_t>((word - 1) * 2 + format),
                static_cast<std::size_t>(length)};
    }
    std::ifstream data(rda, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(data), {}};
    std::vector<std::string> rows;
    for (std::size_t at = 0; at + recordBytes <= bytes.size(); at += recordBytes) {
        if (bytes.compare(at, 2, "\xff\xff") == 0) break;
        std::string row;
        for (const std::string& name : names) {
            const Field f = fields.at(name);
            std::string text = bytes.substr(at + f.offset, f.length);
            text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
            row += (row.empty() ? "" : "|") + StripChar('B', ' ', text);
        }
        rows.push_back(row);
    }
    return rows;
}

class NewFirmMonthTest : public NewFirmTest {
protected:
    // The first day's rules: material group 10 with its stock account, a
    // rule for each movement type of the month with its counter account.
    void EnterFirstDayRules() {
        PostingRulesByGroup([](TListBoxDialog* groups) {
            EnterGroupWithRules(groups, {{"40", "395000"},
                                         {"42", "321000"},
                                         {"80", "395000"},
                                         {"82", "501000"},
                                         {"88", "604000"},
                                         {"89", "504000"}});
        });
    }
    // The next `count` archive dialogs answered with OK onto drive C:.
    static void AnswerArchives(int count) {
        if (count == 0) return;
        testing::OnNextModalOf<TDialogArc>([count](TDialogArc* d) {
            AnswerArchives(count - 1);
            for (QAbstractButton* b : d->Drives()->buttons())
                if (b->text().startsWith(QStringLiteral("C:"))) b->setChecked(true);
            for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                if (b->text() == QStringLiteral("OK")) QTest::mouseClick(b, Qt::LeftButton);
        });
    }
    // 170, OK in "Převod dat do Sadvik", the month's archive: the boxes shown.
    std::vector<std::string> TransferToAccounting() {
        MessageBoxScript script;
        bool shown = false;
        testing::OnNextModalOf<TDialogSpoj>([&](TDialogSpoj* dialog) {
            shown = true;
            QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        });
        AnswerArchives(1);
        window_->Dispatch(170);
        EXPECT_TRUE(shown);
        std::vector<std::string> texts;
        for (const auto& box : script.Boxes()) texts.push_back(box.text);
        return texts;
    }
    // "Nový měsíc" (171) with its archives: December into January.
    void NewMonth() {
        MessageBoxScript script;
        script.Answer(kResultYes);  // "Opravdu?"
        testing::OnNextModalOf<TOknoReorg>([](TOknoReorg* w) {
            testing::OnNextModalOf<TNovyRokDlg>([](TNovyRokDlg* d) {
                AnswerArchives(3);
                d->accept();
            });
            QTest::mouseClick(w->Ano(), Qt::LeftButton);
        });
        window_->Dispatch(171);
        ASSERT_EQ(WorkingPeriod.Month, 1);
        dayMonth_ = "1401";
    }
    // A sale on an invoice of `quantity` of item 1002, document `number`.
    void InvoicedSale(const char* number, const char* quantity) {
        testing::OnNextModalOf<TPorFakDlg>([](TPorFakDlg* grid) { grid->reject(); });
        EnterDocument(number, "89", {{"1002", "", "", quantity}});
    }
};

// Every movement line of the month reaches the link file on the accounts its
// rules give it, each as a debit and a credit record; the run ends without
// errors only then.
TEST_F(NewFirmMonthTest, TheMonthsMovementsReachTheLinkFileOnTheirRulesAccounts) {
    StartMainWindow();
    EnterFirstDayRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    InvoicedSale("3", "10");
    bool slipShown = false;
    testing::OnNextModalOf<TRekapProdejka>([&](TRekapProdejka* slip) {
        slipShown = true;
        QTest::mouseClick(slip->Zrusit, Qt::LeftButton);
    });
    EnterDocument("5", "88", {{"1002", "", "", "4"}});
    EXPECT_TRUE(slipShown);

    const std::vector<std::string> boxes = TransferToAccounting();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Převod do účetnictví ukončen bez chyb."_win.str())
        << ::testing::PrintToString(boxes);
    const std::vector<std::string> expected = {
        "1|131000|321000|200.00|0.00", "1|321000|131000|0.00|200.00", "3|504000|131000|20.00|0.00",
        "3|131000|504000|0.00|20.00",  "5|604000|131000|8.00|0.00",   "5|131000|604000|0.00|8.00",
    };
    EXPECT_EQ(stock_transfer_test::ReadLinkFile("CD|MD|DL|KM|KD"), expected);
}

// A firm's first January: last year's invoice 1 stands in the accounting
// system's book, the new year's invoice 1 is entered without a warning and
// handed over beside it, each under its year.
TEST_F(NewFirmMonthTest, AFirmsJanuaryHandsItsInvoicesOverBesideDecembers) {
    StartMainWindow();
    EnterFirstDayRules();
    EnterDocument("1", "42", {{"1002", "Matice M8", "2", "100"}});
    InvoicedSale("3", "10");
    std::vector<std::string> boxes = TransferToAccounting();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Převod do účetnictví ukončen bez chyb."_win.str())
        << ::testing::PrintToString(boxes);
    NewMonth();
    {
        MessageBoxScript script;
        InvoicedSale("4", "5");
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    }
    boxes = TransferToAccounting();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Převod do účetnictví ukončen bez chyb."_win.str())
        << ::testing::PrintToString(boxes);
    // The book as the accounting system reads it: each invoice number with
    // its year, in the firm's book of issued invoices.
    EXPECT_EQ(PlainTableTexts(File("FIRMA/KOF.RDF"), File("FIRMA/KOF.RDA"), {"FAKT", "KNIFA"}),
              (std::vector<std::string>{"2026000001|7", "2027000001|7"}));
}

}  // namespace
}  // namespace kavlen
