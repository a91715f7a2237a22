// The invoice window on its own: the heading, the locked period's menu, the
// customer search.

#include "windows/sales/invoices/invoice_agenda_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QPushButton>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"

namespace kavlen {
namespace {

// At 8 digits the heading gains two leading blanks and loses its last two characters, so its
// length stays that of the six-digit one. At 10 digits four blanks go in front but still just two
// characters are cut, so that heading is two characters longer.
TEST(InvoiceListHeading, WiderNumbersMoveTheHeadingRight) {
    const std::string six = InvoiceListHeading(6);
    EXPECT_EQ(six, "     faktura      ze dne      o d b ě r a t e l      fakt. cena    "_kam.str());
    EXPECT_EQ(InvoiceListHeading(8), "  " + six.substr(0, six.size() - 2));
    EXPECT_EQ(InvoiceListHeading(10), "    " + six.substr(0, six.size() - 2));
}

TEST(InvoiceCustomerSearch, ContainsOrBeginsWithWithoutAccentsOrCase) {
    EXPECT_TRUE(CustomerNameMatches("Železářství Novák"_kam, "novak"_kam, 0));
    EXPECT_TRUE(CustomerNameMatches("Železářství Novák"_kam, "ZELEZ"_kam, 1));
    EXPECT_FALSE(CustomerNameMatches("Železářství Novák"_kam, "novak"_kam, 1));
    // The blanks at the end must not take part in the comparison, or "Novák" could not contain the
    // text.
    EXPECT_TRUE(CustomerNameMatches("Novák"_kam, "novák                         "_kam, 0))
        << "trailing blanks";
}

class InvoiceWindowTest : public testing::InvoiceAgendaFixture {
protected:
    // The lock switch is program-wide state, so it goes back to 0 here, or the tests that run
    // later would see a locked period.
    void TearDown() override {
        PeriodSettings.periodLockSwitch = 0;
        InvoiceAgendaFixture::TearDown();
    }
    // An invoice with the customer name.
    std::int32_t Named(std::string_view name) {
        // The name goes through an opened invoice and SaveHeader, so the searches meet it in the
        // stored header.
        const std::int32_t n = testing::NewInvoice(9);
        TInvoiceDoc doc;
        doc.Open(n);
        doc.Header.customerName.Assign(std::string(name));
        doc.SaveHeader();
        return n;
    }
};

TEST_F(InvoiceWindowTest, ALockedPeriodOffersOnlyItemsPrintAndMail) {
    PeriodSettings.periodLockSwitch = 1;
    TDialogFAK window(nullptr);
    std::vector<int> visible;
    for (QAction* a : window.PopupMenu->actions())
        if (a->isVisible() && !a->isSeparator())
            visible.push_back(a == window.MailAction ? -1 : a->property("tag").toInt());
    EXPECT_EQ(visible, (std::vector<int>{203, 204, -1}));
    EXPECT_FALSE(window.Nova->isEnabled());
    EXPECT_FALSE(window.Ruseni->isEnabled());
}

TEST_F(InvoiceWindowTest, TheCustomerSearchWrapsAndEndsWhereItStarted) {
    const std::int32_t a = Named("Alfa"), b = Named("Beta"), c = Named("Gama");
    TDialogFAK window(nullptr);
    window.SearchMode = 1;
    window.SearchText = "alf";
    // The search starts on the last of the three invoices while the match is the first, so it has
    // to pass the end of the list to find it.
    window.SelectItem(InvoiceList->IndexOfNumber(c));
    window.SearchStep();
    EXPECT_EQ(window.CurrentIndex(), InvoiceList->IndexOfNumber(a)) << "wrapped to the first";
    window.SearchText = "nikdo";
    window.SelectItem(InvoiceList->IndexOfNumber(b));
    window.SearchStep();
    EXPECT_EQ(window.CurrentIndex(), InvoiceList->IndexOfNumber(b)) << "no match: stays";

    MessageBoxScript script;
    // "12a" is not a number, and the search by number must answer with a single message box.
    script.AnswerInput(kResultOk, "12a");
    window.HandleCommand(501);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Faktura nenalezena"_win.str());
}

TEST_F(InvoiceWindowTest, TheCustomerSearchOverMoreHeadersThanOneReadTakes) {
    std::vector<std::int32_t> numbers;
    // The name searched for sits at places 5 and 140 of 150, far enough apart that a search
    // between them crosses many headers.
    for (int i = 0; i < 150; ++i)
        numbers.push_back(Named(i == 5 || i == 140 ? "Hledany" : "Odberatel " + std::to_string(i)));
    const auto at = [&](int i) { return InvoiceList->IndexOfNumber(numbers[i]); };
    const std::string text = "ledan"_kam.str();
    EXPECT_EQ(SearchInvoiceCustomer(at(100), text, 0), at(140));
    EXPECT_EQ(SearchInvoiceCustomer(at(140), text, 0), at(5)) << "wraps round";
    // Starting on a match gives the other match, because the start is compared last.
    EXPECT_EQ(SearchInvoiceCustomer(at(5), text, 0), at(140));
    EXPECT_EQ(SearchInvoiceCustomer(at(5), "nikdo"_kam.str(), 0), -1);
    // A header written since the last search is read as it is now.
    TInvoiceDoc doc;
    doc.Open(numbers[20]);
    doc.Header.customerName.Assign("Hledany");
    doc.SaveHeader();
    // The nearest match after place 5 is now 20. A name kept from the earlier searches would still
    // give 140.
    EXPECT_EQ(SearchInvoiceCustomer(at(5), text, 0), at(20));
}

}  // namespace
}  // namespace kavlen
