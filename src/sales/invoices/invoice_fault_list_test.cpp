/*
 * Pins the printed form of single faults and the order in which a list keeps them. The line cases
 * go through FaultLineText and are compared as UTF-8, while the order cases fill lists and look at
 * Entries by index.
 */
#include "sales/invoices/invoice_fault_list.h"

#include <gtest/gtest.h>

#include "base/text/code_page.h"

namespace kavlen {
namespace {

std::string Utf8(const std::string& kam) {
    return CodePageToUtf8(kKamenicky, kam);
}

struct LineCase {
    FaultEntry entry;
    const char* line;  // UTF-8
};

TEST(InvoiceFaultList, LinesOfTheKindsWithAndWithoutAmounts) {
    const LineCase cases[] = {
        {{1203, 57, 2, 0, 0}, "      1203        57  na dokladu jiné číslo faktury"},
        {{1203, 0, 7, 1210, 1200.5},
         "      1203            jiná hodnota faktury v KOF (1200.50)         1210.00"},
        {{88, 4, 10, 99.9, 100},
         "        88         4  v tržbách YB jiné koruny (100.00)              99.90"},
        {{88, 4, 15, 99.9, 100},
         "        88         4  v tržbách XW jiné koruny(100.00)               99.90"},
        {{5, 0, 5, 12, 0},
         "         5 #          faktura označena, ale chybí v KOF              12.00"},
        {{6, 0, 6, 12, 0},
         "         6 @          faktura neoznačena, ale existuje v KOF         12.00"},
    };
    for (const LineCase& c : cases) {
        // The text column is padded to 40 characters even when no amount follows, as with kind 2,
        // so trailing blanks are cut before comparing.
        std::string line = Utf8(FaultLineText(c.entry));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(line, c.line) << int(c.entry.kind);
    }
}

TEST(InvoiceFaultList, FaultsOfOneInvoiceGoByKindUnlessOrderedByNumberAlone) {
    TListCh list;
    list.AddFault(20, 7, 0, 0, kFaultOtherRevenueYb);
    list.AddFault(20, 7, 0, 0, kFaultOtherInvoiceNumber);
    list.AddFault(3, 0, 0, 0, kFaultWrongTotal);
    list.AddFault(20, 9, 0, 0, kFaultOtherInvoiceNumber);  // same key: both kept
    ASSERT_EQ(list.Entries().size(), 4u);
    EXPECT_EQ(list.Entries()[0].invoice, 3);
    EXPECT_EQ(list.Entries()[1].kind, kFaultOtherInvoiceNumber);
    // Documents 7 and 9 share invoice 20 and kind 2; 9 came later, so it stands behind 7 but ahead
    // of kind 10, which was added first.
    EXPECT_EQ(list.Entries()[2].document, 9);
    EXPECT_EQ(list.Entries()[3].kind, kFaultOtherRevenueYb);

    // The list reads the global only while it is constructed, so it is set just around that and
    // put back at once for whatever runs next.
    FaultListByNumberOnly = true;
    TListCh byNumber;
    FaultListByNumberOnly = false;
    byNumber.AddFault(20, 7, 0, 0, kFaultOtherRevenueYb);
    byNumber.AddFault(20, 7, 0, 0, kFaultOtherInvoiceNumber);
    EXPECT_EQ(byNumber.Entries()[0].kind, kFaultOtherRevenueYb) << "in the order they came";
}

}  // namespace
}  // namespace kavlen
