// One registration end to end against the local HTTPS stand-in: what is sent,
// what the document gets, what the month's store keeps.
#include "sales/cash_desk/eet/eet_registration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <regex>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/core_test_fixture.h"
#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "sales/cash_desk/eet/eet_test_support.h"

namespace kavlen {
namespace {

using testing::MappedDrives;
using testing::ProgramOutput;
using testing::PythonRecords;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string Attribute(const std::string& xml, const std::string& name) {
    std::smatch m;
    std::regex re(" " + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, m, re) ? m[1].str() : std::string("<none>");
}

// Splits the total at 21 percent and puts it at index 4: 121 gives a base of 100 and a tax of 21.
// Desk 2 comes back as id_pokl and in the mode line.
InvoiceHeaderRecord Header(std::int32_t number, double total) {
    InvoiceHeaderRecord h{};
    h.number = number;
    h.total = total;
    h.bases[4] = total / 1.21;
    h.vats[4] = total - total / 1.21;
    h.currencyOrDesk = 2;
    return h;
}

class EetRegistrationTest : public testing::CoreTest {
protected:
    static void SetUpTestSuite() { mock_ = new testing::EetMockService; }
    static void TearDownTestSuite() {
        delete mock_;
        mock_ = nullptr;
    }

    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(mock_->Running());
        // August 2019 must agree with StoreFile, which spells out Data.R19 and M08.
        testing::SetPeriod(8, 2019);
        ::mkdir(drives_.File("FIRMA").c_str(), 0755);
        ::mkdir(drives_.File("FIRMA/Data.R19").c_str(), 0755);
        ::mkdir(drives_.File("station").c_str(), 0700);
        // The variable is pointed at the test's own folder and put back in TearDown. One that was
        // set but empty is unset afterwards.
        oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", drives_.File("station").c_str(), 1);
        testing::UseEetStandIn(*mock_, drives_.File("station"));
    }
    void TearDown() override {
        if (oldConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        CoreTest::TearDown();
    }
    std::string StoreFile() const { return drives_.File("FIRMA/Data.R19/eTrzby.M08"); }
    // A missing file reads as empty text, so "nothing stored" can be checked without caring
    // whether the file was ever created.
    std::string StoreText() const {
        return access(StoreFile().c_str(), F_OK) == 0 ? PythonRecords(StoreFile()) : "";
    }
    // The store's line of a key, without its line end.
    std::string StoreLine(std::int32_t key) const {
        // The bar is part of what is searched for, so key 2 does not match the line of key 21. The
        // comparison is made only at the start of a line.
        const std::string text = StoreText(), head = std::to_string(key) + "|";
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            if (text.compare(at, head.size(), head) == 0) return text.substr(at, end - at);
            at = end == std::string::npos ? end : end + 1;
        }
        return "<none>";
    }
    // Every registration goes out for 121, premises 11 and a tax number without its country
    // prefix; the request is expected to carry "CZ00000019". Real mode is the default.
    EetOutcome Register(std::int32_t number, std::int32_t offset, EetCodes& codes,
                        bool verify = false) {
        return RegisterSaleEET(Header(number, 121), offset, "00000019", 11, verify, codes);
    }

    static testing::EetMockService* mock_;
    MappedDrives drives_;
    MessageBoxScript boxes_;
    std::string oldConfig_;
};
testing::EetMockService* EetRegistrationTest::mock_ = nullptr;

TEST_F(EetRegistrationTest, FikIsStoredAndAReprintSendsNothing) {
    EetCodes codes;
    // The count before the call is also the index of the request the call will send.
    int before = mock_->Requests();
    ASSERT_EQ(Register(5, 0, codes), EetOutcome::kRegistered);
    ASSERT_EQ(mock_->Requests(), before + 1);
    std::string request = mock_->Request(before), headers = mock_->Headers(before);
    EXPECT_NE(headers.find("Content-Type: text/xml; charset=UTF-8"), std::string::npos) << headers;
    EXPECT_NE(headers.find("SOAPAction: \"http://fs.mfcr.cz/eet/OdeslaniTrzby\""),
              std::string::npos);
    EXPECT_EQ(request, ReadFileBytes(EETSettings.tempDir + "/Uctenka.xml"));  // posted unchanged
    EXPECT_EQ(Attribute(request, "prvni_zaslani"), "true");
    EXPECT_EQ(Attribute(request, "porad_cis"), "5");
    EXPECT_EQ(Attribute(request, "id_pokl"), "2");
    EXPECT_EQ(Attribute(request, "dic_popl"), "CZ00000019");
    EXPECT_EQ(Attribute(request, "celk_trzba"), "121.00");
    EXPECT_EQ(Attribute(request, "zakl_dan1"), "100.00");
    EXPECT_EQ(Attribute(request, "dan1"), "21.00");
    EXPECT_EQ(Attribute(request, "zakl_dan2"), "0.00");
    // A real registration leaves the attribute out; the verification test expects "true" instead.
    EXPECT_EQ(Attribute(request, "overeni"), "<none>");
    EXPECT_EQ(codes.fik, "b3a09b52-7c87-4014-a496-4c7a53cf9125-ff");
    // A SHA-1 value has 40 hexadecimal digits; with four hyphens between five groups of eight that
    // makes 44 characters, the size of the store's field.
    EXPECT_EQ(codes.bkp.size(), 44u);
    EXPECT_FALSE(codes.pkp.empty());
    const std::string sale = Attribute(request, "dat_trzby");
    EXPECT_EQ(StoreText(), "5|" + sale + "|" + codes.bkp + "|" + codes.fik + "\n");
    // The mode line shows the sale's date rearranged: "2019-08-11T15:36:14+02:00" becomes
    // "11.08.2019 15:36:14". The zone is dropped.
    EXPECT_EQ(codes.modeLine, std::string("běžný režim, prov."_kam) + "11 pokl.2, " +
                                  sale.substr(8, 2) + "." + sale.substr(5, 2) + "." +
                                  sale.substr(0, 4) + " " + sale.substr(11, 8));
    // The trail of the registration is private to the station.
    struct stat info {};
    ASSERT_EQ(stat(EETSettings.tempDir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A second object shows that the codes come out of the store and are not left over from the
    // first call.
    EetCodes again;
    boxes_.Boxes();
    ASSERT_EQ(Register(5, 0, again), EetOutcome::kReprint);
    EXPECT_EQ(mock_->Requests(), before + 1);
    EXPECT_EQ(again.fik, codes.fik);
    EXPECT_EQ(again.bkp, codes.bkp);
    EXPECT_TRUE(again.pkp.empty());
    EXPECT_EQ(boxes_.Boxes().back().text,
              Win1250ToScreen("Faktura už byla zpracována EET, opakuji tisk"_win));
    EXPECT_EQ(boxes_.Boxes().back().caption, Win1250ToScreen("Informace o EET"_win));
}

// Takes one sales slip through no answer, an error answer and a confirmation. The record must keep
// its key and first date throughout and gain the codes only at the end.
TEST_F(EetRegistrationTest, UnansweredSlipIsRepeatedWithItsFirstDate) {
    // A stale answer of an earlier registration is never read as this one's.
    ::mkdir(EETSettings.tempDir.c_str(), 0700);
    WriteFileBytes(EETSettings.tempDir + "/Odp.xml",
                   "<eet:Odpoved xmlns:eet=\"http://fs.mfcr.cz/eet/schema/v3\">"
                   "<eet:Potvrzeni fik=\"stale\"/></eet:Odpoved>");
    mock_->SetMode("silence");
    EetCodes codes;
    int first = mock_->Requests();
    ASSERT_EQ(Register(5, kSalesSlipKeyOffset, codes), EetOutcome::kOffline);
    EXPECT_TRUE(codes.fik.empty());
    EXPECT_EQ(codes.bkp.size(), 44u);
    EXPECT_FALSE(codes.pkp.empty());
    const std::string firstDate = Attribute(mock_->Request(first), "dat_trzby");
    // Both fields after the date are empty: the BKP went to the document but is not kept for an
    // unconfirmed sale.
    EXPECT_EQ(StoreText(), "1000005|" + firstDate + "||\n");

    mock_->SetMode("error");  // a second failure leaves the record
    ASSERT_EQ(Register(5, kSalesSlipKeyOffset, codes), EetOutcome::kOffline);
    EXPECT_EQ(StoreText(), "1000005|" + firstDate + "||\n");
    EXPECT_EQ(boxes_.Boxes().back().text, "Docasna technicka chyba zpracovani");

    mock_->SetMode("fik");
    // The key is there without a FIK, so this call updates the record in place instead of
    // appending another.
    ASSERT_EQ(Register(5, kSalesSlipKeyOffset, codes), EetOutcome::kRegistered);
    std::string last = mock_->Request(mock_->Requests() - 1);
    EXPECT_EQ(Attribute(last, "prvni_zaslani"), "false");
    EXPECT_EQ(Attribute(last, "dat_trzby"), firstDate);
    EXPECT_EQ(Attribute(last, "porad_cis"), "5");
    EXPECT_EQ(StoreText(), "1000005|" + firstDate + "|" + codes.bkp + "|" + codes.fik + "\n");
}

// In both modes an answer arrives but is not accepted, so the sale must end like an unanswered
// one.
TEST_F(EetRegistrationTest, AnswersThatAreNoConfirmationTakeTheErrorPath) {
    struct Case {
        const char* mode;
        std::int32_t number;
    };
    // Both cases write to the same month's store, so the expected text grows by one line per case,
    // in the order of sending.
    std::string expected;
    for (Case c : {Case{"fault", 6}, Case{"uuid", 7}}) {
        mock_->SetMode(c.mode);
        EetCodes codes;
        EXPECT_EQ(Register(c.number, 0, codes), EetOutcome::kOffline) << c.mode;
        EXPECT_TRUE(codes.fik.empty()) << c.mode;
        EXPECT_EQ(boxes_.Boxes().back().text,
                  Win1250ToScreen("Odpověď EET má nesprávný obsah"_win));
        expected += std::to_string(c.number) + "|" +
                    Attribute(mock_->Request(mock_->Requests() - 1), "dat_trzby") + "||\n";
    }
    EXPECT_EQ(StoreText(), expected);
}

TEST_F(EetRegistrationTest, VerificationStoresNothing) {
    mock_->SetMode("verify");
    EetCodes codes;
    // The service's message stands in for the FIK, and the store must not even hold an unfinished
    // record afterwards.
    ASSERT_EQ(Register(8, 0, codes, true), EetOutcome::kVerified);
    EXPECT_EQ(Attribute(mock_->Request(mock_->Requests() - 1), "overeni"), "true");
    EXPECT_EQ(codes.fik, "Datovou zpravu evidovane trzby v overovacim modu se podarilo zpracovat");
    EXPECT_EQ(StoreText(), "");
}

TEST_F(EetRegistrationTest, FaultsAbortAndStoreNothing) {
    struct Case {
        const char* name;
        void (*arrange)(EetSettings&, const std::string& station);
    };
    // Each case spoils one thing that is checked before the post. The last one is about a relative
    // path, which PrepareEetTempDir refuses before it creates anything.
    const Case cases[] = {
        {"key readable by others",
         [](EetSettings& s, const std::string&) { ::chmod(s.keyFile.c_str(), 0644); }},
        {"key under the data directory",
         [](EetSettings& s, const std::string& station) {
             // The path climbs out of the station folder with "..", so it lies in the data
             // directory only once it is resolved. The copy gets mode 0600, which leaves its place
             // as the reason for refusal.
             std::string inData = station + "/../FIRMA/key.p12";
             WriteFileBytes(inData, ReadFileBytes(s.keyFile));
             ::chmod(inData.c_str(), 0600);
             s.keyFile = inData;
         }},
        {"wrong passphrase", [](EetSettings& s, const std::string&) { s.passphrase = "nope"; }},
        {"temp folder of another mode",
         [](EetSettings& s, const std::string&) { s.tempDir = "relative/eet"; }},
    };
    for (const Case& c : cases) {
        EetSettings saved = EETSettings;
        c.arrange(EETSettings, drives_.File("station"));
        int before = mock_->Requests();
        // Exactly one more box is expected per case: the fault must be reported, and not twice.
        std::size_t boxes = boxes_.Boxes().size();
        EetCodes codes;
        EXPECT_EQ(Register(9, 0, codes), EetOutcome::kAborted) << c.name;
        EXPECT_TRUE(codes.pkp.empty() && codes.bkp.empty() && codes.fik.empty()) << c.name;
        EXPECT_EQ(boxes_.Boxes().size(), boxes + 1) << c.name;
        EXPECT_EQ(StoreText(), "") << c.name;
        // Faults found before the post send nothing.
        EXPECT_EQ(mock_->Requests(), before) << c.name;
        ::chmod(saved.keyFile.c_str(), 0600);
        // The first case changes the key file itself and not the settings, so its mode is put back
        // as well; otherwise the later cases would fail for the wrong reason.
        EETSettings = saved;
    }
}

// Unlike the faults above, a server that fails verification ends in the offline outcome: the
// document gets PKP and BKP, and the sale stays in the store for a repeat.
TEST_F(EetRegistrationTest, ARefusedServerCertificateGivesTheDocumentItsCodesAndARepeatSending) {
    struct Case {
        const char* name;
        std::int32_t number;
        void (*arrange)(EetSettings&);
    };
    // The three cases fail for different reasons: a CA that did not issue the certificate, the
    // system's store in place of the test CA, and a host name the certificate does not cover. Each
    // has its own number and so its own record.
    const Case cases[] = {
        {"another CA", 21, [](EetSettings& s) { s.caFile = mock_->OtherCaFile(); }},
        {"system store", 22, [](EetSettings& s) { s.caFile.clear(); }},
        {"another host name", 23, [](EetSettings& s) { s.testUrl = mock_->Url("localhost"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EetSettings saved = EETSettings;
        c.arrange(EETSettings);
        const int before = mock_->Requests();
        EetCodes codes;
        ASSERT_EQ(Register(c.number, 0, codes), EetOutcome::kOffline);
        EXPECT_EQ(mock_->Requests(), before) << "nothing reaches a server that is not trusted";
        EXPECT_FALSE(codes.pkp.empty());
        EXPECT_EQ(codes.bkp.size(), 44u);
        EXPECT_TRUE(codes.fik.empty());
        EXPECT_FALSE(codes.modeLine.empty());
        ASSERT_FALSE(boxes_.Boxes().empty());
        EXPECT_NE(CodePageToUtf8(kWin1250, boxes_.Boxes().back().text)
                      .find("certifikát serveru EET byl odmítnut"),
                  std::string::npos)
            << boxes_.Boxes().back().text;
        EXPECT_EQ(StoreLine(c.number).substr(StoreLine(c.number).size() - 2), "||")
            << "kept without a FIK";
        // The right settings have to be back before the second sending below.
        EETSettings = saved;

        // With the right server the sale goes again, as a repeat.
        const std::string offline = StoreLine(c.number);
        ASSERT_EQ(Register(c.number, 0, codes), EetOutcome::kRegistered);
        const std::string repeat = mock_->Request(mock_->Requests() - 1);
        EXPECT_EQ(Attribute(repeat, "prvni_zaslani"), "false");
        // The line was read before the second call rewrote the record, so this compares the date
        // stored offline with the one sent in the repeat.
        EXPECT_EQ(offline, std::to_string(c.number) + "|" + Attribute(repeat, "dat_trzby") + "||");
        EXPECT_EQ(StoreLine(c.number), std::to_string(c.number) + "|" +
                                           Attribute(repeat, "dat_trzby") + "|" + codes.bkp + "|" +
                                           codes.fik);
    }
}

// The service may return the BKP in capitals. The comparison must accept it, and the document and
// the store then carry the answer's spelling.
TEST_F(EetRegistrationTest, AnAnswerWithTheBkpInCapitalsIsARegistration) {
    mock_->SetMode("upperbkp");
    EetCodes codes;
    ASSERT_EQ(Register(31, 0, codes), EetOutcome::kRegistered);
    EXPECT_EQ(codes.fik, "b3a09b52-7c87-4014-a496-4c7a53cf9125-ff");
    const std::string sent = mock_->Request(mock_->Requests() - 1);
    const std::size_t at = sent.find("<bkp ");
    ASSERT_NE(at, std::string::npos);
    // Takes the 44 characters after the end of the start tag, which are the BKP as it was sent.
    const std::string requestBkp = sent.substr(sent.find('>', at) + 1, 44);
    EXPECT_NE(requestBkp, UpperStr(requestBkp)) << "the request keeps lower case";
    EXPECT_EQ(codes.bkp, UpperStr(requestBkp)) << "the answer's BKP goes on the document";
    EXPECT_EQ(StoreText(),
              "31|" + Attribute(sent, "dat_trzby") + "|" + codes.bkp + "|" + codes.fik + "\n");
}

TEST_F(EetRegistrationTest, ProvozTxtSwitchesAndAbsence) {
    // No Provoz.txt: EET is off, nothing is sent or written.
    LoadEETSettings();
    EXPECT_EQ(EETSettings.premisesId, 0);
    EetCodes codes;
    // A leftover value shows that the codes are cleared even when EET is off.
    codes.pkp = "old";
    int before = mock_->Requests();
    EXPECT_EQ(RegisterSaleEET(Header(5, 121), 0, "00000019", EETSettings.premisesId,
                              EETSettings.verify, codes),
              EetOutcome::kOff);
    EXPECT_TRUE(codes.pkp.empty());
    EXPECT_EQ(mock_->Requests(), before);
    EXPECT_EQ(StoreText(), "");

    ::mkdir(drives_.File("FIRMA/EET").c_str(), 0755);
    struct Case {
        const char* text;
        int premises;
        int endpoint;
        bool verify;
    };
    const Case cases[] = {
        {"11\n\nfalse\n", 11, 1, false}, {"11\r\n2\r\n FALSE \r\n", 11, 2, false},
        {"12\n3\na\n", 12, 1, true},     {"12\n0\nse\n", 12, 1, true},
        {"13\n2\n", 13, 2, true},        {"x\n2\nfalse\n", 0, 1, true},
    };
    // Each round replaces the file and loads again; since loading starts from the defaults, no
    // value carries over from the row before.
    for (const Case& c : cases) {
        WriteFileBytes(drives_.File("FIRMA/EET/Provoz.txt"), c.text);
        LoadEETSettings();
        EXPECT_EQ(EETSettings.premisesId, c.premises) << c.text;
        EXPECT_EQ(EETSettings.endpoint, c.endpoint) << c.text;
        EXPECT_EQ(EETSettings.verify, c.verify) << c.text;
    }
    // The company's file is found whatever the case of its name; without it,
    // the file of the folder beside the firms is read.
    ASSERT_EQ(std::rename(drives_.File("FIRMA/EET/Provoz.txt").c_str(),
                          drives_.File("FIRMA/EET/PROVOZ.TXT").c_str()),
              0);
    // Premises 21 here and 22 in the other folder, so the number that is read tells which file was
    // used.
    WriteFileBytes(drives_.File("FIRMA/EET/PROVOZ.TXT"), "21\n");
    ::mkdir(drives_.File("Kavlen_EET").c_str(), 0755);
    ::mkdir(drives_.File("Kavlen_EET/temp").c_str(), 0755);
    WriteFileBytes(drives_.File("Kavlen_EET/temp/provoz.txt"), "22\n");
    LoadEETSettings();
    EXPECT_EQ(EETSettings.premisesId, 21);
    EXPECT_EQ(EETSettings.settingsFolder, DataDirectory + "\\EET\\");
    // With the company's file gone the other one is read, and the settings folder changes along
    // with it.
    std::remove(drives_.File("FIRMA/EET/PROVOZ.TXT").c_str());
    LoadEETSettings();
    EXPECT_EQ(EETSettings.premisesId, 22);
    EXPECT_EQ(EETSettings.settingsFolder, "\\Kavlen_EET\\temp\\");
    EXPECT_EQ(EETSettings.storePath, "F:\\FIRMA\\Data.R19\\eTrzby.M08");
    // Only the month changes here; the settings are not loaded again.
    testing::SetPeriod(9, 2020);
    // The result is of no interest, only the effect on the shared store path: a look-up builds it
    // anew, giving Data.R20 and M09.
    IsRegisteredEET(Header(1, 1), 0);  // a look-up follows the working month
    EXPECT_EQ(EETSettings.storePath, "F:\\FIRMA\\Data.R20\\eTrzby.M09");
}

}  // namespace
}  // namespace kavlen
