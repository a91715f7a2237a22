/*
 * Turns times, amounts, random bytes and VAT numbers into the fixed text forms of the message and
 * the printed mode line. The functions keep no state between calls; EETModeLine cuts its date out
 * of text laid out as IsoDateTime writes it.
 */
#include "sales/cash_desk/eet/eet_values.h"

#include <openssl/rand.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "base/text/code_page_literal.h"

namespace kavlen {

std::string IsoDateTime(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    long offset = local.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    // The sign is already taken, so the fields are computed from the magnitude: -12600 seconds
    // gives "-03:30".
    if (offset < 0) offset = -offset;
    char zone[8];
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", sign, (offset / 3600) % 100,
                  (offset / 60) % 60);
    return std::string(text) + zone;
}

std::string IsoDateTimeNow() {
    return IsoDateTime(std::time(nullptr));
}

std::string EetAmountText(double value) {
    char buffer[64];
    double rounded = std::round(value * 100.0) / 100.0;
    // -0.004 rounds to negative zero, which compares equal to 0 and is replaced here.
    if (rounded == 0) rounded = 0;  // no "-0.00"
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

std::string NewMessageUuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("RAND_bytes");
    // The masks keep the random low bits: 0xB7 becomes 0x47 here, and 0xE5 becomes 0xA5 below.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 10xx
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes group the digits 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

std::string TrimControls(std::string_view text) {
    // Without the cast, code page letters above 0x7F would be negative where char is signed and be
    // trimmed as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

// The hyphen form is tested first: "123-4567890" drops four characters and gives "CZ4567890",
// while "12345678" gives "CZ12345678".
std::string NormalizeVatId(std::string_view text) {
    std::string result;
    if (text.size() >= 4 && text[3] == '-')
        result = "CZ" + std::string(text.substr(4, 12));
    else if (text.substr(0, 2) != "CZ")
        result = "CZ" + std::string(text);
    else
        result = std::string(text);
    return TrimControls(result);
}

std::string EETModeLine(int premisesId, int cashDesk, std::string_view iso) {
    // substr throws when it starts past the end, so a short or empty time yields empty parts
    // instead. "2019-08-11T15:36:14+02:00" prints as "11.08.2019 15:36:14".
    auto at = [&](std::size_t from, std::size_t count) {
        return from < iso.size() ? std::string(iso.substr(from, count)) : std::string();
    };
    return std::string("běžný režim, prov."_kam) + std::to_string(premisesId) + " pokl." +
           std::to_string(cashDesk) + ", " + at(8, 2) + "." + at(5, 2) + "." + at(0, 4) + " " +
           at(11, 8);
}

}  // namespace kavlen
