#include "testing/chm_writer.h"

#include <strings.h>
#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace kavlen::testing {

namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// The directory's variable-length integers: 7 bits a byte, most significant
// first, the top bit set on every byte but the last.
void PutEncInt(std::string& out, std::uint64_t v) {
    std::string bytes(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    out += bytes;
}

constexpr std::uint32_t kChunkSize = 0x1000;
constexpr std::uint32_t kItsfSize = 0x60;
constexpr std::uint32_t kSection0Size = 0x18;
constexpr std::uint32_t kItspSize = 0x54;
constexpr std::uint32_t kPmglHeaderSize = 0x14;

}  // namespace

std::string MakeChm(const ChmContents& contents) {
    std::map<std::string, std::string> objects = contents.objects;
    if (!contents.defaultTopic.empty()) {
        std::string system;
        Put32(system, 3);  // version
        const std::string topic = contents.defaultTopic + '\0';
        system += '\x02';
        system += '\x00';
        system += static_cast<char>(topic.size() & 0xFF);
        system += static_cast<char>(topic.size() >> 8);
        system += topic;
        objects["/#SYSTEM"] = system;
    }
    if (!contents.contexts.empty()) {
        std::string strings(1, '\0');  // offset 0 is the empty text
        std::string ivb;
        Put32(ivb, static_cast<std::uint32_t>(contents.contexts.size() * 8));
        for (const auto& [number, topic] : contents.contexts) {
            Put32(ivb, number);
            Put32(ivb, static_cast<std::uint32_t>(strings.size()));
            strings += topic + '\0';
        }
        objects["/#IVB"] = ivb;
        objects["/#STRINGS"] = strings;
    }
    // Names in the case-blind order of the listing.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : objects) names.push_back(name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });

    std::string content;
    std::string entries;
    for (const std::string& name : names) {
        const std::string& bytes = objects[name];
        PutEncInt(entries, name.size());
        entries += name;
        PutEncInt(entries, 0);  // section 0: uncompressed
        PutEncInt(entries, content.size());
        PutEncInt(entries, bytes.size());
        content += bytes;
    }
    if (entries.size() + kPmglHeaderSize + 2 > kChunkSize)
        throw std::length_error("too many help objects");

    std::string chunk = "PMGL";
    Put32(chunk,
          kChunkSize - kPmglHeaderSize - static_cast<std::uint32_t>(entries.size()));  // free space
    Put32(chunk, 0);
    Put32(chunk, 0xFFFFFFFF);  // previous chunk: none
    Put32(chunk, 0xFFFFFFFF);  // next chunk: none
    chunk += entries;
    chunk.resize(kChunkSize - 2, '\0');
    chunk += static_cast<char>(names.size() & 0xFF);  // entry count closes the quick-reference area
    chunk += static_cast<char>(names.size() >> 8);

    std::string itsp = "ITSP";
    Put32(itsp, 1);          // version
    Put32(itsp, kItspSize);  // header length
    Put32(itsp, 10);
    Put32(itsp, kChunkSize);  // chunk size
    Put32(itsp, 2);           // quick-reference density
    Put32(itsp, 1);           // index depth: listing chunks only
    Put32(itsp, 0xFFFFFFFF);  // root index chunk: none
    Put32(itsp, 0);           // first listing chunk
    Put32(itsp, 0);           // last listing chunk
    Put32(itsp, 0xFFFFFFFF);
    Put32(itsp, 1);                   // chunk count
    Put32(itsp, 0x0405);              // language: Czech
    itsp += std::string(16, '\x11');  // system GUID
    Put32(itsp, kItspSize);
    Put32(itsp, 0xFFFFFFFF);
    Put32(itsp, 0xFFFFFFFF);
    Put32(itsp, 0xFFFFFFFF);

    const std::uint64_t dirOffset = kItsfSize + kSection0Size;
    const std::uint64_t dirLength = kItspSize + kChunkSize;
    const std::uint64_t dataOffset = dirOffset + dirLength;
    const std::uint64_t fileSize = dataOffset + content.size();

    std::string out = "ITSF";
    Put32(out, 3);          // version
    Put32(out, kItsfSize);  // header length
    Put32(out, 1);
    Put32(out, 0);       // time stamp
    Put32(out, 0x0405);  // language
    out += std::string(16, '\x22');
    out += std::string(16, '\x33');
    Put64(out, kItsfSize);  // header section 0
    Put64(out, kSection0Size);
    Put64(out, dirOffset);  // header section 1: the directory
    Put64(out, dirLength);
    Put64(out, dataOffset);  // content section 0

    Put32(out, 0x01FE);
    Put32(out, 0);
    Put64(out, fileSize);
    Put32(out, 0);
    Put32(out, 0);
    out += itsp;
    out += chunk;
    out += content;
    return out;
}

bool WriteChm(const std::string& hostPath, const ChmContents& contents) {
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    const std::string bytes = MakeChm(contents);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace kavlen::testing
