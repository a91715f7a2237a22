#include "stock/documents/month_document_file.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "platform/file_handle.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// Another station with the month's document file open.
KAVLEN_TEST_CHILD(MonthFileStation) {
    FileMode = kOpenReadWrite | kShareDenyNone;  // as every station opens it
    FileVar file;
    AssignFile(file, args.at(0));
    if (ResetFile(file, sizeof(DocumentRecord)) != 0) return 2;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

class MonthFileTest : public testing::DocumentTest {};

TEST_F(MonthFileTest, RecreatingAFileAnotherStationHoldsIsRefused) {
    testing::WriteDocumentRecords({testing::Movement(1, 1)});
    OpenDocumentFile(WorkingPeriod.MonthText);  // the month in use: its index exists
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    testing::ChildProcess other("MonthFileStation", {name});
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    RecreateCurrentMonthFile();
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, "Soubor sdílen, nelze zrušit"_win.str());
    std::ifstream in(testing::DocumentHost(), std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<std::size_t>(in.tellg()), sizeof(DocumentRecord)) << "the file is kept";
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
}

TEST_F(MonthFileTest, RecreatingEmptiesTheFileAndDropsItsIndex) {
    testing::WriteDocumentRecords({testing::Movement(1, 1)});
    OpenDocumentFile(WorkingPeriod.MonthText);
    ASSERT_TRUE(std::filesystem::exists(testing::IndexHost()));
    MessageBoxScript script;
    script.Answer(kResultYes);
    RecreateCurrentMonthFile();
    std::ifstream in(testing::DocumentHost(), std::ios::binary | std::ios::ate);
    EXPECT_EQ(in.tellg(), 0);
    ASSERT_NE(DocumentFile, nullptr);
    EXPECT_EQ(DocumentFile->DocumentCount(), 0);
}

// A station starting the month finds its file missing and is held before
// it makes it until told "go".
KAVLEN_TEST_CHILD(NewMonthStation) {
    testing::SetUpStation();
    FileMode = kOpenReadWrite | kShareDenyNone;  // as every station opens it
    BeforeFileMadeForTest = [](const std::string&) {
        testing::TellParent("holding");
        testing::WaitForParent();
    };
    ClearMonthDocumentFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2, false);
    return 0;
}

// Another station starts the month meanwhile and writes a document: the
// station held keeps it, without a word.
TEST_F(MonthFileTest, AMonthFileTwoStationsStartAtOnceKeepsTheDocumentsOfEither) {
    std::filesystem::remove(testing::DocumentHost());
    testing::ChildProcess station("NewMonthStation");
    ASSERT_EQ(station.ReadLine(), "holding");
    testing::WriteDocumentRecords({testing::Movement(1, 1)});
    station.WriteLine("go");
    EXPECT_EQ(station.Wait(), 0);
    EXPECT_EQ(std::filesystem::file_size(testing::DocumentHost()), sizeof(DocumentRecord));
}

TEST_F(MonthFileTest, ExclusiveOpeningIsRefusedWhileAnotherStationHasTheMonth) {
    const std::string name =
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
    testing::ChildProcess other("MonthFileStation", {name});
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    EXPECT_FALSE(OpenMonthDocumentsExclusive(WorkingPeriod.MonthText));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str());
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_TRUE(OpenMonthDocumentsExclusive(WorkingPeriod.MonthText));
}

// A transfer's receiving record follows its issue in the file without being
// on the document's chain: the pre-assignment takes it all the same. Both
// warehouses are kept out of accounting, so an assignment clears the
// accounts the records were written with.
TEST_F(MonthFileTest, APreassignedTransferGetsBothItsRecordsAssigned) {
    {
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        for (const char* code : {"01/001", "01/002"}) {
            WarehouseFileRecord w{};
            w.code.Assign(code, true);
            w.name.Assign("Sklad", true);
            w.notPosted = 1;
            out.write(reinterpret_cast<const char*>(&w), sizeof w);
        }
    }
    FreeWarehouseList();
    CreateWarehouseList();
    DocumentRecord issue = testing::Movement(1, 1, 80, 1001);
    DocumentRecord receipt = testing::Movement(1, 2, 40, 1002);
    for (DocumentRecord* r : {&issue, &receipt})
        r->accountMd1 = r->accountDal1 = r->accountMd2 = r->accountDal2 = 999;
    testing::WriteDocumentRecords({issue, receipt});
    MessageBoxScript script;
    PreassignDocumentAccounts();
    EXPECT_TRUE(script.Boxes().empty());
    std::ifstream in(testing::DocumentHost(), std::ios::binary);
    for (int i = 0; i < 2; ++i) {
        DocumentRecord r{};
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(&r), sizeof r));
        EXPECT_EQ(std::int32_t{r.accountMd1}, 0) << "record " << i;
        EXPECT_EQ(std::int32_t{r.accountDal2}, 0) << "record " << i;
    }
    FreeWarehouseList();
}

}  // namespace
}  // namespace kavlen
