#pragma once
// TDocumentFile: the stock documents of one working month, KVD01<u>.M<mm> in
// the year's data directory, with their registry (document_index.h).
//
// On disk: headerless 146-byte DocumentRecords, record 0 first. A document is
// a chain of records through the document link (142), header first (byte 2
// = 1); every movement line is also in the chain of its stock card through
// the card link (138). Text records (flag word 4, String[72] at 2, link at
// 142) and number lists (flag word 0, 36 int32 from 2; referenced by their
// record number negated) share the file.
//
//     TDocumentFile f;
//     f.Init("03", 0);                            // opens and loads the registry
//     f.RegisterDocument(57, 1001, 12);           // the number is ours, held
//     std::int32_t header = 0;
//     f.WriteMovementRecord(head, header, -1, kOpNew, true);
//     std::int32_t line = 0;
//     f.WriteMovementRecord(item, line, header, kOpNew, true);
//     f.Done();
//
// Stations. Every station opens the file shared. Every update of more than
// one record runs between BeginUpdate and EndUpdate: the exclusive open of
// KVD01Z.M<mm> (exclusive_open.h). A station that meets it open elsewhere
// waits in the kernel's queue of the file, with the lock-wait hint shown,
// until the holder closes it, and gets it in its turn; once open, it pauses
// DELAY ms, which a file system whose reads follow locks skips
// (lock_pause.h). The open dies with its process. Nested calls only count.
// An append takes the record count from the file size under that lock.
// The outermost BeginUpdate of the working month's file first completes a
// posting that a station which died holding the lock left in flight (the
// posting intent KVD01<u>J.M<mm>, posting_intent.h). Opening the working
// month's file with its registry does so too, before a station alone in the
// network clears dead stations' hold marks: the entry of a document whose
// first line was in flight holds no live record until the completion.
//
// Crash safety. The writes of an update are ordered so that any prefix of
// them leaves a file every station reads correctly: a new record is written
// first, whole, behind the end (an orphan nobody links to yet); then the
// link that makes it part of its document, or the header number in its
// index entry; the live count last. A station that dies in between leaves at
// most an unlinked record or a count one too high, which no reader
// mistakes for data and the next update does not disturb.
//
// Failures. A missing file (errors 2, 3, 103) shows "Nenalezeny doklady pro
// evidenční období MM.YY !" for a file opened with a registry and leaves the
// object not OK; any other input/output error stops the program with the
// file name and the error text. A chain that visits more records than the
// file holds (a cycle in a damaged file) stops the program as damaged.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/storage/std_file.h"
#include "core/program/document_record.h"
#include "platform/file_handle.h"
#include "platform/file_variable.h"
#include "stock/documents/document_index.h"

namespace kavlen {

// Operations of WriteMovementRecord.
inline constexpr int kOpReplace = 200;
inline constexpr int kOpNew = 201;
inline constexpr int kOpCancel = 202;

// A caller's request for a new number list.
inline constexpr std::int32_t kNewNumberList = -2147483647;

using NumberList = std::array<std::int32_t, 36>;

// Views over the 146 bytes of the other record kinds.
std::string TextRecordText(const DocumentRecord& record);
void MakeTextRecord(DocumentRecord& record, std::string_view text, std::int32_t next);
NumberList NumberListOf(const DocumentRecord& record);
void MakeNumberListRecord(DocumentRecord& record, const NumberList& list);

// Where a hold of the update lock found the lock file and the posting intent
// file (host paths), by their program names: the next hold opens them there
// without a new look for the names, and looks again for a file no longer there.
// With the lock file's place goes whether reads follow locks on its file
// system (lock_coherence.h; -1 not asked yet), which the DELAY pause after
// every hold's open wants: asked again only where a hold finds the file
// elsewhere.
struct UpdateLockPlaces {
    std::string lockName, lockHost;
    int lockReadsFollow = -1;
    std::string intentName, intentHost;
};

// The update lock: the exclusive open of the month's lock file.
class TDocumentLock {
public:
    // `intent`: the document file's posting intent file, whose bytes the
    // hold keeps locked once the posting engine has locked them.
    explicit TDocumentLock(std::string name, UpdateLockPlaces places = {},
                           FileHandle* intent = nullptr);
    ~TDocumentLock();
    TDocumentLock(const TDocumentLock&) = delete;
    TDocumentLock& operator=(const TDocumentLock&) = delete;
    // Creates the file when missing, opens it exclusively (waiting in the
    // kernel's queue while another station has it), then pauses DELAY ms
    // once unless reads follow locks there.
    void Open();
    void Enter() { ++Counter; }
    void Leave() { --Counter; }
    std::int32_t Counter = 1;
    std::int32_t Buffer = -1;
    // The posting intent file (TDocumentFile::PostingIntent), opened by the
    // posting engine at its first read or write under a lock and kept open
    // with the document file, so that a station's run opens it once. Each
    // hold locks all its bytes at its first use (IntentHeld) and lets them go
    // before the lock file closes.
    FileHandle* IntentFile = nullptr;
    bool IntentHeld = false;
    // Where the last hold found the files (the posting engine opens the
    // intent file there), and where this hold found them, for the next.
    UpdateLockPlaces Places;
    UpdateLockPlaces PlacesFound() const;

private:
    std::string name_;
    FileVar file_;
};

// KVD01Z.M<mm> of the working month and year.
std::string DocumentLockFileName();

class TDocumentFile;

// What the stored documents ask of the posting engine above them
// (posting_intent.h): the outermost BeginUpdate first completes a posting
// left in flight. Start-up fills it (InstallPostingCalls); while empty,
// nothing is completed.
// Extension point: the posting engine (stock/posting/) completes a dead station's posting.
struct DocumentFileCallTable {
    std::function<void(TDocumentFile&)> completeInterruptedPosting;
    // Whether a station left something in the document file (its name) for
    // the update lock to complete: a posting in flight, a whole-item transfer
    // open with its station gone; read without the lock.
    std::function<bool(const std::string& documentFileName)> postingInFlight;
};
extern DocumentFileCallTable DocumentFileCalls;

class TDocumentFile : public TStdFile {
public:
    // Stations open the month shared; an open that meets another station's
    // exclusive moment waits for it.
    TDocumentFile() { WaitForSharing = true; }
    ~TDocumentFile() override;

    // Opens KVD01<u>.M<month> of the working year and loads its registry
    // (index mode 0 for the agendas, 1 for read-only reports).
    void Init(std::string_view month, int indexMode);
    // The file without registry and without messages; nothing when missing.
    static std::unique_ptr<TDocumentFile> InitNoIndex(std::string_view month);
    // Frees the registry, closes, sets DocumentsChanged.
    void Done();

    bool OK() const override;
    void Error(const std::string& message) override;

    // Whether `programPath`, a file that only the program writes and under
    // its own spelling, may lie in this file's folder. Where the open file's
    // name stands there as the program spells it, the folder keeps the
    // program's spelling and one look at the exact name tells; elsewhere (a
    // file of another folder, names that came in another case, a closed
    // file) true, and the caller looks for it whatever the case.
    bool ProgramFileMayExist(std::string_view programPath) const;

    // --- records
    static void InitRecord(DocumentRecord& record);
    void ReadRecord(std::int32_t n);
    void ReadRecordInto(std::int32_t n, DocumentRecord& record);
    void WriteRecordFrom(std::int32_t n, const DocumentRecord& record);
    void ReadRecordOrEmpty(std::int32_t n);
    // The records of the file. Under the update lock no other station
    // appends: the file is asked once per hold, and after that its handle
    // counts this station's own writes (FileHandle::SizeHolding).
    std::int32_t RecordCount();

    // --- the records held in memory for a run over the whole month
    // Reads every record of the file into memory, in runs. Until
    // WriteHeldRecords or DropHeldRecords, ReadRecord, ReadRecordInto,
    // WriteRecordFrom and the re-pricing of card chains work on that copy,
    // and a record written with the bytes it holds already is not written
    // at all. Only for a run that has the file open for period work (no
    // other station writes it) and holds the update lock from before
    // HoldRecords until after WriteHeldRecords; nothing else of the run may
    // read or write the file's records meanwhile.
    void HoldRecords();
    // Writes the records changed since HoldRecords, each run of neighbours
    // in one write, and lets the copy go.
    void WriteHeldRecords();
    // Lets the copy go unwritten (the run failed; its files are put back).
    void DropHeldRecords();
    bool HoldsRecords() const { return holding_; }

    // --- documents
    bool GoToDocument(int p);  // 1-based registry position
    void NextOfDocument();
    bool IsLastOfDocument() const { return Rec.documentLink == -1; }
    bool OpensChain() const { return Rec.ordinal == 1; }
    bool IsLive() const { return (Rec.flags & kDocCancelled) == 0; }
    std::int32_t FindDocument(std::int32_t number);
    bool ReadDocumentHeader(std::int32_t number, DocumentRecord& record);
    void WriteHeaderRecord(std::int32_t number, const DocumentRecord& record);
    // Live records from the one in the buffer along the document chain.
    int CountLiveRecords();
    // Visits one document's records from `first` along the document links
    // until a link of -1 or outside the file, or until `visit` says false
    // (document_walk.cpp). A chain longer than the file (a cycle) stops the
    // program as damaged.
    void ForEachRecordOfDocument(
        std::int32_t first,
        const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit);
    // The same walk when the caller holds the record at `first` (a record
    // inside the file) as it has just read it: that record is visited as
    // held, not read again.
    void ForEachRecordOfDocument(
        std::int32_t first, const DocumentRecord& firstAsRead,
        const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit);

    // --- card chain
    void StartCardChain(std::int32_t n);
    bool CardChainEnded();
    void NextOfCardChain();

    // --- updates
    void BeginUpdate();
    void EndUpdate();
    bool HoldsUpdateLock() const { return Lock != nullptr; }
    void WriteMovementRecord(const DocumentRecord& record, std::int32_t& recno,
                             std::int32_t prevRecno, int op, bool withLock);
    void LinkToDocumentChain(std::int32_t prevRecno, std::int32_t recno);
    // Sets the card link (138) or the document link (142) of record `n`, a
    // record inside the file, to `link`: only those four bytes are written,
    // so the rest of the record stays as the file holds it and is not read.
    void WriteRecordLink(std::int32_t n, std::size_t linkOffset, std::int32_t link);
    void AppendToCardChain(std::int32_t& tail, DocumentRecord& record, std::int32_t newRecno,
                           bool withLock);
    void CancelCurrentRecord();
    void MarkDocumentInvoiced(std::int32_t number, std::int32_t invoice, std::int16_t firm);

    // --- re-pricing of issue lines (posting and card recalculation)
    // Sets unit price and amount of an issue line (not 80, 81, 82, 91, not at
    // a fixed price; a type-80 line of the first warehouse always) unless
    // the item belongs to the activities material group; true when repriced.
    bool RepriceIssueLine(DocumentRecord& record, int warehouseGroup, double price);
    // Walks a card chain under the lock repricing every live line; total is
    // the amount repriced since the last type-4 record. A type-80 line of the
    // first warehouse takes its receiving side (the next record) along.
    void RepriceCardChain(std::int32_t start, double& total, int warehouseGroup, double price);
    void RepriceRecord(std::int32_t n, double price);

    // --- received invoices
    // What the received-invoice agenda keeps of an invoice's documents.
    struct InvoiceDocuments {
        std::string number;  // the invoice number as text
        std::array<std::int32_t, 10> documents{};
        std::array<std::uint8_t, 10> stations{};
    };
    // Adds every document of a received-invoice type (characteristic 1 or 3)
    // whose header names the invoice to the next free slot, with this
    // station's letter, and the amounts of all its records to total (not
    // cleared). False when a document finds no free slot.
    bool CollectInvoiceDocuments(InvoiceDocuments& invoice, double& total);

    // --- texts and number lists
    std::string ReadTextLine(std::int32_t& recno);
    void WriteTextLine(std::int32_t recno, std::string_view text, std::int32_t next);
    NumberList ReadNumberList(std::int32_t reference);
    void WriteNumberList(std::int32_t& reference, const NumberList& list);

    // --- registry (document_registry.cpp)
    void LoadIndex(int indexMode);
    void GenerateIndex(const std::string& indexName, int indexMode);
    int PositionOfDocument(std::int32_t number);
    int IndexOfDocument(std::int32_t number) const;
    bool DocumentExists(std::int32_t number);
    void RefreshIndex();
    bool RegisterDocument(std::int32_t number, std::int32_t warehouse, std::int16_t firm);
    void HoldDocument(std::int32_t number);
    void ReleaseDocument(std::int32_t number);
    void HoldDocumentAt(int p);
    void ReleaseDocumentAt(int p);
    bool IsHeldAt(int p);
    // "Doklad <n> je zabrán jinou stanicí!" when the document is held.
    bool IsHeldByOtherStation(int p);
    bool IsDeletedAt(int p);
    void DeleteDocumentAt(int p);
    void ChangeDocumentNumber(int& p, std::int32_t& number);
    int DocumentCount() const;
    std::int32_t DocumentNumberAt(int p) const;
    std::int32_t NextDocumentNumber(const DocumentRecord& header);
    // Reads the header of position p into Rec; the characteristic of its
    // type, 20 for a transfer (80).
    int CharacteristicAt(int p);
    // The record in Rec is of a sale type: characteristic 4 or 5 (only 5 at
    // site "125").
    bool IsSaleDocument() const;
    bool IsMarked(int p) const;
    void Mark(int p);
    void Unmark(int p);
    void ClearMarks();
    void CollectWarehouseDocuments(std::int32_t warehouse, std::vector<int>& positions);
    std::string IndexStatusText() const;

    // --- list lines (document_list_lines.cpp); numbers end with a sign
    // character, "-" or a blank
    // A header in the document list: number in width w, warehouse, type,
    // invoice, firm (or the header value for characteristic 7), date, price.
    static std::string HeaderListLine(const DocumentRecord& record, int w);
    // A line in the lines list: mode 1 the screen, 2 print (the inventory
    // number first: 8 digits on a Windows printer, else 6).
    static std::string LineListLine(const DocumentRecord& record, int mode, std::string_view extra,
                                    bool windowsPrinter = false);

    DocumentRecord Rec{};        // the record buffer
    std::int32_t LastRead = -1;  // the record last read
    std::int32_t NextCard = -1;  // the next record of the card-chain walk
    std::string Month, Year;     // two digits each
    std::int32_t Stamp = 0;      // the file stamp at opening
    std::unique_ptr<TDocumentLock> Lock;
    // The month's posting intent file as the update lock's holds use it
    // (TDocumentLock::IntentFile); closed by Done, a new Init and the
    // destructor. Between holds no byte of it is locked.
    FileHandle PostingIntent;
    std::int32_t HeaderRecordNo = -1;  // the header of the document last positioned
    std::unique_ptr<TSeznamDokladu> Index;

    // Stops the program when a chain walk has visited more records than the
    // file holds.
    void CheckChainLength(std::int64_t visited, std::int32_t records);

private:
    [[noreturn]] void FatalFileError(const std::string& message);
    void WalkDocument(
        std::int32_t first, const DocumentRecord* firstAsRead,
        const std::function<bool(std::int32_t recno, const DocumentRecord& record)>& visit);
    bool withIndex_ = true;
    // The file's size has been asked under the update lock held now.
    bool sizeAskedInHold_ = false;
    std::int64_t cardWalkVisited_ = 0;
    std::int32_t cardWalkRecords_ = 0;  // the file's records as the walk last asked
    UpdateLockPlaces lockPlaces_;       // of the last hold of the update lock
    bool holding_ = false;
    std::vector<DocumentRecord> held_;       // the records while held
    std::vector<std::uint8_t> heldChanged_;  // 1 for a record written since HoldRecords
};

// Set by TDocumentFile::Done: program option 1 is on and the file changed
// since it was opened (read by the automatic backup of the month).
extern bool DocumentsChanged;

}  // namespace kavlen
