#pragma once
// "Historie převedených dávek faktur": the batches of the working year's
// journal of invoice batches (accounting/handover/batch_journal.h), one line
// each; Enter or a double click shows the report window of the chosen
// batch, which lists its invoices in text order and prints them.

#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace kavlen {

class TReportFakXML;

class TRepZobrazForm : public QDialog {
    Q_OBJECT
public:
    explicit TRepZobrazForm(QWidget* parent = nullptr);
    // Title and lines in CP1250; the list shows them sorted.
    void SetContent(const std::string& title, const std::vector<std::string>& lines);
    void TiskBtnClick();
    QLabel* Label1;
    QListWidget* ListBox;
    QPushButton* TiskBtn;
    QPushButton* Konec;

private:
    std::string title_;
    std::vector<std::string> lines_;  // sorted
};

class THistDavekForm : public QDialog {
    Q_OBJECT
public:
    THistDavekForm(TReportFakXML& journal, QWidget* parent = nullptr);
    void ListBoxClick();
    QLabel* Label1;
    QListWidget* ListBox;
    QLabel* Label2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TReportFakXML& journal_;
};

// The report window over a batch, modal.
void ShowBatchReport(const std::string& title, const std::vector<std::string>& lines);
// The report of the journal's batch at the index (nothing outside the list),
// and of the last batch of a date text ("Dávka ze dne ... nenalezena." when
// none).
void ShowBatchAt(const TReportFakXML& journal, int index);
void ShowBatch(const TReportFakXML& journal, std::string_view date);
// The lines printed on the current printer: pages of a header (90 "=", an
// empty line, the title, an empty line, 90 "=") and up to 60 lines, each
// printed line led by six blanks.
void PrintBatchReport(const std::string& title, const std::vector<std::string>& lines);
// The main menu's "Historie přenosu dávek".
void ShowBatchHistoryWindow();

}  // namespace kavlen
