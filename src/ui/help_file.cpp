/*
 * Reads objects out of a compiled help file and finds the topic for a context number. Open loads
 * the default topic and the context map once, through the same ReadObject that serves pages;
 * TopicOfContext then answers from these two. Paths go through NormalizeHelpPath before lookup, so
 * differently written links reach the same object. Opening another file replaces the state of the
 * previous one.
 */
#include "ui/help_file.h"

#include <chm_lib.h>

#include <strings.h>
#include <cstring>

namespace kavlen {

namespace {

// Reads four bytes, lowest first, by starting from the highest: 04 01 00 00 gives 260. There is no
// bounds check here, so the caller must make sure that at + 4 lies within the bytes.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The bytes are taken as unsigned, since a negative char would spill ones into the upper half. The
// caller checks the bounds.
std::uint16_t U16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The zero-terminated text at an offset; empty when the offset is outside.
std::string TextAt(const std::string& bytes, std::size_t at) {
    if (at >= bytes.size()) return {};
    const std::size_t end = bytes.find('\0', at);
    return bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

bool IsPage(const char* path) {
    const std::size_t n = std::strlen(path);
    auto endsWith = [&](const char* ext) {
        const std::size_t e = std::strlen(ext);
        // The length test comes first, so the pointer cannot fall before the start of a short
        // path.
        return n >= e && strcasecmp(path + n - e, ext) == 0;
    };
    return endsWith(".htm") || endsWith(".html");
}

int CollectFirstPage(chmFile*, chmUnitInfo* unit, void* context) {
    if (unit->path[0] == '/' && unit->path[1] != '#' && unit->path[1] != '$' &&
        IsPage(unit->path)) {
        *static_cast<std::string*>(context) = unit->path;
        // This result stops the enumeration, so the first matching page is the one kept.
        return CHM_ENUMERATOR_SUCCESS;
    }
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

// Splits at both kinds of slash and keeps a stack of parts, from which ".." takes the last one:
// "a\./b/../c.htm" gives "/a/c.htm". A path with no parts left gives "/".
std::string NormalizeHelpPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    // The last part has no slash behind it and would be lost without this call.
    flush();
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

HelpFile::~HelpFile() {
    if (file_) chm_close(file_);
}

bool HelpFile::Open(const std::string& hostPath) {
    // The old handle and tables go before the result is known, so after a failed Open the object
    // is closed and holds no topics, though HostPath already names the new file.
    if (file_) chm_close(file_);
    file_ = chm_open(hostPath.c_str());
    hostPath_ = hostPath;
    defaultTopic_.clear();
    contexts_.clear();
    if (!file_) return false;
    ReadSystem();
    ReadContextMap();
    if (defaultTopic_.empty() || !HasObject(defaultTopic_)) {
        for (const char* candidate : {"/index.htm", "/index.html", "/default.htm", "/default.html"})
            if (HasObject(candidate)) {
                defaultTopic_ = candidate;
                break;
            }
    }
    // The last resort is the first page found; the default topic stays empty when there is none.
    if (defaultTopic_.empty() || !HasObject(defaultTopic_)) defaultTopic_ = FirstPage();
    return true;
}

bool HelpFile::HasObject(const std::string& path) const {
    if (!file_) return false;
    chmUnitInfo unit{};
    const std::string name = NormalizeHelpPath(path);
    return chm_resolve_object(file_, name.c_str(), &unit) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> HelpFile::ReadObject(const std::string& path) const {
    if (!file_) return std::nullopt;
    chmUnitInfo unit{};
    const std::string name = NormalizeHelpPath(path);
    if (chm_resolve_object(file_, name.c_str(), &unit) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    // The length comes from the file, so it is checked before memory is taken for it.
    if (unit.length > kMaxObjectSize) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(unit.length), '\0');
    if (unit.length == 0) return bytes;
    const LONGINT64 got =
        chm_retrieve_object(file_, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // A short read counts as a failure; otherwise the rest of the text would be zero bytes.
    if (got != static_cast<LONGINT64>(unit.length)) return std::nullopt;
    return bytes;
}

void HelpFile::ReadSystem() {
    const auto system = ReadObject("/#SYSTEM");
    if (!system || system->size() < 4) return;
    std::size_t at = 4;  // the version
    while (at + 4 <= system->size()) {
        const std::uint16_t code = U16At(*system, at);
        const std::uint16_t length = U16At(*system, at + 2);
        at += 4;
        // A record that claims more than is left ends the scan; what earlier records gave is kept.
        if (at + length > system->size()) break;
        // Cutting out the record first keeps a text without its closing zero from running into the
        // next record.
        if (code == 2) defaultTopic_ = NormalizeHelpPath(TextAt(system->substr(at, length), 0));
        at += length;
    }
}

void HelpFile::ReadContextMap() {
    const auto ivb = ReadObject("/#IVB");
    const auto strings = ReadObject("/#STRINGS");
    if (!ivb || !strings || ivb->size() < 4) return;
    // Takes the smaller of the claimed and the real size. With 65535 claimed and 15 bytes present,
    // end is 15: the pair at 4 is read, and the one at 12 would need 20 bytes.
    const std::size_t end = std::min<std::size_t>(ivb->size(), 4 + std::size_t{U32At(*ivb, 0)});
    for (std::size_t at = 4; at + 8 <= end; at += 8) {
        const auto context = static_cast<std::int32_t>(U32At(*ivb, at));
        const std::string topic = TextAt(*strings, U32At(*ivb, at + 4));
        // An empty text is skipped, because normalizing it would yield "/" as a topic.
        if (!topic.empty()) contexts_.emplace_back(context, NormalizeHelpPath(topic));
    }
}

std::string HelpFile::FirstPage() const {
    std::string first;
    if (file_)
        chm_enumerate(file_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFirstPage, &first);
    return first;
}

std::string HelpFile::TopicOfContext(std::int32_t context) const {
    for (const auto& [number, topic] : contexts_) {
        if (number != context) continue;
        // A topic may carry an anchor ("tema.htm#cast"): the page must exist.
        const std::string page = topic.substr(0, topic.find('#'));
        // If the page is absent the search goes on, since the same number may appear again with a
        // page that exists.
        if (HasObject(page)) return topic;
    }
    return defaultTopic_;
}

}  // namespace kavlen
