// The invoice print with the real EET registration, against the local HTTPS
// stand-in: registered once, the codes on every copy, the store.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "platform/host_path.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/cash_desk/eet/eet_stand_in_fixture.h"
#include "windows/sales/prints/invoice_print_test_support.h"

namespace kavlen {
namespace {

class EetInvoicePrintTest : public testing::EetStandInFixture<testing::InvoicePrintFixture> {
protected:
    void SetUp() override {
        InvoicePrintFixture::SetUp();
        ASSERT_TRUE(mock_->Running());
        ::chmod(File("config/kavlen/station.ini").c_str(), 0600);
        ::mkdir(File("station").c_str(), 0700);
        testing::UseEetStandIn(*mock_, File("station"));
        ParamValues.firmTaxNumber = "00000019";
        Ks3ParConfig.copies = 1;
    }
    void TearDown() override {
        // The settings are global. Without the reset the next test would go on with this one's
        // store path and CA file.
        EETSettings = EetSettings{};
        InvoicePrintFixture::TearDown();
    }
    std::string PrintCash(std::int32_t number) { return PrintOnPort(number); }
    // A cash invoice printed while its registration fails: the same PKP and
    // BKP on both copies, no FIK, the sale stored for a repeat sending, and
    // the box after the registration saying `says` (UTF-8).
    void ExpectOfflinePrint(const std::string& says) {
        const std::int32_t number = MakeInvoice(1);
        boxes_.Answer(kResultYes);  // "EET"
        boxes_.Answer(kResultOk);   // what became of the registration
        const std::string bytes = PrintCash(number);
        EXPECT_EQ(testing::Occurrences(bytes, "PKP:"), 2u) << bytes;
        const std::size_t at = bytes.find("BKP: ");
        ASSERT_NE(at, std::string::npos);
        // The 5 characters of "BKP: " and the 44 of the code: five groups of 8 with four dashes
        // between them, 40 + 4.
        const std::string bkp = bytes.substr(at, 5 + 44);
        EXPECT_EQ(testing::Occurrences(bytes, bkp), 2u) << "the same BKP on both copies";
        EXPECT_EQ(testing::Occurrences(bytes, "Fik: "), 0u);
        const std::string store = StoreText();
        EXPECT_EQ(testing::Occurrences(store, "\n"), 1u) << "kept without a FIK for the next print";
        // The FIK is the last field of a record, so a separator right before the line end means
        // that it is empty.
        EXPECT_EQ(store.substr(store.size() - 3), "||\n") << store;
        const InvoiceHeaderRecord stored = Stored(number);
        EXPECT_NE(stored.flags & kInvPrinted, 0);
        EXPECT_EQ(stored.flags & (kInvPosted | kInvReleased), kInvPosted | kInvReleased)
            << "an EET answer posts it";
        ASSERT_FALSE(boxes_.Boxes().empty());
        EXPECT_NE(CodePageToUtf8(kWin1250, boxes_.Boxes().back().text).find(says),
                  std::string::npos)
            << boxes_.Boxes().back().text;
    }
    std::string StoreText() const {
        return testing::PythonRecords(HostPath(EETSettings.storePath));
    }
};

TEST_F(EetInvoicePrintTest, StoredFikIsPrintedOnEveryCopyWithoutAskingOrSending) {
    mock_->SetMode("fik");
    const std::int32_t number = MakeInvoice(1);
    boxes_.Answer(kResultYes);  // "EET"
    boxes_.Answer(kResultOk);   // the FIK shown
    const int before = mock_->Requests();
    PrintCash(number);
    ASSERT_EQ(mock_->Requests(), before + 1);
    // Requests are numbered from 0, so the count taken before the print is the index of the first
    // request the print sends.
    const std::string request = mock_->Request(before);
    EXPECT_NE(request.find("zakl_dan1=\"50.00\""), std::string::npos)
        << "the printed bases of VAT code 5";
    EXPECT_NE(request.find("dan1=\"10.50\""), std::string::npos);
    EXPECT_NE(request.find("dic_popl=\"CZ00000019\""), std::string::npos);
    const std::string store = StoreText();
    ASSERT_EQ(testing::Occurrences(store, "\n"), 1u) << store;
    // The last field without its separator and the line end: for "a|F1\n" the size is 5 and the
    // last '|' is at 1, so 5 - 1 - 2 = 2 characters are taken from position 2, "F1".
    const std::string fik = store.substr(store.rfind('|') + 1, store.size() - store.rfind('|') - 2);
    ASSERT_FALSE(fik.empty());

    boxes_.Boxes();
    boxes_.Answer(kResultOk);  // "Faktura už byla zpracována EET, opakuji tisk"
    const std::string again = PrintCash(number);
    EXPECT_EQ(mock_->Requests(), before + 1) << "a stored FIK is not sent again";
    EXPECT_EQ(testing::Occurrences(again, "Fik: " + fik), 2u) << again;
    EXPECT_EQ(testing::Occurrences(again, "PKP:"), 0u);
    for (const auto& box : boxes_.Boxes())
        EXPECT_EQ(box.text.find("EET?"), std::string::npos) << "not asked";
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

TEST_F(EetInvoicePrintTest, FailedRegistrationPrintsTheSamePkpAndBkpOnEveryCopy) {
    mock_->SetMode("silence");
    ExpectOfflinePrint("Odpověď EET nedoručena");
}

TEST_F(EetInvoicePrintTest, ARefusedServerCertificatePrintsPkpAndBkpAndKeepsTheSaleForARepeat) {
    EETSettings.caFile = mock_->OtherCaFile();
    const int before = mock_->Requests();
    ExpectOfflinePrint("certifikát serveru EET byl odmítnut");
    EXPECT_EQ(mock_->Requests(), before) << "nothing reaches a server that is not trusted";
}

}  // namespace
}  // namespace kavlen
