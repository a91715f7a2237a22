/*
 * Turns a marked-up line of text into positioned, coloured pieces and paints them.
 * LayoutStatusPanel does the cutting and measuring without a painter; DrawStatusPanel walks its
 * result and picks the pen for each piece. StatusPanel only stores the bytes and lays them out
 * anew on every paint, so a changed font or width needs no extra call.
 */
#include "ui/screen/status_panel.h"

#include <QPainter>

#include "base/text/text_routines.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

std::vector<StatusPiece> LayoutStatusPanel(std::string_view screenText, const QRect& rect,
                                           int panelWidth, const QFontMetrics& metrics) {
    std::vector<StatusPiece> pieces;
    std::string_view text = screenText.substr(0, kMaxTextLength);
    int x = rect.left();
    int partIndex = 0;
    std::size_t start = 0;
    // The <= admits start equal to the size, as with empty text or after a closing TAB; substr
    // then gives an empty part.
    while (start <= text.size()) {
        std::size_t tab = text.find('\t', start);
        std::string_view part = text.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        // The "~" marks are not drawn, so they must not count in the width that places the part.
        std::string plain;
        for (char c : part)
            if (c != '~') plain += c;
        int w = metrics.horizontalAdvance(ScreenToQString(plain));
        // Part 1 adds to the running x, part 2 replaces it, later parts follow on. With panelWidth
        // 200 and w 40, part 2 starts at 200 - 40 - 2 = 158.
        if (partIndex == 1)
            x += (panelWidth - w) / 2;
        else if (partIndex == 2)
            x = panelWidth - w - kStatusPanelEdge;

        std::size_t pieceStart = 0;
        // Starts afresh in each part, so an unpaired "~" does not colour text beyond the next TAB.
        bool red = false;
        while (pieceStart <= part.size()) {
            std::size_t tilde = part.find('~', pieceStart);
            std::string_view piece =
                part.substr(pieceStart, tilde == std::string_view::npos ? std::string_view::npos
                                                                        : tilde - pieceStart);
            QString shown = ScreenToQString(piece);
            // Empty pieces are dropped but still flip the colour below, so a part beginning with
            // "~" starts in red.
            if (!shown.isEmpty()) pieces.push_back({shown, x, red});
            x += metrics.horizontalAdvance(shown);
            if (tilde == std::string_view::npos) break;
            pieceStart = tilde + 1;
            red = !red;
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
        ++partIndex;
    }
    return pieces;
}

void DrawStatusPanel(QPainter& painter, const QRect& rect, int panelWidth,
                     std::string_view screenText) {
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor normal = painter.pen().color();
    for (const StatusPiece& piece : LayoutStatusPanel(screenText, rect, panelWidth, metrics)) {
        painter.setPen(piece.red ? QColor(Qt::red) : normal);
        // drawText takes the baseline, hence the ascent added to the top.
        painter.drawText(QPoint(piece.x, rect.top() + metrics.ascent()), piece.text);
    }
    painter.setPen(normal);
}

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {}

void StatusPanel::SetText(std::string_view screenText) {
    text_ = std::string(screenText);
    update();
}

QSize StatusPanel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(ScreenToQString(text_)) + 2 * kStatusPanelEdge,
            fontMetrics().height() + 2};
}

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawStatusPanel(painter, rect(), width(), text_);
}

}  // namespace kavlen
