#pragma once
// Layout checks of the window tests: a stand-in main window over the screen's
// available area (where the program's main window stands), the zooms the
// program offers, and a check that shows a window and lists what of it is cut
// off (ui/screen/widget_scale.h, LayoutFaults). With KAVLEN_SCREENSHOT_DIR naming a
// folder, each checked window is also saved there as "<name>.png"; run the
// tests under a real X server (xvfb-run -s '-screen 0 1280x1024x24') to see
// real fonts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialogs/dialog_set.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/widget_scale.h"

namespace kavlen::testing {

// The zoom dialog's range ends and the scale steps between.
inline constexpr int kOfferedZooms[] = {50, 100, 124, 160, 172, 198, 300};

inline QRect AvailableScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// A shown main window over the whole available area; the hook is cleared at the end.
struct ScreenMainWindow {
    ScreenMainWindow() {
        widget.setObjectName(QStringLiteral("Hlavni"));
        widget.setGeometry(AvailableScreenArea());
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
        MainWindowWidget = &widget;
    }
    ~ScreenMainWindow() { MainWindowWidget = nullptr; }
    QWidget widget;
};

// Shows the window, waits until it is on the screen, saves its picture when
// asked, and returns what of it is cut off.
inline std::vector<std::string> ShowAndCheckLayout(QWidget* window, const std::string& name) {
    window->show();
    (void)QTest::qWaitForWindowExposed(window);
    QTest::qWait(50);
    if (const char* dir = std::getenv("KAVLEN_SCREENSHOT_DIR"))
        window->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    return LayoutFaults(window);
}

// Makes the dialog anew for each offered zoom, scales it as the dialog
// runner does, and expects nothing of it cut off ("<name>_<zoom>.png").
inline void ExpectDialogFitsAtEveryZoom(const std::function<TDialogSet*()>& make,
                                        const std::string& name) {
    for (int zoom : kOfferedZooms) {
        TDialogSet* dialog = make();
        TDialogSet::ScaleDialog(*dialog, zoom);
        const auto faults = ShowAndCheckLayout(dialog, name + "_" + std::to_string(zoom));
        EXPECT_TRUE(faults.empty())
            << name << " " << zoom << ": " << ::testing::PrintToString(faults);
        dialog->close();
        TDialogSet::ReleaseDialog(dialog);
    }
}

}  // namespace kavlen::testing
