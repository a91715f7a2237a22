/*
 * Looks up icons for tool buttons and status codes in constant tables, and paints the status ones.
 * Tool and status pictures come from the desktop theme first, with the program's own resource as
 * the fallback; the English button pictures come from resources alone. A name or code that is not
 * in its table gives a null icon, which LoadButtonGlyph and PaintStatusIcon turn into false.
 */
#include "ui/screen/program_icons.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <algorithm>

#include "base/messages/ui_language.h"

namespace kavlen {

namespace {

struct ButtonPicture {
    std::string_view button;
    const char* themeName;  // freedesktop standard name
    const char* resource;   // the Czech (or only) picture
};

constexpr ButtonPicture kButtons[] = {
    {"PrinterSB", "document-print", ":/icons/tiskarna.svg"},
    {"DokladySB", "x-office-document", ":/icons/cs/doklady.svg"},
    {"FakturySB", "x-office-spreadsheet", ":/icons/cs/faktury.svg"},
    {"PartneriSB", "system-users", ":/icons/cs/partneri.svg"},
    {"KartySB", "x-office-address-book", ":/icons/cs/karty.svg"},
    {"CalculSB", "accessories-calculator", ":/icons/kalkulacka.svg"},
    {"BarvySB", "preferences-desktop-theme", ":/icons/barvy.svg"},
};

constexpr std::pair<std::string_view, const char*> kEnglish[] = {
    {"DOCUMD", ":/icons/en/doklady.svg"},
    {"DOCUMF", ":/icons/en/faktury.svg"},
    {"DOCUMP", ":/icons/en/partneri.svg"},
    {"DOCUMK", ":/icons/en/karty.svg"},
};

struct StatusPicture {
    int code;
    const char* themeName;
    const char* resource;
};

constexpr StatusPicture kStatus[] = {
    {1, "process-stop", ":/icons/status/storno.svg"},   // IkonStorno
    {2, "emblem-default", ":/icons/status/zuct.svg"},   // IkonZuct
    {5, "list-remove", ":/icons/status/zruspol.svg"},   // IkonZrusPol
    {6, "changes-prevent", ":/icons/status/blok.svg"},  // IkonBlok
    {7, "go-down", ":/icons/status/down.svg"},          // DOWN
    {8, "go-up", ":/icons/status/up.svg"},              // UP
    {9, "object-select", ":/icons/status/check.svg"},   // CHECK
};

}  // namespace

QIcon OwnIcon(const QString& resource) {
    // A QIcon built from a missing file need not report itself as null, so the check here is what
    // lets callers rely on isNull.
    if (!QFile::exists(resource)) return {};
    return QIcon(resource);
}

QIcon ToolButtonIcon(std::string_view buttonName) {
    for (const ButtonPicture& p : kButtons)
        if (p.button == buttonName)
            return QIcon::fromTheme(QString::fromLatin1(p.themeName),
                                    OwnIcon(QString::fromLatin1(p.resource)));
    return {};
}

QIcon EnglishButtonIcon(std::string_view resourceName) {
    for (const auto& [name, resource] : kEnglish)
        if (name == resourceName) return OwnIcon(QString::fromLatin1(resource));
    return {};
}

bool LoadButtonGlyph(std::string_view resourceName, QAbstractButton* button) {
    // In Czech, or before the program strings are loaded, the button keeps the icon it has.
    if (button == nullptr || IsCzechUI() || !ProgStringsLoaded()) return false;
    const QIcon icon = EnglishButtonIcon(resourceName);
    if (icon.isNull()) return false;
    button->setIcon(icon);
    return true;
}

QIcon StatusIcon(int code) {
    for (const StatusPicture& p : kStatus)
        if (p.code == code)
            return QIcon::fromTheme(QString::fromLatin1(p.themeName),
                                    OwnIcon(QString::fromLatin1(p.resource)));
    return {};
}

int StatusIconSize(const QPainter& painter) {
    // Follows the text height within limits: a font ascent of 80 gives 78, cut to 64, and a small
    // font does not go below kStatusIconSize.
    return std::clamp(QFontMetrics(painter.font()).ascent() - 2, kStatusIconSize, 64);
}

bool PaintStatusIcon(int code, int x, int y, bool selected, QPainter& painter) {
    const QIcon icon = StatusIcon(code);
    if (icon.isNull()) return false;
    const int size = StatusIconSize(painter);
    // On a display with ratio 2, a size of 20 asks for a picture of 40 pixels, which keeps it
    // sharp.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap picture = icon.pixmap(QSize(size, size), ratio);
    if (selected) {
        // One colour on the highlight, as a mask of the picture's shape.
        QPainter tint(&picture);
        // SourceIn keeps the picture's alpha and replaces its colour, so the fill shows only where
        // the icon was drawn. The tint painter ends with this block, before the picture is drawn.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), QGuiApplication::palette().color(QPalette::HighlightedText));
    }
    painter.drawPixmap(QRect(x, y, size, size), picture);
    return true;
}

}  // namespace kavlen
