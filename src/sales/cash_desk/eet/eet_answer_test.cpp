// The answer read by local name in the EET namespace, with the error path for
// anything that does not answer this request.
#include "sales/cash_desk/eet/eet_answer.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"

namespace kavlen {
namespace {

// The request's UUID, which each row of the table is checked against. Rows meant to succeed repeat
// it exactly, because the UUID comparison is case-sensitive.
constexpr const char* kUuid = "B3A09B52-7C87-4014-A496-4C7A53CF9125";
// Five groups of eight hex digits, the form in which a request's BKP is written.
constexpr const char* kBkp = "01234567-89abcdef-01234567-89abcdef-01234567";

// The prefix is declared on the answer element itself, inside an envelope of another namespace, so
// the search has to pass through foreign elements first. The prefix must not be empty, or the
// element names would start with a colon.
std::string Envelope(const std::string& prefix, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
           "<" +
           prefix + ":Odpoved xmlns:" + prefix + "=\"http://fs.mfcr.cz/eet/schema/v3\">" + body +
           "</" + prefix + ":Odpoved></soapenv:Body></soapenv:Envelope>";
}

// Header and confirmation declare no namespace of their own, so theirs is found by climbing to the
// enclosing answer element. Values are inserted without escaping and must hold no quotes or
// markup.
std::string Confirmation(const std::string& prefix, const std::string& uuid, const std::string& bkp,
                         const std::string& fik) {
    return Envelope(prefix, "<" + prefix + ":Hlavicka uuid_zpravy=\"" + uuid + "\" bkp=\"" + bkp +
                                "\" dat_prij=\"2019-08-11T15:36:26+02:00\"/><" + prefix +
                                ":Potvrzeni fik=\"" + fik + "\" test=\"true\"/>");
}

TEST(EetAnswer, Table) {
    const std::string fik = "b3a09b52-7c87-4014-a496-4c7a53cf9125-ff";
    const std::string bad = "Odpověď EET má nesprávný obsah"_win;
    // `received` and `body` are the input, the last three fields the expected result. `name`
    // appears only in failure messages.
    struct Case {
        const char* name;
        bool received;
        std::string body;
        int kod;
        std::string fik;
        std::string text;
    };
    // The rows with a foreign UUID or BKP carry a FIK in the body but expect none, which shows
    // that a refused answer passes nothing on. The service error has no UUID in its header and
    // still expects -1, not 98, since nonzero codes skip the comparison; its text is padded with
    // blanks to test the trimming.
    const Case cases[] = {
        {"no answer", false, "", 99, "", "Odpověď EET nedoručena"_win},
        {"empty body", true, "", 99, "", "Odpověď EET nedoručena"_win},
        {"fik with eet prefix", true, Confirmation("eet", kUuid, kBkp, fik), 0, fik, ""},
        {"fik with another prefix", true, Confirmation("x", kUuid, kBkp, fik), 0, fik, ""},
        {"uuid of another request", true,
         Confirmation("eet", "00000000-0000-4000-8000-000000000000", kBkp, fik), 98, "", bad},
        {"bkp of another request", true,
         Confirmation("eet", kUuid, "ffffffff-89abcdef-01234567-89abcdef-01234567", fik), 98, "",
         bad},
        {"confirmation without fik", true, Confirmation("eet", kUuid, kBkp, ""), 98, "", bad},
        {"soap fault", true,
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
         "<soapenv:Fault><faultstring>boom</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>",
         98, "", bad},
        {"Odpoved of another namespace", true,
         "<eet:Odpoved xmlns:eet=\"urn:other\"><eet:Potvrzeni fik=\"x\"/></eet:Odpoved>", 98, "",
         bad},
        {"not xml", true, "<html><body>502 Bad Gateway", 98, "", bad},
        {"service error", true,
         Envelope(
             "eet",
             "<eet:Hlavicka dat_odmit=\"2019-08-11T15:36:26+02:00\"/>"
             "<eet:Chyba kod=\"-1\" test=\"true\"> Docasna technicka chyba zpracovani </eet:Chyba>"),
         -1, "", "Docasna technicka chyba zpracovani"},
        {"error code not a number", true, Envelope("eet", "<eet:Chyba kod=\"x1\">?</eet:Chyba>"),
         98, "", bad},
        {"verification", true,
         Envelope(
             "eet",
             std::string("<eet:Hlavicka uuid_zpravy=\"") + kUuid + "\" bkp=\"" + kBkp +
                 "\"/><eet:Chyba kod=\"0\" test=\"true\">Datovou zpravu evidovane trzby v overovacim "
                 "modu se podarilo zpracovat</eet:Chyba>"),
         0, "", "Datovou zpravu evidovane trzby v overovacim modu se podarilo zpracovat"},
    };
    for (const Case& c : cases) {
        // The same expected UUID and BKP serve all rows, so a mismatch has to come from the row's
        // body.
        EetAnswer answer = ParseEetAnswer(c.received, c.body, kUuid, kBkp);
        EXPECT_EQ(answer.kod, c.kod) << c.name;
        EXPECT_EQ(answer.fik, c.fik) << c.name;
        EXPECT_EQ(answer.text, c.text) << c.name;
        // Holds for the two rows with a FIK. The verification row has code 0 as well, but it
        // carries no FIK and is left out.
        if (c.kod == 0 && !c.fik.empty()) {
            // The BKP must come back as it was sent: capitals are used for the comparison alone
            // and are not stored.
            EXPECT_EQ(answer.bkp, kBkp) << c.name;
            EXPECT_TRUE(answer.test) << c.name;
        }
    }
}

}  // namespace
}  // namespace kavlen
