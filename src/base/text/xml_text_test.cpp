/*
 * Compares both escaping forms and the way back with literal texts, then sends sample values
 * through escaping and unescaping to see that they return unchanged. The samples include bytes
 * above 127 and texts that already look like entities.
 */
#include "base/text/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kavlen {
namespace {

// The last row passes its length of 6 explicitly, because a plain literal would end at the zero
// byte inside it.
TEST(XmlText, EscapesTheMarkupCharactersAndNothingElse) {
    struct Case {
        std::string text, kept, escaped;
    } cases[] = {
        {"", "", ""},
        {"plain 123", "plain 123", "plain 123"},
        {"a<b>&\"'", "a&lt;b&gt;&amp;&quot;'", "a&lt;b&gt;&amp;&quot;&apos;"},
        {"&amp;", "&amp;amp;", "&amp;amp;"},  // an entity in the value is text
        {"Nov\xE1k & syn", "Nov\xE1k &amp; syn", "Nov\xE1k &amp; syn"},   // CP1250 bytes kept
        {"\xC5\xBE\xC3\xA1k", "\xC5\xBE\xC3\xA1k", "\xC5\xBE\xC3\xA1k"},  // UTF-8 kept
        {std::string("a\0b\t\r\n", 6), std::string("a\0b\t\r\n", 6), std::string("a\0b\t\r\n", 6)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlEscaped(c.text, XmlApostrophe::kKept), c.kept) << c.text;
        EXPECT_EQ(XmlEscaped(c.text, XmlApostrophe::kEscaped), c.escaped) << c.text;
    }
}

// Unlike the element form, > stays and tab, line feed and carriage return become character
// references.
TEST(XmlText, CanonicalAttributesEscapeWhatCanonicalisationEscapes) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {"", ""},
        {"a<b>&\"'", "a&lt;b>&amp;&quot;'"},
        {"1\t2\n3\r4", "1&#x9;2&#xA;3&#xD;4"},
        {"&amp;", "&amp;amp;"},
        {"\xC5\xBE\xC3\xA1k", "\xC5\xBE\xC3\xA1k"},
    };
    for (const Case& c : cases) EXPECT_EQ(XmlCanonicalAttribute(c.text), c.want) << c.text;
}

// Unknown, numeric and unfinished entities pass through unchanged.
TEST(XmlText, UnescapesInOnePass) {
    struct Case {
        std::string text, want;
    } cases[] = {
        {"a&lt;b&gt;&amp;&quot;&apos;", "a<b>&\"'"},
        {"&amp;lt;", "&lt;"},      // not unescaped twice
        {"Tom & Co", "Tom & Co"},  // a bare ampersand stays
        {"&unknown; &#39; &", "&unknown; &#39; &"},
        {"&amp", "&amp"},  // cut short at the end
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(XmlUnescaped(c.text), c.want) << c.text;
    // "&amp;" becomes "&amp;amp;" and must come back as "&amp;", which a second unescaping pass
    // would spoil.
    for (const char* text : {"", "x", "A \"B\" & <C> > D 'E'", "&amp;"})
        for (XmlApostrophe a : {XmlApostrophe::kKept, XmlApostrophe::kEscaped})
            EXPECT_EQ(XmlUnescaped(XmlEscaped(text, a)), text);
}

}  // namespace
}  // namespace kavlen
