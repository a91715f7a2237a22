/*
 * Lets the user tick which columns are shown. TSelSlovForm works on its own copy of the visible
 * flags, one mark per column in column order, and redraws a line after each toggle.
 * RunColumnChoice copies the marks back only when the dialog is accepted, so closing it any other
 * way leaves the columns as they were.
 */
#include "windows/tools/column_choice.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/text/code_page.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/data_record_list.h"

namespace kavlen {

// The form keeps a reference to the column list, not a copy, so the list must outlive the form and
// keep its size while it is open.
TSelSlovForm::TSelSlovForm(QWidget* owner, const std::vector<TDataColumn>& columns)
    : QDialog(owner), columns_(columns) {
    setObjectName(QStringLiteral("SelSlovForm"));
    setWindowTitle(QString::fromUtf8("Výběr slov k zobrazení"));
    auto* layout = new QVBoxLayout(this);
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(ListBox);
    Konec = new QPushButton(QStringLiteral("Konec"), this);
    Konec->setObjectName(QStringLiteral("Konec"));
    Konec->setAutoDefault(false);
    layout->addWidget(Konec);
    for (const TDataColumn& c : columns) {
        // The mark goes in before ShowLine, which reads marks_ at the new row.
        marks_.push_back(c.visible);
        ListBox->addItem(QString());
        ShowLine(ListBox->count() - 1);
    }
    if (ListBox->count() > 0) ListBox->setCurrentRow(0);
    ListBox->installEventFilter(this);
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ToggleSelected(); });
    connect(Konec, &QPushButton::clicked, this, &QDialog::accept);
    resize(260, 400);
}

void TSelSlovForm::ShowLine(int row) {
    const std::string line =
        std::string(marks_[row] ? "x" : " ") + "  " + FileToScreen(columns_[row].title);
    ListBox->item(row)->setText(ScreenToQString(line));
}

void TSelSlovForm::ToggleSelected() {
    const int row = ListBox->currentRow();
    // With no current line the row is -1, and there is nothing to toggle.
    if (row < 0 || row >= static_cast<int>(marks_.size())) return;
    marks_[row] = !marks_[row];
    ShowLine(row);
}

bool TSelSlovForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleSelected();
        // Swallows the space bar so that the list widget does not handle the same key press as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool RunColumnChoice(QWidget* owner, std::vector<TDataColumn>& columns) {
    TSelSlovForm form(owner, columns);
    if (form.exec() != QDialog::Accepted) return false;
    // Marks and columns pair up by index, which holds because the constructor added one mark per
    // column.
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].visible = form.Marks()[i];
    return true;
}

}  // namespace kavlen
