/*
 * Both directions go through UTF-8, the form that Qt and the code page routines share, and pass
 * lengths explicitly, so the input needs no terminating zero.
 */
#include "ui/screen/screen_text.h"

#include <QByteArray>

#include "base/text/code_page.h"

namespace kavlen {

QString ScreenToQString(std::string_view screenText) {
    const std::string utf8 = CodePageToUtf8(ScreenCodePage, screenText);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToScreen(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCodePage(
        ScreenCodePage, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace kavlen
