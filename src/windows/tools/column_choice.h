#pragma once
// TSelSlovForm, "Výběr slov k zobrazení": the columns of the data editor's
// record list with an "x" before each one shown. A double click or the space
// bar toggles the selected line; "Konec" takes the marks, Esc changes nothing.

#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;

namespace kavlen {

struct TDataColumn;

class TSelSlovForm : public QDialog {
    Q_OBJECT
public:
    TSelSlovForm(QWidget* owner, const std::vector<TDataColumn>& columns);
    QListWidget* ListBox = nullptr;
    QPushButton* Konec = nullptr;
    // The marks as they stand (one per column).
    const std::vector<bool>& Marks() const { return marks_; }
    void ToggleSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLine(int row);
    const std::vector<TDataColumn>& columns_;
    std::vector<bool> marks_;
};

// Runs the window; on "Konec" the marks become the columns' visible flags.
bool RunColumnChoice(QWidget* owner, std::vector<TDataColumn>& columns);

}  // namespace kavlen
