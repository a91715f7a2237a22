// The request checked by independent tools: the schema (xmllint), the XML
// signature (xmlsec1), exclusive canonicalisation of the body (xmllint), the
// PKP signature (openssl dgst).
#include "sales/cash_desk/eet/eet_message.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "base/files/program_values.h"
#include "base/text/code_page_literal.h"
#include "sales/cash_desk/eet/eet_credentials.h"
#include "sales/cash_desk/eet/eet_test_support.h"
#include "sales/cash_desk/eet/eet_values.h"

namespace kavlen {
namespace {

using testing::CopyPlaygroundKey;
using testing::EetTestData;
using testing::ProgramOutput;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Cuts from the first `from` to the end of the first `to`, both markers included; empty when
// either is missing. Both searches start at the beginning of the text, so `to` must not occur
// before `from`. "x<a>1</a>" with "<a>" and "</a>" has a = 1, b = 5 and gives the 8 characters
// "<a>1</a>".
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    std::size_t a = text.find(from), b = text.find(to);
    return a == std::string::npos || b == std::string::npos ? std::string()
                                                            : text.substr(a, b + to.size() - a);
}

class EetMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        credentials_ =
            LoadEetCredentials(CopyPlaygroundKey(dir_.Path()), "", "eet", "/nonexistent", error);
        // A fatal failure leaves SetUp before the pointer is dereferenced below, and gtest then
        // skips the test body, so the tests may use credentials_ and request_ unchecked.
        ASSERT_TRUE(credentials_) << error;
        ASSERT_TRUE(BuildEetRequest(testing::SampleTrzba(), *credentials_, request_, error))
            << error;
    }
    // xmlsec1's verdict on the envelope written as the file of that name: its
    // exit code.
    int Verify(const std::string& envelope, const std::string& name) {
        WriteFileBytes(dir_.File(name), envelope);
        // The certificate comes from the key file and not from the envelope, so the verdict is
        // about the seller's own key. -legacy lets OpenSSL 3 read the old PKCS #12 ciphers.
        WriteFileBytes(dir_.File("cert.pem"),
                       ProgramOutput({"openssl", "pkcs12", "-in", dir_.File("key.p12"), "-passin",
                                      "pass:eet", "-nokeys", "-clcerts", "-legacy"}));
        int exit = -1;
        // No DTD says which attribute is an ID, so xmlsec1 must be told that Id on the soap Body
        // is one; without it the signature's reference to the body cannot be resolved.
        ProgramOutput({"xmlsec1", "--verify", "--id-attr:Id",
                       "http://schemas.xmlsoap.org/soap/envelope/:Body", "--pubkey-cert-pem",
                       dir_.File("cert.pem"), dir_.File(name)},
                      &exit);
        return exit;
    }
    // Declared first and so destroyed last: the directory outlives the credentials loaded from it.
    TempDir dir_;
    std::unique_ptr<EetCredentials> credentials_;
    EetRequest request_;
};

TEST_F(EetMessageTest, TrzbaPassesTheSchema) {
    // The element is validated as a document of its own, so it has to carry its namespace
    // declaration itself.
    std::string trzba = Between(request_.envelope, "<Trzba ", "</Trzba>");
    WriteFileBytes(dir_.File("trzba.xml"), trzba);
    int exit = -1;
    ProgramOutput(
        {"xmllint", "--noout", "--schema", EetTestData("EETXMLSchema.xsd"), dir_.File("trzba.xml")},
        &exit);
    EXPECT_EQ(exit, 0) << trzba;
    // Verification off: three header attributes; dan3 never written.
    EXPECT_NE(trzba.find("<Hlavicka dat_odesl=\"2019-08-11T15:36:25+02:00\" prvni_zaslani=\"true\" "
                         "uuid_zpravy=\"B3A09B52-7C87-4014-A496-4C7A53CF9125\"></Hlavicka>"),
              std::string::npos);
    // The search also catches zakl_dan3, which contains the same text.
    EXPECT_EQ(trzba.find("dan3"), std::string::npos);
}

TEST_F(EetMessageTest, SignatureVerifiesAndBodyIsCanonical) {
    ASSERT_EQ(request_.envelope.substr(request_.envelope.size() - 2), "\r\n");
    // The first line feed is the last byte, so the envelope is a single line.
    EXPECT_EQ(request_.envelope.find('\n'), request_.envelope.size() - 1);
    // This call also writes the Uctenka.xml that xmllint canonicalises below, so it has to come
    // first.
    EXPECT_EQ(Verify(request_.envelope, "Uctenka.xml"), 0);

    // The hashed body is the tool's canonical form of the envelope's body: the
    // envelope's canonical form holds it whole, less the soap declaration that
    // the envelope carries.
    std::string c14n = ProgramOutput({"xmllint", "--exc-c14n", dir_.File("Uctenka.xml")});
    // Hashed alone, the body must declare the soap prefix itself; inside the envelope it inherits
    // the declaration, and canonical form does not repeat it. The erased piece is 14 characters of
    // ` xmlns:soap=""` plus the 41 of the namespace, 55 in all.
    std::string inEnvelope = request_.bodyCanonical;
    inEnvelope.erase(inEnvelope.find(" xmlns:soap="),
                     std::string(" xmlns:soap=\"\"").size() + std::string(kSoapNamespace).size());
    EXPECT_NE(c14n.find(inEnvelope), std::string::npos) << inEnvelope;
    EXPECT_EQ(request_.bodyCanonical.rfind("<soap:Body xmlns:soap=", 0), 0u);
    // Canonical form sorts namespace declarations by prefix: soap before wsu here, ds before soap
    // in the signed info.
    EXPECT_LT(request_.bodyCanonical.find("xmlns:soap"), request_.bodyCanonical.find("xmlns:wsu"));
    EXPECT_LT(request_.signedInfoCanonical.find("xmlns:ds"),
              request_.signedInfoCanonical.find("xmlns:soap"));

    // A body changed after signing fails verification.
    std::string tampered = request_.envelope;
    // Old and new text are both 19 characters, so a single digit differs from the envelope that
    // verified above.
    tampered.replace(tampered.find("celk_trzba=\"100.00\""), 19, "celk_trzba=\"900.00\"");
    EXPECT_NE(Verify(tampered, "bad.xml"), 0);
}

TEST_F(EetMessageTest, PkpVerifiesWithOpensslAndBkpIsItsSha1) {
    EXPECT_EQ(request_.pkpPlain, "CZ00000019|11|1|5|2019-08-11T15:36:14+02:00|100.00");
    WriteFileBytes(dir_.File("pkp.txt"), request_.pkpPlain);
    WriteFileBytes(dir_.File("pkp.bin"), request_.pkpSignature);
    // -nocerts -nodes leaves the unencrypted private key, hence -prverify below, which takes a
    // private key file where -verify wants a public one.
    std::string pub = ProgramOutput({"openssl", "pkcs12", "-in", dir_.File("key.p12"), "-passin",
                                     "pass:eet", "-nocerts", "-nodes", "-legacy"});
    WriteFileBytes(dir_.File("key.pem"), pub);
    int exit = -1;
    std::string verified =
        ProgramOutput({"openssl", "dgst", "-sha256", "-prverify", dir_.File("key.pem"),
                       "-signature", dir_.File("pkp.bin"), dir_.File("pkp.txt")},
                      &exit);
    EXPECT_EQ(exit, 0) << verified;
    // With -r the digest stands before the file name, so the first 40 characters are the hex
    // digits. The hash is taken over the raw signature, not its Base64 text.
    std::string sha1 = ProgramOutput({"openssl", "dgst", "-sha1", "-r", dir_.File("pkp.bin")});
    EXPECT_EQ(request_.bkpHex, sha1.substr(0, 40));
    // 40 digits and 4 hyphens.
    ASSERT_EQ(request_.bkp.size(), 44u);
    EXPECT_EQ(request_.bkp, request_.bkpHex.substr(0, 8) + "-" + request_.bkpHex.substr(8, 8) +
                                "-" + request_.bkpHex.substr(16, 8) + "-" +
                                request_.bkpHex.substr(24, 8) + "-" +
                                request_.bkpHex.substr(32, 8));
    EXPECT_EQ(request_.pkp.find('\n'), std::string::npos);
    EXPECT_EQ(request_.pkp, Base64OneLine(request_.pkpSignature));
}

// A value is written as exclusive canonicalisation writes it, so the body
// that was hashed is the one the verifier hashes: with "&gt;" or a bare tab
// the signature would not verify.
TEST_F(EetMessageTest, AValueWithMarkupAndWhiteSpaceIsSignedInItsCanonicalForm) {
    TrzbaType t = testing::SampleTrzba();
    // In a canonical attribute value > and ' stay bare, while the quote, &, < and the tab are
    // written as references. A parser would turn a bare tab into a space, and the digest would no
    // longer match.
    t.Data.id_pokl = "1>'\"&<\t2";
    std::string error;
    ASSERT_TRUE(BuildEetRequest(t, *credentials_, request_, error)) << error;
    EXPECT_NE(request_.bodyCanonical.find(" id_pokl=\"1>'&quot;&amp;&lt;&#x9;2\" "),
              std::string::npos)
        << request_.bodyCanonical;
    EXPECT_EQ(Verify(request_.envelope, "Uctenka.xml"), 0);
}

TEST(EetValues, AmountsUseAPointUnderAnyLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    std::string saved = old ? old : "C";
    // Stops at the first locale that is installed; with none of them the checks run under the
    // current locale.
    std::setlocale(LC_ALL, "cs_CZ.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8") ||
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(EetAmountText(1234.5), "1234.50");
    // Rounds to zero and must lose its sign: plain printf formatting would give "-0.00".
    EXPECT_EQ(EetAmountText(-0.004), "0.00");
    EXPECT_EQ(EetAmountText(-12.345), "-12.35");
    EXPECT_EQ(EetAmountText(0), "0.00");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(EetValues, OffsetFollowsSummerTime) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Prague", 1);
    // Makes the C library take up the changed TZ. Prague is one hour ahead of UTC in January and
    // two in July, so noon UTC becomes 13:00 and 14:00.
    tzset();
    // 2019-01-15 12:00 UTC and 2019-07-15 12:00 UTC
    EXPECT_EQ(IsoDateTime(1547553600), "2019-01-15T13:00:00+01:00");
    EXPECT_EQ(IsoDateTime(1563192000), "2019-07-15T14:00:00+02:00");
    // An unset TZ is removed again and not set to "", since an empty value means UTC and not the
    // system's zone.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(EetValues, UuidIsVersion4UpperCase) {
    std::string a = NewMessageUuid(), b = NewMessageUuid();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    // In the 8-4-4-4-12 layout index 14 opens the third group and holds the version; index 19
    // opens the fourth and holds the variant, whose top bits 10 allow only 8, 9, A and B.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(std::string("89AB").find(a[19]), std::string::npos);
    for (char c : a) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << a;
}

TEST(EetValues, VatIdAndModeLine) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A bare number gains "CZ", a prefix up to the hyphen is dropped, a finished number stays as
    // it is, and trailing blanks and tabs go.
    for (Case c : {Case{"12345678", "CZ12345678"}, Case{"123-12345678", "CZ12345678"},
                   Case{"CZ12345678", "CZ12345678"}, Case{"CZ12345678 \t", "CZ12345678"}})
        EXPECT_EQ(NormalizeVatId(c.in), c.out) << c.in;
    // The ISO time is turned into day.month.year and loses its offset.
    EXPECT_EQ(EETModeLine(11, 2, "2019-08-11T15:36:14+02:00"),
              std::string("běžný režim, prov."_kam) + "11 pokl.2, 11.08.2019 15:36:14");
}

}  // namespace
}  // namespace kavlen
