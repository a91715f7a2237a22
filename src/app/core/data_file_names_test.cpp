#include <regex>

#include "app/core/core_test_fixture.h"

namespace kavlen {
namespace {

using DataFileNamesTest = testing::CoreTest;

struct NameCase {
    std::string got;
    std::string want;
};

void ExpectNames(const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(DataFileNamesTest, YearDirectoriesOfSeveralFirms) {
    ExpectNames({{YearDataDir("07"), "F:\\FIRMA\\DATA.R07\\"},
                 {YearDataDirOfKind("99", "X"), "F:\\FIRMA\\DATA.X99\\"}});
    DataDirectory = "C:\\KAVLEN\\FIRMA2";
    ExpectNames({{YearDataDir("00"), "C:\\KAVLEN\\FIRMA2\\DATA.R00\\"}});
}

TEST_F(DataFileNamesTest, PeriodWarehouseAndStationFiles) {
    testing::SetPeriod(3, 2007);
    UserLetter = "1";
    const std::string year = "F:\\FIRMA\\DATA.R07\\";
    ExpectNames({
        {DocumentFileName("03", "07", "2"), year + "KVD012.M03"},
        {DocumentFileName("12", "99", "A"), "F:\\FIRMA\\DATA.R99\\KVD01A.M12"},
        {InvoiceFileName("12"), year + "KVF011.M12"},
        {InvoiceIndexFileName(), year + "KVF011.IND"},
        {InvoiceFileNameOf("", "B"), year + "KVF01B.IND"},
        {InvoiceFileNameOf("", "LONGLETTERS"), year + "KVF01LONGLETTE"},  // name cut to 14
        {StockCardFileName("01/005", "03", "07"), year + "KVM01005.M03"},
        {StockCardFileName("99/123", "12", "98"), "F:\\FIRMA\\DATA.R98\\KVM99123.M12"},
        {CardIndexFileName("03", 1), year + "KVM-IND.M03"},
        {CardIndexFileName("03", 2), year + "KVM-IND_.M03"},
        {StockLimitsFileName("01/005"), "F:\\FIRMA\\KVM01005.LIM"},
        {StockLimitsLupFileName("01/005"), "F:\\FIRMA\\KVM01005.LUP"},
        {KviFileName("02/010", "11", "06"), "F:\\FIRMA\\DATA.R06\\KVI02010.M11"},
        {DkpMonthFileName("04", "07"), year + "DKPM01.M04"},
        {PackagingCardFileName("04", "07"), year + "KVK0.M04"},
        {ReceiptFileName(), year + "Paragony.M03"},
        {KS3M02DatPath(), "F:\\FIRMA\\KS3M02.DAT"},
        {OrderFilePrefix(1), "KVO01"},
        {OrderFilePrefix(4), "KVO04"},
        {OrderFilePrefix(0), ""},
        {OrderFilePrefix(5), ""},
        {OrderIndexFileName(7, 2), year + "KVO021.IND"},
        {OrderIndexFileName(7, 5), year + "1.IND"},
        {OrderIndexFileName(12, 1), "F:\\FIRMA\\DATA.R12\\KVO011.IND"},
    });
    // A warehouse text without its slash: only characters 1-2 and 4-6 count.
    EXPECT_EQ(StockCardFileName("01005", "03", "07"), year + "KVM0105.M03");
    EXPECT_EQ(StockCardFileName("", "03", "07"), year + "KVM.M03");
}

TEST_F(DataFileNamesTest, AccountingLinkFilesByYear) {
    struct Case {
        int year;
        const char* name;
    };
    for (const Case& c : {Case{1990, "UCFI9003.RDA"}, Case{1991, "UCSPO.F03"}, Case{1995, "UCSPO.F03"},
                          Case{1996, "UCSPO.F03"}, Case{1997, "UCFI9703.RDA"}, Case{2007, "UCFI0703.RDA"}}) {
        testing::SetPeriod(3, c.year);
        EXPECT_EQ(AccountingLinkFileName(), c.name) << c.year;
    }
    testing::SetPeriod(11, 2008);
    EXPECT_EQ(AccountingLinkFileOfKind(1), "F:\\XW\\UCFI0811.RDA");
    EXPECT_EQ(AccountingLinkFileOfKind(2), "F:\\UCTO\\SPUC0811.RDA");
    EXPECT_EQ(AccountingLinkFileOfKind(3), "");
}

TEST_F(DataFileNamesTest, TransferFoldersCarryTheFirmsLastThreeCharacters) {
    EXPECT_EQ(ModemInputDir(), "\\QD\\MODIRMA");
    EXPECT_EQ(ModemOutputDir(), "\\QD\\MODORMA");
    ProductDirectoryMode = true;
    EXPECT_EQ(ModemInputDir(), "\\ZiroZ98\\RMA\\MODI");
    EXPECT_EQ(ModemOutputDir(), "\\ZiroZ98\\RMA\\MODO");
    ModemInputPathSetting = "G:\\PRENOS\\IN";
    EXPECT_EQ(ModemInputDir(), "G:\\PRENOS\\IN");
    EXPECT_EQ(ModemOutputDir(), "\\ZiroZ98\\RMA\\MODO");
}

TEST_F(DataFileNamesTest, StampTexts) {
    TodayDate today = TodayParts();
    EXPECT_EQ(DayMonthText(), IntToStrZero(today.day, 2) + IntToStrZero(today.month, 2));
    EXPECT_TRUE(std::regex_match(TimeStampText(), std::regex(R"(([01]\d|2[0-3])[0-5]\d\.0[0-5]\d)")))
        << TimeStampText();
}

}  // namespace
}  // namespace kavlen
