// The EET lines of a printed cash sale, and the header the registration gets.
#include "sales/print_blocks/eet_print.h"

#include <gtest/gtest.h>

#include "sales/print_blocks/vat_recap_block.h"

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

TEST(EetPrint, RegistrationGetsTheRecapAmountsByVatCode) {
    InvoiceHeaderRecord seen{};
    EetPrintCalls.registerSale = [&](const InvoiceHeaderRecord& h, int offset,
                                     std::string_view vat) {
        seen = h;
        EXPECT_EQ(offset, 1000000);
        EXPECT_EQ(vat, "CZ1");
        return MakeEetPrintCodes("", "b", "f", "m");
    };
    EetRecapAmounts.bases[5] = 100;  // VAT code 5
    EetRecapAmounts.vats[5] = 21;
    InvoiceHeaderRecord header{};
    header.number = 5;
    EXPECT_EQ(RegisterPrintWithEet(header, 1000000, "CZ1").state, 1);
    EXPECT_EQ(static_cast<double>(seen.bases[4]), 100) << "the header keeps code 5 at index 4";
    EXPECT_EQ(static_cast<double>(seen.vats[4]), 21);
    EXPECT_EQ(static_cast<double>(seen.bases[5]), 0);
    EetPrintCalls.registerSale = nullptr;
    EetRecapAmounts = {};
    EXPECT_EQ(RegisterPrintWithEet(header, 0, "CZ1").state, 0) << "nothing installed: no codes";
}

}  // namespace
}  // namespace kavlen
