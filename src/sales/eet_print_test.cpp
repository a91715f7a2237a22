// The EET lines of a printed cash sale, and the header the registration gets.
#include "sales/eet_print.h"

#include <gtest/gtest.h>

#include "sales/vat_recap_block.h"

namespace kavlen {
namespace {

TEST(EetPrint, LinesFollowTheAnswer) {
    std::array<std::string, 24> lines;
    int state = -1;
    // Both a PKP and a FIK are given; the FIK decides, so the PKP is not printed.
    EXPECT_EQ(EetPrintLines({"P", "b-k-p", "f-i-k", "mode"}, lines, state), 4);
    EXPECT_EQ(state, 1);
    EXPECT_EQ((std::vector<std::string>{lines[0], lines[1], lines[2], lines[3]}),
              (std::vector<std::string>{"", "BKP: b-k-p", "Fik: f-i-k", "mode"}));

    // Five pieces of 64 use up 320 characters, and the remaining 24 land in lines[7]. An empty
    // line follows, which puts the BKP in lines[9].
    const std::string pkp(344, 'A');
    EXPECT_EQ(EetPrintLines({pkp, "b-k-p", "", "mode"}, lines, state), 10);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(lines[1], "PKP:");
    EXPECT_EQ(lines[2], std::string(64, 'A'));
    EXPECT_EQ(lines[6], std::string(64, 'A'));
    EXPECT_EQ(lines[7], std::string(24, 'A'));
    EXPECT_EQ(lines[9], "BKP: b-k-p");

    // With neither code the array is not written to and still holds the texts of the call before;
    // the count of 0 is what tells the caller to print nothing.
    EXPECT_EQ(EetPrintLines({}, lines, state), 0);
    EXPECT_EQ(state, 0);
}

TEST(EetPrint, RegistrationGetsTheRecapAmounts) {
    InvoiceHeaderRecord seen{};
    RegisterSaleForPrint = [&](const InvoiceHeaderRecord& h, std::int32_t offset, const std::string& vat) {
        seen = h;
        EXPECT_EQ(offset, 1000000);
        EXPECT_EQ(vat, "CZ1");
        return EetPrintCodes{"", "b", "f", "m"};
    };
    EetRecapAmounts.bases[5] = 100;
    EetRecapAmounts.vats[5] = 21;
    InvoiceHeaderRecord header{};
    header.number = 5;
    std::array<std::string, 24> lines;
    int state = 0;
    EXPECT_EQ(RegisterPrintWithEet(header, 1000000, "CZ1", lines, state), 4);
    EXPECT_EQ(state, 1);
    // Slot 5 of the recapitulation counts from 1, so its amounts arrive at index 4.
    EXPECT_EQ(static_cast<double>(seen.bases[4]), 100);
    EXPECT_EQ(static_cast<double>(seen.vats[4]), 21);
    // The hook holds a reference to the local `seen`, so it must be cleared before the test ends.
    RegisterSaleForPrint = nullptr;
    EetRecapAmounts = {};
    EXPECT_EQ(RegisterPrintWithEet(header, 0, "CZ1", lines, state), 0);
}

}  // namespace
}  // namespace kavlen
