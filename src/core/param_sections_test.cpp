/*
 * Writes small INI files into the fixture's directory, runs the configuration readers on them and
 * checks the program-wide settings they fill. Other tests go the opposite way: they set the
 * globals, call the writers and compare the file, in several cases byte for byte. The settings
 * stay in memory between two reads of the same test, so a test can plant an old value first and
 * see whether the next read replaces or keeps it. Warnings are caught by a MessageBoxScript, which
 * stands in for the user.
 */
#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/config_test_fixture.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class ParamSectionTest : public testing::ConfigTest {
protected:
    // Replaces the whole file, so a second call in one test leaves nothing of the first text
    // behind.
    void Ini(const std::string& text) { WriteFileBytes(File("FIRMA/KAVLEN.INI"), text); }
};

// An empty value still counts as a setting: it clears the print flags and puts footerMode to 1,
// while kShowItemOnEntry survives both reads.
TEST_F(ParamSectionTest, InvoicePrintLineWithoutTokensClearsTheFlagsButTheEntryFlag) {
    Ks3ParConfig.invoicePrintFlags = kPrintItemCode | kShowItemOnEntry | kPrintSortedLines;
    Ini("[KS3PAR]\r\nTISKFAKTURY=\r\n");
    ReadParamSection();
    EXPECT_EQ(Ks3ParConfig.invoicePrintFlags, kShowItemOnEntry);
    EXPECT_EQ(Ks3ParConfig.footerMode, 1);

    // The same key in mixed case and with a quoted value. The signed number counts too:
    // OdsazFakP:-2 arrives as -2.
    Ini("[KS3PAR]\r\nTiskFaktury='RokFak,Procpol,PatiNaSpodek,OdsazVert:4,OdsazFakP:-2,PocKop:2'\r\n");
    ReadParamSection();
    EXPECT_EQ(Ks3ParConfig.invoicePrintFlags,
              kShowItemOnEntry | kPrintYearInNumber | kPrintVatPerLine);
    EXPECT_TRUE(BusinessConfig.invoiceYearPrefix);
    EXPECT_EQ(Ks3ParConfig.footerMode, 0);
    EXPECT_EQ(Ks3ParConfig.topMargin, 4);
    EXPECT_EQ(Ks3ParConfig.rightMargin, -2);
    EXPECT_EQ(Ks3ParConfig.copies, 2);
}

TEST_F(ParamSectionTest, KeysOfTheParameterSection) {
    // The section stands behind another one and is spelled KS3Par here, KS3PAR elsewhere; both
    // spellings are found.
    Ini("[Global]\r\nX=1\r\n[KS3Par]\r\n"
        "SlevyFak=Text:Sleva A:Druha,SlevaPartner:3,SlevaSazby:48\r\n"
        "ProgramParametr=Param:17,Param1:2\r\n"
        "PorizFaktury=KodOj:07,DelkaCF:1,MaskaMD:311100,30\r\n"
        "Ceny=PocCen:3,TypCeniku:1,ProdejniCenaSDani:1:0:2\r\n"
        "MS=ObalPrijate:12,Cinnosti:7\r\n"
        "SklPol=OMaskaSklPol:$$-$$$,DelkaNazvuPolozky:40\r\n"
        "KOF=KnifaDef:3,NeZapisDoKof:9\r\n");
    ReadParamSection();
    EXPECT_EQ(Ks3ParConfig.discountTexts[0], "Sleva A");  // case kept
    EXPECT_EQ(Ks3ParConfig.discountTexts[1], "Druha");
    EXPECT_EQ(Ks3ParConfig.partnerDiscountBits, 3);
    EXPECT_EQ(Ks3ParConfig.discountVatKindBits, 48);
    EXPECT_EQ(ProgramOptionsLow, 17);
    EXPECT_EQ(ProgramOptionsHigh, 2);
    EXPECT_EQ(BusinessConfig.invoiceUnitCode, "07");
    // DelkaCF is a code and not the length itself: the value 1 gives eight-digit invoice numbers.
    EXPECT_EQ(InvoiceNumberLength(), 8);
    // The comma ends the account, so the 30 behind it is a token of its own and not part of
    // 311100.
    EXPECT_EQ(Ks3ParConfig.customerAccount, "311100");
    EXPECT_TRUE(Ks3ParConfig.thirtyDocumentsPerInvoice);
    EXPECT_EQ(Ks3ParConfig.salesPriceLevels, 3);
    // PocCen:3 has to reach two places, the settings object and the separate SalesPriceLevelCount.
    EXPECT_EQ(SalesPriceLevelCount, 3);
    EXPECT_EQ(Ks3ParConfig.priceListPerWarehouse, 1);
    EXPECT_EQ(BusinessConfig.salesPriceKinds[0], 1);
    // The numbers behind ProdejniCenaSDani belong to the price levels by position: 1:0:2 puts 1
    // into index 0, 0 into index 1 and 2 into index 2.
    EXPECT_EQ(BusinessConfig.salesPriceKinds[2], 2);
    EXPECT_EQ(BusinessConfig.receivedPackagingGroup, 12);
    EXPECT_EQ(Ks3ParConfig.activitiesGroup, 7);
    EXPECT_EQ(ItemKeyConfig.itemCodeMask, "$$-$$$");
    EXPECT_EQ(ItemKeyConfig.itemNameLength, 40);
    EXPECT_EQ(Ks3ParConfig.defaultInvoiceBook, 3);
    EXPECT_EQ(BusinessConfig.kofNoWriteBits, 9);
}

TEST_F(ParamSectionTest, NumberThatIsNoNumberReadsAsZeroWithAWarning) {
    MessageBoxScript script;
    Ini("[KS3PAR]\r\nTISKZAHLFAK=jednou\r\nCENY=PRODEJNICENASDANI:1:x:1\r\n");
    // A value other than zero beforehand shows that the unreadable x really writes a zero, and
    // that the number behind it still lands in index 2.
    BusinessConfig.salesPriceKinds[1] = 2;
    ReadParamSection();
    EXPECT_EQ(Ks3ParConfig.invoiceHeadingMode, 0);
    EXPECT_EQ(BusinessConfig.salesPriceKinds[0], 1);
    EXPECT_EQ(BusinessConfig.salesPriceKinds[1], 0);
    EXPECT_EQ(BusinessConfig.salesPriceKinds[2], 1);
    // One box for each bad number, "jednou" and "x"; the good numbers beside the x raise none.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].type, kWarningBox);
    EXPECT_NE(script.Boxes()[0].text.find("TISKZAHLFAK"), std::string::npos);
    // The message quotes the value in capitals although the file has it in small letters.
    EXPECT_NE(script.Boxes()[0].text.find("JEDNOU"), std::string::npos);
    EXPECT_NE(script.Boxes()[1].text.find("PRODEJNICENASDANI"), std::string::npos);

    // The script is still listening, so the unchanged count of two proves that a good number adds
    // no warning.
    Ini("[KS3PAR]\r\nTISKZAHLFAK=1\r\n");
    ReadParamSection();
    EXPECT_EQ(Ks3ParConfig.invoiceHeadingMode, 1);
    EXPECT_EQ(script.Boxes().size(), 2u);
}

TEST_F(ParamSectionTest, HeadingTexts) {
    // The digit that ends a key picks the slot: no digit or 1 means index 0, 2 means index 1, and
    // 0 stands for the tenth, index 9.
    Ini("[HlaviPati]\r\nPATICKA=$$$$$$$$$$\r\nPATICKAFAK2='Dekujeme'\r\nPATICKAFAK0=desata\r\n"
        "HLAVFAK1=12345678901234567890\r\nPATICKAFAKP0=druha\r\nTEXTPREDF6=zaloha\r\n");
    InvoiceTexts.footer[0] = "stara";
    ReadParamSection();
    // Ten dollar signs are the stored form of a blank text, so the read must overwrite "stara"
    // with an empty string.
    EXPECT_EQ(InvoiceTexts.footer[0], "");
    EXPECT_EQ(InvoiceTexts.footer[1], "Dekujeme");
    EXPECT_EQ(InvoiceTexts.footer[9], "desata");
    // The twenty characters in the file are cut to sixteen.
    EXPECT_EQ(InvoiceTexts.headings[0], "1234567890123456");
    EXPECT_EQ(InvoiceTexts.secondFooter[9], "druha");
    EXPECT_EQ(InvoiceTexts.proFormaTexts[5], "zaloha");
}

TEST_F(ParamSectionTest, Writers) {
    Ini("[Global]\r\nWIN=LPT\r\nPorizA=CisFak\r\n");
    // A leading comma is dropped on writing, so callers may build a list by putting a comma before
    // each token.
    EXPECT_TRUE(WriteIniValue("Global", "Prodejka", ",X"));
    // An empty value removes the key, which is why WIN is gone from the expected file.
    EXPECT_TRUE(WriteIniValue("Global", "WIN", ""));
    // Blanks alone are written as the ten dollar signs that the reader turns back into an empty
    // text; other texts lose their trailing blanks.
    EXPECT_TRUE(WriteParamIniText("Paticka", "   "));
    EXPECT_TRUE(WriteParamIniText("HlavFak2", "Firma s.r.o.  "));
    ProgramOptionsLow = 5;
    ProgramOptionsHigh = 1;
    EXPECT_TRUE(WriteProgramOptions());
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KAVLEN.INI")),
              "[Global]\r\nPorizA=CisFak\r\nProdejka=X\r\n"
              "[HlaviPati]\r\nPaticka='$$$$$$$$$$'\r\nHlavFak2='Firma s.r.o.'\r\n"
              "[KS3Par]\r\nProgramParametr=Param:5,Param1:1\r\n");
    // Spoils the value in memory, so the 5 below can come only from the file.
    ProgramOptionsLow = 0;
    ReadParamSection();
    EXPECT_EQ(ProgramOptionsLow, 5);
    EXPECT_EQ(InvoiceTexts.headings[1], "Firma s.r.o.");

    // After this call WriteIniValue goes to KASANTOR.INI instead of KAVLEN.INI.
    OpenCashDeskIni();
    EXPECT_TRUE(WriteIniValue("Paragon", "ODRAD", "3"));
    CloseProgramIni();
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KASANTOR.INI")), "[Paragon]\r\nODRAD=3\r\n");
}

TEST_F(ParamSectionTest, WinValue) {
    GlobalSettings.lptPrinting = true;
    NoBeepFlag = 1;
    // Without a logo the built value starts with a comma; the stored value read back below no
    // longer has it.
    EXPECT_EQ(BuildWinValue(), ",LPT,NoBeep");
    GlobalSettings.logoFile = "C:\\LOGO.BMP";
    EXPECT_EQ(BuildWinValue(), "Logo:C:\\LOGO.BMP,LPT,NoBeep");
    GlobalSettings.logoFile.clear();
    EXPECT_TRUE(WriteWinValue());
    std::string value;
    EXPECT_TRUE(ReadIniValue(File("FIRMA/KAVLEN.INI"), "Global", "WIN", 255, value));
    EXPECT_EQ(value, "LPT,NOBEEP");
}

TEST_F(ParamSectionTest, MemoLines) {
    // Lines count from 1 and the last argument limits the width: "druha radka" cut to 5 gives
    // "druha". A line past the end is empty.
    EXPECT_EQ(MemoLine(2, "prvni\r\ndruha radka\r\ntreti", 5), "druha");
    EXPECT_EQ(MemoLine(3, "prvni\r\ndruha radka\r\ntreti", 80), "treti");
    EXPECT_EQ(MemoLine(4, "prvni\r\ndruha\r\n", 80), "");
    EXPECT_EQ(MemoLine(1, "", 80), "");
}

TEST_F(ParamSectionTest, ZoomInTheFixedFile) {
    ScaleBy = 125;
    EXPECT_TRUE(WriteScaleBy());
    EXPECT_EQ(ReadFileBytes(File("ZiroZ98/KAVLEN.INI")), "[Global]\r\nScaleBy=125\r\n");
    ScaleBy = 100;
    ReadScaleBy();
    EXPECT_EQ(ScaleBy, 125);
    // A zoom that is no number keeps the current 125, unlike the numbers of the parameter section,
    // which fall to zero.
    WriteFileBytes(File("ZiroZ98/KAVLEN.INI"), "[Global]\r\nScaleBy=nic\r\n");
    ReadScaleBy();
    EXPECT_EQ(ScaleBy, 125);
}

// --- the cash-desk INI

TEST_F(ParamSectionTest, CashDeskGlobalAndCards) {
    WriteFileBytes(
        File("FIRMA/KASANTOR.INI"),
        "[Global]\r\nParagon=dalsi\r\nSnimac=Mustek\r\nPokladnik=Jmeno,Heslo\r\nSufle=otevri.exe /p COM1\r\n"
        "PKarta=Visa\r\nStredisko=Prodejna 1\r\n[PKarty]\r\nmc=Mastercard\r\nam=Amex\r\n");
    // A leftover card must disappear, because the read replaces the list and does not add to it.
    PaymentCards().InsertOrFree(new std::string("STARA"));
    ReadCashDeskIni();
    const CashDeskSettings& c = CashDeskConfig;
    EXPECT_TRUE(c.nextReceipt && c.scanner && !c.cashState);
    // Both tokens of Pokladnik are present, so two bits are set: 1 + 2 = 3.
    EXPECT_EQ(c.cashierLoginBits, 3);
    // The first blank parts the command from its parameter, and both come out in capitals.
    EXPECT_EQ(c.drawerCommand, "OTEVRI.EXE");
    EXPECT_EQ(c.drawerParameter, "/P COM1");
    EXPECT_EQ(c.centreText, "PRODEJNA 1");
    ASSERT_EQ(PaymentCards().Count(), 3);
    // Cards are ordered by their text and not as in the file. An entry of [PKarty] becomes the key
    // in capitals, a blank and the name as written.
    EXPECT_EQ(PaymentCards().StrAt(0), "AM Amex");
    EXPECT_EQ(PaymentCards().StrAt(1), "MC Mastercard");
    EXPECT_EQ(PaymentCards().StrAt(2), "VISA");
}

TEST_F(ParamSectionTest, CashDeskParametersWarnAboutABadLineFeedCount) {
    WriteFileBytes(File("FIRMA/KASANTOR.INI"),
                   "[Paragon]\r\nKoruny=normal\r\nTiskEuro=ne\r\nPrecenit=ano\r\nOdRad=tri\r\n");
    // The number of price levels comes from KAVLEN.INI even when the cash-desk parameters are
    // read.
    Ini("[KS3Par]\r\nCeny=PocCen:4\r\n");
    SiteCode.clear();
    MessageBoxScript script;
    CashDeskConfig.lineFeeds = 5;
    ReadCashDeskParameters();
    const CashDeskSettings& c = CashDeskConfig;
    EXPECT_FALSE(c.crowns);
    EXPECT_FALSE(c.euroPrint);  // the empty site sets it, the key clears it
    EXPECT_TRUE(c.reprice);
    EXPECT_EQ(c.lineFeeds, 0);
    EXPECT_EQ(Ks3ParConfig.salesPriceLevels, 4);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("ODRAD"), std::string::npos);
    EXPECT_NE(script.Boxes()[0].text.find("KASANTOR.INI"), std::string::npos);

    WriteFileBytes(File("FIRMA/KASANTOR.INI"), "[Paragon]\r\nOdRad=3\r\n");
    ReadCashDeskParameters();
    EXPECT_EQ(CashDeskConfig.lineFeeds, 3);
    // With no TiskEuro key in the file, the value set for the empty site code stands.
    EXPECT_TRUE(CashDeskConfig.euroPrint);
}

}  // namespace
}  // namespace kavlen
