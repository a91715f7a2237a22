#pragma once
// HelpFile: the program's compiled help file ("KV.CHM") read with the
// distribution's CHM library, and the way from a help context number to its
// topic.
//
// On disk a compiled help file is an archive of named objects: the HTML
// pages and pictures ("/uvod.htm", "/obr/logo.gif") and the compiler's own
// tables, whose names begin with "#":
//   "/#SYSTEM"   version, then records {u16 code, u16 length, data}; code 2
//                holds the default topic (zero-terminated).
//   "/#IVB"      u32 byte count of the rest, then pairs {u32 context number,
//                u32 offset into "/#STRINGS"}: the context numbers of the
//                project's map, each with the topic its alias names.
//   "/#STRINGS"  zero-terminated texts addressed by offset.
// A context number found in "/#IVB" opens its topic; any other number, or a
// topic the file does not hold, opens the default topic.
//
// The file is outside input: every offset and length read from it is checked
// against what was read; an object larger than kMaxObjectSize is refused.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct chmFile;

namespace kavlen {

class HelpFile {
public:
    static constexpr std::uint64_t kMaxObjectSize = 64u << 20;

    HelpFile() = default;
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    // Opens the file at a host path; false when it is missing or no compiled
    // help file.
    bool Open(const std::string& hostPath);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& HostPath() const { return hostPath_; }

    // The bytes of an object ("/uvod.htm"; the leading slash may be left out,
    // letter case does not matter); none when the file does not hold it.
    std::optional<std::string> ReadObject(const std::string& path) const;
    bool HasObject(const std::string& path) const;

    // The topic of a context number ("/kapitola/tema.htm"), or the default
    // topic when the number has none; empty when the file has no page at all.
    std::string TopicOfContext(std::int32_t context) const;
    std::string DefaultTopic() const { return defaultTopic_; }
    // The context numbers the file maps, with their topics, in file order.
    const std::vector<std::pair<std::int32_t, std::string>>& ContextMap() const {
        return contexts_;
    }

private:
    void ReadSystem();
    void ReadContextMap();
    std::string FirstPage() const;

    chmFile* file_ = nullptr;
    std::string hostPath_;
    std::string defaultTopic_;
    std::vector<std::pair<std::int32_t, std::string>> contexts_;
};

// "/a/b/c.htm" from a topic path that may lack the slash or hold "\" and
// "./" and "../" parts; the parts above the root are dropped.
std::string NormalizeHelpPath(const std::string& path);

}  // namespace kavlen
