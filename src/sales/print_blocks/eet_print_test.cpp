// The EET lines of a printed cash sale, and the header the registration gets.
#include "sales/print_blocks/eet_print.h"

#include <gtest/gtest.h>

#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {
namespace {

TEST(EetPrint, LinesFollowTheCodes) {
    const EetPrintCodes fik = MakeEetPrintCodes("P", "b-k-p", "f-i-k", "mode");
    EXPECT_EQ(fik.state, 1) << "a FIK wins over the PKP";
    EXPECT_EQ(EetPrintLines(fik),
              (std::vector<std::string>{"", "BKP: b-k-p", "Fik: f-i-k", "mode"}));

    const std::string pkp(344, 'A');
    const EetPrintCodes offline = MakeEetPrintCodes(pkp, "b-k-p", "", "mode");
    EXPECT_EQ(offline.state, 2);
    const auto lines = EetPrintLines(offline);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "PKP:");
    EXPECT_EQ(lines[2], std::string(64, 'A'));
    EXPECT_EQ(lines[6], std::string(64, 'A'));
    EXPECT_EQ(lines[7], std::string(24, 'A'));
    EXPECT_EQ(lines[9], "BKP: b-k-p");

    EXPECT_EQ(MakeEetPrintCodes("", "", "", "mode").state, 0);
    EXPECT_TRUE(EetPrintLines(MakeEetPrintCodes("", "", "", "mode")).empty());
}

// A sale of March 2026 with one base and its VAT at a VAT code.
InvoiceHeaderRecord Sale(std::int32_t number, int code, double base, double vat) {
    InvoiceHeaderRecord h{};
    h.number = number;
    h.vatPeriod = 326;
    h.vatKindOverride = 255;
    h.bases[code - 1] = base;
    h.vats[code - 1] = vat;
    h.total = base + vat;
    return h;
}

class EetPrintRecapTest : public testing::PrintedDocFixture {
protected:
    void TearDown() override {
        EetPrintCalls.registerSale = nullptr;
        testing::PrintedDocFixture::TearDown();
    }
};

// The registration sends the recapitulation of the document it registers,
// by VAT code at index code - 1, whatever block was built last.
TEST_F(EetPrintRecapTest, TheRegistrationSendsItsOwnDocumentsRecap) {
    InvoiceHeaderRecord seen{};
    EetPrintCalls.registerSale = [&](const InvoiceHeaderRecord& h, int offset,
                                     std::string_view vat) {
        seen = h;
        EXPECT_EQ(offset, 1000000);
        EXPECT_EQ(vat, "CZ1");
        return MakeEetPrintCodes("", "b", "f", "m");
    };
    TPrintedDoc a, b;
    a.Header = Sale(4, 5, 1000, 210);
    b.Header = Sale(5, 4, 100, 15);
    b.PrepareVatRecap(false);
    a.PrepareVatRecap(false);  // A's block is the last one built
    ASSERT_EQ(RegisterPrintWithEet(b, 1000000, "CZ1").state, 1);
    EXPECT_EQ(static_cast<int>(seen.number), 5);
    EXPECT_EQ(static_cast<double>(seen.bases[3]), 100) << "code 4 at index 3";
    EXPECT_EQ(static_cast<double>(seen.vats[3]), 15);
    EXPECT_EQ(static_cast<double>(seen.bases[4]), 0) << "nothing of A's code 5";
    EXPECT_EQ(static_cast<double>(seen.vats[4]), 0);

    // A credit note registers its amounts negative, as its block shows them.
    b.Header.type = 1;
    ASSERT_EQ(RegisterPrintWithEet(b, 1000000, "CZ1").state, 1);
    EXPECT_EQ(static_cast<double>(seen.bases[3]), -100);
    EXPECT_EQ(static_cast<double>(seen.vats[3]), -15);

    EetPrintCalls.registerSale = nullptr;
    EXPECT_EQ(RegisterPrintWithEet(b, 0, "CZ1").state, 0) << "nothing installed: no codes";
}

}  // namespace
}  // namespace kavlen
