// The month's hand-over (RunKofHandOver, as 158 and the stock transfer call
// it) over the stations of a firm, on the real installers: a satellite's
// invoices handed over with this station's, and a station that dies inside
// the hand-over, killed at every write of a direct hand-over of three
// invoices, then the next run. The tables must read after each stop, and the
// next run hands over the rest once: no second KOF record, no second
// posting, and the duplicate box only for the invoice caught between its KOF
// record and its mark.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/transfer_targets.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/sales_test_support.h"
#include "shell/shell_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/sales/invoices/invoice_month_work.h"

namespace kavlen {
namespace {

using namespace accounting_test;
namespace fs = std::filesystem;

// One direct hand-over of the month; the boxes it showed.
std::vector<std::string> HandOverMonth() {
    MessageBoxScript script;
    OpenDocumentFile("03");
    bool written = false;
    RunKofHandOver("", 0, "", true, false, 0, "03", written);
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    std::vector<std::string> boxes;
    for (const auto& box : script.Boxes()) boxes.push_back(box.text);
    return boxes;
}

// The station: the hand-over with the fault armed at write `nth` ("count":
// none); it tells how many writes it made when it gets to the end.
KAVLEN_TEST_CHILD(HandOverStopped) {
    testing::InstallHooksForTestFirm();
    testing::SetUpInvoiceStation();
    UseAccountingDirectories();
    testing::UseMovementTypes({{5, 4}});
    testing::ArmWriteFault(args.at(0), args.at(1));
    HandOverMonth();
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// The invoice window's cash transfer (176) of the month, the question
// answered Yes for each of the two invoices, with the fault armed at write `nth`.
std::vector<std::string> TransferCashMonth() {
    MessageBoxScript script;
    script.Answer(kResultYes).Answer(kResultYes);
    OpenDocumentFile("03");
    CreateInvoiceList("03");
    TransferCashInvoices();
    FreeCurrentInvoiceList();
    CloseMonthDocumentFile();
    std::vector<std::string> boxes;
    for (const auto& box : script.Boxes()) boxes.push_back(box.text);
    return boxes;
}

void UseCashStation() {
    BusinessConfig.par52Method = 1;
    BusinessConfig.par52Range = 1;
    FreeCashDesks();
    LoadCashDesks();
}

KAVLEN_TEST_CHILD(CashTransferStopped) {
    testing::InstallHooksForTestFirm();
    testing::SetUpInvoiceStation();
    UseAccountingDirectories();
    testing::UseMovementTypes({{5, 4}});
    UseCashStation();
    testing::ArmWriteFault(args.at(0), args.at(1));
    TransferCashMonth();
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// A station of the letter given writing its month as a batch into the
// transfer folder, when the parent says so; "ok" when the run succeeded.
KAVLEN_TEST_CHILD(BatchStation) {
    testing::InstallHooksForTestFirm();
    testing::SetUpInvoiceStation();
    UserLetter = args.at(0);
    PeriodSettings.storedUserLetter = UserLetter;
    UseAccountingDirectories();
    testing::UseMovementTypes({{5, 4}});
    GlobalSettings.postSatelliteInvoices = false;
    testing::TellParent("ready");
    testing::WaitForParent();
    MessageBoxScript script;
    OpenDocumentFile("03");
    bool written = false;
    const bool ok = RunKofHandOver(args.at(1), kTargetFolder, "", true, false, 0, "03", written);
    CloseMonthDocumentFile();
    FreeCurrentInvoiceList();
    testing::TellParent(ok ? "ok" : "failed");
    return 0;
}

// This station "A" of a firm with the accounting system's tables.
class KofStationsTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        savedShowDuplicates_ =
            InvoiceListCalls.showDuplicateInvoices;  // the invoice station clears it
        InvoiceTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::UseMovementTypes({{5, 4}});
        WriteAccountingTables();
    }
    void TearDown() override {
        if (!snapshot_.empty()) fs::remove_all(snapshot_);
        InvoiceTest::TearDown();
        InvoiceListCalls.showDuplicateInvoices = savedShowDuplicates_;
    }
    // The data directory as it stands, put back before each stopped run.
    void Snapshot() {
        data_ = HostPath(DataDirectory);
        snapshot_ = data_ + ".before";
        fs::copy(data_, snapshot_, fs::copy_options::recursive);
    }
    void Restore() const {
        fs::remove_all(data_);
        fs::copy(snapshot_, data_, fs::copy_options::recursive);
    }
    std::string data_, snapshot_;
    decltype(InvoiceListCalls.showDuplicateInvoices) savedShowDuplicates_;
};

class KofHandOverCrashTest : public KofStationsTest {
protected:
    void SetUp() override {
        KofStationsTest::SetUp();
        OpenDocumentFile("03");
        CreateInvoiceList("03");
        for (int k = 0; k < 3; ++k)
            invoices_.push_back(InvoiceOverNewDocument(101 + k, {{50.0 + k, 2}}));
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        Snapshot();
    }
    // What the month holds: KOF records and postings per invoice text, the marks.
    struct State {
        std::map<std::string, int> kof, postings;
        std::set<std::string> marked;
    };
    State Read() const {
        State s;
        for (const auto& row :
             ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns()))
            ++s.kof[Trim(row.at("FAKT"))];
        const std::string ucspo = FinancialDir() + AccountingLinkFileName();
        if (FileFound(ucspo))
            for (const auto& row : ReadTable(ucspo, ProductFolder + "UCSPO", UcspoColumns()))
                ++s.postings[Trim(row.at("CD"))];
        CreateInvoiceList("03");
        for (std::int32_t n : invoices_) {
            InvoiceHeaderRecord h{};
            h.number = n;
            InvoiceList->ReadByNumber(h);
            if (h.flags & kInvPosted) s.marked.insert(Text(n));
        }
        FreeCurrentInvoiceList();
        return s;
    }
    static std::string Text(std::int32_t n) { return Trim(FullInvoiceNumberText(n)); }

    std::vector<std::int32_t> invoices_;
};

// The month of a satellite station (letter "B") beside this station's own.
class KofSatelliteTest : public KofStationsTest {
protected:
    void TearDown() override {
        GlobalSettings.postSatelliteInvoices = true;
        KofStationsTest::TearDown();
    }
    static std::int32_t OwnInvoice() {
        OpenDocumentFile("03");
        CreateInvoiceList("03");
        const std::int32_t number = InvoiceOverNewDocument(101, {{100.0}});
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return number;
    }
    static std::int32_t SatelliteInvoice() {
        UserLetter = "B";
        CreateDocumentFile();
        EnsureInvoiceMonthFile("03", WorkingPeriod.YearText2);
        OpenDocumentFile("03");
        CreateInvoiceList("03");
        // One handed over first: the numbers differ from this station's.
        InvoiceList->MarkNumberHandedOver(testing::NewInvoice());
        const std::int32_t number = InvoiceOverNewDocument(301, {{70.0}});
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        UserLetter = "A";
        return number;
    }
    static bool PostedAt(const char* letter, std::int32_t number) {
        UserLetter = letter;
        CreateInvoiceList("03");
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        FreeCurrentInvoiceList();
        UserLetter = "A";
        return (h.flags & kInvPosted) != 0;
    }
    // The month handed over without a single box.
    static void Run() {
        for (const std::string& box : HandOverMonth()) ADD_FAILURE() << box;
    }
};

TEST_F(KofSatelliteTest, TheSatellitesInvoicesAreHandedOverUnlessSwitchedOff) {
    MessageBoxScript script;
    const std::int32_t own = OwnInvoice();
    const std::int32_t satellite = SatelliteInvoice();
    GlobalSettings.postSatelliteInvoices = false;
    Run();
    EXPECT_EQ(ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns()).size(),
              1u);
    EXPECT_FALSE(PostedAt("B", satellite));
    GlobalSettings.postSatelliteInvoices = true;
    Run();
    const auto kof = ReadTable(FinancialDir() + "KOF.RDA", ProductFolder + "KOF", KofColumns());
    ASSERT_EQ(kof.size(), 2u);
    EXPECT_EQ(Trim(kof[1].at("FAKT")), Trim(FullInvoiceNumberText(satellite)));
    EXPECT_TRUE(PostedAt("A", own));
    EXPECT_TRUE(PostedAt("B", satellite));
    EXPECT_EQ(UserLetter, "A");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(KofSatelliteTest, TwoStationsWritingBatchesAtOnceGiveTwoWholeArchives) {
    const std::int32_t own = OwnInvoice();
    const std::int32_t satellite = SatelliteInvoice();
    const std::string medium = DataDirectory + "\\MEDIUM";
    fs::create_directories(HostPath(medium));
    {
        testing::ChildProcess a("BatchStation", {"A", medium});
        testing::ChildProcess b("BatchStation", {"B", medium});
        ASSERT_EQ(a.ReadLine(), "ready");
        ASSERT_EQ(b.ReadLine(), "ready");
        a.WriteLine("go");
        b.WriteLine("go");
        EXPECT_EQ(a.ReadLine(), "ok");
        EXPECT_EQ(b.ReadLine(), "ok");
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    const DateParts d = DecodeDateNum(TodayNum());
    char today[8];
    std::snprintf(today, sizeof today, "%02d%02d%02d", d.day % 100, d.month % 100, d.year % 100);
    std::set<std::string> handedOver;
    for (const char* suffix : {".001", ".002"}) {
        const std::string archive = DataDirectory + "\\EX" + today + suffix;
        std::vector<ZipEntryInfo> entries;
        ASSERT_TRUE(ReadZipDirectory(archive, &entries)) << archive;
        std::set<std::string> names;
        for (const ZipEntryInfo& e : entries) names.insert(e.name);
        EXPECT_EQ(names, (std::set<std::string>{"KOF.RDA", "NAZVY11.RDA", "UCSPO.RDA"})) << archive;
        const std::string folder = DataDirectory + "\\OUT" + suffix;
        fs::create_directories(HostPath(folder));
        ASSERT_EQ(ZipExtractFiles(archive, folder, "KOF.RDA", 0), 0) << archive;
        const auto kof = ReadTable(folder + "\\KOF.RDA", ProductFolder + "KOF", KofColumns());
        ASSERT_EQ(kof.size(), 1u) << archive << ": one station's invoice, whole";
        handedOver.insert(Trim(kof[0].at("FAKT")));
    }
    EXPECT_EQ(handedOver, (std::set<std::string>{Trim(FullInvoiceNumberText(own)),
                                                 Trim(FullInvoiceNumberText(satellite))}));
    EXPECT_TRUE(PostedAt("A", own));
    EXPECT_TRUE(PostedAt("B", satellite));
}

TEST_F(KofHandOverCrashTest, AStationKilledAtAnyWriteLeavesTheRestForTheNextRunOnce) {
    std::int64_t writes = 0;
    {
        testing::ChildProcess counting("HandOverStopped", {"count", "0"});
        writes = std::stoll(counting.ReadLine());
        ASSERT_EQ(counting.Wait(), 0);
    }
    const State whole = Read();
    ASSERT_EQ(whole.kof.size(), 3u);
    ASSERT_EQ(whole.marked.size(), 3u);
    ASSERT_GT(writes, 3);
    for (std::int64_t n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        Restore();
        {
            testing::ChildProcess station("HandOverStopped", {"kill", std::to_string(n)});
            EXPECT_EQ(station.Wait(), 128 + 9);
        }
        const State stopped = Read();  // the tables read after the stop
        std::set<std::string> caught;
        for (const auto& [text, count] : stopped.kof)
            if (!stopped.marked.count(text)) caught.insert(text);
        EXPECT_LE(caught.size(), 1u);

        // A table the killed station left without its end record is completed
        // only with a warning; the other boxes name the invoices caught.
        std::vector<std::string> boxes;
        for (const std::string& box : HandOverMonth())
            if (box.find("chybí koncová věta na pozici"_win.str()) == std::string::npos)
                boxes.push_back(box);
        State after = Read();
        EXPECT_EQ(after.kof.size(), 3u);
        for (std::int32_t number : invoices_) {
            const std::string text = Text(number);
            EXPECT_EQ(after.kof[text], 1) << text;
            if (caught.count(text)) {
                EXPECT_FALSE(after.marked.count(text)) << text << " stays for the link test";
                EXPECT_LE(after.postings[text], whole.postings.at(text)) << text;
            } else {
                EXPECT_TRUE(after.marked.count(text)) << text;
                EXPECT_EQ(after.postings[text], whole.postings.at(text)) << text;
            }
        }
        ASSERT_EQ(boxes.size(), caught.size());
        for (const std::string& box : boxes)
            EXPECT_NE(box.find("již v KOF existuje"_win.str()), std::string::npos) << box;
        if (HasFailure()) break;
    }
    Restore();
}

// Two cash invoices of 80.00 at desk 1 and the cash book with its balance
// table: the transfer writes the second document through the tables it holds
// open since the first.
class CashDocumentCrashTest : public KofStationsTest {
protected:
    void SetUp() override {
        KofStationsTest::SetUp();
        WriteCashDesks();
        UseCashStation();
        OpenDocumentFile("03");
        CreateInvoiceList("03");
        invoices_ = {InvoiceOverNewDocument(101, {{40.0, 2}}, 1),
                     InvoiceOverNewDocument(102, {{40.0, 2}}, 1)};
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        Snapshot();
    }
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        KofStationsTest::TearDown();
    }
    std::int32_t Mark(std::int32_t invoice) const {
        OpenDocumentFile("03");
        CreateInvoiceList("03");
        InvoiceHeaderRecord h{};
        h.number = invoice;
        InvoiceList->ReadByNumber(h);
        OpenInvoiceItems(h);
        const std::int32_t mark = CashBookMark(*CurrentItems);
        CloseInvoiceItems();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return mark;
    }
    // The invoices' cash-document numbers.
    std::set<std::int32_t> Marks() const {
        std::set<std::int32_t> marks;
        for (std::int32_t invoice : invoices_) marks.insert(Mark(invoice));
        return marks;
    }
    std::vector<std::int32_t> invoices_;
};

TEST_F(CashDocumentCrashTest,
       AStationKilledAtAnyWriteOfItsCashDocumentsLeavesOneDocumentEachAndTheirBalance) {
    std::int64_t writes = 0;
    {
        testing::ChildProcess counting("CashTransferStopped", {"count", "0"});
        writes = std::stoll(counting.ReadLine());
        ASSERT_EQ(counting.Wait(), 0);
    }
    ASSERT_EQ(Marks(), (std::set<std::int32_t>{1, 2}));
    ASSERT_GT(writes, 2);
    for (std::int64_t n = 1; n <= writes; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        Restore();
        {
            testing::ChildProcess station("CashTransferStopped", {"kill", std::to_string(n)});
            EXPECT_EQ(station.Wait(), 128 + 9);
        }
        // The tables read after the stop; the next run completes the rest.
        ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
        ReadTable(FinancialDir() + "POKC.RDA", ProductFolder + "POK", PokColumns());
        TransferCashMonth();
        const auto pok = ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns());
        ASSERT_EQ(pok.size(), 2u) << "one cash document each";
        const auto pokc =
            ReadTable(FinancialDir() + "POKC.RDA", ProductFolder + "POK", PokColumns());
        ASSERT_EQ(pokc.size(), 1u);
        EXPECT_EQ(Trim(pokc[0].at("VAL")), "160.00") << "the balance raised once each";
        EXPECT_EQ(Marks(), (std::set<std::int32_t>{std::stoi(Trim(pok[0].at("CD"))),
                                                   std::stoi(Trim(pok[1].at("CD")))}))
            << "each invoice carries its number";
        if (HasFailure()) break;
    }
    Restore();
}

}  // namespace
}  // namespace kavlen
