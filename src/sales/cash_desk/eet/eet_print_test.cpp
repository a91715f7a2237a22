// The EET lines of a printed cash sale, and the sale the registration sends
// to the local HTTPS stand-in of the service.
#include "sales/cash_desk/eet/eet_print.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/messages/message_box.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_stand_in_fixture.h"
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

class EetPrintRecapTest : public testing::EetStandInFixture<testing::PrintedDocFixture> {
protected:
    void SetUp() override {
        PrintedDocFixture::SetUp();
        ASSERT_TRUE(mock_->Running());
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        ::chmod(File("config/kavlen/station.ini").c_str(), 0600);
        ::mkdir(File("station").c_str(), 0700);
        testing::UseEetStandIn(*mock_, File("station"));
    }
    void TearDown() override {
        EETSettings = EetSettings{};
        PrintedDocFixture::TearDown();
    }
    // The value of an attribute of the last request the stand-in got.
    static std::string Sent(const std::string& attribute) {
        const std::string request = mock_->Request(mock_->Requests() - 1);
        const std::string head = " " + attribute + "=\"";
        const std::size_t at = request.find(head);
        if (at == std::string::npos) return "<none>";
        const std::size_t from = at + head.size();
        return request.substr(from, request.find('"', from) - from);
    }
};

// The registration sends the recapitulation of the document it registers,
// whatever block was built last.
TEST_F(EetPrintRecapTest, TheRegistrationSendsItsOwnDocumentsRecap) {
    TPrintedDoc a, b;
    a.Header = Sale(4, 5, 1000, 210);
    b.Header = Sale(5, 4, 100, 15);
    b.PrepareVatRecap(false);
    a.PrepareVatRecap(false);  // A's block is the last one built
    boxes_.Answer(kResultOk);  // the FIK shown
    const int before = mock_->Requests();
    ASSERT_EQ(RegisterPrintWithEet(b, 1000000, "00000019").state, 1);
    ASSERT_EQ(mock_->Requests(), before + 1);
    EXPECT_EQ(Sent("porad_cis"), "5");
    EXPECT_EQ(Sent("zakl_dan2"), "100.00") << "B's code 4";
    EXPECT_EQ(Sent("dan2"), "15.00");
    EXPECT_EQ(Sent("zakl_dan1"), "0.00") << "nothing of A's code 5";

    // A credit note registers its amounts negative, as its block shows them.
    b.Header.number = 6;
    b.Header.type = 1;
    boxes_.Answer(kResultOk);
    ASSERT_EQ(RegisterPrintWithEet(b, 1000000, "00000019").state, 1);
    EXPECT_EQ(Sent("zakl_dan2"), "-100.00");
    EXPECT_EQ(Sent("dan2"), "-15.00");

    // With EET off nothing is sent, the notice says why and there are no codes.
    EETSettings.premisesId = 0;
    boxes_.Answer(kResultOk);
    EXPECT_EQ(RegisterPrintWithEet(b, 0, "00000019").state, 0);
    EXPECT_EQ(mock_->Requests(), before + 2);
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

}  // namespace
}  // namespace kavlen
