/*
 * Compares composed names with literal texts, based on the globals that CoreTest::SetUp assigns,
 * and then runs the safety copy on real files behind mapped drives. Builders read the globals when
 * they are called, so a test sets its period, user letter or directory before it builds the names.
 * The copy tests also script the message boxes, which lets them answer the question or show that
 * it was not asked.
 */
#include <filesystem>
#include <regex>

#include "base/messages/message_box_script.h"
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

using DataFileNamesTest = testing::CoreTest;

// Both texts are finished when the table is built, so globals must be set before the list and
// cannot change between its rows.
struct NameCase {
    std::string got;
    std::string want;
};

void ExpectNames(const std::vector<NameCase>& cases) {
    // EXPECT rather than ASSERT, so one wrong name does not hide those after it.
    for (const NameCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(DataFileNamesTest, YearDirectoriesOfSeveralFirms) {
    ExpectNames({{YearDataDir("07"), "F:\\FIRMA\\DATA.R07\\"},
                 {YearDataDirOfKind("99", "X"), "F:\\FIRMA\\DATA.X99\\"}});
    // No new SetPeriod is needed, because YearDataDir reads DataDirectory on each call. Names
    // built on WorkingPeriod.YearDataDir would still show the old firm.
    DataDirectory = "C:\\KAVLEN\\FIRMA2";
    ExpectNames({{YearDataDir("00"), "C:\\KAVLEN\\FIRMA2\\DATA.R00\\"}});
}

TEST_F(DataFileNamesTest, PeriodWarehouseAndStationFiles) {
    testing::SetPeriod(3, 2007);
    UserLetter = "1";
    // The folder of the working period. Rows that pass another year spell out their own folder,
    // which shows that the argument wins over the period.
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
    // With no warehouse both parts drop out and the name is still composed.
    EXPECT_EQ(StockCardFileName("", "03", "07"), year + "KVM.M03");
}

TEST_F(DataFileNamesTest, AccountingLinkFilesByYear) {
    struct Case {
        int year;
        const char* name;
    };
    // The years stand on both sides of each bound: 1990 and 1997 just outside the UCSPO range,
    // 1991 and 1996 just inside it. 2007 covers a year whose text "07" sorts below "90".
    for (const Case& c :
         {Case{1990, "UCFI9003.RDA"}, Case{1991, "UCSPO.F03"}, Case{1995, "UCSPO.F03"},
          Case{1996, "UCSPO.F03"}, Case{1997, "UCFI9703.RDA"}, Case{2007, "UCFI0703.RDA"}}) {
        testing::SetPeriod(3, c.year);
        EXPECT_EQ(AccountingLinkFileName(), c.name) << c.year;
    }
    // Year 08 and month 11 differ, so "0811" also proves that the year comes first.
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
    // Set while product mode is still on, so the input result shows that the setting goes before
    // the mode, and the output result that it has no effect there.
    ModemInputPathSetting = "G:\\PRENOS\\IN";
    EXPECT_EQ(ModemInputDir(), "G:\\PRENOS\\IN");
    EXPECT_EQ(ModemOutputDir(), "\\ZiroZ98\\RMA\\MODO");
}

TEST_F(DataFileNamesTest, StampTexts) {
    TodayDate today = TodayParts();
    EXPECT_EQ(DayMonthText(), IntToStrZero(today.day, 2) + IntToStrZero(today.month, 2));
    // The seconds group starts with a fixed 0, since three digits hold a value below 60: 14:30:45
    // reads "1430.045".
    EXPECT_TRUE(
        std::regex_match(TimeStampText(), std::regex(R"(([01]\d|2[0-3])[0-5]\d\.0[0-5]\d)")))
        << TimeStampText();
}

// The safety copy goes to <dir>\<DDMM><HHMM.sss>\<name> beside the file.
class SafetyCopyTest : public testing::CoreTest {
protected:
    // Must stay declared before dir_: members are initialised in order of declaration, and the
    // initialiser of dir_ calls drives_.
    testing::MappedDrives drives_;
    std::string dir_ = drives_.File("FIRMA/DATA.R07");

    void SetUp() override {
        // The base part runs first to set DataDirectory and the period 3/2007, whose year folder
        // is then created on the disk.
        testing::CoreTest::SetUp();
        std::filesystem::create_directories(dir_);
    }
    // The copies made so far: folder name -> bytes of the copied file.
    std::vector<std::pair<std::string, std::string>> Copies(const std::string& name) const {
        // Looks one level down and takes folders only, so the original file lying in dir_ is
        // passed over, while any stray folder would be listed too.
        std::vector<std::pair<std::string, std::string>> copies;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            if (entry.is_directory())
                copies.emplace_back(entry.path().filename().string(),
                                    testing::ReadFileBytes(entry.path().string() + "/" + name));
        return copies;
    }
};

TEST_F(SafetyCopyTest, CopiesTheFileIntoAFolderNamedAfterTheMoment) {
    // Written under the host path, while the call below uses the program's spelling
    // "F:\FIRMA\DATA.R07\KVD011.M03"; the mapped drive makes them one file.
    testing::WriteFileBytes(dir_ + "/KVD011.M03", "month data");
    MessageBoxScript boxes;
    EXPECT_TRUE(SaveTimestampedCopy(DocumentFileName("03", "07", "1")));
    auto copies = Copies("KVD011.M03");
    // ASSERT stops the test here, because copies[0] below must not be read from an empty list.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0].first, std::regex(R"(\d{4}\d{4}\.\d{3})")))
        << copies[0].first;
    EXPECT_EQ(copies[0].first.substr(0, 4), DayMonthText());
    EXPECT_EQ(copies[0].second, "month data");
    EXPECT_TRUE(boxes.Boxes().empty());
    // The original has to stay in place: it is copied, not moved.
    EXPECT_EQ(testing::ReadFileBytes(dir_ + "/KVD011.M03"), "month data");
}

TEST_F(SafetyCopyTest, NothingToCopyForAnEmptyOrMissingFile) {
    testing::WriteFileBytes(dir_ + "/KVF011.M03", "");
    MessageBoxScript boxes;
    // KVF011 exists with size 0 and KVF019 was not created, so the two calls take the two early
    // exits.
    EXPECT_TRUE(SaveTimestampedCopy(YearDataDir("07") + "KVF011.M03"));
    EXPECT_TRUE(SaveTimestampedCopy(YearDataDir("07") + "KVF019.M03"));
    // Since Copies lists folders, this also shows that no empty stamp folder was left behind.
    EXPECT_TRUE(Copies("KVF011.M03").empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(SafetyCopyTest, AFailedCopyAsksBeforeTheRewrite) {
    // A folder in the file's place cannot be copied as a file.
    std::filesystem::create_directories(dir_ + "/KVD011.M04/inner");
    // The question expected below shows that a folder under this name gets past both early exits.
    std::string name = DocumentFileName("04", "07", "1");
    {
        MessageBoxScript boxes;
        // The answer is given in advance because the question is asked inside the call.
        boxes.Answer(kResultNo);
        EXPECT_FALSE(SaveTimestampedCopy(name));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // Only the file name is looked for, so the rest of the wording may change.
        EXPECT_NE(boxes.Boxes()[0].text.find("KVD011.M04"), std::string::npos)
            << boxes.Boxes()[0].text;
    }
    {
        // A new script in its own block, so the box count starts again from none.
        MessageBoxScript boxes;
        boxes.Answer(kResultYes);
        EXPECT_TRUE(SaveTimestampedCopy(name));
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
}

}  // namespace
}  // namespace kavlen
