#pragma once
// Lines of a drawn form: a chain of cells, each with its width, height, text,
// font and flags, laid out from left to right by TFormPrinter::PrintLineRects
// (print/forms/form_printer.h), which draws frames, fills and texts and returns the
// bottom of the tallest cell, where the next line starts.
//
// A line is written by nesting NewLineRectDef calls: the innermost makes the
// rightmost cell, the outermost returns the leftmost one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "print/forms/form_printer.h"

namespace kavlen {

// Cell flags.
constexpr std::uint32_t lrText = 0x00000001;  // shows its text, placed right of the previous cell
constexpr std::uint32_t lrCharGrid = 0x00000002;    // BoxCount boxes, one character each
constexpr std::uint32_t lrAdvance = 0x00000004;     // placed right of the previous cell, no text
constexpr std::uint32_t lrAlignLeft = 0x00000008;   // wins over lrAlignRight
constexpr std::uint32_t lrAlignRight = 0x00000010;  // neither: centred
constexpr std::uint32_t lrNoLeftLine = 0x00000020;
constexpr std::uint32_t lrNoRightLine = 0x00000040;
constexpr std::uint32_t lrNoTopLine = 0x00000080;
constexpr std::uint32_t lrNoBottomLine = 0x00000100;
constexpr std::uint32_t lrMultiLine = 0x00000200;   // lines separated by carriage returns
constexpr std::uint32_t lrPushRect = 0x00000400;    // remember the cell's rectangle
constexpr std::uint32_t lrPopRect = 0x00000800;     // continue from the last remembered one
constexpr std::uint32_t lrBelowSaved = 0x00001000;  // start a row under the remembered rectangle
constexpr std::uint32_t lrTokens = 0x00002000;      // a grid takes comma-separated tokens
constexpr std::uint32_t lrRoundRect = 0x00004000;   // one rounded outline (FormCornerRadius)
constexpr std::uint32_t lrRotated = 0x00008000;     // text turned to read downwards
constexpr std::uint32_t lrVCentre = 0x00010000;     // multi-line text centred vertically
constexpr std::uint32_t lrTop = 0x00020000;
constexpr std::uint32_t lrBottom = 0x00040000;
constexpr std::uint32_t lrFill = 0x00080000;
constexpr std::uint32_t lrNoLines = lrNoLeftLine | lrNoRightLine | lrNoTopLine | lrNoBottomLine;

// One cell of a form line.
struct TLineRectDef {
    std::int32_t Width = 0;   // 0.1 mm; of one box in a character grid
    std::int32_t Height = 0;  // 0.1 mm; 0 = the height of the previous cell
    std::string Text;         // at most 255 characters
    TFormFontDef Font;
    std::uint16_t BoxCount = 0;
    std::uint32_t Flags = 0;
    std::unique_ptr<TLineRectDef> Next;  // the cell to the right
};

// A new cell in front of `next`. A text with a carriage return gets
// lrMultiLine, and lrVCentre unless lrTop or lrBottom is set.
std::unique_ptr<TLineRectDef> NewLineRectDef(std::int32_t width, std::int32_t height,
                                             std::string_view text, const TFormFontDef& font,
                                             std::uint16_t boxCount, std::uint32_t flags,
                                             std::unique_ptr<TLineRectDef> next);

}  // namespace kavlen
