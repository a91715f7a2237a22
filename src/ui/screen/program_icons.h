#pragma once
// The program's pictures: the tool-bar buttons of the main window and the
// small state icons of list rows and status panels.
//
// Every picture is first asked of the desktop's freedesktop icon theme by its
// standard name; the program's own SVG pictures (src/ui/icons, compiled in as
// Qt resources under ":/icons") stand in when the theme has none, or when no
// theme is set. The buttons whose pictures carry a letter (documents,
// invoices, partners, cards) have a Czech and an English set; the English one
// is loaded by LoadButtonGlyph when the English interface runs with the
// program's string library.

#include <QIcon>
#include <QString>
#include <string_view>

class QAbstractButton;
class QPainter;

namespace kavlen {

// The size of the state icons (pixels) at the designed font size.
inline constexpr int kStatusIconSize = 10;

// The size of the state icons in the painter's font: 10 pixels at the
// designed size, growing with a zoomed font.
int StatusIconSize(const QPainter& painter);

// The picture of a main-window tool button ("PrinterSB", "DokladySB", ...):
// the theme's, else the Czech set's. Null for other names.
QIcon ToolButtonIcon(std::string_view buttonName);

// The program's own picture of a resource, without asking the theme
// (":/icons/cs/doklady.svg"); null when there is none.
QIcon OwnIcon(const QString& resource);

// The English pictures by the resource names of the program's string
// library: "DOCUMD", "DOCUMF", "DOCUMP", "DOCUMK". Null for other names.
QIcon EnglishButtonIcon(std::string_view resourceName);

// LoadButtonGlyph: in the English interface with the program's string library
// loaded, the button's picture becomes the English picture of the resource
// name; otherwise nothing changes. True when the picture was replaced.
bool LoadButtonGlyph(std::string_view resourceName, QAbstractButton* button);

// The state icon of a code (1 cancelled, 2 settled, 5 line cancelled, 6
// blocked, 7 down, 8 up, 9 check); null for every other code.
QIcon StatusIcon(int code);

// Draws the state icon of a code (StatusIconSize square) with its top-left
// corner at (x, y); a
// selected row gets it as a one-colour shape in the highlighted-text colour. False for codes
// without an icon.
bool PaintStatusIcon(int code, int x, int y, bool selected, QPainter& painter);

}  // namespace kavlen
