/*
 * Shows a record collection in a list window with a heading, command buttons, search text and a
 * status bar. Keys, clicks and menu items mostly end in HandleCommand, which passes edit, new and
 * delete to ExecuteCommand; that runs them on the collection, then refreshes row count, selection
 * and buttons. While a command runs, the gap between itemCount_ and the collection's own count
 * tells the drawing code that a line is taken out. Layout is done in the constructor, redone by
 * FinishCreation before the first show or scaling, and fitted again after a new heading, a scaling
 * or a resize.
 */
#include "ui/dialogs/list_box_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/list_rows_model.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Compared in eventFilter together with Ctrl and Alt; when all three match, the geometry report
// appears instead of the key's normal effect.
int GeometryKey = Qt::Key_Space;

// Entries are joined by semicolons, with none before the first, so the caller starts from an empty
// string.
void AddGeometryLine(std::string& text, std::string_view label, int value) {
    if (!text.empty()) text += ';';
    std::string line(label);
    // Pads the label to 20 columns so the values line up, and never cuts a longer label.
    // "Form.Top" has 8 characters and gets 12 blanks.
    line.resize(std::max<std::size_t>(line.size(), 20), ' ');
    text += line + std::to_string(value);
}

void AddFormGeometry(std::string& text, const QWidget* window) {
    const QRect form = window->frameGeometry();
    AddGeometryLine(text, "Form.Top", form.top());
    AddGeometryLine(text, "Form.Left", form.left());
    AddGeometryLine(text, "Form.Width", form.width());
    AddGeometryLine(text, "Form.Height", form.height());
}

void AddControlGeometry(std::string& text, std::string_view name, const QRect& geometry) {
    const std::string prefix(name);
    AddGeometryLine(text, prefix + ".Top", geometry.y());
    AddGeometryLine(text, prefix + ".Left", geometry.x());
    AddGeometryLine(text, prefix + ".Width", geometry.width());
    AddGeometryLine(text, prefix + ".Height", geometry.height());
}

// Converts pixels to points at 96 dots per inch, rounding to the nearest with exact halves going
// down: 11 pixels give (792 + 48) / 96 = 8, and 12 give 912 / 96 = 9. A font set in points has no
// pixel size of its own, so QFontInfo supplies the resolved one.
int FontPoints(const QFont& font) {
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return (pixels * 72 + 48) / 96;
}

namespace {

// Must stay in ascending order: SetScale walks the whole table and keeps the last step below the
// current scale.
constexpr int kScaleSteps[] = {100, 124, 160, 172, 198};
constexpr int kStatusHeight = 19;

// Two conversions in a row: from the stored code page to the screen's, then to Unicode. Text
// already in the screen code page must skip this and use ScreenToQString alone.
QString Stored(std::string_view text) {
    return ScreenToQString(FileToScreen(text));
}

// A TDialogSet run by a collection's Edit.
class DialogSetRun : public TAccessDialog {
public:
    // Takes ownership: the dialog is destroyed together with this wrapper.
    explicit DialogSetRun(TDialogSet* dialog) : dialog_(dialog) {}
    void SetNewRecord(bool isNew) override {
        // Only an edit dialog knows about new records; for another kind of dialog set the call has
        // no effect.
        if (auto* edit = dynamic_cast<TEditDialog*>(dialog_.get())) edit->NewRecord = isNew;
    }
    void SetData(const void* record, std::size_t size) override {
        dialog_->SetData(record, Size(size));
    }
    void GetData(void* record, std::size_t size) override { dialog_->GetData(record, Size(size)); }
    void Scale(int percent) override { TDialogSet::ScaleDialog(*dialog_, percent); }
    bool RunModal() override { return dialog_->exec() == kModalOk; }

private:
    // The dialog's own record when the collection's buffer holds it.
    std::size_t Size(std::size_t size) const {
        // With a buffer of 80 bytes, a dialog record of 60 transfers 60. A record of 100 would run
        // past the buffer, so 80 is used, as it is when the dialog reports 0.
        const std::size_t own = dialog_->RecordSize();
        return own != 0 && own <= size ? own : size;
    }
    std::unique_ptr<TDialogSet> dialog_;
};

// The keypad flag is not tested, so Enter or Insert on the numeric keypad still counts as plain.
bool PlainKey(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

// The list window that is active, other than `self`.
const TListBoxDialog* ActiveListWindow(const QWidget* self) {
    // The cast gives null when no window is active or the active one is of another kind, so
    // callers need only one null test.
    const auto* active = qobject_cast<const TListBoxDialog*>(QApplication::activeWindow());
    return active != self ? active : nullptr;
}

// A window caption and its edge: how far a cascaded window moves down.
int CaptionStep(const QWidget* window) {
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2;
}

// The extra height of the window's frame. Before the window is shown its
// frame is not known yet: the main window's, whose frame the window manager
// has drawn, stands in for it.
int FrameExtraHeight(const QWidget* window) {
    const int own = window->frameGeometry().height() - window->height();
    if (window->isVisible() || own > 0) return own;
    const QWidget* main = MainWindowWidget;
    return main && main->isVisible() ? main->frameGeometry().height() - main->height() : 0;
}

// The same rule as for the height, applied to the left and right borders.
int FrameExtraWidth(const QWidget* window) {
    const int own = window->frameGeometry().width() - window->width();
    if (window->isVisible() || own > 0) return own;
    const QWidget* main = MainWindowWidget;
    return main && main->isVisible() ? main->frameGeometry().width() - main->width() : 0;
}

// Gives an empty rectangle when there is no screen at all; FitIntoScreen checks for that and
// leaves the window alone.
QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

// Ownership of the dialog passes to the result. A null dialog gives a null result, not a wrapper
// whose methods would dereference null.
AccessDialogPtr WrapDialog(TDialogSet* dialog) {
    return dialog ? std::make_unique<DialogSetRun>(dialog) : nullptr;
}

// --- rows

ListRowDelegate::ListRowDelegate(TListBoxDialog* window)
    : QStyledItemDelegate(window), window_(window) {}

// The first IconCount characters of a row's text are not shown as letters: each is the code of a
// status icon. They are drawn first and then cut off, and the rest is drawn as text to the right
// of them.
void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (!window_->GetCollection()) return;
    std::string text;
    QColor fore;
    QColor back;
    window_->RowLook(index.row(), text, fore, back);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    // The selection colours replace whatever RowLook chose, so a row's own colours show only while
    // it is not selected.
    if (selected) {
        back = palette.color(QPalette::Highlight);
        fore = palette.color(QPalette::HighlightedText);
    }
    painter->save();
    painter->setFont(window_->ListBox->font());
    painter->fillRect(option.rect, back);
    // One blank of the list font is the unit of the icon column: one blank before the first icon,
    // two from each icon to the next. With a blank of 7 pixels and two icons, they start at 7 and
    // 21 and the text at 35.
    const int blank = painter->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    int x = option.rect.left() + blank;
    // A negative IconCount means no icons. Without the clamp the cast to an unsigned type would
    // turn it into a huge count.
    const auto icons = static_cast<std::size_t>(std::max(window_->IconCount, 0));
    for (std::size_t i = 0; i < icons && i < text.size(); ++i) {
        DrawStatusIcon(static_cast<std::uint8_t>(text[i]), x, option.rect.top() + 2, selected,
                       *painter);
        x += 2 * blank;
    }
    if (icons > 0) {
        text.erase(0, std::min(icons, text.size()));
    } else {
        // Without icons the leading blank is dropped too, and TextIndent alone sets the distance
        // from the edge.
        x = option.rect.left();
    }
    QRect textRect = option.rect;
    textRect.setLeft(x);
    // The clip starts where the text column does, so the text cannot run over the icons.
    painter->setClipRect(textRect);
    painter->setPen(fore);
    painter->drawText(textRect.adjusted(window_->TextIndent, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter, ScreenToQString(text));
    painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                const QModelIndex& /*index*/) const {
    // The row height lives in a property of the list, which RowHeight reads and SetScale rewrites.
    // The delegate must use the same value, or the height fitted to whole rows would not match the
    // rows drawn.
    return {window_->ListBox->viewport()->width(), window_->ListBox->property("rowHeight").toInt()};
}

// --- the commands' buttons

class TListBoxDialog::CommandPass : public QObject {
public:
    // While a pass lives, the buttons' enabled-state events are swallowed, and its end reports
    // only net changes. UpdateItemCommands first enables and then disables, so without a pass a
    // refused button would flip twice on each update and ask to be repainted each time.
    explicit CommandPass(TListBoxDialog& window) : window_(window) {
        // Passes nest, because paintEvent opens one around functions that open their own. An inner
        // pass takes no buttons, and its destructor sees that it is not the registered one and
        // does nothing.
        if (window_.commandPass_) return;  // the outer pass holds the buttons
        window_.commandPass_ = this;
        for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) {
            buttons_.push_back({button, button->isEnabled()});
            button->installEventFilter(this);
        }
    }
    ~CommandPass() override {
        if (window_.commandPass_ != this) return;
        // Cleared before the events go out, so a pass opened by code reacting to them counts as an
        // outer one.
        window_.commandPass_ = nullptr;
        for (const auto& [button, wasEnabled] : buttons_) {
            // The guarded pointer becomes null when a button was destroyed during the pass.
            if (!button) continue;
            // The filter has to go first, or the pass would swallow the very event it sends below.
            button->removeEventFilter(this);
            if (button->isEnabled() != wasEnabled) {
                QEvent changed(QEvent::EnabledChange);
                QCoreApplication::sendEvent(button, &changed);
            }
        }
    }
    CommandPass(const CommandPass&) = delete;
    CommandPass& operator=(const CommandPass&) = delete;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Only this event type is held back; painting, mouse and key events reach the buttons as
        // usual.
        return event->type() == QEvent::EnabledChange;
    }

private:
    TListBoxDialog& window_;
    // The flag is the button's state at the start of the pass, compared with its state at the end.
    std::vector<std::pair<QPointer<QAbstractButton>, bool>> buttons_;
};

// --- the window

TListBoxDialog::TListBoxDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ListBoxDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont face(QStringLiteral("MS Sans Serif"));
    // Fonts are set in pixels because SetScale and GeometryText read pixelSize(), which is -1 for
    // a font set in points.
    face.setPixelSize(11);
    setFont(face);
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(12);

    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(fixed);
    ListBox->setGeometry(16, 17, 235, 388);
    // Lets the view measure one row and use it for the whole list, which holds because the
    // delegate's size hint ignores the index.
    ListBox->setUniformItemSizes(true);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scroll bar that is always there keeps the viewport's width the same however many rows
    // there are.
    ListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The starting height for the 12-pixel font; read it through RowHeight, which also guards
    // against zero.
    ListBox->setProperty("rowHeight", 16);
    model_ = new ListRowsModel(this);
    ListBox->setModel(model_);
    ListBox->setItemDelegate(new ListRowDelegate(this));

    const bool english = UILanguage == 1;
    // Czech captions are in the stored code page and go through Stored; the English ones are
    // converted directly as Latin-1.
    auto button = [this](const char* name, std::string_view czech, const char* englishCaption,
                         bool english, int top) {
        auto* b =
            new QPushButton(english ? QString::fromLatin1(englishCaption) : Stored(czech), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(289, top, 75, 25);
        // In a dialog a push button with this flag on becomes the default as soon as it has the
        // focus, which would take Enter away from Oprava.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
        return b;
    };
    // The buttons' tops are 32 apart. ArrangeButtons later takes its step from the distance
    // between Oprava and Nova, so these two must stay neighbours.
    Oprava = button("Oprava", "&Oprava"_kam, "&Update", english, 195);
    Oprava->setDefault(true);
    Nova = button("Nova", "&Nová"_kam, "&New", english, 227);
    Ruseni = button("Ruseni", "&Rušení"_kam, "&Delete", english, 259);
    Nabidka = button("Nabidka", "N&abídka"_kam, "&Menu", english, 291);
    Pokyny = button("Pokyny", "&Pokyny"_kam, "&Help", english, 323);
    Konec = button("Konec", "&Konec"_kam, "&Exit", english, 355);

    Nadpis = new QLabel(this);
    Nadpis->setObjectName(QStringLiteral("Nadpis"));
    Nadpis->setFont(fixed);
    Nadpis->setFrameShape(QFrame::Box);
    Nadpis->move(17, 0);

    QFont statusFont(QStringLiteral("MS Sans Serif"));
    statusFont.setPixelSize(12);
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setAlignment(Qt::AlignCenter);
    StatusPanel1 = new QLabel(this);
    for (QLabel* panel : {StatusPanel0, StatusPanel1}) {
        panel->setFont(statusFont);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    // The size is fixed for the user, so code that changes it later has to call setFixedSize
    // again; resize alone would be held to the old limits.
    setFixedSize(372, 427);
    setSizeGripEnabled(false);

    ChooseLayout();
    TextColor = ListBox->palette().color(QPalette::Text);
    ButtonMargin = Konec->height() / 4;
    ListColor = WinColorToQColor(ReadColorSetting(1));
    // The list itself takes the rows' colour: rows on a background of their
    // own would look marked.
    QPalette listPalette = ListBox->palette();
    listPalette.setColor(QPalette::Base, ListColor);
    ListBox->setPalette(listPalette);
    // Commands is the set UpdateItemCommands switches on first, before it takes away what is
    // refused.
    Commands.Include(kCmEdit);
    Commands.Include(kCmNew);
    Commands.Include(kCmDelete);
    Nabidka->setEnabled(PopupMenu != nullptr);
    SetDisabledCommands(CommandSet());

    // Has to come after setModel, which gives the view a new selection model; a connection made
    // earlier would not follow the rows.
    connect(ListBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        UpdateCommands();
        SelectionChanged();
    });
    connect(ListBox, &QListView::doubleClicked, this, [this] {
        // Goes through the button's own click, so a double click obeys the same enabled state and
        // path as pressing it.
        if (!Locked && Oprava->isEnabled()) Oprava->click();
    });
    // Key presses go to the child with the focus, so the window watches its children to handle
    // keys wherever the focus is. A child created later needs the filter as well, which AddButton
    // and FinishCreation see to.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    LayOutStatusBar();
    FitListHeight();
    ArrangeButtons();
    PlaceWindow();
    // From now on a resize event also refits the list and the buttons; before, only the status bar
    // and the scroll bar follow it.
    built_ = true;
}

// PlaceWindow returns at once when there is no main window, so height and width are fitted here
// first. With a main window it fits them again after moving, since the height can depend on the
// window's top edge.
void TListBoxDialog::ApplyLayout() {
    FitHeight();
    FitClientWidth();
    PlaceWindow();
}

// A derived window's ChooseLayout and SetupControls cannot run from the base
// constructor, so they run here, once, before the window is scaled or first
// shown; the window is then laid out for the layout it chose.
void TListBoxDialog::FinishCreation() {
    if (finished_) return;
    // Set before the work starts, so a SetupControls that calls SetScale, which calls this method,
    // does not start a second round.
    finished_ = true;
    ChooseLayout();
    FixAnchors();
    SetupControls();
    // Repeats the constructor's loop for controls SetupControls added. Qt keeps a filter only once
    // per object, so the older children do not deliver their keys twice.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    ApplyLayout();
    UpdateCommands();
}

// The layout is finished before the opener is told and the window appears; the opener's other call
// follows only when the window is hidden.
void TListBoxDialog::setVisible(bool visible) {
    if (visible) {
        FinishCreation();
        opener_.BeforeShow(*this);
    }
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

TListBoxDialog::~TListBoxDialog() {
    if (OwnsCollection) delete collection_;
    collection_ = nullptr;
}

void TListBoxDialog::LayOutStatusBar() {
    // The panels grow with the zoom, as their font does.
    const int status = StatusHeight();
    // At a scale of 160 the first panel gets at least 112 pixels, and more when the position text
    // needs it. The second takes what is left, but no less than 50.
    const int first = std::max(70 * Scale / 100, StatusPanel0->minimumSizeHint().width());
    const int top = height() - status;
    StatusPanel0->setGeometry(0, top, first, status);
    StatusPanel1->setGeometry(first, top, std::max(width() - first, 50), status);
}

// The collection bound before goes only when the window owns it, and the
// window forgets it either way.
void TListBoxDialog::SetCollection(TAccessCollection* collection) {
    // Binding the same collection again does not delete it, yet still refreshes the count, selects
    // the first row and clears the search.
    if (collection_ != collection) {
        if (OwnsCollection) delete collection_;
        collection_ = collection;
    }
    // The count comes before the selection because SelectItem refuses rows at or beyond
    // itemCount_.
    SetItemCount(collection_ ? collection_->Count() : 0);
    if (collection_ && collection_->Count() > 0) SelectItem(0);
    UpdateItemCommands();
    UpdateCommands();
    SearchBuffer.clear();
    SearchPrefixLen = 0;
    ShowSearchKey();
}

// --- selection and drawing

void TListBoxDialog::SetItemCount(std::int32_t n) {
    n = std::max(n, 0);
    // The row is read before the model changes and then judged by the new count. When ten rows
    // with row 9 selected shrink to seven, row 6 is selected; with no current row it is row 0; a
    // row still in range is left alone.
    const std::int32_t selected =
        ListBox->currentIndex().isValid() ? ListBox->currentIndex().row() : -1;
    itemCount_ = n;
    model_->SetCount(n);
    if (n > 0 && (selected < 0 || selected >= n)) SelectItem(selected < 0 ? 0 : n - 1);
}

// Gives 0 when no row is current, so the result alone does not prove that a row exists. Compare it
// with the count first, or use CurrentItem, which gives null then.
std::int32_t TListBoxDialog::CurrentIndex() const {
    const QModelIndex current = ListBox->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void TListBoxDialog::SelectItem(std::int32_t n) {
    // A row out of range is ignored, not clamped, so an outdated SavedIndex leaves the selection
    // as it is.
    if (n < 0 || n >= itemCount_) return;
    ListBox->setCurrentIndex(model_->index(n));
    ListBox->scrollTo(model_->index(n));
}

TCollection::Item TListBoxDialog::CurrentItem() const {
    const QModelIndex current = ListBox->currentIndex();
    // Checked against the collection's count and not the list's, because during a command the
    // collection can be one line shorter.
    if (!collection_ || !current.isValid() || current.row() >= collection_->Count()) return nullptr;
    return collection_->At(current.row());
}

bool TListBoxDialog::IsSelected(std::int32_t n) const {
    return n >= 0 && n < itemCount_ && ListBox->selectionModel()->isSelected(model_->index(n));
}

// The click arrives in ButtonClick, which does not know the button and passes it on to
// MenuItemClick.
QPushButton* TListBoxDialog::AddButton(std::string_view storedCaption, int left, int top) {
    auto* button = new QPushButton(Stored(storedCaption), this);
    // As wide as its caption needs, at least as the standard buttons.
    QString caption = button->text();
    // The ampersand only marks the hot key and is not drawn, so it must not count in the width. A
    // caption of 80 pixels gives a button of 92, one of 40 keeps the usual 75.
    caption.remove(QLatin1Char('&'));
    const int width = std::max(75, button->fontMetrics().horizontalAdvance(caption) + 12);
    button->setGeometry(left, top, width, 25);
    button->setAutoDefault(false);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, button] { ButtonClick(button); });
    // A child created while its parent is already visible stays hidden until it is shown
    // explicitly.
    button->show();
    return button;
}

void TListBoxDialog::NewButtonClick(QPushButton* button) {
    // A button without a tag property yields 0, so HandleCommand(0) runs and only OnCommand gets
    // to see it.
    if (!Locked && button) HandleCommand(button->property("tag").toInt());
}

void TListBoxDialog::UnmarkAll() {
    if (collection_) collection_->MarkNone();
}

void TListBoxDialog::Redraw() {
    // The cache goes before the repaint, so that the rows are drawn from fresh lines.
    if (collection_) collection_->ClearCache();
    model_->Repaint();
    ListBox->viewport()->update();
}

void TListBoxDialog::FocusList() {
    ListBox->setFocus();
}

void TListBoxDialog::GetItemText(std::int32_t index, std::string& text) {
    std::string line;
    if (collection_) collection_->CachedText(index, line, 255);
    // The result is in the screen code page, as the delegate expects. Without a collection it is
    // empty.
    text = FileToScreen(line);
}

void TListBoxDialog::RowLook(std::int32_t row, std::string& text, QColor& fore, QColor& back) {
    std::int32_t line = row;
    if (LineHeldOut()) {
        // The cached lines below the one taken out now belong one index up.
        if (!held_.cacheShifted) collection_->ClearCache();
        held_.cacheShifted = true;
        if (row == held_.row) {
            text = held_.text;
            fore = held_.fore;
            back = held_.back;
            return;
        }
        if (row > held_.row) --line;
    }
    GetItemText(line, text);
    fore = GetItemTextColor(line);
    back = GetItemBackColor(line);
}

// Needs a bound collection, which ExecuteCommand has checked. Only edit and delete keep a row, and
// only while list and collection have equal counts, since LineHeldOut relies on a difference of
// exactly one.
void TListBoxDialog::HoldRow(int command) {
    held_ = HeldRow();
    const std::int32_t row = CurrentIndex();
    if ((command != kCmEdit && command != kCmDelete) || row >= itemCount_ ||
        itemCount_ != collection_->Count())
        return;
    // The look is taken before held_.row is set, while the line is still in the collection.
    RowLook(row, held_.text, held_.fore, held_.back);
    held_.row = row;
}

// The line is out exactly while the collection is one line short of the list.
bool TListBoxDialog::LineHeldOut() const {
    return held_.row >= 0 && collection_ && collection_->Count() == itemCount_ - 1;
}

QColor TListBoxDialog::GetItemTextColor(std::int32_t /*index*/) {
    return TextColor;
}
QColor TListBoxDialog::GetItemBackColor(std::int32_t /*index*/) {
    return ListColor;
}

// --- commands

bool TListBoxDialog::HandleCommand(int command) {
    // A locked window refuses commands from whatever source, including those posted earlier that
    // arrive only now.
    if (Locked) return false;
    bool handled = false;
    if (command == kCmEdit || command == kCmNew || command == kCmDelete) {
        ExecuteCommand(command);
        handled = true;
    }
    if (OnCommand) {
        // OnCommand also sees the three commands run above, and its answer replaces theirs as the
        // return value.
        handled = OnCommand(command, *this);
        // Not while a command is running: the list must keep its old count then, or LineHeldOut
        // could no longer tell that a line is out.
        if (collection_ && !BusyExecuting) SetItemCount(collection_->Count());
    }
    return handled;
}

// Not reentrant: a command that arrives while one is running, say from its dialog, is dropped. The
// collection must stay bound to the end, because AfterCommand uses it unchecked.
void TListBoxDialog::ExecuteCommand(int command) {
    if (BusyExecuting || !collection_) return;
    BusyExecuting = true;
    TAccessCollection& collection = *collection_;
    // Deleting is run without a dialog factory, so RunListCommand gets an empty one.
    const DialogFactoryProc factory = command == kCmDelete ? DialogFactoryProc() : DialogFactory;
    // The line the command takes out keeps its row until the command ends.
    HoldRow(command);
    RunListCommand(collection, command, CurrentIndex(), factory, [this] { Redraw(); });
    // Cleared before AfterCommand redraws, so that the rows come from the collection again.
    held_ = HeldRow();
    AfterCommand();
    // A follow-up command is posted only when this one was accepted and is otherwise dropped by
    // the next line. Posting delays it until control returns to the event loop, when BusyExecuting
    // is off again.
    if (collection.Accepted) PostPendingCommand();
    PendingListCommand = 0;
    BusyExecuting = false;
}

void TListBoxDialog::AfterCommand() {
    TAccessCollection& collection = *collection_;
    SetItemCount(collection.Count());
    // After the last of five lines is deleted, Current may still be 4 while the count is 4, so row
    // 3 is selected.
    if (collection.Count() > 0) SelectItem(std::min(collection.Current, collection.Count() - 1));
    Redraw();
    UpdateCommands();
}

void TListBoxDialog::PostCommand(int command) {
    // Queued on this window, so the command runs from the event loop and is discarded if the
    // window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, command] { HandleCommand(command); }, Qt::QueuedConnection);
}

void TListBoxDialog::PostPendingCommand() {
    if (PendingListCommand == 0) return;
    PostCommand(PendingListCommand);
    PendingListCommand = 0;
}

void TListBoxDialog::SetDisabledCommands(const CommandSet& commands) {
    // Disables at once but enables nothing. Commands no longer in the set come back with the next
    // UpdateItemCommands, which the requested repaint triggers.
    DisabledSet = commands;
    DisableCommands(commands);
    if (isVisible()) update();
}

void TListBoxDialog::SetCmdState(const CommandSet& commands, bool enable) {
    // Only these four commands have a button here; other numbers in the set have no effect.
    const std::pair<int, QPushButton*> buttons[] = {
        {kCmEdit, Oprava}, {kCmNew, Nova}, {kCmDelete, Ruseni}, {kCmListMenu, Nabidka}};
    for (const auto& [command, button] : buttons) {
        if (commands.Contains(command)) button->setEnabled(enable);
    }
}

// Starts from the enabled set and takes away the union of what the window refuses and what the
// collection refuses for the current line. Working from the full set each time means no state left
// by the previous line survives.
void TListBoxDialog::UpdateItemCommands() {
    const CommandPass pass(*this);
    EnableCommands(Commands);
    CommandSet refused = DisabledSet;
    // With an empty collection CurrentIndex gives 0, which is not below the count, so the
    // collection is not asked about a line that does not exist.
    if (collection_ && CurrentIndex() < collection_->Count()) {
        CommandSet line;
        collection_->DisabledCommands(CurrentIndex(), line);
        // Command sets are merged number by number over the range 0 to 255.
        for (int c = 0; c < 256; ++c) {
            if (line.Contains(c)) refused.Include(c);
        }
    }
    if (!PopupMenu) refused.Include(kCmListMenu);
    DisableCommands(refused);
}

void TListBoxDialog::UpdateCommands() {
    const CommandPass pass(*this);
    ShowPosition();
    if (!collection_) return;
    if (collection_->Count() > 0) {
        UpdateItemCommands();
    } else {
        // An empty list has nothing to edit, delete or open a menu for, so only adding stays
        // possible, unless DisabledSet forbids it.
        DisableCommands(Commands);
        CommandSet menu;
        menu.Include(kCmListMenu);
        DisableCommands(menu);
        if (!DisabledSet.Contains(kCmNew)) {
            CommandSet add;
            add.Include(kCmNew);
            EnableCommands(add);
        }
    }
}

void TListBoxDialog::ShowPosition() {
    // Rows are counted from 0 inside and from 1 on the panel: row 4 of 12 shows as 5:12.
    StatusPanel0->setText(QString::number(CurrentIndex() + 1) + QLatin1Char(':') +
                          QString::number(itemCount_));
}

// Shares its panel with the search text, so the next ShowSearchKey replaces what is set here.
void TListBoxDialog::SetStatusInfo(std::string_view storedText) {
    StatusPanel1->setText(ScreenToQString(FileToScreen(storedText)));
}

void TListBoxDialog::ShowSearchKey() {
    if (!collection_) return;
    StatusPanel1->setText(ScreenToQString(FileToScreen(collection_->SearchPrompt + SearchBuffer)));
}

void TListBoxDialog::SetHeading(std::string_view screenText) {
    Nadpis->setText(ScreenToQString(std::string(screenText) + "  "));
    Nadpis->adjustSize();
    // The list takes its width from the heading, so a new heading changes the width of the list
    // and the window.
    FitWidth();
}

bool TListBoxDialog::CanClose() {
    // Without a handler the window may close.
    return OnCanClose ? OnCanClose(*this) : true;
}

// --- search

bool TListBoxDialog::Search(std::string_view text) {
    // A failed search leaves the selection and the status panel as they were.
    if (!collection_ || !collection_->SearchText(text)) return false;
    SelectItem(collection_->FoundIndex);
    ShowSearchKey();
    return true;
}

void TListBoxDialog::SearchAndRemember(std::string_view text) {
    // Activating the window selects SavedIndex, so the found row is stored there; otherwise the
    // next activation would go back to the old one.
    if (Search(text) && collection_) SavedIndex = collection_->FoundIndex;
}

void TListBoxDialog::TrimSearchText() {
    // Cuts the text back to the remembered prefix: "abcde" with a prefix length of 2 becomes "ab".
    // The min keeps a prefix longer than the text from padding it with zero characters.
    SearchBuffer.resize(
        std::min(SearchBuffer.size(), static_cast<std::size_t>(std::max(SearchPrefixLen, 0))));
    ShowSearchKey();
}

// Character 8 removes one character, 127 cuts back to the prefix, and others are appended after
// the collection's conversion until the text has 255.
void TListBoxDialog::SearchKeyPress(char character) {
    if (character == 8) {
        if (!SearchBuffer.empty()) SearchBuffer.pop_back();
    } else if (character == 127) {
        SearchBuffer.resize(
            std::min(SearchBuffer.size(), static_cast<std::size_t>(std::max(SearchPrefixLen, 0))));
    } else if (character != 0 && collection_ && SearchBuffer.size() < 255) {
        SearchBuffer.push_back(collection_->ConvertKeyChar(character));
    }
    // A character that leads to no match is tried as a button's hot key, so searching has priority
    // over the buttons.
    if (!Search(SearchBuffer)) ButtonHotKey(character);
    // Search shows the text only on success, so this call covers the failed case.
    ShowSearchKey();
}

void TListBoxDialog::ButtonHotKey(char character) {
    const QString typed = ScreenToQString(std::string_view(&character, 1)).toUpper();
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (!button->isEnabled() || !button->isVisible()) continue;
        const QString caption = button->text();
        // The search starts at the last but one character, so a marker found has a letter after
        // it: in "N&abídka" it is at 1 and the key is A. The length test keeps the start from
        // going negative, which Qt would count from the end.
        const qsizetype amp =
            caption.size() >= 2 ? caption.lastIndexOf(QLatin1Char('&'), caption.size() - 2) : -1;
        if (amp >= 0 && caption.mid(amp + 1, 1).toUpper() == typed) {
            ButtonClick(button);
        }
    }
}

// --- buttons, keys, closing

void TListBoxDialog::ButtonClick(QPushButton* button) {
    // Checked here as well as in HandleCommand, because help, closing and added buttons do not
    // pass through that method.
    if (Locked) return;
    if (button == Pokyny) {
        if (HelpCalls.showHelp) HelpCalls.showHelp(helpContext_);
    } else if (button == Oprava) {
        HandleCommand(kCmEdit);
    } else if (button == Nova) {
        HandleCommand(kCmNew);
    } else if (button == Ruseni) {
        HandleCommand(kCmDelete);
    } else if (button == Nabidka) {
        OpenPopupMenu();
    } else if (button == Konec) {
        // Closes through the overridden done, so CanClose can still refuse.
        done(1);
    } else {
        MenuItemClick(button);
    }
}

void TListBoxDialog::OpenPopupMenu() {
    if (Locked || !PopupMenu) return;
    // Runs with the current row before the menu appears, as it does for a right click.
    UserHook(CurrentIndex());
    const QPoint at = mapToGlobal(QPoint(width() - PopupOffset, 0));
    PopupMenuAt(at.x(), at.y(), PopupMenu);
}

// Returns true when the key is used up. Only then does eventFilter keep it from the list.
bool TListBoxDialog::ListKey(QKeyEvent* event) {
    const int key = event->key();
    if (PlainKey(event)) {
        // Insert makes the present search text the prefix and Delete drops the prefix, even when
        // KeyCommands is off and neither runs a command.
        if (key == Qt::Key_Insert) SearchPrefixLen = static_cast<std::int32_t>(SearchBuffer.size());
        if (key == Qt::Key_Delete) SearchPrefixLen = 0;
        if (KeyCommands) {
            switch (key) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // The key counts as used even when the button is disabled; it must not go on
                    // to the list or the dialog's default button.
                    if (Oprava->isEnabled()) HandleCommand(kCmEdit);
                    return true;
                case Qt::Key_Insert:
                    if (Nova->isEnabled()) HandleCommand(kCmNew);
                    return true;
                case Qt::Key_Delete:
                    if (Ruseni->isEnabled()) HandleCommand(kCmDelete);
                    return true;
                case Qt::Key_F10:
                    if (Nabidka->isEnabled()) OpenPopupMenu();
                    return true;
                default:
                    break;
            }
        }
    }
    // Compared for equality, so the same keys with Shift held as well are left to the list.
    if (event->modifiers() == Qt::ControlModifier &&
        (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        if (itemCount_ > 0) SelectItem(key == Qt::Key_PageUp ? 0 : itemCount_ - 1);
        return true;
    }
    return false;
}

bool TListBoxDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A locked window swallows each key press its children receive, Escape included.
        if (Locked) return true;
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Used up even when no help handler is set, so F1 does not reach the child.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            if (HelpCalls.showHelp) HelpCalls.showHelp(helpContext_);
            return true;
        }
        if (key->key() == GeometryKey &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ==
                (Qt::ControlModifier | Qt::AltModifier)) {
            ShowGeometry();
            return true;
        }
        // Command keys work only with the focus in the list, while the search below also takes
        // characters typed on a button.
        if (watched == ListBox && ListKey(key)) return true;
        const QString text = key->text();
        const bool command = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0;
        // Character 127, which Delete may produce, passes this test too and reaches SearchKeyPress
        // when ListKey has not used it up.
        if (!command && text.size() == 1 &&
            (text[0] >= QLatin1Char(' ') || text[0] == QLatin1Char('\b'))) {
            // An asterisk is not searched for: it fixes the text typed so far as the prefix.
            if (text[0] == QLatin1Char('*')) {
                SearchPrefixLen = static_cast<std::int32_t>(SearchBuffer.size());
                return true;
            }
            // On a button the space bar must keep pressing that button, so it belongs to the
            // search only in the list.
            if (text[0] != QLatin1Char(' ') || watched == ListBox) {
                const std::string screen = QStringToScreen(text);
                if (!screen.empty()) SearchKeyPress(screen[0]);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Handles keys sent to the window itself or passed up by a child that did not want them.
void TListBoxDialog::keyPressEvent(QKeyEvent* event) {
    if (Locked) return;
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TListBoxDialog::paintEvent(QPaintEvent* event) {
    PostPendingCommand();
    // Button states are recomputed at each paint, so a call to update() is enough to refresh them.
    // The pass around both updates reports only net changes; otherwise each paint would make the
    // buttons ask for another.
    if (collection_ && !BusyExecuting) {
        const CommandPass pass(*this);
        UpdateItemCommands();
        UpdateCommands();
    }
    QDialog::paintEvent(event);
}

bool TListBoxDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The row saved on leaving the window is selected again; command 0 then lets OnCommand
        // react and refreshes the row count.
        SelectItem(SavedIndex);
        ShowPosition();
        HandleCommand(0);
    } else if (event->type() == QEvent::WindowDeactivate) {
        SavedIndex = CurrentIndex();
    } else if (event->type() == QEvent::Resize) {
        LayOutStatusBar();
        LayOutScrollBar();
        if (built_) {
            FitListHeight();
            ArrangeButtons();
        }
    }
    return QDialog::event(event);
}

// A right click selects the row under the mouse (unless several rows are
// selected in an extended-selection list) and opens the popup menu there.
void TListBoxDialog::contextMenuEvent(QContextMenuEvent* event) {
    if (Locked) return;
    // The position is relative to the window and must be translated to the viewport before the
    // view can find a row. A click elsewhere finds none and keeps the selection, though the menu
    // still opens.
    const QModelIndex row = ListBox->indexAt(ListBox->viewport()->mapFrom(this, event->pos()));
    const bool several = ListBox->selectionMode() == QAbstractItemView::ExtendedSelection &&
                         ListBox->selectionModel()->selectedRows().size() > 1;
    if (row.isValid() && !several) SelectItem(row.row());
    if (PopupMenu) {
        UserHook(CurrentIndex());
        PopupMenuAt(event->globalPos().x(), event->globalPos().y(), PopupMenu);
    }
}

void TListBoxDialog::SetPopupMenu(QMenu* menu) {
    PopupMenu = menu;
    Nabidka->setEnabled(menu != nullptr);
    // Recursive so that items in submenus are connected too; it captures itself by reference and
    // is used only during this call. Items added to the menu later are not connected.
    std::function<void(QMenu*)> wire = [this, &wire](QMenu* m) {
        for (QAction* action : m->actions()) {
            if (QMenu* sub = action->menu()) {
                wire(sub);
            } else if (!action->isSeparator()) {
                connect(action, &QAction::triggered, this,
                        [this, action] { MenuItemClick(action); });
                // The item's key works while the menu is closed.
                if (!action->shortcut().isEmpty()) addAction(action);
            }
        }
    };
    if (menu) wire(menu);
    UpdateCommands();
}

void TListBoxDialog::done(int result) {
    // Konec, Escape and the caption's close button all end here, so this is the one place that can
    // refuse. BeforeClose runs only once closing is certain, while the window is still open.
    if (Locked || !CanClose()) return;
    BeforeClose(result);
    QDialog::done(result);
}

void TListBoxDialog::reject() {
    done(kModalCancel);
}

// --- layout and scale

int TListBoxDialog::RowHeight() const {
    // At least 1, because FitListHeight divides by it.
    return std::max(ListBox->property("rowHeight").toInt(), 1);
}

void TListBoxDialog::FitListToHeading() {
    // The list becomes 2 pixels wider than the heading and the window changes by the same amount.
    // A heading of 300 over a list of 235 gives 67: the list grows to 302 and a window of 372 to
    // 439.
    const int change = Nadpis->width() + 2 - ListBox->width();
    ListBox->resize(ListBox->width() + change, ListBox->height());
    setFixedSize(width() + change, height());
}

void TListBoxDialog::FitClientWidth() {
    SetAutoScroll(0);  // measured with the controls in their unscrolled places
    const int margin = ListBox->x();
    // QRect's right edge is the last pixel inside, hence the 1. In layout 1 a list at 16 and 235
    // wide ends at 251, the buttons move to 267, end at 342 with a width of 75, and the window
    // becomes 358 wide.
    int right = ListBox->geometry().right() + 1;
    for (QPushButton* button : {Oprava, Nova, Ruseni, Nabidka, Pokyny, Konec}) {
        if (Layout == 1) button->move(right + margin, button->y());
    }
    if (Layout == 1) {
        right = Konec->geometry().right() + 1;
    } else {
        for (QPushButton* button : {Oprava, Nova, Ruseni, Nabidka, Pokyny, Konec}) {
            if (button->isVisibleTo(this)) right = std::max(right, button->geometry().right() + 1);
        }
    }
    setFixedSize(right + margin, height());
    LayOutStatusBar();
}

void TListBoxDialog::FitWidth() {
    FitListToHeading();
    FitClientWidth();
}

// Makes the list a whole number of rows high, so that no row is cut. With 427 for the window, 19
// for the status bar and a margin of 6 it is (408 - 17 - 6) / 16 = 24 rows. In the other layouts
// it ends above Konec, so the buttons must be placed first.
void TListBoxDialog::FitListHeight() {
    const int bottom = Layout == 1 ? height() - StatusHeight() - ScrollBarRoom() : Konec->y();
    const int rows = std::max((bottom - ListBox->y() - ButtonMargin) / RowHeight(), 1);
    ListBox->resize(ListBox->width(), rows * RowHeight() + 2 * ListBox->frameWidth());
}

void TListBoxDialog::ArrangeButtons() {
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->isVisibleTo(this)) buttons.push_back(button);
    }
    if (Layout == 1) {
        // Moves the column as a block until Konec ends level with the list: from 380 to 403 it
        // moves down by 23. Once aligned the distance is 0, so a repeated call does not shift it.
        const int d = (ListBox->y() + ListBox->height()) - (Konec->y() + Konec->height());
        for (QPushButton* button : buttons) button->move(button->x(), button->y() + d);
        // A button the window added without a place of its own (over the
        // heading or the list, or on one of the standard buttons) stands in
        // the column above the standard ones, in the order the window added
        // them, as wide as its caption needs; the window widens for it.
        const std::vector<QPushButton*> standard = {Oprava, Nova, Ruseni, Nabidka, Pokyny, Konec};
        std::vector<QPushButton*> unplaced;
        for (QPushButton* button : buttons) {
            const bool own = std::find(standard.begin(), standard.end(), button) != standard.end();
            bool covers = button->geometry().intersects(ListBox->geometry()) ||
                          button->geometry().intersects(Nadpis->geometry());
            for (QPushButton* other : standard) {
                if (!own && other->isVisibleTo(this) &&
                    button->geometry().intersects(other->geometry()))
                    covers = true;
            }
            if (covers) unplaced.push_back(button);
        }
        const int step = Nova->y() - Oprava->y();
        // Leaves room above Oprava for one step per unplaced button: two buttons, a step of 32 and
        // Oprava at 218 give tops of 154 and 186.
        int top = Oprava->y() - static_cast<int>(unplaced.size()) * step;
        int right = width() - ListBox->x();
        for (QPushButton* button : unplaced) {
            button->setGeometry(Oprava->x(), top, std::max(Oprava->width(), button->width()),
                                Oprava->height());
            right = std::max(right, button->geometry().right() + 1);
            top += step;
        }
        if (right + ListBox->x() > width()) setFixedSize(right + ListBox->x(), height());
        return;
    }
    // One row above the status bar, in the order of the buttons' left edges.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
    const int margin = ListBox->x();
    const int statusTop = height() - StatusHeight() - ScrollBarRoom();
    int left = margin;
    for (QPushButton* button : buttons) {
        // Placed upward from the status bar, so the row stays at the bottom whatever the window's
        // height; gaps equal the list's left margin.
        button->move(left, statusTop - ButtonMargin - button->height());
        left += button->width() + margin;
    }
}

void TListBoxDialog::AfterScale() {
    FitWidth();
    PlaceWindow();
}

void TListBoxDialog::FitHeight() {
    const QWidget* main = MainWindowWidget;
    if (main) {
        int frameHeight = main->height();
        if (const TListBoxDialog* active = ActiveListWindow(this)) {
            // Ends level with the active list window: with its bottom edge at 700 and this top at
            // 140 the frame is 561 high. The window must therefore have been moved first, as
            // PlaceWindow does.
            frameHeight = active->frameGeometry().bottom() + 1 - frameGeometry().top();
        }
        const int minimum = ListBox->y() + 2 * RowHeight() + Konec->height() + StatusHeight();
        // setFixedSize takes the size without the frame, so the frame's share is subtracted; the
        // minimum leaves room for two rows, a button and the status bar.
        setFixedSize(width(), std::max(frameHeight - FrameExtraHeight(this), minimum));
    }
    // Recomputed here because scaling changes the button's height: 25 gives 6, 40 gives 10.
    ButtonMargin = Konec->height() / 4;
    // The order depends on the layout: in layout 1 the buttons align with the list's bottom,
    // otherwise the list ends where the buttons begin.
    if (Layout == 1) {
        FitListHeight();
        ArrangeButtons();
    } else {
        ArrangeButtons();
        FitListHeight();
    }
}

void TListBoxDialog::CascadePosition() {
    const QWidget* main = MainWindowWidget;
    if (!main) return;
    const int step = CaptionStep(this);
    const QRect mainFrame = main->frameGeometry();
    int top = mainFrame.top() + step;
    // A centred window ignores the horizontal cascade, so several of them differ only in height on
    // the screen.
    int left = CenterX ? main->geometry().left() + (main->width() - frameGeometry().width()) / 2
                       : mainFrame.left() + 16;
    if (const TListBoxDialog* active = ActiveListWindow(this)) {
        top = active->frameGeometry().top() + step;
        if (!CenterX) left = active->frameGeometry().left() + 16;
    }
    move(left, top);
}

void TListBoxDialog::PlaceWindow() {
    const QWidget* main = MainWindowWidget;
    if (!main) return;
    // Moved first, since FitHeight measures from the top edge; the screen check comes last, when
    // the size is known.
    CascadePosition();
    FitHeight();
    FitClientWidth();
    if (frameGeometry().left() < 0) {
        // Wider than the main window: as wide as it, with scroll bars.
        const int contentWidth = width();
        move(0, frameGeometry().top());
        setFixedSize(main->width(), height() + 2);
        SetAutoScroll(contentWidth);
    }
    FitIntoScreen();
}

// The window's frame stays inside the screen's available area: a bottom below
// it is raised (the list loses rows, never the buttons), a right edge beyond
// it moves the window left.
void TListBoxDialog::FitIntoScreen() {
    const QRect area = AvailableArea(this);
    if (!area.isValid()) return;
    const QPoint topLeft = isVisible() ? frameGeometry().topLeft() : pos();
    // The 1 matches QRect's inclusive bottom. A top of 100, a height of 900 and a frame of 30 end
    // at 1029; with the area ending at 999 the height shrinks by 30 to 870.
    const int frameBottom = topLeft.y() + height() + FrameExtraHeight(this) - 1;
    if (frameBottom > area.bottom()) {
        const int minimum = ListBox->y() + 2 * RowHeight() + Konec->height() + StatusHeight();
        setFixedSize(width(), std::max(height() - (frameBottom - area.bottom()), minimum));
        FitListHeight();
        ArrangeButtons();
    }
    const int frameWidth = width() + FrameExtraWidth(this);
    if (frameWidth > area.width()) {
        // With a scroll bar shown, the window is already narrower than its content, and the bar's
        // maximum is the hidden part: 800 visible and a maximum of 300 make 1100.
        const int contentWidth = width() + (ScrollBarRoom() > 0 ? hScroll_->maximum() : 0);
        move(area.left(), y());
        setFixedSize(area.width() - FrameExtraWidth(this), height());
        SetAutoScroll(contentWidth);
        return;
    }
    const int frameRight = (isVisible() ? frameGeometry().left() : x()) + frameWidth - 1;
    // Moves left by the overhang, but not past the area's left edge: a right edge at 2000 with a
    // limit of 1919 moves it by 81.
    if (frameRight > area.right())
        move(std::max(area.left(), x() - (frameRight - area.right())), y());
}

// Decides which children ScrollContentTo moves and FixAnchors touches; a control of another kind
// stays in place when the content scrolls.
bool TListBoxDialog::IsLayoutControl(const QWidget* component) const {
    return qobject_cast<const QAbstractButton*>(component) != nullptr ||
           qobject_cast<const QAbstractItemView*>(component) != nullptr ||
           qobject_cast<const QLabel*>(component) != nullptr;
}

void TListBoxDialog::FixAnchors() {
    // Setting a dynamic property to an invalid QVariant removes it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (IsLayoutControl(child)) child->setProperty("kavlenAnchor", QVariant());
}

int TListBoxDialog::StatusHeight() const {
    // At a scale of 160 this gives 30, or more when the panel's font needs it.
    return std::max(kStatusHeight * Scale / 100, StatusPanel0->minimumSizeHint().height());
}

int TListBoxDialog::ScrollBarRoom() const {
    // Asks whether the bar would show with the window, so its room is counted even before the
    // window is visible.
    return hScroll_ && hScroll_->isVisibleTo(this) ? hScroll_->height() : 0;
}

// Takes the width of the whole content; a value no larger than the window, such as 0, scrolls back
// and hides the bar.
void TListBoxDialog::SetAutoScroll(int contentWidth) {
    const int hidden = contentWidth - width();
    if (hidden <= 0) {
        if (!hScroll_) return;
        // The controls go back to their places before the bar is hidden, or they would stay
        // shifted with no way to scroll back.
        ScrollContentTo(0);
        if (hScroll_->isVisibleTo(this)) {
            hScroll_->hide();
            FitListHeight();
            ArrangeButtons();
        }
        return;
    }
    if (!hScroll_) {
        hScroll_ = new QScrollBar(Qt::Horizontal, this);
        hScroll_->setObjectName(QStringLiteral("HorzScrollBar"));
        hScroll_->setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
        connect(hScroll_, &QScrollBar::valueChanged, this, &TListBoxDialog::ScrollContentTo);
    }
    // A content of 1100 in a window of 800 can scroll by 0 to 300.
    hScroll_->setRange(0, hidden);
    hScroll_->setPageStep(width());
    hScroll_->setSingleStep(16);
    const bool wasShown = hScroll_->isVisibleTo(this);
    hScroll_->show();
    LayOutScrollBar();
    if (!wasShown) {
        // Whole rows above the bar, the buttons with them.
        FitListHeight();
        ArrangeButtons();
    }
}

void TListBoxDialog::LayOutScrollBar() {
    if (!hScroll_) return;
    hScroll_->setGeometry(0, height() - StatusHeight() - hScroll_->height(), width(),
                          hScroll_->height());
    hScroll_->raise();
}

void TListBoxDialog::ScrollContentTo(int value) {
    // Works on the difference from the last position: going from 0 to 40 moves the controls 40 to
    // the left. The status panels and the bar itself stay.
    const int delta = scrolled_ - value;
    if (delta == 0) return;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != hScroll_ && IsLayoutControl(child) && child != StatusPanel0 &&
            child != StatusPanel1)
            child->move(child->x() + delta, child->y());
    // Stored before the bar is set, because setValue signals back into this method, which then
    // finds no difference and returns.
    scrolled_ = value;
    if (hScroll_ && hScroll_->value() != value) hScroll_->setValue(value);
}

void TListBoxDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The frame is known now: fit the window into the screen with it.
    if (MainWindowWidget) FitIntoScreen();
}

void TListBoxDialog::SetCenterX(bool center) {
    CenterX = center;
    PlaceWindow();
}

void TListBoxDialog::SetResizeForm(bool resize) {
    resizeForm_ = resize;
    // At 96 dots per inch the width is left as it is.
    if (resize && logicalDpiX() != 96) FitWidth();
}

std::string TListBoxDialog::GeometryText() const {
    std::string text;
    AddFormGeometry(text, this);
    AddControlGeometry(text, "ListBox", ListBox->geometry());
    AddControlGeometry(text, "Nadpis", Nadpis->geometry());
    AddGeometryLine(text, "Nadpis.Font.Size", FontPoints(Nadpis->font()));
    AddGeometryLine(text, "ListBox.Font.Size", FontPoints(ListBox->font()));
    // Written as a negative number: a 12-pixel font appears as -12.
    AddGeometryLine(text, "ListBox.Font.Height", -std::abs(ListBox->font().pixelSize()));
    AddGeometryLine(text, "ListBox.ItemHeight", RowHeight());
    return text;
}

void TListBoxDialog::ShowGeometry() {
    ShowFormParams(GeometryText());
}

void TListBoxDialog::SetScale(int percent) {
    // Controls that a derived window adds must exist before the scaling, or they would keep their
    // size.
    FinishCreation();
    Scale = static_cast<std::int16_t>(percent);
    if (percent == 100) return;
    // The width that counts is the one the scaled heading gives (FitWidth).
    auto apply = [this](int step) {
        unscaled_.Apply(this, step / 100.0);
        // The row height follows the scaled font: 19 pixels give rows of 21.
        ListBox->setProperty("rowHeight", std::abs(ListBox->font().pixelSize()) + 2);
        Nadpis->adjustSize();  // the heading as wide as its text in the scaled font
        FitWidth();
    };
    apply(percent);
    const QWidget* main = MainWindowWidget;
    // Steps down until the window is no wider than the main window: from 180 to 172, 160, 124 and
    // at last 100. The loop ends at 100 in any case, since next stays 100 when no step is smaller.
    while (main && width() > main->width() && Scale != 100) {
        unscaled_.Apply(this, 1.0);
        FitHeight();
        int next = 100;
        for (int step : kScaleSteps) {
            if (step < Scale) next = step;
        }
        Scale = static_cast<std::int16_t>(next);
        apply(next);
    }
    if (collection_ && collection_->Count() > 0) SelectItem(collection_->FoundIndex);
    FitListHeight();
    ArrangeButtons();
    AfterScale();
    // The view does not notice a change of the rowHeight property, so it is told to measure its
    // rows again.
    ListBox->doItemsLayout();
}

TListBoxDialog2::TListBoxDialog2(QWidget* owner) : TListBoxDialog(owner) {
    setObjectName(QStringLiteral("ListBoxDialog2"));
    // Inside the base constructor a virtual call reaches only the base version, so this class
    // chooses its layout here and has the window laid out again for it.
    ChooseLayout();
    ApplyLayout();
}

namespace {

void BindListWindow(TListBoxDialog* window, std::string_view storedCaption,
                    TAccessCollection* collection, std::string_view storedHeading) {
    window->setWindowTitle(Stored(storedCaption));
    window->SetCollection(collection);
    // SetHeading expects text in the screen code page, so the stored heading is converted first,
    // while Stored turns the caption directly into Unicode.
    window->SetHeading(FileToScreen(storedHeading));
}

}  // namespace

// The window belongs to its Qt parent; with a null owner the caller has to delete it. The
// collection is deleted with the window only when OwnsCollection is set.
TListBoxDialog* CreateListBoxDialog(QWidget* owner, std::string_view storedCaption,
                                    TAccessCollection* collection, std::string_view storedHeading) {
    auto* window = new TListBoxDialog(owner);
    if (collection && !collection->Name.empty())
        window->setObjectName(QString::fromLatin1(collection->Name));
    BindListWindow(window, storedCaption, collection, storedHeading);
    return window;
}

TListBoxDialog2* CreateListBoxDialog2(QWidget* owner, std::string_view storedCaption,
                                      TAccessCollection* collection,
                                      std::string_view storedHeading) {
    auto* window = new TListBoxDialog2(owner);
    BindListWindow(window, storedCaption, collection, storedHeading);
    return window;
}

QAction* AddCommandItem(QMenu* menu, std::string_view screenCaption, int tag,
                        const QKeySequence& key) {
    QAction* action = menu->addAction(ScreenToQString(screenCaption));
    action->setProperty("tag", tag);
    // Set the key before the menu goes to SetPopupMenu, which registers only items that already
    // have one with the window.
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
}

}  // namespace kavlen
