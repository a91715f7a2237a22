/*
 * Turns a recipient, a subject and a body into one mailto link and passes it to the desktop.
 * SendMailTo builds the link with MailLink, checks its length and then calls through
 * MailComposerCalls, whose default entry uses QDesktopServices. PercentEncode is applied to each
 * of the three parts separately, before they are joined.
 */
#include "windows/sales/prints/mail_composer.h"

#include <QDesktopServices>
#include <QUrl>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"

namespace kavlen {

namespace {

// RFC 3986 unreserved characters stay; every other byte of the UTF-8 text
// becomes %XX. In the address "@" stays as well (RFC 6068 address syntax).
std::string PercentEncode(std::string_view screenText, bool address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = CodePageToUtf8(ScreenCodePage, screenText);
    std::string out;
    out.reserve(utf8.size());
    // The unsigned type keeps bytes from 0x80 up positive, so both indexes into kHex stay within 0
    // to 15. "Ú" is C3 9A in UTF-8 and becomes %C3%9A.
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           (address && c == '@');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

MailComposerCallTable MailComposerCalls{
    .openMailLink =
        [](const std::string& link) {
            QDesktopServices::openUrl(
                QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode));
        },
};

std::string MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + PercentEncode(address, true) + "?Subject=" + PercentEncode(subject, false) +
           "&Body=" + PercentEncode(body, false);
}

bool SendMailTo(QWidget* /*owner*/, std::string_view address, std::string_view subject,
                std::string_view body) {
    const std::string link = MailLink(address, subject, body);
    // The limit applies to the encoded link, where one byte can take three characters; a link of
    // exactly 10000 still passes.
    if (link.size() > kMaxMailLinkLength) {
        ShowErrorBox("Zpráva je příliš dlouhá pro předání poštovnímu programu."_kam);
        return false;
    }
    if (MailComposerCalls.openMailLink) MailComposerCalls.openMailLink(link);
    return true;
}

}  // namespace kavlen
