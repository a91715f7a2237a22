#pragma once
// Panels at the right end of a list window's status bar, after its own two:
// the card list's icon legend and "Index" (the material-group side window),
// the card view's legend and "Třídění" (the sort switch). They stand in the
// order they were made, each as wide as its text with "MM" on either side,
// and take that room from the window's information panel whenever the window
// lays out its status bar again. A click with the left button runs the
// panel's action; icon codes in the text (5 cancelled, 6 recipe) are drawn
// as the list's icons.

#include <QLabel>
#include <functional>
#include <string>
#include <string_view>

namespace kavlen {

class TListBoxDialog;

class StatusPanelButton : public QLabel {
    Q_OBJECT
public:
    // onClick may be empty (a legend).
    StatusPanelButton(TListBoxDialog* window, std::string_view screenText,
                      std::function<void()> onClick = {});
    void SetScreenText(std::string_view screenText);
    const std::string& ScreenText() const { return text_; }
    // Drawn as an alert (red on white) or plain.
    void SetAlert(bool alert);
    // Lays out every panel of the window.
    void Place();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PanelWidth() const;
    int order_;       // panels stand in the order they were made
    QLabel* before_;  // the window's information panel
    std::string text_;
    std::function<void()> onClick_;
};

}  // namespace kavlen
