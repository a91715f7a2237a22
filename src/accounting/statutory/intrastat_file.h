#pragma once
// The Intrastat supplements of the working month: the statistical details of
// an invoice that its stock documents do not carry (member state, nature of
// transaction, delivery terms, transport, costs, commodity code, mass,
// supplementary quantity, origin).
//
// KVD020<s>.M<mm> in the year's data directory, indexed files (block factor
// 20) of 165-byte IntrastatRecords keyed by the ten-digit number:
//   suffix ""  supplements of single documents (only the rebuild opens it)
//   suffix "A" supplements of received invoices (arrivals)
//   suffix "B" supplements of issued invoices (dispatches)
// A record is never removed except by the rebuild: deleting sets its deleted
// mark. Every store and delete holds the file's update lock from the key
// search to the write. An earlier layout had 76-byte records: a file whose
// header does not say 165 stops the program with "<file> nutno provést
// rekonstrukci", and the rebuild (904, only when alone in the network)
// converts it, the old bytes first and the rest zero.
//
// An engine failure closes the file without writing and ends the program
// with the engine's text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct IntrastatRecord {
    ShortString<10> key;          // 0: invoice (A, B) or document number, ten digits
    Real48 transport;             // 11: dopravné
    Real48 packing;               // 17: balné
    Real48 otherCosts;            // 23: další náklady
    std::uint16_t nature;         // 29: nature of transaction
    ShortString<3> terms;         // 31: delivery terms
    std::uint8_t transportMode;   // 35
    std::int32_t documents[10];   // 36: the invoice's stock documents, 0 none
    ShortString<2> movementCode;  // 76: special movement, blank when unused
    Real48 valueEur;              // 79: invoiced value in EUR (arrivals)
    ShortString<2> state;         // 85: member state
    std::uint8_t deleted;         // 88: 0 active, 1 deleted
    std::uint8_t direction;       // 89: 1 arrival, 0 dispatch
    ShortString<10> commodity;    // 90: commodity code (eight digits used)
    ShortString<2> statSign;      // 101: statistical sign
    Real48 mass;                  // 104: net mass in kg
    std::uint16_t region;         // 110: region of origin (dispatches)
    std::uint16_t origin;         // 112: country of origin number (arrivals)
    Real48 quantity;              // 114: in the supplementary unit
    std::uint8_t letters[10];     // 120: user-letter number of each document's file
    std::uint8_t unused[35];      // 130
};
#pragma pack(pop)
static_assert(sizeof(IntrastatRecord) == 165);

inline constexpr std::int32_t kIntrastatRecordLength = 165;
inline constexpr std::int32_t kIntrastatOldRecordLength = 76;

class TIntrastatFile : public TIndexedFile {
public:
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    std::string Name;
    bool Found = false;
    std::uint8_t Header[kIntrastatRecordLength]{};

protected:
    void ErrorNotify(std::int32_t code) override;
};

// <year data directory>KVD020<suffix>.M<mm> of the working period.
std::string IntrastatFileName(std::string_view suffix);
// Opens (creating when missing) and checks the record length.
std::unique_ptr<TIntrastatFile> OpenIntrastatFile(std::string_view suffix);
// 165 zero bytes, nature 10, terms "DDU", transport mode 3.
void ClearIntrastatRecord(IntrastatRecord& record);
// The ten-digit key of a number.
std::string IntrastatKey(std::int32_t number);
// Reads the record of a number; a missing or deleted one leaves a cleared
// record with the key and file.Found false.
void ReadIntrastatRecord(TIntrastatFile& file, std::int32_t number, IntrastatRecord& record);
// Under the update lock: search the key again, rewrite or insert.
void StoreIntrastatRecord(TIntrastatFile& file, IntrastatRecord& record);
// Under the update lock: the deleted mark of the key's record is set.
void DeleteIntrastatRecord(TIntrastatFile& file, IntrastatRecord& record);
// A document header of an invoice type with an invoice number has an active
// supplement (A below type 50, else B).
bool HasIntrastatData(const DocumentRecord& header);
// The customs lists of the Intrastat agendas, when the evidence is on.
void LoadIntrastatCodeLists();
void CloseDocumentSupplements();
// RebuildIndexedFile 76 -> 165 of the file, keeping records not deleted.
std::int32_t RebuildIntrastatFile(std::string_view suffix);

// The supplements of both directions: arrivals first, each in ascending key.
class TIntraDoplnky : public TAccessCollection {
public:
    TIntraDoplnky();
    ~TIntraDoplnky() override;

    IntrastatRecord& At(std::int32_t i) const {
        return *static_cast<IntrastatRecord*>(ItemAt<IntrastatRecord>(i));
    }
    void FreeItem(Item item) override;
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(IntrastatRecord); }

    // The collection holds the number with the direction (1 arrival, 0 dispatch).
    bool FindItem(std::int32_t number, int direction);
    // Stores into A (arrival) or B (dispatch).
    void Write(IntrastatRecord& record);

    std::unique_ptr<TIntrastatFile> FileA, FileB;
    IntrastatRecord Work{};

private:
    void LoadFile(TIntrastatFile& file, int direction);
    std::string SortKey(const IntrastatRecord& r) const;
    std::string keyBuffer_;
};

// Runs the routine with the document file and invoice list of the working
// month of another station letter (by number) as the program-wide ones; the
// current ones are put back afterwards. The routine runs with the current
// files when the letter is this station's (or 0); not at all when that
// station has no files for the month.
void WithStationMonth(int letterNumber, const std::function<void()>& routine);

// The program-wide collection while the supplements list or a build runs.
extern std::unique_ptr<TIntraDoplnky> IntraDoplnky;

}  // namespace kavlen
