#pragma once
// Stored passwords: a salted, slow hash (PBKDF2 with HMAC-SHA-256) written
// as one line of text, and the constant-time check of a typed password
// against such a line.
//
// The line: "$pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>". It holds no
// blank, so the readers that strip blanks from password lines keep it whole.

#include <string>
#include <string_view>

namespace kavlen {

inline constexpr int kPasswordHashIterations = 200000;

// A new line for the password, with a fresh random salt.
std::string MakePasswordHash(std::string_view password, int iterations = kPasswordHashIterations);
// True when the text is a line made by MakePasswordHash (not a plain password).
bool IsPasswordHash(std::string_view text);
// True when the typed password matches the hash line. A line that is no hash
// line matches nothing.
bool CheckPasswordHash(std::string_view typed, std::string_view hashLine);
// Compares two texts in time that depends on their lengths only.
bool EqualConstantTime(std::string_view a, std::string_view b);

}  // namespace kavlen
