#pragma once
// The month's stock movements for the accounting system: the link file
// SPKV<yy><mm>.RDA (or UCSPKV<mm>.R<yy>) of the accounting data directory, a
// NEW-format table created from the definition UCSPO. Every live document
// record gives one record pair (debit side, credit side) for each of its two
// account pairs, a record for its natural account when VAZBY06 binds one
// (accounting kind "A", or with the option "účtovat na naturální účty"), and
// a received invoice one more pair per account pair for its price difference.
// A firm of kind "F" or "J" posts no cost plant of a line (its warehouse's
// stands instead), and a price difference's performance goes out as a job
// unless the firm keeps performances (core/accounting_kind.h).
//
// Write order: the table is written whole as "<base>.$$$" beside the link
// file, closed (its head and end written), and only then renamed over the
// link file. A station killed at any write leaves the previous link file as
// it was; a stale "<base>.$$$" is deleted by the next run and never read.
//
//     TStockLinkWriter link;
//     if (!link.Create()) return;              // waits while another program holds it
//     link.TransferDocuments(*DocumentFile);
//     link.TransferOtherLetters();
//     if (!link.Commit()) return;

#include <cstdint>
#include <functional>
#include <string>

#include "base/storage/rda_file.h"
#include "core/program/document_record.h"

namespace kavlen {

class TDocumentFile;

// The link file's name less its last four characters (SPKV2603, UCSPKV03).
std::string LinkFileBaseName();
// The base name, followed by "." and the site code when PRENOSUCTO lists
// NAZVYSOUBORU: the packed copy's name.
std::string LinkArchiveName();
// Where the run writes the new link file before it replaces the old one.
std::string LinkFileWorkPath();

// The price difference of one received-invoice document: its invoiced price
// less the stock value of its records, with the accounts it posts to.
struct TPriceDifference {
    std::int32_t document = 0;
    std::int32_t invoice = 0;
    double difference = 0;
    bool newDocument = false;  // the record last added started the document
    bool relevant = false;     // characteristic 1 or 3
    std::int32_t debit1 = 0, credit1 = 0, debit2 = 0, credit2 = 0;
    std::int32_t centre = 0;
    std::int32_t performanceOrJob = 0;

    void Init() { *this = TPriceDifference{}; }
    void Add(const DocumentRecord& record);
    // A difference of a document other than `current` is waiting to be posted.
    bool IsPending(std::int32_t current) const;
};

// The record walk of one document file that the transfer, the stock journal
// and the monthly stock accounting share: every document in index order, its
// header and the further records of its chain; for a transfer (type 80) the
// record that follows it in the file is its receiving side.
struct DocumentWalk {
    std::function<void(int position, const DocumentRecord& header)> documentStart;
    std::function<void(DocumentRecord& record, const DocumentRecord* receivingSide)> record;
    std::function<void()> documentEnd;
};
void WalkDocumentFile(TDocumentFile& file, const DocumentWalk& walk);

// Runs `collect` over the working month's document file of each station
// letter of the scope (1: the current letter only, 2: all thirteen, 3: all
// but the current one) that has
// one, each opened read-only with that letter current; the user letter is
// the station's own again afterwards, also when a file stops the walk.
void ForEachMonthDocumentFile(int scope, const std::function<void(TDocumentFile&)>& collect);

// The item key as the digits of its packed halves, at most 12 characters.
std::string ItemKeyDigits(const DocumentRecord& record);

class TStockLinkWriter {
public:
    TStockLinkWriter();
    ~TStockLinkWriter();

    // Waits while another program holds the link file (every 100 ms, with the
    // lock-wait hint, in a window whose Cancel gives up), then creates the
    // new table beside it. False after cancel or the table engine's message.
    bool Create();
    bool LinkFileOk() const { return created_ && table_.OK(); }
    // Closes the table and puts it in place of the link file; false (with a
    // message) when that failed, the old link file then stays.
    bool Commit();
    // Drops a table not committed.
    void Abandon();

    void WriteLinkHeaderFields(const DocumentRecord& record);
    void WriteLinkLineFields(const DocumentRecord& record);
    void WriteLinkAccounts(std::int32_t debit, std::int32_t credit, double debitAmount,
                           double creditAmount);
    void WriteLinkPostingPair(std::int32_t debit, std::int32_t credit, double amount);
    void WriteMovement(const DocumentRecord& record);
    void WriteNaturalAccounts(const DocumentRecord& record);

    // The document pass over an open document file; progress(i, count).
    void TransferDocuments(TDocumentFile& file, const std::function<void(int, int)>& progress = {});
    // The document pass over the month's files of every other station letter.
    void TransferOtherLetters(const std::function<void(int, int)>& progress = {});
    // One record of a summary pass: the record's header fields, centre, job,
    // item and name, the account as debit and credit, the quantity as debit.
    void WriteLinkSummaryRecord(const DocumentRecord& record, std::string_view account);
    // Site 392: the balance of every card whose item has a recipe, under the
    // recipe's job (centre 100, account 999503); the current warehouse's
    // cards are open again afterwards.
    void TransferRecipeCards();
    // Site 392: each invoice of the month whose transport text starts with a
    // job number, its total less the VAT of codes 4 and 5 (centre 300,
    // account 999904).
    void TransferJobInvoices();

    // Movement records that the posting rules post but that carry no
    // accounts (entered before their rules existed): left out of the file.
    int UnpostedLines() const { return unpostedLines_; }

    TRdaFile& Table() { return table_; }
    std::int32_t DebitSymbol = 0;
    std::int32_t CreditSymbol = 0;

private:
    void Append();
    TRdaFile table_;
    bool created_ = false;
    bool errorShown_ = false;
    int unpostedLines_ = 0;
    RdaErrorProc savedHook_;
};

}  // namespace kavlen
