// The FTP mailbox's directory listing as a server sends it: every line parsed
// and the names matched as the mailbox matches them.

#include <string>

#include "fuzz/fuzz_support.h"
#include "transfer/ftp_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    const std::string listing(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    while (from <= listing.size()) {
        std::size_t end = listing.find('\n', from);
        if (end == std::string::npos) end = listing.size();
        FtpEntry entry;
        if (ParseFtpListLine(listing.substr(from, end - from), 1772532900, entry))
            FtpNameMatches(entry.name, "NOVEOB??.DAT");
        from = end + 1;
    }
    return 0;
}
