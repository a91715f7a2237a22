#pragma once
// A panel at the right end of a list window's status bar that runs an action
// on a left click: the card list's "Index" (the material-group side window)
// and the card view's "Třídění" (the sort switch). The panel takes the width
// of its text with "MM" on either side from the panel before it, and keeps
// its place whenever the window lays out its status bar again.

#include <QLabel>
#include <functional>
#include <string_view>

namespace kavlen {

class TListBoxDialog;

class StatusPanelButton : public QLabel {
    Q_OBJECT
public:
    StatusPanelButton(TListBoxDialog* window, std::string_view screenText, std::function<void()> onClick);
    // Drawn as an alert (red on white) or plain.
    void SetAlert(bool alert);
    void Place();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* before_;  // the status panel this one takes its width from
    std::function<void()> onClick_;
};

}  // namespace kavlen
