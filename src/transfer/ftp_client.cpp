/*
 * Keeps one FTP session over libcurl and uses it to transfer files, list folders, delete and
 * rename. Each operation goes through Perform, which resets the shared easy handle, sets the
 * common options, lets the caller add its own and drives the transfer until it ends or stop_ is
 * set. The sinks set stop_ through a pointer when an answer passes its bound; Perform sets it on a
 * timeout or a cancel. The outcome stays in error_, detail_ and the name and size members, from
 * which ErrorText builds the message, so ask for it before the next operation overwrites them.
 */
#include "transfer/ftp_client.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <sstream>
#include <string_view>

#include "base/text/code_page_literal.h"
#include "platform/system/curl_library.h"

namespace kavlen {

// Shared by all TFTP objects. Perform calls tick once in each round of its loop, which waits up to
// 50 ms for activity, and a false answer cancels the transfer.
FtpClientCallTable FtpClientCalls;

namespace {

// An answer held in memory: at most `largest` bytes and, for a listing, no
// line longer than `longestLine` (0: not a listing). Past a bound the
// transfer stops with kTooLong.
struct MemorySink {
    std::string* bytes;
    std::size_t largest;
    std::size_t longestLine;
    std::int32_t* stop;
    std::size_t lineSoFar = 0;
};

std::size_t AppendTo(char* data, std::size_t size, std::size_t count, void* target) {
    auto* sink = static_cast<MemorySink*>(target);
    const std::size_t n = size * count;
    // The subtraction cannot wrap, because a block is appended only when it fits and the stored
    // size therefore never passes largest. A block that does not fit is refused whole.
    bool tooLong = n > sink->largest - sink->bytes->size();
    for (std::size_t i = 0; sink->longestLine && !tooLong && i < n; ++i) {
        // The count is kept in the sink between calls, since libcurl may cut a line anywhere. With
        // longestLine 3, "abc" and a newline pass, while the fourth character of "abcd" stops the
        // transfer.
        sink->lineSoFar = data[i] == '\n' ? 0 : sink->lineSoFar + 1;
        tooLong = sink->lineSoFar > sink->longestLine;
    }
    if (tooLong) {
        *sink->stop = TFTP::kTooLong;
        return 0;  // libcurl stops the transfer
    }
    sink->bytes->append(data, n);
    return n;
}

// A download to disk, stopped with kTooLarge past `largest` bytes.
struct FileSink {
    std::FILE* file;
    std::int64_t largest;
    std::int32_t* stop;
    std::int64_t written = 0;
};

// A file of exactly largest bytes still passes; the block that would exceed it is not written at
// all.
std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* target) {
    auto* sink = static_cast<FileSink*>(target);
    const std::size_t n = size * count;
    if (static_cast<std::int64_t>(n) > sink->largest - sink->written) {
        *sink->stop = TFTP::kTooLarge;
        return 0;
    }
    // A short write returns less than n, which makes libcurl fail the transfer. stop_ stays unset
    // then, so Download reports kDownload and not kTooLarge.
    const std::size_t done = std::fwrite(data, 1, n, sink->file);
    sink->written += static_cast<std::int64_t>(done);
    return done;
}

struct MemorySource {
    const std::string* bytes;
    std::size_t at = 0;
};

// Hands out the next piece and moves the position on; once all bytes are delivered n is 0, which
// libcurl takes as the end of the upload.
std::size_t ReadFromMemory(char* buffer, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemorySource*>(source);
    const std::size_t n = std::min(size * count, s->bytes->size() - s->at);
    s->bytes->copy(buffer, n, s->at);
    s->at += n;
    return n;
}

struct ListFree {
    const CurlRoutines* curl;
    void operator()(curl_slist* list) const { curl->slist_free_all(list); }
};
using QuoteList = std::unique_ptr<curl_slist, ListFree>;

// Commands run in the order given. libcurl copies each string into the list but keeps only a
// pointer to the list itself, so the returned owner must live until Perform has finished.
QuoteList Quote(const CurlRoutines& curl, std::initializer_list<std::string> commands) {
    QuoteList list(nullptr, ListFree{&curl});
    for (const std::string& c : commands) list.reset(curl.slist_append(list.release(), c.c_str()));
    return list;
}

// The slash stays with the folder, so FolderOf and NameOf together give back the path: "in/a.zip"
// splits into "in/" and "a.zip". Without a slash the folder is empty.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Larger sizes than any file of the mailbox could have mark a damaged line.
constexpr std::int64_t kLargestListedSize = std::int64_t{1} << 50;

// Accepts English three-letter names in any letter case and answers 1 to 12, or 0 for any other
// word, which the list parser uses as its "not a date" test.
int MonthOf(const std::string& word) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    if (word.size() != 3) return 0;
    std::string lower;
    for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int m = 0; m < 12; ++m)
        if (lower == months[m]) return m + 1;
    return 0;
}

// timegm reads the fields as UTC, where mktime would apply the local time zone. It also carries
// impossible dates over: 31 February 2026 becomes 3 March.
std::int64_t UtcSeconds(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<std::int64_t>(timegm(&t));
}

struct Token {
    std::string text;
    std::size_t at;
};

// Splits at runs of blanks and records where each token starts. The parsers cut the file name from
// that position to the end of the line, so a name with blanks inside stays whole.
std::vector<Token> Tokens(const std::string& line) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

// The value of a run of 1 to 18 digits not above `max`; false for anything
// else, so that no length of digits from a server overflows.
bool BoundedNumber(std::string_view text, std::int64_t max, std::int64_t& value) {
    // Eighteen digits always fit in 64 bits, so the multiplication below cannot overflow. On a
    // false answer value may hold a partial or too large number and must not be used.
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

bool BoundedInt(std::string_view text, int max, int& value) {
    std::int64_t wide = 0;
    if (!BoundedNumber(text, max, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

// "a<sep>b<sep>c" (c may be missing when `parts` is 2) as bounded numbers;
// `rest` takes what follows the last number (the AM/PM of a DOS time).
bool NumberParts(std::string_view text, char separator, int parts, const int* max, int* values,
                 std::string_view* rest = nullptr) {
    for (int p = 0; p < parts; ++p) {
        std::size_t end = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // Only the upper bound is tested, so a zero month or day passes here and the caller has to
        // refuse it. An empty run of digits fails.
        if (!BoundedInt(text.substr(0, end), max[p], values[p])) return false;
        text.remove_prefix(end);
        if (p + 1 < parts) {
            if (text.empty() || text[0] != separator) return false;
            text.remove_prefix(1);
        }
    }
    // With ':' and two parts, "10:30AM" gives 10 and 30 and leaves "AM" in rest. Without rest any
    // leftover makes the answer false.
    if (rest != nullptr) *rest = text;
    return rest != nullptr || text.empty();
}

// Needs at least four tokens, which ParseFtpListLine has checked. On false the entry may already
// be partly filled.
bool ParseDosLine(const std::vector<Token>& t, const std::string& line, FtpEntry& entry) {
    // 03-15-26  10:30AM  <DIR>  name   or   03-15-2026  22:30  1234 name
    static const int kDateMax[] = {12, 31, 9999};
    static const int kTimeMax[] = {23, 59};
    int date[3] = {};
    int time[2] = {};
    std::string_view half;
    if (!NumberParts(t[0].text, '-', 3, kDateMax, date)) return false;
    if (!NumberParts(t[1].text, ':', 2, kTimeMax, time, &half)) return false;
    if (!half.empty() && half != "AM" && half != "PM" && half != "am" && half != "pm") return false;
    int month = date[0], day = date[1], year = date[2], hour = time[0], minute = time[1];
    // Two-digit years turn at 70: 26 becomes 2026 and 98 becomes 1998.
    if (year < 100) year += year < 70 ? 2000 : 1900;
    // 10:30PM becomes 22:30 and 12:05AM becomes 0:05, while 12:05PM stays as it is. An empty half
    // means a 24-hour clock and changes nothing.
    if ((half == "PM" || half == "pm") && hour < 12) hour += 12;
    if ((half == "AM" || half == "am") && hour == 12) hour = 0;
    if (t[2].text == "<DIR>") {
        entry.directory = true;
    } else if (!BoundedNumber(t[2].text, kLargestListedSize, entry.size)) {
        return false;
    }
    entry.name = line.substr(t[3].at);
    entry.time = UtcSeconds(year, month, day, hour, minute);
    return month >= 1 && day >= 1;
}

}  // namespace

// The first character picks the format: a digit means a DOS line, anything else is tried as Unix.
// Lines with fewer than four tokens, such as "total 12", are refused. The time is computed as if
// the listing were in UTC.
bool ParseFtpListLine(const std::string& rawLine, std::int64_t now, FtpEntry& entry) {
    std::string line = rawLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::vector<Token> t = Tokens(line);
    entry = FtpEntry{};
    if (t.size() < 4) return false;
    if (std::isdigit(static_cast<unsigned char>(line[0]))) return ParseDosLine(t, line, entry);
    // Unix: the date is a month name after the size; owner or group may be missing.
    for (std::size_t i = 2; i + 3 < t.size(); ++i) {
        // A match needs a month name with a number before it and a valid day after it, so an owner
        // called "mar" does not pass by itself. In "-rw-r--r-- 1 u g 1234 Mar 15 10:30 a b.txt"
        // the month is token 5, the size token 4, and the name starts at token 8.
        const int month = MonthOf(t[i].text);
        std::int64_t size = 0;
        int day = 0;
        if (!month || !BoundedNumber(t[i - 1].text, kLargestListedSize, size) ||
            !BoundedInt(t[i + 1].text, 31, day) || day < 1)
            continue;
        const std::string& when = t[i + 2].text;
        static const int kTimeMax[] = {23, 59};
        int clock[2] = {};
        int hour = 0, minute = 0, year = 0;
        if (NumberParts(when, ':', 2, kTimeMax, clock)) {
            hour = clock[0];
            minute = clock[1];
            std::time_t nowT = static_cast<std::time_t>(now);
            std::tm today{};
            gmtime_r(&nowT, &today);
            // Tries the current year first. On 5 January 2026 an entry of "Dec 20 14:00" would lie
            // in the future and so becomes 2025. The extra day of 86400 seconds keeps a file
            // stamped slightly ahead of this clock from being moved back a year.
            year = today.tm_year + 1900;
            // Without a year the date lies within the last twelve months.
            if (UtcSeconds(year, month, day, hour, minute) > now + 86400) --year;
        } else if (BoundedInt(when, 9999, year)) {
            hour = minute = 0;
        } else {
            continue;
        }
        entry.size = size;
        entry.time = UtcSeconds(year, month, day, hour, minute);
        entry.directory = line[0] == 'd';
        entry.name = line.substr(t[i + 3].at);
        // A symbolic link is listed as "name -> target" and only the name is kept. It counts as a
        // file, because only a leading 'd' marks a directory.
        if (line[0] == 'l') {
            if (const std::size_t arrow = entry.name.find(" -> "); arrow != std::string::npos)
                entry.name.resize(arrow);
        }
        return !entry.name.empty();
    }
    return false;
}

// The lengths must be equal, since '?' stands for exactly one character; it does so on either
// side. Letter case matters: "A?.zip" matches "A1.zip" but not "a1.zip".
bool FtpNameMatches(const std::string& name, const std::string& pattern) {
    if (name.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] != pattern[i] && name[i] != '?' && pattern[i] != '?') return false;
    return true;
}

struct TFTP::Session {
    const CurlRoutines* curl = nullptr;  // nullptr when libcurl cannot be loaded
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    FtpAccount account;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // When libcurl could not be loaded both handles are still null, so the null curl pointer is
    // not followed. The easy handle goes before the multi handle it was driven by.
    ~Session() {
        if (easy) curl->easy_cleanup(easy);  // QUIT on the open connection
        if (multi) curl->multi_cleanup(multi);
    }
};

// Splits "host/in" into the server "host" and the base folder "in/", then logs in at once. Any
// failure ends as kConnect; where Perform had recorded a stop such as a timeout, its text stays in
// detail_ and is shown below the connection message.
TFTP::TFTP(const std::string& address, const FtpAccount& account) : session_(new Session) {
    const std::size_t slash = address.find('/');
    server_ = address.substr(0, slash);
    if (slash != std::string::npos) {
        baseDir_ = address.substr(slash + 1);
        if (!baseDir_.empty() && baseDir_.back() != '/') baseDir_ += '/';
    }
    session_->account = account;
    std::string reason;
    session_->curl = Curl(&reason);
    if (!session_->curl) {
        curlMissing_ = true;
        detail_ = reason;
        error_ = kConnect;
        return;
    }
    session_->multi = session_->curl->multi_init();
    session_->easy = session_->curl->easy_init();
    // Connect and log in, nothing transferred.
    if (server_.empty() || !session_->multi || !session_->easy ||
        !Perform("", [](const CurlRoutines& curl, void* c) {
            curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_NOBODY, 1L);
        }))
        error_ = kConnect;
}

TFTP::~TFTP() {
    delete session_;
}

// Each path segment is escaped by itself so that the slashes remain separators: "in/a b.txt"
// becomes "in/a%20b.txt" after the server. baseDir_ is not added here; the path must already
// contain it where it is wanted.
std::string TFTP::Url(const std::string& path) const {
    std::string url = "ftp://" + server_ + "/";
    std::string segment;
    auto flush = [&] {
        if (segment.empty()) return;
        char* escaped = session_->curl->easy_escape(session_->easy, segment.c_str(),
                                                    static_cast<int>(segment.size()));
        url += escaped ? escaped : "";
        session_->curl->free(escaped);
        segment.clear();
    };
    for (char c : path) {
        if (c == '/') {
            flush();
            url += '/';
        } else {
            segment += c;
        }
    }
    flush();
    return url;
}

// Runs one transfer to its end before returning, so setup may hand libcurl pointers to the
// caller's locals. A stop sets error_ and detail_. Any other libcurl failure sets only detail_,
// and the caller chooses the error code. Without handles it returns false and records nothing.
bool TFTP::Perform(const std::string& path,
                   const std::function<void(const CurlRoutines&, void* curl)>& setup) {
    CURL* c = session_->easy;
    if (!c || !session_->multi) return false;
    const CurlRoutines& curl = *session_->curl;
    // Clears the options of the previous operation; otherwise a NOBODY, UPLOAD or QUOTE would
    // carry over into this one.
    curl.easy_reset(c);  // keeps the open connection
    const FtpAccount& a = session_->account;
    session_->errorBuffer[0] = 0;
    curl.easy_setopt(c, CURLOPT_URL, Url(path).c_str());
    curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl.easy_setopt(c, CURLOPT_USERNAME, a.user.c_str());
    curl.easy_setopt(c, CURLOPT_PASSWORD, a.password.c_str());
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS for the control or data
    // connection. The casts are needed because setopt options of this kind are read as long.
    curl.easy_setopt(
        c, CURLOPT_USE_SSL,
        a.plain ? static_cast<long>(CURLUSESSL_NONE) : static_cast<long>(CURLUSESSL_ALL));
    curl.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!a.caFile.empty()) curl.easy_setopt(c, CURLOPT_CAINFO, a.caFile.c_str());
    // With NOCWD libcurl sends full paths and never changes folder. The working folder of the
    // reused connection stays put, and the raw DELE and RNFR paths resolve the same way as the URL
    // paths.
    curl.easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, a.connectTimeoutMs);
    // Less than one byte per second for stallTimeoutS seconds ends the transfer with
    // CURLE_OPERATION_TIMEDOUT, which is turned into kTimeout below.
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easy_setopt(c, CURLOPT_LOW_SPEED_TIME, a.stallTimeoutS);
    curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(c, CURLOPT_ERRORBUFFER, session_->errorBuffer);
    setup(curl, c);

    // Must be cleared before the loop: the sinks write to this same member, and a reason left from
    // an earlier operation would end the loop before it began.
    stop_ = kNoError;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(a.transferTimeoutS);
    curl.multi_add_handle(session_->multi, c);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running && stop_ == kNoError) {
        if (curl.multi_perform(session_->multi, &running) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        // Leaves before tick and the deadline are looked at, so a transfer that has just finished
        // is not reported as cancelled or timed out.
        if (!running) break;
        curl.multi_poll(session_->multi, nullptr, 0, 50, nullptr);
        if (FtpClientCalls.tick && !FtpClientCalls.tick()) stop_ = kCancelled;
        if (std::chrono::steady_clock::now() > deadline) stop_ = kTimeout;
    }
    // The transfer's own result arrives as a message, not from multi_perform. After a stop there
    // may be no such message and code is still CURLE_OK, which is why stop_ is tested before code
    // below.
    int left = 0;
    while (CURLMsg* message = curl.multi_info_read(session_->multi, &left))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    // Removing a handle midway abandons its transfer and its connection.
    curl.multi_remove_handle(session_->multi, c);
    if (stop_ == kNoError && code == CURLE_OPERATION_TIMEDOUT) stop_ = kTimeout;
    if (stop_ != kNoError) {
        error_ = stop_;
        // The texts for the stop codes do not include detail_, so storing the finished text here
        // does not nest an older reason inside it.
        detail_ = ErrorText();
        return false;
    }
    if (code == CURLE_OK) return true;
    detail_ = session_->errorBuffer[0] ? session_->errorBuffer : curl.easy_strerror(code);
    return false;
}

// Writes to a hidden neighbour and renames it only when complete: "/d/a.zip" arrives as
// "/d/.a.zip.part". Being in the same folder, the rename replaces the target in one step, and
// until then an existing file keeps its contents. A negative expectedSize skips the size check.
bool TFTP::Download(const std::string& remote, const std::string& localFile,
                    std::int64_t expectedSize) {
    localName_ = localFile;
    remoteName_ = remote;
    stop_ = kNoError;
    const std::string folder = localFile.substr(0, localFile.rfind('/') + 1);
    const std::string part = folder + "." + localFile.substr(folder.size()) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    bool ok = out != nullptr;
    bool whole = true;
    if (ok) {
        // The shift by 20 turns megabytes into bytes: 5 gives 5242880.
        FileSink sink{out, std::int64_t{session_->account.largestDownloadMB} << 20, &stop_};
        ok = Perform(remote, [&sink](const CurlRoutines& curl, void* c) {
            curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEFUNCTION, WriteToFile);
            curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEDATA, &sink);
        });
        // Buffered data may reach the disk only at the close, so a full disk can show up first
        // here. The close runs even when the transfer failed.
        ok = (std::fclose(out) == 0) && ok;
        // A server may close the data connection early and still report success.
        if (ok && expectedSize >= 0 && sink.written != expectedSize) {
            whole = ok = false;
            expected_ = expectedSize;
            arrived_ = sink.written;
        }
        ok = ok && std::rename(part.c_str(), localFile.c_str()) == 0;
        if (!ok) std::remove(part.c_str());
    }
    if (!whole)
        error_ = kSizeMismatch;
    else if (!ok && stop_ == kNoError)
        error_ = kDownload;
    return ok;
}

// Sends to a hidden ".part" name in the target folder, compares the size the server lists with the
// local one, and only then renames to the final name. An unreadable local file ends before
// anything is sent, with the reason in localDetail_, which makes ErrorText choose the local
// wording.
bool TFTP::Upload(const std::string& localFile, const std::string& remote) {
    localName_ = localFile;
    remoteName_ = remote;
    localDetail_.clear();
    detail_.clear();
    stop_ = kNoError;
    const std::string part = FolderOf(remote) + "." + NameOf(remote) + ".part";
    std::FILE* in = std::fopen(localFile.c_str(), "rb");
    if (in == nullptr) {
        localDetail_ = std::strerror(errno);
        error_ = kUpload;
        return false;
    }
    // Measures the file by seeking to its end; the position must return to the start or nothing
    // would be sent. A failed ftell gives -1 and skips the transfer.
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    const bool sent = size >= 0 && Perform(part, [in, size](const CurlRoutines& curl, void* c) {
                          curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_UPLOAD, 1L);
                          curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_READDATA, in);
                          curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_INFILESIZE_LARGE,
                                           static_cast<curl_off_t>(size));
                      });
    std::fclose(in);
    if (!sent) {
        if (!Stopped()) error_ = kUpload;
        RemoveQuietly(part);
        return false;
    }
    // What the server holds, as its listing says: a server may cut the
    // transfer and still answer success.
    std::vector<FtpEntry> entries;
    // -1 stands for "not listed" and can equal no real size, so a failed listing or an absent name
    // is treated like a wrong size. ErrorText words a negative arrived_ differently from a short
    // count.
    std::int64_t held = -1;
    if (List(FolderOf(part), entries))
        for (const FtpEntry& e : entries)
            if (!e.directory && e.name == NameOf(part)) held = e.size;
    if (held != size) {
        if (!Stopped()) error_ = kUploadCut;
        expected_ = size;
        arrived_ = held;
        RemoveQuietly(part);
        return false;
    }
    // A server that refuses to rename over a file gets it deleted first.
    if (!Rename(part, remote) && (Stopped() || !DeleteRemote(remote) || !Rename(part, remote))) {
        if (!Stopped()) error_ = kUpload;
        RemoveQuietly(part);
        return false;
    }
    return true;
}

// DeleteRemote overwrites error_, detail_ and remoteName_, so they are saved and put back; the
// user then sees why the upload failed and not how the cleanup went.
void TFTP::RemoveQuietly(const std::string& remotePath) {
    const std::int32_t error = error_;
    const std::string detail = detail_;
    const std::string remote = remoteName_;
    if (!Stopped()) DeleteRemote(remotePath);
    error_ = error;
    detail_ = detail;
    remoteName_ = remote;
}

// Bounds the total size but not the line length. After a failure bytes may hold the part that had
// arrived.
bool TFTP::DownloadToMemory(const std::string& remote, std::string& bytes, std::size_t largest) {
    bytes.clear();
    MemorySink sink{&bytes, largest, 0, &stop_};
    return Perform(remote, [&sink](const CurlRoutines& curl, void* c) {
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEFUNCTION, AppendTo);
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEDATA, &sink);
    });
}

// Writes straight to the final name, without the ".part" step and the size check of Upload. The
// stated size is the length of the string, so zero bytes in it are sent too.
bool TFTP::UploadFromMemory(const std::string& bytes, const std::string& remote) {
    MemorySource source{&bytes};
    return Perform(remote, [&source, &bytes](const CurlRoutines& curl, void* c) {
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_UPLOAD, 1L);
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_READFUNCTION, ReadFromMemory);
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_READDATA, &source);
        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(bytes.size()));
    });
}

// An empty directory means the login folder. Entries are cleared first, so after a failure they
// are empty as well; only the return value tells that apart from an empty folder.
bool TFTP::List(const std::string& directory, std::vector<FtpEntry>& entries) {
    entries.clear();
    std::string text;
    std::string dir = directory;
    // libcurl lists a URL that ends in a slash and fetches a file otherwise.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    MemorySink sink{&text, kLargestFtpListing, kLongestFtpListLine, &stop_};
    if (!Perform(dir, [&sink](const CurlRoutines& curl, void* c) {
            curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEFUNCTION, AppendTo);
            curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_WRITEDATA, &sink);
        })) {
        // A refused data port, a listing cut short or a lost connection is
        // no empty mailbox.
        if (!Stopped()) error_ = kList;
        return false;
    }
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        FtpEntry entry;
        // Lines the parser does not understand, such as a "total" line, are dropped without
        // failing the listing.
        if (ParseFtpListLine(line, now, entry) && entry.name != "." && entry.name != "..")
            entries.push_back(entry);
    }
    return true;
}

// The last path segment may contain '?' wildcards; the folder part is taken literally. False means
// either no match or a failed listing, where List has recorded the error.
bool TFTP::FindRemote(const std::string& remotePath) {
    std::vector<FtpEntry> entries;
    if (!List(FolderOf(remotePath), entries)) return false;
    const std::string pattern = NameOf(remotePath);
    for (const FtpEntry& e : entries)
        if (!e.directory && FtpNameMatches(e.name, pattern)) return true;
    return false;
}

// The command travels as a QUOTE on a request that transfers nothing. error_ becomes kDelete even
// after a stop, whose text then appears in parentheses through detail_.
bool TFTP::DeleteRemote(const std::string& remotePath) {
    remoteName_ = remotePath;
    QuoteList quote = Quote(*session_->curl, {"DELE " + remotePath});
    const bool ok = quote && Perform("", [&quote](const CurlRoutines& curl, void* c) {
                        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_NOBODY, 1L);
                        curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_QUOTE, quote.get());
                    });
    if (!ok) error_ = kDelete;
    return ok;
}

// The server needs RNFR directly before RNTO. libcurl gives up at the first refused command, so
// RNTO is not sent when the source name is rejected. An ordinary failure leaves error_ to the
// caller.
bool TFTP::Rename(const std::string& from, const std::string& to) {
    QuoteList quote = Quote(*session_->curl, {"RNFR " + from, "RNTO " + to});
    return quote && Perform("", [&quote](const CurlRoutines& curl, void* c) {
               curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_NOBODY, 1L);
               curl.easy_setopt(static_cast<CURL*>(c), CURLOPT_QUOTE, quote.get());
           });
}

// Builds the text from whatever the last operation left in the members and changes nothing. Codes
// without a case of their own are shown by number.
std::string TFTP::ErrorText() const {
    // What the server or libcurl said, when it said anything.
    const std::string reason = detail_.empty() ? std::string() : " (" + detail_ + ")";
    switch (error_) {
        case kConnect:
            return "Připojení na server "_kam.str() + server_ + " se nezdařil."_kam.str() +
                   (curlMissing_ ? "\rKnihovnu "_kam.str() + kCurlLibraryName +
                                       " nelze načíst, nainstalujte balíček libcurl4."_kam.str()
                    : detail_.empty() ? std::string()
                                      : "\r"_kam.str() + detail_);
        case kDownload:
            return "Chyba kopírování ze schránky: "_kam.str() + localName_ + "\rSoubor "_kam.str() +
                   remoteName_ + " ze serveru "_kam.str() + server_ + " nelze stáhnout"_kam.str() +
                   reason + ". Zůstává ve schránce, v počítači se nic nezměnilo."_kam.str();
        case kUpload:
            return "Chyba kopírování do schránky: "_kam.str() + localName_ +
                   (!localDetail_.empty()
                        ? "\rSoubor nelze přečíst ("_kam.str() + localDetail_ +
                              "). Ve schránce se nic nezměnilo."_kam.str()
                        : "\rServer "_kam.str() + server_ + " soubor "_kam.str() + remoteName_ +
                              " nepřijal"_kam.str() + reason +
                              ". Soubor ve schránce zůstal beze změny."_kam.str());
        case kUploadCut:
            return "Chyba kopírování do schránky: "_kam.str() + localName_ + "\rServer "_kam.str() +
                   server_ +
                   (arrived_ < 0 ? " odeslaný soubor ("_kam.str() + std::to_string(expected_) +
                                       " B) neuvádí"_kam.str()
                                 : " uvádí "_kam.str() + std::to_string(arrived_) +
                                       " B místo odeslaných "_kam.str() +
                                       std::to_string(expected_) + " B"_kam.str()) +
                   ". Soubor "_kam.str() + remoteName_ +
                   " ve schránce zůstal beze změny, opakujte přenos."_kam.str();
        case kList:
            return "Schránku na serveru "_kam.str() + server_ + " nelze přečíst"_kam.str() +
                   reason + ". Nic nebylo přeneseno, opakujte přenos."_kam.str();
        case kDelete:
            return "Chyba Delete: "_kam.str() + remoteName_ + "\rServer "_kam.str() + server_ +
                   " soubor nesmazal"_kam.str() + reason + ". Soubor zůstal ve schránce."_kam.str();
        case kTooLong:
            return "Server "_kam.str() + server_ +
                   " poslal delší odpověď, než je možné. Přenos byl zastaven."_kam.str();
        case kTooLarge:
            return "Soubor "_kam.str() + remoteName_ + " ze serveru "_kam.str() + server_ +
                   " je větší než "_kam.str() +
                   std::to_string(session_->account.largestDownloadMB) +
                   " MB. Přenos byl zastaven."_kam.str();
        case kTimeout:
            return "Server "_kam.str() + server_ +
                   " neodpovídá nebo posílá data příliš pomalu. Přenos byl zastaven."_kam.str();
        case kCancelled:
            return "Přenos se serverem "_kam.str() + server_ + " byl přerušen."_kam.str();
        case kSizeMismatch:
            return "Soubor "_kam.str() + remoteName_ + " ze serveru "_kam.str() + server_ +
                   " nepřišel celý (seznam uvádí "_kam.str() + std::to_string(expected_) +
                   " B, přišlo "_kam.str() + std::to_string(arrived_) +
                   " B). Soubor zůstává na serveru, opakujte přenos."_kam.str();
        default:
            return "Chyba číslo "_kam.str() + std::to_string(error_);
    }
}

}  // namespace kavlen
