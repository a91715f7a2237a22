/*
 * Builds chains of form cells and prints them one line at a time. PrintLineRects walks a chain,
 * derives a cell's rectangle from the one before it and hands it to DrawTextCell or DrawCharGrid.
 * Both draw the frame first and then the text, so the text lies on top of a fill. The layout
 * methods measure and draw with font_, so they must run between SelectFont and RestoreFont. The
 * fill colour travels through the global FormFillColour, which PrintLineRects swaps around the
 * drawing of a cell and puts back afterwards.
 */
#include "print/forms/form_lines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "ui/screen/screen_text.h"

namespace kavlen {

std::unique_ptr<TLineRectDef> NewLineRectDef(std::int32_t width, std::int32_t height,
                                             std::string_view text, const TFormFontDef& font,
                                             std::uint16_t boxCount, std::uint32_t flags,
                                             std::unique_ptr<TLineRectDef> next) {
    auto cell = std::make_unique<TLineRectDef>();
    if (text.find('\r') != std::string_view::npos) {
        flags |= lrMultiLine;
        if ((flags & (lrTop | lrBottom)) == 0) flags |= lrVCentre;
    }
    cell->Width = width;
    cell->Height = height;
    // The cell keeps its own copy, so the caller's buffer may go away before printing. Anything
    // past 255 bytes is dropped.
    cell->Text = std::string(text.substr(0, 255));
    cell->Font = font;
    cell->BoxCount = boxCount;
    cell->Flags = flags;
    cell->Next = std::move(next);
    return cell;
}

namespace {

// QRectF takes a width and a height where PrintRect holds two corners, hence the subtractions.
QRectF ToQRect(const PrintRect& r) {
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int HorizontalAlignment(std::uint32_t flags) {
    if ((flags & lrAlignLeft) != 0) return Qt::AlignLeft;
    if ((flags & lrAlignRight) != 0) return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// Qt's mnemonic marks: every "&" underlines the character after it and "&&"
// is a literal one. With firstLiteral the text's first "&" prints as itself.
QString WithMnemonics(std::string_view text, bool firstLiteral) {
    QString qtext = ScreenToQString(text);
    // "X&Y&Z" becomes "X&&Y&Z": the pair prints one "&", and the mark that is left underlines the
    // "Z". Without a "&" the text stays as it is.
    if (firstLiteral) {
        qsizetype first = qtext.indexOf(QLatin1Char('&'));
        if (first >= 0) qtext.insert(first, QLatin1Char('&'));
    }
    return qtext;
}

}  // namespace

// Clips to the box on top of the clip already in force, so a line drawn by MultiLineLayout stays
// inside that method's clip too. The save and restore pair keeps the font, pen and clip from
// leaking into later drawing.
void TFormPrinter::DrawTextInBox(const PrintRect& box, std::string_view text, int qtFlags,
                                 bool firstAmpersandLiteral) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->save();
    painter->setFont(font_);
    painter->setPen(textColour_);
    painter->setClipRect(ToQRect(box), Qt::IntersectClip);
    painter->drawText(ToQRect(box), qtFlags | Qt::TextShowMnemonic,
                      WithMnemonics(text, firstAmpersandLiteral));
    painter->restore();
}

void TFormPrinter::DrawTextCell(const TFormFontDef& font, const PrintRect& rect,
                                std::string_view text, std::uint32_t flags) {
    DrawFrame(rect, flags);
    SelectFont(font);
    // The multi-line test comes first, so a text with a carriage return is laid out in horizontal
    // lines even when lrRotated is set.
    if ((flags & lrMultiLine) != 0)
        MultiLineLayout(rect, text, flags);
    else if ((flags & lrRotated) != 0)
        RotatedLayout(rect, text);
    else
        SingleLineLayout(rect, text, flags);
    RestoreFont();
}

void TFormPrinter::SingleLineLayout(const PrintRect& rect, std::string_view text,
                                    std::uint32_t flags) {
    if (text.empty()) return;
    PrintRect box = rect;
    const int horizontal = HorizontalAlignment(flags);
    // The insets shrink the box before the text is measured, so the width test below compares with
    // the room really left. Centred text has no side inset.
    if (horizontal == Qt::AlignRight) box.right -= FormRightInset;
    if (horizontal == Qt::AlignLeft) box.left += FormLeftInset;
    if ((flags & lrBottom) != 0) box.bottom -= FormVertInset;
    if ((flags & lrTop) != 0) box.top += FormVertInset;
    // Measured as drawn: marks take no width, the doubled first "&" one.
    const qreal width =
        QFontMetricsF(font_)
            .size(Qt::TextSingleLine | Qt::TextShowMnemonic, WithMnemonics(text, true))
            .width();
    // Text too wide for one line is wrapped at words and starts at the top of the box, whatever
    // vertical flag was given. In a left-aligned cell 200 wide with an inset of 10, this happens
    // above a width of 190.
    if (width > box.right - box.left) {
        DrawTextInBox(box, text, horizontal | Qt::AlignTop | Qt::TextWordWrap, true);
        return;
    }
    int vertical = Qt::AlignVCenter;
    if ((flags & lrTop) != 0)
        vertical = Qt::AlignTop;
    else if ((flags & lrBottom) != 0)
        vertical = Qt::AlignBottom;
    DrawTextInBox(box, text, horizontal | vertical | Qt::TextSingleLine, true);
}

void TFormPrinter::MultiLineLayout(const PrintRect& rect, std::string_view text,
                                   std::uint32_t flags) {
    std::vector<std::string> lines;
    std::string_view rest = text;
    // Cuts at each carriage return; the rest after the last one is added below, so there is at
    // least one line even for an empty text.
    for (std::size_t cr; (cr = rest.find('\r')) != std::string_view::npos;
         rest.remove_prefix(cr + 1))
        lines.emplace_back(rest.substr(0, cr));
    lines.emplace_back(rest);
    // Just the second line loses a leading "#": "Sazba\r#DPH" prints as "Sazba" over "DPH".
    if (lines.size() > 1 && !lines[1].empty() && lines[1][0] == '#') lines[1].erase(0, 1);

    const QFontMetricsF metrics(font_);
    const auto lineHeight = static_cast<std::int32_t>(std::lround(metrics.height()));
    const std::int32_t blockHeight = lineHeight * static_cast<std::int32_t>(lines.size());
    PrintRect box = rect;
    // Two lines of 35 in a cell 120 high make a block of 70, so it starts (120 - 70) / 2 = 25
    // below the cell's top.
    if ((flags & lrVCentre) != 0) box.top += (rect.bottom - rect.top - blockHeight) / 2;
    if ((flags & lrTop) != 0) box.top += FormVertInset;
    if ((flags & lrBottom) != 0) box.top = rect.bottom - blockHeight - FormVertInset;
    if ((flags & lrAlignLeft) != 0) box.left += FormLeftInset;
    if ((flags & lrAlignRight) != 0) box.right -= FormRightInset;

    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->save();
    // Lines that would run below the cell are cut at its bottom, because each line's own box may
    // reach past it.
    painter->setClipRect(ToQRect(box), Qt::IntersectClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PrintRect line{box.left, box.top + static_cast<std::int32_t>(i) * lineHeight, box.right,
                       box.top + static_cast<std::int32_t>(i + 1) * lineHeight};
        DrawTextInBox(line, lines[i],
                      HorizontalAlignment(flags) | Qt::AlignTop | Qt::TextSingleLine, false);
    }
    painter->restore();
}

void TFormPrinter::RotatedLayout(const PrintRect& rect, std::string_view text) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    const QFontMetricsF metrics(font_);
    const QString qtext = ScreenToQString(text);
    const auto width = static_cast<std::int32_t>(std::lround(metrics.horizontalAdvance(qtext)));
    const auto height = static_cast<std::int32_t>(std::lround(metrics.height()));
    // Across the cell the text takes up its height, along it its width. For a cell from 300 to 400
    // and a font height of 35, across is 300 + 65 / 2 = 332, and the origin goes to 332 + 35 =
    // 367.
    const std::int32_t across = rect.left + (rect.right - rect.left - height) / 2;
    const std::int32_t along = rect.top + (rect.bottom - rect.top - width) / 2;
    painter->save();
    painter->setFont(font_);
    painter->setPen(textColour_);
    // Turned a quarter clockwise the text reads downwards and its body lies
    // left of its starting point.
    painter->translate(across + height, along);
    painter->rotate(90);
    // After the turn the local vertical axis points left on the page, so the baseline lies one
    // ascent to the left of the origin.
    painter->drawText(QPointF(0, metrics.ascent()), qtext);
    painter->restore();
}

// Draws the fill and then the sides not switched off by flags. A rounded frame is a single
// outline, so the flags for leaving out sides have no effect on it.
void TFormPrinter::DrawFrame(const PrintRect& r, std::uint32_t flags) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    if ((flags & lrRoundRect) != 0) {
        painter->save();
        painter->setPen(QPen(Qt::black, std::max<int>(1, penWidth_)));
        if ((flags & lrFill) != 0) {
            painter->setBrush(WindowsColour(ColourByIndex(10)));
        } else {
            painter->setBrush(Qt::NoBrush);
        }
        painter->drawRoundedRect(ToQRect(r), FormCornerRadius, FormCornerRadius);
        painter->restore();
        return;
    }
    if ((flags & lrFill) != 0) FillRectColour(r, ColourByIndex(10));

    // Read before SetPenWidth(1) replaces penWidth_. A width of 4 gives 2, so a side becomes a
    // filled band from 2 before the edge to 2 after it; widths 0 and 1 give 0 and are drawn as
    // hairlines.
    const std::int32_t half = penWidth_ / 2;
    SetPenWidth(1);
    const bool top = (flags & lrNoTopLine) == 0, left = (flags & lrNoLeftLine) == 0;
    const bool bottom = (flags & lrNoBottomLine) == 0, right = (flags & lrNoRightLine) == 0;
    // Top and bottom bands are lengthened by half the width where a side line exists, which fills
    // the corner squares. Beside a missing side they stop at the cell edge.
    const std::int32_t x1 = r.left - (left ? half : 0), x2 = r.right + (right ? half : 0);
    auto side = [&](std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by,
                    bool horizontal) {
        if (half == 0) {
            MoveTo(ax, ay);
            LineTo(bx, by);
        } else if (horizontal) {
            FillRectColour({ax, ay - half, bx, ay + half}, kColourBlack);
        } else {
            FillRectColour({ax - half, ay, ax + half, by}, kColourBlack);
        }
    };
    if (top) side(x1, r.top, x2, r.top, true);
    if (left) side(r.left, r.top, r.left, r.bottom, false);
    if (bottom) side(x1, r.bottom, x2, r.bottom, true);
    if (right) side(r.right, r.top, r.right, r.bottom, false);
    RestorePenWidth();
}

// Takes the text by value because the loop eats it from the front, one character or token per box.
// Boxes left over once the text is used up get a blank, and surplus text is not printed.
void TFormPrinter::DrawCharGrid(const TFormFontDef& font, const PrintRect& rect, std::string text,
                                std::uint16_t boxCount, std::int32_t boxWidth,
                                std::int32_t boxHeight, std::uint32_t flags) {
    DrawFrame(rect, flags);
    PrintRect box{rect.left, rect.top, rect.left + boxWidth, rect.top + boxHeight};
    SelectFont(font);
    for (std::uint16_t i = 1; i <= boxCount; ++i) {
        std::string content = " ";
        if (!text.empty()) {
            if ((flags & lrTokens) != 0) {
                content = ExtractToken(text, ',');
            } else {
                content = text.substr(0, 1);
                text.erase(0, 1);
            }
        }
        if (i < boxCount) {
            // A short tick in the lower third separates neighbouring boxes: for a box from 700 to
            // 780 it runs from 779 to 780 - 26 = 754. The last box has none, as the frame's right
            // side is there.
            MoveTo(box.right, box.bottom - 1);
            LineTo(box.right, box.bottom - (box.bottom - box.top) / 3);
        }
        SingleLineLayout(box, content, 0);
        box.left += boxWidth;
        box.right += boxWidth;
    }
    RestoreFont();
}

// Consumes the chain: cells are freed as they are printed and `first` ends up null. On return y is
// the lowest bottom edge of all cells, and an empty chain sets it to 0.
void TFormPrinter::PrintLineRects(std::int32_t x, std::int32_t& y,
                                  std::unique_ptr<TLineRectDef>& first) {
    std::vector<PrintRect> stack;
    auto stackTop = [&stack] { return stack.empty() ? PrintRect{} : stack.back(); };
    PrintRect r;
    std::int32_t lineBottom = 0;
    bool firstCell = true;
    while (first) {
        std::unique_ptr<TLineRectDef> cell = std::move(first);
        first = std::move(cell->Next);

        if ((cell->Flags & lrBelowSaved) != 0) {
            // Collapses the remembered rectangle to its lower left corner, so the placement below
            // starts the new row there. Such a cell needs a height of its own, since the collapsed
            // rectangle has none to inherit.
            r = stackTop();
            r.right = r.left;
            r.top = r.bottom;
        }
        std::int32_t width = cell->Width;
        if ((cell->Flags & lrCharGrid) != 0)
            width = static_cast<std::int16_t>(width * cell->BoxCount);
        if (firstCell) {
            r = PrintRect{x, y, x + width, y + cell->Height};
            // The first cell is placed at x and y whatever its flags. A later one moves right only
            // with lrText or lrAdvance, so a grid that follows another cell needs lrAdvance as
            // well.
            firstCell = false;
        } else if ((cell->Flags & (lrText | lrAdvance)) != 0) {
            const std::int32_t height = cell->Height != 0 ? cell->Height : r.bottom - r.top;
            r = PrintRect{r.right, r.top, r.right + width, r.top + height};
        }
        MaxRight = std::max(MaxRight, r.right);
        lineBottom = std::max(lineBottom, r.bottom);

        // DrawFrame gets its fill through ColourByIndex(10), which reads FormFillColour, so the
        // colour for this cell is put there and the caller's value is restored after drawing.
        const std::int32_t fillSlot = FormFillColour;
        FormFillColour = (cell->Flags & lrFill) != 0 ? FormCellFillColour : FormBackgroundColour;
        if ((cell->Flags & lrText) != 0) DrawTextCell(cell->Font, r, cell->Text, cell->Flags);
        if ((cell->Flags & lrCharGrid) != 0)
            DrawCharGrid(cell->Font, r, cell->Text, cell->BoxCount, cell->Width, cell->Height,
                         cell->Flags);
        FormFillColour = fillSlot;

        if ((cell->Flags & lrPushRect) != 0) stack.push_back(r);
        if ((cell->Flags & lrPopRect) != 0) {
            // Takes effect after this cell is drawn: the next one continues to the right of the
            // remembered rectangle.
            r = stackTop();
            if (!stack.empty()) stack.pop_back();
        }
    }
    y = lineBottom;
}

}  // namespace kavlen
