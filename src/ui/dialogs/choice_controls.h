#pragma once
// The choice and memo controls of the edit dialogs, each bound to the next
// bytes of the dialog's record (integers little-endian):
//   TRadioButtons  2 bytes: the selected item's index (none stores 0)
//   TCheckBoxes    2 bytes, or 4 with LongValue: bit i = check box i ticked
//   TOneCheckBox   2 bytes: 1 ticked, 0 not
//   TInpCombo      2 bytes: the selected item's index (none stores 0)
//   TInpComboS     SizeInChars + 1 bytes: length-prefixed string, unconverted
//   TInpMemo       LineCount x (LineWidth + 1) bytes: one string per line
// A plain TdvrCheckBoxes or TdvrMemo takes no record bytes. TSlideBar is the
// progress group of a dialog.
//
// Captions and item lists are stored texts (file code page), ';'-separated.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialogs/input_control.h"
#include "ui/dialogs/input_field.h"

class QLabel;
class QProgressBar;

namespace kavlen {

// ---------------------------------------------------------------- check boxes

class TdvrCheckBoxes : public QGroupBox {
    Q_OBJECT
public:
    explicit TdvrCheckBoxes(QWidget* parent);

    bool LongValue = false;

    // SetItemListAt(20, captions).
    void SetItemList(std::string_view captions);
    // One check box per caption at left 12 from the given top, 20 px apart;
    // the group's height becomes the last top + 20 + 7.
    void SetItemListAt(int top, std::string_view captions);
    // Renames the existing check boxes in order.
    void SetCaptions(std::string_view captions);
    // Check box i is enabled exactly when bit i is set.
    void SetEnableMask(std::uint32_t mask);
    void EnableBits(std::uint32_t bits, bool on);
    void DisableAll() { SetEnableMask(0); }
    void EnableAll() { SetEnableMask(0xFFFFFFFFu); }
    std::uint32_t EnableMask() const { return enableMask_; }

    std::uint16_t DataSize() const { return LongValue ? 4 : 2; }
    void SetData(const std::uint8_t* field);
    void GetData(std::uint8_t* field);

    const std::vector<QCheckBox*>& Boxes() const { return boxes_; }

protected:
    virtual void BoxAdded(QCheckBox* /*box*/) {}

private:
    std::vector<QCheckBox*> boxes_;
    std::uint32_t enableMask_ = 0xFFFFFFFFu;
};

class TCheckBoxes : public TdvrCheckBoxes, public InputControl {
    Q_OBJECT
public:
    explicit TCheckBoxes(QWidget* parent);
    std::uint16_t DataSize() const override { return TdvrCheckBoxes::DataSize(); }
    void SetData(const std::uint8_t* field) override { TdvrCheckBoxes::SetData(field); }
    void GetData(std::uint8_t* field) override { TdvrCheckBoxes::GetData(field); }
    void SetTabStop(bool on) override;
    std::vector<QWidget*> FocusStops() override;

protected:
    void BoxAdded(QCheckBox* box) override;
};

// ---------------------------------------------------------------- radio group

class TRadioButtons : public QGroupBox, public InputControl {
    Q_OBJECT
public:
    explicit TRadioButtons(QWidget* parent);

    // Items from a ';'-separated list; height := rows x 20 + 27.
    void SetItemList(std::string_view items);
    // "A:", "B:", ... for n drive letters; above 16 two columns, 30 px wider.
    void SetDriveItems(int n);
    void SetColumns(int columns);
    int Columns() const { return columns_; }
    void SetEnableMask(std::uint32_t mask);
    void EnableBits(std::uint32_t bits, bool on);
    std::uint32_t EnableMask() const { return enableMask_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    // Out of the tab order and disabled, and back.
    void Disable();
    void Enable();

    std::uint16_t DataSize() const override { return 2; }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
    std::vector<QWidget*> FocusStops() override;

private:
    void SetItems(const std::vector<std::string>& screenItems);
    void PlaceButtons();

    std::vector<QRadioButton*> buttons_;
    std::uint32_t enableMask_ = 0xFFFFFFFFu;
    int columns_ = 1;
};

// ---------------------------------------------------------------- single check box

class TOneCheckBox : public QCheckBox, public InputControl {
    Q_OBJECT
public:
    explicit TOneCheckBox(QWidget* parent);
    std::uint16_t DataSize() const override { return 2; }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
};

// ---------------------------------------------------------------- combos

class TInpCombo : public QComboBox, public InputControl {
    Q_OBJECT
public:
    explicit TInpCombo(QWidget* parent);

    void SetItemList(std::string_view items);
    void SetMyLabel(QLabel* label);
    void SetAlignLabel(TAlignLabel align);

    std::uint16_t DataSize() const override { return 2; }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;

    void Select() { setFocus(Qt::OtherFocusReason); }
    void Disable();
    void Enable();
    void ShowItem();
    void EraseItem();
    void HideItem();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void PlaceLabel();

    QLabel* myLabel_ = nullptr;
    TAlignLabel alignLabel_ = OnLeft;
    QColor labelColour_;
};

class TInpComboS : public TInpCombo {
    Q_OBJECT
public:
    explicit TInpComboS(QWidget* parent);
    void SetSizeInChars(int n);
    int SizeInChars() const { return sizeInChars_; }
    std::uint16_t DataSize() const override { return static_cast<std::uint16_t>(sizeInChars_ + 1); }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;

private:
    int sizeInChars_ = 0;
};

// ---------------------------------------------------------------- memo

class TdvrMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TdvrMemo(QWidget* parent);

    void SetLineWidth(int n) { lineWidth_ = n; }
    void SetLineCount(int n) { lineCount_ = n; }
    int LineWidth() const { return lineWidth_; }
    int LineCount() const { return lineCount_; }
    bool ReadOnlyMemo = false;  // out of the tab order: every key is dropped

    // The lines as the memo holds them (screen code page).
    std::vector<std::string> Lines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool loading_ = false;

private:
    void LimitLines();
    int lineWidth_ = 0;
    int lineCount_ = 0;
    QString lastGood_;
    int lastCursor_ = 0;
};

class TInpMemo : public TdvrMemo, public InputControl {
    Q_OBJECT
public:
    explicit TInpMemo(QWidget* parent);
    std::uint16_t DataSize() const override {
        return static_cast<std::uint16_t>(LineCount() * (LineWidth() + 1));
    }
    void SetData(const std::uint8_t* field) override;
    void GetData(std::uint8_t* field) override;
    void SetTabStop(bool on) override;
};

// ---------------------------------------------------------------- progress group

class TSlideBar : public QGroupBox {
    Q_OBJECT
public:
    explicit TSlideBar(QWidget* parent);
    void SetLow(int low);
    void SetHigh(int high);
    void SetPos(int pos);
    void SetTitle(std::string_view storedText);
    std::string GetTitle() const;
    void Init(int low, int high, std::string_view storedTitle);

    QProgressBar* Bar = nullptr;
};

}  // namespace kavlen
