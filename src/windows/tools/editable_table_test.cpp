// TTabulka: emptied rows close up one place per move, Enter in the last
// column goes on to a new row, numeric columns take digits and a point.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "windows/tools/editable_table.h"

namespace kavlen {
namespace {

class EditableTableTest : public testing::Test {
protected:
    void SetUp() override {
        table.setColumnCount(2);
        table.setRowCount(4);
        for (int r = 0; r < 3; ++r) {
            table.setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            table.setItem(r, 1, new QTableWidgetItem(QStringLiteral("row %1").arg(r + 1)));
        }
        table.Compact();
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
        table.setFocus();
    }
    std::vector<std::string> Column0() const {
        std::vector<std::string> rows;
        for (int r = 0; r < table.rowCount(); ++r)
            rows.push_back(table.CellText(r, 0).toStdString());
        return rows;
    }
    TTabulka table;
};

TEST_F(EditableTableTest, AClearedMiddleRowClosesUpOneRowPerMove) {
    ASSERT_EQ(table.FilledRowCount(), 3);
    table.setCurrentCell(0, 0);
    delete table.takeItem(0, 0);  // the first cell of the first row emptied
    table.setCurrentCell(0, 1);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"2", "", "3", ""})) << "one place per move";
    EXPECT_EQ(table.CellText(0, 1), QStringLiteral("row 2"));
    table.setCurrentCell(0, 0);
    EXPECT_EQ(Column0(), (std::vector<std::string>{"2", "3", "", ""}));
    EXPECT_EQ(table.FilledRowCount(), 2);
    // Below the first free row the cursor does not go.
    table.setCurrentCell(1, 0);
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.currentRow(), 2);
}

TEST_F(EditableTableTest, EnterInTheLastColumnOfTheLastRowAddsAGridRow) {
    table.setRowCount(3);
    table.Compact();
    table.setCurrentCell(2, 0);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(table.currentColumn(), 1);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.currentRow(), 3);
    EXPECT_EQ(table.currentColumn(), 0);
    EXPECT_TRUE(table.EnterPressed);
    // Typed into the new row, it is a filled row after the next move.
    QTest::keyClick(&table, Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the editor is closed after the key
    EXPECT_EQ(table.CellText(3, 0), QStringLiteral("44"));
    EXPECT_EQ(table.currentColumn(), 1);
    EXPECT_EQ(table.FilledRowCount(), 4);
}

TEST_F(EditableTableTest, ANumericColumnTurnsACommaIntoAPointAndRefusesLetters) {
    table.ColumnTypes = "CA";
    table.setCurrentCell(0, 0);
    QTest::keyClick(&table, Qt::Key_1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    QTest::keyClicks(editor, QStringLiteral(",5x"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), QStringLiteral("1.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(table.CellText(0, 0), QStringLiteral("1.5"));
    EXPECT_TRUE(table.Modified);
    // A text column takes anything.
    QTest::keyClick(&table, Qt::Key_A);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(",b"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(table.CellText(0, 1), QStringLiteral("a,b"));
}

}  // namespace
}  // namespace kavlen
