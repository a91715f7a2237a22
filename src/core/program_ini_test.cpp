/*
 * Checks the start-up reading of the INI settings from small files written into a test folder. The
 * fixture points the company directory and the registry folder into that folder, a table of cases
 * runs one section text apiece through ReadConfigIni and looks at the globals it leaves, and
 * separate tests cover the second drive, order editing, the registry value and the language
 * section. Results land in program-wide variables, so satellite mode, starting values and files
 * must be in place before the reading, and a second reading in the same test may need
 * GlobalSettings cleared first.
 */
#include <cstdlib>
#include <functional>

#include "base/files/text_ini.h"
#include "core/config_test_fixture.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/system/registry.h"

namespace kavlen {
namespace {

using testing::WriteFileBytes;

class ProgramIniTest : public testing::ConfigTest {
protected:
    // Redirects XDG_CONFIG_HOME because the registry is kept in a file below it; otherwise the
    // tests would read and write the registry file of the user running them. LockRetryDelay starts
    // at 100 so that a case can tell an ignored delay from an applied one.
    void SetUp() override {
        ConfigTest::SetUp();
        const char* old = std::getenv("XDG_CONFIG_HOME");
        if (old) oldConfig_ = old;
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        LockRetryDelay = 100;
        // Drives C and F share one folder here: a company directory on C is read once.
        DataDirectory = "C:\\FIRMA";
    }
    void TearDown() override {
        // An empty oldConfig_ stands for a variable that was not set, so it is removed again
        // rather than left as an empty string.
        if (oldConfig_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        ConfigTest::TearDown();
    }
    // Takes the lines below the section header, with their own line ends. With DataDirectory
    // C:\FIRMA, or F:\FIRMA in the two-drive test, this is the company's file.
    void Global(const std::string& lines) {
        WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Global]\r\n" + lines);
    }
    std::string oldConfig_;
};

// One row of the table: name becomes the suffix of the test name, so it must be unique and hold
// letters and digits only, and check runs after the reading.
struct GlobalCase {
    const char* name;
    std::string lines;
    bool satellite;
    std::function<void()> check;
};

class GlobalSectionTest : public ProgramIniTest,
                          public ::testing::WithParamInterface<GlobalCase> {};

TEST_P(GlobalSectionTest, Applies) {
    // Must precede the reading: the same MODEM line gives content 5 on a satellite and 0 on the
    // main computer.
    SatelliteMode = GetParam().satellite;
    Global(GetParam().lines);
    ReadConfigIni();
    GetParam().check();
}

const GlobalIniSettings& G() {
    return GlobalSettings;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalSectionTest,
    ::testing::Values(
        GlobalCase{"DelayAbove4999IsIgnored", "NET=Delay:6000\r\n", false,
                   [] { EXPECT_EQ(LockRetryDelay, 100); }},
        GlobalCase{"DelayZero", "NET=DELAY:0,SignalDelay:300,DuplDelay:4999\r\n", false,
                   [] {
                       // Zero is a valid delay and replaces the 100 from SetUp, while 6000 in the
                       // case above leaves it alone. The 4999 for DUPLDELAY is still accepted.
                       EXPECT_EQ(LockRetryDelay, 0);
                       EXPECT_EQ(G().warningToneMs, 300);
                       EXPECT_EQ(G().duplicateTestDelayMs, 4999);
                   }},
        GlobalCase{"MixedCaseTokenSetsBothRecapFlags", "TiskFaktury=UcRekD\r\n", false,
                   [] {
                       // The single token UCREKD turns on two flags, and the on-request variant
                       // must stay off.
                       EXPECT_TRUE(G().recapWithoutVat && G().recapWithVat &&
                                   !G().recapWithVatOnRequest);
                   }},
        GlobalCase{"DodListAloneAndWithNe", "TISKFAKTURY=DODLIST\r\n", false,
                   [] { EXPECT_TRUE(G().printDeliveryNoteNumber); }},
        GlobalCase{"DodListNe", "TISKFAKTURY=DODLIST:NE,TELEF:3\r\n", false,
                   [] {
                       // The flag starts as true, so it is the sub-value NE that turns it off. The
                       // comma ends that token, and TELEF:3 is still read after it.
                       EXPECT_FALSE(G().printDeliveryNoteNumber);
                       EXPECT_EQ(G().phoneNumberSetting, 3);
                   }},
        GlobalCase{"OnlyTheCentresOff", "BEZCISELNIKU=1,3,8\r\n", false,
                   [] { EXPECT_TRUE(G().noCentres && !G().noContracts && !G().noServices); }},
        GlobalCase{"ModemOnASatellite", "MODEM=DKP,DOKLADY\r\n", true,
                   [] {
                       EXPECT_TRUE(BusinessConfig.remoteTransferOn);
                       EXPECT_EQ(BusinessConfig.remoteTransferContent, 5);
                   }},
        GlobalCase{"ModemDeleteOldBatchesInBothSpellings",
                   "MODEM=Modem,VymazKVx\r\nMODEM=VYMAZZAX\r\n", true,
                   [] { EXPECT_TRUE(G().deleteOldBatches); }},
        GlobalCase{"ModemDeleteOldBatchesAsTheDialogWritesIt", "Modem=Modem,VymazKVx,Sklady\r\n",
                   true,
                   [] {
                       // VYMAZKVX does the same as VYMAZZAX here, and the unrelated token does not
                       // disturb the content 2 that SKLADY gives.
                       EXPECT_TRUE(G().deleteOldBatches);
                       EXPECT_EQ(BusinessConfig.remoteTransferContent, 2);
                   }},
        GlobalCase{"ModemOnTheMainComputer", "MODEM=DKP,DOKLADY\r\n", false,
                   [] { EXPECT_EQ(BusinessConfig.remoteTransferContent, 0); }},
        GlobalCase{"KeyTwiceAppliedTwice", "MODEM=DKP,FAKTURY\r\nMODEM=SKLADY\r\n", true,
                   [] { EXPECT_EQ(BusinessConfig.remoteTransferContent, 2); }},
        GlobalCase{"UserLetterAndFtpKeepTheirCase",
                   "CISUZIV=b\r\nFTP=ftp.Example.cz,Uzivatel,TajnE\r\n", false,
                   [] {
                       // A lower-case b shows that the value was not put into capitals on its way
                       // here.
                       EXPECT_EQ(UserLetter, "b");
                       EXPECT_TRUE(G().ftpMailboxOn);
                       EXPECT_EQ(G().ftpHost, "ftp.Example.cz");
                       EXPECT_EQ(G().ftpUser, "Uzivatel");
                       EXPECT_EQ(G().ftpPassword, "TajnE");
                   }},
        GlobalCase{"FtpPartsLeftOutKeepTheirs", "FTP=host\r\n", false,
                   [] { EXPECT_TRUE(G().ftpHost == "host" && G().ftpUser.empty()); }},
        GlobalCase{"LastOdberatelTokenDecides", "ODBERATEL=KONTRAKT,X\r\n", false,
                   [] { EXPECT_FALSE(G().annualContract); }},
        GlobalCase{"WinLogoUpperCasedAndLpt", "WIN=Logo:c:\\obr\\logo.bmp,LPT\r\n", false,
                   [] {
                       // The path has a colon of its own, so the value runs from the first colon
                       // to the comma: LOGO:C:\OBR\LOGO.BMP gives C:\OBR\LOGO.BMP.
                       EXPECT_EQ(G().logoFile, "C:\\OBR\\LOGO.BMP");
                       EXPECT_TRUE(G().lptPrinting);
                       EXPECT_EQ(NoBeepFlag, 0);
                   }},
        GlobalCase{"EuroDateRateAndLabel", "EUROSK2008=01.01.2009,30.126,\"EUR\"\r\n", false,
                   [] {
                       // The quotes around the label are dropped, and the rate takes a decimal
                       // point.
                       EXPECT_EQ(G().secondCurrencyFrom, EncodeDateNum(1, 1, 2009));
                       EXPECT_NEAR(G().secondCurrencyRate, 30.126, 1e-9);
                       EXPECT_EQ(G().secondCurrencyLabel, "EUR");
                   }},
        GlobalCase{"CashSaleDefaults", "PORIZA=CisDok10,DP:52:0:3:Vratka\r\n", false,
                   [] {
                       // The sub-values of DP go by position: 52 is the movement type, partner 0
                       // is stored as 65535, 3 is the desk and VRATKA turns on the packaging
                       // return. CISDOK10 sets the document number length apart from them.
                       EXPECT_EQ(G().cashSaleMovementType, 52);
                       EXPECT_EQ(G().cashSalePartner, 65535);
                       EXPECT_EQ(G().cashSaleDesk, 3);
                       EXPECT_TRUE(G().cashSalePackagingReturn);
                       EXPECT_EQ(DocumentNumberLength(), 10);
                   }},
        GlobalCase{"DatesOfPeriods",
                   "POSLEDNIOBDOBI=04.2007\r\nJEDNODUCHE=Konec:12.2008\r\nKVD010=MAXVET:1000\r\n",
                   false,
                   [] {
                       // A month without a day is stored as its first day, so 04.2007 becomes 1
                       // April 2007.
                       EXPECT_EQ(G().lastPeriodOffered, EncodeDateNum(1, 4, 2007));
                       EXPECT_EQ(G().singleEntryEnd, EncodeDateNum(1, 12, 2008));
                       EXPECT_EQ(G().maxDocumentRecord, 1000);
                   }},
        GlobalCase{"ExciseRateThatIsNoNumberIsZero",
                   "PROKAZZDANENI=NAFTA:27102011:10.95;OLEJ:2710:x\r\n", false,
                   [] {
                       // Entries here are separated by a semicolon, not a comma. The second one
                       // stays in the list although its rate x reads as 0.
                       ASSERT_EQ(G().exciseProof.size(), 2u);
                       EXPECT_NEAR(G().exciseProof[0].rate, 10.95, 1e-9);
                       EXPECT_EQ(G().exciseProof[1].code, "2710");
                       EXPECT_EQ(G().exciseProof[1].rate, 0);
                   }},
        GlobalCase{"VatRatesAndVazby", "ZAKLADNISAZBADPH=01.2013:21\r\nVAZBY01=01.2011:C:1:2\r\n",
                   false,
                   [] {
                       EXPECT_DOUBLE_EQ(VatRateForPeriod(5, 613), 21.0);
                       // Three built-in entries come first, the earliest with from 0, and the INI
                       // line is appended as the fourth, at index 3.
                       ASSERT_EQ(G().vazby01.size(), 4u);
                       EXPECT_EQ(G().vazby01[0].from, 0);
                       EXPECT_EQ(G().vazby01[0].secondRow, 38);
                       EXPECT_EQ(G().vazby01[3].letter, "C");
                       EXPECT_EQ(G().vazby01[3].from, EncodeDateNum(1, 1, 2011));
                   }},
        GlobalCase{"CashierLoginBlockingNeedsThePassword", "POKLADNIK=BLOKUJ,HESLO\r\n", false,
                   [] { EXPECT_EQ(G().cashierLoginBits, 2); }},
        GlobalCase{"CashDeskMode", "JAKOPOKLADNA=FAKTURY,SESTAVY\r\nSECURITY=SEC2,BLOKSTARYMES\r\n",
                   false,
                   [] {
                       // The cash desk mode also changes two settings from their defaults without
                       // a KARTY line: cardSalesPrices becomes true and lineNoteUpdate false.
                       EXPECT_TRUE(G().cashDeskMode && G().cardSalesPrices && !G().lineNoteUpdate);
                       EXPECT_EQ(G().cashDeskMenu, 3);
                       EXPECT_EQ(SecurityLevel, 2);
                       EXPECT_TRUE(PeriodSettings.blockOldMonths);
                   }},
        GlobalCase{"CopyLayoutAndMargin", "SEZNAMDOKLADU=OPIS:MARZE2,OPISDO:B\r\n", false,
                   [] {
                       // OPIS is also the beginning of OPISDO, so the two must be told apart:
                       // MARZE2 gives margin mode 2, and OPISDO:B gives layout 1 without
                       // disturbing it.
                       EXPECT_EQ(G().copyMarginMode, 2);
                       EXPECT_EQ(G().copyLayout, 1);
                   }}),
    [](const ::testing::TestParamInfo<GlobalCase>& info) { return std::string(info.param.name); });

TEST_F(ProgramIniTest, TheCopyOnDriveCAddsAndOverrides) {
    // Drive C has its own folder here, so the second pass reads another file.
    DataDirectory = "F:\\FIRMA";
    std::filesystem::create_directories(File("c/FIRMA"));
    // F stays on the folder Global writes to, while C moves to its own; the drive map is reloaded
    // so that the new variable counts.
    setenv("KAVLEN_DRIVES", ("C=" + File("c") + ";F=" + File("")).c_str(), 1);
    ReloadDriveMap();
    Global("TISKFAKTURY=EURO\r\nNET=DELAY:50\r\nCISUZIV=A\r\n");
    WriteFileBytes(File("c/FIRMA/KAVLEN.INI"),
                   "[Global]\r\nNET=DELAY:70\r\nTISKFAKTURY=POLEURO\r\nArchivace=PRIDEJFD\r\n");
    ReadConfigIni();
    // The drive C copy is applied second, so its 70 replaces 50. Flags add up instead: EURO from F
    // survives the TISKFAKTURY line of C, as does the user letter that C does not mention.
    EXPECT_EQ(LockRetryDelay, 70);
    EXPECT_TRUE(GlobalSettings.totalInForeign);
    EXPECT_TRUE(GlobalSettings.linePricesInForeign);
    EXPECT_EQ(UserLetter, "A");
    EXPECT_TRUE(GlobalSettings.archiveAddFolders);

    // A company directory on drive C is read once.
    GlobalSettings = {};
    DataDirectory = "C:\\FIRMA";
    ReadConfigIni();
    // EURO stands only in the F copy, so false here shows that F was not read, and POLEURO below
    // shows that C was.
    EXPECT_FALSE(GlobalSettings.totalInForeign);
    EXPECT_TRUE(GlobalSettings.linePricesInForeign);
}

TEST_F(ProgramIniTest, OrdersAlwaysUpdateForEdiAndMissingFile) {
    Global("OBJEDNAVKYD=NEEDI,NETESTZU\r\n");
    ReadConfigIni();
    EXPECT_FALSE(GlobalSettings.ordersAlwaysUpdate);
    EXPECT_FALSE(GlobalSettings.ordersTestBalance);
    // OBJE=EDI lifts NEEDI only in the reserved mode.
    setenv("OBJE", "edi", 1);
    ReadConfigIni();
    // The environment variable leaves the stored setting alone; OrdersEditable weighs it when
    // called, which is why switching ReservedMode below works without another reading.
    EXPECT_FALSE(GlobalSettings.ordersAlwaysUpdate);
    EXPECT_FALSE(OrdersEditable());
    ReservedMode = true;
    EXPECT_TRUE(OrdersEditable());
    ReservedMode = false;
    unsetenv("OBJE");
    EXPECT_FALSE(OrdersEditable());

    // Clears the NEEDI result, so that the missing file is seen to leave the defaults in place.
    GlobalSettings = {};
    std::filesystem::remove(File("FIRMA/KAVLEN.INI"));
    ReadConfigIni();
    EXPECT_TRUE(GlobalSettings.ordersAlwaysUpdate);
    EXPECT_EQ(LockRetryDelay, 100);
}

TEST_F(ProgramIniTest, RegistryValueOverridesTheCopyLayout) {
    Global("SEZNAMDOKLADU=OPISDO:B\r\n");
    ReadConfigIni();
    EXPECT_EQ(GlobalSettings.copyLayout, 1);
    ASSERT_TRUE(EnsureRegistryFolder());
    const std::string section =
        RegistryKeySection(kCurrentUserRoot, "\\Software\\Morvid\\Kavlen", "Globals");
    EXPECT_EQ(section, "HKEY_CURRENT_USER\\Software\\Morvid\\Kavlen\\Globals");
    // The value 0 is chosen because it differs from the 1 that OPISDO:B gives, and it must count
    // as present rather than as no value.
    ASSERT_TRUE(WriteIniString(RegistryFileName(), section, "OpisDo", "0"));
    EXPECT_EQ(RegistryFileName(), File("config") + "/kavlen/registry.ini");
    ReadConfigIni();
    EXPECT_EQ(GlobalSettings.copyLayout, 0);
}

TEST_F(ProgramIniTest, LanguageSectionOfTheProgramDirectory) {
    struct Case {
        const char* value;
        int page;
    };
    for (Case c : {Case{"kamenik", 0}, Case{"LATIN2", 1}, Case{"CP1250", 2}}) {
        // Neither known name gives 2, so CP1250 ending at 2 proves the page was left alone.
        // Setting it in every round keeps the previous result out.
        ScreenCodePage = 2;
        WriteFileBytes(File("PRG/KAVLEN.INI"),
                       std::string("[Jazyk]\r\nDESTINATION=") + c.value + "\r\n");
        WriteFileBytes(File("FIRMA/KAVLEN.INI"),
                       "[Jazyk]\r\nDESTINATION=KAMENIK\r\n");  // not this one
        ReadCodePageSetting();
        EXPECT_EQ(ScreenCodePage, c.page) << c.value;
    }
    ScreenCodePage = 2;
}

}  // namespace
}  // namespace kavlen
