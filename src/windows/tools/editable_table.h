#pragma once
// TTabulka: a grid for short editable lists inside settings dialogs. Rows are
// typed one after another and stay contiguous from the top: an emptied row
// closes up (one place per move), Enter in the last column goes on to a new
// row, and the pop-up menu (off unless enabled) deletes and inserts rows. The
// grid's own header holds the column headings.
//
// Column types ("A" text, left; "C" number, right; "N" number, centred; any
// other letter centred): numeric columns take only digits, "." and
// backspace, a typed "," becoming ".".

#include <QTableWidget>
#include <functional>
#include <string>

namespace kavlen {

class TTabulka : public QTableWidget {
    Q_OBJECT
public:
    explicit TTabulka(QWidget* parent = nullptr);

    // The row below the filled rows, and how many rows are filled.
    int FirstFreeRow() const { return firstFree_; }
    int FilledRowCount() const { return firstFree_; }
    // Closes up emptied rows (one place per call) and sets the first free row.
    void Compact();
    // An empty row at n (the rows from n on move down).
    void InsertRowAt(int n);
    // Empties the first cell of the current row and closes up.
    void DeleteCurrentRow();
    // The text of a cell, empty when the cell has no item.
    QString CellText(int row, int column) const;

    bool CompactionOn = true;
    bool PopupOff = true;
    bool EnterPressed = false;
    bool Modified = false;
    // The type letter of a column; by default from ColumnTypes ("A" beyond it).
    std::function<char(int column)> ColumnType;
    std::string ColumnTypes;
    // Whether the current cell may be left; unset: every cell is valid.
    std::function<bool(int row, int column)> ValidCell;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TTabulkaDelegate;
    char TypeOf(int column) const;
    bool Numeric(int column) const;
    bool CanLeaveTo(int row) const;
    void EnterMove();
    // A key for a numeric column: false when it is refused.
    static bool FilterNumericKey(QKeyEvent* event);

    int firstFree_ = 0;
    bool compacting_ = false;
};

}  // namespace kavlen
