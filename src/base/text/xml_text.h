#pragma once
// Values in the XML files the program writes by hand, and back. Only the
// markup characters change; every other byte passes as it is, so a value
// keeps its code page (UTF-8, CP1250, ...).
//
//     line += " znaz=\"" + XmlEscaped(name, XmlApostrophe::kKept) + "\"";
//     out += XmlCanonicalAttribute(value);      // in a text that is signed
//     name = XmlUnescaped(value);

#include <string>
#include <string_view>

namespace kavlen {

// Whether XmlEscaped writes ' as &apos;. Inside double quotes and in element
// content it needs no escape; a file whose readers expect it asks for it.
enum class XmlApostrophe { kKept, kEscaped };

// & < > " as &amp; &lt; &gt; &quot;, and ' as the choice says: for element
// content and for attribute values between double quotes.
std::string XmlEscaped(std::string_view text, XmlApostrophe apostrophe);

// An attribute value between double quotes as exclusive XML canonicalisation
// writes it, so that a text the program hashes is the one a verifier hashes:
// & < " as &amp; &lt; &quot;, tab, line feed and carriage return as &#x9;
// &#xA; &#xD; (a parser keeps them so), > and ' as they are.
std::string XmlCanonicalAttribute(std::string_view text);

// &amp; &lt; &gt; &quot; &apos; back to their characters, in one pass (so
// "&amp;lt;" gives "&lt;"); any other "&" stays as it is.
std::string XmlUnescaped(std::string_view text);

}  // namespace kavlen
