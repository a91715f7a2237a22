#pragma once
// TLookupWin: the small modal pick window over a TLookupColl that an input
// field opens with F4. Rows are drawn from the collection's line cache as
// they come into view (the window keeps no copy of the lines); Enter or a
// double click makes the selected line the collection's Current and closes
// with OK. Typing searches through the collection, F2 to F9 run its
// function-key commands, its hot key re-locates it, "&Filtruj" filters it
// by the typed text, and the status panel "Index" opens the item index.
//
//     TLookupWin window(MainWindowWidget, units);
//     window.SetScale(ScaleBy);
//     if (window.exec() == kModalOk) key = units.LineAt(units.Current);

#include <QDialog>
#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/lookup_collection.h"
#include "ui/screen/opening_window.h"
#include "ui/screen/widget_scale.h"

class QLabel;
class QListView;
class QPushButton;

namespace kavlen {

class StatusPanel;
class TInpStr;
class TLookupWin;
class ListRowsModel;

// Draws a row of the look-up list from the collection's line cache.
class LookupRowDelegate : public QStyledItemDelegate {
public:
    explicit LookupRowDelegate(TLookupWin* window);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLookupWin* window_;
};

class TLookupWin : public QDialog {
    Q_OBJECT
public:
    // The colour of a row that carries a marker (1 to 4), given the background
    // the list prepared.
    using RowColorCallback = std::function<QColor(int marker, const QColor& background)>;

    TLookupWin(QWidget* owner, TLookupColl& collection);
    ~TLookupWin() override;

    // --- controls
    QLabel* Title = nullptr;
    QListView* ListBox = nullptr;
    QLabel* Klice = nullptr;             // captions of the function keys
    QLabel* PositionPanel = nullptr;     // status panel 0: "n:count"
    StatusPanel* SearchPanel = nullptr;  // status panel 1: prompt and typed text
    QWidget* IndexSwitch = nullptr;      // status panel 2: "Index"
    QPushButton* Filtr = nullptr;

    // The typed text asks the collection to search; when it finds, its
    // Current is selected and the text becomes the typed text.
    bool Search(std::string_view text);
    void SetScale(int percent);
    // The field the list is picked for, in screen pixels: a list placed
    // beside its field stands clear of it.
    void SetFieldRect(const QRect& field);
    // The window's geometry in the parameter viewer.
    void ShowGeometry();
    std::string GeometryText() const;

    TLookupColl& Collection() const { return collection_; }
    std::int32_t SelectedIndex() const;
    // Position and search panels as shown (screen code page).
    std::string PositionText() const;
    std::string SearchPanelText() const;
    int RowHeight() const { return rowHeight_; }

    std::int32_t TextTopOffset = 0;
    std::string TypedText;  // file code page
    QColor TextColor;
    RowColorCallback RowColor;

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    OpenerParent opener_;
    void Fill();
    void ComputeGeometry();
    void SelectIndex(std::int32_t index);
    void ShowPosition();
    void ShowSearchPanel();
    void UpdateFilterButton();
    void TypedCharacter(char screenCharacter);
    bool KeyDown(QKeyEvent* event);
    void Pick();
    void FilterClick();
    void LayOutStatusBar();

    TLookupColl& collection_;
    ListRowsModel* model_ = nullptr;
    int rowHeight_ = 16;
    QRect fieldRect_;
    int statusHeight_ = 19;
    UnscaledLook unscaled_;

    friend class LookupRowDelegate;
};

// The runner the input fields use (InputFieldCalls.runLookupWindow): the window over the
// collection, owned by the main window, scaled by ScaleBy and coloured by
// the field's OnLookupGetColorBrush; true on OK with a line picked.
bool RunLookupWin(TLookupColl& collection, TInpStr& field);

}  // namespace kavlen
