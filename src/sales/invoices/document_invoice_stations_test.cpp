// Issued-invoice documents made with their invoices and both numbers from
// their series by several real stations at once.
//
// The crash walk: one station is stopped at every write point of one such
// document (killed, or its write failing, which ends it: the first write,
// then the second, ... until the work runs through) while two other stations
// make such documents before and after. After each stop: every live line in
// its card's chain once and every card the serial replay of its lines; every
// document's lines name one invoice that lists it, every invoice lists only
// documents that name it and holds their total; no number given twice; both
// series past every number given out; no work of the dead station left
// waiting for a station.
//
// Twelve stations at once: none ends with an error, every number once.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/storage/std_file.h"
#include "base/text/code_page.h"
#include "core/param_files.h"
#include "core/program/param_record.h"
#include "core/program/program_options.h"
#include "platform/write_faults.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/invoice_series.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_series.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::CardLine;

constexpr int kSale = 61;  // issued invoice (characteristic 4)
const char* const kItems[] = {"101", "102", "103", "104", "105"};

// A station making invoiced documents: the month's documents and cards, the
// month's invoices, numbering by series.
struct InvoicingStation : testing::CardStation {
    InvoicingStation() {
        ProgramDirectory = "C:\\PRG\\";
        SetProgramOption(8192, 1);
        InvoiceListCalls.showDuplicateInvoices = nullptr;
        StdFileCalls.error =
            FileErrorBox;  // as start-up installs it: a failed write ends the station
        CreateInvoiceList(WorkingPeriod.MonthText);
    }
    ~InvoicingStation() { FreeCurrentInvoiceList(); }
};

// The invoice number the header dialog proposes for a new document: the
// series' next, numbers used in the year skipped.
std::int32_t ProposedInvoiceNumber() {
    std::int32_t number = 0, account = 0;
    NextInvoiceNumberOf(kSale, number, account);
    if (number <= 0) number = InvoiceList->NextNumber();
    while (InvoiceList->NumberUsedInYear(number)) ++number;
    return number;
}

// One document of two sale lines with its new invoice, in the program's
// order: the invoice header editor's reservation and store, the invoice work
// begun, the document number proposed by its series and registered, the
// lines posted as the line dialog posts them, and the lines window's close:
// number committed, the invoice follow-up (document added, recalculated,
// saved, series raised), the invoice released, the work ended. `arm` runs
// before the first write. False when a posting was refused.
bool MakeInvoicedDocument(int seed, const std::function<void()>& arm, std::string* made = nullptr) {
    std::int32_t invoice = ProposedInvoiceNumber();
    arm();
    InvoiceHeaderRecord h{};
    InvoiceList->SetNew(h);
    h.partner = 7;
    while (!InvoiceList->ReserveNumber(invoice, 7, InvoiceList->Month))
        invoice = ProposedInvoiceNumber();
    h.number = invoice;
    if (!InvoiceList->Store(h, true)) return false;
    BeginDocumentInvoice(invoice, kSale, true);

    DocumentRecord header = testing::Movement(0, 1, kSale, testing::kCardWarehouse);
    std::int32_t number = DocumentFile->NextDocumentNumber(header);
    while (!DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 7))
        number = DocumentFile->NextDocumentNumber(header);
    NameInvoiceDocument(number);
    bool all = true;
    std::int32_t previous = -1;
    DocumentRecord first{};
    for (int k = 0; k < 2; ++k) {
        // Issued at the cards' average price: no re-pricing along the card
        // chains, whose writes would grow with every document of the walk.
        DocumentRecord line = CardLine(number, kSale, kItems[(seed + k) % 5], 1, 10);
        line.ordinal = static_cast<std::uint8_t>(k + 1);
        line.invoiceNumber = invoice;
        line.firm = 7;
        line.salePrice = 30 + k;
        std::int32_t recno = -1;
        if (!PostDocumentLine(*CardFile, line, line, recno, previous, true, nullptr)) {
            all = false;
            continue;
        }
        if (previous < 0) first = line;
        previous = recno;
    }
    DocumentFile->ReleaseDocument(number);
    if (previous >= 0) {
        CommitDocumentNumber(first);
        TInvoiceDoc doc;
        doc.Open(invoice);
        doc.AddDocument(number);
        doc.Recalculate();
        doc.SaveHeader();
        doc.Done();
        RaiseInvoiceNumber(kSale, invoice);
    }
    InvoiceList->UnlockInvoice(invoice);
    EndDocumentInvoice();
    if (made) *made += std::to_string(number) + "/" + std::to_string(invoice) + " ";
    return all;
}

std::string LastBox(const MessageBoxScript& boxes) {
    return boxes.Boxes().empty() ? std::string() : boxes.Boxes().back().text;
}

// Opens the station's files and tells the parent "open"; a station that
// ends while opening (its files found damaged) tells why instead.
bool OpenStation(std::optional<InvoicingStation>& station, const MessageBoxScript& boxes) {
    try {
        station.emplace();
    } catch (const ProgramEnded&) {
        testing::TellParent("ended while opening: " + LastBox(boxes));
        return false;
    }
    testing::TellParent(CardFile && DocumentFile && InvoiceList ? "open" : "no files");
    return true;
}

// args[1] documents (seed args[0]). With args[2] "halves": half of them
// before the parent's "more", answering "ok"; else all at once, answering
// "ok" and the document/invoice numbers made.
KAVLEN_TEST_CHILD(BusyInvoicer) {
    MessageBoxScript boxes;
    std::optional<InvoicingStation> station;
    if (!OpenStation(station, boxes)) return 1;
    testing::WaitForParent();
    const int seed = std::stoi(args.at(0)), count = std::stoi(args.at(1));
    const bool halves = args.at(2) == "halves";
    std::string made;
    bool all = true;
    try {
        for (int i = 0; i < count; ++i) {
            if (halves && i == count / 2) testing::WaitForParent();
            all = MakeInvoicedDocument(
                      seed + i, [] {}, &made) &&
                  all;
        }
    } catch (const ProgramEnded&) {
        testing::TellParent("ended: " + LastBox(boxes));
        return 1;
    }
    if (!all || !boxes.Boxes().empty())
        testing::TellParent("refused: " + LastBox(boxes));
    else
        testing::TellParent(halves ? "ok" : "ok " + made);
    return 0;
}

// One document with its invoice, the write fault args[0] at write args[1].
KAVLEN_TEST_CHILD(StoppedInvoicer) {
    MessageBoxScript boxes;
    std::optional<InvoicingStation> station;
    if (!OpenStation(station, boxes)) return 1;
    testing::WaitForParent();
    bool done = false;
    try {
        done = MakeInvoicedDocument(0, [&] { testing::ArmWriteFault(args.at(0), args.at(1)); });
    } catch (const ProgramEnded&) {
        testing::TellParent("ended: " + LastBox(boxes));
        return 1;
    }
    SetWriteFault(0, WriteFault::kNone);
    testing::TellParent(done && boxes.Boxes().empty() ? "done" : "refused: " + LastBox(boxes));
    return 0;
}

class DocumentInvoiceStationsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::SetUpInvoiceStation();
        testing::UseMovementTypes({{10, 1}, {kSale, 4}});
        testing::UseWarehouses({{testing::CardWarehouseCode(), EncodeDateNum(1, 3, 2026)}});
        {
            TItemIndexFile index;
            ASSERT_TRUE(index.Create());
        }
        testing::HoldSemaphore(semaphore_);
        // The installation works in March 2026; documents and invoices of
        // the sale numbered by their series.
        ProgramDirectory = "C:\\PRG\\";
        SetParamRecordDefaults(ParamRecord());
        ParamRecord().currentMonth = 3;
        ParamRecord().currentYear = 26;
        ASSERT_TRUE(LockParamFile());
        WriteParamFile();
        {
            std::ofstream out(HostPath(SeriesFileName()), std::ios::binary | std::ios::trunc);
            DocumentSeriesRecord series{};
            series.movementType = kSale;
            series.first = 1000;
            series.last = 99999;
            series.lastUsed = 999;
            out.write(reinterpret_cast<const char*>(&series), sizeof series);
        }
        {
            InvoiceSeries series;
            series.name = "Prodej";
            series.movementType = kSale;
            series.first = 500;
            series.last = 9999;
            series.lastGiven = 499;
            const InvoiceSeriesRecord record = ToRecord(series);
            std::ofstream(HostPath(WorkingPeriod.YearDataDir + "KVC07.DAT"),
                          std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(&record), sizeof record);
        }
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(Receive(1 + k, kItems[k]));
    }
    void TearDown() override {
        FreeCurrentInvoiceList();
        CardTest::TearDown();
    }
    bool Receive(std::int32_t number, const char* item) {
        DocumentRecord line = CardLine(number, 10, item, 5000, 50000);
        line.ordinal = 1;
        if (!DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0)) return false;
        std::int32_t recno = -1;
        const bool posted = PostDocumentLine(*CardFile, line, line, recno, -1, true, nullptr);
        DocumentFile->ReleaseDocument(number);
        return posted;
    }
    void Reopen() {
        FreeCurrentInvoiceList();
        CloseCardFile();
        CloseMonthDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        CreateInvoiceList(WorkingPeriod.MonthText);
    }

    // Slots of the month's invoice work still written.
    static int WrittenSlots() {
        std::ifstream in(HostPath(DocumentInvoiceIntentFileName(WorkingPeriod.MonthText)),
                         std::ios::binary);
        int written = 0;
        DocumentInvoiceSlot slot{};
        while (in.read(reinterpret_cast<char*>(&slot), sizeof slot)) written += slot.magic[0] != 0;
        return written;
    }

    // Everything the header comment names agrees; `emptyAllowed`: invoices
    // without documents that may stand (each dead station's, made before its
    // work was written down). Answers how many there are.
    int ExpectFilesAgree(const std::string& context, int emptyAllowed) {
        for (const std::string& difference : CardLineDifferences(*CardFile, *DocumentFile))
            ADD_FAILURE() << context << ": " << FileToScreen(difference);
        TDocumentFile& f = *DocumentFile;
        std::map<std::int32_t, std::int32_t> invoiceOf;  // sale document -> invoice its lines name
        std::set<std::int32_t> documents;
        std::int32_t highestDocument = 0;
        for (int p = 1; p <= f.DocumentCount(); ++p) {
            DocumentIndexRecord entry{};
            if (!f.Index->EntryAt(p - 1, entry))
                ADD_FAILURE() << context << ": registry entry " << p;
            const std::int32_t number = entry.number;
            EXPECT_TRUE(documents.insert(number).second)
                << context << ": document " << number << " registered twice";
            if (entry.headerRecord < 0) continue;
            int live = 0;
            std::set<std::int32_t> named;
            f.ForEachRecordOfDocument(
                entry.headerRecord, [&](std::int32_t, const DocumentRecord& r) {
                    if ((static_cast<std::uint16_t>(r.flags) & kDocCancelled) != 0) return true;
                    ++live;
                    if (r.movementType == kSale) named.insert(r.invoiceNumber);
                    return true;
                });
            EXPECT_EQ(+entry.liveCount, live) << context << ": live count of document " << number;
            if (named.empty()) continue;
            EXPECT_EQ(named.size(), 1u)
                << context << ": document " << number << " names several invoices";
            invoiceOf[number] = *named.begin();
            highestDocument = std::max(highestDocument, number);
        }
        std::int32_t highestInvoice = 0;
        int empty = 0;
        std::set<std::int32_t> invoices;
        for (int i = 0; i < InvoiceList->Count(); ++i) {
            const InvoiceListEntry entry = InvoiceList->Entries[static_cast<std::size_t>(i)];
            EXPECT_TRUE(invoices.insert(entry.number).second)
                << context << ": invoice " << entry.number << " twice";
            if (entry.record < 0) continue;
            TInvoiceDoc doc;
            doc.OpenAt(i);
            const double stored = doc.Header.total.ToDouble();
            int listed = 0;
            for (std::int32_t d : doc.Documents()) {
                if (d <= 0) continue;
                ++listed;
                EXPECT_EQ(invoiceOf.count(d) ? invoiceOf[d] : -1, entry.number)
                    << context << ": invoice " << entry.number << " lists document " << d;
            }
            empty += listed == 0;
            if (listed > 0) highestInvoice = std::max(highestInvoice, entry.number);
            doc.Recalculate();
            EXPECT_NEAR(stored, doc.Header.total.ToDouble(), 0.005)
                << context << ": total of invoice " << entry.number;
            doc.Done();
        }
        EXPECT_LE(empty, emptyAllowed) << context << ": invoices without documents";
        for (const auto& [document, invoice] : invoiceOf) {
            TInvoiceDoc doc;
            doc.Open(invoice);
            const NumberList listed = doc.Documents();
            EXPECT_TRUE(doc.HasEntry() &&
                        std::find(listed.begin(), listed.end(), document) != listed.end())
                << context << ": document " << document << " names invoice " << invoice
                << ", which does not list it";
        }
        // Both series are past every number given out.
        TCislaFaktur series;
        const int s = series.IndexOfType(kSale);
        EXPECT_TRUE(s >= 0 && series.Items[static_cast<std::size_t>(s)].lastGiven >= highestInvoice)
            << context << ": the invoice series behind " << highestInvoice;
        std::ifstream in(HostPath(SeriesFileName()), std::ios::binary);
        DocumentSeriesRecord record{};
        in.read(reinterpret_cast<char*>(&record), sizeof record);
        EXPECT_GE(std::int32_t{record.lastUsed}, highestDocument)
            << context << ": the document series";
        return empty;
    }

    void Walk(const std::string& kind) {
        int empty = 0;
        for (int nth = 1; nth <= 200; ++nth) {
            const std::string context = kind + " at write " + std::to_string(nth);
            const testing::StoppedStation result =
                testing::RunStations("StoppedInvoicer", {kind, std::to_string(nth)}, "BusyInvoicer",
                                     {{std::to_string(2 * nth), "4", "halves"},
                                      {std::to_string(2 * nth + 1), "4", "halves"}},
                                     context);
            EXPECT_EQ(WrittenSlots(), 0)
                << context << ": the surviving stations completed the dead one's work";
            Reopen();
            empty = ExpectFilesAgree(context, empty + (result.exitCode == 0 ? 0 : 1));
            if (HasFailure()) return;
            if (result.exitCode == 0 && result.answer == "done") {
                EXPECT_GE(nth, 20)
                    << kind << ": the invoice, the document, two lines and the series at least";
                return;
            }
            if (kind == "kill")
                EXPECT_EQ(result.exitCode, 128 + SIGKILL) << context << ": " << result.answer;
            // A failed write ends the station, or (the series files) is
            // reported and the station goes on.
            else
                EXPECT_TRUE(result.answer.rfind("ended: ", 0) == 0 ||
                            (result.exitCode == 0 && result.answer.rfind("refused: ", 0) == 0))
                    << context << ": " << result.answer;
        }
        ADD_FAILURE() << kind << ": the work never ran through";
    }
    FileVar semaphore_;
};

TEST_F(DocumentInvoiceStationsTest, TwelveStationsMakeDocumentsWithInvoicesFromOneSeriesAtOnce) {
    constexpr int kStations = 12, kDocuments = 5;
    std::vector<std::unique_ptr<testing::ChildProcess>> stations;
    for (int s = 0; s < kStations; ++s)
        stations.push_back(std::make_unique<testing::ChildProcess>(
            "BusyInvoicer",
            std::vector<std::string>{std::to_string(100 * s), std::to_string(kDocuments), "all"}));
    for (auto& station : stations) ASSERT_EQ(station->ReadLine(), "open");
    for (auto& station : stations) station->WriteLine("go");
    std::vector<std::int32_t> documents, invoices;
    for (auto& station : stations) {
        const std::string answer = station->ReadLine();
        EXPECT_EQ(answer.rfind("ok ", 0), 0u) << answer;
        std::istringstream made(answer.size() > 3 ? answer.substr(3) : std::string());
        for (std::string pair; made >> pair;) {
            documents.push_back(std::stoi(pair.substr(0, pair.find('/'))));
            invoices.push_back(std::stoi(pair.substr(pair.find('/') + 1)));
        }
        EXPECT_EQ(station->Wait(), 0);
    }
    ASSERT_EQ(invoices.size(), static_cast<std::size_t>(kStations * kDocuments));
    for (auto* numbers : {&documents, &invoices}) {
        std::sort(numbers->begin(), numbers->end());
        EXPECT_EQ(std::adjacent_find(numbers->begin(), numbers->end()), numbers->end())
            << "a number given twice";
    }
    EXPECT_GE(invoices.front(), 500) << "from the series";
    EXPECT_GE(documents.front(), 1000) << "from the series";
    Reopen();
    ExpectFilesAgree("twelve stations", 0);
    EXPECT_EQ(InvoiceList->Count(), kStations * kDocuments);
}

TEST_F(DocumentInvoiceStationsTest,
       EveryWritePointOfADocumentWithItsInvoiceLeavesFilesThatAgree_kill) {
    Walk("kill");
}

TEST_F(DocumentInvoiceStationsTest,
       EveryWritePointOfADocumentWithItsInvoiceLeavesFilesThatAgree_fail) {
    Walk("fail");
}

}  // namespace
}  // namespace kavlen
