#pragma once
// TListBoxDialog: the list window of every agenda. It shows the lines of one
// bound TAccessCollection, drawn row by row from the collection's line cache
// through a model (the window holds no copy of the records or lines), and
// runs the commands 200 (edit), 201 (new) and 202 (delete) against it with
// RunListCommand. Every other command goes to OnCommand or to an override of
// HandleCommand.
//
//     auto* list = CreateListBoxDialog(owner, "Objednávky"_kam, orders, heading);
//     list->DialogFactory = [](TAccessCollection&) { return WrapDialog(new OrderDialog(...)); };
//     ExecuteDialog(list);
//
// Keys: Enter, Insert, Delete and F10 run 200, 201, 202 and the popup menu
// when their buttons are enabled; Esc closes; Ctrl+Alt+GeometryKey shows the
// window's geometry; typed characters search
// incrementally ("*" fixes the text typed so far as a prefix, Delete clears
// the prefix, character 127 trims back to it) and, when the collection finds
// nothing, press the button whose hot key they are.

#include <QDialog>
#include <QKeySequence>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/access_collection.h"
#include "ui/screen/opening_window.h"
#include "ui/screen/widget_scale.h"

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QScrollBar;

namespace kavlen {

class TDialogSet;
class TListBoxDialog;
class ListRowsModel;

// An edit dialog of the window layer as the collections run it.
AccessDialogPtr WrapDialog(TDialogSet* dialog);

// The key that, with Ctrl and Alt, shows a list window's geometry (Qt key
// code; the space bar unless changed).
extern int GeometryKey;
// One line of a window's geometry text: the label padded to 20 characters
// and the value, ';' before it unless it is the first.
void AddGeometryLine(std::string& text, std::string_view label, int value);
// The lines "Form.Top", "Form.Left", "Form.Width" and "Form.Height" of a window.
void AddFormGeometry(std::string& text, const QWidget* window);
// The lines "<name>.Top", ".Left", ".Width" and ".Height" of a control.
void AddControlGeometry(std::string& text, std::string_view name, const QRect& geometry);
// A font's size in points (the window fonts are set in pixels at 96 dpi).
int FontPoints(const QFont& font);

// Draws a row of the list from the window's GetItemText.
class ListRowDelegate : public QStyledItemDelegate {
public:
    explicit ListRowDelegate(TListBoxDialog* window);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TListBoxDialog* window_;
};

class TListBoxDialog : public QDialog {
    Q_OBJECT
public:
    using CommandCallback = std::function<bool(int command, TListBoxDialog& window)>;
    using CanCloseCallback = std::function<bool(TListBoxDialog& window)>;

    explicit TListBoxDialog(QWidget* owner);
    ~TListBoxDialog() override;

    // --- controls, in tab order
    QListView* ListBox = nullptr;
    QPushButton* Oprava = nullptr;
    QPushButton* Nova = nullptr;
    QPushButton* Ruseni = nullptr;
    QPushButton* Nabidka = nullptr;
    QPushButton* Pokyny = nullptr;
    QPushButton* Konec = nullptr;
    QLabel* Nadpis = nullptr;
    QLabel* StatusPanel0 = nullptr;  // position "n:count"
    QLabel* StatusPanel1 = nullptr;  // search key, status information
    QMenu* PopupMenu = nullptr;      // none in the base window

    // --- binding
    // Binds the collection; the one bound before is destroyed when the window
    // owns it. Null unbinds.
    void SetCollection(TAccessCollection* collection);
    void KeepCollection() { OwnsCollection = false; }
    TAccessCollection* GetCollection() const { return collection_; }

    // --- selection and drawing
    void SetItemCount(std::int32_t n);
    std::int32_t ItemCount() const { return itemCount_; }
    std::int32_t CurrentIndex() const;
    // The collection's item at the selected line; null when none is selected.
    TCollection::Item CurrentItem() const;
    void SelectItem(std::int32_t n);
    bool IsSelected(std::int32_t n) const;
    void UnmarkAll();
    void Redraw();
    void RedrawItem(std::int32_t /*n*/) { Redraw(); }
    void RedrawCurrent() { Redraw(); }
    void FocusList();
    // What the list shows in a row: the text (screen code page) and colours
    // of the collection's line. While a command has the selected line out of
    // the collection (its edit dialog or the delete question is open), that
    // line keeps its row as it was and the rows below stay where they are.
    void RowLook(std::int32_t row, std::string& text, QColor& fore, QColor& back);

    // --- commands
    virtual bool HandleCommand(int command);
    void ExecuteCommand(int command);
    void PostCommand(int command);
    void PostPendingCommand();
    void SetDisabledCommands(const CommandSet& commands);
    void EnableCommands(const CommandSet& commands) { SetCmdState(commands, true); }
    void DisableCommands(const CommandSet& commands) { SetCmdState(commands, false); }
    void UpdateItemCommands();
    void UpdateCommands();
    void ShowPosition();
    // A stored text in the last status panel.
    void SetStatusInfo(std::string_view storedText);
    void SetHelpContext(int context) { helpContext_ = context; }
    void SetModalResult(int result) { done(result); }
    // A further button at the place given; its click goes to MenuItemClick.
    QPushButton* AddButton(std::string_view storedCaption, int left, int top);
    // For buttons of derived windows: HandleCommand with the button's
    // "tag" property.
    void NewButtonClick(QPushButton* button);

    // --- search
    bool Search(std::string_view text);
    void SearchAndRemember(std::string_view text);
    void SetSearchText(std::string_view text) { SearchBuffer = std::string(text.substr(0, 255)); }
    void TrimSearchText();
    // One typed character (screen code page; 8 backspace, 127 trim, 0 none).
    void SearchKeyPress(char character);

    // --- popup menu: its leaf items run MenuItemClick; Nabidka opens it.
    void SetPopupMenu(QMenu* menu);

    // Runs the derived window's ChooseLayout and SetupControls and lays the
    // window out for them; once, at the first SetScale or show.
    void FinishCreation();
    void setVisible(bool visible) override;

    // --- layout (layout 1: the buttons in a column right of the list;
    // layout 2: in a row under it)
    void SetScale(int percent);
    void FitListToHeading();
    void FitClientWidth();
    void FitWidth();
    // The height down to the main window's bottom, or to the bottom of the
    // list window this one was opened from; then the list and buttons.
    void FitHeight();
    // Over the main window, one caption lower and 16 pixels right of it, or
    // of the active list window.
    void CascadePosition();
    // CascadePosition, FitHeight, FitClientWidth, when a main window exists.
    void PlaceWindow();
    // Keeps the window's frame inside the screen's available area; a window
    // wider than the area becomes as wide as it and scrolls sideways.
    void FitIntoScreen();
    // Every layout control keeps its place when the window's size changes
    // (stays anchored to the left and top edges); the window's own layout
    // steps (FitListHeight, ArrangeButtons) are what move them.
    void FixAnchors();
    // Scroll bars for a window narrower than its controls (auto-scroll): the
    // horizontal bar under the list shifts the layout controls; 0 or a
    // width the window holds switches it off. The bar, null while never needed.
    void SetAutoScroll(int contentWidth);
    QScrollBar* HorzScrollBar() const { return hScroll_; }
    void SetCenterX(bool center);
    void SetResizeForm(bool resize);
    bool ResizeForm() const { return resizeForm_; }
    // The window's geometry in the parameter viewer.
    void ShowGeometry();
    // The text ShowGeometry shows: "label value" pairs separated by ';'.
    std::string GeometryText() const;

    // --- virtual operations
    virtual void ShowSearchKey();
    // Heading := text and two blanks (screen code page); then FitWidth.
    virtual void SetHeading(std::string_view screenText);
    virtual void SetCmdState(const CommandSet& commands, bool enable);
    virtual bool CanClose();
    virtual void BeforeClose(int& /*modalResult*/) {}
    virtual void MenuItemClick(QObject* /*sender*/) {}
    virtual void SetupControls() {}
    virtual void ChooseLayout() { Layout = 1; }
    // The collection's cached line of the index, in the screen code page.
    virtual void GetItemText(std::int32_t index, std::string& text);
    virtual QColor GetItemTextColor(std::int32_t index);
    virtual QColor GetItemBackColor(std::int32_t index);
    virtual void AfterScale();
    // Buttons, list boxes and static texts: the controls the layout places.
    virtual bool IsLayoutControl(const QWidget* component) const;
    virtual void UserHook(std::int32_t /*index*/) {}
    virtual void ArrangeButtons();
    virtual void SelectionChanged() {}
    virtual void ButtonHotKey(char character);
    virtual void FitListHeight();

    // --- fields
    CommandSet DisabledSet;
    bool CenterX = false;
    std::string SearchBuffer;  // file code page
    std::int32_t SearchPrefixLen = 0;
    QColor TextColor;
    std::int32_t ButtonMargin = 0;
    std::int32_t TextIndent = 0;
    bool BusyExecuting = false;
    std::int16_t Scale = 100;
    bool OwnsCollection = true;
    CommandSet Commands;  // the window's commands, 200 to 202
    CommandCallback OnCommand;
    CanCloseCallback OnCanClose;
    DialogFactoryProc DialogFactory;
    std::int32_t PopupOffset = 0;
    bool KeyCommands = true;
    std::int16_t Layout = 1;
    std::int32_t SavedIndex = 0;
    bool Locked = false;
    std::int32_t IconCount = 0;
    QColor ListColor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void done(int result) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    // Lays the window out again after a derived window chose its layout.
    void ApplyLayout();

private:
    void ButtonClick(QPushButton* button);
    void LayOutStatusBar();
    void LayOutScrollBar();
    void ScrollContentTo(int value);
    int ScrollBarRoom() const;
    // The status bar's height at the window's scale.
    int StatusHeight() const;
    void OpenPopupMenu();
    bool ListKey(QKeyEvent* event);
    void AfterCommand();
    int RowHeight() const;
    // Notes how the selected line looks before a command takes it out.
    void HoldRow(int command);
    bool LineHeldOut() const;

    // While the commands are worked out, a button's switch repaints nothing;
    // when the outermost pass ends, each button that ended switched the other
    // way repaints once. A button switched on and back off in one pass (the
    // window's commands on, then those the line refuses off) would otherwise
    // repaint the window, whose paint works the commands out again, without
    // end: an idle list would burn a core.
    class CommandPass;
    CommandPass* commandPass_ = nullptr;
    TAccessCollection* collection_ = nullptr;
    ListRowsModel* model_ = nullptr;
    struct HeldRow {
        std::int32_t row = -1;  // none
        std::string text;
        QColor fore, back;
        bool cacheShifted = false;
    } held_;
    std::int32_t itemCount_ = 0;
    int helpContext_ = 0;
    bool resizeForm_ = false;
    bool built_ = false;
    bool finished_ = false;
    UnscaledLook unscaled_;
    QScrollBar* hScroll_ = nullptr;
    int scrolled_ = 0;  // how far the layout controls are shifted left
    OpenerParent opener_;
};

// The list window whose buttons stand in one row under the list (layout 2).
class TListBoxDialog2 : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TListBoxDialog2(QWidget* owner);
    void ChooseLayout() override { Layout = 2; }
};

// A list window over the collection with the caption and heading (stored
// texts); it takes the collection's Name as its object name.
TListBoxDialog* CreateListBoxDialog(QWidget* owner, std::string_view storedCaption,
                                    TAccessCollection* collection, std::string_view storedHeading);
// The same with the buttons in a row under the list; the window keeps its
// own object name.
TListBoxDialog2* CreateListBoxDialog2(QWidget* owner, std::string_view storedCaption,
                                      TAccessCollection* collection,
                                      std::string_view storedHeading);

// A pop-up menu item of a list window: the caption (screen code page), the
// command it runs (its "tag"), its key.
QAction* AddCommandItem(QMenu* menu, std::string_view screenCaption, int tag,
                        const QKeySequence& key = {});

}  // namespace kavlen
