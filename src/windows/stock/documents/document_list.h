#pragma once
// TSeznamA: the documents of one warehouse in the open month, the collection
// behind the document list window (document_list_window.h).
//
// Items are positions in the month's document registry (TSeznamDokladu,
// sorted by number), never records: a document has no header record of its
// own; its first record (the one the index entry points at) carries the
// header fields, and every line repeats them.
//
//     TSeznamA list;                       // over the program-wide DocumentFile
//     RunListCommand(list, kCmNew, 0, factory);   // header dialog, then TakeIn
//
// Two modes, fixed at creation: with program option 512 (documents kept per
// warehouse) the list holds the documents whose index warehouse modulo
// 1,000,000 is the current warehouse; otherwise every document of the month.
//
// Stations. The held mark of an index entry (warehouse + 1,000,000) is the
// per-document lock: registration of a new number and TakeOut take it, TakeIn
// of an edit and the end of the lines window clear it. Writes of document
// records run under the document file's update lock. Refresh reads what other
// stations appended.

#include <cstdint>
#include <string>
#include <vector>

#include "base/access_collection.h"
#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;

// The header of the document being worked on (lines window, line dialog, print).
extern DocumentRecord CurrentDocumentHeader;

// What a sale (characteristic 4, 5) or an uninvoiced receipt (2) is worth by
// its live lines: the receipt quantity x unit price to hellers, a sale the
// rounded total of its VAT recapitulation.
// `headerRecord`: where the caller has just read `header` from, when it knows
// it (the walk takes `header` as that record); else -1 and the index is asked.
// `withoutRate`, when given, tells whether the sale's invoice is in a foreign
// currency whose rate is not known (its lines are then summed unconverted).
double ComputeHeaderInvoicedPrice(TDocumentFile& file, const DocumentRecord& header,
                                  std::int32_t headerRecord = -1, bool* withoutRate = nullptr);

// The status bits a new header gets from its movement type and the settings.
std::uint16_t NewHeaderStatusBits(int movementType, bool spreadSetting);

class TSeznamA : public TAccessCollection {
public:
    // Over the program-wide document file; the warehouse is the current one.
    TSeznamA();
    ~TSeznamA() override;

    void FreeItem(Item) override {}
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    // The header dialog, then the follow-up of an invoice it attached.
    bool Edit(void* record, int command) override;
    bool Refresh() override;
    void SetMarked(std::int32_t index, bool marked) override;
    bool IsMarked(std::int32_t index) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    std::int32_t RecordSize() override { return sizeof(DocumentRecord); }

    // The registry position of a list row (-1 outside).
    int PositionAt(std::int32_t index) const;
    // The row of a document number, -1 when not listed.
    std::int32_t RowOfNumber(std::int32_t number) const;
    // First row whose document number is not below the key; FoundIndex.
    bool SearchNumber(std::int32_t number);

    // --- document-level operations of the list window (registry position p)
    // Clears another station's held mark after the question; only in the
    // reserved mode or when this station is alone in the network.
    void UnlockDocument(int p);
    // Cancels every live line on its card, then drops the index entry; false
    // (the document stays) when a line cannot be cancelled.
    bool DeleteDocument(int p);
    int DocumentKindAt(int p);
    int TransferBlockState(int p);
    void ToggleTransferBlock(int p);
    // Drops the index entry of a document left without lines; re-counts.
    void RemoveEmptyDocument(std::int32_t number);

    std::uint8_t LastType = 0;
    std::int16_t LastDate = 0;
    std::int32_t Warehouse = 0;
    bool Filtered = false;
    std::int32_t CurrentPosition = -1;
    std::int32_t OldNumber = 0;
    bool NewDocument = false;  // TakeIn of a new header asks for the lines window in entry mode
    int PendingCommand = 0;    // 203 or 211 after a generator

private:
    void Collect();
    void CollectFiltered(std::vector<int>& positions);
    void PropagateHeader(const DocumentRecord& header);
    void CreateFromReversal(const DocumentRecord& header);
    TDocumentFile& file_;
};

// The program-wide list while the document list window runs.
extern TSeznamA* SeznamA;

}  // namespace kavlen
