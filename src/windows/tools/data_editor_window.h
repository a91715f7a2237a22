#pragma once
// The data editor (command 4974): THForm chooses a file of the firm by kind,
// year, month, station and warehouse; "Edituj" opens TViewForm, the record
// viewer that searches, narrows to subsets, edits records field by field and
// copies the view into another file (TCopyForm).

#include <QDialog>
#include <memory>
#include <string>

#include "tools/data_file_kinds.h"

class QAbstractListModel;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kavlen {

class IconStatusPanel;
class TFile;

class TViewForm : public QDialog {
    Q_OBJECT
public:
    TViewForm(QWidget* owner, TFile& file);
    ~TViewForm() override;

    QLabel* Heading = nullptr;
    QListView* ListBox = nullptr;
    QScrollBar* ScrollBar = nullptr;
    QLabel* CountPanel = nullptr;
    IconStatusPanel* KeysPanel = nullptr;
    QMenu* PopupMenu = nullptr;

    // The menu's commands.
    void ChooseColumns();
    void SearchLine();
    void NewSubset();
    void NarrowSubset();
    void ShowAllLines();
    void EditLine();
    void CopyView();

    int CurrentLine() const;
    void SelectLine(int line);
    // The heading and the lines are shown from this character on.
    int FirstChar() const { return firstChar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The viewer's own keys; false for a key it leaves to the list.
    bool HandleKey(QKeyEvent* event);
    void Rebuild();
    void AdjustScrollBar();
    void ShowFrom(int character);

    TFile& file_;
    QAbstractListModel* model_ = nullptr;
    int firstChar_ = 0;
};

class TCopyForm : public QDialog {
    Q_OBJECT
public:
    TCopyForm(QWidget* owner, const std::string& fileName);
    QLineEdit* FileName = nullptr;
    QRadioButton* Prepsat = nullptr;   // "přepsat"
    QRadioButton* Pripojit = nullptr;  // "připojit"
    QPushButton* Prochazet = nullptr;  // "Procházet ..."
    QPushButton* VPoradku = nullptr;   // "V pořádku"
};

class THForm : public QDialog {
    Q_OBJECT
public:
    THForm(QWidget* owner, std::string dataDirectory);

    QListWidget* Soubory = nullptr;
    QListWidget* Rok = nullptr;
    QListWidget* Mesic = nullptr;
    QListWidget* Stanice = nullptr;
    QListWidget* Sklad = nullptr;
    QLabel* Vyber = nullptr;  // the selection panel
    QPushButton* Edituj = nullptr;

    DataFileChoice Choice() const;
    std::string ChosenPath() const;
    // "Edituj": the column choice, then the viewer over the chosen file.
    void EditChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillYears();
    void FillMonths();
    void FillStationsAndWarehouses();
    void KindClicked();
    void ShowSelection();

    std::string dataDirectory_;
    std::vector<int> years_;
    std::vector<int> months_;
};

// Command 4974 over the data directory.
void RunDataEditor(QWidget* owner, const std::string& dataDirectory);

}  // namespace kavlen
