/*
 * Runs the notification writer over a partner register, a link file and sales documents built by
 * the fixture, and compares the XML it leaves on disk. SetUp supplies a sound VAT number, four
 * partners and three links; a test adds its sales, calls WriteAlcoholNotification and reads the
 * file back as raw bytes. Refusals are observed through a MessageBoxScript, which has to exist
 * before the writer is called. The programs xmllint and iconv check the schema and the encoding
 * from outside.
 */
#include "windows/accounting/statutory/oro_notification.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "partners/partner_register.h"
#include "partners/partner_test_support.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen::testing {
namespace {

class OroNotificationTest : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        ParamValues.firmTaxNumber = "CZ12345678";
        // Partner 5 is the producer the links name. The other three cover the ways a customer can
        // be identified: 7 has both numbers, 8 has an IČO of zeros only, which counts as none, and
        // 9 has a DIČ alone.
        WritePartners({{"5", "Vinarstvi Dolni", "", ""},
                       {"7", "Pivnice & Bar's", "12345678", "CZ12345678"},
                       {"8", "Nula s.r.o.", "00000000", ""},
                       {"9", "Jen DIC", "", "CZ87654321"}});
        Link(5, "100", 700, 40.5, "8594000000001");
        Link(5, "200", 500, 40.0, "8594000000002");
        // Partner 5 keeps item 100: the golden file shows its 40.5 per cent, not the 12.0 given
        // here, and the refusal message names 0005.
        Link(6, "100", 700, 12.0, "8594000000009");  // a second owner of item 100
    }
    void TearDown() override {
        ClosePartnerRegister();
        CardTest::TearDown();
    }
    // Lays down the definition first, then a table without partners, then appends the rows, so a
    // call replaces the register. The test of Czech names relies on this when it calls it again
    // after SetUp.
    static void WritePartners(const std::vector<std::array<std::string, 4>>& partners) {
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
        std::filesystem::create_directories(HostPath("F:\\VJ"));
        WriteFileBytes(HostPath(PartnerDefinitionName() + ".RDF"),
                       partner_test::Nazvy11Definition(false));
        // A table without partners is one record of zeros, two bytes for each word of the
        // definition, with FF FF in its first two bytes.
        std::string end(static_cast<std::size_t>(partner_test::Nazvy11Words(false)) * 2, '\0');
        end[0] = end[1] = '\xff';
        WriteFileBytes(HostPath("F:\\VJ\\NAZVY11.RDA"), end);
        for (const auto& [number, name, ic, dic] : partners)
            partner_test::AppendRaw({{"CIF", number}, {"ZNAZ", name}, {"ICO", ic}, {"DIC", dic}});
    }
    static void Link(int partner, const char* item, int volume, double alcohol, const char* ean) {
        TItemPartnerFile file;
        ASSERT_TRUE(file.Init());
        // Value-initialised, so the fields not set below are zero.
        ItemPartnerRecord r{};
        r.key.Assign(ItemPartnerKey(partner, kCardWarehouse, TextToItemKey(item, ItemKeyType())));
        r.state = 1;
        r.volume = static_cast<std::uint16_t>(volume);
        r.alcohol = alcohol;
        r.ean.Assign(ean);
        // The insert runs between the lock and the unlock of the whole file, and the file is
        // closed again, so one link leaves nothing open for the next.
        file.LockWhole();
        file.InsertOrUpdate(&r);
        file.UnlockWhole();
        file.CloseIS();
    }
    // ddmm is the day times 100 plus the month: 503 is 5 March and 603 is 6 March. Lines with the
    // same number belong to one document.
    void Sale(int number, int partner, const char* item, double quantity, int ddmm = 503,
              int type = 61) {
        DocumentRecord line = CardLine(number, type, item, quantity, quantity * 100, "Slivovice");
        line.firm = static_cast<std::int16_t>(partner);
        line.dayMonth = static_cast<std::int16_t>(ddmm);
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(line, recno, -1, kOpNew, true);
    }
    std::string Written(const QDate& day) {
        const std::string name = HostPath("C:\\OUT") + "/" + AlcoholFileName(day);
        // Binary, so that the CR LF line ends reach the comparison unchanged. A file that is not
        // there gives an empty string.
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// The GUID and the creation date masked.
std::string Masked(std::string text) {
    for (const char* tag : {"<t:IDOznameni>", "<t:Vytvoreno>"}) {
        const auto from = text.find(tag);
        // A missing tag leaves the text as it is, and the comparison with the golden file then
        // shows the difference.
        if (from == std::string::npos) continue;
        // The value reaches from behind the tag to the next '<', so "<t:Vytvoreno>X</t:Vytvoreno>"
        // becomes "<t:Vytvoreno>*</t:Vytvoreno>".
        const auto start = from + std::strlen(tag);
        text.replace(start, text.find('<', start) - start, "*");
    }
    return text;
}

// Of the seven sale lines three reach the file: two of partner 7, gathered under one Polozka, and
// one of partner 9. The others fail on the customer, the day or the product.
TEST_F(OroNotificationTest, TheDaysSalesOfRegisteredProductsAreNotified) {
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    Sale(1, 7, "100", 12);
    // The line is not dropped for its zero: the golden file has a PohybLihu with Pocet 0 for it.
    Sale(1, 7, "200", 0.4);  // rounds to 0
    Sale(2, 376, "100", 5);  // never reported
    Sale(3, 8, "100", 1);    // neither IČO nor DIČ
    Sale(4, 9, "200", 2);
    Sale(5, 7, "100", 3, 603);  // another day
    Sale(6, 7, "300", 3);       // not in the register
    const QDate day(2026, 3, 5);
    EXPECT_EQ(AlcoholFileName(day), "CZL002 _2026-03-05_CZ12345678.XML");
    MessageBoxScript script;
    ASSERT_TRUE(WriteAlcoholNotification(day, "C:\\OUT\\" + AlcoholFileName(day)));
    std::vector<std::string> boxes;
    for (const auto& box : script.Boxes()) boxes.push_back(CodePageToUtf8(kWin1250, box.text));
    // Only the refused link and customer 8 raise a box, in that order. Partner 376, the other day
    // and the unregistered item 300 are passed over silently.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("odmítnuta, již patří odběrateli 0005"), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], "Prodeje pro odběratele 8 nebyly zpracovány, nemá IČO ani DIČ.");
    // The product's identifier is the warehouse, a hyphen and the item key's text padded to 15
    // characters. It is computed here because the key's form depends on ItemKeyType().
    const std::string id100 =
        "01001-" + PadRight(15, ItemKeyText(TextToItemKey("100", ItemKeyType())));
    const std::string id200 =
        "01001-" + PadRight(15, ItemKeyText(TextToItemKey("200", ItemKeyType())));
    // Customer 9 has no t:IC element at all rather than an empty one. A strength keeps its decimal
    // place even when whole, 40.0.
    const std::string golden =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<CZL002 xmlns:t=\"http://www.celnisprava.cz/XMLSchema/RZL/Oznameni/Typy/1.0.0\"\r\n"
        "        xmlns=\"http://www.celnisprava.cz/XMLSchema/RZL/Oznameni/CZL002/1.0.0\">\r\n"
        "  <Hlavicka>\r\n"
        "    <t:IDOznameni>*</t:IDOznameni>\r\n"
        "    <t:Vytvoreno>*</t:Vytvoreno>\r\n"
        "    <t:OznameniZaDen>2026-03-05T00:00:00.000Z</t:OznameniZaDen>\r\n"
        "    <t:TypPodani>Radne</t:TypPodani>\r\n"
        "    <t:OdesilatelDIC>CZ12345678</t:OdesilatelDIC>\r\n"
        "  </Hlavicka>\r\n"
        "  <Vyrobky>\r\n"
        "    <t:Vyrobek>\r\n"
        "      <t:IDVyrobku>" +
        id100 +
        "</t:IDVyrobku>\r\n"
        "      <t:Vyrobce>Vinarstvi Dolni</t:Vyrobce>\r\n"
        "      <t:Nazev></t:Nazev>\r\n"
        "      <t:Objem>700</t:Objem>\r\n"
        "      <t:EAN>8594000000001</t:EAN>\r\n"
        "      <t:ProcentoLihu>40.5</t:ProcentoLihu>\r\n"
        "    </t:Vyrobek>\r\n"
        "    <t:Vyrobek>\r\n"
        "      <t:IDVyrobku>" +
        id200 +
        "</t:IDVyrobku>\r\n"
        "      <t:Vyrobce>Vinarstvi Dolni</t:Vyrobce>\r\n"
        "      <t:Nazev></t:Nazev>\r\n"
        "      <t:Objem>500</t:Objem>\r\n"
        "      <t:EAN>8594000000002</t:EAN>\r\n"
        "      <t:ProcentoLihu>40.0</t:ProcentoLihu>\r\n"
        "    </t:Vyrobek>\r\n"
        "  </Vyrobky>\r\n"
        "  <Polozky>\r\n"
        "    <Polozka>\r\n"
        "      <Odberatel>\r\n"
        "        <t:IC>12345678</t:IC>\r\n"
        "        <t:DIC>CZ12345678</t:DIC>\r\n"
        "        <t:Nazev>Pivnice &amp; Bar&apos;s</t:Nazev>\r\n"
        "      </Odberatel>\r\n"
        "      <VolnyObeh>\r\n"
        "        <t:PohybLihu>\r\n"
        "          <t:IDVyrobku>" +
        id100 +
        "</t:IDVyrobku>\r\n"
        "          <t:Pocet>12</t:Pocet>\r\n"
        "        </t:PohybLihu>\r\n"
        "        <t:PohybLihu>\r\n"
        "          <t:IDVyrobku>" +
        id200 +
        "</t:IDVyrobku>\r\n"
        "          <t:Pocet>0</t:Pocet>\r\n"
        "        </t:PohybLihu>\r\n"
        "      </VolnyObeh>\r\n"
        "    </Polozka>\r\n"
        "    <Polozka>\r\n"
        "      <Odberatel>\r\n"
        "        <t:DIC>CZ87654321</t:DIC>\r\n"
        "        <t:Nazev>Jen DIC</t:Nazev>\r\n"
        "      </Odberatel>\r\n"
        "      <VolnyObeh>\r\n"
        "        <t:PohybLihu>\r\n"
        "          <t:IDVyrobku>" +
        id200 +
        "</t:IDVyrobku>\r\n"
        "          <t:Pocet>2</t:Pocet>\r\n"
        "        </t:PohybLihu>\r\n"
        "      </VolnyObeh>\r\n"
        "    </Polozka>\r\n"
        "  </Polozky>\r\n"
        "</CZL002>\r\n";
    const std::string text = Written(day);
    EXPECT_EQ(Masked(text), golden);
    const std::string file = HostPath("C:\\OUT") + "/" + AlcoholFileName(day);
    EXPECT_EQ(
        ProgramOutput({"xmllint", "--noout", "--schema", KAVLEN_TEST_DATA_DIR "/CZL002.xsd", file}),
        "");
    // iconv stops at an invalid sequence, so output equal to the input shows that the whole file
    // is sound UTF-8.
    EXPECT_EQ(ProgramOutput({"iconv", "-f", "UTF-8", "-t", "UTF-8", file}), text);
}

// Names stored in the register's code page reach the file as UTF-8, the
// producer's cut to 20 characters, not bytes of another page.
TEST_F(OroNotificationTest, CzechNamesAreWrittenInUtf8) {
    std::filesystem::create_directories(HostPath("C:\\OUT"));
    WritePartners({{"5", "Vinařství Dolní Věstonice"_koi.str(), "", ""},
                   {"7", "Hospůdka U Čápa"_koi.str(), "12345678", "CZ12345678"}});
    // One sale is enough for both names: partner 5 appears as the producer of item 100 and partner
    // 7 as the customer.
    Sale(1, 7, "100", 2);
    const QDate day(2026, 3, 5);
    MessageBoxScript script;
    ASSERT_TRUE(WriteAlcoholNotification(day, "C:\\OUT\\" + AlcoholFileName(day)));
    const std::string text = Written(day);
    // The cut counts characters: "Vinařství Dolní Věst" has 20 characters but takes 24 bytes in
    // UTF-8, so a cut by output bytes would end earlier.
    EXPECT_NE(text.find("<t:Vyrobce>Vinařství Dolní Věst</t:Vyrobce>"), std::string::npos) << text;
    EXPECT_NE(text.find("<t:Nazev>Hospůdka U Čápa</t:Nazev>"), std::string::npos) << text;
    const std::string file = HostPath("C:\\OUT") + "/" + AlcoholFileName(day);
    EXPECT_EQ(ProgramOutput({"iconv", "-f", "UTF-8", "-t", "UTF-8", file}), text);
}

TEST_F(OroNotificationTest, WithoutTheFirmsVatNumberNoFileIsWritten) {
    // Refused are an empty number, one with too few digits, one with another country's prefix and
    // one with a letter among the eight places.
    for (const char* number : {"", "CZ12", "SK12345678", "CZ1234567X"}) {
        ParamValues.firmTaxNumber = number;
        EXPECT_EQ(OroSenderTaxNumber(), "") << number;
        // Made anew for each number, so the count of one box below belongs to this number alone.
        MessageBoxScript script;
        EXPECT_FALSE(WriteAlcoholNotification(QDate(2026, 3, 5), "C:\\OUT\\X.XML")) << number;
        EXPECT_EQ(script.Boxes().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\OUT\\X.XML")));
    }
    // Ten digits are the upper bound; SetUp's number has the eight of the lower one.
    ParamValues.firmTaxNumber = "CZ1234567890";
    EXPECT_EQ(OroSenderTaxNumber(), "CZ1234567890");
}

}  // namespace
}  // namespace kavlen::testing
