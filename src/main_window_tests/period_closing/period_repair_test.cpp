// The period maintenance commands as a user reaches them through the real
// main window: the difference write-off (176), the data repair (175), the
// payments taken over from the accounting system (477), the transfer
// revaluation (441) and the repair of transfer directions (OpravaDP80).
// Files are read back by their byte layout alone (read_period_records.py).

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "period/closing/passing_card_file.h"
#include "period/repair/kof_payments.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;

// The name is built anew from the working period and user letter at each call, so a test that
// changes the period must do so before it asks for the name.
std::string MonthDocuments() {
    return DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter);
}

// A file that cannot be opened reads as an empty string. Callers compare two such readings, so any
// changed byte shows, whatever field it belongs to.
std::string Bytes(const std::string& programPath) {
    std::ifstream in(HostPath(programPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The reader's lines for a file.
std::vector<std::string> Read(const char* kind, const std::string& programPath) {
    int code = 0;
    const std::string out = testing::ProgramOutput(
        {"python3", KAVLEN_TEST_DATA_DIR "/read_period_records.py", kind, HostPath(programPath)},
        &code);
    // A failing reader is reported with its output, but the test goes on because a function
    // returning a value cannot use ASSERT. Callers therefore check the number of lines before
    // indexing them.
    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The field at `index` of a reader's line.
std::string Field(const std::string& line, int index) {
    // Fields are separated by blanks and counted from 0. An index past the end returns the last
    // field, since a failed extraction leaves the string as it was.
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i <= index; ++i) in >> field;
    return field;
}

// The default warehouse is evaluated at each call, so it follows CurrentWarehouse as the program
// sets it.
double CardValue(const std::string& item, const std::string& warehouse = CurrentWarehouse) {
    return testing::StoredCardValue(warehouse, item);
}

class PeriodRepairEntriesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(warehouses_);
    }
    // Read by SetUp when the firm is written. A derived fixture must change it in its constructor,
    // which runs before SetUp; later would have no effect on the files.
    int warehouses_ = 1;
    // The main window started on the firm, with the month's empty documents.
    static void StartFirm(THlavni& window) {
        Start(window);
        // No archive offered when a run closes documents whose file stamp
        // moved (program option 1): the stamp has whole seconds, so whether
        // a run crosses one would decide what the test sees.
        ProgramOptionsLow &= ~1;
        // The working period is filled by the start of the program, so the year's directory can be
        // named and made at this point, ahead of the document file.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        // The commands under test open the month's documents themselves, so the file is left
        // closed here.
        CloseMonthDocumentFile();
    }
    // The command refused while another station has the file open; the
    // file stays as it was.
    static void ExpectRefusedWhileHeld(const std::string& held,
                                       const std::function<void()>& command,
                                       const std::string& text,
                                       const std::vector<std::string>& unchanged) {
        // The contents are read before the other process exists, so that neither its opening of
        // the file nor the refused command can have touched them.
        std::vector<std::string> before;
        for (const std::string& f : unchanged) before.push_back(Bytes(f));
        testing::ChildProcess other("RepairFileHolder", {held});
        // Waiting for this line makes sure the file is really held before the command runs. A
        // child that could not open the file ends without sending it, and the check stops here.
        ASSERT_EQ(other.ReadLine(), "open");
        MessageBoxScript script;
        command();
        // The first box is indexed next, so an empty list must end the helper. A failed ASSERT
        // leaves this helper alone; the calling test continues.
        ASSERT_FALSE(script.Boxes().empty());
        EXPECT_EQ(script.Boxes()[0].text, text);
        for (std::size_t i = 0; i < unchanged.size(); ++i)
            EXPECT_EQ(Bytes(unchanged[i]), before[i]) << unchanged[i];
        // Any line releases the child from its wait; it then ends with code 0 and its hold on the
        // file goes with the process.
        other.WriteLine("quit");
        EXPECT_EQ(other.Wait(), 0);
    }
};

// --- 175

TEST_F(PeriodRepairEntriesTest, DataRepairChainsEachDocumentInFileOrder) {
    THlavni window;
    StartFirm(window);
    using testing::Movement;
    // Records 0 and 2 belong to one document and record 1 to another lying between them, so a
    // correct chain has to skip a record. Record 3 is a type 80 issue with no receipt to match.
    testing::WriteDocumentRecords(
        {Movement(1, 5), Movement(2, 9), Movement(1, 5), Movement(1, 5, 80)});
    OpenDocumentFile(WorkingPeriod.MonthText);
    CloseMonthDocumentFile();
    // Opening and closing the documents has left an index. Without this check the later
    // expectation that the repair removes it could pass for want of any index at all.
    ASSERT_TRUE(std::filesystem::exists(testing::IndexHost()));
    MessageBoxScript script;
    window.Dispatch(175);
    EXPECT_TRUE(script.Boxes().empty());
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 4u);
    const std::vector<std::pair<std::string, std::string>> chained = {
        {"1", "2"}, {"1", "-1"}, {"2", "-1"}};
    for (std::size_t i = 0; i < chained.size(); ++i) {
        EXPECT_EQ(Field(r[i], 1), chained[i].first) << r[i];
        EXPECT_EQ(Field(r[i], 9), chained[i].second) << r[i];
    }
    // 32769 is 0x8000 + 1: the cancelled bit set on top of the record's ordinary flag 1.
    EXPECT_EQ(Field(r[3], 0), "32769") << "the issue without its receipt is cancelled";
    EXPECT_FALSE(std::filesystem::exists(testing::IndexHost()));

    ExpectRefusedWhileHeld(MonthDocuments(), [&] { window.Dispatch(175); },
                           "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str(),
                           {MonthDocuments()});
}

// --- 176

TEST_F(PeriodRepairEntriesTest, DifferenceWriteOffWritesOneValueLinePerDifferingCard) {
    THlavni window;
    StartFirm(window);
    // The lines written by the command carry type 91. It is stored in the list of types and then
    // loaded, so that the running program knows it.
    WriteMovementType(91, "Likvidace diference", 0);
    LoadMovementTypes();
    // Three cases: no quantity but a value of 12.50, which is a difference; 0.004, which is less
    // than half a hundredth; and 2 pieces worth 10, a proper balance. One line is expected, for
    // card 100.
    testing::PutBalance("100", 0, 12.50);
    testing::PutBalance("200", 0, 0.004);
    testing::PutBalance("300", 2, 10, 5);
    MessageBoxScript script;
    window.Dispatch(176);  // the firm has no material groups: the accounts say so
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 1u);
    std::istringstream line(r[0]);
    int flags, ordinal, warehouse, number, type, dayMonth;
    double quantity, amount;
    line >> flags >> ordinal >> warehouse >> number >> type >> dayMonth >> quantity >> amount;
    EXPECT_EQ(ordinal, 1);
    EXPECT_EQ(warehouse, 1001);
    EXPECT_EQ(type, 91);
    // Day and month are packed as day * 100 + month, so 3003 is day 30 of month 3.
    EXPECT_EQ(dayMonth, 3003);
    // The line carries value without quantity: 12.50 leaves the card and its count of pieces is
    // not moved.
    EXPECT_EQ(quantity, 0);
    EXPECT_DOUBLE_EQ(amount, 12.50);
    EXPECT_DOUBLE_EQ(CardValue("100"), 0);
    // The tiny remainder stays on the card; it is neither written off nor rounded away.
    EXPECT_NEAR(CardValue("200"), 0.004, 1e-9);
    EXPECT_DOUBLE_EQ(CardValue("300"), 10);

    // The card file is compared too, because a refused run that had already cleared a card's value
    // would lose it without a document line.
    ExpectRefusedWhileHeld(
        MonthDocuments(), [&] { window.Dispatch(176); },
        "Nelze provést\rdoklady sdíleny jinou stanicí"_win.str(),
        {MonthDocuments(),
         StockCardFileName(CurrentWarehouse, WorkingPeriod.MonthText, WorkingPeriod.YearText2)});
}

TEST_F(PeriodRepairEntriesTest, DifferenceWriteOffInFebruaryIsDatedTheMonthsLastDay) {
    // The period has to be written before the window starts, since the start reads it and the file
    // names follow from it.
    testing::WritePeriod(2, 24);
    THlavni window;
    StartFirm(window);
    WriteMovementType(91, "Likvidace diference", 0);
    LoadMovementTypes();
    testing::PutBalance("100", 0, 3);
    window.Dispatch(176);
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 1u);
    std::istringstream in(r[0]);
    int flags, ordinal, warehouse, number, type, dayMonth;
    in >> flags >> ordinal >> warehouse >> number >> type >> dayMonth;
    // 2024 is a leap year, so the last day is 29 and the packed date is 29 * 100 + 2 = 2902.
    EXPECT_EQ(dayMonth, 2902);
}

// The month's card file of the current warehouse made in one pass: cards
// "1000", "1001", ... without quantity, each holding `value`.
void WriteValueOnlyCards(int count, double value) {
    // The cards go straight into the month's card file, without a posting for each. Items are
    // numbered from 1000, so up to 9000 cards keep four-digit keys whose text order equals their
    // number order.
    std::vector<StockCardRecord> cards;
    for (int n = 0; n < count; ++n) {
        StockCardRecord c{};
        c.item = TextToItemKey(std::to_string(1000 + n), ItemKeyType());
        c.flags = 1;
        c.name.Assign("Zbozi " + std::to_string(n));
        // The same value is set as balance and as the year's opening, so the two agree although
        // the card has no movement lines.
        c.balanceValue = value;
        c.yearOpeningValue = value;
        // -1 means no linked line. It must be set explicitly because the braces above leave zeros
        // in the record.
        for (int m = 0; m < 12; ++m) c.monthLinks[m] = -1;
        c.tail = -1;
        cards.push_back(c);
    }
    // The file is written in key order, so the cards are sorted by the program's own key
    // comparison before being appended.
    SortCardsByKey(cards, ItemKeyType());
    TPassingCardFile file;
    ASSERT_TRUE(file.Begin(CurrentWarehouse, WorkingPeriod.Month, WorkingPeriod.Year2));
    for (const StockCardRecord& c : cards) file.Append(c);
    // The appended cards are taken over at Commit; a failure here ends the helper but not the test
    // that called it.
    ASSERT_TRUE(file.Commit());
}

// Lines of the month's documents by document number.
std::map<int, int> LinesPerDocument() {
    // Every record is counted, cancelled ones included. The map is ordered by document number, so
    // its last entry is the document with the highest number.
    std::map<int, int> lines;
    for (const std::string& r : Read("documents", MonthDocuments()))
        ++lines[std::stoi(Field(r, 3))];
    return lines;
}

// 300 differing cards: one document of 255 lines and the message to run
// again; the second run writes off the other 45 into a new document.
TEST_F(PeriodRepairEntriesTest, DifferenceWriteOffStopsAFullDocumentAndASecondRunTakesTheRest) {
    THlavni window;
    StartFirm(window);
    WriteMovementType(91, "Likvidace diference", 0);
    LoadMovementTypes();
    WriteValueOnlyCards(300, 1.25);
    {
        MessageBoxScript script;
        window.Dispatch(176);
        // Other boxes may appear in the same run, such as the one about the accounts, so the
        // message is looked for anywhere in the list and not at a fixed place.
        EXPECT_TRUE(std::any_of(script.Boxes().begin(), script.Boxes().end(), [](const auto& box) {
            return box.text ==
                   PrepareBoxText("Doklad již naplněn, po ukončení spusťte ještě jednou"_kam);
        }));
    }
    std::map<int, int> lines = LinesPerDocument();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.begin()->second, 255);
    // Card 1254 is the 255th, counting from 1000, and fills the document. Card 1255 is the first
    // one left over and keeps its value until the next run.
    EXPECT_DOUBLE_EQ(CardValue("1254"), 0);
    EXPECT_DOUBLE_EQ(CardValue("1255"), 1.25);
    {
        MessageBoxScript script;
        window.Dispatch(176);
    }
    lines = LinesPerDocument();
    ASSERT_EQ(lines.size(), 2u);
    // The new document has the higher number, hence the last entry: 300 - 255 = 45 lines, for
    // cards 1255 to 1299.
    EXPECT_EQ(lines.rbegin()->second, 45);
    EXPECT_DOUBLE_EQ(CardValue("1299"), 0);
}

// Another station with the file open.
KAVLEN_TEST_CHILD(RepairFileHolder) {
    FileVar file;
    AssignFile(file, args.at(0));
    // On failure the child ends with code 2 and sends nothing, which the parent notices when it
    // reads a line other than "open".
    if (ResetFile(file, 1) != 0) return 2;
    testing::TellParent("open");
    // The file variable stays open for as long as this wait lasts; that is the whole purpose of
    // the process.
    testing::WaitForParent();
    return 0;
}

// Another station writes off the differences through its own main window,
// its n-th write failing (0: none). A failed write ends the program there.
KAVLEN_TEST_CHILD(WriteOffDifferencesFailingAt) {
    testing::PrepareSecondStation();
    MessageBoxScript script;
    script.Answer(kResultYes);  // the parent's run started the program here before: started again
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    ProgramOptionsLow &= ~1;
    // The fault is set after the program has started, so the n-th write is counted within command
    // 176 and the writes of the start-up do not shift it.
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kFail);
    window.Dispatch(176);
    // This is reached when the command has run to its end. The count tells the parent how many
    // different writes there are to fail.
    testing::TellParent(std::to_string(WritesCounted()));
    testing::ResetAfterMainWindow();
    return 0;
}

// Each write of another station's 176 fails in turn: once a second run has
// completed what the station left, every difference is written off exactly
// once (no value lost, none twice) and the cards end as after an
// uninterrupted run.
TEST_F(PeriodRepairEntriesTest, AFailedWriteOfTheWriteOffLosesNoValueAndWritesNoneOffTwice) {
    {
        THlavni window;
        StartFirm(window);
        WriteMovementType(91, "Likvidace diference", 0);
        LoadMovementTypes();
        testing::PutBalance("100", 0, 12.50);
        testing::PutBalance("200", 0, 7.25);
        testing::PutBalance("300", 2, 10, 5);
    }
    testing::ResetAfterMainWindow();
    // The saved state is that of the prepared firm before any write-off, taken after the window is
    // gone. Every round of the test starts from it.
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());
    // A multiset keeps equal amounts apart, so a difference written off twice shows as an extra
    // entry. Cancelled lines (flag 0x8000) do not count as written off.
    const auto writtenOff = [] {
        std::multiset<std::string> amounts;
        for (const std::string& line : Read("documents", MonthDocuments()))
            if (Field(line, 4) == "91" && (std::stoul(Field(line, 0)) & 0x8000) == 0)
                amounts.insert(Field(line, 7));
        return amounts;
    };
    const auto run = [](std::int64_t n) {
        testing::ChildProcess station("WriteOffDifferencesFailingAt", {std::to_string(n)});
        // The count is read from the undisturbed run alone. A station whose write fails ends
        // before it sends one, and its exit code is not judged.
        const std::string said = n == 0 ? station.ReadLine() : std::string();
        const int code = station.Wait();
        if (n == 0) EXPECT_EQ(code, 0);
        return said;
    };
    const std::multiset<std::string> whole{"12.50", "7.25"};
    const auto expectWhole = [&](std::int64_t n) {
        EXPECT_EQ(writtenOff(), whole) << n;
        EXPECT_DOUBLE_EQ(CardValue("100"), 0) << n;
        EXPECT_DOUBLE_EQ(CardValue("200"), 0) << n;
        EXPECT_DOUBLE_EQ(CardValue("300"), 10) << n;
    };
    const std::int64_t writes = std::stoll(run(0));
    expectWhole(0);
    // With more than two writes there are points at which one part of the work is on disk and
    // another is not, which is what the rounds below are about.
    ASSERT_GT(writes, 2);
    // In round 3, for example, writes 1 and 2 reach the disk and the third fails. The undisturbed
    // run that follows has to complete what they left.
    for (std::int64_t n = 1; n <= writes; ++n) {
        saved.Restore();
        run(n);
        run(0);
        expectWhole(n);
    }
}

// --- 477

class KofPaymentsTest : public PeriodRepairEntriesTest {
protected:
    static void MakeInvoices(std::string_view month, const std::vector<std::int32_t>& numbers) {
        EnsureInvoiceMonthFile(month, WorkingPeriod.YearText2);
        CreateInvoiceList(month);
        for (std::int32_t n : numbers) {
            InvoiceHeaderRecord h{};
            h.number = n;
            h.partner = 1;
            // The number is reserved before the header is stored and unlocked after it, so no
            // invoice stays locked when the command runs.
            ASSERT_TRUE(InvoiceList->ReserveNumber(n, 1, month));
            InvoiceList->Store(h, true);
            InvoiceList->UnlockInvoice(n);
        }
        // The list is released so that another month can be prepared next and the command finds
        // the file free.
        FreeCurrentInvoiceList();
    }
    static std::string Fakt(std::int32_t n, std::string prefix) {
        // The year's prefix comes before the zero-filled number, and the whole is padded with
        // blanks on the left to the 10 characters of the FAKT column.
        return PadLeft(10, prefix + IntToStrZero(n, InvoiceNumberLength()));
    }
    static void WriteTable(const std::vector<std::vector<std::string>>& rows) {
        const std::string name = KofPaymentTableName();
        // The cut falls just after the last backslash. For a name without one, npos + 1 is 0, so
        // the directory is empty and the whole name remains.
        const std::size_t cut = name.find_last_of('\\') + 1;
        const std::string dir = name.substr(0, cut);
        // All three columns are text, the date and the amount too, which is what lets a row hold a
        // day that does not exist or letters in place of an amount.
        ASSERT_TRUE(codelist_test::WriteRdaTable(
            dir, dir, name.substr(cut),
            {{"FAKT", kRdaText, 10}, {"UHRA", kRdaText, 10}, {"KCS", kRdaText, 14}}, rows));
    }
};

TEST_F(KofPaymentsTest, PaymentsReplaceTheMonthsInvoiceDataAndBadRowsAreNamed) {
    THlavni window;
    StartFirm(window);
    MakeInvoices("02", {5});
    MakeInvoices(WorkingPeriod.MonthText, {11, 12, 13, 14});
    const std::string own = CurrentInvoiceNumberPrefix();
    // The foreign year must differ from the current prefix whatever that is, so 1998 takes over
    // should the current one be 1999.
    const std::string other = own == "1999" ? "1998" : "1999";
    WriteTable({{Fakt(11, own), "15.03.2026", "1210.50"},
                {Fakt(12, other), "15.03.2026", "99"},   // another year
                {Fakt(5, own), "15.03.2026", "50"},      // another month
                {Fakt(13, own), "31.02.2024", "10"},     // no such day
                {Fakt(14, own), "16.03.2026", "abc"}});  // no number
    const std::string february = Bytes(InvoiceFileName("02"));
    MessageBoxScript script;
    window.Dispatch(477);
    ASSERT_EQ(script.Boxes().size(), 1u);
    const std::string text = script.Boxes()[0].text;
    EXPECT_NE(text.find("Převzato úhrad: 1"_win.str()), std::string::npos) << text;
    // Rows are numbered from 1 in the message, so the impossible date is row 4 and the amount
    // "abc" row 5. The invoice number appears there without its padding.
    EXPECT_NE(text.find("4: " + StripChar('B', ' ', Fakt(13, own))), std::string::npos) << text;
    EXPECT_NE(text.find("5: " + StripChar('B', ' ', Fakt(14, own))), std::string::npos) << text;
    const std::string day = std::to_string(DateTextToNum("15.03.2026", 3));
    // Each line is invoice number, payment day and amount. Invoice 11 alone is paid; zeros for 12,
    // 13 and 14 show that their rows left no partial data such as a day without an amount.
    const std::vector<std::string> expected = {"11 " + day + " 1210.50", "12 0 0.00", "13 0 0.00",
                                               "14 0 0.00"};
    EXPECT_EQ(Read("payments", InvoiceFileName(WorkingPeriod.MonthText)), expected);
    EXPECT_EQ(Bytes(InvoiceFileName("02")), february);

    const std::string once = Bytes(InvoiceFileName(WorkingPeriod.MonthText));
    window.Dispatch(477);
    // If the second run added to the first, invoice 11 would stand at 2421.00 and the bytes would
    // differ.
    EXPECT_EQ(Bytes(InvoiceFileName(WorkingPeriod.MonthText)), once) << "replaced, not added";

    ExpectRefusedWhileHeld(InvoiceFileName(WorkingPeriod.MonthText), [&] { window.Dispatch(477); },
                           "Nelze provést\rfaktury sdíleny jinou stanicí"_win.str(),
                           {InvoiceFileName(WorkingPeriod.MonthText)});
}

TEST_F(KofPaymentsTest, AMissingTableIsNamed) {
    THlavni window;
    StartFirm(window);
    MakeInvoices(WorkingPeriod.MonthText, {11});
    MessageBoxScript script;
    // No table has been written in this test, so the command must stop at the missing file and
    // name it with its extension.
    window.Dispatch(477);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              ("Nenalezen soubor "_kam.str() + KofPaymentTableName() + ".RDA"));
}

// --- 441 and OpravaDP80

class TransferToolsTest : public PeriodRepairEntriesTest {
protected:
    TransferToolsTest() { warehouses_ = 2; }
    void TearDown() override {
        // The switch is global to the process and would otherwise carry over into later tests.
        SiteSwitches.zeroValueOfEmptyCards = false;
        PeriodRepairEntriesTest::TearDown();
    }
    // The transfer posted; the menu offers "Přecenění DP 80" (program option
    // 2) and "Oprava DP 80" (site 517's zero-value carry-over).
    void Setup(THlavni& window) {
        StartFirm(window);
        testing::PostTransferAtWrongPrice();
        SetProgramOption(0x2, 1);
        SiteSwitches.zeroValueOfEmptyCards = true;
        // The menu is worked out from the option and the switch, so it must be refreshed after
        // both are set.
        window.UpdateMenuVisibility();
    }
};

TEST_F(TransferToolsTest, RevaluationPricesBothSidesAndTheIssuesAfterThem) {
    THlavni window;
    Setup(window);
    window.Dispatch(441);
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 4u);
    // Record 0 brings in 10 pieces for 100.00, an average price of 10. The transfer of 2 pieces,
    // posted at 16.00, therefore becomes 20.00 on both its sides, and the later issue of 1 piece
    // becomes 10.00.
    EXPECT_NE(r[1].find(" 2.00 20.00 "), std::string::npos) << r[1];
    EXPECT_NE(r[2].find(" 2.00 20.00 "), std::string::npos) << r[2];
    EXPECT_NE(r[3].find(" 1.00 10.00 "), std::string::npos) << r[3];
    // The source keeps 100 - 20 = 80; the receiving warehouse has 20 - 10 = 10 after its issue.
    EXPECT_DOUBLE_EQ(CardValue("100", "01/002"), 80);
    EXPECT_DOUBLE_EQ(CardValue("100", "01/001"), 10);

    // At the average price already: nothing changes; the recalculation of
    // the cards agrees with what the revaluation left.
    const std::string documents = Bytes(MonthDocuments());
    window.Dispatch(441);
    EXPECT_EQ(Bytes(MonthDocuments()), documents);
    for (const char* w : {"01/001", "01/002"})
        EXPECT_TRUE(testing::CardAgreesWithItsLines(w, "100")) << w;
}

// A transfer whose receiving side is gone (cancelled in a damaged month):
// its source is revalued all the same, the cancelled record is left.
TEST_F(TransferToolsTest, RevaluationPricesTheSourceOfATransferWithoutItsReceivingSide) {
    THlavni window;
    Setup(window);
    std::string bytes = Bytes(MonthDocuments());
    // The byte offset used below is right only if the file is exactly these four records.
    ASSERT_EQ(bytes.size(), 4 * sizeof(DocumentRecord));
    // The flags are the first two bytes of a record, low byte first. Byte 1 of record 2, the
    // receiving side, is thus their high byte, where 0x80 is the cancelled bit.
    bytes[2 * sizeof(DocumentRecord) + 1] |= static_cast<char>(0x80);  // flag 0x8000
    testing::WriteFileBytes(HostPath(MonthDocuments()), bytes);
    // Read after the damage, so the comparison below shows what the command itself did to the
    // cancelled record.
    const std::vector<std::string> before = Read("documents", MonthDocuments());
    window.Dispatch(441);
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NE(r[1].find(" 2.00 20.00 "), std::string::npos) << r[1];
    EXPECT_EQ(r[2], before[2]);
    EXPECT_DOUBLE_EQ(CardValue("100", "01/002"), 80);
}

TEST_F(TransferToolsTest, DirectionRepairTurnsRoundTransfersIntoTheFirstWarehouse) {
    THlavni window;
    Setup(window);
    ASSERT_TRUE(RunItemHandler(window, "OpravaDP80"));
    const std::vector<std::string> r = Read("documents", MonthDocuments());
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(Field(r[1], 2), "1001") << r[1];
    // The warehouses change places and the signs turn, while the posted value of 16.00 stays: this
    // repair does not revalue.
    EXPECT_NE(r[1].find(" -2.00 -16.00 "), std::string::npos) << r[1];
    EXPECT_EQ(Field(r[2], 2), "1002") << r[2];
    EXPECT_NE(r[2].find(" -2.00 -16.00 "), std::string::npos) << r[2];
    EXPECT_NE(r[0].find(" 10.00 100.00 "), std::string::npos) << "other documents stay";
    // The month's index goes with its lock file, also in a run that finds
    // nothing left to turn round.
    for (int run = 0; run < 2; ++run) {
        // The first pass checks the run made above and then starts another; the second pass checks
        // that one.
        EXPECT_FALSE(std::filesystem::exists(HostPath(DocumentIndexFileName(MonthDocuments()))))
            << run;
        EXPECT_FALSE(std::filesystem::exists(HostPath(DocumentLockFileName()))) << run;
        if (run == 0) ASSERT_TRUE(RunItemHandler(window, "OpravaDP80"));
    }
}

// Stopped at each of its writes (the write failing, which ends the program),
// the repair run again turns every transfer round exactly once.
TEST_F(TransferToolsTest, DirectionRepairStoppedAtAnyWriteIsFinishedByTheNextRun) {
    THlavni window;
    Setup(window);
    const std::string before = Bytes(MonthDocuments());
    bool finished = false;
    for (std::int64_t n = 1; !finished && n < 20; ++n) {
        // Each round starts from the same documents, without the index and the "R" side file a
        // previous round may have left. Removing a file that does not exist is no error.
        testing::WriteFileBytes(HostPath(MonthDocuments()), before);
        std::filesystem::remove(HostPath(DocumentIndexFileName(MonthDocuments())));
        std::filesystem::remove(HostPath(DocumentSideFileName(MonthDocuments(), "R")));
        {
            MessageBoxScript script;
            SetWriteFault(n, WriteFault::kFail);
            try {
                RunItemHandler(window, "OpravaDP80");
                // Fewer writes than n means the fault was never reached and the run was complete.
                // If the repair makes 6 writes, round 7 ends the loop.
                finished = WritesCounted() < n;
            } catch (const ProgramEnded&) {
            }
            // The fault must be lifted before the repair is run again, or the finishing run could
            // be stopped as well.
            SetWriteFault(0, WriteFault::kNone);
            // An interrupted run can leave the documents open in this process, so they are closed
            // before the next run.
            CloseMonthDocumentFile();
        }
        if (!finished) ASSERT_TRUE(RunItemHandler(window, "OpravaDP80")) << "write " << n;
        const std::vector<std::string> r = Read("documents", MonthDocuments());
        ASSERT_EQ(r.size(), 4u) << "write " << n;
        EXPECT_EQ(Field(r[1], 2), "1001") << "write " << n << ": " << r[1];
        // A transfer turned twice would have positive quantities again, and one turned halfway
        // would show on one of the two records.
        EXPECT_NE(r[1].find(" -2.00 -16.00 "), std::string::npos) << "write " << n << ": " << r[1];
        EXPECT_EQ(Field(r[2], 2), "1002") << "write " << n << ": " << r[2];
        EXPECT_NE(r[2].find(" -2.00 -16.00 "), std::string::npos) << "write " << n << ": " << r[2];
        EXPECT_FALSE(std::filesystem::exists(HostPath(DocumentSideFileName(MonthDocuments(), "R"))))
            << "write " << n;
    }
    // The loop also ends at n = 20, so this confirms that it got past the repair's last write.
    EXPECT_TRUE(finished);
}

TEST_F(TransferToolsTest, DirectionRepairIsRefusedWhileAnotherStationRuns) {
    THlavni window;
    Setup(window);
    // The file held here is the semaphore, not the documents: the repair has to be refused because
    // another station is present at all, even if it has no documents open.
    ExpectRefusedWhileHeld(SemaphoreFileName(), [&] { RunItemHandler(window, "OpravaDP80"); },
                           "Nelze provést, nejsi v síti sám!"_win.str(), {MonthDocuments()});
}

}  // namespace
}  // namespace kavlen
