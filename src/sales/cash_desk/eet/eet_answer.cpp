/*
 * Turns the service's reply into one EetAnswer, whatever went wrong on the way. A missing reply
 * and an unusable one get codes of our own; otherwise the namespace-aware search finds the answer
 * element, then its header, then either an error or a confirmation. An error with a nonzero code
 * is returned at once, while everything else must still match the request's UUID and BKP.
 */
#include "sales/cash_desk/eet/eet_answer.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "sales/cash_desk/eet/eet_message.h"

namespace kavlen {

namespace {

// "eet:Odpoved" gives "Odpoved", and a name without a prefix is returned whole. The view points
// into the given name, so it lives no longer than the parsed document.
std::string_view LocalName(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// The namespace URI of the element's prefix, from the nearest declaration.
std::string_view NamespaceOf(pugi::xml_node node) {
    std::string_view name = node.name();
    std::size_t colon = name.find(':');
    std::string attribute = colon == std::string_view::npos
                                ? std::string("xmlns")
                                : "xmlns:" + std::string(name.substr(0, colon));
    // The search starts at the element itself, since an element may declare the prefix it uses,
    // and then climbs towards the root.
    for (pugi::xml_node at = node; at; at = at.parent())
        if (pugi::xml_attribute decl = at.attribute(attribute.c_str())) return decl.value();
    return {};
}

// Depth-first search below `from`, which is not tested itself; the first match in document order
// wins. Elements of other namespaces are still entered, and that is how the SOAP envelope is
// crossed.
pugi::xml_node FindEet(pugi::xml_node from, std::string_view local) {
    for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (LocalName(child.name()) == local && NamespaceOf(child) == kEetNamespace) return child;
        if (pugi::xml_node deeper = FindEet(child, local)) return deeper;
    }
    return {};
}

// Starts from a fresh answer, so no FIK or header value read before the failure reaches the
// caller.
EetAnswer Bad() {
    EetAnswer answer;
    answer.kod = kEetBadAnswer;
    answer.text = "Odpověď EET má nesprávný obsah"_win;
    return answer;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

EetAnswer ParseEetAnswer(bool received, const std::string& body, const std::string& expectedUuid,
                         const std::string& expectedBkp) {
    if (!received || body.empty()) {
        EetAnswer answer;
        answer.kod = kEetNoAnswer;
        answer.text = "Odpověď EET nedoručena"_win;
        return answer;
    }
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8))
        return Bad();
    pugi::xml_node odpoved = FindEet(doc, "Odpoved");
    if (!odpoved) return Bad();

    EetAnswer answer;
    // A missing header is no error yet: the fields stay empty and the UUID comparison below
    // decides.
    if (pugi::xml_node header = FindEet(odpoved, "Hlavicka")) {
        answer.uuid_zpravy = header.attribute("uuid_zpravy").value();
        answer.bkp = header.attribute("bkp").value();
        answer.dat_prij = header.attribute("dat_prij").value();
        answer.dat_odmit = header.attribute("dat_odmit").value();
    }
    if (pugi::xml_node error = FindEet(odpoved, "Chyba")) {
        std::string_view code = error.attribute("kod").value();
        int value = 0;
        auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
        // The number must fill the whole attribute: "-1" passes, while "x1", "12a" and an empty or
        // missing code are refused.
        if (code.empty() || ec != std::errc() || end != code.data() + code.size()) return Bad();
        answer.kod = value;
        answer.test = std::string_view(error.attribute("test").value()) == "true";
        answer.text = Utf8ToCodePage(2, Trimmed(error.child_value()));
        // Returned before the UUID check, because a rejection may come without the request's UUID,
        // and the service's own code would otherwise be replaced by 98.
        if (answer.kod != 0) return answer;
    } else {
        pugi::xml_node confirmation = FindEet(odpoved, "Potvrzeni");
        // Without a confirmation element pugixml hands back an empty value, so the check for an
        // empty FIK covers that case too.
        answer.fik = confirmation.attribute("fik").value();
        answer.test = std::string_view(confirmation.attribute("test").value()) == "true";
        if (answer.fik.empty()) return Bad();
    }
    // A code-0 answer must answer this request.
    if (answer.uuid_zpravy != expectedUuid) return Bad();
    // The BKP is hexadecimal: the service may write it in capitals.
    if (!answer.bkp.empty() || !answer.fik.empty())
        if (UpperStr(answer.bkp) != UpperStr(expectedBkp)) return Bad();
    return answer;
}

}  // namespace kavlen
