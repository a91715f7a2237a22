/*
 * Keeps a journal of invoice batches in an XML-like file that is only ever appended to, and reads
 * it back for the history texts. BeginBatch takes the lock, opens the file and writes the start
 * tag, WriteInvoice adds one line per invoice, and EndBatch writes the end tag, releases the file
 * and loads the journal anew. Load fills Batches through pugixml, or through a tolerant tag reader
 * when the file is not well formed, as after a run that stopped before its end tag. The history
 * methods work on Batches alone, whose texts are in code page 1250.
 */
#include "accounting/handover/batch_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "base/text/xml_text.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "platform/system/regional_settings.h"

namespace kavlen {

namespace {

constexpr int kCp1250 = 2;

struct ChangeLabel {
    int bit;
    std::string_view label;
};

// Bits 12, 19 and 20 (total, VAT bases, VAT amounts) give "koruny" once,
// after "čís.dokladu"; bit 28 (the second discount) is "sleva2", beside its
// neighbours "textsl2" and "zaklsl2".
const std::array<ChangeLabel, 35> kChangeLabels = {{
    {0, "čís.fak."_win},
    {1, "CIF"},
    {2, "ZNAZ"},
    {3, "účetDAL"_win},
    {4, "účetMD"_win},
    {5, "obj_HS"},
    {6, "kon.příj."_win},
    {7, "zp.dop."},
    {8, "dod.list"},
    {9, "datumODE"},
    {10, "datumZP"},
    {11, "datumSPL"},
    {13, "čís.účtu"_win},
    {14, "zp.platby"},
    {15, "datum_zap."},
    {16, "koruny_zap."},
    {17, "k.symbol"},
    {18, "čís.dokladu"_win},
    {12, "koruny"},
    {21, "sleva1"},
    {22, "textsl1"},
    {23, "sazba"},
    {24, "obdDPH"},
    {25, "typ_fak."},
    {26, "dealer"},
    {27, "pokladna"},
    {28, "sleva2"},
    {29, "textsl2"},
    {30, "zaklsl2"},
    {31, "sleva_saz"},
    {32, "fakturant"},
    {33, "čís.úč.2"_win},
    {34, "pokladník"_win},
    {-1, ""},
    {-1, ""},
}};

bool BitSet(std::uint64_t set, int bit) {
    // A negative bit marks an unused table entry, and shifting by it would be undefined.
    return bit >= 0 && ((set >> bit) & 1u) != 0;
}

// Right- or left-aligned in the width; a longer text keeps its first characters.
std::string Fit(std::string_view text, int width, bool right) {
    // In width 4 and aligned right, "17" gives "  17" and "12345678" gives "1234".
    const std::string cut(text.substr(0, static_cast<std::size_t>(width)));
    return right ? PadLeft(width, cut) : PadRight(width, cut);
}

// A missing attribute reads as empty text, so a damaged entry still gives a line.
std::string Attribute(const std::map<std::string, std::string>& tag, const std::string& name) {
    const auto it = tag.find(name);
    return it == tag.end() ? std::string() : it->second;
}

// Values are escaped, so a quotation mark in a partner's name cannot end its attribute early. A
// blank always follows the tag name, and ParseWithTagReader relies on it.
std::string Tag(std::string_view name,
                const std::vector<std::pair<std::string_view, std::string>>& attributes,
                bool empty) {
    std::string line = "<" + std::string(name);
    for (const auto& [key, value] : attributes)
        line += " " + std::string(key) + "=\"" + XmlEscaped(value, XmlApostrophe::kKept) + "\"";
    return line + (empty ? " />" : " >");
}

std::map<std::string, std::string> TagAttributes(std::string_view tag,
                                                 std::initializer_list<const char*> names) {
    std::map<std::string, std::string> values;
    // Each name asked for gets an entry, empty when the tag lacks it. ParseWithPugi stores only
    // the attributes present; Attribute evens out the difference.
    for (const char* name : names) values[name] = AttributeValue(name, tag);
    return values;
}

}  // namespace

std::string BatchJournalFileName() {
    return WorkingPeriod.YearDataDir + "ReportFak.XML";
}

// Labels come in table order, not bit order. A set with bits 0 and 19 gives "čís.fak.;koruny", and
// bits 12, 19 and 20 together still give "koruny" once.
std::string InvoiceChangeLabels(std::uint64_t changeSet) {
    std::string labels;
    for (const ChangeLabel& l : kChangeLabels) {
        if (l.bit < 0) continue;
        const bool set =
            l.bit == 12 ? BitSet(changeSet, 12) || BitSet(changeSet, 19) || BitSet(changeSet, 20)
                        : BitSet(changeSet, l.bit);
        if (!set) continue;
        if (!labels.empty()) labels += ';';
        labels += l.label;
    }
    return labels;
}

// A set of 0 gives 'n', 2 gives 'o' and 3 gives 'd', since bit 0 outweighs the others. BatchLines
// has a text for 'n' and 'o' only.
char InvoiceChangeKind(std::uint64_t changeSet) {
    if (changeSet == 0) return 'n';
    return BitSet(changeSet, 0) ? 'd' : 'o';
}

// Takes the next whole tag out of the text, along with everything before it and the blanks and
// line ends after it. From "<a <b >x" it returns "<b >" and leaves "x".
std::string NextTag(std::string& text) {
    std::size_t open = text.find('<');
    std::size_t close = std::string::npos;
    while (open != std::string::npos) {
        // A tag torn by a writer that died ends where the next one begins.
        close = text.find_first_of("<>", open + 1);
        if (close == std::string::npos || text[close] == '>') break;
        open = close;
    }
    if (open == std::string::npos || close == std::string::npos) {
        // No whole tag is left. The empty result is what ends the loop in ParseWithTagReader.
        text.clear();
        return {};
    }
    std::string tag = text.substr(open, close - open + 1);
    // Line ends and tabs inside a tag become blanks, because AttributeValue looks for a blank
    // before the name. The cast keeps accented letters, which may be negative as char, from being
    // taken for control characters.
    for (char& c : tag)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    std::size_t rest = close + 1;
    while (rest < text.size() && (text[rest] == ' ' || text[rest] == '\r' || text[rest] == '\n'))
        ++rest;
    text.erase(0, rest);
    return tag;
}

std::string AttributeValue(std::string_view name, std::string_view tag) {
    // The leading blank keeps a name from matching the tail of a longer one.
    const std::string key = " " + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    const std::size_t open = at + key.size();
    const std::size_t close = tag.find('"', open);
    if (close == std::string_view::npos) return {};
    return XmlUnescaped(tag.substr(open, close - open));
}

TReportFakXML::TReportFakXML(std::string fileName) : FileName(std::move(fileName)) {}

TReportFakXML::~TReportFakXML() {
    Done();
}

// Mode 1 reads the journal; any other mode just starts with an empty list.
bool TReportFakXML::Init(int mode) {
    Batches.clear();
    if (mode == 1) return Load();
    return true;
}

// The file is closed before the lock is released, so the next station does not get in while this
// one still has it open. Calling it again does no harm.
void TReportFakXML::Done() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    lock_.reset();
}

// Returns false without a message when no batch is open, so WriteInvoice and EndBatch write
// nothing after a failed BeginBatch.
bool TReportFakXML::WriteLine(std::string_view line) {
    if (fd_ < 0) return false;
    std::string bytes(line);
    bytes += "\r\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        // An interrupted write is repeated, and a partial one goes on from the first byte not yet
        // written.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ShowErrorBoxRaw("Chyba zápisu do "_win.str() + FileName);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TReportFakXML::BeginBatch(char station) {
    Done();
    ForceFileDir(FileName);
    const std::string lockName = FileName.substr(0, FileName.rfind('.')) + ".LCK";
    // The lock is a separate file beside the journal, held from here until Done, so that batches
    // of two stations do not mix their lines.
    lock_ = std::make_unique<ExclusiveFile>(lockName);
    if (!lock_->ok()) {
        ShowErrorBoxRaw(lock_->error());
        lock_.reset();
        return false;
    }
    const std::string host = HostPath(FileName);
    fd_ = ::open(host.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        ShowErrorBoxRaw("Nelze otevřít "_win.str() + FileName);
        lock_.reset();
        return false;
    }
    // A line torn by a writer that died gets its line end first.
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && st.st_size > 0) {
        char last = 0;
        // The journal is open for writing only, so its last byte needs a second descriptor. The
        // empty line then adds nothing but the line end.
        const int reader = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            if (::pread(reader, &last, 1, st.st_size - 1) == 1 && last != '\n') WriteLine("");
            ::close(reader);
        }
    }
    // The exact text is kept, since FindBatch finds a batch by comparing it with the stored date.
    BatchDate = RegionalDateTimeText(std::time(nullptr));
    return WriteLine(
        Tag("davka", {{"stanice", std::string(1, station)}, {"datum", BatchDate}}, false));
}

void TReportFakXML::WriteInvoice(std::int32_t number, std::int32_t partner, std::uint64_t changeSet,
                                 std::string_view partnerShortName) {
    // The name is converted to the journal's code page before it goes into the tag.
    const std::string name = StripChar('B', ' ', ConvertCP(partnerShortName, 0, kCp1250));
    WriteLine(Tag("faktura",
                  {{"cislo", IntToStrPlain(number)},
                   {"znaz", name},
                   {"cif", IntToStrPlain(partner)},
                   {"zpusob", std::string(1, InvoiceChangeKind(changeSet))},
                   {"udaj", InvoiceChangeLabels(changeSet)}},
                  true));
}

void TReportFakXML::EndBatch() {
    WriteLine("</davka>");
    // Done comes before Load, so the lock is not held while the journal is read; the list then
    // includes the batch just written.
    Done();
    Load();
}

// False means only that the file could not be opened, and Batches is then empty. Content that does
// not parse as XML still counts as loaded.
bool TReportFakXML::Load() {
    Batches.clear();
    std::ifstream in(HostPath(FileName), std::ios::binary);
    if (!in) {
        ShowErrorBoxRaw("ParserXML: Soubor " + FileName + " nenalezen.");
        return false;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!ParseWithPugi(text)) ParseWithTagReader(std::move(text));
    return true;
}

bool TReportFakXML::ParseWithPugi(const std::string& text) {
    // The journal has no single root element, since each batch is appended after the last, so one
    // is put around it. The text is converted to UTF-8 for the parser, and the values are
    // converted back below.
    const std::string wrapped = "<journal>" + CodePageToUtf8(kCp1250, text) + "</journal>";
    pugi::xml_document document;
    if (!document.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default,
                              pugi::encoding_utf8))
        return false;
    std::vector<JournalBatch> batches;
    for (const pugi::xml_node& node : document.child("journal").children()) {
        // Default parsing drops the line ends between batches. Any other node, such as stray text,
        // rejects the whole document and hands it to the tag reader.
        if (std::string_view(node.name()) != "davka") return false;
        JournalBatch batch;
        for (const pugi::xml_attribute& a : node.attributes())
            batch.start[a.name()] = Utf8ToCodePage(kCp1250, a.value());
        for (const pugi::xml_node& invoice : node.children("faktura")) {
            std::map<std::string, std::string> values;
            for (const pugi::xml_attribute& a : invoice.attributes())
                values[a.name()] = Utf8ToCodePage(kCp1250, a.value());
            batch.invoices.push_back(std::move(values));
        }
        batches.push_back(std::move(batch));
    }
    // Assigned only after every node has passed, so a rejected document leaves Batches empty for
    // the tag reader.
    Batches = std::move(batches);
    return true;
}

// Invoices go to the batch opened last. A new start tag also ends a batch that was never closed,
// which keeps the invoices read so far; an invoice outside a batch is dropped.
void TReportFakXML::ParseWithTagReader(std::string text) {
    JournalBatch* open = nullptr;
    for (std::string tag = NextTag(text); !tag.empty(); tag = NextTag(text)) {
        if (tag.rfind("<davka ", 0) == 0) {
            Batches.push_back({TagAttributes(tag, {"stanice", "datum"}), {}});
            // Taken again after each push_back, because the vector may have moved its elements.
            open = &Batches.back();
        } else if (tag.rfind("<faktura ", 0) == 0) {
            if (open)
                open->invoices.push_back(
                    TagAttributes(tag, {"cislo", "znaz", "cif", "zpusob", "udaj"}));
        } else if (tag.rfind("</davka", 0) == 0) {
            open = nullptr;
        }
    }
}

int BatchStation(const JournalBatch& batch) {
    return CodeCharToNumber(Attribute(batch.start, "stanice"));
}

std::string BatchStationName(const JournalBatch& batch) {
    // Converted like the journal's own texts, so that the pieces of one line share a code page.
    return StripChar('B', ' ', ConvertCP(StationName(BatchStation(batch)), 0, kCp1250));
}

// The stored date is split at its first blank into day and time; without a blank, all of it counts
// as the day. The day keeps that blank, which takes up one of its 10 places. An index out of range
// throws std::out_of_range, as in BatchTitle and BatchLines.
std::string TReportFakXML::HistoryLine(int index) const {
    const JournalBatch& batch = Batches.at(static_cast<std::size_t>(index));
    const std::string date = Attribute(batch.start, "datum");
    const std::size_t blank = date.find(' ');
    const std::string day = blank == std::string::npos ? date : date.substr(0, blank + 1);
    const std::string time = blank == std::string::npos ? std::string() : date.substr(blank + 1);
    return PadLeft(10, day) + " " + PadLeft(8, time) + Spaces(7) +
           Attribute(batch.start, "stanice") + " " +
           PadRight(40, "(" + BatchStationName(batch) + ")") +
           IntToStrWidth(static_cast<std::int32_t>(batch.invoices.size()), 5);
}

std::string TReportFakXML::BatchTitle(int index) const {
    const JournalBatch& batch = Batches.at(static_cast<std::size_t>(index));
    return "Dávka faktur převzatých "_win.str() + Attribute(batch.start, "datum") + " ze stanice " +
           Attribute(batch.start, "stanice") + " (" + BatchStationName(batch) + ")";
}

std::vector<std::string> TReportFakXML::BatchLines(int index) const {
    std::vector<std::string> lines;
    for (const auto& invoice : Batches.at(static_cast<std::size_t>(index)).invoices) {
        // Kind 'd' and unknown kinds leave the text after the name empty.
        const std::string kind = Attribute(invoice, "zpusob");
        std::string text;
        if (kind == "n")
            text = "nová faktura"_win;
        else if (kind == "o")
            text = "oprava: " + Attribute(invoice, "udaj");
        lines.push_back(Fit(Attribute(invoice, "cislo"), 13, true) + "   " +
                        Fit(Attribute(invoice, "cif"), 4, true) + " - " +
                        Fit(Attribute(invoice, "znaz"), 30, false) + " " + text);
    }
    return lines;
}

int TReportFakXML::FindBatch(std::string_view date) const {
    // Searched from the end, so that of two batches with the same date text the later one is
    // found.
    for (int i = BatchCount() - 1; i >= 0; --i)
        if (Attribute(Batches[static_cast<std::size_t>(i)].start, "datum") == date) return i;
    return -1;
}

}  // namespace kavlen
