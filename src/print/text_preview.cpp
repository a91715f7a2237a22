/*
 * Loads a file of fixed-length records into a vector of strings and shows it in a window measured
 * in whole character cells. Scroll positions and the caret are kept in pixels, and dividing them
 * by the cell size gives the line and column to draw or edit. A key goes to FormKeyDown first and,
 * if that leaves it unhandled, on to FormKeyPress as a character. Edits change the strings in
 * memory, which are what is painted and printed; the file is not written back. Whatever changes
 * the number of lines has to call UpdateRanges, and a change of font needs the complete
 * MakeLayout.
 */
#include "print/text_preview.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/windows_error.h"
#include "print/channel/print_cancel_window.h"
#include "print/channel/print_channel.h"
#include "print/channel/printer_formats.h"
#include "print/channel/windows_printer.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/status_panel.h"

namespace kavlen {

namespace {

constexpr char kFormFeed = 12;
// Compared before the reduction: at 6 the font still goes down to 5, and at 5 the key does nothing
// more.
constexpr int kSmallestReducibleFont = 6;
constexpr int kStatusHeight = 20;

// Measuring in MakeLayout and drawing in PaintLines both take their font from here, so the cell
// size fits what is drawn. The style hint asks for another typewriter face where Courier New is
// not installed.
QFont PreviewFont(int pixelSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    font.setPixelSize(pixelSize);
    return font;
}

// '#' and '@' at the front of a line switch the colour; they are not shown.
enum class Marker { kNone, kRed, kBlack };
Marker MarkerOf(const std::string& line) {
    if (line.empty()) return Marker::kNone;
    if (line[0] == '#') return Marker::kRed;
    if (line[0] == '@') return Marker::kBlack;
    return Marker::kNone;
}

// The drawing surface: paints the window's visible lines.
class PreviewArea : public QAbstractScrollArea {
public:
    PreviewArea(QWidget* parent, std::function<void()> paint)
        : QAbstractScrollArea(parent), paint_(std::move(paint)) {
        // The keyboard focus stays with the dialog, whose key handler does the scrolling.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        // Bars that are shown at all times keep the viewport at the size MakeLayout has worked out
        // for it.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

protected:
    void paintEvent(QPaintEvent*) override { paint_(); }
    // The distances are not needed: the next paint reads the bar positions afresh and draws all
    // visible rows.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    std::function<void()> paint_;
};

}  // namespace

// The clamp keeps the length usable as a divisor in MakeLayout and as the record size in Load. The
// font follows the screen scale, so a ScaleBy of 150 gives 11 * 150 / 100 = 16 pixels. Load comes
// before MakeLayout and UpdateHint because the scroll ranges need the line count and the hint the
// page count.
TViewText::TViewText(const std::string& fileName, std::int32_t lineLength, std::string_view caption)
    : QDialog(MainWindowWidget), lineLength_(std::clamp<std::int32_t>(lineLength, 1, 255)) {
    setWindowTitle(ScreenToQString(FileToScreen(caption)));
    fontSize_ = std::max(1, 11 * (ScaleBy > 0 ? ScaleBy : 100) / 100);
    View = new PreviewArea(this, [this] { PaintLines(); });
    View->viewport()->installEventFilter(this);
    HintPanel = new StatusPanel(this);
    Load(fileName);
    MakeLayout();
    UpdateHint();
}

// --- loading

void TViewText::Load(const std::string& fileName) {
    FileHandle file;
    int result = file.Open(fileName, kOpenRead | kShareDenyNone);
    // The file just created has size 0, so nothing is read and the preview opens without lines.
    if (result == kErrorFileNotFound)
        result = file.Create(fileName, kOpenReadWrite | kShareDenyNone);
    std::int64_t size = 0;
    if (result == 0) result = file.Size(&size);
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
    std::size_t done = 0;
    if (result == 0 && !bytes.empty()) result = file.Read(0, bytes.data(), bytes.size(), &done);
    // Errors of opening, creating, sizing and reading all end here, before any line has been
    // stored.
    if (result != 0) throw EInOutError(result, fileName);
    bytes.resize(done);
    const std::size_t record = static_cast<std::size_t>(lineLength_) + 2;
    // An incomplete record at the end is dropped: with a length of 20 a record takes 22 bytes, so
    // 100 bytes give 4 lines and the last 12 bytes are ignored.
    const std::size_t count = bytes.size() / record;
    lines_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view line(bytes.data() + i * record, static_cast<std::size_t>(lineLength_));
        // A NUL ends the line early, so a stored line can be shorter than lineLength_; without
        // one, find returns npos and the line is kept whole.
        line = line.substr(0, line.find('\0'));
        if (!line.empty() && line[0] == kFormFeed) ++pageCount_;
        lines_.emplace_back(line);
    }
}

// --- layout

QScrollBar* TViewText::HBar() const {
    return View->horizontalScrollBar();
}
QScrollBar* TViewText::VBar() const {
    return View->verticalScrollBar();
}
int TViewText::HorizontalPosition() const {
    return HBar()->value();
}
int TViewText::VerticalPosition() const {
    return VBar()->value();
}

// Works out the cell size from the font, then the window from the cells. The client area is
// rounded down to whole cells: a height of 600 less 20 for the hint and 17 for a scroll bar leaves
// 563, which at 13 pixels a line makes 43 lines or 559 pixels. The caret returns to the top left,
// as its old pixel position would not fit the new cells.
void TViewText::MakeLayout() {
    caretX_ = 0;
    caretY_ = 0;
    const QFont font = PreviewFont(fontSize_);
    View->viewport()->setFont(font);
    QFontMetrics metrics(font);
    const QString blanks(lineLength_, QLatin1Char(' '));
    const int textWidth = std::max(1, metrics.horizontalAdvance(blanks));
    lineHeight_ = std::max(1, metrics.height());
    charWidth_ = std::max(1, textWidth / lineLength_);

    const QRect desktop = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->availableGeometry()
                              : QRect(0, 0, 1024, 768);
    const int barWidth = View->verticalScrollBar()->sizeHint().width();
    const int barHeight = View->horizontalScrollBar()->sizeHint().height();
    int width = std::min(textWidth + 18 + barWidth, desktop.width());
    const int height =
        std::max(100, MainWindowWidget ? MainWindowWidget->height() : desktop.height());

    int clientHeight = height - kStatusHeight - barHeight;
    visibleLines_ = std::max(1, clientHeight / lineHeight_);
    clientHeight_ = visibleLines_ * lineHeight_;
    int clientWidth = width - barWidth;
    // There can be more columns than the line has: 40 characters of 7 pixels plus the margin of 18
    // make 298 pixels, or 42 columns. MoveCaret and the End key therefore also limit the caret by
    // the line length.
    visibleColumns_ = std::max(1, clientWidth / charWidth_);
    clientWidth_ = visibleColumns_ * charWidth_;

    resize(clientWidth_ + barWidth, clientHeight_ + barHeight + kStatusHeight);
    move(std::max(0, desktop.x() + (desktop.width() - this->width()) / 2), desktop.y());
    View->setGeometry(0, 0, clientWidth_ + barWidth, clientHeight_ + barHeight);
    HintPanel->setGeometry(0, clientHeight_ + barHeight, this->width(), kStatusHeight);
    UpdateRanges();
    View->viewport()->update();
}

void TViewText::UpdateRanges() {
    const int vRange = lineHeight_ * LineCount();
    VBar()->setSingleStep(lineHeight_);
    VBar()->setPageStep(clientHeight_);
    VBar()->setRange(0, std::max(0, vRange - clientHeight_));
    const int hRange = charWidth_ * lineLength_;
    HBar()->setSingleStep(charWidth_);
    HBar()->setPageStep(clientWidth_);
    HBar()->setRange(0, std::max(0, hRange - clientWidth_));
}

std::string TViewText::Hint() const {
    std::string hint = "~F2~ menší písmo   ~Alt-F2~ větší písmo   "_win;
    hint += editMode_ ? "~Alt-N~ Nový řádek   ~Alt-Y~ Zrušit řádek   ~Alt-P~ Tisk"_win
                      : std::string("~Alt-E~ Editace   ~Alt-P~ Tisk");
    hint += "\t\tstránky: "_win.view();
    hint += std::to_string(pageCount_) + "     ";
    return hint;
}

// The hint depends on the edit mode, so this has to follow each switch of editMode_.
void TViewText::UpdateHint() {
    HintPanel->SetText(Hint());
}

// --- painting

std::vector<TViewText::ShownRow> TViewText::ShownRows() const {
    std::vector<ShownRow> rows;
    const std::size_t firstColumn = static_cast<std::size_t>(HorizontalPosition() / charWidth_);
    const int firstLine = VerticalPosition() / lineHeight_;
    // The colour in force: that of the nearest marker line above.
    bool red = false;
    for (int i = std::min(firstLine, LineCount()) - 1; i >= 0; --i) {
        Marker m = MarkerOf(lines_[static_cast<std::size_t>(i)]);
        if (m != Marker::kNone) {
            red = m == Marker::kRed;
            break;
        }
    }
    // Since clientHeight_ is a multiple of the line height, this makes exactly visibleLines_ rows,
    // with empty ones below the end of the text.
    for (int y = 0, line = firstLine; y < clientHeight_; y += lineHeight_, ++line) {
        std::string text =
            line < LineCount() ? lines_[static_cast<std::size_t>(line)] : std::string();
        // The marker is taken off a copy, so the stored line keeps it. The blank added at the end
        // keeps the row's length, and the colour stays in force for the rows that follow.
        if (Marker m = MarkerOf(text); m != Marker::kNone) {
            red = m == Marker::kRed;
            text.erase(0, 1);
            text += ' ';
        }
        // An edited or cut line can end before the first visible column, where substr would throw.
        rows.push_back({firstColumn < text.size() ? text.substr(firstColumn) : std::string(), red});
    }
    return rows;
}

void TViewText::PaintLines() {
    QPainter painter(View->viewport());
    painter.fillRect(View->viewport()->rect(), Qt::white);
    painter.setFont(PreviewFont(fontSize_));
    QFontMetrics metrics(painter.font());
    int y = 0;
    for (const ShownRow& row : ShownRows()) {
        painter.setPen(row.red ? Qt::red : Qt::black);
        // drawText expects the baseline, so the ascent is added to the top of the row.
        painter.drawText(0, y + metrics.ascent(), ScreenToQString(row.text));
        y += lineHeight_;
    }
    // Painted last and half transparent, so that the character under the caret stays readable.
    if (editMode_)
        painter.fillRect(caretX_, caretY_, charWidth_, lineHeight_, QColor(128, 128, 128, 160));
}

// Keys that reach the viewport get the same handling as those sent to the dialog; returning true
// keeps the scroll area from acting on them as well.
bool TViewText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == View->viewport() && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- the caret and scrolling

bool TViewText::MoveCaret(int dx, int dy) {
    const int maxX = std::min(clientWidth_, charWidth_ * lineLength_) - charWidth_;
    const int maxY = std::min(clientHeight_, lineHeight_ * LineCount()) - lineHeight_;
    if ((dx < 0 && caretX_ <= 0) || (dx > 0 && caretX_ >= maxX) || (dy < 0 && caretY_ <= 0) ||
        (dy > 0 && caretY_ >= maxY)) {
        return false;
    }
    caretX_ = std::clamp(caretX_ + dx, 0, std::max(0, maxX));
    caretY_ = std::clamp(caretY_ + dy, 0, std::max(0, maxY));
    View->viewport()->update();
    return true;
}

void TViewText::MoveOrScroll(int dx, int dy, bool horizontal) {
    if (editMode_ && MoveCaret(dx, dy)) return;
    QScrollBar* bar = horizontal ? HBar() : VBar();
    bar->setValue(bar->value() + (horizontal ? dx : dy));
}

int TViewText::CurrentLine() const {
    return (VerticalPosition() + caretY_) / lineHeight_;
}

void TViewText::SetFontSize(int size) {
    const int column = HorizontalPosition() / charWidth_;
    const int line = VerticalPosition() / lineHeight_;
    fontSize_ = size;
    MakeLayout();
    HBar()->setValue(column * charWidth_);
    VBar()->setValue(line * lineHeight_);
}

void TViewText::InsertLine() {
    // The upper limit is the line count itself, so that a line can also be inserted into an empty
    // text.
    const auto at = static_cast<std::size_t>(std::clamp(CurrentLine(), 0, LineCount()));
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::string(static_cast<std::size_t>(lineLength_), ' '));
    UpdateRanges();
    View->viewport()->update();
}

void TViewText::DeleteLine() {
    const int line = CurrentLine();
    if (line < 0 || line >= LineCount()) return;
    lines_.erase(lines_.begin() + line);
    // Has to be read before UpdateRanges, which may lower it.
    const int before = VerticalPosition();
    UpdateRanges();
    // The view moved up with the shorter range: keep the caret on its line.
    if (before > 0 && VerticalPosition() < before)
        caretY_ = std::min(caretY_ + lineHeight_, clientHeight_ - lineHeight_);
    if (lines_.empty()) {
        editMode_ = false;
        caretX_ = caretY_ = 0;
        UpdateHint();
    }
    // If the last line was deleted, the caret stands below the text: of three lines of 13 pixels
    // with the caret at 26, two are left and it moves to 13.
    MoveCaret(0, 0);
    View->viewport()->update();
}

// --- keys

void TViewText::keyPressEvent(QKeyEvent* event) {
    // FormKeyDown marks the event as accepted or ignored, and just the ignored ones go on as
    // characters. Backspace takes this way too, as character 8. A character that does not become a
    // single byte in the screen code page is dropped.
    FormKeyDown(event);
    if (event->isAccepted()) return;
    const QString text = event->text();
    if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const std::string screen = QStringToScreen(text);
        if (screen.size() == 1) FormKeyPress(static_cast<unsigned char>(screen[0]));
    }
}

void TViewText::FormKeyDown(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int hRange = charWidth_ * lineLength_;
    const int vRange = lineHeight_ * LineCount();
    // Accepted in advance; the branches that do not handle the key take it back with ignore.
    event->accept();
    switch (event->key()) {
        case Qt::Key_Escape:
            reject();
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            const int dy = event->key() == Qt::Key_PageUp ? -clientHeight_ : clientHeight_;
            if (ctrl && dy < 0) {
                VBar()->setValue(0);
                caretY_ = 0;
            } else if (ctrl) {
                VBar()->setValue(VBar()->maximum());
                // In a text shorter than the window the caret goes to its last line, not to the
                // bottom row; an empty text gives 0.
                caretY_ = std::max(0, std::min(clientHeight_, vRange) - lineHeight_);
            } else {
                MoveOrScroll(0, dy, false);
            }
            break;
        }
        case Qt::Key_Up:
            MoveOrScroll(0, -lineHeight_, false);
            break;
        case Qt::Key_Down:
            MoveOrScroll(0, lineHeight_, false);
            break;
        case Qt::Key_Left:
            MoveOrScroll(ctrl ? -40 * charWidth_ : -charWidth_, 0, true);
            break;
        case Qt::Key_Right:
            MoveOrScroll(ctrl ? 40 * charWidth_ : charWidth_, 0, true);
            break;
        case Qt::Key_Home:
            if (ctrl) {
                VBar()->setValue(0);
                caretY_ = 0;
            } else {
                HBar()->setValue(0);
                caretX_ = 0;
            }
            break;
        case Qt::Key_End:
            if (ctrl) {
                VBar()->setValue(VBar()->maximum());
                caretY_ = std::max(0, std::min(clientHeight_, vRange) - lineHeight_);
            } else {
                HBar()->setValue(HBar()->maximum());
                caretX_ = std::max(0, std::min(clientWidth_, hRange) - charWidth_);
            }
            break;
        case Qt::Key_Delete:
            // Passed on as character 127, so that both ways of deleting are handled in
            // FormKeyPress.
            FormKeyPress(127);
            break;
        case Qt::Key_F2:
            if (alt) {
                SetFontSize(fontSize_ + 1);
            } else if (fontSize_ >= kSmallestReducibleFont) {
                SetFontSize(fontSize_ - 1);
            }
            break;
        case Qt::Key_E:
        case Qt::Key_N:
        case Qt::Key_Y:
        case Qt::Key_P:
            if (!alt) {  // a letter typed
                event->ignore();
                return;
            }
            // An empty text has no line to edit. Each switch puts the caret back to the top left
            // cell of the view.
            if (event->key() == Qt::Key_E && !lines_.empty()) {
                editMode_ = !editMode_;
                caretX_ = caretY_ = 0;
                UpdateHint();
            }
            if (event->key() == Qt::Key_N) InsertLine();
            if (event->key() == Qt::Key_Y) DeleteLine();
            if (event->key() == Qt::Key_P) PrintText();
            break;
        default:
            event->ignore();
            return;
    }
    // The jumps above set the caret directly, and it shows in its new place only after a repaint.
    View->viewport()->update();
}

void TViewText::FormKeyPress(unsigned char ch) {
    if (!editMode_) return;
    const int line = CurrentLine();
    if (line < 0 || line >= LineCount()) return;
    std::string& text = lines_[static_cast<std::size_t>(line)];
    // Counted from 1: with cells of 7 pixels, a scroll position of 70 and a caret at 14 give 84 /
    // 7 + 1 = 13, which is index 12 of the string.
    const std::size_t column =
        static_cast<std::size_t>((HorizontalPosition() + caretX_) / charWidth_ + 1);
    if (ch == 8) {
        if (column > 1) {
            // The character before the caret has index column - 2. The caret moves left even where
            // the line is too short to have one there.
            if (column - 2 < text.size()) text.erase(column - 2, 1);
            MoveOrScroll(-charWidth_, 0, true);
        }
    } else if (ch == 127) {
        if (column - 1 < text.size()) text.erase(column - 1, 1);
    } else if (ch >= 32) {
        // Typing inserts and does not overwrite; beyond the end of a shortened line the character
        // is appended.
        text.insert(std::min(column - 1, text.size()), 1, static_cast<char>(ch));
        MoveOrScroll(charWidth_, 0, true);
    }
    View->viewport()->update();
}

// --- printing

void TViewText::PrintText() {
    SetOutputKind("*");
    if (!PrinterSetupIfGraphic()) return;
    const std::string caption = QStringToScreen(windowTitle());
    const std::int32_t opened = OpenPrintOutput("*" + caption);
    if (opened != 0) {
        // A job the user has cancelled needs no message. Neither the cancel window nor the output
        // is open yet, so nothing has to be closed.
        if (opened != kPrintJobCancelled) ShowIOError(caption, opened);
        return;
    }
    std::uint16_t width = PageWidth, indent = LeftIndent;
    GetPrinterFormat(PrinterNameOnly(CurrentWindowsPrinterName()), width, indent);
    PageWidth = width;
    LeftIndent = indent;
    // The choice depends on whether a whole line fits the page: lines of 132 characters take the
    // first value on a width of 80 and the second on a width of 132.
    SetLSTFont(width < lineLength_ ? 0x0204 : 0x1200);
    OpenPrintCancelWindow(caption);
    formFeedPending_ = false;
    for (const std::string& line : lines_) {
        // "Zrušit tisk" stops the job; what was printed so far comes out.
        if (PrintCancelPressed()) break;
        if (!line.empty() && line[0] == kFormFeed) {
            // The page is not changed until another line follows, so a form feed at the end of the
            // text ejects no empty sheet and several in a row count as one.
            formFeedPending_ = true;
            continue;
        }
        if (formFeedPending_) PrintNewPage();
        ::kavlen::PrintLine(line);
        formFeedPending_ = false;
    }
    // Reached after a cancelled loop as well, so window and output are closed either way.
    ClosePrintCancelWindow();
    ClosePrintOutput();
}

// An EInOutError from loading is shown here and goes no further, so the caller cannot tell it from
// a preview that was closed. The cancelled constructor leaves no window behind.
void ShowTextPreview(const std::string& fileName, std::int32_t lineLength,
                     const std::string& caption) {
    QDialog* view = nullptr;
    try {
        view = new TViewText(fileName, lineLength, caption);
    } catch (const EInOutError& error) {
        ShowIOError(error.FileName(), error.ErrorCode());
        return;
    }
    ExecuteDialogObject(view, nullptr, 0);
}

}  // namespace kavlen
