/*
 * Turns a password into one text line that carries its own salt and iteration count, and checks
 * typed passwords against such lines. MakePasswordHash draws the salt, runs Derive and writes the
 * bytes through Hex; CheckPasswordHash goes back through Parse and FromHex, then repeats Derive
 * with the stored salt and count. Both directions share kPrefix and kHashBytes, so changing either
 * makes stored lines unreadable.
 */
#include "core/program/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/text/text_routines.h"

namespace kavlen {

namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Parse refuses a higher count, which bounds the time one check can take.
constexpr int kMaxIterations = 10000000;

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: byte 0x3A gives '3', then 'a'.
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

bool FromHex(std::string_view text, std::vector<std::uint8_t>& bytes) {
    // Empty text is refused as well, so a line without a salt does not parse.
    if (text.empty() || text.size() % 2 != 0) return false;
    bytes.clear();
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

bool Derive(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations,
            std::uint8_t* out, std::size_t outLength) {
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(outLength), out) == 1;
}

struct ParsedHash {
    int iterations = 0;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> hash;
};

bool Parse(std::string_view line, ParsedHash& parsed) {
    if (line.substr(0, kPrefix.size()) != kPrefix) return false;
    line.remove_prefix(kPrefix.size());
    std::size_t first = line.find('$');
    if (first == std::string_view::npos) return false;
    std::size_t second = line.find('$', first + 1);
    if (second == std::string_view::npos) return false;
    std::string_view count = line.substr(0, first);
    // Eight digits at most, so the value fits an int before the range test below.
    if (count.empty() || count.size() > 8 ||
        count.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    parsed.iterations = static_cast<int>(TextToLong(count));
    // The hash must have exactly kHashBytes bytes because CheckPasswordHash compares that many
    // without asking the size again; the salt may have any length from one byte up.
    return parsed.iterations >= 1 && parsed.iterations <= kMaxIterations &&
           FromHex(line.substr(first + 1, second - first - 1), parsed.salt) &&
           FromHex(line.substr(second + 1), parsed.hash) && parsed.hash.size() == kHashBytes;
}

}  // namespace

std::string MakePasswordHash(std::string_view password, int iterations) {
    std::vector<std::uint8_t> salt(kSaltBytes);
    // Any answer but 1 must stop here, or the zero-filled vector would serve as the salt.
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("no random salt");
    std::uint8_t hash[kHashBytes];
    if (!Derive(password, salt, iterations, hash, kHashBytes))
        throw std::runtime_error("PBKDF2 failed");
    // The count goes into the line, so older lines still check after the default changes.
    return std::string(kPrefix) + std::to_string(iterations) + "$" + Hex(salt.data(), salt.size()) +
           "$" + Hex(hash, kHashBytes);
}

bool IsPasswordHash(std::string_view text) {
    ParsedHash parsed;
    return Parse(text, parsed);
}

bool CheckPasswordHash(std::string_view typed, std::string_view hashLine) {
    ParsedHash parsed;
    if (!Parse(hashLine, parsed)) return false;
    std::uint8_t hash[kHashBytes];
    if (!Derive(typed, parsed.salt, parsed.iterations, hash, kHashBytes)) return false;
    // Looks at all 32 bytes wherever the first difference lies, so the time does not tell how much
    // matched.
    return CRYPTO_memcmp(hash, parsed.hash.data(), kHashBytes) == 0;
}

bool EqualConstantTime(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The sizes are equal here, so an empty a means both are empty, and the data pointers, which
    // may be null then, are not used.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kavlen
