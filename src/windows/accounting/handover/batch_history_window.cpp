/*
 * Shows the invoice batches recorded in a journal and prints the lines of one batch.
 * ShowBatchHistoryWindow opens the journal and lists its batches; a double-click or Enter on a row
 * leads through ShowBatchAt and ShowBatchReport to a second dialog with that batch's lines, and
 * its print button passes them to PrintBatchReport. ShowBatch takes the same way from a date. A
 * row of the history list doubles as the batch's index in the journal, so both must keep the same
 * order.
 */
#include "windows/accounting/handover/batch_history_window.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounting/handover/batch_journal.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Captions and list lines form columns by means of spaces, which line up only in a font of fixed
// width; the lists use the same font.
QLabel* CourierLabel(QWidget* parent, const char* name, std::string_view text) {
    auto* label = new QLabel(ScreenToQString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(QFont(QStringLiteral("Courier New")));
    return label;
}

QListWidget* CourierList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("ListBox"));
    list->setFont(QFont(QStringLiteral("Courier New")));
    return list;
}

}  // namespace

TRepZobrazForm::TRepZobrazForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RepZobrazForm"));
    resize(700, 500);
    auto* layout = new QVBoxLayout(this);
    Label1 = CourierLabel(
        this, "Label1",
        "číslo faktury   název odběratele                      způsob aktualizace  "_win);
    ListBox = CourierList(this);
    TiskBtn = new QPushButton(QStringLiteral("Tisk"), this);
    TiskBtn->setObjectName(QStringLiteral("TiskBtn"));
    Konec = new QPushButton(QStringLiteral("Konec"), this);
    Konec->setObjectName(QStringLiteral("Konec"));
    connect(TiskBtn, &QPushButton::clicked, this, &TRepZobrazForm::TiskBtnClick);
    connect(Konec, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(Label1);
    layout->addWidget(ListBox, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(TiskBtn);
    buttons->addWidget(Konec);
    layout->addLayout(buttons);
}

void TRepZobrazForm::SetContent(const std::string& title, const std::vector<std::string>& lines) {
    title_ = title;
    lines_ = lines;
    // The dialog sorts its own copy, so the screen and the print share one order and the caller's
    // lines stay as they were.
    std::stable_sort(lines_.begin(), lines_.end());
    setWindowTitle(ScreenToQString(title));
    ListBox->clear();
    for (const std::string& line : lines_) ListBox->addItem(ScreenToQString(line));
}

void TRepZobrazForm::TiskBtnClick() {
    // Without a confirmed printer set-up nothing is printed and the dialog stays open.
    if (!RunPrinterSetup()) return;
    PrintBatchReport(title_, lines_);
}

void PrintBatchReport(const std::string& title, const std::vector<std::string>& lines) {
    if (OpenWindowsPrinterOutput(title) != 0) return;
    SetLSTFont(kStyleElite);
    const auto line = [](std::string_view text) { PrintLine(Spaces(6) + std::string(text)); };
    // The start value 100 forces a heading before the first line and also tells that no page has
    // to be ended yet. A page takes 60 lines below its heading: with 61 lines the counter reaches
    // 60, a new page begins and the last line stands there alone. An empty batch prints no
    // heading.
    int counter = 100;
    for (const std::string& text : lines) {
        if (counter > 59) {
            if (counter != 100) PrintNewPage();
            line(RepeatChar('=', 90));
            line("");
            line(title);
            line("");
            line(RepeatChar('=', 90));
            counter = 0;
        }
        line(text);
        ++counter;
    }
    ClosePrintOutput();
}

void ShowBatchReport(const std::string& title, const std::vector<std::string>& lines) {
    TRepZobrazForm form(QApplication::activeWindow());
    form.SetContent(title, lines);
    form.exec();
}

void ShowBatchAt(const TReportFakXML& journal, int index) {
    // An index outside the journal, such as -1, is passed over without a message.
    if (index < 0 || index >= journal.BatchCount()) return;
    ShowBatchReport(journal.BatchTitle(index), journal.BatchLines(index));
}

void ShowBatch(const TReportFakXML& journal, std::string_view date) {
    const int index = journal.FindBatch(date);
    if (index < 0) {
        ShowErrorBoxRaw("Dávka ze dne "_win.str() + std::string(date) + " nenalezena.");
        return;
    }
    ShowBatchAt(journal, index);
}

THistDavekForm::THistDavekForm(TReportFakXML& journal, QWidget* parent)
    : QDialog(parent), journal_(journal) {
    setObjectName(QStringLiteral("HistDavekForm"));
    setWindowTitle(ScreenToQString("Historie převedených dávek faktur"_win));
    resize(700, 500);
    auto* layout = new QVBoxLayout(this);
    Label1 = CourierLabel(
        this, "Label1",
        "datum a čas převzetí      stanice, která odeslala faktury    počet faktur"_win);
    ListBox = CourierList(this);
    Label2 = new QLabel(
        ScreenToQString(
            "Po dvojkliku na řádek se zobrazí seznam převzatých faktur ve vybrané dávce."_win),
        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label1);
    layout->addWidget(ListBox, 1);
    layout->addWidget(Label2);
    // Rows are added in index order from 0, which lets ListBoxClick use the row as the batch
    // index.
    for (int i = 0; i < journal_.BatchCount(); ++i)
        ListBox->addItem(ScreenToQString(journal_.HistoryLine(i)));
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { ListBoxClick(); });
}

void THistDavekForm::ListBoxClick() {
    const int row = ListBox->currentRow();
    // The current row is -1 in an empty list, and a current item need not be selected, so both are
    // tested before a batch is opened.
    if (row >= 0 && ListBox->currentItem() && ListBox->currentItem()->isSelected())
        ShowBatchAt(journal_, row);
}

void THistDavekForm::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter open the selected batch and go no further; other keys, such as
    // Escape to close, are left to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ListBoxClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowBatchHistoryWindow() {
    TReportFakXML journal;
    journal.Init(1);
    THistDavekForm form(journal, QApplication::activeWindow());
    form.exec();
    // The journal is closed only after the dialog has ended, because opening a batch reads from it
    // while the window is up.
    journal.Done();
}

}  // namespace kavlen
