/*
 * Keeps a QTableWidget usable as a list typed row by row from the top. The shared state is
 * firstFree_: Compact recounts it from the rows whose first cell is not blank, CanLeaveTo bars the
 * cursor from going below it, and EnterMove and InsertRowAt raise it for a row that is still
 * empty. A change of the current cell runs Compact unless compacting_ is set, so code that opens
 * an empty row sets that flag around setCurrentCell. Keys for numeric columns are checked in
 * keyPressEvent before an editor opens and in eventFilter while one is open.
 */
#include "windows/tools/editable_table.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>

#include "base/text/code_page_literal.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

class TTabulkaDelegate : public QStyledItemDelegate {
public:
    explicit TTabulkaDelegate(TTabulka* table) : QStyledItemDelegate(table), table_(table) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor != nullptr && table_->Numeric(index.column()))
            editor->installEventFilter(table_);
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills in the alignment from the model, so the alignment of the column
        // type has to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        switch (table_->TypeOf(index.column())) {
            case 'A':
                option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                break;
            case 'C':
                option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
                break;
            default:
                option->displayAlignment = Qt::AlignCenter;
                break;
        }
    }

private:
    TTabulka* table_;
};

TTabulka::TTabulka(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new TTabulkaDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::currentCellChanged, this, [this] {
        if (!compacting_) Compact();
    });
}

// ColumnType, when set, wins over ColumnTypes. With ColumnTypes "CA", column 0 is 'C', column 1 is
// 'A', and column 2 or -1 (no current cell) falls back to 'A'.
char TTabulka::TypeOf(int column) const {
    if (ColumnType) return ColumnType(column);
    return column >= 0 && column < static_cast<int>(ColumnTypes.size())
               ? ColumnTypes[static_cast<std::size_t>(column)]
               : 'A';
}

bool TTabulka::Numeric(int column) const {
    const char type = TypeOf(column);
    return type == 'C' || type == 'N';
}

QString TTabulka::CellText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

// A row counts as empty by its first cell alone, so whatever its other cells hold is deleted when
// the row below is pulled up. Clearing row 0 of 1, 2, 3, blank gives 2, blank, 3, blank with
// firstFree_ 2; the next pass gives 2, 3, blank, blank. With CompactionOn off, firstFree_ is not
// recounted either.
void TTabulka::Compact() {
    if (!CompactionOn) return;
    compacting_ = true;
    firstFree_ = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (CellText(row, 0).trimmed().isEmpty() && row + 1 < rowCount()) {
            for (int column = 0; column < columnCount(); ++column) {
                // takeItem hands over ownership: the old item must be deleted here, and the one
                // from below belongs to the table again after setItem.
                QTableWidgetItem* below = takeItem(row + 1, column);
                delete takeItem(row, column);
                if (below != nullptr) setItem(row, column, below);
            }
            // The emptied row moves one place per pass: it is not looked at
            // again in this one.
            if (!CellText(row, 0).trimmed().isEmpty()) ++firstFree_;
            ++row;
            continue;
        }
        if (!CellText(row, 0).trimmed().isEmpty()) ++firstFree_;
    }
    compacting_ = false;
}

bool TTabulka::CanLeaveTo(int row) const {
    if (row < 0 || row > firstFree_) return false;
    const int r = currentRow(), c = currentColumn();
    // The first free row is left without a check, and so is a row whose first cell is blank, since
    // such a row is there to be closed up.
    if (r < 0 || r == firstFree_ || !ValidCell) return true;
    if (c == 0 && CellText(r, 0).trimmed().isEmpty()) return true;
    return ValidCell(r, c);
}

// Returning the current index makes a refused key move leave the cursor where it is.
QModelIndex TTabulka::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex target = QTableWidget::moveCursor(action, modifiers);
    return target.isValid() && CanLeaveTo(target.row()) ? target : currentIndex();
}

void TTabulka::mousePressEvent(QMouseEvent* event) {
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && !CanLeaveTo(target.row())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TTabulka::EnterMove() {
    EnterPressed = true;
    const int row = std::max(currentRow(), 0), column = currentColumn();
    if (column + 1 < columnCount()) {
        setCurrentCell(row, column + 1);
        return;
    }
    ++firstFree_;
    if (row + 1 >= rowCount()) insertRow(rowCount());
    compacting_ = true;  // the new row is entered before the next move closes up
    setCurrentCell(row + 1, 0);
    compacting_ = false;
}

// Keys without text, such as the arrows, pass. A comma is refused here, so callers must turn it
// into a point first.
bool TTabulka::FilterNumericKey(QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
        event->key() == Qt::Key_Tab)
        return true;
    const QChar ch = text.at(0);
    return ch.isDigit() || ch == QLatin1Char('.');
}

bool TTabulka::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Modified = true;
        if (key->text() == QStringLiteral(",")) {
            // The point is sent to the same editor and passes through this filter again, where it
            // is accepted; the comma itself is swallowed.
            QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(),
                            QStringLiteral("."));
            QApplication::sendEvent(watched, &point);
            return true;
        }
        if (!FilterNumericKey(key)) return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

// Enter in an editor arrives here as SubmitModelCache, after the text was committed. The editor is
// closed first and then the cursor moves, so Compact already sees the new text.
void TTabulka::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableWidget::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache
                                          ? QAbstractItemDelegate::NoHint
                                          : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache) EnterMove();
}

void TTabulka::keyPressEvent(QKeyEvent* event) {
    Modified = true;
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            EnterMove();
            return;
        }
        if (Numeric(currentColumn()) && !event->text().isEmpty() &&
            event->text() != QStringLiteral(",") && !FilterNumericKey(event))
            return;
        if (Numeric(currentColumn()) && event->text() == QStringLiteral(",")) {
            QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, event->modifiers(),
                            QStringLiteral("."));
            QTableWidget::keyPressEvent(&point);
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void TTabulka::InsertRowAt(int n) {
    if (firstFree_ >= rowCount()) insertRow(rowCount());
    // Works from the bottom up, so that no row is overwritten before it has moved: with firstFree_
    // 3 and n 1, row 2 goes to 3, then row 1 to 2.
    for (int row = firstFree_; row > n; --row)
        for (int column = 0; column < columnCount(); ++column) {
            delete takeItem(row, column);
            if (QTableWidgetItem* above = takeItem(row - 1, column)) setItem(row, column, above);
        }
    for (int column = 0; column < columnCount(); ++column) delete takeItem(n, column);
    // Compact would pull the next row into the blank one at once; the flag keeps it open until the
    // next move.
    compacting_ = true;
    setCurrentCell(n, 0);
    compacting_ = false;
    ++firstFree_;
}

void TTabulka::DeleteCurrentRow() {
    const int row = currentRow();
    if (row < 0) return;
    delete takeItem(row, 0);
    // Compact does nothing while CompactionOn is off, so it is switched on for this one pass and
    // then restored.
    const bool was = CompactionOn;
    CompactionOn = true;
    Compact();
    CompactionOn = was;
}

void TTabulka::contextMenuEvent(QContextMenuEvent* event) {
    if (PopupOff) return;
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid()) setCurrentCell(at.row(), at.column());
    QMenu menu(this);
    QAction* remove = menu.addAction(ScreenToQString("Zrušit řádek"_win.str()));
    QAction* above = menu.addAction(ScreenToQString("Vložit řádek nad"_win.str()));
    QAction* below = menu.addAction(ScreenToQString("Vložit řádek pod"_win.str()));
    QAction* chosen = menu.exec(event->globalPos() - QPoint(0, 8));
    // Dismissing the menu gives a null action, which matches none of the three. Inserting below is
    // capped at firstFree_: with three filled rows and the cursor on row 3, the new row goes in at
    // 3, not 4.
    const int row = std::max(currentRow(), 0);
    if (chosen == remove)
        DeleteCurrentRow();
    else if (chosen == above)
        InsertRowAt(row);
    else if (chosen == below)
        InsertRowAt(std::min(row + 1, firstFree_));
}

}  // namespace kavlen
