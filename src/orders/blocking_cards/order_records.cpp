/*
 * Converts between an order's text key, its number and its eight-digit reference, and judges
 * whether a line is delivered in full. The functions keep no state; OrderKeyPrefix alone reads a
 * program-wide setting, OrderSourceCode.
 */
#include "orders/blocking_cards/order_records.h"

#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"

namespace kavlen {

std::int32_t OrderKeyNumber(std::string_view key) {
    const std::string_view digits = key.size() > 6 ? key.substr(key.size() - 6) : key;
    std::int32_t n = 0;
    for (char c : digits) {
        if (c == ' ') c = '0';
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string OrderKeyOf(std::string_view prefix, std::int32_t number) {
    std::string p(prefix.substr(0, 2));
    p.resize(2, ' ');
    return p + IntToStrZero(number % 1000000, 6);
}

std::string OrderKeyPrefix() {
    std::string code = OrderSourceCode.substr(0, 2);
    if (code == "??") return "  ";
    code.resize(2, ' ');
    return code;
}

std::int32_t OrderReference(int yy, std::int32_t number) {
    return (yy % 100) * 1000000 + number % 1000000;
}

std::string OrderReferenceText(int yy, std::int32_t number) {
    return IntToStrZero(OrderReference(yy, number), 8);
}

std::string OrderKeyShown(std::string_view key, bool strip) {
    std::string shown(key);
    for (char& c : shown) {
        if (c != '0') break;
        c = ' ';
    }
    if (!strip) return shown;
    // A key such as "  000012" passes the loop unchanged, as it starts with a blank, and comes out
    // here as "12"; blanks and zeros alone give an empty string.
    const std::size_t first = shown.find_first_not_of(" 0");
    return first == std::string::npos ? std::string() : shown.substr(first);
}

bool LineCovered(const OrderLineRecord& line) {
    const double covered = line.covered.ToDouble();
    // The floor keeps a line of quantity 0 with nothing delivered from counting as covered.
    return covered >= 0.009 && covered >= line.quantity.ToDouble();
}

}  // namespace kavlen
