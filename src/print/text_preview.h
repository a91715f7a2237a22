#pragma once
// TViewText, the preview of a report sent to the screen: the lines of the
// preview file (fixed length + CR LF, screen code page; a line beginning with
// a form feed ends a page) in a fixed-pitch font, scrolled by the keys, with
// font size keys, a simple line editor and printing of the (possibly edited)
// text to a Windows printer.
//
// Only the visible lines are drawn, each converted when it is painted, so a
// report of any length scrolls as fast as a short one. A line beginning with
// '#' turns the text red and one beginning with '@' black again (the marker
// is not shown); the colour of the first visible line is that of the nearest
// marker above it.

#include <QDialog>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QAbstractScrollArea;
class QScrollBar;

namespace kavlen {

class StatusPanel;

class TViewText : public QDialog {
    Q_OBJECT
public:
    // File name: program spelling; caption: a stored text. A missing file is
    // created empty; a read error throws EInOutError.
    TViewText(const std::string& fileName, std::int32_t lineLength, std::string_view caption);

    // --- what the window holds
    std::int32_t LineLength() const { return lineLength_; }
    std::int32_t LineCount() const { return static_cast<std::int32_t>(lines_.size()); }
    std::int32_t PageCount() const { return pageCount_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool EditMode() const { return editMode_; }
    int FontSize() const { return fontSize_; }
    int LineHeight() const { return lineHeight_; }
    int CharWidth() const { return charWidth_; }
    int VisibleLines() const { return visibleLines_; }
    int VisibleColumns() const { return visibleColumns_; }
    int CaretX() const { return caretX_; }
    int CaretY() const { return caretY_; }
    int HorizontalPosition() const;
    int VerticalPosition() const;
    // The status-bar hint (screen code page, '~' marks key names).
    std::string Hint() const;
    // The rows drawn at present: the text and whether it is red.
    struct ShownRow {
        std::string text;
        bool red = false;
    };
    std::vector<ShownRow> ShownRows() const;

    // --- the form's handlers
    void FormKeyDown(QKeyEvent* event);
    void FormKeyPress(unsigned char ch);
    // Prints the text to the Windows printer (Alt+P).
    void PrintText();

    QAbstractScrollArea* View = nullptr;
    StatusPanel* HintPanel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load(const std::string& fileName);
    void MakeLayout();
    void UpdateRanges();
    void UpdateHint();
    void PaintLines();
    bool MoveCaret(int dx, int dy);
    void MoveOrScroll(int dx, int dy, bool horizontal);
    void SetFontSize(int size);
    void InsertLine();
    void DeleteLine();
    int CurrentLine() const;
    QScrollBar* HBar() const;
    QScrollBar* VBar() const;

    std::int32_t lineLength_;
    std::int32_t pageCount_ = 0;
    std::vector<std::string> lines_;
    int fontSize_ = 11;
    int lineHeight_ = 1;
    int charWidth_ = 1;
    int visibleLines_ = 0;
    int visibleColumns_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool editMode_ = false;
    int caretX_ = 0;
    int caretY_ = 0;
    bool formFeedPending_ = false;
};

// Shows the preview file modally (the report run's preview).
void ShowTextPreview(const std::string& fileName, std::int32_t lineLength,
                     const std::string& caption);

}  // namespace kavlen
