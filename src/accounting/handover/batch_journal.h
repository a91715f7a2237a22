#pragma once
// The journal of invoice batches taken over from stations: ReportFak.XML of
// the working year's data directory, CP1250, one tag per line ended by CR LF,
// no declaration and no root; each batch is
//
//     <davka stanice="B" datum="15.12.2026 10:20:30" >
//     <faktura cislo="2603001" znaz="Novák &amp; syn" cif="7" zpusob="n" udaj="" />
//     </davka>
//
// Attribute values are escaped (&amp; &lt; &gt; &quot;) and unescaped on
// reading. The reader takes the text converted to UTF-8 and wrapped in a root
// element through pugixml; a journal that does not parse (an old one with
// bare quotes or ampersands, or one whose writer died inside a batch) is read
// by the tag reader, which ends a batch that lacks its end line at the next
// batch's start line and drops a torn last line.
//
// Stations. A writer holds ReportFak.LCK of the same directory (an
// ExclusiveFile) from BeginBatch to EndBatch, so two take-overs at once
// write one batch after the other, never interleaved. Every line is appended
// with one write; a writer killed inside a batch leaves whole lines and every
// earlier batch whole, and the next BeginBatch starts on a fresh line.
//
//     TReportFakXML journal;
//     journal.Init(0);
//     journal.BeginBatch('B');
//     journal.WriteInvoice(2603001, 7, changeSet, partnerShortName);
//     journal.EndBatch();      // closes and reloads
//
// The history window (windows/accounting/handover/batch_history_window.h)
// shows a batch's report.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/exclusive_file.h"

namespace kavlen {

// "<working year's data directory>ReportFak.XML".
std::string BatchJournalFileName();

// The labels of the changed header fields of a change set (40 bits), joined
// by ";" in the journal's order; empty for an empty set.
std::string InvoiceChangeLabels(std::uint64_t changeSet);
// "n" new (empty set), "d" the invoice number changed (bit 0), "o" otherwise.
char InvoiceChangeKind(std::uint64_t changeSet);

// The tag reader: the text from the first "<" through the first ">" (control
// characters as blanks), cut off the text with the blanks and line ends after
// it; empty when the text holds no whole tag. A "<" without its ">" before
// the next "<" (a line torn by a writer that died) is passed over.
std::string NextTag(std::string& text);
// The value of the attribute in a tag (unescaped); empty when missing.
std::string AttributeValue(std::string_view name, std::string_view tag);

struct JournalBatch {
    std::map<std::string, std::string> start;                  // davka's attributes
    std::vector<std::map<std::string, std::string>> invoices;  // faktura's, in file order
};

class TReportFakXML {
public:
    explicit TReportFakXML(std::string fileName = BatchJournalFileName());
    ~TReportFakXML();

    // Mode 1 loads the journal; mode 0 prepares appending. False after the
    // message when it cannot be done.
    bool Init(int mode);
    void Done();

    bool BeginBatch(char station);
    void WriteInvoice(std::int32_t number, std::int32_t partner, std::uint64_t changeSet,
                      std::string_view partnerShortName);  // the name in Kamenický
    // Ends the batch, releases the journal and reloads it.
    void EndBatch();

    // "ParserXML: Soubor ... nenalezen." when the file cannot be read.
    bool Load();
    int BatchCount() const { return static_cast<int>(Batches.size()); }
    std::string HistoryLine(int index) const;
    // The report of a batch: its title and lines (in file order).
    std::string BatchTitle(int index) const;
    std::vector<std::string> BatchLines(int index) const;
    // The last batch of that date text; -1 when none.
    int FindBatch(std::string_view date) const;

    std::vector<JournalBatch> Batches;
    std::string BatchDate;
    std::string FileName;

private:
    bool WriteLine(std::string_view line);
    bool ParseWithPugi(const std::string& text);
    void ParseWithTagReader(std::string text);
    std::unique_ptr<ExclusiveFile> lock_;
    int fd_ = -1;
};

// The station of a batch's "stanice" (letters after "9" included) and its
// name in CP1250 without blanks around it.
int BatchStation(const JournalBatch& batch);
std::string BatchStationName(const JournalBatch& batch);

}  // namespace kavlen
