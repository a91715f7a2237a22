/*
 * Lets the user pick a data file and then browse, filter, edit and copy its records. THForm
 * narrows the choice from kind through year and month to station and warehouse, each list being
 * refilled when one before it changes; EditChosen then opens the file and runs TViewForm on it.
 * The viewer keeps no records itself: its model asks the shared TFile for a line when the list
 * needs it, so an operation that changes the set of lines or columns has to be followed by
 * Rebuild. Searches and subsets work through the global ActiveCondition, released after each run.
 */
#include "windows/tools/data_editor_window.h"

#include <QAbstractListModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "base/condition.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "platform/file_identity.h"
#include "platform/host_path.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/tools/data_record_list.h"

namespace kavlen {
namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The lines of the record list, made when the view asks for them.
class RecordLinesModel : public QAbstractListModel {
public:
    // Holds a reference to the form's first visible character, so a sideways scroll needs no new
    // model, just a Repaint after that number changes.
    RecordLinesModel(TFile& file, const int& firstChar, QObject* parent)
        : QAbstractListModel(parent), file_(file), firstChar_(firstChar) {}
    int rowCount(const QModelIndex& parent) const override {
        // A flat list: a valid parent has no children. Qt counts rows in int, so a larger view is
        // cut off at INT32_MAX lines.
        return parent.isValid()
                   ? 0
                   : static_cast<int>(std::min<std::int64_t>(file_.ViewCount(), INT32_MAX));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::string line = file_.LineText(index.row());
        // A line shorter than the scroll position shows as empty. Without the test, substr would
        // throw for a start beyond the end of the line.
        return ScreenToQString(
            static_cast<std::size_t>(firstChar_) < line.size() ? line.substr(firstChar_) : "");
    }
    // For a changed number or set of lines. A model reset makes the view drop its current line,
    // which is why Rebuild selects one afterwards.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // For changed text in the same lines: the current line stays selected. An empty list is
    // skipped because it has no first and last index to report.
    void Repaint() {
        if (rowCount({}) > 0) emit dataChanged(index(0), index(rowCount({}) - 1));
    }

private:
    TFile& file_;
    const int& firstChar_;
};

// Runs the condition builder over the record list's fields; true when the
// user finished a condition (it is then ActiveCondition).
bool AskCondition(TFile& file, std::string_view storedCaption) {
    CondFieldList fields = file.ConditionFields();
    TGenerPodminku builder(storedCaption, 0, fields.get());
    const bool ok = builder.exec() == 1;
    // A cancelled condition is released here. After a true result the caller owns that duty and
    // calls DoneCondition once its search or selection has run.
    if (!ok) DoneCondition(ActiveCondition);
    FreeCondFieldList(fields);
    return ok;
}

// Runs the operation with the progress window over the record count.
template <typename Run>
void WithProgress(TFile& file, std::string_view storedCaption, Run run) {
    // The progress window counts in 32 bits, so both the total and the position are capped at
    // INT32_MAX.
    OpenProgressWindow(
        storedCaption, 0,
        static_cast<std::int32_t>(std::min<std::int64_t>(file.RecordCount(), INT32_MAX)));
    file.Progress = [](std::int64_t done) {
        SetProgressWindowPos(static_cast<std::int32_t>(std::min<std::int64_t>(done, INT32_MAX)));
    };
    run();
    // Cleared before the window closes, so that later work on the same file does not report to a
    // window that is gone.
    file.Progress = nullptr;
    CloseProgressWindow();
}

}  // namespace

// ---------------------------------------------------------------- the viewer

TViewForm::TViewForm(QWidget* owner, TFile& file) : QDialog(owner), file_(file) {
    setObjectName(QStringLiteral("ViewForm"));
    setWindowTitle(ScreenToQString(FileToScreen(file.FileName())));
    // The heading and the lines share one fixed-width font, which keeps the columns under their
    // titles and lets AdjustScrollBar count in characters.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Heading = new QLabel(this);
    Heading->setObjectName(QStringLiteral("Heading"));
    Heading->setFont(fixed);
    layout->addWidget(Heading);
    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(fixed);
    // Lets the view take one row height for the whole list instead of measuring the rows, which
    // would mean reading their text from the file.
    ListBox->setUniformItemSizes(true);
    // The list's own horizontal bar is off because the separate ScrollBar below shifts the heading
    // and the lines together, by whole characters.
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    model_ = new RecordLinesModel(file_, firstChar_, this);
    ListBox->setModel(model_);
    // The list normally has the focus, so its keys are caught here before it can use them itself.
    ListBox->installEventFilter(this);
    layout->addWidget(ListBox, 1);
    ScrollBar = new QScrollBar(Qt::Horizontal, this);
    ScrollBar->setObjectName(QStringLiteral("ScrollBar"));
    layout->addWidget(ScrollBar);
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this](int v) { ShowFrom(v); });
    auto* status = new QStatusBar(this);
    CountPanel = new QLabel(status);
    CountPanel->setObjectName(QStringLiteral("CountPanel"));
    status->addWidget(CountPanel);
    KeysPanel = new IconStatusPanel(status);
    KeysPanel->setObjectName(QStringLiteral("KeysPanel"));
    KeysPanel->SetScreenText("&Alt-E Editace &Alt-K Kopírování"_win.str());
    status->addWidget(KeysPanel, 1);
    layout->addWidget(status);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QMenu* vyber = PopupMenu->addMenu(Text("Výběr"));
    vyber->addAction(Text("Sloupce"), this, [this] { ChooseColumns(); })
        ->setObjectName(QStringLiteral("Sloupce"));
    QMenu* radky = vyber->addMenu(Text("Řádky"));
    radky->addAction(Text("Nová podmnožina"), this, [this] { NewSubset(); })
        ->setObjectName(QStringLiteral("NovaPodmnozina"));
    radky->addAction(Text("Zúžení podmnožiny"), this, [this] { NarrowSubset(); })
        ->setObjectName(QStringLiteral("ZuzeniPodmnoziny"));
    radky->addAction(Text("Obnova všech"), this, [this] { ShowAllLines(); })
        ->setObjectName(QStringLiteral("ObnovaVsech"));
    PopupMenu->addAction(Text("Hledání"), this, [this] { SearchLine(); })
        ->setObjectName(QStringLiteral("Hledani"));
    PopupMenu->addAction(Text("Editace"), this, [this] { EditLine(); })
        ->setObjectName(QStringLiteral("Editace"));
    PopupMenu->addAction(Text("Kopírování"), this, [this] { CopyView(); })
        ->setObjectName(QStringLiteral("Kopirovani"));

    if (const QScreen* screen = owner ? owner->screen() : this->screen())
        setGeometry(screen->availableGeometry());
    // Comes last because it fills the heading, the count and the scroll bar, which must exist by
    // then.
    Rebuild();
}

TViewForm::~TViewForm() = default;

// The current row in the file's present view, or -1 when no line is current.
int TViewForm::CurrentLine() const {
    return ListBox->currentIndex().isValid() ? ListBox->currentIndex().row() : -1;
}

// A line outside the view, such as the -1 passed after a failed search, clears the selection
// instead of being clamped to a valid line.
void TViewForm::SelectLine(int line) {
    if (line < 0 || line >= model_->rowCount({})) {
        ListBox->clearSelection();
        ListBox->setCurrentIndex({});
        return;
    }
    ListBox->setCurrentIndex(model_->index(line));
}

void TViewForm::Rebuild() {
    // The reset comes first: SelectLine checks its argument against the model's row count and
    // needs the new lines in place.
    static_cast<RecordLinesModel*>(model_)->Reset();
    SelectLine(0);
    CountPanel->setText(QString::number(file_.ViewCount()));
    AdjustScrollBar();
    // Called even when the scroll position has not moved, since ShowFrom also rewrites the
    // heading, which differs after a change of columns. A hidden bar means that everything starts
    // at character 0.
    ShowFrom(ScrollBar->isVisible() ? ScrollBar->value() : 0);
}

void TViewForm::AdjustScrollBar() {
    const int charWidth =
        std::max(1, ListBox->fontMetrics().horizontalAdvance(QLatin1Char('M')) - 2);
    const int visibleChars = std::max(1, ListBox->viewport()->width() / charWidth);
    // The number of heading characters that do not fit. A heading of 100 characters in a viewport
    // 480 pixels wide, at a charWidth of 8, has 60 visible and an excess of 40, so the bar runs
    // from 0 to 40 with a page step of 4.
    const int excess = static_cast<int>(file_.Heading().size()) - visibleChars;
    if (excess > 0) {
        // If the new maximum is below the current position, Qt moves the value down and signals
        // it, so the text follows through ShowFrom.
        ScrollBar->setMaximum(excess);
        ScrollBar->setPageStep(std::max(1, excess / 10));
        ScrollBar->setSingleStep(1);
        ScrollBar->show();
    } else {
        // Going back to 0 before hiding shifts the text to its start through valueChanged;
        // otherwise it would stay cut off with no bar left to move it.
        ScrollBar->setValue(0);
        ScrollBar->hide();
    }
}

void TViewForm::ShowFrom(int character) {
    // Stored before the repaint because the model reads this very field. The heading and the lines
    // are cut at the same character and so stay aligned.
    firstChar_ = std::max(0, character);
    const std::string& heading = file_.Heading();
    Heading->setText(ScreenToQString(
        static_cast<std::size_t>(firstChar_) < heading.size() ? heading.substr(firstChar_) : ""));
    static_cast<RecordLinesModel*>(model_)->Repaint();
}

void TViewForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The width decides how many characters fit, so the scroll range is worked out again after
    // each resize.
    AdjustScrollBar();
}

void TViewForm::keyPressEvent(QKeyEvent* event) {
    // Gets the keys that did not pass through the list's event filter, for instance when another
    // control has the focus.
    if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

bool TViewForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys that HandleKey does not take go on to the list, which keeps its usual movement by line
    // and page.
    if (watched == ListBox && event->type() == QEvent::KeyPress &&
        HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TViewForm::HandleKey(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = ctrl ? ScrollBar->pageStep() : ScrollBar->singleStep();
            // The arrows are consumed even when the bar is hidden, so the list does not act on
            // them. The bar itself keeps the new value within its range, and Ctrl moves by a page
            // instead of one character.
            if (ScrollBar->isVisible())
                ScrollBar->setValue(ScrollBar->value() +
                                    (event->key() == Qt::Key_Left ? -step : step));
            return true;
        }
        case Qt::Key_F10:
            PopupMenuCentered(PopupMenu);
            return true;
        case Qt::Key_E:
            // Without Alt the letter is left to the list or the dialog.
            if (!alt) return false;
            EditLine();
            return true;
        case Qt::Key_K:
            if (!alt) return false;
            CopyView();
            return true;
        default:
            return false;
    }
}

void TViewForm::ChooseColumns() {
    // False leaves the columns as they are, and the selected line with them. After a change both
    // the heading and the lines have to be redrawn.
    if (!file_.ChooseColumns(this)) return;
    Rebuild();
}

void TViewForm::SearchLine() {
    if (!AskCondition(file_, "Podmínka pro vyhledání řádku"_kam)) return;
    std::int64_t found = 0;
    // The search starts at the current line, or at the first when none is current.
    WithProgress(file_, "Průběh prohledávání"_kam,
                 [&] { found = file_.Search(std::max(0, CurrentLine())); });
    // The condition must stay alive until the search has finished, so it is released here and not
    // in AskCondition.
    DoneCondition(ActiveCondition);
    // Only a result from 1 to ViewCount() - 1 is selected; for another value the -1 clears the
    // selection.
    SelectLine(found < file_.ViewCount() && found > 0 ? static_cast<int>(found) : -1);
}

void TViewForm::NewSubset() {
    if (!AskCondition(file_, "Podmínka pro výběr podmnožiny"_kam)) return;
    // The file evaluates ActiveCondition during this run and changes its view, so the condition is
    // released afterwards and the list is rebuilt last.
    WithProgress(file_, "Průběh výběru podmnožiny"_kam, [&] { file_.NewSubset(); });
    DoneCondition(ActiveCondition);
    Rebuild();
}

// Takes the same steps as NewSubset, with the same captions; the difference lies in the file
// operation alone.
void TViewForm::NarrowSubset() {
    if (!AskCondition(file_, "Podmínka pro výběr podmnožiny"_kam)) return;
    WithProgress(file_, "Průběh výběru podmnožiny"_kam, [&] { file_.NarrowSubset(); });
    DoneCondition(ActiveCondition);
    Rebuild();
}

void TViewForm::ShowAllLines() {
    file_.ShowAll();
    Rebuild();
}

void TViewForm::EditLine() {
    const int line = CurrentLine();
    if (line < 0) return;
    // Only the text may differ after an edit, so a repaint is enough and the user stays on the
    // same line.
    if (file_.EditRecord(this, line, height())) static_cast<RecordLinesModel*>(model_)->Repaint();
}

void TViewForm::CopyView() {
    auto* form = new TCopyForm(this, file_.FileName());
    const bool ok = form->exec() == QDialog::Accepted;
    // The name and the append choice are read before the form is deleted, since its controls go
    // with it.
    const std::string target = QStringToScreen(form->FileName->text());
    const bool append = form->Pripojit->isChecked();
    delete form;
    // An empty name is treated like Cancel: nothing is opened or written.
    if (!ok || target.empty()) return;
    // The form offers the viewed file itself: overwriting it would empty it
    // before a record of it was copied.
    if (!append && SameExistingFile(ScreenToFile(target), file_.FileName())) {
        ShowErrorBox("Soubor "_kam.str() + file_.FileName() +
                     " je právě zobrazen, přepsat jej nelze."_kam.str());
        return;
    }
    WithProgress(file_, "Průběh kopírování"_kam, [&] {
        // The output takes over the description name of the viewed file. It lives inside the
        // lambda, so it is destroyed before the progress window closes.
        TTypedFile output(append ? TFile::kAppend : TFile::kCreateNew, ScreenToFile(target),
                          file_.DescriptionName());
        // If the output cannot be opened, nothing is copied and the progress window still closes
        // normally.
        if (!output.Error()) file_.CopyTo(output);
    });
}

// ---------------------------------------------------------------- the copy target

TCopyForm::TCopyForm(QWidget* owner, const std::string& fileName) : QDialog(owner) {
    setObjectName(QStringLiteral("CopyForm"));
    setWindowTitle(Text("Určení výstupního souboru"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(Text("Název souboru:"), this), 0, 0);
    FileName = new QLineEdit(ScreenToQString(FileToScreen(fileName)), this);
    FileName->setObjectName(QStringLiteral("FileName"));
    layout->addWidget(FileName, 0, 1);
    Prochazet = new QPushButton(Text("Procházet ..."), this);
    Prochazet->setObjectName(QStringLiteral("Prochazet"));
    Prochazet->setAutoDefault(false);
    layout->addWidget(Prochazet, 0, 2);
    auto* group = new QGroupBox(Text("Existuje:"), this);
    auto* choice = new QVBoxLayout(group);
    Prepsat = new QRadioButton(Text("přepsat"), group);
    Prepsat->setObjectName(QStringLiteral("Prepsat"));
    // Overwriting is preset, so joining to an existing file has to be chosen explicitly.
    Prepsat->setChecked(true);
    Pripojit = new QRadioButton(Text("připojit"), group);
    Pripojit->setObjectName(QStringLiteral("Pripojit"));
    choice->addWidget(Prepsat);
    choice->addWidget(Pripojit);
    layout->addWidget(group, 1, 0, 1, 2);
    VPoradku = new QPushButton(Text("V pořádku"), this);
    VPoradku->setObjectName(QStringLiteral("VPoradku"));
    VPoradku->setDefault(true);
    layout->addWidget(VPoradku, 1, 2);
    connect(VPoradku, &QPushButton::clicked, this, &QDialog::accept);
    connect(Prochazet, &QPushButton::clicked, this, [this] {
        // The name passes through three forms: screen text in the field, the file code page inside
        // the program and a host path for the system dialog. The chosen path takes the same way
        // back; a cancelled dialog leaves the field untouched.
        const std::string current = ScreenToFile(QStringToScreen(FileName->text()));
        if (auto chosen =
                AskSaveFileName("Určení výstupního souboru"_kam, "*.*", HostPath(current)))
            FileName->setText(ScreenToQString(FileToScreen(ProgramPathOf(*chosen))));
    });
}

// ---------------------------------------------------------------- the chooser

THForm::THForm(QWidget* owner, std::string dataDirectory)
    : QDialog(owner), dataDirectory_(std::move(dataDirectory)) {
    setObjectName(QStringLiteral("HForm"));
    setWindowTitle(Text("Editace souborů KAVLEN"));
    auto* layout = new QGridLayout(this);
    auto list = [this, layout](const char* caption, const char* name, int column) {
        auto* label = new QLabel(Text(caption), this);
        // The label is named after its list plus "Label". The event filter finds it by that name,
        // so the two must change together.
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        layout->addWidget(label, 0, column);
        auto* box = new QListWidget(this);
        box->setObjectName(QString::fromLatin1(name));
        box->installEventFilter(this);
        layout->addWidget(box, 1, column);
        return box;
    };
    Soubory = list("Soubory:", "Soubory", 0);
    Rok = list("Rok:", "Rok", 1);
    Mesic = list("Měsíc:", "Mesic", 2);
    Stanice = list("Stanice:", "Stanice", 3);
    Sklad = list("Sklad:", "Sklad", 4);
    Vyber = new QLabel(this);
    Vyber->setObjectName(QStringLiteral("Vyber"));
    Vyber->setFrameShape(QFrame::Panel);
    layout->addWidget(Vyber, 2, 0, 1, 4);
    Edituj = new QPushButton(Text("Edituj"), this);
    Edituj->setObjectName(QStringLiteral("Edituj"));
    Edituj->setDefault(true);
    layout->addWidget(Edituj, 2, 4);
    connect(Edituj, &QPushButton::clicked, this, [this] { EditChosen(); });

    // Items are added in order of kind number, because Choice uses the selected row directly as
    // the kind.
    for (int kind = 0; kind < kDataFileKinds; ++kind)
        Soubory->addItem(ScreenToQString(DataFileKindName(kind)));
    // Selected before the signals are connected, so that KindClicked does not run while the years
    // are still empty.
    Soubory->setCurrentRow(0);
    connect(Soubory, &QListWidget::currentRowChanged, this, [this] { KindClicked(); });
    connect(Rok, &QListWidget::currentRowChanged, this, [this] {
        FillMonths();
        ShowSelection();
    });
    connect(Mesic, &QListWidget::currentRowChanged, this, [this] {
        FillStationsAndWarehouses();
        ShowSelection();
    });
    connect(Stanice, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
    connect(Sklad, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
    // The years must be there before KindClicked, which fills the months of the selected year and
    // from them the stations and warehouses.
    FillYears();
    KindClicked();
}

void THForm::FillYears() {
    // Clearing and refilling would signal row changes and refill the months from a half-built
    // list. The blocker prevents that, so the caller has to refresh the lists that follow.
    QSignalBlocker block(Rok);
    years_ = DataYears(dataDirectory_);
    Rok->clear();
    for (int year : years_) Rok->addItem(QString::number(year));
    // Prefers the working year and falls back to the first one found. Rows and years_ share their
    // index, which Choice relies on.
    auto it = std::find(years_.begin(), years_.end(), WorkingPeriod.Year);
    if (!years_.empty())
        Rok->setCurrentRow(it != years_.end() ? static_cast<int>(it - years_.begin()) : 0);
}

void THForm::FillMonths() {
    {
        QSignalBlocker block(Mesic);
        const int kind = std::max(0, Soubory->currentRow());
        // With no year in the list the months are looked up for the working year.
        const int year = Rok->currentRow() >= 0 ? years_[Rok->currentRow()] : WorkingPeriod.Year;
        months_ = DataMonths(dataDirectory_, kind, year);
        Mesic->clear();
        for (int month : months_) Mesic->addItem(ScreenToQString(DataMonthItem(month)));
        auto it = std::find(months_.begin(), months_.end(), WorkingPeriod.Month);
        if (!months_.empty())
            Mesic->setCurrentRow(it != months_.end() ? static_cast<int>(it - months_.begin()) : 0);
    }
    // The row change above was blocked, so the next two lists are refilled by this direct call.
    FillStationsAndWarehouses();
}

void THForm::FillStationsAndWarehouses() {
    QSignalBlocker blockStations(Stanice);
    QSignalBlocker blockWarehouses(Sklad);
    // Read before the lists are cleared, when kind, year and month are already settled; its
    // station and warehouse are not used here.
    const DataFileChoice c = Choice();
    Stanice->clear();
    if (KindUsesStation(c.kind))
        for (const std::string& s : DataStations(dataDirectory_, c.kind, c.year, c.month))
            Stanice->addItem(ScreenToQString(s));
    else
        Stanice->addItem(QStringLiteral("0"));
    Stanice->setCurrentRow(0);
    Sklad->clear();
    for (const std::string& w : DataWarehouses(dataDirectory_, c.kind, c.year, c.month))
        Sklad->addItem(ScreenToQString(w));
    // With no warehouses found there is no current item, and Choice leaves the warehouse at its
    // default.
    if (Sklad->count() > 0) Sklad->setCurrentRow(0);
}

// A new kind refills the months and, through them, the stations and warehouses. The years stay,
// since they are looked up without regard to the kind.
void THForm::KindClicked() {
    const int kind = std::max(0, Soubory->currentRow());
    Stanice->setEnabled(KindUsesStation(kind));
    Sklad->setEnabled(KindUsesWarehouse(kind));
    FillMonths();
    ShowSelection();
}

void THForm::ShowSelection() {
    const DataFileChoice c = Choice();
    // Joins the parts that the chosen kind uses: a kind with a year and a month but no station or
    // warehouse reads as "name - year - month".
    QStringList parts{Soubory->currentItem() ? Soubory->currentItem()->text() : QString()};
    if (KindUsesYear(c.kind) && Rok->currentItem()) parts << Rok->currentItem()->text();
    if (KindUsesMonth(c.kind) && c.month > 0)
        parts << ScreenToQString(MonthName(c.month).substr(0, 14));
    if (KindUsesStation(c.kind) && Stanice->currentItem()) parts << Stanice->currentItem()->text();
    if (KindUsesWarehouse(c.kind) && Sklad->currentItem()) parts << Sklad->currentItem()->text();
    Vyber->setText(parts.join(QStringLiteral(" - ")));
}

// Gives a usable choice even from empty lists: kind 0, the working year and the working month
// stand in for a missing row. The rows are also checked against the vectors they index.
DataFileChoice THForm::Choice() const {
    DataFileChoice c;
    c.kind = std::max(0, Soubory->currentRow());
    c.year = Rok->currentRow() >= 0 && Rok->currentRow() < static_cast<int>(years_.size())
                 ? years_[Rok->currentRow()]
                 : WorkingPeriod.Year;
    c.month = Mesic->currentRow() >= 0 && Mesic->currentRow() < static_cast<int>(months_.size())
                  ? months_[Mesic->currentRow()]
                  : WorkingPeriod.Month;
    if (Stanice->currentItem()) c.station = QStringToScreen(Stanice->currentItem()->text());
    if (Sklad->currentItem()) c.warehouse = QStringToScreen(Sklad->currentItem()->text());
    return c;
}

std::string THForm::ChosenPath() const {
    return DataFilePath(dataDirectory_, Choice());
}

void THForm::EditChosen() {
    // Taken once, so the description, the data file and the update lock all belong to the same
    // selection.
    const DataFileChoice choice = Choice();
    // The description goes into this run's own work folder, never beside the
    // data where it would overwrite a file of that name.
    const std::string description = WriteBuiltInDescription(choice.kind, WorkFolder);
    TTypedFile file(TFile::kOpenReadWrite, DataFilePath(dataDirectory_, choice),
                    description.empty() ? WorkFolder + "\\" + DataFileDescriptionName(choice.kind)
                                        : description);
    if (file.Error()) return;
    // Set before the viewer opens, so the lock name is in place when the first record is edited.
    file.Described().UpdateLockName = DataFileUpdateLock(dataDirectory_, choice);
    // Cancelling the column choice ends here, and the file goes out of scope without being shown.
    if (!file.ChooseColumns(this)) return;
    // Declared after the file and so destroyed before it, which the viewer needs because it holds
    // a reference to the file.
    TViewForm view(this, file);
    view.exec();
}

bool THForm::eventFilter(QObject* watched, QEvent* event) {
    // Highlights the caption of the focused list and restores it when the focus leaves. The
    // station and warehouse lists have the filter too but are not recoloured.
    if ((watched == Soubory || watched == Rok || watched == Mesic) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const QString name = watched->objectName() + QStringLiteral("Label");
        if (auto* label = findChild<QLabel*>(name)) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText,
                             event->type() == QEvent::FocusIn
                                 ? this->palette().color(QPalette::HighlightedText)
                                 : this->palette().color(QPalette::WindowText));
            label->setPalette(palette);
        }
    }
    // Focus events are passed on after the recolouring, so the list still handles them itself.
    return QDialog::eventFilter(watched, event);
}

void RunDataEditor(QWidget* owner, const std::string& dataDirectory) {
    THForm form(owner, dataDirectory);
    form.exec();
}

}  // namespace kavlen
