/*
 * Runs a modal list in which the user finds and picks one row of a TLookupColl. The collection
 * supplies the row count, texts, searching, filtering and key commands, while the window draws,
 * lays out and turns keys into calls on it. They share the collection's Current: the window
 * selects that row after a search or refill, and Pick writes the chosen row back. Key presses
 * reach eventFilter before the child widgets, go to KeyDown first, and then count as Escape, Enter
 * or typed text. RunLookupWin sets the field rectangle, scale and row colours before exec, because
 * the geometry depends on the first two.
 */
#include "ui/dialogs/lookup_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "base/files/program_values.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/item_index_tree.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/list_rows_model.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/status_panel.h"

namespace kavlen {

namespace {

constexpr int kKeyBarHeight = 19;
constexpr int kPositionPanelWidth = 80;

// The marker a line carries in its last character: 28 to 31 give 4 to 1.
int TakeMarker(std::string& line) {
    if (line.empty()) return 0;
    const auto last = static_cast<unsigned char>(line.back());
    // Any other last character is ordinary text, so the line stays whole and the marker is 0. A
    // last character of 30 is cut off and gives 32 - 30 = 2.
    if (last < 28 || last > 31) return 0;
    line.pop_back();
    return 32 - last;
}

// The Windows virtual-key code of a Qt key, for the collections' HotKey; 0
// for keys that have none here.
std::uint16_t VirtualKeyOf(int key) {
    // Qt numbers letters and digits by their ASCII codes, and Windows virtual keys do the same, so
    // the value passes unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<std::uint16_t>(key);
    }
    // F1 is 0x70 and the rest follow in order: F9 gives 0x70 + 8 = 0x78, the upper end of the
    // range KeyDown tests.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<std::uint16_t>(0x70 + (key - Qt::Key_F1));
    switch (key) {
        case Qt::Key_Backspace:
            return 0x08;
        case Qt::Key_Tab:
            return 0x09;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 0x0D;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_PageUp:
            return 0x21;
        case Qt::Key_PageDown:
            return 0x22;
        case Qt::Key_End:
            return 0x23;
        case Qt::Key_Home:
            return 0x24;
        case Qt::Key_Left:
            return 0x25;
        case Qt::Key_Up:
            return 0x26;
        case Qt::Key_Right:
            return 0x27;
        case Qt::Key_Down:
            return 0x28;
        case Qt::Key_Insert:
            return 0x2D;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            return 0;
    }
}

// KeyDown compares the result for equality with HotShift, so an additional Shift, Alt or Ctrl held
// down prevents a match. Other modifiers, such as the keypad flag, are dropped.
std::uint8_t ShiftsOf(Qt::KeyboardModifiers modifiers) {
    std::uint8_t shifts = 0;
    if (modifiers & Qt::ShiftModifier) shifts |= kShiftKey;
    if (modifiers & Qt::AltModifier) shifts |= kAltKey;
    if (modifiers & Qt::ControlModifier) shifts |= kCtrlKey;
    return shifts;
}

int PixelHeight(const QFont& font) {
    // A font set in points reports a pixelSize of -1; QFontInfo then gives the size of the font
    // really used.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The status panel "Index": red on white when the collection offers the item
// index, blank otherwise; a left click opens the index.
class IndexSwitchPanel : public QFrame {
public:
    IndexSwitchPanel(QWidget* parent, TLookupWin* window) : QFrame(parent), window_(window) {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        // The flag is read at each paint, so the update() in ShowSearchPanel is enough to show or
        // blank the word after the collection changes it.
        if (!window_->Collection().IndexPanel) return;
        QPainter painter(this);
        const QRect inside = contentsRect();
        painter.fillRect(inside, Qt::white);
        painter.setPen(Qt::red);
        painter.drawText(inside, Qt::AlignCenter, QStringLiteral("Index"));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && window_->Collection().IndexPanel)
            OpenIndexWindow(window_);
    }

private:
    TLookupWin* window_;
};

}  // namespace

// --- rows

LookupRowDelegate::LookupRowDelegate(TLookupWin* window)
    : QStyledItemDelegate(window), window_(window) {}

// Draws a row in layers: the background over the whole row, an optional icon, the marker's colour
// behind the text, then the text. The order matters because each fill would cover what was drawn
// before it.
void LookupRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    std::string line;
    window_->collection_.CachedText(index.row(), line, 255);
    // The marker comes off the raw line before conversion, so it is neither converted nor drawn as
    // a character.
    const int marker = TakeMarker(line);
    std::string text = FileToScreen(line);
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QPalette& palette = option.palette;
    QColor back = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    painter->save();
    painter->setFont(window_->ListBox->font());
    painter->fillRect(option.rect, back);
    const int blank = painter->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    int x = option.rect.left() + blank;
    // A first character below 32 is an icon code and not text. The cast matters where char is
    // signed: accented characters above 127 would be negative there and pass for icons.
    if (!text.empty() && static_cast<unsigned char>(text[0]) < 32) {
        DrawStatusIcon(static_cast<unsigned char>(text[0]), x, option.rect.top() + 2, selected,
                       *painter);
        text.erase(0, 1);
        x += blank;
    }
    QRect textRect = option.rect;
    textRect.setLeft(x);
    QColor fore = palette.color(QPalette::HighlightedText);
    if (!selected) {
        fore = window_->TextColor;
        // The marker only affects rows that are not selected; a selected row keeps the highlight
        // colours. The fill starts at the text, so the icon's column keeps the base colour.
        if (window_->RowColor) {
            back = window_->RowColor(marker, back);
            painter->fillRect(textRect, back);
        }
    }
    painter->setClipRect(textRect);
    painter->setPen(fore);
    painter->drawText(textRect.adjusted(0, window_->TextTopOffset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop, ScreenToQString(text));
    painter->restore();
}

QSize LookupRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                  const QModelIndex& /*index*/) const {
    // The view asks again only when it lays out its items, which is why SetScale calls
    // doItemsLayout after changing the row height.
    return {window_->ListBox->viewport()->width(), window_->RowHeight()};
}

// --- the window

TLookupWin::TLookupWin(QWidget* owner, TLookupColl& collection)
    : QDialog(owner), collection_(collection) {
    setObjectName(QStringLiteral("LookupWin"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPixelSize(11);
    setFont(face);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(11);

    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setFont(courier);
    Title->move(2, 0);

    ListBox = new QListView(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setFont(courier);
    ListBox->setGeometry(0, 14, 277, 200);
    // The view may take one row's height for all of them, so it need not measure a long list. This
    // holds because sizeHint does not depend on the index.
    ListBox->setUniformItemSizes(true);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new ListRowsModel(this);
    ListBox->setModel(model_);
    ListBox->setItemDelegate(new LookupRowDelegate(this));

    Klice = new QLabel(this);
    Klice->setObjectName(QStringLiteral("Klice"));
    Klice->setAutoFillBackground(true);
    QPalette tip = Klice->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    Klice->setPalette(tip);
    Klice->setFrameShape(QFrame::Panel);
    Klice->setFrameShadow(QFrame::Sunken);

    QFont statusFont(QStringLiteral("MS Sans Serif"));
    statusFont.setPixelSize(12);
    PositionPanel = new QLabel(this);
    PositionPanel->setObjectName(QStringLiteral("PositionPanel"));
    PositionPanel->setAlignment(Qt::AlignCenter);
    PositionPanel->setFrameShape(QFrame::Panel);
    PositionPanel->setFrameShadow(QFrame::Sunken);
    SearchPanel = new StatusPanel(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    IndexSwitch = new IndexSwitchPanel(this, this);
    IndexSwitch->setObjectName(QStringLiteral("IndexSwitch"));
    for (QWidget* panel :
         {static_cast<QWidget*>(PositionPanel), static_cast<QWidget*>(SearchPanel), IndexSwitch}) {
        panel->setFont(statusFont);
    }

    Filtr = new QPushButton(ScreenToQString("&Filtruj"_win), this);
    Filtr->setObjectName(QStringLiteral("Filtr"));
    Filtr->resize(43, 16);
    // Without this the dialog could make the button its default one. Together with the missing
    // focus policy it keeps the keyboard with the list.
    Filtr->setAutoDefault(false);
    Filtr->setFocusPolicy(Qt::NoFocus);
    Filtr->hide();
    connect(Filtr, &QPushButton::clicked, this, [this] { FilterClick(); });

    // Creation.
    RowColor = nullptr;
    TextColor = palette().color(QPalette::WindowText);
    TextTopOffset = 0;
    TypedText.clear();
    // A list without a heading of its own is still titled in Czech, never
    // with the program's name the window system puts in an empty title.
    const bool blank = StripChar('B', ' ', collection_.Caption).empty();
    setWindowTitle(ScreenToQString(FileToScreen(blank ? "Výběr"_kam.str() : collection_.Caption)));
    std::string keys;
    // Entry k belongs to key F(k + 2), so k = 0 is F2 and k = 3 is F5. Keys without a caption are
    // left out of the bar but still run their command.
    for (int k = 0; k < kLookupFunctionKeys - 1; ++k) {  // F2 to F8; F9 works but is not listed
        const std::string& caption = collection_.FKeyCaption[static_cast<std::size_t>(k)];
        if (!caption.empty())
            keys += "   F" + std::to_string(k + 2) + " - " + FileToScreen(caption);
    }
    Klice->setText(ScreenToQString(keys));
    // ComputeGeometry reserves room for the bar only when it is visible, so this must be settled
    // before Fill. The same goes for the list's position below, which it reads as the top of the
    // rows.
    Klice->setVisible(!keys.empty());
    if (collection_.ColumnHeading.empty()) {
        Title->hide();
        ListBox->move(0, 0);
    }
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the old one would be lost.
    connect(ListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowPosition(); });
    connect(ListBox, &QListView::doubleClicked, this, [this] { Pick(); });
    // The children must all exist by now, since one created later would handle its keys without
    // passing through eventFilter.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    Fill();
    UpdateFilterButton();
    ShowSearchPanel();
}

TLookupWin::~TLookupWin() = default;

std::int32_t TLookupWin::SelectedIndex() const {
    const QModelIndex current = ListBox->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An index outside the model is ignored and the selection stays, so callers can pass Current
// unchecked. The limit is the model's count, so SetCount has to come first when the collection has
// changed.
void TLookupWin::SelectIndex(std::int32_t index) {
    if (index < 0 || index >= model_->rowCount({})) return;
    ListBox->setCurrentIndex(model_->index(index));
    ListBox->scrollTo(model_->index(index));
    ShowPosition();
}

// Reloads everything after the collection's contents change. The cache goes first so that no old
// text is drawn, and the model is empty while the geometry changes. The last ShowPosition is
// needed because SelectIndex returns early when Current is out of range, as in an empty list.
void TLookupWin::Fill() {
    collection_.ClearCache();
    model_->SetCount(0);
    ComputeGeometry();
    model_->SetCount(collection_.Count());
    SelectIndex(collection_.Current);
    ShowPosition();
}

// The rectangle is in global coordinates, because it is compared with the screen's edges.
void TLookupWin::SetFieldRect(const QRect& field) {
    fieldRect_ = field;
    if (collection_.BesideField) ComputeGeometry();
}

void TLookupWin::ComputeGeometry() {
    // At least 2, so the division below never has a zero divisor.
    const int widthInM = std::max<std::int32_t>(collection_.LineWidth, 0) + 2;
    // The lines' width in the list's font, whole: a character's width
    // rounded down to whole pixels would cut the last columns short.
    const int linesWidth =
        ListBox->fontMetrics().horizontalAdvance(QString(widthInM, QLatin1Char('M')));
    // Rounded down, so it serves only for offsets and the gap. With 42 characters of 6.6 pixels
    // the lines take about 277 pixels and w is 6; 42 * 6 = 252 would lose the last columns.
    const int w = linesWidth / widthInM;
    Title->setText(ScreenToQString(FileToScreen(collection_.ColumnHeading)));
    Title->adjustSize();

    const QWidget* active = QApplication::activeWindow();
    // The window cannot be placed relative to itself, so the main window stands in when this one
    // is already active.
    if (active == this) active = nullptr;
    if (!active) active = MainWindowWidget;
    const QRect activeFrame = active ? active->frameGeometry() : QRect();
    const QRect screen =
        (active && active->screen() ? active->screen() : QGuiApplication::primaryScreen())
            ->availableGeometry();
    const int frameWidth = frameGeometry().width() - width();
    const int frameHeight = frameGeometry().height() - height();

    int left = activeFrame.left() + w * collection_.WinColumn;
    const int e = ListBox->frameWidth();
    // Room for the vertical scroll bar, so that a long list keeps its last column.
    const int scrollBar =
        ListBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox);
    int clientWidth = 2 * ListBox->x() + linesWidth + 2 * e + scrollBar;
    // Moved left until it fits on the screen, but not left of 0.
    if (left > 0 && left + clientWidth + frameWidth > screen.right() + 1) {
        // QRect::right() is the last pixel inside, hence the + 1. With a screen edge at 1200, left
        // at 900 and an outer width of 400, left becomes 800.
        left = std::max(0, screen.right() + 1 - clientWidth - frameWidth);
    }
    int top = activeFrame.top() + rowHeight_ * collection_.WinRow;
    if (collection_.BesideField && fieldRect_.isValid()) {
        // Right of the field is tried first, then left of it. If neither side has room, the column
        // computed above stays, but the top still lines up with the field.
        const int gap = w;
        const int outer = clientWidth + frameWidth;
        if (fieldRect_.right() + 1 + gap + outer <= screen.right() + 1)
            left = fieldRect_.right() + 1 + gap;
        else if (fieldRect_.left() - gap - outer >= screen.left())
            left = fieldRect_.left() - gap - outer;
        top = fieldRect_.top();
    }
    // The collection can change each bound. The top is adjusted first because the height is
    // measured from it down to the main window's lower edge.
    top = collection_.AdjustBounds(kLookupBoundTop, top);
    const QWidget* bottomOf = MainWindowWidget ? MainWindowWidget : active;
    const int bottom = bottomOf ? bottomOf->frameGeometry().bottom() + 1 : screen.bottom() + 1;
    int windowHeight = bottom - top;
    left = collection_.AdjustBounds(kLookupBoundLeft, left);
    clientWidth = collection_.AdjustBounds(kLookupBoundWidth, clientWidth);
    windowHeight = collection_.AdjustBounds(kLookupBoundHeight, windowHeight);

    const int listTop = ListBox->y();
    // isVisibleTo tells whether the bar would show once the window does; isVisible would be false
    // here before the first show.
    const int keyBar = Klice->isVisibleTo(this) ? kKeyBarHeight : 0;
    // Leaves room for one row even when the top lies so low that the computed height is tiny or
    // negative.
    const int smallest = listTop + rowHeight_ + 2 * e + keyBar + statusHeight_;
    int clientHeight = std::max(windowHeight - frameHeight, smallest);
    int listHeight = clientHeight - listTop - statusHeight_ - keyBar;
    // With rows of 16, a list frame of 1 and 5 lines, needed is 2 + 80 = 82. If 300 were
    // available, the window shrinks by 218. An empty list still keeps one row, 18 pixels.
    const int needed = 2 * e + rowHeight_ * collection_.Count();
    if (needed < listHeight) {
        // A short list leaves no empty space.
        clientHeight -= listHeight - std::max(needed, 2 * e + rowHeight_);
        listHeight = std::max(needed, 2 * e + rowHeight_);
    }
    // Done after the shrinking, since it needs the final height. It replaces the top chosen above,
    // including one set by the field or the collection.
    if (collection_.CenterVertically && MainWindowWidget) {
        const QRect main = MainWindowWidget->frameGeometry();
        top = main.top() + (main.height() - (clientHeight + frameHeight)) / 2;
    }
    move(left, top);
    // LayOutStatusBar reads the window's own width and height, so the size must be set before it
    // is called.
    setFixedSize(clientWidth, clientHeight);
    ListBox->setGeometry(ListBox->x(), listTop, clientWidth - 2 * ListBox->x(), listHeight);
    Klice->setGeometry(0, listTop + listHeight, clientWidth, kKeyBarHeight);
    LayOutStatusBar();
}

// The search panel takes what the two fixed panels leave: a width of 400 with an index panel of 70
// gives 400 - 80 - 70 = 250. In a very narrow window it falls to 0 and not below.
void TLookupWin::LayOutStatusBar() {
    const int top = height() - statusHeight_;
    const int indexWidth =
        QFontMetrics(IndexSwitch->font()).horizontalAdvance(QStringLiteral("MMIndexMM"));
    const int searchWidth = std::max(width() - kPositionPanelWidth - indexWidth, 0);
    PositionPanel->setGeometry(0, top, kPositionPanelWidth, statusHeight_);
    SearchPanel->setGeometry(kPositionPanelWidth, top, searchWidth, statusHeight_);
    IndexSwitch->setGeometry(kPositionPanelWidth + searchWidth, top, indexWidth, statusHeight_);
    // The button lies over the right end of the search panel, so it must be raised to stay
    // visible. With heights of 19 and 16 it sits min(4, 3) = 3 pixels down.
    Filtr->move(kPositionPanelWidth + searchWidth - Filtr->width(),
                top + std::max(0, std::min(4, statusHeight_ - Filtr->height())));
    Filtr->raise();
}

void TLookupWin::ShowPosition() {
    PositionPanel->setText(ScreenToQString(PositionText()));
}

std::string TLookupWin::PositionText() const {
    // Rows are counted from 1 for the user: row 4 of 20 reads "5:20". No selection is -1 and so
    // reads "0:20".
    return std::to_string(SelectedIndex() + 1) + ":" + std::to_string(collection_.Count());
}

std::string TLookupWin::SearchPanelText() const {
    if (!collection_.IncrementalSearch) return {};
    std::string text = FileToScreen(collection_.SearchPrompt + TypedText);
    if (!collection_.HotKeyHint.empty()) text += "\t\t" + FileToScreen(collection_.HotKeyHint);
    return text;
}

void TLookupWin::ShowSearchPanel() {
    SearchPanel->SetText(SearchPanelText());
    IndexSwitch->update();
}

void TLookupWin::UpdateFilterButton() {
    // The collection starts from the button's present state. Visibility is asked relative to the
    // window, because the constructor calls this before the window is shown.
    bool visible = Filtr->isVisibleTo(this);
    bool enabled = Filtr->isEnabled();
    collection_.FilterButtonState(visible, enabled);
    Filtr->setVisible(visible);
    Filtr->setEnabled(enabled);
}

// When nothing is found, the selection and TypedText stay as they were and the caller gets false.
// After a hit the found row is in Current, and TypedText takes the searched text, cut to 255
// characters.
bool TLookupWin::Search(std::string_view text) {
    if (!collection_.SearchTyped(text)) return false;
    SelectIndex(collection_.Current);
    TypedText = std::string(text.substr(0, 255));
    ShowSearchPanel();
    return true;
}

void TLookupWin::TypedCharacter(char screenCharacter) {
    // Character 8 is Backspace. Once 255 characters are typed, further ones are dropped, though
    // the search still runs again.
    if (screenCharacter == 8) {
        if (!TypedText.empty()) TypedText.pop_back();
    } else if (TypedText.size() < 255) {
        TypedText.push_back(collection_.ConvertTypedChar(screenCharacter));
    }
    // The copy keeps the view passed to Search valid while Search assigns TypedText. Putting it
    // back afterwards keeps the typed text even when nothing was found.
    const std::string typed = TypedText;
    Search(typed);
    TypedText = typed;
    ShowSearchPanel();
}

// Enter or a double click: the selected line is the pick. An empty list has
// no line to pick, so Enter there is a cancel.
void TLookupWin::Pick() {
    // Checked against the collection's count, so Current is written only with a valid row. A
    // cancel does not write it here.
    const std::int32_t selected = SelectedIndex();
    if (selected < 0 || selected >= collection_.Count()) {
        done(kModalCancel);
        return;
    }
    collection_.Current = selected;
    done(kModalOk);
}

// The filter uses TypedText, so the text is cleared only at the end. Fill selects the collection's
// Current; SelectIndex(0) then moves to the first row. The button stays disabled until
// UpdateFilterButton asks the collection again.
void TLookupWin::FilterClick() {
    collection_.ApplyFilter(TypedText);
    Fill();
    ListBox->setFocus();
    SelectIndex(0);
    Filtr->setEnabled(false);
    TypedText.clear();
    ShowSearchPanel();
}

// Returns true when the key is used up and must not reach the list or the typed search.
bool TLookupWin::KeyDown(QKeyEvent* event) {
    const int key = event->key();
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == GeometryKey && mods == (Qt::ControlModifier | Qt::AltModifier)) {
        ShowGeometry();
        return true;
    }
    const std::uint16_t virtualKey = VirtualKeyOf(key);
    bool used = false;
    // A HotKey of 0 means there is none. The test is needed because VirtualKeyOf also gives 0 for
    // keys it does not know, and those would otherwise match.
    if (collection_.HotKey != 0 && virtualKey == collection_.HotKey &&
        ShiftsOf(mods) == collection_.HotShift) {
        std::string keyText;
        const std::int32_t selected = SelectedIndex();
        // The selected row's key is read before HotKeyPressed, which may change the rows. Locate
        // then looks for that key so the selection can follow the same item to its new place.
        if (selected >= 0 && selected < collection_.Count())
            collection_.GetKeyText(selected, keyText);
        if (collection_.HotKeyPressed()) {
            collection_.Locate(ScreenToInput(keyText));
            collection_.ClearCache();
            model_->SetCount(collection_.Count());
            // The count may be unchanged while the texts differ, so setting it does not guarantee
            // fresh rows.
            model_->Repaint();
            SelectIndex(collection_.Current);
            TypedText.clear();
            update();
            ShowSearchPanel();
            UpdateFilterButton();
        }
        // The key counts as used even if the collection refused it. There is no return here, so a
        // hot key among F2 to F9 also runs its command below.
        used = true;
    }
    if (virtualKey >= 0x71 && virtualKey <= 0x78) {  // F2 to F9
        // Cleared first, so that only a request made by this command closes the window.
        collection_.CloseRequested = false;
        // F2 is 0x71 and takes entry 0, F5 is 0x74 and takes entry 3. Modifiers are not looked at,
        // so Shift+F5 runs the same command.
        std::uint16_t command =
            collection_.FKeyCommand[static_cast<std::size_t>(virtualKey - 0x71)];
        if (command != 0) {
            collection_.KeyCommand(command, SelectedIndex());
            if (collection_.CloseRequested) {
                done(kModalCancel);
                return true;
            }
            // Only this command reloads the rows. The row number passes through AfterKeyCommand
            // before it is selected again, after the new count is set.
            if (command == 17) {
                std::int32_t index = SelectedIndex();
                collection_.AfterKeyCommand(index);
                collection_.ClearCache();
                model_->SetCount(collection_.Count());
                model_->Repaint();
                SelectIndex(index);
            }
        }
        // F2 to F9 end here even without a command, so they never reach the list.
        return true;
    }
    if (used) return true;
    if (key == Qt::Key_F1 && mods == Qt::NoModifier) {
        if (HelpCalls.showHelp) HelpCalls.showHelp(collection_.LookupHelpContext);
        return true;
    }
    return false;
}

bool TLookupWin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyDown(key)) return true;
        // Shift is allowed because capitals need it. Ctrl and Alt combinations are not typed text
        // and go on to the default handling.
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (key->key() == Qt::Key_Escape) {
            done(kModalCancel);
            return true;
        }
        if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Pick();
            return true;
        }
        const QString text = key->text();
        // Arrow and paging keys carry no text, so they pass on and move the selection in the list.
        if (plain && text.size() == 1 &&
            (text[0] >= QLatin1Char(' ') || text[0] == QLatin1Char('\b'))) {
            const std::string screen = QStringToScreen(text);
            // A character that converts to nothing is swallowed without a search.
            if (!screen.empty()) TypedCharacter(screen[0]);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TLookupWin::event(QEvent* event) {
    if (event->type() == QEvent::Resize) LayOutStatusBar();
    return QDialog::event(event);
}

void TLookupWin::SetScale(int percent) {
    // At 100 percent the layout from the constructor or SetFieldRect stands, so nothing is
    // recomputed.
    if (percent == 100 || percent <= 0) return;
    unscaled_.Apply(this, percent / 100.0);
    // Adding 0.5 rounds to the nearest pixel: 150 percent gives 28.5 + 0.5 = 29.
    statusHeight_ = static_cast<int>(19 * percent / 100.0 + 0.5);
    // Must follow Apply, because it measures the list's font after scaling; a 16 pixel font gives
    // rows of 21. ComputeGeometry needs both new heights.
    rowHeight_ = std::abs(PixelHeight(ListBox->font())) + 5;
    TextTopOffset = 2;
    ComputeGeometry();
    // If Current is out of range the second call does nothing and the first row stays selected.
    SelectIndex(0);
    SelectIndex(collection_.Current);
    ListBox->doItemsLayout();
}

// Reads the live widgets, so the figures are those after scaling and any shrinking to a short
// list.
std::string TLookupWin::GeometryText() const {
    std::string text;
    AddFormGeometry(text, this);
    AddGeometryLine(text, "Form.CWidth", width());
    AddGeometryLine(text, "Form.CHeight", height());
    AddControlGeometry(text, "Title", Title->geometry());
    AddControlGeometry(text, "ListBox", ListBox->geometry());
    AddControlGeometry(text, "Klice", Klice->geometry());
    // The status bar spans the window under its panels.
    AddControlGeometry(text, "StatBar",
                       QRect(0, PositionPanel->y(), width(), PositionPanel->height()));
    AddGeometryLine(text, "Title.Font.Size", FontPoints(Title->font()));
    AddGeometryLine(text, "ListBox.Font.Size", FontPoints(ListBox->font()));
    AddGeometryLine(text, "ListBox.ItemHeight", rowHeight_);
    return text;
}

void TLookupWin::ShowGeometry() {
    ShowFormParams(GeometryText());
}

// True only when a line was picked and Current is a valid row. After a cancel Current may still
// have been moved by a search, so callers should go by the result.
bool RunLookupWin(TLookupColl& collection, TInpStr& field) {
    // Owned by the field's own window, so that the window system keeps that
    // window (not the main window) under the list and gives it back the focus.
    QWidget* owner = field.window();
    TLookupWin window(owner, collection);
    // Set before the scaling, so that each geometry computed from here on knows the field.
    window.SetFieldRect(QRect(field.mapToGlobal(QPoint(0, 0)), field.size()));
    window.SetScale(ScaleBy);
    if (field.OnLookupGetColorBrush) window.RowColor = field.OnLookupGetColorBrush;
    return window.exec() == kModalOk && collection.Current >= 0 &&
           collection.Current < collection.Count();
}

// Showing and hiding a dialog both pass through here, exec and done included, so each BeforeShow
// comes ahead of the window's appearance and each AfterHide after it has gone.
void TLookupWin::setVisible(bool visible) {
    if (visible) opener_.BeforeShow(*this);
    QDialog::setVisible(visible);
    if (!visible) opener_.AfterHide(*this);
}

}  // namespace kavlen
