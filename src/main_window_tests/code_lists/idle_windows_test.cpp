// Windows left alone paint nothing: every list window and agenda of the main
// menu, opened through the menu on a firm with an empty month, settles and
// then stays quiet while nobody touches it. A window that repaints itself
// without end costs a core for each open list on a terminal server.
//
// Paint events are counted, not time, so a loaded machine cannot make the
// check flake: a settled window paints none at all.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <map>
#include <string>

#include "base/messages/message_box_script.h"
#include "main_window_tests/code_lists/codelist_agenda_test_support.h"
#include "shell/main_window.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/list_box_dialog.h"

namespace kavlen {
namespace {

// Counts the paint events of every widget of the program.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    // Counts only the paints of this window and the widgets in it (none: of
    // every window).
    void Watch(QWidget* window) { window_ = window; }
    void Reset() { painted_.clear(); }
    int Total() const {
        int n = 0;
        for (const auto& [name, count] : painted_) n += count;
        return n;
    }
    // "ClassName/objectName: n" for each widget that painted.
    std::string Painted() const {
        std::string text;
        for (const auto& [name, count] : painted_)
            text += name + ": " + std::to_string(count) + " ";
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget &&
            (window_ == nullptr || widget->window() == window_))
            ++painted_[std::string(watched->metaObject()->className()) + "/" +
                       watched->objectName().toStdString()];
        return false;
    }

private:
    std::map<std::string, int> painted_;
    QPointer<QWidget> window_;
};

// A window has settled once a short while passes without a paint (a loaded
// machine may deliver the last paints of its opening late); one that never
// settles is caught by the watch that follows all the same.
constexpr int kQuietMs = 200;
constexpr int kSettleLimitMs = 5000;
constexpr int kIdleMs = 1500;

// Each modal window the command opens is left to settle and then watched
// idle; a list window is then closed with Esc, any other window (a choice
// before the list) is confirmed with Enter so that the list behind it opens.
class IdleWindowTest : public testing::CodeListShellTest {
protected:
    struct Watched {
        std::string window;
        int paints = 0;
        std::string painted;
    };

    std::vector<Watched> OpenAndWatch(const char* menu) {
        std::vector<Watched> seen;
        QAction* action = window_->MenuAction(menu);
        EXPECT_NE(action, nullptr) << menu;
        if (!action) return seen;
        std::function<void(QWidget*)> watch = [&](QWidget* modal) {
            QPointer<QWidget> alive = modal;
            // The window's own paints: the main window behind it may take a
            // late paint of its own (a button the pointer ends up over).
            counter_.Watch(modal);
            for (int waited = 0; waited < kSettleLimitMs; waited += kQuietMs) {
                counter_.Reset();
                QTest::qWait(kQuietMs);
                if (counter_.Total() == 0) break;
            }
            counter_.Reset();
            QTest::qWait(kIdleMs);
            seen.push_back({modal->metaObject()->className() + std::string(" \"") +
                                modal->windowTitle().toStdString() + "\"",
                            counter_.Total(), counter_.Painted()});
            if (!alive) return;
            const bool list = dynamic_cast<TListBoxDialog*>(modal) != nullptr;
            if (!list && seen.size() < 4) testing::OnNextModal(watch);
            QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(focus, list ? Qt::Key_Escape : Qt::Key_Return);
            // A window that Enter did not close goes with Esc.
            if (alive && alive->isVisible()) QTest::keyClick(alive, Qt::Key_Escape);
        };
        testing::OnNextModal(watch);
        action->trigger();
        QApplication::processEvents();
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000);
        return seen;
    }

    PaintCounter counter_;
};

TEST_F(IdleWindowTest, ListWindowsAndAgendasOfTheMenuPaintNothingWhenLeftAlone) {
    std::filesystem::create_directories(File("FIRMA/DATA.R26"));
    StartMainWindow();
    testing::CreateCurrentCardFile();  // the month's cards, none on them yet
    // The agendas of "Dokumenty" and the lists of "Číselníky" and "Instalace"
    // that this firm offers (it has no partner register, no accounting tables
    // and no job sheets).
    const char* const menus[] = {
        "Doklady",          "Faktury",          "ObjDosle",
        "ObjOdeslane",      "BlokacniKarty",    "Karty",
        "Dodavatele",       "DruhyPohybu",      "UctovaniTrzeb",
        "KodovaniJakosti",  "OznaceniJakosti",  "FormyUhrad",
        "Sklady",           "CislovaniDokladu", "CislovaniFaktur",
        "SeznamPokladniku",
    };
    for (const char* menu : menus) {
        SCOPED_TRACE(menu);
        std::vector<Watched> seen;
        try {
            seen = OpenAndWatch(menu);
        } catch (const ProgramEnded&) {
            ADD_FAILURE() << menu << " ended the program " << testing::BoxTexts(script_);
            return;
        }
        EXPECT_FALSE(seen.empty()) << menu << " opened no window " << testing::BoxTexts(script_);
        for (const Watched& w : seen)
            EXPECT_EQ(w.paints, 0) << menu << ": " << w.window << " painted " << w.painted;
    }
}

}  // namespace
}  // namespace kavlen
