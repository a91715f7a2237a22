/*
 * Prints a list line by line, with page headers, nested groups and sums. The caller registers
 * break and sum fields that point at its own variables, fills these for each record, calls
 * ProcessRecord and at the end Finish. ProcessRecord compares the variables with the saved copies,
 * closes and reopens the groups that changed, adds up the sums and has the record printed. As each
 * group closes, its sums move one level up, so the totals of the whole report gather above the
 * outermost group. Lines pass through PrintLine, which turns the page, and WriteLine, which drops
 * what lies on unprinted pages.
 */
#include "print/line_report.h"

#include <algorithm>
#include <cstring>

#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/line_append.h"
#include "base/text/text_routines.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "print/channel/print_channel.h"

namespace kavlen {

namespace {

// Limits of the footer text: longer lines and words are cut, and what does not fit into the last
// line is dropped.
constexpr std::size_t kFooterLineLength = 136;
constexpr std::size_t kFooterWordLength = 40;
constexpr std::int32_t kFooterLines = 10;

// Bytes a field of this kind takes at its source. A string is a length byte followed by up to
// width characters, and an unknown kind gives 0.
std::size_t SourceSize(char kind, std::uint8_t width) {
    switch (kind) {
        case 'B':
            return 1;
        case 'D':
        case 'I':
            return 2;
        case 'L':
            return 4;
        case 'R':
            return 6;
        case 'S':
            return std::size_t{width} + 1;
        default:
            return 0;
    }
}

// Copies the bytes out, so the source needs no alignment for T. T must be trivially copyable.
template <class T>
T ReadAs(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// An empty line is blank too; a tab is not, since only spaces are skipped.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// --- break fields

std::vector<std::uint8_t> TBreakField::Current() const {
    std::vector<std::uint8_t> value;
    CopyCurrent(value);
    return value;
}

void TBreakField::CopyCurrent(std::vector<std::uint8_t>& value) const {
    std::size_t size = SourceSize(kind, width);
    if (size == 0 || source == nullptr) {
        value.clear();
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    // The length byte is held to the declared width: with width 10 and a length byte of 12, 11
    // bytes are copied and the saved length becomes 10.
    if (kind == 'S') size = 1 + std::min<std::size_t>(bytes[0], width);
    value.assign(bytes, bytes + size);
    if (kind == 'S') value[0] = static_cast<std::uint8_t>(size - 1);
}

void TBreakField::Save() {
    // Into the bytes the field already holds: every group's end asks.
    groupCount = 0;
    CopyCurrent(saved);
}

bool TBreakField::Unchanged() const {
    const std::size_t size = SourceSize(kind, width);
    if (size == 0) return false;
    // Reals are compared as numbers and not byte by byte. The source must be set and Save must
    // have run, as six bytes are read from both.
    if (kind == 'R') {
        return static_cast<long double>(ReadAs<Real48>(saved.data())) ==
               static_cast<long double>(ReadAs<Real48>(source));
    }
    // Current() == saved, compared where the value lies: every record asks.
    if (source == nullptr) return saved.empty();
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    // Only the characters within the length count, so leftovers behind a shorter string do not end
    // the group.
    if (kind == 'S') {
        const std::size_t length = std::min<std::size_t>(bytes[0], width);
        return saved.size() == 1 + length && saved[0] == length &&
               std::equal(bytes + 1, bytes + 1 + length, saved.begin() + 1);
    }
    return saved.size() == size && std::equal(bytes, bytes + size, saved.begin());
}

std::string TBreakField::Format() const {
    std::string text;
    AppendFormatted(text);
    return text;
}

// Writes the saved value, not the one at the source. When a group footer runs, the source already
// holds the next group's record, and the saved copy still names the group being closed.
void TBreakField::AppendFormatted(std::string& line) const {
    if (saved.empty()) return;
    switch (kind) {
        case 'B':
            AppendIntWidth(line, saved[0], width);
            return;
        case 'D':
            line += DateNumToShortText(ReadAs<std::uint16_t>(saved.data()));
            return;
        case 'I':
            AppendIntWidth(line, ReadAs<std::int16_t>(saved.data()), width);
            return;
        case 'L':
            AppendIntWidth(line, ReadAs<std::int32_t>(saved.data()), width);
            return;
        case 'R':
            line += RealToStr(ReadAs<Real48>(saved.data()), width, 0);
            return;
        case 'S':
            line.append(reinterpret_cast<const char*>(saved.data() + 1), saved.size() - 1);
            return;
        default:
            return;
    }
}

// --- groups

void TReportGroup::GroupHeader() {
    if (HeaderRoutine && Owner) HeaderRoutine(*Owner);
}

void TReportGroup::GroupFooter() {
    if (FooterRoutine && Owner) FooterRoutine(*Owner);
}

// --- the report

TLineReport::TLineReport(std::string_view leftTitle, std::string_view rightTitle,
                         std::int32_t width, std::int32_t pageLength, std::string_view reportName,
                         std::string_view head1, std::string_view head2, std::string_view head3)
    : LeftTitle(leftTitle),
      RightTitle(rightTitle),
      Width(width),
      ReportName(reportName),
      PageLength(pageLength) {
    // An empty column head is left out, so it takes no line of the page header.
    for (std::string_view head : {head1, head2, head3}) {
        if (!head.empty()) ColumnHeads.emplace_back(head);
    }
    TitleCodePage = ScreenCodePage;
    SetIndent(LeftIndent);
}

TLineReport::~TLineReport() {
    // A report dropped before its end is finished quietly: the output may
    // already be gone, and a destructor must not throw.
    if (!Finished) {
        try {
            Finish();
        } catch (...) {
        }
    }
}

// Fields are added from the outermost group to the innermost, since a change in one also ends all
// groups added after it. Only the pointer is kept: the source must stay valid as long as records
// are processed.
void TLineReport::AddBreakField(char kind, std::uint8_t width, const void* source) {
    TBreakField field;
    field.kind = kind;
    field.width = width;
    field.source = source;
    BreakFields.push_back(std::move(field));
}

// The source is read anew at each record, as a 16-bit integer for I, a 32-bit one for L and a
// Real48 for R.
void TLineReport::AddSumField(char kind, std::int32_t width, std::int32_t decimals,
                              const void* source) {
    TSumField field;
    field.kind = kind;
    field.width = width;
    field.decimals = decimals;
    field.source = source;
    SumFields.push_back(field);
}

// Narrows the indent until it fits beside the width, down to 0 when the width alone fills the
// line. Width must be set before the call.
void TLineReport::SetIndent(std::int32_t n) {
    Indent = n;
    while (Indent > 0 && Width + Indent > kMaxReportLineWidth) --Indent;
}

void TLineReport::SetPageRange(std::int32_t first, std::int32_t last) {
    FirstPage = first;
    LastPage = last;
}

// A report that fits the page keeps the elite style; a wider one asks for a font by its number of
// columns, indent included.
void TLineReport::ChooseStyle() {
    if (Width + Indent > PageWidth) {
        SetLSTFontCols(Width + Indent);
    } else {
        SetLSTFont(kStyleElite);
    }
}

void TLineReport::ChooseStyleEx(std::uint16_t extraStyle) {
    if (Width + Indent > PageWidth) {
        SetLSTFontFit(Width + Indent, extraStyle);
    } else {
        SetLSTFont(static_cast<std::uint16_t>(kStyleElite | extraStyle));
    }
}

void TLineReport::SetPrinterWidth(bool bold) {
    // PageWidth has 16 bits, so the value is limited first; 70000 would otherwise wrap to 4464. It
    // must be set before ChooseStyleEx compares against it.
    PageWidth = static_cast<std::uint16_t>(std::clamp(PrinterWidth, 0, 0xFFFF));
    ChooseStyleEx(bold ? kStyleBold : 0);
}

// Closes the groups from the innermost out to number from. With three break fields and from 2,
// field 3 closes at level 1 and field 2 at level 2, while field 1 stays open.
void TLineReport::GroupFooters(std::int32_t from) {
    if (!Group) return;
    CurrentLevel = 1;
    for (std::int32_t i = BreakCount(); i >= from; --i) {
        TBreakField& field = BreakFields[static_cast<std::size_t>(i - 1)];
        Group->RecordCount = field.groupCount;
        Group->GroupFooter();
        // After the footer, which still needs the old value and count, and before GroupHeaders,
        // which shows the new one.
        field.Save();
        if (CurrentLevel < kMaxSumLevels) {
            for (TSumField& sum : SumFields) {
                // The closed group's sum goes into the group around it and is then cleared, so the
                // next group at this level starts from zero. The check above keeps the index
                // within the levels.
                sum.values[CurrentLevel + 1] =
                    static_cast<long double>(sum.values[CurrentLevel + 1]) +
                    static_cast<long double>(sum.values[CurrentLevel]);
                sum.values[CurrentLevel] = Real48{};
            }
        }
        ++CurrentLevel;
    }
}

void TLineReport::GroupHeaders(std::int32_t from) {
    if (!Group) return;
    for (std::int32_t i = from; i <= BreakCount(); ++i) {
        // Numbered so that a header gets the same level as the footer of its group: of three
        // fields the first has level 3 and the last level 1.
        CurrentLevel = BreakCount() - i + 1;
        Group->GroupHeader();
    }
}

void TLineReport::ProcessRecord() {
    if (FirstRecordPending) {
        // Saved before anything is printed, so the group headers have values to show and the
        // comparison below starts from this very record.
        for (TBreakField& field : BreakFields) field.Save();
        // Set ahead of PageHeader, because WriteLine drops lines while it is false.
        PagePrinted = PageInRange();
        PageHeader();
        GroupHeaders(1);
    }
    FirstRecordPending = false;
    // Searched from the outermost field inwards. The first change found closes and reopens every
    // group inside it as well, so the search can stop there.
    for (std::int32_t i = 1; i <= BreakCount(); ++i) {
        if (!BreakFields[static_cast<std::size_t>(i - 1)].Unchanged()) {
            GroupFooters(i);
            GroupHeaders(i);
            break;
        }
    }
    // Counted after the break check, so this record belongs to the group just opened and the
    // footer above reported only the finished one.
    for (TBreakField& field : BreakFields) ++field.groupCount;
    // Level 0 holds this record's own value, level 1 the running sum of the innermost group. Both
    // are ready before PrintRecord, so a running sum printed there includes the record.
    for (TSumField& sum : SumFields) {
        switch (sum.kind) {
            case 'I':
                sum.values[0] = ReadAs<std::int16_t>(sum.source);
                break;
            case 'L':
                sum.values[0] = ReadAs<std::int32_t>(sum.source);
                break;
            case 'R':
                sum.values[0] = ReadAs<Real48>(sum.source);
                break;
            default:
                break;
        }
        sum.values[1] =
            static_cast<long double>(sum.values[1]) + static_cast<long double>(sum.values[0]);
    }
    CurrentLevel = 0;
    PrintRecord();
    ++RecordsProcessed;
}

void TLineReport::Finish() {
    // A report without records prints neither footers nor totals nor a final form feed.
    if (RecordsProcessed > 0 && !Finished) {
        if (!BreakFields.empty()) GroupFooters(1);
        // Closing the outermost group has moved its sums to this level: with two break fields the
        // totals are at level 3, and with none at level 1, where the records are added directly.
        CurrentLevel = BreakCount() + 1;
        PrintTotals();
        if (!IsGraphicPrinter()) FormFeed();
    }
    // Set even when nothing was printed, so a second call does nothing and the destructor does not
    // call again.
    Finished = true;
}

void TLineReport::SetProgressMax(std::int32_t n) {
    SetProgressWindowMax(n);
}
void TLineReport::SetProgress(std::int32_t n) {
    SetProgressWindowPos(n);
}

void TLineReport::PrintLine(std::string_view text) {
    // Turned before the line is written, so the line comes under the new page's header.
    if (LinesLeft() <= 0) NewPage();
    // WriteLine counts nothing itself; the counters are raised here, and PageHeader keeps its own
    // count.
    WriteLine(InputToScreen(text));
    ++LinesOnPage;
    ++LinesSinceHeader;
}

void TLineReport::WriteLine(std::string_view line) {
    // Lines of a page that is not printed are still counted by the callers, so page breaks and
    // page numbers come out as in a full run.
    if (!PagePrinted) return;
    // Made in one buffer that every line reuses: the indent, then the line
    // cut or padded with spaces to the width, as PadRightCh makes it.
    const auto indent = static_cast<std::size_t>(std::max(Indent, 0));
    const auto width = static_cast<std::size_t>(std::clamp<std::int32_t>(Width, 0, kMaxTextLength));
    const std::string_view kept = line.substr(0, std::min(line.size(), width));
    std::string& out = lineBuffer_;
    out.assign(indent + width, ' ');
    if (!kept.empty()) std::memcpy(out.data() + indent, kept.data(), kept.size());
    // PrintLine counts a line only after this returns, so 1 still includes the line being written:
    // it is the last of the page and goes out without a line feed.
    if (LinesLeft() == 1 && OutputIsPrinterPort()) {
        PrintTextNoFeed(out);
    } else {
        // The qualified name reaches the print channel's function. A plain PrintLine would be the
        // member, which calls WriteLine again without end.
        kavlen::PrintLine(out);
    }
}

void TLineReport::NewPage() {
    ++PageNumber;
    // Asked before PagePrinted is renewed: the feed belongs to the page being left, not to the one
    // that starts.
    if (PagePrinted) FormFeed();
    PagePrinted = PageInRange();
    PageHeader();
}

void TLineReport::FormFeed() {
    if (OutputIsPrinterPort()) {
        PrintNewPage();
    } else {
        // Sent as a report line, so it is dropped on an unprinted page. Finish relies on this,
        // since it does not check PagePrinted itself.
        WriteLine("\f");
    }
}

void TLineReport::PageHeader() {
    // Cleared first, as WriteLine looks at the lines left while the header is being written.
    LinesOnPage = 0;
    const std::string left = FileToScreen(LeftTitle);
    // A run into a text file writes in the file's own code page.
    const std::string right = ConvertCP(RightTitle, TitleCodePage, ScreenCodePage);
    // The 22 are three spaces, ten characters of date, six of the list label and three of page
    // number. At width 80, titles of 10 and 8 characters leave 40 equals signs.
    std::int32_t fill =
        std::max<std::int32_t>(0, Width - static_cast<std::int32_t>(LeftTitle.size()) -
                                      static_cast<std::int32_t>(RightTitle.size()) - 22);
    DateParts date = DecodeDateNum(PrintDate);
    std::string line = left + " " + std::string(static_cast<std::size_t>(fill), '=') + " " + right +
                       " " + IntToStrZero(date.day, 2) + "." + IntToStrZero(date.month, 2) + "." +
                       IntToStrZero(date.year, 4) + " list:" + IntToStrWidth(PageNumber, 3);
    // Report lines are bounded by the width only when the title leaves room.
    std::int32_t keep = Width;
    // WriteLine cuts at Width, so it is raised for this line alone. Titles of 40 and 30 characters
    // at width 80 make a line of 92, which keeps its date and page number.
    Width = std::max<std::int32_t>(Width, static_cast<std::int32_t>(line.size()));
    WriteLine(line);
    Width = keep;
    WriteLine("");
    WriteLine(FileToScreen(ReportName));
    WriteLine("");
    for (const std::string& head : ColumnHeads) {
        WriteLine(FileToScreen(head));
        ++LinesOnPage;
    }
    WriteLine(std::string(static_cast<std::size_t>(std::max(Width, 0)), '='));
    // The five are the title, the report name, two empty lines and the rule; the column heads were
    // counted in the loop.
    LinesOnPage += 5;
    LinesSinceHeader = 0;
}

// Fields count from 1, and a number or level out of range gives 0. CurrentSumField is left
// pointing into SumFields, so it holds only until another field is added.
long double TLineReport::SumValue(std::int32_t n, std::int32_t level) {
    if (n < 1 || n > SumCount() || level < 0 || level > kMaxSumLevels) return 0;
    CurrentSumField = &SumFields[static_cast<std::size_t>(n - 1)];
    return CurrentSumField->values[static_cast<std::size_t>(level)];
}

std::string TLineReport::FormatSum(std::int32_t n) {
    long double value = SumValue(n, Level());
    if (n < 1 || n > SumCount()) return {};
    const TSumField& field = SumFields[static_cast<std::size_t>(n - 1)];
    return RealToStr(value, field.width, field.decimals);
}

std::string TLineReport::FormatBreakField(std::int32_t n) const {
    if (n < 1 || n > BreakCount()) return {};
    return BreakFields[static_cast<std::size_t>(n - 1)].Format();
}

void TLineReport::PrintFooterFile(std::string_view fileName) {
    PrintFooterLines(ReadTextLines(fileName, kFooterLines), kFooterLines);
}

// Lays the text out in at most ten lines and prints them at the foot of the page. Lines that start
// in the first column are run together and wrapped at Width, lines that start with a space keep
// their form, and a blank line ends the running paragraph.
void TLineReport::PrintFooterLines(const std::vector<std::string>& lines, std::int32_t count) {
    std::int32_t last = std::min<std::int32_t>(count, static_cast<std::int32_t>(lines.size())) - 1;
    while (last >= 0 && IsBlank(lines[static_cast<std::size_t>(last)])) --last;
    // Text that is blank throughout prints nothing and turns no page.
    if (last < 0) return;

    std::array<std::string, kFooterLines + 1> out;  // 1-based
    std::int32_t k = 1;
    // Refuses to move past the tenth line and leaves k there, so k remains a valid index into out.
    auto advance = [&k] {
        if (k == kFooterLines) return false;
        ++k;
        return true;
    };
    bool filling = false;
    bool stopped = false;
    for (std::int32_t i = 0; i <= last && !stopped; ++i) {
        std::string_view line = lines[static_cast<std::size_t>(i)];
        if (IsBlank(line)) {
            // After running text the first step ends the line in progress and the second leaves an
            // empty one. Otherwise k already stands on a fresh line, and one step is enough.
            if ((filling && !advance()) || !advance()) stopped = true;
            filling = false;
        } else if (line[0] == ' ') {
            if (filling && !advance()) {
                stopped = true;
                break;
            }
            // Copied with its leading spaces and not wrapped to Width.
            out[static_cast<std::size_t>(k)] = std::string(line.substr(0, kFooterLineLength));
            if (!advance()) stopped = true;
            filling = false;
        } else {
            filling = true;
            std::size_t pos = 0;
            while (pos < line.size()) {
                std::size_t start = line.find_first_not_of(' ', pos);
                if (start == std::string_view::npos) break;
                std::size_t end = line.find(' ', start);
                if (end == std::string_view::npos) end = line.size();
                // The rest of a word longer than 40 characters is skipped, as the search goes on
                // from the word's real end.
                std::string_view word =
                    line.substr(start, std::min(end - start, kFooterWordLength));
                pos = end;
                std::string& target = out[static_cast<std::size_t>(k)];
                // The one is the space between words: at width 20 with 12 characters in place, a
                // word of 7 still fits and a word of 8 moves on. An empty line takes any word, or
                // a word wider than the line would never find a place.
                if (!target.empty() &&
                    static_cast<std::int32_t>(target.size() + 1 + word.size()) > Width) {
                    if (!advance()) break;  // the rest of this line is dropped
                }
                // Looked up again because k may have moved on since target was taken.
                std::string& now = out[static_cast<std::size_t>(k)];
                if (!now.empty()) now += ' ';
                now += word;
                if (now.size() > kFooterLineLength) now.resize(kFooterLineLength);
            }
        }
    }
    // The footer needs its k lines and one spare. With 3 footer lines and 10 left, the loop below
    // prints 6 empty lines, and one line remains free after the footer.
    if (LinesLeft() < k + 1) NewPage();
    while (LinesLeft() > k + 1) PrintLine("");
    for (std::int32_t j = 1; j <= k; ++j) PrintLine(out[static_cast<std::size_t>(j)]);
}

std::vector<std::string> ReadTextLines(std::string_view fileName, std::int32_t n) {
    // The result has n + 1 entries whatever the file holds; entries without a line in the file are
    // empty.
    std::vector<std::string> lines(static_cast<std::size_t>(std::max(n, 0)) + 1);
    FileHandle file;
    int result = file.Open(fileName, kOpenRead | kShareDenyNone);
    // A missing file is created empty. Whether that succeeds is not asked, as the result is empty
    // lines either way.
    if (result == kErrorFileNotFound) {
        FileHandle created;
        created.Create(fileName, kOpenWrite | kShareDenyNone);
        return lines;
    }
    if (result != 0) return lines;
    // Only the first n lines of at most 255 characters are wanted.
    std::string bytes(static_cast<std::size_t>(std::max(n, 0)) * 260 + 2, '\0');
    std::size_t done = 0;
    if (file.Read(0, bytes.data(), bytes.size(), &done) != 0) return lines;
    bytes.resize(done);
    std::size_t pos = 0;
    for (std::int32_t i = 0; i < n && pos < bytes.size(); ++i) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        // Lines may end with a line feed alone or with a carriage return before it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines[static_cast<std::size_t>(i)] = std::string(line.substr(0, kMaxTextLength));
        pos = end + 1;
    }
    return lines;
}

}  // namespace kavlen
