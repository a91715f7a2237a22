// The invoice store shared by stations: real processes reserving numbers on
// one data directory, the index read back by an independent reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_index.h"
#include "sales/invoices/invoice_series.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_registry.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

// What a child working on month 03 holds: the station's setup, the semaphore, then the invoice
// list. The destructor body frees the list first; the semaphore member is destroyed after it, so
// the list is never freed with the semaphore already gone. A child ended by SIGKILL runs neither
// step, and the tests of dead stations rely on that.
struct InvoiceStation {
    InvoiceStation() {
        testing::SetUpInvoiceStation();
        testing::HoldSemaphore(semaphore);
        CreateInvoiceList("03");
    }
    ~InvoiceStation() { FreeCurrentInvoiceList(); }
    FileVar semaphore;
};

// Tries to reserve the number given once the parent says go, and answers true or false. The second
// wait keeps this station running until the parent has both answers, so that neither reservation
// is tried after the other station has already ended.
KAVLEN_TEST_CHILD(ReserveOnGo) {
    InvoiceStation station;
    testing::TellParent("ready");
    testing::WaitForParent();
    testing::TellParent(InvoiceList->ReserveNumber(std::stoi(args.at(0)), 1, "03") ? "true"
                                                                                   : "false");
    testing::WaitForParent();
    return 0;
}

// Issues invoices one after another, each numbered the year's highest + 1.
KAVLEN_TEST_CHILD(IssueMany) {
    InvoiceStation station;
    testing::TellParent("ready");
    testing::WaitForParent();
    std::string numbers;
    // The numbers go out as one line separated by spaces, because the parent reads a single line
    // from each station and takes the numbers from it.
    for (int i = 0; i < std::stoi(args.at(0)); ++i)
        numbers += std::to_string(testing::NewInvoice(3)) + " ";
    testing::TellParent(numbers);
    return 0;
}

// Holds invoice 1 in use with the month file open until told to end.
KAVLEN_TEST_CHILD(HoldInvoice) {
    InvoiceStation station;
    InvoiceList->LockInvoice(std::stoi(args.at(0)));
    testing::TellParent("held");
    // A parent that sends a line lets the station end in order and free its list. One that kills
    // the process here skips the destructor, which is how the tests get a mark left behind by a
    // dead station.
    testing::WaitForParent();
    return 0;
}

// Reserves, stores and raises the series for a new invoice, killed at the
// write given (0: none; it then tells how many writes there were).
KAVLEN_TEST_CHILD(StoreDying) {
    InvoiceStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    // Set only after the list is open and the parent has said go, so the station cannot be killed
    // while it is still setting up. The kill falls on a write of the reservation, the store, the
    // raise or the unlock below.
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    InvoiceHeaderRecord h{};
    // SetNew supplies h.number, which nothing else here assigns before ReserveNumber gets it. The
    // partner is set afterwards so that SetNew cannot overwrite it.
    InvoiceList->SetNew(h);
    h.partner = 4;
    InvoiceList->ReserveNumber(h.number, 4, "03");
    InvoiceList->Store(h, true);
    // Comes after Store on purpose: a station killed between the two leaves the series behind the
    // index, never ahead of it. The survival test checks that order at its end.
    RaiseInvoiceNumber(5, h.number);
    InvoiceList->UnlockInvoice(h.number);
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// A station issuing invoices meanwhile: two before the stopped one ends and
// two after.
KAVLEN_TEST_CHILD(IssueBusy) {
    InvoiceStation station;
    testing::TellParent("open");
    testing::WaitForParent();
    testing::NewInvoice(2);
    testing::NewInvoice(2);
    testing::WaitForParent();
    testing::NewInvoice(2);
    testing::NewInvoice(2);
    testing::TellParent("ok");
    return 0;
}

// Sorts the index, killed at the write given.
KAVLEN_TEST_CHILD(SortDying) {
    testing::SetUpInvoiceStation();
    // No invoice list is opened in this child, so what follows the setting of the kill is the work
    // of the sort alone and the number of writes is the same from run to run.
    SetWriteFault(std::stoi(args.at(0)), WriteFault::kKill);
    SortInvoiceIndexIfNeeded();
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

// Writes the index as another station does, one command at a time:
// "delete <number>", "restore <number> <position>" (the entry's number written
// back in place, the header untouched) or "append <number>".
KAVLEN_TEST_CHILD(IndexWriter) {
    testing::SetUpInvoiceStation();
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    testing::TellParent("ready");
    // An empty line ends the loop just as "end" does, so a command must never be blank.
    for (std::string line; !(line = testing::WaitForParent()).empty() && line != "end";) {
        std::istringstream in(line);
        std::string what;
        // "delete" and "append" carry no position: reading it fails, it stays 0, and neither
        // branch uses it.
        std::int32_t number = 0, position = 0;
        in >> what >> number >> position;
        // Each command has its own open and close, and "done" is sent only after the close. Once
        // the parent has read the answer, the write is finished and the next question must see it.
        index.Open();
        if (what == "delete") {
            index.MarkDeleted(number, 0);
        } else if (what == "restore") {
            InvoiceIndexEntry e{};
            // The entry is read first so that only its number changes and its other fields go back
            // as they were.
            index.ReadEntry(position, e);
            e.number = number;
            index.WriteEntry(position, e);
        } else {
            index.Append({number, 0, 1, 3, -1});
        }
        index.Close();
        testing::TellParent("done");
    }
    return 0;
}

// What the independent reader found. An entry is five numbers: [0] the invoice number, 0 once
// deleted; [1] the flags, 0x8000 meaning in use; [3] the month; [4] the record in the month file
// counted from 0, -1 while there is none. That record number is also the index into headers, whose
// lines begin with the invoice number and the partner.
struct Dump {
    int sorted = 0, deleted = 0, sortedCount = 0;
    std::vector<std::vector<long long>> entries;
    std::vector<std::string> headers;
};

// Runs the Python reader on the index and, unless told not to, on the month file, then sorts its
// output by the first word of each line. Reading through a separate program means that a mistake
// shared by the C++ writer and reader would still show. Without the month file, headers stays
// empty and must not be indexed.
Dump ReadBack(bool withMonth = true) {
    std::vector<std::string> args{"python3", KAVLEN_TEST_DATA_DIR "/read_invoices.py",
                                  testing::IndexFileHost()};
    if (withMonth) args.push_back(testing::MonthFileHost());
    // Starts at -1 so that a program which never reported an exit code fails the check below.
    int code = -1;
    std::istringstream in(testing::ProgramOutput(args, &code));
    EXPECT_EQ(code, 0);
    Dump d;
    std::string word;
    while (in >> word) {
        if (word == "index") {
            in >> d.sorted >> d.deleted >> d.sortedCount;
        } else if (word == "entry") {
            std::vector<long long> e(5);
            for (long long& v : e) in >> v;
            d.entries.push_back(e);
        } else if (word == "header") {
            std::string line;
            std::getline(in, line);
            // Reading the word "header" leaves the space behind it in the stream, and substr(1)
            // drops that space: "header 901 5" is kept as "901 5".
            d.headers.push_back(line.substr(1));
        }
    }
    return d;
}

class InvoiceStoreTest : public testing::InvoiceTest {};

// Both stations are waiting before either is told to go, so their attempts at number 500 come as
// close together as two processes allow. This process has freed its own list by then and takes no
// part.
TEST_F(InvoiceStoreTest, TwoStationsReservingOneNumberOnlyOneGetsIt) {
    CreateInvoiceList("03");
    FreeCurrentInvoiceList();
    ChildProcess a("ReserveOnGo", {"500"}), b("ReserveOnGo", {"500"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    const std::string ra = a.ReadLine(), rb = b.ReadLine();
    EXPECT_NE(ra, rb) << ra << " " << rb;
    // Needed beside the comparison above, which two different but wrong answers, such as "false"
    // and an empty line, would also pass.
    EXPECT_TRUE(ra == "true" || rb == "true");
    a.WriteLine("end");
    b.WriteLine("end");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    const Dump d = ReadBack(false);
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(d.entries[0][0], 500);
    // The whole flag word is compared, so no other bit may be set. The mark is still there
    // although both stations ended normally, because neither of them unlocked the number it had
    // reserved.
    EXPECT_EQ(d.entries[0][1], 0x8000) << "reserved: in use";
    EXPECT_EQ(d.entries[0][4], -1) << "reserved: no record yet";
}

// Three stations issue 15 invoices each at the same time. The 45 numbers they report are compared
// with the index, and each index entry with the month file record it points to, so that a number
// or a record used twice shows whichever side it happened on.
TEST_F(InvoiceStoreTest, StationsIssuingAtOnceGetDistinctNumbersReadBackByAnIndependentReader) {
    CreateInvoiceList("03");
    FreeCurrentInvoiceList();
    std::vector<std::unique_ptr<ChildProcess>> stations;
    for (int i = 0; i < 3; ++i)
        stations.push_back(
            std::make_unique<ChildProcess>("IssueMany", std::vector<std::string>{"15"}));
    for (auto& s : stations) ASSERT_EQ(s->ReadLine(), "ready");
    for (auto& s : stations) s->WriteLine("go");
    // A multiset keeps repeated numbers. Its size proves that 45 were reported, and the set made
    // from it then proves that no two are equal; a set alone could not tell a missing number from
    // a repeated one.
    std::multiset<long long> told;
    for (auto& s : stations) {
        std::istringstream in(s->ReadLine());
        for (long long n; in >> n;) told.insert(n);
        EXPECT_EQ(s->Wait(), 0);
    }
    ASSERT_EQ(told.size(), 45u);
    EXPECT_EQ(std::set<long long>(told.begin(), told.end()).size(), 45u) << "a number given twice";

    Dump d = ReadBack();
    ASSERT_EQ(d.entries.size(), 45u);
    ASSERT_EQ(d.headers.size(), 45u);
    std::set<long long> records;
    for (const auto& e : d.entries) {
        EXPECT_EQ(told.count(e[0]), 1u);
        EXPECT_EQ(e[1] & 0x8000, 0) << e[0] << " left in use";
        EXPECT_EQ(e[3], 3);
        // The header is compared by its beginning, the number and partner 3: for number 12 the
        // first 2 + 2 = 4 characters must be "12 3". A record overwritten by another station's
        // invoice would begin with a different number.
        records.insert(e[4]);
        // The entry's record holds that invoice's header.
        EXPECT_EQ(
            d.headers.at(static_cast<std::size_t>(e[4])).substr(0, std::to_string(e[0]).size() + 2),
            std::to_string(e[0]) + " 3");
    }
    EXPECT_EQ(records.size(), 45u) << "two invoices in one record";
    EXPECT_EQ(d.sortedCount, 0) << "appended behind an empty sorted part";

    SortInvoiceIndexIfNeeded();
    d = ReadBack();
    EXPECT_EQ(d.sorted, 1);
    EXPECT_EQ(d.deleted, 0);
    EXPECT_EQ(d.sortedCount, 45);
    // Entries compare as vectors, first element first, so this checks the order by invoice number.
    EXPECT_TRUE(std::is_sorted(d.entries.begin(), d.entries.end()));
}

// Follows one index through its life: numbering across months, a deletion, a sort, an append
// behind the sorted part, and a rebuild from the month files. The steps build on each other, so
// positions and counts further down depend on the invoices made further up.
TEST_F(InvoiceStoreTest, NumbersDeletionsRebuildSortAndSearch) {
    // Month 2 holds the year's highest; March continues from it.
    EnsureInvoiceMonthFile("02", WorkingPeriod.YearText2);
    CreateInvoiceList("02");
    testing::NewInvoice(5, 900);
    CreateInvoiceList("03");
    EXPECT_EQ(InvoiceList->NextNumber(), 901);
    // The three are made in the order written, so b gets 902. Only a and c are checked by value,
    // which leaves no other number for b.
    const std::int32_t a = testing::NewInvoice(5), b = testing::NewInvoice(6),
                       c = testing::NewInvoice(7);
    EXPECT_EQ(a, 901);
    EXPECT_EQ(c, 903);

    // A delete zeroes the header and the entry.
    MessageBoxScript script;
    script.Answer(kResultOk);
    ASSERT_TRUE(InvoiceList->Delete(InvoiceList->IndexOfNumber(b)));
    Dump d = ReadBack();
    // Record 1 is b's, the second invoice stored in March. Deleting it leaves the record in place
    // with number 0, so the records behind it keep their positions.
    EXPECT_EQ(d.headers[1].substr(0, 2), "0 ");
    EXPECT_EQ(std::count_if(d.entries.begin(), d.entries.end(), [](auto& e) { return e[0] == 0; }),
              1);
    EXPECT_EQ(d.deleted, 1);
    EXPECT_EQ(InvoiceList->IndexOfNumber(b), -1);

    // Sorted: deleted first; the sorted part and the tail are both searched.
    SortInvoiceIndexIfNeeded();
    d = ReadBack();
    EXPECT_EQ(d.entries.front()[0], 0);
    // The deleted entry still counts: 0, 900, 901 and 903 make four. The sort orders deleted
    // entries, it does not drop them.
    EXPECT_EQ(d.sortedCount, 4);
    CreateInvoiceList("03");
    // Appended after the sort, so this number stands in the tail, while 900 has to be found in the
    // sorted part. The deleted b must be found in neither.
    const std::int32_t tail = testing::NewInvoice(8);
    EXPECT_TRUE(InvoiceList->Index->NumberExists(tail));
    EXPECT_TRUE(InvoiceList->Index->NumberExists(900));
    EXPECT_FALSE(InvoiceList->Index->NumberExists(b));

    // Dropping the index and rebuilding it gives the same live entries.
    SortInvoiceIndexIfNeeded();
    // Deleted entries are left out of the comparison, since a rebuild works from the invoices that
    // still exist. The order of the rest does count, which is why the index is sorted before this
    // copy is taken.
    const auto live = [](const Dump& dump) {
        std::vector<std::vector<long long>> v;
        for (const auto& e : dump.entries)
            if (e[0] != 0) v.push_back(e);
        return v;
    };
    const auto before = live(ReadBack());
    FreeCurrentInvoiceList();
    ASSERT_TRUE(DropYearInvoiceIndex());
    EXPECT_FALSE(std::filesystem::exists(testing::IndexFileHost()));
    CreateInvoiceList("03");
    EXPECT_EQ(live(ReadBack()), before);
    // The invoices a, c and the tail one. Number 900 is in the index too but belongs to February,
    // so March does not list it.
    EXPECT_EQ(InvoiceList->Count(), 3);
}

// The highest number and the search answer what the index holds after every
// write of another station between two questions: a delete, a number written
// back in place with the header unchanged, an append.
TEST_F(InvoiceStoreTest, TheHighestNumberAndTheSearchSeeEveryWriteOfAnotherStation) {
    CreateInvoiceList("03");
    std::int32_t below = 0;
    for (int i = 0; i < 3; ++i) below = testing::NewInvoice(5);
    const std::int32_t top = testing::NewInvoice(6);
    FreeCurrentInvoiceList();
    // One index object serves the whole test. Whatever it keeps in memory from one question must
    // not be used for the next after the other station has written, and a new object for each
    // question would never show that.
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    ASSERT_EQ(index.MaxNumber(), top);
    const std::int32_t at = index.Search(top);
    // Positions in the index count from 1, and Search answers 0 for a number it does not find.
    ASSERT_GT(at, 0);

    ChildProcess writer("IndexWriter");
    ASSERT_EQ(writer.ReadLine(), "ready");
    // A failed ASSERT inside the lambda leaves only the lambda, and the test goes on; the command
    // in the message tells which write it was.
    const auto write = [&](const std::string& command) {
        writer.WriteLine(command);
        ASSERT_EQ(writer.ReadLine(), "done") << command;
    };
    write("delete " + std::to_string(top));
    EXPECT_EQ(index.MaxNumber(), below);
    EXPECT_FALSE(index.NumberExists(top));
    // The number returns at the position it had before. An index that noticed changes only by its
    // length or its header would miss this one and still answer with the number below.
    write("restore " + std::to_string(top) + " " + std::to_string(at));
    EXPECT_EQ(index.MaxNumber(), top);
    EXPECT_EQ(index.Search(top), at);
    write("append " + std::to_string(top + 50));
    EXPECT_EQ(index.MaxNumber(), top + 50);
    EXPECT_TRUE(index.NumberExists(top + 50));
    writer.WriteLine("end");
    EXPECT_EQ(writer.Wait(), 0);

    // This station's own append is kept with the rest.
    index.Append({top + 60, 0, 1, 3, -1});
    EXPECT_EQ(index.MaxNumber(), top + 60);
    EXPECT_TRUE(index.NumberExists(top + 60));
    EXPECT_TRUE(index.NumberExists(top + 50));
}

// The stretches of the sorted part that searches keep follow every write:
// another station's, and this station's own, also at a position that ends one
// stretch and begins the next.
TEST_F(InvoiceStoreTest, KeptStretchesOfTheSortedPartFollowEveryWrite) {
    constexpr std::int32_t kSorted = 2000;  // a sample at every 20th entry
    InvoiceIndexHeader header{};
    header.sorted = 1;
    header.sortedCount = kSorted;
    {
        // The stream is closed at the end of this block, so the file is complete before the index
        // object first reads it.
        std::ofstream out(testing::IndexFileHost(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (std::int32_t i = 0; i < kSorted; ++i) {
            // Position i + 1 holds 2 * i + 10: number 210 has i = 100 and stands at 101, and 270
            // has i = 130 and stands at 131. The numbers are all even, so a search for 1 finds
            // nothing in the sorted part and must go through the tail.
            const InvoiceIndexEntry e{2 * i + 10, 0, 1, 3, i};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
        }
    }
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    ASSERT_EQ(index.sampleStep, 20);
    const std::int32_t n = 210, m = 270;  // at 101 (stretch 100-120), at 131 (120-140)
    EXPECT_FALSE(index.NumberExists(1));  // the tail's numbers are kept from here on
    // The first round reads the stretches from the file; the second has to give the same answers
    // from what the first one kept.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(index.Search(n), 101);
        EXPECT_EQ(index.Search(m), 131);
    }

    ChildProcess writer("IndexWriter");
    ASSERT_EQ(writer.ReadLine(), "ready");
    const auto write = [&](const std::string& command) {
        writer.WriteLine(command);
        ASSERT_EQ(writer.ReadLine(), "done") << command;
    };
    write("delete " + std::to_string(n));
    EXPECT_EQ(index.Search(n), 0);
    write("restore " + std::to_string(n) + " 101");
    EXPECT_EQ(index.Search(n), 101);
    EXPECT_EQ(index.Search(m), 131);
    writer.WriteLine("end");
    EXPECT_EQ(writer.Wait(), 0);

    // Kept again once the tail is read afresh.
    EXPECT_FALSE(index.NumberExists(1));
    EXPECT_EQ(index.Search(n), 101);
    EXPECT_EQ(index.Search(m), 131);
    // Writes within an open that compared the stamp (a delete that searches
    // for its entry; a search before the write) keep the stretches.
    index.MarkDeleted(n, 0);
    EXPECT_EQ(index.Search(n), 0);
    index.Open();
    EXPECT_EQ(index.Search(m), 131);
    InvoiceIndexEntry e{};
    index.ReadEntry(120, e);
    // Position 120 held 2 * 119 + 10 = 248 and belongs to both stretches, 100-120 and 120-140.
    // With 270 now at 120 as well as at 131, the search must answer the earlier one; if only one
    // of the kept stretches followed the write, it could still answer 131.
    e.number = m;
    index.WriteEntry(120, e);
    index.Close();
    EXPECT_EQ(index.Search(m), 120);
}

// A sorted part whose stretches between samples are longer than one read,
// with deleted entries in it, and a tail longer than one read: the search
// finds the first entry of the number in each, as a walk over the file does.
TEST_F(InvoiceStoreTest, ASearchOverStretchesAndATailLongerThanOneReadFindsTheFirstEntry) {
    constexpr std::int32_t kSorted = 450'000, kTail = 5'000;
    std::vector<InvoiceIndexEntry> entries;
    for (std::int32_t i = 0; i < kSorted; ++i)
        entries.push_back({i % 1000 == 7 ? 0 : 2 * i + 10, 0, 1, 3, i});
    for (std::int32_t i = 0; i < kTail; ++i)
        entries.push_back({(i * 7919) % kTail * 2 + 1, 0, 1, 3, i});  // odd, shuffled
    // The sorted part has this number, 600010, at position 300001, so that position must be the
    // answer and not the one in the tail.
    entries[kSorted + 4500].number = 2 * 300'000 + 10;                // also in the sorted part
    // The copy at offset 4100 comes first and must be the answer. Both lie more than 4096 entries
    // into the tail, so the search has to keep its position right from one read to the next.
    entries[kSorted + 4600].number = entries[kSorted + 4100].number;  // twice in the tail
    InvoiceIndexHeader header{};
    header.sorted = 1;
    header.sortedCount = kSorted;
    {
        std::ofstream out(testing::IndexFileHost(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(entries.data()),
                  static_cast<std::streamsize>(entries.size() * sizeof(InvoiceIndexEntry)));
    }
    // The expected answer, found the slow way: the position, from 1, of the first entry with the
    // number, or 0. It works on the same array the file was written from.
    const auto walk = [&](std::int32_t number) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].number == number) return static_cast<std::int32_t>(i + 1);
        return 0;
    };
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    ASSERT_GT(index.sampleStep, 4096);
    // Besides numbers that are present, the list has three that are not: 24, whose entry (i = 7)
    // is a deleted one; 900010, just above the highest sorted number 900008; and 11111, odd but
    // above 9999, the highest the tail can hold. For these the walk gives 0.
    for (const std::int32_t number :
         {10, 2 * 8606 + 10, 2 * 300'000 + 10, 2 * (kSorted - 1) + 10, 2 * 7 + 10,
          +entries[kSorted + 4100].number, +entries[kSorted].number,
          +entries[kSorted + kTail - 1].number, 2 * kSorted + 10, 11'111})
        EXPECT_EQ(index.Search(number), walk(number)) << number;
}

// This station's own writes between and within opens: the highest number
// follows an entry written in place above it and the highest one deleted,
// and appends in one open land one behind another and are found at once.
TEST_F(InvoiceStoreTest, TheHighestNumberAndTheSearchFollowThisStationsOwnWrites) {
    CreateInvoiceList("03");
    std::int32_t below = 0, top = 0;
    for (int i = 0; i < 3; ++i) {
        // After the loop, below holds the number issued just before top, which is what the highest
        // must fall back to later.
        below = top;
        top = testing::NewInvoice(5);
    }
    FreeCurrentInvoiceList();
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    ASSERT_EQ(index.MaxNumber(), top);
    const std::int32_t at = index.Search(top);
    ASSERT_GT(at, 0);

    // Each write follows a search in its open, which compared the stamp: the
    // kept numbers follow the write in memory.
    index.Open();
    ASSERT_EQ(index.Search(top), at);
    InvoiceIndexEntry e{};
    index.ReadEntry(at, e);
    e.number = top + 100;
    index.WriteEntry(at, e);
    index.Close();
    EXPECT_EQ(index.MaxNumber(), top + 100);
    EXPECT_EQ(index.Search(top + 100), at);

    index.MarkDeleted(top + 100, 0);
    // The entry deleted here is the one that held top before it was overwritten with top + 100.
    // Both numbers are therefore gone, and the highest is below, not top.
    EXPECT_EQ(index.MaxNumber(), below);
    EXPECT_EQ(index.Search(top + 100), 0);

    index.Open();
    const std::int32_t first = index.Append({top + 200, 0, 1, 3, -1});
    const std::int32_t second = index.Append({top + 201, 0, 1, 3, -1});
    EXPECT_EQ(second, first + 1);
    // The header takes up one record of the count. The entry at position second is the last, so
    // the count is one more than that.
    EXPECT_EQ(index.RecordCount(), second + 1);
    EXPECT_EQ(index.Search(top + 201), second);
    index.Close();
    EXPECT_EQ(index.MaxNumber(), top + 201);
    const Dump d = ReadBack(false);
    ASSERT_EQ(d.entries.size(), static_cast<std::size_t>(second));
    EXPECT_EQ(d.entries[static_cast<std::size_t>(first - 1)][0], top + 200);
    EXPECT_EQ(d.entries[static_cast<std::size_t>(second - 1)][0], top + 201);
}

// An index found under a name spelled otherwise than the program spells it:
// once a file of the program's spelling stands beside it, where every
// station's look for the name lands first, the index is read from that one.
TEST_F(InvoiceStoreTest, AnIndexFoundUnderAnotherSpellingGivesWayToTheProgramsSpelling) {
    const std::string exact = testing::IndexFileHost();
    ASSERT_FALSE(std::filesystem::exists(exact));
    const std::size_t slash = exact.rfind('/');
    std::string variant = exact;
    // Only the file name is put in lower case. The directory part stays, or the file would be
    // written to another path.
    std::transform(variant.begin() + static_cast<std::ptrdiff_t>(slash) + 1, variant.end(),
                   variant.begin() + static_cast<std::ptrdiff_t>(slash) + 1,
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ASSERT_NE(variant, exact);
    const auto write = [](const std::string& path, std::int32_t highest) {
        InvoiceIndexHeader header{};
        // sortedCount stays 0, so both entries belong to the tail although the index is marked
        // sorted.
        header.sorted = 1;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        for (const std::int32_t number : {5, highest}) {
            const InvoiceIndexEntry e{number, 0, 1, 3, -1};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
        }
    };
    write(variant, 20);
    TRocniSeznam index(WorkingPeriod.YearText2, InvoiceIndexFileName());
    ASSERT_EQ(index.MaxNumber(), 20);
    // The two files differ in their highest number, 20 against 30, so the answer tells which of
    // them was read. The index object is the one that has already answered from the other file.
    write(exact, 30);
    EXPECT_EQ(index.MaxNumber(), 30);
    EXPECT_GT(index.Search(30), 0);
}

// Makes two invoices, each from its own document, and deletes the older one first. That must free
// its document and leave the series alone, since its number is not the last given; deleting the
// newer one then lowers the series by one.
TEST_F(InvoiceStoreTest, ADeleteReleasesItsDocumentsAndGivesBackOnlyTheLastNumberGiven) {
    testing::UseMovementTypes({{5, 4}});
    OpenDocumentFile("03");
    {
        TCislaFaktur series;
        InvoiceSeriesRecord r{};
        r.movementType = 5;
        // The series has no interval (first and last are 0), so a raise simply stores the number
        // and stepping back is a plain minus one, without wrapping at an end.
        ASSERT_TRUE(series.TakeIn(r, -1));
    }
    CreateInvoiceList("03");
    std::vector<std::int32_t> invoices;
    for (std::int32_t document : {57, 58}) {
        ASSERT_TRUE(DocumentFile->RegisterDocument(document, 1001, 12));
        std::int32_t line = -1;
        DocumentFile->WriteMovementRecord(testing::Movement(document, 1), line, -1, kOpNew, true);
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.links[0] = document;
        ASSERT_TRUE(InvoiceList->ReserveNumber(h.number, 3, "03"));
        InvoiceList->Store(h, true);
        DocumentFile->BeginUpdate();
        DocumentFile->MarkDocumentInvoiced(document, h.number, 3);
        DocumentFile->EndUpdate();
        RaiseInvoiceNumber(5, h.number);
        invoices.push_back(testing::V(h.number));
    }
    // A new TCislaFaktur is made at each call, so the answer comes from the file and not from a
    // list loaded before the delete.
    auto lastGiven = [] { return TCislaFaktur().Items.at(0).lastGiven; };
    ASSERT_EQ(lastGiven(), invoices[1]);
    MessageBoxScript script;
    script.Answer(kResultOk).Answer(kResultOk);
    // The older invoice: its document is free again, the series stays.
    ASSERT_TRUE(InvoiceList->Delete(InvoiceList->IndexOfNumber(invoices[0])));
    DocumentRecord first{};
    ASSERT_TRUE(DocumentFile->ReadDocumentHeader(57, first));
    EXPECT_EQ(testing::V(first.invoiceNumber), 0);
    EXPECT_EQ(testing::V(first.firm), 3) << "a released document keeps its own firm";
    EXPECT_EQ(lastGiven(), invoices[1]);
    // The last one given: the series steps back.
    ASSERT_TRUE(InvoiceList->Delete(InvoiceList->IndexOfNumber(invoices[1])));
    EXPECT_EQ(lastGiven(), invoices[1] - 1);
}

TEST_F(InvoiceStoreTest, AStoppedStationsMarkIsClearedOnlyWhenNobodyHoldsTheMonth) {
    CreateInvoiceList("03");
    const std::int32_t n = testing::NewInvoice();
    FreeCurrentInvoiceList();
    {
        ChildProcess holder("HoldInvoice", {std::to_string(n)});
        ASSERT_EQ(holder.ReadLine(), "held");
        // Opening the list is when marks left behind are cleared, so it is opened twice: now,
        // while the holder runs and its mark must stay, and again after the kill, when it must go.
        // This process frees its own list before each opening.
        CreateInvoiceList("03");
        EXPECT_FALSE(InvoiceList->NotInUseElsewhere(n)) << "the holder is still running";
        FreeCurrentInvoiceList();
        kill(holder.Pid(), SIGKILL);
        // Waits until the killed process is really gone. Until then the system may not have closed
        // its files, and the month would still look held.
        holder.Wait();
    }
    CreateInvoiceList("03");
    EXPECT_TRUE(InvoiceList->NotInUseElsewhere(n)) << "a dead station's mark";
}

TEST_F(InvoiceStoreTest, AnotherStationsMarkIsUnlockedOnlyWhenThatStationCannotBeRunning) {
    CreateInvoiceList("03");
    const std::int32_t n = testing::NewInvoice();
    ChildProcess holder("HoldInvoice", {std::to_string(n)});
    ASSERT_EQ(holder.ReadLine(), "held");
    {
        MessageBoxScript script;
        // Yes is the answer that would unlock. If the question were asked here instead of the
        // refusal, the mark would go and the last check of this block would fail.
        script.Answer(kResultYes);
        InvoiceList->AskUnlock(InvoiceList->IndexOfNumber(n));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text,
                  PrepareBoxText("Fakturu nelze odemknout, v síti pracují další stanice."_kam));
        EXPECT_FALSE(InvoiceList->NotInUseElsewhere(n));
    }
    kill(holder.Pid(), SIGKILL);
    holder.Wait();
    // No has to come first: it must leave the mark as it was, so that there is still something to
    // unlock when Yes is tried.
    for (const std::int16_t answer : {kResultNo, kResultYes}) {
        MessageBoxScript script;
        script.Answer(answer);
        InvoiceList->AskUnlock(InvoiceList->IndexOfNumber(n));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(
            script.Boxes()[0].text,
            PrepareBoxText(
                "POZOR! Fakturu může používat jiná stanice.\rOpravdu ji chcete odemknout?"_kam));
        EXPECT_EQ(InvoiceList->NotInUseElsewhere(n), answer == kResultYes);
    }
}

TEST_F(InvoiceStoreTest, ALockClaimsOnlyAFreeInvoice) {
    CreateInvoiceList("03");
    const std::int32_t held = testing::NewInvoice(), free = testing::NewInvoice();
    ChildProcess holder("HoldInvoice", {std::to_string(held)});
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_FALSE(InvoiceList->LockInvoice(held)) << "another station has it in use";
    EXPECT_FALSE(InvoiceList->NotInUseElsewhere(held));
    EXPECT_TRUE(InvoiceList->LockInvoice(free));
    // A claim is not counted per station. The station that already holds the invoice is refused as
    // well, so a caller must not lock twice and expect to unlock twice.
    EXPECT_FALSE(InvoiceList->LockInvoice(free)) << "claimed once only";
    EXPECT_TRUE(InvoiceList->UnlockInvoice(free));
    EXPECT_TRUE(InvoiceList->NotInUseElsewhere(free));
    holder.WriteLine("end");
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(InvoiceStoreTest, AnInvoiceInUseOrDeletedElsewhereIsNotTaken) {
    CreateInvoiceList("03");
    const std::int32_t n = testing::NewInvoice();
    InvoiceHeaderRecord h{};
    h.number = n;
    {
        // The invoice object marks it in use from Open to Done.
        TInvoiceDoc doc;
        doc.Open(n);
        ASSERT_TRUE(doc.HasEntry());
        EXPECT_FALSE(InvoiceList->NotInUseElsewhere(n));
        MessageBoxScript script;
        EXPECT_FALSE(InvoiceList->LockForEdit(h));
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Faktura je zabrána jinou stanicí"_kam));
    }
    EXPECT_TRUE(InvoiceList->NotInUseElsewhere(n));
    EXPECT_TRUE(InvoiceList->LockForEdit(h));
    // The successful LockForEdit above left the invoice claimed. It is released first so that the
    // next refusal comes from the deletion and not from the mark.
    InvoiceList->UnlockInvoice(n);
    // Deleted by another station: the entry goes from this station's list.
    InvoiceList->Index->MarkDeleted(n, 0);
    MessageBoxScript script;
    EXPECT_FALSE(InvoiceList->LockForEdit(h));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Faktura zrušena jinou stanicí"_kam));
    EXPECT_EQ(InvoiceList->IndexOfNumber(n), -1);
}

// Holds a file open, as a station working in that month holds it.
KAVLEN_TEST_CHILD(HoldMonthFile) {
    testing::SetUpInvoiceStation();
    FileVar file;
    AssignFile(file, InvoiceFileName("03"));
    // Opened with the month file's record size of 277 bytes. Exit code 2 instead of "open" shows
    // the parent that the station never held the file.
    if (ResetFile(file, 277) != 0) return 2;
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

TEST_F(InvoiceStoreTest, AMonthAnotherStationHoldsIsNotCleared) {
    CreateInvoiceList("03");
    testing::NewInvoice();
    ChildProcess other("HoldMonthFile");
    ASSERT_EQ(other.ReadLine(), "open");
    MessageBoxScript script;
    EXPECT_FALSE(ClearCurrentInvoiceMonth(false));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("Soubor sdílen, nelze zrušit"_kam));
    // One invoice is one record of 277 bytes, so the refused clearing has not shortened the file.
    // After the other station ends, the same call empties it.
    EXPECT_EQ(std::filesystem::file_size(testing::MonthFileHost()), 277u);
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_TRUE(ClearCurrentInvoiceMonth(false));
    EXPECT_EQ(std::filesystem::file_size(testing::MonthFileHost()), 0u);
}

TEST_F(InvoiceStoreTest, PostingMarksTheHeaderTheEntryAndTheItems) {
    OpenDocumentFile("03");
    ASSERT_TRUE(DocumentFile->RegisterDocument(57, 1001, 12));
    std::int32_t line = -1;
    DocumentFile->WriteMovementRecord(testing::Movement(57, 1), line, -1, kOpNew, true);
    CreateInvoiceList("03");
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.links[0] = 57;
    h.flags |= kInvReleased;
    ASSERT_TRUE(InvoiceList->ReserveNumber(h.number, 3, "03"));
    InvoiceList->Store(h, true);
    InvoiceList->PostInvoice(h.number);
    // Reads the three places afresh at each call: the header from the month file, the entry
    // through the independent reader, the item from the document file. The mask 0x8005 includes
    // the in-use bit, so a posting that left the invoice marked in use would fail as well.
    auto state = [&] {
        InvoiceHeaderRecord stored{};
        InvoiceList->ReadHeader(InvoiceList->IndexOfNumber(h.number), stored);
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(line, r);
        const Dump d = ReadBack(false);
        return std::make_tuple(stored.flags & (kInvPosted | kInvReleased),
                               d.entries.at(0)[1] & 0x8005, r.flags & kDocTransferred);
    };
    EXPECT_EQ(state(),
              std::make_tuple(kInvPosted, static_cast<long long>(kInvPosted), kDocTransferred));
    InvoiceList->UnpostInvoice(h.number);
    // The invoice was stored as released, posting cleared that flag, and undoing the posting does
    // not bring it back: neither flag is set afterwards.
    EXPECT_EQ(state(), std::make_tuple(0, 0LL, 0));
}

TEST_F(InvoiceStoreTest, TwoEntriesOfOneNumberAreBothListedAndShown) {
    CreateInvoiceList("03");
    const std::int32_t n = testing::NewInvoice(1);
    testing::NewInvoice(2);
    // A second invoice of the same number, as an old station could leave it.
    InvoiceList->Index->Append({n, 0, 2, 3, 1});
    std::vector<std::string> shown;
    // Set before the list is created again, because the duplicates are reported while the list is
    // being built.
    InvoiceListCalls.showDuplicateInvoices = [&](const std::vector<std::string>& numbers) {
        shown = numbers;
    };
    CreateInvoiceList("03");
    EXPECT_EQ(InvoiceList->Count(), 3);
    EXPECT_EQ(InvoiceList->Entries[0].number, n);
    EXPECT_EQ(InvoiceList->Entries[1].number, n);
    EXPECT_EQ(shown, std::vector<std::string>{"       " + std::to_string(n)});
}

TEST_F(InvoiceStoreTest, AFullMonthRefusesANewInvoiceBeforeWritingAnything) {
    // The month is made full by its size alone, before the list opens it; the added records are
    // zeros. The refusal has to come before the index is touched, which the empty index below
    // proves.
    std::filesystem::resize_file(testing::MonthFileHost(), 277u * kMaxInvoicesInMonth);
    CreateInvoiceList("03");
    MessageBoxScript script;
    EXPECT_FALSE(InvoiceList->ReserveNumber(5, 1, "03"));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(ReadBack(false).entries.size(), 0u);
    EXPECT_EQ(std::filesystem::file_size(testing::MonthFileHost()), 277u * kMaxInvoicesInMonth);
}

TEST_F(InvoiceStoreTest, AStoredHeaderReadsBackFieldByFieldWithAnIndependentReader) {
    CreateInvoiceList("03");
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.flags = 0x1219;
    h.partner = 321;
    h.customerName = "Žluťoučký kůň"_kam;
    h.revenueAccount = 604100;
    h.receivablesAccount = 311000;
    h.contract = "12,345";
    h.finalRecipient = "Konečný příjemce"_kam;
    h.transport = "Kurýr"_kam;
    h.deliveryNote = "DL 7";
    h.issueDate = 46000;
    h.supplyDate = 46001;
    h.dueDate = 46014;
    h.total = 1210.50L;
    h.bankAccount = 2;
    h.paymentForm = 3;
    h.paidDate = 46010;
    h.paidAmount = -0.25L;
    h.constantSymbol = 308;
    // Links, bases and VAT amounts rise with their index, so an element written one place off
    // changes the output. The amounts end in .5 or .0 and are held exactly, so the two decimals
    // printed by the reader need no tolerance.
    for (int i = 0; i < 5; ++i) h.links[i] = 57 + i;
    for (int i = 0; i < 7; ++i) {
        h.bases[i] = 100.0L * (i + 1) + 0.5L;
        h.vats[i] = 21.0L * (i + 1);
    }
    h.discount1 = 250;
    h.discount1Name = 2;
    h.vatKindOverride = 4;
    h.vatPeriod = 326;
    h.type = 1;
    h.dealer = 88;
    h.currencyOrDesk = 9;
    h.discount2 = -100;
    h.discount2Name = 3;
    h.compoundDiscount = 1;
    h.rateMask = 0x30;
    h.clerk = 7;
    h.cashier = 5;
    h.ownItems = 1234;
    h.messageRecord = -1;
    ASSERT_TRUE(InvoiceList->ReserveNumber(h.number, h.partner, "03"));
    ASSERT_TRUE(InvoiceList->Store(h, true));
    int code = -1;
    const std::string out =
        testing::ProgramOutput({"python3", KAVLEN_TEST_DATA_DIR "/read_invoices.py",
                                testing::IndexFileHost(), testing::MonthFileHost(), "full"},
                               &code);
    ASSERT_EQ(code, 0);
    // The reader prints texts as hex, so the stored code page bytes are compared as they are,
    // without a conversion that could hide a wrong one. Taking them as unsigned char keeps bytes
    // above 127 from becoming negative indexes.
    const auto hex = [](const std::string& bytes) {
        std::string text;
        for (unsigned char c : bytes) {
            static const char digits[] = "0123456789abcdef";
            text += digits[c >> 4];
            text += digits[c & 15];
        }
        return text;
    };
    std::map<std::string, std::string> fields;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("field ", 0) == 0) {
            // A line reads "field name=value": the name starts after the six characters of "field
            // " and ends at the first equals sign.
            const std::size_t eq = line.find('=');
            fields[line.substr(6, eq - 6)] = line.substr(eq + 1);
        }
    const std::map<std::string, std::string> expected{
        {"flags", "4633"},
        {"number", std::to_string(h.number)},
        {"partner", "321"},
        {"name", hex("Žluťoučký kůň"_kam)},
        {"revenue", "604100"},
        {"receivables", "311000"},
        {"contract", hex("12,345")},
        {"recipient", hex("Konečný příjemce"_kam)},
        {"transport", hex("Kurýr"_kam)},
        {"note", hex("DL 7")},
        {"issue", "46000"},
        {"supply", "46001"},
        {"due", "46014"},
        {"total", "1210.50"},
        {"bank", "2"},
        {"payment", "3"},
        {"paid", "46010"},
        {"paidAmount", "-0.25"},
        {"constant", "308"},
        {"docs", "57,58,59,60,61"},
        {"bases", "100.50,200.50,300.50,400.50,500.50,600.50,700.50"},
        {"vats", "21.00,42.00,63.00,84.00,105.00,126.00,147.00"},
        {"discount1", "250"},
        {"discount1Name", "2"},
        {"vatCode", "4"},
        {"period", "326"},
        {"kind", "1"},
        {"dealer", "88"},
        {"desk", "9"},
        {"discount2", "-100"},
        {"discount2Name", "3"},
        {"mode", "1"},
        {"mask", "48"},
        {"clerk", "7"},
        {"reserved263", "0"},
        {"cashier", "5"},
        {"reserved265", "00000000"},
        {"own", "1234"},
        {"message", "-1"}};
    // The maps are compared whole, so a field missing from the output or one not expected fails
    // too, and the reserved bytes must have been written as zeros.
    EXPECT_EQ(fields, expected);
}

// Every prefix of the writes of a new invoice (reservation, header, index
// entry, series raise) leaves files another station reads correctly.
TEST_F(InvoiceStoreTest, ANewInvoiceSurvivesAStationDyingAtEveryWrite) {
    {
        TCislaFaktur series;
        InvoiceSeriesRecord r{};
        r.movementType = 5;
        r.first = 1;
        r.last = 1000;
        ASSERT_TRUE(series.TakeIn(r, -1));
    }
    CreateInvoiceList("03");
    FreeCurrentInvoiceList();
    // A first run without a kill tells how many writes there are to try. The number can differ a
    // little in later runs because the busy station works at the same time, so the loop also
    // accepts a station that finished.
    const testing::StoppedStation counted =
        testing::RunStations("StoreDying", {"0"}, "IssueBusy", {}, "count");
    ASSERT_EQ(counted.exitCode, 0);
    const int writes = std::stoi(counted.answer);
    ASSERT_GE(writes, 3);
    for (int nth = 1; nth <= writes; ++nth) {
        const std::string context = "killed at write " + std::to_string(nth);
        SCOPED_TRACE(context);
        const testing::StoppedStation stopped =
            testing::RunStations("StoreDying", {std::to_string(nth)}, "IssueBusy", {{}}, context);
        // Killed, or (the busy station changing how many writes it needs)
        // done before that write.
        EXPECT_TRUE(stopped.exitCode == 128 + SIGKILL ||
                    (stopped.exitCode == 0 && !stopped.answer.empty()));
        // The next station lists and numbers correctly, and its own invoice
        // never takes a number or a record already used.
        CreateInvoiceList("03");
        const std::int32_t mine = testing::NewInvoice(9);
        FreeCurrentInvoiceList();
        const Dump d = ReadBack();
        std::multiset<long long> numbers;
        std::multiset<long long> records;
        for (const auto& e : d.entries) {
            // Deleted entries (number 0) and entries without a record (-1) are left out. Several
            // of them may be there at once, and they are not duplicates.
            if (e[0] > 0) numbers.insert(e[0]);
            if (e[4] >= 0) records.insert(e[4]);
        }
        for (long long n : numbers) EXPECT_EQ(numbers.count(n), 1u) << n;
        for (long long r : records) EXPECT_EQ(records.count(r), 1u) << r;
        EXPECT_EQ(numbers.count(mine), 1u);
        // Reads the number at the start of the header line and compares it with the entry. An
        // entry that points to a record must agree with it, whichever write the station was
        // stopped at.
        for (const auto& e : d.entries)
            if (e[4] >= 0)
                EXPECT_EQ(std::stoll(d.headers.at(static_cast<std::size_t>(e[4]))), e[0]);
    }
    // The series never runs ahead of the numbers the index holds.
    long long highest = 0;
    for (const auto& e : ReadBack(false).entries) highest = std::max(highest, e[0]);
    TCislaFaktur series;
    // Not an equality: a station killed after storing but before raising leaves the series lower
    // than the highest number, and that is allowed.
    EXPECT_LE(series.Items.at(0).lastGiven, highest);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// A station that dies while sorting leaves the index marked unsorted: the
// next station rebuilds it and lists every invoice.
TEST_F(InvoiceStoreTest, ASortCutShortAtAnyWriteLosesNoInvoice) {
    CreateInvoiceList("03");
    std::set<std::int32_t> issued;
    // Issued out of order, so that the sort has entries to move and a half-finished one could lose
    // or double some.
    for (std::int32_t n : {40, 10, 30, 20}) issued.insert(testing::NewInvoice(1, n));
    FreeCurrentInvoiceList();
    const std::vector<char> unsorted = [] {
        std::ifstream in(testing::IndexFileHost(), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    int writes = 0;
    {
        ChildProcess counter("SortDying", {"0"});
        writes = std::stoi(counter.ReadLine());
        ASSERT_EQ(counter.Wait(), 0);
    }
    ASSERT_GE(writes, 3);
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("killed at write " + std::to_string(nth));
        // Puts back the unsorted index byte for byte before each round, since the round before has
        // left it sorted or rebuilt. The temporary stream closes at the end of the statement,
        // before the child starts.
        std::ofstream(testing::IndexFileHost(), std::ios::binary | std::ios::trunc)
            .write(unsorted.data(), static_cast<std::streamsize>(unsorted.size()));
        ChildProcess stopped("SortDying", {std::to_string(nth)});
        // Here the kill must come in every round: the sort runs alone on the same bytes, so it
        // makes the same number of writes as in the counting run.
        EXPECT_EQ(stopped.Wait(), 128 + SIGKILL);
        CreateInvoiceList("03");
        std::set<std::int32_t> listed;
        for (const InvoiceListEntry& e : InvoiceList->Entries) listed.insert(e.number);
        EXPECT_EQ(listed, issued);
        FreeCurrentInvoiceList();
    }
}

}  // namespace
}  // namespace kavlen
