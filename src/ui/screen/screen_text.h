#pragma once
// The widget edge: the one place where the program's texts (bytes in the
// screen code page, ScreenCodePage) become Qt strings and back. Nothing else
// in the program hands data to Qt or takes it from Qt another way.

#include <QString>
#include <string>
#include <string_view>

namespace kavlen {

// Bytes in the screen code page as a Qt string (a byte without a character
// in the page shows as "?").
QString ScreenToQString(std::string_view screenText);

// A Qt string (what the user typed) as bytes in the screen code page; a
// character the page lacks becomes "?".
std::string QStringToScreen(const QString& text);

}  // namespace kavlen
