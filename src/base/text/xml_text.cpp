/*
 * Escapes and restores markup characters in a single pass over the bytes. Both escaping functions
 * share one copying loop and pass it a function that maps a character to its entity, or to null to
 * keep it. They differ in the characters they decide themselves before falling back on the common
 * table.
 */
#include "base/text/xml_text.h"

#include <array>
#include <utility>

namespace kavlen {

namespace {

// The text with every character for which `entity` names a replacement
// replaced by it.
template <class EntityOf>
std::string Replaced(std::string_view text, EntityOf entity) {
    std::string out;
    // Enough when nothing is replaced; longer results grow the string as needed.
    out.reserve(text.size());
    for (char c : text) {
        if (const char* e = entity(c))
            out += e;
        else
            out += c;
    }
    return out;
}

// What both forms escape: & < ".
const char* MarkupEntity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '"':
            return "&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

std::string XmlEscaped(std::string_view text, XmlApostrophe apostrophe) {
    return Replaced(text, [apostrophe](char c) -> const char* {
        // Decided here and not in the shared table, because the canonical form keeps > as it is.
        if (c == '>') return "&gt;";
        if (c == '\'') return apostrophe == XmlApostrophe::kEscaped ? "&apos;" : nullptr;
        return MarkupEntity(c);
    });
}

std::string XmlCanonicalAttribute(std::string_view text) {
    return Replaced(text, [](char c) -> const char* {
        switch (c) {
            case '\t':
                return "&#x9;";
            case '\n':
                return "&#xA;";
            case '\r':
                return "&#xD;";
            default:
                return MarkupEntity(c);
        }
    });
}

std::string XmlUnescaped(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    std::string out;
    out.reserve(text.size());
    // The index moves past the whole entity, so a restored character is not examined again:
    // "&amp;lt;" writes "&" and goes on at "lt;".
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&')
            for (const auto& [entity, c] : kEntities)
                if (text.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace kavlen
