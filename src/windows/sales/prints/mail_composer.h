#pragma once
// SendMailTo: a recipient, a subject and a body handed to the desktop's mail
// program as a mailto link (RFC 6068), in which the user completes and sends
// the message. Nothing is attached and nothing runs through a shell.
//
//     SendMailTo(owner, "odberatel@example.cz", "Faktura 12", "");
//
// Each part is converted from the screen code page to UTF-8 and
// percent-encoded, so that blanks, "&", "?", "=" and "#" stay inside their
// part: a subject never adds headers such as cc= or bcc=. A link longer
// than kMaxMailLinkLength is refused with a message, never cut.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace kavlen {

inline constexpr std::size_t kMaxMailLinkLength = 10000;

// "mailto:" + address + "?Subject=" + subject + "&Body=" + body, each part
// percent-encoded (screen code page in, ASCII out).
std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);

// Seam of the windows tier: the desktop opens the link (QDesktopServices); tests replace it.
struct MailComposerCallTable {
    // Opens a link with the desktop (QDesktopServices::openUrl); tests replace it.
    std::function<void(const std::string& link)> openMailLink;
};
extern MailComposerCallTable MailComposerCalls;

// Builds the link and opens it; false (and a message) when it is too long.
bool SendMailTo(QWidget* owner, std::string_view address, std::string_view subject,
                std::string_view body);

}  // namespace kavlen
